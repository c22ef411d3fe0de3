// Tests of the battle player record: money and its 16-bit spend counters, kills and streaks, quest and
// match counters, names, and equality by uid.
#include "battle/world/player_data.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/ecs_test_support_test.h"

namespace Korvane::Battle {
namespace {

using GDI::ECurrency;
using GDI::Loot::Price;
using Q = EBattleCondition;

// The cases build records by hand, drive a mutator or two and check the counters left behind.
// Money cases start from WithHardMoney, which writes the total and the spent counter directly, so
// a case can begin close to the 16-bit limit without a chain of purchases. Cases that count log
// lines run on the fixture, while the layout and equality cases need only the record itself and
// run without it.
PlayerData WithHardMoney(std::uint32_t money, std::uint16_t spent) {
  PlayerData p;
  p._hardMoney = money;
  p.HardMoneySpend = spent;
  return p;
}

class PlayerDataTest : public ECS::Testing::EcsCoreTest {};

// Not a compile-time check: the record is not standard-layout, so offsetof is not portable on it.
TEST(PlayerDataLayout, PerFrameFieldsShareTheRecordsFirstLine) {
  static_assert(alignof(PlayerData) == 64);
  const PlayerData p;
  // Offset of the byte just past a field, measured from the start of the same object, since
  // subtracting addresses only makes sense within one object.
  const auto end = [&p](const auto& field) {
    return reinterpret_cast<const char*>(&field) + sizeof(field) - reinterpret_cast<const char*>(&p);
  };
  // The bound is inclusive: a field that ends at 64 occupies the line's last byte. With the
  // 64-byte alignment asserted above, offsets 0 to 63 are one cache line.
  for (const auto bytes :
       {end(p._killStreaks), end(p._flags), end(p.Id), end(p.TeamId), end(p.Uid), end(p.BotEntity)})
    EXPECT_LE(bytes, 64);
}

TEST_F(PlayerDataTest, SpendsWhatIsLeftAndNeverPastTheCounterWidth) {
  // 100 minus 30 spent leaves 70, so 70 passes and 71 fails; spending the last coin is allowed.
  PlayerData p = WithHardMoney(100, 30);
  EXPECT_TRUE(p.IsCanSpendMoney(Price(ECurrency::MoneyHard, 70)));
  EXPECT_FALSE(p.IsCanSpendMoney(Price(ECurrency::MoneyHard, 71)));
  EXPECT_TRUE(p.TrySpendMoney(Price(ECurrency::MoneyHard, 70)));
  EXPECT_EQ(p.HardMoneyLeft(), 0);

  // Regression: a spend past 65,535 wrapped the counter and the money grew back.
  PlayerData rich = WithHardMoney(100000, 65000);
  // The 35,000 left would cover 600, but 65,000 + 600 = 65,600 does not fit the counter and would
  // wrap to 64. The refusal must leave the record unchanged.
  EXPECT_FALSE(rich.TrySpendMoney(Price(ECurrency::MoneyHard, 600)));
  EXPECT_EQ(rich.HardMoneySpend, 65000);
  EXPECT_EQ(rich.HardMoneyLeft(), 35000);

  // This record has nothing left either, so the log line is what shows that the currency caused
  // the refusal.
  EXPECT_FALSE(p.TrySpendMoney(Price(ECurrency::MoneyWexel, 1)));
  EXPECT_EQ(CountLog("[PlayerData] - TrySpendMoney: resource type 2 not supported in battle"), 1u);
}

TEST_F(PlayerDataTest, MirroredMoneyClampsTheSpendInto16Bits) {
  PlayerData p = WithHardMoney(100, 0);
  // The argument is the money left, not a price: 100 - 40 gives 60 spent.
  p.SetHardMoney(40);
  EXPECT_EQ(p.HardMoneySpend, 60);
  // More left than the total would make the spend negative, so it stops at 0.
  p.SetHardMoney(500);
  EXPECT_EQ(p.HardMoneySpend, 0);
  PlayerData rich = WithHardMoney(100000, 0);
  rich.SetHardMoney(0);
  EXPECT_EQ(rich.HardMoneySpend, 65535);
}

TEST_F(PlayerDataTest, KillsCollectTheirSeriesConditions) {
  PlayerData p;
  p.InterestedConditions[0] = Q::Kill3_WithoutReload;
  p.InterestedConditions[1] = Q::Kill4_WithoutReload;
  p.InterestedConditions[2] = Q::Kill6_WithoutChangePosition;
  p.InterestedConditions[3] = Q::Kill6_WithoutChangePosition;  // listed twice: both count
  // Every full group in one series counts: 12 / 3 = 4, 12 / 4 = 3 and 12 / 6 = 2.
  for (int i = 0; i < 12; ++i) p.AddKill();
  EXPECT_EQ(p.ConditionsCounters[0], 4);
  EXPECT_EQ(p.ConditionsCounters[1], 3);
  EXPECT_EQ(p.ConditionsCounters[2], 2);
  EXPECT_EQ(p.ConditionsCounters[3], 2);
  EXPECT_EQ(p.MaxKillSeries, 12);
  EXPECT_TRUE(p.IsMadeQuestCondition());

  PlayerData tempo;
  tempo.InterestedConditions[0] = Q::Kill2_With30SecondPeriod;
  tempo.InterestedConditions[1] = Q::Kill3_With45SecondPeriod;
  // Windows overlap. The gaps of 15 and 13 seconds make two pairs within 30, with the kill at 25
  // used in both, and 38 - 10 = 28 makes one triple within 45.
  for (float t : {10.0f, 25.0f, 38.0f}) {
    tempo.SetKillTime(t);
    tempo.AddKill();
  }
  EXPECT_EQ(tempo.ConditionsCounters[0], 2);
  EXPECT_EQ(tempo.ConditionsCounters[1], 1);
}

TEST_F(PlayerDataTest, CountersSaturateAndBotsCountNothing) {
  PlayerData p;
  p.InterestedConditions[0] = Q::KS_Assist;
  p.ConditionsCounters[0] = 65535;
  p.CollectQuest(Q::KS_Assist, 1);
  EXPECT_EQ(p.ConditionsCounters[0], 65535);
  p.TotalKills = 255;
  p.AddKill();
  EXPECT_EQ(p.TotalKills, 255);
  p.BotEntity = Platform::Entity{5, 1};
  // Starting from 0 makes an unwanted increment visible; at 65535 saturation would hide it.
  p.ConditionsCounters[0] = 0;
  p.CollectQuest(Q::KS_Assist, 1);
  EXPECT_EQ(p.ConditionsCounters[0], 0);
}

TEST_F(PlayerDataTest, KillStreaksNeedAMatchAndAKnownKind) {
  PlayerData p;
  p.SetKillStreak(EKillStreak::Assist);
  EXPECT_EQ(p.KillStreaks(), 0) << "no match: not even the bit";
  // With a match set, only the kind itself can still cause a refusal.
  p.MatchId = GDI::EntityType(0x5001);
  p.SetKillStreak(static_cast<EKillStreak>(16));
  EXPECT_EQ(p.KillStreaks(), 0);
  EXPECT_EQ(CountLog("[PlayerData] - SetKillStreak: kind 16 out of range"), 1u);
  p.SetKillStreak(EKillStreak::Revenge);
  EXPECT_TRUE(p.HasKillStreak(EKillStreak::Revenge));
  EXPECT_EQ(p.Revenge, 1);
}

TEST_F(PlayerDataTest, SyncStoresTheAbsoluteChange) {
  PlayerData p;
  // Falling from 7 to 5 stores 2, not -2, so the delta alone does not tell the direction.
  p.ConditionsCounters[0] = 7;
  Lumora::Utils::StructBuffer::StructArray18<std::uint16_t> counters{};
  counters[0] = 5;
  p.SyncQuestConditionCounters(counters);
  EXPECT_EQ(p.ConditionsCountersDelta[0], 2);
  EXPECT_EQ(p.ConditionsCounters[0], 5);
}

TEST(PlayerDataRecord, EqualByUidAndNamesCutOnACharacterBoundary) {
  PlayerData a, b;
  a.Uid = b.Uid = 77;
  // Different slots on purpose: a differing Id must not break equality.
  a.Id = Entities::PlayerId(1, 1);
  b.Id = Entities::PlayerId(1, 2);
  EXPECT_EQ(a, b);
  // 61 ASCII bytes then a two-byte letter: the letter does not fit and is dropped whole.
  const std::string name = std::string(61, 'a') + "\xC3\xA9" + "z";
  // 61 + 2 = 63 exceeds 62, so the cut falls before the letter, and the z behind it is not pulled
  // forward.
  const InlineText62 text(name);
  EXPECT_EQ(text.Length, 61);
  EXPECT_EQ(InlineText62(std::string(60, 'b') + "\xC3\xA9").Length, 62);
}

}  // namespace
}  // namespace Korvane::Battle
