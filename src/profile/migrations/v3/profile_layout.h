// Profile layout 3, frozen: the player profile as the game stored it while 3 was the current layout,
// read only to upgrade an old file. Plain value records; thread of the profile load.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gamedata/entity_type.h"
#include "profile/migrations/layout/early_sections.h"
#include "profile/migrations/layout/nine_section_profile.h"
#include "profile/migrations/layout/old_profile_storage.h"
#include "profile/migrations/layout/quest_list.h"
#include "profile/migrations/layout/shared_sections.h"

namespace Korvane::Lobby::Core::Profile::Update::V3 {

using Lumora::AsyncApi::ISerializer;

// Defines the in-memory records of layout 3 and joins nine sections into PlayerProfile, which
// ProfileStorageDisk handles through a chosen serializer. Most sections are shared templates fixed
// to this version number, while stats, quests and matches are declared here with their own Save
// and Load. The number is therefore part of the shared section types and also what
// QuestsStore::Save writes. Several flags are packed into single bytes, and the defaulted
// comparisons cover every field, stored or not.
inline constexpr std::uint16_t LayoutVersion = 3;

using InfoStore = Layout::InfoStoreT<LayoutVersion>;
using ResourcesStore = Layout::ResourcesStoreT<LayoutVersion>;
using SyncStore = Layout::SyncStoreT<LayoutVersion>;
using ELootBoxType = Layout::ELootBoxType;
using LootStore = Layout::LootStoreT<LayoutVersion>;
using WeaponData = Layout::WeaponData;
using WeaponItem = Layout::WeaponItem;
using ArsenalStore = Layout::ArsenalStoreT<LayoutVersion>;
using UniversalStore = Layout::UniversalStore;
using CharactersStore = Layout::CharactersStoreT<LayoutVersion>;
using MatchData = Layout::MatchData;

// The member order here is independent of the stored order, which is set by the key list used in
// Save and Load.
struct StatsStore {
  // Bit positions within Flags, not masks. Bit 3 is skipped, so ServerProfileBit stands for the
  // value 16.
  static constexpr int HasNewLevelBit = 0, HasNewRankBit = 1, HasNewLeagueBit = 2, ServerProfileBit = 4;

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
  std::uint32_t _lastLaunchTimeInGame = 0;

  std::uint32_t Glory() const { return InternalGlory; }
  std::uint8_t Level() const { return _level; }
  // The shift binds tighter than the mask. With Flags 0b10101, bit 2 gives 0b101 & 1, which is
  // true, and bit 1 gives 0b1010 & 1, which is false.
  bool Flag(int bit) const { return (Flags >> bit & 1) != 0; }
  void SetFlag(int bit, bool on) {
    // Changes one bit and keeps the others: clearing bit 2 of 0b10101 leaves 0b10001. The
    // arithmetic is done in int, hence the cast back, and a bit above 7 would be lost in it.
    Flags = static_cast<std::uint8_t>(on ? Flags | 1 << bit : Flags & ~(1 << bit));
  }
  bool HasNewLevel() const { return Flag(HasNewLevelBit); }
  bool HasNewRank() const { return Flag(HasNewRankBit); }
  bool HasNewLeague() const { return Flag(HasNewLeagueBit); }
  bool ServerProfile() const { return Flag(ServerProfileBit); }
  void SetServerProfile(bool on) { SetFlag(ServerProfileBit, on); }

  void Save(ISerializer& serializer) const;
  // May leave _xpOnCurrentLevel lower than the stored number, as it is held below the experience
  // span of the loaded level.
  void Load(ISerializer& serializer);
  friend bool operator==(const StatsStore&, const StatsStore&) = default;
};

struct QuestsStore {
  static constexpr int QuestsCount = 3;

  struct QuestData {
    // Positions in _questData, not masks. A finished quest that needs a reset holds 0b01010000,
    // that is 0x50.
    static constexpr int FinishedBit = 6, PinnedBit = 5, NeedResetBit = 4;

    std::uint8_t _questData = 0;
    Layout::QuestConditions Conditions;

    // Looks at the flag byte alone, so a quest with conditions but no flag set still counts as
    // null and is left out of NonNullQuests.
    bool IsNull() const { return _questData == 0; }
    bool IsFinished() const { return (_questData >> FinishedBit & 1) != 0; }
    bool IsPinned() const { return (_questData >> PinnedBit & 1) != 0; }
    bool IsNeedReset() const { return (_questData >> NeedResetBit & 1) != 0; }
    void SetFlag(int bit, bool on) {
      _questData = static_cast<std::uint8_t>(on ? _questData | 1 << bit : _questData & ~(1 << bit));
    }
    void Save(ISerializer& serializer) const;
    // Clears the flags first: a quest read with all three flags false is null.
    void Load(ISerializer& serializer);
    friend bool operator==(const QuestData&, const QuestData&) = default;
  };

  std::array<QuestData, QuestsCount> DailyQuests{};
  std::array<QuestData, QuestsCount> SpecialQuests{};
  std::uint32_t TimeResetDailyQuests = 0;
  std::uint32_t TimeNextSpecialQuest = 0;
  std::uint8_t CurrentSpecialQuestsDay = 0;
  std::uint16_t Version = 0;
  // Load leaves this untouched, yet the defaulted comparison includes it, so a store with a
  // nonzero entry is unequal to a copy loaded into a fresh store.
  std::array<std::uint8_t, 12> ProgressByTask{};  // not stored

  // The daily quests, then the special ones, that are not null (copies).
  std::vector<QuestData> NonNullQuests() const;

  void Save(ISerializer& serializer) const;
  // A stored count above 3 reads the first three quest objects and logs the rest as ignored.
  void Load(ISerializer& serializer);
  friend bool operator==(const QuestsStore&, const QuestsStore&) = default;
};

struct MatchStore {
  // Fixed size of each of the three groups, and also the length passed for each stored array.
  // Changing it changes the stored form.
  static constexpr int MatchesPerGroup = 16;
  using Group = std::array<MatchData, MatchesPerGroup>;

  std::uint16_t Version = 0;
  std::uint8_t _currentMultiplayerMatchGroup = 0;
  // Still takes part in operator==, so it has to match for two stores to compare equal.
  std::int32_t _timeToNearConditionReset = 0;  // not stored
  // Signed, unlike the reset times in QuestsStore: negative values are kept through a save and
  // load.
  std::int32_t _lastResetTime = 0;
  Group _multiplayerMatches{};
  Group _regularEventsMatches{};
  Group _specialEventsMatches{};

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const MatchStore&, const MatchStore&) = default;
};

using PlayerProfile =
    Layout::NineSectionProfile<LayoutVersion, InfoStore, StatsStore, ResourcesStore, LootStore, SyncStore,
                               ArsenalStore, CharactersStore, QuestsStore, MatchStore>;

// The serializer type picks the encoding while the profile type stays the same; the tests use it
// with ConfigSerializer.
template <class TSerializer>
using ProfileStorageDisk = Layout::OldProfileStorageDisk<PlayerProfile, TSerializer>;

}  // namespace Korvane::Lobby::Core::Profile::Update::V3
