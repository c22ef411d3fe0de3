// Proves the per-message and per-frame paths of the channel layers allocate nothing after warm-up: a
// binary chain over the loopback (the battle and offline shape) and the resend window's per-frame pass.
// Replaces the global allocation functions of this test executable with counting ones.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "messaging/binary_loop_back.h"
#include "messaging/channel_doubles_test.h"
#include "messaging/client_message_resender.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_allocations{0};

void* CountedAllocate(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// Counts allocations made between construction and Stop.
class AllocationCounter {
 public:
  AllocationCounter() {
    g_allocations = 0;
    g_counting = true;
  }
  ~AllocationCounter() { g_counting = false; }
  std::size_t Stop() {
    g_counting = false;
    return g_allocations.load();
  }
};
}  // namespace

void* operator new(std::size_t size) {
  return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
  return CountedAllocate(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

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
