// Tests of the battle storages: the in-memory tables and the Redis store against a real redis-server.
#include "core/battle_storage.h"

#include <gtest/gtest.h>

#include "core/battle_storage_factory.h"
#include "core/battle_storage_ram.h"
#include "core/battle_storage_redis.h"
#include "core/redis_fixture_test.h"
#include "core/shipped_design_data_test.h"
#include "framework/errors.h"
#include "messaging/log_redaction.h"
#include "platform/clock.h"
#include "platform/log_output.h"
#include "platform/task_scheduler.h"

namespace Korvane::Common::Core {
namespace {

using Testing::SharedRedis;

// The fixtures pin the default clock to this instant, and the tests build match ends and record
// ages from it. That is why they can demand exact values, such as an expiry of 720 seconds or a
// server that is dead at an age of exactly 6000 ms, without allowing for the time the test itself
// takes.
constexpr std::int64_t NowMs = 1767225600000;  // 2026-01-01T00:00:00Z

// Builds a match with one player in slot 0. The end time is relative to UtcNow(), so the clock
// must be pinned first wherever the expiry is checked, and the design data must be loaded because
// the match setting needs it. Different uid values let a test tell two versions of the same
// session apart. The three secret-looking texts are unusual on purpose, so that a search through
// the log lines cannot hit them by chance.
BattleData MakeMatch(std::uint32_t sessionId, std::chrono::seconds endFromNow, std::uint64_t uid = 42) {
  BattleData match;
  match.SessionId = sessionId;
  match.Tier = 3;
  match.MatchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
      GDI::EntityType(0xC001), 1, GDI::Matches::MatchInfo::EMapAppearance::Night);
  match.BattleKey = Lumora::Guid::FromFields(0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8});
  match.SetMatchEndTime(UtcNow() + endFromNow);
  BattlePlayerData player;
  player.UserId = uid;
  player.Name = "Player";
  player.AppKey = "app-key-secret-ish";
  player.AdvertisingId = "ad-id-of-a-guest-login";
  player.SessionKey = "session-key-token";
  player.Health = 100;
  match.AddPlayerData(player);
  return match;
}

// The port parameter fills ExternalPort, the one used in the server keys, while Port stays 9004,
// so a mix-up of the two shows. PlayingUsers is 70000, above the 65535 of a 16-bit field, and
// MapId is 0x8001 = 32769, above the signed 16-bit range, so a narrowed field would break the
// round trip.
std::shared_ptr<BattleServerStat> MakeStat(std::uint16_t port, std::string status, std::int64_t updated) {
  auto stat = std::make_shared<BattleServerStat>();
  stat->LastUpdateUTCTicks = updated;
  stat->Port = 9004;
  stat->ExternalPort = port;
  stat->PlayingSessions = 2;
  stat->PlayingUsers = 70000;
  stat->MapId = 0x8001;
  stat->BattleHost = "bs.example";
  stat->HostName = "host-1";
  stat->HostType = "beta";
  stat->Status = std::move(status);
  stat->LocalIp = "10.0.0.7";
  return stat;
}

class ClockFixture : public ::testing::Test {
 protected:
  // The clock is reset before it is set, so that nothing an earlier test did to it carries over.
  // After this the tests move time themselves, with StepFrame, AdvanceRealTime or a new UTC time.
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Platform::Clock::Default().SetUtcNowUnixMilliseconds(NowMs);
    Testing::UseShippedDesignData();  // match settings resolve their match while loading
  }
  void TearDown() override { Platform::Clock::ResetDefault(); }
};

// [SECTION] Status record

TEST(BattleServerStat, IsAliveOnlyWhenActiveAndFresh) {
  struct Case {
    const char* status;
    std::int64_t ageMs;
    bool alive;
  };
  // The limit is exclusive: an age of 5999 ms is alive, 6000 ms is not. The last two rows have age
  // 0, so only their status can make them dead.
  const Case cases[] = {{"active", 0, true},     {"active", 5999, true}, {"active", 6000, false},
                        {"active", 9000, false}, {"wait", 0, false},     {"new", 0, false}};
  for (const auto& c : cases) {
    BattleServerStat stat;
    stat.Status = c.status;
    stat.LastUpdateUTCTicks = NowMs - c.ageMs;
    EXPECT_EQ(stat.IsAlive(NowMs), c.alive) << c.status << " " << c.ageMs;
  }
  // Damaged times from the store: no overflow, never alive for the limit, long dead for the lowest.
  for (std::int64_t damaged :
       {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
    // Both extremes need care. The highest time gives a hugely negative age, which a plain "age
    // below 6000" would call alive. For the lowest one, NowMs minus the minimum does not fit into
    // 64 signed bits. The record still parses, so the refusal has to come from IsAlive.
    const auto stat = BattleServerStat::FromJson(R"({"Status":"active","LastUpdateUTCTicks":)" +
                                                 std::to_string(damaged) + "}");
    ASSERT_TRUE(stat.has_value());
    EXPECT_FALSE(stat->IsAlive(NowMs)) << damaged;
  }
}

TEST(BattleServerStat, JsonHasTheKeysInOrderAndRoundTrips) {
  const auto stat = MakeStat(7777, "active", NowMs);
  // The whole text is compared, so renaming, reordering or adding a member fails here. MakeStat
  // never sets ServiceCountries; its "default" comes from the type itself.
  EXPECT_EQ(
      stat->ToJson(),
      R"({"LastUpdateUTCTicks":1767225600000,"Port":9004,"ExternalPort":7777,"PlayingSessions":2,)"
      R"("PlayingUsers":70000,"MapId":32769,"BattleHost":"bs.example","HostName":"host-1","HostType":"beta",)"
      R"("Status":"active","LocalIp":"10.0.0.7","ServiceCountries":"default"})");
  EXPECT_EQ(BattleServerStat::FromJson(stat->ToJson()), *stat);
  EXPECT_EQ(BattleServerKey("b1.example.com", 7777, "default"), "b1.example.com:7777:default");
}

// A value nested this many levels deep: far past the nesting limit, and deep enough that a recursive walk
// of it (a copy, a dump) overflows the stack.
std::string Nested(std::size_t levels) {
  // Nested(2) gives "[[]]": the brackets are balanced, so the text is valid JSON and only its
  // depth can be the reason for a refusal.
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST(BattleServerStat, RejectsMalformedRecords) {
  const std::string deep = R"({"HostName":"h","MapId":)" + Nested(100'000) + "}";
  // Each text breaks one rule: not an object, cut short, a port above 65535 or below 0, a number
  // given as text, text given as a number, a fraction where a whole number belongs, and excessive
  // depth. One bad member rejects the whole record; it is not replaced by a default.
  for (const std::string& bad :
       {std::string(), std::string("[]"), std::string("{"), std::string(R"({"Port":70000})"),
        std::string(R"({"Port":-1})"), std::string(R"({"Port":"9004"})"), std::string(R"({"Status":5})"),
        std::string(R"({"PlayingUsers":1.5})"), deep}) {
    // The deep text is over 200,000 characters long, so only its first 40 go into a failure
    // message.
    EXPECT_FALSE(BattleServerStat::FromJson(bad).has_value()) << bad.substr(0, 40);
  }
  // Absent members are no error, unlike wrong ones: an empty object parses and keeps the defaults.
  EXPECT_EQ(BattleServerStat::FromJson("{}")->ServiceCountries, "default");
}

// [SECTION] In memory

class BattleStorageRamTest : public ClockFixture {
 protected:
  // The tables belong to the process and not to an instance, so a new BattleStorageRam would still
  // see the entries of the previous test. They are emptied before and after each test.
  void SetUp() override {
    ClockFixture::SetUp();
    BattleStorageRam::ResetForTests();
  }
  void TearDown() override {
    BattleStorageRam::ResetForTests();
    ClockFixture::TearDown();
  }
};

TEST_F(BattleStorageRamTest, InstancesShareTheProcessTables) {
  BattleStorageRam maker;
  BattleStorageRam host;
  BattleData found;
  EXPECT_FALSE(host.GetMatchData(5, found));
  EXPECT_EQ(found.SessionId, 0u);

  maker.SetMatchData(MakeMatch(5, std::chrono::minutes(5), 1));
  // The static SetMatch and the member SetMatchData write to the same table. A second write for
  // session 5 replaces the record as a whole, so slot 0 now holds user 2.
  BattleStorageRam::SetMatch(MakeMatch(5, std::chrono::minutes(5), 2));  // replaces the first
  ASSERT_TRUE(host.GetMatchData(5, found));
  EXPECT_EQ(found.Players[0].UserId, 2u);

  auto stat = MakeStat(7777, "active", NowMs);
  auto task = host.SetOneBattleServer("7777:default", stat);
  // In memory there is no answer to wait for, so the task is complete on return and no frame has
  // to run.
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.GetResult());
  std::shared_ptr<BattleServerStat> seen;
  ASSERT_TRUE(maker.GetOneBattleServer("7777:default", seen));
  EXPECT_EQ(seen, stat);  // the caller's object itself is kept
  EXPECT_FALSE(maker.GetOneBattleServer("1:x", seen));

  // The table starts with an entry the storage does not know. A size of 1 afterwards shows that
  // the call replaces the caller's content instead of adding to it.
  BattleServerTable all{{"stale", nullptr}};
  maker.GetAllBattleServers(all);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all.begin()->first, "7777:default");
}

// [SECTION] Redis

class BattleStorageRedisTest : public ClockFixture {
 protected:
  void SetUp() override {
    ClockFixture::SetUp();
    // The tests share one server and reuse small session ids, so whatever an earlier test left is
    // removed first.
    ASSERT_TRUE(SharedRedis().FlushAll());
  }
  // Each call builds a storage with a connection of its own, no password and the default command
  // time-out. An exception from the constructor passes through, which the test of bad locations
  // relies on.
  std::unique_ptr<BattleStorageRedis> Open(const std::string& location) {
    GameStorageSettings::StorageSetting setting;
    setting.Type = EStorageType::DB;
    setting.SetLocation(location);
    return std::make_unique<BattleStorageRedis>(setting, std::nullopt);
  }
};

TEST_F(BattleStorageRedisTest, MatchDataLivesUntilTwoMinutesAfterTheMatchEnd) {
  auto storage = Open(SharedRedis().Location());
  storage->SetMatchData(MakeMatch(4711, std::chrono::minutes(10)));
  // A second connection looks at the raw keys, so that an error the storage makes in both writing
  // and reading cannot cancel itself out.
  auto check = SharedRedis().Connect();
  ASSERT_TRUE(check->Exists("4711"));
  // The match ends in 10 minutes and the record is kept 120 s longer: 600 + 120 = 720 s.
  EXPECT_EQ(check->Ttl("4711"), 12 * 60);
  // Unindented JSON text of the record.
  const auto text = check->Get("4711");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->find('\n'), std::string::npos);
  // rfind with position 0 can only match at the start, so this checks that the text begins with
  // SessionId.
  EXPECT_EQ(text->rfind(R"({"SessionId":4711,)", 0), 0u) << *text;

  BattleData read;
  ASSERT_TRUE(storage->GetMatchData(4711, read));
  EXPECT_EQ(read.SessionId, 4711u);
  EXPECT_EQ(read.Tier, 3);
  EXPECT_EQ(read.MatchSetting, MakeMatch(4711, std::chrono::minutes(10)).MatchSetting);
  EXPECT_EQ(read.Players[0].Name, "Player");
  EXPECT_TRUE(read.Players[1].IsEmpty());
  EXPECT_FALSE(storage->GetMatchData(4712, read));
  // The record still held session 4711 from the read above, so a 0 here shows that a miss clears
  // the caller's object and leaves no old match in it.
  EXPECT_EQ(read.SessionId, 0u);
}

// A write held up in a stalled store runs when the store wakes, long after its sender gave up: by its
// version it can never undo a later write or a removal.
TEST_F(BattleStorageRedisTest, AVersionedWriteNeverUndoesALaterOne) {
  auto storage = Open(SharedRedis().Location());
  auto check = SharedRedis().Connect();
  const BattleData first = MakeMatch(500, std::chrono::minutes(10), 1);
  const BattleData second = MakeMatch(500, std::chrono::minutes(10), 2);
  BattleData read;
  // Checks which of the two writes the store holds: the matches differ only in their player's user
  // id, 1 or 2.
  const auto holds = [&](std::uint64_t uid) {
    return storage->GetMatchData(500, read) && read.GetPlayer(uid).UserId == uid;
  };

  EXPECT_TRUE(storage->WriteMatchData(second, EMatchWrite::Store, 20));
  EXPECT_TRUE(holds(2));
  EXPECT_EQ(check->Ttl("500:version"), 12 * 60) << "kept as long as the record";
  EXPECT_FALSE(storage->WriteMatchData(first, EMatchWrite::Store, 10)) << "an older write comes late";
  EXPECT_TRUE(holds(2));
  EXPECT_FALSE(holds(1));
  // An equal version is refused as well, so a write that is delivered twice takes effect once.
  EXPECT_FALSE(storage->WriteMatchData(first, EMatchWrite::Store, 20)) << "a repeat of the applied one";

  // A removal takes a version like any other write. The store must remember 30 after the record is
  // gone; otherwise the write with 25 below would find nothing to compare with and bring the match
  // back.
  EXPECT_TRUE(storage->WriteMatchData(first, EMatchWrite::Remove, 30));
  EXPECT_FALSE(storage->GetMatchData(500, read));
  EXPECT_FALSE(storage->WriteMatchData(second, EMatchWrite::Store, 25)) << "the removal stands";
  EXPECT_FALSE(storage->GetMatchData(500, read));
  EXPECT_TRUE(storage->WriteMatchData(first, EMatchWrite::Store, 31));
  EXPECT_TRUE(holds(1));

  // In memory a write is never held up: the version does not matter.
  BattleStorageRam ram;
  EXPECT_TRUE(ram.WriteMatchData(second, EMatchWrite::Store, 5));
  EXPECT_TRUE(ram.GetMatchData(500, read));
  // Version 1 is lower than the 5 just stored, yet the removal takes effect. The Redis store would
  // refuse this pair.
  EXPECT_TRUE(ram.WriteMatchData(second, EMatchWrite::Remove, 1));
  EXPECT_FALSE(ram.GetMatchData(500, read));

  const std::uint64_t a = NextMatchWriteVersion();
  const std::uint64_t b = NextMatchWriteVersion();
  EXPECT_GT(b, a);
  // The pinned time times 1000 is about 1.77e15, and 2^53 is about 9.01e15, so versions based on
  // the clock stay within the range that a double holds exactly.
  EXPECT_GE(a, static_cast<std::uint64_t>(NowMs) * 1000) << "above a restarted writer's past";
  EXPECT_LT(b, std::uint64_t{1} << 53) << "exact as the store's numbers";
}

TEST(BattleStorage, LoopbackHostsAreTheNamesOfThisMachineOnly) {
  // The names cover letter case, a trailing dot, a subdomain of localhost, the whole 127.x.x.x
  // block, brackets around an IPv6 address and surrounding spaces.
  for (const char* host : {"localhost", "LocalHost", "localhost.", "db.localhost", "127.0.0.1", "127.1.2.3",
                           "::1", "[::1]", " localhost "}) {
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  }
  // Several of these catch a careless text match: "localhost.example" only starts with the name,
  // "mylocalhost" ends with it but has no dot before it, and "1270.0.0.1" starts with the digits
  // 127.
  for (const char* host : {"", "battle.example", "10.0.0.5", "128.0.0.1", "localhost.example", "mylocalhost",
                           "::2", "0.0.0.0", "1270.0.0.1"}) {
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  }
}

TEST_F(BattleStorageRedisTest, LateWritesStillGetAPositiveExpiry) {
  auto storage = Open(SharedRedis().Location());
  // The seconds left would be -120 + 120 = 0 and -3600 + 120 = -3480. Redis refuses an expiry that
  // is not positive, so both are raised to 1 and the write still succeeds.
  for (auto end : {std::chrono::seconds(-120), std::chrono::seconds(-3600)}) {
    storage->SetMatchData(MakeMatch(9, end));
    EXPECT_EQ(SharedRedis().Connect()->Ttl("9"), 1) << end.count();
  }
}

// A guest logs in with its advertising id: neither it, the app key nor the session key reaches a log line
// of the three ways a record is read or written, while the store keeps them.
TEST_F(BattleStorageRedisTest, LogsLeaveOutTheAppKeyAndTheLoginIdentity) {
  // The capture starts before the storage is built, so the lines logged during construction are
  // searched too.
  Platform::LogCapture capture;
  auto storage = Open(SharedRedis().Location());
  storage->SetMatchData(MakeMatch(77, std::chrono::minutes(1)));
  BattleData read;
  ASSERT_TRUE(storage->GetMatchData(77, read));
  EXPECT_EQ(read.Players[0].AppKey, "app-key-secret-ish");
  EXPECT_EQ(read.Players[0].AdvertisingId, "ad-id-of-a-guest-login");
  std::optional<EMatchLookup> outcome;
  storage->GetMatchDataNoWait(77, [&](EMatchLookup o, const BattleData&) { outcome = o; });
  auto& scheduler = Platform::TaskScheduler::Main();
  // The answer needs an unknown number of frames. The upper bound turns a lost answer into a
  // failed check instead of a test that hangs.
  for (int frame = 1; frame <= 10000 && !outcome; ++frame) scheduler.RunUpdateFrame(frame, frame);
  // The main scheduler is shared by the whole process, so it is reset before the next test uses
  // it.
  scheduler.Reset();
  EXPECT_EQ(outcome, EMatchLookup::Found);
  EXPECT_TRUE(capture.Contains("[BattleStorageRedis] - SetMatchData: 77 \n[Json]\n"));
  EXPECT_TRUE(capture.Contains("[BattleStorageRedis] - GetMatchData: Try to get session 77"));
  EXPECT_TRUE(capture.Contains("<AdvertisingId #" +
                               Lumora::AsyncApi::LogRedaction::ShortHash("ad-id-of-a-guest-login") + ">"))
      << "told apart by its hash";
  for (const auto& line : capture.Messages()) {
    for (const char* secret : {"app-key-secret-ish", "ad-id-of-a-guest-login", "session-key-token"})
      EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
  }
}

// A stored match record is outside data: one nested 100,000 levels deep is refused by the log copy and by
// the reader without being walked, and the host goes on.
TEST_F(BattleStorageRedisTest, ADeeplyNestedMatchRecordIsRefusedWithoutWalkingIt) {
  const std::string deep = R"({"SessionId":31,"Players":{"0":{"AppKey":)" + Nested(100'000) + "}}}";
  // The nesting sits inside AppKey, a member the log copy leaves out anyway. The depth still has
  // to be checked first, and the whole text is then replaced by the notice.
  EXPECT_EQ(MatchJsonForLog(deep), "(nested deeper than 128 levels)");
  // This record is exactly at the limit: the root, "Players" and "0" are three levels, and 3 + 125
  // = 128.
  EXPECT_EQ(MatchJsonForLog(R"({"SessionId":31,"Players":{"0":{"AppKey":"k","Name":)" + Nested(125) + "}}}"),
            R"({"SessionId":31,"Players":{"0":{"Name":)" + Nested(125) + "}}}")
      << "a record within the limit is shown without its app keys";

  auto storage = Open(SharedRedis().Location());
  // The record is written past the storage, since SetMatchData takes only a BattleData and could
  // not produce this text.
  SharedRedis().Connect()->SetWithExpiry("31", deep, 60);
  Platform::LogCapture capture;
  BattleData read;
  // A damaged record throws, while an absent one returns false, so a caller must be ready for
  // both.
  EXPECT_THROW(storage->GetMatchData(31, read), Lumora::FormatException);
  EXPECT_TRUE(
      capture.Contains("[BattleStorageRedis] - GetMatchData: 31 \n[Json]\n(nested deeper than 128 levels)"));
  storage->SetMatchData(MakeMatch(32, std::chrono::minutes(1)));
  ASSERT_TRUE(storage->GetMatchData(32, read));
  EXPECT_EQ(read.SessionId, 32u);
}

TEST_F(BattleStorageRedisTest, LocationSelectsTheDatabase) {
  struct Case {
    int db;  // -1: no third piece
    int expected;
  };
  for (const Case c : {Case{3, 3}, Case{-1, 0}, Case{0, 0}}) {
    // Without this, key "1" from the round with -1 would still be in database 0 and let the last
    // round pass even if its own write went elsewhere.
    ASSERT_TRUE(SharedRedis().FlushAll());
    auto storage = Open(SharedRedis().Location(c.db));
    EXPECT_EQ(storage->Settings().BattleDb, c.expected);
    storage->SetMatchData(MakeMatch(1, std::chrono::minutes(1)));
    EXPECT_TRUE(SharedRedis().Connect(c.expected)->Exists("1")) << c.db;
    if (c.expected != 0) {
      EXPECT_FALSE(SharedRedis().Connect(0)->Exists("1"));
    }
  }
}

TEST_F(BattleStorageRedisTest, BadLocationsAreRefused) {
  // Each text spoils one piece: no port, an empty port, an empty host, a port that is no number or
  // above 65535, and a database that is no number.
  for (const char* bad :
       {"", "127.0.0.1", "127.0.0.1:", ":6379", "127.0.0.1:port", "127.0.0.1:70000", "127.0.0.1:6379:x"}) {
    EXPECT_THROW(Open(bad), Lumora::ArgumentException) << bad;
  }
  // Nothing listens there: the storage is built all the same, and each call fails with the client's error.
  auto down = Open("127.0.0.1:" + std::to_string(Testing::PickFreePort()));
  BattleData data;
  EXPECT_THROW(down->GetMatchData(1, data), RedisException);
  EXPECT_THROW(down->SetMatchData(MakeMatch(1, std::chrono::minutes(1))), RedisException);
}

// A battle server or match maker that starts before its store: built while the store is down, it fails
// its calls, and connects by itself once the store is back.
TEST_F(BattleStorageRedisTest, BuiltWhileTheStoreIsDownItConnectsWhenTheStoreComesBack) {
  // The server is started once and stopped again so that it has an address, which the storage can
  // be given while nobody answers there.
  Testing::RedisTestServer store;
  ASSERT_TRUE(store.Start());
  store.Stop();
  auto storage = Open(store.Location());
  EXPECT_FALSE(storage->Client().Connected());
  EXPECT_THROW(storage->SetMatchData(MakeMatch(5, std::chrono::minutes(1))), RedisException);
  ASSERT_TRUE(store.Restart());
  // The same storage object is used, and no time has passed since the failed call: a blocking call
  // tries to connect every time. GetMatchDataNoWait, by contrast, holds back for a while after a
  // failure.
  storage->SetMatchData(MakeMatch(5, std::chrono::minutes(1)));
  BattleData data;
  ASSERT_TRUE(storage->GetMatchData(5, data));
  EXPECT_EQ(data.SessionId, 5u);
  EXPECT_TRUE(storage->Client().Connected());
}

// The battle host's lookup: the GET goes at once, the answer is collected by a non-blocking poll (at once
// when it is already there, else on a later frame of the main loop); a store that is down answers Failed at
// once, and until the back-off has passed no connect is tried again (a store that does not answer a connect
// would stall the caller for its time-out).
TEST_F(BattleStorageRedisTest, LookupsWithoutWaitingAreCollectedByThePoll) {
  auto storage = Open(SharedRedis().Location());
  storage->SetMatchData(MakeMatch(9, std::chrono::minutes(1)));
  std::optional<EMatchLookup> found, absent;
  BattleData data;
  storage->GetMatchDataNoWait(9, [&](EMatchLookup outcome, const BattleData& d) {
    found = outcome;
    // The record is copied out so that it can be checked after the callback has returned.
    data = d;
  });
  // Two lookups are owed at once, so each answer has to reach its own callback.
  storage->GetMatchDataNoWait(10, [&](EMatchLookup outcome, const BattleData&) { absent = outcome; });
  auto& scheduler = Platform::TaskScheduler::Main();
  for (int frame = 1; frame <= 10000 && !(found && absent); ++frame) scheduler.RunUpdateFrame(frame, frame);
  ASSERT_TRUE(found && absent);
  EXPECT_EQ(*found, EMatchLookup::Found);
  EXPECT_EQ(data.SessionId, 9u);
  EXPECT_EQ(*absent, EMatchLookup::Absent);
  scheduler.Reset();

  Testing::RedisTestServer store;
  ASSERT_TRUE(store.Start());
  store.Stop();
  auto down = Open(store.Location());
  std::optional<EMatchLookup> failed;
  down->GetMatchDataNoWait(1, [&](EMatchLookup outcome, const BattleData&) { failed = outcome; });
  // No frame has run since the call, so the callback was invoked from within GetMatchDataNoWait.
  // Callers must expect it before the function returns.
  EXPECT_EQ(failed, EMatchLookup::Failed);
  ASSERT_TRUE(store.Restart());
  failed.reset();
  down->GetMatchDataNoWait(1, [&](EMatchLookup outcome, const BattleData&) { failed = outcome; });
  EXPECT_EQ(failed, EMatchLookup::Failed) << "within the back-off: no connect tried";
  EXPECT_FALSE(down->Client().Connected());
  // Twelve steps of 0.1 move the clock on by 1.2, past the back-off, without any real waiting.
  for (int i = 0; i < 12; ++i) Platform::Clock::Default().StepFrame(0.1);
  failed.reset();
  down->GetMatchDataNoWait(1, [&](EMatchLookup outcome, const BattleData&) { failed = outcome; });
  for (int frame = 1; frame <= 10000 && !failed; ++frame) scheduler.RunUpdateFrame(frame, frame);
  // Absent and not Failed: the store now answers, but nothing was ever written under key 1 in it.
  EXPECT_EQ(failed, EMatchLookup::Absent) << "connected after the back-off";
  scheduler.Reset();
}

TEST_F(BattleStorageRedisTest, ServerRecordsGoIntoTheSharedHash) {
  auto storage = Open(SharedRedis().Location());
  auto stat = MakeStat(7777, "active", NowMs);
  auto task = storage->SetOneBattleServer("7777:default", stat);
  // The answer arrives on a later frame of the main loop.
  auto& scheduler = Platform::TaskScheduler::Main();
  for (int frame = 1; frame <= 10000 && !task.IsCompleted(); ++frame) {
    scheduler.RunUpdateFrame(frame, frame);
  }
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_TRUE(task.GetResult());
  EXPECT_EQ(SharedRedis().Connect()->HashGet("BattleServersStats", "7777:default"), stat->ToJson());

  std::shared_ptr<BattleServerStat> one;
  ASSERT_TRUE(storage->GetOneBattleServer("7777:default", one));
  // The values are compared, not the pointers: unlike the in-memory storage, this one builds a new
  // object from the stored text.
  EXPECT_EQ(*one, *stat);
  EXPECT_FALSE(storage->GetOneBattleServer("1:none", one));

  // A blocking call collects the owed answer too, and a broken entry does not hide the others.
  auto second = storage->SetOneBattleServer("7778:eu", MakeStat(7778, "wait", NowMs));
  SharedRedis().Connect()->HashSet("BattleServersStats", "broken", "{not json");
  BattleServerTable all;
  storage->GetAllBattleServers(all);
  // No frame has run since the second write. Redis answers one connection's commands in order, so
  // the reply to the write has to be read before the reply to the blocking call.
  EXPECT_TRUE(second.IsCompleted());
  // The hash has three entries, but the broken one is left out and does not make the call fail.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.at("7778:eu")->Status, "wait");
  EXPECT_TRUE(all.at("7777:default")->IsAlive());
  // Both records were stamped at NowMs, so this makes their age exactly the 6000 ms limit. IsAlive
  // without an argument takes the time from the default clock.
  Platform::Clock::Default().SetUtcNowUnixMilliseconds(NowMs + 6000);
  EXPECT_FALSE(all.at("7777:default")->IsAlive());
  scheduler.Reset();
}

TEST_F(BattleStorageRedisTest, AnOwedServerRecordFailsWhenTheStoreStalls) {
  Testing::RedisTestServer stalled;
  ASSERT_TRUE(stalled.Start());
  GameStorageSettings::StorageSetting setting;
  setting.Type = EStorageType::DB;
  setting.SetLocation(stalled.Location());
  BattleStorageRedis storage(setting, std::nullopt, std::chrono::milliseconds(100));
  stalled.Pause();
  auto task = storage.SetOneBattleServer("7777:default", MakeStat(7777, "active", NowMs));
  auto& scheduler = Platform::TaskScheduler::Main();
  // Twenty frames of 50 ms make one second of clock time, ten times the command time-out of 100
  // ms, so the task must have failed well before the loop ends.
  for (int frame = 1; frame <= 20 && !task.IsCompleted(); ++frame) {
    Platform::Clock::Default().AdvanceRealTime(0.05);  // 50 ms a frame
    scheduler.RunUpdateFrame(frame, frame);
  }
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_THROW(task.GetResult(), RedisException);
  stalled.Resume();
  std::shared_ptr<BattleServerStat> seen;
  // False means that the store answered and has no such key; if the connection were still broken,
  // the call would throw.
  EXPECT_FALSE(storage.GetOneBattleServer("none", seen));  // serves again on a new connection
  scheduler.Reset();
}

// [SECTION] Choice by the storage setting

TEST_F(BattleStorageRedisTest, TheSettingChoosesTheStorage) {
  GameStorageSettings::StorageSetting setting;
  setting.SetLocation(SharedRedis().Location());
  struct Case {
    EStorageType type;
    bool redis;
    bool errorLine;
  };
  for (const Case c : {Case{EStorageType::DB, true, false}, Case{EStorageType::Ram, false, false},
                       Case{EStorageType::Disk, false, true}}) {
    setting.Type = c.type;
    // A new capture for every round keeps the Disk error line from counting for another type.
    Platform::LogCapture capture;
    auto storage = CreateBattleStorage(setting, std::nullopt);
    EXPECT_EQ(dynamic_cast<BattleStorageRedis*>(storage.get()) != nullptr, c.redis) << ToString(c.type);
    EXPECT_EQ(dynamic_cast<BattleStorageRam*>(storage.get()) != nullptr, !c.redis) << ToString(c.type);
    EXPECT_EQ(capture.Contains(
                  "[GameWorld] - Awake: EStorageType.Disk is unsupported for battle. Using ram instead"),
              c.errorLine)
        << ToString(c.type);
  }
  // A number outside the enum is refused with an exception that names it, whereas Disk, a known
  // but unsupported type, falls back to memory.
  setting.Type = static_cast<EStorageType>(7);
  try {
    CreateBattleStorage(setting, std::nullopt);
    ADD_FAILURE() << "an unknown storage type was taken";
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_NE(std::string(e.what()).find("7 unsupported"), std::string::npos) << e.what();
  }
}

TEST(BattleStorageRedisLogin, UsesThePasswordAndNeverLogsIt) {
  // This test does not use the fixture, so it loads the design data for MakeMatch itself. The
  // clock is not pinned here either, and no expiry is checked.
  Testing::UseShippedDesignData();
  Testing::RedisTestServer guarded("Bs-Pass-123");
  ASSERT_TRUE(guarded.Start());
  GameStorageSettings::StorageSetting setting;
  setting.Type = EStorageType::DB;
  setting.SetLocation(guarded.Location(2));
  Platform::LogCapture capture;
  BattleStorageRedis refused(setting, std::nullopt);  // built; the store refuses every call without login
  EXPECT_THROW(refused.SetMatchData(MakeMatch(3, std::chrono::minutes(1))), RedisException);
  BattleStorageRedis storage(setting, std::string("Bs-Pass-123"));
  storage.SetMatchData(MakeMatch(3, std::chrono::minutes(1)));
  EXPECT_TRUE(guarded.Connect(2)->Exists("3"));
  EXPECT_TRUE(capture.Contains("[BattleStorageRedis] - connection options: ip:127.0.0.1 port:" +
                               std::to_string(guarded.Port()) + " db:2"));
  for (const auto& line : capture.Messages()) EXPECT_EQ(line.find("Bs-Pass-123"), std::string::npos) << line;
}

}  // namespace
}  // namespace Korvane::Common::Core
