// Tests of the host's session sync: which messages each session state sends, the once-a-second
// achievement pass and what it clears, shots in every state, nothing without a ready world root, and no
// allocation per steady frame.
#include "battle/host/session_sync_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/host/battle_host_context.h"
#include "battle/world/battle_client_api_transcoder.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "battle/world/projectile_data.h"
#include "battle/world/protocol_test_support_test.h"
#include "messaging/binary_serializer.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "testing/alloc_counter.h"

namespace Korvane::Battle::Testing {
namespace {

using HostToClient = Api::BattleClientApiTranscoder<Lumora::AsyncApi::BinarySerializer>;
using S = GameModes::GameMode::EState;

class HostDouble final : public IBattleHostContext {
 public:
  bool ReadyToConnection() const override { return ready; }
  bool IsMapLoaded() const override { return map; }
  Api::IBattleClientApi* ClientApi() override { return api; }
  bool ready = true, map = true;
  Api::IBattleClientApi* api = nullptr;
};

class SessionSyncTest : public BattleWorldTest {
 protected:
  static void SetUpTestSuite() { RegisterBattleHostSystems(); }
  void SetUp() override {
    BattleWorldTest::SetUp();
    host.api = &transcoder;
    BattleHostContext::Set(&host);
  }
  void TearDown() override {
    BattleHostContext::Set(nullptr);
    Platform::FrameLoop::Main().SetTargetFrameRate(-1);
    BattleWorldTest::TearDown();
  }
  void SetState(std::uint16_t id, S state, GDI::EGameMode mode = GDI::EGameMode::DeathMatch) {
    GameModeData record = EntitiesWorld::GetGameSession(id);
    record._state = state;
    record._matchSetting._mode = mode;
    EntitiesWorld::SetGameSession(record);
  }
  // The message ids sent in one host frame.
  std::vector<int> Frame() {
    sender.Sent.clear();
    Platform::Clock::Default().StepFrame(1.0 / 15);
    server->Update(1.0f / 15);
    std::vector<int> ids;
    for (const auto& d : sender.Sent) ids.push_back(d.Bytes[5]);
    return ids;
  }
  CapturingSender sender;
  HostToClient transcoder{&sender, nullptr};
  HostDouble host;
};

TEST_F(SessionSyncTest, EachStateSendsItsMessagesEveryFrame) {
  MakeSession(4);
  SetState(4, S::Starting);
  EXPECT_EQ(Frame(), (std::vector<int>{202}));
  EXPECT_EQ(Frame(), (std::vector<int>{202}));
  SetState(4, S::GameLoop);
  EXPECT_EQ(Frame(), (std::vector<int>{201, 202}));
  SetState(4, S::GameLoop, GDI::EGameMode::PveShootTargets);
  EXPECT_EQ(Frame(), (std::vector<int>{201, 203, 202}));
  host.map = false;
  EXPECT_TRUE(Frame().empty()) << "no map: not even the game-mode record";
  host.map = true;
  host.ready = false;
  EXPECT_TRUE(Frame().empty());
}

TEST_F(SessionSyncTest, AchievementsGoOutOnceASecondAndClearWhatWasSent) {
  Platform::FrameLoop::Main().SetTargetFrameRate(15);
  MakeSession(4);
  SetState(4, S::GameLoop);
  const Entity human = MakePlayer(4, 1001);
  const Entity bot = MakePlayer(4, 0);
  while (Platform::Clock::Default().FrameCount() % 15 != 14) Frame();  // the next frame is a multiple of 15
  auto set = [&](Entity e, auto change) {
    PlayerData p = Server().GetComponentData<PlayerData>(e);
    change(p);
    Server().SetComponentData(e, p);
  };
  set(human, [](PlayerData& p) {
    p.SetKillStreaks(1);
    p.SetIsMadeQuestCondition(true);
    p.SetIsMadeEventCondition(true);
  });
  set(bot, [](PlayerData& p) {
    p.SetKillStreaks(2);
    p.SetIsMadeEventCondition(true);
  });
  std::vector<int> ids = Frame();
  EXPECT_EQ(ids, (std::vector<int>{111, 112, 113, 111, 201, 202})) << "a bot's event counters are never sent";
  EXPECT_EQ(Server().GetComponentData<PlayerData>(human).KillStreaks(), 0);
  EXPECT_FALSE(Server().GetComponentData<PlayerData>(human).IsMadeQuestCondition());
  EXPECT_TRUE(Server().GetComponentData<PlayerData>(bot).IsMadeEventCondition());

  set(human, [](PlayerData& p) { p.SetKillStreaks(4); });  // earned between passes
  for (int i = 0; i < 14; ++i) EXPECT_EQ(Frame(), (std::vector<int>{201, 202}));
  EXPECT_EQ(Frame(), (std::vector<int>{111, 201, 202}));
}

// The pass reads only the seats marked as having something to send: a record given kill streaks or
// counters before it had its seat (a new record, or a seat taken over whole) is marked when it is stored.
TEST_F(SessionSyncTest, AchievementsSetBeforeTheRecordHadItsSeatGoOutToo) {
  Platform::FrameLoop::Main().SetTargetFrameRate(15);
  MakeSession(4);
  SetState(4, S::GameLoop);
  const Entity bot = MakePlayer(4, 0);
  PlayerData created;
  created.Uid = 1001;
  created.SetKillStreaks(1);
  created.Id = PlayerId(4, 3);
  EntitiesWorld::CreatePlayer(Server(), created.Id, created);
  PlayerData taken;
  taken.Uid = 1002;
  taken.SetIsMadeQuestCondition(true);
  taken.Id = Server().GetComponentData<PlayerData>(bot).Id;
  EntitiesWorld::SeatPlayer(Server(), bot, taken);
  while (Platform::Clock::Default().FrameCount() % 15 != 14) Frame();
  EXPECT_EQ(Frame(), (std::vector<int>{112, 111, 201, 202})) << "in seat order";
  for (int i = 0; i < 14; ++i) Frame();
  EXPECT_EQ(Frame(), (std::vector<int>{201, 202})) << "sent once";
}

// Player records are looked up on an achievement frame and kept while the store keeps its shape: a player
// who joins or leaves between passes is sent, or no longer read, at the next pass, in either session.
TEST_F(SessionSyncTest, AchievementPassesFollowPlayersWhoJoinAndLeave) {
  Platform::FrameLoop::Main().SetTargetFrameRate(15);
  for (std::uint16_t id : {4, 5}) {
    MakeSession(id);
    SetState(id, S::GameLoop);
  }
  const Entity stays = MakePlayer(5, 1001);
  const Entity leaves = MakePlayer(5, 1002);
  auto streak = [&](Entity e, std::uint16_t value) {
    PlayerData p = Server().GetComponentData<PlayerData>(e);
    p.SetKillStreaks(value);
    Server().SetComponentData(e, p);
  };
  const auto nextPass = [&] {
    while (Platform::Clock::Default().FrameCount() % 15 != 14) Frame();
    return Frame();
  };
  streak(stays, 1);
  streak(leaves, 1);
  EXPECT_EQ(nextPass(), (std::vector<int>{201, 202, 111, 111, 201, 202}));
  EntitiesWorld::DestroyPlayer(Server(), leaves);
  const Entity joins4 = MakePlayer(4, 1003);
  const Entity joins5 = MakePlayer(5, 1004);
  streak(stays, 2);
  streak(joins4, 3);
  streak(joins5, 3);
  EXPECT_EQ(nextPass(), (std::vector<int>{111, 201, 202, 111, 111, 201, 202}));
  EXPECT_EQ(Server().GetComponentData<PlayerData>(joins5).KillStreaks(), 0);
}

TEST_F(SessionSyncTest, ShotsAreSentInEveryState) {
  const Entity session = MakeSession(4);
  SetState(4, S::Ending);
  Shooting::ProjectileSpawnEvent shot;
  shot.Session = session;
  shot.Source = PlayerId(4, 1);
  const Entity e = Server().CreateEntity(EntitiesWorld::ProjectileSpawnEventArchetype(Server()));
  Server().SetComponentData(e, shot);
  host.ready = false;  // shots skip the readiness checks
  EXPECT_EQ(Frame(), (std::vector<int>{206}));
}

// At 15 fps (first, while the sync has not met the session) the warm-up frame is not an achievement
// frame, so the first achievement pass falls in the counted frames; at an unlimited rate every frame is one.
TEST_F(SessionSyncTest, ASteadyFrameOfAFullSessionAllocatesNothing) {
  OnePointMap map;
  HostToClient nullApi{&Lumora::AsyncApi::NullSender::Instance(), nullptr};
  host.api = &nullApi;
  MakeSession(4);
  SetState(4, S::GameLoop);
  for (int i = 0; i < 16; ++i) {
    MakePlayer(4, 1000 + i);
    EntitiesWorld::CreateMob(Server(), PlayerId(4, i));
  }
  for (const int rate : {15, -1}) {
    SCOPED_TRACE(rate);
    Platform::FrameLoop::Main().SetTargetFrameRate(rate);
    if (rate > 0) {
      while (Platform::Clock::Default().FrameCount() % rate != 1)
        Platform::Clock::Default().StepFrame(1.0 / 15);
      Frame();
    } else {
      for (int i = 0; i < 5; ++i) Frame();
    }
    ::Testing::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) {
      Platform::Clock::Default().StepFrame(1.0 / 15);
      server->Update(1.0f / 15);
    }
    EXPECT_EQ(counter.Stop(), 0u);
  }
}

}  // namespace
}  // namespace Korvane::Battle::Testing

namespace Korvane::Battle::Testing {
namespace {

// A session's pawns are looked up while the session before it is written; a pawn gone or moved in
// between must show in what is sent, never a record from before.
TEST_F(SessionSyncTest, PawnsLookedUpAheadFollowChangesBetweenFrames) {
  RecordingClientApi recording;
  host.api = &recording;
  for (std::uint16_t id : {2, 3}) {
    MakeSession(id);
    SetState(id, S::GameLoop);
    for (int i = 0; i < 3; ++i) {
      MakePlayer(id);
      const Entity mob = EntitiesWorld::CreateMob(Server(), PlayerId(id, i));
      Entities::MobData data;
      data._id = PlayerId(id, i);
      Server().SetComponentData(mob, data);
    }
  }
  const auto mobsOf = [&](std::uint16_t session) {
    for (const auto& call : recording.Calls)
      if (call.rfind("SyncMobs ", 0) == 0 && call.ends_with(" " + std::to_string(session))) return call;
    return std::string();
  };
  Frame();
  EXPECT_EQ(mobsOf(3).rfind("SyncMobs 3 ", 0), 0u);
  recording.Calls.clear();
  EntitiesWorld::DestroyMob(Server(), PlayerId(3, 1));
  Entities::MobData moved =
      Server().GetComponentData<Entities::MobData>(EntitiesWorld::GetMobFromId(PlayerId(3, 2)));
  moved.Position = {7, 0, 0};
  Server().SetComponentData(EntitiesWorld::GetMobFromId(PlayerId(3, 2)), moved);
  Frame();
  EXPECT_EQ(mobsOf(2).rfind("SyncMobs 3 ", 0), 0u);
  EXPECT_EQ(mobsOf(3).rfind("SyncMobs 2 ", 0), 0u) << "the destroyed pawn is not sent";
  ASSERT_EQ(recording.Mobs.size(), 2u) << "session 3 is written last";
  EXPECT_EQ(recording.Mobs[1].Position.x, 7) << "the moved pawn's new position";
}

}  // namespace
}  // namespace Korvane::Battle::Testing

namespace Korvane::Battle::Testing {
namespace {

// Pawns are looked up once and kept across frames while the store keeps its shape: a value written in
// place must still show the next frame, and a pawn or session added later must be sent from its first
// frame.
TEST_F(SessionSyncTest, PawnsKeptAcrossFramesShowNewValuesAndLaterPawnsAndSessions) {
  RecordingClientApi recording;
  host.api = &recording;
  const auto addPawn = [&](std::uint16_t session, int slot) {
    MakePlayer(session);
    const Entity mob = EntitiesWorld::CreateMob(Server(), PlayerId(session, slot));
    Entities::MobData data;
    data._id = PlayerId(session, slot);
    Server().SetComponentData(mob, data);
    return mob;
  };
  MakeSession(5);
  SetState(5, S::GameLoop);
  const Entity first = addPawn(5, 0);
  addPawn(5, 1);
  Frame();
  ASSERT_EQ(recording.Mobs.size(), 2u);
  for (const float x : {3.0f, 4.0f}) {
    Entities::MobData data = Server().GetComponentData<Entities::MobData>(first);
    data.Position.x = x;
    Server().SetComponentData(first, data);
    recording.Mobs.clear();
    Frame();
    ASSERT_EQ(recording.Mobs.size(), 2u);
    EXPECT_EQ(recording.Mobs[0].Position.x, x) << "written in place, no structural change";
  }
  addPawn(5, 2);
  Frame();
  ASSERT_EQ(recording.Mobs.size(), 3u) << "a pawn that joined later";
  EXPECT_EQ(recording.Mobs[2].Id, PlayerId(5, 2));
  MakeSession(40);
  SetState(40, S::GameLoop);
  addPawn(40, 0);
  recording.Calls.clear();
  Frame();
  ASSERT_EQ(recording.Mobs.size(), 1u) << "a session with a higher id than any before, written last";
  EXPECT_EQ(recording.Mobs[0].Id, PlayerId(40, 0));
}

}  // namespace
}  // namespace Korvane::Battle::Testing
