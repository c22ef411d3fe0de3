// The quests controller through the local profile channel: contract, reward-line, task and daily claims,
// resets, and the refusals that keep the pack's inline slots and the prices safe.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_core.h"
#include "gamedata/quests_info.h"
#include "messaging/config_serializer.h"
#include "profile/server/controller_test_support_test.h"
#include "profile/server/quests_controller.h"

namespace Korvane::Profile::Testing {
namespace {

using GDI::Quests::EBattleCondition;
using GDI::Quests::EQuestGroup;
using GDI::Quests::ETaskCondition;
using Msg = Api::EProfileApiMessage;

using QuestsControllerTest = ControllerTest;

// The tests read prices, counts and task lists from the shipped game data, so they follow a change
// of those values. The Quests section must be loaded, since the pointer is dereferenced without a
// check.
const GDI::Quests::QuestsInfo& Info() {
  return *ShippedRoot().Quests();
}

TEST_F(QuestsControllerTest, BadGroupsSlotsLinesAndTasksAreRefusedBeforeAnythingIsTouched) {
  // The size of the reward line is itself the first index past its end: with n items the valid
  // indexes run from 0 to n - 1, so sending n tests the exact boundary. The task count on the next
  // line is used the same way.
  const auto line = static_cast<std::uint8_t>(Info().GetContractPack(EQuestGroup::Cuba).RewardLine().size());
  const auto tasks = static_cast<std::uint8_t>(Info().TaskList().size());
  // One refused request: the name labels a failure, the request runs against the profile API, and
  // the status is the exact refusal expected.
  struct Case {
    const char* name;
    std::function<ApiTask(Api::IProfileApi&)> request;
    EMessageStatus status;
  };
  const std::vector<Case> cases = {
      {"contract slot 6", [](Api::IProfileApi& a) { return a.ContractsClaim(EQuestGroup::Hotel, 6); },
       EMessageStatus::IncorrectArguments},
      {"contract group 3",
       [](Api::IProfileApi& a) { return a.ContractsClaim(static_cast<EQuestGroup>(3), 0); },
       EMessageStatus::IncorrectArguments},
      {"reward line 11", [](Api::IProfileApi& a) { return a.ContractsClaimLine(EQuestGroup::Cuba, 11); },
       EMessageStatus::IncorrectArguments},
      {"reward line past the group's line",
       [line](Api::IProfileApi& a) { return a.ContractsClaimLine(EQuestGroup::Cuba, line); },
       EMessageStatus::IncorrectArguments},
      {"reset of group 7 costs nothing",
       [](Api::IProfileApi& a) { return a.ContractsReset(static_cast<EQuestGroup>(7), true); },
       EMessageStatus::IncorrectArguments},
      {"a task past the list",
       [tasks](Api::IProfileApi& a) { return a.TasksClaim(static_cast<ETaskCondition>(tasks)); },
       EMessageStatus::IncorrectArguments},
      {"a task above 10", [](Api::IProfileApi& a) { return a.TasksClaim(static_cast<ETaskCondition>(11)); },
       EMessageStatus::IncorrectArguments},
      {"tasks reset before its time", [](Api::IProfileApi& a) { return a.TasksReset(); },
       EMessageStatus::IncorrectTime},
      {"contracts reset early without paying",
       [](Api::IProfileApi& a) { return a.ContractsReset(EQuestGroup::Cuba, false); },
       EMessageStatus::IncorrectTime},
  };
  // Both currencies are plentiful, so no refusal can come from a lack of money, and a charge made
  // by mistake would show up in the profile comparison below.
  profile.ResourcesMut().SetHardMoneyMut(100000);
  profile.ResourcesMut().SetSoftMoneyMut(100000);
  // The two IncorrectTime cases hold only while both reset timers are still running, so this is
  // asserted before any request goes out.
  ASSERT_GT(profile.Quests().TimeLeftToResetTasks(), 0);
  ASSERT_GT(profile.Quests().TimeLeftToResetQuests(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A full copy taken before the request; comparing it afterwards catches a change in any
    // section that takes part in the profile's equality, not just in quests.
    const Store::PlayerProfile before = profile;
    EXPECT_EQ(Send(c.request), c.status);
    // The single call is the status itself, so a request refused for its arguments or its time
    // pushes no section.
    EXPECT_EQ(lobby.Calls.size(), 1u);
    EXPECT_EQ(profile, before);
  }
}

TEST_F(QuestsControllerTest, AContractNotDoneIsLockedButStillSyncedAndMedalsAreClosed) {
  // A locked claim still sends these four sections, in this order, ahead of its status. This
  // differs from the argument refusals above, which send the status alone.
  const std::vector<std::string> ending = {"SyncResources()", "SyncQuests()", "SyncArsenal()", "SyncLoot()"};
  EXPECT_EQ(Send([](Api::IProfileApi& a) { return a.ContractsClaim(EQuestGroup::Airport, 5); }),
            EMessageStatus::Locked);
  // The last call is the status, so the range stops one short of the end and compares just the
  // pushes.
  EXPECT_EQ(std::vector<std::string>(lobby.Calls.begin(), lobby.Calls.end() - 1), ending);
  EXPECT_EQ(Send([](Api::IProfileApi& a) { return a.MedalsClaim(EBattleCondition::Winning_Serie); }),
            EMessageStatus::Locked);
  EXPECT_EQ(std::vector<std::string>(lobby.Calls.begin(), lobby.Calls.end() - 1), ending);
}

TEST_F(QuestsControllerTest, ADoneContractAndAReachedLineItemPayTheirRewards) {
  auto& pack = profile.QuestsMut().Pack(EQuestGroup::Hotel);
  // Slot 1 of the pack must hold a real condition. The assert below guards this, because the
  // condition also selects which counter the test advances.
  Store::QuestsStore::QuestData& slot = pack.Items[1];
  ASSERT_NE(slot.Condition(), EBattleCondition::None);
  // Adding the whole CompleteCount in one step takes the contract from untouched to done and
  // waiting for its claim; no battle has to be played.
  slot.AddCountersByCondition(slot.Condition(), Info().GetCondition(slot.Uid()).CompleteCount);
  ASSERT_TRUE(slot.IsDoneWaitClaim());
  // The profile has no advertising GUID: the delivered event is dropped, the claim goes on.
  EXPECT_EQ(Send([](Api::IProfileApi& a) { return a.ContractsClaim(EQuestGroup::Hotel, 1); }),
            EMessageStatus::Ok);
  // The slot is looked up again from the profile after the claim, so the check sees the stored
  // state and does not lean on the reference taken earlier.
  EXPECT_FALSE(profile.QuestsMut().Pack(EQuestGroup::Hotel).Items[1].IsDoneWaitClaim());
  EXPECT_EQ(lobby.Calls.back(), StatusLine(Msg::ContractsClaim, EMessageStatus::Ok));

  // The score is written directly, high enough for item 0 of the line to count as reached. It
  // stays the same for both claims below, so the second one is refused because the item was
  // already taken, not because the score is short.
  profile.QuestsMut().Pack(EQuestGroup::Hotel).Score = 60000;
  EXPECT_EQ(Send([](Api::IProfileApi& a) { return a.ContractsClaimLine(EQuestGroup::Hotel, 0); }),
            EMessageStatus::Ok);
  EXPECT_EQ(Send([](Api::IProfileApi& a) { return a.ContractsClaimLine(EQuestGroup::Hotel, 0); }),
            EMessageStatus::Locked);
}

TEST_F(QuestsControllerTest, ATaskIsClaimedOnceAndTheDailyListOncePerDay) {
  const ETaskCondition task = Info().TaskList().at(0).Condition;
  // All 11 entries are filled, so the test does not depend on which condition the shipped list
  // names first. An entry at 254 can be claimed once; the reload test below shows it reading
  // TaskClaimed afterwards.
  for (int i = 0; i < 11; ++i) profile.QuestsMut().ProgressByTask[i] = 254;
  EXPECT_EQ(Send([task](Api::IProfileApi& a) { return a.TasksClaim(task); }), EMessageStatus::Ok);
  EXPECT_EQ(lobby.Calls.back(), StatusLine(Msg::TasksClaim, EMessageStatus::Ok));
  EXPECT_EQ(Send([task](Api::IProfileApi& a) { return a.TasksClaim(task); }), EMessageStatus::Locked);
  EXPECT_EQ(lobby.Calls.size(), 1u);

  // The daily claim is tried with each of the 11 entries at 255, whichever tasks the shipped list
  // contains.
  for (int i = 0; i < 11; ++i) profile.QuestsMut().ProgressByTask[i] = 255;
  EXPECT_EQ(Send([](Api::IProfileApi& a) { return a.TasksClaimDaily(); }), EMessageStatus::Ok);
  // The test changes nothing between the two daily claims, so this refusal rests on what the first
  // claim recorded.
  EXPECT_EQ(Send([](Api::IProfileApi& a) { return a.TasksClaimDaily(); }), EMessageStatus::Locked);
  EXPECT_EQ(lobby.Calls.size(), 1u);
}

TEST_F(QuestsControllerTest, TaskProgressAndClaimsSurviveAReloadAndASecondClaimIsRefused) {
  const ETaskCondition claimed = Info().TaskList().at(0).Condition;
  const ETaskCondition running = Info().TaskList().at(1).Condition;
  // ProgressByTask is indexed by the value of the condition, not by the task's position in the
  // list, so each access converts the enum.
  const auto at = [](ETaskCondition c) { return static_cast<std::size_t>(c); };
  profile.QuestsMut().ProgressByTask[at(claimed)] = 254;
  // A half-way value is stored beside the claimed one, to show that the reload keeps plain
  // progress as well as the claimed mark.
  profile.QuestsMut().ProgressByTask[at(running)] = 3;
  ASSERT_EQ(Send([claimed](Api::IProfileApi& a) { return a.TasksClaim(claimed); }), EMessageStatus::Ok);

  // The profile goes to the cache file as the game root keeps it, and a new start reads it back.
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(KORVANE_TEST_TMP) / "quests_reload";
  // Files left by an earlier run are removed first; otherwise the load could read them and hide a
  // save that wrote nothing.
  fs::remove_all(dir);
  // The save directory is a static setting of GameCore, so the old value is kept and put back for
  // the tests that follow.
  const std::string saveDir = Common::Core::GameCore::SaveDir();
  Common::Core::GameCore::SetSaveDir((dir / "save").string());
  // Drives a storage task by running frames, at most 200, so a task that never completes fails the
  // test and does not hang it. A failed assert leaves only this lambda, and the test body still
  // goes on to restore the save directory.
  auto run = [this](Platform::Task<void> task) {
    for (int i = 0; i < 200 && !task.IsCompleted(); ++i) Frame();
    ASSERT_TRUE(task.IsCompleted());
    task.GetResult();
  };
  Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer> disk;
  run(disk.SaveQuests(profile));
  // Loading into an empty profile means the claimed mark and the progress of 3 have to come from
  // the disk.
  Store::PlayerProfile reloaded = Store::PlayerProfile::CreateEmpty();
  run(disk.Load(reloaded, profile.Uid()));
  Common::Core::GameCore::SetSaveDir(saveDir);
  fs::remove_all(dir);
  EXPECT_EQ(reloaded.Quests().ProgressByTask[at(claimed)], Store::QuestsStore::TaskClaimed);
  EXPECT_EQ(reloaded.Quests().ProgressByTask[at(running)], 3);
  EXPECT_EQ(reloaded.Quests().TimeResetTasks, profile.Quests().TimeResetTasks);

  // The reloaded state is assigned into the existing object, because request contexts hold a
  // pointer to the profile and would not see a different one.
  profile = reloaded;
  const Store::ResourcesStore money = profile.Resources();
  EXPECT_EQ(Send([claimed](Api::IProfileApi& a) { return a.TasksClaim(claimed); }), EMessageStatus::Locked);
  EXPECT_EQ(lobby.Calls.size(), 1u) << "nothing but the status";
  EXPECT_EQ(profile.Resources(), money);
}

TEST_F(QuestsControllerTest, AResetIsPaidEarlyOrFreeOfTimeButAlwaysCharged) {
  const GDI::Loot::Price price = Info().ContractsResetPrice();
  // With a price of zero, one less than the price would not be a shortfall and the balance checks
  // would prove nothing.
  ASSERT_GT(price.Amount, 0u);
  // This helper and fund below follow the currency of the shipped price, so the test holds whether
  // a reset costs hard or soft money.
  auto balance = [this, price] {
    return price.Currency == GDI::ECurrency::MoneyHard ? profile.Resources().HardMoney()
                                                       : profile.Resources().SoftMoney();
  };
  auto fund = [this, price](std::uint32_t amount) {
    if (price.Currency == GDI::ECurrency::MoneyHard) {
      profile.ResourcesMut().SetHardMoneyMut(amount);
    } else {
      profile.ResourcesMut().SetSoftMoneyMut(amount);
    }
  };
  fund(price.Amount - 1);
  EXPECT_EQ(Send([](Api::IProfileApi& a) { return a.ContractsReset(EQuestGroup::Cuba, true); }),
            EMessageStatus::NotEnoughResources);
  // Twice the price pays for both resets in this test: with a price of 50 the balance goes from
  // 100 to 50 here and to 0 after the second one.
  fund(price.Amount * 2);
  EXPECT_EQ(Send([](Api::IProfileApi& a) { return a.ContractsReset(EQuestGroup::Cuba, true); }),
            EMessageStatus::Ok);
  EXPECT_EQ(balance(), price.Amount);
  EXPECT_EQ(lobby.Calls, (std::vector<std::string>{"SyncQuests()", "SyncResources()",
                                                   StatusLine(Msg::ContractsReset, EMessageStatus::Ok)}));
  // After the reset time, without paying: still charged; group 255 resets every pack and the time. Called
  // directly: through the channel the timer check before the request would already have reset them.
  profile.QuestsMut().TimeResetContracts = 1;
  // The reset time has to have passed already; otherwise the unpaid reset below would be refused
  // with IncorrectTime.
  ASSERT_LE(profile.Quests().TimeLeftToResetQuests(), 0);
  auto task = Controllers::QuestsController(context).ContractsReset(static_cast<EQuestGroup>(255), false);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult().Status, EMessageStatus::Ok);
  EXPECT_EQ(balance(), 0u);
  // The time left is positive again, so the reset also restarted the contracts timer.
  EXPECT_GT(profile.Quests().TimeLeftToResetQuests(), 0);
}

}  // namespace
}  // namespace Korvane::Profile::Testing
