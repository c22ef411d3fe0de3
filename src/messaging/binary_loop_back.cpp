// In-memory loopback transport: seven preallocated frame buffers, plain copies, delivery straight from the
// frame buffer. Main thread only.
#include "messaging/binary_loop_back.h"

#include <cstring>
#include <string>

#include "framework/errors.h"
#include "framework/logger.h"
#include "messaging/current_message.h"
#include "platform/clock.h"

namespace Lumora::AsyncApi {

using Utils::Logger::Debug;

namespace {
// Carries messages from Send to a receiver one to six frames later, through a ring of buffers
// indexed by frame number modulo seven. Send appends to the buffer of the current frame plus the
// delay; ReadMessages walks the current frame's buffer, hands each message to Receiver and then
// resets both offsets. The two sides meet only in SwapData, where a message starts at a multiple
// of 8. A receiver must be set before ReadMessages runs.
constexpr std::int32_t HeaderSize = MessageHeader::SizeHeader;

std::int64_t CurrentFrame() {
  return static_cast<std::int64_t>(Platform::Clock::Default().FrameCount());
}
}  // namespace

BinaryLoopBack::BinaryLoopBack(std::int32_t delay)
    : _delay(delay < MinDelay ? MinDelay : (delay > MaxDelay ? MaxDelay : delay)) {
  for (auto& data : _sd) data.Buffer = std::make_unique<std::uint8_t[]>(BufferSize);
}

BinaryLoopBack::SwapData& BinaryLoopBack::GetData(std::int64_t frame) {
  const std::int64_t remainder = frame % FrameBufferCount;
  if (remainder < 0) {
    throw ArgumentOutOfRangeException("frame",
                                      "[BinaryLoopBack] - GetData: negative frame " + std::to_string(frame));
  }
  return _sd[static_cast<std::size_t>(remainder)];
}

BinaryLoopBack::SwapData& BinaryLoopBack::ReadData() {
  return GetData(CurrentFrame());
}
// In frame 10 with a delay of 3 this is buffer 13 % 7 = 6, while ReadData gives buffer 10 % 7 = 3.
BinaryLoopBack::SwapData& BinaryLoopBack::WriteData() {
  return GetData(CurrentFrame() + _delay);
}

ApiTask BinaryLoopBack::Send(EChannel, MessageHeader, std::span<std::uint8_t> buffer,
                             std::int32_t bytesToSend) {
  // Comes before FromBuffer, which needs a whole header to decode, and stops a negative count
  // before the cast to size_t.
  if (bytesToSend < HeaderSize || static_cast<std::size_t>(bytesToSend) > buffer.size()) {
    throw ArgumentOutOfRangeException(
        "bytesToSend", "[BinaryLoopBack] - Send: " + std::to_string(bytesToSend) +
                           " bytes to send from a buffer of " + std::to_string(buffer.size()) + " bytes");
  }
  // The reader walks the frame buffer by the stored headers, so a count that disagrees with the header
  // would desynchronise every later message of the frame.
  const MessageHeader stored = MessageHeader::FromBuffer(buffer, 0);
  if (stored.SizeWithHeader() != bytesToSend) {
    throw ArgumentOutOfRangeException(
        "bytesToSend", "[BinaryLoopBack] - Send: " + std::to_string(bytesToSend) +
                           " bytes to send, header says " + std::to_string(stored.SizeWithHeader()));
  }
  SwapData& data = WriteData();
  // After one message of 40008 bytes 25528 are left, so a second one of that size is refused
  // before anything is copied.
  if (bytesToSend > BufferSize - data.WriteOffset) {
    throw ArgumentOutOfRangeException(
        "bytesToSend", "[BinaryLoopBack] - Send: frame buffer full, " + std::to_string(bytesToSend) +
                           " bytes of msg " + std::to_string(stored.MessageType) + " do not fit after " +
                           std::to_string(data.WriteOffset) + " of " + std::to_string(BufferSize));
  }
  std::memcpy(data.Buffer.get() + data.WriteOffset, buffer.data(), static_cast<std::size_t>(bytesToSend));
  data.WriteOffset += bytesToSend;
  // A 13-byte message at offset 0 moves the offset on to 16. BufferSize is a multiple of 8, so
  // rounding up cannot pass the end.
  data.WriteAlign8();
  return CompletedApiTask();
}

// Scans from the message about to be delivered, that one included, and stops at the first of type
// 0 that has a body. When there is none, the marker keeps its value.
void BinaryLoopBack::MarkAnsweredRequest(const SwapData& data) const {
  for (std::int32_t offset = data.ReadOffset; offset + HeaderSize <= data.WriteOffset;) {
    const std::uint8_t* message = data.Buffer.get() + offset;
    const std::uint16_t bodySize = static_cast<std::uint16_t>(message[6] | (message[7] << 8));
    if (message[5] == 0 && bodySize > 0 && offset + HeaderSize < data.WriteOffset) {
      CurrentMessage::Set(message[HeaderSize]);
      return;
    }
    offset = SwapData::Align8(offset + HeaderSize + bodySize);
  }
}

void BinaryLoopBack::ReadMessages() {
  if (Receiver == nullptr)
    throw InvalidOperationException("[BinaryLoopBack] - ReadMessages: no receiver set");
  SwapData& data = ReadData();
  const std::span<const std::uint8_t> frame(data.Buffer.get(), static_cast<std::size_t>(BufferSize));
  // A Send from inside the receiver lands one to six buffers ahead, so WriteOffset does not grow
  // here while the frame number stays the same.
  while (data.ReadOffset < data.WriteOffset) {
    MarkAnsweredRequest(data);
    const MessageHeader header = MessageHeader::FromBuffer(frame, data.ReadOffset);
    const std::int32_t bodyOffset = data.ReadOffset + HeaderSize;
    try {
      Receiver->Receive(header, frame.first(static_cast<std::size_t>(data.WriteOffset)), bodyOffset);
    } catch (const std::exception& error) {
      Debug::LogException(error);
    } catch (...) {
      Debug::LogException(std::current_exception());
    }
    // Outside the try block, so a message whose receiver threw is passed over and not delivered
    // again.
    data.ReadOffset += header.SizeWithHeader();
    data.ReadAlign8();
  }
  // Without the reset, messages for the frame seven later would be appended behind the delivered
  // ones.
  data.WriteOffset = 0;
  data.ReadOffset = 0;
}

void BinaryLoopBack::Receive(MessageHeader, std::span<const std::uint8_t>, std::int32_t) {
  Debug::LogError("[BinaryLoopBack] - Receive: ");
}

void BinaryLoopBack::ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) {
  Debug::LogError("[BinaryLoopBack] - ReceiveError: ");
}

}  // namespace Lumora::AsyncApi
