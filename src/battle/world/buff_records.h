// Per-player records of timed effects that the battle world holds and the combat systems run: timed
// buffs, the three active-perk slots, consumables, drones and the backpack slot request (the bot record is
// in bot_data.h). Fixed-size values copied whole; main thread.
#pragma once

#include <cstdint>
#include <limits>

#include "battle/world/player_id.h"
#include "battle/world/shoot_point_id.h"
#include "core/battle_data.h"
#include "framework/small_types.h"
#include "framework/struct_list.h"
#include "gamedata/perk_settings.h"
#include "gamedata/selected_buff.h"

namespace Korvane::GDI::Perks::Consumables {
class AmmoConsumableSettings;
class DefenceRestoreConsumable;
class DroneConsumableSettings;
}  // namespace Korvane::GDI::Perks::Consumables

namespace Korvane::Battle::Buffs {

using Entities::PlayerId;
using GDI::Perks::BuffKind;
using GDI::Perks::Conditional::BuffState;

// [SECTION] Timed buff

struct TemporaryBuff {
  float ActiveTime = 0, RollbackTime = 0, CooldownTime = 0;  // seconds
  float Progress = 0;                                        // of the current timed phase
  BuffState State = BuffState::Ready;

  constexpr TemporaryBuff() = default;
  constexpr TemporaryBuff(float active, float rollback, float cooldown)
      : ActiveTime(active), RollbackTime(rollback), CooldownTime(cooldown) {}
  constexpr TemporaryBuff(float active, float cooldown) : ActiveTime(active), CooldownTime(cooldown) {}
  constexpr bool IsCooldown() const {
    return State == BuffState::Cooldowning || State == BuffState::Cooldown;
  }
  friend constexpr bool operator==(const TemporaryBuff& b, BuffState s) { return b.State == s; }

  // Phase transitions: each acts only from its source state and logs the change.
  void Start();
  void Activate();
  void Finish();
  void Deactivate();  // from Active or Finish: to RollBack when there is a roll-back time, else Cooldowning
  void Rollbacked();
  void Cooldown();
  void Ready();
  void ForceFinish(bool startCooldown);  // any state but Ready: to Cooldown or Ready, silently
};

struct TemporaryBuffStateMachine {
  // Below this a time multiplier would stall a phase or run it backwards.
  static constexpr float MinTimeMult = 1e-3f;

  // Advances the buff by one frame of the default clock's unscaled time. Start, Finish and Cooldowning
  // last exactly one step; timeMult below 1 runs the timed phase faster. A phase of length 0 or less ends
  // in the step that enters it. ArgumentOutOfRangeException for a state outside the enumeration.
  static void Process(TemporaryBuff& buff, float timeMult);
  static void Process(TemporaryBuff& buff, float timeMult, float unscaledDeltaTime);
};

// [SECTION] Active perks

struct ActivePerkData {
  TemporaryBuff Buff;
  std::uint32_t Params = 0;  // kind-specific bytes
  BuffKind Kind = BuffKind::None;

  constexpr ActivePerkData() = default;
  constexpr ActivePerkData(BuffKind kind, std::uint32_t params) : Params(params), Kind(kind) {}
  std::int8_t GetHoldBreathMult() const { return static_cast<std::int8_t>(Params & 0xFF); }
  std::int8_t GetHoldBreathRollbackMult() const { return static_cast<std::int8_t>((Params >> 8) & 0xFF); }
  std::int8_t GetHoldBreathWeaponMult() const { return static_cast<std::int8_t>((Params >> 16) & 0xFF); }
  std::int8_t GetHoldBreathWeaponRollbackMult() const {
    return static_cast<std::int8_t>((Params >> 24) & 0xFF);
  }
  float GetSlowTimeMult() const {
    return static_cast<float>(Lumora::Utils::ByteMult(static_cast<std::uint8_t>(Params)));
  }
  float GetKillerShotDamageMult() const { return GetSlowTimeMult(); }
};

struct ActivePerksData {
  ActivePerkData Perk1;  // hold breath
  ActivePerkData Perk2;  // concentration
  ActivePerkData Perk3;  // deadly shot, battle rage or chameleon
  bool IsOnGlobalCooldown = false;
  float GlobalCooldownProgress = 0;

  // Builds the record from the design settings at the level and stores it in its slot; a slot already
  // taken by another kind is replaced, a kind without a slot logs and is skipped.
  void AddPerk(const GDI::Perks::BuffSettings& settings, GDI::Perks::BuffLevel level, bool startOnCooldown);
  bool AssignPerk(const ActivePerkData& perk);
  // Start the perk when no other perk runs, the global cooldown is off and it is Ready; else a warning.
  void StartPerk1() { StartPerk(Perk1); }
  void StartPerk2() { StartPerk(Perk2); }
  void StartPerk3() { StartPerk(Perk3); }
  void StartPerk(ActivePerkData& perk);
  // For the HUD: the cooling perk's progress (at most the global one), else the global cooldown's, else 0.
  float GetPerk1Cooldown() const { return CooldownOf(Perk1); }
  float GetPerk2Cooldown() const { return CooldownOf(Perk2); }
  float GetPerk3Cooldown() const { return CooldownOf(Perk3); }
  bool IsAllReady() const {
    return Perk1.Buff == BuffState::Ready && Perk2.Buff == BuffState::Ready && Perk3.Buff == BuffState::Ready;
  }
  bool IsAllInactive() const;
  // Every perk that is not Ready goes to Cooldown with progress 0.
  void ForceTerminatePerks();
  // The first perk neither Ready nor Cooldown; else a copy of Perk1 and false.
  bool TryGetActivePerk(ActivePerkData& perk) const;

 private:
  float CooldownOf(const ActivePerkData& perk) const;
};

// [SECTION] Consumables and drones

struct ConsumablesData {
  TemporaryBuff CoverPiercingState;
  std::uint16_t CoverPiercingCount = 0;
  TemporaryBuff MedikitState;
  std::uint8_t MedikitValue = 0;  // percent of the maximum hit points one medkit restores
  std::uint16_t MedikitCount = 0;
  float DefenceValueAccum = 0;
  TemporaryBuff DroneState;
  std::uint16_t DroneCount = 0;

  ConsumablesData() = default;
  // Null settings give zero timers.
  ConsumablesData(std::uint16_t coverPiercingCount,
                  const GDI::Perks::Consumables::AmmoConsumableSettings* ammo, std::uint16_t medkitCount,
                  const GDI::Perks::Consumables::DefenceRestoreConsumable* medkit, std::uint16_t droneCount,
                  const GDI::Perks::Consumables::DroneConsumableSettings* drone);

  bool IsCoverPiercingAvailable() const {
    return CoverPiercingState == BuffState::Ready && CoverPiercingCount != 0;
  }
  bool IsMedikitAvailable() const { return MedikitState == BuffState::Ready && MedikitCount != 0; }
  bool IsDroneAvailable() const { return DroneState == BuffState::Ready && DroneCount != 0; }
  Common::Core::Consumables ToConsumables() const { return {CoverPiercingCount, MedikitCount, DroneCount}; }
  void SetFromConsumables(const Common::Core::Consumables& c) {
    CoverPiercingCount = c.CoverPiercingCount;
    MedikitCount = c.MediKitCount;
    DroneCount = c.DroneCount;
  }
};

struct DroneData {
  PlayerId Owner;
  std::uint8_t MaxTargets = 0;
  Lumora::Utils::ByteMult MinSearchTime, MaxSearchTime;  // seconds in tenths
  Lumora::Utils::StructBuffer::StructList6<PlayerId> Targets;
  float TotalWorkTimer = 0;   // seconds
  float NextSearchTimer = 0;  // seconds

  DroneData() = default;
  // The next search is drawn between the two search times (bounds included).
  DroneData(PlayerId owner, std::uint8_t maxTargets, Lumora::Utils::ByteMult minSearchTime,
            Lumora::Utils::ByteMult maxSearchTime, float workTime);
  // Lists the target (a full list is left as it is) and draws the next search pause.
  void AddTarget(PlayerId target);
  void DrawNextSearch();
};

}  // namespace Korvane::Battle::Buffs

namespace Korvane::Battle::Backpack {

struct SelectBackpackSlot {
  static constexpr std::uint16_t NextSlot = 65535;
  std::uint16_t Slot = 0;
};

}  // namespace Korvane::Battle::Backpack
