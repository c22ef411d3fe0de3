// Channel layers: round trips of a small lobby request through transcoder, resend window and loopbacks to
// an in-process server and back; per-frame cost of the resend window's pass with all 64 slots busy.
#include <benchmark/benchmark.h>

#include <vector>

#include "messaging/binary_loop_back.h"
#include "messaging/binary_serializer.h"
#include "messaging/client_message_resender.h"
#include "messaging/transcoder.h"
#include "platform/clock.h"
#include "platform/task_scheduler.h"

namespace {

using namespace Lumora::AsyncApi;
using Korvane::Common::Engine::ClientMessageResender;
using Korvane::Common::Engine::ResendMessagesStack;

constexpr std::uint8_t PingType = 5;
constexpr std::uint8_t StatusType = 0;

class IPingApi {
 public:
  virtual ~IPingApi() = default;
  virtual void Ping(std::int32_t value) = 0;
};
class IPingClientApi {
 public:
  virtual ~IPingClientApi() = default;
  virtual void Status(std::uint8_t msg, EMessageStatus status) = 0;
};

// Serves both ends of the request direction: the client's instance writes with Ping, the server's
// instance reads with ReadMessage and passes the value to its receiver.
class PingTranscoder final : public ATranscoder<BinarySerializer, IPingApi> {
 public:
  using ATranscoder::ATranscoder;
  ApiTask Ping(std::int32_t value) {
    StartMessage();
    Serializer.SetInt32("value", value);
    return SendMessage(PingType, EChannel::Reliable);
  }
  std::int32_t CurrentRequest = 0;

 protected:
  void ReadMessage(MessageHeader header) override {
    // Stored before the dispatch because Ping carries just the value: PingServer reads this field
    // during the call to say which request it answers. The next message overwrites it, so it is
    // good only for the length of that call.
    CurrentRequest = header.ApiData;
    if (header.MessageType != PingType) Detail::ThrowUnknownMessageId(header.MessageType);
    Receiver->Ping(Serializer.GetInt32("value"));
  }
};

class PingClientTranscoder final : public ATranscoder<BinarySerializer, IPingClientApi> {
 public:
  using ATranscoder::ATranscoder;
  ApiTask Status(std::uint8_t msg, EMessageStatus status, std::int32_t request) {
    StartMessage();
    Serializer.SetByte("msg", msg);
    Serializer.SetByte("status", static_cast<std::uint8_t>(status));
    return SendMessage(StatusType, EChannel::Reliable, request);
  }

 protected:
  void ReadMessage(MessageHeader header) override {
    if (header.MessageType != StatusType) Detail::ThrowUnknownMessageId(header.MessageType);
    // Read into a local first because C++ leaves the evaluation order of function arguments open;
    // two reads inside the call could swap msg and status. The order here matches the one Status
    // writes.
    const std::uint8_t msg = Serializer.GetByte("msg");
    Receiver->Status(msg, static_cast<EMessageStatus>(Serializer.GetByte("status")));
  }
};

class PingServer final : public IPingApi {
 public:
  // Runs inside serverRequests' ReadMessage, so the reply goes out while CurrentRequest still
  // belongs to this message.
  void Ping(std::int32_t) override {
    static_cast<void>(Replies->Status(PingType, EMessageStatus::Ok, Requests->CurrentRequest));
  }
  // Neither pointer is owned. Channel sets both in its constructor, which has to happen before the
  // first request is read.
  PingTranscoder* Requests = nullptr;
  PingClientTranscoder* Replies = nullptr;
};

class CountingClient final : public IPingClientApi {
 public:
  void Status(std::uint8_t, EMessageStatus) override { ++Answers; }
  std::int64_t Answers = 0;
};

// The offline lobby channel: client transcoder -> resend window -> loopback -> server, and back.
struct Channel {
  // The resender is wired into both directions: it is the sender behind the client's requests and
  // the receiver in front of the client's replies, so it sees a request leave and its answer
  // return.
  Channel() {
    request.SetSender(&resender);
    resender.SetSender(&toServer);
    toServer.SetReceiver(&serverRequests);
    server.Requests = &serverRequests;
    server.Replies = &serverReplies;
    serverReplies.SetSender(&toClient);
    toClient.SetReceiver(&resender);
    resender.SetReceiver(&clientReplies);
  }
  // Time moves first, then requests are delivered, which makes the server queue its replies, then
  // replies are delivered, and last the resender looks at what is still unanswered. Delivering
  // before the resend pass lets an answer that arrives in this frame count.
  void Frame() {
    Platform::Clock::Default().StepFrame(1.0 / 60.0);
    toServer.ReadMessages();
    toClient.ReadMessages();
    resender.ProcessUnrespondedMessages();
  }

  // Members are built in declaration order, and several take an earlier one as an argument: the
  // resender takes the stack, serverRequests the server and clientReplies the client. Keep each of
  // those ahead of its user.
  ResendMessagesStack stack;
  ClientMessageResender resender{stack, [] { return true; }};
  BinaryLoopBack toServer{1};
  BinaryLoopBack toClient{1};
  PingServer server;
  PingTranscoder request{nullptr, nullptr};
  PingTranscoder serverRequests{&server};
  PingClientTranscoder serverReplies{nullptr};
  CountingClient client;
  PingClientTranscoder clientReplies{&client};
};

// Round trips per second: `inFlight` requests sent in one frame, answered two frames later.
void BM_LobbyRoundTrip(benchmark::State& state) {
  // The clock and the main scheduler are process-wide, so they are reset to keep one run's time
  // and pending work out of the next.
  Platform::Clock::ResetDefault();
  Platform::TaskScheduler::Main().Reset();
  const int inFlight = static_cast<int>(state.range(0));
  Channel channel;
  std::vector<ApiTask> tasks(static_cast<std::size_t>(inFlight));
  for (auto _ : state) {
    for (auto& task : tasks) task = channel.request.Ping(7);
    channel.Frame();
    channel.Frame();
    benchmark::DoNotOptimize(tasks.back().IsCompleted());
  }
  // Checks the total, so lost or doubled answers turn the result into an error. For example, 1,000
  // iterations with 32 in flight must give exactly 32,000 answers.
  if (channel.client.Answers != static_cast<std::int64_t>(state.iterations()) * inFlight) {
    state.SkipWithError("not every request was answered");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * inFlight);
  state.counters["round_trips_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * inFlight, benchmark::Counter::kIsRate);
  Platform::TaskScheduler::Main().Reset();
}
BENCHMARK(BM_LobbyRoundTrip)->Arg(1)->Arg(32);

// The resend window's per-frame pass over 64 pending requests of which none is due.
void BM_ResendPassFullWindow(benchmark::State& state) {
  Platform::Clock::ResetDefault();
  Platform::TaskScheduler::Main().Reset();
  Channel channel;
  channel.resender.SetSender(&NullSender::Instance());  // requests go nowhere and stay pending
  std::vector<ApiTask> tasks;
  // With indices starting at 1, the last of 95 requests has index 95, and a window of 64 slots
  // then begins at 95 - 63 = 32. Going past 64 requests also makes the window slide before it is
  // measured.
  for (int i = 0; i < 95; ++i) tasks.push_back(channel.request.Ping(i));  // window 32..95: all 64 busy
  for (std::uint32_t index = 32; index < 96; ++index) {
    // An error raised before the timed loop makes the loop run zero iterations, so a partly filled
    // window yields no timing.
    if (!channel.stack.TryGetSlot(index)->IsOccupied()) state.SkipWithError("window not full");
  }
  // The clock is not stepped in this loop, so no request comes due and each pass meets the same 64
  // pending slots.
  for (auto _ : state) {
    channel.resender.ProcessUnrespondedMessages();
    benchmark::ClobberMemory();
  }
  // One item is one pass over the window, not one slot.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  Platform::TaskScheduler::Main().Reset();
}
BENCHMARK(BM_ResendPassFullWindow);

}  // namespace
