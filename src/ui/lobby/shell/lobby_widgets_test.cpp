// Tests of the small lobby widgets through the event system and the frame loop: tab history, the held
// drag redirector, redirect chains, the carousel's clamp, snap and index event (and its degenerate set-
// ups), the inverted dial, the transform-link binder, the pulse and its restore, the drag-and-drop
// rectangle and the visibility dependency.
#include <cmath>
#include <string>
#include <vector>

#include "platform/tween.h"
#include "platform/ui_event_system.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/lobby_widgets.h"

namespace Korvane::Testing {
namespace {

using namespace View::UI;  // NOLINT: the classes under test

// One journal for all tabs, so the order of on and off calls between different tabs can be
// checked. It outlives each test, which is why SetUp clears it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes each switch to the journal with the object's name. Data that is not a std::string appears
// as \"-\", so a tab that lost its data can be told from one that got it.
class JournalTab final : public ATab {
 public:
  static void Describe(Platform::ClassBuilder<JournalTab>& c) { c.Name("Tests.JournalTab").Base<ATab>(); }

 protected:
  void TurnOnCore(const std::any& data) override {
    const auto* text = std::any_cast<std::string>(&data);
    Journal().push_back("on " + gameObject()->name + " " + (text != nullptr ? *text : "-"));
  }
  void TurnOffCore() override { Journal().push_back("off " + gameObject()->name); }
};

// Adds no behaviour of its own, so what the tests see is the code of TabsUIWindow.
class TestTabsWindow final : public TabsUIWindow {
 public:
  static void Describe(Platform::ClassBuilder<TestTabsWindow>& c) {
    c.Name("Tests.TestTabsWindow").Base<TabsUIWindow>();
  }
};

// Records the drag events it receives.
class DragProbe final : public Platform::MonoBehaviour,
                        public Platform::IBeginDragHandler,
                        public Platform::IDragHandler {
 public:
  // Has to be set before the first event arrives, as both handlers use it unchecked. The probe
  // implements neither pointer down nor end drag, so redirectors drop those kinds here.
  std::vector<std::string>* log = nullptr;
  void OnBeginDrag(Platform::PointerEventData&) override { log->push_back("begin " + gameObject()->name); }
  void OnDrag(Platform::PointerEventData&) override { log->push_back("drag " + gameObject()->name); }
};

class LobbyWidgets : public LobbyShellTest {
 protected:
  // Hides the base fixture's function of the same name, so that one is called explicitly before
  // the two test components are added to the catalogue.
  static void SetUpTestSuite() {
    LobbyShellTest::SetUpTestSuite();
    Platform::ComponentCatalogue().Add<JournalTab>();
    Platform::ComponentCatalogue().Add<TestTabsWindow>();
  }
  void SetUp() override {
    LobbyShellTest::SetUp();
    Journal().clear();
    // The tween runner is process-wide: looping tweens of objects earlier tests left alive would count.
    Platform::Tweens::Main().Clear();
  }
};

// Follows the history block through a full round trip: Open stores First with \"sale\", TurnOn
// replaces First by Second in the same block, and Back makes Show read it again.
TEST_F(LobbyWidgets, GoingBackReturnsToTheTabTurnedOnLastWithTheWindowsTabData) {
  Platform::GameObject* screens = Make("Screens");
  auto* manager = screens->AddComponent<Lumora::UI::UIManager>();
  // Created inactive, so the window does not wake before its tabs and root are in place.
  Platform::GameObject* windowObject = Make("Shop", screens, false);
  Platform::GameObject* tabs = Make("Tabs", windowObject);
  auto* first = Make("First", tabs)->AddComponent<JournalTab>();
  auto* second = Make("Second", tabs)->AddComponent<JournalTab>();
  auto* window = windowObject->AddComponent<TestTabsWindow>();
  window->_tabsRoot = &tabs->transform();
  Platform::GameObject* otherObject = Make("Other", screens, false);
  auto* other = otherObject->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  Frame();

  window->Open(first, std::string("sale"));
  Frame();
  // Gives \"off First\" and \"on Second sale\": the second tab is handed the data the window was
  // opened with.
  window->TurnOn(*second);
  // Covering the window runs its Hide, which journals \"off Second\" while the history entry goes
  // on naming Second.
  manager->Open(*other);
  Frame();
  manager->Back();
  Frame();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"on First sale", "off First", "on Second sale", "off Second",
                                                 "on Second sale"}));
  EXPECT_EQ(window->ActiveTab(), second);

  Journal().clear();
  // Opened past TabsUIWindow::Open, so no tab block is attached and Show stops at its warning. Off
  // entries may still be journalled, so only entries starting with \"on \" are ruled out.
  manager->Open(*window);  // no tab history data
  Frame();
  for (const std::string& entry : Journal()) EXPECT_NE(entry.substr(0, 3), "on ") << "no tab is turned on";
  EXPECT_TRUE(_log.Contains("no tab history data"));
}

// Each case presses at the same point and drags along the same path; only the hold time and the
// pointer's place during the hold decide who gets the drag.
TEST_F(LobbyWidgets, AHeldPressHandsTheDragToTheActiveReceiverOnlyWhileThePointerStaysOnIt) {
  Platform::GameObject* canvas = Make("Canvas", nullptr, false);
  auto* rect = canvas->AddComponent<Platform::RectTransform>();
  rect->sizeDelta = {400, 400};
  rect->pivot = {0, 0};
  Platform::GameObject* handle = Make("Handle", canvas, false);
  auto* handleRect = handle->AddComponent<Platform::RectTransform>();
  // Anchors from 0 to 0.5 with no extra size make the handle cover the lower left quarter of the
  // 400 by 400 canvas, 0 to 200 on both axes. So {60, 60} lies on it and {300, 300} does not.
  handleRect->anchorMin = {0, 0};
  handleRect->anchorMax = {0.5f, 0.5f};
  handleRect->sizeDelta = {0, 0};
  // The raycast returns graphics, so the handle needs one on its own object for the hold check to
  // find it.
  handle->AddComponent<Platform::Image>();
  std::vector<std::string> log;
  auto* scroll = Make("Scroll")->AddComponent<DragProbe>();
  scroll->log = &log;
  auto* item = Make("Item")->AddComponent<DragProbe>();
  item->log = &log;
  auto* redirector = handle->AddComponent<UIDelayDragRedirector>();
  redirector->_defaultDragReceiver = scroll;
  redirector->_activeDragReceiver = item;
  canvas->SetActive(true);
  handle->SetActive(true);
  Platform::PointerInput pointer(*_scenes);

  struct Case {
    const char* name;
    double hold;
    glm::vec2 at;  // where the pointer is when the hold check runs
    std::string receiver;
  };
  const std::vector<Case> cases = {
      {"drag within the delay", 0.05, {50, 50}, "Scroll"},
      {"held over the element", 0.1, {60, 60}, "Item"},
      {"held but moved off", 0.1, {300, 300}, "Scroll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    pointer.Down({50, 50});
    // Changes only the position the hold check reads and sends no move event, so no drag has begun
    // when the check runs.
    Platform::PointerInput::SetMousePosition(c.at);
    // Against the default delay of 0.08 s, 0.05 s leaves the check waiting while 0.1 s lets it run
    // in this frame.
    Frame(c.hold);
    pointer.Move({50, 120});  // past the drag threshold: begin drag and drag
    EXPECT_EQ(log, (std::vector<std::string>{"begin " + c.receiver, "drag " + c.receiver}));
    // Ends the drag so that the next case starts with a fresh press, which resets the receiver to
    // the default.
    pointer.Up({50, 120});
  }

  redirector->_delay = 0.0f;
  // Called directly and with no frame after it, so the receiver can only have been chosen by the
  // press itself and not by Update.
  redirector->OnPointerDown(*std::make_unique<Platform::PointerEventData>());
  EXPECT_EQ(redirector->CurrentDragReceiver(), item) << "no delay: the active receiver at once";
}

TEST_F(LobbyWidgets, RedirectorsNeverPassToThemselvesAndChainsThatLeadBackStop) {
  Platform::GameObject* a = Make("A");
  auto* first = a->AddComponent<UIDragRedirector>();
  Platform::GameObject* b = Make("B");
  auto* second = b->AddComponent<UIDragRedirector>();
  first->SetDragReceiver(second);
  second->SetDragReceiver(first);
  Platform::PointerEventData e;
  // The event bounces until the depth limit of 4 drops it; returning at all is what is tested. The
  // level must also unwind to 0, or the passes below would be dropped as well.
  first->OnDrag(e);  // A -> B -> A ... ends
  second->SetDragReceiver(second);
  // A receiver equal to the sender is refused at the first pass, whatever the depth.
  second->OnBeginDrag(e);
  std::vector<std::string> log;
  auto* probe = Make("Probe")->AddComponent<DragProbe>();
  probe->log = &log;
  second->SetDragReceiver(probe);
  // Two passes, A to B and B to the probe, stay well below the limit, so an ordinary chain still
  // delivers.
  first->OnDrag(e);
  first->OnPointerDown(e);  // the probe handles no pointer down: dropped
  // A single entry shows both that the drag arrived exactly once and that the pointer down left no
  // trace.
  EXPECT_EQ(log, (std::vector<std::string>{"drag Probe"}));
}

// Runs on the panel's defaults: step 140, sensitivity 0.1, divisor 75 and a starting offset of
// -100.
TEST_F(LobbyWidgets, TheCarouselClampsSnapsToTheNearerItemAndReportsTheIndexOnce) {
  Platform::GameObject* object = Make("Carousel");
  auto* panel = object->AddComponent<ParabolaDragPanel>();
  for (int i = 0; i < 3; ++i) panel->_transforms.emplace_back(&Make("Item", object)->transform());
  std::vector<int> indexes;
  panel->OnIndexChange.Subscribe([&](std::uint8_t index) { indexes.push_back(index); });
  Platform::PointerEventData e;
  e.delta = {5000, 0};  // far past the first item
  // 5000 * 0.1 adds 500, taking the offset from -100 to 400; the frame's Place then clamps it to
  // 0. Item 0 is centred, which equals the initial index, so no event is raised.
  panel->OnDrag(e);
  Frame();
  EXPECT_FLOAT_EQ(panel->_offset, 0.0f);
  // With the offset at 0, item 1 stands one step away at x = 140, and its depth is 140 squared
  // over 75, about 261.3.
  EXPECT_EQ(panel->_transforms[1]->localPosition, glm::vec3(140, 0, 140.0f * 140.0f / 75.0f));
  e.delta = {-50000, 0};
  // 5000 units to the left are clamped to -280, two steps for three items, and raise the first
  // event with index 2.
  panel->OnDrag(e);
  Frame();
  EXPECT_FLOAT_EQ(panel->_offset, -280.0f) << "past the last item";
  EXPECT_EQ(indexes, (std::vector<int>{2}));

  // 1900 * 0.1 adds 190 to -280.
  e.delta = {1900, 0};  // offset -90: nearer to item 1 (-140) than to item 0
  panel->OnDrag(e);
  panel->OnEndDrag(e);
  // Checked before any frame: the target is fixed when the drag ends, and only the movement
  // towards it takes time.
  EXPECT_FLOAT_EQ(panel->_targetPosition, -140.0f);
  // Enough frames for the smoothing to settle. Already at -90 the rounded index is 1, so the event
  // comes on the first frame and the rest of the way adds none.
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_NEAR(panel->_offset, -140.0f, 0.5f);
  EXPECT_EQ(indexes, (std::vector<int>{2, 1})) << "one event per change of the centred item";

  // No items, a zero step, divisor or smooth time: nothing divides by zero or clamps the wrong way.
  auto* empty = Make("Empty")->AddComponent<ParabolaDragPanel>();
  // Every call must cope with an empty list; SetPositionIndex(3) in particular has to clamp with a
  // last index of -1.
  empty->OnDrag(e);
  empty->OnEndDrag(e);
  empty->SetPositionIndex(3);
  Frame();
  // A zero step makes the drag's end keep the current offset and switches off the clamp, the zero
  // divisor puts all items at depth 0, and the zero smooth time jumps straight to the target.
  panel->_step = 0.0f;
  panel->_devide = 0.0f;
  panel->_smoothTime = 0.0f;
  panel->OnEndDrag(e);
  Frame();
  EXPECT_TRUE(std::isfinite(panel->_offset));
  EXPECT_TRUE(std::isfinite(panel->_transforms[2]->localPosition.z));
  panel->_step = 140.0f;
  // Index 9 is held to 2, giving -280 without a frame in between, as SetPositionIndex places the
  // items itself.
  panel->SetPositionIndex(9);
  EXPECT_FLOAT_EQ(panel->_offset, -280.0f) << "the index is held to the items";
}

TEST_F(LobbyWidgets, TheInvertedDialTurnsFullyAtZeroAndRestsAtOne) {
  auto* dial = Make("Dial")->AddComponent<RadialSliderHandle>();
  dial->_invertValue = true;
  // The absolute dot product of two unit quaternions is 1 when they describe the same rotation.
  // The sign is dropped because q and -q are the same turn.
  auto angleTo = [&](glm::vec3 euler) {
    return std::fabs(glm::dot(dial->gameObject()->transform().localRotation, glm::quat(glm::radians(euler))));
  };
  // Inverted, 0 becomes 1 and adds the full range of 90 to z; 1 becomes 0 and leaves the default
  // angle of {180, 0, 0}.
  dial->OnSliderValueChange(0.0f);
  EXPECT_NEAR(angleTo({180, 0, 90}), 1.0f, 1e-5f);
  dial->OnSliderValueChange(1.0f);
  EXPECT_NEAR(angleTo({180, 0, 0}), 1.0f, 1e-5f);
  dial->_invertValue = false;
  dial->OnSliderValueChange(0.5f);
  EXPECT_NEAR(angleTo({180, 0, 45}), 1.0f, 1e-5f);
}

// Two frames of very different length must add up to 2 * 10 = 20 degrees, which pins the speed as
// per frame and not per second.
TEST_F(LobbyWidgets, TheRotatorTurnsOncePerFrameWhateverTheFrameTime) {
  auto* rotator = Make("Spinner")->AddComponent<SimpleUIRotator>();
  rotator->_rotateSpeed = {0, 0, 10};
  Frame(0.5);
  Frame(0.01);
  const glm::quat expected = glm::quat(glm::radians(glm::vec3(0, 0, 20)));
  EXPECT_NEAR(std::fabs(glm::dot(rotator->gameObject()->transform().localRotation, expected)), 1.0f, 1e-5f);
}

// Source for the boolean binder. Set stores the value before asking for the rebind, since the
// binder reads it back through the getter. The name \"Flag\" has to match in the rebind, the
// registration and the binder's MemberName.
class FlagModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  bool flag = false;
  bool Flag() const { return flag; }
  void Set(bool value) {
    flag = value;
    RebindProperty("Flag");
  }
  static void Describe(Platform::ClassBuilder<FlagModel>& c) {
    c.Name("Tests.FlagModel")
        .Base<APropertyBindableBehaviour>()
        .Property("Flag", &FlagModel::Flag, {"Bindable"});
  }
};

TEST_F(LobbyWidgets, TheOriginBinderMovesTheLinkBetweenItsAnchors) {
  Platform::ComponentCatalogue().Add<FlagModel>();
  auto* model = Make("Model")->AddComponent<FlagModel>();
  Platform::GameObject* on = Make("On");
  on->transform().localPosition = {10, 0, 0};
  Platform::GameObject* off = Make("Off");
  off->transform().localPosition = {-10, 0, 0};
  // Stays inactive until the source and both anchors are assigned, because the binder's Awake sets
  // up its binding from them.
  Platform::GameObject* mover = Make("Mover", nullptr, false);
  // The binder's _link is left empty on purpose of the test's path through Awake, which takes the
  // link found on the same object.
  auto* link = mover->AddComponent<Battle::TransformLink>();
  link->_position = true;
  auto* binder = mover->AddComponent<TransformLinkBooleanOriginBinder>();
  binder->_source.Component = model;
  binder->_source.MemberName = "Flag";
  binder->_true = &on->transform();
  binder->_false = &off->transform();
  mover->SetActive(true);
  Frame();
  EXPECT_EQ(link->_origin.Get(), &off->transform());
  model->Set(true);
  // No frame runs after Set, so the rebind has to reach the link within the call.
  EXPECT_EQ(link->_origin.Get(), &on->transform());
}

// The integer counterpart of FlagModel, with the same rule for its property name.
class ItemModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  std::int32_t item = 0;
  std::int32_t Item() const { return item; }
  void Set(std::int32_t value) {
    item = value;
    RebindProperty("Item");
  }
  static void Describe(Platform::ClassBuilder<ItemModel>& c) {
    c.Name("Tests.ItemModel")
        .Base<APropertyBindableBehaviour>()
        .Property("Item", &ItemModel::Item, {"Bindable"});
  }
};

TEST_F(LobbyWidgets, TheItemViewBinderFitsItsAuthoredViewAndReleasesItOnTheNextBind) {
  Platform::ComponentCatalogue().Add<ItemModel>();
  auto* model = Make("Model")->AddComponent<ItemModel>();
  // Set before any binder wakes and never changed, so the release seen below comes from the first
  // bind.
  model->item = 0x1104;
  // The second round holds a view of another type while the model keeps its value; BoundId must
  // therefore come from the bound value and not from the view.
  for (const bool weapon : {true, false}) {
    Platform::GameObject* view = Make(weapon ? "Rifle" : "Helmet");
    auto* entity = view->AddComponent<View::Entities::EntityView>();
    entity->_id = GDI::EntityType::FromUid(weapon ? 0x1104 : 0x3101);
    auto* body = view->AddComponent<Platform::MeshRenderer>();
    body->sharedMaterial = std::make_shared<Platform::Material>("Body");
    body->bounds = {{0.0f, 0.5f, 0.0f}, {1.0f, 0.25f, 0.1f}};  // 2 m long
    Platform::GameObject* place = Make("Place");
    Platform::GameObject* holder = Make("Holder", nullptr, false);
    auto* binder = holder->AddComponent<ItemViewBinder>();
    binder->_source.Component = model;
    binder->_source.MemberName = "Item";
    binder->_viewPlace = &place->transform();
    binder->_instance = entity;
    holder->SetActive(true);
    Frame();

    // Every bind releases the held view back to the pool, the first one too.
    EXPECT_EQ(binder->_instance.Get(), nullptr) << weapon;
    EXPECT_EQ(binder->BoundId(), GDI::EntityType::FromUid(0x1104));
    EXPECT_FALSE(view->activeSelf());
    // Parent, scale and position are checked because Place changes them; a view returned to the
    // pool must carry none of it.
    EXPECT_EQ(view->transform().parent(), nullptr);
    EXPECT_EQ(view->transform().localScale, glm::vec3(1.0f));
    EXPECT_EQ(view->transform().localPosition, glm::vec3(0.0f));
    EXPECT_EQ(body->material()->renderQueue, -1);
  }
}

// The pulse runs from the badge's own scale of 2 to the target of 3, one second each way.
TEST_F(LobbyWidgets, ThePulseLoopsBackAndForthAndRestoresTheScaleWhenDisabled) {
  Platform::GameObject* badge = Make("Badge");
  badge->transform().localScale = glm::vec3(2.0f);
  Platform::GameObject* animator = Make("Pulse", nullptr, false);
  auto* pulse = animator->AddComponent<PulseScaleAnim>();
  pulse->_transformForAnim = &badge->transform();
  pulse->_targetValue = 3.0f;
  pulse->_duration = 1.0f;
  animator->SetActive(true);
  // Half a second out. Together with the next frame the time is 1.5 s, and a tween that ran only
  // once would already rest at 3 instead of 2.5.
  Frame(0.5);
  Frame(1.0);  // 1.5 s: half-way back
  EXPECT_NEAR(badge->transform().localScale.x, 2.5f, 1e-4f);
  Frame(1.0);  // 2.5 s: half-way out again
  EXPECT_NEAR(badge->transform().localScale.y, 2.5f, 1e-4f);
  // Disabled midway at 2.5, so the expected 2 can only come from the scale saved when it was
  // enabled.
  animator->SetActive(false);
  EXPECT_EQ(badge->transform().localScale, glm::vec3(2.0f));
  Frame();
  // The extra frame shows that no tween is left to move the scale after it was restored.
  EXPECT_EQ(Platform::Tweens::Main().Count(), 0u);
  EXPECT_EQ(badge->transform().localScale, glm::vec3(2.0f));

  // Zero and negative values fail the sign test, NaN and infinity the finiteness test. None may
  // leave a tween in the runner.
  for (float duration : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
    pulse->_duration = duration;
    animator->SetActive(true);
    Frame();
    EXPECT_EQ(Platform::Tweens::Main().Count(), 0u) << duration;
    animator->SetActive(false);
  }
  pulse->_duration = 1.0f;
  animator->SetActive(true);
  // The target goes while the animator stays active, so OnDisable is not what removes the tween
  // here.
  Platform::DestroyImmediate(badge);
  Frame();
  EXPECT_EQ(Platform::Tweens::Main().Count(), 0u) << "the tween ends with its object";
}

TEST_F(LobbyWidgets, TheRectangleReportsSelectAndDropAndFollowsTheDrag) {
  Platform::GameObject* object = Make("Card");
  auto* card = object->AddComponent<DragAndDropRect>();
  std::vector<std::string> events;
  card->SelectEvent.AddListener([&](Platform::GameObject* o) { events.push_back("select " + o->name); });
  card->Drop.AddListener([&](Platform::GameObject* o) { events.push_back("drop " + o->name); });
  // A z of 3 makes it visible that the drag of {4, 5} changes x and y only, giving {5, 7, 3}.
  object->transform().localPosition = {1, 2, 3};
  Platform::PointerEventData e;
  e.delta = {4, 5};
  card->OnInitializePotentialDrag(e);
  card->OnDrag(e);
  Platform::GameObject* dragged = Make("Other");
  // The card is the drop target and \"Other\" the object being dragged; the expected \"drop Card\"
  // shows that the event names the target.
  Platform::EventSystem::Drop(*object, *dragged);
  EXPECT_EQ(object->transform().localPosition, glm::vec3(5, 7, 3));
  EXPECT_EQ(events, (std::vector<std::string>{"select Card", "drop Card"}));
}

TEST_F(LobbyWidgets, TheDependencyFollowsWhetherAnyDependencyIsActive) {
  auto* dependency = Make("Dependency")->AddComponent<ActiveInHierarcyDependency>();
  Platform::GameObject* target = Make("Target");
  Platform::GameObject* parent = Make("Parent");
  Platform::GameObject* a = Make("A", parent);
  Platform::GameObject* b = Make("B", nullptr, false);
  dependency->_targetObject = target;
  // With no dependencies nothing can be active, so the target, active until now, is switched off.
  Frame();
  EXPECT_FALSE(target->activeSelf()) << "an empty list keeps it hidden";
  // A is active under an active parent and B is inactive, so one active entry is enough.
  dependency->_dependencies = {a, b};
  Frame();
  EXPECT_TRUE(target->activeSelf());
  // A keeps its own active flag but is no longer active in the hierarchy, which is the state the
  // component looks at.
  parent->SetActive(false);  // the last active one leaves the hierarchy
  // Still active, as the dependency is evaluated in Update and no frame has run since.
  EXPECT_TRUE(target->activeSelf());
  Frame();
  EXPECT_FALSE(target->activeSelf());
  b->SetActive(true);
  Frame();
  EXPECT_TRUE(target->activeSelf());
}

}  // namespace
}  // namespace Korvane::Testing
