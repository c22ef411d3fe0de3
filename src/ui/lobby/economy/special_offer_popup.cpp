// The popup of one held offer over the lobby; see the header.
#include "ui/lobby/economy/special_offer_popup.h"

#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "profile/server/profile_api.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

namespace {
using Lumora::AsyncApi::Core::EMessageStatus;
using ViewModels::ShopItemViewModel;
}  // namespace

// Shows one offer as a card spawned from a prefab and passes a buy from that card on to the
// purchase code. Open stores the offer and the time and rebuilds the card; Update compares that
// time with the clock to reveal the close button. The card's callbacks and the answer to a buy
// hold an ObjectRef to the popup, so they do nothing once it is gone. OnBuyStatus then either
// closes the popup or rebuilds the card. The offer is held by pointer, so it must outlive its use
// here.
void SpecialOfferPopup::Open(const GDI::Loot::ShopLootBoxInfo& offer) {
  _shopLootBoxInfo = &offer;
  gameObject()->SetActive(true);
  _timeOpen = Platform::Clock::Default().Time();
  _showButtonClose = false;
  MakeBindReadyAndRebindAll();
}

void SpecialOfferPopup::Close() {
  gameObject()->SetActive(false);
}

bool SpecialOfferPopup::IsOpen() const {
  return gameObject()->activeSelf();
}

void SpecialOfferPopup::Update() {
  // The comparison is strict: opened at 10 with a delay of 3, the button is still hidden at 13.0
  // and shows on the first frame after it.
  const bool show = _delayButtonClose < Platform::Clock::Default().Time() - _timeOpen;
  if (show == _showButtonClose) return;
  _showButtonClose = show;
  // The button's binder reads the flag once when bound, so a change must be pushed to it.
  RebindProperty("ShowButtonClose");
}

void SpecialOfferPopup::MakeBindReadyAndRebindAll() {
  APropertyBindableBehaviour::MakeBindReadyAndRebindAll();
  Platform::Transform* container = _itemContainer.Get();
  if (container == nullptr || _shopLootBoxInfo == nullptr) return;
  // The old card goes before the template is looked up, so a missing template leaves an empty
  // container and not the card of an earlier offer.
  Lumora::UI::AnItemsPanel::ClearContainer(*container);
  const UIInfo* icons = Progression::Icons();
  Platform::GameObject* prefab =
      icons != nullptr ? icons->GetShopLootViewPrefab(_shopLootBoxInfo->PopupView) : nullptr;
  const ShopItemViewModel* cardTemplate =
      prefab != nullptr ? prefab->GetComponent<ShopItemViewModel>() : nullptr;
  if (cardTemplate == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Warning,
                             "[SpecialOfferPopup] - no card template for view " +
                                 std::to_string(static_cast<int>(_shopLootBoxInfo->PopupView)),
                             this);
    return;
  }
  ShopItemViewModel* card = Lumora::UI::AnItemsPanel::SpawnWidget(*container, *cardTemplate, false);
  const Platform::ObjectRef<SpecialOfferPopup> self(this);
  card->Setup(
      _shopLootBoxInfo,
      [self](const GDI::Loot::ShopLootBoxInfo& offer) {
        if (SpecialOfferPopup* popup = self.Get()) popup->BuyProduct(offer);
      },
      [self] {
        if (SpecialOfferPopup* popup = self.Get()) popup->Close();
      });
  // Activated after Setup, so the card already has its offer and both callbacks when it becomes
  // active.
  card->gameObject()->SetActive(true);
}

void SpecialOfferPopup::BuyProduct(const GDI::Loot::ShopLootBoxInfo& offer) {
  if (BuyPending()) return;  // the blackout stands for the one buy that waits
  // This refusal comes before the blackout is raised, so there is none to take down on return.
  if (offer.IsInApp()) {
    Platform::LogOutput::Log(Platform::LogType::Warning,
                             "[SpecialOfferPopup] - BuyProduct: " + offer.Type().ToString() +
                                 " is sold through the platform store; nothing sent",
                             this);
    return;
  }
  _purchase.ShowBlackout();
  const Platform::ObjectRef<SpecialOfferPopup> self(this);
  _purchase.Send(*this, "SpecialOfferPopup", offer.Type(), [self](EMessageStatus status) {
    if (SpecialOfferPopup* popup = self.Get()) popup->OnBuyStatus(status);
  });
}

void SpecialOfferPopup::OnBuyStatus(EMessageStatus status) {
  if (status == EMessageStatus::Ok) {
    Close();
    return;
  }
  // The popup stays open with a fresh card. _timeOpen is left alone, so a close button already
  // showing does not hide again.
  MakeBindReadyAndRebindAll();
}

void SpecialOfferPopup::Describe(Platform::ClassBuilder<SpecialOfferPopup>& c) {
  using P = SpecialOfferPopup;
  c.Name("Korvane.View.UI.SpecialOfferPopup")
      .Base<APropertyBindableBehaviour>()
      .Field("_itemContainer", &P::_itemContainer)
      .Field("_delayButtonClose", &P::_delayButtonClose)
      .Property("ShowButtonClose", &P::ShowButtonClose, {"Bindable"})
      .Method("Close", &P::Close, {"Callable"});
}

}  // namespace Korvane::View::UI
