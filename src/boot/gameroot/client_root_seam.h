// The client root as the game view stands on it: the game view derives from it, runs its creation and
// frame steps first and reads the battle world and the profile cache through it. It gives exactly what
// the game view uses of the client game root (`Korvane::Game`) and gives way to it when that root joins
// this library: the base class and these four calls map one to one. Main thread only.
#pragma once

#include "core/common_game.h"

namespace Korvane::Battle {
class GameWorld;
}
namespace Korvane::Profile::Store {
class PlayerProfile;
}

namespace Korvane {

class ClientRootSeam : public Common::Engine::Game {
 public:
  // The one root (`_ref`); set when it is created, cleared when it is destroyed.
  static ClientRootSeam* Root() { return _root; }
  // The current battle world (the network layer's), or null outside battles.
  static Battle::GameWorld* World();
  // The player profile the profile layer caches; null before that layer hands it in.
  static Profile::Store::PlayerProfile* ProfileCache() { return ProfileCacheSource; }
  static inline Profile::Store::PlayerProfile* ProfileCacheSource = nullptr;

 protected:
  ClientRootSeam() = default;
  void Awake() override;
  void Update() override {}  // the root's own frame step (play time) comes with the client game root
  void OnDestroy() override;

 private:
  static inline ClientRootSeam* _root = nullptr;
};

}  // namespace Korvane
