// Timed buff, active-perk, consumable, drone and bot records. Main thread (logs, random draws).
#include "battle/world/buff_records.h"

#include <algorithm>
#include <cmath>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/consumables.h"
#include "platform/clock.h"

namespace Korvane::Battle::Buffs {

using Lumora::Utils::Logger::Debug;
namespace Active = GDI::Perks::Active;

// [SECTION] Timed buff

namespace {
// Runs timed effects as a small state machine: Ready, Start, Active, Finish, an optional RollBack,
// Cooldowning, Cooldown and Ready again. The named steps of a buff check the state they leave and
// do nothing from another one, while Process, called once per frame, takes the steps and advances
// Progress from 0 to 1 within a phase. Active perks put three such buffs in slots and let one run
// at a time; consumables carry them as well. The drone record instead draws random waits between
// searches.
void MoveTo(TemporaryBuff& buff, BuffState to, bool resetProgress, const char* line) {
  buff.State = to;
  if (resetProgress) buff.Progress = 0;
  Debug::Log(line);
}
}  // namespace

// Progress keeps its old value here; Activate clears it on the next Process call.
void TemporaryBuff::Start() {
  if (State == BuffState::Ready) MoveTo(*this, BuffState::Start, false, "[TemporaryBuff] - Start: Started");
}
void TemporaryBuff::Activate() {
  if (State == BuffState::Start)
    MoveTo(*this, BuffState::Active, true, "[TemporaryBuff] - Activate: Activated");
}
void TemporaryBuff::Finish() {
  if (State == BuffState::Active)
    MoveTo(*this, BuffState::Finish, false, "[TemporaryBuff] - Finish: Finished");
}
// Also accepts Active, so a running buff can be cut short. Progress restarts at 0 because the next
// phase is timed from here, and without a rollback time that phase is skipped.
void TemporaryBuff::Deactivate() {
  if (State != BuffState::Active && State != BuffState::Finish) return;
  if (RollbackTime > 0) {
    MoveTo(*this, BuffState::RollBack, true, "[TemporaryBuff] - Deactivate: Deactivated to rollback");
  } else {
    MoveTo(*this, BuffState::Cooldowning, true, "[TemporaryBuff] - Deactivate: Deactivated to cooldown");
  }
}
// Progress stays at 1 or more through Cooldowning until Cooldown() clears it on the next Process
// call.
void TemporaryBuff::Rollbacked() {
  if (State == BuffState::RollBack) {
    MoveTo(*this, BuffState::Cooldowning, false, "[TemporaryBuff] - Rollbacked: Rollbacked");
  }
}
void TemporaryBuff::Cooldown() {
  if (State == BuffState::Cooldowning)
    MoveTo(*this, BuffState::Cooldown, true, "[TemporaryBuff] - Cooldown: ");
}
void TemporaryBuff::Ready() {
  if (State == BuffState::Cooldown)
    MoveTo(*this, BuffState::Ready, false, "[TemporaryBuff] - Ready: Is ready");
}
// Ends the buff from any other state at once, with no rollback. A Ready buff stays Ready even if a
// cooldown is asked for, and a buff already cooling down starts its cooldown over.
void TemporaryBuff::ForceFinish(bool startCooldown) {
  if (State == BuffState::Ready) return;
  State = startCooldown ? BuffState::Cooldown : BuffState::Ready;
  Progress = 0;
}

void TemporaryBuffStateMachine::Process(TemporaryBuff& buff, float timeMult) {
  // Uses the unscaled frame time, so slowing a buff has to come in through timeMult.
  Process(buff, timeMult, Platform::Clock::Default().UnscaledDeltaTime());
}

void TemporaryBuffStateMachine::Process(TemporaryBuff& buff, float timeMult, float unscaledDeltaTime) {
  // States that last a single step are left first, so a buff found in Start becomes Active and is
  // already timed in this same call.
  switch (buff.State) {
    case BuffState::Ready:
      return;
    case BuffState::Start:
      buff.Activate();
      break;
    case BuffState::Finish:
      buff.Deactivate();
      break;
    case BuffState::Cooldowning:
      buff.Cooldown();
      break;
    default:
      break;
  }
  float length = 0;
  switch (buff.State) {
    case BuffState::Cooldowning:
    case BuffState::Cooldown:
      length = buff.CooldownTime;
      break;
    case BuffState::RollBack:
      length = buff.RollbackTime;
      break;
    case BuffState::Active:
      length = buff.ActiveTime;
      break;
    default:
      // Ready, Start and Finish have been left by now, so this is reached only by a state that has
      // no phase to time.
      throw Lumora::ArgumentOutOfRangeException(
          Lumora::StringFormat("{0} = {1}", "State", static_cast<int>(buff.State)));
  }
  // A larger multiplier makes a phase last longer: 0.5 s of a 10 s phase at 2 adds 0.5 / 10 / 2 =
  // 0.025. The lower bound limits how fast a phase can run, and a non-finite value counts as 1.
  const float mult = std::isfinite(timeMult) ? std::max(timeMult, MinTimeMult) : 1.0f;
  // A negative or non-finite frame time adds nothing, so progress never runs backwards or turns
  // into NaN.
  const float dt = std::isfinite(unscaledDeltaTime) ? std::max(unscaledDeltaTime, 0.0f) : 0.0f;
  // Written as a negation so that a NaN length also ends the phase.
  if (!(length > 0)) {
    buff.Progress = 1;  // a phase without length ends now, and 0/0 never reaches the progress
  } else {
    buff.Progress += dt / length / mult;
  }
  // At most one phase ends per call, and the time beyond 1 is not carried over: one long frame
  // cannot skip the phases that follow.
  if (buff.Progress >= 1) {
    switch (buff.State) {
      case BuffState::Active:
        buff.Finish();
        break;
      case BuffState::RollBack:
        buff.Rollbacked();
        break;
      case BuffState::Cooldown:
        buff.Ready();
        break;
      default:
        break;
    }
  }
}

// [SECTION] Active perks

void ActivePerksData::AddPerk(const GDI::Perks::BuffSettings& settings, GDI::Perks::BuffLevel level,
                              bool startOnCooldown) {
  const GDI::Perks::BuffTimer& timers = settings.GetTimers(level);
  ActivePerkData perk(settings.Kind, 0);
  float rollback = 0;
  switch (settings.Kind) {
    case BuffKind::Active_HoldBreath: {
      // A cast to a reference throws std::bad_cast when the settings object is not of the type its
      // Kind claims.
      const auto& typed = dynamic_cast<const Active::HoldBreathPerkSettings&>(settings);
      // Without parameters for this level the perk is still added, with Params 0.
      if (const auto* p = typed.GetParams(level)) {
        // Packs four coefficients into one value, the first in the lowest byte: 1, 2, 3, 4 give
        // 0x04030201. Narrowing to a byte first keeps the fields apart. The last one is widened to
        // unsigned because a byte of 128 or more shifted by 24 overflows a signed int.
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
      // This kind and the two below leave rollback at 0, so their buffs go from Finish straight to
      // the cooldown.
      const auto& typed = dynamic_cast<const Active::KillerShotPerkSettings&>(settings);
      perk.Params = Lumora::Utils::ByteMult(typed.GetDamageMultiplier(level)).GetRawData();
      break;
    }
    // The result of the cast is dropped; it is there to throw when the settings have the wrong
    // type.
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
      // The perk skips its active phase and begins in the cooldown. The shared flag makes
      // StartPerk refuse the other perks too while it is set.
      perk.Buff.State = BuffState::Cooldown;
      IsOnGlobalCooldown = true;
    }
  }
  if (!AssignPerk(perk)) {
    // Logs the kind from the settings, since perk may have been replaced by a default record
    // above.
    Debug::LogError(Lumora::StringFormat("[{0}] - {1}: To many active perks selected, skipped {2}",
                                         "ActivePerksData", "AddPerk", settings.Kind));
  }
}

// The kind alone decides the slot. The last three kinds share Perk3, so adding Chameleon after
// DeadlyShot replaces it and still returns true.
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

void ActivePerksData::StartPerk(ActivePerkData& perk) {
  // A started perk leaves Ready at once, so IsAllInactive refuses a second start even in the same
  // frame, before any Process call.
  const bool allowed =
      !IsOnGlobalCooldown && perk.Kind != BuffKind::None && perk.Buff == BuffState::Ready && IsAllInactive();
  if (!allowed) {
    Debug::LogWarning(Lumora::StringFormat("[{0}] - {1}: Perk {2} cant be started", "ActivePerksData",
                                           "StartPerk", perk.Kind));
    return;
  }
  Debug::Log(
      Lumora::StringFormat("[{0}] - {1}: Started perk {2}", "ActivePerksData", "StartPerk", perk.Kind));
  perk.Buff.Start();
}

// Cooldown counts as inactive, but RollBack and Cooldowning do not: another perk has to wait until
// they are over.
bool ActivePerksData::IsAllInactive() const {
  for (const ActivePerkData* p : {&Perk1, &Perk2, &Perk3}) {
    if (p->Buff.State != BuffState::Ready && p->Buff.State != BuffState::Cooldown) return false;
  }
  return true;
}

void ActivePerksData::ForceTerminatePerks() {
  // Perks that are Ready stay so; running ones go to Cooldown, and cooldowns under way begin again
  // at 0.
  for (ActivePerkData* p : {&Perk1, &Perk2, &Perk3}) p->Buff.ForceFinish(true);
}

float ActivePerksData::CooldownOf(const ActivePerkData& perk) const {
  // Shows whichever cooldown is further behind: own progress 0.7 with global 0.4 gives 0.4.
  if (perk.Buff.IsCooldown()) return std::min(perk.Buff.Progress, GlobalCooldownProgress);
  return IsOnGlobalCooldown ? GlobalCooldownProgress : 0.0f;
}

bool ActivePerksData::TryGetActivePerk(ActivePerkData& perk) const {
  for (const ActivePerkData* p : {&Perk1, &Perk2, &Perk3}) {
    if (p->Buff.State != BuffState::Ready && p->Buff.State != BuffState::Cooldown) {
      perk = *p;
      return true;
    }
  }
  // perk is overwritten even when nothing runs, so callers must go by the return value.
  perk = Perk1;
  return false;
}

namespace {
// Whole seconds in the record's byte range; longer times saturate instead of wrapping.
float WholeSeconds(float seconds) {
  // NaN fails the comparison and becomes 0, as does negative infinity; positive infinity becomes
  // 255.
  if (!std::isfinite(seconds)) return seconds > 0 ? 255.0f : 0.0f;
  return std::clamp(std::nearbyint(seconds), 0.0f, 255.0f);
}
TemporaryBuff FromSettings(const GDI::Perks::BuffSettings* settings) {
  // A consumable without settings gets a default buff, while its count is still stored by the
  // constructor below.
  if (settings == nullptr) return {};
  // Consumables use the base level's times, whatever the level of the player's other items.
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
  // Targets holds six: a larger design value would overrun it.
  MaxTargets = std::min<std::uint8_t>(maxTargets, static_cast<std::uint8_t>(decltype(Targets)::MaxCount()));
  // Comes last because the draw reads both search times, which must be set by then.
  DrawNextSearch();
}

void DroneData::DrawNextSearch() {
  const float lo = static_cast<float>(MinSearchTime);
  const float hi = static_cast<float>(MaxSearchTime);
  // Spreads the draw linearly between the limits: 2 and 6 with a draw of 0.25 give 3.
  NextSearchTimer = lo + (hi - lo) * Lumora::Utils::RandomManager::NextFloat();
}

void DroneData::AddTarget(PlayerId target) {
  // A target beyond the list's capacity is dropped without notice, but the next search time is
  // drawn all the same.
  if (Targets.Count() < Targets.MaxCount()) Targets.Add(target);
  DrawNextSearch();
}

}  // namespace Korvane::Battle::Buffs
