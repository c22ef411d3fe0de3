// One player's outcome of a battle: built by the battle host, sent to the player's client and to the
// profile server, which applies it to the profile. Plain value; main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/config/guid.h"
#include "framework/struct_array.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"
#include "messaging/serializer.h"

namespace Korvane::Common::Core {

// What a battle gives.
struct BattleReward {
  std::uint16_t Xp = 0;
  std::int8_t GloryPoints = 0;
  bool IsNoEmptySlot = false;  // no free slot for the loot reward; not stored
  bool IsOfflineMatch = false;
  bool operator==(const BattleReward&) const = default;
};

// Application version: major, minor and build (stored as signed 16-bit each).
struct AppVersionNumber {
  std::int32_t Major = 0;
  std::int32_t Minor = 0;
  std::int32_t Build = 0;
  bool operator==(const AppVersionNumber&) const = default;
};

struct BattleResults {
  enum class EWinState : std::uint8_t {
    None = 0,
    Training = 1,
    Leave = 2,
    Defeat = 3,
    Win = 4,
    TrainingLeave = 5
  };
  static constexpr int ConditionCount = 18;
  static constexpr int MatchCounterCount = 10;

  std::uint16_t Version = 0;  // written as 0
  std::uint16_t MatchId = 0;
  GDI::Matches::MatchInfo::EMapAppearance Appearance = GDI::Matches::MatchInfo::EMapAppearance::Day;
  Lumora::Guid BattleKey{};
  Lumora::Guid AdvertisingId{};
  Lumora::Guid SessionId{};  // the analytics session
  Lumora::Guid AppKey{};
  Lumora::Guid InstallId{};
  AppVersionNumber AppVersion;
  std::optional<std::string> AppsflyerId;
  std::uint16_t PlayerId = 0;  // 0: a record without a player
  std::uint32_t PlayingSessionId = 0;
  BattleReward Reward;
  std::uint16_t BattleScore = 0;
  std::uint16_t BattleScorePrivate = 0;  // not stored
  std::uint16_t HardMoneySpend = 0;
  std::uint16_t SoftMoneySpend = 0;
  EWinState WinState = EWinState::None;
  std::uint16_t MedKits = 0;
  std::uint16_t CoverPiercing = 0;
  std::uint8_t Kills = 0;
  std::uint8_t Deaths = 0;
  std::uint8_t MaxKillSeries = 0;
  std::uint8_t Place = 0;
  std::uint16_t Shoots = 0;
  std::uint16_t Hits = 0;
  std::uint16_t HeadShots = 0;
  Lumora::Utils::StructBuffer::StructArray18<GDI::Quests::EBattleCondition> InterestedConditions{};
  Lumora::Utils::StructBuffer::StructArray18<std::uint16_t> ConditionCounters{};  // same index as above
  Lumora::Utils::StructBuffer::StructArray10<std::uint16_t> MatchCounters{};

  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);
  static BattleResults CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer);
  bool operator==(const BattleResults&) const = default;
};

}  // namespace Korvane::Common::Core
