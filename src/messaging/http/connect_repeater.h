// Layer of the profile-server channel between the client handshake (above) and the HTTP peer (below): keeps
// the last connect message that went down and, when the server answers that the session is not ready,
// sends it again 0.1 s later without bothering the layers above. Owned by the network manager's channel
// stack; main thread only (the resend runs in the timeline's update).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "framework/action_timeline.h"
#include "messaging/transceiver.h"

namespace Korvane::Network::Stack {

using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::DefaultTransceiver;
using Lumora::AsyncApi::EChannel;
using Lumora::AsyncApi::ETransceiverState;
using Lumora::AsyncApi::IReceiver;
using Lumora::AsyncApi::ISender;
using Lumora::AsyncApi::ITransceiver;
using Lumora::AsyncApi::MessageHeader;

// State (the sender's when it is a transceiver, otherwise Connected; writes go to it likewise), SetSender,
// SetReceiver and ReceiveError are the pass-through base's; Receiver is the handshake, Sender the HTTP peer
// (both borrowed).
class ConnectRepeater final : public DefaultTransceiver {
 public:
  static constexpr std::int32_t BufferSize = 2048;  // the handshake's connect buffer has the same limit
  static constexpr float ResendDelay = 0.1f;        // game seconds after a SessionNotReady answer

  // timeline gives the game root's shared timeline when a resend is scheduled (the root may not exist
  // when the channel is built).
  explicit ConnectRepeater(std::function<Lumora::Utils::ActionTimeline&()> timeline);
  ~ConnectRepeater() override;
  ConnectRepeater(const ConnectRepeater&) = delete;
  ConnectRepeater& operator=(const ConnectRepeater&) = delete;

  // A connect system message is copied first (one of more than BufferSize bytes is logged and not kept);
  // every message then goes down unchanged.
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override;
  // SessionNotReady schedules one resend and goes no further; everything else goes up unchanged.
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override;

  // Sends the stored connect again (nothing when none went down yet).
  void ResendConnect();

  std::int32_t StoredBytes() const { return _bytesToSend; }

 private:
  std::array<std::uint8_t, BufferSize> _buffer{};
  std::uint16_t _bytesToSend = 0;
  std::function<Lumora::Utils::ActionTimeline&()> _timelineProvider;
  std::optional<Lumora::Utils::ActionTimeline> _scheduledOn;  // where resends were scheduled (shared lists)
};

}  // namespace Korvane::Network::Stack
