// Standard input worker and its hand-over queue. The queue is shared with the worker under a mutex.
#include "platform/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/log_output.h"

namespace Platform {

namespace {

struct Entry {
  enum class EKind : std::uint8_t { Line, Dropped, End } Kind = EKind::Line;
  std::string Text;
  std::size_t Bytes = 0;  // Dropped: length of the dropped line
};

// Mutex guards Entries and Ended. StopRequested is atomic because Run tests it without the lock.
struct Reader {
  std::mutex Mutex;
  std::condition_variable Queued;
  std::deque<Entry> Entries;
  bool Ended = false;  // the worker finished (end of input, an error or Stop)
  std::atomic<bool> StopRequested{false};
  std::thread Worker;
};

Reader& State() {
  static Reader reader;
  return reader;
}

// Notifying after the lock is released lets a woken waiter take the mutex at once.
void Push(Reader& reader, Entry entry) {
  {
    std::lock_guard lock(reader.Mutex);
    // The end entry and the ended flag change together, so a reader that sees the end sees it ended.
    if (entry.Kind == Entry::EKind::End) reader.Ended = true;
    reader.Entries.push_back(std::move(entry));
  }
  reader.Queued.notify_all();
}

void Run(int fd) {
  Reader& reader = State();
  std::string line;
  bool overlong = false;
  std::size_t overlongBytes = 0;
  char buffer[1024];
  bool endOfInput = false;
  while (!reader.StopRequested.load()) {
    pollfd wait{fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, StandardInput::PollMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      endOfInput = true;
      break;
    }
    // A timeout returns to the loop condition, which is how a silent descriptor still lets Stop
    // finish.
    if (ready == 0) continue;
    const ssize_t count = ::read(fd, buffer, sizeof(buffer));
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero means end of input; any other read error is handled the same way, so readers still get
    // an End entry.
    if (count <= 0) {
      endOfInput = true;
      break;
    }
    for (ssize_t i = 0; i < count; ++i) {
      const char c = buffer[i];
      if (c != '\n') {
        if (overlong) {
          ++overlongBytes;
        } else if (line.size() < StandardInput::MaxLineBytes) {
          line.push_back(c);
        } else {
          overlong = true;
          // The byte that does not fit is counted too: with 4096 stored, the next one gives 4097.
          // Later bytes add one each, and the newline is not counted.
          overlongBytes = line.size() + 1;
          line.clear();
        }
        continue;
      }
      if (overlong) {
        Push(reader, {Entry::EKind::Dropped, {}, overlongBytes});
        overlong = false;
        overlongBytes = 0;
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Push(reader, {Entry::EKind::Line, std::move(line), 0});
      // A moved-from string has unspecified contents, so it is emptied before the next line is
      // gathered.
      line.clear();
    }
  }
  // After Stop this block is skipped: an unfinished line is discarded and no End entry is queued.
  if (endOfInput) {
    // A last line without its line end still counts; an overlong one is still dropped.
    if (overlong) {
      Push(reader, {Entry::EKind::Dropped, {}, overlongBytes});
    } else if (!line.empty()) {
      if (line.back() == '\r') line.pop_back();
      Push(reader, {Entry::EKind::Line, std::move(line), 0});
    }
    Push(reader, {Entry::EKind::End, {}, 0});
  }
  {
    // On the Stop path nothing has set Ended yet, and WaitForQueuedForTests would otherwise keep
    // waiting.
    std::lock_guard lock(reader.Mutex);
    reader.Ended = true;
  }
  reader.Queued.notify_all();
}

}  // namespace

void StandardInput::Start(int fd) {
  Reader& reader = State();
  if (reader.Worker.joinable()) {
    std::lock_guard lock(reader.Mutex);
    if (!reader.Ended) return;
  }
  // A worker that ended by itself is still joinable, and assigning over a joinable std::thread
  // terminates the process. The join runs without the mutex, which Run locks once more after its
  // End entry, and before Ended is cleared, so the old worker cannot set it again.
  if (reader.Worker.joinable()) reader.Worker.join();
  // Must precede the new thread, or Run could see the old request and leave at once.
  reader.StopRequested = false;
  {
    std::lock_guard lock(reader.Mutex);
    reader.Ended = false;
  }
  reader.Worker = std::thread(Run, fd);
}

void StandardInput::Stop() {
  Reader& reader = State();
  reader.StopRequested = true;
  // Joining makes the thread no longer joinable, which also completes a pending ReadLineAsync.
  if (reader.Worker.joinable()) reader.Worker.join();
}

bool StandardInput::IsRunning() {
  Reader& reader = State();
  std::lock_guard lock(reader.Mutex);
  return reader.Worker.joinable() && !reader.Ended;
}

Task<std::optional<std::string>> StandardInput::ReadLineAsync() {
  Reader& reader = State();
  for (;;) {
    auto ready = [&reader] {
      std::lock_guard lock(reader.Mutex);
      return !reader.Entries.empty() || reader.Ended || !reader.Worker.joinable();
    };
    Task<void> wait = WaitUntil(ready);
    co_await wait;
    Entry entry;
    {
      std::lock_guard lock(reader.Mutex);
      // The queue is checked before anything else, so lines queued before a stop are still
      // delivered.
      if (reader.Entries.empty()) co_return std::nullopt;  // stopped or never started
      entry = std::move(reader.Entries.front());
      reader.Entries.pop_front();
    }
    switch (entry.Kind) {
      case Entry::EKind::Line:
        co_return std::move(entry.Text);
      case Entry::EKind::End:
        co_return std::nullopt;
      case Entry::EKind::Dropped:
        LogOutput::Log(LogType::Warning, "[StandardInput] - a line of " + std::to_string(entry.Bytes) +
                                             " bytes was dropped (longest line " +
                                             std::to_string(MaxLineBytes) + " bytes)");
        // Leaves only the switch; the loop then waits for the next entry.
        break;
    }
  }
}

bool StandardInput::WaitForQueuedForTests(std::size_t count) {
  Reader& reader = State();
  std::unique_lock lock(reader.Mutex);
  reader.Queued.wait(lock, [&] { return reader.Entries.size() >= count || reader.Ended; });
  // False means the worker ended with fewer entries than asked for.
  return reader.Entries.size() >= count;
}

void StandardInput::ResetForTests() {
  // The worker must be gone first, or it could queue more after the clear.
  Stop();
  Reader& reader = State();
  std::lock_guard lock(reader.Mutex);
  reader.Entries.clear();
  reader.Ended = false;
}

}  // namespace Platform
