// Read-only live view of a list kept by its owner; handing it out copies one pointer. Mutators fail
// with NotImplementedException and never change the list. Owner's thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/errors.h"

namespace Lumora::Utils::ReadOnlyWrappers {

template <typename T>
class RoList {
 public:
  RoList() = default;
  explicit RoList(const std::vector<T>& list) : _list(&list) {}

  // The list's own range failure: ArgumentOutOfRangeException "index".
  const T& operator[](std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= List().size()) {
      throw ArgumentOutOfRangeException(
          "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    return List()[static_cast<std::size_t>(index)];
  }
  std::int32_t Count() const { return static_cast<std::int32_t>(List().size()); }
  static constexpr bool IsReadOnly() { return true; }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  std::int32_t IndexOf(const T& item) const {
    const auto it = std::find(List().begin(), List().end(), item);
    return it == List().end() ? -1 : static_cast<std::int32_t>(it - List().begin());
  }
  // Copies the whole list into `array` from `arrayIndex`; ArgumentException when it does not fit.
  void CopyTo(std::span<T> array, std::int32_t arrayIndex) const {
    if (arrayIndex < 0) throw ArgumentOutOfRangeException("arrayIndex");
    if (array.size() < static_cast<std::size_t>(arrayIndex) + List().size()) {
      throw ArgumentException(
          "Destination array was not long enough. Check the destination index, length, and the array's lower "
          "bounds.",
          "destinationArray");
    }
    std::copy(List().begin(), List().end(), array.begin() + arrayIndex);
  }

  typename std::vector<T>::const_iterator begin() const { return List().begin(); }
  typename std::vector<T>::const_iterator end() const { return List().end(); }

  [[noreturn]] void Set(std::int32_t, const T&) const { throw NotImplementedException(); }
  [[noreturn]] void Insert(std::int32_t, const T&) const { throw NotImplementedException(); }
  [[noreturn]] void RemoveAt(std::int32_t) const { throw NotImplementedException(); }
  [[noreturn]] void Add(const T&) const { throw NotImplementedException(); }
  [[noreturn]] void Clear() const { throw NotImplementedException(); }
  [[noreturn]] bool Remove(const T&) const { throw NotImplementedException(); }

 private:
  const std::vector<T>& List() const {
    if (_list == nullptr) throw NullReferenceException();
    return *_list;
  }
  const std::vector<T>* _list = nullptr;
};

}  // namespace Lumora::Utils::ReadOnlyWrappers
