// Sequence helpers: one-line text of a sequence for logs, position of an element, and list helpers
// (random element, pop last / at, bounded element read). Stateless; the random draw is locked.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/errors.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"

namespace Lumora::Utils::Extensions {

struct EnumerableExtensions {
  // "null" for a null source, "empty" for no element, else the converted elements joined by delimiter.
  template <typename Range, typename Converter>
  static std::string JoinToString(const Range* source, Converter&& converter, std::string_view delimiter) {
    if (source == nullptr) return "null";
    return JoinToString(*source, std::forward<Converter>(converter), delimiter);
  }
  template <typename Range, typename Converter>
  static std::string JoinToString(const Range& source, Converter&& converter, std::string_view delimiter) {
    if (std::begin(source) == std::end(source)) return "empty";
    std::string out;
    bool first = true;
    for (const auto& e : source) {
      if (!first) out += delimiter;
      first = false;
      out += converter(e);
    }
    return out;
  }
  // Each element's own text form, joined by ", ".
  template <typename Range>
  static std::string JoinToString(const Range* source) {
    if (source == nullptr) return "null";
    return JoinToString(*source);
  }
  template <typename Range>
  static std::string JoinToString(const Range& source) {
    return JoinToString(
        source, [](const auto& e) { return ToStringFormat(e); }, ", ");
  }

  // Position of the first element equal to `element` (the element's own equality), or −1.
  template <typename Range, typename T>
  static std::int32_t IndexOf(const Range& source, const T& element) {
    std::int32_t i = 0;
    for (const auto& e : source) {
      if (e == element) return i;
      ++i;
    }
    return -1;
  }
};

}  // namespace Lumora::Utils::Extensions

// List helpers live in the global namespace, as their callers expect them everywhere.
struct IListExtensions {
  // A default T for an empty list (no draw); else the element at a uniform index.
  template <typename T>
  static T Random(std::span<const T> list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(
        Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(list.size())))];
  }
  template <typename T>
  static T Random(const std::vector<T>& list) {
    return Random(std::span<const T>(list));
  }

  // InvalidOperationException on an empty list (which stays empty).
  template <typename T>
  static T PopLast(std::vector<T>& list) {
    if (list.empty()) throw Lumora::InvalidOperationException();
    T last = std::move(list.back());
    list.pop_back();
    return last;
  }

  // A negative index or an empty list: InvalidOperationException; an index past the end: a default T and
  // the list unchanged; otherwise removes and returns the element.
  template <typename T>
  static T PopAt(std::vector<T>& list, std::int32_t index) {
    if (index < 0 || list.empty()) throw Lumora::InvalidOperationException();
    if (static_cast<std::size_t>(index) >= list.size()) return T{};
    T value = std::move(list[static_cast<std::size_t>(index)]);
    list.erase(list.begin() + index);
    return value;
  }

  // True with the element for 0 ≤ index < count; otherwise false with a default T. A negative index
  // answers false as well (callers pass −1 for "none").
  template <typename T>
  static bool TryGetElement(std::span<const T> list, std::int32_t index, T& element) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
      element = list[static_cast<std::size_t>(index)];
      return true;
    }
    element = T{};
    return false;
  }
  template <typename T>
  static bool TryGetElement(const std::vector<T>& list, std::int32_t index, T& element) {
    return TryGetElement(std::span<const T>(list), index, element);
  }
};

struct ArrayExtensions {
  template <typename T, std::size_t N>
  static bool TryGetElement(const T (&array)[N], std::int32_t index, T& element) {
    return IListExtensions::TryGetElement(std::span<const T>(array, N), index, element);
  }
  template <typename T>
  static bool TryGetElement(std::span<const T> array, std::int32_t index, T& element) {
    return IListExtensions::TryGetElement(array, index, element);
  }
};
