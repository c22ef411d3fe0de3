// Clip libraries and sound items; see audio_library.h. Main thread only.
#include "audio/audio_library.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>
#include <functional>
#include <typeinfo>

#include "framework/engine_helpers.h"
#include "framework/errors.h"
#include "framework/random_manager.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/scene.h"

namespace Lumora::Audio {

using Platform::AudioSource;
using Platform::LogType;
using Platform::LogOutput::Log;

namespace {
// Plays clips by integer key on a limited pool of audio sources and lets each sound item control
// the play it started. OnAfterLoad builds the key table, which has to exist before a key can be
// found; Init supplies the main source, the default template for pooled ones. A play looks up the
// clip, takes an idle source, copies the template into it and starts it. Each hand-out raises the
// source's lease number, and an item keeps source and lease together. Once the source has gone to
// another play the numbers differ, and the item no longer touches it.
constexpr float FadeSeconds = 0.3f;
constexpr int HighestDrawnKey = 254;  // authored keys may use 255; drawn ones never do

Platform::Tweens::Options FadeOptions(Platform::EEase ease) {
  Platform::Tweens::Options options;
  options.duration = FadeSeconds;
  options.ease = ease;
  return options;
}
}  // namespace

// Gives 0 at t = 0, 2^-5 = 0.03125 at 0.5 and 1 at 1. Without the first branch the curve would
// start at 2^-10, about 0.001, and not at silence.
float ExponentialEaseIn(float t) {
  return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}

// Builds "name (class)" for log lines and accepts a null caller. A class missing from the
// catalogue falls back to the typeid name, whose spelling depends on the compiler.
std::string CallerText(const Platform::Component* caller) {
  if (caller == nullptr) return "null";
  const Platform::ClassInfo* info = Platform::ComponentCatalogue().ClassOf(*caller);
  return caller->name() + " (" + (info != nullptr ? info->FullName() : std::string(typeid(*caller).name())) +
         ")";
}

// [SECTION] AudioLibrary

AudioLibrary::AudioLibrary(std::string name) : name(std::move(name)) {
  // -1 marks a key without a clip. Zero would not do, as it is the index of the first clip.
  _keyToIndex.fill(-1);
  _poolSources.reserve(MaxPoolSources);
  Platform::RegisterAudioComponents();  // pooled sources copy their template through the catalogue
}

// Gives each clip a key and maps it to the clip's index. A key from 1 to 255 that is not yet taken
// is kept; 0, an out-of-range value or a duplicate is replaced by a drawn one. In a library of two
// clips that both carry 7, the first keeps it and the second draws another.
void AudioLibrary::OnAfterLoad() {
  // Cleared again so that a repeated call does not see its own earlier entries as duplicates.
  _keyToIndex.fill(-1);
  const auto inTable = [this](std::int32_t key) {
    return key >= 0 && key < static_cast<std::int32_t>(_keyToIndex.size()) &&
           _keyToIndex[static_cast<std::size_t>(key)] >= 0;
  };
  for (std::size_t i = 0; i < _clips.size(); ++i) {
    AudioClipInfo& info = _clips[i];
    if (info._key == 0 || info._key > 255 || info._key < 0 || inTable(info._key)) {
      // Drawn among the free keys, so the draw always ends (a blind redraw loops once all are taken).
      std::array<std::uint8_t, HighestDrawnKey> free{};
      int count = 0;
      for (int key = 1; key <= HighestDrawnKey; ++key) {
        if (!inTable(key)) free[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(key);
      }
      if (count == 0) {
        Log(LogType::Error,
            "[AudioLibrary] - OnAfterLoad: no free clip key left in library " + name + " for clip " +
                info._name,
            this);
        info._key = 0;  // unkeyed: no item can reach it
        continue;
      }
      info.SetKey(free[static_cast<std::size_t>(Lumora::Utils::RandomManager::Next(count))]);
    }
    // Reached only with a valid key: the clip that found none has left through continue, so slot 0
    // stays at -1.
    _keyToIndex[static_cast<std::size_t>(info._key)] = static_cast<std::int16_t>(i);
  }
}

void AudioLibrary::LogMissingKey(std::int32_t key) const {
  Log(LogType::Error,
      "[AudioLibrary] - GetClip: there is no key " + std::to_string(key) + " in library " + name, this);
}

void AudioLibrary::Init(AudioSource* source) {
  if (source == nullptr) throw Lumora::ArgumentNullException("source");
  _mainSource = source;
  _mainSourceExists = source->Existence();
}

// Returns 0 for null and for a source outside the pool. Pooled sources never have 0 once handed
// out, since the first hand-out raises the number to 1.
std::uint32_t AudioLibrary::LeaseOf(const AudioSource* source) const {
  if (source == nullptr) return 0;
  for (const Pooled& pooled : _poolSources) {
    if (pooled.Source.InstanceId() == source->GetInstanceID()) return pooled.Lease;
  }
  return 0;
}

// Takes the first living source that is neither playing nor paused, or else creates one. Returns
// null with a warning when the pool is full of busy sources, so callers must test the result.
AudioSource* AudioLibrary::GetLibraryFreeSourceWithTransform(const AudioSource* templateSource) {
  AudioSource* main = MainSource();
  Pooled* chosen = nullptr;
  for (Pooled& pooled : _poolSources) {
    const AudioSource* source = pooled.Source.Get();
    // A source whose play ended by itself is free as well; a paused one is still held by its item.
    if (source != nullptr && !source->isPlaying() && !source->isPaused()) {
      chosen = &pooled;
      break;
    }
  }
  if (chosen == nullptr) {
    // Entries of destroyed sources go first, so they do not count against the limit. No pointer
    // into the vector is held at this point, so erasing is harmless.
    std::erase_if(_poolSources, [](const Pooled& p) { return !p.Source.IsAlive(); });
    if (_poolSources.size() >= MaxPoolSources) {
      Log(LogType::Warning,
          "[AudioLibrary] - GetLibraryFreeSourceWithTransform: all " + std::to_string(MaxPoolSources) +
              " sources of library " + name + " are busy",
          this);
      return nullptr;
    }
    Platform::GameObject* object =
        Platform::GameObject::Create("Source", main != nullptr ? main->gameObject()->scene() : nullptr);
    if (main != nullptr) object->transform().SetParent(main->transform());
    _poolSources.push_back({object->AddComponent<AudioSource>(), 0});
    chosen = &_poolSources.back();
  }
  AudioSource* source = chosen->Source.Get();
  // Raised on reuse as well as on creation. An item that still holds lease 3 finds 4 here and
  // treats its play as over.
  ++chosen->Lease;
  if (templateSource != nullptr) {
    Lumora::Utils::Engine::SceneObjectExtensions::CopyInto(*templateSource, *source);
    source->transform()->SetPosition(templateSource->transform()->position());
  }
  // Set after the copy, so the main source's mixer group wins over whatever the template brought
  // along.
  if (main != nullptr) source->outputAudioMixerGroup = main->outputAudioMixerGroup;
  return source;
}

// The source argument is only a template for settings and position; the sound itself plays on a
// pooled source, which is returned. Null means an unknown key or a full pool.
AudioSource* AudioLibrary::Play(std::int32_t key, float volume, AudioSource* source, bool looped) {
  // The key is checked before a source is taken, so a missing clip neither creates a source nor
  // raises a lease.
  const Platform::AudioClip* clip = (*this)[key];
  if (clip == nullptr) return nullptr;
  AudioSource* chosen = GetLibraryFreeSourceWithTransform(source != nullptr ? source : MainSource());
  if (chosen == nullptr) return nullptr;
  chosen->clip = _clips[static_cast<std::size_t>(_keyToIndex[static_cast<std::size_t>(key)])]._clip;
  // Volume and loop are set after the template was copied in, or its own values would replace
  // them.
  chosen->volume = volume;
  chosen->loop = looped;
  chosen->Play();
  return chosen;
}

AudioSource* AudioLibrary::PlaySimple(std::int32_t key, float volume, AudioSource* source) {
  return Play(key, volume, source, false);
}

AudioSource* AudioLibrary::PlayLooped(std::int32_t key, float volume, AudioSource* source) {
  return Play(key, volume, source, true);
}

std::shared_ptr<AudioLibrary> AudioLibrary::FromDescription(const std::string& key,
                                                            std::string_view description,
                                                            const std::string& where) {
  // The bundle has parsed this text already, within its nesting limit.
  const nlohmann::json j = nlohmann::json::parse(description, nullptr, false);
  const auto fail = [&where](const std::string& what) {
    throw Platform::SceneLoadError(where + ": " + what);
  };
  const auto clips = j.is_object() ? j.find("clips") : j.end();
  if (clips == j.end() || !clips->is_array()) fail("\"clips\" must be an array");
  auto library = std::make_shared<AudioLibrary>(key);
  for (const nlohmann::json& entry : *clips) {
    if (!entry.is_object() || !entry.contains("clip") || !entry["clip"].is_string())
      fail("a clip entry needs \"clip\", the key of an AudioClip asset");
    const std::string clipKey = entry["clip"].get<std::string>();
    // The cast gives null for an asset of another type too, so both that and a null asset are
    // reported by the next line.
    auto clip = std::dynamic_pointer_cast<Platform::AudioClip>(Platform::SceneAssets::Load(clipKey));
    if (clip == nullptr) fail("no AudioClip asset \"" + clipKey + "\"");
    AudioClipInfo info;
    info._name = entry.value("name", clipKey);
    const auto number = entry.find("key");
    if (number != entry.end() && !number->is_number_integer())
      fail("\"key\" of " + clipKey + " must be an integer");
    info._key = number != entry.end() ? number->get<std::int32_t>() : 0;  // 0: drawn by the key table
    info._clip = std::move(clip);
    library->_clips.push_back(std::move(info));
  }
  // Must follow the last push_back: the key table is built from the finished clip list, and
  // without it no key would resolve.
  library->OnAfterLoad();
  return library;
}

// [SECTION] AudioItem

void AudioItem::OnAfterLoad() {
  // An item with no library and clip key 0 names nothing to play; its volume becomes 1 whatever
  // was loaded. An item with either of them keeps its own.
  if (_library == nullptr && _clip == 0) _volume = 1.0f;
}

// The gate for the control methods: null once the source is destroyed, the library is missing or
// the lease has moved on. A paused or finished source is still returned as long as nobody else has
// taken it.
AudioSource* AudioItem::Source() const {
  AudioSource* source = _source.Get();
  if (source == nullptr || _library == nullptr || _library->LeaseOf(source) != _lease) return nullptr;
  return source;
}

// A paused source counts as not playing, which is why Stop and UnPause ask Source() and can still
// reach it.
bool AudioItem::IsPlaying() const {
  const AudioSource* source = Source();
  return source != nullptr && source->isPlaying();
}

void AudioItem::Play(const Platform::Component* caller, AudioSource* customSource, EPlay kind) {
  if (IsPlaying()) {
    Log(LogType::Warning, "[AudioItem] - Play: it is already playing " + CallerText(caller), caller);
    return;
  }
  if (_library == nullptr) {
    Log(LogType::Error, "[AudioItem] - _library prop dont set.", caller);
    return;
  }
  try {
    AudioSource* on = customSource != nullptr ? customSource : _library->MainSource();
    // A one-shot leaves _source and _lease as they were, so the item cannot pause or stop it
    // afterwards.
    if (kind == EPlay::OneShot) {
      _library->PlayOneShot(_clip, _volume, on);
      return;
    }
    AudioSource* played = kind == EPlay::Simple ? _library->PlaySimple(_clip, _volume, on)
                                                : _library->PlayLooped(_clip, _volume, on);
    // Source and lease are stored as a pair straight after the hand-out. A failed play stores null
    // and 0, and the item then reads as not playing.
    _source = played;
    _lease = _library->LeaseOf(played);
    if (kind == EPlay::Looped && played != nullptr) FadeInSourceVolume(*played);
  } catch (const std::exception& error) {
    Platform::LogOutput::LogException(error, caller);
  }
}

void AudioItem::PlaySimple(const Platform::Component* caller, AudioSource* customSource) {
  Play(caller, customSource, EPlay::Simple);
}

void AudioItem::PlayLooped(const Platform::Component* caller) {
  Play(caller, nullptr, EPlay::Looped);
}

void AudioItem::Pause(const Platform::Component* caller) {
  if (!IsPlaying()) {
    Log(LogType::Warning, "[AudioItem] - Pause: audio source is not playing, " + CallerText(caller), caller);
    return;
  }
  // Source() cannot be null here, because IsPlaying has just found it.
  Source()->Pause();
}

void AudioItem::UnPause(const Platform::Component* caller) {
  if (IsPlaying()) {
    Log(LogType::Warning, "[AudioItem] - UnPause: audio source already is playing, " + CallerText(caller),
        caller);
    return;
  }
  if (AudioSource* source = Source()) source->UnPause();
}

void AudioItem::Stop(const Platform::Component* caller) {
  AudioSource* source = Source();
  if (source == nullptr) {
    Log(LogType::Warning, "[AudioItem] - Stop: audio source is not playing, " + CallerText(caller), caller);
    return;
  }
  source->Stop();
  source->clip = nullptr;
  Forget();
}

void AudioItem::StopWithFadeOut(const Platform::Component* caller) {
  AudioSource* source = Source();
  if (source == nullptr) {
    Log(LogType::Warning, "[AudioItem] - StopWithFadeOut: audio source is not playing, " + CallerText(caller),
        caller);
    return;
  }
  Forget();
  // The tween belongs to the source, so the stop comes whatever became of the item's holder.
  FadeOutSourceVolume(*source, [source] {
    source->Stop();
    source->clip = nullptr;
  });
}

Platform::Tweens::TweenId AudioItem::FadeInSourceVolume(AudioSource& source) {
  // The volume set by the play is read before it is zeroed, as it is the level to reach. The tween
  // runs linearly and the curve is applied in the callback: with a target of 0.8, half way gives
  // 0.8 * 0.03125 = 0.025.
  const float target = source.volume;
  source.volume = 0.0f;
  AudioSource* s = &source;  // the tween ends with its owner, the source
  return Platform::Tweens::Main().Float(source, 0.0f, 1.0f, FadeOptions(Platform::EEase::Linear),
                                        [s, target](float t) { s->volume = target * ExponentialEaseIn(t); });
}

Platform::Tweens::TweenId AudioItem::FadeOutSourceVolume(AudioSource& source, std::function<void()> onDone) {
  AudioSource* s = &source;
  Platform::Tweens::Options options = FadeOptions(Platform::EEase::OutQuad);
  options.onComplete = std::move(onDone);
  // Starts at the current volume and not at the item's, so the sound does not jump when the fade
  // begins.
  return Platform::Tweens::Main().Float(source, source.volume, 0.0f, options,
                                        [s](float v) { s->volume = v; });
}

// _source and _lease are not listed: they belong to a running play, not to the item's description.
void AudioItem::Describe(Platform::ClassBuilder<AudioItem>& c) {
  c.Name("Lumora.Audio.AudioItem")
      .Field("_library", &AudioItem::_library)
      .Field("_clip", &AudioItem::_clip)
      .Field("_volume", &AudioItem::_volume);
}

// The library counts by address, so two libraries with the same content give different hashes.
// Changing a field changes the hash, so an item must stay unaltered while it is a key in a hashed
// container.
std::size_t AudioItem::Hash() const {
  std::size_t h = std::hash<const void*>{}(_library.Get());
  h = h * 31 + std::hash<std::int32_t>{}(_clip);
  return h * 31 + std::hash<float>{}(_volume);
}

}  // namespace Lumora::Audio
