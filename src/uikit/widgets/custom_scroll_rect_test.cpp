// Tests of the custom scroll view as a carousel: centring after flings and on request, jumps, the
// selection event, edges (rubber band, clamped flings), wheel steps, the content lock, item effects and
// dynamic padding, driven through pointer input, the canvas update and the manual clock.
#include "uikit/widgets/custom_scroll_rect.h"

#include "platform/ui_event_system.h"
#include "uikit/binding/binding_test_fixture.h"
#include "uikit/widgets/widget_classes.h"

namespace CustomUI {
namespace {

using Platform::GameObject;
using Platform::RectTransform;

// Lays out a horizontal row of equal items in a live scroll view and moves it by direct calls,
// pointer input and a manual clock, so that positions can be checked by plain arithmetic. A test
// calls Build, which fills the shared view, content, layout, scroll and items fields, and then
// advances time with Step or Settle; jumps and wheel steps show their new position without a
// frame. Ten items of 200 make the content 2180 long and the scroll range 1180, the figure behind
// many of the expected values. A test that needs a second view destroys the first, because Build
// just overwrites the pointers.
class Carousel : public Lumora::Binding::Testing::BindingTest {
 protected:
  static void SetUpTestSuite() {
    BindingTest::SetUpTestSuite();
    Lumora::UI::RegisterWidgetClasses();
  }
  void SetUp() override {
    BindingTest::SetUp();
    // The registry is static and outlives a test, so it is reset on both sides of one; elements
    // queued by an earlier test would otherwise reach this one's updates.
    Platform::CanvasUpdateRegistry::ResetForTests();
  }
  void TearDown() override {
    Platform::CanvasUpdateRegistry::ResetForTests();
    BindingTest::TearDown();
  }

  // A 1000 x 300 view on screen (0, 0)-(1000, 300) with its pivot on its left edge; `count` items of
  // `width` in a row with spacing 20, anchored to the content's left edge, the content sized by a fitter.
  CustomScrollRect* Build(int count, float width = 200.0f,
                          const std::function<void(CustomScrollRect&)>& configure = {}) {
    view = Make("Scroll", nullptr, false);
    auto* rect = view->AddComponent<RectTransform>();
    rect->sizeDelta = {1000, 300};
    rect->pivot = {0, 0.5f};
    rect->anchoredPosition = {0, 150};
    view->AddComponent<Platform::Image>();  // takes the presses
    GameObject* holder = Make("Content", view);
    content = holder->AddComponent<RectTransform>();
    content->anchorMin = content->anchorMax = {0, 0.5f};
    content->pivot = {0, 0.5f};
    // The zero width is a placeholder: the fitter below sets it from the layout group's preferred
    // width, for example 5 * 300 + 4 * 20 = 1580 for five items of 300.
    content->sizeDelta = {0, 300};
    layout = holder->AddComponent<Platform::HorizontalLayoutGroup>();
    layout->m_Spacing = 20;
    layout->m_ChildAlignment = Platform::TextAnchor::MiddleLeft;
    holder->AddComponent<Platform::ContentSizeFitter>()->m_HorizontalFit =
        Platform::ContentSizeFitter::FitMode::PreferredSize;
    // Build can run twice in one test, and the old entries would point at objects of the destroyed
    // view.
    items.clear();
    for (int i = 0; i < count; ++i) {
      GameObject* item = Make("Item" + std::to_string(i), holder);
      item->AddComponent<RectTransform>()->sizeDelta = {width, 200};
      items.push_back(item);
    }
    scroll = view->AddComponent<CustomScrollRect>();
    scroll->m_Content = content;
    // Vertical movement is locked here for all the tests; the wheel and content-lock expectations
    // depend on it.
    scroll->m_Vertical = false;
    if (configure) configure(*scroll);
    // Activation comes after the content and the caller's settings are in place, so the view is
    // enabled with them; IsActive() is false without a content.
    view->SetActive(true);
    // The layout is rebuilt at once so that the content has its real width, and the items their
    // places, before the first frame measures them.
    Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    Step();
    return scroll;
  }
  void Step(double seconds = 1.0 / 60) {
    Frame(seconds);
    Platform::CanvasUpdateRegistry::PerformUpdate();
  }
  // The default of 300 frames is five seconds. A centring step leaves 0.92 of the distance, so
  // after 300 of them about 1e-11 of it remains.
  void Settle(int frames = 300) {
    for (int i = 0; i < frames; ++i) Step();
  }
  // Normalized x of item i, from the item's place in a row of equal items.
  static float ItemX(int i, float width, int count) {
    const float contentWidth = static_cast<float>(count) * width + static_cast<float>(count - 1) * 20.0f;
    // The item's centre minus half the view (500) is the scroll distance that centres it, divided
    // by the scroll range. Item 5 of ten gives (1100 + 100 - 500) / 1180 = 0.593; item 0 gives a
    // negative value and item 9 one above 1, so both are clamped to the ends. The content must be
    // wider than 1000.
    return std::clamp(
        (static_cast<float>(i) * (width + 20.0f) + width / 2.0f - 500.0f) / (contentWidth - 1000.0f), 0.0f,
        1.0f);
  }
  // Content x becomes screen x by adding the content's offset alone, since the view's left edge is
  // at screen 0; 150 is the middle of its height. The layout must be up to date.
  glm::vec2 ScreenOfItem(int i) const {
    return {content->anchoredPosition.x +
                items[static_cast<std::size_t>(i)]->GetComponent<RectTransform>()->anchoredPosition.x,
            150.0f};
  }

  GameObject* view = nullptr;
  RectTransform* content = nullptr;
  Platform::HorizontalLayoutGroup* layout = nullptr;
  CustomScrollRect* scroll = nullptr;
  std::vector<GameObject*> items;
};

TEST_F(Carousel, CentringTargetClosesEightPercentPerSixtiethAndRestsOnTheItem) {
  Build(10);
  const float goal = ItemX(5, 200, 10);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-5f);
  scroll->SetCenteringTarget(5);
  Step();
  // One frame covers 0.08 of the way from 0 to 0.593, which is about 0.047.
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.08f * goal, 1e-4f);
  Settle();
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), goal, 1e-3f);
  EXPECT_EQ(scroll->CurrentSelectedItem(), 5);
  EXPECT_TRUE(scroll->HasCentringTarget()) << "the target stays until the next press";

  // A press during centring cancels it at once and stops the motion.
  scroll->SetCenteringTarget(8);
  // The velocity gives the press something to clear, so the check for zero below is not met by a
  // view already at rest.
  scroll->SetVelocity({-900, 0});
  Platform::PointerInput pointer(_scenes);
  pointer.Down({500, 150});
  EXPECT_FALSE(scroll->HasCentringTarget());
  EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
  pointer.Up({500, 150});
}

TEST_F(Carousel, AfterAFlingTheTargetIsChosenOnlyBelowTheTriggerSpeed) {
  Build(10, 200, [](CustomScrollRect& s) { s.m_Centring = true; });
  Platform::PointerInput pointer(_scenes);
  pointer.Down({900, 150});
  pointer.Move({880, 150});  // the drag begins
  for (int k = 1; k <= 5; ++k) {
    // Moves of 60 units per sixtieth of a second amount to a pointer speed of 3600, well above the
    // trigger speed of 550 at release.
    pointer.Move({880.0f - 60.0f * static_cast<float>(k), 150});
    Step();
  }
  pointer.Up({580, 150});
  EXPECT_GE(glm::length(scroll->velocity()), 550.0f);
  bool chosen = false;
  int fastFrames = 0;  // frames that kept a speed of 550 or more and chose nothing
  float lastSpeed = 0.0f;
  for (int frame = 0; frame < 600 && !chosen; ++frame) {
    Step();
    chosen = scroll->HasCentringTarget();
    if (chosen) break;
    // This keeps the speed of the last frame without a target. The default deceleration leaves
    // 0.135 of the speed after a second, about 0.967 per frame, so a speed just above 550 can have
    // been at most about 569 a frame earlier; 600 leaves some margin.
    lastSpeed = glm::length(scroll->velocity());
    if (lastSpeed >= 550.0f) ++fastFrames;
  }
  EXPECT_GT(fastFrames, 0);
  EXPECT_LT(lastSpeed, 600.0f) << "chosen in the frame the speed fell below 550";
  ASSERT_TRUE(chosen);
  const int target = scroll->CurrentItem();
  Settle();
  EXPECT_EQ(scroll->CurrentSelectedItem(), target);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), ItemX(target, 200, 10), 1e-3f);
}

TEST_F(Carousel, TargetSearchSkipsIgnoredItemsAndIgnoresIndexesOutOfRange) {
  Build(5, 300);
  items[0]->AddComponent<IgnoreScrollRectCentring>();
  items[4]->AddComponent<IgnoreScrollRectCentring>();
  scroll->SetCenteringTarget(0);  // from index 0 the search goes right
  EXPECT_EQ(scroll->CurrentItem(), 1);
  scroll->SetCenteringTarget(4);  // from the last index it goes left
  EXPECT_EQ(scroll->CurrentItem(), 3);

  Platform::PointerInput pointer(_scenes);
  // The target from the calls above has to go first, or HasCentringTarget() would stay true
  // whatever the bad indexes did.
  pointer.Down({500, 150});  // drops the target
  pointer.Up({500, 150});
  for (int bad : {-1, 5}) {
    scroll->SetCenteringTarget(bad);
    EXPECT_FALSE(scroll->HasCentringTarget()) << bad;
  }
  // Items 0 and 4 are marked already, so this leaves the search no candidate in either direction.
  for (int i = 1; i < 4; ++i) items[static_cast<std::size_t>(i)]->AddComponent<IgnoreScrollRectCentring>();
  scroll->SetCenteringTarget(2);
  EXPECT_FALSE(scroll->HasCentringTarget()) << "every item is marked";
}

TEST_F(Carousel, ElementsOffsetKeepsTheEndItemsOffCentre) {
  Build(5, 300, [](CustomScrollRect& s) { s.m_ElementsOffset = 1; });
  scroll->SetCenteringTarget(0);
  Settle();
  // At the left end the view centre is at 500 and item 1's centre at 470; at the right end they
  // are 1080 and 1110 for item 3. The selection therefore names the item near the centre, while
  // CurrentItem() keeps returning the requested index for as long as the target is held.
  EXPECT_EQ(scroll->CurrentSelectedItem(), 1);
  EXPECT_EQ(scroll->CurrentItem(), 0);
  scroll->SetCenteringTarget(4);
  Settle();
  EXPECT_EQ(scroll->CurrentSelectedItem(), 3);
  EXPECT_EQ(scroll->CurrentItem(), 4);
}

TEST_F(Carousel, JumpsAnnounceTheNewItemOnceInTheNextFrame) {
  Build(10);
  std::vector<int> changes;
  scroll->onSelectedItemChange.AddListener([&](int item) { changes.push_back(item); });
  // These frames run before the jump so that an announcement of the starting item would show up in
  // the list.
  Settle(5);
  EXPECT_TRUE(changes.empty()) << "item 0 at start is not announced";
  scroll->SetCurrentSelectedItem(4);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), ItemX(4, 200, 10), 1e-4f);
  EXPECT_TRUE(changes.empty());
  Settle(5);
  EXPECT_EQ(changes, (std::vector<int>{4}));
  scroll->SetCurrentSelectedItem(99);  // clamped into the range: the far end
  Step();
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-4f);
  // At the far end the view centre is at content x 1680, nearest to item 7 at 1640, so the last
  // event is compared with the view's own selection and not with index 9.
  EXPECT_EQ(changes.back(), scroll->CurrentSelectedItem());
}

TEST_F(Carousel, ItemPositionsAreGuardedAtTheEdgesOfTheRange) {
  Build(10);
  EXPECT_EQ(scroll->GetItemNormalizedPosition(0).x, 0.0f);
  EXPECT_EQ(scroll->GetItemNormalizedPosition(9).x, 1.0f) << "x is clamped";
  EXPECT_NEAR(scroll->GetItemNormalizedPosition(4).x, ItemX(4, 200, 10), 1e-5f);
  EXPECT_EQ(scroll->GetItemNormalizedPosition(10), glm::vec2(0.0f));
  // The two sides of the range differ: a negative index is treated as item 0, while an index past
  // the end gives a zero vector.
  EXPECT_EQ(scroll->GetItemNormalizedPosition(-3), scroll->GetItemNormalizedPosition(0));
  Platform::DestroyImmediate(view);

  Build(2);  // content narrower than the view: no division by a zero or negative length
  // Two items are 420 long, so the scroll range would be -580, and the plain formula would give
  // -180 / -580 = 0.31 for item 1.
  EXPECT_EQ(scroll->GetItemNormalizedPosition(1), glm::vec2(0.0f));
  scroll->SetCenteringTarget(1);
  Settle(10);
  EXPECT_EQ(content->anchoredPosition.x, 0.0f);
}

TEST_F(Carousel, NormalizedPositionsMoveOnlyPastTheThresholdAndOnFreeAxes) {
  Build(10);
  scroll->SetVelocity({-300, 0});
  scroll->SetHorizontalNormalizedPosition(0.000001f);  // 0.001 units: nothing
  EXPECT_EQ(content->anchoredPosition.x, 0.0f);
  // A move under the 0.01 threshold leaves the velocity alone too; the real move below clears it.
  EXPECT_EQ(scroll->velocity(), glm::vec2(-300, 0));
  scroll->SetHorizontalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition.x, -590.0f, 1e-3f);
  EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
  scroll->m_Horizontal = false;
  scroll->SetHorizontalNormalizedPosition(1.0f);
  EXPECT_NEAR(content->anchoredPosition.x, -590.0f, 1e-3f);
}

TEST_F(Carousel, EdgesPullBackElasticallyOrStopClampedFlings) {
  Build(10);
  Platform::PointerInput pointer(_scenes);
  pointer.Down({100, 150});
  pointer.Move({110, 150});   // the drag begins here
  pointer.Move({1110, 150});  // one view size past the left edge
  // The pointer goes 1000 units from where the drag began, and the rubber band turns that
  // overshoot into 1000 * (1 - 1 / 1.55), about 355 units.
  EXPECT_NEAR(content->anchoredPosition.x, 1000.0f * (1.0f - 1.0f / 1.55f), 0.5f);
  pointer.Up({1110, 150});
  Settle(120);
  EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 1.0f) << "springs back";
  Platform::DestroyImmediate(view);

  Build(10, 200, [](CustomScrollRect& s) { s.m_MovementType = CustomScrollRect::MovementType::Clamped; });
  // At this speed one frame would carry the content over 1600 units, beyond the range of 1180, so
  // a single step is enough to meet the edge.
  scroll->SetVelocity({-100000, 0});
  Step();
  EXPECT_NEAR(content->anchoredPosition.x, -1180.0f, 1e-3f) << "stops at the right edge";
  Step();
  // The velocity is checked one frame after the position, since the first step is only required to
  // stop the content at the edge.
  EXPECT_EQ(scroll->velocity().x, 0.0f);
}

TEST_F(Carousel, WheelStepsMoveAlongTheFreeAxis) {
  Build(10);
  Platform::PointerInput pointer(_scenes);
  const auto passes = scroll->ItemEffectPasses();
  pointer.Scroll({500, 150}, {0, 120});  // horizontal only: the vertical step drives x
  // The position is read without a Step because the wheel handler moves the content itself, and
  // the effect pass is counted at the same time.
  EXPECT_NEAR(content->anchoredPosition.x, -120.0f, 1e-4f);
  EXPECT_GT(scroll->ItemEffectPasses(), passes);
  scroll->m_ScrollSensitivity = 2;
  pointer.Scroll({500, 150}, {30, 10});
  // The larger component wins, here x with 30, and the sensitivity doubles it: -120 + 60 = -60. A
  // vertical step moves the content the opposite way to its sign, a horizontal one with it.
  EXPECT_NEAR(content->anchoredPosition.x, -60.0f, 1e-4f);
}

TEST_F(Carousel, ContentLockRestoresDepthAndTheLockedAxis) {
  Build(10);
  const float y = content->anchoredPosition.y;
  content->transform()->localPosition.z = 5;
  content->anchoredPosition.y = y + 40;
  Step();
  EXPECT_EQ(content->transform()->localPosition.z, 0.0f);
  // The y coordinate returns because the vertical axis is locked; depth returns to its starting
  // value as well.
  EXPECT_EQ(content->anchoredPosition.y, y);
}

TEST_F(Carousel, ItemEffectsRunOnlyWhileMovingAndFollowTheCurves) {
  Build(10, 200, [](CustomScrollRect& s) {
    s.m_SizeScaling = true;
    s.m_CurveScaling = Platform::AnimationCurve({{0.0f, 1.0f, -0.5f, -0.5f}, {2.0f, 0.0f, -0.5f, -0.5f}});
    s.m_Fade = true;
    s.m_CurveFade = Platform::AnimationCurve({{0.0f, 1.0f, -0.5f, -0.5f}, {2.0f, 0.0f, -0.5f, -0.5f}});
  });
  scroll->SetCurrentSelectedItem(5);
  Settle(5);
  // The count is taken after a few frames, so passes caused by the jump itself are already
  // included.
  const auto idle = scroll->ItemEffectPasses();
  Settle(10);
  EXPECT_EQ(scroll->ItemEffectPasses(), idle) << "idle frames run no item effects";
  EXPECT_NEAR(items[5]->transform().localScale.x, 1.0f, 1e-3f);
  // Item 7 stands 440 units, 0.88 of half a view, from the centre: scale and alpha 1 - 0.44.
  EXPECT_NEAR(items[7]->transform().localScale.x, 0.56f, 1e-3f);
  EXPECT_NEAR(items[7]->GetComponent<Platform::CanvasGroup>()->alpha, 0.56f, 1e-3f);
  EXPECT_EQ(items[7]->transform().localScale.z, 1.0f);
  scroll->SetVelocity({-600, 0});
  Step();
  EXPECT_GT(scroll->ItemEffectPasses(), idle);
}

TEST_F(Carousel, OnlyTheCentredItemTakesTouchesWhenBlocking) {
  Build(10, 200, [](CustomScrollRect& s) { s.m_BlockRaycastUnselected = true; });
  for (GameObject* item : items) item->AddComponent<Platform::Image>();
  scroll->SetCurrentSelectedItem(3);
  // A slow drift makes the next frame a moving one, in which the item effects run; it shifts the
  // content by less than one unit, so item 3 stays at the centre and its neighbours, 220 units to
  // either side, remain on screen.
  scroll->SetVelocity({-50, 0});
  Step();
  const int selected = scroll->CurrentSelectedItem();
  auto hitAt = [&](int i) {
    Platform::Graphic* hit = Platform::EventSystem::Raycast(_scenes, ScreenOfItem(i));
    return hit != nullptr ? hit->gameObject() : nullptr;
  };
  EXPECT_EQ(hitAt(selected), items[static_cast<std::size_t>(selected)]);
  EXPECT_EQ(hitAt(selected + 1), view) << "a touch on another item reaches the view behind it";
  EXPECT_EQ(hitAt(selected - 1), view);
}

TEST_F(Carousel, DynamicPaddingLetsTheEndItemsReachTheCentre) {
  // Half the view less half an item is 400, and the expected padding is one unit more. With an
  // offset of 1 the second item is the one to centre, so its pitch of 220 comes off: 401 - 220 =
  // 181. In both cases that item's centre lands at 501 when the content is at its start.
  for (const auto& [offset, padding] : {std::pair{0, 401}, std::pair{1, 181}}) {
    Build(10, 200, [&](CustomScrollRect& s) {
      s.m_DynamicLayoutPadding = true;
      s.m_ElementsOffset = offset;
    });
    EXPECT_EQ(layout->m_Padding.left, padding) << offset;
    EXPECT_EQ(layout->m_Padding.right, padding) << offset;
    Platform::DestroyImmediate(view);
  }
}

}  // namespace
}  // namespace CustomUI
