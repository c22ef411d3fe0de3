// Battle map and its shoot-point scene components. Main thread only.
#include "battle/world/battle_map.h"

#include <string>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/entities_world.h"
#include "core/common_game.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "platform/game_object.h"
#include "platform/physics.h"

namespace Korvane::Battle {

using Lumora::Utils::Logger::Debug;

// [SECTION] Scene components

glm::vec3 ShootPoint::ShootPosition() const {
  return transform()->position();
}

float ShootPoint::YRotation() const {
  // Rotating the forward axis and using only its x and z drops pitch and roll, leaving the heading
  // on the ground.
  const glm::vec3 forward = transform()->rotation() * glm::vec3(0, 0, 1);
  // With x as the first argument, +z is 0 degrees and +x is 90.
  float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  // atan2 gives negative angles for headings toward -x; adding a full turn maps -90 to 270.
  if (yaw < 0) yaw += 360.0f;
  return yaw;
}

// Gives a cover point the box that stands for its cover, chosen by type. Stand, Knee and Lay have
// no cover and leave before any collider or layer change.
void ShootPoint::Awake() {
  glm::vec3 centre, size;
  switch (Type()) {
    case EType::Stand:
    case EType::Knee:
    case EType::Lay:
      return;
    case EType::CoverLeft:
      // The box spans x from -2 to -1, y from 0 to 1.9 and z from 0.5 to 0.8. CoverRight mirrors
      // it in x, so the two should be changed together.
      centre = {-1.5f, 0.95f, 0.65f};
      size = {1, 1.9f, 0.3f};
      break;
    case EType::CoverRight:
      centre = {1.5f, 0.95f, 0.65f};
      size = {1, 1.9f, 0.3f};
      break;
    case EType::CoverLow:
      // Low cover sits straight ahead, x from -0.5 to 0.5, and reaches only 1.25 high.
      centre = {0, 0.625f, 0.65f};
      size = {1, 1.25f, 0.3f};
      break;
    default:
      // Reached before _isCreateCollider is looked at, so an unknown type throws even for a point
      // that wants no collider.
      throw Lumora::ArgumentOutOfRangeException("_type", Lumora::StringFormat("value was: {0}", _type));
  }
  if (!_isCreateCollider) return;
  auto* box = gameObject()->AddComponent<Platform::BoxCollider>();
  box->center = centre;
  box->size = size;
  gameObject()->SetLayer(CoverLayer);
}

glm::vec3 ShootPoint::TpcPosition() const {
  const Platform::Transform* camera = _tpcPosition.Get();
  // An unset camera reads as the origin, which a caller cannot tell from a camera placed there.
  return camera != nullptr ? camera->position() : glm::vec3(0);
}

// Takes over only the angle limits and the team; type, flags and camera link remain this point's
// own.
void ShootPoint::CopyFrom(const ShootPoint& other) {
  _maxLeftAngle = other._maxLeftAngle;
  _maxRightAngle = other._maxRightAngle;
  _team = other._team;
}

std::string ShootPoint::ToString() const {
  static constexpr const char* Names[] = {"Stand", "Knee", "Lay", "CoverLeft", "CoverRight", "CoverLow"};
  // The table is indexed by _type, so its order must follow the type numbers. Other values print
  // as a number, so a point that Awake rejects can still be named in a message.
  const std::string type = _type >= 0 && _type < 6 ? Names[_type] : std::to_string(_type);
  return "(" + name() + ", type " + type + ")";
}

// Rebuilds the list from the direct children, in child order. Inactive points are skipped and take
// no position: with the second of three switched off, the third lands at index 1. Reordering or
// disabling children therefore changes which point an index picks.
void ShootPointGroup::Collect() {
  _points.clear();
  for (Platform::Transform* child : transform()->Children()) {
    if (auto* point = child->gameObject()->GetComponent<ShootPoint>();
        point != nullptr && point->gameObject()->activeSelf()) {
      // Active points past the limit are left out without a message.
      if (PositionsCount() == MaxShootPoints) break;
      _points.push_back(point);
    }
  }
}

void ShootingLine::Collect() {
  ShootPointGroups = gameObject()->GetComponentsInChildren<ShootPointGroup>();
  for (ShootPointGroup* group : ShootPointGroups) group->Collect();
}

// [SECTION] Map

void Map::Awake() {
  // Runs ahead of the game check, so the audio is set up even when the rest of Awake is skipped.
  _ambientAudio.OnAfterLoad();
  if (!IsGameAlive()) {
    Debug::LogWarning("[Map] - Awake Game is not started yet");
    return;
  }
  // Start does nothing without this flag, so a map woken outside a running game never becomes the
  // current one.
  _awake = true;
  _allLines = gameObject()->GetComponentsInChildren<ShootingLine>();
  for (ShootingLine* line : _allLines) line->Collect();  // children may wake after the map
  std::vector<ShootPointGroup*> groups;
  for (ShootingLine* line : _allLines)
    groups.insert(groups.end(), line->ShootPointGroups.begin(), line->ShootPointGroups.end());
  // Compares each pair of groups across all lines and only logs, so all clashes are named before
  // Start throws at the first.
  for (std::size_t i = 0; i < groups.size(); ++i) {
    for (std::size_t j = i + 1; j < groups.size(); ++j) {
      if (groups[i]->Number == groups[j]->Number)
        Debug::LogError(
            Lumora::StringFormat("There is duplicate shoot group id {0} at game objects {1} and {2}",
                                 groups[i]->Number, groups[i]->name(), groups[j]->name()));
    }
  }
}

// Indexes the groups by raw id for the lookups by group and point id, then publishes the map.
void Map::Start() {
  if (!_awake) return;
  for (ShootingLine* line : _allLines) {
    for (ShootPointGroup* group : line->ShootPointGroups) {
      const auto [it, added] = _shootingGroupsCache.emplace(group->Id().RawData(), group);
      // A repeated id ends the start: the map is not handed to the battle.
      if (!added)
        throw Lumora::InvalidOperationException(
            Lumora::StringFormat("[Map] - Start: shoot group {0} registered twice", group->Number));
    }
  }
  // Set only after the loop, so a throw on a repeated id leaves the previously published map, if
  // any, in place.
  _started = true;
  _current = this;
  BattleMapAccess::SetCurrent(this);
}

glm::vec3 Map::StartSpectatorPosition() const {
  const Platform::Transform* camera = _spectatorPosition.Get();
  return camera != nullptr ? camera->position() : glm::vec3(0);
}

glm::quat Map::StartSpectatorRotation() const {
  const Platform::Transform* camera = _spectatorPosition.Get();
  // glm takes w first, so this is the identity rotation.
  return camera != nullptr ? camera->rotation() : glm::quat(1, 0, 0, 0);
}

void Map::SetMapAmbientAudio(bool state) {
  if (!_ambientAudio.HasValue()) return;
  if (!state) {
    // Stopping needs a source that exists; starting is skipped while the sound plays, so repeated
    // calls do not restart the loop.
    if (_ambientAudio.Source() != nullptr) _ambientAudio.Stop(this);
  } else if (!_ambientAudio.IsPlaying()) {
    _ambientAudio.PlayLooped(this);
  }
}

// Also starts the ambient sound, which OnDestroy stops again.
void Map::DisableMapCamera() {
  SetMapAmbientAudio(true);
  if (Platform::Transform* camera = _spectatorPosition.Get()) camera->gameObject()->SetActive(false);
}

void Map::OnDestroy() {
  SetMapAmbientAudio(false);
  // If another map has started in the meantime, it holds the registration, and destroying this one
  // must not clear it.
  if (_current == this) {
    _current = nullptr;
    BattleMapAccess::SetCurrent(nullptr);
  }
}

bool Map::IsGameAlive() const {
  return Common::Engine::Game::IsAlive();
}

Map::Map()
    : _physics(std::make_unique<SimpleCast::Physics>()),
      _museum(std::make_unique<Entities::Museum>(*this, *_physics)) {
  // The museum is built with a reference to the physics, so the link back can be made only once
  // both exist.
  _physics->SetHistory(_museum.get());
}

Map::~Map() = default;

// Builds the list for a line mask and mode once and returns the stored one afterwards. A call
// before Awake has gathered the lines would store an empty list under that key.
const std::vector<ShootPointGroup*>& Map::GetTeamPoints(GDI::EShootingLine lines, bool teamLess) {
  const auto key = std::make_pair(static_cast<std::uint16_t>(lines), teamLess);
  if (const auto it = _shootingLinesCache.find(key); it != _shootingLinesCache.end()) return it->second;
  std::vector<ShootPointGroup*> list;
  list.reserve(16);
  for (ShootingLine* line : _allLines) {
    // One shared bit is enough: mask 6 takes a line with value 2 and passes over one with value 8.
    if ((static_cast<std::uint16_t>(line->LineEnum) & key.first) == 0) continue;
    for (ShootPointGroup* group : line->ShootPointGroups) {
      if (teamLess) {
        // Starts false for a group without points, so an empty group stays in the list. Otherwise
        // a group is dropped only if all its points are excluded; one usable point out of four
        // keeps it.
        bool allExcluded = group->PositionsCount() > 0;
        for (ShootPoint* point : group->_points)
          allExcluded = allExcluded && point->ExcludeFromTeamlessMode();
        if (allExcluded) continue;
      }
      list.push_back(group);
    }
  }
  return _shootingLinesCache.emplace(key, std::move(list)).first->second;
}

const std::vector<ShootPointGroup*>& Map::GetTeamPoints(std::uint8_t team, bool teamLess,
                                                        GDI::EShootingLine red, GDI::EShootingLine blue) {
  // Without teams everyone draws from both sides' lines, so the team number has no effect: masks 1
  // and 4 are joined into 5.
  if (teamLess)
    return GetTeamPoints(
        static_cast<GDI::EShootingLine>(static_cast<std::uint16_t>(red) | static_cast<std::uint16_t>(blue)),
        true);
  // Any team other than 0 gets the blue lines.
  return GetTeamPoints(team == 0 ? red : blue, false);
}

const std::vector<ShootPointGroup*>& Map::GetTeamPoints(std::uint8_t team, std::uint16_t sessionId) {
  const auto record = EntitiesWorld::GetGameSession(sessionId);
  const auto& setting = record.Settings();
  return GetTeamPoints(team, GDI::EGameModeExtensions::IsTeamLess(setting.Mode()), setting.LinesTeamR(),
                       setting.LinesTeamB());
}

// An undefined id gives null, but a defined id that is not registered throws. Ids that may be
// foreign to this map belong in GetShootPointComponent, which returns null for an unknown group.
ShootPointGroup* Map::GetShootGroup(Movement::ShootGroupId id) const {
  if (id.IsUndefined()) return nullptr;
  const auto it = _shootingGroupsCache.find(id.RawData());
  if (it == _shootingGroupsCache.end())
    throw Lumora::KeyNotFoundException(
        Lumora::StringFormat("Shoot group {0} is not on the map", id.RawData()));
  return it->second;
}

ShootPoint* Map::GetShootPointComponent(Movement::ShootPointId id) const {
  if (id.IsUndefined()) return nullptr;
  const auto it = _shootingGroupsCache.find(id.Group().RawData());
  return it != _shootingGroupsCache.end() ? (*it->second)[id.Index()] : nullptr;
}

std::optional<ShootPointPose> Map::GetShootPoint(Movement::ShootPointId id) const {
  // Ids from the wire may name nothing on this map: that is an absent point, never a lookup failure.
  const ShootPoint* point = GetShootPointComponent(id);
  if (point == nullptr) return std::nullopt;
  ShootPointPose pose;
  // The pose is a snapshot of the transform at this moment. YRotation holds just the heading,
  // while Rotation keeps the full orientation.
  pose.Position = point->ShootPosition();
  pose.YRotation = point->YRotation();
  pose.Rotation = point->transform()->rotation();
  pose.Type = point->Type();
  return pose;
}

glm::vec3 Map::GetRandomWindDirection() const {
  // The 4 has to stay in step with the number of entries in _windDirections.
  return _windDirections[static_cast<std::size_t>(Lumora::Utils::RandomManager::Next(4))];
}

// [SECTION] Catalogue

void ShootPoint::Describe(Platform::ClassBuilder<ShootPoint>& c) {
  c.Name("Korvane.Battle.ShootPoint")
      .Base<WayPoint>()
      .Field("_type", &ShootPoint::_type)
      .Field("_maxLeftAngle", &ShootPoint::_maxLeftAngle)
      .Field("_maxRightAngle", &ShootPoint::_maxRightAngle)
      .Field("_team", &ShootPoint::_team)
      .Field("_isBalkon", &ShootPoint::_isBalkon)
      .Field("_excludeFromTeamlessMode", &ShootPoint::_excludeFromTeamlessMode)
      .Field("_spawnPoint", &ShootPoint::_spawnPoint)
      .Field("_isCreateCollider", &ShootPoint::_isCreateCollider)
      .Field("_tpcPosition", &ShootPoint::_tpcPosition)
      .Field("_max3rdCamAngles", &ShootPoint::_max3rdCamAngles);
}

void ShootPointGroup::Describe(Platform::ClassBuilder<ShootPointGroup>& c) {
  // The point list is not described as a field, since Collect rebuilds it from the children.
  c.Name("Korvane.Battle.ShootPointGroup").Base<WayPoint>().Field("Number", &ShootPointGroup::Number);
}

void ShootingLine::Describe(Platform::ClassBuilder<ShootingLine>& c) {
  // LineEnum has an enum type, so the map enums are registered before the field is described.
  GDI::RegisterMapEnums();
  c.Name("Korvane.Battle.ShootingLine")
      .Field("LineEnum", &ShootingLine::LineEnum)
      .Field("CameraAlwaysBehindTheBack", &ShootingLine::CameraAlwaysBehindTheBack);
}

void Map::Describe(Platform::ClassBuilder<Map>& c) {
  // The line list and the caches are left out because Awake, Start and GetTeamPoints fill them at
  // run time.
  c.Name("Korvane.Battle.Map")
      .Field("_hasWater", &Map::_hasWater)
      .Field("_planarReflections", &Map::_planarReflections)
      .Field("_spectatorPosition", &Map::_spectatorPosition)
      .Field("_ambientAudio", &Map::_ambientAudio);
}

}  // namespace Korvane::Battle
