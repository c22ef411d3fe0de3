// Quests section of the player profile: three contract packs (six contracts each, a score towards a
// reward line, weekly renewal and per-contract cooldowns) and the daily tasks. Plain value record; main
// thread (reads the current design data, the platform clock and the shared random source).
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/config/guid.h"
#include "framework/store_ptr.h"
#include "framework/struct_array.h"
#include "gamedata/quests_info.h"

namespace Lumora::AsyncApi {
class ISerializer;
}

namespace Korvane::Profile::Store {

struct QuestsStore {
  static constexpr std::uint8_t AllGroups = 255;
  static constexpr std::uint8_t TaskClaimed = 255;
  static constexpr std::int32_t TaskEntries = 11;     // entries 0..10, one per task condition
  static constexpr std::int32_t DailyListEntry = 11;  // 255: the daily list reward was taken
  static constexpr std::int32_t SlotsPerPack = 6;

  // One contract slot.
  struct QuestData {
    static constexpr std::uint16_t CooldownMarker = 0xFF00;

    Lumora::Guid _guid;
    std::uint16_t _uid = 0;    // active: the condition uid; cooldown: 0xFF00 | bits 16..23 of the end
    std::uint16_t _score = 0;  // active: progress; cooldown: bits 0..15 of the end (minutes)

    bool IsOnCooldown() const { return (_uid >> 8) == 0xFF; }
    bool IsActive() const { return !IsOnCooldown(); }
    void SetIsOnCooldown(bool value);
    std::uint16_t Uid() const { return _uid < CooldownMarker ? _uid : 0; }
    std::uint16_t Score() const { return IsActive() ? _score : 0; }
    const Lumora::Guid& Guid() const { return _guid; }
    GDI::Quests::EBattleCondition Condition() const;
    std::uint16_t ScoreReward() const;
    GDI::Quests::EQuestComplexity Complexity() const;
    bool IsDoneWaitClaim() const;
    Lumora::DateTime CooldawnEndTime() const;
    // Only on cooldown; the minutes are held to 24 bits (a time before the reference point stores 0).
    void SetCooldawnEndTime(const Lumora::DateTime& utc);
    bool IsCooldownComplete() const;
    // Progress stops at 65535.
    void AddCountersByCondition(GDI::Quests::EBattleCondition condition, std::uint16_t value);
    void SetCountersByCondition(GDI::Quests::EBattleCondition condition, std::uint16_t value);
    std::uint16_t GetCounterByCondition(GDI::Quests::EBattleCondition condition) const;
    // A complexity without cooldown hours throws Lumora::ArgumentOutOfRangeException.
    void StartCooldown();
    void SetCondition(std::uint16_t uid);

    void Save(Lumora::AsyncApi::ISerializer& serializer) const;
    // An all-zero GUID becomes a new random one.
    void Load(Lumora::AsyncApi::ISerializer& serializer);

    friend bool operator==(const QuestData&, const QuestData&) = default;
  };

  struct ContractsPackData {
    std::uint16_t Score = 0;
    std::uint16_t ClaimedBits = 0;
    Lumora::Utils::StructBuffer::StructArray6<QuestData> Items;

    // Slot indexes above 5 throw Lumora::ArgumentOutOfRangeException.
    bool TryClaim(std::int32_t index);
    // Steps of 16 or more throw Lumora::ArgumentOutOfRangeException (16 claim bits); a step beyond the
    // reward line Lumora::IndexOutOfRangeException.
    bool TryClaimLine(GDI::Quests::EQuestGroup group, std::int32_t index);
    void Reset(GDI::Quests::EQuestGroup group, bool all);
    bool ResetCooldowns(GDI::Quests::EQuestGroup group);
    // Draws a condition of the slot's complexity that no active slot of the pack holds; when the pack has
    // too few, one already held is taken (logged) rather than drawing forever.
    void ResetCondition(GDI::Quests::EQuestGroup group, std::int32_t index);
    Lumora::DateTime GetNearestReset() const;
    void AddCountersQuests(GDI::Quests::EBattleCondition condition, std::uint16_t value);
    void SetCountersQuests(GDI::Quests::EBattleCondition condition, std::uint16_t value);

    // With an empty name no enclosing object.
    void Save(Lumora::AsyncApi::ISerializer& serializer, std::string_view name) const;
    void Load(Lumora::AsyncApi::ISerializer& serializer, std::string_view name);

    friend bool operator==(const ContractsPackData&, const ContractsPackData&) = default;
  };

  std::uint16_t Version = 0;
  std::uint32_t TimeResetTasks = 0;      // seconds after the reference point
  std::uint32_t TimeResetContracts = 0;  // seconds after the reference point
  ContractsPackData ContractsCuba;
  ContractsPackData ContractsHotel;
  ContractsPackData ContractsAirport;
  // Entries 0..10: progress per task condition, 255 claimed; entry 11: 255 when the daily list reward was
  // taken. Stored after the packs; a section stored without them reads back with the progress untouched.
  Lumora::Utils::StructBuffer::StructArray12<std::uint8_t> ProgressByTask;

  // The indexer: with the common-contracts toggle every group gives the Cuba pack; otherwise another
  // group throws Lumora::ArgumentOutOfRangeException ("group").
  ContractsPackData& Pack(GDI::Quests::EQuestGroup group);
  std::int32_t TimeLeftToResetQuests() const;
  std::int32_t TimeLeftToResetTasks() const;
  static Lumora::DateTime NearMondayTime();
  static Lumora::DateTime TomorrowTime();
  Lumora::DateTime GetNearestTimer() const;
  bool ResetReadyQuests();
  void ContractsReset(std::uint8_t group);
  void TasksReset();
  // Conditions above 10 throw Lumora::ArgumentOutOfRangeException.
  bool TasksTryClaim(GDI::Quests::ETaskCondition condition);
  // Refused while the daily list reward of the day was already taken.
  bool TasksTryClaimDaily();
  // A claimed task stays claimed; an unclaimed one stops at 254.
  void AddCountersTasks(GDI::Quests::ETaskCondition condition, std::uint8_t value);

  void SetupFreshProfileState();
  void Save(Lumora::AsyncApi::ISerializer& serializer) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer);

  friend bool operator==(const QuestsStore&, const QuestsStore&) = default;
};

}  // namespace Korvane::Profile::Store
