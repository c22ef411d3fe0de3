// The armour card and the equipment window; see equipment_cards.h.
#include "ui/lobby/economy/equipment_cards.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/battle_data.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "gamedata/arsenal_switch.h"
#include "gamedata/gd_info.h"
#include "gamedata/localization.h"
#include "gamedata/perk_settings.h"
#include "platform/clock.h"
#include "platform/log_output.h"
#include "platform/type_catalogue_enum.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/perks_window.h"
#include "ui/lobby/economy/purchase_request.h"
#include "ui/lobby/shell/lobby.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/transform_link.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI {

namespace ViewModels {

namespace {

// The name this card's code passes as who: it prefixes the warning of StoredWearLevel and goes to
// PurchaseRequest for the balance check and both sends.
constexpr const char* Screen = "EquipmentViewModel";
// The row of a card with no piece. Level -1 keeps it apart from a real first row at 0, and
// CurrentLevelViewValue turns it into 0. The lock of 0 counts as open in LockedAt.
constexpr GDI::EquipmentInfo::UpgradeInfo EmptyRow{-1, 0, 0, 0};

// Null when there are no item views or they are of another class; the image and colour getters
// then give null or a default colour.
const UIInfo* Icons() {
  const auto* views = dynamic_cast<const Entities::ItemViews*>(GameView::ItemViews());
  return views != nullptr ? &views->UIInfo() : nullptr;
}

Lobby* LobbyManager() {
  return dynamic_cast<Lobby*>(GameView::Lobby());
}

// Without item views or tables the key itself is returned, so a label shows the raw key instead of
// failing.
std::string Localized(const std::string& key) {
  IItemViews* views = GameView::ItemViews();
  GDI::LocalizationInfo* tables = views != nullptr ? views->Localization() : nullptr;
  return tables != nullptr ? tables->GetString(key) : key;
}

// The names double as data: TypeName cuts "Armor" out of them and BuyUpgrade reports them in lower
// case, so renaming one changes both.
std::string WearName(GDI::EWear slot) {
  switch (slot) {
    case GDI::EWear::ArmorChest:
      return "ArmorChest";
    case GDI::EWear::ArmorGlove:
      return "ArmorGlove";
    case GDI::EWear::ArmorPants:
      return "ArmorPants";
    case GDI::EWear::ArmorHead:
      return "ArmorHead";
    case GDI::EWear::ArmorBots:
      return "ArmorBots";
  }
  // A slot without a name above comes out as its number, so a value of 9 would give "9".
  return std::to_string(static_cast<int>(slot));
}

std::string RarityName(GDI::ERarity rarity) {
  static constexpr const char* names[] = {"Common", "Uncommon", "Rare", "Epic", "Legendary", "Relic"};
  const auto index = static_cast<std::size_t>(rarity);
  // Rarity indexes the table by its numeric value, so the order of the names must follow the
  // enumeration. A value past the six names is shown as its number: 6 gives "6".
  return index < std::size(names) ? names[index] : std::to_string(index);
}

// The armour of a piece at a stored level, in the table of its own design item (0 without one).
std::int32_t ArmorAt(GDI::EntityType piece, std::int32_t level) {
  // The piece passed in may differ from the card's own one, so its design item is looked up afresh
  // and an empty table is ruled out before a row is read.
  const auto* info = piece.TypedInfo<GDI::EquipmentInfo>();
  if (info == nullptr || info->UpgradeCount() == 0) return 0;
  return info->GetUpgradeInfo(level).Armor;
}

}  // namespace

// A returned 0 does not tell "not bought" from "no cache" or "refused id"; IsBought reads all
// three as not bought in the classic model. The getters call this again on each read, so a refused
// id is logged each time.
std::int32_t StoredWearLevel(GDI::EntityType piece, std::string_view who) {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr) return 0;
  try {
    // Wear only picks the stored byte; the store offers it by reference alone, and nothing is written.
    return const_cast<Profile::Store::ArsenalStore&>(profile->Arsenal()).Wear(piece);
  } catch (const std::exception& e) {
    Platform::LogOutput::Log(Platform::LogType::Warning, "[" + std::string(who) + "] - " + piece.ToString() +
                                                             " has no stored level: " + e.what());
    return 0;
  }
}

// The window makes one card per id returned here. Missing design data gives an empty list, not an
// error.
std::vector<GDI::EntityType> ListedEquipment() {
  std::vector<GDI::EntityType> pieces;
  const GDI::GDInfo* info = DesignData();
  const GDI::EquipmentsGdInfoSection* section = info != nullptr ? info->Equipment() : nullptr;
  if (section == nullptr) return pieces;
  for (const auto& item : section->Types()) {
    // Entries of the section that are not armour pieces are skipped, since Setup could not bind a
    // card to them.
    if (dynamic_cast<const GDI::EquipmentInfo*>(item.get()) == nullptr) continue;
    if (item->Type().SubCategory() == static_cast<std::uint8_t>(GDI::EWear::ArmorBots)) continue;
    pieces.push_back(item->Type());
  }
  return pieces;
}

// Builds the complete battle character on each call just to read one sum, so avoid calling it in a
// loop or per frame.
std::int32_t ProfileTotalArmor() {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  return profile != nullptr ? profile->ConstructBattleCharacterData().TotalArmorValue() : 0;
}

// [SECTION] Set-up

bool EquipmentViewModel::Arsenal20() const {
  const GDI::GDInfo* info = DesignData();
  return info != nullptr && GDI::Arsenal20Enabled(*info);
}

// The number that LockedAt compares with an access lock. Without a cache it is 0, so a lock of 1
// or more stays closed and a lock of 0 is open.
std::int32_t EquipmentViewModel::Progress() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr) return 0;
  return _equipmentInfo != nullptr && _equipmentInfo->IsRanks() ? profile->Stats().Rank()
                                                                : profile->Stats().Level();
}

// Fills the five rows that the getters, bars and actions read. They are a snapshot: after a
// purchase the levels on the card change when Setup runs again, whereas IsBought and IsEquipped
// read the cache live.
void EquipmentViewModel::Setup(GDI::EntityType equipment) {
  _equipment = equipment;
  _equipmentInfo = equipment.TypedInfo<GDI::EquipmentInfo>();
  // Reset before the checks, so that a card reused for a piece without a table does not keep the
  // rows of the previous one.
  _currentPiece = _nextPiece = _maxUnlockedPiece = _maxPiece = _nextLockedPiece = EmptyRow;
  if (_equipmentInfo == nullptr || _equipmentInfo->UpgradeCount() == 0) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[EquipmentViewModel] - Setup: " + equipment.ToString() + " has no armour table",
                             this);
    // The item can exist with an empty table. Clearing the pointer folds both cases into one, so
    // the other methods need to test just for null. The id in _equipment stays, and Name and
    // Description still work from it.
    _equipmentInfo = nullptr;
    MakeBindReadyAndRebindAll();
    return;
  }
  const GDI::EquipmentInfo& info = *_equipmentInfo;
  const bool tiers = Arsenal20();
  // Asks far beyond the expected number of levels to get the top row; this relies on the lookup
  // answering an excessive level with its last entry. The bars take their MaxValue from it.
  _maxPiece = info.GetUpgradeInfo(999);
  const std::int32_t s = StoredWearLevel(equipment, Screen);
  _currentPiece = info.GetUpgradeInfo(s);
  // Classic: the last entry stays on offer until it is bought (stored level = entry count).
  const bool last = tiers ? info.IsMaxUpgrade(s) : s >= info.UpgradeCount();
  // With nothing left to buy, next equals current, so the armour delta is 0 and the upgrade bar
  // shows no gain. With 5 entries in the classic model, stored level 4 offers level 5, while
  // stored level 5 repeats the current row.
  _nextPiece = last ? _currentPiece : info.GetUpgradeInfo(s + 1);
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // Level and rank 0 stand in for a missing profile.
  const GDI::LevelAndRank player = profile != nullptr
                                       ? GDI::LevelAndRank{profile->Stats().Level(), profile->Stats().Rank()}
                                       : GDI::LevelAndRank{0, 0};
  _maxUnlockedPiece = info.GetMaxUnlockedUpgradeInfo(player);
  // A piece may already be at a higher level than the player's level or rank unlocks. The unlocked
  // row is then lifted to the current one: current 3 and unlocked 1 give 3.
  if (_maxUnlockedPiece.UpgradeLevel < _currentPiece.UpgradeLevel) _maxUnlockedPiece = _currentPiece;
  const std::int32_t u = _maxUnlockedPiece.UpgradeLevel;
  // Here u is the level written in a row, not a stored level, and the classic lookup counts one
  // further. For u = 2 it asks for 3 with tiers and for 4 in the classic model.
  _nextLockedPiece = info.GetUpgradeInfo(tiers ? u + 1 : u + 2);
  if (!tiers && !_useOnly2D) {
    // Nobody awaits this task, so the card is bound at once and Load3DModel has to deal with its
    // own failures.
    Platform::Task<void> model = Load3DModel();
    (void)model;
  }
  if (PerkViewModel* perk = _perkViewModel.Get()) {
    // Two ids mean that the piece has no perk: 0x7000 and None. The perk widget is then switched
    // off and left unfilled.
    const bool hasPerk = info.Perk1 != GDI::EntityType(0x7000) && info.Perk1 != GDI::EntityType::None;
    perk->gameObject()->SetActive(hasPerk);
    if (hasPerk) {
      perk->Setup(info.Perk1.TypedInfo<GDI::Perks::BuffSettings>());
      perk->MakeBindReadyAndRebindAll();
    }
  }
  // Rebinding comes last because the bound getters read the rows computed above.
  MakeBindReadyAndRebindAll();
}

Platform::Task<void> EquipmentViewModel::Load3DModel() {
  try {
    Platform::Task<void> load =
        _model.Load(Platform::ObjectRef<Platform::Component>(this), _orbitDragPanel, _equipment);
    co_await load;
  } catch (...) {
    // The catch takes in everything, including what is not a std::exception, because the caller
    // drops the task and an error would otherwise go unnoticed. The card goes on without its
    // model.
    Platform::LogOutput::LogException(std::current_exception());
  }
}

// The list that made the card passes the selected id. One property is rebound instead of the whole
// card, so the name must match the one registered in Describe.
void EquipmentViewModel::UpdateSelected(GDI::EntityType selected) {
  IsSelected = _equipment == selected;
  RebindProperty("IsSelected");
}

void EquipmentViewModel::ResetWeapon3DRotation() {
  if (::OrbitRotateDragPanel* panel = _orbitDragPanel.Get()) panel->ResetRotationToDefault();
}

// In the tier model the list glides back to normalized position 0 and pauses while the player
// drags it.
void EquipmentViewModel::Update() {
  if (!Arsenal20()) return;
  CustomUI::CustomScrollRect* scroll = _srollEquipment.Get();
  if (scroll == nullptr || scroll->IsDragging()) return;
  // At speed 1 a frame of 0.1 s gives a step of 0.1, which moves position 0.5 to 0.45. The clamp
  // makes a very long frame land on 0 instead of overshooting.
  const float step = std::clamp(_smoothSpeed * Platform::Clock::Default().DeltaTime(), 0.0f, 1.0f);
  const float position = scroll->verticalNormalizedPosition();
  scroll->SetVerticalNormalizedPosition(position + (0.0f - position) * step);
}

// [SECTION] Values

GDI::EntityType EquipmentViewModel::Type() const {
  // Unlike Equipment(), which returns the id given to Setup, this is None when that id has no
  // usable armour table.
  return _equipmentInfo != nullptr ? _equipmentInfo->Type() : GDI::EntityType::None;
}

// A card not yet given its piece shows no texts.
std::string EquipmentViewModel::Name() const {
  return _equipment == GDI::EntityType::None ? std::string() : Localized(_equipment.LocalizeNameKey());
}

std::string EquipmentViewModel::Description() const {
  return _equipment == GDI::EntityType::None ? std::string() : Localized(_equipment.LocalizeDescriptionKey());
}

std::string EquipmentViewModel::TypeName() const {
  // "ArmorChest" becomes "Chest". A slot known by its number has nothing to cut and stays as it
  // is. Each pass removes five characters, so the loop ends.
  std::string name = WearName(TypeEquipment());
  for (std::size_t at = name.find("Armor"); at != std::string::npos; at = name.find("Armor"))
    name.erase(at, 5);
  return name;
}

std::string EquipmentViewModel::Class() const {
  // This is the fixed English name of the rarity, not a localized text.
  return _equipmentInfo != nullptr ? RarityName(_equipmentInfo->Rarity) : std::string();
}

Platform::Color EquipmentViewModel::ClassColor() const {
  const UIInfo* icons = Icons();
  return icons != nullptr && _equipmentInfo != nullptr ? icons->GetColorRarity(_equipmentInfo->Rarity)
                                                       : Platform::Color{};
}

bool EquipmentViewModel::IsBought() const {
  // With tiers every piece counts as owned, even on an empty card, so CurrentAction gives Buy or
  // BuyLock there just for an empty card.
  if (Arsenal20()) return true;
  return _equipmentInfo != nullptr && StoredWearLevel(_equipment, Screen) != 0;
}

// Compares the element worn in this piece's slot with the card's own element; the profile is read
// on each call, so the mark follows an equip without a new Setup.
bool EquipmentViewModel::IsEquipped() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  return profile != nullptr && _equipmentInfo != nullptr &&
         profile->Characters().GetEquippedWear(TypeEquipment()) == _equipment.Element();
}

bool EquipmentViewModel::IsArmorMaxLevel() const {
  // Passes the level of the current row, not the stored level, which in the classic model is a
  // different count.
  return _equipmentInfo != nullptr && _equipmentInfo->IsMaxUpgrade(_currentPiece.UpgradeLevel);
}

Platform::Sprite* EquipmentViewModel::NextLockedLevelAccessRankImage() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetRankIcon(_nextLockedPiece.AccessLock) : nullptr;
}

Platform::Sprite* EquipmentViewModel::AccessRankImage() const {
  const UIInfo* icons = Icons();
  return icons != nullptr ? icons->GetRankIcon(_nextPiece.AccessLock) : nullptr;
}

GDI::Loot::Price EquipmentViewModel::NextPrice() const {
  // For a maxed piece the next row is the current one, so this still returns that row's price.
  // Callers have to check IsArmorMaxLevel first, as CurrentAction does.
  return _equipmentInfo != nullptr ? _equipmentInfo->GetUpgradePrice(_nextPiece) : GDI::Loot::Price{};
}

Platform::Sprite* EquipmentViewModel::ResourceType() const {
  const UIInfo* icons = Icons();
  // The cast relies on currencies and resources sharing their numeric values; a currency added to
  // one enumeration must match the other.
  return icons != nullptr ? icons->GetResourceIcon(static_cast<GDI::EResource>(NextPrice().Curr())) : nullptr;
}

std::string EquipmentViewModel::LockPrice(const std::string& localizedTemplate) const {
  const GDI::Loot::Price price = NextPrice();
  return Lumora::StringFormat(localizedTemplate, price.Amount,
                              GDI::ECurrencyExtensions::GetLocalizationKey(price.Curr()));
}

Platform::Sprite* EquipmentViewModel::CurrentEquipmentIcon() const {
  const UIInfo* icons = Icons();
  // The level goes to the icon lookup as a byte. Without the lower bound of 0, the -1 of an empty
  // row would turn into 255.
  return icons != nullptr
             ? icons->GetEquipmentIcon(_equipment,
                                       static_cast<std::uint8_t>(std::max(0, _currentPiece.UpgradeLevel)))
             : nullptr;
}

Platform::Sprite* EquipmentViewModel::NextEquipmentIcon() const {
  const UIInfo* icons = Icons();
  // Same bound as for the current icon; on a maxed piece both icons are the same.
  return icons != nullptr ? icons->GetEquipmentIcon(
                                _equipment, static_cast<std::uint8_t>(std::max(0, _nextPiece.UpgradeLevel)))
                          : nullptr;
}

std::int32_t EquipmentViewModel::EquippedEquipmentArmor() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (profile == nullptr || _equipmentInfo == nullptr) return 0;
  const GDI::EntityType worn = profile->Characters().GetEquippedWearItem(TypeEquipment());
  // Element 0 means that nothing is worn in the slot, so the comparison starts from 0 armour.
  if (worn.Element() == 0) return 0;
  // The worn piece's own stored level: chest and gloves keep one level per piece.
  return ArmorAt(worn, StoredWearLevel(worn, Screen));
}

std::string EquipmentViewModel::FormatDelta(std::int32_t value) {
  // The plus sign comes from the template; a negative number brings its own minus.
  return Lumora::StringFormat(value > 0 ? "+{0}" : "{0}", value);
}

// Shared by the three bars. MaxValue is the top armour of this piece, GlobalMaximum the best of
// its whole slot, which lets pieces of one slot be drawn to a common scale.
EquipmentViewModel::DeltaProp EquipmentViewModel::Bar(std::int32_t current, std::int32_t next) const {
  DeltaProp prop(static_cast<float>(current), static_cast<float>(next), false);
  prop.MaxValue = static_cast<float>(_maxPiece.Armor);
  const GDI::GDInfo* info = DesignData();
  const GDI::EquipmentsGdInfoSection* section = info != nullptr ? info->Equipment() : nullptr;
  // The section is asked for a maximum just for slots up to ArmorHead; beyond that GlobalMaximum
  // keeps its default.
  const GDI::EWear slot = TypeEquipment();
  if (section != nullptr && slot <= GDI::EWear::ArmorHead)
    prop.GlobalMaximum = static_cast<float>(section->MaxArmor(slot));
  return prop;
}

EquipmentViewModel::DeltaProp EquipmentViewModel::PureArmorProp() const {
  // Both ends are equal, so the bar shows the armour without a gain or loss.
  return Bar(CurrOrFirstArmorValue(), CurrOrFirstArmorValue());
}

EquipmentViewModel::DeltaProp EquipmentViewModel::ArmorProp() const {
  // Runs from the worn piece to this one. With 30 worn and 42 on the card the bar goes from 30 to
  // 42, and FormattedEquippedDeltaArmorValue reads "+12".
  return Bar(EquippedEquipmentArmor(), CurrOrFirstArmorValue());
}

EquipmentViewModel::DeltaProp EquipmentViewModel::UpgradeProp() const {
  return Bar(_currentPiece.Armor, _nextPiece.Armor);
}

// Picks the button of the card. Level or rank locks and the maximum are tested before the balance,
// so a player with enough money still gets a locked button when the level is too low.
EquipmentViewModel::EProductAction EquipmentViewModel::CurrentAction() const {
  if (_equipmentInfo == nullptr) return EProductAction::BuyLock;
  const bool canPay = PurchaseRequest::CanPay(NextPrice(), Screen);
  if (IsBought()) {
    if (IsArmorMaxLevel() || LockedAt(_nextPiece.AccessLock)) return EProductAction::UpgradeLock;
    return canPay ? EProductAction::Upgrade : EProductAction::UpgradeLock;
  }
  if (LockedAt(_nextPiece.AccessLock)) return EProductAction::BuyLock;
  return canPay ? EProductAction::Buy : EProductAction::BuyLock;
}

// Price is the answer when no other lock applies, whether or not the player can pay. With a lock
// of 10, a level piece gives Level for a player at 7 and Price for one at 12. An empty card also
// ends up at Price, hence the null check in BuyUpgradeLocked.
EquipmentViewModel::EProductLockedBy EquipmentViewModel::UpgradeBodyLockedBy() const {
  if (IsArmorMaxLevel()) return EProductLockedBy::Maxed;
  if (!LockedAt(_nextPiece.AccessLock)) return EProductLockedBy::Price;
  return _equipmentInfo != nullptr && _equipmentInfo->IsRanks() ? EProductLockedBy::Rank
                                                                : EProductLockedBy::Level;
}

// Describes the first row beyond what the player has unlocked, not the one on offer. Maxed also
// covers the cases with no lock to show: an empty card, no profile, or a row that is not locked.
EquipmentViewModel::EProductLockedBy EquipmentViewModel::MaxLockedLevelLockBy() const {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  if (_equipmentInfo == nullptr || profile == nullptr) return EProductLockedBy::Maxed;
  const GDI::LevelAndRank player{profile->Stats().Level(), profile->Stats().Rank()};
  if (!_equipmentInfo->IsLocked(_nextLockedPiece.UpgradeLevel, player)) return EProductLockedBy::Maxed;
  if (!LockedAt(_nextLockedPiece.AccessLock)) return EProductLockedBy::Price;
  return _equipmentInfo->IsRanks() ? EProductLockedBy::Rank : EProductLockedBy::Level;
}

bool EquipmentViewModel::LockBuyByRankOrLevel() const {
  // With tiers this is false throughout, because IsBought is true there.
  return !IsBought() && LockedAt(_nextPiece.AccessLock);
}

// [SECTION] Commands

void EquipmentViewModel::SelectEquipment() {
  if (OnSelectAction) OnSelectAction(_equipment);
}

void EquipmentViewModel::BuyUpgrade() {
  if (_equipmentInfo == nullptr) return;
  const GDI::EntityType piece = _equipment;
  // The reply may come after the card was destroyed or bound to another piece. The callback
  // therefore keeps the id by value and reaches the card through a reference that it checks for
  // null.
  const Platform::ObjectRef<EquipmentViewModel> self(this);
  PurchaseRequest::Send(
      *this, Screen, "BuyUpgrade", [piece](Profile::Api::IProfileApi& api) { return api.BuyWear(piece); },
      {[self, piece] {
        const auto* info = piece.TypedInfo<GDI::EquipmentInfo>();
        if (info == nullptr || info->UpgradeCount() == 0) return;
        const auto slot = static_cast<GDI::EWear>(piece.SubCategory());
        // The new level is read back from the cache, so the reply handler depends on the cache
        // being updated before it runs. Slots after ArmorHead are not looked up and count as level
        // 0.
        const std::int32_t level = slot <= GDI::EWear::ArmorHead ? StoredWearLevel(piece, Screen) : 0;
        const GDI::Loot::Price price =
            level != 0 ? info->GetUpgradePrice(info->GetUpgradeInfo(level)) : GDI::Loot::Price{};
        EquipmentViewModel* card = self.Get();
        // Level 1 is a first purchase: stored 0 to 1 plays the buy sound and reports a buy, while
        // 3 to 4 plays the upgrade sound and reports an upgrade to level 4.
        if (level == 1) {
          if (card != nullptr) PurchaseRequest::PlaySound(card->OnBuySound, *card);
          // Reporting does not depend on the card; just the sounds are skipped when it is gone.
          PurchaseRequest::ReportPurchase("arsenal_buy_equipment", price,
                                          Integrations::Analytics::Ingame::PurchaseDetails::Get(piece, 1));
          return;
        }
        if (card != nullptr) PurchaseRequest::PlaySound(card->OnUpgradeSound, *card);
        // The reported part keeps its prefix, unlike TypeName: the chest is sent as "armorchest".
        // The lambda takes an unsigned char because std::tolower is undefined for negative values.
        std::string part = WearName(slot);
        std::transform(part.begin(), part.end(), part.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        PurchaseRequest::ReportPurchase("arsenal_upgrade_equipment", price,
                                        Integrations::Analytics::Ingame::PurchaseDetails::GetUpgradeItem(
                                            piece, part, static_cast<std::int32_t>(slot), level, 1));
      }});
}

void EquipmentViewModel::BuyUpgradeLocked() {
  // A level or rank lock, or the maximum, does nothing here, since money would not lift it.
  if (_equipmentInfo == nullptr || UpgradeBodyLockedBy() != EProductLockedBy::Price) return;
  if (Lobby* lobby = LobbyManager()) lobby->OpenNotEnoughMoneyPopup(NextPrice());
}

void EquipmentViewModel::EquipWear() {
  if (_equipmentInfo == nullptr) return;
  const GDI::EntityType piece = _equipment;
  const Platform::ObjectRef<EquipmentViewModel> self(this);
  // On success the card just plays its sound. The equipped marks are refreshed by the window,
  // which listens for the same reply.
  PurchaseRequest::Send(*this, Screen, "EquipWear",
                        [piece](Profile::Api::IProfileApi& api) { return api.EquipWear(piece); }, {[self] {
                          if (EquipmentViewModel* card = self.Get())
                            PurchaseRequest::PlaySound(card->OnEquipSound, *card);
                        }});
}

void EquipmentViewModel::Describe(Platform::ClassBuilder<EquipmentViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using E = EquipmentViewModel;
  // Bindings and scene fields find members by these strings, so they must keep their exact
  // spelling, "_srollEquipment" included. "TypeWearKind" is a second name for TypeEquipment, and
  // "IsSelected" reads through IsSelectedMark because the member of that name is a field.
  c.Name("Korvane.View.UI.ViewModels.EquipmentViewModel")
      .Base<APropertyBindableBehaviour>()
      .Field("_srollEquipment", &E::_srollEquipment)
      .Field("_smoothSpeed", &E::_smoothSpeed)
      .Field("_useOnly2D", &E::_useOnly2D)
      .Field("_orbitDragPanel", &E::_orbitDragPanel)
      .Field("_perkViewModel", &E::_perkViewModel)
      .Field("OnBuySound", &E::OnBuySound)
      .Field("OnEquipSound", &E::OnEquipSound)
      .Field("OnUpgradeSound", &E::OnUpgradeSound)
      .Property("Equipment", &E::Equipment, bindable)
      .Property("Type", &E::Type, bindable)
      .Property("Name", &E::Name, bindable)
      .Property("Description", &E::Description, bindable)
      .Property("TypeEquipment", &E::TypeEquipment, bindable)
      .Property("TypeWearKind", &E::TypeEquipment, bindable)
      .Property("TypeName", &E::TypeName, bindable)
      .Property("Class", &E::Class, bindable)
      .Property("ClassColor", &E::ClassColor, bindable)
      .Property("IsPremium", &E::IsPremium, bindable)
      .Property("IsBought", &E::IsBought, bindable)
      .Property("IsEquipped", &E::IsEquipped, bindable)
      .Property("IsArmorMaxLevel", &E::IsArmorMaxLevel, bindable)
      .Property("IsBoughtAndNotMaxed", &E::IsBoughtAndNotMaxed, bindable)
      .Property("UpgradeCount", &E::UpgradeCount, bindable)
      .Property("CurrentLevel", &E::CurrentLevel, bindable)
      .Property("CurrentLevelViewValue", &E::CurrentLevelViewValue, bindable)
      .Property("MaxUnlockedLevel", &E::MaxUnlockedLevel, bindable)
      .Property("MaxUnlockedLevelViewValue", &E::MaxUnlockedLevelViewValue, bindable)
      .Property("NextLockedLevelAccessLock", &E::NextLockedLevelAccessLock, bindable)
      .Property("NextLockedLevelAccessRankImage", &E::NextLockedLevelAccessRankImage, bindable)
      .Property("AccessLock", &E::AccessLock, bindable)
      .Property("AccessRankImage", &E::AccessRankImage, bindable)
      .Property("ArmorNextPrice", &E::ArmorNextPrice, bindable)
      .Property("ResourceType", &E::ResourceType, bindable)
      .Method("LockPrice", &E::LockPrice, bindable)
      .Property("CurrentEquipmentIcon", &E::CurrentEquipmentIcon, bindable)
      .Property("NextEquipmentIcon", &E::NextEquipmentIcon, bindable)
      .Property("CurrentArmorValue", &E::CurrentArmorValue, bindable)
      .Property("NextArmorValue", &E::NextArmorValue, bindable)
      .Property("CurrOrFirstArmorValue", &E::CurrOrFirstArmorValue, bindable)
      .Property("DeltaArmorValue", &E::DeltaArmorValue, bindable)
      .Property("FormattedDeltaArmorValue", &E::FormattedDeltaArmorValue, bindable)
      .Property("EquippedEquipmentArmor", &E::EquippedEquipmentArmor, bindable)
      .Property("EquippedDeltaArmorValue", &E::EquippedDeltaArmorValue, bindable)
      .Property("FormattedEquippedDeltaArmorValue", &E::FormattedEquippedDeltaArmorValue, bindable)
      .Property("PureArmorProp", &E::PureArmorProp, bindable)
      .Property("ArmorProp", &E::ArmorProp, bindable)
      .Property("UpgradeProp", &E::UpgradeProp, bindable)
      .Property("CurrentAction", &E::CurrentAction, bindable)
      .Property("UpgradeBodyLockedBy", &E::UpgradeBodyLockedBy, bindable)
      .Property("MaxLockedLevelLockBy", &E::MaxLockedLevelLockBy, bindable)
      .Property("IsLockByPrice", &E::IsLockByPrice, bindable)
      .Property("LockBuyByRankOrLevel", &E::LockBuyByRankOrLevel, bindable)
      .Property("IsSelected", &E::IsSelectedMark, bindable)
      .Method("SelectEquipment", &E::SelectEquipment, callable)
      .Method("BuyUpgrade", &E::BuyUpgrade, callable)
      .Method("BuyUpgradeLocked", &E::BuyUpgradeLocked, callable)
      .Method("EquipWear", &E::EquipWear, callable)
      .Method("OpenLeaguesAndRanks", &E::OpenLeaguesAndRanks, callable);
}

}  // namespace ViewModels

// [SECTION] Equipment window

Lumora::UI::UIManager::WindowHandle EquipmentWindow::Open() {
  Lumora::UI::UIManager* manager = Manager();
  // Without a window manager an empty handle comes back and nothing opens.
  if (manager == nullptr) return {};
  return manager->Open(*this, std::any(), Lumora::UI::UIManager::EOpenType::Open);
}

Lumora::Binding::Collection EquipmentWindow::Equipment() const {
  std::vector<Lumora::Binding::CollectionItem> items;
  // An item carries just the raw id as an integer; the card looks up the rest itself in Setup.
  for (const GDI::EntityType piece : ViewModels::ListedEquipment())
    items.emplace_back(static_cast<std::int64_t>(piece.RawUid()));
  return Lumora::Binding::Collection(
      std::move(items),
      [](Platform::GameObject& widget, const Lumora::Binding::CollectionItem& item, bool, int) {
        // Turns the integer back into the 16-bit id it was made from. A widget without the card
        // component is left untouched.
        if (auto* card = widget.GetComponent<ViewModels::EquipmentViewModel>())
          card->Setup(GDI::EntityType(static_cast<std::uint16_t>(item.Integer())));
      });
}

void EquipmentWindow::Show(bool fromHistory) {
  UIWindow::Show(fromHistory);
  const Platform::ObjectRef<EquipmentWindow> self(this);
  // Purchases and equips change the list and the total armour, so both replies rebind the whole
  // window, whatever their status.
  _listeners.Subscribe(
      *this, {Profile::Api::EProfileApiMessage::EquipWear, Profile::Api::EProfileApiMessage::BuyWear},
      [self](ReplyListeners::Message, ReplyListeners::EMessageStatus) {
        // The handler holds a reference and not a bare this, so a reply that outlives the window
        // does nothing.
        if (EquipmentWindow* window = self.Get()) window->WindowRebindAll();
      });
  MakeBindReadyAndRebindAll();
}

void EquipmentWindow::Hide(bool toHistory) {
  // Unsubscribing before the base class hides the window keeps a late reply from rebinding a
  // hidden one; Show subscribes again.
  _listeners.Unsubscribe();
  UIWindow::Hide(toHistory);
}

void EquipmentWindow::Describe(Platform::ClassBuilder<EquipmentWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.EquipmentWindow")
      .Base<Lumora::UI::UIWindow>()
      .Property("Equipment", &EquipmentWindow::Equipment, bindable)
      .Property("TotalArmor", &EquipmentWindow::TotalArmor, bindable);
}

void RegisterEquipmentCardEnums() {
  using E = ViewModels::EquipmentViewModel;
  // The names and values repeat the enumerations in the header by hand, so a new enumerator has to
  // be added here as well to be found by name.
  Platform::EnumCatalogue::Register<E::EProductAction>(
      "Korvane.View.UI.ViewModels.EquipmentViewModel+EProductAction", "Korvane.View", false,
      {{"Buy", E::EProductAction::Buy},
       {"BuyLock", E::EProductAction::BuyLock},
       {"Upgrade", E::EProductAction::Upgrade},
       {"UpgradeLock", E::EProductAction::UpgradeLock}});
  Platform::EnumCatalogue::Register<E::EProductLockedBy>(
      "Korvane.View.UI.ViewModels.EquipmentViewModel+EProductLockedBy", "Korvane.View", false,
      {{"Price", E::EProductLockedBy::Price},
       {"Rank", E::EProductLockedBy::Rank},
       {"Level", E::EProductLockedBy::Level},
       {"Maxed", E::EProductLockedBy::Maxed}});
}

}  // namespace Korvane::View::UI
