// Tests of the action timeline driven by a manual clock.
#include "framework/action_timeline.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/clock.h"
#include "platform/log_output.h"

namespace Lumora::Utils {
namespace {

// Drives an ActionTimeline from a clock that moves only when a test steps it, so due times and run
// order are exact. A test schedules recorded callbacks, advances time through Frame, which steps
// the clock and then calls Update, and compares the names gathered in calls with the expected
// order. Names are interned, so a second Record of the same name can cancel an entry scheduled by
// the first. The later tests cover refused input, due times too large to advance, shared handles
// and Action equality.
class ActionTimelineTest : public ::testing::Test {
 protected:
  // Long frames must move game time by their whole length here.
  ActionTimelineTest() { clock.SetMaximumDeltaTime(100.0f); }

  Action Record(std::string name) {
    // Equality looks at the key and the tag, not at what the lambda does, so a freshly built
    // Action matches one already queued.
    return Action::Keyed(this, Intern(name), [this, name] { calls.push_back(name); });
  }
  // One stable tag per name so Actions with the same name compare equal.
  const void* Intern(const std::string& name) {
    for (const auto& n : names) {
      if (*n == name) return n.get();
    }
    // The tag is the string's address, so each string has its own allocation: growing the vector
    // moves the pointers but not the strings.
    names.push_back(std::make_unique<std::string>(name));
    return names.back().get();
  }
  void Frame(double seconds) {
    // The clock moves first because Update runs an entry only when the time is strictly past its
    // due time.
    clock.StepFrame(seconds);
    timeline.Update();
  }

  Platform::Clock clock;
  // Declared after clock because the timeline keeps a pointer to it, and the clock has to outlive
  // the timeline.
  ActionTimeline timeline{20, &clock};
  std::vector<std::string> calls;
  std::vector<std::unique_ptr<std::string>> names;
};

// The list ends up as a, b, early and is consumed from the back: b was inserted behind a because
// only strictly earlier entries are walked past.
TEST_F(ActionTimelineTest, SameDueTimeRunsNewestFirst) {
  timeline.AddAction(Record("a"), 1.0f);
  timeline.AddAction(Record("b"), 1.0f);
  timeline.AddAction(Record("early"), 0.5f);
  Frame(1.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"early", "b", "a"}));
}

TEST_F(ActionTimelineTest, ZeroDelayWaitsForTheClockToMove) {
  Frame(0.1);
  timeline.AddAction(Record("now"), 0.0f);
  timeline.Update();  // same frame, clock unchanged
  EXPECT_TRUE(calls.empty());
  Frame(0.016);
  EXPECT_EQ(calls.size(), 1u);
}

// The next due time counts from the previous due time, not from the current one. At 3.5 the
// entries for 1, 2 and 3 run and 4 is queued; counting from 3.5 would give 4.5, and the frame at
// 4.1 would run nothing.
TEST_F(ActionTimelineTest, LateFrameRunsEveryMissedRepeatAtFixedCadence) {
  timeline.AddAction(Record("tick"), 1.0f, 1.0f);  // first due at T = 1
  Frame(3.5);                                      // T + 2.5
  EXPECT_EQ(calls.size(), 3u);
  Frame(0.4);  // 3.9: not yet due at 4
  EXPECT_EQ(calls.size(), 3u);
  Frame(0.2);  // 4.1
  EXPECT_EQ(calls.size(), 4u);
}

// The real-time repeat is due at 0.5 and 1.0, reached by the frames ending at 0.6 and 1.1, while
// the game-time entry stays queued.
TEST_F(ActionTimelineTest, RealTimeActionsRunWhileGameTimeIsPaused) {
  clock.SetTimeScale(0.0f);
  timeline.AddUnscaledAction(Record("real"), 0.5f, 0.5f);
  timeline.AddAction(Record("game"), 0.5f);
  Frame(0.6);
  Frame(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"real", "real"}));
}

TEST_F(ActionTimelineTest, RemoveAllOccurrencesFromBothLists) {
  timeline.RemoveAllActionOccurrences(Record("absent"));
  for (int i = 0; i < 2; ++i) timeline.AddAction(Record("x"), 1.0f + static_cast<float>(i));
  timeline.AddUnscaledAction(Record("x"), 1.0f);
  timeline.AddAction(Record("y"), 1.0f);
  timeline.RemoveAllActionOccurrences(Record("x"));
  EXPECT_EQ(timeline.ScaledCount(), 1u);
  EXPECT_EQ(timeline.UnscaledCount(), 0u);
  Frame(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"y"}));
}

// The repeat is queued again before the callback runs, so the removal inside it finds that entry.
// Without it, the first one-second frame would run the callback several times.
TEST_F(ActionTimelineTest, CallbackMayCancelItsOwnRepeat) {
  int runs = 0;
  Action self;
  // The lambda captures self by reference: a copy taken here would still be the empty Action and
  // would match nothing.
  self = Action::Keyed(this, &runs, [&] {
    ++runs;
    timeline.RemoveAllActionOccurrences(self);
  });
  timeline.AddAction(self, 0.1f, 0.1f);
  Frame(1.0);
  Frame(1.0);
  EXPECT_EQ(runs, 1);
}

TEST_F(ActionTimelineTest, ThrowingCallbackIsLoggedAndOthersRun) {
  Platform::LogCapture capture;
  timeline.AddAction(Action::Keyed(this, nullptr, [] { throw std::runtime_error("timer failed"); }), 0.1f);
  timeline.AddAction(Record("after"), 0.2f);
  Frame(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
  EXPECT_TRUE(capture.Contains("timer failed"));
}

// A negative delay is finite and therefore accepted. The nested entry is due at 0 while the time
// is 1, and the loop looks at the back of the list again after each callback, so it runs within
// the same Update.
TEST_F(ActionTimelineTest, ActionAddedWhileProcessingRunsWhenAlreadyDue) {
  timeline.AddAction(Action::Keyed(this, nullptr, [&] { timeline.AddAction(Record("nested"), -1.0f); }),
                     0.1f);
  Frame(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"nested"}));
}

TEST_F(ActionTimelineTest, RepeatIntervalOfZeroOrLessIsRefused) {
  for (float interval : {0.0f, -1.0f}) {
    EXPECT_THROW(timeline.AddAction(Record("loop"), 0.0f, interval), ArgumentOutOfRangeException) << interval;
  }
  EXPECT_EQ(timeline.ScaledCount(), 0u);
}

TEST_F(ActionTimelineTest, NonFiniteDelaysAndRepeatsAreRefused) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float delay;
    float repeat;
  } cases[] = {{nan, ActionTimeline::NoRepeat},
               {inf, ActionTimeline::NoRepeat},
               {-inf, ActionTimeline::NoRepeat},
               {0.0f, inf},
               {0.0f, -inf},
               {nan, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_THROW(timeline.AddAction(Record("bad"), c.delay, c.repeat), ArgumentOutOfRangeException)
        << c.delay << " / " << c.repeat;
  }
  EXPECT_EQ(timeline.ScaledCount(), 0u);
  // A huge but finite repeat is a plain long interval.
  timeline.AddAction(Record("rare"), 0.0f, std::numeric_limits<float>::max());
  // The entry runs once; its repeat is then due at about 3.4e38 s, far beyond this frame.
  Frame(1e10);
  EXPECT_EQ(calls.size(), 1u);
}

// At 2,592,000 s neighbouring floats are 0.25 apart, so adding 0.1 would round back to the same
// value. Due times held as double still advance, giving runs at +0.1, +0.2 and +0.3 and leaving
// +0.4 queued.
TEST_F(ActionTimelineTest, ShortRepeatKeepsItsCadenceAfterWeeksOfUptime) {
  clock.StepFrame(30.0 * 24 * 3600);  // a battle server a month up
  timeline.AddUnscaledAction(Record("tick"), 0.1f, 0.1f);
  Frame(0.35);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(timeline.UnscaledCount(), 1u);
}

TEST_F(ActionTimelineTest, RepeatThatCannotAdvanceIsRefusedOrDropped) {
  constexpr double spacingOneBelow = 9007199254740992.0;  // 2^53: doubles above it are 2 apart
  // At 2^54, adding 0.75 rounds back to the same double, so AddAction refuses the repeat.
  clock.StepFrame(spacingOneBelow * 2);
  EXPECT_THROW(timeline.AddUnscaledAction(Record("stuck"), 0.0f, 0.75f), ArgumentOutOfRangeException);

  // Due just below 2^53 the first repeat still moves, onto 2^53, where the next one no longer can.
  Platform::Clock late;
  late.StepFrame(spacingOneBelow - 1.0);
  ActionTimeline lateTimeline(4, &late);
  int runs = 0;
  // Due at 2^53 - 1; adding 0.75 rounds up to 2^53, so the repeat is accepted. From 2^53 the same
  // addition changes nothing: that entry still runs, as the second call, but is not queued again.
  lateTimeline.AddUnscaledAction(Action::Keyed(&runs, nullptr, [&] { ++runs; }), 0.0f, 0.75f);
  Platform::LogCapture capture;
  late.StepFrame(8.0);
  lateTimeline.Update();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(lateTimeline.UnscaledCount(), 0u);
  EXPECT_TRUE(capture.Contains("repeat dropped"));
}

TEST(ActionTimeline, CopiesShareEntriesAndUnconstructedTimelineLogs) {
  Platform::Clock clock;
  ActionTimeline owner(4, &clock);
  // The copy holds the same shared state, so an action added through it runs when the owner
  // updates.
  ActionTimeline copy = owner;
  int runs = 0;
  copy.AddAction(Action::Keyed(&runs, nullptr, [&] { ++runs; }), 0.0f);
  clock.StepFrame(0.1);
  owner.Update();
  EXPECT_EQ(runs, 1);

  (void)Logger::Debug::EnabledModules();
  Platform::LogCapture capture;
  ActionTimeline never;
  never.Update();
  EXPECT_TRUE(capture.Contains("[ActionTimeline] - _entires is null! Something wrong"));
}

struct Target {
  int hits = 0;
  void Hit() { ++hits; }
};

TEST(Action, IdentityIsFunctionAndObject) {
  Target a;
  Target b;
  EXPECT_EQ(Action::Of<&Target::Hit>(&a), Action::Of<&Target::Hit>(&a));
  EXPECT_FALSE(Action::Of<&Target::Hit>(&a) == Action::Of<&Target::Hit>(&b));
  Action::Of<&Target::Hit> (&a)();
  EXPECT_EQ(a.hits, 1);
  // Static, so the lambda can use it without a capture; only a captureless lambda converts to a
  // plain function pointer.
  static int freeCalls = 0;
  void (*f)() = [] { ++freeCalls; };
  Action{f}();
  EXPECT_EQ(Action(f), Action(f));
  EXPECT_EQ(freeCalls, 1);
}

}  // namespace
}  // namespace Lumora::Utils
