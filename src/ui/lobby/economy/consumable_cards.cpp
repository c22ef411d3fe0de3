// The consumable pack card and row; see consumable_cards.h.
#include "ui/lobby/economy/consumable_cards.h"

#include <exception>

#include "framework/errors.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "gamedata/consumables.h"
#include "gamedata/localization.h"
#include "platform/log_output.h"
#include "platform/type_catalogue_enum.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/shell/lobby.h"
#include "uikit/widgets/transform_link.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI::ViewModels {

namespace {

constexpr const char* Screen = "ConsumableViewModel";
using GDI::Perks::Consumables::ConsumablePackInfo;
using GDI::Perks::Consumables::ConsumableSettings;

// Null when there are no item views or they are of another class; the icon getters then return no
// sprite.
const UIInfo* Icons() {
  const auto* views = dynamic_cast<const Entities::ItemViews*>(GameView::ItemViews());
  return views != nullptr ? &views->UIInfo() : nullptr;
}

// Without localization tables the key itself is shown, so a text is never blank for that reason.
std::string Localized(const std::string& key) {
  IItemViews* views = GameView::ItemViews();
  GDI::LocalizationInfo* tables = views != nullptr ? views->Localization() : nullptr;
  return tables != nullptr ? tables->GetString(key) : key;
}

}  // namespace

// An id that is no pack is logged but still stored, with a null info that the getters check for.
// The rebind therefore runs in either case and blanks the card instead of leaving the previous
// pack's texts. The model load is not awaited, so the texts do not wait for it. The rebind comes
// last because the bindings read both fields set above.
void ConsumableViewModel::Setup(GDI::EntityType pack) {
  _consumablePack = pack;
  _consumablePackInfo = pack.TypedInfo<ConsumablePackInfo>();
  if (_consumablePackInfo == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[ConsumableViewModel] - Setup: " + pack.ToString() + " is no consumable pack",
                             this);
  } else if (!_useOnly2D) {
    Platform::Task<void> model = _model.Load(Platform::ObjectRef<Platform::Component>(this), _orbitDragPanel,
                                             pack);  // failures: unobserved
    (void)model;
  }
  MakeBindReadyAndRebindAll();
}

// Can be called on every card of a list with the same id: a card marks or unmarks itself by
// comparison. Only this one property is rebound, so the other bindings are left alone.
void ConsumableViewModel::UpdateSelected(GDI::EntityType selected) {
  IsSelected = _consumablePack == selected;
  RebindProperty("IsSelected");
}

void ConsumableViewModel::ResetWeapon3DRotation() {
  if (::OrbitRotateDragPanel* panel = _orbitDragPanel.Get()) panel->ResetRotationToDefault();
}

void ConsumableViewModel::SelectConsumablePack() {
  if (OnSelectAction) OnSelectAction(_consumablePack);
}

std::string ConsumableViewModel::Name() const {
  // A list widget binds once before its set-up gives it a pack: no name then, not the empty id's key.
  if (_consumablePackInfo == nullptr) return {};
  return Localized(_consumablePack.LocalizeNameKey());
}

std::string ConsumableViewModel::Description() const {
  if (_consumablePackInfo == nullptr) return {};
  return Localized(_consumablePack.LocalizeDescriptionKey());
}

Platform::Sprite* ConsumableViewModel::Icon() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetConsumablePackIcon(_consumablePack) : nullptr;
}

// Without a pack this is a default price, so the price bindings can be read before Setup.
GDI::Loot::Price ConsumableViewModel::PackPrice() const {
  return _consumablePackInfo != nullptr ? _consumablePackInfo->Price : GDI::Loot::Price{};
}

// Builds rich text: a sprite tag from the "currency" sheet, with the currency's localization key
// as the sprite name, followed by the amount. The key must therefore match a sprite name as well.
std::string ConsumableViewModel::Price() const {
  const GDI::Loot::Price price = PackPrice();
  return Lumora::StringFormat("<sprite=\"currency\" name=\"{0}\"> {1}",
                              GDI::ECurrencyExtensions::GetLocalizationKey(price.Curr()), price.Amount);
}

Platform::Sprite* ConsumableViewModel::PriceCurrencyIcon() const {
  const UIInfo* icons = Icons();
  // The cast relies on each currency having the same number in EResource; a change to either enum
  // would show the wrong icon.
  return icons != nullptr ? icons->GetResourceIcon(static_cast<GDI::EResource>(PackPrice().Curr())) : nullptr;
}

std::int32_t ConsumableViewModel::CountAmount() const {
  return _consumablePackInfo != nullptr ? _consumablePackInfo->Count : 0;
}

// The stock belongs to the consumable inside the pack, not to the pack, and is counted by its
// kind. Two packs of the same kind, say of 5 and of 20 pieces, therefore show the same number.
std::int32_t ConsumableViewModel::HaveCount() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr || _consumablePackInfo == nullptr) return 0;
  const auto* settings = _consumablePackInfo->Consumable.TypedInfo<ConsumableSettings>();
  return settings != nullptr ? profile->Resources().GetConsumableCount(settings->Kind) : 0;
}

ConsumableViewModel::EProductAction ConsumableViewModel::CurrentAction() const {
  // The comparison is strict, so a stock equal to StockLimit can still be topped up and only one
  // above it locks. The stock is tested before the money, so CanPay is not called for an overfull
  // stock.
  if (_consumablePackInfo == nullptr || HaveCount() > StockLimit ||
      !PurchaseRequest::CanPay(PackPrice(), Screen))
    return EProductAction::BuyLock;
  return EProductAction::Buy;
}

// Meaningful only while CurrentAction is BuyLock, since Price is also what it returns when nothing
// is locked. If both reasons apply, the count wins.
ConsumableViewModel::EProductLockedBy ConsumableViewModel::BuyLockedBy() const {
  return HaveCount() > StockLimit ? EProductLockedBy::Count : EProductLockedBy::Price;
}

void ConsumableViewModel::Buy() {
  if (_consumablePackInfo == nullptr) return;
  // Pack, consumable and price are copied because the reply comes later, when the card may show
  // another pack or be gone. The report then still names what was bought and at which price.
  const GDI::EntityType pack = _consumablePack;
  const GDI::EntityType consumable = _consumablePackInfo->Consumable;
  const GDI::Loot::Price price = PackPrice();
  const Platform::ObjectRef<ConsumableViewModel> self(this);
  PurchaseRequest::Send(
      *this, Screen, "Buy", [pack](Profile::Api::IProfileApi& api) { return api.BuyConsumable(pack); },
      {[self, consumable, price] {
        // Only the sound needs a living card; the purchase is reported even if the card has gone.
        if (ConsumableViewModel* card = self.Get()) PurchaseRequest::PlaySound(card->OnBuySound, *card);
        PurchaseRequest::ReportPurchase("arsenal_buy_consumable", price,
                                        Integrations::Analytics::Ingame::PurchaseDetails::Get(consumable, 1));
      }});
}

// An overfull stock gets no popup, as more money would not lift that lock.
void ConsumableViewModel::BuyLocked() {
  if (_consumablePackInfo == nullptr || HaveCount() > StockLimit) return;
  if (auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby())) lobby->OpenNotEnoughMoneyPopup(PackPrice());
}

// The strings are the names that bindings look up, so renaming one breaks them without a compile
// error. "IsSelected" must also stay equal to the name that UpdateSelected rebinds; it is served
// by IsSelectedMark because IsSelected itself is a data member.
void ConsumableViewModel::Describe(Platform::ClassBuilder<ConsumableViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using C = ConsumableViewModel;
  c.Name("Korvane.View.UI.ViewModels.ConsumableViewModel")
      .Base<APropertyBindableBehaviour>()
      .Field("_orbitDragPanel", &C::_orbitDragPanel)
      .Field("_useOnly2D", &C::_useOnly2D)
      .Field("OnBuySound", &C::OnBuySound)
      .Property("ConsumablePack", &C::ConsumablePack, bindable)
      .Property("Name", &C::Name, bindable)
      .Property("Description", &C::Description, bindable)
      .Property("Icon", &C::Icon, bindable)
      .Property("Price", &C::Price, bindable)
      .Property("PriceAmount", &C::PriceAmount, bindable)
      .Property("PriceCurrencyIcon", &C::PriceCurrencyIcon, bindable)
      .Property("CountAmount", &C::CountAmount, bindable)
      .Property("HaveCount", &C::HaveCount, bindable)
      .Property("CurrentAction", &C::CurrentAction, bindable)
      .Property("BuyLockedBy", &C::BuyLockedBy, bindable)
      .Property("IsSelected", &C::IsSelectedMark, bindable)
      .Method("SelectConsumablePack", &C::SelectConsumablePack, callable)
      .Method("Buy", &C::Buy, callable)
      .Method("BuyLocked", &C::BuyLocked, callable)
      .Method("OpenLeaguesAndRanks", &C::OpenLeaguesAndRanks, callable);
}

// The settings are only checked, not kept. The check comes first, so a row that throws keeps its
// earlier state.
void ConsumableItem::Init(const ConsumableSettings* settings, bool selected, std::int32_t count) {
  if (settings == nullptr) throw Lumora::ArgumentException("A consumable row needs its settings", "perk");
  _isEnabled = selected;
  _count = count;
}

void ConsumableItem::Describe(Platform::ClassBuilder<ConsumableItem>& c) {
  c.Name("Korvane.View.UI.ViewModels.ConsumableItem");
}

// Enumerator names are registered as text next to their values, so a new enumerator needs an entry
// here too. The plus sign in the type names marks an enum nested in a class, as .NET writes it.
void RegisterConsumableCardEnums() {
  using C = ConsumableViewModel;
  Platform::EnumCatalogue::Register<C::EProductAction>(
      "Korvane.View.UI.ViewModels.ConsumableViewModel+EProductAction", "Korvane.View", false,
      {{"Buy", C::EProductAction::Buy}, {"BuyLock", C::EProductAction::BuyLock}});
  Platform::EnumCatalogue::Register<C::EProductLockedBy>(
      "Korvane.View.UI.ViewModels.ConsumableViewModel+EProductLockedBy", "Korvane.View", false,
      {{"Price", C::EProductLockedBy::Price}, {"Count", C::EProductLockedBy::Count}});
}

}  // namespace Korvane::View::UI::ViewModels
