// The content's battle walk-through (test-lab scenario 3) played by the built program in the offline role
// on the folder of a returning player (scenario 0 makes it; the player then shows the latency and holds the
// price of one paid respawn), on the shipped design data: the target range of the regular events played
// through the shipped HUD (its boards, the latency, aim held, fire, reload, both moves, cover, every
// consumable and each of the three perks, the pause menu and the in-battle settings) and left through the
// pause menu; then a fast battle from the lobby's play button, a death answered by the death window's paid
// respawn, a second one whose shop finds no money left, and the end-of-battle windows (outcome, counters,
// experience) back to the lobby. The run exits 0 with every line passed. Both runs play on fixed seeds, so
// their chance outcomes (the spawn points, the bots' aim) are the same in every run. Analytics go to a
// closed loopback port; every wait is bounded.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program_process_test.h"
#include "app/scenario_folder_test.h"

namespace {

using Korvane::App::Testing::BattleSeed;
using Korvane::App::Testing::BattleTimeout;
using Korvane::App::Testing::FileLines;
using Korvane::App::Testing::FirstSeed;
using Korvane::App::Testing::FirstTimeout;
using Korvane::App::Testing::JoinedLines;
using Korvane::App::Testing::ProgramProcess;
using Korvane::App::Testing::ShowLatencyAndHoldOneRespawn;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The text between the first `open` after `from` and the next `close`; empty when either is missing.
std::string Between(const std::string& line, const std::string& open, const std::string& close,
                    std::size_t from = 0) {
  const std::size_t start = line.find(open, from);
  if (start == std::string::npos) return {};
  const std::size_t end = line.find(close, start + open.size());
  return end == std::string::npos ? std::string()
                                  : line.substr(start + open.size(), end - start - open.size());
}

// Runs one scenario on the folder to its end; its log, read back from korvane.log.
::testing::AssertionResult Play(const fs::path& data, int scenario, const char* seed,
                                std::chrono::seconds timeout, ProgramProcess& program,
                                std::vector<std::string>& log) {
  program.Verbose = false;
  if (!program.Start({"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9",
                      "--scenario", std::to_string(scenario), "--seed", seed},
                     {}))
    return ::testing::AssertionFailure() << "the program did not start";
  const std::optional<int> code = program.WaitForExit(timeout);
  log = FileLines(data / "korvane.log");
  if (!code.has_value()) return ::testing::AssertionFailure() << "no exit in time\n" << JoinedLines(log);
  std::vector<std::string> failures;
  for (const std::string& line : log) {
    if (line.find("[Error] [TestScenarioRunner]") != std::string::npos ||
        (line.find("[TestScenarioRunner] - Process") != std::string::npos &&
         (line.find("result False") != std::string::npos || line.find("handler False") != std::string::npos)))
      failures.push_back(line);
  }
  if (*code != 0 || !failures.empty())
    return ::testing::AssertionFailure()
           << "scenario " << scenario << " exit " << *code << "\n"
           << JoinedLines(failures) << JoinedLines(program.ErrLines) << JoinedLines(log);
  return ::testing::AssertionSuccess();
}

// The values the runner's "read" lines logged for a name, in order.
std::vector<std::string> Reads(const std::vector<std::string>& log, const std::string& name) {
  std::vector<std::string> values;
  for (const std::string& line : log) {
    if (line.find("ProcessRead (" + name + "): \"") == std::string::npos) continue;
    values.push_back(Between(line, "ProcessRead (" + name + "): \"", "\""));
  }
  return values;
}

bool Contains(const std::vector<std::string>& log, const std::string& text) {
  for (const std::string& line : log)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// The number of log lines holding the text.
std::size_t Count(const std::vector<std::string>& log, const std::string& text) {
  std::size_t n = 0;
  for (const std::string& line : log) n += line.find(text) != std::string::npos;
  return n;
}

// The index of the first line holding the text at or after `from`; the log's size when none does.
std::size_t Find(const std::vector<std::string>& log, const std::string& text, std::size_t from = 0) {
  for (std::size_t i = from; i < log.size(); ++i)
    if (log[i].find(text) != std::string::npos) return i;
  return log.size();
}

// The walk by hand: `KORVANE_BATTLE_FOLDER=DIR korvane_app_tests --gtest_filter=*MakesTheWalksFolder`
// leaves the walk's folder in DIR (which must not exist) for `korvane offline --data-dir DIR --scenario 3`.
TEST(OfflineScenarioBattleTest, MakesTheWalksFolder) {
  const char* folder = std::getenv("KORVANE_BATTLE_FOLDER");
  if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "KORVANE_BATTLE_FOLDER names no folder to make";
  ASSERT_FALSE(fs::exists(folder)) << folder << " exists: the walk's folder starts from an empty one";
  ProgramProcess first;
  std::vector<std::string> log;
  ASSERT_TRUE(Play(folder, 0, FirstSeed, FirstTimeout, first, log));
  ShowLatencyAndHoldOneRespawn(folder);
}

TEST(OfflineScenarioBattleTest, TheBattleWalkThroughPlaysEveryControlAnswersItsDeathAndEnds) {
  const fs::path data =
      fs::path(KORVANE_TEST_TMP) / ("offline_scenario_battle_" + std::to_string(::getpid()));
  fs::remove_all(data);
  {
    ProgramProcess first;
    std::vector<std::string> log;
    ASSERT_TRUE(Play(data, 0, FirstSeed, FirstTimeout, first, log));
  }
  ShowLatencyAndHoldOneRespawn(data);
  if (HasFatalFailure()) return;

  ProgramProcess battle;
  std::vector<std::string> log;
  ASSERT_TRUE(Play(data, 3, BattleSeed, BattleTimeout, battle, log));
  EXPECT_TRUE(Contains(log, "[TestScenarioRunner]: battle walk-through finished"));
  // The console names both battles the run played: the range and the fast battle.
  std::size_t started = 0;
  for (const std::string& line : battle.OutLines)
    if (line.find("] battle started") != std::string::npos) ++started;
  EXPECT_EQ(started, 2u) << JoinedLines(battle.OutLines);

  // In the target range: the aim held through the slider, then left; the pause menu and the settings
  // opened and closed; the range left through the pause menu's leave question.
  for (const char* line :
       {"ProcessExpect (ScopeFrame shown): result True", "ProcessExpect (ScopeFrame hidden): result True",
        "ProcessExpect (PauseMenu shown): result True", "ProcessExpect (GameSettings shown): result True",
        "ProcessExpect (GameSettings hidden): result True", "ProcessExpect (PauseMenu hidden): result True",
        "ProcessExpect (ActivePerk1/Active hidden): result True",
        "ProcessExpect (ActivePerk1/Active shown): result True",
        "ProcessExpect (ActivePerk2/Active shown): result True",
        "ProcessExpect (ActivePerk3/Active shown): result True",
        "ProcessExpect (ExplosiveAmmoButton/Active hidden): result True",
        "ProcessExpect (ExplosiveAmmoButton/Active shown): result True",
        "ProcessExpect (LeavePopupOffline shown): result True",
        "ProcessExpect (MatchGroupWindow hidden): result True",
        "ProcessExpect (NanobotsButton hidden): result True"})
    EXPECT_TRUE(Contains(log, line)) << line;
  for (const char* control :
       {"FireButton",   "ReloadButton", "MoveRight",           "MoveLeft",    "CoverButton",
        "MedkitButton", "DroneButton",  "ExplosiveAmmoButton", "ActivePerk1", "ActivePerk2",
        "ActivePerk3",  "PauseButton",  "SettingsButton",      "CloseButton", "ResumeButton",
        "EventsButton", "LeaveButton",  "RightButton",         "BackButton",  "PlayButton"})
    EXPECT_TRUE(
        Contains(log, std::string("ProcessClick (") + control + "): click to " + control + ", result True"))
        << control;
  // In the range a move tap takes the pawn along a segment to the next point of its group (the camera
  // follows the run), and the cover tap switched cover: out of the cover the run ended in, or into cover
  // when the pawn stood in the open (a point without cover keeps the first-person camera, and the tap
  // does nothing).
  const auto cameraAround = [&log](const std::string& click, bool before, int occurrence = 1) {
    const std::string tap = "ProcessClick (" + click + "): click to " + click + ", result True";
    std::string last;
    bool after = false;
    for (const std::string& line : log) {
      if (!after && line.find(tap) != std::string::npos && --occurrence == 0) {
        if (before) return last;
        after = true;
      } else if (after && line.find("[TestScenarioRunner] - ProcessClick") != std::string::npos) {
        return std::string();  // the next tap came first
      } else if (line.find("[CameraController] - CameraType: ") != std::string::npos) {
        last = line.substr(line.find(" to ") + 4);
        if (after) return last;
      }
    }
    return before && occurrence <= 0 ? last : std::string();
  };
  // A side whose next point the range's other shooter holds is blocked, so one of the two taps may find
  // no free point; the other one runs.
  const std::string right = cameraAround("MoveRight", false), left = cameraAround("MoveLeft", false);
  EXPECT_TRUE(right == "MoveAlongSegment" || left == "MoveAlongSegment") << right << " / " << left;
  const std::string coverCamera = cameraAround("CoverButton", false);
  if (!coverCamera.empty()) {
    EXPECT_EQ(coverCamera, cameraAround("CoverButton", true) == "Cover" ? "Fpc" : "Cover");
  }
  // In the fast battle the tap, a second after the HUD showed, already took the pawn out of the cover it
  // spawned in: the first-person camera of the open, not the cover camera, until its death.
  if (cameraAround("CoverButton", true, 2) == "Cover") {
    EXPECT_EQ(cameraAround("CoverButton", false, 2), "Fpc");
  }

  // The match clock counted down over the two seconds between its reads.
  const std::vector<std::string> clock = Reads(log, "MatchTimeText");
  ASSERT_EQ(clock.size(), 2u);
  EXPECT_NE(clock[0], clock[1]);
  // Explosive ammo switched on, and the shots in the sights spent its rounds.
  const std::vector<std::string> rounds = Reads(log, "ExplosiveAmmoButton/Count");
  ASSERT_EQ(rounds.size(), 2u);
  EXPECT_LT(std::stoi(rounds[1]), std::stoi(rounds[0]));

  // A drone was sent: its count went down by one over the tap. (The medkit's tap is taken, but whether
  // the pawn uses it depends on its state at that moment, so its count is only read.)
  const std::vector<std::string> drones = Reads(log, "DroneButton/Count");
  ASSERT_EQ(drones.size(), 2u);
  EXPECT_EQ(std::stoi(drones[1]), std::stoi(drones[0]) - 1);
  EXPECT_EQ(Reads(log, "MedkitButton/Count").size(), 2u);

  // The death window named the pawn's killer: the player the battle reported as the killer.
  std::string shown;
  std::size_t windowLine = 0;
  for (std::size_t i = 0; i < log.size() && shown.empty(); ++i) {
    shown = Between(log[i], "ProcessExpect (KillerName nottext \"Mistery\"): shows \"", "\"");
    windowLine = i;
  }
  ASSERT_FALSE(shown.empty()) << JoinedLines(log);
  // The player's own name in the battle is the summary's "(you)" row; its id, the client's sync of it.
  std::string me;
  for (const std::string& line : battle.OutLines) {
    if (line.find("(you)") == std::string::npos) continue;
    me = line.substr(0, line.find("match score"));
    me.erase(0, me.find_first_not_of(' '));
    me.erase(me.find_last_not_of(' ') + 1);
  }
  ASSERT_FALSE(me.empty()) << JoinedLines(battle.OutLines);
  std::string myId;
  for (const std::string& line : log)
    if (myId.empty() && line.find(") : " + me + ",") != std::string::npos)
      myId = Between(line, "SyncPlayer: Update Player (", ")");
  ASSERT_FALSE(myId.empty()) << me;
  std::string killerId;
  for (std::size_t i = windowLine; i-- > 0 && killerId.empty();) {
    if (log[i].find("[BattleClientDistributor] - MobDeathEvent: (" + myId + ") killed by (") !=
        std::string::npos)
      killerId = Between(log[i], "killed by (", ")");
  }
  ASSERT_FALSE(killerId.empty()) << "the local pawn's death is in the log";
  // The killer's name as last synced before the window opened; a seat's sync is not logged in every
  // run, and then the name must be another player's row of the match summary.
  std::string killerName;
  for (std::size_t i = windowLine; i-- > 0 && killerName.empty();)
    killerName = Between(log[i], "SyncPlayer: Update Player (" + killerId + ") : ", ",");
  if (!killerName.empty()) {
    EXPECT_EQ(shown, killerName) << "the name shown is the killer's (" << killerId << ")";
  } else {
    bool listed = false;
    for (const std::string& line : battle.OutLines) {
      const std::size_t at = line.find_first_not_of(' ');
      listed = listed ||
               (at != std::string::npos && line.compare(at, shown.size() + 1, shown + " ") == 0 &&
                line.find("match score") != std::string::npos && line.find("(you)") == std::string::npos);
    }
    EXPECT_TRUE(listed) << "the name shown (" << shown << ") is another player of the match\n"
                        << JoinedLines(battle.OutLines);
  }

  // The end of the battle: its summary, the mode's scores and the rewards, then the lobby.
  EXPECT_TRUE(Contains(log, "ProcessWaitFor (BattleSummaryWindow shown)"));
  EXPECT_TRUE(Contains(log, "ProcessWaitFor (MatchRewardsWindow shown)"));
  EXPECT_TRUE(Contains(log, "[PlayerUI] - ShowEndingWindows: 6"));
  EXPECT_TRUE(Contains(log, "[BattleClientDistributor] - TakeResults: Battle Results Delivered"));

  // The range's boards: one for each target the client's copy of the range made, save those whose lifetime
  // ended while their board loaded or that came in the range's last moments before the leave.
  const std::size_t rangeEnd = Find(log, "[TestScenarioRunner]: target range left");
  const std::vector<std::string> range(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(rangeEnd));
  std::size_t clientTargets = 0;
  for (const std::string& line : range)
    clientTargets += line.find("[GM_SpawnMob] - ExecuteSpawnTarget:") != std::string::npos &&
                     line.find(", session 0,") != std::string::npos;
  const std::size_t boards = Count(range, "SpawnTargetView: created board");
  EXPECT_GT(boards, 0u) << "the range showed its boards";
  EXPECT_LE(boards, clientTargets);
  EXPECT_GE(boards + 2, clientTargets) << boards << " boards of " << clientTargets << " targets";

  // The latency the range's HUD showed: the input round trip over the in-process loopback, one frame of the
  // highest frame rate to four of the normal one (ms).
  const std::vector<std::string> latency = Reads(log, "LatencyDisplay/Value");
  ASSERT_EQ(latency.size(), 1u);
  ASSERT_FALSE(latency[0].empty());
  ASSERT_EQ(latency[0].find_first_not_of("0123456789"), std::string::npos) << latency[0];
  EXPECT_GE(std::stoi(latency[0]), 1000 / 60) << latency[0];
  EXPECT_LE(std::stoi(latency[0]), 4000 / 30 + 1) << latency[0];

  // The paid respawn: with its price in hand the death window asked, the host took the money and answered
  // (the window reports the purchase on the host's Ok alone), and the pawn came back. At the next death
  // nothing was left: the shop's pack opened the not-enough-money popup and nothing more was bought.
  const std::size_t fast = Find(log, "[TestScenarioRunner]: fast battle");
  const std::size_t pay =
      Find(log, "ProcessClick (ForceRespawnButton): click to ForceRespawnButton, result True", fast);
  ASSERT_LT(pay, log.size()) << "the paid respawn was tapped";
  const std::size_t confirm = Find(log, "ProcessClick (RightButton): click to RightButton, result True", pay);
  ASSERT_LT(confirm, log.size()) << "its confirmation was tapped";
  const std::size_t paid = Find(log, "event purchase_ingame", confirm);
  EXPECT_LT(paid, Find(log, "ProcessWaitFor (DeathWindow hidden)", confirm))
      << "paid before the pawn came back";
  const std::vector<std::string> after(log.begin() + static_cast<std::ptrdiff_t>(fast), log.end());
  EXPECT_EQ(Count(after, "event purchase_ingame"), 1u) << "the respawn, and nothing bought without the money";
  EXPECT_TRUE(Contains(log, "ProcessExpect (NotMoneyPopup shown): result True"));

  // The end windows of the fast battle, as the console's report of it has them: the outcome, the player's
  // kills, deaths and final battle score, and the experience gained.
  std::string ended;
  for (const std::string& line : battle.OutLines)
    if (line.find("] battle ended: ") != std::string::npos) ended = line;
  ASSERT_FALSE(ended.empty()) << JoinedLines(battle.OutLines);
  const bool won = ended.ends_with(", win");
  const std::vector<std::string> outcome = Reads(log, won ? "Outcome/Win" : "Outcome/Defeat");
  ASSERT_EQ(outcome.size(), 1u) << ended;
  EXPECT_EQ(outcome[0], won ? "Victory" : "Defeat");
  EXPECT_TRUE(Reads(log, won ? "Outcome/Defeat" : "Outcome/Win").empty());
  std::string mine;  // the console's row of the player
  for (const std::string& line : battle.OutLines)
    if (line.find("(you)") != std::string::npos) mine = line;
  const std::string kills = Between(mine, "kills", "deaths"), deaths = Between(mine, "deaths", "(you)");
  const auto number = [](std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  EXPECT_EQ(Reads(log, "MatchRewardsWindow/Kills"), (std::vector<std::string>{"Kills: " + number(kills)}));
  EXPECT_EQ(Reads(log, "MatchRewardsWindow/Deaths"), (std::vector<std::string>{"Deaths: " + number(deaths)}));
  EXPECT_GE(std::stoi(number(deaths)), 2) << "both deaths of the script";
  const std::string score = Between(ended, "final battle score ", ",");
  EXPECT_EQ(Reads(log, "MatchRewardsWindow/BattleScore"), (std::vector<std::string>{"Score: " + score}));
  const std::vector<std::string> experience = Reads(log, "XpBar/Delta");
  ASSERT_EQ(experience.size(), 1u);
  EXPECT_EQ(experience[0].rfind("+<color=#", 0), 0u) << "a gain: " << experience[0];
  fs::remove_all(data);
}

}  // namespace
