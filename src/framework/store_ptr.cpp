// Byte cursor texts and points in time, and the DateTime calendar and zone arithmetic.
// Pure functions of their arguments apart from the machine's time zone; any thread.
#include "framework/store_ptr.h"

#include <algorithm>
#include <ctime>

#include "framework/errors.h"
#include "framework/small_types.h"

namespace Lumora {

// [SECTION] DateTime

namespace {

constexpr std::int64_t DaysYear1To1970 = DateTime::UnixEpochTicks / DateTime::TicksPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithms).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

constexpr bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr int DaysInMonth(int y, int m) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::int64_t ClampTicks(std::int64_t ticks) {
  return std::clamp<std::int64_t>(ticks, 0, DateTime::MaxTicks);
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            std::int64_t fractionTicks, DateTimeKind kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
      fractionTicks >= TicksPerSecond) {
    return std::nullopt;
  }
  const std::int64_t days = DaysFromCivil(year, month, day) + DaysYear1To1970;
  const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return DateTime{seconds * TicksPerSecond + fractionTicks, kind};
}

DateTime::Parts DateTime::ToParts() const {
  Parts p{};
  const std::int64_t days = Ticks / TicksPerDay;
  std::int64_t rest = Ticks % TicksPerDay;
  CivilFromDays(days - DaysYear1To1970, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(rest / (3600 * TicksPerSecond));
  rest %= 3600 * TicksPerSecond;
  p.Minute = static_cast<int>(rest / (60 * TicksPerSecond));
  rest %= 60 * TicksPerSecond;
  p.Second = static_cast<int>(rest / TicksPerSecond);
  p.FractionTicks = rest % TicksPerSecond;
  return p;
}

std::int64_t DateTime::LocalUtcOffsetTicks(std::int64_t utcTicks) {
  const std::time_t unixSeconds = static_cast<std::time_t>((utcTicks - UnixEpochTicks) / TicksPerSecond);
  std::tm local{};
  if (localtime_r(&unixSeconds, &local) == nullptr) return 0;
  return static_cast<std::int64_t>(local.tm_gmtoff) * TicksPerSecond;
}

DateTime DateTime::ToUniversalTime() const {
  if (Kind == DateTimeKind::Utc) return *this;
  // The offset belongs to the UTC instant; one refinement step settles it outside DST switch hours.
  const std::int64_t guess = Ticks - LocalUtcOffsetTicks(Ticks);
  return DateTime{ClampTicks(Ticks - LocalUtcOffsetTicks(guess)), DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
  if (Kind == DateTimeKind::Local) return *this;
  return DateTime{ClampTicks(Ticks + LocalUtcOffsetTicks(Ticks)), DateTimeKind::Local};
}

std::int64_t DateTime::ToFileTimeUtc() const {
  const std::int64_t utcTicks = Kind == DateTimeKind::Local ? ToUniversalTime().Ticks : Ticks;
  return utcTicks - FileTimeEpochTicks;
}

DateTime DateTime::FromFileTime(std::int64_t fileTime) {
  // Clamp before adding so that a wild count from a stream cannot overflow.
  const std::int64_t clamped =
      std::clamp<std::int64_t>(fileTime, -FileTimeEpochTicks, MaxTicks - FileTimeEpochTicks);
  return DateTime{clamped + FileTimeEpochTicks, DateTimeKind::Utc}.ToLocalTime();
}

}  // namespace Lumora

namespace Lumora::Utils {

// [SECTION] UTF-8 helpers

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one code point at text[i] and advances i; malformed sequences give U+FFFD for one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return Replacement;
  }
  if (i + static_cast<std::size_t>(extra) >= text.size()) {  // truncated sequence
    ++i;
    return Replacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return Replacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return Replacement;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::int32_t Utf16Length(std::string_view utf8) {
  if (IsAscii(utf8)) return static_cast<std::int32_t>(utf8.size());
  std::int32_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) units += DecodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
  return units;
}

std::int32_t Utf8ToLowBytes(std::string_view utf8, std::uint8_t* out, std::int32_t capacity) {
  std::int32_t n = 0;
  for (std::size_t i = 0; i < utf8.size() && n < capacity;) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp < 0x10000) {
      out[n++] = static_cast<std::uint8_t>(cp & 0xFF);
    } else {
      // A surrogate pair: two code units, each cut to its low byte.
      const char32_t v = cp - 0x10000;
      out[n++] = static_cast<std::uint8_t>((0xD800 + (v >> 10)) & 0xFF);
      if (n < capacity) out[n++] = static_cast<std::uint8_t>((0xDC00 + (v & 0x3FF)) & 0xFF);
    }
  }
  return n;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::size_t size = latin1.size();
  for (char c : latin1) size += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
  if (size == latin1.size()) return std::string(latin1);
  std::string out(size, '\0');
  std::size_t j = 0;
  for (char c : latin1) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out[j++] = c;
    } else {
      out[j++] = static_cast<char>(0xC0 | (b >> 6));
      out[j++] = static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// [SECTION] StorePtr texts

std::int32_t StorePtr::ShortStringSize(std::optional<std::string_view> value) {
  return value ? 1 + Utf16Length(*value) : 1;
}

void StorePtr::WriteUtf8_L254(std::optional<std::string_view> value) {
  if (!value) {
    WriteByte(MissingStringMarker);
    return;
  }
  const std::int32_t units = Utf16Length(*value);
  // refused: a count of 255 would read back as a missing text and longer counts wrap
  if (units > MaxShortStringLength) {
    throw ArgumentException("Short string of " + std::to_string(units) + " characters exceeds 254", "value");
  }
  WriteByte(static_cast<std::uint8_t>(units));
  if (units == static_cast<std::int32_t>(value->size())) {
    if (units > 0) std::memcpy(_ptr, value->data(), value->size());
  } else {
    Utf8ToLowBytes(*value, _ptr, units);
  }
  _ptr += units;
}

std::optional<std::string> StorePtr::ReadUtf8_L254() {
  const std::uint8_t count = ReadByte();
  if (count == MissingStringMarker) return std::nullopt;
  if (count == 0) return std::string();
  const std::string_view bytes(reinterpret_cast<const char*>(_ptr), count);
  _ptr += count;
  return Latin1ToUtf8(bytes);
}

void StorePtr::WriteUtf8String64(const NString30& value) {
  // Never more than the 62 stored bytes, whatever Length says.
  const std::uint8_t count =
      static_cast<std::uint8_t>(std::min<std::uint16_t>(value.Length, NString30::Capacity));
  WriteByte(count);
  for (std::uint8_t i = 0; i < count; ++i) WriteByte(value[i]);
}

NString30 StorePtr::ReadUtf8String64() {
  const std::uint8_t count = ReadByte();
  const std::uint8_t kept = std::min<std::uint8_t>(count, NString30::Capacity);
  NString30 result;
  result.Length = kept;
  for (std::uint8_t i = 0; i < kept; ++i) result[i] = _ptr[i];
  // Consume the whole announced count so the fields after it stay in place.
  _ptr += count;
  return result;
}

}  // namespace Lumora::Utils
