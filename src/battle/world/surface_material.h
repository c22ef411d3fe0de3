// Surface of an obstacle collider as the bullets see it: the material (for impact effects) and its
// density, which decides which bullets pierce it. A scene component on the collider's object; a collider
// without one counts as Default density. Main thread only.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/type_catalogue.h"

namespace Platform {
class Collider;
}

namespace Korvane::Battle::Shooting {

enum class MaterialTypeEnum : std::uint8_t {
  Brick = 0,
  Ceramic = 1,
  Concrete = 2,
  Dirt = 3,
  Default = 4,
  Electro = 5,
  Fabric = 6,
  Folliage = 7,
  Glass = 8,
  Metall = 9,
  Plaster = 10,
  Rock = 11,
  Sand = 12,
  Water = 13,
  Wood = 14,
  BreakableGlass = 15
};

enum class MaterialDensity : std::int32_t { Penetrable = 0, Default = 1, Unpenetrable = 2 };

class SurfaceMaterialType final : public Platform::MonoBehaviour {
 public:
  MaterialTypeEnum TypeOfMaterial = MaterialTypeEnum::Default;
  MaterialDensity Density = MaterialDensity::Default;

  // The density of the collider's object; Default without the component (or without a collider).
  static MaterialDensity DensityOf(const Platform::Collider* collider);
  std::unique_ptr<Platform::Component> Clone() const override {
    return std::make_unique<SurfaceMaterialType>(*this);
  }
  static void Describe(Platform::ClassBuilder<SurfaceMaterialType>& c);
};

// Registers both enumerations with the catalogue (idempotent).
void RegisterSurfaceMaterialEnums();

}  // namespace Korvane::Battle::Shooting
