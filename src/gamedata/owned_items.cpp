// Owned items: byte-cursor and keyed stored forms, module access and the module checks built on the
// weapon's maximum levels. Plain values.
#include "gamedata/owned_items.h"

#include <mutex>

#include "framework/store_ptr.h"
#include "messaging/serializer.h"

namespace Korvane::GDI {

// Writes four bytes. For a weapon this keeps the magazine and the temporary mark but not the
// module levels or cards, which sit in the data word.
void Item::Save(Lumora::Utils::StorePtr& ptr) const {
  ptr.WriteUInt16(_type.RawUid());
  ptr.WriteUInt16(_value);
}

// Reads in the order Save writes. Loading into an item already in use leaves its old data word
// beside the new type.
void Item::Load(Lumora::Utils::StorePtr& ptr) {
  _type = EntityType(ptr.ReadUInt16());
  _value = ptr.ReadUInt16();
}

// Unlike the byte-cursor form, the description includes the data word.
void Item::Describe(Platform::ClassBuilder<Item>& c) {
  c.Name("Korvane.GDI.Item")
      .Field("_type", &Item::_type)
      .Field("_value", &Item::_value)
      .Field("_data", &Item::_data);
}

// The switch has no default, so a module value outside the enumeration drops through to the final
// 0.
std::uint8_t WeaponData::GetModuleLevel(EWeaponModule module) const {
  switch (module) {
    case EWeaponModule::Body:
      return BodyLevel();
    case EWeaponModule::Scope:
      return ScopeLevel();
    case EWeaponModule::Trigger:
      return TriggerLevel();
    case EWeaponModule::Barrel:
      return BarrelLevel();
    case EWeaponModule::Magazine:
      return MagazineLevel();
    case EWeaponModule::Stock:
      return StockLevel();
  }
  return 0;
}

// The setters keep only the low 4 bits: level 18 (0x12) is stored as 2. Callers have to keep
// levels within 0-15.
void WeaponData::SetModuleLevel(EWeaponModule module, std::uint8_t level) {
  switch (module) {
    case EWeaponModule::Body:
      SetBodyLevel(level);
      break;
    case EWeaponModule::Scope:
      SetScopeLevel(level);
      break;
    case EWeaponModule::Trigger:
      SetTriggerLevel(level);
      break;
    case EWeaponModule::Barrel:
      SetBarrelLevel(level);
      break;
    case EWeaponModule::Magazine:
      SetMagazineLevel(level);
      break;
    case EWeaponModule::Stock:
      SetStockLevel(level);
      break;
  }
}

// The cards are left out of the text. std::to_string prints each level as a number, where
// streaming the raw byte would print a character.
std::string WeaponData::ToString() const {
  return "BodyLevel: " + std::to_string(BodyLevel()) + "; ScopeLevel: " + std::to_string(ScopeLevel()) +
         "; TriggerLevel: " + std::to_string(TriggerLevel()) +
         "; BarrelLevel: " + std::to_string(BarrelLevel()) +
         "; MagazineLevel: " + std::to_string(MagazineLevel()) +
         "; StockLevel: " + std::to_string(StockLevel());
}

// Each level is unpacked to a byte of its own, in an order that differs from the bit layout. Load
// uses the same keys in the same order.
void WeaponData::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.SetByte("bodyLevel", BodyLevel());
  s.SetByte("scopeLevel", ScopeLevel());
  s.SetByte("stockLevel", StockLevel());
  s.SetByte("barrelLevel", BarrelLevel());
  s.SetByte("magazineLevel", MagazineLevel());
  s.SetByte("triggerLevel", TriggerLevel());
  s.SetByte("cards", Cards());
}

// The six nibbles and the cards byte together cover all 32 bits, so nothing of the earlier value
// survives a complete load. A stored level above 15 loses its high bits.
void WeaponData::Load(Lumora::AsyncApi::ISerializer& s) {
  SetBodyLevel(s.GetByte("bodyLevel"));
  SetScopeLevel(s.GetByte("scopeLevel"));
  SetStockLevel(s.GetByte("stockLevel"));
  SetBarrelLevel(s.GetByte("barrelLevel"));
  SetMagazineLevel(s.GetByte("magazineLevel"));
  SetTriggerLevel(s.GetByte("triggerLevel"));
  SetCards(s.GetByte("cards"));
}

WeaponData WeaponData::CreateAndLoad(Lumora::AsyncApi::ISerializer& s) {
  WeaponData data;
  data.Load(s);
  return data;
}

// Data word 1 puts 1 in the lowest nibble, the body level, so IsBought is true for a temporary
// weapon. Otherwise every level starts at 0. The magazine starts empty either way.
WeaponItem::WeaponItem(EntityType type, bool isTemp) : _innerItem(Item::WithData(type, 0, isTemp ? 1u : 0u)) {
  // Touches only the high byte of the value: a temporary weapon ends up with value 0x0100 and 0
  // rounds.
  SetIsTemp(isTemp);
}

// Takes the levels exactly as given: a temporary weapon made here does not get body level 1 by
// itself.
WeaponItem::WeaponItem(EntityType type, WeaponData data, bool isTemp)
    : _innerItem(Item::WithData(type, 0, data.Raw())) {
  SetIsTemp(isTemp);
}

// Data returns a copy, so the change has to be written back with SetData or it would be lost. The
// other modules, the cards, the rounds and the temporary mark stay as they are.
void WeaponItem::SetModuleLevel(EWeaponModule module, std::uint8_t level) {
  WeaponData data = Data();
  data.SetModuleLevel(module, level);
  SetData(data);
}

// The wrapped Item is the only field, so levels and rounds are described as its packed numbers.
void WeaponItem::Describe(Platform::ClassBuilder<WeaponItem>& c) {
  c.Name("Korvane.GDI.WeaponItem").Field("_innerItem", &WeaponItem::_innerItem);
}

void RegisterItemEnums() {
  // The flag is shared by all calls, so the names are registered once however often this runs.
  static std::once_flag once;
  std::call_once(once, [] {
    using M = EWeaponModule;
    Platform::EnumCatalogue::Register<EWeaponModule>("Korvane.GDI.EWeaponModule", "Korvane.GDI", false,
                                                     {{"Body", M::Body},
                                                      {"Scope", M::Scope},
                                                      {"Trigger", M::Trigger},
                                                      {"Barrel", M::Barrel},
                                                      {"Magazine", M::Magazine},
                                                      {"Stock", M::Stock}});
  });
}

}  // namespace Korvane::GDI
