// Tests of the battle summary window: the sequence with results held or missing, the scene time scale's
// fallbacks, and the process-wide time scale put back however the window ends.
#include "ui/hud/windows/battle_summary_window.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "platform/clock.h"
#include "ui/hud/hud_test_support_test.h"

namespace Korvane::View::UI {
namespace {

using Lumora::UI::SimpleOpenUIWindow;
using Lumora::UI::UIManager;
using EWinState = Common::Core::BattleResults::EWinState;

class BattleSummaryWindowTest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Platform::GameObject* root = Make("Manager", nullptr, false);
    manager = root->AddComponent<UIManager>();
    auto* desktop = Make("Desktop", root, false)->AddComponent<SimpleOpenUIWindow>();
    manager->SetDesktop(*desktop);
    summary = Make("BattleSummaryWindow", root, false)->AddComponent<BattleSummaryWindow>();
    root->SetActive(true);
    Frame();
  }
  void TearDown() override {
    Platform::Clock::Default().SetTimeScale(1.0f);
    HudTest::TearDown();
  }
  void SetDelay(float seconds) {
    const_cast<GDI::MatchesGdInfoSection*>(Common::Engine::Game::Info()->Matches())->_battleSummaryDelay =
        seconds;
  }
  void Open() {
    handle = manager->Open(*summary, {}, UIManager::EOpenType::Replace);
    Frames(2);
  }
  bool Closed() const { return !manager->ContainsUid(handle._uid); }
  float Scale() const { return Platform::Clock::Default().TimeScale(); }
  // Real seconds stepped in frames of 1/60 s until the window closes (at most 20 s).
  double RunToClose() {
    double seconds = 0.0;
    while (!Closed() && seconds < 20.0) {
      Frame();
      seconds += 1.0 / 60;
    }
    Frames(3);  // the manager hides the window a frame or two after the close
    return seconds;
  }

  UIManager* manager = nullptr;
  BattleSummaryWindow* summary = nullptr;
  UIManager::WindowHandle handle;
};

TEST_F(BattleSummaryWindowTest, HeldResultsShowTheOutcomeThenFadeAndRestoreTheTimeScale) {
  battle.results = Common::Core::BattleResults{};
  battle.results->WinState = EWinState::Win;
  SetDelay(1.0f);
  Open();
  Frames(45);  // 0.75 s real: past the slow-down (0.2 s of game time) and the content fade (0.1 s at 0.3)
  EXPECT_FLOAT_EQ(Scale(), 0.3f);
  EXPECT_EQ(summary->WinState(), EWinState::Win);
  EXPECT_FLOAT_EQ(summary->ContentAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(summary->BlackoutAlpha(), 0.0f) << "the delay holds the outcome";
  Frames(70);  // past the 1 s hold: the blackout has started
  EXPECT_GT(summary->BlackoutAlpha(), 0.0f);
  EXPECT_LT(summary->BlackoutAlpha(), 1.0f);
  const double rest = RunToClose();
  EXPECT_LT(rest, 0.6) << "the blackout lasts 0.5 s of real time whatever the time scale";
  EXPECT_TRUE(Closed());
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(BattleSummaryWindowTest, NoResultsWithinThreeRealSecondsClosesWithoutContent) {
  SetDelay(0.0f);
  Open();
  Frames(170);  // about 2.5 s after the slow-down
  EXPECT_FALSE(Closed());
  Frames(60);
  EXPECT_TRUE(Closed());
  Frames(3);
  EXPECT_EQ(summary->WinState(), EWinState::None);
  EXPECT_FLOAT_EQ(summary->ContentAlpha(), 0.0f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  battle.results = Common::Core::BattleResults{};
  Frames(10);
  EXPECT_TRUE(Closed()) << "late results do not reopen the window";
  EXPECT_EQ(manager->CurrentWindow(), manager->DesktopWindow());
}

TEST_F(BattleSummaryWindowTest, SceneTimeScalesThatWouldStallTheFadesTakeTheDefault) {
  const struct {
    float scene;
    float held;
  } cases[] = {{0.5f, 0.5f},
               {0.0f, 0.3f},
               {-1.0f, 0.3f},
               {std::numeric_limits<float>::quiet_NaN(), 0.3f},
               {std::numeric_limits<float>::infinity(), 0.3f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    battle.results = Common::Core::BattleResults{};
    SetDelay(1.0f);
    summary->TimeScale = c.scene;
    Open();
    Frames(50);
    EXPECT_FLOAT_EQ(Scale(), c.held);
    EXPECT_FLOAT_EQ(summary->ContentAlpha(), 1.0f) << "the content fade ran on game time";
    RunToClose();
    EXPECT_TRUE(Closed());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
  }
}

TEST_F(BattleSummaryWindowTest, TheSavedScaleComesBackOnCloseAndDestroyMidSequence) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy);
    if (destroy) {
      TearDown();
      SetUp();
    }
    Platform::Clock::Default().SetTimeScale(0.8f);
    battle.results = Common::Core::BattleResults{};
    Open();
    Frames(3);  // inside the slow-down tween
    EXPECT_LT(Scale(), 0.8f);
    if (destroy) {
      Platform::Destroy(summary->gameObject());
    } else {
      summary->Close();
    }
    Frames(5);
    EXPECT_FLOAT_EQ(Scale(), 0.8f) << "the running tween no longer writes the scale";
    Frames(300);
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
    EXPECT_EQ(CountLog("Exception"), 0u);
  }
}

TEST_F(BattleSummaryWindowTest, APausedGameStillEndsTheSlowDownWithinItsBound) {
  Platform::Clock::Default().SetTimeScale(0.0f);  // game time stands: the scaled tween cannot move
  battle.results = Common::Core::BattleResults{};
  SetDelay(0.0f);
  Open();
  const double seconds = RunToClose();
  EXPECT_TRUE(Closed());
  EXPECT_LT(seconds, 7.0);
  EXPECT_FLOAT_EQ(Scale(), 0.0f) << "the saved scale comes back";
}

}  // namespace
}  // namespace Korvane::View::UI
