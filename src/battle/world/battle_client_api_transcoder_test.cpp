// Tests of the host's syncs straight from its records. The pawn sync's datagram is byte for byte the one
// SyncMobs sends for the gathered records, with the wide forms on and off, for records of random bytes,
// motion values and positions of every class (zero, normal and subnormal halves, out of range, NaN), ids
// inside and outside the table, moving and standing pawns and every list length. The game-mode sync's is
// the one SyncGameMode sends for the record's copy, for every kind of player count.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/battle_wire_gather_wide.h"
#include "battle/world/battle_wire_records.h"
#include "battle/world/battle_wire_wide.h"
#include "battle/world/game_mode_data.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/protocol_test_support_test.h"
#include "messaging/binary_serializer.h"

namespace Korvane::Battle::Testing {
namespace {

using Transcoder = BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;

class SyncMobsFromRecordsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    WideGather::SetActive(true);
    WideSyncWriters::SetActive(true);
  }
};

TEST_F(SyncMobsFromRecordsTest, SendsTheBytesOfSyncMobsOverTheGatheredRecords) {
  constexpr std::size_t Capacity = 20;  // more than a message takes: the list is cut to its first 16
  std::array<Entities::MobData, Capacity> mobs;
  std::array<Movement::MoveData, Capacity> moves;
  std::array<const Entities::MobData*, Capacity> mobPtrs{};
  std::array<const Movement::MoveData*, Capacity> movePtrs{};
  for (std::size_t i = 0; i < Capacity; ++i) {
    mobPtrs[i] = &mobs[i];
    movePtrs[i] = &moves[i];
  }
  std::uint32_t bits = 2024;
  const auto next = [&bits] { return bits = bits * 1664525u + 1013904223u; };
  const auto fill = [&next](auto& record) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
    for (std::size_t k = 0; k < sizeof(record); ++k) bytes[k] = static_cast<std::uint8_t>(next() >> 24);
  };
  // A coordinate of each class, mostly the usual ones.
  const auto coordinate = [&next]() -> float {
    switch (next() % 16) {
      case 0:
        return 0.0f;
      case 1:
        return -0.0f;
      case 2:
        return 1e-6f;  // a subnormal half
      case 3:
        return 70000.0f;  // beyond the largest half
      case 4:
        return std::numeric_limits<float>::quiet_NaN();
      case 5:
        return std::bit_cast<float>(next());
      case 6:
        return 65504.0f;
      default:
        return static_cast<float>(static_cast<int>(next() % 400000) - 200000) / 1000.0f;
    }
  };
  CapturingSender viaRecords, viaGather;
  Transcoder fromRecords(&viaRecords, nullptr), fromGather(&viaGather, nullptr);
  std::array<NetMobData, Capacity> scratch, gathered;
  for (int round = 0; round < 4000; ++round) {
    for (std::size_t i = 0; i < Capacity; ++i) {
      fill(mobs[i]);
      fill(moves[i]);
      // Most pawns in the session's table with motion in the usual ranges (the wide path); raw patterns
      // for the rest.
      if (next() % 8 != 0) {
        mobs[i]._id = PlayerId(static_cast<int>(1 + next() % 4000), static_cast<int>(next() % 16));
        mobs[i].HeadAngle = static_cast<float>(static_cast<int>(next() % 2000) - 1000) / 7.0f;
        mobs[i].BodyAngle = static_cast<float>(static_cast<int>(next() % 3600) - 1800) / 10.0f;
        moves[i].MoveCooldownTimer = static_cast<float>(next() % 4000) / 100.0f;
        mobs[i].Position = {coordinate(), coordinate(), coordinate()};
      }
    }
    const bool wideGather = round % 5 != 1, wideWriters = round % 5 != 2;
    WideGather::SetActive(wideGather);
    WideSyncWriters::SetActive(wideWriters);
    const std::size_t count = round % 3 == 0 ? next() % (Capacity + 1) : 16;
    const float time = static_cast<float>(round) / 8.0f;
    const std::uint16_t sender = static_cast<std::uint16_t>(1 + round % 7);
    fromRecords.SyncMobsFromRecords(mobPtrs.data(), movePtrs.data(), count, scratch.data(), time, sender);
    const std::size_t cut = std::min<std::size_t>(count, Transcoder::MaxMobs);
    NetMobData::Gather(mobPtrs.data(), movePtrs.data(), cut, gathered.data());
    fromGather.SyncMobs(std::span(gathered.data(), cut), time, sender);
    ASSERT_EQ(viaRecords.Sent.size(), viaGather.Sent.size());
    const Datagram& got = viaRecords.Sent.back();
    const Datagram& want = viaGather.Sent.back();
    ASSERT_EQ(got.Channel, want.Channel);
    ASSERT_EQ(ToHex(got.Bytes), ToHex(want.Bytes))
        << "round " << round << ", " << count << " pawns, wide gather " << wideGather << ", wide writers "
        << wideWriters;
  }
}

TEST_F(SyncMobsFromRecordsTest, GameModeFromTheRecordSendsTheBytesOfSyncGameModeOverItsCopy) {
  using GDI::EPlayerCount;
  // Free for all, even and uneven sides, a full table, one beyond it and a value that is no count.
  constexpr std::array counts = {EPlayerCount::_2,   EPlayerCount::_5,    EPlayerCount::_10,
                                 EPlayerCount::_3x3, EPlayerCount::_8x8,  EPlayerCount::_1x15,
                                 EPlayerCount::_2x8, EPlayerCount::_5x10, static_cast<EPlayerCount>(70)};
  std::uint32_t bits = 77;
  const auto next = [&bits] { return bits = bits * 1664525u + 1013904223u; };
  CapturingSender viaRecord, viaCopy;
  Transcoder fromRecord(&viaRecord, nullptr), fromCopy(&viaCopy, nullptr);
  for (int round = 0; round < 200; ++round) {
    GameModes::GameModeData record;
    record._matchSetting._players = counts[static_cast<std::size_t>(round) % counts.size()];
    record._playTimeSynced = static_cast<float>(next() % 100000) / 16.0f;
    for (int i = 0; i < 16; ++i)
      record._statePerPlayer[i] = static_cast<GameModes::GameMode::EState>(next() >> 24);
    record.Score._teamScores[0] = static_cast<std::uint16_t>(next() >> 16);
    record.Score._teamScores[1] = static_cast<std::uint16_t>(next() >> 16);
    for (int i = 0; i < 16; ++i) {
      GameModes::ScoreRecord& row = record.Score.Table._scores[i];
      row.Score = static_cast<std::uint16_t>(next() >> 16);
      row.Id = PlayerId(static_cast<int>(1 + next() % 4000), static_cast<int>(next() % 16));
      row.Kills = static_cast<std::uint8_t>(next() >> 24);
      row.HeadShots = static_cast<std::uint8_t>(next() >> 24);
      row.Death = static_cast<std::uint8_t>(next() >> 24);
      row.Time = static_cast<float>(next() % 10000) / 8.0f;
    }
    const bool wide = round % 3 != 1;
    WideSyncWriters::SetActive(wide);
    const auto sender = static_cast<std::uint16_t>(1 + round % 5);
    fromRecord.SyncGameModeFromRecord(record, sender);
    fromCopy.SyncGameMode(NetGameModeData(record), sender);
    ASSERT_EQ(viaRecord.Sent.size(), viaCopy.Sent.size());
    ASSERT_EQ(viaRecord.Sent.back().Channel, viaCopy.Sent.back().Channel);
    ASSERT_EQ(ToHex(viaRecord.Sent.back().Bytes), ToHex(viaCopy.Sent.back().Bytes))
        << "round " << round << ", count " << static_cast<int>(record._matchSetting._players) << ", wide "
        << wide;
  }
}

}  // namespace
}  // namespace Korvane::Battle::Testing
