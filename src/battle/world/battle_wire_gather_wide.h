// Wide form of the host's per-frame pawn gather (AVX2, chosen at run time): NetMobData::Gather's records,
// two pawns at a time, byte for byte what its portable form builds. Main thread.
#pragma once

#include <cstddef>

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

 private:
  static bool _active;
};

}  // namespace Korvane::Battle::Api
