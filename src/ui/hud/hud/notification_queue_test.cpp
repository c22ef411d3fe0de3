// Tests of the toast queue: deduplication of waiting notifications, localisation, the real-time show
// with the game paused, the bound on waiting toasts, and the queue emptied on enable.
#include "ui/hud/hud/notification_queue.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "ui/hud/hud_test_support_test.h"

namespace Korvane::View::UI {
namespace {

using Common::Engine::GameNotificationType;

// Runs a queue on an object with two short clips and steps frames to see which toast is on screen
// and how many wait. A toast counts as waiting until a frame moves it to the screen, so the counts
// depend on where Frame is called. The timings assume 60 frames a second.
class NotificationQueueTest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // Stays off until clips and settings are in place, so the queue wakes with all of them.
    Platform::GameObject* object = Make("Toasts", nullptr, false);
    auto* animation = object->AddComponent<Platform::Animation>();
    animation->AddClip("In", 0.3f);
    animation->AddClip("Out", 0.3f);
    queue = object->AddComponent<UINotificationQueue>();
    queue->_animationIn = "In";
    queue->_animationOut = "Out";
    queue->_timeShow = 1.0f;
    object->SetActive(true);
  }
  void TearDown() override {
    // The clock is shared, so a pause must not leak into the next test.
    Platform::Clock::Default().SetTimeScale(1.0f);
    HudTest::TearDown();
  }
  UINotificationQueue* queue = nullptr;
};

TEST_F(NotificationQueueTest, AWaitingDuplicateIsDroppedButOneOnScreenIsNot) {
  queue->AddInQ(GameNotificationType::Error, "Lost");
  queue->AddInQ(GameNotificationType::Error, "Lost");
  queue->AddInQ(GameNotificationType::Warning, "Lost");
  EXPECT_EQ(queue->WaitingCount(), 2u) << "same text of another type is another toast";
  Frame();
  EXPECT_TRUE(queue->IsShowing());
  EXPECT_EQ(queue->Message(), "Lost");
  queue->AddInQ(GameNotificationType::Error, "Lost");
  // The frame left one warning waiting, and the accepted error makes it two.
  EXPECT_EQ(queue->WaitingCount(), 2u) << "the shown one no longer counts as waiting";
  EXPECT_GE(CountLog("[UINotificationQueue] - AddInQ: Lost"), 2u) << "each accepted error is logged";
}

TEST_F(NotificationQueueTest, KeysOfTheCatalogueAreShownLocalised) {
  MakeGameView();
  queue->AddInQ(GameNotificationType::Info, "Common/Dict/Ok");
  queue->AddInQ(GameNotificationType::Info, "no such key");
  Frame();
  EXPECT_EQ(queue->Message(), "OK");
  // Two seconds, more than the 1 s hold plus the 0.5 s tail.
  Frames(120);
  EXPECT_EQ(queue->Message(), "no such key");
}

TEST_F(NotificationQueueTest, APausedGameStillShowsTheToastsOneAfterAnotherInRealTime) {
  Platform::Clock::Default().SetTimeScale(0.0f);
  queue->AddInQ(1, "first");
  queue->AddInQ(2, "second");
  Frame();
  EXPECT_EQ(queue->Message(), "first");
  EXPECT_FLOAT_EQ(queue->gameObject()->GetComponent<Platform::Animation>()->GetState("In")->speed, 1.0f)
      << "clip speeds are left as they were at time scale 0";
  Frames(50);  // 0.83 s: still on
  EXPECT_EQ(queue->Message(), "first");
  // 100 frames in total are about 1.67 s, past the 1.5 s one toast takes.
  Frames(50);  // past 1 s on screen and the 0.5 s tail
  EXPECT_EQ(queue->Message(), "second");
  EXPECT_EQ(queue->KillStreakType(), 2);

  Platform::Clock::Default().SetTimeScale(0.5f);
  Frame();
  // 1 / 0.5 = 2, set on the out clip even though it is not the one playing.
  EXPECT_FLOAT_EQ(queue->gameObject()->GetComponent<Platform::Animation>()->GetState("Out")->speed, 2.0f);
}

TEST_F(NotificationQueueTest, AFloodKeepsTheNewestWaitingToastsAndAnEnableStartsEmpty) {
  for (int i = 0; i < 40; ++i) queue->AddInQ("toast " + std::to_string(i));
  EXPECT_EQ(queue->WaitingCount(), UINotificationQueue::MaxWaiting);
  EXPECT_EQ(CountLog("queue full, dropped \"toast 0\""), 1u);
  Frame();
  // 40 toasts less the 32 kept means 0 to 7 were dropped.
  EXPECT_EQ(queue->Message(), "toast 8");
  // Switched off in the middle of a show, so the running routine is cancelled with toasts still
  // waiting.
  queue->gameObject()->SetActive(false);
  queue->gameObject()->SetActive(true);
  EXPECT_EQ(queue->WaitingCount(), 0u);
  EXPECT_FALSE(queue->IsShowing());
  Frames(5);
  EXPECT_EQ(CountLog("Exception"), 0u);
}

}  // namespace
}  // namespace Korvane::View::UI
