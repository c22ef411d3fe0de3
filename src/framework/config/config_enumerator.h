// Walkers over the children of config items: the common walker contract, the list walker, the pooled
// collection walker and the empty walker. Main thread only (the walker pool has no lock).
#pragma once

#include <cstdint>
#include <vector>

namespace Lumora::Config {
class ConfigItem;
}

namespace Lumora::Config::Enumerators {

template <class T>
class IEnumerator {
 public:
  virtual ~IEnumerator() = default;
  virtual bool MoveNext() = 0;
  virtual T Current() const = 0;
  virtual void Reset() = 0;
  virtual void Dispose() = 0;
};

using IConfigItemEnumerator = IEnumerator<ConfigItem*>;

// Walks a list it does not own; -1 in _next marks a finished walk.
template <class T>
class ListEnumerator : public IEnumerator<T> {
 public:
  void Reset(const std::vector<T>* list) {
    _list = list;
    _next = 0;
  }
  bool MoveNext() override {
    if (_next < 0) return false;
    if (!_list || static_cast<std::size_t>(_next) >= _list->size()) {
      _next = -1;
      _list = nullptr;
      return false;
    }
    _current = (*_list)[static_cast<std::size_t>(_next)];
    ++_next;
    return true;
  }
  T Current() const override { return _current; }
  void Reset() override { _next = 0; }
  void Dispose() override { _list = nullptr; }

 private:
  const std::vector<T>* _list = nullptr;
  std::int32_t _next = 0;
  T _current{};
};

// Pooled walker over a collection value's children; only the collection gives it back.
class ConfigItemEnumerator final : public ListEnumerator<ConfigItem*> {
 public:
  static ConfigItemEnumerator* Get(const std::vector<ConfigItem*>* list);
  void GoBackToPool();
  static std::size_t PoolCount();  // free walkers, for tests and diagnostics

 private:
  ConfigItemEnumerator() = default;
  friend struct ConfigItemEnumeratorFactory;
};

class EmptyConfigItemEnumerator final : public IConfigItemEnumerator {
 public:
  bool MoveNext() override { return false; }
  ConfigItem* Current() const override { return nullptr; }
  void Reset() override {}
  void Dispose() override {}
};

}  // namespace Lumora::Config::Enumerators
