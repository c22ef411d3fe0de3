// Audio stand-ins of the engine: clips with a length, mixers with exposed parameters (decibels) and groups,
// sources and listeners. Nothing sounds; each records what it is told so tests can assert it. A simple
// play ends by itself once its clip's length has passed on the default clock's real time. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/object_ptr.h"

namespace Platform {

class AudioClip final : public EngineObject {
 public:
  AudioClip(std::string name, float lengthSeconds) : name(std::move(name)), length(lengthSeconds) {}
  std::string name;
  float length;  // seconds
};

class AudioMixer;

class AudioMixerGroup final : public EngineObject {
 public:
  AudioMixerGroup(std::string name, AudioMixer* mixer) : name(std::move(name)), audioMixer(mixer) {}
  std::string name;
  AudioMixer* audioMixer;  // borrowed: the mixer owns its groups
};

class AudioMixer final : public EngineObject {
 public:
  // Every exposed parameter starts at 0 dB.
  AudioMixer(std::string name, std::vector<std::string> exposedParameters);
  std::string name;

  // False (and nothing stored) for a parameter that is not exposed.
  bool SetFloat(std::string_view parameter, float value);
  bool GetFloat(std::string_view parameter, float& value) const;
  int SetFloatCount() const { return _setFloatCount; }
  AudioMixerGroup& MasterGroup() { return *_master; }

 private:
  struct Parameter {
    std::string Name;
    float Value = 0.0f;
  };
  std::vector<Parameter> _parameters;
  std::unique_ptr<AudioMixerGroup> _master;
  int _setFloatCount = 0;
};

// Lets holders of a raw pointer tell whether its object still exists without a registry lookup (every
// one-shot asks for its source). A copy of the owner gets a flag of its own.
class AliveFlag {
 public:
  AliveFlag() : _alive(std::make_shared<bool>(true)) {}
  AliveFlag(const AliveFlag&) : AliveFlag() {}
  AliveFlag& operator=(const AliveFlag&) { return *this; }
  ~AliveFlag() { *_alive = false; }
  std::shared_ptr<const bool> Share() const { return _alive; }

 private:
  std::shared_ptr<bool> _alive;
};

class AudioSource final : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  float spatialBlend = 0.0f;
  bool loop = false;
  // Borrowed: a mixer's group, which scene data names as a mixer-group asset ({"asset": "<key>"}).
  ObjectPtr<AudioMixerGroup> outputAudioMixerGroup;

  // Starts the clip from the beginning; without a clip nothing plays.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  // Fire and forget on this source; does not change isPlaying.
  void PlayOneShot(const AudioClip& oneShotClip, float volumeScale = 1.0f);

  // Started, not paused or stopped, and (unless looping) its clip's length not yet passed.
  bool isPlaying() const;
  bool isPaused() const { return _state == EState::Paused; }
  float time() const;  // seconds into the clip

  // [SECTION] Records
  int PlayCount() const { return _playCount; }
  int StopCount() const { return _stopCount; }
  int PauseCount() const { return _pauseCount; }
  int OneShotCount() const { return _oneShotCount; }
  const AudioClip* LastOneShotClip() const { return _lastOneShotClip; }
  float LastOneShotVolume() const { return _lastOneShotVolume; }

  // Volume, pitch, spatial blend, loop and mixer group as properties, for component copies.
  void SetVolume(float v) { volume = v; }
  float Volume() const { return volume; }
  void SetPitch(float v) { pitch = v; }
  float Pitch() const { return pitch; }
  void SetSpatialBlend(float v) { spatialBlend = v; }
  float SpatialBlend() const { return spatialBlend; }
  void SetLoop(bool v) { loop = v; }
  bool Loop() const { return loop; }
  void SetOutputAudioMixerGroup(AudioMixerGroup* g) { outputAudioMixerGroup = g; }
  AudioMixerGroup* OutputAudioMixerGroup() const { return outputAudioMixerGroup; }

  std::unique_ptr<Component> Clone() const override { return std::make_unique<AudioSource>(*this); }
  static void Describe(ClassBuilder<AudioSource>& c);

  // False once the source's memory is gone; a destroy request still shows through IsDestroyRequested.
  std::shared_ptr<const bool> Existence() const { return _existence.Share(); }

 private:
  enum class EState : std::uint8_t { Stopped, Playing, Paused };
  AliveFlag _existence;
  double Now() const;

  EState _state = EState::Stopped;
  double _segmentStart = 0.0;  // real seconds when the current playing stretch began
  double _playedBefore = 0.0;  // seconds played before the last pause
  int _playCount = 0;
  int _stopCount = 0;
  int _pauseCount = 0;
  int _oneShotCount = 0;
  const AudioClip* _lastOneShotClip = nullptr;
  float _lastOneShotVolume = 0.0f;
};

class AudioListener final : public Behaviour {
 public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<AudioListener>(*this); }
};

// Sound-clip fields of scene data name a clip asset as references name assets: {"asset": "<key>"}, loaded
// through SceneAssets and held by the field (null: none).
template <>
struct ValueTraits<std::shared_ptr<AudioClip>> {
  static const ValueSlotOps* Ops() {
    static const ValueSlotOps ops{
        .Clear = [](void* s) { static_cast<std::shared_ptr<AudioClip>*>(s)->reset(); },
        .Copy = &CopyPlainValue<std::shared_ptr<AudioClip>>,
        .SetAsset =
            [](void* s, std::shared_ptr<EngineObject> asset) {
              auto clip = std::dynamic_pointer_cast<AudioClip>(std::move(asset));
              if (clip == nullptr) return false;
              *static_cast<std::shared_ptr<AudioClip>*>(s) = std::move(clip);
              return true;
            }};
    return &ops;
  }
};

// Adds the audio components to the component catalogue (idempotent).
void RegisterAudioComponents();

}  // namespace Platform
