// Path search and the per-world path cache.
#include "battle/world/path_cache.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <fmt/format.h>

#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "core/common_game.h"
#include "framework/logger.h"
#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "integrations/tracegrid.h"
#include "platform/game_object.h"

namespace Korvane::Battle::Movement {

using Korvane::Movement::PathSegment;
using Lumora::Utils::Logger::Debug;

namespace {

// Keyed by the manager's address, so a world that goes has to call Release; otherwise a later
// manager at the same address would be given the old entry.
std::unordered_map<const Platform::EntityManager*, std::unique_ptr<PathCache>>& Caches() {
  // Never destroyed: worlds may be disposed after static destruction began.
  static auto* caches = new std::unordered_map<const Platform::EntityManager*, std::unique_ptr<PathCache>>();
  return *caches;
}

WayPoint* WayPointAt(const Platform::Transform* end) {
  return end != nullptr ? end->gameObject()->GetComponent<WayPoint>() : nullptr;
}

std::string NameOf(const WayPoint* point) {
  return point != nullptr ? point->ToString() : std::string();
}

}  // namespace

// [SECTION] Pathfinder

void Pathfinder::FindPath(WayPoint& source, WayPoint& target, std::vector<WayPoint*>& out) {
  // The working tables are members reused between searches, so each search must empty them first.
  out.clear();
  _best.clear();
  _open.clear();
  // The source has no previous point; that null ends the walk back from the target at the bottom.
  _best[&source] = Best{nullptr, 0};
  _open.push_back(&source);
  while (!_open.empty()) {
    std::size_t pick = 0;
    int bound = 99999;
    for (std::size_t i = 0; i < _open.size(); ++i) {
      // Each point is entered in _best before it joins the open list, so this lookup finds an
      // entry and adds none. On equal distances the point earlier in the list wins.
      const int d = _best[_open[i]].Distance;
      if (d < bound) {
        bound = d;
        pick = i;
      }
    }
    WayPoint* point = _open[pick];
    _open.erase(_open.begin() + static_cast<std::ptrdiff_t>(pick));
    const int d = _best[point].Distance;
    for (WaySegment* segment : point->ConnectedSegments()) {
      // A segment can be walked both ways; the neighbour is whichever end is not this point.
      const bool fromPoint1 = segment->Point1Tr() == point->transform();
      WayPoint* neighbour = WayPointAt(fromPoint1 ? segment->Point2Tr() : segment->Point1Tr());
      if (neighbour == nullptr) {
        throw std::runtime_error("segment " + segment->name() + " leads to an object without a waypoint");
      }
      // Shoot points are used only as the ends of a route: one that is not the target is never
      // entered on the way.
      if (neighbour != &target && dynamic_cast<Battle::ShootPoint*>(neighbour) != nullptr) continue;
      const int cost = d + segment->Distance();
      auto found = _best.find(neighbour);
      if (found != _best.end()) {
        // A shorter way to a known point replaces the old one: known at 12, now reached from
        // distance 4 over a segment of 5, it becomes 9. Removing it before adding keeps it in the
        // list once, and a point already expanded is opened again so that its neighbours see the
        // new distance.
        if (cost < found->second.Distance) {
          found->second = Best{point, cost};
          _open.erase(std::remove(_open.begin(), _open.end(), neighbour), _open.end());
          _open.push_back(neighbour);
        }
      } else {
        _best.emplace(neighbour, Best{point, cost});
        _open.push_back(neighbour);
      }
    }
    // Reaching the target ends the search: with the list emptied the outer loop stops, after all
    // segments of the current point have been tried.
    if (std::find(_open.begin(), _open.end(), &target) != _open.end()) _open.clear();
  }
  // The target was never reached; out stays empty, which GetPath reads as no path.
  if (!_best.contains(&target)) return;
  // Follows the Previous links, so the points come out target first and source last.
  for (WayPoint* p = &target; p != nullptr; p = _best[p].Previous) out.push_back(p);
}

bool Pathfinder::GetPath(WayPoint& source, WayPoint& target, std::vector<PathSegment>& out) {
  out.clear();
  Integrations::Tracegrid::Increment("pathfind", 1);
  auto timer = Integrations::Tracegrid::Timer("pathfindtime");
  try {
    FindPath(source, target, _points);
    if (_points.empty()) return false;
    // Walks the points from the back to get segments in travel order: for target, B, source it
    // adds source to B, then B to target. The empty check above matters because size() - 1 would
    // wrap round. A lone point, when source and target are the same, gives an empty route and
    // true.
    for (std::size_t k = _points.size() - 1; k >= 1; --k) {
      const PathSegment segment = _points[k]->FindSegment(*_points[k - 1]);
      if (segment.Segment == nullptr) {
        Debug::LogError("[Pathfinder] - PointsToSegments. Not found segment");
        continue;
      }
      out.push_back(segment);
    }
    return true;
  } catch (const std::exception& error) {
    // Errors thrown by the search, such as a segment end without a waypoint, become a plain
    // failure with no half-built route left in out.
    Debug::LogException(error);
    out.clear();
    return false;
  }
}

// [SECTION] PathCache

PathCache& PathCache::Of(const Platform::EntityManager& manager) {
  // The cache is made on first use and held by pointer, so the returned reference survives growth
  // of the table and ends with Release or ReleaseAll.
  auto& slot = Caches()[&manager];
  if (!slot) slot = std::make_unique<PathCache>();
  return *slot;
}

void PathCache::Release(const Platform::EntityManager& manager) {
  Caches().erase(&manager);
}

void PathCache::ReleaseAll() {
  Caches().clear();
}

void PathCache::Clear() {
  _paths.clear();
  _mapId = 0;
}

void PathCache::CheckMap() {
  const Map* map = Map::Current();
  const int id = map != nullptr ? map->GetInstanceID() : 0;
  // Routes point at the segments of one map, so another map instance voids them all, along with
  // every index handed out before. Id 0 stands for no map.
  if (id != _mapId) {
    _paths.clear();
    _mapId = id;
  }
}

std::uint16_t PathCache::GetPath(WayPoint* source, WayPoint* target) {
  if (source == nullptr || target == nullptr) return ErrorPath;
  CheckMap();
  const FromTo key{source, target};
  for (std::size_t i = 0; i < _paths.size(); ++i) {
    // The key has a direction: the way back between the same two points is a separate entry.
    if (_paths[i].Key == key) {
      // Per move: detail for a trace log only.
      Debug::Trace(Lumora::Utils::Logger::Modules::Movement, [&] {
        return fmt::format("[{0}] - {1}: Get path {2}->({3})->{4} from cache, index {5}, total {6} in cache",
                           "Movement_PathSystem", "GetPath", NameOf(source), _paths[i].Path.size(),
                           NameOf(target), i, _paths.size());
      });
      return static_cast<std::uint16_t>(i);
    }
  }
  // A full cache refuses new routes and evicts none: an index is a position in _paths, and
  // MoveData keeps it in PathIndex during the move.
  if (_paths.size() >= MaxPaths) {
    Debug::LogError(fmt::format("[{0}] - {1}: path cache full ({2} paths)", "Movement_PathSystem", "GetPath",
                                _paths.size()));
    return ErrorPath;
  }
  // A failed search is not stored, so asking again for the same pair searches again.
  if (!_pathfinder.GetPath(*source, *target, _scratch)) return ErrorPath;
  _paths.push_back(CachedPath{key, _scratch});
  Debug::LogMove(fmt::format("[{0}] - {1}: Created new path {2}->({3})->{4}, total {5} in cache",
                             "Movement_PathSystem", "GetPath", NameOf(source), _scratch.size(),
                             NameOf(target), _paths.size()));
  return static_cast<std::uint16_t>(_paths.size() - 1);
}

const std::vector<PathSegment>* PathCache::Find(std::uint16_t pathIndex) const {
  return pathIndex < _paths.size() ? &_paths[pathIndex].Path : nullptr;
}

PathSegment PathCache::GetPathSegment(std::uint16_t pathIndex, int segmentIndex) const {
  const auto* path = Find(pathIndex);
  if (path == nullptr || segmentIndex < 0 || static_cast<std::size_t>(segmentIndex) >= path->size())
    return {};
  return (*path)[static_cast<std::size_t>(segmentIndex)];
}

int PathCache::GetPathSegmentsCount(std::uint16_t pathIndex) const {
  const auto* path = Find(pathIndex);
  return path != nullptr ? static_cast<int>(path->size()) : 0;
}

int PathCache::GetHiddenSegmentIndexFromStart(std::uint16_t pathIndex) const {
  const auto* path = Find(pathIndex);
  if (path == nullptr) return -1;
  for (std::size_t i = 0; i < path->size(); ++i) {
    if ((*path)[i].Segment->Visibility() == WaySegment::EVisibility::Hidden) return static_cast<int>(i);
  }
  return -1;
}

int PathCache::GetHiddenSegmentIndexFromEnd(std::uint16_t pathIndex) const {
  const auto* path = Find(pathIndex);
  if (path == nullptr) return -1;
  // Counts down with an unsigned index: a route of 3 tests 2, 1, 0, and an empty one tests
  // nothing.
  for (std::size_t i = path->size(); i-- > 0;) {
    if ((*path)[i].Segment->Visibility() == WaySegment::EVisibility::Hidden) return static_cast<int>(i);
  }
  return -1;
}

glm::vec3 PathCache::GetPathEndPoint(std::uint16_t pathIndex) const {
  const auto* path = Find(pathIndex);
  if (path == nullptr || path->empty()) return glm::vec3(0);
  const PathSegment& last = path->back();
  // A reversed segment is walked from Point2 to Point1, so the route ends at its Point1.
  return last.Reversed ? last.Segment->Point1() : last.Segment->Point2();
}

float PathCache::GetPathLength(std::uint16_t pathIndex, std::uint8_t currentSegment,
                               float positionOnCurrentSegment) const {
  const auto* path = Find(pathIndex);
  if (path == nullptr || currentSegment >= path->size()) return 0;
  // Length still to go: the unwalked share of the current segment plus all later ones. With
  // segments of 10, 4 and 6, a pawn at 0.25 of the first has 7.5 + 4 + 6 = 17.5 left. The clamp
  // keeps a position outside 0 to 1 from adding or removing length.
  float length =
      (*path)[currentSegment].Segment->Length() * std::clamp(1.0f - positionOnCurrentSegment, 0.0f, 1.0f);
  for (std::size_t i = currentSegment + 1u; i < path->size(); ++i) length += (*path)[i].Segment->Length();
  return length;
}

Battle::ShootPoint* PathCache::GetShootPoint(const PathSegment& segment) {
  if (segment.Segment == nullptr) return nullptr;
  const Platform::Transform* end =
      segment.Reversed ? segment.Segment->Point1Tr() : segment.Segment->Point2Tr();
  return end != nullptr ? end->gameObject()->GetComponent<Battle::ShootPoint>() : nullptr;
}

}  // namespace Korvane::Battle::Movement

// [SECTION] MoveData::MoveTo

namespace Korvane::Battle::Movement {

float MoveData::DesignSpeed() {
  constexpr float DefaultMobSpeed = 5;  // metres per second
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::BattleInfo* battle = info != nullptr ? info->BattleInfo() : nullptr;
  return battle != nullptr ? battle->Speed : DefaultMobSpeed;
}

void MoveData::MoveTo(Platform::EntityManager& manager, Platform::Entity entity,
                      Movement::ShootPointId destination, float moveCooldown, bool isMoveFromCover) {
  // Per move: detail for a trace log only.
  Debug::Trace(Lumora::Utils::Logger::Modules::Movement, [&] {
    return fmt::format("[{0}] - {1}: Moving from {2} to {3}, mob {4}", "MoveData", "MoveTo",
                       ShootPointId.ToString(), destination.ToString(), "");
  });
  // ShootPointId already names the destination while the pawn is under way, so repeating the same
  // order does not restart the move.
  if (ShootPointId == destination) return;
  Map* map = Map::Current();
  WayPoint* source = map != nullptr ? map->GetShootPointComponent(ShootPointId) : nullptr;
  WayPoint* target = map != nullptr ? map->GetShootPointComponent(destination) : nullptr;
  // Without a map both points are null, and GetPath answers ErrorPath for them.
  PathIndex = PathCache::Of(manager).GetPath(source, target);
  if (PathIndex == ErrorPath) {
    Debug::LogError(Lumora::Utils::Logger::Modules::Movement,
                    fmt::format("[{0}] - {1}. Path not found for {2} from {3} to {4}", "MoveData", "MoveTo",
                                "", NameOf(source), NameOf(target)));
    // Only PathIndex has changed by now; the shoot point and the timers keep their former values.
    return;
  }
  // Has to come before the next line, which overwrites the point being left.
  PrevShootPointId = ShootPointId;
  ShootPointId = destination;
  MoveCooldownTimer = moveCooldown;
  SegmentLerp = 0;
  SegmentIndex = 0;
  // The target cannot be null here, since a null one has already returned with ErrorPath.
  SetTargetType(static_cast<Battle::ShootPoint*>(target)->Type());
  MoveTime = 0;
  SetIsMoving(true);
  SetIsStartMoveFromCover(isMoveFromCover);

  const auto* mob = manager.Exists(entity) ? manager.GetComponentPtr<Entities::MobData>(entity) : nullptr;
  // The move itself is already set up; a pawn without mob data or a living player entity only
  // misses the LastShootPoint update.
  if (mob == nullptr) return;
  const Platform::Entity player = EntitiesWorld::GetPlayerFromId(mob->Id());
  if (player.IsNull() || !manager.Exists(player)) return;
  if (auto* data = manager.GetComponentPtr<PlayerData>(player)) data->LastShootPoint = destination;
}

}  // namespace Korvane::Battle::Movement
