// The preview window: any weapon through its card for a look, with a flag the screen uses to show the
// weapon's perk information. It keeps the weapon of its last Open in its fields (it opens without history
// data), so showing it again from history shows that weapon. Main thread only.
#pragma once

#include "gamedata/owned_items.h"
#include "ui/lobby/economy/weapon_view_model.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::View::UI {

class ArsenalPreviewWindow final : public Lumora::UI::UIWindow {
 public:
  Platform::ObjectRef<ViewModels::WeaponViewModel> _viewModel;

  Lumora::UI::UIManager::WindowHandle Open(GDI::WeaponItem weapon, bool isBuffInfo);
  bool IsBuffInfo() const { return _isBuffInfo; }
  const GDI::WeaponItem& Weapon() const { return _weaponItem; }

  void Show(bool fromHistory) override;

  static void Describe(Platform::ClassBuilder<ArsenalPreviewWindow>& c);

 private:
  Platform::Task<void> SetupCard();

  GDI::WeaponItem _weaponItem;
  bool _isBuffInfo = false;
};

}  // namespace Korvane::View::UI
