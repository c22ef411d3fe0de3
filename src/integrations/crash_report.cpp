// Crash-report metadata; see crash_report.h. Main thread only.
#include "integrations/crash_report.h"

#include <utility>

namespace Korvane::Integrations {

namespace {
struct State {
  CrashReport::Sink Sink;
  std::map<std::string, std::string, std::less<>> Values;
};
State& Current() {
  static State state;
  return state;
}
}  // namespace

void CrashReport::SetCustomKey(std::string_view key, std::string_view value) {
  State& state = Current();
  state.Values.insert_or_assign(std::string(key), std::string(value));
  if (state.Sink) state.Sink(key, value);
}

void CrashReport::SetSink(Sink sink) {
  Current().Sink = std::move(sink);
}

const std::map<std::string, std::string, std::less<>>& CrashReport::Values() {
  return Current().Values;
}

void CrashReport::Internal::ResetForTests() {
  Current() = State{};
}

}  // namespace Korvane::Integrations
