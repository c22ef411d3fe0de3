// Design-data import speed: the importer over a ~2 MB document against the JSON parse of the same text
// alone; "import_over_parse" is the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/server_settings.h"

namespace {

using namespace Korvane::GDI;

// A root whose bots section holds enough items for about 2 MB of text.
const std::string& LargeDocument() {
  // The lambda runs once, on the first call, so both benchmarks share one text. Each fetches it
  // before its timed loop, which keeps the building cost out of the figures.
  static const std::string text = [] {
    GDInfo root;
    root._version = 7;
    root._bots = std::make_unique<GdInfoSection>();
    std::string out;
    for (int i = 0; out.size() < 2'000'000; ++i) {
      // The inner loop advances i too, so a batch uses 0 to 199 and the next starts at 201.
      for (int k = 0; k < 200; ++k, ++i) {
        auto item = std::make_unique<Blocks::BlockInfo>();
        // The low 12 bits of i keep ids within 0xF000 to 0xFFFF, so they repeat after 4096
        // numbers. The throwable made at i = 0 gets 0xF007, the same id as block item 7.
        item->_id = EntityType(static_cast<std::uint16_t>(0xF000 | (i & 0xFFF)));
        item->_name = "Block item number " + std::to_string(i);
        item->BlastResistance = 0.1f * static_cast<float>(i);
        // Wraps at 256: item 256 has health 0 again.
        item->MaxHealth = static_cast<std::uint8_t>(i);
        root._bots->_types.push_back(std::move(item));
        auto throwable = std::make_unique<ThrowTypeInfo>();
        throwable->_id = EntityType(static_cast<std::uint16_t>(0xF000 | ((i + 7) & 0xFFF)));
        throwable->_name = "Grenade " + std::to_string(i);
        throwable->BlowRadius = 2.5f + static_cast<float>(i % 10);
        root._bots->_types.push_back(std::move(throwable));
      }
      // Exports the whole root again after each batch, so the size test sees a complete document.
      out = ServerSettings::ServerSettingsExporter::Export(root, DesignDataCatalogue());
    }
    return out;
  }();
  return text;
}

void BM_DesignDataImport(benchmark::State& state) {
  const std::string& text = LargeDocument();
  const auto& catalogue = DesignDataCatalogue();
  std::vector<Platform::Object*> created;
  double importSeconds = 0;
  double parseSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto root = ServerSettings::ServerSettingsImporter::Load(text, catalogue, created);
    benchmark::DoNotOptimize(root.get());
    // Released before t1, so the import time includes freeing the tree; the parsed value is
    // likewise dropped before t2.
    root.reset();
    const auto t1 = std::chrono::steady_clock::now();
    auto parsed = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(parsed.size());
    parsed = nullptr;
    const auto t2 = std::chrono::steady_clock::now();
    importSeconds += std::chrono::duration<double>(t1 - t0).count();
    parseSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  // Above 1 the import is slower than the bare parse: 30 ms against 10 ms gives 3.
  state.counters["import_over_parse"] = parseSeconds > 0 ? importSeconds / parseSeconds : 0;
}
BENCHMARK(BM_DesignDataImport)->Unit(benchmark::kMillisecond);

void BM_JsonParseOnly(benchmark::State& state) {
  const std::string& text = LargeDocument();
  for (auto _ : state) {
    auto parsed = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(parsed.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace
