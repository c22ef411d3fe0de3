// Connect repeater of the profile-server channel. Main thread only.
#include "messaging/http/connect_repeater.h"

#include <cstring>

#include "framework/logger.h"
#include "messaging/system_message.h"

namespace Korvane::Network::Stack {

using Common::Core::ESystemMessage;
using Lumora::Utils::Logger::Debug;

namespace {
// Keeps a copy of the latest connect that fits the buffer and replays it when the server answers
// SessionNotReady. Send fills the buffer on the way down; Receive swallows that answer and puts
// ResendConnect on the timeline, which later hands the stored bytes to the sender. Receive also
// remembers the timeline, so that the destructor can withdraw pending resends without asking the
// provider again.
bool IsSystem(const MessageHeader& header, ESystemMessage type) {
  return header.IsSystemMessage() && header.MessageType == static_cast<std::uint8_t>(type);
}
}  // namespace

ConnectRepeater::ConnectRepeater(std::function<Lumora::Utils::ActionTimeline&()> timeline)
    : DefaultTransceiver("[ConnectRepeater]"), _timelineProvider(std::move(timeline)) {}

ConnectRepeater::~ConnectRepeater() {
  // A pending resend must not call a repeater that is gone.
  if (_scheduledOn.has_value()) {
    _scheduledOn->RemoveAllActionOccurrences(Lumora::Action::Of<&ConnectRepeater::ResendConnect>(this));
  }
}

ApiTask ConnectRepeater::Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
                              std::int32_t bytesToSend) {
  if (IsSystem(header, ESystemMessage::Connect)) {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // count. A refused connect leaves the earlier copy in place and still goes down below.
    if (bytesToSend < 0 || bytesToSend > BufferSize ||
        static_cast<std::size_t>(bytesToSend) > buffer.size()) {
      Debug::LogError("[ConnectRepeater] - Send: connect of " + std::to_string(bytesToSend) +
                      " bytes cannot be stored for a resend");
    } else {
      _bytesToSend = static_cast<std::uint16_t>(bytesToSend);
      std::memcpy(_buffer.data(), buffer.data(), _bytesToSend);
    }
  }
  return DefaultTransceiver::Send(channel, header, buffer, bytesToSend);
}

void ConnectRepeater::Receive(MessageHeader header, std::span<const std::uint8_t> buffer,
                              std::int32_t bodyOffset) {
  if (IsSystem(header, ESystemMessage::SessionNotReady)) {
    Debug::LogNetwork("[ClientSideIdentityTranscoder] - ReceiveAsync Session Not Ready");
    Lumora::Utils::ActionTimeline timeline = _timelineProvider();  // a handle on the shared lists
    // Repeated answers are not merged: each one adds its own resend.
    timeline.AddAction(Lumora::Action::Of<&ConnectRepeater::ResendConnect>(this), ResendDelay);
    _scheduledOn = timeline;
    return;
  }
  DefaultTransceiver::Receive(header, buffer, bodyOffset);
}

void ConnectRepeater::ResendConnect() {
  Debug::LogNetwork("[ConnectRepeater] - ResendConnect: ");
  if (_bytesToSend < MessageHeader::SizeHeader || Sender == nullptr) {
    Debug::LogError("[ConnectRepeater] - ResendConnect: no connect stored, nothing sent");
    return;
  }
  const MessageHeader header = MessageHeader::FromBuffer(_buffer, 0);
  // Goes straight to the sender: this class's own Send would copy the buffer onto itself, which
  // memcpy does not allow. The span covers all 2048 bytes, so only the count marks where the
  // message ends.
  static_cast<void>(Sender->Send(EChannel::Reliable, header, std::span<std::uint8_t>(_buffer), _bytesToSend));
}

}  // namespace Korvane::Network::Stack
