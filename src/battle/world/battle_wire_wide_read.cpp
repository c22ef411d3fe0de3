// Wide form of the client's pawn-list reader (AVX2 with F16C, chosen at run time). A moving record's
// first 16 bytes give its position, the 16 that end any record give the rest; each record is then two
// shuffles, one conversion and two stores. Main thread.
#include "battle/world/battle_wire_wide_read.h"

#include <cstddef>
#include <cstring>

#include "battle/world/battle_wire_records.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KORVANE_WIDE_SYNC_READERS 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace Korvane::Battle::Api {

#if defined(KORVANE_WIDE_SYNC_READERS)

bool WideSyncReaders::Supported() {
  __builtin_cpu_init();  // may run before the library's own constructor
  if (!__builtin_cpu_supports("avx2")) return false;
  // F16C asked of the processor directly: not every compiler names it to the builtin. The AVX state it
  // needs the system to save is part of the check above.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_F16C) != 0;
}

namespace {

constexpr char Z = static_cast<char>(0x80);  // a shuffle index that gives a zero byte

// Two moving records in a row, both with room for the longest record: checked, then both stored; false,
// with nothing stored, when either has a non-finite half or a slot out of range (or, with CheckMoving,
// either is standing). The masks as ReadRun builds them (see there); Moving only for CheckMoving.
struct PairMasks {
  __m256i ToHalves, ToLead, Id, Exponent, SlotLimit, Moving;
};

template <std::ptrdiff_t Bytes, bool CheckMoving>  // a moving record's size, named by the reader (the record
                                                   // keeps it private)
__attribute__((target("avx2,f16c"), always_inline)) inline bool TryStorePair(const std::uint8_t* at,
                                                                             NetMobData* out,
                                                                             const PairMasks& k) {
  const __m256i heads =
      _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(at + Bytes), reinterpret_cast<const __m128i*>(at));
  const __m256i tails = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(at + 2 * Bytes - 16),
                                            reinterpret_cast<const __m128i*>(at + Bytes - 16));
  const __m256i halves = _mm256_shuffle_epi8(heads, k.ToHalves);
  __m256i bad = _mm256_or_si256(_mm256_cmpeq_epi16(_mm256_and_si256(halves, k.Exponent), k.Exponent),
                                _mm256_subs_epu8(tails, k.SlotLimit));
  // A standing record's flags lack the moving bit (the second record's start is then not at + Bytes, but
  // every load above stays inside the room the caller has checked, and nothing is stored).
  if constexpr (CheckMoving) bad = _mm256_or_si256(bad, _mm256_andnot_si256(heads, k.Moving));
  if (_mm256_testz_si256(bad, bad) == 0) [[unlikely]]
    return false;
  // Each record's four halves (lane 0 zero) side by side, then widened at once.
  const __m256 position =
      _mm256_cvtph_ps(_mm256_castsi256_si128(_mm256_permute4x64_epi64(halves, _MM_SHUFFLE(3, 1, 2, 0))));
  const __m256i first = _mm256_or_si256(_mm256_or_si256(_mm256_castps_si256(position), k.Id),
                                        _mm256_shuffle_epi8(tails, k.ToLead));
  // The state to the defence consumable moved down a byte, the flags and the shoot point over the
  // cooldown and the slot.
  const __m256i rest = _mm256_blend_epi16(_mm256_srli_si256(tails, 1), _mm256_slli_si256(heads, 12), 1 << 6);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(first, rest, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 1), _mm256_permute2x128_si256(first, rest, 0x31));
  return true;
}

}  // namespace

__attribute__((target("avx2,f16c"), always_inline)) inline std::size_t WideSyncReaders::ReadMovingPairs(
    const std::uint8_t*& atRef, const std::uint8_t* stop, std::uint16_t firstId, NetMobData*& outRef) {
  const std::uint8_t* at = atRef;
  NetMobData* const start = outRef;
  NetMobData* out = start;
  // As ReadRun's pair path (see there), built straight in 256 bits.
  const __m256i toHalves2 = _mm256_setr_epi8(Z, Z, 3, 4, 5, 6, 7, 8, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 3, 4, 5, 6,
                                             7, 8, Z, Z, Z, Z, Z, Z, Z, Z);
  const __m256i toLead2 = _mm256_setr_epi8(14, Z, 15, 13, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 14, Z, 15, 13,
                                           Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
  const __m256i id2 = _mm256_broadcastsi128_si256(_mm_cvtsi32_si128(firstId));
  // Opaque, as in ReadRun: else the compiler builds it again in every step.
  __m256i exponent2 = _mm256_set1_epi16(0x7C00);
  asm("" : "+x"(exponent2));
  constexpr char F = static_cast<char>(0xFF);
  constexpr char S = static_cast<char>(PlayerId::PlayerMaxIndex);
  const __m256i slotLimit = _mm256_setr_epi8(F, F, F, F, F, F, F, F, F, F, F, F, F, F, S, F, F, F, F, F, F, F,
                                             F, F, F, F, F, F, F, F, S, F);
  // The moving flag in each record's first byte.
  const __m256i moving = _mm256_setr_epi8(0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const PairMasks k{toHalves2, toLead2, id2, exponent2, slotLimit, moving};
  // Before stop, both pawns of a pair have room for a moving record. Two pairs a step while both start
  // before it (the usual sixteen pawns are four steps), then at most one more pair.
  constexpr std::ptrdiff_t Pair = 2 * NetMobData::OddMovingBytes;
  // Where a step's second pair would start at or past stop; kept inside the body (at + Pair may not be).
  const std::uint8_t* const stepStop = stop - at > Pair ? stop - Pair : at;
  while (at < stepStop) {
    if (!TryStorePair<NetMobData::OddMovingBytes, true>(at, out, k)) break;
    if (!TryStorePair<NetMobData::OddMovingBytes, true>(at + Pair, out + 2, k)) {
      at += Pair;
      out += 2;
      break;
    }
    at += 2 * Pair;
    out += 4;
  }
  // The pair left before stop, unless a step above stopped at a standing or faulty pawn.
  if (at >= stepStop && at < stop && TryStorePair<NetMobData::OddMovingBytes, true>(at, out, k)) {
    at += Pair;
    out += 2;
  }
  atRef = at;
  outRef = out;
  return static_cast<std::size_t>(out - start);
}

template <bool Checked>
__attribute__((target("avx2,f16c"), noinline)) std::size_t WideSyncReaders::ReadRun(
    const std::uint8_t*& atRef, const std::uint8_t* last, std::size_t count, std::uint16_t firstId,
    NetMobData*& outRef) {
  // Kept in locals: the records' stores could alias them in memory.
  const std::uint8_t* at = atRef;
  NetMobData* out = outRef;
  // A moving record's halves from its first 16 bytes into 16-bit lanes 1-3; lane 0 is zero (its float
  // +0, under the id) and so is the top half.
  const __m128i toHalves = _mm_setr_epi8(Z, Z, 3, 4, 5, 6, 7, 8, Z, Z, Z, Z, Z, Z, Z, Z);
  // From the 16 bytes that end a record: the slot, a zero byte, the input tick and the cooldown.
  const __m128i toLead = _mm_setr_epi8(14, Z, 15, 13, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
  const __m128i id = _mm_cvtsi32_si128(firstId);
  // Exponent 31 (infinite or NaN); the zero lanes never match it. Opaque to the compiler, so that it
  // stays in a register rather than being built again per pawn.
  __m128i exponent = _mm_set1_epi16(0x7C00);
  asm("" : "+x"(exponent));
  // The same per 128-bit lane for two moving records at once (the usual frame), and in each lane's byte
  // 14 of the records' ends the largest slot: a saturating subtraction leaves nonzero only where a slot
  // is out of range (every other byte less 0xFF is zero).
  const __m256i toHalves2 = _mm256_broadcastsi128_si256(toHalves);
  const __m256i toLead2 = _mm256_broadcastsi128_si256(toLead);
  const __m256i id2 = _mm256_broadcastsi128_si256(id);
  const __m256i exponent2 = _mm256_broadcastsi128_si256(exponent);
  const __m256i slotLimit = _mm256_broadcastsi128_si256(_mm_insert_epi8(
      _mm_set1_epi8(static_cast<char>(0xFF)), static_cast<char>(PlayerId::PlayerMaxIndex), 14));
  const PairMasks k{toHalves2, toLead2, id2, exponent2, slotLimit, _mm256_setzero_si256()};
  std::size_t i = 0;
  for (; i < count; ++i) {
    if constexpr (Checked) {
      if (at > last) break;
    }
    std::uint16_t head;
    std::memcpy(&head, at, 2);  // flags, shoot point
    // A branch rather than a select: the next pawn's start then waits on no load.
    const bool moving = (head & 0x40u) != 0;
    // Two moving records in a row, both with room for the longest record: the second starts 24 bytes on
    // (its head read only once the first is known to be moving), and every load stays in its own record.
    // Both are checked before either is stored; a pair that fails is read one by one below, which throws
    // the same error for the same pawn.
    const bool pair = moving && i + 1 < count && (!Checked || at + NetMobData::OddMovingBytes <= last) &&
                      (at[NetMobData::OddMovingBytes] & 0x40u) != 0;
    if (pair && TryStorePair<NetMobData::OddMovingBytes, false>(at, out, k)) {
      at += 2 * NetMobData::OddMovingBytes;
      out += 2;
      ++i;
      continue;
    }
    __m128i first = id;
    const std::uint8_t* end;
    if (moving) {
      const __m128i halves =
          _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), toHalves);
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(halves, exponent), exponent)) != 0) [[unlikely]]
        NetMobData::ThrowPositionNotFinite();
      first = _mm_or_si128(first, _mm_castps_si128(_mm_cvtph_ps(halves)));
      end = at + NetMobData::OddMovingBytes;
    } else {
      end = at + NetMobData::OddStandingBytes;
    }
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
    const std::uint8_t slot = end[-2];
    if (slot > PlayerId::PlayerMaxIndex) [[unlikely]]
      ThrowSlotOutOfRange(slot);
    first = _mm_or_si128(first, _mm_shuffle_epi8(tail, toLead));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out->State),
                     _mm_insert_epi16(_mm_srli_si128(tail, 1), head, 6));
    at = end;
    if (moving)
      ++out;
    else
      out += NetMobData::PlaceStanding(*out) ? 1 : 0;
  }
  atRef = at;
  outRef = out;
  return i;
}

__attribute__((target("avx2,f16c"))) std::size_t WideSyncReaders::ReadPawnRun(const std::uint8_t*& at,
                                                                              const std::uint8_t* last,
                                                                              std::size_t count,
                                                                              std::uint16_t firstId,
                                                                              NetMobData*& out) {
  if (at > last || count == 0) return 0;
  // Pairs start before the last start a moving record fits at, or before the last pawn's start were every
  // one moving, whichever comes first. The division only when the list might not fit.
  const auto room = static_cast<std::size_t>(last - at);
  const std::size_t allMoving = (count - 1) * NetMobData::OddMovingBytes;
  const bool fits = allMoving <= room;
  const std::size_t pairsUpTo =
      fits ? allMoving : room / NetMobData::OddMovingBytes * NetMobData::OddMovingBytes;
  const std::size_t paired = ReadMovingPairs(at, at + pairsUpTo, firstId, out);
  if (paired == count) return paired;
  // When the rest fit even if every one is moving (a full frame of moving pawns): no check per pawn.
  if (fits) return paired + ReadRun<false>(at, last, count - paired, firstId, out);
  return paired + ReadRun<true>(at, last, count - paired, firstId, out);
}

__attribute__((target("avx2"))) void WideSyncReaders::ReadFullScoreRows(const std::uint8_t* rows,
                                                                        std::uint8_t* records,
                                                                        std::uint16_t firstId) {
  constexpr int Rows = 16;
  constexpr int RowBytes = 12;
  // A wire row is the time, score, kills, head shots, death and padding; a record is score, id, kills,
  // head shots, death, a zero spare byte and the time. One shuffle a row, two rows a step; a row's 16-byte
  // load and store reach 4 bytes into the next row and record, which its own store then rewrites.
  const __m128i toRecord = _mm_setr_epi8(4, 5, Z, Z, 6, 7, 8, Z, 0, 1, 2, 3, Z, Z, Z, Z);
  // The last row is loaded as the 16 bytes that end with its ninth.
  const __m128i lastToRecord = _mm_setr_epi8(11, 12, Z, Z, 13, 14, 15, Z, 7, 8, 9, 10, Z, Z, Z, Z);
  const __m256i toRecord2 = _mm256_broadcastsi128_si256(toRecord);
  const __m256i toLastPair = _mm256_inserti128_si256(toRecord2, lastToRecord, 1);
  // Each lane's id in its 16-bit lane 1: firstId + row.
  __m256i ids = _mm256_setr_epi16(0, static_cast<short>(firstId), 0, 0, 0, 0, 0, 0, 0,
                                  static_cast<short>(firstId + 1), 0, 0, 0, 0, 0, 0);
  const __m256i step = _mm256_setr_epi16(0, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0);
#pragma GCC unroll 7
  for (int k = 0; k + 2 < Rows; k += 2) {
    const __m256i w = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rows + (k + 1) * RowBytes),
                                          reinterpret_cast<const __m128i*>(rows + k * RowBytes));
    const __m256i r = _mm256_or_si256(_mm256_shuffle_epi8(w, toRecord2), ids);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(records + k * RowBytes), _mm256_castsi256_si128(r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(records + (k + 1) * RowBytes),
                     _mm256_extracti128_si256(r, 1));
    ids = _mm256_add_epi16(ids, step);
  }
  const __m256i w = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rows + (Rows - 1) * RowBytes - 7),
                                        reinterpret_cast<const __m128i*>(rows + (Rows - 2) * RowBytes));
  const __m256i r = _mm256_or_si256(_mm256_shuffle_epi8(w, toLastPair), ids);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(records + (Rows - 2) * RowBytes), _mm256_castsi256_si128(r));
  // The last record's 12 bytes exactly: the table ends there.
  const __m128i last = _mm256_extracti128_si256(r, 1);
  std::uint8_t* const lastRecord = records + (Rows - 1) * RowBytes;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(lastRecord), last);
  const auto time = static_cast<std::uint32_t>(_mm_extract_epi32(last, 2));
  std::memcpy(lastRecord + 8, &time, 4);
}

#else

bool WideSyncReaders::Supported() {
  return false;
}
void WideSyncReaders::ReadFullScoreRows(const std::uint8_t*, std::uint8_t*, std::uint16_t) {}
std::size_t WideSyncReaders::ReadPawnRun(const std::uint8_t*&, const std::uint8_t*, std::size_t,
                                         std::uint16_t, NetMobData*&) {
  return 0;
}

#endif

bool WideSyncReaders::_active = WideSyncReaders::Supported();

void WideSyncReaders::SetActive(bool active) {
  _active = active && Supported();
}

}  // namespace Korvane::Battle::Api
