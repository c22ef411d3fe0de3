// Widget sound components; see event_audio_components.h. Main thread only.
#include "boot/audio/event_audio_components.h"

#include "platform/game_object.h"

namespace Lumora::Audio {

// [SECTION] Button

void EventAudioButtonClick::Awake() {
  // The item's OnAfterLoad runs before the listener is added, so no click can reach the item ahead
  // of it.
  _item.OnAfterLoad();
  _button = gameObject()->GetComponent<Platform::Button>();
  // Without a Button on the same object nothing is subscribed and the component stays silent.
  if (Platform::Button* button = _button.Get())
    _listener = button->onClick.AddListener([this] { _item.PlayOneShot(this); });
}

void EventAudioButtonClick::OnDestroy() {
  // The listener holds a bare pointer to this component, so it must be removed before the
  // component goes. The button is looked up again because it may never have been found or may no
  // longer resolve.
  if (Platform::Button* button = _button.Get()) button->onClick.RemoveListener(_listener);
  _listener = 0;
}

void EventAudioButtonClick::Describe(Platform::ClassBuilder<EventAudioButtonClick>& c) {
  c.Name("Lumora.Audio.EventAudioButtonClick").Field("_item", &EventAudioButtonClick::_item);
}

// [SECTION] Slider

void EventAudioSlider::Awake() {
  _item.OnAfterLoad();
  _slider = gameObject()->GetComponent<Platform::Slider>();
  // The new value is ignored: each change notification plays the same item, through PlaySimple
  // rather than the PlayOneShot used for buttons and toggles.
  if (Platform::Slider* slider = _slider.Get())
    _listener = slider->onValueChanged.AddListener([this](float) { _item.PlaySimple(this); });
}

void EventAudioSlider::OnDestroy() {
  if (Platform::Slider* slider = _slider.Get()) slider->onValueChanged.RemoveListener(_listener);
  _listener = 0;
}

void EventAudioSlider::Describe(Platform::ClassBuilder<EventAudioSlider>& c) {
  c.Name("Lumora.Audio.EventAudioSlider").Field("_item", &EventAudioSlider::_item);
}

// [SECTION] Toggle

void EventAudioToggle::Awake() {
  // Both items are prepared up front, since the first change may go either way.
  _itemOn.OnAfterLoad();
  _itemOff.OnAfterLoad();
  _toggle = gameObject()->GetComponent<Platform::Toggle>();
  if (Platform::Toggle* toggle = _toggle.Get()) {
    _listener = toggle->onValueChanged.AddListener([this](bool isOn) {
      // isOn is the state passed with the change, so switching on plays _itemOn and switching off
      // plays _itemOff.
      if (isOn) {
        _itemOn.PlayOneShot(this);
      } else {
        _itemOff.PlayOneShot(this);
      }
    });
  }
}

void EventAudioToggle::OnDestroy() {
  // Same duty as for the other widgets: the lambda captured this, so the subscription may not
  // outlive the component.
  if (Platform::Toggle* toggle = _toggle.Get()) toggle->onValueChanged.RemoveListener(_listener);
  _listener = 0;
}

void EventAudioToggle::Describe(Platform::ClassBuilder<EventAudioToggle>& c) {
  c.Name("Lumora.Audio.EventAudioToggle")
      .Field("_itemOn", &EventAudioToggle::_itemOn)
      .Field("_itemOff", &EventAudioToggle::_itemOff);
}

}  // namespace Lumora::Audio
