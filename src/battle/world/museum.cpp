// Pose history. Main thread.
#include "battle/world/museum.h"

#include <cmath>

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
  for (const ActorHistory& r : *buffer) {
    if (r.Time <= time) {
      record = r;
      return true;
    }
  }
  record = buffer->Back();
  return true;
}

std::optional<Battle::ShootPointPose> Museum::GetCurrentShootPoint(const Movement::MoveData& move) const {
  return _map.GetShootPoint(move.ShootPointId);
}

void Museum::ClearSession(std::uint16_t sessionId) {
  if (sessionId >= PlayerId::SessionsCapacity) return;
  for (int slot = 0; slot < PlayerId::PlayersCapacity; ++slot) {
    auto& buffer = _history[static_cast<std::size_t>(sessionId * PlayerId::PlayersCapacity + slot)];
    if (buffer) buffer->Clear();
  }
}

}  // namespace Korvane::Battle::Entities
