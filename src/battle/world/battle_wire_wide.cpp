// Wide forms of the host's sync-body writers (AVX2, chosen at run time). Each pawn record is two 16-byte
// halves; a pair of pawns fills both lanes of a 256-bit register, so the checks and the half-precision
// conversion run once for two pawns and each wire run is two lane shuffles. Main thread.
#include "battle/world/battle_wire_wide.h"

#include <array>
#include <cstddef>

#include "battle/world/battle_wire_records.h"
#include "battle/world/game_mode_data.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KORVANE_WIDE_SYNC_WRITERS 1
#include <immintrin.h>
#endif

namespace Korvane::Battle::Api {

// The record's two halves as the shuffles below read them: the id, input tick, move cooldown and
// position; then the state to the defence consumable, the flags and the shoot point.
static_assert(sizeof(NetMobData) == 32 && offsetof(NetMobData, Id) == 0 &&
              offsetof(NetMobData, InputTick) == 2 && offsetof(NetMobData, _moveCooldownTimer) == 3 &&
              offsetof(NetMobData, Position) == 4 && offsetof(NetMobData, State) == 16 &&
              offsetof(NetMobData, ActiveDefenceConsumable) == 27 && offsetof(NetMobData, _flags) == 28 &&
              offsetof(NetMobData, ShootPointIndex) == 29);

#if defined(KORVANE_WIDE_SYNC_WRITERS)

bool WideSyncWriters::Supported() {
  __builtin_cpu_init();  // may run before the library's own constructor
  return __builtin_cpu_supports("avx2");
}

namespace {

constexpr char Z = static_cast<char>(0x80);  // a shuffle index that gives a zero byte

// Both lanes of a pair: the first pawn's 16 bytes at offset in the low lane, the second's in the high one.
__attribute__((target("avx2"))) inline __m256i LoadPair(const std::uint8_t* first, const std::uint8_t* second,
                                                        int offset) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + offset))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + offset)), 1);
}

__attribute__((target("avx2"))) inline void WriteScoreRow(const std::uint8_t* records, std::uint8_t* out,
                                                          __m128i order, int i) {
  const __m128i record =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + i * sizeof(GameModes::ScoreRecord)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 12), _mm_shuffle_epi8(record, order));
}

}  // namespace

namespace {

// Per lane, lo: id (2), input tick, move cooldown, x, y, z; hi: state … defence consumable (12), flags,
// shoot point, 2 spare. Few constants, so that all stay in registers. The range tests are signed compares
// of values biased by 2^31 (or 2^15): one instruction each, where an unsigned range takes a minimum and
// an equality.
struct PairConstants {
  __m256i magnitudeMask, normalOffset, normalBound, roundingBias, idOffset, idBound, headOrder, tailOrder;
};

// A value in the lanes a constant is used in, zero in the rest: the coordinates' dwords 1-3, the id's word
// 0. (A vector of one repeated value is built in three instructions, one of several values loaded in one.)
__attribute__((target("avx2"))) inline __m256i Coordinates(std::uint32_t value) {
  const auto v = static_cast<int>(value);
  return _mm256_setr_epi32(0, v, v, v, 0, v, v, v);
}
__attribute__((target("avx2"))) inline __m256i Ids(int value) {
  const auto v = static_cast<short>(value);
  return _mm256_setr_epi16(v, 0, 0, 0, 0, 0, 0, 0, v, 0, 0, 0, 0, 0, 0, 0);
}

__attribute__((target("avx2"))) inline PairConstants MakePairConstants() {
  PairConstants c;
  // x, y, z without their signs; dword 0 (not a coordinate) as the tail takes it: the slot (the id's low
  // nibble), a zero, the input tick and the move cooldown.
  c.magnitudeMask = _mm256_setr_epi32(static_cast<int>(0xFFFF000Fu), 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF,
                                      static_cast<int>(0xFFFF000Fu), 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);
  // A normal half: magnitude − 2^-14 below 65504 − 2^-14 as an unsigned number, that is magnitude − 2^-14
  // + 2^31 below (65504 − 2^-14) − 2^31 as a signed one (the magnitude is below 2^31, so the sum never
  // wraps).
  c.normalOffset = Coordinates(0x80000000u - 0x38800000u);
  c.normalBound = Coordinates(0x477FE000u - 0x38800000u + 0x80000000u);
  // From the biased distance to the rounded half times 2^13: the rounding carry (2^12) added below the
  // half's last bit, the exponent rebased from 127 to 15 (the bias of 2^31 leaves with the shift by 3).
  c.roundingBias = Coordinates(0x38800000 - 0x38000000 + 0x1000);
  // A table id: raw − 16 below 65488 (raw 16 … 65503), as raw − 16 + 2^15 below 65488 − 2^15 signed.
  c.idOffset = Ids(0x8000 - PlayerId::MinRaw);
  c.idBound = Ids(PlayerId::MaxRaw - PlayerId::MinRaw + 1 - 0x8000);
  // The head from the halves (in the high words of x, y, z) with the flags and shoot point blended over
  // word 6: flags, shoot point, the padding zero, the three halves; the rest a standing pawn's tail or a
  // moving pawn's tail covers.
  c.headOrder = _mm256_setr_epi8(12, 13, Z, 6, 7, 10, 11, 14, 15, Z, Z, Z, Z, Z, Z, Z,  //
                                 12, 13, Z, 6, 7, 10, 11, 14, 15, Z, Z, Z, Z, Z, Z, Z);
  // The tail from hi with the masked first dword blended over dword 3: state … defence consumable, move
  // cooldown, slot, input tick, and the zero after the record (the next head's first byte).
  c.tailOrder = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 12, 14, Z,  //
                                 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 12, 14, Z);
  return c;
}

// Each coordinate's magnitude, its distance above the smallest normal half (biased by 2^31), and whether
// it is a normal half: what both the checks and the conversion start from. Dword 0 of each lane holds no
// coordinate: its results there are never used, but its magnitude is the tail's slot, tick and cooldown.
struct PairLanes {
  __m256i magnitude, normal, isNormal;
};
__attribute__((target("avx2"), always_inline)) inline PairLanes Classify(const PairConstants& c, __m256i lo) {
  PairLanes l;
  l.magnitude = _mm256_and_si256(lo, c.magnitudeMask);
  l.normal = _mm256_add_epi32(l.magnitude, c.normalOffset);
  l.isNormal = _mm256_cmpgt_epi32(c.normalBound, l.normal);
  return l;
}

// The checks of a pair, all ones in each byte that passes: both ids in the table (word 0), both pawns'
// coordinates zero or normal halves (words 2-7). A standing pawn's position is not sent, but a usual one
// passes too: testing it costs less than telling the pawns apart. Word 1 is not checked; a pair passes
// when its movemask, with that word's bits set, is all ones.
__attribute__((target("avx2"), always_inline)) inline __m256i PairPasses(const PairConstants& c, __m256i lo,
                                                                         const PairLanes& l) {
  // A zero magnitude is a distance of exactly the offset: a compare with a constant already in a register,
  // where one with zero needs a zeroed register each pair (the constants leave none spare).
  const __m256i isZero = _mm256_cmpeq_epi32(l.normal, c.normalOffset);
  const __m256i idIn = _mm256_cmpgt_epi16(c.idBound, _mm256_add_epi16(lo, c.idOffset));
  return _mm256_blend_epi16(_mm256_or_si256(l.isNormal, isZero), idIn, 1);
}
constexpr std::uint32_t UncheckedBits = 0x000C000Cu;

// The position's bytes on the wire by the flags byte (6 when the moving bit, bit 6, is set): one load
// instead of the shifts and masks that take the bit out.
constexpr std::array<std::uint8_t, 256> PositionBytes = [] {
  std::array<std::uint8_t, 256> bytes{};
  for (std::size_t flags = 0; flags < bytes.size(); ++flags) bytes[flags] = (flags & 0x40u) != 0 ? 6 : 0;
  return bytes;
}();

// A checked pair (a, b) written at `at`; returns the end. (Four pawns a step, one test for two pairs,
// measured slower: the two pairs' registers and the constants do not fit in sixteen.)
__attribute__((target("avx2"), always_inline)) inline std::uint8_t* WritePair(const PairConstants& c,
                                                                              std::uint8_t* at, __m256i lo,
                                                                              __m256i hi, const PairLanes& l,
                                                                              const std::uint8_t* a,
                                                                              const std::uint8_t* b) {
  // FloatToHalfAwayFromZero of each coordinate in the high word of its dword: zero stays zero (masked),
  // the sign is the float's own top bit.
  const __m256i halves = _mm256_or_si256(
      _mm256_and_si256(_mm256_slli_epi32(_mm256_add_epi32(l.normal, c.roundingBias), 3), l.isNormal),
      _mm256_xor_si256(lo, l.magnitude));
  const __m256i head = _mm256_shuffle_epi8(_mm256_blend_epi16(halves, hi, 0x40), c.headOrder);
  const __m256i tail =
      _mm256_shuffle_epi8(_mm256_blend_epi32(hi, _mm256_shuffle_epi32(l.magnitude, 0x00), 0x88), c.tailOrder);

  // Each store over the spare end of the one before: a's head, a's tail after its head (3 or 9 bytes),
  // then b's.
  std::uint8_t* const tailA = at + 3 + PositionBytes[a[offsetof(NetMobData, _flags)]];
  std::uint8_t* const headB = tailA + 15;
  std::uint8_t* const tailB = headB + 3 + PositionBytes[b[offsetof(NetMobData, _flags)]];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(head));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(tailA), _mm256_castsi256_si128(tail));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(headB), _mm256_extracti128_si256(head, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(tailB), _mm256_extracti128_si256(tail, 1));
  return tailB + 15;
}

// WritePawnPairs with each pair checked before it is written: stops before the first pair that fails.
// Out of line: only a list outside the usual ranges comes here.
[[gnu::noinline, gnu::cold]] __attribute__((target("avx2"))) std::size_t WritePairsCheckingEach(
    std::uint8_t*& out, const NetMobData* list, std::size_t count) {
  const PairConstants c = MakePairConstants();
  const auto* const records = reinterpret_cast<const std::uint8_t*>(list);
  std::uint8_t* at = out;
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const std::uint8_t* const p = records + i * sizeof(NetMobData);
    const __m256i lo = LoadPair(p, p + 32, 0), hi = LoadPair(p, p + 32, 16);
    const PairLanes lanes = Classify(c, lo);
    const auto passes = static_cast<std::uint32_t>(_mm256_movemask_epi8(PairPasses(c, lo, lanes)));
    if ((passes | UncheckedBits) != ~0u) break;
    at = WritePair(c, at, lo, hi, lanes, p, p + 32);
  }
  out = at;
  return i;
}

}  // namespace

__attribute__((target("avx2"))) std::size_t WideSyncWriters::WritePawnPairs(std::uint8_t*& out,
                                                                            const NetMobData* list,
                                                                            std::size_t count) {
  // Every pair is written and its checks gathered into one mask, tested once after the list: a list
  // outside the usual ranges (rare) is then written again, pair by pair, up to the pair that fails. The
  // pairs before it get the same bytes; those from it on are left to the caller, which writes records of
  // the same lengths over them.
  const PairConstants c = MakePairConstants();
  const auto* const records = reinterpret_cast<const std::uint8_t*>(list);
  const std::size_t pairs = count / 2;
  const std::uint8_t* const end = records + pairs * 2 * sizeof(NetMobData);
  std::uint8_t* at = out;
  __m256i passes = _mm256_set1_epi8(-1);
  for (const std::uint8_t* p = records; p != end; p += 2 * sizeof(NetMobData)) {
    const __m256i lo = LoadPair(p, p + 32, 0), hi = LoadPair(p, p + 32, 16);
    const PairLanes lanes = Classify(c, lo);
    passes = _mm256_and_si256(passes, PairPasses(c, lo, lanes));
    at = WritePair(c, at, lo, hi, lanes, p, p + 32);
  }
  if ((static_cast<std::uint32_t>(_mm256_movemask_epi8(passes)) | UncheckedBits) != ~0u) [[unlikely]]
    return WritePairsCheckingEach(out, list, count);
  out = at;
  return pairs * 2;
}

__attribute__((target("avx2"))) void WideSyncWriters::WriteScoreRows(std::uint8_t* out,
                                                                     const GameModes::ScoreRecord* records,
                                                                     int count) {
  // Record: score (2), id (2), kills, head shots, death, spare, time (4). Row: time, score, kills, head
  // shots, death, three zeros; then four bytes the next row overwrites.
  const __m128i row = _mm_setr_epi8(8, 9, 10, 11, 0, 1, 4, 5, 6, Z, Z, Z, Z, Z, Z, Z);
  const auto* const from = reinterpret_cast<const std::uint8_t*>(records);
  if (count == GameModes::ScoreTable::Capacity - 1) {
    // A full table's rows before the last (the usual case) at fixed offsets, without a loop: two rows a
    // step while the 32-byte load stays in the table, then one.
    static_assert(sizeof(GameModes::ScoreRecord) == 12 && GameModes::ScoreTable::Capacity == 16);
    // Dwords of two records (score and id; kills … spare; time) moved so that one in-lane shuffle gives
    // both rows, 24 bytes in order: the first record and the second's time in the low lane, the rest of
    // the second in the high one. The last eight bytes are zeros the next store overwrites.
    const __m256i dwords = _mm256_setr_epi32(0, 1, 2, 5, 3, 4, 5, 5);
    const __m256i rows = _mm256_setr_epi8(8, 9, 10, 11, 0, 1, 4, 5, 6, Z, Z, Z, 12, 13, 14, 15,  //
                                          0, 1, 4, 5, 6, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
#pragma GCC unroll 8
    for (int i = 0; i + 2 < GameModes::ScoreTable::Capacity - 1; i += 2) {
      const __m256i pair = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i * 12));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 12),
                          _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(pair, dwords), rows));
    }
    WriteScoreRow(from, out, row, GameModes::ScoreTable::Capacity - 2);
  } else {
    for (int i = 0; i < count; ++i) WriteScoreRow(from, out, row, i);
  }
}

#else

bool WideSyncWriters::Supported() {
  return false;
}
std::size_t WideSyncWriters::WritePawnPairs(std::uint8_t*&, const NetMobData*, std::size_t) {
  return 0;
}
void WideSyncWriters::WriteScoreRows(std::uint8_t*, const GameModes::ScoreRecord*, int) {}

#endif

bool WideSyncWriters::_active = WideSyncWriters::Supported();

void WideSyncWriters::SetActive(bool active) {
  _active = active && Supported();
}

}  // namespace Korvane::Battle::Api
