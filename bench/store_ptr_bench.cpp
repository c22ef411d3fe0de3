// Byte cursor throughput: writing and reading a 64 KiB mix of fields, against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/store_ptr.h"

namespace {

using Lumora::Utils::StorePtr;

constexpr std::size_t BufferSize = 64 * 1024;
// One group: byte, 16-bit, 32-bit, 64-bit, float = 19 bytes.
constexpr std::size_t GroupSize = 1 + 2 + 4 + 8 + 4;
constexpr std::size_t Groups = BufferSize / GroupSize;

void BM_StorePtrWriteMix(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(BufferSize);
  for (auto _ : state) {
    StorePtr p(buffer.data());
    for (std::size_t i = 0; i < Groups; ++i) {
      p.WriteByte(static_cast<std::uint8_t>(i));
      p.WriteUInt16(static_cast<std::uint16_t>(i));
      p.WriteInt32(static_cast<std::int32_t>(i));
      p.WriteUInt64(i);
      p.WriteSingle(static_cast<float>(i));
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Groups * GroupSize));
}
BENCHMARK(BM_StorePtrWriteMix);

void BM_StorePtrReadMix(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(BufferSize);
  StorePtr w(buffer.data());
  for (std::size_t i = 0; i < Groups; ++i) {
    w.WriteByte(1), w.WriteUInt16(2), w.WriteInt32(3), w.WriteUInt64(4), w.WriteSingle(5.0f);
  }
  for (auto _ : state) {
    StorePtr p(buffer.data());
    std::uint64_t sum = 0;
    float fsum = 0;
    for (std::size_t i = 0; i < Groups; ++i) {
      sum += p.ReadByte();
      sum += p.ReadUInt16();
      sum += static_cast<std::uint64_t>(p.ReadInt32());
      sum += p.ReadUInt64();
      fsum += p.ReadSingle();
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(fsum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Groups * GroupSize));
}
BENCHMARK(BM_StorePtrReadMix);

// Baseline: the same number of bytes as one block copy.
void BM_StorePtrMemcpyBaseline(benchmark::State& state) {
  std::vector<std::uint8_t> source(BufferSize, 7), target(BufferSize);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), Groups * GroupSize);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Groups * GroupSize));
}
BENCHMARK(BM_StorePtrMemcpyBaseline);

}  // namespace
