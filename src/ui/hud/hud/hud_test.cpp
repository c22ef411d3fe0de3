// Tests of the HUD view model over a client battle world with one pawn: values without a pawn, the frame
// caches, target distance texts, marks and their timers, the hitter direction, the zoom slider's aim
// requests, the crosshair, vibration patterns and the render-quality control.
#include "ui/hud/hud/hud.h"

#include <gtest/gtest.h>

#include "battle/world/entities_world.h"
#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "profile/store/player_profile.h"
#include "testing/alloc_counter.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/hud/windows/player_ui.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/binders/object_binders.h"
#include "uikit/binders/text_binders.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Common::Engine::ERenderQuality;
using Platform::Entity;

// Drives a Hud component through frames over a battle world and checks what its getters, notices,
// haptic calls and settings show. The fixture builds the object tree and plays one frame before a
// test body starts, so the HUD has already read a frame without a pawn. Tests then change records
// in the entity store, play frames and read the HUD again. Worlds, settings and design data are
// reached through static access, so the fixture resets the worlds and the haptics record around a
// test, and tests write the settings they depend on. Two small doubles supply the frame rate and
// collect the notices.
class ScriptedFps final : public FPSDisplay {
 public:
  std::int32_t fps = 60;
  std::int32_t FPS() const override { return fps; }
};

// Keeps notices in the order they arrive, with their kind. It is a component as well, so that a
// test can add it to a child object of the HUD and hand it over as the queue.
class RecordingQueue final : public Platform::MonoBehaviour, public IHudNotificationQueue {
 public:
  std::vector<std::pair<std::int32_t, std::string>> shown;
  void AddInQ(std::int32_t kind, const std::string& message) override { shown.emplace_back(kind, message); }
};

// Holds a HUD inside a PlayerUI, with a camera and a player controller beside it. The player and
// its pawn are left out until a test calls SpawnPawn, so the state without a pawn can be tested
// too.
class HudViewModel : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Platform::Haptics::ResetForTests();
    // Clears the static world state before a new world is made, so nothing from an earlier test is
    // found in it.
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    battle.SetState(Battle::GameModes::GameMode::EState::GameLoop);
    Platform::GameObject* root = Make("PlayerUI", nullptr, false);
    ui = root->AddComponent<PlayerUI>();
    Platform::GameObject* hudObject = Make("Hud", root, false);
    hudObject->AddComponent<Platform::RectTransform>();
    hud = hudObject->AddComponent<Hud>();
    ui->SetDesktop(*hud);
    aim = Make("Aim", hudObject)->AddComponent<Platform::RectTransform>();
    // Set while the tree is still waiting for root->SetActive(true), so the HUD has its crosshair
    // and its frame-rate display when it comes alive.
    hud->_aim = aim;
    fps = Make("Fps", hudObject)->AddComponent<ScriptedFps>();
    hud->_fpsDisplay = fps;
    Platform::GameObject* player = Make("Player");
    camera = player->AddComponent<Platform::Camera>();
    auto* cameraController = player->AddComponent<Spectator::CameraController>();
    cameraController->_camera = camera;
    controller = player->AddComponent<Spectator::PlayerController>();
    controller->_cameraController = cameraController;
    root->SetActive(true);
    // Needs the controller with its camera controller already linked, which is why the Player
    // object is built first.
    ui->Init(*controller, camera);
    // This frame is read without a pawn. A test that spawns one must play another frame before the
    // HUD shows it.
    Frame();
  }
  void TearDown() override {
    Platform::World::DisposeAllWorlds();
    EntitiesWorld::Internal::Reset();
    Platform::Haptics::ResetForTests();
    HudTest::TearDown();
  }
  Platform::EntityManager& Store() { return world->GetEntityManager(); }
  // A player with its pawn at the origin looking along +z, 100 health and 50 armor of 100 each.
  Entity SpawnPawn() {
    // This overload chooses the player's id and passes it to the callback, which has to store it
    // in the record it returns. Tests that need a known id use the overload that takes one.
    player = EntitiesWorld::CreatePlayer(Store(), 0, [](Battle::PlayerId id) {
      Battle::PlayerData data;
      data.Id = id;
      return data;
    });
    const Battle::PlayerId id = EntitiesWorld::GetIdFromPlayer(player, Store());
    pawn = EntitiesWorld::CreateMob(Store(), id);
    // This record replaces the one CreateMob left in the store as a whole, so the id has to be
    // filled in again.
    MobData mob;
    mob._id = id;
    mob.Stats._stats.Health = 100;
    mob.Stats._stats.Armor = 100;
    mob._health = 100;
    mob._armor = 50;
    Store().SetComponentData(pawn, mob);
    Battle::PlayerData data = Store().GetComponentData<Battle::PlayerData>(player);
    // Comes last, with the record read back from the store, when both the player and its pawn
    // exist.
    controller->Init(player, data);
    return pawn;
  }
  // Reads the pawn's record, lets the caller change the copy and writes it back. It needs
  // SpawnPawn first, since pawn is a default entity before that, and a frame must follow before
  // the HUD's cached values show the change.
  void EditMob(const std::function<void(MobData&)>& edit) {
    MobData mob = Store().GetComponentData<MobData>(pawn);
    edit(mob);
    Store().SetComponentData(pawn, mob);
  }
  static std::int64_t FrameNumber() { return Platform::Clock::Default().FrameCount(); }

  std::shared_ptr<Platform::World> world;
  PlayerUI* ui = nullptr;
  Hud* hud = nullptr;
  Platform::RectTransform* aim = nullptr;
  ScriptedFps* fps = nullptr;
  Platform::Camera* camera = nullptr;
  Spectator::PlayerController* controller = nullptr;
  Entity player{}, pawn{};
};

// SpawnPawn is not called. The getters then answer in a way that locks the controls: movement is
// blocked in both directions and the pawn counts as standing at both ends, while the maxima stay
// 100 although health is 0.
TEST_F(HudViewModel, WithoutAPawnTheFallbacksHold) {
  Frames(2);
  EXPECT_FALSE(hud->HasPawn());
  EXPECT_EQ(hud->HealthMax(), 100);
  EXPECT_EQ(hud->ArmorMax(), 100);
  EXPECT_EQ(hud->Health(), 0);
  EXPECT_TRUE(hud->BlockUI());
  EXPECT_TRUE(hud->MoveBlocked());
  EXPECT_TRUE(hud->IsGoLeftBlocked());
  EXPECT_TRUE(hud->IsGoRightBlocked());
  EXPECT_TRUE(hud->IsLeftMostPosition());
  EXPECT_TRUE(hud->IsRightMostPosition());
  // The glm constructor takes w first, so this is the rotation that turns nothing.
  EXPECT_EQ(hud->LastHitterDirection(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(hud->TimeMoveDelay(), "");
  EXPECT_TRUE(aim->gameObject()->activeSelf()) << "the per-frame update did nothing";
}

// Bindings look properties up by name at run time, so a getter alone is not enough: the class
// catalogue has to list the property, mark it as bindable and deliver the value in the type its
// readers ask for.
TEST_F(HudViewModel, ObjectValuedPropertiesAreBindableThroughTheCatalogue) {
  auto* input = Make("Input", hud->gameObject())->AddComponent<Platform::RectTransform>();
  auto* redirector = Make("Redirector", hud->gameObject())->AddComponent<Platform::RectTransform>();
  auto* map = Make("Map", hud->gameObject())->AddComponent<Platform::RectTransform>();
  hud->_inputController = input;
  hud->_farHudDragPanelRedirector = redirector;
  hud->_battleMapView = map;
  const Platform::ClassInfo* info = Platform::ComponentCatalogue().ClassOf(*hud);
  ASSERT_NE(info, nullptr);
  const auto read = [&](const char* name) -> std::any {
    const Platform::PropertyInfo* p = info->FindProperty(name);
    if (p == nullptr || !p->HasMarker("Bindable")) {
      // ADD_FAILURE is used because the ASSERT macros return without a value, which a lambda
      // returning std::any does not allow. The empty any then fails the type check in the loop.
      ADD_FAILURE() << name << " is no bindable property";
      return {};
    }
    return p->Get(*hud);
  };
  const std::pair<const char*, const Platform::Component*> objects[] = {
      {"Input", input}, {"FarHudDragPanelRedirector", redirector}, {"BattleMapView", map}};
  for (const auto& [name, expected] : objects) {
    const std::any v = read(name);
    // any_cast wants the exact stored type and does not convert between pointer types. The three
    // widgets are RectTransforms, but their properties must hold them as Component pointers, or
    // the cast in the next line would throw.
    ASSERT_EQ(v.type(), typeid(Platform::Component*)) << name;
    EXPECT_EQ(std::any_cast<Platform::Component*>(v), expected) << name;
  }
  // Unlike the three above, these properties keep their concrete types inside the any, so they are
  // read with exactly those.
  EXPECT_EQ(std::any_cast<Platform::RectTransform*>(read("Aim")), aim);
  EXPECT_EQ(std::any_cast<PlayerUI*>(read("PlayerUI")), ui);
  EXPECT_EQ(std::any_cast<Battle::GameModes::GameModeData>(read("GameModeData")).State(),
            Battle::GameModes::GameMode::EState::GameLoop);
}

// The third case is the telling one: a closing noparse tag inside the name is removed, so the
// plain run ends at the tag PlainText adds itself, and the other tags stay as visible characters.
// An empty name gets no tags at all.
TEST(HudPlainText, NamesAreShownAsTypedAndCannotCloseThePlainRun) {
  EXPECT_EQ(Hud::PlainText(""), "");
  EXPECT_EQ(Hud::PlainText("Ann"), "<noparse>Ann</noparse>");
  EXPECT_EQ(Hud::PlainText("<b>x</noparse><color=red>y"), "<noparse><b>x<color=red>y</noparse>");
}

TEST_F(HudViewModel, InfoPanelShowsIdentifiersAndTheNetworkState) {
  auto profile = Profile::Store::PlayerProfile::CreateEmpty();
  profile.InfoMut().PublicId = "P-42";
  // The battle context holds a pointer to this local profile, so the profile has to live until the
  // last read of the panel.
  battle.profile = &profile;
  const std::string text = hud->InfoPanel();
  // With position 0, rfind can match at the start alone, which makes this a test for a prefix. The
  // build text behind it is left open.
  EXPECT_EQ(text.rfind("Build: ", 0), 0u);
  EXPECT_NE(text.find("PublicId: P-42, SessionID: 0 Status: "), std::string::npos) << text;
}

// The HUD takes the pawn's record at the first read of a frame and answers later reads of that
// frame from it. An edit in the store therefore shows after the next Frame() and not before.
TEST_F(HudViewModel, RecordsAreReadOncePerFrameAndFrameZeroIsNoCachedFrame) {
  SpawnPawn();
  EXPECT_FALSE(hud->HasPawn()) << "this frame was read before the pawn came";
  Frame();
  EXPECT_EQ(hud->Health(), 100) << "the first read of a frame fills the cache";
  EditMob([](MobData& m) { m._health = 40; });
  EXPECT_EQ(hud->Health(), 100) << "same frame: served from the cache";
  Frame();
  EXPECT_EQ(hud->Health(), 40);
  // Health and armor together: 40 after the edit plus the 50 armor from SpawnPawn.
  EXPECT_EQ(hud->HitPoints(), 90);
}

// The text comes from a ray cast forward from the pawn; with no collider in its way it is the
// infinity sign.
TEST_F(HudViewModel, TargetDistanceShowsInfinityOrTheHitWithOneDecimal) {
  SpawnPawn();
  Frame();
  EXPECT_EQ(hud->TargetDistance(), "<size=300%>∞");
  Platform::GameObject* wall = Make("Wall");
  wall->AddComponent<Platform::BoxCollider>()->size = {10.0f, 10.0f, 1.0f};
  // The wall's center is at 13.84 and its depth is 1, so the front face is at 13.34. The ray
  // starts 0.5 in front of the pawn, which leaves 12.84 and the text 12.8.
  wall->transform().SetPosition({0.0f, 0.0f, 12.84f + 0.5f + 0.5f});  // front face 12.84 m past the ray start
  EXPECT_EQ(hud->TargetDistance(), "12.8 m");
  // No frame is played between moving the wall and reading the text, so the distance must follow
  // the scene within one frame, unlike the pawn's cached record.
  wall->transform().SetPosition({0.0f, 0.0f, 12.34f + 0.5f + 0.5f});
  EXPECT_EQ(hud->TargetDistance(), "12.3 m");
}

// Covers two rules for the marks: a further hit restarts the two seconds, and a kill takes the hit
// mark away before its time is up.
TEST_F(HudViewModel, HitMarksStayTwoSecondsAfterTheLastHitAndAKillReplacesThem) {
  SpawnPawn();
  Frame();
  const Battle::PlayerId victimId(0, 5);
  const Entity victimPlayer = EntitiesWorld::CreatePlayer(Store(), victimId, Battle::PlayerData());
  const Entity victim = EntitiesWorld::CreateMob(Store(), victimId);
  EditMob([](MobData&) {});
  MobData target;
  target._health = 30;
  Store().SetComponentData(victim, target);
  Battle::Entities::HitComponent hit;
  hit.TargetEntity = victim;
  int hitEvents = 0;
  hud->MobHitted.Subscribe([&](Entity, Entity, Battle::Entities::HitComponent) { ++hitEvents; });
  hud->OnMobHit(victimPlayer, player, hit);
  // The first hit alone would end its mark at 2.0 s. The second comes at 1.0 s, so the check after
  // 19 more steps is at 2.9 s and passes only if the timer was restarted. Two more steps make 2.1
  // s after the second hit.
  Frames(10, 0.1);
  hud->OnMobHit(victimPlayer, player, hit);
  Frames(19, 0.1);
  EXPECT_TRUE(hud->IsHitMarkActive()) << "1.9 s after the second hit";
  Frames(2, 0.1);
  EXPECT_FALSE(hud->IsHitMarkActive());
  // The event is raised once per hit, although the second hit merely extended a mark already on
  // screen.
  EXPECT_EQ(hitEvents, 2);

  hud->OnMobHit(victimPlayer, player, hit);
  Battle::Entities::MobDeathEvent death;
  // The body part decides whether the death mark is also reported as one in the head.
  death.KilledIn = Battle::Shooting::BodyParts::Head;
  hud->OnMobDie(victimPlayer, player, GDI::Item(), glm::vec3(0), death);
  EXPECT_FALSE(hud->IsHitMarkActive()) << "the kill hides the hit mark at once";
  EXPECT_TRUE(hud->IsDeathMarkActive());
  EXPECT_TRUE(hud->IsDeathMarkInHead());
  // 2.5 s is past the time when the dropped hide of the hit mark was due, so a leftover timer
  // would have had its chance to disturb the marks.
  Frames(25, 0.1);
  EXPECT_FALSE(hud->IsDeathMarkActive());
  EXPECT_FALSE(hud->IsHitMarkActive()) << "the pending hide of the hit mark was dropped, nothing came back";
}

// The pawn stands at the origin and looks along +z, so the expected angles can be read straight
// from the hitters' positions.
TEST_F(HudViewModel, HitterDirectionIsClampedToNinetyDegreesAndZeroOnThePawnsSpot) {
  SpawnPawn();
  const Battle::PlayerId hitterId(0, 7);
  EntitiesWorld::CreatePlayer(Store(), hitterId, Battle::PlayerData());
  const Entity hitter = EntitiesWorld::CreateMob(Store(), hitterId);
  // The pawn's record names the hitter by player id, not by entity, so the HUD has to find the
  // hitter's mob through that id.
  EditMob([&](MobData& m) { m.LastHitterRoomId = hitterId; });
  // Right of the pawn gives -90 and left gives 90. The hitter at z -10 is straight behind, where
  // 180 is cut down to 90. Equal x and z mean halfway to the right, -45. The last one differs in
  // height alone, so there is no horizontal direction and the angle is 0.
  const struct {
    glm::vec3 at;
    float degrees;  // about the screen axis
  } cases[] = {{{10, 0, 0}, -90}, {{-10, 0, 0}, 90}, {{0, 0, -10}, -90}, {{10, 0, 10}, -45}, {{0, 3, 0}, 0}};
  for (const auto& c : cases) {
    MobData h;
    h.Position = c.at;
    Store().SetComponentData(hitter, h);
    Frame();
    const glm::quat q = hud->LastHitterDirection();
    // For a turn about z, q.z is the sine and q.w the cosine of half the angle, so twice the atan2
    // restores it with its sign: z -0.707 and w 0.707 give -45, doubled -90.
    const float angle = glm::degrees(2.0f * std::atan2(q.z, q.w));
    EXPECT_NEAR(std::abs(angle), std::abs(c.degrees), 1e-3f) << c.at.x << "," << c.at.z;
    // At 0 degrees the sign says nothing, so that case is checked by size alone.
    if (c.degrees != 0) {
      EXPECT_EQ(angle > 0, c.degrees > 0) << c.at.x << "," << c.at.z;
    }
  }
}

// Follows the slider through one full use: it asks for aim, sets the zoom while aiming, asks to
// leave the aim and is put back by a reload.
TEST_F(HudViewModel, ZoomSliderRequestsAimOnFramesDivisibleByThree) {
  SpawnPawn();
  Common::Engine::Game::Settings()->ZoomControls.Set(Common::Engine::ZoomControl::Slider);
  EditMob([](MobData& m) {
    m.Stats.ZoomMin = 1;
    m.Stats._stats.MaxZoom = 4;
  });
  Frame();
  // 0.05 is already enough to ask for aim. The request goes out on frame numbers divisible by 3,
  // so the loop stops at a remainder of 2 and the next frame is the one that sends it.
  hud->SetOpticalZoom(0.05f);
  while (FrameNumber() % 3 != 2) Frame();
  Frame();  // a frame whose number is divisible by 3
  EXPECT_TRUE(Store().GetComponentData<Battle::Entities::InputData>(pawn).InAim());
  // Wipes the first request, and the next line puts the pawn in aim by hand, so the later check
  // for OutAim sees a fresh request.
  Store().SetComponentData(pawn, Battle::Entities::InputData{});
  EditMob([](MobData& m) { m.States.SetIsAim(true); });
  hud->SetOpticalZoom(0.5f);
  Frame();
  // The first 0.05 of the slider is left out and the remaining 0.95 is spread over the zoom range
  // from 1 to 4. At 0.5 this is 0.45 / 0.95 of 3, about 1.42, so the zoom is about 2.42.
  EXPECT_NEAR(battle.zoom, 1 + (0.45f / 0.95f) * 3, 1e-4f) << "the slider drives the pawn's zoom";
  hud->SetOpticalZoom(0.04f);
  // Any three frames in a row contain one whose number is divisible by 3, so the request to leave
  // the aim, raised by 0.04, is sent whatever the current number is.
  Frames(3);
  EXPECT_TRUE(Store().GetComponentData<Battle::Entities::InputData>(pawn).OutAim());
  EditMob([](MobData& m) { m.States.SetUseState(Battle::Entities::Mob::EUseState::Reload); });
  hud->SetOpticalZoom(0.7f);
  Frame();
  EXPECT_EQ(hud->OpticalZoom(), 0.0f) << "starting a reload puts the slider back";
}

// The smoothing works in one direction: the crosshair shrinks over several frames but grows at
// once.
TEST_F(HudViewModel, CrosshairHidesWhileAimingAndShrinksSmoothly) {
  SpawnPawn();
  hud->_crosshairSmoothTime = 0.1f;
  // Starts far above the resting size of 100, so that one frame of smoothing leaves it visibly
  // between the two.
  aim->sizeDelta = {500, 500};
  Frame();
  EXPECT_TRUE(aim->gameObject()->activeSelf());
  EXPECT_LT(aim->sizeDelta.x, 500.0f);
  EXPECT_GT(aim->sizeDelta.x, 100.0f) << "smoothed, not snapped";
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(aim->sizeDelta.x, 100.0f, 0.5f) << "no weapon: deviation 0, the minimal size";
  // A reload asks for the size of 500. Coming from about 100, it must be reached within the one
  // frame that follows.
  EditMob([](MobData& m) { m.States.SetUseState(Battle::Entities::Mob::EUseState::Reload); });
  Frame();
  EXPECT_FLOAT_EQ(aim->sizeDelta.x, 500.0f) << "a larger target is taken at once";
  // Aiming switches the whole crosshair object off, whatever its size is at that moment.
  EditMob([](MobData& m) { m.States.SetIsAim(true); });
  Frame();
  EXPECT_FALSE(aim->gameObject()->activeSelf());
}

TEST_F(HudViewModel, VibrationPatternsKeepTheirMinimalWaitsAndNeverOverlap) {
  SpawnPawn();
  Common::Engine::Game::Settings()->DeviceVibration.Set(true);
  auto* info = Common::Engine::Game::Info();
  // The design data is handed out as const, so the test casts that away and edits the shared data
  // in place.
  const_cast<GDI::FeatureTogglesGdInfoSection*>(info->FeatureToggles())->Match_Vibration = true;
  auto* patterns = const_cast<GDI::DeviceVibrationSettings*>(info->DeviceVibrationSettings());
  ASSERT_NE(patterns, nullptr);
  // The times lie below the minimum of their kind, so the waits must come out as 50, 100 and 400
  // ms. The last step is there to give a fourth pulse, from which the third wait can be measured.
  patterns->HitVibratePattern = {{GDI::DeviceVibrationType::Week50, 10},
                                 {GDI::DeviceVibrationType::Mid100, -5},
                                 {GDI::DeviceVibrationType::Strong400, 0},
                                 {GDI::DeviceVibrationType::Week50, 0}};
  // With the threshold at 0 the pawn does not count as low on health, so the LowHp pattern adds no
  // pulses to the recorded calls.
  const_cast<GDI::BattleInfo*>(info->BattleInfo())->LowHealthThreshold = 0.0f;
  hud->_features = info->FeatureToggles();
  // Lets the HUD see the pawn at 100 health first; the drop to 90 in the next frame is what it
  // takes for a hit.
  Frame();
  EditMob([](MobData& m) { m._health = 90; });
  Frame();
  ASSERT_EQ(Platform::Haptics::Calls().size(), 1u);
  const double start = Platform::Haptics::Calls()[0].Time;
  EditMob([](MobData& m) { m._health = 80; });  // a second hit while the pattern runs
  // One second in steps of 10 ms, longer than the 550 ms of waits before the last pulse.
  for (int i = 0; i < 100; ++i) Frame(0.01);
  const auto& calls = Platform::Haptics::Calls();
  ASSERT_EQ(calls.size(), 4u) << "the second hit started no second pattern";
  EXPECT_EQ(calls[1].Kind, Platform::HapticKind::Peek);
  // A wait can end only on a frame, so a pulse may come up to one 10 ms step late. The tolerance
  // is that step plus a little for rounding.
  EXPECT_NEAR(calls[1].Time - start, 0.05, 0.011) << "Week50 waits at least 50 ms";
  EXPECT_NEAR(calls[2].Time - calls[1].Time, 0.10, 0.011) << "a negative time waits the minimum";
  EXPECT_NEAR(calls[3].Time - calls[2].Time, 0.40, 0.011);
}

// Runs in steps of one second, with checks due at about 30 s and then 10 s apart. The low frame
// rate stays on throughout, so just the stopwatch and the level decide what happens.
TEST_F(HudViewModel, RenderQualityDropsOneLevelPerCheckOnlyFromMediumToUltra) {
  SpawnPawn();
  auto* settings = Common::Engine::Game::Settings();
  settings->RQManualChanged.Set(false);
  settings->RenderQuality.Set(ERenderQuality::High);
  // Far more than the roughly 130 seconds this test plays, so the rule about the match time left
  // does not stop a check.
  battle.game._matchSetting._duration = 600;
  fps->fps = 15;
  Frames(29, 1.0);
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::High) << "the first check is 30 s in";
  Frames(2, 1.0);
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::Medium);
  Frames(8, 1.0);
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::Medium) << "the next check is 10 s later";
  Frames(2, 1.0);
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::Low);
  // Several checks pass in these 30 s without a change, because Low is the end of the descent.
  Frames(30, 1.0);
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::Low);

  settings->RenderQuality.Set(ERenderQuality::Custom);
  Frames(30, 1.0);
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::Custom) << "Custom − 1 would be a raise";
  settings->RenderQuality.Set(ERenderQuality::Ultra);
  // The frame rate is still 15 and Ultra could step down, so the flag alone must hold the level.
  settings->RQManualChanged.Set(true);
  Frames(30, 1.0);
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::Ultra) << "a hand-picked quality stays";
}

TEST_F(HudViewModel, RenderQualityStopwatchResyncsAfterTheAppSlept) {
  SpawnPawn();
  auto* settings = Common::Engine::Game::Settings();
  settings->RQManualChanged.Set(false);
  settings->RenderQuality.Set(ERenderQuality::Ultra);
  battle.game._matchSetting._duration = 600;
  fps->fps = 10;
  // In one step the clock passes the check due at 30 s by 270 s. Moving on by 10 s at a time would
  // leave a check due on each of the next frames and cost several levels; the resync sets the next
  // one 10 s after the present time.
  Frame(300.0);  // five minutes asleep
  Frames(5);
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::High) << "one level, not one per overdue check";
}

// 40 widgets bound to the HUD: texts, numbers, fill amounts and switches.
template <class B>
B* Bind(Platform::GameObject* parent, Hud* hud, const char* member) {
  // The object stays inactive until the binder's source and member are set, so the binder finds
  // its source complete when it comes alive.
  Platform::GameObject* o = Platform::GameObject::Create(member, parent->scene());
  o->transform().SetParent(&parent->transform());
  o->SetActive(false);
  // The text and fill binders need a label or an image on the same object to write to, added
  // before them. The boolean binder switches the object itself and needs neither.
  if constexpr (!std::is_same_v<B, Lumora::Binding::GameObjectBooleanBinder>) {
    if constexpr (std::is_same_v<B, Lumora::Binding::ImageFillAmountBinder>)
      o->AddComponent<Platform::Image>();
    else
      o->AddComponent<Platform::TextLabel>();
  }
  B* binder = o->AddComponent<B>();
  binder->_source.Component = hud;
  binder->_source.MemberName = member;
  o->SetActive(true);
  return binder;
}

// 4 texts, 12 numbers, 12 fill amounts and 12 switches make the 40. The names must match bindable
// members of the HUD, as they are looked up as strings.
void BindFortyWidgets(Platform::GameObject* parent, Hud* hud) {
  using namespace Lumora::Binding;
  for (const char* m : {"TargetDistance", "TimeMoveDelay", "OpticalZoomText", "PlayerProfileName"})
    Bind<TextProBinder>(parent, hud, m);
  for (const char* m :
       {"Health", "HealthMax", "Armor", "ArmorMax", "Ammo", "TotalAmmo", "CoverType", "AttackConsCount",
        "DefenceConsCount", "DronesCount", "Defence2ConsCount", "HitPoints"})
    Bind<TextProInt32Binder>(parent, hud, m);
  for (const char* m : {"ReloadProgress", "ShotDelay", "MoveDelay", "CoverCooldownProgress", "Perk1Cooldown",
                        "Perk2Cooldown", "Perk3Cooldown", "AttackConsProgress", "DefenceConsProgress",
                        "DroneProgress", "OpticalZoom", "Perk1Progress"})
    Bind<ImageFillAmountBinder>(parent, hud, m);
  for (const char* m :
       {"ShowMobInput", "InAimState", "IsAimActive", "ReloadInProgress", "IsShotInDelay", "MoveBlocked",
        "BlockUI", "HasCover", "SeekCover", "CoverButtonEnable", "HasPawn", "HasScope"})
    Bind<GameObjectBooleanBinder>(parent, hud, m);
}

// Guards the cost of a steady frame: with unchanged values, neither the HUD's getters nor the
// bound widgets may touch the heap.
TEST_F(HudViewModel, SteadyFramesWithFortyBoundWidgetsAllocateNothing) {
  SpawnPawn();
  BindFortyWidgets(hud->gameObject(), hud);
  EditMob([](MobData& m) { m.ItemInHand = GDI::Item(GDI::EntityType(0x1104), 7); });
  Platform::GameObject* wall = Make("Wall");
  wall->AddComponent<Platform::BoxCollider>()->size = {10.0f, 10.0f, 1.0f};
  wall->transform().SetPosition({0.0f, 0.0f, 20.0f});
  // Lets first-time work such as creating texts and growing buffers happen before the counting
  // starts.
  Frames(30);
  // The center at 20 less half the wall's depth and the 0.5 of the ray's start leaves 19.0.
  EXPECT_EQ(hud->TargetDistance(), "19.0 m");
  const Platform::GameObject* label = nullptr;
  // Looks for the label of one bound widget. Without this proof, a count of 0 could also mean that
  // the widgets were not connected and did no work.
  for (const Platform::Transform* child : hud->transform()->Children())
    if (child->gameObject()->name == "TargetDistance") label = child->gameObject();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<Platform::TextLabel>()->text(), "19.0 m") << "the widgets are bound";
  ::Testing::AllocationCounter counter;
  // Nothing but these frames lies between the counter's start and Stop, so the lookups above do
  // not count.
  Frames(1000);
  EXPECT_EQ(counter.Stop(), 0u);
}

TEST_F(HudViewModel, KillStreakNoticesNameTheSeriesAndClearTheBits) {
  SpawnPawn();
  RecordingQueue& queue = *Make("KillStreaks", hud->gameObject())->AddComponent<RecordingQueue>();
  hud->_killStreaksNotify = &queue;
  Frame();
  Battle::PlayerData data = Store().GetComponentData<Battle::PlayerData>(player);
  // Two bits at once, to see that one frame gives two notices and that they come in the order of
  // the bit numbers.
  data.SetKillStreaks((1u << 5) | (1u << 6));  // Headshot, KillSeries
  data._currentKillSeries = 3;
  Store().SetComponentData(player, data);
  Frame();
  const auto* points = Common::Engine::Game::Info()->BattleInfo();
  ASSERT_EQ(queue.shown.size(), 2u);
  // The localization of the test context returns the key in angle brackets, so the expected text
  // shows which key was asked for.
  EXPECT_EQ(queue.shown[0].second, "<PlayerUI/Hud/Killstreaks/Headshot> +" +
                                       std::to_string(points->Headshot) +
                                       " <PlayerUI/Hud/Killstreaks/Points>");
  EXPECT_EQ(queue.shown[1].first, 101) << "a series of 3 shows as TripleKill";
  // A series of 3 is worth three times the points for a series, and no damage score is added.
  EXPECT_EQ(queue.shown[1].second, "<PlayerUI/Hud/Killstreaks/TripleKill> +" +
                                       std::to_string(3 * points->KillSeries) +
                                       " <PlayerUI/Hud/Killstreaks/Points>");
  EXPECT_EQ(Store().GetComponentData<Battle::PlayerData>(player).KillStreaks(), 0);
  Frame();
  // The bits were cleared in the store, so a further frame finds nothing to report.
  EXPECT_EQ(queue.shown.size(), 2u) << "shown once";
}

TEST_F(HudViewModel, ContractNoticesShowProgressUpToTheGoalAndConsumeTheDelta) {
  SpawnPawn();
  RecordingQueue& queue = *Make("Contracts", hud->gameObject())->AddComponent<RecordingQueue>();
  hud->_contractsNotify = &queue;
  auto profile = Profile::Store::PlayerProfile::CreateEmpty();
  battle.profile = &profile;
  const GDI::Matches::MatchInfo* match = GDI::MatchesGdInfoSection::MultiplayerGroup()->GetMatches().front();
  // The HUD reaches the contracts through the match's map, so the match id set here must lead to
  // the same group whose pack is filled below.
  battle.game._matchSetting._matchId = match->Type();
  const auto group = GDI::MapsGdInfoSection::GetGroup(match->MapId());
  const auto& conditions = Common::Engine::Game::Info()->Quests()->GetContractPack(group).Conditions();
  ASSERT_FALSE(conditions.empty());
  const auto& goal = conditions.front();
  auto& pack = profile.QuestsMut().Pack(group);
  // With the rest on cooldown, the item at index 2 is the first active one and reads counter slot
  // 0. A slot taken from the item's index would look at slot 2 and find no change.
  for (auto& item : pack.Items) item.SetIsOnCooldown(true);
  pack.Items[2].SetIsOnCooldown(false);
  pack.Items[2].SetCondition(goal.Uid);  // the first active contract: counter index 0
  Frame();
  // One below the goal, the goal itself and one above it. The delta must be used up in all three,
  // although the third shows no text.
  const struct {
    std::uint16_t counter;
    bool shown;
    bool completed;
  } cases[] = {{static_cast<std::uint16_t>(goal.CompleteCount - 1), true, false},
               {goal.CompleteCount, true, true},
               {static_cast<std::uint16_t>(goal.CompleteCount + 1), false, false}};
  for (const auto& c : cases) {
    queue.shown.clear();
    Battle::PlayerData data = Store().GetComponentData<Battle::PlayerData>(player);
    data.ConditionsCounters[0] = c.counter;
    // The notice depends on this mark of a change; the counter alone would not cause one.
    data.ConditionsCountersDelta[0] = 1;
    Store().SetComponentData(player, data);
    Frame();
    EXPECT_EQ(Store().GetComponentData<Battle::PlayerData>(player).ConditionsCountersDelta[0], 0);
    ASSERT_EQ(queue.shown.size(), c.shown ? 1u : 0u) << c.counter;
    if (!c.shown) continue;
    // The expected progress is the slot's counter by itself, because the contract's own stored
    // counter adds 0 here.
    const std::string progress = "<" + goal.LocalizationKey() + ">: " + std::to_string(c.counter) + "/" +
                                 std::to_string(goal.CompleteCount);
    EXPECT_EQ(queue.shown[0].second,
              c.completed ? progress + "\n<Common/ContractViewModel/Completed>" : progress);
  }
}

}  // namespace
}  // namespace Korvane::View::UI
