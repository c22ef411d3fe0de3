/*
 * Checks how DronesSystem picks, marks and drops targets in the server world. Pawns are made with
 * MakeMob and the drone is created directly through EntitiesWorld, so no consumable button or
 * count is involved. Step wipes the marks of the pawns listed in mobs before it runs a frame, so a
 * pawn missing from that list would keep its old marks.
 */
#include "battle/combat/drones_system.h"

#include <gtest/gtest.h>

#include "battle/combat/combat_test_support_test.h"
#include "battle/world/mob_data.h"
#include "gamedata/consumables.h"
#include "platform/clock.h"

namespace Korvane::Battle::Testing {
namespace {

using Buffs::DroneData;

class DronesSystemTest : public CombatWorldTest {
 protected:
  void SetUp() override {
    CombatWorldTest::SetUp();
    settings.MinSearchTime = GDI::ByteMultRecord(10);  // 1 s
    // Equal limits leave no random spread in the search pause, so the frame counts in the tests
    // are exact.
    settings.MaxSearchTime = GDI::ByteMultRecord(10);
    settings.MaxTargetsCount = 2;
    // The long active time keeps the drone working through all the steps of a test.
    settings.Timers.BaseLevel.ActiveTime = 100;
  }
  Entity MakeMob(std::uint8_t team, std::uint64_t uid) {
    const Entity player = MakePlayer(1, uid);
    const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, Server());
    const Entity mob = EntitiesWorld::CreateMob(Server(), id);
    Entities::MobData m;
    // FindTarget returns the id stored in the mob record, so it has to match the player the pawn
    // was created for.
    m._id = id;
    m.TeamId = team;
    Server().SetComponentData(mob, m);
    return mob;
  }
  Entities::MobData Mob(Entity e) { return Server().GetComponentData<Entities::MobData>(e); }
  // The previous frame's clean-up, then one frame: marks seen after it are this frame's.
  void Step(float dt = 0.1f) {
    for (Entity e : mobs) {
      if (!Server().Exists(e)) continue;
      auto m = Mob(e);
      m.ResetCombatEvents();
      m.DroneTargets = {};
      Server().SetComponentData(e, m);
    }
    Platform::Clock::Default().StepFrame(dt);
    server->Update(dt);
  }

  GDI::Perks::Consumables::DroneConsumableSettings settings;
  std::vector<Entity> mobs;
};

TEST_F(DronesSystemTest, MarksAtMostItsTargetsAndDropsOneThatMoves) {
  const Entity owner = MakeMob(0, 1);
  const Entity e1 = MakeMob(1, 2), e2 = MakeMob(1, 3), e3 = MakeMob(1, 4);
  mobs = {owner, e1, e2, e3};
  const Entity drone = EntitiesWorld::CreateDrone(Server(), Mob(owner).Id(), settings);
  // 3.5 s would be enough to add all three enemies, so stopping at two shows the limit and not a
  // lack of time.
  for (int i = 0; i < 35; ++i) Step();  // three search pauses
  const auto marked = [&] {
    int n = 0;
    for (Entity e : {e1, e2, e3}) n += Mob(e).IsMarkedByDrone();
    return n;
  };
  Step();
  EXPECT_EQ(Server().GetComponentData<DroneData>(drone).Targets.Count(), 2);
  EXPECT_EQ(marked(), 2);
  EXPECT_FALSE(Mob(owner).IsMarkedByDrone());
  EXPECT_EQ(__builtin_popcount(Mob(owner).DroneTargets.Value), 2);

  const PlayerId first = Server().GetComponentData<DroneData>(drone).Targets[0];
  const Entity mover = EntitiesWorld::GetMobFromId(first);
  auto moving = Mob(mover);
  moving.States.SetMobState(Entities::Mob::EState::Run);
  Server().SetComponentData(mover, moving);
  Step();
  EXPECT_EQ(CountLog("[DronesSystem] remove moving target"), 1u);
  // Moving targets are removed before the marking loop, so the mark is already missing in the
  // frame the enemy starts to run.
  EXPECT_FALSE(Mob(mover).IsMarkedByDrone());
  // 1.2 s covers one search pause. The runner is still not idle, which leaves the third enemy as
  // the only candidate.
  for (int i = 0; i < 12; ++i) Step();  // the next pause picks the third enemy
  EXPECT_EQ(Server().GetComponentData<DroneData>(drone).Targets.Count(), 2);
  EXPECT_FALSE(Mob(mover).IsMarkedByDrone());
}

TEST_F(DronesSystemTest, ADroneWhoseOwnerDiedIsDestroyed) {
  const Entity owner = MakeMob(0, 1);
  const Entity enemy = MakeMob(1, 2);
  mobs = {owner, enemy};
  const Entity drone = EntitiesWorld::CreateDrone(Server(), Mob(owner).Id(), settings);
  for (int i = 0; i < 12; ++i) Step();
  ASSERT_TRUE(Mob(enemy).IsMarkedByDrone());
  // Only the pawn goes; its player stays, and losing either one is enough to make the drone an
  // orphan.
  Server().DestroyEntity(owner);
  Step();
  EXPECT_FALSE(Server().Exists(drone));
  Step();
  EXPECT_FALSE(Mob(enemy).IsMarkedByDrone());
}

TEST_F(DronesSystemTest, DesignTargetCountsAboveTheListAreClampedAndFindTargetSeesFifteenEnemies) {
  settings.MaxTargetsCount = 40;
  const Entity owner = MakeMob(0, 1);
  // Ids 2 to 16 make 15 enemies, which together with the owner fill a session of 16.
  for (std::uint64_t uid = 2; uid <= 16; ++uid) mobs.push_back(MakeMob(1, uid));
  const Entity drone = EntitiesWorld::CreateDrone(Server(), Mob(owner).Id(), settings);
  // The list holds six targets, so a setting of 40 becomes 6.
  EXPECT_EQ(Server().GetComponentData<DroneData>(drone).MaxTargets, 6);
  Lumora::Utils::StructBuffer::StructList6<PlayerId> none;
  // The choice is random, so one call would prove little; the loop repeats it with an empty target
  // list.
  for (int i = 0; i < 50; ++i) EXPECT_NE(DroneData().Owner, Buffs::DronesSystem::FindTarget(1, 0, none));
}

}  // namespace
}  // namespace Korvane::Battle::Testing
