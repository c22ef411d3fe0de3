// The bot record and its state changes. Main thread (entity registry, clock, design data).
#include "battle/world/bot_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "framework/errors.h"
#include "gamedata/bot_settings.h"
#include "gamedata/gd_info.h"
#include "platform/clock.h"

namespace Korvane::Battle::AI {

namespace {

// Keeps a bot's state machine and its action weights. A state change sets the state and its end
// time, where NaN means none is set, and may also change the target. Search, aim and shoot records
// share one 12-byte buffer, so storing one overwrites the bytes of another. The target is held as
// an id and looked up again on use, while its cover and shoot point are remembered to notice later
// movement.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

float Now() {
  return static_cast<float>(Platform::Clock::Default().UnscaledTime());
}

// Bots run only on the host.
Platform::EntityManager* HostStore() {
  return EntitiesWorld::GetEntityManager(1);
}

// Copying avoids alignment and aliasing trouble; T must be trivially copyable and at most 12
// bytes. Nothing records which type was stored last, so the caller has to know.
template <class T>
T ReadBytes(const std::uint8_t (&bytes)[12]) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <class T>
void WriteBytes(std::uint8_t (&bytes)[12], const T& value) {
  std::memcpy(bytes, &value, sizeof(T));
}

// A finite angle in -180 … 180 (fmod: no loop, whatever the size).
float WrapDegrees(float degrees) {
  // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough: 270
  // becomes -90, and -190 becomes 170.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped > 180.0f) wrapped -= 360.0f;
  if (wrapped < -180.0f) wrapped += 360.0f;
  return wrapped;
}

std::uint8_t DegreeByte(float degrees) {
  // Checked first because clamp lets NaN through. Finite values saturate: -5 gives 0 and 300 gives
  // 255.
  if (!std::isfinite(degrees)) return 0;
  return static_cast<std::uint8_t>(std::lround(std::clamp(degrees, 0.0f, 255.0f)));
}

}  // namespace

// [SECTION] State records

void BotData::SearchState::SetTargetY(float degrees) {
  // A non-finite angle keeps the previous target, whereas SetPointY stores 0 for it.
  if (!std::isfinite(degrees)) return;
  // Stored in hundredths of a degree. Wrapping first bounds the result to 18000 either way, which
  // fits 16 bits; 270 is stored as -9000.
  _targetEulerY = static_cast<std::int16_t>(std::lround(WrapDegrees(degrees) * 100.0f));
}

void BotData::SearchState::SetLastMobHealth(std::uint16_t hitPoints) {
  // Health is kept in steps of 8, rounded down: 100 gives 12, and 2040 or more gives 255. Changes
  // within one step are not seen.
  _lastMobHealth = static_cast<std::uint8_t>(std::min(hitPoints / 8, 255));
}

void BotData::SearchState::SetPointY(float degrees) {
  _pointEulerY = std::isfinite(degrees) ? static_cast<std::int16_t>(std::lround(WrapDegrees(degrees))) : 0;
}

void BotData::SearchState::SetViewAngles(float left, float right) {
  _maxLeftViewAngle = DegreeByte(left);
  _maxRightViewAngle = DegreeByte(right);
}

// Takes the snapshot that IsTargetMoved compares against. A missing component leaves its half of
// the snapshot as it was.
void BotData::AimState::SetTargetPosition(Platform::Entity targetMob) {
  auto* store = HostStore();
  if (store == nullptr) return;
  if (const auto* move = store->GetComponentPtr<Movement::MoveData>(targetMob))
    _lastTargetPosition = move->ShootPointId;
  if (const auto* mob = store->GetComponentPtr<Entities::MobData>(targetMob))
    _isInCover = mob->States.IsInCover();
}

bool BotData::AimState::IsTargetMoved(Platform::Entity targetMob) const {
  auto* store = HostStore();
  if (store == nullptr) return false;
  const auto* mob = store->GetComponentPtr<Entities::MobData>(targetMob);
  const auto* move = store->GetComponentPtr<Movement::MoveData>(targetMob);
  // Either a change of cover or a change of shoot point counts. A component that is gone counts as
  // unchanged, so a vanished target reports false.
  return (mob != nullptr && mob->States.IsInCover() != _isInCover) ||
         (move != nullptr && move->ShootPointId != _lastTargetPosition);
}

// [SECTION] AI state

BotData::AIState BotData::AIState::ForIndex(std::uint8_t botIndex) {
  AIState state;
  state.StateEndTime = NaN;
  state.BotIndex = botIndex;
  return state;
}

BotData::SearchState BotData::AIState::Search() const {
  return ReadBytes<SearchState>(_stateBytes);
}
void BotData::AIState::SetSearch(const SearchState& state) {
  WriteBytes(_stateBytes, state);
}
BotData::AimState BotData::AIState::Aim() const {
  return ReadBytes<AimState>(_stateBytes);
}
void BotData::AIState::SetAim(const AimState& state) {
  WriteBytes(_stateBytes, state);
}
BotData::ShootState BotData::AIState::Shoot() const {
  return ReadBytes<ShootState>(_stateBytes);
}
void BotData::AIState::SetShoot(const ShootState& state) {
  WriteBytes(_stateBytes, state);
}

void BotData::AIState::ResetSetTargetTime() {
  // Time is held in whole tenths of a second, rounded down: 12.37 s becomes 123. The clamp keeps
  // the conversion to 32 bits in range.
  const double tenths = std::floor(Platform::Clock::Default().UnscaledTime() * 10.0);
  _setTargetTime = static_cast<std::uint32_t>(std::clamp(tenths, 0.0, 4294967295.0));
}

Platform::Entity BotData::AIState::Target() const {
  return _targetRoomId.IsNull() ? Platform::Entity::Null() : EntitiesWorld::GetMobFromId(_targetRoomId);
}

void BotData::AIState::SetTarget(Platform::Entity mob) {
  PlayerId id;
  if (auto* store = HostStore(); store != nullptr && !mob.IsNull()) {
    if (const auto* data = store->GetComponentPtr<Entities::MobData>(mob)) id = data->Id();
  }
  // Choosing the same target again keeps the original time, so the stamp tells when the target
  // last changed. A null mob, or one without MobData, yields a default id and so replaces the
  // current target.
  if (id == _targetRoomId) return;
  _targetRoomId = id;
  ResetSetTargetTime();
}

void BotData::AIState::SetStateTo_Dead() {
  // An end time set while already in this state survives a repeated call; the target is cleared
  // either way.
  if (_state != EState::Dead) {
    _state = EState::Dead;
    StateEndTime = NaN;
  }
  SetTarget(Platform::Entity::Null());
}

void BotData::AIState::SetStateTo_SearchTarget() {
  if (_state != EState::SearchTarget) {
    _state = EState::SearchTarget;
    StateEndTime = NaN;
  }
  SetTarget(Platform::Entity::Null());
}

// Unlike the dead, search and off states, this one keeps the current target.
void BotData::AIState::SetStateTo_Run() {
  _state = EState::Run;
  StateEndTime = NaN;
}

void BotData::AIState::SetStateTo_Aimed() {
  _state = EState::Aimed;
  StateEndTime = NaN;
}

void BotData::AIState::SetStateTo_Aim(Platform::Entity target, BodyParts part) {
  if (target.IsNull()) throw Lumora::ArgumentNullException("target");
  ShootState shoot = Shoot();
  // Compared before SetTarget below replaces the old target; afterwards the two would match and a
  // new attack sequence would not be flagged. Aiming again at the same target leaves the flag as
  // it was.
  if (target != Target()) shoot.IsStartAttackSequence = true;
  _state = EState::AimTarget;
  StateEndTime = NaN;
  SetTarget(target);
  // Used only to take the snapshot; its values are copied into the shoot record, which is what
  // gets stored.
  AimState aim;
  aim.SetTargetPosition(target);
  shoot._lastTargetPosition = aim._lastTargetPosition;
  shoot._isInCover = aim._isInCover;
  // Read after SetTarget, so it is the new target's id.
  shoot.Target = _targetRoomId;
  shoot.TargetPart = part;
  SetShoot(shoot);
}

void BotData::AIState::SetStateTo_Shoot() {
  _state = EState::Shoot;
  // The only state here with a time limit: entered at 20 s, it ends at 23 s.
  StateEndTime = Now() + 3.0f;
  // Read, changed and written back so that the target, body part and snapshot left by
  // SetStateTo_Aim stay in place.
  ShootState shoot = Shoot();
  shoot.Stage = ShootStage::Prepare;
  SetShoot(shoot);
}

void BotData::AIState::SetStateTo_Off() {
  _state = EState::Off;
  StateEndTime = NaN;
  SetTarget(Platform::Entity::Null());
}

// [SECTION] BotData

BotData BotData::CreateNew(std::uint8_t botIndex, PlayerId owner, std::uint8_t level) {
  BotData bot;
  bot.Owner = owner;
  bot.AI = AIState::ForIndex(botIndex);
  // Level 0 becomes 1 and 200 becomes 100.
  bot.Level = std::clamp<std::uint8_t>(level, 1, 100);
  return bot;
}

// Null when design data is not loaded, the index is past the list, or the entry is of another
// type. The design data owns the result.
const GDI::AI::BotInfo* BotData::Info() const {
  const auto* gd = GDI::GDInfo::Internal::InfoRef;
  if (gd == nullptr || gd->Bots() == nullptr) return nullptr;
  const auto& types = gd->Bots()->Types();
  if (AI.BotIndex >= types.size()) return nullptr;
  return dynamic_cast<const GDI::AI::BotInfo*>(types[AI.BotIndex].get());
}

BotData::ActionState BotData::GetAction(Action action) const {
  switch (action) {
    case Action::GotoCover:
      return GotoCover;
    case Action::ChangePosition:
      return ChangePosition;
    case Action::UseMedikit:
      return UseMedikit;
    case Action::SetTarget:
      return SetTarget;
    case Action::Idle:
      return Idle;
    case Action::Attack:
      return Attack;
  }
  throw Lumora::ArgumentOutOfRangeException("action");
}

// An action outside the enum is ignored here, while GetAction throws for it.
void BotData::SetAction(Action action, ActionState state) {
  switch (action) {
    case Action::GotoCover:
      GotoCover = state;
      break;
    case Action::ChangePosition:
      ChangePosition = state;
      break;
    case Action::UseMedikit:
      UseMedikit = state;
      break;
    case Action::SetTarget:
      SetTarget = state;
      break;
    case Action::Idle:
      Idle = state;
      break;
    case Action::Attack:
      Attack = state;
      break;
  }
}

BotData::Action BotData::GetMostImportantAction() const {
  Action best = Action::GotoCover;
  float bestWeight = -std::numeric_limits<float>::max();
  for (int i = 0; i < ActionsCount; ++i) {
    const auto action = static_cast<Action>(i);
    const float weight = GetAction(action).Weight;
    // Strictly greater, so on equal weights the lower-numbered action wins. A NaN weight never
    // wins, and if no weight does, GotoCover is returned.
    if (weight > bestWeight) {
      bestWeight = weight;
      best = action;
    }
  }
  return best;
}

}  // namespace Korvane::Battle::AI
