// Benchmarks: a sound item's one-shot through its library against one hash-map lookup and a write to a
// source record, the least a keyed one-shot can cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>

#include "audio/audio_library.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace {

// Plays key 7 out of a library of 20 clips. The clips are added before OnAfterLoad, and the
// library receives its source through Init before the first shot.
void BM_AudioItemPlayOneShot(benchmark::State& state) {
  Platform::SceneManager scenes;
  Platform::GameObject* object = Platform::GameObject::Create("Main", &scenes.ActiveScene());
  auto* main = object->AddComponent<Platform::AudioSource>();
  Lumora::Audio::AudioLibrary library("Sfx");
  for (int key = 1; key <= 20; ++key)
    library._clips.push_back({"c", key, std::make_shared<Platform::AudioClip>("c", 1.0f)});
  library.OnAfterLoad();
  library.Init(main);
  Lumora::Audio::AudioItem item(&library, 7, 0.5f);
  for (auto _ : state) {
    item.PlayOneShot(&object->transform());
    // Tells the compiler that memory may be read here, so the writes of each shot must be done in
    // every iteration and cannot be merged.
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(main->OneShotCount());
}
BENCHMARK(BM_AudioItemPlayOneShot);

void BM_MapLookupAndSourceWrite(benchmark::State& state) {
  struct SourceRecord {
    const void* clip = nullptr;
    float volume = 0;
    int count = 0;
  };
  std::unordered_map<int, int> keyToIndex;
  for (int key = 1; key <= 20; ++key) keyToIndex.emplace(key, key - 1);
  int clips[20] = {};
  SourceRecord source;
  int key = 7;
  for (auto _ : state) {
    // Makes the compiler treat the key as unknown in each iteration; otherwise it could do the
    // lookup once and reuse the result.
    benchmark::DoNotOptimize(key);
    const auto it = keyToIndex.find(key);
    if (it != keyToIndex.end()) {
      source.clip = &clips[it->second];
      source.volume = 0.5f;
      ++source.count;
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(source.count);
}
BENCHMARK(BM_MapLookupAndSourceWrite);

}  // namespace
