// Network settings component. Main thread only.
#include "network/network_manager_settings.h"

#include "battle/host/game_world.h"
#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "messaging/http/init_data.h"
#include "network/network_game.h"
#include "network/network_manager.h"
#include "platform/application.h"
#include "platform/game_object.h"
#include "platform/preferences.h"
#include "platform/web_request.h"

namespace Korvane::Network {

using Lumora::Utils::Logger::Debug;

// The switch has no default, so a compiler with enum switch warnings can point out an enumerator
// added without a name. A value cast from outside the enumeration falls through to "Unknown"
// instead of failing.
std::string_view ToString(EConnectMode mode) {
  switch (mode) {
    case EConnectMode::Inet:
      return "Inet";
    case EConnectMode::LocalOnline:
      return "LocalOnline";
    case EConnectMode::ForceOffline:
      return "ForceOffline";
  }
  return "Unknown";
}

std::string_view ToString(EServer server) {
  switch (server) {
    case EServer::Local:
      return "Local";
    case EServer::Beta:
      return "Beta";
    case EServer::Prime:
      return "Prime";
    case EServer::Twin:
      return "Twin";
  }
  return "Unknown";
}

// The defaults are built on the first call and then shared by reference, so a caller can replace
// them. Addresses are copied out at a switch, so a change here shows only after the next switch.
LobbyEndpoints& NetworkManagerSettings::Endpoints() {
  static LobbyEndpoints endpoints;
  return endpoints;
}

// Forgets the registered instance without destroying it; when that component is destroyed later,
// its OnDestroy finds another value in _ref and leaves it alone.
void NetworkManagerSettings::Internal::ResetForTests() {
  _ref = nullptr;
  Endpoints() = LobbyEndpoints{};
}

// [SECTION] Lifecycle

void NetworkManagerSettings::Awake() {
  // The first instance to wake keeps the registration. A later one returns before it touches _ref
  // or reads the preference, so the accessors go on reading the first.
  if (_ref != nullptr && _ref != this) {
    ::Platform::Destroy(this);
    return;
  }
  _ref = this;
  if constexpr (CustomServerEnabled) {
    const std::string custom = ::Platform::Preferences::GetString(CustomServerKey);
    if (!custom.empty()) ApplyCustomServer(custom);
  }
}

void NetworkManagerSettings::OnDestroy() {
  // A duplicate that destroyed itself also gets here; without the comparison it would unregister
  // the live instance.
  if (_ref == this) _ref = nullptr;
}

void NetworkManagerSettings::ApplyCustomServer(const std::string& value) {
  // Set before either branch, because ReFillFromInitData checks this flag and would otherwise
  // replace the custom addresses, "Dev" included.
  _usedCustomServer = true;
  if (value == "Dev") {
    SwitchServerAdresses(EServer::Beta);
    return;
  }
  const std::string base = value.find(":80") != std::string::npos
                               ? "https://" + value
                               : "https://" + value + std::string(CustomServerPort);
  _profileServerHost = base + std::string(ProfilePath);
  _matchMakerServerHost = base + std::string(MatchMakerPath);
}

void NetworkManagerSettings::OnValidate() {
  // A call that finds the same choice stops here, so editing some other value does not reset the
  // two addresses.
  if (_activeServer == _lastServer) return;
  _lastServer = _activeServer;
  SwitchServerAdresses(_activeServer);
}

// [SECTION] Accessors

EConnectMode NetworkManagerSettings::ConnectMode() {
  const EConnectMode configured = _ref != nullptr ? _ref->_connectMode : EConnectMode::Inet;
  if (configured == EConnectMode::LocalOnline) return EConnectMode::LocalOnline;
  // The game must be alive and a battle world present before the state manager is asked, so world
  // data left without a battle does not force the mode.
  if (Common::Engine::Game::IsAlive() && Battle::GameWorld::Current() != nullptr) {
    const auto* state = Common::Engine::Game::StateManager();
    if (state != nullptr && state->WorldData().IsOfflineGame()) return EConnectMode::ForceOffline;
  }
  if (const NetworkManager* network = Game::Network();
      network != nullptr && (network->IsNeedClientUpdateMode || network->IsNeedGdInfoUpdate))
    return EConnectMode::ForceOffline;
  return configured;
}

// Changes only the configured value, and is dropped without an instance. ConnectMode may still
// answer ForceOffline right after Inet was set.
void NetworkManagerSettings::SetConnectMode(EConnectMode mode) {
  if (_ref != nullptr) _ref->_connectMode = mode;
}

bool NetworkManagerSettings::StartAsBattleHost() {
  return _ref != nullptr && _ref->_startAsBattleHost;
}
EServer NetworkManagerSettings::Server() {
  // Without an instance this answers Prime while both host accessors answer an empty string, so
  // Prime alone does not mean that an address is set.
  return _ref != nullptr ? _ref->_activeServer : EServer::Prime;
}
std::string NetworkManagerSettings::ProfileServerHost() {
  return _ref != nullptr ? _ref->_profileServerHost : std::string();
}
std::string NetworkManagerSettings::MatchMakerServerHost() {
  return _ref != nullptr ? _ref->_matchMakerServerHost : std::string();
}
bool NetworkManagerSettings::UseLocalOnlineBattle() {
  return _ref != nullptr && _ref->_useLocalOnlineBattle;
}
bool NetworkManagerSettings::UsedCustomServer() {
  return _ref != nullptr && _ref->_usedCustomServer;
}

std::string NetworkManagerSettings::GetInitDataPath() {
  return Platform() + "/" + Place() + "." + ::Platform::Application::Version() + ".json";
}

// [SECTION] Addresses

std::string NetworkManagerSettings::Endpoint(EServer server) {
  const LobbyEndpoints& endpoints = Endpoints();
  switch (server) {
    case EServer::Local:
      return endpoints.Local;
    case EServer::Beta:
      return endpoints.Beta;
    case EServer::Prime:
      return endpoints.Prime;
    case EServer::Twin:
      return endpoints.Twin;
  }
  // Reached only by a value outside the enumeration; unlike ToString there is no usable fallback
  // address.
  throw Lumora::ArgumentOutOfRangeException("server");
}

void NetworkManagerSettings::SwitchServerAddresses(EServer server) {
  if (_ref != nullptr) _ref->SwitchServerAdresses(server);
}

void NetworkManagerSettings::SwitchServerAdresses(EServer server) {
  Debug::Log("[NetworkManagerSettings] - SwitchServerAdresses: " + std::string(ToString(server)));
  // Resolved before any member is assigned: if Endpoint throws, the old addresses and the active
  // server stay together unchanged.
  const std::string endpoint = Endpoint(server);
  // The path brings its own leading "/", which is why the base address must not end with one.
  _profileServerHost = endpoint + std::string(ProfilePath);
  _matchMakerServerHost = endpoint + std::string(MatchMakerPath);
  _activeServer = server;
  Debug::Log("[NetworkManagerSettings] - SwitchServerAdresses: result: " + _profileServerHost + " " +
             _matchMakerServerHost);
}

void NetworkManagerSettings::ReFillFromInitData(const InitData* initData) {
  Debug::Log("[NetworkManagerSettings] - ReFillFromInitData: Start");
  if (_ref == nullptr || initData == nullptr) return;
  NetworkManagerSettings& self = *_ref;
  Debug::Log(Lumora::StringFormat("[NetworkManagerSettings] - ReFillFromInitData: server:{0} custom:{1} ",
                                  std::string(ToString(self._activeServer)), self._usedCustomServer));
  // Local and custom addresses were chosen on this machine, so the fetched ones must not override
  // them.
  if (self._activeServer == EServer::Local || self._usedCustomServer) return;
  // Addresses from outside carry the player's login: https only, anything else keeps the previous value.
  const auto take = [](const std::optional<std::string>& url, std::string& target, std::string_view name) {
    if (!url || url->empty()) {
      // Offline starts and older lobbies send none: nothing to apply, not an error.
      Debug::Log("[NetworkManagerSettings] - ReFillFromInitData: " + std::string(name) +
                 " not given, the previous address kept");
      return;
    }
    std::string reason;
    // The target is written only after the check passes; on refusal, reason carries the
    // explanation into the error log.
    if (::Platform::IsSecureUrlAllowed(*url, false, &reason)) {
      target = *url;
      return;
    }
    Debug::LogError("[NetworkManagerSettings] - ReFillFromInitData: " + std::string(name) +
                    " refused, the previous address kept: " + reason);
  };
  // Each address is judged on its own: if profile_url is accepted and matchmaker_url refused, the
  // first is new and the second keeps its previous value.
  take(initData->profile_url, self._profileServerHost, "profile_url");
  take(initData->matchmaker_url, self._matchMakerServerHost, "matchmaker_url");
  Debug::Log("[NetworkManagerSettings] - ReFillFromInitData: setted init: " + self._profileServerHost +
             " - " + self._matchMakerServerHost);
}

}  // namespace Korvane::Network
