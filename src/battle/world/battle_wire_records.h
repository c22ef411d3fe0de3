// The six value records the battle protocol carries between host and client, with their quantised and
// half-precision forms and their field-by-field wire forms. Readers check every id and count before use:
// a bad one is a Lumora::FormatException and the message is dropped whole. Main thread.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/world/battle_wire_wide.h"
#include "battle/world/battle_wire_wide_read.h"
#include "battle/world/game_mode_data.h"
#include "battle/world/player_data.h"
#include "battle/world/shoot_point_id.h"
#include "core/battle_data.h"
#include "framework/small_types.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/perk_settings.h"
#include "messaging/binary_serializer.h"

namespace Korvane::Battle::Entities {
struct MobData;
}
namespace Korvane::Battle::Movement {
struct MoveData;
}
namespace Korvane::Battle::Shooting {
struct ProjectileSpawnEvent;
}

namespace Korvane::Battle::Api {

using Entities::PlayerId;
using Lumora::AsyncApi::ISerializer;

// IEEE 754 binary16 with ties away from zero; beyond ±65504 saturates, NaN gives 0. Integer steps only:
// three of these per moving pawn and frame.
inline std::uint16_t FloatToHalfAwayFromZero(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
  const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
  // The usual case, a normal half (2^-14 ≤ |value| < 65504): the rounding carry moves into the exponent by
  // plain addition, and the largest such value rounds to 65504 at most.
  if (magnitude - 0x38800000u < 0x477FE000u - 0x38800000u) [[likely]]
    return static_cast<std::uint16_t>(sign | (((magnitude + 0x1000u) >> 13) - 0x1C000u));
  if (magnitude > 0x7F800000u) return 0;                                           // NaN
  if (magnitude >= 0x477FE000u) return static_cast<std::uint16_t>(sign | 0x7BFF);  // ≥ 65504, never infinity
  if (magnitude < 0x33000000u) return sign;  // below half the smallest subnormal (2^-25): zero
  // Subnormal (2^-25 ≤ |value| < 2^-14): steps of 2^-24; a carry to 1024 is the smallest normal's pattern.
  const int shift = 126 - static_cast<int>(magnitude >> 23);  // 14 … 24
  const std::uint32_t mantissa = (magnitude & 0x7FFFFFu) | 0x800000u;
  return static_cast<std::uint16_t>(sign | ((mantissa + (1u << (shift - 1))) >> shift));
}
// False for the halves of infinity and NaN (exponent 31).
inline bool HalfIsFinite(std::uint16_t half) {
  return (half & 0x7C00u) != 0x7C00u;
}
// HalfToFloat for a half known to be finite, without branches: the magnitude's bits placed in single
// precision and scaled by 2^112, exact for normals and subnormals alike, then the sign.
inline float FiniteHalfToFloat(std::uint16_t half) {
  const float magnitude = std::bit_cast<float>(static_cast<std::uint32_t>(half & 0x7FFFu) << 13) * 0x1p112f;
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) |
                              (static_cast<std::uint32_t>(half & 0x8000u) << 16));
}
inline float HalfToFloat(std::uint16_t half) {
  const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
  const std::uint32_t exponent = (half >> 10) & 0x1Fu;
  const std::uint32_t mantissa = half & 0x3FFu;
  if (exponent - 1 < 30) [[likely]]  // normal: rebias the exponent
    return std::bit_cast<float>(sign | ((static_cast<std::uint32_t>(half & 0x7FFFu) << 13) + (112u << 23)));
  if (exponent == 0) {  // zero and subnormals: mantissa × 2^-24, exact in single precision
    const float magnitude = static_cast<float>(mantissa) * 0x1p-24f;
    return sign != 0 ? -magnitude : magnitude;
  }
  // Infinity or NaN (exponent 31).
  const float special =
      mantissa == 0 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
  return sign != 0 ? -special : special;
}

// PackHalves one coordinate at a time.
inline std::uint64_t PackHalvesOneByOne(const glm::vec3& v) {
  return std::uint64_t{FloatToHalfAwayFromZero(v.x)} | std::uint64_t{FloatToHalfAwayFromZero(v.y)} << 16 |
         std::uint64_t{FloatToHalfAwayFromZero(v.z)} << 32;
}
#if defined(__SSE2__)
// The three halves of v in the low three 16-bit lanes (x first), the other lanes zero, when each
// coordinate is zero or a normal half (the usual case); false, with out unset, otherwise.
inline bool TryPackHalvesLanes(const glm::vec3& v, __m128i& out) {
  // x and y as one 8-byte load, z as a 4-byte one: never a read past the vector.
  std::int64_t xy;
  std::int32_t z;
  std::memcpy(&xy, &v.x, 8);
  std::memcpy(&z, &v.z, 4);
  const __m128i bits = _mm_unpacklo_epi64(_mm_cvtsi64_si128(xy), _mm_cvtsi32_si128(z));
  const __m128i magnitude = _mm_and_si128(bits, _mm_set1_epi32(0x7FFFFFFF));
  // Normal: magnitude − 2^-14 below 65504 − 2^-14 as unsigned numbers, compared signed after flipping
  // the top bit (SSE2 has no unsigned compare).
  const __m128i offset = _mm_xor_si128(_mm_sub_epi32(magnitude, _mm_set1_epi32(0x38800000)),
                                       _mm_set1_epi32(static_cast<std::int32_t>(0x80000000u)));
  const __m128i normal = _mm_cmplt_epi32(
      offset, _mm_set1_epi32(static_cast<std::int32_t>((0x477FE000u - 0x38800000u) ^ 0x80000000u)));
  const __m128i zero = _mm_cmpeq_epi32(magnitude, _mm_setzero_si128());
  // Lane 3 (zero) always passes.
  if (_mm_movemask_epi8(_mm_or_si128(normal, zero)) != 0xFFFF) [[unlikely]]
    return false;
  const __m128i rounded = _mm_sub_epi32(_mm_srli_epi32(_mm_add_epi32(magnitude, _mm_set1_epi32(0x1000)), 13),
                                        _mm_set1_epi32(0x1C000));
  // The magnitude's half is below 0x7C00, so subtracting 0x8000 for a negative sign gives a value the
  // saturating pack keeps, whose low 16 bits are the half with its sign bit set.
  const __m128i sign = _mm_and_si128(_mm_srai_epi32(bits, 31), _mm_set1_epi32(0x8000));
  const __m128i half = _mm_sub_epi32(_mm_and_si128(normal, rounded), sign);
  out = _mm_packs_epi32(half, _mm_setzero_si128());
  return true;
}
#endif

// A position's three coordinates as FloatToHalfAwayFromZero each, x in the low 16 bits (the wire's
// order), the top 16 bits zero. All lanes at once when each is zero or a normal half (the usual case);
// otherwise the scalar form.
inline std::uint64_t PackHalves(const glm::vec3& v) {
#if defined(__SSE2__)
  __m128i lanes;
  if (TryPackHalvesLanes(v, lanes)) [[likely]]
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(lanes));
#endif
  return PackHalvesOneByOne(v);
}
// PackHalves stored as 8 bytes at out (the last two zero), straight from the vector lanes when it can.
inline void StoreHalves(std::uint8_t* out, const glm::vec3& v) {
#if defined(__SSE2__)
  __m128i lanes;
  if (TryPackHalvesLanes(v, lanes)) [[likely]] {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), lanes);
    return;
  }
#endif
  const std::uint64_t halves = PackHalvesOneByOne(v);
  std::memcpy(out, &halves, 8);
}
#if defined(__SSE2__)
// The three halves in the low 48 bits of word widened to floats in lanes 0-2 (lane 3 is 0); false, with
// value left as it was, when any of them is infinite or NaN.
inline bool TryUnpackFiniteHalvesLanes(std::uint64_t word, __m128& value) {
  const __m128i lanes =
      _mm_unpacklo_epi16(_mm_cvtsi64_si128(static_cast<long long>(word)), _mm_setzero_si128());
  const __m128i exponent = _mm_and_si128(lanes, _mm_set1_epi32(0x7C00));
  if ((_mm_movemask_epi8(_mm_cmpeq_epi32(exponent, _mm_set1_epi32(0x7C00))) & 0xFFF) != 0) return false;
  const __m128 magnitude =
      _mm_mul_ps(_mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(lanes, _mm_set1_epi32(0x7FFF)), 13)),
                 _mm_set1_ps(0x1p112f));
  value = _mm_or_ps(magnitude,
                    _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(lanes, _mm_set1_epi32(0x8000)), 16)));
  return true;
}
#endif

// The three halves in the low 48 bits of word (x first) as FiniteHalfToFloat each; false, with out left
// as it was, when any of them is infinite or NaN. The top 16 bits are ignored.
inline bool UnpackFiniteHalves(std::uint64_t word, glm::vec3& out) {
#if defined(__SSE2__)
  __m128 value;
  if (!TryUnpackFiniteHalvesLanes(word, value)) return false;
  alignas(16) float xyz[4];
  _mm_store_ps(xyz, value);
  out = {xyz[0], xyz[1], xyz[2]};
  return true;
#else
  const auto x = static_cast<std::uint16_t>(word), y = static_cast<std::uint16_t>(word >> 16),
             z = static_cast<std::uint16_t>(word >> 32);
  if (!HalfIsFinite(x) || !HalfIsFinite(y) || !HalfIsFinite(z)) return false;
  out = {FiniteHalfToFloat(x), FiniteHalfToFloat(y), FiniteHalfToFloat(z)};
  return true;
#endif
}

// UnpackFiniteHalves stored as 16 bytes at out: the three floats, then four bytes the caller overwrites
// (a record's next field); false, with nothing stored, when any of the three is infinite or NaN.
inline bool StoreFiniteHalves(std::uint64_t word, std::uint8_t* out) {
#if defined(__SSE2__)
  __m128 value;
  if (!TryUnpackFiniteHalvesLanes(word, value)) return false;
  _mm_storeu_ps(reinterpret_cast<float*>(out), value);
  return true;
#else
  glm::vec3 v;
  if (!UnpackFiniteHalves(word, v)) return false;
  std::memcpy(out, &v, 12);
  return true;
#endif
}

// The fixed 62-byte text form of names on the wire: one length byte, then the bytes.
void WriteFixedText(ISerializer& s, std::string_view name, const InlineText62& text);
InlineText62 ReadFixedText(ISerializer& s, std::string_view name);

[[noreturn]] void ThrowSlotOutOfRange(std::uint8_t slot);
// A slot byte from the wire: Lumora::FormatException unless below 16.
inline PlayerId ClientIdFromSlot(std::uint8_t slot, std::uint16_t session = 0) {
  if (slot > PlayerId::PlayerMaxIndex) [[unlikely]]
    ThrowSlotOutOfRange(slot);
  return PlayerId(session, slot);
}
// A table index from the wire (session × 16 + slot): Lumora::FormatException unless below 65,488.
PlayerId ClientIdFromTableIndex(std::uint16_t index);
// A raw id from the wire: Lumora::FormatException unless 16 … 65503.
PlayerId CheckedRawId(std::uint16_t raw);

// [SECTION] NetMobData

struct NetMobData {
  static constexpr float MoveCooldownTimerPrecision = 30.0f / 255.0f;
  static constexpr float AnglePrecision = 365.0f / 255.0f;
  static constexpr float AnglePrecision16 = 365.0f / 65535.0f;
  // The largest binary form: flags and shoot point, one padding byte, the position, the other 15 bytes.
  static constexpr std::int32_t MaxBinaryBytes = 2 + 1 + 6 + 15;

  PlayerId Id;
  std::uint8_t InputTick = 0;
  std::uint8_t _moveCooldownTimer = 0;
  glm::vec3 Position{0};
  // From here in wire order, so that the binary cursor moves them as words: the state to the rotation's
  // yaw (8 bytes), the pitch to the defence consumable (4 bytes), the flags and the shoot point (2 bytes).
  std::uint16_t State = 0;
  std::uint16_t HP = 0;
  std::uint16_t DroneTargets = 0;
  std::int16_t _rotationY = 0;
  std::uint8_t _rotationX = 0;
  std::uint8_t Ammo = 0;
  GDI::Perks::BuffKind ActivePerk{};
  GDI::Perks::BuffKind ActiveDefenceConsumable{};
  Lumora::Utils::ByteFlags _flags;  // 0 Visibility, 2 ServerAim, 3 ServerWantsAim, 4 ServerCover,
                                    // 5 ServerSeekCover, 6 ServerMoving, 7 MarkedByDrone
  std::uint8_t ShootPointIndex = 0;

  NetMobData() = default;
  NetMobData(const Entities::MobData& mob, const Movement::MoveData& move);
  // The same records for count pawns at once into out[0, count) (the host's per-frame gather): one call
  // per session instead of one per pawn, so the pawns' loads overlap.
  static void Gather(const Entities::MobData* const* mobs, const Movement::MoveData* const* moves,
                     std::size_t count, NetMobData* out);

  glm::vec2 Rotation() const { return {DeserializeAngle(_rotationX), DeserializeAngle16(_rotationY)}; }
  void SetRotation(glm::vec2 r) {
    _rotationX = SerializeAngle(r.x);
    _rotationY = SerializeAngle16(r.y);
  }
  float MoveCooldownTimer() const { return DeserializeMoveCooldownTimer(_moveCooldownTimer); }
  void SetMoveCooldownTimer(float t) { _moveCooldownTimer = SerializeMoveCooldownTimer(t); }
  bool Visibility() const { return _flags[0]; }
  void SetVisibility(bool v) { _flags[0] = v; }
  bool ServerAim() const { return _flags[2]; }
  bool ServerWantsAim() const { return _flags[3]; }
  bool ServerCover() const { return _flags[4]; }
  bool ServerSeekCover() const { return _flags[5]; }
  bool ServerMoving() const { return _flags[6]; }
  void SetServerMoving(bool v) { _flags[6] = v; }
  bool MarkedByDrone() const { return _flags[7]; }

  // Computed in single precision through a wide signed integer, then wrapped into the field; NaN gives 0.
  static std::uint8_t SerializeAngle(float angle);
  static float DeserializeAngle(std::uint8_t value) { return static_cast<float>(value) * AnglePrecision; }
  static std::int16_t SerializeAngle16(float angle);
  static float DeserializeAngle16(std::int16_t value) { return static_cast<float>(value) * AnglePrecision16; }
  static std::uint8_t SerializeMoveCooldownTimer(float seconds);
  static float DeserializeMoveCooldownTimer(std::uint8_t value) {
    return static_cast<float>(value) * MoveCooldownTimerPrecision;
  }

  // Save and Load are templates over the serializer: ISerializer, or the binary field cursor of the sync
  // path, which moves the record as one block (17 to 24 bytes, alignment included).
  template <class S>
  void Save(S& s) const;
  // A standing record takes its position from the shoot point on the current map; PositionKnown is false
  // when the map has no such point (the reader then leaves the pawn where it is). A moving record with a
  // non-finite coordinate is a Lumora::FormatException.
  struct LoadResult;
  template <class S>
  static LoadResult Load(S& s, std::uint16_t session);
  // The same into a record in place (a decoder's scratch list); returns LoadResult::PositionKnown.
  template <class S>
  static bool LoadInto(S& s, std::uint16_t session, NetMobData& into);

  // A sync body's pawn list: the same bytes as Save (or LoadInto) per record. On the binary field cursor
  // every pawn after the first starts at an odd offset (a pawn at an odd offset takes one padding byte and
  // is 24 or 18 bytes long), so each is written or read at a known layout without the per-field position
  // arithmetic. LoadList keeps the records whose position is known, in order, and returns their count.
  template <class S>
  [[gnu::always_inline]] static inline void SaveList(S& s, const NetMobData* list, std::size_t count);
  template <class S>
  static std::size_t LoadList(S& s, std::uint16_t session, std::size_t count, NetMobData* into);
  // Whether count pawns can be written as one odd run at the cursor: an odd offset, with room for the
  // longest records and the spare byte the wide writers store after them.
  static bool OddRunFits(const Lumora::AsyncApi::BinaryFieldCursor& s, std::size_t count) {
    return s.PaddingTo(2, 2) != 0 && static_cast<std::size_t>(s.RemainingBytes()) > count * OddMovingBytes;
  }

 private:
  friend class WideSyncReaders;  // the wide odd-run reader, which keeps these records' layout
  // The rotation and move cooldown fields at once for values in their usual ranges; false, with nothing
  // set, for the rest (the setters above then handle them).
  bool TryQuantiseMotion(float pitch, float yaw, float cooldown);
  // A standing pawn's position from the current map's shoot point; false when the map has none.
  static bool PlaceStanding(NetMobData& record);
  // Pawns at an odd body offset: the longest record (a moving one) and a standing one.
  static constexpr std::int32_t OddMovingBytes = 3 + 6 + 15;
  static constexpr std::int32_t OddStandingBytes = 3 + 15;
#if defined(__SSE2__)
  // SaveList on the field cursor past its inline start (a first pawn at an even offset, a list near the end
  // of the capacity, a pair the wide form leaves, an odd last pawn, the wide form off): out of line, so
  // that the usual list costs its caller no stack frame.
  static void SaveListRest(Lumora::AsyncApi::BinaryFieldCursor& s, const NetMobData* list, std::size_t count);
  // Writes list[0, count) from out, an odd body offset, and returns the end; also writes one zero byte
  // after it (the caller has room for it).
  static std::uint8_t* WriteOddRun(std::uint8_t* out, const NetMobData* list, std::size_t count);
  // LoadList on the field cursor past its inline start (a first pawn at an even offset, a list near the
  // end of a body, a faulty or standing pawn the wide form leaves, the wide form off): out of line, so that
  // the usual list costs its caller no stack frame.
  [[gnu::noinline]] static std::size_t LoadListRest(Lumora::AsyncApi::BinaryFieldCursor& s,
                                                    std::uint16_t session, std::size_t count,
                                                    NetMobData* into);
  // Reads one pawn at an odd body offset with at least OddMovingBytes bytes from at, its first two
  // bytes already in head, into r (a standing one at the origin); returns its end. firstId is the raw id
  // of the session's slot 0, scale 2^112 in every lane (kept in a register across the list).
  template <bool Moving>
  static const std::uint8_t* ReadOdd(const std::uint8_t* at, std::uint16_t head, std::uint16_t firstId,
                                     __m128 scale, NetMobData& r);
#endif
  [[noreturn]] static void ThrowPositionNotFinite();
};

// The runs the binary cursor moves as words, and the position read and written as one vector.
static_assert(std::is_standard_layout_v<NetMobData> && std::is_trivially_copyable_v<NetMobData>);
static_assert(offsetof(NetMobData, HP) == offsetof(NetMobData, State) + 2 &&
              offsetof(NetMobData, DroneTargets) == offsetof(NetMobData, State) + 4 &&
              offsetof(NetMobData, _rotationY) == offsetof(NetMobData, State) + 6);
static_assert(offsetof(NetMobData, Ammo) == offsetof(NetMobData, _rotationX) + 1 &&
              offsetof(NetMobData, ActivePerk) == offsetof(NetMobData, _rotationX) + 2 &&
              offsetof(NetMobData, ActiveDefenceConsumable) == offsetof(NetMobData, _rotationX) + 3);
static_assert(offsetof(NetMobData, ShootPointIndex) == offsetof(NetMobData, _flags) + 1 &&
              sizeof(Lumora::Utils::ByteFlags) == 1);
static_assert(std::endian::native == std::endian::little);

// The tail's 16-byte moves: the state up to the shoot point, then two padding bytes, inside the record;
// the position's, over the state and health.
static_assert(offsetof(NetMobData, State) == offsetof(NetMobData, Position) + 12 && sizeof(glm::vec3) == 12);
static_assert(offsetof(NetMobData, _flags) == offsetof(NetMobData, State) + 12 &&
              sizeof(NetMobData) >= offsetof(NetMobData, State) + 16);

// The score rows' kills and head shots, moved as one pair; a row built as two words (score, id, kills,
// head shots, death, spare; then time).
static_assert(offsetof(GameModes::ScoreRecord, HeadShots) == offsetof(GameModes::ScoreRecord, Kills) + 1);
static_assert(offsetof(GameModes::ScoreRecord, Score) == 0 && offsetof(GameModes::ScoreRecord, Id) == 2 &&
              offsetof(GameModes::ScoreRecord, Kills) == 4 && offsetof(GameModes::ScoreRecord, Death) == 6 &&
              offsetof(GameModes::ScoreRecord, _spare) == 7 && offsetof(GameModes::ScoreRecord, Time) == 8 &&
              sizeof(GameModes::ScoreRecord) == 12 && sizeof(PlayerId) == 2);

struct NetMobData::LoadResult {
  NetMobData Record;
  bool PositionKnown = true;
};

// [SECTION] NetShotData

struct NetShotData {
  PlayerId Source;
  glm::vec3 Position{0};
  glm::vec3 Direction{0};
  Lumora::Utils::ByteFlags _flags;  // 0 IsFakeShot, 1 IsPiercingBullet

  NetShotData() = default;
  explicit NetShotData(const Shooting::ProjectileSpawnEvent& shot);
  bool IsFakeShot() const { return _flags[0]; }
  void SetIsFakeShot(bool v) { _flags[0] = v; }
  bool IsPiercingBullet() const { return _flags[1]; }
  void SetIsPiercingBullet(bool v) { _flags[1] = v; }
  template <class S>
  void Save(S& s) const;
  template <class S>
  static NetShotData Load(S& s, std::uint16_t session);
};

// [SECTION] NetTargetData

struct NetTargetData {
  std::uint8_t Id = 0;
  glm::vec3 Position{0};
  float Rotation = 0;
  Movement::ShootPointId Point;
  std::uint16_t Health = 0;
  float Lifetime = 0;
  GDI::EntityType Type;
  Lumora::Utils::ByteFlags Flags;  // 0 IsMovable

  bool IsMovable() const { return Flags[0]; }
  template <class S>
  void Save(S& s) const;
  template <class S>
  static NetTargetData Load(S& s);
};

// [SECTION] NetInputData

struct NetInputData {
  glm::vec3 FireDirection{0};
  float ClientTime = 0;
  float RealTimeOfInput = 0;
  PlayerId PlayerRoomId;
  std::uint8_t InputTick = 0;
  std::uint8_t FlagSet1 = 0;
  Lumora::Utils::ByteFlags FlagSet2;
  std::uint8_t FlagSet3 = 0;
  float RotYaw = 0;
  float RotPitch = 0;
  std::uint8_t GoToGroup = 0;

  bool UseState() const { return FlagSet2[1]; }
};

// [SECTION] NetGameModeData

// The JSON keys of the per-player states.
inline constexpr std::string_view StateKeys[16] = {
    "state_0", "state_1", "state_2",  "state_3",  "state_4",  "state_5",  "state_6",  "state_7",
    "state_8", "state_9", "state_10", "state_11", "state_12", "state_13", "state_14", "state_15"};

struct NetGameModeData {
  float PlayTime = 0;
  Lumora::Utils::StructBuffer::StructArray16<GameModes::GameMode::EState> PlayerStates;
  GameModes::GameScore Score;
  std::uint8_t _playersCount = 0;

  NetGameModeData() = default;
  explicit NetGameModeData(const GameModes::GameModeData& mode);
  NetGameModeData(float playTime,
                  const Lumora::Utils::StructBuffer::StructArray16<GameModes::GameMode::EState>& states,
                  const GameModes::GameScore& score)
      : PlayTime(playTime), PlayerStates(states), Score(score) {}

  // A count above 16 is written as 16; Load refuses one above 16 (Lumora::FormatException).
  template <class S>
  void Save(S& s) const;
  // Save's body from its parts: the host writes a session's record as it stands, without the copy. Inline
  // in both, as Save's body was.
  template <class S>
  [[gnu::always_inline]] static inline void SaveFields(
      S& s, float playTime,
      const Lumora::Utils::StructBuffer::StructArray16<GameModes::GameMode::EState>& states,
      const GameModes::GameScore& score, std::uint8_t playersCount);
  // Score ids are rebuilt in the given session's space (the client passes 0).
  template <class S>
  static NetGameModeData Load(S& s, std::int32_t scoreSession = 0);
  // The same into a record in place (a decoder's scratch record).
  template <class S>
  static void LoadInto(S& s, std::int32_t scoreSession, NetGameModeData& into);
  // LoadInto on the field cursor for a decoder's every frame: the usual full table inline, any other body
  // out of line, so that the caller saves no registers for the general read.
  static void LoadFrameInto(Lumora::AsyncApi::BinaryFieldCursor& s, std::int32_t scoreSession,
                            NetGameModeData& into);

 private:
  [[noreturn]] static void ThrowPlayerCount(std::uint8_t count);
  [[gnu::noinline]] static void LoadIntoRest(Lumora::AsyncApi::BinaryFieldCursor& s,
                                             std::int32_t scoreSession, NetGameModeData& into) {
    LoadInto(s, scoreSession, into);
  }
  // A binary body of sixteen players and sixteen rows (the usual frame) at its fixed layout, checked as
  // one block; false, with nothing read, for any other body (LoadInto then reads it in general).
  template <class S>
  static bool TryLoadFullTable(S& s, std::int32_t scoreSession, NetGameModeData& r);
};

// [SECTION] NetPlayerData

struct NetPlayerData {
  PlayerId Id;
  std::uint8_t TeamId = 0, Level = 0, Rank = 0;
  std::uint16_t Health = 0, Armor = 0;
  std::uint32_t HardMoney = 0, SoftMoney = 0;
  std::uint64_t Uid = 0;
  Common::Core::BattleCharacterData CharacterData;
  Common::Core::Consumables Consumables;
  Common::Core::Consumables ConsumablesPlayer;
  GDI::Entities::MobViewSkinData Skin;
  InlineText62 Name;

  NetPlayerData() = default;
  // From the player entity's PlayerData and ConsumablesData in that store.
  NetPlayerData(Platform::EntityManager& manager, Platform::Entity player);

  void Save(ISerializer& s) const;
  // The read id is checked (16 … 65503), not yet converted.
  void Load(ISerializer& s);
  static NetPlayerData CreateAndLoad(ISerializer& s);
};

// [SECTION] Wire forms
// Templates over the serializer, instantiated for ISerializer in battle_wire_records.cpp; the sync path
// instantiates them for the binary field cursor, inline.

template <class S>
void NetMobData::Save(S& s) const {
  const std::uint8_t id = Id.IsValid() ? Id.Player() : 0;
  if constexpr (Lumora::AsyncApi::IsBinaryCursor<S>) {
    // The whole record as one block: the flags and shoot point, the padding to 2, the position when
    // moving, then the state to the input tick (15 bytes), each run as a word (the same bytes).
    const bool moving = ServerMoving();
    const std::int32_t pad = s.PaddingTo(2, 2);
    std::uint8_t* const out = s.Block(2 + pad + (moving ? 6 : 0) + 15, "mob");
    std::memcpy(out, &_flags, 2);
    out[2] = 0;  // the padding byte, or the next field's first byte (written below)
    std::uint8_t* at = out + 2 + pad;
    if (moving) {
      // Eight bytes stored, six kept: the state word below overwrites the last two.
      StoreHalves(at, Position);
      at += 6;
    }
    std::memcpy(at, &State, 8);           // state, health, droneTargets, rot_y
    std::memcpy(at + 8, &_rotationX, 4);  // rot_x, ammo, activePerk, activeDefenceConsumable
    const auto pair = static_cast<std::uint16_t>(_moveCooldownTimer | (id << 8));
    std::memcpy(at + 12, &pair, 2);
    at[14] = InputTick;
  } else {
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
    s.SetByte("id", id);
    s.SetByte("inputTick", InputTick);
  }
}

template <class S>
NetMobData::LoadResult NetMobData::Load(S& s, std::uint16_t session) {
  LoadResult result;
  result.PositionKnown = LoadInto(s, session, result.Record);
  return result;
}

template <class S>
bool NetMobData::LoadInto(S& s, std::uint16_t session, NetMobData& r) {
  // Every field is read below but a standing pawn's position: no whole-record reset (the compiler would
  // build a temporary and copy it over the fields just written).
  std::uint8_t id = 0;
  if constexpr (Lumora::AsyncApi::IsBinaryCursor<S>) {
    // The flags tell the record's size; the rest is then checked once and read in place.
    std::memcpy(&r._flags, s.Block(2, "mob flags"), 2);  // flags, shootPointIndex
    const bool moving = r.ServerMoving();
    const std::int32_t pad = s.PaddingTo(2);
    const std::uint8_t* at = s.Block(pad + (moving ? 6 : 0) + 15, "mob") + pad;
    if (moving) {
      // Eight bytes read, six used: the block holds at least 15 more after the position.
      std::uint64_t halves;
      std::memcpy(&halves, at, 8);
      // The position and four spare bytes over the state and health, read below.
      if (!StoreFiniteHalves(halves, reinterpret_cast<std::uint8_t*>(&r.Position))) [[unlikely]]
        ThrowPositionNotFinite();
      at += 6;
    }
    std::memcpy(&r.State, at, 8);           // state, health, droneTargets, rot_y
    std::memcpy(&r._rotationX, at + 8, 4);  // rot_x, ammo, activePerk, activeDefenceConsumable
    r._moveCooldownTimer = at[12];
    id = at[13];
    r.InputTick = at[14];
  } else {
    r._flags.Value = s.GetByte("flags");
    r.ShootPointIndex = s.GetByte("shootPointIndex");
    if (r.ServerMoving()) {
      s.Align2();
      const std::uint16_t x = s.GetUInt16("pos_x");
      const std::uint16_t y = s.GetUInt16("pos_y");
      const std::uint16_t z = s.GetUInt16("pos_z");
      if (!HalfIsFinite(x) || !HalfIsFinite(y) || !HalfIsFinite(z)) [[unlikely]]
        ThrowPositionNotFinite();
      r.Position = {FiniteHalfToFloat(x), FiniteHalfToFloat(y), FiniteHalfToFloat(z)};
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
    id = s.GetByte("id");
    r.InputTick = s.GetByte("inputTick");
  }
  r.Id = ClientIdFromSlot(id, session);
  if (r.ServerMoving()) return true;
  r.Position = glm::vec3(0);
  return PlaceStanding(r);
}

#if defined(__SSE2__)
inline std::uint8_t* NetMobData::WriteOddRun(std::uint8_t* out, const NetMobData* list, std::size_t count) {
  std::uint8_t* at = out;
  for (std::size_t i = 0; i < count; ++i) {
    const NetMobData& m = list[i];
    // The state to the defence consumable, then the flags and shoot point (the head), then padding: the
    // tail once its last three bytes are the cooldown, the id and the input tick (and a zero).
    __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m.State));
    const auto head = static_cast<std::uint32_t>(_mm_extract_epi16(tail, 6));  // flags, shoot point, 0, 0
    const std::uint32_t id = m.Id.IsValid() ? (m.Id.Raw() & 15u) : 0u;
    tail = _mm_insert_epi16(tail, static_cast<int>(m._moveCooldownTimer | id << 8), 6);
    tail = _mm_insert_epi16(tail, m.InputTick, 7);
    // Stores in order, each later one over the spare end of the one before: the head and its padding
    // byte, the position, the tail.
    std::memcpy(at, &head, 4);
    if (m.ServerMoving()) {
      StoreHalves(at + 3, m.Position);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 9), tail);
      at += OddMovingBytes;
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 3), tail);
      at += OddStandingBytes;
    }
  }
  return at;
}

template <bool Moving>
inline const std::uint8_t* NetMobData::ReadOdd(const std::uint8_t* at, std::uint16_t head,
                                               std::uint16_t firstId, __m128 scale, NetMobData& r) {
  // The record as two 16-byte stores: the id, the input tick, the cooldown and the position; then the
  // state to the defence consumable, the flags and the shoot point (and two bytes of padding).
  static_assert(offsetof(NetMobData, Id) == 0 && offsetof(NetMobData, InputTick) == 2 &&
                offsetof(NetMobData, _moveCooldownTimer) == 3 && offsetof(NetMobData, Position) == 4);
  const std::uint8_t* const end = at + (Moving ? OddMovingBytes : OddStandingBytes);
  __m128i first = _mm_setzero_si128();
  if constexpr (Moving) {
    // The shoot point, the padding byte and the three halves, the first 16-bit lane masked out: the
    // halves land in lanes 1-3, over the record's position.
    std::uint64_t word;
    std::memcpy(&word, at + 1, 8);
    const __m128i lanes =
        _mm_unpacklo_epi16(_mm_cvtsi64_si128(static_cast<long long>(word)), _mm_setzero_si128());
    // FiniteHalfToFloat in each lane: the magnitude's bits in single precision, scaled by 2^112; a half
    // of exponent 31 (infinite or NaN) is a magnitude of 0x7C00 << 13 or more.
    const __m128i bits = _mm_slli_epi32(_mm_and_si128(lanes, _mm_set_epi32(0x7FFF, 0x7FFF, 0x7FFF, 0)), 13);
    if (_mm_movemask_epi8(_mm_cmpgt_epi32(bits, _mm_set1_epi32((0x7C00 << 13) - 1))) != 0) [[unlikely]]
      ThrowPositionNotFinite();
    const __m128 magnitude = _mm_mul_ps(_mm_castsi128_ps(bits), scale);
    const __m128i sign = _mm_slli_epi32(_mm_and_si128(lanes, _mm_set_epi32(0x8000, 0x8000, 0x8000, 0)), 16);
    first = _mm_or_si128(_mm_castps_si128(magnitude), sign);
  }
  // The 15-byte tail read as the 16 bytes that end with it (never past the record), moved down a byte:
  // the state to the defence consumable, then the cooldown, the slot and the input tick.
  const __m128i tail = _mm_srli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16)), 1);
  const std::uint8_t slot = end[-2];
  if (slot > PlayerId::PlayerMaxIndex) [[unlikely]]
    ThrowSlotOutOfRange(slot);
  const std::uint32_t lead = (firstId | slot) | std::uint32_t{end[-1]} << 16 | std::uint32_t{end[-3]} << 24;
  first = _mm_or_si128(first, _mm_cvtsi32_si128(static_cast<int>(lead)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&r), first);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&r.State), _mm_insert_epi16(tail, head, 6));
  return end;
}
#endif

template <class S>
void NetMobData::SaveList(S& s, const NetMobData* list, std::size_t count) {
#if defined(__SSE2__)
  if constexpr (std::is_same_v<S, Lumora::AsyncApi::BinaryFieldCursor>) {
    // The usual list: at an odd offset, with room for the longest records and the spare byte after them,
    // every pair through the wide form.
    if (WideSyncWriters::Active() && OddRunFits(s, count)) [[likely]] {
      std::uint8_t* const start = s.Position();
      std::uint8_t* at = start;
      const std::size_t done = WideSyncWriters::WritePawnPairs(at, list, count);
      s.Block(static_cast<std::int32_t>(at - start), "mobs");
      if (done == count) [[likely]]
        return;
      // Pairs leave the next pawn at an odd offset again.
      list += done;
      count -= done;
    }
    // Through a copy: only the copy's address leaves, so that the caller's cursor stays in registers and
    // its offsets stay known (the checks above then fold for a message's first list).
    Lumora::AsyncApi::BinaryFieldCursor rest = s;
    SaveListRest(rest, list, count);
    s = rest;
    return;
  }
#endif
  for (std::size_t i = 0; i < count; ++i) {
    s.StartArrayEntry();
    list[i].Save(s);
  }
}

template <class S>
std::size_t NetMobData::LoadList(S& s, std::uint16_t session, std::size_t count, NetMobData* into) {
#if defined(__SSE2__)
  if constexpr (std::is_same_v<S, Lumora::AsyncApi::BinaryFieldCursor>) {
    // The usual list: at an odd offset with room for the longest record, through the wide form in one call;
    // whatever it leaves goes to LoadListRest.
    if (WideSyncReaders::Active() && count > 0 && s.PaddingTo(2, 2) != 0 &&
        s.RemainingBytes() >= OddMovingBytes) [[likely]] {
      const std::uint8_t* const start = s.Position();
      const std::uint8_t* at = start;
      NetMobData* out = into;
      const std::size_t read = WideSyncReaders::ReadPawnRun(at, start + (s.RemainingBytes() - OddMovingBytes),
                                                            count, PlayerId(session, 0).Raw(), out);
      s.Block(static_cast<std::int32_t>(at - start), "mobs");
      const auto kept = static_cast<std::size_t>(out - into);
      if (read == count) [[likely]]
        return kept;
      // Through a copy, as SaveList's rest: the caller's cursor then stays in registers.
      Lumora::AsyncApi::BinaryFieldCursor rest = s;
      const std::size_t more = LoadListRest(rest, session, count - read, out);
      s = rest;
      return kept + more;
    }
    Lumora::AsyncApi::BinaryFieldCursor rest = s;
    const std::size_t kept = LoadListRest(rest, session, count, into);
    s = rest;
    return kept;
  }
#endif
  // Counted in a local: the records' stores could alias a count kept in memory.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    s.StartArrayEntry();
    // A standing pawn whose shoot point is not on this map keeps its place: its record is left out.
    if (LoadInto(s, session, into[kept])) ++kept;
  }
  return kept;
}

template <class S>
void NetShotData::Save(S& s) const {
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

template <class S>
NetShotData NetShotData::Load(S& s, std::uint16_t session) {
  NetShotData r;
  s.Align4();
  r.Position.x = s.GetSingle("pos_x");
  r.Position.y = s.GetSingle("pos_y");
  r.Position.z = s.GetSingle("pos_z");
  r.Direction.x = s.GetSingle("dir_x");
  r.Direction.y = s.GetSingle("dir_y");
  r.Direction.z = s.GetSingle("dir_z");
  r.Source = ClientIdFromSlot(s.GetByte("source"), session);
  r._flags.Value = s.GetByte("flags");
  return r;
}

template <class S>
void NetTargetData::Save(S& s) const {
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

template <class S>
NetTargetData NetTargetData::Load(S& s) {
  NetTargetData r;
  r.Flags.Value = s.GetByte("Flags");
  r.Point = Movement::ShootPointId::FromRawData(s.GetByte("point"));
  r.Id = s.GetByte("id");
  if (r.IsMovable()) {
    s.Align4();
    r.Position.x = s.GetSingle("pos_x");
    r.Position.y = s.GetSingle("pos_y");
    r.Position.z = s.GetSingle("pos_z");
    r.Rotation = s.GetSingle("rot");
  }
  s.Align4();
  r.Lifetime = s.GetSingle("lifetime");
  r.Health = s.GetUInt16("health");
  r.Type = GDI::EntityType(s.GetUInt16("type"));
  return r;
}

template <class S>
void NetGameModeData::SaveFields(
    S& serializer, float playTime,
    const Lumora::Utils::StructBuffer::StructArray16<GameModes::GameMode::EState>& states,
    const GameModes::GameScore& score, std::uint8_t playersCount) {
  const std::uint8_t count = std::min<std::uint8_t>(playersCount, 16);
  if constexpr (Lumora::AsyncApi::IsBinaryCursor<S>) {
    // The whole body as one block, laid out as the field-by-field form below and the score's own Save:
    // padding to 4, play time, count, the states; padding to 2, the team scores, the row count; padding
    // to 4 and twelve-byte rows (the last without its three padding bytes).
    auto& s = serializer;
    const auto write = [&, count](auto full) {
      // A full table at an offset of 4k (the transcoder's, a body's first record) has fixed paddings, so
      // that every offset below is a constant.
      constexpr bool Full = decltype(full)::value;
      const std::uint8_t n = Full ? 16 : count;
      const std::int32_t lead = Full ? 0 : s.PaddingTo(4);
      const std::int32_t teams = lead + 5 + n;
      const std::int32_t teamsPad = Full ? 1 : s.PaddingTo(2, teams);
      const std::int32_t rows = teams + teamsPad + 5;
      const std::int32_t rowsPad = Full ? 1 : (n > 0 ? s.PaddingTo(4, rows) : 0);
      std::uint8_t* const out = s.Block(
          rows + rowsPad + (n > 0 ? n * GameModes::GameScore::MaxBinaryRowBytes - 3 : 0), "game mode");
      // Zeros over each padding run first (the fields after it overwrite the rest): the block is at least
      // four bytes longer than each run's start.
      std::memset(out, 0, 4);
      std::memcpy(out + lead, &playTime, 4);
      out[lead + 4] = n;
      // A full table's states as one fixed move (a count-long copy is a byte loop).
      if (n == 16)
        std::memcpy(out + lead + 5, &states[0], 16);
      else
        std::memcpy(out + lead + 5, &states[0], n);
      out[teams] = 0;
      const std::uint16_t team[2] = {score._teamScores[0], score._teamScores[1]};
      std::memcpy(out + teams + teamsPad, team, 4);
      out[rows - 1] = n;
      if (n == 0) return;
      std::memset(out + rows, 0, 4);
      std::uint8_t* row = out + rows + rowsPad;
      const auto* const records = reinterpret_cast<const std::uint8_t*>(&score.Table._scores[0]);
      // The record as two words (score, id, kills, head shots, death, spare; time), the row as time,
      // score, kills and head shots in one word, then the death count: with the next row's padding as one
      // word, or alone on the last row.
      const auto writeRow = [records](int i, std::uint8_t* at, bool last) {
        std::uint64_t record;
        std::uint32_t time;
        std::memcpy(&record, records + i * sizeof(GameModes::ScoreRecord), 8);
        std::memcpy(&time, records + i * sizeof(GameModes::ScoreRecord) + 8, 4);
        const std::uint64_t word = time | (record & 0xFFFFu) << 32 | (record >> 32 & 0xFFFFu) << 48;
        std::memcpy(at, &word, 8);
        const auto death = static_cast<std::uint32_t>(record >> 48 & 0xFFu);
        if (last)
          at[8] = static_cast<std::uint8_t>(death);
        else
          std::memcpy(at + 8, &death, 4);
      };
      constexpr int RowBytes = GameModes::GameScore::MaxBinaryRowBytes;
      if (WideSyncWriters::Active()) {
        WideSyncWriters::WriteScoreRows(row, &score.Table._scores[0], n - 1);
      } else if (n == 16) {
        // A full table (the usual case) at fixed offsets, without a loop.
#pragma GCC unroll 16
        for (int i = 0; i < 15; ++i) writeRow(i, row + i * RowBytes, false);
      } else {
        for (int i = 0; i + 1 < n; ++i) writeRow(i, row + i * RowBytes, false);
      }
      writeRow(n - 1, row + (n - 1) * RowBytes, true);
    };
    if (count == 16 && s.PaddingTo(4) == 0)
      write(std::true_type{});
    else
      write(std::false_type{});
  } else {
    auto& s = serializer;
    s.Align4();
    s.SetSingle("syncPlayTime", playTime);
    s.SetByte("playerCount", count);
    for (int i = 0; i < count; ++i) s.SetByte(StateKeys[i], static_cast<std::uint8_t>(states[i]));
    score.Save(serializer, count);
  }
}

template <class S>
void NetGameModeData::Save(S& s) const {
  SaveFields(s, PlayTime, PlayerStates, Score, _playersCount);
}

template <class S>
NetGameModeData NetGameModeData::Load(S& s, std::int32_t scoreSession) {
  NetGameModeData r;
  LoadInto(s, scoreSession, r);
  return r;
}

template <class S>
bool NetGameModeData::TryLoadFullTable(S& s, std::int32_t scoreSession, NetGameModeData& r) {
  constexpr int Players = 16;
  constexpr int Rows = GameModes::ScoreTable::Capacity;
  constexpr int RowBytes = GameModes::GameScore::MaxBinaryRowBytes;
  // The layout of Save for sixteen players and rows, from the padding to 4: play time, count, the
  // states (21 bytes); one byte of padding to 2, the team scores, the row count (27); one byte of padding
  // to 4, the rows (the last without its three padding bytes). Only the lead padding depends on where
  // the body starts.
  constexpr std::int32_t Teams = 22;
  constexpr std::int32_t RowsAt = 28;
  constexpr std::int32_t Size = RowsAt + Rows * RowBytes - 3;
  const std::int32_t lead = s.PaddingTo(4);
  if (s.RemainingBytes() < lead + Size) return false;
  const std::uint8_t* const at = s.Position() + lead;
  if (at[4] != Players || at[Teams + 4] != Rows) return false;
  s.Block(lead + Size, "game mode");
  const auto firstId = PlayerId(scoreSession, 0).Raw();
  std::memcpy(&r.PlayTime, at, 4);
  std::memcpy(&r.PlayerStates[0], at + 5, Players);
  std::uint16_t team[2];
  std::memcpy(team, at + Teams, 4);
  r.Score._teamScoresDirty = false;
  r.Score._teamScores[0] = team[0];
  r.Score._teamScores[1] = team[1];
  r.Score.Table._sessionId = scoreSession;
  r._playersCount = 0;  // a sender's field: the count travels as the states' length
  const std::uint8_t* const row = at + RowsAt;
  auto* const records = reinterpret_cast<std::uint8_t*>(&r.Score.Table._scores[0]);
  // A wire row is the time, then score, kills, head shots, death and padding; a record is score, id,
  // kills, head shots, death, a zero spare byte and the time.
  int k = 0;
  if (WideSyncReaders::Active()) {
    WideSyncReaders::ReadFullScoreRows(row, records, firstId);
    return true;
  }
#if defined(__SSE2__)
  // Rows as 16-bit lanes, each but the last read and stored as 16 bytes (the four past the record are the
  // next record's first, stored again with it): dwords to (score and kills, death, time), words to (score,
  // -, kills, death), then the id and the spare byte set.
  const __m128i keep = _mm_set_epi16(0, 0, -1, -1, 0x00FF, -1, 0, -1);
  const __m128i step = _mm_set_epi16(0, 0, 0, 0, 0, 0, 1, 0);
  __m128i ids = _mm_set_epi16(0, 0, 0, 0, 0, 0, static_cast<short>(firstId), 0);
#pragma GCC unroll 15
  for (; k + 1 < Rows; ++k) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k * RowBytes));
    w = _mm_shufflelo_epi16(_mm_shuffle_epi32(w, _MM_SHUFFLE(0, 0, 2, 1)), _MM_SHUFFLE(2, 1, 0, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(records + k * sizeof(GameModes::ScoreRecord)),
                     _mm_or_si128(_mm_and_si128(w, keep), ids));
    ids = _mm_add_epi16(ids, step);
  }
#endif
  constexpr std::uint64_t KillsToDeath = 0x00FFFFFF00000000u;
  const auto readRow = [records, firstId](int i, std::uint64_t fromScore, std::uint32_t time) {
    const std::uint64_t word = (fromScore & 0xFFFFu) | static_cast<std::uint64_t>(firstId + i) << 16 |
                               ((fromScore << 16) & KillsToDeath);
    std::memcpy(records + i * sizeof(GameModes::ScoreRecord), &word, 8);
    std::memcpy(records + i * sizeof(GameModes::ScoreRecord) + 8, &time, 4);
  };
  for (; k + 1 < Rows; ++k) {
    std::uint64_t fromScore;
    std::uint32_t time;
    std::memcpy(&fromScore, row + k * RowBytes + 4, 8);
    std::memcpy(&time, row + k * RowBytes, 4);
    readRow(k, fromScore, time);
  }
  // The last row's nine bytes, read as the eight that end with them.
  std::uint64_t last;
  std::uint32_t time;
  std::memcpy(&last, row + (Rows - 1) * RowBytes + 1, 8);
  std::memcpy(&time, row + (Rows - 1) * RowBytes, 4);
  readRow(Rows - 1, last >> 24, time);
  return true;
}

inline void NetGameModeData::LoadFrameInto(Lumora::AsyncApi::BinaryFieldCursor& s, std::int32_t scoreSession,
                                           NetGameModeData& into) {
  if (TryLoadFullTable(s, scoreSession, into)) [[likely]]
    return;
  // Through a copy, as LoadListRest: the caller's cursor then stays in registers.
  Lumora::AsyncApi::BinaryFieldCursor rest = s;
  LoadIntoRest(rest, scoreSession, into);
  s = rest;
}

template <class S>
void NetGameModeData::LoadInto(S& s, std::int32_t scoreSession, NetGameModeData& r) {
  if constexpr (Lumora::AsyncApi::IsBinaryCursor<S>) {
    if (TryLoadFullTable(s, scoreSession, r)) [[likely]]
      return;
    // Three blocks, each checked once: the head up to the count, then the states up to the row count,
    // then the rows (the same layout as Save).
    const std::int32_t lead = s.PaddingTo(4);
    const std::uint8_t* head = s.Block(lead + 5, "game mode") + lead;
    std::memcpy(&r.PlayTime, head, 4);
    const std::uint8_t count = head[4];
    if (count > 16) [[unlikely]]
      ThrowPlayerCount(count);
    const std::int32_t teamsPad = s.PaddingTo(2, count);
    const std::uint8_t* states = s.Block(count + teamsPad + 5, "game mode states");
    r.PlayerStates = {};
    std::memcpy(&r.PlayerStates[0], states, count);
    r.Score._teamScoresDirty = false;
    std::uint16_t team[2];
    std::memcpy(team, states + count + teamsPad, 4);
    const std::uint8_t n = states[count + teamsPad + 4];
    if (n > GameModes::ScoreTable::Capacity) [[unlikely]]
      GameModes::GameScore::ThrowScoreSize(n);
    // As Reset then the rows sent read over it, each row written once: the sent ones from the wire, the
    // rest cleared, every id in the session's space (the first id checks the session).
    const auto firstId = static_cast<std::uint64_t>(PlayerId(scoreSession, 0).Raw());
    r.Score.Table._sessionId = scoreSession;
    std::uint8_t* const rows = reinterpret_cast<std::uint8_t*>(&r.Score.Table._scores[0]);
    int i = 0;
    if (n > 0) {
      const std::int32_t rowsPad = s.PaddingTo(4);
      const std::uint8_t* row =
          s.Block(rowsPad + n * GameModes::GameScore::MaxBinaryRowBytes - 3, "game mode scores") + rowsPad;
      const auto readRow = [rows, firstId](int at, const std::uint8_t* from) {
        // Time, score, kills and head shots as one word (the last row holds 9 bytes: all inside it).
        std::uint64_t wire;
        std::memcpy(&wire, from, 8);
        const std::uint64_t word = (wire >> 32 & 0xFFFFu) | (firstId + static_cast<std::uint64_t>(at)) << 16 |
                                   (wire >> 48) << 32 | std::uint64_t{from[8]} << 48;
        const auto time = static_cast<std::uint32_t>(wire);
        std::memcpy(rows + at * sizeof(GameModes::ScoreRecord), &word, 8);
        std::memcpy(rows + at * sizeof(GameModes::ScoreRecord) + 8, &time, 4);
      };
      constexpr int RowBytes = GameModes::GameScore::MaxBinaryRowBytes;
      if (n == GameModes::ScoreTable::Capacity) {
        // A full table (the usual case) at fixed offsets, without a loop.
#pragma GCC unroll 16
        for (int k = 0; k < GameModes::ScoreTable::Capacity; ++k) readRow(k, row + k * RowBytes);
        i = n;
      } else {
        for (; i < n; ++i) readRow(i, row + i * RowBytes);
      }
    }
    for (; i < GameModes::ScoreTable::Capacity; ++i) {
      const std::uint64_t word = (firstId + static_cast<std::uint64_t>(i)) << 16;
      const std::uint32_t time = 0;
      std::memcpy(rows + i * sizeof(GameModes::ScoreRecord), &word, 8);
      std::memcpy(rows + i * sizeof(GameModes::ScoreRecord) + 8, &time, 4);
    }
    r.Score._teamScores[0] = team[0];
    r.Score._teamScores[1] = team[1];
  } else {
    s.Align4();
    r.PlayTime = s.GetSingle("syncPlayTime");
    const std::uint8_t count = s.GetByte("playerCount");
    if (count > 16) [[unlikely]]
      ThrowPlayerCount(count);
    r.PlayerStates = {};
    for (int i = 0; i < count; ++i)
      r.PlayerStates[i] = static_cast<GameModes::GameMode::EState>(s.GetByte(StateKeys[i]));
    r.Score._teamScoresDirty = false;
    r.Score.Reset(scoreSession);
    r.Score.Load(s);
  }
  r._playersCount = 0;  // a sender's field: the count travels as the states' length
}

extern template void NetMobData::Save(ISerializer&) const;
extern template NetMobData::LoadResult NetMobData::Load(ISerializer&, std::uint16_t);
extern template bool NetMobData::LoadInto(ISerializer&, std::uint16_t, NetMobData&);
extern template void NetShotData::Save(ISerializer&) const;
extern template NetShotData NetShotData::Load(ISerializer&, std::uint16_t);
extern template void NetTargetData::Save(ISerializer&) const;
extern template NetTargetData NetTargetData::Load(ISerializer&);
extern template void NetGameModeData::Save(ISerializer&) const;
extern template NetGameModeData NetGameModeData::Load(ISerializer&, std::int32_t);
extern template void NetGameModeData::LoadInto(ISerializer&, std::int32_t, NetGameModeData&);

}  // namespace Korvane::Battle::Api
