// Fixed-capacity ring buffer keeping the most recent items: pushed at the front, dropped at the back, so
// the front is always the newest. Storage is allocated once at construction. One owner; no locks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>

#include "framework/errors.h"
#include "framework/string_format.h"

namespace Lumora::Utils {

template <typename T>
class CircularBuffer {
 public:
  explicit CircularBuffer(std::int32_t capacity) : CircularBuffer(capacity, std::span<const T>{}) {}
  CircularBuffer(std::int32_t capacity, std::initializer_list<T> items)
      : CircularBuffer(capacity, std::span<const T>(items.begin(), items.size())) {}
  // Items go to slots 0 onward (items[0] is the front).
  CircularBuffer(std::int32_t capacity, std::span<const T> items) {
    if (capacity < 1)
      throw ArgumentException("Circular buffer cannot have negative or zero capacity.", "capacity");
    if (items.size() > static_cast<std::size_t>(capacity)) {
      throw ArgumentException("Too many items to fit circular buffer", "items");
    }
    _buffer.resize(static_cast<std::size_t>(capacity));
    std::copy(items.begin(), items.end(), _buffer.begin());
    _size = static_cast<std::int32_t>(items.size());
    _start = 0;
    _end = _size == capacity ? 0 : _size;
  }

  std::int32_t Capacity() const { return static_cast<std::int32_t>(_buffer.size()); }
  std::int32_t Size() const { return _size; }
  bool IsFull() const { return _size == Capacity(); }
  bool IsEmpty() const { return _size == 0; }

  // InvalidOperationException "Cannot access an empty buffer." when empty.
  const T& Front() const {
    ThrowIfEmpty();
    return _buffer[static_cast<std::size_t>(_start)];
  }
  const T& Back() const {
    ThrowIfEmpty();
    return _buffer[static_cast<std::size_t>((_end != 0 ? _end : Capacity()) - 1)];
  }

  // 0 is the front. IndexOutOfRangeException when empty or when the index is not within 0 … Size−1.
  T& operator[](std::int32_t index) { return _buffer[Slot(index)]; }
  const T& operator[](std::int32_t index) const { return _buffer[Slot(index)]; }

  // Returns the element pushed out of a full buffer, else a default T.
  T PushFront(const T& item) {
    _start = (_start == 0 ? Capacity() : _start) - 1;
    T& slot = _buffer[static_cast<std::size_t>(_start)];
    if (IsFull()) {
      T replaced = std::move(slot);
      slot = item;
      _end = _start;
      return replaced;
    }
    slot = item;
    ++_size;
    return T{};
  }

  // InvalidOperationException "Cannot take elements from an empty buffer." when empty. The freed slot is
  // reset to a default T.
  void PopBack() {
    if (IsEmpty()) throw InvalidOperationException("Cannot take elements from an empty buffer.");
    _end = (_end == 0 ? Capacity() : _end) - 1;
    _buffer[static_cast<std::size_t>(_end)] = T{};
    --_size;
  }

  // The slots keep their contents until overwritten.
  void Clear() {
    _size = 0;
    _start = 0;
    _end = 0;
  }

  // Front to back.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    Iterator() = default;
    Iterator(const CircularBuffer* owner, std::int32_t index) : _owner(owner), _index(index) {}
    reference operator*() const { return _owner->_buffer[_owner->RawSlot(_index)]; }
    pointer operator->() const { return &**this; }
    Iterator& operator++() {
      ++_index;
      return *this;
    }
    Iterator operator++(int) {
      Iterator t = *this;
      ++_index;
      return t;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a._index == b._index; }

   private:
    const CircularBuffer* _owner = nullptr;
    std::int32_t _index = 0;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, _size); }

 private:
  void ThrowIfEmpty() const {
    if (IsEmpty()) throw InvalidOperationException("Cannot access an empty buffer.");
  }
  std::size_t RawSlot(std::int32_t index) const {
    return static_cast<std::size_t>(index < Capacity() - _start ? _start + index
                                                                : _start + index - Capacity());
  }
  std::size_t Slot(std::int32_t index) const {
    if (IsEmpty())
      throw IndexOutOfRangeException(StringFormat("Cannot access index {0}. Buffer is empty", index));
    // A negative index is refused too: it would otherwise address a slot outside the buffer.
    if (index < 0 || index >= _size) {
      throw IndexOutOfRangeException(
          StringFormat("Cannot access index {0}. Buffer size is {1}", index, _size));
    }
    return RawSlot(index);
  }

  std::vector<T> _buffer;
  std::int32_t _start = 0;
  std::int32_t _end = 0;
  std::int32_t _size = 0;
};

}  // namespace Lumora::Utils
