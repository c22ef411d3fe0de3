// Battle wire records: building from components, quantisation, half precision and the wire forms. Main
// thread.
#include "battle/world/battle_wire_records.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "battle/world/battle_map_access.h"
#include "battle/world/buff_records.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/projectile_data.h"
#include "framework/errors.h"
#include "framework/string_format.h"
#include "gamedata/game_modes.h"
#include "messaging/serializer.h"

namespace Korvane::Battle::Api {

namespace {

constexpr const char* StateKeys[16] = {"state_0",  "state_1",  "state_2",  "state_3", "state_4",  "state_5",
                                       "state_6",  "state_7",  "state_8",  "state_9", "state_10", "state_11",
                                       "state_12", "state_13", "state_14", "state_15"};

// Truncation toward zero in a wide signed integer; NaN gives 0.
std::int64_t TruncateWide(float value) {
  if (std::isnan(value)) return 0;
  // The conversion itself truncates toward zero; the clamp keeps it inside the 64-bit range.
  return static_cast<std::int64_t>(std::clamp(value, -1e18f, 1e18f));
}

float WrapDegrees180(float angle) {
  if (angle >= -180.0f && angle <= 180.0f) return angle;  // the usual case, without the library call
  if (!std::isfinite(angle)) return 0;
  float a = std::fmod(angle, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

}  // namespace

// [SECTION] Fixed text

void WriteFixedText(ISerializer& s, std::string_view name, const InlineText62& text) {
  Lumora::Utils::NString30 wire;
  wire.Length = text.Length;
  std::memcpy(wire._buffer, text._bytes, text.Length);
  s.SetNString(name, wire);
}

InlineText62 ReadFixedText(ISerializer& s, std::string_view name) {
  const Lumora::Utils::NString30 wire = s.GetNString(name);
  InlineText62 text;
  text.Length = std::min<std::uint16_t>(wire.Length, InlineText62::Capacity);
  std::memcpy(text._bytes, wire._buffer, text.Length);
  return text;
}

// [SECTION] Half precision

std::uint16_t FloatToHalfAwayFromZero(float value) {
  if (std::isnan(value)) return 0;
  const std::uint16_t sign = std::signbit(value) ? 0x8000 : 0;
  const double a = std::fabs(static_cast<double>(value));
  if (a >= 65504.0) return static_cast<std::uint16_t>(sign | 0x7BFF);  // saturate, never infinity
  int exponent = 0;
  std::frexp(a, &exponent);    // a = m × 2^exponent, m in [0.5, 1)
  const int e = exponent - 1;  // a in [2^e, 2^(e+1))
  if (a == 0) return sign;
  if (e < -14) {
    // Subnormal: steps of 2^-24; a carry to 1024 is the smallest normal's bit pattern.
    const auto q = static_cast<std::uint32_t>(std::floor(std::ldexp(a, 24) + 0.5));
    return static_cast<std::uint16_t>(sign | q);
  }
  const auto q = static_cast<std::uint32_t>(std::floor(std::ldexp(a, 10 - e) + 0.5));  // 1024 … 2048
  // A mantissa carry to 2048 moves into the exponent field by plain addition.
  const std::uint32_t bits = (static_cast<std::uint32_t>(e + 15) << 10) + (q - 1024);
  if (bits >= 0x7C00) return static_cast<std::uint16_t>(sign | 0x7BFF);
  return static_cast<std::uint16_t>(sign | bits);
}

float HalfToFloat(std::uint16_t half) {
  const bool negative = (half & 0x8000) != 0;
  const int exponent = (half >> 10) & 0x1F;
  const int mantissa = half & 0x3FF;
  double value = 0;
  if (exponent == 0) {
    value = std::ldexp(static_cast<double>(mantissa), -24);
  } else if (exponent == 31) {
    value = mantissa == 0 ? INFINITY : NAN;
  } else {
    value = std::ldexp(static_cast<double>(mantissa + 1024), exponent - 25);
  }
  return static_cast<float>(negative ? -value : value);
}

// [SECTION] Ids from the wire

PlayerId ClientIdFromSlot(std::uint8_t slot, std::uint16_t session) {
  if (slot > PlayerId::PlayerMaxIndex)
    throw Lumora::FormatException(Lumora::StringFormat("Player slot {0} out of range", slot));
  return PlayerId(session, slot);
}

PlayerId ClientIdFromTableIndex(std::uint16_t index) {
  if (index >= PlayerId::TableSize)
    throw Lumora::FormatException(Lumora::StringFormat("Player table index {0} out of range", index));
  return PlayerId(0, index & 15);
}

PlayerId CheckedRawId(std::uint16_t raw) {
  if (!PlayerId::IsValidRaw(raw))
    throw Lumora::FormatException(Lumora::StringFormat("Player id {0} out of range", raw));
  return PlayerId(raw);
}

// [SECTION] NetMobData

std::uint8_t NetMobData::SerializeAngle(float angle) {
  return static_cast<std::uint8_t>(TruncateWide(std::min(angle / AnglePrecision, 255.0f)) & 0xFF);
}

std::int16_t NetMobData::SerializeAngle16(float angle) {
  return static_cast<std::int16_t>(TruncateWide(std::clamp(angle / AnglePrecision16, -32768.0f, 32767.0f)));
}

std::uint8_t NetMobData::SerializeMoveCooldownTimer(float seconds) {
  return static_cast<std::uint8_t>(TruncateWide(std::min(seconds / MoveCooldownTimerPrecision, 255.0f)) &
                                   0xFF);
}

NetMobData::NetMobData(const Entities::MobData& mob, const Movement::MoveData& move) {
  Id = mob.Id();
  ShootPointIndex = move.ShootPointId.RawData();
  InputTick = mob.InputTick();
  Position = mob.Position;
  SetRotation({mob.HeadAngle, WrapDegrees180(mob.BodyAngle)});
  State = mob.States.Value();
  HP = mob.HitPoints();
  // Gathered in a local: bit by bit in the record, each write waits on the one before.
  Lumora::Utils::ByteFlags flags = _flags;
  flags[2] = mob.States.IsAim();
  flags[3] = mob.States.IsWantsAim();
  flags[4] = mob.States.IsInCover();
  flags[5] = mob.States.IsSeekingCover();
  flags[6] = move.IsMoving();
  flags[0] = move.IsVisible();
  flags[7] = mob.IsMarkedByDrone();
  _flags = flags;
  Ammo = mob.ItemInHand.ValueByteLo();
  ActivePerk = mob.Stats.ActivePerk();
  ActiveDefenceConsumable = mob.Stats.ActiveDefenceConsumable();
  SetMoveCooldownTimer(move.MoveCooldownTimer);
  DroneTargets = mob.DroneTargets.Value;
}

void NetMobData::Save(ISerializer& s) const {
  s.SetByte("flags", _flags.Value);
  s.SetByte("shootPointIndex", ShootPointIndex);
  if (ServerMoving()) {
    s.Align2();
    s.SetUInt16("pos_x", FloatToHalfAwayFromZero(Position.x));
    s.SetUInt16("pos_y", FloatToHalfAwayFromZero(Position.y));
    s.SetUInt16("pos_z", FloatToHalfAwayFromZero(Position.z));
  }
  s.Align2();
  s.SetUInt16("state", State);
  s.SetUInt16("health", HP);
  s.SetUInt16("droneTargets", DroneTargets);
  s.SetInt16("rot_y", _rotationY);
  s.SetByte("rot_x", _rotationX);
  s.SetByte("ammo", Ammo);
  s.SetByte("activePerk", static_cast<std::uint8_t>(ActivePerk));
  s.SetByte("activeDefenceConsumable", static_cast<std::uint8_t>(ActiveDefenceConsumable));
  s.SetByte("moveCooldownTimer", _moveCooldownTimer);
  s.SetByte("id", Id.IsValid() ? Id.Player() : 0);
  s.SetByte("inputTick", InputTick);
}

NetMobData::LoadResult NetMobData::Load(ISerializer& s, std::uint16_t session) {
  LoadResult result;
  NetMobData& r = result.Record;
  r._flags.Value = s.GetByte("flags");
  r.ShootPointIndex = s.GetByte("shootPointIndex");
  if (r.ServerMoving()) {
    s.Align2();
    r.Position.x = HalfToFloat(s.GetUInt16("pos_x"));
    r.Position.y = HalfToFloat(s.GetUInt16("pos_y"));
    r.Position.z = HalfToFloat(s.GetUInt16("pos_z"));
    if (!std::isfinite(r.Position.x) || !std::isfinite(r.Position.y) || !std::isfinite(r.Position.z))
      throw Lumora::FormatException("[NetMobData] - Load: position is not finite");
  }
  s.Align2();
  r.State = s.GetUInt16("state");
  r.HP = s.GetUInt16("health");
  r.DroneTargets = s.GetUInt16("droneTargets");
  r._rotationY = s.GetInt16("rot_y");
  r._rotationX = s.GetByte("rot_x");
  r.Ammo = s.GetByte("ammo");
  r.ActivePerk = static_cast<GDI::Perks::BuffKind>(s.GetByte("activePerk"));
  r.ActiveDefenceConsumable = static_cast<GDI::Perks::BuffKind>(s.GetByte("activeDefenceConsumable"));
  r._moveCooldownTimer = s.GetByte("moveCooldownTimer");
  r.Id = ClientIdFromSlot(s.GetByte("id"), session);
  r.InputTick = s.GetByte("inputTick");
  if (!r.ServerMoving()) {
    if (const auto point =
            BattleMapAccess::GetShootPointPose(Movement::ShootPointId::FromRawData(r.ShootPointIndex))) {
      r.Position = point->Position;
    } else {
      result.PositionKnown = false;
    }
  }
  return result;
}

// [SECTION] NetShotData

NetShotData::NetShotData(const Shooting::ProjectileSpawnEvent& shot) {
  using Shooting::EBullet;
  Source = shot.Source;
  Position = shot.SourceRay.Origin;
  Direction = shot.SourceRay.Direction;
  SetIsFakeShot(shot.IsFakeShot);
  const EBullet type = shot.MobStats._bulletType;
  const bool plainButBoosted =
      type == EBullet::Bullet &&
      (shot.MobStats.ActiveAttackConsumable() == GDI::Perks::BuffKind::ExplosiveAmmo ||
       shot.MobStats.ActivePerk() == GDI::Perks::BuffKind::Active_DeadlyShot);
  SetIsPiercingBullet(type == EBullet::CoverPiercingBullet || type == EBullet::KillerShotBullet ||
                      plainButBoosted);
}

void NetShotData::Save(ISerializer& s) const {
  s.Align4();
  s.SetSingle("pos_x", Position.x);
  s.SetSingle("pos_y", Position.y);
  s.SetSingle("pos_z", Position.z);
  s.SetSingle("dir_x", Direction.x);
  s.SetSingle("dir_y", Direction.y);
  s.SetSingle("dir_z", Direction.z);
  s.SetByte("source", Source.IsValid() ? Source.Player() : 0);
  s.SetByte("flags", _flags.Value);
}

NetShotData NetShotData::Load(ISerializer& s, std::uint16_t session) {
  NetShotData r;
  s.Align4();
  r.Position = {s.GetSingle("pos_x"), s.GetSingle("pos_y"), s.GetSingle("pos_z")};
  r.Direction = {s.GetSingle("dir_x"), s.GetSingle("dir_y"), s.GetSingle("dir_z")};
  r.Source = ClientIdFromSlot(s.GetByte("source"), session);
  r._flags.Value = s.GetByte("flags");
  return r;
}

// [SECTION] NetTargetData

void NetTargetData::Save(ISerializer& s) const {
  s.SetByte("Flags", Flags.Value);
  s.SetByte("point", Point.RawData());
  s.SetByte("id", Id);
  if (IsMovable()) {
    s.Align4();
    s.SetSingle("pos_x", Position.x);
    s.SetSingle("pos_y", Position.y);
    s.SetSingle("pos_z", Position.z);
    s.SetSingle("rot", Rotation);
  }
  s.Align4();
  s.SetSingle("lifetime", Lifetime);
  s.SetUInt16("health", Health);
  s.SetUInt16("type", Type.RawUid());
}

NetTargetData NetTargetData::Load(ISerializer& s) {
  NetTargetData r;
  r.Flags.Value = s.GetByte("Flags");
  r.Point = Movement::ShootPointId::FromRawData(s.GetByte("point"));
  r.Id = s.GetByte("id");
  if (r.IsMovable()) {
    s.Align4();
    r.Position = {s.GetSingle("pos_x"), s.GetSingle("pos_y"), s.GetSingle("pos_z")};
    r.Rotation = s.GetSingle("rot");
  }
  s.Align4();
  r.Lifetime = s.GetSingle("lifetime");
  r.Health = s.GetUInt16("health");
  r.Type = GDI::EntityType(s.GetUInt16("type"));
  return r;
}

// [SECTION] NetGameModeData

NetGameModeData::NetGameModeData(const GameModes::GameModeData& mode)
    : PlayTime(mode._playTimeSynced), PlayerStates(mode._statePerPlayer), Score(mode.Score) {
  _playersCount = GDI::EPlayerCountExtensions::GetPlayerCount(mode._matchSetting.Players());
}

void NetGameModeData::Save(ISerializer& s) const {
  const std::uint8_t count = std::min<std::uint8_t>(_playersCount, 16);
  s.Align4();
  s.SetSingle("syncPlayTime", PlayTime);
  s.SetByte("playerCount", count);
  for (int i = 0; i < count; ++i) s.SetByte(StateKeys[i], static_cast<std::uint8_t>(PlayerStates[i]));
  Score.Save(s, count);
}

NetGameModeData NetGameModeData::Load(ISerializer& s, std::int32_t scoreSession) {
  s.Align4();
  const float playTime = s.GetSingle("syncPlayTime");
  const std::uint8_t count = s.GetByte("playerCount");
  if (count > 16) throw Lumora::FormatException(Lumora::StringFormat("playerCount {0} exceeds 16", count));
  Lumora::Utils::StructBuffer::StructArray16<GameModes::GameMode::EState> states{};
  for (int i = 0; i < count; ++i)
    states[i] = static_cast<GameModes::GameMode::EState>(s.GetByte(StateKeys[i]));
  GameModes::GameScore score;
  score.Reset(scoreSession);
  score.Load(s);
  return NetGameModeData(playTime, states, score);
}

// [SECTION] NetPlayerData

NetPlayerData::NetPlayerData(Platform::EntityManager& manager, Platform::Entity player) {
  const PlayerData data = manager.GetComponentData<PlayerData>(player);
  Uid = data.Uid;
  Id = data.Id;
  TeamId = data.TeamId;
  Name = data._name;
  Level = data.Level;
  Rank = data.Rank;
  Skin = data.Skin;
  CharacterData = data.CharacterData;
  Health = data.Health();
  Armor = data.Armor();
  HardMoney = static_cast<std::uint32_t>(std::clamp<std::int64_t>(data.HardMoneyLeft(), 0, UINT32_MAX));
  SoftMoney = static_cast<std::uint32_t>(std::clamp<std::int64_t>(data.SoftMoneyLeft(), 0, UINT32_MAX));
  ConsumablesPlayer = data.Consumables;
  if (const auto* consumables = manager.GetComponentPtr<Buffs::ConsumablesData>(player))
    Consumables = consumables->ToConsumables();
}

void NetPlayerData::Save(ISerializer& s) const {
  s.Align8();
  s.SetUInt64("uid", Uid);
  s.SetUInt16("id", Id.Raw());
  s.SetUInt16("health", Health);
  s.SetUInt32("hardMoney", HardMoney);
  s.SetUInt32("softMoney", SoftMoney);
  s.SetUInt16("armor", Armor);
  s.SetByte("teamId", TeamId);
  s.SetByte("level", Level);
  s.SetByte("rank", Rank);
  Skin.Save(s);
  CharacterData.Save(s);
  s.Align2();
  s.SetUInt16("cons1Count", Consumables.CoverPiercingCount);
  s.SetUInt16("cons2Count", Consumables.MediKitCount);
  s.SetUInt16("cons3Count", Consumables.DroneCount);
  s.SetUInt16("cons1pCount", ConsumablesPlayer.CoverPiercingCount);
  s.SetUInt16("cons2pCount", ConsumablesPlayer.MediKitCount);
  s.SetUInt16("cons3pCount", ConsumablesPlayer.DroneCount);
  WriteFixedText(s, "name", Name);
}

void NetPlayerData::Load(ISerializer& s) {
  s.Align8();
  Uid = s.GetUInt64("uid");
  Id = CheckedRawId(s.GetUInt16("id"));
  Health = s.GetUInt16("health");
  HardMoney = s.GetUInt32("hardMoney");
  SoftMoney = s.GetUInt32("softMoney");
  Armor = s.GetUInt16("armor");
  TeamId = s.GetByte("teamId");
  Level = s.GetByte("level");
  Rank = s.GetByte("rank");
  Skin.Load(s);
  CharacterData.Load(s);
  s.Align2();
  Consumables.CoverPiercingCount = s.GetUInt16("cons1Count");
  Consumables.MediKitCount = s.GetUInt16("cons2Count");
  Consumables.DroneCount = s.GetUInt16("cons3Count");
  ConsumablesPlayer.CoverPiercingCount = s.GetUInt16("cons1pCount");
  ConsumablesPlayer.MediKitCount = s.GetUInt16("cons2pCount");
  ConsumablesPlayer.DroneCount = s.GetUInt16("cons3pCount");
  Name = ReadFixedText(s, "name");
}

NetPlayerData NetPlayerData::CreateAndLoad(ISerializer& s) {
  NetPlayerData r;
  r.Load(s);
  return r;
}

}  // namespace Korvane::Battle::Api
