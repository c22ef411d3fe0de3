// HTTPS transport of the lobby channels (profile server, match maker): one POST per message. Each peer
// has a Client that posts the peer's queued envelopes once per frame and collects the replies, handing
// every element of a reply's JSON array up through the peer. Owned by the network manager; main thread
// only (the transfers run inside libcurl and are only polled here).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "messaging/http/http_client.h"
#include "messaging/http/http_peer.h"
#include "messaging/peer.h"

namespace Korvane::Network::Stack {

class INetworkManagerServices;

class HttpProtocol final : public Lumora::Network::INetworkProtocol {
 public:
  // Requests in flight per peer. Further envelopes wait, in order, and are posted as answers free room.
  static constexpr std::size_t MaxRequestsInFlight = 32;
  // Envelopes waiting for room per peer: the resend window holds at most 64 requests and posts again
  // what is dropped here, so a longer queue would only hold stale copies.
  static constexpr std::size_t MaxWaitingEnvelopes = MessageHeader::MsgBufferSize;

  class Client {
   public:
    using ResponseHandler = std::function<void(HttpPeer& peer, std::span<const std::uint8_t> bytes)>;

    Client(std::shared_ptr<HttpPeer> peer, ResponseHandler handler, const HttpClientSettings& settings);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool IsRequestPoolReady() const { return _requests.size() < MaxRequestsInFlight; }
    // Room in the pool and either (Connecting with system envelopes queued) or (Connected with API
    // envelopes queued).
    bool IsReadyToSend() const;
    // One send pass: the system envelopes when there are any (API envelopes queued in the same pass are
    // dropped: the resend window posts them again), otherwise the API envelopes; then both queues are
    // emptied.
    void Send();
    // Posts envelopes that waited for room, oldest first, while there is room: system envelopes while
    // the peer is Connecting or Connected, API envelopes only while it is Connected (an API envelope
    // posted before the next accepted connect would go out with a stale identity).
    void PostWaiting();
    // Polls the transfers once and handles every finished request in the order sent.
    void Receive();

    std::size_t RequestsInFlight() const { return _requests.size(); }
    std::size_t WaitingCount() const { return _waiting.size() + _waitingSystem.size(); }
    HttpClient& Http() { return _httpClient; }
    // Set by the protocol's Shutdown from inside a delivery: the running Receive pass stops.
    bool Retired = false;

   private:
    void Post(std::string envelope, bool isSystem);
    void ResetMemoryStreams();

    std::shared_ptr<HttpPeer> _peer;
    std::vector<std::string> _systemMessages;
    std::vector<std::string> _messages;
    HttpClient _httpClient;
    std::vector<std::shared_ptr<HttpResponse>> _requests;  // in flight, in the order sent
    std::deque<std::string> _waiting;                      // taken for posting while the pool was full
    std::deque<std::string> _waitingSystem;                // the same for system envelopes
    ResponseHandler _processResponse;
  };

  // network may be null (tests): no login id, design data version 0, online count and fps switch unused.
  explicit HttpProtocol(INetworkManagerServices* network = nullptr, HttpClientSettings settings = {});
  ~HttpProtocol() override;

  void Start(bool isHost) override;
  // Safe from inside a delivery (a receiver that drops the channel): the clients are retired and freed
  // once the running pass has returned.
  void Shutdown() override;
  void ProcessIncomingEvents(bool ignoreMessages) override;
  void ProcessOutgoingEvents() override;
  // A peer and its client; none (with an error log) while the protocol is off or started as host.
  std::shared_ptr<Lumora::Network::Peer> CreatePeer(std::function<std::string()> addressProvider,
                                                    std::int32_t port) override;
  std::optional<bool> IsHost() const override { return _isHost; }

  // Hands the elements of one reply up through the peer; see the .cpp for the rules. The current-message
  // marker holds the answered request's type during the batch and 255 afterwards.
  void ProcessResponse(HttpPeer& peer, std::span<const std::uint8_t> bytes);
  // The JSON value as indented text (the JSON serializer's form) in UTF-8 bytes.
  static std::vector<std::uint8_t> JsonToBytes(const nlohmann::ordered_json& value);

  // Blocks up to timeoutMs for socket activity of any client (tools and tests; the game never blocks).
  void WaitForNetwork(int timeoutMs);
  const HttpClientSettings& Settings() const { return _settings; }
  std::size_t ClientCount() const { return _clients ? _clients->size() : 0; }
  // Over all clients: requests posted and not finished, envelopes waiting for room.
  std::size_t RequestsInFlight() const;
  std::size_t WaitingCount() const;

 private:
  INetworkManagerServices* _network;
  HttpClientSettings _settings;
  std::optional<bool> _isHost;
  std::optional<std::vector<std::unique_ptr<Client>>> _clients;  // exists while started as client
  std::vector<std::unique_ptr<Client>> _retiredClients;          // shut down during a delivery
  int _deliveryDepth = 0;                                        // ProcessIncomingEvents running
  std::vector<std::uint8_t> _emptyBytes = std::vector<std::uint8_t>(8, 0);
};

}  // namespace Korvane::Network::Stack
