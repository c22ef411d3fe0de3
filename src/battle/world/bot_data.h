// The bot record: one component on a bot entity, owned by the bot's player. It holds the brain's state
// machine state (with the search, aim and shoot records sharing one byte area), one cooldown and weight per
// action, and the decision inputs of the last choice. The game modes create bots and switch them off; the
// bot brain above runs them. Fixed-size value; main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "battle/world/battle_components.h"
#include "battle/world/player_id.h"
#include "battle/world/shoot_point_id.h"
#include "platform/ecs_entity.h"

namespace Korvane::GDI::AI {
class BotInfo;
}

namespace Korvane::Battle::AI {

using Entities::PlayerId;
using Shooting::BodyParts;

struct BotData {
  enum class EState : std::uint8_t {
    Dead = 0,
    SearchTarget = 1,
    AimTarget = 2,
    Aimed = 3,
    Shoot = 4,
    Run = 5,
    Off = 6
  };
  enum class Action : std::uint8_t {
    GotoCover = 0,
    ChangePosition = 1,
    UseMedikit = 2,
    SetTarget = 3,
    Idle = 4,
    Attack = 5
  };
  static constexpr int ActionsCount = 6;
  enum class ShootStage : std::uint8_t { Prepare = 0, Recoil = 1 };

  struct ActionState {
    float CooldownEndTime = 0;  // real seconds since start
    float Weight = 0;
    bool IsReady(float now) const { return CooldownEndTime <= now; }
  };

  // [SECTION] State records (the 12 bytes at offset 16 of the AI state)

  struct SearchState {
    std::int16_t _targetEulerY = 0;   // hundredths of a degree, within ±180
    std::uint8_t _lastMobHealth = 0;  // (health + armour) / 8, saturating at 255
    std::uint8_t _pad = 0;
    // Whole degrees within ±180: one byte held neither negative yaws nor yaws of 256 degrees and more.
    std::int16_t _pointEulerY = 0;
    std::uint8_t _maxLeftViewAngle = 0;  // whole degrees, 0 … 255
    std::uint8_t _maxRightViewAngle = 0;

    float TargetY() const { return static_cast<float>(_targetEulerY) / 100.0f; }
    void SetTargetY(float degrees);  // wrapped to ±180 degrees, so it fits 16 bits; non-finite: unchanged
    std::uint16_t LastMobHealth() const { return static_cast<std::uint16_t>(_lastMobHealth * 8); }
    void SetLastMobHealth(std::uint16_t hitPoints);
    float PointY() const { return static_cast<float>(_pointEulerY); }
    void SetPointY(float degrees);  // wrapped to ±180 and rounded; non-finite: 0
    float MaxLeftViewAngle() const { return _maxLeftViewAngle; }
    float MaxRightViewAngle() const { return _maxRightViewAngle; }
    void SetViewAngles(float left, float right);  // each rounded into 0 … 255; non-finite: 0
  };

  struct AimState {
    Movement::ShootPointId _lastTargetPosition;
    bool _isInCover = false;
    PlayerId Target;
    BodyParts TargetPart = BodyParts::Head;

    // Records the target mob's shoot point and cover state as they are now.
    void SetTargetPosition(Platform::Entity targetMob);
    // The target changed cover state or shoot point since SetTargetPosition.
    bool IsTargetMoved(Platform::Entity targetMob) const;
  };

  // Begins with the aim record's fields, so going from aiming to shooting keeps them.
  struct ShootState {
    Movement::ShootPointId _lastTargetPosition;
    bool _isInCover = false;
    PlayerId Target;
    BodyParts TargetPart = BodyParts::Head;
    ShootStage Stage = ShootStage::Prepare;
    bool IsStartAttackSequence = false;
    std::uint16_t TotalShootsCounter = 0;  // the owner's shot total when the attack sequence began
    std::uint16_t HitShootsCounter = 0;    // and its hit total
  };
  static_assert(sizeof(SearchState) <= 12 && sizeof(ShootState) <= 12);
  static_assert(offsetof(ShootState, Target) == offsetof(AimState, Target) &&
                offsetof(ShootState, TargetPart) == offsetof(AimState, TargetPart));

  // [SECTION] AI state

  struct AIState {
    float StateEndTime = 0;      // real seconds; NaN: the state has not started its timing
    std::uint8_t _pad2[2] = {};  // the target-change time moved to _setTargetTime below
    PlayerId _targetRoomId;
    EState _state = EState::Dead;
    std::uint8_t BotIndex = 0;
    std::uint8_t _pad0[2] = {};
    std::uint16_t LastShotsCount = 0;
    std::uint8_t _pad1[2] = {};
    std::uint8_t _stateBytes[12] = {};
    // Tenths of a second of real time when the target last changed, saturating. 16 bits ran out after
    // 6,553.6 s of process time; this record is neither stored nor sent, so it is simply wider.
    std::uint32_t _setTargetTime = 0;

    static AIState ForIndex(std::uint8_t botIndex);
    EState State() const { return _state; }

    // The shared records; each write leaves the bytes of the others as the overlap makes them.
    SearchState Search() const;
    void SetSearch(const SearchState& state);
    AimState Aim() const;
    void SetAim(const AimState& state);
    ShootState Shoot() const;
    void SetShoot(const ShootState& state);

    float SetTargetTime() const { return static_cast<float>(static_cast<double>(_setTargetTime) / 10.0); }
    void ResetSetTargetTime();  // now
    // The target's mob (null for none); setting it stores the mob's owner id and, only when the id
    // changes, stamps the target-change time.
    Platform::Entity Target() const;
    void SetTarget(Platform::Entity mob);
    bool HasTarget() const { return !_targetRoomId.IsNull(); }

    void SetStateTo_Dead();
    void SetStateTo_SearchTarget();
    void SetStateTo_Run();
    void SetStateTo_Aimed();
    // Lumora::ArgumentNullException for a null target.
    void SetStateTo_Aim(Platform::Entity target, BodyParts part);
    void SetStateTo_Shoot();
    void SetStateTo_Off();
  };
  static_assert(offsetof(AIState, _targetRoomId) == 6 && offsetof(AIState, _setTargetTime) == 28);
  static_assert(offsetof(AIState, _state) == 8 && offsetof(AIState, BotIndex) == 9);
  static_assert(offsetof(AIState, LastShotsCount) == 12 && offsetof(AIState, _stateBytes) == 16);

  PlayerId Owner;
  AIState AI;
  std::uint8_t Level = 1;
  float DebugSeeEnemy = 0;
  float DebugHpRatio = 0;
  bool DebugHasTarget = false;
  float DebugTargetRunTime = 0;
  bool DebugTargetInCover = false;
  float DebugSeeAttacker = 0;
  bool DebugInReload = false;
  float DebugNoTargetTime = 0;
  float DebugTimeSinceAttack = 0;
  ActionState GotoCover, ChangePosition, UseMedikit, SetTarget, Attack, Idle;
  Action DebugMostImportantAction = Action::GotoCover;
  bool FailureLogged = false;  // the brain logged a failed step of this bot (once per bot)

  // Zeroed, state Dead with its timing not started, level clamped to 1 … 100.
  static BotData CreateNew(std::uint8_t botIndex, PlayerId owner, std::uint8_t level);

  // The design entry at BotIndex of the bots section; null when the design data has none there.
  const GDI::AI::BotInfo* Info() const;

  // An action outside the enumeration: Lumora::ArgumentOutOfRangeException on reading, ignored on writing.
  ActionState GetAction(Action action) const;
  void SetAction(Action action, ActionState state);
  // The greatest stored weight; ties go to the lowest action number.
  Action GetMostImportantAction() const;

  // [SECTION] Weights (bot_data_weights.cpp)
  // Each reads the decision inputs above and the entry's brain curves and traits. A design entry without
  // a brain is Lumora::InvalidOperationException.
  float GotoCoverWeight(const GDI::AI::BotInfo& info) const;
  float ChangePositionWeight(const GDI::AI::BotInfo& info) const;
  float UseMedikitWeight(const GDI::AI::BotInfo& info, bool medkitAvailable) const;
  float SetTargetWeight(const GDI::AI::BotInfo& info) const;
  float AttackWeight(const GDI::AI::BotInfo& info, bool canShoot) const;  // -1 when shooting is not allowed
  float IdleWeight(const GDI::AI::BotInfo& info) const;
  // The weight of one action; an action outside the enumeration is Lumora::ArgumentOutOfRangeException.
  float GetWeight(Action action, const GDI::AI::BotInfo& info, bool canShoot, bool medkitAvailable) const;
  // Missed shots after which the target is dropped: a quicker bot drops it sooner.
  static int GetMissedShootsForChangeTarget(const GDI::AI::BotInfo& info);
};

}  // namespace Korvane::Battle::AI
