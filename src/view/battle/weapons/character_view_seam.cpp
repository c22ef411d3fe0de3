/*
 * Connects the weapon views to the running game through hooks that can be replaced. A hook that is
 * set takes over completely; otherwise the current battle world, the mob's held weapon or the
 * game's settings answer. The particle code at the end starts or stops one effect or a whole
 * group.
 */
#include "view/battle/weapons/character_view_seam.h"

#include "battle/host/game_world.h"
#include "core/common_game.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/particle_effect.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::View::Shooting {

Battle::Entities::PlayerId CharacterViewSeam::Local() {
  if (LocalPlayerId) return LocalPlayerId();
  const Battle::GameWorld* world = Battle::GameWorld::Current();
  // Outside a battle there is no world, so callers must be ready for the null id.
  return world != nullptr ? world->LocalPlayerId() : Battle::Entities::PlayerId::Null();
}

void CharacterViewSeam::Shot(MobView& view, Platform::Entity projectile,
                             const Battle::Shooting::ProjectileSpawnEvent& spawn) {
  if (ShootHappened) return ShootHappened(view, projectile, spawn);
  // A mob without a weapon view simply drops the shot.
  if (Entities::ShootEntityViewCommon* weapon = view.HeldWeaponView())
    weapon->ShootHappened(projectile, spawn);
}

Common::Engine::GameSettings* PresentationSettings::Get() {
  return Installed != nullptr ? Installed : Common::Engine::Game::Settings();
}

void CharacterViewSeam::Internal::ResetForTests() {
  // Empty hooks bring back the defaults above; PresentationSettings::Installed is not touched.
  Head = {};
  Bounds = {};
  FootstepsSource = {};
  BulletWhistle = {};
  AddParticle = {};
  HitHappened = {};
  ShootHappened = {};
  LocalPlayerId = {};
}

void ParticleEffect::Apply(bool withChildren, bool play) {
  if (!withChildren) return Set(play);
  // Calls Set and not Apply on each effect, so nested effects are not walked again.
  for (ParticleEffect* effect : gameObject()->GetComponentsInChildren<ParticleEffect>(true))
    effect->Set(play);
}

void ParticleEffect::Describe(Platform::ClassBuilder<ParticleEffect>& c) {
  c.Name("Korvane.View.Shooting.ParticleEffect").Field("duration", &ParticleEffect::duration);
}

}  // namespace Korvane::View::Shooting
