// The bot's action weights: each action's utility from the decision inputs kept in the bot record, weighed
// by the bot type's traits (aggression, attention, reaction) and its brain's curves. Main thread.
#include <cmath>

#include "battle/world/bot_data.h"
#include "framework/errors.h"
#include "framework/math_utils.h"
#include "framework/string_format.h"
#include "gamedata/bot_settings.h"

namespace Korvane::Battle::AI {

namespace {

using GDI::AI::BotInfo;
using GDI::AI::BrainSettings;

// Turns the decision inputs of a bot record into one number per action, by scaling brain curve
// values with the bot type's traits. GetWeight picks the formula for an action, and the formulas
// fetch their curves through Brain, which throws before a missing brain could be read. Nothing
// here writes to the record: a weight takes part in GetMostImportantAction only once it has been
// stored there.
const BrainSettings& Brain(const BotInfo& info) {
  if (info.Brain == nullptr)
    throw Lumora::InvalidOperationException(
        Lumora::StringFormat("[BotData] bot type {0} has no brain settings", info.Name()));
  return *info.Brain;
}

}  // namespace

// Aggression scales down the whole sum, so a bot with aggression 1 gives cover no weight. Flags
// enter their curves as 0 or 1.
float BotData::GotoCoverWeight(const BotInfo& info) const {
  const BrainSettings& b = Brain(info);
  return (1.0f - info.Agression) *
         (b.GotoCover_HP.Evaluate(DebugHpRatio) + b.GotoCover_HasTarget.Evaluate(DebugHasTarget) +
          b.GotoCover_SeeAttacker.Evaluate(DebugSeeAttacker) + b.GotoCover_InReload.Evaluate(DebugInReload));
}

float BotData::ChangePositionWeight(const BotInfo& info) const {
  const BrainSettings& b = Brain(info);
  return info.Reaction * b.ChangePosition_HP.Evaluate(DebugHpRatio) +
         info.Reaction * b.ChangePosition_HasNoTargetTime.Evaluate(DebugNoTargetTime);
}

// The brain is fetched before the medkit check, so an entry without one throws even when no medkit
// is available.
float BotData::UseMedikitWeight(const BotInfo& info, bool medkitAvailable) const {
  const BrainSettings& b = Brain(info);
  return medkitAvailable ? info.Reaction * b.UseMedkit_HP.Evaluate(DebugHpRatio) : 0.0f;
}

float BotData::SetTargetWeight(const BotInfo& info) const {
  const BrainSettings& b = Brain(info);
  const float a = info.Agression, t = info.Attention;
  return (1.0f - a) * b.SetTarget_HasTarget.Evaluate(DebugHasTarget) +
         a * b.SetTarget_SeeAttacker.Evaluate(DebugSeeAttacker) +
         t * b.SetTarget_HasNoTargetTime.Evaluate(DebugNoTargetTime) +
         a * b.SetTarget_TargetInCover.Evaluate(DebugTargetInCover) +
         t * b.SetTarget_SeeEnemy.Evaluate(DebugSeeEnemy) +
         (1.0f - t) * b.SetTarget_RunTime.Evaluate(DebugTargetRunTime);
}

float BotData::AttackWeight(const BotInfo& info, bool canShoot) const {
  const BrainSettings& b = Brain(info);
  // -1 ranks below an action that weighs 0, so a bot that may not shoot does not pick Attack over
  // it.
  if (!canShoot) return -1.0f;
  const float a = info.Agression;
  // Without a target the cover flag has no meaning, so its curve is left out and not evaluated at
  // 0, where it could still add weight.
  return (1.0f - a) * b.Attack_HP.Evaluate(DebugHpRatio) + a * b.Attack_HasTarget.Evaluate(DebugHasTarget) +
         a * (DebugHasTarget ? b.Attack_TargetInCover.Evaluate(DebugTargetInCover) : 0.0f) +
         a * b.Attack_LastAttackTime.Evaluate(DebugTimeSinceAttack);
}

float BotData::IdleWeight(const BotInfo& info) const {
  return Brain(info).Idle_Base;
}

float BotData::GetWeight(Action action, const BotInfo& info, bool canShoot, bool medkitAvailable) const {
  // There is no default case, so compilers can warn when a new action lacks one; values outside
  // the enumeration drop out of the switch to the throw.
  switch (action) {
    case Action::GotoCover:
      return GotoCoverWeight(info);
    case Action::ChangePosition:
      return ChangePositionWeight(info);
    case Action::UseMedikit:
      return UseMedikitWeight(info, medkitAvailable);
    case Action::SetTarget:
      return SetTargetWeight(info);
    case Action::Idle:
      return IdleWeight(info);
    case Action::Attack:
      return AttackWeight(info, canShoot);
  }
  throw Lumora::ArgumentOutOfRangeException("action");
}

int BotData::GetMissedShootsForChangeTarget(const BotInfo& info) {
  const auto& range = Brain(info).Attack_MissShootsToDropTarget;
  // Interpolates from Max down to Min, so a higher reaction gives a lower count. For 3 … 10 and
  // reaction 0.4 that is 10 - 0.4 * 7 = 7.2, so 7 shots.
  const float count = Lumora::Utils::MathUtils::Lerp(static_cast<float>(range.Max()),
                                                     static_cast<float>(range.Min()), info.Reaction);
  // In the default rounding mode halves go to the even number: 6.5 becomes 6.
  return static_cast<int>(std::nearbyint(count));
}

}  // namespace Korvane::Battle::AI
