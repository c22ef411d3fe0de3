// The temporary-weapon window: one lent weapon through its card, in the state its opener chose (a look
// from a card or reward row, a loot-box reward just received, the end-of-battle discard). It shows the
// uses granted and the prolong price and prolongs and equips at once. One lives in the lobby's window
// manager, one in the battle's player window manager. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "profile/store/arsenal_store.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::View::UI {

class ArsenalTempWeaponWindow final : public Lumora::UI::SimpleOpenUIWindow {
 public:
  enum class WindowState : std::int32_t { Preview = 0, Received = 1, Discard = 2 };
  using TempWeapon = Profile::Store::ArsenalStore::TempWeapon;
  // The history data.
  using OpenData = std::pair<WindowState, TempWeapon>;

  Platform::ObjectRef<ViewModels::WeaponViewModel> _weaponView;

  Lumora::UI::UIManager::WindowHandle Open(WindowState state, TempWeapon tempWeapon,
                                           Lumora::UI::UIManager::EOpenType openType);

  // [SECTION] Bindable
  WindowState State() const { return _windowState; }
  bool IsWindowState(std::int32_t state) const { return static_cast<std::int32_t>(_windowState) == state; }
  std::string GrantedCount(const std::string& localizedTemplate) const;
  bool IsCanProlong() const;
  // The record the prices come from: the stored one when the arsenal holds the weapon (the server
  // charges by its count), else the window's own.
  TempWeapon PricedRecord() const;
  GDI::Loot::Price ProlongPriceValue() const;
  std::string ProlongPrice(const std::string& localizedTemplate) const;
  bool CanGoToArsenal() const;
  void GoToArsenal();
  // Returns at once; the reply is read by the window itself.
  void ProlongAndEquipTempWeapon();

  const TempWeapon& Record() const { return _tempWeapon; }

  // [SECTION] Window
  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  void MakeBindReadyAndRebindAll() override;

  static void Describe(Platform::ClassBuilder<ArsenalTempWeaponWindow>& c);

 private:
  Platform::Task<void> SetupCard();

  WindowState _windowState = WindowState::Preview;
  TempWeapon _tempWeapon;
};

}  // namespace Korvane::View::UI
