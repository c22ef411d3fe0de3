// Path movement of mobs and moving targets, position switching and the shoot-point occupancy queries.
#include "battle/combat/movement_path_system.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "battle/world/battle_map.h"
#include "battle/world/entities_world.h"
#include "battle/world/player_data.h"
#include "core/common_game.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "gamedata/battle_info.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "platform/clock.h"
#include "platform/game_object.h"

namespace Korvane::Battle::Movement {

using Korvane::Movement::PathSegment;
using Lumora::Utils::Logger::Debug;

namespace {

constexpr const char* SystemName = "Movement_PathSystem";

// Yaw in degrees of the look rotation along a direction, [0, 360); the current yaw when there is none
// (a zero step would make it NaN).
float YawAlong(const glm::vec3& direction, float current) {
  // The sum is a squared horizontal length, so the cut-off is a step of about 1e-6 units. Height
  // is left out, which makes a purely vertical step keep the current yaw. Writing the test as a
  // negated "greater than" also sends a NaN direction down this branch.
  if (!(direction.x * direction.x + direction.z * direction.z > 1e-12f)) return current;
  // With x first and z second, world forward (+z) is 0 and +x is 90. A direction of (-1, 0, 0)
  // gives -90 here and leaves as 270 after the wrap below.
  float yaw = glm::degrees(std::atan2(direction.x, direction.z));
  if (yaw < 0) yaw += 360.0f;
  return yaw;
}

// Signed angle in degrees about world up from world forward to a direction.
float SignedAngleFromForward(const glm::vec3& direction) {
  // Unlike YawAlong this neither wraps nor keeps an old value: (-1, 0, 0) stays -90.
  return glm::degrees(std::atan2(direction.x, direction.z));
}

std::string PointText(const Battle::ShootPoint* point) {
  return point != nullptr ? point->ToString() : std::string("None");
}

// Faces along the segment about to be travelled: its exit tangent, else its chord.
float FaceAlong(const PathSegment& step, float current) {
  // The tangent is compared with exact zero; a segment without one is faced from end to end in the
  // direction of travel. If both ends coincide as well, YawAlong keeps the current yaw.
  glm::vec3 direction = step.Segment->GetSegmentPointExitDirection(step.Reversed);
  if (direction == glm::vec3(0)) {
    direction = step.Reversed ? step.Segment->Point1() - step.Segment->Point2()
                              : step.Segment->Point2() - step.Segment->Point1();
  }
  return YawAlong(direction, current);
}

// Crosses a run of hidden segments (not the last one) in one go; returns the segment reached.
PathSegment SkipHiddenRun(const std::vector<PathSegment>& path, MoveData& move) {
  // The bound leaves the last segment to a step of its own, because arrival is decided there. With
  // four segments of which 1 to 3 are hidden, a call at index 1 stops at 2. The unsigned
  // subtraction needs a non-empty path, which holds since the callers have checked SegmentIndex
  // against the size.
  while (move.SegmentIndex + 1u < path.size() - 1u &&
         path[move.SegmentIndex + 1u].Segment->Visibility() == WaySegment::EVisibility::Hidden) {
    ++move.SegmentIndex;
  }
  return path[move.SegmentIndex];
}

// One buffer shared by the free-point queries, so that they don't allocate on each call once it
// has grown. It is emptied on every call, so the returned reference is good only until the next
// one: a query must finish with its list before another query starts.
std::vector<ShootPointId>& OccupiedScratch() {
  static std::vector<ShootPointId> scratch = [] {
    std::vector<ShootPointId> v;
    v.reserve(Movement_PathSystem::OccupiedCapacity);
    return v;
  }();
  scratch.clear();
  return scratch;
}

bool IsTeamLessSession(std::uint16_t sessionId) {
  GameModeData record;
  // A session that can't be found is handled as a team mode, like an unknown mode below.
  if (!EntitiesWorld::TryGetGameSession(sessionId, record)) return false;
  try {
    return GDI::EGameModeExtensions::IsTeamLess(record._matchSetting.Mode());
  } catch (const std::exception&) {
    return false;  // a mode the design data does not know counts as a team mode
  }
}

// The group of the current map with that id; null for no map, the undefined id or a group not on the map.
const ShootPointGroup* GroupOnMap(ShootGroupId id) {
  const Map* map = Map::Current();
  if (map == nullptr) return nullptr;
  try {
    // Turning a throwing lookup into null lets GetOccupiedPoints skip one mob and go on with the
    // others.
    return map->GetShootGroup(id);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

// [SECTION] System

void Movement_PathSystem::OnCreate() {
  _mobs = &GetEntityQuery<Entities::MobData, Entities::InputData, MoveData, Entities::UseClassData>();
  // Excluding MobData keeps the two queries disjoint. An entity matched by both would be stepped
  // twice in a frame.
  _targets = &GetEntityQuery(
      Platform::EntityQueryDesc::With<MoveData, Entities::TransformData>().Without<Entities::MobData>());
  _cache = &PathCache::Of(GetEntityManager());
}

void Movement_PathSystem::OnDestroy() {
  // The cache belongs to the entity manager's world, not to this system, so it is released through
  // the manager, and the pointer is dropped with it.
  PathCache::Release(GetEntityManager());
  _cache = nullptr;
}

void Movement_PathSystem::OnUpdateProfiled() {
  // Mobs advance by unscaled time and targets by scaled time, so a change of the time scale alters
  // the pace of targets but not that of mobs.
  const float unscaled = Platform::Clock::Default().UnscaledDeltaTime();
  const float scaled = Platform::Clock::Default().DeltaTime();
  _mobs->ForEachWithEntity<Entities::MobData, Entities::InputData, MoveData, Entities::UseClassData>(
      [this, unscaled](Platform::Entity entity, Entities::MobData& mob, Entities::InputData& input,
                       MoveData& move,
                       Entities::UseClassData& use) { UpdateMob(entity, mob, input, move, use, unscaled); });
  _targets->ForEach<MoveData, Entities::TransformData>(
      [this, scaled](MoveData& move, Entities::TransformData& transform) {
        UpdateTarget(move, transform, scaled);
      });
}

namespace {

// Ends a move at its destination: standing, shown, at the point's position and yaw (when it exists).
void Arrive(MoveData& move, const Battle::ShootPoint* point, glm::vec3& position, float& yaw) {
  // Progress is reset, while the ids of the start and end points stay as they are: ShootPointId
  // must go on naming the point the mob now stands on, since the occupancy queries read it.
  move.SegmentLerp = 0;
  move.SegmentIndex = 0;
  // Needed after a hidden last segment, which has just switched visibility off.
  move.SetIsVisible(true);
  move.SetIsMoving(false);
  // Without a point the mover stays where its last step left it, but the move still ends.
  if (point != nullptr) {
    position = point->ShootPosition();
    yaw = point->YRotation();
  }
}

// The destination of a move whose path is gone (cleared, or a failed request while moving).
const Battle::ShootPoint* Destination(const MoveData& move) {
  // ShootPointId names the destination from the start of a move, with the start point in
  // PrevShootPointId, so the end can be found without the path.
  const Map* map = Map::Current();
  return map != nullptr ? map->GetShootPointComponent(move.ShootPointId) : nullptr;
}

// Lets StepAlong serve mobs and targets alike: it ends the move itself, and the caller adds what
// is special to its kind, such as the Idle state of a mob.
enum class EStep : std::uint8_t { Moving, Arrived };

// One frame along the path: a hidden run in one go, a visible segment by `distance`; then the next segment
// or arrival. `arrivedAt` is the end point on arrival.
EStep StepAlong(const std::vector<PathSegment>& path, MoveData& move, glm::vec3& position, float& yaw,
                float distance, const Battle::ShootPoint*& arrivedAt) {
  // SegmentIndex must be inside the path; both callers check that first. The segment is copied
  // because a hidden run replaces it with the last one crossed.
  PathSegment step = path[move.SegmentIndex];
  if (step.Segment->Visibility() == WaySegment::EVisibility::Hidden) {
    step = SkipHiddenRun(path, move);
    // Marks the run as finished, so the code below goes straight on to the next segment or to
    // arrival in this same frame. The yaw is left alone.
    move.SegmentLerp = 1;
    position = step.Segment->GetSegmentPoint(1, step.Reversed);
  } else {
    const glm::vec3 old = position;
    // SegmentLerp is passed by reference and advanced by the call. It may end above 1, in which
    // case the position lies a little past the segment's end for this frame.
    position = step.Segment->GetSegmentPointAtConstantSpeed(move.SegmentLerp, distance, step.Reversed);
    // The yaw follows the distance really covered, so it turns with the curve, and a frame with
    // zero distance leaves it unchanged.
    yaw = YawAlong(position - old, yaw);
  }
  // Taken from the segment just travelled, not from the next one, and set before Arrive so that
  // Arrive has the last word.
  move.SetIsVisible(step.Segment->Visibility() == WaySegment::EVisibility::Visible);
  if (move.SegmentLerp < 1) return EStep::Moving;
  if (move.SegmentIndex + 1u == path.size()) {
    // The end point is read from the last segment of the path. It may be null, which Arrive
    // accepts.
    arrivedAt = PathCache::GetShootPoint(step);
    Arrive(move, arrivedAt, position, yaw);
    return EStep::Arrived;
  }
  // The part of the step beyond the end is not carried over; the next segment starts from 0 in the
  // next frame.
  move.SegmentLerp = 0;
  ++move.SegmentIndex;
  const PathSegment& next = path[move.SegmentIndex];
  // Turns the mover in advance, so that it doesn't spend a frame facing along the old segment.
  // Before a hidden segment the yaw stays.
  if (next.Segment->Visibility() != WaySegment::EVisibility::Hidden) yaw = FaceAlong(next, yaw);
  return EStep::Moving;
}

}  // namespace

// Runs in a fixed order: switch request, cooldown, then the walk. A request granted at the top
// sets the mob moving, so its start work is done in the same frame.
void Movement_PathSystem::UpdateMob(Platform::Entity entity, Entities::MobData& mob,
                                    Entities::InputData& input, MoveData& move, Entities::UseClassData& use,
                                    float dt) {
  using Entities::Mob;
  // A dead mob is frozen entirely: its cooldown doesn't run and an unfinished move doesn't
  // advance.
  if (mob.States.MobState() == Mob::EState::Dead) return;
  // The exact comparison with 0 works because the countdown below is clamped to 0.0f and can't
  // stop slightly beneath it.
  if ((input.GoLeft() || input.GoRight() || !input.GoToGroupPoint.IsUndefined()) && !move.IsMoving() &&
      move.MoveCooldownTimer == 0) {
    TrySwitchPosition(entity, mob, input, move);
  }
  // The countdown applies to server ids only. Under Battle Rage a frame of 0.03 s takes 3 s off.
  if (mob.Id().IsServerId() && move.MoveCooldownTimer > 0) {
    const bool rage = mob.Stats.ActivePerk() == GDI::Perks::BuffKind::Active_BattleRage;
    move.MoveCooldownTimer = std::max(0.0f, move.MoveCooldownTimer - (rage ? dt * 100 : dt));
  }
  if (!move.IsMoving()) return;
  // Set in every frame of the move, including those spent waiting for the start delay.
  mob.States.SetMobState(Mob::EState::Run);

  const std::vector<PathSegment>* path = _cache->Find(move.PathIndex);
  // An index past the end is treated like a missing path, because StepAlong reads the segment
  // without a check. Ending the move here keeps the mob from staying in Run with nowhere to go.
  if (path == nullptr || move.SegmentIndex >= path->size()) {
    const Battle::ShootPoint* point = Destination(move);
    Debug::LogError(fmt::format("[{0}] - {1}: Mob {2} has no path {3}, placed at {4}", SystemName,
                                "OnExecute", mob.Id().ToString(), move.PathIndex, PointText(point)));
    Arrive(move, point, mob.Position, mob.BodyAngle);
    mob.States.SetMobState(Mob::EState::Idle);
    return;
  }

  // A MoveTime of exactly 0 marks a move that hasn't advanced yet, so the start work has to come
  // before the addition below.
  if (move.MoveTime == 0) {
    const PathSegment& first = (*path)[move.SegmentIndex];
    Debug::Trace(Lumora::Utils::Logger::Modules::Undefined, [&] {
      return fmt::format("[{0}] - {1}: Start moving mob {2}", SystemName, "OnExecute", mob.Id().ToString());
    });
    mob.States.SetUseState(Mob::EUseState::None);
    use.DoneCurrentAction();
    mob.SetIsRushed(true);
    const Map* map = Map::Current();
    const Battle::ShootPoint* from =
        map != nullptr ? map->GetShootPointComponent(move.PrevShootPointId) : nullptr;
    // Out of cover the mob first faces against the forward axis of the point it leaves, and keeps
    // that yaw during the longer delay. Otherwise it faces along its first segment at once.
    if (move.IsStartMoveFromCover() && from != nullptr) {
      mob.BodyAngle = SignedAngleFromForward(-(from->transform()->rotation() * glm::vec3(0, 0, 1)));
    } else {
      mob.BodyAngle = SignedAngleFromForward(first.Segment->GetSegmentPointExitDirection(first.Reversed));
    }
    auto& manager = GetEntityManager();
    // The player entity may be null or absent from this world, so both are tested before its data
    // is read. The move itself goes on without a player.
    const Platform::Entity player = EntitiesWorld::GetPlayerFromId(mob.Id());
    if (PlayerData* data = !player.IsNull() && manager.Exists(player)
                               ? manager.GetComponentPtr<PlayerData>(player)
                               : nullptr) {
      data->CollectQuest(GDI::Quests::EBattleCondition::ChangePosition, 1);
      data->KillsWithoutChangePosition = 0;
      // Only a player without a bot entity gets this.
      if (data->BotEntity.IsNull()) mob.AutoSeekCover();
      ++data->Movements;
    }
  }

  move.MoveTime += dt;
  // The time waited is not made up: the first step covers a single frame's distance. At 0.05 s a
  // frame, the 0.67 s from cover end in the 14th frame, at 0.70 s.
  if (move.MoveTime < (move.IsStartMoveFromCover() ? MoveFromCoverDelay : MoveStartDelay)) return;
  const Battle::ShootPoint* point = nullptr;
  // Mobs walk at the design speed and ignore MoveData::Speed, which UpdateTarget uses.
  if (StepAlong(*path, move, mob.Position, mob.BodyAngle, dt * MoveData::DesignSpeed(), point) ==
      EStep::Arrived) {
    mob.States.SetMobState(Mob::EState::Idle);
    Debug::Trace(Lumora::Utils::Logger::Modules::Undefined, [&] {
      return fmt::format("[{0}] - {1}: Mob {2} finished movement at {3}", SystemName, "OnExecute",
                         mob.Id().ToString(), PointText(point));
    });
  }
}

// Targets have no start delay, so they take their first step in the first frame of the move.
void Movement_PathSystem::UpdateTarget(MoveData& move, Entities::TransformData& transform, float dt) {
  if (!move.IsMoving()) return;
  move.MoveTime += dt;
  const std::vector<PathSegment>* path = _cache->Find(move.PathIndex);
  if (path == nullptr || move.SegmentIndex >= path->size()) {
    const Battle::ShootPoint* point = Destination(move);
    Debug::LogError(fmt::format("[{0}] - {1}: Target has no path {2}, placed at {3}", SystemName, "OnExecute",
                                move.PathIndex, PointText(point)));
    Arrive(move, point, transform.Position, transform.BodyRotation);
    return;
  }
  const Battle::ShootPoint* point = nullptr;
  if (StepAlong(*path, move, transform.Position, transform.BodyRotation, dt * move.Speed, point) ==
      EStep::Arrived) {
    Debug::Trace(Lumora::Utils::Logger::Modules::Undefined, [&] {
      return fmt::format("[{0}] - {1}: Target {2} finished movement at {3}", SystemName, "OnExecute", "",
                         PointText(point));
    });
  }
}

void Movement_PathSystem::TrySwitchPosition(Platform::Entity entity, Entities::MobData& mob,
                                            const Entities::InputData& input, MoveData& move) {
  const PlayerId id = mob.Id();
  // Destinations are chosen for server ids only, as the choice depends on who occupies which
  // point.
  if (id.IsClientId()) return;
  if (Map::Current() == nullptr) {
    Debug::LogError("[PlayerController] - FakeSwitchPosition: Settings is null");
    return;
  }
  if (move.MoveCooldownTimer > 0) return;
  const std::uint16_t session = id.SessionId();
  ShootPointId destination;
  // Left wins over right, and right over the group request, when several are set at once.
  if (input.GoLeft()) {
    destination = GetFreePointLeft(move.ShootPointId, session, mob.TeamId);
  } else if (input.GoRight()) {
    destination = GetFreePointRight(move.ShootPointId, session, mob.TeamId);
  } else if (!input.GoToGroupPoint.IsUndefined()) {
    destination = GetFreePoint(input.GoToGroupPoint, session, mob.TeamId);
  } else {
    return;
  }
  // With no free point the request has no effect, and MoveTo is not reached.
  if (destination.IsUndefined()) return;
  // The cover state is read now, before the mob leaves its point; it decides which of the two
  // start delays UpdateMob applies.
  move.MoveTo(GetEntityManager(), entity, destination, static_cast<float>(mob.Stats.MoveCooldown()),
              mob.States.IsInCover());
}

// [SECTION] Point queries

void Movement_PathSystem::GetOccupiedPoints(std::uint8_t team, std::uint16_t sessionId, bool fillShootGroup,
                                            std::vector<ShootPointId>& result) {
  (void)team;  // mobs of every team occupy points
  // Entries are appended, so the caller must pass a cleared list. It stays as it was if the
  // session has no entity manager, and the same id may appear more than once.
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(sessionId);
  if (manager == nullptr) return;
  const bool teamLess = IsTeamLessSession(sessionId);
  for (Platform::Entity mob : EntitiesWorld::EnumerateMobs(sessionId)) {
    const auto* move = manager->GetComponentPtr<MoveData>(mob);
    if (move == nullptr) continue;
    if (teamLess) {
      const ShootPointGroup* group = GroupOnMap(move->ShootPointId.Group());
      if (group == nullptr) continue;  // undefined, or no group of this map: occupies nothing
      for (int i = 0; i < group->PositionsCount(); ++i) {
        if (fillShootGroup || (*group)[i]->ExcludeFromTeamlessMode()) result.push_back(group->GetPointId(i));
      }
    } else {
      result.push_back(move->ShootPointId);
    }
    // A mover counts at its destination at once and at its start point for the first seconds: at a
    // MoveTime of 2.9 it blocks both, from 3.0 on just the destination.
    if (move->IsMoving() && move->MoveTime < PreviousPointHeldFor) result.push_back(move->PrevShootPointId);
  }
}

ShootPointId Movement_PathSystem::GetRandomShootPoint(const std::vector<ShootPointId>& occupied,
                                                      const ShootPointGroup& group, bool isTeamless) {
  const int n = group.PositionsCount();
  // A set bit means "taken". Bits from n upwards are set in advance, so they can't be picked: for
  // n = 4 the mask starts as ~15, with bits 0 to 3 clear. The shift requires n to be smaller than
  // the width of unsigned.
  unsigned mask = ~((1u << n) - 1u);
  for (ShootPointId id : occupied) {
    // Points of other groups are skipped here, so the list needs no filtering, and duplicates set
    // the same bit again.
    if (id.Group() == group.Id()) mask |= 1u << id.Index();
  }
  if (isTeamless && n > 0) {
    for (int i = 0; i < n; ++i) {
      if (group[i]->ExcludeFromTeamlessMode()) mask |= 1u << i;
    }
  }
  int free = 0;
  for (int i = 0; i < n; ++i) free += (mask >> i & 1u) == 0 ? 1 : 0;
  // Leaves before the draw, which needs at least one candidate.
  if (free == 0) return ShootPointId::Undefined();
  int r = Lumora::Utils::RandomManager::Next(free);
  // Walks to the r-th free position. With 0 and 2 taken out of four, free is 2; a draw of 1 passes
  // position 1 and returns 3.
  for (int i = 0; i < n; ++i) {
    if ((mask >> i & 1u) != 0) continue;
    if (r-- == 0) return group.GetPointId(i);
  }
  return ShootPointId::Undefined();
}

ShootPointId Movement_PathSystem::GetFreePoint(ShootGroupId groupId, std::uint16_t sessionId,
                                               std::uint8_t team) {
  const ShootPointGroup* group = GroupOnMap(groupId);
  if (group == nullptr) return ShootPointId::Undefined();
  std::vector<ShootPointId>& occupied = OccupiedScratch();
  GetOccupiedPoints(team, sessionId, false, occupied);
  return GetRandomShootPoint(occupied, *group, IsTeamLessSession(sessionId));
}

// Looks at higher indices, nearest first, and doesn't wrap round to the start of the group.
ShootPointId Movement_PathSystem::GetFreePointRight(ShootPointId point, std::uint16_t sessionId,
                                                    std::uint8_t team) {
  if (point.IsUndefined()) return ShootPointId::Undefined();
  const int i = point.Index();
  if (i == ShootPointId::MaxIndex) return ShootPointId::Undefined();
  const ShootPointGroup* group = GroupOnMap(point.Group());
  if (group == nullptr || i >= group->PositionsCount() - 1) return ShootPointId::Undefined();
  std::vector<ShootPointId>& occupied = OccupiedScratch();
  GetOccupiedPoints(team, sessionId, false, occupied);
  // CheckShootId compares indices alone, so without this filter a mob at index 2 of another group
  // would block index 2 here.
  std::erase_if(occupied, [&](ShootPointId id) { return id.Group() != point.Group(); });
  for (int j = i + 1; j < group->PositionsCount(); ++j) {
    if (CheckShootId(occupied, j)) return group->GetPointId(j);
  }
  return ShootPointId::Undefined();
}

ShootPointId Movement_PathSystem::GetFreePointLeft(ShootPointId point, std::uint16_t sessionId,
                                                   std::uint8_t team) {
  if (point.IsUndefined()) return ShootPointId::Undefined();
  const int i = point.Index();
  if (i == 0) return ShootPointId::Undefined();
  const ShootPointGroup* group = GroupOnMap(point.Group());
  if (group == nullptr) return ShootPointId::Undefined();
  std::vector<ShootPointId>& occupied = OccupiedScratch();
  GetOccupiedPoints(team, sessionId, false, occupied);
  std::erase_if(occupied, [&](ShootPointId id) { return id.Group() != point.Group(); });
  // The min covers an index beyond the group: 5 in a group of four starts the search at 3.
  for (int j = std::min(i, group->PositionsCount()) - 1; j >= 0; --j) {
    if (CheckShootId(occupied, j)) return group->GetPointId(j);
  }
  return ShootPointId::Undefined();
}

// True means free. The group is not compared, so the list must already be limited to one group.
bool Movement_PathSystem::CheckShootId(const std::vector<ShootPointId>& occupied, int index) {
  for (ShootPointId id : occupied) {
    if (id.Index() == index) return false;
  }
  return true;
}

}  // namespace Korvane::Battle::Movement
