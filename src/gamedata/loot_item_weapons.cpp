// LootItem's temporary-weapon extraction, which reads the weapons section's per-tier lists.
#include "framework/logger.h"
#include "gamedata/loot_info.h"
#include "gamedata/weapon_info.h"

namespace Korvane::GDI::Loot {

using Lumora::Utils::Logger::Debug;

std::optional<WeaponItem> LootItem::ExtractTempWeapon(std::uint8_t tier) const {
  if (Reward != RewardType::TempWeapon) return std::nullopt;
  GDI::EntityType weapon = EntityType;
  if (weapon == GDI::EntityType::None) {
    const GDInfo* info = GDInfo::Internal::InfoRef;
    const WeaponsGdInfoSection* weapons = info ? info->Weapons() : nullptr;
    // A tier the section lacks has no temporary weapon (instead of reading past the list).
    if (!weapons || tier >= weapons->TempWeaponsPerTier.size() || !weapons->TempWeaponsPerTier[tier]) {
      Debug::LogError("[LootItem] - ExtractTempWeapon: no temporary weapons for tier " +
                      std::to_string(tier));
      return std::nullopt;
    }
    weapon = weapons->TempWeaponsPerTier[tier]->GetTempWeapon(Value);
  }
  return WeaponItem(weapon, true);
}

}  // namespace Korvane::GDI::Loot
