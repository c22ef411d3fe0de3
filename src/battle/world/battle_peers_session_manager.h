// Last stage of a battle server's outgoing chain: keeps the peers of every battle session and sends each
// host-to-client message to the peers of the session in its header. A peer joins a session when it is
// welcomed into it and is dropped at the first send after its connection went down, or when the session
// ends. Peers are known by weak handle (registered as they connect) and compared by identity, so a
// dropped peer is never reached through a dangling pointer. Send allocates nothing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/event.h"
#include "messaging/peer.h"
#include "messaging/transceiver.h"

namespace Korvane::Battle::Api {

using Lumora::Network::Peer;

class BattlePeersSessionManager final : public Lumora::AsyncApi::DefaultTransceiver {
 public:
  static constexpr std::size_t SessionsCapacity = 2000;
  static constexpr std::size_t PeersPerSession = 16;
  static constexpr std::uint8_t WelcomeMessageType = 116;

  class SessionPeers {
   public:
    SessionPeers() { Peers.reserve(PeersPerSession); }
    // Once per peer object.
    void AddPeer(const std::shared_ptr<Peer>& peer);
    void RemovePeer(const Peer* peer);
    std::vector<std::weak_ptr<Peer>> Peers;  // join order
  };

  BattlePeersSessionManager();

  // Every peer that may deliver requests, as the host accepts it (the network manager calls this from its
  // new-peer callback). Unknown peers cannot be welcomed.
  void RegisterPeer(const std::shared_ptr<Peer>& peer);

  Lumora::AsyncApi::ApiTask Send(Lumora::AsyncApi::EChannel channel, Lumora::AsyncApi::MessageHeader header,
                                 std::span<std::uint8_t> buffer, std::int32_t bytesToSend) override;
  void Receive(Lumora::AsyncApi::MessageHeader header, std::span<const std::uint8_t> buffer,
               std::int32_t bodyOffset) override;

  void CreateNetworkSession_OnSessionCreated(std::uint16_t sessionId);
  void DestroyNetworkSession_OnSessionCreated(std::uint16_t sessionId);
  const SessionPeers* Find(std::uint16_t sessionId) const;
  // The registered peer behind a raw pointer (Peer::Current()), or null once it is gone.
  std::shared_ptr<Peer> FindPeer(const Peer* peer) const;

 private:
  std::shared_ptr<Peer> CurrentPeer() const;

  std::unordered_map<std::uint16_t, SessionPeers> _sessions;
  std::unordered_map<const Peer*, std::weak_ptr<Peer>> _knownPeers;
  std::vector<std::shared_ptr<Peer>> _peersToSend;  // scratch, reused by every send
  Lumora::EventSubscription<std::uint16_t> _created;
  Lumora::EventSubscription<std::uint16_t> _destroyed;
};

}  // namespace Korvane::Battle::Api
