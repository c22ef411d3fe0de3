// What every frozen profile layout reads of the running program: the clock in profile seconds, the
// design data's loot boxes, level table, reset hours and Arsenal 2.0 switch, fresh GUIDs and the
// range-checked index helpers. Thread of the profile load (the design data is read-only meanwhile).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/config/guid.h"
#include "gamedata/entity_type.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

// GameCore.UtcNowTime: whole seconds after 2020-01-01 UTC.
std::uint32_t NowSeconds();
// Clamped into 0..4294967295.
std::uint32_t ClampToUInt32(std::int64_t value);
// True when the design data holds a loot box item for the id (false for None and without design data).
bool IsLootBox(GDI::EntityType id);
// A loot box whose box type is Timer.
bool IsTimerLootBox(GDI::EntityType id);
// True when the design data holds any item for the id.
bool Exists(GDI::EntityType id);
// Experience of level + 1 minus experience of the level; 0 without a level table.
std::int64_t ExperienceSpan(std::uint8_t level);
// Total experience of a level; throws Lumora::InvalidOperationException without a level table.
std::int64_t TotalExperience(std::int32_t level);
// The design data's offline reward reset offset and period, in hours (0 without design data).
std::int32_t OfflineResetOffsetHours();
std::int32_t OfflineResetPeriodHours();
// The Arsenal 2.0 feature switch; false without design data.
bool Arsenal20();
// A new random (version 4) GUID.
Lumora::Guid NewGuid();
// Throws Lumora::ArgumentOutOfRangeException(param, message) unless min <= index <= max.
void RequireIndex(std::int64_t index, std::int64_t min, std::int64_t max, std::string_view param,
                  std::string_view message = "Index out of range");
// The temporary weapon slot of an index 250..252, else Lumora::ArgumentOutOfRangeException
// ("Temp weapon index is invalid").
template <class Slots>
auto& TempSlot(Slots& slots, std::int32_t index) {
  RequireIndex(index, 250, 252, "index", "Temp weapon index is invalid");
  return slots[static_cast<std::size_t>(index - 250)];
}

// Body armour or glove level by index: with Arsenal 2.0 on the single level of the kind, whatever the
// index; else entry 1..3 (Lumora::ArgumentOutOfRangeException otherwise).
template <class Levels>
std::uint8_t& ArmourSlot(Levels& entries, std::uint8_t& single, std::int32_t index, bool arsenal20) {
  if (arsenal20) return single;
  RequireIndex(index, 1, 3, "index");
  return entries[static_cast<std::size_t>(index)];
}

// Lower case by culture-invariant mapping (as the current Info section writes "NameLowercase").
std::string LowerInvariant(std::string_view utf8);

// The decimal key of an index ("0", "1", ...) and the pattern keys built from it.
std::string IndexKey(int index);
std::string PatternKey(std::string_view prefix, int index, std::string_view suffix = {});

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
