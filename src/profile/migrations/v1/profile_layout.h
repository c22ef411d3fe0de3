// Profile layout 1, frozen: the first stored profile (a per-user file and a match file beside it), read
// only to upgrade an old file. Where layout 2 kept a record's keys it is reused here, writing 1 as its
// version. Plain value records; thread of the profile load.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "profile/migrations/layout/eight_section_profile.h"
#include "profile/migrations/v2/profile_layout.h"

namespace Korvane::Lobby::Core::Profile::Update::V1 {

using Lumora::AsyncApi::ISerializer;

inline constexpr std::uint16_t LayoutVersion = 1;

// A layout-2 record stored with layout 1's number.
template <class T>
struct Kept : T {
  void Save(ISerializer& serializer) const { T::Save(serializer, LayoutVersion); }
  friend bool operator==(const Kept&, const Kept&) = default;
};

struct LootStore : V2::LootStore {
  void Save(ISerializer& serializer) const { Save(serializer, false); }
  void Save(ISerializer& serializer, bool isTimeRelative) const {
    V2::LootStore::Save(serializer, isTimeRelative, LayoutVersion);
  }
  friend bool operator==(const LootStore&, const LootStore&) = default;
};

// Layout 1 reads its characters as stored (layout 2 added the rule for a missing weapon).
struct CharactersStore : V2::CharactersStore {
  void Save(ISerializer& serializer) const { V2::CharactersStore::Save(serializer, LayoutVersion); }
  void Load(ISerializer& serializer) { V2::CharactersStore::Load(serializer, false); }
  friend bool operator==(const CharactersStore&, const CharactersStore&) = default;
};

using InfoStore = Kept<V2::InfoStore>;
using ResourcesStore = Kept<V2::ResourcesStore>;
using QuestsStore = Kept<V2::QuestsStore>;
using MatchDataStore = Kept<V2::MatchDataStore>;

struct StatsStore {
  static constexpr int HasNewLevelBit = 0, HasNewRankBit = 1, HasNewLeagueBit = 2, TutorialCompletedBit = 3,
                       ServerProfileBit = 4;

  std::uint32_t InternalXp = 0;  // total experience
  std::uint32_t InternalGlory = 0;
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

  std::uint32_t Xp() const { return InternalXp; }
  std::uint32_t Glory() const { return InternalGlory; }

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const StatsStore&, const StatsStore&) = default;
};

struct SyncStore {
  std::uint16_t Version = 0;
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
  using WeaponData = V2::ArsenalStore::WeaponData;

  std::uint16_t Version = 0;
  // Slot 0: the temporary weapon (element in bits 0-7, uses in 8-14, seen in 15); 1..59 the weapons.
  std::array<std::uint16_t, WeaponsCount> _weapons{};
  std::array<std::uint8_t, 4> _bodyArmors{};
  std::array<std::uint8_t, 4> _gloves{};

  std::uint8_t TempWeaponElement() const { return static_cast<std::uint8_t>(_weapons[0] & 0xFF); }
  GDI::EntityType TempWeaponType() const;
  std::uint8_t TempWeaponUses() const { return static_cast<std::uint8_t>(_weapons[0] >> 8 & 0x7F); }
  bool TempWeaponSeen() const { return (_weapons[0] >> 15) != 0; }
  void SetTempWeapon(GDI::EntityType type, std::uint8_t uses, bool seen);
  // 0..59, else Lumora::ArgumentOutOfRangeException.
  WeaponData Weapon(std::int32_t index) const;
  // 1..3, else Lumora::ArgumentOutOfRangeException.
  std::uint8_t BodyArmor(std::int32_t index) const;
  std::uint8_t Glove(std::int32_t index) const;

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const ArsenalStore&, const ArsenalStore&) = default;
};

using PlayerProfile =
    Layout::EightSectionProfile<LayoutVersion, InfoStore, StatsStore, ResourcesStore, LootStore, SyncStore,
                                ArsenalStore, CharactersStore, QuestsStore, MatchDataStore>;

template <class TSerializer>
using ProfileStorageDisk = Layout::OldProfileStorageDisk<PlayerProfile, TSerializer>;

}  // namespace Korvane::Lobby::Core::Profile::Update::V1
