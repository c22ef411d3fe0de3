// Resend window of a lobby channel: numbers every request in ApiData, keeps a copy, completes the caller's
// awaitable with the status the server answers, resends unanswered requests every 8 s, defers while the
// server says it is still working, and gives up with TimeOut at the fourth expiry. Sits right below the
// request transcoder; owned by the channel's builder; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "messaging/resend_messages_stack.h"
#include "messaging/transceiver.h"

namespace Korvane::Common::Engine {

using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::DefaultTransceiver;
using Lumora::AsyncApi::EChannel;
using Lumora::AsyncApi::ETransceiverState;
using Lumora::AsyncApi::IReceiver;
using Lumora::AsyncApi::ISender;
using Lumora::AsyncApi::ITransceiver;

// State, SetState, SetSender, SetReceiver and ReceiveError are the pass-through base's; Receiver is the reply
// transcoder, Sender the next layer down (both borrowed).
class ClientMessageResender final : public DefaultTransceiver {
 public:
  static constexpr float ResendInterval = 8.0f;       // seconds without an answer before a resend
  static constexpr std::uint8_t MaxAttempts = 4;      // the fourth expiry gives up with TimeOut
  static constexpr float WaitBaseDelay = 1.66f;       // "still working": next resend in 1.66 s ...
  static constexpr float WaitDelayPerAttempt = 3.0f;  // ... plus 3 s per resend already made
  static constexpr std::uint8_t WaitStatus = 1;       // status value "the server is still working"
  // Highest window start the per-frame pass still handles: beyond it the 64 indices would wrap.
  static constexpr std::uint32_t LastWindowOffset = 4294967231u;

  // The stack is borrowed (its owner keeps it for the channel's life); isActive tells whether this channel
  // is the one in use: while it is false the per-frame pass does nothing.
  ClientMessageResender(ResendMessagesStack& stack, std::function<bool()> isActive);
  ClientMessageResender(const ClientMessageResender&) = delete;
  ClientMessageResender& operator=(const ClientMessageResender&) = delete;

  // Numbers the request (writes the index into the buffer's ApiData), stores a copy, passes it down and
  // returns an awaitable that completes with the answered status, TimeOut, or a cancellation on clean-up.
  // A request of MaxMessageSize bytes or more (or without a full header) is refused: the task fails with
  // ArgumentOutOfRangeException, nothing is sent and no index is used. An error of the layer below is
  // logged and the request stays pending, so it is resent like a lost one.
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override;
  // Matches a status message (type 0) to its request by ApiData, hands the message up, then tells the
  // subscriber and completes the awaitable. "Still working" answers and SessionNotReady defer the resend
  // and are not passed up. Errors of the receiver and the subscriber are logged.
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override;

  // Per-frame pass, registered with the lobby world's receive pump: resends expired requests and times out
  // those on their fourth expiry. Also ends the frame's chance to subscribe to the last request.
  void ProcessUnrespondedMessages();

  // Status message bodies hold the answered type first and the status second (binary: bytes 0 and 1;
  // JSON: the members "msg" and "status"). HasWaitStatus: the status is 1 ("still working"); for JSON the
  // lower-cased text must hold "status": 1 at the end of a line (the indented form). ExtractStatus: none
  // when the body cannot be read (too short, not a JSON object, "status" missing or not a byte).
  static bool HasWaitStatus(bool binary, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset,
                            std::int32_t bodySize);
  static std::optional<EMessageStatus> ExtractStatus(bool binary, std::span<const std::uint8_t> buffer,
                                                     std::int32_t bodyOffset, std::int32_t bodySize);

 private:
  ResendMessagesStack& _msgsStack;
  std::function<bool()> _act;
  std::function<void(const MessageHeader&)> _onSendTimeout;  // ReceiveError up for a request given up
};

}  // namespace Korvane::Common::Engine
