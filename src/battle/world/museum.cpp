// Pose history. Main thread.
#include "battle/world/museum.h"

#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "framework/errors.h"
#include "framework/string_format.h"

namespace Korvane::Battle::Entities {

Museum::Museum(const Battle::IBattleMapQueries& map, IHitTestActorWorld& actors)
    : _map(map),
      _actors(actors),
      _history(PlayerId::TableSize),
      _recent(PlayerId::TableSize),
      _sessionDestroyed(EntitiesWorld::SessionDestroyed(), [this](std::uint16_t id) { ClearSession(id); }) {}

void Museum::StoreMob(const MobData& mob, const Movement::MoveData& move, float playTime) {
  const PlayerId id = mob.Id();
  if (!id.IsValid()) return;
  auto& buffer = _history[id.RawIndex()];
  if (!buffer) buffer = std::make_unique<Lumora::Utils::CircularBuffer<ActorHistory>>(HistoryCapacity);
  const auto actor = _actors.UpdateActor(id);
  if (!actor) {
    throw Lumora::InvalidOperationException(
        Lumora::StringFormat("No hit-test actor for mob {0}", id.ToString()));
  }
  glm::vec3 position = mob.Position;
  float yaw = mob.BodyAngle;
  if (mob.States.IsInCover()) {
    if (const auto point = GetCurrentShootPoint(move)) {
      position = point->Position;
      yaw = point->YRotation;
    }
  }
  buffer->PushFront(
      ActorHistory(playTime, position, yaw, actor->Bounds, actor->Pose, mob.Armor(), mob.Health()));
  UpdateRecent(id.RawIndex(), playTime, actor->Bounds);
}

void Museum::UpdateRecent(std::uint16_t index, float time, const Entities::Bounds& bounds) {
  Recent& recent = _recent[index];
  if (!recent.Valid) {
    recent.Box = recent.Newer = bounds;
    recent.From = -std::numeric_limits<float>::infinity();
    recent.NewerStart = time;
    recent.NewerFirst = recent.Valid = true;
  } else if (time - recent.NewerStart >= RecentWindow) {
    // The newer span becomes the older one; the oldest span drops out.
    recent.From = recent.NewerFirst ? -std::numeric_limits<float>::infinity() : recent.NewerStart;
    recent.Box.Min = glm::min(recent.Newer.Min, bounds.Min);
    recent.Box.Max = glm::max(recent.Newer.Max, bounds.Max);
    recent.Newer = bounds;
    recent.NewerStart = time;
    recent.NewerFirst = false;
  } else {
    recent.Newer.Min = glm::min(recent.Newer.Min, bounds.Min);
    recent.Newer.Max = glm::max(recent.Newer.Max, bounds.Max);
    recent.Box.Min = glm::min(recent.Box.Min, bounds.Min);
    recent.Box.Max = glm::max(recent.Box.Max, bounds.Max);
  }
}

const Entities::Bounds* Museum::RecentBounds(PlayerId id, float time) const {
  if (!id.IsValid()) return nullptr;
  const Recent& recent = _recent[id.RawIndex()];
  return recent.Valid && time >= recent.From ? &recent.Box : nullptr;
}

ActorHistory Museum::GetHistory(PlayerId id, float time) const {
  ActorHistory record;
  if (!TryGetHistory(id, time, record))
    throw Lumora::ArgumentException(Lumora::StringFormat("There is no records for mob {0}", id.ToString()));
  return record;
}

bool Museum::TryGetHistory(PlayerId id, float time, ActorHistory& record) const {
  const auto* buffer = id.IsValid() ? _history[id.RawIndex()].get() : nullptr;
  if (buffer == nullptr || buffer->IsEmpty()) return false;
  // Records are newest first and a session's play time only grows, so the first record not newer than
  // the time is found by halving (every bullet step asks this for each pawn of its session).
  std::int32_t lo = 0, hi = buffer->Size();
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if ((*buffer)[mid].Time <= time) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  record = lo < buffer->Size() ? (*buffer)[lo] : buffer->Back();
  return true;
}

std::optional<Battle::ShootPointPose> Museum::GetCurrentShootPoint(const Movement::MoveData& move) const {
  return _map.GetShootPoint(move.ShootPointId);
}

void Museum::ClearSession(std::uint16_t sessionId) {
  if (sessionId >= PlayerId::SessionsCapacity) return;
  for (int slot = 0; slot < PlayerId::PlayersCapacity; ++slot) {
    const auto index = static_cast<std::size_t>(sessionId * PlayerId::PlayersCapacity + slot);
    if (_history[index]) _history[index]->Clear();
    _recent[index].Valid = false;
  }
}

}  // namespace Korvane::Battle::Entities
