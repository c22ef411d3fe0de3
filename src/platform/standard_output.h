// Standard output of the process as the program writes lines to it, with a scoped capture for tests.
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

namespace StandardOutput {
// One line; goes to the capture when one is installed, else to stdout.
void WriteLine(std::string_view text);
}  // namespace StandardOutput

class StandardOutputCapture {
 public:
  StandardOutputCapture();
  ~StandardOutputCapture();
  StandardOutputCapture(const StandardOutputCapture&) = delete;
  StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;
  const std::vector<std::string>& Lines() const { return _lines; }

 private:
  friend void StandardOutput::WriteLine(std::string_view text);
  std::vector<std::string> _lines;
  StandardOutputCapture* _previous = nullptr;
};

// Whether the engine's log passes messages on: all, errors only, or none. Installs itself around the
// current log sink on first use. Any thread.
class EngineLogSwitch {
 public:
  static bool Enabled();
  static void SetEnabled(bool enabled);
  static bool ErrorsOnly();
  static void SetErrorsOnly(bool errorsOnly);
  // Back to enabled, all messages, and the sink that was installed before (tests).
  static void ResetForTests();
};

}  // namespace Platform
