// The battle map: the root component of a map scene and the battle's index of its authored content (shoot
// points, groups and shooting lines by id and by team), with the per-map pose history, authored wind
// directions and spectator start. One map serves every session hosted on it. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/world/battle_map_access.h"
#include "battle/world/museum.h"
#include "battle/world/shoot_point_id.h"
#include "battle/world/simple_cast_physics.h"
#include "battle/world/way_segment.h"
#include "gamedata/map_info.h"
#include "platform/component.h"
#include "platform/type_catalogue.h"

namespace Korvane::Battle {

// [SECTION] Scene components of the shoot-point graph

enum class ETeam : std::int32_t { Red = 0, Blue = 1 };

class ShootPoint final : public WayPoint {
 public:
  using EType = Movement::ShootPoint::EType;
  std::int32_t _type = 0;  // EType
  float _maxLeftAngle = 90;
  float _maxRightAngle = 90;
  std::int32_t _team = 0;  // ETeam
  bool _isBalkon = false;
  bool _excludeFromTeamlessMode = false;
  bool _isCreateCollider = true;

  EType Type() const { return static_cast<EType>(_type); }
  float MaxLeftAngle() const { return _maxLeftAngle; }
  float MaxRightAngle() const { return _maxRightAngle; }
  bool IsBalkon() const { return _isBalkon; }
  bool ExcludeFromTeamlessMode() const { return _excludeFromTeamlessMode; }
  glm::vec3 ShootPosition() const;
  float YRotation() const;       // degrees about the vertical axis
  std::string ToString() const;  // "({name}, type {type})"
  static constexpr int CoverLayer = 14;
  static void Describe(Platform::ClassBuilder<ShootPoint>& c);

 protected:
  // Adds the cover collider of a cover point (on layer 14) unless _isCreateCollider is off.
  void Awake() override;
};

// Up to four shoot points: the group's child points in order.
class ShootPointGroup final : public WayPoint {
 public:
  static constexpr int MaxShootPoints = 4;
  std::uint8_t Number = 1;  // 1 … 63, unique per map
  std::vector<ShootPoint*> _points;

  Movement::ShootGroupId Id() const { return Movement::ShootGroupId(Number); }
  int PositionsCount() const { return static_cast<int>(_points.size()); }
  ShootPoint* operator[](int index) const {
    return index >= 0 && index < PositionsCount() ? _points[static_cast<std::size_t>(index)] : nullptr;
  }
  Movement::ShootPointId GetPointId(int index) const {
    return Movement::ShootPointId(Id(), static_cast<std::uint8_t>(index));
  }
  // Fills _points from the child points (at most four); idempotent, so the map may call it before the
  // group's own Awake.
  void Collect();
  static void Describe(Platform::ClassBuilder<ShootPointGroup>& c);

 protected:
  void Awake() override { Collect(); }
};

// The groups of a line are its child groups.
class ShootingLine final : public Platform::MonoBehaviour {
 public:
  GDI::EShootingLine LineEnum{};
  bool CameraAlwaysBehindTheBack = false;
  std::vector<ShootPointGroup*> ShootPointGroups;
  void Collect();
  static void Describe(Platform::ClassBuilder<ShootingLine>& c);

 protected:
  void Awake() override { Collect(); }
};

// [SECTION] Map

class Map : public Platform::MonoBehaviour, public IBattleMapQueries {
 public:
  Map();
  ~Map() override;
  bool _hasWater = false;
  bool _planarReflections = false;
  std::array<glm::vec3, 4> _windDirections{glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(-1, 0, 0),
                                           glm::vec3(0, 0, -1)};
  glm::vec3 _spectatorPosition{0};

  // The map the battle plays on now (handed over when it started); null when none.
  static Map* Current() { return _current; }

  // Groups on the lines of the mask, cached per (mask, team-less flag); the same shared list each time.
  const std::vector<ShootPointGroup*>& GetTeamPoints(GDI::EShootingLine lines, bool teamLess);
  const std::vector<ShootPointGroup*>& GetTeamPoints(std::uint8_t team, bool teamLess, GDI::EShootingLine red,
                                                     GDI::EShootingLine blue);
  const std::vector<ShootPointGroup*>& GetTeamPoints(std::uint8_t team, std::uint16_t sessionId);
  // None for the undefined id; an id never registered is Lumora::KeyNotFoundException.
  ShootPointGroup* GetShootGroup(Movement::ShootGroupId id) const;
  ShootPoint* GetShootPointComponent(Movement::ShootPointId id) const;

  // [SECTION] IBattleMapQueries
  std::optional<ShootPointPose> GetShootPoint(Movement::ShootPointId id) const override;
  glm::vec3 GetRandomWindDirection() const override;

  bool PlanarReflections() const { return _planarReflections; }
  glm::vec3 StartSpectatorPosition() const { return _spectatorPosition; }
  // The map's hit-test world of characters and targets, and the pose history it rewinds through; both made
  // with the map and shared by every session on it.
  SimpleCast::Physics& HitWorld() const { return *_physics; }
  Entities::Museum* Museum() const { return _museum.get(); }
  bool IsStarted() const { return _started; }

  static void Describe(Platform::ClassBuilder<Map>& c);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The game core root's liveness; tests stand in for it.
  virtual bool IsGameAlive() const;

 private:
  std::vector<ShootingLine*> _allLines;
  std::map<std::pair<std::uint16_t, bool>, std::vector<ShootPointGroup*>> _shootingLinesCache;
  std::unordered_map<std::uint8_t, ShootPointGroup*> _shootingGroupsCache;
  std::unique_ptr<SimpleCast::Physics> _physics;
  std::unique_ptr<Entities::Museum> _museum;
  bool _awake = false;
  bool _started = false;
  static inline Map* _current = nullptr;
};

}  // namespace Korvane::Battle
