// Battle match setting: cache fill from the design data, validation repairs and the keyed form.
#include "gamedata/battle_match_setting.h"

#include <algorithm>
#include <cmath>

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "messaging/serializer.h"

namespace GameSpecific::GDI::Matches {

using Lumora::Utils::Logger::Debug;

using KGDI::Matches::MatchInfo;
using KGDI::Matches::MatchSetting;

// Turns a match id, a variant index and an appearance into the complete settings of one battle.
// The constructor and Load both set these three values, copy the match's values into the cache
// with PopulateCache and then let Validate replace unset ones. Save writes only the three values,
// so the reader rebuilds the cache from its own current design data. Match and GetMatchSetting
// look the data up again at each call, so what they return can differ from the cache once the
// design data has changed.
BattleMatchSetting::BattleMatchSetting(KGDI::EntityType matchId, std::uint8_t settingIndex,
                                       EMapAppearance appearance)
    : _matchId(matchId), _appearance(appearance), _settingIndex(settingIndex) {
  // Has to run before Validate, since it overwrites the cached fields and would undo the repairs.
  PopulateCache();
  Validate();
}

const MatchInfo& BattleMatchSetting::Match() const {
  const KGDI::GDInfo* info = KGDI::GDInfo::Internal::InfoRef;
  if (!info)
    throw Lumora::InvalidOperationException("[BattleMatchSetting] - PopulateCache: no design data loaded");
  KGDI::TypeInfo* item = nullptr;
  // An id of another kind of item, such as a map, fails the cast and ends in the same exception as
  // an unknown id.
  const MatchInfo* match = info->TryGet(_matchId, item) ? dynamic_cast<const MatchInfo*>(item) : nullptr;
  // An id from a message may name anything: only a match of the current design data is used.
  if (!match)
    throw Lumora::KeyNotFoundException("[BattleMatchSetting] - PopulateCache: unknown match " +
                                       _matchId.ToString());
  return *match;
}

const MatchSetting& BattleMatchSetting::GetMatchSetting() const {
  const MatchInfo& match = Match();
  // With two variants, indexes 0 and 1 pass and 2 throws; a match without variants refuses 0 too.
  // The reference returned below points into the design data, so it must not outlive that tree.
  if (_settingIndex >= match.GetMatchSettings().size())
    throw Lumora::ArgumentOutOfRangeException(
        "settingIndex", "[BattleMatchSetting] - PopulateCache: setting index " +
                            std::to_string(_settingIndex) + " out of range in match " + _matchId.ToString());
  return match.GetMatchSettings()[_settingIndex];
}

std::uint8_t BattleMatchSetting::PlayerSeatsCount() const {
  const float n = KGDI::EPlayerCountExtensions::GetPlayerCount(_players);
  // Ten players with 50 percent easy bots leave 10 - 5 = 5 seats; 25 percent leaves 7.5, cut to 7.
  // The player count comes from the cache, after repair, but the percentage is read from the
  // design data at each call.
  const float seats = n + (GetMatchSetting().EasyBotPercent / -100.0f) * n;
  if (!(seats > 0.0f)) return 0;  // more easy bots than seats leaves none (instead of wrapping)
  // Capped first, because converting a float beyond the byte's range is undefined.
  return static_cast<std::uint8_t>(std::min(seats, 255.0f));
}

std::vector<KGDI::AI::ProbableBot> BattleMatchSetting::GetBotTypes(const KGDI::GDInfo& gdInfo,
                                                                   std::uint8_t playerLevel) const {
  // With a map set, the current design data decides and gdInfo is not read; without one,
  // playerLevel has no effect. No bots section in gdInfo gives an empty list.
  if (_mapId != KGDI::EntityType::None) return Match().GetBotTypesForLevel(playerLevel);
  std::vector<KGDI::AI::ProbableBot> bots;
  if (const KGDI::GdInfoSection* section = gdInfo.Bots()) {
    bots.reserve(section->Types().size());
    for (const auto& bot : section->Types())
      if (bot) bots.push_back(KGDI::AI::ProbableBot{bot->_id, 50});
  }
  return bots;
}

void BattleMatchSetting::PopulateCache() {
  // Both lookups come before the first assignment, so a refused id or index leaves the cached
  // fields as they were.
  const MatchInfo& match = Match();
  const MatchSetting& setting = GetMatchSetting();
  _mode = match.Mode();
  _mapId = match.MapId();
  // The cast also accepts classes derived from MatchInfoExtDM. No extension, or one of another
  // kind, gives a win score of 0.
  const auto* dm = dynamic_cast<const KGDI::Matches::MatchInfoExtDM*>(match.Ext());
  _winScore = dm ? dm->WinScore : 0;
  _duration = setting.Duration;
  _players = setting.Players;
  _linesTeamR = setting.LinesTeamR;
  _linesTeamB = setting.LinesTeamB;
  _spawnDelay = setting.SpawnDelay;
}

// Works on the cached copy only, so the design data stays as it is. A zero or value-initialised
// field counts as unset.
void BattleMatchSetting::Validate() {
  const auto Error = [](std::string_view message) { Debug::LogError(message); };
  if (_linesTeamR == KGDI::EShootingLine{}) {
    Error("[BattleMatchSetting] - ctor: Lines 1 not set!!!  Setting -> Near Lines");
    _linesTeamR = KGDI::EShootingLine::RNear;
  }
  if (_linesTeamB == KGDI::EShootingLine{}) {
    Error("[BattleMatchSetting] - ctor: Lines 2 not set!!!  Setting -> Near Lines");
    _linesTeamB = KGDI::EShootingLine::BNear;
  }
  // A duel overrides the variant's player count without logging, as this is a rule of the mode and
  // not a repair.
  if (_mode == KGDI::EGameMode::Duel) {
    _players = KGDI::EPlayerCount::_1x1;
  } else if (_mode == KGDI::EGameMode{}) {
    Error("[BattleMatchSetting] - ctor: Mode not set!!!  Setting -> TeamDeathMatch");
    _mode = KGDI::EGameMode::TeamDeathMatch;
  }
  // The maximum is settled before the minimum, which is derived from it: with both unset they
  // become 10 and then 5. In the other order the minimum would be worked out from 0 and end as 1.
  if (_spawnDelay.Max() == 0) {
    Error("[BattleMatchSetting] - ctor: SpawnDelayMax not set!!!  Setting -> 10");
    _spawnDelay.SetMax(10);
  }
  if (_spawnDelay.Min() == 0) {
    // Integer division turns a maximum of 1 into 0, which would still count as unset, so the
    // result is raised to at least 1.
    const auto m = static_cast<std::uint8_t>(std::max(1, _spawnDelay.Max() / 2));
    Error("[BattleMatchSetting] - ctor: SpawnDelayMin not set!!!  Setting -> " + std::to_string(m));
    _spawnDelay.SetMin(m);
  }
  if (_duration == 0) {
    Error("[BattleMatchSetting] - ctor: Duration not set!!!  Setting -> 300");
    _duration = 300;
  }
}

// Load reads the same fields in this order after the same alignment; change both together.
void BattleMatchSetting::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align2();
  s.SetUInt16("MatchId", _matchId.RawUid());
  s.SetByte("SettingIndex", _settingIndex);
  s.SetByte("Appearance", static_cast<std::uint8_t>(_appearance));
}

// The fields are assigned as they are read, so after an exception this object holds a mix of new
// and old values and should be dropped.
void BattleMatchSetting::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align2();
  _matchId = KGDI::EntityType(s.GetUInt16("MatchId"));
  _settingIndex = s.GetByte("SettingIndex");
  const std::uint8_t appearance = s.GetByte("Appearance");
  // Checked on the raw byte before the cast; this relies on Night being the highest enumerator.
  if (appearance > static_cast<std::uint8_t>(EMapAppearance::Night)) {
    // refused: a wire byte outside the enumeration would travel on as a map appearance no view knows
    throw Lumora::ArgumentOutOfRangeException(
        "appearance", "Map appearance " + std::to_string(appearance) + " is neither day nor night");
  }
  _appearance = static_cast<EMapAppearance>(appearance);
  PopulateCache();
  Validate();
}

// Loads into a local object, so a refused record never reaches the caller as a half-read setting.
BattleMatchSetting BattleMatchSetting::CreateAndLoad(Lumora::AsyncApi::ISerializer& s) {
  BattleMatchSetting setting;
  setting.Load(s);
  return setting;
}

}  // namespace GameSpecific::GDI::Matches
