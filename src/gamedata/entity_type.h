// Entity type ids: the 16-bit id naming every thing of the design data (kind, subcategory, element), its
// fixed builders, text forms and resolution against the current design data. Plain value; main thread
// for resolution (the design data is built and read there).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/type_catalogue.h"

namespace Korvane::GDI {

class TypeInfo;
class GDInfo;

// [SECTION] Kinds and subcategories

// Values 10 and 14 have no member.
enum class EnityKind : std::uint8_t {
  Block = 0,
  Weapon = 1,
  Ammo = 2,
  Wear = 3,
  WorldObject = 4,
  Consumable = 5,
  Mob = 6,
  Buff = 7,
  Maps = 8,
  WeaponPart = 9,
  Loot = 11,
  Match = 12,
  Skin = 13,
  Misc = 15
};

enum class ToolKind : std::uint8_t {
  Melle = 0,
  Ranged = 1,
  Magic = 2,
  Summon = 3,
  Throwing = 4,
  Shield = 5,
  Other = 6,
  ____Separator____ = 8,
  Hammers = 9,
  PickAxes = 10,
  Axes = 11,
  Hooks = 12,
  Fisihng = 13,
  MiscTools = 14,
  All = 15
};
enum class EWear : std::uint8_t {
  ArmorChest = 0,
  ArmorGlove = 1,
  ArmorPants = 2,
  ArmorHead = 3,
  ArmorBots = 10
};
enum class WorldObjectCategory : std::uint8_t {
  Flora = 0,
  Furniture = 1,
  Statues = 2,
  Turrets = 3,
  CraftingStations = 4,
  NatureProps = 5
};
enum class EMobCategory : std::uint8_t { Heroes = 0, Targets = 8 };
enum class EWeaponPart : std::uint8_t {
  Base = 0,
  Scope = 1,
  Stock = 2,
  Handguard = 3,
  Magazine = 4,
  Barrel = 5,
  Bipod = 6,
  Monopod = 8,
  Suppressor = 9
};
enum class ELoot : std::uint8_t {
  Onboarding = 0,
  Match = 1,
  LevelRankUp = 2,
  Contracts = 3,
  RegularEvent = 4,
  SpecialEvent = 5,
  Pve = 6,
  Shop = 7,
  Etc = 15
};
enum class EMatchGroup : std::uint8_t {
  Multiplayer = 0,
  RegularEvents = 1,
  SpecialEvents = 2,
  Career = 3,
  Onboarding = 7,
  Develop = 15
};
enum class ESkinCategory : std::uint8_t {
  Body = 0,
  Heads = 1,
  Hats = 2,
  Glasses = 3,
  Gloves = 4,
  Weapon = 5
};

enum class RangedWeaponKind : std::uint8_t { Sniper = 0 };

// VisualBlockId and BlockObject share 10.
enum class BlockKind : std::uint8_t {
  Air = 0,
  Void = 1,
  Water = 2,
  Lava = 3,
  Honey = 4,
  Fire = 5,
  Cobweb = 6,
  BlockObjectEmpty = 9,
  VisualBlockId = 10,
  BlockObject = 10,
  Dirt = 11,
  Grass = 12,
  Sand = 13,
  Stone = 14,
  Wood = 15,
  Ore_Gold = 16,
  Ore_Iron = 17,
  Ore_Coal = 18,
  Ore_Diamond = 19,
  Gravel = 20,
  Show = 21,
  Ice = 22,
  StoneBricks = 23,
  Cobblestone = 24,
  AlienMetal = 25,
  Bricks = 26,
  Stone13 = 27,
  StoneWall = 28,
  WoodPlate = 29,
  Bookshelf = 30,
  Magma = 220,
  SoulSand = 221,
  Slime = 222,
  Bedrock = 255
};

enum class EResource : std::uint8_t {
  MoneySoft = 0,
  MoneyHard = 1,
  MoneyWexel = 2,
  PointsQuality = 10,
  PointsPerk = 11,
  PointsTech = 12,
  CardsWeapon = 16,
  CardsSkin = 17,
  ConsumableMedKit = 20,
  ConsumablePiercingAmmo = 22,
  ConsumableDrones = 23,
  SkinWeapon = 30,
  SkinCharacter = 31
};
// Same numbers as EResource where both have the name.
enum class ECurrency : std::uint8_t {
  MoneySoft = 0,
  MoneyHard = 1,
  MoneyWexel = 2,
  PointsQuality = 10,
  PointsPerk = 11,
  PointsTech = 12,
  CardsWeapon = 16,
  CardsSkin = 17
};

// [SECTION] Field annotations (carried only; the authoring tool reads them)

enum class ERawInput : std::uint8_t { NotSet = 0, Yes = 1, No = 2 };

struct EntityTypeFilterAttribute {
  EnityKind Category = EnityKind::Block;
  std::uint8_t SubCategory = 255;  // 255: any subcategory
  ERawInput AllowRawInput = ERawInput::NotSet;
  bool AllowNull = false;
  bool IsId = false;

  explicit EntityTypeFilterAttribute(EnityKind kind) : Category(kind) {}
  EntityTypeFilterAttribute(EnityKind kind, std::uint8_t subCategory)
      : Category(kind), SubCategory(subCategory) {}
};

struct EntityTypeIdAttribute {
  ERawInput Default = ERawInput::Yes;
};

// [SECTION] EntityType

// Bits 15-12 kind, 11-8 subcategory, 7-0 element (7-5 ElementHi, 4-0 ElementLo).
struct EntityType {
  std::uint16_t _uid = 0;  // stored field "_uid"

  constexpr EntityType() = default;
  constexpr explicit EntityType(std::uint16_t uid) : _uid(uid) {}
  // subcategory 0-15 (asserted: callers pass enumeration values).
  EntityType(EnityKind kind, std::uint8_t subCategory, std::uint8_t element);

  static const EntityType None;

  static constexpr EntityType FromUid(std::uint16_t uid) { return EntityType(uid); }
  static constexpr EntityType FromUid(EnityKind kind, std::uint16_t uid) {
    return EntityType(static_cast<std::uint16_t>((static_cast<unsigned>(kind) << 12) | (uid & 0x0FFFu)));
  }

  constexpr std::uint16_t RawUid() const { return _uid; }
  constexpr EnityKind Category() const { return static_cast<EnityKind>(_uid >> 12); }
  constexpr std::uint8_t SubCategory() const { return static_cast<std::uint8_t>((_uid >> 8) & 0x0F); }
  constexpr std::uint8_t Element() const { return static_cast<std::uint8_t>(_uid & 0xFF); }
  constexpr std::uint8_t ElementLo() const { return static_cast<std::uint8_t>(_uid & 0x1F); }
  constexpr std::uint8_t ElementHi() const { return static_cast<std::uint8_t>((_uid >> 5) & 0x07); }
  // Values are kept to their bit widths (0-31, 0-7).
  void SetElementLo(std::uint8_t value) {
    _uid = static_cast<std::uint16_t>((_uid & ~0x1Fu) | (value & 0x1Fu));
  }
  void SetElementHi(std::uint8_t value) {
    _uid = static_cast<std::uint16_t>((_uid & ~0xE0u) | ((value & 0x07u) << 5));
  }

  struct Internal {
    static void RawSet(EntityType& id, std::uint16_t uid) { id._uid = uid; }
  };
  static void SetElement(EntityType& id, std::uint8_t element) {
    id._uid = static_cast<std::uint16_t>((id._uid & 0xFF00u) | element);
  }

  template <class T>
  T GetSubCategory() const {
    return static_cast<T>(SubCategory());
  }
  template <class T>
  bool IsElementCategory(T value) const {
    return ElementHi() == static_cast<std::underlying_type_t<T>>(value);
  }
  // The subcategory as a value of the kind's subcategory enumeration; nullopt for kinds without one.
  std::optional<Platform::EnumValue> GetSubcategoryEnum() const;

  // Resolution against the current design data (the root whose Init ran last). Info logs a missing id.
  const TypeInfo* Info() const;
  // Info as item class T; nullptr stays nullptr; an item of another class is a programming error.
  template <class T>
  const T* TypedInfo() const;
  bool Exists() const;

  // "Weapon:1:3"; kinds 10 and 14 print as numbers.
  std::string ToString() const;
  std::string GetSubcategoryString() const;
  std::string ToStringEx() const;  // "Weapon:Ranged:3"
  std::string LocalizeNameKey() const { return "!GDInfo/" + ToString() + "/Name"; }
  std::string LocalizeDescriptionKey() const { return "!GDInfo/" + ToString() + "/Description"; }
  std::string ToLocaleString(std::string_view postfix) const {
    return ToString() + "/" + std::string(postfix);
  }

  friend constexpr bool operator==(EntityType a, EntityType b) { return a._uid == b._uid; }
  bool Equals(EntityType other) const { return _uid == other._uid; }
  int GetHashCode() const { return _uid; }

  static void Describe(Platform::ClassBuilder<EntityType>& c);
};

inline constexpr EntityType EntityType::None{};

// Name of a kind as it prints: the member name, or the decimal number for 10, 14 and above 15.
std::string KindName(EnityKind kind);

// [SECTION] Fixed id builders

namespace EntityTypes {
constexpr EntityType Make(unsigned value) {
  return EntityType(static_cast<std::uint16_t>(value));
}
constexpr EntityType GetBlockType(BlockKind block) {
  return Make(static_cast<unsigned>(block));
}
constexpr EntityType GetToolType(ToolKind kind, std::uint8_t id) {
  return Make(0x1000u | static_cast<unsigned>(kind) << 8 | id);
}
// The kind is not encoded: its only member is Sniper 0.
constexpr EntityType GetRangedWeaponType(RangedWeaponKind, std::uint8_t id) {
  return Make(0x1100u | id);
}
constexpr EntityType GetRangedWeaponType(std::uint8_t element) {
  return Make(0x1100u | element);
}
constexpr EntityType GetAmmoType(std::uint8_t id) {
  return Make(0x2000u | id);
}
constexpr EntityType GetArmorType(EWear wear, std::uint8_t element) {
  return Make(0x3000u | static_cast<unsigned>(wear) << 8 | element);
}
constexpr EntityType GetBlockObjectType(WorldObjectCategory kind, std::uint8_t id) {
  return Make(0x4000u | static_cast<unsigned>(kind) << 8 | id);
}
constexpr EntityType GetConsumableType(std::uint8_t id) {
  return Make(0x5000u | id);
}
constexpr EntityType GetMobType(EMobCategory kind, std::uint8_t id) {
  return Make(0x6000u | static_cast<unsigned>(kind) << 8 | id);
}
constexpr EntityType GetMapType(std::uint8_t id) {
  return Make(0x8000u | id);
}
constexpr EntityType GetLootType(std::uint8_t id) {
  return Make(0xB000u | id);
}
constexpr EntityType GetSkinType(ESkinCategory skinCategory, std::uint8_t id) {
  return Make(0xD000u | static_cast<unsigned>(skinCategory) << 8 | id);
}
constexpr EntityType GetResourceType(EResource res) {
  return Make(0xF000u | static_cast<unsigned>(res));
}
constexpr EntityType GetResourceType(ECurrency res) {
  return Make(0xF000u | static_cast<unsigned>(res));
}
constexpr EntityType GetBotType(std::uint8_t id) {
  return Make(0xF100u | id);
}

// Match groups of the matches section.
inline constexpr EntityType MatchGroupMultiplayer = Make(0xC000);
inline constexpr EntityType MatchGroupRegularEvents = Make(0xC100);
inline constexpr EntityType MatchGroupSpecialEvents = Make(0xC200);
inline constexpr EntityType MatchGroupOnboarding = Make(0xC700);
inline constexpr EntityType MatchGroupCampaign = Make(0xC800);
}  // namespace EntityTypes

// Registers the enumerations of this file in the enumeration catalogue (idempotent).
void RegisterEntityTypeEnums();

}  // namespace Korvane::GDI

template <>
struct std::hash<Korvane::GDI::EntityType> {
  std::size_t operator()(Korvane::GDI::EntityType id) const noexcept { return id.RawUid(); }
};
