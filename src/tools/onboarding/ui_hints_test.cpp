// UI hints through the event system: the hint canvas and blocker, the highlighted copy, the priorities
// and the waiting list, the next hint, info and continuous hints, one-time keys, the flip.
#include "tools/onboarding/ui_hints.h"

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/preferences.h"
#include "platform/tween.h"
#include "platform/ui_canvas.h"
#include "platform/ui_event_system.h"
#include "platform/ui_layout.h"
#include "platform/ui_raycaster.h"
#include "platform/ui_widgets.h"
#include "tools/onboarding/onboarding_test_fixture_test.h"

namespace Korvane::View::UI::Hints {
namespace {

using Triggers::TriggerBase;

// Fixture with one 1920 by 1080 screen that carries the manager, and helpers that build controls
// whose triggers the tests fire by hand. The screen is made inactive and activated only after the
// manager has its default widget prefab, so no component starts half assembled. Time moves only
// through Step, which lets a test stop in the middle of a fade.
class UIHintsTest : public Triggers::Testing::OnboardingTest {
 protected:
  void SetUp() override {
    OnboardingTest::SetUp();
    // Tweens::Main() is shared by the tests, so it is emptied first; otherwise fades left by an
    // earlier test would go on running in this one.
    Platform::Tweens::Main().Clear();
    _screen = Make("Screen", nullptr, false);
    auto& rect = *_screen->AddComponent<Platform::RectTransform>();
    rect.sizeDelta = {1920.0f, 1080.0f};
    // The anchored position is half the size, which puts the hint canvas origin at 960 across: a
    // control at x 1500 has its widget at 540.
    rect.anchoredPosition = {960.0f, 540.0f};
    _manager = _screen->AddComponent<UIHintManager>();
    _manager->_defaultHintPrefab = MakeWidgetTemplate();
    _screen->SetActive(true);
  }
  void TearDown() override {
    // Pending fades are dropped before the base class takes the scene down, so no tween callback
    // is left to run afterwards.
    Platform::Tweens::Main().Clear();
    OnboardingTest::TearDown();
  }
  // One frame, then the tweens. Frame moves the clock first, so Update sees the new time. With the
  // default 0.5 s fade, Step(0.3) leaves a fade running and Step(0.6) ends it.
  void Step(double seconds = 0.1) {
    Frame(seconds);
    Platform::Tweens::Main().Update();
  }

  // The smallest widget the manager can show: content with an arrow and a back, and a skip button
  // beside the content. It stays inactive because it serves as a prefab; _canvas and
  // _portraitObject are left unset.
  UIHintWidget* MakeWidgetTemplate() {
    Platform::GameObject* root = Make("HintWidget", nullptr, false);
    root->AddComponent<Platform::RectTransform>();
    root->AddComponent<Platform::CanvasGroup>();
    auto* widget = root->AddComponent<UIHintWidget>();
    Platform::GameObject* content = Make("Content", root);
    content->AddComponent<Platform::HorizontalLayoutGroup>();
    Platform::GameObject* arrow = Make("Arrow", content);
    arrow->AddComponent<Platform::Image>();
    Make("Head", arrow);
    Platform::GameObject* back = Make("Back", content);
    Platform::GameObject* skip = Make("Skip", root);
    widget->_mainContent = content;
    widget->_arrowObject = arrow;
    widget->_backObject = back;
    widget->_skipButton = skip->AddComponent<Platform::Button>();
    return widget;
  }

  // Borrowed pointers to the parts of one control, owned by the scene. Button is null when the
  // control was made without one, which decides whether a click on the control can close a
  // blocking hint.
  struct Control {
    Platform::GameObject* Object;
    UIHint* Hint;
    TriggerBase* Trigger;
    Platform::Button* Button;
  };
  // A control on the screen with its trigger (no delay, no once rule) and its hint.
  Control MakeControl(const std::string& name, HintShowType type, glm::vec2 position = {400.0f, 500.0f},
                      bool button = true, HintShowPriority priority = HintShowPriority::Replace) {
    // Inactive until every field is set, so the trigger and the hint start with their final ids,
    // type and priority.
    Platform::GameObject* object = Make(name, _screen, false);
    auto& rect = *object->AddComponent<Platform::RectTransform>();
    // Both anchors are at the screen's lower left corner, so position is read directly in screen
    // points.
    rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
    rect.anchoredPosition = position;
    rect.sizeDelta = {200.0f, 80.0f};
    object->AddComponent<Platform::Image>();
    Platform::Button* b = button ? object->AddComponent<Platform::Button>() : nullptr;
    auto* trigger = object->AddComponent<TriggerBase>();
    trigger->Delay = 0.0f;
    trigger->IsOneTimeOnScene = false;
    // The counter is raised here and reused for the hint's _guid below, so the order of the two
    // lines matters. The first control gets 100000000001; the large base keeps the last group at
    // twelve digits.
    trigger->_triggerId = "7d2f0c4e-9a1b-4c3d-8e5f-" + std::to_string(100000000000 + ++_ids);
    auto* hint = object->AddComponent<UIHint>();
    hint->_hintShowType = type;
    hint->_hintShowPriority = priority;
    hint->_guid = "3c9e7a51-0b2d-4f6e-9a8c-" + std::to_string(100000000000 + _ids);
    object->SetActive(true);
    return {object, hint, trigger, b};
  }
  // The hint behind the current widget, or null. It turns null as soon as hiding starts, while the
  // old widget may still be fading, so tests can tell closing from the end of the fade.
  const UIHint* Shown() const {
    const UIHintWidget* widget = _manager->CurrentHint();
    return widget != nullptr ? widget->HintSettings() : nullptr;
  }

  Platform::GameObject* _screen = nullptr;
  UIHintManager* _manager = nullptr;
  int _ids = 0;
};

// The literals 100 and 18 pin the values of HintSortingOrder and HintLayer. Canvas and raycaster
// must carry the same order, or what is drawn on top would not be what receives the tap.
TEST_F(UIHintsTest, ManagerCreatesTheHintCanvasAboveTheScreenAndAnInactiveBlocker) {
  Platform::RectTransform* canvasRect = _manager->HintCanvas();
  ASSERT_NE(canvasRect, nullptr);
  Platform::GameObject* canvas = canvasRect->gameObject();
  EXPECT_EQ(canvas->name, "HintCanvas");
  EXPECT_EQ(canvas->transform().parent(), &_screen->transform());
  EXPECT_TRUE(canvas->GetComponent<Platform::Canvas>()->overrideSorting);
  EXPECT_EQ(canvas->GetComponent<Platform::Canvas>()->sortingOrder, 100);
  EXPECT_EQ(canvas->GetComponent<Platform::GraphicRaycaster>()->sortingOrder, 100);
  EXPECT_EQ(canvas->layer(), 18);
  EXPECT_EQ(canvasRect->WorldRect().size, glm::vec2(1920.0f, 1080.0f));
  Platform::GameObject* blocker = _manager->Blocker();
  ASSERT_NE(blocker, nullptr);
  EXPECT_EQ(blocker->name, "Blocker");
  EXPECT_EQ(blocker->layer(), 18);
  EXPECT_FALSE(blocker->activeSelf());
  EXPECT_NE(blocker->GetComponent<Platform::Image>(), nullptr);
}

// Follows one tap through a blocking hint: it lands on the copy, must reach the real button's
// listeners exactly once, and closes the hint.
TEST_F(UIHintsTest, ClickingTheHighlightedCopyHidesTheHintAndRunsTheRealButtonOnce) {
  Control play = MakeControl("PlayButton", HintShowType::Default);
  int realClicks = 0;
  play.Button->onClick.AddListener([&] { ++realClicks; });
  play.Trigger->Fire();

  ASSERT_EQ(Shown(), play.Hint);
  EXPECT_TRUE(play.Hint->IsShow());
  EXPECT_TRUE(_manager->Blocker()->activeSelf());
  Platform::GameObject* copy = _manager->HighlightedControl();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Copy of PlayButton");
  EXPECT_EQ(copy->transform().GetSiblingIndex(), 1);
  // The copy must lose its hint and trigger; if it kept them, the copy itself could ask for a
  // hint.
  EXPECT_EQ(copy->GetComponent<UIHint>(), nullptr);
  EXPECT_EQ(copy->GetComponent<TriggerBase>(), nullptr);
  EXPECT_TRUE(play.Object->activeSelf());
  // The copy sits where the control is, so a tap on the control's place reaches the copy above the blocker.
  EXPECT_EQ(copy->GetComponent<Platform::RectTransform>()->WorldRect().min,
            play.Object->GetComponent<Platform::RectTransform>()->WorldRect().min);

  Platform::PointerInput pointer(_scenes);
  pointer.Tap({450.0f, 520.0f});
  EXPECT_EQ(realClicks, 1);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_FALSE(_manager->Blocker()->activeSelf());
  // The blocker is expected to go at once, the copy only by the next frame, hence the step between
  // the two checks.
  Step();
  EXPECT_EQ(_manager->HighlightedControl(), nullptr);
}

// Two hints wait behind a skipable one. Closing a hint does not show the next immediately: it
// takes over when the fade-out ends.
TEST_F(UIHintsTest, WaitingHintsShowInOrderAfterEachFadeOutAndARepeatedRequestIsNotQueuedTwice) {
  Control first = MakeControl("First", HintShowType::Skipable);
  Control second =
      MakeControl("Second", HintShowType::Default, {400, 700}, true, HintShowPriority::WaitForClose);
  Control third =
      MakeControl("Third", HintShowType::Default, {400, 900}, true, HintShowPriority::WaitForClose);
  first.Trigger->Fire();
  second.Trigger->Fire();
  third.Trigger->Fire();
  second.Trigger->Fire();  // every frame, as a polling trigger would
  EXPECT_EQ(_manager->WaitingCount(), 2u);

  // The skip button of a skipable hint closes it.
  Platform::EventSystem::Tap(*_manager->CurrentHint()->SkipButton()->gameObject());
  EXPECT_EQ(Shown(), nullptr);
  Step(0.3);
  EXPECT_EQ(Shown(), nullptr);  // still fading out
  // 0.3 s and 0.3 s make 0.6 s, past the 0.5 s fade, so the first waiting hint appears in this
  // step.
  Step(0.3);
  EXPECT_EQ(Shown(), second.Hint);
  _manager->HideHint();
  Step(0.6);
  EXPECT_EQ(Shown(), third.Hint);
  EXPECT_EQ(_manager->WaitingCount(), 0u);
}

// Eighteen requests against a cap of 16 leave two dropped, each with its own log line.
TEST_F(UIHintsTest, WaitingListIsCappedAndSkipsHintsDestroyedWhileWaiting) {
  Control shown = MakeControl("Shown", HintShowType::Default);
  shown.Trigger->Fire();
  std::vector<Control> waiting;
  for (int i = 0; i < 18; ++i) {
    waiting.push_back(MakeControl("Waiting" + std::to_string(i), HintShowType::Info, {100, 100}, false,
                                  HintShowPriority::WaitForClose));
    waiting.back().Trigger->Fire();
  }
  EXPECT_EQ(_manager->WaitingCount(), UIHintManager::MaxDelayedHints);
  EXPECT_EQ(LogCount("waiting list full"), 2u);
  // The oldest waiting hint is destroyed while its reference is still in the list. The manager has
  // to pass over the dead entry and show the one after it.
  Platform::Destroy(waiting[0].Object);
  Step();
  _manager->HideHint();
  Step(0.6);
  EXPECT_EQ(Shown(), waiting[1].Hint);
}

TEST_F(UIHintsTest, AReplacedHintsNextHintTakesOverWhenItsFadeOutEnds) {
  Control old = MakeControl("Old", HintShowType::Default);
  Control next = MakeControl("Next", HintShowType::Info, {300, 300}, false);
  Control replacing = MakeControl("Replacing", HintShowType::Info, {300, 600}, false);
  // With its own trigger disabled, this hint can appear only through _nextHint.
  next.Object->GetComponent<TriggerBase>()->SetEnabled(false);
  old.Hint->_nextHint = next.Hint;
  old.Trigger->Fire();
  replacing.Trigger->Fire();
  EXPECT_EQ(Shown(), replacing.Hint);
  // The old hint has been fading since it was replaced. When that fade ends its next hint is
  // requested, and with the Replace priority it pushes out the hint now showing.
  Step(0.6);
  EXPECT_EQ(Shown(), next.Hint);
}

TEST_F(UIHintsTest, InfoHintClosesOnAnyPressAndTimesOutOnlyOnGameTime) {
  Control info = MakeControl("Info", HintShowType::Info, {400, 500}, false);
  info.Trigger->Fire();
  ASSERT_EQ(Shown(), info.Hint);
  Platform::Input::SetPrimaryPointerDown();
  Step();
  EXPECT_EQ(Shown(), nullptr);

  // Lets the first widget finish its fade before the same hint is fired again.
  Step(1.0);
  info.Trigger->Fire();
  Platform::Clock::Default().SetTimeScale(0.0f);
  // Five real seconds pass at time scale zero. That is more than the 3 s of _timeShow, but no game
  // time, so the hint must stay.
  for (int i = 0; i < 5; ++i) Step(1.0);
  EXPECT_EQ(Shown(), info.Hint);
  Platform::Clock::Default().SetTimeScale(1.0f);
  Step(1.0);
  Step(1.0);
  // 1.0, 1.0 and 1.1 make 3.1 game seconds, just past the 3 s limit.
  Step(1.1);
  EXPECT_EQ(Shown(), nullptr);
}

TEST_F(UIHintsTest, ContinuousHintClosesWhenItsTriggerStopsPassing) {
  Control continuous = MakeControl("Continuous", HintShowType::ContinuousByTrigger, {400, 500}, false);
  continuous.Trigger->Fire();
  // The hint has to survive a frame in which the trigger's test still passes; otherwise the later
  // close would prove nothing.
  Step();
  EXPECT_EQ(Shown(), continuous.Hint);
  continuous.Trigger->IsOneTimeOnScene = true;  // it fired once: its test fails from now on
  Step();
  EXPECT_EQ(Shown(), nullptr);
}

TEST_F(UIHintsTest, OneTimeHintIsMarkedBeforeThePriorityRulesSoAnIgnoredOneIsLost) {
  Control shown = MakeControl("Shown", HintShowType::Default);
  Control once = MakeControl("Once", HintShowType::Info, {300, 300}, false, HintShowPriority::IgnoreShow);
  once.Hint->_oneTimeHint = true;
  shown.Trigger->Fire();
  once.Trigger->Fire();
  EXPECT_EQ(Platform::Preferences::GetInt("Hint_OneTime_" + once.Hint->_guid), 1);
  _manager->HideHint();
  Step(0.6);
  // Nothing is shown any more, so the priority rule no longer applies and only the stored key can
  // hold the hint back.
  once.Trigger->Fire();
  EXPECT_EQ(Shown(), nullptr);
}

TEST_F(UIHintsTest, WidgetIsMirroredForControlsRightOfTheCentreUnlessIgnored) {
  struct Case {
    float x;  // the control's pivot, screen points
    bool ignoreFlip, flipped;
  };
  // The screen's centre is x 960. The third case sits exactly on it and must not flip: only
  // controls strictly to the right do.
  const Case cases[] = {
      {1500.0f, false, true}, {1500.0f, true, false}, {960.0f, false, false}, {300.0f, false, false}};
  for (const Case& c : cases) {
    Control control = MakeControl("Control", HintShowType::Info, {c.x, 500.0f}, false);
    control.Hint->_ignoreFlip = c.ignoreFlip;
    control.Trigger->Fire();
    ASSERT_NE(_manager->CurrentHint(), nullptr);
    EXPECT_EQ(_manager->CurrentHint()->IsFlipped(), c.flipped) << c.x;
    // Mirroring must not move the anchor point: x stays at the control's offset from the centre,
    // 540 for 1500 and -660 for 300, flipped or not.
    EXPECT_EQ(
        _manager->CurrentHint()->gameObject()->GetComponent<Platform::RectTransform>()->anchoredPosition.x,
        c.x - 960.0f);
    _manager->HideHint();
    Step(0.6);
  }
}

// A Default hint has no skip button and this control has no button either, so the player could not
// get past the blocker. The manager must log that once.
TEST_F(UIHintsTest, ABlockingHintNothingCanCloseIsReportedAndADestroyedManagerGetsNoCallback) {
  Control label = MakeControl("Label", HintShowType::Default, {400, 500}, false);
  label.Trigger->Fire();
  EXPECT_EQ(LogCount("has neither button nor slider"), 1u);

  // Starts a fade whose end would call back into the manager, then destroys the screen under it.
  // The test passes by getting through the step that runs beyond the fade's end.
  _manager->HideHint();
  Platform::Destroy(_screen);
  Step(0.6);  // the fade of a destroyed widget ends silently
  SUCCEED();
}

}  // namespace
}  // namespace Korvane::View::UI::Hints
