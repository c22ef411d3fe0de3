// Bottom layer of a network channel (Peer: one remote endpoint) and the per-frame transport behind it
// (INetworkProtocol), with the callbacks a protocol gives the network manager (INetworkConnectionHandler).
// HTTP and UDP transports implement them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "messaging/transceiver.h"

namespace Lumora::Network {

using AsyncApi::ApiTask;
using AsyncApi::EChannel;
using AsyncApi::ETransceiverState;
using AsyncApi::IReceiver;
using AsyncApi::ISender;
using AsyncApi::ITransceiver;
using AsyncApi::MessageHeader;

// A peer is shared by its protocol and the chain above it, so it is held by std::shared_ptr.
// Send queues or sends a message to the remote endpoint (both transports complete it at once with Ok);
// Receive and ReceiveError hand messages from the remote endpoint up; SetSender is meaningless below a
// peer and both transports ignore it.
class Peer : public ITransceiver {
 public:
  Peer() = default;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Drop the connection (a peer without one ignores it).
  virtual void Disconnect() = 0;

  // The peer delivering a message at this moment; nullptr at every other time.
  static Peer* Current() { return s_current; }
  static void SetCurrent(Peer* peer) { s_current = peer; }

  // Sets Current for one delivery and restores it on every way out.
  class CurrentScope {
   public:
    // Restores the peer that was current before: a delivery may start another one inside it (a
    // loopback answering at once), and the outer one's sender must not be lost.
    explicit CurrentScope(Peer* peer) : _previous(s_current) { s_current = peer; }
    ~CurrentScope() { s_current = _previous; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    Peer* _previous;
  };

 protected:
  // One delivery up with Current = this peer; an error of the receiver (or a missing receiver) is logged
  // under the owner's name and swallowed, so the next message is still delivered.
  void DeliverUp(IReceiver* receiver, MessageHeader header, std::span<const std::uint8_t> buffer,
                 std::int32_t bodyOffset, std::string_view owner);

 private:
  static inline Peer* s_current = nullptr;
};

// Calling order (network manager): construct; Start; on a client CreatePeer per remote endpoint then
// SetReceiver on it, on a host peers arrive through Host_NewPeerConnected; every frame
// ProcessIncomingEvents in the receive group and ProcessOutgoingEvents in the send group; Shutdown when
// the channel is dropped.
class INetworkProtocol {
 public:
  virtual ~INetworkProtocol() = default;
  // Open as host (accepts peers) or as client (creates peers).
  virtual void Start(bool isHost) = 0;
  // Close; a protocol that was never started ignores the call.
  virtual void Shutdown() = 0;
  // Deliver everything that arrived since the last call; with ignoreMessages, incoming data is drained
  // and dropped (only the UDP transport honours it).
  virtual void ProcessIncomingEvents(bool ignoreMessages) = 0;
  // Send what the peers queued since the last call (only the HTTP transport queues).
  virtual void ProcessOutgoingEvents() = 0;
  // A peer for a remote endpoint, or nullptr when the protocol is off or the address cannot be used. The
  // address is a function so that a changed setting takes effect without a new peer.
  virtual std::shared_ptr<Peer> CreatePeer(std::function<std::string()> addressProvider,
                                           std::int32_t port) = 0;
  // None: not started; true: host; false: client.
  virtual std::optional<bool> IsHost() const = 0;
};

// Called by a protocol during ProcessIncomingEvents; the network manager implements it.
class INetworkConnectionHandler {
 public:
  virtual ~INetworkConnectionHandler() = default;
  // A host accepted a new remote peer; the handler gives it its receiver.
  virtual void Host_NewPeerConnected(const std::shared_ptr<Peer>& peer) = 0;
  // A client's peer finished connecting.
  virtual void Client_ConnectionEstablished(const std::shared_ptr<Peer>& peer) = 0;
  // A known peer's connection closed.
  virtual void ConnectionBroken(const std::shared_ptr<Peer>& peer) = 0;
};

}  // namespace Lumora::Network
