// A scene tool for previewing a weapon in a character's hands outside a battle: when it starts, the
// animator takes the weapon's type and, on a character view's object, the weapon's controller for that
// view (hands or body). Declared outside the project's namespaces, as scenes name it. Main thread only.
#pragma once

#include "platform/animator.h"
#include "platform/component.h"
#include "view/battle/weapons/shoot_entity_view.h"

class DebugWeaponTypeSetter : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Korvane::View::Entities::ShootEntityView> _weapon;
  Platform::ObjectRef<Platform::Animator> _animator;

  static void Describe(Platform::ClassBuilder<DebugWeaponTypeSetter>& c);

 protected:
  void Start() override;
};
