// Pose history. Main thread.
#include "battle/world/museum.h"

#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "framework/errors.h"
#include "framework/string_format.h"

namespace Korvane::Battle::Entities {

// The arena frees its memory without running destructors.
static_assert(std::is_trivially_destructible_v<ActorHistory> && alignof(ActorHistory) <= 64);

Museum::Museum(const Battle::IBattleMapQueries& map, IHitTestActorWorld& actors)
    : _map(map),
      _actors(actors),
      _records(PlayerId::TableSize),
      _slots(reinterpret_cast<Slot*>(_recordMemory.Allocate(sizeof(Slot) * PlayerId::TableSize))),
      _sessionDestroyed(EntitiesWorld::SessionDestroyed(), [this](std::uint16_t id) { ClearSession(id); }) {
  static_assert(std::is_trivially_destructible_v<Slot>);
  std::uninitialized_default_construct_n(_slots, PlayerId::TableSize);
}

void Museum::PrefetchStore(PlayerId id) const {
  if (!id.IsValid()) return;
  const ActorHistory* records = _records[id.RawIndex()];
  if (records == nullptr) return;
  const Slot& slot = _slots[id.RawIndex()];
  const ActorHistory* next = records + NextStart(slot);
  __builtin_prefetch(next, 1);
  __builtin_prefetch(reinterpret_cast<const char*>(next + 1) - 1, 1);  // an entry may span two lines
}

void Museum::PrefetchSlots(std::uint16_t sessionId) const {
  const std::size_t first = static_cast<std::size_t>(sessionId) * PlayerId::PlayersCapacity;
  if (first + PlayerId::PlayersCapacity > static_cast<std::size_t>(PlayerId::TableSize)) return;
  for (int seat = 0; seat < PlayerId::PlayersCapacity; ++seat) __builtin_prefetch(&_slots[first + seat]);
  __builtin_prefetch(&_records[first]);
  __builtin_prefetch(&_records[first + PlayerId::PlayersCapacity - 1]);
}

void Museum::StoreMob(const MobData& mob, const Movement::MoveData& move, float playTime) {
  const PlayerId id = mob.Id();
  if (!id.IsValid()) return;
  // Poses are stored slot by slot through a session: while this pawn's actor and records are read, start
  // loading the next slot's (on a big host they come from memory).
  if (id.Player() < PlayerId::PlayerMaxIndex) {
    const PlayerId next(static_cast<std::uint16_t>(id.Raw() + 1));
    _actors.PrefetchActor(next);
    __builtin_prefetch(&_slots[next.RawIndex()]);
  }
  auto& records = _records[id.RawIndex()];
  if (records == nullptr) {
    records = reinterpret_cast<ActorHistory*>(_recordMemory.Allocate(sizeof(ActorHistory) * HistoryCapacity));
    std::uninitialized_default_construct_n(records, HistoryCapacity);
  }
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
  // Pushed at the front: the newest record takes the slot before the previous newest, and a full ring
  // overwrites its oldest.
  Slot& slot = _slots[id.RawIndex()];
  slot.Start = NextStart(slot);
  if (slot.Size < HistoryCapacity) ++slot.Size;
  records[slot.Start] =
      ActorHistory(playTime, position, yaw, actor->Bounds, actor->Pose, mob.Armor(), mob.Health());
  UpdateRecent(slot, playTime, actor->Bounds);
}

void Museum::UpdateRecent(Slot& recent, float time, const Entities::Bounds& bounds) {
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
  const Slot& recent = _slots[id.RawIndex()];
  return recent.Valid && time >= recent.From ? &recent.Box : nullptr;
}

ActorHistory Museum::GetHistory(PlayerId id, float time) const {
  ActorHistory record;
  if (!TryGetHistory(id, time, record))
    throw Lumora::ArgumentException(Lumora::StringFormat("There is no records for mob {0}", id.ToString()));
  return record;
}

bool Museum::TryGetHistory(PlayerId id, float time, ActorHistory& record) const {
  if (!id.IsValid()) return false;
  const Slot& slot = _slots[id.RawIndex()];
  const ActorHistory* records = _records[id.RawIndex()];
  if (records == nullptr || slot.Size == 0) return false;
  // Records are newest first and a session's play time only grows, so the first record not newer than
  // the time is found by halving (every bullet step asks this for each pawn of its session).
  std::int32_t lo = 0, hi = slot.Size;
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (At(records, slot, mid).Time <= time) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  record = At(records, slot, lo < slot.Size ? lo : slot.Size - 1);
  return true;
}

std::optional<Battle::ShootPointPose> Museum::GetCurrentShootPoint(const Movement::MoveData& move) const {
  return _map.GetShootPoint(move.ShootPointId);
}

void Museum::ClearSession(std::uint16_t sessionId) {
  if (sessionId >= PlayerId::SessionsCapacity) return;
  for (int slot = 0; slot < PlayerId::PlayersCapacity; ++slot) {
    const auto index = static_cast<std::size_t>(sessionId * PlayerId::PlayersCapacity + slot);
    // The records stay allocated; the ring starts over empty.
    _slots[index].Start = 0;
    _slots[index].Size = 0;
    _slots[index].Valid = false;
  }
}

}  // namespace Korvane::Battle::Entities
