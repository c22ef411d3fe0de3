// Fixed-capacity text buffer and GUID text. One thread at a time.
#include "framework/config/string_free.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "framework/config/config_errors.h"

namespace Lumora::Config {

namespace {
constexpr char Digits[] = "0123456789";
}

StringFree::StringFree(std::int32_t capacity) : _capacity(capacity) {
  // At least one character is needed for the terminator, which Clear writes at index 0 without a
  // check.
  if (capacity < 1) Internal::ThrowOutOfRange("capacity");
  _string = std::make_unique<char[]>(static_cast<std::size_t>(capacity));  // zero-filled
}

void StringFree::Clear() {
  _length = 0;
  _string[0] = '\0';
}

// Puts the terminator back at the current length, for use after SetChar or FillWithChars has
// overwritten it.
void StringFree::Terminate() {
  _string[_length] = '\0';
}

// Reaches the whole buffer, beyond the current text too, and leaves both the length and the
// terminator position alone.
void StringFree::SetChar(std::int32_t idx, char val) {
  if (idx < 0 || idx >= _capacity) Internal::ThrowOutOfRange("idx");
  _string[idx] = val;
}

char StringFree::GetChar(std::int32_t idx) const {
  if (idx < 0 || idx >= _capacity) Internal::ThrowOutOfRange("idx");
  return _string[idx];
}

void StringFree::FillWithChars(char value, std::int32_t startIndex, std::int32_t repeatCount) {
  if (repeatCount < 0) Internal::ThrowOutOfRange("repeatCount");
  // The sum is taken in 64 bits so that a large start and count cannot overflow and slip past the
  // check. A fill may end exactly at the capacity.
  if (startIndex < 0 || static_cast<std::int64_t>(startIndex) + repeatCount > _capacity)
    Internal::ThrowOutOfRange("idx");
  std::memset(_string.get() + startIndex, value, static_cast<std::size_t>(repeatCount));
}

// Appends at most length characters and stops early at an embedded zero, so "ab\0cd" adds only
// "ab". The text is checked as a whole first: if it does not fit, nothing is written.
void StringFree::Append(std::string_view value, std::int32_t length) {
  if (length < 0) Internal::ThrowOutOfRange("length");
  std::size_t n = std::min(value.size(), static_cast<std::size_t>(length));
  if (const void* zero = std::memchr(value.data(), '\0', n))
    n = static_cast<std::size_t>(static_cast<const char*>(zero) - value.data());
  // One character is reserved for the terminator, so a buffer of capacity 40 holds at most 39
  // characters of text.
  if (static_cast<std::int64_t>(_length) + static_cast<std::int64_t>(n) > _capacity - 1)
    Internal::ThrowOutOfRange("idx");
  CharCopy(_string.get() + _length, value.data(), static_cast<std::int32_t>(n));
  _length += static_cast<std::int32_t>(n);
  _string[_length] = '\0';
}

void StringFree::Append(std::string_view value) {
  Append(value, static_cast<std::int32_t>(std::min<std::size_t>(value.size(), INT32_MAX)));
}

void StringFree::Append(const char* value) {
  // A null pointer adds nothing, and the test is needed because a string_view cannot be built from
  // one.
  if (value) Append(std::string_view(value));
}

void StringFree::Append(const StringFree& other) {
  Append(other.View());
}

void StringFree::Append(bool value) {
  Append(value ? std::string_view("true") : std::string_view("false"));
}

// Counts the digits first, then fills them in from the right, since the remainder by 10 gives the
// lowest digit first. The value 0 still has one digit and is written as "0".
void StringFree::AppendDigits(std::uint64_t value) {
  const std::int32_t digits = GetIntLength(value);
  if (static_cast<std::int64_t>(_length) + digits > _capacity - 1) Internal::ThrowOutOfRange("idx");
  for (std::int32_t i = digits - 1; i >= 0; --i) {
    _string[_length + i] = Digits[value % 10];
    value /= 10;
  }
  _length += digits;
  _string[_length] = '\0';
}

void StringFree::Append(std::uint64_t value) {
  AppendDigits(value);
}

void StringFree::Append(std::int64_t value) {
  if (value < 0) {
    Append(std::string_view("-"));
    // Negating as unsigned avoids signed overflow: -9223372036854775808 becomes
    // 9223372036854775808, which int64 cannot hold.
    AppendDigits(0 - static_cast<std::uint64_t>(value));  // exact also for the most negative value
  } else {
    AppendDigits(static_cast<std::uint64_t>(value));
  }
}

void StringFree::AppendIntegerPart(double truncated) {
  const double magnitude = std::fabs(truncated);
  // The limit matters because casting a double of 2^64 or more to uint64 is undefined.
  if (magnitude < 18446744073709551616.0) {  // 2^64: fits the unsigned digit writer exactly
    AppendDigits(static_cast<std::uint64_t>(magnitude));
    return;
  }
  // Above 2^64 every double is an integer; the fixed form without fraction gives its exact digits.
  char digits[320];
  const auto result = std::to_chars(digits, digits + sizeof(digits), magnitude, std::chars_format::fixed, 0);
  Append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void StringFree::Append(double value, std::uint8_t precision) {
  // NaN and the infinities are written as words here, because the digit code below needs a finite
  // value.
  if (AppendNaN(value)) return;
  // The integer part is written in full (not held to the 32-bit range), so large magnitudes stay
  // faithful; below 2^31 this is the usual 32-bit truncation.
  const double integer = std::trunc(value);
  // The sign comes from the value and not from its integer part, which is zero for -0.5 and would
  // lose it.
  if (value < 0) Append(std::string_view("-"));
  AppendIntegerPart(integer);
  double fraction = value - integer;
  std::int32_t zeros = 0;
  for (std::uint8_t i = 0; i < precision; ++i) {
    fraction *= 10.0;
    // Counts the zeros that follow the decimal point, which are lost once the fraction becomes an
    // integer.
    if (std::fabs(fraction) < 1.0) ++zeros;
  }
  // Cuts off and does not round. For 3.0625 with precision 3 the fraction goes 0.625, 6.25, 62.5,
  // giving one zero and the digits 62, so the text is "3.062".
  const auto digits = static_cast<std::uint32_t>(std::fabs(fraction));
  // A fraction with no digits left at this precision writes no point either: 2.0 with precision 2
  // gives "2".
  if (digits == 0) return;
  Append(std::string_view("."));
  for (std::int32_t i = 0; i < zeros; ++i) Append(std::string_view("0"));
  AppendDigits(digits);
}

void StringFree::Append(const Guid& guid) {
  Append(GuidConverter::Convert(guid));
}

void StringFree::AppendNaN() {
  Append(std::string_view("NaN"));
}

void StringFree::AppendInfinity(bool positive) {
  if (!positive) Append(std::string_view("-"));
  Append(std::string_view("Infinity"));
}

// Returns true when it has written the text for a NaN or infinite value, which tells the caller to
// stop.
bool StringFree::AppendNaN(double value) {
  if (std::isnan(value)) {
    AppendNaN();
    return true;
  }
  if (std::isinf(value)) {
    AppendInfinity(value > 0);
    return true;
  }
  return false;
}

std::int32_t StringFree::GetIntLength(std::uint64_t value) {
  std::int32_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// Hashes the text up to the current length, two characters per round. The result equals the plain
// h * 31 + c over each character: "ab" gives 97 * 31 + 98 = 3105. Unsigned arithmetic makes the
// overflow wrap.
std::int32_t StringFree::GetHashCode() const {
  std::uint32_t h = 0;
  std::int32_t i = 0;
  for (; i + 1 < _length; i += 2) {
    h = (h * 31u + static_cast<unsigned char>(_string[i])) * 31u + static_cast<unsigned char>(_string[i + 1]);
  }
  // Handles the last character of a text with odd length.
  if (i < _length) h = h * 31u + static_cast<unsigned char>(_string[i]);
  return static_cast<std::int32_t>(h);
}

void StringFree::CharCopy(char* destination, const char* source, std::int32_t count) {
  if (count > 0) std::memmove(destination, source, static_cast<std::size_t>(count));
}

// [SECTION] GuidConverter

StringFree& GuidConverter::Data() {
  // One buffer shared by all conversions. The text takes 36 characters plus the terminator, so 40
  // is enough.
  static StringFree data(40);
  return data;
}

std::string_view GuidConverter::HexPair(std::uint8_t value) {
  static constexpr char table[] =
      "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
      "202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f"
      "404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f"
      "606162636465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f"
      "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f"
      "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf"
      "c0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedf"
      "e0e1e2e3e4e5e6e7e8e9eaebecedeeeff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff";
  // Each byte value owns two characters of the table: 10 starts at offset 20 and gives "0a". The
  // view points into static storage and stays valid.
  return std::string_view(table + 2 * value, 2);
}

// Writes the bytes from last to first and returns the position after the group, which the caller
// passes on to the next one. Bytes 01 02 03 04 come out as "04030201".
std::int32_t GuidConverter::AppendGuidPartRever(const Guid& guid, std::int32_t position, std::int32_t count) {
  for (std::int32_t i = position + count - 1; i >= position; --i) Data().Append(HexPair(guid.Bytes[i]));
  return position + count;
}

std::int32_t GuidConverter::AppendGuidPart(const Guid& guid, std::int32_t position, std::int32_t count) {
  for (std::int32_t i = position; i < position + count; ++i) Data().Append(HexPair(guid.Bytes[i]));
  return position + count;
}

// The first three groups are stored with the low byte first, so they are written in reverse, while
// the last two keep their byte order. The groups cover 4, 2, 2, 2 and 6 bytes, 16 in all.
void GuidConverter::GuidToHex(const Guid& guid) {
  StringFree& data = Data();
  // The buffer still holds the previous GUID, and without this the new text would be added after
  // it.
  data.Clear();
  std::int32_t pos = AppendGuidPartRever(guid, 0, 4);
  data.Append(std::string_view("-"));
  pos = AppendGuidPartRever(guid, pos, 2);
  data.Append(std::string_view("-"));
  pos = AppendGuidPartRever(guid, pos, 2);
  data.Append(std::string_view("-"));
  pos = AppendGuidPart(guid, pos, 2);
  data.Append(std::string_view("-"));
  AppendGuidPart(guid, pos, 6);
}

// The result refers to the shared buffer, so the next conversion overwrites it. Copy the text if
// two GUIDs are needed at once.
StringFree& GuidConverter::Convert(const Guid& guid) {
  GuidToHex(guid);
  return Data();
}

}  // namespace Lumora::Config
