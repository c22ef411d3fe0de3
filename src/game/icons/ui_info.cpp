/*
 * Resolves design-data identifiers to icons and colours from the authored catalogue. Keyed lists
 * are scanned for the first match, while rank, armour, player and crosshair lists are addressed by
 * position with a bounds check. Equipment and weapon lookups first read the Team flag, which
 * decides the lists they use. Rank, player and equipment lookups report an index outside their
 * list through one shared set of bits, so each kind warns once per catalogue. The player icon and
 * match picture tables are borrowed pointers that may be unset, and their lookups then give null.
 */
#include "game/icons/ui_info.h"

#include <string>

#include "core/common_game.h"
#include "framework/enumerable_extensions.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"

namespace Korvane::View::UI {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::LogType;
using Lumora::Utils::Logger::Modules;

namespace {

// Read afresh on each lookup, so a change of the flag shows in the next icon requested. Design
// data that is not there yet counts as the flag being off.
bool TeamFlag() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr && info->Team();
}

// Unlike the search in the loot catalogue this has no fallback: a miss is null, and callers that
// want a default entry choose it themselves.
template <class Entry, class Key, class KeyOf>
const Entry* FirstOf(const std::vector<Entry>& list, Key key, KeyOf keyOf) {
  for (const Entry& entry : list) {
    if (keyOf(entry) == key) return &entry;
  }
  return nullptr;
}

// Null has two meanings here, an index outside the list or an empty slot inside it; a caller that
// must tell them apart has to check the range again. The signed 64-bit index lets a computed -1
// arrive as a negative number and be rejected.
Platform::Sprite* At(const std::vector<std::shared_ptr<Platform::Sprite>>& list, std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

void UIInfo::LogMissOnce(EMissLog kind, const char* method, const std::string& what) const {
  // Each kind owns one bit, so the kinds silence themselves independently: after a rank miss the
  // mask is 1, after a player icon miss it is 3, and an equipment miss can still log. A new kind
  // needs an unused power of two. The mask is mutable because the lookups are const.
  if ((_loggedMisses & kind) != 0) return;
  _loggedMisses |= kind;
  Debug::Log(Modules::Lobby, LogType::Warning,
             std::string("[UIInfo] - ") + method + ": " + what + ", no icon");
}

Platform::Sprite* UIInfo::GetRankIcon(std::int32_t rank) const {
  // An empty list has to leave here, since the clamp below would otherwise compute a last index of
  // -1.
  if (rank < 0 || _rankList.empty()) {
    LogMissOnce(MissRank, "GetRankIcon",
                "rank " + std::to_string(rank) + " of " + std::to_string(_rankList.size()) + " rank icons");
    return nullptr;
  }
  const std::int64_t last = static_cast<std::int64_t>(_rankList.size()) - 1;
  // With 10 icons, rank 4 gives index 4 and rank 12 gives index 9. Clamping is treated as normal
  // and logs nothing.
  return At(_rankList, rank < last ? rank : last);
}

Platform::Color UIInfo::GetColorRarity(GDI::ERarity rarity) const {
  switch (rarity) {
    case GDI::ERarity::Common:
      return _rarityColors.Common;
    case GDI::ERarity::Uncommon:
      return _rarityColors.Uncommon;
    case GDI::ERarity::Rare:
      return _rarityColors.Rare;
    case GDI::ERarity::Epic:
      return _rarityColors.Epic;
    case GDI::ERarity::Legendary:
      return _rarityColors.Legendary;
    case GDI::ERarity::Relic:
      return _rarityColors.Relic;
  }
  // Reached by a value with no case above, so a rarity added to the enum throws here until it gets
  // a case and a colour.
  throw Lumora::ArgumentOutOfRangeException("rarity");
}

Platform::Sprite* UIInfo::GetResourceIcon(GDI::EResource resource) const {
  const auto* entry = FirstOf(_resourceIcons, resource, [](const ResourceIcon& e) { return e.resource; });
  return entry != nullptr ? entry->Icon.get() : nullptr;
}

Platform::Sprite* UIInfo::GetPerkIcon(GDI::Perks::BuffKind kind) const {
  const auto* entry = FirstOf(_perksIcons, kind, [](const PerkIcon& e) { return e.Type; });
  return entry != nullptr ? entry->Icon.get() : nullptr;
}

Platform::Sprite* UIInfo::GetGameModeIcon(GDI::EGameMode mode) const {
  const auto* entry = FirstOf(_gameModeAssets, mode, [](const GameModeAsset& e) { return e.GameMode; });
  return entry != nullptr ? entry->Icon.get() : nullptr;
}

UIInfo::WeaponFiltersWidgetData UIInfo::GetWeaponFiltersWidgetData(GDI::WeaponFilters filter) const {
  const auto* entry = FirstOf(_weaponsFilters, filter, [](const WeaponsFilter& e) { return e.Filter; });
  // An entry without an image still returns its key, so a null key, not a null image, is the sign
  // of a miss.
  if (entry == nullptr) return {};
  // The key points into the list entry rather than being copied, so the result is valid only while
  // _weaponsFilters is left unchanged.
  return {&entry->NameLocalizationKey, entry->Image.get()};
}

Platform::Sprite* UIInfo::GetConsumablePackIcon(GDI::EntityType type) const {
  const auto* entry =
      FirstOf(_consumablePackIconAssets, type, [](const ConsumablePackIconAsset& e) { return e.Type; });
  // The front entry doubles as the default pack icon, so reordering the authored list changes what
  // unknown types show. A matched entry with an empty icon does not fall back.
  if (entry == nullptr && !_consumablePackIconAssets.empty()) entry = &_consumablePackIconAssets.front();
  return entry != nullptr ? entry->Icon.get() : nullptr;
}

Platform::Sprite* UIInfo::GetLeagueIcon(GDI::Matches::ELeagueImage league) const {
  const auto* entry = FirstOf(_leagueIcons, league, [](const LeagueIcon& e) { return e.IconName; });
  // Here the default is the last entry, so a league appended to the list also becomes the picture
  // for unknown leagues.
  if (entry == nullptr && !_leagueIcons.empty()) entry = &_leagueIcons.back();
  return entry != nullptr ? entry->IconSprite.get() : nullptr;
}

Platform::Sprite* UIInfo::GetPlayerIcon(std::int32_t index) const {
  // An unset table counts as zero icons, so it takes the same logged path as a bad index and is
  // not dereferenced below.
  const std::size_t count = _playerIcons != nullptr ? _playerIcons->Sprites.size() : 0;
  if (index < 0 || static_cast<std::size_t>(index) >= count) {
    LogMissOnce(MissPlayerIcon, "GetPlayerIcon",
                "icon " + std::to_string(index) + " of " + std::to_string(count) + " player icons");
    return nullptr;
  }
  return Platform::Sprite::ByKey(_playerIcons->Sprites[static_cast<std::size_t>(index)]).get();
}

Platform::Sprite* UIInfo::GetRandomPlayerIcon() const {
  // The random pick needs at least one element, so an unset or empty table leaves first, without a
  // log.
  if (_playerIcons == nullptr || _playerIcons->Sprites.empty()) return nullptr;
  return Platform::Sprite::ByKey(IListExtensions::Random(_playerIcons->Sprites)).get();
}

Platform::Sprite* UIInfo::GetCrossOverlayIcon(std::int32_t number, TypeWeaponIcon type) const {
  // The two ends differ: -1 throws, while a number equal to the list size or above quietly gives
  // null. Checking the sign first also keeps the cast to an unsigned size meaningful.
  if (number < 0) throw Lumora::IndexOutOfRangeException();
  if (static_cast<std::size_t>(number) >= _crossOverlayIcons.size()) return nullptr;
  const CrossOverlayIcon& entry = _crossOverlayIcons[static_cast<std::size_t>(number)];
  // Any type other than Renderer gets the solid picture.
  return type == TypeWeaponIcon::Renderer ? entry.Renderer.get() : entry.Solid.get();
}

// Picks a list and an index by mode, then shares one bounds check and one log path. The level
// matters only with the Team flag set; otherwise the wear's element decides.
Platform::Sprite* UIInfo::GetEquipmentIcon(GDI::EntityType wear, std::uint8_t level) const {
  const std::uint8_t sub = wear.SubCategory();
  const std::vector<std::shared_ptr<Platform::Sprite>>* list = nullptr;
  std::int64_t index = 0;
  if (TeamFlag()) {
    switch (sub) {
      case 0:
        list = &_armorChest;
        break;
      case 1:
        list = &_armorGloves;
        break;
      case 2:
        list = &_armorPants;
        break;
      case 3:
        list = &_armorHead;
        break;
      default:
        throw Lumora::ArgumentOutOfRangeException(
            "wear", "Specified argument was out of the range of valid values. (Actual value was " +
                        wear.ToString() + ".)");
    }
    index = level;
  } else {
    if (sub == 0) {
      list = &_armorChestProducer;
    } else if (sub == 1) {
      list = &_armorGlovesProducer;
    } else {
      return nullptr;
    }
    // Element numbers start at 1 for these lists: element 1 gives index 0, and element 0 gives -1,
    // which is logged as a miss. The cast comes before the subtraction so that the result can be
    // negative.
    index = static_cast<std::int64_t>(wear.Element()) - 1;
  }
  Platform::Sprite* icon = At(*list, index);
  // Repeats the range test to separate the two nulls: an empty slot inside the list stays silent,
  // while level 5 in a list of 5 logs index 5 of 5.
  if (icon == nullptr && (index < 0 || index >= static_cast<std::int64_t>(list->size()))) {
    LogMissOnce(MissEquipment, "GetEquipmentIcon",
                wear.ToString() + " index " + std::to_string(index) + " of " + std::to_string(list->size()) +
                    " icons");
  }
  return icon;
}

Platform::Sprite* UIInfo::GetWeaponIcon(GDI::EntityType weapon, TypeWeaponIcon type) const {
  // Both operands are members of the same type, so the conditional yields a reference and no table
  // is copied.
  return (TeamFlag() ? _weaponIconsTeam : _weaponIcons).GetIcon(weapon, type);
}

Platform::Sprite* UIInfo::GetMatchIcon(GDI::Matches::EMatchImage image) const {
  return _matchIcons != nullptr ? _matchIcons->GetSpriteByMatch(image) : nullptr;
}

Platform::Sprite* UIInfo::GetMapIcon(GDI::EntityType map) const {
  return _matchIcons != nullptr ? _matchIcons->GetSpriteByMap(map) : nullptr;
}

// [SECTION] Descriptions

void UIInfo::RarityColors::Describe(Platform::ClassBuilder<RarityColors>& c) {
  // Names of nested types carry the outer type before a plus sign, a form the loot catalogue's
  // types do not use. The strings are separate from the C++ identifiers, so renaming a member does
  // not rename its described field.
  c.Name("Korvane.View.UI.UIInfo+RarityColors")
      .Field("Common", &RarityColors::Common)
      .Field("Uncommon", &RarityColors::Uncommon)
      .Field("Rare", &RarityColors::Rare)
      .Field("Epic", &RarityColors::Epic)
      .Field("Legendary", &RarityColors::Legendary)
      .Field("Relic", &RarityColors::Relic);
}

void UIInfo::LeagueIcon::Describe(Platform::ClassBuilder<LeagueIcon>& c) {
  c.Name("Korvane.View.UI.UIInfo+LeagueIcon")
      .Field("IconName", &LeagueIcon::IconName)
      .Field("IconSprite", &LeagueIcon::IconSprite);
}

void UIInfo::PerkIcon::Describe(Platform::ClassBuilder<PerkIcon>& c) {
  c.Name("Korvane.View.UI.UIInfo+PerkIcon").Field("Type", &PerkIcon::Type).Field("Icon", &PerkIcon::Icon);
}

void UIInfo::ResourceIcon::Describe(Platform::ClassBuilder<ResourceIcon>& c) {
  c.Name("Korvane.View.UI.UIInfo+ResourceIcon")
      .Field("resource", &ResourceIcon::resource)
      .Field("Icon", &ResourceIcon::Icon);
}

void UIInfo::CrossOverlayIcon::Describe(Platform::ClassBuilder<CrossOverlayIcon>& c) {
  c.Name("Korvane.View.UI.UIInfo+CrossOverlayIcon")
      .Field("Renderer", &CrossOverlayIcon::Renderer)
      .Field("Solid", &CrossOverlayIcon::Solid);
}

void UIInfo::WeaponsFilter::Describe(Platform::ClassBuilder<WeaponsFilter>& c) {
  c.Name("Korvane.View.UI.UIInfo+WeaponsFilter")
      .Field("Filter", &WeaponsFilter::Filter)
      .Field("NameLocalizationKey", &WeaponsFilter::NameLocalizationKey)
      .Field("Image", &WeaponsFilter::Image);
}

void UIInfo::GameModeAsset::Describe(Platform::ClassBuilder<GameModeAsset>& c) {
  c.Name("Korvane.View.UI.UIInfo+GameModeAsset")
      .Field("GameMode", &GameModeAsset::GameMode)
      .Field("Icon", &GameModeAsset::Icon);
}

void UIInfo::ConsumablePackIconAsset::Describe(Platform::ClassBuilder<ConsumablePackIconAsset>& c) {
  c.Name("Korvane.View.UI.UIInfo+ConsumablePackIconAsset")
      .Field("Type", &ConsumablePackIconAsset::Type)
      .Field("Icon", &ConsumablePackIconAsset::Icon);
}

void UIInfo::Describe(Platform::ClassBuilder<UIInfo>& c) {
  // The borrowed pointers _localization, _playerIcons and _matchIcons are not described, so
  // filling the record from content leaves them for their owners to set. The miss mask is left out
  // too, being runtime state.
  c.Name("Korvane.View.UI.UIInfo")
      .Field("_mobSkinsIcons", &UIInfo::_mobSkinsIcons)
      .Field("_weaponIcons", &UIInfo::_weaponIcons)
      .Field("_weaponIconsTeam", &UIInfo::_weaponIconsTeam)
      .Field("_lootUIInfo", &UIInfo::_lootUIInfo)
      .Field("_rarityColors", &UIInfo::_rarityColors)
      .Field("_rankList", &UIInfo::_rankList)
      .Field("_leagueIcons", &UIInfo::_leagueIcons)
      .Field("_leaderboardIcons", &UIInfo::_leaderboardIcons)
      .Field("_perksIcons", &UIInfo::_perksIcons)
      .Field("_resourceIcons", &UIInfo::_resourceIcons)
      .Field("_crossOverlayIcons", &UIInfo::_crossOverlayIcons)
      .Field("_weaponsFilters", &UIInfo::_weaponsFilters)
      .Field("_gameModeAssets", &UIInfo::_gameModeAssets)
      .Field("_consumablePackIconAssets", &UIInfo::_consumablePackIconAssets)
      .Field("_armorChest", &UIInfo::_armorChest)
      .Field("_armorHead", &UIInfo::_armorHead)
      .Field("_armorGloves", &UIInfo::_armorGloves)
      .Field("_armorPants", &UIInfo::_armorPants)
      .Field("_armorChestProducer", &UIInfo::_armorChestProducer)
      .Field("_armorGlovesProducer", &UIInfo::_armorGlovesProducer);
}

}  // namespace Korvane::View::UI
