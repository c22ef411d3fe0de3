// Wide form of the client's pawn-list reader: the half-precision conversion in one instruction and the
// record's fields moved by byte shuffles (AVX2 with F16C), the same records as NetMobData::LoadList's
// portable odd run. The build targets plain x86-64, so the wide form is chosen at run time. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Korvane::Battle::Api {

struct NetMobData;

class WideSyncReaders {
 public:
  // Set at start-up from the processor; false before static initialisation ends (the portable form then
  // serves).
  static bool Active() { return _active; }
  static bool Supported();
  // Test hook: false runs the portable form; true is kept only where the processor supports the wide one.
  static void SetActive(bool active);

  // Pawns read from at, an odd body offset, as LoadList's odd run reads them: up to count of them while
  // each starts at or before last (the last start the longest record fits at). Moves at past them and out
  // past the records kept (a standing pawn off the map's shoot points is left out); returns how many it
  // read. Throws as the portable form does on a non-finite position or a slot out of range.
  static std::size_t ReadPawnRun(const std::uint8_t*& at, const std::uint8_t* last, std::size_t count,
                                 std::uint16_t firstId, NetMobData*& out);

  // The sixteen rows of a full score table (12 bytes each on the wire, the last only its 9 used bytes)
  // into the table's sixteen 12-byte records, ids firstId on: the same records as the portable read. Reads
  // nothing past the last row's ninth byte and writes nothing past the last record.
  static void ReadFullScoreRows(const std::uint8_t* rows, std::uint8_t* records, std::uint16_t firstId);

 private:
  // Leading pairs of moving pawns while a pair starts before stop, with nothing but stores in the loop (its
  // constants stay in registers); stops at the first pawn that is standing or faulty, for ReadRun to take
  // from there. Returns how many it read.
  static std::size_t ReadMovingPairs(const std::uint8_t*& at, const std::uint8_t* stop, std::uint16_t firstId,
                                     NetMobData*& out);
  template <bool Checked>
  static std::size_t ReadRun(const std::uint8_t*& at, const std::uint8_t* last, std::size_t count,
                             std::uint16_t firstId, NetMobData*& out);

  static bool _active;
};

}  // namespace Korvane::Battle::Api
