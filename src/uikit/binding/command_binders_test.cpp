// Tests of the command binders, driven by clicks through the event system on the manual clock.
#include "uikit/binding/command_binders.h"

#include "platform/ui_event_system.h"
#include "testing/alloc_counter.h"
#include "uikit/binding/binding_test_fixture.h"

namespace Lumora::Binding::Testing {
namespace {

using Platform::EventSystem;

// Each test wakes real binders and taps them through the event system, so the whole path from
// click to command is covered.
class Commands : public BindingTest {
 protected:
  // A button with a click binder under a panel, set up before it wakes.
  ButtonClickBinder* MakeButton(Platform::Component* target, const std::string& method,
                                const std::string& context, const std::string& name = "BuyButton") {
    Platform::GameObject* panel = Make("Panel");
    // Created inactive, because Awake reads the target, method and argument as soon as the object
    // becomes active.
    Platform::GameObject* object = Make(name, panel, false);
    object->AddComponent<Platform::Button>();
    ButtonClickBinder* binder = object->AddComponent<ButtonClickBinder>();
    binder->_target = target;
    binder->_methodName = method;
    binder->_context = context;
    // Waking happens here: the command is resolved and the enable delay starts at the current game
    // time.
    object->SetActive(true);
    return binder;
  }
  void Advance(double seconds) { Frame(seconds); }
};

TEST_F(Commands, ArgumentsAreParsedOnceAndFixed) {
  ViewModel* vm = MakeViewModel("Shop");
  // Raised above the 5 s step below so that one frame may advance the clock that far.
  Platform::Clock::Default().SetMaximumDeltaTime(10.0f);
  Advance(5.0);
  ButtonClickBinder* add = MakeButton(vm, "Add", "3");
  ButtonClickBinder* choose = MakeButton(vm, "Choose", "2");
  // Hit takes a game object, so the argument stays empty and the recorded name is that of the
  // binder's object, "Target".
  ButtonClickBinder* hit = MakeButton(vm, "Hit", "", "Target");
  _log.Clear();
  // The text does not parse as an integer, so the binder wakes with an empty command, and tapping
  // it later adds no call.
  ButtonClickBinder* bad = MakeButton(vm, "Add", "three");
  EXPECT_TRUE(_log.Contains("[CallBinder] - Bind Init Fail: Shop -> Add"));
  MakeButton(vm, "NotCallable", "");
  EXPECT_TRUE(_log.Contains("[CallBinder] - Bind Init Fail: Shop -> NotCallable"));
  // One second clears the 0.2 s enable delay of all four buttons.
  Advance(1.0);
  for (ButtonClickBinder* b : {add, choose, hit, bad}) EventSystem::Tap(*b->gameObject());
  // Clears the 0.5 s re-click timeout, so the second tap on the same button counts and passes the
  // same 3.
  Advance(1.0);
  EventSystem::Tap(*add->gameObject());
  EXPECT_EQ(vm->calls, (std::vector<std::string>{"Add 3", "Choose 2", "Hit Target", "Add 3"}));

  _log.Clear();
  // The exception from Awake ends up in the log and does not escape MakeButton.
  MakeButton(vm, "Choose", "Two");  // an enumeration name fails the wake-up
  EXPECT_TRUE(_log.Contains("Input string was not in a correct format"));
  _log.Clear();
  MakeButton(nullptr, "Add", "1");
  EXPECT_TRUE(_log.Contains("[CallBinder] - Bind Init Fail: <no target> -> Add"));
}

TEST_F(Commands, ClickGuardsRunOnGameTime) {
  ViewModel* vm = MakeViewModel();
  ButtonClickBinder* b = MakeButton(vm, "Ping", "");  // active at game time 0
  struct Step {
    double advance;
    bool fires;
  };
  // The first 0.5 s are blocked (the last accepted click counts as 0); then 0.3 s apart fires once,
  // 0.6 s apart fires again.
  const Step steps[] = {{0.25, false}, {0.3, true}, {0.3, false}, {0.3, true}};
  // The taps fall at 0.25, 0.55, 0.85 and 1.15. The first is past the enable delay but short of
  // 0.5; the second is accepted, which blocks clicks until 1.05, so the third is refused and the
  // fourth fires.
  for (const Step& s : steps) {
    Advance(s.advance);
    const std::size_t before = vm->calls.size();
    EventSystem::Tap(*b->gameObject());
    EXPECT_EQ(vm->calls.size() - before, s.fires ? 1u : 0u) << Platform::Clock::Default().Time();
  }
  // Becoming active again restarts the enable delay: 0.1 s is too soon, 0.25 s is not.
  Advance(1.0);
  // Game time is 2.15 here, so clicks are ignored until 2.35: the tap at 2.25 is refused and the
  // one at 2.40 makes the third call. The re-click timeout from 1.15 has long run out.
  b->gameObject()->SetActive(false);
  b->gameObject()->SetActive(true);
  Advance(0.1);
  EventSystem::Tap(*b->gameObject());
  Advance(0.15);
  EventSystem::Tap(*b->gameObject());
  EXPECT_EQ(vm->calls.size(), 3u);

  // A paused game blocks clicks.
  Platform::Clock::Default().SetTimeScale(0.0f);
  // With a time scale of 0 game time stays at 2.40, still inside the timeout of the click just
  // accepted, however long the frame lasts.
  Advance(2.0);
  EventSystem::Tap(*b->gameObject());
  EXPECT_EQ(vm->calls.size(), 3u);
}

TEST_F(Commands, HookGetsNiceNamesAndItsErrorsDoNotStopTheCommand) {
  ViewModel* vm = MakeViewModel();
  std::vector<std::string> names;
  ButtonClickBinder::ButtonClickActionHook.Subscribe([&](const std::string& n) {
    names.push_back(n);
    // Thrown after the name is recorded, so the test can see both that the hook ran and that Ping
    // was still called.
    throw std::runtime_error("hook failure");
  });
  ButtonClickBinder* close = MakeButton(vm, "Ping", "", "CloseButton");
  Platform::GameObject* play = Make("PlayPanel");
  Platform::GameObject* plain = Make("Button", play);
  // A fresh binder refuses clicks until game time 0.5, so the clock must pass that first.
  Advance(0.6);
  EventSystem::Tap(*close->gameObject());
  EXPECT_EQ(names, (std::vector<std::string>{"Close"}));
  EXPECT_EQ(vm->calls.size(), 1u);
  EXPECT_EQ(ButtonClickBinder::GetButtonNiceName(plain->transform()), "PlayPanel");
  // A lower-case "button" is skipped by the walk as well, which leads to its parent "Shop".
  EXPECT_EQ(ButtonClickBinder::GetButtonNiceName(Make("button", Make("Shop"))->transform()), "Shop");
  EXPECT_EQ(ButtonClickBinder::GetButtonNiceName(Make("Button")->transform()), "");  // a root ends the walk
}

TEST_F(Commands, TogglerFlipsAndRebindsAndStopsListeningWhenDestroyed) {
  Platform::GameObject* cell = Make("Cell");
  BindableDataStore* store = cell->AddComponent<BindableDataStore>();
  // Bound before the toggler exists, so its first recorded value is false, from a key nobody has
  // set yet.
  BoolProbe* shown = AddBinder<BoolProbe>(store, "GetBoolean", "open");
  Platform::GameObject* object = Make("Toggle", nullptr, false);
  object->AddComponent<Platform::Button>();
  auto* toggler = object->AddComponent<ButtonClickDataStoreBooleanToggler>();
  toggler->_store = store;
  toggler->_keyToBoolean = "open";
  object->SetActive(true);
  for (int i = 0; i < 3; ++i) EventSystem::Tap(*object);
  // One value comes from the first bind and three from the taps, which shows that each tap rebinds
  // the store once.
  EXPECT_EQ(shown->values, (std::vector<bool>{false, true, false, true}));
  // Only the toggler goes; the button lives on and can still be tapped.
  Platform::DestroyImmediate(toggler);
  EventSystem::Tap(*object);
  EXPECT_EQ(shown->values.size(), 4u);
  // The click handler does nothing once its owner is dead, so silence alone would not prove the
  // listener was removed; the count does.
  EXPECT_EQ(object->GetComponent<Platform::Button>()->onClick.ListenerCount(), 0u);
}

TEST_F(Commands, ButtonEnabledBinderFollowsItsSource) {
  ViewModel* vm = MakeViewModel();
  for (bool revert : {false, true}) {
    Platform::GameObject* object = Make("Buy", nullptr, false);
    Platform::Button* button = object->AddComponent<Platform::Button>();
    auto* binder = object->AddComponent<ButtonEnabledBinder>();
    binder->_source.Component = vm;
    binder->_source.MemberName = "Flag";
    binder->_revert = revert;
    // Set before activation so the first bind sees true; the previous pass left the flag false.
    vm->flag = true;
    object->SetActive(true);
    EXPECT_EQ(button->interactable(), !revert);
    vm->flag = false;
    // Changing the field alone does not reach the button; the rebind carries it over.
    vm->RebindProperty("Flag");
    EXPECT_EQ(button->interactable(), revert);
  }
}

}  // namespace
}  // namespace Lumora::Binding::Testing

namespace Lumora::Binding::Testing {
namespace {

// Measures 10 passes over 50 stores with two rebinds each, 1000 in all, after one warm-up pass.
TEST_F(Commands, SteadyRebindsOfDataStoreButtonsAllocateNothing) {
  std::vector<BindableDataStore*> stores;
  for (int i = 0; i < 50; ++i) {
    Platform::GameObject* row = Make("Row", nullptr, false);
    BindableDataStore* store = row->AddComponent<BindableDataStore>();
    row->AddComponent<Platform::Button>();
    auto* binder = row->AddComponent<ButtonEnabledBinder>();
    binder->_source.Component = store;
    binder->_source.MemberName = "GetBoolean";
    binder->_source.Params = "enabled";
    row->SetActive(true);
    store->SetValue("enabled", i % 2 == 0);
    stores.push_back(store);
  }
  for (BindableDataStore* s : stores) s->MakeBindReadyAndRebindAll();  // warm-up
  ::Testing::AllocationCounter counter;
  for (int pass = 0; pass < 10; ++pass) {
    for (BindableDataStore* s : stores) {
      s->MakeBindReadyAndRebindAll();
      // Rebinds the same getter by member name too, so both ways of starting a rebind are
      // measured.
      s->RebindProperty("GetBoolean");
    }
  }
  EXPECT_EQ(counter.Stop(), 0u);
  // A zero count would also come from rebinds that did nothing, so the final states are checked:
  // even rows are enabled, odd rows are not.
  EXPECT_TRUE(stores[0]->gameObject()->GetComponent<Platform::Button>()->interactable());
  EXPECT_FALSE(stores[1]->gameObject()->GetComponent<Platform::Button>()->interactable());
}

}  // namespace
}  // namespace Lumora::Binding::Testing
