// Objects switched on and off by game time: ShowGoTimeout reveals its objects one after another at a
// fixed interval; DisableTimeout switches its own object off a while after Activate. Destroyed objects
// in the list are skipped. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"

namespace Korvane::View {

class ShowGoTimeout : public Platform::MonoBehaviour {
 public:
  std::vector<Platform::ObjectRef<Platform::GameObject>> _frames;
  float _delay = 0.0f;
  float _time = 0.0f;
  std::int32_t _current = 0;

  static void Describe(Platform::ClassBuilder<ShowGoTimeout>& c);

 protected:
  void Start() override { HideAll(); }
  void OnEnable() override;
  void OnDisable() override { HideAll(); }
  void Update() override;

 private:
  void HideAll();
};

class DisableTimeout : public Platform::MonoBehaviour {
 public:
  float _duration = 0.0f;
  float _time = 0.0f;

  // Restarts the countdown and switches the object on.
  void Activate();

  static void Describe(Platform::ClassBuilder<DisableTimeout>& c);

 protected:
  void Update() override;
};

}  // namespace Korvane::View
