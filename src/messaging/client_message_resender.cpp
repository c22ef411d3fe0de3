// Resend window of a lobby channel: numbering, resends, deferral on "still working", time-outs.
// Main thread only.
#include "messaging/client_message_resender.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "framework/errors.h"
#include "framework/logger.h"
#include "messaging/bounded_json.h"
#include "messaging/system_message.h"
#include "platform/clock.h"

namespace Korvane::Common::Engine {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::LogType;
using Lumora::Utils::Logger::Modules;

namespace {

// Seconds of game time at this frame's start: the engine's frame time.
float Now() {
  // Send, the deferral and the per-frame pass store or compare this same float, so an expiry is
  // decided in single precision and only as finely as frames follow each other.
  return static_cast<float>(Platform::Clock::Default().Time());
}

// Trace lines are built only when they would be shown: Send runs once per lobby request.
bool TraceOn() {
  return Debug::EnableTraceLog() && (Debug::EnabledModules() & Modules::Network) != static_cast<Modules>(0);
}

// Runs a call into foreign code and turns whatever it throws into a log entry. Without it a
// throwing receiver would keep Receive from completing the caller's task, and a throwing
// subscriber would end the per-frame pass before the remaining slots were looked at.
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

// The signs are tested first because a negative value cast to size_t would become huge. An empty
// body that starts exactly at the buffer's end counts as inside.
bool BodyInside(std::span<const std::uint8_t> buffer, std::int32_t bodyOffset, std::int32_t bodySize) {
  return bodyOffset >= 0 && bodySize >= 0 &&
         static_cast<std::size_t>(bodyOffset) + static_cast<std::size_t>(bodySize) <= buffer.size();
}

// The body as ASCII text, lower-cased; other bytes become '?'. Trailing zero padding is dropped.
std::string LowerAscii(std::span<const std::uint8_t> body) {
  std::size_t length = body.size();
  while (length > 0 && body[length - 1] == 0) --length;
  std::string text(length, '?');
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t byte = body[i];
    if (byte < 0x80) text[i] = static_cast<char>(std::tolower(byte));
  }
  return text;
}

// Only what Send throws directly is logged; a failure carried by the returned task is dropped with
// it. In both cases the slot stays occupied, so the per-frame pass sends the request again.
void PassDown(ISender* sender, EChannel channel, const MessageHeader& header, std::span<std::uint8_t> buffer,
              std::int32_t bytesToSend) {
  // Not awaited: the slot's own task source completes the caller's await.
  Guarded([&] { static_cast<void>(sender->Send(channel, header, buffer, bytesToSend)); });
}

}  // namespace

ClientMessageResender::ClientMessageResender(ResendMessagesStack& stack, std::function<bool()> isActive)
    : DefaultTransceiver("[ClientMessageResender]"), _msgsStack(stack), _act(std::move(isActive)) {
  // Receiver is read when the timeout happens, so it may be set after construction. It gets an
  // empty buffer with offset 0 and has just the header to go by. The lambda holds this, so the
  // object must stay at its address.
  _onSendTimeout = [this](const MessageHeader& header) {
    if (Receiver != nullptr) Receiver->ReceiveError(header, {}, 0);
  };
}

ApiTask ClientMessageResender::Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
                                    std::int32_t bytesToSend) {
  // Refused from 65536 up: a slot stores the length in 16 bits, so a 64 KiB request would be kept with
  // length 0 (a free slot) and its caller would wait forever.
  constexpr std::int32_t largest = ResendMessagesStack::MaxMessageSize - 1;
  if (bytesToSend > largest) {
    Debug::LogError("[ClientMessageResender] - Send: Can not send messages bigger than " +
                    std::to_string(largest) + " bytes");
    return ApiTask::FromException(std::make_exception_ptr(Lumora::ArgumentOutOfRangeException(
        "bytesToSend", "Send: Can not send messages bigger than " + std::to_string(largest) +
                           " bytes. Trying to send " + std::to_string(bytesToSend))));
  }
  // Negative lengths end here too, before the cast to size_t is evaluated. Both size checks come
  // before an index is drawn, so a refused request leaves the window as it was.
  if (bytesToSend < MessageHeader::SizeHeader || static_cast<std::size_t>(bytesToSend) > buffer.size()) {
    return ApiTask::FromException(std::make_exception_ptr(Lumora::ArgumentOutOfRangeException(
        "bytesToSend", "[ClientMessageResender] - Send: " + std::to_string(bytesToSend) +
                           " bytes to send from a buffer of " + std::to_string(buffer.size()) + " bytes")));
  }
  // A missing sender is thrown straight at the caller, unlike the size errors, which arrive
  // through the returned task.
  if (Sender == nullptr)
    throw Lumora::InvalidOperationException("[ClientMessageResender] - Send: no sender set");

  const std::uint32_t index = _msgsStack.GetNextMessageIndex(_onSendTimeout);
  // Remembered until the next active per-frame pass sets it back to 0.
  _msgsStack.SetLastMessageIndex(index);

  ResendMessagesStack::Message* slot = _msgsStack.SlotForWrite(index);  // always inside after the slide
  // Must come before emplace, which destroys the task source the slot still held. The callback is
  // cleared as well, so a subscriber of the slot's former request is not told about this one.
  slot->CancelTask();
  slot->Callback = nullptr;
  slot->TaskSource.emplace();
  slot->SendTime = Now();
  // The narrowing loses nothing, since the check above lets at most 65535 through.
  slot->BytesToSend = static_cast<std::uint16_t>(bytesToSend);
  slot->Channel = static_cast<std::uint8_t>(channel);
  slot->SetAttemptsCount(0);

  header.SetProfileMsgSid(index);
  // Only ApiData (bytes 0-3, little-endian) changes; the other header bytes stay as the caller wrote them.
  const std::int32_t apiData = header.ApiData;
  // The index goes into the caller's buffer before the slot copies it, so the first send and every
  // resend carry the same number. Copied the other way round, a resent request would hold the old
  // ApiData and its answer would not find this slot.
  std::memcpy(buffer.data(), &apiData, sizeof(apiData));
  std::memcpy(slot->Buffer.get(), buffer.data(), static_cast<std::size_t>(bytesToSend));
  // Taken before passing down: a lower layer that answers within Send would run Receive, which
  // empties the slot's task source.
  ApiTask result = slot->TaskSource->Task();

  if (TraceOn()) {
    Debug::Log(Modules::Network, LogType::Trace,
               "[ClientMessageResender] - Send: msg: " + std::to_string(header.MessageType) +
                   " is: " + std::to_string(index));
  }
  PassDown(Sender, channel, header, buffer, bytesToSend);
  return result;
}

void ClientMessageResender::Receive(MessageHeader header, std::span<const std::uint8_t> buffer,
                                    std::int32_t bodyOffset) {
  using Korvane::Common::Core::ESystemMessage;
  const std::uint32_t index = header.ProfileMsgSid();
  const bool isStatus = header.MessageType == 0;
  const bool binary = header.Encoding() == Lumora::AsyncApi::ENetworkEncoding::Binary;

  const bool sessionNotReady =
      header.IsSystemMessage() &&
      header.MessageType == static_cast<std::uint8_t>(ESystemMessage::SessionNotReady);
  if (sessionNotReady || (isStatus && HasWaitStatus(binary, buffer, bodyOffset, header.BodySize))) {
    // Index 0 belongs to no request, so there is nothing to defer; the message still ends here.
    if (index == 0) return;
    if (TraceOn()) {
      Debug::Log(Modules::Network, LogType::Trace,
                 "[ClientMessageResender] - Receive: Schedule resend msg:" +
                     std::to_string(header.MessageType) + " sid:" + std::to_string(index));
    }
    if (auto* slot = _msgsStack.SlotForWrite(index)) {
      // Moves SendTime back so that the usual 8 s test fires early. At 100 s with no resend yet it
      // becomes 93.66 and expires at 101.66; after one resend it becomes 96.66 and expires at
      // 104.66. The attempt count is kept, so a server that stays busy still runs into the fourth
      // expiry.
      slot->SendTime = Now() - ResendInterval + WaitBaseDelay + WaitDelayPerAttempt * slot->AttemptsCount();
    }
    return;
  }

  std::function<void(EMessageStatus)> callback;
  std::optional<Platform::TaskCompletionSource<ApiResponse>> taskSource;
  EMessageStatus status = EMessageStatus::Ok;
  if (index != 0 && isStatus) {
    const std::optional<EMessageStatus> extracted =
        ExtractStatus(binary, buffer, bodyOffset, header.BodySize);
    if (!extracted) {
      // Kept pending rather than answered with a guessed status: it is resent and times out if the
      // server never answers readably.
      Debug::LogError("[ClientMessageResender] - Receive: unreadable status of msg " +
                      std::to_string(header.MessageType) + " sid " + std::to_string(index) + ", dropped");
      return;
    }
    status = *extracted;
    // A repeated status finds the callback and task source already gone: it completes nothing, but
    // is still handed up.
    if (auto* slot = _msgsStack.SlotForWrite(index)) {
      // Both move into locals and the slot is freed before any outside code runs, so a receiver
      // that sends a new request may reuse the slot without this answer completing the wrong one.
      callback = std::exchange(slot->Callback, nullptr);
      taskSource = std::exchange(slot->TaskSource, std::nullopt);
      slot->Free();  // answered
    }
  }
  if (index == 0 && isStatus) {
    Debug::LogError("[ClientMessageResender] - Receive: Server dont respond our msgSid back :( Bad server!");
  }

  // The receiver goes first so that its data is applied before the subscriber and the awaiting
  // caller learn the status. Messages of other types only take this step and leave their request
  // pending.
  if (Receiver != nullptr) {
    Guarded([&] { Receiver->Receive(header, buffer, bodyOffset); });
  } else {
    Debug::LogError("[ClientMessageResender] - Receive: no receiver set, msg " +
                    std::to_string(header.MessageType));
  }
  if (callback) Guarded([&] { callback(status); });
  if (taskSource) Guarded([&] { taskSource->TrySetResult(ApiResponse(status)); });
}

void ClientMessageResender::ProcessUnrespondedMessages() {
  if (!_act || !_act()) return;
  _msgsStack.SetLastMessageIndex(0);
  // At the highest allowed offset the last index visited is 4294967231 + 63 = 4294967294, which
  // still fits in 32 bits.
  if (_msgsStack.CurrentOffset() > LastWindowOffset) return;

  const float now = Now();
  // The window is read again at every step: a subscriber called below may send and slide it.
  for (std::uint64_t index = _msgsStack.CurrentOffset();
       index < static_cast<std::uint64_t>(_msgsStack.CurrentOffset()) + ResendMessagesStack::WindowSize;
       ++index) {
    ResendMessagesStack::Message* slot = _msgsStack.TryGetSlot(static_cast<std::uint32_t>(index));
    // Expiry includes the exact moment: a request sent at 0.5 s is due in a frame at 8.5 s.
    if (slot == nullptr || !slot->IsOccupied() || slot->SendTime + ResendInterval > now) continue;
    // Counts expiries. With no answer to a request sent at 0 s, those at 8, 16 and 24 s give 1, 2
    // and 3 and resend; the one at 32 s gives 4 and gives up.
    slot->SetAttemptsCount(static_cast<std::uint8_t>(slot->AttemptsCount() + 1));
    // Restarting from now, not from the old deadline, keeps a long frame from causing several
    // resends in a row.
    slot->SendTime = now;
    // A copy, because the timeout report below needs the header after the slot has been freed.
    const MessageHeader header = slot->Header();

    if (slot->AttemptsCount() < MaxAttempts) {
      if (TraceOn()) {
        Debug::Log(Modules::Network, LogType::Trace,
                   "[ClientMessageResender] - Resend Message: " + std::to_string(header.MessageType) +
                       " id: " + std::to_string(header.ApiData) + " ");
      }
      if (Sender != nullptr) {
        // Sends the stored bytes, which already hold the index, so an answer to either the first
        // or a repeated copy matches this slot.
        PassDown(Sender, static_cast<EChannel>(slot->Channel), header,
                 {slot->Buffer.get(), static_cast<std::size_t>(slot->BytesToSend)}, slot->BytesToSend);
      }
      continue;
    }

    // The slot is emptied before the calls below and not touched after them, since a subscriber
    // may send and reuse it. Here the receiver is told last, the reverse of Receive.
    auto callback = std::exchange(slot->Callback, nullptr);
    auto taskSource = std::exchange(slot->TaskSource, std::nullopt);
    slot->Free();
    if (callback) Guarded([&] { callback(EMessageStatus::TimeOut); });
    if (taskSource) Guarded([&] { taskSource->TrySetResult(ApiResponse(EMessageStatus::TimeOut)); });
    Guarded([&] { _onSendTimeout(header); });
  }
}

bool ClientMessageResender::HasWaitStatus(bool binary, std::span<const std::uint8_t> buffer,
                                          std::int32_t bodyOffset, std::int32_t bodySize) {
  // An unreadable body is not a wait answer; for a status message Receive then goes on to
  // ExtractStatus, which rejects it too.
  if (!BodyInside(buffer, bodyOffset, bodySize)) return false;
  const auto body = buffer.subspan(static_cast<std::size_t>(bodyOffset), static_cast<std::size_t>(bodySize));
  if (binary) return body.size() >= 2 && body[1] == WaitStatus;
  const std::string text = LowerAscii(body);
  // Only the indented form counts: the value must end its line ("status": 12 does not).
  return text.find("\"status\": 1\r\n") != std::string::npos ||
         text.find("\"status\": 1\n") != std::string::npos;
}

std::optional<EMessageStatus> ClientMessageResender::ExtractStatus(bool binary,
                                                                   std::span<const std::uint8_t> buffer,
                                                                   std::int32_t bodyOffset,
                                                                   std::int32_t bodySize) {
  if (!BodyInside(buffer, bodyOffset, bodySize)) return std::nullopt;
  const auto body = buffer.subspan(static_cast<std::size_t>(bodyOffset), static_cast<std::size_t>(bodySize));
  if (binary) {
    if (body.size() < 2) return std::nullopt;
    return static_cast<EMessageStatus>(body[1]);
  }
  // Lower-casing lets a member written "Status" be found as "status"; it also alters string
  // values, which are not read here.
  const std::string text = LowerAscii(body);
  nlohmann::json json;
  if (!Lumora::AsyncApi::BoundedJson::Parse(text, json).Ok || !json.is_object()) return std::nullopt;
  const auto status = json.find("status");
  // A quoted "1" or a 1.0 is refused, as neither is a JSON integer.
  if (status == json.end() || !status->is_number_integer()) return std::nullopt;
  const auto value = status->get<std::int64_t>();
  // Checked before the cast, so that 256 is refused and not cut down to another status.
  if (value < 0 || value > 255) return std::nullopt;
  return static_cast<EMessageStatus>(value);
}

}  // namespace Korvane::Common::Engine
