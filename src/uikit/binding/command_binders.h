// Command binders: a widget names a target component, a method marked "Callable" and an argument text;
// at wake-up that becomes one argument-free command the widget fires. The button click binder (with an
// enable delay and a re-click guard), the data-store boolean toggler and the button enabled binder.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/event.h"
#include "platform/ui_selectable.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/binder.h"

namespace Lumora::Binding {

using Command = std::function<void()>;

// A subscription to the click of the button on a component's own object; the handler runs only while
// that component is alive. Unsubscribe on destroy.
class OwnButtonClick {
 public:
  template <class C>
  void Subscribe(C& owner) {
    Platform::Button* button = owner.gameObject()->template GetComponent<Platform::Button>();
    if (button == nullptr) return;
    _button = button;
    const Platform::ObjectRef<C> self(&owner);
    _token = button->onClick.AddListener([self] {
      if (C* alive = self.Get()) alive->Do();
    });
  }
  void Unsubscribe();
  Platform::Button* Button() const { return _button.Get(); }

 private:
  Platform::ObjectRef<Platform::Button> _button;
  Platform::UIEvent<>::Token _token = 0;
};

class CallBinder : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::Component> _target;
  std::string _methodName;
  std::string _context;  // the argument text

  // Fills slot with the first method of that name marked callable (own class first, then the bases);
  // leaves it empty when none fits. An enumeration argument that does not parse throws a format error.
  static void GetMethodDelegate(const CallBinder& binder, Platform::Component& target,
                                const std::string& methodName, Command& slot, const std::string& argument);
  static Command BindMethod(const CallBinder& binder, Platform::Component& target,
                            const Platform::MethodInfo& method, const std::string& argument);

  static void Describe(Platform::ClassBuilder<CallBinder>& c);

 protected:
  // Resolves the command, or warns; a binder without a target warns and binds nothing.
  void Init(Command& slot);
};

class ButtonClickBinder : public CallBinder {
 public:
  float EnableClickDelay = 0.2f;  // game seconds after becoming active in which clicks are ignored
  float ReclickTimeout = 0.5f;    // game seconds after an accepted click in which clicks are ignored

  // Every accepted click of every instance, with the button's display name.
  static Lumora::Event<const std::string&> ButtonClickActionHook;

  void Do();
  static std::string GetButtonNiceName(const Platform::Transform& t);

  static void Describe(Platform::ClassBuilder<ButtonClickBinder>& c);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  double _lastclickTime = 0.0;
  double _enableTime = 0.0;
  Command _action;
  OwnButtonClick _click;
};

// Flips a boolean key of a data store on each click of the button on its object, then rebinds the store.
class ButtonClickDataStoreBooleanToggler : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<BindableDataStore> _store;
  std::string _keyToBoolean;

  void Do();

  static void Describe(Platform::ClassBuilder<ButtonClickDataStoreBooleanToggler>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  OwnButtonClick _click;
};

// Makes a button interactable from a boolean of its source (inverted with _revert).
class ButtonEnabledBinder : public ABinder {
 public:
  Platform::ObjectRef<Platform::Button> _button;  // the button on its own object when not set
  bool _revert = false;

  static void Describe(Platform::ClassBuilder<ButtonEnabledBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Getter<bool> _getter;
  LiveRef<Platform::Button> _buttonNow;  // _button as found at wake-up
};

}  // namespace Lumora::Binding
