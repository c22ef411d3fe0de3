// What the lobby shell reads of the client game root: the profile cache, the current profile API, the
// reply distributor and whether the network manager is online. By default the live roots answer; tests
// install their own stand-ins through Internal. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "messaging/message_header.h"

namespace Korvane::Profile {
class ProfileClientDistributor;
class MatchMakerCache;
namespace Api {
class IProfileApi;
class IMatchMakerApi;
}  // namespace Api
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
  static Profile::Api::IMatchMakerApi* MatchMakerApi();
  static Profile::MatchMakerCache* MatchMakerCache();
  // A one-shot handler of the final status of the match-maker request sent last.
  using StatusHandler = std::function<void(Lumora::AsyncApi::Core::EMessageStatus)>;
  static void AddLastMatchMakerMessageResult(StatusHandler handler);

  struct Internal {
    static inline Profile::Store::PlayerProfile* Cache = nullptr;
    static inline Profile::Api::IProfileApi* Api = nullptr;
    static inline Profile::ProfileClientDistributor* Distributor = nullptr;
    static inline std::optional<bool> Online;
    static inline Profile::Api::IMatchMakerApi* MatchMaker = nullptr;
    static inline Profile::MatchMakerCache* MatchMakerCache = nullptr;
    static inline std::function<void(StatusHandler)> LastMatchMakerResult;
    static void ResetForTests() {
      MatchMaker = nullptr;
      MatchMakerCache = nullptr;
      LastMatchMakerResult = nullptr;
      Cache = nullptr;
      Api = nullptr;
      Distributor = nullptr;
      Online.reset();
    }
  };
};

}  // namespace Korvane::View::UI
