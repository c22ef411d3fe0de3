// Test doubles of the channel tests: recording layers, raw message builders, a small binary request API
// with its client and server transcoders, and a fixture that drives the manual clock. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "messaging/binary_serializer.h"
#include "messaging/transceiver.h"
#include "messaging/transcoder.h"
#include "platform/clock.h"
#include "platform/task.h"

namespace Lumora::AsyncApi::Testing {

struct RecordedMessage {
  MessageHeader Header;
  std::vector<std::uint8_t> Body;  // BodySize bytes from the body offset
  bool IsError = false;
};

// Copies what reaches it; OnReceive runs after the copy (it may throw).
class RecordingReceiver : public IReceiver {
 public:
  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override {
    Record(header, buffer, bodyOffset, false);
    if (OnReceive) OnReceive(header);
  }
  void ReceiveError(MessageHeader header, std::span<const std::uint8_t> buffer,
                    std::int32_t bodyOffset) override {
    Record(header, buffer, bodyOffset, true);
  }
  void SetSender(ISender* sender) override { Sender = sender; }

  std::vector<RecordedMessage> Messages;
  std::function<void(const MessageHeader&)> OnReceive;
  ISender* Sender = nullptr;

 private:
  void Record(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset,
              bool error) {
    RecordedMessage message{header, {}, error};
    if (!buffer.empty()) {
      const auto body = buffer.subspan(static_cast<std::size_t>(bodyOffset), header.BodySize);
      message.Body.assign(body.begin(), body.end());
    }
    Messages.push_back(std::move(message));
  }
};

struct SentMessage {
  EChannel Channel = EChannel::Reliable;
  MessageHeader Header;
  std::vector<std::uint8_t> Bytes;  // the first bytesToSend bytes of the buffer
};

// Copies every message handed down; completes with Ok, or throws when Fail is set.
class RecordingSender : public ISender {
 public:
  ApiTask Send(EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override {
    if (Fail) throw std::runtime_error("sender down");
    Sent.push_back({channel, header, {buffer.begin(), buffer.begin() + bytesToSend}});
    return CompletedApiTask();
  }
  void SetReceiver(IReceiver* receiver) override { Receiver = receiver; }

  std::vector<SentMessage> Sent;
  IReceiver* Receiver = nullptr;
  bool Fail = false;
};

// A whole message (header then body) as it lies in a buffer.
inline std::vector<std::uint8_t> MakeMessage(std::uint8_t messageType, std::vector<std::uint8_t> body,
                                             std::int32_t apiData = 0,
                                             ENetworkEncoding encoding = ENetworkEncoding::Binary,
                                             bool system = false) {
  MessageHeader header;
  header.ApiData = apiData;
  header.SetEncoding(encoding);
  header.SetIsSystemMessage(system);
  header.MessageType = messageType;
  header.BodySize = static_cast<std::uint16_t>(body.size());
  std::vector<std::uint8_t> bytes(MessageHeader::SizeHeader + body.size());
  header.Write(bytes);
  if (!body.empty()) std::memcpy(bytes.data() + MessageHeader::SizeHeader, body.data(), body.size());
  return bytes;
}

inline std::vector<std::uint8_t> TextBytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// Delivers a whole message (as MakeMessage builds it) to a receiver the way a binary transport does.
inline void DeliverTo(IReceiver& receiver, const std::vector<std::uint8_t>& message) {
  receiver.Receive(MessageHeader::FromBuffer(message, 0), message, MessageHeader::SizeHeader);
}

// [SECTION] A small request API over the binary serializer

enum ETestApiMessage : std::uint8_t { Ping = 5 };
enum ETestClientMessage : std::uint8_t { Status = 0, Pong = 7 };

// Client to server.
class ITestApi {
 public:
  virtual ~ITestApi() = default;
  virtual void Ping(std::int32_t value) = 0;
};

// Server to client: the status message of a request and a sync message.
class ITestClientApi {
 public:
  virtual ~ITestClientApi() = default;
  virtual void StatusMessage(std::uint8_t msg, EMessageStatus status) = 0;
  virtual void Pong(std::int32_t value) = 0;
};

class TestApiTranscoder final : public ATranscoder<BinarySerializer, ITestApi> {
 public:
  using ATranscoder::ATranscoder;

  ApiTask Ping(std::int32_t value) {
    StartMessage();
    Serializer.SetInt32("value", value);
    return SendMessage(ETestApiMessage::Ping, EChannel::Reliable);
  }
  // The index of the request being read, for the server's status reply.
  std::int32_t CurrentRequest = 0;

 protected:
  void ReadMessage(MessageHeader header) override {
    CurrentRequest = header.ApiData;
    switch (header.MessageType) {
      case ETestApiMessage::Ping:
        Receiver->Ping(Serializer.GetInt32("value"));
        return;
      default:
        Detail::ThrowUnknownMessageId(header.MessageType);
    }
  }
};

class TestClientApiTranscoder final : public ATranscoder<BinarySerializer, ITestClientApi> {
 public:
  using ATranscoder::ATranscoder;

  ApiTask StatusMessage(std::uint8_t msg, EMessageStatus status, std::int32_t request) {
    StartMessage();
    Serializer.SetByte("msg", msg);
    Serializer.SetByte("status", static_cast<std::uint8_t>(status));
    return SendMessage(ETestClientMessage::Status, EChannel::Reliable, request);
  }
  ApiTask Pong(std::int32_t value) {
    StartMessage();
    Serializer.SetInt32("value", value);
    return SendMessage(ETestClientMessage::Pong, EChannel::Reliable);
  }

 protected:
  void ReadMessage(MessageHeader header) override {
    switch (header.MessageType) {
      case ETestClientMessage::Status: {
        const std::uint8_t msg = Serializer.GetByte("msg");
        Receiver->StatusMessage(msg, static_cast<EMessageStatus>(Serializer.GetByte("status")));
        return;
      }
      case ETestClientMessage::Pong:
        Receiver->Pong(Serializer.GetInt32("value"));
        return;
      default:
        Detail::ThrowUnknownMessageId(header.MessageType);
    }
  }
};

// [SECTION] Fixture

// A fresh manual clock (long frame steps allowed) and a fresh task scheduler per test.
class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Clock().SetMaximumDeltaTime(1000.0f);
    Platform::TaskScheduler::Main().Reset();
  }
  void TearDown() override {
    Platform::TaskScheduler::Main().Reset();
    Platform::Clock::ResetDefault();
  }

  static Platform::Clock& Clock() { return Platform::Clock::Default(); }
  // Starts the next frame `seconds` later.
  static void Step(double seconds = 1.0 / 60.0) { Clock().StepFrame(seconds); }
  // Starts frames until the frame number is reached.
  static void StepToFrame(std::int64_t frame) {
    while (Clock().FrameCount() < frame) Step();
  }
  // Starts a frame at the game time (exactly representable values keep the arithmetic exact).
  static void StepToTime(double time) { Clock().StepFrame(time - Clock().Time()); }
};

}  // namespace Lumora::AsyncApi::Testing
