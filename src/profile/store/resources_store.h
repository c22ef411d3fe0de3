// Resources section of the player profile: currencies, upgrade points, skin schemes and consumables with
// their caps, and the price checks and spends (weapon and skin cards are read from their own sections).
// Plain value record; main thread (prices read the current design data).
#pragma once

#include <cstdint>

#include "gamedata/entity_type.h"

namespace Lumora::AsyncApi {
class ISerializer;
}
namespace Korvane::GDI::Loot {
struct Price;
}
namespace Korvane::GDI::Perks {
enum class BuffKind : std::uint8_t;
}

namespace Korvane::Profile::Store {

struct ArsenalStore;
struct CharactersStore;

struct ResourcesStore {
  static constexpr std::int32_t SoftMoneyCap = 9'000'000;
  static constexpr std::int32_t HardMoneyCap = 9'000'000;
  static constexpr std::uint16_t WexelCap = 60'000;
  static constexpr std::uint16_t ConsumablesCap = 9'999;

  std::uint16_t Version = 0;
  std::uint32_t _hardMoney = 0;
  std::uint32_t _softMoney = 0;
  std::uint16_t _wexel = 0;
  std::uint16_t _qualityPoints = 0;
  std::uint16_t _perkPoints = 0;
  std::uint16_t _techPoints = 0;
  std::uint16_t _skinSchemesWeapon = 0;
  std::uint16_t _skinSchemesCharacter = 0;
  std::uint16_t _consumableMedKit = 0;
  std::uint16_t _consumableAmmoKit = 0;
  std::uint16_t _consumableDrone = 0;

  std::uint32_t SoftMoney() const { return _softMoney; }
  std::uint32_t HardMoney() const { return _hardMoney; }
  std::uint16_t Wexel() const { return _wexel; }
  std::uint16_t QualityPoints() const { return _qualityPoints; }
  std::uint16_t PerkPoints() const { return _perkPoints; }
  std::uint16_t TechPoints() const { return _techPoints; }
  std::uint16_t SkinSchemesWeapon() const { return _skinSchemesWeapon; }
  std::uint16_t SkinSchemesCharacter() const { return _skinSchemesCharacter; }
  std::uint16_t ConsumableMedKit() const { return _consumableMedKit; }
  std::uint16_t ConsumableAmmoKit() const { return _consumableAmmoKit; }
  std::uint16_t ConsumableDrone() const { return _consumableDrone; }

  // Clamping setters (the mutable accessors).
  void SetSoftMoneyMut(std::uint32_t value);
  void SetHardMoneyMut(std::uint32_t value);
  void SetWexelMut(std::uint16_t value);
  void SetQualityPointsMut(std::uint16_t value) { _qualityPoints = value; }
  void SetPerkPointsMut(std::uint16_t value) { _perkPoints = value; }
  void SetTechPointsMut(std::uint16_t value) { _techPoints = value; }
  void SetSkinSchemesWeaponMut(std::uint16_t value) { _skinSchemesWeapon = value; }
  void SetSkinSchemesCharacterMut(std::uint16_t value) { _skinSchemesCharacter = value; }
  void SetConsumableMedKitMut(std::int32_t value);
  void SetConsumableAmmoKitMut(std::int32_t value);
  void SetConsumableDroneMut(std::int32_t value);

  // Currencies an operation does not handle throw Lumora::ArgumentOutOfRangeException ("type").
  bool CanPayPrice(const GDI::Loot::Price& price) const;
  // Weapon cards: the weapon's own cards plus those of the other maxed weapons of its tier (the paying
  // weapon counts once). A weapon without a design item throws Lumora::ArgumentException.
  bool CanPayPrice(const GDI::Loot::Price& price, GDI::EntityType weapon, const ArsenalStore& arsenal) const;
  // Skin cards: the card count of the skin's slot.
  bool CanPayPrice(const GDI::Loot::Price& price, GDI::EntityType skin,
                   const CharactersStore& characters) const;
  bool TrySpend(const GDI::Loot::Price& price);
  // Spends weapon cards from the weapon, then from the maxed weapons of its tier in index order; changes
  // nothing and answers false unless the whole amount is there.
  bool TrySpend(const GDI::Loot::Price& price, GDI::EntityType weapon, ArsenalStore& arsenal);
  // Sums in 64 bits before the cap; uncapped 16-bit counters saturate at 65535. Always true when it
  // returns; kinds without a counter throw Lumora::ArgumentOutOfRangeException ("type").
  bool TryAdd(GDI::EResource kind, std::uint32_t amount);
  std::uint16_t GetConsumableCount(GDI::Perks::BuffKind kind) const;

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static ResourcesStore CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const ResourcesStore&, const ResourcesStore&) = default;
};

}  // namespace Korvane::Profile::Store
