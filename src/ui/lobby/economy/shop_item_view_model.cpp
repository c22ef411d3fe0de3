// The card of one shop offer; see shop_item_view_model.h.
#include "ui/lobby/economy/shop_item_view_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "framework/string_format.h"
#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

// [SECTION] OfferPurchase

bool OfferPurchase::Pending() const {
  // The flag alone does not hold a purchase pending. If no status arrives, the deadline passes and
  // the answer becomes false, so an unanswered request cannot block buying for good.
  return _pending && Platform::Clock::Default().Time() < _pendingUntil;
}

void OfferPurchase::ShowBlackout() {
  GameView::ShowBlackout(BlackoutSeconds, _ticket, GameView::EAlphaChanel::Translucent);
}

void OfferPurchase::ReleaseBlackout() {
  // Without a ticket there is no blackout of this record to take down.
  if (_ticket != GameView::NoTicket) GameView::DisableBlackout(_ticket);
}

// Marks the purchase pending, sends it, and undoes the mark on the status or on a failed send.
// Neither the blackout nor a check of Pending() happens here; both are the caller's part.
bool OfferPurchase::Send(Platform::Component& owner, std::string_view screen, GDI::EntityType box,
                         std::function<void(EMessageStatus)> onStatus) {
  // Set before the request goes out. If it were set afterwards, a status delivered during the call
  // would be overwritten and the purchase would look pending until the deadline.
  _pending = true;
  _pendingUntil = Platform::Clock::Default().Time() + BlackoutSeconds;
  // The owner holds this record: the status runs only while the owner lives.
  const bool sent = PurchaseRequest::Send(
      owner, screen, "BuyProduct", [box](Profile::Api::IProfileApi& api) { return api.BuyBox(box); },
      PurchaseRequest::Effects({}, [this, onStatus = std::move(onStatus)](EMessageStatus status) {
        // The state is cleared and the blackout released before the caller's handler runs, so the
        // handler finds the purchase finished and may start another.
        _pending = false;
        ReleaseBlackout();
        if (onStatus) onStatus(status);
      }));
  // This branch clears up without running onStatus; the caller learns of the failure from the
  // false result.
  if (!sent) {
    _pending = false;
    ReleaseBlackout();
  }
  return sent;
}

}  // namespace Korvane::View::UI

namespace Korvane::View::UI::ViewModels {

namespace {

using GDI::Loot::LootItem;
using GDI::Loot::RewardType;
using Profile::Store::LootStore;

// The held slot of a special offer, only while it has time left: an ended slot keeps its box id, and a
// copy of it would report the offer over on every check.
LootStore::BoxStore RunningSlotOf(GDI::EntityType box) {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr) return {};
  for (std::int32_t i = 0; i < LootStore::SpecialOfferBoxesCount; ++i) {
    const LootStore::BoxStore slot = profile->Loot().GetSpecialOfferBox(i);
    // All three conditions matter: a filled slot, the wanted box, and time left. The first match
    // is returned, and no match gives an empty slot.
    if (!slot.IsNone() && slot.Type == box && slot.LeftTime().Ticks > 0) return slot;
  }
  return {};
}

}  // namespace

void ShopItemViewModel::Awake() {
  APropertyBindableBehaviour::Awake();
  // The row template may sit in the container it fills: clearing the rows must not take it.
  if (Platform::GameObject* row = _rewardPrefab.Get()) {
    // Moved next to the container instead of inside it. The template is then switched off, so it
    // serves as a model for copies and is not itself a visible row.
    Platform::Transform* container = _rewardsContainer.Get();
    if (container != nullptr && row->transform().parent() == container)
      row->transform().SetParent(container->parent(), true);
    row->SetActive(false);
  }
}

// Replaces everything the card holds about an offer, then rebinds. A null info is accepted and
// gives an empty card: no rewards, empty texts, no icons and no purchase on click.
void ShopItemViewModel::Setup(const GDI::Loot::ShopLootBoxInfo* info, OfferAction onClick,
                              std::function<void()> onTimeOver) {
  _info = info;
  // Emptied first, so a card reused for an ordinary offer does not go on counting down the
  // previous special offer.
  _specialOfferBoxStore = {};
  if (info != nullptr && info->ShopLootBoxType == GDI::Loot::EShopLootBoxType::SpecialOffer)
    _specialOfferBoxStore = RunningSlotOf(info->Type());
  _onClick = std::move(onClick);
  _onTimeOver = std::move(onTimeOver);
  // Lowered for the new offer; left raised from an earlier one, it would keep Update from
  // reporting this offer's end.
  _timeOverRaised = false;
  _lootItems.clear();
  if (info != nullptr) {
    _lootItems = info->GetAllUniqueLootItems();
    // Skins and skin cards are taken out of the list, so the reward rows do not include them.
    std::erase_if(_lootItems, [](const LootItem& item) {
      return item.Reward == RewardType::SkinCard || item.Reward == RewardType::Skin;
    });
  }
  MakeBindReadyAndRebindAll();
}

// Extends the base rebind with the reward rows, which are built objects and not bound members. A
// rebind from elsewhere therefore refreshes them too.
void ShopItemViewModel::MakeBindReadyAndRebindAll() {
  APropertyBindableBehaviour::MakeBindReadyAndRebindAll();
  FillRewards();
}

void ShopItemViewModel::FillRewards() {
  Platform::Transform* container = _rewardsContainer.Get();
  Platform::GameObject* row = _rewardPrefab.Get();
  // A card without a container or row template simply has no reward list.
  if (container == nullptr || row == nullptr) return;
  // Old rows go first; otherwise each rebind would add the list once more.
  Lumora::UI::AnItemsPanel::ClearContainer(*container);
  for (const LootItem& item : _lootItems) {
    const bool wasActive = row->activeSelf();
    // The template is inactive while it is copied, so the copy starts inactive as well and is set
    // up before it is switched on. The template's own state is put back straight after, which
    // matters if this runs before Awake has switched it off.
    row->SetActive(false);
    Platform::GameObject* copy = Platform::Instantiate(*row, container);
    row->SetActive(wasActive);
    Progression::SetupRewardRow(copy, item);
    copy->SetActive(true);
  }
}

// Checks at intervals of TimeCheckSeconds whether the held special offer has ended. An ordinary
// offer holds no slot, so nothing is reported for it.
void ShopItemViewModel::Update() {
  const double now = Platform::Clock::Default().Time();
  if (now < _timer) return;
  // Moved on before the early returns, so cards with nothing to watch also wait for the next
  // interval.
  _timer = now + TimeCheckSeconds;
  if (_specialOfferBoxStore.IsNone() || _timeOverRaised) return;
  if (_specialOfferBoxStore.LeftTime().Ticks > 0) return;
  // Raised before the call, so the end is reported once per Setup even if the handler causes
  // another Update.
  _timeOverRaised = true;
  if (_onTimeOver) _onTimeOver();
}

// [SECTION] Bindable

std::string ShopItemViewModel::Name() const {
  return _info != nullptr ? Progression::Localize(_info->Type().LocalizeNameKey()) : std::string();
}

std::string ShopItemViewModel::Description() const {
  return _info != nullptr ? Progression::Localize(_info->Type().LocalizeDescriptionKey()) : std::string();
}

Platform::Sprite* ShopItemViewModel::Icon() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr && _info != nullptr ? icons->GetShopLootIcon(_info->ShopIcon) : nullptr;
}

// The backgrounds share the offer's rarity and differ in the view asked for: the offer's shop view
// here, the fixed Mini view for the small card and the offer's popup view for the popup.
Platform::Sprite* ShopItemViewModel::ShopBackground() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr && _info != nullptr ? icons->GetShopLootRarityBb(_info->RarityBG, _info->ShopView)
                                              : nullptr;
}

Platform::Sprite* ShopItemViewModel::MiniBackground() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr && _info != nullptr
             ? icons->GetShopLootRarityBb(_info->RarityBG, GDI::Loot::EShopLootView::Mini)
             : nullptr;
}

Platform::Sprite* ShopItemViewModel::PopupBackground() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr && _info != nullptr ? icons->GetShopLootRarityBb(_info->RarityBG, _info->PopupView)
                                              : nullptr;
}

// Gives the bare number, with no currency sprite, unlike FormattedPrice.
std::string ShopItemViewModel::DiscountFormattedPrice() const {
  if (_info == nullptr) return {};
  return std::to_string(PriceBeforeDiscount(_info->OpenPrice.Amount, _info->Discount));
}

std::string ShopItemViewModel::FormattedPrice() const {
  return _info != nullptr ? FormattedPriceOf(_info->OpenPrice) : std::string();
}

std::string ShopItemViewModel::OfferAvailableTimeLeft() const {
  return TimeLeftText(_specialOfferBoxStore.LeftTime());
}

// [SECTION] Commands

void ShopItemViewModel::OpenInfo() {
  auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
  if (lobby == nullptr || _info == nullptr) return;
  // The value 1 is the box count the info window shows, so an offer is presented as one box.
  LootItem box(RewardType::Lootbox, _info->Type(), 1);
  Progression::OpenLootInfo(*lobby, box);
}

// The card does not buy by itself: it passes its offer to the action given in Setup, and a click
// without an action or an offer does nothing.
void ShopItemViewModel::OnClickBuy() {
  if (_onClick && _info != nullptr) _onClick(*_info);
}

// [SECTION] Texts and prices

std::string ShopItemViewModel::FormattedPriceOf(const GDI::Loot::Price& price) {
  return Lumora::StringFormat("{0}<sprite=\"currency\" name=\"{1}\">", price.Amount,
                              GDI::ECurrencyExtensions::GetLocalizationKey(price.Curr()));
}

// Works back from the discounted price to the full one. An amount of 99 at a discount of 50 gives
// 100 / 50 × 99 = 198, and a discount of 0 returns the amount within float precision.
std::uint32_t ShopItemViewModel::PriceBeforeDiscount(std::uint32_t amount, std::uint16_t discount) {
  if (discount >= 100) return amount;  // no price before a whole discount: the division has no meaning
  const float before = 100.0f / static_cast<float>(100 - discount) * static_cast<float>(amount);
  const double rounded = std::nearbyint(static_cast<double>(before));
  constexpr double top = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
  // A steep discount on a large amount can pass the 32-bit range, and converting such a double to
  // an integer is undefined; the clamp comes first for that reason.
  return static_cast<std::uint32_t>(std::clamp(rounded, 0.0, top));
}

std::string ShopItemViewModel::TimeLeftText(const Lumora::TimeSpan& left) {
  // Zero and negative spans share one text, so an ended offer does not show negative parts.
  if (left.Ticks <= 0) return "00:00:00";
  // The usual text takes nine bytes with its terminator, as in "01:02:03"; snprintf cuts anything
  // longer to fit the buffer.
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", left.Hours(), left.Minutes(), left.Seconds());
  return text;
}

// The strings are the names under which bindings find the members. A C++ member may be renamed if
// its string stays; a changed string cuts off whatever is bound to it.
void ShopItemViewModel::Describe(Platform::ClassBuilder<ShopItemViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using V = ShopItemViewModel;
  c.Name("Korvane.View.UI.ViewModels.ShopItemViewModel")
      .Base<APropertyBindableBehaviour>()
      .Field("_rewardsContainer", &V::_rewardsContainer)
      .Field("_rewardPrefab", &V::_rewardPrefab)
      .Property("Name", &V::Name, bindable)
      .Property("IsShowDesc", &V::IsShowDesc, bindable)
      .Property("Description", &V::Description, bindable)
      .Property("Icon", &V::Icon, bindable)
      .Property("ShopBackground", &V::ShopBackground, bindable)
      .Property("MiniBackground", &V::MiniBackground, bindable)
      .Property("PopupBackground", &V::PopupBackground, bindable)
      .Property("DiscountValue", &V::DiscountValue, bindable)
      .Property("DiscountFormattedPrice", &V::DiscountFormattedPrice, bindable)
      .Property("FormattedPrice", &V::FormattedPrice, bindable)
      .Property("IsSpecialOfferBoxStore", &V::IsSpecialOfferBoxStore, bindable)
      .Property("OfferAvailableTimeLeft", &V::OfferAvailableTimeLeft, bindable)
      .Property("ShopOfferSign", &V::ShopOfferSign, bindable)
      .Property("RewardsListCount", &V::RewardsListCount, bindable)
      .Method("OpenInfo", &V::OpenInfo, callable)
      .Method("OnClickBuy", &V::OnClickBuy, callable);
}

}  // namespace Korvane::View::UI::ViewModels
