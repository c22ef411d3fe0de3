/*
 * Checks the timed buff, the three perk slots and the system that drives them. The buff tests step
 * the state machine by hand, the slot tests call ActivePerksData directly, and the system tests
 * put perks on a player with a pawn, step the server world and read the components back. Button
 * flags written to the pawn stay set until they are written again, so a test releases them when it
 * wants a single start. Loops that wait for Ready have an upper bound, so a buff that gets stuck
 * fails a check and does not hang the run.
 */
#include "battle/combat/active_perks_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/combat/combat_test_support_test.h"
#include "battle/world/battle_components.h"
#include "battle/world/buff_records.h"
#include "framework/errors.h"
#include "platform/clock.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

using Buffs::ActivePerkData;
using Buffs::ActivePerksData;
using Buffs::BuffKind;
using Buffs::BuffState;
using Buffs::TemporaryBuff;
using Buffs::TemporaryBuffStateMachine;

// The states a buff passes through, one entry per frame, from Start until it is Ready again.
std::vector<BuffState> Walk(TemporaryBuff buff, float dt, float timeMult = 1) {
  // The buff is a copy, so the caller's stays untouched. States are recorded after each step,
  // which is why Start itself is not in the list.
  std::vector<BuffState> states;
  buff.Start();
  // After 1000 steps the walk gives up; the last entry is then not Ready, which the callers'
  // checks on back() catch.
  for (int i = 0; i < 1000 && buff.State != BuffState::Ready; ++i) {
    TemporaryBuffStateMachine::Process(buff, timeMult, dt);
    EXPECT_TRUE(std::isfinite(buff.Progress));
    states.push_back(buff.State);
  }
  return states;
}

std::size_t CountOf(const std::vector<BuffState>& states, BuffState s) {
  return static_cast<std::size_t>(std::count(states.begin(), states.end(), s));
}

// Adds nothing of its own; the base supplies the captured log and CountLog.
class TemporaryBuffTest : public ECS::Testing::EcsCoreTest {};

TEST_F(TemporaryBuffTest, PhasesRunInOrderAndTheOneFrameStatesShowOnce) {
  // active 1 s, roll-back 0.5 s, cooldown 2 s at 0.25 s a frame; the frame that reaches the end of a
  // phase already shows the next state
  const std::vector<BuffState> states = Walk(TemporaryBuff(1, 0.5f, 2), 0.25f);
  // Progress reaches 0.25, 0.5 and 0.75 in Active; the fourth frame completes the second and shows
  // Finish.
  EXPECT_EQ(CountOf(states, BuffState::Active), 3u);
  EXPECT_EQ(CountOf(states, BuffState::Finish), 1u);
  // Half a second is two frames: the first shows RollBack, the second reaches its end and already
  // shows Cooldowning.
  EXPECT_EQ(CountOf(states, BuffState::RollBack), 1u);
  EXPECT_EQ(CountOf(states, BuffState::Cooldowning), 1u);
  EXPECT_EQ(states.back(), BuffState::Ready);
  // Compares the enum's values, so they must ascend in the order of the phases. The closing Ready
  // is left out because the cycle returns to it.
  EXPECT_TRUE(std::is_sorted(states.begin(), states.end() - 1));
  for (const char* line :
       {"[TemporaryBuff] - Start: Started", "[TemporaryBuff] - Activate: Activated",
        "[TemporaryBuff] - Finish: Finished", "[TemporaryBuff] - Deactivate: Deactivated to rollback",
        "[TemporaryBuff] - Rollbacked: Rollbacked",
        "[TemporaryBuff] - Cooldown: ", "[TemporaryBuff] - Ready: Is ready"}) {
    EXPECT_EQ(CountLog(line), 1u) << line;
  }
}

TEST_F(TemporaryBuffTest, WithoutRollbackFinishGoesStraightToCooldowning) {
  // With two lengths given, they are the active time and the cooldown, and there is no roll-back.
  const std::vector<BuffState> states = Walk(TemporaryBuff(0.5f, 0.5f), 0.25f);
  EXPECT_EQ(CountOf(states, BuffState::RollBack), 0u);
  const auto finish = std::find(states.begin(), states.end(), BuffState::Finish);
  ASSERT_NE(finish, states.end());
  EXPECT_EQ(*(finish + 1), BuffState::Cooldowning);
  EXPECT_EQ(CountLog("Deactivated to cooldown"), 1u);
}

TEST_F(TemporaryBuffTest, TimeMultiplierStretchesTheTimedPhase) {
  // 1 s of active time at 0.1 s a frame, up to the frame that shows Finish: 10 frames, 20 at twice the
  // time, 5 at half.
  const auto activeFrames = [](float mult) {
    const std::vector<BuffState> states = Walk(TemporaryBuff(1, 0), 0.1f, mult);
    return CountOf(states, BuffState::Active) + CountOf(states, BuffState::Finish);
  };
  EXPECT_EQ(activeFrames(1), 10u);
  EXPECT_EQ(activeFrames(2), 20u);
  EXPECT_EQ(activeFrames(0.5f), 5u);
}

TEST_F(TemporaryBuffTest, ZeroLengthsZeroTimeAndZeroMultipliersStayFiniteAndEnd) {
  struct Case {
    TemporaryBuff buff;
    float dt, mult;
  };
  // Zero lengths with a zero step would be 0/0 in a plain division. The other cases cover a
  // multiplier of 0, a negative one and negative lengths; each walk must keep its progress finite
  // and still reach Ready.
  for (const Case& c : {Case{TemporaryBuff(0, 0, 0), 0, 1}, Case{TemporaryBuff(0, 0, 0), 0, 0},
                        Case{TemporaryBuff(1, 0, 1), 0.5f, 0}, Case{TemporaryBuff(1, 0, 1), 0.5f, -3},
                        Case{TemporaryBuff(-1, -1, -1), 0.1f, 1}}) {
    const std::vector<BuffState> states = Walk(c.buff, c.dt, c.mult);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), BuffState::Ready) << c.buff.ActiveTime << " dt " << c.dt << " x" << c.mult;
  }
}

TEST_F(TemporaryBuffTest, ReadyIsLeftAloneAndAnUnknownStateIsAnArgumentError) {
  TemporaryBuff ready(1, 1);
  // A marker value: any work done on a Ready buff would move it.
  ready.Progress = 0.5f;
  TemporaryBuffStateMachine::Process(ready, 1, 1);
  EXPECT_EQ(ready.State, BuffState::Ready);
  EXPECT_EQ(ready.Progress, 0.5f);

  TemporaryBuff broken(1, 1);
  // 9 is not a declared state; the error is expected to name the value it met.
  broken.State = static_cast<BuffState>(9);
  try {
    TemporaryBuffStateMachine::Process(broken, 1, 0.1f);
    FAIL() << "no error";
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "State = 9");
  }
}

TEST_F(TemporaryBuffTest, TransitionsActOnlyFromTheirSourceState) {
  TemporaryBuff buff(1, 1);
  // On a Ready buff none of the three calls changes the state or writes to the log.
  buff.Finish();
  buff.Cooldown();
  buff.Ready();
  EXPECT_EQ(buff.State, BuffState::Ready);
  EXPECT_TRUE(log.Messages().empty());
  buff.Start();
  // The buff is already in Start, so the repeated call is ignored and the log keeps a single
  // entry.
  buff.Start();
  EXPECT_EQ(CountLog("Started"), 1u);
  // The argument chooses where the buff ends: false makes it Ready at once, true sends it to
  // Cooldown with its progress back at 0, as the 0.3 set below shows.
  buff.ForceFinish(false);
  EXPECT_EQ(buff.State, BuffState::Ready);
  buff.Start();
  buff.Progress = 0.3f;
  buff.ForceFinish(true);
  EXPECT_EQ(buff.State, BuffState::Cooldown);
  EXPECT_EQ(buff.Progress, 0);
}

// [SECTION] Perk slots

ActivePerkData Perk(BuffKind kind, BuffState state = BuffState::Ready) {
  ActivePerkData perk(kind, 1);
  // One second active, no roll-back and one second of cooldown, so a run goes from Finish straight
  // to Cooldowning.
  perk.Buff = TemporaryBuff(1, 0, 1);
  perk.Buff.State = state;
  return perk;
}

// The kind decides the slot, not the order of assignment: hold breath goes to slot 1,
// concentration to 2 and deadly shot to 3.
ActivePerksData ThreePerks() {
  ActivePerksData perks;
  perks.AssignPerk(Perk(BuffKind::Active_HoldBreath));
  perks.AssignPerk(Perk(BuffKind::Active_Concentration));
  perks.AssignPerk(Perk(BuffKind::Active_DeadlyShot));
  return perks;
}

TEST_F(TemporaryBuffTest, OnePerkRunsAtATimeAndNoneDuringTheGlobalCooldown) {
  ActivePerksData perks = ThreePerks();
  perks.StartPerk1();
  ActivePerkData running;
  ASSERT_TRUE(perks.TryGetActivePerk(running));
  EXPECT_EQ(running.Kind, BuffKind::Active_HoldBreath);
  // Slot 1 is running, so this request is refused with a log line and slot 2 stays Ready.
  perks.StartPerk2();
  EXPECT_EQ(perks.Perk2.Buff.State, BuffState::Ready);
  EXPECT_EQ(CountLog("[ActivePerksData] - StartPerk: Perk"), 1u);
  EXPECT_EQ(CountLog("cant be started"), 1u);

  ActivePerksData cooling = ThreePerks();
  cooling.IsOnGlobalCooldown = true;
  cooling.GlobalCooldownProgress = 0.4f;
  cooling.StartPerk3();
  EXPECT_EQ(cooling.Perk3.Buff.State, BuffState::Ready);
  // A slot that is ready itself reports the progress of the global cooldown.
  EXPECT_FLOAT_EQ(cooling.GetPerk2Cooldown(), 0.4f);
  cooling.Perk1.Buff.State = BuffState::Cooldown;
  cooling.Perk1.Buff.Progress = 0.2f;
  // A slot in its own cooldown reports that progress, 0.2, even though the global cooldown is at
  // 0.4.
  EXPECT_FLOAT_EQ(cooling.GetPerk1Cooldown(), 0.2f);
  cooling.IsOnGlobalCooldown = false;
  EXPECT_FLOAT_EQ(cooling.GetPerk3Cooldown(), 0);

  ActivePerksData empty;
  empty.StartPerk3();  // no perk in the slot
  EXPECT_EQ(empty.Perk3.Buff.State, BuffState::Ready);
}

TEST_F(TemporaryBuffTest, ForceTerminateSendsEveryStartedPerkToCooldown) {
  ActivePerksData perks = ThreePerks();
  perks.Perk1.Buff.State = BuffState::Active;
  perks.Perk2.Buff.State = BuffState::RollBack;
  perks.ForceTerminatePerks();
  EXPECT_EQ(perks.Perk1.Buff.State, BuffState::Cooldown);
  EXPECT_EQ(perks.Perk2.Buff.State, BuffState::Cooldown);
  EXPECT_EQ(perks.Perk3.Buff.State, BuffState::Ready);
  // A perk in Cooldown counts as inactive but not as ready; the system needs the difference, since
  // it has to keep processing slots that cool down.
  EXPECT_TRUE(perks.IsAllInactive());
  EXPECT_FALSE(perks.IsAllReady());
}

// [SECTION] System

class ActivePerksSystemTest : public CombatWorldTest {
 protected:
  // A player (uid 0 is a bot) with the perks and a pawn.
  void MakePawn(const ActivePerksData& perks, std::uint64_t uid = 1) {
    player = MakePlayer(1, uid);
    const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, Server());
    mob = EntitiesWorld::CreateMob(Server(), id);
    Entities::MobData data;
    data._id = id;
    data.Stats._stats.Health = 100;
    // A multiplier of 1 leaves cooldown lengths as they are; the endurance test replaces it with
    // 0.
    data.Stats._stats.ActivePerkCooldownMult = 1;
    Server().SetComponentData(mob, data);
    // Press reads this component back from the pawn, so it has to exist first.
    Server().SetComponentData(mob, Entities::InputData{});
    Server().SetComponentData(player, perks);
  }
  void Step(float dt) {
    // The clock goes first because the system takes its frame time from the clock, not from the
    // value passed to Update.
    Platform::Clock::Default().StepFrame(dt);
    server->Update(dt);
  }
  ActivePerksData Perks() { return Server().GetComponentData<ActivePerksData>(player); }
  // Returns a copy, as do its neighbours: a changed record takes effect only once it is written
  // back with SetComponentData.
  Entities::MobData Mob() { return Server().GetComponentData<Entities::MobData>(mob); }
  PlayerData Player() { return Server().GetComponentData<PlayerData>(player); }
  // Slot 12 stands for buttons 1 and 2 together, and 0 releases all three.
  void Press(int slot) {
    auto input = Server().GetComponentData<Entities::InputData>(mob);
    input.SetUsePerk1(slot == 1 || slot == 12);
    input.SetUsePerk2(slot == 2 || slot == 12);
    input.SetUsePerk3(slot == 3);
    Server().SetComponentData(mob, input);
  }

  Entity player, mob;
};

TEST_F(ActivePerksSystemTest, TwoButtonsStartOnlyTheLowerSlot) {
  MakePawn(ThreePerks());
  Press(12);
  Step(0.1f);
  EXPECT_NE(Perks().Perk1.Buff.State, BuffState::Ready);
  EXPECT_EQ(Perks().Perk2.Buff.State, BuffState::Ready);
  // The start and its effect on the pawn happen in the same frame as the press.
  EXPECT_EQ(Mob().Stats.ActivePerk(), BuffKind::Active_HoldBreath);
}

TEST_F(ActivePerksSystemTest, DeadlyShotEndsOnTheFirstShotAndStartsTheGlobalCooldown) {
  ActivePerksData perks = ThreePerks();
  // With 100 s of active time the perk cannot run out during the test, so only the shot can end
  // it.
  perks.Perk3.Buff = TemporaryBuff(100, 0, 1);
  perks.Perk3.Params = 25;  // 2.5 x
  MakePawn(perks);
  Press(3);
  Step(0.1f);
  Press(0);
  EXPECT_EQ(Perks().Perk3.Buff.State, BuffState::Active);
  EXPECT_FLOAT_EQ(Mob().Stats.KillerShotPerkMultiplier(), 2.5f);
  EXPECT_EQ(Mob().Stats.ActivePerk(), BuffKind::Active_DeadlyShot);
  Step(0.1f);
  EXPECT_EQ(Perks().Perk3.Buff.State, BuffState::Active);

  auto shot = Mob();
  shot.SetIsMakeShot(true);
  Server().SetComponentData(mob, shot);
  Step(0.1f);
  // One frame covers two transitions: the system finishes the perk on the shot, and the state
  // machine, with no roll-back to run, moves it on to Cooldowning.
  EXPECT_EQ(Perks().Perk3.Buff.State, BuffState::Cooldowning);
  EXPECT_EQ(Mob().Stats.ActivePerk(), BuffKind::None);
  EXPECT_TRUE(Perks().IsOnGlobalCooldown);
}

TEST_F(ActivePerksSystemTest, HoldBreathShakeIsTakenBackOverItsWholeRun) {
  ActivePerksData perks;
  ActivePerkData hold(BuffKind::Active_HoldBreath, 0);
  // Four signed bytes, lowest first: character shake -2 while active and 3 in roll-back, then
  // weapon shake -1 and 1. The casts to an unsigned byte keep the sign bits of the negative values
  // out of the bytes above.
  hold.Params = static_cast<std::uint8_t>(-2) | 3u << 8 | static_cast<std::uint8_t>(-1) << 16 | 1u << 24;
  hold.Buff = TemporaryBuff(0.3f, 0.2f, 0.2f);
  perks.AssignPerk(hold);
  MakePawn(perks);
  Press(1);
  Step(0.1f);
  Press(0);
  // The active pair times 100: -2 gives -200 and -1 gives -100.
  EXPECT_EQ(Player().Stats.Percents.CharacterShake, -200);
  EXPECT_EQ(Player().Stats.Percents.WeaponShake, -100);
  bool sawRollback = false;
  for (int i = 0; i < 60 && Perks().Perk1.Buff.State != BuffState::Ready; ++i) {
    Step(0.1f);
    if (Perks().Perk1.Buff.State == BuffState::RollBack) {
      sawRollback = true;
      // 300 and not 100: the active -200 was taken back before the roll-back amount was added.
      EXPECT_EQ(Player().Stats.Percents.CharacterShake, 300);
      EXPECT_EQ(Player().Stats.Percents.WeaponShake, 100);
    }
  }
  // Without this the checks inside the loop could be passed over unnoticed if no step ended in
  // roll-back.
  EXPECT_TRUE(sawRollback);
  EXPECT_EQ(Perks().Perk1.Buff.State, BuffState::Ready);
  EXPECT_EQ(Player().Stats.Percents.CharacterShake, 0);
  EXPECT_EQ(Player().Stats.Percents.WeaponShake, 0);
  EXPECT_EQ(Mob().Stats.ActivePerk(), BuffKind::None);
}

TEST_F(ActivePerksSystemTest, ChameleonHidesThePawnAndConcentrationSendsItBackToCover) {
  ActivePerksData perks;
  perks.AssignPerk(Perk(BuffKind::Active_Chameleon));
  perks.AssignPerk(Perk(BuffKind::Active_Concentration));
  MakePawn(perks);
  // Chameleon sits in slot 3 although it was assigned first; concentration is in slot 2.
  Press(3);
  Step(0.1f);
  EXPECT_TRUE(Mob().IsInvisible());
  Press(0);
  for (int i = 0; i < 80; ++i) Step(0.1f);  // finish, cooldown and the global cooldown of 5 s
  EXPECT_FALSE(Mob().IsInvisible());
  ASSERT_TRUE(Perks().IsAllReady());
  // While the global cooldown ran, the press of slot 2 below would be refused.
  ASSERT_FALSE(Perks().IsOnGlobalCooldown);

  auto standing = Mob();
  // Cleared first, so that the flag found at the end must have been set by concentration
  // finishing.
  standing.States.SetIsSeekingCover(false);
  Server().SetComponentData(mob, standing);
  Press(2);
  Step(0.1f);
  Press(0);
  // Enough steps to pass the one second of active time and the frame after it, in which Finish is
  // applied.
  for (int i = 0; i < 12; ++i) Step(0.1f);
  EXPECT_TRUE(Mob().States.IsSeekingCover());
}

TEST_F(ActivePerksSystemTest, BotsGetNoPerksAndALostPawnCoolsThemDown) {
  // Uid 0 makes the player a bot, so the press below must have no effect.
  MakePawn(ThreePerks(), 0);
  Press(1);
  Step(0.1f);
  EXPECT_EQ(Perks().Perk1.Buff.State, BuffState::Ready);

  auto human = Player();
  // Button 1 is still down from before, so the perk starts in the next step as soon as the player
  // counts as human.
  human.Uid = 7;
  Server().SetComponentData(player, human);
  Step(0.1f);
  ASSERT_EQ(Perks().Perk1.Buff.State, BuffState::Active);
  // Only the pawn goes; the player entity and its perks stay, which leads UpdatePlayer into its
  // branch without a pawn.
  Server().DestroyEntity(mob);
  Step(0.1f);
  EXPECT_EQ(Perks().Perk1.Buff.State, BuffState::Cooldown);
  EXPECT_EQ(Player().Stats.Percents.CharacterShake, 0);
}

TEST_F(ActivePerksSystemTest, EnduranceOfAHundredPercentStillEndsTheCooldown) {
  ActivePerksData perks = ThreePerks();
  perks.IsOnGlobalCooldown = true;
  perks.Perk1.Buff.State = BuffState::Cooldown;
  MakePawn(perks);
  auto data = Mob();
  // Taken as it is, 0 would be a divisor in the global cooldown. The floor of 0.01 turns 5 s into
  // 0.05 s, so a step of 0.1 s adds 2 to the progress, which is then capped at 1.
  data.Stats._stats.ActivePerkCooldownMult = 0;
  Server().SetComponentData(mob, data);
  for (int i = 0; i < 1000 && !Perks().IsAllReady(); ++i) Step(0.1f);
  EXPECT_TRUE(Perks().IsAllReady());
  EXPECT_FALSE(Perks().IsOnGlobalCooldown);
  EXPECT_TRUE(std::isfinite(Perks().GlobalCooldownProgress));
}

TEST_F(ActivePerksSystemTest, ASteadyFrameWithAPerkRunningAllocatesNothing) {
  ActivePerksData perks = ThreePerks();
  // 1000 s of active time keeps the perk in Active for the whole measurement.
  perks.Perk1.Buff = TemporaryBuff(1000, 0, 1);
  MakePawn(perks);
  Press(1);
  Step(0.01f);
  Press(0);
  // These steps come before the counter, so allocations made on starting the perk are not counted.
  Step(0.01f);
  Step(0.01f);
  ASSERT_EQ(Perks().Perk1.Buff.State, BuffState::Active);
  // every consumable running as well: ammo on, a long medkit healing, a drone cooling down
  Buffs::ConsumablesData consumables;
  consumables.CoverPiercingState = TemporaryBuff(1, 1);
  consumables.CoverPiercingState.State = BuffState::Active;
  consumables.CoverPiercingCount = 3;
  consumables.MedikitState = TemporaryBuff(1000, 1);
  consumables.MedikitState.State = BuffState::Active;
  consumables.MedikitValue = 50;
  consumables.DroneState = TemporaryBuff(1, 1000);
  consumables.DroneState.State = BuffState::Cooldown;
  Server().SetComponentData(player, consumables);
  // Two more steps let the newly added consumables settle before counting begins.
  Step(0.01f);
  Step(0.01f);
  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) Step(0.01f);
  EXPECT_EQ(counter.Stop(), 0u);
  // Shows that the medkit was still running through the measured frames, so the zero was not
  // reached by idle ones.
  EXPECT_EQ(Server().GetComponentData<Buffs::ConsumablesData>(player).MedikitState.State, BuffState::Active);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
