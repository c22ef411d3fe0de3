// The weapon detail window: one weapon through its card, upgraded one module or the body at a time, by
// money or by cards; the card compares the stats now with those after the offered step. Every purchase
// goes through the purchase pattern (purchase_request.h); the upgrade effect plays only for Ok. Each
// rebind re-reads the weapon from the arsenal. Main thread only.
#pragma once

#include <cstdint>

#include "gamedata/owned_items.h"
#include "gamedata/price.h"
#include "platform/game_object.h"
#include "ui/lobby/economy/reply_listeners.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::View::UI {

class ArsenalItemWindow final : public Lumora::UI::UIWindow {
 public:
  using EProductAction = ViewModels::WeaponViewModel::EProductAction;
  using EProductLockedBy = ViewModels::WeaponViewModel::EProductLockedBy;
  using EWeaponModule = GDI::EWeaponModule;
  static constexpr std::int32_t ModuleCount = 6;  // Body and the five modules

  // [SECTION] Set in the scene
  Platform::ObjectRef<ViewModels::WeaponViewModel> _viewModel;
  Platform::ObjectRef<Platform::GameObject> _upgradeParticle;  // may be absent

  Lumora::UI::UIManager::WindowHandle Open(GDI::WeaponItem weapon);

  // [SECTION] Bindable
  Lumora::UI::UIManager* LobbyManager() { return Manager(); }
  const GDI::ShootTypeInfo* WeaponInfo() const { return _weaponItem.Info(); }
  bool BodyReadyUpgrade() const;
  bool IsPremium() const;
  std::int32_t UpgradeMoneyPrice() const { return static_cast<std::int32_t>(_upgradeMoneyPrice.Amount); }
  std::string CardsPriceFormatted() const;
  std::string CardsPriceWithTiersFormatted() const;
  std::int32_t TierCardsCount() const;
  std::int32_t SelectedModuleIndex() const { return static_cast<std::int32_t>(_selectedModule); }
  // A module outside 0..5 is ignored (logged).
  void SetSelectedModuleIndex(std::int32_t value);
  bool IsModuleSelected(std::int32_t index) const { return index == SelectedModuleIndex(); }
  bool BuyModuleAvailable(std::int32_t module) const;
  bool CanPayUpgradePrice() const;
  Platform::Sprite* ResourceType() const;
  bool IsLockByPrice() const { return UpgradeBodyLockedBy() == EProductLockedBy::Price; }
  EProductLockedBy UpgradeBodyLockedBy() const;
  bool IsTeamVersion() const;
  bool ShowButtonBuyByMoney() const;
  bool ShowButtonBuyByCards() const;
  EProductAction CurrentAction() const;

  // [SECTION] Commands
  void SelectModule(std::int32_t moduleIndex);
  void SelectNextQualityLevel(std::int32_t level);
  void BuyModule();
  void BuyModuleLocked();
  // Not owned: the card's BuyWeapon (the server refuses a body upgrade of a weapon not owned).
  void Upgrade();
  void UpgradeLocked();
  void UpgradeCards();
  void PlayUpgradeEffect();

  // [SECTION] Window
  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  void MakeBindReadyAndRebindAll() override;

  const GDI::WeaponItem& Weapon() const { return _weaponItem; }
  const GDI::Loot::Price& OfferedPrice() const { return _upgradeMoneyPrice; }

  static void Describe(Platform::ClassBuilder<ArsenalItemWindow>& c);

 private:
  bool SelectedModuleMaxed() const;
  void SendUpgrade(EWeaponModule module, bool useCards, const char* action, const char* purchaseId,
                   GDI::Loot::Price reported, bool effect);

  EWeaponModule _selectedModule = EWeaponModule::Scope;
  GDI::WeaponItem _weaponItem;
  GDI::Loot::Price _upgradeMoneyPrice;
  GDI::Loot::Price _upgradeCardsPrice;  // always the empty price
  ReplyListeners _listeners;            // rebinds on the replies while shown
};

}  // namespace Korvane::View::UI
