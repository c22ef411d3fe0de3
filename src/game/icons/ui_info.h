// The UI catalogue: the one entry point from design-data identifiers (ranks, rarities, resources, perks,
// game modes, leagues, weapons, skins, armour, loot) to the icons, colours and templates screens show.
// An authored record filled from content descriptions; it holds the other catalogues and forwards to
// them. Lookups only; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/match_icons.h"
#include "gamedata/entity_type.h"
#include "gamedata/game_modes.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/perk_settings.h"
#include "gamedata/small_settings.h"
#include "platform/ui_color.h"
#include "game/icons/loot_ui_info.h"
#include "game/icons/weapon_icons.h"

namespace Korvane::GDI {
class LocalizationInfo;
}

namespace Korvane::View::UI {

struct UIInfo {
  struct RarityColors {
    Platform::Color Common;
    Platform::Color Uncommon;
    Platform::Color Rare;
    Platform::Color Epic;
    Platform::Color Legendary;
    Platform::Color Relic;

    static void Describe(Platform::ClassBuilder<RarityColors>& c);
  };
  struct LeagueIcon {
    GDI::Matches::ELeagueImage IconName = GDI::Matches::ELeagueImage::None;
    std::shared_ptr<Platform::Sprite> IconSprite;
    static void Describe(Platform::ClassBuilder<LeagueIcon>& c);
  };
  struct PerkIcon {
    GDI::Perks::BuffKind Type = GDI::Perks::BuffKind::None;
    std::shared_ptr<Platform::Sprite> Icon;
    static void Describe(Platform::ClassBuilder<PerkIcon>& c);
  };
  struct ResourceIcon {
    GDI::EResource resource = GDI::EResource::MoneySoft;
    std::shared_ptr<Platform::Sprite> Icon;
    static void Describe(Platform::ClassBuilder<ResourceIcon>& c);
  };
  struct CrossOverlayIcon {
    std::shared_ptr<Platform::Sprite> Renderer;
    std::shared_ptr<Platform::Sprite> Solid;
    static void Describe(Platform::ClassBuilder<CrossOverlayIcon>& c);
  };
  struct WeaponsFilter {
    GDI::WeaponFilters Filter = GDI::WeaponFilters::Actual;
    std::string NameLocalizationKey;
    std::shared_ptr<Platform::Sprite> Image;
    static void Describe(Platform::ClassBuilder<WeaponsFilter>& c);
  };
  struct GameModeAsset {
    GDI::EGameMode GameMode = GDI::EGameMode::DeathMatch;
    std::shared_ptr<Platform::Sprite> Icon;
    static void Describe(Platform::ClassBuilder<GameModeAsset>& c);
  };
  struct ConsumablePackIconAsset {
    GDI::EntityType Type;
    std::shared_ptr<Platform::Sprite> Icon;
    static void Describe(Platform::ClassBuilder<ConsumablePackIconAsset>& c);
  };
  struct WeaponFiltersWidgetData {
    const std::string* NameLocalizationKey = nullptr;  // none: no entry
    Platform::Sprite* Image = nullptr;
  };
  // [SECTION] Authored fields
  // Design-data assets the catalogue borrows: set by whoever owns them (not part of the description).
  GDI::LocalizationInfo* _localization = nullptr;  // started by the game view, which follows the language
  const GDI::PlayerIcons* _playerIcons = nullptr;
  const MatchIcons* _matchIcons = nullptr;  // the game view's map and match picture table; unset: none

  MobSkinsIcons _mobSkinsIcons;
  WeaponIcons _weaponIcons;
  WeaponIcons _weaponIconsTeam;  // used while the design data's Team flag is set
  LootUIInfo _lootUIInfo;
  RarityColors _rarityColors;
  std::vector<std::shared_ptr<Platform::Sprite>> _rankList;  // index = rank
  std::vector<LeagueIcon> _leagueIcons;
  std::vector<std::shared_ptr<Platform::Sprite>> _leaderboardIcons;
  std::vector<PerkIcon> _perksIcons;
  std::vector<ResourceIcon> _resourceIcons;
  std::vector<CrossOverlayIcon> _crossOverlayIcons;  // index = crosshair overlay number
  std::vector<WeaponsFilter> _weaponsFilters;
  std::vector<GameModeAsset> _gameModeAssets;
  std::vector<ConsumablePackIconAsset> _consumablePackIconAssets;
  std::vector<std::shared_ptr<Platform::Sprite>> _armorChest;  // index = upgrade level (Team)
  std::vector<std::shared_ptr<Platform::Sprite>> _armorHead;
  std::vector<std::shared_ptr<Platform::Sprite>> _armorGloves;
  std::vector<std::shared_ptr<Platform::Sprite>> _armorPants;
  std::vector<std::shared_ptr<Platform::Sprite>> _armorChestProducer;  // index = element number - 1
  std::vector<std::shared_ptr<Platform::Sprite>> _armorGlovesProducer;

  // [SECTION] Lookups. A null sprite is none: the widget shows no icon.
  // The profile and the server supply rank, icon and level indexes, so one outside its list gives none
  // (logged once per catalogue) rather than an error.
  Platform::Sprite* GetRankIcon(std::int32_t rank) const;  // above the last: the last icon
  // Argument-out-of-range error naming "rarity" for a value outside the six rarities.
  Platform::Color GetColorRarity(GDI::ERarity rarity) const;
  Platform::Sprite* GetResourceIcon(GDI::EResource resource) const;
  Platform::Sprite* GetPerkIcon(GDI::Perks::BuffKind kind) const;
  Platform::Sprite* GetGameModeIcon(GDI::EGameMode mode) const;
  WeaponFiltersWidgetData GetWeaponFiltersWidgetData(GDI::WeaponFilters filter) const;
  Platform::Sprite* GetConsumablePackIcon(GDI::EntityType type) const;       // miss: the first entry's
  Platform::Sprite* GetLeagueIcon(GDI::Matches::ELeagueImage league) const;  // miss: the last entry's
  Platform::Sprite* GetPlayerIcon(std::int32_t index) const;
  Platform::Sprite* GetRandomPlayerIcon() const;
  // None when number >= count; a negative number is an index error.
  Platform::Sprite* GetCrossOverlayIcon(std::int32_t number, TypeWeaponIcon type) const;
  // With the Team flag: by upgrade level from the list of the wear's sub-category (an unknown
  // sub-category is an argument-out-of-range error naming "wear"); without it: by element number from the
  // producer lists of chest and gloves, none for other wear.
  Platform::Sprite* GetEquipmentIcon(GDI::EntityType wear, std::uint8_t level) const;
  Platform::Sprite* GetWeaponIcon(GDI::EntityType weapon, TypeWeaponIcon type) const;
  Platform::Sprite* GetMobSkinIcon(GDI::EntityType skin) const { return _mobSkinsIcons.GetIcon(skin); }
  Platform::Sprite* GetMatchIcon(GDI::Matches::EMatchImage image) const;
  Platform::Sprite* GetMapIcon(GDI::EntityType map) const;
  Platform::Sprite* GetShopLootIcon(GDI::Loot::EShopLootIcon icon) const {
    return _lootUIInfo.GetShopLootIcon(icon);
  }
  Platform::Sprite* GetLootIcon(GDI::Loot::ELootIcon icon) const { return _lootUIInfo.GetLootIcon(icon); }
  Platform::Sprite* GetGainedLootIcon(GDI::Loot::ELootIcon icon) const {
    return _lootUIInfo.GetGainedLootIcon(icon);
  }
  Platform::Sprite* GetShopLootRarityBb(GDI::ERarity rarity, GDI::Loot::EShopLootView view) const {
    return _lootUIInfo.GetShopLootRarityBb(rarity, view);
  }
  Platform::GameObject* GetShopLootViewPrefab(GDI::Loot::EShopLootView view) const {
    return _lootUIInfo.GetShopLootViewPrefab(view);
  }

  const GDI::PlayerIcons* PlayerIcons() const { return _playerIcons; }
  const std::vector<std::shared_ptr<Platform::Sprite>>& LeaderboardIcons() const { return _leaderboardIcons; }
  const GDI::LocalizationInfo* Localization() const { return _localization; }

  static void Describe(Platform::ClassBuilder<UIInfo>& c);

 private:
  // One warning per lookup kind and catalogue: a bad index repeats every frame a widget binds.
  enum EMissLog : std::uint8_t { MissRank = 1, MissPlayerIcon = 2, MissEquipment = 4 };
  void LogMissOnce(EMissLog kind, const char* method, const std::string& what) const;
  mutable std::uint8_t _loggedMisses = 0;
};

}  // namespace Korvane::View::UI
