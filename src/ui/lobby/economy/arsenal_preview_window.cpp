// The preview window; see arsenal_preview_window.h.
#include "ui/lobby/economy/arsenal_preview_window.h"

namespace Korvane::View::UI {

// Shows one weapon on a card for a look. Open stores the weapon and the flag before it asks the
// window manager to show the window, so a later Show finds them in place and starts SetupCard,
// which loads the weapon with its model. Without a manager the fields still change, but the handle
// comes back empty.
Lumora::UI::UIManager::WindowHandle ArsenalPreviewWindow::Open(GDI::WeaponItem weapon, bool isBuffInfo) {
  _weaponItem = weapon;
  _isBuffInfo = isBuffInfo;
  Lumora::UI::UIManager* manager = Manager();
  if (manager == nullptr) return {};
  return manager->Open(*this, {}, Lumora::UI::UIManager::EOpenType::Open);
}

void ArsenalPreviewWindow::Show(bool fromHistory) {
  UIWindow::Show(fromHistory);
  Platform::Task<void> card = SetupCard();  // the frame loop goes on meanwhile
  (void)card;
}

Platform::Task<void> ArsenalPreviewWindow::SetupCard() {
  const Platform::ObjectRef<ArsenalPreviewWindow> self(this);
  ViewModels::WeaponViewModel* card = _viewModel.Get();
  if (card != nullptr) {
    Platform::Task<void> model = card->SetItemWithModel(_weaponItem, false, -1);
    co_await model;
  }
  // The window or its card may be destroyed while the model loads, so both are looked up again
  // through references after the await.
  ArsenalPreviewWindow* window = self.Get();
  if (window == nullptr) co_return;
  if (ViewModels::WeaponViewModel* alive = window->_viewModel.Get()) alive->ResetWeapon3DRotation();
  window->MakeBindReadyAndRebindAll();
}

void ArsenalPreviewWindow::Describe(Platform::ClassBuilder<ArsenalPreviewWindow>& c) {
  c.Name("Korvane.View.UI.ArsenalPreviewWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_viewModel", &ArsenalPreviewWindow::_viewModel)
      .Property("IsBuffInfo", &ArsenalPreviewWindow::IsBuffInfo, {"Bindable"});
}

}  // namespace Korvane::View::UI
