// Command buffer recording and playback. Main thread only.
#include "platform/ecs_command_buffer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>

namespace Platform {

EntityCommandBuffer::EntityCommandBuffer() {
  _commands.reserve(64);
  _payload.reserve(1024);
  _created.reserve(16);
  NewStamp();
}

void EntityCommandBuffer::NewStamp() {
  static std::atomic<std::uint32_t> next{0};
  std::uint32_t stamp;
  do {
    stamp = ++next & 0x7FFFFFFFu;  // positive, skipping 0 when the counter wraps
  } while (stamp == 0);
  _stamp = static_cast<std::int32_t>(stamp);
}

Entity EntityCommandBuffer::CreateEntity(std::span<const ComponentTypeId> types) {
  const Entity deferred{-(++_deferredCount), _stamp};
  Command command;
  command.Kind = ECommand::Create;
  command.Target = deferred;
  command.DataOffset = static_cast<std::uint32_t>(_payload.size());
  command.DataSize = static_cast<std::uint32_t>(types.size_bytes());
  const auto* bytes = reinterpret_cast<const std::byte*>(types.data());
  _payload.insert(_payload.end(), bytes, bytes + types.size_bytes());
  _commands.push_back(command);
  return deferred;
}

void EntityCommandBuffer::DestroyEntity(Entity entity) {
  Record(ECommand::Destroy, entity, 0, nullptr, 0);
}

void EntityCommandBuffer::Record(ECommand kind, Entity entity, ComponentTypeId type, const void* data,
                                 std::size_t size) {
  Command command;
  command.Kind = kind;
  command.Target = entity;
  command.Type = type;
  command.DataOffset = static_cast<std::uint32_t>(_payload.size());
  command.DataSize = static_cast<std::uint32_t>(size);
  if (size != 0) {
    const auto* bytes = static_cast<const std::byte*>(data);
    _payload.insert(_payload.end(), bytes, bytes + size);
  }
  _commands.push_back(command);
}

Entity EntityCommandBuffer::Resolve(Entity entity) const {
  if (!entity.IsDeferred()) return entity;
  const auto index = static_cast<std::size_t>(-static_cast<std::int64_t>(entity.Index) - 1);
  if (entity.Version != _stamp || index >= _created.size())
    throw std::invalid_argument("ECS: deferred " + entity.ToString() + " is not from this buffer");
  return _created[index];
}

void EntityCommandBuffer::Playback(EntityManager& manager) {
  std::exception_ptr firstError;
  _created.clear();
  for (const Command& command : _commands) {
    try {
      const std::byte* data = _payload.data() + command.DataOffset;
      switch (command.Kind) {
        case ECommand::Create: {
          // The payload is byte-packed: copy the type list out rather than read it misaligned.
          ComponentTypeId types[MaxComponentTypes];
          const std::size_t count =
              std::min<std::size_t>(command.DataSize / sizeof(ComponentTypeId), MaxComponentTypes);
          std::memcpy(types, data, count * sizeof(ComponentTypeId));
          _created.push_back(
              manager.CreateEntity(manager.CreateArchetype(std::span<const ComponentTypeId>(types, count))));
          break;
        }
        case ECommand::Destroy:
          manager.DestroyEntity(Resolve(command.Target));
          break;
        case ECommand::Add:
          manager.AddComponentRaw(Resolve(command.Target), command.Type, command.DataSize ? data : nullptr);
          break;
        case ECommand::Set:
          if (command.DataSize != 0) {
            manager.SetComponentRaw(Resolve(command.Target), command.Type, data);
          } else if (!manager.HasComponent(Resolve(command.Target), command.Type)) {
            throw std::invalid_argument("ECS: set of a missing tag on " + command.Target.ToString());
          }
          break;
        case ECommand::Remove:
          manager.RemoveComponentRaw(Resolve(command.Target), command.Type);
          break;
      }
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
      if (command.Kind == ECommand::Create)
        _created.push_back(Entity::Null());  // keep deferred indices aligned
    }
  }
  Clear();
  if (firstError) std::rethrow_exception(firstError);
}

void EntityCommandBuffer::Clear() {
  _commands.clear();
  _payload.clear();
  _created.clear();
  _deferredCount = 0;
  NewStamp();  // deferred entities handed out so far no longer resolve
}

}  // namespace Platform
