// Timed activation; see timed_activation.h.
#include "uikit/widgets/timed_activation.h"

#include "platform/clock.h"

namespace Korvane::View {

void ShowGoTimeout::Describe(Platform::ClassBuilder<ShowGoTimeout>& c) {
  c.Name("Korvane.View.ShowGoTimeout")
      .Field("_frames", &ShowGoTimeout::_frames)
      .Field("_delay", &ShowGoTimeout::_delay);
}

void ShowGoTimeout::HideAll() {
  for (const auto& frame : _frames)
    if (Platform::GameObject* object = frame.Get()) object->SetActive(false);
}

// Reloading both fields makes each enabling start over from the first object. The first one also
// waits a full _delay, since _time starts there and not at zero.
void ShowGoTimeout::OnEnable() {
  _time = _delay;
  _current = 0;
}

void ShowGoTimeout::Update() {
  if (_current < 0 || static_cast<std::size_t>(_current) >= _frames.size()) return;
  // The test comes before the subtraction, so the frame that brings _time to zero reveals nothing;
  // the next one does. A _delay of 0.5 with frames of 0.25 reveals on the third frame.
  if (_time <= 0.0f) {
    _time = _delay;
    // Off and on again, so a revealed object wakes as freshly shown.
    if (Platform::GameObject* object = _frames[static_cast<std::size_t>(_current)].Get()) {
      object->SetActive(false);
      object->SetActive(true);
    }
    // Moves on for a destroyed object too, so a dead reference uses up its turn instead of
    // stalling the rest.
    ++_current;
  } else {
    _time -= Platform::Clock::Default().DeltaTime();
  }
}

void DisableTimeout::Describe(Platform::ClassBuilder<DisableTimeout>& c) {
  c.Name("Korvane.View.DisableTimeout").Field("_duration", &DisableTimeout::_duration);
}

void DisableTimeout::Activate() {
  _time = _duration;
  gameObject()->SetActive(true);
}

void DisableTimeout::Update() {
  if (_time <= 0.0f)
    gameObject()->SetActive(false);
  else
    _time -= Platform::Clock::Default().DeltaTime();
}

}  // namespace Korvane::View
