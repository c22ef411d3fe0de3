// Catalogue entries of the lobby economy; see economy_classes.h.
#include "ui/lobby/economy/economy_classes.h"

#include "boot/gameroot/game_view.h"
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
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"

namespace Korvane::View::UI {

namespace {

Hero3DModel* MainHero() {
  auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
  return lobby != nullptr ? dynamic_cast<Hero3DModel*>(lobby->MainHero3DModel()) : nullptr;
}

}  // namespace

void RegisterLobbyEconomyClasses() {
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
  ViewModels::RegisterConsumableCardEnums();
  catalogue.Add<DropdownFlags>();
  catalogue.Add<ViewModels::EquipmentViewModel>();
  catalogue.Add<EquipmentWindow>();
  catalogue.Add<ViewModels::ConsumableViewModel>();
  catalogue.Add<ViewModels::ConsumableItem>();
  catalogue.Add<ArsenalTab>();
  catalogue.Add<ArsenalWindow_WeaponTab>();
  catalogue.Add<ArsenalWindow_EquipmentTab>();
  catalogue.Add<ArsenalWindow_ConsumablesTab>();
  catalogue.Add<ArsenalWindow>();
  catalogue.Add<Hero3DModel>();
  catalogue.Add<CharacterPlatform>();
  catalogue.Add<CircleDragPanel>();
  catalogue.Add<CheatsWindow>();
  RegisterSkinsWindowEnums();
  catalogue.Add<SkinScrollButton>();
  catalogue.Add<SkinsWindow>();
  // The home screen's hero wears what the profile records.
  ControlCentreWindow::Hooks& home = ControlCentreWindow::Economy();
  home.UpdateHeroModel = [](const GDI::Entities::MobViewSkinData& skin, const GDI::WeaponItem& weapon) {
    if (Hero3DModel* hero = MainHero()) {
      Platform::Task<void> update = hero->UpdateModel(skin, weapon);  // its failure reaches the task report
      (void)update;
    }
  };
  home.HeroSkinDiffers = [](const GDI::Entities::MobViewSkinData& skin) {
    const Hero3DModel* hero = MainHero();
    return hero != nullptr && hero->CurrentViewSkin != skin;
  };
  home.ApplyHeroSkin = [](const GDI::Entities::MobViewSkinData& skin) {
    if (Hero3DModel* hero = MainHero()) {
      Platform::Task<void> apply = hero->ApplySkin(skin);
      (void)apply;
    }
  };
}

}  // namespace Korvane::View::UI
