// Tests of the quests section: contract claims and cooldowns, the cooldown encoding, weekly and daily
// resets, daily tasks and their bounds, the common-contracts toggle and the stored layout.
#include "profile/store/quests_store.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "framework/random_manager.h"
#include "platform/log_output.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile::Store {
namespace {

using GDI::Quests::EBattleCondition;
using GDI::Quests::EQuestComplexity;
using GDI::Quests::EQuestGroup;
using GDI::Quests::ETaskCondition;
using GDI::Quests::QuestsInfo;
using Testing::RoundTrip;

// Checks the contract packs, cooldowns, resets and daily tasks of QuestsStore against a small
// design table built by the fixture. The clock is set to a fixed time and the random source is
// seeded, so end times are exact and draws repeat. SetUp fills the table before putting it in use,
// because setting up a store draws contracts from the current design. Most tests then move
// progress or the clock and read the store's public fields directly.
class QuestsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Testing::SetUtcNow(2026, 4, 8, 12);  // a Wednesday
    Lumora::Utils::RandomManager::SeedForTests(11);
    quests = &design.tree.Section(&GDI::GDInfo::_quests);
    // Uids run 1..6 for Cuba, 11..16 for Hotel and 21..23 for Airport, so the ranges do not
    // overlap and a uid tells which pack it was drawn from.
    Fill(quests->_contractsEasyCuba, 1, 2);
    Fill(quests->_contractsMidHotel, 11, 2);
    Fill(quests->_contractsHardAirport, 21, 1);  // one condition per complexity: too few for two slots
    // Two reward steps, at scores 10 and 30, so step indexes 0 and 1 exist and 2 is the first one
    // past the line.
    quests->_contractsEasyCuba._rewardLine = {{10, {}}, {30, {}}};
    quests->_taskList = {{ETaskCondition::GetBoxInShop, 2, 0},
                         {ETaskCondition::BuyInShop, 1, 0},
                         {ETaskCondition::PlayAnyBattle, 1, 0}};
    // Two of the three tasks must be claimed before the daily list reward can be taken.
    quests->_taskCountForListReward = 2;
    design.Use();
  }
  // perComplexity conditions of each complexity, uids from first, each completing at 3 for 5 score.
  static void Fill(QuestsInfo::ContractsPack& pack, std::uint16_t first, int perComplexity) {
    // The outer loop is the complexity, so neighbouring uids share one: with first = 1 and two per
    // complexity, uids 1 and 2 have complexity 0, 3 and 4 have 1, 5 and 6 have 2.
    for (int c = 0; c < 3; ++c) {
      for (int n = 0; n < perComplexity; ++n) {
        QuestsInfo::QuestCondition condition;
        condition.Uid = first++;
        condition.Condition = EBattleCondition::Kill_InHead;
        condition.CompleteCount = 3;
        condition.RewardScore = 5;
        condition.Complexity = static_cast<EQuestComplexity>(c);
        pack._conditions.push_back(condition);
      }
    }
  }

  Testing::ProfileDesignData design;
  // Points into the tree held by design, so it is valid only as long as the fixture's design
  // object.
  QuestsInfo* quests = nullptr;
};

TEST_F(QuestsStoreTest, AContractIsClaimedOnceThenCoolsDown) {
  QuestsStore q;
  q.SetupFreshProfileState();
  auto& pack = q.ContractsCuba;
  EXPECT_NE(pack.Items[0].Uid(), pack.Items[1].Uid());  // two distinct easy conditions
  // Every condition of the fixture counts Kill_InHead, so this reaches the slots whatever was
  // drawn. Progress 2 is below the complete count of 3, and the claim is refused.
  pack.AddCountersQuests(EBattleCondition::Kill_InHead, 2);
  EXPECT_FALSE(pack.TryClaim(0));
  pack.AddCountersQuests(EBattleCondition::Kill_InHead, 1);
  EXPECT_TRUE(pack.Items[0].IsDoneWaitClaim());
  pack.AddCountersQuests(EBattleCondition::Kill_InHead, 9);  // done: no more progress
  EXPECT_EQ(pack.Items[0].Score(), 3);
  EXPECT_TRUE(pack.TryClaim(0));
  EXPECT_FALSE(pack.TryClaim(0));
  EXPECT_EQ(pack.Score, 5);
  // The slot is now on cooldown: its raw fields hold the encoded end time, and the accessors
  // answer 0 so that those bits are not taken for a uid or progress.
  EXPECT_EQ(pack.Items[0].Uid(), 0);
  EXPECT_EQ(pack.Items[0].Score(), 0);
  EXPECT_EQ(pack.Items[0].CooldawnEndTime(), Testing::Utc(2026, 4, 8, 14));  // easy: 2 hours
  EXPECT_THROW(pack.TryClaim(6), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(pack.ResetCondition(EQuestGroup::Cuba, 6), Lumora::ArgumentOutOfRangeException);

  EXPECT_FALSE(pack.TryClaimLine(EQuestGroup::Cuba, 1));  // 5 of 30
  EXPECT_FALSE(pack.TryClaimLine(EQuestGroup::Cuba, 0));  // 5 of 10
  // A score equal to the step's threshold is enough. The second claim of the same step fails
  // because its claim bit is already set.
  pack.Score = 10;
  EXPECT_TRUE(pack.TryClaimLine(EQuestGroup::Cuba, 0));
  EXPECT_FALSE(pack.TryClaimLine(EQuestGroup::Cuba, 0));
  // Step 2 would fit the 16 claim bits but lies beyond the two-step line, while 16 does not fit
  // the bits at all, hence the two exception types.
  EXPECT_THROW(pack.TryClaimLine(EQuestGroup::Cuba, 2), Lumora::IndexOutOfRangeException);
  EXPECT_THROW(pack.TryClaimLine(EQuestGroup::Cuba, 16), Lumora::ArgumentOutOfRangeException);

  pack.Items[2]._score = 2;
  // One below the 16-bit maximum: 65534 + 5 is 65539, which would wrap to 3, so the claim has to
  // stop the score at 65535.
  pack.Score = 65534;
  pack.Items[2].AddCountersByCondition(EBattleCondition::Kill_InHead, 1);
  EXPECT_TRUE(pack.TryClaim(2));
  EXPECT_EQ(pack.Score, 65535);
}

TEST_F(QuestsStoreTest, CooldownEncoding) {
  QuestsStore::QuestData d;
  // The slot is put on cooldown first, because an end time may only be stored in that state.
  d.SetIsOnCooldown(true);
  // 1193046 minutes is 0x123456. The top byte 0x12 joins the marker as 0xFF12 (65298), and the low
  // 16 bits 0x3456 (13398) go to the score field.
  d.SetCooldawnEndTime(Korvane::Profile::Store::ProfileTime::FromRefSeconds(std::int64_t{1193046} * 60));
  EXPECT_EQ(d._uid, 65298);
  EXPECT_EQ(d._score, 13398);
  EXPECT_EQ(d.CooldawnEndTime(),
            Korvane::Profile::Store::ProfileTime::FromRefSeconds(std::int64_t{1193046} * 60));
  // Earlier than the reference point, so the minutes become 0 while the marker byte stays and the
  // slot still reads as on cooldown.
  d.SetCooldawnEndTime(Testing::Utc(2019, 1, 1, 0));
  EXPECT_EQ(d._uid, 0xFF00);
  EXPECT_EQ(d._score, 0);
  // Held at 0xFFFFFF minutes instead of wrapping round to an early end time.
  d.SetCooldawnEndTime(Testing::Utc(2200, 1, 1, 0));  // beyond 24 bits of minutes
  EXPECT_EQ(d._uid, 0xFFFF);
  EXPECT_EQ(d._score, 0xFFFF);
}

// Resets fall at 04:00, and the next one is strictly later than now: on Monday the 6th at 03:00
// both answers are 04:00 that day, but at 04:00 exactly they move on to the 13th and the 7th.
TEST_F(QuestsStoreTest, ResetTimes) {
  struct Case {
    int Day, Hour;
    int MondayDay, TomorrowDay;
  };
  // April 2026: the 5th is a Sunday, the 6th a Monday.
  for (const Case& c : {Case{5, 5, 6, 6}, Case{6, 3, 6, 6}, Case{6, 4, 13, 7}, Case{7, 12, 13, 8}}) {
    Testing::SetUtcNow(2026, 4, c.Day, c.Hour);
    EXPECT_EQ(QuestsStore::NearMondayTime(), Testing::Utc(2026, 4, c.MondayDay, 4)) << c.Day << " " << c.Hour;
    EXPECT_EQ(QuestsStore::TomorrowTime(), Testing::Utc(2026, 4, c.TomorrowDay, 4)) << c.Day << " " << c.Hour;
  }
}

TEST_F(QuestsStoreTest, WeeklyResetRenewsAllPacksAndBeforeItOnlyFinishedCooldowns) {
  QuestsStore q;
  q.SetupFreshProfileState();
  q.ContractsCuba.Score = 20;
  q.ContractsCuba.ClaimedBits = 1;
  // Completes the contract directly. Claiming it adds 5 to the pack's 20, which gives the 25
  // expected further down.
  q.ContractsCuba.Items[0]._score = 3;
  ASSERT_TRUE(q.ContractsCuba.TryClaim(0));
  // Remembers an untouched slot, to show that ending slot 0's cooldown does not redraw its
  // neighbours.
  const auto guid = q.ContractsCuba.Items[1].Guid();
  EXPECT_FALSE(q.ResetReadyQuests());

  Testing::SetUtcNow(2026, 4, 8, 14, 1);  // the easy cooldown is over
  EXPECT_TRUE(q.ResetReadyQuests());
  EXPECT_TRUE(q.ContractsCuba.Items[0].IsActive());
  EXPECT_NE(q.ContractsCuba.Items[0].Uid(), 0);
  EXPECT_EQ(q.ContractsCuba.Items[1].Guid(), guid);
  EXPECT_EQ(q.ContractsCuba.Score, 25);

  // The moment of the reset itself already counts as due. Both timers have run out, so contracts
  // move to the next Monday and tasks to the next day.
  Testing::SetUtcNow(2026, 4, 13, 4);  // Monday 04:00
  EXPECT_TRUE(q.ResetReadyQuests());
  EXPECT_EQ(q.ContractsCuba.Score, 0);
  EXPECT_EQ(q.ContractsCuba.ClaimedBits, 0);
  EXPECT_EQ(q.TimeResetContracts,
            Korvane::Profile::Store::ProfileTime::SecondsFromRef(Testing::Utc(2026, 4, 20, 4)));
  EXPECT_EQ(q.TimeResetTasks,
            Korvane::Profile::Store::ProfileTime::SecondsFromRef(Testing::Utc(2026, 4, 14, 4)));
}

TEST_F(QuestsStoreTest, TooFewConditionsEndTheDrawAndAreLogged) {
  Platform::LogCapture log;
  QuestsStore q;
  // Airport has one condition per complexity for two slots, so the second draw finds nothing free
  // and must take the condition already held, giving both easy slots the same uid.
  q.SetupFreshProfileState();
  EXPECT_TRUE(log.Contains("[QuestsStore] - ResetCondition: too few conditions"));
  EXPECT_EQ(q.ContractsAirport.Items[0].Uid(), q.ContractsAirport.Items[1].Uid());
}

TEST_F(QuestsStoreTest, DailyTasks) {
  QuestsStore q;
  // The design count for this task is 2 and a claim needs more than that, so progress 2 is refused
  // and 3 accepted.
  q.AddCountersTasks(ETaskCondition::GetBoxInShop, 2);
  EXPECT_FALSE(q.TasksTryClaim(ETaskCondition::GetBoxInShop));  // equal to its count
  q.AddCountersTasks(ETaskCondition::GetBoxInShop, 1);
  EXPECT_TRUE(q.TasksTryClaim(ETaskCondition::GetBoxInShop));
  EXPECT_FALSE(q.TasksTryClaim(ETaskCondition::GetBoxInShop));
  q.AddCountersTasks(ETaskCondition::GetBoxInShop, 200);
  EXPECT_EQ(q.ProgressByTask[0], 255);  // claimed stays claimed
  q.AddCountersTasks(ETaskCondition::BuyInShop, 250);
  // The plain sum is 500. It stops at 254 because 255 in the same byte means claimed.
  q.AddCountersTasks(ETaskCondition::BuyInShop, 250);
  EXPECT_EQ(q.ProgressByTask[1], 254);  // never reads as claimed
  EXPECT_FALSE(q.TasksTryClaimDaily());
  // This is the second claimed task, which meets the design's count of two and opens the daily
  // reward refused just before.
  EXPECT_TRUE(q.TasksTryClaim(ETaskCondition::BuyInShop));
  EXPECT_TRUE(q.TasksTryClaimDaily());
  EXPECT_FALSE(q.TasksTryClaimDaily());  // once a day
  EXPECT_THROW(q.TasksTryClaim(ETaskCondition::UpgradeWeapon),
               Lumora::ArgumentOutOfRangeException);  // beyond the list
  // Entry 11 exists in the array but holds the daily reward's mark, so a condition of 11 must be
  // refused and not reach it.
  EXPECT_THROW(q.TasksTryClaim(static_cast<ETaskCondition>(11)), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(q.AddCountersTasks(static_cast<ETaskCondition>(12), 1), Lumora::ArgumentOutOfRangeException);

  // Clears all twelve entries, the daily reward's mark included, so the list can be earned again.
  q.TasksReset();
  EXPECT_EQ(q.ProgressByTask, decltype(q.ProgressByTask){});
}

TEST_F(QuestsStoreTest, CommonContractsToggleSharesTheCubaPack) {
  QuestsStore q;
  EXPECT_THROW(q.Pack(static_cast<EQuestGroup>(3)), Lumora::ArgumentOutOfRangeException);
  design.toggles->Lobby_ContractsCommon = true;
  EXPECT_EQ(&q.Pack(EQuestGroup::Hotel), &q.ContractsCuba);
  // With the toggle on, the group value is not checked, so even the value refused above gives the
  // Cuba pack.
  EXPECT_EQ(&q.Pack(static_cast<EQuestGroup>(3)), &q.ContractsCuba);
}

TEST_F(QuestsStoreTest, StoredLayoutKeepsContractsAndTaskProgress) {
  QuestsStore q;
  q.SetupFreshProfileState();
  q.ContractsHotel.Score = 77;
  // Sets the lowest and the highest claim bit, so a narrowing of the stored field would show.
  q.ContractsHotel.ClaimedBits = 0x8001;
  // Puts one slot on cooldown, so the round trips cover the encoded end time as well as active
  // contracts.
  q.ContractsAirport.Items[3].StartCooldown();
  q.ProgressByTask[2] = 9;
  q.ProgressByTask[4] = QuestsStore::TaskClaimed;
  q.ProgressByTask[QuestsStore::DailyListEntry] = QuestsStore::TaskClaimed;
  QuestsStore expected = q;
  // Saving writes the current layout version, not the record's own 0, so the copy read back
  // differs from q in this field.
  expected.Version = ProfileLayoutVersion;
  EXPECT_EQ(RoundTrip<QuestsStore>::Binary(q), expected);
  EXPECT_EQ(RoundTrip<QuestsStore>::Json(q), expected);
  std::string text;
  EXPECT_EQ(RoundTrip<QuestsStore>::Config(q, &text), expected);

  // A section stored before the tasks were (the cache file's text without the object) loads as it did:
  // contracts read, task progress untouched.
  const std::size_t start = text.find("ProgressByTask");
  ASSERT_NE(start, std::string::npos);
  // Widens the cut to whole lines, from the start of the key's line to the end of the line with
  // the closing brace. If the key were on the first line, npos + 1 gives 0, which is still right.
  const std::size_t lineStart = text.rfind('\n', start) + 1;
  const std::size_t close = text.find("}", start);
  ASSERT_NE(close, std::string::npos);
  const std::size_t lineEnd = text.find('\n', close);
  const std::string old = text.substr(0, lineStart) + text.substr(lineEnd + 1);
  // Makes sure that no task entry survived the cut, otherwise the load below would not test a
  // section without them.
  ASSERT_EQ(old.find("Task_"), std::string::npos) << old;
  Lumora::AsyncApi::ConfigSerializer reader;
  reader.Read(reinterpret_cast<const std::uint8_t*>(old.data()), static_cast<std::int32_t>(old.size()));
  QuestsStore loaded;
  loaded.Load(reader);
  QuestsStore contractsOnly = expected;
  contractsOnly.ProgressByTask = {};
  EXPECT_EQ(loaded, contractsOnly);
}

TEST_F(QuestsStoreTest, AZeroGuidIsReplacedOnRead) {
  QuestsStore blank;
  blank.ContractsCuba.Items[0]._uid = 3;
  // The new id is random, so the test checks only that it is not empty and does not compare whole
  // records.
  const QuestsStore loaded = RoundTrip<QuestsStore>::Json(blank);
  EXPECT_FALSE(loaded.ContractsCuba.Items[0].Guid().IsEmpty());  // a zero id becomes a new one
}

}  // namespace
}  // namespace Korvane::Profile::Store
