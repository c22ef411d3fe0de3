// Wide form of the host's per-frame pawn gather (AVX2, chosen at run time): NetMobData::Gather's records,
// two pawns at a time, byte for byte what its portable form builds; and the same pawns' wire bytes
// straight from their records. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Korvane::Battle::Entities {
struct MobData;
}
namespace Korvane::Battle::Movement {
struct MoveData;
}

namespace Korvane::Battle::Api {

struct NetMobData;

class WideGather {
 public:
  // Set at start-up from the processor (the portable form serves until then and without AVX2).
  static bool Active() { return _active; }
  static bool Supported();
  // Test hook: false runs the portable form; true is kept only where the processor supports the wide one.
  static void SetActive(bool active);

  // Records of pawns [0, count) into out, two at a time. Stops before a pair with a motion value outside
  // the usual ranges (the portable form handles those) and before a last single pawn; returns how many it
  // built.
  static std::size_t Pairs(const Entities::MobData* const* mobs, const Movement::MoveData* const* moves,
                           std::size_t count, NetMobData* out);
  // The wire bytes of pawns [0, count) straight from their records, two at a time from out (an odd body
  // offset): what NetMobData::SaveList writes there for the records Pairs builds of them. Stops before a
  // pair either wide form leaves (a motion value outside the usual ranges, a position that is not zero or
  // normal halves, an id outside the table) and before a last single pawn; returns how many it wrote and
  // moves out past them. Writes one zero byte after the last (the caller has room). Only while both this
  // and the wide sync writers are active.
  static std::size_t WritePairs(std::uint8_t*& out, const Entities::MobData* const* mobs,
                                const Movement::MoveData* const* moves, std::size_t count);

 private:
  static bool _active;
};

}  // namespace Korvane::Battle::Api
