// The arsenal in its classic form: one window with three tabs, each a centring list of cards and a detail
// card of the selected entry: weapons (filtered and ordered, with the filter dropdown), armour pieces and
// consumable packs. The tabs rebuild from the profile cache whenever a purchase or equip reply arrives,
// whatever its status; the cards buy through the purchase pattern. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/entity_type.h"
#include "gamedata/owned_items.h"
#include "gamedata/weapon_info.h"
#include "platform/task.h"
#include "ui/lobby/economy/dropdown_flags.h"
#include "ui/lobby/economy/reply_listeners.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/ui_manager.h"

namespace CustomUI {
class CustomScrollRect;
}

namespace Korvane::View::UI {

namespace ViewModels {
class WeaponViewModel;
class EquipmentViewModel;
class ConsumableViewModel;
}  // namespace ViewModels

class ArsenalWindow;

// The window's open data: the tab, the weapon to select and the armour piece to select.
struct ArsenalOpenData {
  std::int32_t Tab = 0;
  GDI::WeaponItem Weapon;
  GDI::EntityType Armor;
  bool operator==(const ArsenalOpenData&) const = default;
};

// What the three tabs share: a selection over the shown list, the arrows, the centring of the list on
// the selection and the waits for the list widget. Waits end when the tab is disabled or destroyed.
class ArsenalTab : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  bool ListUpdating() const { return _isCollectionWasUpdated; }
  bool LeftArrowActive() const;
  bool RightArrowActive() const;
  void MoveLeftButton();
  void MoveRightButton();
  // Centres the list on the selection once the list is filled (instant: a jump).
  Platform::Task<void> SetCentringTarget(bool instant);

  static void Describe(Platform::ClassBuilder<ArsenalTab>& c);

 protected:
  virtual std::int32_t Count() const = 0;
  virtual std::int32_t SelectedIndex() const = 0;  // in the shown list; -1 when absent
  virtual void SelectAt(std::int32_t index) = 0;
  virtual std::int32_t SelectedCardIndex() = 0;  // in the card list; -1 when absent
  virtual CustomUI::CustomScrollRect* Scroll() const = 0;
  virtual void Subscribe() = 0;
  virtual std::int32_t TabIndex() const = 0;  // the window's Tab value that shows this tab
  virtual Platform::Task<void> RefreshSelected() = 0;

  // Waits while the list is filled; false when the tab went or was disabled meanwhile.
  static Platform::Task<bool> WaitForList(Platform::ObjectRef<ArsenalTab> tab);
  ArsenalWindow* Window() const;
  void RebindWindow();
  // Collects the cards of the scroll's direct children, in child order, when the list holds none.
  template <class Card>
  std::vector<Card*>& CardsOrChildren(std::vector<Card*>& cards) const;
  // The list binder's completion, and an empty list that never completes.
  void ListBuilt() { _isCollectionWasUpdated = false; }
  // A page turned on by the tab buttons binds its list only after the window's rebind has run the tab's
  // own; the selection marks are set again once that list is filled.
  static Platform::Task<void> RefreshWhenShown(Platform::ObjectRef<ArsenalTab> tab);

  void OnEnable() override;
  void OnDisable() override;

  bool _isCollectionWasUpdated = false;
  ReplyListeners _listeners;
};

class ArsenalWindow_WeaponTab final : public ArsenalTab {
 public:
  static constexpr const char* WeaponTabPrefsFilterKey = "WEAPON_TAB_FILTERS";
  static constexpr std::uint8_t ExcludedFilters = 13;  // Actual, SemiAutomatic, NonAutomatic

  Platform::ObjectRef<ViewModels::WeaponViewModel> _viewModel;
  Platform::ObjectRef<CustomUI::CustomScrollRect> _weaponsScrollRect;
  Platform::ObjectRef<DropdownFlags> _dropdownFilters;  // may be absent

  GDI::WeaponItem SelectedWeapon;

  // [SECTION] Bindable
  // Read by the list binder: each read rebuilds the list (the binder holds the tab non-const).
  Lumora::Binding::Collection Weapons() const {
    return const_cast<ArsenalWindow_WeaponTab*>(this)->BuildWeapons();
  }
  Lumora::Binding::Collection BuildWeapons();
  bool WeaponsLeftArrowActive() const { return LeftArrowActive(); }
  bool WeaponsRightArrowActive() const { return RightArrowActive(); }
  // The stored filters; absent or outside 0..255: the design default.
  std::uint8_t ActiveFilters() const;
  void SetActiveFilters(std::uint8_t value);

  // [SECTION] Commands and callbacks
  void OnSelectWeapon(GDI::WeaponItem item);
  void ShowFiltersDropdown();
  void SetFilters(std::uint8_t value) { SetActiveFilters(value); }
  void ApplyFilters();
  DropdownFlags::WidgetData GetFilterWidgetData(std::uint8_t flag) const;
  void SetupWeaponViewModel(ViewModels::WeaponViewModel& card, const GDI::WeaponItem& item);
  void OnBuyOrEquipWeapon();
  void OnProlongTempWeapon() { RebindWindow(); }
  Platform::Task<void> UpdateSelected();

  // The arsenal as the list shows it, before the fallback to the equipped weapon.
  std::vector<GDI::WeaponItem> SelectFromFilters(std::vector<GDI::WeaponItem> weapons) const;
  const std::vector<GDI::WeaponItem>& ShownWeapons() const { return _weapons; }
  std::vector<ViewModels::WeaponViewModel*>& WeaponsButtons() { return CardsOrChildren(_weaponsButtons); }

  void MakeBindReadyAndRebindAll() override;

  struct Internal {
    static void ResetForTests() { FirstAwake() = false; }
  };

  static void Describe(Platform::ClassBuilder<ArsenalWindow_WeaponTab>& c);

 protected:
  void Awake() override;
  std::int32_t Count() const override { return static_cast<std::int32_t>(_weapons.size()); }
  std::int32_t SelectedIndex() const override;
  void SelectAt(std::int32_t index) override { OnSelectWeapon(_weapons[static_cast<std::size_t>(index)]); }
  std::int32_t SelectedCardIndex() override;
  CustomUI::CustomScrollRect* Scroll() const override;
  void Subscribe() override;
  std::int32_t TabIndex() const override { return 0; }
  Platform::Task<void> RefreshSelected() override { return UpdateSelected(); }

 private:
  static bool& FirstAwake() {
    static bool firstAwake = false;
    return firstAwake;
  }

  std::uint8_t _savedFilters = 0;
  std::vector<GDI::WeaponItem> _weapons;
  std::vector<ViewModels::WeaponViewModel*> _weaponsButtons;
};

class ArsenalWindow_EquipmentTab final : public ArsenalTab {
 public:
  Platform::ObjectRef<ViewModels::EquipmentViewModel> _viewModel;
  Platform::ObjectRef<CustomUI::CustomScrollRect> _equipmentScrollRect;

  GDI::EntityType SelectedEquipment;

  // Read by the list binder: each read rebuilds the list (the binder holds the tab non-const).
  Lumora::Binding::Collection Equipments() const {
    return const_cast<ArsenalWindow_EquipmentTab*>(this)->BuildEquipments();
  }
  Lumora::Binding::Collection BuildEquipments();
  bool EquipmentLeftArrowActive() const { return LeftArrowActive(); }
  bool EquipmentRightArrowActive() const { return RightArrowActive(); }
  std::int32_t TotalArmor() const;

  void OnSelectEquipment(GDI::EntityType item);
  void SetupEquipmentCard(ViewModels::EquipmentViewModel& card, GDI::EntityType item);
  void OnBuyOrEquipEquipment() { RebindWindow(); }
  Platform::Task<void> UpdateSelected();
  const std::vector<GDI::EntityType>& ShownEquipment() const { return _equipments; }
  std::vector<ViewModels::EquipmentViewModel*>& EquipmentsButtons() {
    return CardsOrChildren(_equipmentsButtons);
  }

  void MakeBindReadyAndRebindAll() override;

  static void Describe(Platform::ClassBuilder<ArsenalWindow_EquipmentTab>& c);

 protected:
  std::int32_t Count() const override { return static_cast<std::int32_t>(_equipments.size()); }
  std::int32_t SelectedIndex() const override;
  void SelectAt(std::int32_t index) override {
    OnSelectEquipment(_equipments[static_cast<std::size_t>(index)]);
  }
  std::int32_t SelectedCardIndex() override;
  CustomUI::CustomScrollRect* Scroll() const override;
  void Subscribe() override;
  std::int32_t TabIndex() const override { return 1; }
  Platform::Task<void> RefreshSelected() override { return UpdateSelected(); }

 private:
  std::vector<GDI::EntityType> _equipments;
  std::vector<ViewModels::EquipmentViewModel*> _equipmentsButtons;
};

class ArsenalWindow_ConsumablesTab final : public ArsenalTab {
 public:
  Platform::ObjectRef<ViewModels::ConsumableViewModel> _viewModel;
  Platform::ObjectRef<CustomUI::CustomScrollRect> _consumablesScrollRect;

  GDI::EntityType SelectedConsumable = GDI::EntityType::None;

  // Read by the list binder: each read rebuilds the list (the binder holds the tab non-const).
  Lumora::Binding::Collection Consumables() const {
    return const_cast<ArsenalWindow_ConsumablesTab*>(this)->BuildConsumables();
  }
  Lumora::Binding::Collection BuildConsumables();
  bool ConsumablesLeftArrowActive() const { return LeftArrowActive(); }
  bool ConsumablesRightArrowActive() const { return RightArrowActive(); }

  void OnSelectConsumable(GDI::EntityType item);
  void SetupConsumableCard(ViewModels::ConsumableViewModel& card, GDI::EntityType item);
  void OnBuyConsumable() { RebindWindow(); }
  Platform::Task<void> UpdateSelected();
  const std::vector<GDI::EntityType>& ShownConsumables() const { return _consumables; }
  std::vector<ViewModels::ConsumableViewModel*>& ConsumablesButtons() {
    return CardsOrChildren(_consumablesButtons);
  }

  void MakeBindReadyAndRebindAll() override;

  static void Describe(Platform::ClassBuilder<ArsenalWindow_ConsumablesTab>& c);

 protected:
  std::int32_t Count() const override { return static_cast<std::int32_t>(_consumables.size()); }
  std::int32_t SelectedIndex() const override;
  void SelectAt(std::int32_t index) override {
    OnSelectConsumable(_consumables[static_cast<std::size_t>(index)]);
  }
  std::int32_t SelectedCardIndex() override;
  CustomUI::CustomScrollRect* Scroll() const override;
  void Subscribe() override;
  std::int32_t TabIndex() const override { return 2; }
  Platform::Task<void> RefreshSelected() override { return UpdateSelected(); }

 private:
  std::vector<GDI::EntityType> _consumables;
  std::vector<ViewModels::ConsumableViewModel*> _consumablesButtons;
};

class ArsenalWindow final : public Lumora::UI::UIWindow {
 public:
  using EOpenType = Lumora::UI::UIManager::EOpenType;
  using WindowHandle = Lumora::UI::UIManager::WindowHandle;
  static constexpr GDI::EntityType FirstChestArmor{0x3001};

  Platform::ObjectRef<ArsenalWindow_WeaponTab> _windowWeaponContent;
  Platform::ObjectRef<ArsenalWindow_EquipmentTab> _equipmentContent;
  Platform::ObjectRef<ArsenalWindow_ConsumablesTab> _consumableContent;
  std::int32_t Tab = 0;

  WindowHandle Open(std::int32_t tab);
  WindowHandle Open(GDI::WeaponItem item, EOpenType openType);
  WindowHandle Open(GDI::EntityType entityType, EOpenType openType);
  void SelectTab(std::int32_t tab);
  bool IsSelectedTab(std::int32_t tab) const { return tab == Tab; }
  void OnValidated(Lumora::AsyncApi::Core::EMessageStatus status);

  void MakeBindReadyAndRebindAll() override;
  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  std::string DataText(const std::any& data) const override;

  static void Describe(Platform::ClassBuilder<ArsenalWindow>& c);

 private:
  WindowHandle OpenWith(ArsenalOpenData data, EOpenType openType);
  ReplyListeners _validated;
};

}  // namespace Korvane::View::UI
