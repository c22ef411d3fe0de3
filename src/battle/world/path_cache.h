// Path search over a map's waypoint graph and the cache that turns a (source, target) pair into a small
// path index. One cache per battle world: offline play runs a server and a client world in one process,
// and each clears its own when it ends or its map changes. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "battle/world/way_segment.h"

namespace Platform {
class EntityManager;
}

namespace Korvane::Battle {
class ShootPoint;
}

namespace Korvane::Battle::Movement {

// Search with integer costs (1 hidden, 3 visible) that stops as soon as the target is first reached. A
// path may end at a shoot point but never pass through one. Holds only scratch between calls.
class Pathfinder {
 public:
  // The segments from source to target; empty when there is none (also after an error, logged).
  bool GetPath(WayPoint& source, WayPoint& target, std::vector<Korvane::Movement::PathSegment>& out);
  // Waypoints target first, back to the source; empty when none.
  void FindPath(WayPoint& source, WayPoint& target, std::vector<WayPoint*>& out);

 private:
  struct Best {
    WayPoint* Previous = nullptr;
    int Distance = 0;
  };
  std::unordered_map<WayPoint*, Best> _best;
  std::vector<WayPoint*> _open;
  std::vector<WayPoint*> _points;
};

class PathCache {
 public:
  static constexpr std::uint16_t ErrorPath = 65535;
  static constexpr std::size_t MaxPaths = 65534;  // every index below ErrorPath

  struct FromTo {
    WayPoint* Source = nullptr;
    WayPoint* Target = nullptr;
    friend bool operator==(const FromTo&, const FromTo&) = default;
  };
  struct CachedPath {
    FromTo Key;
    std::vector<Korvane::Movement::PathSegment> Path;
  };

  // The cache of the world that owns this entity manager, made on first use.
  static PathCache& Of(const Platform::EntityManager& manager);
  // Drops the world's cache (the world ends, or its path system stops running).
  static void Release(const Platform::EntityManager& manager);
  static void ReleaseAll();

  // The index of the path from source to target, searched and cached when new; ErrorPath when there is
  // none, either end is missing, or the cache is full.
  std::uint16_t GetPath(WayPoint* source, WayPoint* target);
  // Null for an index that names no cached path.
  const std::vector<Korvane::Movement::PathSegment>* Find(std::uint16_t pathIndex) const;
  Korvane::Movement::PathSegment GetPathSegment(std::uint16_t pathIndex, int segmentIndex) const;
  int GetPathSegmentsCount(std::uint16_t pathIndex) const;
  int GetHiddenSegmentIndexFromStart(std::uint16_t pathIndex) const;
  int GetHiddenSegmentIndexFromEnd(std::uint16_t pathIndex) const;
  glm::vec3 GetPathEndPoint(std::uint16_t pathIndex) const;
  float GetPathLength(std::uint16_t pathIndex, std::uint8_t currentSegment,
                      float positionOnCurrentSegment) const;
  // The shoot point where travel along the segment ends; null when that end carries none.
  static Battle::ShootPoint* GetShootPoint(const Korvane::Movement::PathSegment& segment);

  std::size_t Count() const { return _paths.size(); }
  void Clear();

 private:
  // Paths point at one map's waypoints: a new map makes them all stale.
  void CheckMap();

  std::vector<CachedPath> _paths;
  Pathfinder _pathfinder;
  std::vector<Korvane::Movement::PathSegment> _scratch;
  int _mapId = 0;
};

}  // namespace Korvane::Battle::Movement
