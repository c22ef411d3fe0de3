// One short offline match, as the offline role plays it (the shipped battle world prefab, the in-process
// host, bots in every other seat), run by the process's frame loop to its end: on the stepped clock of a
// headless scenario run and on a paced system clock whose wall clock is fake (its sleeps take no time).
// Either way the session reaches Done with a result for every seat, at the target frames per game second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "battle/host/game_world.h"
#include "battle/world/entities_world.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/wall_clock_fake_test.h"
#include "view/battle/world/offline_battle_test_support_test.h"

namespace Korvane::Tools {
namespace {

using Battle::EntitiesWorld;
using EState = Battle::GameModes::GameMode::EState;

constexpr int FrameRate = 30;
constexpr std::uint16_t MatchSeconds = 12;

struct Played {
  bool done = false;
  std::size_t seats = 0;
  std::size_t results = 0;  // the most the host stored for the session
  std::int64_t frames = 0;
  double gameSeconds = 0;
};

class OfflineMatchClockTest : public View::Testing::OfflineBattleTest,
                              public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    Platform::FrameLoop::Main().SetTargetFrameRate(-1);
    OfflineBattleTest::TearDown();
    Platform::Clock::ResetDefault();  // back to manual time, off the fake wall
  }

  // What the state manager's battle load does, for a short match the match maker stored.
  bool StartShortBattle() {
    const Battle::Testing::BotMatchPlan plan{.durationSeconds = MatchSeconds};
    Common::Core::BattleData record = Battle::Testing::BotMatchRecord(plan);
    record.SetMatchEndTime(Common::Core::UtcNow() + std::chrono::hours(1));
    storage.SetMatchData(record);
    StateManager::WorldStateEnterData data;
    data.MapName = "Map_Cuba";
    data.StartData.Host = std::string(StateManager::OfflineHostName);
    data.StartData.SessionId = plan.matchSession;
    data.StartData.Uid = plan.uids.front();
    data.StartData.MatchId = plan.match.RawUid();
    state->SetWorldData(data);
    const Platform::GameObject* prefab =
        Run(Common::Core::ContentLoader::Current().LoadAsset("BattleWorld", {}));
    if (prefab == nullptr) return false;
    return Platform::Instantiate(*prefab)->GetComponent<View::GameWorldView>() != nullptr;
  }

  // The loop's own Run until the host's session is done (bounded by three times the match's frames).
  Played PlayToDone() {
    auto& loop = Platform::FrameLoop::Main();
    auto& clock = loop.GetClock();
    const std::int64_t firstFrame = clock.FrameCount();
    const double firstTime = clock.Time();
    const std::int64_t limit = 3LL * FrameRate * (MatchSeconds + 30);
    Played played;
    loop.Run([&] {
      for (const auto& [entity, record] : EntitiesWorld::EnumerateSessions(true)) {
        if (!record.IsHost) continue;
        std::size_t seats = 0;
        for ([[maybe_unused]] const Platform::Entity player :
             EntitiesWorld::EnumeratePlayers(record._sessionId))
          ++seats;
        played.seats = std::max(played.seats, seats);
        if (const auto* results = Battle::GameWorld::Current()->MatchResults().GetMatchResults(record))
          played.results = std::max(played.results, results->size());
        played.done = played.done || record.State() == EState::Done;
      }
      return !played.done && clock.FrameCount() - firstFrame < limit;
    });
    played.frames = clock.FrameCount() - firstFrame;
    played.gameSeconds = clock.Time() - firstTime;
    return played;
  }

  Platform::Testing::FakeWallClock wall;
};

TEST_P(OfflineMatchClockTest, TheMatchReachesDoneWithAResultForEverySeatAtTheTargetRate) {
  const bool paced = GetParam();
  ASSERT_TRUE(StartShortBattle()) << Journal();
  auto& clock = Platform::Clock::Default();
  if (paced) {
    wall.UtcAtStartMs = clock.UtcNowUnixMilliseconds();  // no jump in UTC: the stored match stays current
    clock.SetWallClock(&wall);
    clock.UseSystemTime();
  }
  Platform::FrameLoop::Main().SetTargetFrameRate(FrameRate);
  const Played played = PlayToDone();
  ASSERT_TRUE(played.done) << "frames " << played.frames << "\n" << Journal();
  EXPECT_EQ(played.seats, 6u) << "Cuba's deathmatch: the player and five bots";
  EXPECT_EQ(played.results, played.seats) << "a result for every seat";
  EXPECT_GT(played.gameSeconds, MatchSeconds);
  EXPECT_NEAR(static_cast<double>(played.frames) / played.gameSeconds, FrameRate, FrameRate * 0.005)
      << played.frames << " frames in " << played.gameSeconds << " game seconds";
  if (paced) {
    EXPECT_GT(wall.Sleeps, 0) << "paced by sleeping on the wall clock";
  } else {
    EXPECT_EQ(wall.Sleeps, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(SteppedAndPaced, OfflineMatchClockTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Paced" : "Stepped"; });

}  // namespace
}  // namespace Korvane::Tools
