// The program's logger: module/level filter over the engine log output, settings loaded once.
#include "framework/logger.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/folders.h"
#include "platform/log_output.h"
#include "platform/preferences.h"

namespace Lumora::Utils::Logger {
namespace {

// Decides for each message whether it reaches the platform log output, using a module bit mask and
// a trace switch held in atomics. The first call that needs them loads both under a mutex, from a
// text file or, without one, from the preferences; later calls read them without locking. The
// shorthand methods funnel into one filtering Log, which lets errors, asserts and exceptions
// through whatever the mask says. Exception logging triggers the load but skips the filter, and
// line drawing does neither.
struct ModuleName {
  Modules value;
  std::string_view name;
};
// Serves both directions, parsing the settings file and printing a mask. A module left out here
// cannot be enabled by name, and any mask with its bit prints as a number. The order here is the
// order of the printed names.
constexpr std::array<ModuleName, 12> ModuleNames{{
    {Modules::Undefined, "Undefined"},
    {Modules::Boot, "Boot"},
    {Modules::Profile, "Profile"},
    {Modules::Battle, "Battle"},
    {Modules::Matchmaker, "Matchmaker"},
    {Modules::Lobby, "Lobby"},
    {Modules::Network, "Network"},
    {Modules::Utils, "Utils"},
    {Modules::Analytics, "Analytics"},
    {Modules::AI, "AI"},
    {Modules::Combat, "Combat"},
    {Modules::Movement, "Movement"},
}};

// With this mask, messages logged without a module are dropped unless they are errors, asserts or
// exceptions.
constexpr std::int32_t DefaultModulesMask = 0x7FFFFFFE;  // every bit but Undefined

std::atomic<bool> g_loaded{false};
std::mutex g_loadMutex;
std::atomic<std::int32_t> g_enabledModules{0};
std::atomic<bool> g_enableTraceLog{false};
thread_local bool t_loading = false;  // the load's own messages must not start the load again

// The acquire load pairs with the release store in LoadSettings: whoever sees the flag set also
// sees the mask and trace switch stored before it, so those can be read relaxed.
void EnsureLoaded() {
  if (g_loaded.load(std::memory_order_acquire) || t_loading) return;
  Debug::LoadSettings();
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts keep characters above 127 from reaching tolower as negative values, which would be
    // undefined.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\0'; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoreCase(text, "true")) return true;
  if (EqualsIgnoreCase(text, "false")) return false;
  return std::nullopt;
}

// A number (sign allowed) or a comma-separated list of names, case ignored, blanks around parts ignored.
std::optional<std::int32_t> ParseModules(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  const char first = text.front();
  if (std::isdigit(static_cast<unsigned char>(first)) != 0 || first == '-' || first == '+') {
    // from_chars accepts a minus sign but no plus sign.
    if (first == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects numbers that do not fit 32 bits and numbers with trailing characters, such as "34x".
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
  }
  std::int32_t result = 0;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view part = Trim(text.substr(0, comma));
    const auto it = std::find_if(ModuleNames.begin(), ModuleNames.end(),
                                 [&](const ModuleName& m) { return EqualsIgnoreCase(m.name, part); });
    // One unknown or empty part discards the whole list, so "Boot," yields nothing, while "boot,
    // Lobby" yields 2 | 32 = 34.
    if (it == ModuleNames.end()) return std::nullopt;
    result |= static_cast<std::int32_t>(it->value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return result;
}

std::vector<std::string_view> SplitDropEmpty(std::string_view line, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // A start equal to the size is still valid for find and substr; it occurs after a trailing
  // separator and gives an empty piece, which is dropped.
  while (start <= line.size()) {
    const auto end = line.find(separator, start);
    const auto piece =
        line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!piece.empty()) pieces.push_back(piece);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pieces;
}

const char* BoolText(bool b) {
  return b ? "True" : "False";
}

void Emit(LogType level, std::string_view message, Context context) {
  // The cast relies on both enumerations sharing numbers 0 to 4. Trace has no counterpart there,
  // so Log turns it into Log before coming here.
  Platform::LogOutput::Log(static_cast<Platform::LogType>(level), message, context);
}

}  // namespace

std::string ToString(Modules modules) {
  auto value = static_cast<std::uint32_t>(modules);
  if (value == 0) return "0";
  std::uint32_t covered = 0;
  std::string names;
  for (const auto& m : ModuleNames) {
    const auto bit = static_cast<std::uint32_t>(m.value);
    if ((value & bit) != 0) {
      covered |= bit;
      if (!names.empty()) names += ", ";
      names += m.name;
    }
  }
  // A single unnamed bit switches the whole text to the signed number: 34 prints as "Boot, Lobby",
  // but 66 prints as "66" because 64 has no name.
  if (covered != value) return std::to_string(static_cast<std::int32_t>(modules));
  return names;
}

// [SECTION] Settings

void Debug::LoadSettings() {
  std::unique_lock lock(g_loadMutex);
  // Another thread may have finished the load while this one waited for the mutex.
  if (g_loaded.load(std::memory_order_acquire)) return;
  t_loading = true;
  // Clears the flag on every way out, including the rethrow below; otherwise this thread would go
  // on skipping the load check.
  struct LoadingGuard {
    ~LoadingGuard() { t_loading = false; }
  } guard;

  std::int32_t modules = 0;
  bool trace = false;
  const std::string path = Platform::Folders::StreamingAssetsPath() + "/LogSettings.txt";
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as no file and
  // leads to the preferences.
  const bool fileExists = std::filesystem::is_regular_file(path, ec);
  if (fileExists) {
    try {
      std::ifstream in;
      // Only a real read error throws. Reaching the end of the file sets other bits and simply
      // ends the loop.
      in.exceptions(std::ios::badbit);
      in.open(path);
      if (!in.is_open()) throw std::ios_base::failure("Cannot open " + path);
      std::string line;
      while (std::getline(in, line)) {
        // Files with Windows line ends leave a carriage return when read on other platforms.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto pieces = SplitDropEmpty(line, '=');
        // Lines without exactly two non-empty pieces are skipped, which covers blank lines and
        // "Boot=".
        if (pieces.size() != 2) continue;
        if (EqualsIgnoreCase(pieces[0], "EnableTraceLog")) {
          // A value that is not a boolean falls through to the module parser, which knows no such
          // name, so the line is ignored and the earlier trace setting stays.
          if (const auto b = ParseBool(pieces[1])) {
            trace = *b;
            continue;
          }
        }
        const auto bits = ParseModules(pieces[0]);
        const auto on = ParseBool(pieces[1]);
        if (!bits || !on) continue;
        // Lines apply in file order to a mask that starts at 0, so modules the file does not
        // mention stay off and a later line overrides an earlier one. "Boot=true", "Lobby=true",
        // "Boot=false" gives 2, then 34, then 32.
        modules = *on ? (modules | *bits) : (modules & ~*bits);
      }
    } catch (const std::exception& error) {
      // Keep what was read so far so later messages do not fail again; the trigger sees the error.
      g_enabledModules.store(modules);
      g_enableTraceLog.store(trace);
      g_loaded.store(true, std::memory_order_release);
      Platform::LogOutput::LogException(error);
      throw;
    }
  } else {
    modules = Platform::Preferences::GetInt("LogModules", DefaultModulesMask);
    trace = Platform::Preferences::GetInt("EnableTraceLog", 0) != 0;
  }
  g_enabledModules.store(modules);
  g_enableTraceLog.store(trace);
  // Must stay after the two stores above, since readers take this flag as proof that both values
  // are in place.
  g_loaded.store(true, std::memory_order_release);
  // Released before the report is written, so threads waiting for the settings do not also wait
  // for the output. The report passes the normal filter and appears only if the Utils bit is on.
  lock.unlock();

  const std::string settings = ToString(static_cast<Modules>(modules)) + ", trace log " + BoolText(trace);
  if (fileExists) {
    LogUtil("[Debug]-[LoadSettings] Loaded log settings, modules " + settings);
  } else {
    LogUtil("[Debug]-[LoadSettings] No settings file found, default log settings, modules " + settings);
  }
}

void Debug::Internal::ResetForTests() {
  std::lock_guard lock(g_loadMutex);
  g_enabledModules.store(0);
  g_enableTraceLog.store(false);
  g_loaded.store(false, std::memory_order_release);
}

Modules Debug::EnabledModules() {
  EnsureLoaded();
  return static_cast<Modules>(g_enabledModules.load(std::memory_order_relaxed));
}

bool Debug::EnableTraceLog() {
  EnsureLoaded();
  return g_enableTraceLog.load(std::memory_order_relaxed);
}

// [SECTION] Messages

bool Debug::Enabled(Modules module, LogType level) {
  if (level == LogType::Error || level == LogType::Assert || level == LogType::Exception) return true;
  EnsureLoaded();
  if ((static_cast<std::int32_t>(module) & g_enabledModules.load(std::memory_order_relaxed)) == 0)
    return false;
  return level != LogType::Trace || g_enableTraceLog.load(std::memory_order_relaxed);
}

void Debug::Log(Modules module, LogType level, std::string_view message, Context context) {
  EnsureLoaded();
  const auto enabled = g_enabledModules.load(std::memory_order_relaxed);
  // One shared bit is enough, so a combined module value passes when any of its modules is
  // enabled.
  if ((static_cast<std::int32_t>(module) & enabled) != 0) {
    if (level == LogType::Trace) {
      if (!g_enableTraceLog.load(std::memory_order_relaxed)) return;
      level = LogType::Log;
    }
    Emit(level, message, context);
    return;
  }
  if (level == LogType::Error || level == LogType::Assert || level == LogType::Exception) {
    Emit(level, message, context);
  }
}

void Debug::Log(std::string_view message, Context context) {
  // Needs both the Undefined bit and the trace switch to be written.
  Log(Modules::Undefined, LogType::Trace, message, context);
}
void Debug::Log(Modules module, std::string_view message, Context context) {
  Log(module, LogType::Log, message, context);
}
void Debug::LogWarning(std::string_view message) {
  Log(Modules::Undefined, LogType::Warning, message, nullptr);
}
void Debug::LogError(std::string_view message, Context context) {
  Log(Modules::Undefined, LogType::Error, message, context);
}
void Debug::LogError(Modules module, std::string_view message) {
  Log(module, LogType::Error, message, nullptr);
}
void Debug::LogBoot(std::string_view message, Context context) {
  Log(Modules::Boot, LogType::Log, message, context);
}
void Debug::LogLobby(std::string_view message, Context context) {
  Log(Modules::Lobby, LogType::Log, message, context);
}
void Debug::LogNetwork(std::string_view message, Context context) {
  Log(Modules::Network, LogType::Log, message, context);
}
void Debug::LogMove(std::string_view message, Context context) {
  Log(Modules::Movement, LogType::Log, message, context);
}
void Debug::LogCombat(std::string_view message, Context context) {
  Log(Modules::Combat, LogType::Log, message, context);
}
void Debug::LogAnalytic(std::string_view message, Context context) {
  Log(Modules::Analytics, LogType::Log, message, context);
}
void Debug::LogUtil(std::string_view message, Context context) {
  Log(Modules::Utils, LogType::Log, message, context);
}

void Debug::LogException(const std::exception& error, Context context) {
  // Loading first puts the settings report, if it is shown, ahead of the exception; the filter is
  // not consulted.
  EnsureLoaded();
  Platform::LogOutput::LogException(error, context);
}
void Debug::LogException(Modules, const std::exception& error, Context context) {
  LogException(error, context);
}
void Debug::LogException(std::exception_ptr error, Context context) {
  EnsureLoaded();
  Platform::LogOutput::LogException(error, context);
}
void Debug::LogException(Modules, std::exception_ptr error, Context context) {
  LogException(error, context);
}

// The arguments are still evaluated at the call, so any side effects in them remain.
void Debug::Assert(bool, std::string_view) {}

void Debug::DrawLine(const std::array<float, 3>& start, const std::array<float, 3>& end,
                     const std::array<float, 4>& color, float durationSeconds) {
  Platform::LogOutput::DrawLine(start, end, color, durationSeconds);
}

}  // namespace Lumora::Utils::Logger
