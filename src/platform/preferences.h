// Engine key-value preferences stand-in: int, float and string values by key, kept in memory and written
// to one JSON file on Save (through ReplaceFile, so a crash never leaves half a file). Process-wide;
// any thread (one lock).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

class Preferences {
 public:
  Preferences() = delete;

  // A value stored under another type reads as the default, like a missing key.
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, std::int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes all values to FilePath(). Never throws. Returns false (and logs) when the file cannot be
  // written, and then the previous file is left untouched; also when a value cannot be written (a text
  // that is not UTF-8), and then every other value is saved.
  static bool Save();

  // Default: <persistent data>/preferences.json; empty when memory only. Setting a path drops the values
  // in memory; they are read from the new file on next use.
  static std::string FilePath();
  static void SetFilePath(std::string path);
  // No file at all: values live in memory for the process, nothing is read and Save writes nothing (the
  // battle server role, of which many processes run on one machine). Drops the values in memory;
  // SetFilePath goes back to a file.
  static void UseMemoryOnly();
  static bool IsMemoryOnly();

  // Forget everything in memory and return to the default path (the file is not touched).
  static void ResetForTests();
};

}  // namespace Platform
