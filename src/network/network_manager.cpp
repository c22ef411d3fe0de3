// Network manager: lobby start, init data and errors, battle chains, pumps and the connection handler.
// Main thread only.
#include "network/network_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "battle/host/battle_api_receiver.h"
#include "battle/host/battle_client_distributor.h"
#include "battle/host/game_world.h"
#include "battle/world/battle_api_transcoder.h"
#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/battle_peers_session_manager.h"
#include "core/async_receive.h"
#include "core/common_game.h"
#include "core/game_core.h"
#include "core/game_settings.h"
#include "core/state_manager.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "integrations/analytics_ids.h"
#include "social/auth.h"
#include "messaging/binary_serializer.h"
#include "messaging/client_message_resender.h"
#include "messaging/http/client_handshake.h"
#include "messaging/http/connect_repeater.h"
#include "messaging/http/http_peer.h"
#include "messaging/http/http_protocol.h"
#include "messaging/http/init_data.h"
#include "messaging/http/init_data_manager.h"
#include "messaging/json_serializer.h"
#include "messaging/log_redaction.h"
#include "network/network_battle_profile_api.h"
#include "network/network_manager_settings.h"
#include "network/profile_layer.h"
#include "messaging/system_message.h"
#include "messaging/udp/udp_peer.h"
#include "messaging/udp/udp_protocol.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/reachability.h"
#include "platform/web_request.h"

namespace Korvane::Network {

using Common::Engine::ClientMessageResender;
using Lumora::AsyncApi::BinarySerializer;
using Lumora::AsyncApi::JsonSerializer;
using Lumora::AsyncApi::NullSender;
using Lumora::Utils::Logger::Debug;

using ClientRequests = Battle::Api::BattleApiTranscoder<BinarySerializer>;
using ClientReplies = Battle::Api::BattleClientApiTranscoder<BinarySerializer>;

// Owns the layers of one lobby channel, which point at each other with plain pointers and so have
// to live and go together. The request transcoder on top is kept outside, in _netProfileApi or
// _netMatchMakerApi.
struct NetworkManager::LobbyChain {
  std::shared_ptr<Lumora::Network::Peer> Bottom;                       // the HTTP peer
  std::unique_ptr<Stack::ConnectRepeater> Repeater;                    // profile channel only
  std::unique_ptr<Stack::AClientHandshake<JsonSerializer>> Handshake;  // profile channel only
  std::unique_ptr<ClientMessageResender> Resender;
  std::unique_ptr<Lumora::AsyncApi::IReceiver> Reply;
};

// Client and host use the same two transcoder types in swapped roles: what one side encodes with,
// the other decodes with. The layers are linked by plain pointers, and the filled Sessions member
// is what marks a host chain.
struct NetworkManager::BattleChain {
  std::unique_ptr<Lumora::AsyncApi::Lz4MessageCompressionTransceiver> Compression;
  std::unique_ptr<ClientRequests> Requests;  // client: encodes requests; host: decodes them
  std::unique_ptr<ClientReplies> Replies;    // client: decodes host messages; host: encodes them
  std::unique_ptr<Battle::Api::BattlePeersSessionManager> Sessions;  // host only
};

std::string_view ToString(BattleConnectionStatus status) {
  switch (status) {
    case BattleConnectionStatus::Unknown:
      return "Unknown";
    case BattleConnectionStatus::Connected:
      return "Connected";
    case BattleConnectionStatus::Disconnected:
      return "Disconnected";
    case BattleConnectionStatus::Default:
      return "Default";
  }
  // Reached only for a value that is none of the enumerators, such as one cast from a number.
  return "Unknown";
}

// InitLobby hands this routine to GameWorld, where it may be called after the manager is gone. The
// weak token is therefore checked before the manager is touched, and a late call ends as a
// completed task.
NetworkManager::NetworkManager() {
  std::weak_ptr<int> alive = _aliveToken;
  BattleApiInitRoutine = [this, alive]() -> Platform::Task<void> {
    if (alive.expired()) return Platform::Task<void>::CompletedTask();
    return BattleApiInit();
  };
}

// ReleaseBattleApi may already have run in OnDestroy; a second run does no harm because it
// compares pointers before it clears anything. The peer and the protocols are reset by hand here,
// so they are gone before the chains, which are destroyed with the other members.
NetworkManager::~NetworkManager() {
  if (_quitListener != 0) Platform::Application::RemoveListener(_quitListener);
  ReleaseBattleApi();
  // The protocols hold peers whose receivers are the chains' layers: they go first.
  if (_battleProtocol) _battleProtocol->Shutdown();
  if (_profileProtocol) _profileProtocol->Shutdown();
  if (_matchMakerProtocol) _matchMakerProtocol->Shutdown();
  _battlePeer.reset();
  _battleProtocol.reset();
  _profileProtocol.reset();
  _matchMakerProtocol.reset();
}

// The init data fetch gets functions instead of values, so a host or path changed later by
// ReFillFromInitData is seen the next time it asks. They capture nothing of this manager and so do
// not depend on its lifetime.
void NetworkManager::Awake() {
  InitDataSettings& fetch = InitDataManager::Settings();
  fetch.IsForceOffline = [] { return NetworkManagerSettings::ConnectMode() == EConnectMode::ForceOffline; };
  fetch.InitDataPath = [] { return NetworkManagerSettings::GetInitDataPath(); };
  fetch.ProfileServerHost = [] { return NetworkManagerSettings::ProfileServerHost(); };
  fetch.MatchMakerServerHost = [] { return NetworkManagerSettings::MatchMakerServerHost(); };
  fetch.IsInternetReachable = [] { return Platform::Reachability::IsReachable(); };
}

void NetworkManager::OnDestroy() {
  _aliveToken.reset();  // the monitor and the registered passes stop at their next resumption
  ReleaseBattleApi();
}

// Withdraws what this manager registered with the battle world, and only where the registered
// pointer is still its own: an API set by somebody else meanwhile stays. Without this the world
// would keep pointers into a chain that is about to be destroyed.
void NetworkManager::ReleaseBattleApi() {
  if (Battle::GameWorld* world = Battle::GameWorld::Current();
      world != nullptr && _battleProfileApi && world->BattleProfileApi() == _battleProfileApi.get())
    world->SetBattleProfileApi(nullptr);
  if (_battleChain && _battleChain->Requests &&
      Battle::GameWorld::BattleApi() == static_cast<Battle::Api::IBattleApi*>(_battleChain->Requests.get()))
    Battle::GameWorld::SetBattleApi(nullptr);
  // Sessions exists only in a host chain, and only the host branch of CreateBattleStack gives the
  // world this chain's client API.
  if (_battleChain && _battleChain->Sessions) {
    Battle::GameWorld* world = Battle::GameWorld::Current();
    if (world != nullptr && world->ClientApiOrNull() == _battleChain->Replies.get())
      world->SetClientApi(nullptr);
  }
}

// Takes effect with the next protocol that CreateBattleProtocol builds; a battle protocol that
// exists already keeps its port and address.
void NetworkManager::SetBattleBind(std::uint16_t port, std::string address) {
  _battleBindPort = port;
  _battleBindAddress = std::move(address);
}

// [SECTION] Flags

bool NetworkManager::IsBattleOnNet() {
  const auto* state = Common::Engine::Game::StateManager();
  // Without a state manager there is no battle to speak of, so this answers false, and
  // IsBattleConnectionLost() with it.
  return state != nullptr && !state->WorldData().IsOfflineGame();
}

bool NetworkManager::IsBattleConnectionLost() const {
  return IsBattleOnNet() && _battleConnectionStatus == BattleConnectionStatus::Disconnected;
}

const std::string& NetworkManager::ProfileSession() {
  return Stack::HttpPeer::Session();
}

std::string NetworkManager::StateInfo() {
  switch (NetworkManagerSettings::ConnectMode()) {
    case EConnectMode::ForceOffline:
      return "<color=#ff5555>offline</color>";
    case EConnectMode::LocalOnline:
      return "<color=#fff555>local online</color>";
    case EConnectMode::Inet:
      break;
  }
  return "online";
}

// [SECTION] Lobby start

Platform::Task<bool> NetworkManager::InitLobby(ConnectionId loginId) {
  // A repeated call ends here: its login id is ignored, and true means that the lobby was started,
  // not that it is online now.
  if (_networkStarted) co_return true;
  std::weak_ptr<int> alive = _aliveToken;
  // The login id is a credential: its type and a short hash only.
  Debug::LogNetwork("[NetworkManager] - InitLobby with " +
                    Lumora::AsyncApi::LogRedaction::DescribeLoginId(loginId.EncodeToString()));
  if (BattleApiInitRoutine) Battle::GameWorld::AdditionalApiInit = BattleApiInitRoutine;
  // Set before the protocols start, because the profile handshake is built with this manager,
  // which gives out the id through UserAuthorizedIdText().
  UserAuthorizedId = loginId;
  StartUpLobbyProtocols();
  _monitor = CheckClientConnectionAsync();
  // Reached only if the start-up did not throw. Without a profile layer the flag stays false, so
  // InitLobby can be called again once a layer is set.
  _networkStarted = true;

  Debug::Log(Lumora::Utils::Logger::Modules::Network,
             "[NetworkManager] - InitLobby: Wait online for 5 seconds");
  auto& clock = Platform::Clock::Default();
  const double start = clock.Time();
  // IsOnline is changed elsewhere while this waits frame by frame. The manager may be destroyed
  // during such a frame, so the token is checked right after each resumption, before any member is
  // read again. Running out of time gives false but leaves the protocols and the monitor running.
  while (!IsOnline && clock.Time() - start < LobbyOnlineWait) {
    co_await Platform::NextFrame();
    if (alive.expired()) co_return false;
  }
  co_return IsOnline;
}

// The layer is checked first because both stacks take their transcoders from it; a failure there
// leaves no half-started protocol behind.
void NetworkManager::StartUpLobbyProtocols() {
  if (_profileLayer == nullptr)
    throw Lumora::InvalidOperationException("[NetworkManager] - StartUpLobbyProtocols: no profile layer set");
  auto profile = std::make_unique<Stack::HttpProtocol>(this, LobbyHttpSettings);
  profile->Start(false);
  // Stored before the stack is built, since CreateClientProfileStack creates its peer from this
  // member. The match maker below follows the same order.
  _profileProtocol = std::move(profile);
  CreateClientProfileStack([] { return NetworkManagerSettings::ProfileServerHost(); }, LobbyPort);
  Debug::LogNetwork("[NetworkManager] - StartUpLobbyProtocols: Profile Protocol Started");

  auto matchMaker = std::make_unique<Stack::HttpProtocol>(this, LobbyHttpSettings);
  matchMaker->Start(false);
  _matchMakerProtocol = std::move(matchMaker);
  CreateClientMatchMakerStack([] { return NetworkManagerSettings::MatchMakerServerHost(); }, LobbyPort);
  Debug::LogNetwork("[NetworkManager] - StartUpLobbyProtocols: Match Maker Protocol Started");
}

// Hooks the resender into the Lobby world's receive pump. If the world or its pump is missing, the
// error is logged and the channel works on without this pass, so unanswered messages are not sent
// again by it.
void NetworkManager::RegisterResendPass(ClientMessageResender& resender) {
  Platform::World* lobby = _profileLayer->LobbyWorld();
  auto* pump = lobby != nullptr ? lobby->GetExistingSystem<ECS::AsyncReceive>() : nullptr;
  if (pump == nullptr) {
    Debug::LogError("[NetworkManager] - RegisterResendPass: the Lobby world has no receive pump");
    return;
  }
  std::weak_ptr<int> alive = _aliveToken;
  // The resender is captured by reference and belongs to a lobby chain, so the token is checked
  // before it is touched. OnDestroy drops the token, which turns a pass that is still registered
  // into a no-op.
  pump->Receivers().Add(
      [alive, &resender] {
        if (!alive.expired()) resender.ProcessUnrespondedMessages();
      },
      &resender);
}

// Builds the upper part that both lobby channels share: the request transcoder sends into the
// resender, and the resender passes replies up to the reply transcoder. The caller has to connect
// the resender downwards itself, to the handshake or straight to the peer.
void NetworkManager::AttachLobbyApi(LobbyChain& chain, std::unique_ptr<Lumora::AsyncApi::IReceiver> request,
                                    std::unique_ptr<Lumora::AsyncApi::IReceiver> reply,
                                    Common::Engine::ResendMessagesStack& stack, InUseQuery inUse,
                                    std::unique_ptr<Lumora::AsyncApi::IReceiver>& api) {
  // Taken before the unique_ptr is moved into the API member. The move changes the owner but not
  // the object's address, so the resender's check can keep using this pointer.
  const Lumora::AsyncApi::IReceiver* transcoder = request.get();
  // The resender asks this to learn whether its own transcoder is the one in use; the member
  // pointer selects the profile or the match maker question. Without a layer the answer is no.
  chain.Resender = std::make_unique<ClientMessageResender>(stack, [this, transcoder, inUse] {
    return _profileLayer != nullptr && (_profileLayer->*inUse)(*transcoder);
  });
  api = std::move(request);
  chain.Reply = std::move(reply);
  api->SetSender(chain.Resender.get());
  chain.Resender->SetReceiver(chain.Reply.get());
  RegisterResendPass(*chain.Resender);
}

void NetworkManager::CreateClientProfileStack(std::function<std::string()> addressProvider,
                                              std::int32_t port) {
  auto peer = _profileProtocol->CreatePeer(std::move(addressProvider), port);
  if (peer == nullptr)
    throw Lumora::InvalidOperationException("[NetworkManager] - CreateClientProfileStack: no peer");
  auto chain = std::make_unique<LobbyChain>();
  chain->Bottom = peer;
  chain->Repeater = std::make_unique<Stack::ConnectRepeater>(
      []() -> Lumora::Utils::ActionTimeline& { return Common::Engine::Game::Timeline(); });
  chain->Handshake = std::make_unique<Stack::AClientHandshake<JsonSerializer>>(nullptr, this);
  IProfileLayer::LobbyTranscoders transcoders = _profileLayer->CreateProfileTranscoders();
  AttachLobbyApi(*chain, std::move(transcoders.Request), std::move(transcoders.Reply),
                 _netProfileMessageStack, &IProfileLayer::IsProfileApiInUse, _netProfileApi);
  // Requests go down from resender to handshake, repeater and peer, and the receivers set below
  // bring replies up the same way. Both directions must name the same neighbours, or a layer would
  // see only half of the traffic.
  chain->Resender->SetSender(chain->Handshake.get());
  chain->Handshake->SetSender(chain->Repeater.get());
  chain->Repeater->SetSender(peer.get());
  peer->SetReceiver(chain->Repeater.get());
  chain->Repeater->SetReceiver(chain->Handshake.get());
  chain->Handshake->SetReceiver(chain->Resender.get());
  // A plain pointer into the chain, valid as long as _profileChain holds it. Moving the chain's
  // unique_ptr in the next step does not move the handshake.
  _profileHandshake = chain->Handshake.get();
  _profileChain = std::move(chain);

  // The concrete type matters only for the log line here; another kind of peer would just show an
  // empty address. The match maker stack needs an HttpPeer and throws without one.
  const auto* http = dynamic_cast<const Stack::HttpPeer*>(peer.get());
  Debug::LogNetwork(Lumora::StringFormat("[{0}] - CreateClientProfileStack, ip {1}, port {2} ",
                                         "NetworkManager", http != nullptr ? http->Address() : std::string(),
                                         port));
}

void NetworkManager::CreateClientMatchMakerStack(std::function<std::string()> addressProvider,
                                                 std::int32_t port) {
  auto peer = _matchMakerProtocol->CreatePeer(std::move(addressProvider), port);
  auto* http = dynamic_cast<Stack::HttpPeer*>(peer.get());
  if (http == nullptr)
    throw Lumora::InvalidOperationException("[NetworkManager] - CreateClientMatchMakerStack: no peer");
  // No handshake on this channel: envelopes are posted at once.
  http->StaticState = ETransceiverState::Connected;
  http->SetState(ETransceiverState::Connected);
  auto chain = std::make_unique<LobbyChain>();
  chain->Bottom = peer;
  IProfileLayer::LobbyTranscoders transcoders = _profileLayer->CreateMatchMakerTranscoders();
  AttachLobbyApi(*chain, std::move(transcoders.Request), std::move(transcoders.Reply),
                 _netMatchMakerMessageStack, &IProfileLayer::IsMatchMakerApiInUse, _netMatchMakerApi);
  chain->Resender->SetSender(peer.get());
  peer->SetReceiver(chain->Resender.get());
  _matchMakerChain = std::move(chain);
  Debug::LogNetwork(Lumora::StringFormat("[{0}] - CreateClientProfileStack, ip {1}, port {2} ",
                                         "NetworkManager", http->Address(), port));
}

// [SECTION] Init data and errors

void NetworkManager::ReFillFromInitData(const std::shared_ptr<InitData>& initData) {
  Debug::Log(Lumora::Utils::Logger::Modules::Network, "[NetworkManager] - ReFillFromInitData: ");
  // Without init data the settings and both mode flags stay as they were.
  if (initData == nullptr) return;
  Debug::Log(Lumora::Utils::Logger::Modules::Network, "[NetworkManager] - ReFillFromInitData: 1");
  Integrations::SocialIntegration::DoGoogleSilentLogin = initData->google_play_auth_enable;
  // Data without this address keeps the analytics host set earlier, while the time-out is taken
  // over each time.
  if (initData->pulsegrid_url) Integrations::Analytics::SetPulsegridAnalyticsHost(*initData->pulsegrid_url);
  Integrations::Analytics::SetSendTimeout(initData->pulsegrid_timeout);
  NetworkManagerSettings::ReFillFromInitData(initData.get());
  Debug::Log(Lumora::Utils::Logger::Modules::Network, "[NetworkManager] - ReFillFromInitData: 3");

  const ServerStatus status = initData->ServerStatus();
  if (status == ServerStatus::NeedClientUpdate) {
    // The event is raised only on the change from false to true, and the flag is set first so that
    // subscribers already see the new state. Init data does not clear this flag again, unlike the
    // maintenance flag below.
    const bool raise = !IsNeedClientUpdateMode;
    IsNeedClientUpdateMode = true;
    if (raise) OnNeedClientUpdateMode.Raise();
  }
  // Any other status ends maintenance, so the next Support raises the event again: Support,
  // Support, another status, Support gives two events.
  if (status == ServerStatus::Support) {
    const bool raise = !IsMaintenanceMode;
    IsMaintenanceMode = true;
    if (raise) OnServersInMaintenanceMode.Raise();
  } else {
    IsMaintenanceMode = false;
  }
}

// The finite check has to come before the clamp, because NaN would pass through std::clamp
// unchanged. Infinity therefore gives the minimum wait, not the maximum, and so does a negative
// value.
float NetworkManager::SupportRecheckSeconds(float serversSupportTimeout) {
  if (!std::isfinite(serversSupportTimeout) || serversSupportTimeout < 0.0f) return SupportMinimumWait;
  return std::clamp(serversSupportTimeout, SupportMinimumWait, SupportMaximumWait);
}

void NetworkManager::RaiseNetworkError(Lumora::AsyncApi::MessageHeader header,
                                       std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) {
  using Common::Core::ESystemMessage;
  switch (static_cast<ESystemMessage>(header.MessageType)) {
    case ESystemMessage::GdInfoVersionMismatch: {
      std::optional<std::string> path;
      try {
        // The sign is tested first because a negative offset would turn into a huge number in the
        // cast. With an offset of 10, a body of 20 and a buffer of 25 bytes, 30 exceeds 25 and the
        // message is refused before anything is read.
        if (bodyOffset < 0 || static_cast<std::size_t>(bodyOffset) + header.BodySize > buffer.size())
          throw Lumora::FormatException("the body lies outside the buffer");
        JsonSerializer serializer;
        serializer.Read(buffer.data() + bodyOffset, header.BodySize);
        path = serializer.GetString("gdDataPath");
      } catch (const std::exception& error) {
        // An unreadable body does not end the handling: the path stays empty and takes the refusal
        // branch below, which keeps the previous one.
        Debug::LogError(std::string("[NetworkManager] - RaiseNetworkError: unreadable design-data path: ") +
                        error.what());
      }
      // The path comes from outside and is fetched later: https only.
      std::string reason;
      if (path && Platform::IsSecureUrlAllowed(*path, false, &reason)) {
        Common::Core::GameCore::RemoteGdDataPath = *path;
      } else {
        Debug::LogError(
            "[NetworkManager] - RaiseNetworkError: design-data path refused, the previous one kept: " +
            (path ? reason : std::string("none given")));
      }
      // Set even when the path was refused, since the version mismatch holds regardless of where
      // the data comes from.
      IsNeedGdInfoUpdate = true;
      break;
    }
    case ESystemMessage::VersionMismatch:
      IsNeedClientUpdateMode = true;
      break;
    default:
      Debug::LogError("[NetworkManager] - RaiseNetworkError: unexpected error " +
                      std::to_string(header.MessageType));
      break;
  }
}

std::optional<std::string> NetworkManager::UserAuthorizedIdText() const {
  if (!UserAuthorizedId) return std::nullopt;
  return UserAuthorizedId->EncodeToString();
}

std::uint16_t NetworkManager::GdInfoVersion() const {
  return Common::Core::GameCore::InfoVersion();
}

void NetworkManager::SetCollectFps(bool value) {
  // Before the settings exist the value is dropped, not remembered.
  if (auto* settings = Common::Engine::Game::Settings()) settings->CollectFps.Set(value);
}

// [SECTION] Battle

std::unique_ptr<Lumora::Network::INetworkProtocol> NetworkManager::CreateBattleProtocol() {
  Stack::UdpProtocolSettings settings;
  // Only a port that was not given falls back to BattlePort; a 0 passed to SetBattleBind counts as
  // given and is used as it is.
  settings.BattlePort = _battleBindPort.value_or(BattlePort);
  settings.BindAddress = _battleBindAddress;
  return std::make_unique<Stack::UdpProtocol>(*this, settings);
}

// The old protocol is shut down before its successor is created, because both take the same port
// and address settings. This makes the protocol only; the layers above it come from
// CreateBattleStack.
void NetworkManager::StartUpBattleProtocol(bool isHost) {
  if (_battleProtocol) _battleProtocol->Shutdown();
  _battleProtocol = CreateBattleProtocol();
  _battleProtocol->Start(isHost);
  Debug::LogNetwork("[NetworkManager] - StartUpLobbyProtocols: Battle Protocol Started");
}

void NetworkManager::CreateBattleStack() {
  // The role comes from the running protocol. With no protocol, or one that does not know its role
  // yet, the client stack is built.
  CreateBattleStack(_battleProtocol != nullptr && _battleProtocol->IsHost().value_or(false));
}

// The new chain is built aside and stored at the very end. The checks for a missing distributor or
// world throw before anything is registered, so the previous chain stays in use then. When the old
// chain is finally replaced, the connector and the battle API no longer point into it.
void NetworkManager::CreateBattleStack(bool isHost) {
  auto chain = std::make_unique<BattleChain>();
  chain->Compression = std::make_unique<Lumora::AsyncApi::Lz4MessageCompressionTransceiver>();
  auto* compression = chain->Compression.get();
  if (!isHost) {
    Debug::LogNetwork("[NetworkManager] - CreateBattleStack: Create Client Stack");
    if (Battle::GameWorld::ClientDistributor == nullptr)
      throw Lumora::InvalidOperationException(
          "[NetworkManager] - CreateBattleStack: no battle client distributor");
    // On a client, requests are encoded and go down through the compression, while host messages
    // come up through it to Replies, which decodes them for the distributor.
    chain->Requests = std::make_unique<ClientRequests>(compression, nullptr);
    chain->Replies = std::make_unique<ClientReplies>(nullptr, Battle::GameWorld::ClientDistributor);
    compression->SetReceiver(chain->Replies.get());
    // Until the battle peer connects, requests go nowhere.
    compression->SetSender(&NullSender::Instance());
    _battleHostConnector = compression;
    Battle::GameWorld::SetBattleApi(chain->Requests.get());
    _hostReceiver.reset();
  } else {
    Debug::LogNetwork("[NetworkManager] - CreateBattleStack: Create Host Stack");
    Battle::GameWorld* world = Battle::GameWorld::Current();
    if (world == nullptr)
      throw Lumora::InvalidOperationException("[NetworkManager] - CreateBattleStack: no battle world");
    // On the host, incoming messages pass from the session manager through the compression to
    // Requests, which decodes them for the receiver. Answers go from Replies through the same
    // compression back to the session manager.
    chain->Sessions = std::make_unique<Battle::Api::BattlePeersSessionManager>();
    auto receiver = std::make_unique<Battle::BattleApiReceiver>(world->MatchResults(), world->BattleStorage(),
                                                                world, chain->Sessions.get());
    chain->Requests = std::make_unique<ClientRequests>(nullptr, receiver.get());
    chain->Replies = std::make_unique<ClientReplies>(compression, nullptr);
    // Assigned afterwards because Replies does not exist yet when the receiver is constructed.
    receiver->ClientApi = chain->Replies.get();
    chain->Sessions->SetReceiver(compression);
    compression->SetReceiver(chain->Requests.get());
    compression->SetSender(chain->Sessions.get());
    _battleHostConnector = compression;
    world->SetClientApi(chain->Replies.get());
    // Clears a request API that an earlier client chain may have registered, before that chain is
    // destroyed below.
    Battle::GameWorld::SetBattleApi(nullptr);
    _hostReceiver = std::move(receiver);
  }
  _battleChain = std::move(chain);
}

// The new protocol is created but not started, so it has no traffic until StartUpBattleProtocol
// replaces it with a started one. The battle chain is left as it is.
void NetworkManager::ResetBattle() {
  if (_battleProtocol) _battleProtocol->Shutdown();
  _battleProtocol = CreateBattleProtocol();
  AvailableServers.clear();
  RemoteRoomsUpdated.Clear();
}

void NetworkManager::NewServerFound(std::string address, std::uint16_t port) {
  // The event is raised for each report, also when the server was listed before.
  AvailableServers.emplace(std::move(address), port);
  RemoteRoomsUpdated.Raise();  // a failing subscriber is logged by the event
}

// [SECTION] Pumps

void NetworkManager::ProfileReceive() {
  // The pumps do nothing as long as their protocol does not exist, so they may run before
  // InitLobby or between battles.
  if (_profileProtocol) _profileProtocol->ProcessIncomingEvents(false);
}
void NetworkManager::MatchMakerReceive() {
  if (_matchMakerProtocol) _matchMakerProtocol->ProcessIncomingEvents(false);
}
void NetworkManager::BattleReceive(bool ignoreMessages) {
  if (_battleProtocol) _battleProtocol->ProcessIncomingEvents(ignoreMessages);
}
void NetworkManager::ProfileSend() {
  if (_profileProtocol) _profileProtocol->ProcessOutgoingEvents();
}
void NetworkManager::MatchMakerSend() {
  if (_matchMakerProtocol) _matchMakerProtocol->ProcessOutgoingEvents();
}
void NetworkManager::BattleSend() {
  if (_battleProtocol) _battleProtocol->ProcessOutgoingEvents();
}

// [SECTION] INetworkConnectionHandler

namespace {
// Text for log lines only. A null peer is allowed: the cast then gives null as well and the second
// return answers.
std::string Describe(const std::shared_ptr<Lumora::Network::Peer>& peer) {
  if (const auto* udp = dynamic_cast<const Stack::UdpPeer*>(peer.get())) return udp->ToString();
  return peer != nullptr ? "Peer" : "null";
}
}  // namespace

void NetworkManager::Host_NewPeerConnected(const std::shared_ptr<Peer>& peer) {
  Debug::Log(Lumora::Utils::Logger::Modules::Network, "[NetworkManager] - Host_NewPeerConnected");
  if (peer == nullptr) return;
  // The compression layer is shared by all peers of the battle; the session manager is what tells
  // them apart. A client chain has no session manager, so registration is skipped there.
  peer->SetReceiver(_battleHostConnector);
  if (_battleChain && _battleChain->Sessions) _battleChain->Sessions->RegisterPeer(peer);
}

void NetworkManager::Client_ConnectionEstablished(const std::shared_ptr<Peer>&) {}

void NetworkManager::ConnectionBroken(const std::shared_ptr<Peer>& peer) {
  Debug::Log(Lumora::Utils::Logger::Modules::Network,
             Lumora::StringFormat("[{0}] - ConnectionBroken: {1}", "NetworkManager", Describe(peer)));
  // On a host the connector's sender is the session manager for all players, so swapping it
  // because one peer left would cut off the rest.
  if (_battleProtocol != nullptr && _battleProtocol->IsHost().value_or(false)) return;
  // A peer dropped earlier may report its end after a new one connected: that must not silence the new one.
  if (_battlePeer != nullptr && peer != _battlePeer) return;
  Debug::Log(Lumora::Utils::Logger::Modules::Network, "[NetworkManager] - ConnectionBroken: Set null sender");
  // From here on the client's requests are dropped quietly instead of reaching a dead peer, and
  // the battle code can keep calling the API. The chain itself stays, so another sender can be set
  // later.
  if (_battleHostConnector != nullptr) _battleHostConnector->SetSender(&NullSender::Instance());
}

}  // namespace Korvane::Network
