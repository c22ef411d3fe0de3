// Session peers of a battle server. Main thread only.
#include "battle/world/battle_peers_session_manager.h"

#include <algorithm>

#include "battle/world/entities_world.h"
#include "framework/logger.h"

namespace Korvane::Battle::Api {

using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::CompletedApiTask;
using Lumora::AsyncApi::ETransceiverState;
using Lumora::Utils::Logger::Debug;

// Peers are compared by identity through their weak handles. An expired handle locks to null and
// so can't match a live peer. The scan is linear, which suits lists of about PeersPerSession
// entries.
void BattlePeersSessionManager::SessionPeers::AddPeer(const std::shared_ptr<Peer>& peer) {
  for (const auto& known : Peers) {
    if (known.lock() == peer) return;
  }
  Peers.push_back(peer);
}

// Sweeps out expired handles in the same pass, so passing null removes just those.
void BattlePeersSessionManager::SessionPeers::RemovePeer(const Peer* peer) {
  std::erase_if(Peers, [peer](const std::weak_ptr<Peer>& p) {
    const auto locked = p.lock();
    return locked == nullptr || locked.get() == peer;
  });
}

// The subscriptions are declared after the containers in the class, so the containers exist before
// an event can arrive and are destroyed after the subscriptions are.
BattlePeersSessionManager::BattlePeersSessionManager()
    : DefaultTransceiver("[BattlePeersSessionManager]"),
      _created(EntitiesWorld::SessionCreated(),
               [this](std::uint16_t id) { CreateNetworkSession_OnSessionCreated(id); }),
      _destroyed(EntitiesWorld::SessionDestroyed(),
                 [this](std::uint16_t id) { DestroyNetworkSession_OnSessionCreated(id); }) {
  _sessions.reserve(SessionsCapacity);
  _knownPeers.reserve(SessionsCapacity);
  _peersToSend.reserve(PeersPerSession);
}

void BattlePeersSessionManager::RegisterPeer(const std::shared_ptr<Peer>& peer) {
  if (peer == nullptr) return;
  // Forget handles of peers that are gone, so a new peer at a reused address is not mistaken for them.
  std::erase_if(_knownPeers, [](const auto& entry) { return entry.second.expired(); });
  _knownPeers[peer.get()] = peer;
}

// The raw pointer serves as a map key and is never dereferenced, so a stale one is harmless: it
// finds no entry or an expired handle, and both give null.
std::shared_ptr<Peer> BattlePeersSessionManager::FindPeer(const Peer* peer) const {
  if (peer == nullptr) return nullptr;
  const auto it = _knownPeers.find(peer);
  return it != _knownPeers.end() ? it->second.lock() : nullptr;
}

std::shared_ptr<Peer> BattlePeersSessionManager::CurrentPeer() const {
  return FindPeer(Peer::Current());
}

void BattlePeersSessionManager::Receive(Lumora::AsyncApi::MessageHeader header,
                                        std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) {
  DefaultTransceiver::Receive(header, buffer, bodyOffset);
}

// Picks one of three routes: a welcome goes to the delivering peer and binds it, a message for a
// known session goes to that session's peers, and the rest goes to the current peer, or is logged
// and dropped if there is none.
ApiTask BattlePeersSessionManager::Send(Lumora::AsyncApi::EChannel channel,
                                        Lumora::AsyncApi::MessageHeader header,
                                        std::span<std::uint8_t> buffer, std::int32_t bytesToSend) {
  // The session id is the low 16 bits of ApiData: 0x00010028 addresses session 0x0028, which is
  // 40.
  const auto sessionId = static_cast<std::uint16_t>(header.ApiData & 0xFFFF);
  if (header.MessageType == WelcomeMessageType) {
    const auto current = CurrentPeer();
    if (current == nullptr) {
      Debug::LogError(Lumora::Utils::Logger::Modules::Network,
                      "[BattlePeersSessionManager] - Send: Welcome without a delivering peer, not sent");
      return CompletedApiTask();
    }
    // Creates the session entry if the registry has not announced it. This comes after the null
    // check, so a refused welcome leaves no empty session behind.
    _sessions[sessionId].AddPeer(current);
    return current->Send(channel, header, buffer, bytesToSend);
  }
  // Session 0 is the client's own id space, never a host session: such messages go to the current peer.
  const auto it = sessionId != 0 ? _sessions.find(sessionId) : _sessions.end();
  if (it != _sessions.end()) {
    _peersToSend.clear();
    auto& peers = it->second.Peers;
    // The index stays put after an erase because the next peer slides into its place: with a, b, c
    // and b dropped, c moves to index 1 and is looked at next. Join order is kept.
    for (std::size_t i = 0; i < peers.size();) {
      auto peer = peers[i].lock();
      if (peer == nullptr || peer->State() == ETransceiverState::Disconnected) {
        if (peer) peer->Disconnect();
        peers.erase(peers.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      _peersToSend.push_back(std::move(peer));
      ++i;
    }
    // The scratch list holds strong references, so each peer outlives its own Send. The separate
    // results are discarded and the caller gets a completed task at once.
    for (const auto& peer : _peersToSend) (void)peer->Send(channel, header, buffer, bytesToSend);
    _peersToSend.clear();
    // A known session with no peers left swallows the message; it does not fall through to the
    // current peer.
    return CompletedApiTask();
  }
  if (Peer* current = Peer::Current()) return current->Send(channel, header, buffer, bytesToSend);
  Debug::LogError(Lumora::Utils::Logger::Modules::Network,
                  "[BattlePeersSessionManager] - Send: There is nor current peer not session");
  return CompletedApiTask();
}

void BattlePeersSessionManager::CreateNetworkSession_OnSessionCreated(std::uint16_t sessionId) {
  // Leaves an existing entry untouched, so peers welcomed before the announcement keep their
  // place.
  _sessions.try_emplace(sessionId);
}

void BattlePeersSessionManager::DestroyNetworkSession_OnSessionCreated(std::uint16_t sessionId) {
  const auto it = _sessions.find(sessionId);
  if (it == _sessions.end()) return;
  // Peers are disconnected while the entry still exists, and it is erased afterwards. An id
  // without an entry was already ignored above.
  for (const auto& weak : it->second.Peers) {
    if (auto peer = weak.lock()) peer->Disconnect();
  }
  _sessions.erase(it);
}

// The pointer stays valid when other sessions are added, but not once this session is erased.
const BattlePeersSessionManager::SessionPeers* BattlePeersSessionManager::Find(
    std::uint16_t sessionId) const {
  const auto it = _sessions.find(sessionId);
  return it != _sessions.end() ? &it->second : nullptr;
}

}  // namespace Korvane::Battle::Api
