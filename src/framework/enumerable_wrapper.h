// Reusable sequence around a value-type enumerator, so owners return loopable sequences without
// allocating: Get stores the enumerator in the one shared instance per type pair and returns it; each
// loop copies the stored enumerator when it starts. Holding two results of Get and walking the first
// after the second Get walks the second enumerator. Main thread only.
#pragma once

#include <concepts>
#include <iterator>
#include <optional>

namespace Lumora::Utils::Runtime {

// An enumerator in the managed style: MoveNext advances (first call to the first element), Current reads.
template <typename E, typename T>
concept ValueEnumerator = std::copy_constructible<E> && requires(E e) {
  { e.MoveNext() } -> std::convertible_to<bool>;
  { e.Current() } -> std::convertible_to<T>;
};

template <typename T, typename TEnumerator>
requires ValueEnumerator<TEnumerator, T>
class EnumerableWrapper {
 public:
  // Range-for adapter over a copy of the enumerator.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(const TEnumerator& e) : _e(e) { Advance(); }
    decltype(auto) operator*() const { return _e->Current(); }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    void operator++(int) { Advance(); }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a._done() == b._done(); }

   private:
    bool _done() const { return !_e.has_value(); }
    void Advance() {
      if (_e && !_e->MoveNext()) _e.reset();
    }
    mutable std::optional<TEnumerator> _e;
  };

  EnumerableWrapper(const EnumerableWrapper&) = delete;
  EnumerableWrapper& operator=(const EnumerableWrapper&) = delete;

  static EnumerableWrapper& Get(const TEnumerator& enumerator) {
    EnumerableWrapper& w = Shared();
    w._enumerator = enumerator;
    return w;
  }

  // A copy of the stored enumerator, as the value type itself.
  TEnumerator GetEnumerator() const { return *_enumerator; }
  Iterator begin() const { return Iterator(*_enumerator); }
  Iterator end() const { return Iterator(); }

 private:
  EnumerableWrapper() = default;
  static EnumerableWrapper& Shared() {
    static EnumerableWrapper wrapper;
    return wrapper;
  }
  std::optional<TEnumerator>
      _enumerator;  // optional only because enumerators need not be default-constructible
};

}  // namespace Lumora::Utils::Runtime
