// Pawns and training targets over their life: spawn events become mobs and targets, cover and aim follow
// the pawn's input, target lifetimes run down, deaths mark mobs dead and tell the clients, hit records fade,
// and dead mobs and targets are removed. Every event is handled on its own: one bad event is logged and the
// next one is still handled. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/modes/modes_support.h"
#include "battle/world/entities_world.h"
#include "battle/world/game_mode_binding.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "core/lumora_component_system.h"

namespace Korvane::Battle::Api {
class IBattleClientApi;
}

namespace Korvane::Battle::GameModes {

class GM_SpawnMob final : public ECS::LumoraComponentSystem {
 public:
  // The move cooldown of a pawn spawned at playTime: what is left of the match-start cooldown, else its own.
  static float SpawnMoveCooldown(float playTime, std::uint8_t startMatchCooldown, std::uint8_t ownCooldown);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  void SpawnMob(const MobSpawnEvent& spawn);
  void SpawnTarget(const TargetSpawnEvent& spawn);
  // A spawn that failed leaves no mob behind and lets the player wait for the next respawn.
  void RestartWait(PlayerId id);

  Support::EntityList _mobEvents, _targetEvents;
};

class GM_UpdateMobStateSystem final : public ECS::LumoraComponentSystem {
 public:
  // What one pawn's step adds to its player's cover and aim counters.
  struct Counters {
    int CoverJoin = 0;
    int AimUsed = 0;
    float CoverJoinTime = 0;
  };
  // One pawn's cover and aim step from its input.
  Counters UpdateMob(Entities::MobData& mob, const Movement::MoveData& move, const Entities::InputData& input,
                     Entities::UseClassData& use, float deltaTime);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  void StopReload(Entities::MobData& mob, Entities::UseClassData& use, bool bolt);

  std::vector<Platform::ArchetypeChunk> _chunks;  // the pawn walk's chunk list; reused
};

class GM_UpdateTargetStateSystem final : public ECS::LumoraComponentSystem {
 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  Support::EntityList _targets;
};

class GM_MobDeathHandler final : public ECS::LumoraComponentSystem, public IGameModeBinding {
 public:
  void Init(IGameModeWorld& world) override { _gameWorld = &world; }

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  void Handle(const Entities::MobDeathEvent& death);

  IGameModeWorld* _gameWorld = nullptr;
  Support::EntityList _events;
};

class GM_MobHitRecordsSystem final : public ECS::LumoraComponentSystem {
 public:
  static constexpr float ForgetPeriod = 1.0f;  // seconds between two forgets of one mob
  // The damage a mob forgets after elapsed seconds: truncated, saturated to 16 bits.
  static std::uint16_t ForgetAmount(float elapsed, float forgetSpeed, std::uint16_t maxHitPoints);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  float _forgetSpeed = 0.05f;                     // fraction of the hit points per second
  float _forgetStartTime = 5.0f;                  // seconds after a hit
  std::vector<Platform::ArchetypeChunk> _chunks;  // the pawn walk's chunk list; reused
};

class GM_RemoveDeadMobs final : public ECS::LumoraComponentSystem {
 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  void RemoveTarget(Platform::Entity target);

  Support::EntityList _deaths, _targetDeaths;
};

}  // namespace Korvane::Battle::GameModes
