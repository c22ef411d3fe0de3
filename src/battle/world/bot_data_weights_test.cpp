// Tests of the bot's action weights over one set of decision inputs, the missed-shot limit and a design
// entry without a brain.
#include <gtest/gtest.h>

#include <memory>

#include "battle/world/bot_data.h"
#include "framework/errors.h"
#include "gamedata/bot_settings.h"

namespace Korvane::Battle::Testing {
namespace {

using AI::BotData;
using Entities::PlayerId;
using Action = BotData::Action;

// Checks the weight formulas against sums worked out by hand from the default brain curves. Info
// builds a design entry with fixed aggression and attention and a selectable reaction, and the
// tests pass it to the weight calls along with a bot record filled with inputs. Changing a default
// curve or a trait here therefore changes the expected numbers.
GDI::AI::BotInfo Info(float reaction = 0.4f) {
  GDI::AI::BotInfo info;
  info.Brain = std::make_unique<GDI::AI::BrainSettings>();  // the default curves
  info.Agression = 0.3f;
  info.Attention = 0.5f;
  info.Reaction = reaction;
  return info;
}

TEST(BotDataWeights, EachActionWeighsItsInputsByTheBotsTraits) {
  const GDI::AI::BotInfo info = Info();
  BotData bot = BotData::CreateNew(0, PlayerId(1, 0), 1);
  bot.DebugHpRatio = 0.4f;
  bot.DebugHasTarget = true;
  bot.DebugSeeAttacker = 0.5f;
  bot.DebugInReload = true;
  bot.DebugNoTargetTime = 0.5f;
  bot.DebugTargetInCover = true;
  bot.DebugSeeEnemy = 0.8f;
  bot.DebugTargetRunTime = 2.5f;
  bot.DebugTimeSinceAttack = 5;
  struct Case {
    Action action;
    bool canShoot, medkit;
    float expected;
  };
  // The factors follow the order of the terms in each formula. GotoCover is (1 - 0.3) * (0.6 + 0 +
  // 0.5 + 1) = 1.47, where health 0.4 gives 0.6 and having a target gives 0.
  for (const Case c :
       {Case{Action::GotoCover, true, true, 0.7f * (0.6f + 0 + 0.5f + 1)},
        Case{Action::ChangePosition, true, true, 0.4f * 0.6f + 0.4f * 0.5f},
        Case{Action::UseMedikit, true, true, 0.4f}, Case{Action::UseMedikit, true, false, 0},
        Case{Action::SetTarget, true, true, 0 + 0.3f * 0.5f + 0.5f * 0.5f + 0.3f + 0.5f * 0.8f + 0.25f},
        Case{Action::Attack, true, true, 0.7f * 0.4f + 0.3f + 0 + 0.3f * 0.5f},
        Case{Action::Attack, false, true, -1}, Case{Action::Idle, false, false, 1}}) {
    EXPECT_NEAR(bot.GetWeight(c.action, info, c.canShoot, c.medkit), c.expected, 1e-5f)
        << static_cast<int>(c.action) << " shoot " << c.canShoot << " medkit " << c.medkit;
  }
  bot.DebugHasTarget = false;  // without a target the cover term of the attack counts nothing
  // Losing the target takes away 0.3 for having one: 0.28 + 0.15 = 0.43 remains.
  EXPECT_NEAR(bot.AttackWeight(info, true), 0.7f * 0.4f + 0 + 0 + 0.3f * 0.5f, 1e-5f);
  EXPECT_THROW((void)bot.GetWeight(static_cast<Action>(9), info, true, true),
               Lumora::ArgumentOutOfRangeException);

  // A default entry has no brain. Idle reads no decision input, yet it must throw too.
  GDI::AI::BotInfo brainless;
  EXPECT_THROW((void)bot.IdleWeight(brainless), Lumora::InvalidOperationException);
}

TEST(BotDataWeights, AQuickerBotDropsAMissedTargetSooner) {
  // Attack_MissShootsToDropTarget is 3 … 10 by default; halfway rounds to even.
  for (const auto& [reaction, shots] : {std::pair{0.0f, 10}, {0.4f, 7}, {0.5f, 6}, {0.9f, 4}, {1.0f, 3}}) {
    // At reaction 0.9 the count is 10 - 6.3 = 3.7, which rounds to 4.
    EXPECT_EQ(BotData::GetMissedShootsForChangeTarget(Info(reaction)), shots) << reaction;
  }
}

}  // namespace
}  // namespace Korvane::Battle::Testing
