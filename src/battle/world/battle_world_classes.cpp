// Registration of the battle-world scene components. Main thread.
#include "battle/world/battle_world_classes.h"

#include "audio/audio_manager.h"
#include "battle/world/battle_map.h"
#include "battle/world/object_pools.h"
#include "battle/world/projectile_data.h"
#include "battle/world/simple_cast_editor.h"
#include "battle/world/surface_material.h"
#include "battle/world/way_segment.h"
#include "platform/physics.h"
#include "platform/type_catalogue.h"

namespace Korvane::Battle {

// Fills the component catalogue with the classes the battle world can create, and describes the
// three small ones defined here. The work sits in the initialiser of a function-local static, so
// the first call runs it and later calls do nothing; if it throws, the next call tries again. The
// audio module registers its own classes before the battle ones are added. Each Describe gives the
// builder a class name and any fields that go with it.
void RegisterBattleWorldClasses() {
  static const bool done = [] {
    Lumora::Audio::RegisterAudioClasses();  // the map's ambient sound item
    auto& catalogue = Platform::ComponentCatalogue();
    catalogue.Add<SceneDetalizationManager>();
    catalogue.Add<Shooting::MobPart>();
    catalogue.Add<Platform::BoxCollider>();
    catalogue.Add<Platform::SphereCollider>();
    catalogue.Add<Platform::CapsuleCollider>();
    catalogue.Add<Platform::CharacterController>();
    catalogue.Add<WayPoint>();
    catalogue.Add<WaySegment>();
    catalogue.Add<ShootPoint>();
    catalogue.Add<ShootPointGroup>();
    catalogue.Add<ShootingLine>();
    catalogue.Add<Map>();
    catalogue.Add<Shooting::SurfaceMaterialType>();
    catalogue.Add<SimpleCast::PhysicsHost>();
    catalogue.Add<SimpleCast::TransformHost>();
    catalogue.Add<SimpleCast::TestLinecast>();
    catalogue.Add<SimpleCast::TestRaycast>();
    catalogue.Add<SimpleCast::TestRaycastAlias>();
    return true;
  }();
  (void)done;
}

// Pair is not added to the catalogue by itself; it is described as the element behind _pairs.
void SceneDetalizationManager::Pair::Describe(Platform::ClassBuilder<Pair>& c) {
  c.Name("Korvane.Battle.SceneDetalizationManager+Pair")
      .Field("Type", &Pair::Type)
      .Field("Object", &Pair::Object);
}

// The name is a string of its own, so renaming the C++ class leaves it unchanged.
void SceneDetalizationManager::Describe(Platform::ClassBuilder<SceneDetalizationManager>& c) {
  c.Name("Korvane.Battle.SceneDetalizationManager").Field("_pairs", &SceneDetalizationManager::_pairs);
}

// Name only: no field is described.
void Shooting::MobPart::Describe(Platform::ClassBuilder<Shooting::MobPart>& c) {
  c.Name("Korvane.Battle.Shooting.MobPart");
}

}  // namespace Korvane::Battle
