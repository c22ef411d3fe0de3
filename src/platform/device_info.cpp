// Device information stand-in: the process-wide record and the language names.
#include "platform/device_info.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/clock.h"

namespace Platform {
namespace {

constexpr std::array<std::string_view, 44> LanguageNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Hindi",
    "Unknown",
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

DeviceInfo& CurrentRecord() {
  static DeviceInfo info;
  return info;
}

}  // namespace

std::string ToString(SystemLanguage language) {
  const auto index = static_cast<std::int32_t>(language);
  if (index < 0 || index >= static_cast<std::int32_t>(LanguageNames.size())) return std::to_string(index);
  return std::string(LanguageNames[static_cast<std::size_t>(index)]);
}

std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
  for (std::size_t i = 0; i < LanguageNames.size(); ++i) {
    if (EqualsIgnoreCase(LanguageNames[i], name)) return static_cast<SystemLanguage>(i);
  }
  return std::nullopt;
}

const DeviceInfo& DeviceInfo::Current() {
  return CurrentRecord();
}
void DeviceInfo::SetCurrent(DeviceInfo info) {
  CurrentRecord() = std::move(info);
}
void DeviceInfo::ResetForTests() {
  CurrentRecord() = DeviceInfo{};
}

LocalTime LocalNow(const Clock& clock, const DeviceInfo& device) {
  const std::int64_t ms =
      clock.UtcNowUnixMilliseconds() + static_cast<std::int64_t>(device.UtcOffsetMinutes) * 60 * 1000;
  return FromMilliseconds(ms);
}

std::int64_t ToMilliseconds(LocalTime time) {
  return time.time_since_epoch().count();
}
LocalTime FromMilliseconds(std::int64_t milliseconds) {
  return LocalTime(std::chrono::milliseconds(milliseconds));
}

}  // namespace Platform
