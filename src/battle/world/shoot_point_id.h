// One-byte ids of shoot point groups (1 … 63) and of shoot points (group << 2 | index): the form the
// simulation stores and the protocol sends. Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace Korvane::Battle::Movement {

struct ShootGroupId {
  std::uint8_t _data = 0;

  constexpr ShootGroupId() = default;
  // Outside 1 … 63 logs "Incorrect shoot group id {0}"; the value is number & 63 all the same.
  explicit ShootGroupId(std::int32_t number);
  static constexpr ShootGroupId FromRawData(std::uint8_t raw) {
    ShootGroupId id;
    id._data = raw;
    return id;
  }
  static constexpr ShootGroupId Undefined() { return ShootGroupId(); }

  constexpr std::uint8_t Id() const { return _data; }
  constexpr std::uint8_t RawData() const { return _data; }
  constexpr operator std::uint8_t() const { return _data; }
  constexpr bool IsUndefined() const { return _data == 0; }
  std::string ToString() const;  // "Undefined" or "({0})"
  friend constexpr bool operator==(ShootGroupId a, ShootGroupId b) { return a._data == b._data; }
};

struct ShootPointId {
  static constexpr std::uint8_t MaxIndex = 3;
  std::uint8_t _data = 0;

  constexpr ShootPointId() = default;
  constexpr ShootPointId(ShootGroupId group, std::uint8_t index)
      : _data(static_cast<std::uint8_t>(group._data << 2 | (index & 3))) {}
  static constexpr ShootPointId FromRawData(std::uint8_t raw) {
    ShootPointId id;
    id._data = raw;
    return id;
  }
  static constexpr ShootPointId Undefined() { return ShootPointId(); }

  constexpr ShootGroupId Group() const {
    return ShootGroupId::FromRawData(static_cast<std::uint8_t>(_data >> 2));
  }
  constexpr std::uint8_t Index() const { return static_cast<std::uint8_t>(_data & 3); }
  constexpr std::uint8_t RawData() const { return _data; }
  constexpr bool IsUndefined() const { return Group().IsUndefined(); }
  constexpr std::int32_t GetHashCode() const { return _data; }
  std::string ToString() const;  // "Undefined" or "({group}:{index})"
  friend constexpr bool operator==(ShootPointId a, ShootPointId b) { return a._data == b._data; }
};
static_assert(sizeof(ShootPointId) == 1 && sizeof(ShootGroupId) == 1);

// Cover pose of a shoot point.
struct ShootPoint {
  enum class EType : std::uint8_t {
    Stand = 0,
    Knee = 1,
    Lay = 2,
    CoverLeft = 3,
    CoverRight = 4,
    CoverLow = 5
  };
};

}  // namespace Korvane::Battle::Movement
