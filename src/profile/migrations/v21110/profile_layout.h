// Profile layout 21110, frozen: the player profile as the game stored it while 21110 was the current
// layout, read only to upgrade an old file. Plain value records; thread of the profile load.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "framework/config/guid.h"
#include "gamedata/entity_type.h"
#include "gamedata/owned_items.h"
#include "profile/migrations/layout/old_profile_storage.h"
#include "profile/store/loot_reward.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Lobby::Core::Profile::Update::V21110 {

using Lumora::AsyncApi::ISerializer;

// Info and Loot write this number on saving in place of the Version they loaded. It identifies the
// stored format, so it stays fixed as long as the keys do.
inline constexpr std::uint16_t LayoutVersion = 21110;

struct InfoStore {
  // Load compares the whole name with this text and turns a match into an empty string.
  static constexpr std::string_view UnnamedMarker = "??^@ -unnamed- @^??";

  std::uint64_t Uid = 0;
  // The version found in the file. Save does not use it.
  std::uint16_t Version = 0;
  std::uint16_t LastSliceDays = 0;
  std::uint16_t LastSliceSeconds = 0;
  std::uint16_t ProfileIconIndex = 0;
  std::uint16_t RenameNicknameCount = 0;
  // An optional keeps a text missing from the file apart from an empty one. A player without a
  // name ends up with an empty string here, not with an absent value.
  std::optional<std::string> Name;
  std::optional<std::string> FacebookId;
  std::optional<std::string> VkontakteId;
  std::optional<std::string> AppleId;
  std::optional<std::string> GameCenterId;
  std::optional<std::string> PlayServiceId;
  std::optional<std::string> AdvertisingId;
  std::optional<std::string> DeviceId;
  std::optional<std::string> PublicId;

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const InfoStore&, const InfoStore&) = default;
};

// Counters and progress of the player. The fields are public, so the limit on experience is
// applied when a file is loaded, not when a field is assigned.
struct StatsStore {
  static constexpr int ServerProfileBit = 4;

  std::uint32_t InternalGlory = 0;
  std::uint8_t _level = 0;
  // Experience inside the current level, not in total. Loading cuts a value at or above the
  // level's span to span - 1; at the top of the table the span is 0 and the value stays as stored.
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
  std::uint8_t Flags = 0;  // bit 4: server profile
  std::uint32_t _lastLaunchTimeInGame = 0;

  std::uint32_t Glory() const { return InternalGlory; }
  std::uint8_t Level() const { return _level; }
  // The shift binds tighter than the mask, so bit 4 is moved to bit 0 and then isolated: Flags
  // 0x10 gives true, 0x0F gives false.
  bool ServerProfile() const { return (Flags >> ServerProfileBit & 1) != 0; }
  void SetServerProfile(bool on) {
    // Changes bit 4 and keeps the other seven: 0x03 becomes 0x13 when switched on and goes back to
    // 0x03 when switched off. The cast undoes the promotion to int.
    Flags = static_cast<std::uint8_t>(on ? Flags | 1 << ServerProfileBit : Flags & ~(1 << ServerProfileBit));
  }

  void Save(ISerializer& serializer) const;
  // Clears Flags before reading the server bit; holds xpOnLevel below the level's experience span.
  void Load(ISerializer& serializer);
  friend bool operator==(const StatsStore&, const StatsStore&) = default;
};

// Currencies and consumables. The limits hold for values that pass through the setters; writing a
// field directly bypasses them, while loading a file applies them.
struct ResourcesStore {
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
  // Stored under the key ConsumableArmorPiercing, which does not match the field name; searching
  // files for the field name finds nothing.
  std::uint16_t _consumableAmmoKit = 0;
  std::uint16_t _consumableDrone = 0;

  // Setters with a limit clamp; the others store the value unchanged.
  void SetSoftMoney(std::uint32_t v) { _softMoney = v > MaxMoney ? MaxMoney : v; }
  // Too large a sum is cut, not refused: 9000001 becomes 9000000.
  void SetHardMoney(std::uint32_t v) { _hardMoney = v > MaxMoney ? MaxMoney : v; }
  // The argument is 16 bits wide, so a larger number wraps before the limit is tested: 70000
  // arrives as 4464 and is stored as such, while 60001 becomes 60000.
  void SetWexel(std::uint16_t v) { _wexel = v > MaxWexel ? MaxWexel : v; }
  void SetConsumableMedKit(std::uint16_t v) { _consumableMedKit = v > MaxConsumable ? MaxConsumable : v; }
  void SetConsumableAmmoKit(std::uint16_t v) { _consumableAmmoKit = v > MaxConsumable ? MaxConsumable : v; }
  void SetConsumableDrone(std::uint16_t v) { _consumableDrone = v > MaxConsumable ? MaxConsumable : v; }

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const ResourcesStore&, const ResourcesStore&) = default;
};

// Loot boxes in three groups of fixed size, stored one object per slot under keys such as
// Box_Timer_0 or Box_Pay_1. The slot number is part of the key, so changing a capacity changes the
// set of keys.
struct LootStore {
  static constexpr int TimerBoxCount = 10;
  static constexpr int PayBoxesCount = 5;
  static constexpr int ImmediatelyBoxesCount = 10;

  struct BoxStore {
    GDI::EntityType Type;
    std::uint8_t Count = 0;
    // In the relative form the file holds the seconds left instead: a box opening 30 seconds from
    // now stores 30, and loading adds the current time again.
    std::uint32_t OpenValue = 0;  // timer box: the GameCore.UtcNowTime second it opens

    bool IsTimer() const;
    // In the relative form a time already past is stored as 0. A type without loot box data is
    // written with type, count and value all 0.
    void Save(std::string_view name, ISerializer& sr, bool isTimeRelative) const;
    // An id without loot box data reads as None; Count 0 reads as 1.
    void Load(std::string_view name, ISerializer& sr, bool isTimeRelative);
    static BoxStore CreateAndLoad(std::string_view name, ISerializer& sr, bool isTimeRelative);
    friend bool operator==(const BoxStore&, const BoxStore&) = default;
  };

  std::uint16_t Version = 0;
  ::Korvane::Profile::Loot::RewardBox RewardBox;
  std::uint8_t _boughtTimerSlots = 0;
  std::array<BoxStore, TimerBoxCount> TimerBoxes{};
  std::array<BoxStore, PayBoxesCount> PayBoxes{};
  std::array<BoxStore, ImmediatelyBoxesCount> ImmediatelyBoxes{};
  std::uint8_t DailyRewardIndex = 0;
  std::uint32_t _lastGetDailyRewardTime = 0;

  // An index at or past the capacity reads an empty box and writes nothing.
  BoxStore GetTimerBox(std::uint8_t index) const {
    // The index is unsigned, so the upper bound is the one check needed; -1 converts to 255 and
    // reads an empty box. The result is a copy, and changing it leaves the slot alone.
    return index < TimerBoxCount ? TimerBoxes[index] : BoxStore();
  }
  BoxStore GetPayBox(std::uint8_t index) const {
    return index < PayBoxesCount ? PayBoxes[index] : BoxStore();
  }
  BoxStore GetImmediatelyBox(std::uint8_t index) const {
    return index < ImmediatelyBoxesCount ? ImmediatelyBoxes[index] : BoxStore();
  }
  void SetTimerBox(std::uint8_t index, const BoxStore& box) {
    // An index out of range is dropped without any sign to the caller.
    if (index < TimerBoxCount) TimerBoxes[index] = box;
  }
  void SetPayBox(std::uint8_t index, const BoxStore& box) {
    if (index < PayBoxesCount) PayBoxes[index] = box;
  }
  void SetImmediatelyBox(std::uint8_t index, const BoxStore& box) {
    if (index < ImmediatelyBoxesCount) ImmediatelyBoxes[index] = box;
  }

  // The form without the flag stores opening times as absolute seconds. A file written this way
  // must also be read this way, or the current time would be added to an absolute one.
  void Save(ISerializer& serializer) const { Save(serializer, false); }
  void Load(ISerializer& serializer) { Load(serializer, false); }
  void Save(ISerializer& serializer, bool isTimeRelative) const;
  // A box object that is absent keeps the slot's value.
  void Load(ISerializer& serializer, bool isTimeRelative);
  friend bool operator==(const LootStore&, const LootStore&) = default;
};

// Offline experience and reset dates. The file keys are OfflineModeXp and LastResetDate, shorter
// than the field names.
struct SyncStore {
  std::uint16_t Version = 0;
  std::uint32_t OfflineModeXpPool = 0;
  std::uint32_t LastResetDate_Hours = 0;
  std::int32_t _resetTimeOffset = 0;  // hours, from the design data on reading; not stored
  std::int32_t _resetTimePeriod = 0;  // hours, likewise

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  // Compares the two unstored hour values as well, so records read from the same text differ if
  // the design data changed between the reads.
  friend bool operator==(const SyncStore&, const SyncStore&) = default;
};

// Permanent weapons, temporary weapons and armour levels. One integer index addresses both kinds
// of weapon: low numbers are permanent, the range from FirstTempIndex is temporary.
struct ArsenalStore {
  // One element more than is stored, so a weapon index can be used as the array index without
  // subtracting 1.
  static constexpr int WeaponsCount = 60;  // element 0 is never addressed
  static constexpr int StoredWeapons = 59;
  // Far above 59, so the two ranges cannot meet, and 250..252 still fits the one-byte
  // EquippedWeaponIndex.
  static constexpr int FirstTempIndex = 250;
  static constexpr int TempCount = 3;

  struct TempWeapon {
    GDI::WeaponItem Weapon;
    // The value repeats after 65536 units, which is 131072 seconds or about 36 hours. Two dates
    // that far apart look the same, so the field alone gives no absolute time.
    std::uint16_t _getTime = 0;  // 2-second units after the reference point, low 16 bits
    // Held to 0..255 by SetUseCount; a larger count saturates and does not wrap.
    std::uint8_t _useCount = 0;
    std::uint8_t ProlongCount = 0;

    TempWeapon() = default;
    TempWeapon(GDI::WeaponItem weapon, std::int32_t useCount);
    void SetUseCount(std::int64_t count);
    // Seconds after the reference point, clamped to 32 bits, halved.
    void SetGetDate(std::int64_t secondsFromRef);

    void Save(ISerializer& serializer) const;
    void Load(ISerializer& serializer);
    friend bool operator==(const TempWeapon&, const TempWeapon&) = default;
  };

  std::uint16_t Version = 0;
  // Element 0 is not written to the file, but equality compares it. A value left there is lost on
  // saving and makes the reloaded record unequal.
  std::array<GDI::WeaponData, WeaponsCount> _weapons{};
  std::array<std::uint8_t, 4> _bodyArmors{};
  std::array<std::uint8_t, 4> _gloves{};
  // The single level per kind. The first two are what BodyArmor and Glove return with Arsenal 2.0
  // on; with it off those use the two per-slot arrays above.
  std::array<std::uint8_t, 4> _armors{};  // chest, glove, pants, head
  std::array<TempWeapon, TempCount> _tempWeapons{};

  // 1..59 or 250..252 (the temporary weapon's data); any other index throws
  // Lumora::ArgumentOutOfRangeException.
  GDI::WeaponData Weapon(std::int32_t index) const;
  // For a temporary index it replaces the weapon's data and keeps the slot's date and counters.
  void SetWeapon(std::int32_t index, GDI::WeaponData data);
  // 250..252, else Lumora::ArgumentOutOfRangeException ("Temp weapon index is invalid").
  const TempWeapon& GetTempWeapon(std::int32_t index) const;
  void SetTempWeapon(std::int32_t index, const TempWeapon& weapon);
  // With Arsenal 2.0 on: the single chest and glove levels, any index; else 1..3.
  std::uint8_t& BodyArmor(std::int32_t index);
  std::uint8_t& Glove(std::int32_t index);
  // These four return the single levels directly, whatever the toggle says.
  std::uint8_t& ArmorLevelChest() { return _armors[0]; }
  std::uint8_t& ArmorLevelGlove() { return _armors[1]; }
  std::uint8_t& ArmorLevelPants() { return _armors[2]; }
  std::uint8_t& ArmorLevelHead() { return _armors[3]; }

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const ArsenalStore&, const ArsenalStore&) = default;
};

// Skins and worn equipment. Six skin arrays of equal size are stored under keys paired with them
// by position, and six bytes hold the skins now worn.
struct CharactersStore {
  static constexpr int SkinsCount = 16;

  struct SkinData {
    std::uint8_t _availables = 0;
    std::uint8_t _value = 0;
    void Save(ISerializer& serializer) const;
    void Load(ISerializer& serializer);
    friend bool operator==(const SkinData&, const SkinData&) = default;
  };
  using Skins = std::array<SkinData, SkinsCount>;

  std::uint16_t Version = 0;
  // Uses the index space of ArsenalStore, so it may name a temporary weapon: 251 is the second
  // temporary slot.
  std::uint8_t EquippedWeaponIndex = 0;
  // Both levels in one byte: 0x35 means chest 5 and glove 3. The file stores them apart, as
  // AgentEquippedArmor and AgentEquippedGloves.
  std::uint8_t EquippedWearData = 0;  // ArmorChest in bits 0-3, ArmorGlove in bits 4-7
  Skins _bodySkins{};
  Skins _headSkins{};
  Skins _glovesSkins{};
  Skins _hatSkins{};
  Skins _glassesSkins{};
  Skins _weaponSkins{};
  std::uint8_t _equippedBodySkin = 0;
  std::uint8_t _equippedHeadSkin = 0;
  std::uint8_t _equippedHatSkin = 0;
  std::uint8_t _equippedGlassesSkin = 0;
  std::uint8_t _equippedGlovesSkin = 0;
  std::uint8_t _equippedWeaponSkin = 0;

  // Kinds outside the byte (all but ArmorChest and ArmorGlove) read 0 and write nothing.
  std::uint8_t GetEquippedWear(GDI::EWear kind) const;
  void SetEquippedWear(GDI::EWear kind, std::uint8_t value);

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const CharactersStore&, const CharactersStore&) = default;
};

struct QuestsStore {
  struct QuestData {
    // Because an empty GUID is drawn anew on reading, loading the same file twice gives records
    // that compare unequal wherever the file has no GUID.
    Lumora::Guid _guid;
    std::uint16_t _uid = 0;
    std::uint16_t _score = 0;
    void Save(ISerializer& serializer) const;
    // An empty GUID is replaced by a new random one.
    void Load(ISerializer& serializer);
    friend bool operator==(const QuestData&, const QuestData&) = default;
  };
  // Six conditions with a common score, stored as the objects Conditions_0 to Conditions_5. The
  // number in the key selects the element, so their order in the file does not matter.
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

  std::uint16_t Version = 0;
  std::uint32_t TimeResetTasks = 0;
  // Stored under the key TimeResetQuests, while TimeResetTasks keeps its own name.
  std::uint32_t TimeResetContracts = 0;
  ContractsPackData ContractsCuba;
  ContractsPackData ContractsHotel;
  ContractsPackData ContractsAirport;
  std::array<std::uint8_t, 12> ProgressByTask{};  // not stored

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  // Includes ProgressByTask, which is not stored: a record with progress there does not equal its
  // own reloaded copy unless it is set again.
  friend bool operator==(const QuestsStore&, const QuestsStore&) = default;
};

// Eight counters of 6 bits need 48 bits, which fill the 16-bit and the 32-bit field exactly. As 32
// is not a multiple of 6, at least one counter is split between the two, so go through the
// accessors.
struct MatchData {
  static constexpr int CountersCount = 8;
  std::uint16_t MatchId = 0;
  std::uint16_t _conditionDoneCountersHi = 0;  // bits 32-47 of the eight 6-bit counters
  std::uint32_t _conditionDoneCounters = 0;    // bits 0-31

  // 0..7, else Lumora::ArgumentOutOfRangeException; only the low 6 bits are stored.
  std::uint8_t GetCounter(std::int32_t index) const;
  // A value above 63 loses its high bits and is not clamped: 64 is stored as 0, and 255 as 63.
  void SetCounter(std::int32_t index, std::uint8_t value);

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const MatchData&, const MatchData&) = default;
};

// Match progress in three groups. An id selects the group by its subcategory and the element by
// its low byte: 0xC003 is element 3 of the multiplayer group, 0xC101 element 1 of the regular
// events.
struct MatchStore {
  static constexpr int MatchesPerGroup = 16;
  using Group = std::array<MatchData, MatchesPerGroup>;

  std::uint16_t Version = 0;
  std::uint8_t _unused = 0;
  std::int32_t _timeToNearConditionReset = 0;
  std::int32_t _lastResetTime = 0;
  Group _multiplayerMatches{};
  Group _regularEventsMatches{};
  Group _specialEventsMatches{};
  // The file holds this as a signed 64-bit number, so a mask with the top bit set appears
  // negative: -2 stands for every bit but the lowest.
  std::uint64_t _multiplayerLeaderboardsReadyRewards = 0;

  // Match ids of subcategory 0, 1, 2 or 7 and element below 16, else Lumora::ArgumentException
  // ("[EventStore] - GetMatch: {0} out of range"); subcategory 7 reads all zero and stores nothing.
  MatchData Get(GDI::EntityType id) const;
  void Set(GDI::EntityType id, const MatchData& data);
  // The tuple order is rewards, last reset, time to the next reset, which is not the order of
  // declaration. The last two share a type, so swapping them would still compile.
  std::tuple<std::uint64_t, std::int32_t, std::int32_t> DumpData() const {
    return {_multiplayerLeaderboardsReadyRewards, _lastResetTime, _timeToNearConditionReset};
  }

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const MatchStore&, const MatchStore&) = default;
};

class PlayerProfile {
 public:
  // The namespace must be named here, because inside the class a plain LayoutVersion would refer
  // to this very member.
  static constexpr std::uint16_t LayoutVersion = V21110::LayoutVersion;
  static constexpr bool TestsVersion = true;
  static constexpr bool HasMatchFile = false;
  // The section names as they stand in the file. The order is that of the file and differs from
  // the members below, where _sync comes before _arsenal.
  static constexpr const char* SectionNames[9] = {"Info",    "Stats",  "Resources", "Loot", "Characters",
                                                  "Arsenal", "Quests", "Matches",   "Sync"};

  // Each section starts from its member defaults, so numbers are 0 and texts absent. A load that
  // fails has to leave such a profile unchanged.
  static PlayerProfile CreateEmpty() { return PlayerProfile(); }

  const InfoStore& Info() const { return _info; }
  const StatsStore& Stats() const { return _stats; }
  const ResourcesStore& Resources() const { return _resources; }
  const LootStore& Loot() const { return _loot; }
  const SyncStore& Sync() const { return _sync; }
  const ArsenalStore& Arsenal() const { return _arsenal; }
  const CharactersStore& Characters() const { return _characters; }
  const QuestsStore& Quests() const { return _quests; }
  const MatchStore& Matches() const { return _matches; }
  // The Mut accessors hand out references into this profile, valid as long as it lives. A write
  // through them passes no check beyond those of the section's own setters.
  InfoStore& InfoMut() { return _info; }
  StatsStore& StatsMut() { return _stats; }
  ResourcesStore& ResourcesMut() { return _resources; }
  LootStore& LootMut() { return _loot; }
  SyncStore& SyncMut() { return _sync; }
  ArsenalStore& ArsenalMut() { return _arsenal; }
  CharactersStore& CharactersMut() { return _characters; }
  QuestsStore& QuestsMut() { return _quests; }
  MatchStore& MatchesMut() { return _matches; }

  static void SaveSection(ISerializer& serializer, const PlayerProfile& profile, std::string_view name);
  static void LoadSection(ISerializer& serializer, PlayerProfile& profile, std::string_view name);

  friend bool operator==(const PlayerProfile&, const PlayerProfile&) = default;

 private:
  InfoStore _info;
  StatsStore _stats;
  ResourcesStore _resources;
  LootStore _loot;
  SyncStore _sync;
  ArsenalStore _arsenal;
  CharactersStore _characters;
  QuestsStore _quests;
  MatchStore _matches;
};

// Binds the shared storage for old layouts to this profile and leaves the serializer open, so the
// text format is the user's choice.
template <class TSerializer>
using ProfileStorageDisk = Layout::OldProfileStorageDisk<PlayerProfile, TSerializer>;

}  // namespace Korvane::Lobby::Core::Profile::Update::V21110
