// Standard input as lines over a pipe: lines reach the main thread in order with their line ends removed,
// an overlong line is dropped with a warning, a last line without its line end counts, the end of input
// ends the reading, and a stop does not wait for input that never comes.
#include "platform/standard_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/task_scheduler.h"

namespace Platform {
namespace {

class StandardInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::ResetDefault();
    TaskScheduler::Main().Reset();
    StandardInput::ResetForTests();
    ASSERT_EQ(::pipe(_pipe), 0);
  }
  void TearDown() override {
    StandardInput::ResetForTests();
    TaskScheduler::Main().Reset();
    if (_pipe[0] >= 0) ::close(_pipe[0]);
    if (_pipe[1] >= 0) ::close(_pipe[1]);
  }
  void Write(const std::string& text) const {
    ASSERT_EQ(::write(_pipe[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseWriter() {
    ::close(_pipe[1]);
    _pipe[1] = -1;
  }
  // Reads until the end of input (or the cap), one frame at a time.
  std::vector<std::string> ReadAll(int maxFrames = 100) {
    std::vector<std::string> lines;
    for (int i = 0; i < maxFrames; ++i) {
      auto next = StandardInput::ReadLineAsync();
      for (int f = 0; f < 5 && !next.IsCompleted(); ++f) FrameLoop::Main().StepFrame(0.01);
      if (!next.IsCompleted() || !next.GetResult()) break;
      lines.push_back(*next.GetResult());
    }
    return lines;
  }
  int _pipe[2] = {-1, -1};
  LogCapture log;
};

TEST_F(StandardInputTest, LinesArriveInOrderAndTheEndOfInputEndsTheReading) {
  StandardInput::Start(_pipe[0]);
  const std::string overlong(StandardInput::MaxLineBytes + 1, 'x');
  const std::string longest(StandardInput::MaxLineBytes, 'y');
  Write("state:active\r\nexit\n\n" + overlong + "\n" + longest + "\nterminate");
  CloseWriter();
  ASSERT_TRUE(StandardInput::WaitForQueuedForTests(7));  // five lines, the dropped one and the end
  const std::vector<std::string> lines = ReadAll();
  EXPECT_EQ(lines, (std::vector<std::string>{"state:active", "exit", "", longest, "terminate"}));
  EXPECT_TRUE(log.Contains("[StandardInput] - a line of 4097 bytes was dropped (longest line 4096 bytes)"));
  EXPECT_FALSE(StandardInput::IsRunning()) << "the worker ends with the input";

  auto after = StandardInput::ReadLineAsync();
  FrameLoop::Main().StepFrame(0.01);
  ASSERT_TRUE(after.IsCompleted());
  EXPECT_FALSE(after.GetResult().has_value()) << "nothing more after the end";
}

TEST_F(StandardInputTest, StopDoesNotWaitForInputThatNeverComes) {
  StandardInput::Start(_pipe[0]);
  auto pending = StandardInput::ReadLineAsync();
  FrameLoop::Main().StepFrame(0.01);
  EXPECT_FALSE(pending.IsCompleted());
  StandardInput::Stop();  // the writer stays open: a blocking read would never return
  EXPECT_FALSE(StandardInput::IsRunning());
  FrameLoop::Main().StepFrame(0.01);
  ASSERT_TRUE(pending.IsCompleted());
  EXPECT_FALSE(pending.GetResult().has_value());
}

}  // namespace
}  // namespace Platform
