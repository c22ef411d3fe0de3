// Frame-rate collectors, the Analytics::FPS group and the fps_battle and fps_lobby events. Main thread only.
#include "telemetry/analytics/fps_collector.h"

#include <algorithm>
#include <cmath>

#include "framework/errors.h"
#include "framework/logger.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "telemetry/analytics/pulsegrid_state.h"
#include "platform/clock.h"
#include "platform/log_output.h"

namespace Korvane::Integrations {

using Lumora::Utils::Logger::Debug;
namespace Model = PulsegridDataModel;
using Pulsegrid::Guarded;

namespace Pulsegrid {

// [SECTION] FpsCollector

FpsCollector::FpsCollector() {
  // Reserving up front lets later samples be appended without allocating until the capacity is
  // exceeded; clearing the vector on a reset keeps that room.
  _fpsCollection.reserve(InitialCapacity);
}

// Moves the reference time without taking a sample. SwitchCollector calls it so the time spent on
// another collector is not taken for a gap: last sampled at 10 s and resumed at 40 s, this one
// would otherwise add zeros for the seconds between.
void FpsCollector::UpdateLastCollectTime() {
  _lastFpsCollectTime = ::Platform::Clock::Default().RealtimeSinceStartup();
}

// The time of the last sample is kept, so the one-second spacing runs on from one state into the
// next.
void FpsCollector::ResetState() {
  _stateStarted = NowMs();
  _fpsCollection.clear();
}

// Called every frame but keeps at most one sample per second, so the number of entries doubles as
// a duration in seconds. Whole seconds that passed without a sample are entered as zeros.
void FpsCollector::Collect(std::int32_t fps) {
  // Real time: a change of the device's clock must not add or swallow seconds.
  const double now = ::Platform::Clock::Default().RealtimeSinceStartup();
  if (_lastFpsCollectTime) {
    // 1e-6: real time is a sum of frame steps, and whole seconds must not come out as 0.999999.
    const double elapsed = std::floor(now - *_lastFpsCollectTime + 1e-6);
    if (elapsed < 1.0) return;
    const double cap = std::max(0, State().Settings.MaxFpsZeroFill);
    // The new sample stands for one of the elapsed seconds, hence the minus one: 3.4 s after the
    // last sample, elapsed is 3, two zeros go in and then fps. The cap bounds what a long pause
    // can add, and a negative setting counts as 0.
    const auto zeros = static_cast<std::size_t>(std::min(elapsed - 1.0, cap));
    _fpsCollection.insert(_fpsCollection.end(), zeros, 0);
  }
  // A collector that never took a sample has no gap to fill.
  _lastFpsCollectTime = now;
  _fpsCollection.push_back(fps);
}

// Expects the range to be sorted already and length to be at least 1. An even length gives the
// integer mean of the two middle samples, so 30 and 33 give 31.
std::int32_t FpsCollector::GetMedian(std::int32_t fromIndex, std::int32_t length) const {
  const std::int32_t mid = fromIndex + length / 2;
  if (length % 2 == 1) return _fpsCollection[static_cast<std::size_t>(mid)];
  return (_fpsCollection[static_cast<std::size_t>(mid - 1)] + _fpsCollection[static_cast<std::size_t>(mid)]) /
         2;
}

// Sorts the samples in place, so their time order is lost, but keeps them: only ResetState empties
// the collector. Example: 20, 50, 60, 60, 100 has median 60, low ends at index 0 and high starts
// at index 4, giving a minimum of 20 for 1 s and a maximum of 100 for 1 s.
FPSAnalize FpsCollector::GetDataAnalize() {
  FPSAnalize result;
  // Without samples the default result goes back, and StateStarted is not filled in either.
  if (_fpsCollection.empty()) return result;
  std::sort(_fpsCollection.begin(), _fpsCollection.end());
  const auto n = static_cast<std::int32_t>(_fpsCollection.size());
  const std::int32_t median = GetMedian(0, n);
  std::int32_t low = 0;
  std::int32_t high = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t sample = _fpsCollection[static_cast<std::size_t>(i)];
    bool isLow = false;
    bool isHigh = false;
    if (median == 0) {
      // The ratio would divide by zero: a zero sample is neither low nor high, a positive one is high.
      isHigh = sample > 0;
    } else {
      const float ratio = static_cast<float>(sample) / static_cast<float>(median);
      // Both bounds are inclusive: against a median of 60, a sample of 48 is low and one of 72 is
      // high.
      isLow = ratio <= 0.8f;
      isHigh = ratio >= 1.2f;
    }
    if (isLow) {
      low = i;
    } else if (isHigh) {
      high = i;
      // The samples ascend, so everything from here on is high too and no low one can follow.
      break;
    }
  }
  result.StateStarted = _stateStarted;
  result.StateTime = n;
  result.FpsMedian = median;
  // low starts at 0, so the smallest sample forms the low group even when none reaches the 0.8
  // bound.
  result.FpsMin = GetMedian(0, low + 1);
  result.FpsMinTime = low + 1;
  // Index 0 can stand for "no high group" because the smallest sample never exceeds the median.
  // For 58, 60, 61 the maximum is then the median 60, and its time is the 2 samples after the low
  // group.
  result.FpsMax = high > 0 ? GetMedian(high, n - high) : median;
  result.FpsMaxTime = high > 0 ? n - high : n - low - 1;
  return result;
}

}  // namespace Pulsegrid

// [SECTION] Analytics::FPS

namespace {

// Current points into this same object, so a copy of a group in use would still point at the
// original's collectors. It stays null until a state is set or another collector is chosen, and
// Collect ignores frames until then. An unset Place differs from an empty one, so the first
// SetCollectState always goes through.
struct FpsGroup {
  Analytics::FPS::FPSState State = Analytics::FPS::FPSState::None;
  Analytics::FPS::FPSCollector Active = Analytics::FPS::FPSCollector::Main;
  std::optional<std::string> Place;
  std::optional<std::string> Map;
  Pulsegrid::FpsCollector Main;
  Pulsegrid::FpsCollector Scope;
  Pulsegrid::FpsCollector Third;
  Pulsegrid::FpsCollector* Current = nullptr;
};

FpsGroup& Group() {
  static FpsGroup group;
  return group;
}

// Only the user id comes from the provider. Fields not assigned here keep their defaults.
Model::Common::UserSection BuiltUser(IGameDataProvider& provider) {
  Model::Common::UserSection user;
  user.AdvertisingId = PulsegridIntegration::AdvertisingId();
  user.InstallId = EngineDevice::DeviceUniqueIdentifier();
  user.GameUserId = static_cast<std::int64_t>(provider.GetUserId());
  user.PlayerName = PulsegridIntegration::GetPlayerName();
  return user;
}

// The values are positional and must follow the field order of SampleStruct. StateStarted is left
// out because the package carries it once, in its Fps section.
Model::FpsBattlePackage::SampleStruct Sample(const Pulsegrid::FPSAnalize& a) {
  return {a.StateTime, a.FpsMin, a.FpsMinTime, a.FpsMax, a.FpsMaxTime, a.FpsMedian};
}

}  // namespace

bool Analytics::FPS::IsActive() {
  IGameDataProvider* provider = PulsegridIntegration::DataProvider();
  return provider != nullptr && provider->CollectFpsActive();
}

void Analytics::FPS::SwitchCollector(FPSCollector collector) {
  Guarded([collector] {
    auto& group = Group();
    if (collector == group.Active) return;
    group.Active = collector;
    switch (collector) {
      case FPSCollector::Third:
        group.Current = &group.Third;
        break;
      case FPSCollector::Scope:
        group.Current = &group.Scope;
        break;
      case FPSCollector::Main:
        group.Current = &group.Main;
        break;
      default:
        throw Lumora::ArgumentOutOfRangeException(
            "collector", "Specified argument was out of the range of valid values. (Parameter 'collector')");
    }
    group.Current->UpdateLastCollectTime();
  });
}

// A call with the same state and place changes nothing, even if the map differs. Otherwise the
// running collection is closed and all three collectors start again with Main active.
void Analytics::FPS::SetCollectState(FPSState state, std::string_view place, std::string_view map) {
  Guarded([&] {
    auto& group = Group();
    if (state == group.State && group.Place && *group.Place == place) return;
    // Must come before the resets and assignments below, since it reads the old samples, state,
    // place and map. When collecting is inactive nothing is sent, yet the samples are still
    // dropped.
    SendFps();
    group.Main.ResetState();
    group.Scope.ResetState();
    group.Third.ResetState();
    group.Current = &group.Main;
    group.Active = FPSCollector::Main;
    group.State = state;
    group.Place = std::string(place);
    group.Map = std::string(map);
  });
}

// Reports what has been collected so far without clearing it; SetCollectState does that
// afterwards.
void Analytics::FPS::SendFps() {
  auto& group = Group();
  if (!IsActive() || group.State == FPSState::None) return;
  switch (group.State) {
    case FPSState::Battle: {
      const auto main = group.Main.GetDataAnalize();
      const auto scope = group.Scope.GetDataAnalize();
      const auto third = group.Third.GetDataAnalize();
      // In a battle the place is passed on as the battle key.
      PulsegridIntegration::BattleFps(group.Place.value_or(std::string()), group.Map.value_or(std::string()),
                                      main, scope, third);
      break;
    }
    case FPSState::Lobby:
      PulsegridIntegration::LobbyFps(group.Place.value_or(std::string()), group.Main.GetDataAnalize());
      break;
    // None has already returned above, so only a value outside the enumeration gets here.
    default:
      throw Lumora::ArgumentOutOfRangeException(
          "_state", "Specified argument was out of the range of valid values. (Parameter '_state')");
  }
}

void Analytics::FPS::Collect(std::int32_t fps) {
  Guarded([fps] {
    auto& group = Group();
    if (!IsActive() || group.Current == nullptr) return;
    group.Current->Collect(fps);
    // A long lobby stay is reported in pieces, the first count to trigger being 60. Without the
    // reset the count would stay above 59 and each further frame would send again. The result of
    // LobbyFps is not looked at, so a failed report is not repeated.
    if (group.State == FPSState::Lobby && group.Current->CollectedSeconds() > 59) {
      PulsegridIntegration::LobbyFps(group.Place.value_or(std::string()), group.Main.GetDataAnalize());
      group.Current->ResetState();
    }
  });
}

Analytics::FPS::FPSState Analytics::FPS::Internal::State() {
  return Group().State;
}
Analytics::FPS::FPSCollector Analytics::FPS::Internal::ActiveCollector() {
  return Group().Active;
}
Pulsegrid::FpsCollector& Analytics::FPS::Internal::Collector(FPSCollector which) {
  auto& group = Group();
  return which == FPSCollector::Scope ? group.Scope : which == FPSCollector::Third ? group.Third : group.Main;
}
void Analytics::FPS::Internal::ResetForTests() {
  // The assigned group has a null Current, so no pointer to the temporary's collectors is left
  // behind.
  Group() = FpsGroup{};
}

// [SECTION] Events

bool PulsegridIntegration::BattleFps(std::string_view battleKey, std::string_view map,
                                     const Pulsegrid::FPSAnalize& main, const Pulsegrid::FPSAnalize& scope,
                                     const Pulsegrid::FPSAnalize& third) {
  try {
    IGameDataProvider& provider = RequireProvider();
    Model::FpsBattlePackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.Identifiers = {SessionKey(), std::string(battleKey)};
    package.User = BuiltUser(provider);
    package.UserProgress = provider.GetUserProgress(0);
    package.Fps = {main.StateStarted, std::string(map), provider.GetQualitySetting()};
    package.Samples = {Sample(main), Sample(scope), Sample(third)};
    package.Connection = GetConnectionSection();
    SendPackage("fps_battle", package);
    // True means the package was passed to SendPackage without an exception, not that it was
    // delivered.
    return true;
  } catch (const std::exception& error) {
    Debug::LogException(error);
    return false;
  }
}

bool PulsegridIntegration::LobbyFps(std::string_view place, const Pulsegrid::FPSAnalize& main) {
  try {
    IGameDataProvider& provider = RequireProvider();
    // Of the analysis only the start time and the median go out; the low and high groups are not
    // part of the lobby event.
    Model::FpsLobbyPackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.Identifiers = {SessionKey()};
    package.User = BuiltUser(provider);
    package.UserProgress = provider.GetUserProgress(0);
    package.Fps = {main.StateStarted, std::string(place), {main.FpsMedian}};
    package.Connection = GetConnectionSection();
    SendPackage("fps_lobby", package);
    return true;
  } catch (const std::exception& error) {
    Debug::LogException(error);
    return false;
  }
}

}  // namespace Korvane::Integrations
