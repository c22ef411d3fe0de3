// Pose history for lag compensation: up to 300 pose records per player slot, newest first, so the host
// tests a shot against each pawn as it stood at the shot's time. One per battle map; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "battle/world/battle_components.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/move_data.h"
#include "framework/circular_buffer.h"
#include "framework/event.h"

namespace Korvane::Battle::Entities {

struct MobData;

// The pawn's hit-test actor as the hit-detection world poses it now (that world lives above).
class IHitTestActorWorld {
 public:
  struct ActorPose {
    Entities::Bounds Bounds;
    Movement::ShootPoint::EType Pose = Movement::ShootPoint::EType::Stand;
  };
  virtual ~IHitTestActorWorld() = default;
  // Refreshes the actor of the pawn and returns its bounds and pose; none when the pawn has no actor.
  virtual std::optional<ActorPose> UpdateActor(PlayerId id) = 0;
};

class Museum {
 public:
  static constexpr int HistoryCapacity = 300;

  // Both collaborators are borrowed and must outlive the museum.
  Museum(const Battle::IBattleMapQueries& map, IHitTestActorWorld& actors);
  Museum(const Museum&) = delete;
  Museum& operator=(const Museum&) = delete;

  // Lumora::InvalidOperationException when the pawn has no hit-test actor (ends the caller's loop).
  void StoreMob(const MobData& mob, const Movement::MoveData& move, float playTime);
  // The newest record not newer than time, else the oldest. Lumora::ArgumentException "There is no records
  // for mob {0}" for a slot with no records.
  ActorHistory GetHistory(PlayerId id, float time) const;
  // The same without the error: false for a slot with no records (and an id outside the slots).
  bool TryGetHistory(PlayerId id, float time, ActorHistory& record) const;
  std::optional<Battle::ShootPointPose> GetCurrentShootPoint(const Movement::MoveData& move) const;
  // A box holding every record a query for `time` may answer with, when the time lies in the recent window
  // (rewinds are bounded to a second, so nearly every query does); null otherwise. Lets a cast skip a pawn
  // without looking up its record.
  const Entities::Bounds* RecentBounds(PlayerId id, float time) const;
  // Forgets the records of a session's slots (its buffers keep their storage), so a new session on the
  // same ids never rewinds into the previous match.
  void ClearSession(std::uint16_t sessionId);

 private:
  const Battle::IBattleMapQueries& _map;
  IHitTestActorWorld& _actors;
  // Seconds of records the recent box spans: the bounded rewind with a margin for the frame.
  static constexpr float RecentWindow = 1.25f;
  // The box is the union of two spans of records, each begun once the one before it covered RecentWindow:
  // a store widens it and the newer span by its own record alone (rescanning the window read about twenty
  // records a pawn a frame, on a big host from memory). It answers for 1.25 to 2.5 s back; a looser box
  // only sends more steps to the exact record test. One cache line a slot.
  struct alignas(64) Recent {
    Entities::Bounds Box;     // both spans
    Entities::Bounds Newer;   // the newer span alone
    float From = 0;           // the oldest time the box answers for; -infinity when it holds every record
    float NewerStart = 0;     // the time of the newer span's first record
    bool NewerFirst = false;  // the newer span begins with the first record since the slot was cleared
    bool Valid = false;
  };
  void UpdateRecent(std::uint16_t index, float time, const Entities::Bounds& bounds);

  std::vector<std::unique_ptr<Lumora::Utils::CircularBuffer<ActorHistory>>> _history;  // by raw index
  std::vector<Recent> _recent;                                                         // by raw index
  Lumora::EventSubscription<std::uint16_t> _sessionDestroyed;
};

}  // namespace Korvane::Battle::Entities
