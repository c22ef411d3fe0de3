// Design-data and clock reads of the frozen profile layouts. Thread of the profile load.
#include "profile/migrations/layout/old_layout_support.h"

#include <algorithm>
#include <array>

#include "core/game_core.h"
#include "framework/errors.h"
#include "framework/random_manager.h"
#include "gamedata/arsenal_switch.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/loot_info.h"
#include "gamedata/small_settings.h"
#include "profile/store/info_store.h"
#include "profile/store/profile_common.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

namespace {

// Gives the frozen layouts their access to design data, the clock, random ids and key text. Design
// data may be absent, and the helpers check for that before using it: most then answer false or 0,
// while TotalExperience throws. The loot box tests share one lookup that yields null for the None
// id, for absent design data and for an entity of another kind. The index check and key builders
// depend on no global state.
const GDI::Loot::LootBoxInfo* BoxInfo(GDI::EntityType id) {
  if (id == GDI::EntityType::None || Korvane::Profile::Store::CurrentInfoOrNull() == nullptr) return nullptr;
  return dynamic_cast<const GDI::Loot::LootBoxInfo*>(id.Info());
}

}  // namespace

std::uint32_t NowSeconds() {
  return Common::Core::GameCore::UtcNowTime();
}

std::uint32_t ClampToUInt32(std::int64_t value) {
  return Korvane::Profile::Store::ProfileTime::ClampToUInt32(value);
}

bool IsLootBox(GDI::EntityType id) {
  return BoxInfo(id) != nullptr;
}

// A box counts only if its entry is found and has the Timer type, so without design data the
// answer is false for timer boxes too.
bool IsTimerLootBox(GDI::EntityType id) {
  const GDI::Loot::LootBoxInfo* info = BoxInfo(id);
  return info != nullptr && info->LootboxType == GDI::Loot::ELootboxType::Timer;
}

// The design data is tested first, and short-circuiting keeps id.Exists() from being called
// without it.
bool Exists(GDI::EntityType id) {
  return Korvane::Profile::Store::CurrentInfoOrNull() != nullptr && id.Exists();
}

// The experience between a level and the next one: thresholds of 1000 and 1500 give 500. Without a
// level table the result is 0, which callers must not mistake for a real span, for instance as a
// divisor.
std::int64_t ExperienceSpan(std::uint8_t level) {
  const GDI::GDInfo* info = Korvane::Profile::Store::CurrentInfoOrNull();
  const GDI::LevelsInfo* levels = info != nullptr ? info->Levels() : nullptr;
  if (levels == nullptr) return 0;
  // Level is promoted to int before the addition, so 255 asks for 256 instead of wrapping to 0.
  // Widening the first operand makes the subtraction 64-bit.
  return std::int64_t{levels->GetExperience(level + 1)} - levels->GetExperience(level);
}

// Throws where ExperienceSpan returns 0, so a total is never made up when the table is absent.
std::int64_t TotalExperience(std::int32_t level) {
  const GDI::GDInfo* info = Korvane::Profile::Store::CurrentInfoOrNull();
  const GDI::LevelsInfo* levels = info != nullptr ? info->Levels() : nullptr;
  if (levels == nullptr) throw Lumora::InvalidOperationException("The design data has no level table");
  return levels->GetExperience(level);
}

// Returns 0 both for a configured offset of 0 and for absent limits; the caller cannot tell the
// two apart.
std::int32_t OfflineResetOffsetHours() {
  const GDI::GDInfo* info = Korvane::Profile::Store::CurrentInfoOrNull();
  const GDI::OfflineRewardInfo* limits = info != nullptr ? info->OfflineRewardLimits() : nullptr;
  return limits != nullptr ? limits->OfflineRewardResetOffset : 0;
}

// Uses the same 0 fallback as the offset, so a caller that divides by the period must handle 0
// first.
std::int32_t OfflineResetPeriodHours() {
  const GDI::GDInfo* info = Korvane::Profile::Store::CurrentInfoOrNull();
  const GDI::OfflineRewardInfo* limits = info != nullptr ? info->OfflineRewardLimits() : nullptr;
  return limits != nullptr ? limits->OfflineRewardResetPeriod : 0;
}

// Absent design data counts as switched off.
bool Arsenal20() {
  const GDI::GDInfo* info = Korvane::Profile::Store::CurrentInfoOrNull();
  return info != nullptr && GDI::Arsenal20Enabled(*info);
}

Lumora::Guid NewGuid() {
  std::array<std::uint8_t, 16> bytes{};
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(Lumora::Utils::RandomManager::Next(256));
  // Keeps the low four bits and forces the high four to 4: 0xAB becomes 0x4B. This must come after
  // the random fill, which would overwrite it.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4
  // Forces the top two bits to binary 10, so 0xFF becomes 0xBF.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant
  return Lumora::Guid(bytes);
}

// Both bounds are inclusive: with 1 and 59, index 59 passes and 60 throws. The 64-bit parameters
// take 32-bit indexes without narrowing.
void RequireIndex(std::int64_t index, std::int64_t min, std::int64_t max, std::string_view param,
                  std::string_view message) {
  if (index < min || index > max)
    throw Lumora::ArgumentOutOfRangeException(std::string(param), std::string(message));
}

std::string LowerInvariant(std::string_view utf8) {
  return Korvane::Profile::Store::ToLowerInvariant(utf8);
}

// Plain decimal without padding, so 7 gives "7". These texts are stored keys, and changing the
// format would make existing data unreadable.
std::string IndexKey(int index) {
  return std::to_string(index);
}

// Joins the parts without separators: "Box_", 3 and "_Id" give "Box_3_Id", so any underscore must
// come from the prefix or suffix.
std::string PatternKey(std::string_view prefix, int index, std::string_view suffix) {
  std::string key(prefix);
  key += std::to_string(index);
  key += suffix;
  return key;
}

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
