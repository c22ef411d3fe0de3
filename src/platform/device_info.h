// Device information stand-in: memory, model, GPU, display, system language and time zone of the device
// the program runs on. One process-wide record that tests replace; main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class Clock;

// The device's system languages. Unknown is what a device reports for a language it cannot name.
enum class SystemLanguage : std::int32_t {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Hindi = 42,
  Unknown = 43,
};

// The enumerator's name ("English"); a value outside the list gives its number as text.
std::string ToString(SystemLanguage language);
// By name, either letter case; nullopt for anything else (numbers included).
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);

// Wall-clock time of the device's time zone, milliseconds. Notification delivery times use it.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

struct DeviceInfo {
  std::int32_t SystemMemorySize = 4096;  // megabytes, as the device reports it (a little under nominal)
  std::string DeviceModel = "Korvane Test Device";
  std::string GraphicsDeviceVendor = "Qualcomm";
  std::string GraphicsDeviceName = "Adreno (TM) 640";
  float ScreenDpi = 400.0f;           // dots per inch
  std::int32_t DisplayWidth = 2340;   // pixels of the native display, landscape
  std::int32_t DisplayHeight = 1080;  // pixels
  SystemLanguage Language = SystemLanguage::English;
  std::int32_t UtcOffsetMinutes = 0;  // local time = UTC + offset

  // The record every subsystem reads. Tests replace it with SetCurrent and restore it with ResetForTests.
  static const DeviceInfo& Current();
  static void SetCurrent(DeviceInfo info);
  static void ResetForTests();
};

// Local time now: the clock's UTC plus the device's offset.
LocalTime LocalNow(const Clock& clock, const DeviceInfo& device);
// The same as Unix milliseconds of a local wall time, for records that store numbers.
std::int64_t ToMilliseconds(LocalTime time);
LocalTime FromMilliseconds(std::int64_t milliseconds);

}  // namespace Platform
