// Chunk loop of the generic battle systems. Main thread.
#include "battle/world/base_component_system.h"

#include <exception>

#include "platform/log_output.h"

namespace Korvane::Battle {

void BaseComponentSystem::OnCreate() {
  ECS::LumoraComponentSystem::OnCreate();
  _componentGroup = &CreateComponentGroup();
}

void BaseComponentSystem::OnUpdateProfiled() {
  _componentGroup->GetChunks(_chunks);
  const std::uint64_t version = GetEntityManager().StructuralVersion();
  for (std::size_t i = 0; i < _chunks.size(); ++i) {
    // A structural change made during the loop leaves the chunk views stale.
    if (GetEntityManager().StructuralVersion() != version) {
      Platform::LogOutput::Log(
          Platform::LogType::Error,
          "[BaseComponentSystem] - OnUpdate. Something deallocated chunks. Call was from " + Name());
      break;
    }
    try {
      Execute(_chunks[i]);
    } catch (const std::exception& error) {
      Platform::LogOutput::LogException(error);
      Platform::LogOutput::Log(Platform::LogType::Error, "[BaseComponentSystem] - OnUpdate: " + Name());
      break;
    }
  }
  _chunks.clear();
}

}  // namespace Korvane::Battle
