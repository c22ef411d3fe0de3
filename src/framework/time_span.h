// A signed duration in 100-nanosecond ticks with the managed-runtime text forms: the constant form
// "[-][d.]hh:mm:ss[.fffffff]" and custom patterns such as "hh\:mm\:ss" and "mm\:ss". Plain value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Lumora {

struct TimeSpan {
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = TicksPerSecond * 60;
  static constexpr std::int64_t TicksPerHour = TicksPerMinute * 60;
  static constexpr std::int64_t TicksPerDay = TicksPerHour * 24;

  std::int64_t Ticks = 0;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : Ticks(ticks) {}
  constexpr TimeSpan(int hours, int minutes, int seconds)
      : Ticks(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
  constexpr TimeSpan(int days, int hours, int minutes, int seconds)
      : Ticks(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
              seconds * TicksPerSecond) {}

  // Rounded to the nearest tick; beyond about ±29 000 years throws Lumora::ArgumentOutOfRangeException.
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMilliseconds(double milliseconds);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromDays(double days);

  // Components (the sign of the span on each).
  constexpr int Days() const { return static_cast<int>(Ticks / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>((Ticks / TicksPerHour) % 24); }
  constexpr int Minutes() const { return static_cast<int>((Ticks / TicksPerMinute) % 60); }
  constexpr int Seconds() const { return static_cast<int>((Ticks / TicksPerSecond) % 60); }
  constexpr int Milliseconds() const { return static_cast<int>((Ticks / TicksPerMillisecond) % 1000); }

  constexpr double TotalDays() const { return static_cast<double>(Ticks) / TicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(Ticks) / TicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(Ticks) / TicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(Ticks) / TicksPerSecond; }
  constexpr double TotalMilliseconds() const { return static_cast<double>(Ticks) / TicksPerMillisecond; }

  // "" , "c", "t" or "T": constant form. Otherwise a custom pattern of d…, h/hh, m/mm, s/ss, f…/F…,
  // quoted text and backslash escapes; anything else throws Lumora::FormatException.
  std::string ToString(std::string_view format = {}) const;

  friend constexpr bool operator==(TimeSpan, TimeSpan) = default;
  friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
  friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.Ticks + b.Ticks); }
  friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.Ticks - b.Ticks); }
  constexpr TimeSpan operator-() const { return TimeSpan(-Ticks); }
};

}  // namespace Lumora
