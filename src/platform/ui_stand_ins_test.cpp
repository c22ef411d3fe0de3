// Tests of the UI stand-ins and the scene additions they rely on: sibling order, parenting that keeps
// world placement, references remapped by Instantiate, typed members of the catalogue, and pointer
// routing to the nearest handler.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui_canvas.h"
#include "platform/ui_event_system.h"
#include "platform/ui_execute_events.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

class Linker : public MonoBehaviour {
 public:
  ObjectRef<Component> target;
  std::vector<ObjectRef<GameObject>> others;
  static void Describe(ClassBuilder<Linker>& c) {
    c.Name("Tests.Linker").Field("target", &Linker::target).Field("others", &Linker::others);
  }
};

// Records the pointer events it receives as "<event>:<object>" lines ("+drag" while dragging).
class PointerLog : public MonoBehaviour,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IDropHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  // Borrowed from the fixture. It has to be set before the first event, since Note dereferences it
  // unchecked.
  std::vector<std::string>* log = nullptr;
  // The suffix reads the dragging flag at the moment of the call, so the log also shows whether an
  // event came before or after the drag began.
  void Note(const char* what, const PointerEventData& d) {
    log->push_back(std::string(what) + ":" + name() + (d.dragging ? "+drag" : ""));
  }
  void OnPointerClick(PointerEventData& d) override { Note("click", d); }
  void OnBeginDrag(PointerEventData& d) override { Note("begin", d); }
  void OnDrag(PointerEventData& d) override { Note("drag", d); }
  void OnEndDrag(PointerEventData& d) override { Note("end", d); }
  // Keeps the dragged object as well, so a test can check that the drop target is told what was
  // dropped on it.
  void OnDrop(PointerEventData& d) override {
    Note("drop", d);
    dropped = d.pointerDrag;
  }
  void OnPointerEnter(PointerEventData& d) override { Note("enter", d); }
  void OnPointerExit(PointerEventData& d) override { Note("exit", d); }
  GameObject* dropped = nullptr;
};

// A described struct that is no component; it tests nested values inside a vector field.
struct SpritePair {
  std::shared_ptr<Sprite> Value;
  glm::vec3 Offset{0.0f};
  static void Describe(ClassBuilder<SpritePair>& c) {
    c.Name("Tests.SpritePair").Field("Value", &SpritePair::Value).Field("Offset", &SpritePair::Offset);
  }
};

class PlainValues : public MonoBehaviour {
 public:
  glm::vec2 _size{0.0f};
  glm::vec3 _true{0.0f};
  glm::vec4 _tint{0.0f};
  glm::quat _turn{};
  // Starts non-null on purpose: the null in the test data must replace it, which a skipped field
  // would not do.
  std::shared_ptr<Sprite> _icon = Sprite::Create("default");
  std::vector<std::shared_ptr<Sprite>> _sprites;
  std::vector<SpritePair> _pairs;
  static void Describe(ClassBuilder<PlainValues>& c) {
    c.Name("Tests.PlainValues")
        .Field("_size", &PlainValues::_size)
        .Field("_true", &PlainValues::_true)
        .Field("_tint", &PlainValues::_tint)
        .Field("_turn", &PlainValues::_turn)
        .Field("_icon", &PlainValues::_icon)
        .Field("_sprites", &PlainValues::_sprites)
        .Field("_pairs", &PlainValues::_pairs);
  }
};

// The one-byte underlying type and the value 7 make the conversions visible: the enumeration goes
// in as std::uint8_t and comes out as std::int64_t.
enum class EKind : std::uint8_t { A = 0, B = 7 };

class Typed : public Object {
 public:
  // Added to each sum, so a right result also proves that the call reached this instance.
  int base = 10;
  int Add(int a, int b) const { return base + a + b; }
  EKind Kind() const { return EKind::B; }
  std::string Greet(std::string_view who) { return "hi " + std::string(who); }
  void Take(EKind k) { taken = static_cast<int>(k); }
  // Starts at a value no EKind has, so the test can tell that Take ran.
  int taken = -1;
  static void Describe(ClassBuilder<Typed>& c) {
    c.Name("Tests.Typed")
        .Method("Add", &Typed::Add)
        .Method("Greet", &Typed::Greet)
        .Method("Take", &Typed::Take);
    // Registered as a property with a marker, which the test finds again through HasMarker.
    c.Property("Kind", &Typed::Kind, {"Bindable"});
  }
};

using Lines = std::vector<std::string>;

class UIStandIns : public ::testing::Test {
 protected:
  // Creates the object in the active scene and, with a parent given, appends it below. Later
  // children lie over earlier ones in the pointer tests, so the order of Make calls matters there.
  GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, &_scenes.ActiveScene());
    if (parent != nullptr) o->transform().SetParent(&parent->transform());
    return o;
  }
  SceneManager _scenes;
};

TEST_F(UIStandIns, SiblingIndexClampsAndDetachKeepsWorldPlacement) {
  GameObject* root = Make("Root");
  GameObject* a = Make("A", root);
  GameObject* b = Make("B", root);
  GameObject* c = Make("C", root);
  // A negative index clamps to the front: A, B, C becomes C, A, B.
  c->transform().SetSiblingIndex(-5);
  EXPECT_EQ(root->transform().GetChild(0), &c->transform());
  // Too large an index clamps to the last place, 2, leaving C, B, A; the next call then gives B,
  // C, A.
  a->transform().SetSiblingIndex(99);
  EXPECT_EQ(a->transform().GetSiblingIndex(), 2);
  b->transform().SetAsFirstSibling();
  EXPECT_EQ(b->transform().GetSiblingIndex(), 0);

  // The parent's offset and scale both count: A's world x is 10 + 2 * 1 = 12.
  root->transform().localPosition = {10, 0, 0};
  root->transform().localScale = {2, 2, 2};
  a->transform().localPosition = {1, 0, 0};
  GameObject* other = Make("Other");
  other->transform().localPosition = {-3, 0, 0};
  // The second argument keeps the world placement. Under the unscaled Other, A needs a local scale
  // of 2 to keep its size.
  a->transform().SetParent(&other->transform(), true);
  EXPECT_NEAR(a->transform().position().x, 12.0f, 1e-5f);
  EXPECT_NEAR(a->transform().localScale.x, 2.0f, 1e-5f);
  // Only B and C are still children here, as A has moved to Other.
  root->transform().DetachChildren();
  EXPECT_EQ(root->transform().childCount(), 0);
  EXPECT_EQ(b->transform().parent(), nullptr);
}

TEST_F(UIStandIns, InstantiateRemapsReferencesIntoTheCopy) {
  ComponentCatalogue().Add<Linker>();
  ComponentCatalogue().Add<Button>();
  GameObject* outside = Make("Outside");
  GameObject* original = Make("Row");
  GameObject* child = Make("Icon", original);
  Button* button = child->AddComponent<Button>();
  Linker* link = original->AddComponent<Linker>();
  // The field is a reference to the base Component while the object is a Button, so the remapping
  // must work by identity and not by the declared type.
  link->target = button;
  // One reference inside the copied subtree and one outside, to show that only the first is
  // redirected.
  link->others = {ObjectRef<GameObject>(child), ObjectRef<GameObject>(outside)};
  GameObject* copy = Instantiate(*original);
  Linker* copied = copy->GetComponent<Linker>();
  GameObject* copiedChild = copy->transform().GetChild(0)->gameObject();
  EXPECT_EQ(copied->target.Get(), copiedChild->GetComponent<Button>());
  EXPECT_EQ(copied->others[0].Get(), copiedChild);
  EXPECT_EQ(copied->others[1].Get(), outside);  // outside the copied subtree: unchanged
}

TEST_F(UIStandIns, PrefabReferencesResolveByPathAndFollowCopies) {
  ComponentCatalogue().Add<Linker>();
  ComponentCatalogue().Add<Button>();
  // The data writes references in two ways: an object with path and type names a component, a
  // plain string names a game object. Paths begin with the root's own name, and null gives an
  // empty reference with instance id 0.
  const GameObject& prefab = _scenes.LoadPrefabFromJson("LinkedRow", R"({"object": {"name": "Row",
      "components": [{"type": "Tests.Linker", "fields": {
          "target": {"path": "Row/Icon", "type": "Platform.UI.Button"}, "others": ["Row/Icon", null]}}],
      "children": [{"name": "Icon", "components": [{"type": "Platform.UI.Button"}]}]}})");
  const Linker* link = prefab.GetComponent<Linker>();
  const GameObject* icon = prefab.transform().GetChild(0)->gameObject();
  EXPECT_EQ(link->target.InstanceId(), icon->GetComponent<Button>()->GetInstanceID());
  EXPECT_EQ(link->others[0].InstanceId(), icon->GetInstanceID());
  EXPECT_EQ(link->others[1].InstanceId(), 0);
  // A copy of a prefab must point at its own Button and not at the prefab's.
  GameObject* copy = Instantiate(prefab);
  EXPECT_EQ(copy->GetComponent<Linker>()->target.Get(),
            copy->transform().GetChild(0)->gameObject()->GetComponent<Button>());

  // A path that leads to no object fails the load instead of leaving an empty reference.
  EXPECT_THROW(_scenes.LoadPrefabFromJson("Broken", R"({"object": {"name": "Row",
      "components": [{"type": "Tests.Linker", "fields": {"target": "Row/Nowhere"}}]}})"),
               SceneLoadError);
  // Here the path is good and only the component type is unknown, so the two failures are tested
  // apart.
  EXPECT_THROW(_scenes.LoadPrefabFromJson("WrongType", R"({"object": {"name": "Row",
      "components": [{"type": "Tests.Linker", "fields": {"target": {"path": "Row", "type": "Tests.Missing"}}}]}})"),
               SceneLoadError);
}

TEST_F(UIStandIns, TypedMembersCallThroughTheirCallingForms) {
  // A catalogue of its own keeps Typed out of the shared one.
  ClassCatalogue catalogue;
  const ClassInfo& info = catalogue.Add<Typed>();
  Typed t;
  const MethodInfo* add = info.FindMethod("Add");
  // As takes the return type first and then the parameter types. The result is a plain function
  // called with the implementation, the object and the arguments: 10 + 1 + 2 = 13.
  auto addFn = add->Typed.As<int, int, int>();
  ASSERT_NE(addFn, nullptr);
  EXPECT_EQ(addFn(add->Typed.Impl(), t, 1, 2), 13);
  EXPECT_EQ((add->Typed.As<int, int, float>()), nullptr);  // parameter types must match

  const MethodInfo* greet = info.FindMethod("Greet");
  // The std::string_view parameter is asked for as std::string in the calling form.
  auto greetFn = greet->Typed.As<std::string, std::string>();
  ASSERT_NE(greetFn, nullptr);
  EXPECT_EQ(greetFn(greet->Typed.Impl(), t, "you"), "hi you");

  const MethodInfo* take = info.FindMethod("Take");
  EXPECT_TRUE(take->Typed.Params()[0].IsEnum);
  auto takeFn = take->Typed.As<void, std::uint8_t>();  // an enumeration passes as its underlying integer
  ASSERT_NE(takeFn, nullptr);
  takeFn(take->Typed.Impl(), t, 7);
  EXPECT_EQ(t.taken, 7);

  const PropertyInfo* kind = info.FindProperty("Kind");
  auto kindFn = kind->TypedGet.As<std::int64_t>();  // and comes back as a 64-bit integer
  ASSERT_NE(kindFn, nullptr);
  EXPECT_EQ(kindFn(kind->TypedGet.Impl(), t), 7);
  EXPECT_TRUE(kind->HasMarker(BindableMarker));
}

TEST_F(UIStandIns, PointerEventsReachTheNearestActiveHandler) {
  GameObject* panel = Make("Panel");
  Button* button = panel->AddComponent<Button>();
  GameObject* label = Make("Label", panel);
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // The label has no handler of its own, so the event climbs to the panel; the result tells that a
  // handler was found.
  EXPECT_TRUE(EventSystem::PointerClick(*label));  // bubbles up to the button
  EventSystem::PointerClick(*label,
                            PointerEventData::InputButton::Right);  // buttons answer the left one only
  EXPECT_EQ(clicks, 1);
  // The component stays enabled here; it is the interactable flag alone that keeps onClick from
  // being raised.
  button->SetInteractable(false);
  EventSystem::Tap(*label);
  EXPECT_EQ(clicks, 1);
  // Interactable again, so the next check depends on the enabled flag only. With no other handler
  // up the chain, PointerClick reports false.
  button->SetInteractable(true);
  button->SetEnabled(false);
  EXPECT_FALSE(EventSystem::PointerClick(*label));  // a disabled handler is skipped
  EXPECT_EQ(clicks, 1);
}

// A 400 × 400 canvas at the screen origin with a full-size back panel and a front panel over its
// lower-left quarter; each has an image and a pointer log.
class PointerRouting : public UIStandIns {
 protected:
  void SetUp() override {
    canvas = Make("Canvas");
    auto* rect = canvas->AddComponent<RectTransform>();
    rect->sizeDelta = {400, 400};
    // Without a parent rectangle the lower-left corner is the anchored position minus pivot times
    // size, so a zero pivot puts it at the origin.
    rect->pivot = {0, 0};
    back = Panel("Back", canvas, {0, 0}, {1, 1});
    // Made after Back and therefore on top of it. Its anchors span 0 to 0.5 of 400, so it covers
    // 0..200 on both axes.
    front = Panel("Front", canvas, {0, 0}, {0.5f, 0.5f});
  }
  GameObject* Panel(const std::string& name, GameObject* parent, glm::vec2 lo, glm::vec2 hi) {
    GameObject* o = Make(name, parent);
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = lo;
    rect->anchorMax = hi;
    // With no extra size the panel fills exactly the span between its anchors.
    rect->sizeDelta = {0, 0};
    o->AddComponent<Image>();
    // All panels share one log, so the order of events across objects can be checked too.
    o->AddComponent<PointerLog>()->log = &log;
    return o;
  }
  // Empties the log while returning it, so each expectation lists only what happened since the
  // last call.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  GameObject* canvas = nullptr;
  GameObject* back = nullptr;
  GameObject* front = nullptr;
  std::vector<std::string> log;
};

TEST_F(PointerRouting, RaycastPicksTheTopmostTargetAndCanvasGroupsLetItThrough) {
  // Both panels contain (50, 50) and the front one wins; (300, 300) is in Back alone, and (450,
  // 50) is outside both.
  EXPECT_EQ(EventSystem::Raycast(_scenes, {50, 50})->gameObject(), front);
  EXPECT_EQ(EventSystem::Raycast(_scenes, {300, 300})->gameObject(), back);
  EXPECT_EQ(EventSystem::Raycast(_scenes, {450, 50}), nullptr);

  // Each step below changes one condition that hides Front from the raycast and restores it before
  // the next, so no step passes because of an earlier one.
  front->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(EventSystem::Raycast(_scenes, {50, 50})->gameObject(), back);
  front->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  front->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(EventSystem::Raycast(_scenes, {50, 50})->gameObject(), back);
  front->GetComponent<Image>()->raycastTarget = true;
  front->SetActive(false);
  EXPECT_EQ(EventSystem::Raycast(_scenes, {50, 50})->gameObject(), back);
  front->SetActive(true);
  front->transform().SetAsFirstSibling();  // drawn first, so under the back panel
  EXPECT_EQ(EventSystem::Raycast(_scenes, {50, 50})->gameObject(), back);
}

TEST_F(PointerRouting, AnOverrideSortingCanvasTakesHitsOverLaterSiblingsAndPressesMarkThePrimaryPointer) {
  // A nested canvas drawn first but sorted at 100 lies over the panels that follow it.
  GameObject* overlay = Panel("Overlay", canvas, {0, 0}, {1, 1});
  // As first sibling the overlay lies under Back and Front, so any later win must come from its
  // sorting.
  overlay->transform().SetAsFirstSibling();
  EXPECT_EQ(EventSystem::Raycast(_scenes, {50, 50})->gameObject(), front);
  // A sorting order without overrideSorting must change nothing; only the flag lifts the overlay
  // to the top.
  auto* sorted = overlay->AddComponent<Canvas>();
  sorted->sortingOrder = 100;
  EXPECT_EQ(EventSystem::Raycast(_scenes, {50, 50})->gameObject(), front) << "no override: its place holds";
  sorted->overrideSorting = true;
  EXPECT_EQ(EventSystem::Raycast(_scenes, {50, 50})->gameObject(), overlay);

  // A fresh clock first, because the primary pointer state is read per frame.
  Clock::ResetDefault();
  EXPECT_FALSE(Input::GetPrimaryPointerDown());
  PointerInput pointer(_scenes);
  pointer.Tap({50, 50});
  EXPECT_FALSE(Input::GetPrimaryPointerDown()) << "a press between frames counts for the next frame";
  // The tap made before this step shows as down for exactly this frame; the next step clears it.
  Clock::Default().StepFrame(0.1);
  EXPECT_TRUE(Input::GetPrimaryPointerDown());
  Clock::Default().StepFrame(0.1);
  EXPECT_FALSE(Input::GetPrimaryPointerDown());
  // The input state is static and would carry over into other tests.
  Input::ResetForTests();
}

TEST_F(PointerRouting, TapsClickWhatTheyHitAndDragsWaitForTheThreshold) {
  PointerInput pointer(_scenes);
  pointer.Tap({50, 50});
  // Entering comes before the click. The press and release leave no line because PointerLog
  // implements no handler for them.
  EXPECT_EQ(Take(), (Lines{"enter:Front", "click:Front"}));
  pointer.Tap({300, 300});
  // The hover remembers Front from the first tap, so moving to Back first reports leaving it.
  EXPECT_EQ(Take(), (Lines{"exit:Front", "enter:Back", "click:Back"}));

  pointer.Down({50, 50});
  pointer.Move({56, 50});  // below the 10-pixel threshold
  // The press itself moves the hover back to Front; the 6-pixel move adds no event.
  EXPECT_EQ(Take(), (Lines{"exit:Back", "enter:Front"}));
  // The distance counts from the press point: 62 - 50 = 12 pixels passes the threshold. The same
  // move both begins the drag and delivers its first step.
  pointer.Move({62, 50});
  EXPECT_TRUE(pointer.IsDragging());
  EXPECT_EQ(Take(), (Lines{"begin:Front+drag", "drag:Front+drag"}));
  pointer.Move({300, 300});
  // Enter and exit follow what is under the pointer, while drag events stay with the object the
  // drag began on.
  EXPECT_EQ(Take(), (Lines{"exit:Front+drag", "enter:Back+drag", "drag:Front+drag"}));
  pointer.Up({300, 300});
  // The drop goes to the object under the pointer and comes before the end of the drag, so the
  // drop target can still read pointerDrag.
  EXPECT_EQ(Take(), (Lines{"drop:Back+drag", "end:Front+drag"}))
      << "a drag that leaves its object clicks nothing";
  EXPECT_EQ(back->GetComponent<PointerLog>()->dropped, front);

  pointer.Down({50, 50});
  front->SetActive(false);  // the pressed object goes away: nothing reaches it
  pointer.Up({50, 50});
  // The inactive Front gets no exit line. Back is entered but not clicked, since the press did not
  // start on it.
  EXPECT_EQ(Take(), (Lines{"exit:Back", "enter:Front", "enter:Back"}));
}

TEST_F(PointerRouting, ATappedToggleFlipsOnlyWhileInteractable) {
  GameObject* box = Make("Box", canvas);
  auto* rect = box->AddComponent<RectTransform>();
  // Equal anchors make a point at 0.75 * 400 = 300 on both axes. The box is the last child, so it
  // takes the taps there instead of Back.
  rect->anchorMin = rect->anchorMax = {0.75f, 0.75f};
  rect->sizeDelta = {40, 40};
  box->AddComponent<Image>();
  auto* toggle = box->AddComponent<Toggle>();
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&changes](bool on) { changes.push_back(on); });
  PointerInput pointer(_scenes);
  pointer.Tap({300, 300});
  // The second tap flips the toggle back, so the listener sees both directions, once each.
  pointer.Tap({300, 300});
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  toggle->SetInteractable(false);
  pointer.Tap({300, 300});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(changes.size(), 2u) << "a disabled toggle keeps its state";
}

TEST_F(PointerRouting, APressOrADragSetsASliderAlongItsLongSide) {
  GameObject* bar = Make("Bar", canvas);
  auto* rect = bar->AddComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = {0.75f, 0.5f};
  rect->sizeDelta = {20, 200};  // vertical: x 290..310, y 100..300
  bar->AddComponent<Image>();
  auto* slider = bar->AddComponent<Slider>();
  PointerInput pointer(_scenes);
  // The track starts at y 100 and is 200 long: (250 - 100) / 200 = 0.75.
  pointer.Tap({300, 250});
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  // The press alone sets the value, before any movement: (150 - 100) / 200 = 0.25.
  pointer.Down({300, 150});
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  // 30 pixels, enough to begin a drag; the next move runs past the top, where 300 / 200 = 1.5 is
  // clamped to 1.
  pointer.Move({300, 180});
  pointer.Move({300, 400});  // past the end: the maximum
  pointer.Up({300, 400});
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  // A drag's end is the slider's too: it takes the place where the finger lifts.
  PointerEventData lift;
  lift.position = {300, 200};
  // Sent straight to the slider, so nothing but OnEndDrag can change the value: (200 - 100) / 200
  // = 0.5. The slider accepts the default-made event data, whose button therefore counts as the
  // left one.
  EXPECT_TRUE(ExecuteEvents::EndDrag(*bar, lift));
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  slider->SetInteractable(false);
  // This place would give 0 if the slider took the press.
  pointer.Tap({300, 100});
  EXPECT_FLOAT_EQ(slider->value(), 0.5f) << "a disabled slider keeps its value";
}

TEST_F(UIStandIns, VectorsQuaternionsAndSpritesLoadFromSceneDataAndCopy) {
  ComponentCatalogue().Add<PlainValues>();
  auto gold = Sprite::Create("icon_gold");
  // Registered under its name, so the key in the data must give back this very sprite. The other
  // key has no registration here and still has to yield a sprite.
  Sprite::Register(gold);
  const GameObject& prefab = _scenes.LoadPrefabFromJson("Values", R"({"object": {"name": "Row",
      "components": [{"type": "Tests.PlainValues", "fields": {
          "_size": [1, 2], "_true": [1.5, -2, 3], "_tint": [0, 0.25, 0.5, 1], "_turn": [0, 0, 1, 0],
          "_icon": null, "_sprites": ["icon_gold", "icon_gems"],
          "_pairs": [{"Value": "icon_gems", "Offset": [0, 1, 0]}]}}]}})");
  GameObject* copy = Instantiate(prefab);
  // The same checks run on the prefab and on its copy, so a field that loads but is not copied
  // fails too.
  for (const GameObject* object : {&prefab, static_cast<const GameObject*>(copy)}) {
    const auto* v = object->GetComponent<PlainValues>();
    EXPECT_EQ(v->_size, glm::vec2(1, 2));
    EXPECT_EQ(v->_true, glm::vec3(1.5f, -2, 3));
    EXPECT_EQ(v->_tint, glm::vec4(0, 0.25f, 0.5f, 1));
    EXPECT_EQ(v->_turn, glm::quat(0, 0, 0, 1));  // x, y, z, w in the data; w first in the constructor
    EXPECT_EQ(v->_icon, nullptr);
    ASSERT_EQ(v->_sprites.size(), 2u);
    EXPECT_EQ(v->_sprites[0], gold);
    EXPECT_EQ(v->_sprites[1]->name, "icon_gems");
    ASSERT_EQ(v->_pairs.size(), 1u);
    EXPECT_EQ(v->_pairs[0].Value, v->_sprites[1]) << "one key, one sprite";
    EXPECT_EQ(v->_pairs[0].Offset, glm::vec3(0, 1, 0));
  }

  // Each entry breaks one rule: too few components, a string among numbers, an object in place of
  // an array, a number in place of a sprite name.
  for (const char* fields :
       {R"({"_true": [1, 2]})", R"({"_true": [1, "2", 3]})", R"({"_turn": {"x": 0}})", R"({"_icon": 5})"}) {
    // The field text is part of the prefab name, so each bad case loads under a name of its own.
    EXPECT_THROW(_scenes.LoadPrefabFromJson(std::string("Bad") + fields,
                                            std::string(R"({"object": {"name": "R", "components": [{"type": )"
                                                        R"("Tests.PlainValues", "fields": )") +
                                                fields + "}]}}"),
                 SceneLoadError)
        << fields;
  }
}

TEST_F(UIStandIns, TypedCharactersPassTheValidationAtTheirCodePointIndex) {
  auto* input = Make("Input")->AddComponent<TextInput>();
  std::vector<std::string> changes;
  input->onValueChanged.AddListener([&](const std::string& text) { changes.push_back(text); });
  std::vector<int> indexes;
  // Records where each character would land and refuses x by returning 0.
  input->onValidateInput = [&](const std::string&, int index, char32_t c) -> char32_t {
    indexes.push_back(index);
    return c == U'x' ? 0 : c;
  };
  // Four code points arrive and x is refused, so three count. Two of them take several bytes,
  // which tells code point indexes from byte offsets.
  EXPECT_EQ(input->TypeText("a\u2019x\u0436"), 3);
  EXPECT_TRUE(input->Type(U'b', 1));
  EXPECT_TRUE(input->Type(U'c', 99)) << "past the end types at the end";
  EXPECT_EQ(input->text(), "ab\u2019\u0436c");
  // The refused x and the character after it are both offered index 2, as a refusal leaves the
  // text unchanged. The last 4 is 99 clamped to the length.
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 2, 1, 4}));
  EXPECT_EQ(changes.size(), 5u) << "a refused character changes nothing";

  auto* dropdown = Make("Dropdown")->AddComponent<Dropdown>();
  dropdown->options = {{"Bug"}, {"Cheater"}};
  dropdown->value = 1;
  EXPECT_EQ(dropdown->SelectedText(), "Cheater");
  // One past the last option gives an empty text.
  dropdown->value = 2;
  EXPECT_EQ(dropdown->SelectedText(), "");
}

TEST_F(UIStandIns, AYoyoTweenGoesBackAndForthForeverAndAZeroLengthOneEnds) {
  Clock::ResetDefault();
  // Raised so that the steps of 1.5 seconds below are not cut short.
  Clock::Default().SetMaximumDeltaTime(100.0f);
  Tweens tweens;
  GameObject* owner = Make("Owner");
  float value = -1.0f;
  // One leg takes 2 seconds from 0 to 10, and yoyo then runs it backwards.
  const Tweens::TweenId looping =
      tweens.Float(*owner, 0.0f, 10.0f, {2.0f, EEase::Linear, false, {}}, [&](float v) { value = v; });
  tweens.SetYoyo(looping);
  const Tweens::TweenId instant =
      tweens.Float(*owner, 0.0f, 1.0f, {0.0f, EEase::Linear, false, {}}, [](float) {});
  tweens.SetYoyo(instant);
  // The total times are 1, 2.5, 3.5 and 5 seconds. At 2.5 the way back has lasted half a second,
  // so 10 - 2.5 = 7.5; at 5 the third leg is half done, giving 5.
  for (const auto& [seconds, expected] :
       std::vector<std::pair<float, float>>{{1, 5}, {1.5f, 7.5f}, {1, 2.5f}, {1.5f, 5}}) {
    Clock::Default().StepFrame(seconds);
    tweens.Update();
    EXPECT_NEAR(value, expected, 1e-3f);
  }
  EXPECT_TRUE(tweens.IsRunning(looping));
  // A leg without length could turn around endlessly within one update, so it has to end even with
  // yoyo set.
  EXPECT_FALSE(tweens.IsRunning(instant));
  Clock::ResetDefault();
}

}  // namespace
}  // namespace Platform
