// Connection monitor of the network manager: the endless check that switches the lobby between the online
// channels and the in-process server, opens and reopens the profile session, fetches newer design data and
// init data, and keeps the client's battle connection up during an online battle. Main thread only.
#include <exception>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/game_world.h"
#include "core/battle_connect_data.h"
#include "core/common_game.h"
#include "core/game_core.h"
#include "core/state_manager.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "messaging/http/init_data.h"
#include "messaging/http/init_data_manager.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "network/profile_layer.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/reachability.h"

namespace Korvane::Network {

using Lumora::AsyncApi::ETransceiverState;
using Lumora::AsyncApi::NullSender;
using Lumora::Utils::Logger::Debug;

namespace {

// The waits run on the platform clock, so the tests can step through them frame by frame with a
// manual clock.
double RealNow() {
  return Platform::Clock::Default().RealtimeSinceStartup();
}

bool BattleWorldExists() {
  return Battle::GameWorld::Current() != nullptr;
}

}  // namespace

// Puts the lobby back on the in-process server for both profile and match maker. It runs on each
// check that ends up offline or in local online, not only on the change.
void NetworkManager::ResetApis() {
  if (_profileLayer == nullptr) return;
  _profileLayer->ResetProfileApi();
  _profileLayer->ResetMatchMakerApi();
}

// Needs the layer and both net APIs. If one is missing, nothing is touched and the lobby keeps the
// APIs it has, so it is never left with only one of the two switched.
void NetworkManager::UseOnlineApis() {
  if (_profileLayer == nullptr || !_netProfileApi || !_netMatchMakerApi) return;
  _profileLayer->ClearLocalHostProfile();
  _profileLayer->SetProfileApi(*_netProfileApi, _netProfileMessageStack);
  _profileLayer->SetMatchMakerApi(*_netMatchMakerApi, _netMatchMakerMessageStack);
}

// Each turn runs one MonitorStep and then waits frame by frame until the deadline or an early
// wake. The manager may be destroyed while this coroutine is suspended, so after each co_await the
// weak token is tested before a member is read.
Platform::Task<void> NetworkManager::CheckClientConnectionAsync() {
  std::weak_ptr<int> alive = _aliveToken;
  // Starts true so that the first offline check applies the init data already loaded, without
  // waiting for failed checks.
  bool initWasDiscard = true;
  while (Platform::Application::IsPlaying()) {
    // Chosen afresh each turn from the state before the check. MonitorStep gets it by reference
    // and may put the maintenance wait in its place.
    float checkTimeout = IsOnline ? OnlineCheckInterval : OfflineCheckInterval;
    try {
      Platform::Task<void> step = MonitorStep(initWasDiscard, checkTimeout);
      co_await step;
    } catch (const std::exception& error) {
      // An error costs only this check: the loop goes on to the wait and tries again afterwards.
      Debug::LogNetwork(std::string("[NetworkManager]-[CheckClientConnectionAsync] Exception: \n") +
                        error.what());
    }
    if (alive.expired()) co_return;
    // A check that found the lobby gone offline retries at the offline pace, not after the online wait.
    if (!IsOnline && checkTimeout == OnlineCheckInterval) checkTimeout = OfflineCheckInterval;

    const double checkUntil = RealNow() + checkTimeout;
    // These three values are taken before the wait, so only a change during it wakes the loop:
    // network gained, user id gained or battle ended. Losing the network does not cut the wait
    // short; the next regular check finds it.
    const bool isConnectToInternet = Platform::Reachability::IsReachable();
    const bool isHaveUserAuthorizedId = UserAuthorizedId.has_value();
    const bool isWorld = BattleWorldExists();
    while (RealNow() < checkUntil) {
      co_await Platform::NextFrame();
      if (alive.expired()) co_return;
      if (!isConnectToInternet && Platform::Reachability::IsReachable()) break;
      if (!isHaveUserAuthorizedId && UserAuthorizedId.has_value()) break;
      if (isWorld && !BattleWorldExists()) break;
      // A connect was just accepted: switch online at once.
      if (!IsOnline && _profileHandshake != nullptr &&
          _profileHandshake->State() == ETransceiverState::Connected)
        break;
    }
  }
}

// One check; errors of the design-data and init-data steps pass to the caller, which logs them.
Platform::Task<void> NetworkManager::MonitorStep(bool& initWasDiscard, float& checkTimeout) {
  // This coroutine suspends on its own downloads, so it needs its own token. The two reference
  // parameters live in the caller's frame, which stays in place while it awaits this step.
  std::weak_ptr<int> alive = _aliveToken;
  if (IsNeedGdInfoUpdate) {
    Platform::Task<void> download = Common::Core::GameCore::LoadAndUpdateGdInfo(std::string());
    co_await download;
    if (alive.expired()) co_return;
    // Cleared only after the download has returned. If it throws, the flag stays set, the rest of
    // the check is skipped and the next check downloads again.
    IsNeedGdInfoUpdate = false;
  }
  // The profile and battle updates have separate try blocks, so an error in one neither stops the
  // other nor the channel switch below.
  try {
    UpdateProfileConnection();
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
  try {
    UpdateBattleConnection();
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }

  // Read after the design data step, so a check that has just cleared the update flag goes by the
  // mode that holds from then on.
  const EConnectMode mode = NetworkManagerSettings::ConnectMode();
  if (mode == EConnectMode::ForceOffline) {
    ResetApis();
    co_return;
  }
  // In this mode ApiStatusUpdate reports online without a session, so the online APIs must not be
  // installed; the lobby stays on the in-process server.
  if (IsOnline && mode == EConnectMode::LocalOnline) {
    Debug::Log(
        Lumora::Utils::Logger::Modules::Network,
        "[NetworkManager] - CheckClientConnectionAsync: NetworkManagerSettings.ConnectMode is LocalOnline, "
        "Reset Api`s");
    ResetApis();
    co_return;
  }
  if (IsOnline) {
    UseOnlineApis();
    co_return;
  }

  // Counts offline checks since init data was last applied, and only once a user id is known,
  // since without one no connect is tried. With a limit of 3, counts 1 to 3 keep the init data and
  // the check that reaches 4 discards it.
  if (UserAuthorizedId.has_value()) ++ConnectAttemptions;
  // Done before the fetch below, so the lobby already works on the in-process server while the
  // request runs.
  ResetApis();
  // During a battle or in local online the init data is neither discarded nor applied. The count
  // still rises there, so the first offline check after a battle may discard at once.
  const bool outsideBattle = !BattleWorldExists() && mode != EConnectMode::LocalOnline;
  if (ConnectAttemptions > MaxFailedChecks && outsideBattle) {
    // The flag outlives this check: until new init data has been applied, each offline check
    // outside a battle comes back to the fetch below.
    initWasDiscard = true;
    InitDataManager::DiscardInitData();
  }
  if (!initWasDiscard || !outsideBattle) co_return;

  // On the first check this is usually the data loaded at start and no request is made; after a
  // discard it is null and the fetch runs.
  std::shared_ptr<InitData> initData = InitDataManager::LastInitData();
  if (initData == nullptr) {
    Platform::Task<std::shared_ptr<InitData>> fetch = InitDataManager::GetInitData();
    initData = co_await fetch;
    if (alive.expired()) co_return;
  }
  // Returns with initWasDiscard still true, so the next check fetches again after the normal
  // offline wait.
  if (initData == nullptr) {
    Debug::LogWarning("[NetworkManager] - Init Data Is Null: ");
    co_return;
  }
  Debug::Log(Lumora::Utils::Logger::Modules::Network,
             "[NetworkManager] - CheckClientConnectionAsync: Just Go Not Null Init Data");
  // The servers named by the new data get a full set of tries before the next discard.
  ConnectAttemptions = 0;
  ReFillFromInitData(initData);
  if (initData->ServerStatus() == ServerStatus::Support) {
    // Replaces the caller's wait for this turn only. The value is kept between one minute and one
    // hour: 30 gives 60, 120 stays 120 and 5000 gives 3600.
    checkTimeout = SupportRecheckSeconds(initData->servers_support_timeout);
    Debug::Log(Lumora::Utils::Logger::Modules::Network,
               Lumora::StringFormat("[NetworkManager]-[CheckClientConnectionAsync] Servers on maintenance, "
                                    "recheck timeout {0} seconds",
                                    checkTimeout));
  }
  // Set last, so an exception while the data is being applied leaves the flag true and the next
  // check applies it again.
  initWasDiscard = false;
}

void NetworkManager::UpdateProfileConnection() {
  if (_profileHandshake == nullptr) return;
  const bool wasOnline = IsOnline;
  IsOnline = ApiStatusUpdate(_profileHandshake, "Profile");
  // Only the change from online to offline comes here. ApiStatusUpdate can say offline while the
  // handshake is still Connected, for instance when the network is gone, so the state is forced to
  // Disconnected. The new connect then starts at the next check, not in this one.
  if (wasOnline && !IsOnline) {
    _profileHandshake->SetState(ETransceiverState::Disconnected);
    Debug::Log(Lumora::Utils::Logger::Modules::Network,
               "[NetworkManager] - UpdateProfileConnection: Profile Just disconnected");
  }
}

// Tells whether the lobby counts as online and, outside a battle, starts a connect when the
// session is down. The order of the tests matters: the mode and battle cases return before the
// handshake is looked at, so they send nothing.
bool NetworkManager::ApiStatusUpdate(Lumora::AsyncApi::ITransceiver* handshake, std::string_view apiName) {
  const EConnectMode mode = NetworkManagerSettings::ConnectMode();
  // Without init data the lobby cannot be online, so after a discard no connect starts until new
  // data is there.
  if (!UserAuthorizedId || handshake == nullptr || InitDataManager::LastInitData() == nullptr ||
      mode == EConnectMode::ForceOffline)
    return false;
  // Only Inet mode depends on the device's network.
  if (mode == EConnectMode::Inet && !Platform::Reachability::IsReachable()) return false;
  if (mode == EConnectMode::LocalOnline) return true;
  // During a battle the lobby counts as online when the battle is; the session is left alone.
  if (BattleWorldExists()) return IsBattleOnNet();
  switch (handshake->State()) {
    case ETransceiverState::Connected:
      return true;
    case ETransceiverState::Disconnected:
      Debug::Log(Lumora::Utils::Logger::Modules::Network,
                 "[NetworkManager] - Update: Start connecting: " + std::string(apiName));
      // Still false here: the connect is answered later, and the wait loop wakes as soon as the
      // state turns Connected.
      handshake->SetState(ETransceiverState::Connecting);
      return false;
    case ETransceiverState::Connecting:
      break;
  }
  return false;
}

void NetworkManager::UpdateBattleConnection() {
  Battle::GameWorld* world = Battle::GameWorld::Current();
  // No battle, or one that runs offline: the peer is released and the status goes back to Default,
  // which keeps the code below from connecting.
  if (world == nullptr || !IsBattleOnNet()) {
    _battlePeer.reset();
    IsBattleOnline = false;
    _battleConnectionStatus = BattleConnectionStatus::Default;
    return;
  }
  const auto* distributor = Battle::GameWorld::ClientDistributor;
  // Once the battle results are in, the connection is no longer watched, so a server that closes
  // after the end is not taken for a drop and no reconnect starts.
  if (_battleConnectionStatus == BattleConnectionStatus::Default ||
      (world->ReadyToConnection() && distributor != nullptr && distributor->BattleResults().has_value()))
    return;
  const auto* state = Common::Engine::Game::StateManager();
  if (state == nullptr) return;
  const Common::Core::BattleConnectData connectData = state->WorldData().StartData;
  const bool wasOnline = IsBattleOnline;
  IsBattleOnline = ApiStatusUpdateBattle(_battlePeer, "Battle", connectData);
  // Runs once per connection. The connector gets the peer as its sender before SendStartPlay, so
  // what that call sends through the connector goes to the new peer.
  if (!wasOnline && IsBattleOnline) {
    _battleConnectionStatus = BattleConnectionStatus::Connected;
    Debug::LogNetwork(
        Lumora::StringFormat("[NetworkManager] - UpdateBattleConnection Status: {0}, Battle Just Connected",
                             std::string(ToString(_battleConnectionStatus))));
    if (_battleHostConnector != nullptr) _battleHostConnector->SetSender(_battlePeer.get());
    world->SendStartPlay(connectData.Uid, connectData.SessionId);
  }
  // Covers a lost network or a forced offline mode, where the peer is still set. If the peer
  // itself dropped, the slot was already emptied below, and Disconnect copes with that.
  if (wasOnline && !IsBattleOnline) Disconnect();
}

// Moves the peer on by at most one stage per check and returns true only for a connected one.
// After a drop, one check clears the slot, the next creates a peer and a later one finds it
// Connected.
bool NetworkManager::ApiStatusUpdateBattle(std::shared_ptr<Peer>& peerSlot, std::string_view apiName,
                                           const Common::Core::BattleConnectData& connectData) {
  const EConnectMode mode = NetworkManagerSettings::ConnectMode();
  if (mode == EConnectMode::ForceOffline) {
    Debug::Log(Lumora::Utils::Logger::Modules::Network,
               "[NetworkManager]-ApiStatusUpdateBattle return false on "
               "NetworkManagerSettings.EConnectMode.ForceOffline");
    return false;
  }
  if (mode == EConnectMode::Inet && !Platform::Reachability::IsReachable()) {
    Debug::Log(Lumora::Utils::Logger::Modules::Network,
               "[NetworkManager]-ApiStatusUpdateBattle return false on InternetReachability");
    return false;
  }
  if (peerSlot != nullptr) {
    if (peerSlot->State() == ETransceiverState::Connected) return true;
    if (peerSlot->State() == ETransceiverState::Connecting) return false;
  }
  const std::string name(apiName);
  Debug::Log(Lumora::Utils::Logger::Modules::Network,
             "[NetworkManager]-ApiStatusUpdateBattle: Start connecting: " + name);
  if (peerSlot != nullptr) {
    Debug::Log(Lumora::Utils::Logger::Modules::Network,
               "[NetworkManager]-ApiStatusUpdateBattle: Disconnected, but apiHandshake is not null, repeat "
               "Disconnect-Connected");
    // The slot is the caller's _battlePeer, which Disconnect clears too. Returning false leaves
    // the new peer to the next check.
    Disconnect();
    peerSlot.reset();
    return false;
  }
  Debug::Log(
      Lumora::Utils::Logger::Modules::Network,
      Lumora::StringFormat(
          "[NetworkManager]-ApiStatusUpdateBattle: Handshake is null {0}, host {1}:{2}. Creating new Peer...",
          name, connectData.Host.value_or(""), connectData.Port));
  if (_battleProtocol == nullptr) return false;
  const std::string host = connectData.Host.value_or("");
  // The callback owns a copy of the host, so it stays valid after this function and its connect
  // data are gone.
  auto peer = _battleProtocol->CreatePeer([host] { return host; }, connectData.Port);
  if (peer == nullptr) return false;
  Debug::Log(Lumora::Utils::Logger::Modules::Network,
             "[NetworkManager]-ApiStatusUpdateBattle: Start connecting: " + name + " Peer Created");
  // The receiver is set before the peer is put in the slot, so a peer taken from there already has
  // somewhere to deliver its messages.
  peer->SetReceiver(_battleHostConnector);
  peerSlot = std::move(peer);
  return false;
}

void NetworkManager::Disconnect() {
  _battleConnectionStatus = BattleConnectionStatus::Disconnected;
  Debug::LogWarning(Lumora::StringFormat("[NetworkManager] - UpdateBattleConnection Status: {0}",
                                         std::string(ToString(_battleConnectionStatus))));
  Debug::LogWarning("[NetworkManager]-[Disconnect]: Battle Just disconnected");
  // The connector was given a plain pointer to the peer, so it is turned to the null sender before
  // the peer is let go.
  if (_battleHostConnector != nullptr) _battleHostConnector->SetSender(&NullSender::Instance());
  if (_battlePeer != nullptr) {
    // The member is emptied first and the local keeps the peer alive through the call. Should
    // Disconnect call back into the manager, it finds no peer and cannot close this one twice.
    std::shared_ptr<Peer> peer = std::move(_battlePeer);
    _battlePeer.reset();
    peer->Disconnect();
  }
}

}  // namespace Korvane::Network
