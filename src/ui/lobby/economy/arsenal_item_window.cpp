// The weapon detail window; see arsenal_item_window.h.
#include "ui/lobby/economy/arsenal_item_window.h"

#include <algorithm>
#include <any>
#include <string>

#include "framework/string_format.h"
#include "game/game_view.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "platform/log_output.h"
#include "profile/server/profile_api.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI {

namespace {

// Passed with the payment checks, the purchase requests and the arsenal lookup to name the screen
// they come from.
constexpr const char* Screen = "ArsenalItemWindow";
using Profile::Api::EProfileApiMessage;

// Gives the part name that SendUpgrade puts into the purchase report. The switch has no default,
// so a new module needs its own case here; without one it would be reported as an empty string.
const char* ModuleName(GDI::EWeaponModule module) {
  switch (module) {
    case GDI::EWeaponModule::Body:
      return "body";
    case GDI::EWeaponModule::Scope:
      return "scope";
    case GDI::EWeaponModule::Trigger:
      return "trigger";
    case GDI::EWeaponModule::Barrel:
      return "barrel";
    case GDI::EWeaponModule::Magazine:
      return "magazine";
    case GDI::EWeaponModule::Stock:
      return "stock";
  }
  return "";
}

bool ValidModule(std::int32_t index) {
  // Module numbers arrive as plain integers from bindings and commands. This range test, 0 to
  // ModuleCount - 1, has to pass before one is cast to EWeaponModule.
  return index >= 0 && index < ArsenalItemWindow::ModuleCount;
}

}  // namespace

Lumora::UI::UIManager::WindowHandle ArsenalItemWindow::Open(GDI::WeaponItem weapon) {
  Lumora::UI::UIManager* manager = Manager();
  // The weapon travels as the window's history data, and Show takes it out again with an any_cast
  // to exactly GDI::WeaponItem. Passing another type here would leave the window on its previous
  // weapon. Without a manager the handle returned is empty.
  if (manager == nullptr) return {};
  return manager->Open(*this, weapon, Lumora::UI::UIManager::EOpenType::Open);
}

// [SECTION] Bindable

bool ArsenalItemWindow::BodyReadyUpgrade() const {
  // Ready means the modules have reached the limit for the present body, the body can still rise,
  // and neither a level nor a rank lock applies. The locks are known only to the card, so a
  // missing card answers no here, whereas CurrentAction treats it as unlocked.
  const ViewModels::WeaponViewModel* card = _viewModel.Get();
  return _weaponItem.Info() != nullptr && !_weaponItem.IsBodyMaxed() &&
         _weaponItem.IsAllModulesUpgradedToLock() && card != nullptr && !card->LevelLocked() &&
         !card->RankLocked();
}

bool ArsenalItemWindow::IsPremium() const {
  const GDI::ShootTypeInfo* info = _weaponItem.Info();
  // The first body level carries the price of buying the weapon, the same row that the set-up uses
  // for an unbought one, so its currency decides.
  return info != nullptr && LevelRow(info->BodyLevels, 1).Price.Curr() == GDI::ECurrency::MoneyHard;
}

std::int32_t ArsenalItemWindow::TierCardsCount() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  const GDI::ShootTypeInfo* info = _weaponItem.Info();
  // Without a profile or weapon info the count is 0, which keeps the formatted price below usable.
  return profile != nullptr && info != nullptr ? profile->Arsenal().ComputeCardsForTier(info->Tier) : 0;
}

std::string ArsenalItemWindow::CardsPriceFormatted() const {
  // With 12 cards held and a price of 30 this reads "12/30".
  return Lumora::StringFormat("{0}/{1}", _weaponItem.Data().Cards(), _upgradeCardsPrice.Amount);
}

std::string ArsenalItemWindow::CardsPriceWithTiersFormatted() const {
  // The weapon's own cards count once even when its maxed body puts them among the tier's.
  std::int32_t tierCards = TierCardsCount();
  // For a bought weapon with a maxed body, 5 own cards and a tier count of 20 that includes them,
  // the tier part drops to 15 and the sum is 20. If the body is not maxed nothing is subtracted,
  // and the same figures give 25.
  const GDI::ShootTypeInfo* info = _weaponItem.Info();
  if (info != nullptr && _weaponItem.Data().IsBought() && _weaponItem.IsBodyMaxed())
    tierCards -= _weaponItem.Data().Cards();
  return Lumora::StringFormat("{0}/{1}", _weaponItem.Data().Cards() + tierCards, _upgradeCardsPrice.Amount);
}

void ArsenalItemWindow::SetSelectedModuleIndex(std::int32_t value) {
  // A number out of range leaves the selection as it is and rebinds nothing.
  if (!ValidModule(value)) {
    Platform::LogOutput::Log(Platform::LogType::Warning,
                             "[ArsenalItemWindow] - module " + std::to_string(value) + " is ignored", this);
    return;
  }
  _selectedModule = static_cast<EWeaponModule>(value);
  // Only refreshes the bindings; the price and the card's preview are worked out in
  // MakeBindReadyAndRebindAll.
  RebindAll();
}

// Answers for the module passed in, not the selected one, so several module buttons can ask at the
// same time. It therefore computes a price of its own and does not read _upgradeMoneyPrice.
bool ArsenalItemWindow::BuyModuleAvailable(std::int32_t module) const {
  const GDI::GDInfo* info = DesignData();
  if (!ValidModule(module) || info == nullptr || _weaponItem.Info() == nullptr) return false;
  const auto m = static_cast<EWeaponModule>(module);
  // A maxed body ends module purchases, and a module above level 2 has no purchase left; levels 0,
  // 1 and 2 go on to the payment check.
  if (_weaponItem.IsBodyMaxed() || _weaponItem.GetModuleLevel(m) > 2) return false;
  return PurchaseRequest::CanPayForWeapon(_weaponItem.CalculateUpgradePrice(*info, m), _weaponItem.Type(),
                                          Screen);
}

bool ArsenalItemWindow::CanPayUpgradePrice() const {
  // Judges the price left by the last MakeBindReadyAndRebindAll, so the answer is only as recent
  // as that call.
  return PurchaseRequest::CanPayForWeapon(_upgradeMoneyPrice, _weaponItem.Type(), Screen);
}

Platform::Sprite* ArsenalItemWindow::ResourceType() const {
  const auto* views = dynamic_cast<const Entities::ItemViews*>(GameView::ItemViews());
  const GDI::ShootTypeInfo* info = _weaponItem.Info();
  if (views == nullptr || info == nullptr) return nullptr;
  // Starts from the current price and switches to the selected module's next level while some
  // module can still rise. A module at level 1 takes the currency of row 2.
  GDI::ECurrency currency = _upgradeMoneyPrice.Curr();
  if (!_weaponItem.IsAllModulesUpgradedToMax())
    currency = LevelRow(info->ModuleLevels, _weaponItem.GetModuleLevel(_selectedModule) + 1).Price.Curr();
  // The cast relies on each currency having the same numeric value in EResource; a change to
  // either enum would pick a wrong icon.
  return views->UIInfo().GetResourceIcon(static_cast<GDI::EResource>(currency));
}

bool ArsenalItemWindow::IsTeamVersion() const {
  const GDI::GDInfo* info = DesignData();
  // Missing design data or toggles read as off, which leaves the money button shown and the card
  // button hidden.
  return info != nullptr && info->FeatureToggles() != nullptr && info->FeatureToggles()->Arsenal_2_0;
}

bool ArsenalItemWindow::ShowButtonBuyByMoney() const {
  // The money button goes away only when all three hold: the team version is on, the body is ready
  // to rise, and the step costs no money.
  return !IsTeamVersion() || !BodyReadyUpgrade() || _upgradeMoneyPrice.Amount != 0;
}

bool ArsenalItemWindow::ShowButtonBuyByCards() const {
  // Cards can pay for two steps, the first purchase and a body upgrade, and only when a card price
  // is set.
  return IsTeamVersion() && (!_weaponItem.Data().IsBought() || BodyReadyUpgrade()) &&
         _upgradeCardsPrice.Amount != 0;
}

bool ArsenalItemWindow::SelectedModuleMaxed() const {
  // The comparison is >=, so a level above the limit also counts as maxed.
  return _weaponItem.GetModuleLevel(_selectedModule) >= _weaponItem.GetMaxModuleLevel(_selectedModule);
}

// The first matching reason wins, so the order of the tests is part of the answer. When both level
// and rank block the weapon, level is the one reported, and Price is left for when no other lock
// applies.
ArsenalItemWindow::EProductLockedBy ArsenalItemWindow::UpgradeBodyLockedBy() const {
  const ViewModels::WeaponViewModel* card = _viewModel.Get();
  if (_weaponItem.Info() == nullptr) return EProductLockedBy::NeedModules;
  if (_weaponItem.IsMaxed()) return EProductLockedBy::MaxedWeapon;
  if (SelectedModuleMaxed()) return EProductLockedBy::MaxedWeapon;
  if (_weaponItem.IsAllModulesUpgradedToLock()) {
    if (card != nullptr && card->LevelLocked()) return EProductLockedBy::Level;
    if (card != nullptr && card->RankLocked()) return EProductLockedBy::Rank;
    return EProductLockedBy::Price;
  }
  // Reached only while some module is still below the limit of the present body.
  if (_weaponItem.IsModuleLocked(_selectedModule)) return EProductLockedBy::Quality;
  return EProductLockedBy::Price;
}

// Chooses the state of the action button. Once the modules are at their limit the question is
// about the body, giving Upgrade or UpgradeLock; before that it is about the selected module,
// giving Buy or BuyLock.
ArsenalItemWindow::EProductAction ArsenalItemWindow::CurrentAction() const {
  const ViewModels::WeaponViewModel* card = _viewModel.Get();
  if (_weaponItem.Info() == nullptr) return EProductAction::BuyLock;
  if (_weaponItem.IsMaxed()) return EProductAction::Maxed;
  if (_weaponItem.IsAllModulesUpgradedToLock()) {
    // A missing card counts as no lock, so payment alone then decides.
    const bool locked = card != nullptr && (card->LevelLocked() || card->RankLocked());
    return CanPayUpgradePrice() && !locked ? EProductAction::Upgrade : EProductAction::UpgradeLock;
  }
  if (SelectedModuleMaxed()) return EProductAction::Maxed;
  if (_weaponItem.IsModuleLocked(_selectedModule)) return EProductAction::UpgradeLock;
  return CanPayUpgradePrice() ? EProductAction::Buy : EProductAction::BuyLock;
}

// [SECTION] Set-up

void ArsenalItemWindow::MakeBindReadyAndRebindAll() {
  // Binding is enabled first, but the full rebind waits until the end, when the weapon, the card's
  // preview and both prices belong together.
  SetReadyForBind(true);
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // Reads the weapon again from the profile by its index, so levels changed by a purchase replace
  // the copy the window was opened with. A window without a weapon yet skips this.
  if (profile != nullptr && _weaponItem.Type() != GDI::EntityType::None)
    _weaponItem = ArsenalWeaponOrEmpty(profile->Arsenal(), _weaponItem.Index(), Screen);
  ViewModels::WeaponViewModel* card = _viewModel.Get();
  if (card != nullptr) {
    Platform::Task<void> model = card->SetItemWithModel(_weaponItem, false, -1);  // runs on by itself
    (void)model;
  }
  _upgradeCardsPrice = {};
  const GDI::ShootTypeInfo* info = _weaponItem.Info();
  const GDI::GDInfo* design = DesignData();
  // From here one case sets the price and the card's preview: nothing known, not bought, fully
  // maxed, body next, or selected module next. The order matters, because the later cases take for
  // granted that the weapon is bought and not maxed.
  if (info == nullptr || design == nullptr) {
    _upgradeMoneyPrice = {};
  } else if (!_weaponItem.Data().IsBought()) {
    _upgradeMoneyPrice = LevelRow(info->BodyLevels, 1).Price;
    if (card != nullptr) card->SetNextItem(_weaponItem);
  } else if (_weaponItem.IsMaxed()) {
    _upgradeMoneyPrice = {};
    // With no further level to show, the preview is the weapon itself.
    if (card != nullptr) card->SetNextItem(_weaponItem);
  } else if (_weaponItem.IsAllModulesUpgradedToLock()) {
    const std::uint8_t body = _weaponItem.Data().BodyLevel();
    const std::uint8_t maxBody = info->GetMaxModuleLevel(EWeaponModule::Body);
    GDI::WeaponItem next = _weaponItem;
    // Works on a copy, so the preview never changes _weaponItem. At body 1 of 3 the preview is
    // body 2 and the price comes from row 2; at 3 of 3 the min keeps the preview at 3 and the
    // price is empty.
    next.SetModuleLevel(EWeaponModule::Body,
                        std::min<std::uint8_t>(static_cast<std::uint8_t>(body + 1), maxBody));
    if (card != nullptr) card->SetNextItem(next);
    // A maxed body offers nothing to pay for.
    _upgradeMoneyPrice = body >= maxBody ? GDI::Loot::Price{} : LevelRow(info->BodyLevels, body + 1).Price;
  } else {
    if (card != nullptr) card->SetUpgradeToNextItem(_selectedModule);
    // A maxed module has no next step, so its price is empty and is not calculated.
    _upgradeMoneyPrice = SelectedModuleMaxed() ? GDI::Loot::Price{}
                                               : _weaponItem.CalculateUpgradePrice(*design, _selectedModule);
  }
  RebindAll();
}

void ArsenalItemWindow::Show(bool fromHistory) {
  // The pointer form of any_cast gives null on other data instead of throwing, in which case the
  // previous weapon stays. It runs before the base Show so that code called from there already
  // sees the new weapon.
  if (const auto* weapon = std::any_cast<GDI::WeaponItem>(&HistoryData())) _weaponItem = *weapon;
  UIWindow::Show(fromHistory);
  // Each showing starts on the scope, even when the window returns from history with another
  // module selected before.
  SetSelectedModuleIndex(static_cast<std::int32_t>(EWeaponModule::Scope));
  // The callback holds this reference instead of a raw pointer, so a reply that arrives after the
  // window is gone finds null and does nothing.
  const Platform::ObjectRef<ArsenalItemWindow> self(this);
  // The callback ignores the message and its status: any reply of these two kinds refreshes the
  // window.
  _listeners.Subscribe(*this, {EProfileApiMessage::Validate, EProfileApiMessage::BuyWeapon},
                       [self](EProfileApiMessage, Lumora::AsyncApi::Core::EMessageStatus) {
                         if (ArsenalItemWindow* window = self.Get()) window->WindowRebindAll();
                       });
  // Runs after the selection is set, because the preview and the price can depend on the selected
  // module.
  MakeBindReadyAndRebindAll();
  if (ViewModels::WeaponViewModel* card = _viewModel.Get()) card->ResetWeapon3DRotation();
}

void ArsenalItemWindow::Hide(bool toHistory) {
  UIWindow::Hide(toHistory);
  // Pairs with the Subscribe in Show; a hidden window no longer reacts to replies, and the next
  // Show subscribes again.
  _listeners.Unsubscribe();
}

// [SECTION] Commands

void ArsenalItemWindow::SelectModule(std::int32_t moduleIndex) {
  // The setter makes the same test, but this one also keeps a bad number from reaching the
  // WindowRebindAll below.
  if (!ValidModule(moduleIndex)) {
    Platform::LogOutput::Log(Platform::LogType::Warning,
                             "[ArsenalItemWindow] - module " + std::to_string(moduleIndex) + " is ignored",
                             this);
    return;
  }
  SetSelectedModuleIndex(moduleIndex);
  WindowRebindAll();
}

void ArsenalItemWindow::SelectNextQualityLevel(std::int32_t level) {
  ViewModels::WeaponViewModel* card = _viewModel.Get();
  if (card == nullptr || _weaponItem.Info() == nullptr) return;
  // Built from default weapon data, so the preview shows the body quality alone and takes over
  // none of the module levels the player owns.
  GDI::WeaponItem preview(_weaponItem.Type(), GDI::WeaponData{}, _weaponItem.IsTemp());
  // The argument is an offset from the present body level, held within 0 to 2: body 1 with offset
  // 1 gives 2, and body 2 with offset 1 stays at 2.
  const std::int32_t body = std::clamp<std::int32_t>(_weaponItem.Data().BodyLevel() + level, 0, 2);
  preview.SetModuleLevel(EWeaponModule::Body, static_cast<std::uint8_t>(body));
  card->SetNextItem(preview);
  WindowRebindAll();
}

// The shared end of BuyModule, Upgrade and UpgradeCards, which do the payment and limit checks
// first; nothing is checked again here. The purchaseId pointer is captured as it is, so it must
// outlive the request, as the callers' string literals do.
void ArsenalItemWindow::SendUpgrade(EWeaponModule module, bool useCards, const char* action,
                                    const char* purchaseId, GDI::Loot::Price reported, bool effect) {
  // Type, level and part are copied before sending, so the report describes the weapon that was
  // paid for even if the window has moved on to another. A module at level 1 is reported as 2.
  const GDI::EntityType type = _weaponItem.Type();
  const std::int32_t levelAfter = _weaponItem.GetModuleLevel(module) + 1;
  const std::string part = ModuleName(module);
  const Platform::ObjectRef<ArsenalItemWindow> self(this);
  PurchaseRequest::Send(*this, Screen, action,
                        [type, module, useCards](Profile::Api::IProfileApi& api) {
                          return api.UpgradeWeaponModule(type, static_cast<std::uint8_t>(module), useCards);
                        },
                        {[self, type, module, levelAfter, part, purchaseId, reported, effect] {
                           // The effect needs a living window, but the report after it does not,
                           // so a purchase is still reported when the window has been destroyed in
                           // the meantime.
                           if (effect) {
                             if (ArsenalItemWindow* window = self.Get()) window->PlayUpgradeEffect();
                           }
                           PurchaseRequest::ReportPurchase(
                               purchaseId, reported,
                               Integrations::Analytics::Ingame::PurchaseDetails::GetUpgradeItem(
                                   type, part, static_cast<std::int32_t>(module), levelAfter, 1));
                         },
                         [self](Lumora::AsyncApi::Core::EMessageStatus) {
                           if (ArsenalItemWindow* window = self.Get()) window->WindowRebindAll();
                         }});
}

void ArsenalItemWindow::BuyModule() {
  const GDI::GDInfo* design = DesignData();
  if (_weaponItem.Info() == nullptr || design == nullptr) return;
  // The price as computed is what the server spends; no currency is forced on it.
  const GDI::Loot::Price price = _upgradeMoneyPrice;
  // When the price cannot be paid, the popup opens with that price and no request is sent.
  if (!PurchaseRequest::CanPayForWeapon(price, _weaponItem.Type(), Screen)) {
    if (auto* lobby = dynamic_cast<Lobby*>(Manager())) lobby->OpenNotEnoughMoneyPopup(price);
    return;
  }
  // The false means payment by money, not cards. The reported price is calculated from the design
  // data for the selected module.
  SendUpgrade(_selectedModule, false, "BuyModule", "arsenal_buy_module",
              _weaponItem.CalculateUpgradePrice(*design, _selectedModule), true);
}

void ArsenalItemWindow::BuyModuleLocked() {
  // The money popup helps only when price is the obstacle; for a level, rank, quality or maxed
  // lock the tap does nothing.
  if (UpgradeBodyLockedBy() != EProductLockedBy::Price) return;
  if (auto* lobby = dynamic_cast<Lobby*>(Manager())) lobby->OpenNotEnoughMoneyPopup(_upgradeMoneyPrice);
}

void ArsenalItemWindow::Upgrade() {
  const GDI::GDInfo* design = DesignData();
  const GDI::ShootTypeInfo* info = _weaponItem.Info();
  if (info == nullptr || design == nullptr) return;
  // A weapon not yet bought has no body level to raise, so the command becomes a purchase and is
  // handed to the card. The BuyWeapon reply that Show listens for then refreshes this window.
  if (!_weaponItem.Data().IsBought()) {
    if (ViewModels::WeaponViewModel* card = _viewModel.Get()) card->BuyWeapon();
    return;
  }
  if (!PurchaseRequest::CanPayForWeapon(_upgradeMoneyPrice, _weaponItem.Type(), Screen)) {
    if (auto* lobby = dynamic_cast<Lobby*>(Manager())) lobby->OpenNotEnoughMoneyPopup(_upgradeMoneyPrice);
    return;
  }
  // A body at its top level has nothing left to request, even when the payment check above has
  // passed.
  if (_weaponItem.Data().BodyLevel() >= info->GetMaxModuleLevel(EWeaponModule::Body)) return;
  SendUpgrade(EWeaponModule::Body, false, "Upgrade", "arsenal_upgrade_weapon",
              _weaponItem.CalculateUpgradePrice(*design, EWeaponModule::Body), true);
}

void ArsenalItemWindow::UpgradeLocked() {
  // The same rule as BuyModuleLocked: only a lock by price opens the popup.
  if (UpgradeBodyLockedBy() != EProductLockedBy::Price) return;
  if (auto* lobby = dynamic_cast<Lobby*>(Manager())) lobby->OpenNotEnoughMoneyPopup(_upgradeMoneyPrice);
}

// The card-paid form of Upgrade: it raises the same body module, but checks and reports
// _upgradeCardsPrice and sends useCards as true.
void ArsenalItemWindow::UpgradeCards() {
  const GDI::ShootTypeInfo* info = _weaponItem.Info();
  if (info == nullptr) return;
  if (!PurchaseRequest::CanPayForWeapon(_upgradeCardsPrice, _weaponItem.Type(), Screen)) {
    if (auto* lobby = dynamic_cast<Lobby*>(Manager())) lobby->OpenNotEnoughMoneyPopup(_upgradeCardsPrice);
    return;
  }
  if (_weaponItem.Data().BodyLevel() >= info->GetMaxModuleLevel(EWeaponModule::Body)) return;
  SendUpgrade(EWeaponModule::Body, true, "UpgradeCards", "arsenal_buy_module_card", _upgradeCardsPrice, true);
}

void ArsenalItemWindow::PlayUpgradeEffect() {
  if (ViewModels::WeaponViewModel* card = _viewModel.Get())
    PurchaseRequest::PlaySound(card->OnUpgradeSound, *card);
  if (Platform::GameObject* particle = _upgradeParticle.Get()) {
    // Switching the object off and on restarts the effect when upgrades follow each other;
    // SetActive(true) alone would leave an already active object as it is.
    particle->SetActive(false);
    particle->SetActive(true);
  }
}

// Registers the members under the string names that bindings and commands use, so renaming a C++
// method leaves those names unchanged. SelectedModuleIndex is the one property with a setter, so a
// binding can write it, which is why that setter checks its range. BuyModuleAvailable takes an
// argument and is therefore a bindable method, not a property.
void ArsenalItemWindow::Describe(Platform::ClassBuilder<ArsenalItemWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = ArsenalItemWindow;
  c.Name("Korvane.View.UI.ArsenalItemWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_viewModel", &W::_viewModel)
      .Field("_upgradeParticle", &W::_upgradeParticle)
      .Property("BodyReadyUpgrade", &W::BodyReadyUpgrade, bindable)
      .Property("IsPremium", &W::IsPremium, bindable)
      .Property("UpgradeMoneyPrice", &W::UpgradeMoneyPrice, bindable)
      .Property("CardsPriceFormatted", &W::CardsPriceFormatted, bindable)
      .Property("CardsPriceWithTiersFormatted", &W::CardsPriceWithTiersFormatted, bindable)
      .Property("TierCardsCount", &W::TierCardsCount, bindable)
      .Property("SelectedModuleIndex", &W::SelectedModuleIndex, &W::SetSelectedModuleIndex, bindable)
      .Method("IsModuleSelected", &W::IsModuleSelected, bindable)
      .Method("BuyModuleAvailable", &W::BuyModuleAvailable, bindable)
      .Property("CanPayUpgradePrice", &W::CanPayUpgradePrice, bindable)
      .Property("ResourceType", &W::ResourceType, bindable)
      .Property("IsLockByPrice", &W::IsLockByPrice, bindable)
      .Property("UpgradeBodyLockedBy", &W::UpgradeBodyLockedBy, bindable)
      .Property("IsTeamVersion", &W::IsTeamVersion, bindable)
      .Property("ShowButtonBuyByMoney", &W::ShowButtonBuyByMoney, bindable)
      .Property("ShowButtonBuyByCards", &W::ShowButtonBuyByCards, bindable)
      .Property("CurrentAction", &W::CurrentAction, bindable)
      .Method("SelectModule", &W::SelectModule, callable)
      .Method("SelectNextQualityLevel", &W::SelectNextQualityLevel, callable)
      .Method("BuyModule", &W::BuyModule, callable)
      .Method("BuyModuleLocked", &W::BuyModuleLocked, callable)
      .Method("Upgrade", &W::Upgrade, callable)
      .Method("UpgradeLocked", &W::UpgradeLocked, callable)
      .Method("UpgradeCards", &W::UpgradeCards, callable);
}

}  // namespace Korvane::View::UI
