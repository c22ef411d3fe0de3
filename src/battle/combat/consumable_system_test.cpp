/*
 * Runs ConsumableSystem inside the server world and checks the buff states, counts and hit points
 * left after a number of frames. A test builds a pawn with MakePawn, sets its buttons with Press,
 * lets Step run a frame and reads the records back through Data, Mob and Player. These getters
 * return copies, so a change counts only once it is written back with SetComponentData. Frame
 * counts stand for seconds: ten default steps of 0.1 make one second.
 */
#include "battle/combat/consumable_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/combat/combat_test_support_test.h"
#include "battle/world/battle_components.h"
#include "platform/clock.h"

namespace Korvane::Battle::Testing {
namespace {

using Buffs::BuffState;
using Buffs::ConsumablesData;
using Buffs::TemporaryBuff;

// The members player and mob hold the pawn made last, and the helpers work on that one alone. A
// test with several pawns has to save both entities after each MakePawn.
class ConsumableSystemTest : public CombatWorldTest {
 protected:
  // A server player owning `owned` of each consumable, with the record and a pawn of 100 health and
  // 100 armor at the given hit points.
  void MakePawn(const ConsumablesData& data, std::uint16_t health, std::uint16_t armor,
                std::uint16_t owned = 5, std::uint16_t session = 1) {
    player = MakePlayer(session, 1);
    PlayerData p = Server().GetComponentData<PlayerData>(player);
    p.Consumables = {owned, owned, owned};
    Server().SetComponentData(player, p);
    mob = EntitiesWorld::CreateMob(Server(), p.Id);
    Entities::MobData m;
    m._id = p.Id;
    // 100 health and 100 armor give a maximum of 200 hit points, the figure that medkit healing
    // and the full-health check work from.
    m.Stats._stats.Health = 100;
    m.Stats._stats.Armor = 100;
    m.SetHealth(health);
    m.SetArmor(armor);
    Server().SetComponentData(mob, m);
    Server().SetComponentData(mob, Entities::InputData{});
    Server().SetComponentData(player, data);
  }
  // Writes all three buttons at once, so a button passed as false is released even if an earlier
  // call had pressed it.
  void Press(bool ammo, bool medkit, bool drone) {
    auto input = Server().GetComponentData<Entities::InputData>(mob);
    input.SetUseConsumable1(ammo);
    input.SetUseConsumable2(medkit);
    input.SetUseDrone(drone);
    Server().SetComponentData(mob, input);
  }
  void Step(float dt = 0.1f, bool shot = false) {
    // The shot flag has to be on the pawn before the update, because the system takes a round only
    // in a frame where it reads the flag as set.
    if (shot) {
      auto m = Mob();
      m.SetIsMakeShot(true);
      Server().SetComponentData(mob, m);
    }
    // The system takes its time step from the clock and not from the argument of Update, so the
    // clock must be stepped first and by the same dt.
    Platform::Clock::Default().StepFrame(dt);
    server->Update(dt);
    // A pawn destroyed by the test has no input or mob record left to clean up.
    if (!Server().Exists(mob)) return;
    // Releasing the buttons makes a press last one frame. An ammo button left down would start the
    // ammo in one frame and finish it in the next, since the same button does both.
    Press(false, false, false);
    auto m = Mob();
    m.ResetCombatEvents();  // the frame's clean-up
    Server().SetComponentData(mob, m);
  }
  ConsumablesData Data() { return Server().GetComponentData<ConsumablesData>(player); }
  Entities::MobData Mob() { return Server().GetComponentData<Entities::MobData>(mob); }
  PlayerData Player() { return Server().GetComponentData<PlayerData>(player); }

  // TemporaryBuff takes the active time and then the cooldown, in seconds: the medkit works for 1
  // s and rests for 30 s. Its value of 50 is a percentage of the maximum, so it restores 100 of
  // 200 hit points.
  static ConsumablesData Stock(std::uint16_t ammo, std::uint16_t medkits, std::uint16_t drones) {
    ConsumablesData d;
    d.CoverPiercingState = TemporaryBuff(1, 2);
    d.CoverPiercingCount = ammo;
    d.MedikitState = TemporaryBuff(1, 30);
    d.MedikitValue = 50;
    d.MedikitCount = medkits;
    d.DroneState = TemporaryBuff(5, 10);
    d.DroneCount = drones;
    return d;
  }

  Entity player, mob;
};

TEST_F(ConsumableSystemTest, AWalkOverManyChunksReadsEachPlayersOwnPawn) {
  // Eight full sessions span several chunks, each walked with the records of the players ahead requested
  // (none past a chunk's end); every other wounded pawn asks for a medkit, and only those players spend one.
  struct Seat {
    Entity player, mob;
    bool pressed;
  };
  std::vector<Seat> seats;
  for (std::uint16_t session = 2; session <= 8; ++session) MakeSession(session);
  for (std::uint16_t session = 1; session <= 8; ++session) {
    for (int seat = 0; seat < PlayerId::PlayersCapacity; ++seat) {
      MakePawn(Stock(0, 3, 0), 20, 0, 5, session);
      // Pressed and idle seats alternate, so a walk that read the pawn of the neighbouring player
      // would spend medkits on exactly the wrong seats.
      seats.push_back({player, mob, seat % 2 == 1});
      if (seats.back().pressed) Press(false, true, false);
    }
  }
  std::vector<Platform::ArchetypeChunk> chunks;
  Server().CreateEntityQuery<ConsumablesData>().GetChunks(chunks);
  ASSERT_GT(chunks.size(), 6u);
  Platform::Clock::Default().StepFrame(0.1f);
  // The world is stepped directly here, as Step would clean up only the last pawn made.
  server->Update(0.1f);
  for (const Seat& seat : seats) {
    const auto data = Server().GetComponentData<ConsumablesData>(seat.player);
    EXPECT_EQ(data.MedikitCount, seat.pressed ? 2 : 3) << seat.player.Index;
    EXPECT_EQ(data.MedikitState == BuffState::Ready, !seat.pressed) << seat.player.Index;
  }
}

TEST_F(ConsumableSystemTest, CoverPiercingUsesOneRoundPerShotAndTogglesOff) {
  MakePawn(Stock(5, 0, 0), 100, 100);
  Press(true, false, false);
  Step();
  EXPECT_EQ(Data().CoverPiercingState.State, BuffState::Active);
  EXPECT_EQ(Mob().Stats.ActiveAttackConsumable(), GDI::Perks::BuffKind::ExplosiveAmmo);
  // Each shot lowers two counters, the system's own record and the player's owned stock, so both
  // go from 5 to 2.
  for (int i = 0; i < 3; ++i) Step(0.1f, true);
  EXPECT_EQ(Data().CoverPiercingCount, 2);
  EXPECT_EQ(Player().Consumables.CoverPiercingCount, 2);
  // Three seconds pass here against an active time of 1 s.
  for (int i = 0; i < 30; ++i) Step();  // the active phase never times out
  EXPECT_EQ(Data().CoverPiercingState.State, BuffState::Active);
  Press(true, false, false);
  Step();  // finished and stepped on into the cooldown in the same frame
  EXPECT_EQ(Data().CoverPiercingState.State, BuffState::Cooldowning);
  Step();
  EXPECT_EQ(Data().CoverPiercingState.State, BuffState::Cooldown);
  EXPECT_EQ(Mob().Stats.ActiveAttackConsumable(), GDI::Perks::BuffKind::None);
}

TEST_F(ConsumableSystemTest, AmmoWithNoActiveTimeStaysOnUntilToggledOff) {
  // The shipped design data gives the ammo an active time of 0: the tap must still switch it on.
  ConsumablesData stock = Stock(5, 0, 0);
  stock.CoverPiercingState = TemporaryBuff(0, 2);
  MakePawn(stock, 100, 100);
  Press(true, false, false);
  Step();
  // The first step already switched the ammo on; these frames show that a zero active time does
  // not end it later either.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(Data().CoverPiercingState.State, BuffState::Active);
  EXPECT_EQ(Mob().Stats.ActiveAttackConsumable(), GDI::Perks::BuffKind::ExplosiveAmmo);
  Step(0.1f, true);
  EXPECT_EQ(Data().CoverPiercingCount, 4);
  Press(true, false, false);
  Step();
  EXPECT_NE(Data().CoverPiercingState.State, BuffState::Active);
  EXPECT_EQ(Mob().Stats.ActiveAttackConsumable(), GDI::Perks::BuffKind::None);
}

TEST_F(ConsumableSystemTest, TheLastRoundFinishesTheAmmoAndCountsNeverWrap) {
  // the player record already shows none left: the shot must not wrap it to 65,535
  MakePawn(Stock(1, 0, 0), 100, 100, 0);
  Press(true, false, false);
  Step();
  // The shot takes the record from 1 to 0, and reaching 0 finishes the ammo in that same update,
  // which then steps it on into the cooldown. No second press is needed.
  Step(0.1f, true);
  EXPECT_EQ(Data().CoverPiercingCount, 0);
  EXPECT_EQ(Data().CoverPiercingState.State, BuffState::Cooldowning);
  EXPECT_EQ(Player().Consumables.CoverPiercingCount, 0);
}

TEST_F(ConsumableSystemTest, MedkitHealsHalfTheMaximumOverItsActiveTimeHealthFirst) {
  MakePawn(Stock(0, 2, 0), 10, 0);
  Press(false, true, false);
  Step();
  // The starting frame only takes the medkit from the stock, because healing needs the state
  // Active or Finish. The first points therefore arrive in the second frame.
  Step();
  const std::uint16_t early = Mob().HitPoints();
  EXPECT_GT(early, 10);
  // 60 is the starting 10 plus half of the 100 points to be restored.
  EXPECT_LT(early, 60);
  EXPECT_EQ(Mob().Stats.ActiveDefenceConsumable(), GDI::Perks::BuffKind::Medkit);
  // These 1.5 s outlast the active time, so the finishing frame is included. Each frame pays the
  // whole points owed so far minus those already paid, so the parts add up to exactly 100 without
  // rounding loss.
  for (int i = 0; i < 15; ++i) Step();
  EXPECT_EQ(Mob().Health(), 100);
  EXPECT_EQ(Mob().Armor(), 10);  // 100 of 200 hit points: 90 health, the rest armor
  EXPECT_EQ(Data().MedikitCount, 1);
  EXPECT_EQ(Player().Consumables.MediKitCount, 4);
  EXPECT_EQ(Mob().Stats.ActiveDefenceConsumable(), GDI::Perks::BuffKind::None);
}

TEST_F(ConsumableSystemTest, AtFullHealthTheMedkitButtonFallsThroughToTheDrone) {
  // With 200 of 200 hit points the medkit branch fails its own condition, so the drone button is
  // looked at next. A wounded pawn pressing both would get only the medkit.
  MakePawn(Stock(0, 2, 2), 100, 100);
  Press(false, true, true);
  Step();
  EXPECT_EQ(Data().MedikitState.State, BuffState::Ready);
  EXPECT_EQ(Data().DroneState.State, BuffState::Active);
  EXPECT_EQ(Data().DroneCount, 1);
}

TEST_F(ConsumableSystemTest, BattleRageRunsAThirtySecondCooldownInOneAndAHalf) {
  MakePawn(Stock(0, 1, 0), 50, 0);
  Press(false, true, false);
  Step();
  for (int i = 0; i < 12 && !Data().MedikitState.IsCooldown(); ++i) Step();
  ASSERT_TRUE(Data().MedikitState.IsCooldown());
  // The perk is set only once the cooldown has begun, so the frames counted below belong to the
  // cooldown alone.
  auto m = Mob();
  m.Stats.SetActivePerk(GDI::Perks::BuffKind::Active_BattleRage);
  Server().SetComponentData(mob, m);
  int frames = 0;
  while (Data().MedikitState.State != BuffState::Ready && frames < 1000) {
    Step();
    ++frames;
  }
  // 30 s times 0.05 is 1.5 s, or 15 frames of 0.1 s; the upper bound leaves two frames for state
  // changes and rounding.
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 17);
}

TEST_F(ConsumableSystemTest, LosingThePawnPutsEveryConsumableBackToReadyWithoutRefund) {
  MakePawn(Stock(3, 2, 2), 50, 0);
  Press(false, true, false);
  Step();
  ASSERT_EQ(Data().MedikitState.State, BuffState::Active);
  Server().DestroyEntity(mob);
  Step();
  EXPECT_EQ(Data().MedikitState.State, BuffState::Ready);
  // One of the two medkits was spent when the buff started, and the reset touches the states but
  // not the counts.
  EXPECT_EQ(Data().MedikitCount, 1);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
