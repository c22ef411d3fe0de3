// What every economy screen reads of the profile cache and the design data, guarded: the cache held
// const and read in place (never copied, never written), arsenal indices the store refuses, profile levels
// clamped into the design tables, tiers past the per-tier table, and the prolong price. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/owned_items.h"
#include "gamedata/price.h"
#include "gamedata/weapon_info.h"

namespace Korvane::Profile::Store {
class PlayerProfile;
struct ArsenalStore;
}  // namespace Korvane::Profile::Store

namespace Korvane::View::UI {

// The client's profile cache, null while no profile layer lives.
const Profile::Store::PlayerProfile* CachedProfile();
const GDI::GDInfo* DesignData();
const GDI::WeaponsGdInfoSection* WeaponsSection();

// The stored weapon at index (1..59 or 250..252); any other index gives the empty weapon, logged with
// the caller's name.
GDI::WeaponItem ArsenalWeaponOrEmpty(const Profile::Store::ArsenalStore& arsenal, std::int32_t index,
                                     std::string_view who);
// The equipped weapon of the cache, the empty weapon without a cache or for a refused index.
GDI::WeaponItem EquippedWeapon(std::string_view who);

// The row of an upgrade table at level, the level clamped into the table (an empty table: a zero row).
const GDI::UpgradeLevelInfo& LevelRow(const std::vector<GDI::UpgradeLevelInfo>& table, std::int32_t level);

// The per-tier temporary-weapon entry of a 0-based tier; past the table its last entry (logged); null
// when the table is empty or the design data has no weapons section.
const GDI::WeaponsGdInfoSection::PerTierData* TempWeaponTier(std::int32_t tier, std::string_view who);

// The prolong price after prolongCount prolongations: base × factor^count in double precision, truncated.
GDI::Loot::Price ProlongPriceOf(const GDI::WeaponsGdInfoSection::PerTierData& entry,
                                std::int32_t prolongCount);

// The localized template with the price's amount ({0}) and its currency's localized name ({1}).
std::string PriceText(const std::string& localizedTemplate, const GDI::Loot::Price& price);

// A use count clamped into the store's byte.
std::uint8_t ClampUseCount(std::int32_t useCount);

}  // namespace Korvane::View::UI
