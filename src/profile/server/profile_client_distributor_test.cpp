// Tests of the client's reply distribution: status callbacks, the reports a sync makes or leaves out by the
// request being answered, gained-loot records, duplicate-profile handlers, the return-to-game
// notification, and the match-maker cache's refresh time.
#include "profile/server/profile_client_distributor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/game_notifications_manager.h"
#include "gamedata/small_settings.h"
#include "integrations/crash_report.h"
#include "messaging/binary_serializer.h"
#include "platform/notification_service.h"
#include "profile/server/match_maker_cache.h"
#include "profile/server/profile_game_test_support_test.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile {
namespace {

using Lumora::AsyncApi::EMessageStatus;
using Msg = Api::EProfileApiMessage;

// A bare component: the inactive-object test needs something attached to a GameObject to stand as
// the owner of its callback.
class Holder final : public Platform::MonoBehaviour {};

// Runs a real distributor over an in-memory cache and a null storage, so a test compares the
// cache, the log and the raised events before and after a sync.
class DistributorTest : public Testing::ProfileGameTest {
 protected:
  void SetUp() override {
    ProfileGameTest::SetUp();
    // The id is larger than 32 bits can hold (4,294,967,295), so a sync that cut it to 32 bits
    // would show. The info test returns the same number as the device's id.
    cache.InfoMut().Uid = 5'000'000'000ull;
    cache.SetupFreshProfile();
  }
  // Sets the current message around the sync, because the distributor decides what to report by
  // the request being answered. It goes back to None afterwards, so the next direct call is not
  // taken for an answer to this request.
  void Deliver(Msg request, const std::function<void()>& sync) {
    Lumora::AsyncApi::CurrentMessage::Set(static_cast<std::uint8_t>(request));
    sync();
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
  }
  // One soft-money item in slot 0. The value doubles as a tag by which the gained-loot test tells
  // one record from another.
  static Loot::LootReward Reward(std::uint16_t box, std::int32_t value) {
    Loot::LootReward reward;
    reward.Lootbox = GDI::EntityType(box);
    reward.Items[0] = GDI::Loot::LootItem(GDI::EResource::MoneySoft, value);
    return reward;
  }

  // The weapon of slot index with that upgrade state.
  static GDI::WeaponItem Weapon(std::uint8_t index, std::uint32_t data) {
    // The index fills the low byte of the type, so index 2 gives 0x1102. Being one byte wide, it
    // cannot disturb the 0x11 above it.
    return GDI::WeaponItem(
        GDI::Item::WithData(GDI::EntityType(static_cast<std::uint16_t>(0x1100 | index)), 0, data));
  }

  Store::PlayerProfile cache = Store::PlayerProfile::CreateEmpty();
  Store::ProfileStorageNull<Lumora::AsyncApi::BinarySerializer> storage;
  // Holds references to the two members above, so it has to stay declared after them: members are
  // built in order of declaration and destroyed in reverse.
  ProfileClientDistributor distributor{cache, storage};
};

// [SECTION] Status callbacks

TEST_F(DistributorTest, AOneShotCallbackFiresOnceAndBeforeThePersistentOnes) {
  std::vector<std::string> calls;
  // Writes the status number into the text, so the expected "once10" proves both that the callback
  // ran and which status it was given.
  distributor.SubscribeOnce(Msg::BuySlot,
                            [&](EMessageStatus s) { calls.push_back("once" + std::to_string(int(s))); });
  // A second one-shot for the same message does not join or replace the first: its text is missing
  // from the expected list.
  distributor.SubscribeOnce(Msg::BuySlot, [&](EMessageStatus) { calls.push_back("second once"); });
  distributor.Subscribe(Msg::BuySlot, {&calls, {}, [&](EMessageStatus) { calls.push_back("kept"); }});
  // Has the same target, &calls, as the subscription before it, which makes it a duplicate
  // although the function differs. It is refused with the log line counted below.
  distributor.Subscribe(Msg::BuySlot, {&calls, {}, [&](EMessageStatus) { calls.push_back("duplicate"); }});
  distributor.StatusMessage(Msg::OpenBox, EMessageStatus::Ok);  // nobody listens
  // This message uses up the one-shot and then calls the persistent callback ("once10", "kept").
  // The Ok that follows finds just the persistent one and adds the second "kept".
  distributor.StatusMessage(Msg::BuySlot, EMessageStatus::NotEnoughResources);
  distributor.StatusMessage(Msg::BuySlot, EMessageStatus::Ok);
  EXPECT_EQ(calls, (std::vector<std::string>{"once10", "kept", "kept"}));
  EXPECT_EQ(CountLog("There are already subscriber for BuySlot. Do nothing."), 1u);

  // The lambda here is a new one, yet the subscription goes: it is found by its target, not by its
  // function. The list therefore stays at three entries after the next message.
  distributor.Unsubscribe(Msg::BuySlot, {&calls, {}, [](EMessageStatus) {}});
  distributor.StatusMessage(Msg::BuySlot, EMessageStatus::Ok);
  EXPECT_EQ(calls.size(), 3u);
  // An empty function is refused when subscribing and also when unsubscribing, where it would not
  // be called anyway.
  EXPECT_THROW(distributor.Subscribe(Msg::BuySlot, {&calls, {}, {}}), Lumora::ArgumentNullException);
  EXPECT_THROW(distributor.Unsubscribe(Msg::BuySlot, {&calls, {}, {}}), Lumora::ArgumentNullException);
}

TEST_F(DistributorTest, CallbacksOfInactiveObjectsWaitAndThoseOfDestroyedOnesGo) {
  auto& scene = Platform::SceneManager::Main().ActiveScene();
  Platform::GameObject* object = Platform::GameObject::Create("Screen", &scene);
  Holder* holder = object->AddComponent<Holder>();
  int fired = 0;
  // The holder is both the key of the subscription and the object whose state decides whether the
  // callback may run.
  distributor.Subscribe(Msg::EquipSkin, {holder, holder, [&](EMessageStatus) { ++fired; }});
  object->SetActive(false);
  distributor.StatusMessage(Msg::EquipSkin, EMessageStatus::Ok);
  EXPECT_EQ(fired, 0);
  // The message missed while inactive is not replayed: one more message after reactivation brings
  // the count to 1, not 2.
  object->SetActive(true);
  distributor.StatusMessage(Msg::EquipSkin, EMessageStatus::Ok);
  EXPECT_EQ(fired, 1);
  // Nobody unsubscribes here. The destroyed owner alone is enough to keep the callback from
  // running again.
  Platform::Destroy(object);
  distributor.StatusMessage(Msg::EquipSkin, EMessageStatus::Ok);
  EXPECT_EQ(fired, 1);
}

// [SECTION] Syncs

TEST_F(DistributorTest, ALevelUpIsReportedUnlessTheRequestIsALoginLaunchOrValidation) {
  struct Case {
    std::uint8_t Request;
    bool Reported;
  };
  // Raw message numbers: the first three must keep the level-up quiet, the last two must let it
  // through.
  for (const Case& c : {Case{6, false}, Case{14, false}, Case{71, false}, Case{255, true}, Case{41, true}}) {
    // Put back to 3 in each pass, since the sync leaves the cache at 4 and the next pass would
    // otherwise see no rise in level.
    cache.StatsMut()._level = 3;
    Store::StatsStore stats = cache.Stats();
    stats._level = 4;
    log.Clear();
    Lumora::AsyncApi::CurrentMessage::Set(c.Request);
    distributor.SyncStats(stats);
    Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
    EXPECT_EQ(CountLog("[ProfileClientDistributor] - SyncStats: LevelUp"), c.Reported ? 1u : 0u)
        << int(c.Request);
    // Leaving out the report must not leave out the data: the new level is stored in the cache for
    // the quiet requests too.
    EXPECT_EQ(cache.Stats().Level(), 4);
  }
}

TEST_F(DistributorTest, ContractStepsAreLeftOutForLoginsResetsAndValidation) {
  std::vector<EProfileClientApiMessage> raised;
  distributor.OnSyncProfile.Subscribe([&](EProfileClientApiMessage m) { raised.push_back(m); });
  for (const auto& [request, reported] : std::vector<std::pair<Msg, bool>>{
           {Msg::ContractsReset, false}, {Msg::ConnectWithId, false}, {Msg::ContractsClaim, true}}) {
    log.Clear();
    // Hands the cache its own quests, so the data is the same for the three requests and the
    // difference in the log comes from the request alone.
    Deliver(request, [&] { distributor.SyncQuests(cache.Quests()); });
    EXPECT_EQ(CountLog("[ProfileClientDistributor] - SyncQuests: "), reported ? 1u : 0u)
        << Api::ToString(request);
  }
  // The sync event is raised for the three requests alike. The request decides about the logged
  // contract steps, not about telling subscribers that quests were synced.
  EXPECT_EQ(raised.size(), 3u);
  EXPECT_EQ(raised.front(), EProfileClientApiMessage::SyncQuests);
}

TEST_F(DistributorTest, AWeaponOutsideTheArsenalSlotsIsDropped) {
  const Store::ArsenalStore before = cache.Arsenal();
  // Four indexes without an arsenal slot, from both ends of the byte's range. Each must leave the
  // arsenal equal to the earlier copy and log one line, hence the count of 4.
  for (const std::uint8_t index : {std::uint8_t{0}, std::uint8_t{60}, std::uint8_t{249}, std::uint8_t{253}}) {
    distributor.SyncWeapon(Weapon(index, 7));
  }
  EXPECT_EQ(cache.Arsenal(), before);
  EXPECT_EQ(CountLog("is no arsenal slot; dropped"), 4u);
  // Counter-check with a valid slot: without it, a SyncWeapon that dropped everything would pass
  // the loop above. The upgrade data 0x21 must come back unchanged.
  distributor.SyncWeapon(Weapon(2, 0x21));
  EXPECT_EQ(cache.Arsenal().Weapon(2).Raw(), 0x21u);
}

TEST_F(DistributorTest, AnInfoSyncRecordsTheCrashMetadataAndANewIdIsAnnounced) {
  int changes = 0;
  distributor.DeviceProfileChange.Subscribe([&] { ++changes; });
  // Equals the cache's uid from SetUp, so the first sync, which changes just the name, announces
  // nothing. The second brings an id the device does not hold, and the count becomes 1.
  distributor.DeviceProfileId = [] { return 5'000'000'000ull; };
  Store::InfoStore info = cache.Info();
  info.Name = "Alice";
  distributor.SyncInfo(info);
  EXPECT_EQ(changes, 0);
  info.Uid = 6'000'000'000ull;
  distributor.SyncInfo(info);
  EXPECT_EQ(changes, 1);
  const auto& values = Integrations::CrashReport::Values();
  EXPECT_EQ(values.at("Player"), "Alice");
  EXPECT_EQ(values.at("Uid"), "6000000000");
  EXPECT_EQ(values.size(), 3u) << "date, name and uid only";
}

// [SECTION] Gained loot and duplicates

TEST_F(DistributorTest, GainedLootIsCollectedOldestFirstOrNewestWithStack) {
  using T = EGainLootMessageType;
  // The values 1, 2 and 3 mark the order of arrival. Two records share the type and two share the
  // box 0xB002, so the later lookups have to match on both filters.
  distributor.GainedLoot(T::OpenBox, Reward(0xB001, 1));
  distributor.GainedLoot(T::AddBox, Reward(0xB002, 2));
  distributor.GainedLoot(T::OpenBox, Reward(0xB002, 3));
  // A type of None and an empty box match any record. The third argument picks the newest instead
  // of the oldest, the fourth leaves the record in place, so this call reads value 1 and removes
  // nothing.
  EXPECT_EQ(distributor.GetGainedLoot(T::None, {}, false, true).LootResult.Items[0].Value, 1);
  EXPECT_EQ(distributor.GainedLoots().size(), 3u) << "a peek keeps it";
  // Takes the newest record, value 3, and removes it. That was the one OpenBox record with box
  // 0xB002, so the next lookup by that pair finds nothing and answers T::None.
  EXPECT_EQ(distributor.GetGainedLoot(T::None, {}, true, false).LootResult.Items[0].Value, 3);
  EXPECT_EQ(distributor.GetGainedLoot(T::OpenBox, GDI::EntityType(0xB002), false, false).Msg, T::None)
      << "gone";
  EXPECT_EQ(distributor.GetGainedLoot(T::None, GDI::EntityType(0xB002), false, false).Msg, T::AddBox);
  EXPECT_EQ(distributor.GetGainedLoot(T::OpenBox, {}, false, false).LootBoxType, GDI::EntityType(0xB001));
  EXPECT_TRUE(distributor.GetGainedLoot(T::None, {}, false, false).IsEmpty());

  // The loop runs to MaxGainedLoots inclusive, one record more than fits. Value 0 is pushed out,
  // so the front holds 1.
  for (std::size_t i = 0; i <= ProfileClientDistributor::MaxGainedLoots; ++i)
    distributor.GainedLoot(T::ApplyBattleResults, Reward(0xB001, static_cast<std::int32_t>(i)));
  EXPECT_EQ(distributor.GainedLoots().size(), ProfileClientDistributor::MaxGainedLoots);
  EXPECT_EQ(distributor.GainedLoots().front().LootResult.Items[0].Value, 1) << "the oldest was dropped";
}

TEST_F(DistributorTest, ADuplicateReachesOnlyTheHandlersRegisteredBeforeIt) {
  std::vector<std::string> calls;
  distributor.MessageDublicateProfileInfo.Subscribe(
      [&](const Api::ProfileDuplicateData&) { calls.push_back("a"); });
  distributor.DuplicateInfo(1, {});
  distributor.MessageDublicateProfileInfo.Subscribe(
      [&](const Api::ProfileDuplicateData&) { calls.push_back("b"); });
  // The second duplicate reaches "b" but not "a" again. Handlers are spent by the duplicate they
  // receive; otherwise the list would read a, a, b.
  distributor.DuplicateInfo(1, {});
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

// [SECTION] Return-to-game notification

TEST_F(DistributorTest, TheReturnNotificationIsDueDaysAndSecondsAfterTheLaunchDay) {
  Platform::NotificationService service;
  Common::Engine::GameNotificationsManager::Dependencies dependencies;
  // The manager holds a pointer to the service, which is declared first and so outlives it.
  dependencies.Platform = &service;
  auto manager = std::make_unique<Common::Engine::GameNotificationsManager>(std::move(dependencies));
  manager->Awake();
  manager->Start();
  Common::Engine::GameCoreEngine::Internal::Ref()->SetNotificationManager(manager.get());
  // The prefix proves that the title went through the localizer and is not the bare key.
  Common::Engine::Game::LocalizerFunc = [](const std::string& key) { return "text of " + key; };

  Store::Testing::SetUtcNow(2026, 3, 10, 12);
  Store::StatsStore stats = cache.Stats();
  stats.SetLastLaunchTimeInGame(Store::Testing::Utc(2026, 3, 10, 15, 30));
  distributor.SyncStats(stats);
  // Repeats the sync with the same launch time. The single pending notification checked below
  // shows that this schedules no second one.
  distributor.SyncStats(stats);  // up to date: nothing new
  // The global hooks are cleared before the first ASSERT. A failed ASSERT leaves the function at
  // once, and the engine would keep a pointer to the destroyed manager.
  Common::Engine::Game::LocalizerFunc = nullptr;
  Common::Engine::GameCoreEngine::Internal::Ref()->SetNotificationManager(nullptr);

  ASSERT_EQ(manager->PendingNotifications().size(), 1u);
  const auto& notification = manager->PendingNotifications().front()->Notification;
  const GDI::LocalNotificationInfo& settings = *Common::Engine::Game::Info()->LocalNotificationInfo();
  // Midnight of the launch day: the due time counts from here, so the launch's own 15:30 must have
  // no effect.
  const Lumora::DateTime day = Store::Testing::Utc(2026, 3, 10, 0);
  // The 64-bit cast has to come first. With 25 days, 25 * 86400 * 1000 is 2,160,000,000 ms, more
  // than a 32-bit int holds.
  const std::int64_t dueMs =
      (day.Ticks - Lumora::DateTime::UnixEpochTicks) / Lumora::DateTime::TicksPerMillisecond +
      (std::int64_t{settings.DaysToReturnReward} * 86400 + settings.TimeOfDayDelayReceiveNotification) * 1000;
  ASSERT_TRUE(notification->DeliveryTime);
  EXPECT_EQ(notification->DeliveryTime->time_since_epoch().count(), dueMs);
  EXPECT_EQ(notification->Title, "text of " + settings.ReturnInGameNotifyKeyTitle);
  EXPECT_EQ(Platform::Preferences::GetString(ProfileClientDistributor::ReturnRewardKey),
            std::to_string(*notification->Id));
}

// [SECTION] Match-maker cache

TEST_F(DistributorTest, TheMatchListRefreshTimeIsClampedToHalfASecondAndADay) {
  MatchMakerCache matches(&cache);
  struct Case {
    float Given;
    double Seconds;
  };
  // NaN has its own row because comparisons with it are false, so a plain min/max clamp could let
  // it through or pick either end. The longest wait, 86400 s, is expected for it, as for infinity.
  for (const Case& c : {Case{30.0f, 30.0}, Case{-5.0f, 0.5}, Case{0.0f, 0.5},
                        Case{std::numeric_limits<float>::quiet_NaN(), 86400.0},
                        Case{std::numeric_limits<float>::infinity(), 86400.0}, Case{1e9f, 86400.0}}) {
    matches.ReceiveMatchesEnvironment(
        {{GDI::EntityType(0xC001), Api::MatchAppearance::EMapAppearance::Night}}, c.Given);
    EXPECT_NEAR(matches.TimeToMatchRefresh().TotalSeconds(), c.Seconds, 1e-3) << c.Given;
  }
  // The same match was delivered six times and the list still has one entry, so deliveries do not
  // pile up.
  EXPECT_EQ(matches.MatchesEnvironment().size(), 1u);
}

}  // namespace
}  // namespace Korvane::Profile
