// Engine log output stand-in: forwards to the installed sink, stderr by default. Any thread.
#include "platform/log_output.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>

namespace Platform {

// Routes log lines, exceptions and debug lines to one sink at a time: the one installed, or a
// buffered stderr sink when none is. The free functions load the current sink and call it.
// BufferedStreamSink gathers lines and writes them in blocks, LogFileSink puts one or two of those
// behind a file and stderr, and LogCapture installs itself for its lifetime and records what
// arrives.
const char* ToString(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  // Reached only by a value that is none of the enumerators.
  return "Unknown";
}

namespace {

// Never destroyed, so lines logged from other static destructors still reach stderr; the exit handler
// writes what is held and switches to unbuffered writes for whatever exit code logs after it.
BufferedStreamSink& DefaultSink() {
  static BufferedStreamSink* const sink = [] {
    // Built in static storage by placement new, so no destructor is registered for it.
    alignas(BufferedStreamSink) static unsigned char storage[sizeof(BufferedStreamSink)];
    auto* created = new (storage) BufferedStreamSink(stderr);
    // Runs at exit, long after the static pointer is set, so calling DefaultSink inside does not
    // re-enter this initialiser.
    std::atexit([] {
      DefaultSink().Flush();
      DefaultSink().SetUnbuffered();
    });
    return created;
  }();
  return *sink;
}

// Null means the default sink. The pointer does not own its sink, so an installed sink must
// outlive its time here.
std::atomic<ILogSink*> g_sink{nullptr};

ILogSink& Sink() {
  // Loaded once, so the null test and the use see the same pointer; acquire pairs with the release
  // in SetSink.
  ILogSink* sink = g_sink.load(std::memory_order_acquire);
  return sink != nullptr ? *sink : DefaultSink();
}

}  // namespace

namespace LogOutput {

void Log(LogType type, std::string_view message, const void* context) {
  Sink().Log(type, message, context);
}

void LogException(const std::exception& error, const void* context) {
  Sink().LogException(error.what(), context);
}

void LogException(std::exception_ptr error, const void* context) {
  // Rethrowing a null exception_ptr is undefined behaviour, so it is dropped first.
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Sink().LogException(e.what(), context);
  } catch (...) {
    Sink().LogException("Unknown exception", context);
  }
}

void DrawLine(const std::array<float, 3>& start, const std::array<float, 3>& end,
              const std::array<float, 4>& color, float durationSeconds) {
  Sink().DrawLine(start, end, color, durationSeconds);
}

void SetSink(ILogSink* sink) {
  // Lines already held for stderr go out before anything the new sink shows.
  DefaultSink().Flush();
  g_sink.store(sink, std::memory_order_release);
}

// Never null: with nothing installed it gives the default sink.
ILogSink* CurrentSink() {
  return &Sink();
}

void Flush() {
  DefaultSink().Flush();
  ILogSink* sink = g_sink.load(std::memory_order_acquire);
  if (sink != nullptr) sink->Flush();
}

}  // namespace LogOutput

// [SECTION] Buffered stream sink

BufferedStreamSink::BufferedStreamSink(std::FILE* stream, std::size_t capacity)
    : _stream(stream), _capacity(capacity) {
  _held.reserve(capacity + 256);  // one allocation up front: typical lines never grow it
}

BufferedStreamSink::~BufferedStreamSink() {
  Flush();
}

void BufferedStreamSink::Log(LogType type, std::string_view message, const void*) {
  // These types are written at once, so an error line is not left in memory if the program dies
  // soon after.
  const bool urgent = type == LogType::Error || type == LogType::Assert || type == LogType::Exception;
  Append(ToString(type), message, urgent);
}

void BufferedStreamSink::LogException(std::string_view message, const void*) {
  Append("Exception", message, true);
}

void BufferedStreamSink::Append(std::string_view type, std::string_view message, bool urgent) {
  // Held for the whole line, so lines from several threads do not mix.
  std::lock_guard lock(_mutex);
  _held += '[';
  _held += type;
  _held += "] ";
  _held += message;
  _held += '\n';
  // Tested after the full line is added, so a block never ends inside a line. Any write takes the
  // older held lines along, which keeps their order.
  if (urgent || _unbuffered || _held.size() >= _capacity) WriteHeld();
}

void BufferedStreamSink::Flush() {
  std::lock_guard lock(_mutex);
  WriteHeld();
}

// Writes nothing itself: lines already held wait for the next Append or Flush, which is why the
// exit handler flushes first.
void BufferedStreamSink::SetUnbuffered() {
  std::lock_guard lock(_mutex);
  _unbuffered = true;
}

// The caller must hold the mutex, as Append and Flush do.
void BufferedStreamSink::WriteHeld() {
  if (_held.empty()) return;
  std::fwrite(_held.data(), 1, _held.size(), _stream);
  std::fflush(_stream);
  _held.clear();
}

// [SECTION] Log file sink

LogFileSink::~LogFileSink() {
  _toFile.reset();  // flushes into the file before it closes
  _toStderr.reset();
  if (_file != nullptr) std::fclose(_file);
}

bool LogFileSink::Open(const std::string& path, bool echoToStderr, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(path, ec)) {
    // For "game.log" the previous log becomes "game.log.1". If that fails, the method returns
    // before the open below, whose "w" mode would empty the old log.
    fs::rename(path, path + ".1", ec);  // replaces an older ".1"
    if (ec) {
      if (error != nullptr) *error = "the previous log could not be kept: " + ec.message();
      return false;
    }
  }
  _file = std::fopen(path.c_str(), "w");
  if (_file == nullptr) {
    if (error != nullptr) *error = "the log file could not be created";
    return false;
  }
  _path = path;
  _toFile = std::make_unique<BufferedStreamSink>(_file);
  if (echoToStderr) _toStderr = std::make_unique<BufferedStreamSink>(stderr);
  return true;
}

// Returns a copy, since another thread may replace the text as soon as the lock is released.
std::string LogFileSink::LastError() const {
  std::lock_guard lock(_errorMutex);
  return _lastError;
}

void LogFileSink::Remember(std::string_view type, std::string_view message) {
  std::lock_guard lock(_errorMutex);
  _lastError.assign("[").append(type).append("] ").append(message);
}

void LogFileSink::Log(LogType type, std::string_view message, const void* context) {
  if (type == LogType::Error || type == LogType::Assert || type == LogType::Exception)
    Remember(ToString(type), message);
  // Both sinks are null until Open succeeds, and the stderr one stays null without echo; the last
  // error is remembered either way.
  if (_toFile) _toFile->Log(type, message, context);
  if (_toStderr) _toStderr->Log(type, message, context);
}

void LogFileSink::LogException(std::string_view message, const void* context) {
  Remember("Exception", message);
  if (_toFile) _toFile->LogException(message, context);
  if (_toStderr) _toStderr->LogException(message, context);
}

void LogFileSink::Flush() {
  if (_toFile) _toFile->Flush();
  if (_toStderr) _toStderr->Flush();
}

LogCapture::LogCapture() {
  // Reads the raw pointer rather than CurrentSink, so that null is kept as null and the destructor
  // restores "no sink installed".
  ILogSink* current = g_sink.load(std::memory_order_acquire);
  _previous = current;
  LogOutput::SetSink(this);
}

// Captures nest and must end in reverse order: with B created inside A, ending B brings A back,
// and ending A brings back what came before.
LogCapture::~LogCapture() {
  LogOutput::SetSink(_previous);
}

void LogCapture::Log(LogType type, std::string_view message, const void* context) {
  std::lock_guard lock(_mutex);
  // The text is copied because the view need only last for the call; the context is kept as a bare
  // pointer.
  _entries.push_back(Entry{type, std::string(message), context, false});
}

void LogCapture::LogException(std::string_view message, const void* context) {
  std::lock_guard lock(_mutex);
  _entries.push_back(Entry{LogType::Exception, std::string(message), context, true});
}

void LogCapture::DrawLine(const std::array<float, 3>& start, const std::array<float, 3>& end,
                          const std::array<float, 4>& color, float durationSeconds) {
  std::lock_guard lock(_mutex);
  _lines.push_back(Line{start, end, color, durationSeconds});
}

std::vector<LogCapture::Entry> LogCapture::Entries() const {
  std::lock_guard lock(_mutex);
  return _entries;
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

std::vector<std::string> LogCapture::Messages() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> out;
  out.reserve(_entries.size());
  for (const auto& e : _entries) out.push_back(e.Message);
  return out;
}

// Case-sensitive substring search; an empty part matches as soon as there is one entry.
bool LogCapture::Contains(std::string_view messagePart) const {
  std::lock_guard lock(_mutex);
  for (const auto& e : _entries) {
    if (e.Message.find(messagePart) != std::string::npos) return true;
  }
  return false;
}

std::size_t LogCapture::Count() const {
  std::lock_guard lock(_mutex);
  return _entries.size();
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _entries.clear();
  _lines.clear();
}

}  // namespace Platform
