// Tests of the battle camera: masks and the frame-rate collector per state, recoil in first person only,
// the cover look's limits, the death camera's side, the segment camera through hidden segments, the
// weapon layers' aim field of view and the on-screen size of a character.
#include "view/battle/player/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/world/path_cache.h"
#include "view/battle/player/camera_math.h"
#include "view/battle/player/player_test_support_test.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::View::Spectator::Testing {
namespace {

using Collector = Integrations::Analytics::FPS::FPSCollector;

// Exercises the battle camera on the pawn, rig and map that the base fixture provides, mostly by
// changing pawn data or calling a state setter and then stepping frames. The player controller's
// SystemUpdate picks the state from the pawn and runs the aim easing, while LateFrame moves the
// rig and lets recoil decay. Masks and the collector are therefore read straight after a state
// change, but poses are read after at least one LateFrame. A test that needs the camera to hold
// the pawn's view has to run SystemUpdate before it sets a state.
class CameraControllerTest : public PlayerTest {
 protected:
  static Collector Active() { return Integrations::Analytics::FPS::Internal::ActiveCollector(); }
  Battle::ShootPoint* ShootPoint(int group, int index) {
    return map->GetShootPointComponent(Point(group, index));
  }
};

TEST_F(CameraControllerTest, EachStateSetsItsMaskAndCollector) {
  controller->SystemUpdate();
  // The three expected masks, 0x0F, 0xF0 and 0xF00, share no bits, so a state that picks another
  // state's mask cannot pass.
  EXPECT_EQ(camera->cullingMask, 0x0F);
  EXPECT_EQ(Active(), Collector::Main);
  cameraController->SetCoverState(ShootPoint(1, 0), glm::quat(1, 0, 0, 0), false);
  EXPECT_EQ(camera->cullingMask, 0xF0);
  EXPECT_EQ(Active(), Collector::Third);
  cameraController->SetBattleFinishState();
  EXPECT_EQ(camera->cullingMask, 0xF00);
  EXPECT_EQ(cameraController->CameraType(), ECameraType::Free);
  EXPECT_EQ(camera->fieldOfView, 60.0f);
  // Back to first person before aiming, because the Scope collector is expected from an aiming
  // pawn in that state, not from the free camera left by the battle finish.
  cameraController->SetFpcState(true);
  // Aiming through the scope: the weapon layers' target is the aim field of view.
  auto* weapon = Platform::GameObject::Create("Rifle");
  views.push_back(weapon);
  // The weapon goes into the hands before the aim flag is set, so the next update finds an aiming
  // pawn that holds one.
  hands->PutItemInHandRoot(weapon->AddComponent<Entities::ShootEntityView>());
  ChangeMob([](MobData& m) { m.States.SetIsAim(true); });
  controller->SystemUpdate();
  EXPECT_EQ(Active(), Collector::Scope);
  EXPECT_GE(CountLog("[CameraController] - CameraType: from Cover to Free"), 1u);
  EXPECT_EQ(camera->eventMask, 0) << "the main camera sends no pointer events";
}

TEST_F(CameraControllerTest, WakingUpTakesTheFirstRendererAndReflectionsTheMapAsksFor) {
  auto first = std::make_shared<Platform::ScriptableRendererData>();
  // Two renderers are registered so that the pointer check below tells the first from the second.
  Platform::RenderPipelineRenderers::Active() = {first, std::make_shared<Platform::ScriptableRendererData>()};
  for (const bool wanted : {false, true}) {
    map->_planarReflections = wanted;
    auto* object = Platform::GameObject::Create("Camera2");
    views.push_back(object);
    // Inactive while it is being built: Awake runs when the object is activated, and by then
    // _planarReflections must be assigned.
    object->SetActive(false);
    auto* reflections = object->AddComponent<Platform::PlanarReflections>();
    // Starts disabled, so in the pass with wanted true the component can only end up enabled if
    // waking up switched it on.
    reflections->SetEnabled(false);
    auto* second = object->AddComponent<CameraController>();
    second->_planarReflections = reflections;
    object->SetActive(true);
    EXPECT_EQ(reflections->enabled(), wanted);
    EXPECT_EQ(second->RendererData(), first.get());
  }
}

TEST_F(CameraControllerTest, RecoilOnlyInFirstPersonAndItReturns) {
  cameraController->SetCoverState(ShootPoint(1, 0), glm::quat(1, 0, 0, 0), true);
  cameraController->Recoil(10.0f, 0.1f);
  // Exact equality is fine here: a refused recoil leaves the identity rotation untouched.
  EXPECT_EQ(cameraController->RecoilRotation(), glm::quat(1, 0, 0, 0));
  cameraController->SetFpcState(true);
  cameraController->Recoil(10.0f, 0.1f);
  EXPECT_NEAR(glm::degrees(glm::angle(cameraController->RecoilRotation())), 10.0f, 1e-3f);
  EXPECT_LT(cameraController->RecoilRotation().x, 0.0f) << "the view kicks up";
  controller->SystemUpdate();
  // The return is eased over late frames, so the kick of 10 degrees with a return time of 0.1 s
  // gets 120 frames and must end within 0.05 degrees of rest.
  for (int i = 0; i < 120; ++i) LateFrame();
  EXPECT_NEAR(glm::degrees(glm::angle(cameraController->RecoilRotation())), 0.0f, 0.05f);
}

TEST_F(CameraControllerTest, CoverLookStaysWithinSixtyDegreesAndThePointsYawLimit) {
  Battle::ShootPoint* cover = ShootPoint(1, 0);
  // The expected yaw limit is 40 both ways, the absolute value of the first entry. The 80 does not
  // widen the pitch, which still stops at MaxCoverPitch, 60.
  cover->_max3rdCamAngles = {-40.0f, 80.0f};  // read as absolute values
  cameraController->SetCoverState(cover, glm::quat(1, 0, 0, 0), true);
  cameraController->Look({100.0f, -100.0f});  // 70° each way after the sensitivity
  EXPECT_FLOAT_EQ(cameraController->TargetLocalRotation().x, 60.0f);
  EXPECT_FLOAT_EQ(cameraController->TargetLocalRotation().y, 40.0f);
  // Twice the first delta, so 140 degrees each way: pitch goes from 60 to -80 and stops at -60,
  // yaw from 40 to -100 and stops at -40.
  cameraController->Look({-200.0f, 200.0f});
  EXPECT_FLOAT_EQ(cameraController->TargetLocalRotation().x, -60.0f);
  EXPECT_FLOAT_EQ(cameraController->TargetLocalRotation().y, -40.0f);
}

TEST_F(CameraControllerTest, DeathCameraLooksAtTheVictimFromTheSideAwayFromTheKiller) {
  controller->SystemUpdate();
  Battle::ShootPoint* own = ShootPoint(1, 1);
  Battle::ShootPoint* killer = ShootPoint(2, 0);
  cameraController->SetDeathState(own, killer);
  // The frame cap turns a transition that does not end into a failed check below instead of an
  // endless loop.
  for (int i = 0; i < 600 && cameraController->IsInTransition(); ++i) LateFrame();
  EXPECT_FALSE(cameraController->IsInTransition());
  // Resting: 2 m from the killer towards the victim, looking at the killer.
  for (int i = 0; i < 600; ++i) LateFrame();
  // The look-at point lies 1.3 m above the killer's shoot position. The rest position adds 0.5 m
  // more, so the camera ends 1.8 m above that position and looks slightly down.
  const glm::vec3 k = killer->ShootPosition() + glm::vec3(0, 1.3f, 0);
  glm::vec3 h = own->ShootPosition() - killer->ShootPosition();
  // Height is dropped before normalising, so the 2 m are measured horizontally however much the
  // two points differ in height.
  h.y = 0;
  h = glm::normalize(h);
  EXPECT_NEAR(glm::distance(rig->transform().position(), k + h * 2.0f + glm::vec3(0, 0.5f, 0)), 0.0f, 0.01f);
  const glm::vec3 forward = CameraMath::Forward(rig->transform().rotation());
  // A dot product above 0.999 allows an error of about 2.6 degrees.
  EXPECT_GT(glm::dot(forward, glm::normalize(k - rig->transform().position())), 0.999f);
}

TEST_F(CameraControllerTest, DeathSideIsRandomForEqualPointsAndNeverNaN) {
  Battle::ShootPoint* own = ShootPoint(1, 1);
  controller->SystemUpdate();  // the camera holds the pawn's view
  std::vector<glm::vec3> sides;
  for (int i = 0; i < 8; ++i) {
    // The same point as victim and killer gives a zero direction, which would become NaN if it
    // were normalised.
    cameraController->SetDeathState(own, own);
    for (int f = 0; f < 300; ++f) LateFrame();
    sides.push_back(rig->transform().position());
    ASSERT_TRUE(CameraMath::IsFinite(sides.back()));
  }
  bool differ = false;
  // One side more than 1 cm away from the first is enough, so the check fails only if all eight
  // runs land in the same place.
  for (const glm::vec3& s : sides) differ = differ || glm::distance(s, sides.front()) > 0.01f;
  EXPECT_TRUE(differ) << "a random side each time";

  // A killer straight above: no horizontal side, so the own point's forward serves.
  Battle::ShootPoint* above = ShootPoint(1, 2);
  // Same x and z, 10 m higher: once the height is dropped the direction is zero again, this time
  // with two different points.
  above->transform()->SetPosition(own->transform()->position() + glm::vec3(0, 10, 0));
  cameraController->SetDeathState(own, above);
  for (int i = 0; i < 30; ++i) LateFrame();
  EXPECT_TRUE(CameraMath::IsFinite(rig->transform().position()));
  const glm::quat r = rig->transform().rotation();
  EXPECT_TRUE(std::isfinite(r.w) && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
}

TEST_F(CameraControllerTest, SegmentCameraHoldsStillThroughHiddenSegmentsThenJumps) {
  controller->SystemUpdate();
  // P1_0 → W1 (visible), W1 → WH, WH → W2 (hidden), W2 → P2_0 (visible).
  auto& cache = Battle::Movement::PathCache::Of(Manager());
  auto* from = map->GetShootPointComponent(Point(1, 0));
  auto* to = map->GetShootPointComponent(Point(2, 0));
  const std::uint16_t path = cache.GetPath(from, to);
  // These three asserts pin the layout the test relies on: of segments 0 to 3, the first hidden
  // one is 1 and the last is 2.
  ASSERT_NE(path, Battle::Movement::PathCache::ErrorPath);
  ASSERT_EQ(cache.GetHiddenSegmentIndexFromStart(path), 1);
  ASSERT_EQ(cache.GetHiddenSegmentIndexFromEnd(path), 2);
  auto moveOn = [&](int segment, glm::vec3 at) {
    MoveData move = Get<MoveData>(pawn);
    move.SetIsMoving(true);
    move.PathIndex = path;
    move.SegmentIndex = static_cast<std::uint8_t>(segment);
    Set(pawn, move);
    // Body and hands move together, so the result does not depend on which of the two views the
    // camera follows.
    body->transform()->SetPosition(at);
    hands->transform()->SetPosition(at);
  };
  moveOn(0, {0, 0, 5});
  controller->SystemUpdate();
  ASSERT_EQ(cameraController->CameraType(), ECameraType::MoveAlongSegment);
  ASSERT_TRUE(body->gameObject()->activeSelf());
  LateFrame();
  moveOn(1, {2, 0, 12});
  LateFrame();
  // Taken after the first frame on hidden segment 1, so this is the pose the camera must keep
  // until segment 3.
  const glm::vec3 held = rig->transform().position();
  const glm::quat heldRotation = rig->transform().rotation();
  for (int segment : {1, 2}) {
    moveOn(segment, {4, 0, 14 + segment});
    LateFrame();
    // Compared exactly, without a tolerance: the pawn moves on to z 15 and then 16, and even a
    // slight drift of the rig would fail.
    EXPECT_EQ(rig->transform().position(), held) << segment;
    EXPECT_EQ(rig->transform().rotation(), heldRotation) << segment;
  }
  moveOn(3, {0, 0, 22});
  LateFrame();
  // The last segment: its end point P2_0, facing along its end tangent.
  const auto piece = cache.GetPathSegment(path, 3);
  // A reversed piece is walked from Point2 to Point1, so its end and end tangent are taken from
  // the first point.
  const glm::vec3 end = piece.Reversed ? piece.Segment->Point1() : piece.Segment->Point2();
  const glm::vec3 tangent = piece.Reversed ? piece.Segment->Tangent1 : piece.Segment->Tangent2;
  const glm::quat facing = CameraMath::LookRotation(tangent, glm::quat(1, 0, 0, 0));
  // The offsets repeat the header defaults: 2 m up, 1 m back and 0.5 m to the left of the facing.
  const glm::vec3 chase =
      end + glm::vec3(0, 2, 0) - CameraMath::Forward(facing) * 1.0f - CameraMath::Right(facing) * 0.5f;
  // Checked after a single late frame, so the camera must cut to the new pose; a slow glide from
  // the held one would still be too far away.
  EXPECT_LT(glm::distance(rig->transform().position(), chase), 0.05f);
  EXPECT_GT(glm::distance(rig->transform().position(), held), 1.0f) << "jumped";
}

TEST_F(CameraControllerTest, UnknownPathChasesThePawnAndLogsOnce) {
  controller->SystemUpdate();
  MoveData move = Get<MoveData>(pawn);
  move.SetIsMoving(true);
  // An index the path cache does not hold. The pawn is still marked as moving, so the state
  // changes to MoveAlongSegment all the same.
  move.PathIndex = 4321;
  Set(pawn, move);
  controller->SystemUpdate();
  ASSERT_EQ(cameraController->CameraType(), ECameraType::MoveAlongSegment);
  for (int i = 0; i < 5; ++i) LateFrame();
  // Five late frames but one log line, which is what _missingPathLogged is for.
  EXPECT_EQ(CountLog("HandleMoveAlongSegmentTransition. No path 4321"), 1u);
  // The look-at point is 1 m above the body (_3rdLookUpDistance), the limit is _waitDistance, 2 m,
  // and the extra millimetre absorbs rounding.
  EXPECT_LE(glm::distance(rig->transform().position(), body->transform()->position() + glm::vec3(0, 1, 0)),
            2.0f + 1e-3f)
      << "pulled within the wait distance of the look-at point";
}

TEST_F(CameraControllerTest, AimEasesTheWeaponLayersExceptTheUiPasses) {
  auto data = std::make_shared<Platform::ScriptableRendererData>();
  for (const char* name : {"Weapon", "UI3dOpaque", "UI3dTransparent"}) {
    auto feature = std::make_shared<Platform::RenderObjects>();
    feature->name = name;
    data->rendererFeatures.push_back(feature);
  }
  cameraController->SetRendererData(data);
  auto* scopeObject = Platform::GameObject::Create("Scope");
  views.push_back(scopeObject);
  auto* scope = scopeObject->AddComponent<Platform::Camera>();
  cameraController->_scopeEventCamera = scope;
  auto* weaponObject = Platform::GameObject::Create("Rifle");
  views.push_back(weaponObject);
  hands->PutItemInHandRoot(weaponObject->AddComponent<Entities::ShootEntityView>());
  ChangeMob([](MobData& m) { m.States.SetIsAim(true); });
  Tick();
  controller->SystemUpdate();
  auto fovOf = [&](int i) {
    return static_cast<Platform::RenderObjects*>(data->rendererFeatures[static_cast<std::size_t>(i)].get())
        ->settings.cameraSettings;
  };
  // After one step the value must lie strictly between the default 40 and the aim value 14.5,
  // which shows that it eases and does not snap.
  EXPECT_LT(fovOf(0).cameraFieldOfView, 40.0f);
  EXPECT_GT(fovOf(0).cameraFieldOfView, 14.5f);
  // Unlike the field of view, the offset is expected at its full aim value after the first step.
  EXPECT_FLOAT_EQ(fovOf(0).offset.z, 0.175f);
  EXPECT_EQ(fovOf(1).cameraFieldOfView, 60.0f) << "the UI passes are left alone";
  EXPECT_EQ(fovOf(2).cameraFieldOfView, 60.0f);
  EXPECT_EQ(scope->fieldOfView, cameraController->CurrentFpsFov());
  // The scope camera is lowered by _aimOffsety, so 0.002 appears with its sign flipped.
  EXPECT_FLOAT_EQ(scope->transform()->localPosition.y, -0.002f);
  // Time has to advance before each update, or the easing would have no interval to work with.
  for (int i = 0; i < 120; ++i) {
    Tick();
    controller->SystemUpdate();
  }
  EXPECT_NEAR(cameraController->CurrentFpsFov(), 14.5f, 0.01f);
}

TEST_F(CameraControllerTest, ViewportSizeOfACharacter) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(cameraController->GetMobViewportSize(Platform::Entity{12345, 1}), inf) << "no view";
  // The camera 10 m in front of a 1.8 m character, looking at it.
  camera->transform()->SetPosition(body->transform()->position() + glm::vec3(0, 0.9f, -10.0f));
  camera->transform()->SetRotation(glm::quat(1, 0, 0, 0));
  camera->fieldOfView = 60.0f;
  const float size = cameraController->GetMobViewportSize(pawn);
  // At 10 m a 60 degree view covers 2 * 10 * tan(30°), about 11.55 m, so 1.8 m fills about 0.156
  // of the screen height.
  EXPECT_NEAR(size, 1.8f / 10.0f / (2.0f * std::tan(glm::radians(30.0f))), 1e-3f);
  // The size is expressed in units of the pixel height, so an empty viewport leaves nothing to
  // divide by and the result is infinity.
  camera->rect.size.y = 0.0f;
  EXPECT_EQ(cameraController->GetMobViewportSize(pawn), inf) << "no pixel height";
}

TEST_F(CameraControllerTest, FinalShotStateIsRefusedInFreeAndOtherwiseLooksAtTheMuzzle) {
  // No update has run yet, so the camera is still in Free, the state in which the final shot is
  // refused.
  ASSERT_EQ(cameraController->CameraType(), ECameraType::Free);
  cameraController->SetFinalShotState(hands, body);
  EXPECT_EQ(cameraController->CameraType(), ECameraType::Free);
  // Leaving Free is what lets the same call, with the same two views, take effect below.
  cameraController->SetFpcState(true);
  cameraController->SetFinalShotState(hands, body);
  EXPECT_EQ(cameraController->CameraType(), ECameraType::FinalShot);
  EXPECT_TRUE(CameraMath::IsFinite(cameraController->transform()->position()))
      << "muzzle at the target's head";
  EXPECT_THROW(cameraController->Init(nullptr, nullptr), Lumora::ArgumentNullException);
}

}  // namespace
}  // namespace Korvane::View::Spectator::Testing
