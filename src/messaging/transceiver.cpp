// Pass-through base of the channel stages, NullSender and the shared completed Ok task.
// Main thread only.
#include "messaging/transceiver.h"

#include <string>

#include "framework/errors.h"
#include "framework/logger.h"

namespace Lumora::AsyncApi {

// Holds the default behaviour of a channel stage and the helpers with which senders answer.
// DefaultTransceiver passes sends and state calls to Sender and received messages to Receiver. A
// missing neighbour throws for a message, while state calls tolerate it. A sender that checks its
// count with IsSendableCount answers a bad one with RefusedSend, so the failure travels in the
// task and the log.
ApiTask CompletedApiTask(EMessageStatus status) {
  if (status == EMessageStatus::Ok) {
    static const ApiTask ok = ApiTask::FromResult(ApiResponse(EMessageStatus::Ok));
    return ok;
  }
  return ApiTask::FromResult(ApiResponse(status));
}

bool IsSendableCount(std::int32_t bytesToSend, std::size_t bufferSize) {
  // The lower bound is tested first, so the count is positive by the time it is cast to size_t.
  // With a 16-byte buffer, 8 and 16 pass while 7 and 17 are refused.
  return bytesToSend >= MessageHeader::SizeHeader &&
         bytesToSend <= MessageHeader::SizeHeader + MessageHeader::MaxBodySize &&
         static_cast<std::size_t>(bytesToSend) <= bufferSize;
}

ApiTask RefusedSend(std::string_view layer, const MessageHeader& header, std::int32_t bytesToSend,
                    std::size_t bufferSize) {
  const std::string text = std::string(layer) + " - Send: msg " + std::to_string(header.MessageType) +
                           " refused: " + std::to_string(bytesToSend) + " bytes to send from a buffer of " +
                           std::to_string(bufferSize) + " bytes";
  Utils::Logger::Debug::LogError(text);
  // The exception is stored in the task, not thrown here, so the call itself returns normally.
  return ApiTask::FromException(std::make_exception_ptr(ArgumentOutOfRangeException("bytesToSend", text)));
}

ETransceiverState DefaultTransceiver::State() const {
  // The cast also gives null for an unset Sender, so a stage with nothing below it reports
  // Connected. Through stacked stages the question travels down to the last transceiver.
  if (auto* transceiver = dynamic_cast<ITransceiver*>(Sender)) return transceiver->State();
  return ETransceiverState::Connected;
}

void DefaultTransceiver::SetState(ETransceiverState state) {
  if (auto* transceiver = dynamic_cast<ITransceiver*>(Sender)) transceiver->SetState(state);
}

void DefaultTransceiver::Receive(MessageHeader header, std::span<const std::uint8_t> buffer,
                                 std::int32_t bodyOffset) {
  if (Receiver == nullptr)
    throw InvalidOperationException(std::string(_layer) + " - Receive: no receiver set");
  Receiver->Receive(header, buffer, bodyOffset);
}

void DefaultTransceiver::ReceiveError(MessageHeader header, std::span<const std::uint8_t> buffer,
                                      std::int32_t bodyOffset) {
  if (Receiver == nullptr) {
    throw InvalidOperationException(std::string(_layer) + " - ReceiveError: no receiver set");
  }
  Receiver->ReceiveError(header, buffer, bodyOffset);
}

ApiTask DefaultTransceiver::Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
                                 std::int32_t bytesToSend) {
  // Thrown straight from the call, unlike a refused count, which comes back as a failed task.
  if (Sender == nullptr) throw InvalidOperationException(std::string(_layer) + " - Send: no sender set");
  return Sender->Send(channel, header, buffer, bytesToSend);
}

NullSender& NullSender::Instance() {
  static NullSender instance;
  return instance;
}

// Post has no task to hand back, so the failed one is dropped and the log entry is the only trace
// of the refusal.
void NullSender::PostRefused(const MessageHeader& header, std::int32_t bytesToSend, std::size_t bufferSize) {
  (void)RefusedSend("[NullSender]", header, bytesToSend, bufferSize);
}

}  // namespace Lumora::AsyncApi
