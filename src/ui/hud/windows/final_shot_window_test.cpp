// Tests of the final shot window and its camera choreography: eligibility, the shoot point choice, the
// replay on a scripted stage stepped on the manual clock (time scale phases, blackout, kill, body follow),
// taps through the event system, the bounds on waits that could hang, and the time scale put back exactly.
#include "ui/hud/windows/final_shot_window.h"

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/clock.h"
#include "platform/ui_event_system.h"
#include "platform/ui_widgets.h"
#include "ui/hud/hud_test_support_test.h"

namespace Korvane::View::UI {
namespace {

using Lumora::UI::SimpleOpenUIWindow;
using Lumora::UI::UIManager;
using EWinState = Common::Core::BattleResults::EWinState;
using Battle::Entities::PlayerId;
using Battle::Movement::ShootGroupId;
using Battle::Movement::ShootPointId;
using Spectator::FinalShotCamera;
using Spectator::ShotFrame;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

ShootPointId Point(int group, int index) {
  return ShootPointId(ShootGroupId(group), static_cast<std::uint8_t>(index));
}

// The falling body: it drops 1 m per game second and is gone when the test says so.
class ScriptedBody final : public Spectator::IFollowedBody {
 public:
  bool exists = true;
  glm::vec3 head{0.0f, 1.7f, 0.0f};
  bool Exists() override { return exists; }
  glm::vec3 HeadPosition() override { return head; }
  glm::vec3 BoundsCenter() override { return head - glm::vec3(0.0f, 0.8f, 0.0f); }
};

// A battle world of shoot points on the x axis; the bullet flies along the shot at `speed` m per game
// second and either passes its target or stops on it.
class ScriptedStage final : public IFinalShotStage {
 public:
  std::map<std::uint8_t, glm::vec3> points;
  bool sightFree = true;
  std::size_t groups = 0;
  std::vector<ShootPointId> randomPoints;  // handed out in turn
  std::size_t nextRandom = 0;
  int framesUntilViews = 2;
  bool noFirearm = false;
  bool stopAtTarget = false;
  bool bulletGone = false;
  float speed = 800.0f;
  std::vector<std::string> calls;
  struct Cast {
    glm::vec3 origin, direction;
    float distance, radius;
    std::int32_t mask;
  };
  std::vector<Cast> casts;
  std::optional<glm::vec3> bullet;
  ShotFrame frame;
  glm::vec3 camera{0.0f};
  glm::vec3 lookAt{0.0f};
  int placements = 0;
  ScriptedBody body;

  std::optional<glm::vec3> ShootPosition(ShootPointId p) override {
    const auto it = points.find(p.RawData());
    return it != points.end() ? std::optional(it->second) : std::nullopt;
  }
  bool IsSphereCastFree(glm::vec3 origin, glm::vec3 direction, float distance, float radius,
                        std::int32_t mask) override {
    casts.push_back({origin, direction, distance, radius, mask});
    return sightFree;
  }
  std::size_t TeamGroupCount(std::int32_t) override { return groups; }
  ShootPointId RandomFreePoint(std::int32_t, std::size_t) override {
    if (randomPoints.empty()) return {};
    return randomPoints[nextRandom++ % randomPoints.size()];
  }
  void ClearStage() override { calls.push_back("clear"); }
  void SpawnMob(PlayerId player, ShootPointId point) override {
    calls.push_back("spawn " + std::to_string(player._data) + " at " + point.ToString());
  }
  bool AimAndWound(PlayerId, PlayerId) override {
    calls.push_back("aim");
    return true;
  }
  bool ActivateViews(PlayerId, PlayerId) override {
    if (framesUntilViews-- > 0) return false;
    calls.push_back("views");
    return true;
  }
  ShotFrame MakeShotFrame(PlayerId, PlayerId) override {
    if (noFirearm) throw std::runtime_error("no firearm view in hand");
    frame = ShotFrame::Make({0.0f, 1.5f, 0.0f}, {40.0f, 1.5f, 0.0f});
    return frame;
  }
  void OpenCamera(glm::vec3 position, glm::vec3 look, float nearClip) override {
    calls.push_back("camera free " + std::to_string(nearClip).substr(0, 4));
    PlaceCamera(position, look);
  }
  void Fire(PlayerId, PlayerId, const ShotFrame&) override {
    calls.push_back("fire");
    bullet = frame.Origin;
  }
  void Kill(PlayerId, PlayerId, const ShotFrame&) override { calls.push_back("kill"); }
  Spectator::IFollowedBody* VictimBody(PlayerId) override { return &body; }

  void PlaceCamera(glm::vec3 position, glm::vec3 look) override {
    camera = position;
    lookAt = look;
    ++placements;
  }
  glm::vec3 CameraPosition() override { return camera; }
  std::optional<glm::vec3> BulletPosition() override {
    if (!bullet || bulletGone) return std::nullopt;
    const float step = speed * Platform::Clock::Default().DeltaTime();
    const float travelled = glm::distance(*bullet, frame.Origin) + step;
    const float length = glm::length(frame.Direction);
    bullet = frame.Origin + frame.Z * (stopAtTarget ? std::min(travelled, length) : travelled);
    return bullet;
  }
  void SetTimeScale(float) override {}  // the window sets the clock itself
};

class FinalShotWindowTest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Platform::GameObject* root = Make("Manager", nullptr, false);
    manager = root->AddComponent<UIManager>();
    auto* desktop = Make("Desktop", root, false)->AddComponent<SimpleOpenUIWindow>();
    manager->SetDesktop(*desktop);
    window = Make("FinalShotWindow", root, false)->AddComponent<FinalShotWindow>();
    blackout = Make("Blackout", window->gameObject())->AddComponent<Platform::CanvasGroup>();
    blackout->alpha = 0.0f;
    window->Blackout = blackout;
    root->SetActive(true);
    FinalShotWindow::SetStage(&stage);
    // The local player (Uid 1) last damaged player 2, standing 40 m away.
    victimEntity = Platform::Entity{2, 1};
    battle.localPlayer.Id = PlayerId(0, 1);
    battle.localPlayer.Uid = 1;
    battle.localPlayer.LastDamagedPlayer = victimEntity;
    battle.localPlayer.LastShootPoint = Point(1, 0);
    Battle::PlayerData victim;
    victim.Id = PlayerId(0, 2);
    victim.Uid = 2;
    victim.TeamId = 1;
    victim.LastShootPoint = Point(2, 0);
    battle.players = {battle.localPlayer, victim};
    stage.points[Point(1, 0).RawData()] = {0.0f, 0.0f, 0.0f};
    stage.points[Point(2, 0).RawData()] = {40.0f, 0.0f, 0.0f};
    battle.results = Common::Core::BattleResults{};
    battle.results->WinState = EWinState::Win;
    battle.results->Place = 0;
    Frame();
  }
  void TearDown() override {
    FinalShotWindow::SetStage(nullptr);
    Platform::Clock::Default().SetTimeScale(1.0f);
    HudTest::TearDown();
  }
  void Open() {
    handle = manager->Open(*window, {}, UIManager::EOpenType::Replace);
    Frames(2);
  }
  bool Closed() const { return !manager->ContainsUid(handle._uid); }
  float Scale() const { return Platform::Clock::Default().TimeScale(); }
  double Now() const { return Platform::Clock::Default().RealtimeSinceStartup(); }
  bool Called(const std::string& call) const {
    return std::find(stage.calls.begin(), stage.calls.end(), call) != stage.calls.end();
  }
  // Frames of 1/60 s until the predicate holds; at most `seconds` of real time.
  template <class F>
  void RunUntil(F done, double seconds = 30.0) {
    for (double t = 0.0; !done() && t < seconds; t += 1.0 / 60) Frame();
  }

  UIManager* manager = nullptr;
  FinalShotWindow* window = nullptr;
  Platform::CanvasGroup* blackout = nullptr;
  UIManager::WindowHandle handle;
  ScriptedStage stage;
  Platform::Entity victimEntity;
};

TEST_F(FinalShotWindowTest, OnlyAWinOrTrainingInFirstPlaceWithALastDamagedOpponentIsWorthy) {
  const struct {
    bool damaged;
    bool results;
    EWinState state;
    std::uint8_t place;
    bool worthy;
  } cases[] = {
      {true, true, EWinState::Win, 0, true},
      {true, true, EWinState::Training, 0, true},
      {false, true, EWinState::Win, 0, false},
      {true, false, EWinState::Win, 0, false},
      {true, true, EWinState::Defeat, 0, false},
      {true, true, EWinState::Leave, 0, false},
      {true, true, EWinState::TrainingLeave, 0, false},
      {true, true, EWinState::Win, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.place);
    battle.localPlayer.LastDamagedPlayer = c.damaged ? victimEntity : Platform::Entity::Null();
    battle.results.reset();
    if (c.results) {
      battle.results = Common::Core::BattleResults{};
      battle.results->WinState = c.state;
      battle.results->Place = c.place;
    }
    EXPECT_EQ(window->AmIWorthy(), c.worthy);
    if (c.worthy) continue;
    log.Clear();
    stage.calls.clear();
    Platform::Clock::Default().SetTimeScale(0.8f);
    Open();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(CountLog("[FinalShotWindow]-[FinalShotLogic] Im not a best player, skip final shot"), 1u);
    EXPECT_TRUE(stage.calls.empty()) << "no replay is staged";
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
    EXPECT_FLOAT_EQ(blackout->alpha, 0.0f) << "the black screen is not raised";
  }
}

TEST_F(FinalShotWindowTest, ShootPointsNeedMoreThanThirtyMetresAndAFreeSphereCastFromEyeHeight) {
  const struct {
    float distance;
    bool free;
    bool qualifies;
  } cases[] = {{30.0f, true, false}, {29.0f, true, false}, {30.5f, true, true}, {45.0f, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    stage.sightFree = c.free;
    stage.casts.clear();
    EXPECT_EQ(window->CheckShootPoint({1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f + c.distance}), c.qualifies);
    if (c.distance <= 30.0f) {
      EXPECT_TRUE(stage.casts.empty()) << "too close to be worth a cast";
      continue;
    }
    ASSERT_EQ(stage.casts.size(), 1u);
    const auto& cast = stage.casts[0];
    EXPECT_FLOAT_EQ(cast.origin.y, 2.0f + 1.65f);
    EXPECT_FLOAT_EQ(cast.direction.z, 1.0f);
    EXPECT_FLOAT_EQ(cast.distance, c.distance);
    EXPECT_FLOAT_EQ(cast.radius, 0.1f);
    EXPECT_EQ(cast.mask, 16385);
  }
}

TEST_F(FinalShotWindowTest, SelectPointsKeepsTheShooterAndMovesOnlyTheVictim) {
  const Battle::PlayerData shooter = battle.players[0];
  Battle::PlayerData victim = battle.players[1];
  auto picked = window->SelectPoints(shooter, victim);
  EXPECT_EQ(picked.first, Point(1, 0));
  EXPECT_EQ(picked.second, Point(2, 0)) << "qualifying last points are used unchanged";

  // The victim's last point is too close: a random point of its team's groups is tried instead.
  stage.points[Point(2, 0).RawData()] = {20.0f, 0.0f, 0.0f};
  stage.points[Point(3, 1).RawData()] = {10.0f, 0.0f, 0.0f};
  stage.points[Point(4, 2).RawData()] = {50.0f, 0.0f, 0.0f};
  stage.groups = 2;
  stage.randomPoints = {Point(3, 1), Point(4, 2)};
  picked = window->SelectPoints(shooter, victim);
  EXPECT_EQ(picked.first, Point(1, 0));
  EXPECT_EQ(picked.second, Point(4, 2));

  // Nothing qualifies in 20 tries, there are no groups, or the shooter's point is undefined: none.
  stage.randomPoints = {Point(3, 1)};
  stage.nextRandom = 0;
  EXPECT_TRUE(window->SelectPoints(shooter, victim).first.IsUndefined());
  EXPECT_EQ(stage.nextRandom, 20u);
  stage.groups = 0;
  EXPECT_TRUE(window->SelectPoints(shooter, victim).first.IsUndefined());
  Battle::PlayerData lost = shooter;
  lost.LastShootPoint = ShootPointId::Undefined();
  EXPECT_TRUE(window->SelectPoints(lost, battle.players[1]).first.IsUndefined());
}

TEST_F(FinalShotWindowTest, ReplaySkipsWithItsLogLineWhenNothingCanBeStaged) {
  const std::vector<Battle::PlayerData> players = battle.players;
  const struct {
    const char* name;
    std::function<void()> arrange;
    const char* line;
  } cases[] = {
      {"no qualifying points",
       [&] {
         stage.sightFree = false;
         stage.groups = 1;
         stage.randomPoints = {Point(2, 0)};
       },
       "Cannot find good shoot points, skip final shot"},
      {"no stage", [&] { FinalShotWindow::SetStage(nullptr); },
       "Cannot find good shoot points, skip final shot"},
      {"victim gone", [&] { battle.players.pop_back(); }, "The victim is gone, skip final shot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    stage.calls.clear();
    c.arrange();
    Open();
    Frames(2);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(CountLog(std::string("[FinalShotWindow]-[FinalShotLogic] ") + c.line), 1u);
    EXPECT_FALSE(Called("clear")) << "the stage is left as it was";
    Frames(2);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    FinalShotWindow::SetStage(&stage);
    stage.sightFree = true;
    stage.groups = 0;
    battle.players = players;
  }
}

TEST_F(FinalShotWindowTest, ReplayRunsThePhasesOnRealTimeThenKillsFollowsTheBodyAndFadesOut) {
  stage.speed = 3000.0f;  // passes the target 40 m away late in phase 3
  Platform::Clock::Default().SetTimeScale(0.9f);  // whatever it was at show comes back
  Open();
  EXPECT_TRUE(window->IsShowTapToSkip());
  EXPECT_EQ(CountLog("[FinalShotWindow]-[FinalShotLogic] opening..."), 1u);
  RunUntil([&] { return Called("views"); }, 1.0);
  ASSERT_TRUE(Called("views"));
  EXPECT_EQ(stage.calls[0], "clear");
  EXPECT_EQ(stage.calls[1],
            "spawn " + std::to_string(PlayerId(0, 1)._data) + " at " + Point(1, 0).ToString());
  EXPECT_EQ(stage.calls[2],
            "spawn " + std::to_string(PlayerId(0, 2)._data) + " at " + Point(2, 0).ToString());
  EXPECT_EQ(stage.calls[3], "aim");

  RunUntil([&] { return Called("camera free 0.05"); }, 1.0);
  ASSERT_TRUE(Called("camera free 0.05"));
  EXPECT_FLOAT_EQ(blackout->alpha, 1.0f);
  // Opening: O + 0.3 X + 1 Z, looking at O (X = Z x up = (0, 0, 1) for a shot along +x).
  EXPECT_NEAR(stage.camera.x, 1.0f, 1e-4f);
  EXPECT_NEAR(stage.camera.z, 0.3f, 1e-4f);
  EXPECT_NEAR(stage.lookAt.x, 0.0f, 1e-4f);

  const double revealStart = Now();
  RunUntil([&] { return blackout->alpha <= 0.0f; }, 2.0);
  EXPECT_NEAR(Now() - revealStart, 0.5, 0.05) << "the opening fade is real time";
  RunUntil([&] { return Called("fire"); }, 2.0);
  ASSERT_TRUE(Called("fire"));
  EXPECT_FLOAT_EQ(Scale(), 0.01f);

  // Sample the time scale through the phases: sine down to 0.001 over 2 s, 0.001 for 2 s, cosine back up
  // to 0.01 over 1 s, then 1 once the bullet passes its target.
  const double fired = Now();
  std::vector<std::pair<double, float>> samples;
  RunUntil(
      [&] {
        samples.emplace_back(Now() - fired, Scale());
        return Called("kill");
      },
      10.0);
  ASSERT_TRUE(Called("kill"));
  auto at = [&](double t) {
    for (const auto& [when, scale] : samples)
      if (when >= t) return scale;
    return samples.back().second;
  };
  EXPECT_GT(at(1.0), 0.001f);
  EXPECT_LT(at(1.0), 0.0055f) << "the sine curve falls fast first";
  EXPECT_FLOAT_EQ(at(3.0), 0.001f);
  EXPECT_GT(at(4.6), 0.001f);
  EXPECT_LT(at(4.6), 0.01f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f) << "after the finish phase";
  EXPECT_NEAR(samples.back().first, 5.0, 0.2) << "phases of 2, 2 and 1 real seconds; the finish ends as the bullet moves away";

  // The body follow raises the camera at 0.5 m per game second while it looks at the falling body.
  const float heightAtKill = stage.camera.y;
  Frames(60);
  EXPECT_NEAR(stage.camera.y - heightAtKill, 0.5f, 0.05f);
  EXPECT_FALSE(Closed());
  RunUntil([&] { return Closed(); }, 15.0);
  EXPECT_TRUE(Closed());
  EXPECT_FLOAT_EQ(blackout->alpha, 1.0f);
  Frames(3);
  EXPECT_FLOAT_EQ(Scale(), 0.9f);
  EXPECT_EQ(CountLog("[FinalShotWindow]-[FinalShotLogic] closing..."), 1u);
}

TEST_F(FinalShotWindowTest, ATapThroughTheEventSystemClosesAndRestoresTheTimeScaleAtShow) {
  Platform::Clock::Default().SetTimeScale(0.7f);
  Open();
  EXPECT_FLOAT_EQ(blackout->alpha, 1.0f) << "still in the black opening";
  ASSERT_TRUE(Platform::EventSystem::PointerClick(*window->gameObject()));
  Frames(3);
  EXPECT_TRUE(Closed());
  EXPECT_FLOAT_EQ(Scale(), 0.7f);
  RunUntil([] { return false; }, 3.0);
  EXPECT_FALSE(Called("fire")) << "the cancelled replay stops at its next wait";
  EXPECT_EQ(CountLog("[FinalShotWindow]-[FinalShotLogic] cancelled..."), 1u);

  // Mid-flight, with the clock near standstill, the time scale still comes back exactly.
  stage.calls.clear();
  Open();
  RunUntil([&] { return Called("fire"); }, 5.0);
  Frames(60);
  EXPECT_LT(Scale(), 0.01f);
  ASSERT_TRUE(Platform::EventSystem::PointerClick(*window->gameObject()));
  Frames(3);
  EXPECT_TRUE(Closed());
  EXPECT_FLOAT_EQ(Scale(), 0.7f);
  Frames(120);
  EXPECT_FLOAT_EQ(Scale(), 0.7f) << "the phases never write the clock after the restore";
  EXPECT_FALSE(Called("kill"));

  // With the hint off a first tap only shows it; every show turns it back on.
  Open();
  window->SetIsShowTapToSkip(false);
  Platform::EventSystem::PointerClick(*window->gameObject());
  Frames(2);
  EXPECT_FALSE(Closed());
  EXPECT_TRUE(window->IsShowTapToSkip());
  Platform::EventSystem::PointerClick(*window->gameObject());
  Frames(3);
  EXPECT_TRUE(Closed());
}

TEST_F(FinalShotWindowTest, WaitsThatCouldHangAreBoundedAndFailuresClose) {
  // Views that never appear: the replay gives up after a few real seconds.
  stage.framesUntilViews = 1 << 30;
  Open();
  RunUntil([&] { return Closed(); }, 5.0);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(CountLog("The character views did not appear, skip final shot"), 1u);

  // A bullet that stops on the target: the finish phase is let go and the replay goes on to the kill.
  stage = {};
  stage.points[Point(1, 0).RawData()] = {0.0f, 0.0f, 0.0f};
  stage.points[Point(2, 0).RawData()] = {40.0f, 0.0f, 0.0f};
  stage.stopAtTarget = true;
  stage.speed = 1e6f;
  Open();
  RunUntil([&] { return Called("kill"); }, 15.0);
  EXPECT_TRUE(Called("kill"));
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  RunUntil([&] { return Closed(); }, 15.0);
  EXPECT_TRUE(Closed());

  // NaN or negative phase lengths end their phases at once; a vanished bullet skips the rest.
  stage.calls.clear();
  window->StartTime = NaN;
  window->CloseLookTime = -1.0f;
  stage.bulletGone = true;
  Open();
  RunUntil([&] { return Called("fire"); }, 5.0);
  const double fired = Now();
  RunUntil([&] { return Called("kill"); }, 5.0);
  EXPECT_TRUE(Called("kill"));
  EXPECT_LT(Now() - fired, 0.2);
  RunUntil([&] { return Closed(); }, 15.0);

  // A shooter without a firearm view: logged as an exception and the window closes.
  stage.calls.clear();
  stage.noFirearm = true;
  Open();
  RunUntil([&] { return Closed(); }, 3.0);
  EXPECT_TRUE(Closed());
  EXPECT_FALSE(Called("fire"));
  Frames(3);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST(FinalShotCameraMath, EasingsClampTheirProgressAndReachTheEndExactly) {
  const glm::vec3 a{0.0f}, b{2.0f, 4.0f, -2.0f};
  const struct {
    float c;
    float sin, cos, sigmoid;  // fraction of b - a
  } cases[] = {{-1.0f, 0.0f, 0.0f, 0.0f},
               {0.0f, 0.0f, 0.0f, 0.0f},
               {0.5f, std::sin(0.25f * 3.14159265f), 1.0f - std::cos(0.25f * 3.14159265f), 0.5f},
               {1.0f, 1.0f, 1.0f, 1.0f},
               {3.0f, 1.0f, 1.0f, 1.0f},
               {NaN, 0.0f, 0.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c);
    EXPECT_NEAR(Spectator::SinInterp(a, b, c.c).y, 4.0f * c.sin, 1e-5f);
    EXPECT_NEAR(Spectator::CosInterp(a, b, c.c).x, 2.0f * c.cos, 1e-5f);
    EXPECT_NEAR(Spectator::SigmoidInterp(a, b, c.c).z, -2.0f * c.sigmoid, 1e-5f);
    EXPECT_NEAR(Spectator::SinEase(0.01f, 0.001f, c.c), 0.01f - 0.009f * c.sin, 1e-6f);
    EXPECT_NEAR(Spectator::CosEase(0.001f, 0.01f, c.c), 0.001f + 0.009f * c.cos, 1e-6f);
  }
  // Offsets are in the shot's frame: x along X = Z x up, y along world up, z along the shot.
  const ShotFrame frame = ShotFrame::Make({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -10.0f});
  EXPECT_NEAR(frame.X.x, 1.0f, 1e-6f);  // (0, 0, -1) x (0, 1, 0) = (1, 0, 0)
  const glm::vec3 offset = Spectator::GetCameraOffset({0.3f, 0.5f, 2.0f}, frame.X, frame.Z);
  EXPECT_NEAR(offset.x, 0.3f, 1e-6f);
  EXPECT_NEAR(offset.y, 0.5f, 1e-6f);
  EXPECT_NEAR(offset.z, -2.0f, 1e-6f);
  EXPECT_FLOAT_EQ(frame.Direction.z, -10.0f) << "the direction is kept unnormalised";
}

}  // namespace
}  // namespace Korvane::View::UI
