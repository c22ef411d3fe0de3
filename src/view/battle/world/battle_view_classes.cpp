#include "view/battle/world/battle_view_classes.h"

#include "battle/world/battle_world_classes.h"
#include "platform/component.h"
#include "platform/ui_widgets.h"
#include "view/battle/characters/character_view_classes.h"
#include "view/battle/characters/character_weapon_links.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_skin.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/weapon_view_classes.h"
#include "view/battle/world/assets.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/maps_box.h"

namespace Korvane::View {

void RegisterBattleViewClasses() {
  static const bool registered = [] {
    Battle::RegisterBattleWorldClasses();  // colliders and the map parts views sit on
    Platform::RegisterRenderers();         // the views' renderers
    auto& catalogue = Platform::ComponentCatalogue();
    catalogue.Add<Platform::AnimatorRecord>();  // character views carry one
    catalogue.Add<Entities::EntityView>();
    catalogue.Add<Entities::MobView>();
    catalogue.Add<Entities::MobViewSkin>();
    RegisterWeaponViewClasses();
    catalogue.Add<Entities::ItemViews>();
    catalogue.Add<Entities::MapsBox>();
    catalogue.Add<Assets>();
    catalogue.Add<GameWorldView>();
    catalogue.Add<Platform::Camera>();  // the controllers' main camera
    catalogue.Add<Spectator::CameraController>();
    catalogue.Add<Spectator::PlayerController>();
    Spectator::RegisterPlayerControlClasses();  // auto fire and the render-pipeline parts the camera uses
    RegisterCharacterViewClasses();
    return true;
  }();
  (void)registered;
  // A character view holds its weapon view in hand. The links are plain hooks that a reset may clear, so
  // they go in at every call, not once per process.
  Entities::InstallCharacterWeaponLinks();
}

}  // namespace Korvane::View
