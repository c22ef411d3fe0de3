// Catalogue entries of the lobby economy; see economy_classes.h.
#include "ui/lobby/economy/economy_classes.h"

#include "gamedata/weapon_info.h"
#include "platform/type_catalogue.h"
#include "ui/lobby/economy/arsenal_item_window.h"
#include "ui/lobby/economy/arsenal_preview_window.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/arsenal_window.h"
#include "ui/lobby/economy/arsenal_window_v3.h"
#include "ui/lobby/economy/consumable_cards.h"
#include "ui/lobby/economy/dropdown_flags.h"
#include "ui/lobby/economy/equipment_cards.h"
#include "ui/lobby/economy/hero_3d_model.h"
#include "ui/lobby/economy/loot_info_window.h"
#include "ui/lobby/economy/loot_window.h"
#include "ui/lobby/economy/lootbox_rewards_window.h"
#include "ui/lobby/economy/perks_window.h"
#include "ui/lobby/economy/reward_popups.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/economy/shop_window.h"
#include "ui/lobby/economy/skins_window.h"
#include "ui/lobby/economy/special_offer_popup.h"
#include "ui/lobby/economy/weapon_3d_model.h"
#include "ui/lobby/economy/weapon_view_model.h"

namespace Korvane::View::UI {

// Fills the one component catalogue in a straight run with no conditions. A new economy component
// needs its own Add line here, or prefabs that name it cannot create it.
void RegisterLobbyEconomyClasses() {
  // The weapon card's enumerations go in ahead of the classes, as the equipment, consumable and
  // skins enumerations below go in ahead of theirs. Keep that order when a new group is added.
  ViewModels::RegisterWeaponViewModelEnums();
  Platform::ClassCatalogue& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<ViewModels::Weapon3DModel>();
  catalogue.Add<ViewModels::WeaponViewModel>();
  catalogue.Add<ArsenalItemWindow>();
  catalogue.Add<ArsenalTempWeaponWindow>();
  catalogue.Add<ArsenalPreviewWindow>();
  catalogue.Add<ArsenalWindowV3>();
  catalogue.Add<PerksWindow>();
  catalogue.Add<ViewModels::PerkViewModel>();
  catalogue.Add<ViewModels::PerkViewModelBinder>();
  // Reward rows and the loot windows.
  catalogue.Add<ViewModels::RewardViewModel>();
  // This binder is a class of its own in the catalogue: adding the reward row above does not bring
  // it in, so both lines are needed.
  catalogue.Add<ViewModels::RewardViewModel_LootItemPackedBinder>();
  catalogue.Add<LootInfoWindow>();
  catalogue.Add<LootBoxRewardsWindow>();
  catalogue.Add<ViewModels::LootBoxViewModel>();
  catalogue.Add<LootWindow>();
  catalogue.Add<RewardsPopup>();
  catalogue.Add<DailyRewardsPopup>();
  // Shop and special offers.
  catalogue.Add<ShopWindow>();
  catalogue.Add<ViewModels::ShopItemViewModel>();
  catalogue.Add<SpecialOfferPopup>();
  // The classic arsenal, its cards and the flags dropdown.
  RegisterEquipmentCardEnums();
  // The consumable card's action and lock enumerations are registered here, before
  // ConsumableViewModel is added a few lines down.
  ViewModels::RegisterConsumableCardEnums();
  // DropdownFlags describes itself with its three scene fields and the callable Hide, which is
  // what lets a scene button close it.
  catalogue.Add<DropdownFlags>();
  catalogue.Add<ViewModels::EquipmentViewModel>();
  catalogue.Add<EquipmentWindow>();
  catalogue.Add<ViewModels::ConsumableViewModel>();
  catalogue.Add<ViewModels::ConsumableItem>();
  // The tab classes are separate entries beside the window that holds them, because each is a
  // component that a prefab names by itself.
  catalogue.Add<ArsenalTab>();
  catalogue.Add<ArsenalWindow_WeaponTab>();
  catalogue.Add<ArsenalWindow_EquipmentTab>();
  catalogue.Add<ArsenalWindow_ConsumablesTab>();
  catalogue.Add<ArsenalWindow>();
  catalogue.Add<Hero3DModel>();
  catalogue.Add<CharacterPlatform>();
  catalogue.Add<CircleDragPanel>();
  catalogue.Add<CheatsWindow>();
  // The skins enumerations come last but still stand before the two skins classes that follow.
  RegisterSkinsWindowEnums();
  catalogue.Add<SkinScrollButton>();
  catalogue.Add<SkinsWindow>();
}

}  // namespace Korvane::View::UI
