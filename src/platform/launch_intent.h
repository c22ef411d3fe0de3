// Launch intent of the engine stand-in: the action and integer extras the app was started with (a test
// lab's game-loop start, for one). Absent by default; the command line fills it. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

struct Intent {
  std::string Action;
  std::map<std::string, std::int32_t, std::less<>> Extras;

  // The extra, or `defaultValue` when the intent does not carry it.
  std::int32_t GetIntExtra(std::string_view name, std::int32_t defaultValue) const;
};

class LaunchIntent {
 public:
  LaunchIntent() = delete;
  // The intent of the current activity; none when the app was started normally.
  static const std::optional<Intent>& Current();
  static void Set(Intent intent);
  static void ResetForTests();  // back to none
};

}  // namespace Platform
