// Entity manager: archetype creation and chunk layout, entity records, structural changes, queries.
// Main thread only (component type registration is locked).
#include "platform/ecs_entity_manager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace Platform {

// [SECTION] Entity and component types

std::string Entity::ToString() const {
  return "Entity(" + std::to_string(Index) + ":" + std::to_string(Version) + ")";
}

// Turns a C++ type name into dotted form, so Platform::World becomes Platform.World. If demangling
// fails, the raw type.name() goes through the same replacement instead.
std::string DottedTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler returns a buffer from malloc, so the pointer's deleter has to be std::free, not
  // delete.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
  std::string dotted;
  dotted.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only a pair of colons becomes a dot, and the extra ++i steps over the second one. The bound
    // check comes first so that a colon at the very end is copied as it is.
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      dotted.push_back('.');
      ++i;
    } else {
      dotted.push_back(name[i]);
    }
  }
  return dotted;
}

namespace {
// A component type's id is its index in Types, so entries may only be appended. Removing or
// reordering one would change what existing ids and masks mean.
struct TypeCatalogue {
  std::mutex Lock;
  std::deque<ComponentTypeInfo> Types;  // deque: references stay valid as types are added
};
// The static is built on the first call, so types can be registered during static initialisation,
// whatever order the source files initialise in.
TypeCatalogue& Catalogue() {
  static TypeCatalogue catalogue;
  return catalogue;
}

// Rounds up to a multiple of alignment, which must not be zero: AlignUp(20, 8) is 27 / 8 * 8 = 24,
// and a value that is already a multiple stays unchanged.
std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// More component types than this in one archetype is a design error; it keeps type lists on the stack.
constexpr std::size_t MaxArchetypeTypes = 64;
}  // namespace

// Appends without looking for an equal entry, so registering one type twice gives it two ids. The
// size check and the append share one lock, which keeps the limit and the returned index right
// when several threads register.
ComponentTypeId ComponentTypes::Register(ComponentTypeInfo info) {
  auto& catalogue = Catalogue();
  std::lock_guard lock(catalogue.Lock);
  if (catalogue.Types.size() >= MaxComponentTypes) {
    throw std::length_error("ECS: more than " + std::to_string(MaxComponentTypes) + " component types");
  }
  catalogue.Types.push_back(std::move(info));
  return static_cast<ComponentTypeId>(catalogue.Types.size() - 1);
}

// The reference outlives the lock. That works because entries are not moved or erased once they
// have been added.
const ComponentTypeInfo& ComponentTypes::Get(ComponentTypeId id) {
  auto& catalogue = Catalogue();
  std::lock_guard lock(catalogue.Lock);
  if (id >= catalogue.Types.size())
    throw std::out_of_range("ECS: unknown component type " + std::to_string(id));
  return catalogue.Types[id];
}

// [SECTION] Queries

EntityQuery::EntityQuery(EntityManager& manager, EntityQueryDesc desc)
    : _manager(&manager), _desc(std::move(desc)) {
  for (auto id : _desc.All) _all.set(id);
  for (auto id : _desc.Any) _any.set(id);
  for (auto id : _desc.None) _none.set(id);
  _archetypes.reserve(16);
}

// Works on whole masks: with All {1, 2} and None {5}, an archetype of {1, 2, 7} matches and one of
// {1, 2, 5} does not. An empty All or None excludes nothing, while an empty Any needs its own test
// because an intersection with it is always empty.
bool EntityQuery::Matches(const Detail::Archetype& archetype) const {
  if ((archetype.Mask & _all) != _all) return false;
  if ((archetype.Mask & _none).any()) return false;
  if (_any.any() && (archetype.Mask & _any).none()) return false;
  return true;
}

void EntityQuery::ThrowNotInQuery(ComponentTypeId type) const {
  throw std::logic_error("ECS: ForEach over " + ComponentTypes::Get(type).FullName +
                         ", which is not among the query's All components");
}

// Resumes where the last call stopped: with 5 archetypes scanned and 7 present, only indices 5 and
// 6 are tested. This relies on the manager only appending archetypes and on a mask staying fixed
// once its archetype is listed.
void EntityQuery::Refresh() {
  const auto& all = _manager->_archetypes;
  for (; _scanned < all.size(); ++_scanned) {
    if (Matches(*all[_scanned])) _archetypes.push_back(all[_scanned].get());
  }
}

int EntityQuery::CalculateEntityCount() {
  Refresh();
  int count = 0;
  for (const auto* archetype : _archetypes) count += static_cast<int>(archetype->EntityCount);
  return count;
}

// The views are handed out without an iteration scope, so a later structural change is not refused
// and can make them stale. Callers that keep the vector can compare StructuralVersion.
void EntityQuery::GetChunks(std::vector<ArchetypeChunk>& out) {
  out.clear();
  Refresh();
  for (auto* archetype : _archetypes) {
    if (archetype->EntityCount == 0) continue;
    for (const auto& chunk : archetype->Chunks) {
      if (chunk->Count != 0) out.emplace_back(chunk.get());
    }
  }
}

// Copies the handles out, so the caller may create, destroy or move entities while going through
// the result. The count call refreshes the query first, which makes the reservation match what the
// walk then adds.
std::vector<Entity> EntityQuery::ToEntityArray() {
  std::vector<Entity> result;
  result.reserve(static_cast<std::size_t>(CalculateEntityCount()));
  ForEachChunk([&result](ArchetypeChunk chunk) {
    auto entities = chunk.GetEntities();
    result.insert(result.end(), entities.begin(), entities.end());
  });
  return result;
}

// [SECTION] Archetypes

EntityManager::EntityManager() {
  _records.reserve(1024);
  _records.push_back(Record{});  // index 0 is never handed out, so a zero index always means "no entity"
  // Entities created without components live here, and an entity that loses its last component
  // returns here, because its empty mask finds this archetype.
  _emptyArchetype = GetOrCreateArchetype({});
}

EntityManager::~EntityManager() = default;

// Finds an archetype by mask, or builds it and fixes its chunk layout for good. The types must be
// ascending and free of duplicates: a repeated id would get two columns, with ColumnOf naming only
// the second. Archetypes are held by unique_ptr, so returned pointers survive growth of the list.
Detail::Archetype* EntityManager::GetOrCreateArchetype(std::span<const ComponentTypeId> sortedTypes) {
  ComponentMask mask;
  for (auto id : sortedTypes) mask.set(id);
  for (const auto& archetype : _archetypes) {
    if (archetype->Mask == mask) return archetype.get();
  }

  auto archetype = std::make_unique<Detail::Archetype>();
  archetype->Types.assign(sortedTypes.begin(), sortedTypes.end());
  archetype->Mask = mask;
  // The array starts out as zeros, and 0 is a valid column index, so absent types must be marked
  // explicitly.
  archetype->ColumnOf.fill(-1);
  std::uint32_t perEntity = sizeof(Entity);
  for (std::size_t i = 0; i < sortedTypes.size(); ++i) {
    const auto& info = ComponentTypes::Get(sortedTypes[i]);
    archetype->Columns.push_back({sortedTypes[i], 0, info.Size});
    archetype->ColumnOf[sortedTypes[i]] = static_cast<std::int16_t>(i);
    perEntity += info.Size;
  }
  // Besides returning the bytes needed, this stores each column's offset for the given capacity.
  // The last call must therefore use the final capacity, or the offsets would belong to another
  // layout. The entity handles come first, at offset 0, where Chunk::Entities expects them.
  const auto layout = [&archetype](std::uint32_t capacity) {
    std::uint32_t offset = capacity * static_cast<std::uint32_t>(sizeof(Entity));
    for (auto& column : archetype->Columns) {
      if (column.Size == 0) continue;
      const std::uint32_t alignment = std::max<std::uint32_t>(ComponentTypes::Get(column.Type).Alignment, 8);
      offset = AlignUp(offset, alignment);
      column.Offset = offset;
      offset += column.Size * capacity;
    }
    return offset;
  };
  // This first estimate ignores padding between columns, so the loop lowers it until the layout
  // fits. With an 8-byte Entity and three 1-byte components, 16384 / 11 gives 1489, which needs
  // 16393 bytes; 1488 needs 16368 and is kept. A row larger than a chunk still gets capacity 1.
  std::uint32_t capacity = std::max<std::uint32_t>(1, Detail::ChunkBytes / perEntity);
  while (capacity > 1 && layout(capacity) > Detail::ChunkBytes) --capacity;
  archetype->Capacity = capacity;
  // At capacity 1 the loop stops before calling layout, so this call is what sets the offsets
  // then. It also sizes the oversized chunk: a single row of 20008 bytes gives a ChunkSize of
  // 20032.
  archetype->ChunkSize = AlignUp(std::max(Detail::ChunkBytes, layout(capacity)), 64);
  _archetypes.push_back(std::move(archetype));
  return _archetypes.back().get();
}

// Accepts ids in any order and with repeats: {3, 1, 3} and {1, 3} give the same archetype. The
// limit applies to the list as passed, before repeats are dropped, because the stack array must
// hold all of it.
EntityArchetype EntityManager::CreateArchetype(std::span<const ComponentTypeId> types) {
  if (types.size() > MaxArchetypeTypes)
    throw std::length_error("ECS: too many component types in one archetype");
  ComponentTypeId sorted[MaxArchetypeTypes];
  std::copy(types.begin(), types.end(), sorted);
  std::sort(sorted, sorted + types.size());
  const auto end = std::unique(sorted, sorted + types.size());
  for (auto* it = sorted; it != end; ++it) ComponentTypes::Get(*it);  // rejects unknown ids
  return EntityArchetype(GetOrCreateArchetype(std::span<const ComponentTypeId>(sorted, end)));
}

// Follows a cached edge if there is one, which saves the sort and the search through all
// archetypes. The type must not already be in from, since it is appended without a check;
// AddComponentRaw tests that first.
Detail::Archetype* EntityManager::WithType(Detail::Archetype* from, ComponentTypeId type) {
  for (const auto& [id, target] : from->AddEdges) {
    if (id == type) return target;
  }
  ComponentTypes::Get(type);
  if (from->Types.size() >= MaxArchetypeTypes)
    throw std::length_error("ECS: too many component types in one archetype");
  ComponentTypeId sorted[MaxArchetypeTypes];
  std::copy(from->Types.begin(), from->Types.end(), sorted);
  sorted[from->Types.size()] = type;
  std::sort(sorted, sorted + from->Types.size() + 1);
  auto* target = GetOrCreateArchetype(std::span<const ComponentTypeId>(sorted, from->Types.size() + 1));
  // The edge is stored in both directions, so removing the same component later finds its way back
  // without a search.
  from->AddEdges.emplace_back(type, target);
  target->RemoveEdges.emplace_back(type, from);
  return target;
}

// Dropping one id from an ascending list leaves it ascending, so no sort is needed, and the result
// cannot exceed the stack array because from already fits it.
Detail::Archetype* EntityManager::WithoutType(Detail::Archetype* from, ComponentTypeId type) {
  for (const auto& [id, target] : from->RemoveEdges) {
    if (id == type) return target;
  }
  ComponentTypeId sorted[MaxArchetypeTypes];
  std::size_t count = 0;
  for (auto id : from->Types) {
    if (id != type) sorted[count++] = id;
  }
  auto* target = GetOrCreateArchetype(std::span<const ComponentTypeId>(sorted, count));
  from->RemoveEdges.emplace_back(type, target);
  target->AddEdges.emplace_back(type, from);
  return target;
}

// [SECTION] Rows

Detail::Chunk* EntityManager::ChunkWithRoom(Detail::Archetype& archetype) {
  if (archetype.NotFull.empty()) {
    // A quarter more chunks at a time (at least one): a population that now and then creeps to a new
    // peak (a busy host's projectiles) stops allocating after warm-up instead of at every new peak.
    // Chunk memory is untouched until rows are written, so the spare chunks cost little resident memory.
    const std::size_t grow = std::max<std::size_t>(1, archetype.Chunks.size() / 4);
    // New chunks take the indices from first on: with 12 chunks, grow is 3 and they become 12, 13
    // and 14. With fewer than 8, one is added.
    const std::size_t first = archetype.Chunks.size();
    archetype.Chunks.reserve(first + grow);
    archetype.NotFull.reserve(first + grow);  // never more entries than chunks: FreeRow's push is free
    for (std::size_t i = 0; i < grow; ++i) {
      auto chunk = std::make_unique<Detail::Chunk>();
      chunk->Owner = &archetype;
      chunk->Memory = _chunkMemory.Allocate(archetype.ChunkSize);
      chunk->InFreeList = true;
      archetype.Chunks.push_back(std::move(chunk));
    }
    // Filled in the order of Chunks, as one chunk at a time was: walks keep the creation order.
    for (std::size_t i = first + grow; i-- > first;) archetype.NotFull.push_back(archetype.Chunks[i].get());
  }
  // The chunk stays on the list while it has room. AllocateRow takes it off when its last row is
  // used.
  return archetype.NotFull.back();
}

// Reserves a row and writes only the entity handle. The columns may still hold bytes of an earlier
// entity, so the caller must fill every one that has storage and then point the entity's record at
// the row.
std::uint32_t EntityManager::AllocateRow(Detail::Archetype& archetype, Entity entity, Detail::Chunk*& chunk) {
  chunk = ChunkWithRoom(archetype);
  const std::uint32_t row = chunk->Count++;
  chunk->Entities()[row] = entity;
  ++archetype.EntityCount;
  // The chunk came from the back of NotFull, so pop_back removes exactly this one.
  if (chunk->Count == archetype.Capacity) {
    archetype.NotFull.pop_back();
    chunk->InFreeList = false;
  }
  return row;
}

// Keeps the chunk packed by moving its last row into the gap: freeing row 1 of 5 copies row 4 into
// row 1 and leaves 4 rows. Row order is therefore not preserved. The freed entity's own record is
// left to the caller.
void EntityManager::FreeRow(Detail::Chunk& chunk, std::uint32_t row) {
  Detail::Archetype& archetype = *chunk.Owner;
  const std::uint32_t last = chunk.Count - 1;
  if (row != last) {
    for (const auto& column : archetype.Columns) {
      if (column.Size == 0) continue;
      std::byte* base = chunk.Memory + column.Offset;
      std::memcpy(base + static_cast<std::size_t>(row) * column.Size,
                  base + static_cast<std::size_t>(last) * column.Size, column.Size);
    }
    const Entity moved = chunk.Entities()[last];
    chunk.Entities()[row] = moved;
    // The moved entity stays in the same chunk, so only its row changes. Without this its handle
    // would lead to a row past the end.
    _records[static_cast<std::size_t>(moved.Index)].Row = row;
  }
  --chunk.Count;
  --archetype.EntityCount;
  // Only a full chunk is off the list, so the flag keeps a chunk from being entered twice. Pushed
  // to the back, it is the next one to be filled.
  if (!chunk.InFreeList) {
    archetype.NotFull.push_back(&chunk);
    chunk.InFreeList = true;
  }
}

// Must run before anything is modified, so that a refused change leaves storage and records as
// they were. _iterating is a count, so nested walks keep the lock until the outermost one ends.
void EntityManager::BeginStructuralChange() {
  if (_iterating > 0) {
    throw std::logic_error(
        "ECS: structural change while a query walks its chunks; record it in an EntityCommandBuffer");
  }
  ++_structuralVersion;
}

void EntityManager::ThrowNoSortKey(ComponentTypeId type) const {
  throw std::invalid_argument("ECS: SortRows on an archetype without " + ComponentTypes::Get(type).FullName);
}

// Needs _sortKeys to hold exactly one key for each row of this archetype, as SortRows leaves it.
// Rows change place but not number, so EntityCount stays as it is.
void EntityManager::ApplyRowOrder(Detail::Archetype& archetype) {
  BeginStructuralChange();
  // Chunk indices and rows must fit the key's low 32 bits.
  if (archetype.Chunks.size() > 0xFFFF || archetype.Capacity > 0xFFFF)
    throw std::length_error("ECS: SortRows on an archetype of more than 65535 chunks or rows per chunk");
  // Each key ends in the row's old chunk and index, so no two are equal and rows with the same
  // sort value keep their order although std::sort is not stable. Value 7 at chunk 1, row 3 is 7
  // << 32 | 1 << 16 | 3.
  std::sort(_sortKeys.begin(), _sortKeys.end());
  // The rows are written in key order into spare chunk memory, which then becomes the chunks' memory:
  // each row is read and written once, where copying the chunks out and back moved every byte twice.
  const std::size_t chunkCount = archetype.Chunks.size();
  archetype.SortSpares.reserve(chunkCount);
  while (archetype.SortSpares.size() < chunkCount)
    archetype.SortSpares.push_back(_chunkMemory.Allocate(archetype.ChunkSize));
  // Rows that stay neighbours in one source chunk move as one run: a column's run is one copy, and a host's
  // pawn rows, mostly in order between sorts, move in runs of a dozen rows or more.
  const auto sourceChunkOf = [](std::uint64_t key) { return static_cast<std::size_t>((key >> 16) & 0xFFFF); };
  const auto sourceRowOf = [](std::uint64_t key) { return static_cast<std::uint32_t>(key & 0xFFFF); };
  std::size_t destination = 0;
  std::uint32_t row = 0;
  for (std::size_t i = 0; i < _sortKeys.size();) {
    const std::size_t sourceChunk = sourceChunkOf(_sortKeys[i]);
    const std::uint32_t sourceRow = sourceRowOf(_sortKeys[i]);
    std::uint32_t length = 1;
    // A run also ends where the destination chunk is full. With capacity 100 and row at 98, five
    // neighbouring rows are split into a run of 2 and a run of 3 that starts the next chunk.
    while (row + length < archetype.Capacity && i + length < _sortKeys.size() &&
           sourceChunkOf(_sortKeys[i + length]) == sourceChunk &&
           sourceRowOf(_sortKeys[i + length]) == sourceRow + length) {
      ++length;
    }
    const std::byte* source = archetype.Chunks[sourceChunk]->Memory;
    std::byte* target = archetype.SortSpares[destination];
    for (const auto& column : archetype.Columns) {
      if (column.Size == 0) continue;
      std::memcpy(target + column.Offset + static_cast<std::size_t>(row) * column.Size,
                  source + column.Offset + static_cast<std::size_t>(sourceRow) * column.Size,
                  static_cast<std::size_t>(length) * column.Size);
    }
    const Entity* entities = reinterpret_cast<const Entity*>(source) + sourceRow;
    std::memcpy(reinterpret_cast<Entity*>(target) + row, entities, length * sizeof(Entity));
    Detail::Chunk* chunk = archetype.Chunks[destination].get();
    // Records get their final chunk and row now, although that chunk takes over the sorted memory
    // only at the swap below. No lookup by entity may happen in between.
    for (std::uint32_t k = 0; k < length; ++k) {
      Record& record = _records[static_cast<std::size_t>(entities[k].Index)];
      record.Chunk = chunk;
      record.Row = row + k;
    }
    row += length;
    i += length;
    if (row == archetype.Capacity) {
      chunk->Count = row;
      row = 0;
      ++destination;
    }
  }
  // Every chunk swaps, the emptied ones too: their old memory held rows that now live elsewhere.
  for (std::size_t c = 0; c < chunkCount; ++c)
    std::swap(archetype.Chunks[c]->Memory, archetype.SortSpares[c]);
  // Counts of the chunks after the last full one; the free list again hands out the lowest chunk first.
  for (std::size_t c = destination; c < archetype.Chunks.size(); ++c) {
    // With 250 rows and capacity 100, chunks 0 and 1 were counted when they filled up, chunk 2
    // gets 50 here and later ones get 0. If the rows end exactly at a chunk boundary, row is 0 and
    // that is the right count too.
    archetype.Chunks[c]->Count = c == destination ? row : 0;
  }
  archetype.NotFull.clear();
  for (std::size_t c = archetype.Chunks.size(); c-- > 0;) {
    Detail::Chunk& chunk = *archetype.Chunks[c];
    chunk.InFreeList = chunk.Count < archetype.Capacity;
    if (chunk.InFreeList) archetype.NotFull.push_back(&chunk);
  }
}

// [SECTION] Entities

Entity EntityManager::CreateEntity() {
  return CreateEntity(EntityArchetype(_emptyArchetype));
}

Entity EntityManager::CreateEntity(EntityArchetype archetype) {
  Detail::Archetype* target = archetype._archetype ? archetype._archetype : _emptyArchetype;
  // Comes before an index is taken, so a creation refused during a walk does not lose one from the
  // free list.
  BeginStructuralChange();
  std::int32_t index;
  if (!_freeIndices.empty()) {
    index = _freeIndices.back();
    _freeIndices.pop_back();
  } else {
    index = static_cast<std::int32_t>(_records.size());
    _records.emplace_back();
    // The free list can then hold every record: DestroyEntity never allocates.
    if (_freeIndices.capacity() < _records.capacity()) _freeIndices.reserve(_records.capacity());
  }
  // Taken only after the list may have grown, since emplace_back can move the records. AllocateRow
  // does not add records, so the reference holds to the end.
  Record& record = _records[static_cast<std::size_t>(index)];
  const Entity entity{index, record.Version};
  Detail::Chunk* chunk = nullptr;
  const std::uint32_t row = AllocateRow(*target, entity, chunk);
  // The row may be a reused one, so every stored component is overwritten with its default.
  for (const auto& column : target->Columns) {
    if (column.Size == 0) continue;
    std::memcpy(chunk->Memory + column.Offset + static_cast<std::size_t>(row) * column.Size,
                ComponentTypes::Get(column.Type).DefaultValue.data(), column.Size);
  }
  record.Chunk = chunk;
  record.Row = row;
  ++_liveCount;
  return entity;
}

void EntityManager::DestroyEntity(Entity entity) {
  // A stale or empty handle returns before the structural check, so destroying a dead entity is
  // harmless even during a walk.
  if (Find(entity) == nullptr) return;
  BeginStructuralChange();
  Record& record = _records[static_cast<std::size_t>(entity.Index)];
  FreeRow(*record.Chunk, record.Row);
  record.Chunk = nullptr;
  // The new version makes old handles fail in Find: after (5:1) is destroyed, index 5 comes back
  // as (5:2). At INT32_MAX it restarts at 1, because adding one would overflow a signed integer.
  record.Version = record.Version == INT32_MAX ? 1 : record.Version + 1;
  _freeIndices.push_back(entity.Index);
  --_liveCount;
}

void EntityManager::DestroyAllEntities() {
  BeginStructuralChange();
  for (std::size_t i = 1; i < _records.size(); ++i) {
    Record& record = _records[i];
    // An index that is already free is in _freeIndices; pushing it again would later give it to
    // two entities.
    if (record.Chunk == nullptr) continue;
    record.Chunk = nullptr;
    record.Version = record.Version == INT32_MAX ? 1 : record.Version + 1;
    _freeIndices.push_back(static_cast<std::int32_t>(i));
  }
  // Chunks keep their memory for reuse. Each list is cleared first and rebuilt, so every chunk is
  // on it exactly once and agrees with its InFreeList flag.
  for (auto& archetype : _archetypes) {
    archetype->EntityCount = 0;
    archetype->NotFull.clear();
    for (auto& chunk : archetype->Chunks) {
      chunk->Count = 0;
      chunk->InFreeList = true;
      archetype->NotFull.push_back(chunk.get());
    }
  }
  _liveCount = 0;
}

// Goes through the records, so the result is in order of entity index, not of archetype or row.
std::vector<Entity> EntityManager::GetAllEntities() const {
  std::vector<Entity> result;
  result.reserve(static_cast<std::size_t>(_liveCount));
  for (std::size_t i = 1; i < _records.size(); ++i) {
    if (_records[i].Chunk != nullptr) result.push_back({static_cast<std::int32_t>(i), _records[i].Version});
  }
  return result;
}

EntityArchetype EntityManager::GetArchetype(Entity entity) const {
  const Record* record = Find(entity);
  return record ? EntityArchetype(record->Chunk->Owner) : EntityArchetype();
}

// [SECTION] Components

bool EntityManager::HasComponent(Entity entity, ComponentTypeId type) const {
  const Record* record = Find(entity);
  return record != nullptr && type < MaxComponentTypes && record->Chunk->Owner->ColumnOf[type] >= 0;
}

// Existence is checked first so that the two failures get different messages. For an id that was
// never registered, building the second message throws std::out_of_range from ComponentTypes::Get
// instead.
void EntityManager::RequireComponent(Entity entity, ComponentTypeId type) const {
  if (Find(entity) == nullptr) throw std::invalid_argument("ECS: " + entity.ToString() + " does not exist");
  if (!HasComponent(entity, type)) {
    throw std::invalid_argument("ECS: " + entity.ToString() + " has no component " +
                                ComponentTypes::Get(type).FullName);
  }
}

// Writes in place and is not a structural change, so it may be used during a walk. value must
// point to at least the component's size in bytes.
void EntityManager::SetComponentRaw(Entity entity, ComponentTypeId type, const void* value) {
  // One lookup of the entity: systems store several records per pawn per frame.
  const Record* record = Find(entity);
  if (record == nullptr || type >= MaxComponentTypes || record->Chunk->Owner->ColumnOf[type] < 0)
    RequireComponent(entity, type);  // throws the matching error
  const Detail::Archetype& archetype = *record->Chunk->Owner;
  const auto& column = archetype.Columns[static_cast<std::size_t>(archetype.ColumnOf[type])];
  if (column.Size == 0) return;  // a tag: nothing stored
  std::memcpy(record->Chunk->Memory + column.Offset + static_cast<std::size_t>(record->Row) * column.Size,
              value, column.Size);
}

// The target must be a different archetype from the current one, which both callers ensure.
// Components found in both are copied, those only in the target start at their default, and the
// others are dropped with the old row.
void EntityManager::MoveEntity(Entity entity, Detail::Archetype* target) {
  Record& record = _records[static_cast<std::size_t>(entity.Index)];
  Detail::Chunk* source = record.Chunk;
  const std::uint32_t sourceRow = record.Row;
  const Detail::Archetype& from = *source->Owner;
  Detail::Chunk* chunk = nullptr;
  const std::uint32_t row = AllocateRow(*target, entity, chunk);
  for (const auto& column : target->Columns) {
    if (column.Size == 0) continue;
    std::byte* destination = chunk->Memory + column.Offset + static_cast<std::size_t>(row) * column.Size;
    const std::int16_t sourceColumn = from.ColumnOf[column.Type];
    if (sourceColumn >= 0) {
      // A type has the same size in every archetype, so only the offset has to come from the
      // source column.
      std::memcpy(destination,
                  source->Memory + from.Columns[static_cast<std::size_t>(sourceColumn)].Offset +
                      static_cast<std::size_t>(sourceRow) * column.Size,
                  column.Size);
    } else {
      std::memcpy(destination, ComponentTypes::Get(column.Type).DefaultValue.data(), column.Size);
    }
  }
  // Must follow the copying, because it overwrites the source row with the chunk's last one. It
  // may update another entity's record, but never this one's, which is set just below.
  FreeRow(*source, sourceRow);
  record.Chunk = chunk;
  record.Row = row;
}

void EntityManager::AddComponentRaw(Entity entity, ComponentTypeId type, const void* value) {
  const Record* record = Find(entity);
  if (record == nullptr) throw std::invalid_argument("ECS: " + entity.ToString() + " does not exist");
  if (type >= MaxComponentTypes)
    throw std::out_of_range("ECS: unknown component type " + std::to_string(type));
  // With the component already present nothing moves, so overwriting its value is allowed during a
  // walk.
  if (record->Chunk->Owner->ColumnOf[type] < 0) {
    BeginStructuralChange();
    MoveEntity(entity, WithType(record->Chunk->Owner, type));
  }
  if (value != nullptr) {
    // The entity is looked up afresh because the move changed its chunk and row. A tag gives null
    // here and so stores nothing.
    if (void* target = GetComponentRaw(entity, type))
      std::memcpy(target, value, ComponentTypes::Get(type).Size);
  }
}

bool EntityManager::RemoveComponentRaw(Entity entity, ComponentTypeId type) {
  // Nothing to remove returns false before the structural check, so such a call does not throw
  // during a walk.
  const Record* record = Find(entity);
  if (record == nullptr || type >= MaxComponentTypes || record->Chunk->Owner->ColumnOf[type] < 0)
    return false;
  BeginStructuralChange();
  MoveEntity(entity, WithoutType(record->Chunk->Owner, type));
  return true;
}

EntityQuery& EntityManager::CreateEntityQuery(const EntityQueryDesc& desc) {
  for (const auto& query : _queries) {
    // Descriptions compare as lists, so All {1, 2} and All {2, 1} become two queries with the same
    // matches.
    if (query->Desc() == desc) return *query;
  }
  // A new query has scanned nothing yet; its first use picks up the archetypes that already exist.
  // Holding queries by unique_ptr keeps returned references valid as the list grows.
  _queries.push_back(std::make_unique<EntityQuery>(*this, desc));
  return *_queries.back();
}

}  // namespace Platform
