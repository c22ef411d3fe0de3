// Small pieces shared by the game-mode systems: the engine log, per-event guards and the reused event
// lists. Main thread only.
#pragma once

#include <exception>
#include <string>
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

}  // namespace Korvane::Battle::GameModes::Support
