// Onboarding actions: reactions placed next to a trigger and run when it fires. One switches a UI element
// on or off, one turns the local pawn toward the nearest enemy, one makes the local pawn take a hit from
// the in-process host; ShowWindowOnboardingButton fires a trigger by hand. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "battle/world/player_id.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "tools/onboarding/trigger_base.h"

namespace Korvane::View::Actions {

class ActionBase : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Triggers::TriggerBase> _trigger;  // empty: the trigger on the same object

  static void Describe(Platform::ClassBuilder<ActionBase>& c);

  virtual void TriggerOnFire() = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Triggers::SafeEvent::Token _token = 0;
  Platform::ObjectRef<Triggers::TriggerBase> _subscribedTo;
};

class UIEnableAction : public ActionBase {
 public:
  Platform::ObjectRef<Platform::GameObject> Target;  // empty: this object
  bool EnableTarget = false;

  static void Describe(Platform::ClassBuilder<UIEnableAction>& c);
  void TriggerOnFire() override;

 protected:
  void Awake() override;
};

class AimAtEnemy : public ActionBase {
 public:
  static constexpr float EyeHeight = 1.15f;
  static constexpr float AimHeight = 1.0f;

  float AimSpeed = 5.0f;  // degrees per game second; 0 or less is refused

  static void Describe(Platform::ClassBuilder<AimAtEnemy>& c);
  void TriggerOnFire() override;

  // The position of the enemy pawn nearest to the local pawn's facing; false when there is none.
  static bool FindNearestEnemy(glm::vec3& position);
  bool IsTurning() const { return !_turns.empty(); }
  // Turns of every instance still running; input sending is off while any runs.
  static int RunningTurns() { return _runningTurns; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct Turn {
    Battle::Entities::PlayerId HostId;
    glm::vec3 Enemy{0.0f};
    std::int64_t StartFrame = 0;
    double Deadline = 0.0;  // game seconds
  };
  // One step; false when the turn ended.
  bool Step(Turn& turn);
  void End();

  std::vector<Turn> _turns;
  static inline int _runningTurns = 0;
};

class ShootHeroAction : public ActionBase {
 public:
  std::uint16_t Damage = 0;

  static void Describe(Platform::ClassBuilder<ShootHeroAction>& c);
  void TriggerOnFire() override;
};

class ShowWindowOnboardingButton : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Triggers::TriggerBase> TriggerToActivate;

  static void Describe(Platform::ClassBuilder<ShowWindowOnboardingButton>& c);
  void OnClick();
};

}  // namespace Korvane::View::Actions
