// Tests of the standard-output capture, the engine-log switch and the immediate-mode panel stand-in.
#include "platform/standard_output.h"

#include <gtest/gtest.h>

#include "platform/debug_panel.h"
#include "platform/log_output.h"

namespace Platform {
namespace {

// Drives the log switch, the line capture and the panel through their public calls and checks the
// visible outcome. The switch is global state, so its test resets it before the last message and
// leaves nothing behind for later tests.
TEST(EngineLogSwitch, PassesAllErrorsOnlyOrNothing) {
  LogCapture log;
  EngineLogSwitch::SetErrorsOnly(true);
  LogOutput::Log(LogType::Warning, "quiet");
  LogOutput::Log(LogType::Error, "loud");
  EngineLogSwitch::SetEnabled(false);
  LogOutput::Log(LogType::Error, "silenced");
  EngineLogSwitch::ResetForTests();
  // A plain Log message would be dropped by either setting, so its arrival shows that the reset
  // cleared both.
  LogOutput::Log(LogType::Log, "back");
  EXPECT_FALSE(log.Contains("quiet"));
  EXPECT_TRUE(log.Contains("loud"));
  EXPECT_FALSE(log.Contains("silenced"));
  EXPECT_TRUE(log.Contains("back"));
}

TEST(StandardOutput, ACaptureTakesTheLines) {
  StandardOutputCapture out;
  StandardOutput::WriteLine("FPS: 15, sessions: 3");
  EXPECT_EQ(out.Lines(), std::vector<std::string>{"FPS: 15, sessions: 3"});
}

TEST(DebugPanel, RecordsControlsAndDeliversPressesOnce) {
  DebugPanel panel;
  panel.Press("Go");
  panel.Flip("On");
  panel.Begin();
  panel.Label("Hello");
  EXPECT_TRUE(panel.Toggle("On", false));
  EXPECT_TRUE(panel.Button("Go", 50));
  EXPECT_TRUE(panel.HasLabel("Hello"));
  // The first pass made three controls; the count of one below shows that Begin starts a new list.
  panel.Begin();
  EXPECT_FALSE(panel.Button("Go"));
  EXPECT_EQ(panel.Controls().size(), 1u);
}

}  // namespace
}  // namespace Platform
