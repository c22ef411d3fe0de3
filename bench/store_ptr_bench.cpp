// Byte cursor throughput: writing and reading a 64 KiB mix of fields, against memcpy of the same bytes,
// separately and as ratios measured in one loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "framework/store_ptr.h"

namespace {

using Lumora::Utils::StorePtr;

constexpr std::size_t BufferSize = 64 * 1024;
// One group: byte, 16-bit, 32-bit, 64-bit, float = 19 bytes.
constexpr std::size_t GroupSize = 1 + 2 + 4 + 8 + 4;
constexpr std::size_t Groups = BufferSize / GroupSize;

// [SECTION] Shared bodies

void WriteMix(std::uint8_t* buffer) {
  StorePtr p(buffer);
  for (std::size_t i = 0; i < Groups; ++i) {
    p.WriteByte(static_cast<std::uint8_t>(i));
    p.WriteUInt16(static_cast<std::uint16_t>(i));
    p.WriteInt32(static_cast<std::int32_t>(i));
    p.WriteUInt64(i);
    p.WriteSingle(static_cast<float>(i));
  }
}

void FillReadMix(std::uint8_t* buffer) {
  StorePtr w(buffer);
  for (std::size_t i = 0; i < Groups; ++i) {
    w.WriteByte(1), w.WriteUInt16(2), w.WriteInt32(3), w.WriteUInt64(4), w.WriteSingle(5.0f);
  }
}

void ReadMix(std::uint8_t* buffer) {
  StorePtr p(buffer);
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

void CopyMix(std::uint8_t* target, const std::uint8_t* source) {
  std::memcpy(target, source, Groups * GroupSize);
  benchmark::DoNotOptimize(target);
  benchmark::ClobberMemory();
}

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// [SECTION] Benchmarks

void BM_StorePtrWriteMix(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(BufferSize);
  for (auto _ : state) {
    WriteMix(buffer.data());
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Groups * GroupSize));
}
BENCHMARK(BM_StorePtrWriteMix);

void BM_StorePtrReadMix(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(BufferSize);
  FillReadMix(buffer.data());
  for (auto _ : state) ReadMix(buffer.data());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Groups * GroupSize));
}
BENCHMARK(BM_StorePtrReadMix);

// Baseline: the same number of bytes as one block copy.
void BM_StorePtrMemcpyBaseline(benchmark::State& state) {
  std::vector<std::uint8_t> source(BufferSize, 7), target(BufferSize);
  for (auto _ : state) CopyMix(target.data(), source.data());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Groups * GroupSize));
}
BENCHMARK(BM_StorePtrMemcpyBaseline);

// Both sides in one loop, so that the ratios (cursor time / memcpy time) are measured under equal
// conditions; each read or write is compared with one copy of the same bytes.
void BM_StorePtrToMemcpyRatio(benchmark::State& state) {
  std::vector<std::uint8_t> written(BufferSize), readable(BufferSize), copy(BufferSize);
  FillReadMix(readable.data());
  double write = 0, read = 0, writeCopy = 0, readCopy = 0;
  for (auto _ : state) {
    write += Seconds([&] {
      WriteMix(written.data());
      benchmark::DoNotOptimize(written.data());
      benchmark::ClobberMemory();
    });
    writeCopy += Seconds([&] { CopyMix(written.data(), readable.data()); });
    read += Seconds([&] { ReadMix(readable.data()); });
    readCopy += Seconds([&] { CopyMix(copy.data(), readable.data()); });
  }
  state.counters["write_ratio"] = write / writeCopy;
  state.counters["read_ratio"] = read / readCopy;
}
BENCHMARK(BM_StorePtrToMemcpyRatio);

}  // namespace
