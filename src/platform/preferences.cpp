// Key-value preferences over one JSON file, loaded lazily, saved atomically. Any thread (one lock).
#include "platform/preferences.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/file_replace.h"
#include "platform/folders.h"
#include "platform/log_output.h"

namespace Platform {
namespace {

using Value = std::variant<std::int32_t, float, std::string>;

// One process-wide record holds everything the preferences use, and every access to it happens
// with mutex held. Functions ending in Locked expect the caller to hold that lock and never take
// it themselves, because std::mutex must not be locked twice by one thread. The values count as
// current only while loaded is true; clearing that flag makes the next use read the file again.
// std::less<> lets a string_view key be looked up without first building a std::string.
struct State {
  std::mutex mutex;
  std::optional<std::string> path;
  bool memoryOnly = false;  // no file: nothing read, Save writes nothing
  bool loaded = false;
  std::map<std::string, Value, std::less<>> values;
};

// The local static is built on first call, and the language makes that first call thread-safe, so
// the mutex inside it exists before anyone can lock it.
State& S() {
  static State state;
  return state;
}

std::string PathLocked(State& s) {
  return s.path ? *s.path : Folders::PersistentDataPath() + "/preferences.json";
}

// Stored form: {"key": {"t": "int"|"float"|"string", "v": value}} so an int and a float stay apart.
void LoadLocked(State& s) {
  // The flag is set before any reading, so a missing or unreadable file also counts as loaded: it
  // is tried, and logged, once rather than on every access.
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  if (s.memoryOnly) return;
  const std::string path = PathLocked(s);
  // With an error_code, exists reports a failed check as false instead of throwing, and the load
  // then starts empty as for a first run.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Passing false for exceptions makes a syntax error come back as a discarded value, which the
  // next check turns into a log line.
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    LogOutput::Log(LogType::Error,
                   "[Preferences] - Load: unreadable preferences file " + path + ", starting empty");
    return;
  }
  for (const auto& [key, entry] : json.items()) {
    // Both fields must be present before they are indexed below. A malformed entry is skipped
    // alone and the others still load; since Save writes only what is in memory, a skipped entry
    // is gone from the file after the next save.
    if (!entry.is_object() || !entry.contains("t") || !entry.contains("v")) continue;
    const auto& t = entry["t"];
    const auto& v = entry["v"];
    if (t == "int" && v.is_number_integer()) {
      s.values[key] = v.get<std::int32_t>();
    } else if (t == "float" && v.is_number()) {
      // Any JSON number is accepted here, so a hand-edited {"t": "float", "v": 3} loads as 3.0f,
      // while an int entry holding 2.5 is skipped.
      s.values[key] = v.get<float>();
    } else if (t == "string" && v.is_string()) {
      s.values[key] = v.get<std::string>();
    }
  }
}

template <typename T>
std::optional<T> GetLocked(std::string_view key) {
  State& s = S();
  LoadLocked(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return std::nullopt;
  // After SetFloat("f", 2.5f), asking for an int finds the key but no int in the variant, so
  // GetInt("f", 9) gives 9. The value is returned as a copy, which stays valid once the lock is
  // released.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}

void SetLocked(std::string_view key, Value value) {
  State& s = S();
  // Loading must come before the write: a load that ran later would clear the map and lose the new
  // value.
  LoadLocked(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), std::move(value));
  } else {
    // Assigning the variant replaces the type as well, so SetInt on a key that held a string
    // leaves an int there.
    it->second = std::move(value);
  }
}

}  // namespace

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) {
  std::lock_guard lock(S().mutex);
  return GetLocked<std::int32_t>(key).value_or(defaultValue);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
  std::lock_guard lock(S().mutex);
  return GetLocked<float>(key).value_or(defaultValue);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  std::lock_guard lock(S().mutex);
  auto v = GetLocked<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
  std::lock_guard lock(S().mutex);
  SetLocked(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(S().mutex);
  SetLocked(key, value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(S().mutex);
  SetLocked(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) {
  std::lock_guard lock(S().mutex);
  LoadLocked(S());
  return S().values.find(key) != S().values.end();
}

void Preferences::DeleteKey(std::string_view key) {
  std::lock_guard lock(S().mutex);
  LoadLocked(S());
  auto it = S().values.find(key);
  if (it != S().values.end()) S().values.erase(it);
}

void Preferences::DeleteAll() {
  std::lock_guard lock(S().mutex);
  // Loading first marks the file as read; without it the next access would bring the deleted
  // values back. The file itself changes only on Save.
  LoadLocked(S());
  S().values.clear();
}

bool Preferences::Save() {
  std::lock_guard lock(S().mutex);
  State& s = S();
  // A Save before any other access must first read the file, or it would replace the stored values
  // with an empty object.
  LoadLocked(s);
  if (s.memoryOnly) return true;
  bool complete = true;
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : s.values) {
    nlohmann::json entry;
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      entry = {{"t", "int"}, {"v", *i}};
    } else if (const auto* f = std::get_if<float>(&value)) {
      entry = {{"t", "float"}, {"v", *f}};
    } else {
      entry = {{"t", "string"}, {"v", std::get<std::string>(value)}};
    }
    try {
      // A key or text that is not UTF-8 cannot be written as JSON: that value alone stays out.
      (void)nlohmann::json{{key, entry}}.dump();
    } catch (const nlohmann::json::exception&) {
      LogOutput::Log(LogType::Error, "[Preferences] - Save: a value that is not UTF-8 is not saved");
      complete = false;
      continue;
    }
    // Only pairs that passed the trial dump get here, so the dump of the whole object below does
    // not meet bad text.
    json[key] = std::move(entry);
  }
  const std::string path = PathLocked(s);
  std::string error;
  if (!ReplaceFile(path, json.dump(1), &error)) {
    LogOutput::Log(LogType::Error, "[Preferences] - Save: " + error);
    return false;
  }
  // False here means the file was written but at least one value was left out.
  return complete;
}

std::string Preferences::FilePath() {
  std::lock_guard lock(S().mutex);
  return S().memoryOnly ? std::string() : PathLocked(S());
}

void Preferences::SetFilePath(std::string path) {
  std::lock_guard lock(S().mutex);
  S().path = std::move(path);
  S().memoryOnly = false;
  // Values not yet saved are dropped, not written to the old path.
  S().loaded = false;
  S().values.clear();
}

void Preferences::UseMemoryOnly() {
  std::lock_guard lock(S().mutex);
  S().path.reset();
  S().memoryOnly = true;
  S().loaded = false;
  S().values.clear();
}

bool Preferences::IsMemoryOnly() {
  std::lock_guard lock(S().mutex);
  return S().memoryOnly;
}

void Preferences::ResetForTests() {
  std::lock_guard lock(S().mutex);
  S().memoryOnly = false;
  S().path.reset();
  S().loaded = false;
  S().values.clear();
}

}  // namespace Platform
