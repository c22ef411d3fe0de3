// The record of a battle participant's player entity: identity, equipment, money and consumables brought
// in, performance counters, kill streaks, contract and event condition counters, lifecycle flags. Copied
// whole on every read and write; the host's game modes update it, clients mirror it. Main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "battle/world/player_id.h"
#include "battle/world/shoot_point_id.h"
#include "core/battle_data.h"
#include "framework/config/guid.h"
#include "framework/small_types.h"
#include "framework/store_ptr.h"
#include "framework/struct_array.h"
#include "gamedata/match_info.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/price.h"
#include "gamedata/quests_info.h"
#include "gamedata/stats_accum.h"
#include "platform/ecs_entity_manager.h"

namespace Korvane::Battle {

using Entities::PlayerId;
using GDI::Quests::EBattleCondition;

enum class EKillStreak : std::uint8_t {
  Assist = 0,
  FinishHim = 1,
  Kill = 2,
  ClearKill = 3,
  Liquidation = 4,
  Headshot = 5,
  KillSeries = 6,
  Revenge = 7,
  Rescue = 8
};

// Up to 62 bytes of UTF-8 inline with a 16-bit byte length; longer texts are cut on a character boundary.
struct InlineText62 {
  static constexpr std::uint16_t Capacity = 62;
  std::uint16_t Length = 0;
  char _bytes[Capacity] = {};

  InlineText62() = default;
  explicit InlineText62(std::string_view utf8);
  std::string_view View() const { return {_bytes, Length}; }
  std::string ToString() const { return std::string(View()); }
  bool IsEmpty() const { return Length == 0; }
};
static_assert(sizeof(InlineText62) == 64);

// Sessions whose players may have kill streaks or counters to send, a bit per slot: the setters of
// PlayerData mark a slot, and the host's once-a-second pass reads only the marked players' records (on a
// full host those come from memory) and unmarks those left with nothing to send. One table for the
// process: a mark of another world's player costs that pass one read. Main thread only.
class PendingAchievements {
 public:
  static void Mark(PlayerId id) {
    if (id.IsValid()) _slots[id.SessionId()] |= static_cast<std::uint16_t>(1u << id.Player());
  }
  static std::uint16_t Of(std::uint16_t sessionId) {
    return sessionId < PlayerId::SessionsCapacity ? _slots[sessionId] : std::uint16_t{0};
  }
  static void Unmark(std::uint16_t sessionId, int slot) {
    if (sessionId < PlayerId::SessionsCapacity)
      _slots[sessionId] = static_cast<std::uint16_t>(_slots[sessionId] & ~(1u << slot));
  }

 private:
  static inline std::array<std::uint16_t, PlayerId::SessionsCapacity> _slots{};
};

// Line-aligned, with what the per-frame passes and the host's sync read of every player (kill streaks,
// flags, id, team, uid, bot entity) in the record's first line: on a full host those lines come from
// memory, and the fields spread over four lines cost four.
struct alignas(64) PlayerData {
  static constexpr int ConditionsCount = 18;
  static constexpr int MatchCountersCount = 10;

  // The kill streaks and the quest and event flags are set through the setters, which mark the seat in
  // PendingAchievements: the host's pass reads no unmarked record.
  Lumora::Utils::Int16Flags _killStreaks;
  std::uint16_t _lastDamageScore = 0;
  Lumora::Utils::ByteFlags _flags;  // 0 IsLocal, 1 IsConnected, 3 IsPerksInited, 4 IsFinisher,
                                    // 5 IsMadeQuestCondition, 6 IsLeaver, 7 IsMadeEventCondition
  std::uint8_t _currentKillSeries = 0;
  PlayerId Id;
  std::uint8_t TeamId = 0, Level = 0;
  std::uint64_t Uid = 0;  // 0 for a bot
  Platform::Entity BotEntity;
  Lumora::Utils::StructBuffer::StructArray6<float> _lastKillTimesStack;  // newest at 0; 0 = none
  std::uint32_t _hardMoney = 0, _softMoney = 0;
  GDI::Entities::MobViewSkinData Skin;
  std::uint8_t Rank = 0;
  std::uint8_t TotalKills = 0, KillsWithoutReloading = 0, KillsWithoutChangePosition = 0,
               LiquidationSeriesPerLife = 0, LiquidationSeriesOfMatch = 0, TotalDeaths = 0, MaxKillSeries = 0;
  std::uint16_t TotalShoots = 0, TotalHits = 0, TotalHeadShots = 0;
  Lumora::DateTime JoinBattleTime, LeaveBattleTime;
  std::uint8_t AppVersionMajor = 0;
  std::uint16_t AppVersionMinor = 0, AppVersionBuild = 0;
  Lumora::Guid InstallId, AdvertisingId;
  InlineText62 AppsflyerId;
  std::uint32_t BattleNumber = 0;
  Lumora::Guid SessionKey, AppKey;
  std::uint8_t Kill = 0, Finish = 0, Assist = 0, ClearKill = 0, Liquidation = 0, Headshot = 0,
               KillseriesX = 0, DoubleKill = 0, TripleKill = 0, UltraKill = 0, Revenge = 0, Rescue = 0;
  std::uint8_t Movements = 0, AimUsed = 0, CoverJoin = 0;
  float CoverJoinTime = 0;  // seconds
  InlineText62 _name;
  Common::Core::Consumables Consumables, StartConsumables, BuyedConsumables;
  Lumora::Utils::StructBuffer::StructArray18<EBattleCondition> InterestedConditions;
  Lumora::Utils::StructBuffer::StructArray18<std::uint16_t> ConditionsCounters, ConditionsCountersDelta;
  GDI::EntityType MatchId;
  GDI::Matches::MatchInfo::EMapAppearance MatchAppearance = GDI::Matches::MatchInfo::EMapAppearance::Day;
  Lumora::Utils::StructBuffer::StructArray10<std::uint16_t> MatchCounters, MatchCountersDelta;
  std::uint16_t Ammo = 0;
  GDI::StatsAccum Stats;
  float DistanceMultiplier = 0;
  glm::vec3 Position{0};
  float YRotation = 0;
  Platform::Entity LastDamagedPlayer;
  Movement::ShootPointId LastShootPoint;
  float DeathTime = 0;
  Common::Core::BattleCharacterData CharacterData;
  bool ReadyForSpawn = false;
  float SpawnWaitStartTime = 0;
  float LastInputTime = 0;
  std::uint16_t HardMoneySpend = 0, SoftMoneySpend = 0;

  static PlayerData None() { return PlayerData(); }

  PlayerData() = default;
  // Reads the current design data (InitStats).
  PlayerData(PlayerId id, std::uint8_t team, std::string_view name, std::uint16_t health,
             std::uint32_t hardMoney, std::uint32_t softMoney, GDI::Entities::MobViewSkinData skin,
             const Common::Core::BattleCharacterData& characterData,
             const Common::Core::Consumables& consumables, std::uint64_t uid, std::uint8_t level,
             float distanceModifier);

  // Resets the stats from the design data; with a player entity also rebuilds its active perks.
  void Init(Platform::Entity playerEntity, Platform::EntityManager* manager = nullptr);
  void InitStats();

  std::uint16_t Health() const { return Stats.BaseStats.Health; }
  std::uint16_t Armor() const { return Stats.BaseStats.Armor; }
  std::int64_t HardMoneyLeft() const { return static_cast<std::int64_t>(_hardMoney) - HardMoneySpend; }
  std::int64_t SoftMoneyLeft() const { return static_cast<std::int64_t>(_softMoney) - SoftMoneySpend; }
  std::uint8_t CurrentKillSeries() const { return _currentKillSeries; }
  void SetCurrentKillSeries(std::uint8_t value);
  Common::Core::AllBuffs CharacterBuffs() const { return CharacterData.CharacterBuffs(); }
  GDI::WeaponItem CurrentWeapon() const { return CharacterData.EquipedWeapon; }
  const InlineText62& Name() const { return _name; }
  std::string Nickname() const;
  std::string NameString() const { return Nickname(); }

  bool IsLocal() const { return _flags[0]; }
  void SetIsLocal(bool v) { _flags[0] = v; }
  void SetIsConnected(bool v) { _flags[1] = v; }
  bool IsConnected() const { return _flags[1]; }
  bool IsPerksInited() const { return _flags[3]; }
  void SetIsPerksInited(bool v) { _flags[3] = v; }
  bool IsFinisher() const { return _flags[4]; }
  void SetIsFinisher(bool v) { _flags[4] = v; }
  bool IsMadeQuestCondition() const { return _flags[5]; }
  void SetIsMadeQuestCondition(bool v) {
    _flags[5] = v;
    if (v) PendingAchievements::Mark(Id);
  }
  bool IsLeaver() const { return _flags[6]; }
  void SetIsLeaver(bool v) { _flags[6] = v; }
  bool IsMadeEventCondition() const { return _flags[7]; }
  void SetIsMadeEventCondition(bool v) {
    _flags[7] = v;
    if (v) PendingAchievements::Mark(Id);
  }
  bool IsRealGamer() const { return Uid != 0; }
  bool HasBot() const { return !BotEntity.IsNull(); }
  bool IsHumanControlled() const { return Uid != 0 && BotEntity.IsNull(); }

  std::uint16_t KillStreaks() const { return _killStreaks.Value; }
  void SetKillStreaks(std::uint16_t v) {
    _killStreaks.Value = v;
    if (v != 0) PendingAchievements::Mark(Id);
  }
  bool HasKillStreak(EKillStreak kind) const;
  void SetLastDamageScore(std::uint16_t score) { _lastDamageScore = score; }
  std::uint16_t GetLastDamageScore() const { return _lastDamageScore; }
  void ClearKillStreaks() {
    _killStreaks.Value = 0;
    _lastDamageScore = 0;
  }

  // A spend is refused (false, nothing spent) when it would pass the 16-bit spend counter.
  bool IsCanSpendMoney(const GDI::Loot::Price& price) const;
  bool TrySpendMoney(const GDI::Loot::Price& price);
  // Mirrors the host's money left; the spend is clamped into 0 … 65535.
  void SetHardMoney(std::int64_t moneyLeft);
  void SetSoftMoney(std::int64_t moneyLeft);

  void SetKillTime(float time);
  void AddKill();
  void SetKillStreak(EKillStreak kind);
  void CollectQuest(EBattleCondition condition, std::uint16_t value);
  void SyncQuestConditionCounters(const Lumora::Utils::StructBuffer::StructArray18<std::uint16_t>& counters);
  void SyncMatchConditionCounters(const Lumora::Utils::StructBuffer::StructArray10<std::uint16_t>& counters);

  // By Uid only.
  friend bool operator==(const PlayerData& a, const PlayerData& b) { return a.Uid == b.Uid; }
  std::size_t GetHashCode() const { return std::hash<std::uint64_t>{}(Uid); }
  std::string ToString() const;  // "Player {0}({1})"

 private:
  enum class SpendCheck { Ok, NotEnough, Unsupported };
  SpendCheck CheckSpend(const GDI::Loot::Price& price) const;
};

}  // namespace Korvane::Battle
