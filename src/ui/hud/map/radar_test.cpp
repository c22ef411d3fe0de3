// Tests of the radar: the score by angle, the best-aligned enemy, the wait for the match's start time,
// a refresh time that would spin, and the match switch that keeps it off.
#include <gtest/gtest.h>

#include <cmath>

#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "ui/hud/map/hud_battle_fixture_test.h"
// Last: its namespace hides Korvane::Battle from the headers after it.
#include "ui/hud/map/radar.h"

namespace Korvane::View::UI {
namespace {

using Radar = UI::Battle::Radar;
using Settings = GDI::BattleInfo::RadarTierSettings;

// An enemy at the angle off the pawn's forward (+z), 20 m away.
glm::vec3 At(float degrees) {
  const float r = glm::radians(degrees);
  // Sine goes to x and cosine to z, so 0 degrees is straight ahead and negative angles lie towards
  // -x. The height of 1 does not affect the score.
  return {20.0f * std::sin(r), 1.0f, 20.0f * std::cos(r)};
}

class RadarTest : public Testing::HudBattleTest {
 protected:
  void SetUp() override {
    HudBattleTest::SetUp();
    // The tests write into the shared design data, hence the const_cast; the values are saved here
    // and put back in TearDown.
    settings = const_cast<Settings*>(Common::Engine::Game::Info()->BattleInfo()->GetRadarSettings(0));
    ASSERT_NE(settings, nullptr);
    saved = *settings;
    settings->MinAngle = 5.0f;
    settings->MaxAngle = 15.0f;
    settings->StartMatchTime = 10;
    settings->RadarRefreshTime = 1.0f;
    MakePawn(0);
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp failed, and then there is nothing to restore.
    if (settings != nullptr) {
      settings->MinAngle = saved.MinAngle;
      settings->MaxAngle = saved.MaxAngle;
      settings->StartMatchTime = saved.StartMatchTime;
      settings->RadarRefreshTime = saved.RadarRefreshTime;
    }
    HudBattleTest::TearDown();
  }
  Radar* MakeRadar() {
    radar = Make("Radar", hudObject)->AddComponent<Radar>();
    StartHud();
    return radar;
  }

  Settings* settings = nullptr;
  Settings saved;
  Radar* radar = nullptr;
};

TEST(RadarScore, FullAtMinEmptyAtMaxLinearBetweenAndAStepOnAnEmptyRange) {
  const struct {
    float angle, min, max, score;
  } cases[] = {{3.0f, 3.0f, 10.0f, 1.0f}, {0.0f, 3.0f, 10.0f, 1.0f},  {10.0f, 3.0f, 10.0f, 0.0f},
               {6.5f, 3.0f, 10.0f, 0.5f}, {40.0f, 3.0f, 10.0f, 0.0f}, {4.0f, 4.0f, 4.0f, 1.0f},
               {4.01f, 4.0f, 4.0f, 0.0f}};
  // The last two cases straddle the step: with both bounds at 4, an angle of 4 scores 1 and 4.01
  // scores 0.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Radar::Score(c.angle, c.min, c.max), c.score) << c.angle;
}

TEST_F(RadarTest, TheBestAlignedEnemyWinsAndTeammatesDoNotCount) {
  MakeRadar();
  EXPECT_FLOAT_EQ(radar->FindNearestEnemy(), 0.0f) << "no enemy";
  MakeMob(1, At(12.0f));  // 0.3
  MakeMob(1, At(-7.0f));  // 0.8
  MakeMob(0, At(0.0f));   // a teammate straight ahead
  // The angle is unsigned, so -7 counts as 7 and gives (7 - 15) / (5 - 15) = 0.8, which beats 0.3.
  // The tolerance covers the trip through sine, cosine and acos.
  EXPECT_NEAR(radar->FindNearestEnemy(), 0.8f, 1e-4f);
  // Only the height differs from the pawn's spot, so the flattened direction has no length.
  MakeMob(1, glm::vec3(0.0f, 3.0f, 0.0f));
  EXPECT_FLOAT_EQ(radar->FindNearestEnemy(), 1.0f) << "an enemy on the pawn's spot counts as angle 0";
  controller->SetPawn(Platform::Entity{});
  EXPECT_FLOAT_EQ(radar->FindNearestEnemy(), 0.0f) << "no pawn";
}

TEST_F(RadarTest, GaugeWaitsForTheStartTimeThenFillsEachInterval) {
  radar = Make("Radar", hudObject)->AddComponent<Radar>();
  // Black to white makes the red channel equal the fill, so one channel is enough to check the
  // colour.
  radar->GradientColor.SetKeys({{Platform::Color{0, 0, 0, 1}, 0.0f}, {Platform::Color{1, 1, 1, 1}, 1.0f}},
                               {});
  StartHud();
  MakeMob(1, At(5.0f));
  battle.game._playTimeSynced = 9.0f;
  Frames(130);  // two intervals before the start time
  EXPECT_FLOAT_EQ(radar->RadarFillAmount(), 0.0f);
  battle.game._playTimeSynced = 10.0f;
  // A little over one refresh of 1 s; the time is now equal to the start time, which already
  // counts as started.
  Frames(65);
  EXPECT_FLOAT_EQ(radar->RadarFillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(radar->RadarFillColor().r, 1.0f);
}

TEST_F(RadarTest, ARefreshTimeOfZeroOrNaNUpdatesOncePerFrame) {
  StartHud();
  for (const float refresh : {0.0f, -1.0f, std::nanf("")}) {
    // The refresh time has to be set before the component exists, because the routine reads it
    // only when it starts.
    settings->RadarRefreshTime = refresh;
    settings->StartMatchTime = 0;
    Radar* r = Make("Radar", hudObject)->AddComponent<Radar>();
    const auto [p, enemy] = MakeMob(1, At(5.0f));
    Frames(3);
    EXPECT_FLOAT_EQ(r->RadarFillAmount(), 1.0f) << refresh;
    // 90 degrees is far beyond MaxAngle, so the gauge must fall back to 0 within two frames, which
    // shows that the routine keeps looping.
    EditMob(enemy, [](::Korvane::Battle::Entities::MobData& m) { m.Position = At(90.0f); });
    Frames(2);
    EXPECT_FLOAT_EQ(r->RadarFillAmount(), 0.0f) << refresh;
    // Each pass removes its radar and its enemy, so the next refresh value is tested with just one
    // of each.
    Platform::DestroyImmediate(r->gameObject());
    Store().DestroyEntity(enemy);
  }
}

TEST_F(RadarTest, AMatchWithoutRadarKeepsItOffAndTheEmptyMatchIdRunsIt) {
  auto* match = const_cast<GDI::Matches::MatchInfo*>(
      GDI::MatchesGdInfoSection::MultiplayerGroup()->GetMatches().front());
  // The match belongs to the shared design data, so its switch is put back before the second half
  // of the test.
  const bool was = match->_radarEnabled;
  match->_radarEnabled = false;
  battle.game._matchSetting._matchId = match->Type();
  MakeRadar();
  EXPECT_FALSE(radar->gameObject()->activeSelf());
  // This runs OnEnable again, and the flag set in Awake must stop it from starting the routine.
  radar->gameObject()->SetActive(true);
  MakeMob(1, At(0.0f));
  // The time is past the start and an enemy stands straight ahead, so nothing but the match switch
  // can hold the gauge at 0.
  battle.game._playTimeSynced = 100.0f;
  Frames(200);
  EXPECT_FLOAT_EQ(radar->RadarFillAmount(), 0.0f) << "switched on again, it still never runs";
  match->_radarEnabled = was;

  // No match is found for this id, which takes the branch of Awake that leaves the radar on.
  battle.game._matchSetting._matchId = GDI::EntityType();
  Radar* open = Make("Radar2", hudObject)->AddComponent<Radar>();
  // Just over one refresh interval of 1 s, enough for the first scan of the enemy still standing
  // ahead.
  Frames(70);
  EXPECT_TRUE(open->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(open->RadarFillAmount(), 1.0f);
}

}  // namespace
}  // namespace Korvane::View::UI
