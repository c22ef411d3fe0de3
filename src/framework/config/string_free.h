// Fixed-capacity text buffer for building scalar texts without intermediate strings, and the GUID text
// converter over one shared buffer. Made once, reused; one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "framework/config/guid.h"

namespace Lumora::Config {

// Holds UTF-8 code units; capacity and lengths count those units. The text is the first Length()
// characters, followed by a zero terminator, so at most capacity - 1 characters fit.
class StringFree {
 public:
  explicit StringFree(std::int32_t capacity);
  StringFree(const StringFree&) = delete;
  StringFree& operator=(const StringFree&) = delete;

  // The whole storage: terminator and older characters past it included.
  std::span<const char> Value() const { return {_string.get(), static_cast<std::size_t>(_capacity)}; }
  std::string_view View() const { return {_string.get(), static_cast<std::size_t>(_length)}; }
  std::int32_t Length() const { return _length; }
  std::int32_t Capacity() const { return _capacity; }
  std::string ToString() const { return std::string(View()); }

  void Clear();
  void Terminate();
  void SetChar(std::int32_t idx, char val);
  char GetChar(std::int32_t idx) const;
  void FillWithChars(char value, std::int32_t startIndex, std::int32_t repeatCount);

  // Texts are cut at their first zero character. Every append that would leave no room for the
  // terminator throws ArgumentOutOfRangeException naming "idx".
  void Append(std::string_view value, std::int32_t length);
  void Append(std::string_view value);
  void Append(const char* value);  // nothing for a null pointer
  void Append(const StringFree& other);
  void Append(bool value);
  void Append(std::int64_t value);
  void Append(std::uint64_t value);
  void Append(std::int32_t value) { Append(static_cast<std::int64_t>(value)); }
  void Append(std::int16_t value) { Append(static_cast<std::int64_t>(value)); }
  void Append(std::int8_t value) { Append(static_cast<std::int64_t>(value)); }
  void Append(std::uint32_t value) { Append(static_cast<std::uint64_t>(value)); }
  void Append(std::uint16_t value) { Append(static_cast<std::uint64_t>(value)); }
  void Append(std::uint8_t value) { Append(static_cast<std::uint64_t>(value)); }
  // Up to `precision` fractional digits, cut (never rounded); left out when all of them are zero.
  void Append(double value, std::uint8_t precision);
  void Append(float value, std::uint8_t precision) { Append(static_cast<double>(value), precision); }
  void Append(double value) { Append(value, 5); }
  void Append(float value) { Append(static_cast<double>(value), 5); }
  void Append(const Guid& guid);
  void AppendNaN();
  void AppendInfinity(bool positive);
  bool AppendNaN(double value);
  bool AppendNaN(float value) { return AppendNaN(static_cast<double>(value)); }

  static std::int32_t GetIntLength(std::uint64_t value);
  std::int32_t GetHashCode() const;
  static void CharCopy(char* destination, const char* source, std::int32_t count);

 private:
  void AppendDigits(std::uint64_t value);
  void AppendIntegerPart(double truncated);

  std::unique_ptr<char[]> _string;
  std::int32_t _capacity;
  std::int32_t _length = 0;
};

// GUID text through one shared 40-character buffer; its content is valid until the next call.
class GuidConverter {
 public:
  GuidConverter() = delete;
  static StringFree& Convert(const Guid& guid);
  static void GuidToHex(const Guid& guid);
  static std::string_view HexPair(std::uint8_t value);  // "00" to "ff"

 private:
  static StringFree& Data();
  static std::int32_t AppendGuidPartRever(const Guid& guid, std::int32_t position, std::int32_t count);
  static std::int32_t AppendGuidPart(const Guid& guid, std::int32_t position, std::int32_t count);
};

}  // namespace Lumora::Config
