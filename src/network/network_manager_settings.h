// Network configuration of the process: battle-host start, the lobby's connect mode, the lobby server in
// use and its two addresses. One engine component per process, reached through class-wide accessors; a
// second instance destroys itself. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace Korvane::Network {

class InitData;

enum class EConnectMode : std::uint8_t { Inet = 0, LocalOnline = 1, ForceOffline = 2 };
enum class EServer : std::uint8_t { Local = 0, Beta = 1, Prime = 2, Twin = 3 };

std::string_view ToString(EConnectMode mode);
std::string_view ToString(EServer server);

// Base addresses of the lobby servers (scheme and host, no trailing "/"): deployment configuration.
struct LobbyEndpoints {
  std::string Local = "https://localhost:44379";
  std::string Beta = "https://beta.lobby.korvane-game.com";
  std::string Prime = "https://lobby.korvane-game.com";
  std::string Twin = "https://twin.lobby.korvane-game.com";
};

class NetworkManagerSettings : public Platform::MonoBehaviour {
 public:
  static constexpr std::string_view CustomServerKey = "CUSTOM_SERVER_KEY";
  static constexpr std::string_view ProfilePath = "/profile/x";
  static constexpr std::string_view MatchMakerPath = "/mm/x";
  static constexpr std::string_view CustomServerPort = ":44379";
  // Whether this build reads the custom-server preference (development builds only).
  static constexpr bool CustomServerEnabled = KORVANE_DEV_CUSTOM_SERVER != 0;

  // [SECTION] Set in the scene before the component wakes
  bool _startAsBattleHost = false;
  EConnectMode _connectMode = EConnectMode::Inet;
  EServer _activeServer = EServer::Prime;
  EServer _lastServer = EServer::Prime;
  std::string _profileServerHost;
  std::string _matchMakerServerHost;
  bool _useLocalOnlineBattle = false;

  // [SECTION] Class-wide accessors (defaults while no instance exists)
  static NetworkManagerSettings* Instance() { return _ref; }
  // The effective mode: configured LocalOnline stays; an offline battle or a needed client or design-data
  // update reads ForceOffline; otherwise the configured mode.
  static EConnectMode ConnectMode();
  static void SetConnectMode(EConnectMode mode);
  static bool StartAsBattleHost();
  static EServer Server();
  static std::string ProfileServerHost();
  static std::string MatchMakerServerHost();
  static bool UseLocalOnlineBattle();
  static bool UsedCustomServer();

  static std::string Platform() { return "android"; }
  static std::string Place() { return "release"; }
  // "android/release.{application version}.json".
  static std::string GetInitDataPath();

  // SwitchServerAdresses on the instance (nothing without one).
  static void SwitchServerAddresses(EServer server);
  // Both URLs of the server; a value outside the enumeration is Lumora::ArgumentOutOfRangeException.
  void SwitchServerAdresses(EServer server);
  // The lobby addresses from the init data, unless the server is Local or a custom server is in use;
  // only https addresses are taken, anything else is logged and the previous value kept.
  static void ReFillFromInitData(const InitData* initData);
  // The engine's editor hook after a value changed: a new server choice applies its addresses.
  void OnValidate();

  static LobbyEndpoints& Endpoints();

  struct Internal {
    static void ResetForTests();
  };

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ApplyCustomServer(const std::string& value);
  static std::string Endpoint(EServer server);

  bool _usedCustomServer = false;
  static inline NetworkManagerSettings* _ref = nullptr;
};

}  // namespace Korvane::Network
