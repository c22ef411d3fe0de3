// Arsenal section of the player profile: the owned weapons with their upgrade state (index 1..59), three
// temporary weapon slots (250..252) and the owned armour levels. Plain value record; main thread (the
// design data is read for tiers, armour values and the feature toggle).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/store_ptr.h"
#include "framework/struct_array.h"
#include "gamedata/entity_type.h"
#include "gamedata/owned_items.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Profile::Store {

struct ArsenalStore {
  static constexpr std::int32_t WeaponsCount = 60;  // index 0 unused
  static constexpr std::int32_t TempWeaponsCount = 3;
  static constexpr std::int32_t ArmorsCount = 4;
  static constexpr std::int32_t TempWeaponStartIndex = 250;

  struct TempWeapon {
    GDI::WeaponItem Weapon;
    std::uint16_t _getTime = 0;  // 2-second units after the reference point, low 16 bits
    std::uint8_t _useCount = 0;
    std::uint8_t ProlongCount = 0;

    // The 16-bit receive time repeats after this many seconds.
    static constexpr std::int64_t GetTimePeriodSeconds = 131'072;

    TempWeapon() = default;
    // Received now.
    TempWeapon(GDI::WeaponItem weapon, std::int32_t useCount);

    std::uint8_t UseCount() const { return _useCount; }
    void SetUseCount(std::int32_t value);
    Lumora::DateTime GetDate() const;
    void SetGetDate(const Lumora::DateTime& utc);
    // Seconds since received, counted back from now modulo the 16-bit period (so it stays right across
    // a wrap of the stored time).
    std::int64_t AgeSeconds(std::int64_t nowSecondsFromRef) const;

    void Save(Lumora::AsyncApi::ISerializer& serializer) const;
    void Load(Lumora::AsyncApi::ISerializer& serializer);

    friend bool operator==(const TempWeapon&, const TempWeapon&) = default;
  };

  std::uint16_t Version = 0;
  Lumora::Utils::StructBuffer::StructArray<GDI::WeaponData, WeaponsCount> _weapons;
  Lumora::Utils::StructBuffer::StructArray<std::uint8_t, ArmorsCount> _bodyArmors;
  Lumora::Utils::StructBuffer::StructArray<std::uint8_t, ArmorsCount> _gloves;
  Lumora::Utils::StructBuffer::StructArray<std::uint8_t, ArmorsCount> _armors;
  Lumora::Utils::StructBuffer::StructArray<TempWeapon, TempWeaponsCount> _tempWeapons;
  // The prolong count of each temporary weapon whose last use ended (newest first, no gaps), so that a
  // prolong of it is priced and limited by the server's count, never by the client's. Stored after the
  // armour, as its count and that many entries.
  struct EndedTempWeapon {
    GDI::EntityType Weapon;
    std::uint8_t ProlongCount = 0;
    friend bool operator==(const EndedTempWeapon&, const EndedTempWeapon&) = default;
  };
  // 32: far more temporary weapons than the design data hands out (a content test holds it to that), so
  // every ended one keeps its count; were there more, the oldest record would give way.
  static constexpr std::int32_t EndedTempWeaponsCount = 32;
  Lumora::Utils::StructBuffer::StructArray<EndedTempWeapon, EndedTempWeaponsCount> _endedTempWeapons;

  // [SECTION] Weapons
  // Index 1..59 or 250..252; any other throws Lumora::ArgumentOutOfRangeException ("index").
  GDI::WeaponData& Weapon(std::int32_t index);
  const GDI::WeaponData& Weapon(std::int32_t index) const;
  GDI::WeaponItem GetWeaponItem(std::int32_t index) const;
  bool WeaponExists(std::int32_t index) const { return Weapon(index).IsBought(); }
  std::uint8_t BoughtWeaponsCount() const;
  // Taken from the section as it is now (a copy); indexes whose weapon has no design item are skipped.
  std::vector<std::pair<std::uint8_t, GDI::WeaponItem>> GetAllWeaponsIndex(bool includeTempWeapons,
                                                                           bool getOnlyBought) const;
  std::vector<GDI::WeaponItem> GetAllWeapons(bool includeTempWeapons) const;
  // Cards of the body-maxed own weapons of the tier.
  std::int32_t ComputeCardsForTier(std::uint8_t tier) const;

  // [SECTION] Temporary weapons
  std::vector<std::pair<std::uint8_t, TempWeapon>> GetTempWeapons() const;
  // Index 250..252; any other throws Lumora::ArgumentOutOfRangeException ("index", "Temp weapon index is
  // invalid").
  TempWeapon GetTempWeapon(std::int32_t index) const;
  void SetTempWeapon(std::int32_t index, const TempWeapon& weapon);
  bool TryGetTempWeapon(GDI::EntityType weapon, TempWeapon& result) const;
  std::int32_t AddTempWeapon(GDI::EntityType weapon, std::int32_t useCount);
  // Keeps the weapon's prolong count once its slot is cleared (its record moves to the front).
  void RememberEndedTempWeapon(const TempWeapon& ended);
  // The kept prolong count of an ended weapon; 0 when none is kept.
  std::uint8_t EndedProlongCount(GDI::EntityType weapon) const;
  // How many ended weapons keep their count.
  std::int32_t EndedTempWeaponsKept() const;
  // A tier past the per-tier table throws Lumora::IndexOutOfRangeException before any change. A weapon
  // that is not held starts from startedProlongCount; its ended record, if any, is dropped.
  std::int32_t ProlongTempWeapon(GDI::EntityType weapon, std::uint8_t startedProlongCount, std::uint8_t tier);

  // [SECTION] Armour
  // Toggle off: index 0 throws Lumora::ArgumentException ("Index out of range"), 1..3 its entry, any other
  // Lumora::ArgumentOutOfRangeException. Toggle on: the single level whatever the index.
  std::uint8_t& BodyArmor(std::int32_t index);
  std::uint8_t& Glove(std::int32_t index);
  std::uint8_t& Wear(GDI::EntityType equipment);
  std::uint8_t& ArmorLevelChest() { return _armors[0]; }
  std::uint8_t& ArmorLevelGlove() { return _armors[1]; }
  std::uint8_t& ArmorLevelPants() { return _armors[2]; }
  std::uint8_t& ArmorLevelHead() { return _armors[3]; }
  // A piece without a design item throws Lumora::ArgumentException.
  std::int32_t CurrentMaxBodyArmor() const;
  std::int32_t CurrentMaxGlovesArmor() const;

  // The design data's starting weapon at body level 1; nothing else.
  void SetupFreshProfileState();

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static ArsenalStore CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const ArsenalStore&, const ArsenalStore&) = default;

 private:
  std::uint8_t& ArmorEntry(Lumora::Utils::StructBuffer::StructArray<std::uint8_t, ArmorsCount>& table,
                           std::int32_t singleEntry, std::int32_t index);
};

// The design item of a weapon id; throws Lumora::ArgumentException when there is none.
const GDI::ShootTypeInfo& RequireWeaponInfo(GDI::EntityType weapon);

}  // namespace Korvane::Profile::Store
