// Profile layout 20270, frozen: the player profile as the game stored it while 20270 was the current
// layout, read only to upgrade an old file. Plain value records; thread of the profile load.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gamedata/entity_type.h"
#include "gamedata/owned_items.h"
#include "profile/migrations/layout/nine_section_profile.h"
#include "profile/migrations/layout/old_profile_storage.h"
#include "profile/migrations/layout/shared_sections.h"
#include "profile/store/loot_reward.h"

namespace Korvane::Lobby::Core::Profile::Update::V20270 {

using Lumora::AsyncApi::ISerializer;

inline constexpr std::uint16_t LayoutVersion = 20270;

using InfoStore = Layout::InfoStoreT<LayoutVersion>;
using StatsStore = Layout::StatsStoreT<LayoutVersion>;
using ResourcesStore = Layout::ResourcesStoreT<LayoutVersion>;
using SyncStore = Layout::SyncStoreT<LayoutVersion>;
using QuestsStore = Layout::QuestsStoreT<LayoutVersion>;
using QuestData = Layout::QuestData;
using ContractsPackData = Layout::ContractsPackData;
using MatchStore = Layout::MatchStoreT<LayoutVersion>;
using MatchData = Layout::MatchData;

struct LootStore {
  static constexpr int TimerBoxCount = 10;
  static constexpr int PayBoxesCount = 5;
  static constexpr int ImmediatelyBoxesCount = 10;
  using BoxStore = Layout::BoxStoreT<true>;

  std::uint16_t Version = 0;
  ::Korvane::Profile::Loot::RewardBox RewardBox;
  std::uint8_t _boughtTimerSlots = 0;
  std::array<BoxStore, TimerBoxCount> TimerBoxes{};
  std::array<BoxStore, PayBoxesCount> PayBoxes{};
  std::array<BoxStore, ImmediatelyBoxesCount> ImmediatelyBoxes{};

  // An index at or past the capacity reads an empty box and writes nothing.
  BoxStore GetTimerBox(std::uint8_t index) const {
    return index < TimerBoxCount ? TimerBoxes[index] : BoxStore();
  }
  BoxStore GetPayBox(std::uint8_t index) const {
    return index < PayBoxesCount ? PayBoxes[index] : BoxStore();
  }
  BoxStore GetImmediatelyBox(std::uint8_t index) const {
    return index < ImmediatelyBoxesCount ? ImmediatelyBoxes[index] : BoxStore();
  }
  void SetTimerBox(std::uint8_t index, const BoxStore& box) {
    if (index < TimerBoxCount) TimerBoxes[index] = box;
  }
  void SetPayBox(std::uint8_t index, const BoxStore& box) {
    if (index < PayBoxesCount) PayBoxes[index] = box;
  }
  void SetImmediatelyBox(std::uint8_t index, const BoxStore& box) {
    if (index < ImmediatelyBoxesCount) ImmediatelyBoxes[index] = box;
  }

  struct Internal {
    static void SetData(LootStore& loot, const ::Korvane::Profile::Loot::RewardBox& rewardBox,
                        std::uint8_t boughtTimerSlots) {
      loot.RewardBox = rewardBox;
      loot._boughtTimerSlots = boughtTimerSlots;
    }
  };

  void Save(ISerializer& serializer) const { Save(serializer, false); }
  void Load(ISerializer& serializer) { Load(serializer, false); }
  void Save(ISerializer& serializer, bool isTimeRelative) const;
  // A box object that is absent keeps the slot's value.
  void Load(ISerializer& serializer, bool isTimeRelative);
  friend bool operator==(const LootStore&, const LootStore&) = default;
};

struct ArsenalStore {
  static constexpr int WeaponsCount = 60;  // element 0 is never addressed
  static constexpr int StoredWeapons = 59;
  static constexpr int FirstTempIndex = 250;
  static constexpr int TempCount = 3;

  struct TempWeapon {
    GDI::WeaponItem Weapon;
    std::int64_t GetDate = 0;  // seconds after the reference point when it was lent; not stored
    bool WasSeen = false;
    std::uint8_t _useCount = 0;

    TempWeapon() = default;
    TempWeapon(GDI::WeaponItem weapon, std::int32_t useCount, bool wasSeen);
    std::uint8_t UseCount() const { return _useCount; }
    void SetUseCount(std::int64_t count) {
      _useCount = static_cast<std::uint8_t>(count < 0 ? 0 : count > 255 ? 255 : count);
    }
    friend bool operator==(const TempWeapon&, const TempWeapon&) = default;
  };

  std::uint16_t Version = 0;
  std::array<GDI::WeaponData, WeaponsCount> _weapons{};
  std::array<std::uint8_t, 4> _bodyArmors{};
  std::array<std::uint8_t, 4> _gloves{};
  std::array<std::uint8_t, 4> _armors{};  // chest, glove, pants, head
  std::array<TempWeapon, TempCount> _tempWeapons{};

  // 1..59 in place; 250..252 a copy of the temporary weapon's data. Any other index throws
  // Lumora::ArgumentOutOfRangeException.
  GDI::WeaponData Weapon(std::int32_t index) const;
  GDI::WeaponData& WeaponMut(std::int32_t index);
  // 250..252, else Lumora::ArgumentOutOfRangeException ("Temp weapon index is invalid").
  const TempWeapon& GetTempWeapon(std::int32_t index) const;
  void SetTempWeapon(std::int32_t index, const TempWeapon& weapon);
  // With Arsenal 2.0 on: the single chest and glove levels, any index; else 1..3.
  std::uint8_t& BodyArmor(std::int32_t index);
  std::uint8_t& Glove(std::int32_t index);
  std::uint8_t& ArmorLevelChest() { return _armors[0]; }
  std::uint8_t& ArmorLevelGlove() { return _armors[1]; }
  std::uint8_t& ArmorLevelPants() { return _armors[2]; }
  std::uint8_t& ArmorLevelHead() { return _armors[3]; }

  void Save(ISerializer& serializer) const;
  // Temporary weapons are read only from a section of version 2 or more.
  void Load(ISerializer& serializer);
  friend bool operator==(const ArsenalStore&, const ArsenalStore&) = default;
};

struct CharactersStore {
  static constexpr int SkinsCount = 16;
  using SkinData = Layout::SkinData;
  using Skins = std::array<SkinData, SkinsCount>;

  std::uint16_t Version = 0;
  std::uint8_t EquippedWeaponIndex = 0;
  std::uint8_t EquippedWearData = 0;  // ArmorChest in bits 0-3, ArmorGlove in bits 4-7
  Skins _bodySkins{};
  Skins _headSkins{};
  Skins _glovesSkins{};
  Skins _hatSkins{};
  Skins _glassesSkins{};
  std::uint8_t _equippedBodySkin = 0;
  std::uint8_t _equippedHeadSkin = 0;
  std::uint8_t _equippedHatSkin = 0;
  std::uint8_t _equippedGlassesSkin = 0;
  std::uint8_t _equippedGlovesSkin = 0;

  std::uint8_t GetEquippedWear(GDI::EWear kind) const {
    return Layout::GetWearNibble(EquippedWearData, kind);
  }
  void SetEquippedWear(GDI::EWear kind, std::uint8_t value) {
    Layout::SetWearNibble(EquippedWearData, kind, value);
  }
  // The fresh-profile weapon equipped and the first skin of each group available. Throws
  // Lumora::InvalidOperationException without design data.
  void SetupFreshProfileState();

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  friend bool operator==(const CharactersStore&, const CharactersStore&) = default;
};

using PlayerProfile =
    Layout::NineSectionProfile<LayoutVersion, InfoStore, StatsStore, ResourcesStore, LootStore, SyncStore,
                               ArsenalStore, CharactersStore, QuestsStore, MatchStore>;

template <class TSerializer>
using ProfileStorageDisk = Layout::OldProfileStorageDisk<PlayerProfile, TSerializer>;

}  // namespace Korvane::Lobby::Core::Profile::Update::V20270
