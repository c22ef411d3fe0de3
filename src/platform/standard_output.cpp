// Standard output and the engine-log switch. Main thread (the log filter is thread-safe).
#include "platform/standard_output.h"

#include <atomic>
#include <cstdio>

#include "platform/log_output.h"

namespace Platform {

namespace {

// Sends program lines either to stdout or to the newest live capture, and filters engine log
// messages through a sink wrapped around whichever sink was current. The capture pointer is a
// plain global, while the two filter flags are atomics read as messages arrive. The filter joins
// the sink chain through the setters, which install it before they store their flag, and
// ResetForTests takes it out again.
StandardOutputCapture* g_capture = nullptr;
std::atomic<bool> g_enabled{true};
std::atomic<bool> g_errorsOnly{false};

// Passes on what the switch allows to the sink that was current when it was installed.
class SwitchSink final : public ILogSink {
 public:
  void Log(LogType type, std::string_view message, const void* context) override {
    if (!g_enabled.load()) return;
    if (g_errorsOnly.load() && type != LogType::Error && type != LogType::Assert &&
        type != LogType::Exception)
      return;
    Inner().Log(type, message, context);
  }
  // Bypasses the errors-only test, since an exception would pass it anyway; only the enabled flag
  // silences it.
  void LogException(std::string_view message, const void* context) override {
    if (g_enabled.load()) Inner().LogException(message, context);
  }
  void DrawLine(const std::array<float, 3>& start, const std::array<float, 3>& end,
                const std::array<float, 4>& color, float duration) override {
    Inner().DrawLine(start, end, color, duration);
  }
  void Flush() override { Inner().Flush(); }
  ILogSink* inner = nullptr;

 private:
  // Dereferences without a check, so inner must be set before the switch becomes the current sink.
  // Install keeps that order.
  ILogSink& Inner() { return *inner; }
};

SwitchSink g_switch;

void Install() {
  // A second install would make the switch its own inner sink, and Log would then recurse without
  // end.
  if (LogOutput::CurrentSink() == &g_switch) return;
  g_switch.inner = LogOutput::CurrentSink();
  LogOutput::SetSink(&g_switch);
}

}  // namespace

void StandardOutput::WriteLine(std::string_view text) {
  if (g_capture != nullptr) {
    g_capture->_lines.emplace_back(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Captures nest as a stack through _previous, so they must be destroyed in reverse order of
// creation.
StandardOutputCapture::StandardOutputCapture() : _previous(g_capture) {
  g_capture = this;
}

StandardOutputCapture::~StandardOutputCapture() {
  g_capture = _previous;
}

bool EngineLogSwitch::Enabled() {
  return g_enabled.load();
}
void EngineLogSwitch::SetEnabled(bool enabled) {
  Install();
  g_enabled = enabled;
}
bool EngineLogSwitch::ErrorsOnly() {
  return g_errorsOnly.load();
}
void EngineLogSwitch::SetErrorsOnly(bool errorsOnly) {
  Install();
  g_errorsOnly = errorsOnly;
}
void EngineLogSwitch::ResetForTests() {
  g_enabled = true;
  g_errorsOnly = false;
  if (LogOutput::CurrentSink() == &g_switch) LogOutput::SetSink(g_switch.inner);
}

}  // namespace Platform
