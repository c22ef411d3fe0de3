// Tests of the Matches and Sync sections: counters, the indexer, leaderboard rewards, the stored groups,
// refresh and refill times (also at the limits of the stored times) and the pool.
#include "profile/store/match_store.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/shipped_design_data_test.h"
#include "framework/errors.h"
#include "gamedata/match_info.h"
#include "platform/log_output.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Lobby::Core::Profile::Store {
namespace {

namespace Testing = Korvane::Profile::Store::Testing;
using Korvane::Profile::Store::ProfileLayoutVersion;
using Testing::RoundTrip;

// Each test on this fixture starts with the clock reset and the test design data in use. The data
// is a member, so it lives as long as the test body.
class MatchStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    design.Use();
  }
  Testing::ProfileDesignData design;
};

TEST_F(MatchStoreTest, CountersSaturateAndGuardTheirIndexes) {
  MatchData m;
  // Counter 7 takes the top bits, 42..47. Of 0xFF the low six bits are kept, which is 63.
  m.SetCounter(7, 0xFF);
  EXPECT_EQ(m.GetCounter(7), 63);
  m.TakeReward(7);
  EXPECT_EQ(m.GetCounter(7), 63);  // a wrap to 0 would pay the reward again
  m.TakeReward(2);
  EXPECT_EQ(m.GetCounter(2), 1);
  const MatchData before = m;
  // Index 8 is logged and ignored, while -1 below throws. The comparison covers the id and both
  // counter fields.
  m.TakeReward(8);
  EXPECT_EQ(m, before);
  EXPECT_THROW(m.TakeReward(-1), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(m.GetCounter(8), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(m.SetCounter(-1, 1), Lumora::ArgumentOutOfRangeException);
  EXPECT_FALSE(m.IsEmpty());
  // An id alone does not make a record non-empty; IsEmpty looks at the counters.
  EXPECT_TRUE(MatchData(GDI::EntityType(0xC005)).IsEmpty());
}

TEST_F(MatchStoreTest, IndexerByMatchId) {
  MatchStore s;
  MatchData m(GDI::EntityType(0xC103));
  m.SetCounter(1, 4);
  s.Set(GDI::EntityType(0xC103), m);
  EXPECT_EQ(s.Get(GDI::EntityType(0xC103)).GetCounter(1), 4);
  // 0xC103 splits into group 1 and element 3, so the record must lie in slot 3 of the regular
  // events.
  EXPECT_EQ(s._regularEventsMatches[3], m);
  const MatchData empty = s.Get(GDI::EntityType(0xC009));
  EXPECT_TRUE(empty.IsEmpty());
  // The slot was never written, yet the returned copy carries the asked id.
  EXPECT_EQ(empty.MatchId, 0xC009);
  s.Set(GDI::EntityType(0xC701), m);  // onboarding: nothing stored
  EXPECT_TRUE(s.Get(GDI::EntityType(0xC701)).IsEmpty());
  // One id for each check: group 3 has no place, element 32 is one past the last slot, and 0x1101
  // is not of the match kind.
  for (std::uint16_t bad : {0xC301, 0xC020, 0x1101}) {
    EXPECT_THROW(s.Get(GDI::EntityType(bad)), Lumora::ArgumentException) << bad;
    EXPECT_THROW(s.Set(GDI::EntityType(bad), m), Lumora::ArgumentException) << bad;
  }
}

TEST_F(MatchStoreTest, LeaderboardRewards) {
  MatchStore s;
  s._multiplayerLeaderboardsReadyRewards = std::uint64_t{3} << 12;
  EXPECT_EQ(s.GetLeaderboardReward(GDI::EntityType(0xC0F3)), 2);  // element 243: slot 3
  // Same element in group 1: no reward and no exception, though the indexer would refuse element
  // 243.
  EXPECT_FALSE(s.GetLeaderboardReward(GDI::EntityType(0xC1F3)).has_value());
  s.ClearLeaderboardReward(GDI::EntityType(0xC0F3));
  EXPECT_EQ(s._multiplayerLeaderboardsReadyRewards, 0u);

  MatchData m(GDI::EntityType(0xC002));
  // An ordinary match uses counter 0, so a 2 there reads as reward 1.
  m.SetCounter(0, 2);
  s.Set(GDI::EntityType(0xC002), m);
  EXPECT_TRUE(s.IsLeaderboardRewardReady(GDI::EntityType(0xC002)));
  EXPECT_EQ(s.GetLeaderboardReward(GDI::EntityType(0xC002)), 1);
  s.ClearLeaderboardReward(GDI::EntityType(0xC002));
  EXPECT_FALSE(s.IsLeaderboardRewardReady(GDI::EntityType(0xC002)));
}

TEST_F(MatchStoreTest, StoresOnlyNonEmptyEntriesAndPutsThemBackBySlot) {
  MatchStore s;
  // Slot 15 is filled, which sets the top bit. The value is saved as a signed 64-bit number, so
  // this covers a negative one on the way through.
  s._multiplayerLeaderboardsReadyRewards = 0xF0000000000000A1ull;
  s._lastResetTime = -5;
  s._timeToNearConditionReset = 123456;
  MatchData a(GDI::EntityType(0xC003));
  a.SetCounter(0, 1);
  // 0x11 is element 17. Its counter 7 lies wholly in the high field, while counter 0 of the other
  // record lies in the low one.
  MatchData b(GDI::EntityType(0xC011));
  b.SetCounter(7, 63);
  s._multiplayerMatches[3] = a;
  s._multiplayerMatches[17] = b;
  s._specialEventsMatches[0] = MatchData(GDI::EntityType(0xC200));  // empty: not saved
  // The loaded store differs from the saved one in two ways: Save writes the current version, and
  // the empty record with an id is left out, so its slot comes back with MatchId 0.
  MatchStore expected = s;
  expected.Version = ProfileLayoutVersion;
  expected._specialEventsMatches[0] = MatchData();
  std::string json;
  EXPECT_EQ(RoundTrip<MatchStore>::Json(s, &json), expected);
  // The group name appears twice, once for the object and once for the array within it. A group
  // with count 0 has no array.
  EXPECT_NE(json.find(R"("MultiplayerGroup":{"storedMatchesCount":2,"MultiplayerGroup":[)"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("SpecialEventsGroup":{"storedMatchesCount":0})"), std::string::npos) << json;
  EXPECT_EQ(RoundTrip<MatchStore>::Binary(s), expected);
  EXPECT_EQ(RoundTrip<MatchStore>::Config(s), expected);
}

// Records are put straight into the slots because Set would throw for the bad ids. Their counters
// are not zero, or Save would drop them and Load would never see them.
TEST_F(MatchStoreTest, LoadSkipsEntriesOfOtherKindsOrTooLargeElements) {
  MatchStore s;
  MatchData good(GDI::EntityType(0xC004));
  good.SetCounter(1, 1);
  s._multiplayerMatches[4] = good;
  s._multiplayerMatches[5] = good;
  s._multiplayerMatches[5].MatchId = 0x1105;  // another kind
  s._multiplayerMatches[6] = good;
  s._multiplayerMatches[6].MatchId = 0xC025;  // element 37
  // Has to exist before the round trip to catch the messages that Load logs.
  Platform::LogCapture log;
  const MatchStore loaded = RoundTrip<MatchStore>::Json(s);
  EXPECT_EQ(loaded._multiplayerMatches[4], good);
  EXPECT_TRUE(loaded._multiplayerMatches[5].IsEmpty());
  EXPECT_TRUE(loaded._multiplayerMatches[6].IsEmpty());
  bool kind = false, element = false;
  for (const auto& line : log.Messages()) {
    kind |= line.find("[MatchStore]-[Load] Match type failed, Weapon, skipped") != std::string::npos;
    element |=
        line.find("[MatchStore]-[Load] Match type element is too big, 37, skipped") != std::string::npos;
  }
  EXPECT_TRUE(kind);
  EXPECT_TRUE(element);
}

TEST_F(MatchStoreTest, ResetBeforeTheDueTimeChangesNothingAndTimesStayInRange) {
  Testing::SetUtcNow(2026, 1, 10, 12);
  const std::int64_t now =
      Korvane::Profile::Store::ProfileTime::SecondsFromRef(Testing::Utc(2026, 1, 10, 12));
  MatchStore s;
  // Due ten seconds after the set clock, so the call must return false and leave the whole store
  // as it was.
  s._timeToNearConditionReset = static_cast<std::int32_t>(now + 10);
  const MatchStore before = s;
  EXPECT_FALSE(s.ResetReadyMatches());
  EXPECT_EQ(s, before);

  // No match contributes: the next due time is 999,999,999 s after now (held to 32 bits).
  for (std::int32_t last :
       {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
    // A due time of 0 has long passed, so the call goes on to the groups. The last reset is then
    // tried at both ends of its 32-bit range.
    s._timeToNearConditionReset = 0;
    s._lastResetTime = last;
    EXPECT_TRUE(s.ResetReadyMatches());
    EXPECT_EQ(s._timeToNearConditionReset,
              std::min<std::int64_t>(now + 999'999'999, std::numeric_limits<std::int32_t>::max()));
  }
}

TEST_F(MatchStoreTest, SyncNextResetTimes) {
  SyncStore sync;
  sync._resetTimeOffset = Lumora::TimeSpan(4, 0, 0);
  sync._resetTimePeriod = Lumora::TimeSpan(8, 0, 0);
  sync.SetLastResetDate(Testing::Utc(2026, 2, 3, 5));
  // From 05:00 the steps are 04:00, then 12:00, the first one later than the last reset.
  EXPECT_EQ(sync.GetNextResetTime(), Testing::Utc(2026, 2, 3, 12));
  sync.SetLastResetDate(Testing::Utc(2026, 2, 3, 21));
  // From 21:00 the steps 04:00, 12:00 and 20:00 have passed; the next one crosses midnight and
  // gives the new day's 04:00.
  EXPECT_EQ(sync.GetNextResetTime(), Testing::Utc(2026, 2, 4, 4));
  sync._resetTimePeriod = Lumora::TimeSpan();  // would never end: one reset a day
  // Last reset is still 21:00, past today's offset, so the daily branch goes to tomorrow.
  EXPECT_EQ(sync.GetNextResetTime(), Testing::Utc(2026, 2, 4, 4));
  sync.SetLastResetDate(Testing::Utc(2026, 2, 3, 1));
  // At 01:00 today's offset is still ahead and is used.
  EXPECT_EQ(sync.GetNextResetTime(), Testing::Utc(2026, 2, 3, 4));

  // The next reset stays at 04:00 from the step above, so 30 seconds are left. At 05:00 it has
  // passed, and the result is zero, not a negative span.
  Testing::SetUtcNow(2026, 2, 3, 3, 59, 30);
  EXPECT_EQ(sync.GetTimeLeftToRewardReset(), Lumora::TimeSpan(0, 0, 30));
  Testing::SetUtcNow(2026, 2, 3, 5);
  EXPECT_EQ(sync.GetTimeLeftToRewardReset(), Lumora::TimeSpan());
}

TEST_F(MatchStoreTest, SyncPoolAndLayout) {
  Testing::SetUtcNow(2026, 2, 3, 7, 30);
  SyncStore sync;
  // Zero must not wrap to a huge number, which the limit would turn into a full pool.
  sync.Restore(0);
  EXPECT_EQ(sync.OfflineModeXpPool, 0u);
  // 100000 becomes 99999 and is then cut to the limit.
  sync.Restore(100000);
  EXPECT_EQ(sync.OfflineModeXpPool, 5000u);  // the design limit
  // The clock says 07:30, but the stored time has whole hours.
  EXPECT_EQ(sync.LastResetDate(), Testing::Utc(2026, 2, 3, 7));
  EXPECT_TRUE(sync.IsHaveAnyAvaliableRewards());

  SyncStore fresh;
  fresh.SetupFreshProfileState();
  EXPECT_EQ(fresh._resetTimePeriod, Lumora::TimeSpan(8, 0, 0));
  // An upper bound, since the step between the first two levels may be smaller than the limit.
  EXPECT_LE(fresh.OfflineModeXpPool, 5000u);

  SyncStore expected = sync;
  expected.Version = ProfileLayoutVersion;
  // Restore left offset and period at zero in sync; Load fills them from the design data, so the
  // expected store needs 4 h and 8 h.
  expected._resetTimeOffset = Lumora::TimeSpan(4, 0, 0);
  expected._resetTimePeriod = Lumora::TimeSpan(8, 0, 0);
  EXPECT_EQ(RoundTrip<SyncStore>::Binary(sync), expected);
  EXPECT_EQ(RoundTrip<SyncStore>::Json(sync), expected);
  EXPECT_EQ(RoundTrip<SyncStore>::Config(sync), expected);
}

}  // namespace
}  // namespace Korvane::Lobby::Core::Profile::Store

namespace Korvane::Lobby::Core::Profile::Store {
namespace {

TEST(MatchStoreShipped, ResetClearsMatchesWhosePeriodPassedAndArmsTheNearestRefresh) {
  // Not on the fixture, so the clock is reset here, and the shipped design data is used in place
  // of the test data.
  Platform::Clock::ResetDefault();
  Korvane::Common::Core::Testing::UseShippedDesignData();
  const GDI::Matches::MatchGroupInfo* group = GDI::MatchesGdInfoSection::MultiplayerGroup();
  ASSERT_NE(group, nullptr);
  const GDI::Matches::MatchInfo* match = nullptr;
  for (const auto* m : group->GetMatches()) {
    // Keeps the last match without a leaderboard, as ResetReadyMatches passes over those that have
    // one.
    if (!m->HaveLeaderboard()) match = m;
  }
  ASSERT_NE(match, nullptr) << "the shipped data needs a multiplayer match without a leaderboard";

  Testing::SetUtcNow(2026, 5, 5, 10);
  MatchStore s;
  MatchData counted(match->Type());
  counted.SetCounter(3, 2);
  s.Set(match->Type(), counted);
  s._lastResetTime = 0;  // 2020: every period has passed since
  // The due time is still its default 0, so the call is not held back.
  ASSERT_TRUE(s.ResetReadyMatches());
  EXPECT_TRUE(s.Get(match->Type()).IsEmpty());
  const std::int64_t now = Korvane::Profile::Store::ProfileTime::SecondsFromRef(Testing::Utc(2026, 5, 5, 10));
  // Set because at least this match was cleared.
  EXPECT_EQ(s._lastResetTime, now);
  EXPECT_GT(s._timeToNearConditionReset, now);
  // Another match may refresh sooner, so this match's own time left is just the upper bound.
  EXPECT_LE(s._timeToNearConditionReset,
            now + match->RefreshTimeLeft().Ticks / Lumora::TimeSpan::TicksPerSecond);

  // Counted again after the reset: the next call before the due time keeps it.
  s.Set(match->Type(), counted);
  // The clock has not moved and the due time is now ahead, so the call returns before it looks at
  // any match.
  EXPECT_FALSE(s.ResetReadyMatches());
  EXPECT_EQ(s.Get(match->Type()).GetCounter(3), 2);
}

}  // namespace
}  // namespace Korvane::Lobby::Core::Profile::Store
