// Fixed buffers with byte indexes that test the index (SBuff4, SBuff8, SBuff32), array access over any
// of them (SArray) and a list with a one-byte count over any of them (SList, at most capacity − 1
// values). Plain values; main thread.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "framework/errors.h"
#include "framework/string_format.h"

namespace Lumora::Utils::StructBuffer {

// The interface of a fixed buffer (a concept, so buffers stay free of any hidden pointer).
template <typename B, typename T>
concept ISBuff = requires(B b, std::uint8_t i, const T& v) {
  { B::Capacity() } -> std::same_as<std::uint8_t>;
  { b.GetElement(i) } -> std::same_as<T&>;
  b.SetElement(i, v);
};

template <typename T, int N>
struct SBuff {
  static_assert(N > 0 && N <= 255);
  T m_Elements[N]{};

  static constexpr std::uint8_t Capacity() { return static_cast<std::uint8_t>(N); }

  // An index not below the capacity throws IndexOutOfRangeException "Index out of Range [0;N) - index".
  T& GetElement(std::uint8_t index) {
    RequireIndex(index);
    return m_Elements[index];
  }
  const T& GetElement(std::uint8_t index) const {
    RequireIndex(index);
    return m_Elements[index];
  }
  void SetElement(std::uint8_t index, const T& value) {
    RequireIndex(index);
    m_Elements[index] = value;
  }

 private:
  static void RequireIndex(std::uint8_t index) {
    if (index >= N)
      throw IndexOutOfRangeException(StringFormat("Index out of Range [0;{0}) - {1}", N, index));
  }
};

template <typename T>
using SBuff4 = SBuff<T, 4>;
template <typename T>
struct SBuff8 : SBuff<T, 8> {
  static constexpr std::uint8_t Length = 8;
};
template <typename T>
using SBuff32 = SBuff<T, 32>;

template <typename Tb, typename Tv>
requires ISBuff<Tb, Tv>
struct SArray {
  Tb _buffer{};

  Tv& operator[](std::uint8_t index) { return _buffer.GetElement(index); }
  const Tv& operator[](std::uint8_t index) const { return _buffer.GetElement(index); }
  // Every slot counts; there is no used count.
  static constexpr std::uint8_t Length() { return Tb::Capacity(); }
};

template <typename Tb, typename Tv>
requires ISBuff<Tb, Tv>
struct SList {
  std::uint8_t _count = 0;
  Tb _buffer{};

  std::uint8_t Count() const { return _count; }

  // Holds at most Capacity − 1 values: when count + 1 reaches the capacity, throws
  // ArgumentOutOfRangeException "Index {count + 1} out of capacity {capacity}" and changes nothing.
  void Add(const Tv& value) {
    if (_count + 1 >= Tb::Capacity()) {
      throw ArgumentOutOfRangeException(
          "", StringFormat("Index {0} out of capacity {1}", _count + 1, Tb::Capacity()));
    }
    _buffer.SetElement(_count, value);
    ++_count;
  }

  bool Contains(const Tv& value) const {
    for (std::uint8_t i = 0; i < _count; ++i) {
      if (_buffer.GetElement(i) == value) return true;
    }
    return false;
  }
};

static_assert(sizeof(SBuff8<std::uint64_t>) == 64 && SBuff8<int>::Length == 8);
namespace Detail {
using ByteList32 = SList<SBuff32<std::uint8_t>, std::uint8_t>;
}
static_assert(sizeof(Detail::ByteList32) == 33 && offsetof(Detail::ByteList32, _buffer) == 1);
static_assert(sizeof(SArray<SBuff8<std::uint32_t>, std::uint32_t>) == 32);

}  // namespace Lumora::Utils::StructBuffer
