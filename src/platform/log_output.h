// Stand-in for the engine's log output: typed messages with a context object, an exception log and debug
// lines. Default sink writes to stderr through a buffer (see LogOutput::Flush); tests install a capturing
// sink. Callable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Same numbers as the engine's own log types.
enum class LogType : std::int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* ToString(LogType type);

// Receiver of everything the log output is given. Implementations must be thread-safe.
class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Log(LogType type, std::string_view message, const void* context) = 0;
  // `message` is the exception's what() text (or a fixed text for non-standard exceptions).
  virtual void LogException(std::string_view message, const void* context) = 0;
  virtual void DrawLine(const std::array<float, 3>& start, const std::array<float, 3>& end,
                        const std::array<float, 4>& color, float durationSeconds) = 0;
  // Writes what the sink holds back (LogOutput::Flush calls it); nothing by default.
  virtual void Flush() {}
};

namespace LogOutput {

void Log(LogType type, std::string_view message, const void* context = nullptr);
void LogException(const std::exception& error, const void* context = nullptr);
// For catch (...) blocks: logs what() of a standard exception, else "Unknown exception". Null is ignored.
void LogException(std::exception_ptr error, const void* context = nullptr);
void DrawLine(const std::array<float, 3>& start, const std::array<float, 3>& end,
              const std::array<float, 4>& color, float durationSeconds);

// The sink is borrowed and must outlive its installation; nullptr restores the stderr sink.
void SetSink(ILogSink* sink);
ILogSink* CurrentSink();

// Buffered output: writes every line the stderr sink and the installed sink hold. The stderr sink also
// flushes on its own after an error, assert or exception line, when its buffer fills, at the end of each
// frame of FrameLoop::Run and at process exit; call it before writing to stderr by other means so the
// order stays.
void Flush();

}  // namespace LogOutput

// The default sink's form: "[Type] message" lines collected in a buffer and written to a stream in one
// call when a line is an error, assert or exception, when `capacity` bytes are held, on Flush and on
// destruction. Lines keep their order. Thread-safe.
class BufferedStreamSink final : public ILogSink {
 public:
  static constexpr std::size_t DefaultCapacity = 32 * 1024;  // bytes; a few hundred lines per write

  explicit BufferedStreamSink(std::FILE* stream, std::size_t capacity = DefaultCapacity);
  ~BufferedStreamSink() override;
  BufferedStreamSink(const BufferedStreamSink&) = delete;
  BufferedStreamSink& operator=(const BufferedStreamSink&) = delete;

  void Log(LogType type, std::string_view message, const void* context) override;
  void LogException(std::string_view message, const void* context) override;
  void DrawLine(const std::array<float, 3>&, const std::array<float, 3>&, const std::array<float, 4>&,
                float) override {}

  void Flush() override;
  // From now on every line is written at once (used at process exit, after the last flush).
  void SetUnbuffered();

 private:
  void Append(std::string_view type, std::string_view message, bool urgent);
  void WriteHeld();  // caller holds _mutex

  std::mutex _mutex;
  std::FILE* _stream;
  std::size_t _capacity;
  bool _unbuffered = false;
  std::string _held;
};

// The log of a run in a file (a data folder's "korvane.log", say), optionally echoed to stderr. Opening
// keeps the file of the previous run as "<path>.1" (replacing an older one) and starts a fresh file. It
// remembers the last error, assert or exception line, which a failed run names on stderr. Lines are
// buffered like the stderr sink's and reach the file by the end of each frame of FrameLoop::Run.
// Thread-safe.
class LogFileSink final : public ILogSink {
 public:
  LogFileSink() = default;
  ~LogFileSink() override;
  LogFileSink(const LogFileSink&) = delete;
  LogFileSink& operator=(const LogFileSink&) = delete;

  // False, with the reason, when the file cannot be opened (nothing is logged to it then).
  bool Open(const std::string& path, bool echoToStderr, std::string* error);
  const std::string& Path() const { return _path; }
  std::string LastError() const;

  void Log(LogType type, std::string_view message, const void* context) override;
  void LogException(std::string_view message, const void* context) override;
  void DrawLine(const std::array<float, 3>&, const std::array<float, 3>&, const std::array<float, 4>&,
                float) override {}
  void Flush() override;

 private:
  void Remember(std::string_view type, std::string_view message);

  std::string _path;
  std::FILE* _file = nullptr;
  std::unique_ptr<BufferedStreamSink> _toFile;
  std::unique_ptr<BufferedStreamSink> _toStderr;
  mutable std::mutex _errorMutex;
  std::string _lastError;
};

// Test helper: records every entry; installs itself on construction and restores the previous sink on
// destruction (scoped use only, not nested across threads).
class LogCapture final : public ILogSink {
 public:
  struct Entry {
    LogType Type = LogType::Log;
    std::string Message;
    const void* Context = nullptr;
    bool IsException = false;  // came through LogException (Type is then LogType::Exception)
  };
  struct Line {
    std::array<float, 3> Start{};
    std::array<float, 3> End{};
    std::array<float, 4> Color{};
    float Duration = 0.0f;
  };

  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Log(LogType type, std::string_view message, const void* context) override;
  void LogException(std::string_view message, const void* context) override;
  void DrawLine(const std::array<float, 3>& start, const std::array<float, 3>& end,
                const std::array<float, 4>& color, float durationSeconds) override;

  std::vector<Entry> Entries() const;
  std::vector<Line> Lines() const;
  std::vector<std::string> Messages() const;  // message texts in order, exceptions included
  bool Contains(std::string_view messagePart) const;
  std::size_t Count() const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<Entry> _entries;
  std::vector<Line> _lines;
  ILogSink* _previous = nullptr;
};

}  // namespace Platform
