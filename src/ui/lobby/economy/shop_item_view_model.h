// The card of one shop offer, in the shop window and in the special-offer popup: the offer's name, icon,
// backgrounds, prices and sign, what it can give as reward rows, and, for a special offer held in a
// profile slot, the time left, checked once a second. Set up by its owner, which decides what a buy and
// an expiry do. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/time_span.h"
#include "gamedata/loot_info.h"
#include "messaging/message_header.h"
#include "profile/store/loot_store.h"
#include "uikit/binding/binder.h"

namespace Platform {
class Sprite;
class Transform;
class GameObject;
}  // namespace Platform

namespace Korvane::View::UI {

// One box purchase at a time under the lobby blackout (translucent, 20 s), for the shop window and the
// special-offer popup: a second buy while one waits for its status is refused, since it would take a new
// blackout ticket and leave the first overlay up for its whole time.
class OfferPurchase {
 public:
  using EMessageStatus = Lumora::AsyncApi::Core::EMessageStatus;
  static constexpr float BlackoutSeconds = 20.0f;  // game seconds; the wait for the status ends with it

  bool Pending() const;
  std::int32_t Ticket() const { return _ticket; }
  void ShowBlackout();
  void ReleaseBlackout();
  // Sends BuyBox for the box (the blackout must be up); onStatus runs after the blackout is released,
  // while the owner lives. False (blackout released) when nothing could be sent.
  bool Send(Platform::Component& owner, std::string_view screen, GDI::EntityType box,
            std::function<void(EMessageStatus)> onStatus);

 private:
  std::int32_t _ticket = -1;
  bool _pending = false;
  double _pendingUntil = 0;  // engine time
};

}  // namespace Korvane::View::UI

namespace Korvane::View::UI::ViewModels {

class ShopItemViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using OfferAction = std::function<void(const GDI::Loot::ShopLootBoxInfo&)>;
  static constexpr double TimeCheckSeconds = 1.0;  // engine seconds between two expiry checks

  // [SECTION] Set in the scene
  Platform::ObjectRef<Platform::Transform> _rewardsContainer;
  Platform::ObjectRef<Platform::GameObject> _rewardPrefab;  // one reward row

  // Binds the card to an offer (the design data outlives the card); a null offer shows nothing.
  void Setup(const GDI::Loot::ShopLootBoxInfo* info, OfferAction onClick, std::function<void()> onTimeOver);
  void MakeBindReadyAndRebindAll() override;

  // [SECTION] Bindable
  std::string Name() const;
  bool IsShowDesc() const { return _info != nullptr && _info->ShowDescription; }
  std::string Description() const;
  Platform::Sprite* Icon() const;
  Platform::Sprite* ShopBackground() const;
  Platform::Sprite* MiniBackground() const;
  Platform::Sprite* PopupBackground() const;
  std::int32_t DiscountValue() const { return _info != nullptr ? _info->Discount : 0; }
  std::string DiscountFormattedPrice() const;
  std::string FormattedPrice() const;
  bool IsSpecialOfferBoxStore() const { return !_specialOfferBoxStore.IsNone(); }
  std::string OfferAvailableTimeLeft() const;
  GDI::Loot::EShopOfferSign ShopOfferSign() const {
    return _info != nullptr ? _info->OfferSign : GDI::Loot::EShopOfferSign::Nothing;
  }
  std::int32_t RewardsListCount() const { return static_cast<std::int32_t>(_lootItems.size()); }

  // [SECTION] Commands
  void OpenInfo();
  void OnClickBuy();

  // [SECTION] Texts and prices (pure)
  // "{amount}<sprite="currency" name="{currency key}">".
  static std::string FormattedPriceOf(const GDI::Loot::Price& price);
  // The price before a discount in percent: 100 / (100 - discount) × amount in single precision, to the
  // nearest (ties to even), held to the 32-bit range. A discount of 100 or more has no such price: the
  // amount itself.
  static std::uint32_t PriceBeforeDiscount(std::uint32_t amount, std::uint16_t discount);
  // "hh:mm:ss" of the hours of the day part (whole days are not shown); a time past gives "00:00:00".
  static std::string TimeLeftText(const Lumora::TimeSpan& left);

  const GDI::Loot::ShopLootBoxInfo* Info() const { return _info; }
  const Profile::Store::LootStore::BoxStore& SpecialOfferBoxStore() const { return _specialOfferBoxStore; }
  const std::vector<GDI::Loot::LootItem>& LootItems() const { return _lootItems; }

  static void Describe(Platform::ClassBuilder<ShopItemViewModel>& c);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void FillRewards();

  const GDI::Loot::ShopLootBoxInfo* _info = nullptr;
  Profile::Store::LootStore::BoxStore _specialOfferBoxStore;  // empty: not a held special offer
  OfferAction _onClick;
  std::function<void()> _onTimeOver;
  bool _timeOverRaised = false;  // the owner's rebuild replaces the card; once is enough
  std::vector<GDI::Loot::LootItem> _lootItems;
  double _timer = 0;  // engine time of the next expiry check
};

}  // namespace Korvane::View::UI::ViewModels
