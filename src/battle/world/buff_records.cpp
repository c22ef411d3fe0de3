// Timed buff, active-perk, consumable, drone and bot records. Main thread (logs, random draws).
#include "battle/world/buff_records.h"

#include <algorithm>
#include <cmath>

#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/consumables.h"

namespace Korvane::Battle::Buffs {

using Lumora::Utils::Logger::Debug;
namespace Active = GDI::Perks::Active;

void ActivePerksData::AddPerk(const GDI::Perks::BuffSettings& settings, GDI::Perks::BuffLevel level,
                              bool startOnCooldown) {
  const GDI::Perks::BuffTimer& timers = settings.GetTimers(level);
  ActivePerkData perk(settings.Kind, 0);
  float rollback = 0;
  switch (settings.Kind) {
    case BuffKind::Active_HoldBreath: {
      const auto& typed = dynamic_cast<const Active::HoldBreathPerkSettings&>(settings);
      if (const auto* p = typed.GetParams(level)) {
        perk.Params = static_cast<std::uint8_t>(p->HoldCoeff) |
                      static_cast<std::uint8_t>(p->HoldRollbackCoeff) << 8 |
                      static_cast<std::uint8_t>(p->HoldWeaponCoeff) << 16 |
                      static_cast<std::uint32_t>(static_cast<std::uint8_t>(p->HoldWeaponRollbackCoeff)) << 24;
      }
      rollback = timers.RollBackTime;
      break;
    }
    case BuffKind::Active_Concentration: {
      const auto& typed = dynamic_cast<const Active::ConcentrationPerkSettings&>(settings);
      if (const auto* p = typed.GetParams(level))
        perk.Params = Lumora::Utils::ByteMult(p->SlowMoMult).GetRawData();
      rollback = timers.RollBackTime;
      break;
    }
    case BuffKind::Active_DeadlyShot: {
      const auto& typed = dynamic_cast<const Active::KillerShotPerkSettings&>(settings);
      perk.Params = Lumora::Utils::ByteMult(typed.GetDamageMultiplier(level)).GetRawData();
      break;
    }
    case BuffKind::Active_BattleRage:
      (void)dynamic_cast<const Active::BattleRagePerkSettings&>(settings);
      perk.Params = 1;
      break;
    case BuffKind::Active_Chameleon:
      (void)dynamic_cast<const Active::ChameleonPerkSettings&>(settings);
      perk.Params = 1;
      break;
    default:
      perk = ActivePerkData();
      break;
  }
  if (perk.Kind != BuffKind::None) {
    perk.Buff = TemporaryBuff(timers.ActiveTime, rollback, timers.CooldownTime);
    if (startOnCooldown) {
      perk.Buff.State = BuffState::Cooldown;
      IsOnGlobalCooldown = true;
    }
  }
  if (!AssignPerk(perk)) {
    Debug::LogError(Lumora::StringFormat("[{0}] - {1}: To many active perks selected, skipped {2}",
                                         "ActivePerksData", "AddPerk", settings.Kind));
  }
}

bool ActivePerksData::AssignPerk(const ActivePerkData& perk) {
  switch (perk.Kind) {
    case BuffKind::Active_HoldBreath:
      Perk1 = perk;
      return true;
    case BuffKind::Active_Concentration:
      Perk2 = perk;
      return true;
    case BuffKind::Active_DeadlyShot:
    case BuffKind::Active_BattleRage:
    case BuffKind::Active_Chameleon:
      Perk3 = perk;
      return true;
    case BuffKind::None:
      Debug::LogError("[ActivePerksData] - AssignPerk: Trying to assign -None- Perk");
      return false;
    default:
      return false;
  }
}

bool ActivePerksData::TryGetActivePerk(ActivePerkData& perk) const {
  for (const ActivePerkData* p : {&Perk1, &Perk2, &Perk3}) {
    if (p->Buff.State != BuffState::Ready && p->Buff.State != BuffState::Cooldown) {
      perk = *p;
      return true;
    }
  }
  perk = Perk1;
  return false;
}

namespace {
// Whole seconds kept modulo 256, as the record stores them.
float WholeSeconds(float seconds) {
  const auto rounded = static_cast<std::int64_t>(std::nearbyint(std::isfinite(seconds) ? seconds : 0.0f));
  return static_cast<float>(static_cast<std::uint8_t>(rounded & 0xFF));
}
TemporaryBuff FromSettings(const GDI::Perks::BuffSettings* settings) {
  if (settings == nullptr) return {};
  const auto& t = settings->Timers.BaseLevel;
  return TemporaryBuff(WholeSeconds(t.ActiveTime), WholeSeconds(t.CooldownTime));
}
}  // namespace

ConsumablesData::ConsumablesData(std::uint16_t coverPiercingCount,
                                 const GDI::Perks::Consumables::AmmoConsumableSettings* ammo,
                                 std::uint16_t medkitCount,
                                 const GDI::Perks::Consumables::DefenceRestoreConsumable* medkit,
                                 std::uint16_t droneCount,
                                 const GDI::Perks::Consumables::DroneConsumableSettings* drone)
    : CoverPiercingState(FromSettings(ammo)),
      CoverPiercingCount(coverPiercingCount),
      MedikitState(FromSettings(medkit)),
      MedikitValue(medkit != nullptr ? medkit->RestoreCoeff : 0),
      MedikitCount(medkitCount),
      DroneState(FromSettings(drone)),
      DroneCount(droneCount) {}

DroneData::DroneData(PlayerId owner, std::uint8_t maxTargets, Lumora::Utils::ByteMult minSearchTime,
                     Lumora::Utils::ByteMult maxSearchTime, float workTime)
    : Owner(owner),
      MaxTargets(maxTargets),
      MinSearchTime(minSearchTime),
      MaxSearchTime(maxSearchTime),
      TotalWorkTimer(workTime) {
  const float lo = static_cast<float>(minSearchTime);
  const float hi = static_cast<float>(maxSearchTime);
  NextSearchTimer = lo + (hi - lo) * Lumora::Utils::RandomManager::NextFloat();
}

}  // namespace Korvane::Battle::Buffs

namespace Korvane::Battle::AI {

BotData::AIState BotData::AIState::ForIndex(std::uint8_t botIndex) {
  AIState state;
  state.StateEndTime = std::numeric_limits<float>::quiet_NaN();
  state.BotIndex = botIndex;
  return state;
}

BotData BotData::CreateNew(std::uint8_t botIndex, PlayerId owner, std::uint8_t level) {
  BotData bot;
  bot.Owner = owner;
  bot.AI = AIState::ForIndex(botIndex);
  bot.Level = std::clamp<std::uint8_t>(level, 1, 100);
  return bot;
}

}  // namespace Korvane::Battle::AI
