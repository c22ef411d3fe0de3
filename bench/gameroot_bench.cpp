// The client root's frame step with the frame-rate meter (windows of 30 and 60) against two plain
// ring-buffer means over the same samples, timed in turn in one loop; the ratio is the reported figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "bench_support.h"
#include "game/client_game.h"
#include "game/fps_meter.h"
#include "platform/clock.h"

namespace {

class SteppedRoot final : public Korvane::Game {
 public:
  using Korvane::Game::Update;
};

class Meter final : public Korvane::FPSMeter {};

// The plain form: two rings, each mean summed over its whole window every frame.
template <std::size_t N>
struct PlainRing {
  std::array<float, N> Samples{};
  std::size_t Next = 0;
  std::size_t Count = 0;
  void Push(float sample) {
    Samples[Next] = sample;
    Next = (Next + 1) % N;
    if (Count < N) ++Count;
  }
  float Mean() const {
    double sum = 0;
    for (std::size_t i = 0; i < Count; ++i) sum += Samples[i];
    return Count == 0 ? 0.0f : static_cast<float>(sum / static_cast<double>(Count));
  }
};

constexpr int FramesPerBatch = 1000;

double FrameDuration(int frame) {
  return 1.0 / (45.0 + static_cast<double>(frame % 30));
}

void BM_RootFrameAndFpsMeter(benchmark::State& state) {
  SteppedRoot root;
  Meter meter;
  meter._qCountSmall = 30;
  meter._qCountLong = 60;
  PlainRing<30> small;
  PlainRing<60> longer;
  float sink = 0;
  double measured = 0;
  double baseline = 0;
  int frame = 0;
  for (auto _ : state) {
    measured += Korvane::Bench::Seconds([&] {
      for (int i = 0; i < FramesPerBatch; ++i) {
        root.Update();
        meter.Sample(FrameDuration(frame + i));
      }
      benchmark::DoNotOptimize(meter.FPS());
    });
    baseline += Korvane::Bench::Seconds([&] {
      for (int i = 0; i < FramesPerBatch; ++i) {
        const auto sample = static_cast<float>(1.0 / FrameDuration(frame + i));
        small.Push(sample);
        longer.Push(sample);
        sink += std::max(small.Mean(), longer.Mean());
      }
      benchmark::DoNotOptimize(sink);
    });
    frame += FramesPerBatch;
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
  state.counters["root_ratio"] = baseline > 0 ? measured / baseline : 0;
}
BENCHMARK(BM_RootFrameAndFpsMeter);

}  // namespace
