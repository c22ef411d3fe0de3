// Tests of the scope overlay: the zoom slider's read and guarded write, the zoom buttons and texts with a
// distance multiplier, the target distance, the event camera set-up and its one delayed render, and the
// steady frame's allocations.
#include "ui/hud/hud/scope_ui.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render_texture.h"
#include "platform/ui_canvas.h"
#include "platform/ui_event_system.h"
#include "testing/alloc_counter.h"
#include "ui/hud/map/hud_battle_fixture_test.h"
#include "ui/lobby/shell/lobby_widgets.h"
#include "uikit/binders/text_binders.h"

namespace Korvane::View::Entities {
namespace {

// The HUD input controller's look surface as the overlay sees it; optionally without begin-drag.
class RecordingDrag : public Platform::MonoBehaviour, public Platform::IDragHandler {
 public:
  int drags = 0;
  void OnDrag(Platform::PointerEventData&) override { ++drags; }
};
// Adds begin-drag to the drag-only base, so a test can hand the overlay a surface with or without
// that interface and see which events reach it.
class RecordingBeginDrag final : public RecordingDrag, public Platform::IBeginDragHandler {
 public:
  int begins = 0;
  void OnBeginDrag(Platform::PointerEventData&) override { ++begins; }
};

// Builds an event camera, an inactive overlay with its canvas, and a pawn whose numbers the tests
// compute with: zoom 2 to 10 and a distance multiplier of 1.5. The overlay stays inactive so that
// each test decides when its enable runs.
class ScopeOverlay : public UI::Testing::HudBattleTest {
 protected:
  void SetUp() override {
    HudBattleTest::SetUp();
    Platform::GameObject* eventCameraObject = Make("ScopeEventCamera");
    eventCamera = eventCameraObject->AddComponent<Platform::Camera>();
    cameraController->_scopeEventCamera = eventCamera;
    Platform::GameObject* overlay = Make("Scope", hudObject, false);
    canvas = overlay->AddComponent<Platform::Canvas>();
    scope = overlay->AddComponent<ScopeUI>();
    scope->_canvas = canvas;
    MakePawn(
        0, glm::vec3(0.0f),
        [](Battle::Entities::MobData& m) {
          // Together with the maximum of 10 below, this gives a span of 8, so a slider step of
          // 0.25 is exactly 2 zoom units.
          m.Stats.ZoomMin = 2.0f;
          m.Stats._stats.MaxZoom = 10.0f;
          // The item value 0x0207 has the low byte 0x07, which the ammo check expects as 7 rounds.
          // The non-zero high byte makes a read of the whole value (519) fail that check.
          m.ItemInHand = GDI::Item(GDI::EntityType(0x1001), 0x0207);
        },
        [](Battle::PlayerData& p) { p.DistanceMultiplier = 1.5f; });
    StartHud();
    Frame();
  }
  Platform::Camera* eventCamera = nullptr;
  Platform::Canvas* canvas = nullptr;
  ScopeUI* scope = nullptr;
};

TEST_F(ScopeOverlay, SliderReadsTheZoomRangeAndWritesOnlyWithAPawn) {
  const struct {
    float zoom;
    float slider;
  } cases[] = {{2.0f, 0.0f}, {10.0f, 1.0f}, {6.0f, 0.5f}, {14.0f, 1.0f}, {0.5f, 0.0f}};
  // Zoom 6 gives (6 − 2) / 8 = 0.5. Zoom 14 gives 1.5 and 0.5 gives −0.1875, so the last two cases
  // prove the clamp at both ends.
  for (const auto& c : cases) {
    battle.zoom = c.zoom;
    EXPECT_FLOAT_EQ(scope->OpticalZoom(), c.slider) << c.zoom;
  }
  // 2 + 0.25 × 8 = 4: the write is the exact inverse of the read.
  scope->SetOpticalZoom(0.25f);
  EXPECT_FLOAT_EQ(battle.zoom, 4.0f);
  scope->SetOpticalZoom(3.0f);
  EXPECT_FLOAT_EQ(battle.zoom, 10.0f) << "clamped to the range";
  scope->SetOpticalZoom(std::nanf(""));
  EXPECT_FLOAT_EQ(battle.zoom, 10.0f) << "NaN is ignored";

  // The maximum now equals the minimum, so the span the slider divides by is 0.
  EditMob(pawn, [](Battle::Entities::MobData& m) { m.Stats._stats.MaxZoom = 2.0f; });
  EXPECT_FLOAT_EQ(scope->OpticalZoom(), 0.0f) << "an empty range reads 0";

  // With a null pawn, a slider value of 1 and a zoom step would both move the zoom away from 5, so
  // an unchanged 5 shows that neither wrote.
  controller->SetPawn(Platform::Entity{});
  battle.zoom = 5.0f;
  scope->SetOpticalZoom(1.0f);
  EXPECT_FLOAT_EQ(battle.zoom, 5.0f) << "no pawn: no write";
  scope->ZoomIn();
  EXPECT_FLOAT_EQ(battle.zoom, 5.0f);
  EXPECT_EQ(scope->Ammo(), 0);
}

TEST_F(ScopeOverlay, ButtonsAndTextsFollowTheDistanceMultiplier) {
  scope->gameObject()->SetActive(true);
  Frame();  // the multiplier comes with the event camera
  battle.zoom = 4.0f;
  // The text shows the pawn's zoom times the multiplier: 4 × 1.5 = 6.0.
  EXPECT_EQ(scope->OpticalZoomText(), "x6.0");
  scope->ZoomIn();
  // One press is 2 displayed units, so the pawn's own zoom moves by 2 / 1.5 ≈ 1.33 and the text
  // would go from x6.0 to x8.0.
  EXPECT_FLOAT_EQ(battle.zoom, 4.0f + 2.0f / 1.5f);
  battle.zoom = 9.5f;
  scope->ZoomIn();
  EXPECT_FLOAT_EQ(battle.zoom, 10.0f) << "capped at the weapon's maximum";
  // 2.5 − 1.33 would be about 1.17, below the weapon's minimum, so the step stops at 2.
  battle.zoom = 2.5f;
  scope->ZoomOut();
  EXPECT_FLOAT_EQ(battle.zoom, 2.0f);
  // Makes the last frame half a second long, which is the time the smooth step below multiplies
  // its speed by. The result, 7, stays under the maximum, so the clamp can't hide a wrong speed;
  // the smooth speed isn't divided by the multiplier.
  Frame(0.5);
  scope->ZoomInSmooth();
  EXPECT_NEAR(battle.zoom, 2.0f + 10.0f * 0.5f, 1e-4f) << "speed × the real frame time";
  EXPECT_EQ(scope->Ammo(), 7) << "the low byte of the item's value";
}

TEST_F(ScopeOverlay, TargetDistanceIsInfinityOrTheScaledHit) {
  scope->gameObject()->SetActive(true);
  Frame();
  // Nothing stands in the ray's way yet, so the text is the enlarged infinity sign with no unit.
  EXPECT_EQ(scope->TargetDistance(), "<size=300%>∞");
  Platform::GameObject* wall = Make("Wall");
  wall->AddComponent<Platform::BoxCollider>()->size = {10.0f, 10.0f, 1.0f};
  // The box is 1 m thick and centred at z = 11, so its near face is at 10.5. The ray starts 0.5 m
  // ahead of the camera, which leaves 10 m to the hit.
  wall->transform().SetPosition({0.0f, 0.0f, 10.0f + 0.5f + 0.5f});  // front face 10 m past the ray start
  // 10 m × the multiplier 1.5.
  EXPECT_FLOAT_EQ(scope->TraceDistance(), 15.0f);
  EXPECT_EQ(scope->TargetDistance(), "15.0 m");
}

TEST_F(ScopeOverlay, AnyMultiplierBelowOrAtZeroCountsAsOne) {
  scope->gameObject()->SetActive(true);
  // Used as it stands, 0 would make the zoom step a division by zero, −2 would turn zooming in
  // into zooming out, and NaN or infinity would spoil each shown number.
  for (const float m : {0.0f, -2.0f, std::nanf(""), INFINITY}) {
    Battle::PlayerData data = Store().GetComponentData<Battle::PlayerData>(player);
    data.DistanceMultiplier = m;
    Store().SetComponentData(player, data);
    // The overlay keeps the multiplier it read when it set the camera. Without this reset, later
    // rounds would check the value kept from the first one.
    canvas->SetEventCamera(nullptr);  // the multiplier is read again with the camera
    Frame();
    EXPECT_FLOAT_EQ(scope->DistanceMultiplier(), 1.0f) << m;
    // With a multiplier of 1 the step is the full 2 units, and 5 is well inside 2 to 10, so no
    // clamp takes part.
    battle.zoom = 3.0f;
    scope->ZoomIn();
    EXPECT_FLOAT_EQ(battle.zoom, 5.0f) << m;
  }
}

TEST_F(ScopeOverlay, TheEventCameraRendersOnceAfterAnEnableAndNeverAfterADisable) {
  // The checks below read the static record of temporary renders and textures, so they must not
  // see what an earlier test left there.
  Platform::RenderTexture::ResetForTests();
  EXPECT_EQ(canvas->eventCamera(), nullptr);
  // On, off and on again within one frame: the disable drops the first scheduled render and the
  // second enable plans its own, so a single render must follow.
  scope->gameObject()->SetActive(true);
  scope->gameObject()->SetActive(false);
  scope->gameObject()->SetActive(true);  // enables do not stack
  Frame();
  EXPECT_EQ(canvas->eventCamera(), eventCamera);
  Frames(30, 0.01);
  EXPECT_EQ(eventCamera->RenderCount(), 0) << "0.3 s: not yet";
  // The 40 further frames bring the total to 0.7 s, past the 0.6 s delay. A count of 2 here would
  // mean that enables had stacked.
  Frames(40, 0.01);
  EXPECT_EQ(eventCamera->RenderCount(), 1);
  // A zero culling mask draws no layer: the render serves the camera's matrices, not a picture.
  EXPECT_EQ(Platform::LastTemporaryRender().cullingMask, 0);
  EXPECT_EQ(Platform::LastTemporaryRender().width, Platform::Screen::width());
  // The temporary texture must be released once the render is done.
  EXPECT_EQ(Platform::RenderTexture::TemporaryCount(), 0u);

  // The overlay ends up disabled, and the full second of frames that follows outlasts the delay,
  // so a render left scheduled would raise the count to 2.
  scope->gameObject()->SetActive(false);
  scope->gameObject()->SetActive(true);
  scope->gameObject()->SetActive(false);
  Frames(100, 0.01);
  EXPECT_EQ(eventCamera->RenderCount(), 1) << "removed on disable";
  scope->UpdateUICameraMatrixEnd();
  EXPECT_FALSE(eventCamera->enabled);
}

TEST_F(ScopeOverlay, DragsGoToTheFarRedirectorAndTheInputControllersSurface) {
  Platform::GameObject* far = Make("FarRedirector", hudObject);
  auto* redirector = far->AddComponent<UI::UIDragRedirector>();
  auto* farReceiver = Make("FarReceiver")->AddComponent<RecordingBeginDrag>();
  // The far receiver sits behind a redirector while the other surface is the input controller
  // itself, so the test covers both routes a drag can take.
  redirector->SetDragReceiver(farReceiver);
  hud->_farHudDragPanelRedirector = redirector;
  Platform::GameObject* input = Make("Input", hudObject);
  auto* surface = input->AddComponent<RecordingBeginDrag>();
  hud->_inputController = surface;
  scope->gameObject()->SetActive(true);
  // One begin and one drag must raise each counter to exactly 1, which also rules out a double
  // delivery over the two routes.
  Platform::EventSystem::BeginDrag(*scope->gameObject());
  Platform::EventSystem::Drag(*scope->gameObject());
  EXPECT_EQ(farReceiver->begins, 1);
  EXPECT_EQ(farReceiver->drags, 1);
  EXPECT_EQ(surface->begins, 1);
  EXPECT_EQ(surface->drags, 1);

  Platform::GameObject* plain = Make("PlainInput", hudObject);
  auto* dragOnly = plain->AddComponent<RecordingDrag>();
  // Swapping the controller while the overlay is active shows that the surface is looked up per
  // event: the old one keeps its count of 1.
  hud->_inputController = dragOnly;
  Platform::EventSystem::BeginDrag(*scope->gameObject());
  Platform::EventSystem::Drag(*scope->gameObject());
  EXPECT_EQ(dragOnly->drags, 1) << "a surface without begin-drag gets the drags only";
  EXPECT_EQ(surface->begins, 1);
}

TEST_F(ScopeOverlay, SteadyFramesRebindEverythingWithoutAllocating) {
  for (const char* member : {"OpticalZoomText", "TargetDistance"}) {
    // The label is made inactive so that the binder has its source component and member name
    // before it is first enabled.
    Platform::GameObject* o = Make(member, scope->gameObject(), false);
    o->AddComponent<Platform::TextLabel>();
    auto* binder = o->AddComponent<Lumora::Binding::TextProBinder>();
    binder->_source.Component = scope;
    binder->_source.MemberName = member;
    o->SetActive(true);
  }
  Platform::GameObject* wall = Make("Wall");
  wall->AddComponent<Platform::BoxCollider>()->size = {10.0f, 10.0f, 1.0f};
  // A finite distance makes the distance text format a real number in each frame instead of the
  // infinity sign.
  wall->transform().SetPosition({0.0f, 0.0f, 30.0f});
  scope->gameObject()->SetActive(true);
  // Warm-up: the text buffers reach their working size and the delayed camera render gets done
  // before the counting starts.
  Frames(100);
  battle.zoom = 4.0f;
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 1000; ++i) Frame();
  EXPECT_EQ(counter.Count(), 0u);
  // The first child is the zoom label, made first above. Its text proves that the bindings ran
  // during the counted frames, so the zero isn't that of an idle overlay.
  EXPECT_EQ(
      scope->gameObject()->transform().GetChild(0)->gameObject()->GetComponent<Platform::TextLabel>()->text(),
      "x6.0");
}

}  // namespace
}  // namespace Korvane::View::Entities
