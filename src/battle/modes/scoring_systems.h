// Kill and damage scoring of the host world: the killer of every mob kill (kind, headshot, series, revenge,
// rescue), the damage shares of a dead mob's hitters, the killer of a training target, and the score-times
// pass. Killer and damage scoring start disabled; the first session Init of the world enables them. Each
// event is handled on its own: one bad event is logged and the next one still scores. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/modes/modes_support.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "core/lumora_component_system.h"
#include "gamedata/battle_info.h"

namespace Korvane::Battle::GameModes {

class GM_DistributeScoresOfKiller final : public ECS::LumoraComponentSystem {
 public:
  // The kill kind by the share of hit points the killing shot removed.
  static EKillStreak KillKind(float damagePercent, bool headShot);
  // KillSeries × series, saturated to 16 bits.
  static std::uint16_t SeriesAward(std::uint16_t killSeries, std::uint8_t series);
  // Handles one kill; public so a caller (tests, tools) can score a record without an event entity.
  void Score(const Entities::MobKillEvent& kill);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  void Award(EKillStreak kind, std::uint16_t value, GameModeData& session, PlayerData& killer);
  bool Revenge(const Entities::MobData& victimMob, const PlayerData& killer) const;
  bool Rescue(std::uint16_t sessionId, Platform::Entity victimMob, const PlayerData& killer) const;

  Support::EntityList _events;
};

class GM_DistributeDamageScoresOfMob final : public ECS::LumoraComponentSystem {
 public:
  // Score × CriticalMult for a head hit, else Score; truncated, clamped to 16 bits signed, non-finite 0.
  static std::int16_t TargetValue(std::int16_t score, float criticalMult, bool headHit);
  // Truncated share of the damage score; 0 when the total is 0.
  static std::uint16_t Share(std::uint16_t damage, std::uint32_t total, std::uint16_t damageScore);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  void ScoreDeath(const Entities::MobDeathEvent& death);
  void ScoreTarget(const Entities::TargetDeathEvent& death);

  Support::EntityList _deaths, _targetDeaths;
  std::vector<Platform::Entity> _scored;  // targets scored this frame: one death each
};

// A pass over the players that changes nothing; kept so its place in the group stays.
class GM_HandleScoreTimes final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};

// The battle settings of the current design data, or defaults (all zero) without one.
const GDI::BattleInfo& BattleSettings();

}  // namespace Korvane::Battle::GameModes
