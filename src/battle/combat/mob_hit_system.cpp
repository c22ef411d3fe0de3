// Damage application. Main thread only.
#include "battle/combat/mob_hit_system.h"

#include <algorithm>
#include <cmath>

#include "battle/world/move_data.h"
#include "battle/world/player_data.h"
#include "core/entity_extensions.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"
#include "platform/clock.h"

namespace Korvane::Battle::Shooting {

using Entities::HitComponent;
using Entities::MobData;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// 1 unless the match of the session sets another value.
float MatchDamageMultiplier(std::uint16_t sessionId) {
  GameModeData session;
  if (!EntitiesWorld::TryGetGameSession(sessionId, session)) return 1;
  // Asked before Match(), because a session need not name a match; such a session, like an unknown
  // one, gets the factor 1.
  if (session.Settings().MatchId() == GDI::EntityType::None) return 1;
  return session.Settings().Match().KDamageMultiplier();
}

// The null entity and one that has since been destroyed both give a null pointer, so callers test
// the result and not the entity.
template <class T>
T* Record(Platform::EntityManager& manager, Platform::Entity e) {
  return !e.IsNull() && manager.Exists(e) ? manager.GetComponentPtr<T>(e) : nullptr;
}

}  // namespace

void Shooting_MobHitSystem::OnCreate() {
  _events.reserve(64);
}

void Shooting_MobHitSystem::OnUpdateProfiled() {
  Platform::EntityManager& manager = GetEntityManager();
  _events.clear();
  GetEntityQuery<HitComponent>().ForEach<HitComponent>([this](HitComponent& hit) { _events.push_back(hit); });
  // Applied after the walk: deaths and kills create event entities.
  for (const HitComponent& hit : _events) {
    // Caught per hit, so one that throws is logged and the rest of the frame's hits are still
    // applied.
    try {
      Apply(manager, hit);
    } catch (const std::exception& error) {
      Debug::LogException(Modules::Combat, error);
    }
  }
  _commands.Playback(manager);
}

void Shooting_MobHitSystem::HitTarget(Platform::EntityManager& manager, const HitComponent& hit) {
  auto* target = manager.GetComponentPtr<Entities::TargetData>(hit.TargetEntity);
  const auto* session = Record<GameModeData>(manager, target->Session);
  if (session == nullptr || !session->IsHost) return;
  // The comparison keeps the unsigned result from wrapping: 50 minus 30 leaves 20, and a second 30
  // gives 0 instead of -10.
  target->Health = static_cast<std::uint16_t>(target->Health > hit.Damage ? target->Health - hit.Damage : 0);
  if (target->Health != 0) return;
  const Platform::Entity e = manager.CreateEntity(EntitiesWorld::TargetDeathEventArchetype(manager));
  Entities::TargetDeathEvent death;
  death.Killer = hit.Source;
  death.Victim = hit.TargetEntity;
  death.HitPart = hit.BodyParts;
  manager.SetComponentData(e, death);
}

// Takes the hit by value because its Damage is replaced by the final damage on the way. victim,
// player and shooter are copies too: a change counts only once it is written back to the manager,
// so each return has to come after the writes it needs.
void Shooting_MobHitSystem::Apply(Platform::EntityManager& manager, HitComponent hit) {
  const Platform::Entity victimEntity = hit.TargetEntity;
  if (victimEntity.IsNull() || !manager.Exists(victimEntity)) return;
  if (manager.HasComponent<Entities::TargetData>(victimEntity)) {
    HitTarget(manager, hit);
    return;
  }
  if (!manager.HasComponent<MobData>(victimEntity)) return;
  MobData victim = manager.GetComponentData<MobData>(victimEntity);

  // The shooter's record is required: a hit of an unknown player is not applied.
  const Platform::Entity shooterPlayer = EntitiesWorld::GetPlayerFromId(hit.Source);
  PlayerData player = ECS::EntityExtensions::GetComponent<PlayerData>(shooterPlayer);
  GameModeData session;
  // Stands before the counters, so a hit outside the game loop leaves the shooter's statistics
  // alone as well.
  if (!hit.Source.IsValid() || !EntitiesWorld::TryGetGameSession(hit.Source.SessionId(), session) ||
      session.State() != GameModes::GameMode::EState::GameLoop)
    return;

  player.TotalHits = static_cast<std::uint16_t>(player.TotalHits + 1);
  if (hit.Bullet == EBullet::CoverPiercingBullet)
    player.CollectQuest(GDI::Quests::EBattleCondition::UsePiercingBullets, 1);
  const bool head = hit.BodyParts == BodyParts::Head;
  if (head) {
    player.TotalHeadShots = static_cast<std::uint16_t>(player.TotalHeadShots + 1);
    player.CollectQuest(GDI::Quests::EBattleCondition::HeadHit, 1);
  }
  const Platform::Entity victimPlayer = EntitiesWorld::GetPlayerFromMob(victimEntity);
  player.LastDamagedPlayer = victimPlayer;
  // Saved before the damage is known, so hits that end up at 0 damage or meet a victim with no hit
  // points left still count.
  manager.SetComponentData(shooterPlayer, player);

  const Platform::Entity shooterEntity = EntitiesWorld::GetMobFromId(hit.Source);
  // Means that the shooter's mob still has a record, whatever its health. A hit can outlive its
  // shooter: it then does damage, but without the killer-shot factor and without combat flags for
  // the shooter.
  const bool shooterAlive = Record<MobData>(manager, shooterEntity) != nullptr;
  const bool selfHit = shooterAlive && shooterEntity == victimEntity;
  MobData shooter = shooterAlive ? manager.GetComponentData<MobData>(shooterEntity) : MobData();

  // Kept from before the factors; FactCriticalDamage is measured against it.
  const std::uint16_t eventDamage = hit.Damage;
  // Truncated, not rounded: 41 on the stomach at a factor of 0.9 is 36.9 and becomes 36. A hit of
  // 1 there becomes 0 and ends below.
  const std::uint16_t damage = Entities::ClampToUInt16(
      std::trunc(CalculateDamage(hit, victim, victimEntity, shooterAlive ? &shooter : nullptr, manager)));
  hit.Damage = damage;
  if (damage == 0) return;

  if (hit.Source.IsClientId()) {
    victim.LastHitterRoomId = hit.Source;
    manager.SetComponentData(victimEntity, victim);
    return;
  }
  const std::uint16_t hitPoints = victim.HitPoints();
  // A mob already at 0 takes no further hits, which keeps a second hit from raising another death
  // and kill.
  if (hitPoints == 0) return;
  const std::uint16_t dealt = std::min(damage, hitPoints);
  const int health = victim.Health(), armor = victim.Armor();
  // Armor goes first. With armor 30, health 100 and damage 40, 90 remain, newArmor is max(0, 90 -
  // 100) = 0 and health 90; damage 20 would leave 110, so armor 10 and health 100. The int types
  // let the differences go below 0 before they are cut off.
  const int remaining = std::max(0, armor + health - damage);
  const int newArmor = std::max(0, remaining - health);
  const int newHealth = std::max(0, remaining - newArmor);
  victim.SetArmor(static_cast<std::uint16_t>(newArmor));
  victim.SetHealth(static_cast<std::uint16_t>(newHealth));
  victim.LastHitterRoomId = hit.Source;
  // Records the full final damage, not the part that was dealt: 40 against 25 hit points adds 40.
  victim.HitRecords.Add(damage, hit.Source);
  victim.SetIsGetDamage(true);
  if (head) victim.SetIsGetHeadshot(true);

  if (victim.HitPoints() == 0) {
    // The chance is in percent. When it comes up, the hit points stay at 0 but neither event is
    // created; the flag is what marks the mob.
    if (Lumora::Utils::RandomManager::NextFloat() < victim.Stats.DeathAvoidChance() / 100.0f) {
      Debug::LogCombat(Lumora::StringFormat("[Shooting_MobHitSystem] - OnExecute: Fraud death -> {0}",
                                            victim.Id().ToString()));
      victim.SetIsDeathAvoid(true);
    } else {
      Debug::Trace(Modules::Combat, [&] {
        return Lumora::StringFormat("[Shooting_MobHitSystem] - OnExecute: Death -> {0}",
                                    victim.Id().ToString());
      });
      if (auto* use = manager.GetComponentPtr<Entities::UseClassData>(victimEntity)) {
        // Clear may reset Kind with the rest, so it is saved and put back.
        const GDI::UseClassKind kind = use->Kind;
        use->Clear();
        use->Kind = kind;
      }
      Entities::MobDeathEvent death;
      death.Victim = victim.Id();
      death.Killer = hit.Source;
      death.Weapon = hit.Item;
      death.HitPoint = hit.Point;
      death.HitDirection = hit.Dir;
      death.KilledIn = hit.BodyParts;
      death.FakeDeath = false;
      const Platform::Entity deathEntity =
          manager.CreateEntity(EntitiesWorld::MobDeathEventArchetype(manager));
      manager.SetComponentData(deathEntity, death);
      if (auto* victimRecord = Record<PlayerData>(manager, victimPlayer)) victimRecord->ReadyForSpawn = false;
      if (auto* shooterRecord = Record<PlayerData>(manager, shooterPlayer)) {
        PlayerData updated = *shooterRecord;
        updated.SetKillTime(static_cast<float>(Platform::Clock::Default().UnscaledTime()));
        _commands.SetComponent(shooterPlayer, updated);
        // The sum covers every hitter in the records, so with 40 from the shooter and 60 from
        // others DamagePercent is 0.4, a fraction and not a percentage. It stays 0 when nothing is
        // recorded or the shooter's mob is gone.
        std::uint32_t sum = 0;
        for (std::uint8_t slot = 0; slot < Entities::HitRecords::Length; ++slot) {
          const auto entry = victim.HitRecords.Item(slot);
          if (!entry.HitterMob.IsNull() && entry.Damage != 0) sum += entry.Damage;
        }
        Entities::MobKillEvent kill;
        kill.killer = hit.Source;
        kill.BulletType = hit.Bullet;
        kill.Weapon = hit.Item;
        kill.Victim = victim.Id();
        kill.BodyParts = hit.BodyParts;
        kill.DamagePercent =
            sum == 0 || !shooterAlive
                ? 0.0f
                : static_cast<float>(victim.HitRecords.GetDamageForMobEntity(shooterEntity)) / sum;
        // Damage dealt over the event's raw damage: 25 hit points left against an event of 40 give
        // 0.625. The factors can lift it above 1, as when an event of 20 doubled by a head hit
        // takes 40.
        kill.FactCriticalDamage = eventDamage == 0 ? 0.0f : static_cast<float>(dealt) / eventDamage;
        const Platform::Entity killEntity =
            manager.CreateEntity(EntitiesWorld::MobKillEventArchetype(manager));
        manager.SetComponentData(killEntity, kill);
      }
      if (shooterAlive && !selfHit) shooter.MakeKill(victimPlayer);
    }
  }
  // victim and shooter are two copies of one record here. Only victim is written, with the
  // shooter's flags added, since writing shooter afterwards would restore the old health.
  if (selfHit) {
    victim.LastHittedRoomId = victim.Id();
    victim.SetIsMakeDamage(true);
    if (head) victim.SetIsMakeHeadshot(true);
    manager.SetComponentData(victimEntity, victim);
    return;
  }
  manager.SetComponentData(victimEntity, victim);
  if (shooterAlive) {
    shooter.LastHittedRoomId = victim.Id();
    shooter.SetIsMakeDamage(true);
    if (head) shooter.SetIsMakeHeadshot(true);
    manager.SetComponentData(shooterEntity, shooter);
  }
}

float Shooting_MobHitSystem::CalculateDamage(const HitComponent& hit, const MobData& victim,
                                             Platform::Entity victimEntity, const MobData* shooterMob,
                                             const Platform::EntityManager& manager) {
  const float base = Entities::BodyPartsExtensions::GetDamage(hit.BodyParts, hit);
  float value = base;
  if (hit.Bullet == EBullet::KillerShotBullet && shooterMob != nullptr) {
    const float mult = shooterMob->Stats.KillerShotPerkMultiplier();
    value = base * mult;
    Debug::LogCombat(
        Lumora::StringFormat("[Shooting_MobHitSystem] Mob {0} makes a Killer Shot, damage multiplied by {1}",
                             shooterMob->Id().ToString(), mult));
  }
  const float afterPerk = value;
  const auto* move = manager.GetComponentPtr<Movement::MoveData>(victimEntity);
  // Percent of the damage after the perk: 40 with an evade of 20 gives 32.
  if (move != nullptr && move->IsMoving()) value -= value * victim.Stats.MoveDamageEvade() / 100.0f;
  // Per hit: detail for a trace log only.
  Debug::Trace(Modules::Combat, [&] {
    return Lumora::StringFormat("[Shooting_MobHitSystem] - CalculateDamage: {0} -> bodyParts -> {1} ",
                                hit.Damage, base) +
           Lumora::StringFormat("-> killerShot -> {0} -> kRead -> {1} -> kHeadHit -> {2} -> move -> {3}",
                                afterPerk, afterPerk, afterPerk, value);
  });
  return value * MatchDamageMultiplier(victim.Id().IsValid() ? victim.Id().SessionId() : 0);
}

}  // namespace Korvane::Battle::Shooting
