// Errors of the transcoder base, kept out of the template.
#include "messaging/transcoder.h"

#include "framework/errors.h"

namespace Lumora::AsyncApi::Detail {

void ThrowUnknownMessageId(std::uint8_t messageType) {
  throw ArgumentOutOfRangeException("MessageType", "MessageId: " + std::to_string(messageType));
}

void ThrowBodyOutsideBuffer(MessageHeader header, std::size_t bufferSize, std::int32_t bodyOffset) {
  throw FormatException("[ATranscoder] - Receive: body of " + std::to_string(header.BodySize) +
                        " bytes at offset " + std::to_string(bodyOffset) + " is outside the buffer of " +
                        std::to_string(bufferSize) + " bytes, msg " + std::to_string(header.MessageType));
}

void ThrowNoSender() {
  throw InvalidOperationException("[ATranscoder] - Send: no sender set");
}

}  // namespace Lumora::AsyncApi::Detail
