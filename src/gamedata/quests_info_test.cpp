// Tests of contracts and daily tasks: keys, locations, the enable rule, pack choice with the common-pack
// toggles, the condition draw and uid repair.
#include "gamedata/quests_info.h"

#include <gtest/gtest.h>

#include "framework/errors.h"
#include "framework/random_manager.h"
#include "gamedata/progression_test_support_test.h"
#include "gamedata/small_settings.h"

namespace Korvane::GDI::Quests {
namespace {

using TestSupport::GdLines;
using TestSupport::Tree;
using Condition = QuestsInfo::QuestCondition;

// Condition is fixed to KS_Kill2, number 18, which is why a blank key in the first test resolves
// to "Common/BattleCondition_18". The uid is stored unchecked, so tests can plant 0, repeats or
// values above MaxConditionUid for the repair.
Condition Cond(std::uint16_t uid, EQuestComplexity complexity = EQuestComplexity::Easy,
               bool disabled = false) {
  Condition c;
  c.Uid = uid;
  c.Complexity = complexity;
  c.Disabled = disabled;
  c.Condition = EBattleCondition::KS_Kill2;
  return c;
}

std::vector<std::uint16_t> Uids(const QuestsInfo::ContractsPack& pack) {
  std::vector<std::uint16_t> uids;
  for (const Condition& c : pack._conditions) uids.push_back(c.Uid);
  return uids;
}

TEST(QuestsInfo, KeysAndLocations) {
  EXPECT_EQ(EBattleConditionExt::GetLocalisationKey(EBattleCondition::KS_Kill5), "Common/BattleCondition_20");
  EXPECT_EQ(EBattleConditionExt::GetLocalisationKey(EBattleCondition::Winning_Serie),
            "Common/BattleCondition_7");
  Condition blank = Cond(1);
  blank._localizationKey = "  \t";
  EXPECT_EQ(blank.LocalizationKey(), "Common/BattleCondition_18");
  blank._localizationKey = "Quest/Own";
  EXPECT_EQ(blank.LocalizationKey(), "Quest/Own");
  // The map is 0x8001 plus the group number: Airport is 2, giving 0x8003. Number 3 is one past the
  // last group and yields None, not a fourth map.
  EXPECT_EQ(EQuestGroupExtensions::GetMapId(EQuestGroup::Airport), EntityType(0x8003));
  EXPECT_EQ(EQuestGroupExtensions::GetMapId(static_cast<EQuestGroup>(3)), EntityType::None);
  EXPECT_EQ(EQuestGroupExtensions::GetLocalizationKey(EQuestGroup::Cuba),
            EntityType(0x8001).LocalizeNameKey());
  EXPECT_EQ(EBattleConditionExt::GetCount(), 59);
}

TEST(QuestsInfo, EnableRuleAndRewardsByComplexity) {
  QuestsInfo q;
  // Both limits default to 3, are inclusive and must both be met: level 10 does not make up for
  // two matches.
  EXPECT_TRUE(q.CheckQuestsEnable(3, 3));
  EXPECT_FALSE(q.CheckQuestsEnable(2, 10));
  EXPECT_FALSE(q.CheckQuestsEnable(10, 2));
  q._contractsHardLoot = Loot::LootItem(EResource::MoneyHard, 5);
  EXPECT_EQ(q.GetRewardByComplexity(EQuestComplexity::Hard), q._contractsHardLoot);
  try {
    q.GetRewardByComplexity(static_cast<EQuestComplexity>(3));
    FAIL();
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "complexity");
  }
}

TEST(QuestsInfo, CommonPackToggleGivesTheCubaPackForEveryGroup) {
  for (int toggle = 0; toggle < 3; ++toggle) {
    SCOPED_TRACE(toggle);
    Tree tree;
    // The pack choice reads the toggles from the current design data, not from the QuestsInfo
    // object, so a whole tree is needed here where the test above manages with a bare object.
    auto& toggles = tree.Section(&GDInfo::_featureToggles);
    toggles.Lobby_ContractsCommon = toggle == 1;
    toggles.Lobby_ContractsCommonLine = toggle == 2;
    auto& q = tree.Section(&GDInfo::_quests);
    tree.Init();
    if (toggle == 0) {
      EXPECT_EQ(&q.GetContractPack(EQuestGroup::Hotel), &q._contractsMidHotel);
      EXPECT_EQ(&q.GetContractPack(EQuestGroup::Airport), &q._contractsHardAirport);
      try {
        q.GetContractPack(static_cast<EQuestGroup>(7));
        FAIL();
      } catch (const Lumora::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "group");
      }
    } else {
      EXPECT_EQ(&q.GetContractPack(EQuestGroup::Hotel), &q._contractsEasyCuba);
      // The common pack is chosen before the group is examined, so 7, which throws with the
      // toggles off, gets the Cuba pack. Comparing addresses proves that the same object is
      // returned, not an equal copy.
      EXPECT_EQ(&q.GetContractPack(static_cast<EQuestGroup>(7)), &q._contractsEasyCuba);
    }
  }
}

TEST(QuestsInfo, DrawAnswersOnlyEnabledConditionsOfTheComplexity) {
  Tree tree;
  auto& q = tree.Section(&GDInfo::_quests);
  // Uid 2 is the only condition both Hard and enabled: 1 and 4 have another complexity and 3 is
  // disabled. The forty draws must therefore all answer 2, whatever random numbers come up.
  q._contractsMidHotel._conditions = {Cond(1), Cond(2, EQuestComplexity::Hard),
                                      Cond(3, EQuestComplexity::Hard, true),
                                      Cond(4, EQuestComplexity::Middle)};
  tree.Init();
  Lumora::Utils::RandomManager::SeedForTests(7);
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(q.GetRandomConditionUid(EQuestGroup::Hotel, EQuestComplexity::Hard), 2);
  EXPECT_EQ(q.GetCondition(4).Complexity, EQuestComplexity::Middle);
  EXPECT_EQ(q.GetCondition(99).Uid, 0);
}

TEST(QuestsInfo, DrawWithoutAnEligibleConditionFailsInsteadOfLoopingForever) {
  Tree tree;
  auto& q = tree.Section(&GDInfo::_quests);
  q._contractsEasyCuba._conditions = {Cond(1, EQuestComplexity::Hard, true), Cond(2, EQuestComplexity::Easy)};
  tree.Init();
  EXPECT_THROW(q.GetRandomConditionUid(EQuestGroup::Cuba, EQuestComplexity::Hard),
               Lumora::InvalidOperationException);
  EXPECT_THROW(q.GetRandomConditionUid(EQuestGroup::Airport, EQuestComplexity::Easy),
               Lumora::InvalidOperationException);
}

TEST(QuestsInfo, UidRepairGivesDistinctUidsAboveEveryVisitedOne) {
  QuestsInfo q;
  q._minPackConditionUid = 10;
  // The first 5 stays, the second is a repeat and takes 10 from the counter, and 0 counts as unset
  // and takes 11, leaving the counter at 12.
  q._contractsEasyCuba._conditions = {Cond(5), Cond(5), Cond(0)};
  q._contractsPlaza._conditions = {Cond(0)};
  q.OnValidate();
  EXPECT_EQ(Uids(q._contractsEasyCuba), (std::vector<std::uint16_t>{5, 10, 11}));
  EXPECT_EQ(q._minPackConditionUid, 12);
  EXPECT_EQ(Uids(q._contractsPlaza), std::vector<std::uint16_t>{0});  // not touched
  EXPECT_EQ(q._contractsEasyCuba._rewardLine.size(), 1u);             // reward line kept within 1 … 10

  QuestsInfo kept;
  // Valid uids stay even when out of order. The counter ends one past the highest: 20 moves it to
  // 21 and the later 3 does not pull it back.
  kept._contractsMidHotel._conditions = {Cond(20), Cond(3)};
  kept.OnValidate();
  EXPECT_EQ(Uids(kept._contractsMidHotel), (std::vector<std::uint16_t>{20, 3}));
  EXPECT_EQ(kept._minPackConditionUid, 21);

  // A duplicate across packs moves to a number no pack uses yet.
  QuestsInfo across;
  across._contractsEasyCuba._conditions = {Cond(1), Cond(2)};
  // The repeated 2 cannot become 3, the next number after 1 and 2, because a later condition of
  // this pack holds it; it moves to 4. The repair thus has to take account of uids it has not
  // reached yet.
  across._contractsHardAirport._conditions = {Cond(2), Cond(3)};
  across.OnValidate();
  EXPECT_EQ(Uids(across._contractsHardAirport), (std::vector<std::uint16_t>{4, 3}));
}

TEST(QuestsInfo, UidRepairKeepsUidsBelowTheProfilesCooldownMarks) {
  constexpr std::uint16_t max = QuestsInfo::MaxConditionUid;  // 65279
  QuestsInfo marks;  // 65280 and above are the profile's cooldown marks: they move like 0
  // In order: 65280 becomes 1, 7 stays and lifts the counter to 8, 65535 takes that 8, and 65279
  // stays, leaving the counter at 65280, one past the valid range.
  marks._contractsEasyCuba._conditions = {Cond(max + 1), Cond(7), Cond(65535), Cond(max)};
  marks.OnValidate();
  EXPECT_EQ(Uids(marks._contractsEasyCuba), (std::vector<std::uint16_t>{1, 7, 8, max}));
  EXPECT_EQ(marks._minPackConditionUid, max + 1);

  QuestsInfo top;  // the counter at the top: the next repair takes a free number from below
  top._minPackConditionUid = max;
  // The first 0 takes 65279, the last valid uid, and pushes the counter to 65280. The second 0
  // then gets 1, the lowest number no condition holds.
  top._contractsEasyCuba._conditions = {Cond(0), Cond(0), Cond(2)};
  top.OnValidate();
  EXPECT_EQ(Uids(top._contractsEasyCuba), (std::vector<std::uint16_t>{max, 1, 2}));
  EXPECT_EQ(top._minPackConditionUid, max + 1);
}

TEST(QuestsInfo, RewardLineLengthAndFillRawDataOnlyLogs) {
  QuestsInfo::ContractsPack pack;
  for (std::uint16_t s : {100, 250, 400}) pack._rewardLine.push_back({s, {}});
  EXPECT_EQ(pack.RewardLineMaxScore(), 400);
  // Growing to 12 appends steps with score 0, and OnValidate cuts the line to MaxRewardSteps. The
  // maximum score is checked before this because it reads the last step and does not search for
  // the highest.
  pack._rewardLine.resize(12);
  pack.OnValidate();
  EXPECT_EQ(pack.RewardLineLength(), 10u);
  QuestsInfo q;
  Platform::LogCapture log;
  QuestsInfo::Internal::FillRawData(q, {{"x"}});
  EXPECT_EQ(GdLines(log),
            std::vector<std::string>{"[Internal] - FillRawData: \tNew structure dont have import YET"});
}

}  // namespace
}  // namespace Korvane::GDI::Quests
