// Test scenario runner: plays a scripted UI scenario (one command a line: log, click, clickat, wait,
// pause, drag, type, expect, read, waitfor, ifshown) against the live client when the app was started in
// the test lab's game-loop mode, and writes every step to the log. "ifshown NAME LINE..." runs the rest of
// its line only while an object of that name is active: the one step a script takes for a window the game
// opens by chance (a temporary weapon drawn from a loot box). A scene component of the first scene; the run
// it starts owns a copy of the script and outlives the component. Every line is bounded in real time, so a
// script that waits for a screen which never comes fails that line instead of hanging. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/object_ptr.h"
#include "platform/resources.h"
#include "platform/task.h"

namespace Platform {
class SceneManager;
}

namespace Korvane::Common::Core {
class IContentLoader;
}

namespace Korvane::Tools {

class TestScenarioRunner final : public Platform::MonoBehaviour {
 public:
  static constexpr std::string_view TestLoopAction = "com.google.intent.action.TEST_LOOP";
  static constexpr std::string_view ScenarioExtra = "scenario";
  static constexpr double TinyWaitSeconds = 0.1;     // _tinyWait: between pointer down and up, real time
  static constexpr int LongWaitMilliseconds = 1000;  // _longWait: after every line; the polling period
  // Real seconds one line may take. The script language has no time-outs of its own, and a wait for a
  // screen that never loads or a drag that cannot move (time scale 0) would otherwise hold the run forever;
  // five minutes is far above any real step (a whole match waits in steps of one line). A "waitfor" line
  // may name a longer bound of its own, for a screen that comes at the end of a long match.
  static constexpr double LineBoundSeconds = 300.0;

  std::int32_t ScenarioIndex = -1;  // index into Scenarios; outside the list: no run
  std::vector<Platform::ObjectPtr<Platform::TextAsset>> Scenarios;

  // The launch intent's scenario: -1 without a test-loop intent, else its "scenario" extra (default 0).
  static std::int32_t DetectTestScenario();
  // Runs the entry at ScenarioIndex when it is in the list. One run at a time in the process: a second
  // start while one runs is refused with an error line.
  void Runner();
  // Runs the whole script (Lumora::ArgumentNullException "scenario" for a missing asset). The run copies
  // the asset's name and text and never touches this component again.
  Platform::Task<void> StartScenario(const Platform::TextAsset* scenario);

  // The command (empty when none) and its parameters: the line split at spaces, empty pieces dropped.
  static std::pair<std::string, std::vector<std::string>> Parse(std::string_view line);
  // Pixels per second of a drag speed index on a screen `screenWidth` pixels wide.
  static float SpeedIndexToDragSpeed(std::int32_t index, int screenWidth);
  // Elapsed time in the general short time-span form: "0:01:05.25", and from one day on with the days first
  // ("1:2:03:04.5").
  static std::string FormatTimeSpan(std::int64_t milliseconds);
  // Numbers as scripts write them: a 32-bit whole number, or a finite fraction; nullopt when malformed.
  static std::optional<std::int32_t> ParseWhole(std::string_view text);
  static std::optional<float> ParseFraction(std::string_view text);

  // Whether a battle has loaded (the local player's controller is bound to its entity). The battle view
  // installs it; without one a "wait battle" line waits until its bound and fails.
  static std::function<bool(const Platform::SceneManager&)>& BattleLoadedProbe();
  // Listens for the battle's player controllers: each one bound to its player installs the probe, which
  // answers whether that controller still lives and is bound. StartTestScenarioRunner calls it.
  static void InstallBattleLoadedProbe();

  // The first line of a run that failed: its line number in the script, its text, and why (the error it
  // logged, or what it threw).
  struct Failure {
    int LineNumber = 0;
    std::string Line;
    std::string Reason;
  };

  // True while a run is going; the number of lines that failed in the last run (or the one going).
  static bool IsRunning();
  static int FailedLines();
  static const std::optional<Failure>& FirstFailure();
  // Whether the last run played its script to its end with every line passed: a scenario's verdict.
  static bool Passed();
  // The process is quitting before the run's end (a signal): the line it is on fails as interrupted, so the
  // run cannot pass. Nothing happens when no run is going.
  static void Interrupt();
  static void ResetForTests();

  static void Describe(Platform::ClassBuilder<TestScenarioRunner>& c);

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool _launchedByIntent = false;  // the index came from a test-loop intent: quit when the run ends
};

// Fills the launch intent from the offline role's option `--scenario [N]`: the test-loop action with the
// extra "scenario" = N, or 0 for a bare option (nullopt). False (nothing set) when N is not a 32-bit whole
// number: the caller prints its usage line.
bool SetTestLoopIntentFromOption(std::optional<std::string_view> value);

// The content scene that carries the runner and the scenario scripts. The client start-up loads it
// additively beside its boot scene before the first frame (it stands for the first scene of the build);
// without a test-loop intent its runner does nothing.
inline constexpr std::string_view TestScenarioSceneName = "0.TestScenarios";

// What the client start-up calls to start the test lab (after filling the launch intent): registers the
// test-lab classes and loads the runner scene additively through the content loader. Its runner detects
// the intent at once and starts the chosen scenario on the next frame; without a test-loop intent it
// does nothing.
Platform::Task<void> StartTestScenarioRunner(Common::Core::IContentLoader& loader);

}  // namespace Korvane::Tools
