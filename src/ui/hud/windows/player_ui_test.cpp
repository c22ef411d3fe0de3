// Tests of the player side's window manager: the mode box table, the state watch that starts the
// end-of-battle sequence once, the sequence's windows in order, and the wait for results bounded on both
// clocks.
#include "ui/hud/windows/player_ui.h"

#include <gtest/gtest.h>

#include "gamedata/small_settings.h"
#include "platform/clock.h"
#include "ui/hud/hud_test_support_test.h"

namespace Korvane::View::UI {
namespace {

using Battle::GameModes::GameMode;
using GDI::EGameMode;
using Lumora::UI::SimpleOpenUIWindow;

class FinalShot final : public SimpleOpenUIWindow, public IFinalShotWindow {
 public:
  bool worthy = true;
  bool AmIWorthy() override { return worthy; }
};

class Rewards final : public SimpleOpenUIWindow, public IMatchRewardsWindow {
 public:
  int opened = 0;
  std::uint16_t matchId = 0;
  void Open(const Lobby::Core::Profile::Store::MatchData& previous, const Common::Core::BattleResults&,
            const std::vector<std::uint8_t>&, bool) override {
    ++opened;
    matchId = previous.MatchId;
  }
};

class PlayerUITest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // Duel maps to the team death match box, the only box this scene has.
    battle.game._matchSetting._mode = EGameMode::Duel;
    // Created inactive and activated only after the fields are wired, so the manager does not
    // start with empty references.
    Platform::GameObject* root = Make("PlayerUI", nullptr, false);
    ui = root->AddComponent<PlayerUI>();
    desktop = Window<SimpleOpenUIWindow>("Hud", root);
    ui->SetDesktop(*desktop);
    summary = Window<SimpleOpenUIWindow>("BattleSummaryWindow", root);
    stats = Window<SimpleOpenUIWindow>("StatsWindow", root);
    finalShot = Window<FinalShot>("FinalShotWindow", root);
    rewards = Window<Rewards>("MatchRewardsWindow", root);
    auto* box = Make("TeamBox", root)->AddComponent<GameModeUIBox>();
    box->_modeStatsWindow = stats;
    ui->_teamDeathMatchUI = box;
    ui->_battleSummaryWindow = summary;
    ui->_finalShotWindow = finalShot;
    ui->_matchRewardsWindow = rewards;
    Platform::GameObject* player = Make("Player");
    camera = player->AddComponent<Platform::Camera>();
    controller = player->AddComponent<Spectator::PlayerController>();
    root->SetActive(true);
    ui->Init(*controller, camera);
    Frame();
  }
  template <class W>
  W* Window(const std::string& name, Platform::GameObject* parent) {
    Platform::GameObject* o = Make(name, parent, false);
    return o->AddComponent<W>();
  }
  // Writes through const_cast into the game's shared settings object, so a test whose path reaches
  // the final shot sets the toggle it needs first.
  void SetFinalShot(bool on) {
    const_cast<GDI::FeatureTogglesGdInfoSection*>(Common::Engine::Game::Info()->FeatureToggles())
        ->Battle_FinalShot = on;
  }
  // GameLoop gets a frame of its own so that Ending is seen as a change of state; the further
  // frames let the sequence open its first window.
  void EndMatch() {
    battle.SetState(GameMode::EState::GameLoop);
    Frame();
    battle.SetState(GameMode::EState::Ending);
    Frames(3);
  }
  // Closes the open summary and stats windows, so the sequence goes on to the results.
  void CloseSequenceWindows() {
    ASSERT_EQ(ui->CurrentWindow(), summary);
    summary->Close();
    Frames(3);
    ASSERT_EQ(ui->CurrentWindow(), stats);
    stats->Close();
    Frames(3);
  }

  PlayerUI* ui = nullptr;
  SimpleOpenUIWindow* desktop = nullptr;
  SimpleOpenUIWindow* summary = nullptr;
  SimpleOpenUIWindow* stats = nullptr;
  FinalShot* finalShot = nullptr;
  Rewards* rewards = nullptr;
  Platform::Camera* camera = nullptr;
  Spectator::PlayerController* controller = nullptr;
};

TEST_F(PlayerUITest, ModeTableChoosesTheBox) {
  const struct {
    EGameMode mode;
    const Platform::ObjectRef<GameModeUIBox>* slot;
  } cases[] = {{EGameMode::DeathMatch, &ui->_deathMatchUI},
               {EGameMode::ScoredDeathMatch, &ui->_deathMatchUI},
               {EGameMode::PveShootTargets, &ui->_deathMatchUI},
               {EGameMode::RoyalSandbox, &ui->_deathMatchUI},
               {EGameMode::TeamDeathMatch, &ui->_teamDeathMatchUI},
               {EGameMode::Duel, &ui->_teamDeathMatchUI},
               {EGameMode::ScoredTeamDeathMatch, &ui->_teamDeathMatchUI},
               {EGameMode::PveMobWaves, &ui->_teamDeathMatchUI},
               {EGameMode::DeathMatchLastStand, &ui->_lastStandMatchUI},
               {static_cast<EGameMode>(0), nullptr},
               {static_cast<EGameMode>(99), nullptr}};
  for (const auto& c : cases) EXPECT_EQ(ui->BoxFor(c.mode), c.slot) << static_cast<int>(c.mode);
  EXPECT_EQ(ui->GameModeStatsUI(), stats) << "a Duel uses the team death match box";
  battle.game._matchSetting._mode = EGameMode::RoyalSandbox;
  // The slot exists for RoyalSandbox but its reference is empty, so the lookup gives null instead
  // of another mode's window.
  EXPECT_EQ(ui->GameModeStatsUI(), nullptr) << "no death match box in this scene";
}

TEST_F(PlayerUITest, EndingThenDoneRunsTheSequenceOnceAndOpensTheRewards) {
  SetFinalShot(false);
  battle.results = Common::Core::BattleResults{};
  battle.results->MatchId = GDI::EntityType(GDI::EnityKind::Match, 0, 3).RawUid();
  battle.rewards = std::vector<std::uint8_t>{1, 2};
  EndMatch();
  // Done arrives while the sequence still waits on the summary, and must not start a second one.
  battle.SetState(GameMode::EState::Done);
  Frames(2);
  EXPECT_TRUE(ui->IsStartedBattleFinish());
  ASSERT_EQ(ui->CurrentWindow(), summary) << "the summary opens first";
  CloseSequenceWindows();
  EXPECT_EQ(rewards->opened, 1);
  EXPECT_EQ(rewards->matchId, battle.results->MatchId) << "no profile: a zero record of the results' match";
  // The exact list also fixes the order: control goes after the summary, the finish camera comes
  // with the stats, and the mobs go last.
  EXPECT_EQ(battle.calls, (std::vector<std::string>{"ambient off", "controller off", "camera free",
                                                    "camera finish", "destroy mobs"}))
      << "final shot off: the stats follow the summary directly";
  EXPECT_EQ(CountLog("[PlayerUI] - ShowEndingWindows: 6"), 1u);
  EXPECT_EQ(CountLog("ShowEndingWindows: 5.1"), 0u) << "results present: no blackout";
}

// FinalShot is worthy by default, so the toggle alone decides here.
TEST_F(PlayerUITest, FinalShotOpensWhenTheToggleIsOnAndThePlayerIsWorthy) {
  SetFinalShot(true);
  EndMatch();
  summary->Close();
  Frames(3);
  EXPECT_EQ(ui->CurrentWindow(), finalShot);
}

TEST_F(PlayerUITest, LeavingBattleOpensNoEndingWindow) {
  // Set before the match ends, because the flag is read at the moment the state changes.
  battle.leaving = true;
  EndMatch();
  EXPECT_FALSE(ui->IsStartedBattleFinish());
  EXPECT_EQ(ui->CurrentWindow(), desktop);
  EXPECT_TRUE(battle.calls.empty());
}

TEST_F(PlayerUITest, ResultsArrivingWithinTheWaitEndTheBlackoutAfterHalfASecond) {
  SetFinalShot(false);
  EndMatch();
  CloseSequenceWindows();
  EXPECT_EQ(CountLog("ShowEndingWindows: 5.1"), 1u);
  EXPECT_EQ(battle.calls.back(), "blackout 60 <Common/Blackout/RewardDelivery>");
  // 60 frames of 0.1 s make 6 s, well inside the 20 s limit.
  Frames(60, 0.1);  // 6 s of waiting
  battle.results = Common::Core::BattleResults{};
  // An empty vector is enough, since the wait asks only whether rewards are present.
  battle.rewards = std::vector<std::uint8_t>{};
  Frames(2);
  EXPECT_EQ(CountLog("ShowEndingWindows: 5.2"), 1u);
  EXPECT_EQ(rewards->opened, 0) << "the 500 ms delay runs first";
  // Six frames of 0.1 s make 0.6 s, just past the 0.5 s delay.
  Frames(6, 0.1);
  EXPECT_EQ(CountLog("ShowEndingWindows: 5.3"), 1u);
  EXPECT_EQ(rewards->opened, 1);
  EXPECT_EQ(battle.calls.back(), "blackout off 3");
}

TEST_F(PlayerUITest, ResultsThatNeverComeQuitAfterTwentySecondsEvenAtTimeScaleZero) {
  for (const float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    // Rebuilds the whole scene for each time scale, since a manager runs its sequence only once.
    TearDown();
    SetUp();
    battle.calls.clear();
    SetFinalShot(false);
    EndMatch();
    CloseSequenceWindows();
    // Slowed only after the windows are closed, so the scale affects just the wait. At scale 0
    // game time stands still and the real-time limit has to end it.
    Platform::Clock::Default().SetTimeScale(scale);
    Frames(190, 0.1);
    EXPECT_EQ(std::count(battle.calls.begin(), battle.calls.end(), "hard quit"), 0) << "19 s in";
    // 190 frames make 19 s and these 15 add 1.5 s, so 20.5 s passes the 20 s limit.
    Frames(15, 0.1);
    EXPECT_EQ(std::count(battle.calls.begin(), battle.calls.end(), "hard quit"), 1);
    EXPECT_EQ(rewards->opened, 0);
    // The default clock is shared, so the normal scale is put back for whatever runs next.
    Platform::Clock::Default().SetTimeScale(1.0f);
  }
}

TEST_F(PlayerUITest, DestroyingTheManagerEndsItsSequenceQuietly) {
  SetFinalShot(false);
  EndMatch();
  CloseSequenceWindows();  // now waiting for results
  Platform::Destroy(ui->gameObject());
  // 25 s is longer than the 20 s limit, so a sequence that had outlived its manager would have
  // quit the game by now.
  Frames(250, 0.1);
  EXPECT_EQ(std::count(battle.calls.begin(), battle.calls.end(), "hard quit"), 0);
  EXPECT_EQ(CountLog("Exception"), 0u);
}

}  // namespace
}  // namespace Korvane::View::UI
