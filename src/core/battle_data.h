// Battle hand-over records of one match: the match session the match maker builds (BattleData) with its up
// to 16 players, each with equipment, buffs and consumables. Plain values; main thread.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/config/guid.h"
#include "framework/store_ptr.h"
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

  const Buff& operator[](int index) const { return _buffs[index]; }
  const Buff& GetElement(int index) const { return _buffs[index]; }
  static constexpr int Length() { return Capacity; }
  int GetCount() const;
  // The filled slots in slot order, as perk ids (0x7000 | element) and levels.
  std::vector<SelectedBuff> ToArray() const;
  std::int32_t GetHashCode() const;
  std::string ToString() const;
  bool operator==(const AllBuffs&) const = default;

 private:
  std::array<Buff, Capacity> _buffs{};
};

// [SECTION] BattleCharacterData

class BattleCharacterData {
 public:
  struct TL {
    EntityType Type;  // None: no piece
    std::uint8_t Level = 0;
    bool operator==(const TL&) const = default;
  };

  GDI::WeaponItem EquipedWeapon;

  void SetArmor(TL chest, TL glove, TL pants, TL head);
  const TL& ArmorChest() const { return _armorChest; }
  const TL& ArmorGlove() const { return _armorGlove; }
  const TL& ArmorPants() const { return _armorPants; }
  const TL& ArmorHead() const { return _armorHead; }

  AllBuffs CharacterBuffs() const { return _characterBuffs; }
  void SetCharacterBuffs(const AllBuffs& buffs) { _characterBuffs = buffs; }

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

// The 18 interested conditions, all slots always present.
using ConditionArray = std::array<EBattleCondition, 18>;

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
  // Whole seconds from the reference point, cut toward zero, kept in 32 bits.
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
