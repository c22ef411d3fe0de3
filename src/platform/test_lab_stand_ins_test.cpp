// Tests of the stand-ins the test lab drives: target-only pointer events, canvas raycasters, the launch
// intent, render targets with their read-back, and PNG encoding.
#include <gtest/gtest.h>

#include "platform/image_decode.h"
#include "platform/image_encode.h"
#include "platform/launch_intent.h"
#include "platform/render_texture.h"
#include "platform/scene.h"
#include "platform/ui_event_system.h"
#include "platform/ui_execute_events.h"
#include "platform/ui_raycaster.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

// Builds small object trees in a scene manager owned by the fixture and checks how input,
// raycasts, the launch intent, camera renders and PNG data behave on them. Pointer events are sent
// straight to an object and counted by a handler component, so a test can tell the target's
// handlers from its parent's. The launch intent and the render textures keep static state, so the
// tests using them reset it first. Pixel tests compare exact bytes, which pins down rounding and
// row order.
class DownCounter final : public MonoBehaviour, public IPointerDownHandler {
 public:
  int downs = 0;
  void OnPointerDown(PointerEventData&) override { ++downs; }
};

class TestLabStandIns : public ::testing::Test {
 protected:
  // A null parent leaves the object at the root of the active scene. Positions of children are
  // offsets from the parent's centre, as the raycast test relies on.
  GameObject* Rect(const std::string& name, GameObject* parent, glm::vec2 at, glm::vec2 size) {
    GameObject* object = GameObject::Create(name, &_scenes.ActiveScene());
    if (parent != nullptr) object->transform().SetParent(&parent->transform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return object;
  }
  SceneManager _scenes;
};

TEST_F(TestLabStandIns, ExecuteEventsReachOnlyTheTargetAndSayWhetherAHandlerTookThem) {
  GameObject* parent = Rect("Parent", nullptr, {50, 50}, {100, 100});
  auto* parentCounter = parent->AddComponent<DownCounter>();
  GameObject* child = Rect("Child", parent, {0, 0}, {10, 10});
  PointerEventData data;
  // The child has no handler yet while its parent does, so a false result with the parent's count
  // at 0 rules out bubbling.
  EXPECT_FALSE(ExecuteEvents::PointerDown(*child, data)) << "no passing to the parent";
  EXPECT_EQ(parentCounter->downs, 0);
  auto* first = child->AddComponent<DownCounter>();
  auto* second = child->AddComponent<DownCounter>();
  EXPECT_TRUE(ExecuteEvents::PointerDown(*child, data));
  EXPECT_EQ(first->downs + second->downs, 2) << "every handler on the target";
  // Only the second counter is disabled; the first stays enabled, so the refusal below comes from
  // the inactive object.
  second->SetEnabled(false);
  child->SetActive(false);
  EXPECT_FALSE(ExecuteEvents::PointerDown(*child, data)) << "an inactive target takes nothing";
  auto* button = parent->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&clicks] { ++clicks; });
  EXPECT_TRUE(ExecuteEvents::PointerDown(*parent, data));
  EXPECT_TRUE(button->IsPressed());
  // Down, up and click are separate calls, and the final count of 1 shows that releasing the
  // button does not itself raise a click.
  EXPECT_TRUE(ExecuteEvents::PointerUp(*parent, data));
  EXPECT_TRUE(ExecuteEvents::PointerClick(*parent, data));
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(clicks, 1);
  // Each call must return false for the expression to be false, so short-circuiting skips none of
  // the three when the test passes.
  EXPECT_FALSE(ExecuteEvents::BeginDrag(*parent, data) || ExecuteEvents::Drag(*parent, data) ||
               ExecuteEvents::EndDrag(*parent, data));
}

TEST_F(TestLabStandIns, ARaycasterListsItsCanvasHitsTopmostFirst) {
  GameObject* canvas = Rect("Canvas", nullptr, {50, 50}, {100, 100});
  auto* raycaster = canvas->AddComponent<GraphicRaycaster>();
  Rect("Back", canvas, {0, 0}, {100, 100})->AddComponent<Image>();
  Rect("Front", canvas, {0, 0}, {20, 20})->AddComponent<Image>();
  // The canvas is centred on (50, 50), so this 5 by 5 rectangle is centred on (90, 90) and the ray
  // at (50, 50) misses it.
  Rect("Off", canvas, {40, 40}, {5, 5})->AddComponent<Image>();
  // It covers the same area as Front and is added later, so it would head the list if
  // raycastTarget were ignored.
  Rect("Passive", canvas, {0, 0}, {20, 20})->AddComponent<Image>()->raycastTarget = false;
  std::vector<Graphic*> hits;
  raycaster->Raycast({50, 50}, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]->gameObject()->name, "Front");
  EXPECT_EQ(hits[1]->gameObject()->name, "Back");
  // This raycaster sits outside the canvas, so it still counts after the canvas is deactivated and
  // the total falls from 2 to 1.
  Rect("Other", nullptr, {0, 0}, {1, 1})->AddComponent<GraphicRaycaster>();
  EXPECT_EQ(GraphicRaycaster::All(_scenes).size(), 2u);
  canvas->SetActive(false);
  EXPECT_EQ(GraphicRaycaster::All(_scenes).size(), 1u) << "only active objects";
}

TEST_F(TestLabStandIns, LaunchIntentIsAbsentUntilSet) {
  LaunchIntent::ResetForTests();
  EXPECT_FALSE(LaunchIntent::Current().has_value());
  LaunchIntent::Set({"action", {{"scenario", 4}}});
  EXPECT_EQ(LaunchIntent::Current()->GetIntExtra("scenario", 0), 4);
  // A missing extra yields the caller's default, and -7 cannot be mistaken for the stored 4.
  EXPECT_EQ(LaunchIntent::Current()->GetIntExtra("other", -7), -7);
  LaunchIntent::ResetForTests();
}

TEST_F(TestLabStandIns, ACameraRenderClearsItsTargetAndTheReadBackCopiesTheActiveOne) {
  RenderTexture::ResetForTests();
  RenderTexture* target = RenderTexture::GetTemporary(3, 2, 24);
  auto* camera = GameObject::Create("Cam", &_scenes.ActiveScene())->AddComponent<Camera>();
  camera->targetTexture = target;
  // Chosen to cover rounding and clamping: 0.5 * 255 = 127.5 becomes 128, and 2.0 is limited to
  // 1.0 and becomes 255.
  camera->backgroundColor = {1.0f, 0.5f, 2.0f, 1.0f};
  camera->Render();
  // The render still counts, as the total of 2 below shows; only the clear depends on the flags.
  EXPECT_EQ(target->Pixels()[0], 0) << "no clear outside solid-colour mode";
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->Render();
  EXPECT_EQ(camera->RenderCount(), 2);
  Texture2D image(3, 2, TextureFormat::RGBA32, 1);
  EXPECT_THROW(ReadPixels(image, {0, 0, 3, 2}, 0, 0), std::invalid_argument) << "no active target";
  RenderTexture::SetActive(target);
  // A width of 4 exceeds the 3-pixel source. In the next check the source fits, but writing 3
  // columns from x = 1 would pass the right edge of the 3-pixel image.
  EXPECT_THROW(ReadPixels(image, {0, 0, 4, 2}, 0, 0), std::invalid_argument);
  EXPECT_THROW(ReadPixels(image, {0, 0, 3, 2}, 1, 0), std::invalid_argument);
  ReadPixels(image, {0, 0, 3, 2}, 0, 0);
  const auto pixels = image.GetPixelData<std::uint8_t>(0);
  EXPECT_EQ((std::vector<int>{pixels[0], pixels[1], pixels[2], pixels[3]}),
            (std::vector<int>{255, 128, 255, 255}))
      << "channels clamped and rounded to 8 bits";
  // The three rejected reads are not counted, only the one that copied pixels.
  EXPECT_EQ(RenderTexture::ReadBackCount(), 1);
  RenderTexture::ReleaseTemporary(target);
  EXPECT_EQ(RenderTexture::active(), nullptr) << "a released target is no longer active";
  EXPECT_EQ(RenderTexture::TemporaryCount(), 0u);
}

TEST_F(TestLabStandIns, PngEncodingRoundTripsBottomUpRows) {
  // Alpha values of 128, 0 and 6 show that colour survives under partial and full transparency:
  // the blue of the third pixel must come back although its alpha is 0.
  const std::vector<std::uint8_t> pixels = {255, 0, 0,   255, 0, 255, 0, 128,  // bottom row
                                            0,   0, 255, 0,   9, 8,   7, 6};   // top row
  std::string error;
  const auto png = EncodePng(2, 2, pixels, &error);
  ASSERT_TRUE(png.has_value()) << error;
  const auto image = DecodeImage(*png, {}, &error);
  ASSERT_NE(image, nullptr) << error;
  const auto back = image->GetPixelData<std::uint8_t>(0);
  EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end()), pixels);
  // A 2 by 3 image needs 24 bytes and only 16 are given. The 0 by 0 case is refused even though
  // its empty buffer has the matching length.
  EXPECT_FALSE(EncodePng(2, 3, pixels, &error).has_value());
  EXPECT_FALSE(EncodePng(0, 0, {}, &error).has_value());
}

}  // namespace
}  // namespace Platform
