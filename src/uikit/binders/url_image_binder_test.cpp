// Tests of the web image binder against a local HTTPS server: a picture arrives, failures and bad bytes
// keep the image, one request per binder, https only.

#include <atomic>
#include <cstring>

#include "platform/png_test_image.h"
#include "platform/web_request_test_server.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binders/forwarding_binders.h"
#include "uikit/binding/binding_test_fixture.h"

namespace Lumora::Binding::Testing {
namespace {

// Runs URLToImageBinder against a local HTTPS server, with a model whose Url property supplies the
// address. MakeBinder sets the address and adds a binder, which starts loading on its bind; Settle
// then polls the request manager until that binder is done. The tests judge the outcome by the
// Image component, the server's hit counter and the captured log. The request manager is reset
// around each test, so no request state carries over.
class PictureModel : public APropertyBindableBehaviour {
 public:
  std::string url;
  std::string Url() const { return url; }
  using APropertyBindableBehaviour::RebindAll;
  static void Describe(Platform::ClassBuilder<PictureModel>& c) {
    c.Name("Tests.PictureModel")
        .Base<APropertyBindableBehaviour>()
        .Property("Url", &PictureModel::Url, {"Bindable"});
  }
};

using Platform::Testing::MakePng;

class WebImage : public BindingTest {
 protected:
  static void SetUpTestSuite() {
    BindingTest::SetUpTestSuite();
    RegisterBinderClasses();
    Platform::ComponentCatalogue().Add<PictureModel>();
  }
  // The trust in the test server is given after the reset, so that it applies to the manager the
  // test will use. The routes are in place before the server starts.
  void SetUp() override {
    BindingTest::SetUp();
    Platform::WebRequestManager::ResetDefaultForTests();
    Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());
    _server.Server().Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(MakePng(3, 2), "image/png");
    });
    // Declared as a PNG but filled with text, so only a check of the bytes themselves can reject
    // it.
    _server.Server().Get("/junk", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("not an image", "image/png");
    });
    _server.Start();
    model = Make("Profile")->AddComponent<PictureModel>();
  }
  void TearDown() override {
    Platform::WebRequestManager::ResetDefaultForTests();
    BindingTest::TearDown();
  }
  // The address is set first because a binder reads its source as soon as it is enabled. All
  // binders of a test share one model, so a later call also changes what earlier binders would
  // read on a rebind.
  URLToImageBinder* MakeBinder(const std::string& url) {
    model->url = url;
    return AddBinder<URLToImageBinder>(
        model, "Url", {}, [](URLToImageBinder& b) { b.gameObject()->AddComponent<Platform::Image>(); });
  }
  // The number of rounds is bounded, so a load that never ends fails the assertions that follow
  // instead of hanging the run.
  void Settle(URLToImageBinder* binder) {
    for (int i = 0; i < 200 && binder->IsLoading(); ++i)
      Platform::WebRequestManager::Default().WaitAndPoll(50);
  }
  Platform::Testing::TestHttpsServer _server;
  PictureModel* model = nullptr;
  // Atomic because the server's handlers run on other threads than the test that reads it.
  std::atomic<int> hits{0};
};

TEST_F(WebImage, DownloadsOncePerAddressAndShowsThePicture) {
  URLToImageBinder* binder = MakeBinder(_server.Url("/pic.png"));
  auto* image = binder->gameObject()->GetComponent<Platform::Image>();
  // Nothing has been polled yet, so the image still has its loading tint; white at the end shows
  // that the tint was lifted.
  EXPECT_EQ(image->color, (Platform::Color{0.5f, 0.5f, 0.5f, 1.0f}));
  model->RebindAll();  // the same address in flight starts nothing
  Settle(binder);
  EXPECT_EQ(hits.load(), 1);
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->rect, glm::vec4(0, 0, 3, 2));
  EXPECT_EQ(image->color, Platform::Color::White());
}

TEST_F(WebImage, FailuresKeepTheImageAndHideTheQuery) {
  // No route serves this path, so the server answers with an error status.
  URLToImageBinder* binder = MakeBinder(_server.Url("/missing?token=secret"));
  Settle(binder);
  auto* image = binder->gameObject()->GetComponent<Platform::Image>();
  EXPECT_EQ(image->sprite, nullptr);
  EXPECT_TRUE(_log.Contains("[URLToImageBinder] - download failed: " + _server.Url("/missing")));
  // The check above would also pass with the query appended to the address, so the token is looked
  // for separately.
  EXPECT_FALSE(_log.Contains("secret"));

  URLToImageBinder* junk = MakeBinder(_server.Url("/junk"));
  Settle(junk);
  EXPECT_EQ(junk->gameObject()->GetComponent<Platform::Image>()->sprite, nullptr);
  EXPECT_TRUE(_log.Contains("not a PNG or JPEG image"));

  _log.Clear();
  // There is no Settle here: the refusal has to be logged during the bind itself.
  MakeBinder("http://127.0.0.1/pic.png");
  EXPECT_TRUE(_log.Contains("refused, not https"));
}

}  // namespace
}  // namespace Lumora::Binding::Testing
