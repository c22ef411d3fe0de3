#include "view/battle/weapons/weapon_view_classes.h"

#include "platform/component.h"
#include "view/battle/weapons/breakable_glass.h"
#include "view/battle/weapons/item_spawn_point.h"
#include "view/battle/weapons/killer_shot_mark.h"
#include "view/battle/weapons/particle_effect.h"
#include "view/battle/weapons/projectile_views.h"
#include "view/battle/weapons/rifle.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/weapons/target_view.h"

namespace Korvane::View {

void RegisterWeaponViewClasses() {
  static const bool registered = [] {
    auto& catalogue = Platform::ComponentCatalogue();
    catalogue.Add<Shooting::BreakableGlass>();
    catalogue.Add<Shooting::ShootMark>();
    catalogue.Add<Shooting::BloodEffectSettings>();
    catalogue.Add<Shooting::ParticleEffect>();
    catalogue.Add<Shooting::BulletView>();
    catalogue.Add<Shooting::FinalShotBulletView>();
    catalogue.Add<Shooting::Explosible>();
    catalogue.Add<Entities::ShootEntityView>();
    catalogue.Add<Entities::GrenadeEntityView>();
    catalogue.Add<Entities::WeaponPartView>();
    catalogue.Add<Entities::ScopeView>();
    catalogue.Add<Entities::TargetView>();
    catalogue.Add<Perks::KillerShotMark>();
    catalogue.Add<ItemSpawnPoint>();
    catalogue.Add<RifleHardPoint>();
    catalogue.Add<Rifle>();
    return true;
  }();
  (void)registered;
}

}  // namespace Korvane::View
