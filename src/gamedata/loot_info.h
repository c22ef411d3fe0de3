// Loot vocabulary of the design data: the 64-bit loot entry every reward is expressed in, weighted loot
// lists, loot boxes and shop offers with the special-offer extension and its filters. Read-only design
// data built by the importer; main thread (the box's list draw locks its own generator).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/small_types.h"
#include "gamedata/entity_type.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/owned_items.h"
#include "gamedata/price.h"
#include "gamedata/small_value_records.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI::Loot {

// [SECTION] Enumerations

enum class RewardType : std::uint8_t {
  None = 0,
  Resource = 1,
  TempWeapon = 2,
  Lootbox = 3,
  HealthPoints = 4,
  WeaponCard = 5,
  SkinCard = 6,
  Weapon = 7,
  Equipment = 8,
  Skin = 9
};
enum class ELootboxType : std::uint8_t { Timer = 0, Pay = 1, ImmediatelyOpen = 2 };
enum class EShopLootBoxType : std::int32_t { Bundle = 0, SpecialOffer = 1 };
enum class EShopLootView : std::uint8_t {
  Mini = 0,
  SmallSquare = 1,
  Square = 30,
  Horizontal = 60,
  Vertical = 90,
  Billboard = 120,
  PopupBillboard = 150,
  PopupBillboardSkinPack = 151
};
enum class EShopOfferSign : std::uint8_t { Nothing = 0, Special = 1, Discount = 2, Hot = 3 };
enum class ESpecialOfferTriggerType : std::int32_t { OnLaunchGame = 0, OnBattleEnd = 1 };
enum class ESpecialOfferFilter : std::int32_t {
  None = 0,
  TempWeaponOver = 1,
  WeaponExist = 2,
  NoMvpFewTimes = 3,
  LoseSequence = 4
};

enum class ELootIcon : std::uint8_t {
  Bronze = 0,
  Silver = 1,
  Gold = 2,
  Blue = 10,
  Red = 11,
  Orange = 12,
  Military = 20,
  ContractEasy = 100,
  ContractMiddle = 101,
  ContractHard = 102,
  ContractUltra = 103,
  ContractMission1Bronze = 104,
  ContractMission1Silver = 105,
  ContractMission1Gold = 106,
  ContractMission2Bronze = 107,
  ContractMission2Silver = 108,
  ContractMission2Gold = 109,
  ContractMission3Bronze = 110,
  ContractMission3Silver = 111,
  ContractMission3Gold = 112,
  LeagueInitial = 200,
  LeagueInitialPrem = 201,
  LeagueBronze = 202,
  LeagueBronzePrem = 203,
  LeagueSilver = 204,
  LeagueSilverPrem = 205,
  LeagueGold = 206,
  LeagueGoldPrem = 207,
  LeaguePlatinum = 208,
  LeaguePlatinumPrem = 209,
  LeagueChampions = 210,
  LeagueChampionsPrem = 211,
  LeagueLegendary1 = 212,
  LeagueLegendary1Prem = 213,
  LeagueLegendary2 = 214,
  LeagueLegendary2Prem = 215,
  LeagueLegendary3 = 216,
  LeagueLegendary3Prem = 217
};

enum class EShopLootIcon : std::uint8_t {
  ProductHard_1 = 0,
  ProductHard_2,
  ProductHard_3,
  ProductHard_4,
  ProductHard_5,
  ProductSoft_1,
  ProductSoft_2,
  ProductSoft_3,
  ProductSoft_4,
  ProductSoft_5,
  starter_pack,
  weapon_armor_pack_3,
  weapon_armor_pack_4,
  weapon_armor_pack_5,
  weapon_armor_pack_6,
  weapon_armor_pack_7,
  weapon_armor_pack_8,
  weapon_armor_pack_9,
  weapon_armor_pack_10,
  weapon_armor_pack_11,
  weapon_armor_pack_12,
  weapon_armor_pack_13,
  weapon_armor_pack_14,
  temp_weapon_pack_1,
  temp_weapon_pack_2,
  temp_weapon_pack_3,
  temp_weapon_pack_4,
  temp_weapon_pack_5,
  temp_weapon_pack_6,
  temp_weapon_pack_7,
  gentleman_pack,
  mafia_pack,
  agent_pack,
  guerrilla_pack,
  hunter_pack,
  swat_pack,
  cyberpunk_pack,
  pro_pack,
  marksman_pack,
  Outfit_pack,
  special_pack,
  Medkit_25,
  Medkit_100,
  Medkit_250,
  Ammo_45,
  Ammo_150,
  Ammo_250,
  Consumables_pack_small,
  Consumables_pack_middle,
  Consumables_pack_big
};
static_assert(static_cast<int>(EShopLootIcon::Consumables_pack_big) == 49);

// View classes by number: Mini 0; small square below 30 (Mini too); square 30-59; horizontal 60-89;
// vertical 90-119; billboard 120-149; popup billboard 150-254.
namespace EShopLootViewTypeExtensions {
constexpr bool IsMini(EShopLootView v) {
  return static_cast<unsigned>(v) == 0;
}
constexpr bool IsSmallSquare(EShopLootView v) {
  return static_cast<unsigned>(v) < 30;
}
constexpr bool IsSquare(EShopLootView v) {
  return static_cast<unsigned>(v) >= 30 && static_cast<unsigned>(v) < 60;
}
constexpr bool IsHorizontal(EShopLootView v) {
  return static_cast<unsigned>(v) >= 60 && static_cast<unsigned>(v) < 90;
}
constexpr bool IsVertical(EShopLootView v) {
  return static_cast<unsigned>(v) >= 90 && static_cast<unsigned>(v) < 120;
}
constexpr bool IsBillboard(EShopLootView v) {
  return static_cast<unsigned>(v) >= 120 && static_cast<unsigned>(v) < 150;
}
constexpr bool IsPopupBillboard(EShopLootView v) {
  return static_cast<unsigned>(v) >= 150 && static_cast<unsigned>(v) < 255;
}
}  // namespace EShopLootViewTypeExtensions

// [SECTION] LootItem

// Exactly 64 bits, packed as the raw value (little-endian): Value in bits 0-31, EntityType 32-47,
// Reward 48-55, Weight 56-63. A zeroed entry (Reward None) is empty.
struct LootItem {
  std::int32_t Value = 0;  // amount, level or data word, by reward type
  GDI::EntityType EntityType;
  RewardType Reward = RewardType::None;
  std::uint8_t Weight = 0;  // weight in weighted draws; 1 from both constructors

  constexpr LootItem() = default;
  constexpr LootItem(RewardType reward, GDI::EntityType entityType, std::int32_t value)
      : Value(value), EntityType(entityType), Reward(reward), Weight(1) {}
  constexpr LootItem(EResource resource, std::int32_t value)
      : Value(value),
        EntityType(EntityTypes::GetResourceType(resource)),
        Reward(RewardType::Resource),
        Weight(1) {}

  constexpr bool IsEmpty() const { return Reward == RewardType::None; }
  constexpr EResource Resource() const { return static_cast<EResource>(EntityType.Element()); }

  constexpr std::uint64_t Pack() const {
    return std::uint64_t{static_cast<std::uint32_t>(Value)} | std::uint64_t{EntityType.RawUid()} << 32 |
           std::uint64_t{static_cast<std::uint8_t>(Reward)} << 48 | std::uint64_t{Weight} << 56;
  }
  static constexpr LootItem UnPack(std::uint64_t raw) {
    LootItem item;
    item.Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    item.EntityType = GDI::EntityType(static_cast<std::uint16_t>(raw >> 32));
    item.Reward = static_cast<RewardType>(static_cast<std::uint8_t>(raw >> 48));
    item.Weight = static_cast<std::uint8_t>(raw >> 56);
    return item;
  }

  // A temporary weapon of the player's tier: nothing unless Reward is TempWeapon. With EntityType None
  // the weapon is the tier's temporary weapon at index Value (clamped by the weapons section).
  std::optional<WeaponItem> ExtractTempWeapon(std::uint8_t tier) const;
  // A (not temporary) weapon of EntityType; nothing unless Reward is WeaponCard.
  std::optional<WeaponItem> ExtractWeaponCard() const;

  std::string ToString() const;  // for logs

  // The equality used for de-duplication (see the .cpp); HealthPoints entries are never equal.
  struct EqualityComparer {
    bool operator()(const LootItem& l, const LootItem& r) const;
    std::size_t operator()(const LootItem& item) const;
  };

  friend constexpr bool operator==(const LootItem& a, const LootItem& b) { return a.Pack() == b.Pack(); }

  static void Describe(Platform::ClassBuilder<LootItem>& c);
};
static_assert(sizeof(LootItem) == 8);

// [SECTION] LootList

class LootList : public Platform::Object {
 public:
  std::int32_t Weight = 100;       // weight of the whole list when one list is drawn
  std::uint8_t _maxLootToGet = 0;  // entries one draw yields; 0 means all
  std::vector<LootItem> Loot;

  std::uint8_t MaxLootToGet() const {
    return _maxLootToGet != 0 ? _maxLootToGet : static_cast<std::uint8_t>(Loot.size());
  }
  std::string ToString() const;  // "Probability {0}, items {1}"

  static void Describe(Platform::ClassBuilder<LootList>& c);
};

// [SECTION] LootBoxInfo

class LootBoxInfo : public TypeInfo {
 public:
  static constexpr int MaxItemsCount = 32;  // the most entries one reward can hold

  ELootboxType LootboxType = ELootboxType::Timer;
  Price OpenPrice;
  std::uint32_t TimeToOpen = 0;  // seconds; Timer boxes only
  ELootIcon Icon = ELootIcon::Bronze;
  std::vector<LootItem> Loot;  // always given
  std::vector<std::unique_ptr<LootList>> MandatoryLootLists;

  static constexpr bool BypassRewardBox() { return true; }
  // The box gives exactly one entry.
  bool IsSingleRewardType() const;
  // The first fixed entry, else the first entry of the first mandatory list; empty when neither exists.
  LootItem FirstLootItem() const;

  // One mandatory list drawn by weight with the class's generator; nullptr when there is none, every
  // weight is 0 or the drawn list is empty.
  const LootList* PickRandomMandatoryList() const;
  // The list a draw r in [0, total weight) selects (same rules).
  const LootList* PickMandatoryList(std::int32_t draw) const;

  // Fixed entries as they are, then the new entries of the lists (by LootItem::EqualityComparer), sorted:
  // higher reward types first; temporary weapons by value and resources by resource then value, larger
  // first.
  std::vector<LootItem> GetAllUniqueLootItems() const;

  std::string ToString() const;  // "{id}-{asset name}"

  static void Describe(Platform::ClassBuilder<LootBoxInfo>& c);
};

// [SECTION] Special-offer extension and filters

class ShopLootBoxInfoExt : public Platform::Object {
 public:
  virtual void OnValidate() {}
  static void Describe(Platform::ClassBuilder<ShopLootBoxInfoExt>& c);
};

// Base of the conditions under which a special offer is granted (the profile evaluates them).
class SpecialOfferFilter : public Platform::Object {
 public:
  std::string Name;  // display name, set by each filter's constructor

  virtual void OnValidate() {}
  static void Describe(Platform::ClassBuilder<SpecialOfferFilter>& c);
};

class SpecialOfferFilterTempWeaponOver : public SpecialOfferFilter {
 public:
  GDI::EntityType TempWeapon;
  SpecialOfferFilterTempWeaponOver() { Name = "Temp Weapon Over"; }
  static void Describe(Platform::ClassBuilder<SpecialOfferFilterTempWeaponOver>& c);
};

class SpecialOfferFilterWeaponExist : public SpecialOfferFilter {
 public:
  GDI::EntityType Weapon;
  SpecialOfferFilterWeaponExist() { Name = "Weapon Exist"; }
  static void Describe(Platform::ClassBuilder<SpecialOfferFilterWeaponExist>& c);
};

class SpecialOfferFilterNoMvpFewTimes : public SpecialOfferFilter {
 public:
  std::int32_t Count = 0;
  SpecialOfferFilterNoMvpFewTimes() { Name = "No Mvp Few Times"; }
  static void Describe(Platform::ClassBuilder<SpecialOfferFilterNoMvpFewTimes>& c);
};

class SpecialOfferFilterLoseSequence : public SpecialOfferFilter {
 public:
  std::int32_t Count = 0;
  SpecialOfferFilterLoseSequence() { Name = "Lose Sequence"; }
  static void Describe(Platform::ClassBuilder<SpecialOfferFilterLoseSequence>& c);
};

class ShopLootBoxInfoExtSpecialOffer : public ShopLootBoxInfoExt {
 public:
  float TimeAvailable = 0;  // how long a granted offer stays available
  ESpecialOfferTriggerType EventType = ESpecialOfferTriggerType::OnLaunchGame;
  std::vector<std::unique_ptr<SpecialOfferFilter>> Filters;  // all must hold

  static void Describe(Platform::ClassBuilder<ShopLootBoxInfoExtSpecialOffer>& c);
};

// [SECTION] ShopLootBoxInfo

class ShopLootBoxInfo : public LootBoxInfo {
 public:
  std::uint8_t RewardsCount = 1;  // rewards drawn when opened
  std::uint16_t Discount = 0;     // percent shown on the offer
  EShopLootView ShopView = EShopLootView::Mini;
  EShopLootView PopupView = EShopLootView::Mini;
  EShopLootIcon ShopIcon = EShopLootIcon::ProductHard_1;
  ERarity RarityBG = ERarity::Common;
  EShopOfferSign OfferSign = EShopOfferSign::Nothing;
  bool ShowDescription = false;
  bool EquipAfterBought = false;
  RangeIntRecord PlayerLevel{0, 100};  // levels to which the offer is shown
  EShopLootBoxType ShopLootBoxType = EShopLootBoxType::Bundle;
  std::string StoreKey;  // the platform store's product id; empty: bought with in-game money
  std::unique_ptr<ShopLootBoxInfoExt> Extension;

  // Sold through the platform store for real money, never for in-game money.
  bool IsInApp() const { return !StoreKey.empty(); }

  static void Describe(Platform::ClassBuilder<ShopLootBoxInfo>& c);
};

// Registers the enumerations of this file in the enumeration catalogue (idempotent).
void RegisterLootEnums();

}  // namespace Korvane::GDI::Loot
