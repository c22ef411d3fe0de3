// Consumable requests, counts, the medkit's linear heal, the cover-piercing toggle and the drone launch.
#include "battle/combat/consumable_system.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "core/common_game.h"
#include "gamedata/consumables.h"
#include "gamedata/gd_info.h"
#include "gamedata/quests_info.h"
#include "platform/clock.h"

namespace Korvane::Battle::Buffs {

using Entities::MobData;

namespace {

constexpr int PrefetchAhead = 2;  // players ahead whose records are requested

// Counts never go below 0: a count the sync already lowered must not wrap to 65,535.
void SafeDecrease(std::uint16_t& count) {
  if (count > 0) --count;
}

void ResetToReady(TemporaryBuff& buff) {
  buff.ForceFinish(false);
}

const GDI::Perks::Consumables::DroneConsumableSettings* DroneSettings() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  if (info == nullptr) return nullptr;
  GDI::TypeInfo* item = nullptr;
  if (!info->TryGet(GDI::EntityType(ConsumableSystem::DroneSettingsId), item)) return nullptr;
  return dynamic_cast<const GDI::Perks::Consumables::DroneConsumableSettings*>(item);
}

}  // namespace

void ConsumableSystem::OnCreate() {
  _players = &GetEntityQuery<ConsumablesData>();
  _launching.reserve(16);
}

void ConsumableSystem::OnUpdateProfiled() {
  Platform::EntityManager& manager = GetEntityManager();
  const float dt = Platform::Clock::Default().UnscaledDeltaTime();
  _launching.clear();
  _players->ForEachChunk([&](Platform::ArchetypeChunk chunk) {
    const Platform::Entity* players = chunk.GetEntities().data();
    ConsumablesData* const records = chunk.GetComponentArray<ConsumablesData>().data();
    const PlayerData* const ids = chunk.GetComponentArray<PlayerData>().data();
    const int count = chunk.Count();
    const auto mobOf = [&](int row) {
      return ids != nullptr ? EntitiesWorld::GetMobFromId(ids[row].Id)
                            : EntitiesWorld::GetMobFromPlayer(players[row]);
    };
    for (int i = 0; i < count; ++i) {
      // The walk's order is known: the player's id (in this chunk; its records are too far apart for the
      // hardware to follow) is loaded two steps before the pawn's entity record is asked through it, that
      // record two steps before the pawn's input is looked up, and that input two steps before it is read.
      if (ids != nullptr && i + 3 * PrefetchAhead < count) __builtin_prefetch(&ids[i + 3 * PrefetchAhead].Id);
      if (ids != nullptr && i + 2 * PrefetchAhead < count)
        manager.PrefetchRecord(EntitiesWorld::GetMobFromId(ids[i + 2 * PrefetchAhead].Id));
      if (i + PrefetchAhead < count) {
        const Platform::Entity mob = mobOf(i + PrefetchAhead);
        if (const auto* input = mob.IsNull() ? nullptr : manager.GetComponentPtr<Entities::InputData>(mob))
          __builtin_prefetch(input);
      }
      UpdatePlayer(players[i], mobOf(i), records[i], dt);
    }
  });
  // Drones are created after the walk: creating entities while iterating would move the chunks under it.
  if (_launching.empty()) return;
  const auto* settings = DroneSettings();
  for (const Platform::Entity mobEntity : _launching) {
    if (settings == nullptr || !manager.Exists(mobEntity) || !manager.HasComponent<MobData>(mobEntity))
      continue;
    MobData mob = manager.GetComponentData<MobData>(mobEntity);
    mob.Drone = EntitiesWorld::CreateDrone(manager, mob.Id(), *settings);
    manager.SetComponentData(mobEntity, mob);
  }
}

bool ConsumableSystem::UpdatePlayer(Platform::Entity playerEntity, Platform::Entity mobEntity,
                                    ConsumablesData& data, float dt) {
  Platform::EntityManager& manager = GetEntityManager();
  // One lookup of the pawn for both records; both null when it is gone.
  const auto [storedMob, storedInput] =
      mobEntity.IsNull() ? std::tuple<MobData*, Entities::InputData*>{}
                         : manager.GetComponentPtrs<MobData, Entities::InputData>(mobEntity);
  if (storedMob == nullptr) {
    ResetToReady(data.CoverPiercingState);  // the pawn is gone: no refund
    ResetToReady(data.MedikitState);
    ResetToReady(data.DroneState);
    return false;
  }
  if (storedInput == nullptr) return false;
  const auto& input = *storedInput;
  // In place: with no consumable in use (most frames) the walk reads only the pawn's input, not its
  // whole record. Nothing below moves the pawn's row (a drone lives in another archetype).
  MobData& mob = *storedMob;

  if (input.UseConsumable1()) {
    if (data.IsCoverPiercingAvailable()) {
      data.CoverPiercingState.Start();
    } else if (data.CoverPiercingState == BuffState::Active) {
      data.CoverPiercingState.Finish();
    }
  } else if (input.UseConsumable2() && mob.HitPoints() < mob.Stats.MaxHitPoints()) {
    if (data.IsMedikitAvailable()) data.MedikitState.Start();
  } else if (input.UseDrone()) {
    if (data.IsDroneAvailable()) data.DroneState.Start();
  }

  if (data.MedikitState == BuffState::Ready && data.CoverPiercingState == BuffState::Ready &&
      data.DroneState == BuffState::Ready) {
    return false;
  }

  const bool needsPlayer = data.MedikitState == BuffState::Start || data.DroneState == BuffState::Start ||
                           (data.CoverPiercingState == BuffState::Active && mob.IsMakeShot());
  PlayerData player;
  if (needsPlayer) player = manager.GetComponentData<PlayerData>(playerEntity);

  // Medkit
  if (data.MedikitState != BuffState::Ready) {
    if (data.MedikitState == BuffState::Start) {
      if (data.MedikitCount > 0) {
        --data.MedikitCount;
        SafeDecrease(player.Consumables.MediKitCount);
        player.CollectQuest(GDI::Quests::EBattleCondition::UseMedkit, 1);
      }
      mob.Stats.SetActiveDefenceConsumable(GDI::Perks::BuffKind::Medkit);
    }
    const BuffState s = data.MedikitState.State;
    if (!mob.Id().IsClientId() && (s == BuffState::Active || s == BuffState::Finish)) {
      const float total = data.MedikitValue / 100.0f * mob.Stats.MaxHitPoints() *
                          std::clamp(data.MedikitState.Progress, 0.0f, 1.0f);
      if (total > 0) {
        const float owed = std::trunc(total - data.DefenceValueAccum);
        if (owed > 0) mob.IncreaseHitPoints(static_cast<std::uint16_t>(std::min(owed, 65535.0f)));
        data.DefenceValueAccum = std::min(std::trunc(total), 65535.0f);
      }
    }
    if (s == BuffState::Finish) {
      mob.Stats.SetActiveDefenceConsumable(GDI::Perks::BuffKind::None);
      data.DefenceValueAccum = 0;
    }
  }

  // Cover-piercing ammo
  if (data.CoverPiercingState != BuffState::Ready) {
    if (data.CoverPiercingState == BuffState::Start) {
      mob.Stats.SetActiveAttackConsumable(GDI::Perks::BuffKind::ExplosiveAmmo);
    }
    if (data.CoverPiercingState == BuffState::Active) {
      data.CoverPiercingState.Progress = 0;  // on until switched off or out of rounds
      if (mob.IsMakeShot() && data.CoverPiercingCount > 0) {
        --data.CoverPiercingCount;
        SafeDecrease(player.Consumables.CoverPiercingCount);
      }
      if (data.CoverPiercingCount == 0) data.CoverPiercingState.Finish();
    }
    if (data.CoverPiercingState == BuffState::Finish) {
      mob.Stats.SetActiveAttackConsumable(GDI::Perks::BuffKind::None);
    }
  }

  // Drone
  bool launch = false;
  if (data.DroneState != BuffState::Ready) {
    if (data.DroneState == BuffState::Start) {
      SafeDecrease(data.DroneCount);
      SafeDecrease(player.Consumables.DroneCount);
      if (mob.Id().IsServerId()) launch = true;
    }
    if (data.DroneState == BuffState::Finish && !mob.Drone.IsNull()) {
      manager.DestroyEntity(mob.Drone);
      mob.Drone = Platform::Entity::Null();
    }
  }
  if (needsPlayer) manager.SetComponentData(playerEntity, player);

  const float timeMult =
      mob.Stats.ActivePerk() == GDI::Perks::BuffKind::Active_BattleRage ? BattleRageTimeMult : 1.0f;
  // The ammo's active phase has no length (the shipped active time is 0): a start only switches it on,
  // since stepping it would time the phase out in the frame it began.
  if (data.CoverPiercingState == BuffState::Start) {
    data.CoverPiercingState.Activate();
  } else if (data.CoverPiercingState != BuffState::Active) {
    TemporaryBuffStateMachine::Process(data.CoverPiercingState, timeMult, dt);
  }
  TemporaryBuffStateMachine::Process(data.MedikitState, timeMult, dt);
  TemporaryBuffStateMachine::Process(data.DroneState, timeMult, dt);
  if (launch) _launching.push_back(mobEntity);
  return launch;
}

}  // namespace Korvane::Battle::Buffs
