// Byte cursor over a caller-owned buffer: every binary encoding (message bodies, headers, packed records)
// is written and read through it, little-endian. Plain value; one thread at a time; owns nothing.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace Lumora {

// [SECTION] DateTime

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar point in time: 100 ns ticks since 0001-01-01 00:00:00 plus whether it is UTC, local time
// or without a zone. Equality and order compare ticks only (the kind is not part of the value).
struct DateTime {
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerDay = 864'000'000'000;
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;          // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t FileTimeEpochTicks = 504'911'232'000'000'000;  // 1601-01-01
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;      // 1970-01-01

  std::int64_t Ticks = 0;
  DateTimeKind Kind = DateTimeKind::Unspecified;

  constexpr DateTime() = default;
  constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : Ticks(ticks), Kind(kind) {}

  // The earliest point in time (year 1), the default of every date-time field.
  static constexpr DateTime MinValue() { return DateTime{}; }

  // Civil fields to ticks; returns none for an out-of-range field (month 13, day 31 in April, year 0...).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                           std::int64_t fractionTicks, DateTimeKind kind);
  struct Parts {
    int Year, Month, Day, Hour, Minute, Second;
    std::int64_t FractionTicks;  // 0 .. 9'999'999
  };
  Parts ToParts() const;

  // Zone conversions use the machine's time zone. A value without a zone counts as local for
  // ToUniversalTime and as UTC for ToLocalTime (the usual convention).
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  // Offset of local time from UTC at this instant (taken as UTC), in ticks.
  static std::int64_t LocalUtcOffsetTicks(std::int64_t utcTicks);

  // 100 ns intervals since 1601-01-01 00:00:00 UTC. A local value is converted to UTC first; a value
  // without a zone is counted as if it were UTC.
  std::int64_t ToFileTimeUtc() const;
  // The instant of a file time, expressed in local time (clamped to the representable range).
  static DateTime FromFileTime(std::int64_t fileTime);

  friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.Ticks == b.Ticks; }
  friend constexpr auto operator<=>(const DateTime& a, const DateTime& b) { return a.Ticks <=> b.Ticks; }
};

}  // namespace Lumora

namespace Lumora::Utils {

struct NString30;

// Scalars are copied in memory order, which is the wire order on the little-endian targets we ship.
static_assert(std::endian::native == std::endian::little, "StorePtr assumes a little-endian machine");

// [SECTION] StorePtr

// The cursor checks nothing (no end, no null): the owner of the buffer guarantees the space, and
// readers of outside data check lengths before reading (BinarySerializer does).
class StorePtr {
 public:
  // Short strings carry a count byte; 255 marks a missing string, so 254 characters is the most.
  static constexpr std::int32_t MaxShortStringLength = 254;
  static constexpr std::uint8_t MissingStringMarker = 255;

  constexpr StorePtr() = default;
  constexpr explicit StorePtr(std::uint8_t* ptr) : _ptr(ptr) {}

  std::uint8_t* RawPtr() const { return _ptr; }

  // [SECTION] Scalars
  std::uint8_t ReadByte() { return *_ptr++; }
  std::int8_t ReadSByte() { return static_cast<std::int8_t>(*_ptr++); }
  std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadLe<std::uint16_t>()); }
  std::uint16_t ReadUInt16() { return ReadLe<std::uint16_t>(); }
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadLe<std::uint32_t>()); }
  std::uint32_t ReadUInt32() { return ReadLe<std::uint32_t>(); }
  std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadLe<std::uint64_t>()); }
  std::uint64_t ReadUInt64() { return ReadLe<std::uint64_t>(); }
  float ReadSingle() { return std::bit_cast<float>(ReadLe<std::uint32_t>()); }

  void WriteByte(std::uint8_t v) { *_ptr++ = v; }
  void WriteSByte(std::int8_t v) { *_ptr++ = static_cast<std::uint8_t>(v); }
  void WriteInt16(std::int16_t v) { WriteLe(static_cast<std::uint16_t>(v)); }
  void WriteUInt16(std::uint16_t v) { WriteLe(v); }
  void WriteInt32(std::int32_t v) { WriteLe(static_cast<std::uint32_t>(v)); }
  void WriteUInt32(std::uint32_t v) { WriteLe(v); }
  void WriteInt64(std::int64_t v) { WriteLe(static_cast<std::uint64_t>(v)); }
  void WriteUInt64(std::uint64_t v) { WriteLe(v); }
  void WriteSingle(float v) { WriteLe(std::bit_cast<std::uint32_t>(v)); }

  // [SECTION] Texts
  // Count byte n, then one byte per UTF-16 code unit (its low 8 bits); none is the single byte 255.
  // Texts are UTF-8; bytes read back are Latin-1 code points (0..255) returned as UTF-8.
  // Throws Lumora::ArgumentException for a text of more than 254 code units (no short form exists).
  void WriteUtf8_L254(std::optional<std::string_view> value);
  std::optional<std::string> ReadUtf8_L254();
  // Number of bytes WriteUtf8_L254 produces for the text (1 + code units), without writing.
  static std::int32_t ShortStringSize(std::optional<std::string_view> value);

  // Count byte (length, at most 62) then the stored characters. Reading consumes every byte the count
  // announces but keeps at most 62, so an oversized count cannot shift the fields after it.
  void WriteUtf8String64(const NString30& value);
  NString30 ReadUtf8String64();

  // Signed 64-bit count of 100 ns since 1601-01-01 UTC; read back as local time.
  void WriteDateTime(const DateTime& value) { WriteInt64(value.ToFileTimeUtc()); }
  DateTime ReadDateTime() { return DateTime::FromFileTime(ReadInt64()); }

  // [SECTION] Positioning
  void MoveBytes(std::int32_t count) { _ptr += count; }
  std::int32_t GetWritenBytesCount(const std::uint8_t* root) const {
    return static_cast<std::int32_t>(_ptr - root);
  }
  // Alignments are on the absolute position and skip bytes without writing them.
  void Align2() { _ptr += (reinterpret_cast<std::uintptr_t>(_ptr) & 1u); }
  void Align4() { Align(4); }
  void Align8() { Align(8); }
  void Align(std::int32_t alignTo) {
    const auto low = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(_ptr));
    const auto to = static_cast<std::uint32_t>(alignTo);
    _ptr += (to - low % to) % to;
  }

 private:
  template <typename T>
  T ReadLe() {
    T v;
    std::memcpy(&v, _ptr, sizeof(T));
    _ptr += sizeof(T);
    return v;
  }
  template <typename T>
  void WriteLe(T v) {
    std::memcpy(_ptr, &v, sizeof(T));
    _ptr += sizeof(T);
  }

  std::uint8_t* _ptr = nullptr;
};

// Latin-1 bytes (one per code point 0..255) to UTF-8 and back; the helpers the short-string and
// fixed-string forms share with the text serializers.
std::string Latin1ToUtf8(std::string_view latin1);
// Each UTF-16 code unit of the UTF-8 text, cut to its low 8 bits, appended to out; returns the count.
std::int32_t Utf8ToLowBytes(std::string_view utf8, std::uint8_t* out, std::int32_t capacity);
// Number of UTF-16 code units of a UTF-8 text (invalid bytes count as one unit each).
std::int32_t Utf16Length(std::string_view utf8);

}  // namespace Lumora::Utils
