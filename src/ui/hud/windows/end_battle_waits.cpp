// Bounded waits of the end-of-battle windows; see end_battle_waits.h. Main thread only.
#include "ui/hud/windows/end_battle_waits.h"

#include <cmath>
#include <memory>

#include "platform/clock.h"

namespace Korvane::View::UI {

// The step function is shared between the tween's callback and the coroutine itself, so a tween
// cut off at the bound still delivers the end value through the same function.
Platform::Task<void> TweenAndWait(const Platform::EngineObject& owner, float from, float to, float seconds,
                                  bool realTime, std::function<void(float)> step,
                                  Platform::CancellationToken token) {
  auto shared = std::make_shared<std::function<void(float)>>(std::move(step));
  Platform::Tweens::Options options;
  options.duration = seconds;
  options.realTime = realTime;
  Platform::Tweens& tweens = Platform::Tweens::Main();
  const Platform::Tweens::TweenId id =
      tweens.Float(owner, from, to, options, [shared](float v) { (*shared)(v); });
  const Platform::Clock& clock = Platform::Clock::Default();
  const double end = clock.RealtimeSinceStartup() + TweenBoundSeconds;
  Platform::Task<void> wait = Platform::WaitUntil(
      [&tweens, id, &clock, end] { return !tweens.IsRunning(id) || clock.RealtimeSinceStartup() >= end; },
      token);
  co_await wait;
  // A tween that stopped by itself, or went with its owner, gets no extra call of step here.
  if (tweens.IsRunning(id)) {
    tweens.Kill(id);
    (*shared)(to);
  }
}

float PositiveOr(float value, float fallback) {
  // The finite test is there for infinity, which would pass the comparison; NaN and zero both give
  // the fallback.
  return std::isfinite(value) && value > 0.0f ? value : fallback;
}

}  // namespace Korvane::View::UI
