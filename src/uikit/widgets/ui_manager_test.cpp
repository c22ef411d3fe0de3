// Tests of the window manager: open modes and loop prevention, closing with and without the queue,
// switches that merge requests and run on the frame loop, uids, waits, text forms and guarded hooks.
#include "uikit/widgets/ui_manager.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/scene.h"
#include "platform/task_scheduler.h"
#include "uikit/widgets/widget_classes.h"

namespace Lumora::UI {
namespace {

// Drives a real manager with four journalling windows, stepping the frame loop by hand so that
// each asynchronous switch happens at a known point. The windows write their Show and Hide calls
// to one shared journal, which the fixture clears before each test and Take empties between
// checks. Tests change the history, step one or more frames, then compare the journal, the stack
// and the current window. Checks placed before a Frame call see the requested state, those after
// it the visible one.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class TestWindow : public SimpleOpenUIWindow {
 public:
  float hideSeconds = 0.0f;
  bool throwInShow = false;
  void Show(bool fromHistory) override {
    Journal().push_back("show " + gameObject()->name + (fromHistory ? " again" : ""));
    // Thrown before the base Show runs, so a window that ends up active owes it to ShowWindow
    // alone.
    if (throwInShow) throw std::runtime_error("show failed");
    SimpleOpenUIWindow::Show(fromHistory);
  }
  void Hide(bool toHistory) override {
    Journal().push_back("hide " + gameObject()->name + (toHistory ? " to history" : ""));
    SimpleOpenUIWindow::Hide(toHistory);
  }
  float AnimateHide() override { return hideSeconds; }
  static void Describe(Platform::ClassBuilder<TestWindow>& c) {
    c.Name("Tests.TestWindow").Base<SimpleOpenUIWindow>();
  }
};

// The windows are children of the manager's object, which lets them find it through their parents,
// and they start inactive. Setup runs one frame and clears the journal again, so tests begin on
// the generated desktop with nothing recorded.
class WindowManager : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterWidgetClasses();
    Platform::ComponentCatalogue().Add<TestWindow>();
  }
  void SetUp() override {
    Journal().clear();
    _scenes.AttachTo(_loop);
    Platform::GameObject* root = Platform::GameObject::Create("Screens", &_scenes.ActiveScene());
    manager = root->AddComponent<UIManager>();
    for (const char* name : {"AWindow", "B", "C", "S"}) {
      Platform::GameObject* o = Platform::GameObject::Create(name, &_scenes.ActiveScene());
      o->transform().SetParent(&root->transform(), false);
      windows.push_back(o->AddComponent<TestWindow>());
      o->SetActive(false);
    }
    Frame();
    Journal().clear();
  }
  void TearDown() override {
    _scenes.Detach();
    // The scheduler is reached through Main() and outlives the fixture, while some tests end with
    // a switch still waiting for its frame.
    Platform::TaskScheduler::Main().Reset();
  }
  // A step longer than an animation, such as 0.6 for 0.5 s, lets its real-time delay run out in
  // one call.
  void Frame(double seconds = 1.0 / 60) { _loop.StepFrame(seconds); }
  std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
  std::vector<UIWindow*> Stack() const {
    std::vector<UIWindow*> out;
    for (const auto& item : manager->History()) out.push_back(item.Window.Get());
    return out;
  }

  // Declared before _loop, which is built from it; members are initialised in this order.
  Platform::Clock _clock;
  Platform::FrameLoop _loop{_clock};
  Platform::SceneManager _scenes;
  Platform::LogCapture _log;
  UIManager* manager = nullptr;
  std::vector<TestWindow*> windows;
};

using Lines = std::vector<std::string>;
using EOpenType = UIManager::EOpenType;

TEST_F(WindowManager, AnyOpenTypeFromTheDesktopOpensAtIndexZero) {
  // Even the undefined value 9 is accepted here, because on the desktop the type is turned into
  // Open before it is used. Closing at the end of each pass returns to the desktop for the next
  // type.
  for (auto type :
       {EOpenType::Schedule, EOpenType::ScheduleFirst, EOpenType::Replace, static_cast<EOpenType>(9)}) {
    auto handle = manager->Open(*windows[0], {}, type);
    EXPECT_EQ(manager->CurrentIndex(), 0);
    EXPECT_EQ(manager->CurrentWindow(), windows[0]);
    Frame();
    EXPECT_EQ(manager->CurrentViewWindow(), windows[0]);
    manager->Close(handle);
    Frame();
    EXPECT_TRUE(manager->IsOnDesktop());
  }
  manager->Open(*windows[0]);
  EXPECT_THROW(manager->Open(*windows[1], {}, static_cast<EOpenType>(9)), std::out_of_range);
  EXPECT_EQ(manager->CountAll(), 1) << "a bad type changes nothing";
}

TEST_F(WindowManager, HistoryOpenModesAndClosing) {
  auto* a = windows[0];
  auto* b = windows[1];
  auto* c = windows[2];
  auto* s = windows[3];
  manager->Open(*a, std::string("first"));
  manager->Open(*b);
  manager->Open(*a, std::string("again"));  // loop prevention: the A below goes
  EXPECT_EQ(Stack(), (std::vector<UIWindow*>{b, a}));
  Frame();
  EXPECT_EQ(a->HistoryData().has_value() ? std::any_cast<std::string>(a->HistoryData()) : "", "again");
  // [B, A] loses its current A at index 1, so the index drops to 0 and B is current.
  manager->Back();
  Frame();
  EXPECT_EQ(manager->CurrentViewWindow(), b);
  EXPECT_EQ(manager->CurrentIndex(), 0);

  // [B, C, S] with C current, S scheduled; then an A opened below C's place is closed by handle.
  auto cHandle = manager->Open(*c);
  manager->Open(*s, {}, EOpenType::Schedule);
  EXPECT_EQ(manager->CurrentWindow(), c);
  EXPECT_EQ(Stack(), (std::vector<UIWindow*>{b, c, s}));
  Frame();
  Take();
  manager->Close(cHandle, true);  // with the queue: the scheduled S comes next
  EXPECT_EQ(manager->CurrentWindow(), s);
  Frame();
  // C was closed, so its Hide gets no "to history"; the entry of S had not been shown before, so
  // there is no "again".
  EXPECT_EQ(Take(), (Lines{"hide C", "show S"}));
  auto sHandle = manager->History()[1].Handle();
  auto bHandle = manager->History()[0].Handle();
  // Removing index 0 moves S from index 1 to 0, so the index must follow it down.
  manager->Close(bHandle);  // below the current one: no switch, S stays current
  EXPECT_EQ(manager->CurrentIndex(), 0);
  EXPECT_EQ(manager->CurrentWindow(), s);
  manager->Close(sHandle);
  Frame();
  EXPECT_TRUE(manager->IsOnDesktop());
  EXPECT_EQ(manager->Back(), manager->DesktopHandle());
  manager->CloseAll();
  Frame();
  EXPECT_EQ(Take(), (Lines{"hide S"})) << "the desktop is no test window; an empty CloseAll switches nothing";
  EXPECT_FALSE(manager->IsSwitching());
}

// The stack is [A, B, C, S] with C current. Back takes B, below, and passes over the scheduled S;
// B is marked "again" because its own entry was shown before.
TEST_F(WindowManager, ClosingWithoutTheQueueShowsTheEntryBelowAgain) {
  for (int i = 0; i < 3; ++i) {
    manager->Open(*windows[i]);
    Frame();
  }
  manager->Open(*windows[3], {}, EOpenType::Schedule);
  Take();
  manager->Back();
  Frame();
  EXPECT_EQ(Take(), (Lines{"hide C", "show B again"}));
}

TEST_F(WindowManager, OpensInOneFrameMakeOneSwitchAndRequestsNeverPileUp) {
  // _switchHalfwayDone starts out true and is cleared by the first switch. Without this warm-up,
  // the second open below would queue a follow-up instead of merging.
  manager->Open(*windows[3]);  // once a switch has completed, requests merge into the next one
  Frame();
  Take();
  manager->Open(*windows[0]);
  manager->Open(*windows[1]);
  manager->Open(*windows[2]);
  Frame();
  EXPECT_EQ(Take(), (Lines{"hide S to history", "show C"})) << "A and B are never shown";
  EXPECT_FALSE(manager->IsSwitching());

  // A hide animation keeps the switch running; requests during its show merge into one follow-up.
  windows[2]->hideSeconds = 0.5f;
  manager->Open(*windows[3]);
  Frame();
  EXPECT_EQ(Take(), (Lines{"hide C to history"}));
  // Both calls arrive while C is still hiding, before the switch has chosen its window, so no
  // follow-up is needed. Back makes C current in [S, A, B, C]; B then lies directly below it, and
  // opening it gives [S, A, C, B].
  manager->Back();
  manager->Open(*windows[1]);
  Frame(0.6);
  Frame();
  Frame();
  EXPECT_EQ(manager->CurrentViewWindow(), windows[1]);
  EXPECT_FALSE(manager->IsSwitching());
}

TEST_F(WindowManager, UidsRunPastTheSixteenBitRangeAndSkipUidsInUse) {
  EXPECT_EQ(manager->Open(*windows[0])._uid, 11);
  std::int32_t uid = manager->Open(*windows[1])._uid;
  EXPECT_EQ(uid, 12);
  int opens = 0;
  bool wrapped = false;
  // No frame runs in this loop, so just the history and the counter are exercised. The bound of
  // 70000 stops it if the counter fails to wrap.
  while (uid != -32768 && opens < 70000) {
    const std::int32_t next = manager->Open(*windows[1], {}, EOpenType::Replace)._uid;
    if (uid == 32767) wrapped = next == -32768;
    uid = next;
    ++opens;
  }
  EXPECT_TRUE(wrapped);
  // 32755 opens lead from 12 to 32767 and one more to -32768, 32756 in all.
  EXPECT_EQ(opens, (32767 - 12) + 1);
  EXPECT_EQ(manager->Open(*windows[1], {}, EOpenType::Replace)._uid, 10);
  EXPECT_EQ(manager->Open(*windows[1], {}, EOpenType::Replace)._uid, 12) << "11 is still held by A";
}

TEST_F(WindowManager, HistoryIsCappedAtWhatItsIndexAddresses) {
  // The first call comes from the desktop and acts as Open, making C current at index 0; the other
  // 127 are scheduled above it.
  for (std::size_t i = 0; i < UIManager::MaxHistory; ++i)
    manager->Open(*windows[i % 2 == 0 ? 2 : 3], {}, EOpenType::Schedule);
  EXPECT_THROW(manager->Open(*windows[0], {}, EOpenType::Schedule), std::logic_error);
  EXPECT_EQ(manager->CountAll(), static_cast<int>(UIManager::MaxHistory));
  manager->Open(*windows[1], {}, EOpenType::Replace);  // replacing grows nothing
  EXPECT_EQ(manager->CurrentWindow(), windows[1]);
}

TEST_F(WindowManager, WaitsFollowTheEntryAndTheView) {
  EXPECT_TRUE(manager->DesktopHandle().WaitClose().IsCompleted());
  windows[0]->hideSeconds = 0.25f;
  auto handle = manager->Open(*windows[0]);
  Frame();
  auto closed = handle.WaitClose();
  auto viewClosed = handle.WaitCloseView();
  manager->Close(handle);
  Frame();
  // The entry went with Close, so one frame is enough for this wait, whereas the view stays on A
  // until its 0.25 s have passed.
  EXPECT_TRUE(closed.IsCompleted());
  EXPECT_FALSE(viewClosed.IsCompleted()) << "the hide animation still runs";
  Frame(0.3);
  Frame();
  EXPECT_TRUE(viewClosed.IsCompleted());
}

TEST_F(WindowManager, TextFormsSetDesktopAndGuardedHooks) {
  manager->Open(*windows[0], std::string("7"));
  // Opened is already true before the frame, but the data is missing until ShowWindow stores it.
  EXPECT_EQ(windows[0]->ToString(), "AWindow(TestWindow), is opened True");
  Frame();
  EXPECT_EQ(windows[0]->ToString(), "AWindow(TestWindow), is opened True, data 7");
  // 11 is the first uid, padded to three digits; the diamond marks the current entry, and
  // "AWindow" loses its "Window".
  EXPECT_EQ(manager->History()[0].ToString(*manager), "011  \u2666  A data:7");

  manager->SetDesktop(*windows[1]);
  EXPECT_TRUE(_log.Contains("Desktop replace is too late"));
  EXPECT_NE(manager->DesktopWindow(), windows[1]);

  windows[1]->throwInShow = true;
  int switches = 0;
  manager->WindowSwitch.AddListener([&](UIWindow*) { ++switches; });
  manager->Open(*windows[1]);
  Frame();
  EXPECT_TRUE(_log.Contains("show failed"));
  EXPECT_TRUE(windows[1]->gameObject()->activeSelf()) << "activated all the same";
  // The listener was added after A's switch had finished, so just B's is counted; the exception in
  // Show does not hold back the event.
  EXPECT_EQ(switches, 1);

  Platform::Destroy(windows[1]->gameObject());
  manager->Open(*windows[2], {}, EOpenType::Schedule);
  Frame();
  // The handle of a destroyed window still matches its entry, since both sides read as null and
  // the uids agree. Without the queue, A below is chosen rather than the scheduled C.
  manager->Back();  // B is gone: its entry goes and the one below shows
  Frame();
  EXPECT_EQ(manager->CurrentViewWindow(), windows[0]);
}

TEST_F(WindowManager, ADestroyedManagerEndsItsSwitchAndItsWaits) {
  windows[0]->hideSeconds = 1.0f;
  auto handle = manager->Open(*windows[0]);
  Frame();
  auto closed = handle.WaitClose();
  manager->Open(*windows[1]);
  Frame();  // hiding A for a second
  Take();
  Platform::Destroy(manager);
  // The 1 s delay runs out here and the coroutine finds its manager gone. The wait ends for the
  // same reason, although the entry of A was not closed.
  Frame(1.5);
  Frame();
  EXPECT_TRUE(Take().empty()) << "B is never shown";
  EXPECT_TRUE(closed.IsCompleted());
}

}  // namespace
}  // namespace Lumora::UI
