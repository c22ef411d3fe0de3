// Bot design data: weight curves, stored-field descriptions and the tier table. Main thread.
#include "gamedata/bot_settings.h"

#include "framework/errors.h"
#include "framework/math_utils.h"

namespace Korvane::GDI::AI {

using Lumora::Utils::MathUtils;

// Computes weights from input values, picks a stored damage range by tier, and tells the type
// catalogue which members of the bot classes are stored and under what names. The Describe
// functions hold no logic: each hands its builder a type name and pairs of field name and member
// pointer. StepWeight, BooleanWeight and ProbableBot are described as plain values, while the
// brain, the bot type and the progression table are also marked as data assets. The two curve
// constants are built from constant expressions, so they are set before any dynamic initialisation
// and BrainSettings can copy them as member defaults.
const StepWeight StepWeight::LinearUp{0, 0, 1, 1};
// The braces run start input, start weight, finish input, finish weight: weight 1 at input 0 falls
// to 0 at input 1, so an input of 0.25 gives 0.75.
const StepWeight StepWeight::LinearDown{0, 1, 1, 0};

float StepWeight::Evaluate(float value) const {
  // Both tests are strict, so an input equal to an end goes on to the interpolation. If StartInput
  // is above FinishInput nothing is interpolated: the curve becomes a step at StartInput.
  if (value < StartInput) return StartWeight;
  if (value > FinishInput) return FinishWeight;
  return MathUtils::Lerp(StartWeight, FinishWeight, MathUtils::InverseLerp(StartInput, FinishInput, value));
}

// Names and members are paired by hand, and the four members share one type, so two swapped
// pointers would still compile and exchange the stored values.
void StepWeight::Describe(Platform::ClassBuilder<StepWeight>& c) {
  c.Name("Korvane.GDI.AI.StepWeight")
      .Field("StartInput", &StepWeight::StartInput)
      .Field("StartWeight", &StepWeight::StartWeight)
      .Field("FinishInput", &StepWeight::FinishInput)
      .Field("FinishWeight", &StepWeight::FinishWeight);
}

void BooleanWeight::Describe(Platform::ClassBuilder<BooleanWeight>& c) {
  c.Name("Korvane.GDI.AI.BooleanWeight")
      .Field("FalseWeight", &BooleanWeight::FalseWeight)
      .Field("TrueWeight", &BooleanWeight::TrueWeight);
}

void BrainSettings::Describe(Platform::ClassBuilder<BrainSettings>& c) {
  using T = BrainSettings;
  c.Name("Korvane.GDI.AI.BrainSettings").DataAsset();
  c.Field("GotoCover_HP", &T::GotoCover_HP)
      .Field("GotoCover_HasTarget", &T::GotoCover_HasTarget)
      .Field("GotoCover_SeeAttacker", &T::GotoCover_SeeAttacker)
      .Field("GotoCover_InReload", &T::GotoCover_InReload)
      .Field("GotoCover_Cooldown", &T::GotoCover_Cooldown)
      .Field("ChangePosition_HP", &T::ChangePosition_HP)
      .Field("ChangePosition_HasNoTargetTime", &T::ChangePosition_HasNoTargetTime)
      .Field("UseMedkit_HP", &T::UseMedkit_HP)
      .Field("SetTarget_HasTarget", &T::SetTarget_HasTarget)
      .Field("SetTarget_SeeAttacker", &T::SetTarget_SeeAttacker)
      .Field("SetTarget_HasNoTargetTime", &T::SetTarget_HasNoTargetTime)
      .Field("SetTarget_TargetInCover", &T::SetTarget_TargetInCover)
      .Field("SetTarget_SeeEnemy", &T::SetTarget_SeeEnemy)
      .Field("SetTarget_RunTime", &T::SetTarget_RunTime)
      .Field("SetTarget_Cooldown", &T::SetTarget_Cooldown)
      .Field("Attack_HP", &T::Attack_HP)
      .Field("Attack_HasTarget", &T::Attack_HasTarget)
      .Field("Attack_TargetInCover", &T::Attack_TargetInCover)
      .Field("Attack_LastAttackTime", &T::Attack_LastAttackTime)
      .Field("Attack_MissShootsToDropTarget", &T::Attack_MissShootsToDropTarget)
      .Field("Idle_Base", &T::Idle_Base);
}

void BotInfo::Describe(Platform::ClassBuilder<BotInfo>& c) {
  using T = BotInfo;
  // Lists just the members BotInfo declares itself; the inherited part is named through
  // Base<TypeInfo>().
  c.Name("Korvane.GDI.AI.BotInfo").Base<TypeInfo>().DataAsset();
  c.Field("EnabledBrain", &T::EnabledBrain)
      .Field("Health", &T::Health)
      .Field("Armor", &T::Armor)
      .Field("MedikitsPerLifeCount", &T::MedikitsPerLifeCount)
      .Field("SearchTimeMinMax", &T::SearchTimeMinMax)
      .Field("SearchSpeedMinMax", &T::SearchSpeedMinMax)
      .Field("SearchViewAngle", &T::SearchViewAngle)
      .Field("AimSpeedMinMax", &T::AimSpeedMinMax)
      .Field("HitChance", &T::HitChance)
      .Field("HeadshotChance", &T::HeadshotChance)
      .Field("CoverPiercingAmmoCount", &T::CoverPiercingAmmoCount)
      .Field("Brain", &T::Brain)
      .Field("Agression", &T::Agression)
      .Field("Attention", &T::Attention)
      .Field("Reaction", &T::Reaction);
}

void ProbableBot::Describe(Platform::ClassBuilder<ProbableBot>& c) {
  c.Name("Korvane.GDI.AI.ProbableBot")
      .Field("BotType", &ProbableBot::BotType)
      .Field("Probability", &ProbableBot::Probability);
}

// The argument counts from 0 and the members from 1, so tier 3 returns _tier4SvdDamage, by default
// 50 to 80 percent. A further tier needs a member, a case here and a Field entry below.
Vector2Record BotProgressionInfo::GetSvdDamagePercentFor(std::int32_t tier) const {
  switch (tier) {
    case 0:
      return _tier1SvdDamage;
    case 1:
      return _tier2SvdDamage;
    case 2:
      return _tier3SvdDamage;
    case 3:
      return _tier4SvdDamage;
    case 4:
      return _tier5SvdDamage;
    case 5:
      return _tier6SvdDamage;
    case 6:
      return _tier7SvdDamage;
    default:
      // The parameter is signed, so -1 ends here as well as 7. Nothing is clamped to the nearest
      // tier.
      throw Lumora::ArgumentOutOfRangeException("tier");
  }
}

void BotProgressionInfo::Describe(Platform::ClassBuilder<BotProgressionInfo>& c) {
  using T = BotProgressionInfo;
  c.Name("Korvane.GDI.AI.BotProgressionInfo").DataAsset();
  // The leading underscore is part of the stored name.
  c.Field("_tier1SvdDamage", &T::_tier1SvdDamage)
      .Field("_tier2SvdDamage", &T::_tier2SvdDamage)
      .Field("_tier3SvdDamage", &T::_tier3SvdDamage)
      .Field("_tier4SvdDamage", &T::_tier4SvdDamage)
      .Field("_tier5SvdDamage", &T::_tier5SvdDamage)
      .Field("_tier6SvdDamage", &T::_tier6SvdDamage)
      .Field("_tier7SvdDamage", &T::_tier7SvdDamage);
}

}  // namespace Korvane::GDI::AI
