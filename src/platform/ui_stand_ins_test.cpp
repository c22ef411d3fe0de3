// Tests of the UI stand-ins and the scene additions they rely on: sibling order, parenting that keeps
// world placement, references remapped by Instantiate, typed members of the catalogue, and pointer
// routing to the nearest handler.
#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/ui_event_system.h"
#include "platform/ui_selectable.h"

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

enum class EKind : std::uint8_t { A = 0, B = 7 };

class Typed : public Object {
 public:
  int base = 10;
  int Add(int a, int b) const { return base + a + b; }
  EKind Kind() const { return EKind::B; }
  std::string Greet(std::string_view who) { return "hi " + std::string(who); }
  void Take(EKind k) { taken = static_cast<int>(k); }
  int taken = -1;
  static void Describe(ClassBuilder<Typed>& c) {
    c.Name("Tests.Typed")
        .Method("Add", &Typed::Add)
        .Method("Greet", &Typed::Greet)
        .Method("Take", &Typed::Take);
    c.Property("Kind", &Typed::Kind, {"Bindable"});
  }
};

class UIStandIns : public ::testing::Test {
 protected:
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
  c->transform().SetSiblingIndex(-5);
  EXPECT_EQ(root->transform().GetChild(0), &c->transform());
  a->transform().SetSiblingIndex(99);
  EXPECT_EQ(a->transform().GetSiblingIndex(), 2);
  b->transform().SetAsFirstSibling();
  EXPECT_EQ(b->transform().GetSiblingIndex(), 0);

  root->transform().localPosition = {10, 0, 0};
  root->transform().localScale = {2, 2, 2};
  a->transform().localPosition = {1, 0, 0};
  GameObject* other = Make("Other");
  other->transform().localPosition = {-3, 0, 0};
  a->transform().SetParent(&other->transform(), true);
  EXPECT_NEAR(a->transform().position().x, 12.0f, 1e-5f);
  EXPECT_NEAR(a->transform().localScale.x, 2.0f, 1e-5f);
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
  link->target = button;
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
  const GameObject& prefab = _scenes.LoadPrefabFromJson("LinkedRow", R"({"object": {"name": "Row",
      "components": [{"type": "Tests.Linker", "fields": {
          "target": {"path": "Row/Icon", "type": "UnityEngine.UI.Button"}, "others": ["Row/Icon", null]}}],
      "children": [{"name": "Icon", "components": [{"type": "UnityEngine.UI.Button"}]}]}})");
  const Linker* link = prefab.GetComponent<Linker>();
  const GameObject* icon = prefab.transform().GetChild(0)->gameObject();
  EXPECT_EQ(link->target.InstanceId(), icon->GetComponent<Button>()->GetInstanceID());
  EXPECT_EQ(link->others[0].InstanceId(), icon->GetInstanceID());
  EXPECT_EQ(link->others[1].InstanceId(), 0);
  GameObject* copy = Instantiate(prefab);
  EXPECT_EQ(copy->GetComponent<Linker>()->target.Get(),
            copy->transform().GetChild(0)->gameObject()->GetComponent<Button>());

  EXPECT_THROW(_scenes.LoadPrefabFromJson("Broken", R"({"object": {"name": "Row",
      "components": [{"type": "Tests.Linker", "fields": {"target": "Row/Nowhere"}}]}})"),
               SceneLoadError);
  EXPECT_THROW(_scenes.LoadPrefabFromJson("WrongType", R"({"object": {"name": "Row",
      "components": [{"type": "Tests.Linker", "fields": {"target": {"path": "Row", "type": "Tests.Missing"}}}]}})"),
               SceneLoadError);
}

TEST_F(UIStandIns, TypedMembersCallThroughTheirCallingForms) {
  ClassCatalogue catalogue;
  const ClassInfo& info = catalogue.Add<Typed>();
  Typed t;
  const MethodInfo* add = info.FindMethod("Add");
  auto addFn = add->Typed.As<int, int, int>();
  ASSERT_NE(addFn, nullptr);
  EXPECT_EQ(addFn(add->Typed.Impl(), t, 1, 2), 13);
  EXPECT_EQ((add->Typed.As<int, int, float>()), nullptr);  // parameter types must match

  const MethodInfo* greet = info.FindMethod("Greet");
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
  EXPECT_TRUE(EventSystem::PointerClick(*label));  // bubbles up to the button
  EventSystem::PointerClick(*label,
                            PointerEventData::InputButton::Right);  // buttons answer the left one only
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  EventSystem::Tap(*label);
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(true);
  button->SetEnabled(false);
  EXPECT_FALSE(EventSystem::PointerClick(*label));  // a disabled handler is skipped
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace Platform
