// Frame-rate meter: once per frame a sample of 1 / the frame's real duration goes into a short and a long
// window; the estimate is the larger of the two window means, FPS its ceiling held to 0..60. Feeds the
// analytics frame-rate collection. A component of the game view; main thread only; allocation-free.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/component.h"

namespace Korvane {

// A fixed ring of samples with a running double-precision sum (the mean of a window in O(1)).
template <std::size_t Capacity>
class SampleWindow {
 public:
  std::size_t Count() const { return _count; }
  void Push(float sample) {
    if (_count == Capacity) Pop();  // full: the oldest makes room
    _samples[(_start + _count) % Capacity] = sample;
    _sum += sample;
    ++_count;
  }
  void Pop() {
    if (_count == 0) return;
    _sum -= _samples[_start];
    _start = (_start + 1) % Capacity;
    if (--_count == 0) _sum = 0;  // no drift left behind by an emptied window
  }
  // 0 for an empty window.
  float Mean() const { return _count == 0 ? 0.0f : static_cast<float>(_sum / static_cast<double>(_count)); }

 private:
  std::array<float, Capacity> _samples{};
  std::size_t _start = 0;
  std::size_t _count = 0;
  double _sum = 0;
};

class FPSMeter : public Platform::MonoBehaviour {
 public:
  static constexpr std::size_t SmallCapacity = 30;
  static constexpr std::size_t LongCapacity = 60;
  static constexpr std::int32_t MaxFps = 60;

  // Window lengths, content values held within the capacities (scene data).
  std::uint8_t _qCountSmall = 10;
  std::uint8_t _qCountLong = 60;

  // The ceiling of the estimate, clamped to 0..60 before it becomes an integer.
  std::int32_t FPS() const;
  float AverageFps() const { return _avarageFps; }

  // One frame of that many real seconds. A zero, negative or non-finite duration adds no sample.
  void Sample(double unscaledDeltaSeconds);

  static void Describe(Platform::ClassBuilder<FPSMeter>& c);

 protected:
  void Update() override;

 private:
  float _avarageFps = 0;
  SampleWindow<SmallCapacity> _qLastFpsSmall;
  SampleWindow<LongCapacity> _qLastFpsLong;
};

}  // namespace Korvane
