// Tests of the widget sound components: each listens to the widget on its own object while it lives, a
// slider's sound is not restarted while it plays, and a component without its widget does nothing.
#include "audio/event_audio_components.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/scene.h"

namespace Lumora::Audio {
namespace {

using Platform::AudioClip;
using Platform::AudioSource;
using Platform::GameObject;

// Counts messages that contain the part, not occurrences: a message holding it twice adds 1.
std::size_t CountOf(const Platform::LogCapture& log, std::string_view part) {
  std::size_t n = 0;
  for (const std::string& message : log.Messages()) n += message.find(part) != std::string::npos ? 1 : 0;
  return n;
}

// Gives each test a library with clips under keys 1 and 2 and a main source that its one-shots are
// counted on. Build then makes a widget with its sound component.
class EventAudioComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default clock is shared state and the slider test steps it, so each test starts from a
    // reset one.
    Platform::Clock::ResetDefault();
    _main = Make("Main")->AddComponent<AudioSource>();
    _main->outputAudioMixerGroup = &_mixer.MasterGroup();
    _library.name = "Ui";
    for (int key = 1; key <= 2; ++key)
      _library._clips.push_back({"clip", key, std::make_shared<AudioClip>("c", 1.0f)});  // 1 s long
    _library.OnAfterLoad();
    _library.Init(_main);
  }

  GameObject* Make(const std::string& name, bool active = true) {
    GameObject* object = GameObject::Create(name, &_scenes.ActiveScene());
    object->SetActive(active);
    return object;
  }
  // The widget first, then the sound component set up before it wakes, as a scene builds them.
  template <class Widget, class Sound>
  std::pair<Widget*, Sound*> Build(const std::function<void(Sound&)>& configure) {
    GameObject* object = Make("Widget", false);
    auto* widget = object->AddComponent<Widget>();
    auto* sound = object->AddComponent<Sound>();
    configure(*sound);
    // Activation is what runs Awake, which loads the item configure has just assigned and finds
    // the widget already there. On an object active from the start, Awake would run inside
    // AddComponent, before the item is set.
    object->SetActive(true);
    return {widget, sound};
  }

  Platform::SceneManager _scenes;
  Platform::AudioMixer _mixer{"Ui", {"Volume"}};
  AudioLibrary _library;
  // Not owned: the source belongs to the "Main" object made in SetUp.
  AudioSource* _main = nullptr;
};

TEST_F(EventAudioComponents, ButtonPlaysOnEveryClickUntilTheComponentIsDestroyed) {
  auto [button, sound] = Build<Platform::Button, EventAudioButtonClick>(
      [this](EventAudioButtonClick& s) { s._item = AudioItem(&_library, 1, 0.5f); });
  EXPECT_EQ(button->onClick.ListenerCount(), 1u);
  button->Press();
  // The clock does not move between the two presses, so the second click comes while the first
  // one-second clip still sounds.
  button->Press();
  EXPECT_EQ(_main->OneShotCount(), 2) << "a one-shot per click, also while the last one sounds";

  // Destroys the component at once, so the listener count can be checked on the next line without
  // stepping a frame.
  Platform::DestroyImmediate(sound);
  EXPECT_EQ(button->onClick.ListenerCount(), 0u) << "the listener leaves with the component";
  button->Press();
  EXPECT_EQ(_main->OneShotCount(), 2);
}

TEST_F(EventAudioComponents, ToggleChoosesTheItemByTheNewState) {
  auto [toggle, sound] = Build<Platform::Toggle, EventAudioToggle>([this](EventAudioToggle& s) {
    s._itemOn = AudioItem(&_library, 1, 1.0f);
    s._itemOff = AudioItem(&_library, 2, 1.0f);
  });
  toggle->SetIsOn(true);
  // The index is the clip's key: 1 was given to the on item, 2 to the off item.
  EXPECT_EQ(_main->LastOneShotClip(), _library[1]);
  toggle->SetIsOn(false);
  toggle->SetIsOn(false);  // no change, no event
  // Three calls but two real changes, on and then off, hence 2.
  EXPECT_EQ(_main->OneShotCount(), 2);
  EXPECT_EQ(_main->LastOneShotClip(), _library[2]) << "turning off plays the off item";

  Platform::DestroyImmediate(sound);
  EXPECT_EQ(toggle->onValueChanged.ListenerCount(), 0u);
}

TEST_F(EventAudioComponents, DraggedSliderWarnsWhileItsSoundPlaysAndPlaysAgainOnceItEnded) {
  auto [slider, sound] = Build<Platform::Slider, EventAudioSlider>(
      [this](EventAudioSlider& s) { s._item = AudioItem(&_library, 1, 1.0f); });
  Platform::LogCapture log;
  slider->SetValue(0.1f);
  EXPECT_TRUE(sound->_item.IsPlaying());
  // Kept to show later that the refused changes left the item on the same source.
  AudioSource* first = sound->_item.Source();
  slider->SetValue(0.2f);
  slider->SetValue(0.3f);
  // Of the three changes so far the first starts the sound and the other two log one warning each,
  // hence 2.
  EXPECT_EQ(CountOf(log, "[AudioItem] - Play: it is already playing Widget ("), 2u);
  EXPECT_EQ(sound->_item.Source(), first) << "the playing sound is not restarted";

  Platform::Clock::Default().StepFrame(1.5);  // past the clip's end
  EXPECT_FALSE(sound->_item.IsPlaying());
  slider->SetValue(0.4f);
  EXPECT_TRUE(sound->_item.IsPlaying());
  // Still 2: the change to 0.4 played the item again and did not add a warning.
  EXPECT_EQ(CountOf(log, "[AudioItem] - Play: it is already playing Widget ("), 2u);

  Platform::DestroyImmediate(sound);
  EXPECT_EQ(slider->onValueChanged.ListenerCount(), 0u);
}

TEST_F(EventAudioComponents, WithoutItsWidgetAComponentDoesNothing) {
  GameObject* object = Make("Bare", false);
  auto* button = object->AddComponent<EventAudioButtonClick>();
  auto* slider = object->AddComponent<EventAudioSlider>();
  auto* toggle = object->AddComponent<EventAudioToggle>();
  // The three components wake together here, and each looks for a widget the object does not have.
  object->SetActive(true);
  EXPECT_FALSE(button->_button.IsAlive());
  EXPECT_FALSE(slider->_slider.IsAlive());
  EXPECT_FALSE(toggle->_toggle.IsAlive());
  Platform::DestroyImmediate(object);  // nothing to remove, nothing thrown
  EXPECT_EQ(_main->OneShotCount(), 0);
}

}  // namespace
}  // namespace Lumora::Audio
