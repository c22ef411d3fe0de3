// Collection binder: one widget per item of a bound Collection, copied from an item template inside a
// container. Items that stay keep their widget, new ones take a pooled widget or a new copy, items that
// left give theirs back, and widgets follow the items' order; group widgets may go between items. A
// fill can spread over frames (a per-frame state machine driven by Update). Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "uikit/binding/binder.h"
#include "uikit/binding/collection.h"

namespace Lumora::Binding {

class CollectionBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Transform> _container;
  Platform::ObjectRef<Platform::GameObject> _prefab;
  Platform::ObjectRef<Platform::GameObject> _prefabGroup;  // optional
  bool _continueExistingFill = false;  // start placing after the container's existing children
  bool _useSmartPool = false;          // keep released widgets for reuse instead of destroying them
  float _fillStepDelay = 0.0f;         // 0 none, negative one frame, positive game seconds; NaN counts as 0
  int _fillStepCountItems = 1;         // items per fill step; below 1 counts as 1
  bool _clearOnDisable = true;

  // The widget showing an item now, or null (tests, screens).
  Platform::GameObject* WidgetOf(const CollectionItem& item) const;
  std::size_t ItemCount() const { return _items.size(); }
  std::size_t GroupCount() const { return _itemsGroup.size(); }
  bool IsFilling() const { return _fill != nullptr; }

  Platform::GameObject* PopPrefabInstance();
  void PutPrefabInstance(Platform::GameObject* widget);
  Platform::GameObject* PopGroupInstance();
  void PutGroupInstance(Platform::GameObject* widget);

  static void Describe(Platform::ClassBuilder<CollectionBinder>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void Bind(bool init) override;

 private:
  struct KeyHash {
    std::shared_ptr<const ItemComparer> comparer;
    std::size_t operator()(const CollectionItem& item) const {
      return comparer ? comparer->Hash(item) : item.Hash();
    }
  };
  struct KeyEqual {
    std::shared_ptr<const ItemComparer> comparer;
    bool operator()(const CollectionItem& a, const CollectionItem& b) const {
      return comparer ? comparer->Equals(a, b) : a == b;
    }
  };
  struct Slot {
    LiveRef<Platform::GameObject> widget;
    std::uint64_t seen = 0;  // generation of the last fill that placed this item
  };
  using ItemMap = std::unordered_map<CollectionItem, Slot, KeyHash, KeyEqual>;

  // One fill in progress; each keeps its own position, and a new bind replaces it.
  struct Fill {
    Collection collection;
    std::size_t next = 0;
    int position = -1;
    std::optional<CollectionItem> previous;
    int widgetIndex = 0;
    bool resumed = false;          // the pause before items[next] is over
    std::int64_t resumeFrame = 0;  // negative delay: the frame after the pause
    double resumeTime = 0.0;       // positive delay: game time
    bool byFrame = false;
    std::uint64_t generation = 0;
    std::size_t seenCount = 0;                                  // entries of the map this fill has placed
    std::uint64_t mapEpoch = 0;                                 // of the map when the fill started
    std::vector<std::pair<const CollectionItem, Slot>*> order;  // entry placed at each position
  };

  void StartFill(Collection collection);
  // Runs the fill until it pauses (it is kept in _fill) or ends; errors of the view model's functions
  // end it and pass on.
  void RunFill(std::unique_ptr<Fill> fill);
  void RecycleFill(std::unique_ptr<Fill> fill);
  ItemMap::value_type* FindEntry(std::size_t position, const CollectionItem& item);
  void ReleaseAllItems();
  void InsertGroup(Fill& fill, const CollectionItem& firstOfGroup);
  Platform::GameObject* Pop(std::deque<Platform::ObjectRef<Platform::GameObject>>& pool,
                            const Platform::ObjectRef<Platform::GameObject>& prefab);
  void Put(std::deque<Platform::ObjectRef<Platform::GameObject>>& pool, Platform::GameObject* widget);

  std::deque<Platform::ObjectRef<Platform::GameObject>> _prefabInstances;
  std::deque<Platform::ObjectRef<Platform::GameObject>> _groupInstances;
  Getter<Collection> _getter;
  ItemMap _items;
  std::vector<Platform::ObjectRef<Platform::GameObject>> _itemsGroup;
  std::unique_ptr<Fill> _fill;         // the fill waiting between steps
  std::unique_ptr<Fill> _spareFill;    // a finished fill kept for the next one: a rebind allocates nothing
  std::vector<CollectionItem> _stale;  // scratch of the end of a fill
  std::uint64_t _fillGeneration = 0;
  // Entries of the last complete fill by position (map nodes stay put until erased); valid while no
  // entry left the map since, which every erase marks by counting _mapEpoch up.
  std::vector<ItemMap::value_type*> _order;
  std::uint64_t _mapEpoch = 0;
  std::uint64_t _orderEpoch = ~std::uint64_t{0};
};

}  // namespace Lumora::Binding
