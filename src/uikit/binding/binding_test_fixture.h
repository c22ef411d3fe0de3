// Shared fixture of the binding tests: a scene manager of its own, the manual clock, the component
// catalogue with the binding classes and a test view model, probe binders and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/scene.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/binding/collection.h"

namespace Lumora::Binding::Testing {

// Gives the binding tests a small world in which binds can be driven and watched. The suite setup
// fills the catalogue and SetUp resets the shared clock, frame rate and hooks; a test then makes a
// view model, attaches a probe to one of its members with AddBinder and steps time with Frame. The
// probe resolves its getter when it wakes and records what it reads at each bind, while the view
// model logs its command calls. Several view model members return values that tell which member or
// overload was resolved.
enum class EMode : std::uint8_t { None = 0, One = 1, Two = 2 };
// Huge is 1099511627776, which does not fit in 32 bits, so a conversion that narrows the enum to
// an int32 loses it.
enum class EWide : std::int64_t { Small = 1, Huge = 1LL << 40 };

// Hidden is private in C++ but described as bindable, and it is described on the base only, so a
// ViewModel reaches it through its base class description.
class BaseViewModel : public APropertyBindableBehaviour {
 public:
  static void Describe(Platform::ClassBuilder<BaseViewModel>& c) {
    c.Name("Tests.BaseViewModel")
        .Base<APropertyBindableBehaviour>()
        .Property("Hidden", &BaseViewModel::Hidden, {"Bindable"});
  }

 private:
  std::int32_t Hidden() const { return 77; }
};

// A view model with the members the resolution rules are tried on.
class ViewModel : public BaseViewModel {
 public:
  std::string title = "T";
  std::int32_t count = 0;
  bool flag = false;
  EMode mode = EMode::Two;
  EWide wide = EWide::Small;
  // Log of the calls made through SetKeyed and the commands, in call order, with the arguments as
  // they arrived.
  std::vector<std::string> calls;
  Collection items;

  std::string Title() const { return title; }
  std::int32_t Count() const { return count; }
  void SetCount(std::int32_t v) { count = v; }
  bool Flag() const { return flag; }
  EMode Mode() const { return mode; }
  EWide Wide() const { return wide; }
  // Plain and Same each name both a property and a method. For Plain only the method is marked
  // Bindable, so 6 shows that the unmarked property was passed over; for Same both are marked, and
  // 1 or 2 tells which one won.
  std::int32_t Plain() const { return 5; }
  std::int32_t PlainMethod() { return 6; }
  std::int32_t Same() const { return 1; }
  std::int32_t SameMethod() { return 2; }
  std::int32_t Scaled(std::int32_t by) { return count * by; }
  // Both Pick overloads are described under one name, and the result tells them apart: an argument
  // of 3 gives 1003 through the uint8 overload and 3 through the int32 one. A value such as 300
  // fits only the wide one.
  std::int32_t PickNarrow(std::uint8_t v) { return 1000 + v; }
  std::int32_t PickWide(std::int32_t v) { return v; }
  float Half(float v) { return v / 2; }
  std::int32_t ModeNumber(EMode m) { return static_cast<std::int32_t>(m) * 10; }
  bool IsOn(bool v) { return v; }
  // The brackets make an empty argument visible: it comes back as "<>".
  std::string Echo(const std::string& text) { return "<" + text + ">"; }
  std::string ObjectName(Platform::GameObject* o) { return o != nullptr ? o->name : "null"; }
  // The -1 marks a null store, so a test can tell it from a store that was passed in and read.
  std::int32_t StoreValue(BindableDataStore* s) { return s != nullptr ? s->GetInt("k") : -1; }
  void SetKeyed(const std::string& key, std::int32_t v) { calls.push_back(key + "=" + std::to_string(v)); }
  Collection Items() const { return items; }
  // commands
  void Add(std::int32_t v) { calls.push_back("Add " + std::to_string(v)); }
  // A scoped enum does not convert to a number by itself, hence the cast; Two is logged as "Choose
  // 2".
  void Choose(EMode m) { calls.push_back("Choose " + std::to_string(static_cast<int>(m))); }
  void Hit(Platform::GameObject* o) {
    calls.push_back("Hit " + (o != nullptr ? o->name : std::string("null")));
  }
  void Ping() { calls.push_back("Ping"); }
  void NotCallable() { calls.push_back("NotCallable"); }

  using APropertyBindableBehaviour::RebindAll;
  using APropertyBindableBehaviour::RebindProperty;
  using APropertyBindableBehaviour::SortBindersToTop;

  static void Describe(Platform::ClassBuilder<ViewModel>& c) {
    // The two marks the tests rely on: b for members that binders read or write, k for commands.
    // Plain's property and NotCallable are described without a mark on purpose of contrast with
    // their marked neighbours.
    const std::initializer_list<std::string> b = {"Bindable"};
    const std::initializer_list<std::string> k = {"Callable"};
    c.Name("Tests.ViewModel").Base<BaseViewModel>();
    c.Property("Title", &ViewModel::Title, b)
        .Property("Count", &ViewModel::Count, &ViewModel::SetCount, b)
        .Property("Flag", &ViewModel::Flag, b)
        .Property("Mode", &ViewModel::Mode, b)
        .Property("Wide", &ViewModel::Wide, b)
        .Property("Plain", &ViewModel::Plain)
        .Method("Plain", &ViewModel::PlainMethod, b)
        .Property("Same", &ViewModel::Same, b)
        .Method("Same", &ViewModel::SameMethod, b)
        .Method("Scaled", &ViewModel::Scaled, b)
        .Method("Pick", &ViewModel::PickNarrow, b)
        .Method("Pick", &ViewModel::PickWide, b)
        .Method("Half", &ViewModel::Half, b)
        .Method("ModeNumber", &ViewModel::ModeNumber, b)
        .Method("IsOn", &ViewModel::IsOn, b)
        .Method("Echo", &ViewModel::Echo, b)
        .Method("ObjectName", &ViewModel::ObjectName, b)
        .Method("StoreValue", &ViewModel::StoreValue, b)
        .Method("Keyed", &ViewModel::SetKeyed, b)
        .Property("Items", &ViewModel::Items, b)
        .Method("Add", &ViewModel::Add, k)
        .Method("Choose", &ViewModel::Choose, k)
        .Method("Hit", &ViewModel::Hit, k)
        .Method("Ping", &ViewModel::Ping, k)
        .Method("NotCallable", &ViewModel::NotCallable);
  }
};

// A component the catalogue does not know.
class Stranger : public Platform::MonoBehaviour {};

// Records each bind; OnBind runs inside the bind (tests make binds that rebind, enable or throw).
template <class T>
class Probe : public ABinder {
 public:
  // One entry per bind that got as far as reading the getter; a bind whose OnBind throws leaves an
  // entry in inits but none here.
  std::vector<T> values;
  std::vector<bool> inits;
  std::function<void()> OnBind;
  bool requiredGetter = true;
  Getter<T> getter;
  Setter<T> setter;
  bool resolveSetter = false;
  bool requiredSetter = true;

  // Needs resolveSetter to have been set before the probe woke, since the setter is resolved only
  // in Awake.
  void Write(const T& v) { setter(v); }

 protected:
  // The flags are read once, here, so a test has to set them through AddBinder's configure
  // function, which runs before the object is activated.
  void Awake() override {
    Init(getter, requiredGetter);
    if (resolveSetter) Init(setter, requiredSetter);
  }
  void Bind(bool init) override {
    // The order matters for nested binds. If OnBind rebinds this probe, inits lists the outer bind
    // first, while values gets the inner bind's value first; the outer getter then reads whatever
    // OnBind changed.
    inits.push_back(init);
    if (OnBind) OnBind();
    values.push_back(getter());
  }
};

// The catalogue takes concrete classes with a name of their own, so each value type under test
// gets a small subclass of Probe.
class IntProbe : public Probe<std::int32_t> {
 public:
  static void Describe(Platform::ClassBuilder<IntProbe>& c) { c.Name("Tests.IntProbe").Base<ABinder>(); }
};
class BoolProbe : public Probe<bool> {
 public:
  static void Describe(Platform::ClassBuilder<BoolProbe>& c) { c.Name("Tests.BoolProbe").Base<ABinder>(); }
};
class TextProbe : public Probe<std::string> {
 public:
  static void Describe(Platform::ClassBuilder<TextProbe>& c) { c.Name("Tests.TextProbe").Base<ABinder>(); }
};
class FloatProbe : public Probe<float> {
 public:
  static void Describe(Platform::ClassBuilder<FloatProbe>& c) { c.Name("Tests.FloatProbe").Base<ABinder>(); }
};

class BindingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs once per suite, but the catalogue belongs to the process, so several suites may repeat
    // this call.
    RegisterBindingClasses();
    auto& catalogue = Platform::ComponentCatalogue();
    catalogue.Add<ViewModel>();
    catalogue.Add<IntProbe>();
    catalogue.Add<BoolProbe>();
    catalogue.Add<TextProbe>();
    catalogue.Add<FloatProbe>();
  }
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Platform::Clock::Default().SetMaximumDeltaTime(100.0f);  // tests step whole seconds
    // With no target frame rate, a collection fill waits exactly its positive step delay, instead
    // of at least one target frame.
    Platform::FrameLoop::Main().SetTargetFrameRate(-1);
    ResetBindingStaticsForTests();
  }
  // Resetting after the test as well keeps its hooks from reaching tests that do not use this
  // fixture.
  void TearDown() override { ResetBindingStaticsForTests(); }

  // The parent is set before the active state, so an object made inactive under a parent gets its
  // final state last.
  Platform::GameObject* Make(const std::string& name, Platform::GameObject* parent = nullptr,
                             bool active = true) {
    Platform::GameObject* object = Platform::GameObject::Create(name, &_scenes.ActiveScene());
    if (parent != nullptr) object->transform().SetParent(&parent->transform());
    object->SetActive(active);
    return object;
  }
  // A binder of type B on a new object under the source's, set up before it wakes.
  template <class B>
  B* AddBinder(Platform::Component* source, const std::string& member, const std::string& params = {},
               const std::function<void(B&)>& configure = {}, const std::string& name = "Widget") {
    // The holder has no parent and starts inactive, which holds back Awake while the source and
    // the probe's flags are filled in; activating it at the end lets the binder resolve its member
    // from complete settings.
    Platform::GameObject* holder = Make(name, nullptr, false);
    B* binder = holder->AddComponent<B>();
    binder->_source.Component = source;
    binder->_source.MemberName = member;
    binder->_source.Params = params;
    if (configure) configure(*binder);
    holder->SetActive(true);
    return binder;
  }
  // The object is already active when the component is added, so fields a test changes afterwards
  // are set on a view model that is already awake.
  ViewModel* MakeViewModel(const std::string& name = "Screen") {
    return Make(name)->AddComponent<ViewModel>();
  }
  // The clock moves first, so Update sees the new time and a waiting fill whose delay has run out
  // resumes in this same frame.
  void Frame(double seconds = 1.0 / 60) {
    Platform::Clock::Default().StepFrame(seconds);
    _scenes.Update();
    _scenes.LateUpdate();
    _scenes.EndOfFrame();
  }

  // Members are destroyed in reverse order, so the log capture ends before the scenes are torn
  // down.
  Platform::SceneManager _scenes;
  Platform::LogCapture _log;
};

}  // namespace Lumora::Binding::Testing
