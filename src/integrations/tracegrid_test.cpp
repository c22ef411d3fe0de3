// Tests of the metrics facade: inert without an agent, timers and counters reach an installed one.
#include "integrations/tracegrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"

namespace Korvane::Integrations::Metrics {
namespace {

class Sink final : public ITracegridSink {
 public:
  void RecordTimer(std::string_view name, double ms) override {
    lines.push_back(std::string(name) + " " + std::to_string(static_cast<int>(ms)));
  }
  void Increment(std::string_view name, std::int64_t amount) override {
    lines.push_back(std::string(name) + " +" + std::to_string(amount));
  }
  std::vector<std::string> lines;
};

TEST(Tracegrid, DoesNothingWithoutAnAgentAndReportsToOne) {
  Platform::Clock::ResetDefault();
  Tracegrid::Increment("ignored", 1);
  { auto timer = Tracegrid::Timer("ignored"); }
  Sink sink;
  Tracegrid::SetSink(&sink);
  {
    auto timer = Tracegrid::Timer("MsgExecTime.Input");
    Platform::Clock::Default().AdvanceRealTime(0.25);
  }
  Tracegrid::Increment("RecvMsgSize", 48);
  Tracegrid::SetSink(nullptr);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"MsgExecTime.Input 250", "RecvMsgSize +48"}));
}

}  // namespace
}  // namespace Korvane::Integrations::Metrics
