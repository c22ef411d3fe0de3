// Owned items: the packed values of things a player owns or holds (Item, WeaponItem, WeaponData), copied
// by value and compared by bits. Plain values; resolution through the design data on the main thread.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "gamedata/entity_type.h"
#include "platform/type_catalogue.h"

namespace Lumora::Utils {
class StorePtr;
}
namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::GDI {

class TypeInfo;
class GDInfo;
class ShootTypeInfo;
class StatsAccum;
struct ModulePercents;
class WeaponStats;
namespace Weapons {
class WeaponMainStatsCoeffs;
}
namespace Loot {
struct Price;
}

// [SECTION] Item

// 64 bits: type in bits 0-15, value in 16-31, data word in 32-63 (little-endian bytes).
struct Item {
  EntityType _type;
  std::uint16_t _value = 0;
  std::uint32_t _data = 0;

  constexpr Item() = default;
  constexpr Item(EntityType type, std::uint16_t value) : _type(type), _value(value) {}
  constexpr Item(EntityType type, std::uint8_t valueByteHi, std::uint8_t valueByteLo)
      : _type(type), _value(static_cast<std::uint16_t>(valueByteHi * 256 + valueByteLo)) {}
  static constexpr Item WithData(EntityType type, std::uint16_t value, std::uint32_t data) {
    Item item(type, value);
    item._data = data;
    return item;
  }

  static const Item None;

  constexpr EntityType Type() const { return _type; }
  constexpr std::uint16_t Value() const { return _value; }
  void SetValue(std::uint16_t value) { _value = value; }
  constexpr std::uint32_t Data() const { return _data; }
  void SetData(std::uint32_t data) { _data = data; }
  constexpr std::uint8_t ValueByteLo() const { return static_cast<std::uint8_t>(_value & 0xFF); }
  constexpr std::uint8_t ValueByteHi() const { return static_cast<std::uint8_t>(_value >> 8); }
  void SetValueByteLo(std::uint8_t lo) { _value = static_cast<std::uint16_t>((_value & 0xFF00u) | lo); }
  void SetValueByteHi(std::uint8_t hi) { _value = static_cast<std::uint16_t>((_value & 0x00FFu) | hi << 8); }
  GDI::BlockKind BlockKind() const { return static_cast<GDI::BlockKind>(_type.Element()); }
  const TypeInfo* Info() const { return _type.Info(); }

  std::string IdString() const { return _type.ToString(); }
  std::string ToString() const { return _type.ToString() + " - " + std::to_string(_value); }

  // == compares type and value only; Equals compares the data word too.
  friend constexpr bool operator==(const Item& a, const Item& b) {
    return a._type == b._type && a._value == b._value;
  }
  constexpr bool Equals(const Item& other) const { return *this == other && _data == other._data; }
  int GetHashCode() const {
    return static_cast<int>(static_cast<std::uint32_t>(_type.GetHashCode()) ^ (std::uint32_t{_value} << 16) ^
                            _data);
  }

  constexpr std::uint64_t ToUInt64() const {
    return std::uint64_t{_type.RawUid()} | std::uint64_t{_value} << 16 | std::uint64_t{_data} << 32;
  }
  constexpr std::int64_t ToInt64() const { return static_cast<std::int64_t>(ToUInt64()); }
  static constexpr Item FromUInt64(std::uint64_t raw) {
    return WithData(EntityType(static_cast<std::uint16_t>(raw)), static_cast<std::uint16_t>(raw >> 16),
                    static_cast<std::uint32_t>(raw >> 32));
  }
  static constexpr Item FromInt64(std::int64_t raw) { return FromUInt64(static_cast<std::uint64_t>(raw)); }

  // Type then value, 2 bytes each; the data word is neither written nor read (Load keeps it).
  void Save(Lumora::Utils::StorePtr& ptr) const;
  void Load(Lumora::Utils::StorePtr& ptr);

  static void Describe(Platform::ClassBuilder<Item>& c);
};
static_assert(sizeof(Item) == 8);

inline constexpr Item Item::None{};

// [SECTION] WeaponData

enum class EWeaponModule : std::uint8_t {
  Body = 0,
  Scope = 1,
  Trigger = 2,
  Barrel = 3,
  Magazine = 4,
  Stock = 5
};

// 32 bits: byte 0 body (low nibble) and scope (high), byte 1 trigger and barrel, byte 2 magazine and stock,
// byte 3 the weapon cards kept with the weapon.
struct WeaponData {
  std::uint32_t _raw = 0;

  static constexpr WeaponData FromRaw(std::uint32_t raw) { return WeaponData{raw}; }
  constexpr std::uint32_t Raw() const { return _raw; }

  constexpr std::uint8_t BodyLevel() const { return Nibble(0); }
  constexpr std::uint8_t ScopeLevel() const { return Nibble(4); }
  constexpr std::uint8_t TriggerLevel() const { return Nibble(8); }
  constexpr std::uint8_t BarrelLevel() const { return Nibble(12); }
  constexpr std::uint8_t MagazineLevel() const { return Nibble(16); }
  constexpr std::uint8_t StockLevel() const { return Nibble(20); }
  constexpr std::uint8_t Cards() const { return static_cast<std::uint8_t>(_raw >> 24); }
  // Setters keep the other nibble of the byte and store the low 4 bits of the level.
  void SetBodyLevel(std::uint8_t v) { SetNibble(0, v); }
  void SetScopeLevel(std::uint8_t v) { SetNibble(4, v); }
  void SetTriggerLevel(std::uint8_t v) { SetNibble(8, v); }
  void SetBarrelLevel(std::uint8_t v) { SetNibble(12, v); }
  void SetMagazineLevel(std::uint8_t v) { SetNibble(16, v); }
  void SetStockLevel(std::uint8_t v) { SetNibble(20, v); }
  void SetCards(std::uint8_t v) { _raw = (_raw & 0x00FFFFFFu) | std::uint32_t{v} << 24; }
  constexpr bool IsBought() const { return BodyLevel() != 0; }

  // Any value outside the enumeration reads 0 and writes nothing.
  std::uint8_t GetModuleLevel(EWeaponModule module) const;
  void SetModuleLevel(EWeaponModule module, std::uint8_t level);

  std::string ToString() const;

  // Keyed form, all bytes: bodyLevel, scopeLevel, stockLevel, barrelLevel, magazineLevel, triggerLevel,
  // cards.
  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static WeaponData CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  friend constexpr bool operator==(WeaponData, WeaponData) = default;

 private:
  constexpr std::uint8_t Nibble(int shift) const { return static_cast<std::uint8_t>((_raw >> shift) & 0x0F); }
  void SetNibble(int shift, std::uint8_t v) {
    _raw = (_raw & ~(0x0Fu << shift)) | (std::uint32_t{v} & 0x0Fu) << shift;
  }
};
static_assert(sizeof(WeaponData) == 4);

// [SECTION] WeaponItem

// An Item that is a weapon: value low byte = rounds in the magazine, value high byte = 1 for a temporary
// weapon, data word = WeaponData.
struct WeaponItem {
  Item _innerItem;

  constexpr WeaponItem() = default;
  static constexpr WeaponItem FromRaw(std::uint64_t raw) { return WeaponItem(Item::FromUInt64(raw)); }
  constexpr explicit WeaponItem(Item item) : _innerItem(item) {}
  // A temporary weapon starts bought (body level 1).
  WeaponItem(EntityType type, bool isTemp);
  WeaponItem(EntityType type, WeaponData data, bool isTemp);

  constexpr EntityType Type() const { return _innerItem._type; }
  constexpr WeaponData Data() const { return WeaponData::FromRaw(_innerItem._data); }
  void SetData(WeaponData data) { _innerItem._data = data.Raw(); }
  constexpr std::uint8_t Index() const { return _innerItem._type.Element(); }
  constexpr std::uint8_t Magazine() const { return _innerItem.ValueByteLo(); }
  void SetMagazine(std::uint8_t rounds) { _innerItem.SetValueByteLo(rounds); }
  constexpr bool IsTemp() const { return _innerItem.ValueByteHi() == 1; }
  void SetIsTemp(bool temp) { _innerItem.SetValueByteHi(temp ? 1 : 0); }
  constexpr std::uint64_t GetRaw() const { return _innerItem.ToUInt64(); }

  // The weapon's item in the current design data; an item of another class is a programming error.
  template <class T = ShootTypeInfo>
  const T* Info() const {
    return Type().template TypedInfo<T>();
  }
  bool Exists() const { return Type().Exists(); }

  std::uint8_t GetModuleLevel(EWeaponModule module) const { return Data().GetModuleLevel(module); }
  void SetModuleLevel(EWeaponModule module, std::uint8_t level);

  // Defined with the weapon design data (they read the weapon's upgrade tables):
  bool IsTempWeapon() const;
  std::uint8_t GetMaxModuleLevel(EWeaponModule module) const;
  bool IsModuleLocked(EWeaponModule module) const;
  void MakeMaxed();
  Loot::Price CalculateUpgradePrice(const GDInfo& gdInfo, EWeaponModule module) const;
  // Writes the weapon's upgraded table values into the accumulator's BaseStats (the rest stays).
  void UpdateStats(StatsAccum& accumulator, const ModulePercents& percents) const;
  // The weapon card: a throw-away accumulator upgraded with zero percentages.
  WeaponStats GetStats(const Weapons::WeaponMainStatsCoeffs& coeffs, const ModulePercents& percents) const;

  // Built on GetMaxModuleLevel and IsModuleLocked (inline, so nothing needs them until used).
  bool IsModuleMaxed(EWeaponModule module) const {
    return GetModuleLevel(module) == GetMaxModuleLevel(module);
  }
  bool IsBodyMaxed() const { return IsModuleMaxed(EWeaponModule::Body); }
  // Scope, Barrel, Magazine, Trigger, Stock in this order, stopping at the first that fails.
  bool IsAllModulesUpgradedToMax() const {
    for (EWeaponModule m : CheckedModules)
      if (!IsModuleMaxed(m)) return false;
    return true;
  }
  bool IsMaxed() const { return IsBodyMaxed() && IsAllModulesUpgradedToMax(); }
  bool IsAllModulesUpgradedToLock() const {
    for (EWeaponModule m : CheckedModules)
      if (!IsModuleLocked(m)) return false;
    return true;
  }

  std::string ToString() const { return _innerItem.ToString(); }
  // The whole 64-bit word counts (unlike Item's ==).
  friend constexpr bool operator==(const WeaponItem& a, const WeaponItem& b) {
    return a.GetRaw() == b.GetRaw();
  }
  constexpr bool Equals(const WeaponItem& other) const { return *this == other; }
  int GetHashCode() const { return _innerItem.GetHashCode(); }

  static void Describe(Platform::ClassBuilder<WeaponItem>& c);

 private:
  static constexpr EWeaponModule CheckedModules[] = {EWeaponModule::Scope, EWeaponModule::Barrel,
                                                     EWeaponModule::Magazine, EWeaponModule::Trigger,
                                                     EWeaponModule::Stock};
};
static_assert(sizeof(WeaponItem) == 8);

namespace WeaponItemExt {
constexpr WeaponItem AsWeaponItem(Item item) {
  return WeaponItem(item);
}
constexpr Item AsItem(WeaponItem item) {
  return item._innerItem;
}
}  // namespace WeaponItemExt

// Registers EWeaponModule in the enumeration catalogue (idempotent).
void RegisterItemEnums();

}  // namespace Korvane::GDI
