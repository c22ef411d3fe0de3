// Clip libraries and sound items of the audio library: a library maps one-byte clip keys to clips, owns
// a pool of sources made under its main source, and plays; an item names a clip of a library with a
// volume and remembers the pooled source it plays on. Messages go to the engine log. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/object_ptr.h"
#include "platform/tween.h"

namespace Lumora::Audio {

struct AudioClipInfo {
  std::string _name;  // for authors
  std::int32_t _key = 0;
  std::shared_ptr<Platform::AudioClip> _clip;

  std::int32_t Key() const { return _key; }
  void SetKey(std::uint8_t key) { _key = key; }
  const std::shared_ptr<Platform::AudioClip>& Clip() const { return _clip; }
};

class AudioLibrary final : public Platform::EngineObject {
 public:
  // 32: more simultaneous voices than a phone mixes; a library past it is leaking plays, so a new play
  // is refused (logged) instead of growing the pool without end.
  static constexpr std::size_t MaxPoolSources = 32;

  explicit AudioLibrary(std::string name = {});
  std::string name;
  std::vector<AudioClipInfo> _clips;

  // Rebuilds the key table after the clips were loaded; clips without a usable key get a free one.
  void OnAfterLoad();

  // The clip of a key, or null (logged) when the key is not in the table.
  const Platform::AudioClip* operator[](std::int32_t key) const {
    if (const Platform::AudioClip* clip = Find(key)) return clip;
    LogMissingKey(key);
    return nullptr;
  }
  // Argument-null error naming "source" when missing.
  void Init(Platform::AudioSource* source);
  Platform::AudioSource* MainSource() const {
    if (_mainSource == nullptr || !*_mainSourceExists || _mainSource->IsDestroyRequested()) return nullptr;
    return _mainSource;
  }

  // The source that plays, or null when the clip is missing or the pool is busy. Default source: the main
  // source.
  Platform::AudioSource* PlaySimple(std::int32_t key, float volume, Platform::AudioSource* source = nullptr);
  Platform::AudioSource* PlayLooped(std::int32_t key, float volume, Platform::AudioSource* source = nullptr);
  // Inline: a one-shot is the hot play (every shot, step and click).
  void PlayOneShot(std::int32_t key, float volume, Platform::AudioSource* source = nullptr) {
    const Platform::AudioClip* clip = (*this)[key];
    if (clip == nullptr) return;
    Platform::AudioSource* target = source != nullptr ? source : MainSource();
    if (target != nullptr) target->PlayOneShot(*clip, volume);
  }

  // A free pooled source (made when none is free), set up like the template and routed to the main
  // source's mixer group; null when the pool is at its cap.
  Platform::AudioSource* GetLibraryFreeSourceWithTransform(const Platform::AudioSource* templateSource);

  // Hand-out count of a pooled source (0 for any other source): an item keeps the number it was given, so
  // it can tell that the pool gave its source to another play.
  std::uint32_t LeaseOf(const Platform::AudioSource* source) const;
  std::size_t PoolSize() const { return _poolSources.size(); }

  // The bundle asset type "AudioLibrary": {"type": "AudioLibrary", "clips": [{"name", "key", "clip"}]},
  // each "clip" the key of an AudioClip asset (through Platform::SceneAssets). Named after its asset key;
  // the key table is built as after any load. Throws SceneLoadError on a bad description.
  static std::shared_ptr<AudioLibrary> FromDescription(const std::string& key, std::string_view description,
                                                       const std::string& where);

 private:
  struct Pooled {
    Platform::ObjectRef<Platform::AudioSource> Source;
    std::uint32_t Lease = 0;
  };
  Platform::AudioSource* Play(std::int32_t key, float volume, Platform::AudioSource* source, bool looped);
  const Platform::AudioClip* Find(std::int32_t key) const {
    if (key < 0 || key >= static_cast<std::int32_t>(_keyToIndex.size())) return nullptr;
    const std::int16_t index = _keyToIndex[static_cast<std::size_t>(key)];
    return index >= 0 ? _clips[static_cast<std::size_t>(index)]._clip.get() : nullptr;
  }
  // Out of line: the message is built only on the rare miss.
  [[gnu::cold, gnu::noinline]] void LogMissingKey(std::int32_t key) const;

  std::array<std::int16_t, 256> _keyToIndex;  // -1: no clip with that key
  // The main source and its existence flag: every one-shot asks whether it is still there, so the answer
  // is a flag read rather than a registry lookup.
  Platform::AudioSource* _mainSource = nullptr;
  std::shared_ptr<const bool> _mainSourceExists;
  std::vector<Pooled> _poolSources;
};

// The text form of a caller in messages: "<object name> (<type name>)".
std::string CallerText(const Platform::Component* caller);

class AudioItem {
 public:
  Platform::ObjectPtr<AudioLibrary> _library;  // borrowed: libraries are shared assets
  std::int32_t _clip = 0;
  float _volume = 1.0f;

  AudioItem() = default;
  AudioItem(AudioLibrary* library, std::int32_t clip, float volume)
      : _library(library), _clip(clip), _volume(volume) {}

  // After reading the stored form: an item with neither library nor clip gets volume 1.
  void OnAfterLoad();

  bool HasValue() const { return _library != nullptr && _clip != 0; }
  bool IsPlaying() const;
  // The source of the last simple or looped play while the item still holds it.
  Platform::AudioSource* Source() const;

  void PlaySimple(const Platform::Component* caller, Platform::AudioSource* customSource = nullptr);
  void PlayLooped(const Platform::Component* caller);
  // Inline fast path: an item that holds no source and names a library goes straight to the library.
  void PlayOneShot(const Platform::Component* caller, Platform::AudioSource* customSource = nullptr) {
    if (_source.InstanceId() != 0 || _library == nullptr) return Play(caller, customSource, EPlay::OneShot);
    _library->PlayOneShot(_clip, _volume, customSource != nullptr ? customSource : _library->MainSource());
  }
  void Pause(const Platform::Component* caller);
  void UnPause(const Platform::Component* caller);
  void Stop(const Platform::Component* caller);
  void StopWithFadeOut(const Platform::Component* caller);

  // 0.3 s from 0 to the source's volume on the exponential ease-in curve.
  static Platform::Tweens::TweenId FadeInSourceVolume(Platform::AudioSource& source);
  // 0.3 s from the present volume to 0 on the quadratic ease-out curve; onDone runs when it ends.
  static Platform::Tweens::TweenId FadeOutSourceVolume(Platform::AudioSource& source,
                                                       std::function<void()> onDone = {});

  friend bool operator==(const AudioItem& a, const AudioItem& b) {
    return a._library == b._library && a._clip == b._clip && a._volume == b._volume;
  }
  std::size_t Hash() const;
  // Scene data: "_library" ({"asset": "<library key>"}), "_clip", "_volume".
  static void Describe(Platform::ClassBuilder<AudioItem>& c);

 private:
  enum class EPlay : std::uint8_t { Simple, Looped, OneShot };
  void Play(const Platform::Component* caller, Platform::AudioSource* customSource, EPlay kind);
  void Forget() {
    _source = {};
    _lease = 0;
  }

  Platform::ObjectRef<Platform::AudioSource> _source;
  std::uint32_t _lease = 0;
};

// Eased progress for the fades: 0 at the start, else 2^(10 × (t − 1)).
float ExponentialEaseIn(float t);

}  // namespace Lumora::Audio
