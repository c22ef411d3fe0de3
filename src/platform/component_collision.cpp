// Collision event delivery; see component_collision.h. Main thread only.
#include "platform/component_collision.h"

#include <vector>

#include "platform/game_object.h"
#include "platform/log_output.h"

namespace Platform {

namespace {
template <class F>
void ForEachLive(GameObject& object, F&& call) {
  std::vector<Component*> targets;
  object.GetComponents(targets);
  for (Component* component : targets) {
    if (!IsAlive(component)) continue;
    try {
      call(*component);
    } catch (const std::exception& e) {
      LogOutput::LogException(e, component);
    } catch (...) {
      LogOutput::LogException(std::current_exception(), component);
    }
  }
}
}  // namespace

void SendCollisionEnter(GameObject& object, const Collision& collision) {
  ForEachLive(object, [&](Component& c) { c.OnCollisionEnter(collision); });
}

void SendTriggerEnter(GameObject& object, Collider& other) {
  ForEachLive(object, [&](Component& c) { c.OnTriggerEnter(other); });
}

void SendTriggerStay(GameObject& object, Collider& other) {
  ForEachLive(object, [&](Component& c) { c.OnTriggerStay(other); });
}

}  // namespace Platform
