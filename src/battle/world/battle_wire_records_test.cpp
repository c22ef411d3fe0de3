// Tests of building pawn wire records from the pawn and its movement: every flag and field lands where
// its reader looks, whatever the other bits hold, and the per-session gather builds the same records as
// one construction per pawn.
#include "battle/world/battle_wire_records.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "battle/world/battle_wire_gather_wide.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"

namespace Korvane::Battle::Testing {
namespace {

using Api::NetMobData;
using GDI::Perks::BuffKind;

void ExpectSameRecord(const NetMobData& a, const NetMobData& b) {
  EXPECT_EQ(a.Id, b.Id);
  EXPECT_EQ(a.InputTick, b.InputTick);
  EXPECT_EQ(a._moveCooldownTimer, b._moveCooldownTimer);
  EXPECT_EQ(a.Position, b.Position);
  EXPECT_EQ(a.State, b.State);
  EXPECT_EQ(a.HP, b.HP);
  EXPECT_EQ(a.DroneTargets, b.DroneTargets);
  EXPECT_EQ(a._rotationY, b._rotationY);
  EXPECT_EQ(a._rotationX, b._rotationX);
  EXPECT_EQ(a.Ammo, b.Ammo);
  EXPECT_EQ(a.ActivePerk, b.ActivePerk);
  EXPECT_EQ(a.ActiveDefenceConsumable, b.ActiveDefenceConsumable);
  EXPECT_EQ(a._flags.Value, b._flags.Value);
  EXPECT_EQ(a.ShootPointIndex, b.ShootPointIndex);
}

// Each of the seven flags on and off, under state words with every other bit set or clear and moves with
// their other flags and target type set or clear.
TEST(NetMobDataGather, EachFlagComesFromItsSourceAlone) {
  for (unsigned bits = 0; bits < 128; ++bits) {
    for (const bool noise : {false, true}) {
      Entities::MobData mob;
      mob._id = PlayerId(3, 5);
      // The move and use states and the upper flags are noise to the wire's flags.
      mob.States.SetValue(static_cast<std::uint16_t>((noise ? 0xF0FFu : 0u) | (bits & 15u) << 8));
      mob._combatEvents2 = static_cast<std::uint8_t>((noise ? 0xFDu : 0u) | ((bits & 64u) != 0 ? 2u : 0u));
      mob._combatEvents = noise ? 0xFF : 0;
      mob._flags = noise ? 0xFF : 0;
      Movement::MoveData move;
      move._flags = noise ? 0xFC : 0;
      move.SetIsVisible((bits & 16u) != 0);
      move.SetIsMoving((bits & 32u) != 0);
      const NetMobData r(mob, move);
      const auto where = ::testing::Message() << "bits " << bits << (noise ? " with noise" : "");
      EXPECT_EQ(r.ServerAim(), mob.States.IsAim()) << where;
      EXPECT_EQ(r.ServerWantsAim(), mob.States.IsWantsAim()) << where;
      EXPECT_EQ(r.ServerCover(), mob.States.IsInCover()) << where;
      EXPECT_EQ(r.ServerSeekCover(), mob.States.IsSeekingCover()) << where;
      EXPECT_EQ(r.Visibility(), move.IsVisible()) << where;
      EXPECT_EQ(r.ServerMoving(), move.IsMoving()) << where;
      EXPECT_EQ(r.MarkedByDrone(), mob.IsMarkedByDrone()) << where;
      EXPECT_EQ(r._flags.Value & 2u, 0u) << "bit 1 is unused on the wire; " << where;
      EXPECT_EQ(r.State, mob.States.Value()) << where;
    }
  }
}

TEST(NetMobDataGather, FieldsAndHitPointSaturation) {
  struct Case {
    std::uint16_t health, armor, hp;
  };
  for (const Case c : {Case{100, 50, 150}, Case{0, 0, 0}, Case{60000, 5535, 65535}, Case{60000, 10000, 65535},
                       Case{65535, 65535, 65535}}) {
    Entities::MobData mob;
    mob._id = PlayerId(7, 15);
    mob._health = c.health;
    mob._armor = c.armor;
    mob.UpdateTick(201);
    mob.Position = {1.5f, -2.25f, 1000.0f};
    mob.HeadAngle = -30;
    mob.BodyAngle = 179;
    mob.ItemInHand = GDI::Item(GDI::EntityType(), 0x1234);
    mob.DroneTargets.Value = 0xA55A;
    mob.Stats.SetActivePerk(BuffKind::Active_DeadlyShot);
    mob.Stats.SetActiveDefenceConsumable(BuffKind::Active_HoldBreath);
    mob.Stats.SetActiveAttackConsumable(BuffKind::Active_BattleRage);
    Movement::MoveData move;
    move.ShootPointId = Movement::ShootPointId::FromRawData(77);
    move.MoveCooldownTimer = 12;
    const NetMobData r(mob, move);
    EXPECT_EQ(r.HP, c.hp) << c.health << " + " << c.armor;
    EXPECT_EQ(r.Id, PlayerId(7, 15));
    EXPECT_EQ(r.InputTick, 201);
    EXPECT_EQ(r.Position, mob.Position);
    EXPECT_EQ(r.Ammo, 0x34) << "the low byte of the item's value";
    EXPECT_EQ(r.DroneTargets, 0xA55A);
    EXPECT_EQ(r.ActivePerk, BuffKind::Active_DeadlyShot);
    EXPECT_EQ(r.ActiveDefenceConsumable, BuffKind::Active_HoldBreath);
    EXPECT_EQ(r.ShootPointIndex, 77);
    EXPECT_EQ(r._rotationX, NetMobData::SerializeAngle(-30));
    EXPECT_EQ(r._rotationY, NetMobData::SerializeAngle16(179));
    EXPECT_EQ(r._moveCooldownTimer, NetMobData::SerializeMoveCooldownTimer(12));
  }
}

// Count pawn and move records, gathered through the pointer lists the host passes.
template <std::size_t Count>
struct PawnRecords {
  std::array<Entities::MobData, Count> mobs;
  std::array<Movement::MoveData, Count> moves;
  void Gather(std::size_t count, NetMobData* out) const {
    std::array<const Entities::MobData*, Count> mobPtrs{};
    std::array<const Movement::MoveData*, Count> movePtrs{};
    for (std::size_t i = 0; i < Count; ++i) {
      mobPtrs[i] = &mobs[i];
      movePtrs[i] = &moves[i];
    }
    NetMobData::Gather(mobPtrs.data(), movePtrs.data(), count, out);
  }
};

// Over records left from an earlier frame, including a pawn whose motion takes the slow path.
TEST(NetMobDataGather, BuildsWhatOneConstructionPerPawnBuilds) {
  constexpr std::size_t Count = 5;
  PawnRecords<Count> pawns;
  auto& [mobs, moves] = pawns;
  for (std::size_t i = 0; i < Count; ++i) {
    auto& mob = mobs[i];
    mob._id = PlayerId(9, static_cast<int>(i));
    mob._health = static_cast<std::uint16_t>(10 * i);
    mob.States.SetValue(static_cast<std::uint16_t>(0x0100u << i | i));
    mob.Position = {static_cast<float>(i), 2, 3};
    mob.HeadAngle = 10.0f * static_cast<float>(i);
    mob.BodyAngle = i == 3 ? 540.0f : -20.0f * static_cast<float>(i);
    mob.SetIsMarkedByDrone(i % 2 == 1);
    moves[i].SetIsMoving(i % 2 == 0);
    moves[i].MoveCooldownTimer = static_cast<float>(i);
  }
  std::array<NetMobData, Count> gathered;
  for (auto& r : gathered) {
    r.HP = 999;
    r._flags.Value = 0xFF;
  }
  pawns.Gather(Count, gathered.data());
  for (std::size_t i = 0; i < Count; ++i) {
    SCOPED_TRACE(i);
    ExpectSameRecord(gathered[i], NetMobData(mobs[i], moves[i]));
  }
  EXPECT_EQ(gathered[3]._rotationY, NetMobData::SerializeAngle16(180)) << "540 degrees wrapped";
}

// The four-at-a-time quantisation against the one-pawn form, over bit patterns of every class (normal,
// subnormal, huge, infinite, NaN) in groups that are all in range, mixed, or all out of range.
TEST(NetMobDataGather, GroupsOfFourQuantiseAsOnePawnAlone) {
  constexpr std::size_t Count = 16;
  PawnRecords<Count> pawns;
  auto& [mobs, moves] = pawns;
  std::array<NetMobData, Count> gathered;
  std::uint32_t bits = 0x3F800000u;  // 1.0f
  for (int round = 0; round < 20000; ++round) {
    for (std::size_t i = 0; i < Count; ++i) {
      bits = bits * 1664525u + 1013904223u;
      const float v = std::bit_cast<float>(bits);
      // Groups 0 and 1 keep their values small (all in range but for the odd NaN), group 2 mixes, group 3
      // takes the raw patterns.
      const bool tame = i < 8 || (i < 12 && i % 2 == 0);
      const float small = std::isfinite(v) ? std::fmod(v, 200.0f) : v;
      mobs[i].HeadAngle = tame ? small : v;
      mobs[i].BodyAngle = tame ? -small : std::bit_cast<float>(bits ^ 0x5A5A5A5Au);
      moves[i].MoveCooldownTimer = tame ? std::fabs(small) / 4 : std::bit_cast<float>(bits >> 3);
    }
    pawns.Gather(Count, gathered.data());
    for (std::size_t i = 0; i < Count; ++i) {
      const NetMobData alone(mobs[i], moves[i]);
      ASSERT_EQ(gathered[i]._rotationX, alone._rotationX) << mobs[i].HeadAngle;
      ASSERT_EQ(gathered[i]._rotationY, alone._rotationY) << mobs[i].BodyAngle;
      ASSERT_EQ(gathered[i]._moveCooldownTimer, alone._moveCooldownTimer) << moves[i].MoveCooldownTimer;
    }
  }
}

// The wide gather against the portable one over records of random bytes (every field and its
// neighbours), motion values of every class and odd counts, with the output's bytes compared whole.
TEST(NetMobDataGather, WideFormBuildsThePortableBytes) {
  if (!Api::WideGather::Supported()) GTEST_SKIP() << "no wide gather on this processor";
  constexpr std::size_t Count = 16;
  PawnRecords<Count> pawns;
  auto& [mobs, moves] = pawns;
  std::uint32_t bits = 12345;
  const auto next = [&bits] { return bits = bits * 1664525u + 1013904223u; };
  const auto fill = [&next](auto& record) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
    for (std::size_t k = 0; k < sizeof(record); ++k) bytes[k] = static_cast<std::uint8_t>(next() >> 24);
  };
  for (int round = 0; round < 3000; ++round) {
    for (std::size_t i = 0; i < Count; ++i) {
      fill(mobs[i]);
      fill(moves[i]);
      // Most pawns with motion in the usual ranges (the wide path); raw patterns in about one in eight.
      if (next() % 8 != 0) {
        mobs[i].HeadAngle = static_cast<float>(static_cast<int>(next() % 2000) - 1000) / 7.0f;
        mobs[i].BodyAngle = static_cast<float>(static_cast<int>(next() % 3600) - 1800) / 10.0f;
        moves[i].MoveCooldownTimer = static_cast<float>(next() % 4000) / 100.0f;
      }
    }
    const std::size_t count = round % 4 == 0 ? next() % (Count + 1) : Count;
    std::array<NetMobData, Count> wide, portable;
    fill(wide);
    fill(portable);
    Api::WideGather::SetActive(false);
    pawns.Gather(count, portable.data());
    Api::WideGather::SetActive(true);
    pawns.Gather(count, wide.data());
    for (std::size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " pawn " << i << " of " << count);
      // Whole bytes: random positions include NaN patterns, which compare unequal as numbers.
      if (std::memcmp(&wide[i], &portable[i], sizeof(NetMobData)) != 0) {
        ExpectSameRecord(wide[i], portable[i]);
        FAIL() << "the records' bytes differ";
      }
    }
  }
}

}  // namespace
}  // namespace Korvane::Battle::Testing
