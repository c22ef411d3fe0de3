// Action lists of the message-pump systems. Main thread only.
#include "core/async_receive.h"

#include <algorithm>

#include "framework/errors.h"
#include "framework/logger.h"

namespace Korvane::ECS {

// Keeps actions in the order they were added and runs them in one walk. Adding, removing and
// walking share a version counter, through which a walk notices that one of its own actions
// changed the list.
ActionList::ActionId ActionList::Add(Action action, const void* key) {
  if (!action) throw Lumora::ArgumentNullException("action");
  const ActionId id = _nextId++;
  _actions.push_back(std::make_shared<Entry>(Entry{id, key, std::move(action)}));
  ++_version;
  return id;
}

bool ActionList::Remove(ActionId id) {
  auto it = std::find_if(_actions.begin(), _actions.end(), [id](const auto& e) { return e->Id == id; });
  if (it == _actions.end()) return false;
  _actions.erase(it);
  ++_version;
  return true;
}

// A null key matches the first action that was added without one.
bool ActionList::RemoveByKey(const void* key) {
  auto it = std::find_if(_actions.begin(), _actions.end(), [key](const auto& e) { return e->Key == key; });
  if (it == _actions.end()) return false;
  _actions.erase(it);
  ++_version;
  return true;
}

void ActionList::InvokeAll() {
  const std::uint64_t version = _version;
  for (std::size_t i = 0; i < _actions.size(); ++i) {
    // Holding the entry (a reference count, no allocation) keeps it alive if the action removes it.
    const std::shared_ptr<Entry> entry = _actions[i];
    try {
      entry->Run();
    } catch (...) {
      Lumora::Utils::Logger::Debug::LogException(std::current_exception());
    }
    // Checked outside the catch so that this error reaches the caller. An action that both changes
    // the list and throws is logged first, then ends the walk.
    if (_version != version) {
      throw Lumora::InvalidOperationException(
          "Collection was modified; enumeration operation may not execute.");
    }
  }
}

}  // namespace Korvane::ECS
