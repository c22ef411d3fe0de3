// The pooled hit mark (bullet hole, blood splash, spark): it lives a few seconds of game time and returns
// itself to its pool, also early when its object is switched off with a parent. Main thread only.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::View::Shooting {

// What a blood mark carries from the blood-effect package: the floor its drops land on.
class BloodEffectSettings : public Platform::MonoBehaviour {
 public:
  float FloorHeight = 0;  // world y
  static void Describe(Platform::ClassBuilder<BloodEffectSettings>& c);
};

class ShootMark : public Platform::MonoBehaviour, public Entities::PooledState {
 public:
  float _liveTime = 2.0f;   // seconds a mark stays
  float _time = 0;          // seconds left
  std::int32_t InfoId = 0;  // the key of the pool the mark belongs to

  // A blood mark's drops land at this world height.
  void Init(float floorHeight);
  void OnGetFromPool() override;
  void OnPutToPool() override;
  bool ReturnedInUpdate() const { return _returnInUpdate; }

  static void Describe(Platform::ClassBuilder<ShootMark>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;  // leaves its pool: a mark destroyed with its parent is never handed out

 private:
  void ReturnToPool();
  bool _returnInUpdate = false;
  bool _returning = false;  // inside its own return, whose deactivation must not return it again
  Platform::ObjectRef<BloodEffectSettings> _hqBlood;
};

}  // namespace Korvane::View::Shooting
