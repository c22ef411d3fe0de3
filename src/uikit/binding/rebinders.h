// Components that re-run binders on other triggers than a property change of their own source: a relay
// of its source's notifications to another binder, a watcher of an integer, and a periodic rebinder on
// game time. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "uikit/binding/binder.h"

namespace Lumora::Binding {

// Re-runs _binder whenever its own source rebinds its member name (or all names).
class BooleanRebinder : public ABinder {
 public:
  Platform::ObjectRef<ABinder> _binder;

  static void Describe(Platform::ClassBuilder<BooleanRebinder>& c);

 protected:
  void Bind(bool init) override;
};

// Re-runs _binder on the frame in which the watched integer of its source changes.
class Int32Rebinder : public ABinder {
 public:
  Platform::ObjectRef<ABinder> _binder;

  static void Describe(Platform::ClassBuilder<Int32Rebinder>& c);

 protected:
  void Awake() override;
  void Update() override;
  void Bind(bool init) override;

 private:
  Getter<std::int32_t> _getter;
  std::int32_t _data = 0;  // last value seen
};

// Re-runs every binder of its object once per period of game time.
class PeriodicRebinder : public Platform::MonoBehaviour {
 public:
  // 0: late in the frame, 1: once per frame, 2: once per physics step (the stand-in has no physics
  // step of its own; it ticks with the frame).
  enum class TypeUpdate : std::int32_t { LateUpdate = 0, Update = 1, FixedUpdate = 2 };

  TypeUpdate _typeUpdate = TypeUpdate::Update;
  float _periodSeconds = 0.0f;  // NaN and negative count as 0

  static void Describe(Platform::ClassBuilder<PeriodicRebinder>& c);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Tick();

  double _timer = 0.0;  // game time of the last tick; double so that a long session still advances
  std::vector<Platform::ObjectRef<ABinder>> _binders;
};

}  // namespace Lumora::Binding
