// Tests of the canvas update stages and the layout, rectangle, scrollbar and pointer stand-ins that the
// scroll view stands on.
#include "platform/ui_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui_event_system.h"
#include "platform/ui_layout.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

// Runs the canvas update, layout and pointer code on small scenes and compares exact results.
// StageProbe writes its callbacks to this shared journal, while WheelAndPress keeps the pointer
// events it receives. The journal and the update registry are static and outlive a single test, so
// the fixture clears both before each one. Objects are built in the active scene of the fixture's
// own scene manager.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class StageProbe : public MonoBehaviour, public ICanvasElement, public ILayoutController {
 public:
  // Makes the probe queue itself again from its pre-layout stage, to test registration in the
  // middle of an update.
  bool reRegister = false;
  void Rebuild(CanvasUpdate executing) override {
    // Writes entries such as "A:0" for the pre-layout stage of A. A question mark is added if the
    // registry does not report a running update, which would break the expected strings.
    Journal().push_back(name() + ":" + std::to_string(static_cast<int>(executing)) +
                        (CanvasUpdateRegistry::IsRebuildingLayout() ? "" : "?"));
    if (reRegister && executing == CanvasUpdate::Prelayout)
      CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(*this, *this);
  }
  void LayoutComplete() override { Journal().push_back(name() + ":done"); }
  void SetLayoutHorizontal() override { Journal().push_back(name() + ":layout-h"); }
  void SetLayoutVertical() override { Journal().push_back(name() + ":layout-v"); }
};

// Records what the pointer sends it. The drag interface is needed even though no drag is expected:
// PointerInput looks for a drag handler first and sends the potential drag to that handler's
// object.
class WheelAndPress : public MonoBehaviour,
                      public IInitializePotentialDragHandler,
                      public IDragHandler,
                      public IScrollHandler {
 public:
  std::vector<std::string> events;
  Camera* camera = nullptr;
  glm::vec2 wheel{0.0f};
  void OnInitializePotentialDrag(PointerEventData& d) override {
    events.push_back("potential");
    camera = d.pressEventCamera;
  }
  void OnDrag(PointerEventData&) override { events.push_back("drag"); }
  void OnScroll(PointerEventData& d) override {
    events.push_back("scroll");
    wheel = d.scrollDelta;
  }
};

class CanvasStandIns : public ::testing::Test {
 protected:
  void SetUp() override {
    CanvasUpdateRegistry::ResetForTests();
    Journal().clear();
  }
  void TearDown() override { CanvasUpdateRegistry::ResetForTests(); }
  GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, &_scenes.ActiveScene());
    if (parent != nullptr) o->transform().SetParent(&parent->transform());
    return o;
  }
  SceneManager _scenes;
};

TEST_F(CanvasStandIns, StagesRunInOrderAroundTheMarkedLayouts) {
  auto* a = Make("A")->AddComponent<StageProbe>();
  auto* b = Make("B")->AddComponent<StageProbe>();
  auto* gone = Make("Gone")->AddComponent<StageProbe>();
  a->gameObject()->AddComponent<RectTransform>();
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(*a, *a);
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(*a, *a);  // one entry
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(*b, *b);
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(*gone, *gone);
  // The entry stays queued, but the destroy request makes the owner check fail, so the journal
  // must hold no line from this probe.
  Destroy(gone->gameObject());  // its owner is going: skipped
  // Only A has a marked layout, so its two layout lines must fall between the last pre-layout and
  // the first layout stage.
  LayoutRebuilder::MarkLayoutForRebuild(*a->gameObject()->GetComponent<RectTransform>());
  b->reRegister = true;
  Canvas::ForceUpdateCanvases();
  // The order is stage by stage, not element by element: both probes finish one stage before
  // either starts the next.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A:0", "B:0", "A:layout-h", "A:layout-v", "A:1", "B:1",
                                                 "A:2", "B:2", "A:done", "B:done"}));
  EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());
  EXPECT_TRUE(CanvasUpdateRegistry::IsRegisteredForLayoutRebuild(*b)) << "registered during the update";
  EXPECT_FALSE(CanvasUpdateRegistry::IsRegisteredForLayoutRebuild(*a));
  Journal().clear();
  b->reRegister = false;
  // Takes out the entry B made during the update, so the next update has nothing to call.
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(*b);
  CanvasUpdateRegistry::PerformUpdate();
  EXPECT_TRUE(Journal().empty());
  _scenes.EndOfFrame();
}

TEST_F(CanvasStandIns, HorizontalGroupPlacesChildrenAtTheirSizesAndTheFitterFollows) {
  GameObject* row = Make("Row");
  auto* rect = row->AddComponent<RectTransform>();
  rect->sizeDelta = {0, 100};
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  group->m_Padding.left = 5;
  group->m_Padding.right = 7;
  group->m_Spacing = 10;
  group->m_ChildAlignment = TextAnchor::MiddleLeft;
  row->AddComponent<ContentSizeFitter>()->m_HorizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> children;
  for (float width : {100.0f, 50.0f, 100.0f}) {
    auto* child = Make("Cell", row)->AddComponent<RectTransform>();
    child->sizeDelta = {width, 40};
    children.push_back(child);
  }
  Make("Hidden", row)->SetActive(false);  // inactive children take no place
  LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  // Left padding 5, cell widths 100 + 50 + 100, two gaps of 10 and right padding 7 give 282, which
  // the fitter then sets as the row's width.
  EXPECT_EQ(group->GetTotalPreferredSize(0), 5.0f + 250.0f + 20.0f + 7.0f);
  EXPECT_EQ(rect->sizeDelta.x, 282.0f);
  // Each x is the cell's left edge plus half its width: 5 + 50 = 55, then 115 + 25 = 140, then 175
  // + 50 = 225.
  EXPECT_EQ(children[0]->anchoredPosition.x, 55.0f);
  EXPECT_EQ(children[1]->anchoredPosition.x, 140.0f);
  EXPECT_EQ(children[2]->anchoredPosition.x, 225.0f);
  EXPECT_EQ(children[1]->sizeDelta, glm::vec2(50, 40)) << "no child size control";
  EXPECT_EQ(children[1]->anchoredPosition.y, -50.0f) << "centred across the row";
}

TEST_F(CanvasStandIns, CornersLocalPointsScrollbarsAndPointerExtras) {
  GameObject* panel = Make("Panel");
  auto* rect = panel->AddComponent<RectTransform>();
  rect->sizeDelta = {200, 100};
  rect->pivot = {0.25f, 0.5f};
  rect->anchoredPosition = {100, 100};
  glm::vec3 corners[4];
  rect->GetWorldCorners(corners);
  // The pivot sits at (100, 100), a quarter of the width and half the height into the panel. The
  // lower left corner is therefore 100 - 50 on both axes, and the opposite one is 200 and 100
  // further on.
  EXPECT_EQ(corners[0], glm::vec3(50, 50, 0));
  EXPECT_EQ(corners[2], glm::vec3(250, 150, 0));
  glm::vec2 local;
  EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {60, 140}, nullptr, local));
  // Local points are measured from the pivot: 60 - 100 = -40 and 140 - 100 = 40.
  EXPECT_EQ(local, glm::vec2(-40, 40));
  EXPECT_EQ(rect->rect().min, glm::vec2(-50, -50));

  auto* bar = Make("Bar")->AddComponent<Scrollbar>();
  std::vector<float> values;
  bar->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  // Values are clamped to 0..1 before they are compared and reported, so 1.5 arrives as 1 and
  // setting 1 afterwards changes nothing.
  bar->SetValue(1.5f);
  bar->SetValue(1.0f);  // unchanged: no event
  // Not-a-number is taken as 0, which differs from the current 1 and so raises the second event.
  bar->SetValue(std::nanf(""));
  bar->SetSize(-1);
  EXPECT_EQ(values, (std::vector<float>{1.0f, 0.0f}));
  EXPECT_EQ(bar->size(), 0.0f);

  // The image gives the panel a graphic, which the pointer's raycast needs in order to hit it.
  panel->AddComponent<Image>();
  auto* handler = panel->AddComponent<WheelAndPress>();
  auto* camera = Make("Camera")->AddComponent<Camera>();
  PointerInput pointer(_scenes);
  pointer.camera = camera;
  pointer.Down({100, 100});
  pointer.Scroll({100, 100}, {0, -3});
  pointer.Scroll({400, 400}, {0, -3});  // over nothing
  pointer.Up({100, 100});
  // Press and release are at the same point with no move between them, so no drag event appears.
  EXPECT_EQ(handler->events, (std::vector<std::string>{"potential", "scroll"}));
  EXPECT_EQ(handler->camera, camera);
  EXPECT_EQ(handler->wheel, glm::vec2(0, -3));
}

}  // namespace
}  // namespace Platform
