// In-memory transport of one direction of an in-process channel: a message sent in frame F is delivered
// when ReadMessages runs in frame F + delay, so the in-process servers behave like remote ones (no reply
// ever arrives inside the call that sent the request). Owned by the channel's builder; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "messaging/transceiver.h"

namespace Lumora::AsyncApi {

class BinaryLoopBack final : public ISender, public IReceiver {
 public:
  static constexpr std::int32_t BufferSize = 65536;  // one frame's messages, back to back
  static constexpr std::int32_t FrameBufferCount = 7;
  static constexpr std::int32_t MinDelay = 1;  // frames; 0 would deliver into the buffer being read
  static constexpr std::int32_t MaxDelay = 6;  // frames; 7 would wrap onto the buffer being read

  // Messages of one frame. Each starts at a multiple of 8: header, body, zero-to-seven padding bytes.
  struct SwapData {
    std::unique_ptr<std::uint8_t[]> Buffer;
    std::int32_t WriteOffset = 0;  // where the next message is written
    std::int32_t ReadOffset = 0;   // where the next message is read

    static constexpr std::int32_t Align8(std::int32_t offset) { return (offset + 7) & ~7; }
    void WriteAlign8() { WriteOffset = Align8(WriteOffset); }
    void ReadAlign8() { ReadOffset = Align8(ReadOffset); }
  };

  // The delay is clamped to 1 ... 6 frames; every channel of the program uses 1.
  explicit BinaryLoopBack(std::int32_t delay);
  BinaryLoopBack(const BinaryLoopBack&) = delete;
  BinaryLoopBack& operator=(const BinaryLoopBack&) = delete;

  // The frame buffer for a frame number (frame mod 7); a negative frame is ArgumentOutOfRangeException.
  SwapData& GetData(std::int64_t frame);
  SwapData& ReadData();   // this frame's buffer
  SwapData& WriteData();  // the buffer of this frame + delay

  // Copies header and body into the write buffer; completes at once with Ok. The channel is not used: both
  // are delivered reliably and in order. Throws ArgumentOutOfRangeException, with the frame buffer and its
  // offsets unchanged, when the message would run past the end of the frame buffer (never overwritten),
  // or when the count is not the buffer's header size with header or exceeds the given buffer.
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override;

  // Delivers this frame's messages in order, then empties the buffer. Before each one it marks the
  // request the batch answers (the first following status message's first body byte, CurrentMessage).
  // A receiver error is logged and the next message is still delivered. Throws InvalidOperationException
  // (messages kept) when no receiver is set.
  void ReadMessages();

  void SetReceiver(IReceiver* receiver) override { Receiver = receiver; }
  void SetSender(ISender*) override {}
  // A loopback is never placed above another layer: these only log an error.
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override;
  void ReceiveError(MessageHeader header, std::span<const std::uint8_t> buffer,
                    std::int32_t bodyOffset) override;

  std::int32_t Delay() const { return _delay; }

  IReceiver* Receiver = nullptr;  // gets the delivered messages; borrowed

 private:
  void MarkAnsweredRequest(const SwapData& data) const;

  std::array<SwapData, FrameBufferCount> _sd;  // _sd[frame mod 7]
  std::int32_t _delay;
};

}  // namespace Lumora::AsyncApi
