// Stats section of the player profile: level and experience, glory, battle counters, streaks and the two
// synchronisation flags, with the values derived from them; beside it the leaderboard line and answer.
// Plain value records; main thread (derived values read the current design data).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/small_types.h"
#include "framework/store_ptr.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Profile::Store {

struct StatsStore {
  std::uint32_t InternalGlory = 0;
  std::uint8_t _level = 0;
  std::uint32_t _xpOnCurrentLevel = 0;
  std::uint32_t Kills = 0;
  std::uint32_t Deaths = 0;
  std::uint32_t Wins = 0;
  std::uint32_t Looses = 0;
  std::uint32_t Shoots = 0;
  std::uint32_t Hits = 0;
  std::uint32_t HeadShots = 0;
  std::uint32_t TimeInGame = 0;  // seconds
  std::uint16_t Version = 0;     // as read from storage; 0: never loaded
  std::uint16_t LaunchGame = 0;
  std::uint16_t MaxVictorySeries = 0;
  std::uint16_t CurrentVictorySeries = 0;
  std::uint16_t CurrentLoseSeries = 0;
  std::uint16_t CurrentNoMvpSeries = 0;
  std::uint16_t MaxScoreInBattle = 0;
  std::uint8_t MaxFragCount = 0;
  std::uint8_t MaxKillSeries = 0;
  Lumora::Utils::ByteFlags Flags;           // bit 4 ServerProfile, bit 5 NeedFullFlush
  std::uint32_t _lastLaunchTimeInGame = 0;  // seconds from the profile reference point

  static constexpr int ServerProfileBit = 4;
  static constexpr int NeedFullFlushBit = 5;

  std::uint32_t Glory() const { return InternalGlory; }
  std::uint8_t Level() const { return _level; }
  std::uint8_t Tier() const { return static_cast<std::uint8_t>(_level / 15); }
  std::uint8_t Rank() const;
  // 100 + the level table's health per level × level, held to 0..65535.
  std::uint16_t Health() const;
  // Total experience, saturating at 2^32 − 1.
  std::uint32_t Xp() const;
  void SetXp(std::uint32_t value);
  // 0 at the top level (never a wrapped number).
  std::uint32_t XpToNextLevel() const;
  float KillPerDie() const;
  float WinPercent() const;
  std::uint32_t MatchPlayed() const;  // saturating
  float AverageAccuracy() const;
  float HeadshotPercent() const;
  std::uint32_t WastedTimeInGame() const { return TimeInGame; }
  std::uint16_t LaunchGameCount() const { return LaunchGame; }
  std::uint16_t BestVictorySeries() const { return MaxVictorySeries; }
  std::uint8_t KillsPerBattle() const { return MaxFragCount; }
  std::uint8_t BestKillSeries() const { return MaxKillSeries; }
  std::uint16_t MaxScorePerBattle() const { return MaxScoreInBattle; }
  // A stored 0 first becomes the current time.
  Lumora::DateTime LastLaunchTimeInGame();
  // A time before the reference point stores 0; one past the 32-bit range stores the largest value.
  void SetLastLaunchTimeInGame(const Lumora::DateTime& utc);
  bool ServerProfile() const { return Flags[ServerProfileBit]; }
  void SetServerProfile(bool value) { Flags[ServerProfileBit] = value; }
  bool NeedFullFlush() const { return Flags[NeedFullFlushBit]; }
  void SetNeedFullFlush(bool value) { Flags[NeedFullFlushBit] = value; }

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  // Clears the flags but ServerProfile, holds a level above the level table to its top and the
  // experience within the level below the level's span.
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static StatsStore CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const StatsStore&, const StatsStore&) = default;
};

// One leaderboard line.
struct ScoreItem {
  std::int32_t Place = 0;
  std::int32_t Score = 0;
  std::int32_t Kills = 0;
  std::int32_t Deaths = 0;
  std::string Nick;
  Lumora::DateTime Time;
  std::uint64_t Uid = 0;

  ScoreItem() = default;
  ScoreItem(std::uint64_t uid, std::int32_t place, std::int32_t score, std::int32_t kills,
            std::int32_t deaths, Lumora::DateTime time, std::string nick);
  ScoreItem(std::int64_t uid, std::int32_t place, std::int32_t score, std::int32_t kills, std::int32_t deaths,
            Lumora::DateTime time, std::string nick);

  bool IsEmpty() const { return Score == 0 && Time.Ticks == 0; }
  float KD() const;
  // Score and time only.
  bool Equals(const ScoreItem& other) const { return Score == other.Score && Time == other.Time; }
  std::int32_t GetHashCode() const;
  // Higher score first; equal scores earlier time first.
  std::int32_t CompareTo(const ScoreItem& other) const;
  // "[{0}] {1} = '{2}'", with " ({3:g})" for a time from 2020 on.
  std::string ToString() const;

  friend bool operator==(const ScoreItem& a, const ScoreItem& b) { return a.Equals(b); }
};

// A leaderboard answer.
struct ScoreResult {
  std::vector<ScoreItem> Top;
  ScoreItem Me;
  std::int32_t TotalScores = 0;

  ScoreResult() = default;
  ScoreResult(std::vector<ScoreItem> top, ScoreItem me, std::int32_t total)
      : Top(std::move(top)), Me(std::move(me)), TotalScores(total) {}
};

}  // namespace Korvane::Profile::Store
