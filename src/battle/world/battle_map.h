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

#include <glm/fwd.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "audio/audio_library.h"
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
  Platform::ObjectRef<WayPoint> _spawnPoint;  // authored companion waypoint
  bool _isCreateCollider = true;
  Platform::ObjectRef<Platform::Transform> _tpcPosition;  // third-person camera place
  glm::vec2 _max3rdCamAngles{90, 70};

  // Authoring aids: sight lines of every drawn point, and of the selected one; the points drawn.
  static inline bool _showPointsLineOfSight = false;
  static inline bool _showPointLineOfSight = false;
  static inline std::vector<Platform::ObjectRef<ShootPoint>> _shootPoints;

  EType Type() const { return static_cast<EType>(_type); }
  ETeam Team() const { return static_cast<ETeam>(_team); }
  WayPoint* SpawnPoint() const { return _spawnPoint.Get(); }
  Platform::Transform* TpcTransform() const { return _tpcPosition.Get(); }
  glm::vec3 TpcPosition() const;  // the zero vector without a camera place
  glm::vec2 Max3RdCamAngles() const { return _max3rdCamAngles; }
  // Copies the turn limits and the team only.
  void CopyFrom(const ShootPoint& other);
  float MaxLeftAngle() const { return _maxLeftAngle; }
  float MaxRightAngle() const { return _maxRightAngle; }
  bool IsBalkon() const { return _isBalkon; }
  bool ExcludeFromTeamlessMode() const { return _excludeFromTeamlessMode; }
  glm::vec3 ShootPosition() const;
  float YRotation() const;       // degrees about the vertical axis
  std::string ToString() const;  // "({name}, type {type})"
  static constexpr int CoverLayer = 14;

  // [SECTION] Authoring aids (map editor only)
  static constexpr glm::u8vec4 RedTeamColor{255, 40, 40, 100};
  static constexpr glm::u8vec4 BlueTeamColor{40, 40, 255, 100};
  glm::u8vec4 TeamColor() const { return Team() == ETeam::Blue ? BlueTeamColor : RedTeamColor; }
  static void ToggleLineOfSights() { _showPointsLineOfSight = !_showPointsLineOfSight; }
  static void ToggleLocalLineOfSight() { _showPointLineOfSight = !_showPointLineOfSight; }
  // _shootPoints = the active shoot points of the scenes loaded beside this one.
  void UpdateShootPointList() const;
  // Lines at the left and right turn limits (2 units long) in the team colour and, when switched on, sight
  // lines to every listed point of another team.
  void DrawGizmos(std::vector<AuthoringLine>& out, bool selected) const;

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
  Platform::ObjectRef<Platform::Transform> _spectatorPosition;  // the spectator camera object
  Lumora::Audio::AudioItem _ambientAudio;                       // the map's ambient sound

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
  // The spectator camera's pose; the origin and no turn without one.
  glm::vec3 StartSpectatorPosition() const;
  glm::quat StartSpectatorRotation() const;
  // Off stops the ambient sound; on starts it looped unless it plays already. A map without an ambient
  // item has nothing to play and stays silent.
  void SetMapAmbientAudio(bool state);
  // The local player's camera takes over: the ambient sound starts (unless playing) and the spectator
  // camera object is switched off.
  void DisableMapCamera();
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
