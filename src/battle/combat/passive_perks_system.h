// Passive perks: applies each player's passive perks once when the player is ready, once per spawned
// pawn, and every frame from this frame's combat events for players that are not local. Runs in both
// battle worlds (ShootingGroup, after the hit system); bots get no passive perks. Main thread only.
#pragma once

#include <vector>

#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "core/lumora_component_system.h"
#include "gamedata/perk_settings.h"

namespace Korvane::Battle::Perks {

class PassivePerksSystem final : public ECS::LumoraComponentSystem {
 public:
  enum class Stage : std::uint8_t { OnPlayerReady, OnMobSpawn, Process };

  // The level's value of a percent, multiplier, consumable or count perk; 0 for other settings.
  static float ValueOf(const GDI::Perks::BuffSettings& settings, GDI::Perks::BuffLevel level);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  struct Regen {
    Platform::Entity Mob;
    float HealthAccum = 0;  // fractional hit points owed to this pawn
  };

  void UpdateMob(Platform::EntityManager& manager, Platform::Entity mobEntity, Entities::MobData& mob, float dt);
  void ApplyAll(Stage stage, Platform::Entity playerEntity, PlayerData& player, Platform::Entity mobEntity,
                Entities::MobData& mob, float dt);
  void Apply(Stage stage, const GDI::Perks::BuffSettings& settings, GDI::Perks::BuffLevel level,
             Platform::Entity playerEntity, PlayerData& player, Platform::Entity mobEntity,
             Entities::MobData& mob, float dt);
  float& RegenAccumOf(Platform::Entity mob);
  void DropGoneMobs();

  Platform::EntityQuery* _mobs = nullptr;
  std::vector<Regen> _regen;  // one per regenerating pawn, dropped with the pawn
};

}  // namespace Korvane::Battle::Perks
