// Profile layout 2, frozen: the player profile as the game stored it while 2 was the current layout (a
// per-user file and a match file beside it), read only to upgrade an old file; layout 1 keeps its weapon
// slots in this layout's ArsenalStore::WeaponData. Plain value records; thread of the profile load.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamedata/entity_type.h"
#include "profile/migrations/layout/eight_section_profile.h"
#include "profile/migrations/layout/old_profile_storage.h"
#include "profile/migrations/layout/quest_list.h"
#include "profile/migrations/layout/shared_sections.h"
#include "profile/store/loot_reward.h"

namespace Korvane::Lobby::Core::Profile::Update::V2 {

using Lumora::AsyncApi::ISerializer;

inline constexpr std::uint16_t LayoutVersion = 2;

struct InfoStore {
  std::uint64_t Uid = 0;
  std::uint16_t Version = 0;
  std::uint16_t LastSliceDays = 0;
  std::uint16_t LastSliceSeconds = 0;
  std::optional<std::string> Name;
  std::optional<std::string> FacebookId;
  std::optional<std::string> VkontakteId;
  std::optional<std::string> AppleId;
  std::optional<std::string> GameCenterId;
  std::optional<std::string> PlayServiceId;
  std::optional<std::string> AdvertisingId;

  // Absent login and advertising ids are written as empty texts; texts are read as stored.
  void Save(ISerializer& serializer) const { Save(serializer, LayoutVersion); }
  // The stored form with another layout number (layout 1 keeps this record).
  void Save(ISerializer& serializer, std::uint16_t version) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const InfoStore&, const InfoStore&) = default;
};

// This layout's own level table, built from constants; only the Xp setter reads it.
class LevelsInfo {
 public:
  static constexpr int LevelsCount = 100;
  static constexpr int LevelsPerTier = 15;

  LevelsInfo() { RecomputeLevelsXp(); }
  void RecomputeLevelsXp();
  // Level above 100 reads level 100.
  std::int32_t GetExperience(std::uint32_t level) const;
  std::uint8_t GetLevelByXp(std::uint32_t xp) const;

 private:
  std::int32_t _level1Experience = 5000;
  std::int32_t _level1ExperienceChange = 5000;
  std::array<std::int32_t, 7> _tierXpMultipliers = {10, 5, 3, 3, 3, 2, 0};
  std::array<std::int32_t, LevelsCount + 1> _xpOfLevel{};
};

struct StatsStore {
  static constexpr int HasNewLevelBit = 0, HasNewRankBit = 1, HasNewLeagueBit = 2, TutorialCompletedBit = 3,
                       ServerProfileBit = 4;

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
  std::uint8_t Flags = 0;

  std::uint32_t Glory() const { return InternalGlory; }
  bool Flag(int bit) const { return (Flags >> bit & 1) != 0; }
  void SetFlag(int bit, bool on) {
    Flags = static_cast<std::uint8_t>(on ? Flags | 1 << bit : Flags & ~(1 << bit));
  }
  bool ServerProfile() const { return Flag(ServerProfileBit); }
  void SetServerProfile(bool on) { SetFlag(ServerProfileBit, on); }
  // Splits a total experience into the level and the experience inside it, by this layout's table.
  void SetXp(std::uint32_t value);

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const StatsStore&, const StatsStore&) = default;
};

struct ResourcesStore {
  static constexpr std::uint32_t MaxMoney = 9000000;
  static constexpr std::uint16_t MaxWexel = 60000;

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
  std::uint16_t _consumableRepairKit = 0;
  std::uint16_t _consumableAmmoKit = 0;

  // Money and wexel are capped; the consumables of this layout are not.
  void SetSoftMoney(std::uint32_t v) { _softMoney = v > MaxMoney ? MaxMoney : v; }
  void SetHardMoney(std::uint32_t v) { _hardMoney = v > MaxMoney ? MaxMoney : v; }
  void SetWexel(std::uint16_t v) { _wexel = v > MaxWexel ? MaxWexel : v; }

  void Save(ISerializer& serializer) const { Save(serializer, LayoutVersion); }
  // The stored form with another layout number (layout 1 keeps this record).
  void Save(ISerializer& serializer, std::uint16_t version) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const ResourcesStore&, const ResourcesStore&) = default;
};

struct LootStore {
  struct BoxStore {
    std::uint32_t OpenValue = 0;
    std::uint8_t Type = 0;       // box kind code
    std::uint8_t _lootItem = 0;  // bit 7: timer box

    bool IsTimer() const { return (_lootItem & 0x80) != 0; }
    void Save(std::string_view name, ISerializer& sr, bool isTimeRelative) const;
    void Load(std::string_view name, ISerializer& sr, bool isTimeRelative);
    friend bool operator==(const BoxStore&, const BoxStore&) = default;
  };

  std::uint16_t Version = 0;
  ::Korvane::Profile::Loot::RewardBox RewardBox;
  std::uint8_t AvailableSlots = 0;
  std::array<BoxStore, 5> Boxes{};        // "Box_0" .. "Box_4"
  std::array<BoxStore, 3> LeagueBoxes{};  // "Box_League_1" .. "Box_League_3"

  void Save(ISerializer& serializer) const { Save(serializer, false); }
  void Load(ISerializer& serializer) { Load(serializer, false); }
  void Save(ISerializer& serializer, bool isTimeRelative) const {
    Save(serializer, isTimeRelative, LayoutVersion);
  }
  // The stored form with another layout number (layout 1 keeps this record).
  void Save(ISerializer& serializer, bool isTimeRelative, std::uint16_t version) const;
  void Load(ISerializer& serializer, bool isTimeRelative);
  friend bool operator==(const LootStore&, const LootStore&) = default;
};

struct SyncStore {
  std::uint16_t Version = 0;
  std::uint8_t OfflineModeLootboxesPool = 0;
  std::uint32_t OfflineModeSoftMoneyPool = 0;
  std::uint32_t OfflineModeXpPool = 0;
  std::uint32_t LastResetDate_Hours = 0;
  std::int32_t _resetTimeOffset = 0;  // hours, from the design data on reading; not stored
  std::int32_t _resetTimePeriod = 0;

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const SyncStore&, const SyncStore&) = default;
};

struct ArsenalStore {
  static constexpr int WeaponsCount = 60;
  static constexpr int StoredWeapons = 59;
  static constexpr int FirstTempIndex = 250;
  static constexpr int TempCount = 3;

  // 16 bits: seven 2-bit levels (body, scope, trigger, barrel, bipod, magazine, stock) and the bought
  // marker in bits 14-15.
  struct WeaponData {
    std::uint16_t _rawData = 0;

    static WeaponData FromRaw(std::uint16_t raw) { return WeaponData{raw}; }
    std::uint16_t Raw() const { return _rawData; }
    std::uint8_t Level(int slot) const { return static_cast<std::uint8_t>(_rawData >> (2 * slot) & 3); }
    void SetLevel(int slot, std::uint8_t value) {
      _rawData = static_cast<std::uint16_t>((_rawData & ~(3u << (2 * slot))) | (value & 3u) << (2 * slot));
    }
    // Bits 14-15 hold exactly 1; setting writes bit 14 and clears bit 15.
    bool IsBought() const { return (_rawData >> 14) == 1; }
    void SetIsBought(bool bought) {
      _rawData = static_cast<std::uint16_t>((_rawData & 0x3FFF) | (bought ? 0x4000 : 0));
    }
    friend bool operator==(const WeaponData&, const WeaponData&) = default;
  };

  struct WeaponItem {
    GDI::EntityType Type;
    std::uint16_t Value = 0;  // high byte 1: temporary
    std::uint32_t Data = 0;   // WeaponData in the low 16 bits

    WeaponItem() = default;
    WeaponItem(GDI::EntityType type, WeaponData data, bool isTemp) : Type(type), Data(data.Raw()) {
      SetIsTemp(isTemp);
    }
    WeaponData Weapon() const { return WeaponData::FromRaw(static_cast<std::uint16_t>(Data)); }
    bool IsTemp() const { return (Value >> 8) == 1; }
    void SetIsTemp(bool temp) { Value = static_cast<std::uint16_t>((Value & 0xFF) | (temp ? 0x100 : 0)); }
    friend bool operator==(const WeaponItem&, const WeaponItem&) = default;
  };

  struct TempWeapon {
    WeaponItem Weapon;
    std::int64_t GetDate = 0;  // seconds after the reference point when it was lent; not stored
    bool WasSeen = false;
    std::uint8_t _useCount = 0;

    TempWeapon() = default;
    TempWeapon(WeaponItem weapon, std::int32_t useCount, bool wasSeen);
    std::uint8_t UseCount() const { return _useCount; }
    void SetUseCount(std::int64_t count) {
      _useCount = static_cast<std::uint8_t>(count < 0 ? 0 : count > 255 ? 255 : count);
    }
    friend bool operator==(const TempWeapon&, const TempWeapon&) = default;
  };

  std::uint16_t Version = 0;
  std::array<std::uint32_t, WeaponsCount> _weapons{};  // WeaponData in the low 16 bits
  std::array<std::uint8_t, 4> _bodyArmors{};
  std::array<std::uint8_t, 4> _gloves{};
  std::array<TempWeapon, TempCount> _tempWeapons{};

  // 1..59 or 250..252 (a copy of the temporary weapon's data); other indexes throw
  // Lumora::ArgumentOutOfRangeException.
  WeaponData Weapon(std::int32_t index) const;
  void SetWeapon(std::int32_t index, WeaponData data);
  // 1..3, else Lumora::ArgumentOutOfRangeException.
  std::uint8_t& BodyArmor(std::int32_t index);
  std::uint8_t& Glove(std::int32_t index);
  const TempWeapon& GetTempWeapon(std::int32_t index) const;
  void SetTempWeapon(std::int32_t index, const TempWeapon& weapon);
  // A bought temporary item of the type; returns its slot 250..252.
  std::int32_t AddTempWeapon(GDI::EntityType type, std::int32_t useCount, bool wasSeen);
  // The same item raises its slot's uses; else a free slot (not bought or no uses left); else the slot
  // lent earliest (the lowest of equal dates), marked not seen.
  std::int32_t AddTempWeapon(const WeaponItem& item, std::int32_t useCount, bool wasSeen);

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const ArsenalStore&, const ArsenalStore&) = default;
};

struct CharactersStore {
  static constexpr int StoredPerks = 11;

  struct UniversalStore {
    static constexpr int MaxPerkIndex = 20;  // 3 bits each in 64 bits
    std::uint64_t PerksData = 0;
    std::uint8_t _characterType = 0;  // not stored
    std::uint8_t EquippedWeaponIndex = 0;
    std::uint8_t EquippedWearData = 0;

    // 0..20, else Lumora::ArgumentOutOfRangeException; the low 3 bits of the value are stored.
    std::uint8_t GetPerkLevel(std::int32_t index) const;
    void SetPerkLevel(std::int32_t index, std::uint8_t level);
    std::uint8_t GetEquippedWear(GDI::EWear kind) const {
      return Layout::GetWearNibble(EquippedWearData, kind);
    }
    void SetEquippedWear(GDI::EWear kind, std::uint8_t value) {
      Layout::SetWearNibble(EquippedWearData, kind, value);
    }
    friend bool operator==(const UniversalStore&, const UniversalStore&) = default;
  };

  std::uint16_t Version = 0;
  UniversalStore Agent;
  UniversalStore Spy;
  UniversalStore Commando;

  void Save(ISerializer& serializer) const { Save(serializer, LayoutVersion); }
  // The stored form with another layout number (layout 1 keeps this record).
  void Save(ISerializer& serializer, std::uint16_t version) const;
  // Version below 2: each character without a weapon equips slot 250 (the rule this layout added).
  void Load(ISerializer& serializer) { Load(serializer, true); }
  void Load(ISerializer& serializer, bool equipTempWhenNone);
  friend bool operator==(const CharactersStore&, const CharactersStore&) = default;
};

struct QuestsStore {
  static constexpr int QuestsCount = 3;

  struct QuestData {
    static constexpr int ActiveBit = 7, FinishedBit = 6;

    std::uint8_t _questData = 0;
    Layout::QuestConditions Conditions;

    bool IsActive() const { return (_questData >> ActiveBit & 1) != 0; }
    bool IsFinished() const { return (_questData >> FinishedBit & 1) != 0; }
    void SetFlag(int bit, bool on) {
      _questData = static_cast<std::uint8_t>(on ? _questData | 1 << bit : _questData & ~(1 << bit));
    }
    void Save(ISerializer& serializer) const;
    void Load(ISerializer& serializer);
    friend bool operator==(const QuestData&, const QuestData&) = default;
  };

  std::array<QuestData, QuestsCount> DailyQuests{};
  std::array<QuestData, QuestsCount> SpecialQuests{};
  std::uint32_t TimeResetDailyQuests = 0;
  std::uint32_t TimeNextSpecialQuest = 0;
  std::uint8_t CurrentSpecialQuestsDay = 0;
  std::uint16_t Version = 0;

  void Save(ISerializer& serializer) const { Save(serializer, LayoutVersion); }
  // The stored form with another layout number (layout 1 keeps this record).
  void Save(ISerializer& serializer, std::uint16_t version) const;
  // A stored count above 3 reads the first three quest objects and logs the rest as ignored.
  void Load(ISerializer& serializer);
  friend bool operator==(const QuestsStore&, const QuestsStore&) = default;
};

// The record of the last match, in the match file.
struct MatchDataStore {
  enum class EWinState : std::uint8_t {
    None = 0,
    Training = 1,
    Leave = 2,
    Defeat = 3,
    Win = 4,
    TrainingLeave = 5
  };
  struct BattleReward {
    std::uint16_t Xp = 0;
    std::uint16_t SoftMoney = 0;
    std::int8_t GloryPoints = 0;
    std::uint8_t Wexel = 0;
    std::uint8_t Lootbox = 0;
    bool IsOfflineMatch = false;
    friend bool operator==(const BattleReward&, const BattleReward&) = default;
  };

  std::uint16_t Version = 0;
  std::uint16_t EventType = 0;  // not stored
  std::uint16_t PlayerId = 0;   // 0: no match recorded, and nothing more is stored
  std::uint32_t PlayingSessionId = 0;
  BattleReward Reward;
  std::uint16_t BattleScore = 0;
  std::uint16_t HardMoneySpend = 0;
  EWinState WinState = EWinState::None;
  std::uint16_t MedKits = 0;
  std::uint16_t RepairKits = 0;
  std::uint16_t CoverPiercing = 0;
  std::uint8_t Kills = 0;
  std::uint8_t Deaths = 0;
  std::uint8_t MaxKillSeries = 0;
  std::uint8_t Place = 0;
  std::uint16_t Shoots = 0;
  std::uint16_t Hits = 0;
  std::uint16_t HeadShots = 0;
  std::array<std::uint8_t, 18> InterestedConditions{};
  std::array<std::uint16_t, 18> ConditionCounters{};
  std::uint16_t EventId = 0;
  std::array<std::uint16_t, 10> EventCounters{};

  void Save(ISerializer& serializer) const { Save(serializer, LayoutVersion); }
  // The stored form with another layout number (layout 1 keeps this record).
  void Save(ISerializer& serializer, std::uint16_t version) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const MatchDataStore&, const MatchDataStore&) = default;
};

using PlayerProfile =
    Layout::EightSectionProfile<LayoutVersion, InfoStore, StatsStore, ResourcesStore, LootStore, SyncStore,
                                ArsenalStore, CharactersStore, QuestsStore, MatchDataStore>;

template <class TSerializer>
using ProfileStorageDisk = Layout::OldProfileStorageDisk<PlayerProfile, TSerializer>;

}  // namespace Korvane::Lobby::Core::Profile::Update::V2
