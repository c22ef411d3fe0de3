// Tests of the game-mode table, the player-count arithmetic and the rarity style classes.
#include "gamedata/game_modes.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "gamedata/gd_classes.h"
#include "gamedata/progression_test_support_test.h"
#include "platform/log_output.h"

namespace Korvane::GDI {
namespace {

using namespace EGameModeExtensions;
using S = ScoresSortingOrder;

// Checks the mode table, the count arithmetic and the rarity classes through their public
// functions. ModeCase holds a second, handwritten copy of the table's values, so an accidental
// edit of the table shows up as a mismatch and a deliberate one has to be made in both places. The
// count tests also read the captured log, because the fallback answer 2 equals some correct
// answers and only a log line tells them apart.
struct ModeCase {
  EGameMode Mode;
  int Index, Teams;
  bool TeamLess, ScoreBased, LivesBased, Pve, Rebalance;
  S Sorting;
  int Min, Max;
};

TEST(EGameModeExtensions, EveryModeAnswersItsRowOfTheTable) {
  const ModeCase cases[] = {
      {EGameMode::DeathMatch, 1, 1, true, false, false, false, false, S::Score_Deaths_Time, 0, 20},
      {EGameMode::TeamDeathMatch, 3, 2, false, false, false, false, true, S::Score_Deaths_Time, 40, 60},
      {EGameMode::Duel, 4, 2, false, false, false, false, true, S::Score_Deaths_Time, 40, 41},
      {EGameMode::ScoredDeathMatch, 6, 1, true, true, false, false, false, S::Score_Deaths_Time, 0, 20},
      {EGameMode::ScoredTeamDeathMatch, 5, 2, false, true, false, false, true, S::Score_Deaths_Time, 40, 60},
      {EGameMode::DeathMatchLastStand, 2, 1, true, false, true, false, false, S::Deaths_Scores_Time, 0, 20},
      {EGameMode::PveMobWaves, 7, 2, false, false, false, true, false, S::Score_Deaths_Time, 50, 60},
      {EGameMode::PveShootTargets, 8, 1, true, true, false, true, false, S::Score_Deaths_Time, 0, 20},
      {EGameMode::RoyalSandbox, 9, 1, true, false, false, false, false, S::Score_Deaths_Time, 0, 20},
  };
  for (const ModeCase& c : cases) {
    // The assertions do not show which mode is being tested, so the trace adds its number to a
    // failure.
    SCOPED_TRACE(static_cast<int>(c.Mode));
    EXPECT_EQ(GetIndex(c.Mode), c.Index);
    EXPECT_EQ(GetTeamsCount(c.Mode), c.Teams);
    EXPECT_EQ(IsTeamLess(c.Mode), c.TeamLess);
    EXPECT_EQ(IsScoreBased(c.Mode), c.ScoreBased);
    EXPECT_EQ(IsLivesBased(c.Mode), c.LivesBased);
    EXPECT_EQ(IsPve(c.Mode), c.Pve);
    EXPECT_EQ(NeedRebalance(c.Mode), c.Rebalance);
    EXPECT_EQ(GetScoresSorting(c.Mode), c.Sorting);
    EXPECT_EQ(GetPlayersEnumRange(c.Mode), Lumora::Utils::RangeInt(c.Min, c.Max));
  }
}

TEST(EGameModeExtensions, OtherValuesFailOrAnswerTheNeutralValue) {
  const auto mode = [](int v) { return static_cast<EGameMode>(v); };
  // 0 is the no-mode value, 16 lies in the gap between 15 and 20, and 30 sits just below
  // RoyalSandbox at 31.
  for (int v : {0, 16, 30}) {
    SCOPED_TRACE(v);
    EXPECT_THROW(GetIndex(mode(v)), Lumora::ArgumentOutOfRangeException);
    EXPECT_THROW(GetTeamsCount(mode(v)), Lumora::ArgumentOutOfRangeException);
    EXPECT_THROW(GetPlayersEnumRange(mode(v)), Lumora::ArgumentOutOfRangeException);
    EXPECT_FALSE(IsPve(mode(v)));
    EXPECT_FALSE(IsScoreBased(mode(v)));
    EXPECT_EQ(GetScoresSorting(mode(v)), S::Score_Deaths_Time);
    EXPECT_EQ(GetNameLocalizationKey(mode(v)), "");
    EXPECT_EQ(GetDescriptionLocalizationKey(mode(v)), "");
  }
  try {
    // EXPECT_THROW does not look inside the exception, so the parameter name is checked by hand;
    // FAIL is reached only if the call returns.
    IsTeamLess(mode(30));
    FAIL();
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "this");
  }
}

TEST(EGameModeExtensions, LocalizationKeysShareTheDeathMatchAndMobWaveTexts) {
  EXPECT_EQ(GetNameLocalizationKey(EGameMode::PveShootTargets), "Lobby/MatchCards/PveMobWaves");
  EXPECT_EQ(GetNameLocalizationKey(EGameMode::RoyalSandbox), "Lobby/MatchCards/DeathMatch");
  // The key says ScoreDeathMatch while the mode is ScoredDeathMatch, so keys cannot be built from
  // member names.
  EXPECT_EQ(GetDescriptionLocalizationKey(EGameMode::ScoredDeathMatch),
            "Common/Dict/GlobalMap/MatchDescription/ScoreDeathMatch");
  EXPECT_EQ(GetDescriptionLocalizationKey(EGameMode::DeathMatchLastStand),
            "Common/Dict/GlobalMap/MatchDescription/LastStand");
}

TEST(EPlayerCountExtensions, PlayerAndTeamCountsOfEveryMember) {
  using P = EPlayerCount;
  // The uneven counts are all listed; plain and even ones are sampled, with both ends of each
  // range included.
  const std::pair<P, int> players[] = {
      {P::_2, 2},     {P::_3, 3},     {P::_10, 10},  {P::_1x1, 2},   {P::_5x5, 10}, {P::_8x8, 16},
      {P::_1x2, 3},   {P::_1x3, 4},   {P::_1x4, 5},  {P::_1x5, 6},   {P::_1x8, 9},  {P::_1x10, 11},
      {P::_1x12, 13}, {P::_1x15, 16}, {P::_2x4, 6},  {P::_2x6, 8},   {P::_2x8, 10}, {P::_2x10, 12},
      {P::_3x5, 8},   {P::_3x7, 10},  {P::_3x9, 12}, {P::_3x11, 14}, {P::_4x6, 10}, {P::_4x8, 12},
      {P::_4x10, 14}, {P::_4x12, 16}, {P::_5x10, 15}};
  Platform::LogCapture log;
  for (const auto& [count, n] : players) {
    SCOPED_TRACE(static_cast<int>(count));
    EXPECT_EQ(EPlayerCountExtensions::GetPlayerCount(count), n);
  }
  // _2 and _1x1 expect 2, which is also the fallback, so the empty log is what proves that they
  // came from the table.
  EXPECT_TRUE(TestSupport::GdLines(log).empty());
  EXPECT_EQ(EPlayerCountExtensions::GetTeamCount(P::_2), 1);
  EXPECT_EQ(EPlayerCountExtensions::GetTeamCount(P::_10), 1);
  EXPECT_EQ(EPlayerCountExtensions::GetTeamCount(P::_1x1), 2);
  EXPECT_EQ(EPlayerCountExtensions::GetTeamCount(P::_8x8), 2);
}

TEST(EPlayerCountExtensions, UnknownCountsLogAndAnswerTwo) {
  (void)DesignDataCatalogue();  // registers the member names used in the messages
  // Capturing starts after the catalogue is built, so nothing logged while building it can disturb
  // the line count below.
  Platform::LogCapture log;
  EXPECT_EQ(EPlayerCountExtensions::GetPlayerCount(static_cast<EPlayerCount>(1)), 2);
  // 70 lies between 62 and 88 and is even, but it ends in 0 and so is no member.
  EXPECT_EQ(EPlayerCountExtensions::GetPlayerCount(static_cast<EPlayerCount>(70)), 2);
  // This is a real member, yet uneven sides have no team answer of their own, so the call logs as
  // well.
  EXPECT_EQ(EPlayerCountExtensions::GetTeamCount(EPlayerCount::_1x2), 2);
  const auto lines = TestSupport::GdLines(log);
  ASSERT_EQ(lines.size(), 3u);
  // 1 has no member name and appears as a number, whereas 52 in the last line appears as _1x2.
  EXPECT_EQ(lines[0], "[EPlayerCountExtensions] - GetPlayerCount: 1 is incorrect using 2");
  EXPECT_EQ(lines[2], "[EPlayerCountExtensions] - GetTeamCount: _1x2 is incorrect using 2");
}

TEST(ERarityExt, StyleClassesAndDash) {
  EXPECT_EQ(ERarityExt::ToClassName(ERarity::Common), "D");
  EXPECT_EQ(ERarityExt::ToClassName(ERarity::Epic), "A");
  EXPECT_EQ(ERarityExt::ToClassName(ERarity::Legendary), "AA");
  EXPECT_EQ(ERarityExt::ToClassName(ERarity::Relic), "S");
  // 6 is one past Relic, the highest member.
  EXPECT_EQ(ERarityExt::ToClassName(static_cast<ERarity>(6)), "-");
}

}  // namespace
}  // namespace Korvane::GDI
