// The battle's own hit-test world for characters and training targets: one hero actor per player slot
// with four built-in pose hierarchies chosen from the pawn's state, target actors per session, and
// segment casts that pose each hero from the pose history at the shot's time (lag compensation). Owned
// by the battle map and shared by every session on it; the battle's main thread only.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/world/battle_components.h"
#include "battle/world/museum.h"
#include "battle/world/simple_cast_shapes.h"

namespace Platform {
class EntityManager;
}

namespace Korvane::Battle::Movement {
struct MoveData;
}

namespace Korvane::Battle::SimpleCast {

using Entities::ActorHistory;
using Entities::PlayerId;
using Platform::Entity;
using PoseType = Movement::ShootPoint::EType;

// [SECTION] Actors

class alignas(64) Actor {
 public:
  // Lumora::ArgumentNullException naming "entity" for the null entity. The session names the battle
  // world whose store holds the entity (0: the client world).
  Actor(Entity entity, std::string name, std::uint16_t sessionId);
  virtual ~Actor();
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;

  Transform& Root() const { return _root; }
  Entity GetEntity() const { return _entity; }
  const std::string& Name() const { return _name; }
  const Entities::Bounds& Bounds() const { return _bounds; }
  std::uint16_t SessionId() const { return _sessionId; }
  // "{0} of {1}": name, entity.
  std::string ToString() const;

  virtual void UpdateBoundingBox() = 0;
  virtual void UpdatePose() = 0;
  virtual void UpdatePose(const ActorHistory& state) = 0;

  void Update() {
    UpdateBoundingBox();
    UpdatePose();
  }
  // Current pose: box first, then the nearest shape of the hierarchy.
  bool Linecast(const Segment& segment, HitResult& hit);
  // Posed from a history record: alive records only, the record's box first.
  bool Linecast(const Segment& segment, const ActorHistory& state, HitResult& hit);
  // The entity still exists in its world.
  bool IsEntityAlive() const;
  Platform::EntityManager* Store() const;

  // Segment against an axis-aligned box; touching counts. A zero-length segment overlaps nothing.
  static bool Overlaps(const Segment& segment, const Entities::Bounds& box);

 protected:
  // Copies the template's local poses onto the nodes below the root (the root keeps its placement).
  void CopyTemplate(const Transform& pose);
  // The rotation of a yaw in degrees about y; the last one is kept, as pawns mostly keep their heading.
  glm::quat Yaw(float degrees);

  // What the per-frame update reads fills the first cache line with the vtable, the root's pose the
  // next, the rest follows.
  Entities::Bounds _bounds;

 private:
  glm::quat _yaw{1, 0, 0, 0};
  Entity _entity;
  float _yawDegrees = 0;
  std::uint16_t _sessionId = 0;

 protected:
  // A hero's pose now and the one its next pose update takes (kept here to share the first line).
  PoseType _pose = PoseType::Stand;
  PoseType _newPose = PoseType::Stand;

 private:
  // Held in place: the frame's pose store reaches the root of every pawn, so it sits beside the actor.
  mutable Transform _root;
  std::string _name;

 public:
  Entity Owner;  // kept for callers; nothing here reads it
};

class HeroActor final : public Actor {
 public:
  static constexpr Entities::Bounds IdleBoundingBox{{-0.5f, 0.1f, -0.5f}, {0.5f, 1.8f, 0.5f}};
  static constexpr glm::vec3 CoverRightBoundingBoxOffset{1.208f, 0.93f, 0.168f};
  static constexpr glm::vec3 CoverRightBoundingBoxSize{0.8f, 1.71f, 0.8f};
  static constexpr glm::vec3 CoverLeftBoundingBoxOffset{-1.274f, 0.93f, 0.168f};
  static constexpr glm::vec3 CoverLeftBoundingBoxSize{0.7f, 1.75f, 0.7f};
  static constexpr glm::vec3 CoverSitBoundingBoxOffset{0, 0.57f, 0.168f};
  static constexpr glm::vec3 CoverSitBoundingBoxSize{0.8f, 1.1f, 0.8f};
  static const char* const IdlePoseSource;
  static const char* const CoverRightPoseSource;
  static const char* const CoverLeftPoseSource;
  static const char* const CoverSitPoseSource;
  // Templates loaded once, on first use.
  static const Transform& IdlePose();
  static const Transform& CoverRightPose();
  static const Transform& CoverLeftPose();
  static const Transform& CoverSitPose();
  static const Transform& PoseTemplate(PoseType pose);

  HeroActor(Entity entity, std::string name, std::uint16_t sessionId);

  PoseType Pose() const { return _pose; }
  Transform& Head() const { return *_head; }
  Transform& Chest() const { return *_chest; }

  // Knee and Lay use the standing box, matching the idle hierarchy they are tested with.
  static Entities::Bounds GetAABB(glm::vec3 position, glm::quat rotation, PoseType shootType);
  static std::optional<ShootPointPose> GetCurrentShootPoint(const Movement::MoveData& move);

  void UpdateBoundingBox() override;
  void UpdatePose() override;
  void UpdatePose(const ActorHistory& state) override;
  // Starts loading the cache lines an update reads.
  void Prefetch() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&Root());
    __builtin_prefetch(&_layout);
  }

 private:
  void ApplyLayout(PoseType pose);

  PoseType _layout = PoseType::Stand;  // the template the hierarchy holds now (history casts change it)
  Transform* _head = nullptr;
  Transform* _chest = nullptr;
};

class TargetActor final : public Actor {
 public:
  static constexpr Entities::Bounds IdleBoundingBox{{-0.5f, 0.1f, -0.5f}, {0.5f, 2.0f, 0.5f}};
  static const char* const IdlePoseSource;
  static const Transform& IdlePose();

  TargetActor(Entity entity, std::string name, std::uint16_t sessionId);
  static Entities::Bounds GetAABB(glm::vec3 position, glm::quat rotation);

  void UpdateBoundingBox() override;
  void UpdatePose() override {}
  void UpdatePose(const ActorHistory& state) override;
};

// [SECTION] World

class Physics final : public Entities::IHitTestActorWorld {
 public:
  static constexpr int QueryTimeCapacity = 100;  // durations kept, oldest dropped first

  struct Hit {
    Actor* actor = nullptr;
    HitResult result;
  };

  Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The pose history of the same map; borrowed, null: history casts fall back to current poses.
  void SetHistory(const Entities::Museum* history) { _history = history; }

  // Replaces the slot's actor. The null id: Lumora::InvalidOperationException "id is null"; an id outside
  // the slots: Lumora::ArgumentOutOfRangeException naming "id".
  HeroActor& Add(PlayerId id, Entity mobEntity, std::string name);
  // Lumora::ArgumentOutOfRangeException naming "session" for 4,093 or more.
  TargetActor& AddTarget(std::uint16_t session, Entity entity, std::string name);
  // Lumora::ArgumentOutOfRangeException when the session's list does not hold the entity.
  void RemoveTarget(std::uint16_t session, Entity entity);
  // None for the null id, an id outside the slots and an empty slot.
  HeroActor* Find(PlayerId id) const;

  // The nearest hit over the session's heroes and then targets; actors whose entity is gone are skipped.
  bool Linecast(const Segment& segment, const Actor* ignoreActor, std::uint16_t sessionId, Hit& hit);
  // Heroes posed from the history at `time` (a hero without records in its current pose); session 0 has
  // no history and answers as the cast above.
  bool Linecast(const Segment& segment, const Actor* ignoreActor, std::uint16_t sessionId, float time,
                Hit& hit);

  void StartTimer();
  void StopTimer();
  // Durations of the last queries in microseconds, oldest first (at most QueryTimeCapacity).
  int QueryTimeCount() const { return _queryTimeCount; }
  std::int64_t QueryTime(int index) const;

  // [SECTION] IHitTestActorWorld
  std::optional<ActorPose> UpdateActor(PlayerId id) override;
  void PrefetchActor(PlayerId id) override {
    if (const HeroActor* actor = Find(id)) actor->Prefetch();
  }

 private:
  bool CastTargets(const Segment& segment, const Actor* ignoreActor, std::uint16_t sessionId, Hit& hit,
                   float& best);

  // A session's sixteen heroes in one block, so the per-frame walk over a session's pawns reads
  // neighbouring memory rather than one heap object per pawn. Blocks are made on a session's first Add.
  // Pooled, beside the heroes' nodes, in huge pages.
  struct HeroSlots : Platform::HugePagePooled {
    std::array<std::optional<HeroActor>, PlayerId::PlayersCapacity> Slots;
  };
  HeroActor* Slot(std::size_t rawIndex) const { return _live[rawIndex]; }

  std::vector<std::unique_ptr<HeroSlots>> _actors;  // by session
  // The held actors by raw index, one flat table: lookups of neighbouring sessions read neighbouring
  // lines (an optional's flag sits past its actor, and a block's head a block away from the next).
  std::vector<HeroActor*> _live;
  std::vector<std::unique_ptr<std::vector<std::unique_ptr<TargetActor>>>> _actors2;  // by session
  std::array<std::int64_t, QueryTimeCapacity> _averageQueryTime{};
  int _queryTimeCount = 0, _queryTimeNext = 0;
  std::chrono::steady_clock::time_point _queryTimer;
  const Entities::Museum* _history = nullptr;
};

}  // namespace Korvane::Battle::SimpleCast
