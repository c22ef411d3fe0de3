// Test support of the lobby HTTP channel: a recording network manager, a local HTTPS server playing the
// profile server and match maker on 127.0.0.1, and bounded pump loops. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/logger.h"
#include "messaging/current_message.h"
#include "messaging/http/http_peer.h"
#include "messaging/http/http_protocol.h"
#include "messaging/http/network_manager_services.h"
#include "messaging/json_serializer.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "platform/task.h"
#include "platform/web_request_test_server.h"

namespace Korvane::Network::Stack::Testing {

class FakeNetworkManager final : public INetworkManagerServices {
 public:
  std::optional<std::string> UserAuthorizedIdText() const override { return LoginId; }
  std::uint16_t GdInfoVersion() const override { return Version; }
  void SetOnlineCount(std::int32_t count) override { OnlineCount = count; }
  void SetCollectFps(bool value) override { CollectFps.push_back(value); }
  void RaiseNetworkError(MessageHeader header, std::span<const std::uint8_t> buffer,
                         std::int32_t bodyOffset) override {
    const auto body = buffer.subspan(static_cast<std::size_t>(bodyOffset), header.BodySize);
    Errors.emplace_back(header, std::string(body.begin(), body.end()));
  }

  std::optional<std::string> LoginId;
  std::uint16_t Version = 0;
  std::int32_t OnlineCount = 100;
  std::vector<bool> CollectFps;
  std::vector<std::pair<MessageHeader, std::string>> Errors;
};

// One request as the server saw it.
struct ReceivedRequest {
  std::string Path;
  std::string Body;
  std::string ContentType;
  std::string Cookie;
};

struct ServerReply {
  int Status = 200;
  std::string Body = "[]";
  std::string SetCookie;
  bool Hold = false;  // answer only after Release() (or 10 s)
};

// HTTPS on 127.0.0.1:<free port>; "/profile/x" and "/mm/x" record the request and answer with Respond.
class LobbyTestServer {
 public:
  using Responder = std::function<ServerReply(const ReceivedRequest& request, std::size_t index)>;

  LobbyTestServer() {
    for (const char* path : {"/profile/x", "/mm/x"}) {
      _https.Server().Post(path,
                           [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    }
    _https.Start();
  }
  ~LobbyTestServer() {
    Release();
    _https.Stop();
  }

  std::string Url(const std::string& path) const { return _https.Url(path); }
  int Port() const { return _https.Port(); }

  void SetResponder(Responder responder) {
    std::lock_guard lock(_mutex);
    _responder = std::move(responder);
  }
  std::vector<ReceivedRequest> Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  std::size_t RequestCount() const {
    std::lock_guard lock(_mutex);
    return _requests.size();
  }
  void Release() {
    {
      std::lock_guard lock(_mutex);
      _released = true;
    }
    _releasedCv.notify_all();
  }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(_mutex);
    ReceivedRequest request{req.path, req.body, req.get_header_value("Content-Type"),
                            req.get_header_value("Cookie")};
    _requests.push_back(request);
    const std::size_t index = _requests.size() - 1;
    const ServerReply reply = _responder ? _responder(request, index) : ServerReply{};
    if (reply.Hold) _releasedCv.wait_for(lock, std::chrono::seconds(10), [this] { return _released; });
    lock.unlock();
    res.status = reply.Status;
    if (!reply.SetCookie.empty()) res.set_header("Set-Cookie", reply.SetCookie);
    res.set_header("Connection", "close");  // frees the server's worker at once
    res.set_content(reply.Body, "application/json");
  }

  mutable std::mutex _mutex;
  std::condition_variable _releasedCv;
  bool _released = false;
  Responder _responder;
  std::vector<ReceivedRequest> _requests;
  Platform::Testing::TestHttpsServer _https;
};

// The layer above a peer: records what comes up (body bytes and the current-message marker at that
// moment) and mirrors the state the peer gives it.
class RecordingLayer final : public ITransceiver {
 public:
  struct Delivery {
    MessageHeader Header;
    std::string Body;  // BodySize bytes from the offset
    std::size_t BufferSize = 0;
    std::uint8_t Marker = 0;
    bool IsError = false;
  };

  void Receive(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset) override {
    Record(header, buffer, bodyOffset, false);
    if (ThrowOnType && *ThrowOnType == header.MessageType) throw std::runtime_error("layer above failed");
  }
  void ReceiveError(MessageHeader header, std::span<const std::uint8_t> buffer,
                    std::int32_t bodyOffset) override {
    Record(header, buffer, bodyOffset, true);
  }
  void SetSender(ISender*) override {}
  void SetReceiver(IReceiver*) override {}
  ApiTask Send(EChannel, MessageHeader, std::span<std::uint8_t>, std::int32_t) override {
    return Lumora::AsyncApi::CompletedApiTask();
  }
  ETransceiverState State() const override { return Mirrored; }
  void SetState(ETransceiverState state) override { Mirrored = state; }

  std::vector<Delivery> Deliveries;
  ETransceiverState Mirrored = ETransceiverState::Disconnected;
  std::optional<std::uint8_t> ThrowOnType;

 private:
  void Record(MessageHeader header, std::span<const std::uint8_t> buffer, std::int32_t bodyOffset,
              bool error) {
    const auto body = buffer.subspan(static_cast<std::size_t>(bodyOffset), header.BodySize);
    Deliveries.push_back({header, std::string(body.begin(), body.end()), buffer.size(),
                          Lumora::AsyncApi::CurrentMessage::Get(), error});
  }
};

// A whole JSON-encoded message (header, body, zero padding) as the transcoders hand it down.
inline std::vector<std::uint8_t> JsonMessage(
    std::uint8_t type, std::int32_t apiData,
    const std::function<void(Lumora::AsyncApi::JsonSerializer&)>& fill, bool system = false) {
  std::vector<std::uint8_t> buffer(4096);
  MessageHeader header;
  header.ApiData = apiData;
  header.MessageType = type;
  header.SetEncoding(Lumora::AsyncApi::ENetworkEncoding::Json);
  header.SetIsSystemMessage(system);
  if (fill) {
    Lumora::AsyncApi::JsonSerializer serializer;
    serializer.StartMessage(buffer.data() + MessageHeader::SizeHeader, 4096 - MessageHeader::SizeHeader);
    fill(serializer);
    header.BodySize =
        static_cast<std::uint16_t>(serializer.WriteEnd(buffer.data() + MessageHeader::SizeHeader, true));
  }
  header.Write(buffer);
  buffer.resize(header.SizeWithHeader());
  return buffer;
}

inline void SendTo(ISender& sender, std::vector<std::uint8_t> message) {
  const MessageHeader header = MessageHeader::FromBuffer(message, 0);
  static_cast<void>(
      sender.Send(EChannel::Reliable, header, message, static_cast<std::int32_t>(message.size())));
}

inline std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline HttpClientSettings TrustingSettings() {
  HttpClientSettings settings;
  settings.CaFile = Platform::Testing::TestCertificate::Get().CertFile;
  return settings;
}

// Fresh manual clock and scheduler, session and marker cleared, every log module on.
class HttpChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Platform::TaskScheduler::Main().Reset();
    HttpPeer::Internal::ResetSessionForTests();
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
  }
  void TearDown() override {
    Platform::TaskScheduler::Main().Reset();
    Platform::Clock::ResetDefault();
    HttpPeer::Internal::ResetSessionForTests();
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
    Platform::Preferences::ResetForTests();
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  }

  // Every log module on (tests that look at the network's own log lines).
  static void EnableAllLogModules() {
    Platform::Preferences::SetInt("LogModules", -1);
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  }

  // Frames of the lobby pumps (send, wait a little on the sockets, receive) until done() or the cap
  // (about 10 s of socket waits). Returns done().
  static bool PumpUntil(HttpProtocol& protocol, const std::function<bool()>& done, int maxFrames = 500) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      protocol.ProcessOutgoingEvents();
      protocol.WaitForNetwork(20);
      protocol.ProcessIncomingEvents(false);
    }
    return done();
  }
};

}  // namespace Korvane::Network::Stack::Testing
