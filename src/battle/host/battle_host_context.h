// What the host's per-frame systems need of the battle world root: whether it accepts connections, whether
// its map is loaded, and the server-to-client API it sends through. The world root installs itself while
// it lives; with none installed the host systems send nothing. Process-wide; main thread.
#pragma once

namespace Korvane::Battle::Api {
class IBattleClientApi;
}

namespace Korvane::Battle {

class IBattleHostContext {
 public:
  virtual ~IBattleHostContext() = default;
  virtual bool ReadyToConnection() const = 0;
  virtual bool IsMapLoaded() const = 0;
  virtual Api::IBattleClientApi* ClientApi() = 0;
};

class BattleHostContext {
 public:
  BattleHostContext() = delete;
  static void Set(IBattleHostContext* context) { _current = context; }
  static IBattleHostContext* Current() { return _current; }

 private:
  static inline IBattleHostContext* _current = nullptr;
};

}  // namespace Korvane::Battle
