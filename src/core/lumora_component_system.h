// Base of every own ECS system: around each update it publishes the world's entity manager to the entity
// access extensions and logs and swallows the system's errors, so one failing system never stops the
// frame. Main thread only.
#pragma once

#include "platform/ecs_system.h"

namespace Korvane::ECS {

class LumoraComponentSystem : public Platform::ComponentSystemBase {
 public:
  float ElapsedTime() const;   // the world's elapsed game time, seconds
  float UnscaledTime() const;  // the engine's real time since start at this frame, seconds

 protected:
  // The per-frame work of a system; empty in the base.
  virtual void OnUpdateProfiled() {}
  // Publishes the managers, runs OnUpdateProfiled in a catch-all (an error goes to Debug::LogException),
  // then clears the managers again, also after an error. Allocates nothing.
  void OnUpdate() final;
};

}  // namespace Korvane::ECS
