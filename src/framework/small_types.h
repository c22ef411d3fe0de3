// Small fixed-size value types embedded in battle components, stored records and design data:
// ByteMult, ByteFlags, Int16Flags, RangeInt, NString30, MutString, UnixDateTimeUtc, TimeSpanEngine,
// BitPacker and Reinterpret. Layouts travel into stored data and the battle protocol. Plain values.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/store_ptr.h"
#include "framework/time_span.h"

namespace Lumora::Utils {

// [SECTION] ByteMult

// A non-negative multiplier 0.0 … 25.5 stored in tenths.
struct ByteMult {
  std::uint8_t _data = 0;

  constexpr ByteMult() = default;
  constexpr explicit ByteMult(std::uint8_t raw) : _data(raw) {}
  // ≤ 0 gives 0, above 25.5 gives 255, else value × 10 rounded half to even.
  explicit ByteMult(float value);

  static constexpr ByteMult FromRawData(std::uint8_t raw) { return ByteMult(raw); }
  constexpr std::uint8_t GetRawData() const { return _data; }
  operator float() const { return static_cast<float>(_data) * 0.1f; }

  constexpr bool Equals(const ByteMult& other) const { return _data == other._data; }
  constexpr std::int32_t GetHashCode() const { return _data; }
  friend constexpr bool operator==(const ByteMult& a, const ByteMult& b) { return a._data == b._data; }

  static const ByteMult Zero;
  static const ByteMult One;
  static const ByteMult MaxValue;
};
inline constexpr ByteMult ByteMult::Zero{std::uint8_t{0}};
inline constexpr ByteMult ByteMult::One{std::uint8_t{10}};
inline constexpr ByteMult ByteMult::MaxValue{std::uint8_t{255}};
static_assert(sizeof(ByteMult) == 1);

// [SECTION] Flags

namespace Detail {
template <typename TStore>
class FlagRef {
 public:
  constexpr FlagRef(TStore& store, int bit) : _store(store), _bit(bit) {}
  constexpr operator bool() const { return ((_store >> _bit) & 1u) != 0; }
  constexpr FlagRef& operator=(bool value) {
    const auto mask = static_cast<TStore>(1u << _bit);
    _store = value ? static_cast<TStore>(_store | mask) : static_cast<TStore>(_store & ~mask);
    return *this;
  }
  constexpr FlagRef& operator=(const FlagRef& other) { return *this = static_cast<bool>(other); }

 private:
  TStore& _store;
  int _bit;
};
}  // namespace Detail

// 8 boolean flags, bit i = flag i; valid indexes 0 … 7 (callers keep to them).
struct ByteFlags {
  std::uint8_t Value = 0;

  constexpr ByteFlags() = default;
  constexpr explicit ByteFlags(std::uint8_t value) : Value(value) {}
  constexpr bool operator[](int bit) const { return ((Value >> bit) & 1u) != 0; }
  constexpr Detail::FlagRef<std::uint8_t> operator[](int bit) { return {Value, bit}; }
  friend constexpr bool operator==(ByteFlags, ByteFlags) = default;
};
static_assert(sizeof(ByteFlags) == 1);

// 16 boolean flags, bit i = flag i; valid indexes 0 … 15.
struct Int16Flags {
  static constexpr int Count = 16;
  std::uint16_t Value = 0;

  constexpr Int16Flags() = default;
  constexpr explicit Int16Flags(std::uint16_t value) : Value(value) {}
  constexpr bool operator[](int bit) const { return ((Value >> bit) & 1u) != 0; }
  constexpr Detail::FlagRef<std::uint16_t> operator[](int bit) { return {Value, bit}; }
  friend constexpr bool operator==(Int16Flags, Int16Flags) = default;
};
static_assert(sizeof(Int16Flags) == 2);

// [SECTION] RangeInt

struct RangeInt {
  std::int32_t _min = 0;
  std::int32_t _max = 0;

  constexpr RangeInt() = default;
  // max < min logs an error and stores max for both.
  RangeInt(std::int32_t min, std::int32_t max);

  constexpr std::int32_t Min() const { return _min; }
  constexpr void SetMin(std::int32_t value) { _min = value; }
  constexpr std::int32_t Max() const { return _max; }
  constexpr void SetMax(std::int32_t value) { _max = value; }
  constexpr bool IsZero() const { return _min == 0 && _max == 0; }
  // The integer average of the bounds, truncated toward zero: [1,1] gives 1, [3,5] gives 4. Summed in 64
  // bits so that bounds near the 32-bit limits do not overflow.
  constexpr std::int32_t Average() const {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(_min) + _max) / 2);
  }
  constexpr bool ContainsInclusive(std::int32_t v) const { return _min <= v && v <= _max; }
  constexpr bool ContainsExclusive(std::int32_t v) const { return _min <= v && v < _max; }
  std::string ToString() const;  // "[min,max]"
  friend constexpr bool operator==(RangeInt, RangeInt) = default;
};
static_assert(sizeof(RangeInt) == 8);

// [SECTION] NString30

// A short text of at most 62 one-byte characters held inline: each character keeps only the low byte of
// its UTF-16 code unit, so only U+0000 … U+00FF survive.
struct NString30 {
  static constexpr std::uint16_t Capacity = 62;

  std::uint16_t Length = 0;
  std::uint8_t _buffer[Capacity] = {};

  constexpr NString30() = default;
  // `text` is UTF-8; its UTF-16 code units (up to 62) are kept by their low byte.
  explicit NString30(std::string_view text);

  // Index 0 … 61; the caller keeps within range.
  constexpr std::uint8_t& operator[](int index) { return _buffer[index]; }
  constexpr std::uint8_t operator[](int index) const { return _buffer[index]; }
  // Stores the low byte of a UTF-16 code unit.
  constexpr void Set(int index, char16_t ch) { _buffer[index] = static_cast<std::uint8_t>(ch & 0xFF); }

  // Length characters, each byte taken as a code point 0 … 255, as UTF-8.
  std::string ToString() const;
};
static_assert(sizeof(NString30) == 64);

// [SECTION] MutString

// A pre-sized text rewritten in place without allocating (UI binders, per frame). Every append keeps
// within the capacity; one that does not fit writes nothing (see each operation).
class MutString {
 public:
  explicit MutString(std::int32_t capacity);

  // The buffer itself: the same object every time, its content changing as values are written.
  const std::string& Value() const { return _stringBuff; }
  const std::string& ToString() const { return _stringBuff; }
  std::int32_t Capacity() const { return static_cast<std::int32_t>(_stringBuff.size()); }
  std::uint32_t Cursor() const { return _cursor; }

  void Clear(char ch = '\0');
  // Clear with '\0', then AppendValue(value, minSize).
  void SetValue(std::int64_t value, std::int32_t minSize = 0);

  void AppendValue(char ch);
  void AppendValue(std::string_view text);  // nothing when it does not fit whole
  void AppendValue(const char* text) { AppendValue(std::string_view(text)); }
  void AppendValue(std::int32_t value, std::int32_t minSize = 0) {
    AppendValue(std::int64_t{value}, minSize);
  }
  void AppendValue(std::int64_t value, std::int32_t minSize = 0);
  // Nothing when the capacity is below pointDigits + 2. |value| × 10^pointDigits rounded half to even.
  void AppendValue(float value, std::int32_t pointDigits);
  void AppendValue(double value, std::int32_t pointDigits) {
    AppendValue(static_cast<float>(value), pointDigits);
  }
  // Low nibble first: 0x1F gives "f1" (stored data depends on this order).
  void AppendHex(std::uint8_t value);
  // High byte, then low byte, each as above: 0x1234 gives "2143".
  void AppendHex(std::uint16_t value);
  // "xxxx-xxxx-xxxxxxxx" from bits 63-48, 47-32, 31-16, 15-0; needs more than 17 free characters.
  void AppendHexDashed(std::uint64_t value);

 private:
  std::uint32_t Free() const { return static_cast<std::uint32_t>(_stringBuff.size()) - _cursor; }

  std::string _stringBuff;
  std::uint32_t _cursor = 0;
};

// [SECTION] Time values

// A UTC point in time in whole seconds since 1970-01-01 00:00:00 UTC (up to the year 2106).
struct UnixDateTimeUtc {
  std::uint32_t UnixSeconds = 0;

  constexpr DateTime ToDateTime() const {
    return DateTime(
        DateTime::UnixEpochTicks + static_cast<std::int64_t>(UnixSeconds) * DateTime::TicksPerSecond,
        DateTimeKind::Utc);
  }
  constexpr operator DateTime() const { return ToDateTime(); }
  friend constexpr bool operator==(UnixDateTimeUtc, UnixDateTimeUtc) = default;
};
static_assert(sizeof(UnixDateTimeUtc) == 4);

// A duration in whole seconds (edited in design data).
struct TimeSpanEngine {
  std::uint32_t Seconds = 0;

  constexpr TimeSpanEngine() = default;
  // Whole seconds of the span, fraction dropped. A negative span or one beyond 2^32 − 1 seconds throws
  // Lumora::ArgumentOutOfRangeException instead of wrapping.
  TimeSpanEngine(TimeSpan span);  // NOLINT: implicit like the original conversion
  constexpr TimeSpan ToTimeSpan() const {
    return TimeSpan(static_cast<std::int64_t>(Seconds) * TimeSpan::TicksPerSecond);
  }
  friend constexpr bool operator==(TimeSpanEngine, TimeSpanEngine) = default;
};
static_assert(sizeof(TimeSpanEngine) == 4);

// [SECTION] BitPacker

// Bit 0 is the least significant; callers keep offset + length within the store's width.
struct BitPacker {
  static constexpr void WriteBit(std::uint8_t& store, int offset, bool value) {
    const auto mask = static_cast<std::uint8_t>(1u << offset);
    store = value ? static_cast<std::uint8_t>(store | mask) : static_cast<std::uint8_t>(store & ~mask);
  }
  static constexpr void WriteBit(std::uint16_t& store, int offset, bool value) {
    const auto mask = static_cast<std::uint16_t>(1u << offset);
    store = value ? static_cast<std::uint16_t>(store | mask) : static_cast<std::uint16_t>(store & ~mask);
  }
  static constexpr bool ReadBit(std::uint8_t store, int offset) { return ((store >> offset) & 1u) != 0; }
  static constexpr bool ReadBit(std::uint16_t store, int offset) { return ((store >> offset) & 1u) != 0; }

  static constexpr void WriteBits(std::uint8_t& store, int offset, int length, std::uint8_t value) {
    const auto mask = static_cast<std::uint8_t>(((1u << length) - 1u) << offset);
    store = static_cast<std::uint8_t>((store & ~mask) | ((static_cast<unsigned>(value) << offset) & mask));
  }
  static constexpr std::uint8_t ReadBits(std::uint8_t store, int offset, int length) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(store) >> offset) & ((1u << length) - 1u));
  }
  // Any length 1 … 63.
  static constexpr void WriteBits(std::uint64_t& store, int offset, int length, std::uint64_t value) {
    const std::uint64_t mask = ((std::uint64_t{1} << length) - 1u) << offset;
    store = (store & ~mask) | ((value << offset) & mask);
  }
  static constexpr std::uint64_t ReadBits(std::uint64_t store, int offset, int length) {
    return (store >> offset) & ((std::uint64_t{1} << length) - 1u);
  }
};

// [SECTION] Reinterpret

struct Reinterpret {
  template <typename TTo, typename TFrom>
  static constexpr TTo ToType(const TFrom& from) {
    static_assert(sizeof(TTo) == sizeof(TFrom), "Reinterpret needs types of equal size");
    static_assert(std::is_trivially_copyable_v<TFrom> && std::is_trivially_copyable_v<TTo>);
    return std::bit_cast<TTo>(from);
  }
  template <typename TFrom>
  static constexpr std::int64_t ToInt64(const TFrom& from) {
    return ToType<std::int64_t>(from);
  }
  template <typename TFrom>
  static constexpr std::uint64_t ToUInt64(const TFrom& from) {
    return ToType<std::uint64_t>(from);
  }
};

}  // namespace Lumora::Utils
