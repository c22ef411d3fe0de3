// Entry point of the one Korvane executable; the role is chosen by the first argument. Each role sets up
// the process (system time, the error sinks, the player settings factory), installs its classes, builds
// its first scene and runs the frame loop until a quit; main returns the quit's exit code.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "boot/startup/battle_host_boot.h"
#include "core/ecs_bootstrapper.h"
#include "core/game_core_engine.h"
#include "core/game_settings.h"
#include "framework/logger.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/ecs_system.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "platform/scene.h"
#include "platform/standard_input.h"
#include "platform/task_scheduler.h"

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
    "\n"
    "The server reads its settings from the environment (BATTLE_MAP, BATTLE_PORTS, EXTERNAL_PORTS,\n"
    "BATTLE_STORAGE_TYPE ram|db, BATTLE_STORAGE_LOCATION, SCALER, ...); its battle storage is in memory\n"
    "unless BATTLE_STORAGE_TYPE says otherwise. It ends on \"terminate\", SIGTERM or SIGINT.\n";

constexpr int UsageExitCode = 2;

using Lumora::Utils::Logger::Debug;

// What every role needs before its first scene.
void PrepareProcess() {
  Platform::Clock::Default().UseSystemTime();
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
  PrepareProcess();
  Korvane::Boot::RegisterBattleHostClasses();
  Korvane::Boot::ReadBattleHostEnvironment([](const char* name) { return std::getenv(name); });
  Korvane::Boot::CreateBattleHostBootScene(settings);
  return RunFrames();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(Usage, stdout);
    return argc < 2 ? 1 : 0;
  }
  if (std::strcmp(argv[1], "server") == 0) return RunServer(argc, argv);
  std::fprintf(stderr, "korvane: the role '%s' is not available in this build\n\n", argv[1]);
  std::fputs(Usage, stderr);
  return UsageExitCode;
}
