// Tests of the bot record: the shared state bytes, target changes with their time stamp, the state
// changes the game modes and the brain rely on, and action access and choice.
#include "battle/world/bot_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "framework/errors.h"
#include "platform/clock.h"

namespace Korvane::Battle::Testing {
namespace {

using AI::BotData;
using State = BotData::EState;

// The tests build bot and search records by value and call them directly, with no brain running.
// The fixture supplies what target handling needs: session 1, and pawns that carry an owner id, a
// cover flag and a shoot point. Tests on the fixture step the default clock themselves, so an
// expected time is the sum of the steps taken so far. Conversions, level clamping and action
// choice need no world and run without the fixture.
class BotDataTest : public BattleWorldTest {
 protected:
  void SetUp() override {
    BattleWorldTest::SetUp();
    MakeSession(1);
  }
  // A pawn of session 1 on the given point, in cover or not.
  Entity MakeMob(std::uint8_t point, bool inCover) {
    const Entity player = MakePlayer(1, 0);
    const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, Server());
    const Entity mob = EntitiesWorld::CreateMob(Server(), id);
    Entities::MobData data;
    data._id = id;
    // Cover flag and shoot point are the two values the aim record remembers, so both must be on
    // the mob before a bot aims at it.
    data.States.SetIsInCover(inCover);
    Server().SetComponentData(mob, data);
    Server().SetComponentData(mob, Movement::MoveData(Movement::ShootPointId::FromRawData(point), 5));
    return mob;
  }
};

TEST_F(BotDataTest, AimingKeepsItsRecordIntoShootingAndStampsTargetChangesOnly) {
  const Entity target = MakeMob(9, true);
  const Entity other = MakeMob(13, false);
  BotData bot = BotData::CreateNew(0, PlayerId(1, 5), 40);
  // 12.34 s is kept as 123 whole tenths, which is why the stamp reads back as 12.3.
  Platform::Clock::Default().StepFrame(12.34);
  bot.AI.SetStateTo_Aim(target, Shooting::BodyParts::Chest);
  EXPECT_EQ(bot.AI.State(), State::AimTarget);
  EXPECT_TRUE(std::isnan(bot.AI.StateEndTime));
  EXPECT_EQ(bot.AI.Target(), target);
  EXPECT_FLOAT_EQ(bot.AI.SetTargetTime(), 12.3f);
  auto aim = bot.AI.Aim();
  EXPECT_EQ(aim.Target, PlayerId(1, 0));
  EXPECT_EQ(aim.TargetPart, Shooting::BodyParts::Chest);
  EXPECT_TRUE(aim._isInCover);
  EXPECT_FALSE(aim.IsTargetMoved(target));
  EXPECT_TRUE(bot.AI.Shoot().IsStartAttackSequence) << "a new target starts an attack sequence";

  // Shoot() returns a copy, so changes reach the shared bytes only through SetShoot. Clearing the
  // flag and setting a count of 7 leaves marks that a restarted sequence would wipe.
  auto shoot = bot.AI.Shoot();
  shoot.IsStartAttackSequence = false;
  shoot.TotalShootsCounter = 7;
  bot.AI.SetShoot(shoot);
  Platform::Clock::Default().StepFrame(5);
  // Shooting gets a time limit of 3 s from now: 12.34 + 5 + 3 = 20.34.
  bot.AI.SetStateTo_Shoot();
  EXPECT_FLOAT_EQ(bot.AI.StateEndTime, 17.34f + 3.0f);
  EXPECT_EQ(bot.AI.Shoot().TargetPart, Shooting::BodyParts::Chest) << "the aim bytes survive";
  // Aiming again at the same player changes the body part but is no target change, so neither the
  // stamp nor the attack sequence starts over.
  bot.AI.SetStateTo_Aim(target, Shooting::BodyParts::Head);
  EXPECT_FALSE(bot.AI.Shoot().IsStartAttackSequence) << "the same target keeps its sequence";
  EXPECT_EQ(bot.AI.Shoot().TotalShootsCounter, 7);
  EXPECT_FLOAT_EQ(bot.AI.SetTargetTime(), 12.3f) << "an unchanged target keeps its time";

  // The last aim recorded point 9; moving the mob to 10 with its cover state unchanged shows that
  // the point alone counts as a move.
  auto move = Server().GetComponentData<Movement::MoveData>(target);
  move.ShootPointId = Movement::ShootPointId::FromRawData(10);
  Server().SetComponentData(target, move);
  EXPECT_TRUE(bot.AI.Aim().IsTargetMoved(target));
  // The second pawn belongs to another player, so this is a real change and is stamped at 17.34 s,
  // read as 17.3.
  bot.AI.SetStateTo_Aim(other, Shooting::BodyParts::Head);
  EXPECT_FLOAT_EQ(bot.AI.SetTargetTime(), 17.3f);
  EXPECT_THROW(bot.AI.SetStateTo_Aim(Entity::Null(), Shooting::BodyParts::Head),
               Lumora::ArgumentNullException);

  // Switching off also drops the target and returns the timing to NaN, the mark for not started.
  bot.AI.SetStateTo_Off();
  EXPECT_EQ(bot.AI.State(), State::Off);
  EXPECT_FALSE(bot.AI.HasTarget());
  EXPECT_TRUE(std::isnan(bot.AI.StateEndTime));
}

TEST(BotData, SearchAnglesAndHealthConvertExplicitlyAtTheirExtremes) {
  BotData::SearchState search;
  // Yaws wrap by whole turns into ±180: 350 - 360 = -10, and 1e9 is 2,777,777 turns and 280
  // degrees, which gives -80.
  for (const auto& [in, out] : {std::pair{90.0f, 90.0f},
                                {350.0f, -10.0f},
                                {-200.0f, 160.0f},
                                {720.5f, 0.5f},
                                {-327.68f, 32.32f},
                                {1e9f, -80.0f}}) {
    search.SetTargetY(in);
    EXPECT_NEAR(search.TargetY(), out, 0.01f) << in;
  }
  // The expected -80 is left over from the last case of the loop above, so that case has to stay
  // last.
  search.SetTargetY(std::numeric_limits<float>::infinity());
  EXPECT_NEAR(search.TargetY(), -80.0f, 0.01f) << "a non-finite goal keeps the stored one";
  // Point yaws: negative ones and those of 256 degrees and more no longer fit a byte.
  for (const auto& [in, out] : {std::pair{0.0f, 0.0f},
                                {300.0f, -60.0f},
                                {-90.4f, -90.0f},
                                {256.0f, -104.0f},
                                {180.0f, 180.0f},
                                {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    // Whole turns come off before rounding: 256 - 360 = -104. The edge 180 stays positive. NaN
    // follows 180, so reading 0 proves that it was written, unlike the target yaw, which keeps its
    // old value.
    search.SetPointY(in);
    EXPECT_EQ(search.PointY(), out) << in;
  }
  search.SetViewAngles(-5.0f, 300.0f);
  EXPECT_EQ(search.MaxLeftViewAngle(), 0.0f);
  EXPECT_EQ(search.MaxRightViewAngle(), 255.0f);
  // Infinity becomes 0 and not the upper limit 255, while 59.6 rounds up to 60.
  search.SetViewAngles(std::numeric_limits<float>::infinity(), 59.6f);
  EXPECT_EQ(search.MaxLeftViewAngle(), 0.0f);
  EXPECT_EQ(search.MaxRightViewAngle(), 60.0f);
  for (const auto& [in, out] :
       {std::pair<int, int>{250, 248}, {7, 0}, {2040, 2040}, {2047, 2040}, {2048, 2040}, {65535, 2040}}) {
    // Health is stored in steps of 8, rounded down: 250 / 8 gives 31, read back as 248, and
    // anything below 8 reads as 0. From 2048 on the quotient no longer fits a byte and stays at
    // 255.
    search.SetLastMobHealth(static_cast<std::uint16_t>(in));
    EXPECT_EQ(search.LastMobHealth(), out) << in << ": saturates at 255 × 8";
  }
}

TEST(BotData, CreateNewClampsTheLevelAndStartsDeadWithoutTiming) {
  for (const auto& [in, out] : {std::pair<int, int>{0, 1}, {1, 1}, {57, 57}, {100, 100}, {255, 100}}) {
    const BotData bot = BotData::CreateNew(3, PlayerId(2, 4), static_cast<std::uint8_t>(in));
    EXPECT_EQ(bot.Level, out) << in;
    EXPECT_EQ(bot.AI.State(), State::Dead);
    EXPECT_TRUE(std::isnan(bot.AI.StateEndTime));
    EXPECT_EQ(bot.AI.BotIndex, 3);
    EXPECT_EQ(bot.Owner, PlayerId(2, 4));
    EXPECT_FALSE(bot.AI.HasTarget());
  }
}

// Regression: tenths of a second in 16 bits ran out after 6,553.6 s of process time.
TEST_F(BotDataTest, TheTargetChangeTimeHoldsOnALongRunningServer) {
  const Entity target = MakeMob(9, false);
  BotData bot = BotData::CreateNew(0, PlayerId(1, 5), 10);
  // 7000.04 s is 70,000 tenths, past the 65,535 that 16 bits can hold.
  Platform::Clock::Default().StepFrame(7000.04);
  bot.AI.SetTarget(target);
  EXPECT_NEAR(bot.AI.SetTargetTime(), 7000.0f, 1e-3f);
  Platform::Clock::Default().StepFrame(100000.0);
  bot.AI.ResetSetTargetTime();
  // Floats near 107,000 lie about 0.008 apart, hence the wider tolerance than above.
  EXPECT_NEAR(bot.AI.SetTargetTime(), 107000.0f, 0.01f);
}

TEST(BotData, ActionsAreReadAndWrittenByNameAndTiesGoToTheLowest) {
  BotData bot = BotData::CreateNew(0, PlayerId(1, 0), 10);
  EXPECT_EQ(bot.GetMostImportantAction(), BotData::Action::GotoCover) << "all weights 0";
  // The braces hold the cooldown end first, then the weight. Idle and Attack both weigh 2, so the
  // tie rule decides.
  bot.SetAction(BotData::Action::Idle, {5, 2});
  bot.SetAction(BotData::Action::Attack, {0, 2});
  EXPECT_EQ(bot.Idle.CooldownEndTime, 5);
  EXPECT_EQ(bot.GetAction(BotData::Action::Attack).Weight, 2);
  EXPECT_EQ(bot.GetMostImportantAction(), BotData::Action::Idle) << "Idle (4) before Attack (5)";
  // Action 9 is outside the enumeration; its weight of 100 would win if it landed in any slot.
  bot.SetAction(static_cast<BotData::Action>(9), {1, 100});
  EXPECT_EQ(bot.GetMostImportantAction(), BotData::Action::Idle) << "an unknown action is ignored";
  EXPECT_THROW((void)bot.GetAction(static_cast<BotData::Action>(9)), Lumora::ArgumentOutOfRangeException);
  // The end time itself already counts as ready.
  EXPECT_TRUE(bot.Idle.IsReady(5));
  EXPECT_FALSE(bot.Idle.IsReady(4.9f));
}

}  // namespace
}  // namespace Korvane::Battle::Testing
