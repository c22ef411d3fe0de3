// Config text format against nlohmann-json on a player-profile-sized tree (~3,000 items of mixed kinds):
// save and load times, their ratio, and heap allocations per save once the pools are warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/config/config_item.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Lumora::Config;
using Json = nlohmann::ordered_json;

// [SECTION] Profile-sized data

// Nine sections like the profile's stores: scalar fields plus lists of small records.
void BuildProfile(Config& config, Json& json) {
  ConfigItem* root = config.FirstObject();
  json = Json::object();
  const Lumora::DateTime seen =
      *Lumora::DateTime::FromParts(2026, 12, 18, 7, 21, 37, 0, Lumora::DateTimeKind::Utc);
  // Each section holds 330 items in its list plus the store, its three scalars and the list
  // itself: 335, or 3,015 over nine sections. Each value goes into both trees, so the two formats
  // carry the same data.
  for (int section = 0; section < 9; ++section) {
    const std::string sectionName = "Store" + std::to_string(section);
    ConfigItem* store = ConfigObject::Create();
    root->SetItem(sectionName, store);
    // A reference into json, good only within this section: ordered_json keeps its members in a
    // vector, and adding the next section may move them.
    Json& js = json[sectionName];
    store->SetItem("Version", ConfigItem::From(std::uint16_t{21120}));
    js["Version"] = 21120;
    store->SetItem("Updated", ConfigItem::From(seen));
    js["Updated"] = "2026-12-18T07:21:37Z";
    store->SetItem("Nick", ConfigItem::From("Player" + std::to_string(section)));
    js["Nick"] = "Player" + std::to_string(section);
    ConfigItem* list = ConfigObject::Create();
    store->SetItem("Items", list);
    // Taken after the last key is added to js, since another key could move the array this refers
    // to.
    Json& jl = js["Items"] = Json::array();
    for (int i = 0; i < 55; ++i) {  // 55 records of 5 fields plus the record item: 330 items per section
      // The list starts empty, so Item(i) is asked for the index just past its end and gives back
      // the record to fill.
      ConfigItem* record = list->Item(i);
      Json jr;
      record->SetItem("Id", ConfigItem::From(std::uint16_t(4096 + i)));
      jr["Id"] = 4096 + i;
      record->SetItem("Count", ConfigItem::From(i * 7));
      jr["Count"] = i * 7;
      // From i = 1 on the value needs more than 32 bits; the largest, at i = 54, is about 1.08e15
      // and far from overflowing.
      record->SetItem("Data", ConfigItem::From(std::uint64_t(0x1234'5678'9abcull * i)));
      jr["Data"] = 0x1234'5678'9abcull * i;
      // Quarters are exact in binary, so i = 3 gives 0.75 in float and in the double that json
      // stores, with no rounding digits to print.
      record->SetItem("Rate", ConfigItem::From(0.25f * i));
      jr["Rate"] = 0.25f * i;
      // True for 19 of the 55 records: 0, 3, 6 and so on up to 54.
      record->SetItem("Owned", ConfigItem::From(i % 3 == 0));
      jr["Owned"] = i % 3 == 0;
      jl.push_back(std::move(jr));
    }
  }
}

struct Fixture {
  Config config;
  Json json;
  std::string text;
  std::string jsonText;
  Fixture() {
    BuildProfile(config, json);
    // The load benchmarks read these texts, so each format parses what it wrote itself.
    config.SaveToString(text);
    jsonText = json.dump();
  }
};

Fixture& Data() {
  // Built on the first call and then shared by the benchmarks, which call Data before their loops,
  // so building is never timed.
  static Fixture fixture;
  return fixture;
}

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// [SECTION] Benchmarks

void BM_ConfigSave(benchmark::State& state) {
  Fixture& d = Data();
  // Kept across iterations so that its capacity is reused, whereas BM_JsonDump gets a new string
  // each time.
  std::string out;
  d.config.SaveToString(out);  // warm: buffer capacity and codec pool
  std::int64_t allocations = 0;
  std::int64_t saves = 0;
  for (auto _ : state) {
    // A running total, so the difference around the call is what this save allocated.
    const auto before = static_cast<std::int64_t>(Testing::TotalAllocations());
    d.config.SaveToString(out);
    allocations += static_cast<std::int64_t>(Testing::TotalAllocations()) - before;
    ++saves;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs_per_save"] = static_cast<double>(allocations) / static_cast<double>(saves);
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_ConfigSave);

void BM_JsonDump(benchmark::State& state) {
  Fixture& d = Data();
  for (auto _ : state) {
    std::string out = d.json.dump();
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_JsonDump);

void BM_ConfigLoad(benchmark::State& state) {
  Fixture& d = Data();
  // A config of its own, so that loading does not replace the shared tree that the save benchmarks
  // write.
  Config config;
  // The first load fills an empty config; the second already replaces a tree, as each timed load
  // does.
  config.LoadFromString(d.text);
  config.LoadFromString(d.text);  // warm: the pools hold a spare tree
  std::int64_t allocations = 0;
  std::int64_t loads = 0;
  for (auto _ : state) {
    const auto before = static_cast<std::int64_t>(Testing::TotalAllocations());
    config.LoadFromString(d.text);
    allocations += static_cast<std::int64_t>(Testing::TotalAllocations()) - before;
    ++loads;
  }
  state.counters["allocs_per_load"] = static_cast<double>(allocations) / static_cast<double>(loads);
}
BENCHMARK(BM_ConfigLoad);

void BM_JsonParse(benchmark::State& state) {
  Fixture& d = Data();
  for (auto _ : state) {
    // The parsed tree is destroyed at the end of each iteration, so the time includes freeing it.
    Json parsed = Json::parse(d.jsonText);
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(BM_JsonParse);

// Both sides in one loop, so that the ratio (config time / json time) is measured under equal conditions.
void BM_ConfigToJsonRatio(benchmark::State& state) {
  Fixture& d = Data();
  std::string out;
  Config config;
  config.LoadFromString(d.text);
  config.LoadFromString(d.text);
  double configSave = 0, jsonSave = 0, configLoad = 0, jsonLoad = 0;
  for (auto _ : state) {
    configSave += Seconds([&] { d.config.SaveToString(out); });
    // The temporary string dies inside the lambda, so its release is timed as well; the same holds
    // for the parsed tree below.
    jsonSave += Seconds([&] { benchmark::DoNotOptimize(d.json.dump()); });
    configLoad += Seconds([&] { config.LoadFromString(d.text); });
    jsonLoad += Seconds([&] { benchmark::DoNotOptimize(Json::parse(d.jsonText)); });
  }
  // A ratio of summed times, not a mean of ratios: 2 ms against 4 ms gives 0.5, and below 1 the
  // config format is faster.
  state.counters["save_ratio"] = configSave / jsonSave;
  state.counters["load_ratio"] = configLoad / jsonLoad;
}
BENCHMARK(BM_ConfigToJsonRatio);

}  // namespace
