// Battle player record. Main thread (design data, logger).
#include "battle/world/player_data.h"

#include <algorithm>
#include <limits>

#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/battle_info.h"
#include "gamedata/consumables.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/perk_settings.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"

namespace Korvane::Battle {

using GDI::Quests::EBattleCondition;
using Lumora::Utils::Logger::Debug;

namespace {

// Null while no design data is set, so callers test the result before using it.
const GDI::GDInfo* CurrentInfo() {
  return GDI::GDInfo::Internal::InfoRef;
}

// The sum is formed as an int, so 255 + 1 stops at 255 instead of wrapping to 0. There is no lower
// bound: b must not take the sum below zero.
std::uint8_t AddSat8(std::uint8_t a, int b) {
  return static_cast<std::uint8_t>(std::min(255, a + b));
}

}  // namespace

// [SECTION] Inline text

InlineText62::InlineText62(std::string_view utf8) {
  // n becomes the count of bytes kept. For a 63-byte text ending in a two-byte character, n starts
  // at 62, utf8[62] is a continuation byte, and n drops to 61, so the whole character is left out.
  std::size_t n = std::min<std::size_t>(utf8.size(), Capacity);
  // Step back over continuation bytes so a multi-byte character is never split.
  if (n < utf8.size()) {
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  }
  // No terminator is written, and a full 62-byte text leaves no room for one: read the bytes
  // together with Length.
  std::copy_n(utf8.data(), n, _bytes);
  Length = static_cast<std::uint16_t>(n);
}

// [SECTION] Construction

PlayerData::PlayerData(PlayerId id, std::uint8_t team, std::string_view name, std::uint16_t health,
                       std::uint32_t hardMoney, std::uint32_t softMoney, GDI::Entities::MobViewSkinData skin,
                       const Common::Core::BattleCharacterData& characterData,
                       const Common::Core::Consumables& consumables, std::uint64_t uid, std::uint8_t level,
                       float distanceModifier) {
  Id = id;
  TeamId = team;
  Uid = uid;
  _name = InlineText62(name);
  CharacterData = characterData;
  LastShootPoint = Movement::ShootPointId::Undefined();
  this->Consumables = consumables;
  StartConsumables = consumables;
  // The extremes stand for "not yet": the lowest float lies before any battle time, and the
  // largest, used for LastInputTime, lies after any.
  DeathTime = SpawnWaitStartTime = std::numeric_limits<float>::lowest();
  LastInputTime = std::numeric_limits<float>::max();
  ReadyForSpawn = false;
  _hardMoney = hardMoney;
  _softMoney = softMoney;
  Level = level;
  Skin = skin;
  DistanceMultiplier = distanceModifier;
  // Must follow the assignments of CharacterData and Uid, because InitStats reads both. The null
  // entity ends Init before the perks part.
  Init(Platform::Entity::Null());
  // Must come after Init, which replaces BaseStats and would wipe it. A later Init call drops this
  // value too and leaves the health that the design data gives.
  Stats.BaseStats.Health = health;
}

// The stats are rebuilt from scratch: InitStats resets nothing itself and writes on top of what it
// finds, so the base values and the neutral multipliers of 1 have to be in place first.
void PlayerData::Init(Platform::Entity playerEntity, Platform::EntityManager* manager) {
  Stats.BaseStats = GDI::Base();
  Stats.BaseStats.WeaponShake = 1;
  Stats.BaseStats.ActivePerkCooldownMult = 1;
  Stats.BaseStats.CharacterShake = 1;
  Stats.Percents = GDI::Percents();
  InitStats();
  SetIsPerksInited(false);
  if (playerEntity.IsNull()) return;

  Buffs::ActivePerksData perks;
  for (const GDI::Perks::SelectedBuff& buff : CharacterData.CharacterBuffs()) {
    // Null both when the buff type has no info and when its info is not a buff setting. Either way
    // only this buff is skipped and the rest are still added.
    const auto* settings = dynamic_cast<const GDI::Perks::BuffSettings*>(buff.Type.Info());
    if (settings == nullptr) {
      Debug::LogError(Lumora::StringFormat("[{0}] - ReadyToPlay: Perk {1} is not found in settings. Skipped",
                                           "PlayerData", buff.Type.ToString()));
      continue;
    }
    if (settings->Kind == GDI::Perks::BuffKind::None) continue;
    // Passive buffs pass through the loop without effect here; only active perks are collected.
    if (dynamic_cast<const GDI::Perks::Active::ActivePerkSettings*>(settings) != nullptr)
      perks.AddPerk(*settings, buff.Level, false);
  }
  // Without a manager from the caller, the one of the player's own session is used, or that of
  // session 1 when the id is not valid.
  Platform::EntityManager* store =
      manager != nullptr ? manager : EntitiesWorld::GetEntityManager(Id.IsValid() ? Id.SessionId() : 1);
  // The component is overwritten whole, never added: an entity without it keeps none, and the
  // perks just collected are dropped.
  if (store != nullptr && store->HasComponent<Buffs::ActivePerksData>(playerEntity))
    store->SetComponentData(playerEntity, perks);
}

// Each source is optional. A missing one is skipped and leaves its fields as they were, which
// after Init means the base values.
void PlayerData::InitStats() {
  const GDI::GDInfo* gd = CurrentInfo();
  if (gd == nullptr) return;
  if (const auto* consumables = gd->Consumables(); consumables != nullptr && consumables->AmmoPackInBattle) {
    if (const auto* ammo = dynamic_cast<const GDI::Perks::Consumables::AmmoConsumableSettings*>(
            consumables->AmmoPackInBattle->Consumable.Info()))
      Stats.BaseStats.PiercingBulletDamage = ammo->DamagePercent;
  }
  // Every player gets the stats of the hero at index 0. The weapon is applied afterwards, to the
  // same Stats.
  if (const auto* hero = GDI::EntityTypes::GetMobType(GDI::EMobCategory::Heroes, 0).Info())
    hero->UpdateStats(Stats);
  if (const auto* weapons = gd->Weapons();
      weapons != nullptr && CharacterData.EquipedWeapon.Info() != nullptr)
    CharacterData.EquipedWeapon.UpdateStats(Stats, weapons->ModulesPercents);
  if (const auto* battle = gd->BattleInfo()) {
    // Chosen by Uid and not by BotEntity, so a real player whose seat has a bot entity still gets
    // the human cooldown.
    Stats.BaseStats.MoveCooldown = Uid != 0 ? battle->HumanMovementCooldown : battle->BotMovementCooldown;
    Stats.BaseStats.CoverCooldown = battle->CoverCooldown;
  }
  // Assigned, not added, and done last: it replaces any armor the hero or weapon step has set.
  Stats.BaseStats.Armor = CharacterData.TotalArmorValue();
}

// [SECTION] Properties

void PlayerData::SetCurrentKillSeries(std::uint8_t value) {
  _currentKillSeries = value;
  // Only ever raised here, so resetting the current series to 0 keeps the best one.
  MaxKillSeries = std::max(MaxKillSeries, value);
}

std::string PlayerData::Nickname() const {
  // Falls back from the player's own name to the default name in the design data, then to an empty
  // string.
  if (!_name.IsEmpty()) return _name.ToString();
  if (const auto* gd = CurrentInfo(); gd != nullptr && gd->ProfileFreshData() != nullptr)
    return gd->ProfileFreshData()->DefaultPlayerName;
  return std::string();
}

bool PlayerData::HasKillStreak(EKillStreak kind) const {
  const auto bit = static_cast<int>(kind);
  // The range test comes first so that a kind beyond the flag word reads as not set instead of
  // indexing outside it.
  return bit < Lumora::Utils::Int16Flags::Count && _killStreaks[bit];
}

std::string PlayerData::ToString() const {
  return Lumora::StringFormat("Player {0}({1})", Nickname(), Id.ToString());
}

// [SECTION] Money

PlayerData::SpendCheck PlayerData::CheckSpend(const GDI::Loot::Price& price) const {
  // Signed and 64 bits wide, since the money left can be negative once a mirrored spend exceeds
  // what was brought in; such a balance then compares as too small. With 100 brought in and 30
  // spent, a price of 70 passes and 71 is refused.
  std::int64_t left = 0;
  std::uint16_t spent = 0;
  switch (price.Currency) {
    case GDI::ECurrency::MoneyHard:
      left = HardMoneyLeft();
      spent = HardMoneySpend;
      break;
    case GDI::ECurrency::MoneySoft:
      left = SoftMoneyLeft();
      spent = SoftMoneySpend;
      break;
    default:
      return SpendCheck::Unsupported;
  }
  if (left < static_cast<std::int64_t>(price.Amount)) return SpendCheck::NotEnough;
  // Refused: a spend past 65,535 would wrap the counter and make the money grow back.
  if (static_cast<std::uint32_t>(spent) + price.Amount > 65535u) return SpendCheck::NotEnough;
  return SpendCheck::Ok;
}

// Changes nothing. Only an unsupported currency is logged; too little money is a normal answer and
// stays silent.
bool PlayerData::IsCanSpendMoney(const GDI::Loot::Price& price) const {
  const SpendCheck check = CheckSpend(price);
  if (check == SpendCheck::Unsupported) {
    Debug::LogError(Lumora::StringFormat(
        "[PlayerData] - IsCanSpendMoney: resource type {0} not supported in battle", price.Currency));
  }
  return check == SpendCheck::Ok;
}

bool PlayerData::TrySpendMoney(const GDI::Loot::Price& price) {
  // The check is repeated here, so a caller need not ask IsCanSpendMoney first.
  const SpendCheck check = CheckSpend(price);
  if (check == SpendCheck::Unsupported) {
    Debug::LogError(Lumora::StringFormat(
        "[PlayerData] - TrySpendMoney: resource type {0} not supported in battle", price.Currency));
    return false;
  }
  if (check != SpendCheck::Ok) return false;
  if (price.Currency == GDI::ECurrency::MoneyHard) {
    // The cast cannot wrap, because CheckSpend has already limited the sum to 65,535. The other
    // branch can only be soft money, as any other currency was turned away above.
    HardMoneySpend = static_cast<std::uint16_t>(HardMoneySpend + price.Amount);
  } else {
    SoftMoneySpend = static_cast<std::uint16_t>(SoftMoneySpend + price.Amount);
  }
  return true;
}

void PlayerData::SetHardMoney(std::int64_t moneyLeft) {
  // Only the spend is stored, so it is worked back from the balance: 1000 brought in and 400 left
  // gives 600. A balance above the starting sum clamps to 0, and HardMoneyLeft then reports the
  // starting sum.
  HardMoneySpend = static_cast<std::uint16_t>(std::clamp<std::int64_t>(_hardMoney - moneyLeft, 0, 65535));
}

void PlayerData::SetSoftMoney(std::int64_t moneyLeft) {
  SoftMoneySpend = static_cast<std::uint16_t>(std::clamp<std::int64_t>(_softMoney - moneyLeft, 0, 65535));
}

// [SECTION] Kills and streaks

void PlayerData::SetKillTime(float time) {
  // Runs from the oldest slot down so that each time is copied before it is overwritten; the sixth
  // oldest falls out.
  for (int i = 5; i > 0; --i) _lastKillTimesStack[i] = _lastKillTimesStack[i - 1];
  _lastKillTimesStack[0] = time;
}

void PlayerData::AddKill() {
  TotalKills = AddSat8(TotalKills, 1);
  // Goes through the setter so that MaxKillSeries follows.
  SetCurrentKillSeries(AddSat8(_currentKillSeries, 1));
  KillsWithoutChangePosition = AddSat8(KillsWithoutChangePosition, 1);
  KillsWithoutReloading = AddSat8(KillsWithoutReloading, 1);

  // At least 1 after the increment, so the remainder tests cannot fire on zero. Each condition
  // repeats on its multiples: the one for three kills counts at 3, 6 and 9.
  const int n = KillsWithoutReloading;
  if (n % 3 == 0) CollectQuest(EBattleCondition::Kill3_WithoutReload, 1);
  if (n % 4 == 0) CollectQuest(EBattleCondition::Kill4_WithoutReload, 1);
  if (n % 5 == 0) CollectQuest(EBattleCondition::Kill5_WithoutReload, 1);

  // Several conditions can count on one kill: the sixth from the same position counts those for 2,
  // 3 and 6.
  const int m = KillsWithoutChangePosition;
  if (m % 2 == 0) CollectQuest(EBattleCondition::Kill2_WithoutChangePosition, 1);
  if (m % 3 == 0) CollectQuest(EBattleCondition::Kill3_WithoutChangePosition, 1);
  if (m % 5 == 0) CollectQuest(EBattleCondition::Kill5_WithoutChangePosition, 1);
  if (m % 6 == 0) CollectQuest(EBattleCondition::Kill6_WithoutChangePosition, 1);
  if (m % 7 == 0) CollectQuest(EBattleCondition::Kill7_WithoutChangePosition, 1);
  if (m % 8 == 0) CollectQuest(EBattleCondition::Kill8_WithoutChangePosition, 1);

  // t[0] is taken as the time of this kill, so SetKillTime must run before AddKill. The > 0 tests
  // skip empty slots. Kills at 100, 120 and 140 count for two kills (20 <= 30) and for three (40
  // <= 45).
  const auto& t = _lastKillTimesStack;
  if (t[1] > 0 && t[0] - t[1] <= 30) CollectQuest(EBattleCondition::Kill2_With30SecondPeriod, 1);
  if (t[2] > 0 && t[0] - t[2] <= 45) CollectQuest(EBattleCondition::Kill3_With45SecondPeriod, 1);
  if (t[4] > 0 && t[0] - t[4] <= 60) CollectQuest(EBattleCondition::Kill5_With60SecondPeriod, 1);
}

void PlayerData::SetKillStreak(EKillStreak kind) {
  const auto bit = static_cast<int>(kind);
  if (bit >= Lumora::Utils::Int16Flags::Count) {
    Debug::LogError(Lumora::StringFormat("[PlayerData] - SetKillStreak: kind {0} out of range", bit));
    return;
  }
  // Without a match nothing is recorded, neither the flag nor the counters below.
  if (MatchId == GDI::EntityType::None) return;
  _killStreaks[bit] = true;
  // Needed because the bit above is written directly, past SetKillStreaks and its own mark.
  PendingAchievements::Mark(Id);
  switch (kind) {
    case EKillStreak::Assist:
      Assist = AddSat8(Assist, 1);
      CollectQuest(EBattleCondition::KS_Assist, 1);
      break;
    case EKillStreak::FinishHim:
      Finish = AddSat8(Finish, 1);
      break;
    case EKillStreak::Kill:
      Kill = AddSat8(Kill, 1);
      break;
    case EKillStreak::ClearKill:
      ClearKill = AddSat8(ClearKill, 1);
      CollectQuest(EBattleCondition::KS_ClearKill, 1);
      break;
    case EKillStreak::Liquidation:
      Liquidation = AddSat8(Liquidation, 1);
      CollectQuest(EBattleCondition::KS_Liquidation, 1);
      LiquidationSeriesPerLife = AddSat8(LiquidationSeriesPerLife, 1);
      LiquidationSeriesOfMatch = AddSat8(LiquidationSeriesOfMatch, 1);
      // Compared for equality, so the condition counts once, on the third, and not on the fourth.
      if (LiquidationSeriesPerLife == 3) CollectQuest(EBattleCondition::Take3LiquidationSeriesPerLife, 1);
      if (LiquidationSeriesOfMatch == 5) {
        CollectQuest(EBattleCondition::Take5LiquidationSeriesOfMatch, 1);
      } else if (LiquidationSeriesOfMatch == 4) {
        CollectQuest(EBattleCondition::Take4LiquidationSeriesOfMatch, 1);
      }
      break;
    case EKillStreak::Headshot:
      Headshot = AddSat8(Headshot, 1);
      break;
    case EKillStreak::KillSeries:
      KillseriesX = AddSat8(KillseriesX, 1);
      // Reads the series length that AddKill raises, so AddKill has to come first. A length of 4
      // adds to KillseriesX alone.
      if (_currentKillSeries == 2) {
        DoubleKill = AddSat8(DoubleKill, 1);
        CollectQuest(EBattleCondition::KS_Kill2, 1);
      } else if (_currentKillSeries == 3) {
        TripleKill = AddSat8(TripleKill, 1);
        CollectQuest(EBattleCondition::KS_Kill3, 1);
      } else if (_currentKillSeries == 5) {
        UltraKill = AddSat8(UltraKill, 1);
        CollectQuest(EBattleCondition::KS_Kill5, 1);
      }
      break;
    case EKillStreak::Revenge:
      Revenge = AddSat8(Revenge, 1);
      CollectQuest(EBattleCondition::KS_Revenge, 1);
      break;
    case EKillStreak::Rescue:
      Rescue = AddSat8(Rescue, 1);
      CollectQuest(EBattleCondition::KS_Help, 1);
      break;
  }
}

void PlayerData::CollectQuest(EBattleCondition condition, std::uint16_t value) {
  // While a bot entity is attached to the seat, no condition progress is gathered.
  if (HasBot()) return;
  // There is no break: a condition listed in two slots advances both counters.
  for (int i = 0; i < ConditionsCount; ++i) {
    if (InterestedConditions[i] != condition) continue;
    SetIsMadeQuestCondition(true);
    ConditionsCounters[i] = static_cast<std::uint16_t>(std::min(65535, ConditionsCounters[i] + value));
  }
  // The contract counters above work without a match; only the event counters below need one.
  if (MatchId == GDI::EntityType::None) return;
  const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(MatchId.Info());
  if (match == nullptr) {
    Debug::LogError(
        Lumora::StringFormat("[PlayerData] - CollectQuest: event with id {0} not found", MatchId.ToString()));
    return;
  }
  const auto* rewards = match->Rewards();
  if (rewards == nullptr) return;
  const auto& list = rewards->GetRewards(MatchAppearance);
  // Counter i belongs to reward i of the list for this map appearance, so null entries are passed
  // over without shifting the later ones.
  const int count = static_cast<int>(std::min<std::size_t>(list.size(), MatchCountersCount));
  for (int i = 0; i < count; ++i) {
    if (list[static_cast<std::size_t>(i)] == nullptr ||
        list[static_cast<std::size_t>(i)]->Condition != condition)
      continue;
    SetIsMadeEventCondition(true);
    MatchCounters[i] = static_cast<std::uint16_t>(std::min(65535, MatchCounters[i] + value));
  }
  if (list.size() > MatchCountersCount) {
    static bool logged = false;  // once per process: the design data does not change within a match
    if (!logged) {
      logged = true;
      Debug::LogError(Lumora::StringFormat(
          "[PlayerData] - CollectQuest: match {0} has {1} conditional rewards, counting {2}",
          MatchId.ToString(), list.size(), MatchCountersCount));
    }
  }
}

void PlayerData::SyncQuestConditionCounters(
    const Lumora::Utils::StructBuffer::StructArray18<std::uint16_t>& counters) {
  for (int i = 0; i < ConditionsCount; ++i) {
    // Taken before the counter is overwritten. The subtraction is done in int, so a drop from 7 to
    // 5 gives 2; the direction is lost, and an unchanged counter resets its delta to 0.
    ConditionsCountersDelta[i] = static_cast<std::uint16_t>(std::abs(counters[i] - ConditionsCounters[i]));
    ConditionsCounters[i] = counters[i];
  }
}

void PlayerData::SyncMatchConditionCounters(
    const Lumora::Utils::StructBuffer::StructArray10<std::uint16_t>& counters) {
  for (int i = 0; i < MatchCountersCount; ++i) {
    // As with the quest counters, the received value wins even when lower, and neither the event
    // flag nor the pending mark is set.
    MatchCountersDelta[i] = static_cast<std::uint16_t>(std::abs(counters[i] - MatchCounters[i]));
    MatchCounters[i] = counters[i];
  }
}

}  // namespace Korvane::Battle
