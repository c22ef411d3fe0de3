// What the lobby shell reads of the client game root: the profile cache, the current profile API, the
// reply distributor and whether the network manager is online. By default the live roots answer; tests
// install their own stand-ins through Internal. Main thread only.
#pragma once

#include <optional>

namespace Korvane::Profile {
class ProfileClientDistributor;
namespace Api {
class IProfileApi;
}
namespace Store {
class PlayerProfile;
}
}  // namespace Korvane::Profile

namespace Korvane::View::UI {

struct LobbyRoot {
  LobbyRoot() = delete;
  // Null while no profile layer lives.
  static Profile::Store::PlayerProfile* ProfileCache();
  static Profile::Api::IProfileApi* ProfileApi();
  static Profile::ProfileClientDistributor* ProfileDistributor();
  // False without a network manager.
  static bool IsOnline();

  struct Internal {
    static inline Profile::Store::PlayerProfile* Cache = nullptr;
    static inline Profile::Api::IProfileApi* Api = nullptr;
    static inline Profile::ProfileClientDistributor* Distributor = nullptr;
    static inline std::optional<bool> Online;
    static void ResetForTests() {
      Cache = nullptr;
      Api = nullptr;
      Distributor = nullptr;
      Online.reset();
    }
  };
};

}  // namespace Korvane::View::UI
