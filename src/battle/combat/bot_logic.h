// The bot brain: runs every bot of the host world once per frame through its state machine (search, aim,
// aimed, shoot, run) and its action choice. A bot acts only as a player can: it turns its pawn's body and
// head, toggles the seeking-cover flag and sets input flags; the ordinary systems then move, shoot, heal
// and apply damage. BattleServer world, behaviour group; main thread only.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "battle/world/bot_data.h"
#include "battle/world/mob_data.h"
#include "core/lumora_component_system.h"

namespace Korvane::GDI::AI {
class BotInfo;
}

namespace Korvane::Battle::AI {

class Bot_Logic final : public ECS::LumoraComponentSystem {
 public:
  static constexpr float EyeHeight = 1.65f;          // metres above the pawn's position
  static constexpr std::int64_t DecisionPeriod = 5;  // frames between action choices while searching
  static constexpr std::int32_t SightMask = 1;       // scene layer 0 blocks a bot's sight

  // The scene line casts of the sight checks, for measuring the brain against its casts. Fixed capacity:
  // casts beyond it are counted but not kept.
  struct CastLog {
    static constexpr int Capacity = 8192;
    struct Cast {
      glm::vec3 From{0}, To{0};
    };
    std::array<Cast, Capacity> Casts{};
    int Count = 0;
  };
  void SetCastLog(CastLog* log) { _castLog = log; }  // borrowed; null stops recording

  // Angle helpers (degrees), bounded by fmod so huge or infinite input never loops.
  static float DeltaAngle(float from, float to);
  // Moves toward the goal by at most maxDelta the shorter way round; a non-finite goal keeps the angle,
  // a non-finite angle jumps to the goal.
  static float MoveTowardsAngle(float current, float goal, float maxDelta);
  // Yaw and pitch that make the pawn's head look along the direction; false (untouched) for a zero or
  // non-finite direction.
  static bool LookAngles(glm::vec3 direction, float& yaw, float& pitch);

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  struct Context;

  void Step(BotData& bot);
  void StepState(Context& c);                       // the step of the bot's state
  void PrefetchEntities(const BotData& bot) const;  // starts loading its entities' records; changes nothing
  void PrefetchPawn(const BotData& bot) const;      // starts loading the pawn record; changes nothing
  void SearchStep(Context& c);
  void AimStep(Context& c);
  void AimedStep(Context& c);
  void ShootStep(Context& c);
  void RunStep(Context& c);
  void ChooseAndRun(Context& c, bool canShoot);
  // The enemy pawn seen best within the bot's view angle, and its visibility (0 and none when none).
  Platform::Entity MostVisibleEnemy(const Context& c, float& visibility);
  // The target's head or chest from its hit-test actor posed now; false without an actor or a map.
  bool AimPoint(Platform::Entity target, Shooting::BodyParts part, glm::vec3& point) const;
  bool IsBlocked(glm::vec3 from, glm::vec3 to);

  Platform::EntityQuery* _bots = nullptr;
  CastLog* _castLog = nullptr;
  float _now = 0;  // real seconds of this frame
  float _dt = 0;   // the world's frame time, for turning
  bool _decisionFrame = false;
};

}  // namespace Korvane::Battle::AI
