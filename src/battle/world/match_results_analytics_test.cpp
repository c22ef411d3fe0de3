// Tests of the battle's analytics reports against a local collector: what the battle-finish and
// battle-stats events carry, that a session without a map reports nothing, and that a finished store
// reports its player (with the boot-progress step for the onboarding match).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/match_results.h"
#include "battle/world/protocol_test_support_test.h"
#include "core/shipped_design_data_test.h"
#include "framework/runtime_helpers.h"
#include "platform/ecs_world.h"
#include "platform/type_catalogue_enum.h"
#include "telemetry/analytics/analytics_fixture_test.h"

namespace Korvane::Battle::Testing {
namespace {

using Integrations::Testing::ReceivedEvent;
using nlohmann::json;

constexpr GDI::EntityType FirstShot(0xC701);  // the onboarding match of the shipped design data

// The parse result is dereferenced without a check, so the text has to be a well-formed GUID. The
// tests expect the same lower-case text back in the reports.
Lumora::Guid Key(const char* text) {
  return *Lumora::Guid::TryParse(text);
}

// The first two tests call the manager directly with records and players from the static helpers,
// while the last one goes through a real session and player in the server world. What was sent is
// then read back through the analytics base fixture.
class MatchAnalyticsTest : public Integrations::Testing::AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    (void)Common::Core::Testing::UseShippedDesignData();
    CreateClient();
    Integrations::Analytics::SetGameDataProvider(&_provider);
    // The start-up events are awaited here so that they cannot mix with what a test sends. On a
    // timeout the assertion leaves SetUp before the world exists; gtest then skips the test body
    // but still runs TearDown.
    ASSERT_TRUE(WaitForEvents(2));  // install_client, hardware
    EntitiesWorld::Internal::Reset();
    server = EntitiesWorld::CreateBattleWorld(false);
  }
  // Worlds are disposed first, then the default-world pointer is cleared so that no disposed world
  // stays reachable through it. The static session state follows, and the analytics base goes last
  // because it was set up first.
  void TearDown() override {
    Platform::World::DisposeAllWorlds();
    Platform::World::SetDefaultWorld(nullptr);
    EntitiesWorld::Internal::Reset();
    AnalyticsFixture::TearDown();
  }
  // Parses the first record of that name. A missing one gives JSON null, whose size() is 0, so the
  // size assertions in the tests fail before anything is indexed.
  static json Subevent(const ReceivedEvent& e, const std::string& name) {
    for (const auto& [subevent, data] : e.Records)
      if (subevent == name) return json::parse(data);
    return nullptr;
  }
  static GameModeData Record(GDI::EntityType match) {
    GameModeData record;
    record.IsHost = true;
    // Has to agree with the session half of the PlayerId(6, n) values and with the 6 passed to
    // CreatePlayer.
    record._sessionId = 6;
    record._matchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(match, 0, {});
    record.BattleKey = Key("11111111-2222-3333-4444-555555555555");
    // 10,000 ticks make one millisecond, so this is 1000 ms after the Unix epoch and the reports
    // must give a BattleStartDate of 1000.
    record.StartTime = Lumora::DateTime(Lumora::DateTime::UnixEpochTicks + 1000 * 10'000, {});
    record.ReceivedGamers = 3;
    return record;
  }
  static PlayerData Human(PlayerId id) {
    PlayerData p;
    p.Id = id;
    p.Uid = 4242;
    p.Level = 3;
    p.Rank = 2;
    p.MatchId = FirstShot;
    p._name = InlineText62("Ann");
    p.AppKey = Key("aaaaaaaa-0000-0000-0000-000000000001");
    p.SessionKey = Key("bbbbbbbb-0000-0000-0000-000000000002");
    p.AppVersionMajor = 1;
    p.AppVersionMinor = 4;
    p.AppVersionBuild = 9;
    // Used medkits are bought plus brought minus left: 2 + 3 − 1 = 4. All three are non-zero, so
    // dropping a term changes the result; without the bought ones it would be 2.
    p.BuyedConsumables.MediKitCount = 2;
    p.StartConsumables.MediKitCount = 3;
    p.Consumables.MediKitCount = 1;
    p.Ammo = 40;
    p.TotalKills = 5;
    p.DoubleKill = 1;
    return p;
  }
  static BattleResults Results() {
    BattleResults r;
    r.WinState = EWinState::Win;
    // Places count from zero here and from one in the report, which is why BattlePlace is expected
    // to be 1.
    r.Place = 0;
    // Differs from the private score below so that the test can tell which one is reported:
    // BattlePoints must be 230, not 100.
    r.BattleScore = 230;
    r.BattleScorePrivate = 100;
    r.Reward.Xp = 5800;
    r.Reward.GloryPoints = 12;
    return r;
  }

  MatchResultManager manager;
  std::shared_ptr<Platform::World> server;
};

TEST_F(MatchAnalyticsTest, BattleFinishCarriesThePlayersBattle) {
  const GameModeData record = Record(FirstShot);
  manager.AnalyticsBattleFinish(4242, record, Human(PlayerId(6, 1)), Results(), EWinState::Win, "success");
  GameModeData noMap = Record(FirstShot);
  // Only the map is cleared; match and mode stay as they were, so the missing map alone has to
  // suppress the report.
  noMap._matchSetting._mapId = GDI::EntityType::None;
  manager.AnalyticsBattleFinish(4242, noMap, Human(PlayerId(6, 2)), Results(), EWinState::Win, "success");
  Integrations::Analytics::Preload(999);  // a marker behind the report that must not come

  // A report for the session without a map would take the second place ahead of the marker, so its
  // absence is proved by order and not by waiting for a timeout.
  const auto events = SentAfterInstall(2);
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(events[0].Name, "battle_finish");
  EXPECT_EQ(events[1].Name, "preload") << "a session whose match names no map reports nothing";
  const ReceivedEvent& e = events[0];
  EXPECT_EQ(e.EnvelopeJson["appkey"], "aaaaaaaa-0000-0000-0000-000000000001");
  const json main = e.Main();
  EXPECT_EQ(main["User"]["GameUserId"], 4242);
  EXPECT_EQ(main["User"]["PlayerName"], Lumora::Utils::StringExtensions::ToBase64("Ann"));
  EXPECT_EQ(main["Identifiers"]["SessionKey"], "bbbbbbbb-0000-0000-0000-000000000002");
  EXPECT_EQ(main["Identifiers"]["BattleKey"], "11111111-2222-3333-4444-555555555555");
  EXPECT_EQ(main["Application"]["Version"], "1.4.9");
  EXPECT_EQ(main["Game"]["BattleStatus"], "Win");
  EXPECT_EQ(main["Game"]["FinishStatus"], "success");
  EXPECT_EQ(main["Game"]["BattleStartDate"], 1000);
  // The expected name is built from the record's own mode, so the check does not depend on which
  // mode the setting resolves to.
  EXPECT_EQ(main["Game"]["GameMode"]["GameMode"], Platform::EnumCatalogue::Box(record.Mode())->ToString());
  EXPECT_FALSE(main["Game"]["GameMode"]["Map"].get<std::string>().empty());
  EXPECT_EQ(main["Game"]["Resources"]["Spent"][0]["Category"], "MediKit");
  EXPECT_EQ(main["Game"]["Resources"]["Spent"][0]["Count"], 4) << "bought 2 + brought 3 − left 1";
  EXPECT_EQ(main["Game"]["Resources"]["Earned"].size(), 2u);
  EXPECT_EQ(main["Statistics"]["Used"]["Medkits"], 4);
  EXPECT_EQ(main["Statistics"]["Used"]["Ammo"], 40);
  EXPECT_EQ(main["Statistics"]["KillStreaks"]["DoubleKill"], 1);
  EXPECT_EQ(main["Statistics"]["Actions"]["Kills"], 5);
  EXPECT_EQ(main["GameStats"]["LivePlayers"], 3);
  EXPECT_EQ(main["Achievements"]["BattlePlace"], 1);
  EXPECT_EQ(main["Achievements"]["BattlePoints"], 230);
  EXPECT_EQ(main["UserProgress"]["UserLevel"], 3);
  const json rewards = Subevent(e, "Rewards");
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(rewards[0]["Type"], "GloryPoints");
  EXPECT_EQ(rewards[0]["Amount"], 12);
  EXPECT_EQ(rewards[1]["Type"], "Xp");
  EXPECT_EQ(rewards[1]["Amount"], 5800);
  // This key joins a reward row to the player's battle in the main part of the event.
  EXPECT_EQ(rewards[0]["EventKey"], main["Identifiers"]["PlayerBattleKey"]);
}

TEST_F(MatchAnalyticsTest, BattleStatsListsEveryStoredPlayerWithTheFirstHumansApplication) {
  const GameModeData record = Record(FirstShot);
  PlayerData bot;
  bot.Id = PlayerId(6, 3);
  // The bot has no AppKey or version set and stands first in the list, so the report must pass
  // over it and take both from the human behind it.
  bot.BotEntity = Entity{5, 1};
  bot._name = InlineText62("Bot");
  BattleResults leaver;
  // Both status fields follow from this: Leave is reported as "Leave" and "left", while the bot's
  // Win gives "success".
  leaver.WinState = EWinState::Leave;
  std::vector<MatchResultManager::MatchResult> results;
  results.push_back({Results(), bot, {}, 0});
  results.push_back({leaver, Human(PlayerId(6, 1)), {}, 0});
  manager.AnalyticsBattleStats(record, results);

  const auto events = SentAfterInstall(1);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].Name, "battle_stats");
  EXPECT_EQ(events[0].EnvelopeJson["appkey"], "aaaaaaaa-0000-0000-0000-000000000001");
  const json main = events[0].Main();
  EXPECT_EQ(main["Application"]["Version"], "1.4.9");
  EXPECT_EQ(main["Game"]["BattleStartDate"], 1000);
  EXPECT_EQ(main["Game"]["GameMode"]["GameTime"], 0) << "the session as a whole";
  // Rows keep the order in which the results were pushed, so they can be checked by index.
  const json players = Subevent(events[0], "Players");
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0]["PlayerType"], "bot");
  EXPECT_EQ(players[0]["GameUserId"], 3) << "a bot-driven player is reported by its slot";
  EXPECT_EQ(players[0]["FinishStatus"], "success");
  EXPECT_EQ(players[1]["PlayerType"], "player");
  EXPECT_EQ(players[1]["GameUserId"], 4242);
  EXPECT_EQ(players[1]["BattleStatus"], "Leave");
  EXPECT_EQ(players[1]["FinishStatus"], "left");
  EXPECT_EQ(players[1]["UsedMedkits"], 4);
}

// A profile side that answers at once.
struct AnsweringProfile final : IBattleProfileApi {
  Platform::Task<std::vector<std::uint8_t>> ApplyResultsAsync(std::uint64_t, const BattleResults&) override {
    // The task is already complete when returned, so the store never has to wait for the profile
    // side.
    return Platform::Task<std::vector<std::uint8_t>>::FromResult({1, 2});
  }
};

TEST_F(MatchAnalyticsTest, AFinishedStoreReportsItsPlayerAndTheOnboardingStep) {
  AnsweringProfile profile;
  manager.SetProfileApi(&profile);
  RecordingClientApi client;
  auto& entities = server->GetEntityManager();
  GameModeData record = Record(FirstShot);
  const Entity session = EntitiesWorld::CreateSession(entities, record);
  // CreatePlayer chooses the id and hands it to the callback, so the player data carries the slot
  // the world gave it.
  const Entity player = EntitiesWorld::CreatePlayer(entities, 6, [](PlayerId id) { return Human(id); });
  auto task = manager.StoreFinishedPlayer(entities, player, session, record, client);
  // The store may need several frames to finish, so the loop is pumped until it does; events are
  // read only after it has ended without a fault.
  ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
  ASSERT_FALSE(task.IsFaulted());
  ASSERT_EQ(client.Calls.size(), 2u);

  const auto events = SentAfterInstall(2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Name, "battle_finish");
  EXPECT_EQ(events[0].Main()["Game"]["FinishStatus"], "success");
  // Here the preload event comes from the store itself, not from a marker sent by the test, and it
  // follows the finish report.
  EXPECT_EQ(events[1].Name, "preload");
  EXPECT_EQ(events[1].Main()["Load"]["Step"], 110);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
