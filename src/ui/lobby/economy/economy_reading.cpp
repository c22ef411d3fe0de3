// Guarded reads of the economy screens; see economy_reading.h.
#include "ui/lobby/economy/economy_reading.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/common_game.h"
#include "framework/errors.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "platform/log_output.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {

// Reads the profile cache and the design data for the economy screens and turns missing data or
// out-of-range numbers into values that can be shown. Profile reads start from the cached pointer,
// design reads go from the game info to its weapons section, and a null at either step ends in an
// empty weapon or a null result. Nothing here keeps state between calls apart from one constant
// zero row.
const Profile::Store::PlayerProfile* CachedProfile() {
  return LobbyRoot::ProfileCache();
}

const GDI::GDInfo* DesignData() {
  return Common::Engine::Game::Info();
}

const GDI::WeaponsGdInfoSection* WeaponsSection() {
  const GDI::GDInfo* info = DesignData();
  return info != nullptr ? info->Weapons() : nullptr;
}

GDI::WeaponItem ArsenalWeaponOrEmpty(const Profile::Store::ArsenalStore& arsenal, std::int32_t index,
                                     std::string_view who) {
  // Index 0 is refused, and so is the gap between the two ranges, so the store is asked only for
  // an index inside one of them.
  const bool weaponIndex = index >= 1 && index < Profile::Store::ArsenalStore::WeaponsCount;
  const bool tempIndex = index >= Profile::Store::ArsenalStore::TempWeaponStartIndex &&
                         index < Profile::Store::ArsenalStore::TempWeaponStartIndex +
                                     Profile::Store::ArsenalStore::TempWeaponsCount;
  if (!weaponIndex && !tempIndex) {
    Platform::LogOutput::Log(Platform::LogType::Warning, "[" + std::string(who) + "] - arsenal index " +
                                                             std::to_string(index) +
                                                             " is refused: the empty weapon is shown");
    return {};
  }
  return arsenal.GetWeaponItem(index);
}

GDI::WeaponItem EquippedWeapon(std::string_view who) {
  const Profile::Store::PlayerProfile* profile = CachedProfile();
  // A missing cache gives the empty weapon silently; only a refused index is logged.
  if (profile == nullptr) return {};
  return ArsenalWeaponOrEmpty(profile->Arsenal(), profile->Characters().EquippedWeaponIndex, who);
}

const GDI::UpgradeLevelInfo& LevelRow(const std::vector<GDI::UpgradeLevelInfo>& table, std::int32_t level) {
  // Static because the function returns a reference, which must outlive the call.
  static const GDI::UpgradeLevelInfo zero{};
  // Must precede the clamp: an empty table would make last -1, and std::clamp is undefined when
  // its low bound exceeds its high one.
  if (table.empty()) return zero;
  const std::int32_t last = static_cast<std::int32_t>(table.size()) - 1;
  // With five rows, level 7 reads row 4 and level -1 reads row 0.
  return table[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

const GDI::WeaponsGdInfoSection::PerTierData* TempWeaponTier(std::int32_t tier, std::string_view who) {
  const GDI::WeaponsGdInfoSection* weapons = WeaponsSection();
  if (weapons == nullptr || weapons->TempWeaponsPerTier.empty()) return nullptr;
  const std::int32_t last = static_cast<std::int32_t>(weapons->TempWeaponsPerTier.size()) - 1;
  if (tier > last || tier < 0) {
    Platform::LogOutput::Log(Platform::LogType::Warning, "[" + std::string(who) + "] - tier " +
                                                             std::to_string(tier) +
                                                             " is past the temporary-weapon table: its last "
                                                             "entry is used");
  }
  // The table keeps ownership, and a slot within range may itself be null, so callers must check
  // the result.
  return weapons->TempWeaponsPerTier[static_cast<std::size_t>(std::clamp(tier, 0, last))]
      .get();  // null: none
}

GDI::Loot::Price ProlongPriceOf(const GDI::WeaponsGdInfoSection::PerTierData& entry,
                                std::int32_t prolongCount) {
  // A count of 0 gives factor 1, the base price; a KProlongPrice of 1.5 and a count of 2 give
  // 2.25.
  const double factor = std::pow(static_cast<double>(entry.KProlongPrice), static_cast<double>(prolongCount));
  return entry.ProlongPrice * factor;
}

std::string PriceText(const std::string& localizedTemplate, const GDI::Loot::Price& price) {
  const std::string key = GDI::ECurrencyExtensions::GetLocalizationKey(price.Curr());
  // Without an installed localizer the raw key stands in for the currency name.
  const std::string currency =
      Common::Engine::Game::LocalizerFunc ? Common::Engine::Game::LocalizerFunc(key) : key;
  return Lumora::StringFormat(localizedTemplate, price.Amount, currency);
}

std::uint8_t ClampUseCount(std::int32_t useCount) {
  // Clamping comes before the cast, which would otherwise wrap: 300 becomes 255, not 44.
  return static_cast<std::uint8_t>(std::clamp(useCount, 0, 255));
}

}  // namespace Korvane::View::UI
