// Tests of the ring buffer: newest-first order, push-out, errors with their exact texts.
#include "framework/circular_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Lumora::Utils {
namespace {

// Checks the ring buffer through its contents in front-to-back order, which Items copies out with
// the iterators, and through the exact texts of its exceptions, which MessageOf catches. Small
// capacities make the start index wrap after a few pushes, so order, push-out and removal are
// tested across the end of the storage.
std::vector<std::string> Items(const CircularBuffer<std::string>& b) {
  return {b.begin(), b.end()};
}

// Only E is caught; another exception type escapes and fails the test. A call that throws nothing
// yields a text that matches no expected message.
template <typename E, typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "<no error>";
}

TEST(CircularBuffer, PushFrontKeepsNewestAndReturnsPushedOut) {
  CircularBuffer<std::string> b(3);
  EXPECT_EQ(b.PushFront("a"), "");
  b.PushFront("b");
  b.PushFront("c");
  EXPECT_TRUE(b.IsFull());
  // The items a, b and c went to slots 2, 1 and 0, so the front wraps back to slot 2 and pushes
  // out a, the oldest.
  EXPECT_EQ(b.PushFront("d"), "a");
  EXPECT_EQ(Items(b), (std::vector<std::string>{"d", "c", "b"}));
  EXPECT_EQ(b[0], "d");
  EXPECT_EQ(b[2], "b");
  b[1] = "C";
  EXPECT_EQ(b.Front(), "d");
  b.PopBack();
  EXPECT_EQ(b.Back(), "C");
  EXPECT_EQ(b.Size(), 2);
  b.Clear();
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_TRUE(Items(b).empty());
}

TEST(CircularBuffer, ConstructWithItems) {
  CircularBuffer<std::string> full(2, {"x", "y"});
  EXPECT_TRUE(full.IsFull());
  EXPECT_EQ(Items(full), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(full.PushFront("z"), "y");
  EXPECT_EQ(Items(full), (std::vector<std::string>{"z", "x"}));
  CircularBuffer<std::string> part(4, {"x"});
  // The given item sits in slot 0, so w wraps to slot 3 and iteration goes from slot 3 to slot 0.
  part.PushFront("w");
  EXPECT_EQ(Items(part), (std::vector<std::string>{"w", "x"}));
  EXPECT_EQ(part.Back(), "x");
}

TEST(CircularBuffer, PopBackReleasesTheSlot) {
  auto shared = std::make_shared<int>(1);
  CircularBuffer<std::shared_ptr<int>> b(2);
  b.PushFront(shared);
  EXPECT_EQ(shared.use_count(), 2);
  // Moving the end index alone would leave the count at 2; the slot is overwritten with an empty
  // pointer.
  b.PopBack();
  EXPECT_EQ(shared.use_count(), 1);
}

TEST(CircularBuffer, Errors) {
  EXPECT_EQ(MessageOf<ArgumentException>([] { CircularBuffer<int> b(0); }),
            "Circular buffer cannot have negative or zero capacity.");
  try {
    CircularBuffer<int> b(1, {1, 2});
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Too many items to fit circular buffer");
    EXPECT_EQ(e.ParamName(), "items");
  }
  CircularBuffer<int> b(5);
  EXPECT_EQ(MessageOf<InvalidOperationException>([&] { (void)b.Front(); }), "Cannot access an empty buffer.");
  EXPECT_EQ(MessageOf<InvalidOperationException>([&] { (void)b.Back(); }), "Cannot access an empty buffer.");
  EXPECT_EQ(MessageOf<InvalidOperationException>([&] { b.PopBack(); }),
            "Cannot take elements from an empty buffer.");
  EXPECT_EQ(MessageOf<IndexOutOfRangeException>([&] { (void)b[0]; }),
            "Cannot access index 0. Buffer is empty");
  b.PushFront(1);
  b.PushFront(2);
  // The limit is the size, not the capacity: slots exist for five items, but only indexes 0 and 1
  // are in use.
  EXPECT_EQ(MessageOf<IndexOutOfRangeException>([&] { (void)b[2]; }),
            "Cannot access index 2. Buffer size is 2");
  EXPECT_EQ(MessageOf<IndexOutOfRangeException>([&] { (void)b[-1]; }),
            "Cannot access index -1. Buffer size is 2");
}

}  // namespace
}  // namespace Lumora::Utils
