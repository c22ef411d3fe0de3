// Tests of the hit, backpack and use-class components: damage by body part, hit records and forgetting,
// and the narrowing of outside values into 16 bits.
#include "battle/world/battle_components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "platform/clock.h"

namespace Korvane::Battle::Testing {
namespace {

using namespace Entities;

TEST(HitComponent, DamageIsTruncatedAndClampedInto16Bits) {
  struct Case {
    float damage;
    std::uint16_t expected;
  };
  // The cases reach each branch of ClampToUInt16: 12.9 is truncated, -5 and NaN fail the "greater
  // than zero" test, 1e9 and infinity meet the upper bound.
  for (const Case c : {Case{12.9f, 12}, Case{-5.0f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                       Case{1e9f, 65535}, Case{std::numeric_limits<float>::infinity(), 65535}}) {
    EXPECT_EQ(HitComponent(PlayerId(1, 1), Entity::Null(), c.damage).Damage, c.expected) << c.damage;
  }
}

TEST(BodyPartsExtensions, HeadUsesTheHitsMultiplierAndRoundsHalfToEven) {
  // 41 × 2.5 is 102.5, an exact tie, so the expected 102 tells half-to-even from rounding away
  // from zero, which would give 103.
  HitComponent hit(PlayerId(1, 1), Entity::Null(), 41);
  hit.HeadDamageMult = 2.5f;
  EXPECT_EQ(BodyPartsExtensions::GetDamage(BodyParts::Head, hit), 102);
  // Total and Heart take the default multiplier of 1, which shows that the hit's head multiplier
  // stays with the head.
  EXPECT_EQ(BodyPartsExtensions::GetDamage(BodyParts::Total, hit), 41);
  EXPECT_EQ(BodyPartsExtensions::GetDamage(BodyParts::Heart, hit), 41);
  // 60000 × 2.5 is 150000, beyond 16 bits.
  hit.Damage = 60000;
  EXPECT_EQ(BodyPartsExtensions::GetDamage(BodyParts::Head, hit), 65535);
}

class HitRecordsTest : public BattleWorldTest {};

TEST_F(HitRecordsTest, AddsPerHitterSlotAndForgetsOldDamage) {
  auto& clock = Platform::Clock::Default();
  MakeSession(4);
  for (int i = 0; i < 4; ++i) MakePlayer(4);
  // Item looks the hitter up among the live pawns, so slot 3 of session 4 needs a pawn before its
  // entity can be compared.
  const Entity hitter = EntitiesWorld::CreateMob(Server(), PlayerId(4, 3));
  HitRecords records;
  records.Init(4);
  records.Add(10, PlayerId(4, 3));
  records.Add(15, PlayerId(4, 3));
  records.Add(3, PlayerId(4, 2));
  EXPECT_EQ(records.Item(3).Damage, 25);
  EXPECT_EQ(records.Item(3).HitterMob, hitter);
  EXPECT_TRUE(records.Item(4).HitterMob.IsNull());
  EXPECT_EQ(records.Item(4).Damage, 0);

  // One second is short of the two-second limit: no damage goes, yet the pass is stamped and
  // HasHits stays true.
  clock.AdvanceRealTime(1.0);
  records.Forget(5, 2.0f);
  EXPECT_EQ(records.Item(3).Damage, 25);
  EXPECT_TRUE(records.HasHits);
  EXPECT_FLOAT_EQ(records.LastForgetHpTime, static_cast<float>(clock.RealtimeSinceStartup()));
  // Three seconds have now passed since the hits, so both slots lose 5: 25 drops to 20, and 3
  // stops at 0.
  clock.AdvanceRealTime(2.0);
  records.Forget(5, 2.0f);
  EXPECT_EQ(records.Item(3).Damage, 20);
  EXPECT_EQ(records.Item(2).Damage, 0);
  const HitRecords before = records;
  records.Forget(0, 1.0f);
  EXPECT_EQ(records.LastForgetHpTime, before.LastForgetHpTime);

  // Slot 3 holds 20 here, and 20 + 65530 passes the 16-bit limit.
  records.Add(65530, PlayerId(4, 3));
  EXPECT_EQ(records.Item(3).Damage, 65535) << "saturates";
  records.Add(10, PlayerId(std::uint16_t{65535}));  // outside the id space: ignored
}

TEST(BackpackAndUseClass, EmptySelectionAndClearKeepsKind) {
  BackpackData backpack;
  // A new backpack has a negative selection and no storage, so None comes back without a storage
  // call.
  EXPECT_EQ(backpack.ItemInHand().Type(), GDI::Item::None.Type());
  UseClassData use;
  use.Kind = GDI::UseClassKind::ShootHit;
  use.SetHasActiveAction(true);
  use.ActionCountdown = 2;
  use.Clear();
  EXPECT_EQ(use.Kind, GDI::UseClassKind::ShootHit);
  EXPECT_FALSE(use.HasActiveAction());
  EXPECT_EQ(use.ActionCountdown, 0);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
