// Tests of the session bot players: seats, brains, teams and easy seats of the Starting frame, the bot
// stats and weapons that follow the level, and the rebalance against the real players who joined.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/modes/game_mode_test_support_test.h"
#include "gamedata/bot_settings.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/stats_accum.h"
#include "gamedata/weapon_info.h"

namespace Korvane::Battle::Testing {
namespace {

using Bots = GameModes::BaseGameModeSystem<>;
using GDI::EPlayerCount;

// Checks how bot seats are filled, how stats and weapons follow the level, and how the rebalance
// answers real players. The rules that need no session are called directly on Bots. The seat tests
// change the match variant or the state first and then call Start, which runs the session into its
// GameLoop. The rebalance test replaces some bots with real players, moves the session clock
// forward and lets a single Frame do the work.
constexpr std::uint16_t DM = 0xC001;   // 6 seats
constexpr std::uint16_t TDM = 0xC801;  // 3 x 3
constexpr GDI::EntityType Hunter{0x1101};
constexpr GDI::EntityType Falcon{0x1104};

class SessionBotsTest : public GameModeTest {
 protected:
  // Returns the loaded match setting itself, not a copy. Changes must be made before Start,
  // because the seats are created from it while Start runs.
  GDI::Matches::MatchSetting& Variant(std::uint16_t match) {
    const auto* info = GDI::EntityType(match).TypedInfo<GDI::Matches::MatchInfo>();
    return const_cast<GDI::Matches::MatchInfo*>(info)->_matchSettings[0];
  }
  // The two frames carry a new session through Starting, where the seats are filled, into
  // GameLoop. The assert makes sure that the seats exist before a test reads them.
  void Start(std::uint16_t id, std::uint16_t match, std::uint8_t level = 5) {
    Spawn(id, match, level);
    Frame();
    Frame();
    ASSERT_EQ(Record(id).State(), S::GameLoop);
  }
};

TEST(SessionBots, SeatTeams) {
  struct Case {
    EPlayerCount Code;
    bool TeamLess;
    int Offset;
    std::vector<int> Teams;
  };
  // The offset matters only for the alternating codes: 1 puts the first seat on team 1. The _1x3
  // rows give the same teams with either offset and with the teamless flag on or off, and _6 gives
  // every seat its own number.
  const Case cases[] = {
      {EPlayerCount::_3x3, false, 1, {1, 0, 1, 0, 1, 0}},
      {EPlayerCount::_3x3, false, 0, {0, 1, 0, 1, 0, 1}},
      {EPlayerCount::_1x2, false, 1, {1, 0, 1}},  // _1x2 is not one of the one-versus-many codes
      {EPlayerCount::_1x3, false, 1, {0, 1, 1, 1}},
      {EPlayerCount::_1x3, true, 0, {0, 1, 1, 1}},  // in any mode
      {EPlayerCount::_6, true, 1, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    for (int seat = 0; seat < static_cast<int>(c.Teams.size()); ++seat)
      EXPECT_EQ(Bots::SeatTeam(seat, c.Offset, c.TeamLess, c.Code), c.Teams[static_cast<std::size_t>(seat)])
          << "code " << int(c.Code) << " seat " << seat;
  }
}

TEST(SessionBots, EasyBotPercentStaysInSixteenBits) {
  // A power of 0.5 is 50 - 100 = -50 percent. The two large powers would give 99900 and -100100,
  // which have to stop at the 16-bit limits, and NaN and infinity fall back to a power of 1, so 0
  // percent.
  const std::pair<float, int> cases[] = {{0.5f, -50},
                                         {1.0f, 0},
                                         {0.0f, -100},
                                         {1000.0f, 32767},
                                         {-1000.0f, -32768},
                                         {std::numeric_limits<float>::quiet_NaN(), 0},
                                         {std::numeric_limits<float>::infinity(), 0}};
  for (const auto& [power, percent] : cases) EXPECT_EQ(Bots::EasyBotPercent(power), percent) << power;
}

TEST_F(SessionBotsTest, BotsAmountLimitsTheBrainsNotTheSeats) {
  state->BotsAmount = 2;
  Start(1, DM);
  for (int slot = 0; slot < 6; ++slot) {
    ASSERT_FALSE(EntitiesWorld::GetPlayerFromId(PlayerId(1, slot)).IsNull()) << slot;
    // Seats 2 to 5 must exist as players but have no bot entity.
    EXPECT_EQ(Player(1, slot).HasBot(), slot < 2) << slot;
  }
}

TEST_F(SessionBotsTest, EasySeatsAreTheLastOnesWithTheLowestLevelAndWeakenedStats) {
  auto& variant = Variant(DM);
  variant.EasyBotPercent = 33.3f;  // 6 seats, 4 for humans: 2 easy
  variant.EasyBotKPower = 0.5f;
  // The minimum and maximum lie well apart, so the fixed level 6 of the easy seats can be told
  // from the drawn levels 6 to 13 of the others.
  variant.PlayerMinMaxLevel = GDI::RangeIntRecord(6, 14);
  Start(1, DM, 7);
  const auto& gd = *GDI::GDInfo::Internal::InfoRef;
  const auto& botNames = gd.NickNameGenerator()->_nickNamesBot;
  for (int slot = 0; slot < 6; ++slot) {
    const PlayerData p = Player(1, slot);
    const bool easy = slot >= 4;
    // Rebuilds the seat from its own stored values. CreateBotPlayer uses no random draw, so this
    // gives the stats the seat had before any weakening, whatever level and weapon were drawn.
    const auto plain = Bots::CreateBotPlayer(p.Id, p.TeamId, p.Level, p.Nickname(), p.CurrentWeapon(),
                                             p.Consumables, p.Skin, variant.DistanceModifier);
    if (easy) {
      EXPECT_EQ(p.Level, 6) << "the range minimum";
      EXPECT_EQ(p.Stats.BaseStats.Health,
                GDI::StatsAccum::CalcStat(plain.Stats.BaseStats.Health, std::int16_t{-50}));
      EXPECT_EQ(p.Stats.BaseStats.Damage,
                GDI::StatsAccum::CalcStat(plain.Stats.BaseStats.Damage, std::int16_t{-50}));
      // The -50 percent must be in the base stats only. Left here too, it could be applied twice.
      EXPECT_EQ(p.Stats.Percents.Health, 0);
      bool botName = false;
      // Compares the start of the nickname only, so a name with something added after the listed
      // part still passes.
      for (const auto& n : botNames) botName = botName || p.Nickname().rfind(n, 0) == 0;
      EXPECT_TRUE(botName || botNames.empty()) << p.Nickname();
    } else {
      EXPECT_GE(p.Level, 6);
      EXPECT_LT(p.Level, 14) << "the maximum is excluded";
      EXPECT_EQ(p.Stats.BaseStats.Health, plain.Stats.BaseStats.Health);
    }
    for (int other = 0; other < slot; ++other) EXPECT_NE(Player(1, other).Nickname(), p.Nickname());
  }
}

TEST_F(SessionBotsTest, BotStatsFollowTheLevel) {
  const auto& gd = *GDI::GDInfo::Internal::InfoRef;
  const auto* progression = gd.BotProgression();
  EXPECT_EQ(Bots::GetWeaponDamagePercent(0), progression->GetSvdDamagePercentFor(0).x);
  EXPECT_EQ(Bots::GetWeaponDamagePercent(14), progression->GetSvdDamagePercentFor(0).y) << "the tier's end";
  EXPECT_EQ(Bots::GetWeaponDamagePercent(15), progression->GetSvdDamagePercentFor(1).x)
      << "the next tier's start";

  // The pairs sit on both sides of a rank step: level 7 gives 7 / 7.142857 + 1 = 1.98 and stays at
  // rank 1, level 8 gives 2.12 and rank 2. Level 50 has to reach rank 8 and level 100 rank 15.
  const std::pair<int, int> ranks[] = {{0, 1}, {7, 1}, {8, 2}, {14, 2}, {50, 8}, {100, 15}};
  for (const auto& [level, rank] : ranks) {
    const auto level8 = static_cast<std::uint8_t>(level);
    const PlayerData p = Bots::CreateBotPlayer(PlayerId(1, 0), 1, level8, "Bot",
                                               GDI::WeaponItem(Hunter, false), {1, 2, 0}, {}, 1.0f);
    EXPECT_EQ(p.Rank, rank) << level;
    EXPECT_EQ(p.Health(), level * gd.Levels()->HpAddPerLevel() + 100);
    const auto [lo, hi] = Bots::GetDamageRange(Hunter);
    EXPECT_GE(p.Stats.BaseStats.Damage, lo);
    EXPECT_LE(p.Stats.BaseStats.Damage, std::max(lo, hi));
    EXPECT_TRUE(p.ReadyForSpawn);
    EXPECT_TRUE(p.IsConnected());
    EXPECT_EQ(p.Uid, 0u);
  }
}

TEST_F(SessionBotsTest, WeaponsFitTheLevel) {
  const auto& match = *GDI::EntityType(DM).TypedInfo<GDI::Matches::MatchInfo>();
  const std::vector<GDI::EntityType> hunter{Hunter};
  // Hunter's body table unlocks at levels 0, 0, 2, 4, 6, 8 (maximum body level 5).
  const std::pair<int, int> bodies[] = {{1, 1}, {5, 3}, {8, 4}, {60, 4}};
  // Level 1 lies between the second 0 and 2, so body 1, and level 5 between 4 and 6, so body 3.
  // From level 8 on the body stays at 4, one below the maximum.
  for (const auto& [level, body] : bodies) {
    const auto weapon = Bots::GenerateWeapon(static_cast<std::uint8_t>(level), hunter, match);
    EXPECT_EQ(weapon.Type(), Hunter);
    EXPECT_EQ(weapon.GetModuleLevel(GDI::EWeaponModule::Body), body) << level;
    EXPECT_EQ(weapon.GetModuleLevel(GDI::EWeaponModule::Stock), 0);
  }
  // The other modules are drawn only while the body is below 4 for this weapon, so at level 60 the
  // Scope stays at 0 on every run.
  EXPECT_EQ(Bots::GenerateWeapon(60, hunter, match).GetModuleLevel(GDI::EWeaponModule::Scope), 0)
      << "no module draw at the top body level";
  EXPECT_EQ(Bots::GenerateWeapon(10, {Falcon}, match).GetModuleLevel(GDI::EWeaponModule::Body), 0)
      << "below the weapon's own lock";
  const auto& onboarding = *GDI::EntityType(0xC701).TypedInfo<GDI::Matches::MatchInfo>();
  // The match's own weapon is expected even though the list holds Hunter.
  EXPECT_EQ(Bots::GenerateWeapon(30, hunter, onboarding), onboarding.PredefinedWeapon());

  const auto list = Bots::PrepareWeaponsList(10);
  EXPECT_FALSE(list.empty());
  for (const auto type : list) EXPECT_LE(type.TypedInfo<GDI::ShootTypeInfo>()->AccessLock(), 10);
  // Level 250 is too far past the last body level of every weapon, so the list falls back to the
  // one with the nearest lock and logs the warning counted below.
  EXPECT_EQ(Bots::PrepareWeaponsList(250).size(), 1u) << "the closest one when none fits";
  EXPECT_EQ(CountLog("[GM_Session] - PrepareWeaponsList: Filter return 0 for lvl:250 adding: "), 1u);
}

TEST_F(SessionBotsTest, TheRebalanceLevelsBotsAgainstTheJoinedPlayers) {
  Start(1, TDM);
  Start(2, TDM);
  // Session 1: team 0 real players of levels 10 and 20, team 1 one of level 40.
  std::vector<int> levels0{10, 20}, levels1{40};
  // Walks the seats and hands each team its wanted levels from the back of its list, so 20 is
  // placed before 10. Seats left over when a list is empty stay bots: one on team 0 and two on
  // team 1.
  for (int slot = 0; slot < 6; ++slot) {
    PlayerData p = Player(1, slot);
    auto& wanted = p.TeamId == 0 ? levels0 : levels1;
    if (wanted.empty()) continue;
    // The bot entity goes first, while the player data still refers to it. The Uid then marks the
    // seat as a real player, and SetPlayer stores the result.
    EntitiesWorld::DestroyBot(Server(), p);
    p.Uid = 9000 + static_cast<std::uint64_t>(slot);
    p.Level = static_cast<std::uint8_t>(wanted.back());
    wanted.pop_back();
    SetPlayer(p);
  }
  for (std::uint16_t s : {std::uint16_t{1}, std::uint16_t{2}}) {
    GameModeData r = Record(s);
    // Moves both sessions to a time at which the next Frame does the rebalance, without running
    // the frames in between.
    r._playTimeSynced = 91.0f;
    SetRecord(r);
  }
  Frame();
  int team1Sum = 0, team1Bots = 0;
  for (int slot = 0; slot < 6; ++slot) {
    const PlayerData p = Player(1, slot);
    if (p.IsRealGamer()) continue;
    EXPECT_EQ(Server().GetComponentData<AI::BotData>(p.BotEntity).Level, p.Level) << "the bot follows";
    if (p.TeamId == 0) {
      EXPECT_EQ(p.Level, 90) << "L = 40, team 0's one bot makes up 3 × 40 − 30";
    } else {
      // Each bot of team 1 needs (3 × 40 - 40) / 2 = 40, and the offset moves it by at most 2
      // either way. The second bot gets the opposite offset, so the sum is exact although each
      // level is random.
      EXPECT_GE(p.Level, 38);
      EXPECT_LE(p.Level, 42);
      team1Sum += p.Level;
      ++team1Bots;
    }
  }
  EXPECT_EQ(team1Bots, 2);
  EXPECT_EQ(team1Sum, 80) << "the pair's offsets cancel";
  // Session 2: nobody joined, L = 0: every bot 1 or 2.
  for (int slot = 0; slot < 6; ++slot) {
    // With no real players the needed level is 0, and offsets of -2 to 2 are clamped up to at
    // least 1. Only a draw of 2, or of -2 turned round, gives level 2.
    EXPECT_GE(Player(2, slot).Level, 1);
    EXPECT_LE(Player(2, slot).Level, 2);
  }
}

}  // namespace
}  // namespace Korvane::Battle::Testing
