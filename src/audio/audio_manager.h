// The client's audio manager (library main sources, music and effects volumes on two mixers, mute), the
// random playlist, the named item set and the component that plays an item on its lifecycle events.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_library.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/object_ptr.h"

namespace Lumora::Audio {

struct LibrarySourcePair {
  Platform::ObjectPtr<AudioLibrary> Library;          // borrowed asset
  Platform::ObjectPtr<Platform::AudioSource> Source;  // becomes the library's main source
  static void Describe(Platform::ClassBuilder<LibrarySourcePair>& c);
};

class AudioManager final : public Platform::MonoBehaviour {
 public:
  static constexpr std::string_view VolumeParameter = "Volume";
  static constexpr float MinVolume = 0.0001f;  // 20 × log10 gives −80 dB
  static constexpr float MutedDecibels = -80.0f;

  Platform::ObjectPtr<Platform::AudioMixer> _music;  // borrowed assets
  Platform::ObjectPtr<Platform::AudioMixer> _sound;
  std::vector<LibrarySourcePair> _libs;
  Platform::ObjectPtr<Platform::AudioSource> _uiAudioSource;

  static void Describe(Platform::ClassBuilder<AudioManager>& c);

  // The manager last initialised (null before any).
  static AudioManager* Ref() { return _ref.Get(); }

  // Ref = this; every library gets its pair's source as main source (a missing source ends Init there
  // with the argument-null error).
  void Init();
  // NaN and values outside 0.0001 … 1 are clamped first (NaN to the floor).
  void SetMusicVolume(float value);
  void SetSfxVolume(float value);
  bool Mute() const { return _isMuted; }
  void SetMute(bool value);
  float MusicVolume() const { return _musicVolume; }
  float SfxVolume() const { return _sfxVolume; }
  Platform::AudioSource* UIAudioSource() const { return _uiAudioSource; }

 private:
  static float Clamp(float value);
  static float Decibels(float volume);
  void Apply(Platform::AudioMixer* mixer, float volume) const;

  static inline Platform::ObjectRef<AudioManager> _ref;
  float _musicVolume = 0.6f;
  float _sfxVolume = 1.0f;
  bool _isMuted = false;
};

// Plays the items of a list in random order, each distinct item once per cycle.
class AudioPlaylist {
 public:
  std::vector<AudioItem> _audioItems;

  void PlayRandom(const Platform::Component* caller, bool isLooped);
  void Pause(const Platform::Component* caller);
  void UnPause(const Platform::Component* caller);
  void Stop(const Platform::Component* caller);
  bool IsPlaying() const;
  const AudioItem* CurrentPlayed() const { return _current < 0 ? nullptr : &_audioItems[Index(_current)]; }
  static void Describe(Platform::ClassBuilder<AudioPlaylist>& c);

 private:
  static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
  bool WasPlayed(const AudioItem& item) const;
  void Candidates(std::vector<int>& out) const;

  std::vector<AudioItem> _playedItems;  // copies: compared by item equality
  int _current = -1;                    // index into _audioItems
};

struct ClipByName {
  std::string Name;
  AudioItem Clip;
  static void Describe(Platform::ClassBuilder<ClipByName>& c);
};

class NamedAudioItemSet final : public Platform::MonoBehaviour {
 public:
  std::vector<ClipByName> _clips;

  void PlayOneShot(std::string_view songName);
  void Play(std::string_view songName);
  void PlayLooped(std::string_view songName);
  void Stop(std::string_view songName);
  static void Describe(Platform::ClassBuilder<NamedAudioItemSet>& c);

 private:
  AudioItem* Find(std::string_view songName);
};

// Puts the audio components and records that scenes may name into the component catalogue and makes
// "AudioLibrary", "AudioMixer" and "AudioMixerGroup" bundle asset types (idempotent). A mixer asset is
// {"type": "AudioMixer", "exposed": ["Volume", ...]}; a group asset, {"type": "AudioMixerGroup",
// "mixer": "<mixer key>"}, is that mixer's master group, for routing sources.
void RegisterAudioClasses();

}  // namespace Lumora::Audio

namespace Korvane::Client::System::Audio {

// Plays its item as a one-shot on each lifecycle event whose flag is set.
class EventAudioItem final : public Platform::MonoBehaviour {
 public:
  enum Event : std::uint8_t { None = 0, Created = 1, Enabled = 2, Disabled = 4, Destroyed = 8 };

  std::uint8_t _event = Enabled;
  Lumora::Audio::AudioItem _item;
  static void Describe(Platform::ClassBuilder<EventAudioItem>& c);

 protected:
  void Awake() override {
    _item.OnAfterLoad();
    On(Created);
  }
  void OnEnable() override { On(Enabled); }
  void OnDisable() override { On(Disabled); }
  void OnDestroy() override { On(Destroyed); }

 private:
  void On(Event e) {
    if ((_event & e) != 0) _item.PlayOneShot(this);
  }
};

}  // namespace Korvane::Client::System::Audio
