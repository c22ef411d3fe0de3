// The one logger of the program: filters each message by module bits and level and hands what passes to
// the engine log output unchanged. Settings are read once, on first use. Any thread (no lock after the
// one-time load).
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace Lumora::Utils::Logger {

enum class Modules : std::int32_t {
  Undefined = 1,
  Boot = 2,
  Profile = 4,
  Battle = 8,
  Matchmaker = 16,
  Lobby = 32,
  Network = 256,
  Utils = 512,
  Analytics = 1024,
  AI = 65536,
  Combat = 131072,
  Movement = 262144,
};

constexpr Modules operator|(Modules a, Modules b) {
  return static_cast<Modules>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr Modules operator&(Modules a, Modules b) {
  return static_cast<Modules>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr Modules operator~(Modules a) {
  return static_cast<Modules>(~static_cast<std::int32_t>(a));
}

// Text form: the set names joined by ", " when every bit has a name, else the plain number ("0" for none).
std::string ToString(Modules modules);

// 0 to 4 equal the engine's log types and are passed on as the same number.
enum class LogType : std::int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4, Trace = 5 };

// An optional engine object the log shows as the message's source (may be null).
using Context = const void*;

class Debug {
 public:
  Debug() = delete;

  static void Log(Modules module, LogType level, std::string_view message, Context context = nullptr);
  static void Log(std::string_view message, Context context = nullptr);                  // Undefined, Trace
  static void Log(Modules module, std::string_view message, Context context = nullptr);  // given, Log
  static void LogWarning(std::string_view message);                                      // Undefined, Warning
  static void LogError(std::string_view message, Context context = nullptr);             // Undefined, Error
  static void LogError(Modules module, std::string_view message);                        // given, Error
  static void LogBoot(std::string_view message, Context context = nullptr);
  static void LogLobby(std::string_view message, Context context = nullptr);
  static void LogNetwork(std::string_view message, Context context = nullptr);
  static void LogMove(std::string_view message, Context context = nullptr);
  static void LogCombat(std::string_view message, Context context = nullptr);
  static void LogAnalytic(std::string_view message, Context context = nullptr);
  static void LogUtil(std::string_view message, Context context = nullptr);

  // Whether a message of this module and level would be written, so that a caller can skip building text
  // that nobody reads.
  static bool Enabled(Modules module, LogType level);
  // A trace line of the module (per-frame and per-event detail, off unless "EnableTraceLog" is on): the
  // text is made only when it will be written.
  template <class MakeText>
  static void Trace(Modules module, MakeText&& makeText) {
    if (Enabled(module, LogType::Trace)) Log(module, LogType::Trace, makeText());
  }

  // Never filtered: every exception reaches the engine's exception log; the module is ignored.
  static void LogException(const std::exception& error, Context context = nullptr);
  static void LogException(Modules module, const std::exception& error, Context context = nullptr);
  // For catch (...): standard exceptions log their what(), others a fixed text.
  static void LogException(std::exception_ptr error, Context context = nullptr);
  static void LogException(Modules module, std::exception_ptr error, Context context = nullptr);

  // Deliberately a no-op: no check, no output.
  static void Assert(bool condition, std::string_view message);

  // Points in world units, colour RGBA 0..1, duration in seconds.
  static void DrawLine(const std::array<float, 3>& start, const std::array<float, 3>& end,
                       const std::array<float, 4>& color, float durationSeconds);

  static Modules EnabledModules();
  static bool EnableTraceLog();

  // Fills the two settings from "LogSettings.txt" in the streaming-assets folder or, without that file,
  // from the preferences "LogModules" and "EnableTraceLog". Runs once, before the first message.
  static void LoadSettings();

  struct Internal {
    // Forgets the loaded settings (mask 0, trace off); the next use loads them again.
    static void ResetForTests();
  };
};

}  // namespace Lumora::Utils::Logger
