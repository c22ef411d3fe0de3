// Tests of the toggles, toggle groups and their binders, the smart slider and the alpha threshold,
// driven by clicks through the event system.
#include "uikit/widgets/smart_slider.h"
#include "uikit/widgets/toggles.h"
#include "uikit/widgets/widget_classes.h"

#include "uikit/binding/binding_test_fixture.h"

namespace Lumora::UI {
namespace {

using Lumora::Binding::APropertyBindableBehaviour;
using Platform::EventSystem;

// Stands in for a screen's model. Its setters keep a list of the values they receive, so a test
// can tell a write that came through a binding from a value the test put in the field itself.
class ChoiceModel : public APropertyBindableBehaviour {
 public:
  std::int32_t index = 0;
  bool on = false;
  bool announce = false;  // the setter rebinds its own name, as some screens do
  std::vector<std::int32_t> indexes;
  std::vector<bool> ons;
  std::int32_t Index() const { return index; }
  // The value is recorded and stored before the rebind, so a binder that reads Index again during
  // the announcement already gets the new value. The rebind runs inside the setter and may lead
  // back into it, which is why tests look at the last entry and not at how many there are.
  void SetIndex(std::int32_t v) {
    indexes.push_back(v);
    index = v;
    if (announce) RebindProperty("Index");
  }
  bool On() const { return on; }
  // Only records. The field keeps what the test gave it, so On() does not change when a binder
  // writes back.
  void SetOn(bool v) { ons.push_back(v); }
  static void Describe(Platform::ClassBuilder<ChoiceModel>& c) {
    c.Name("Tests.ChoiceModel")
        .Base<APropertyBindableBehaviour>()
        .Property("Index", &ChoiceModel::Index, &ChoiceModel::SetIndex, {"Bindable"})
        .Property("On", &ChoiceModel::On, &ChoiceModel::SetOn, {"Bindable"});
  }
};

class Toggles : public Lumora::Binding::Testing::BindingTest {
 protected:
  static void SetUpTestSuite() {
    BindingTest::SetUpTestSuite();
    // Brings in the binders as well as the widgets; ChoiceModel is known only to these tests and
    // is added on top.
    RegisterWidgetClasses();
    Platform::ComponentCatalogue().Add<ChoiceModel>();
  }
  void SetUp() override {
    BindingTest::SetUp();
    choice = Make("Choice")->AddComponent<ChoiceModel>();
  }
  GoToggle* MakeToggle(GoToggleGroup* group, std::int32_t index) {
    // Made inactive and switched on last, so the group and index are already set when the
    // components first become active.
    Platform::GameObject* o = Make("Toggle" + std::to_string(index), nullptr, false);
    o->AddComponent<Platform::Toggle>();
    GoToggle* t = o->AddComponent<GoToggle>();
    t->_toggleGroup = group;
    t->_toggleGroupIndex = index;
    o->SetActive(true);
    return t;
  }
  ChoiceModel* choice = nullptr;
};

TEST_F(Toggles, GroupKeepsOneOnAndBindsItsIndex) {
  auto* group = AddBinder<GoToggleGroup>(choice, "Index");
  GoToggle* a = MakeToggle(group, 0);
  GoToggle* b = MakeToggle(group, 1);
  EXPECT_EQ(group->ToggleCount(), 2u);
  // Clicking index 1 must turn the toggle at index 0 off and send 1 to the model's setter.
  EventSystem::PointerClick(*b->gameObject());
  EXPECT_FALSE(a->Toggle->isOn());
  EXPECT_TRUE(b->Toggle->isOn());
  EXPECT_EQ(choice->indexes.back(), 1);
  group->SwitchTo(9);  // no toggle carries it: all off, the setter still hears it
  EXPECT_FALSE(a->Toggle->isOn());
  EXPECT_FALSE(b->Toggle->isOn());
  EXPECT_EQ(choice->indexes.back(), 9);

  // A setter that announces its own name: the binding core's cap ends the echo and the group settles.
  choice->announce = true;
  _log.Clear();
  EventSystem::PointerClick(*a->gameObject());
  EXPECT_TRUE(a->Toggle->isOn());
  EXPECT_EQ(choice->index, 0);

  // A listener that disables a member mid-walk does not keep the others from their state.
  choice->announce = false;
  // At this point a is on and b is off. Switching to 1 turns b on, and its listener disables a
  // while the group is still going through its members; a must end up off all the same.
  b->Toggle->onValueChanged.AddListener([&](bool) { a->SetEnabled(false); });
  group->SwitchTo(1);
  EXPECT_TRUE(b->Toggle->isOn());
  EXPECT_FALSE(a->Toggle->isOn());
}

TEST_F(Toggles, StandaloneToggleAndBooleanBinder) {
  GoToggle* solo = MakeToggle(nullptr, 0);
  EventSystem::PointerClick(*solo->gameObject());
  // With no group to hold it on, a second click turns the toggle off again: off, on, off.
  EventSystem::PointerClick(*solo->gameObject());
  EXPECT_FALSE(solo->Toggle->isOn());

  choice->on = true;
  Platform::GameObject* o = Make("Bound", nullptr, false);
  o->AddComponent<Platform::Toggle>();
  o->AddComponent<GoToggle>();
  auto* binder = o->AddComponent<GoToggleBooleanBinder>();
  binder->_source.Component = choice;
  binder->_source.MemberName = "On";
  // Reverting works in both directions: the model's true shows as an unchecked toggle, and that
  // unchecked state is written back as true.
  binder->_revert = true;
  o->SetActive(true);
  EXPECT_FALSE(o->GetComponent<Platform::Toggle>()->isOn());
  ASSERT_FALSE(choice->ons.empty());
  EXPECT_TRUE(choice->ons.back());  // the bind echoes the bound value
}

TEST_F(Toggles, EngineToggleGroupBinderCountsEveryChild) {
  Platform::GameObject* panel = Make("Panel", nullptr, false);
  panel->AddComponent<Platform::ToggleGroup>();
  // Has no Toggle but still takes a place among the children: Label is 0, First is 1 and Second is
  // 2. Counting toggles alone would give First 0 and fail the checks below.
  Make("Label", panel);
  Platform::Toggle* first = Make("First", panel)->AddComponent<Platform::Toggle>();
  Platform::Toggle* second = Make("Second", panel)->AddComponent<Platform::Toggle>();
  auto* binder = panel->AddComponent<ToggleGroupBinder>();
  binder->_source.Component = choice;
  binder->_source.MemberName = "Index";
  // Set while the panel is still inactive, so the first bind already finds 1 and selects First.
  choice->index = 1;
  panel->SetActive(true);
  EXPECT_TRUE(first->isOn());
  EXPECT_FALSE(second->isOn());
  second->SetIsOn(true);
  EXPECT_EQ(choice->indexes.back(), 2);
}

TEST_F(Toggles, SmartSliderLimitsAndTexts) {
  Platform::GameObject* o = Make("Amount");
  Make("Track", o)->AddComponent<Platform::Slider>();
  SmartSlider* s = o->AddComponent<SmartSlider>();
  std::vector<std::int64_t> changes;
  s->OnValueChanged.Subscribe(
      [&](std::uint64_t, std::int64_t change, SmartSlider&) { changes.push_back(change); });
  // Starts at 10 in a range of 1 to 10, so the slider is already at its upper end and Increase has
  // to leave it there.
  s->Init(10, 1, 10);
  EXPECT_FALSE(s->CanIncrease());
  s->Increase();
  EXPECT_EQ(s->Value(), 10u);
  // 0 lies below the range and becomes 1. Listeners get the signed difference after limiting, 1 -
  // 10 = -9, although the value itself is unsigned.
  s->SetupValue(0);
  EXPECT_EQ(s->Value(), 1u);
  EXPECT_EQ(changes.back(), -9);
  s->SetValueText("15");
  EXPECT_EQ(s->Value(), 10u);
  // Text is taken whole or not at all: the leading 1 is not used, and the value stays 10.
  EXPECT_THROW(s->SetValueText("1x"), FormatException);
  EXPECT_EQ(s->Value(), 10u);
  // NaN compares false with every number, so it needs a defined result of its own: the minimum.
  // The value goes from 10 to 1.
  s->SetSliderProgress(std::nanf(""));
  EXPECT_EQ(s->Value(), 1u);
  s->SetSliderProgress(-3.0f);
  EXPECT_EQ(s->Value(), 1u);
  // Progress is cut down to a whole step, not rounded: 4.9 gives 4.
  s->SetSliderProgress(4.9f);
  EXPECT_EQ(s->Value(), 4u);
  EXPECT_EQ(o->transform().GetChild(0)->gameObject()->GetComponent<Platform::Slider>()->maxValue(), 10.0f);
}

TEST_F(Toggles, AlphaThresholdIsHalf) {
  Platform::GameObject* o = Make("Icon");
  auto* image = o->AddComponent<Platform::Image>();
  o->AddComponent<AlphaHitTestMinimumThreshold>();
  // The threshold is checked only after a frame has passed, which gives the component time to
  // apply it to the image.
  Frame();
  EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold, 0.5f);
}

}  // namespace
}  // namespace Lumora::UI
