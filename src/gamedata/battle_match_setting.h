// The settings of one concrete battle: match id, setting variant and day or night, with a cache of the
// match's mode, map, win score and variant values. Travels between the match maker, the battle host and
// the clients in its keyed form. Plain value; filled from the current design data on the main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/small_types.h"
#include "gamedata/bot_settings.h"
#include "gamedata/entity_type.h"
#include "gamedata/game_modes.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace GameSpecific::GDI::Matches {

namespace KGDI = Korvane::GDI;

struct BattleMatchSetting {
  using EMapAppearance = KGDI::Matches::MatchInfo::EMapAppearance;

  // Stored (keyed form): the match, the variant and the appearance.
  KGDI::EntityType _matchId;
  EMapAppearance _appearance = EMapAppearance::Day;
  std::uint8_t _settingIndex = 0;
  // Cache filled from the design data.
  KGDI::EGameMode _mode{};
  KGDI::EntityType _mapId;
  std::uint16_t _winScore = 0;
  std::uint16_t _duration = 0;  // seconds
  KGDI::EPlayerCount _players = KGDI::EPlayerCount::_2;
  KGDI::EShootingLine _linesTeamR{};
  KGDI::EShootingLine _linesTeamB{};
  Lumora::Utils::RangeInt _spawnDelay;

  BattleMatchSetting() = default;
  // Fills the cache and validates; an unknown match or variant throws as PopulateCache does.
  BattleMatchSetting(KGDI::EntityType matchId, std::uint8_t settingIndex, EMapAppearance appearance);

  KGDI::EntityType MatchId() const { return _matchId; }
  EMapAppearance Appearance() const { return _appearance; }
  std::uint8_t SettingIndex() const { return _settingIndex; }
  KGDI::EGameMode Mode() const { return _mode; }
  KGDI::EntityType MapId() const { return _mapId; }
  std::uint16_t WinScore() const { return _winScore; }
  std::uint16_t Duration() const { return _duration; }
  KGDI::EPlayerCount Players() const { return _players; }
  KGDI::EShootingLine LinesTeamR() const { return _linesTeamR; }
  KGDI::EShootingLine LinesTeamB() const { return _linesTeamB; }
  Lumora::Utils::RangeInt SpawnDelay() const { return _spawnDelay; }

  // The match of the current design data and its variant (both checked as in PopulateCache).
  const KGDI::Matches::MatchInfo& Match() const;
  const KGDI::Matches::MatchSetting& GetMatchSetting() const;
  // Seats for humans: n − EasyBotPercent % of n, n the players of the format, truncated to a byte.
  std::uint8_t PlayerSeatsCount() const;
  // The match's bots for the level; with no map, every bot of the design data at probability 50.
  std::vector<KGDI::AI::ProbableBot> GetBotTypes(const KGDI::GDInfo& gdInfo, std::uint8_t playerLevel) const;

  // Copies the match's values. A match id that names no match of the current design data throws
  // Lumora::KeyNotFoundException, a variant index past the match's list Lumora::ArgumentOutOfRangeException
  // naming "settingIndex", and no current design data Lumora::InvalidOperationException.
  void PopulateCache();
  // Repairs unset values (each repair logged).
  void Validate();

  // Keyed form: align to 2, "MatchId" (raw id), "SettingIndex", "Appearance".
  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  // Reads the keyed form, then PopulateCache and Validate: a record naming an unknown match or variant is
  // refused with the error of PopulateCache, one whose appearance is neither day nor night with
  // Lumora::ArgumentOutOfRangeException naming "appearance" (the caller logs and drops the message).
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static BattleMatchSetting CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const BattleMatchSetting&, const BattleMatchSetting&) = default;
};

}  // namespace GameSpecific::GDI::Matches
