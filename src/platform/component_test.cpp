// Tests of the live-object registry (ids of reused slots, handles of destroyed objects) and of the cached
// type test that handles and component lookups use.
#include "platform/component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui_layout.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

TEST(ObjectRegistry, IdsOfReusedSlotsNeverNameTheEarlierObject) {
  SceneManager scenes;
  const std::size_t liveBefore = EngineObject::LiveCount();
  std::vector<int> seen;
  GameObject* keeper = GameObject::Create("Keeper", &scenes.ActiveScene());
  const ObjectRef<GameObject> keeperRef(keeper);
  // Create and destroy many times: freed slots come back with a new generation, past the retirement of
  // a slot whose generations ran out.
  for (int round = 0; round < 1200; ++round) {
    GameObject* object = GameObject::Create("Short", &scenes.ActiveScene());
    const int id = object->GetInstanceID();
    const ObjectRef<Transform> ref(&object->transform());
    EXPECT_GT(id, 0);
    EXPECT_EQ(EngineObject::FindObjectFromInstanceID(id), object);
    DestroyImmediate(object);
    EXPECT_EQ(EngineObject::FindObjectFromInstanceID(id), nullptr);
    EXPECT_FALSE(ref.IsAlive());
    seen.push_back(id);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "an id was handed out twice";
  for (int id : seen) EXPECT_EQ(EngineObject::FindObjectFromInstanceID(id), nullptr);
  EXPECT_EQ(keeperRef.Get(), keeper);
  for (int bad : {0, -1, -12345, 0x7fffffff}) EXPECT_EQ(EngineObject::FindObjectFromInstanceID(bad), nullptr);
  DestroyImmediate(keeper);
  EXPECT_EQ(EngineObject::LiveCount(), liveBefore);
}

class ClickProbe : public MonoBehaviour, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override {}
};

// The memo answers like dynamic_cast for every pair, also after many dynamic types share its slots.
TEST(ObjectCast, AnswersLikeDynamicCastForEveryPair) {
  SceneManager scenes;
  GameObject* object = GameObject::Create("Widget", &scenes.ActiveScene());
  std::vector<Component*> components{&object->transform()};
  components.push_back(object->AddComponent<Button>());
  components.push_back(object->AddComponent<Image>());
  components.push_back(object->AddComponent<TextLabel>());
  components.push_back(object->AddComponent<CanvasGroup>());
  components.push_back(object->AddComponent<Toggle>());
  components.push_back(object->AddComponent<Slider>());
  components.push_back(object->AddComponent<ClickProbe>());
  components.push_back(object->AddComponent<RawImage>());
  components.push_back(object->AddComponent<Camera>());
  for (int pass = 0; pass < 3; ++pass) {
    for (Component* c : components) {
      const Component* constC = c;
      EXPECT_EQ(ObjectCast<Selectable>(c), dynamic_cast<Selectable*>(c));
      EXPECT_EQ(ObjectCast<Graphic>(c), dynamic_cast<Graphic*>(c));
      EXPECT_EQ(ObjectCast<IPointerClickHandler>(c), dynamic_cast<IPointerClickHandler*>(c));
      EXPECT_EQ(ObjectCast<const Behaviour>(constC), dynamic_cast<const Behaviour*>(constC));
      EXPECT_EQ(ObjectCast<Component>(c), c);
    }
  }
  EXPECT_EQ(ObjectCast<Button>(static_cast<Component*>(nullptr)), nullptr);
  EXPECT_EQ(object->GetComponent<IPointerClickHandler>(), dynamic_cast<IPointerClickHandler*>(components[1]));
  EXPECT_EQ(ObjectRef<Graphic>(static_cast<Graphic*>(object->GetComponent<TextLabel>())).Get(),
            object->GetComponent<TextLabel>());
  DestroyImmediate(object);
}

}  // namespace
}  // namespace Platform
