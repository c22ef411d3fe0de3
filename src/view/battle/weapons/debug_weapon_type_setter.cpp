/*
 * Writes a weapon's type number into an animator's WeaponType parameter once at start, then swaps
 * in the controller the weapon gives for the character view on the animator's object. Without such
 * a view only the type is written, and with either reference unset nothing is.
 */
#include "view/battle/weapons/debug_weapon_type_setter.h"

#include <memory>

#include "view/battle/characters/mob_view.h"

void DebugWeaponTypeSetter::Start() {
  Korvane::View::Entities::ShootEntityView* weapon = _weapon.Get();
  Platform::Animator* animator = _animator.Get();
  if (weapon == nullptr || animator == nullptr) return;
  // Hashed on the first start only; the text must match the parameter's name in the controllers.
  static const std::int32_t weaponType = Platform::Animator::StringToHash("WeaponType");
  animator->SetInteger(weaponType, static_cast<std::int32_t>(weapon->WeaponType()));
  const auto* view = animator->gameObject()->GetComponent<Korvane::View::Entities::MobView>();
  if (view == nullptr) return;
  // An unnamed controller keeps the animator's own, as in a battle.
  if (auto controller = weapon->ControllerFor(view->IsHands()))
    animator->runtimeAnimatorController = std::move(controller);
}

void DebugWeaponTypeSetter::Describe(Platform::ClassBuilder<DebugWeaponTypeSetter>& c) {
  c.Name("DebugWeaponTypeSetter")
      .Field("_weapon", &DebugWeaponTypeSetter::_weapon)
      .Field("_animator", &DebugWeaponTypeSetter::_animator);
}
