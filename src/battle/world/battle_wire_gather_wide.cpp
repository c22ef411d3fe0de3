// Wide form of the host's per-frame pawn gather (AVX2, chosen at run time). A pair of pawns fills both
// lanes of each 256-bit register: the pawn record's synced run is three 16-byte loads, the move record's
// head one, so each record half is a few byte shuffles of them, and the three motion quotients of both
// pawns are one division. Main thread.
#include "battle/world/battle_wire_gather_wide.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "battle/world/battle_wire_records.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KORVANE_WIDE_GATHER 1
#include <immintrin.h>
#endif

namespace Korvane::Battle::Api {

#if defined(KORVANE_WIDE_GATHER)

namespace {

using Entities::MobData;
using Entities::MobStats;
using Movement::MoveData;

// The three 16-byte loads of the pawn record start at the state word. a: state, item in hand, drone
// targets, id; b: health, armor, flags and events, tick, x and y; c: z, yaw, pitch and the stats' first
// word (perk, defence consumable). The move record's first 8 bytes: cooldown, shoot point, flags.
constexpr std::size_t RunStart = offsetof(MobData, States);
static_assert(offsetof(MobData, ItemInHand) + offsetof(GDI::Item, _value) == RunStart + 6 &&
                  offsetof(MobData, DroneTargets) == RunStart + 12 &&
                  offsetof(MobData, _id) == RunStart + 14 && offsetof(MobData, _health) == RunStart + 16 &&
                  offsetof(MobData, _armor) == RunStart + 18 &&
                  offsetof(MobData, _combatEvents2) == RunStart + 22 &&
                  offsetof(MobData, _tick) == RunStart + 23 && offsetof(MobData, Position) == RunStart + 24 &&
                  offsetof(MobData, BodyAngle) == RunStart + 36 &&
                  offsetof(MobData, HeadAngle) == RunStart + 40 &&
                  offsetof(MobData, Stats) + offsetof(MobStats, _activePerk) == RunStart + 45 &&
                  offsetof(MobData, Stats) + offsetof(MobStats, _activeDefenceConsumable) == RunStart + 46 &&
                  sizeof(MobData) >= RunStart + 48,
              "the wide gather's loads no longer match the pawn record");
static_assert(offsetof(MoveData, MoveCooldownTimer) == 0 && offsetof(MoveData, ShootPointId) == 4 &&
                  sizeof(Movement::ShootPointId) == 1 && offsetof(MoveData, _flags) == 5 &&
                  sizeof(MoveData) >= 8,
              "the wide gather's load no longer matches the move record");
static_assert(sizeof(NetMobData) == 32 && offsetof(NetMobData, Id) == 0 &&
              offsetof(NetMobData, InputTick) == 2 && offsetof(NetMobData, _moveCooldownTimer) == 3 &&
              offsetof(NetMobData, Position) == 4 && offsetof(NetMobData, State) == 16 &&
              offsetof(NetMobData, HP) == 18 && offsetof(NetMobData, DroneTargets) == 20 &&
              offsetof(NetMobData, _rotationY) == 22 && offsetof(NetMobData, _rotationX) == 24 &&
              offsetof(NetMobData, Ammo) == 25 && offsetof(NetMobData, ActivePerk) == 26 &&
              offsetof(NetMobData, ActiveDefenceConsumable) == 27 && offsetof(NetMobData, _flags) == 28 &&
              offsetof(NetMobData, ShootPointIndex) == 29);

constexpr char Z = static_cast<char>(0x80);  // a shuffle index that gives a zero byte
#define KORVANE_BOTH_LANES(...) _mm256_setr_epi8(__VA_ARGS__, __VA_ARGS__)

__attribute__((target("avx2"))) inline __m256i LoadPair(const void* first, const void* second) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(first))),
                                 _mm_loadu_si128(static_cast<const __m128i*>(second)), 1);
}

// The motion quotients, dword by dword in each lane: the move cooldown (from the move record), yaw,
// pitch, and a constant 1; and the portable form's test of them: quotients at or above -2^31 (which NaN
// fails) and a yaw inside ±180.
struct MotionConstants {
  __m256 divisor, lowQuotient, lowInput, highInput, top;
};
__attribute__((target("avx2"), always_inline)) inline MotionConstants MakeMotionConstants() {
  const float inf = std::numeric_limits<float>::infinity();
  MotionConstants k;
  k.divisor = _mm256_setr_ps(NetMobData::MoveCooldownTimerPrecision, NetMobData::AnglePrecision16,
                             NetMobData::AnglePrecision, 1.0f, NetMobData::MoveCooldownTimerPrecision,
                             NetMobData::AnglePrecision16, NetMobData::AnglePrecision, 1.0f);
  k.lowQuotient =
      _mm256_setr_ps(-2147483648.0f, -inf, -2147483648.0f, -inf, -2147483648.0f, -inf, -2147483648.0f, -inf);
  k.lowInput = _mm256_setr_ps(-inf, -180.0f, -inf, -inf, -inf, -180.0f, -inf, -inf);
  k.highInput = _mm256_setr_ps(inf, 180.0f, inf, inf, inf, 180.0f, inf, inf);
  k.top = _mm256_setr_ps(255.0f, 32767.0f, 255.0f, inf, 255.0f, 32767.0f, 255.0f, inf);
  return k;
}
struct Motion {
  __m256 quotients, ok;  // ok: each dword's test passed
};
// From the third load of the pawn record (yaw and pitch in dwords 1 and 2) and the move record's.
__attribute__((target("avx2"), always_inline)) inline Motion MotionOf(const MotionConstants& k, __m256i c,
                                                                      __m256i m) {
  const __m256 d = _mm256_blend_ps(_mm256_blend_ps(_mm256_castsi256_ps(c), _mm256_castsi256_ps(m), 0x11),
                                   _mm256_set1_ps(1.0f), 0x88);
  Motion motion;
  motion.quotients = _mm256_div_ps(d, k.divisor);
  motion.ok = _mm256_and_ps(
      _mm256_cmp_ps(motion.quotients, k.lowQuotient, _CMP_GE_OQ),
      _mm256_and_ps(_mm256_cmp_ps(d, k.lowInput, _CMP_GE_OQ), _mm256_cmp_ps(d, k.highInput, _CMP_LE_OQ)));
  return motion;
}
// Truncated as the portable form truncates; each field takes the low bytes.
__attribute__((target("avx2"), always_inline)) inline __m256i Truncated(const MotionConstants& k, __m256 q) {
  return _mm256_cvttps_epi32(_mm256_min_ps(q, k.top));
}

// The wire's flags byte, each part looked up by the low nibble of its source byte: the state's upper byte
// (aim, wish to aim, cover, cover seeking in bits 0-3, to 2-5), the move's visibility and moving bits (0
// and 1, to 0 and 6) and the drone mark (bit 1 of the second combat events, to 7). Every table gives 0
// for 0, the index of the bytes the shuffles leave zero.
struct FlagTables {
  __m256i state, move, events, lowNibbles;
};
__attribute__((target("avx2"), always_inline)) inline FlagTables MakeFlagTables() {
  constexpr char M = static_cast<char>(0x80);
  FlagTables t;
  t.state = KORVANE_BOTH_LANES(0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60);
  t.move = KORVANE_BOTH_LANES(0, 1, 0x40, 0x41, 0, 1, 0x40, 0x41, 0, 1, 0x40, 0x41, 0, 1, 0x40, 0x41);
  t.events = KORVANE_BOTH_LANES(0, 0, M, M, 0, 0, M, M, 0, 0, M, M, 0, 0, M, M);
  t.lowNibbles = _mm256_set1_epi8(0x0F);
  return t;
}
// The flags byte where the index shuffles put a's byte 1 (stateAt) and bm's bytes 5 and 6 (moveAt,
// eventsAt), zeros elsewhere; from the nibbles of a and of bm (b with the move's shoot point and flags).
__attribute__((target("avx2"), always_inline)) inline __m256i FlagsOf(const FlagTables& t, __m256i aNibbles,
                                                                      __m256i bmNibbles, __m256i stateAt,
                                                                      __m256i moveAt, __m256i eventsAt) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(t.state, _mm256_shuffle_epi8(aNibbles, stateAt)),
                                         _mm256_shuffle_epi8(t.move, _mm256_shuffle_epi8(bmNibbles, moveAt))),
                         _mm256_shuffle_epi8(t.events, _mm256_shuffle_epi8(bmNibbles, eventsAt)));
}

// The pawn record's synced run as three loads (a, b, c) and the move record's head (m) of a pair. The
// move's eight bytes only, so that the load stays inside the line the sync fetched ahead (the record is
// 24 bytes long: a 16-byte load would reach into the next line for a quarter of the pawns).
struct PairLoads {
  __m256i a, b, c, m;
};
__attribute__((target("avx2"), always_inline)) inline PairLoads LoadPawns(const Entities::MobData* firstMob,
                                                                          const Entities::MobData* secondMob,
                                                                          const void* firstMove,
                                                                          const void* secondMove) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(firstMob) + RunStart;
  const auto* second = reinterpret_cast<const std::uint8_t*>(secondMob) + RunStart;
  PairLoads l;
  l.a = LoadPair(first, second);
  l.b = LoadPair(first + 16, second + 16);
  l.c = LoadPair(first + 32, second + 32);
  l.m =
      _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadl_epi64(static_cast<const __m128i*>(firstMove))),
                              _mm_loadl_epi64(static_cast<const __m128i*>(secondMove)), 1);
  return l;
}

// A value in dwords 0-2 of each lane (the position as WritePairs loads it), last in dword 3.
__attribute__((target("avx2"))) inline __m256i Coordinates(std::uint32_t value, std::uint32_t last) {
  const auto v = static_cast<int>(value), l = static_cast<int>(last);
  return _mm256_setr_epi32(v, v, v, l, v, v, v, l);
}
}  // namespace

bool WideGather::Supported() {
  __builtin_cpu_init();  // may run before the library's own constructor
  return __builtin_cpu_supports("avx2");
}

__attribute__((target("avx2"))) std::size_t WideGather::Pairs(const Entities::MobData* const* mobs,
                                                              const Movement::MoveData* const* moves,
                                                              std::size_t count, NetMobData* out) {
  const MotionConstants motionConstants = MakeMotionConstants();
  const FlagTables flagTables = MakeFlagTables();
  // Each record half as the OR of shuffles of a, bm (b with the move's shoot point and flags over its
  // bytes 4 and 5, which the wire does not take), c, cq (the quotients with c's last dword) and hp.
  const __m256i loA = KORVANE_BOTH_LANES(14, 15, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
  const __m256i loB = KORVANE_BOTH_LANES(Z, Z, 7, Z, 8, 9, 10, 11, 12, 13, 14, 15, Z, Z, Z, Z);
  const __m256i loC = KORVANE_BOTH_LANES(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 0, 1, 2, 3);
  const __m256i loQ = KORVANE_BOTH_LANES(Z, Z, Z, 0, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
  const __m256i hiA = KORVANE_BOTH_LANES(0, 1, Z, Z, 12, 13, Z, Z, Z, 6, Z, Z, Z, Z, Z, Z);
  const __m256i hiH = KORVANE_BOTH_LANES(Z, Z, 0, 1, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
  const __m256i hiQ = KORVANE_BOTH_LANES(Z, Z, Z, Z, Z, Z, 4, 5, 8, Z, 13, 14, Z, Z, Z, Z);
  const __m256i hiB = KORVANE_BOTH_LANES(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 4, Z, Z);
  // The flags byte at 12 of the upper half.
  const __m256i flagState = KORVANE_BOTH_LANES(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 1, Z, Z, Z);
  const __m256i flagMove = KORVANE_BOTH_LANES(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 5, Z, Z, Z);
  const __m256i flagEvents = KORVANE_BOTH_LANES(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 6, Z, Z, Z);
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const auto [a, b, c, m] = LoadPawns(mobs[i], mobs[i + 1], moves[i], moves[i + 1]);
    const Motion motion = MotionOf(motionConstants, c, m);
    if (_mm256_movemask_ps(motion.ok) != 0xFF) [[unlikely]]
      break;
    const __m256i qi = Truncated(motionConstants, motion.quotients);
    const __m256i cq = _mm256_blend_epi32(qi, c, 0x88);
    const __m256i bm = _mm256_blend_epi16(b, m, 0x04);
    // Health plus armor, saturated, in word 0.
    const __m256i hp = _mm256_adds_epu16(b, _mm256_bsrli_epi128(b, 2));

    const __m256i lo =
        _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, loA), _mm256_shuffle_epi8(bm, loB)),
                        _mm256_or_si256(_mm256_shuffle_epi8(c, loC), _mm256_shuffle_epi8(cq, loQ)));
    const __m256i flags =
        FlagsOf(flagTables, _mm256_and_si256(a, flagTables.lowNibbles),
                _mm256_and_si256(bm, flagTables.lowNibbles), flagState, flagMove, flagEvents);
    const __m256i hi = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, hiA), _mm256_shuffle_epi8(hp, hiH)),
                        _mm256_or_si256(_mm256_shuffle_epi8(cq, hiQ), _mm256_shuffle_epi8(bm, hiB))),
        flags);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 1), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
  return i;
}

// The pair's wire records built from the same loads as Pairs: the NetMobData records in between are
// never stored. Each wire run is one shuffle, or two ORed, of registers blended beforehand; the flags
// byte, shoot point, slot and input tick come out of one shuffle and two multiply-adds; the id's test
// rides in the position test's spare dword. Few live constants, so none is rebuilt each step.
__attribute__((target("avx2"))) std::size_t WideGather::WritePairs(std::uint8_t*& out,
                                                                   const Entities::MobData* const* mobs,
                                                                   const Movement::MoveData* const* moves,
                                                                   std::size_t count) {
  // The motion values as divided: the move cooldown, yaw, pitch and the move record's zero dword 3. The
  // portable form's test (quotients at or above -2^31, which NaN fails, and a yaw inside ±180) made on the
  // quotients alone: division by a positive constant is monotone, and the floats next to ±180 divide to
  // quotients other than ±180's, so the yaw bound passes exactly the yaws it did.
  constexpr float yawBound = 180.0f / NetMobData::AnglePrecision16;
  const float inf = std::numeric_limits<float>::infinity();
  const __m256 divisor = _mm256_setr_ps(
      NetMobData::MoveCooldownTimerPrecision, NetMobData::AnglePrecision16, NetMobData::AnglePrecision, 1.0f,
      NetMobData::MoveCooldownTimerPrecision, NetMobData::AnglePrecision16, NetMobData::AnglePrecision, 1.0f);
  const __m256 lowQuotient = _mm256_setr_ps(-2147483648.0f, -yawBound, -2147483648.0f, -inf, -2147483648.0f,
                                            -yawBound, -2147483648.0f, -inf);
  const __m256 highQuotient = _mm256_setr_ps(inf, yawBound, inf, inf, inf, yawBound, inf, inf);
  const __m256 top = _mm256_setr_ps(255.0f, 32767.0f, 255.0f, inf, 255.0f, 32767.0f, 255.0f, inf);
  // The position (x, y, z in dwords 0-2) to halves, as the wide sync writer converts it: a normal half is
  // magnitude − 2^-14 below 65504 − 2^-14, tested as a signed compare of values biased by 2^31. Dword 3
  // holds a's id word in its top half and takes the table test the same way: raw − 16 at most 65487. Its
  // zero test never passes (the low half is masked).
  constexpr std::uint32_t idOffset = 0x80000000u - (std::uint32_t{PlayerId::MinRaw} << 16);
  constexpr std::uint32_t idLimit = (std::uint32_t{PlayerId::MaxRaw - PlayerId::MinRaw} << 16) + 0x80000000u;
  const __m256i magnitudeMask = Coordinates(0x7FFFFFFFu, 0xFFFF0000u);
  const __m256i normalOffset = Coordinates(0x80000000u - 0x38800000u, idOffset);
  const __m256i normalLimit = Coordinates(0x477FE000u - 0x38800000u + 0x80000000u - 1, idLimit);
  const __m256i zeroMagnitude = Coordinates(0, 1);
  // Bits 13-28 of the magnitude rebiased and rounded are the half's; the sign bit does not reach them.
  const __m256i halfBias = Coordinates(0x1000u - 0x38000000u, 0);
  // The bytes the flags, the shoot point, the slot and the input tick come from, picked out of g (a with
  // the move's shoot point and flags and b's combat events and tick over a's words 2 and 3), masked and
  // summed by two multiply-adds into dword 0 (the flags: the state's upper byte, aim to cover seeking in
  // bits 0-3, to 2-5; the move's visibility and moving bits, 0 and 1, to 0 and 6; the drone mark, bit 1
  // of the second combat events, to 7), dword 1 (the shoot point) and dword 2 (slot, input tick).
  const __m256i flagBytes = KORVANE_BOTH_LANES(1, 5, 5, 6, 4, Z, Z, Z, 14, Z, 7, Z, Z, Z, Z, Z);
  const __m256i flagBits =
      KORVANE_BOTH_LANES(0x0F, 0x01, 0x02, 0x02, -1, 0, 0, 0, 0x0F, 0, -1, 0, 0, 0, 0, 0);
  const __m256i flagWeights = KORVANE_BOTH_LANES(4, 1, 32, 64, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0);
  const __m256i flagSums = _mm256_setr_epi16(1, 1, 1, 0, 1, 256, 0, 0, 1, 1, 1, 0, 1, 256, 0, 0);
  // The head from the halves with the flags and the shoot point over their low words 0 and 2: flags,
  // shoot point, a padding zero, the three halves (a standing pawn's tail covers them).
  const __m256i headOrder = KORVANE_BOTH_LANES(0, 4, Z, 2, 3, 6, 7, 10, 11, Z, Z, Z, Z, Z, Z, Z);
  // The tail: state, health plus armor, drone targets, yaw, pitch, item in hand, perk, defence consumable,
  // move cooldown, slot, input tick, and the zero after the record (the next head's first byte); from a
  // with health plus armor over word 1 and the slot and tick over dword 2, and the quotients with c's
  // last dword (perk, defence consumable).
  const __m256i tailA = KORVANE_BOTH_LANES(0, 1, 2, 3, 12, 13, Z, Z, Z, 6, Z, Z, Z, 8, 9, Z);
  const __m256i tailQ = KORVANE_BOTH_LANES(Z, Z, Z, Z, Z, Z, 4, 5, 8, Z, 13, 14, 0, Z, Z, Z);

  std::uint8_t* at = out;
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const auto* firstMove = reinterpret_cast<const std::uint8_t*>(moves[i]);
    const auto* secondMove = reinterpret_cast<const std::uint8_t*>(moves[i + 1]);
    const auto [a, b, c, m] = LoadPawns(mobs[i], mobs[i + 1], firstMove, secondMove);
    const __m256 quotients =
        _mm256_div_ps(_mm256_blend_ps(_mm256_castsi256_ps(c), _mm256_castsi256_ps(m), 0x99), divisor);
    const __m256 motionOk = _mm256_and_ps(_mm256_cmp_ps(quotients, lowQuotient, _CMP_GE_OQ),
                                          _mm256_cmp_ps(quotients, highQuotient, _CMP_LE_OQ));
    // x, y, z, and a's drone targets and id in dword 3.
    const __m256i position = _mm256_blend_epi32(_mm256_alignr_epi8(c, b, 8), a, 0x88);
    const __m256i magnitude = _mm256_and_si256(position, magnitudeMask);
    const __m256i normal = _mm256_add_epi32(magnitude, normalOffset);
    const __m256i outside = _mm256_cmpgt_epi32(normal, normalLimit);
    const __m256i positionBad = _mm256_andnot_si256(_mm256_cmpeq_epi32(magnitude, zeroMagnitude), outside);
    if (_mm256_movemask_ps(_mm256_andnot_ps(_mm256_castsi256_ps(positionBad), motionOk)) != 0xFF) [[unlikely]]
      break;

    const __m256i qi = _mm256_cvttps_epi32(_mm256_min_ps(quotients, top));
    // Each coordinate's half in the high word of its dword: zero stays zero (masked), the sign is the
    // float's own top bit.
    const __m256i halves = _mm256_or_si256(
        _mm256_andnot_si256(outside, _mm256_slli_epi32(_mm256_add_epi32(position, halfBias), 3)),
        _mm256_xor_si256(position, magnitude));
    const __m256i g = _mm256_blend_epi16(a, _mm256_blend_epi16(b, m, 0x04), 0x0C);
    const __m256i fields = _mm256_madd_epi16(
        _mm256_maddubs_epi16(_mm256_and_si256(_mm256_shuffle_epi8(g, flagBytes), flagBits), flagWeights),
        flagSums);
    const __m256i head = _mm256_shuffle_epi8(_mm256_blend_epi16(halves, fields, 0x05), headOrder);
    // Health plus armor, saturated, in word 1.
    const __m256i hp = _mm256_adds_epu16(b, _mm256_bslli_epi128(b, 2));
    const __m256i ah = _mm256_blend_epi32(_mm256_blend_epi16(a, hp, 0x02), fields, 0x44);
    const __m256i tail = _mm256_or_si256(_mm256_shuffle_epi8(ah, tailA),
                                         _mm256_shuffle_epi8(_mm256_blend_epi32(qi, c, 0x88), tailQ));

    // Each store over the spare end of the one before: the first pawn's head, its tail after the head (3
    // or, moving, 9 bytes), then the second's. The move record's bit 1 is the moving flag.
    std::uint8_t* const firstTail = at + 3 + (firstMove[offsetof(MoveData, _flags)] & 2u) * 3;
    std::uint8_t* const secondHead = firstTail + 15;
    std::uint8_t* const secondTail = secondHead + 3 + (secondMove[offsetof(MoveData, _flags)] & 2u) * 3;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(head));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(firstTail), _mm256_castsi256_si128(tail));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(secondHead), _mm256_extracti128_si256(head, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(secondTail), _mm256_extracti128_si256(tail, 1));
    at = secondTail + 15;
  }
  out = at;
  return i;
}

#undef KORVANE_BOTH_LANES

#else

bool WideGather::Supported() {
  return false;
}
std::size_t WideGather::Pairs(const Entities::MobData* const*, const Movement::MoveData* const*, std::size_t,
                              NetMobData*) {
  return 0;
}
std::size_t WideGather::WritePairs(std::uint8_t*&, const Entities::MobData* const*,
                                   const Movement::MoveData* const*, std::size_t) {
  return 0;
}

#endif

bool WideGather::_active = WideGather::Supported();

void WideGather::SetActive(bool active) {
  _active = active && Supported();
}

}  // namespace Korvane::Battle::Api
