// Tests of the notification and push stand-ins: what the device keeps, and events raised from other threads.
#include "platform/notification_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Platform {
namespace {

TEST(NotificationService, SchedulingGivesIdsAndKeepsTheDevicesOwnCopy) {
  NotificationService service;
  auto a = service.CreateNotification();
  auto b = service.CreateNotification();
  b->Id = 40;
  a->BadgeNumber = 2;
  // a has no id, so the platform picks one and writes it back into the program's object; b keeps
  // its 40.
  service.ScheduleNotification(a);
  service.ScheduleNotification(b);
  service.ScheduleNotification(nullptr);
  // This is an assert because the id is dereferenced further down.
  ASSERT_TRUE(a->Id.has_value());
  EXPECT_TRUE(a->Scheduled);
  EXPECT_EQ(b->Id, 40);
  a->BadgeNumber.reset();  // a later change stays with the program
  EXPECT_EQ(service.ScheduledNotifications().at(0).BadgeNumber, 2);

  service.CancelNotification(40);
  EXPECT_FALSE(service.IsScheduled(40));
  // Cancelling goes by id, so removing 40 leaves the other entry scheduled.
  EXPECT_TRUE(service.IsScheduled(*a->Id));
  // Delivery matches the scheduled copy by a's id and moves it to the displayed list.
  service.Deliver(a);
  EXPECT_FALSE(service.IsScheduled(*a->Id));
  EXPECT_EQ(service.DisplayedNotifications().size(), 1u);
  service.DismissAllDisplayedNotifications();
  EXPECT_TRUE(service.DisplayedNotifications().empty());

  service.SetCreatesNotifications(false);
  EXPECT_EQ(service.CreateNotification(), nullptr);
}

TEST(NotificationService, UnsubscribeWaitsForARaiseOnAnotherThread) {
  ServiceEvent<int> event;
  std::atomic<int> calls{0};
  std::atomic<bool> stop{false};
  const auto token = event.Subscribe([&](const int&) { ++calls; });
  std::thread raiser([&] {
    while (!stop) event.Raise(1);
  });
  while (calls == 0) std::this_thread::yield();
  // Raise calls handlers under the list's lock, so this blocks until a raise in progress has
  // finished.
  event.Unsubscribe(token);
  // Read only after Unsubscribe; an earlier reading could be outdated by one more legitimate call.
  const int after = calls;
  // The raiser is still looping here, which gives a late call the chance to show up in the count.
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_EQ(calls, after);  // no call runs once Unsubscribe returned
  // Must come before join, since the raiser loops until it sees the flag.
  stop = true;
  raiser.join();
}

TEST(PushMessagingService, DependencyCheckAnswersTheConfiguredStatus) {
  PushMessagingService push;
  // Starts at a status the service is not set to, so reading Available proves the callback ran.
  PushDependencyStatus seen = PushDependencyStatus::UnavailableOther;
  push.CheckDependencies([&](PushDependencyStatus s) { seen = s; });
  EXPECT_EQ(seen, PushDependencyStatus::Available);
  push.SetDependencyStatus(PushDependencyStatus::UnavailableUpdateRequired);
  push.CheckDependencies([&](PushDependencyStatus s) { seen = s; });
  EXPECT_EQ(ToString(seen), "UnavailableUpdateRequired");
}

}  // namespace
}  // namespace Platform
