// Generic layer a few battle systems and factories are written against: a system that hands each chunk of
// one query to Execute, its per-entity variants that copy components in and write them back, an
// allocation-free filtered enumerator over an array slice, and a one-component entity factory. Main
// thread only.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include "core/lumora_component_system.h"
#include "platform/ecs_entity_manager.h"

namespace Korvane::Battle {

// [SECTION] BaseComponentSystem

class BaseComponentSystem : public ECS::LumoraComponentSystem {
 protected:
  void OnCreate() override;
  // Walks the chunks of the query; an error in one chunk is logged with the class name and ends this
  // system's work for the frame (the later chunks wait for the next frame).
  void OnUpdateProfiled() override;
  virtual Platform::EntityQuery& CreateComponentGroup() = 0;
  virtual void Execute(Platform::ArchetypeChunk chunk) = 0;

  Platform::EntityQuery* _componentGroup = nullptr;

 private:
  std::vector<Platform::ArchetypeChunk> _chunks;  // reused every frame
};

// Per-entity variants. With NoThrow false (the usual form), each entity's components are copied into
// locals, handed to OnExecute and written back, changed or not; a component of an entity whose OnExecute
// threw is not written back, and reads through the entity manager during OnExecute see the old values.
// With NoThrow true, OnExecute is declared noexcept (every override must be: the compiler checks it) and
// gets references into the chunk: nothing can be left half-written by a throw, so the two copies of each
// record (536 bytes for MobData) are skipped. A throw inside such an override ends the process.
template <bool NoThrow, Platform::ComponentData... T>
class BasicComponentSystemOf : public BaseComponentSystem {
 protected:
  virtual void OnExecute(T&... components) noexcept(NoThrow) = 0;
  Platform::EntityQuery& CreateComponentGroup() override { return GetEntityQuery<T...>(); }
  void Execute(Platform::ArchetypeChunk chunk) override {
    auto arrays = std::make_tuple(chunk.GetComponentArray<T>()...);
    for (int i = 0; i < chunk.Count(); ++i) {
      const auto row = static_cast<std::size_t>(i);
      if constexpr (NoThrow) {
        OnExecute(std::get<std::span<T>>(arrays)[row]...);
      } else {
        std::tuple<T...> locals{std::get<std::span<T>>(arrays)[row]...};
        std::apply([this](T&... c) { OnExecute(c...); }, locals);
        ((std::get<std::span<T>>(arrays)[row] = std::get<T>(locals)), ...);
      }
    }
  }
};

template <bool NoThrow, Platform::ComponentData... T>
class BasicEntityComponentSystemOf : public BaseComponentSystem {
 protected:
  virtual void OnExecute(Platform::Entity entity, T&... components) noexcept(NoThrow) = 0;
  Platform::EntityQuery& CreateComponentGroup() override { return GetEntityQuery<T...>(); }
  void Execute(Platform::ArchetypeChunk chunk) override {
    auto arrays = std::make_tuple(chunk.GetComponentArray<T>()...);
    for (int i = 0; i < chunk.Count(); ++i) {
      const auto row = static_cast<std::size_t>(i);
      const Platform::Entity entity = chunk.GetEntities()[row];
      if constexpr (NoThrow) {
        OnExecute(entity, std::get<std::span<T>>(arrays)[row]...);
      } else {
        std::tuple<T...> locals{std::get<std::span<T>>(arrays)[row]...};
        std::apply([this, entity](T&... c) { OnExecute(entity, c...); }, locals);
        ((std::get<std::span<T>>(arrays)[row] = std::get<T>(locals)), ...);
      }
    }
  }
};

template <Platform::ComponentData... T>
using BaseComponentSystemOf = BasicComponentSystemOf<false, T...>;
template <Platform::ComponentData... T>
using BaseEntityComponentSystemOf = BasicEntityComponentSystemOf<false, T...>;
// For updates that cannot throw (plain arithmetic on the components): updated in place.
template <Platform::ComponentData... T>
using NoThrowComponentSystemOf = BasicComponentSystemOf<true, T...>;
template <Platform::ComponentData... T>
using NoThrowEntityComponentSystemOf = BasicEntityComponentSystemOf<true, T...>;

// [SECTION] FilteredArrayEnumerator

// Used once: a second pass needs a new enumerator. The slice must lie inside the array (asserted).
template <class T, class TReturn, class TFilter, class TMap>
struct FilteredArrayEnumerator {
  const T* _items = nullptr;
  TFilter _filter;
  TMap _map;
  std::int32_t _to = 0;       // exclusive end
  std::int32_t _current = 0;  // next index to read
  T _curItem{};
  TReturn _currentValue{};

  // to = 0 walks to the array's end.
  FilteredArrayEnumerator(std::span<const T> items, TFilter filter, TMap map, std::int32_t from,
                          std::int32_t to)
      : _items(items.data()),
        _filter(filter),
        _map(map),
        _to(to == 0 ? static_cast<std::int32_t>(items.size()) : to),
        _current(from) {
    assert(from >= 0 && _to <= static_cast<std::int32_t>(items.size()) && from <= _to &&
           "FilteredArrayEnumerator: slice outside its array");
  }

  bool MoveNext() {
    while (_current < _to) {
      _curItem = _items[_current++];
      if (!_filter(_curItem)) continue;
      _currentValue = _map(_curItem);
      return true;
    }
    return false;
  }
  const TReturn& Current() const { return _currentValue; }
  void SetCurrent(const TReturn& value) { _currentValue = value; }
  void Reset() {}
  void Dispose() {}
};

// [SECTION] Factory

template <Platform::ComponentData T>
class Factory {
 public:
  virtual ~Factory() = default;
  Platform::Entity Create(Platform::EntityManager& manager, const T& component) {
    const Platform::Entity entity = manager.CreateEntity(manager.CreateArchetype<T>());
    manager.SetComponentData(entity, component);
    OnCreate(entity);
    return entity;
  }

 protected:
  virtual void OnCreate(Platform::Entity entity) { (void)entity; }
};

}  // namespace Korvane::Battle
