// Owner of the process's network channels: the profile-server and match-maker chains over HTTPS, built at
// the lobby start, and the battle chain over UDP (client or host), built per battle. Keeps the process-wide
// network flags, reacts to the server's version errors, is the UDP protocol's connection handler and runs
// the connection monitor that switches the lobby between the online servers and the in-process server.
// An engine component of the boot game object; main thread only.
//
// [SECTION] markers: Lobby start, Init data and errors, Battle, Pumps, Connection monitor (in
// connection_monitor.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/event.h"
#include "messaging/http/http_client.h"
#include "messaging/http/network_manager_services.h"
#include "messaging/peer.h"
#include "messaging/resend_messages_stack.h"
#include "messaging/transceiver.h"
#include "platform/component.h"
#include "platform/task.h"
#include "profile/store/connection_id.h"

namespace Korvane::Common::Core {
struct BattleConnectData;
class BattleServerStat;
}  // namespace Korvane::Common::Core
namespace Korvane::Common::Engine {
class ClientMessageResender;
}
namespace Korvane::Battle {
class BattleApiReceiver;
class GameWorld;
}  // namespace Korvane::Battle
namespace Korvane::Battle::Api {
class BattlePeersSessionManager;
}

namespace Korvane::Network {

class IProfileLayer;
class InitData;
class NetworkBattleProfileApi;

// What a dedicated battle server reports of its server world: the session statistics system's last pass.
struct SessionStatistics {
  std::uint16_t SessionsCount = 0;     // sessions running now
  std::uint16_t PlayersCount = 0;      // players with a profile uid seated now (bots not counted)
  std::uint32_t SessionsFinished = 0;  // sessions the game modes finished since the process started
};

enum class BattleConnectionStatus : std::uint8_t {
  Unknown = 0,
  Connected = 1,
  Disconnected = 3,
  Default = 255
};
std::string_view ToString(BattleConnectionStatus status);

// A supervisor line as the log shows it: control characters escaped (\xNN; the C1 range \u00NN).
std::string EscapeSupervisorLine(std::string_view line);

class NetworkManager : public Platform::MonoBehaviour,
                       public Lumora::Network::INetworkConnectionHandler,
                       public Stack::INetworkManagerServices {
 public:
  using ConnectionId = Profile::Store::ConnectionId;
  using Peer = Lumora::Network::Peer;
  using INetworkProtocol = Lumora::Network::INetworkProtocol;
  using ETransceiverState = Lumora::AsyncApi::ETransceiverState;

  // [SECTION] Class-wide values (the battle-server start-up overwrites the first four)
  static inline std::uint16_t BattlePort = 9004;
  static inline std::uint16_t ExternalBattlePort = 9004;
  static inline std::uint32_t BattleSessionsLimit = 10;
  static inline std::uint32_t BattleMinutesLimit = 15;
  static inline std::optional<ConnectionId> UserAuthorizedId;
  static constexpr std::int32_t ActiveBattleFrameRate = 15;
  // A host whose battle transport does not start, or whose record key another live host holds.
  static constexpr int CannotServeExitCode = 1;

  static constexpr double LobbyOnlineWait = 5.0;        // game seconds InitLobby waits for the servers
  static constexpr float OnlineCheckInterval = 4.0f;    // real seconds between checks while online
  static constexpr float OfflineCheckInterval = 2.0f;   // ... while offline
  static constexpr float SupportMinimumWait = 60.0f;    // real seconds between checks in maintenance
  static constexpr float SupportMaximumWait = 3600.0f;  // the server's number is capped here
  static constexpr std::int32_t MaxFailedChecks = 3;    // more failed checks refetch the init data
  static constexpr std::int32_t LobbyPort = 80;         // unused with full URLs

  NetworkManager();
  ~NetworkManager() override;

  // Configured before the lobby start (the boot sequence; tests). Both borrowed.
  void SetProfileLayer(IProfileLayer* layer) { _profileLayer = layer; }
  IProfileLayer* ProfileLayer() const { return _profileLayer; }
  // Certificate authorities and time-outs of the lobby channels (tests trust their local server).
  Stack::HttpClientSettings LobbyHttpSettings;
  // Port and bind address of the battle transport (default: BattlePort on every interface); tests use a
  // free port on 127.0.0.1.
  void SetBattleBind(std::uint16_t port, std::string address);
  // Installed as the battle world's additional API initialisation by InitLobby and InitBattleServer: the
  // battle set-up (BattleApiInit) unless replaced before.
  std::function<Platform::Task<void>()> BattleApiInitRoutine;
  // Time-out of the battle results upload; also bounds the wait for pending uploads before a host quits.
  double UploadTimeoutSeconds = 15.0;
  // Descriptor the supervisor's commands arrive on (the process's standard input).
  int SupervisorInput = 0;

  // [SECTION] Flags
  bool IsOnline = false;
  bool IsMaintenanceMode = false;
  bool IsNeedClientUpdateMode = false;
  bool IsNeedGdInfoUpdate = false;
  bool IsBattleOnline = false;
  std::int32_t OnlineCount = 100;
  std::int32_t ConnectAttemptions = 0;
  std::set<std::pair<std::string, std::uint16_t>> AvailableServers;

  Lumora::Event<> OnServersInMaintenanceMode;
  Lumora::Event<> OnNeedClientUpdateMode;
  Lumora::Event<> RemoteRoomsUpdated;

  // The current world data is not an offline game (false without a loading state manager).
  static bool IsBattleOnNet();
  bool IsBattleConnectionLost() const;
  static const std::string& ProfileSession();
  static constexpr bool IsSnifferEnabled() { return false; }
  static constexpr bool CollectMessageType() { return false; }
  static std::string StateInfo();
  static std::string StateInfoLong() { return "Status: " + StateInfo(); }

  // [SECTION] Lobby start
  // Builds the lobby channels once, starts the monitor and waits up to 5 s of frame time for the servers:
  // true once online. A second call answers true at once and builds nothing.
  Platform::Task<bool> InitLobby(ConnectionId loginId);
  void StartUpLobbyProtocols();
  void CreateClientProfileStack(std::function<std::string()> addressProvider, std::int32_t port);
  void CreateClientMatchMakerStack(std::function<std::string()> addressProvider, std::int32_t port);
  bool NetworkStarted() const { return _networkStarted; }
  // Marks the network as started (the battle-server start; the lobby start does it itself).
  void SetNetworkStarted() { _networkStarted = true; }

  // [SECTION] Battle set-up and battle-server lifetime (battle_server_lifetime.cpp)
  // The battle-server start: installs the battle set-up, starts the command reader, the lifetime check
  // and the quit-request watch, and marks the network as started. Nothing when it already is.
  void InitBattleServer();
  Platform::Task<void> BattleApiInit();
  Platform::Task<void> ReadStdInCommandAsync();
  Platform::Task<void> CheckBattleServerLifeTime();
  // "terminate" and a quit request: ends the running sessions, waits for the result uploads (bounded by
  // the upload time-out) and quits with exit code 0.
  Platform::Task<void> TerminateAsync();
  static SessionStatistics ReadSessionStatistics(const Battle::GameWorld& world);
  const std::shared_ptr<Common::Core::BattleServerStat>& BattleServerStatRecord() const {
    return _battleServerStat;
  }
  // Real seconds since start-up at activation; infinity while not active.
  float BattleServerRunStartTime() const { return _battleServerRunStartTime; }
  NetworkBattleProfileApi* BattleProfileApi() const { return _battleProfileApi.get(); }

  // [SECTION] Init data and errors
  void ReFillFromInitData(const std::shared_ptr<InitData>& initData);
  // The support wait of the monitor: the server's number clamped to 60 s .. 1 hour; 60 s when it is not
  // finite or negative.
  static float SupportRecheckSeconds(float serversSupportTimeout);

  // [SECTION] Battle
  std::unique_ptr<INetworkProtocol> CreateBattleProtocol();
  void StartUpBattleProtocol(bool isHost);
  // The battle chain of this process's side (host when the battle protocol runs as host).
  void CreateBattleStack();
  void CreateBattleStack(bool isHost);
  void ResetBattle();
  void NewServerFound(std::string address, std::uint16_t port);
  BattleConnectionStatus GetBattleConnectionStatus() const { return _battleConnectionStatus; }
  void SetBattleConnectionStatus(BattleConnectionStatus status) { _battleConnectionStatus = status; }

  // [SECTION] Pumps (the network pump systems call them once per frame)
  void ProfileReceive();
  void MatchMakerReceive();
  void BattleReceive(bool ignoreMessages);
  void ProfileSend();
  void MatchMakerSend();
  void BattleSend();

  // [SECTION] Connection monitor (connection_monitor.cpp)
  Platform::Task<void> CheckClientConnectionAsync();
  void UpdateProfileConnection();
  bool ApiStatusUpdate(Lumora::AsyncApi::ITransceiver* handshake, std::string_view apiName);
  void UpdateBattleConnection();
  bool ApiStatusUpdateBattle(std::shared_ptr<Peer>& peerSlot, std::string_view apiName,
                             const Common::Core::BattleConnectData& connectData);
  void Disconnect();

  // [SECTION] INetworkConnectionHandler
  void Host_NewPeerConnected(const std::shared_ptr<Peer>& peer) override;
  void Client_ConnectionEstablished(const std::shared_ptr<Peer>& peer) override;
  void ConnectionBroken(const std::shared_ptr<Peer>& peer) override;

  // [SECTION] INetworkManagerServices (the lobby channel layers)
  std::optional<std::string> UserAuthorizedIdText() const override;
  std::uint16_t GdInfoVersion() const override;
  void SetOnlineCount(std::int32_t count) override { OnlineCount = count; }
  void SetCollectFps(bool value) override;
  void RaiseNetworkError(Lumora::AsyncApi::MessageHeader header, std::span<const std::uint8_t> buffer,
                         std::int32_t bodyOffset) override;

  // [SECTION] Read-only views (tools and tests)
  INetworkProtocol* ProfileProtocol() const { return _profileProtocol.get(); }
  INetworkProtocol* MatchMakerProtocol() const { return _matchMakerProtocol.get(); }
  INetworkProtocol* BattleProtocol() const { return _battleProtocol.get(); }
  Lumora::AsyncApi::ITransceiver* ProfileHandshake() const { return _profileHandshake; }
  Lumora::AsyncApi::IReceiver* NetProfileApi() const { return _netProfileApi.get(); }
  Lumora::AsyncApi::IReceiver* NetMatchMakerApi() const { return _netMatchMakerApi.get(); }
  Common::Engine::ResendMessagesStack& NetProfileMessageStack() { return _netProfileMessageStack; }
  Common::Engine::ResendMessagesStack& NetMatchMakerMessageStack() { return _netMatchMakerMessageStack; }
  const std::shared_ptr<Peer>& BattlePeer() const { return _battlePeer; }
  Lumora::AsyncApi::ITransceiver* BattleHostConnector() const { return _battleHostConnector; }
  Battle::BattleApiReceiver* HostBattleReceiver() const { return _hostReceiver.get(); }

 protected:
  // Installs what the init data fetch reads of the network settings and the engine.
  void Awake() override;
  void OnDestroy() override;

 private:
  struct LobbyChain;   // the layers of one lobby channel
  struct BattleChain;  // the layers of the battle channel

  void ResetApis();
  void ReleaseBattleApi();
  void UseOnlineApis();
  Platform::Task<void> MonitorStep(bool& initWasDiscard, float& checkTimeout);
  void RegisterResendPass(Common::Engine::ClientMessageResender& resender);
  using InUseQuery = bool (IProfileLayer::*)(const Lumora::AsyncApi::IReceiver&) const;
  // The API end of a lobby channel: the request transcoder over a resend window that works while the
  // profile layer uses that transcoder, and the reply transcoder above the window.
  void AttachLobbyApi(LobbyChain& chain, std::unique_ptr<Lumora::AsyncApi::IReceiver> request,
                      std::unique_ptr<Lumora::AsyncApi::IReceiver> reply,
                      Common::Engine::ResendMessagesStack& stack, InUseQuery inUse,
                      std::unique_ptr<Lumora::AsyncApi::IReceiver>& api);

  IProfileLayer* _profileLayer = nullptr;
  std::unique_ptr<INetworkProtocol> _profileProtocol;
  std::unique_ptr<INetworkProtocol> _matchMakerProtocol;
  std::unique_ptr<INetworkProtocol> _battleProtocol;
  bool _networkStarted = false;
  std::unique_ptr<Lumora::AsyncApi::IReceiver> _netProfileApi;
  std::unique_ptr<Lumora::AsyncApi::IReceiver> _netMatchMakerApi;
  Common::Engine::ResendMessagesStack _netProfileMessageStack;
  Common::Engine::ResendMessagesStack _netMatchMakerMessageStack;
  std::unique_ptr<LobbyChain> _profileChain;
  std::unique_ptr<LobbyChain> _matchMakerChain;
  Lumora::AsyncApi::ITransceiver* _profileHandshake = nullptr;

  std::unique_ptr<BattleChain> _battleChain;
  std::shared_ptr<Peer> _battlePeer;
  Lumora::AsyncApi::ITransceiver* _battleHostConnector = nullptr;
  std::unique_ptr<Battle::BattleApiReceiver> _hostReceiver;
  BattleConnectionStatus _battleConnectionStatus = BattleConnectionStatus::Default;
  std::optional<std::uint16_t> _battleBindPort;
  std::string _battleBindAddress;

  // [SECTION] Battle server
  std::string BattleServerKeyNow() const;
  Platform::Task<void> StoreBattleServerStat();
  Platform::Task<void> LifetimeStep(bool& quit);
  Platform::Task<void> HandleCommand(const std::string& line);
  // Keeps "exit" and "state:active" read before the record exists; the battle set-up applies them.
  void HoldCommand(const std::string& line);
  void UseBattleProfileApi(Battle::GameWorld* world);
  bool BattleTransportRunning() const;
  static bool KeyHeldByLiveHost(Battle::GameWorld* world, const std::string& key, std::int64_t nowMs);
  Platform::Task<void> WaitForPendingUploads();
  Platform::Task<void> WatchQuitRequests();
  void OnApplicationQuit();
  // A "terminate", a SIGTERM or a quit is under way: the host must neither announce itself nor register.
  bool EndUnderWay() const;
  // How long the quit waits for the store's answer to the "stopped" record.
  static constexpr std::chrono::milliseconds QuitStoreWait{500};

  std::unique_ptr<NetworkBattleProfileApi> _battleProfileApi;
  std::shared_ptr<Common::Core::BattleServerStat> _battleServerStat;
  std::vector<std::string> _heldCommands;
  float _battleServerRunStartTime = std::numeric_limits<float>::infinity();
  bool _terminating = false;
  std::uint64_t _quitListener = 0;
  Platform::Task<void> _commandReader;
  Platform::Task<void> _lifetimeCheck;
  Platform::Task<void> _quitWatch;

  Platform::Task<void> _monitor;
  // Resumed coroutines check it: nothing runs against a destroyed manager.
  std::shared_ptr<int> _aliveToken = std::make_shared<int>(0);
};

}  // namespace Korvane::Network
