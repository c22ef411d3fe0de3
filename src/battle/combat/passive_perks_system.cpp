// Passive perks by kind and stage: stat changes when the player is ready, consumable counts per pawn and
// the per-frame reactions to kills, hits, avoided deaths and regeneration.
#include "battle/combat/passive_perks_system.h"

#include <algorithm>
#include <cmath>

#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/move_data.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "platform/clock.h"

namespace Korvane::Battle::Perks {

using Entities::MobData;
using GDI::MobStatType;
using GDI::Perks::BuffKind;
using Lumora::Utils::Logger::Debug;
namespace Passive = GDI::Perks::Passive;

namespace {

// Used twice: the entity record is requested at double this distance and the player fields at this
// distance.
constexpr int PrefetchAhead = 2;  // pawns ahead whose player record is requested

// The negated comparison sends NaN to 0 along with zero and negatives, and the upper test runs
// before the cast, since casting a value out of range is undefined. 12.9 gives 12 and 70000 gives
// 65535.
std::uint16_t SaturateU16(double v) {
  if (!(v > 0)) return 0;
  return v >= 65535.0 ? std::uint16_t{65535} : static_cast<std::uint16_t>(v);
}
std::uint8_t SaturateU8(double v) {
  if (!(v > 0)) return 0;
  return v >= 255.0 ? std::uint8_t{255} : static_cast<std::uint8_t>(v);
}
// Truncates towards zero, so 12.7 gives 12 and -12.7 gives -12; the clamp keeps the cast within
// the 16-bit range.
std::int16_t Percent(float v) {
  return static_cast<std::int16_t>(std::clamp(std::trunc(v), -32768.0f, 32767.0f));
}

}  // namespace

// Finds the one number of a perk by trying the settings classes in turn. Settings of another class
// give 0; perks with several parameters, such as StunShot and FraudDeath, read them in Apply().
float PassivePerksSystem::ValueOf(const GDI::Perks::BuffSettings& settings, GDI::Perks::BuffLevel level) {
  if (const auto* p = dynamic_cast<const Passive::PercentPerkSettings*>(&settings))
    return p->GetSettings(level);
  if (const auto* p = dynamic_cast<const Passive::MultiplierPerkSettings*>(&settings))
    return p->GetSettings(level);
  if (const auto* p = dynamic_cast<const Passive::ImproveConsumablePerkSettings*>(&settings)) {
    return p->GetSettings(level);
  }
  if (const auto* p = dynamic_cast<const Passive::MoreConsumablesPerkSettings*>(&settings)) {
    return p->GetSettings(level);
  }
  return 0;
}

void PassivePerksSystem::OnCreate() {
  _mobs = &GetEntityQuery<MobData>();
}

void PassivePerksSystem::OnUpdateProfiled() {
  Platform::EntityManager& manager = GetEntityManager();
  const float dt = Platform::Clock::Default().DeltaTime();
  // Before the walk, so that entries of pawns that went since the last frame are dropped before
  // the walk adds new ones.
  DropGoneMobs();
  _mobs->ForEachChunk([&](Platform::ArchetypeChunk chunk) {
    const Platform::Entity* entities = chunk.GetEntities().data();
    // Raw pointers into the chunk, written in place by UpdateMob. Nothing called from this walk
    // may add or remove components, as that could move the pawns; Apply() only sets data that
    // already exists.
    MobData* const mobs = chunk.GetComponentArray<MobData>().data();
    const int count = chunk.Count();
    for (int i = 0; i < count; ++i) {
      // The pawns ahead are known: start loading their player's entity record, and a step later the
      // fields of the player record asked below.
      if (i + 2 * PrefetchAhead < count)
        manager.PrefetchRecord(EntitiesWorld::GetPlayerFromId(mobs[i + 2 * PrefetchAhead].Id()));
      // At i = 0 this asks for the player fields of pawn 2, while the line above asks for the
      // entity record of pawn 4. The record read here was itself requested two pawns earlier,
      // apart from the first pawns of a chunk.
      if (i + PrefetchAhead < count) {
        const Platform::Entity ahead = EntitiesWorld::GetPlayerFromId(mobs[i + PrefetchAhead].Id());
        if (const auto* player = ahead.IsNull() ? nullptr : manager.GetComponentPtr<PlayerData>(ahead)) {
          __builtin_prefetch(&player->Uid);
          __builtin_prefetch(&player->_flags);
        }
      }
      UpdateMob(manager, entities[i], mobs[i], dt);
    }
  });
}

void PassivePerksSystem::UpdateMob(Platform::EntityManager& manager, Platform::Entity mobEntity, MobData& mob,
                                   float dt) {
  // Through the pawn's own record, already in hand: looking the entity up again would read its entity
  // record, which on a big host comes from memory.
  const Platform::Entity playerEntity = EntitiesWorld::GetPlayerFromId(mob.Id());
  const auto* stored = playerEntity.IsNull() ? nullptr : manager.GetComponentPtr<PlayerData>(playerEntity);
  if (stored == nullptr) return;
  // Bots get no passive perks: asked in place, so a bot's whole player record is not copied each frame.
  if (!stored->IsRealGamer() && !stored->IsLocal()) return;
  // A copy: the stages change it and SetComponentData at the end stores it. Code in Apply() must
  // use this player, as the stored component is out of date until then.
  PlayerData player = *stored;
  // Once per player, not per pawn: the percentages go into the player's own stats, and a second
  // run would add them again.
  if (!player.IsPerksInited()) {
    player.SetIsPerksInited(true);
    ApplyAll(Stage::OnPlayerReady, playerEntity, player, mobEntity, mob, dt);
  }
  // Once per pawn, so the consumable counts are set afresh for each new one. For a player's first
  // pawn this runs right after the ready stage, in the same call.
  if (!mob.IsPerksInited()) {
    mob.SetIsPerksInited(true);
    ApplyAll(Stage::OnMobSpawn, playerEntity, player, mobEntity, mob, dt);
  }
  // For a local player the two set-up stages run but the per-frame reactions do not.
  if (!player.IsLocal()) ApplyAll(Stage::Process, playerEntity, player, mobEntity, mob, dt);
  manager.SetComponentData(playerEntity, player);
}

void PassivePerksSystem::ApplyAll(Stage stage, Platform::Entity playerEntity, PlayerData& player,
                                  Platform::Entity mobEntity, MobData& mob, float dt) {
  // A copy of the list, so changes that Apply() makes to the player cannot disturb the loop.
  const Common::Core::AllBuffs buffs = player.CharacterBuffs();
  for (const auto& buff : buffs) {
    const auto* settings = dynamic_cast<const GDI::Perks::BuffSettings*>(buff.Type.Info());
    if (settings == nullptr) continue;
    Apply(stage, *settings, buff.Level, playerEntity, player, mobEntity, mob, dt);
  }
}

void PassivePerksSystem::Apply(Stage stage, const GDI::Perks::BuffSettings& settings,
                               GDI::Perks::BuffLevel level, Platform::Entity playerEntity, PlayerData& player,
                               Platform::Entity mobEntity, MobData& mob, float dt) {
  Platform::EntityManager& manager = GetEntityManager();
  const float v = ValueOf(settings, level);
  // Pawn stats are derived from the player's, so each change to player.Stats below has to be
  // followed by this, or the pawn goes on with the old values.
  const auto recompute = [&] { mob.Stats.UpdateStats(player.Stats); };
  // Read, change and write back. A player without ConsumablesData is left alone; adding the
  // component here would be a structural change in the middle of the chunk walk.
  const auto consumables = [&](auto&& change) {
    if (!manager.HasComponent<Buffs::ConsumablesData>(playerEntity)) return;
    auto data = manager.GetComponentData<Buffs::ConsumablesData>(playerEntity);
    change(data);
    manager.SetComponentData(playerEntity, data);
  };
  switch (stage) {
    case Stage::OnPlayerReady:
      switch (settings.Kind) {
        case BuffKind::Pass_HealthBoost:
          player.Stats.AddPercent(MobStatType::Health, Percent(v));
          recompute();
          // After recompute(), so that the pawn is filled up to the raised maximum and not to the
          // old one.
          mob.SetHitPoints(mob.Stats.MaxHealth());
          break;
        case BuffKind::Pass_Endurance:
          // The perk value is positive and the stat must shrink, hence the minus: 15 is added as
          // -15 percent. The next two perks do the same.
          player.Stats.AddPercent(MobStatType::ActivePerkCooldown, Percent(-v));
          recompute();
          break;
        case BuffKind::Pass_Reflexes:
          player.Stats.AddPercent(MobStatType::MoveCooldown, Percent(-v));
          recompute();
          break;
        case BuffKind::Pass_ReloadBoost:
          player.Stats.AddPercent(MobStatType::ReloadTime, Percent(-v));
          recompute();
          break;
        case BuffKind::Pass_UraniumBullets:
          // Replaces the base value outright instead of adding a percentage, so running it twice
          // would do no harm.
          player.Stats.BaseStats.PiercingBulletDamage = SaturateU8(v);
          recompute();
          break;
        case BuffKind::Pass_Evade:
          player.Stats.BaseStats.MoveDamageEvade = SaturateU8(v);
          recompute();
          break;
        case BuffKind::Pass_FraudDeath:
          if (const auto* f = dynamic_cast<const Passive::FraudDeathPerkSettings*>(&settings)) {
            // This stage sets just the chance. The health that is left afterwards is given in the
            // Process stage, once the pawn carries the death-avoid mark.
            player.Stats.BaseStats.DeathAvoidChance = f->GetSettings(level).ActivateChance;
            recompute();
          }
          break;
        case BuffKind::Pass_Stimulator:
          consumables([v](Buffs::ConsumablesData& c) {
            // A bonus of 25 on a medikit value of 30 gives 37.5, stored as 37; results above 255
            // stay at 255.
            c.MedikitValue = SaturateU8(std::trunc((v / 100.0 + 1.0) * c.MedikitValue));
          });
          break;
        default:
          break;
      }
      break;
    case Stage::OnMobSpawn:
      if (settings.Kind == BuffKind::Pass_AddMedkits) {
        consumables([&](Buffs::ConsumablesData& c) {
          // The perk value is a ceiling on what the player brought: with a value of 3, five
          // medikits give 3 and two give 2.
          c.MedikitCount = std::min<std::uint16_t>(player.Consumables.MediKitCount, SaturateU16(v));
        });
      } else if (settings.Kind == BuffKind::Pass_TacticalPockets) {
        consumables([&](Buffs::ConsumablesData& c) {
          c.CoverPiercingCount =
              std::min<std::uint16_t>(player.Consumables.CoverPiercingCount, SaturateU16(v));
        });
      }
      break;
    case Stage::Process:
      switch (settings.Kind) {
        case BuffKind::Pass_Adaptation:
          // Heals by a share of the maximum, not of the current health: 25 percent of 1010 is
          // 252.5, cut to 252.
          if (mob.IsMakeKill()) {
            mob.IncreaseHitPoints(SaturateU16(std::trunc(v / 100.0 * mob.Stats.MaxHealth())));
          }
          break;
        case BuffKind::Pass_StunShot: {
          const auto* s = dynamic_cast<const Passive::StunShotPerkSettings*>(&settings);
          // A hit that killed stuns nobody, so a kill in the same frame ends the case before the
          // random draw.
          if (s == nullptr || !mob.IsMakeDamage() || mob.IsMakeKill()) break;
          const auto params = s->GetSettings(level);
          // A chance of 30 passes when the draw is below 0.3.
          if (!(Lumora::Utils::RandomManager::NextFloat() < params.ActivateChance / 100.0f)) break;
          const Platform::Entity target = EntitiesWorld::GetMobFromId(mob.LastHittedRoomId);
          // A target that left or lost its pawn is skipped.
          if (target.IsNull() || target == mobEntity || !manager.Exists(target) ||
              !manager.HasComponent<Movement::MoveData>(target)) {
            break;
          }
          auto move = manager.GetComponentData<Movement::MoveData>(target);
          // Added to the time already on the timer, so repeated stuns lengthen each other: two of
          // 0.5 add 1.0.
          move.MoveCooldownTimer += params.StunTime;
          manager.SetComponentData(target, move);
          break;
        }
        case BuffKind::Pass_FraudDeath:
          if (const auto* f = dynamic_cast<const Passive::FraudDeathPerkSettings*>(&settings);
              f != nullptr && mob.IsDeathAvoid()) {
            const double kept = f->GetSettings(level).HealthLeft / 100.0 * mob.Stats.MaxHealth();
            // At least 1, because a small share can truncate to 0: 10 percent of a maximum of 5 is
            // 0.5, and the pawn would be left with no health.
            mob.SetHitPoints(std::max<std::uint16_t>(1, SaturateU16(kept)));
            Debug::Trace(Lumora::Utils::Logger::Modules::Undefined, [&] {
              return Lumora::StringFormat("{0} - {1} - Restored {2} hp by Fraud death", "PassivePerksSystem",
                                          "ProcessPerks", mob.Health());
            });
          }
          break;
        case BuffKind::Pass_HPRegen:
        case BuffKind::Pass_ArmorRegen: {
          // Both regeneration kinds feed the same accumulator, so a player with both perks gets
          // the sum.
          float& accum = RegenAccumOf(mobEntity);
          // The value is a percentage of maximum health per minute. With 30 and a maximum of 1000
          // that is 300 a minute or 5 a second, about 0.25 in a frame of 0.05 s, so one point
          // every four frames.
          const float add = v / 100.0f * mob.Stats.MaxHealth() / 60.0f * dt;
          // An infinite or NaN amount must not get in: it would stay in the accumulator and spoil
          // all later frames.
          if (std::isfinite(add) && add > 0) accum += add;
          if (accum >= 1) {
            // Health takes whole points, so the fraction is carried over: 2.4 heals 2 and leaves
            // 0.4. Truncating each frame's amount instead would lose small ones entirely.
            const float whole = std::floor(accum);
            mob.IncreaseHitPoints(SaturateU16(whole));
            accum -= whole;
          }
          break;
        }
        default:
          break;
      }
      break;
  }
}

// Finds the pawn's entry or appends one at zero. The reference is good until the vector next grows
// or is pruned, so use it at once and do not store it.
float& PassivePerksSystem::RegenAccumOf(Platform::Entity mob) {
  for (Regen& r : _regen) {
    if (r.Mob == mob) return r.HealthAccum;
  }
  _regen.push_back({mob, 0});
  return _regen.back().HealthAccum;
}

void PassivePerksSystem::DropGoneMobs() {
  Platform::EntityManager& manager = GetEntityManager();
  // Also drops entities that still exist but are no longer pawns, which keeps the list, searched
  // linearly, from growing over a battle.
  std::erase_if(_regen, [&](const Regen& r) {
    return !manager.Exists(r.Mob) || !manager.HasComponent<MobData>(r.Mob);
  });
}

}  // namespace Korvane::Battle::Perks
