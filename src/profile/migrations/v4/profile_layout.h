// Profile layout 4, frozen: the player profile as the game stored it while 4 was the current layout,
// read only to upgrade an old file; its contract draw serves the conversion from layout 3. Plain value
// records; thread of the profile load.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "framework/store_ptr.h"
#include "gamedata/entity_type.h"
#include "gamedata/owned_items.h"
#include "profile/migrations/layout/old_profile_storage.h"
#include "profile/migrations/layout/shared_sections.h"
#include "profile/store/loot_reward.h"

namespace Korvane::GDI::Quests {
enum class EQuestGroup : std::uint8_t;
}

namespace Korvane::Lobby::Core::Profile::Update::V4 {

using Lumora::AsyncApi::ISerializer;

inline constexpr std::uint16_t LayoutVersion = 4;

using InfoStore = Layout::InfoStoreT<LayoutVersion>;
using StatsStore = Layout::StatsStoreT<LayoutVersion>;
using ResourcesStore = Layout::ResourcesStoreT<LayoutVersion>;
using SyncStore = Layout::SyncStoreT<LayoutVersion>;
using QuestData = Layout::QuestData;
using ContractsPackData = Layout::ContractsPackData;
using MatchStore = Layout::MatchStoreT<LayoutVersion>;
using MatchData = Layout::MatchData;

enum class ELootBoxType : std::uint8_t { Timer = 0, League = 1, Pay = 2, Immediately = 3 };

struct LootStore {
  static constexpr int TimerBoxCount = 10;
  static constexpr int LeagueBoxCount = 3;
  static constexpr int PayBoxesCount = 5;
  static constexpr int ImmediatelyBoxesCount = 10;
  using BoxStore = Layout::BoxStoreT<false>;

  std::uint16_t Version = 0;
  ::Korvane::Profile::Loot::RewardBox RewardBox;
  std::uint8_t _boughtTimerSlots = 0;
  std::array<BoxStore, TimerBoxCount> TimerBoxes{};
  std::array<BoxStore, LeagueBoxCount> LeagueBoxes{};
  std::array<BoxStore, PayBoxesCount> PayBoxes{};
  std::array<BoxStore, ImmediatelyBoxesCount> ImmediatelyBoxes{};

  // An index at or past the group's count reads an empty box and writes nothing; a group outside the
  // enumeration throws Lumora::ArgumentOutOfRangeException ("boxGroup").
  BoxStore GetBox(ELootBoxType group, std::uint8_t index) const;
  void SetBox(ELootBoxType group, std::uint8_t index, const BoxStore& box);
  BoxStore GetTimerBox(std::uint8_t index) const { return GetBox(ELootBoxType::Timer, index); }
  BoxStore GetLeagueBox(std::uint8_t index) const { return GetBox(ELootBoxType::League, index); }
  BoxStore GetPayBox(std::uint8_t index) const { return GetBox(ELootBoxType::Pay, index); }
  BoxStore GetImmediatelyBox(std::uint8_t index) const { return GetBox(ELootBoxType::Immediately, index); }

  void Save(ISerializer& serializer) const { Save(serializer, false); }
  void Load(ISerializer& serializer) { Load(serializer, false); }
  void Save(ISerializer& serializer, bool isTimeRelative) const;
  void Load(ISerializer& serializer, bool isTimeRelative);
  friend bool operator==(const LootStore&, const LootStore&) = default;
};

// This layout's 32-bit weapon word: seven 2-bit levels and the bought marker in the low 16 bits, the
// card count in byte 2.
struct WeaponData {
  std::uint32_t _rawData = 0;

  std::uint16_t Levels() const { return static_cast<std::uint16_t>(_rawData & 0xFFFF); }
  std::uint8_t Level(int slot) const { return static_cast<std::uint8_t>(Levels() >> (2 * slot) & 3); }
  // Keeps the low two bits of the value.
  void SetLevel(int slot, std::uint8_t value);
  std::uint8_t BodyLevel() const { return Level(0); }
  std::uint8_t ScopeLevel() const { return Level(1); }
  std::uint8_t TriggerLevel() const { return Level(2); }
  std::uint8_t BarrelLevel() const { return Level(3); }
  std::uint8_t BipodLevel() const { return Level(4); }
  std::uint8_t MagazineLevel() const { return Level(5); }
  std::uint8_t StockLevel() const { return Level(6); }
  // Bits 14-15 hold exactly 1; setting writes bit 14 and clears bit 15.
  bool IsBought() const { return (Levels() >> 14) == 1; }
  void SetIsBought(bool bought);
  std::uint8_t Cards() const { return static_cast<std::uint8_t>(_rawData >> 16); }
  void SetCards(std::uint8_t cards) { _rawData = (_rawData & 0xFF00FFFFu) | std::uint32_t{cards} << 16; }

  friend bool operator==(const WeaponData&, const WeaponData&) = default;
};

// Slots of the level keys in their stored order.
inline constexpr int BodySlot = 0, ScopeSlot = 1, TriggerSlot = 2, BarrelSlot = 3, BipodSlot = 4,
                     MagazineSlot = 5, StockSlot = 6;

struct WeaponItem {
  GDI::EntityType Type;
  std::uint16_t Value = 0;  // high byte 1: temporary
  WeaponData Data;

  WeaponItem() = default;
  WeaponItem(GDI::EntityType type, WeaponData data, bool isTemp) : Type(type), Data(data) {
    SetIsTemp(isTemp);
  }
  bool IsTemp() const { return (Value >> 8) == 1; }
  void SetIsTemp(bool temp) { Value = static_cast<std::uint16_t>((Value & 0xFF) | (temp ? 0x100 : 0)); }
  std::uint64_t GetRaw() const {
    return std::uint64_t{Type.RawUid()} | std::uint64_t{Value} << 16 | std::uint64_t{Data._rawData} << 32;
  }
  friend bool operator==(const WeaponItem&, const WeaponItem&) = default;
};

struct ArsenalStore {
  static constexpr int WeaponsCount = 60;
  static constexpr int StoredWeapons = 59;
  static constexpr int FirstTempIndex = 250;
  static constexpr int TempCount = 3;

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
  std::array<WeaponData, WeaponsCount> _weapons{};
  std::array<std::uint8_t, 4> _bodyArmors{};
  std::array<std::uint8_t, 4> _gloves{};
  std::array<TempWeapon, TempCount> _tempWeapons{};
  std::array<std::uint8_t, 4> _armors{};  // chest, glove, pants, head

  // 1..59 in place (WeaponMut) or 250..252 as a copy; any other index throws
  // Lumora::ArgumentOutOfRangeException.
  WeaponData Weapon(std::int32_t index) const;
  WeaponData& WeaponMut(std::int32_t index);
  // 250..252, else Lumora::ArgumentOutOfRangeException ("Temp weapon index is invalid").
  const TempWeapon& GetTempWeapon(std::int32_t index) const;
  void SetTempWeapon(std::int32_t index, const TempWeapon& weapon);
  std::uint8_t& ArmorLevelChest() { return _armors[0]; }
  std::uint8_t& ArmorLevelGlove() { return _armors[1]; }
  std::uint8_t& ArmorLevelPants() { return _armors[2]; }
  std::uint8_t& ArmorLevelHead() { return _armors[3]; }

  void Save(ISerializer& serializer) const;
  // Temporary weapons are read only from a section of version 2 or more.
  void Load(ISerializer& serializer);
  friend bool operator==(const ArsenalStore&, const ArsenalStore&) = default;
};

// The player's character of this layout.
struct UniversalStore {
  static constexpr int MaxPerkIndex = 20;  // 3 bits each in 64 bits
  std::uint64_t PerksData = 0;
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

struct CharactersStore {
  static constexpr int StoredPerks = 11;
  std::uint16_t Version = 0;
  UniversalStore Agent;
  std::uint8_t Skin = 0;
  std::uint32_t AvailableSkins = 0;

  void Save(ISerializer& serializer) const;
  // Version below 2 with no weapon equips slot 250; perk 0 Off reads as BaseLevel.
  void Load(ISerializer& serializer);
  friend bool operator==(const CharactersStore&, const CharactersStore&) = default;
};

struct QuestsStore : Layout::QuestsStoreT<LayoutVersion> {
  // Both reset times from now and six fresh conditions in each pack.
  void SetupFreshProfileState();
  // The next Monday and the next day, 04:00 UTC.
  static Lumora::DateTime NearMondayTime();
  static Lumora::DateTime TomorrowTime();
  // Clears the pack (score and claims too with all) and draws six conditions.
  static void Reset(ContractsPackData& pack, GDI::Quests::EQuestGroup group, bool all);
  // Draws a condition of the slot's complexity that no active slot of the pack holds; the draws are
  // bounded, and with too few enabled conditions one already held is taken and logged.
  static void ResetCondition(ContractsPackData& pack, GDI::Quests::EQuestGroup group, std::uint8_t index);
  friend bool operator==(const QuestsStore&, const QuestsStore&) = default;
};

class PlayerProfile {
 public:
  static constexpr std::uint16_t LayoutVersion = V4::LayoutVersion;
  static constexpr bool TestsVersion = true;
  static constexpr bool HasMatchFile = false;
  static constexpr const char* SectionNames[9] = {"Info",    "Stats",  "Resources", "Loot", "Characters",
                                                  "Arsenal", "Quests", "Matches",   "Sync"};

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

template <class TSerializer>
using ProfileStorageDisk = Layout::OldProfileStorageDisk<PlayerProfile, TSerializer>;

}  // namespace Korvane::Lobby::Core::Profile::Update::V4
