// Tests of the session housekeeping: leaver bots, the statistics pass and its gauges, the frame-end clean-up.
#include "battle/modes/housekeeping_systems.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/modes/game_mode_test_support_test.h"

namespace Korvane::Battle::Testing {
namespace {

using GameModes::ReplaceLeaversSystem;
using GameModes::SessionStatsSystem;

// Runs the housekeeping systems inside live battle worlds and checks what they leave behind. The
// tests spawn sessions, step some frames, write player, input or session records by hand, then
// step again and compare. Gauge calls are diverted into a shared list for the length of a test.
// The idle rule is tested on its own, without a world.
constexpr std::uint16_t DM = 0xC001;
constexpr std::uint16_t Range = 0xC102;

// Global because the sink is a plain function pointer and cannot carry a reference to the fixture.
std::vector<std::pair<std::string, float>> gauges;
void RecordGauge(std::string_view name, float value) {
  gauges.emplace_back(std::string(name), value);
}

class HousekeepingTest : public GameModeTest {
 protected:
  void SetUp() override {
    GameModeTest::SetUp();
    // The list outlives each test, so values from the previous one are dropped before the recorder
    // goes in.
    gauges.clear();
    SessionStatsSystem::SetGaugeSink(&RecordGauge);
  }
  void TearDown() override {
    SessionStatsSystem::SetGaugeSink(nullptr);
    GameModeTest::TearDown();
  }
};

TEST(HousekeepingRules, IdleIsMoreThanFortySeconds) {
  // 140 - 100 is exactly 40 and the limit itself is still allowed; the next line goes just past
  // it.
  EXPECT_FALSE(ReplaceLeaversSystem::IsIdle(140.0f, 100.0f));
  EXPECT_TRUE(ReplaceLeaversSystem::IsIdle(140.1f, 100.0f));
  // The largest float as input time makes the difference hugely negative, so such a player does
  // not count as idle.
  EXPECT_FALSE(ReplaceLeaversSystem::IsIdle(0.0f, std::numeric_limits<float>::max())) << "no input yet";
}

TEST_F(HousekeepingTest, LeaversAndIdlePlayersGetABotOnceBotsAndFinishersNever) {
  Platform::Clock::Default().AdvanceRealTime(100);  // the host world started long after the process
  // Session 2 holds one real gamer among bots, session 3 none: the walk skips only sessions without one.
  for (std::uint16_t s = 1; s <= 3; ++s) Spawn(s, DM);
  for (int i = 0; i < 3; ++i) Frame();
  const float now = static_cast<float>(Platform::Clock::Default().Time());
  struct Case {
    std::uint16_t session;
    int slot;
    std::uint64_t uid;
    bool leaver, finisher;
    float idle;
    bool getsBot;
  };
  // Uid 0 stands for a seat without a real gamer. The rows cover a short and a long idle time, a
  // leaver with fresh input, a bot seat, a finisher who left and a lone gamer in session 2. Three
  // of them expect a bot.
  const Case cases[] = {
      {1, 0, 11, false, false, 5, false},  {1, 1, 12, false, false, 41, true},
      {1, 2, 13, true, false, 0, true},    {1, 3, 0, true, false, 100, false},
      {1, 4, 14, true, true, 100, false},  {2, 0, 15, false, false, 60, true},
      {3, 1, 0, false, false, 100, false},
  };
  for (const Case& c : cases) {
    PlayerData p = Player(c.session, c.slot);
    // A bot already on the seat would make the system skip it and would also satisfy the final
    // HasBot check without any replacement.
    if (p.HasBot()) EntitiesWorld::DestroyBot(Server(), p);
    p.Uid = c.uid;
    p.SetIsLeaver(c.leaver);
    p.SetIsFinisher(c.finisher);
    p.LastInputTime = now - c.idle;
    // Goes through SeatPlayer, which keeps the count of real gamers that decides whether a session
    // is walked at all.
    SetPlayer(p);
  }
  Frame();
  for (const Case& c : cases)
    EXPECT_EQ(Player(c.session, c.slot).HasBot(), c.getsBot) << c.session << "/" << c.slot;
  EXPECT_EQ(CountLog("[ReplaceLeaversSystem] - CheckPlayer: created bot level"), 3u);
  Frame();
  EXPECT_EQ(CountLog("[ReplaceLeaversSystem] - CheckPlayer: created bot level"), 3u)
      << "a bot stays for the match";
}

// A path that gives a seat a uid without EntitiesWorld::SeatPlayer would leave that gamer unwatched.
TEST_F(HousekeepingTest, ARealGamerSeatedPastTheCountStopsTheTestBuild) {
  Spawn(1, DM);
  for (int i = 0; i < 3; ++i) Frame();
  PlayerData p = Player(1, 0);
  p.Uid = 21;
  // Writes the component directly, bypassing SeatPlayer on purpose, so the session's gamer count
  // does not learn of the new uid.
  Server().SetComponentData(EntitiesWorld::GetPlayerFromId(p.Id), p);
  // In a debug build the frame must die with this assert message; with NDEBUG the assert is gone
  // and the frame simply runs.
  EXPECT_DEBUG_DEATH(Frame(), "a real gamer seated without EntitiesWorld::SeatPlayer");
}

TEST_F(HousekeepingTest, StatisticsPassOnceASecondWithTheirGaugesInOrder) {
  Spawn(1, DM);
  Spawn(2, Range);
  // Twenty steps of 0.1 s make 2 s, enough for at least one pass with its one-second period.
  for (int i = 0; i < 20; ++i) Frame(0.1f);
  ASSERT_FALSE(gauges.empty());
  const std::vector<std::string> names{"sessions",   "trainings",     "dms",         "tdms",
                                       "scored-dms", "dms-laststand", "scored-tdms", "liveplayers",
                                       "bots",       "easysessions",  "medsessions", "hardsessions",
                                       "poligons",   "cubas",         "hotels"};
  // Each pass sends the full set of 15 names, so any other remainder means a pass was cut short.
  ASSERT_EQ(gauges.size() % names.size(), 0u);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(gauges[i].first, names[i]);
  auto& stats = System<SessionStatsSystem>("SessionStatsSystem");
  EXPECT_EQ(stats.SessionsCount(), 2);
  EXPECT_EQ(stats.Stats().DmCount, 1) << "the shooting range has no counter of its own";
  EXPECT_EQ(stats.PlayersCount(), 0);
  EXPECT_GT(stats.Stats().BotsCount, 6);
  EXPECT_EQ(gauges.back().first, "hotels");

  // A pass less than a second after the last one does nothing.
  const std::size_t sent = gauges.size();
  GameModeData record = Record(1);
  record.SetState(S::Done);
  SetRecord(record);
  Frame(0.3f);
  EXPECT_EQ(gauges.size(), sent);
  EXPECT_EQ(stats.SessionsCount(), 2);
}

TEST_F(HousekeepingTest, TheFrameEndDropsEventsAndOneShotInputButKeepsHeldKeys) {
  Spawn(1, DM);
  for (int i = 0; i < 4; ++i) Frame();
  const Entity mob = EntitiesWorld::GetMobFromId(PlayerId(1, 0));
  ASSERT_FALSE(mob.IsNull());
  Entities::InputData input;
  input.SetPause(true);
  input.SetOpenModeScores(true);
  input.SetServerReloading(true);
  input.SetReload(true);
  input.SetToggleCover(true);
  input.SetUsePerk2(true);
  input.SetOutAim(true);
  input.FireDirection = glm::vec3(1, 0, 0);
  input.ZoomDelta = 0.5f;
  Server().SetComponentData(mob, input);
  // Nothing in the test handles this event; it must vanish through the clean-up of tagged entities
  // alone.
  Server().CreateEntity(EntitiesWorld::MobKillEventArchetype(Server()));
  Frame();
  const auto after = Server().GetComponentData<Entities::InputData>(mob);
  EXPECT_TRUE(after.Pause());
  EXPECT_TRUE(after.OpenModeScores());
  EXPECT_TRUE(after.ServerReloading());
  EXPECT_EQ(after.ZoomDelta, 0.5f);
  EXPECT_FALSE(after.Reload());
  EXPECT_FALSE(after.ToggleCover());
  // Checks the third flag set as one number, so a flag left behind anywhere in it fails the test.
  EXPECT_EQ(after.FlagSet3(), 0);
  EXPECT_EQ(after.FireDirection, glm::vec3(0));
  EXPECT_EQ(EventCount<Entities::MobKillEvent>(), 0);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
