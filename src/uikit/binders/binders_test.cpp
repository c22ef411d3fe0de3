// Tests of the widget binders: object switches, states and comparisons, graphics and images, transforms
// (two-way), animators, the text input, and the number and text labels with their counting tween.
#include <map>

#include "platform/ui_event_system.h"
#include "testing/alloc_counter.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binders/forwarding_binders.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/binders/localized_text_binders.h"
#include "uikit/binders/object_binders.h"
#include "uikit/binders/pointer_slider_binders.h"
#include "uikit/binders/text_binders.h"
#include "uikit/binding/binding_test_fixture.h"

namespace Lumora::Binding::Testing {
namespace {

// Data source for the binders under test. Its getters hand out the public fields, so a test sets a
// field and then rebinds. Its setters leave those fields alone and append to a list, so each
// write-back can be counted and compared while the next read still gives the old value.
class WidgetModel : public APropertyBindableBehaviour {
 public:
  bool flag = false;
  std::int32_t number = 0;
  float amount = 0.0f;
  std::string text;
  Platform::Color tint;
  Platform::Sprite* icon = nullptr;
  glm::vec3 pos{0.0f};
  std::vector<glm::vec3> reported;
  std::vector<std::string> typed;
  std::pair<std::int32_t, std::int32_t> pair{0, 0};
  DeltaProp delta;
  // Shared by SetWhole and SetFlags, so a test that uses both has to clear it in between.
  std::vector<std::int32_t> ints;
  std::vector<bool> bools;
  std::int32_t flags = 0;
  std::int32_t presses = 0;
  TemplateArgs args;
  bool throwInEcho = false;

  bool Flag() const { return flag; }
  std::int32_t Number() const { return number; }
  float Amount() const { return amount; }
  std::string Text() const { return text; }
  void SetText(std::string v) { typed.push_back(v); }
  Platform::Color Tint() const { return tint; }
  Platform::Sprite* Icon() const { return icon; }
  glm::vec3 Pos() const { return pos; }
  std::pair<std::int32_t, std::int32_t> Pair() const { return pair; }
  TemplateArgs Args() const { return args; }
  DeltaProp Delta() const { return delta; }
  // A constant 0, so a slider bound to it starts from a known value and what lands in ints came
  // from the widget.
  std::int32_t Whole() const { return 0; }
  void SetWhole(std::int32_t v) { ints.push_back(v); }
  bool On() const { return flag; }
  void SetOn(bool v) { bools.push_back(v); }
  std::int32_t Flags() const { return flags; }
  void SetFlags(std::int32_t v) { ints.push_back(v); }
  void Press() { ++presses; }
  // The brackets show in the label that the text passed through this method, and in which form the
  // key arrived: a key translated beforehand gives "[PRE]", not "[pre]".
  std::string Echo(const std::string& key) {
    if (throwInEcho) throw std::runtime_error("echo failed");
    return "[" + key + "]";
  }
  void SetPos(glm::vec3 v) { reported.push_back(v); }

  using APropertyBindableBehaviour::RebindAll;
  using APropertyBindableBehaviour::RebindProperty;

  // The names given here are what the tests pass as member strings and what the prefab JSON uses
  // as type and MemberName, so a rename has to be made in those places too.
  static void Describe(Platform::ClassBuilder<WidgetModel>& c) {
    // A named list keeps its backing array alive to the end of the function, so all the calls
    // below can share it.
    const std::initializer_list<std::string> b = {"Bindable"};
    c.Name("Tests.WidgetModel").Base<APropertyBindableBehaviour>();
    c.Property("Flag", &WidgetModel::Flag, b)
        .Property("Number", &WidgetModel::Number, b)
        .Property("Amount", &WidgetModel::Amount, b)
        .Property("Text", &WidgetModel::Text, &WidgetModel::SetText, b)
        .Property("Tint", &WidgetModel::Tint, b)
        .Property("Icon", &WidgetModel::Icon, b)
        .Property("Pos", &WidgetModel::Pos, &WidgetModel::SetPos, b)
        .Property("Pair", &WidgetModel::Pair, b)
        .Property("Args", &WidgetModel::Args, b)
        .Method("Echo", &WidgetModel::Echo, b)
        .Property("Delta", &WidgetModel::Delta, b)
        .Property("Whole", &WidgetModel::Whole, &WidgetModel::SetWhole, b)
        .Property("On", &WidgetModel::On, &WidgetModel::SetOn, b)
        .Property("Flags", &WidgetModel::Flags, &WidgetModel::SetFlags, b)
        .Method("Press", &WidgetModel::Press, {"Callable"});
  }
};

// Common fixture: one model on a "Screen" object, with binders added one at a time through On.
// Changing a model field does nothing by itself; the tests then call Rebind, RebindAll or Step.
class Widgets : public BindingTest {
 protected:
  // Runs once per test suite, and LocalizedText inherits it, so the registrations are repeated
  // when both suites run in one process.
  static void SetUpTestSuite() {
    BindingTest::SetUpTestSuite();
    RegisterBinderClasses();
    Platform::ComponentCatalogue().Add<WidgetModel>();
  }
  void SetUp() override {
    BindingTest::SetUp();
    // The tween runner is reached through a static accessor and so is shared between tests;
    // leftovers would spoil the check that no tween remains.
    Platform::Tweens::Main().Clear();
    model = Make("Screen")->AddComponent<WidgetModel>();
  }
  // Advances the frame first and the tweens second, so a test can read the tweened text as soon as
  // this returns.
  void Step(double seconds) {
    Frame(seconds);
    Platform::Tweens::Main().Update();
  }
  // A binder on a new object that also carries a widget W.
  template <class B, class W = void>
  B* On(const std::string& member, const std::function<void(B&)>& configure = {}) {
    // The widget is added before configure runs, so configure can already fetch it with
    // GetComponent. Fields set in configure count for the first bind, which is why tests can check
    // results right after On returns.
    return AddBinder<B>(model, member, {}, [&](B& b) {
      // With the default W of void no widget is added, as for binders that work on plain objects.
      if constexpr (!std::is_void_v<W>) b.gameObject()->template AddComponent<W>();
      if (configure) configure(b);
    });
  }
  WidgetModel* model = nullptr;
};

TEST_F(Widgets, ObjectSwitches) {
  // Revert shows the object for false; an own-object binder switches itself off and is skipped after.
  model->flag = true;
  auto* reverted = On<GameObjectEnableBinder>("Flag", [](GameObjectEnableBinder& b) { b._revert = true; });
  EXPECT_FALSE(reverted->gameObject()->activeSelf());
  model->flag = false;
  // The flag is now false, which under _revert would show the object again; it stays hidden
  // because the rebind does not reach a binder whose object is inactive.
  model->RebindAll();
  EXPECT_FALSE(reverted->gameObject()->activeSelf());  // inactive binders are skipped

  struct Case {
    float value;
    bool active;
  };
  Platform::GameObject* target = Make("Target");
  // Brackets the tolerance of the float comparison around 0.5: a difference of 0.000005 still
  // counts as equal, one of 0.00002 does not.
  for (const Case& c : {Case{0.500005f, true}, Case{0.50002f, false}}) {
    model->amount = c.value;
    On<GameObjectsEnableBySingleBinder>("Amount", [&](GameObjectsEnableBySingleBinder& b) {
      b._gameObjects = {target};
      b._targetValue = 0.5f;
    });
    EXPECT_EQ(target->activeSelf(), c.active) << c.value;
  }
  // One value below the target, one equal and one above: 2 gives false, 3 and 4 give true.
  for (int v : {2, 3, 4}) {
    model->number = v;
    On<GameObjectsEnableByIntBinder>("Number", [&](GameObjectsEnableByIntBinder& b) {
      b._gameObjects = {target};
      b._compareType = Lumora::Utils::ECompareType::EqualAndMore;
      b._targetValue = 3;
    });
    EXPECT_EQ(target->activeSelf(), v >= 3) << v;
  }
}

TEST_F(Widgets, StateBindersTouchOnlyWhatChanges) {
  Platform::GameObject* a = Make("A");
  Platform::GameObject* b = Make("B");
  model->number = 2;
  auto* states = On<GameObjectStateBinder>("Number", [&](GameObjectStateBinder& s) {
    // The object a stands at index 0 and at index 2. With number 2 it must end up active although
    // its entry at index 0 is not the chosen one, so the result may not depend on the order in
    // which entries are handled.
    s._stateObjects = {a, b, a};
  });
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  // Index 5 is past the three entries, so no entry is chosen and both objects go off.
  model->number = 5;
  states->Rebind();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());

  std::vector<GameObjectStatePairBinder::Pair> pairs;
  for (int i = 0; i < 3; ++i) pairs.push_back({Make("T" + std::to_string(i)), Make("F" + std::to_string(i))});
  // Index 1 picks the middle pair: T1 is shown and F1 hidden.
  model->number = 1;
  auto* pairBinder =
      On<GameObjectStatePairBinder>("Number", [&](GameObjectStatePairBinder& p) { p._stateObjects = pairs; });
  EXPECT_TRUE(pairs[1].True->activeSelf());
  EXPECT_FALSE(pairs[1].False->activeSelf());
  model->number = 3;  // outside the list: every pair shows False, no error
  // Cleared here so that the count below covers this one rebind.
  _log.Clear();
  pairBinder->Rebind();
  for (const auto& p : pairs) {
    EXPECT_FALSE(p.True->activeSelf());
    EXPECT_TRUE(p.False->activeSelf());
  }
  EXPECT_EQ(_log.Count(), 0u);
}

TEST_F(Widgets, GraphicsAndImages) {
  auto sprite = Platform::Sprite::Create("Gun");
  model->number = 4;  // no pair matches
  auto* enumImage = On<ImageEnumBinder, Platform::Image>("Number", [&](ImageEnumBinder& b) {
    // The colour must be set in configure, before the first bind turns the image transparent; the
    // binder keeps it and puts it back once a sprite is found.
    b.gameObject()->GetComponent<Platform::Image>()->color = {0.2f, 0.3f, 0.4f, 1.0f};
    b._makeTransparentOnNullSprite = true;
    // The single pair maps 1 to the sprite, so 4 leaves the image without one and 1 finds it.
    b._stateObjects = {{1, sprite}};
  });
  auto* image = enumImage->gameObject()->GetComponent<Platform::Image>();
  EXPECT_EQ(image->sprite, nullptr);
  EXPECT_EQ(image->color, Platform::Color::Clear());
  model->number = 1;
  enumImage->Rebind();
  EXPECT_EQ(image->sprite, sprite.get());
  EXPECT_EQ(image->color, (Platform::Color{0.2f, 0.3f, 0.4f, 1.0f}));  // the colour it woke with

  model->icon = sprite.get();
  auto* overridden = On<ImageBinder, Platform::Image>("Icon", [](ImageBinder& b) {
    b._options._override = true;
    b._options._disableOnNullSprite = true;
  });
  auto* second = overridden->gameObject()->GetComponent<Platform::Image>();
  EXPECT_EQ(second->overrideSprite, sprite.get());
  EXPECT_FALSE(second->enabled());  // follows the own sprite, which is still none

  model->number = 7;
  _log.Clear();
  auto* states = On<GraphicColorStateBinder, Platform::Image>("Number", [](GraphicColorStateBinder& b) {
    b._widget = b.gameObject()->GetComponent<Platform::Image>();
    // One colour means index 0 is the only valid one. Value 7 logs an error and leaves the image
    // white, whereas GameObjectStatePairBinder takes an index outside its list silently.
    b._stateObjects = {Platform::Color::Black()};
  });
  EXPECT_TRUE(_log.Contains("Index was outside the bounds"));
  EXPECT_EQ(states->gameObject()->GetComponent<Platform::Image>()->color, Platform::Color::White());

  // Reversed fill is one minus the value: 1 - 0.25 = 0.75.
  model->amount = 0.25f;
  auto* fill = On<ImageFillAmountBinder, Platform::Image>(
      "Amount", [](ImageFillAmountBinder& b) { b._reversed = true; });
  EXPECT_FLOAT_EQ(fill->gameObject()->GetComponent<Platform::Image>()->fillAmount(), 0.75f);
  model->amount = 0.5f;
  On<GraphicAlphaBinder, Platform::Image>("Amount");
  model->flag = true;
  // No colours are configured, so the expected red is a default of the binder, the one it picks
  // for a true flag under _revert.
  auto* colored = On<GraphicColorBooleanBinder, Platform::Image>(
      "Flag", [](GraphicColorBooleanBinder& b) { b._revert = true; });
  EXPECT_EQ(colored->gameObject()->GetComponent<Platform::Image>()->color, (Platform::Color{1, 0, 0, 1}));
}

TEST_F(Widgets, VectorAndSpriteFieldsComeFromPrefabData) {
  // Both binders sit on children and find their model on the root by path and registered type
  // name. The arrays have to arrive as vectors for the scales, and the two keys as sprites.
  const auto& prefab = _scenes.LoadPrefabFromJson("Card", R"({"object": {"name": "Card",
      "components": [{"type": "Tests.WidgetModel"}],
      "children": [
        {"name": "Scale", "components": [{"type": "Lumora.Binding.LocalScaleBooleanBinder", "fields": {
            "_source": {"Component": {"path": "Card", "type": "Tests.WidgetModel"}, "MemberName": "Flag"},
            "_true": [2, 2, 1], "_false": [0.5, 0.5, 1]}}]},
        {"name": "Icon", "components": [{"type": "Platform.UI.Image"},
            {"type": "Lumora.Binding.ImageInt32Binder", "fields": {
                "_source": {"Component": {"path": "Card", "type": "Tests.WidgetModel"}, "MemberName": "Number"},
                "_sprites": ["card_common", "card_rare"]}}]}]}})");
  // The instance carries its own WidgetModel, so the fixture's model plays no part here and the
  // changes below go to copy.
  Platform::GameObject* card = Platform::Instantiate(prefab);
  auto* copy = card->GetComponent<WidgetModel>();
  Platform::GameObject* scale = card->transform().GetChild(0)->gameObject();
  Platform::GameObject* icon = card->transform().GetChild(1)->gameObject();
  // A fresh model has flag false and number 0, so the first bind uses _false for the scale and
  // index 0 for the sprite.
  EXPECT_EQ(scale->transform().localScale, glm::vec3(0.5f, 0.5f, 1));
  // Compares pointers, so the key in the prefab must resolve to the same sprite object that ByKey
  // returns.
  EXPECT_EQ(icon->GetComponent<Platform::Image>()->sprite, Platform::Sprite::ByKey("card_common").get());
  copy->flag = true;
  copy->number = 1;
  // Called on the root's model, yet it has to reach the binders on the child objects.
  copy->RebindAll();
  EXPECT_EQ(scale->transform().localScale, glm::vec3(2, 2, 1));
  EXPECT_EQ(icon->GetComponent<Platform::Image>()->sprite->name, "card_rare");
}

TEST_F(Widgets, TwoWayTransformsAndInput) {
  model->pos = {3, 4, 5};
  auto* anchored = On<AnchoredPositionBinder, Platform::RectTransform>("Pos");
  auto* rect = anchored->gameObject()->GetComponent<Platform::RectTransform>();
  // The rect has two axes, so the 5 in z is dropped on the way in.
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(3, 4));
  rect->anchoredPosition = {7, 8};  // moved by a drag: reported every frame without a rebind
  Step(0.1);
  Step(0.1);
  // Two steps must give at least two reports, although the position did not change between them.
  ASSERT_GE(model->reported.size(), 2u);
  // On the way back z is filled with 0; the model's own 5 is not kept.
  EXPECT_EQ(model->reported.back(), glm::vec3(7, 8, 0));

  model->text = "abc";
  auto* input = On<InputBinder, Platform::TextInput>("Text");
  auto* field = input->gameObject()->GetComponent<Platform::TextInput>();
  EXPECT_EQ(field->text(), "abc");
  EXPECT_TRUE(model->typed.empty());  // the bind's own write does not echo
  // An edit from the widget's side, unlike the bind's write, must reach the model's setter, and
  // exactly once.
  field->SetText("abcd");
  EXPECT_EQ(model->typed, (std::vector<std::string>{"abcd"}));

  model->flag = true;
  auto* animator = On<AnimatorBinder, Platform::AnimatorRecord>(
      "Flag", [](AnimatorBinder& b) { b._variableName = "Open"; });
  // The two binds see true and then false, and together they must fire the trigger a single time.
  model->flag = false;
  animator->Rebind();
  EXPECT_EQ(animator->gameObject()->GetComponent<Platform::AnimatorRecord>()->FiredTriggers(),
            (std::vector<std::string>{"Open"}));
}

TEST_F(Widgets, NumberLabelsFormatAndCount) {
  struct Case {
    std::int32_t value;
    const char* shown;
  };
  // The minimum size counts digits and not the sign, so -7 becomes "-007". Zero is not padded and
  // shows as "0".
  auto* label = On<TextProInt32Binder, Platform::TextLabel>(
      "Number", [](TextProInt32Binder& b) { b._stringMinSize = 3; });
  auto* text = label->gameObject()->GetComponent<Platform::TextLabel>();
  for (const Case& c : {Case{7, "007"}, Case{-7, "-007"}, Case{0, "0"}}) {
    model->number = c.value;
    label->Rebind();
    EXPECT_EQ(text->text(), c.shown);
  }
  auto* plain = On<TextProInt32Binder, Platform::TextLabel>("Number");
  EXPECT_EQ(plain->gameObject()->GetComponent<Platform::TextLabel>()->text(), "0");

  struct FloatCase {
    float value;
    const char* shown;
  };
  // -0.125 is exact in binary and lies halfway between -0.12 and -0.13; the tie goes to the even
  // digit, which gives "-0.12".
  for (const FloatCase& c : {FloatCase{2.5f, "2.50"}, FloatCase{-0.125f, "-0.12"}}) {
    model->amount = c.value;
    auto* f = On<TextProSingleBinder, Platform::TextLabel>("Amount");
    EXPECT_EQ(f->gameObject()->GetComponent<Platform::TextLabel>()->text(), c.shown);
  }

  model->number = 10;
  auto* counter = On<TextProInt32Binder, Platform::TextLabel>("Number", [](TextProInt32Binder& b) {
    // The tween counts from the shown number to the new one; its length depends on the direction,
    // as the steps below show.
    b._useTween = true;
    b._zeroPlaceholder = "-";
  });
  auto* shown = counter->gameObject()->GetComponent<Platform::TextLabel>();
  EXPECT_EQ(shown->text(), "10");  // the first bind after activation does not count
  model->number = 40;
  counter->Rebind();
  // Halfway through the 1.5 second rise. The range below is open on both sides, so the test does
  // not fix the easing curve.
  Step(0.75);
  const int mid = std::stoi(shown->text());
  EXPECT_GT(mid, 10);
  EXPECT_LT(mid, 40);
  // 0.75 + 0.8 = 1.55 seconds, just past the end of the rise.
  Step(0.8);
  EXPECT_EQ(shown->text(), "40");  // 1.5 s to grow
  model->number = 10;
  counter->Rebind();
  Step(0.51);
  EXPECT_EQ(shown->text(), "10");  // 0.5 s to fall
  model->number = 0;
  // No Step follows: zero shows its placeholder at once instead of being counted down to.
  counter->Rebind();
  EXPECT_EQ(shown->text(), "-");

  // A fall started during a rise ends on the new value: the new bind replaces the running count.
  model->number = 100;
  counter->Rebind();  // counts from 10 (the last non-zero value)
  Step(0.3);
  model->number = 50;
  counter->Rebind();
  // 0.3 + 2.0 seconds is longer than a full rise, so if the count to 100 were still running it
  // would have finished too and could leave 100 in the label.
  Step(2.0);
  EXPECT_EQ(shown->text(), "50");
  Platform::DestroyImmediate(counter->gameObject());  // a running count ends with its binder
  model->number = 1;
  EXPECT_EQ(Platform::Tweens::Main().Count(), 0u);
}

// Guards the hot path: rebinding twenty number labels every frame must not touch the heap once
// their buffers have grown.
TEST_F(Widgets, NumberLabelsRebindWithoutAllocating) {
  std::vector<TextProInt32Binder*> labels;
  for (int i = 0; i < 20; ++i) labels.push_back(On<TextProInt32Binder, Platform::TextLabel>("Number"));
  // Seven digits, while the loop below reaches at most 49 * 37 = 1813, so no later text needs a
  // larger buffer than the warm-up made.
  model->number = 1234567;
  model->RebindAll();  // warm-up: the labels grow to their longest text
  ::Testing::AllocationCounter counter;
  for (int frame = 0; frame < 50; ++frame) {
    model->number = frame * 37;
    model->RebindAll();
  }
  EXPECT_EQ(counter.Stop(), 0u);
  // Shows that the measured rebinds did write text; a count of zero would mean nothing if the
  // binders had been skipped.
  EXPECT_EQ(labels[0]->gameObject()->GetComponent<Platform::TextLabel>()->text(), std::to_string(49 * 37));
}

TEST_F(Widgets, UpperCaseGoesPerCodePoint) {
  // Mixes one-byte and two-byte UTF-8 letters, which a byte-by-byte conversion could not handle.
  // The distances differ too: ж lies 32 code points above its capital and ё 80, so a single fixed
  // offset would fail. Spaces and digits pass through.
  EXPECT_EQ(ToUpperInvariant("abc é ж ё 1"), "ABC É Ж Ё 1");
  model->text = "привет";
  auto* b = On<TextProBinder, Platform::TextLabel>("Text", [](TextProBinder& t) { t._makeUpperCase = true; });
  EXPECT_EQ(b->gameObject()->GetComponent<Platform::TextLabel>()->text(), "ПРИВЕТ");
}

TEST_F(Widgets, TextLabelCopiesNoLongTextBeyondItsRead) {
  model->text = std::string(64, 'x');  // past the short-string buffer
  auto* b = On<TextProBinder, Platform::TextLabel>("Text");
  ::Testing::AllocationCounter read;
  // Text returns by value, so one read of a long string has a heap cost of its own; it is measured
  // alone first and serves as the baseline.
  const std::string copy = model->Text();
  const std::size_t perRead = read.Stop();
  ::Testing::AllocationCounter counter;
  // The first bind has already sized the label's buffer for these 64 characters, so anything above
  // the baseline would be an extra copy made between getter and label.
  b->Rebind();
  EXPECT_EQ(counter.Stop(), perRead);  // the getter's result only: the label keeps its buffer
  EXPECT_EQ(b->gameObject()->GetComponent<Platform::TextLabel>()->text(), copy);
}

// Adds a label and a small in-memory translation table to the widget fixture, and records which
// keys the binders ask for.
class LocalizedText : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    // The hook is static and its lambda captures this fixture, so it is only usable while the
    // fixture lives; every test installs its own before it adds a binder.
    ABinder::LocalizerFunc = [this](const std::string& key) {
      asked.push_back(key);
      auto it = table.find(key);
      // An unknown key comes back unchanged, and the tests that use "missing" run on that result.
      return it != table.end() ? it->second : key;
    };
  }
  // A binder on a label whose scene text is sceneText.
  template <class B>
  Platform::TextLabel* Label(const std::string& member, const std::function<void(B&)>& configure = {},
                             const std::string& params = {}, const std::string& sceneText = {}) {
    // The scene text is written before configure and before the first bind, because some binders
    // use it as their template. The params string is what a bound method such as Echo receives.
    B* binder = AddBinder<B>(model, member, params, [&](B& b) {
      b.gameObject()->template AddComponent<Platform::TextLabel>()->SetText(sceneText);
      if (configure) configure(b);
    });
    return binder->gameObject()->template GetComponent<Platform::TextLabel>();
  }
  std::map<std::string, std::string> table{{"score", "Score {0} of {1}"}, {"kills", "Kills"}, {"pre", "PRE"}};
  // Keys in the order they were looked up, so a test can check both the order and that no needless
  // lookup was made.
  std::vector<std::string> asked;
};

TEST_F(LocalizedText, TemplatesFillMissingArgumentsWithEmptyText) {
  model->number = 5;
  // Builds a configure callback for a given key. The inner lambda copies the pointer, not the
  // text, so pass string literals.
  auto key = [](const char* k) { return [k](TextProL10nInt32ParamBinder& b) { b._key = k; }; };
  // One argument meets two placeholders: {0} becomes 5 and {1} becomes nothing, while the space
  // before it stays.
  EXPECT_EQ(Label<TextProL10nInt32ParamBinder>("Number", key("score"))->text(), "Score 5 of ");
  // The table has no "missing", so the label's own scene text serves as the template.
  EXPECT_EQ(Label<TextProL10nInt32ParamBinder>("Number", key("missing"), {}, "Scene {0}")->text(), "Scene 5");

  auto params = [](TextProL10nParamsBinder& b) { b._key = "score"; };
  // Three arguments of different types for a template with two placeholders: the surplus 2.5 is
  // ignored.
  model->args = {std::int64_t{1}, std::string("b"), 2.5};
  EXPECT_EQ(Label<TextProL10nParamsBinder>("Args", params)->text(), "Score 1 of b");
  model->args = {std::int64_t{1}};
  EXPECT_EQ(Label<TextProL10nParamsBinder>("Args", params)->text(), "Score 1 of ");
  model->args = {std::string("x")};
  // This binder is given no key and formats the scene text directly.
  EXPECT_EQ(Label<TextProParamsBinder>("Args", {}, {}, "<{0}>")->text(), "<x>");

  // A placeholder beyond the arguments fails the bind and leaves the label as it was.
  _log.Clear();
  // Unlike the translated "score" template, where the missing {1} was left blank, this scene
  // template asks for {1} with only {0} available, and that is an error.
  EXPECT_EQ(Label<TextProL10nInt32ParamBinder>("Number", key("missing"), {}, "only {1}")->text(), "only {1}");
  EXPECT_TRUE(_log.Contains("Exception GameObject name"));
}

TEST_F(LocalizedText, PreAndPostTranslation) {
  model->text = "kills";
  // Without Pre the value is read first and then translated: "kills" becomes "Kills".
  EXPECT_EQ(Label<TextProL10nBinder>("Text")->text(), "Kills");
  EXPECT_EQ(Label<TextProL10nKeyBinder>("Text")->text(), "Kills");
  auto pre = [](TextProL10nBinder& b) { b._translateBy = TextProL10nBinder::TypeTranslate::Pre; };
  // With Pre the parameter is translated before the call: "pre" becomes "PRE", and Echo then wraps
  // it.
  EXPECT_EQ(Label<TextProL10nBinder>("Echo", pre, "pre")->text(), "[PRE]");
  EXPECT_EQ(Label<TextProL10nBinder>("Text", pre)->text(), "");  // Pre on a plain property: empty

  // The parameter goes back even when the getter throws.
  TextProL10nBinder* b = AddBinder<TextProL10nBinder>(model, "Echo", "pre", [&](TextProL10nBinder& t) {
    t.gameObject()->AddComponent<Platform::TextLabel>();
    pre(t);
  });
  model->throwInEcho = true;
  // The exception has to stay inside Rebind, since nothing here catches it, and the binder must
  // still work on the next call.
  b->Rebind();
  model->throwInEcho = false;
  b->Rebind();
  EXPECT_EQ(b->gameObject()->GetComponent<Platform::TextLabel>()->text(), "[PRE]");

  // Drops the lookups made by the binders above, so the list compared below belongs to one bind.
  asked.clear();
  auto ext = [](TextProL10nBinderExt& e) {
    e._prefix = "";
    e._postfix = "kills";
  };
  model->text = "pre";
  EXPECT_EQ(Label<TextProL10nBinderExt>("Text", ext)->text(), "PREKills");
  EXPECT_EQ(asked, (std::vector<std::string>{"pre", "kills"}));  // no localizer call for the empty prefix

  // With no localizer the bind must report the problem in the log rather than call an empty
  // function.
  ABinder::LocalizerFunc = nullptr;
  _log.Clear();
  Label<TextProL10nBinder>("Text");
  EXPECT_TRUE(_log.Contains("No localizer is installed"));
}

TEST_F(LocalizedText, PairsPrefixesAndInput) {
  // The two halves go to two labels: the first to the binder's own label, the second to the one
  // below its first child.
  model->pair = {0, 12};
  PropertyBarTextProInt32Binder* bar =
      AddBinder<PropertyBarTextProInt32Binder>(model, "Pair", {}, [&](auto& b) {
        b.gameObject()->template AddComponent<Platform::TextLabel>();
        Platform::GameObject* child = Make("Bottom", b.gameObject());
        // The second label sits one level further down, so the binder has to search below the
        // child and not just on it.
        Make("Deep", child)->AddComponent<Platform::TextLabel>();
        b._zeroPlaceholder = "-";
        b._stringMinSize = 3;
      });
  EXPECT_EQ(bar->gameObject()->GetComponent<Platform::TextLabel>()->text(), "-");
  // The 12 is padded to three digits, while the 0 in the first label became the placeholder and
  // was not padded.
  EXPECT_EQ(
      bar->transform()->GetChild(0)->GetChild(0)->gameObject()->GetComponent<Platform::TextLabel>()->text(),
      "012");

  model->number = 42;
  auto* ext = On<TextProInt32BinderExt, Platform::TextLabel>("Number", [](TextProInt32BinderExt& b) {
    b._prefix = "Level is ";  // longer than the 7-character buffer: left out whole
    b._postfix = "!";
  });
  // Only the part that does not fit is dropped; the number and the one-character postfix remain.
  EXPECT_EQ(ext->gameObject()->GetComponent<Platform::TextLabel>()->text(), "42!");

  model->text = "name";
  auto* input = On<TextProInputBinder, Platform::TextInput>("Text");
  auto* field = input->gameObject()->GetComponent<Platform::TextInput>();
  EXPECT_TRUE(model->typed.empty());
  field->SetText("names");
  EXPECT_EQ(model->typed, (std::vector<std::string>{"names"}));
  // A readonly binder still fills the field, but edits made there do not travel back, so typed
  // keeps its single entry.
  auto* readonly =
      On<TextProInputBinder, Platform::TextInput>("Text", [](TextProInputBinder& b) { b._readonly = true; });
  readonly->gameObject()->GetComponent<Platform::TextInput>()->SetText("x");
  EXPECT_EQ(model->typed.size(), 1u);
}

TEST_F(Widgets, PointerDownTimings) {
  auto make = [&](float delay) {
    // Created inactive so that target, method and delay are set before the component wakes;
    // SetActive then starts it.
    Platform::GameObject* o = Make("Hold", nullptr, false);
    auto* b = o->AddComponent<PointerDownBinder>();
    b->_target = model;
    b->_methodName = "Press";
    b->_delaySeconds = delay;
    o->SetActive(true);
    return o;
  };
  using Platform::EventSystem;
  struct Case {
    float delay;
    double releaseAfter;  // seconds held, in 0.1 s frames
    double dragAt;        // < 0: no drag
    int runs;
  };
  // A press runs once without a delay, once when released at 0.2 before the 0.5 delay is over, and
  // once when held past it, so the release adds no second run. A drag begun at 0.3, before the
  // delay ends, cancels the press for good.
  for (const Case& c :
       {Case{0, 0.3, -1, 1}, Case{0.5f, 0.2, -1, 1}, Case{0.5f, 1.0, -1, 1}, Case{0.5f, 1.0, 0.3, 0}}) {
    model->presses = 0;
    Platform::GameObject* o = make(c.delay);
    EventSystem::PointerDown(*o);
    // The margin absorbs rounding: three additions of 0.1 give slightly more than 0.3, and a plain
    // comparison would lose the third frame.
    for (double t = 0.1; t <= c.releaseAfter + 1e-9; t += 0.1) {
      Step(0.1);
      // Compares with a tolerance for the same reason, so the drag begins right after the third
      // frame.
      if (c.dragAt >= 0 && std::fabs(t - c.dragAt) < 1e-6) EventSystem::BeginDrag(*o);
    }
    EventSystem::PointerUp(*o);
    EXPECT_EQ(model->presses, c.runs) << c.delay << " " << c.releaseAfter << " " << c.dragAt;
  }
}

TEST_F(Widgets, PointerDownPeriodicalRepeatsWhileHeld) {
  Platform::GameObject* o = Make("Repeat", nullptr, false);
  auto* b = o->AddComponent<PointerDownPeriodicalBinder>();
  b->_target = model;
  b->_methodName = "Press";
  o->SetActive(true);
  Platform::EventSystem::PointerDown(*o);
  for (int i = 0; i < 5; ++i) Step(0.1);  // 0.5 s
  Platform::EventSystem::PointerUp(*o);
  EXPECT_EQ(model->presses, 4);  // press, ~0.2, ~0.4, release
  model->presses = 0;
  // A tap has no frames in between, so just the press and the release count.
  Platform::EventSystem::Tap(*o);
  EXPECT_EQ(model->presses, 2);
}

// Runs the same pair of numbers in both directions: as a gain from 1000 to 3200 and, with revert,
// as a loss back to 1000.
TEST_F(Widgets, PropertyBarDrawsAStatAndItsChange) {
  for (bool revert : {false, true}) {
    model->delta = DeltaProp(1000, 3200, revert);
    model->delta.GlobalMaximum = 6000;
    model->delta.MaxValue = 6000;
    Platform::TextLabel* value = Make("Value")->AddComponent<Platform::TextLabel>();
    Platform::TextLabel* range = Make("Range")->AddComponent<Platform::TextLabel>();
    Platform::TextLabel* change = Make("Change")->AddComponent<Platform::TextLabel>();
    Platform::Image* fill = Make("Fill")->AddComponent<Platform::Image>();
    auto* bar = AddBinder<PropertyBarSliderBinder>(model, "Delta", {}, [&](PropertyBarSliderBinder& p) {
      p.gameObject()->AddComponent<Platform::Slider>();
      // The binder takes its second slider from the first child, so this object must be created
      // before any other child.
      Make("Bottom", p.gameObject())->AddComponent<Platform::Slider>();
      p._labelValue = value;
      p._labelMinMax = range;
      p._labelDelta = change;
      p._sliderBottomFill = fill;
      p._colorMore = {0, 1, 0, 1};
      p._colorLess = {1, 0, 0, 1};
    });
    auto* top = bar->gameObject()->GetComponent<Platform::Slider>();
    auto* bottom = bar->transform()->GetChild(0)->gameObject()->GetComponent<Platform::Slider>();
    // The sliders read the same in both directions: the top one ends at the smaller value and the
    // bottom one at the larger, and the strip between them is coloured as gain or loss.
    EXPECT_FLOAT_EQ(top->value(), 1000);
    EXPECT_FLOAT_EQ(bottom->value(), 3200);
    EXPECT_FLOAT_EQ(top->maxValue(), 6000);
    if (!revert) {
      EXPECT_EQ(fill->color, (Platform::Color{0, 1, 0, 1}));
      // 3200 - 1000 = 2200. The sign stands before the colour tag, and the tag is _colorMore
      // written as hex.
      EXPECT_EQ(change->text(), "+<color=#00FF00>2200");
      EXPECT_EQ(value->text(), "3200");
      EXPECT_EQ(range->text(), "3200/6000");
    } else {
      EXPECT_EQ(fill->color, (Platform::Color{1, 0, 0, 1}));
      // The amount is still 2200 without a minus of its own; the direction shows in the sign, the
      // colour and the value label, which now reads 1000.
      EXPECT_EQ(change->text(), "-<color=#FF0000>2200");
      EXPECT_EQ(value->text(), "1000");
    }
  }
}

TEST_F(Widgets, SlidersTogglesAndTextSwitch) {
  auto* whole = On<SliderInt32Binder, Platform::Slider>("Whole", [](SliderInt32Binder& b) {
    // The range is widened before the first bind so that -2.7 lies inside it.
    b.gameObject()->GetComponent<Platform::Slider>()->SetMinValue(-10);
    b.gameObject()->GetComponent<Platform::Slider>()->SetMaxValue(10);
  });
  EXPECT_TRUE(model->ints.empty());  // the first bind does not write back
  auto* slider = whole->gameObject()->GetComponent<Platform::Slider>();
  slider->SetValue(2.7f);
  slider->SetValue(-2.7f);
  // The fraction is cut toward zero: rounding would give 3 and -3, and flooring would give -3 for
  // the second.
  EXPECT_EQ(model->ints, (std::vector<std::int32_t>{2, -2}));

  auto* onOff = On<SliderBooleanBinder, Platform::Slider>("On");
  auto* s2 = onOff->gameObject()->GetComponent<Platform::Slider>();
  s2->SetValue(0.5f);
  s2->SetValue(0.51f);
  // The switch point belongs to false: exactly 0.5 is off, and only a value above it is on.
  EXPECT_EQ(model->bools, (std::vector<bool>{false, true}));

  model->ints.clear();
  model->flags = 1;
  // The mask 3 covers two bits and the model holds 1, so just one of them is set; the toggle
  // counts as on only when all bits of the mask are present.
  auto* flag =
      On<ToggleEnumFlagBinder, Platform::Toggle>("Flags", [](ToggleEnumFlagBinder& b) { b._value = 3; });
  auto* toggle = flag->gameObject()->GetComponent<Platform::Toggle>();
  EXPECT_FALSE(toggle->isOn());
  toggle->SetIsOn(true);
  // Changed without a rebind, so the write below must read the current flags. Switching on gave 1
  // | 3 = 3; switching off gives 7 with both mask bits removed, which is 4.
  model->flags = 7;
  toggle->SetIsOn(false);
  EXPECT_EQ(model->ints, (std::vector<std::int32_t>{3, 4}));

  Platform::GameObject* a = Make("A");
  Platform::GameObject* b = Make("B");
  // Matches neither entry, so both objects are switched off.
  model->text = "none";
  On<StringEqualBinder>("Text", [&](StringEqualBinder& s) { s._binds = {{"a", a}, {"b", b}}; });
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
}

// Stands for a container that serves many cells: it takes drag and drop events through one object
// and notes the kind of event with the name of the cell that sent it.
class Backpack : public Platform::MonoBehaviour, public IDragEventsReceiver, public IDropEventsReceiver {
 public:
  std::vector<std::string> events;
  void OnBeginDrag(DragEventsRedirector& item, Platform::PointerEventData&) override {
    events.push_back("begin " + item.name());
  }
  void OnDrag(DragEventsRedirector& item, Platform::PointerEventData&) override {
    events.push_back("drag " + item.name());
  }
  void OnEndDrag(DragEventsRedirector& item, Platform::PointerEventData&) override {
    events.push_back("end " + item.name());
  }
  void OnDrop(DropEventsRedirector& item, Platform::PointerEventData&) override {
    events.push_back("drop " + item.name());
  }
  void OnDragEnter(DropEventsRedirector& item, Platform::PointerEventData&) override {
    events.push_back("enter " + item.name());
  }
  void OnDragExit(DropEventsRedirector& item, Platform::PointerEventData&) override {
    events.push_back("exit " + item.name());
  }
};

TEST_F(Widgets, DragAndDropReachOneReceiverNamingTheCell) {
  Backpack* backpack = Make("Backpack")->AddComponent<Backpack>();
  auto cell = [&](const std::string& name) {
    // Inactive at first, because both redirectors look up their receiver in Awake and would log an
    // error if it were not set by then.
    Platform::GameObject* o = Make(name, nullptr, false);
    o->AddComponent<DragEventsRedirector>()->_receiver = backpack;
    o->AddComponent<DropEventsRedirector>()->_receiver = backpack;
    o->SetActive(true);
    return o;
  };
  Platform::GameObject* a = cell("A");
  Platform::GameObject* b = cell("B");
  Platform::EventSystem::PointerEnter(*b);  // plain hovering is not forwarded
  Platform::EventSystem::PointerExit(*b);
  Platform::EventSystem::BeginDrag(*a);
  Platform::EventSystem::Drag(*a);
  // Passing the dragged object marks this as a hover during a drag, the kind that is forwarded.
  Platform::EventSystem::PointerEnter(*b, a);
  Platform::EventSystem::Drop(*b, *a);
  Platform::EventSystem::PointerExit(*b, a);
  Platform::EventSystem::EndDrag(*a);
  // Drag events carry the name of the source cell A, and enter, drop and exit that of the target
  // cell B.
  EXPECT_EQ(backpack->events,
            (std::vector<std::string>{"begin A", "drag A", "enter B", "drop B", "exit B", "end A"}));

  // A receiver without the interface: logged once, nothing forwarded.
  Platform::GameObject* odd = Make("Odd", nullptr, false);
  // The model is a valid component but does not implement IDropEventsReceiver, so the cast in the
  // redirector yields null.
  odd->AddComponent<DropEventsRedirector>()->_receiver = model;
  _log.Clear();
  // Waking already looks up the receiver and logs the error; the two drops after it find the
  // warning spent and add nothing.
  odd->SetActive(true);
  Platform::EventSystem::Drop(*odd, *a);
  Platform::EventSystem::Drop(*odd, *a);
  EXPECT_EQ(_log.Count(), 1u);
}

TEST_F(Widgets, CollidersAndRawImages) {
  Platform::GameObject* o = Make("Hitbox");
  auto* box = o->AddComponent<Platform::BoxCollider>();
  auto* other = o->AddComponent<Platform::Collider>();
  model->flag = false;
  On<BoxColliderBinder>("Flag", [&](BoxColliderBinder& b) { b._collider = box; });
  // Only _false is assigned, so a false flag enables it, and the empty _true is passed over
  // without an error.
  On<ColliderBooleanBinder>("Flag", [&](ColliderBooleanBinder& b) { b._false = other; });
  EXPECT_FALSE(box->enabled);
  EXPECT_TRUE(other->enabled);
  _log.Clear();
  On<BoxColliderBinder>("Flag");  // no collider and no fallback: the bind fails, logged
  EXPECT_TRUE(_log.Contains("Exception GameObject name"));
}

}  // namespace
}  // namespace Lumora::Binding::Testing
