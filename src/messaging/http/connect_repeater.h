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
using Lumora::AsyncApi::EChannel;
using Lumora::AsyncApi::ETransceiverState;
using Lumora::AsyncApi::IReceiver;
using Lumora::AsyncApi::ISender;
using Lumora::AsyncApi::ITransceiver;
using Lumora::AsyncApi::MessageHeader;

class ConnectRepeater final : public ITransceiver {
 public:
  static constexpr std::int32_t BufferSize = 2048;  // the handshake's connect buffer has the same limit
  static constexpr float ResendDelay = 0.1f;        // game seconds after a SessionNotReady answer

  // timeline gives the game root's shared timeline when a resend is scheduled (the root may not exist
  // when the channel is built).
  explicit ConnectRepeater(std::function<Lumora::Utils::ActionTimeline&()> timeline);
  ~ConnectRepeater() override;
  ConnectRepeater(const ConnectRepeater&) = delete;
  ConnectRepeater& operator=(const ConnectRepeater&) = delete;

  // The sender's state when it is a transceiver, otherwise Connected; writes go to it likewise.
  ETransceiverState State() const override;
  void SetState(ETransceiverState state) override;
  void SetSender(ISender* sender) override { _sender = sender; }
  void SetReceiver(IReceiver* receiver) override { _receiver = receiver; }

  // A connect system message is copied first (one of more than BufferSize bytes is logged and not kept);
  // every message then goes down unchanged.
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override;
  // SessionNotReady schedules one resend and goes no further; everything else goes up unchanged.
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override;
  void ReceiveError(MessageHeader header, std::span<const std::uint8_t> buffer,
                    std::int32_t bodyOffset) override;

  // Sends the stored connect again (nothing when none went down yet).
  void ResendConnect();

  std::int32_t StoredBytes() const { return _bytesToSend; }

 private:
  std::array<std::uint8_t, BufferSize> _buffer{};
  std::uint16_t _bytesToSend = 0;
  IReceiver* _receiver = nullptr;  // the handshake; borrowed
  ISender* _sender = nullptr;      // the HTTP peer; borrowed
  std::function<Lumora::Utils::ActionTimeline&()> _timelineProvider;
  std::optional<Lumora::Utils::ActionTimeline> _scheduledOn;  // where resends were scheduled (shared lists)
};

}  // namespace Korvane::Network::Stack
