// Small pieces shared by the game-mode systems: the engine log, per-event guards and the reused event
// lists. Main thread only.
#pragma once

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>
#include <tuple>
#include <vector>

#include "framework/logger.h"
#include "platform/ecs_entity_manager.h"
#include "platform/log_output.h"

namespace Korvane::Battle::GameModes::Support {

// The battle host's diagnostic lines go to the engine's log.
inline void EngineLog(const std::string& text, Platform::LogType type = Platform::LogType::Log) {
  Platform::LogOutput::Log(type, text);
}

// One event's work: an error is logged and the caller goes on with the next event.
template <class F>
void Guarded(F&& work) {
  try {
    work();
  } catch (const std::exception& error) {
    Lumora::Utils::Logger::Debug::LogException(error);
  }
}

// The entities of a query, taken before a walk that may create or destroy entities; reused every frame.
struct EntityList {
  std::vector<Platform::ArchetypeChunk> Chunks;
  std::vector<Platform::Entity> Entities;

  void Reserve(std::size_t count) {
    Chunks.reserve(8);
    Entities.reserve(count);
  }
  void Take(Platform::EntityQuery& query) {
    Entities.clear();
    query.GetChunks(Chunks);
    for (const auto& chunk : Chunks)
      for (const Platform::Entity e : chunk.GetEntities()) Entities.push_back(e);
  }
  auto begin() const { return Entities.begin(); }
  auto end() const { return Entities.end(); }
};

// Asks for the cache line at address ahead of its use; nothing else happens.
inline void Prefetch(const void* address) {
  __builtin_prefetch(address);
}
// f(entity, T&...) over a query's entities, chunk by chunk as EntityQuery::ForEach walks them (structural
// changes in f are refused the same way), with ahead(entity, T&...) called for the entities of the chunk
// four places further first. The per-frame passes over every player and pawn read a field or two of
// records several hundred bytes long; on a host whose records outgrow the caches each read would wait on
// memory (the hardware's prefetch does not follow such strides across pages), and a chunk's few dozen
// entities take less time than one memory read. ahead only names the lines f will read (Prefetch). Every T
// must be among the query's types. chunks is the caller's reused list.
template <class... T, class Ahead, class F>
void ForEachAhead(Platform::EntityQuery& query, std::vector<Platform::ArchetypeChunk>& chunks, Ahead&& ahead,
                  F&& f) {
  constexpr std::size_t ChunksAhead = 4;
  const auto walk = [](const Platform::ArchetypeChunk& chunk, auto& g) {
    const int count = chunk.Count();
    const Platform::Entity* entities = chunk.GetEntities().data();
    const auto arrays = std::make_tuple(chunk.GetComponentArray<T>().data()...);
    assert(((std::get<T*>(arrays) != nullptr) && ...));
    for (int i = 0; i < count; ++i) std::apply([&](auto*... p) { g(entities[i], p[i]...); }, arrays);
  };
  query.GetChunks(chunks);  // the same chunks in the same order as the walk below
  for (std::size_t c = 0; c < std::min(ChunksAhead, chunks.size()); ++c) walk(chunks[c], ahead);
  std::size_t next = ChunksAhead;
  query.ForEachChunk([&](Platform::ArchetypeChunk chunk) {
    if (next < chunks.size()) walk(chunks[next], ahead);
    ++next;
    walk(chunk, f);
  });
}

}  // namespace Korvane::Battle::GameModes::Support
