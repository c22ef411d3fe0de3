// Request window of a lobby channel: slot lookup, sliding by halves, subscriptions, clean-up.
// Main thread only.
#include "messaging/resend_messages_stack.h"

#include <string>
#include <utility>

#include "framework/errors.h"
#include "framework/logger.h"

namespace Korvane::Common::Engine {

using Lumora::Utils::Logger::Debug;

namespace {
// Tracks pending requests by index in two halves that swap roles as indices grow. An index is
// turned into a slot by its distance from the window's offset, and handing out an index past the
// end retires the older half and reports its requests as timed out. Outside code called on the way
// runs through this guard, which logs exceptions, so one failing subscriber cannot keep the
// remaining requests from being reported or cleaned up.
template <class F>
void Guarded(F&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    Debug::LogException(error);
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
}
}  // namespace

MessageHeader ResendMessagesStack::Message::Header() const {
  // A freed slot keeps its old bytes in Buffer, so the length, not the buffer, decides whether
  // there is a header to read.
  if (!Buffer || BytesToSend < MessageHeader::SizeHeader) return MessageHeader::Empty;
  return MessageHeader::FromBuffer({Buffer.get(), static_cast<std::size_t>(BytesToSend)}, 0);
}

void ResendMessagesStack::Message::CancelTask() {
  if (TaskSource) TaskSource->TrySetCanceled();
  TaskSource.reset();
}

// Only drops the completion source; a caller that wants the awaiter to get an outcome must
// complete, cancel or move it out first.
void ResendMessagesStack::Message::Free() {
  Callback = nullptr;
  TaskSource.reset();
  SendTime = 0.0f;
  BytesToSend = 0;
  Channel = 0;
  Storage = 0;
}

ResendMessagesStack::ResendMessagesStack()
    : _msgs1(std::make_unique<Half>()), _msgs2(std::make_unique<Half>()) {
  // Contents are never read before a request is copied in, so the 4 MB need not be zeroed.
  for (Half* half : {_msgs1.get(), _msgs2.get()}) {
    for (Message& slot : *half) slot.Buffer = std::make_unique_for_overwrite<std::uint8_t[]>(MaxMessageSize);
  }
}

ResendMessagesStack::Message* ResendMessagesStack::TryGetSlot(std::uint32_t index) {
  if (index < _currentOffset) return nullptr;
  // With offset 32, index 70 gives position 38, which is slot 6 of the second half; index 96 gives
  // 64 and is outside.
  const std::uint32_t position = index - _currentOffset;
  if (position < HalfSize) return &(*_msgs1)[position];
  if (position < WindowSize) return &(*_msgs2)[position - HalfSize];
  return nullptr;
}

ResendMessagesStack::Message* ResendMessagesStack::SlotForWrite(std::uint32_t index) {
  Message* slot = TryGetSlot(index);
  if (slot == nullptr) {
    Debug::LogError("[ResendMessagesStack] - this: Trying to set message into unexistent slot " +
                    std::to_string(index) + " ofset:" + std::to_string(_currentOffset));
  }
  return slot;
}

std::uint32_t ResendMessagesStack::GetNextMessageIndex(
    const std::function<void(const MessageHeader&)>& onSendTimeout) {
  // The window moves before the time-outs are reported, so a subscriber that sends a new request from
  // its callback gets a consistent window (and, if it fills it again, another slide).
  while (static_cast<std::uint64_t>(_nextMsgIndex) >=
         static_cast<std::uint64_t>(_currentOffset) + WindowSize) {
    struct Pending {
      std::function<void(EMessageStatus)> Callback;
      std::optional<Platform::TaskCompletionSource<ApiResponse>> TaskSource;
      MessageHeader Header;
    };
    // Local to this pass, so a nested call that slides the window again fills its own list.
    std::array<Pending, HalfSize> pending;
    std::uint32_t pendingCount = 0;
    for (Message& slot : *_msgs1) {
      if (slot.IsOccupied()) {
        // The header has to be copied here, since Free sets the length to 0 and the slot may be
        // refilled by a callback.
        pending[pendingCount++] =
            Pending{std::move(slot.Callback), std::move(slot.TaskSource), slot.Header()};
      }
      slot.Free();
    }
    // The halves swap by pointer, so no slot or buffer is copied. The offset must move with them,
    // or indices would resolve to the wrong half.
    std::swap(_msgs1, _msgs2);
    _currentOffset += HalfSize;
    for (std::uint32_t i = 0; i < pendingCount; ++i) {
      Pending& request = pending[i];
      if (request.Callback) Guarded([&] { request.Callback(EMessageStatus::TimeOut); });
      if (request.TaskSource)
        Guarded([&] { request.TaskSource->TrySetResult(ApiResponse(EMessageStatus::TimeOut)); });
      if (onSendTimeout) Guarded([&] { onSendTimeout(request.Header); });
    }
  }
  return _nextMsgIndex++;
}

void ResendMessagesStack::SubscribeForLastMessage(std::function<void(EMessageStatus)> callback) {
  if (_lastMessageIndex == 0) {
    Debug::LogError("[ClientMessageResender] - SubscribeForLastMessage: Can not subscribe for messgae id 0");
    return;
  }
  Message* slot = SlotForWrite(_lastMessageIndex);
  if (slot == nullptr) return;
  // Free clears Callback, so a slot reused for a later request accepts a subscriber again.
  if (slot->Callback) {
    Debug::LogError("[ClientMessageResender] - SubscribeForLastMessage: Can subscribe only once");
    throw Lumora::ArgumentException("Can not double subscribe for message");
  }
  slot->Callback = std::move(callback);
}

void ResendMessagesStack::CleanUp() {
  // Until a new last index is set, SubscribeForLastMessage refuses.
  _lastMessageIndex = 0;
  for (Half* half : {_msgs1.get(), _msgs2.get()}) {
    for (Message& slot : *half) {
      // Cancelling comes before Free, which would discard the source without telling its awaiter.
      // If cancelling throws, Free still clears the slot.
      Guarded([&] { slot.CancelTask(); });
      slot.Free();
    }
  }
}

}  // namespace Korvane::Common::Engine
