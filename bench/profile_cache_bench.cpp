// The profile cache file: a full profile (every weapon, skin, box slot, match record and contract set)
// saved (sections → config text → Security) and loaded (Security → sections), against nlohmann-json dump
// and parse of an ordered_json with the same keys and values, measured in one loop; the file write
// (fsync included) against a plain temporary-file write, fsync and rename of the same bytes; and the heap
// allocations of one save.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "core/stored_data.h"
#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/server_settings.h"
#include "messaging/config_serializer.h"
#include "messaging/json_serializer.h"
#include "profile/store/profile_storage_disk.h"
#include "shipped_design_data_bench.h"
#include "testing/alloc_counter.h"

namespace {

namespace Store = Korvane::Profile::Store;
using Storage = Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer>;

const Korvane::GDI::GDInfo& DesignData() {
  return Korvane::Bench::ShippedDesignData();
}

// Every stored array filled with distinct values.
Store::PlayerProfile FullProfile() {
  const auto& info = DesignData();
  Store::PlayerProfile p;
  // The uid is set before the fresh setup, and the rest is filled in after it, so that the setup
  // cannot overwrite the filled values.
  p.InfoMut().Uid = 123456789;
  p.SetupFreshProfile();
  p.InfoMut().Name = "Benchmark Player";
  // The loop runs over pointers to members, so one assignment serves the five id fields.
  for (auto id : {&Store::InfoStore::FacebookId, &Store::InfoStore::AppleId, &Store::InfoStore::DeviceId,
                  &Store::InfoStore::AdvertisingId, &Store::InfoStore::PublicId}) {
    p.InfoMut().*id = "a1b2c3d4e5f6a7b8c9d0";
  }
  auto& arsenal = p.ArsenalMut();
  // Starts at 1 and leaves weapon slot 0 as the setup made it. Adding i keeps the raw values
  // distinct.
  for (int i = 1; i < Store::ArsenalStore::WeaponsCount; ++i) {
    arsenal.Weapon(i) = Korvane::GDI::WeaponData::FromRaw(0x05111211u + static_cast<std::uint32_t>(i));
  }
  for (int i = 0; i < 3; ++i) arsenal.AddTempWeapon(Korvane::GDI::EntityType(0x1101 + i), 10 + i);
  auto& characters = p.CharactersMut();
  // Pointers to the arrays, so that the inner loop changes the profile and not a copy.
  for (auto* skins : {&characters._bodySkins, &characters._headSkins, &characters._glovesSkins,
                      &characters._hatSkins, &characters._glassesSkins, &characters._weaponSkins}) {
    for (auto& skin : *skins) skin = {0x07, 0x0A};
  }
  std::vector<Korvane::GDI::EntityType> boxes;
  // Collects the types of the loot entries that are loot boxes. The list must not be empty,
  // because fill takes an index modulo its size.
  for (const auto& item : info.Loot()->Types()) {
    if (dynamic_cast<const Korvane::GDI::Loot::LootBoxInfo*>(item.get())) boxes.push_back(item->Type());
  }
  auto& loot = p.LootMut();
  // Repeats the box types over the slots: with 5 types, slot 7 gets boxes[2]. The last value grows
  // with i, so no two slots of an array are equal.
  auto fill = [&](auto& slots) {
    for (std::int32_t i = 0; i < slots.Length; ++i) {
      slots[i].Type = boxes[static_cast<std::size_t>(i) % boxes.size()];
      slots[i]._value1 = 3;
      slots[i]._value2 = 200000000u + static_cast<std::uint32_t>(i);
    }
  };
  fill(loot.TimerBoxes);
  fill(loot.PayBoxes);
  fill(loot.ImmediatelyBoxes);
  fill(loot.SpecialOfferBoxes);
  auto& matches = p.MatchesMut();
  for (auto* group :
       {&matches._multiplayerMatches, &matches._regularEventsMatches, &matches._specialEventsMatches}) {
    // Each match of a group gets its own id by combining i with the high bits: i = 9 gives 0xC009
    // and sets counter 9 % 8 = 1 to 5.
    for (std::int32_t i = 0; i < group->Length; ++i) {
      (*group)[i].MatchId = static_cast<std::uint16_t>(0xC000 | i);
      (*group)[i].SetCounter(i % 8, 5);
    }
  }
  for (auto* pack :
       {&p.QuestsMut().ContractsCuba, &p.QuestsMut().ContractsHotel, &p.QuestsMut().ContractsAirport}) {
    pack->Score = 120;
    for (auto& slot : pack->Items) slot._score = 2;
  }
  return p;
}

// What the three benchmarks share: a full profile, its cache text in wrapped form, and the same
// content as a JSON document. Members are initialised in the order declared, so Profile and Buffer
// are ready when the constructor body uses them.
struct Fixture {
  Store::PlayerProfile Profile = FullProfile();
  Lumora::AsyncApi::ConfigSerializer Serializer;
  std::vector<std::uint8_t> Buffer = std::vector<std::uint8_t>(Store::CacheFile::BufferSize);
  nlohmann::ordered_json Document;  // the same keys and values as the cache text
  std::vector<std::uint8_t> Wrapped;
  std::filesystem::path Folder = std::filesystem::temp_directory_path() / "korvane_profile_cache_bench";

  Fixture() {
    // The JSON document is produced by the same SaveSection calls as the cache uses, so a new key
    // in a section appears on both sides of the comparison.
    Lumora::AsyncApi::JsonSerializer json;
    json.StartMessage();
    for (const char* name : Store::CacheFile::SectionNames) {
      json.StartObject(name);
      Store::CacheFile::SaveSection(json, Profile, name);
      json.EndObject();
    }
    Document = json.Data();
    // Kept for the loads and the plain file write, so neither depends on a save made inside the
    // timed loop.
    Wrapped = SaveOnce();
    std::filesystem::create_directories(Folder);
  }
  ~Fixture() { std::filesystem::remove_all(Folder); }

  // The whole save short of the disk: the sections are written as text into Buffer, and only the n
  // bytes in use are then wrapped. It overwrites Buffer, so a view of earlier text in there does
  // not survive the call.
  std::vector<std::uint8_t> SaveOnce() {
    const std::int32_t n =
        Storage::WriteProfile(Serializer, Profile, Buffer.data(), Store::CacheFile::BufferSize);
    return Korvane::Common::Core::Security::Secure(std::span(Buffer.data(), static_cast<std::size_t>(n)));
  }
  // The way back: unwrap the stored bytes, then read the sections into a profile the caller may
  // use again.
  void LoadOnce(Store::PlayerProfile& into) {
    const auto text = Store::CacheFile::Unwrap(Wrapped);
    Storage::ReadCurrentLayout(Serializer, text, into);
  }
};

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The baseline for replacing a file: the temporary file lies beside the target so that the rename
// stays within one file system, and the sync comes before the rename so that the new name does not
// point to unwritten data.
void PlainReplace(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = target.string() + ".plain";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
  ::fsync(fd);
  ::close(fd);
  std::rename(temporary.c_str(), target.c_str());
}

void BM_ProfileCacheSaveLoadRatios(benchmark::State& state) {
  Fixture f;
  Store::PlayerProfile loaded;
  double save = 0, load = 0, dump = 0, parse = 0;
  std::size_t textBytes = 0;
  for (auto _ : state) {
    // Our side includes wrapping and unwrapping, for which the JSON side has no counterpart, so
    // their cost shows up in the ratios.
    save += Seconds([&] { benchmark::DoNotOptimize(f.SaveOnce()); });
    load += Seconds([&] { f.LoadOnce(loaded); });
    // Declared outside the timed calls, so that freeing the string is not counted. parse then
    // reads exactly what dump has just written.
    std::string text;
    dump += Seconds([&] { text = f.Document.dump(); });
    parse += Seconds([&] { benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text)); });
    textBytes = text.size();
  }
  // A ratio of sums, not a mean of the two ratios: save 30, load 50, dump 10 and parse 30 give 80
  // / 40 = 2, beside 3 and about 1.67 for the parts.
  state.counters["ratio"] = (save + load) / (dump + parse);
  state.counters["save_ratio"] = save / dump;
  state.counters["load_ratio"] = load / parse;
  state.counters["json_bytes"] = static_cast<double>(textBytes);
  state.counters["file_bytes"] = static_cast<double>(f.Wrapped.size());
}
BENCHMARK(BM_ProfileCacheSaveLoadRatios)->Unit(benchmark::kMicrosecond);

void BM_ProfileCacheFileWriteRatio(benchmark::State& state) {
  Fixture f;
  const std::int32_t n =
      Storage::WriteProfile(f.Serializer, f.Profile, f.Buffer.data(), Store::CacheFile::BufferSize);
  // A view into f.Buffer, so SaveOnce must not be called while the loop uses it.
  const std::span<const std::uint8_t> text(f.Buffer.data(), static_cast<std::size_t>(n));
  std::mutex lock;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    // Our side gets the bare text and wraps it within the measured time. The plain side writes
    // bytes that were wrapped beforehand, so the ratio includes the wrapping.
    ours += Seconds([&] { Store::CacheFile::WrapAndReplace((f.Folder / "cache.cfg").string(), text, lock); });
    plain += Seconds([&] { PlainReplace(f.Folder / "plain.cfg", f.Wrapped); });
  }
  state.counters["write_ratio"] = ours / plain;
}
// The number of passes is fixed, because each one waits for the disk.
BENCHMARK(BM_ProfileCacheFileWriteRatio)->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_ProfileCacheSaveAllocations(benchmark::State& state) {
  Fixture f;
  f.SaveOnce();  // warm-up: the config pools fill
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    benchmark::DoNotOptimize(f.SaveOnce());
    // Assigned and not added up, so the counter reports the last save alone. It includes the
    // vector that SaveOnce returns.
    allocations = counter.Stop();
  }
  state.counters["allocs_per_save"] = static_cast<double>(allocations);
}
BENCHMARK(BM_ProfileCacheSaveAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
