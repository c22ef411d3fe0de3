// Battle wire records: building from components, quantisation, half precision and the wire forms. Main
// thread.
#include "battle/world/battle_wire_records.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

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

// [SECTION] Ids from the wire

void ThrowSlotOutOfRange(std::uint8_t slot) {
  throw Lumora::FormatException(Lumora::StringFormat("Player slot {0} out of range", slot));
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

bool NetMobData::TryQuantiseMotion(float pitch, float yaw, float cooldown) {
#if defined(__SSE2__)
  // The three quotients in one division: each lane is rounded as its scalar division is. For a yaw
  // inside ±180 (no wrap, no clamp) and the other two at or above -2^31, a 32-bit truncation equals the
  // wide one; NaN, infinities below and wrapped yaws fail the test and take the scalar forms.
  const __m128 in = _mm_set_ps(0.0f, cooldown, yaw, pitch);
  const __m128 q =
      _mm_div_ps(in, _mm_set_ps(1.0f, MoveCooldownTimerPrecision, AnglePrecision16, AnglePrecision));
  const float inf = std::numeric_limits<float>::infinity();
  const __m128 ok = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(q, _mm_set1_ps(-2147483648.0f)),
                                          _mm_cmpge_ps(in, _mm_set_ps(-inf, -inf, -180.0f, -inf))),
                               _mm_cmple_ps(in, _mm_set_ps(inf, inf, 180.0f, inf)));
  if (_mm_movemask_ps(ok) != 0xF) [[unlikely]]
    return false;
  const __m128i t = _mm_cvttps_epi32(_mm_min_ps(q, _mm_set_ps(0.0f, 255.0f, 32767.0f, 255.0f)));
  _rotationX = static_cast<std::uint8_t>(_mm_extract_epi16(t, 0));
  _rotationY = static_cast<std::int16_t>(_mm_extract_epi16(t, 2));
  _moveCooldownTimer = static_cast<std::uint8_t>(_mm_extract_epi16(t, 4));
  return true;
#else
  (void)pitch, (void)yaw, (void)cooldown;
  return false;
#endif
}

NetMobData::NetMobData(const Entities::MobData& mob, const Movement::MoveData& move) {
  Id = mob.Id();
  ShootPointIndex = move.ShootPointId.RawData();
  InputTick = mob.InputTick();
  Position = mob.Position;
  if (!TryQuantiseMotion(mob.HeadAngle, mob.BodyAngle, move.MoveCooldownTimer)) {
    SetRotation({mob.HeadAngle, WrapDegrees180(mob.BodyAngle)});
    SetMoveCooldownTimer(move.MoveCooldownTimer);
  }
  State = mob.States.Value();
  HP = mob.HitPoints();
  // The flags moved over by shifts rather than bit by bit (each such write waits on the one before): the
  // state word's aim, wish to aim, cover and cover seeking (bits 8 to 11) to 2 to 5, the move's
  // visibility (0) to 0 and moving (1) to 6, the drone mark (bit 1 of the second combat events) to 7.
  const unsigned moveFlags = move._flags;
  _flags.Value = static_cast<std::uint8_t>((State >> 6 & 0x3Cu) | (moveFlags & 1u) | (moveFlags & 2u) << 5 |
                                           (mob._combatEvents2 & 2u) << 6);
  Ammo = mob.ItemInHand.ValueByteLo();
  ActivePerk = mob.Stats.ActivePerk();
  ActiveDefenceConsumable = mob.Stats.ActiveDefenceConsumable();
  DroneTargets = mob.DroneTargets.Value;
}

void NetMobData::Gather(const Entities::MobData* const* mobs, const Movement::MoveData* const* moves,
                        std::size_t count, NetMobData* out) {
  // Built in place: a temporary copied in whole would stall on its byte-wise stores.
  for (std::size_t i = 0; i < count; ++i) std::construct_at(out + i, *mobs[i], *moves[i]);
}

bool NetMobData::PlaceStanding(NetMobData& r) {
  const auto point =
      BattleMapAccess::GetShootPointPose(Movement::ShootPointId::FromRawData(r.ShootPointIndex));
  if (!point) return false;
  r.Position = point->Position;
  return true;
}

void NetMobData::ThrowPositionNotFinite() {
  throw Lumora::FormatException("[NetMobData] - Load: position is not finite");
}

template void NetMobData::Save(ISerializer&) const;
template NetMobData::LoadResult NetMobData::Load(ISerializer&, std::uint16_t);
template bool NetMobData::LoadInto(ISerializer&, std::uint16_t, NetMobData&);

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

template void NetShotData::Save(ISerializer&) const;
template NetShotData NetShotData::Load(ISerializer&, std::uint16_t);

// [SECTION] NetTargetData

template void NetTargetData::Save(ISerializer&) const;
template NetTargetData NetTargetData::Load(ISerializer&);

// [SECTION] NetGameModeData

NetGameModeData::NetGameModeData(const GameModes::GameModeData& mode)
    : PlayTime(mode._playTimeSynced), PlayerStates(mode._statePerPlayer), Score(mode.Score) {
  _playersCount = GDI::EPlayerCountExtensions::GetPlayerCount(mode._matchSetting.Players());
}

void NetGameModeData::ThrowPlayerCount(std::uint8_t count) {
  throw Lumora::FormatException(Lumora::StringFormat("playerCount {0} exceeds 16", count));
}

template void NetGameModeData::Save(ISerializer&) const;
template NetGameModeData NetGameModeData::Load(ISerializer&, std::int32_t);
template void NetGameModeData::LoadInto(ISerializer&, std::int32_t, NetGameModeData&);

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
