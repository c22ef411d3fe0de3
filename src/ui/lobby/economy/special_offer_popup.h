// Popup that shows one held offer over the lobby. It opens and closes itself, outside the window
// history. The close button shows once _delayButtonClose has passed; an Ok buy or the offer running out
// closes it, and any other answer rebinds it. Main thread only.
#pragma once

#include <cstdint>

#include "gamedata/loot_info.h"
#include "messaging/message_header.h"
#include "ui/lobby/economy/shop_item_view_model.h"
#include "uikit/binding/binder.h"

namespace Platform {
class Transform;
}

namespace Korvane::View::UI {

class SpecialOfferPopup final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  // [SECTION] Set in the scene
  Platform::ObjectRef<Platform::Transform> _itemContainer;
  float _delayButtonClose = 0.0f;  // engine seconds after opening

  void Open(const GDI::Loot::ShopLootBoxInfo& offer);
  void Close();
  bool IsOpen() const;
  // No local price check: the server decides, and a price that cannot be paid comes back refused.
  void BuyProduct(const GDI::Loot::ShopLootBoxInfo& offer);
  void MakeBindReadyAndRebindAll() override;

  // [SECTION] Bindable
  bool ShowButtonClose() const { return _showButtonClose; }

  const GDI::Loot::ShopLootBoxInfo* Offer() const { return _shopLootBoxInfo; }
  std::int32_t BlackOutTicket() const { return _purchase.Ticket(); }
  bool BuyPending() const { return _purchase.Pending(); }

  static void Describe(Platform::ClassBuilder<SpecialOfferPopup>& c);

 protected:
  void Update() override;

 private:
  void OnBuyStatus(Lumora::AsyncApi::Core::EMessageStatus status);

  bool _showButtonClose = false;
  const GDI::Loot::ShopLootBoxInfo* _shopLootBoxInfo = nullptr;
  double _timeOpen = 0;     // engine time
  OfferPurchase _purchase;  // the blackout ticket and the buy that waits
};

}  // namespace Korvane::View::UI
