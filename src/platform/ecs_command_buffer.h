// Command buffer: structural changes recorded during a frame and played back later in one go (a system
// group plays its buffer after its members; a caller may play a buffer of its own). Reused buffers
// allocate nothing once warm. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/ecs_entity_manager.h"

namespace Platform {

class EntityCommandBuffer {
 public:
  EntityCommandBuffer();
  EntityCommandBuffer(const EntityCommandBuffer&) = delete;
  EntityCommandBuffer& operator=(const EntityCommandBuffer&) = delete;

  // A deferred entity (negative index) that later commands of this buffer may name until it is played
  // back or cleared. Its version is this buffer's stamp, so naming it in another buffer (or after
  // playback) fails at playback instead of reaching whatever entity that buffer created under the index.
  Entity CreateEntity(std::span<const ComponentTypeId> types = {});
  Entity CreateEntity(EntityArchetype archetype) { return CreateEntity(archetype.Types()); }
  void DestroyEntity(Entity entity);

  template <ComponentData T>
  void AddComponent(Entity entity, const T& value) {
    Record(ECommand::Add, entity, TypeIdOf<T>(), &value, std::is_empty_v<T> ? 0 : sizeof(T));
  }
  template <ComponentData T>
  void AddComponent(Entity entity) {
    Record(ECommand::Add, entity, TypeIdOf<T>(), nullptr, 0);
  }
  template <ComponentData T>
  void SetComponent(Entity entity, const T& value) {
    Record(ECommand::Set, entity, TypeIdOf<T>(), &value, std::is_empty_v<T> ? 0 : sizeof(T));
  }
  template <ComponentData T>
  void RemoveComponent(Entity entity) {
    Record(ECommand::Remove, entity, TypeIdOf<T>(), nullptr, 0);
  }

  // Runs the commands in recording order, then empties the buffer. A failing command (entity gone,
  // component missing for a set) does not stop the others; the first failure is rethrown at the end.
  void Playback(EntityManager& manager);
  void Clear();
  bool IsEmpty() const { return _commands.empty(); }
  int CommandCount() const { return static_cast<int>(_commands.size()); }

  // Recorded commands, for tests and tools.
  enum class ECommand : std::uint8_t { Create, Destroy, Add, Set, Remove };
  struct Command {
    ECommand Kind = ECommand::Create;
    Entity Target;
    ComponentTypeId Type = 0;
    std::uint32_t DataOffset = 0;  // into the payload: component bytes, or the type list of a create
    std::uint32_t DataSize = 0;
  };
  std::span<const Command> Commands() const { return _commands; }

 private:
  void Record(ECommand kind, Entity entity, ComponentTypeId type, const void* data, std::size_t size);
  Entity Resolve(Entity entity) const;

  std::vector<Command> _commands;
  std::vector<std::byte> _payload;
  std::vector<Entity> _created;  // playback: deferred index -> real entity
  std::int32_t _deferredCount = 0;
  std::int32_t _stamp = 0;  // process-wide unique per buffer and per recording; never 0
  void NewStamp();
};

}  // namespace Platform
