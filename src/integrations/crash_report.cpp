// Crash reporting; see crash_report.h. The crash path runs in a signal handler or the terminate handler,
// so it only reads fixed buffers filled beforehand and writes with open/write/close.
#include "integrations/crash_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/log_output.h"

namespace Korvane::Integrations {

namespace {

// Keeps the last log lines and the metadata in fixed buffers and dumps them to a file when the
// process dies. In normal running LogTap copies log lines into a ring through Keep, and
// SetCustomKey rebuilds the metadata block. On a fatal signal or std::terminate the handlers call
// WriteReport, which reads those buffers, and then hand over to the handler that was there before.
// Install must come first: until it has set the path, WriteReport does nothing, and until it has
// put the tap in place no line is kept.
constexpr std::array<int, 5> FatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Text is not null-terminated; Size says how many bytes count.
struct Line {
  std::array<char, CrashReport::MaxLineBytes> Text{};
  std::size_t Size = 0;
};

struct State {
  CrashReport::Sink Sink;
  std::map<std::string, std::string, std::less<>> Values;
};
State& Current() {
  static State state;
  return state;
}

// What the crash path reads: written under the mutex by normal code, read without it by the crash path.
struct CrashBuffers {
  std::mutex Mutex;
  std::array<Line, CrashReport::KeptLogLines> Lines{};
  std::size_t Next = 0;   // ring position of the next line
  std::size_t Count = 0;  // lines held
  std::array<char, CrashReport::MaxMetadataBytes> Metadata{};
  std::size_t MetadataSize = 0;
  std::array<char, 4096> Path{};  // the crash file; empty: not installed
  // Set by the first report and cleared only by the Internal functions, so a later crash cannot
  // overwrite the first one's file.
  std::atomic<bool> Writing{false};
};
CrashBuffers& Buffers() {
  static CrashBuffers buffers;
  return buffers;
}

void Keep(std::string_view type, std::string_view message) {
  CrashBuffers& b = Buffers();
  const std::lock_guard lock(b.Mutex);
  Line& line = b.Lines[b.Next];
  std::size_t n = 0;
  for (std::string_view part : {std::string_view("["), type, std::string_view("] "), message}) {
    // Once the line is full, take becomes 0 and the remaining parts add nothing. With the prefix
    // "[Log] " of 6 bytes, 394 bytes of the message fit into 400.
    const std::size_t take = std::min(part.size(), line.Text.size() - n);
    std::memcpy(line.Text.data() + n, part.data(), take);
    n += take;
  }
  // One line per entry: a line break inside a message would read as two.
  for (std::size_t i = 0; i < n; ++i)
    if (line.Text[i] == '\n' || line.Text[i] == '\r') line.Text[i] = ' ';
  line.Size = n;
  b.Next = (b.Next + 1) % b.Lines.size();
  b.Count = std::min(b.Count + 1, b.Lines.size());
}

// Passes everything on to the sink it wraps, keeping a copy of each line.
class LogTap final : public Platform::ILogSink {
 public:
  void Log(Platform::LogType type, std::string_view message, const void* context) override {
    // Kept before it is forwarded, so the line is in the ring even if the process dies inside the
    // sink below.
    Keep(Platform::ToString(type), message);
    Inner()->Log(type, message, context);
  }
  void LogException(std::string_view message, const void* context) override {
    Keep("Exception", message);
    Inner()->LogException(message, context);
  }
  void DrawLine(const std::array<float, 3>& start, const std::array<float, 3>& end,
                const std::array<float, 4>& color, float durationSeconds) override {
    Inner()->DrawLine(start, end, color, durationSeconds);
  }
  // The sink below holds lines back until the frame's flush: without passing it on, a quiet run's log
  // would come only with its next error line or at exit.
  void Flush() override { Inner()->Flush(); }
  // Not owned. Install sets it before the tap becomes the current sink, as each call is forwarded
  // through it.
  Platform::ILogSink* _inner = nullptr;

 private:
  Platform::ILogSink* Inner() const { return _inner; }
};
LogTap& Tap() {
  static LogTap tap;
  return tap;
}

void WriteAll(int fd, const char* data, std::size_t size) {
  // write may take fewer bytes than asked, so the rest is offered again; an error or a zero result
  // ends the attempt and leaves the text short.
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}
void WriteText(int fd, const char* text) {
  WriteAll(fd, text, std::strlen(text));
}

// Async-signal-safe: fixed buffers, open/write/close only. Once per process.
void WriteReport(const char* reason, const char* detail) {
  // No lock is taken here: if the crash struck inside Keep or RebuildMetadata, the same thread
  // would wait for a mutex it already holds.
  CrashBuffers& b = Buffers();
  // The path is tested first, so a call before Install does not use up the one report.
  if (b.Path[0] == '\0' || b.Writing.exchange(true)) return;
  const int fd = ::open(b.Path.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteText(fd, "korvane crash report\nreason: ");
  WriteText(fd, reason);
  if (detail != nullptr && detail[0] != '\0') {
    WriteText(fd, ": ");
    WriteAll(fd, detail, ::strnlen(detail, CrashReport::MaxLineBytes));
  }
  WriteText(fd, "\n\nmetadata:\n");
  WriteAll(fd, b.Metadata.data(), b.MetadataSize);
  WriteText(fd, "\nlast log lines:\n");
  const std::size_t count = b.Count;
  // Steps back from Next by the lines held to find the oldest. With 3 lines, (3 + 20 - 3) % 20 is
  // 0; with a full ring and Next at 5 it is 5.
  const std::size_t first = (b.Next + b.Lines.size() - count) % b.Lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Line& line = b.Lines[(first + i) % b.Lines.size()];
    WriteAll(fd, line.Text.data(), std::min(line.Size, line.Text.size()));
    WriteText(fd, "\n");
  }
  ::fsync(fd);
  ::close(fd);
}

// Same index as FatalSignals: entry i is what signal i had before Install.
struct sigaction g_previous[FatalSignals.size()];
std::terminate_handler g_previousTerminate = nullptr;

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "signal SIGSEGV";
    case SIGBUS:
      return "signal SIGBUS";
    case SIGFPE:
      return "signal SIGFPE";
    case SIGILL:
      return "signal SIGILL";
    case SIGABRT:
      return "signal SIGABRT";
    default:
      return "fatal signal";
  }
}

void OnFatalSignal(int signal) {
  WriteReport(SignalName(signal), nullptr);
  // The process ends as it would have: the previous handler (a sanitizer's, or the default) takes it.
  for (std::size_t i = 0; i < FatalSignals.size(); ++i)
    if (FatalSignals[i] == signal) ::sigaction(signal, &g_previous[i], nullptr);
  ::raise(signal);
}

void OnTerminate() {
  std::string what = "no exception";
  if (std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = "an exception of an unknown type";
    }
  }
  // Written before the abort below. The SIGABRT that follows also enters OnFatalSignal, but
  // Writing is already set, so the file keeps the exception text as its reason.
  WriteReport("unhandled exception", what.c_str());
  if (g_previousTerminate != nullptr) g_previousTerminate();
  // Reached only if there was no previous handler or it returned; a terminate handler must not
  // return.
  std::abort();
}

void RebuildMetadata() {
  CrashBuffers& b = Buffers();
  const std::lock_guard lock(b.Mutex);
  std::size_t n = 0;
  // The map is walked in key order, so when the block is full it is the last keys in that order
  // that are cut.
  for (const auto& [key, value] : Current().Values) {
    for (std::string_view part :
         {std::string_view(key), std::string_view(": "), std::string_view(value), std::string_view("\n")}) {
      const std::size_t take = std::min(part.size(), b.Metadata.size() - n);
      std::memcpy(b.Metadata.data() + n, part.data(), take);
      n += take;
    }
  }
  b.MetadataSize = n;
}

}  // namespace

void CrashReport::SetCustomKey(std::string_view key, std::string_view value) {
  State& state = Current();
  state.Values.insert_or_assign(std::string(key), std::string(value));
  RebuildMetadata();
  // The sink sees only values set after it was installed; earlier ones are not replayed.
  if (state.Sink) state.Sink(key, value);
}

void CrashReport::SetSink(Sink sink) {
  Current().Sink = std::move(sink);
}

const std::map<std::string, std::string, std::less<>>& CrashReport::Values() {
  return Current().Values;
}

void CrashReport::Install(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(folder) / CrashFileName;
  std::error_code ec;
  // An old report is moved away before the path is set, since WriteReport truncates the file it
  // opens.
  if (fs::exists(file, ec)) {
    const fs::path previous = fs::path(folder) / PreviousCrashFileName;
    fs::rename(file, previous, ec);
    Platform::LogOutput::Log(Platform::LogType::Warning,
                             "[CrashReport] - the previous run ended in a crash; its report is " +
                                 (ec ? file.string() : previous.string()));
  }
  CrashBuffers& b = Buffers();
  {
    const std::lock_guard lock(b.Mutex);
    const std::string path = file.string();
    // Leaves one byte for the terminator that open needs.
    const std::size_t size = std::min(path.size(), b.Path.size() - 1);
    std::memcpy(b.Path.data(), path.data(), size);
    b.Path[size] = '\0';
  }
  // A static initialiser runs once per process, so a second Install skips it. Running it again
  // could make the tap its own inner sink and record our own handlers as the previous ones, and
  // both would then call themselves without end.
  static const bool installed = [] {
    Tap()._inner = Platform::LogOutput::CurrentSink();
    Platform::LogOutput::SetSink(&Tap());
    g_previousTerminate = std::set_terminate(&OnTerminate);
    for (std::size_t i = 0; i < FatalSignals.size(); ++i) {
      struct sigaction action {};
      action.sa_handler = &OnFatalSignal;
      sigemptyset(&action.sa_mask);
      // The signal stays unblocked while its handler runs, so the raise in OnFatalSignal is
      // delivered at once.
      action.sa_flags = SA_NODEFER;
      ::sigaction(FatalSignals[i], &action, &g_previous[i]);
    }
    return true;
  }();
  (void)installed;
}

std::string CrashReport::KeptLines() {
  CrashBuffers& b = Buffers();
  const std::lock_guard lock(b.Mutex);
  std::string text;
  const std::size_t first = (b.Next + b.Lines.size() - b.Count) % b.Lines.size();
  for (std::size_t i = 0; i < b.Count; ++i) {
    const Line& line = b.Lines[(first + i) % b.Lines.size()];
    text.append(line.Text.data(), line.Size);
    text += '\n';
  }
  return text;
}

void CrashReport::Internal::ResetForTests() {
  // Clears the values and the sink; the crash path, the handlers and the log tap stay as Install
  // left them.
  Current() = State{};
  CrashBuffers& b = Buffers();
  const std::lock_guard lock(b.Mutex);
  b.Next = b.Count = b.MetadataSize = 0;
  b.Writing = false;
}

void CrashReport::Internal::WriteCrashFile(std::string_view reason) {
  // WriteReport needs a null-terminated text, which a string_view does not promise.
  const std::string text(reason);
  WriteReport(text.c_str(), nullptr);
  // Lets a test write more than one report in the same process.
  Buffers().Writing = false;
}

}  // namespace Korvane::Integrations
