// Skins catalog: the skin items (cosmetic variants of character parts and weapons) and the skins section
// with its catalogue queries and random outfits. Read-only after loading; main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/buff_level.h"
#include "gamedata/entity_type.h"
#include "gamedata/gd_info.h"
#include "gamedata/price.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

namespace Entities {

struct MobViewSkinData;

// Uses of a bought skin; Infinity never runs out.
enum class EUseLeftCount : std::uint8_t { Infinity = 0, X10 = 10, X15 = 15 };

// A skin: id 0xD000 | category << 8 | element; element bits 4-0 the base skin, bits 7-5 the variant.
class SkinInfo : public TypeInfo {
 public:
  std::uint8_t _levelLock = 0;
  std::uint8_t _rankLock = 0;
  Loot::Price _moneyPrice;  // amount 0: no money price
  Loot::Price _cardsPrice;  // amount 0: not for cards
  EntityType _perk;         // kind Buff, or None
  Perks::BuffLevel _perkLevel = Perks::BuffLevel::BaseLevel;
  EUseLeftCount _useLeftCount = EUseLeftCount::Infinity;
  bool _disableForBots = false;
  std::vector<EntityType> _excludeSkins;  // carried only

  std::uint8_t LevelLock() const { return _levelLock; }
  std::uint8_t RankLock() const { return _rankLock; }
  Loot::Price MoneyPrice() const { return _moneyPrice; }
  Loot::Price CardsPrice() const { return _cardsPrice; }
  EntityType Perk() const { return _perk; }
  Perks::BuffLevel PerkLevel() const { return _perkLevel; }
  EUseLeftCount UseLeftCount() const { return _useLeftCount; }
  bool DisableForBots() const { return _disableForBots; }

  static void Describe(Platform::ClassBuilder<SkinInfo>& c);
};

}  // namespace Entities

// Holds the skins of all six categories in any order; every query builds a new list.
class SkinsGDInfoSection : public GdInfoSection {
 public:
  // Ids of one category in ascending element byte; equal bytes keep their order in _types.
  std::vector<EntityType> MobBodySkins() const { return CategoryList(ESkinCategory::Body); }
  std::vector<EntityType> MobHeadSkins() const { return CategoryList(ESkinCategory::Heads); }
  std::vector<EntityType> MobHatSkins() const { return CategoryList(ESkinCategory::Hats); }
  std::vector<EntityType> MobGlassesSkins() const { return CategoryList(ESkinCategory::Glasses); }
  std::vector<EntityType> MobGlovesSkins() const { return CategoryList(ESkinCategory::Gloves); }
  std::vector<EntityType> WeaponSkins() const { return CategoryList(ESkinCategory::Weapon); }

  // A category outside 0-5: Lumora::ArgumentOutOfRangeException naming "skinCategory".
  std::vector<EntityType> GetAllSkinsByCategory(ESkinCategory skinCategory) const;
  std::vector<EntityType> GetBaseSkinsByCategory(ESkinCategory skinCategory) const;
  // The base skin and its variants; a subcategory above 5: ArgumentOutOfRangeException naming "SubCategory".
  std::vector<EntityType> GetAllSkinsByType(EntityType skin) const;

  static EntityType GetBaseSkin(EntityType skin);
  static bool IsBaseSkin(EntityType skin) { return skin.ElementHi() == 0; }
  // Only ElementLo is compared.
  static bool IsSubSkin(EntityType subSkin, EntityType controlSkin) {
    return subSkin.ElementLo() == controlSkin.ElementLo();
  }

  // One uniform draw per non-empty category, in the order body … weapon; forBot drops skins marked
  // DisableForBots (an item that is not a SkinInfo throws std::bad_cast). An empty category gives 0.
  Entities::MobViewSkinData GenerateRandomSkin(bool forBot) const;

  static void Describe(Platform::ClassBuilder<SkinsGDInfoSection>& c);

 private:
  std::vector<EntityType> CategoryList(ESkinCategory category) const;
};

// Registers the enumerations of this file in the enumeration catalogue (idempotent).
void RegisterSkinEnums();

}  // namespace Korvane::GDI
