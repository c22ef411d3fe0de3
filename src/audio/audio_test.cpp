// Tests of the audio library: key table, plays and their warnings, fades, pool reuse, volumes, playlist,
// named set and the event component. The default clock is stepped by hand; tweens are stepped with it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "audio/audio_library.h"
#include "audio/audio_manager.h"
#include "framework/errors.h"
#include "framework/random_manager.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/scene.h"
#include "testing/alloc_counter.h"

namespace Lumora::Audio {
namespace {

using Platform::AudioClip;
using Platform::AudioSource;
using Platform::GameObject;

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Platform::Tweens::Main().Clear();
    Lumora::Utils::RandomManager::SeedForTests(7);
    _holder = Make("Holder");
    _main = Make("Main")->AddComponent<AudioSource>();
    _main->outputAudioMixerGroup = &_mixer.MasterGroup();
    _library.name = "Sfx";
    for (int key = 1; key <= 3; ++key)
      _library._clips.push_back({"clip" + std::to_string(key), key, std::make_shared<AudioClip>("c", 1.0f)});
    _library.OnAfterLoad();
    _library.Init(_main);
  }
  void TearDown() override { Platform::Tweens::Main().Clear(); }

  GameObject* Make(const std::string& name) { return GameObject::Create(name, &_scenes.ActiveScene()); }
  // One frame of the given real seconds: the clock, then the tweens.
  void Step(double seconds) {
    Platform::Clock::Default().StepFrame(seconds);
    Platform::Tweens::Main().Update();
  }
  Platform::Component* Caller() { return &_holder->transform(); }

  Platform::SceneManager _scenes;
  Platform::AudioMixer _mixer{"Sfx", {"Volume"}};
  AudioLibrary _library;
  GameObject* _holder = nullptr;
  AudioSource* _main = nullptr;
};

// [SECTION] Key table and lookup

TEST_F(AudioTest, KeyTableKeepsFirstOfEqualKeysAndDrawsFreeKeysForTheRest) {
  AudioLibrary library("Dupes");
  for (int key : {5, 5, 0, 300, 255})
    library._clips.push_back({"c", key, std::make_shared<AudioClip>("c", 1.0f)});
  library.OnAfterLoad();
  EXPECT_EQ(library._clips[0].Key(), 5);
  EXPECT_EQ(library._clips[4].Key(), 255) << "authored keys may use 255";
  std::set<int> keys;
  for (const auto& clip : library._clips) keys.insert(clip.Key());
  EXPECT_EQ(keys.size(), 5u) << "every clip has its own key";
  for (int i : {1, 2, 3}) {
    EXPECT_GE(library._clips[static_cast<std::size_t>(i)].Key(), 1);
    EXPECT_LE(library._clips[static_cast<std::size_t>(i)].Key(), 254);
  }
  for (const auto& clip : library._clips) EXPECT_EQ(library[clip.Key()], clip.Clip().get());
}

TEST_F(AudioTest, KeyDrawEndsWhenEveryKeyIsTaken) {
  AudioLibrary library("Full");
  for (int key = 1; key <= 255; ++key)
    library._clips.push_back({"c", key, std::make_shared<AudioClip>("c", 1.0f)});
  library._clips.push_back({"extra", 0, std::make_shared<AudioClip>("extra", 1.0f)});
  Platform::LogCapture log;
  library.OnAfterLoad();  // used to loop for ever
  EXPECT_EQ(library._clips.back().Key(), 0) << "left unkeyed";
  EXPECT_TRUE(log.Contains("library Full")) << "the error names the library";
}

TEST_F(AudioTest, MissingKeyLogsTheLookupErrorAndPlaysNothing) {
  Platform::LogCapture log;
  AudioItem item(&_library, 42, 1.0f);
  item.PlaySimple(Caller());
  EXPECT_TRUE(log.Contains("[AudioLibrary] - GetClip: there is no key 42 in library Sfx"));
  EXPECT_FALSE(item.IsPlaying());
  EXPECT_EQ(item.Source(), nullptr);
}

// [SECTION] Item plays

TEST_F(AudioTest, PlayingAnItemTwiceWarnsAndChangesNothing) {
  AudioItem item(&_library, 1, 0.5f);
  item.PlaySimple(Caller());
  AudioSource* first = item.Source();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(item.IsPlaying());
  Platform::LogCapture log;
  item.PlaySimple(Caller());
  EXPECT_TRUE(log.Contains("[AudioItem] - Play: it is already playing Holder ("));
  EXPECT_EQ(item.Source(), first);
  EXPECT_EQ(first->PlayCount(), 1);
}

TEST_F(AudioTest, OneShotPlaysOnTheMainSourceAndDoesNotCountAsPlaying) {
  AudioItem item(&_library, 2, 0.25f);
  item.PlayOneShot(Caller());
  EXPECT_FALSE(item.IsPlaying());
  EXPECT_EQ(_main->OneShotCount(), 1);
  EXPECT_EQ(_main->LastOneShotClip(), _library[2]);
  EXPECT_FLOAT_EQ(_main->LastOneShotVolume(), 0.25f);
  EXPECT_EQ(_library.PoolSize(), 0u) << "no pooled source for a one-shot";

  // The main source asked to go, then gone: the library sees both, and a one-shot has nowhere to play.
  Platform::Destroy(_main->gameObject());
  EXPECT_EQ(_library.MainSource(), nullptr);
  _scenes.EndOfFrame();
  EXPECT_EQ(_library.MainSource(), nullptr);
  item.PlayOneShot(Caller());
}

TEST_F(AudioTest, ItemWithoutLibraryLogsAnError) {
  Platform::LogCapture log;
  AudioItem item;
  item.PlaySimple(Caller());
  EXPECT_TRUE(log.Contains("[AudioItem] - _library prop dont set."));
  item.OnAfterLoad();
  EXPECT_FLOAT_EQ(item._volume, 1.0f);
}

TEST_F(AudioTest, LoopedPlayFadesInFromZeroToTheItemVolumeOverThreeTenths) {
  AudioItem item(&_library, 1, 0.8f);
  item.PlayLooped(Caller());
  AudioSource* source = item.Source();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->volume, 0.0f);
  Step(0.15);
  EXPECT_NEAR(source->volume, 0.8f * std::pow(2.0f, -5.0f), 1e-4);
  Step(0.15);
  EXPECT_FLOAT_EQ(source->volume, 0.8f);
  Step(5.0);
  EXPECT_TRUE(item.IsPlaying()) << "a looped play does not end by itself";
}

TEST_F(AudioTest, StopWithFadeOutLetsGoAtOnceAndStopsTheSourceAfterTheFade) {
  AudioItem item(&_library, 1, 1.0f);
  item.PlaySimple(Caller());
  AudioSource* source = item.Source();
  item.StopWithFadeOut(Caller());
  EXPECT_FALSE(item.IsPlaying());
  EXPECT_TRUE(source->isPlaying()) << "still sounding while it fades";
  Step(0.15);
  EXPECT_NEAR(source->volume, 0.25f, 1e-4) << "quadratic ease-out halfway";
  Step(0.15);
  EXPECT_FLOAT_EQ(source->volume, 0.0f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip, nullptr) << "free for the pool again";
  Platform::LogCapture log;
  item.StopWithFadeOut(Caller());
  EXPECT_TRUE(log.Contains("[AudioItem] - StopWithFadeOut: audio source is not playing, Holder ("));
}

TEST_F(AudioTest, PauseAndUnPauseWarnWhenTheyHaveNothingToDo) {
  AudioItem item(&_library, 1, 1.0f);
  Platform::LogCapture log;
  item.Pause(Caller());
  EXPECT_TRUE(log.Contains("[AudioItem] - Pause: audio source is not playing, "));
  item.Stop(Caller());
  EXPECT_TRUE(log.Contains("[AudioItem] - Stop: audio source is not playing, "));
  item.PlaySimple(Caller());
  item.UnPause(Caller());
  EXPECT_TRUE(log.Contains("[AudioItem] - UnPause: audio source already is playing, "));
  item.Pause(Caller());
  EXPECT_FALSE(item.IsPlaying());
  Step(2.0);
  item.UnPause(Caller());
  EXPECT_TRUE(item.IsPlaying()) << "a pause holds the play position";
}

// [SECTION] Pool

TEST_F(AudioTest, SourceOfAFinishedPlayIsReusedAndItsOldItemLetsGo) {
  AudioItem first(&_library, 1, 1.0f);
  first.PlaySimple(Caller());
  AudioSource* source = first.Source();
  EXPECT_EQ(source->transform()->parent(), _main->transform()) << "made under the main source";
  EXPECT_EQ(source->outputAudioMixerGroup.Get(), &_mixer.MasterGroup()) << "routed like the main source";
  Step(1.5);  // the clip lasts one second
  EXPECT_FALSE(first.IsPlaying());

  AudioItem second(&_library, 2, 1.0f);
  second.PlaySimple(Caller());
  EXPECT_EQ(second.Source(), source) << "an ended play frees its source";
  EXPECT_EQ(_library.PoolSize(), 1u);
  EXPECT_EQ(first.Source(), nullptr);
  EXPECT_FALSE(first.IsPlaying()) << "the other item's play is not this item's";
  Platform::LogCapture log;
  first.Stop(Caller());
  EXPECT_TRUE(second.IsPlaying()) << "stopping the old item leaves the new play alone";
}

TEST_F(AudioTest, PausedSourcesStayHeldAndThePoolHasACap) {
  std::vector<AudioItem> items;
  for (std::size_t i = 0; i < AudioLibrary::MaxPoolSources; ++i) items.emplace_back(&_library, 1, 1.0f);
  for (auto& item : items) {
    item.PlaySimple(Caller());
    item.Pause(Caller());
  }
  EXPECT_EQ(_library.PoolSize(), AudioLibrary::MaxPoolSources);
  Platform::LogCapture log;
  AudioItem extra(&_library, 2, 1.0f);
  extra.PlaySimple(Caller());
  EXPECT_EQ(extra.Source(), nullptr);
  EXPECT_TRUE(log.Contains("sources of library Sfx are busy"));
  items[0].Stop(Caller());
  extra.PlaySimple(Caller());
  EXPECT_TRUE(extra.IsPlaying()) << "a stop frees a source";
}

// [SECTION] Manager volumes

TEST_F(AudioTest, VolumesAreClampedAndAppliedInDecibelsUnlessMuted) {
  Platform::AudioMixer music("Music", {"Volume"});
  Platform::AudioMixer sound("Sound", {"Volume"});
  AudioManager* manager = Make("Audio")->AddComponent<AudioManager>();
  manager->_music = &music;
  manager->_sound = &sound;
  struct Case {
    float value;
    float stored;
    float decibels;
  };
  const Case cases[] = {{0.0f, 0.0001f, -80.0f}, {1.0f, 1.0f, 0.0f},
                        {0.1f, 0.1f, -20.0f},    {std::numeric_limits<float>::quiet_NaN(), 0.0001f, -80.0f},
                        {7.0f, 1.0f, 0.0f},      {-1.0f, 0.0001f, -80.0f}};
  float db = 0;
  for (const Case& c : cases) {
    manager->SetMusicVolume(c.value);
    manager->SetSfxVolume(c.value);
    EXPECT_FLOAT_EQ(manager->MusicVolume(), c.stored) << c.value;
    ASSERT_TRUE(music.GetFloat("Volume", db));
    EXPECT_NEAR(db, c.decibels, 1e-4) << c.value;
    ASSERT_TRUE(sound.GetFloat("Volume", db));
    EXPECT_NEAR(db, c.decibels, 1e-4) << c.value;
  }

  manager->SetMute(true);
  manager->SetMusicVolume(0.1f);
  music.GetFloat("Volume", db);
  EXPECT_FLOAT_EQ(db, -80.0f) << "stored, not applied, while muted";
  EXPECT_FLOAT_EQ(manager->MusicVolume(), 0.1f);
  manager->SetMute(false);
  music.GetFloat("Volume", db);
  EXPECT_NEAR(db, -20.0f, 1e-4);
}

TEST_F(AudioTest, ManagerInitGivesEveryLibraryItsSourceAndFailsOnAMissingOne) {
  AudioLibrary other("Music");
  AudioSource* musicSource = Make("MusicSource")->AddComponent<AudioSource>();
  AudioManager* manager = Make("Audio")->AddComponent<AudioManager>();
  manager->_libs = {{&other, musicSource}};
  manager->Init();
  EXPECT_EQ(AudioManager::Ref(), manager);
  EXPECT_EQ(other.MainSource(), musicSource);
  manager->_libs.push_back({&_library, nullptr});
  try {
    manager->Init();
    FAIL() << "expected the argument-null error";
  } catch (const Lumora::ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), "source");
  }
}

// [SECTION] Playlist, named set, event component

TEST_F(AudioTest, PlaylistPlaysEveryItemOnceACycleAndDoesNotRepeatAcrossCycles) {
  for (int seed = 0; seed < 20; ++seed) {
    Lumora::Utils::RandomManager::SeedForTests(seed);
    AudioPlaylist playlist;
    playlist._audioItems = {AudioItem(&_library, 1, 1.0f), AudioItem(&_library, 2, 1.0f),
                            AudioItem(&_library, 3, 1.0f)};
    std::vector<std::int32_t> order;
    for (int i = 0; i < 5; ++i) {
      playlist.PlayRandom(Caller(), false);
      order.push_back(playlist.CurrentPlayed()->_clip);
      Step(1.5);
    }
    EXPECT_EQ(std::set<std::int32_t>(order.begin(), order.begin() + 3).size(), 3u) << seed;
    // The next cycle counts the item that ended the last one as played: the two others come first.
    EXPECT_EQ(std::set<std::int32_t>(order.begin() + 2, order.end()).size(), 3u) << seed;
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]) << seed;
  }
  Platform::LogCapture log;
  AudioPlaylist empty;
  empty.PlayRandom(Caller(), true);
  EXPECT_TRUE(log.Contains("[AudioPlaylist] - PlayRandom: playlist no one sound is set, Holder ("));
}

TEST_F(AudioTest, NamedSetStopsWhatPlayStartedUnderTheSameName) {
  auto* set = Make("Set")->AddComponent<NamedAudioItemSet>();
  set->_clips = {{"engine", AudioItem(&_library, 1, 1.0f)}, {"horn", AudioItem(&_library, 2, 1.0f)}};
  set->PlayLooped("engine");
  EXPECT_TRUE(set->_clips[0].Clip.IsPlaying());
  set->Stop("engine");
  EXPECT_FALSE(set->_clips[0].Clip.IsPlaying());
  set->Play("nothing");  // no entry: nothing happens
  set->PlayOneShot("horn");
  EXPECT_EQ(_main->OneShotCount(), 1);
}

TEST_F(AudioTest, EventItemWithDefaultFlagsPlaysWhenActivatedNotWhenCreated) {
  GameObject* object = Make("Banner");
  object->SetActive(false);
  auto* component = object->AddComponent<Korvane::Client::System::Audio::EventAudioItem>();
  component->_item = AudioItem(&_library, 3, 1.0f);
  EXPECT_EQ(_main->OneShotCount(), 0);
  object->SetActive(true);
  EXPECT_EQ(_main->OneShotCount(), 1);
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(_main->OneShotCount(), 2);
}

// [SECTION] Allocations

TEST_F(AudioTest, OneShotsAndSteadyFramesOfAPlayingPoolAllocateNothing) {
  AudioItem looped(&_library, 1, 1.0f);
  AudioItem simple(&_library, 2, 1.0f);
  AudioItem shot(&_library, 3, 1.0f);
  looped.PlayLooped(Caller());
  simple.PlaySimple(Caller());
  shot.PlayOneShot(Caller());
  Step(0.5);  // the fade-in has ended
  Testing::AllocationCounter counter;
  for (int frame = 0; frame < 200; ++frame) {
    shot.PlayOneShot(Caller());
    (void)looped.IsPlaying();
    (void)simple.IsPlaying();
    Step(0.016);
  }
  EXPECT_EQ(counter.Stop(), 0u);
}

}  // namespace
}  // namespace Lumora::Audio
