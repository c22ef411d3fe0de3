// What a view model returns for a bound list: its own copy of the items (shared and never changed, so
// copies of a collection share one list and a fill may walk it across frames), the setup of one item's
// widget, an optional identity comparer, optional grouping functions and a completion callback. Items are
// plain values (integers, texts), matched by value, or shared objects, matched by identity unless a comparer
// says otherwise. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/game_object.h"

namespace Lumora::Binding {

class CollectionItem {
 public:
  CollectionItem() = default;
  CollectionItem(std::int64_t value) : _value(value) {}  // NOLINT: items are written as plain values
  CollectionItem(int value) : _value(static_cast<std::int64_t>(value)) {}  // NOLINT
  CollectionItem(std::string value) : _value(std::move(value)) {}          // NOLINT
  CollectionItem(const char* value) : _value(std::string(value)) {}        // NOLINT
  template <class T>
  CollectionItem(std::shared_ptr<T> object)  // NOLINT
      : _value(Shared{std::static_pointer_cast<const void>(object), typeid(T)}) {}

  bool IsInteger() const { return std::holds_alternative<std::int64_t>(_value); }
  std::int64_t Integer() const { return std::get<std::int64_t>(_value); }
  bool IsText() const { return std::holds_alternative<std::string>(_value); }
  const std::string& Text() const { return std::get<std::string>(_value); }
  // The shared object when it is a T, else nullptr.
  template <class T>
  const T* As() const {
    const auto* shared = std::get_if<Shared>(&_value);
    return shared != nullptr && shared->type == typeid(T) ? static_cast<const T*>(shared->object.get())
                                                          : nullptr;
  }
  const void* Identity() const {
    const auto* shared = std::get_if<Shared>(&_value);
    return shared != nullptr ? shared->object.get() : nullptr;
  }

  // Value equality for plain values, identity for objects. Integers, the common case, compare inline.
  bool operator==(const CollectionItem& other) const {
    if (IsInteger() && other.IsInteger())
      return *std::get_if<std::int64_t>(&_value) == *std::get_if<std::int64_t>(&other._value);
    return Equals(other);
  }
  std::size_t Hash() const;

 private:
  bool Equals(const CollectionItem& other) const;

  struct Shared {
    std::shared_ptr<const void> object;
    std::type_index type = typeid(void);
  };
  std::variant<std::monostate, std::int64_t, std::string, Shared> _value;
};

// Identity of items for matching them to existing widgets. Equal items must hash alike.
struct ItemComparer {
  std::function<bool(const CollectionItem&, const CollectionItem&)> Equals;
  std::function<std::size_t(const CollectionItem&)> Hash;
};

struct GroupInjectorArgs {
  const CollectionItem* Previous = nullptr;  // none for the first item of a fill
  const CollectionItem& Item;
  int Index = 0;           // the item's position in the collection
  int WidgetPosition = 0;  // sibling position the next widget takes
  // Places one group widget in front of the item; the template index is unused (one group template).
  const std::function<void(int templateIndex, const CollectionItem& firstOfGroup)>& InsertGroup;
};

class Collection {
 public:
  using SetupFunc =
      std::function<void(Platform::GameObject& widget, const CollectionItem& item, bool isNew, int index)>;
  using GroupInjectorFunc = std::function<void(const GroupInjectorArgs& args)>;
  using GroupSetupFunc =
      std::function<void(Platform::GameObject& groupWidget, const CollectionItem& firstItem)>;
  using CallBackFunc = std::function<void()>;

  Collection() = default;
  Collection(std::vector<CollectionItem> items, SetupFunc setup,
             std::shared_ptr<const ItemComparer> comparer = nullptr, CallBackFunc callBack = nullptr)
      : _collection(Share(std::move(items))),
        _comparer(std::move(comparer)),
        _setup(std::move(setup)),
        _callBack(std::move(callBack)) {}
  Collection(std::vector<CollectionItem> items, SetupFunc setup, GroupInjectorFunc groupInjector,
             GroupSetupFunc groupSetup, std::shared_ptr<const ItemComparer> comparer = nullptr,
             CallBackFunc callBack = nullptr)
      : _collection(Share(std::move(items))),
        _comparer(std::move(comparer)),
        _setup(std::move(setup)),
        _groupInjector(std::move(groupInjector)),
        _groupSetup(std::move(groupSetup)),
        _callBack(std::move(callBack)) {}

  const std::shared_ptr<const ItemComparer>& Comparer() const { return _comparer; }
  const SetupFunc& Setup() const { return _setup; }
  const GroupInjectorFunc& GroupInjector() const { return _groupInjector; }
  const GroupSetupFunc& GroupSetup() const { return _groupSetup; }
  const CallBackFunc& CallBack() const { return _callBack; }
  bool IsEmpty() const { return _collection == nullptr || _collection->empty(); }
  const std::vector<CollectionItem>& Items() const {
    return _collection != nullptr ? *_collection : NoItems();
  }
  auto begin() const { return Items().begin(); }
  auto end() const { return Items().end(); }

 private:
  static std::shared_ptr<const std::vector<CollectionItem>> Share(std::vector<CollectionItem> items) {
    if (items.empty()) return nullptr;
    return std::make_shared<const std::vector<CollectionItem>>(std::move(items));
  }
  static const std::vector<CollectionItem>& NoItems() {
    static const std::vector<CollectionItem> none;
    return none;
  }

  std::shared_ptr<const std::vector<CollectionItem>> _collection;  // null: no items
  std::shared_ptr<const ItemComparer> _comparer;
  SetupFunc _setup;
  GroupInjectorFunc _groupInjector;
  GroupSetupFunc _groupSetup;
  CallBackFunc _callBack;
};

}  // namespace Lumora::Binding
