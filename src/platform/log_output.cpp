// Engine log output stand-in: forwards to the installed sink, stderr by default. Any thread.
#include "platform/log_output.h"

#include <atomic>
#include <cstdio>

namespace Platform {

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
  return "Unknown";
}

namespace {

class StderrSink final : public ILogSink {
 public:
  void Log(LogType type, std::string_view message, const void*) override {
    std::lock_guard lock(_mutex);
    std::fprintf(stderr, "[%s] %.*s\n", ToString(type), static_cast<int>(message.size()), message.data());
  }
  void LogException(std::string_view message, const void*) override {
    std::lock_guard lock(_mutex);
    std::fprintf(stderr, "[Exception] %.*s\n", static_cast<int>(message.size()), message.data());
  }
  void DrawLine(const std::array<float, 3>&, const std::array<float, 3>&, const std::array<float, 4>&,
                float) override {}

 private:
  std::mutex _mutex;
};

StderrSink& DefaultSink() {
  static StderrSink sink;
  return sink;
}

std::atomic<ILogSink*> g_sink{nullptr};

ILogSink& Sink() {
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
  g_sink.store(sink, std::memory_order_release);
}

ILogSink* CurrentSink() {
  return &Sink();
}

}  // namespace LogOutput

LogCapture::LogCapture() {
  ILogSink* current = g_sink.load(std::memory_order_acquire);
  _previous = current;
  LogOutput::SetSink(this);
}

LogCapture::~LogCapture() {
  LogOutput::SetSink(_previous);
}

void LogCapture::Log(LogType type, std::string_view message, const void* context) {
  std::lock_guard lock(_mutex);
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
