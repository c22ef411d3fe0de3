// Small value types: conversions, texts and the in-place text buffer.
#include "framework/small_types.h"

#include <cmath>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/math_utils.h"
#include "framework/string_format.h"
#include "framework/utf16.h"

namespace Lumora::Utils {

// Converts small stored values from and to numbers and text, and writes text into a buffer of
// fixed size. Input outside a type's range is clamped, cut or, for a time span, refused with an
// exception. In the buffer a cursor moves forward until Clear puts it back to 0. The number
// writers go through the single-character append, which stops at the end, while the text and hex
// writers check the room first.
ByteMult::ByteMult(float value) {
  if (!(value > 0.0f)) {  // NaN too
    _data = 0;
  } else if (value > 25.5f) {
    _data = 255;
  } else {
    // 0.35f is slightly below 0.35: in double the product would stay under 3.5 and round to 3, in
    // float it is exactly 3.5 and rounds to 4.
    const float tenths = value * 10.0f;  // single precision, as stored data expects
    _data = static_cast<std::uint8_t>(MathUtils::RoundToInt(tenths));
  }
}

RangeInt::RangeInt(std::int32_t min, std::int32_t max) : _min(min), _max(max) {
  if (max < min) {
    Logger::Debug::LogError("[RangeInt] - RangeInt: Incorrect Range min must be less then max");
    _min = max;
  }
}

std::string RangeInt::ToString() const {
  return StringFormat("[{0},{1}]", _min, _max);
}

NString30::NString30(std::string_view text) {
  const std::u16string units = ToUtf16(text);
  // The limit counts UTF-16 units, so a character above U+FFFF uses two of the 62 places.
  Length = static_cast<std::uint16_t>(units.size() < Capacity ? units.size() : Capacity);
  for (std::uint16_t i = 0; i < Length; ++i) Set(i, units[i]);
}

std::string NString30::ToString() const {
  std::string out;
  const int n = Length < Capacity ? Length : Capacity;  // a stored length above 62 reads the 62 held bytes
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) AppendLatin1AsUtf8(out, _buffer[i]);
  return out;
}

TimeSpanEngine::TimeSpanEngine(TimeSpan span) {
  const std::int64_t seconds = span.Ticks / TimeSpan::TicksPerSecond;
  // The sign is tested on the ticks because the division truncates toward zero: minus half a
  // second would already be 0 seconds.
  if (span.Ticks < 0 || seconds > 0xFFFFFFFFLL) {
    throw ArgumentOutOfRangeException("value", "TimeSpanEngine needs a duration of 0 to 4294967295 seconds");
  }
  Seconds = static_cast<std::uint32_t>(seconds);
}

// [SECTION] MutString

MutString::MutString(std::int32_t capacity)
    : _stringBuff(static_cast<std::size_t>(capacity < 0 ? 0 : capacity), '\0') {}

void MutString::Clear(char ch) {
  // The size stays the same, so Value() shows the fill character in every place not yet written.
  std::fill(_stringBuff.begin(), _stringBuff.end(), ch);
  _cursor = 0;
}

void MutString::SetValue(std::int64_t value, std::int32_t minSize) {
  Clear('\0');
  AppendValue(value, minSize);
}

void MutString::AppendValue(char ch) {
  // A character is dropped once the buffer is full, so a number that does not fit loses its last
  // digits, whereas a text is left out whole.
  if (_cursor < _stringBuff.size()) _stringBuff[_cursor++] = ch;
}

void MutString::AppendValue(std::string_view text) {
  if (Free() < text.size()) return;
  std::copy(text.begin(), text.end(), _stringBuff.begin() + _cursor);
  _cursor += static_cast<std::uint32_t>(text.size());
}

void MutString::AppendValue(std::int64_t value, std::int32_t minSize) {
  // Digits into a local buffer first; the most negative value has no positive twin, so work unsigned.
  char digits[24];
  int n = 0;
  std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // The loop runs at least once, so 0 still writes a digit. Digits come out lowest first and are
  // read back from the end; 64 bits need at most 20.
  do {
    digits[n++] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  if (value < 0) AppendValue('-');
  // minSize counts digits without the sign: -42 with minSize 3 gives "-042".
  for (int pad = minSize - n; pad > 0; --pad) AppendValue('0');
  while (n > 0) AppendValue(digits[--n]);
}

void MutString::AppendValue(float value, std::int32_t pointDigits) {
  if (pointDigits < 0 || static_cast<std::int64_t>(_stringBuff.size()) < pointDigits + 2) return;
  if (value < 0.0f) AppendValue('-');
  float scale = 1.0f;
  for (int i = 0; i < pointDigits; ++i) scale *= 10.0f;
  const float scaled = std::fabs(value) * scale;
  // Saturate instead of overflowing the integer conversion on absurd values.
  const float rounded = std::nearbyint(scaled);
  // The negated comparison also catches NaN. The limit lies below 2^64, so the cast is defined for
  // what passes.
  const std::uint64_t n =
      !(rounded < 1.8e19f) ? 18000000000000000000ull : static_cast<std::uint64_t>(rounded);
  std::uint64_t pow10 = 1;
  // 10^19 is the largest power of ten that fits in 64 bits. From 20 digits on, n is smaller than
  // the true power, so the whole part is 0 and n is all fraction.
  for (int i = 0; i < pointDigits && i < 19; ++i) pow10 *= 10;
  const std::uint64_t whole = pointDigits < 20 ? n / pow10 : 0;
  const std::uint64_t frac = pointDigits < 20 ? n % pow10 : n;
  char digits[24];
  int k = 0;
  std::uint64_t w = whole;
  do {
    digits[k++] = static_cast<char>('0' + w % 10);
    w /= 10;
  } while (w != 0);
  while (k > 0) AppendValue(digits[--k]);
  if (pointDigits > 0) {
    AppendValue('.');
    // Highest place first, which keeps leading zeros: 0.05 with two digits has frac 5 and writes 5
    // / 10 = 0, then 5.
    for (int i = pointDigits - 1; i >= 0; --i) {
      std::uint64_t p = 1;
      for (int j = 0; j < i && j < 19; ++j) p *= 10;
      AppendValue(static_cast<char>('0' + (i < 20 ? (frac / p) % 10 : 0)));
    }
  }
}

void MutString::AppendHex(std::uint8_t value) {
  static constexpr char Hex[] = "0123456789abcdef";
  if (Free() < 2) return;
  _stringBuff[_cursor++] = Hex[value & 0x0F];
  _stringBuff[_cursor++] = Hex[value >> 4];
}

void MutString::AppendHex(std::uint16_t value) {
  // Checked for both bytes together; otherwise three free places would take the first byte and
  // lose the second.
  if (Free() < 4) return;
  AppendHex(static_cast<std::uint8_t>(value >> 8));
  AppendHex(static_cast<std::uint8_t>(value & 0xFF));
}

void MutString::AppendHexDashed(std::uint64_t value) {
  // 16 digits and two dashes need 18 places, so the appends below all fit once this passes.
  if (Free() <= 17) return;
  AppendHex(static_cast<std::uint16_t>(value >> 48));
  AppendValue('-');
  AppendHex(static_cast<std::uint16_t>(value >> 32));
  AppendValue('-');
  AppendHex(static_cast<std::uint16_t>(value >> 16));
  AppendHex(static_cast<std::uint16_t>(value));
}

}  // namespace Lumora::Utils
