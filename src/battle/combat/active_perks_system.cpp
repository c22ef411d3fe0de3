// Active perks: slot start requests, the global cooldown and the per-kind perk effects on the pawn.
#include "battle/combat/active_perks_system.h"

#include <algorithm>
#include <cmath>

#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "core/common_game.h"
#include "gamedata/gd_info.h"
#include "gamedata/perks_section.h"
#include "gamedata/quests_info.h"
#include "platform/clock.h"

namespace Korvane::Battle::Perks {

using Buffs::ActivePerkData;
using Buffs::BuffKind;
using Buffs::BuffState;
using Entities::MobData;
using GDI::MobStatType;
using GDI::Quests::EBattleCondition;

namespace {

constexpr float DefaultCommonCooldown = 5;  // seconds, without design data

// Takes the length from the design data when it is loaded. Zero, a negative value or NaN fails the
// comparison and gives 0, which UpdatePlayer treats as a cooldown that ends at once.
float CommonCooldown() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const auto* perks = info != nullptr ? info->Perks() : nullptr;
  const float value = perks != nullptr ? perks->ActiveBuffsCommonCooldown : DefaultCommonCooldown;
  return value > 0 ? value : 0.0f;
}

// The result is at least MinCooldownMult because UpdatePlayer divides by it. A stat of 0 gives
// 0.01, so a global cooldown of 5 s lasts 0.05 s; a value that is not finite counts as 1.
float CooldownMult(const MobData& mob) {
  const float mult = mob.Stats.ActivePerkCooldownMult();
  return std::isfinite(mult) ? std::max(mult, ActivePerksSystem::MinCooldownMult) : 1.0f;
}

// One unit of the coefficient is 100 in the stats, so -2 with sign 1 gives -200. The extreme, 128
// * 100 = 12800, still fits 16 bits.
std::int16_t Percent(std::int8_t coeff, int sign) {
  return static_cast<std::int16_t>(sign * coeff * 100);
}

// Adds (sign 1) or takes away (sign -1) the shake pair of hold breath's active or roll-back phase.
void ShiftShake(PlayerData& player, const ActivePerkData& perk, bool rollback, int sign) {
  // The amounts are read from the perk's parameters on each call, so these must not change during
  // a run, or the subtraction would not cancel the addition.
  const std::int8_t character = rollback ? perk.GetHoldBreathRollbackMult() : perk.GetHoldBreathMult();
  const std::int8_t weapon =
      rollback ? perk.GetHoldBreathWeaponRollbackMult() : perk.GetHoldBreathWeaponMult();
  player.Stats.AddPercent(MobStatType::CharacterShake, Percent(character, sign));
  player.Stats.AddPercent(MobStatType::WeaponShake, Percent(weapon, sign));
}

// Over a full run the shifts cancel out: Start adds the active pair, Finish swaps it for the
// roll-back pair and Cooldowning takes that away. This relies on each of these states being seen
// in one frame only; a second pass would leave a remainder in the player's stats.
void ApplyHoldBreath(const ActivePerkData& perk, PlayerData& player, MobData& mob) {
  switch (perk.Buff.State) {
    case BuffState::Start:
      ShiftShake(player, perk, false, 1);
      // The shift changes the player's stats, so the pawn's have to be updated from them after
      // every shift.
      mob.Stats.UpdateStats(player.Stats);
      mob.Stats.SetActivePerk(BuffKind::Active_HoldBreath);
      player.CollectQuest(EBattleCondition::UseHoldBreath, 1);
      break;
    case BuffState::Finish:
      ShiftShake(player, perk, false, -1);
      ShiftShake(player, perk, true, 1);
      mob.Stats.UpdateStats(player.Stats);
      mob.Stats.SetActivePerk(BuffKind::None);
      break;
    case BuffState::Cooldowning:
      ShiftShake(player, perk, true, -1);
      mob.Stats.UpdateStats(player.Stats);
      break;
    default:
      break;
  }
}

// Runs before the state machine moves on, so it sees the state the last frame left, or a Start
// requested in this frame. Start and Finish do the one-time work of setting an effect and clearing
// it.
void ApplyPerk(ActivePerkData& perk, PlayerData& player, MobData& mob) {
  const BuffState state = perk.Buff.State;
  switch (perk.Kind) {
    case BuffKind::Active_HoldBreath:
      ApplyHoldBreath(perk, player, mob);
      break;
    case BuffKind::Active_DeadlyShot:
      if (state == BuffState::Start) {
        // The multiplier is the low byte of Params in raw form: 25 stands for 2.5.
        mob.Stats.SetKillerShotPerkMult(
            Lumora::Utils::ByteMult::FromRawData(static_cast<std::uint8_t>(perk.Params)));
        player.CollectQuest(EBattleCondition::UseKillerShot, 1);
        mob.Stats.SetActivePerk(BuffKind::Active_DeadlyShot);
      } else if (state == BuffState::Active && mob.IsMakeShot()) {
        perk.Buff.Finish();  // one shot only
        // Cleared here as well because ProcessPerk moves the buff on from Finish in this same
        // frame, so the branch below does not see it. That branch serves a perk whose time ran out
        // without a shot.
        mob.Stats.SetActivePerk(BuffKind::None);
      } else if (state == BuffState::Finish) {
        mob.Stats.SetActivePerk(BuffKind::None);
      }
      break;
    case BuffKind::Active_Concentration:
      if (state == BuffState::Start) {
        player.CollectQuest(EBattleCondition::UseConcentration, 1);
        mob.Stats.SetActivePerk(BuffKind::Active_Concentration);
      } else if (state == BuffState::Finish) {
        mob.Stats.SetActivePerk(BuffKind::None);
        mob.States.SetIsSeekingCover(true);  // back into cover
      }
      break;
    case BuffKind::Active_BattleRage:
      if (state == BuffState::Start) {
        player.CollectQuest(EBattleCondition::UseBattleRage, 1);
        mob.Stats.SetActivePerk(BuffKind::Active_BattleRage);
      } else if (state == BuffState::Finish) {
        mob.Stats.SetActivePerk(BuffKind::None);
      }
      break;
    case BuffKind::Active_Chameleon:
      if (state == BuffState::Start) {
        mob.SetIsInvisible(true);
        player.CollectQuest(EBattleCondition::UseChameleon, 1);
        mob.Stats.SetActivePerk(BuffKind::Active_Chameleon);
      } else if (state == BuffState::Finish) {
        mob.SetIsInvisible(false);
        mob.Stats.SetActivePerk(BuffKind::None);
      }
      break;
    default:
      break;
  }
}

void ProcessPerk(ActivePerkData& perk, Buffs::ActivePerksData& perks, PlayerData& player, MobData& mob,
                 float dt) {
  // The effect must come first: Process would already have turned Start into Active, and the Start
  // work would be skipped.
  ApplyPerk(perk, player, mob);
  float timeMult = 1;
  if (mob.Stats.ActivePerk() == BuffKind::Active_BattleRage && perk.Kind == BuffKind::Active_HoldBreath) {
    timeMult = ActivePerksSystem::BattleRageHoldBreathTimeMult;
  }
  if (perk.Buff == BuffState::Cooldown) timeMult = timeMult * timeMult * CooldownMult(mob);
  // The multiplier scales the length of the phase: 2 doubles it, 0.5 halves it.
  Buffs::TemporaryBuffStateMachine::Process(perk.Buff, timeMult, dt);
  // Cooldowning shows for a single frame, so each run starts the global cooldown once. That
  // cooldown was already handled earlier in UpdatePlayer, so it begins to advance in the next
  // frame.
  if (perk.Buff == BuffState::Cooldowning) {
    perks.IsOnGlobalCooldown = true;
    perks.GlobalCooldownProgress = 0;
  }
}

}  // namespace

void ActivePerksSystem::UpdatePlayer(Platform::EntityManager& manager, Buffs::ActivePerksData& perks,
                                     PlayerData& player, Platform::Entity mobEntity,
                                     float unscaledDeltaTime) {
  const bool hasMob = !mobEntity.IsNull() && manager.Exists(mobEntity);
  if (hasMob && manager.HasComponent<Entities::InputData>(mobEntity)) {
    const auto input = manager.GetComponentData<Entities::InputData>(mobEntity);
    // One request a frame, and the lowest slot wins when several buttons are down. The flags are
    // only read here, not cleared.
    if (input.UsePerk1()) {
      perks.StartPerk1();
    } else if (input.UsePerk2()) {
      perks.StartPerk2();
    } else if (input.UsePerk3()) {
      perks.StartPerk3();
    }
  }
  if (hasMob && manager.HasComponent<MobData>(mobEntity)) {
    const MobData& stored = *manager.GetComponentPtr<MobData>(mobEntity);
    if (perks.IsOnGlobalCooldown) {
      const float length = CommonCooldown();
      // With 5 s, a multiplier of 1 and a frame of 0.1 s, the progress grows by 0.02, so it takes
      // about 50 frames. A zero length skips the division and finishes at once.
      perks.GlobalCooldownProgress =
          length > 0 ? perks.GlobalCooldownProgress + unscaledDeltaTime / length / CooldownMult(stored)
                     : 1.0f;
      if (perks.GlobalCooldownProgress >= 1) {
        perks.GlobalCooldownProgress = 1;
        perks.IsOnGlobalCooldown = false;
      }
    }
    // Must stay below the global cooldown step, which has to go on while all slots are ready.
    if (perks.IsAllReady()) return;  // most frames: the pawn's record is not copied
    // The three slots work on one copy, so a later slot sees the active perk an earlier one has
    // set; the copy is written back once after the loop.
    MobData mob = stored;
    for (ActivePerkData* perk : {&perks.Perk1, &perks.Perk2, &perks.Perk3}) {
      if (perk->Kind != BuffKind::None && perk->Buff.State != BuffState::Ready) {
        ProcessPerk(*perk, perks, player, mob, unscaledDeltaTime);
      }
    }
    manager.SetComponentData(mobEntity, mob);
    return;
  }
  // No live pawn: hold breath's shake changes are taken back, running perks cool down.
  for (ActivePerkData* perk : {&perks.Perk1, &perks.Perk2, &perks.Perk3}) {
    if (perk->Kind != BuffKind::Active_HoldBreath) continue;
    if (perk->Buff == BuffState::Active) ShiftShake(player, *perk, false, -1);
    if (perk->Buff == BuffState::RollBack) ShiftShake(player, *perk, true, -1);
  }
  // Has to follow the loop: it sends started perks to Cooldown, and with that the phase that tells
  // which shake pair to take back is lost.
  perks.ForceTerminatePerks();
}

void ActivePerksSystem::OnCreate() {
  _players = &GetEntityQuery<Buffs::ActivePerksData, PlayerData>();
}

void ActivePerksSystem::OnUpdateProfiled() {
  Platform::EntityManager& manager = GetEntityManager();
  // Unscaled time, so a changed time scale does not stretch or shorten perks and cooldowns.
  const float dt = Platform::Clock::Default().UnscaledDeltaTime();
  _players->ForEachWithEntity<Buffs::ActivePerksData, PlayerData>(
      [&manager, dt](Platform::Entity player, Buffs::ActivePerksData& perks, PlayerData& data) {
        if (!data.IsLocal() && !data.IsRealGamer()) return;  // bots' perks never run
        // The pawn is looked up anew each frame; UpdatePlayer copes with a null entity or one that
        // no longer exists.
        UpdatePlayer(manager, perks, data, EntitiesWorld::GetMobFromPlayer(player), dt);
      });
}

}  // namespace Korvane::Battle::Perks
