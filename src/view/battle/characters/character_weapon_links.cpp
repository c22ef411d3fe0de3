/*
 * Fills two sets of callable hooks with lambdas over the concrete view classes, so that characters
 * and the weapons they hold reach each other through the hooks alone. One function answers what a
 * character asks of the item in its hand, the scope, the mark and the controller; the other
 * answers what weapon code asks of a character. The lambdas capture nothing: each works on the
 * view it is given or looks up the current world when it runs, so no battle has to exist at
 * installation. Installing is plain assignment, and repeating it gives the same answers.
 */
#include "view/battle/characters/character_weapon_links.h"

#include "battle/host/game_world.h"
#include "platform/particles.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_attachments.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/character_view_seam.h"
#include "view/battle/weapons/killer_shot_mark.h"
#include "view/battle/weapons/particle_effect.h"
#include "view/battle/weapons/scope_view.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Entities {

namespace {

using Shooting::CharacterViewSeam;

void LinkWeaponsToCharacters() {
  // The enum crosses as its integer because the character writes it straight into the animator's
  // WeaponType parameter; BoltMag, for one, crosses as 2.
  CharacterItemSeam::WeaponType = [](ShootEntityView& weapon) {
    return static_cast<std::int32_t>(weapon.WeaponType());
  };
  // Both lengths are in seconds: the character divides them by the simulated time in seconds, and
  // puts its own value in place of a zero or non-finite one.
  CharacterItemSeam::ReloadAnimationTime = [](ShootEntityView& weapon) { return weapon.AnimReloadTime(); };
  CharacterItemSeam::BoltAnimationTime = [](ShootEntityView& weapon) { return weapon.AnimBoltTime(); };
  // The controller is named by the weapon; an unnamed one keeps the character's own.
  CharacterItemSeam::Controller = [](ShootEntityViewCommon& weapon, bool hands) {
    // The flag selects which controller name is used: with only the hands one named, true finds it
    // and false answers null.
    return weapon.ControllerFor(hands);
  };
  CharacterItemSeam::InitForCharacter = [](ShootEntityViewCommon& weapon, bool hands) { weapon.Init(hands); };
  CharacterItemSeam::ShootHappened = [](ShootEntityViewCommon& weapon, Platform::Entity projectile,
                                        const Battle::Shooting::ProjectileSpawnEvent& spawn) {
    weapon.ShootHappened(projectile, spawn);
  };
  CharacterItemSeam::AimHappened = [](ShootEntityViewCommon& weapon, bool value) {
    weapon.AimHappened(value);
  };
  CharacterItemSeam::ShotAction = [](ShootEntityViewCommon& weapon, CharacterItemSeam::EShotAction action) {
    using A = CharacterItemSeam::EShotAction;
    // There is no default case: an action outside these seven does nothing.
    switch (action) {
      case A::MagazineOut:
        return weapon.MagazineOut();
      case A::MagazineIn:
        return weapon.MagazineIn();
      case A::CockEvent:
        return weapon.CockEvent();
      case A::BoltUnlock:
        return weapon.BoltUnlock();
      case A::BoltLock:
        return weapon.BoltLock();
      case A::LoadBullet:
        return weapon.LoadBullet();
      case A::WeaponEquip:
        return weapon.WeaponEquip();
    }
  };
  CharacterItemSeam::Scope = [](ShootEntityViewCommon& weapon, float zoom, bool pictureOn) {
    // Runs each presentation frame for a hands view, so a weapon without a scope has to pass
    // quietly.
    ScopeView* scope = weapon.Scope();
    if (scope == nullptr) return;
    scope->SetIsScopeEnabled(pictureOn);
    scope->SetZoom(zoom);
  };
  CharacterItemSeam::KillerShotMarkState = [](Platform::Component& mark, bool shown) {
    if (auto* killer = dynamic_cast<Perks::KillerShotMark*>(&mark)) killer->SetState(shown);
  };
  // The camera kick belongs to the local controller whose pawn fired; other pawns have none.
  CharacterItemSeam::ControllerShootHappened = [](Platform::Entity pawn) {
    // Looked up at each shot; without a current world of this type there is no kick.
    auto* world = dynamic_cast<GameWorldView*>(Battle::GameWorld::Current());
    if (world == nullptr) return;
    for (Spectator::PlayerController* controller : world->PlayerControllers()) {
      if (controller != nullptr && controller->Pawn() == pawn) controller->ShootHappend();
    }
  };
  // The magazine joint of a weapon authored without one is the weapon itself, as the weapon reads it.
  WeaponJointSeam::GetJointByType = [](ShootEntityView& weapon, EJointType type) {
    if (type == EJointType::Magazine) return weapon.MagazineJoint();
    // The two joint enums are cast by number, so their values must stay in step.
    return weapon.GetJointByType(static_cast<ShootEntityView::EJointType>(type)).first;
  };
}

void LinkCharactersToWeapons() {
  CharacterViewSeam::Head = [](MobView& view) { return view.Head(); };
  // A view without body and head renderers has no bounds.
  CharacterViewSeam::Bounds = [](MobView& view, Platform::Bounds& bounds) {
    // False leaves the caller's bounds untouched; either renderer alone is enough for an answer.
    if (view._bodyRenderer.Get() == nullptr && view._headRenderer.Get() == nullptr) return false;
    bounds = view.Bounds();
    return true;
  };
  CharacterViewSeam::FootstepsSource = [](MobView& view) { return view.FootStepAudioSource(); };
  CharacterViewSeam::BulletWhistle = [](MobView& view, Shooting::IProjectileView& bullet) {
    view.BulletWhistle(&bullet, bullet.Position(), bullet.DieTimeout());
  };
  CharacterViewSeam::AddParticle = [](MobView& view, Shooting::ParticleEffect& effect) {
    if (auto* particles = effect.gameObject()->GetComponent<Platform::ParticleSystem>())
      view.AddParticle(particles);
  };
  CharacterViewSeam::HitHappened = [](MobView& view, const Battle::Entities::HitComponent&) {
    view.HitHappened();
  };
  // The character's own shot reaction (recoil, fire trigger, its shot notice) passes the shot on to the
  // weapon in its hand and to the controller.
  CharacterViewSeam::ShootHappened = [](MobView& view, Platform::Entity projectile,
                                        const Battle::Shooting::ProjectileSpawnEvent& spawn) {
    view.ShootHappened(projectile, spawn);
  };
}

}  // namespace

void InstallCharacterWeaponLinks() {
  // The two halves write separate hooks, so their order is free.
  LinkWeaponsToCharacters();
  LinkCharactersToWeapons();
}

}  // namespace Korvane::View::Entities
