// Audio manager, playlist and named item set; see audio_manager.h. Main thread only.
#include "audio/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/event_audio_components.h"
#include "framework/random_manager.h"
#include "platform/asset_bundle.h"
#include "platform/log_output.h"
#include "platform/scene.h"

namespace Lumora::Audio {

// [SECTION] AudioManager

void AudioManager::Init() {
  _ref = this;
  for (const LibrarySourcePair& pair : _libs) {
    if (pair.Library != nullptr) pair.Library->Init(pair.Source);
  }
}

float AudioManager::Clamp(float value) {
  // Stored preferences may hold anything; log10 of 0, a negative value or NaN would reach the mixer.
  if (std::isnan(value)) return MinVolume;
  return std::clamp(value, MinVolume, 1.0f);
}

float AudioManager::Decibels(float volume) {
  return 20.0f * std::log10(volume);
}

void AudioManager::Apply(Platform::AudioMixer* mixer, float volume) const {
  if (mixer != nullptr) mixer->SetFloat(VolumeParameter, Decibels(volume));
}

void AudioManager::SetMusicVolume(float value) {
  _musicVolume = Clamp(value);
  if (!_isMuted) Apply(_music, _musicVolume);
}

void AudioManager::SetSfxVolume(float value) {
  _sfxVolume = Clamp(value);
  if (!_isMuted) Apply(_sound, _sfxVolume);
}

void AudioManager::SetMute(bool value) {
  _isMuted = value;
  if (value) {
    for (Platform::AudioMixer* mixer : {_music, _sound}) {
      if (mixer != nullptr) mixer->SetFloat(VolumeParameter, MutedDecibels);
    }
    return;
  }
  Apply(_music, _musicVolume);
  Apply(_sound, _sfxVolume);
}

// [SECTION] AudioPlaylist

bool AudioPlaylist::WasPlayed(const AudioItem& item) const {
  return std::find(_playedItems.begin(), _playedItems.end(), item) != _playedItems.end();
}

void AudioPlaylist::Candidates(std::vector<int>& out) const {
  out.clear();
  for (std::size_t i = 0; i < _audioItems.size(); ++i) {
    const AudioItem& item = _audioItems[i];
    if (WasPlayed(item)) continue;
    const bool seen =
        std::any_of(out.begin(), out.end(), [&](int j) { return _audioItems[Index(j)] == item; });
    if (!seen) out.push_back(static_cast<int>(i));  // distinct items: the first of equal ones
  }
}

void AudioPlaylist::PlayRandom(const Platform::Component* caller, bool isLooped) {
  if (_audioItems.empty()) {
    Platform::LogOutput::Log(
        Platform::LogType::Error,
        "[AudioPlaylist] - PlayRandom: playlist no one sound is set, " + CallerText(caller), caller);
    return;
  }
  if (_current >= 0 && _audioItems[Index(_current)].IsPlaying())
    _audioItems[Index(_current)].StopWithFadeOut(caller);
  std::vector<int> candidates;
  Candidates(candidates);
  if (candidates.empty()) {
    // A new cycle, which does not begin with the item that ended the last one.
    _playedItems.clear();
    if (_current >= 0) _playedItems.push_back(_audioItems[Index(_current)]);
    Candidates(candidates);
    if (candidates.empty()) {
      for (std::size_t i = 0; i < _audioItems.size(); ++i) candidates.push_back(static_cast<int>(i));
    }
  }
  _current =
      candidates[Index(Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(candidates.size())))];
  AudioItem& item = _audioItems[Index(_current)];
  _playedItems.push_back(item);
  if (isLooped)
    item.PlayLooped(caller);
  else
    item.PlaySimple(caller);
}

void AudioPlaylist::Pause(const Platform::Component* caller) {
  if (_current >= 0) _audioItems[Index(_current)].Pause(caller);
}

void AudioPlaylist::UnPause(const Platform::Component* caller) {
  if (_current >= 0) _audioItems[Index(_current)].UnPause(caller);
}

void AudioPlaylist::Stop(const Platform::Component* caller) {
  if (_current >= 0) _audioItems[Index(_current)].Stop(caller);
}

bool AudioPlaylist::IsPlaying() const {
  return _current >= 0 && _audioItems[Index(_current)].IsPlaying();
}

// [SECTION] NamedAudioItemSet

AudioItem* NamedAudioItemSet::Find(std::string_view songName) {
  for (ClipByName& entry : _clips) {
    if (entry.Name == songName) return &entry.Clip;
  }
  return nullptr;
}

void NamedAudioItemSet::PlayOneShot(std::string_view songName) {
  if (AudioItem* item = Find(songName)) item->PlayOneShot(this);
}

void NamedAudioItemSet::Play(std::string_view songName) {
  if (AudioItem* item = Find(songName)) item->PlaySimple(this);
}

void NamedAudioItemSet::PlayLooped(std::string_view songName) {
  if (AudioItem* item = Find(songName)) item->PlayLooped(this);
}

void NamedAudioItemSet::Stop(std::string_view songName) {
  if (AudioItem* item = Find(songName)) item->Stop(this);
}

}  // namespace Lumora::Audio

// [SECTION] Scene data

namespace Lumora::Audio {

void ClipByName::Describe(Platform::ClassBuilder<ClipByName>& c) {
  c.Name("Lumora.Audio.ClipByName").Field("Name", &ClipByName::Name).Field("Clip", &ClipByName::Clip);
}

void NamedAudioItemSet::Describe(Platform::ClassBuilder<NamedAudioItemSet>& c) {
  c.Name("Lumora.Audio.NamedAudioItemSet").Field("_clips", &NamedAudioItemSet::_clips);
}

namespace {

std::shared_ptr<Platform::EngineObject> ReadMixer(const std::string& key, std::string_view description,
                                                  const std::string& where) {
  const nlohmann::json j = nlohmann::json::parse(description, nullptr, false);
  if (!j.is_object()) throw Platform::SceneLoadError(where + ": not a JSON object");
  std::vector<std::string> exposed;
  if (auto list = j.find("exposed"); list != j.end()) {
    if (!list->is_array()) throw Platform::SceneLoadError(where + ": \"exposed\" must be a list");
    for (const auto& name : *list) {
      if (!name.is_string()) throw Platform::SceneLoadError(where + ": an exposed parameter must be a text");
      exposed.push_back(name.get<std::string>());
    }
  }
  return std::make_shared<Platform::AudioMixer>(key, std::move(exposed));
}

// {"type": "AudioMixerGroup", "mixer": "<mixer key>"}: the mixer's master group, which is what audio
// sources are routed to. The group shares the mixer's lifetime, so holding it keeps the mixer loaded.
std::shared_ptr<Platform::EngineObject> ReadMixerGroup(const std::string&, std::string_view description,
                                                       const std::string& where) {
  const nlohmann::json j = nlohmann::json::parse(description, nullptr, false);
  const auto mixerKey = j.is_object() ? j.find("mixer") : j.end();
  if (mixerKey == j.end() || !mixerKey->is_string())
    throw Platform::SceneLoadError(where + ": \"mixer\" must name an AudioMixer asset");
  auto mixer = std::dynamic_pointer_cast<Platform::AudioMixer>(
      Platform::SceneAssets::Load(mixerKey->get<std::string>()));
  if (mixer == nullptr)
    throw Platform::SceneLoadError(where + ": no AudioMixer asset \"" + mixerKey->get<std::string>() + "\"");
  Platform::AudioMixerGroup* group = &mixer->MasterGroup();
  return std::shared_ptr<Platform::EngineObject>(std::move(mixer), group);
}

}  // namespace

void LibrarySourcePair::Describe(Platform::ClassBuilder<LibrarySourcePair>& c) {
  c.Name("Lumora.Audio.LibrarySourcePair")
      .Field("Library", &LibrarySourcePair::Library)
      .Field("Source", &LibrarySourcePair::Source);
}

void AudioPlaylist::Describe(Platform::ClassBuilder<AudioPlaylist>& c) {
  c.Name("Lumora.Audio.AudioPlaylist").Field("_audioItems", &AudioPlaylist::_audioItems);
}

void AudioManager::Describe(Platform::ClassBuilder<AudioManager>& c) {
  c.Name("Lumora.Audio.AudioManager")
      .Field("_music", &AudioManager::_music)
      .Field("_sound", &AudioManager::_sound)
      .Field("_libs", &AudioManager::_libs)
      .Field("_uiAudioSource", &AudioManager::_uiAudioSource);
}

void RegisterAudioClasses() {
  Platform::RegisterAudioComponents();
  Platform::ComponentCatalogue().Add<AudioManager>();
  Platform::AssetBundle::AddAssetType("AudioMixer", &ReadMixer);
  Platform::AssetBundle::AddAssetType("AudioMixerGroup", &ReadMixerGroup);
  Platform::ComponentCatalogue().Add<NamedAudioItemSet>();
  Platform::ComponentCatalogue().Add<Korvane::Client::System::Audio::EventAudioItem>();
  Platform::ComponentCatalogue().Add<EventAudioButtonClick>();
  Platform::ComponentCatalogue().Add<EventAudioSlider>();
  Platform::ComponentCatalogue().Add<EventAudioToggle>();
  Platform::AssetBundle::AddAssetType("AudioLibrary", &AudioLibrary::FromDescription);
}

}  // namespace Lumora::Audio

namespace Korvane::Client::System::Audio {

void EventAudioItem::Describe(Platform::ClassBuilder<EventAudioItem>& c) {
  c.Name("Korvane.Client.System.Audio.EventAudioItem")
      .Field("_event", &EventAudioItem::_event)
      .Field("_item", &EventAudioItem::_item);
}

}  // namespace Korvane::Client::System::Audio
