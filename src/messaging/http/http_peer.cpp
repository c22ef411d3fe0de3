// Lobby channel peer: envelopes out, reply elements up. Main thread only.
#include "messaging/http/http_peer.h"

#include <nlohmann/json.hpp>

#include "framework/logger.h"
#include "integrations/analytics_ids.h"
#include "integrations/apps_flyer_integration.h"
#include "messaging/bounded_json.h"
#include "messaging/http/network_manager_services.h"
#include "messaging/log_redaction.h"

namespace Korvane::Network::Stack {

namespace LogRedaction = ::Lumora::AsyncApi::LogRedaction;

namespace BoundedJson = Lumora::AsyncApi::BoundedJson;
using Lumora::Utils::Logger::Debug;
using Json = nlohmann::ordered_json;

namespace {

// Turns outgoing messages into JSON envelopes and passes replies up to the receiver. Send does no
// network work: it appends each envelope to one of two borrowed queues, which SetOutput must have
// supplied. Receive picks the session out of replies, and BuildEnvelope puts it into later
// envelopes. That session is a single value for the process, shared by all peers, so a change seen
// by one shows in the envelopes of the others.
std::string& SessionValue() {
  static std::string session;
  return session;
}

std::string EncodingName(Lumora::AsyncApi::ENetworkEncoding encoding) {
  return encoding == Lumora::AsyncApi::ENetworkEncoding::Json ? "Json" : "Binary";
}

}  // namespace

// Returns a reference to the live value, which a later Receive may change.
const std::string& HttpPeer::Session() {
  return SessionValue();
}
// The session outlasts every peer, so without this one test's session would show up in the next.
void HttpPeer::Internal::ResetSessionForTests() {
  SessionValue().clear();
}

// Asks the provider once to choose the address form, and that choice holds for the peer's life;
// the address text itself is fetched anew on each use. "lobby.test" with port 443 becomes
// "lobby.test:443", while an address that already has a colon is used as it is. An empty provider
// counts as an empty address.
HttpPeer::HttpPeer(std::function<std::string()> addressProvider, std::int32_t port,
                   INetworkManagerServices* network)
    : _network(network) {
  const std::string current = addressProvider ? addressProvider() : std::string();
  if (current.find(':') != std::string::npos) {
    _addressFunc = std::move(addressProvider);
  } else {
    _addressFunc = [provider = std::move(addressProvider), port] {
      return (provider ? provider() : std::string()) + ":" + std::to_string(port);
    };
  }
}

void HttpPeer::SetState(ETransceiverState value) {
  // A set StaticState wins over whatever the caller asks for.
  if (StaticState.has_value()) value = *StaticState;
  if (value == _state) return;
  // Stored before the layer above is told: a pass-through layer writes its state back to its
  // sender, and that echo then ends at the equality test.
  _state = value;
  if (_transceiver != nullptr) _transceiver->SetState(value);
}

void HttpPeer::SetReceiver(IReceiver* receiver) {
  _receiver = receiver;
  // Gives null for a null receiver or one that is not a transceiver; such a receiver gets messages
  // but no state changes.
  _transceiver = dynamic_cast<ITransceiver*>(receiver);
  if (_transceiver != nullptr) _transceiver->SetState(_state);
}

void HttpPeer::SetOutput(std::vector<std::string>* systemMessages, std::vector<std::string>* messages) {
  _systemMessagesData = systemMessages;
  _messagesData = messages;
}

// Returns the JSON text between the header and the trailing bytes, as a view that is valid only
// while the buffer is. With an 8-byte header, 24 bytes and the last "}" at index 20, k is 3 and
// the view covers indexes 8 to 20.
std::string_view HttpPeer::BodyText(std::span<const std::uint8_t> buffer, std::int32_t bytesToSend) {
  const auto size = static_cast<std::size_t>(bytesToSend);
  // The first test also catches negative counts, whose cast to size_t would be huge.
  if (bytesToSend <= MessageHeader::SizeHeader || size > buffer.size()) return {};
  // k = bytes after the last "}" among the final 8; 8 when none of them is "}".
  std::size_t k = 8;
  for (std::size_t back = 0; back < 8 && back < size; ++back) {
    if (buffer[size - 1 - back] == '}') {
      k = back;
      break;
    }
  }
  const std::size_t begin = MessageHeader::SizeHeader;
  // A message too short for the cut yields an empty body instead of an end before the begin: 12
  // bytes without a "}" give k = 8, and 12 is less than 16.
  const std::size_t end = size >= begin + k ? size - k : begin;
  return {reinterpret_cast<const char*>(buffer.data()) + begin, end - begin};
}

// Builds the whole envelope as text, or returns nullopt when there is a body that does not parse.
// A message of the header alone is valid and gets no "Data" member.
std::optional<std::string> HttpPeer::BuildEnvelope(MessageHeader header, std::span<const std::uint8_t> buffer,
                                                   std::int32_t bytesToSend) const {
  using Integrations::Analytics;
  // Members are appended as the protocol lays them out (a line feed before each); each value is
  // serialized by the JSON library.
  std::string envelope = "{\"Header\": " + header.ToString();
  auto add = [&envelope](std::string_view name, std::string_view value) {
    envelope += ",\n";
    envelope += Json(name).dump();
    envelope += ": ";
    // The replace handler puts a replacement character in place of invalid UTF-8, where the
    // default would throw.
    envelope += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
  };
  // Values added this way are JSON strings, numbers included: without a network the result is
  // "GdInfoVersion": "0".
  add("GdInfoVersion", std::to_string(_network != nullptr ? _network->GdInfoVersion() : 0));
  add("AppVersion", Analytics::AppVersion());
  add("AnalyticsSession", Analytics::SessionKey());
  add("AnalyticsAppKey", Analytics::AppKey());
  add("AnalyticsIDFV", Analytics::Idfv());
  add("AnalyticsInstall", Analytics::InstallId());
  add("AppsFlyerId", Integrations::AppsFlyerIntegration::GetDeviceId());
  // The login id identifies the client only until a session is known; the two are never sent
  // together, and with neither at hand both members are left out.
  if (!Session().empty()) {
    add("Session", Session());
  } else if (_network != nullptr) {
    if (const std::optional<std::string> loginId = _network->UserAuthorizedIdText())
      add("ConnectionId", *loginId);
  }
  if (bytesToSend > MessageHeader::SizeHeader) {
    // The body is re-serialized from its parsed form: the serializer's own indented text comes out
    // unchanged, and nothing that is not JSON can reach the server's parser.
    Json body;
    if (!BoundedJson::Parse(BodyText(buffer, bytesToSend), body).Ok) return std::nullopt;
    envelope += ",\n\"Data\": ";
    // ordered_json keeps the members in the order they were parsed, which the unchanged output
    // depends on.
    envelope += body.dump(2, ' ', false, Json::error_handler_t::replace);
  }
  envelope += "}";
  return envelope;
}

// Checks, logs, wraps and queues a message. The task returned after a drop for a bad body or a
// missing queue is completed just as after success, so callers learn of those only from the log.
ApiTask HttpPeer::Send(EChannel, MessageHeader header, std::span<std::uint8_t> buffer,
                       std::int32_t bytesToSend) {
  // Comes first because the code below uses the count as a buffer size.
  if (!Lumora::AsyncApi::IsSendableCount(bytesToSend, buffer.size()))
    return Lumora::AsyncApi::RefusedSend("[HttpPeer]", header, bytesToSend, buffer.size());
  const std::string_view bodyText = BodyText(buffer, bytesToSend);
  // The body only at trace level, redacted and capped; above it the name and sizes.
  const bool trace = Debug::EnableTraceLog() && !bodyText.empty();
  Debug::LogNetwork(BoundedJson::CapLogLine(
      "<color=red>[HTTPClient] - Send: msg: " + std::to_string(header.MessageType) +
      " enc: " + EncodingName(header.Encoding()) + "  body size: " + std::to_string(header.SizeWithHeader()) +
      "/" + std::to_string(buffer.size()) +
      "</color> data: " + (trace ? LogRedaction::RedactText(bodyText) : std::string())));
  std::optional<std::string> envelope = BuildEnvelope(header, buffer, bytesToSend);
  if (!envelope.has_value()) {
    Debug::LogError("[HttpPeer] - Send: msg " + std::to_string(header.MessageType) +
                    " has a body that is not JSON text, dropped");
    return Lumora::AsyncApi::CompletedApiTask();
  }
  // System and ordinary messages go to separate queues, each in the order of the Send calls.
  std::vector<std::string>* queue = header.IsSystemMessage() ? _systemMessagesData : _messagesData;
  if (queue == nullptr) {
    Debug::LogError("[HttpPeer] - Send: msg " + std::to_string(header.MessageType) +
                    " dropped: the peer's protocol is shut down");
    return Lumora::AsyncApi::CompletedApiTask();
  }
  queue->push_back(std::move(*envelope));

  const std::string address = Address();
  // ":0" is what the constructor's address function yields for an empty address with port 0.
  const bool server = address == ":0";
  const std::string prefix = server ? "[Server]" : "[Client]";
  const std::string shown = server ? "client" : address;
  const std::string session = LogRedaction::Describe("session", Session());
  if (header.IsSystemMessage()) {
    Debug::LogNetwork(prefix + "[HttpPeer] - Send. System msg: " + std::to_string(header.MessageType) +
                      " to: " + shown + ", session: " + session);
  } else {
    Debug::LogNetwork(prefix + "[HttpPeer] - Send msg " + std::to_string(header.MessageType) +
                      " to: " + shown + " session: " + session);
  }
  return Lumora::AsyncApi::CompletedApiTask();
}

void HttpPeer::Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) {
  Json body;
  // Parses the whole buffer, not just the part from bodyOffset. Text that does not parse or is not
  // an object only skips the session step; it is still delivered.
  const std::string_view text(reinterpret_cast<const char*>(buffer.data()), buffer.size());
  if (BoundedJson::Parse(text, body).Ok && body.is_object()) {
    const auto it = body.find("session");
    if (it != body.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      const std::string& named = it->get_ref<const std::string&>();
      std::string& session = SessionValue();
      if (session.empty()) {
        session = named;
        Debug::LogNetwork("[HttpPeer][Receive] Set Session to " + LogRedaction::Describe("session", session));
      } else if (named != session) {
        // Logged before the assignment, while the old value is still there to describe.
        Debug::LogNetwork("[HttpPeer][Receive] Changed Session from " +
                          LogRedaction::Describe("session", session) + " to " +
                          LogRedaction::Describe("session", named));
        session = named;
      }
    }
  }
  // Comes after the session update, so a message the receiver sends in reaction already carries
  // the new session.
  DeliverUp(_receiver, header, buffer, bodyOffset, "HttpPeer");
}

void HttpPeer::ReceiveError(MessageHeader header, std::span<const std::uint8_t> buffer,
                            std::int32_t bodyOffset) {
  CurrentScope current(this);
  if (_receiver == nullptr) {
    Debug::LogError("[HttpPeer] - ReceiveError: no receiver set, msg " + std::to_string(header.MessageType) +
                    " dropped");
    return;
  }
  // An exception from the layers above is logged and stops here, so it does not reach whoever
  // delivered the error.
  try {
    _receiver->ReceiveError(header, buffer, bodyOffset);
  } catch (...) {
    Debug::LogError("[HttpPeer] - ReceiveError: msg " + std::to_string(header.MessageType) + " failed");
    Debug::LogException(std::current_exception());
  }
}

}  // namespace Korvane::Network::Stack
