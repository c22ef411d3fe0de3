// Backend metrics facade. Main thread only.
#include "integrations/tracegrid.h"

#include "platform/clock.h"

namespace Korvane::Integrations::Metrics {

Tracegrid::TimerToken Tracegrid::Timer(std::string_view name) {
  if (_sink == nullptr) return TimerToken();
  return TimerToken(name, Platform::Clock::Default().RealtimeSinceStartup());
}

void Tracegrid::TimerToken::Dispose() {
  if (!_active) return;
  _active = false;
  if (_sink != nullptr)
    _sink->RecordTimer(_name, (Platform::Clock::Default().RealtimeSinceStartup() - _start) * 1000.0);
}

void Tracegrid::Increment(std::string_view name, std::int64_t amount) {
  if (_sink != nullptr) _sink->Increment(name, amount);
}

}  // namespace Korvane::Integrations::Metrics
