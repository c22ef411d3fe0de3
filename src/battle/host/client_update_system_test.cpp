// Tests of the client state application: the local session and mirrored players at Welcome, a second
// Welcome, the player mirror, counters only from this session, the latency measure, and snapshot intake
// that drops non-finite times and allocates nothing.
#include "battle/host/client_update_system.h"

#include <gtest/gtest.h>

#include <limits>

#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/buff_records.h"
#include "core/shipped_design_data_test.h"
#include "platform/clock.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

class ClientUpdateTest : public BattleWorldTest {
 protected:
  static void SetUpTestSuite() { RegisterBattleClientSystems(); }
  void SetUp() override {
    BattleWorldTest::SetUp();
    Common::Core::Testing::UseShippedDesignData();
    EntitiesWorld::DestroyBattleWorld(client);
    client = EntitiesWorld::CreateBattleWorld(true);
    system = client->GetExistingSystem<ClientUpdateSystem>();
    ASSERT_NE(system, nullptr);
  }
  static Api::NetPlayerData Net(std::uint8_t slot, std::uint64_t uid, std::uint8_t team = 0) {
    Api::NetPlayerData p;
    p.Id = PlayerId(0, slot);
    p.Uid = uid;
    p.TeamId = team;
    p.Name = InlineText62(uid == 0 ? "bot" : "Ann");
    p.Consumables = {1, 2, 0};
    return p;
  }
  void Welcome(std::uint8_t mySlot, std::uint16_t session = 9) {
    const Api::NetPlayerData players[] = {Net(0, 0, 1), Net(1, 1001), Net(2, 0)};
    const GameModes::BattleMatchSetting setting(GDI::EntityType(0xC003), 0,
                                                GDI::Matches::MatchInfo::EMapAppearance::Day);
    system->Welcome(55, session, {}, 3, 2, setting, {}, mySlot, players);
  }
  ClientUpdateSystem* system = nullptr;
};

TEST_F(ClientUpdateTest, WelcomeMakesTheLocalSessionAndMirrorsEveryPlayer) {
  Welcome(1);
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
  EXPECT_EQ(Client().GetComponentData<PlayerData>(slot2).Stats.BaseStats.Health, 333);
  system->SyncPlayer(Net(2, 2002));  // a player took over the bot's slot
  EXPECT_EQ(EntitiesWorld::GetPlayerFromId(PlayerId(0, 2)), slot2);
  EXPECT_EQ(Client().GetComponentData<PlayerData>(slot2).Uid, 2002u);
}

TEST_F(ClientUpdateTest, CountersOnlyFromThisSessionAndLatencyIsTheRoundTripLessAFrame) {
  Welcome(1);
  const PlayerId me(0, 1);
  system->TakeKillStreaks(me, Lumora::Utils::Int16Flags(5), 10, 2, 8);
  EXPECT_EQ(Client().GetComponentData<PlayerData>(system->Player()).KillStreaks(), 0);
  system->TakeKillStreaks(me, Lumora::Utils::Int16Flags(5), 10, 2, 9);
  EXPECT_EQ(Client().GetComponentData<PlayerData>(system->Player()).KillStreaks(), 5);

  auto& clock = Platform::Clock::Default();
  clock.StepFrame(0.016);
  const float sentAt = static_cast<float>(clock.RealtimeSinceStartup());
  clock.StepFrame(0.104);
  clock.StepFrame(0.016);  // echoed 0.120 s after it was taken, in frames of 0.016 s
  system->SyncInputNetLatency(me, sentAt, 9);
  EXPECT_NEAR(system->NetLatency(), 0.104f, 1e-4f);
  system->SyncInputNetLatency(me, static_cast<float>(clock.RealtimeSinceStartup()), 9);
  EXPECT_NEAR(system->NetLatency(), 0.016f, 1e-4f) << "never below one frame";
}

TEST_F(ClientUpdateTest, SnapshotIntakeDropsNonFiniteTimesAndAllocatesNothing) {
  Welcome(1);
  std::array<Api::NetMobData, 16> mobs{};
  for (int i = 0; i < 16; ++i) mobs[static_cast<std::size_t>(i)].Id = PlayerId(0, i);
  system->SyncMobs(mobs, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(system->MobHistory().IsEmpty());
  system->SyncMobs(mobs, 1.0f);
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 400; ++i) {
    system->SyncMobs(mobs, 1.0f + static_cast<float>(i));
    system->SyncShot(Api::NetShotData(), 1.0f);
    system->SyncGameMode(Api::NetGameModeData());
  }
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(system->MobHistory().Size(), ClientUpdateSystem::HistoryCapacity);
  EXPECT_EQ(system->MobHistory().Front().Count, 16);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
