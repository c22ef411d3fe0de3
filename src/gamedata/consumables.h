// Battle consumables: the effect settings of the medkit, cover-piercing ammo and drones, the packs a
// player buys, and the consumables section with the in-battle packs and per-life limits. Read-only design
// data used on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamedata/gd_info.h"
#include "gamedata/perk_settings.h"
#include "gamedata/price.h"
#include "gamedata/selected_buff.h"  // the selected-buff records belong with the consumables
#include "gamedata/value_records.h"

namespace Korvane::GDI::Perks::Consumables {

// Effect settings: kind Consumable, subcategory 0.
class ConsumableSettings : public BuffSettings {
 public:
  static void Describe(Platform::ClassBuilder<ConsumableSettings>& c);
};

// Kind ExplosiveAmmo.
class AmmoConsumableSettings : public ConsumableSettings {
 public:
  std::uint8_t DamagePercent = 60;  // damage of cover-piercing bullets, percent
  static void Describe(Platform::ClassBuilder<AmmoConsumableSettings>& c);
};

// Kind Medkit.
class DefenceRestoreConsumable : public ConsumableSettings {
 public:
  std::uint8_t RestoreCoeff = 0;  // percent of the maximum value restored
  static void Describe(Platform::ClassBuilder<DefenceRestoreConsumable>& c);
};

// Kind Drones.
class DroneConsumableSettings : public ConsumableSettings {
 public:
  ByteMultRecord MinSearchTime{50};   // seconds, tenths (5.0)
  ByteMultRecord MaxSearchTime{100};  // seconds, tenths (10.0)
  std::uint8_t MaxTargetsCount = 2;   // 1-6 targets one drone works on at once
  static void Describe(Platform::ClassBuilder<DroneConsumableSettings>& c);
};

// What a player buys: kind Consumable, subcategory 1.
class ConsumablePackInfo : public TypeInfo {
 public:
  bool DontShowInArsenal = false;
  EntityType Consumable;  // the settings item given (kind Consumable, subcategory 0)
  std::int16_t Count = 0;
  Loot::Price Price;

  static void Describe(Platform::ClassBuilder<ConsumablePackInfo>& c);
};

class ConsumablesGdInfoSection : public GdInfoSection {
 public:
  static constexpr std::uint8_t PackSubCategory = 1;

  // The in-battle packs (their own copies; their Consumable must be of the class named).
  std::unique_ptr<ConsumablePackInfo> AmmoPackInBattle;    // AmmoConsumableSettings
  std::unique_ptr<ConsumablePackInfo> MedkitPackInBattle;  // DefenceRestoreConsumable
  std::unique_ptr<ConsumablePackInfo> DronesPackInBattle;  // DroneConsumableSettings
  std::uint8_t MedkitDefaultCount = 1;                     // most medkits a human player takes into each life
  std::uint8_t ExplosiveAmmoDefaultCount = 3;              // most cover-piercing ammo uses per life
  std::uint8_t DronesDefaultCount = 3;                     // stored only

  // Ids of the subcategory-1 items whose pack is shown in the arsenal, in _types order. An item of
  // another class there: std::bad_cast.
  std::vector<EntityType> ConsumablePacks() const;

  static void Describe(Platform::ClassBuilder<ConsumablesGdInfoSection>& c);
};

}  // namespace Korvane::GDI::Perks::Consumables
