// Widget sound components; see event_audio_components.h. Main thread only.
#include "audio/event_audio_components.h"

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/game_object.h"

namespace Lumora::Audio {

namespace {

// Finds the widget on the owner's object and adds the listener to its event; token 0 without the widget.
template <class Widget, class... Args>
typename Platform::UIEvent<Args...>::Token Listen(
    const Platform::Component& owner, Platform::ObjectRef<Widget>& widget,
    Platform::UIEvent<Args...> Widget::*event, std::type_identity_t<std::function<void(Args...)>> listener) {
  // The reference is overwritten even when the lookup finds nothing, and StopListening later reads
  // this same reference instead of searching again.
  widget = owner.gameObject()->template GetComponent<Widget>();
  Widget* found = widget.Get();
  // The listener's type takes no part in template deduction, so a plain lambda converts to
  // std::function here.
  return found != nullptr ? (found->*event).AddListener(std::move(listener)) : 0;
}

template <class Widget, class... Args>
void StopListening(const Platform::ObjectRef<Widget>& widget, Platform::UIEvent<Args...> Widget::*event,
                   typename Platform::UIEvent<Args...>::Token& token) {
  // Without a widget there is no event to remove from, and only the token is reset.
  if (Widget* found = widget.Get()) (found->*event).RemoveListener(token);
  token = 0;
}

}  // namespace

// [SECTION] Button

void EventAudioButtonClick::Awake() {
  // The item is loaded before the listener is added, so no click can reach an item that has not
  // been through OnAfterLoad.
  _item.OnAfterLoad();
  // The lambda holds a bare this, so the listener must not outlive the component; OnDestroy
  // removes it.
  _listener = Listen<Platform::Button>(*this, _button, &Platform::Button::onClick,
                                       [this] { _item.PlayOneShot(this); });
}

void EventAudioButtonClick::OnDestroy() {
  StopListening(_button, &Platform::Button::onClick, _listener);
}

void EventAudioButtonClick::Describe(Platform::ClassBuilder<EventAudioButtonClick>& c) {
  c.Name("Lumora.Audio.EventAudioButtonClick").Field("_item", &EventAudioButtonClick::_item);
}

// [SECTION] Slider

void EventAudioSlider::Awake() {
  _item.OnAfterLoad();
  // The new value is ignored: the sound depends on the change alone.
  _listener = Listen<Platform::Slider, float>(*this, _slider, &Platform::Slider::onValueChanged,
                                              [this](float) { _item.PlaySimple(this); });
}

void EventAudioSlider::OnDestroy() {
  StopListening(_slider, &Platform::Slider::onValueChanged, _listener);
}

void EventAudioSlider::Describe(Platform::ClassBuilder<EventAudioSlider>& c) {
  c.Name("Lumora.Audio.EventAudioSlider").Field("_item", &EventAudioSlider::_item);
}

// [SECTION] Toggle

void EventAudioToggle::Awake() {
  // Both items are loaded up front, since the first change can go either way.
  _itemOn.OnAfterLoad();
  _itemOff.OnAfterLoad();
  _listener =
      Listen<Platform::Toggle, bool>(*this, _toggle, &Platform::Toggle::onValueChanged,
                                     [this](bool isOn) { (isOn ? _itemOn : _itemOff).PlayOneShot(this); });
}

void EventAudioToggle::OnDestroy() {
  StopListening(_toggle, &Platform::Toggle::onValueChanged, _listener);
}

void EventAudioToggle::Describe(Platform::ClassBuilder<EventAudioToggle>& c) {
  // Only the two items are described; Awake fills in the widget reference and the token.
  c.Name("Lumora.Audio.EventAudioToggle")
      .Field("_itemOn", &EventAudioToggle::_itemOn)
      .Field("_itemOff", &EventAudioToggle::_itemOff);
}

}  // namespace Lumora::Audio
