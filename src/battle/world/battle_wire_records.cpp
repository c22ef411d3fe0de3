// Battle wire records: building from components, quantisation, half precision and the wire forms. Main
// thread.
#include "battle/world/battle_wire_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "battle/world/battle_map_access.h"
#include "battle/world/battle_wire_gather_wide.h"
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

namespace {

// The rotation's pitch and yaw and the move cooldown quantised at once, for values in their usual ranges:
// false, with nothing set, for the rest.
inline bool QuantiseMotion(float pitch, float yaw, float cooldown, std::uint8_t& rotationX,
                           std::int16_t& rotationY, std::uint8_t& moveCooldown) {
#if defined(__SSE2__)
  // The three quotients in one division: each lane is rounded as its scalar division is. For a yaw
  // inside ±180 (no wrap, no clamp) and the other two at or above -2^31, a 32-bit truncation equals the
  // wide one; NaN, infinities below and wrapped yaws fail the test and take the scalar forms.
  const __m128 in = _mm_set_ps(0.0f, cooldown, yaw, pitch);
  const __m128 q = _mm_div_ps(in, _mm_set_ps(1.0f, NetMobData::MoveCooldownTimerPrecision,
                                             NetMobData::AnglePrecision16, NetMobData::AnglePrecision));
  const float inf = std::numeric_limits<float>::infinity();
  const __m128 ok = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(q, _mm_set1_ps(-2147483648.0f)),
                                          _mm_cmpge_ps(in, _mm_set_ps(-inf, -inf, -180.0f, -inf))),
                               _mm_cmple_ps(in, _mm_set_ps(inf, inf, 180.0f, inf)));
  if (_mm_movemask_ps(ok) != 0xF) [[unlikely]]
    return false;
  const __m128i t = _mm_cvttps_epi32(_mm_min_ps(q, _mm_set_ps(0.0f, 255.0f, 32767.0f, 255.0f)));
  rotationX = static_cast<std::uint8_t>(_mm_extract_epi16(t, 0));
  rotationY = static_cast<std::int16_t>(_mm_extract_epi16(t, 2));
  moveCooldown = static_cast<std::uint8_t>(_mm_extract_epi16(t, 4));
  return true;
#else
  (void)pitch, (void)yaw, (void)cooldown, (void)rotationX, (void)rotationY, (void)moveCooldown;
  return false;
#endif
}

}  // namespace

bool NetMobData::TryQuantiseMotion(float pitch, float yaw, float cooldown) {
  return QuantiseMotion(pitch, yaw, cooldown, _rotationX, _rotationY, _moveCooldownTimer);
}

NetMobData::NetMobData(const Entities::MobData& mob, const Movement::MoveData& move) {
  const Entities::MobData* mobs[] = {&mob};
  const Movement::MoveData* moves[] = {&move};
  Gather(mobs, moves, 1, this);
}

// The record's head (id, input tick, move cooldown), position and the two words of its tail (the state to
// the yaw; the pitch to the shoot point and two zero padding bytes), composed in registers and stored
// whole: field by field, the transcoder's wide reads of the same bytes right after would wait on a dozen
// narrow stores per pawn.
static_assert(offsetof(NetMobData, Id) == 0 && offsetof(NetMobData, InputTick) == 2 &&
              offsetof(NetMobData, _moveCooldownTimer) == 3 && offsetof(NetMobData, Position) == 4 &&
              offsetof(NetMobData, State) == 16 && offsetof(NetMobData, _rotationX) == 24 &&
              sizeof(NetMobData) == 32 && sizeof(GDI::Perks::BuffKind) == 1);

namespace {

// Up to Block pawns: first the motion of every pawn, four at a time (one division per quantity for four
// pawns, and no record waiting on its own division), then each record composed and stored.
constexpr std::size_t Block = 16;

void GatherBlock(const Entities::MobData* const* mobs, const Movement::MoveData* const* moves,
                 std::size_t count, NetMobData* out) {
  std::array<std::int32_t, Block> pitch, yaw, cooldown;  // quantised, filled up to count
  const auto one = [&](std::size_t i) {
    const Entities::MobData& mob = *mobs[i];
    const float timer = moves[i]->MoveCooldownTimer;
    std::uint8_t x, c;
    std::int16_t y;
    if (!QuantiseMotion(mob.HeadAngle, mob.BodyAngle, timer, x, y, c)) {
      x = NetMobData::SerializeAngle(mob.HeadAngle);
      y = NetMobData::SerializeAngle16(WrapDegrees180(mob.BodyAngle));
      c = NetMobData::SerializeMoveCooldownTimer(timer);
    }
    pitch[i] = x, yaw[i] = y, cooldown[i] = c;
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) {
    const auto* const* m = mobs + i;
    const auto* const* v = moves + i;
    const __m128 p = _mm_set_ps(m[3]->HeadAngle, m[2]->HeadAngle, m[1]->HeadAngle, m[0]->HeadAngle);
    const __m128 y = _mm_set_ps(m[3]->BodyAngle, m[2]->BodyAngle, m[1]->BodyAngle, m[0]->BodyAngle);
    const __m128 c = _mm_set_ps(v[3]->MoveCooldownTimer, v[2]->MoveCooldownTimer, v[1]->MoveCooldownTimer,
                                v[0]->MoveCooldownTimer);
    const __m128 qp = _mm_div_ps(p, _mm_set1_ps(NetMobData::AnglePrecision));
    const __m128 qy = _mm_div_ps(y, _mm_set1_ps(NetMobData::AnglePrecision16));
    const __m128 qc = _mm_div_ps(c, _mm_set1_ps(NetMobData::MoveCooldownTimerPrecision));
    // QuantiseMotion's test lane by lane: quotients at or above -2^31 (which NaN fails) and a yaw inside
    // ±180; a group with any other pawn takes the one-pawn forms.
    const __m128 low = _mm_set1_ps(-2147483648.0f);
    const __m128 ok =
        _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(qp, low), _mm_cmpge_ps(qc, low)),
                   _mm_and_ps(_mm_cmpge_ps(y, _mm_set1_ps(-180.0f)), _mm_cmple_ps(y, _mm_set1_ps(180.0f))));
    if (_mm_movemask_ps(ok) != 0xF) [[unlikely]] {
      for (std::size_t k = i; k < i + 4; ++k) one(k);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pitch[i]),
                     _mm_cvttps_epi32(_mm_min_ps(qp, _mm_set1_ps(255.0f))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&yaw[i]),
                     _mm_cvttps_epi32(_mm_min_ps(qy, _mm_set1_ps(32767.0f))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&cooldown[i]),
                     _mm_cvttps_epi32(_mm_min_ps(qc, _mm_set1_ps(255.0f))));
  }
#endif
  for (; i < count; ++i) one(i);

  for (i = 0; i < count; ++i) {
    const Entities::MobData& mob = *mobs[i];
    const Movement::MoveData& move = *moves[i];
    const std::uint32_t state = mob.States.Value();
    // The flags moved over by shifts: the state word's aim, wish to aim, cover and cover seeking (bits 8
    // to 11) to 2 to 5, the move's visibility (0) to 0 and moving (1) to 6, the drone mark (bit 1 of the
    // second combat events) to 7.
    const std::uint32_t moveFlags = move._flags;
    const std::uint32_t flags =
        (state >> 6 & 0x3Cu) | (moveFlags & 1u) | (moveFlags & 2u) << 5 | (mob._combatEvents2 & 2u) << 6;
    const std::uint32_t head = std::uint32_t{mob.Id().Raw()} | std::uint32_t{mob.InputTick()} << 16 |
                               (static_cast<std::uint32_t>(cooldown[i]) & 0xFFu) << 24;
    const std::uint64_t tail0 = state | std::uint64_t{mob.HitPoints()} << 16 |
                                std::uint64_t{mob.DroneTargets.Value} << 32 |
                                (static_cast<std::uint64_t>(yaw[i]) & 0xFFFFu) << 48;
    std::uint16_t perks;  // the active perk, then the defence consumable: the pawn's stats keep them so
    std::memcpy(&perks,
                reinterpret_cast<const std::uint8_t*>(&mob.Stats) + offsetof(Entities::MobStats, _activePerk),
                2);
    const std::uint64_t tail1 = (static_cast<std::uint64_t>(pitch[i]) & 0xFFu) |
                                std::uint64_t{mob.ItemInHand.ValueByteLo()} << 8 |
                                std::uint64_t{perks} << 16 | std::uint64_t{flags} << 32 |
                                std::uint64_t{move.ShootPointId.RawData()} << 40;
    auto* bytes = reinterpret_cast<std::uint8_t*>(out + i);
    std::memcpy(bytes, &head, 4);
    std::memcpy(bytes + 4, &mob.Position, 12);
    std::memcpy(bytes + 16, &tail0, 8);
    std::memcpy(bytes + 24, &tail1, 8);
  }
}

}  // namespace

void NetMobData::Gather(const Entities::MobData* const* mobs, const Movement::MoveData* const* moves,
                        std::size_t count, NetMobData* out) {
  if (!WideGather::Active()) {
    for (std::size_t at = 0; at < count; at += Block)
      GatherBlock(mobs + at, moves + at, std::min(Block, count - at), out + at);
    return;
  }
  // The wide form stops before a pair it does not build (and a last single pawn): that pair here, then
  // the wide form again.
  std::size_t at = 0;
  while (true) {
    at += WideGather::Pairs(mobs + at, moves + at, count - at, out + at);
    if (at == count) return;
    const std::size_t n = std::min<std::size_t>(2, count - at);
    GatherBlock(mobs + at, moves + at, n, out + at);
    at += n;
  }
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

#if defined(__SSE2__)
void NetMobData::SaveListRest(Lumora::AsyncApi::BinaryFieldCursor& s, const NetMobData* list,
                              std::size_t count) {
  std::size_t i = 0;
  // At an even offset the first pawn takes no padding and leaves the next at an odd one.
  if (count > 0 && s.PaddingTo(2, 2) == 0) list[i++].Save(s);
  const std::size_t rest = count - i;
  // Room for the longest records and the one spare byte written after them.
  if (static_cast<std::size_t>(s.RemainingBytes()) > rest * OddMovingBytes) [[likely]] {
    std::uint8_t* const start = s.Position();
    std::uint8_t* at = start;
    if (WideSyncWriters::Active()) {
      // Pairs through the wide form; a pair it leaves (an unusual position or id) and the odd last pawn
      // through the portable one.
      const NetMobData* next = list + i;
      std::size_t left = rest;
      while (left > 0) {
        const std::size_t wide = WideSyncWriters::WritePawnPairs(at, next, left);
        next += wide;
        left -= wide;
        const std::size_t portable = std::min<std::size_t>(left, 2);
        at = WriteOddRun(at, next, portable);
        next += portable;
        left -= portable;
      }
    } else {
      at = WriteOddRun(start, list + i, rest);
    }
    s.Block(static_cast<std::int32_t>(at - start), "mobs");
    return;
  }
  for (; i < count; ++i) list[i].Save(s);
}
#endif

#if defined(__SSE2__)
std::size_t NetMobData::LoadListRest(Lumora::AsyncApi::BinaryFieldCursor& s, std::uint16_t session,
                                     std::size_t count, NetMobData* into) {
  // Counted in a local: the records' stores could alias a count kept in memory.
  std::size_t kept = 0;
  std::size_t i = 0;
  if (count > 0 && s.PaddingTo(2, 2) == 0) {
    kept += LoadInto(s, session, into[kept]) ? 1 : 0;
    ++i;
  }
  // While the longest record still fits, each pawn is read without a bounds check of its own fields;
  // the last few of a body go through the checked form.
  const std::uint8_t* at = s.Position();
  const std::uint8_t* const end = at + s.RemainingBytes();
  if (i < count && end - at >= OddMovingBytes) {
    const std::uint16_t firstId = PlayerId(session, 0).Raw();
    const __m128 scale = _mm_set1_ps(0x1p112f);
    NetMobData* out = into + kept;
    const auto readOne = [&at, &out, firstId, scale] {
      std::uint16_t head;
      std::memcpy(&head, at, 2);  // flags, shoot point
      // A branch rather than a select: the next pawn's start then waits on no load.
      if ((head & 0x40u) != 0) {
        at = ReadOdd<true>(at, head, firstId, scale, *out);
        ++out;
      } else {
        at = ReadOdd<false>(at, head, firstId, scale, *out);
        out += PlaceStanding(*out) ? 1 : 0;
      }
    };
    if (WideSyncReaders::Active()) {
      i += WideSyncReaders::ReadPawnRun(at, end - OddMovingBytes, count - i, firstId, out);
    } else if (count - i <= static_cast<std::size_t>(end - at) / OddMovingBytes) {
      // The rest fit even if every one is moving (a full frame of moving pawns): no check per pawn.
      for (; i < count; ++i) readOne();
    } else {
      const std::uint8_t* const last = end - OddMovingBytes;  // the last start the longest record fits at
      for (; i < count && at <= last; ++i) readOne();
    }
    kept = static_cast<std::size_t>(out - into);
  }
  s.Block(static_cast<std::int32_t>(at - s.Position()), "mobs");
  for (; i < count; ++i) {
    // A standing pawn whose shoot point is not on this map keeps its place: its record is left out.
    if (LoadInto(s, session, into[kept])) ++kept;
  }
  return kept;
}
#endif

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
