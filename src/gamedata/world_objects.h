// World-object design data: destructible or interactive scene objects and crafting stations, and the
// asset grouping their sections. Stored and carried with the design data; the battle does not use them.
// Read-only; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamedata/gd_info.h"
#include "gamedata/owned_items.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI::WorldObjects {

enum class WorldObjectLogicKind : std::uint8_t {
  NoLogic = 0,
  CraftingStation = 1,
  Door = 2,
  Chest = 3,
  Bed = 4
};

class WorldObjectInfo : public TypeInfo {
 public:
  std::int32_t Armor = 0;
  std::uint8_t MaxHealth = 10;
  std::uint8_t MinimalAxeDamage = 0;
  WorldObjectLogicKind LogicKind = WorldObjectLogicKind::NoLogic;

  static void Describe(Platform::ClassBuilder<WorldObjectInfo>& c);
};

class CraftingStationInfo : public WorldObjectInfo {
 public:
  Item PreviousLevel;
  Item NextLevel;
  std::vector<Item> AvailableRecipes;  // listed by the in-battle crafting tab
  std::vector<Item> UpgradeTypes;

  static void Describe(Platform::ClassBuilder<CraftingStationInfo>& c);
};

// Not referred to by the design-data root.
class WorldObjectBoxes : public Platform::ScriptableObject {
 public:
  std::unique_ptr<GdInfoSection> _flora;
  std::unique_ptr<GdInfoSection> _craftingStations;
  std::unique_ptr<GdInfoSection> _furniture;
  std::unique_ptr<GdInfoSection> _natureProps;

  const GdInfoSection* Flora() const { return _flora.get(); }
  const GdInfoSection* CraftingStations() const { return _craftingStations.get(); }
  const GdInfoSection* Furniture() const { return _furniture.get(); }
  const GdInfoSection* NatureProps() const { return _natureProps.get(); }

  static void Describe(Platform::ClassBuilder<WorldObjectBoxes>& c);
};

// Registers the enumerations of this file in the enumeration catalogue (idempotent).
void RegisterWorldObjectEnums();

}  // namespace Korvane::GDI::WorldObjects
