// Tests of the score boards: the death-match order with finishers last and the winners' score preview,
// the team board's draw and foreign team ids, last-stand lives, and refreshes in place.
#include "ui/hud/windows/stats_windows.h"

#include <gtest/gtest.h>

#include "battle/world/match_results.h"
#include "gamedata/battle_match_setting.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "testing/alloc_counter.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/hud/windows/player_ui.h"

namespace Korvane::View::UI {
namespace {

using Battle::GameModes::GameMode;
using Battle::GameModes::ScoreRecord;
using Lumora::Binding::BindableDataStore;
using Lumora::UI::SimpleOpenUIWindow;
using Lumora::UI::UIManager;

// Drives the score windows against a simulated battle and checks what ends up in their rows. A
// test picks a match, attaches containers and templates to a window, adds players and opens the
// window through PlayerUI, then runs frames and reads the values stored in the active rows. Match
// and players must be in place before the window is shown, since Show builds the rows and later
// refreshes add none. Setting battle.started is what lets those refreshes run.
class StatsWindowsTest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The tree starts inactive; a test activates it once the window's containers and templates are
    // assigned.
    root = Make("PlayerUI", nullptr, false);
    ui = root->AddComponent<PlayerUI>();
    ui->SetDesktop(*Make("Hud", root, false)->AddComponent<SimpleOpenUIWindow>());
    battle.started = false;  // the manager's own end-of-battle sequence stays out of these tests
  }
  // Sets just the id, day appearance and settings; the boards look the match up in the game data
  // by that id.
  void Match(std::uint16_t uid) {
    battle.game._matchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
        GDI::EntityType::FromUid(uid), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  }
  // A table: its container and an inactive row template inside it.
  std::pair<Platform::Transform*, BindableDataStore*> Table(Platform::GameObject* window,
                                                            const std::string& name) {
    Platform::GameObject* container = Make(name, window);
    auto* row = Make(name + "Row", container, false)->AddComponent<BindableDataStore>();
    return {&container->transform(), row};
  }
  // Adds a PlayerData and a ScoreRecord under the same id, by which the boards join them. The
  // deaths value goes to the record and totalDeaths to the player, so a last-stand test must pass
  // both for the order and the lives to agree.
  void Player(std::uint8_t slot, const char* name, std::uint8_t team, std::uint16_t score,
              std::uint8_t deaths, float time, bool finisher = false, std::uint8_t totalDeaths = 0) {
    Battle::PlayerData p;
    p.Id = Battle::Entities::PlayerId(0, slot);
    p._name = Battle::InlineText62(name);
    p.TeamId = team;
    // The expected score preview below passes the same level, 4.
    p.Level = 4;
    p.TotalDeaths = totalDeaths;
    p.SetIsFinisher(finisher);
    battle.players.push_back(p);
    ScoreRecord r;
    r.Id = p.Id;
    r.Score = score;
    r.Death = deaths;
    r.Time = time;
    battle.scores.push_back(r);
  }
  // Skips inactive children as the board does, so the row template is not counted.
  std::vector<BindableDataStore*> Rows(Platform::Transform* container) {
    std::vector<BindableDataStore*> rows;
    for (int i = 0; i < container->childCount(); ++i) {
      Platform::GameObject* o = container->GetChild(i)->gameObject();
      if (o->activeSelf()) rows.push_back(o->GetComponent<BindableDataStore>());
    }
    return rows;
  }
  std::vector<std::string> Names(Platform::Transform* container) {
    std::vector<std::string> names;
    for (auto* row : Rows(container)) names.push_back(row->GetString("Name"));
    return names;
  }
  template <class W>
  W* Open() {
    // Creates the window without showing it, so that the test can still assign its fields;
    // ui->Open shows it.
    Platform::GameObject* object = Make(typeid(W).name(), root, false);
    W* window = object->AddComponent<W>();
    return window;
  }

  Platform::GameObject* root = nullptr;
  PlayerUI* ui = nullptr;
};

TEST_F(StatsWindowsTest, DeathMatchListsFinishersLastAndPreviewsTheWinnersScore) {
  Match(49153);  // a death match of 3 winners
  auto* window = Open<DeathMatchStatsWindow>();
  auto [container, row] = Table(window->gameObject(), "Records");
  window->_recordsContainer = container;
  window->_recordTemplate = row;
  // Late and Early tie on 50 points and 1 death, so the time decides: 2 comes before 9. The
  // finisher has the best score and must still come last.
  Player(0, "Late", 0, 50, 1, 9.0f);
  Player(1, "Early", 0, 50, 1, 2.0f);
  Player(2, "Done<b>", 0, 99, 0, 1.0f, true);
  Player(3, "Low", 0, 10, 3, 1.0f);
  Player(4, "Lowest", 0, 5, 3, 1.0f);
  root->SetActive(true);
  ui->Open(*window);
  Frames(3);
  EXPECT_EQ(Names(container), (std::vector<std::string>{"Early", "Late", "Low", "Lowest", "Done<b>"}))
      << "equal keys by time; the finisher after everyone, its name as typed";
  const auto* match =
      Common::Engine::Game::Info()->Matches()->Get<GDI::Matches::MatchInfo>(GDI::EntityType::FromUid(49153));
  const auto lines = battle.game.Settings().LinesTeamR() | battle.game.Settings().LinesTeamB();
  const auto rows = Rows(container);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto score = static_cast<std::uint16_t>(rows[i]->GetInt("Score"));
    // The match has 3 winners, so places 0 to 2 are expected to be previewed as wins.
    const auto winState =
        i < 3 ? Common::Core::BattleResults::EWinState::Win : Common::Core::BattleResults::EWinState::Defeat;
    const int expected = Battle::MatchResultManager::CalculateFinalBattleScore(
                             *match, lines, winState, score, static_cast<std::uint8_t>(i), 4) -
                         score;
    EXPECT_EQ(rows[i]->GetInt("AddScore"), expected);
    EXPECT_EQ(rows[i]->GetInt("BoardPlace"), i);
  }

  // A player who leaves: the refresh fills as many rows as records and leaves the last as it was.
  battle.started = true;
  // Index 1 is "Early" because the scores were added in slot order. Four records now meet five
  // rows: the first four are rewritten, and the fifth still shows the finisher, whose name
  // therefore appears twice.
  battle.scores.erase(battle.scores.begin() + 1);  // "Early"
  Frames(2);
  EXPECT_EQ(Names(container), (std::vector<std::string>{"Late", "Low", "Lowest", "Done<b>", "Done<b>"}));
}

TEST_F(StatsWindowsTest, TeamDrawMarksNoRowAsWinningAndForeignTeamIdsWinNothing) {
  Match(49154);
  auto* window = Open<TeamDeathMatchStatsWindow>();
  auto [allies, allyRow] = Table(window->gameObject(), "Allies");
  auto [enemies, enemyRow] = Table(window->gameObject(), "Enemies");
  window->_allyRecordsContainer = allies;
  window->_allyRecordTemplate = allyRow;
  window->_enemyRecordsContainer = enemies;
  window->_enemyRecordTemplate = enemyRow;
  Player(0, "A", 1, 5, 0, 0.0f);
  Player(1, "B", 0, 7, 0, 0.0f);
  // The local player is on team 1, so "A" belongs in the ally table and "B" in the enemy table.
  battle.localPlayer.TeamId = 1;
  battle.game.Score._teamScores[0] = 4;
  battle.game.Score._teamScores[1] = 4;
  // Rows can be marked as winning only in a finished match, so the draw has to be tested in this
  // state.
  battle.SetState(GameMode::EState::Done);
  root->SetActive(true);
  ui->Open(*window);
  Frames(3);
  EXPECT_TRUE(window->IsDraw());
  EXPECT_EQ(Names(allies), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Names(enemies), (std::vector<std::string>{"B"}));
  EXPECT_FALSE(Rows(allies)[0]->GetBoolean("IsWin"));
  EXPECT_FALSE(Rows(enemies)[0]->GetBoolean("IsWin"));

  // The getters read the battle data when called, so no frame has to run in between. Team 1 now
  // leads 9 to 4.
  battle.game.Score._teamScores[1] = 9;
  EXPECT_TRUE(window->IsVictory());
  EXPECT_EQ(window->Team1Score(), 9) << "the local team's score comes first";
  EXPECT_EQ(window->Team2Score(), 4);
  // An id outside 0 and 1 must give none of the three outcomes, not even a draw.
  battle.localPlayer.TeamId = 5;
  EXPECT_FALSE(window->IsVictory() || window->IsDraw() || window->IsDefeat());
}

TEST_F(StatsWindowsTest, LastStandPlayersWithNoLivesFadeAndAreNotCounted) {
  Match(49158);  // three lives
  auto* window = Open<LastStandStatsWindow>();
  auto [container, row] = Table(window->gameObject(), "Records");
  window->_recordsContainer = container;
  window->_recordTemplate = row;
  // One death of three lives leaves 2. "Out" has used all three and, despite 50 points against 5,
  // must come second.
  Player(0, "Alive", 0, 5, 1, 0.0f, false, 1);
  Player(1, "Out", 0, 50, 3, 0.0f, false, 3);
  battle.SetState(GameMode::EState::GameLoop);
  battle.started = true;
  battle.game._matchSetting._players = GDI::EPlayerCount::_6;
  root->SetActive(true);
  ui->Open(*window);
  Frames(3);
  EXPECT_EQ(Names(container), (std::vector<std::string>{"Alive", "Out"})) << "during play by lives";
  const auto rows = Rows(container);
  EXPECT_EQ(rows[1]->GetInt("Lives"), 0);
  EXPECT_FLOAT_EQ(rows[1]->GetSingle("IsAliveAlpha"), 0.1f);
  EXPECT_FLOAT_EQ(rows[0]->GetSingle("IsAliveAlpha"), 1.0f);
  EXPECT_EQ(window->PlayersCounter(), "1/6");
  // The same players are still there; the empty text comes from the session check alone.
  battle.started = false;
  EXPECT_EQ(window->PlayersCounter(), "");
}

TEST_F(StatsWindowsTest, NextClosesTheWindowAndAnEmptyTableRefreshesNothing) {
  Match(49153);
  auto* window = Open<DeathMatchStatsWindow>();
  auto [container, row] = Table(window->gameObject(), "Records");
  window->_recordsContainer = container;
  window->_recordTemplate = row;
  root->SetActive(true);
  const UIManager::WindowHandle handle = ui->Open(*window);
  Frames(3);
  // No player was added, so no row is active; the template does not count.
  EXPECT_TRUE(Rows(container).empty());
  window->Next();
  Frames(3);
  EXPECT_FALSE(ui->ContainsUid(handle._uid));
  EXPECT_EQ(ui->CurrentWindow(), ui->DesktopWindow());
}

TEST_F(StatsWindowsTest, ASteadyDeathMatchRefreshOfSixteenRowsAllocatesNothing) {
  Match(49153);
  auto* window = Open<DeathMatchStatsWindow>();
  auto [container, row] = Table(window->gameObject(), "Records");
  window->_recordsContainer = container;
  window->_recordTemplate = row;
  // Names past the short-string buffer, so a rebuilt text would show up as an allocation.
  static const std::string names[16] = {
      "Sniper-Alpha-000001", "Sniper-Bravo-000002", "Sniper-Charlie-0003", "Sniper-Delta-000004",
      "Sniper-Echo-0000005", "Sniper-Foxtrot-0006", "Sniper-Golf-0000007", "Sniper-Hotel-000008",
      "Sniper-India-000009", "Sniper-Juliett-0010", "Sniper-Kilo-0000011", "Sniper-Lima-0000012",
      "Sniper-Mike-0000013", "Sniper-November-014", "Sniper-Oscar-000015", "Sniper-Papa-0000016"};
  // Scores run from 0 to 150 in steps of 10. Slot 5, "Sniper-Foxtrot-0006", is the one finisher,
  // so it comes last although ten players have fewer or more points on either side.
  for (std::uint8_t i = 0; i < 16; ++i)
    Player(i, names[i].c_str(), 0, static_cast<std::uint16_t>(10 * i), i % 3, 1.0f + i, i == 5);
  root->SetActive(true);
  ui->Open(*window);
  battle.started = true;
  // Lets the reused lists and the rows' stored values reach their size before allocations are
  // counted.
  Frames(3);
  ASSERT_EQ(Rows(container).size(), 16u);
  // Taken before the counter starts, because reading the names allocates strings.
  const std::string first = Names(container).front();

  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 1000; ++i) Frame();
  // Stop comes before the name checks, so their own allocations are not counted.
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(Names(container).front(), first);
  EXPECT_EQ(Names(container).back(), "Sniper-Foxtrot-0006") << "the finisher last";
}

TEST_F(StatsWindowsTest, ASteadyLastStandRefreshOfSixteenRowsAllocatesNothing) {
  Match(49158);  // three lives
  auto* window = Open<LastStandStatsWindow>();
  auto [container, row] = Table(window->gameObject(), "Records");
  window->_recordsContainer = container;
  window->_recordTemplate = row;
  for (std::uint8_t i = 0; i < 16; ++i) {
    const std::string name = "Last-Stand-Player-" + std::to_string(100 + i);  // past the short buffer
    // The deaths run 0, 1, 2, 3 and repeat, which leaves 3, 2, 1 and 0 lives for four players
    // each.
    Player(i, name.c_str(), 0, static_cast<std::uint16_t>(10 * i), i % 4, 1.0f + i, false, i % 4);
  }
  battle.SetState(GameMode::EState::GameLoop);
  battle.game._matchSetting._players = GDI::EPlayerCount::_8x8;
  root->SetActive(true);
  ui->Open(*window);
  battle.started = true;
  Frames(3);
  ASSERT_EQ(Rows(container).size(), 16u);
  // Nothing changes during the counted frames, so the whole order must be the same afterwards.
  const std::vector<std::string> order = Names(container);

  ::Testing::AllocationCounter counter;
  for (int i = 0; i < 1000; ++i) Frame();
  EXPECT_EQ(counter.Stop(), 0u);
  EXPECT_EQ(Names(container), order);
  const auto rows = Rows(container);
  EXPECT_EQ(rows.back()->GetInt("Lives"), 0) << "the players out of lives come last during play";
  EXPECT_EQ(rows.front()->GetInt("Lives"), 3);
  // Four of the sixteen players have no lives left, which leaves 12; the 8x8 setting gives the 16
  // seats.
  EXPECT_EQ(window->PlayersCounter(), "12/16");
}

}  // namespace
}  // namespace Korvane::View::UI
