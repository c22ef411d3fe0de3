// Standard input of the process as lines: a worker thread reads the descriptor and queues each line; the
// main thread takes them one by one (ReadLineAsync resumes on the frame loop). A line longer than
// MaxLineBytes is dropped (reported once on the main thread); the end of input is queued as the last entry.
// The worker waits on the descriptor in short polls, so stopping it never waits on a blocked read.
// Start, Stop, ReadLineAsync and ResetForTests: main thread; the worker is its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/task.h"

namespace Platform {

class StandardInput {
 public:
  StandardInput() = delete;

  // 4 KiB: a supervisor command is a few bytes; anything longer is not one and must not grow memory.
  static constexpr std::size_t MaxLineBytes = 4096;
  // Milliseconds the worker waits on the descriptor before it looks at the stop flag again.
  static constexpr int PollMilliseconds = 50;

  // Starts the worker on the descriptor (the process's standard input by default); a second call while
  // it runs does nothing. The descriptor stays the caller's.
  static void Start(int fd = 0);
  // Asks the worker to stop and joins it (within one poll interval); queued entries stay.
  static void Stop();
  static bool IsRunning();

  // The next line (without its line end, a trailing carriage return removed), at the first frame after the
  // worker queued it; std::nullopt at the end of input or after Stop with nothing queued. Dropped lines
  // are logged as a warning and skipped.
  static Task<std::optional<std::string>> ReadLineAsync();

  // Blocks until the worker has queued at least `count` entries since the last take, or the worker ended
  // (tests: lines written to a pipe are then certain to be there without waiting on frames).
  static bool WaitForQueuedForTests(std::size_t count);
  // Stops the worker and forgets every queued entry.
  static void ResetForTests();
};

}  // namespace Platform
