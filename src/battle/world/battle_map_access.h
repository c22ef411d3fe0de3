// What battle records need of the current battle map, declared here and installed by the map: shoot-point
// poses and the random wind direction. Process-wide; main thread.
#pragma once

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "battle/world/shoot_point_id.h"

namespace Korvane::Battle {

struct ShootPointPose {
  glm::vec3 Position{0};
  float YRotation = 0;  // degrees about the vertical axis
  glm::quat Rotation{1, 0, 0, 0};
  Movement::ShootPoint::EType Type = Movement::ShootPoint::EType::Stand;
};

class IBattleMapQueries {
 public:
  virtual ~IBattleMapQueries() = default;
  // None when the point is undefined or not on the map.
  virtual std::optional<ShootPointPose> GetShootPoint(Movement::ShootPointId id) const = 0;
  virtual glm::vec3 GetRandomWindDirection() const = 0;
};

class BattleMapAccess {
 public:
  BattleMapAccess() = delete;
  // The map installs itself while loaded and clears the hook when it goes; null: no map.
  static void SetCurrent(const IBattleMapQueries* map) { _current = map; }
  static const IBattleMapQueries* Current() { return _current; }
  static std::optional<ShootPointPose> GetShootPointPose(Movement::ShootPointId id) {
    return _current != nullptr ? _current->GetShootPoint(id) : std::nullopt;
  }

 private:
  static inline const IBattleMapQueries* _current = nullptr;
};

}  // namespace Korvane::Battle
