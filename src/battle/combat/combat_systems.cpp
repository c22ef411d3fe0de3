// Registration of the combat and movement systems and their scene components.
#include "battle/combat/combat_systems.h"

#include "battle/combat/active_perks_system.h"
#include "battle/combat/backpack_systems.h"
#include "battle/combat/bot_logic.h"
#include "battle/combat/consumable_system.h"
#include "battle/combat/drones_system.h"
#include "battle/combat/mob_hit_system.h"
#include "battle/combat/movement_path_system.h"
#include "battle/combat/movement_physics_system.h"
#include "battle/combat/passive_perks_system.h"
#include "battle/combat/projectile_systems.h"
#include "battle/combat/use_class_system.h"
#include "core/lumora_system_registry.h"
#include "platform/component.h"

namespace Korvane::Battle {

// The string handed over with each class is its bare name without the namespace, although the
// classes come from seven namespaces. It is plain text that the compiler does not compare with the
// class, so renaming a class means changing both halves of its line together.
void RegisterCombatSystems(ECS::LumoraSystemRegistry& registry) {
  registry.RegisterClass<Movement::Movement_PathSystem>("Movement_PathSystem");
  registry.RegisterClass<Movement::Movement_PhysicsSystem>("Movement_PhysicsSystem");
  registry.RegisterClass<Perks::ActivePerksSystem>("ActivePerksSystem");
  registry.RegisterClass<Perks::PassivePerksSystem>("PassivePerksSystem");
  // ConsumableSystem and DronesSystem work on the same drone entities: the first creates them and
  // destroys them when the drone buff finishes, the second gives them targets and destroys those
  // whose owner is gone. With only one of the two installed, drones would either never launch from
  // the button or fly without marking anyone.
  registry.RegisterClass<Buffs::ConsumableSystem>("ConsumableSystem");
  registry.RegisterClass<Buffs::DronesSystem>("DronesSystem");
  registry.RegisterClass<UnModule::Un_UseClassSystem>("Un_UseClassSystem");
  registry.RegisterClass<Shooting::ProjectileFlySystem>("ProjectileFlySystem");
  registry.RegisterClass<Shooting::ProjectileHitResultSystem>("ProjectileHitResultSystem");
  registry.RegisterClass<Shooting::ProjectileGrenadeSystem>("ProjectileGrenadeSystem");
  registry.RegisterClass<Shooting::ProjectileEraseSystem>("ProjectileEraseSystem");
  registry.RegisterClass<Shooting::ProjectileDestroySystem>("ProjectileDestroySystem");
  registry.RegisterClass<Shooting::Shooting_MobHitSystem>("Shooting_MobHitSystem");
  registry.RegisterClass<AI::Bot_Logic>("Bot_Logic");
  // The dormant backpack: declared without features, so no battle world creates them.
  registry.RegisterClass<Backpack::Un_SelectBackpackSlotSystem>("Un_SelectBackpackSlotSystem");
  registry.RegisterClass<Backpack::Un_SetBackpackSelectedItemSystem>("Un_SetBackpackSelectedItemSystem");
  registry.RegisterClass<Backpack::Un_MobResetItemInHandSystem>("Un_MobResetItemInHandSystem");
  registry.RegisterClass<Backpack::Un_UseClassResetItemInHandSystem>("Un_UseClassResetItemInHandSystem");
  registry.RegisterClass<Backpack::Un_BackpackDecreaseInHand>("Un_BackpackDecreaseInHand");
  // This is a component type rather than a system, so it goes to the platform's catalogue and not
  // into the registry passed in.
  Platform::ComponentCatalogue().Add<Movement::MobPhysicsMover>();
}

}  // namespace Korvane::Battle
