// Collection binder and collection items; see collection_binder.h and collection.h. Main thread only.
#include "uikit/binding/collection_binder.h"

#include <cmath>
#include <functional>

#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"

namespace Lumora::Binding {

// [SECTION] CollectionItem

bool CollectionItem::Equals(const CollectionItem& other) const {
  // Items of different kinds are never equal: the integer 1 does not match the text "1". The check
  // also makes the std::get below valid, as both sides then hold the same alternative.
  if (_value.index() != other._value.index()) return false;
  if (const auto* shared = std::get_if<Shared>(&_value))
    return shared->object == std::get<Shared>(other._value).object;
  if (IsInteger()) return Integer() == other.Integer();
  if (IsText()) return Text() == other.Text();
  // Both items are default constructed and hold nothing, so they are equal; Hash gives 0 for them
  // to match.
  return true;
}

std::size_t CollectionItem::Hash() const {
  // Hashes the pointer alone, just as Equals compares the pointers alone, so equal items hash
  // alike.
  if (const auto* shared = std::get_if<Shared>(&_value))
    return std::hash<const void*>()(shared->object.get());
  if (IsInteger()) return std::hash<std::int64_t>()(Integer());
  if (IsText()) return std::hash<std::string>()(Text());
  return 0;
}

// [SECTION] CollectionBinder

void CollectionBinder::Describe(Platform::ClassBuilder<CollectionBinder>& c) {
  c.Name("Lumora.Binding.CollectionBinder")
      .Base<ABinder>()
      .Field("_container", &CollectionBinder::_container)
      .Field("_prefab", &CollectionBinder::_prefab)
      .Field("_prefabGroup", &CollectionBinder::_prefabGroup)
      .Field("_continueExistingFill", &CollectionBinder::_continueExistingFill)
      .Field("_useSmartPool", &CollectionBinder::_useSmartPool)
      .Field("_fillStepDelay", &CollectionBinder::_fillStepDelay)
      .Field("_fillStepCountItems", &CollectionBinder::_fillStepCountItems)
      .Field("_clearOnDisable", &CollectionBinder::_clearOnDisable);
}

void CollectionBinder::Awake() {
  Init(_getter);
}

// Looks the item up with the map's current comparer. The result is also null when the item is
// known but its widget has been destroyed.
Platform::GameObject* CollectionBinder::WidgetOf(const CollectionItem& item) const {
  auto it = _items.find(item);
  return it == _items.end() ? nullptr : it->second.widget.Get();
}

// Replaces whatever fill is waiting and starts a new one from the getter's current collection.
// Nothing happens without a container, a template and a resolved getter.
void CollectionBinder::Bind(bool) {
  Platform::Transform* container = _container.Get();
  Platform::GameObject* prefab = _prefab.Get();
  if (container == nullptr || prefab == nullptr || !_getter) return;
  // The templates are moved out beside the container and switched off, so they neither show nor
  // take a sibling place among the widgets.
  prefab->transform().SetParent(container->parent(), true);
  prefab->SetActive(false);
  if (Platform::GameObject* group = _prefabGroup.Get()) {
    group->transform().SetParent(container->parent(), true);
    group->SetActive(false);
  }
  // The getter runs view model code, so it is called before any state changes: if it throws, the
  // waiting fill and the widgets stay as they were.
  Collection collection = _getter();
  // A waiting fill would share the map and release the newer fill's rows: the new bind replaces it.
  RecycleFill(std::move(_fill));
  // Tells a fill that is running further up the call stack, as when a setup function causes this
  // bind, that it is outdated. This must happen here because an empty collection never reaches
  // StartFill.
  ++_fillGeneration;
  // Group widgets are not matched to items: the old ones all go back and the injector places them
  // afresh.
  if (collection.GroupInjector()) {
    for (const auto& group : _itemsGroup) PutGroupInstance(group.Get());
    _itemsGroup.clear();
  }
  // An empty collection starts no fill, so its completion callback is not called.
  if (collection.IsEmpty()) {
    ReleaseAllItems();
    return;
  }
  StartFill(std::move(collection));
}

void CollectionBinder::StartFill(Collection collection) {
  const auto& comparer = collection.Comparer();
  // The map holds its hash and equality from construction, so a new comparer needs a new map.
  // Comparers are compared by pointer: a view model that returns the same shared comparer each
  // time avoids the rebuild.
  if (comparer && comparer != _items.hash_function().comparer) {
    ItemMap rebuilt(_items.size(), KeyHash{comparer}, KeyEqual{comparer});
    for (auto& [item, slot] : _items) {
      // Entries the new comparer merges: the dropped one's widget goes back.
      if (!rebuilt.emplace(item, slot).second) PutPrefabInstance(slot.widget.Get());
    }
    _items = std::move(rebuilt);
    // The pointers in _order lead to nodes of the old map, so the count makes FindEntry ignore
    // them.
    ++_mapEpoch;
  }
  Platform::Transform* container = _container.Get();
  std::unique_ptr<Fill> fill = _spareFill != nullptr ? std::move(_spareFill) : std::make_unique<Fill>();
  fill->collection = std::move(collection);
  fill->widgetIndex = _continueExistingFill && container != nullptr ? container->childCount() : 0;
  // Generations handed to fills are above 0, so a Slot's initial seen of 0 never counts as placed:
  // on a new binder Bind counts to 1 and this line to 2.
  fill->generation = ++_fillGeneration;
  // Taken after a possible rebuild, so that only entries erased during the fill itself spoil its
  // order.
  fill->mapEpoch = _mapEpoch;
  RunFill(std::move(fill));
}

void CollectionBinder::Update() {
  if (!_fill) return;
  const Platform::Clock& clock = Platform::Clock::Default();
  if (_fill->byFrame ? clock.FrameCount() < _fill->resumeFrame : clock.Time() < _fill->resumeTime) return;
  // Without this flag RunFill would meet the same step boundary again and pause forever before the
  // same item.
  _fill->resumed = true;
  try {
    // Moving the fill out leaves _fill null. If a view model function throws, the fill is dropped
    // during unwinding and is not retried next frame.
    RunFill(std::move(_fill));
  } catch (...) {
    Platform::LogOutput::LogException(std::current_exception(), this);
  }
}

void CollectionBinder::RunFill(std::unique_ptr<Fill> fill) {
  // The fill is held here while it runs: a setup that rebinds this binder starts a newer fill (a new
  // generation), and one that destroys it ends this walk without touching it.
  const LiveRef<CollectionBinder> self(this);
  const std::uint64_t generation = fill->generation;
  // The null test comes first: once the binder is destroyed, _fillGeneration may no longer be
  // read. It is asked after each call that can run foreign code.
  auto superseded = [&] { return self.Get() == nullptr || _fillGeneration != generation; };
  const auto& items = fill->collection.Items();
  const LiveRef<Platform::Transform> containerNow(_container.Get());
  // Also keeps the modulo below from dividing by zero.
  const int step = std::max(1, _fillStepCountItems);
  // NaN compares unequal to 0, so unmapped it would count as a delay and cause pauses.
  const float delay = std::isnan(_fillStepDelay) ? 0.0f : _fillStepDelay;
  // Captures the local fill by reference, so an injector may call it only while it runs and must
  // not keep it.
  const std::function<void(int, const CollectionItem&)> insertGroup = [&](int, const CollectionItem& first) {
    InsertGroup(*fill, first);
  };
  while (fill->next < items.size()) {
    const int position = fill->position + 1;
    // Pauses before each full step except the first. With 5 items and a step of 2, items 0 and 1
    // are placed, then 2 and 3 after a pause, then 4 after another. The position is stored only
    // past this point, so a resumed fill computes the same one again.
    if (!fill->resumed && position > 0 && position % step == 0 && delay != 0.0f) {
      const Platform::Clock& clock = Platform::Clock::Default();
      fill->byFrame = delay < 0.0f;
      fill->resumeFrame = clock.FrameCount() + 1;
      const int fps = Platform::FrameLoop::Main().TargetFrameRate();  // 0 or below: none
      // A positive delay never waits less than one target frame: at 50 frames per second a delay
      // of 0.01 becomes 0.02 seconds.
      fill->resumeTime = clock.Time() + (fps > 0 ? std::max(1.0 / fps, static_cast<double>(delay)) : delay);
      _fill = std::move(fill);
      return;
    }
    fill->resumed = false;
    fill->position = position;
    const CollectionItem& item = items[fill->next];
    Platform::Transform* container = containerNow.Get();  // the view model's code may have destroyed it
    if (container == nullptr) return;
    if (const auto& injector = fill->collection.GroupInjector()) {
      injector(GroupInjectorArgs{fill->previous ? &*fill->previous : nullptr, item, position,
                                 fill->widgetIndex, insertGroup});
      if (superseded()) return;
      // Stored after the injector ran, so it compares the item with the one before it and gets
      // null for the first.
      fill->previous = item;  // only the injector reads it
    }
    Platform::GameObject* widget = nullptr;
    bool isNew = false;
    ItemMap::value_type* entry = FindEntry(fill->next, item);
    if (entry != nullptr) widget = entry->second.widget.Get();
    if (widget == nullptr) {
      if (entry != nullptr) {  // destroyed by someone else
        // The entry was placed earlier in this same fill, by a duplicate item, and is about to
        // leave the map, so it must leave the count too.
        if (entry->second.seen == generation) --fill->seenCount;
        _items.erase(_items.find(entry->first));
        ++_mapEpoch;
      }
      widget = PopPrefabInstance();
      widget->transform().SetParent(container);
      widget->transform().localScale = glm::vec3(1.0f);
      // The entry pointer stays valid when later inserts rehash the map, since unordered_map nodes
      // do not move. For the same reason an insert does not count up _mapEpoch.
      entry = &*_items.emplace(item, Slot{widget, 0}).first;
      // New means new for this item: a pooled widget counts too and may still show another item's
      // content, so setup has to fill it completely.
      isNew = true;
    }
    const int place = fill->widgetIndex++;
    const auto& placed = container->Children();
    // Touches the sibling order only when the widget is not already in place, so an unchanged list
    // moves nothing.
    if (static_cast<std::size_t>(place) >= placed.size() ||
        placed[static_cast<std::size_t>(place)] != &widget->transform())
      widget->transform().SetSiblingIndex(place);
    if (!widget->activeSelf()) {
      widget->SetActive(true);
      if (superseded()) return;
    }
    if (const auto& setup = fill->collection.Setup()) {
      setup(*widget, item, isNew, position);
      // After a newer bind the entry may have been erased, so the walk must end before entry is
      // used again.
      if (superseded()) return;
    }
    // Equal items share one entry and are counted once: A, A, B gives a seenCount of 2, the same
    // as the map's size.
    if (entry->second.seen != generation) {  // only a newer fill (returned above) changes the map meanwhile
      entry->second.seen = generation;
      ++fill->seenCount;
    }
    fill->order.push_back(entry);
    ++fill->next;
  }
  // Read before the stale entries are erased: those are not in this fill's order, so their removal
  // does not harm it. If the epoch is 3 at the start and two items leave, it ends at 5 and
  // _orderEpoch is set to 5.
  const bool orderIntact = _mapEpoch == fill->mapEpoch;
  _stale.clear();
  if (fill->seenCount != _items.size()) {  // a list whose items all stay skips the walk over the map
    // Items are copied out first, because erasing inside this loop would invalidate its iterator.
    for (const auto& [item, slot] : _items) {
      if (slot.seen != generation) _stale.push_back(item);
    }
  }
  for (const CollectionItem& item : _stale) {
    auto it = _items.find(item);
    PutPrefabInstance(it->second.widget.Get());
    _items.erase(it);
    ++_mapEpoch;
  }
  _stale.clear();
  if (orderIntact) {  // every entry of the order is still in the map: the next fill may use it
    std::swap(_order, fill->order);
    _orderEpoch = _mapEpoch;
  }
  if (const auto& callBack = fill->collection.CallBack()) {
    callBack();
    // The callback may have destroyed the binder, and RecycleFill writes to its members.
    if (self.Get() == nullptr) return;
  }
  RecycleFill(std::move(fill));
}

void CollectionBinder::RecycleFill(std::unique_ptr<Fill> fill) {
  // Bind and OnDisable pass _fill without checking whether a fill is waiting.
  if (fill == nullptr) return;
  // The vector is taken out before the reset so that its capacity survives for the next fill.
  std::vector<ItemMap::value_type*> order = std::move(fill->order);
  order.clear();
  *fill = Fill{};  // drops the items and functions; keeps the allocations
  fill->order = std::move(order);
  _spareFill = std::move(fill);
}

CollectionBinder::ItemMap::value_type* CollectionBinder::FindEntry(std::size_t position,
                                                                   const CollectionItem& item) {
  // An item at the place it had in the last fill is found without hashing.
  if (_orderEpoch == _mapEpoch && position < _order.size()) {
    ItemMap::value_type* cached = _order[position];
    // The place is only a guess and the key decides. When A, B, C becomes A, C, A is found by
    // place, while C meets B at position 1 and falls through to the hash lookup.
    if (_items.key_eq()(cached->first, item)) return cached;
  }
  auto it = _items.find(item);
  return it != _items.end() ? &*it : nullptr;
}

void CollectionBinder::InsertGroup(Fill& fill, const CollectionItem& firstOfGroup) {
  Platform::Transform* container = _container.Get();
  if (container == nullptr) return;
  Platform::GameObject* group = PopGroupInstance();
  // Without a group template no place is used up, and the item follows directly.
  if (group == nullptr) return;
  group->transform().SetParent(container);
  group->transform().localScale = glm::vec3(1.0f);
  // Counting up the fill's index moves the item behind its group: a group at place 4 puts the item
  // at 5.
  group->transform().SetSiblingIndex(fill.widgetIndex++);
  // Recorded before activation and setup, so a group whose setup throws is still given back by a
  // later bind.
  _itemsGroup.emplace_back(group);
  if (!group->activeSelf()) group->SetActive(true);
  if (const auto& groupSetup = fill.collection.GroupSetup()) groupSetup(*group, firstOfGroup);
}

void CollectionBinder::ReleaseAllItems() {
  for (auto& [item, slot] : _items) PutPrefabInstance(slot.widget.Get());
  _items.clear();
  // Every pointer in _order is now dangling; the count keeps FindEntry from following them.
  ++_mapEpoch;
}

// Drops a waiting fill and, through the generation, stops one that is running when a setup
// function disables the binder. With _clearOnDisable off, the items keep their widgets for the
// next bind.
void CollectionBinder::OnDisable() {
  ABinder::OnDisable();
  RecycleFill(std::move(_fill));
  ++_fillGeneration;
  if (_clearOnDisable) ReleaseAllItems();
}

Platform::GameObject* CollectionBinder::Pop(std::deque<Platform::ObjectRef<Platform::GameObject>>& pool,
                                            const Platform::ObjectRef<Platform::GameObject>& prefab) {
  // Takes the widget released longest ago and discards references whose object was destroyed while
  // pooled.
  while (_useSmartPool && !pool.empty()) {
    Platform::GameObject* pooled = pool.front().Get();
    pool.pop_front();
    if (pooled != nullptr) return pooled;
  }
  const Platform::GameObject* original = prefab.Get();
  return original != nullptr ? Platform::Instantiate(*original) : nullptr;
}

void CollectionBinder::Put(std::deque<Platform::ObjectRef<Platform::GameObject>>& pool,
                           Platform::GameObject* widget) {
  // Null is normal here: an entry's widget may have been destroyed by other code.
  if (widget == nullptr) return;
  if (_useSmartPool) {
    // The widget is switched off but not moved to another parent; RunFill and InsertGroup set the
    // parent and active state when it is reused.
    widget->SetActive(false);
    pool.emplace_back(widget);
  } else {
    Platform::Destroy(widget);
  }
}

// Items and groups have separate pools, so a released group widget never comes back as an item's
// widget.
Platform::GameObject* CollectionBinder::PopPrefabInstance() {
  return Pop(_prefabInstances, _prefab);
}
void CollectionBinder::PutPrefabInstance(Platform::GameObject* widget) {
  Put(_prefabInstances, widget);
}
Platform::GameObject* CollectionBinder::PopGroupInstance() {
  return Pop(_groupInstances, _prefabGroup);
}
void CollectionBinder::PutGroupInstance(Platform::GameObject* widget) {
  Put(_groupInstances, widget);
}

}  // namespace Lumora::Binding
