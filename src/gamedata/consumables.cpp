// Consumables: stored fields of the settings, packs and section, and the arsenal's pack list. Main thread.
#include "gamedata/consumables.h"

#include <typeinfo>

namespace Korvane::GDI::Perks::Consumables {

// Describes the stored fields of the consumable classes and builds the list of packs the arsenal
// shows. The Describe functions follow the class hierarchy: each names its direct base and adds
// the fields its own class declares, of which this one has none. The pack list is computed anew
// from the section's items on each call and nothing is cached, so a changed DontShowInArsenal
// shows up in the next call.
void ConsumableSettings::Describe(Platform::ClassBuilder<ConsumableSettings>& c) {
  c.Name("Korvane.GDI.Perks.Consumables.ConsumableSettings").Base<BuffSettings>().DataAsset();
}

void AmmoConsumableSettings::Describe(Platform::ClassBuilder<AmmoConsumableSettings>& c) {
  c.Name("Korvane.GDI.Perks.Consumables.AmmoConsumableSettings").Base<ConsumableSettings>().DataAsset();
  c.Field("DamagePercent", &AmmoConsumableSettings::DamagePercent);
}

void DefenceRestoreConsumable::Describe(Platform::ClassBuilder<DefenceRestoreConsumable>& c) {
  c.Name("Korvane.GDI.Perks.Consumables.DefenceRestoreConsumable").Base<ConsumableSettings>().DataAsset();
  c.Field("RestoreCoeff", &DefenceRestoreConsumable::RestoreCoeff);
}

void DroneConsumableSettings::Describe(Platform::ClassBuilder<DroneConsumableSettings>& c) {
  using T = DroneConsumableSettings;
  c.Name("Korvane.GDI.Perks.Consumables.DroneConsumableSettings").Base<ConsumableSettings>().DataAsset();
  c.Field("MinSearchTime", &T::MinSearchTime)
      .Field("MaxSearchTime", &T::MaxSearchTime)
      .Field("MaxTargetsCount", &T::MaxTargetsCount);
}

void ConsumablePackInfo::Describe(Platform::ClassBuilder<ConsumablePackInfo>& c) {
  using T = ConsumablePackInfo;
  c.Name("Korvane.GDI.Perks.Consumables.ConsumablePackInfo").Base<TypeInfo>().DataAsset();
  c.Field("DontShowInArsenal", &T::DontShowInArsenal)
      .Field("Consumable", &T::Consumable)
      .Field("Count", &T::Count)
      .Field("Price", &T::Price);
}

// Looks through _types alone; the three in-battle packs are separate members and are not part of
// the result.
std::vector<EntityType> ConsumablesGdInfoSection::ConsumablePacks() const {
  std::vector<EntityType> packs;
  for (const auto& item : _types) {
    // Empty slots are passed over. The subcategory has to be tested before the cast, because
    // settings items share the section and would make the cast throw.
    if (!item || item->Type().SubCategory() != PackSubCategory) continue;
    // Casting to a reference throws where a pointer cast would give null, so a wrongly filed item
    // ends the whole call instead of being left out.
    const auto& pack = dynamic_cast<const ConsumablePackInfo&>(*item);
    if (!pack.DontShowInArsenal) packs.push_back(pack.Type());
  }
  return packs;
}

void ConsumablesGdInfoSection::Describe(Platform::ClassBuilder<ConsumablesGdInfoSection>& c) {
  using T = ConsumablesGdInfoSection;
  c.Name("Korvane.GDI.Perks.Consumables.ConsumablesGdInfoSection").Base<GdInfoSection>().DataAsset();
  // The pack fields are owning pointers and the counts plain bytes, described through the same
  // Field call.
  c.Field("AmmoPackInBattle", &T::AmmoPackInBattle)
      .Field("MedkitPackInBattle", &T::MedkitPackInBattle)
      .Field("DronesPackInBattle", &T::DronesPackInBattle)
      .Field("MedkitDefaultCount", &T::MedkitDefaultCount)
      .Field("ExplosiveAmmoDefaultCount", &T::ExplosiveAmmoDefaultCount)
      .Field("DronesDefaultCount", &T::DronesDefaultCount);
}

}  // namespace Korvane::GDI::Perks::Consumables
