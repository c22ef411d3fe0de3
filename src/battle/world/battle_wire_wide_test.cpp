// Tests of the wide sync-body writers: pawn lists and game-mode bodies give the same bytes through the
// wide forms, the portable forms and the record-by-record interface, for every kind of coordinate (each
// half value, the ties between them, their neighbours, a sweep of the whole float bit space), ids outside
// the table, mixes of moving and standing pawns, every list length and body offset.
#include "battle/world/battle_wire_wide.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "battle/world/battle_wire_records.h"
#include "messaging/binary_serializer.h"

namespace Korvane::Battle::Testing {
namespace {

using Api::NetGameModeData;
using Api::NetMobData;
using Api::WideSyncWriters;
using Lumora::AsyncApi::BinarySerializer;
using Lumora::AsyncApi::ISerializer;

// Restores the process-wide choice after a test switched it.
class WideWritersTest : public ::testing::Test {
 protected:
  void TearDown() override { WideSyncWriters::SetActive(true); }

  // The forms to compare: the portable one always, the wide one where this processor has it.
  static std::vector<bool> Forms() {
    if (WideSyncWriters::Supported()) return {false, true};
    return {false};
  }

  // A body of `lead` bytes, then write(serializer or cursor); the bytes up to the end of what was written.
  template <class F>
  static std::vector<std::uint8_t> Body(int lead, bool cursor, std::int32_t capacity, F&& write) {
    std::vector<std::uint8_t> body(static_cast<std::size_t>(capacity), 0xCC);
    BinarySerializer s;
    s.StartMessage(body.data(), capacity);
    for (int i = 0; i < lead; ++i) s.SetByte("lead", 0x11);
    if (cursor)
      Lumora::AsyncApi::WithFieldCursor(s, [&](auto& c) { write(c); });
    else
      write(static_cast<ISerializer&>(s));
    body.resize(static_cast<std::size_t>(s.WriteEnd(body.data(), false)));
    return body;
  }
};

float FromBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}
std::uint32_t BitsOf(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

// Coordinates of every kind: each half value and the tie after it with one step on either side, then
// steps through the whole bit space (every exponent, both signs, subnormals, infinities, NaNs).
std::vector<float> Coordinates() {
  std::vector<float> inputs;
  for (std::uint32_t h = 0; h < 0x7C00; ++h) {
    const float value = Api::HalfToFloat(static_cast<std::uint16_t>(h));
    const float next = Api::HalfToFloat(static_cast<std::uint16_t>(h + 1));
    const float tie = h + 1 < 0x7C00 ? value + (next - value) / 2 : value;
    for (const float f : {value, tie}) {
      for (const std::uint32_t bits : {BitsOf(f), BitsOf(f) + 1, BitsOf(f) - 1}) {
        inputs.push_back(FromBits(bits));
        inputs.push_back(FromBits(bits ^ 0x80000000u));
      }
    }
  }
  for (std::uint64_t b = 0; b <= 0xFFFFFFFFull; b += 65521)
    inputs.push_back(FromBits(static_cast<std::uint32_t>(b)));
  for (const float f :
       {0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), 65504.0f, 65519.99f, 65520.0f, 1e30f,
        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min()})
    inputs.push_back(f);
  return inputs;
}

// Pawn lists cut from a long run of pawns whose coordinates walk the inputs; every field distinct per
// pawn, every eighth standing (its position, whatever it is, is not sent), one in 61 with an id outside
// the table. Lists of 1 to 16 pawns at each body offset: each form writes the reference's bytes.
TEST_F(WideWritersTest, PawnListsAreTheRecordByRecordBytesForEveryCoordinateAndId) {
  const std::vector<float> inputs = Coordinates();
  std::mt19937 random(74);
  const std::uint16_t badIds[] = {0, 5, 15, 65504, 65535};
  std::vector<NetMobData> pawns(inputs.size());
  for (std::size_t i = 0; i < pawns.size(); ++i) {
    NetMobData& m = pawns[i];
    m.Id = i % 61 == 7 ? Api::PlayerId(badIds[i % 5])
                       : Api::PlayerId(static_cast<std::uint16_t>(16 + random() % 65488));
    m.Position = {inputs[i], inputs[(i + 7919) % inputs.size()], inputs[(i + 104729) % inputs.size()]};
    m._flags.Value = static_cast<std::uint8_t>(random());
    m.SetServerMoving(i % 8 != 3);
    m.ShootPointIndex = static_cast<std::uint8_t>(random());
    m.State = static_cast<std::uint16_t>(random());
    m.HP = static_cast<std::uint16_t>(random());
    m.DroneTargets = static_cast<std::uint16_t>(random());
    m._rotationY = static_cast<std::int16_t>(random());
    m._rotationX = static_cast<std::uint8_t>(random());
    m.Ammo = static_cast<std::uint8_t>(random());
    m.ActivePerk = static_cast<GDI::Perks::BuffKind>(random() % 256);
    m.ActiveDefenceConsumable = static_cast<GDI::Perks::BuffKind>(random() % 256);
    m._moveCooldownTimer = static_cast<std::uint8_t>(random());
    m.InputTick = static_cast<std::uint8_t>(random());
  }
  std::size_t at = 0;
  for (std::size_t list = 0; at < pawns.size(); ++list) {
    const std::size_t count = std::min<std::size_t>(1 + list % 16, pawns.size() - at);
    const int lead = static_cast<int>(list / 16 % 4);
    const NetMobData* const first = &pawns[at];
    const auto write = [first, count](auto& s) { NetMobData::SaveList(s, first, count); };
    const std::vector<std::uint8_t> expected = Body(lead, false, 600, write);
    for (const bool wide : Forms()) {
      WideSyncWriters::SetActive(wide);
      ASSERT_EQ(Body(lead, true, 600, write), expected)
          << (wide ? "wide" : "portable") << ", pawns " << at << " + " << count << " at " << lead;
    }
    at += count;
  }
}

// Moving and standing pawns in every order of four, with the list ending exactly at the capacity (no
// room for the run's spare byte: the record-by-record form then serves) or one byte past it.
TEST_F(WideWritersTest, EveryMixOfMovingAndStandingPawnsAtTheEndOfTheCapacity) {
  for (int mix = 0; mix < 16; ++mix) {
    std::vector<NetMobData> list;
    for (int i = 0; i < 9; ++i) {
      NetMobData m;
      m.Id = Api::PlayerId(2, i);
      m.SetServerMoving((mix >> (i % 4) & 1) != 0);
      m.Position = {1.5f * static_cast<float>(i), -0.25f, 300.0f + static_cast<float>(i)};
      m.State = static_cast<std::uint16_t>(0x0100 * i + mix);
      m.InputTick = static_cast<std::uint8_t>(0x40 + i);
      list.push_back(m);
    }
    for (const std::size_t count : {std::size_t{2}, std::size_t{3}, std::size_t{8}, std::size_t{9}}) {
      const auto write = [&list, count](auto& s) { NetMobData::SaveList(s, list.data(), count); };
      for (int lead = 0; lead < 2; ++lead) {
        const std::vector<std::uint8_t> expected = Body(lead, false, 600, write);
        const auto size = static_cast<std::int32_t>(expected.size());
        for (const bool wide : Forms()) {
          WideSyncWriters::SetActive(wide);
          for (const std::int32_t capacity : {size, size + 1, size + 40}) {
            ASSERT_EQ(Body(lead, true, capacity, write), expected)
                << (wide ? "wide" : "portable") << ", mix " << mix << ", " << count << " pawns at " << lead
                << ", capacity " << capacity;
          }
        }
      }
    }
  }
}

// The pair form takes a pair only when every coordinate of both pawns (moving or not) is zero or a normal
// half and both ids are in the table; it stops before the first pair with anything else, leaving it to the
// portable form. Values on each side of each limit, in every coordinate of either pawn of the middle pair
// of three: too lax a limit writes wrong bytes, too strict a one sends usual pawns down the slow path.
TEST_F(WideWritersTest, PairsStopAtTheFirstPairOutsideTheUsualRanges) {
  if (!WideSyncWriters::Supported()) GTEST_SKIP() << "no wide form on this processor";
  struct Coordinate {
    std::uint32_t bits;
    bool taken;
  };
  const Coordinate coordinates[] = {
      {0x00000000u, true},   // +0
      {0x80000000u, true},   // -0
      {0x38800000u, true},   // the smallest normal half
      {0xB8800000u, true},   // its negative
      {0x3F800000u, true},   // 1
      {0x477FDFFFu, true},   // the largest float that rounds to 65504
      {0xC77FDFFFu, true},   // its negative
      {0x387FFFFFu, false},  // just below the smallest normal half
      {0x00000001u, false},  // a subnormal float
      {0x477FE000u, false},  // rounds past 65504
      {0xC77FE000u, false},  // its negative
      {0x7F800000u, false},  // infinity
      {0xFF800000u, false},  // -infinity
      {0x7FC00000u, false},  // NaN
      {0x7FFFFFFFu, false},  // the largest magnitude bit pattern
  };
  struct Id {
    std::uint16_t raw;
    bool taken;
  };
  const Id ids[] = {{16, true}, {17, true},  {32767, true},  {32768, true}, {65503, true},
                    {0, false}, {15, false}, {65504, false}, {65535, false}};

  const auto usual = [](int i) {
    NetMobData m;
    m.Id = Api::PlayerId(2, i);
    m.SetServerMoving(true);
    m.Position = {1.5f * static_cast<float>(i), -0.25f, 300.0f};
    m.State = static_cast<std::uint16_t>(0x0101 * i);
    return m;
  };
  // Six pawns, the probe in the first, middle or last pair; the other pairs are usual. The pairs before
  // the probe's are taken, and out moves past exactly their bytes, even when the pairs after it are usual.
  const auto check = [&](const std::vector<NetMobData>& list, int pawn, bool taken, const std::string& what) {
    std::vector<std::uint8_t> out(512, 0xCC);
    std::uint8_t* at = out.data() + 1;
    const std::size_t expectedPairs = taken ? 6u : static_cast<std::size_t>(pawn / 2 * 2);
    EXPECT_EQ(WideSyncWriters::WritePawnPairs(at, list.data(), list.size()), expectedPairs) << what;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < expectedPairs; ++i) bytes += list[i].ServerMoving() ? 24 : 18;
    EXPECT_EQ(at - out.data(), static_cast<std::ptrdiff_t>(1 + bytes)) << what;
    const auto write = [&list](auto& s) { NetMobData::SaveList(s, list.data(), list.size()); };
    const std::vector<std::uint8_t> expected = Body(1, false, 600, write);
    WideSyncWriters::SetActive(true);
    EXPECT_EQ(Body(1, true, 600, write), expected) << what;
  };
  for (const int pawn : {0, 2, 3, 5}) {
    for (const bool moving : {true, false}) {
      for (int axis = 0; axis < 3; ++axis) {
        for (const Coordinate& c : coordinates) {
          std::vector<NetMobData> list;
          for (int i = 0; i < 6; ++i) list.push_back(usual(i));
          list[pawn].SetServerMoving(moving);
          list[pawn].Position[axis] = FromBits(c.bits);
          check(list, pawn, c.taken,
                "coordinate " + std::to_string(c.bits) + " on axis " + std::to_string(axis) + " of pawn " +
                    std::to_string(pawn) + (moving ? ", moving" : ", standing"));
        }
      }
      for (const Id& id : ids) {
        std::vector<NetMobData> list;
        for (int i = 0; i < 6; ++i) list.push_back(usual(i));
        list[pawn].SetServerMoving(moving);
        list[pawn].Id = Api::PlayerId(id.raw);
        check(list, pawn, id.taken, "id " + std::to_string(id.raw) + " of pawn " + std::to_string(pawn));
      }
    }
  }
}

// Game-mode bodies of 0 to 16 players at each offset, with every byte of the score rows distinct and
// the records' spare bytes set (never sent): each form writes the interface's bytes.
TEST_F(WideWritersTest, GameModeBodiesAreTheFieldByFieldBytesForEveryPlayerCount) {
  std::mt19937 random(36);
  for (int players = 0; players <= 17; ++players) {
    NetGameModeData mode;
    mode.PlayTime = 12.5f * static_cast<float>(players);
    mode._playersCount = static_cast<std::uint8_t>(players);
    for (int i = 0; i < 16; ++i)
      mode.PlayerStates[i] = static_cast<GameModes::GameMode::EState>(random() % 4);
    mode.Score.Reset(5);
    mode.Score._teamScores[0] = static_cast<std::uint16_t>(random());
    mode.Score._teamScores[1] = static_cast<std::uint16_t>(random());
    auto* const records = reinterpret_cast<std::uint8_t*>(&mode.Score.Table._scores[0]);
    for (std::size_t b = 0; b < sizeof(GameModes::ScoreRecord) * 16; ++b)
      records[b] = static_cast<std::uint8_t>(random());
    const auto write = [&mode](auto& s) { mode.Save(s); };
    for (int lead = 0; lead < 4; ++lead) {
      const std::vector<std::uint8_t> expected = Body(lead, false, 400, write);
      for (const bool wide : Forms()) {
        WideSyncWriters::SetActive(wide);
        for (const std::int32_t capacity : {static_cast<std::int32_t>(expected.size()), 400}) {
          ASSERT_EQ(Body(lead, true, capacity, write), expected)
              << (wide ? "wide" : "portable") << ", " << players << " players at " << lead << ", capacity "
              << capacity;
        }
      }
    }
  }
}

}  // namespace
}  // namespace Korvane::Battle::Testing
