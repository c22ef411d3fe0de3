// Surface materials of obstacle colliders. Main thread only.
#include "battle/world/surface_material.h"

#include <mutex>

#include "platform/component_collision.h"
#include "platform/game_object.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::Battle::Shooting {

// Looks for the component on the collider's own object only, so a marking on a parent or child
// object has no effect here. The null tests run left to right, which lets a caller pass the
// collider of a failed lookup and still get Default.
MaterialDensity SurfaceMaterialType::DensityOf(const Platform::Collider* collider) {
  if (collider == nullptr || collider->gameObject() == nullptr) return MaterialDensity::Default;
  const auto* surface = collider->gameObject()->GetComponent<SurfaceMaterialType>();
  return surface != nullptr ? surface->Density : MaterialDensity::Default;
}

// The flag is shared by all callers, so the lambda completes once however often this is called. If
// a registration throws, std::call_once leaves the flag unset and the next call tries again.
void RegisterSurfaceMaterialEnums() {
  static std::once_flag once;
  std::call_once(once, [] {
    using M = MaterialTypeEnum;
    // Each name is paired with its enumerator, so the numbers come from the header and the order
    // here carries no meaning. An enumerator added in the header needs its own pair here too.
    Platform::EnumCatalogue::Register<M>("Korvane.Battle.Shooting.SurfaceMaterialType+MaterialTypeEnum",
                                         "Korvane.Battle", false,
                                         {{"Brick", M::Brick},
                                          {"Ceramic", M::Ceramic},
                                          {"Concrete", M::Concrete},
                                          {"Dirt", M::Dirt},
                                          {"Default", M::Default},
                                          {"Electro", M::Electro},
                                          {"Fabric", M::Fabric},
                                          {"Folliage", M::Folliage},
                                          {"Glass", M::Glass},
                                          {"Metall", M::Metall},
                                          {"Plaster", M::Plaster},
                                          {"Rock", M::Rock},
                                          {"Sand", M::Sand},
                                          {"Water", M::Water},
                                          {"Wood", M::Wood},
                                          {"BreakableGlass", M::BreakableGlass}});
    using D = MaterialDensity;
    Platform::EnumCatalogue::Register<D>(
        "Korvane.Battle.Shooting.MaterialDensity", "Korvane.Battle", false,
        {{"Penetrable", D::Penetrable}, {"Default", D::Default}, {"Unpenetrable", D::Unpenetrable}});
  });
}

// Both enumerations are registered before the two fields that have them as types are described.
void SurfaceMaterialType::Describe(Platform::ClassBuilder<SurfaceMaterialType>& c) {
  RegisterSurfaceMaterialEnums();
  c.Name("Korvane.Battle.Shooting.SurfaceMaterialType")
      .Field("TypeOfMaterial", &SurfaceMaterialType::TypeOfMaterial)
      .Field("Density", &SurfaceMaterialType::Density);
}

}  // namespace Korvane::Battle::Shooting
