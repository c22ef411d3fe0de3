// The request router's frame (one status per request, after what the controller pushed) and the stats
// and sync controllers, driven through the local profile channel as the lobby drives them.
#include <gtest/gtest.h>

#include "gamedata/small_settings.h"
#include "profile/server/controller_test_support_test.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Testing {
namespace {

using Msg = Api::EProfileApiMessage;

// A storage whose resources save fails: what a controller pushed before it still goes out.
class FailingResourcesStorage : public Store::IProfileStorage {
 public:
  // Completes at once without touching the profile; just the resources save below fails.
  Platform::Task<void> Load(Store::PlayerProfile&, std::uint64_t) override { return Done(); }
  Platform::Task<void> SaveInfo(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveStats(const Store::PlayerProfile&) override { return Done(); }
  // Throws from the call itself and returns no failed task, so the exception leaves the controller
  // in the middle of its Save.
  Platform::Task<void> SaveResources(const Store::PlayerProfile&) override {
    throw std::runtime_error("disk full");
  }
  Platform::Task<void> SaveLoot(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveSync(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveArsenal(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveCharacters(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveQuests(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> SaveMatches(const Store::PlayerProfile&) override { return Done(); }
  Platform::Task<void> RemoveUser(std::uint64_t) override { return Done(); }

 private:
  // A task that is already complete, so the controllers under test never wait on this storage.
  static Platform::Task<void> Done() { return Platform::Task<void>::CompletedTask(); }
};

using RouterTest = ControllerTest;

TEST_F(RouterTest, RunCheatAnswersOkAndChangesNothing) {
  const Store::PlayerProfile before = profile;
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.RunCheat("AddSoft", 1000, -5); }),
            EMessageStatus::Ok);
  // The exact list rules out any section push, and the profile comparison that follows rules out a
  // change that went unannounced.
  EXPECT_EQ(lobby.Calls, std::vector<std::string>{StatusLine(Msg::RunCheat, EMessageStatus::Ok)});
  EXPECT_EQ(profile, before);
}

TEST_F(RouterTest, SectionPushesGoOutWithApiDataZeroBeforeTheOneStatus) {
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.ApplyLaunchInGame(); }), EMessageStatus::Ok);
  EXPECT_EQ(lobby.Calls, (std::vector<std::string>{"SyncStats()", "SyncLoot()", "SyncResources()",
                                                   StatusLine(Msg::ApplyLaunchInGame, EMessageStatus::Ok)}));
  // Three pushes and one status make four headers; the count is asserted first because the lines
  // below index into the list.
  ASSERT_EQ(tap.Headers.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tap.Headers[i].ApiData, 0) << i;
  // ApiData is zero on pushes and non-zero on the status, which sets the answer to a request apart
  // from an unasked push. The value itself is not fixed here.
  EXPECT_NE(tap.Headers[3].ApiData, 0);
  EXPECT_EQ(tap.Headers[3].MessageType,
            static_cast<std::uint8_t>(Api::EProfileClientApiMessage::StatusMessage));
}

TEST_F(RouterTest, AFailureAfterAPushStillSendsItThenServerFail) {
  // Declared before the router because the request context borrows the storage, which therefore
  // has to outlive it.
  FailingResourcesStorage failing;
  // A second router over the same profile and the same reply channel; only the storage differs, so
  // any change in behaviour comes from the failing save.
  ProfileApiRouter failingRouter(RequestContext(profile, &replies, failing), nullptr);
  Api::ProfileApiTranscoder<BinarySerializer> failingServer(&failingRouter);
  failingServer.ClientApi = &replies;
  // Requests from the client side now reach the failing server, while Send and the lobby work as
  // before.
  toServer.SetReceiver(&failingServer);
  // A return reward is due, and its gained-loot message goes out before the saves.
  profile.StatsMut().SetLastLaunchTimeInGame(Store::Testing::Utc(2026, 3, 1, 12));
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.ApplyLaunchInGame(); }), EMessageStatus::ServerFail);
  // ApplyLaunchInGame sends the gained loot, then saves resources first, and that save throws. Its
  // pushes come after the saves, so no SyncStats, SyncLoot or SyncResources is in the list.
  EXPECT_EQ(lobby.Calls, (std::vector<std::string>{"GainedLoot(9)", StatusLine(Msg::ApplyLaunchInGame,
                                                                               EMessageStatus::ServerFail)}));
}

TEST_F(RouterTest, EachRequestSeesTheProfileChangesOfTheOneBefore) {
  // The two requests touch different sections, info and stats, and both results are read from the
  // one profile at the end, so the second request did not undo the first.
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.ChangeProfileIcon(7); }), EMessageStatus::Ok);
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.ApplyTimeInGame(99); }), EMessageStatus::Ok);
  EXPECT_EQ(profile.Info().ProfileIconIndex, 7);
  EXPECT_EQ(profile.Stats().TimeInGame, 99u);
}

// [SECTION] Stats

using StatsControllerTest = ControllerTest;

TEST_F(StatsControllerTest, SkipTutorialCountsAtLeastOneLoss) {
  // The result is the larger of 1 and the current count: 0 becomes 1, while 3 stays 3 and is not
  // raised to 4.
  for (const auto& [looses, expected] :
       std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {3, 3}}) {
    profile.StatsMut().Looses = looses;
    EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.SkipTutorial(); }), EMessageStatus::Ok);
    EXPECT_EQ(profile.Stats().Looses, expected);
    EXPECT_EQ(lobby.Calls,
              (std::vector<std::string>{"SyncStats()", StatusLine(Msg::SkipTutorial, EMessageStatus::Ok)}));
  }
}

TEST_F(StatsControllerTest, TimeInGameIsReplacedNotAdded) {
  // A non-zero start tells the two behaviours apart: replacing gives 1200, adding would give 6200.
  profile.StatsMut().TimeInGame = 5000;
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.ApplyTimeInGame(1200); }), EMessageStatus::Ok);
  EXPECT_EQ(profile.Stats().TimeInGame, 1200u);
}

TEST_F(StatsControllerTest, ReturnRewardAfterTheConfiguredDaysAndTheLaunchCounterWraps) {
  auto& rewards = ShippedRoot()._localNotificationInfo->ReturnRewardLootboxPerTier2;
  const auto shipped = rewards;
  rewards.resize(2);  // tiers 0 and 1 only
  const std::uint8_t days = ShippedRoot().LocalNotificationInfo()->DaysToReturnReward;
  const Lumora::DateTime now = Store::ProfileTime::UtcNow();
  // The configured days in ticks, widened to 64 bits before multiplying, so that the cases can sit
  // exactly on the boundary or one second short of it.
  const std::int64_t period = std::int64_t{days} * Lumora::DateTime::TicksPerDay;
  // One launch: how long ago the last one was, the player's level, and whether a return reward is
  // expected.
  struct Case {
    std::int64_t agoTicks;
    std::uint8_t level;
    bool rewarded;
  };
  // The controller compares with >=, so a last launch exactly one period ago is rewarded and one
  // second less is not.
  for (const Case& c : {Case{period, 1, true}, Case{period - Lumora::DateTime::TicksPerSecond, 1, false},
                        // A tier past the table's end takes its last reward instead of failing.
                        Case{period, 45, true}}) {
    profile.StatsMut()._level = c.level;
    // The counter is 16 bits wide, so one more launch takes 65535 to 0. It is set again for each
    // case, which is why each case expects 0 afterwards.
    profile.StatsMut().LaunchGame = 65535;
    profile.StatsMut().SetLastLaunchTimeInGame(
        Lumora::DateTime(now.Ticks - c.agoTicks, Lumora::DateTimeKind::Utc));
    const std::uint32_t soft = profile.Resources().SoftMoney();
    EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.ApplyLaunchInGame(); }), EMessageStatus::Ok);
    EXPECT_EQ(profile.Stats().LaunchGame, 0);
    // The reward is recognised by its message among the calls, since section pushes and the status
    // are sent whether or not there is one.
    const bool gained =
        std::find(lobby.Calls.begin(), lobby.Calls.end(), "GainedLoot(9)") != lobby.Calls.end();
    EXPECT_EQ(gained, c.rewarded) << int(c.level);
    if (c.rewarded && c.level == 120) {
      EXPECT_EQ(profile.Resources().SoftMoney() - soft,
                static_cast<std::uint32_t>(
                    ShippedRoot().LocalNotificationInfo()->ReturnRewardLootboxPerTier2.back().Value));
    }
  }
}

// [SECTION] Sync

using SyncControllerTest = ControllerTest;

TEST_F(SyncControllerTest, CheckTimersWithNothingDueSendsNothing) {
  // The snapshot shows that a timer check with nothing due leaves the profile alone, besides
  // sending no section.
  const Store::PlayerProfile before = profile;
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.CheckTimers(); }), EMessageStatus::Ok);
  EXPECT_EQ(lobby.Calls, std::vector<std::string>{StatusLine(Msg::CheckTimers, EMessageStatus::Ok)});
  EXPECT_EQ(profile, before);
}

TEST_F(SyncControllerTest, SyncProfilePushesEverySectionInOrder) {
  // The mark is set beforehand so that the last check can show SyncProfile clearing it.
  Store::PlayerProfile::Internal::SetFullFlush(profile);
  EXPECT_EQ(Send([](Api::IProfileApi& api) { return api.SyncProfile(); }), EMessageStatus::Ok);
  // This order is the one in SyncAllProfileToClient; changing it there breaks this list.
  EXPECT_EQ(lobby.Calls, (std::vector<std::string>{
                             "SyncInfo(" + std::to_string(profile.Uid()) + ")", "SyncArsenal()", "SyncLoot()",
                             "SyncCharacters()", "SyncQuests()", "SyncMatches()", "SyncResources()",
                             "SyncStats()", "SyncSync()", StatusLine(Msg::SyncProfile, EMessageStatus::Ok)}));
  EXPECT_FALSE(profile.Stats().NeedFullFlush());
}

// The client's copy of the server's profile, changed by the case, validated.
class ValidateTest : public ControllerTest {
 protected:
  // Sends the nine sections of the given profile as the client's view. They follow the parameter
  // order of Validate, which is not the order in which sections are pushed.
  EMessageStatus Validate(const Store::PlayerProfile& c) {
    return Send([&c](Api::IProfileApi& api) {
      return api.Validate(c.Info(), c.Sync(), c.Stats(), c.Resources(), c.Loot(), c.Characters(), c.Arsenal(),
                          c.Quests(), c.Matches());
    });
  }
};

TEST_F(ValidateTest, TheServerKeepsItsSectionsAndAnswersByWhetherTheClientAgrees) {
  // One disagreement between client and server: the change is applied to the client's copy alone,
  // and the status is what the server answers to it.
  struct Case {
    const char* name;
    std::function<void(Store::PlayerProfile& client)> change;
    EMessageStatus status;
  };
  const std::vector<Case> cases = {
      {"unchanged", [](Store::PlayerProfile&) {}, EMessageStatus::Ok},
      {"forged money", [](Store::PlayerProfile& c) { c.ResourcesMut().SetHardMoneyMut(100000); },
       EMessageStatus::ValidationFail},
      // The client's own server-profile bit is not read.
      {"forged money from a 'server' profile",
       [](Store::PlayerProfile& c) {
         // Validate blanks the flags of both stats copies before comparing, so this bit neither
         // helps nor hurts; the case fails on the soft money.
         c.StatsMut().SetServerProfile(true);
         c.ResourcesMut().SetSoftMoneyMut(5'000'000);
       },
       EMessageStatus::ValidationFail},
      // A rename is paid and counted through ChangeName only: a valid new name is not taken either.
      {"valid new name", [](Store::PlayerProfile& c) { c.InfoMut().Name = "Sniper_42"; },
       EMessageStatus::ValidationFail},
      {"new name with a lowered rename count",
       [](Store::PlayerProfile& c) {
         // Name and count are changed together, so accepting either one would be caught by the
         // info comparison below.
         c.InfoMut().Name = "Sniper_43";
         c.InfoMut().RenameNicknameCount = 0;
       },
       EMessageStatus::ValidationFail},
      {"name with a line break", [](Store::PlayerProfile& c) { c.InfoMut().Name = "bad\nname"; },
       EMessageStatus::ValidationFail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before both copies are taken, so client and server agree on 5 and the case that lowers
    // the count to 0 really differs.
    profile.InfoMut().RenameNicknameCount = 5;  // a rename would cost now
    Store::PlayerProfile server = profile;
    Store::PlayerProfile client = profile;
    c.change(client);
    // Validate sets the ServerProfile flag on the server's stats after the client copy was made.
    // The unchanged case still answers Ok because flags are left out of the comparison.
    EXPECT_EQ(Validate(client), c.status);
    EXPECT_EQ(profile.Resources(), server.Resources());
    EXPECT_EQ(profile.Info(), server.Info()) << "name and rename count are the server's";
    // Nine sections and one status make ten calls, in the Ok case as well as in the failing ones.
    ASSERT_EQ(lobby.Calls.size(), 10u);  // the whole profile, then the status
    EXPECT_EQ(lobby.Calls.back(), StatusLine(Msg::Validate, c.status));
    // Each case starts from the same state again; this also undoes the ServerProfile flag that
    // Validate has just set.
    profile = server;
  }
}

TEST_F(ValidateTest, ANewPlayersOfflineExperienceIsPaidFromTheServersPool) {
  profile.SyncMut().OfflineModeXpPool = 1000;
  const std::uint32_t xp = profile.Stats().Xp();
  // The first gain of 600 is fully covered, leaving 400 in the pool, and both sides agree. For the
  // second gain of 900 the server grants the remaining 400, so the client's experience is 500 too
  // high and validation fails.
  for (const auto& [gain, status] : std::vector<std::pair<std::uint32_t, EMessageStatus>>{
           {600, EMessageStatus::Ok}, {900, EMessageStatus::ValidationFail}}) {
    Store::PlayerProfile client = profile;
    client.StatsMut().SetXp(profile.Stats().Xp() + gain);
    // The client lowers its own pool by what it spent, capped at what is there, so the unsigned
    // value cannot wrap: 400 less the smaller of 900 and 400 is 0.
    client.SyncMut().OfflineModeXpPool =
        profile.Sync().OfflineModeXpPool - std::min(gain, profile.Sync().OfflineModeXpPool);
    // The first request set this flag, and Validate grants offline experience only if the flag was
    // clear on entry. Left set, the second request would grant nothing.
    if (gain == 900) profile.StatsMut().SetServerProfile(false);  // still never validated: the pool decides
    EXPECT_EQ(Validate(client), status) << gain;
  }
  // 600 of the first request, then only the 400 left in the pool.
  EXPECT_EQ(profile.Stats().Xp(), xp + 1000);
  // 1000 less 600 less 400, so the pool is used up exactly and never goes below zero.
  EXPECT_EQ(profile.Sync().OfflineModeXpPool, 0u);
}

TEST_F(ValidateTest, AProfileMarkedForAFullFlushAnswersOkWithNothingElse) {
  Store::PlayerProfile::Internal::SetFullFlush(profile);
  Store::PlayerProfile client = profile;
  // The copies differ on purpose: the Ok below shows that a marked profile is answered before any
  // comparison, not that the sections agree.
  client.ResourcesMut().SetHardMoneyMut(99999);
  EXPECT_EQ(Validate(client), EMessageStatus::Ok);
  EXPECT_EQ(lobby.Calls, std::vector<std::string>{StatusLine(Msg::Validate, EMessageStatus::Ok)});
}

}  // namespace
}  // namespace Korvane::Profile::Testing
