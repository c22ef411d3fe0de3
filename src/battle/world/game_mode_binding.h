// What the battle world root hands the game-mode systems of its server world when it builds its channel:
// the storage, the match results and the client API they answer through. The modes implement the binding;
// the root, which lies above them, calls it. Main thread only.
#pragma once

namespace Korvane::Common::Core {
class IBattleStorage;
}

namespace Korvane::Battle::Api {
class IBattleClientApi;
}

namespace Korvane::Battle {

class MatchResultManager;

class IGameModeWorld {
 public:
  virtual ~IGameModeWorld() = default;
  virtual Common::Core::IBattleStorage* BattleStorage() const = 0;
  virtual MatchResultManager& MatchResults() = 0;
  virtual Api::IBattleClientApi* ClientApi() = 0;
};

// Implemented by every game-mode system; Init runs once per world root, before the first message arrives.
class IGameModeBinding {
 public:
  virtual ~IGameModeBinding() = default;
  virtual void Init(IGameModeWorld& world) = 0;
};

}  // namespace Korvane::Battle
