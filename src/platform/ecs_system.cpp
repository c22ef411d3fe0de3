// System base, system groups and their stable topological sort. Main thread only.
#include "platform/ecs_system.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ecs_world.h"
#include "platform/error_hook.h"

namespace Platform {

namespace {
ErrorHook& UnhandledErrors() {
  static ErrorHook hook("Unhandled error");
  return hook;
}
}  // namespace

void SetUnhandledErrorHandler(UnhandledErrorHandler handler) {
  UnhandledErrors().Set(std::move(handler));
}

void ReportUnhandledError(std::exception_ptr error) noexcept {
  UnhandledErrors().Report(error);
}

EntityManager& ComponentSystemBase::GetEntityManager() const {
  return _world->GetEntityManager();
}

void ComponentSystemBase::Update() {
  if (_enabled) OnUpdate();
}

EntityQuery& ComponentSystemBase::GetEntityQuery(const EntityQueryDesc& desc) {
  for (EntityQuery* query : _queries) {
    if (query->Desc() == desc) return *query;
  }
  EntityQuery& query = GetEntityManager().CreateEntityQuery(desc);
  _queries.push_back(&query);
  return query;
}

void ComponentSystemGroup::AddSystemToUpdateList(ComponentSystemBase* system) {
  if (system == nullptr || system == this)
    throw std::invalid_argument("ECS: a group cannot hold itself or null");
  if (std::find(_systems.begin(), _systems.end(), system) == _systems.end()) _systems.push_back(system);
}

void ComponentSystemGroup::RemoveSystemFromUpdateList(ComponentSystemBase* system) {
  auto it = std::find(_systems.begin(), _systems.end(), system);
  if (it != _systems.end()) _systems.erase(it);
}

void ComponentSystemGroup::SortSystems() {
  const std::size_t n = _systems.size();
  const auto indexOf = [this](std::string_view name) -> std::size_t {
    for (std::size_t i = 0; i < _systems.size(); ++i) {
      if (_systems[i]->Name() == name) return i;
    }
    return SIZE_MAX;
  };
  // before[i]: members that must run before member i
  std::vector<std::vector<std::size_t>> before(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& info = _systems[i]->TypeInfo();
    for (const auto& name : info.UpdateAfter) {
      if (auto j = indexOf(name); j != SIZE_MAX && j != i) before[i].push_back(j);
    }
    for (const auto& name : info.UpdateBefore) {
      if (auto j = indexOf(name); j != SIZE_MAX && j != i) before[j].push_back(i);
    }
  }
  // Depth-first in the current order: each member is emitted right after the members it must follow,
  // so unconstrained members keep their order and a constrained one moves no further than it must.
  enum class EMark : std::uint8_t { None, Visiting, Done };
  std::vector<EMark> marks(n, EMark::None);
  std::vector<std::size_t> path;
  std::vector<ComponentSystemBase*> sorted;
  sorted.reserve(n);
  const auto visit = [&](auto& self, std::size_t i) -> void {
    if (marks[i] == EMark::Done) return;
    if (marks[i] == EMark::Visiting) {
      std::string members;
      auto it = std::find(path.begin(), path.end(), i);
      for (; it != path.end(); ++it) {
        if (!members.empty()) members += ", ";
        members += _systems[*it]->Name();
      }
      throw std::logic_error("ECS: update order cycle in " + Name() + " among " + members);
    }
    marks[i] = EMark::Visiting;
    path.push_back(i);
    for (std::size_t j : before[i]) self(self, j);
    path.pop_back();
    marks[i] = EMark::Done;
    sorted.push_back(_systems[i]);
  };
  for (std::size_t i = 0; i < n; ++i) visit(visit, i);
  _systems = std::move(sorted);
  for (ComponentSystemBase* system : _systems) {
    if (auto* group = dynamic_cast<ComponentSystemGroup*>(system)) group->SortSystems();
  }
}

void ComponentSystemGroup::OnUpdate() {
  // Index loop: a member may be removed while the group runs (world teardown is deferred, so no member
  // is destroyed here).
  for (std::size_t i = 0; i < _systems.size(); ++i) {
    try {
      _systems[i]->Update();
    } catch (...) {
      ReportUnhandledError(std::current_exception());
    }
  }
  if (!_commandBuffer.IsEmpty()) {
    try {
      _commandBuffer.Playback(GetEntityManager());
    } catch (...) {
      ReportUnhandledError(std::current_exception());
    }
  }
}

}  // namespace Platform
