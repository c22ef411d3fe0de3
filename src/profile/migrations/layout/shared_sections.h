// Section records whose stored form stayed the same across several frozen layouts (stats, resources,
// sync, contracts, matches, loot boxes, skins), parameterised by the layout number each writes as its
// version. A layout names them in its own namespace (V4::StatsStore = StatsStoreT<4>). Plain values;
// thread of the profile load.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "framework/config/guid.h"
#include "gamedata/entity_type.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Lobby::Core::Profile::Update::Layout {

using Lumora::AsyncApi::ISerializer;

// Info of layouts 3, 4 and 20270: login ids under "Facebook" … "PlayService"; the icon and rename count
// from 4 on, "DeviceId" from 20270 on. Absent texts are written and read as empty texts.
template <std::uint16_t N>
struct InfoStoreT {
  static constexpr bool HasIconAndRenames = N >= 4;
  static constexpr bool HasDeviceId = N >= 20270;
  static constexpr std::string_view UnnamedMarker = "??^@ -unnamed- @^??";

  std::uint64_t Uid = 0;
  std::uint16_t Version = 0;
  std::uint16_t LastSliceDays = 0;
  std::uint16_t LastSliceSeconds = 0;
  std::uint16_t ProfileIconIndex = 0;     // layouts 4 and 20270
  std::uint16_t RenameNicknameCount = 0;  // layouts 4 and 20270
  std::optional<std::string> Name;
  std::optional<std::string> FacebookId;
  std::optional<std::string> VkontakteId;
  std::optional<std::string> AppleId;
  std::optional<std::string> GameCenterId;
  std::optional<std::string> PlayServiceId;
  std::optional<std::string> AdvertisingId;
  std::optional<std::string> DeviceId;  // layout 20270 only

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const InfoStoreT&, const InfoStoreT&) = default;
};

// Layouts 4 to 21110.
template <std::uint16_t N>
struct StatsStoreT {
  static constexpr int ServerProfileBit = 4;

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
  std::uint32_t TimeInGame = 0;
  std::uint16_t Version = 0;
  std::uint16_t LaunchGame = 0;
  std::uint16_t MaxVictorySeries = 0;
  std::uint16_t CurrentVictorySeries = 0;
  std::uint16_t MaxScoreInBattle = 0;
  std::uint8_t MaxFragCount = 0;
  std::uint8_t MaxKillSeries = 0;
  std::uint8_t Flags = 0;  // bit 4: server profile; no other bit survives a load
  std::uint32_t _lastLaunchTimeInGame = 0;

  std::uint32_t Glory() const { return InternalGlory; }
  std::uint8_t Level() const { return _level; }
  // The current design data's rank for the glory; throws Lumora::InvalidOperationException without a
  // rank table.
  std::uint8_t Rank() const;
  bool ServerProfile() const { return (Flags >> ServerProfileBit & 1) != 0; }
  void SetServerProfile(bool on) {
    Flags = static_cast<std::uint8_t>(on ? Flags | 1 << ServerProfileBit : Flags & ~(1 << ServerProfileBit));
  }

  void Save(ISerializer& serializer) const;
  // Holds xpOnLevel below the level's experience span.
  void Load(ISerializer& serializer);
  friend bool operator==(const StatsStoreT&, const StatsStoreT&) = default;
};

// Layouts 3 to 21110.
template <std::uint16_t N>
struct ResourcesStoreT {
  static constexpr std::uint32_t MaxMoney = 9000000;
  static constexpr std::uint16_t MaxWexel = 60000;
  static constexpr std::uint16_t MaxConsumable = 9999;

  std::uint16_t Version = 0;
  std::uint32_t _hardMoney = 0;
  std::uint32_t _softMoney = 0;
  std::uint16_t _wexel = 0;
  std::uint16_t _qualityPoints = 0;
  std::uint16_t _perkPoints = 0;
  std::uint16_t _techPoints = 0;
  std::uint16_t _skinSchemesWeapon = 0;
  std::uint16_t _skinSchemesCharacter = 0;
  std::uint16_t _consumableMedKit = 0;
  std::uint16_t _consumableAmmoKit = 0;
  std::uint16_t _consumableDrone = 0;

  // Setters with a limit clamp; the others store the value unchanged.
  void SetSoftMoney(std::int64_t v) { _softMoney = static_cast<std::uint32_t>(Clamp(v, MaxMoney)); }
  void SetHardMoney(std::int64_t v) { _hardMoney = static_cast<std::uint32_t>(Clamp(v, MaxMoney)); }
  void SetWexel(std::int64_t v) { _wexel = static_cast<std::uint16_t>(Clamp(v, MaxWexel)); }
  void SetConsumableMedKit(std::int64_t v) {
    _consumableMedKit = static_cast<std::uint16_t>(Clamp(v, MaxConsumable));
  }
  void SetConsumableAmmoKit(std::int64_t v) {
    _consumableAmmoKit = static_cast<std::uint16_t>(Clamp(v, MaxConsumable));
  }
  void SetConsumableDrone(std::int64_t v) {
    _consumableDrone = static_cast<std::uint16_t>(Clamp(v, MaxConsumable));
  }

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const ResourcesStoreT&, const ResourcesStoreT&) = default;

 private:
  static std::int64_t Clamp(std::int64_t v, std::int64_t max) { return v < 0 ? 0 : v > max ? max : v; }
};

// Layouts 3 to 21110.
template <std::uint16_t N>
struct SyncStoreT {
  std::uint16_t Version = 0;
  std::uint32_t OfflineModeXpPool = 0;
  std::uint32_t LastResetDate_Hours = 0;
  std::int32_t _resetTimeOffset = 0;  // hours, from the design data on reading; not stored
  std::int32_t _resetTimePeriod = 0;  // hours, likewise

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const SyncStoreT&, const SyncStoreT&) = default;
};

// One contract condition (layouts 4 to 21110).
struct QuestData {
  static constexpr std::uint16_t CooldownFrom = 65280;  // high byte 255: on cooldown

  Lumora::Guid _guid;
  std::uint16_t _uid = 0;
  std::uint16_t _score = 0;

  bool IsOnCooldown() const { return _uid >= CooldownFrom; }
  bool IsActive() const { return !IsOnCooldown(); }
  std::uint16_t Uid() const { return _uid < CooldownFrom ? _uid : 0; }
  // Stores the uid with a new random GUID.
  void SetCondition(std::uint16_t uid);

  void Save(ISerializer& serializer) const;
  // An empty GUID is replaced by a new random one.
  void Load(ISerializer& serializer);
  friend bool operator==(const QuestData&, const QuestData&) = default;
};

struct ContractsPackData {
  static constexpr int ItemsCount = 6;
  std::uint16_t Score = 0;
  std::uint16_t ClaimedBits = 0;
  std::array<QuestData, ItemsCount> Items{};

  // An empty name keeps the keys in the current object.
  void Save(std::string_view name, ISerializer& serializer) const;
  void Load(std::string_view name, ISerializer& serializer);
  friend bool operator==(const ContractsPackData&, const ContractsPackData&) = default;
};

// Layouts 4 to 21110.
template <std::uint16_t N>
struct QuestsStoreT {
  std::uint16_t Version = 0;
  std::uint32_t TimeResetTasks = 0;
  std::uint32_t TimeResetContracts = 0;
  ContractsPackData ContractsCuba;
  ContractsPackData ContractsHotel;
  ContractsPackData ContractsAirport;
  std::array<std::uint8_t, 12> ProgressByTask{};  // not stored

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const QuestsStoreT&, const QuestsStoreT&) = default;
};

// One match's eight 6-bit condition counters (layouts 3 to 21110).
struct MatchData {
  static constexpr int CountersCount = 8;
  std::uint16_t MatchId = 0;
  std::uint16_t _conditionDoneCountersHi = 0;  // bits 32-47
  std::uint32_t _conditionDoneCounters = 0;    // bits 0-31

  // 0..7, else Lumora::ArgumentOutOfRangeException; only the low 6 bits are stored.
  std::uint8_t GetCounter(std::int32_t index) const;
  void SetCounter(std::int32_t index, std::uint8_t value);

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const MatchData&, const MatchData&) = default;
};

// Layouts 4 to 21110.
template <std::uint16_t N>
struct MatchStoreT {
  static constexpr int MatchesPerGroup = 16;
  using Group = std::array<MatchData, MatchesPerGroup>;

  std::uint16_t Version = 0;
  std::uint8_t _unused = 0;
  std::int32_t _timeToNearConditionReset = 0;
  std::int32_t _lastResetTime = 0;
  Group _multiplayerMatches{};
  Group _regularEventsMatches{};
  Group _specialEventsMatches{};
  std::uint64_t _multiplayerLeaderboardsReadyRewards = 0;

  // Match ids of subcategory 0, 1, 2 or 7 and element below 16, else Lumora::ArgumentException
  // ("[EventStore] - GetMatch: {0} out of range"); subcategory 7 reads all zero and stores nothing.
  MatchData Get(GDI::EntityType id) const;
  void Set(GDI::EntityType id, const MatchData& data);
  std::tuple<std::uint64_t, std::int32_t, std::int32_t> DumpData() const {
    return {_multiplayerLeaderboardsReadyRewards, _lastResetTime, _timeToNearConditionReset};
  }

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const MatchStoreT&, const MatchStoreT&) = default;
};

// One loot box slot (layouts 3 to 21110). From layout 20270 on a box whose id the design data lacks is
// saved as zeros.
template <bool ZeroUnknown>
struct BoxStoreT {
  GDI::EntityType Type;
  std::uint8_t Count = 0;
  std::uint32_t OpenValue = 0;  // timer box: the GameCore.UtcNowTime second it opens

  bool IsTimer() const;
  void Save(std::string_view name, ISerializer& sr, bool isTimeRelative) const;
  // An id without loot box data reads as None; Count 0 reads as 1.
  void Load(std::string_view name, ISerializer& sr, bool isTimeRelative);
  static BoxStoreT CreateAndLoad(std::string_view name, ISerializer& sr, bool isTimeRelative) {
    BoxStoreT box;
    box.Load(name, sr, isTimeRelative);
    return box;
  }
  friend bool operator==(const BoxStoreT&, const BoxStoreT&) = default;
};

// Loads every present box of a group (absent slots keep their value) or saves them all.
template <class Box, std::size_t Count>
void SaveBoxes(ISerializer& s, const std::array<Box, Count>& group, std::string_view prefix,
               bool isTimeRelative);
template <class Box, std::size_t Count>
void LoadBoxes(ISerializer& s, std::array<Box, Count>& group, std::string_view prefix, bool isTimeRelative);

// One skin slot (layouts 20270 and 21110).
struct SkinData {
  std::uint8_t _availables = 0;  // bit i: variant i available
  std::uint8_t _value = 0;

  // Index 0 clears the value first; then the index's bit is set.
  void SetAvailable(std::uint8_t index);
  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  static SkinData CreateAndLoad(ISerializer& serializer) {
    SkinData data;
    data.Load(serializer);
    return data;
  }
  friend bool operator==(const SkinData&, const SkinData&) = default;
};

// The 4-bit wear value of a kind in a wear byte; kinds outside the byte read 0 and write nothing.
std::uint8_t GetWearNibble(std::uint8_t wearData, GDI::EWear kind);
void SetWearNibble(std::uint8_t& wearData, GDI::EWear kind, std::uint8_t value);

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
