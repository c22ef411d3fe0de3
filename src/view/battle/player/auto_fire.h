// Automatic fire of the local player's weapon when a character is in the line of fire: AutoFire aims at
// the character nearest to the fire line, AutoFireRange at the nearest one within the held weapon's
// shooting cone and range. Each sits next to a PlayerController and works every frame while active; it
// ends like a fire tap, writing the fire direction and the fire request into the pawn's input record.
// Nothing in the program switches them on. Main thread only.
#pragma once

#include <glm/vec3.hpp>

#include "battle/world/mob_data.h"
#include "platform/component.h"

namespace Korvane::View::Entities {
class MobView;
}

namespace Korvane::View::Spectator {

class PlayerController;

class AutoFireBase : public Platform::MonoBehaviour {
 public:
  static constexpr float MaxFireDistance = 1000.0f;  // metres of the fire ray and the line test
  static constexpr float SearchStart = 100500.0f;    // larger than any distance on a map
  static constexpr float AimBelowHead = 0.25f;       // metres
  static constexpr int IgnoredLayer = 10;

  Platform::ObjectRef<PlayerController> _playerController;
  float _snapDistance = 0.2f;  // metres

  // One frame's decision; true when it fired.
  bool Step();

 protected:
  void Update() override { Step(); }
  // The aim ray of this frame, or false to do nothing.
  virtual bool Aim(const Battle::Entities::MobData& mob, Battle::Shooting::Ray& fireRay) = 0;
  // A cover-piercing probe along the ray: true when it hits a character or target entity.
  virtual bool LineTest(const Battle::Shooting::Ray& fireRay);

  // The character views auto fire may aim at: alive, bound to an entity with a record, not the pawn.
  static bool IsCandidate(const Entities::MobView& view, Platform::Entity pawn);
  static glm::vec3 AimPoint(const Entities::MobView& view);
  Platform::Entity _pawn{};
};

class AutoFire : public AutoFireBase {
 public:
  static void Describe(Platform::ClassBuilder<AutoFire>& c);

 protected:
  bool Aim(const Battle::Entities::MobData& mob, Battle::Shooting::Ray& fireRay) override;
};

class AutoFireRange : public AutoFireBase {
 public:
  static void Describe(Platform::ClassBuilder<AutoFireRange>& c);

 protected:
  bool Aim(const Battle::Entities::MobData& mob, Battle::Shooting::Ray& fireRay) override;
};

}  // namespace Korvane::View::Spectator
