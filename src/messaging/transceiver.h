// Contracts of every layer of a channel (ISender down, IReceiver up, ITransceiver both), the pass-through
// base DefaultTransceiver, the battle chains' compression stage and NullSender. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "messaging/message_header.h"
#include "platform/task.h"

namespace Lumora::AsyncApi {

using Core::ApiResponse;
using Core::EMessageStatus;

// What a layer's Send hands back. The transports complete it at once; the resend window completes it with
// the answer's status, or cancels it on clean-up (awaiting then throws Platform::OperationCanceledException).
using ApiTask = Platform::Task<ApiResponse>;

// An already completed task with the status. Ok is one shared, preallocated task, so the transports
// answer every message without allocating; never change the value behind its GetResult.
ApiTask CompletedApiTask(EMessageStatus status = EMessageStatus::Ok);

// Whether a count of bytes to send is a whole message that lies inside its buffer: at least the header
// and at most 8 + MessageHeader::MaxBodySize bytes.
bool IsSendableCount(std::int32_t bytesToSend, std::size_t bufferSize);
// Logs the refusal under the layer's name and returns a task that fails with
// Lumora::ArgumentOutOfRangeException: nothing was sent, which an Ok would hide.
ApiTask RefusedSend(std::string_view layer, const MessageHeader& header, std::int32_t bytesToSend,
                    std::size_t bufferSize);

enum class ETransceiverState : std::uint8_t { Disconnected = 0, Connecting = 1, Connected = 2 };

class IReceiver;

// Downward. A message is the whole buffer that starts with the 8 header bytes, the decoded header and the
// count of bytes to send (8 + BodySize). The buffer belongs to the caller and is reused for the next
// message: a layer that keeps the message beyond the call copies it.
class ISender {
 public:
  virtual ~ISender() = default;
  virtual ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
                       std::int32_t bytesToSend) = 0;
  // Send for a message whose outcome nobody awaits (the per-frame sync): no task handed back, so a layer
  // that completes at once can skip the shared task's count (two atomic operations a message).
  virtual void Post(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
                    std::int32_t bytesToSend) {
    (void)Send(channel, header, buffer, bytesToSend);
  }
  // Whom to deliver upward to; borrowed, the chain's owner keeps it alive.
  virtual void SetReceiver(IReceiver* receiver) = 0;
};

// Upward. A message is the decoded header, the buffer holding its body and the body's offset in it (the
// binary transports keep the header bytes in the 8 bytes before the offset). The buffer is valid only
// during the call. "No buffer" (a request given up) is an empty span with offset 0.
class IReceiver {
 public:
  virtual ~IReceiver() = default;
  virtual void Receive(MessageHeader header, std::span<const std::uint8_t> buffer,
                       std::int32_t bodyOffset) = 0;
  virtual void ReceiveError(MessageHeader header, std::span<const std::uint8_t> buffer,
                            std::int32_t bodyOffset) = 0;
  // Whom to send downward through; borrowed.
  virtual void SetSender(ISender* sender) = 0;
};

class ITransceiver : public IReceiver, public ISender {
 public:
  virtual ETransceiverState State() const = 0;
  virtual void SetState(ETransceiverState state) = 0;
};

// Base of the pass-through stages: every message goes on unchanged; the state is the sender's when the
// sender is a transceiver, otherwise Connected (and writes are ignored).
class DefaultTransceiver : public ITransceiver {
 public:
  DefaultTransceiver() = default;
  DefaultTransceiver(const DefaultTransceiver&) = delete;
  DefaultTransceiver& operator=(const DefaultTransceiver&) = delete;

  ETransceiverState State() const override;
  void SetState(ETransceiverState state) override;
  void SetSender(ISender* sender) override { Sender = sender; }
  void SetReceiver(IReceiver* receiver) override { Receiver = receiver; }
  // Both throw Lumora::InvalidOperationException when the chain is not wired that way.
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override;
  void ReceiveError(MessageHeader header, std::span<const std::uint8_t> buffer,
                    std::int32_t bodyOffset) override;
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override;

  ISender* Sender = nullptr;      // next layer down
  IReceiver* Receiver = nullptr;  // next layer up

 protected:
  // layer names the derived stage in the errors of a missing neighbour, e.g. "[ConnectRepeater]"; it must
  // outlive the stage (a literal).
  explicit DefaultTransceiver(std::string_view layer) : _layer(layer) {}

 private:
  std::string_view _layer = "[DefaultTransceiver]";
};

// Compression stage of the battle chains. No channel compresses, so every message passes unchanged; the
// stage keeps its place so the chain's shape matches the peer's.
class Lz4MessageCompressionTransceiver final : public DefaultTransceiver {};

// Stands in where a layer needs a sender before a real channel exists: every message goes nowhere and
// completes at once with Ok (a count that is no message is refused as by every sender).
class NullSender final : public ISender {
 public:
  static NullSender& Instance();
  ApiTask Send(EChannel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override {
    if (!IsSendableCount(bytesToSend, buffer.size()))
      return RefusedSend("[NullSender]", header, bytesToSend, buffer.size());
    return CompletedApiTask();
  }
  void Post(EChannel, MessageHeader header, std::span<std::uint8_t> buffer,
            std::int32_t bytesToSend) override {
    if (!IsSendableCount(bytesToSend, buffer.size())) [[unlikely]]
      PostRefused(header, bytesToSend, buffer.size());
  }
  void SetReceiver(IReceiver*) override {}

 private:
  NullSender() = default;
  // Out of line, so that Post itself needs no stack frame: it runs for every host message of a battle
  // without peers.
  [[gnu::noinline]] static void PostRefused(const MessageHeader& header, std::int32_t bytesToSend,
                                            std::size_t bufferSize);
};

}  // namespace Lumora::AsyncApi
