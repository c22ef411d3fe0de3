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
#include "framework/event.h"
#include "platform/huge_page_arena.h"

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
  // A hint that UpdateActor will soon be asked for the pawn: start loading its actor. Changes nothing.
  virtual void PrefetchActor(PlayerId id) { (void)id; }
};

class Museum {
 public:
  static constexpr int HistoryCapacity = 300;

  // Both collaborators are borrowed and must outlive the museum.
  Museum(const Battle::IBattleMapQueries& map, IHitTestActorWorld& actors);
  Museum(const Museum&) = delete;
  Museum& operator=(const Museum&) = delete;

  // Starts loading, for writing, the history entry the pawn's next StoreMob fills; changes nothing. On a
  // full host each store writes a line no cache holds, and the write waits for it.
  void PrefetchStore(PlayerId id) const;
  // Starts loading the session's ring slots, which PrefetchStore and StoreMob read; changes nothing.
  void PrefetchSlots(std::uint16_t sessionId) const;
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
  // only sends more steps to the exact record test. The slot's ring position sits in the same cache line,
  // so a store reads one line of state a pawn besides the record it writes.
  struct alignas(64) Slot {
    Entities::Bounds Box;     // both spans
    Entities::Bounds Newer;   // the newer span alone
    float From = 0;           // the oldest time the box answers for; -infinity when it holds every record
    float NewerStart = 0;     // the time of the newer span's first record
    std::uint16_t Start = 0;  // ring index of the newest record; records run newest first, wrapping
    std::uint16_t Size = 0;   // records held, at most HistoryCapacity
    bool NewerFirst = false;  // the newer span begins with the first record since the slot was cleared
    bool Valid = false;       // the box holds at least one record
  };
  static_assert(sizeof(Slot) == 64, "one cache line a slot");
  static_assert(HistoryCapacity <= 65535, "ring indices are 16-bit");
  void UpdateRecent(Slot& slot, float time, const Entities::Bounds& bounds);
  // Where the slot's next record goes: the newest takes the place before the previous newest.
  static std::uint16_t NextStart(const Slot& slot) {
    return static_cast<std::uint16_t>((slot.Start == 0 ? HistoryCapacity : slot.Start) - 1);
  }
  // The record `index` places after the newest (0: the newest); index < slot.Size.
  static const ActorHistory& At(const ActorHistory* records, const Slot& slot, std::int32_t index) {
    const std::int32_t raw = slot.Start + index;
    return records[raw < HistoryCapacity ? raw : raw - HistoryCapacity];
  }

  // HistoryCapacity records a slot, made on its first store and kept for the map's life, and the slot
  // table. On a full host each frame writes one record into each of 16,000 rings: kept in huge pages.
  Platform::HugePageArena _recordMemory;
  std::vector<ActorHistory*> _records;  // by raw index; null until the slot's first store
  Slot* _slots;  // by raw index, PlayerId::TableSize of them: every pawn indexes it each frame
  Lumora::EventSubscription<std::uint16_t> _sessionDestroyed;
};

}  // namespace Korvane::Battle::Entities
