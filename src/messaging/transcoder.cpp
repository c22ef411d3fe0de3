// Errors of the transcoder base, kept out of the template.
#include "messaging/transcoder.h"

#include "framework/errors.h"

namespace Lumora::AsyncApi::Detail {

// Formats the offending values into a message and throws, so that none of these functions returns.
// ATranscoder relies on this: the code after its checks runs only with values that passed them.
void ThrowUnknownMessageId(std::uint8_t messageType) {
  throw ArgumentOutOfRangeException("MessageType", "MessageId: " + std::to_string(messageType));
}

void ThrowBodyOutsideBuffer(MessageHeader header, std::size_t bufferSize, std::int32_t bodyOffset) {
  // Names both size and offset, since either can be the cause: 8 bytes at offset 12 do not fit a
  // 16-byte buffer.
  throw FormatException("[ATranscoder] - Receive: body of " + std::to_string(header.BodySize) +
                        " bytes at offset " + std::to_string(bodyOffset) + " is outside the buffer of " +
                        std::to_string(bufferSize) + " bytes, msg " + std::to_string(header.MessageType));
}

void ThrowBodyTooLarge(std::uint8_t messageType, std::int32_t bodySize) {
  // The size may be negative, because EndedHeader reports that case here too.
  throw InvalidOperationException("[ATranscoder] - SendMessage: body of " + std::to_string(bodySize) +
                                  " bytes of msg " + std::to_string(messageType) +
                                  " does not fit a message (at most " +
                                  std::to_string(MessageHeader::MaxBodySize) + " bytes)");
}

void ThrowNoSender() {
  throw InvalidOperationException("[ATranscoder] - Send: no sender set");
}

}  // namespace Lumora::AsyncApi::Detail
