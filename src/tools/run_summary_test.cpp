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

// Checks RunSummary through three entry points: results raised by the receiver that
// GameWorld::ClientDistributor points to, results handed straight to OnResults, and Match values
// filled by hand for the static text functions. The fixture tests touch process-wide state, namely
// the receiver pointer, the default clock and the console switch, so each change has to be undone
// before the next test runs. The last two tests need no fixture because EndLine and MatchText
// depend only on the Match passed in.
class RunSummaryTest : public ::testing::Test {
 protected:
  // The receivers are locals of a test body, so without this the global pointer would carry the
  // address of a destroyed object into the next test.
  void TearDown() override { GameWorld::ClientDistributor = nullptr; }
  // The place counts from zero, so Results(250, 2) is later expected to read "place 3". Every
  // result made here is a win.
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
  // Locals are destroyed in reverse order, so the receivers must stay declared above the summary.
  BattleClientDistributor first, second;  // outlive the summary, as a process's receiver does
  RunSummary summary;
  summary.Frame();  // no receiver yet
  GameWorld::ClientDistributor = &first;
  // Frame is the only call between the pointer change and the raise, so this is where the summary
  // has to attach to the new receiver.
  summary.Frame();
  first.TakeResultsAction.Raise(Results(120, 1));

  GameWorld::ClientDistributor = &second;
  // The switch from one live receiver to another must be noticed too, not just the step from null
  // to the first.
  summary.Frame();
  second.TakeResultsAction.Raise(Results(300, 0));

  // The count runs across receivers, while LastMatch holds only the newest result: 300 has
  // replaced 120.
  EXPECT_EQ(summary.MatchesFinished(), 2);
  ASSERT_TRUE(summary.LastMatch());
  EXPECT_EQ(summary.LastMatch()->PlayerScore, 300);
  EXPECT_TRUE(summary.LastMatch()->Slots.empty()) << "no host session to read";
}

TEST_F(RunSummaryTest, TheTextNamesTheMatchAndTheProfileOrSaysThereIsNone) {
  Korvane::Common::Core::Testing::UseShippedDesignData();  // the profile's level table
  RunSummary summary;
  // With neither a match nor a profile both fallback sentences appear, and the exact comparison
  // also fixes their order and line ends.
  EXPECT_EQ(summary.Text(nullptr), "No match was finished in this run.\nNo profile is loaded.\n");

  // OnResults is called directly, so this test needs no receiver and no Frame.
  summary.OnResults(Results(250, 2));
  auto profile = Korvane::Profile::Store::PlayerProfile::CreateEmpty();
  const std::string text = summary.Text(&profile);
  EXPECT_NE(text.find("place 3, final battle score 250 (match score with bonuses), win"), std::string::npos)
      << text;
  // The fragment stops before the number because the level comes from the design data, which may
  // change without breaking this test.
  EXPECT_NE(text.find("Profile 0: level "), std::string::npos) << text;
  EXPECT_NE(text.find("matches played 0"), std::string::npos) << text;
}

// The console prints only when the run turns it on, each line stamped with the run's own clock.
TEST_F(RunSummaryTest, TheConsoleSaysEachFinishedMatchOnlyWhenOn) {
  // The clock is shared by the process, so it is reset here and again at the end to keep the
  // advances below out of other tests.
  Platform::Clock::ResetDefault();
  Platform::StandardOutputCapture out;
  RunSummary summary;
  summary.OnResults(Results(250, 2));
  EXPECT_TRUE(out.Lines().empty()) << "off by default";

  // These 30 seconds pass before the console is on and must not be counted. The stamp is 125.5 s,
  // cut to 2:05; counting from the clock's reset would give 155.5 s and 2:35.
  Platform::Clock::Default().AdvanceRealTime(30);
  Korvane::Tools::RunConsole::SetEnabled(true);
  Platform::Clock::Default().AdvanceRealTime(125.5);
  summary.OnResults(Results(300, 0));
  // The switch is static, so turning it off both proves that the third result stays silent and
  // leaves the console off for later tests.
  Korvane::Tools::RunConsole::SetEnabled(false);
  summary.OnResults(Results(100, 0));
  EXPECT_EQ(out.Lines(),
            std::vector<std::string>{"[2:05] battle ended: place 1, final battle score 300, win"});
  Platform::Clock::ResetDefault();
}

// The place and the outcome as each kind of mode counts them. The results' place counts within the
// player's team (first of a team of one for both duellists) and their win state has no draw.
TEST(RunSummaryEndLine, SaysThePlaceAndTheOutcomeTheWayTheModeCountsThem) {
  using Slot = RunSummary::Slot;
  struct Case {
    const char* what;
    bool twoTeams;
    // Indexed by the team number in the last field of a slot: with {12, 9} a player in team 1
    // reads "9 : 12", own side first.
    std::uint16_t teamScores[2];
    // A slot gives the name, match score, kills, deaths, whether it is the player, and the team
    // number.
    std::vector<Slot> slots;
    // Counts from zero. A duel row always carries 0 here, yet the lost duel must read "place 2",
    // so the text cannot simply print this value plus one.
    std::uint8_t resultsPlace;
    // The outcome the results report. In the rows below the text departs from it only where two
    // teams have equal scores, which turns "defeat" into "draw".
    const char* outcome;
    const char* expected;
  };
  // The rows separate the forms of the line. Without slots there is no "of N"; free for all counts
  // all slots; one slot on each side is a duel, placed among both players and without a team
  // score; more slots give "in your team" and the two team scores.
  const Case cases[] = {
      {"no slots: the results' own", false, {0, 0}, {}, 2, "win", "place 3, final battle score 40, win"},
      {"free for all: the results' place among all",
       false,
       {0, 0},
       {{"a", 50, 1, 0, false, 0}, {"you", 50, 1, 0, true, 0}, {"c", 10, 0, 1, false, 0}},
       1,
       "defeat",
       "place 2 of 3, final battle score 40, defeat"},
      {"a duel both ended at 0 is a draw",
       true,
       {0, 0},
       {{"a", 0, 0, 0, false, 0}, {"you", 0, 0, 0, true, 1}},
       0,
       "defeat",
       "place 1 of 2, final battle score 40, draw"},
      {"a lost duel is second, not first of its team of one",
       true,
       {201, 0},
       {{"a", 201, 1, 0, false, 0}, {"you", 0, 0, 1, true, 1}},
       0,
       "defeat",
       "place 2 of 2, final battle score 40, defeat"},
      {"a won duel",
       true,
       {0, 300},
       {{"a", 0, 0, 2, false, 0}, {"you", 300, 2, 0, true, 1}},
       0,
       "win",
       "place 1 of 2, final battle score 40, win"},
      {"team deathmatch: the place within the team, the team's outcome",
       true,
       {12, 9},
       {{"r1", 300, 3, 0, false, 1},
        {"mate", 200, 2, 1, false, 0},
        {"r2", 100, 1, 1, false, 1},
        {"you", 50, 0, 2, true, 0}},
       1,
       "win",
       "place 2 of 2 in your team, final battle score 40, teams 12 : 9, win"},
      {"team deathmatch, the other side",
       true,
       {12, 9},
       {{"r1", 300, 3, 0, true, 1}, {"mate", 200, 2, 1, false, 0}, {"r2", 100, 1, 1, false, 1}},
       0,
       "defeat",
       "place 1 of 2 in your team, final battle score 40, teams 9 : 12, defeat"},
      {"team deathmatch with level teams",
       true,
       {7, 7},
       {{"a", 300, 3, 0, false, 1}, {"b", 200, 2, 1, false, 0}, {"you", 100, 1, 1, true, 0}},
       1,
       "defeat",
       "place 2 of 2 in your team, final battle score 40, teams 7 : 7, draw"},
  };
  for (const Case& c : cases) {
    RunSummary::Match match;
    // No slot in the table scores 40, so a line that took the final score from the player's slot
    // would fail.
    match.PlayerScore = 40;
    match.TwoTeams = c.twoTeams;
    match.TeamScores[0] = c.teamScores[0];
    match.TeamScores[1] = c.teamScores[1];
    match.Slots = c.slots;
    match.PlayerPlace = c.resultsPlace;
    match.Outcome = c.outcome;
    // EXPECT lets the loop go on after a mismatch, and the row's description tells which case
    // failed.
    EXPECT_EQ(RunSummary::EndLine(match), std::string("battle ended: ") + c.expected) << c.what;
  }
}

// A team mode lists each team under its score, the player's own first.
TEST(RunSummaryText, ShowsTheTeamsOfATeamMatch) {
  RunSummary::Match match;
  match.MatchId = "Match:1";
  match.Mode = "TeamDeathMatch";
  match.Map = "Map_Cuba";
  match.TwoTeams = true;
  match.TeamScores[0] = 12;
  match.TeamScores[1] = 9;
  match.PlayerPlace = 1;
  match.Outcome = "defeat";
  // The player is in team 1 while team 0 comes first in the list and has the higher score, so a
  // text that kept slot order or sorted by team score would fail.
  match.Slots = {{"r1", 300, 3, 0, false, 0}, {"mate", 250, 2, 1, false, 1}, {"you", 200, 2, 1, true, 1}};
  const std::string text = RunSummary::MatchText(match);
  // The whole text is compared, so the column widths count as well. PlayerScore was not set, hence
  // "final battle score 0", and the team scores 9 and 12 stand in the headings instead of the
  // first line.
  EXPECT_EQ(text,
            "Match Match:1: TeamDeathMatch on Map_Cuba, 0 s; you: place 2 of 2 in your team, final battle "
            "score 0 (match score with bonuses), defeat\n"
            "  your team: team score 9\n"
            "  mate                     match score   250  kills   2  deaths   1\n"
            "  you                      match score   200  kills   2  deaths   1  (you)\n"
            "  the other team: team score 12\n"
            "  r1                       match score   300  kills   3  deaths   0\n");
}

}  // namespace
