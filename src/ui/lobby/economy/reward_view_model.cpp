// Reward rows and the loot reading they share; see reward_view_model.h.
#include "ui/lobby/economy/reward_view_model.h"

#include <algorithm>
#include <limits>

#include "framework/string_format.h"
#include "game/game_view.h"
#include "game/game_view_hooks.h"
#include "game/icons/ui_info.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/skins_info.h"
#include "gamedata/small_settings.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/type_catalogue_enum.h"
#include "profile/store/loot_reward.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/economy_reading.h"
#include "ui/lobby/economy/loot_info_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/progression_support.h"

namespace Korvane::View::UI {

using GDI::Loot::LootItem;
using GDI::Loot::RewardType;

namespace LootReading {

// Three failures end in the same null and the same log line: an id of None, an id the catalogue
// does not hold, and an id whose info is of another kind, which the dynamic_cast turns into null.
// Callers therefore have one test to make, and who tells in the log which of them asked.
const GDI::Loot::LootBoxInfo* BoxInfo(GDI::EntityType box, std::string_view who) {
  const GDI::Loot::LootBoxInfo* info = nullptr;
  if (box != GDI::EntityType::None && box.Exists())
    info = dynamic_cast<const GDI::Loot::LootBoxInfo*>(box.Info());
  if (info == nullptr) {
    Platform::LogOutput::Log(Platform::LogType::Error,
                             "[" + std::string(who) + "] - no loot-box design data for " + box.ToString());
  }
  return info;
}

std::vector<LootItem> Items(const Profile::Loot::LootReward& reward) {
  std::vector<LootItem> items;
  for (std::int32_t i = 0; i < Profile::Loot::LootReward::MaxItems; ++i) {
    // The first empty slot ends the reward, so a filled slot behind it is left out: filled, empty,
    // filled gives one item.
    if (reward[i].IsEmpty()) break;
    items.push_back(reward[i]);
  }
  return items;
}

// Two sources are tried in order. An item that names its weapon gives that weapon and the tier is
// not looked at. An item with an id of None leaves the choice to the design table: the tier
// selects the entry, and item.Value selects the weapon inside that entry. Both results are marked
// temporary by the true argument.
std::optional<GDI::WeaponItem> TempWeaponOf(const LootItem& item, std::int32_t tier, std::string_view who) {
  if (item.Reward != RewardType::TempWeapon) return std::nullopt;
  if (item.EntityType != GDI::EntityType::None) return GDI::WeaponItem(item.EntityType, true);
  const GDI::WeaponsGdInfoSection::PerTierData* entry = TempWeaponTier(tier, who);
  if (entry == nullptr) {
    Platform::LogOutput::Log(
        Platform::LogType::Error,
        "[" + std::string(who) + "] - no temporary weapons for tier " + std::to_string(tier));
    return std::nullopt;
  }
  return GDI::WeaponItem(entry->GetTempWeapon(item.Value), true);
}

// Tier 0 stands in when no profile is cached, so a row can still be filled before the profile is
// there.
std::int32_t PlayerTier() {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  return profile != nullptr ? profile->Stats().Tier() : 0;
}

std::int32_t SaturatingProduct(std::int32_t value, std::int32_t count) {
  // The factors are widened before the multiplication, since two 32-bit values can overflow 32
  // bits but their product fits in 64. For example 1,073,741,823 × 3 is 3,221,225,469, which the
  // clamp brings down to 2,147,483,647.
  const std::int64_t product = std::int64_t{value} * count;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The loop ends at the first money item, so a reward with soft and hard money sounds once.
// Resources that are not money are passed over and the search goes on. The result says that a
// money item was found; it does not depend on a GameView being present.
bool PlayCoinsIfMoney(std::span<const LootItem> items, const Platform::Component& owner) {
  for (const LootItem& item : items) {
    if (item.Reward != RewardType::Resource) continue;
    const GDI::EResource resource = item.Resource();
    if (resource != GDI::EResource::MoneyHard && resource != GDI::EResource::MoneyWexel &&
        resource != GDI::EResource::MoneySoft)
      continue;
    Internal::Note("coins");
    if (GameView* view = GameView::Ref()) view->GetCoins.PlaySimple(&owner);
    return true;
  }
  return false;
}

}  // namespace LootReading

namespace ViewModels {

namespace {
// Passed as who to the shared loot reading, so its log lines name this row as the asker.
constexpr const char* Row = "RewardViewModel";

// A type the design data does not hold (none, or a resource's id on a resource row) has no name.
std::string LocalizedName(GDI::EntityType type) {
  return type != GDI::EntityType::None && type.Exists() ? Progression::Localize(type.LocalizeNameKey())
                                                        : std::string();
}
}  // namespace

// Extraction comes first because the rebind reads the members through the bindable getters; in the
// other order the row would show the previous item.
void RewardViewModel::Setup(const LootItem& item) {
  Extract(item, 0);
  MakeBindReadyAndRebindAll();
}

// Stores the item and resolves the one extracted member its kind needs. Members of other kinds
// keep what an earlier item left in them, so a reader has to go by Type() before using one. For a
// box shown as its content the method calls itself with the inner item, and nesting counts those
// steps.
void RewardViewModel::Extract(const LootItem& item, int nesting) {
  // Overwritten again at each nested step, so after a box has been replaced by its content, Type,
  // Value and Resource speak of the inner reward and no longer of the box.
  _lootItem = item;
  switch (item.Reward) {
    case RewardType::Resource:
    case RewardType::HealthPoints:
      return;
    case RewardType::TempWeapon:
      // The cached player tier matters just for items that name no weapon. When no weapon is
      // found, the one from an earlier set-up stays.
      if (auto weapon = LootReading::TempWeaponOf(item, LootReading::PlayerTier(), Row))
        _extractedWeapon = *weapon;
      return;
    case RewardType::WeaponCard:
      if (auto weapon = item.ExtractWeaponCard()) _extractedWeapon = *weapon;
      return;
    case RewardType::Weapon:
      // For a whole weapon, Value is not an amount but the raw bits of its WeaponData. The cast to
      // unsigned hands those bits over unchanged, and ShowValue keeps the number off the row.
      _extractedWeapon = GDI::WeaponItem(
          item.EntityType, GDI::WeaponData::FromRaw(static_cast<std::uint32_t>(item.Value)), false);
      return;
    case RewardType::SkinCard:
    case RewardType::Skin:
      // Exists() is asked before Info(). An unknown id or one of another kind gives null, which
      // the skin getters turn into an empty name and no sprite.
      _extractedSkinInfo = item.EntityType.Exists()
                               ? dynamic_cast<const GDI::Entities::SkinInfo*>(item.EntityType.Info())
                               : nullptr;
      return;
    case RewardType::Equipment:
      // Null here has the same effect on the equipment getters as a missing skin has on the skin
      // ones. The level is not extracted, since it is read from _lootItem.Value.
      _extractedEquipment = item.EntityType.Exists()
                                ? dynamic_cast<const GDI::EquipmentInfo*>(item.EntityType.Info())
                                : nullptr;
      return;
    case RewardType::Lootbox: {
      const GDI::Loot::LootBoxInfo* box = LootReading::BoxInfo(item.EntityType, Row);
      // A single reward is required in both cases; the box must then either open immediately or
      // the newer lobby must be switched on. A box without design data is not unwrapped and goes
      // on to be shown as a box.
      const bool inPlace = box != nullptr &&
                           (box->LootboxType == GDI::Loot::ELootboxType::ImmediatelyOpen ||
                            Progression::Toggles().Lobby_2_0) &&
                           box->IsSingleRewardType();
      if (inPlace && nesting < MaxSingleRewardNesting) {
        // The number of boxes sits in the low byte of Value, and zero counts as one: 3 gives 3, 0
        // gives 1, and 256 gives 1 because its low byte is 0.
        const std::int32_t count = std::max<std::int32_t>(1, item.Value & 0xFF);
        // A local copy, so scaling the amount does not touch the design data. Three boxes of 100
        // soft money become one item of 300.
        LootItem first = box->FirstLootItem();
        first.Value = LootReading::SaturatingProduct(first.Value, count);
        Extract(first, nesting + 1);
        return;
      }
      // Reached with inPlace set just when the nesting limit stopped the unwrapping, so ordinary
      // boxes give no warning.
      if (inPlace) {
        Platform::LogOutput::Log(Platform::LogType::Warning,
                                 "[RewardViewModel] - Setup: single-reward boxes nest past " +
                                     std::to_string(MaxSingleRewardNesting) + " levels: the box is shown",
                                 this);
      }
      _extractedLootReward = item;
      return;
    }
    // The item is already stored and Setup rebinds after this return, so the row shows the
    // unsupported item's own value, 0 for a default item, and not the previous one's.
    case RewardType::None:
    default:
      Platform::LogOutput::Log(
          Platform::LogType::Error,
          Lumora::StringFormat("[RewardViewModel] - Setup: Unsupported LootItem state {0}", item.ToString()),
          this);
      return;
  }
}

// True for the kinds whose Value is an amount. In the others it carries something else, such as
// the raw data of a weapon, the level of equipment or the count of a box.
bool RewardViewModel::ShowValue() const {
  switch (_lootItem.Reward) {
    case RewardType::Resource:
    case RewardType::HealthPoints:
    case RewardType::WeaponCard:
    case RewardType::SkinCard:
      return true;
    default:
      return false;
  }
}

std::string RewardViewModel::WeaponName() const {
  return LocalizedName(_extractedWeapon.Type());
}

Platform::Sprite* RewardViewModel::WeaponRendererImage() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr ? icons->GetWeaponIcon(_extractedWeapon.Type(), TypeWeaponIcon::Renderer) : nullptr;
}

std::string RewardViewModel::EquipmentName() const {
  return _extractedEquipment != nullptr ? LocalizedName(_extractedEquipment->Type()) : std::string();
}

Platform::Sprite* RewardViewModel::EquipmentRendererImage() const {
  const UIInfo* icons = Progression::Icons();
  if (icons == nullptr || _extractedEquipment == nullptr) return nullptr;
  // The icon lookup takes the level as a byte. Clamping first keeps a large value at the top, so
  // 300 becomes 255, where a bare cast would wrap it to 44.
  return icons->GetEquipmentIcon(_extractedEquipment->Type(),
                                 static_cast<std::uint8_t>(std::clamp(_lootItem.Value, 0, 255)));
}

std::string RewardViewModel::SkinName() const {
  return _extractedSkinInfo != nullptr ? LocalizedName(_extractedSkinInfo->Type()) : std::string();
}

Platform::Sprite* RewardViewModel::SkinRendererImage() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr && _extractedSkinInfo != nullptr ? icons->GetMobSkinIcon(_extractedSkinInfo->Type())
                                                           : nullptr;
}

std::string RewardViewModel::LootboxName() const {
  return LocalizedName(_lootItem.EntityType);
}

Platform::Sprite* RewardViewModel::LootBoxIcon() const {
  // Tested before BoxInfo, which logs an error for None; without this a row that has held no box
  // would write one whenever the icon is read.
  if (_extractedLootReward.EntityType == GDI::EntityType::None) return nullptr;
  const GDI::Loot::LootBoxInfo* box = LootReading::BoxInfo(_extractedLootReward.EntityType, Row);
  const UIInfo* icons = Progression::Icons();
  return box != nullptr && icons != nullptr ? icons->GetLootIcon(box->Icon) : nullptr;
}

bool RewardViewModel::ShowLootboxXCount() const {
  return Progression::Toggles().Loot_ShowXCountOnBoxes;
}

// Counts the box as extracted, so a row that has not yet shown a box gives "x0".
std::string RewardViewModel::LootRewardCount() const {
  return Lumora::StringFormat("x{0}", _extractedLootReward.Value);
}

bool RewardViewModel::IsLobby() const {
  return GameView::Lobby() != nullptr;
}

// Works in the lobby alone: without one, or without its temporary-weapon window, the call does
// nothing. The row's Value travels with the weapon to the preview.
void RewardViewModel::OpenTempWeaponPreviewWindow() {
  auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
  auto* window = lobby != nullptr
                     ? dynamic_cast<ArsenalTempWeaponWindow*>(lobby->_arsenalTempWeaponWindow.Get())
                     : nullptr;
  if (window == nullptr) return;
  window->Open(ArsenalTempWeaponWindow::WindowState::Preview,
               ArsenalTempWeaponWindow::TempWeapon(_extractedWeapon, _lootItem.Value),
               Lumora::UI::UIManager::EOpenType::Open);
}

void RewardViewModel::OpenLootBoxPreviewWindow() {
  // A row that shows no box has nothing to list (its last box would be a stale one).
  if (_lootItem.Reward != RewardType::Lootbox || _extractedLootReward.EntityType == GDI::EntityType::None)
    return;
  LootInfoWindow* window = nullptr;
  // With a game world present the window is looked for under the player's HUD, inactive objects
  // included, as the true argument asks. The lobby is tried just when there is no world, so a
  // world without a HUD or window opens nothing.
  if (IGameWorldView* world = GameView::World()) {
    if (Lumora::UI::UIManager* hud = world->MainPlayerUI()) {
      std::vector<LootInfoWindow*> found = hud->gameObject()->GetComponentsInChildren<LootInfoWindow>(true);
      if (!found.empty()) window = found.front();
    }
  } else if (auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby())) {
    window = dynamic_cast<LootInfoWindow*>(lobby->_lootInfoWindow.Get());
  }
  if (window != nullptr) window->Open(_extractedLootReward, LootInfoWindow::ELabelState::ItemsInLootbox);
}

void RewardViewModel::Describe(Platform::ClassBuilder<RewardViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using R = RewardViewModel;
  // Comes before the builder calls, because the Type property hands out one of the loot enums.
  GDI::Loot::RegisterLootEnums();
  c.Name("Korvane.View.UI.ViewModels.RewardViewModel")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Property("Type", &R::Type, bindable)
      .Method("IsRewardType", &R::IsRewardType, bindable)
      .Property("Resource", &R::Resource, bindable)
      .Property("Value", &R::Value, bindable)
      .Property("ShowValue", &R::ShowValue, bindable)
      .Property("WeaponName", &R::WeaponName, bindable)
      .Property("WeaponRendererImage", &R::WeaponRendererImage, bindable)
      .Property("EquipmentName", &R::EquipmentName, bindable)
      .Property("EquipmentRendererImage", &R::EquipmentRendererImage, bindable)
      .Property("EquipmentLevel", &R::EquipmentLevel, bindable)
      .Property("SkinName", &R::SkinName, bindable)
      .Property("SkinRendererImage", &R::SkinRendererImage, bindable)
      .Property("LootboxName", &R::LootboxName, bindable)
      .Property("LootBoxIcon", &R::LootBoxIcon, bindable)
      .Property("ShowLootboxXCount", &R::ShowLootboxXCount, bindable)
      .Property("LootRewardCount", &R::LootRewardCount, bindable)
      .Property("IsLobby", &R::IsLobby, bindable)
      .Method("OpenTempWeaponPreviewWindow", &R::OpenTempWeaponPreviewWindow, callable)
      .Method("OpenLootBoxPreviewWindow", &R::OpenLootBoxPreviewWindow, callable);
}

// [SECTION] Packed binder

void RewardViewModel_LootItemPackedBinder::Awake() {
  // A row assigned beforehand wins; the search on this object fills an empty reference. It
  // precedes Init so that the row is in place for a bind that Init may start.
  if (_rewardViewModel.Get() == nullptr) _rewardViewModel = gameObject()->GetComponent<RewardViewModel>();
  Init(_getter);
}

// The flag for a first bind is not used: first and later binds do the same. The member yields a
// signed 64-bit number, and the cast to unsigned keeps its bits for UnPack.
void RewardViewModel_LootItemPackedBinder::Bind(bool) {
  const LootItem item = LootItem::UnPack(static_cast<std::uint64_t>(_getter()));
  // An empty item leaves the row showing what it had, whether or not AllowNull is set; the setting
  // decides just whether an error is logged.
  if (item.IsEmpty()) {
    if (!AllowNull) {
      Platform::LogOutput::Log(Platform::LogType::Error,
                               "[RewardViewModel_LootItemPackedBinder] - Bind: Trying to bind Empty Rewards. "
                               "It is not allowed by setup",
                               this);
    }
    return;
  }
  if (RewardViewModel* row = _rewardViewModel.Get()) row->Setup(item);
}

void RewardViewModel_LootItemPackedBinder::Describe(
    Platform::ClassBuilder<RewardViewModel_LootItemPackedBinder>& c) {
  using B = RewardViewModel_LootItemPackedBinder;
  c.Name("Korvane.View.UI.ViewModels.RewardViewModel_LootItemPackedBinder")
      .Base<Lumora::Binding::ABinder>()
      .Field("AllowNull", &B::AllowNull)
      .Field("_rewardViewModel", &B::_rewardViewModel);
}

}  // namespace ViewModels
}  // namespace Korvane::View::UI
