// Inline counted lists StructList6 and StructList20: up to N elements of T stored inline with a change
// counter and a count (version before count), copied by value. Main thread; no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "framework/errors.h"

namespace Lumora::Utils::StructBuffer {

template <typename T, int N>
struct StructList {
  static_assert(N > 0);

  T m_Elements[N]{};           // slots m_Element0 … m_Element(N−1)
  std::int32_t m_Version = 0;  // +1 on every Add and RemoveAt
  std::int32_t m_Length = 0;   // used slots are 0 … m_Length−1

  // Walks the count captured when it was made; the list must not change meanwhile.
  struct Enumerator {
    T* m_Elements = nullptr;
    std::int32_t m_Index = -1;
    std::int32_t m_OriginalVersion = 0;
    const std::int32_t* m_Version = nullptr;
    std::int32_t m_Length = 0;

    bool MoveNext() {
      RequireVersionMatch();
      return ++m_Index < m_Length;
    }
    T& Current() const {
      RequireVersionMatch();
      RequireIndexInBounds();
      return m_Elements[m_Index];
    }
    void RequireVersionMatch() const {
      if (*m_Version != m_OriginalVersion) {
        throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
      }
    }
    void RequireIndexInBounds() const {
      if (m_Index < 0 || m_Index >= m_Length) throw IndexOutOfRangeException();
    }
  };

  static constexpr std::int32_t MaxCount() { return N; }
  constexpr std::int32_t Count() const { return m_Length; }

  // Any slot of the storage may be read or written (the holder decides what is in use).
  constexpr T& operator[](std::int32_t index) {
    RequireIndexInBounds(index);
    return m_Elements[index];
  }
  constexpr const T& operator[](std::int32_t index) const {
    RequireIndexInBounds(index);
    return m_Elements[index];
  }
  constexpr T& GetElement(std::int32_t index) { return (*this)[index]; }
  constexpr void SetElement(std::int32_t index, const T& value) { (*this)[index] = value; }

  // A full list throws InvalidOperationException and stays unchanged.
  constexpr void Add(const T& item) {
    RequireNotFull();
    m_Elements[m_Length] = item;
    ++m_Version;
    ++m_Length;
  }

  // Moves the later slots down by one; the slot past the new end keeps its old value. An index outside
  // the used slots throws ArgumentOutOfRangeException and changes nothing.
  constexpr void RemoveAt(std::int32_t index) {
    if (index < 0 || index >= m_Length) {
      throw ArgumentOutOfRangeException(
          "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    for (std::int32_t i = index + 1; i < m_Length; ++i) m_Elements[i - 1] = m_Elements[i];
    --m_Length;
    ++m_Version;
  }

  Enumerator GetEnumerator() { return Enumerator{m_Elements, -1, m_Version, &m_Version, m_Length}; }
  constexpr T* begin() { return m_Elements; }
  constexpr T* end() { return m_Elements + m_Length; }
  constexpr const T* begin() const { return m_Elements; }
  constexpr const T* end() const { return m_Elements + m_Length; }

  constexpr void RequireNotFull() const {
    if (m_Length >= N) throw InvalidOperationException("The list is full.");
  }
  static constexpr void RequireIndexInBounds(std::int32_t index) {
    if (index < 0 || index >= N) throw IndexOutOfRangeException();
  }
};

template <typename T>
using StructList6 = StructList<T, 6>;
template <typename T>
using StructList20 = StructList<T, 20>;

static_assert(sizeof(StructList20<std::uint64_t>) == 168 &&
              offsetof(StructList20<std::uint64_t>, m_Version) == 160 &&
              offsetof(StructList20<std::uint64_t>, m_Length) == 164);
static_assert(sizeof(StructList6<std::uint16_t>) == 20 &&
              offsetof(StructList6<std::uint16_t>, m_Version) == 12 &&
              offsetof(StructList6<std::uint16_t>, m_Length) == 16);
static_assert(std::is_trivially_copyable_v<StructList20<std::uint64_t>>);

}  // namespace Lumora::Utils::StructBuffer
