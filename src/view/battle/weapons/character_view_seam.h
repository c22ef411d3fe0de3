// What weapon, projectile and hit views ask of a character view beyond the binding and lookups of
// MobView: its head, bounds and footsteps source, and its reactions to shots, hits and bullets flying by.
// The character views install these; unset, a view answers none and reacts with nothing, except that a
// shot still reaches the weapon in the view's hand. Main thread only.
#pragma once

#include <functional>

#include "battle/world/battle_components.h"
#include "battle/world/projectile_data.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/mesh.h"

namespace Korvane::Common::Engine {
class GameSettings;
}

namespace Korvane::View::Entities {
class MobView;
}

namespace Korvane::View::Shooting {

class IProjectileView;
class ParticleEffect;

struct CharacterViewSeam {
  using MobView = Entities::MobView;

  static inline std::function<Platform::Transform*(MobView&)> Head;
  // World-space bounds of the character's body; false without any.
  static inline std::function<bool(MobView&, Platform::Bounds&)> Bounds;
  static inline std::function<Platform::AudioSource*(MobView&)> FootstepsSource;
  static inline std::function<void(MobView&, IProjectileView&)> BulletWhistle;
  // An effect of a hit mark that the view keeps and stops with its own effects.
  static inline std::function<void(MobView&, ParticleEffect&)> AddParticle;
  static inline std::function<void(MobView&, const Battle::Entities::HitComponent&)> HitHappened;
  // Unset: the shot goes straight to the weapon in the view's hand.
  static inline std::function<void(MobView&, Platform::Entity, const Battle::Shooting::ProjectileSpawnEvent&)>
      ShootHappened;
  // The local player's id; unset: the battle world's.
  static inline std::function<Battle::Entities::PlayerId()> LocalPlayerId;

  static Platform::Transform* HeadOf(MobView& view) { return Head ? Head(view) : nullptr; }
  static bool BoundsOf(MobView& view, Platform::Bounds& bounds) { return Bounds && Bounds(view, bounds); }
  static Battle::Entities::PlayerId Local();
  static void Shot(MobView& view, Platform::Entity projectile,
                   const Battle::Shooting::ProjectileSpawnEvent& spawn);

  struct Internal {
    static void ResetForTests();
  };
};

// The player settings the battle views read: the game root's, or those a tool or test installed.
struct PresentationSettings {
  static inline Common::Engine::GameSettings* Installed = nullptr;
  static Common::Engine::GameSettings* Get();
};

}  // namespace Korvane::View::Shooting
