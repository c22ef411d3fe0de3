// Frame-rate meter; see fps_meter.h. Main thread only.
#include "game/fps_meter.h"

#include <algorithm>
#include <cmath>

#include "telemetry/analytics/analytics.h"
#include "platform/clock.h"

namespace Korvane {

namespace {
// Turns frame durations into a smoothed frame rate. Update passes the unscaled frame time to
// Sample, which pushes the rate into both windows, trims them to their set lengths, recomputes the
// estimate and hands the clamped FPS to analytics. A rejected frame returns before any of these
// steps.
template <class TWindow>
void Trim(TWindow& window, std::size_t length) {
  while (window.Count() > length) window.Pop();
}
}  // namespace

std::int32_t FPSMeter::FPS() const {
  const float ceiling = std::ceil(_avarageFps);
  if (!(ceiling > 0.0f)) return 0;  // NaN included
  // The limit is tested before the cast, since converting an out-of-range float to an integer is
  // undefined.
  return ceiling >= static_cast<float>(MaxFps) ? MaxFps : static_cast<std::int32_t>(ceiling);
}

void FPSMeter::Sample(double unscaledDeltaSeconds) {
  if (!std::isfinite(unscaledDeltaSeconds) || unscaledDeltaSeconds <= 0.0) return;
  const auto sample = static_cast<float>(1.0 / unscaledDeltaSeconds);
  // A tiny positive duration passes the first check, yet its reciprocal overflows to infinity,
  // which would spoil the running sum.
  if (!std::isfinite(sample)) return;
  _qLastFpsSmall.Push(sample);
  Trim(_qLastFpsSmall, std::min<std::size_t>(_qCountSmall, SmallCapacity));
  _qLastFpsLong.Push(sample);
  Trim(_qLastFpsLong, std::min<std::size_t>(_qCountLong, LongCapacity));
  _avarageFps = std::max(_qLastFpsLong.Mean(), _qLastFpsSmall.Mean());
  Integrations::Analytics::FPS::Collect(FPS());
}

void FPSMeter::Update() {
  Sample(Platform::Clock::Default().UnscaledDeltaTime());
}

void FPSMeter::Describe(Platform::ClassBuilder<FPSMeter>& c) {
  c.Name("Korvane.FPSMeter")
      .Field("_qCountSmall", &FPSMeter::_qCountSmall)
      .Field("_qCountLong", &FPSMeter::_qCountLong);
}

}  // namespace Korvane
