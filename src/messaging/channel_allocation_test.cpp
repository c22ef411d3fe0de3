// Proves the per-message and per-frame paths of the channel layers allocate nothing after warm-up: a
// binary chain over the loopback (the battle and offline shape) and the resend window's per-frame pass.
// Counts with the replaced global allocation functions of testing/alloc_counter.h.
#include <gtest/gtest.h>

#include "messaging/binary_loop_back.h"
#include "messaging/channel_doubles_test.h"
#include "messaging/client_message_resender.h"
#include "testing/alloc_counter.h"

using Testing::AllocationCounter;

namespace Lumora::AsyncApi {
namespace {

class CountingApi final : public Testing::ITestApi {
 public:
  void Ping(std::int32_t value) override { Sum += value; }
  std::int64_t Sum = 0;
};

class ChannelAllocation : public Testing::ChannelTest {};

TEST_F(ChannelAllocation, BinaryMessagesOverTheLoopbackAllocateNothingAfterWarmUp) {
  CountingApi api;
  Testing::TestApiTranscoder client(nullptr, nullptr);
  Lz4MessageCompressionTransceiver clientStage;
  BinaryLoopBack loopBack(1);
  Lz4MessageCompressionTransceiver serverStage;
  Testing::TestApiTranscoder server(&api);
  client.SetSender(&clientStage);
  clientStage.SetSender(&loopBack);
  loopBack.SetReceiver(&serverStage);
  serverStage.SetReceiver(&server);

  auto frames = [&](int count) {
    for (int frame = 0; frame < count; ++frame) {
      Step();
      loopBack.ReadMessages();
      for (int message = 0; message < 20; ++message) static_cast<void>(client.Ping(1));
    }
  };
  frames(10);
  AllocationCounter counter;
  frames(200);
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(api.Sum, 209 * 20);  // everything but the last frame's messages arrived
}

TEST_F(ChannelAllocation, TheResendPassOverABusyWindowAllocatesNothing) {
  Korvane::Common::Engine::ResendMessagesStack stack;
  Korvane::Common::Engine::ClientMessageResender resender(stack, [] { return true; });
  Testing::RecordingSender sender;
  resender.SetSender(&sender);
  Testing::TestApiTranscoder client(&resender, nullptr);
  std::vector<ApiTask> pending;
  for (int i = 0; i < 63; ++i) pending.push_back(client.Ping(i));

  AllocationCounter counter;
  for (int frame = 0; frame < 200; ++frame) {
    Step(0.02);  // 4 s in all: nothing expires
    resender.ProcessUnrespondedMessages();
  }
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(sender.Sent.size(), 63u);
}

}  // namespace
}  // namespace Lumora::AsyncApi
