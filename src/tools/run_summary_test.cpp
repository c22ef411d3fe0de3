// The offline run's closing summary: the player's results are caught from whichever battle receiver the
// process has, and the text names the match and the profile after it.
#include "tools/run_summary.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/game_world.h"
#include "core/battle_results.h"
#include "core/shipped_design_data_test.h"
#include "platform/clock.h"
#include "platform/standard_output.h"
#include "profile/store/player_profile.h"

namespace {

using Korvane::Battle::BattleClientDistributor;
using Korvane::Battle::GameWorld;
using Korvane::Common::Core::BattleResults;
using Korvane::Tools::RunSummary;

class RunSummaryTest : public ::testing::Test {
 protected:
  void TearDown() override { GameWorld::ClientDistributor = nullptr; }
  static BattleResults Results(std::uint16_t score, std::uint8_t place) {
    BattleResults results;
    results.MatchId = 0xC701;
    results.BattleScore = score;
    results.Place = place;
    results.WinState = BattleResults::EWinState::Win;
    return results;
  }
};

TEST_F(RunSummaryTest, FollowsTheProcesssReceiverAndKeepsTheLastMatch) {
  BattleClientDistributor first, second;  // outlive the summary, as a process's receiver does
  RunSummary summary;
  summary.Frame();  // no receiver yet
  GameWorld::ClientDistributor = &first;
  summary.Frame();
  first.TakeResultsAction.Raise(Results(120, 1));

  GameWorld::ClientDistributor = &second;
  summary.Frame();
  second.TakeResultsAction.Raise(Results(300, 0));

  EXPECT_EQ(summary.MatchesFinished(), 2);
  ASSERT_TRUE(summary.LastMatch());
  EXPECT_EQ(summary.LastMatch()->PlayerScore, 300);
  EXPECT_TRUE(summary.LastMatch()->Slots.empty()) << "no host session to read";
}

TEST_F(RunSummaryTest, TheTextNamesTheMatchAndTheProfileOrSaysThereIsNone) {
  Korvane::Common::Core::Testing::UseShippedDesignData();  // the profile's level table
  RunSummary summary;
  EXPECT_EQ(summary.Text(nullptr), "No match was finished in this run.\nNo profile is loaded.\n");

  summary.OnResults(Results(250, 2));
  auto profile = Korvane::Profile::Store::PlayerProfile::CreateEmpty();
  const std::string text = summary.Text(&profile);
  EXPECT_NE(text.find("place 3, final battle score 250 (match score with bonuses), win"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Profile 0: level "), std::string::npos) << text;
  EXPECT_NE(text.find("matches played 0"), std::string::npos) << text;
}

// The console prints only when the run turns it on, each line stamped with the run's own clock.
TEST_F(RunSummaryTest, TheConsoleSaysEachFinishedMatchOnlyWhenOn) {
  Platform::Clock::ResetDefault();
  Platform::StandardOutputCapture out;
  RunSummary summary;
  summary.OnResults(Results(250, 2));
  EXPECT_TRUE(out.Lines().empty()) << "off by default";

  Platform::Clock::Default().AdvanceRealTime(30);
  Korvane::Tools::RunConsole::SetEnabled(true);
  Platform::Clock::Default().AdvanceRealTime(125.5);
  summary.OnResults(Results(300, 0));
  Korvane::Tools::RunConsole::SetEnabled(false);
  summary.OnResults(Results(100, 0));
  EXPECT_EQ(out.Lines(),
            std::vector<std::string>{"[2:05] battle ended: place 1, final battle score 300, win"});
  Platform::Clock::ResetDefault();
}

TEST(RunSummaryPlace, CountsEverySlotAheadOfThePlayerOrFallsBackToTheResults) {
  using Slot = RunSummary::Slot;
  struct Case {
    std::vector<Slot> slots;
    std::uint8_t resultsPlace;
    int expected;
  };
  const Case cases[] = {
      {{}, 0, 1},                                                           // no slots: the results' place
      {{}, 2, 3},                                                           //
      {{{"a", 201, 1, 0, false}, {"you", 0, 0, 1, true}}, 0, 2},            // a lost duel is not first
      {{{"you", 300, 2, 0, true}, {"b", 100, 0, 2, false}}, 1, 1},          // a won one is
      {{{"a", 50, 0, 0, false}, {"you", 50, 0, 0, true}, {"c", 10, 0, 0, false}}, 3, 1},  // ties share
      {{{"a", 9, 0, 0, false}, {"b", 8, 0, 0, false}}, 4, 5},               // no local slot
  };
  for (const Case& c : cases) {
    RunSummary::Match match;
    match.Slots = c.slots;
    match.PlayerPlace = c.resultsPlace;
    EXPECT_EQ(RunSummary::Place(match), c.expected) << c.slots.size() << " slots";
  }
}

}  // namespace
