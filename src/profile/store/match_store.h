// Matches and Sync sections of the player profile: per-match reward counters with their refresh, pending
// leaderboard rewards, and the experience pool of offline play with its refill times. Plain value records;
// main thread (resets read the current design data and the platform clock).
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>

#include "framework/store_ptr.h"
#include "framework/struct_array.h"
#include "framework/time_span.h"
#include "gamedata/entity_type.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Lobby::Core::Profile::Store {

// One match's eight 6-bit reward counters (a 48-bit value split over two fields).
struct MatchData {
  static constexpr std::int32_t CountersCount = 8;
  static constexpr std::uint8_t CounterMax = 63;

  std::uint16_t MatchId = 0;
  std::uint16_t _conditionDoneCountersHi = 0;  // bits 32..47
  std::uint32_t _conditionDoneCounters = 0;    // bits 0..31

  MatchData() = default;
  explicit MatchData(GDI::EntityType id) : MatchId(id.RawUid()) {}

  bool IsEmpty() const { return _conditionDoneCountersHi == 0 && _conditionDoneCounters == 0; }
  // Index 0..7; any other throws Lumora::ArgumentOutOfRangeException ("index").
  std::uint8_t GetCounter(std::int32_t index) const;
  void SetCounter(std::int32_t index, std::uint8_t value);  // low 6 bits
  // Adds 1, stopping at 63 (a wrap to 0 would pay the reward again). Index 8 or more logs and changes
  // nothing; a negative index throws Lumora::ArgumentOutOfRangeException.
  void TakeReward(std::int32_t index);

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const MatchData&, const MatchData&) = default;

 private:
  std::uint64_t Packed() const {
    return std::uint64_t{_conditionDoneCountersHi} << 32 | _conditionDoneCounters;
  }
  void SetPacked(std::uint64_t value);
};

struct MatchStore {
  static constexpr std::int32_t MATCHES_PER_GROUP = 32;
  using MatchGroup = Lumora::Utils::StructBuffer::StructArray32<MatchData>;

  std::uint16_t Version = 0;
  std::uint8_t _unused = 0;
  std::int32_t _timeToNearConditionReset = 0;  // seconds from the reference point
  std::int32_t _lastResetTime = 0;             // seconds from the reference point
  MatchGroup _multiplayerMatches;
  MatchGroup _regularEventsMatches;
  MatchGroup _specialEventsMatches;
  std::uint64_t _multiplayerLeaderboardsReadyRewards = 0;  // 16 × 4 bits

  // The indexer: a match id of kind Match, element below 32, group 0, 1, 2 or 7; any other throws
  // Lumora::ArgumentException ("[EventStore] - GetMatch: {0} out of range"). Group 7 reads empty and
  // stores nothing.
  MatchData Get(GDI::EntityType id) const;
  void Set(GDI::EntityType id, const MatchData& data);

  bool IsLeaderboardRewardReady(GDI::EntityType id) const { return GetLeaderboardReward(id).has_value(); }
  std::optional<std::int32_t> GetLeaderboardReward(GDI::EntityType id) const;
  void ClearLeaderboardReward(GDI::EntityType id);
  Lumora::DateTime GetNearestTimer() const;
  // Clears the matches whose refresh period has passed; true when the due time had come.
  bool ResetReadyMatches();
  void UpdateFrom(const std::tuple<std::uint64_t, std::int32_t, std::int32_t>& values);

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static MatchStore CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const MatchStore&, const MatchStore&) = default;

 private:
  MatchGroup* Group(std::uint8_t group);
};

struct SyncStore {
  std::uint16_t Version = 0;
  std::uint32_t OfflineModeXpPool = 0;
  std::uint32_t LastResetDate_Hours = 0;  // hours from the reference point
  Lumora::TimeSpan _resetTimeOffset;      // not stored: from the design data
  Lumora::TimeSpan _resetTimePeriod;

  Lumora::DateTime LastResetDate() const;
  void SetLastResetDate(const Lumora::DateTime& utc);
  void SetupFreshProfileState();
  // With a period of 0 hours or less: one reset a day at the offset.
  Lumora::DateTime GetNextResetTime() const;
  Lumora::TimeSpan GetTimeLeftToRewardReset() const;
  void Restore(std::uint32_t xpToNextLevel);
  bool IsHaveAnyAvaliableRewards() const { return OfflineModeXpPool != 0; }

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const SyncStore&, const SyncStore&) = default;

 private:
  void TakeResetTimes();
};

}  // namespace Korvane::Lobby::Core::Profile::Store
