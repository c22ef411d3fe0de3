// Tests of the client state application: the local session and mirrored players at Welcome, a second
// Welcome, the player mirror, counters only from this session, the latency measure, snapshot intake that
// drops non-finite times, and the per-frame application of the buffers in normal and slowed replay.
#include "battle/host/client_update_system.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "battle/world/battle_map_access.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/buff_records.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/projectile_data.h"
#include "core/shipped_design_data_test.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

class ClientUpdateTest : public BattleWorldTest {
 protected:
  // The client worlds here run the state application alone: classes that other suites of this process
  // install (spawns, buffs, projectiles) would consume the events and states these tests read.
  static void SetUpTestSuite() {
    // The registry has to stand before the registration call, so that the client classes land in
    // it and the worlds made in SetUp are built from it.
    _registry.emplace();
    RegisterBattleClientSystems();
  }
  // ClientReplayTest inherits both suite hooks and shares this one static, so it is emptied here
  // before the other suite fills it again.
  static void TearDownTestSuite() { _registry.reset(); }
  void SetUp() override {
    BattleWorldTest::SetUp();
    Common::Core::Testing::UseShippedDesignData();
    // The client world from the base set-up is replaced once the design data is in place, so the
    // system under test starts out with that data.
    EntitiesWorld::DestroyBattleWorld(client);
    client = EntitiesWorld::CreateBattleWorld(true);
    system = client->GetExistingSystem<ClientUpdateSystem>();
    ASSERT_NE(system, nullptr);
  }
  // A uid of 0 makes a bot and any other a human. The second consumable count is the one that
  // arrives as MedikitCount, hence the 2 expected after Welcome.
  static Api::NetPlayerData Net(std::uint8_t slot, std::uint64_t uid, std::uint8_t team = 0) {
    Api::NetPlayerData p;
    p.Id = PlayerId(0, slot);
    p.Uid = uid;
    p.TeamId = team;
    p.Name = InlineText62(uid == 0 ? "bot" : "Ann");
    p.Consumables = {1, 2, 0};
    return p;
  }
  // Slots 0 and 2 are bots and slot 1 is a human; mySlot decides which of them becomes local. The
  // match session 55 differs from the server session 9, so a mix-up of the two would show in
  // ServerSessionId.
  void Welcome(std::uint8_t mySlot, std::uint16_t session = 9) {
    const Api::NetPlayerData players[] = {Net(0, 0, 1), Net(1, 1001), Net(2, 0)};
    const GameModes::BattleMatchSetting setting(GDI::EntityType(0xC003), 0,
                                                GDI::Matches::MatchInfo::EMapAppearance::Day);
    system->Welcome(55, session, {}, 3, 2, setting, {}, mySlot, players);
  }
  ClientUpdateSystem* system = nullptr;
  static inline std::optional<ECS::Testing::IsolatedSystemRegistry> _registry;
};

TEST_F(ClientUpdateTest, WelcomeMakesTheLocalSessionAndMirrorsEveryPlayer) {
  Welcome(1);
  // The client keeps its battle under local session 0, whatever number the server uses. That is
  // why the player ids here are built with 0 while ServerSessionId reports 9.
  ASSERT_TRUE(EntitiesWorld::SessionExists(0));
  const GameModeData local = system->GetLocalGame();
  EXPECT_EQ(local.State(), GameModes::GameMode::EState::GameLoop);
  EXPECT_EQ(local.ServerSessionId(), 9);
  EXPECT_EQ(system->LocalPlayerId(), PlayerId(0, 1));
  ASSERT_FALSE(system->Player().IsNull());
  EXPECT_TRUE(Client().GetComponentData<PlayerData>(system->Player()).IsLocal());
  EXPECT_TRUE(Client().HasComponent<Buffs::ActivePerksData>(system->Player()));
  const Entity remote = EntitiesWorld::GetPlayerFromId(PlayerId(0, 2));
  EXPECT_FALSE(Client().HasComponent<Buffs::ActivePerksData>(remote)) << "remote players carry no perks";
  EXPECT_EQ(Client().GetComponentData<Buffs::ConsumablesData>(remote).MedikitCount, 2);

  Welcome(2, 10);  // another slot and session while in this one
  // The pairs read session:slot, first the refused Welcome and then the one in force. Refusing it
  // leaves the local player id as it was.
  EXPECT_EQ(
      CountLog("[ClientUpdateSystem] - Welcome: another slot or session (10:2) while in (9:1), ignored"), 1u);
  EXPECT_EQ(system->LocalPlayerId(), PlayerId(0, 1));
}

TEST_F(ClientUpdateTest, TheMirrorUpdatesInPlaceAndRebuildsForANewUid) {
  Welcome(1);
  const Entity slot2 = EntitiesWorld::GetPlayerFromId(PlayerId(0, 2));
  Api::NetPlayerData update = Net(2, 0);
  update.Health = 333;
  system->SyncPlayer(update);
  EXPECT_EQ(EntitiesWorld::GetPlayerFromId(PlayerId(0, 2)), slot2) << "no new entity";
  // The health in the message lands in the base stats of the same entity, so entity handles held
  // elsewhere stay valid across an update.
  EXPECT_EQ(Client().GetComponentData<PlayerData>(slot2).Stats.BaseStats.Health, 333);
  system->SyncPlayer(Net(2, 2002));  // a player took over the bot's slot
  // A changed uid replaces the player record but keeps the entity, so a lookup by slot gives the
  // same handle before and after the takeover.
  EXPECT_EQ(EntitiesWorld::GetPlayerFromId(PlayerId(0, 2)), slot2);
  EXPECT_EQ(Client().GetComponentData<PlayerData>(slot2).Uid, 2002u);
}

TEST_F(ClientUpdateTest, CountersOnlyFromThisSessionAndLatencyIsTheRoundTripLessAFrame) {
  Welcome(1);
  const PlayerId me(0, 1);
  // Sender 8 is not the welcomed session 9, so the streaks stay 0; the same call from 9 then sets
  // them to 5.
  system->TakeKillStreaks(me, Lumora::Utils::Int16Flags(5), 10, 2, 8);
  EXPECT_EQ(Client().GetComponentData<PlayerData>(system->Player()).KillStreaks(), 0);
  system->TakeKillStreaks(me, Lumora::Utils::Int16Flags(5), 10, 2, 9);
  EXPECT_EQ(Client().GetComponentData<PlayerData>(system->Player()).KillStreaks(), 5);

  auto& clock = Platform::Clock::Default();
  clock.StepFrame(0.016);
  const float sentAt = static_cast<float>(clock.RealtimeSinceStartup());
  clock.StepFrame(0.104);
  clock.StepFrame(0.016);  // echoed 0.120 s after it was taken, in frames of 0.016 s
  // 0.104 + 0.016 = 0.120 s have passed since sentAt, and taking off the last frame of 0.016
  // leaves 0.104.
  system->SyncInputNetLatency(me, sentAt, 9);
  EXPECT_NEAR(system->NetLatency(), 0.104f, 1e-4f);
  // No time has passed since this input, so the subtraction would give -0.016; the result is
  // raised to the frame length instead.
  system->SyncInputNetLatency(me, static_cast<float>(clock.RealtimeSinceStartup()), 9);
  EXPECT_NEAR(system->NetLatency(), 0.016f, 1e-4f) << "never below one frame";
  // Echoes that carry no time of their own, or one ahead of the clock, measure nothing.
  for (const float bogus : {0.0f, -1.0f, static_cast<float>(clock.RealtimeSinceStartup()) + 5.0f}) {
    // A refused echo leaves the last measurement standing, so the 0.016 from above is still there
    // after each of the three.
    system->SyncInputNetLatency(me, bogus, 9);
    EXPECT_NEAR(system->NetLatency(), 0.016f, 1e-4f) << bogus;
  }
}

TEST_F(ClientUpdateTest, SnapshotIntakeDropsNonFiniteTimesAndAllocatesNothing) {
  Welcome(1);
  std::array<Api::NetMobData, 16> mobs{};
  for (int i = 0; i < 16; ++i) mobs[static_cast<std::size_t>(i)].Id = PlayerId(0, i);
  // NaN compares false with every number, so a stored one could not be ordered against play time;
  // it is dropped before it reaches the ring.
  system->SyncMobs(mobs, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(system->MobHistory().IsEmpty());
  system->SyncMobs(mobs, 1.0f);
  ::Testing::AllocationCounter counter;
  // 400 rounds are more than the 300 entries a ring holds, so the count covers both filling it and
  // overwriting old entries.
  for (int i = 0; i < 400; ++i) {
    system->SyncMobs(mobs, 1.0f + static_cast<float>(i));
    system->SyncShot(Api::NetShotData(), 1.0f);
    system->SyncGameMode(Api::NetGameModeData());
  }
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(system->MobHistory().Size(), ClientUpdateSystem::HistoryCapacity);
  // The entry at the front still holds its last record, so all 16 mobs of a snapshot are kept
  // through the wrap.
  EXPECT_EQ(system->MobHistory().Front().Mobs[15].Id, PlayerId(0, 15));
}

// [SECTION] Frame step

using Movement::ShootPointId;

// Every defined point of groups 1 … 7 is on the map except raw 7; a point stands at x = its raw value.
class TestMap final : public IBattleMapQueries {
 public:
  std::optional<ShootPointPose> GetShootPoint(ShootPointId id) const override {
    // A raw value is the group times 4 plus the point: 8 is (2:0), 9 is (2:1), and 32 would be the
    // first point of group 8. Raw 7, which is (1:3), is left out so that a test can name a point
    // the map lacks.
    if (id.IsUndefined() || id.RawData() >= 32 || id.RawData() == 7) return std::nullopt;
    ShootPointPose pose;
    pose.Position = {static_cast<float>(id.RawData()), 0, 0};
    return pose;
  }
  glm::vec3 GetRandomWindDirection() const override { return {}; }
};

class RecordingCombat final : public IClientCombat {
 public:
  // Besides recording the call it updates the move data as a started move would. The system can
  // then see that the pawn is already bound for the target; the check that a repeated host point
  // starts one move relies on this.
  void MoveTo(Entity, Movement::MoveData& move, ShootPointId target, bool, float) override {
    moves.push_back(target);
    // The old point has to be saved before the next line overwrites it.
    move.PrevShootPointId = move.ShootPointId;
    move.ShootPointId = target;
    move.SetIsMoving(true);
  }
  void CreateProjectile(const Shooting::ProjectileSpawnEvent& shot) override { shots.push_back(shot); }
  std::vector<ShootPointId> moves;
  std::vector<Shooting::ProjectileSpawnEvent> shots;
};

class ClientReplayTest : public ClientUpdateTest {
 protected:
  void SetUp() override {
    ClientUpdateTest::SetUp();
    // Map and combat are installed before Welcome and the first Update, so no frame runs without
    // them.
    BattleMapAccess::SetCurrent(&map);
    ClientUpdateSystem::SetCombat(&combat);
    combat.moves.reserve(64);
    combat.shots.reserve(64);
    Welcome(1);
  }
  void TearDown() override {
    // Both pointers refer to members of this fixture, so they are cleared before those members are
    // destroyed and before the base tears the worlds down.
    ClientUpdateSystem::SetCombat(nullptr);
    BattleMapAccess::SetCurrent(nullptr);
    ClientUpdateTest::TearDown();
  }
  // A pawn as the spawn system makes it, standing on a point.
  Entity Pawn(std::uint8_t slot, std::uint8_t point = 4) {
    const PlayerId id(0, slot);
    const Entity mob = EntitiesWorld::CreateMob(Client(), id);
    Entities::MobData data;
    data._id = id;
    data.Stats._stats.Health = 100;
    data.Stats._stats.Armor = 50;
    // 100 health plus 50 armor gives the full 150, the same value Mob() reports by default, so an
    // ordinary snapshot neither hurts nor heals the pawn.
    data.SetHitPoints(150);
    Client().SetComponentData(mob, data);
    // The pawn is put on its point in the move data alone; Position keeps its default x of 0. A
    // position of 0 later on therefore means that no snapshot has placed the pawn.
    Client().SetComponentData(mob, Movement::MoveData(ShootPointId::FromRawData(point), 5));
    return mob;
  }
  static Api::NetMobData Mob(std::uint8_t slot, std::uint8_t point, std::uint16_t hp = 150) {
    Api::NetMobData m;
    m.Id = PlayerId(0, slot);
    m.ShootPointIndex = point;
    // Follows the rule of TestMap, x = raw point value, so the position sent and the pose of the
    // point agree.
    m.Position = {static_cast<float>(point), 0, 0};
    m.HP = hp;
    return m;
  }
  // One client frame: intake (host play time and snapshots), then the behaviour step.
  void Frame(float hostTime, std::initializer_list<Api::NetMobData> mobs, float dt = 1.0f / 30) {
    Platform::Clock::Default().StepFrame(dt);
    Api::NetGameModeData mode;
    mode.PlayTime = hostTime;
    // Index 1 is the local slot chosen by Welcome(1).
    mode.PlayerStates[1] = GameModes::GameMode::EState::GameLoop;
    system->SyncGameMode(mode);
    // The snapshot carries the same time as the host play time above. In normal replay it is thus
    // due in this very Update, while in slowed replay it may lie ahead of the client's own play
    // time.
    system->SyncMobs(std::span<const Api::NetMobData>(mobs.begin(), mobs.size()), hostTime);
    client->Update(dt);
  }
  void StartConcentration() {
    Buffs::ActivePerksData perks;
    perks.Perk2 = Buffs::ActivePerkData(GDI::Perks::BuffKind::Active_Concentration, 0);
    // The perk is written as already Active, so the slowed replay begins with the next frame and
    // no buff class is needed to start it.
    perks.Perk2.Buff.State = GDI::Perks::Conditional::BuffState::Active;
    Client().SetComponentData(system->Player(), perks);
  }
  template <class T>
  int Count() {
    return Client().CreateEntityQuery<T>().CalculateEntityCount();
  }
  // Gives a copy, so a test has to fetch it again after a frame and write it back to change the
  // pawn.
  Entities::MobData MobOf(Entity pawn) { return Client().GetComponentData<Entities::MobData>(pawn); }
  TestMap map;
  RecordingCombat combat;
};

TEST_F(ClientReplayTest, OnlyTheNewestSnapshotOfAFrameIsAppliedAndOlderOnesNeverMovePawnsBack) {
  const Entity remote = Pawn(2);
  Platform::Clock::Default().StepFrame(1.0f / 30);
  const Api::NetMobData older[] = {Mob(2, 8)};
  const Api::NetMobData newer[] = {Mob(2, 9)};
  // Both snapshots arrive before a single Update, as when two messages come within one frame. Only
  // the point of the second, 9, may show on the pawn.
  system->SyncMobs(older, 1.0f);
  system->SyncMobs(newer, 1.1f);
  client->Update(1.0f / 30);
  EXPECT_EQ(MobOf(remote).Position.x, 9.0f);
  EXPECT_EQ(system->MobHistory().Size(), 2) << "the older one stays for slowed replay";

  // 1.05 is behind the 1.1 already applied, so point 10 is never taken.
  Frame(1.05f, {Mob(2, 10)});  // late delivery of an older snapshot
  EXPECT_EQ(MobOf(remote).Position.x, 9.0f);
  // TestMap has no pose for raw 7. Position and move data both stay at point 9, yet the play time
  // still advances to 1.2.
  Frame(1.2f, {Mob(2, 7)});  // a point this map lacks: the pawn keeps its place
  EXPECT_EQ(MobOf(remote).Position.x, 9.0f);
  EXPECT_EQ(Client().GetComponentData<Movement::MoveData>(remote).ShootPointId, ShootPointId::FromRawData(9));
  EXPECT_FLOAT_EQ(system->GetLocalGame().PlayTimeSynced(), 1.2f) << "play time taken from the host";
}

TEST_F(ClientReplayTest, UnknownPawnsGetASpawnEventAndDeadOnesADeathEventHalfASecondLater) {
  // Slot 2 has a mirrored player from Welcome but no pawn yet, which is the case that asks for a
  // spawn.
  Frame(1.0f, {Mob(2, 8)});
  ASSERT_EQ(Count<GameModes::MobSpawnEvent>(), 1);
  GameModes::MobSpawnEvent spawn;
  Client().CreateEntityQuery<GameModes::MobSpawnEvent>().ForEach<GameModes::MobSpawnEvent>(
      [&](GameModes::MobSpawnEvent& e) { spawn = e; });
  EXPECT_EQ(spawn.PlayerId, PlayerId(0, 2));
  EXPECT_EQ(spawn.PointId, ShootPointId::FromRawData(8));
  EXPECT_FALSE(spawn.IsSpawn1stPersonView);
  EXPECT_TRUE(spawn.IsBot) << "slot 2 is a bot";
  EXPECT_EQ(CountLog("[ClientUpdateSystem] - UpdateMob: Spawn synced mob (0:2) at (2:0) for bot, hp 150/0"),
            1u);

  const Entity victim = Pawn(2);
  // The first snapshot with 0 HP sets DiedAt to 10.0. At 10.49 only 0.49 s have passed and there
  // is no event; 10.5 completes the half second.
  const float times[] = {10.0f, 10.2f, 10.49f};
  for (float t : times) Frame(t, {Mob(2, 8, 0)});
  EXPECT_FLOAT_EQ(MobOf(victim).DiedAt, 10.0f);
  EXPECT_EQ(Count<Entities::MobDeathEvent>(), 0);
  Frame(10.5f, {Mob(2, 8, 0)});
  EXPECT_EQ(Count<Entities::MobDeathEvent>(), 1);
}

TEST_F(ClientReplayTest, AHostDeathEventZeroesTheVictimInEveryStoredSnapshot) {
  Pawn(2);
  Frame(1.0f, {Mob(2, 4)});
  Frame(1.1f, {Mob(2, 4)});
  Entities::MobDeathEvent death;
  death.Victim = PlayerId(0, 2);
  // The event is raised at once, without the half second that a snapshot with 0 HP has to wait.
  // Both stored snapshots, 1.0 and 1.1, must then show the victim at 0 HP.
  system->SyncMobDeathEvent(death, 9);
  EXPECT_EQ(Count<Entities::MobDeathEvent>(), 1);
  for (const auto& snapshot : system->MobHistory()) EXPECT_EQ(snapshot.Mobs[2].HP, 0);
  death.Victim = PlayerId(0, 7);  // no pawn on the client
  // With no pawn in slot 7 there is nothing to kill, so the count stays at 1.
  system->SyncMobDeathEvent(death, 9);
  EXPECT_EQ(Count<Entities::MobDeathEvent>(), 1);
}

TEST_F(ClientReplayTest, TheLocalPawnWalksToTheHostsPointOnceKeepsItsAmmoWhileBehindAndSnapsAfterAGap) {
  const Entity local = Pawn(1, 1);
  auto pawn = MobOf(local);
  // Two increments put the local tick at 2. Host ammo is refused while the echoed tick is 1 and
  // accepted when it reaches 2, otherwise an old echo would undo shots or reloads made since.
  pawn.IncrementTick();
  pawn.IncrementTick();  // two local changes the host has not echoed yet
  pawn.ItemInHand.SetValueByteLo(7);
  Client().SetComponentData(local, pawn);

  Api::NetMobData host = Mob(1, 9);
  host.InputTick = 1;
  host.Ammo = 3;
  Frame(1.0f, {host});
  // The host repeats point 9, but the move data already names it as the target, so no second move
  // is started.
  Frame(1.1f, {host});
  EXPECT_EQ(combat.moves, std::vector<ShootPointId>{ShootPointId::FromRawData(9)}) << "started once";
  EXPECT_EQ(CountLog("[ClientUpdateSystem] - UpdateMob: Moving client mob to (2:1)"), 1u);
  EXPECT_EQ(MobOf(local).ItemInHand.ValueByteLo(), 7) << "the echoed tick is behind";
  EXPECT_EQ(MobOf(local).Position.x, 0.0f) << "the client's own movement stands";
  host.InputTick = 2;
  Frame(1.2f, {host});
  EXPECT_EQ(MobOf(local).ItemInHand.ValueByteLo(), 3);

  // The last snapshot was at 1.2 and the next comes at 7.3, with 6 s of frame time between them.
  // Past the 5 s limit the local pawn is set straight onto the host's point instead of walking
  // there.
  Platform::Clock::Default().StepFrame(6.0);  // no snapshots for more than 5 s
  client->Update(6.0f);
  Frame(7.3f, {Mob(1, 10)});
  EXPECT_EQ(MobOf(local).Position.x, 10.0f) << "snapped after the gap";
  EXPECT_EQ(Client().GetComponentData<Movement::MoveData>(local).ShootPointId, ShootPointId::FromRawData(10));
}

TEST_F(ClientReplayTest, ARemoteMedkitStartsItsBuffOnceAndRemoteStateIsTakenWhole) {
  const Entity remote = Pawn(2);
  Api::NetMobData host = Mob(2, 8);
  host.ActiveDefenceConsumable = GDI::Perks::BuffKind::Medkit;
  host.State = 0x0400;  // in cover
  Frame(1.0f, {host});
  const Entity player = EntitiesWorld::GetPlayerFromId(PlayerId(0, 2));
  auto consumables = Client().GetComponentData<Buffs::ConsumablesData>(player);
  EXPECT_EQ(consumables.MedikitState.State, GDI::Perks::Conditional::BuffState::Start);
  EXPECT_TRUE(MobOf(remote).States.IsInCover());
  EXPECT_GT(MobOf(remote).CoverCooldownTimer, -1.0f);
  // The test plays the part of the buff class here by moving Start on to Active. If the repeated
  // record started the medkit again, the state would fall back to Start and the last check would
  // catch it.
  consumables.MedikitState.State = GDI::Perks::Conditional::BuffState::Active;  // the buff runs on
  Client().SetComponentData(player, consumables);
  Frame(1.1f, {host});
  EXPECT_EQ(Client().GetComponentData<Buffs::ConsumablesData>(player).MedikitState.State,
            GDI::Perks::Conditional::BuffState::Active)
      << "not restarted while the record still reports it";
}

TEST_F(ClientReplayTest, TheHostsReloadFlagReachesLocalAndRemotePawnsAndClearsWithIt) {
  const Entity local = Pawn(1, 1);
  const Entity remote = Pawn(2);
  const auto reloading = [&](Entity pawn) {
    return Client().GetComponentData<Entities::InputData>(pawn).ServerReloading();
  };
  Api::NetMobData mine = Mob(1, 9);
  Api::NetMobData theirs = Mob(2, 8);
  mine.State = theirs.State =
      static_cast<std::uint16_t>(static_cast<unsigned>(Entities::Mob::EUseState::Reload) << 4);
  // Both records carry the use state in State from bit 4 upward, and the flag has to arrive in the
  // InputData of the local pawn as well as the remote one.
  Frame(1.0f, {mine, theirs});
  EXPECT_TRUE(reloading(local));
  EXPECT_TRUE(reloading(remote)) << "else the client's use class cancels the reload it was just told of";
  // State is sent whole with each record, so a zero is enough to take the flag away again.
  mine.State = theirs.State = 0;
  Frame(1.1f, {mine, theirs});
  EXPECT_FALSE(reloading(local));
  EXPECT_FALSE(reloading(remote));
}

TEST_F(ClientReplayTest, DuringConcentrationRemotePawnsAndShotsReplayAtTheSlowedPlayTime) {
  const Entity remote = Pawn(2);
  Pawn(1);
  // This last frame at normal pace sets play time to 1.0 and puts the pawn on point 8; the slowed
  // play time counts on from there.
  Frame(1.0f, {Mob(2, 8)});
  StartConcentration();
  // Snapshots keep coming at host pace; the client's play time now advances by its own slowed frames.
  Api::NetShotData shot;
  shot.Source = PlayerId(0, 2);
  shot.Direction = {0, 0, 1};
  shot.SetIsPiercingBullet(true);
  // The shot is stamped 1.35, ahead of the play time of 1.0, so it has to wait in its ring. It is
  // still held at 1.3 and is released at 1.4, the first frame past its time.
  system->SyncShot(shot, 1.35f);
  Frame(1.5f, {Mob(2, 9)}, 0.1f);  // play 1.1
  EXPECT_EQ(MobOf(remote).Position.x, 8.0f) << "1.5 lies ahead of the slowed play time";
  EXPECT_TRUE(combat.shots.empty());
  Frame(2.0f, {Mob(2, 10)}, 0.1f);  // play 1.2
  Frame(2.5f, {Mob(2, 11)}, 0.1f);  // play 1.3: not at the shot yet
  EXPECT_TRUE(combat.shots.empty());
  Frame(3.0f, {Mob(2, 12)}, 0.1f);  // play 1.4
  ASSERT_EQ(combat.shots.size(), 1u);
  const auto& bullet = combat.shots[0];
  EXPECT_EQ(bullet.SourceEntity, remote);
  EXPECT_EQ(bullet.LerpDist, 10.0f);
  EXPECT_TRUE(bullet.IsBot);
  EXPECT_EQ(bullet.BulletType, Shooting::EBullet::CoverPiercingBullet);
  // The bullet takes the play time of the frame that releases it, 1.4, and not the 1.35 it was
  // stamped with.
  EXPECT_NEAR(bullet.SpawnTime, 1.4f, 1e-4f);
  EXPECT_EQ(bullet.SourceRay.Direction, glm::vec3(0, 0, 1));
  Frame(3.5f, {Mob(2, 13)}, 0.2f);  // play 1.6: the snapshot of 1.5 is the newest behind it
  EXPECT_EQ(MobOf(remote).Position.x, 9.0f);
}

TEST_F(ClientReplayTest, TargetsTheHostDropsDieAndNewIdsAreSpawned) {
  const Entity session = EntitiesWorld::GetGameSessionEntity(0);
  GameModes::PveShootTargetsGameModeData mode;
  // The client knows targets 1 and 2 while the host will send 1 and 9. That covers the three
  // outcomes at once: 1 is updated, 2 dies and 9 is spawned.
  const Entity kept = Client().CreateEntity(EntitiesWorld::TargetArchetype(Client()));
  const Entity dropped = Client().CreateEntity(EntitiesWorld::TargetArchetype(Client()));
  Entities::TargetData data;
  data.Id = 1;
  Client().SetComponentData(kept, data);
  data.Id = 2;
  Client().SetComponentData(dropped, data);
  mode.Targets.Add(kept);
  mode.Targets.Add(dropped);
  Client().AddComponentData(session, mode);

  Api::NetTargetData targets[2];
  targets[0].Id = 1;
  targets[0].Health = 40;
  targets[1].Id = 9;
  Platform::Clock::Default().StepFrame(1.0f / 30);
  system->SyncTargets(targets, 1.0f);
  // An empty mob snapshot of the same time goes with the targets, so this frame has an entry in
  // both rings.
  system->SyncMobs({}, 1.0f);
  client->Update(1.0f / 30);
  EXPECT_EQ(Client().GetComponentData<Entities::TargetData>(kept).Health, 40);
  // A target missing from the host's list ends through a death event naming its entity, not by
  // being removed silently.
  ASSERT_EQ(Count<Entities::TargetDeathEvent>(), 1);
  Client().CreateEntityQuery<Entities::TargetDeathEvent>().ForEach<Entities::TargetDeathEvent>(
      [&](Entities::TargetDeathEvent& e) { EXPECT_EQ(e.Victim, dropped); });
  ASSERT_EQ(Count<GameModes::TargetSpawnEvent>(), 1);
  Client().CreateEntityQuery<GameModes::TargetSpawnEvent>().ForEach<GameModes::TargetSpawnEvent>(
      [&](GameModes::TargetSpawnEvent& e) { EXPECT_EQ(e.Id, 9); });
}

TEST_F(ClientReplayTest, SteadyFramesAllocateNothingInNormalAndSlowedReplay) {
  for (std::uint8_t slot = 0; slot < 16; ++slot) {
    // Welcome has already mirrored slots 0 to 2, so this adds bots for slots 3 to 15 and every
    // pawn has a player behind it.
    if (EntitiesWorld::GetPlayerFromId(PlayerId(0, slot)).IsNull()) system->SyncPlayer(Net(slot, 0));
    Pawn(slot);
  }
  std::array<Api::NetMobData, 16> mobs{};
  for (std::uint8_t slot = 0; slot < 16; ++slot) mobs[slot] = Mob(slot, 4);
  Api::NetShotData shot;
  shot.Source = PlayerId(0, 2);
  float t = 1;
  // Does the work of Frame() with a prepared array of 16 mobs and adds one shot per frame, so the
  // mob and shot rings are both written and read while allocations are counted.
  auto frame = [&] {
    t += 0.1f;
    Platform::Clock::Default().StepFrame(0.1);
    Api::NetGameModeData mode;
    mode.PlayTime = t;
    mode.PlayerStates[1] = GameModes::GameMode::EState::GameLoop;
    system->SyncGameMode(mode);
    system->SyncMobs(mobs, t);
    system->SyncShot(shot, t);
    client->Update(0.1f);
  };
  // As shipped, the combat channel is off; with it on, each bullet's log line is a text.
  Platform::Preferences::SetInt("LogModules",
                                ~static_cast<std::int32_t>(Lumora::Utils::Logger::Modules::Combat));
  // The reset comes before LoadSettings so that the preference just written is read and the combat
  // channel is off when the counting starts.
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  Lumora::Utils::Logger::Debug::LoadSettings();
  // 310 frames pass the ring capacity of 300, so the counted frames overwrite old entries.
  for (int i = 0; i < 310; ++i) frame();  // fill every ring
  // clear() keeps the capacity the vector gained in the warm-up, so recording 100 more bullets
  // does not make it grow and add to the count.
  combat.shots.clear();
  ::Testing::AllocationCounter normal;
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_EQ(normal.Stop(), 0u);
  // One bullet for each of the 100 frames shows that the shots were really replayed, so the zero
  // above is not the result of idle frames.
  EXPECT_EQ(combat.shots.size(), 100u);
  StartConcentration();
  // Five uncounted frames let the change to slowed replay settle before its own count begins.
  for (int i = 0; i < 5; ++i) frame();
  combat.shots.clear();
  ::Testing::AllocationCounter slowed;
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_EQ(slowed.Stop(), 0u);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
