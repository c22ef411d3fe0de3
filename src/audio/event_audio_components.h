// Sound components on a widget's object: a button's click, a slider's value change and a toggle's switch
// each play an item. Each finds its widget on its own object when created, listens to it and stops
// listening when destroyed; without the widget it does nothing. Main thread only.
#pragma once

#include "audio/audio_library.h"
#include "platform/component.h"
#include "platform/ui_event.h"
#include "platform/ui_selectable.h"

namespace Lumora::Audio {

// Plays _item as a one-shot on every click.
class EventAudioButtonClick final : public Platform::MonoBehaviour {
 public:
  AudioItem _item;
  Platform::ObjectRef<Platform::Button> _button;  // found on the object when created

  static void Describe(Platform::ClassBuilder<EventAudioButtonClick>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Platform::UIEvent<>::Token _listener = 0;
};

// Plays _item as a simple play on every value change; while it still plays, a change only logs the
// already-playing warning, so a dragged slider does not pile up sounds.
class EventAudioSlider final : public Platform::MonoBehaviour {
 public:
  AudioItem _item;
  Platform::ObjectRef<Platform::Slider> _slider;  // found on the object when created

  static void Describe(Platform::ClassBuilder<EventAudioSlider>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Platform::UIEvent<float>::Token _listener = 0;
};

// Plays _itemOn as a one-shot when the toggle turns on, _itemOff when it turns off.
class EventAudioToggle final : public Platform::MonoBehaviour {
 public:
  AudioItem _itemOn;
  AudioItem _itemOff;
  Platform::ObjectRef<Platform::Toggle> _toggle;  // found on the object when created

  static void Describe(Platform::ClassBuilder<EventAudioToggle>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Platform::UIEvent<bool>::Token _listener = 0;
};

}  // namespace Lumora::Audio
