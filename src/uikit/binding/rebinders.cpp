// Rebinder components; see rebinders.h. Main thread only.
#include "uikit/binding/rebinders.h"

#include <cmath>

#include "platform/clock.h"

namespace Lumora::Binding {

void BooleanRebinder::Describe(Platform::ClassBuilder<BooleanRebinder>& c) {
  c.Name("Lumora.Binding.BooleanRebinder").Base<ABinder>().Field("_binder", &BooleanRebinder::_binder);
}

void BooleanRebinder::Bind(bool) {
  // Aimed at itself, or two aimed at each other: the re-entry cap of the safe bind ends the echo.
  if (ABinder* target = _binder.Get()) target->Rebind();
}

void Int32Rebinder::Describe(Platform::ClassBuilder<Int32Rebinder>& c) {
  c.Name("Lumora.Binding.Int32Rebinder").Base<ABinder>().Field("_binder", &Int32Rebinder::_binder);
}

void Int32Rebinder::Awake() {
  Init(_getter);
}

void Int32Rebinder::Update() {
  Bind(false);  // unguarded: a failure is the frame loop's to report
}

void Int32Rebinder::Bind(bool) {
  const std::int32_t value = _getter();
  if (value == _data) return;
  _data = value;
  if (ABinder* target = _binder.Get()) target->Rebind();
}

void PeriodicRebinder::Describe(Platform::ClassBuilder<PeriodicRebinder>& c) {
  c.Name("Lumora.Binding.PeriodicRebinder")
      .Field("_typeUpdate", &PeriodicRebinder::_typeUpdate)
      .Field("_periodSeconds", &PeriodicRebinder::_periodSeconds);
}

void PeriodicRebinder::Awake() {
  std::vector<ABinder*> found;
  gameObject()->GetComponents(found);
  _binders.assign(found.begin(), found.end());
}

void PeriodicRebinder::OnEnable() {
  _timer = Platform::Clock::Default().Time();
}

void PeriodicRebinder::Update() {
  if (_typeUpdate != TypeUpdate::LateUpdate) Tick();
}

void PeriodicRebinder::LateUpdate() {
  if (_typeUpdate == TypeUpdate::LateUpdate) Tick();
}

void PeriodicRebinder::Tick() {
  const double period = std::isnan(_periodSeconds) || _periodSeconds < 0.0f ? 0.0 : _periodSeconds;
  const double now = Platform::Clock::Default().Time();
  if (now - _timer < period) return;
  _timer += period;
  for (const auto& binder : _binders) {
    if (ABinder* b = binder.Get()) b->Rebind();
  }
}

}  // namespace Lumora::Binding
