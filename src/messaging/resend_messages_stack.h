// Request window of one lobby channel: 64 slots in two halves of 32, each with its own 64 KiB copy of a
// pending request, its awaitable completion and at most one status subscriber. Owned by the channel's
// owner (it outlives the resender that fills it); main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "messaging/transceiver.h"

namespace Korvane::Common::Engine {

using Lumora::AsyncApi::ApiResponse;
using Lumora::AsyncApi::EMessageStatus;
using Lumora::AsyncApi::MessageHeader;

class ResendMessagesStack {
 public:
  static constexpr std::int32_t MaxMessageSize = 65536;  // slot buffer size; larger requests are refused
  static constexpr std::uint32_t WindowSize = MessageHeader::MsgBufferSize;
  static constexpr std::uint32_t HalfSize = MessageHeader::MsgBufferHalfSize;

  struct Message {
    static constexpr std::uint8_t AttemptsMask = 0x7F;  // bit 7 of Storage is kept, never set

    std::unique_ptr<std::uint8_t[]> Buffer;  // MaxMessageSize bytes, made with the stack, kept for its life
    std::function<void(EMessageStatus)> Callback;                           // status subscriber, at most one
    std::optional<Platform::TaskCompletionSource<ApiResponse>> TaskSource;  // the caller's awaitable
    float SendTime = 0.0f;          // engine frame time of the last send or resend, seconds
    std::uint16_t BytesToSend = 0;  // length of the stored request; 0: the slot is free
    std::uint8_t Channel = 0;       // EChannel of the request
    std::uint8_t Storage = 0;       // bits 0-6: AttemptsCount (resends so far)

    bool IsOccupied() const { return BytesToSend != 0; }
    std::uint8_t AttemptsCount() const { return Storage & AttemptsMask; }
    void SetAttemptsCount(std::uint8_t count) {
      Storage = static_cast<std::uint8_t>((Storage & ~AttemptsMask) | (count & AttemptsMask));
    }
    // The first 8 bytes of the stored request; the empty header when the slot holds none.
    MessageHeader Header() const;
    // Cancels a pending awaitable (its awaiter gets Platform::OperationCanceledException); TaskSource = none.
    void CancelTask();
    // Every field but Buffer back to none or 0.
    void Free();
  };

  ResendMessagesStack();
  ResendMessagesStack(const ResendMessagesStack&) = delete;
  ResendMessagesStack& operator=(const ResendMessagesStack&) = delete;

  // The slot of a request index, or nullptr when the index is outside the window (an "empty message").
  Message* TryGetSlot(std::uint32_t index);
  // The slot to change for a request index; outside the window logs the error and returns nullptr.
  Message* SlotForWrite(std::uint32_t index);

  std::uint32_t CurrentOffset() const { return _currentOffset; }
  std::uint32_t NextMessageIndex() const { return _nextMsgIndex; }
  std::uint32_t LastMessageIndex() const { return _lastMessageIndex; }
  void SetLastMessageIndex(std::uint32_t index) { _lastMessageIndex = index; }

  // Hands out the next request index. When it would pass the window, the window first slides by one half:
  // every request still pending in the lower half gets TimeOut (subscriber, awaitable, then
  // onSendTimeout with its header; each guarded), the half is freed and becomes the upper half.
  std::uint32_t GetNextMessageIndex(const std::function<void(const MessageHeader&)>& onSendTimeout);

  // Attaches a status subscriber to the most recent request (made this frame). No such request: logs an
  // error and returns. A second subscription to the same request: logs an error and throws
  // Lumora::ArgumentException "Can not double subscribe for message".
  void SubscribeForLastMessage(std::function<void(EMessageStatus)> callback);

  // Cancels every pending awaitable and frees every slot; subscribers are dropped without a call. Indices
  // go on from where they were (never reused).
  void CleanUp();

 private:
  using Half = std::array<Message, HalfSize>;

  std::uint32_t _currentOffset = 0;     // request index held by the first slot of the window
  std::uint32_t _nextMsgIndex = 1;      // 0 means "no request"
  std::unique_ptr<Half> _msgs1;         // indices _currentOffset ... +31
  std::unique_ptr<Half> _msgs2;         // indices _currentOffset + 32 ... +63
  std::uint32_t _lastMessageIndex = 0;  // 0: nothing to subscribe to
};

}  // namespace Korvane::Common::Engine
