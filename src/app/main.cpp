// Entry point of the one Korvane executable; the role is chosen by the first argument. Each role sets up
// the process (its clock, the error sinks, the player settings factory), installs its classes, builds
// its first scene and runs the frame loop until a quit; main returns the quit's exit code. The client and
// server roles run on the system clock; a headless offline scenario runs on the stepped clock (each frame
// one step of the target rate, no sleeping) unless --real-time asks for pacing.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <filesystem>
#include <system_error>

#include "boot/startup/battle_host_boot.h"
#include "boot/startup/client_boot.h"
#include "bundles/bundle_manager.h"
#include "core/content_loader.h"
#include "core/ecs_bootstrapper.h"
#include "core/game_core_engine.h"
#include "core/game_settings.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "game/client_game.h"
#include "integrations/crash_report.h"
#include "messaging/http/init_data_manager.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/ecs_system.h"
#include "platform/ecs_world.h"
#include "platform/folder_lock.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/run_seed.h"
#include "platform/scene.h"
#include "platform/standard_input.h"
#include "platform/task_scheduler.h"
#include "platform/web_request.h"
#include "profile/store/profile_storage_disk.h"
#include "tools/onboarding/onboarding_classes.h"
#include "tools/onboarding/onboarding_scenes.h"
#include "tools/run_summary.h"
#include "tools/test_scenario_runner.h"

namespace {

constexpr const char* Usage =
    "Usage: korvane <role> [options]\n"
    "\n"
    "Roles:\n"
    "  client    the player's client: lobby screens, battle presentation, touch HUD\n"
    "  server    the headless battle server: hosts many matches in one process,\n"
    "            driven by a supervisor over standard input and output\n"
    "  offline   the client with the in-process profile server, match maker and\n"
    "            battle host, over in-memory loopback channels\n"
    "\n"
    "Options:\n"
    "  --help                  show this text\n"
    "  --bind-address ADDRESS  server: the address the battle port binds to (default: every interface)\n"
    "  --data-dir DIR          client, offline: the folder of the saved profile and preferences\n"
    "                          (created when missing; default: the working directory)\n"
    "  --scenario [N]          offline: play test scenario N from the content as fast as the processor\n"
    "                          allows, each frame one step of the frame rate; exit 0 when every step\n"
    "                          passed, else 1 (also when the run is interrupted before its end):\n"
    "                            0  a new player's first session (on an empty data folder)\n"
    "                            1  a returning player: the lobby, a match, its results\n"
    "                            2  the lobby walk-through: its windows and purchases (a seasoned player)\n"
    "                            3  the battle walk-through: every control of the HUD, then a match\n"
    "                          without N: 0 on a folder with no saved profile, else 1\n"
    "  --seed N                offline, with --scenario: the seed of every random draw of the run (0 to\n"
    "                          4294967295; default: a fresh one, printed at the start). On the stepped\n"
    "                          clock one seed and one data folder play the same run frame for frame; the\n"
    "                          stepped clock's date goes on from where the folder's last run ended\n"
    "  --real-time             offline: pace the scenario's frames to the wall clock instead\n"
    "  --verbose               offline: the log on standard error too (it always goes to korvane.log in\n"
    "                          the data folder, the previous run's kept as korvane.log.1)\n"
    "  --analytics-host URL    client, offline: the analytics collector (https; default: built in)\n"
    "  --init-host HOST[:PORT] client: the init-data service that names the lobby (https; default:\n"
    "                          built in)\n"
    "\n"
    "The server reads its settings from the environment (BATTLE_MAP, BATTLE_PORTS, EXTERNAL_PORTS,\n"
    "BATTLE_STORAGE_TYPE ram|db, BATTLE_STORAGE_LOCATION, SCALER, ...); its battle storage is in memory\n"
    "unless BATTLE_STORAGE_TYPE says otherwise. It ends on \"terminate\", SIGTERM or SIGINT.\n"
    "The client roles run headless until SIGTERM or SIGINT (or the scenario's end); a failed start-up\n"
    "exits 1.\n";

constexpr int UsageExitCode = 2;

using Lumora::Utils::Logger::Debug;

enum class EClock : std::uint8_t { System, Stepped };

// The UTC time (Unix milliseconds) at which the folder's last client run ended, in its preferences: a
// stepped run's date goes on from there, so that one folder and one seed replay the same run and the
// folder's saved times never lie ahead of its clock. A new folder's stepped clock starts at a fixed date;
// a folder with a saved profile but no such time (saved by an older build) at the machine's date, which
// its saved times cannot be ahead of.
constexpr std::string_view RunClockKey = "Run/LastUtcMilliseconds";
// 2024-01-01 02:00 UTC: two hours into a four-hour period of the matches' day and night, which opens with
// its night, so that a new folder's runs play the usual day look.
constexpr std::int64_t SteppedClockOrigin = 1704074400000;

std::int64_t SteppedClockStart(bool savedProfile) {
  const std::string stored = Platform::Preferences::GetString(RunClockKey);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  if (!stored.empty() && error == std::errc{} && end == stored.data() + stored.size() &&
      value >= SteppedClockOrigin)
    return value;
  return savedProfile ? Platform::WallClock::System().UtcNowUnixMilliseconds() : SteppedClockOrigin;
}

// "2024-01-01 00:10:05"
std::string UtcText(std::int64_t unixMs) {
  const auto seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

// A seed as the option writes it: a whole number that fits 32 bits unsigned.
std::optional<std::uint32_t> ParseSeed(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The offline role's log file: never destroyed, so lines logged from static destructors still reach it;
// the exit handler writes what it holds.
Platform::LogFileSink& RunLog() {
  alignas(Platform::LogFileSink) static unsigned char storage[sizeof(Platform::LogFileSink)];
  static Platform::LogFileSink* const sink = [] {
    auto* created = new (storage) Platform::LogFileSink();
    std::atexit([] { RunLog().Flush(); });
    return created;
  }();
  return *sink;
}

// What every role needs before its first scene. A stepped clock's UTC starts at `steppedUtcMs`.
void PrepareProcess(EClock clock = EClock::System, std::int64_t steppedUtcMs = 0) {
  if (clock == EClock::System) {
    Platform::Clock::Default().UseSystemTime();
  } else {
    // Manual time that the frame loop steps; UTC goes on from the given start at the same pace.
    Platform::Clock::Default().SetUtcNowUnixMilliseconds(steppedUtcMs);
  }
  // Errors nobody can receive (a throwing system, a failed task nobody awaits) reach the log.
  Platform::SetUnobservedTaskErrorHandler([](std::exception_ptr error) { Debug::LogException(error); });
  Platform::SetUnhandledErrorHandler([](std::exception_ptr error) { Debug::LogException(error); });
  Korvane::Common::Engine::InstallSettingsFactory();
  // From the first moment: a signal during the start-up is a quit request that the role takes once it
  // can end cleanly, not the signal's default end.
  Platform::Application::InstallQuitSignals();
  // Pausing saves the preferences (the quit saves them in ShutDownProcess).
  Platform::Application::AddPauseListener(
      [](bool paused) { Korvane::Common::Engine::GameSettings::OnApplicationPause(paused); });
}

// Ends what the frame loop left running, in the order the engine would: tasks, scenes, worlds.
void ShutDownProcess() {
  Platform::StandardInput::Stop();
  Korvane::Common::Engine::GameSettings::OnApplicationQuit();
  if (auto* root = Korvane::Common::Engine::GameCoreEngine::Internal::Ref()) root->OnApplicationQuit();
  Platform::Application::SetPlaying(false);
  Platform::TaskScheduler::Main().Reset();
  Platform::SceneManager::ResetMainForTests();
  Platform::World::DisposeAllWorlds();
  Korvane::ECS::ECSBootstrapper::RestorePlayerLoop();
}

int RunFrames() {
  Platform::FrameLoop::Main().Run([] { return !Platform::Application::IsQuitting(); });
  ShutDownProcess();
  return Platform::Application::ExitCode();
}

// A failed offline run says why on stderr, whatever the flags: the scenario's first failed line, else the
// last error the log took.
void ReportFailedRun(int code, const std::optional<std::string_view>& scenario) {
  Platform::LogOutput::Flush();
  const auto& failure = Korvane::Tools::TestScenarioRunner::FirstFailure();
  const std::string lastError = RunLog().LastError();
  if (scenario && failure) {
    const int failed = Korvane::Tools::TestScenarioRunner::FailedLines();
    if (failure->LineNumber > 0) {
      std::fprintf(stderr, "korvane offline: scenario %s failed at line %d (%s): %s; %d line%s failed",
                   std::string(*scenario).c_str(), failure->LineNumber, failure->Line.c_str(),
                   failure->Reason.c_str(), failed, failed == 1 ? "" : "s");
    } else {
      std::fprintf(stderr, "korvane offline: scenario %s failed: %s", std::string(*scenario).c_str(),
                   failure->Reason.c_str());
    }
  } else if (scenario && lastError.empty()) {
    // Quit before the runner took its first line (a signal during the start-up).
    std::fprintf(stderr, "korvane offline: scenario %s did not run to its end",
                 std::string(*scenario).c_str());
  } else {
    std::fprintf(stderr, "korvane offline: the run failed (exit %d)%s%s", code, lastError.empty() ? "" : ": ",
                 lastError.c_str());
  }
  std::fprintf(stderr, "; the log is in '%s'\n", RunLog().Path().c_str());
  std::fflush(stderr);
}

int RunServer(int argc, char** argv) {
  Korvane::Boot::BattleHostBootSettings settings;
  for (int i = 2; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--bind-address" && i + 1 < argc) {
      settings.BindAddress = argv[++i];
    } else {
      std::fprintf(stderr, "korvane: unknown option '%s' for the server role\n\n", argv[i]);
      std::fputs(Usage, stderr);
      return UsageExitCode;
    }
  }
  // Many server processes run on one machine: none keeps preferences in a file they would all share.
  Platform::Preferences::UseMemoryOnly();
  PrepareProcess();
  Korvane::Boot::RegisterBattleHostClasses();
  Korvane::Boot::ReadBattleHostEnvironment([](const char* name) { return std::getenv(name); });
  Korvane::Boot::CreateBattleHostBootScene(settings);
  return RunFrames();
}

// `client` and `offline`: the same start-up; offline forces offline mode.
int RunClient(int argc, char** argv, bool offline) {
  const char* role = offline ? "offline" : "client";
  Korvane::Boot::ClientBootSettings settings;
  settings.ForceOffline = offline;
  std::string dataDir = ".";
  bool scenario = false;
  bool realTime = false;
  bool verbose = false;
  std::optional<std::string_view> scenarioNumber;
  std::optional<std::uint32_t> seed;
  for (int i = 2; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--data-dir" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (option == "--analytics-host" && i + 1 < argc) {
      settings.AnalyticsHost = argv[++i];
    } else if (!offline && option == "--init-host" && i + 1 < argc) {
      // Only a host and port: the value becomes the authority of the service's https address.
      const std::string_view host = argv[++i];
      if (host.empty() || host.size() > 255 || host.find_first_of("/@?# \t\\") != std::string_view::npos) {
        std::fprintf(stderr, "korvane: the init host must be HOST or HOST:PORT (got '%s')\n\n",
                     std::string(host).c_str());
        std::fputs(Usage, stderr);
        return UsageExitCode;
      }
      auto& fetch = Korvane::Network::InitDataManager::Settings();
      fetch.InitDataHost = host;
      fetch.ContentHost = host;
    } else if (offline && option == "--real-time") {
      realTime = true;
    } else if (offline && option == "--seed" && i + 1 < argc) {
      seed = ParseSeed(argv[++i]);
      if (!seed) {
        std::fprintf(stderr, "korvane: the seed must be a whole number from 0 to 4294967295 (got '%s')\n\n",
                     argv[i]);
        std::fputs(Usage, stderr);
        return UsageExitCode;
      }
    } else if (offline && option == "--verbose") {
      verbose = true;
    } else if (offline && option == "--scenario") {
      // A bare option plays scenario 0.
      if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") scenarioNumber = argv[++i];
      if (scenarioNumber && !Korvane::Tools::TestScenarioRunner::ParseWhole(*scenarioNumber)) {
        std::fprintf(stderr, "korvane: the scenario must be a whole number (got '%s')\n\n",
                     std::string(*scenarioNumber).c_str());
        std::fputs(Usage, stderr);
        return UsageExitCode;
      }
      scenario = true;
    } else {
      std::fprintf(stderr, "korvane: unknown option '%s' for the %s role\n\n", argv[i], role);
      std::fputs(Usage, stderr);
      return UsageExitCode;
    }
  }
  if (seed && !scenario) {
    std::fputs("korvane: --seed goes with --scenario\n\n", stderr);
    std::fputs(Usage, stderr);
    return UsageExitCode;
  }
  if (scenario) {
    // Before anything draws: every random source of the run follows this one seed.
    if (!seed) seed = Platform::RunSeed::Fresh();
    Lumora::Utils::RandomManager::SetRunSeed(*seed);
  }
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  if (error || !std::filesystem::is_directory(dataDir)) {
    std::fprintf(stderr, "korvane: the data folder '%s' cannot be used: %s\n", dataDir.c_str(),
                 error ? error.message().c_str() : "not a folder");
    return 1;
  }
  // Two processes on one folder would both write the profile cache and the preferences.
  Platform::FolderLock folderLock;
  std::string lockError;
  if (!folderLock.TryLock(dataDir, &lockError)) {
    std::fprintf(stderr,
                 folderLock.HeldByAnother()
                     ? "korvane: the data folder '%s' is in use by another korvane process (%s)\n"
                     : "korvane: the data folder '%s' cannot be used: %s\n",
                 dataDir.c_str(), lockError.c_str());
    return 1;
  }
  if (offline) {
    // The console keeps to the run's steps; everything else goes to the log file.
    std::string logError;
    const std::string logPath = (std::filesystem::path(dataDir) / "korvane.log").string();
    if (!RunLog().Open(logPath, verbose, &logError)) {
      std::fprintf(stderr, "korvane: the log '%s' cannot be written: %s\n", logPath.c_str(),
                   logError.c_str());
      return 1;
    }
    Platform::LogOutput::SetSink(&RunLog());
  }
  const bool savedProfile =
      std::filesystem::exists(dataDir + std::string(Korvane::Profile::Store::CacheFile::CurrentFileName));
  if (scenario) {
    // A bare option plays the script that fits the folder: the first session, or a returning player.
    if (!scenarioNumber) scenarioNumber = savedProfile ? "1" : "0";
    Korvane::Tools::SetTestLoopIntentFromOption(scenarioNumber);
  }
  // The line on the saved profile comes once it is loaded, naming what it came to.
  settings.Role = role;
  settings.DataDir = dataDir;
  // Before anything reads a setting: the preferences and the profile files live in the data folder.
  Platform::Preferences::SetFilePath((std::filesystem::path(dataDir) / "preferences.json").string());
  Platform::Folders::SetPersistentDataPath(dataDir);
  // From here a crash leaves its report (the last log lines and the player's metadata) in the folder.
  Korvane::Integrations::CrashReport::Install(dataDir);
  const bool stepped = scenario && !realTime;
  const std::int64_t steppedStart = stepped ? SteppedClockStart(savedProfile) : 0;
  PrepareProcess(stepped ? EClock::Stepped : EClock::System, steppedStart);
  // Each web answer on a fixed frame: the stepped frames do not wait for the network otherwise.
  if (stepped) Platform::WebRequestManager::Default().Settings().SettleEachPollSeconds = 30;
  if (scenario) {
    const std::string clock = stepped ? "from " + UtcText(steppedStart) + " UTC on the stepped clock"
                                      : std::string("on the real-time clock");
    std::printf("korvane offline: scenario %s, seed %u, %s; the log is in '%s'\n",
                std::string(*scenarioNumber).c_str(), static_cast<unsigned>(*seed), clock.c_str(),
                RunLog().Path().c_str());
    std::fflush(stdout);
    Debug::Log("[korvane] - scenario " + std::string(*scenarioNumber) + ", seed " + std::to_string(*seed) +
               ", " + clock);
    Korvane::Tools::RunConsole::SetEnabled(true);
  }
  Korvane::Boot::RegisterClientClasses();
  Korvane::View::Triggers::RegisterOnboardingClasses();  // the scenes' onboarding triggers, actions and hints
  // The in-process battle host reads the same known keys as the server.
  Korvane::Boot::ReadBattleHostEnvironment([](const char* name) { return std::getenv(name); });
  Platform::Application::AddPauseListener([](bool paused) {
    if (paused) Platform::Preferences::Save();
  });
  // A scenario answers the real login dialog with its clicks; otherwise the headless screen logs in as a
  // guest.
  settings.InteractiveLogin = scenario;
  Korvane::Boot::CreateClientBootScene(settings);
  // The test lab's scene goes in beside the boot scene before the first frame; its runner plays the
  // scenario the launch intent names and quits with the run's result.
  // The test lab is built-in content (not a downloaded bundle), read before the bundles are mounted.
  Korvane::Common::Core::BuiltInContentLoader builtIn(Platform::SceneManager::Main());
  std::optional<Platform::Task<void>> testLab;
  if (scenario) {
    // Its scripts are text assets of the built-in content; the bundle manager installs its own asset
    // loader once it mounts the bundles.
    Korvane::Common::Core::BuiltInContentLoader::InstallAssetLoader();
    testLab.emplace(Korvane::Tools::StartTestScenarioRunner(builtIn));
  }
  // Nothing in the client takes a signal's quit request the way the battle host's lifetime does: the
  // loop turns it into the quit itself.
  Korvane::Tools::RunSummary summary;
  // The onboarding's scenes go in beside the battles and lobby visits of a player who needs them.
  Korvane::View::Triggers::OnboardingScenes onboarding;
  Platform::FrameLoop::Main().Run([&testLab, &summary, &onboarding] {
    summary.Frame();
    onboarding.Frame();
    if (const std::optional<int> code = Platform::Application::TakeQuitRequest()) {
      // A scenario cut short has not passed, whatever the request's code.
      Korvane::Tools::TestScenarioRunner::Interrupt();
      Platform::Application::Quit(*code);
    }
    if (testLab && testLab->IsCompleted()) {
      try {
        testLab->GetResult();
      } catch (const std::exception& e) {
        Debug::LogError(std::string("[TestScenarioRunner] - the scenario scene did not load: ") + e.what());
        Platform::Application::Quit(1);
      }
      testLab.reset();
    }
    return !Platform::Application::IsQuitting();
  });
  // While the game root still holds the profile cache.
  try {
    std::fputs(summary.Text(Korvane::Game::ProfileCache()).c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvane: the run's summary could not be written: %s\n", e.what());
  }
  std::fflush(stdout);
  ShutDownProcess();
  // Where the next stepped run on this folder takes up the date.
  Platform::Preferences::SetString(RunClockKey,
                                   std::to_string(Platform::Clock::Default().UtcNowUnixMilliseconds()));
  Platform::Preferences::Save();
  int code = Platform::Application::ExitCode();
  // A scenario exits 0 only when its script ran to its end with every line passed, and its progress was
  // saved.
  if (scenario && code == 0 && !Korvane::Tools::TestScenarioRunner::Passed()) code = 1;
  if (scenario && code == 0 && Korvane::Profile::Game::SavesFailed()) code = 1;
  if (offline && code != 0) ReportFailedRun(code, scenarioNumber);
  // The mounted bundles go before the process's static objects, which they point into.
  Lumora::AssetBundles::BundleManager::UnLoadAllBundles(true);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(Usage, stdout);
    return argc < 2 ? 1 : 0;
  }
  if (std::strcmp(argv[1], "server") == 0) return RunServer(argc, argv);
  if (std::strcmp(argv[1], "client") == 0) return RunClient(argc, argv, false);
  if (std::strcmp(argv[1], "offline") == 0) return RunClient(argc, argv, true);
  std::fprintf(stderr, "korvane: the role '%s' is not available in this build\n\n", argv[1]);
  std::fputs(Usage, stderr);
  return UsageExitCode;
}
