// TimeSpan construction and text forms.
#include "framework/time_span.h"

#include <cmath>
#include <cstdio>

#include "framework/errors.h"

namespace Lumora {
namespace {

// Converts between tick counts and other forms of a duration. The From methods share FromUnits,
// which scales, rounds and range-checks a double. ToString splits the magnitude into days, hours,
// minutes, seconds and fraction, then writes either the constant form or a custom pattern read
// left to right. Only the constant form writes a minus sign; custom patterns show the magnitude
// alone.
TimeSpan FromUnits(double value, double ticksPerUnit) {
  const double ticks = std::nearbyint(value * ticksPerUnit);
  // The test is negated so that NaN, which fails both comparisons, is refused as well. The bounds
  // lie just inside the 64-bit range, which keeps the cast below defined.
  if (!(ticks >= -9.2e18 && ticks <= 9.2e18)) {
    throw ArgumentOutOfRangeException("value", "TimeSpan overflowed because the duration is too long.");
  }
  return TimeSpan(static_cast<std::int64_t>(ticks));
}

void AppendPadded(std::string& out, std::int64_t value, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(value));
  out += buf;
}

constexpr const char* BadFormat = "Input string was not in a correct format.";

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
  return FromUnits(seconds, TicksPerSecond);
}
TimeSpan TimeSpan::FromMilliseconds(double ms) {
  return FromUnits(ms, TicksPerMillisecond);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
  return FromUnits(minutes, TicksPerMinute);
}
TimeSpan TimeSpan::FromHours(double hours) {
  return FromUnits(hours, TicksPerHour);
}
TimeSpan TimeSpan::FromDays(double days) {
  return FromUnits(days, TicksPerDay);
}

std::string TimeSpan::ToString(std::string_view format) const {
  std::string out;
  // Magnitude parts; the most negative tick count has no positive twin, so work unsigned.
  const bool negative = Ticks < 0;
  const std::uint64_t mag =
      negative ? 0 - static_cast<std::uint64_t>(Ticks) : static_cast<std::uint64_t>(Ticks);
  // Days are not wrapped, while the smaller parts are reduced to what is left over: 25 hours gives
  // 1 day and 1 hour.
  const auto days = static_cast<std::int64_t>(mag / TicksPerDay);
  const auto hours = static_cast<std::int64_t>((mag / TicksPerHour) % 24);
  const auto minutes = static_cast<std::int64_t>((mag / TicksPerMinute) % 60);
  const auto seconds = static_cast<std::int64_t>((mag / TicksPerSecond) % 60);
  const auto fraction = static_cast<std::int64_t>(mag % TicksPerSecond);

  if (format.empty() || format == "c" || format == "t" || format == "T") {
    if (negative) out += '-';
    if (days != 0) {
      out += std::to_string(days);
      out += '.';
    }
    AppendPadded(out, hours, 2);
    out += ':';
    AppendPadded(out, minutes, 2);
    out += ':';
    AppendPadded(out, seconds, 2);
    if (fraction != 0) {
      out += '.';
      // The fraction counts ticks, so half a second is 5000000 and one tick is 0000001; the
      // leading zeros matter.
      AppendPadded(out, fraction, 7);
    }
    return out;
  }

  const std::size_t n = format.size();
  // The loop has no step of its own: each case must advance i or throw, or it would never end.
  for (std::size_t i = 0; i < n;) {
    const char c = format[i];
    std::size_t run = 1;
    while (i + run < n && format[i + run] == c) ++run;
    switch (c) {
      case 'd':
        if (run > 8) throw FormatException(BadFormat);
        AppendPadded(out, days, static_cast<int>(run));
        i += run;
        break;
      case 'h':
      case 'm':
      case 's': {
        if (run > 2) throw FormatException(BadFormat);
        const std::int64_t v = c == 'h' ? hours : (c == 'm' ? minutes : seconds);
        AppendPadded(out, v, static_cast<int>(run));
        i += run;
        break;
      }
      case 'f':
      case 'F': {
        if (run > 7) throw FormatException(BadFormat);
        std::int64_t v = fraction;
        // Cuts digits off without rounding: 1234567 with a run of 3 is divided four times and
        // gives 123.
        for (std::size_t k = run; k < 7; ++k) v /= 10;
        std::string digits;
        AppendPadded(digits, v, static_cast<int>(run));
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
        }
        out += digits;
        i += run;
        break;
      }
      case '%':  // marks a one-letter custom pattern ("%h")
        if (i + 1 >= n) throw FormatException(BadFormat);
        // Skips only the percent sign; the letter after it is handled by the next pass.
        ++i;
        break;
      case '\\':
        if (i + 1 >= n) throw FormatException(BadFormat);
        out += format[i + 1];
        i += 2;
        break;
      case '\'':
      case '"': {
        // Only the same quote character closes the text, so the other kind may stand inside it.
        const auto close = format.find(c, i + 1);
        if (close == std::string_view::npos) throw FormatException(BadFormat);
        out.append(format.substr(i + 1, close - i - 1));
        i = close + 1;
        break;
      }
      default:
        // Separators land here too: a bare colon or dot must be escaped or quoted.
        throw FormatException(BadFormat);
    }
  }
  return out;
}

}  // namespace Lumora
