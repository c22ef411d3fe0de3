// Tests of the multicast event: order, throwing handlers, changes during a raise.
#include "framework/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log_output.h"

namespace Lumora {
namespace {

// Checks the event by recording handler calls in captured variables and comparing them after each
// raise. The cases go from plain ordering and tokens to handlers that throw, change the list or
// raise again while running, and end with the subscription object that owns a token. An event is
// declared before whatever refers to it, so it is destroyed last.
TEST(Event, RaisesInOrderAndUnsubscribes) {
  Event<int, const std::string&> event;
  std::vector<std::string> calls;
  const auto a =
      event.Subscribe([&](int v, const std::string& s) { calls.push_back("a" + std::to_string(v) + s); });
  event.Subscribe([&](int v, const std::string& s) { calls.push_back("b" + std::to_string(v) + s); });
  event.Raise(1, "x");
  EXPECT_TRUE(event.Unsubscribe(a));
  EXPECT_FALSE(event.Unsubscribe(a));
  EXPECT_FALSE(event.Unsubscribe(0));
  event.Raise(2, "y");
  EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "b2y"}));
  EXPECT_EQ(event.Count(), 1u);
  EXPECT_EQ(event.Subscribe(nullptr), 0u);
}

TEST(Event, ThrowingHandlerIsLoggedAndOthersRun) {
  Platform::LogCapture capture;
  Event<> event;
  int ran = 0;
  event.Subscribe([] { throw std::runtime_error("handler failed"); });
  event.Subscribe([&] { ++ran; });
  event.Raise();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(capture.Contains("handler failed"));
}

TEST(Event, ChangesDuringRaise) {
  Event<> event;
  std::vector<std::string> calls;
  // Both tokens are captured by reference because they get their values only after the lambda is
  // built; the lambda reads them at the raise.
  EventToken second = 0;
  EventToken self = 0;
  self = event.Subscribe([&] {
    calls.push_back("first");
    event.Unsubscribe(self);    // removes itself while running
    event.Unsubscribe(second);  // a later handler removed: not called in this raise
    // Many additions move the list; they start running with the next raise.
    for (int i = 0; i < 40; ++i) event.Subscribe([&] { calls.push_back("added"); });
  });
  second = event.Subscribe([&] { calls.push_back("second"); });
  event.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  event.Raise();
  // The outermost raise has erased the two removed entries, so just the 40 additions remain.
  EXPECT_EQ(calls.size(), 40u);
  EXPECT_EQ(event.Count(), 40u);
}

// The nested raise clears the event while the first handler is still running in the outer one.
// Entries are only marked dead, so the outer raise then skips the second handler and erases both
// at its end.
TEST(Event, NestedRaiseAndClearInsideHandler) {
  Event<int> event;
  std::vector<int> seen;
  event.Subscribe([&](int depth) {
    seen.push_back(depth);
    if (depth == 0) event.Raise(1);
  });
  event.Subscribe([&](int depth) {
    if (depth == 1) event.Clear();
  });
  event.Raise(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  EXPECT_TRUE(event.Empty());
}

TEST(EventSubscription, UnsubscribesOnDestructionAndMove) {
  Event<> event;
  int calls = 0;
  {
    EventSubscription<> sub(event, [&] { ++calls; });
    // The move empties sub, so only moved unsubscribes.
    EventSubscription<> moved = std::move(sub);
    event.Raise();
  }
  event.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(event.Empty());
}

}  // namespace
}  // namespace Lumora
