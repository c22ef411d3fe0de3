// Tests of the notifications manager against the notification and push stand-ins: initialisation, the
// queue and its windows, focus procedures with the saved list, callbacks for the lobby, service events
// from other threads, and the analytics events with their retry.
#include "core/game_notifications_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/game_settings.h"
#include "core/preferences_fixture_test.h"
#include "framework/errors.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "testing/alloc_counter.h"

namespace Korvane::Common::Engine {
namespace {

using namespace std::chrono_literals;
using Platform::LocalTime;

// Stands in for analytics and attribution. Accept plays the analytics client that is ready or not:
// a refusal returns false, which makes the manager keep the package and offer it again on a later
// Update.
class FakeIntegrations final : public INotificationIntegrations {
 public:
  bool OsNotification(const OsNotificationPackage& package) override {
    // Counted before Accept is looked at, so refused offers show up too; OsOffers against
    // OsSent.size() tells a retry from a delivery.
    ++OsOffers;
    if (Accept) OsSent.push_back(package);
    return Accept;
  }
  bool PushNotification(const OsNotificationPackage& package) override {
    ++PushOffers;
    if (Accept) PushSent.push_back(package);
    return Accept;
  }
  Lumora::Guid SessionKeyGuid() override { return Session; }
  void SetDynamicLink(const std::string& link) override { Link = link; }
  void EnableUnistallHandling(const std::string& token) override { Token = token; }
  // Keeps the last id only. A test that expects an earlier id here also proves that no later
  // message called this.
  void OpenFromPushNotification(const std::string& messageId) override { OpenedFrom = messageId; }

  bool Accept = true;
  int OsOffers = 0;
  int PushOffers = 0;
  std::vector<OsNotificationPackage> OsSent;
  std::vector<OsNotificationPackage> PushSent;
  // A fixed, non-zero key, so a package whose session key was never filled in cannot compare equal
  // to it.
  Lumora::Guid Session = Lumora::Guid::FromFields(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11});
  std::string Link;
  std::string Token;
  std::string OpenedFrom;
};

// The services, the clock and the integrations belong to the fixture, not to the manager, so they
// outlive a manager destroyed in an inner block. Building a second manager on them plays a restart
// of the game on the same device.
class NotificationsTest : public Testing::PreferencesFixture {
 protected:
  void SetUp() override {
    PreferencesFixture::SetUp();
    // A fixed start on a whole second keeps every delivery time and every difference in seconds
    // predictable.
    clock.SetUtcNowUnixMilliseconds(1'718'000'000'000);
  }

  // Serializer is left empty, so each manager uses the default file and a second one can read what
  // the first saved. Pass awake = false to get a manager on which Initialize has not run yet.
  std::unique_ptr<GameNotificationsManager> Make(OperatingMode mode, bool awake = true) {
    GameNotificationsManager::Dependencies d;
    d.Platform = &platform;
    d.Push = &push;
    d.Integrations = &integrations;
    d.Clock = &clock;
    // Dependencies holds the device info by value. A test that needs another device language must
    // set it before calling Make; a later change to `device` does not reach the manager.
    d.Device = device;
    // Reads the fixture's pointer at each call, so a test can install settings after the manager
    // was built.
    d.Settings = [this] { return settings; };
    d.Mode = mode;
    auto manager = std::make_unique<GameNotificationsManager>(std::move(d));
    if (awake) {
      manager->Awake();
      manager->Start();
    }
    return manager;
  }
  // Offsets from the same clock and device info that Make hands to the manager, so both agree on
  // local time. A negative span gives a time already past.
  LocalTime In(std::chrono::milliseconds span) const { return Platform::LocalNow(clock, device) + span; }
  // A bare notification with a chosen id, for ScheduleNotification. It carries no Data, hence no
  // callbacks and no language entry, unlike one made by CreateAndSendNotification.
  static Platform::NotificationPtr Timed(std::int32_t id, LocalTime time) {
    auto n = std::make_shared<Platform::GameNotification>();
    n->Id = id;
    n->Body = "body " + std::to_string(id);
    n->DeliveryTime = time;
    return n;
  }

  Platform::NotificationService platform;
  Platform::PushMessagingService push;
  FakeIntegrations integrations;
  Platform::Clock clock;
  Platform::DeviceInfo device;
  // Null stands for a player without settings, in which case the manager falls back to the
  // device's language.
  const GameSettings* settings = nullptr;
  const OperatingMode queue = OperatingMode::Queue | OperatingMode::ClearNearestNotify;
};

// [SECTION] Initialisation

TEST_F(NotificationsTest, OperationsBeforeInitializeAndASecondInitializeFail) {
  // Without Awake nothing has called Initialize, which is the state these operations must reject.
  auto manager = Make(queue, false);
  const std::vector<std::function<void()>> calls = {
      [&] { manager->CreateAndSendNotification("t", "b", In(1h), "s", "l"); },
      [&] { manager->ScheduleNotification(Timed(1, In(1h))); },
      [&] { manager->CancelNotification(1); },
      [&] { manager->CancelAllNotifications(); },
      [&] { manager->DismissNotification(1); },
      [&] { manager->DismissAllNotifications(); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // The text is compared as well as the type, so the exception is caught by hand. The index in
    // the message names the call that failed.
    try {
      calls[i]();
      ADD_FAILURE() << "call " << i << " did not throw";
    } catch (const Lumora::InvalidOperationException& e) {
      EXPECT_STREQ(e.what(), "Must call Initialize() first.") << i;
    }
  }

  // Awake calls Initialize itself, so the explicit call below is already the second one.
  manager->Awake();
  try {
    manager->Initialize({GameNotificationsManager::DefaultChannel()});
    ADD_FAILURE() << "second Initialize did not throw";
  } catch (const Lumora::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "NotificationsManager already initialized.");
  }
}

TEST_F(NotificationsTest, AwakeRegistersTheOneChannelAsDefault) {
  auto manager = Make(queue);
  EXPECT_TRUE(manager->Initialized());
  EXPECT_EQ(manager->Platform(), &platform);
  ASSERT_EQ(platform.Channels().size(), 1u);
  const auto channel = platform.Channels()[0];
  // Compared with literals instead of the header's constants, so a changed channel id or name
  // fails here. The spelling is part of the id.
  EXPECT_EQ(channel.Id, "korvane_chanel");
  EXPECT_EQ(channel.Name, "Korvane Chanel");
  EXPECT_EQ(channel.Description, "Local notifications");
  EXPECT_EQ(channel.Importance, Platform::NotificationImportance::High);  // popup style
  EXPECT_EQ(channel.LockScreenVisibility, Platform::NotificationVisibility::Public);
  EXPECT_TRUE(channel.CanShowBadge);
  EXPECT_FALSE(channel.EnableLights);
  EXPECT_TRUE(channel.EnableVibration);
  EXPECT_FALSE(channel.CanBypassDnd);
  EXPECT_TRUE(channel.VibrationPattern.empty());
  EXPECT_EQ(platform.DefaultChannel(), "korvane_chanel");
}

// [SECTION] Queue mode

TEST_F(NotificationsTest, QueuedNotificationReachesTheDeviceOnlyWhenBackgroundedAndSurvivesRestart) {
  // Lives outside the block so that the id generated by the first manager can be compared with the
  // one the second manager loads.
  std::int32_t id = 0;
  {
    auto manager = Make(queue);
    const auto n = manager->CreateAndSendNotification("Come back", "Rewards wait", In(2h), "icon_s", "icon_l",
                                                      {{NotificationObtainCallBack::open_lootbox, "box_1"}});
    ASSERT_NE(n, nullptr);
    ASSERT_TRUE(n->Id.has_value());
    // IsActualNotifyByTime answers -1 for "nothing found", so a generated id must never be
    // negative.
    EXPECT_GE(*n->Id, 0);
    id = *n->Id;
    EXPECT_EQ(n->Group, "korvane_chanel");
    // The callback travels as an entry keyed by the enum value's name, which is also the key the
    // lobby looks for in NotificationData.
    EXPECT_EQ(n->Data->at("open_lootbox"), "box_1");
    EXPECT_TRUE(platform.ScheduledNotifications().empty());
    ASSERT_EQ(manager->PendingNotifications().size(), 1u);
    EXPECT_TRUE(manager->PendingNotifications()[0]->Reschedule);

    // A frame in the foreground must not hand it over either. At two hours ahead it is also far
    // outside the 5 s window that clear-nearest acts on.
    manager->Update();
    EXPECT_TRUE(platform.ScheduledNotifications().empty());

    // Losing focus does two things the rest of the test relies on: it gives the queued
    // notifications to the device and saves the list.
    manager->OnApplicationFocus(false);
    EXPECT_FALSE(platform.InForeground());
    ASSERT_EQ(platform.ScheduledNotifications().size(), 1u);
    EXPECT_EQ(platform.ScheduledNotifications()[0].BadgeNumber, 1);  // auto-badging, as the device got it
    // `n` is the very object the pending list holds, so this sees the manager's own clean-up,
    // while the device keeps its copy with the number.
    EXPECT_FALSE(n->BadgeNumber.has_value());                        // cleared again afterwards
    EXPECT_TRUE(n->Scheduled);
  }
  // The game was closed in the background; the next start reads the saved list.
  auto manager = Make(queue);
  // The clock has not moved, so the record is still two hours ahead and Awake does not drop it as
  // already due.
  ASSERT_EQ(manager->PendingNotifications().size(), 1u);
  const auto& loaded = *manager->PendingNotifications()[0]->Notification;
  EXPECT_EQ(loaded.Id, id);
  EXPECT_EQ(loaded.Body, "Rewards wait");
  EXPECT_EQ(loaded.Data->at("open_lootbox"), "box_1");
}

// One record for each outcome of a frame: at +4 s, inside the 5 s window, id 1 is cancelled and
// leaves the list without an expired event; at -1 s id 2 is cancelled and expires; at +10 s id 3
// is untouched.
TEST_F(NotificationsTest, ClearNearestCancelsWhatIsDueSoonAndExpiresWhatIsPast) {
  auto manager = Make(queue);
  manager->ScheduleNotification(Timed(1, In(4s)));
  manager->ScheduleNotification(Timed(2, In(-1s)));
  manager->ScheduleNotification(Timed(3, In(10s)));
  std::vector<std::int32_t> expired;
  manager->LocalNotificationExpired.Subscribe(
      [&](const PendingNotificationPtr& r) { expired.push_back(*r->Notification->Id); });

  manager->Update();
  EXPECT_EQ(expired, (std::vector<std::int32_t>{2}));
  // Looks ids up instead of comparing the whole list, since the order of the cancellations and any
  // repeats do not matter here.
  const auto cancelled = platform.CancelledIds();
  EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), 1), cancelled.end());
  EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), 2), cancelled.end());
  EXPECT_EQ(std::find(cancelled.begin(), cancelled.end(), 3), cancelled.end());
  ASSERT_EQ(manager->PendingNotifications().size(), 1u);
  EXPECT_EQ(manager->PendingNotifications()[0]->Notification->Id, 3);
}

// The same +4 s and -1 s as in the test above, without the flag: the near one stays pending, the
// past one leaves the list, and the device gets no cancel call.
TEST_F(NotificationsTest, QueueWithoutClearNearestOnlyExpires) {
  auto manager = Make(OperatingMode::Queue);
  manager->ScheduleNotification(Timed(1, In(4s)));
  manager->ScheduleNotification(Timed(2, In(-1s)));
  manager->Update();
  EXPECT_TRUE(platform.CancelledIds().empty());
  ASSERT_EQ(manager->PendingNotifications().size(), 1u);
  EXPECT_EQ(manager->PendingNotifications()[0]->Notification->Id, 1);
}

// At +1 s id 1 is inside the 2 s drop window and never reaches the device. The others are added
// out of order, so badge 1 for id 3 (1 h) and 2 for id 2 (3 h) prove that numbering follows
// delivery time, not insertion.
TEST_F(NotificationsTest, BackgroundingDropsWhatIsTooLateAndBadgesInDeliveryOrder) {
  auto manager = Make(queue);
  manager->ScheduleNotification(Timed(1, In(1s)));  // too late to schedule
  manager->ScheduleNotification(Timed(2, In(3h)));
  manager->ScheduleNotification(Timed(3, In(1h)));
  manager->OnApplicationFocus(false);

  const auto scheduled = platform.ScheduledNotifications();
  ASSERT_EQ(scheduled.size(), 2u);
  // Keyed by id because the device's list order is not under test. An id missing from the map
  // yields an empty optional, which fails the comparison.
  std::map<std::int32_t, std::optional<std::int32_t>> badges;
  for (const auto& n : scheduled) badges[*n.Id] = n.BadgeNumber;
  EXPECT_EQ(badges[3], 1);  // due first
  EXPECT_EQ(badges[2], 2);
  EXPECT_FALSE(platform.IsScheduled(1));
}

// No focus change happens here: in this mode the device must have the notification by the time the
// call returns.
TEST_F(NotificationsTest, NoQueueSchedulesAtOnce) {
  auto manager = Make(OperatingMode::NoQueue);
  const auto n = manager->CreateAndSendNotification("t", "b", In(1h), "s", "l");
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->Scheduled);
  EXPECT_TRUE(platform.IsScheduled(*n->Id));
}

// The test does not move the clock between the two calls, so an id taken from the time alone would
// repeat, and cancelling `a` could then hit `b`.
TEST_F(NotificationsTest, GeneratedIdsOfTheSameInstantDiffer) {
  auto manager = Make(queue);
  const auto a = manager->CreateAndSendNotification("t", "a", In(1h), "s", "l");
  const auto b = manager->CreateAndSendNotification("t", "b", In(2h), "s", "l");
  EXPECT_NE(a->Id, b->Id);
  manager->CancelNotification(*a->Id);
  ASSERT_EQ(manager->PendingNotifications().size(), 1u);
  EXPECT_EQ(manager->PendingNotifications()[0]->Notification, b);
}

// Both ways of having no notification, a device that creates none and a null argument, must give
// null and leave no empty record in the list.
TEST_F(NotificationsTest, CreateReturnsNoneWhenTheDeviceMakesNoNotification) {
  auto manager = Make(queue);
  platform.SetCreatesNotifications(false);
  EXPECT_EQ(manager->CreateAndSendNotification("t", "b", In(1h), "s", "l"), nullptr);
  EXPECT_EQ(manager->ScheduleNotification(nullptr), nullptr);
  EXPECT_TRUE(manager->PendingNotifications().empty());
}

TEST_F(NotificationsTest, IsActualNotifyByTimeLooksWithinFiveSeconds) {
  auto manager = Make(queue);
  // Taken once, so every case measures from the same instant.
  const LocalTime given = In(1h);
  struct Case {
    const char* Text;
    std::chrono::milliseconds DueAfterGiven;
    bool Actual;
    std::int32_t Id;
  };
  // The window is open at its end: 4 s either way is due, exactly 5 s is not. Outside the window
  // the id is still reported, as in {false, 12}; -1 means the text is no number or no pending
  // record has that id.
  const Case cases[] = {
      {"12", 4s, true, 12},   {"12", -4s, true, 12}, {"12", 6s, false, 12}, {"12", 5s, false, 12},
      {"abc", 4s, false, -1}, {"", 4s, false, -1},   {"13", 4s, false, -1},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty list, so id 12 stands for one record with this case's time
    // only.
    manager->CancelAllNotifications();
    manager->ScheduleNotification(Timed(12, given + c.DueAfterGiven));
    EXPECT_EQ(manager->IsActualNotifyByTime(c.Text, given), std::make_pair(c.Actual, c.Id)) << c.Text;
  }
}

TEST_F(NotificationsTest, CancelAndDismissReachThePlatform) {
  auto manager = Make(OperatingMode::NoQueue);
  manager->ScheduleNotification(Timed(5, In(1h)));
  manager->ScheduleNotification(Timed(6, In(1h)));
  manager->CancelNotification(5);
  EXPECT_FALSE(platform.IsScheduled(5));
  EXPECT_EQ(manager->PendingNotifications().size(), 1u);
  manager->DismissNotification(6);
  manager->DismissAllNotifications();
  // Dismissing all is not recorded id by id, so the list shows just the single dismissal of 6.
  EXPECT_EQ(platform.DismissedIds(), (std::vector<std::int32_t>{6}));
  EXPECT_EQ(manager->PendingNotifications().size(), 1u);  // dismissing leaves the list
  manager->CancelAllNotifications();
  EXPECT_TRUE(platform.ScheduledNotifications().empty());
  EXPECT_TRUE(manager->PendingNotifications().empty());
}

// [SECTION] Language

TEST_F(NotificationsTest, LanguageEntryComesFromThePlayersSettingUnlessUnknown) {
  Platform::Clock loopClock;
  Platform::FrameLoop loop(loopClock);
  Platform::QualitySettings quality;
  // Declared before the manager and therefore destroyed after it, so the pointer handed out
  // through Settings stays valid for the manager's whole life.
  GameSettings gameSettings({}, device, quality, loop);
  device.Language = Platform::SystemLanguage::Turkish;
  auto manager = Make(queue);

  // Set while `settings` is still null: the first notification must ignore Russian and take
  // Turkish from the device.
  gameSettings.Locale.Set(Platform::SystemLanguage::Russian);
  auto n = manager->CreateAndSendNotification("t", "b", In(1h), "s", "l");
  EXPECT_EQ(n->Data->at("!language"), "Turkish");  // no settings yet: the device's language

  settings = &gameSettings;
  n = manager->CreateAndSendNotification("t", "b", In(1h), "s", "l");
  EXPECT_EQ(n->Data->at("!language"), "Russian");
  gameSettings.Locale.Set(Platform::SystemLanguage::English);
  n = manager->CreateAndSendNotification("t", "b", In(1h), "s", "l");
  EXPECT_EQ(n->Data->at("!language"), "English");
  gameSettings.Locale.Set(Platform::SystemLanguage::Unknown);
  n = manager->CreateAndSendNotification("t", "b", In(1h), "s", "l");
  // Unknown adds no language entry, and with no callbacks either, Data stays unset instead of
  // becoming an empty map.
  EXPECT_FALSE(n->Data.has_value());
}

// [SECTION] Focus procedures and the opening notification

TEST_F(NotificationsTest, ColdStartFromANotificationHandsItsCallbacksToTheLobby) {
  {
    auto manager = Make(queue);
    manager->CreateAndSendNotification("t", "Open me", In(2h), "s", "l",
                                       {{NotificationObtainCallBack::open_quests, "q"}});
    manager->OnApplicationFocus(false);
  }
  // The device brings the game up from that notification; its copy carries no data.
  const auto saved = platform.ScheduledNotifications().at(0);
  // Only id and body are filled in, so the callback can come from nowhere but the saved record
  // with the same id.
  auto opened = std::make_shared<Platform::GameNotification>();
  opened->Id = saved.Id;
  opened->Body = saved.Body;
  // Must be set before the second manager is built, because the opening notification is handled
  // while it starts.
  platform.SetLastNotification(opened);
  // 7210 s pass and delivery was due at 7200 s, hence the show date of 10 below. The record is now
  // past due, so its callbacks have to be read before Awake drops such records.
  clock.AdvanceRealTime(2 * 3600 + 10);  // it was shown 10 s ago

  auto manager = Make(queue);
  EXPECT_EQ(manager->NotificationData.at("open_quests"), "q");
  ASSERT_EQ(integrations.OsSent.size(), 1u);
  const auto& messages = integrations.OsSent[0].Notification.Messages;
  ASSERT_EQ(messages.size(), 1u);  // the loaded copy of the clicked one is not counted twice
  EXPECT_TRUE(messages[0].NotificationClick);
  EXPECT_EQ(messages[0].MessageId, std::to_string(*saved.Id));
  EXPECT_EQ(messages[0].Message, "Open me");
  EXPECT_EQ(messages[0].MessageType, "open_quests");
  EXPECT_EQ(messages[0].Language, "English");
  EXPECT_EQ(messages[0].NotificationShowDate, 10);
  // The message repeats the event key of its package, which ties the two sections together.
  EXPECT_EQ(messages[0].EventKey, integrations.OsSent[0].Identifiers.EventKey);
  EXPECT_EQ(integrations.OsSent[0].Identifiers.SessionKey, integrations.Session);
  EXPECT_GE(platform.DismissAllCount(), 1);
}

TEST_F(NotificationsTest, ForegroundReportsLoadedNotificationsOfTheLastHour) {
  {
    auto manager = Make(OperatingMode::NoQueue);
    for (const auto& [id, offset] :
         std::vector<std::pair<int, std::chrono::milliseconds>>{{1, 30min}, {2, 3h}, {3, 10h}}) {
      manager->ScheduleNotification(Timed(id, In(offset)));
    }
    manager->OnApplicationFocus(false);
  }
  // The clock moves 9000 s. Id 1 is over the one-hour age limit and is left out; the limit cuts
  // off only the past, so 2 and 3 are reported although they are still ahead.
  clock.AdvanceRealTime(3600 * 2.5);  // 1 is 2 h past, 2 is 30 min ahead, 3 far ahead
  auto manager = Make(OperatingMode::NoQueue);
  ASSERT_EQ(integrations.OsSent.size(), 1u);
  std::vector<std::string> ids;
  for (const auto& m : integrations.OsSent[0].Notification.Messages) {
    EXPECT_FALSE(m.NotificationClick);
    // Timed sets no Data, so type and language fall back to these names.
    EXPECT_EQ(m.MessageType, "none");
    EXPECT_EQ(m.Language, "Unknown");
    ids.push_back(m.MessageId);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"2", "3"}));
  // Delivery time still ahead gives a negative value: 30 minutes is -1800 s.
  EXPECT_EQ(integrations.OsSent[0].Notification.Messages[0].NotificationShowDate, -30 * 60);
}

TEST_F(NotificationsTest, AnalyticsNotReadyHoldsTheNewestPackageAndRetriesEachFrame) {
  integrations.Accept = false;
  auto manager = Make(OperatingMode::NoQueue);
  manager->ScheduleNotification(Timed(1, In(1h)));
  manager->OnApplicationFocus(false);
  manager->OnApplicationFocus(true);  // the loaded notification is reported
  EXPECT_TRUE(manager->HasDelayedOsEvent());
  // A baseline, as the focus changes above have already made offers; from here each Update must
  // add exactly one.
  const int offers = integrations.OsOffers;
  manager->Update();
  manager->Update();
  EXPECT_EQ(integrations.OsOffers, offers + 2);
  integrations.Accept = true;
  manager->Update();
  EXPECT_FALSE(manager->HasDelayedOsEvent());
  ASSERT_EQ(integrations.OsSent.size(), 1u);
  // Once accepted, the package must be let go, or this frame would send it twice.
  manager->Update();
  EXPECT_EQ(integrations.OsSent.size(), 1u);
}

// CreateAndSendNotification marks its record for rescheduling, ScheduleNotification alone does
// not. Both reach the device on backgrounding, but only the marked one is saved, so only it
// returns after the restart.
TEST_F(NotificationsTest, ClearAndRescheduleBringsSavedNotificationsBackToTheDevice) {
  const OperatingMode mode = OperatingMode::Queue | OperatingMode::ClearAndReschedule;
  {
    auto manager = Make(mode);
    manager->CreateAndSendNotification("t", "kept", In(3h), "s", "l");
    manager->ScheduleNotification(Timed(77, In(3h)));  // no reschedule flag: not saved in this mode
    manager->OnApplicationFocus(false);
    EXPECT_EQ(platform.ScheduledNotifications().size(), 2u);
  }
  clock.AdvanceRealTime(3600);
  auto manager = Make(mode);
  EXPECT_GE(platform.CancelAllCount(), 1);
  // Coming to the foreground clears the device and moves the saved records back to the pending
  // list; the next loss of focus schedules them again.
  EXPECT_TRUE(platform.ScheduledNotifications().empty());
  ASSERT_EQ(manager->PendingNotifications().size(), 1u);
  EXPECT_TRUE(manager->PendingNotifications()[0]->Reschedule);
  EXPECT_EQ(manager->PendingNotifications()[0]->Notification->Body, "kept");

  manager->OnApplicationFocus(false);
  ASSERT_EQ(platform.ScheduledNotifications().size(), 1u);
  EXPECT_EQ(platform.ScheduledNotifications()[0].Body, "kept");
}

// [SECTION] Service events from other threads

TEST_F(NotificationsTest, DeliveredNotificationIsHandledOnTheMainThreadWhileInForeground) {
  auto manager = Make(OperatingMode::NoQueue);
  const auto record = manager->ScheduleNotification(Timed(9, In(1h)));
  std::vector<PendingNotificationPtr> delivered;
  manager->LocalNotificationDelivered.Subscribe(
      [&](const PendingNotificationPtr& r) { delivered.push_back(r); });

  // Joined at once, so reading `delivered` afterwards is no data race and the call has surely been
  // queued before Update runs.
  std::thread([&] { platform.Deliver(record->Notification); }).join();
  EXPECT_TRUE(delivered.empty());  // nothing happens on the device's thread
  manager->Update();
  ASSERT_EQ(delivered.size(), 1u);
  // The event passes the pending record itself, not a copy, and the record has left the list.
  EXPECT_EQ(delivered[0], record);
  EXPECT_TRUE(manager->PendingNotifications().empty());

  const auto other = manager->ScheduleNotification(Timed(10, In(1h)));
  manager->OnApplicationFocus(false);
  platform.Deliver(other->Notification);
  manager->Update();
  EXPECT_EQ(delivered.size(), 1u);  // not while in the background
}

TEST_F(NotificationsTest, PushMessagesKeepTheFirstCallbackValueAndMatchNamesExactly) {
  auto manager = Make(queue);
  manager->Update();  // the dependency check answered; events subscribed

  Platform::PushMessage first;
  first.MessageId = "m1";
  first.Data = {{"open_quests", "first"}};
  first.Notification = Platform::PushNotificationPart{"Title", "Body", "push_key", {}};
  first.NotificationOpened = true;
  // 42.5 s ago; the expected show date is 42, so the fraction is cut off, not rounded up.
  first.SentTimeUnixMs = clock.UtcNowUnixMilliseconds() - 42'500;
  Platform::PushMessage second;
  second.MessageId = "m2";
  // The first key competes with a value already stored; the second matches a callback name only
  // when case is ignored.
  second.Data = {{"open_quests", "second"}, {"Open_Lootbox", "x"}};
  std::thread([&] {
    push.DeliverMessage(first);
    push.DeliverMessage(second);
  }).join();
  EXPECT_TRUE(manager->NotificationData.empty());

  manager->Update();
  EXPECT_EQ(manager->NotificationData, (std::map<std::string, std::string>{{"open_quests", "first"}}));
  // `second` does not set NotificationOpened, so the id of the opened message must still stand
  // after both were handled.
  EXPECT_EQ(integrations.OpenedFrom, "m1");
  ASSERT_EQ(integrations.PushSent.size(), 2u);
  const auto& a = integrations.PushSent[0].Notification.Messages.at(0);
  EXPECT_TRUE(a.NotificationClick);
  EXPECT_EQ(a.MessageId, "m1");
  EXPECT_EQ(a.Message, "Body");
  EXPECT_EQ(a.Language, "push_key");
  EXPECT_EQ(a.NotificationShowDate, 42);
  EXPECT_EQ(a.MessageType, "open_quests");
  const auto& b = integrations.PushSent[1].Notification.Messages.at(0);
  EXPECT_EQ(b.NotificationShowDate, 0);  // no sent time
  EXPECT_EQ(b.Message, "");
  EXPECT_EQ(b.MessageType, "open_lootbox");  // read without regard to case, but not copied above
}

TEST_F(NotificationsTest, TokenAndLinkReachTheIntegrationsAndTheTokenStaysOutOfTheLog) {
  // Starts capturing before the manager exists, so the check at the end covers its whole life.
  Platform::LogCapture log;
  auto manager = Make(queue);
  // The token and link handlers are subscribed only once the dependency answer has been handled in
  // an Update; delivered earlier, both would reach no one.
  manager->Update();
  std::thread([&] {
    push.DeliverToken("secret-token-123");
    push.DeliverLink("https://korvane.example/open?x=1");
  }).join();
  manager->Update();
  EXPECT_EQ(integrations.Token, "secret-token-123");
  EXPECT_EQ(integrations.Link, "https://korvane.example/open?x=1");
  EXPECT_FALSE(log.Contains("secret-token-123"));
}

TEST_F(NotificationsTest, UnavailablePushServiceLogsOneErrorAndLocalNotificationsGoOn) {
  // Set before Make, because Start already asks for the status. The answer is handled in the next
  // Update, which is where the error is logged.
  push.SetDependencyStatus(Platform::PushDependencyStatus::UnavailableMissing);
  Platform::LogCapture log;
  auto manager = Make(queue);
  manager->Update();
  EXPECT_TRUE(
      log.Contains("[GameNotificationsManager] - FirebaseStart: Could not resolve all Firebase dependencies "
                   "UnavailableMissing"));
  EXPECT_EQ(push.MessageReceived().Count(), 0u);
  EXPECT_NE(manager->CreateAndSendNotification("t", "b", In(1h), "s", "l"), nullptr);
}

TEST_F(NotificationsTest, DestructionUnsubscribesFromEveryService) {
  {
    auto manager = Make(queue);
    // Needed for the push subscriptions, which are made here and not in Start. Without it the zero
    // counts below would prove nothing for that service.
    manager->Update();
    EXPECT_EQ(platform.NotificationReceived().Count(), 1u);
    EXPECT_EQ(push.MessageReceived().Count(), 1u);
  }
  EXPECT_EQ(platform.NotificationReceived().Count(), 0u);
  EXPECT_EQ(push.MessageReceived().Count(), 0u);
  EXPECT_EQ(push.TokenReceived().Count(), 0u);
  EXPECT_EQ(push.LinkReceived().Count(), 0u);
}

TEST_F(NotificationsTest, SteadyFramesAllocateNothing) {
  auto manager = Make(queue);
  // The nearest is an hour away and the loop covers just 200 * 0.016 = 3.2 s, so no record expires
  // or enters the 5 s window; those are not steady frames.
  for (int id = 1; id <= 3; ++id) manager->ScheduleNotification(Timed(id, In(std::chrono::hours(id))));
  for (int i = 0; i < 3; ++i) manager->Update();  // warm-up: the push subscription, scratch capacity

  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 200; ++i) {
    clock.AdvanceRealTime(0.016);
    manager->Update();
  }
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(manager->PendingNotifications().size(), 3u);
}

TEST_F(NotificationsTest, LevelUserPropertyGoesToThePushServiceByName) {
  auto manager = Make(queue);
  manager->SetUserProperty(FirebaseUserProperties::Level, "12");
  // The property is sent under the enum value's name, not its number 0.
  EXPECT_EQ(push.UserProperties().at("Level"), "12");
}

}  // namespace
}  // namespace Korvane::Common::Engine
