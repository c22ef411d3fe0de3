// Spawning, cover and aim, target lifetimes, deaths, hit-record decay and removal of mobs and targets.
#include "battle/modes/lifecycle_systems.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/modes/scoring_systems.h"
#include "battle/world/battle_api.h"
#include "battle/world/battle_map.h"
#include "battle/world/move_data.h"
#include "battle/world/simple_cast_physics.h"
#include "core/common_game.h"
#include "framework/errors.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/mob_info.h"
#include "gamedata/weapon_info.h"
#include "platform/clock.h"

namespace Korvane::Battle::GameModes {

using Entities::MobData;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using Support::EngineLog;
using EState = Entities::Mob::EState;
using EUseState = Entities::Mob::EUseState;

namespace {

// Carries mobs and shooting-range targets from spawn request to removal. Spawn events become
// entities with their components; each frame then applies input to cover and aim, ages targets and
// fades hit records. Deaths travel as event entities: one system marks the mob dead and updates
// the player's counters, another destroys the mob or target. The marking must run before the
// removal, because it looks the mob up by the victim's id. Neither consumes the events, so both
// can read the same ones.
std::uint8_t Saturated(std::uint8_t value) {
  return value == 255 ? value : static_cast<std::uint8_t>(value + 1);
}

// Relies on the order of the enum: types after Lay give cover, Lay and those before it do not. A
// new type must be placed on the right side of it.
bool HasCover(Movement::ShootPoint::EType type) {
  return static_cast<std::uint8_t>(type) > static_cast<std::uint8_t>(Movement::ShootPoint::EType::Lay);
}

// Null while no map is current. Callers test for that, so mobs and targets can be spawned and
// removed without a hit world.
SimpleCast::Physics* HitWorld() {
  Map* map = Map::Current();
  return map != nullptr ? &map->HitWorld() : nullptr;
}

}  // namespace

// [SECTION] Spawning

float GM_SpawnMob::SpawnMoveCooldown(float playTime, std::uint8_t startMatchCooldown,
                                     std::uint8_t ownCooldown) {
  const float start = static_cast<float>(startMatchCooldown);
  // Early in a match the mob waits for the rest of the common start cooldown, later for its own.
  // With a start cooldown of 10, a spawn at play time 4 waits 6; one at 10 or later gets the mob's
  // own value.
  return playTime < start ? start - playTime : static_cast<float>(ownCooldown);
}

void GM_SpawnMob::OnCreate() {
  _mobEvents.Reserve(64);
  _targetEvents.Reserve(64);
}

void GM_SpawnMob::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  // Listed before the loop, because spawning creates entities while the events are being worked
  // through.
  _mobEvents.Take(GetEntityQuery<MobSpawnEvent>());
  for (const Platform::Entity e : _mobEvents) {
    const auto* spawn = manager.GetComponentPtr<MobSpawnEvent>(e);
    if (spawn == nullptr) continue;
    // Copied out of the store: creating the mob may move component data, and the pointer must not
    // be relied on after that.
    const MobSpawnEvent event = *spawn;
    try {
      SpawnMob(event);
    } catch (const std::exception& error) {
      Debug::LogException(error);
      // A failed spawn must not strand the player without a mob, so the wait starts over and a new
      // spawn can follow. This call is guarded on its own, as it runs outside the try block.
      Support::Guarded([&] { RestartWait(event.PlayerId); });
    }
  }
  _targetEvents.Take(GetEntityQuery<TargetSpawnEvent>());
  for (const Platform::Entity e : _targetEvents) {
    Support::Guarded([&] {
      if (const auto* spawn = manager.GetComponentPtr<TargetSpawnEvent>(e)) SpawnTarget(*spawn);
    });
  }
}

void GM_SpawnMob::RestartWait(PlayerId id) {
  auto& manager = GetEntityManager();
  // A leftover mob has to go first, or SpawnMob would return early at the next request. The player
  // pointer is fetched after this, not before, since destroying an entity may move records.
  if (EntitiesWorld::GetMobFromId(id).IsNull() == false) EntitiesWorld::DestroyMob(manager, id);
  const Platform::Entity player = EntitiesWorld::GetPlayerFromId(id);
  auto* data = manager.GetComponentPtr<PlayerData>(player);
  GameModeData session;
  if (data == nullptr || !EntitiesWorld::TryGetGameSession(id.SessionId(), session)) return;
  // Written in place and in the session's play time, the same clock the death handler uses for
  // this field.
  data->SpawnWaitStartTime = session.PlayTimeSynced();
}

void GM_SpawnMob::SpawnMob(const MobSpawnEvent& spawn) {
  auto& manager = GetEntityManager();
  // One mob per player: a second request for the same id, even in the same frame, changes nothing.
  if (!EntitiesWorld::GetMobFromId(spawn.PlayerId).IsNull()) return;
  const Platform::Entity playerEntity = EntitiesWorld::GetPlayerFromId(spawn.PlayerId);
  const auto* stored = manager.GetComponentPtr<PlayerData>(playerEntity);
  if (stored == nullptr)
    throw Lumora::KeyNotFoundException("No player record for spawned mob " + spawn.PlayerId.ToString());
  // A copy again, because it is used after CreateMob.
  PlayerData player = *stored;

  MobData mob(spawn.PlayerId, GDI::EntityTypes::GetMobType(GDI::EMobCategory::Heroes, 0), spawn.Stats,
              spawn.Weapon, player.DistanceMultiplier, spawn.IsBot, spawn.IsStand);
  mob.Position = spawn.Position;
  mob.BodyAngle = spawn.Rotation;
  // Full health is read from the mob's own stats, so it has to follow the constructor that
  // received them.
  mob.SetHitPoints(mob.Stats.MaxHitPoints());
  mob.TeamId = spawn.TeamId;
  mob.Skin = spawn.Skin;
  // An ordinary mob starts out wanting cover and takes it in a later state update if its point
  // offers any. A stand keeps the constructor's states.
  if (!spawn.IsStand) {
    mob.States.SetIsWantsAim(false);
    mob.States.SetIsSeekingCover(true);
  }
  // Checked before any entity exists, so a wrong item type throws without leaving a mob to undo. A
  // missing info gives null here too and ends the same way.
  const auto* usable = dynamic_cast<const GDI::UsableTypeInfo*>(mob.ItemInHand.Type().Info());
  if (usable == nullptr)
    throw Lumora::InvalidCastException("Item in hand " + mob.ItemInHand.Type().ToString() + " is not usable");
  Entities::UseClassData use;
  use.SetInit(true);
  use.Kind = usable->UseClass;

  GameModeData session;
  EntitiesWorld::TryGetGameSession(spawn.PlayerId.SessionId(), session);
  Movement::MoveData move(spawn.PointId);
  move.SetIsVisible(true);
  if (Map* map = Map::Current()) {
    // The cover step reads this type through HasCover; without it the mob's cover would not depend
    // on the point it stands at.
    if (const auto* point = map->GetShootPointComponent(spawn.PointId)) move.SetTargetType(point->Type());
  }
  move.MoveCooldownTimer = SpawnMoveCooldown(
      session.PlayTimeSynced(), BattleSettings().StartMatchMovementCooldown, mob.Stats.MoveCooldown());

  // Per spawn: detail for a trace log only.
  Debug::Trace(Modules::Battle, [&] {
    return Lumora::StringFormat(
        "[GM_SpawnMob] - ExecuteSpawnMob: {0}, weapon {1}, hp {2}, team {3}, skin {4}, at {5}",
        spawn.PlayerId.ToString(), spawn.Weapon.Type().ToString(), mob.HitPoints(), spawn.TeamId,
        spawn.Skin.ToString(), spawn.PointId.ToString());
  });
  // Made as late as possible: the lookups and casts that can throw are done. From here a failure
  // has to take the mob down again, which the catch below does before passing the error on to the
  // caller's restart of the wait.
  const Platform::Entity mobEntity = EntitiesWorld::CreateMob(manager, spawn.PlayerId);
  try {
    if (SimpleCast::Physics* physics = HitWorld()) physics->Add(spawn.PlayerId, mobEntity, std::string());
    manager.SetComponentData(mobEntity, move);
    manager.SetComponentData(mobEntity, GDI::EntityTypes::GetMobType(GDI::EMobCategory::Heroes, 0));
    manager.SetComponentData(mobEntity, Entities::InputData{});
    manager.SetComponentData(mobEntity, mob);
    manager.SetComponentData(mobEntity, use);
  } catch (...) {
    EntitiesWorld::DestroyMob(manager, spawn.PlayerId);
    throw;
  }
  // Recorded once the mob is complete, so a failed spawn leaves the last point as it was. The
  // whole copied record goes back, so a step added above that changes the stored player would be
  // overwritten here.
  player.LastShootPoint = spawn.PointId;
  manager.SetComponentData(playerEntity, player);
}

void GM_SpawnMob::SpawnTarget(const TargetSpawnEvent& spawn) {
  auto& manager = GetEntityManager();
  const auto* stored = manager.GetComponentPtr<PveShootTargetsGameModeData>(spawn.Session);
  const auto* info = spawn.Type.TypedInfo<GDI::Entities::TargetInfo>();
  if (stored == nullptr || info == nullptr)
    throw Lumora::KeyNotFoundException(
        "Target spawn of type " + spawn.Type.ToString() +
        " for a session without a shooting range or a type without target info");
  // The list is changed on a copy, because adding a target goes through the manager and may move
  // the stored record.
  PveShootTargetsGameModeData range = *stored;
  Platform::Entity target = Platform::Entity::Null();
  std::uint8_t id = spawn.Id;
  // NoFreeId as the request's id asks the list to pick one. Any other id is kept, and the list is
  // handed the finished target data with it.
  if (spawn.Id == PveShootTargetsGameModeData::NoFreeId) {
    auto added = range.AddNewTarget(manager);
    target = added.first;
    id = added.second;
    if (!target.IsNull()) {
      manager.SetComponentData(target, Entities::TargetData(id, spawn.Session, spawn.Health, spawn.LifeTime,
                                                            spawn.PointId, *info));
      manager.SetComponentData(target, Entities::TransformData(spawn.PointId));
    }
  } else {
    target = range.AddExistingTarget(
        Entities::TargetData(id, spawn.Session, spawn.Health, spawn.LifeTime, spawn.PointId, *info),
        Entities::TransformData(spawn.PointId), manager);
  }
  // Leaves before the write-back, so the stored list stays as it was when no target could be
  // added.
  if (target.IsNull()) {
    EngineLog("[GM_SpawnMob]-[ExecuteSpawnTarget] Cannot add new target", Platform::LogType::Error);
    return;
  }
  EngineLog(Lumora::StringFormat(
      "[GM_SpawnMob] - ExecuteSpawnTarget: is {0}, session {1}, health {2}, lifetime {3}, "
      "point {4}",
      id, range.SessionId, spawn.Health, spawn.LifeTime, spawn.PointId.ToString()));
  // Written back at once: a later spawn in the same frame sees the target in the list.
  manager.SetComponentData(spawn.Session, range);
  manager.SetComponentData(target, spawn.Type);
  manager.SetComponentData(target, Movement::MoveData(spawn.PointId, info->Speed));
  // Entered under the range's session id, the same id RemoveTarget later uses to take it out of
  // the hit world.
  if (SimpleCast::Physics* physics = HitWorld())
    physics->AddTarget(range.SessionId, target, Lumora::StringFormat("target.session{0}", range.SessionId));
}

// [SECTION] Cover and aim

void GM_UpdateMobStateSystem::OnCreate() {}

void GM_UpdateMobStateSystem::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  const float dt = GetWorld().Time().DeltaTime;
  const float unscaledDt = Platform::Clock::Default().UnscaledDeltaTime();
  // Walked in place (nothing here adds or removes entities); the player record is touched only when one of
  // its counters changes.
  Support::ForEachAhead<MobData, Movement::MoveData, Entities::InputData, Entities::UseClassData>(
      GetEntityQuery<MobData, Movement::MoveData, Entities::InputData, Entities::UseClassData>(), _chunks,
      [](Platform::Entity, MobData& mob, Movement::MoveData&, Entities::InputData&, Entities::UseClassData&) {
        // The cover timer, state, item in hand and id lie together, on one line or across two: the step's
        // only reads of the record while the cover cooldown is over.
        Support::Prefetch(&mob.CoverCooldownTimer);
        Support::Prefetch(&mob._id);
      },
      [&](Platform::Entity, MobData& mob, Movement::MoveData& move, Entities::InputData& input,
          Entities::UseClassData& use) {
        Support::Guarded([&] {
          if (mob.CoverCooldownTimer > 0) {
            // With the Concentration perk active the cooldown runs on unscaled time. At half speed
            // a frame may last 0.05 s in the world but 0.1 s unscaled, so the cooldown ends in
            // half the world time.
            const float step =
                mob.Stats.ActivePerk() == GDI::Perks::BuffKind::Active_Concentration ? unscaledDt : dt;
            mob.CoverCooldownTimer = std::max(0.0f, mob.CoverCooldownTimer - step);
          }
          // A mob with session id 0 has its cooldown run down but takes no part in cover and aim.
          if (mob.Id().SessionId() == 0) return;
          const Counters counters = UpdateMob(mob, move, input, use, dt);
          if (counters.CoverJoin == 0 && counters.AimUsed == 0 && counters.CoverJoinTime == 0) return;
          auto* player = manager.GetComponentPtr<PlayerData>(EntitiesWorld::GetPlayerFromId(mob.Id()));
          if (player == nullptr) return;
          // Added one at a time so that the byte counters stop at 255 instead of wrapping to 0.
          for (int i = 0; i < counters.CoverJoin; ++i) player->CoverJoin = Saturated(player->CoverJoin);
          for (int i = 0; i < counters.AimUsed; ++i) player->AimUsed = Saturated(player->AimUsed);
          player->CoverJoinTime += counters.CoverJoinTime;
        });
      });
}

void GM_UpdateMobStateSystem::StopReload(MobData& mob, Entities::UseClassData& use, bool bolt) {
  // Must come first: Clear would otherwise wipe the bolt action set up below.
  use.Clear();
  if (bolt) {
    // A bolt weapon does not get off free when its reload is broken off: it is left with an active
    // action lasting one ReloadTime, converted from milliseconds, so 1500 becomes 1.5 s.
    use.SetHasActiveAction(true);
    use.UseClassActionDoneTime = ElapsedTime();
    use.ActionCountdown = static_cast<float>(mob.Stats.ReloadTime()) / 1000.0f;
  }
  mob.States.SetUseState(EUseState::None);
}

GM_UpdateMobStateSystem::Counters GM_UpdateMobStateSystem::UpdateMob(MobData& mob,
                                                                     const Movement::MoveData& move,
                                                                     const Entities::InputData& input,
                                                                     Entities::UseClassData& use,
                                                                     float deltaTime) {
  Counters counters;
  const auto* weapon = mob.ItemInHand.Type().TypedInfo<GDI::ShootTypeInfo>();
  // An item without weapon data counts as swappable, so neither cover nor aim breaks off its use.
  const bool swappable = weapon == nullptr || weapon->IsSwappableMagazin;
  const bool bolt = weapon != nullptr && weapon->IsBolt();
  auto& states = mob.States;

  // Cover
  if (input.ToggleCover() && !(mob.CoverCooldownTimer > 0)) {
    if (states.IsSeekingCover()) {
      states.SetIsSeekingCover(false);
    } else {
      // Only the wish to aim ends here. The aim itself is dropped further down, and as cover
      // requires no aim, a mob that was aiming enters cover one frame later.
      states.SetIsWantsAim(false);
      states.SetIsSeekingCover(true);
    }
  }
  bool wantsCover = states.IsSeekingCover();
  // Leaving cover in mid-reload depends on the weapon: with a swappable magazine the mob stays
  // covered until the reload ends, otherwise the reload is broken off and it leaves now.
  if (states.IsInCover() && !states.IsSeekingCover() && states.UseState() == EUseState::Reload) {
    wantsCover = swappable;
    if (!swappable) StopReload(mob, use, bolt);
  }
  const bool inCover =
      wantsCover && states.MobState() != EState::Run && !states.IsAim() && HasCover(move.TargetType());
  if (inCover != states.IsInCover()) {
    states.Internal_SetIsInCover(inCover, mob);
    // Counts each change of state, so entering and leaving once adds 2. AimUsed below counts the
    // same way.
    ++counters.CoverJoin;
  }
  if (inCover) counters.CoverJoinTime += deltaTime;

  // Aim
  if (input.InAim()) states.SetIsWantsAim(true);
  // Tested after InAim, so when both arrive in one frame the mob stops aiming.
  if (input.OutAim()) states.SetIsWantsAim(false);
  const bool wasAim = states.IsAim();
  // Wanting to aim breaks off a reload without a swappable magazine. StopReload resets the use
  // state, so an idle mob can pass the next test and aim in this same frame. With a swappable
  // magazine the wish waits for the reload to end.
  if (states.UseState() == EUseState::Reload && !states.IsAim() && states.IsWantsAim() && !swappable)
    StopReload(mob, use, bolt);
  if (states.UseState() == EUseState::Reload || states.MobState() != EState::Idle) {
    // Reloading or moving takes the aim away but not the wish, so the mob aims again by itself
    // once it is idle.
    if (states.IsAim()) states.Internal_SetIsAim(false);
  } else if (states.IsWantsAim() != states.IsAim()) {
    if (states.IsWantsAim()) {
      // Cover was already settled for this frame, so the mob leaves it at the next update.
      states.SetIsSeekingCover(false);
      states.Internal_SetIsAim(true);
    } else {
      states.Internal_SetIsAim(false);
    }
  }
  if (wasAim != states.IsAim()) ++counters.AimUsed;
  return counters;
}

// [SECTION] Target lifetimes

void GM_UpdateTargetStateSystem::OnCreate() {
  _targets.Reserve(64);
}

void GM_UpdateTargetStateSystem::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  const float dt = GetWorld().Time().DeltaTime;
  _targets.Take(GetEntityQuery<Entities::TargetData>());
  for (const Platform::Entity e : _targets) {
    Support::Guarded([&] {
      auto* target = manager.GetComponentPtr<Entities::TargetData>(e);
      if (target == nullptr) return;
      // Remembers whether the time had run out earlier, so the event is raised on the crossing
      // alone. With 0.1 s left and a step of 0.2 the value becomes -0.1 and the event follows; the
      // next frame finds it negative and stops. A target that starts below 0 therefore does not
      // die of age.
      const bool wasOver = target->LifeTime < 0;
      target->LifeTime -= dt;
      if (wasOver || !(target->LifeTime < 0)) return;  // one lifetime death per target
      EngineLog(Lumora::StringFormat("Target {0} lifetime is over", e.ToString()));
      // The target pointer is not used past this point, as creating an entity may move records.
      const Platform::Entity event = manager.CreateEntity(EntitiesWorld::TargetDeathEventArchetype(manager));
      Entities::TargetDeathEvent death;
      // The null killer tells readers of the event that nobody earned this death.
      death.Killer = PlayerId::Null();
      death.Victim = e;
      death.HitPart = Entities::BodyParts::Head;
      manager.SetComponentData(event, death);
    });
  }
}

// [SECTION] Deaths

void GM_MobDeathHandler::OnCreate() {
  _events.Reserve(64);
}

void GM_MobDeathHandler::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  _events.Take(GetEntityQuery<Entities::MobDeathEvent>());
  for (const Platform::Entity e : _events) {
    Support::Guarded([&] {
      if (const auto* death = manager.GetComponentPtr<Entities::MobDeathEvent>(e)) Handle(*death);
    });
  }
}

void GM_MobDeathHandler::Handle(const Entities::MobDeathEvent& death) {
  auto& manager = GetEntityManager();
  auto* mob = manager.GetComponentPtr<MobData>(EntitiesWorld::GetMobFromId(death.Victim));
  if (mob == nullptr) {
    EngineLog(Lumora::StringFormat("[GM_MobDeathHandler] - OnExecute: no mob for victim {0}, death skipped",
                                   death.Victim.ToString()),
              Platform::LogType::Warning);
    return;
  }
  mob->States.SetMobState(EState::Dead);
  mob->States.SetUseState(EUseState::None);
  // A fake death still marks the mob dead, but leaves the player's death count, series and respawn
  // wait untouched.
  if (!death.FakeDeath) {
    if (auto* player = manager.GetComponentPtr<PlayerData>(EntitiesWorld::GetPlayerFromId(death.Victim))) {
      GameModeData session;
      EntitiesWorld::TryGetGameSession(death.Victim.SessionId(), session);
      player->TotalDeaths = Saturated(player->TotalDeaths);
      // The series and the counters below belong to one life and start again with the next;
      // TotalDeaths runs on.
      player->SetCurrentKillSeries(0);
      player->KillsWithoutReloading = 0;
      player->KillsWithoutChangePosition = 0;
      player->LiquidationSeriesPerLife = 0;
      player->DeathTime = session.PlayTimeSynced();
      player->SpawnWaitStartTime = session.PlayTimeSynced();
    }
  }
  // Per death: detail for a trace log only (the match's results name the kills).
  Debug::Trace(Modules::Battle, [&] {
    return Lumora::StringFormat("[{0}] - {1}: {2} killed by {3}", "GM_MobDeathHandler", "OnExecute",
                                death.Victim.ToString(), death.Killer.ToString());
  });
  // Clients are told about victims without a client id, and only once a game world with a client
  // API is set.
  if (!death.Victim.IsClientId() && _gameWorld != nullptr) {
    if (Api::IBattleClientApi* client = _gameWorld->ClientApi())
      client->MobDeathEvent(death, death.Victim.SessionId());
  }
}

// [SECTION] Hit-record decay

std::uint16_t GM_MobHitRecordsSystem::ForgetAmount(float elapsed, float forgetSpeed,
                                                   std::uint16_t maxHitPoints) {
  // Speed is the share of full health forgotten per second. A quarter second at 0.5 with 100 hit
  // points gives 12.5, cut to 12. The product is formed in double and clamped before it becomes 16
  // bits, so a long gap cannot wrap to a small amount.
  const double amount = std::trunc(static_cast<double>(elapsed) * forgetSpeed * maxHitPoints);
  return Entities::ClampToUInt16(amount);
}

void GM_MobHitRecordsSystem::OnCreate() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  if (const auto* mobs = info != nullptr ? info->Mobs() : nullptr) {
    // The design data holds percent: 20 becomes 0.2.
    _forgetSpeed = static_cast<float>(mobs->HitRecordForgetSpeed()) / 100.0f;
    _forgetStartTime = mobs->HitRecordForgetStartTime();
  }
}

void GM_MobHitRecordsSystem::OnUpdateProfiled() {
  // The records stamp their hits with the engine's real time: the pass reads the same clock.
  const float now = static_cast<float>(Platform::Clock::Default().RealtimeSinceStartup());
  Support::ForEachAhead<MobData>(
      GetEntityQuery<MobData>(), _chunks,
      [](Platform::Entity, MobData& mob) { Support::Prefetch(&mob.HitRecords.HasHits); },
      [&](Platform::Entity, MobData& mob) {
        if (!mob.HitRecords.HasHits) return;
        const float elapsed = now - mob.HitRecords.LastForgetHpTime;
        if (!(elapsed >= ForgetPeriod)) return;
        const std::uint16_t amount = ForgetAmount(elapsed, _forgetSpeed, mob.Stats.MaxHitPoints());
        // When less than one whole point is due, nothing is written and the last forget time stays
        // put. The elapsed time then grows over the next frames until a point is reached, so slow
        // forgetting is not rounded away.
        if (amount != 0) mob.HitRecords.Forget(amount, _forgetStartTime);
      });
}

// [SECTION] Removal

void GM_RemoveDeadMobs::OnCreate() {
  _deaths.Reserve(64);
  _targetDeaths.Reserve(64);
}

void GM_RemoveDeadMobs::OnUpdateProfiled() {
  auto& manager = GetEntityManager();
  _deaths.Take(GetEntityQuery<Entities::MobDeathEvent>());
  for (const Platform::Entity e : _deaths) {
    Support::Guarded([&] {
      if (const auto* death = manager.GetComponentPtr<Entities::MobDeathEvent>(e))
        EntitiesWorld::DestroyMob(manager, death->Victim);
    });
  }
  _targetDeaths.Take(GetEntityQuery<Entities::TargetDeathEvent>());
  for (const Platform::Entity e : _targetDeaths) {
    Support::Guarded([&] {
      const auto* death = manager.GetComponentPtr<Entities::TargetDeathEvent>(e);
      // RemoveTarget looks the victim up again, so two deaths for one target in a frame are
      // harmless.
      if (death != nullptr && !death->Victim.IsNull()) RemoveTarget(death->Victim);
    });
  }
}

void GM_RemoveDeadMobs::RemoveTarget(Platform::Entity target) {
  auto& manager = GetEntityManager();
  const auto* data = manager.GetComponentPtr<Entities::TargetData>(target);
  if (data == nullptr) return;  // removed by an earlier death of this frame
  // Read out now, because the data disappears with the entity below.
  const Platform::Entity sessionEntity = data->Session;
  std::uint16_t sessionId = 0;
  if (auto* range = manager.GetComponentPtr<PveShootTargetsGameModeData>(sessionEntity)) {
    // The list lets go of the target before the entity is destroyed, so it does not keep a dead
    // entry. The range pointer is also finished with before the store changes.
    range->RemoveTarget(target);  // written in place: at once
    sessionId = range->SessionId;
  }
  manager.DestroyEntity(target);
  // The entity value serves here purely as a key, so it can still be used after the entity is
  // gone.
  if (SimpleCast::Physics* physics = HitWorld()) physics->RemoveTarget(sessionId, target);
}

}  // namespace Korvane::Battle::GameModes
