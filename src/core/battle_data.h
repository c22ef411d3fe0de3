// Battle hand-over records of one match: the match session the match maker builds (BattleData) with its up
// to 16 players, each with equipment, buffs and consumables. Plain values; main thread.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/config/guid.h"
#include "framework/enumerable_wrapper.h"
#include "framework/store_ptr.h"
#include "framework/struct_array.h"
#include "gamedata/battle_match_setting.h"
#include "gamedata/entity_type.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/owned_items.h"
#include "gamedata/quests_info.h"
#include "gamedata/selected_buff.h"
#include "messaging/serializer.h"

namespace Korvane::Common::Core {

using GDI::EntityType;
using GDI::Perks::BuffLevel;
using GDI::Perks::BuffSettings;
using GDI::Perks::SelectedBuff;
using GDI::Quests::EBattleCondition;
using Lumora::AsyncApi::ISerializer;

// [SECTION] AllBuffs

class AllBuffs {
 public:
  struct Buff {
    std::uint8_t Element = 0;  // element of the buff id: kind Buff, subcategory 0
    BuffLevel Level = BuffLevel::Off;

    Buff() = default;
    Buff(std::uint8_t element, BuffLevel level) : Element(element), Level(level) {}
    bool IsFilled() const { return Element != 0 && Level != BuffLevel::Off; }
    bool operator==(const Buff&) const = default;
  };

  static constexpr int Capacity = 18;

  AllBuffs() = default;
  // nullptr: ArgumentNullException "items"; more than 18: ArgumentOutOfRangeException "items".
  explicit AllBuffs(const std::vector<SelectedBuff>* items);

  // Keeps one slot per element at the highest level given; a full list logs and drops the buff.
  void AddBuff(std::uint8_t element, BuffLevel level);

  // Walks a copy of the list: the filled slots in slot order, as perk ids (0x7000 | element) and levels.
  class Enumerator {
   public:
    explicit Enumerator(const Lumora::Utils::StructBuffer::StructArray18<Buff>& buffs) : _buffs(buffs) {}
    bool MoveNext();
    SelectedBuff Current() const;
    void Reset() { _index = -1; }

   private:
    Lumora::Utils::StructBuffer::StructArray18<Buff> _buffs;
    int _index = -1;
  };

  // Index outside 0 … 17: Lumora::IndexOutOfRangeException.
  const Buff& operator[](int index) const { return _buffs[index]; }
  const Buff& GetElement(int index) const { return _buffs[index]; }
  static constexpr int Length() { return Capacity; }
  int GetCount() const;
  Enumerator GetEnumerator() const { return Enumerator(_buffs); }
  // Range-for over the filled slots (the same sequence as GetEnumerator).
  class Iterator;
  Iterator begin() const;
  Iterator end() const;
  // The filled slots in slot order, as perk ids (0x7000 | element) and levels.
  std::vector<SelectedBuff> ToArray() const;
  std::int32_t GetHashCode() const;
  std::string ToString() const;
  bool operator==(const AllBuffs&) const = default;

 private:
  Lumora::Utils::StructBuffer::StructArray18<Buff> _buffs{};
};

class AllBuffs::Iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = SelectedBuff;
  using difference_type = std::ptrdiff_t;

  Iterator() = default;
  Iterator(const AllBuffs* list, int index) : _list(list), _index(index) { SkipUnfilled(); }
  SelectedBuff operator*() const;
  Iterator& operator++() {
    ++_index;
    SkipUnfilled();
    return *this;
  }
  void operator++(int) { ++*this; }
  friend bool operator==(const Iterator& a, const Iterator& b) { return a._index == b._index; }

 private:
  void SkipUnfilled() {
    while (_index < Capacity && !_list->_buffs[_index].IsFilled()) ++_index;
  }
  const AllBuffs* _list = nullptr;
  int _index = Capacity;
};

inline AllBuffs::Iterator AllBuffs::begin() const {
  return Iterator(this, 0);
}
inline AllBuffs::Iterator AllBuffs::end() const {
  return Iterator(this, Capacity);
}

// [SECTION] BattleCharacterData

class BattleCharacterData {
 public:
  struct TL {
    EntityType Type;  // None: no piece
    std::uint8_t Level = 0;
    bool operator==(const TL&) const = default;
  };

  // A perk granted by an armor piece: its design-data settings and level.
  using EquipmentBuff = std::pair<const BuffSettings*, BuffLevel>;

  // Walks the perks of the pieces chest, glove, pants, head, each at the smaller of the piece's tier for
  // its upgrade level and Level5. Holds copies of the pieces, so it may outlive the record. MoveNext reads
  // the current design data: a piece without equipment info has no perks; a perk id without settings is
  // logged and skipped; a non-empty piece while no design data is loaded: InvalidOperationException.
  class EquipmentBuffsEnumerator {
   public:
    EquipmentBuffsEnumerator(const TL& chest, const TL& glove, const TL& pants, const TL& head, bool getEmpty)
        : _pieces{chest, glove, pants, head}, _getEmpty(getEmpty) {}
    bool MoveNext();
    EquipmentBuff Current() const { return _current; }
    void Reset() {
      _pieceIndex = 0;
      _perkIndex = 0;
    }
    void Dispose() { Reset(); }

   private:
    bool NextPerkOfPiece(const TL& piece);

    TL _pieces[4];
    int _pieceIndex = 0;
    int _perkIndex = 0;
    bool _getEmpty = false;
    EquipmentBuff _current{nullptr, BuffLevel::Off};
  };
  using EquipmentBuffs = Lumora::Utils::Runtime::EnumerableWrapper<EquipmentBuff, EquipmentBuffsEnumerator>;

  GDI::WeaponItem EquipedWeapon;

  void SetArmor(TL chest, TL glove, TL pants, TL head);
  const TL& ArmorChest() const { return _armorChest; }
  const TL& ArmorGlove() const { return _armorGlove; }
  const TL& ArmorPants() const { return _armorPants; }
  const TL& ArmorHead() const { return _armorHead; }

  AllBuffs CharacterBuffs() const { return _characterBuffs; }
  void SetCharacterBuffs(const AllBuffs& buffs) { _characterBuffs = buffs; }

  // Armor of one piece in the current design data, cut to 16 bits: 0 for the empty id, and for element 0
  // while Arsenal 2.0 is off; else the armor of the piece's upgrade row. A non-empty piece while no design
  // data is loaded: InvalidOperationException; an id without equipment info: KeyNotFoundException.
  static std::uint16_t GetArmorPartValue(const TL& piece);
  std::uint16_t ArmorChestValue() const { return GetArmorPartValue(_armorChest); }
  std::uint16_t ArmorGloveValue() const { return GetArmorPartValue(_armorGlove); }
  std::uint16_t ArmorPantsValue() const { return GetArmorPartValue(_armorPants); }
  std::uint16_t ArmorHeadValue() const { return GetArmorPartValue(_armorHead); }
  // The four pieces' armor, summed in 16 bits.
  std::uint16_t TotalArmorValue() const;

  // The perks the armor pieces grant; empty when getEmpty is true. The shared reusable sequence (see
  // EnumerableWrapper): walk it before the next GetEquipmentBuffs call.
  EquipmentBuffs& GetEquipmentBuffs(bool getEmpty) const {
    return EquipmentBuffs::Get(
        EquipmentBuffsEnumerator(_armorChest, _armorGlove, _armorPants, _armorHead, getEmpty));
  }

  static std::int32_t GetHash(const TL& piece);
  std::int32_t GetHashCode() const;
  std::string ToString() const;

  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
  static BattleCharacterData CreateAndLoad(ISerializer& serializer);
  bool operator==(const BattleCharacterData&) const = default;

 private:
  TL _armorChest;
  TL _armorGlove;
  TL _armorPants;
  TL _armorHead;
  AllBuffs _characterBuffs;
};

// [SECTION] Consumables

struct Consumable {
  std::uint16_t Count = 0;
};

struct Consumables {
  std::uint16_t CoverPiercingCount = 0;
  std::uint16_t MediKitCount = 0;
  std::uint16_t DroneCount = 0;

  Consumables() = default;
  Consumables(std::uint16_t coverPiercing, std::uint16_t mediKit, std::uint16_t drone)
      : CoverPiercingCount(coverPiercing), MediKitCount(mediKit), DroneCount(drone) {}
  std::int32_t GetHashCode() const;
  std::string ToString() const;
  bool operator==(const Consumables&) const = default;
};

// [SECTION] BattlePlayerData

// The 18 interested conditions, all slots always present; its hash is the XOR of the 18 values.
using ConditionArray = Lumora::Utils::StructBuffer::StructArray18<EBattleCondition>;

class BattlePlayerData {
 public:
  BattlePlayerData() = default;
  BattlePlayerData(std::optional<std::string> name, std::uint64_t userId, std::uint8_t level,
                   const BattleCharacterData& characterData, std::uint16_t health, std::uint32_t hardMoney,
                   std::uint32_t softMoney, const Korvane::Common::Core::Consumables& consumables,
                   const GDI::Entities::MobViewSkinData& skin, const ConditionArray& interestedConditions,
                   std::uint8_t rank, const Lumora::DateTime& joinBattleTime,
                   std::optional<std::string> appVersion, std::optional<std::string> sessionKey,
                   std::optional<std::string> installId, std::optional<std::string> appKey,
                   std::optional<std::string> advertisingId, std::optional<std::string> appsflyerId,
                   std::uint32_t battleNumber);

  // Fixed at construction; texts are std::nullopt when missing.
  Lumora::DateTime JoinBattleTime{};
  std::uint64_t UserId = 0;  // 0: empty slot
  std::optional<std::string> Name;
  std::optional<std::string> AppVersion;
  std::optional<std::string> InstallId;
  std::optional<std::string> SessionKey;
  std::optional<std::string> AppKey;
  std::optional<std::string> AdvertisingId;
  std::optional<std::string> AppsflyerId;
  std::uint32_t BattleNumber = 0;
  ConditionArray InterestedConditions{};
  BattleCharacterData CharacterData;
  std::uint16_t Health = 0;
  std::uint32_t HardMoney = 0;
  std::uint32_t SoftMoney = 0;
  Korvane::Common::Core::Consumables Consumables;
  GDI::Entities::MobViewSkinData Skin;
  std::uint8_t Level = 0;
  std::uint8_t Rank = 0;

  bool IsEmpty() const { return UserId == 0; }
  // The record checksum stored as "hash"; the client and the match maker compare it.
  std::int32_t GetHashCode() const;
  std::string ToString() const;

  void Save(ISerializer& serializer) const;
  // A "uid" of 0 gives the all-zero record; a checksum mismatch is logged, the record returned anyway.
  static BattlePlayerData Load(ISerializer& serializer);
};

// [SECTION] BattleData

class BattleData {
 public:
  static constexpr int MaxPlayers = 16;

  GameSpecific::GDI::Matches::BattleMatchSetting MatchSetting;
  Lumora::Guid BattleKey{};
  std::uint32_t SessionId = 0;
  std::uint32_t _matchEndTime = 0;  // whole seconds from the UTC reference point 2020-01-01
  std::uint8_t Tier = 0;
  bool IsTest = false;                                 // not stored
  std::array<BattlePlayerData, MaxPlayers> Players{};  // player_01 .. player_16, filled from the first

  EntityType MatchId() const { return MatchSetting.MatchId(); }
  std::chrono::system_clock::time_point MatchEndTime() const;
  // Whole seconds from the reference point, cut toward zero, kept in 32 bits: a time before the reference
  // point is 0, one beyond the 32 bits their largest value.
  void SetMatchEndTime(std::chrono::system_clock::time_point utc);

  // Copies the player into the first empty slot; nothing is stored when all 16 are taken.
  void AddPlayerData(const BattlePlayerData& player);
  // The player with that uid, or the all-zero record. uid 0: ArgumentNullException; no player at all:
  // InvalidOperationException.
  BattlePlayerData GetPlayer(std::uint64_t uid) const;

  // Written and read through the JSON serializer only (its reader finds fields by name).
  void Save(ISerializer& serializer) const;
  void Load(ISerializer& serializer);
};

// 2020-01-01 00:00:00 UTC: hand-over records count their times from it.
std::chrono::system_clock::time_point UtcRefPoint();

}  // namespace Korvane::Common::Core
