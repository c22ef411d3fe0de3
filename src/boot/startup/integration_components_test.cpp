// The client's game root as `korvane client` builds it: its login providers behind Auth, attribution
// and tracker components, and the social login's verifier in the in-process profile server. A platform
// login is started from the shipped login dialog by clicking its buttons, answered by the Play Games
// stand-in, and the login it established is then the only one the profile server binds; the boot's
// progress step 100 starts the attribution stand-in, which records the first start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "boot/startup/authorization_view.h"
#include "boot/startup/client_boot.h"
#include "boot/startup/game_loader.h"
#include "boot/startup/startup_test_support_test.h"
#include "bundles/bundle_manager.h"
#include "core/game_settings.h"
#include "integrations/apps_flyer_integration.h"
#include "messaging/http/init_data_manager.h"
#include "platform/folders.h"
#include "platform/log_output.h"
#include "platform/object_search.h"
#include "platform/preferences.h"
#include "platform/ui_event_system.h"
#include "platform/ui_execute_events.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "platform/web_request_test_server.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "social/attribution.h"
#include "social/auth.h"
#include "social/login_sdks.h"
#include "telemetry/analytics/analytics_fixture_test.h"
#include "telemetry/metrics/tracegrid_integration.h"

namespace Korvane::Boot {
namespace {

using Lumora::AsyncApi::EMessageStatus;
using Profile::Store::ConnectionId;
using Profile::Store::ETypeConnection;
using Testing::StepFrame;
using Testing::StepFramesUntil;

// Pointer down, up and click on the first active button of that name, as the scenario runner clicks.
bool ClickByName(const std::string& name) {
  for (Platform::Scene* scene : Platform::SceneManager::Main().LiveScenes()) {
    for (Platform::GameObject* root : scene->GetRootGameObjects()) {
      for (Platform::Button* button : root->GetComponentsInChildren<Platform::Button>(false)) {
        if (button->gameObject()->name != name || !button->gameObject()->activeInHierarchy()) continue;
        Platform::PointerEventData data;
        return Platform::ExecuteEvents::PointerDown(*button->gameObject(), data) &&
               Platform::ExecuteEvents::PointerUp(*button->gameObject(), data) &&
               Platform::ExecuteEvents::PointerClick(*button->gameObject(), data);
      }
    }
  }
  return false;
}

class ClientIntegrationsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterClientClasses(); }
  void SetUp() override {
    Reset();
    _dir = std::filesystem::path(KORVANE_TEST_TMP) / ("boot_integrations_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dir);
    Platform::Preferences::SetFilePath((_dir / "preferences.json").string());
    Platform::Folders::SetPersistentDataPath((_dir / "data").string());
    Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());
    Common::Engine::InstallSettingsFactory();
    init.Server().Get(R"(/.*)", [](const httplib::Request&, httplib::Response& reply) {
      reply.set_content(
          R"({"active": true, "servers_status": "online", "profile_url": "https://127.0.0.1:9",)"
          R"( "matchmaker_url": "https://127.0.0.1:9", "google_play_auth_enable": true})",
          "application/json");
    });
    init.Start();
    Network::InitDataManager::Settings().InitDataHost = "127.0.0.1:" + std::to_string(init.Port());
  }
  void TearDown() override {
    Platform::Application::SetPlaying(false);
    init.Stop();
    Reset();
    Lumora::AssetBundles::BundleManager::UnLoadAllBundles(true);
    Lumora::AssetBundles::BundleManager::ResetForTests();
    Platform::Folders::ResetForTests();
    std::filesystem::remove_all(_dir);
  }
  static void Reset() {
    Testing::ResetClientProcess();
    Integrations::Auth::Internal::ResetForTests();
    Integrations::PlayGamesSdk::ResetForTests();
    Integrations::TrackerSdk::ResetForTests();
    Integrations::AttributionSdk::ResetForTests();
    Integrations::AppsFlyerIntegration::Internal::ResetForTests();
  }
  bool FramesUntil(const std::function<bool()>& done) { return StepFramesUntil(done, 3000); }
  // The button after its click guard (0.2 s), then a frame for what the click started.
  bool Click(const std::string& name) {
    for (int i = 0; i < 10; ++i) StepFrame();
    const bool clicked = ClickByName(name);
    StepFrame();
    return clicked;
  }
  // The status of one ConnectWithId through the in-process profile server.
  std::optional<EMessageStatus> Connect(const ConnectionId& id) {
    std::optional<EMessageStatus> status;
    Profile::Game::ProfileDistributor()->SubscribeOnce(Profile::Api::EProfileApiMessage::ConnectWithId,
                                                       [&status](EMessageStatus s) { status = s; });
    (void)Profile::Game::ProfileApi()->ConnectWithId(id, std::string("adv"), Profile::Api::EBoolean::None);
    FramesUntil([&] { return status.has_value(); });
    return status;
  }

  Platform::LogCapture log;
  Platform::Testing::TestHttpsServer init;

 private:
  std::filesystem::path _dir;
};

TEST_F(ClientIntegrationsTest,
       APlatformLoginFromTheLoginDialogReachesTheProviderAndTheProfileServersVerifier) {
  Integrations::Testing::TestCollector collector;
  Integrations::PlayGamesAnswer answer;
  answer.Success = true;
  answer.UserId = "g-4711";
  answer.UserName = "Player";
  answer.ServerAuthCode = "code";
  Integrations::PlayGamesSdk::Current().Script = {answer};
  ClientBootSettings settings;
  settings.AnalyticsHost = collector.Host();
  // Online with lobbies that do not answer: the init data enables the Play Games login, and the start-up
  // then plays on the in-process profile server.
  settings.InteractiveLogin = true;
  GameLoader& loader = CreateClientBootScene(settings);
  loader.QuitOnFailedStart = false;

  // The game root carries the components, Auth pointing at its providers.
  ASSERT_TRUE(FramesUntil([] { return Integrations::Auth::Ref() != nullptr; }));
  Platform::GameObject& root = *Integrations::Auth::Ref()->gameObject();
  EXPECT_NE(Integrations::Auth::Ref()->_social.Get(), nullptr);
  EXPECT_NE(Integrations::Auth::Ref()->_fb.Get(), nullptr);
  EXPECT_NE(root.GetComponent<Integrations::AppsFlyerIntegration>(), nullptr);
  EXPECT_NE(root.GetComponent<Integrations::MyTrackerIntegration>(), nullptr);
  EXPECT_NE(root.GetComponent<Integrations::Ads>(), nullptr);
  EXPECT_NE(root.GetComponent<Integrations::IronSourceIntegration>(), nullptr);
  auto* metrics = root.GetComponent<Integrations::TracegridIntegration>();
  ASSERT_NE(metrics, nullptr);
  EXPECT_FALSE(metrics->IsEnabledSelf()) << "a client does not configure the agent";
  for (const char* type :
       {"Korvane.Integrations.Auth", "Korvane.Integrations.SocialIntegration",
        "Korvane.Integrations.AppsFlyerIntegration", "Korvane.Integrations.MyTrackerIntegration",
        "Korvane.Integrations.TracegridIntegration"})
    EXPECT_NE(Platform::ComponentCatalogue().Find(type), nullptr) << type;

  // The shipped login dialog, clicked as a player does: consent, then Play Games.
  ASSERT_TRUE(FramesUntil([] {
    std::vector<View::AuthorizationView*> dialogs;
    Platform::FindObjectsOfType(Platform::SceneManager::Main(), dialogs);
    return !dialogs.empty();
  })) << "no login dialog";
  ASSERT_TRUE(Click("ContinueWithPlayGames"));
  ASSERT_TRUE(Click("RightButton"));  // the consent popup: agree
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("[GameLoader] - BootClient: Load On-boarding"); }))
      << "the start-up did not go on with the login";
  EXPECT_EQ(Integrations::PlayGamesSdk::Current().Authentications, 1) << "the stand-in provider was asked";
  EXPECT_TRUE(log.Contains("[SocialIntegration] - Login: Login attempt 1"));
  EXPECT_TRUE(Integrations::TrackerSdk::Current().Initialized) << "the tracker started";
  const Profile::Store::PlayerProfile* profile = Game::ProfileCache();
  ASSERT_NE(profile, nullptr);

  // The boot's progress reaching step 100 (the first battle's end) starts the attribution SDK, which then
  // records the installation's first start; requests carry its id from then on.
  EXPECT_FALSE(Integrations::AttributionSdk::Current().Started) << "not before step 100";
  Integrations::Analytics::Preload(100);
  ASSERT_TRUE(FramesUntil([] { return !Integrations::AttributionSdk::Current().Events.empty(); }));
  EXPECT_EQ(Integrations::AttributionSdk::Current().Events.front().Name, "af_user_create");
  EXPECT_EQ(Integrations::AppsFlyerIntegration::GetDeviceId(),
            Integrations::AttributionSdk::Current().AttributionId);

  // The profile server binds the login the provider answered, and no other.
  EXPECT_EQ(Connect(ConnectionId(ETypeConnection::PlayService, "g-other")), EMessageStatus::Locked);
  EXPECT_EQ(Connect(ConnectionId(ETypeConnection::Facebook, "g-4711")), EMessageStatus::Locked)
      << "another provider's login";
  EXPECT_EQ(Connect(ConnectionId(ETypeConnection::PlayService, "g-4711")), EMessageStatus::Ok);
  EXPECT_EQ(Game::ProfileCache()->Info().PlayServiceId, std::optional<std::string>("g-4711"));
}

}  // namespace
}  // namespace Korvane::Boot
