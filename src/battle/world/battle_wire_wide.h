// Wide forms of the host's sync-body writers: pawns two at a time and score rows as byte shuffles (AVX2),
// the same bytes as the portable forms in battle_wire_records.h. The build targets plain x86-64, so the
// wide forms are chosen at run time. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Korvane::Battle::GameModes {
struct ScoreRecord;
}

namespace Korvane::Battle::Api {

struct NetMobData;

class WideSyncWriters {
 public:
  // Set at start-up from the processor; false before static initialisation ends (the portable forms
  // then serve).
  static bool Active() { return _active; }
  static bool Supported();
  // Test hook: false runs the portable forms; true is kept only where the processor supports the wide ones.
  static void SetActive(bool active);

  // Pawns of list written two at a time from out, an odd body offset, as NetMobData::SaveList's odd run
  // writes them. Stops before a pair with a pawn (moving or not) whose position is not zero or normal
  // halves, or an id outside the table (the portable form writes those), and before a last single pawn;
  // returns how many it wrote and moves out past them. Writes one zero byte after the last (the caller has
  // room for the whole list at its longest, and the pawns it leaves may already have bytes there: the
  // caller writes them again).
  static std::size_t WritePawnPairs(std::uint8_t*& out, const NetMobData* list, std::size_t count);
  // Score rows [0, count) at out, twelve bytes each with their three padding bytes; also writes the four
  // bytes after them (the caller writes the next row there). count is at most 15: each record's load
  // runs four bytes into the next.
  static void WriteScoreRows(std::uint8_t* out, const GameModes::ScoreRecord* records, int count);

 private:
  static bool _active;
};

}  // namespace Korvane::Battle::Api
