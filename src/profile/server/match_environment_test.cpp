// The match environment: day and night windows of each period, the seeded choice of night matches, the
// per-level appearance, the refresh time and the same table after a restart.
#include <gtest/gtest.h>

#include "profile/server/match_maker.h"
#include "profile/server/match_maker_test_support_test.h"

namespace Korvane::Lobby::Core {
namespace {

using EMapAppearance = MatchMaker::EMapAppearance;
using ::Korvane::Profile::Store::Testing::SetUtcNow;
using ::Korvane::Profile::Store::Testing::Utc;

// Keeps the last environment the match maker sent, with its refresh time in seconds.
class EnvironmentClient : public IMatchMakerClientApi {
 public:
  std::vector<::Korvane::Profile::Api::MatchAppearance> Matches;
  float Refresh = -1;
  void StatusMessage(::Korvane::Profile::Api::EMatchMakerMessage, EMessageStatus) override {}
  void ConnectToBattle(Common::Core::BattleConnectData) override {}
  void ReceiveMatchesEnvironment(std::vector<::Korvane::Profile::Api::MatchAppearance> matches,
                                 float refresh) override {
    Matches = std::move(matches);
    Refresh = refresh;
  }
};

class MatchEnvironment : public Testing::MatchMakerTest {
 protected:
  void SetUp() override {
    MatchMakerTest::SetUp();
    Make().SetClientApi(&client);
  }
  EMapAppearance Look(std::size_t entry, std::uint8_t level) {
    EXPECT_EQ(matchMaker->GetMatches(level).GetResult().Status, EMessageStatus::Ok);
    return client.Matches.at(entry).Appearance;
  }
  static std::int64_t Seconds(Lumora::DateTime a, Lumora::DateTime b) {
    return (a.Ticks - b.Ticks) / Lumora::DateTime::TicksPerSecond;
  }
  EnvironmentClient client;
};

TEST_F(MatchEnvironment, ADayWindowShowsEveryMatchByDayUntilTheNextPeriodStarts) {
  ASSERT_EQ(matchMaker->GetMatches(5).GetResult().Status, EMessageStatus::Ok);
  EXPECT_EQ(matchMaker->CurrentAppearance(), EMapAppearance::Day);
  ASSERT_EQ(matchMaker->Matches().size(), 3u);  // the multiplayer list only, in its order
  for (const auto& entry : matchMaker->Matches()) {
    ASSERT_EQ(entry.TierAppearance.size(), 1u);
    EXPECT_EQ(entry.TierAppearance[0].Levels, Lumora::Utils::RangeInt(1, 100));
    EXPECT_EQ(entry.TierAppearance[0].Appearance, EMapAppearance::Day);
  }
  EXPECT_EQ(client.Matches[1].Match, GDI::EntityType(0xC002));
  // Periods of 4 h from 2021-01-01: the next night starts at 16:00; 0.5..2 s are added.
  EXPECT_EQ(matchMaker->NightStartTime(), Utc(2026, 3, 2, 16));
  EXPECT_GE(client.Refresh, 3 * 3600 + 0.5f - 0.01f);
  EXPECT_LE(client.Refresh, 3 * 3600 + 2.0f + 0.01f);
}

TEST_F(MatchEnvironment, ANightWindowShowsTheNightLookOfTheChosenMatchesToTheTiersThatAllowIt) {
  SetUtcNow(2026, 3, 2, 12, 5);  // night lengths are 20..30 min from 12:00
  ASSERT_EQ(matchMaker->GetMatches(5).GetResult().Status, EMessageStatus::Ok);
  EXPECT_EQ(matchMaker->CurrentAppearance(), EMapAppearance::Night);
  EXPECT_EQ(matchMaker->NightStartTime(), Utc(2026, 3, 2, 12));
  const auto nightMinutes = Seconds(matchMaker->NightFinishTime(), matchMaker->NightStartTime()) / 60;
  EXPECT_GE(nightMinutes, 20);
  EXPECT_LE(nightMinutes, 30);

  // Exactly two (the design limit) are night entries: one tier pair per match setting.
  int nights = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& entry = matchMaker->Matches()[i];
    const MatchMaker::MatchInfo& match = *(i == 0 ? data->dm : i == 1 ? data->duel : data->dayOnly);
    const bool night = entry.TierAppearance.size() == match.GetMatchSettings().size() &&
                       entry.TierAppearance[0].Levels != Lumora::Utils::RangeInt(1, 100);
    nights += night ? 1 : 0;
    if (!night) continue;
    for (std::size_t t = 0; t < entry.TierAppearance.size(); ++t) {
      const auto& setting = match.GetMatchSettings()[t];
      EXPECT_EQ(entry.TierAppearance[t].Levels, setting.PlayerMinMaxLevel);
      EXPECT_EQ(entry.TierAppearance[t].Appearance,
                setting.DayOnly ? EMapAppearance::Day : EMapAppearance::Night);
    }
    // A level no tier holds takes the window's own look.
    EXPECT_EQ(entry.GetAppearance(50, EMapAppearance::Night), EMapAppearance::Night);
  }
  EXPECT_EQ(nights, 2);
  // A day-only match never shows the night look, chosen or not.
  EXPECT_EQ(Look(2, 5), EMapAppearance::Day);
  const double left = static_cast<double>(Seconds(matchMaker->NightFinishTime(), Utc(2026, 3, 2, 12, 5)));
  EXPECT_GE(client.Refresh, left + 0.49);
  EXPECT_LE(client.Refresh, left + 2.01);
}

TEST_F(MatchEnvironment, TheSameWindowGivesTheSameTableAlsoAfterARestart) {
  for (int minute : {5, 1}) {
    SetUtcNow(2026, 3, 2, 12, minute);
    MatchMaker::Internal::ResetForTests();
    MatchMaker first(&profiles, &ram);
    first.SetupMatchEnvironment(Utc(2026, 3, 2, 12, minute));
    SetUtcNow(2026, 3, 2, 12, minute + 10);
    MatchMaker::Internal::ResetForTests();
    MatchMaker restarted(&profiles, &ram);
    restarted.SetupMatchEnvironment(Utc(2026, 3, 2, 12, minute + 10));
    EXPECT_EQ(first.Matches(), restarted.Matches());
    EXPECT_EQ(first.NightFinishTime(), restarted.NightFinishTime());
  }
  // Within the window the table is not recomputed; at its end the day table of the period follows.
  SetUtcNow(2026, 3, 2, 12, 5);
  ASSERT_EQ(Look(0, 5), Look(0, 5));
  const auto nightEnd = matchMaker->NightFinishTime();
  Clock().AdvanceRealTime(static_cast<double>(Seconds(nightEnd, Utc(2026, 3, 2, 12, 5))) + 1);
  (void)Look(0, 5);
  EXPECT_EQ(matchMaker->CurrentAppearance(), EMapAppearance::Day);
  EXPECT_EQ(matchMaker->NightFinishTime(), nightEnd);
  EXPECT_EQ(matchMaker->NightStartTime(), Utc(2026, 3, 2, 16));
}

TEST_F(MatchEnvironment, AZeroPeriodLengthGivesTheDayTableWithAShortRefresh) {
  data->matches->_refreshEnvironmentModeDelay = 0;
  for (int call = 0; call < 3; ++call) {
    ASSERT_EQ(matchMaker->GetMatches(5).GetResult().Status, EMessageStatus::Ok);
    EXPECT_EQ(matchMaker->CurrentAppearance(), EMapAppearance::Day);
    EXPECT_GE(client.Refresh, 1.0f);
    EXPECT_LE(client.Refresh, 4.0f);
  }
}

TEST_F(MatchEnvironment, EqualNightBoundsGiveNightsOfExactlyThatLength) {
  data->matches->_nightLength = GDI::RangeIntRecord(25, 25);
  matchMaker->SetupMatchEnvironment(Utc(2026, 3, 2, 12, 1));
  EXPECT_EQ(Seconds(matchMaker->NightFinishTime(), matchMaker->NightStartTime()), 25 * 60);
}

TEST(MatchMakerAppearance, TheTierListIsRequired) {
  EXPECT_THROW(MatchMaker::MatchAppearance(GDI::EntityType(0xC001), nullptr), Lumora::ArgumentNullException);
}

}  // namespace
}  // namespace Korvane::Lobby::Core
