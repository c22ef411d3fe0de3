// Fixed-capacity inline arrays StructArray2 … StructArray256: exactly N elements of T stored inline (no
// heap, no header, no count), size N × sizeof(T), alignment of T, copied by value. Main thread; no locks.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "framework/errors.h"

namespace Lumora::Utils::StructBuffer {

namespace Detail {
template <typename T>
concept HasGetHashCode = requires(const T& t) {
  { t.GetHashCode() } -> std::convertible_to<std::int32_t>;
};

// The element's own hash: integers and enumerations by value zero-extended to 32 bits (64-bit ones fold
// their halves), records by their GetHashCode.
template <typename T>
constexpr std::uint32_t ElementHash(const T& v) {
  if constexpr (std::is_enum_v<T>) {
    return ElementHash(static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? 1u : 0u;
  } else if constexpr (std::is_integral_v<T>) {
    using U = std::make_unsigned_t<T>;
    const auto u = static_cast<U>(v);
    if constexpr (sizeof(T) <= 4) {
      return static_cast<std::uint32_t>(u);
    } else {
      return static_cast<std::uint32_t>(u) ^ static_cast<std::uint32_t>(static_cast<std::uint64_t>(u) >> 32);
    }
  } else if constexpr (HasGetHashCode<T>) {
    return static_cast<std::uint32_t>(v.GetHashCode());
  } else {
    return static_cast<std::uint32_t>(std::hash<T>{}(v));
  }
}

// Refuses an index outside the storage; element access never reaches past the last slot.
[[noreturn]] inline void ThrowIndex() {
  throw IndexOutOfRangeException();
}
}  // namespace Detail

template <typename T, int N>
struct StructArray {
  static_assert(N > 0);
  static constexpr std::int32_t Length = N;
  static constexpr std::int32_t LENGTH = N;

  T m_Elements[N]{};  // slots m_Element0 … m_Element(N−1), contiguous

  // Walks the array in place: the array must stay where it is while walked.
  struct Enumerator {
    T* m_Elements = nullptr;
    std::int32_t m_Index = -1;
    constexpr bool MoveNext() { return ++m_Index < N; }
    constexpr T& Current() const {
      RequireIndexInBounds();
      return m_Elements[m_Index];
    }
    constexpr void RequireIndexInBounds() const {
      if (m_Index < 0 || m_Index >= N) Detail::ThrowIndex();
    }
  };

  static constexpr std::int32_t Capacity() { return N; }

  constexpr T& operator[](std::int32_t index) {
    RequireIndexInBounds(index);
    return m_Elements[index];
  }
  constexpr const T& operator[](std::int32_t index) const {
    RequireIndexInBounds(index);
    return m_Elements[index];
  }
  constexpr T& GetElement(std::int32_t index) { return (*this)[index]; }
  constexpr const T& GetElement(std::int32_t index) const { return (*this)[index]; }

  constexpr Enumerator GetEnumerator() { return Enumerator{m_Elements, -1}; }
  constexpr T* begin() { return m_Elements; }
  constexpr T* end() { return m_Elements + N; }
  constexpr const T* begin() const { return m_Elements; }
  constexpr const T* end() const { return m_Elements + N; }

  std::vector<T> ToArray() const { return std::vector<T>(m_Elements, m_Elements + N); }

  // XOR of every slot's hash; equal elements cancel out.
  constexpr std::int32_t GetHashCode() const {
    std::uint32_t h = 0;
    for (const T& e : m_Elements) h ^= Detail::ElementHash(e);
    return static_cast<std::int32_t>(h);
  }

  static constexpr void RequireIndexInBounds(std::int32_t index) {
    if (index < 0 || index >= N) Detail::ThrowIndex();
  }

  friend constexpr bool operator==(const StructArray& a, const StructArray& b) {
    for (int i = 0; i < N; ++i) {
      if (!(a.m_Elements[i] == b.m_Elements[i])) return false;
    }
    return true;
  }
};

template <typename T>
using StructArray2 = StructArray<T, 2>;
template <typename T>
using StructArray3 = StructArray<T, 3>;
template <typename T>
using StructArray5 = StructArray<T, 5>;
template <typename T>
using StructArray6 = StructArray<T, 6>;
template <typename T>
using StructArray10 = StructArray<T, 10>;
template <typename T>
using StructArray12 = StructArray<T, 12>;
template <typename T>
using StructArray16 = StructArray<T, 16>;
template <typename T>
using StructArray18 = StructArray<T, 18>;
template <typename T>
using StructArray20 = StructArray<T, 20>;
template <typename T>
using StructArray32 = StructArray<T, 32>;
template <typename T>
using StructArray256 = StructArray<T, 256>;

static_assert(sizeof(StructArray18<std::uint8_t>) == 18 && alignof(StructArray18<std::uint8_t>) == 1);
static_assert(sizeof(StructArray18<std::uint16_t>) == 36 && alignof(StructArray18<std::uint16_t>) == 2);
static_assert(sizeof(StructArray10<std::uint16_t>) == 20);
static_assert(sizeof(StructArray16<std::uint8_t>) == 16 && sizeof(StructArray16<std::uint64_t>) == 128);
static_assert(std::is_trivially_copyable_v<StructArray18<std::uint16_t>>);

}  // namespace Lumora::Utils::StructBuffer
