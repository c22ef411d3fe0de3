// Battle transport over UDP (UdpProtocol): one library host, a server on the battle host or a client in
// the player's app, serviced once per frame from ProcessIncomingEvents; its connection events reach the
// network manager and its data the battle chains. Owned by the network manager; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "messaging/peer.h"
#include "messaging/udp/udp_peer.h"

struct _ENetHost;
struct _ENetEvent;

namespace Korvane::Network::Stack {

using Lumora::Network::INetworkConnectionHandler;
using Lumora::Network::INetworkProtocol;
using Lumora::Network::Peer;

// Carried in the library's disconnect data so the other side can log why; the texts are the reasons'.
enum class EDisconnectReason : std::uint32_t {
  None = 0,
  Shutdown = 1,          // "Shutdown": the protocol shut down
  Replaced = 2,          // "-": a client connects elsewhere
  Closed = 3,            // "-__-": DisconnectPeer
  WrongApplication = 4,  // refused: another application identifier
  Malformed = 5,         // refused: the address sent too many malformed messages
};
const char* ToString(EDisconnectReason reason);

// Values given to the library at every start; host and client differ only where noted.
struct UdpPeerConfiguration {
  static constexpr std::string_view ApplicationIdentifier = "k.o.r.v.a.n.e._b.t.l.";

  std::string AppIdentifier{ApplicationIdentifier};  // must be equal on both sides
  std::uint16_t LocalPort = 0;                       // host: the battle port; client: 0 = any free port
  std::uint32_t TimeoutMilliseconds = 30000;         // a silent connection is dropped after this
  bool DualStack = true;                             // asked for; the library speaks IPv4 only
  std::size_t MaximumConnections = 1;                // host 1000, client 1
  bool AcceptIncomingConnections = false;            // host only
  std::int32_t ReceiveBufferSize = 1000000;          // bytes, socket buffer
  std::int32_t SendBufferSize = 1000000;             // bytes; host 10,000,000 for 1000 players
  std::uint32_t Mtu = 500;                           // bytes per datagram
  bool UnreliableAboveMtuSentWhole = true;           // long unreliable messages arrive whole or not at all
  // Host: connections from one IP address at once, so that one sender cannot take every slot.
  std::size_t MaxPeersPerAddress = 1;
  // A connection whose handshake is not confirmed is dropped after this (ms): one round trip is all a
  // real client needs, and a flood of unanswered connects frees its slots quickly.
  std::uint32_t UnconfirmedTimeoutMilliseconds = 3000;
  // Bytes one connection may have queued in the library for delivery or reassembly: the largest message
  // plus a window of 64 ordinary ones. The library's own default (32 MiB) lets a sender pin memory.
  std::size_t MaximumWaitingData = 0;

  static UdpPeerConfiguration For(bool isHost, std::uint16_t battlePort);
};

// Handed down by the network manager.
struct UdpProtocolSettings {
  static constexpr std::uint16_t DefaultBattlePort = 9004;
  std::uint16_t BattlePort = DefaultBattlePort;  // host's local port; 0 = any free one (tests)
  std::string BindAddress;                       // IPv4 text; empty = every interface
  // Host: connections at once from one IP address (players behind one router or carrier NAT share one).
  static constexpr std::size_t DefaultMaxPeersPerAddress = 8;
  std::size_t MaxPeersPerAddress = DefaultMaxPeersPerAddress;
};

class UdpProtocol final : public INetworkProtocol {
 public:
  // Text ResolveHost gives when a host text has no IPv4 address.
  static constexpr std::string_view FailResolve = "fail_resolve";
  // Localization key of the game root's message for an address that does not resolve.
  static constexpr std::string_view FailResolveKey = "Common/Dict/FailResolve";
  // Initial capacity of the peer table, so that it never grows during a run.
  static constexpr std::size_t PeersCapacity = 15000;
  // Library channels: one per EChannel, so that unreliable state is never held back behind a resent
  // reliable message (the library sequences each channel as a whole).
  static constexpr std::size_t ChannelCount = 2;
  // Socket reads per frame: each reads at most 256 datagrams; bounds a frame under a flood while a
  // 1000-player host at 15 frames per second needs far fewer.
  static constexpr int MaxServiceRoundsPerFrame = 32;
  // Largest message the format can carry (8-byte header and a 16-bit body size); longer library
  // packets are refused by the library before they are reassembled.
  static constexpr std::size_t MaxMessageSize = MessageHeader::SizeHeader + 0xFFFF;

  // The handler is borrowed and must outlive the protocol; it must not destroy the protocol from inside
  // one of its callbacks.
  explicit UdpProtocol(INetworkConnectionHandler& connectionHandler, UdpProtocolSettings settings = {});
  ~UdpProtocol() override;
  UdpProtocol(const UdpProtocol&) = delete;
  UdpProtocol& operator=(const UdpProtocol&) = delete;

  // [SECTION] INetworkProtocol
  void Start(bool isHost) override;
  // Shuts the library host down when the protocol was started; IsHost keeps its value.
  void Shutdown() override;
  void ProcessIncomingEvents(bool ignoreMessages) override;
  // Sends what the peers queued this frame at once instead of at the next service.
  void ProcessOutgoingEvents() override;
  // Client side: connects to the provider's address; nullptr when the protocol has no library host,
  // the address does not resolve (the game root shows "Common/Dict/FailResolve") or no slot is free.
  std::shared_ptr<Peer> CreatePeer(std::function<std::string()> addressProvider, std::int32_t port) override;
  std::optional<bool> IsHost() const override { return _isHost; }

  void StartHost();
  void StartClient();

  // Forgets the peer's connection and closes it with the reason "-__-".
  void DisconnectPeer(UdpPeer& peer, _ENetPeer* connection);

  // The receive path of one library message from a known peer: a message shorter than its header or
  // whose header claims more body than arrived is dropped as one of the peer's malformed messages; the rest
  // goes up through the peer with the whole data and offset 8.
  static void DeliverData(UdpPeer& peer, std::span<const std::uint8_t> data);

  // [SECTION] Malformed messages
  // Addresses whose allowance is kept at most; past it the ones whose window ended go first.
  static constexpr std::size_t MaxTrackedAddresses = 4096;
  // Counts one malformed message of the peer's address within its window (UdpPeer::MalformedWindowSeconds)
  // and reports it within the log limits; true on a host once the address is at UdpPeer::MaxMalformedMessages
  // (the peer is to be disconnected).
  bool MalformedFrom(const UdpPeer& peer, std::string_view what);
  // Whether a host refuses new connections from the address (over its allowance, window not over).
  bool AddressRefused(std::uint32_t address) const;

  // The library host; nullptr before Start, after Shutdown or when starting failed.
  _ENetHost* MainPeer() const { return _mainPeer.get(); }
  const UdpPeerConfiguration& Configuration() const { return _conf; }
  // The bound UDP port, 0 without a library host.
  std::uint16_t LocalPort() const;
  std::size_t PeerCount() const { return _peers.size(); }

  // [SECTION] Name resolution
  struct ResolvedAddress {
    bool IsIPv4 = false;
    std::string Text;
  };
  // The text itself when it is an IP address; otherwise the first IPv4 address a lookup finds, or
  // "fail_resolve" when there is none or the lookup fails (logged).
  static std::string ResolveHost(const std::string& host);
  // The lookup behind ResolveHost, in the order found; throws std::runtime_error on failure. Tests
  // replace it so that no query leaves the machine.
  using NameLookupFn = std::function<std::vector<ResolvedAddress>(const std::string& host)>;
  static inline NameLookupFn NameLookup;  // unset: the system resolver
  static std::vector<ResolvedAddress> SystemNameLookup(const std::string& host);

 private:
  struct HostDeleter {
    void operator()(_ENetHost* host) const;
  };

  void Init(bool isHost);
  void ShutdownMainPeer();
  void HandleEvent(_ENetEvent& event, bool ignoreMessages);
  void OnConnected(_ENetEvent& event, bool ignoreMessages);
  void OnDisconnected(_ENetEvent& event, bool ignoreMessages);
  void OnData(_ENetEvent& event);
  // Client: frees slots still closing connections this protocol dropped itself.
  void ResetClosingConnections();
  // Host: gives connections still in their handshake the short unconfirmed time-out.
  void ShortenUnconfirmedTimeouts();

  std::optional<bool> _isHost;
  std::unique_ptr<_ENetHost, HostDeleter> _mainPeer;
  UdpPeerConfiguration _conf;
  std::unordered_map<_ENetPeer*, std::shared_ptr<UdpPeer>> _peers;
  INetworkConnectionHandler& _connectionHandler;
  UdpProtocolSettings _settings;
  std::uint32_t _appIdentifierHash = 0;  // travels as the connect data

  struct MalformedAllowance {
    double WindowStart = 0;  // real seconds
    std::uint32_t Count = 0;
    std::uint32_t Reported = 0;  // reported in a line of their own or counted in one
    double LastReport = -1e9;    // real seconds
    bool Closed = false;         // the limit's line was written in this window
  };
  std::unordered_map<std::uint32_t, MalformedAllowance> _malformedByAddress;
  std::uint32_t _refusedSinceReport = 0;
  double _lastRefusalReport = -1e9;  // real seconds
  double _frameNow = 0;              // real seconds, taken once per ProcessIncomingEvents
  std::uint64_t _overBudgetSinceReport = 0;
  double _lastOverBudgetReport = -1e9;  // real seconds
};

// 32-bit FNV-1a of the application identifier: what the library's connect data field can carry.
constexpr std::uint32_t ApplicationIdentifierHash(std::string_view identifier) {
  std::uint32_t hash = 2166136261u;
  for (const char c : identifier) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace Korvane::Network::Stack
