// Bot design data: bot types with their abilities and brain, the brain's weight curves, weighted bot
// choices and the bots' damage adjustment by tier. Read-only design data; main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/small_types.h"
#include "gamedata/entity_type.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_value_records.h"
#include "gamedata/value_records.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI::AI {

// [SECTION] Weight curves

// Weight from an input: flat before StartInput and after FinishInput, linear in between.
struct StepWeight {
  float StartInput = 0;
  float StartWeight = 0;
  float FinishInput = 0;
  float FinishWeight = 0;

  static const StepWeight LinearUp;    // (0, 0, 1, 1)
  static const StepWeight LinearDown;  // (0, 1, 1, 0)

  float Evaluate(float value) const;

  friend constexpr bool operator==(const StepWeight&, const StepWeight&) = default;
  static void Describe(Platform::ClassBuilder<StepWeight>& c);
};

struct BooleanWeight {
  float FalseWeight = 0;
  float TrueWeight = 0;

  float Evaluate(bool state) const { return state ? TrueWeight : FalseWeight; }
  // A state of 0.5 or more counts as true.
  float Evaluate(float state) const { return state >= 0.5f ? TrueWeight : FalseWeight; }

  friend constexpr bool operator==(const BooleanWeight&, const BooleanWeight&) = default;
  static void Describe(Platform::ClassBuilder<BooleanWeight>& c);
};

// [SECTION] Brain

// Inputs of the six bot actions (go to cover, change position, medkit, set target, attack, idle).
class BrainSettings : public Platform::ScriptableObject {
 public:
  StepWeight GotoCover_HP = StepWeight::LinearDown;
  BooleanWeight GotoCover_HasTarget{1, 0};
  StepWeight GotoCover_SeeAttacker = StepWeight::LinearDown;
  BooleanWeight GotoCover_InReload{0, 1};
  float GotoCover_Cooldown = 3;  // seconds
  StepWeight ChangePosition_HP = StepWeight::LinearDown;
  StepWeight ChangePosition_HasNoTargetTime = StepWeight::LinearUp;
  StepWeight UseMedkit_HP{0.5f, 1, 0.7f, 0};
  BooleanWeight SetTarget_HasTarget{1, 0};
  StepWeight SetTarget_SeeAttacker = StepWeight::LinearUp;
  StepWeight SetTarget_HasNoTargetTime = StepWeight::LinearUp;
  BooleanWeight SetTarget_TargetInCover{0, 1};
  StepWeight SetTarget_SeeEnemy = StepWeight::LinearUp;
  StepWeight SetTarget_RunTime{0, 0, 5, 1};
  float SetTarget_Cooldown = 3;  // seconds
  StepWeight Attack_HP = StepWeight::LinearUp;
  BooleanWeight Attack_HasTarget{0, 1};
  BooleanWeight Attack_TargetInCover{1, 0};
  StepWeight Attack_LastAttackTime{0, 0, 10, 1};
  RangeIntRecord Attack_MissShootsToDropTarget{3, 10};  // missed shots before the target is dropped
  float Idle_Base = 1;

  static void Describe(Platform::ClassBuilder<BrainSettings>& c);
};

// [SECTION] Bot types

// A bot type; id 0xF100 | index.
class BotInfo : public TypeInfo {
 public:
  bool EnabledBrain = true;
  std::uint16_t Health = 150;  // hit points
  std::uint16_t Armor = 150;
  std::uint8_t MedikitsPerLifeCount = 2;
  Vector2Record SearchTimeMinMax{3, 5};    // seconds (min, max)
  Vector2Record SearchSpeedMinMax{3, 30};  // degrees per second
  float SearchViewAngle = 40;              // degrees
  Vector2Record AimSpeedMinMax{1, 10};     // degrees per second
  float HitChance = 0.5f;                  // 0 … 1
  float HeadshotChance = 0.5f;             // 0 … 1
  std::uint8_t CoverPiercingAmmoCount = 15;
  std::unique_ptr<BrainSettings> Brain;
  float Agression = 0.5f;  // 0 … 1
  float Attention = 0.5f;
  float Reaction = 0.5f;

  static void Describe(Platform::ClassBuilder<BotInfo>& c);
};

// One bot type of a weighted list; Probability is a relative weight.
struct ProbableBot {
  EntityType BotType;
  std::uint16_t Probability = 0;

  // The bot type's item; nullptr (logged) when the design data lacks it.
  const BotInfo* Bot() const { return BotType.TypedInfo<BotInfo>(); }

  friend constexpr bool operator==(const ProbableBot&, const ProbableBot&) = default;
  static void Describe(Platform::ClassBuilder<ProbableBot>& c);
};

// [SECTION] Progression

// Weapon damage adjustment of bots per tier, percent (min, max).
class BotProgressionInfo : public Platform::ScriptableObject {
 public:
  Vector2Record _tier1SvdDamage{-40, -30};
  Vector2Record _tier2SvdDamage{-10, 10};
  Vector2Record _tier3SvdDamage{20, 40};
  Vector2Record _tier4SvdDamage{50, 80};
  Vector2Record _tier5SvdDamage{80, 120};
  Vector2Record _tier6SvdDamage{130, 160};
  Vector2Record _tier7SvdDamage{170, 190};

  // Tier 0-6 gives the range of tier + 1; any other tier: ArgumentOutOfRangeException naming "tier".
  Vector2Record GetSvdDamagePercentFor(std::int32_t tier) const;

  static void Describe(Platform::ClassBuilder<BotProgressionInfo>& c);
};

}  // namespace Korvane::GDI::AI
