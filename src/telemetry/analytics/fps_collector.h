// Frame-rate collector: turns per-frame frame rates into one sample per real second and analyses a run of
// samples (median, low and high bands). Owned by the Analytics::FPS group; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Korvane::Integrations::Pulsegrid {

struct FPSAnalize {
  std::int64_t StateStarted = 0;  // Unix ms of the collector's last reset
  std::int32_t StateTime = 0;     // samples, one per second
  std::int32_t FpsMedian = 0;
  std::int32_t FpsMin = 0;
  std::int32_t FpsMinTime = 0;
  std::int32_t FpsMax = 0;
  std::int32_t FpsMaxTime = 0;
  friend bool operator==(const FPSAnalize&, const FPSAnalize&) = default;
};

class FpsCollector {
 public:
  using FPSAnalize = Pulsegrid::FPSAnalize;
  static constexpr std::size_t InitialCapacity = 300;

  FpsCollector();

  std::int32_t CollectedSeconds() const { return static_cast<std::int32_t>(_fpsCollection.size()); }
  void UpdateLastCollectTime();
  void ResetState();
  // Whole real seconds since the last sample: below 1 nothing; else that many − 1 zeros (capped by the
  // client's MaxFpsZeroFill), then fps.
  void Collect(std::int32_t fps);
  // Sorts the samples in place.
  FPSAnalize GetDataAnalize();
  // On sorted samples.
  std::int32_t GetMedian(std::int32_t fromIndex, std::int32_t length) const;

  const std::vector<std::int32_t>& Samples() const { return _fpsCollection; }

 private:
  std::vector<std::int32_t> _fpsCollection;
  std::optional<double> _lastFpsCollectTime;  // real seconds since start-up; none: never (the minimum date)
  std::int64_t _stateStarted = 0;
};

}  // namespace Korvane::Integrations::Pulsegrid
