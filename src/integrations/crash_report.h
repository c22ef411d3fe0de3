// Crash reporting of the client: key-value metadata a crash report carries, the last 20 log lines, and
// the report itself, written to a crash file in the data folder when the process ends on an unhandled
// exception or a fatal signal; the next start mentions it in one line. The crash reporter integration
// may install a sink for the metadata. Metadata: main thread; the log tap: any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Korvane::Integrations {

class CrashReport {
 public:
  using Sink = std::function<void(std::string_view key, std::string_view value)>;

  static constexpr std::size_t KeptLogLines = 20;
  // Bytes of a kept log line; the rest is cut (a report is read by people, not replayed).
  static constexpr std::size_t MaxLineBytes = 400;
  // Bytes of the metadata block: three short entries of the player's name, uid and date.
  static constexpr std::size_t MaxMetadataBytes = 1024;
  static constexpr std::string_view CrashFileName = "crash.txt";
  // The report a start has mentioned: only the newest is kept, so the folder holds two reports at most.
  static constexpr std::string_view PreviousCrashFileName = "crash.previous.txt";

  CrashReport() = delete;

  // Keep only values that name the player (name, uid, dates): never keys, sessions or advertising ids.
  static void SetCustomKey(std::string_view key, std::string_view value);
  static void SetSink(Sink sink);
  // The last value of every key set since start (the reporter's view; tests).
  static const std::map<std::string, std::string, std::less<>>& Values();

  // Starts capturing into `folder` (once per process; a later call changes the folder only): taps the
  // log output for the last lines, and on std::terminate or SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT
  // writes the crash file before the process ends as it would have. A crash file left by the previous
  // run is mentioned in one log line and kept as the previous report.
  static void Install(const std::string& folder);
  // The last kept log lines, oldest first (tests).
  static std::string KeptLines();

  struct Internal {
    static void ResetForTests();
    // Writes the crash file now, as a crash would (tests).
    static void WriteCrashFile(std::string_view reason);
  };
};

}  // namespace Korvane::Integrations
