// Audio stand-ins; see audio.h. Main thread only.
#include "platform/audio.h"

#include <cmath>

#include "platform/clock.h"

namespace Platform {

// Keeps mixer parameters in a list searched by name, and works out a source's position from clock
// readings instead of advancing it each frame. The position is the seconds stored at the last
// pause plus those since the current stretch began. Nothing runs when a clip ends: the state stays
// Playing, and comparing against the clip's length is what reports the end.
AudioMixer::AudioMixer(std::string name, std::vector<std::string> exposedParameters)
    : name(std::move(name)), _master(std::make_unique<AudioMixerGroup>("Master", this)) {
  _parameters.reserve(exposedParameters.size());
  for (auto& parameter : exposedParameters) _parameters.push_back({std::move(parameter), 0.0f});
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
  for (Parameter& p : _parameters) {
    if (p.Name != parameter) continue;
    p.Value = value;
    ++_setFloatCount;
    return true;
  }
  return false;
}

// Leaves value untouched when the parameter is not exposed.
bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
  for (const Parameter& p : _parameters) {
    if (p.Name != parameter) continue;
    value = p.Value;
    return true;
  }
  return false;
}

double AudioSource::Now() const {
  return Clock::Default().UnscaledTime();
}

void AudioSource::Play() {
  // Counted even when there is no clip to play.
  ++_playCount;
  if (!clip) {
    _state = EState::Stopped;
    return;
  }
  _state = EState::Playing;
  _segmentStart = Now();
  _playedBefore = 0.0;
}

void AudioSource::Pause() {
  ++_pauseCount;
  // Keeps a second Pause from adding the stretch twice. A clip that has already run out is not
  // paused either.
  if (!isPlaying()) return;
  _playedBefore += Now() - _segmentStart;
  _state = EState::Paused;
}

void AudioSource::UnPause() {
  if (_state != EState::Paused) return;
  _state = EState::Playing;
  // A new stretch starts here, so paused time is not counted: 0.6 s played, any pause, then 0.3 s
  // more gives 0.9.
  _segmentStart = Now();
}

void AudioSource::Stop() {
  ++_stopCount;
  _state = EState::Stopped;
  _playedBefore = 0.0;
}

void AudioSource::PlayOneShot(const AudioClip& oneShotClip, float volumeScale) {
  ++_oneShotCount;
  // Only the address is kept; the caller's clip must outlive any use of it.
  _lastOneShotClip = &oneShotClip;
  _lastOneShotVolume = volumeScale;
}

float AudioSource::time() const {
  if (_state == EState::Stopped || !clip) return 0.0f;
  double played = _playedBefore + (_state == EState::Playing ? Now() - _segmentStart : 0.0);
  // A loop wraps: 5 s played of a 2 s clip gives 1. Length 0 goes to the clamp below, as fmod by
  // zero is NaN.
  if (loop && clip->length > 0.0f) return static_cast<float>(std::fmod(played, clip->length));
  return static_cast<float>(played < clip->length ? played : clip->length);
}

bool AudioSource::isPlaying() const {
  if (_state != EState::Playing || !clip) return false;
  if (loop) return true;
  return _playedBefore + (Now() - _segmentStart) < clip->length;
}

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
  c.Name("Platform.AudioSource")
      .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
      .Property("pitch", &AudioSource::Pitch, &AudioSource::SetPitch)
      .Property("spatialBlend", &AudioSource::SpatialBlend, &AudioSource::SetSpatialBlend)
      .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
      .Property("outputAudioMixerGroup", &AudioSource::OutputAudioMixerGroup,
                &AudioSource::SetOutputAudioMixerGroup)
      .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
      .Field("clip", &AudioSource::clip);
}

void RegisterAudioComponents() {
  ComponentCatalogue().Add<AudioSource>();
}

}  // namespace Platform
