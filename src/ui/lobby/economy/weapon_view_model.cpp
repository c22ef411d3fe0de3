// The weapon card; see weapon_view_model.h.
#include "ui/lobby/economy/weapon_view_model.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/common_game.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "gamedata/gd_info.h"
#include "gamedata/localization.h"
#include "gamedata/mob_info.h"
#include "gamedata/perk_settings.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "platform/log_output.h"
#include "platform/reachability.h"
#include "platform/type_catalogue_enum.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/arsenal_item_window.h"
#include "ui/lobby/economy/arsenal_preview_window.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/economy/weapon_3d_model.h"
#include "ui/lobby/shell/lobby.h"
#include "uikit/widgets/transform_link.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI::ViewModels {

namespace {

// Turns one weapon item, the design tables and the cached profile into the values a card's binders
// read, and its buttons into server requests. SetItem stores the item, its type info and the
// current, next and maximum stats, then rebinds; the getters work from that state. SetModel or
// LoadContent then asks for the download size, which Available uses to decide whether the 3D
// holder may load. Getters that find design data, icons or profile missing give a fallback value.
// Code that resumes after a wait reaches the card through an ObjectRef, since the card may be gone
// by then.
constexpr const char* Screen = "WeaponViewModel";
using GDI::EWeaponModule;
// The modules AnyModuleCanBeUpgrade goes through. The body is left out because it has its own path
// through UpgradePrice and BodyReadyUpgrade.
constexpr EWeaponModule UpgradeModules[] = {EWeaponModule::Scope, EWeaponModule::Trigger,
                                            EWeaponModule::Barrel, EWeaponModule::Magazine,
                                            EWeaponModule::Stock};

// The cast gives null both when there are no item views and when they are of another type, so each
// caller checks the result before asking for an icon.
const UIInfo* Icons() {
  const auto* views = dynamic_cast<const Entities::ItemViews*>(GameView::ItemViews());
  return views != nullptr ? &views->UIInfo() : nullptr;
}

Lobby* LobbyManager() {
  return dynamic_cast<Lobby*>(GameView::Lobby());
}

const Profile::Store::PlayerProfile* Cache() {
  return CachedProfile();
}

}  // namespace

// [SECTION] Locks and prices

const GDI::Loot::Price WeaponViewModel::DesignBuyPrice() const {
  // Row 1 of the body levels carries the price of buying the weapon; later rows carry the
  // upgrades.
  return _itemTypeInfo != nullptr ? LevelRow(_itemTypeInfo->BodyLevels, 1).Price : GDI::Loot::Price{};
}

// The rank or level needed for the next step, whichever of the two AccessByRank selects. An
// unbought weapon reads row 1. A bought one reads the row after its body level, held to the last:
// with rows 0 to 5, body 3 reads row 4 and body 5 reads row 5.
std::int32_t WeaponViewModel::AccessLock() const {
  if (_itemTypeInfo == nullptr) return 0;
  const auto& rows = _itemTypeInfo->BodyLevels;
  if (!IsBought()) return LevelRow(rows, 1).AccessLock;
  const std::int32_t last = static_cast<std::int32_t>(rows.size()) - 1;
  return LevelRow(rows, std::min<std::int32_t>(_item.Data().BodyLevel() + 1, last)).AccessLock;
}

// RankLocked and LevelLocked compare the same AccessLock number with different profile values.
// AccessByRank picks which one applies, so at most one of them is true. Without a profile neither
// locks.
bool WeaponViewModel::RankLocked() const {
  const Profile::Store::PlayerProfile* profile = Cache();
  return _itemTypeInfo != nullptr && profile != nullptr && _itemTypeInfo->AccessByRank &&
         profile->Stats().Rank() < AccessLock();
}

// A level equal to the lock is enough: with a lock of 7, level 6 is locked and level 7 is not.
bool WeaponViewModel::LevelLocked() const {
  const Profile::Store::PlayerProfile* profile = Cache();
  return _itemTypeInfo != nullptr && profile != nullptr && !_itemTypeInfo->AccessByRank &&
         profile->Stats().Level() < AccessLock();
}

Platform::Sprite* WeaponViewModel::AccessRankImage() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetRankIcon(AccessLock()) : nullptr;
}

// For a bought weapon below its maximum this is the price of the next body row: body 2 reads row
// 3. In the other cases it falls back to the purchase price.
GDI::Loot::Price WeaponViewModel::UpgradePrice() const {
  if (_itemTypeInfo == nullptr) return {};
  const std::int32_t body = _item.Data().BodyLevel();
  if (IsBought() && body < WeaponMaxLevel()) return LevelRow(_itemTypeInfo->BodyLevels, body + 1).Price;
  return DesignBuyPrice();
}

Platform::Sprite* WeaponViewModel::ResourceType() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetResourceIcon(static_cast<GDI::EResource>(UpgradePrice().Curr()))
                          : nullptr;
}

// The count is read from the arsenal by index and not from _item, so it follows the cached profile
// even when the card holds a copy of the item made earlier.
std::int32_t WeaponViewModel::CardsCount() const {
  const Profile::Store::PlayerProfile* profile = Cache();
  // A temporary weapon holds no cards, and its element is no arsenal index.
  if (profile == nullptr || _item.Type() == GDI::EntityType::None || _item.IsTemp()) return 0;
  return ArsenalWeaponOrEmpty(profile->Arsenal(), _item.Index(), Screen).Data().Cards();
}

std::int32_t WeaponViewModel::TierCardsCount() const {
  const Profile::Store::PlayerProfile* profile = Cache();
  if (profile == nullptr || _itemTypeInfo == nullptr) return 0;
  return profile->Arsenal().ComputeCardsForTier(_itemTypeInfo->Tier);
}

std::string WeaponViewModel::CardsPriceFormatted() const {
  return Lumora::StringFormat("{0}/{1}", CardsCount(), 0);
}

std::string WeaponViewModel::CardsPriceWithTiersFormatted() const {
  // The tier's cards include this weapon's own once its body is maxed: counted once, as the price check
  // does.
  std::int32_t tierCards = TierCardsCount();
  const Profile::Store::PlayerProfile* profile = Cache();
  if (profile != nullptr && _itemTypeInfo != nullptr && _item.Type() != GDI::EntityType::None &&
      !_item.IsTemp()) {
    const GDI::WeaponItem own = ArsenalWeaponOrEmpty(profile->Arsenal(), _item.Index(), Screen);
    // The empty weapon's id resolves to nothing (it "exists" in the index): no weapon item, no body.
    if (own.Info() != nullptr && own.IsBodyMaxed() && own.Info()->Tier == _itemTypeInfo->Tier)
      tierCards -= own.Data().Cards();
  }
  // With 30 cards of its own in a tier total of 80, a maxed weapon shows 30 + (80 - 30) = 80. One
  // that is not maxed has no cards in the total, so 30 and 80 give 110.
  return Lumora::StringFormat("{0}/{1}", CardsCount() + tierCards, 0);
}

bool WeaponViewModel::IsEnoughCards() const {
  return PurchaseRequest::CanPayForWeapon(CardsUpgradePrice(), _item.Type(), Screen);
}

// [SECTION] Identity and look

namespace {
GDI::LocalizationInfo* NameTables() {
  IItemViews* views = GameView::ItemViews();
  return views != nullptr ? views->Localization() : nullptr;
}
// The address serves as a mark of the current language and is compared, not read through. Null
// stands for no tables, so a name cached before the tables arrived is looked up again once they
// do.
const void* NameLocale(GDI::LocalizationInfo* tables) {
  return tables != nullptr ? &tables->CurrentLocale() : nullptr;
}
}  // namespace

std::string WeaponViewModel::Name() const {
  if (_item.Type() == GDI::EntityType::None) return {};  // the tier list's empty card has no name
  GDI::LocalizationInfo* tables = NameTables();
  const void* locale = NameLocale(tables);
  // Looked up again only when the weapon or the language changed: a rebind then allocates nothing.
  if (!_nameCached || _nameType != _item.Type() || _nameLocale != locale) {
    const std::string key = _item.Type().LocalizeNameKey();
    // Without tables the key itself is shown as the name.
    _name = tables != nullptr ? tables->GetString(key) : key;
    _nameType = _item.Type();
    _nameLocale = locale;
    _nameCached = true;
  }
  return _name;
}

// A temporary weapon, or one without type info, takes the colour of Common. Without icons the
// result is a default colour.
Platform::Color WeaponViewModel::ClassColor() const {
  const UIInfo* icons = Icons();
  if (icons == nullptr) return {};
  const GDI::ERarity rarity =
      _item.IsTemp() || _itemTypeInfo == nullptr ? GDI::ERarity::Common : _itemTypeInfo->Rarity;
  return icons->GetColorRarity(rarity);
}

std::string WeaponViewModel::Class() const {
  return _itemTypeInfo != nullptr ? GDI::ERarityExt::ToClassName(_itemTypeInfo->Rarity) : std::string("-");
}

Platform::Sprite* WeaponViewModel::RendererImage() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetWeaponIcon(_item.Type(), TypeWeaponIcon::Renderer) : nullptr;
}

std::int32_t WeaponViewModel::Tier() const {
  return _itemTypeInfo != nullptr ? GDI::WeaponsGdInfoSection::GetWeaponTier(*_itemTypeInfo) : 0;
}

bool WeaponViewModel::IsBolt() const {
  return _itemTypeInfo != nullptr && _itemTypeInfo->IsBolt();
}

bool WeaponViewModel::HaveBuff() const {
  return _itemTypeInfo != nullptr &&
         (_itemTypeInfo->Perk1 != GDI::EntityType::None || _itemTypeInfo->Perk2 != GDI::EntityType::None);
}

// Shows the head damage multiplier of the weapon's own perk if it has one, and otherwise the
// common multiplier from the mobs section. Missing design data gives x0.
std::string WeaponViewModel::HeadDamageBonusString() const {
  float multiplier = 0.0f;
  bool found = false;
  if (_itemTypeInfo != nullptr) {
    auto perks = _itemTypeInfo->GetPerks();
    while (perks.MoveNext()) {
      const auto& [type, level] = perks.Current();
      const auto* settings = dynamic_cast<const GDI::Perks::BuffSettings*>(type.Info());
      // Other perks, and perk types whose info is not a buff, are passed over.
      if (settings == nullptr || settings->Kind != GDI::Perks::BuffKind::Pass_HeadBonusDamage) continue;
      if (const auto* multiplied =
              dynamic_cast<const GDI::Perks::Passive::MultiplierPerkSettings*>(settings)) {
        multiplier = multiplied->GetSettings(level);
        found = true;
      }
      // The first perk of this kind ends the search even if its settings are not a multiplier;
      // found then stays false and the common value is used.
      break;
    }
  }
  if (!found) {
    const GDI::GDInfo* info = DesignData();
    const GDI::MobsGdInfoSection* mobs = info != nullptr ? info->Mobs() : nullptr;
    multiplier = mobs != nullptr ? mobs->Common().K_HeadDamage : 0.0f;
  }
  // Rounded to one decimal: 2.26 becomes 22.6, then 23, then 2.3. An exact half goes to the even
  // digit in the default rounding mode, so 1.25 gives 1.2.
  const double rounded = std::nearbyint(static_cast<double>(multiplier) * 10.0) / 10.0;
  return Lumora::StringFormat("x{0}", rounded);
}

bool WeaponViewModel::IsTeamVersion() const {
  const GDI::GDInfo* info = DesignData();
  // Missing design data or missing toggles count as the feature being off.
  return info != nullptr && info->FeatureToggles() != nullptr && info->FeatureToggles()->Arsenal_2_0;
}

// [SECTION] Upgrade state

std::int32_t WeaponViewModel::WeaponMaxLevel() const {
  return _itemTypeInfo != nullptr ? _itemTypeInfo->GetMaxModuleLevel(EWeaponModule::Body) : 0;
}

std::int32_t WeaponViewModel::ModuleMaxLevel() const {
  return _itemTypeInfo != nullptr ? _itemTypeInfo->GetMaxModuleLevel(EWeaponModule::Scope) : 0;
}

std::int32_t WeaponViewModel::WeaponUpgradableLevel() const {
  // 0 means that no body upgrade is open yet. With body level 2 and all modules raised as far as
  // that body allows, the result is 3.
  return _itemTypeInfo != nullptr && _item.IsAllModulesUpgradedToLock() ? _item.Data().BodyLevel() + 1 : 0;
}

// True when the next body level can be bought right now: the weapon is owned and not maxed, its
// modules are at the limit of the current body, no rank or level lock stands, and the price can be
// paid.
bool WeaponViewModel::BodyReadyUpgrade() const {
  if (_itemTypeInfo == nullptr || !IsBought() || _item.IsBodyMaxed() || !_item.IsAllModulesUpgradedToLock())
    return false;
  if (AnyLevelLock()) return false;
  const GDI::Loot::Price price = UpgradePrice();
  // An amount below 1 is treated as no upgrade on sale and not as a free one.
  return price.Amount >= 1 && PurchaseRequest::CanPayForWeapon(price, _item.Type(), Screen);
}

bool WeaponViewModel::IsCurrentItemEquipped() const {
  // The profile is checked first, so without one no weapon counts as equipped, not even an empty
  // item that might compare equal.
  return Cache() != nullptr && EquippedWeapon(Screen) == _item;
}

// One module is enough: the loop stops at the first that is below its own maximum and whose price
// can be paid. Modules already at their maximum are skipped before a price is calculated for them.
bool WeaponViewModel::AnyModuleCanBeUpgrade() const {
  const GDI::GDInfo* info = DesignData();
  if (_itemTypeInfo == nullptr || info == nullptr) return false;
  for (EWeaponModule module : UpgradeModules) {
    if (_item.GetModuleLevel(module) >= _item.GetMaxModuleLevel(module)) continue;
    if (PurchaseRequest::CanPayForWeapon(_item.CalculateUpgradePrice(*info, module), _item.Type(), Screen))
      return true;
  }
  return false;
}

// Picks the one action the card offers, and the order of the checks decides. A temporary weapon is
// settled before ownership is looked at, and a maxed one before locks and prices, so neither can
// end up as UpgradeLock.
WeaponViewModel::EProductAction WeaponViewModel::CurrentAction() const {
  if (_itemTypeInfo == nullptr) return EProductAction::BuyLock;
  if (_isTempWeapon) return EProductAction::TempWeapon;
  if (IsBought()) {
    if (_item.IsBodyMaxed() && _item.IsAllModulesUpgradedToMax()) return EProductAction::Maxed;
    // Once the modules are at the limit of the current body, the body is the next step, so its
    // lock and then its price are checked. Before that point neither matters and the modules
    // decide.
    const bool toLock = _item.IsAllModulesUpgradedToLock();
    if (toLock && AnyLevelLock()) return EProductAction::UpgradeLock;
    if (toLock && !PurchaseRequest::CanPayForWeapon(UpgradePrice(), _item.Type(), Screen))
      return EProductAction::UpgradeLock;
    // toLock still being true here means that the body's lock and price checks have passed.
    // Otherwise a single affordable module allows the upgrade.
    if (toLock || AnyModuleCanBeUpgrade()) return EProductAction::Upgrade;
    return EProductAction::UpgradeLock;
  }
  if (AnyLevelLock()) return EProductAction::BuyLock;
  // An unbought weapon that is free of locks but too expensive gets the same BuyLock as a locked
  // one; UpgradeBodyLockedBy tells the two apart.
  return PurchaseRequest::CanPayForWeapon(DesignBuyPrice(), _item.Type(), Screen) ? EProductAction::Buy
                                                                                  : EProductAction::BuyLock;
}

// Gives the reason to show beside a lock, with rank and level ahead of price. Price is what
// remains when nothing else applies, so it is also returned for a weapon that can be paid for;
// read it together with CurrentAction.
WeaponViewModel::EProductLockedBy WeaponViewModel::UpgradeBodyLockedBy() const {
  if (_itemTypeInfo == nullptr) return EProductLockedBy::NeedModules;
  if (_isTempWeapon) return EProductLockedBy::UseLeft;
  if (IsBought() && _item.IsBodyMaxed() && _item.IsAllModulesUpgradedToMax())
    return EProductLockedBy::MaxedWeapon;
  if (RankLocked()) return EProductLockedBy::Rank;
  if (LevelLocked()) return EProductLockedBy::Level;
  return EProductLockedBy::Price;
}

// [SECTION] Temporary weapon

bool WeaponViewModel::IsCanProlong() const {
  const Profile::Store::PlayerProfile* profile = Cache();
  if (!_isTempWeapon || profile == nullptr) return false;
  const auto* entry = TempWeaponTier(profile->Stats().Tier(), Screen);
  // Both limits must allow it. With UsesLeftToAbleProlong 3 and MaxProlongCount 2, a weapon with 3
  // uses left and 1 prolongation qualifies; 4 uses left or 2 prolongations do not.
  return entry != nullptr && entry->UsesLeftToAbleProlong >= _tempWeaponUsesCount &&
         _tempWeaponProlongCount < entry->MaxProlongCount;
}

// The price depends on the tier of the player's profile and on how often this weapon was prolonged
// already, so it can change after each prolongation.
GDI::Loot::Price WeaponViewModel::ProlongPriceValue() const {
  const Profile::Store::PlayerProfile* profile = Cache();
  if (profile == nullptr) return {};
  const auto* entry = TempWeaponTier(profile->Stats().Tier(), Screen);
  return entry != nullptr ? ProlongPriceOf(*entry, _tempWeaponProlongCount) : GDI::Loot::Price{};
}

std::string WeaponViewModel::ProlongPrice(const std::string& localizedTemplate) const {
  return PriceText(localizedTemplate, ProlongPriceValue());
}

// [SECTION] Stats

std::optional<GDI::WeaponStats> WeaponViewModel::StatsOf(const GDI::WeaponItem& item) const {
  const GDI::WeaponsGdInfoSection* weapons = WeaponsSection();
  // With no result here the card keeps empty stats, which Stat turns into an empty DeltaProp and
  // Damage into 0.
  if (weapons == nullptr || weapons->WeaponMainStatsCoeffs == nullptr || item.Info() == nullptr)
    return std::nullopt;
  // Levels from the profile are held to the design tables before the tables are read.
  GDI::WeaponItem clamped = item;
  // Covers the values from 0 up to and including Stock, so a module placed after Stock in the enum
  // would not be held to its table. A stored level of 12 in a table that ends at 10 is read as 10.
  for (int m = 0; m <= static_cast<int>(EWeaponModule::Stock); ++m) {
    const auto module = static_cast<EWeaponModule>(m);
    clamped.SetModuleLevel(module,
                           std::min(clamped.GetModuleLevel(module), item.Info()->GetMaxModuleLevel(module)));
  }
  return clamped.GetStats(*weapons->WeaponMainStatsCoeffs, weapons->ModulesPercents);
}

// Builds one stat bar from the current, next and maximum stats with the same reader. The reader is
// a plain function pointer, so a lambda passed here cannot capture anything.
WeaponViewModel::DeltaProp WeaponViewModel::Stat(float (*read)(const GDI::WeaponStats&),
                                                 std::int32_t globalMaximum) const {
  if (!_itemStats || !_nextItemStats) return {};
  DeltaProp prop(read(*_itemStats), read(*_nextItemStats), _revertDeltas);
  prop.GlobalMaximum = static_cast<float>(globalMaximum);
  // Unknown maximum stats leave MaxValue at 0 but do not suppress the bar.
  prop.MaxValue = _maxItemStats ? read(*_maxItemStats) : 0.0f;
  return prop;
}

namespace {
// Gives callers a reference they can use without a null check. When there is no design data, they
// read a default-built section that lives for the whole run.
const GDI::WeaponsGdInfoSection& Section() {
  static const GDI::WeaponsGdInfoSection none;
  const GDI::WeaponsGdInfoSection* weapons = WeaponsSection();
  return weapons != nullptr ? *weapons : none;
}
// Power needs the weapons section besides the stats, which the reader signature of Stat has no
// room for, so it is fetched here.
float PowerOf(const GDI::WeaponStats& s) {
  return static_cast<float>(s.Power(Section()));
}
}  // namespace

// This and the props below pair a reader of one stat with the best value of that stat from the
// design section, which becomes the GlobalMaximum of the bar.
WeaponViewModel::DeltaProp WeaponViewModel::DamageProp() const {
  return Stat([](const GDI::WeaponStats& s) { return static_cast<float>(s.Damage()); }, Section().BestDamage);
}
WeaponViewModel::DeltaProp WeaponViewModel::RateOfFireProp() const {
  return Stat([](const GDI::WeaponStats& s) { return s.RateOfFire(); }, Section().BestRateOfFire);
}
WeaponViewModel::DeltaProp WeaponViewModel::PowerProp() const {
  return Stat(&PowerOf, Section().BestPower);
}
WeaponViewModel::DeltaProp WeaponViewModel::MaxZoomProp() const {
  return Stat([](const GDI::WeaponStats& s) { return static_cast<float>(s.MaxZoom()); },
              Section().BestMaxZoom);
}
WeaponViewModel::DeltaProp WeaponViewModel::OptimalRangeProp() const {
  return Stat([](const GDI::WeaponStats& s) { return static_cast<float>(s.OptimalRange()); },
              Section().BestOptimalRange);
}
WeaponViewModel::DeltaProp WeaponViewModel::StabilityProp() const {
  return Stat([](const GDI::WeaponStats& s) { return static_cast<float>(s.Stability()); },
              Section().BestStability);
}
WeaponViewModel::DeltaProp WeaponViewModel::MagazineSizeProp() const {
  return Stat([](const GDI::WeaponStats& s) { return static_cast<float>(s.MagazineSize()); },
              Section().BestMagazineSize);
}

std::int32_t WeaponViewModel::Damage() const {
  return _itemStats ? _itemStats->Damage() : 0;
}

// Gives the current and the maximum power, such as 120/300. A side without stats shows 0.
std::string WeaponViewModel::PowerString() const {
  const std::int32_t now = _itemStats ? _itemStats->Power(Section()) : 0;
  const std::int32_t max = _maxItemStats ? _maxItemStats->Power(Section()) : 0;
  return std::to_string(now) + "/" + std::to_string(max);
}

std::string WeaponViewModel::PowerStringL10(const std::string& localizedTemplate) const {
  return Lumora::StringFormat(localizedTemplate, PowerString());
}

// [SECTION] Content and selection

WeaponViewModel::AvailableState WeaponViewModel::Available() const {
  // The order of the checks matters: a locked, unbought weapon reports its lock even if its
  // content still has to be downloaded.
  if (_item.Type() == GDI::EntityType::None) return AvailableState::Empty;
  if (!_isTempWeapon && !IsBought() && AnyLevelLock()) return AvailableState::LockByRankOrLevel;
  // A card without a 3D model needs no download whatever the size says. A size of 0 or less means
  // there is nothing left to load.
  if (_useOnly2D || _downloadSize < 1) return AvailableState::Available;
  return AvailableState::NeedLoad;
}

float WeaponViewModel::BundleSize() const {
  // A negative size counts as 0, so the label cannot show less than nothing.
  return static_cast<float>(std::max<std::int64_t>(_downloadSize, 0)) / BytesPerMegabyte;
}

float WeaponViewModel::PercentComplete() const {
  // Rounded down so that 100 appears only at full progress: 0.999 shows 99.
  return std::floor(_downloadProgress * 100.0f);
}

float WeaponViewModel::DownloadedBundleSize() const {
  return _downloadProgress * static_cast<float>(std::max<std::int64_t>(_downloadSize, 0)) / BytesPerMegabyte;
}

bool WeaponViewModel::IsDownloadingBundle() const {
  // The task is kept after it ends, so both checks are needed: one for a card that has not
  // downloaded yet, one for a finished download.
  return _downloadTask && !_downloadTask->IsCompleted();
}

// This follows the holder's child count, so it is also true for a holder that has not been given a
// weapon yet.
bool WeaponViewModel::IsLoadViewModel() const {
  const Weapon3DModel* holder = _weapon3DModel.Get();
  return holder != nullptr && holder->IsUpdating();
}

// The progress callback just stores a number; this pushes it to the binders each frame while a
// download runs. Only the properties tied to the download are rebound, which spares the rest of
// the card.
void WeaponViewModel::Update() {
  if (!IsDownloadingBundle()) return;
  static constexpr std::string_view names[] = {"Available", "BundleSize", "PercentComplete",
                                               "DownloadedBundleSize", "IsDownloadingBundle"};
  for (std::string_view name : names) RebindProperty(name);
}

// [SECTION] Commands

void WeaponViewModel::SelectWeapon() {
  if (OnSelectAction) OnSelectAction(_item);
}

void WeaponViewModel::BuyWeapon() {
  Buy(false);
}

void WeaponViewModel::BuyWeaponByCards() {
  Buy(true);
}

// Shared by the two buy buttons, which differ in price, request name and purchase id. A price the
// player cannot pay opens the popup for missing money and sends nothing.
void WeaponViewModel::Buy(bool useCards) {
  if (_itemTypeInfo == nullptr) return;
  const GDI::Loot::Price price = useCards ? CardsUpgradePrice() : DesignBuyPrice();
  const GDI::EntityType type = _item.Type();
  if (!PurchaseRequest::CanPayForWeapon(price, type, Screen)) {
    if (Lobby* lobby = LobbyManager()) lobby->OpenNotEnoughMoneyPopup(price);
    return;
  }
  // The callbacks take type and price by value and the card by ObjectRef, because the card may
  // show another weapon or be destroyed before the answer comes.
  const Platform::ObjectRef<WeaponViewModel> self(this);
  const char* purchaseId = useCards ? "arsenal_buy_weapon_card" : "arsenal_buy_weapon";
  PurchaseRequest::Send(
      *this, Screen, useCards ? "BuyWeaponByCards" : "BuyWeapon",
      [type, useCards](Profile::Api::IProfileApi& api) { return api.BuyWeapon(type, useCards); },
      {[self, type, price, purchaseId] {
        // The sound needs a living card. The purchase report stands outside this check, so it is
        // made even if the card has gone.
        if (WeaponViewModel* card = self.Get()) PurchaseRequest::PlaySound(card->OnBuySound, *card);
        PurchaseRequest::ReportPurchase(purchaseId, price,
                                        Integrations::Analytics::Ingame::PurchaseDetails::Get(type, 1));
      }});
}

void WeaponViewModel::BuyWeaponLocked() {
  // A rank or level lock cannot be solved with money, so the popup opens for the price reason
  // alone.
  if (UpgradeBodyLockedBy() != EProductLockedBy::Price) return;
  if (Lobby* lobby = LobbyManager()) lobby->OpenNotEnoughMoneyPopup(DesignBuyPrice());
}

void WeaponViewModel::EquipWeapon() {
  // Copied now, so the request equips the slot shown at the click even if SetItem changes the card
  // before it is sent. For a temporary weapon found in the profile, SetItem has put its own slot
  // here.
  const std::uint8_t index = _storeWeaponIndex;
  const Platform::ObjectRef<WeaponViewModel> self(this);
  PurchaseRequest::Send(*this, Screen, "EquipWeapon",
                        [index](Profile::Api::IProfileApi& api) { return api.EquipWeapon(index); }, {[self] {
                          if (WeaponViewModel* card = self.Get())
                            PurchaseRequest::PlaySound(card->OnEquipSound, *card);
                        }});
}

// Opens a window and sends nothing itself: the item window for an arsenal weapon, or the temporary
// weapon window in its Preview state with the uses left on this card.
void WeaponViewModel::UpgradeWeapon() {
  Lobby* lobby = LobbyManager();
  if (lobby == nullptr) return;
  if (!_isTempWeapon) {
    if (auto* window = dynamic_cast<ArsenalItemWindow*>(lobby->ArsenalItemWindow())) window->Open(_item);
    return;
  }
  if (auto* window = dynamic_cast<ArsenalTempWeaponWindow*>(lobby->_arsenalTempWeaponWindow.Get())) {
    window->Open(ArsenalTempWeaponWindow::WindowState::Preview,
                 Profile::Store::ArsenalStore::TempWeapon(_item, _tempWeaponUsesCount),
                 Lumora::UI::UIManager::EOpenType::Open);
  }
}

void WeaponViewModel::ProlongTempWeapon() {
  Prolong(false);
}

void WeaponViewModel::ProlongAndEquipTempWeapon() {
  Prolong(true);
}

// Shared by both prolong buttons; equip also selects the sound. As in Buy, a price that cannot be
// paid ends in the popup.
void WeaponViewModel::Prolong(bool equip) {
  const GDI::Loot::Price price = ProlongPriceValue();
  if (!PurchaseRequest::CanPayForWeapon(price, _item.Type(), Screen)) {
    if (Lobby* lobby = LobbyManager()) lobby->OpenNotEnoughMoneyPopup(price);
    return;
  }
  const GDI::EntityType type = _item.Type();
  // The same count that gave the price above goes with the request, so the two belong to the same
  // prolongation.
  const std::uint8_t count = _tempWeaponProlongCount;
  const Platform::ObjectRef<WeaponViewModel> self(this);
  PurchaseRequest::Send(*this, Screen, equip ? "ProlongAndEquipTempWeapon" : "ProlongTempWeapon",
                        [type, count, equip](Profile::Api::IProfileApi& api) {
                          return api.ProlongTempWeapon(type, count, equip);
                        },
                        {[self, equip] {
                          WeaponViewModel* card = self.Get();
                          if (card != nullptr)
                            PurchaseRequest::PlaySound(equip ? card->OnEquipSound : card->OnBuySound, *card);
                        }});
}

// An installed source takes the place of the game's item views. Without either the size is 0,
// which Available reads as nothing to download.
Platform::Task<std::int64_t> WeaponViewModel::QueryDownloadSize(GDI::EntityType type) {
  if (Internal::Source.DownloadSize) return Internal::Source.DownloadSize(type);
  auto* views = dynamic_cast<Entities::ItemViews*>(GameView::ItemViews());
  if (views == nullptr) return Platform::Task<std::int64_t>::FromResult(0);
  return views->GetItemViewDownloadSize(type, Entities::ViewVariant::Default, {});
}

// Chooses its source in the same way as QueryDownloadSize. With no item views it returns a
// finished task, so the caller carries on as after a download.
Platform::Task<void> WeaponViewModel::RunDownload(GDI::EntityType type, std::function<void(float)> progress) {
  if (Internal::Source.Download) return Internal::Source.Download(type, std::move(progress));
  auto* views = dynamic_cast<Entities::ItemViews*>(GameView::ItemViews());
  if (views == nullptr) return Platform::Task<void>::CompletedTask();
  return views->DownloadItemViewDependencies(type, Entities::ViewVariant::Default, std::move(progress));
}

void WeaponViewModel::OnLoadButtonClick() {
  // A second click during a download is ignored; two downloads would write the same
  // _downloadProgress and replace each other's task.
  if (IsDownloadingBundle() || _item.Type() == GDI::EntityType::None) return;
  // Left before LoadContent starts, so an attempt without a network does not reset the progress.
  if (!Platform::Reachability::IsReachable()) return;
  Platform::Task<void> loading = LoadContent();  // its failure reaches the task system's error report
  (void)loading;
}

// Downloads the content, asks for the size again and then shows the model. A failed download or
// query ends the coroutine with its error before the size or the model changes.
Platform::Task<void> WeaponViewModel::LoadContent() {
  const Platform::ObjectRef<WeaponViewModel> self(this);
  // Taken before the first wait: afterwards this may be destroyed and _item may be another weapon.
  const GDI::EntityType type = _item.Type();
  _downloadProgress = 0.0f;
  auto progress = [self](float value) {
    WeaponViewModel* card = self.Get();
    if (card == nullptr) return;
    // NaN is handled first because clamp compares and would let it through. Values outside the
    // range are held to it: 1.2 becomes 1.
    card->_downloadProgress = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  };
  Platform::Task<void> download = RunDownload(type, progress);
  // Stored before the wait, since IsDownloadingBundle and Update look at this task while the
  // download runs.
  _downloadTask = download;
  co_await download;
  // The new size shows whether anything is left. At 0 the state can move from NeedLoad to
  // Available, which the check below requires.
  Platform::Task<std::int64_t> sizeQuery = QueryDownloadSize(type);
  const std::int64_t size = co_await sizeQuery;
  WeaponViewModel* card = self.Get();
  if (card == nullptr) co_return;
  card->_downloadSize = size;
  Weapon3DModel* holder = card->_weapon3DModel.Get();
  if (card->Available() != AvailableState::Available || holder == nullptr) co_return;
  // Uses the item the card holds now, which may have been changed by SetItem during the download.
  Platform::Task<void> model = holder->UpdateModel(card->_item);
  co_await model;
}

void WeaponViewModel::OpenPreviewWindow(bool isBuffInfo) {
  Lobby* lobby = LobbyManager();
  if (lobby == nullptr) return;
  if (auto* window = dynamic_cast<ArsenalPreviewWindow*>(lobby->_arsenalPreviewWindow.Get()))
    window->Open(_item, isBuffInfo);
}

// [SECTION] Set-up

GDI::WeaponItem WeaponViewModel::GetArsenalItem(GDI::WeaponItem item) const {
  // Temporary weapons are returned unchanged: their index does not point into the arsenal, so a
  // lookup could give an unrelated weapon.
  if (item.IsTemp() || (item.Info() != nullptr && item.Info()->IsTempWeapon)) return item;
  const Profile::Store::PlayerProfile* profile = Cache();
  if (profile == nullptr) return item;
  return ArsenalWeaponOrEmpty(profile->Arsenal(), item.Index(), Screen);
}

void WeaponViewModel::SetItem(GDI::WeaponItem item, bool asTemp, std::int32_t useCount) {
  if (item.Type() == GDI::EntityType::None) {
    _item = item;
    MakeBindReadyAndRebindAll();
    return;
  }
  // These are the values for an ordinary arsenal weapon; the search through the temporary weapons
  // below may replace them.
  _storeWeaponIndex = item.Index();
  _isTempWeapon = asTemp;
  if (const Profile::Store::PlayerProfile* profile = Cache()) {
    for (const auto& [slot, stored] : profile->Arsenal().GetTempWeapons()) {
      // A match in the profile makes the card temporary even if the caller passed asTemp as false,
      // and brings the stored uses, prolongations and slot with it.
      if (stored.Weapon != item) continue;
      _tempWeaponUsesCount = stored.UseCount();
      _tempWeaponProlongCount = stored.ProlongCount;
      _isTempWeapon = true;
      _storeWeaponIndex = slot;
      break;
    }
  }
  // A count given by the caller wins over the one from the profile; a negative one means not
  // given.
  if (useCount >= 0) _tempWeaponUsesCount = ClampUseCount(useCount);
  _item = _grabArsenalItems ? GetArsenalItem(item) : item;
  // Taken from the item passed in and not from _item, because the arsenal lookup can return an
  // empty weapon that has no type info.
  _itemTypeInfo = item.Info();
  _itemStats = StatsOf(_item);
  // Next starts equal to current, so the bars show no change until SetNextItem supplies a
  // different weapon.
  _nextItemStats = _itemStats;
  GDI::WeaponItem maxed(item.Type(), GDI::WeaponData{}, false);
  // A new item of the same type is raised to its maximum, so the player's own levels play no part.
  // Without type info there are no tables to raise it by, and StatsOf gives no stats.
  if (_itemTypeInfo != nullptr) maxed.MakeMaxed();
  _maxItemStats = StatsOf(maxed);
  MakeBindReadyAndRebindAll();
}

void WeaponViewModel::SetNextItem(GDI::WeaponItem next) {
  try {
    // If this throws, the assignment does not happen: the earlier next stats stay, the error is
    // logged and the card is still rebound.
    _nextItemStats = StatsOf(next);
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());
  }
  MakeBindReadyAndRebindAll();
}

// Previews one more level of a single module on a copy, so _item keeps its real levels. With a
// maximum of 10, level 9 previews 10, and level 10 stays at 10 and shows no change.
void WeaponViewModel::SetUpgradeToNextItem(GDI::EWeaponModule module) {
  GDI::WeaponItem next = _item;
  if (_itemTypeInfo != nullptr) {
    const std::uint8_t level = next.GetModuleLevel(module);
    next.SetModuleLevel(module, std::min<std::uint8_t>(static_cast<std::uint8_t>(level + 1),
                                                       _itemTypeInfo->GetMaxModuleLevel(module)));
  }
  SetNextItem(next);
}

// Asks for the size first and requests the model only if nothing has to be downloaded. Errors are
// logged here, so awaiting this does not throw them on, unlike LoadContent.
Platform::Task<void> WeaponViewModel::SetModel() {
  if (_item.Type() == GDI::EntityType::None || _useOnly2D) co_return;
  const Platform::ObjectRef<WeaponViewModel> self(this);
  try {
    Platform::Task<std::int64_t> sizeQuery = QueryDownloadSize(_item.Type());
    const std::int64_t size = co_await sizeQuery;
    WeaponViewModel* card = self.Get();
    if (card == nullptr) co_return;
    card->_downloadSize = size;
    Weapon3DModel* holder = card->_weapon3DModel.Get();
    // Just NeedLoad stops here, so the model of a weapon locked by rank or level is requested as
    // well.
    if (card->Available() == AvailableState::NeedLoad || holder == nullptr) co_return;
    Platform::Task<void> model = holder->UpdateModel(card->_item);
    co_await model;
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception());
  }
}

Platform::Task<void> WeaponViewModel::SetItemWithModel(GDI::WeaponItem item, bool asTemp,
                                                       std::int32_t useCount) {
  // Runs before the first wait, so the card's texts and stats are bound at once and the model
  // follows when it has loaded.
  SetItem(item, asTemp, useCount);
  Platform::Task<void> model = SetModel();
  co_await model;
}

void WeaponViewModel::ResetWeapon3DRotation() {
  const Weapon3DModel* holder = _weapon3DModel.Get();
  if (holder == nullptr) return;
  // The rotation belongs to a drag panel at or above the holder, not to the model, so a new model
  // would otherwise keep the angle the player left.
  if (auto* panel = holder->gameObject()->GetComponentInParent<::OrbitRotateDragPanel>())
    panel->ResetRotationToDefault();
}

void WeaponViewModel::UpdateSelected(GDI::WeaponItem selected) {
  // Compares whole items and rebinds this one property, which keeps a change of selection cheap
  // across a list of cards.
  IsSelected = _item == selected;
  RebindProperty("IsSelected");
}

void WeaponViewModel::MakeBindReadyAndRebindAll() {
  SetReadyForBind(true);
  // Before the first real weapon is set there is nothing to show, so the card is marked ready but
  // its binders are not run.
  if (_itemTypeInfo == nullptr) return;
  // The name changes only with the weapon or the language: rebound unchanged, a name past the
  // short-string buffer would be copied twice on every rebind. A binder attached since the last pass
  // (a new label) gets it.
  static const std::vector<std::string> nameExcluded{"Name"};
  const void* locale = NameLocale(NameTables());
  const bool nameSteady = _nameBound && _boundNameType == _item.Type() && _boundNameLocale == locale &&
                          _boundBinderCount == AttachedBinderCount();
  // Null means that no property is left out.
  RebindAll(nameSteady ? &nameExcluded : nullptr);
  _nameBound = true;
  _boundNameType = _item.Type();
  _boundNameLocale = locale;
  // Recorded after the pass, so the next call compares with the binders this one has covered. A
  // differing count makes that call bind the name again.
  _boundBinderCount = AttachedBinderCount();
}

// [SECTION] Catalogue

void RegisterWeaponViewModelEnums() {
  using W = WeaponViewModel;
  // The catalogue receives just the pairs written here, so a new enumerator needs its own entry in
  // the list as well.
  Platform::EnumCatalogue::Register<W::AvailableState>(
      "Korvane.View.UI.ViewModels.WeaponViewModel+AvailableState", "Korvane.View", false,
      {{"Available", W::AvailableState::Available},
       {"LockByRankOrLevel", W::AvailableState::LockByRankOrLevel},
       {"NeedLoad", W::AvailableState::NeedLoad},
       {"Empty", W::AvailableState::Empty}});
  Platform::EnumCatalogue::Register<W::EProductAction>(
      "Korvane.View.UI.ViewModels.WeaponViewModel+EProductAction", "Korvane.View", false,
      {{"Buy", W::EProductAction::Buy},
       {"BuyLock", W::EProductAction::BuyLock},
       {"Upgrade", W::EProductAction::Upgrade},
       {"UpgradeLock", W::EProductAction::UpgradeLock},
       {"TempWeapon", W::EProductAction::TempWeapon},
       {"Maxed", W::EProductAction::Maxed},
       {"None", W::EProductAction::None}});
  Platform::EnumCatalogue::Register<W::EProductLockedBy>(
      "Korvane.View.UI.ViewModels.WeaponViewModel+EProductLockedBy", "Korvane.View", false,
      {{"Price", W::EProductLockedBy::Price},
       {"Rank", W::EProductLockedBy::Rank},
       {"Level", W::EProductLockedBy::Level},
       {"MaxedWeapon", W::EProductLockedBy::MaxedWeapon},
       {"NeedModules", W::EProductLockedBy::NeedModules},
       {"UseLeft", W::EProductLockedBy::UseLeft},
       {"Quality", W::EProductLockedBy::Quality},
       {"None", W::EProductLockedBy::None}});
}

void WeaponViewModel::Describe(Platform::ClassBuilder<WeaponViewModel>& c) {
  // The two lists are named variables, so their strings live until the whole chain below has run.
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = WeaponViewModel;
  // These strings are the names that RebindProperty, Update and the name exclusion use, so a
  // rename has to be made in those places too. IsSelected is published through the getter
  // IsSelectedMark, because the plain name is already the data member that UpdateSelected writes.
  c.Name("Korvane.View.UI.ViewModels.WeaponViewModel")
      .Base<APropertyBindableBehaviour>()
      .Field("_weapon3DModel", &W::_weapon3DModel)
      .Field("_grabArsenalItems", &W::_grabArsenalItems)
      .Field("_revertDeltas", &W::_revertDeltas)
      .Field("_useOnly2D", &W::_useOnly2D)
      .Field("OnBuySound", &W::OnBuySound)
      .Field("OnEquipSound", &W::OnEquipSound)
      .Field("OnUpgradeSound", &W::OnUpgradeSound)
      .Property("AccessLock", &W::AccessLock, bindable)
      .Property("RankLocked", &W::RankLocked, bindable)
      .Property("LevelLocked", &W::LevelLocked, bindable)
      .Property("ShowBuyPrice", &W::ShowBuyPrice, bindable)
      .Property("AccessRankImage", &W::AccessRankImage, bindable)
      .Property("IsBought", &W::IsBought, bindable)
      .Property("UpgradePrice", &W::UpgradePrice, bindable)
      .Property("Price", &W::Price, bindable)
      .Property("AbleMoneyPrice", &W::AbleMoneyPrice, bindable)
      .Property("ResourceType", &W::ResourceType, bindable)
      .Property("CardsUpgradePrice", &W::CardsUpgradePrice, bindable)
      .Property("AbleCardsPrice", &W::AbleCardsPrice, bindable)
      .Property("CardsPriceAmount", &W::CardsPriceAmount, bindable)
      .Property("CardsCount", &W::CardsCount, bindable)
      .Property("TierCardsCount", &W::TierCardsCount, bindable)
      .Property("CardsPriceFormatted", &W::CardsPriceFormatted, bindable)
      .Property("CardsPriceWithTiersFormatted", &W::CardsPriceWithTiersFormatted, bindable)
      .Property("IsEnoughCards", &W::IsEnoughCards, bindable)
      .Property("Type", &W::Type, bindable)
      .Property("WeaponItem", &W::WeaponItem, bindable)
      .Property("Name", &W::Name, bindable)
      .Property("ClassColor", &W::ClassColor, bindable)
      .Property("Class", &W::Class, bindable)
      .Property("RendererImage", &W::RendererImage, bindable)
      .Property("Tier", &W::Tier, bindable)
      .Property("IsBolt", &W::IsBolt, bindable)
      .Property("HaveBuff", &W::HaveBuff, bindable)
      .Property("HeadDamageBonusString", &W::HeadDamageBonusString, bindable)
      .Property("IsTeamVersion", &W::IsTeamVersion, bindable)
      .Property("WeaponLevel", &W::WeaponLevel, bindable)
      .Property("WeaponMaxLevel", &W::WeaponMaxLevel, bindable)
      .Property("WeaponUpgradableLevel", &W::WeaponUpgradableLevel, bindable)
      .Property("ScopeLevel", &W::ScopeLevel, bindable)
      .Property("TriggerLevel", &W::TriggerLevel, bindable)
      .Property("BarrelLevel", &W::BarrelLevel, bindable)
      .Property("MagazineLevel", &W::MagazineLevel, bindable)
      .Property("StockLevel", &W::StockLevel, bindable)
      .Property("ModuleMaxLevel", &W::ModuleMaxLevel, bindable)
      .Property("BodyReadyUpgrade", &W::BodyReadyUpgrade, bindable)
      .Property("IsCurrentItemEquipped", &W::IsCurrentItemEquipped, bindable)
      .Property("CurrentAction", &W::CurrentAction, bindable)
      .Property("UpgradeBodyLockedBy", &W::UpgradeBodyLockedBy, bindable)
      .Property("IsLockByPrice", &W::IsLockByPrice, bindable)
      .Property("IsTempWeapon", &W::IsTempWeapon, bindable)
      .Property("TempWeaponUseLeft", &W::TempWeaponUseLeft, bindable)
      .Property("IsCanProlong", &W::IsCanProlong, bindable)
      .Method("ProlongPrice", &W::ProlongPrice, bindable)
      .Property("DamageProp", &W::DamageProp, bindable)
      .Property("RateOfFireProp", &W::RateOfFireProp, bindable)
      .Property("PowerProp", &W::PowerProp, bindable)
      .Property("MaxZoomProp", &W::MaxZoomProp, bindable)
      .Property("OptimalRangeProp", &W::OptimalRangeProp, bindable)
      .Property("StabilityProp", &W::StabilityProp, bindable)
      .Property("MagazineSizeProp", &W::MagazineSizeProp, bindable)
      .Property("EffectivenessProp", &W::EffectivenessProp, bindable)
      .Property("ReloadSpeedProp", &W::ReloadSpeedProp, bindable)
      .Property("Damage", &W::Damage, bindable)
      .Property("PowerString", &W::PowerString, bindable)
      .Method("PowerStringL10", &W::PowerStringL10, bindable)
      .Property("Available", &W::Available, bindable)
      .Method("IsAvailableState", &W::IsAvailableState, bindable)
      .Property("BundleSize", &W::BundleSize, bindable)
      .Property("PercentComplete", &W::PercentComplete, bindable)
      .Property("DownloadedBundleSize", &W::DownloadedBundleSize, bindable)
      .Property("IsDownloadingBundle", &W::IsDownloadingBundle, bindable)
      .Property("IsLoadViewModel", &W::IsLoadViewModel, bindable)
      .Property("IsSelected", &W::IsSelectedMark, bindable)
      .Method("SelectWeapon", &W::SelectWeapon, callable)
      .Method("BuyWeapon", &W::BuyWeapon, callable)
      .Method("BuyWeaponByCards", &W::BuyWeaponByCards, callable)
      .Method("BuyWeaponLocked", &W::BuyWeaponLocked, callable)
      .Method("EquipWeapon", &W::EquipWeapon, callable)
      .Method("UpgradeWeapon", &W::UpgradeWeapon, callable)
      .Method("ProlongTempWeapon", &W::ProlongTempWeapon, callable)
      .Method("ProlongAndEquipTempWeapon", &W::ProlongAndEquipTempWeapon, callable)
      .Method("OnLoadButtonClick", &W::OnLoadButtonClick, callable)
      .Method("OpenPreviewWindow", &W::OpenPreviewWindow, callable)
      .Method("OpenLeaguesAndRanks", &W::OpenLeaguesAndRanks, callable);
}

}  // namespace Korvane::View::UI::ViewModels
