// Bottom layer of a lobby channel: turns each outgoing message into the JSON envelope of the profile and
// match-maker protocol and queues it for HttpProtocol to post; hands each reply element up, noting the
// session the server names. Shared by its protocol and the chain above; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "messaging/peer.h"

namespace Korvane::Network::Stack {

class INetworkManagerServices;

using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::EChannel;
using Lumora::AsyncApi::ETransceiverState;
using Lumora::AsyncApi::IReceiver;
using Lumora::AsyncApi::ISender;
using Lumora::AsyncApi::ITransceiver;
using Lumora::AsyncApi::MessageHeader;

class HttpPeer final : public Lumora::Network::Peer {
 public:
  // An address without ":" is completed to "{address}:{port}"; the lobby addresses are full URLs, used
  // unchanged (the port then goes unused). network may be null (no login id, design data version 0).
  HttpPeer(std::function<std::string()> addressProvider, std::int32_t port,
           INetworkManagerServices* network = nullptr);

  std::string Address() const { return _addressFunc(); }

  ETransceiverState State() const override { return _state; }
  // With StaticState set, every write stores that value instead. A change is mirrored to the layer above
  // when it is a transceiver.
  void SetState(ETransceiverState value) override;
  std::optional<ETransceiverState> StaticState;

  void SetReceiver(IReceiver* receiver) override;
  void SetSender(ISender*) override {}
  void Disconnect() override {}

  bool HasSystemMessages() const { return _systemMessagesData != nullptr && !_systemMessagesData->empty(); }
  bool HasMessages() const { return _messagesData != nullptr && !_messagesData->empty(); }
  // The two queues of the protocol's client (borrowed; null detaches the peer when the client goes).
  void SetOutput(std::vector<std::string>* systemMessages, std::vector<std::string>* messages);

  // Builds the envelope and queues it (system messages apart); always an already completed Ok. A message
  // whose body is not JSON text, or whose sizes do not fit the buffer, is logged and dropped.
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override;
  // Notes the "session" member of a JSON object body, then hands the message up.
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override;
  void ReceiveError(MessageHeader header, std::span<const std::uint8_t> buffer,
                    std::int32_t bodyOffset) override;

  // The envelope text of one message (none when the body is not JSON text). Members in this order:
  // "Header", "GdInfoVersion", "AppVersion", "AnalyticsSession", "AnalyticsAppKey", "AnalyticsIDFV",
  // "AnalyticsInstall", "AppsFlyerId", then "Session" (once the server named one) or "ConnectionId" (while
  // a login id is held), then "Data" when the message has a body. Every value goes through the JSON
  // library, so any text is escaped.
  std::optional<std::string> BuildEnvelope(MessageHeader header, std::span<const std::uint8_t> buffer,
                                           std::int32_t bytesToSend) const;
  // The body text the envelope carries: bytes 8 .. bytesToSend without the zero padding after the last
  // "}" among the final 8 bytes.
  static std::string_view BodyText(std::span<const std::uint8_t> buffer, std::int32_t bytesToSend);

  // The session the server named in a reply; empty until then; kept for the life of the process.
  static const std::string& Session();
  struct Internal {
    static void ResetSessionForTests();
  };

 private:
  std::function<std::string()> _addressFunc;
  ETransceiverState _state = ETransceiverState::Disconnected;
  IReceiver* _receiver = nullptr;        // next layer up; borrowed
  ITransceiver* _transceiver = nullptr;  // the same when it is a transceiver: it mirrors the state
  std::vector<std::string>* _systemMessagesData = nullptr;
  std::vector<std::string>* _messagesData = nullptr;
  INetworkManagerServices* _network = nullptr;
};

}  // namespace Korvane::Network::Stack
