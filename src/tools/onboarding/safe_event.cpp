// Subscriber list of the onboarding triggers; see safe_event.h.
#include "tools/onboarding/safe_event.h"

#include <exception>
#include <utility>

#include "framework/engine_helpers.h"
#include "platform/game_object.h"
#include "platform/log_output.h"

namespace Korvane::View::Triggers {

SafeEvent::Token SafeEvent::Add(const Platform::EngineObject* owner, std::function<void()> call) {
  Subscriber entry;
  entry.Id = ++_lastToken;
  entry.Owner = owner;
  entry.Call = std::move(call);
  _subscribers.push_back(std::move(entry));
  return _lastToken;
}

SafeEvent::Token SafeEvent::Add(std::string ownerClass, std::function<void()> call) {
  Subscriber entry;
  entry.Id = ++_lastToken;
  entry.OwnerClass = std::move(ownerClass);
  entry.Call = std::move(call);
  _subscribers.push_back(std::move(entry));
  return _lastToken;
}

bool SafeEvent::Remove(Token token) {
  for (auto it = _subscribers.begin(); it != _subscribers.end(); ++it) {
    if (it->Id != token) continue;
    _subscribers.erase(it);
    return true;
  }
  return false;
}

void SafeEvent::Trigger() {
  // A subscriber may fire this event again (a combinator loop is refused by the trigger, not here) or
  // change the list; the walk runs over its own copy, taken anew on every level.
  std::vector<Subscriber> running;
  running.swap(_running);
  running.assign(_subscribers.begin(), _subscribers.end());
  for (const Subscriber& entry : running) {
    const bool bound = entry.Owner.InstanceId() != 0 ? entry.Owner.IsAlive() : !entry.OwnerClass.empty();
    if (!bound || !entry.Call) continue;
    try {
      entry.Call();
    } catch (...) {
      Platform::LogOutput::LogException(std::current_exception(), entry.Owner.Get());
    }
  }
  running.clear();
  if (_running.capacity() < running.capacity()) _running.swap(running);
}

std::string SafeEvent::Describe() const {
  if (_subscribers.empty()) return "null";
  std::string text;
  for (const Subscriber& entry : _subscribers) {
    if (!text.empty()) text += ", ";
    const auto* component = dynamic_cast<const Platform::Component*>(entry.Owner.Get());
    if (component != nullptr && component->gameObject() != nullptr) {
      text += Lumora::Utils::Engine::TransformExtensions::GetHierarchyName(component->transform(), 2);
    } else if (!entry.OwnerClass.empty()) {
      text += entry.OwnerClass;
    } else {
      text += "null";  // an owner destroyed since it subscribed
    }
  }
  return text;
}

}  // namespace Korvane::View::Triggers
