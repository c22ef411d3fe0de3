// Section records layouts 3 and 4 share (loot with league boxes, the arsenal of 2-bit weapon levels, the
// one character with perks), parameterised by the layout number each writes as its version. Plain
// values; thread of the profile load.
#pragma once

#include <array>
#include <cstdint>

#include "gamedata/entity_type.h"
#include "profile/migrations/layout/shared_sections.h"
#include "profile/store/loot_reward.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

enum class ELootBoxType : std::uint8_t { Timer = 0, League = 1, Pay = 2, Immediately = 3 };

template <std::uint16_t N>
struct LootStoreT {
  static constexpr int TimerBoxCount = 10;
  static constexpr int LeagueBoxCount = 3;
  static constexpr int PayBoxesCount = 5;
  static constexpr int ImmediatelyBoxesCount = 10;
  using BoxStore = BoxStoreT<false>;

  std::uint16_t Version = 0;
  ::Korvane::Profile::Loot::RewardBox RewardBox;
  std::uint8_t _boughtTimerSlots = 0;
  std::array<BoxStore, TimerBoxCount> TimerBoxes{};
  std::array<BoxStore, LeagueBoxCount> LeagueBoxes{};
  std::array<BoxStore, PayBoxesCount> PayBoxes{};
  std::array<BoxStore, ImmediatelyBoxesCount> ImmediatelyBoxes{};

  // An index at or past the group's count reads an empty box and writes nothing; a group outside the
  // enumeration throws Lumora::ArgumentOutOfRangeException ("boxGroup").
  BoxStore GetBox(ELootBoxType group, std::uint8_t index) const;
  void SetBox(ELootBoxType group, std::uint8_t index, const BoxStore& box);
  BoxStore GetTimerBox(std::uint8_t index) const { return GetBox(ELootBoxType::Timer, index); }
  BoxStore GetLeagueBox(std::uint8_t index) const { return GetBox(ELootBoxType::League, index); }
  BoxStore GetPayBox(std::uint8_t index) const { return GetBox(ELootBoxType::Pay, index); }
  BoxStore GetImmediatelyBox(std::uint8_t index) const { return GetBox(ELootBoxType::Immediately, index); }

  void Save(ISerializer& serializer) const { Save(serializer, false); }
  void Load(ISerializer& serializer) { Load(serializer, false); }
  void Save(ISerializer& serializer, bool isTimeRelative) const;
  void Load(ISerializer& serializer, bool isTimeRelative);
  friend bool operator==(const LootStoreT&, const LootStoreT&) = default;
};

// This layout's 32-bit weapon word: seven 2-bit levels and the bought marker in the low 16 bits, the
// card count in byte 2.
struct WeaponData {
  std::uint32_t _rawData = 0;

  std::uint16_t Levels() const { return static_cast<std::uint16_t>(_rawData & 0xFFFF); }
  std::uint8_t Level(int slot) const { return static_cast<std::uint8_t>(Levels() >> (2 * slot) & 3); }
  // Keeps the low two bits of the value.
  void SetLevel(int slot, std::uint8_t value);
  std::uint8_t BodyLevel() const { return Level(0); }
  std::uint8_t ScopeLevel() const { return Level(1); }
  std::uint8_t TriggerLevel() const { return Level(2); }
  std::uint8_t BarrelLevel() const { return Level(3); }
  std::uint8_t BipodLevel() const { return Level(4); }
  std::uint8_t MagazineLevel() const { return Level(5); }
  std::uint8_t StockLevel() const { return Level(6); }
  // Bits 14-15 hold exactly 1; setting writes bit 14 and clears bit 15.
  bool IsBought() const { return (Levels() >> 14) == 1; }
  void SetIsBought(bool bought);
  std::uint8_t Cards() const { return static_cast<std::uint8_t>(_rawData >> 16); }
  void SetCards(std::uint8_t cards) { _rawData = (_rawData & 0xFF00FFFFu) | std::uint32_t{cards} << 16; }

  friend bool operator==(const WeaponData&, const WeaponData&) = default;
};

// Slots of the level keys in their stored order.
inline constexpr int BodySlot = 0, ScopeSlot = 1, TriggerSlot = 2, BarrelSlot = 3, BipodSlot = 4,
                     MagazineSlot = 5, StockSlot = 6;

struct WeaponItem {
  GDI::EntityType Type;
  std::uint16_t Value = 0;  // high byte 1: temporary
  WeaponData Data;

  WeaponItem() = default;
  WeaponItem(GDI::EntityType type, WeaponData data, bool isTemp) : Type(type), Data(data) {
    SetIsTemp(isTemp);
  }
  bool IsTemp() const { return (Value >> 8) == 1; }
  void SetIsTemp(bool temp) { Value = static_cast<std::uint16_t>((Value & 0xFF) | (temp ? 0x100 : 0)); }
  std::uint64_t GetRaw() const {
    return std::uint64_t{Type.RawUid()} | std::uint64_t{Value} << 16 | std::uint64_t{Data._rawData} << 32;
  }
  friend bool operator==(const WeaponItem&, const WeaponItem&) = default;
};

template <std::uint16_t N>
struct ArsenalStoreT {
  static constexpr int WeaponsCount = 60;
  static constexpr int StoredWeapons = 59;
  static constexpr int FirstTempIndex = 250;
  static constexpr int TempCount = 3;

  struct TempWeapon {
    WeaponItem Weapon;
    std::int64_t GetDate = 0;  // seconds after the reference point when it was lent; not stored
    bool WasSeen = false;
    std::uint8_t _useCount = 0;

    TempWeapon() = default;
    TempWeapon(WeaponItem weapon, std::int32_t useCount, bool wasSeen);
    std::uint8_t UseCount() const { return _useCount; }
    void SetUseCount(std::int64_t count) {
      _useCount = static_cast<std::uint8_t>(count < 0 ? 0 : count > 255 ? 255 : count);
    }
    friend bool operator==(const TempWeapon&, const TempWeapon&) = default;
  };

  std::uint16_t Version = 0;
  std::array<WeaponData, WeaponsCount> _weapons{};
  std::array<std::uint8_t, 4> _bodyArmors{};
  std::array<std::uint8_t, 4> _gloves{};
  std::array<TempWeapon, TempCount> _tempWeapons{};
  std::array<std::uint8_t, 4> _armors{};  // chest, glove, pants, head

  // 1..59 in place (WeaponMut) or 250..252 as a copy; any other index throws
  // Lumora::ArgumentOutOfRangeException.
  WeaponData Weapon(std::int32_t index) const;
  WeaponData& WeaponMut(std::int32_t index);
  // 250..252, else Lumora::ArgumentOutOfRangeException ("Temp weapon index is invalid").
  const TempWeapon& GetTempWeapon(std::int32_t index) const;
  void SetTempWeapon(std::int32_t index, const TempWeapon& weapon);
  std::uint8_t& ArmorLevelChest() { return _armors[0]; }
  std::uint8_t& ArmorLevelGlove() { return _armors[1]; }
  std::uint8_t& ArmorLevelPants() { return _armors[2]; }
  std::uint8_t& ArmorLevelHead() { return _armors[3]; }

  void Save(ISerializer& serializer) const;
  // Temporary weapons are read only from a section of version 2 or more.
  void Load(ISerializer& serializer);
  friend bool operator==(const ArsenalStoreT&, const ArsenalStoreT&) = default;
};

// The player's character of this layout.
struct UniversalStore {
  static constexpr int MaxPerkIndex = 20;  // 3 bits each in 64 bits
  std::uint64_t PerksData = 0;
  std::uint8_t EquippedWeaponIndex = 0;
  std::uint8_t EquippedWearData = 0;

  // 0..20, else Lumora::ArgumentOutOfRangeException; the low 3 bits of the value are stored.
  std::uint8_t GetPerkLevel(std::int32_t index) const;
  void SetPerkLevel(std::int32_t index, std::uint8_t level);
  std::uint8_t GetEquippedWear(GDI::EWear kind) const { return GetWearNibble(EquippedWearData, kind); }
  void SetEquippedWear(GDI::EWear kind, std::uint8_t value) { SetWearNibble(EquippedWearData, kind, value); }
  friend bool operator==(const UniversalStore&, const UniversalStore&) = default;
};

template <std::uint16_t N>
struct CharactersStoreT {
  static constexpr int StoredPerks = 11;
  std::uint16_t Version = 0;
  UniversalStore Agent;
  std::uint8_t Skin = 0;
  std::uint32_t AvailableSkins = 0;

  void Save(ISerializer& serializer) const;
  // Version below 2 with no weapon equips slot 250; perk 0 Off reads as BaseLevel.
  void Load(ISerializer& serializer);
  friend bool operator==(const CharactersStoreT&, const CharactersStoreT&) = default;
};

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
