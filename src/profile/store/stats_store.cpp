// Stats section: derived values, stored layout and the load-time bounds. Main thread.
#include "profile/store/stats_store.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/game_core.h"
#include "framework/errors.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/ranks_info.h"
#include "messaging/serializer.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Store {

namespace {

// The table is looked up in the current design data at each call, so the values derived from it
// follow a change of that data. A missing table throws here, which lets the callers use the
// reference without a null check.
const GDI::LevelsInfo& Levels() {
  const GDI::LevelsInfo* levels = CurrentInfo().Levels();
  if (levels == nullptr) throw Lumora::InvalidOperationException("The design data has no level table");
  return *levels;
}

}  // namespace

// Computed from the glory at each call and not stored, so a new InternalGlory shows at once.
// Without a rank table it throws.
std::uint8_t StatsStore::Rank() const {
  const GDI::RanksInfo* ranks = CurrentInfo().Ranks();
  if (ranks == nullptr) throw Lumora::InvalidOperationException("The design data has no rank table");
  return ranks->GetRank(InternalGlory);
}

std::uint16_t StatsStore::Health() const {
  // One factor is widened first, so the product is formed in 64 bits and can't overflow before the
  // clamp. At level 10, 3 per level gives 130, while -1000 per level gives -9900, held to 0.
  const std::int64_t health = 100 + static_cast<std::int64_t>(Levels().HpAddPerLevel()) * _level;
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(health, 0, 65535));
}

std::uint32_t StatsStore::Xp() const {
  // The level's starting experience plus the part gained within it, added in 64 bits so that a
  // large sum reaches the clamp instead of wrapping.
  const std::int64_t xp = static_cast<std::int64_t>(Levels().GetExperience(_level)) + _xpOnCurrentLevel;
  return ProfileTime::ClampToUInt32(xp);
}

// The inverse of Xp(): level and remainder change together. The level must be set first because
// the remainder is counted from its start; if the level starts at 1000, a value of 1007 leaves 7.
void StatsStore::SetXp(std::uint32_t value) {
  const GDI::LevelsInfo& levels = Levels();
  _level = levels.GetLevelByXp(value);
  _xpOnCurrentLevel =
      ProfileTime::ClampToUInt32(static_cast<std::int64_t>(value) - levels.GetExperience(_level));
}

std::uint32_t StatsStore::XpToNextLevel() const {
  // The signed 64-bit difference may be negative when the total is already past the next
  // threshold; the clamp then gives 0.
  const std::int64_t left = static_cast<std::int64_t>(Levels().GetExperience(_level + 1)) - Xp();
  return ProfileTime::ClampToUInt32(left);
}

float StatsStore::KillPerDie() const {
  // Without deaths the result is the kill count itself: 7 kills and 0 deaths give 7, with 2 deaths
  // 3.5.
  return Deaths == 0 ? static_cast<float>(Kills) : static_cast<float>(Kills) / static_cast<float>(Deaths);
}

float StatsStore::WinPercent() const {
  // Summed in 64 bits: 4294967295 wins and 1 loss would wrap to 0 in 32 bits and be taken for no
  // battles. The result is a fraction, so 3 wins and 1 loss give 0.75.
  const std::uint64_t played = std::uint64_t{Wins} + Looses;
  return played == 0 ? 0.0f : static_cast<float>(static_cast<double>(Wins) / static_cast<double>(played));
}

std::uint32_t StatsStore::MatchPlayed() const {
  return ProfileTime::ClampToUInt32(static_cast<std::int64_t>(Wins) + Looses);
}

float StatsStore::AverageAccuracy() const {
  return Shoots == 0 ? 0.0f : static_cast<float>(Hits) / static_cast<float>(Shoots);
}

float StatsStore::HeadshotPercent() const {
  // Measured against hits, not shots: 2 headshots in 8 hits give 0.25.
  return Hits == 0 ? 0.0f : static_cast<float>(HeadShots) / static_cast<float>(Hits);
}

Lumora::DateTime StatsStore::LastLaunchTimeInGame() {
  // 0 stands for "not recorded", and filling it in is why this getter isn't const. Later calls
  // then return the time stored here.
  if (_lastLaunchTimeInGame == 0) _lastLaunchTimeInGame = Common::Core::GameCore::UtcNowTime();
  return ProfileTime::FromRefSeconds(_lastLaunchTimeInGame);
}

void StatsStore::SetLastLaunchTimeInGame(const Lumora::DateTime& utc) {
  // A time that clamps to 0 counts as not recorded, so the next LastLaunchTimeInGame() replaces it
  // with the current time.
  _lastLaunchTimeInGame = ProfileTime::ClampToUInt32(ProfileTime::SecondsFromRef(utc));
}

// The order of these calls is the binary layout. Load must make the same calls in the same order,
// and both must change together.
void StatsStore::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align2();
  // Writes the constant and not the Version member, so a section loaded with another version is
  // saved with the current one.
  s.SetUInt16("version", ProfileLayoutVersion);
  s.Align4();
  s.SetUInt32("xpOnLevel", _xpOnCurrentLevel);
  s.SetUInt32("glory", InternalGlory);
  s.SetUInt32("kills", Kills);
  s.SetUInt32("death", Deaths);
  s.SetUInt32("wins", Wins);
  s.SetUInt32("looses", Looses);
  s.SetUInt32("shoots", Shoots);
  s.SetUInt32("hits", Hits);
  s.SetUInt32("headShots", HeadShots);
  s.SetUInt32("timeInGame", TimeInGame);
  s.SetUInt32("lastLaunchTimeInGame", _lastLaunchTimeInGame);
  s.SetUInt16("launchGame", LaunchGame);
  s.SetUInt16("maxVictorySeries", MaxVictorySeries);
  s.SetUInt16("currentVictorySeries", CurrentVictorySeries);
  s.SetUInt16("currentLoseSeries", CurrentLoseSeries);
  s.SetUInt16("currentNoMvpSeries", CurrentNoMvpSeries);
  s.SetUInt16("maxScoreInBattle", MaxScoreInBattle);
  s.SetByte("maxFragCount", MaxFragCount);
  s.SetByte("maxKillSeries", MaxKillSeries);
  s.SetByte("level", _level);
  // Of the flags only ServerProfile is stored; NeedFullFlush stays in memory.
  s.StartObject("flags");
  s.SetBoolean("serverProfile", ServerProfile());
  s.EndObject();
}

void StatsStore::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align2();
  Version = s.GetUInt16("version");
  s.Align4();
  _xpOnCurrentLevel = s.GetUInt32("xpOnLevel");
  InternalGlory = s.GetUInt32("glory");
  Kills = s.GetUInt32("kills");
  Deaths = s.GetUInt32("death");
  Wins = s.GetUInt32("wins");
  Looses = s.GetUInt32("looses");
  Shoots = s.GetUInt32("shoots");
  Hits = s.GetUInt32("hits");
  HeadShots = s.GetUInt32("headShots");
  TimeInGame = s.GetUInt32("timeInGame");
  _lastLaunchTimeInGame = s.GetUInt32("lastLaunchTimeInGame");
  LaunchGame = s.GetUInt16("launchGame");
  MaxVictorySeries = s.GetUInt16("maxVictorySeries");
  CurrentVictorySeries = s.GetUInt16("currentVictorySeries");
  CurrentLoseSeries = s.GetUInt16("currentLoseSeries");
  CurrentNoMvpSeries = s.GetUInt16("currentNoMvpSeries");
  MaxScoreInBattle = s.GetUInt16("maxScoreInBattle");
  MaxFragCount = s.GetByte("maxFragCount");
  MaxKillSeries = s.GetByte("maxKillSeries");
  _level = s.GetByte("level");
  s.StartObject("flags");
  const bool serverProfile = s.GetBoolean("serverProfile");
  s.EndObject();
  // Clearing first drops bits the object held before the load, NeedFullFlush among them.
  Flags = Lumora::Utils::ByteFlags();
  SetServerProfile(serverProfile);

  // The bounds come from the level table, so design data must be in place before a section is
  // loaded; otherwise this throws.
  const GDI::LevelsInfo& levels = Levels();
  // Tiers index seven-entry tables: a level past the table would read beyond them.
  _level = static_cast<std::uint8_t>(std::min<int>(_level, GDI::LevelsInfo::LevelsCount()));
  // Taken after the level is bounded, since it depends on it. For a level from 1000 to 1500 the
  // span is 500, and a stored 500 or more becomes 499, just short of the next level.
  const std::int64_t span =
      static_cast<std::int64_t>(levels.GetExperience(_level + 1)) - levels.GetExperience(_level);
  // A span below 1 leaves no valid position within the level, so the stored experience is kept as
  // it is.
  if (span >= 1 && _xpOnCurrentLevel >= span) _xpOnCurrentLevel = static_cast<std::uint32_t>(span - 1);
}

StatsStore StatsStore::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  StatsStore store;
  store.Load(serializer);
  return store;
}

// [SECTION] ScoreItem

ScoreItem::ScoreItem(std::uint64_t uid, std::int32_t place, std::int32_t score, std::int32_t kills,
                     std::int32_t deaths, Lumora::DateTime time, std::string nick)
    : Place(place), Score(score), Kills(kills), Deaths(deaths), Nick(std::move(nick)), Time(time), Uid(uid) {}

// A negative id converts modulo 2^64: -5 becomes 18446744073709551611.
ScoreItem::ScoreItem(std::int64_t uid, std::int32_t place, std::int32_t score, std::int32_t kills,
                     std::int32_t deaths, Lumora::DateTime time, std::string nick)
    : ScoreItem(static_cast<std::uint64_t>(uid), place, score, kills, deaths, time, std::move(nick)) {}

float ScoreItem::KD() const {
  return Deaths == 0 ? static_cast<float>(Kills) : static_cast<float>(Kills) / static_cast<float>(Deaths);
}

std::int32_t ScoreItem::GetHashCode() const {
  // Folds both halves of the ticks and uses just Score and Time, the fields Equals compares, so
  // equal items get equal hashes.
  const auto ticks = static_cast<std::uint64_t>(Time.Ticks);
  const auto timeHash = static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Score) ^ timeHash);
}

std::int32_t ScoreItem::CompareTo(const ScoreItem& other) const {
  // Compared rather than subtracted, because the difference of two 32-bit scores can overflow.
  if (Score != other.Score) return Score > other.Score ? -1 : 1;
  if (Time == other.Time) return 0;
  return Time < other.Time ? -1 : 1;
}

std::string ScoreItem::ToString() const {
  std::string text = "[" + std::to_string(Place) + "] " + std::to_string(Score) + " = '" + Nick + "'";
  const Lumora::DateTime::Parts p = Time.ToParts();
  if (p.Year < 2020) return text;
  char when[32];
  // Month comes before day, so 1 May 2021 prints as 05/01/2021. With a four-digit year the text
  // takes 19 characters and fits the buffer.
  std::snprintf(when, sizeof when, " (%02d/%02d/%04d %02d:%02d)", p.Month, p.Day, p.Year, p.Hour, p.Minute);
  return text + when;
}

}  // namespace Korvane::Profile::Store
