// HTTPS transport of the lobby channels: send passes, reply collection and reply distribution.
// Main thread only.
#include "messaging/http/http_protocol.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "framework/errors.h"
#include "framework/logger.h"
#include "messaging/bounded_json.h"
#include "messaging/current_message.h"
#include "messaging/http/network_manager_services.h"
#include "messaging/log_redaction.h"
#include "messaging/system_message.h"

namespace Korvane::Network::Stack {

namespace LogRedaction = ::Lumora::AsyncApi::LogRedaction;

namespace BoundedJson = Lumora::AsyncApi::BoundedJson;
using Lumora::AsyncApi::CurrentMessage::None;
using Lumora::Utils::Logger::Debug;
using Json = nlohmann::ordered_json;

// [SECTION] Client

HttpProtocol::Client::Client(std::shared_ptr<HttpPeer> peer, ResponseHandler handler,
                             const HttpClientSettings& settings)
    : _peer(std::move(peer)), _httpClient(settings), _processResponse(std::move(handler)) {
  // Room for the whole pool is taken once, as Post never holds more than this many requests.
  _requests.reserve(MaxRequestsInFlight);
  // The peer writes straight into these two member vectors, so a client must stay at one address
  // for its whole life. That is why it cannot be copied and why the protocol keeps it behind a
  // unique_ptr.
  _peer->SetOutput(&_systemMessages, &_messages);
}

HttpProtocol::Client::~Client() {
  // The peer is shared and can outlive this client; without the detach it would go on queueing
  // into freed vectors.
  _peer->SetOutput(nullptr, nullptr);
}

// What is queued but does not fit the state stays in the peer's queues: API envelopes written
// while Connecting wait there until a pass is allowed, unless a system pass empties both queues
// first.
bool HttpProtocol::Client::IsReadyToSend() const {
  if (!IsRequestPoolReady()) return false;
  const ETransceiverState state = _peer->State();
  return (state == ETransceiverState::Connecting && !_systemMessages.empty()) ||
         (state == ETransceiverState::Connected && !_messages.empty());
}

void HttpProtocol::Client::Post(std::string envelope, bool isSystem) {
  if (!IsRequestPoolReady()) {
    // Posting past the pool would lose the answer of a request the server applies; wait for room.
    std::deque<std::string>& waiting = isSystem ? _waitingSystem : _waiting;
    // Each of the two queues has this limit for itself. When one is full it is the newest envelope
    // that goes, so those already waiting keep their order.
    if (waiting.size() >= MaxWaitingEnvelopes) {
      // The resend window posts an unanswered request again; a connect is sent again by the handshake.
      Debug::LogError("[Client] - Post: " + std::to_string(waiting.size()) +
                      " envelopes already wait for room, one more is dropped");
      return;
    }
    waiting.push_back(std::move(envelope));
    return;
  }
  // The provider is asked at posting time, so an envelope that waited goes to the address valid
  // now and not to the one valid when it was queued.
  const std::string address = _peer->Address();
  const std::string url = address.find("://") != std::string::npos ? address : "http://" + address;
  _requests.push_back(_httpClient.PostText(url, std::move(envelope)));
}

void HttpProtocol::Client::PostWaiting() {
  const ETransceiverState state = _peer->State();
  const auto drain = [this](std::deque<std::string>& waiting, bool isSystem) {
    // The pool is checked before each pop, so Post cannot put the envelope back at the end of the
    // queue being drained, which would upset its order.
    while (!waiting.empty() && IsRequestPoolReady()) {
      std::string envelope = std::move(waiting.front());
      waiting.pop_front();
      Post(std::move(envelope), isSystem);
    }
  };
  if (state == ETransceiverState::Disconnected) return;
  drain(_waitingSystem, true);
  // API envelopes move only once no system envelope waits. With 30 requests in flight, 3 system
  // and 2 API envelopes waiting, two system envelopes are posted, the third stays first in line
  // and the API queue is left alone.
  if (state == ETransceiverState::Connected && _waitingSystem.empty()) drain(_waiting, false);
}

void HttpProtocol::Client::Send() {
  Debug::LogNetwork("<color=red>[HTTPClient] - Send: http:" + _peer->Address() + "</color>");
  const bool isSystem = !_systemMessages.empty();
  std::vector<std::string>& queue = isSystem ? _systemMessages : _messages;
  // The pass takes the whole queue even when the pool cannot: with 10 requests in flight and 40
  // API envelopes queued, 22 are posted and 18 move to the waiting queue.
  for (std::string& envelope : queue) Post(std::move(envelope), isSystem);
  ResetMemoryStreams();
}

void HttpProtocol::Client::ResetMemoryStreams() {
  // Cleared in place, so the pointers the peer holds to both vectors stay valid.
  _systemMessages.clear();
  _messages.clear();
}

void HttpProtocol::Client::Receive() {
  _httpClient.Poll();
  for (std::size_t i = 0; i < _requests.size();) {
    // A copy of the shared pointer, because the erase below drops the one in the list while the
    // body is still being read by the handler.
    const std::shared_ptr<HttpResponse> response = _requests[i];
    if (!response->IsDone()) {
      ++i;
      continue;
    }
    // Removed before it is handled, so the slot already counts as free while the receivers run.
    // With A running and B and C done, i steps over A, B is erased at index 1 and C takes its
    // place there, so i must not advance.
    _requests.erase(_requests.begin() + static_cast<std::ptrdiff_t>(i));
    const std::string poolSize = std::to_string(_requests.size());
    switch (response->State) {
      case HttpResponse::EState::Faulted:
        _peer->SetState(ETransceiverState::Disconnected);
        Debug::LogNetwork("[Client] - ReceiveAsync: Responce faulted, pool size " + poolSize + " ");
        Debug::LogError("[Client] - ReceiveAsync: " + response->Error);
        break;
      case HttpResponse::EState::Canceled:
        _peer->SetState(ETransceiverState::Disconnected);
        Debug::LogNetwork("[Client] - ReceiveAsync: Responce canceled, pool size " + poolSize + " ");
        break;
      case HttpResponse::EState::Completed:
        if (response->StatusCode == 200) {
          Debug::LogNetwork("[Client] - ReceiveAsync: MsgSize " + std::to_string(response->ContentLength) +
                            "...");
          // The handler gets a view of the response's own storage, which lasts only as long as the
          // local pointer above.
          const auto* bytes = reinterpret_cast<const std::uint8_t*>(response->Body.data());
          _processResponse(*_peer, std::span<const std::uint8_t>(bytes, response->Body.size()));
          if (Retired) return;  // the protocol was shut down by a receiver: this client is going away
          Debug::LogNetwork("[Client] - ReceiveAsync: received buffer " +
                            std::to_string(response->Body.size()) + ", pool size " + poolSize);
        } else {
          _peer->SetState(ETransceiverState::Disconnected);
          Debug::LogError(
              "[Client] - ReceiveAsync: status code NOT ok: " + std::to_string(response->StatusCode) + " : " +
              response->Reason + ", pool size " + poolSize);
        }
        break;
      case HttpResponse::EState::Running:
        break;
    }
    // The handler may have queued or finished others; the element now at i is the next in order.
  }
}

// [SECTION] Protocol

HttpProtocol::HttpProtocol(INetworkManagerServices* network, HttpClientSettings settings)
    : _network(network), _settings(std::move(settings)) {}

HttpProtocol::~HttpProtocol() = default;

// An empty _isHost means off, true means host and false means client. Starting as client makes a
// new, empty client list, and clients still in an earlier list are destroyed with it.
void HttpProtocol::Start(bool isHost) {
  if (isHost) {
    _isHost = true;  // a flag only: a host makes no clients and sends nothing
    return;
  }
  _isHost = false;
  _clients.emplace();
}

void HttpProtocol::Shutdown() {
  if (!_isHost.has_value()) return;
  if (!*_isHost && _clients.has_value()) {
    // Outside a delivery the clients are simply destroyed below, along with their queued envelopes
    // and requests. Inside one, the caller further up the stack is a member function of one of
    // them, so they are moved aside first.
    if (_deliveryDepth > 0) {
      // A receiver shuts down from inside Client::Receive: that client must outlive the pass.
      for (auto& client : *_clients) {
        client->Retired = true;
        _retiredClients.push_back(std::move(client));
      }
    }
    // Ends the loop in ProcessIncomingEvents, which looks for the list before every step. After a
    // move to the retired clients only null pointers are left to destroy here.
    _clients.reset();
  }
  // ProcessResponse watches this value to stop handing up the rest of a reply.
  _isHost.reset();
}

std::shared_ptr<Lumora::Network::Peer> HttpProtocol::CreatePeer(std::function<std::string()> addressProvider,
                                                                std::int32_t port) {
  if (!_isHost.has_value()) {
    Debug::LogError("[HttpProtocol] - CreatePeer: Cant create peer in the off mode");
    return nullptr;
  }
  if (!_clients.has_value()) {
    Debug::LogError("[HttpProtocol] - CreatePeer: a host-mode protocol makes no peers");
    return nullptr;
  }
  auto peer = std::make_shared<HttpPeer>(std::move(addressProvider), port, _network);
  // The client's constructor attaches its queues, so the returned peer can take messages at once.
  // The handler captures this protocol, which owns the client and must stay in place while clients
  // exist.
  _clients->push_back(std::make_unique<Client>(
      peer, [this](HttpPeer& target, std::span<const std::uint8_t> bytes) { ProcessResponse(target, bytes); },
      _settings));
  return peer;
}

void HttpProtocol::ProcessIncomingEvents(bool) {
  if (!_clients.has_value()) return;
  struct DeliveryScope {
    explicit DeliveryScope(HttpProtocol& protocol) : _protocol(protocol) { ++_protocol._deliveryDepth; }
    ~DeliveryScope() {
      // A depth and not a flag, because a receiver may run this method again from inside a
      // delivery. The inner pass brings the depth from 2 to 1 and frees nothing; only the
      // outermost one does, when no Receive is left on the stack.
      if (--_protocol._deliveryDepth == 0) _protocol._retiredClients.clear();
    }
    HttpProtocol& _protocol;
  } scope(*this);
  // Stepped by index with the list looked up anew each time, since a receiver can create a peer,
  // which may reallocate the vector, or shut the protocol down, which removes it. A client added
  // during the pass is polled in the same pass.
  for (std::size_t i = 0; _clients.has_value() && i < _clients->size(); ++i) (*_clients)[i]->Receive();
}

void HttpProtocol::ProcessOutgoingEvents() {
  if (!_isHost.has_value() || !_clients.has_value()) return;
  for (auto& client : *_clients) {
    // Waiting envelopes are older, so they get the free room first. While Connected, any still
    // waiting afterwards means the pool is full, so IsReadyToSend refuses and newer envelopes
    // cannot overtake them.
    client->PostWaiting();
    if (client->IsReadyToSend()) client->Send();
  }
}

void HttpProtocol::WaitForNetwork(int timeoutMs) {
  if (!_clients.has_value()) return;
  for (auto& client : *_clients) {
    if (client->Http().RunningCount() > 0) {
      client->Http().WaitAndPoll(timeoutMs);
      // Waits through the first client with running transfers and then returns, so one call costs
      // one timeout at most, however many clients there are.
      return;
    }
  }
}

std::size_t HttpProtocol::RequestsInFlight() const {
  std::size_t count = 0;
  if (_clients.has_value()) {
    // A finished request still counts until its client's Receive has collected it.
    for (const auto& client : *_clients) count += client->RequestsInFlight();
  }
  return count;
}

std::size_t HttpProtocol::WaitingCount() const {
  std::size_t count = 0;
  if (_clients.has_value()) {
    // Counts only envelopes a send pass has already taken; those still in the peers' queues are
    // not included.
    for (const auto& client : *_clients) count += client->WaitingCount();
  }
  return count;
}

std::vector<std::uint8_t> HttpProtocol::JsonToBytes(const Json& value) {
  // The replace handler swaps invalid UTF-8 for the replacement character, where the default one
  // would throw and lose the element. Indenting adds bytes: {"a":1} has 7 in compact form and 12
  // here.
  const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
  if (Debug::EnableTraceLog()) {
    Debug::LogNetwork(BoundedJson::CapLogLine(
        "[Json]\n" + LogRedaction::Redact(value).dump(2, ' ', false, Json::error_handler_t::replace)));
  }
  return {text.begin(), text.end()};
}

// Reply rules: the body is a JSON array of elements {"Header": {...}, "Data": ..., "fps_gather": bool}.
// When the last element's "Data" holds "msg" (the answered request's type), the current-message marker
// is that type while the batch is handed up. An element that is not an object, has no valid "Header" or
// a body too large for a message is logged and skipped; the others still go up. System error messages go
// up through ReceiveError, everything else through Receive; errors of the layers above are logged by the
// peer and do not stop the batch.
void HttpProtocol::ProcessResponse(HttpPeer& peer, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    Debug::LogError("[HttpProtocol] - ProcessResponse: Empty data Received");
    Lumora::AsyncApi::CurrentMessage::Set(None);
    return;
  }
  try {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Json reply;
    const BoundedJson::ParseResult parsed = BoundedJson::Parse(text, reply);
    if (Debug::EnableTraceLog()) {
      // Bodies only at trace level, redacted and capped; a reply that does not parse is not quoted.
      Debug::LogNetwork(BoundedJson::CapLogLine(
          "[HttpProtocol] - ProcessResponse: Full Json \n " +
          (parsed.Ok ? LogRedaction::Redact(reply).dump(-1, ' ', false, Json::error_handler_t::replace)
                     : LogRedaction::RedactText(text))));
    }
    if (!parsed.Ok) {
      Debug::LogError("[HttpProtocol] - ProcessResponse: reply of " + std::to_string(bytes.size()) +
                      " bytes is not valid JSON (" + parsed.Error + "), dropped");
    } else if (!reply.is_array()) {
      Debug::LogError("[HttpProtocol] - ProcessResponse: reply is not a JSON array (" +
                      std::to_string(bytes.size()) + " bytes), dropped");
    } else if (reply.empty()) {
      Debug::LogError("[HttpProtocol] - ProcessResponse: reply array is empty");
    } else {
      const Json& last = reply.back();
      if (last.is_object()) {
        const auto data = last.find("Data");
        if (data != last.end() && data->is_object()) {
          const auto msg = data->find("msg");
          if (msg != data->end() && msg->is_number_integer()) {
            const auto value = msg->get<std::int64_t>();
            // The range is checked before the cast, which would otherwise turn 259 into type 3. A
            // value outside 0 to 255 leaves the marker as it was.
            if (value >= 0 && value <= 255)
              Lumora::AsyncApi::CurrentMessage::Set(static_cast<std::uint8_t>(value));
          }
        }
      }
      std::size_t index = 0;
      // This method can also be called on a protocol that was never started. Remembering the state
      // at entry tells that case, where all elements go up, from a shutdown in the middle of the
      // reply.
      const bool started = _isHost.has_value();
      for (const Json& element : reply) {
        if (started && !_isHost.has_value()) {
          // A receiver shut the protocol down: nobody is left to take the rest of the reply.
          Debug::LogNetwork("[HttpProtocol] - ProcessResponse: shut down during the reply, " +
                            std::to_string(reply.size() - index) + " elements dropped");
          break;
        }
        // The index moves on here, so at the top of the loop it equals the number of elements
        // already taken. After a shutdown during the second of 5 elements it is 2, and 3 are
        // reported as dropped.
        const std::string where = "[HttpProtocol] - ProcessResponse: element " + std::to_string(index++);
        try {
          if (!element.is_object()) throw Lumora::FormatException("element is not a JSON object");
          const auto headerMember = element.find("Header");
          if (headerMember == element.end()) throw Lumora::FormatException("element has no \"Header\"");
          MessageHeader header = MessageHeader::FromJson(*headerMember);
          std::string session;
          std::vector<std::uint8_t> body;
          const auto data = element.find("Data");
          if (data != element.end()) {
            if (data->is_object()) {
              const auto online = data->find("online");
              if (online != data->end() && online->is_number_integer() && _network != nullptr) {
                const auto count = online->get<std::int64_t>();
                // Zero leaves the last count standing, and a value outside 32 bits is ignored
                // rather than cut down. The count is passed on before the size checks, so it is
                // kept even if the body is then refused.
                if (count != 0 && count >= std::numeric_limits<std::int32_t>::min() &&
                    count <= std::numeric_limits<std::int32_t>::max()) {
                  _network->SetOnlineCount(static_cast<std::int32_t>(count));
                }
              }
              const auto named = data->find("session");
              // Needed only for the log line below; the peer reads the session from the body
              // itself.
              if (named != data->end() && named->is_string()) session = named->get<std::string>();
            }
            // Checked on the compact form first: an oversized element is refused before it is
            // indented (which multiplies deep values) or logged.
            const std::size_t compact = data->dump(-1, ' ', false, Json::error_handler_t::replace).size();
            if (compact > std::numeric_limits<std::uint16_t>::max()) {
              throw Lumora::FormatException("element body of " + std::to_string(compact) +
                                            " compact bytes does not fit a message");
            }
            body = JsonToBytes(*data);
            // Checked again because indenting can push a body over the limit: one of 60000 compact
            // bytes passes the first test and may still exceed 65535 here.
            if (body.size() > std::numeric_limits<std::uint16_t>::max()) {
              throw Lumora::FormatException("element body of " + std::to_string(body.size()) +
                                            " bytes does not fit a message");
            }
            // The size the server wrote in the header is replaced by that of the text built here,
            // as the layers above receive these bytes and not the server's.
            header.BodySize = static_cast<std::uint16_t>(body.size());
          }
          const auto fps = element.find("fps_gather");
          if (fps != element.end()) {
            // A handler of its own, so a malformed switch is logged and the element is still
            // delivered.
            try {
              if (!fps->is_boolean()) throw Lumora::FormatException("\"fps_gather\" is not a boolean");
              if (_network != nullptr) _network->SetCollectFps(fps->get<bool>());
            } catch (const std::exception& error) {
              Debug::LogException(error);
            }
          }
          // An element without "Data" goes up with the shared 8-byte buffer and the BodySize its
          // header gave, while "Data": null counts as present and gives the 4-byte body null. The
          // view of a built body ends with this loop step, so a receiver that keeps the bytes must
          // copy them.
          const std::span<const std::uint8_t> buffer = data != element.end()
                                                           ? std::span<const std::uint8_t>(body)
                                                           : std::span<const std::uint8_t>(_emptyBytes);
          const auto type = static_cast<Common::Core::ESystemMessage>(header.MessageType);
          // The number is read as a system message type only when the header says it is one; an
          // API message may carry the same number without being an error. The offset passed on is
          // 0 because the buffer holds the body alone, without a header.
          if (header.IsSystemMessage() && Common::Core::ESystemMessageExtensions::IsError(type)) {
            peer.ReceiveError(header, buffer, 0);
          } else {
            Debug::LogNetwork("[HttpProtocol]-[ProcessResponse] Received message " +
                              std::to_string(header.MessageType) + ", session " +
                              LogRedaction::Describe("session", session));
            peer.Receive(header, buffer, 0);
          }
        } catch (const std::exception& error) {
          Debug::LogError(BoundedJson::CapLogLine(where + " skipped: " + error.what()));
        }
      }
    }
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
  // Placed after the outer handler, so a refused reply, an exception and a shutdown halfway all
  // end with the marker cleared, and later work is not taken for part of this answer.
  Lumora::AsyncApi::CurrentMessage::Set(None);
}

}  // namespace Korvane::Network::Stack
