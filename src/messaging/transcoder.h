// Transcoder base: turns API calls into messages written through a serializer into one 64 KiB buffer, and
// received messages back into calls on a receiver. One per channel direction; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "messaging/transceiver.h"

namespace Lumora::AsyncApi {

namespace Detail {
// Lumora::ArgumentOutOfRangeException "MessageId: {0}".
[[noreturn]] void ThrowUnknownMessageId(std::uint8_t messageType);
// Lumora::FormatException: the header's body does not lie inside the buffer handed up.
[[noreturn]] void ThrowBodyOutsideBuffer(MessageHeader header, std::size_t bufferSize,
                                         std::int32_t bodyOffset);
// Lumora::InvalidOperationException: a send before the chain was wired.
[[noreturn]] void ThrowNoSender();
// Lumora::InvalidOperationException: the body does not fit the 16-bit size of the header.
[[noreturn]] void ThrowBodyTooLarge(std::uint8_t messageType, std::int32_t bodySize);
}  // namespace Detail

// A derived transcoder writes an operation as:
//   StartMessage(); [alignment]; Serializer.Set...(name, value) per argument; return SendMessage(type,
//   channel);
// and reads one in ReadMessage, dispatching on header.MessageType to a reader that gets the same fields in
// the same order and calls Receiver. An unknown type calls ThrowUnknownMessageId. The buffer is rewritten by
// every outgoing message, so an operation finishes its send before the next one starts.
template <class TSerializer, class TReceiver>
class ATranscoder : public IReceiver {
 public:
  static constexpr std::int32_t BufferSize = 65536;
  static constexpr std::int32_t BodyCapacity = BufferSize - MessageHeader::SizeHeader;
  // Largest body a message can carry: header and body together are counted in 16 bits, so a body of
  // BodyCapacity (65528) would go out as a message of 0 bytes.
  static constexpr std::int32_t MaxBodySize = MessageHeader::MaxBodySize;

  ATranscoder(ISender* sender, TReceiver* receiver)
      : Sender(sender), Receiver(receiver), _buffer(std::make_unique<AlignedBuffer>()) {}
  explicit ATranscoder(TReceiver* receiver) : ATranscoder(nullptr, receiver) {}
  ATranscoder(const ATranscoder&) = delete;
  ATranscoder& operator=(const ATranscoder&) = delete;

  void SetSender(ISender* sender) override { Sender = sender; }

  // Writes the header into the first 8 bytes of the buffer and sends header + body.
  ApiTask Send(MessageHeader header, EChannel channel) {
    WriteHeader(header);
    return Sender->Send(channel, header, Buffer(), header.SizeWithHeader());
  }
  // The same through ISender::Post: for messages whose outcome nobody awaits.
  void Post(MessageHeader header, EChannel channel) {
    WriteHeader(header);
    Sender->Post(channel, header, Buffer(), header.SizeWithHeader());
  }

  // A message without a body: ApiData 0, the serializer's encoding, BodySize 0.
  ApiTask SendEmptyMessage(std::uint8_t messageType, EChannel channel) {
    MessageHeader header;
    header.SetEncoding(Serializer.Encoding());
    header.MessageType = messageType;
    return Send(header, channel);
  }

  // The body must lie inside the buffer (outside data: a lying BodySize is a FormatException, not a read
  // past the end). Errors of the reader or the receiver pass to the layer below, which logs them.
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override {
    if (bodyOffset < 0 || static_cast<std::size_t>(bodyOffset) + header.BodySize > buffer.size()) {
      Detail::ThrowBodyOutsideBuffer(header, buffer.size(), bodyOffset);
    }
    Serializer.Read(buffer.data() + bodyOffset, header.BodySize);
    ReadMessage(header);
  }

  // A request that could not be delivered or answered; nothing by default.
  void ReceiveError(MessageHeader, std::span<const std::uint8_t>, std::int32_t) override {}

  std::span<std::uint8_t> Buffer() { return {_buffer->Bytes, static_cast<std::size_t>(BufferSize)}; }

  ISender* Sender = nullptr;      // next layer down; borrowed
  TSerializer Serializer;         // one per transcoder, both directions
  TReceiver* Receiver = nullptr;  // gets the decoded calls; borrowed

 protected:
  // Begins a body right after the header.
  void StartMessage() { Serializer.StartMessage(_buffer->Bytes + MessageHeader::SizeHeader, BodyCapacity); }

  // Ends the body (padded) and sends it; apiData is the answered request's index for a status reply.
  ApiTask SendMessage(std::uint8_t messageType, EChannel channel, std::int32_t apiData = 0) {
    return Send(EndMessage(messageType, apiData), channel);
  }
  // The same through Post, for messages whose outcome nobody awaits.
  void PostMessage(std::uint8_t messageType, EChannel channel, std::int32_t apiData = 0) {
    Post(EndMessage(messageType, apiData), channel);
  }

  // PostMessage for a body its writer already ended (padded to 8, the serializer committed past it) at
  // bodySize bytes: the size comes from the writer's registers rather than the serializer's members.
  void PostEndedMessage(std::uint8_t messageType, EChannel channel, std::int32_t apiData,
                        std::int32_t bodySize) {
    Post(EndedHeader(messageType, apiData, bodySize), channel);
  }

  // Dispatch on header.MessageType after Serializer.Read.
  virtual void ReadMessage(MessageHeader header) = 0;

 private:
  MessageHeader EndMessage(std::uint8_t messageType, std::int32_t apiData) {
    return EndedHeader(messageType, apiData,
                       Serializer.WriteEnd(_buffer->Bytes + MessageHeader::SizeHeader, true));
  }
  MessageHeader EndedHeader(std::uint8_t messageType, std::int32_t apiData, std::int32_t bodySize) {
    MessageHeader header;
    header.ApiData = apiData;
    header.SetEncoding(Serializer.Encoding());
    header.MessageType = messageType;
    if (bodySize < 0 || bodySize > MaxBodySize) Detail::ThrowBodyTooLarge(messageType, bodySize);
    header.BodySize = static_cast<std::uint16_t>(bodySize);
    return header;
  }
  void WriteHeader(MessageHeader header) {
    if (Sender == nullptr) Detail::ThrowNoSender();
    if (header.BodySize > MaxBodySize) Detail::ThrowBodyTooLarge(header.MessageType, header.BodySize);
    // The header's wire layout is its own (checked beside MessageHeader): one store of the value also
    // passed to the sender.
    std::memcpy(_buffer->Bytes, &header, sizeof header);
  }

  // On a cache line's start: a message's lines, and so its write and send cost, do not depend on where
  // the heap put the buffer.
  struct alignas(64) AlignedBuffer {
    std::uint8_t Bytes[BufferSize]{};
  };
  std::unique_ptr<AlignedBuffer> _buffer;  // header at 0, body from 8
};

}  // namespace Lumora::AsyncApi
