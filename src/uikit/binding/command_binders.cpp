// Command binders; see command_binders.h. Main thread only.
#include "uikit/binding/command_binders.h"

#include <cctype>

#include "framework/errors.h"
#include "platform/clock.h"
#include "platform/log_output.h"

namespace Lumora::Binding {

using Platform::LogType;
using Platform::LogOutput::Log;

namespace {

// Game time follows the clock's time scale, so both click guards stand still while the game is
// paused.
double GameTime() {
  return Platform::Clock::Default().Time();
}

// Builds a command for a method callable as void(A), or an empty one when the signature does not
// match. The command keeps the target's instance id and looks the target up on every call, while
// the argument stays as it was at bind time.
template <class A, class Arg>
Command BindOneArgument(const Platform::CallableSig& sig, int targetId, Arg arg) {
  auto fn = sig.template As<void, A>();
  if (fn == nullptr) return {};
  const void* impl = sig.Impl();
  // For this type the argument is an instance id, turned back into an object at each call; the
  // other types are captured by value.
  if constexpr (std::is_same_v<A, Platform::GameObject*>) {
    return
        [fn, impl, targetId, arg] { fn(impl, Resolution::Target(targetId), Resolution::GameObjectOf(arg)); };
  } else {
    return [fn, impl, targetId, arg] { fn(impl, Resolution::Target(targetId), arg); };
  }
}

}  // namespace

// [SECTION] CallBinder

void CallBinder::Describe(Platform::ClassBuilder<CallBinder>& c) {
  c.Name("Lumora.Binding.CallBinder")
      .Abstract()
      .Field("_target", &CallBinder::_target)
      .Field("_methodName", &CallBinder::_methodName)
      .Field("_context", &CallBinder::_context);
}

// Chooses the conversion by the method's parameter type and parses the text once, here, so
// changing _context after wake-up has no effect. An empty result means that the method or its
// argument does not fit.
Command CallBinder::BindMethod(const CallBinder& binder, Platform::Component& target,
                               const Platform::MethodInfo& method, const std::string& argument) {
  const int id = target.GetInstanceID();
  const Platform::CallableSig& sig = method.Typed;
  // A method without parameters ignores the argument text, and its result type is not checked; the
  // one-parameter path below insists on void.
  if (sig.Params().empty()) {
    if (!method.Invoke) return {};
    auto invoke = method.Invoke;
    return [invoke, id] { invoke(Resolution::Target(id)); };
  }
  if (sig.Params().size() != 1 || sig.Result().Calling != typeid(void)) return {};
  const Platform::CallableType& p = sig.Params()[0];
  if (p.Calling == typeid(std::string)) return BindOneArgument<std::string>(sig, id, argument);
  // An enumeration can also be called as int32, so the IsEnum test keeps it for the enumeration
  // branch below. Here "3" gives a command passing 3, while "three" gives an empty command that
  // Init turns into a warning.
  if (!p.IsEnum && p.Calling == typeid(std::int32_t)) {
    if (auto v = Resolution::ParseInt32(argument)) return BindOneArgument<std::int32_t>(sig, id, *v);
    return {};
  }
  if (p.Calling == typeid(float)) {
    if (auto v = Resolution::ParseSingle(argument)) return BindOneArgument<float>(sig, id, *v);
    return {};
  }
  if (p.Calling == typeid(bool)) {
    if (auto v = Resolution::ParseBoolean(argument)) return BindOneArgument<bool>(sig, id, *v);
    return {};
  }
  if (p.IsEnum) {
    // The number is parsed once, then narrowed to the width the method is called with. A width
    // other than uint8 or int16 is tried as int32.
    const std::int64_t number = Resolution::ParseEnumNumber(argument, p);
    if (p.Calling == typeid(std::uint8_t))
      return BindOneArgument<std::uint8_t>(sig, id, static_cast<std::uint8_t>(number));
    if (p.Calling == typeid(std::int16_t))
      return BindOneArgument<std::int16_t>(sig, id, static_cast<std::int16_t>(number));
    return BindOneArgument<std::int32_t>(sig, id, static_cast<std::int32_t>(number));
  }
  // The argument text is ignored: the method receives the binder's own game object, not the
  // target's.
  if (Resolution::IsGameObjectPointer(p))
    return BindOneArgument<Platform::GameObject*>(sig, id, binder.gameObject()->GetInstanceID());
  return {};
}

void CallBinder::GetMethodDelegate(const CallBinder& binder, Platform::Component& target,
                                   const std::string& methodName, Command& slot,
                                   const std::string& argument) {
  // Cleared first, so a failed search or a throwing parse cannot leave an old command behind.
  slot = {};
  const Platform::ClassInfo* cls = Platform::ComponentCatalogue().ClassOf(target);
  for (const Platform::ClassInfo* t = cls; t != nullptr; t = t->Base()) {
    for (const Platform::MethodInfo& m : t->OwnMethods()) {
      // An unmarked method of the right name is passed over, and the search goes on into the base
      // classes.
      if (m.Name != methodName || !m.HasMarker(Platform::CallableMarker)) continue;
      // The first marked match ends the search even if its argument does not fit, so a later
      // overload or base method of that name is not tried.
      slot = BindMethod(binder, target, m, argument);
      return;
    }
  }
}

// An enumeration format error leaves through here as an exception, so it skips the warning below.
void CallBinder::Init(Command& slot) {
  slot = {};
  Platform::Component* target = _target.Get();
  if (target != nullptr) GetMethodDelegate(*this, *target, _methodName, slot, _context);
  if (!slot) {
    Log(LogType::Warning,
        "[CallBinder] - Bind Init Fail: " +
            (target != nullptr ? target->name() : std::string("<no target>")) + " -> " + _methodName,
        this);
  }
}

// [SECTION] ButtonClickBinder

Lumora::Event<const std::string&> ButtonClickBinder::ButtonClickActionHook;

void ButtonClickBinder::Describe(Platform::ClassBuilder<ButtonClickBinder>& c) {
  c.Name("Lumora.Binding.ButtonClickBinder")
      .Base<CallBinder>()
      .Field("EnableClickDelay", &ButtonClickBinder::EnableClickDelay)
      .Field("ReclickTimeout", &ButtonClickBinder::ReclickTimeout);
}

void OwnButtonClick::Unsubscribe() {
  if (Platform::Button* button = _button.Get()) button->onClick.RemoveListener(_token);
  _token = 0;
}

void ButtonClickBinder::Awake() {
  // Subscribed before Init, so the click is already connected if Init throws; Do then finds an
  // empty _action.
  _click.Subscribe(*this);
  Init(_action);
}

void ButtonClickBinder::OnEnable() {
  // Stamped at each activation, so hiding and showing the button starts the enable delay again.
  _enableTime = GameTime();
}

void ButtonClickBinder::OnDestroy() {
  _click.Unsubscribe();
}

// Runs the guards, then the hook, then the command. A click refused by a guard changes nothing, so
// repeated early clicks do not prolong the wait.
void ButtonClickBinder::Do() {
  const double now = GameTime();
  if (now < _enableTime + EnableClickDelay) return;
  // The last click starts at 0, so with the default timeout of 0.5 clicks are also refused until
  // game time reaches 0.5.
  if (now < _lastclickTime + ReclickTimeout) return;
  // Stamped before the hook and the command run, so with a positive timeout a click raised from
  // inside either is refused.
  _lastclickTime = now;
  if (!ButtonClickActionHook.Empty()) {
    // A throwing hook is logged and the command still runs; an exception from the command itself
    // is not caught here.
    try {
      const Platform::Button* button = _click.Button();
      ButtonClickActionHook.Raise(GetButtonNiceName(button != nullptr ? *button->transform() : *transform()));
    } catch (...) {
      Platform::LogOutput::LogException(std::current_exception(), this);
    }
  }
  // Empty when Init found nothing to bind; the hook has been raised for the click all the same.
  if (_action) _action();
}

// Climbs past objects named just "button", in any letter case, then cuts "Button" out of the name
// it stops at: "CloseButton" gives "Close", and "Button" under "PlayPanel" gives "PlayPanel".
std::string ButtonClickBinder::GetButtonNiceName(const Platform::Transform& start) {
  auto isButton = [](const std::string& name) {
    static constexpr std::string_view word = "button";
    if (name.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[i])) != word[i]) return false;
    return true;
  };
  const Platform::Transform* t = &start;
  // A root named "Button" ends the walk instead of running off the top.
  while (isButton(t->gameObject()->name) && t->parent() != nullptr) t = t->parent();
  std::string name = t->gameObject()->name;
  // This search is case-sensitive, unlike the walk, so "closebutton" comes back unchanged.
  for (auto pos = name.find("Button"); pos != std::string::npos; pos = name.find("Button", pos))
    name.erase(pos, 6);
  return name;
}

// [SECTION] ButtonClickDataStoreBooleanToggler

void ButtonClickDataStoreBooleanToggler::Describe(
    Platform::ClassBuilder<ButtonClickDataStoreBooleanToggler>& c) {
  c.Name("Lumora.Binding.ButtonClickDataStoreBooleanToggler")
      .Field("_store", &ButtonClickDataStoreBooleanToggler::_store)
      .Field("_keyToBoolean", &ButtonClickDataStoreBooleanToggler::_keyToBoolean);
}

void ButtonClickDataStoreBooleanToggler::Awake() {
  _click.Subscribe(*this);
}

void ButtonClickDataStoreBooleanToggler::OnDestroy() {
  _click.Unsubscribe();
}

void ButtonClickDataStoreBooleanToggler::Do() {
  BindableDataStore* store = _store.Get();
  if (store == nullptr) throw NullReferenceException();
  // Zero becomes true and any other stored value becomes false.
  store->SetValue(_keyToBoolean, store->GetDataVal(_keyToBoolean) == 0);
  store->MakeBindReadyAndRebindAll();
}

// [SECTION] ButtonEnabledBinder

void ButtonEnabledBinder::Describe(Platform::ClassBuilder<ButtonEnabledBinder>& c) {
  c.Name("Lumora.Binding.ButtonEnabledBinder")
      .Base<ABinder>()
      .Field("_button", &ButtonEnabledBinder::_button)
      .Field("_revert", &ButtonEnabledBinder::_revert);
}

void ButtonEnabledBinder::Awake() {
  // A button set on the field wins over the one on the same object.
  if (!_button) _button = gameObject()->GetComponent<Platform::Button>();
  _buttonNow = _button.Get();
  Init(_getter);
}

void ButtonEnabledBinder::Bind(bool) {
  Platform::Button* button = _buttonNow.Get();
  if (button == nullptr) throw NullReferenceException();
  // The comparison inverts the source when _revert is set: true with _revert gives a disabled
  // button.
  button->SetInteractable(_getter() != _revert);
}

}  // namespace Lumora::Binding
