// The loot-box screen; see loot_window.h.
#include "ui/lobby/economy/loot_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <span>

#include "framework/string_format.h"
#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/price.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/type_catalogue_enum.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/economy/reward_view_model.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/progression_support.h"

namespace Korvane::View::UI {

using GDI::Loot::Price;
using Lumora::AsyncApi::Core::EMessageStatus;
using Profile::Store::ELootBoxType;

namespace {
constexpr const char* Screen = "LootWindow";
using Analytics = Integrations::Analytics::Ingame;

// Both the design data and its loot section may be absent, so the result has to be tested. Callers
// fall back on their own: a price of 0, no timer slots, or no league box.
const GDI::Loot::LootGdInfoSection* LootSection() {
  const GDI::GDInfo* info = DesignData();
  return info != nullptr ? info->Loot() : nullptr;
}

// Writes to the log only; a caller that wants the player to see the refusal does that separately,
// as AccelerateLootBox does.
void LogRefusal(std::string_view action, EMessageStatus status) {
  Platform::LogOutput::Log(Platform::LogType::Error,
                           Lumora::StringFormat("[{0}] - {1}: {2}", Screen, std::string(action),
                                                Lumora::AsyncApi::Core::ToString(status)));
}

// A catalogue sprite as the popup's icon: the catalogue keeps it, so the handle owns nothing.
Lumora::Binding::SpriteHandle Borrowed(Platform::Sprite* sprite) {
  return Lumora::Binding::SpriteHandle(sprite, [](Platform::Sprite*) {});
}
}  // namespace

const GDI::Loot::LootBoxInfo* LootboxViewModelData::Info() const {
  // The flag is set even when the lookup finds nothing, so a box type without design data is
  // looked up once per entry and not on every bind. An empty slot leaves the flag clear and
  // returns the initial null.
  if (!_looked && !Box.IsNone()) {
    _looked = true;
    _info = LootReading::BoxInfo(Box.Type, Screen);
  }
  return _info;
}

namespace ViewModels {

// The entry is stored before the rebind because the bound getters read _data. The copy takes the
// entry's cached design lookup with it.
void LootBoxViewModel::Setup(const LootboxViewModelData& entry) {
  _data = entry;
  MakeBindReadyAndRebindAll();
}

double LootBoxViewModel::SecondsLeft() const {
  // The subtraction is done in whole ticks and only then turned into seconds. The result goes
  // negative once the target time has passed, and callers test for zero or below.
  const std::int64_t ticks = _data.Box.TargetTime().Ticks - Profile::Store::ProfileTime::UtcNow().Ticks;
  return static_cast<double>(ticks) / static_cast<double>(Lumora::TimeSpan::TicksPerSecond);
}

Price LootBoxViewModel::AcceleratePriceFor(double secondsLeft) {
  const GDI::Loot::LootGdInfoSection* loot = LootSection();
  const float perHour = loot != nullptr ? loot->HardMoneyPerHour : 0.0f;
  const float amount = std::ceil(perHour * static_cast<float>(secondsLeft / 3600.0));
  // The test is negated because comparing NaN with anything is false: "amount <= 0" would let NaN
  // through to the integer cast, which is undefined for it. Missing design data also ends here,
  // through a rate of 0.
  if (!(amount > 0.0f)) return Price(GDI::ECurrency::MoneyHard, 0);  // NaN, zero or negative
  // As a float the 32-bit maximum rounds up to 4294967296, which no longer fits the integer. The
  // comparison therefore includes equality; the next smaller float, 4294967040, still casts
  // correctly.
  if (amount >= static_cast<float>(std::numeric_limits<std::uint32_t>::max()))
    return Price(GDI::ECurrency::MoneyHard, std::numeric_limits<std::uint32_t>::max());
  return Price(GDI::ECurrency::MoneyHard, static_cast<std::uint32_t>(amount));
}

// 255 stands for "no timer box". An empty timer slot gets it too, because without a box there is
// no design info to read the type from.
std::int32_t LootBoxViewModel::TimerBoxIndex() const {
  const GDI::Loot::LootBoxInfo* info = _data.Info();
  return info != nullptr && info->LootboxType == GDI::Loot::ELootboxType::Timer ? _data.Index : 255;
}

std::int32_t LootBoxViewModel::BuySlotPrice() const {
  const GDI::Loot::LootGdInfoSection* loot = LootSection();
  return loot != nullptr ? static_cast<std::int32_t>(loot->BuySlotPrice.Amount) : 0;
}

// The group is tested first so that an empty timer slot, which has no design info, still counts as
// Timer. For other entries the design data decides, with Pay as the fallback.
GDI::Loot::ELootboxType LootBoxViewModel::LootboxType() const {
  if (_data.Group == ELootBoxType::Timer) return GDI::Loot::ELootboxType::Timer;
  const GDI::Loot::LootBoxInfo* info = _data.Info();
  return info != nullptr ? info->LootboxType : GDI::Loot::ELootboxType::Pay;
}

// Null when either the box's design info or the icon catalogue is absent. The popups receive the
// same sprite through a handle that does not own it.
Platform::Sprite* LootBoxViewModel::Icon() const {
  const GDI::Loot::LootBoxInfo* info = _data.Info();
  const UIInfo* icons = Progression::Icons();
  return info != nullptr && icons != nullptr ? icons->GetLootIcon(info->Icon) : nullptr;
}

bool LootBoxViewModel::ShowLootboxXCount() const {
  return Progression::Toggles().Loot_ShowXCountOnBoxes;
}

std::string LootBoxViewModel::LootRewardCount() const {
  return std::to_string(_data.Box.RewardsCount());
}

std::string LootBoxViewModel::TimeToOpen() {
  // Read once, so that the end-of-wait test and the printed text use the same moment.
  const double left = SecondsLeft();
  if (left <= 0.0) {
    // The state and the timer's visibility change with the end of the wait, not with a profile sync.
    static constexpr std::string_view Ended[] = {"TimerLootboxState", "ShowTimer"};
    // These names have to match the ones registered in Describe. Both properties depend on the
    // clock, so without this call a card would go on offering acceleration after its wait had
    // ended.
    RebindProperty(std::span<const std::string_view>(Ended));
    return "00:00:00";
  }
  // The cap keeps the cast to a 64-bit integer within range. Fractions are dropped, so the last
  // part-second already reads 00:00:00 while the state is still Accelerate.
  const auto total = static_cast<std::int64_t>(std::min(left, 1e15));
  char text[16];
  // The remainders hold each field to two digits, which fits the buffer. For 93784 seconds, 26
  // hours becomes 2 after the remainder by 24 and the text is 02:03:04.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(total / 3600 % 24),
                static_cast<int>(total / 60 % 60), static_cast<int>(total % 60));
  return text;  // short enough to stay in the string itself
}

// The order of the tests matters: a slot the player does not own is also empty, and has to show as
// BuySlot and not as Empty.
LootBoxViewModel::ETimerLootboxState LootBoxViewModel::TimerLootboxState() const {
  if (_data.Group == ELootBoxType::Timer) {
    const Profile::Store::PlayerProfile* profile = CachedProfile();
    const std::int32_t available = profile != nullptr ? profile->Loot().AvailableTimerSlots() : 0;
    // With 2 available slots, indices 0 and 1 go on to the box tests and index 2 is offered for
    // sale. Without a cached profile the count is 0, so each timer slot reads as BuySlot.
    if (_data.Index >= available) return ETimerLootboxState::BuySlot;
  }
  if (_data.IsNone()) return ETimerLootboxState::Empty;
  return SecondsLeft() <= 0.0 ? ETimerLootboxState::Open : ETimerLootboxState::Accelerate;
}

bool LootBoxViewModel::ShowTimer() const {
  // The index test comes first, so the target time of an empty slot or a non-timer box is not
  // consulted.
  return TimerBoxIndex() != 255 && SecondsLeft() > 0.0;
}

float LootBoxViewModel::Progress() const {
  const GDI::Loot::LootBoxInfo* info = _data.Info();
  // A zero duration has to be caught before the division below. Entries without design info also
  // count as complete.
  if (info == nullptr || info->TimeToOpen == 0) return 1.0f;
  // With a TimeToOpen of 3600 and 900 seconds left this gives 0.75. The clamp covers a wait that
  // has already ended, which would exceed 1, and one longer than the design duration, which would
  // fall below 0.
  const float progress = 1.0f - static_cast<float>(SecondsLeft()) / static_cast<float>(info->TimeToOpen);
  return std::clamp(progress, 0.0f, 1.0f);
}

// Computed from the clock at each bind, so the displayed price falls as the wait shortens. The
// confirmation popup works with the price taken at the click instead.
std::string LootBoxViewModel::AcceleratePrice(const std::string& t) const {
  return Lumora::StringFormat(t, static_cast<std::int64_t>(AcceleratePriceFor(SecondsLeft()).Amount), "hard");
}

std::string LootBoxViewModel::OpenPayBoxPrice(const std::string& t) const {
  const GDI::Loot::LootBoxInfo* info = _data.Info();
  if (info == nullptr) return Lumora::StringFormat(t, std::int64_t{0}, "");
  return Lumora::StringFormat(t, static_cast<std::int64_t>(info->OpenPrice.Amount),
                              GDI::ECurrencyExtensions::GetLocalizationKey(info->OpenPrice.Currency));
}

bool LootBoxViewModel::IsOffline() const {
  return !LobbyRoot::IsOnline();
}

// Searches up the object hierarchy, so a card finds its window only while it is parented under
// one. Callers handle null.
LootWindow* LootBoxViewModel::Window() const {
  return gameObject()->GetComponentInParent<LootWindow>();
}

Lobby* LootBoxViewModel::LobbyOf() const {
  return dynamic_cast<Lobby*>(GameView::Lobby());
}

void LootBoxViewModel::RebindWindow() const {
  if (LootWindow* window = Window()) window->WindowRebindAll();
}

bool LootBoxViewModel::SlotUnchanged(std::string_view action) {
  // A missing profile counts as a changed slot: without a cached box to compare, nothing may be
  // sent. Callers must return at once on false; the window has already been rebound by then.
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile != nullptr && profile->Loot().GetBox(_data.Group, _data.Index) == _data.Box) return true;
  // The request names only group and index: the server would open whatever sits there now.
  Platform::LogOutput::Log(
      Platform::LogType::Warning,
      "[LootWindow] - " + std::string(action) + ": the slot changed since it was shown; nothing sent", this);
  RebindWindow();
  return false;
}

void LootBoxViewModel::OpenRewardInfo() {
  if (Lobby* lobby = LobbyOf()) Progression::OpenLootInfo(*lobby, _data.Box.LootReward());
}

// Sends straight away, without a confirmation popup. The checks run in order: connection, design
// data, then funds; a failed connection or funds check shows its own lobby popup.
void LootBoxViewModel::BuySlot() {
  Lobby* lobby = LobbyOf();
  if (!LobbyRoot::IsOnline()) {
    if (lobby != nullptr) lobby->OpenServerNoConnectionPopup();
    return;
  }
  const GDI::Loot::LootGdInfoSection* loot = LootSection();
  if (loot == nullptr) return;
  // Kept by value because the success callback reports this price when the reply arrives, after
  // this method has returned.
  const Price price = loot->BuySlotPrice;
  if (!PurchaseRequest::CanPay(price, Screen)) {
    if (lobby != nullptr) lobby->OpenNotEnoughMoneyPopup(price);
    return;
  }
  // The card may be destroyed while the request is under way, so the callbacks hold a reference
  // they can test and not a raw pointer.
  const Platform::ObjectRef<LootBoxViewModel> self(this);
  PurchaseRequest::Send(
      *this, Screen, "BuySlot", [](Profile::Api::IProfileApi& api) { return api.BuySlot(); },
      {[self, price] {
         // Reported before the card is looked up, and not dependent on it: the slot was bought
         // even if the screen has since closed.
         PurchaseRequest::ReportPurchase("lootbox_buy_slot", price, Analytics::PurchaseDetails::BuySlot(1));
         if (LootBoxViewModel* card = self.Get()) card->RebindWindow();
       },
       [](EMessageStatus status) {
         // The status is tested because this callback may also be given Ok, which is not to be
         // logged as a refusal.
         if (status != EMessageStatus::Ok) LogRefusal("BuySlot", status);
       }});
}

// Only prepares the confirmation popup; the request goes out from OpenBox when the player accepts.
// The funds check is made here, as OpenBox has none of its own.
void LootBoxViewModel::BuyLootbox() {
  const GDI::Loot::LootBoxInfo* info = _data.Info();
  if (info == nullptr) return;
  const Price price = info->OpenPrice;
  if (!PurchaseRequest::CanPay(price, Screen)) {
    if (Lobby* lobby = LobbyOf()) lobby->OpenNotEnoughMoneyPopup(price);
    return;
  }
  LootWindow* window = Window();
  ChoosePopupView* popup = window != nullptr ? window->BuyBoxPopup() : nullptr;
  if (popup == nullptr) return;
  ChoosePopupView::Data data;
  data.TitleParams = TemplateArgs{static_cast<std::int64_t>(price.Amount),
                                  GDI::ECurrencyExtensions::GetLocalizationKey(price.Currency)};
  data.MessageIcon = Borrowed(Icon());
  data.OnRightСhoiceClick = PopupAction(this, [this] { OpenBox(); });
  popup->Open(data);
}

void LootBoxViewModel::OpenBox() {
  // The league box is an offer and not a slot in the profile, so there is no stored box to compare
  // it with. It is bought by its type, while other boxes are opened by group and index.
  const bool league = _data.Index == LootboxViewModelData::LeagueIndex;
  if (!league && !SlotUnchanged("OpenLootbox")) return;
  const GDI::Loot::LootBoxInfo* info = _data.Info();
  // What the request and its callbacks need is copied to locals first. A rebind may give this card
  // another entry through Setup, and reading _data later could then describe a different box.
  const bool timerBox = info != nullptr && info->LootboxType == GDI::Loot::ELootboxType::Timer;
  const Price price = info != nullptr ? info->OpenPrice : Price();
  const GDI::EntityType box = _data.Box.Type;
  const ELootBoxType group = _data.Group;
  const std::uint8_t index = _data.Index;
  const Platform::ObjectRef<LootBoxViewModel> self(this);
  PurchaseRequest::Send(
      *this, Screen, "OpenLootbox",
      [=](Profile::Api::IProfileApi& api) { return league ? api.BuyBox(box) : api.OpenBox(group, index); },
      {[self, timerBox, price] {
         if (LootBoxViewModel* card = self.Get()) card->RebindWindow();
         // Opening a timer box is not reported as a purchase, since its cost, if any, was the
         // acceleration, which is reported on its own.
         if (!timerBox)
           PurchaseRequest::ReportPurchase("lootbox_open", price, Analytics::PurchaseDetails::LootBox(1));
       },
       [](EMessageStatus status) {
         if (status != EMessageStatus::Ok) LogRefusal("OpenLootbox", status);
       }});
}

void LootBoxViewModel::AccelerateLootboxClick() {
  // The price is fixed at the click, so the popup title, the funds check and the later report
  // agree however long the player takes to confirm.
  const Price price = AcceleratePriceFor(SecondsLeft());
  if (!PurchaseRequest::CanPay(price, Screen)) {
    if (Lobby* lobby = LobbyOf()) lobby->OpenNotEnoughMoneyPopup(price);
    return;
  }
  LootWindow* window = Window();
  ChoosePopupView* popup = window != nullptr ? window->AccelerateBoxPopup() : nullptr;
  if (popup == nullptr) return;
  ChoosePopupView::Data data;
  data.TitleParams = TemplateArgs{static_cast<std::int64_t>(price.Amount), std::string("hard")};
  data.MessageIcon = Borrowed(Icon());
  data.OnRightСhoiceClick = PopupAction(this, [this, price] { AccelerateLootBox(price); });
  popup->Open(data);
}

void LootBoxViewModel::AccelerateLootBox(Price price) {
  // The popup may have stayed open while the profile changed, so the slot is compared again just
  // before sending.
  if (!SlotUnchanged("AccelerateLootBox")) return;
  const std::uint8_t index = _data.Index;
  const Platform::ObjectRef<LootBoxViewModel> self(this);
  // The request carries the slot index but not the price. The price here serves only the purchase
  // report and the popup shown when money is short.
  PurchaseRequest::Send(*this, Screen, "AccelerateLootBox",
                        [index](Profile::Api::IProfileApi& api) { return api.AccelerateBox(index, true); },
                        {[self, price] {
                           if (LootBoxViewModel* card = self.Get()) card->RebindWindow();
                           PurchaseRequest::ReportPurchase("lootbox_accelerate", price,
                                                           Analytics::PurchaseDetails::UnlockLootBox(1));
                         },
                         [self, price](EMessageStatus status) {
                           if (status == EMessageStatus::Ok) return;
                           // May be null by the time the reply arrives, so each later use tests
                           // it. The log line and the message to the player do not depend on the
                           // card.
                           LootBoxViewModel* card = self.Get();
                           // Only a refusal for money is shown as one; anything else (a time-out) leaves the
                           // screen current.
                           if (status == EMessageStatus::NotEnoughResources) {
                             // The lobby is reached through the card, so a closed card means no
                             // popup. The return below applies either way and skips the log and
                             // the general refusal message.
                             if (Lobby* lobby = card != nullptr ? card->LobbyOf() : nullptr)
                               lobby->OpenNotEnoughMoneyPopup(price);
                             return;
                           }
                           LogRefusal("AccelerateLootBox", status);
                           PurchaseRequest::TellRefusal(status);
                           if (card != nullptr) card->RebindWindow();
                         },
                         false});
}

// Publishes the members under the names by which views bind and call them. Renaming a string
// breaks those bindings without a compile error, and TimeToOpen rebinds two of these names itself.
void LootBoxViewModel::Describe(Platform::ClassBuilder<LootBoxViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using V = LootBoxViewModel;
  // The numeric values matter as well as the names: IsTimerLootboxState compares the state with a
  // plain integer.
  Platform::EnumCatalogue::Register<ETimerLootboxState>(
      "Korvane.View.UI.ViewModels.LootBoxViewModel+ETimerLootboxState", "Korvane.View", false,
      {{"Empty", ETimerLootboxState::Empty},
       {"BuySlot", ETimerLootboxState::BuySlot},
       {"Accelerate", ETimerLootboxState::Accelerate},
       {"Open", ETimerLootboxState::Open},
       {"InProgress", ETimerLootboxState::InProgress}});
  GDI::Loot::RegisterLootEnums();
  c.Name("Korvane.View.UI.ViewModels.LootBoxViewModel")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Property("TimerBoxIndex", &V::TimerBoxIndex, bindable)
      .Property("LootboxNotificationKey", &V::LootboxNotificationKey, bindable)
      .Property("BuySlotPrice", &V::BuySlotPrice, bindable)
      .Property("LootboxType", &V::LootboxType, bindable)
      .Property("Icon", &V::Icon, bindable)
      .Property("ShowLootboxXCount", &V::ShowLootboxXCount, bindable)
      .Property("LootRewardCount", &V::LootRewardCount, bindable)
      .Method("TimeToOpen", &V::TimeToOpen, bindable)
      .Property("TimerLootboxState", &V::TimerLootboxState, bindable)
      .Method("IsTimerLootboxState", &V::IsTimerLootboxState, bindable)
      .Property("IsBoxNull", &V::IsBoxNull, bindable)
      .Property("ShowTimer", &V::ShowTimer, bindable)
      .Property("Progress", &V::Progress, bindable)
      .Method("AcceleratePrice", &V::AcceleratePrice, bindable)
      .Method("OpenPayBoxPrice", &V::OpenPayBoxPrice, bindable)
      .Property("IsOffline", &V::IsOffline, bindable)
      .Method("OpenRewardInfo", &V::OpenRewardInfo, callable)
      .Method("BuySlot", &V::BuySlot, callable)
      .Method("BuyLootbox", &V::BuyLootbox, callable)
      .Method("OpenLootbox", &V::OpenLootbox, callable)
      .Method("AccelerateLootboxClick", &V::AccelerateLootboxClick, callable)
      .Method("OpenBox", &V::OpenBox, callable);
}

}  // namespace ViewModels

// [SECTION] Window

namespace {
// The pointer leads into the cached profile, so it is fetched anew for each read and not kept.
const Profile::Store::ResourcesStore* Resources() {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  return profile != nullptr ? &profile->Resources() : nullptr;
}
// Every counter fits: soft money, the widest, is capped far below the 32-bit range.
template <class Read>
std::int32_t Counter(const Read& read) {
  // Counters show 0 until a profile is cached. The reader is a callable, so each getter below
  // names only the field it wants.
  const Profile::Store::ResourcesStore* resources = Resources();
  return resources != nullptr ? static_cast<std::int32_t>(read(*resources)) : 0;
}
}  // namespace

std::int32_t LootWindow::SoftMoney() const {
  return Counter([](const auto& r) { return r.SoftMoney(); });
}
std::int32_t LootWindow::PremMoney() const {
  return Counter([](const auto& r) { return r.HardMoney(); });
}
std::int32_t LootWindow::Wexel() const {
  return Counter([](const auto& r) { return r.Wexel(); });
}
std::int32_t LootWindow::QualityPoints() const {
  return Counter([](const auto& r) { return r.QualityPoints(); });
}
std::int32_t LootWindow::PerkPoints() const {
  return Counter([](const auto& r) { return r.PerkPoints(); });
}
std::int32_t LootWindow::TechPoints() const {
  return Counter([](const auto& r) { return r.TechPoints(); });
}
std::int32_t LootWindow::WeaponSkin() const {
  return Counter([](const auto& r) { return r.SkinSchemesWeapon(); });
}
std::int32_t LootWindow::CharacterSkinScheme() const {
  return Counter([](const auto& r) { return r.SkinSchemesCharacter(); });
}
std::int32_t LootWindow::Consumable_MedKit() const {
  return Counter([](const auto& r) { return r.ConsumableMedKit(); });
}
std::int32_t LootWindow::Consumable_Drones() const {
  return Counter([](const auto& r) { return r.ConsumableDrone(); });
}
std::int32_t LootWindow::Consumable_AmmoKit() const {
  return Counter([](const auto& r) { return r.ConsumableAmmoKit(); });
}

bool LootWindow::LeftArrowActive() {
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  // Position 0 is the left end. At 0.03 the left arrow is hidden, and at 0.5 both arrows show;
  // neither does when the content fits without scrolling.
  return scroll != nullptr && scroll->hScrollingNeeded() && scroll->horizontalNormalizedPosition() > 0.05f;
}

bool LootWindow::RightArrowActive() {
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  return scroll != nullptr && scroll->hScrollingNeeded() && scroll->horizontalNormalizedPosition() < 0.95f;
}

Lobby* LootWindow::LobbyManager() {
  return dynamic_cast<Lobby*>(Manager());
}

void LootWindow::MoveLeftButton() {
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  if (scroll == nullptr) return;
  // From the right end, say 1.0, the position is first set to 0.99, so the movement starts just
  // inside the edge. MoveRightButton mirrors this with 0.01 at the left end.
  if (std::abs(scroll->horizontalNormalizedPosition()) > 0.99f)
    scroll->SetHorizontalNormalizedPosition(0.99f);
  // The velocity applies to the content: a positive value pushes it right and brings the boxes on
  // the left into view.
  scroll->SetVelocity({ArrowSpeed, 0.0f});
}

void LootWindow::MoveRightButton() {
  CustomUI::CustomScrollRect* scroll = _scroll.Get();
  if (scroll == nullptr) return;
  if (std::abs(scroll->horizontalNormalizedPosition()) < 0.01f)
    scroll->SetHorizontalNormalizedPosition(0.01f);
  scroll->SetVelocity({-ArrowSpeed, 0.0f});
}

namespace {
LootboxViewModelData MakeEntry(const LootboxViewModelData::BoxStore& box, ELootBoxType group,
                               std::int32_t index) {
  LootboxViewModelData entry;
  entry.Box = box;
  entry.Group = group;
  // The index is narrowed to one byte, so slot numbers must stay below 255, the value reserved for
  // the league box.
  entry.Index = static_cast<std::uint8_t>(index);
  return entry;
}
}  // namespace

std::vector<LootboxViewModelData> LootWindow::Entries() {
  std::vector<LootboxViewModelData> entries;
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  const GDI::Loot::LootGdInfoSection* loot = LootSection();
  // Without a profile there is nothing to list. Missing design data is milder: the pay boxes are
  // still listed and only the timer slots are left out.
  if (profile == nullptr) return entries;
  const Profile::Store::LootStore& store = profile->Loot();
  for (std::int32_t i = 0; i < Profile::Store::LootStore::PayBoxesCount; ++i) {
    const auto box = store.GetPayBox(i);
    // Empty pay slots are skipped, but each entry keeps its store index. Boxes in slots 0 and 2
    // become two neighbouring cards with indices 0 and 2, so an open request still names the right
    // slot.
    if (!box.IsNone()) entries.push_back(MakeEntry(box, ELootBoxType::Pay, i));
  }
  // This is the design limit and not the number the player owns. Empty and unbought slots are
  // listed too, because their cards show the Empty and BuySlot states.
  const std::int32_t timerSlots = loot != nullptr ? loot->LimitTimerSlots : 0;
  for (std::int32_t i = 0; i < timerSlots; ++i)
    entries.push_back(MakeEntry(store.GetTimerBox(i), ELootBoxType::Timer, i));
  return entries;
}

std::optional<LootboxViewModelData> LootWindow::LeagueEntry() {
  const GDI::Loot::LootGdInfoSection* loot = LootSection();
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // The emptiness test has to precede the subtraction below, since the size is unsigned and 0 - 1
  // would wrap to a huge index.
  if (loot == nullptr || profile == nullptr || loot->PerTierShopBox.empty()) return std::nullopt;
  const std::size_t last = loot->PerTierShopBox.size() - 1;
  std::size_t tier = profile->Stats().Tier();
  // With 5 entries, tier 7 falls back to index 4, so the table is not read past its end.
  if (tier > last) {
    Platform::LogOutput::Log(Platform::LogType::Warning,
                             "[LootWindow] - league box: tier " + std::to_string(tier) +
                                 " is past the per-tier shop boxes; the last is used");
    tier = last;
  }
  const GDI::Loot::LootItem& item = loot->PerTierShopBox[tier];
  LootboxViewModelData entry;
  // This box is built from design data and does not come from the profile. LeagueIndex marks it,
  // and OpenBox relies on that mark to buy by type and skip the slot comparison.
  entry.Box.Type = item.EntityType;
  entry.Box.SetRewardsCount(static_cast<std::uint8_t>(item.Value & 0xFF));
  entry.Box.SetTargetTimeDelta(0);
  entry.Group = ELootBoxType::Pay;
  entry.Index = LootboxViewModelData::LeagueIndex;
  return entry;
}

Lumora::Binding::Collection LootWindow::LootBoxes() const {
  // Each item owns its own copy of an entry, because the vector from Entries is gone by the time
  // the callback below fills the widgets.
  std::vector<Lumora::Binding::CollectionItem> items;
  for (const LootboxViewModelData& entry : Entries())
    items.emplace_back(std::make_shared<LootboxViewModelData>(entry));
  return Lumora::Binding::Collection(
      std::move(items),
      [](Platform::GameObject& widget, const Lumora::Binding::CollectionItem& item, bool, int) {
        const auto* entry = item.As<LootboxViewModelData>();
        auto* card = widget.GetComponent<ViewModels::LootBoxViewModel>();
        // The card component may sit on the widget itself or on a child; the first one found is
        // used. A widget without one is left as it is.
        if (card == nullptr) {
          std::vector<ViewModels::LootBoxViewModel*> found =
              widget.GetComponentsInChildren<ViewModels::LootBoxViewModel>(true);
          if (!found.empty()) card = found.front();
        }
        if (card != nullptr && entry != nullptr) card->Setup(*entry);
      });
}

void LootWindow::SetupLeagueBox() {
  ViewModels::LootBoxViewModel* card = _leagueBox.Get();
  if (card == nullptr) return;
  const std::optional<LootboxViewModelData> entry = LeagueEntry();
  // Set both ways, so a card hidden earlier for lack of an entry comes back once there is one.
  card->gameObject()->SetActive(entry.has_value());
  if (entry) card->Setup(*entry);
}

void LootWindow::Show(bool fromHistory) {
  SimpleOpenUIWindow::Show(fromHistory);
  // The league card is not part of the LootBoxes collection and is filled only here. A tier that
  // changes while the window is open reaches it at the next Show.
  SetupLeagueBox();
  WindowRebindAll();
}

void LootWindow::Update() {
  static constexpr std::array<std::string_view, 2> Arrows = {"LeftArrowActive", "RightArrowActive"};
  // The scroll position moves without any profile change, so the arrows are refreshed on each
  // update. The rest of the window waits for an explicit rebind.
  RebindProperty(Arrows);
}

// The arrow names must match those used in Update. LobbyManager is published as "Lobby", so the
// bound name differs from the method's.
void LootWindow::Describe(Platform::ClassBuilder<LootWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = LootWindow;
  c.Name("Korvane.View.UI.LootWindow")
      .Base<Lumora::UI::SimpleOpenUIWindow>()
      .Field("_accelerateBoxPopup", &W::_accelerateBoxPopup)
      .Field("_buyBoxPopup", &W::_buyBoxPopup)
      .Field("_scroll", &W::_scroll)
      .Field("_leagueBox", &W::_leagueBox)
      .Property("SoftMoney", &W::SoftMoney, bindable)
      .Property("PremMoney", &W::PremMoney, bindable)
      .Property("Wexel", &W::Wexel, bindable)
      .Property("QualityPoints", &W::QualityPoints, bindable)
      .Property("PerkPoints", &W::PerkPoints, bindable)
      .Property("TechPoints", &W::TechPoints, bindable)
      .Property("WeaponSkin", &W::WeaponSkin, bindable)
      .Property("CharacterSkinScheme", &W::CharacterSkinScheme, bindable)
      .Property("Consumable_MedKit", &W::Consumable_MedKit, bindable)
      .Property("Consumable_Drones", &W::Consumable_Drones, bindable)
      .Property("Consumable_AmmoKit", &W::Consumable_AmmoKit, bindable)
      .Method("LeftArrowActive", &W::LeftArrowActive, bindable)
      .Method("RightArrowActive", &W::RightArrowActive, bindable)
      .Property("LootBoxes", &W::LootBoxes, bindable)
      .Property("AccelerateBoxPopup", &W::AccelerateBoxPopup, bindable)
      .Property("BuyBoxPopup", &W::BuyBoxPopup, bindable)
      .Method("Lobby", &W::LobbyManager, bindable)
      .Method("MoveLeftButton", &W::MoveLeftButton, callable)
      .Method("MoveRightButton", &W::MoveRightButton, callable);
}

}  // namespace Korvane::View::UI
