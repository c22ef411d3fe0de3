// The weapon views a character holds, their scope part, and the pooled hit mark. This holds what the
// view catalog assembles (module joints, scope, upgrade data, skin); shooting, sounds and marks' effects
// come with the weapon views. Main thread only.
#pragma once

#include <cstdint>

#include "gamedata/mob_view_skin.h"
#include "gamedata/owned_items.h"
#include "platform/game_object.h"
#include "view/battle/world/entity_view.h"

namespace Korvane::View::Entities {

// A weapon part shown on a weapon's joint: the scope.
class ScopeView : public EntityView {
 public:
  static void Describe(Platform::ClassBuilder<ScopeView>& c);
};

class ShootEntityView : public EntityView {
 public:
  // Where the module views of the weapon's upgrade state go.
  Platform::ObjectRef<Platform::Transform> _scopeJoint;
  Platform::ObjectRef<Platform::Transform> _suppressorJoint;
  Platform::ObjectRef<Platform::Transform> _magazineJoint;

  Platform::Transform* ScopeJoint() const { return JointOr(_scopeJoint); }
  Platform::Transform* SuppressorJoint() const { return JointOr(_suppressorJoint); }
  Platform::Transform* MagazineJoint() const { return JointOr(_magazineJoint); }

  ScopeView* Scope() const { return _scope.Get(); }
  void SetScope(ScopeView* scope) { _scope = scope; }
  GDI::WeaponData WeaponData() const { return _weaponData; }
  void SetWeaponData(GDI::WeaponData data) { _weaponData = data; }
  const GDI::Entities::MobViewSkinData* SkinData() const { return _hasSkin ? &_skinData : nullptr; }
  void ApplySkinData(const GDI::Entities::MobViewSkinData& skin) {
    _skinData = skin;
    _hasSkin = true;
  }

  static void Describe(Platform::ClassBuilder<ShootEntityView>& c);

 private:
  // A joint left unset is the weapon's own transform.
  Platform::Transform* JointOr(const Platform::ObjectRef<Platform::Transform>& joint) const {
    Platform::Transform* found = joint.Get();
    return found != nullptr ? found : transform();
  }

  Platform::ObjectRef<ScopeView> _scope;
  GDI::WeaponData _weaponData;
  GDI::Entities::MobViewSkinData _skinData;
  bool _hasSkin = false;
};

}  // namespace Korvane::View::Entities

namespace Korvane::View::Shooting {

// A bullet hole, blood splash or spark, pooled per mark kind by the battle assets.
class ShootMark : public Platform::MonoBehaviour, public Entities::PooledState {
 public:
  float _liveTime = 2.0f;   // seconds a mark stays
  std::int32_t InfoId = 0;  // the key of the pool the mark belongs to

  static void Describe(Platform::ClassBuilder<ShootMark>& c);

 protected:
  void OnDestroy() override;  // leaves its pool: a mark destroyed with its parent is never handed out
};

}  // namespace Korvane::View::Shooting
