// Crash-report metadata: key-value lines a crash reporter attaches to its next report. The crash reporter
// integration installs the sink; without one the values are only kept here. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Korvane::Integrations {

class CrashReport {
 public:
  using Sink = std::function<void(std::string_view key, std::string_view value)>;

  CrashReport() = delete;

  // Keep only values that name the player (name, uid, dates): never keys, sessions or advertising ids.
  static void SetCustomKey(std::string_view key, std::string_view value);
  static void SetSink(Sink sink);
  // The last value of every key set since start (the reporter's view; tests).
  static const std::map<std::string, std::string, std::less<>>& Values();

  struct Internal {
    static void ResetForTests();
  };
};

}  // namespace Korvane::Integrations
