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

}  // namespace

template <bool Checked>
__attribute__((target("avx2,f16c"))) inline std::size_t WideSyncReaders::ReadRun(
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
  std::size_t i = 0;
  for (; i < count; ++i) {
    if constexpr (Checked) {
      if (at > last) break;
    }
    std::uint16_t head;
    std::memcpy(&head, at, 2);  // flags, shoot point
    __m128i first = id;
    const std::uint8_t* end;
    // A branch rather than a select: the next pawn's start then waits on no load.
    const bool moving = (head & 0x40u) != 0;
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
  if (at > last) return 0;
  // When the rest fit even if every one is moving (a full frame of moving pawns): no check per pawn.
  if (count <= static_cast<std::size_t>(last - at) / NetMobData::OddMovingBytes + 1)
    return ReadRun<false>(at, last, count, firstId, out);
  return ReadRun<true>(at, last, count, firstId, out);
}

#else

bool WideSyncReaders::Supported() {
  return false;
}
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
