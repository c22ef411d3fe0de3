// Test fixture of the profile controllers: the shipped design data (a private, adjustable copy), a fresh
// profile over ProfileStorageNull and the local profile channel built as the game root builds it (binary
// transcoders, delay-1 loopbacks, the resend window), with the router at the server end. Each request is
// sent as the lobby sends it and pumped until answered. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "core/shipped_design_data_test.h"
#include "framework/random_manager.h"
#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/server_settings.h"
#include "messaging/binary_loop_back.h"
#include "messaging/client_message_resender.h"
#include "messaging/current_message.h"
#include "profile/server/lobby_test_support_test.h"
#include "profile/server/profile_api_router.h"
#include "profile/server/profile_api_transcoder.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_storage_disk.h"

namespace Korvane::Profile::Testing {

using namespace Api::Testing;
using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::BinaryLoopBack;
using Lumora::AsyncApi::EMessageStatus;
using Lumora::AsyncApi::MessageHeader;

// The shipped design data, imported once per test process into a root the tests may adjust.
inline GDI::GDInfo& ShippedRoot() { return *Common::Core::Testing::ShippedDesignDataRoot(); }

// The first design item of class T that passes the test.
template <class T>
const T* FindItem(const GDI::GdInfoSection* section, const std::function<bool(const T&)>& test = {}) {
  if (section == nullptr) return nullptr;
  for (const auto& item : section->Types()) {
    const auto* typed = dynamic_cast<const T*>(item.get());
    if (typed != nullptr && (!test || test(*typed))) return typed;
  }
  return nullptr;
}

// Forwards to the next sender and keeps each header: what the reply transcoder sent, in order.
class HeaderTap : public Lumora::AsyncApi::ISender {
 public:
  ApiTask Send(Lumora::AsyncApi::EChannel channel, MessageHeader header, std::span<std::uint8_t> buffer,
               std::int32_t bytesToSend) override {
    Headers.push_back(header);
    return Next->Send(channel, header, buffer, bytesToSend);
  }
  void SetReceiver(Lumora::AsyncApi::IReceiver* receiver) override { Next->SetReceiver(receiver); }

  Lumora::AsyncApi::ISender* Next = nullptr;
  std::vector<MessageHeader> Headers;
};

class ControllerTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
    ShippedRoot().Init();
    Store::Testing::SetUtcNow(2026, 3, 10, 12);
    Lumora::Utils::RandomManager::SeedForTests(1234);

    profile.InfoMut().Uid = 0x0102030405060708ull;
    profile.SetupFreshProfile();
    context = RequestContext(profile, &replies, storage);
    router = std::make_unique<ProfileApiRouter>(context, nullptr);
    server = std::make_unique<Api::ProfileApiTranscoder<BinarySerializer>>(router.get());

    requests.SetSender(&resender);
    resender.SetSender(&toServer);
    toServer.SetReceiver(server.get());
    server->ClientApi = &replies;
    tap.Next = &toClient;
    replies.SetSender(&tap);
    toClient.SetReceiver(&resender);
    resender.SetReceiver(&client);
    // Timers that a fresh profile has due are settled once, so every test starts from a quiet profile.
    Send([](Api::IProfileApi& api) { return api.CheckTimers(); });
  }
  void TearDown() override {
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
    LobbyTest::TearDown();
  }

  void Frame(double seconds = 0.1) {
    Step(seconds);
    toServer.ReadMessages();
    toClient.ReadMessages();
    resender.ProcessUnrespondedMessages();
    Platform::TaskScheduler::Main().RunUpdateFrame(Clock().Time(), Clock().UnscaledTime());
  }

  // Sends one request through the client transcoder and pumps until its status arrives. Returns the
  // status; lobby.Calls then holds what reached the lobby for it, tap.Headers the headers sent.
  EMessageStatus Send(const std::function<ApiTask(Api::IProfileApi&)>& request) {
    lobby.Calls.clear();
    tap.Headers.clear();
    auto status = std::make_shared<std::optional<EMessageStatus>>();
    auto waiting = [](ApiTask task,
                      std::shared_ptr<std::optional<EMessageStatus>> out) -> Platform::Task<void> {
      const Lumora::AsyncApi::ApiResponse response = co_await task;
      *out = response.Status;
    }(request(requests), status);
    for (int i = 0; i < 20 && !*status; ++i) Frame();
    EXPECT_TRUE(*status) << "no answer";
    return status->value_or(EMessageStatus::TimeOut);
  }

  // The status line of a request id as the lobby records it.
  static std::string StatusLine(Api::EProfileApiMessage msg, EMessageStatus status) {
    return "StatusMessage(" + std::to_string(static_cast<int>(msg)) + "," +
           std::to_string(static_cast<int>(status)) + ")";
  }

  Store::PlayerProfile profile = Store::PlayerProfile::CreateEmpty();
  Store::ProfileStorageNull<BinarySerializer> storage;
  RequestContext context;
  std::unique_ptr<ProfileApiRouter> router;

  Common::Engine::ResendMessagesStack stack;
  Common::Engine::ClientMessageResender resender{stack, [] { return true; }};
  BinaryLoopBack toServer{1}, toClient{1};
  HeaderTap tap;
  RecordingProfileClientApi lobby;
  Api::ProfileApiTranscoder<BinarySerializer> requests;
  std::unique_ptr<Api::ProfileApiTranscoder<BinarySerializer>> server;
  Api::ProfileClientApiTranscoder<BinarySerializer> replies{nullptr};
  Api::ProfileClientApiTranscoder<BinarySerializer> client{&lobby};
};

}  // namespace Korvane::Profile::Testing
