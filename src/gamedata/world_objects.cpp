// World-object design data: stored-field descriptions. Main thread.
#include "gamedata/world_objects.h"

#include <mutex>

namespace Korvane::GDI::WorldObjects {

// Pairs each stored name with its member. The names are plain strings, so renaming a member does
// not rename its stored field.
void WorldObjectInfo::Describe(Platform::ClassBuilder<WorldObjectInfo>& c) {
  using T = WorldObjectInfo;
  c.Name("Korvane.GDI.WorldObjects.WorldObjectInfo").Base<TypeInfo>().DataAsset();
  c.Field("Armor", &T::Armor)
      .Field("MaxHealth", &T::MaxHealth)
      .Field("MinimalAxeDamage", &T::MinimalAxeDamage)
      .Field("LogicKind", &T::LogicKind);
}

// Lists only the fields this class adds; the Base link leads to WorldObjectInfo, which describes
// its own four.
void CraftingStationInfo::Describe(Platform::ClassBuilder<CraftingStationInfo>& c) {
  using T = CraftingStationInfo;
  c.Name("Korvane.GDI.WorldObjects.CraftingStationInfo").Base<WorldObjectInfo>().DataAsset();
  c.Field("PreviousLevel", &T::PreviousLevel)
      .Field("NextLevel", &T::NextLevel)
      .Field("AvailableRecipes", &T::AvailableRecipes)
      .Field("UpgradeTypes", &T::UpgradeTypes);
}

// The four sections are owned pointers, null until filled, and the matching accessors then return
// null.
void WorldObjectBoxes::Describe(Platform::ClassBuilder<WorldObjectBoxes>& c) {
  using T = WorldObjectBoxes;
  c.Name("Korvane.GDI.WorldObjects.WorldObjectBoxes").DataAsset();
  c.Field("_flora", &T::_flora)
      .Field("_craftingStations", &T::_craftingStations)
      .Field("_furniture", &T::_furniture)
      .Field("_natureProps", &T::_natureProps);
}

void RegisterWorldObjectEnums() {
  // Makes repeated calls harmless, even from several threads. If registration throws, the flag
  // stays unset and the next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    using K = WorldObjectLogicKind;
    // The names are listed by hand, so a new enumerator needs its own pair here to be in the
    // catalogue.
    Platform::EnumCatalogue::Register<K>("Korvane.GDI.WorldObjects.WorldObjectLogicKind",
                                         "Korvane.GDI.WorldObjects", false,
                                         {{"NoLogic", K::NoLogic},
                                          {"CraftingStation", K::CraftingStation},
                                          {"Door", K::Door},
                                          {"Chest", K::Chest},
                                          {"Bed", K::Bed}});
  });
}

}  // namespace Korvane::GDI::WorldObjects
