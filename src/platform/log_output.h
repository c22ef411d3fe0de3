// Stand-in for the engine's log output: typed messages with a context object, an exception log and debug
// lines. Default sink prints to stderr; tests install a capturing sink. Callable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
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

}  // namespace LogOutput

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
