// Bounded waits the end-of-battle windows share: a tween awaited until it ends, never longer than a real
// time bound, so a time scale of 0 or a tween whose owner went away cannot hold a window for ever. Main
// thread only.
#pragma once

#include <functional>

#include "platform/task.h"
#include "platform/tween.h"

namespace Korvane::View::UI {

// Real seconds any one tween of these windows may take before it is ended at its end value.
constexpr double TweenBoundSeconds = 5.0;

// Tweens from..to over seconds (game or real time) through step and completes when the tween has ended;
// past TweenBoundSeconds of real time the tween is killed and step gets the end value.
Platform::Task<void> TweenAndWait(const Platform::EngineObject& owner, float from, float to, float seconds,
                                  bool realTime, std::function<void(float)> step,
                                  Platform::CancellationToken token = {});

// A scale from the scene: finite and above 0, else the fallback.
float PositiveOr(float value, float fallback);

}  // namespace Korvane::View::UI
