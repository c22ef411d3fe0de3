// The arsenal by tiers: every weapon of the game, owned or not, as weapon cards grouped by design tier in
// one scrolling list, with one button per group that scrolls to it; the stored temporary weapons form the
// group "T", always first. Rebuilt from the profile cache on every show and every rebind (an equip status
// rebinds it). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamedata/owned_items.h"
#include "ui/lobby/economy/reply_listeners.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/widgets/ui_manager.h"

namespace CustomUI {
class CustomScrollRect;
}

namespace Korvane::View::UI {

class ArsenalWindowV3 final : public Lumora::UI::UIWindow {
 public:
  static constexpr std::int32_t TierGroups = 7;    // design tiers 1..7 are keys 0..6
  static constexpr std::uint8_t TempGroupKey = 7;  // "T"
  static constexpr std::int32_t NoForcedScroll = -1;

  const std::array<std::string, 8> _groupsNames = {"E", "D", "C", "B", "A", "A<sup>+", "S", "T"};
  Platform::ObjectRef<CustomUI::CustomScrollRect> _weaponsScrollRect;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _groupPrefab;
  Platform::ObjectRef<ViewModels::WeaponViewModel> _weaponViewModelPrefab;
  Platform::ObjectRef<Platform::Transform> _tiersButtonsContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _tierButtonPrefab;

  // With the equipped weapon, or with a given one; the list scrolls to that weapon's group.
  Lumora::UI::UIManager::WindowHandle Open();
  Lumora::UI::UIManager::WindowHandle Open(GDI::WeaponItem item, Lumora::UI::UIManager::EOpenType openType);

  // [SECTION] Bindable
  bool IsSelectedGroup(std::int32_t indexGroup) const;
  std::int32_t Consumables_MedKit() const;
  std::int32_t Consumables_Ammo() const;

  // The group key of a weapon: design tier clamped into 1..7, minus 1 (logged once per weapon).
  std::uint8_t GroupKeyOf(const GDI::WeaponItem& weapon);
  // Grouping of the arsenal; the temporary group under TempGroupKey.
  void ExtractWeapons();
  const std::map<std::uint8_t, std::vector<GDI::WeaponItem>>& WeaponsPerTier() const {
    return _weaponsPerTier;
  }
  // The group keys in list order (the temporary group first).
  const std::vector<std::uint8_t>& GroupOrder() const { return _groupOrder; }
  std::int32_t ForcedScroll() const { return _forceScrollAtGroup; }
  // The list position the last forced scroll went to; -1 for none.
  std::int32_t LastScrolledPosition() const { return _lastScrolledPosition; }

  // [SECTION] Window
  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  void MakeBindReadyAndRebindAll() override;

  static void Describe(Platform::ClassBuilder<ArsenalWindowV3>& c);

 protected:
  void Awake() override;

 private:
  void SetupList();

  std::int32_t _forceScrollAtGroup = NoForcedScroll;
  std::map<std::uint8_t, std::vector<GDI::WeaponItem>> _weaponsPerTier;
  std::vector<std::uint8_t> _groupOrder;
  std::int32_t _lastScrolledPosition = NoForcedScroll;
  std::set<std::uint16_t> _tierLogged;  // weapon types whose tier was clamped, logged once
  ReplyListeners _listeners;            // rebinds on the replies while shown
};

}  // namespace Korvane::View::UI
