// The content's battle walk-through (test-lab scenario 3) played by the built program in the offline role
// on the folder of a returning player (scenario 0 makes it), on the shipped design data: the target range
// of the regular events played through the shipped HUD (aim held, fire, reload, both moves, cover, every
// consumable and each of the three perks, the pause menu and the in-battle settings) and left through the
// pause menu; then a fast battle from the lobby's play button, a death answered through the death window,
// which names the killer, and the end-of-battle windows back to the lobby. The run exits 0 with every line
// passed. Analytics go to a closed loopback port; every wait is bounded.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program_process_test.h"

namespace {

using Korvane::App::Testing::FileLines;
using Korvane::App::Testing::JoinedLines;
using Korvane::App::Testing::ProgramProcess;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto FirstTimeout = 600s;   // the first session: about six minutes of game time, stepped
constexpr auto BattleTimeout = 900s;  // two matches on the stepped clock of a loaded sanitizer build
constexpr int MaxBattleAttempts = 3;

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
::testing::AssertionResult Play(const fs::path& data, int scenario, std::chrono::seconds timeout,
                                ProgramProcess& program, std::vector<std::string>& log) {
  program.Verbose = false;
  if (!program.Start({"offline", "--data-dir", data.string(), "--analytics-host", "https://127.0.0.1:9",
                      "--scenario", std::to_string(scenario)},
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

// Whether the run's first failed line came in the fast battle and is the death wait that ran out or the
// cover tap that came too late (the pawn already dead: no HUD, or a HUD that no longer takes the tap); the
// lines failed after it follow from it.
bool FirstFailureIsTheDeathsTiming(const std::vector<std::string>& log) {
  bool fast = false;
  for (const std::string& line : log) {
    if (line.find("[TestScenarioRunner]: fast battle") != std::string::npos) fast = true;
    if (line.rfind("[Error] ", 0) != 0 || line.find("[TestScenarioRunner]") == std::string::npos) continue;
    return fast &&
           (line.find("ProcessWaitFor (DeathWindow shown): the line did not end") != std::string::npos ||
            line.find("ProcessClick (CoverButton): no widget found") != std::string::npos ||
            line.find("ProcessClick (CoverButton): click to CoverButton, result False") != std::string::npos);
  }
  return false;
}

bool Contains(const std::vector<std::string>& log, const std::string& text) {
  for (const std::string& line : log)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(OfflineScenarioBattleTest, TheBattleWalkThroughPlaysEveryControlAnswersItsDeathAndEnds) {
  const fs::path data =
      fs::path(KORVANE_TEST_TMP) / ("offline_scenario_battle_" + std::to_string(::getpid()));
  fs::remove_all(data);
  {
    ProgramProcess first;
    std::vector<std::string> log;
    ASSERT_TRUE(Play(data, 0, FirstTimeout, first, log));
  }

  // When the pawn dies in the fast battle is chance, twice over. It spawns at a random point of its
  // side. At a point without cover it stands in the open from its spawn, and a bot may kill it in the
  // second between the HUD showing and the script's cover tap. At a low cover its chest stays behind
  // that cover even out of it (as it does behind a waist-high wall of some maps), while a bot takes it
  // as a target on the sight of its head alone; only a bot's head shot hurts it then (an aim drawn at the
  // head, and a hit that is not a planned miss), and now and then no bot lands one within the match. In
  // both cases the bots and the spawn do what they are made to. Only a run whose first failed line is one
  // of those two is played again, on a fresh copy of the folder; any other failed line fails at once.
  const fs::path start = data.string() + "_start";
  fs::remove_all(start);
  fs::copy(data, start, fs::copy_options::recursive);
  auto battle = std::make_unique<ProgramProcess>();
  std::vector<std::string> log;
  for (int attempt = 1;; ++attempt) {
    const ::testing::AssertionResult played = Play(data, 3, BattleTimeout, *battle, log);
    if (played) break;
    ASSERT_TRUE(FirstFailureIsTheDeathsTiming(log) && attempt < MaxBattleAttempts)
        << "attempt " << attempt << ": " << played.message();
    std::cerr << "attempt " << attempt << ": the pawn died too early or not at all; playing again\n";
    fs::remove_all(data);
    fs::copy(start, data, fs::copy_options::recursive);
    battle = std::make_unique<ProgramProcess>();
  }
  fs::remove_all(start);
  EXPECT_TRUE(Contains(log, "[TestScenarioRunner]: battle walk-through finished"));
  // The console names both battles the run played: the range and the fast battle.
  std::size_t started = 0;
  for (const std::string& line : battle->OutLines)
    if (line.find("] battle started") != std::string::npos) ++started;
  EXPECT_EQ(started, 2u) << JoinedLines(battle->OutLines);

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
  for (const std::string& line : battle->OutLines) {
    if (line.find("(you)") == std::string::npos) continue;
    me = line.substr(0, line.find("match score"));
    me.erase(0, me.find_first_not_of(' '));
    me.erase(me.find_last_not_of(' ') + 1);
  }
  ASSERT_FALSE(me.empty()) << JoinedLines(battle->OutLines);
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
    for (const std::string& line : battle->OutLines) {
      const std::size_t at = line.find_first_not_of(' ');
      listed = listed ||
               (at != std::string::npos && line.compare(at, shown.size() + 1, shown + " ") == 0 &&
                line.find("match score") != std::string::npos && line.find("(you)") == std::string::npos);
    }
    EXPECT_TRUE(listed) << "the name shown (" << shown << ") is another player of the match\n"
                        << JoinedLines(battle->OutLines);
  }

  // The end of the battle: its summary, the mode's scores and the rewards, then the lobby.
  EXPECT_TRUE(Contains(log, "ProcessWaitFor (BattleSummaryWindow shown)"));
  EXPECT_TRUE(Contains(log, "ProcessWaitFor (MatchRewardsWindow shown)"));
  EXPECT_TRUE(Contains(log, "[PlayerUI] - ShowEndingWindows: 6"));
  EXPECT_TRUE(Contains(log, "[BattleClientDistributor] - TakeResults: Battle Results Delivered"));
  fs::remove_all(data);
}

}  // namespace
