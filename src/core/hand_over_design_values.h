// Design-data values that the battle hand-over records carry: game mode, map appearance, battle condition,
// perk level and selection, outfit, match setting. Minimal value forms (ids, bytes, keyed layouts); the
// design-data sections resolve them. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "gamedata/entity_type.h"
#include "messaging/serializer.h"

namespace Korvane::GDI {

enum class EGameMode : std::uint8_t {
  None = 0,
  DeathMatch = 10,
  TeamDeathMatch = 11,
  Duel = 12,
  ScoredDeathMatch = 13,
  ScoredTeamDeathMatch = 14,
  DeathMatchLastStand = 15,
  PveMobWaves = 20,
  PveShootTargets = 21,
  RoyalSandbox = 31,
};

}  // namespace Korvane::GDI

namespace Korvane::GDI::Quests {

// Battle condition counted by contracts; only the byte matters to the hand-over records.
enum class EBattleCondition : std::uint8_t { None = 0 };

}  // namespace Korvane::GDI::Quests

namespace Korvane::GDI::Perks {

enum class BuffLevel : std::uint8_t {
  Off = 0,
  BaseLevel = 1,
  Level1 = 2,
  Level2 = 3,
  Level3 = 4,
  Level4 = 5,
  Level5 = 6
};

// A perk and its level.
struct SelectedBuff {
  EntityType Type;
  BuffLevel Level = BuffLevel::Off;

  SelectedBuff() = default;
  // A None type throws Lumora::ArgumentNullException ("type", "Type is None").
  SelectedBuff(EntityType type, BuffLevel level);
  std::string ToString() const;
  bool operator==(const SelectedBuff&) const = default;
};

}  // namespace Korvane::GDI::Perks

namespace Korvane::GDI::Matches {

enum class EMapAppearance : std::uint8_t { Day = 0, Night = 1 };

// The match of a battle: match id, setting variant and appearance (the stored part of the setting).
struct BattleMatchSetting {
  EntityType _matchId;
  EMapAppearance _appearance = EMapAppearance::Day;
  std::uint8_t _settingIndex = 0;

  BattleMatchSetting() = default;
  BattleMatchSetting(EntityType matchId, std::uint8_t settingIndex, EMapAppearance appearance)
      : _matchId(matchId), _appearance(appearance), _settingIndex(settingIndex) {}

  EntityType MatchId() const { return _matchId; }
  std::uint8_t SettingIndex() const { return _settingIndex; }
  EMapAppearance Appearance() const { return _appearance; }

  // align to 2, "MatchId", "SettingIndex", "Appearance".
  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  bool operator==(const BattleMatchSetting&) const = default;
};

}  // namespace Korvane::GDI::Matches

namespace Korvane::GDI::Entities {

// Worn outfit: the element byte of one skin per category.
struct MobViewSkinData {
  std::uint8_t BodySkin = 0;
  std::uint8_t HeadSkin = 0;
  std::uint8_t HatSkin = 0;
  std::uint8_t GlassesSkin = 0;
  std::uint8_t GlovesSkin = 0;
  std::uint8_t WeaponSkin = 0;

  // h = BodySkin, then h = h * 397 ^ byte for the other five, wrapping in 32 bits.
  std::int32_t GetHashCode() const;
  std::string ToString() const;
  // The six keys flat in the current object.
  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  bool operator==(const MobViewSkinData&) const = default;
};

}  // namespace Korvane::GDI::Entities
