// Tests of the local player controller: the input step (cover toggle, zoom and field of view, look and
// its limits, pause and statistics requests), the send step's record and when it is sent, and the
// presentation step's camera placement, cover switches and player record.
#include "view/battle/player/player_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/world/battle_api_transcoder.h"
#include "battle/world/protocol_test_support_test.h"
#include "framework/math_utils.h"
#include "messaging/binary_serializer.h"
#include "view/battle/player/player_test_support_test.h"

namespace Korvane::View::Spectator::Testing {
namespace {

using State = Battle::GameModes::GameMode::EState;
using ClientToHost = Battle::Api::BattleApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

// Adds nothing to PlayerTest; its own type gives these tests a suite of their own on the shared
// fixture. The tests call the controller's steps directly, except the send test, which runs the
// whole frame loop.
class PlayerControllerTest : public PlayerTest {};

// [SECTION] Input step

TEST_F(PlayerControllerTest, FireTapInCoverBecomesCoverToggleUnlessOneWasRequested) {
  // The three cases run on one pawn. In cover, a lone fire tap is taken out of the input and
  // replaced by a toggle.
  ChangeMob([](MobData& m) { m.States.SetIsInCover(true); });
  ChangeInput([](InputData& i) { i.SetUseState(true); });
  controller->SystemReadInput();
  InputData input = Get<InputData>(pawn);
  EXPECT_FALSE(input.UseState());
  EXPECT_TRUE(input.ToggleCover());

  // With both flags set there is nothing to convert, so the tap must survive the step.
  ChangeInput([](InputData& i) {
    i.SetUseState(true);
    i.SetToggleCover(true);
  });
  controller->SystemReadInput();
  input = Get<InputData>(pawn);
  EXPECT_TRUE(input.UseState()) << "a toggle already asked for keeps the fire tap";

  ChangeMob([](MobData& m) { m.States.SetIsInCover(false); });
  // ToggleCover has to be cleared by hand, because ChangeInput keeps the fields it is not told to
  // change and the previous case left the flag set.
  ChangeInput([](InputData& i) {
    i.SetUseState(true);
    i.SetToggleCover(false);
  });
  controller->SystemReadInput();
  EXPECT_TRUE(Get<InputData>(pawn).UseState()) << "out of cover a tap stays a tap";
}

// The target is the default field of view divided by the zoom, after both have been brought into
// range: 60 / 4 = 15, and a zoom of 20 is first cut to 8, giving 60 / 8 = 7.5. The limited zoom is
// also written back to the mob, which storedZoom checks. In the row with DefaultFov 0 the expected
// target is 1, not 1 / 4.
TEST_F(PlayerControllerTest, AimingZoomSetsTheFieldOfViewTarget) {
  const float inf = std::numeric_limits<float>::infinity();
  // The range ends are sorted before use. A minimum of 1 with a maximum of 0 becomes 0 to 1, so
  // zoom 4 ends at 1; 8 to 2 becomes 2 to 8, so zoom 3 stays. Infinity is treated like
  // not-a-number and gives 1, not the upper end 8.
  const struct {
    float zoom, zoomMin, zoomMax;
    std::int32_t defaultFov;
    float storedZoom, fovTarget;
  } cases[] = {
      {4.0f, 1.0f, 8.0f, 60, 4.0f, 15.0f},
      {20.0f, 1.0f, 8.0f, 60, 8.0f, 7.5f},           // pulled to the weapon's range
      {0.5f, 1.0f, 8.0f, 60, 1.0f, 60.0f},           // the lower end
      {4.0f, 1.0f, 0.0f, 60, 1.0f, 60.0f},           // a design range with maximum 0
      {3.0f, 8.0f, 2.0f, 60, 3.0f, 20.0f},           // a reversed range is ordered
      {std::nanf(""), 1.0f, 8.0f, 60, 1.0f, 60.0f},  // not a number counts as 1
      {inf, 1.0f, 8.0f, 60, 1.0f, 60.0f},
      {4.0f, 1.0f, 8.0f, 0, 4.0f, 1.0f},     // DefaultFov 0 is read as 1
      {2.0f, 1.0f, 8.0f, 200, 2.0f, 45.0f},  // and above 90 as 90
  };
  for (const auto& c : cases) {
    settings->DefaultFov.Set(c.defaultFov);
    // Every row but the first finds the mob still aiming from the row before. Dropping the aim
    // first makes the next read see a change; otherwise the field of view of the earlier row would
    // stay in use.
    ChangeMob([&](MobData& m) {
      m.States.SetIsAim(false);
      m.Zoom = c.zoom;
      m.Stats.ZoomMin = c.zoomMin;
      m.Stats._stats.MaxZoom = c.zoomMax;
    });
    controller->SystemReadInput();  // the aim change re-reads DefaultFov
    ChangeMob([](MobData& m) { m.States.SetIsAim(true); });
    // A look that is not zero makes the turn run with the odd zoom values in place, so a
    // not-a-number or infinity that got into the angles would fail the finite check below.
    ChangeInput([](InputData& i) { i.Look = {3.0f, 2.0f}; });
    controller->SystemReadInput();
    const MobData mob = Get<MobData>(pawn);
    // Exact equality also fails if a not-a-number was stored, since that compares unequal to
    // everything.
    EXPECT_EQ(mob.Zoom, c.storedZoom) << c.zoom << " " << c.zoomMin << "-" << c.zoomMax;
    EXPECT_FLOAT_EQ(controller->FovTarget(), c.fovTarget) << c.zoom << " fov " << c.defaultFov;
    EXPECT_TRUE(std::isfinite(mob.BodyAngle) && std::isfinite(mob.HeadAngle));
  }
}

TEST_F(PlayerControllerTest, MainCameraEasesToTheTargetAndRealisticScopesHoldThirty) {
  ChangeMob([](MobData& m) {
    m.States.SetIsAim(true);
    m.Zoom = 4.0f;
  });
  // 120 ticks of 1/60 s are two seconds, enough for the easing to come within 0.01 of its goal.
  // The clock must move between reads, because the easing depends on the time passed.
  for (int i = 0; i < 120; ++i) {
    Tick();
    controller->SystemReadInput();
  }
  EXPECT_NEAR(camera->fieldOfView, 15.0f, 0.01f);
  // Only the camera's own value is held at 30; the computed target stays at 60 / 4 = 15, as the
  // last check shows. The camera therefore has to ease back up from 15.
  settings->RealisticScopes.Set(true);
  for (int i = 0; i < 120; ++i) {
    Tick();
    controller->SystemReadInput();
  }
  EXPECT_NEAR(camera->fieldOfView, 30.0f, 0.01f);
  EXPECT_FLOAT_EQ(controller->FovTarget(), 15.0f) << "the target itself is not raised";
}

TEST_F(PlayerControllerTest, LookTurnsThePawnWithinLimitsAndIsDroppedWhileMoving) {
  // The first read is needed for the camera change alone. The assertion stops the test if it did
  // not happen, because the turn values below are those of first person.
  controller->SystemReadInput();  // Free camera becomes first person
  ASSERT_EQ(cameraController->CameraType(), ECameraType::Fpc);
  ChangeInput([](InputData& i) { i.Look = {10.0f, 20.0f}; });
  controller->SystemReadInput();
  MobData mob = Get<MobData>(pawn);
  // Look is scaled by 0.7 here: 10 to the right gives a body angle of 7, and 20 upwards gives a
  // head angle of -14. A negative head angle therefore means looking up.
  EXPECT_FLOAT_EQ(mob.BodyAngle, 10.0f * 0.7f);
  EXPECT_FLOAT_EQ(mob.HeadAngle, -20.0f * 0.7f) << "up on the screen looks up";
  EXPECT_EQ(Get<InputData>(pawn).Look, glm::vec2(0.0f)) << "consumed";

  // Pitch stays within ±60, also from a stored head angle past 180; yaw within the point's limits.
  ChangeMob([](MobData& m) { m.HeadAngle = 350.0f; });
  // A head angle of 350 is the same direction as -10. The look of -1000 asks for 700 degrees
  // downwards and 200 for 140 degrees to the right, so both limits are exceeded in one step.
  ChangeInput([](InputData& i) { i.Look = {200.0f, -1000.0f}; });
  controller->SystemReadInput();
  mob = Get<MobData>(pawn);
  EXPECT_FLOAT_EQ(mob.HeadAngle, 60.0f);
  const Battle::ShootPoint* point = map->GetShootPointComponent(Point(1, 1));
  // The yaw limit is relative to the direction of the shoot point, not to the world. The
  // difference is wrapped before comparing, since the body angle may be stored a full turn away,
  // and the tolerance covers the rounding of that arithmetic.
  EXPECT_NEAR(Lumora::Utils::MathUtils::WrapAngle(mob.BodyAngle - point->YRotation()), point->MaxRightAngle(),
              1e-3f);
  // The opposite ends in one step: -300 asks for 210 degrees to the left and 1000 for 700 degrees
  // upwards.
  ChangeInput([](InputData& i) { i.Look = {-300.0f, 1000.0f}; });
  controller->SystemReadInput();
  mob = Get<MobData>(pawn);
  EXPECT_FLOAT_EQ(mob.HeadAngle, -60.0f);
  EXPECT_NEAR(Lumora::Utils::MathUtils::WrapAngle(mob.BodyAngle - point->YRotation()), -point->MaxLeftAngle(),
              1e-3f);

  // While moving the look is reset without turning anything.
  MoveData move = Get<MoveData>(pawn);
  move.SetIsMoving(true);
  Set(pawn, move);
  // Taken after the move flag is set and compared exactly, so even a tiny turn made while moving
  // would fail.
  const MobData before = Get<MobData>(pawn);
  ChangeInput([](InputData& i) { i.Look = {5.0f, 5.0f}; });
  controller->SystemReadInput();
  EXPECT_EQ(Get<MobData>(pawn).BodyAngle, before.BodyAngle);
  EXPECT_EQ(Get<MobData>(pawn).HeadAngle, before.HeadAngle);
  // The look must be dropped and not kept, or it would turn the pawn in one jump when the movement
  // ends.
  EXPECT_EQ(Get<InputData>(pawn).Look, glm::vec2(0.0f));
}

TEST_F(PlayerControllerTest, PauseAndStatisticsRequestsToggleTheirWindowsAndAreCleared) {
  // The first round finds both windows closed and opens them, the second closes them again. Each
  // read must clear the request flags, because a flag left set would toggle its window again on
  // the next frame.
  for (int round = 0; round < 2; ++round) {
    ChangeInput([](InputData& i) {
      i.SetPause(true);
      i.SetOpenModeScores(true);
    });
    controller->SystemReadInput();
    const InputData input = Get<InputData>(pawn);
    EXPECT_FALSE(input.Pause());
    EXPECT_FALSE(input.OpenModeScores());
    EXPECT_EQ(worldUI.open, round == 0);
    EXPECT_EQ(playerUI.statsOpen, round == 0);
  }
  // Losing focus with the statistics open opens them again.
  playerUI.statsOpen = true;
  // The list already holds the fixture's Init and the calls of both rounds; clearing it lets the
  // check below see what the loss of focus alone caused.
  playerUI.calls.clear();
  Platform::Application::SetFocused(false);
  EXPECT_EQ(playerUI.calls, (std::vector<std::string>{"OpenStats"}));
}

TEST_F(PlayerControllerTest, WithoutAViewTheCameraGoesFreeUnlessDeadOrTheGameIsDone) {
  controller->SystemReadInput();
  ASSERT_EQ(cameraController->CameraType(), ECameraType::Fpc);
  // The body's object is inactive from the start, so hiding the hands leaves the pawn with no
  // active view at all.
  hands->gameObject()->SetActive(false);
  controller->SystemReadInput();
  EXPECT_EQ(cameraController->CameraType(), ECameraType::Free);
  // The hands are still hidden here, so the next read would pick the free camera again if the
  // death state did not take precedence.
  cameraController->SetDeathState(nullptr, nullptr);
  controller->SystemReadInput();
  EXPECT_EQ(cameraController->CameraType(), ECameraType::Death);
}

TEST_F(PlayerControllerTest, CoverTypeAndZoomOfThePawn) {
  // A value of -1 means that there is no cover type to report. It is returned for points 1:1 and
  // 1:2 and again below once the pawn is gone, so it must stay distinct from the real value 0 of
  // point 2:0.
  const struct {
    int group, index;
    std::int32_t cover;
  } cases[] = {{1, 0, 1}, {2, 1, 2}, {2, 0, 0}, {1, 1, -1}, {1, 2, -1}};
  for (const auto& c : cases) {
    MoveData move = Get<MoveData>(pawn);
    // Only the point id in the movement record changes; the mob's position stays where it was. The
    // cover type thus follows the record and not the place.
    move.ShootPointId = Point(c.group, c.index);
    Set(pawn, move);
    EXPECT_EQ(controller->GetPawnCoverType(), c.cover) << c.group << ":" << c.index;
  }
  controller->SetPawnZoom(3.5f);
  EXPECT_EQ(controller->PawnZoom(), 3.5f);
  // The controller still refers to the destroyed entity, so both getters must notice that and
  // return their fallback values.
  EntitiesWorld::DestroyMob(Manager(), pawn);
  EXPECT_EQ(controller->GetPawnCoverType(), -1);
  EXPECT_EQ(controller->PawnZoom(), 0.0f);
  controller->SetPawnZoom(2.0f);  // dropped
}

// [SECTION] Send step

TEST_F(PlayerControllerTest, SendsTheRecordInFieldsTheHostDecodes) {
  // These values end up in RotYaw, RotPitch and InputTick of the record checked at the end.
  ChangeMob([](MobData& m) {
    m.BodyAngle = 33.0f;
    m.HeadAngle = -12.0f;
    m.UpdateTick(7);
  });
  ChangeInput([](InputData& i) {
    i.FireDirection = {0.0f, 0.0f, 1.0f};
    i.SetUseState(true);
    i.SetReload(true);
    i.SetServerMakeShoot(true);
    i.SetUsePerk2(true);
    i.GoToGroupPoint = Battle::Movement::ShootGroupId(2);
  });
  Battle::Api::NetInputData sent;
  ASSERT_TRUE(controller->BuildNetInput(sent));
  // Building the record has a side effect: the fire direction is taken out of the component, so a
  // second build without new input would not repeat it. The flags are left alone here.
  EXPECT_EQ(Get<InputData>(pawn).FireDirection, glm::vec3(0.0f)) << "the component's direction is used up";
  EXPECT_TRUE(Get<InputData>(pawn).UseState()) << "flags stay until the loop-end clean-up";

  // Through the binary transcoder to the host's side.
  Battle::Testing::CapturingSender wire;
  ClientToHost client{&wire, nullptr};
  Battle::Testing::RecordingBattleApi host;
  // Both ends use the same transcoder type. The client end is given a sender and turns the call
  // into bytes; the host end is given a receiver and turns the bytes back into a call.
  ClientToHost hostSide{&host};
  client.SendInput(sent);
  // An assertion rather than an expectation, because the next line indexes the first message.
  ASSERT_EQ(wire.Sent.size(), 1u);
  Battle::Testing::Deliver(hostSide, wire.Sent[0].Bytes);
  const Battle::Api::NetInputData& got = host.LastInput;
  EXPECT_EQ(got.PlayerRoomId, id);
  EXPECT_EQ(got.FireDirection, glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(got.RotYaw, 33.0f);
  EXPECT_EQ(got.RotPitch, -12.0f);
  EXPECT_EQ(got.InputTick, 7);
  // Four flags were set, but three bits arrive, one in each set. The exact comparisons also fail
  // if a bit turns up in the wrong set.
  EXPECT_EQ(got.FlagSet1, 0x01);
  EXPECT_EQ(got.FlagSet2.Value, 0x02) << "ServerMakeShoot is not sent";
  EXPECT_EQ(got.FlagSet3, 0x02);
  EXPECT_EQ(got.GoToGroup, 2);
}

TEST_F(PlayerControllerTest, SendStepSendsOncePerFrameInTheMatchLoopOnly) {
  // Steps the main frame loop, so the registered systems reach the controller through the
  // installed world view instead of through a direct call.
  auto step = [&] { Platform::FrameLoop::Main().StepFrame(1.0 / 60.0); };
  step();
  EXPECT_EQ(api.Count, 1);
  EXPECT_EQ(api.Last.PlayerRoomId, id);

  // A second session record in the client world: still one input per controller and frame.
  Battle::GameModes::GameModeData extra;
  // The extra record is in the match loop as well, so a send step that ran once per session record
  // would raise the count by two instead of one.
  extra.SetState(State::GameLoop);
  const Platform::Entity second = Manager().CreateEntity();
  Manager().AddComponentData(second, extra);
  step();
  EXPECT_EQ(api.Count, 2);
  Manager().DestroyEntity(second);

  // Without a pawn only the room id goes out.
  EntitiesWorld::DestroyMob(Manager(), pawn);
  // A missing pawn does not stop the sending: the host still gets one record per frame, with the
  // other fields at their defaults.
  step();
  EXPECT_EQ(api.Count, 3);
  EXPECT_EQ(api.Last.PlayerRoomId, id);
  EXPECT_EQ(api.Last.FlagSet2.Value, 0);
  EXPECT_EQ(api.Last.ClientTime, 0.0f);

  // Another state or the host's own record: nothing.
  Battle::GameModes::GameModeData session = EntitiesWorld::GetGameSession(0);
  // The session is read as a copy, so the new state counts only after SetGameSession writes it
  // back.
  session.SetState(State::Ending);
  EntitiesWorld::SetGameSession(session);
  step();
  EXPECT_EQ(api.Count, 3);
  // The client's record is removed first, leaving the host's as the only one. Its state is the
  // match loop, so the unchanged count can only come from IsHost.
  Manager().DestroyEntity(EntitiesWorld::GetGameSessionEntity(0));
  Battle::GameModes::GameModeData host;
  host.IsHost = true;
  host.SetState(State::GameLoop);
  Manager().AddComponentData(Manager().CreateEntity(), host);
  step();
  EXPECT_EQ(api.Count, 3);
}

// [SECTION] Presentation step

TEST_F(PlayerControllerTest, FirstFramePlacesTheCameraAtOnceAndClosesTheWindows) {
  controller->SystemUpdate();
  EXPECT_EQ(cameraController->CameraType(), ECameraType::Fpc);
  // This is the first-person mask the fixture set; the masks share no bits, so the value tells
  // which one was applied.
  EXPECT_EQ(camera->cullingMask, 0x0F);
  EXPECT_EQ(std::count(playerUI.calls.begin(), playerUI.calls.end(), "CloseAll"), 1);
  // The turn gives the second update something new to copy into the player record, while the
  // windows must not be closed again.
  ChangeMob([](MobData& m) { m.BodyAngle = 90.0f; });
  controller->SystemUpdate();
  EXPECT_EQ(std::count(playerUI.calls.begin(), playerUI.calls.end(), "CloseAll"), 1) << "once per pawn";
  const Battle::PlayerData data = Get<Battle::PlayerData>(player);
  EXPECT_EQ(data.Position, Get<MobData>(pawn).Position);
  // A full turn is 255 units in the player record, so 90 degrees become 63.75; the fraction is
  // kept.
  EXPECT_FLOAT_EQ(data.YRotation, 90.0f * 255.0f / 360.0f);
  EXPECT_EQ(Integrations::Analytics::FPS::Internal::ActiveCollector(),
            Integrations::Analytics::FPS::FPSCollector::Main);
}

TEST_F(PlayerControllerTest, EnteringAndLeavingCoverSwitchesCameraAndHalves) {
  controller->SystemUpdate();  // placed in first person
  // The change has to come after the first update, which places the camera; only then does this
  // test a switch from first person to cover.
  ChangeMob([](MobData& m) { m.States.SetIsInCover(true); });
  controller->SystemUpdate();
  EXPECT_EQ(cameraController->CameraType(), ECameraType::Cover);
  EXPECT_FALSE(hands->gameObject()->activeSelf());
  EXPECT_TRUE(body->gameObject()->activeSelf());
  EXPECT_EQ(camera->cullingMask, 0xF0);
  EXPECT_EQ(Integrations::Analytics::FPS::Internal::ActiveCollector(),
            Integrations::Analytics::FPS::FPSCollector::Third);

  // The pawn view is now the body: leaving cover shows the hands again and aims where the camera looked.
  ChangeMob([](MobData& m) { m.States.SetIsInCover(false); });
  controller->SystemUpdate();
  EXPECT_EQ(cameraController->CameraType(), ECameraType::Fpc);
  EXPECT_TRUE(hands->gameObject()->activeSelf());
  EXPECT_FALSE(body->gameObject()->activeSelf());
  const MobData mob = Get<MobData>(pawn);
  // The angles are worked out from the camera's direction when cover is left, so a degenerate
  // direction would show up here as a value that is not finite.
  EXPECT_TRUE(std::isfinite(mob.BodyAngle) && std::isfinite(mob.HeadAngle));
}

TEST_F(PlayerControllerTest, OwnDeathOpensTheDeathWindowAndOthersGoToTheHud) {
  Battle::Entities::MobDeathEvent death;
  death.Victim = id;
  death.Killer = PlayerId::Null();
  // The first entity decides whose death it is: the local player here, which brings the death
  // camera, the body view and the death window, but no HUD entry.
  controller->OnMobDie(player, {}, GDI::Item(), glm::vec3(0.0f), death);
  EXPECT_EQ(cameraController->CameraType(), ECameraType::Death);
  EXPECT_FALSE(hands->gameObject()->activeSelf());
  EXPECT_TRUE(body->gameObject()->activeSelf());
  // The same event is passed again with the local id still as its victim, yet it goes to the HUD.
  // The entity argument therefore counts, not the id in the event.
  controller->OnMobDie(Platform::Entity{99, 1}, player, GDI::Item(), glm::vec3(0.0f), death);
  // Init comes from the fixture. The order and the full list matter: one call for each death, and
  // no CloseAll, because the presentation step has not run.
  EXPECT_EQ(playerUI.calls, (std::vector<std::string>{"Init", "OpenDeathWindow", "OnMobDie"}));
  EXPECT_GE(CountLog("[PlayerController] - OnMobDie: "), 2u);
}

TEST_F(PlayerControllerTest, OwnShotKicksTheCameraOnlyInFirstPersonAndRaisesShooted) {
  int shooted = 0;
  controller->Shooted.Subscribe([&] { ++shooted; });
  ChangeMob([](MobData& m) { m.Stats._recoilMult = 1.0f; });
  // The first shot comes before any presentation step, so the camera is not yet in first person
  // and must stay unturned, while the event and the window are still told.
  controller->ShootHappend();
  EXPECT_EQ(cameraController->RecoilRotation(), glm::quat(1, 0, 0, 0)) << "the camera is still free";
  controller->SystemUpdate();
  controller->ShootHappend();
  // The w of a unit quaternion is the cosine of half its angle. It is 1 without rotation, so any
  // kick makes it smaller.
  EXPECT_LT(cameraController->RecoilRotation().w, 1.0f);
  EXPECT_EQ(shooted, 2);
  EXPECT_EQ(std::count(playerUI.calls.begin(), playerUI.calls.end(), "ShootHappened"), 2);
}

TEST_F(PlayerControllerTest, DisableShowsTheBodyAndStopsBothSteps) {
  controller->SystemUpdate();
  controller->Disable();
  EXPECT_FALSE(hands->gameObject()->activeSelf());
  EXPECT_TRUE(body->gameObject()->activeSelf());
  // Both changes would have a visible effect on an enabled controller: the look would be consumed
  // and cover would switch the camera.
  ChangeInput([](InputData& i) { i.Look = {5.0f, 5.0f}; });
  ChangeMob([](MobData& m) { m.States.SetIsInCover(true); });
  controller->SystemReadInput();
  controller->SystemUpdate();
  EXPECT_EQ(Get<InputData>(pawn).Look, glm::vec2(5.0f, 5.0f)) << "the input step no longer runs";
  EXPECT_EQ(cameraController->CameraType(), ECameraType::Fpc) << "nor does the presentation step";
}

TEST_F(PlayerControllerTest, PostProcessingFollowsTheSettingUntilDestroyed) {
  settings->PostProcessing.Set(true);
  EXPECT_TRUE(camera->renderPostProcessing);
  settings->PostProcessing.Set(false);
  EXPECT_FALSE(camera->renderPostProcessing);
  // Destroying the rig takes the controller and the camera with it, so neither may be used after
  // this line.
  Platform::DestroyImmediate(rig);
  // TearDown destroys the rig as well; the null keeps it from being given an object that is
  // already gone.
  rig = nullptr;
  // A subscription left behind would let a later change of the setting call into the destroyed
  // controller.
  EXPECT_EQ(settings->PostProcessing.Changed.Count(), 0u);
}

}  // namespace
}  // namespace Korvane::View::Spectator::Testing
