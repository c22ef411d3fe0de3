// Battle transport over UDP: library host lifecycle, per-frame service and event dispatch, peer table,
// name resolution. Main thread only.
#include "messaging/udp/udp_protocol.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "framework/logger.h"
#include "messaging/bounded_json.h"
#include "messaging/udp/udp_hooks.h"
#include "platform/clock.h"

namespace Korvane::Network::Stack {

using Lumora::Utils::Logger::Debug;

namespace {

// Marks, in a library connection's user data, a connection this protocol closed itself: its later
// disconnect event is expected and not an error.
char g_closingMarker;

// Connections a client holds at once: the live one and one still closing gracefully after the client
// switched to another host; the client never accepts incoming ones.
constexpr std::size_t ClientConnectionSlots = 2;
// ENet allocates this many slots when the host is created, and a connect request that finds none
// free is ignored. enet_host_create fails above 4095.
constexpr std::size_t HostMaximumConnections = 1000;

// A packet from a receive event belongs to the caller, so it is destroyed without looking at its
// reference count.
struct PacketDeleter {
  void operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }
};

// Runs enet_initialize once per process. A failure is remembered too: later calls return false
// without trying again.
bool EnsureLibraryInitialized() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = enet_initialize() == 0; });
  return ok;
}

std::string EndPointText(const ENetAddress& address) {
  char ip[64] = {};
  if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) return "?:" + std::to_string(address.port);
  return std::string(ip) + ":" + std::to_string(address.port);
}

// A client refuses incoming connections: it drops every datagram addressed to no connection (peer id
// 0xFFF), which is how a connect request arrives; replies to its own connects carry its peer id.
int ENET_CALLBACK RefuseIncomingConnects(ENetHost* host, ENetEvent*) {
  if (host->receivedDataLength < 2) return 0;  // the library discards it itself
  // The first two bytes of a datagram hold the peer id in network byte order, with flag and
  // session bits on top.
  const auto peerId = static_cast<enet_uint16>((host->receivedData[0] << 8) | host->receivedData[1]);
  // Bytes 8F FF read as 0x8FFF; clearing the top four bits leaves 0xFFF, the id of a datagram that
  // belongs to no connection.
  const auto id = static_cast<enet_uint16>(
      peerId & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
  // 1 tells ENet the datagram is dealt with, so it skips it; 0 lets normal processing go on.
  return id == ENET_PROTOCOL_MAXIMUM_PEER_ID ? 1 : 0;
}

}  // namespace

const char* ToString(EDisconnectReason reason) {
  switch (reason) {
    case EDisconnectReason::None:
      return "";
    case EDisconnectReason::Shutdown:
      return "Shutdown";
    case EDisconnectReason::Replaced:
      return "-";
    case EDisconnectReason::Closed:
      return "-__-";
    case EDisconnectReason::WrongApplication:
      return "wrong application";
    case EDisconnectReason::Malformed:
      return "too many malformed messages";
  }
  // The reason arrives as a number from the other side, so it can match no enumerator.
  return "?";
}

UdpPeerConfiguration UdpPeerConfiguration::For(bool isHost, std::uint16_t battlePort) {
  UdpPeerConfiguration conf;
  // Port 0 lets the system choose a free one; a client needs no fixed port, as the host answers to
  // wherever the datagram came from.
  conf.LocalPort = isHost ? battlePort : 0;
  conf.MaximumConnections = isHost ? HostMaximumConnections : 1;
  conf.AcceptIncomingConnections = isHost;
  conf.SendBufferSize = isHost ? 10000000 : 1000000;
  conf.MaxPeersPerAddress = isHost ? UdpProtocolSettings::DefaultMaxPeersPerAddress : 1;
  // Room for one message of the largest size on top of MsgBufferSize messages of the recommended
  // 1400 bytes.
  conf.MaximumWaitingData =
      UdpProtocol::MaxMessageSize + static_cast<std::size_t>(MessageHeader::MsgBufferSize) *
                                        static_cast<std::size_t>(UdpPeer::MaxRecommendedMessageSize);
  return conf;
}

// Frees the connection slots along with the socket, so pointers into them must be gone from the
// peer table by then.
void UdpProtocol::HostDeleter::operator()(_ENetHost* host) const {
  enet_host_destroy(host);
}

UdpProtocol::UdpProtocol(INetworkConnectionHandler& connectionHandler, UdpProtocolSettings settings)
    : _connectionHandler(connectionHandler), _settings(std::move(settings)) {
  _peers.reserve(PeersCapacity);
}

UdpProtocol::~UdpProtocol() {
  ShutdownMainPeer();
}

// [SECTION] Start and shutdown

void UdpProtocol::Start(bool isHost) {
  if (isHost) {
    StartHost();
  } else {
    StartClient();
  }
}

// _isHost is empty until the first Init, so the first start passes in either role. A repeated
// start in the same role does nothing, and a change of role closes the old host first.
void UdpProtocol::StartHost() {
  if (_isHost == true) return;
  ShutdownMainPeer();
  Init(true);
}

void UdpProtocol::StartClient() {
  if (_isHost == false) return;
  ShutdownMainPeer();
  Init(false);
}

// Expects no running host. Each failure logs and returns with _mainPeer still null, which the
// other methods take as not running.
void UdpProtocol::Init(bool isHost) {
  _isHost = isHost;
  _conf = UdpPeerConfiguration::For(isHost, _settings.BattlePort);
  // A setting of 0 becomes 1, since otherwise no address could hold even one connection.
  if (isHost) _conf.MaxPeersPerAddress = std::max<std::size_t>(_settings.MaxPeersPerAddress, 1);
  // CreatePeer sends this number with its connect request and OnConnected on the host compares it,
  // so both sides must use the same identifier.
  _appIdentifierHash = ApplicationIdentifierHash(_conf.AppIdentifier);
  const char* role = isHost ? "host" : "client";

  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = _conf.LocalPort;
  if (!_settings.BindAddress.empty() &&
      enet_address_set_host_ip(&address, _settings.BindAddress.c_str()) != 0) {
    Debug::LogError("[UdpProtocol] - Init: bind address " + _settings.BindAddress +
                    " is not an IPv4 address, no " + role + " started");
    return;
  }
  if (!EnsureLibraryInitialized()) {
    Debug::LogError(std::string("[UdpProtocol] - Init: LibraryInitFailed, no ") + role +
                    " started; networking may be disabled on this device");
    return;
  }
  const std::size_t slots = isHost ? _conf.MaximumConnections : ClientConnectionSlots;
  // Cleared so that an error left by an earlier call is not reported as the cause; if it stays 0,
  // the log says "unknown".
  errno = 0;
  // The two zeros leave incoming and outgoing bandwidth unlimited.
  std::unique_ptr<_ENetHost, HostDeleter> host(enet_host_create(&address, slots, ChannelCount, 0, 0));
  if (host == nullptr) {
    // Copied at once, because building the log text may change errno.
    const int error = errno;
    Debug::LogError(std::string("[UdpProtocol] - Init: SocketError (") +
                    (error != 0 ? std::strerror(error) : "unknown") + ") starting the " + role + " on port " +
                    std::to_string(_conf.LocalPort) + "; networking may be disabled on this device");
    return;
  }
  // ENet copies this into a slot when it resets the slot, so slots fresh from enet_host_create
  // still hold the default. The cap in OnConnected covers those.
  host->mtu = _conf.Mtu;
  // enet_peer_send fails for a packet above this size, which UdpPeer::Send then logs and counts as
  // dropped.
  host->maximumPacketSize = MaxMessageSize;
  host->maximumWaitingData = _conf.MaximumWaitingData;
  // ENet ignores a connect request from an address that already has this many connections.
  host->duplicatePeers = _conf.MaxPeersPerAddress;
  if (!_conf.AcceptIncomingConnections) host->intercept = &RefuseIncomingConnects;
  // The kernel may cap these; a smaller buffer only costs datagrams under bursts.
  enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, _conf.ReceiveBufferSize);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, _conf.SendBufferSize);
  // Stored once fully set up, and ahead of the log lines below, because LocalPort reads it.
  _mainPeer = std::move(host);

  if (isHost) {
    Debug::LogNetwork("[UdpProtocol] - StartHost: listening on port " + std::to_string(LocalPort()));
  } else {
    Debug::LogNetwork("[UdpProtocol] - StartClient: local port " + std::to_string(LocalPort()));
  }
}

void UdpProtocol::Shutdown() {
  if (_isHost.has_value()) ShutdownMainPeer();
}

void UdpProtocol::ShutdownMainPeer() {
  if (_mainPeer == nullptr) return;
  ENetHost* host = _mainPeer.get();
  for (std::size_t i = 0; i < host->peerCount; ++i) {
    // Walks the slots rather than the peer table, so connections still shaking hands or already
    // closing are told as well.
    ENetPeer* connection = &host->peers[i];
    if (connection->state != ENET_PEER_STATE_DISCONNECTED) {
      // Sends the notice at once and resets the slot without raising an event, so ConnectionBroken
      // is not called for a shutdown.
      enet_peer_disconnect_now(connection, static_cast<enet_uint32>(EDisconnectReason::Shutdown));
    }
  }
  // Peers held above stay valid objects but no longer point into the library host.
  for (auto& [connection, peer] : _peers) peer->Detach();
  _peers.clear();
  // Comes last, because it frees the slots that the table's keys and the peers pointed into.
  _mainPeer.reset();
  Debug::LogNetwork("[UdpProtocol] - Shutdown: Shutdown");
}

// Asks the socket, since with a configured port of 0 the system picked the number. Returns 0 while
// nothing runs.
std::uint16_t UdpProtocol::LocalPort() const {
  if (_mainPeer == nullptr) return 0;
  ENetAddress bound{};
  if (enet_socket_get_address(_mainPeer->socket, &bound) != 0) return _mainPeer->address.port;
  return bound.port;
}

// [SECTION] Peers

std::shared_ptr<Peer> UdpProtocol::CreatePeer(std::function<std::string()> addressProvider,
                                              std::int32_t port) {
  if (_mainPeer == nullptr) {
    Debug::LogError("[UdpProtocol] - CreatePeer: the UDP client is not running, no peer made");
    return nullptr;
  }
  const std::string hostText = addressProvider ? addressProvider() : std::string();
  // A name that needs the system lookup blocks the calling thread until the resolver answers.
  const std::string resolved = ResolveHost(hostText);
  if (resolved == FailResolve) {
    UdpHooks::RaiseGameError(FailResolveKey);
    return nullptr;
  }
  if (port <= 0 || port > 0xFFFF) {
    Debug::LogError("[UdpProtocol] - CreatePeer: port " + std::to_string(port) +
                    " is out of range, no peer made");
    return nullptr;
  }
  ENetAddress address{};
  // ResolveHost returns an IPv6 literal unchanged, so such an address is refused here.
  if (enet_address_set_host_ip(&address, resolved.c_str()) != 0) {
    Debug::LogError("[UdpProtocol] - CreatePeer: " + resolved + " is not an IPv4 address, no peer made");
    return nullptr;
  }
  address.port = static_cast<enet_uint16>(port);

  // The address and port have been checked by now, so a bad one leaves the current connection
  // alone.
  if (_isHost == false) {
    // A client holds one connection at a time.
    // A connected one closes gracefully and reports its disconnect on a later frame; one still
    // connecting is dropped at once by the library, so it is forgotten here.
    for (auto it = _peers.begin(); it != _peers.end();) {
      ENetPeer* connection = it->first;
      enet_peer_disconnect(connection, static_cast<enet_uint32>(EDisconnectReason::Replaced));
      if (connection->state == ENET_PEER_STATE_DISCONNECTED) {
        // Detached before the erase because the slot is free now and the connect below may take it
        // for the new peer.
        it->second->Detach();
        it = _peers.erase(it);
      } else {
        ++it;
      }
    }
  }
  ENetPeer* connection = enet_host_connect(_mainPeer.get(), &address, ChannelCount, _appIdentifierHash);
  // Both slots can be taken, for instance by a connection closed through Disconnect and one
  // replaced just above. The first has no table entry any more, so it is reset and the second
  // attempt finds its slot.
  if (connection == nullptr && _isHost == false) {
    ResetClosingConnections();
    connection = enet_host_connect(_mainPeer.get(), &address, ChannelCount, _appIdentifierHash);
  }
  if (connection == nullptr) {
    Debug::LogError("[UdpProtocol] - CreatePeer: no free connection for " + resolved + ":" +
                    std::to_string(port) + ", no peer made");
    return nullptr;
  }
  // The slot may still carry the closing marker of its last use, which would make a later loss of
  // this connection look expected.
  connection->data = nullptr;
  // The 0 keeps ENet's default for the retry limit. With equal minimum and maximum, the connection
  // is given up once that time passes without an acknowledgement.
  enet_peer_timeout(connection, 0, _conf.TimeoutMilliseconds, _conf.TimeoutMilliseconds);

  // Slots are reused, so the same pointer can still be a key. emplace does not replace an existing
  // entry, and the new peer would stay out of the table.
  if (auto stale = _peers.find(connection); stale != _peers.end()) {
    stale->second->Detach();
    _peers.erase(stale);
  }
  auto peer = std::make_shared<UdpPeer>(*this, connection);
  _peers.emplace(connection, peer);
  Debug::LogNetwork("[UdpProtocol] - CreatePeer: connect " + peer->ToString() + " to " + resolved + ":" +
                    std::to_string(port));
  peer->SetState(ETransceiverState::Connecting);
  return peer;
}

// Frees the slots of connections that are no longer in the peer table. The table check spares the
// ones a peer still uses.
void UdpProtocol::ResetClosingConnections() {
  ENetHost* host = _mainPeer.get();
  for (std::size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer* connection = &host->peers[i];
    if (connection->state != ENET_PEER_STATE_DISCONNECTED && !_peers.contains(connection)) {
      connection->data = nullptr;
      // A reset neither notifies the other side nor raises an event, so that side learns of it by
      // its own time-out.
      enet_peer_reset(connection);
    }
  }
}

// Closes a connection from this side. With the table entry gone, its later disconnect event does
// not reach ConnectionBroken. The pointer comes as a separate argument because Detach clears the
// peer's own.
void UdpProtocol::DisconnectPeer(UdpPeer& peer, _ENetPeer* connection) {
  _peers.erase(connection);
  peer.Detach();
  if (connection == nullptr || _mainPeer == nullptr) return;
  // Lets OnData and OnDisconnected recognise what still arrives from this connection as expected.
  connection->data = &g_closingMarker;
  // Just queues the request; it leaves with the next flush or service call.
  enet_peer_disconnect(connection, static_cast<enet_uint32>(EDisconnectReason::Closed));
}

// [SECTION] Per-frame service

void UdpProtocol::ProcessIncomingEvents(bool ignoreMessages) {
  if (_mainPeer == nullptr) return;
  // One reading serves the whole frame, so all messages of the frame are charged to the budget at
  // the same time.
  _frameNow = Platform::Clock::Default().RealtimeSinceStartup();
  ENetHost* host = _mainPeer.get();
  ENetEvent event{};
  // The bound keeps steady traffic from holding the frame; what is left waits for the next call.
  for (int round = 0; round < MaxServiceRoundsPerFrame; ++round) {
    // A timeout of 0 makes ENet return at once when nothing has arrived.
    const int result = enet_host_service(host, &event, 0);
    if (result < 0) {
      Debug::LogError("[UdpProtocol] - ProcessIncomingEvents: socket error " +
                      std::string(std::strerror(errno)));
      break;
    }
    if (result == 0) break;
    do {
      HandleEvent(event, ignoreMessages);
      if (_mainPeer.get() != host) return;  // a handler shut the protocol down
    } while (enet_host_check_events(host, &event) > 0);
  }
  // Runs after the service loop, so connect requests received in this frame are already covered.
  if (_isHost == true) ShortenUnconfirmedTimeouts();
}

void UdpProtocol::ShortenUnconfirmedTimeouts() {
  // The library gives every new connection its default time-outs (up to 30 s) from the first connect
  // request on; set here before its next time-out check, so an unanswered handshake ends quickly.
  ENetHost* host = _mainPeer.get();
  const enet_uint32 timeout = _conf.UnconfirmedTimeoutMilliseconds;
  for (std::size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer* connection = &host->peers[i];
    // The states between an incoming connect request and its connect event. Established
    // connections are not touched here.
    const bool handshaking = connection->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
                             connection->state == ENET_PEER_STATE_CONNECTION_PENDING ||
                             connection->state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
    if (handshaking && connection->timeoutMaximum != timeout)
      enet_peer_timeout(connection, 0, timeout, timeout);
  }
}

// Sends what the frame has queued now, instead of leaving it for the next service call.
void UdpProtocol::ProcessOutgoingEvents() {
  if (_mainPeer != nullptr) enet_host_flush(_mainPeer.get());
}

// ignoreMessages does not skip connects and disconnects, since the peer table must keep matching
// ENet's slots; it drops data and keeps the handler from being called.
void UdpProtocol::HandleEvent(_ENetEvent& event, bool ignoreMessages) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      OnConnected(event, ignoreMessages);
      return;
    case ENET_EVENT_TYPE_DISCONNECT:
      OnDisconnected(event, ignoreMessages);
      return;
    case ENET_EVENT_TYPE_RECEIVE: {
      // The buffer is only valid during the delivery: layers above copy what they keep.
      std::unique_ptr<ENetPacket, PacketDeleter> packet(event.packet);
      if (!ignoreMessages) OnData(event);
      return;
    }
    case ENET_EVENT_TYPE_NONE:
      return;
  }
}

void UdpProtocol::OnConnected(_ENetEvent& event, bool ignoreMessages) {
  ENetPeer* connection = event.peer;
  if (connection->mtu > _conf.Mtu) connection->mtu = _conf.Mtu;  // the library's floor is 576
  if (_isHost == true) {
    // event.data is the number the client passed to enet_host_connect.
    if (event.data != _appIdentifierHash) {
      Debug::LogError("[UdpProtocol] - refused " + EndPointText(connection->address) +
                      ": wrong application identifier");
      connection->data = nullptr;
      // The immediate form raises no later event, so the refused connection needs no marker and no
      // table entry.
      enet_peer_disconnect_now(connection, static_cast<enet_uint32>(EDisconnectReason::WrongApplication));
      return;
    }
    if (AddressRefused(connection->address.host)) {
      // Reported once a second at most: a sender that reconnects must not grow the log either.
      ++_refusedSinceReport;
      const double now = Platform::Clock::Default().RealtimeSinceStartup();
      // Ten refusals in the second after a report stay silent; the next one after it reports 11.
      if (now - _lastRefusalReport >= UdpPeer::MalformedLogIntervalSeconds) {
        Debug::LogError(Lumora::Utils::Logger::Modules::Network,
                        "[UdpProtocol] - refused " + EndPointText(connection->address) +
                            ": its address sent too many malformed messages (" +
                            std::to_string(_refusedSinceReport) + " refused since the last report)");
        _refusedSinceReport = 0;
        _lastRefusalReport = now;
      }
      connection->data = nullptr;
      enet_peer_disconnect_now(connection, static_cast<enet_uint32>(EDisconnectReason::Malformed));
      return;
    }
    if (ignoreMessages) {
      // Nobody would wire it up: close it and let the client connect again.
      enet_peer_disconnect_now(connection, static_cast<enet_uint32>(EDisconnectReason::Closed));
      return;
    }
    if (auto stale = _peers.find(connection); stale != _peers.end()) {
      stale->second->Detach();
      _peers.erase(stale);
    }
    connection->data = nullptr;
    // Replaces the short handshake limit from ShortenUnconfirmedTimeouts, which would otherwise
    // stay on the established connection.
    enet_peer_timeout(connection, 0, _conf.TimeoutMilliseconds, _conf.TimeoutMilliseconds);
    auto peer = std::make_shared<UdpPeer>(*this, connection);
    peer->SetConnected();
    // Entered before the handler runs, so a handler that disconnects the peer finds its entry to
    // remove. The local shared_ptr keeps the object alive meanwhile.
    _peers.emplace(connection, peer);
    _connectionHandler.Host_NewPeerConnected(peer);
    return;
  }
  if (_isHost == false) {
    const auto known = _peers.find(connection);
    if (known == _peers.end()) return;
    // A copy, not a reference into the table: the handler may disconnect the peer and erase its
    // entry.
    const std::shared_ptr<UdpPeer> peer = known->second;
    peer->SetConnected();
    if (!ignoreMessages) _connectionHandler.Client_ConnectionEstablished(peer);
  }
}

void UdpProtocol::OnDisconnected(_ENetEvent& event, bool ignoreMessages) {
  ENetPeer* connection = event.peer;
  const auto reason = static_cast<EDisconnectReason>(event.data);
  const auto known = _peers.find(connection);
  if (known == _peers.end()) {
    // The marker separates a connection closed by DisconnectPeer from one that should have had an
    // entry.
    if (connection->data == &g_closingMarker) {
      Debug::LogNetwork("[UdpProtocol] - closed " + EndPointText(connection->address));
    } else {
      Debug::LogError("[UdpProtocol] - an unregistered connection disconnected: " +
                      EndPointText(connection->address));
    }
    connection->data = nullptr;
    return;
  }
  // Forgotten even while messages are ignored: the library reuses the slot for the next connection.
  const std::shared_ptr<UdpPeer> peer = known->second;
  // Detached before the handler is called, so a Send from inside ConnectionBroken ends as
  // NotConnected instead of touching the slot.
  peer->Detach();
  // Erased before the callback, since a handler that calls CreatePeer changes the table and could
  // invalidate the iterator.
  _peers.erase(known);
  Debug::LogNetwork("[UdpProtocol] - disconnected " + peer->ToString() + ", reason " + ToString(reason));
  if (!ignoreMessages) _connectionHandler.ConnectionBroken(peer);
}

void UdpProtocol::OnData(_ENetEvent& event) {
  const auto known = _peers.find(event.peer);
  if (known == _peers.end()) {
    // What a connection this side closed still had in flight (a flood that got it closed) goes unlogged.
    if (event.peer->data == &g_closingMarker) return;
    Debug::LogError("[UdpProtocol] - data from an unregistered connection: " +
                    EndPointText(event.peer->address));
    return;
  }
  // Held by a local owner: the receiver may disconnect the peer during the delivery.
  const std::shared_ptr<UdpPeer> peer = known->second;
  // Applies to a host alone; a client takes everything its host sends.
  if (_isHost == true && !peer->TakeMessageBudget(_frameNow)) {
    // Dropped before it is decoded; one line a second counts what every connection had over its budget.
    ++_overBudgetSinceReport;
    if (_frameNow - _lastOverBudgetReport >= UdpPeer::MalformedLogIntervalSeconds) {
      Debug::Log(Lumora::Utils::Logger::Modules::Network, Lumora::Utils::Logger::LogType::Warning,
                 "[UdpProtocol] - " + peer->RemoteEndPoint() + " sends more than " +
                     std::to_string(static_cast<int>(UdpPeer::MaxMessagesPerSecond)) +
                     " messages a second: " + std::to_string(_overBudgetSinceReport) +
                     " dropped since the last report");
      _overBudgetSinceReport = 0;
      _lastOverBudgetReport = _frameNow;
    }
    return;
  }
  DeliverData(*peer, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
}

void UdpProtocol::DeliverData(UdpPeer& peer, std::span<const std::uint8_t> data) {
  // Has to come first: reading the header needs 8 bytes, and the subtraction below would wrap for
  // fewer.
  if (data.size() < static_cast<std::size_t>(MessageHeader::SizeHeader)) {
    peer.MalformedMessage("a " + std::to_string(data.size()) + "-byte message shorter than its header");
    return;
  }
  const MessageHeader header = MessageHeader::FromBuffer(data, 0);
  // With 20 bytes arrived, 12 are left for the body: a stated size of 16 is refused, while 8
  // passes and the extra bytes go up with the buffer.
  if (header.BodySize > data.size() - MessageHeader::SizeHeader) {
    peer.MalformedMessage("msg " + std::to_string(header.MessageType) + ": body of " +
                          std::to_string(header.BodySize) + " bytes, " +
                          std::to_string(data.size() - MessageHeader::SizeHeader) + " arrived");
    return;
  }
  peer.Receive(header, data, MessageHeader::SizeHeader);
}

// [SECTION] Malformed messages

bool UdpProtocol::MalformedFrom(const UdpPeer& peer, std::string_view what) {
  const double now = Platform::Clock::Default().RealtimeSinceStartup();
  auto it = _malformedByAddress.find(peer.RemoteAddress());
  if (it == _malformedByAddress.end()) {
    // Keeps the table bounded: expired windows go first, and if none has expired, whichever entry
    // the map lists first makes room.
    if (_malformedByAddress.size() >= MaxTrackedAddresses) {
      std::erase_if(_malformedByAddress, [now](const auto& e) {
        return now - e.second.WindowStart >= UdpPeer::MalformedWindowSeconds;
      });
      if (_malformedByAddress.size() >= MaxTrackedAddresses)
        _malformedByAddress.erase(_malformedByAddress.begin());
    }
    it = _malformedByAddress.emplace(peer.RemoteAddress(), MalformedAllowance{now}).first;
  }
  MalformedAllowance& allowance = it->second;
  // Replaces the whole record, with its counters and the Closed flag. For a window begun at 100 s,
  // a message at 160 s is number 1 of a new one.
  if (now - allowance.WindowStart >= UdpPeer::MalformedWindowSeconds) allowance = MalformedAllowance{now};
  ++allowance.Count;
  if (allowance.Count <= UdpPeer::MalformedLogBurst ||
      now - allowance.LastReport >= UdpPeer::MalformedLogIntervalSeconds) {
    std::string line = "[UdpPeer] - Receive: malformed message " + std::to_string(allowance.Count) +
                       " from " + peer.RemoteEndPoint() +
                       " dropped: " + Lumora::AsyncApi::BoundedJson::Quote(what, 200);
    // If messages 1 to 4 were reported and 5 to 9 fell within the interval, message 10 reports 10
    // - 1 - 4 = 5 more.
    const std::uint32_t unreported = allowance.Count - 1 - allowance.Reported;
    if (unreported > 0) line += " (" + std::to_string(unreported) + " more since the last report)";
    Debug::LogError(Lumora::Utils::Logger::Modules::Network, line);
    allowance.Reported = allowance.Count;
    allowance.LastReport = now;
  }
  // A client does not close its connection over this. On a host, message 15 still returns false,
  // and 16 and later return true until the window restarts.
  if (_isHost != true || allowance.Count < UdpPeer::MaxMalformedMessages) return false;
  // Later messages in the window return true as well, but the disconnect line is written once.
  if (!allowance.Closed) {
    allowance.Closed = true;
    // Rounded up: a window begun at 10 s leaves 57.5 s at 12.5 s, logged as 58.
    const auto left =
        static_cast<int>(std::ceil(allowance.WindowStart + UdpPeer::MalformedWindowSeconds - now));
    Debug::LogError(Lumora::Utils::Logger::Modules::Network,
                    "[UdpPeer] - Receive: " + peer.RemoteEndPoint() + " sent " +
                        std::to_string(allowance.Count) +
                        " malformed messages, disconnected; its address is refused for the next " +
                        std::to_string(left) + " s");
  }
  return true;
}

// Just reads the table. An expired record may still be there, so the window is checked as well as
// the count: 59.9 s after its start the address is refused, at 60 s no longer.
bool UdpProtocol::AddressRefused(std::uint32_t address) const {
  const auto it = _malformedByAddress.find(address);
  if (it == _malformedByAddress.end() || it->second.Count < UdpPeer::MaxMalformedMessages) return false;
  const double now = Platform::Clock::Default().RealtimeSinceStartup();
  return now - it->second.WindowStart < UdpPeer::MalformedWindowSeconds;
}

// [SECTION] Name resolution

std::string UdpProtocol::ResolveHost(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  // A literal address needs no lookup and is returned as given, IPv6 included.
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1) return host;
  try {
    const auto addresses = NameLookup ? NameLookup(host) : SystemNameLookup(host);
    for (const auto& address : addresses) {
      // The first IPv4 result wins; IPv6 ones are skipped because CreatePeer accepts IPv4 text
      // alone.
      if (address.IsIPv4) return address.Text;
    }
    Debug::LogError("[UdpProtocol] - ResolveHost: no IPv4 address for " + host);
  } catch (const std::exception& error) {
    Debug::LogError("[UdpProtocol] - ResolveHost: lookup of " + host + " failed: " + error.what());
  }
  // Both a failed lookup and one without IPv4 end here. The caller compares against this value
  // instead of catching an exception.
  return std::string(FailResolve);
}

// Throws std::runtime_error with the resolver's text on failure, which ResolveHost catches and
// logs.
std::vector<UdpProtocol::ResolvedAddress> UdpProtocol::SystemNameLookup(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list the same address once for each type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  const int status = getaddrinfo(host.c_str(), nullptr, &hints, &list);
  if (status != 0) throw std::runtime_error(gai_strerror(status));
  // Frees the list on each way out, including a push_back that throws.
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(list, &freeaddrinfo);
  std::vector<ResolvedAddress> addresses;
  for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    if (entry->ai_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
      if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) addresses.push_back({true, text});
    } else if (entry->ai_family == AF_INET6) {
      const auto* in = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
      if (inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text) != nullptr)
        addresses.push_back({false, text});
    }
  }
  return addresses;
}

}  // namespace Korvane::Network::Stack
