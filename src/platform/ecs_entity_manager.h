// Entity manager of one ECS world: entities in archetype chunks (16 KiB blocks holding one contiguous array
// per component), structural changes, component access by entity, and cached queries with chunk iteration.
// Owned by its world; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/ecs_entity.h"
#include "platform/huge_page_arena.h"

namespace Platform {

class EntityManager;
class World;

// [SECTION] Storage

namespace Detail {

// 16 KiB: a chunk of small battle components holds a few hundred entities and stays cache friendly.
constexpr std::uint32_t ChunkBytes = 16 * 1024;

struct Archetype;

struct Chunk {
  Archetype* Owner = nullptr;
  std::byte* Memory = nullptr;  // 64-byte aligned, owned by the manager's chunk arena
  std::uint32_t Count = 0;
  bool InFreeList = false;
  Entity* Entities() const { return reinterpret_cast<Entity*>(Memory); }
};

struct Column {
  ComponentTypeId Type = 0;
  std::uint32_t Offset = 0;  // bytes from the chunk start
  std::uint32_t Size = 0;    // 0 for tags (no storage)
};

struct Archetype {
  std::vector<ComponentTypeId> Types;  // ascending
  ComponentMask Mask;
  std::vector<Column> Columns;                             // parallel to Types
  std::array<std::int16_t, MaxComponentTypes> ColumnOf{};  // -1 when absent
  std::uint32_t Capacity = 0;                              // entities per chunk
  std::uint32_t ChunkSize = 0;                             // bytes per chunk
  std::vector<std::unique_ptr<Chunk>> Chunks;  // never freed before the manager: chunk pointers stay valid
  std::vector<Chunk*> NotFull;
  // A sort writes the rows in order into these, one per chunk, then swaps them with the chunks' memory.
  // Allocated by the first sort and topped up by later ones as Chunks grows; empty if never sorted.
  std::vector<std::byte*> SortSpares;
  std::vector<std::pair<ComponentTypeId, Archetype*>> AddEdges;
  std::vector<std::pair<ComponentTypeId, Archetype*>> RemoveEdges;
  std::uint32_t EntityCount = 0;

  void* ColumnData(const Chunk& chunk, std::int16_t column) const {
    return chunk.Memory + Columns[static_cast<std::size_t>(column)].Offset;
  }
};

}  // namespace Detail

// A set of component types entities can be created with.
class EntityArchetype {
 public:
  EntityArchetype() = default;
  bool IsValid() const { return _archetype != nullptr; }
  std::span<const ComponentTypeId> Types() const {
    return _archetype ? std::span<const ComponentTypeId>(_archetype->Types)
                      : std::span<const ComponentTypeId>();
  }
  int ChunkCapacity() const { return _archetype ? static_cast<int>(_archetype->Capacity) : 0; }
  friend bool operator==(EntityArchetype a, EntityArchetype b) { return a._archetype == b._archetype; }

 private:
  friend class EntityManager;
  friend class EntityCommandBuffer;
  explicit EntityArchetype(Detail::Archetype* archetype) : _archetype(archetype) {}
  Detail::Archetype* _archetype = nullptr;
};

// View of one chunk: its entities and component arrays, valid until the next structural change.
class ArchetypeChunk {
 public:
  ArchetypeChunk() = default;
  explicit ArchetypeChunk(Detail::Chunk* chunk) : _chunk(chunk) {}

  bool IsValid() const { return _chunk != nullptr; }
  int Count() const { return static_cast<int>(_chunk->Count); }
  int Capacity() const { return static_cast<int>(_chunk->Owner->Capacity); }
  std::span<const Entity> GetEntities() const { return {_chunk->Entities(), _chunk->Count}; }

  template <ComponentData T>
  bool Has() const {
    return _chunk->Owner->ColumnOf[TypeIdOf<T>()] >= 0;
  }
  // The chunk's array of T; empty when the chunk has no T or T is a tag.
  template <ComponentData T>
  std::span<T> GetComponentArray() const {
    const std::int16_t column = _chunk->Owner->ColumnOf[TypeIdOf<T>()];
    if (column < 0 || std::is_empty_v<T>) return {};
    return {static_cast<T*>(_chunk->Owner->ColumnData(*_chunk, column)), _chunk->Count};
  }

 private:
  Detail::Chunk* _chunk = nullptr;
};

// [SECTION] Queries

// Component sets of a query: entities having all of All, at least one of Any (when given), none of None.
struct EntityQueryDesc {
  std::vector<ComponentTypeId> All;
  std::vector<ComponentTypeId> Any;
  std::vector<ComponentTypeId> None;

  template <ComponentData... T>
  static EntityQueryDesc With() {
    EntityQueryDesc desc;
    desc.All = {TypeIdOf<T>()...};
    return desc;
  }
  template <ComponentData... T>
  EntityQueryDesc& Without() {
    (None.push_back(TypeIdOf<T>()), ...);
    return *this;
  }
  template <ComponentData... T>
  EntityQueryDesc& WithAny() {
    (Any.push_back(TypeIdOf<T>()), ...);
    return *this;
  }
  friend bool operator==(const EntityQueryDesc&, const EntityQueryDesc&) = default;
};

// A cached query: the matching archetypes are found once and topped up as new archetypes appear, so a query
// costs a walk over its chunks. Structural changes during ForEach/ForEachChunk are refused
// (std::logic_error): record them in an EntityCommandBuffer instead. A walk covers the archetypes and
// chunks that existed when it began; what a callback adds (a new archetype, a nested walk of the same
// query topping it up) is seen by the next walk.
class EntityQuery {
 public:
  // Made by EntityManager::CreateEntityQuery, which owns every query.
  EntityQuery(EntityManager& manager, EntityQueryDesc desc);
  EntityQuery(const EntityQuery&) = delete;
  EntityQuery& operator=(const EntityQuery&) = delete;

  const EntityQueryDesc& Desc() const { return _desc; }
  int CalculateEntityCount();
  bool IsEmpty() { return CalculateEntityCount() == 0; }
  // Clears the vector and fills it with the non-empty chunks (reuse one vector to stay allocation-free).
  void GetChunks(std::vector<ArchetypeChunk>& out);
  std::vector<Entity> ToEntityArray();

  template <class F>
  void ForEachChunk(F&& f);
  // f(T&...) per entity. Every T must be among the query's All types (std::logic_error otherwise: the
  // chunks walked need not hold it).
  template <ComponentData... T, class F>
  void ForEach(F&& f);
  // f(Entity, T&...) per entity; the same rule for T.
  template <ComponentData... T, class F>
  void ForEachWithEntity(F&& f);

 private:
  friend class EntityManager;
  void Refresh();
  bool Matches(const Detail::Archetype& archetype) const;
  template <ComponentData... T>
  void RequireAll() const;
  void ThrowNotInQuery(ComponentTypeId type) const;

  EntityManager* _manager;
  EntityQueryDesc _desc;
  ComponentMask _all, _any, _none;
  std::vector<Detail::Archetype*> _archetypes;
  std::size_t _scanned = 0;  // archetypes of the manager already tested
};

// [SECTION] Entity manager

class EntityManager {
 public:
  EntityManager();
  ~EntityManager();
  EntityManager(const EntityManager&) = delete;
  EntityManager& operator=(const EntityManager&) = delete;

  Platform::World* World() const { return _world; }
  void SetWorld(Platform::World* world) { _world = world; }

  EntityArchetype CreateArchetype(std::span<const ComponentTypeId> types);
  template <ComponentData... T>
  EntityArchetype CreateArchetype() {
    const ComponentTypeId ids[] = {ComponentTypeId{0}, TypeIdOf<T>()...};
    return CreateArchetype(std::span<const ComponentTypeId>(ids + 1, sizeof...(T)));
  }

  // New entities start with every component at its default value (T{}).
  Entity CreateEntity();
  Entity CreateEntity(EntityArchetype archetype);
  template <ComponentData... T>
  Entity CreateEntity() {
    return CreateEntity(CreateArchetype<T...>());
  }
  void DestroyEntity(Entity entity);  // nothing for an entity that does not exist
  void DestroyAllEntities();
  bool Exists(Entity entity) const { return Find(entity) != nullptr; }  // inline: asked before most lookups
  int EntityCount() const { return _liveCount; }
  std::vector<Entity> GetAllEntities() const;
  EntityArchetype GetArchetype(Entity entity) const;  // invalid archetype when the entity does not exist

  bool HasComponent(Entity entity, ComponentTypeId type) const;
  template <ComponentData T>
  bool HasComponent(Entity entity) const {
    return HasComponent(entity, TypeIdOf<T>());
  }
  // All of T with one lookup of the entity (hot per-frame filters).
  template <ComponentData... T>
  bool HasComponents(Entity entity) const {
    const Record* record = Find(entity);
    return record != nullptr && ((record->Chunk->Owner->ColumnOf[TypeIdOf<T>()] >= 0) && ...);
  }
  // Pointer into the chunk, null when the entity does not exist or has no T (or T is a tag). Valid until
  // the next structural change.
  void* GetComponentRaw(Entity entity, ComponentTypeId type) const {
    const Record* record = Find(entity);
    return record != nullptr ? ColumnPtr(*record, type) : nullptr;
  }
  template <ComponentData T>
  T* GetComponentPtr(Entity entity) const {
    return static_cast<T*>(GetComponentRaw(entity, TypeIdOf<T>()));
  }
  // Pointers to each of T with one lookup of the entity; each null as GetComponentPtr would answer.
  template <ComponentData... T>
  std::tuple<T*...> GetComponentPtrs(Entity entity) const {
    const Record* record = Find(entity);
    if (record == nullptr) return {};
    return {static_cast<T*>(ColumnPtr(*record, TypeIdOf<T>()))...};
  }
  // Starts loading the entity's record, the first read of every access by entity; reads nothing itself.
  // A walk that knows its entities a few steps ahead asks this one step before it asks for their
  // components' lines (finding those needs the record).
  void PrefetchRecord(Entity entity) const {
    if (entity.Index > 0 && static_cast<std::size_t>(entity.Index) < _records.size())
      __builtin_prefetch(_records.data() + entity.Index);
  }
  // std::invalid_argument when the entity does not exist or lacks T.
  template <ComponentData T>
  T GetComponentData(Entity entity) const {
    RequireComponent(entity, TypeIdOf<T>());
    if constexpr (std::is_empty_v<T>) {
      return T{};
    } else {
      return *GetComponentPtr<T>(entity);
    }
  }
  template <ComponentData T>
  void SetComponentData(Entity entity, const T& value) {
    SetComponentRaw(entity, TypeIdOf<T>(), &value);
  }
  void SetComponentRaw(Entity entity, ComponentTypeId type, const void* value);

  // Adds the component (value null: its default); an existing one is overwritten when a value is given.
  // std::invalid_argument when the entity does not exist.
  void AddComponentRaw(Entity entity, ComponentTypeId type, const void* value);
  template <ComponentData T>
  void AddComponent(Entity entity) {
    if (!HasComponent<T>(entity)) AddComponentRaw(entity, TypeIdOf<T>(), nullptr);
  }
  template <ComponentData T>
  void AddComponentData(Entity entity, const T& value) {
    AddComponentRaw(entity, TypeIdOf<T>(), &value);
  }
  // False when the entity does not exist or had no such component.
  bool RemoveComponentRaw(Entity entity, ComponentTypeId type);
  template <ComponentData T>
  bool RemoveComponent(Entity entity) {
    return RemoveComponentRaw(entity, TypeIdOf<T>());
  }

  // The same description returns the same query, owned by the manager.
  EntityQuery& CreateEntityQuery(const EntityQueryDesc& desc);
  template <ComponentData... T>
  EntityQuery& CreateEntityQuery() {
    return CreateEntityQuery(EntityQueryDesc::With<T...>());
  }

  // Rewrites the archetype's rows in ascending order of a 32-bit key read from its component T (equal keys
  // keep their order), packed from its first chunk on. Walks that follow an entity of one archetype to its
  // partner in another by a shared key (a pawn's player record) then read both in memory order instead of
  // at random. A structural change; false, and nothing moved, when the rows are already in order.
  // std::invalid_argument when the archetype has no T.
  template <ComponentData T, class KeyOf>
  bool SortRows(EntityArchetype archetype, KeyOf&& keyOf);

  // Bumped by every structural change; chunk views taken before a change may be stale.
  std::uint64_t StructuralVersion() const { return _structuralVersion; }
  std::size_t ArchetypeCount() const { return _archetypes.size(); }

 private:
  friend class EntityQuery;
  struct Record {
    Detail::Chunk* Chunk = nullptr;  // null when the index is free
    std::uint32_t Row = 0;
    std::int32_t Version = 1;
  };
  // Locks structure while a query walks chunks.
  struct IterationScope {
    explicit IterationScope(EntityManager& m) : Manager(m) { ++Manager._iterating; }
    ~IterationScope() { --Manager._iterating; }
    EntityManager& Manager;
  };

  Detail::Archetype* GetOrCreateArchetype(std::span<const ComponentTypeId> sortedTypes);
  Detail::Archetype* WithType(Detail::Archetype* from, ComponentTypeId type);
  Detail::Archetype* WithoutType(Detail::Archetype* from, ComponentTypeId type);
  Detail::Chunk* ChunkWithRoom(Detail::Archetype& archetype);
  std::uint32_t AllocateRow(Detail::Archetype& archetype, Entity entity, Detail::Chunk*& chunk);
  void FreeRow(Detail::Chunk& chunk, std::uint32_t row);
  void MoveEntity(Entity entity, Detail::Archetype* target);
  void* ColumnPtr(const Record& record, ComponentTypeId type) const {
    if (type >= MaxComponentTypes) return nullptr;
    const Detail::Archetype& archetype = *record.Chunk->Owner;
    const std::int16_t column = archetype.ColumnOf[type];
    if (column < 0) return nullptr;
    const auto& info = archetype.Columns[static_cast<std::size_t>(column)];
    if (info.Size == 0) return nullptr;
    return record.Chunk->Memory + info.Offset + static_cast<std::size_t>(record.Row) * info.Size;
  }
  // Inline: every component access by entity starts here.
  const Record* Find(Entity entity) const {
    if (entity.Index <= 0 || static_cast<std::size_t>(entity.Index) >= _records.size()) return nullptr;
    const Record& record = _records[static_cast<std::size_t>(entity.Index)];
    return record.Chunk == nullptr || record.Version != entity.Version ? nullptr : &record;
  }
  void RequireComponent(Entity entity, ComponentTypeId type) const;
  void BeginStructuralChange();
  void ThrowNoSortKey(ComponentTypeId type) const;
  // Moves the rows of the archetype into the order of _sortKeys (filled by SortRows, one per row).
  void ApplyRowOrder(Detail::Archetype& archetype);

  Platform::World* _world = nullptr;
  std::vector<Record> _records;
  std::vector<std::int32_t> _freeIndices;
  int _liveCount = 0;
  HugePageArena _chunkMemory;  // before the archetypes: their chunks point into it
  std::vector<std::unique_ptr<Detail::Archetype>> _archetypes;
  Detail::Archetype* _emptyArchetype = nullptr;
  std::vector<std::unique_ptr<EntityQuery>> _queries;
  std::uint64_t _structuralVersion = 0;
  int _iterating = 0;
  // SortRows' scratch, kept between calls: a host that sorts every frame allocates only at a new peak.
  std::vector<std::uint64_t> _sortKeys;  // key << 32 | chunk << 16 | row
};

template <ComponentData T, class KeyOf>
bool EntityManager::SortRows(EntityArchetype archetype, KeyOf&& keyOf) {
  static_assert(!std::is_empty_v<T>, "a tag holds no key");
  Detail::Archetype* target = archetype._archetype;
  if (target == nullptr) return false;
  const std::int16_t column = target->ColumnOf[TypeIdOf<T>()];
  if (column < 0) ThrowNoSortKey(TypeIdOf<T>());
  if (target->EntityCount < 2) return false;
  _sortKeys.clear();
  bool ordered = true;
  std::uint64_t previous = 0;
  for (std::size_t c = 0; c < target->Chunks.size(); ++c) {
    const Detail::Chunk& chunk = *target->Chunks[c];
    const T* values = static_cast<const T*>(target->ColumnData(chunk, column));
    for (std::uint32_t row = 0; row < chunk.Count; ++row) {
      const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(keyOf(values[row])));
      ordered = ordered && key >= previous;
      previous = key;
      _sortKeys.push_back(key << 32 | static_cast<std::uint64_t>(c) << 16 | row);
    }
  }
  if (ordered) return false;
  ApplyRowOrder(*target);
  return true;
}

// [SECTION] Query templates

template <class F>
void EntityQuery::ForEachChunk(F&& f) {
  Refresh();
  EntityManager::IterationScope scope(*_manager);
  // By index over the sizes taken now: a callback may top up _archetypes (a nested walk of this query
  // after a new archetype appeared), which would reallocate the vector under a range-for.
  const std::size_t archetypeCount = _archetypes.size();
  for (std::size_t a = 0; a < archetypeCount; ++a) {
    Detail::Archetype* archetype = _archetypes[a];
    if (archetype->EntityCount == 0) continue;
    const std::size_t chunkCount = archetype->Chunks.size();
    for (std::size_t c = 0; c < chunkCount; ++c) {
      Detail::Chunk* chunk = archetype->Chunks[c].get();
      if (chunk->Count != 0) f(ArchetypeChunk(chunk));
    }
  }
}

template <ComponentData... T>
void EntityQuery::RequireAll() const {
  ((_all.test(TypeIdOf<T>()) ? void() : ThrowNotInQuery(TypeIdOf<T>())), ...);
}

template <ComponentData... T, class F>
void EntityQuery::ForEach(F&& f) {
  static_assert((!std::is_empty_v<T> && ...), "tags have no storage: put them in the query description");
  RequireAll<T...>();
  ForEachChunk([&f](ArchetypeChunk chunk) {
    const int count = chunk.Count();
    auto arrays = std::make_tuple(chunk.GetComponentArray<T>().data()...);
    for (int i = 0; i < count; ++i) {
      std::apply([&f, i](auto*... ptrs) { f(ptrs[i]...); }, arrays);
    }
  });
}

template <ComponentData... T, class F>
void EntityQuery::ForEachWithEntity(F&& f) {
  static_assert((!std::is_empty_v<T> && ...), "tags have no storage: put them in the query description");
  RequireAll<T...>();
  ForEachChunk([&f](ArchetypeChunk chunk) {
    const int count = chunk.Count();
    const Entity* entities = chunk.GetEntities().data();
    auto arrays = std::make_tuple(chunk.GetComponentArray<T>().data()...);
    for (int i = 0; i < count; ++i) {
      std::apply([&f, i, entities](auto*... ptrs) { f(entities[i], ptrs[i]...); }, arrays);
    }
  });
}

}  // namespace Platform
