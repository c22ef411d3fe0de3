// Tests of the game-mode state machine on the host world: the state walk, the end checks, spawning order
// and points, leavers, the one rebalance, the ending wait and the delayed destruction, and sessions that
// are refused or broken without stalling the others.
#include "battle/modes/base_game_mode_system.h"

#include <gtest/gtest.h>

#include "battle/modes/game_mode_test_support_test.h"

namespace Korvane::Battle::Testing {
namespace {

constexpr std::uint16_t DM = 0xC001;        // DeathMatch, 6 seats, 300 s
constexpr std::uint16_t TDM = 0xC801;       // TeamDeathMatch, 3 x 3, 300 s
constexpr std::uint16_t ScoredDM = 0xC004;  // ScoredDeathMatch, 8 seats

class GameModeSystemTest : public GameModeTest {};

TEST_F(GameModeSystemTest, AFreshSessionSeatsItsBotsAndLoopsFromItsThirdUpdate) {
  Spawn(1, DM);
  GameModeData shown;  // a client copy is never advanced
  shown._sessionId = 1;
  shown._state = S::Init;
  EntitiesWorld::CreateSession(Client(), shown);
  Frame();
  EXPECT_EQ(Record(1).State(), S::Starting);
  EXPECT_EQ(Record(1).Score.Table[3].Id, PlayerId(1, 3)) << "the table is reset for the session";
  EXPECT_TRUE(EntitiesWorld::GetPlayerFromId(PlayerId(1, 0)).IsNull()) << "no bots before Starting";
  Frame();
  EXPECT_EQ(Record(1).State(), S::GameLoop);
  EXPECT_TRUE(Record(1).StateFirstEnter);
  for (int slot = 0; slot < 6; ++slot) {
    const PlayerData p = Player(1, slot);
    EXPECT_EQ(p.Uid, 0u);
    EXPECT_TRUE(p.HasBot()) << slot;
    EXPECT_EQ(p.TeamId, slot) << "team-less: every seat its own team";
    EXPECT_GE(p.Level, 1);
  }
  EXPECT_TRUE(EntitiesWorld::GetPlayerFromId(PlayerId(1, 6)).IsNull());
  EXPECT_EQ(CountLog("[GameModeData] - State: 1 : Init -> Starting"), 1u);
  EXPECT_EQ(CountLog("[GameModeData] - State: 1 : Starting -> GameLoop"), 1u);
  Frame();
  EXPECT_FALSE(Record(1).StateFirstEnter);
  EXPECT_EQ(MobCount(1), 1) << "one spawn per session and frame";
  const GameModeData client = EntitiesWorld::GetGameSession(0);
  EXPECT_EQ(client.State(), S::Init);
  EXPECT_EQ(client.PlayTimeSynced(), 0.0f);
}

TEST_F(GameModeSystemTest, EndChecks) {
  // Scored DM: reaching exactly the win score ends the match on that frame.
  Spawn(1, ScoredDM);
  Frame();
  Frame();
  GameModeData scored = Record(1);
  const auto win = scored.Settings().WinScore();
  ASSERT_GT(win, 0);
  scored.Score.Table.AddScore(PlayerId(1, 2), win, 1, 1, 0, 0);
  SetRecord(scored);
  Frame();
  EXPECT_EQ(Record(1).State(), S::Ending);

  // Every other mode: play time equal to the duration goes on; the first frame above it ends.
  Spawn(2, DM);
  Frame();
  Frame();
  GameModeData dm = Record(2);
  const float step = 0.25f;
  dm._playTimeSynced = static_cast<float>(dm.Settings().Duration()) - step;
  SetRecord(dm);
  Frame(step);
  EXPECT_EQ(Record(2).PlayTimeSynced(), static_cast<float>(dm.Settings().Duration()));
  EXPECT_EQ(Record(2).State(), S::GameLoop);
  Frame(step);
  EXPECT_EQ(Record(2).State(), S::Ending);
}

TEST_F(GameModeSystemTest, SpawningTakesTheLowerSlotAndWaitsForHumansOnlyInTeamModes) {
  Spawn(1, DM);
  Spawn(2, TDM);
  Frame();
  Frame();
  // A human who has not reported ready, on seat 0 of each session.
  for (std::uint16_t s : {std::uint16_t{1}, std::uint16_t{2}}) {
    PlayerData human = Player(s, 0);
    EntitiesWorld::DestroyBot(Server(), human);
    human.Uid = 77;
    human.ReadyForSpawn = false;
    SetPlayer(human);
  }
  Frame();
  EXPECT_FALSE(EntitiesWorld::GetMobFromId(PlayerId(1, 0)).IsNull()) << "DeathMatch spawns it";
  EXPECT_TRUE(EntitiesWorld::GetMobFromId(PlayerId(1, 1)).IsNull()) << "one per frame";
  EXPECT_TRUE(EntitiesWorld::GetMobFromId(PlayerId(2, 0)).IsNull()) << "TeamDeathMatch waits for it";
  EXPECT_FALSE(EntitiesWorld::GetMobFromId(PlayerId(2, 1)).IsNull()) << "the next seat spawns instead";
  EXPECT_FALSE(Player(1, 0).ReadyForSpawn);
  Frame();
  EXPECT_FALSE(EntitiesWorld::GetMobFromId(PlayerId(1, 1)).IsNull()) << "the other one on the next frame";
  EXPECT_TRUE(EntitiesWorld::GetMobFromId(PlayerId(2, 0)).IsNull());
  const PlayerData spawned = Player(1, 0);
  EXPECT_TRUE(std::isinf(spawned.SpawnWaitStartTime));
  EXPECT_EQ(modeWorld.client.Calls.size() >= 2, true) << "each spawn is synced";
  EXPECT_GE(CountLog("[BaseGameModeSystem] - SpawnMobs: spawn mob for player "), 4u);
}

TEST_F(GameModeSystemTest, ATeamMatesFreshDeathPointStaysTakenForTenSeconds) {
  Spawn(1, TDM);
  Frame();
  Frame();
  // Keep only two blue players (team 1): the blue group has two points.
  std::vector<PlayerData> blue;
  for (int slot = 0; slot < 6; ++slot) {
    PlayerData p = Player(1, slot);
    if (p.TeamId == 1) {
      blue.push_back(p);
    } else {
      p.SetIsFinisher(true);  // out of the spawning
      SetPlayer(p);
    }
  }
  ASSERT_EQ(blue.size(), 3u);
  blue[2].SetIsFinisher(true);
  SetPlayer(blue[2]);
  // Mate 0 stands on P2_1; mate 1 died 9.9 s ago on P2_0 and waits to respawn.
  const Movement::ShootPointId p20 = Movement::ShootPointId(Movement::ShootGroupId(2), 0);
  const Movement::ShootPointId p21 = Movement::ShootPointId(Movement::ShootGroupId(2), 1);
  const Entity standing = EntitiesWorld::CreateMob(Server(), blue[0].Id);
  Entities::MobData pawn;
  pawn._id = blue[0].Id;
  Server().SetComponentData(standing, pawn);
  Server().SetComponentData(standing, Movement::MoveData(p21, 5));
  GameModeData record = Record(1);
  record._playTimeSynced = 20.0f;
  SetRecord(record);
  blue[1].DeathTime = 20.0f - 9.9f + 1.0f / 15;
  blue[1].LastShootPoint = p20;
  blue[1].SpawnWaitStartTime = -1000;
  SetPlayer(blue[1]);
  Frame();
  EXPECT_TRUE(EntitiesWorld::GetMobFromId(blue[1].Id).IsNull());
  EXPECT_EQ(CountLog("[GMSession]-[GetSpawnPoint]: Cannot find point for player " + blue[1].Nickname()), 1u);
  for (int i = 0; i < 2; ++i) Frame(0.1f);  // 10 s and more since the death
  EXPECT_FALSE(EntitiesWorld::GetMobFromId(blue[1].Id).IsNull());
  EXPECT_EQ(
      Server().GetComponentData<Movement::MoveData>(EntitiesWorld::GetMobFromId(blue[1].Id)).ShootPointId,
      p20);
}

TEST_F(GameModeSystemTest, ALeaverIsStoredOnceAndTheRebalanceRunsOnceInTeamModesOnly) {
  Spawn(1, TDM);
  Spawn(2, DM);
  Frame();
  Frame();
  PlayerData leaver = Player(1, 3);  // a real player whose pawn a bot took over
  leaver.Uid = 5005;
  SetPlayer(leaver);
  for (std::uint16_t s : {std::uint16_t{1}, std::uint16_t{2}}) {
    GameModeData r = Record(s);
    r._playTimeSynced = 89.0f;
    SetRecord(r);
  }
  Frame();
  EXPECT_EQ(CountLog("[GM_Session]-[GameLoop] Disconnected player is marked as leaver"), 1u);
  EXPECT_TRUE(Player(1, 3).IsLeaver());
  EXPECT_EQ(profile.uids, std::vector<std::uint64_t>{5005});
  EXPECT_EQ(CountLog("BotRebalance"), 0u) << "not before the time-out";
  for (int i = 0; i < 20; ++i) Frame();  // past 90 s
  EXPECT_EQ(CountLog("[GM_Session]-[GameLoop] Disconnected player is marked as leaver"), 1u);
  EXPECT_EQ(CountLog("[GM_Session] - GameLoop: BotRebalance: Team: "), 5u)
      << "the five bots of the TDM, once";
  EXPECT_TRUE(Record(1).BotsRebalanced());
  EXPECT_TRUE(Record(2).BotsRebalanced()) << "set from creation in DeathMatch";
}

TEST_F(GameModeSystemTest, EndingWaitsForEveryStoreThenTheSessionGoesASecondAfterDone) {
  profile.hold = true;
  Spawn(1, DM);
  Frame();
  Frame();
  PlayerData human = Player(1, 0);
  EntitiesWorld::DestroyBot(Server(), human);
  human.Uid = 4242;
  human.MatchId = GDI::EntityType(DM);
  SetPlayer(human);
  GameModeData r = Record(1);
  r._playTimeSynced = 301.0f;
  SetRecord(r);
  Frame();
  ASSERT_EQ(Record(1).State(), S::Ending);
  Frame();  // first Ending frame: bots off, stores started
  EXPECT_EQ(Server().GetComponentData<AI::BotData>(Player(1, 1).BotEntity).AI.State(),
            AI::BotData::EState::Off);
  EXPECT_EQ(profile.uids, std::vector<std::uint64_t>{4242}) << "bots are listed, only the human is stored";
  // No analytics client runs here: the battle statistics reach the facade and stop at its missing instance.
  EXPECT_EQ(CountLog("event battle_stats"), 1u) << "the session's statistics are sent once";
  const std::string waiting = "[GM_Session] - EndingWait: waiting for battle result store for session 1...";
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(CountLog(waiting), 3u) << "one line per waiting frame";
  profile.Release();
  Frame(0.5f);
  Frame(0.6f);  // the results manager's extra second has not passed yet
  EXPECT_EQ(Record(1).State(), S::Ending);
  Frame(0.6f);
  Frame(0.1f);
  ASSERT_EQ(Record(1).State(), S::Done);
  EXPECT_EQ(CountLog("finish battle session 1"), 1u);
  auto* system =
      dynamic_cast<GameModes::BaseGameModeSystem<>*>(server->GetExistingSystem("DMGameModeSystem"));
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->SessionsFinished(), 1u);
  for (int i = 0; i < 9; ++i) Frame(0.1f);  // game time: the timeline runs on it
  EXPECT_TRUE(EntitiesWorld::SessionExists(1)) << "still there within the second";
  Frame(0.1f);
  Frame(0.1f);
  EXPECT_FALSE(EntitiesWorld::SessionExists(1));
  EXPECT_EQ(system->SessionsFinished(), 1u);
}

TEST_F(GameModeSystemTest, TheDelayedDestructionSparesALaterSessionUnderTheSameId) {
  Spawn(1, DM);
  GameModeData r = Record(1);
  r.SetState(S::Done);
  SetRecord(r);
  Frame();  // armed for this session entity
  EntitiesWorld::DestroySession(1);
  Spawn(1, DM);
  for (int i = 0; i < 15; ++i) Frame(0.1f);
  EXPECT_TRUE(EntitiesWorld::SessionExists(1));

  // Armed again, then the world restarts and a new session 1 appears in it.
  r = Record(1);
  r.SetState(S::Done);
  SetRecord(r);
  Frame();
  EntitiesWorld::DestroyBattleWorld(server);
  server = EntitiesWorld::CreateBattleWorld(false);
  for (auto* system : server->Systems())
    if (auto* mode = dynamic_cast<IGameModeBinding*>(system)) mode->Init(modeWorld);
  Spawn(1, DM);
  for (int i = 0; i < 15; ++i) Frame(0.1f);
  EXPECT_TRUE(EntitiesWorld::SessionExists(1)) << "the restarted world's session is not the one armed for";
}

TEST_F(GameModeSystemTest, AMapWithoutGroupsForTheLinesGivesNoPointAndNoError) {
  Spawn(1, DM);
  GameModeData r = Record(1);
  r._matchSetting._linesTeamR = GDI::EShootingLine::R07;
  r._matchSetting._linesTeamB = GDI::EShootingLine::B07;
  SetRecord(r);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Record(1).State(), S::GameLoop);
  EXPECT_EQ(MobCount(1), 0);
  EXPECT_EQ(CountLog("[GMSession]-[GetSpawnPoint]: Cannot find point for player "), 1u)
      << "tried each loop frame, logged once for the wait";
}

TEST_F(GameModeSystemTest, ARefusedSessionEndsOnceAndABrokenOneDoesNotStallTheOthers) {
  // A match the design data lacks: refused on its first frame, destroyed a second later.
  GameModes::BattleMatchSetting setting(GDI::EntityType(DM), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  GameModeData unknown(setting, 1, true, 3, 5, 1, {}, {}, glm::vec3(0));
  unknown._matchSetting._matchId = GDI::EntityType(0xC0EE);
  unknown.SetState(S::Init);
  Server().AddComponent<GameModes::DMGameModeData>(EntitiesWorld::CreateSession(Server(), unknown));
  // A session whose record goes bad in the loop: its update fails every frame.
  Spawn(4, DM);
  Spawn(5, DM);
  Frame();
  Frame();
  GameModeData broken = Record(4);
  broken._state = static_cast<S>(42);
  SetRecord(broken);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(CountLog("refused"), 1u);
  EXPECT_EQ(CountLog("Unknown game mode state"), 3u);
  EXPECT_EQ(MobCount(5), 2)
      << "the later session still runs (two groups: a pawn of a team-less match takes one)";
  for (int i = 0; i < 8; ++i) Frame(0.1f);
  EXPECT_FALSE(EntitiesWorld::SessionExists(3));
  EXPECT_TRUE(EntitiesWorld::SessionExists(4));
}

}  // namespace
}  // namespace Korvane::Battle::Testing

namespace Korvane::Battle::Testing {
namespace {

TEST_F(GameModeTest, SessionsMissingWhatTheirBotsNeedAreRefusedBeforeAnyBotIsMade) {
  using Check = GameModes::BaseGameModeSystem<>;
  auto variant = [](std::uint16_t match) -> GDI::Matches::MatchSetting& {
    const auto* info = GDI::EntityType(match).TypedInfo<GDI::Matches::MatchInfo>();
    return const_cast<GDI::Matches::MatchInfo*>(info)->_matchSettings[0];
  };
  auto record = [](std::uint16_t match) {
    GameModes::BattleMatchSetting setting(GDI::EntityType(match), 0,
                                          GDI::Matches::MatchInfo::EMapAppearance::Day);
    return GameModeData(setting, 1, true, 1, 5, 1, {}, {}, glm::vec3(0));
  };
  EXPECT_EQ(Check::CheckSession(record(0xC001)), "");
  variant(0xC002).PlayerMinMaxLevel = GDI::RangeIntRecord(0, 200);
  EXPECT_NE(Check::CheckSession(record(0xC002)).find("outside the bot progression's tiers"),
            std::string::npos);
  variant(0xC003).BotTypes.clear();
  EXPECT_NE(Check::CheckSession(record(0xC003)), "");
  variant(0xC004).BotTypes.front().BotType = GDI::EntityType(0xF1EE);
  EXPECT_NE(Check::CheckSession(record(0xC004)).find("is not in the bots section"), std::string::npos);

  // A DeathMatch system given a session whose match extension is a PvE one.
  GameModeData pve = record(0xC102);
  pve._sessionId = 7;
  pve.SetState(S::Init);
  Server().AddComponent<GameModes::DMGameModeData>(EntitiesWorld::CreateSession(Server(), pve));
  Frame();
  Frame();
  EXPECT_EQ(CountLog("its match extension is not of the mode's type"), 1u);
  EXPECT_TRUE(EntitiesWorld::GetPlayerFromId(PlayerId(7, 0)).IsNull());
  EXPECT_EQ(Record(7).State(), S::Done);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
