// Battle set-up of every battle world, and on a dedicated battle server its record in the battle storage,
// its limits and its supervisor: commands on standard input, "supervisor:" lines on standard output (each
// line whole and flushed; the log stays on standard error). Main thread only; the input is read by the
// platform's worker thread.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

#include "battle/host/game_world.h"
#include "battle/modes/housekeeping_systems.h"
#include "battle/world/entities_world.h"
#include "core/battle_server_environment.h"
#include "core/battle_storage.h"
#include "core/common_game.h"
#include "core/game_core.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "messaging/udp/udp_protocol.h"
#include "network/network_battle_profile_api.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/standard_input.h"
#include "platform/standard_output.h"
#include "platform/task.h"

namespace Korvane::Network {

using Common::Core::BattleServerStat;
using Common::Core::Environment;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using LogType = Lumora::Utils::Logger::LogType;

namespace {

constexpr std::int32_t IdleBattleFrameRate = 5;
constexpr float BattleMaximumStep = 0.5f;          // seconds of game time one frame may take at most
constexpr double BattleInitNetworkWait = 5.0;      // frame seconds the set-up waits for the network start
constexpr double RegistrationReadBackDelay = 1.0;  // real seconds

double RealNow() {
  return Platform::Clock::Default().RealtimeSinceStartup();
}

void Supervisor(const std::string& line) {
  Platform::StandardOutput::WriteLine(line);
}

void SetFrameRate(std::int32_t framesPerSecond) {
  Platform::FrameLoop::Main().SetTargetFrameRate(framesPerSecond);
}

// The design-data id of the first map whose scene is the current map; 0 when none matches.
std::uint16_t CurrentMapId() {
  const auto* state = Common::Engine::Game::StateManager();
  const GDI::GDInfo* info = GDI::GDInfo::Internal::InfoRef;
  if (state == nullptr || info == nullptr || info->Maps() == nullptr) return 0;
  const std::string& scene = state->WorldData().MapName;
  for (const auto& item : info->Maps()->Types()) {
    const auto* map = dynamic_cast<const GDI::MapInfo*>(item.get());
    if (map != nullptr && map->MapScene() == scene) return map->Type().RawUid();
  }
  return 0;
}

std::string ValueOr(const std::optional<std::string>& value, std::string_view fallback = {}) {
  return value ? *value : std::string(fallback);
}

bool IsHost() {
  return NetworkManagerSettings::StartAsBattleHost();
}

// Commands the supervisor may send before the record exists; more are dropped (logged): a supervisor
// does not send dozens of lines in the first seconds.
constexpr std::size_t MaxHeldCommands = 16;

}  // namespace

// A supervisor line as the log shows it: control characters (NUL, CR, ESC of a terminal sequence, DEL,
// the C1 range) and the backslash written as \xNN (C1: \u00NN), so that a line can neither hide text
// nor drive the reader's terminal, and an escape in the log is never the line's own text.
std::string EscapeSupervisorLine(std::string_view line) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool c1 = c == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(line[i + 1]) <= 0x9F;
    if (c1) {
      const auto code = static_cast<unsigned char>(line[++i]);
      out += "\\u00";
      out += Hex[code >> 4];
      out += Hex[code & 0xF];
    } else if (c < 0x20 || c == 0x7F || c == '\\') {
      out += "\\x";
      out += Hex[c >> 4];
      out += Hex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// [SECTION] Start

void NetworkManager::InitBattleServer() {
  if (_networkStarted) return;
  Debug::LogNetwork("[NetworkManager] - Start battle server");
  if (BattleApiInitRoutine) Battle::GameWorld::AdditionalApiInit = BattleApiInitRoutine;
  if (_quitListener == 0)
    _quitListener = Platform::Application::AddQuitListener([this](int) { OnApplicationQuit(); });
  _commandReader = ReadStdInCommandAsync();
  _lifetimeCheck = CheckBattleServerLifeTime();
  // SIGTERM and SIGINT end the host as "terminate" does.
  Platform::Application::InstallQuitSignals();
  _quitWatch = WatchQuitRequests();
  _networkStarted = true;
}

SessionStatistics NetworkManager::ReadSessionStatistics(const Battle::GameWorld& world) {
  SessionStatistics stats;
  Platform::World* server = world.ServerWorld();
  if (server == nullptr || !server->IsCreated()) return stats;
  // The game modes' once-a-second pass counts what the host reports; a world without it reports nothing.
  const auto* counted = server->GetExistingSystem<Battle::GameModes::SessionStatsSystem>();
  if (counted == nullptr) return stats;
  stats.SessionsCount = counted->SessionsCount();
  stats.PlayersCount = counted->PlayersCount();
  stats.SessionsFinished = counted->SessionsFinished();
  return stats;
}

// [SECTION] Battle set-up

void NetworkManager::UseBattleProfileApi(Battle::GameWorld* world) {
  if (!_battleProfileApi) {
    NetworkBattleProfileApi::Settings upload;
    upload.TimeoutSeconds = UploadTimeoutSeconds;
    _battleProfileApi = std::make_unique<NetworkBattleProfileApi>(upload);
  }
  if (world != nullptr) world->SetBattleProfileApi(_battleProfileApi.get());
}

bool NetworkManager::BattleTransportRunning() const {
  // The UDP transport logs its own cause (address in use, no such address) and keeps no library host.
  const auto* udp = dynamic_cast<const Stack::UdpProtocol*>(_battleProtocol.get());
  return _battleProtocol != nullptr && (udp == nullptr || udp->MainPeer() != nullptr);
}

bool NetworkManager::KeyHeldByLiveHost(Battle::GameWorld* world, const std::string& key, std::int64_t nowMs) {
  Common::Core::IBattleStorage* storage = world != nullptr ? world->BattleStorage() : nullptr;
  if (storage == nullptr) return false;
  std::shared_ptr<BattleServerStat> existing;
  try {
    if (!storage->GetOneBattleServer(key, existing) || existing == nullptr) return false;
  } catch (const std::exception& error) {
    // Unknown: the record is written as before; the store's own errors are logged at each write.
    Debug::LogError(std::string("[NetworkManager] - BattleApiInitRoutine: record lookup failed: ") +
                    error.what());
    return false;
  }
  // Every status but "stopped" is refreshed every 5 s while its host lives (a stopped record is dated 5 s
  // back on purpose); a record older than the alive window is a dead host's and may be taken over.
  const std::int64_t age = nowMs - existing->LastUpdateUTCTicks;
  // A small lead (another machine's clock) still counts.
  return existing->Status != BattleServerStat::StatusStopped && age > -BattleServerStat::AliveWindowMs &&
         age < BattleServerStat::AliveWindowMs;
}

std::string NetworkManager::BattleServerKeyNow() const {
  return Common::Core::BattleServerKey(_battleServerStat->BattleHost, _battleServerStat->ExternalPort,
                                       _battleServerStat->ServiceCountries);
}

Platform::Task<void> NetworkManager::StoreBattleServerStat() {
  Battle::GameWorld* world = Battle::GameWorld::Current();
  Common::Core::IBattleStorage* storage = world != nullptr ? world->BattleStorage() : nullptr;
  if (storage == nullptr || !_battleServerStat) co_return;
  const std::string key = BattleServerKeyNow();
  // A copy: the storage keeps what it was given, and the next update must not change it behind its back.
  auto copy = std::make_shared<BattleServerStat>(*_battleServerStat);
  try {
    Platform::Task<bool> stored = storage->SetOneBattleServer(key, copy);
    (void)co_await stored;
  } catch (const std::exception& error) {
    // Written again at the next update.
    Debug::LogError(std::string("[NetworkManager] - StoreBattleServerStat: ") + error.what());
  }
}

bool NetworkManager::EndUnderWay() const {
  return _terminating || Platform::Application::IsQuitting() || Platform::Application::QuitRequested();
}

Platform::Task<void> NetworkManager::BattleApiInit() {
  std::weak_ptr<int> alive = _aliveToken;
  const bool isHost = IsHost();
  if (isHost) {
    // A "terminate" or SIGTERM that came first ends the host before it serves: no state is announced and
    // no record stored (the quit stores none either, as there is none).
    const auto ended = [this] {
      if (!EndUnderWay()) return false;
      Debug::Log(Modules::Network,
                 "[NetworkManager] - BattleApiInitRoutine: the host is ending, it does not register");
      return true;
    };
    if (ended()) co_return;
    // The transport comes first: a host that cannot serve must never announce a state nor register.
    Battle::GameWorld* world = Battle::GameWorld::Current();
    UseBattleProfileApi(world);
    // The chain exists before the protocol runs, so the first peer already has a receiver.
    CreateBattleStack(true);
    StartUpBattleProtocol(true);
    if (!BattleTransportRunning()) {
      Debug::LogError(Lumora::StringFormat(
          "[NetworkManager] - BattleApiInitRoutine: the battle transport did not start on port {0}; this "
          "host cannot serve and exits",
          _battleBindPort.value_or(BattlePort)));
      Platform::Application::Quit(CannotServeExitCode);
      co_return;
    }

    _battleServerRunStartTime = std::numeric_limits<float>::infinity();
    auto stat = std::make_shared<BattleServerStat>();
    stat->LastUpdateUTCTicks = Common::Core::UtcNowUnixMilliseconds();
    stat->MapId = CurrentMapId();
    const std::string launch = ValueOr(Environment::LaunchState);
    stat->Status = launch.empty() ? std::string(BattleServerStat::StatusActive) : launch;
    stat->LocalIp = ValueOr(Environment::LocalIp);
    stat->HostType = ValueOr(Environment::HostType);
    stat->HostName = ValueOr(Environment::HostName);
    stat->BattleHost = ValueOr(Environment::BattleHost, Environment::DefaultBattleHost);
    stat->ServiceCountries = ValueOr(Environment::ServiceCountries, "default");
    stat->Port = BattlePort;
    stat->ExternalPort = ExternalBattlePort;
    const std::string ownKey =
        Common::Core::BattleServerKey(stat->BattleHost, stat->ExternalPort, stat->ServiceCountries);
    if (KeyHeldByLiveHost(world, ownKey, stat->LastUpdateUTCTicks)) {
      Debug::LogError("[NetworkManager] - BattleApiInitRoutine: another live host holds the record " +
                      ownKey + "; this host does not register and exits");
      Platform::Application::Quit(CannotServeExitCode);
      co_return;
    }
    if (ended()) co_return;
    if (Common::Core::IsLoopbackHost(stat->BattleHost)) {
      Debug::Log(Modules::Network, LogType::Warning,
                 "[NetworkManager] - BattleApiInitRoutine: the record names the loopback host " +
                     stat->BattleHost +
                     ": players on other machines reach this server only through a match maker whose "
                     "MATCH_MAKER_BATTLE_HOST names its address; set BATTLE_HOST to the address players use");
    }

    // Commands the supervisor sent before the record existed take effect now. An exit wins: the host
    // starts out, never announces itself as serving, and retires once the lifetime check finds no session.
    std::vector<std::string> held = std::move(_heldCommands);
    _heldCommands.clear();
    if (std::find(held.begin(), held.end(), "exit") != held.end()) {
      Supervisor("supervisor:exit");
      Debug::Log(Modules::Network, "[NetworkManager] - ReadStdInCommandAsync: Exit");
      stat->Status = std::string(BattleServerStat::StatusOut);
    }
    if (ended()) co_return;
    const bool active = stat->Status == BattleServerStat::StatusActive;
    SetFrameRate(active ? ActiveBattleFrameRate : IdleBattleFrameRate);
    Platform::FrameLoop::Main().SetMaximumDeltaTime(BattleMaximumStep);
    Supervisor("supervisor:state:" + stat->Status);
    Debug::Log(Modules::Network,
               "[NetworkManager] - BattleApiInitRoutine: Starting in state: " + stat->Status);
    if (active) _battleServerRunStartTime = static_cast<float>(RealNow());
    _battleServerStat = stat;
    for (const std::string& line : held) {
      if (line == "exit") continue;
      Platform::Task<void> handled = HandleCommand(line);
      co_await handled;
      if (alive.expired()) co_return;
    }
    // An end that came meanwhile: the quit stores the record as "stopped", never "active" first.
    if (EndUnderWay()) co_return;
    Debug::Log(
        Modules::Network,
        Lumora::StringFormat("[NetworkManager] - BattleApiInitRoutine: Register Battle Server To Port {0}",
                             _battleServerStat->Port));
    co_await StoreBattleServerStat();
    if (alive.expired() || EndUnderWay()) co_return;
    Platform::Task<void> pause = Platform::Delay(RegistrationReadBackDelay, Platform::EDelayType::Realtime);
    co_await pause;
    if (alive.expired() || EndUnderWay()) co_return;
    world = Battle::GameWorld::Current();
    std::shared_ptr<BattleServerStat> stored;
    const std::string key = BattleServerKeyNow();
    bool read = false;
    try {
      read = world != nullptr && world->BattleStorage() != nullptr &&
             world->BattleStorage()->GetOneBattleServer(key, stored) && stored != nullptr;
    } catch (const std::exception& error) {
      Debug::LogError(std::string("[NetworkManager] - BattleApiInitRoutine: read back failed: ") +
                      error.what());
    }
    // The storage's copy wins only when it is this host's own record; otherwise the own one stays.
    if (read && stored->BattleHost == _battleServerStat->BattleHost &&
        stored->ExternalPort == _battleServerStat->ExternalPort) {
      auto copy = std::make_shared<BattleServerStat>(*stored);
      // A command that arrived during the wait (an activation, an exit) is newer than the stored copy.
      copy->Status = _battleServerStat->Status;
      _battleServerStat = std::move(copy);
    } else {
      Debug::Log(Modules::Network, LogType::Warning,
                 "[NetworkManager] - BattleApiInitRoutine: the stored record under " + key +
                     " is missing or another host's; the own record is kept");
    }
    Debug::LogNetwork(Lumora::StringFormat(
        "[NetworkManager] - BattleApiInitRoutine: Registration Success: Port {0}", _battleServerStat->Port));
    _battleConnectionStatus = BattleConnectionStatus::Unknown;
    Debug::Log(Modules::Network, "[NetworkManager] - BattleApiInitRoutine, init finished");
    co_return;
  }

  if (!isHost && _battlePeer != nullptr) {
    Disconnect();
    IsBattleOnline = false;
    _battleConnectionStatus = BattleConnectionStatus::Default;
    Debug::Log(Modules::Network, LogType::Warning,
               Lumora::StringFormat("[NetworkManager] - BattleApiInitRoutine Status: {0}",
                                    ToString(_battleConnectionStatus)));
  }
  if (!isHost) {
    const auto* state = Common::Engine::Game::StateManager();
    const bool offline = state != nullptr && state->WorldData().IsOfflineGame();
    if (offline || NetworkManagerSettings::ConnectMode() != EConnectMode::Inet) {
      Debug::Log(Modules::Network, "[NetworkManager] - Skip Network start");
      co_return;
    }
  }

  UseBattleProfileApi(Battle::GameWorld::Current());
  StartUpBattleProtocol(false);

  auto& clock = Platform::Clock::Default();
  const double waitStart = clock.Time();
  while (!_networkStarted && clock.Time() - waitStart < BattleInitNetworkWait) {
    co_await Platform::NextFrame();
    if (alive.expired()) co_return;
  }
  if (!_networkStarted) {
    Debug::LogError("[NetworkManager] - BattleApiInitRoutine: Can not start network!!!");
    co_return;
  }
  CreateBattleStack(false);
  _battleConnectionStatus = BattleConnectionStatus::Unknown;
  Debug::Log(Modules::Network, "[NetworkManager] - BattleApiInitRoutine, init finished");
}

// [SECTION] Lifetime check

Platform::Task<void> NetworkManager::CheckBattleServerLifeTime() {
  std::weak_ptr<int> alive = _aliveToken;
  Debug::Log(Modules::Network, "[NetworkManager] - CheckBattleServerLifeTime");
  if (!IsHost()) co_return;
  for (;;) {
    // Real time: a slow frame (the step is capped at 0.5 s) must not stretch the 6 s alive window.
    Platform::Task<void> wait =
        Platform::Delay(BattleServerStat::BattleInfoUpdatePeriod, Platform::EDelayType::Realtime);
    co_await wait;
    if (alive.expired() || _terminating || Platform::Application::IsQuitting()) co_return;
    bool quit = false;
    Platform::Task<void> step = LifetimeStep(quit);
    co_await step;
    if (alive.expired() || quit) co_return;
  }
}

Platform::Task<void> NetworkManager::LifetimeStep(bool& quit) {
  std::weak_ptr<int> alive = _aliveToken;
  Battle::GameWorld* world = Battle::GameWorld::Current();
  if (world == nullptr || !_battleServerStat) co_return;
  const SessionStatistics stats = ReadSessionStatistics(*world);
  BattleServerStat& stat = *_battleServerStat;
  stat.LastUpdateUTCTicks = Common::Core::UtcNowUnixMilliseconds();
  stat.PlayingSessions = stats.SessionsCount;
  stat.PlayingUsers = stats.PlayersCount;
  stat.ServiceCountries = ValueOr(Environment::ServiceCountries, "default");

  const bool out = stat.Status == BattleServerStat::StatusOut;
  const bool overTime =
      RealNow() > static_cast<double>(_battleServerRunStartTime) + BattleMinutesLimit * 60.0;
  const bool enoughSessions = stats.SessionsFinished >= BattleSessionsLimit;
  if (out || overTime || enoughSessions || stat.Status == BattleServerStat::StatusStopped) {
    if (!out && stat.Status != BattleServerStat::StatusStopped) Supervisor("supervisor:state:out");
    stat.Status = std::string(BattleServerStat::StatusOut);
    const auto lastEnd = world->LastSessionEnd();
    const auto now = Common::Core::UtcNow();
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(lastEnd - now).count();
    Debug::LogNetwork(
        Lumora::StringFormat("[NetworkManager] - Update: Shutting Down. Sessions Count: {0} TimeLeft: {1} ",
                             stats.SessionsCount, left));
    if (stats.SessionsCount == 0 || now > lastEnd) stat.Status = std::string(BattleServerStat::StatusStopped);
  }
  Supervisor(
      Lumora::StringFormat("supervisor:users:{0}:sessions:{1}", stat.PlayingUsers, stat.PlayingSessions));
  co_await StoreBattleServerStat();
  if (alive.expired()) co_return;
  if (_battleServerStat->Status == BattleServerStat::StatusStopped) {
    Debug::LogNetwork("[NetworkManager] - Update: Quit After All Sessions Ended");
    quit = true;
    Platform::Task<void> uploads = WaitForPendingUploads();
    co_await uploads;
    if (alive.expired() || _terminating) co_return;
    Platform::Application::Quit(0);
  }
}

Platform::Task<void> NetworkManager::WaitForPendingUploads() {
  std::weak_ptr<int> alive = _aliveToken;
  const double until = RealNow() + UploadTimeoutSeconds;
  Platform::Task<void> wait = Platform::WaitUntil([this, alive, until] {
    return alive.expired() || !_battleProfileApi || _battleProfileApi->PendingCount() == 0 ||
           RealNow() >= until;
  });
  co_await wait;
  if (!alive.expired() && _battleProfileApi && _battleProfileApi->PendingCount() != 0)
    Debug::LogError(
        Lumora::StringFormat("[NetworkManager] - WaitForPendingUploads: {0} result uploads still "
                             "pending after {1} s; quitting without them",
                             _battleProfileApi->PendingCount(), UploadTimeoutSeconds));
}

// [SECTION] Quit

Platform::Task<void> NetworkManager::TerminateAsync() {
  if (_terminating) co_return;
  _terminating = true;
  std::weak_ptr<int> alive = _aliveToken;
  // Every running session goes to its end: its players' results are stored as the modes do at a match end.
  for (auto [entity, record] : Battle::EntitiesWorld::EnumerateSessions(false)) {
    if (!record.IsHost || record.State() >= Battle::GameModes::GameMode::EState::Ending) continue;
    record.SetState(Battle::GameModes::GameMode::EState::Ending);
    Battle::EntitiesWorld::SetGameSession(record);
  }
  // Two frames: the game modes take the sessions into their ending and start the uploads.
  for (int i = 0; i < 2; ++i) {
    co_await Platform::NextFrame();
    if (alive.expired()) co_return;
  }
  Platform::Task<void> uploads = WaitForPendingUploads();
  co_await uploads;
  Platform::Application::Quit(0);
}

Platform::Task<void> NetworkManager::WatchQuitRequests() {
  std::weak_ptr<int> alive = _aliveToken;
  Platform::Task<void> requested = Platform::WaitUntil([alive] {
    return alive.expired() || Platform::Application::IsQuitting() ||
           Platform::Application::TakeQuitRequest().has_value();
  });
  co_await requested;
  if (alive.expired() || Platform::Application::IsQuitting()) co_return;
  Debug::LogNetwork("[NetworkManager] - WatchQuitRequests: quit requested");
  Platform::Task<void> terminate = TerminateAsync();
  co_await terminate;
}

void NetworkManager::OnApplicationQuit() {
  Platform::StandardInput::Stop();
  if (IsHost() && _battleServerStat) {
    _battleServerStat->LastUpdateUTCTicks = Common::Core::UtcNowUnixMilliseconds() - 5000;
    _battleServerStat->PlayingSessions = 0;
    _battleServerStat->PlayingUsers = 0;
    _battleServerStat->Status = std::string(BattleServerStat::StatusStopped);
    Battle::GameWorld* world = Battle::GameWorld::Current();
    if (Common::Core::IBattleStorage* storage = world != nullptr ? world->BattleStorage() : nullptr) {
      try {
        // No frame polls the answer any more: it is collected here, bounded, so that a stored record is
        // not reported as failed when the client closes with the answer unread.
        Platform::Task<bool> stored = storage->SetOneBattleServer(
            BattleServerKeyNow(), std::make_shared<BattleServerStat>(*_battleServerStat));
        const bool answered = storage->FlushWrites(QuitStoreWait);
        if (const std::exception_ptr failure = stored.Exception()) {
          try {
            std::rethrow_exception(failure);
          } catch (const std::exception& error) {
            Debug::LogError(std::string("[NetworkManager] - OnApplicationQuit: the stopped record was not "
                                        "stored: ") +
                            error.what());
          }
        } else if (!answered || !stored.IsCompleted()) {
          Debug::Log(
              Modules::Network, LogType::Warning,
              Lumora::StringFormat("[NetworkManager] - OnApplicationQuit: the store did not answer the "
                                   "stopped record within {0} ms",
                                   QuitStoreWait.count()));
        }
      } catch (const std::exception& error) {
        Debug::LogError(std::string("[NetworkManager] - OnApplicationQuit: ") + error.what());
      }
    }
  }
  // Pending sends get a moment to leave; a test's manual clock has no sends in flight to wait for.
  if (Platform::Clock::Default().Source() == Platform::Clock::ESource::System)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// [SECTION] Supervisor commands

Platform::Task<void> NetworkManager::ReadStdInCommandAsync() {
  std::weak_ptr<int> alive = _aliveToken;
  Debug::Log(Modules::Network, "[NetworkManager] - ReadStdInCommandAsync Routine Started");
  Platform::StandardInput::Start(SupervisorInput);
  for (;;) {
    Debug::Log(Modules::Network, "[NetworkManager] - ReadStdInCommandAsync: Start Listen Command");
    Platform::Task<std::optional<std::string>> next = Platform::StandardInput::ReadLineAsync();
    std::optional<std::string> line = co_await next;
    if (alive.expired() || Platform::Application::IsQuitting()) co_return;
    if (!line) {
      // Without a supervisor (input closed) the host still serves until its limits.
      Debug::Log(Modules::Network,
                 "[NetworkManager] - ReadStdInCommandAsync: End of input, the command reader stops");
      co_return;
    }
    // The worker thread read the line; it is handled here, on the main thread.
    Debug::Log(Modules::Network,
               Lumora::StringFormat(
                   "[NetworkManager] - ReadStdInCommandAsync: Command Received: {0} on main Thread: {1}",
                   EscapeSupervisorLine(*line), "False"));
    Debug::Log(Modules::Network,
               Lumora::StringFormat("[NetworkManager] - ReadStdInCommandAsync: Switched to main thread: {0}",
                                    "True"));
    try {
      Platform::Task<void> handled = HandleCommand(*line);
      co_await handled;
    } catch (const std::exception& error) {
      Debug::LogException(error);
      co_return;
    }
  }
}

void NetworkManager::HoldCommand(const std::string& line) {
  if (_heldCommands.size() >= MaxHeldCommands) {
    Debug::Log(
        Modules::Network, LogType::Warning,
        "[NetworkManager] - ReadStdInCommandAsync: too many commands before the registration, dropped: " +
            line);
    return;
  }
  _heldCommands.push_back(line);
  Debug::Log(Modules::Network, "[NetworkManager] - ReadStdInCommandAsync: " + line +
                                   " is held until the server has its record");
}

Platform::Task<void> NetworkManager::HandleCommand(const std::string& line) {
  std::weak_ptr<int> alive = _aliveToken;
  BattleServerStat* stat = _battleServerStat.get();
  if (line == "help") {
    Debug::Log(Modules::Network,
               "[NetworkManager] - ReadStdInCommandAsync: Commands:\n"
               "state:active - make battle active\n"
               "exit - soft exit after end all sessions\n"
               "terminate - quit now");
  } else if (line == "exit") {
    if (stat == nullptr) {
      HoldCommand(line);
    } else if (stat->Status == BattleServerStat::StatusOut ||
               stat->Status == BattleServerStat::StatusStopped) {
      // A status never goes back from "out" or "stopped": nothing changes, so nothing is acknowledged.
      Debug::Log(Modules::Network, "[NetworkManager] - ReadStdInCommandAsync: Exit: already " + stat->Status);
    } else {
      Supervisor("supervisor:exit");
      Debug::Log(Modules::Network, "[NetworkManager] - ReadStdInCommandAsync: Exit");
      stat->Status = std::string(BattleServerStat::StatusOut);
      Supervisor("supervisor:state:out");
    }
  } else if (line == "terminate") {
    Supervisor("supervisor:terminate");
    Debug::Log(Modules::Network, "[NetworkManager] - ReadStdInCommandAsync: Terminate");
    Platform::Task<void> terminate = TerminateAsync();
    co_await terminate;
  } else if (line == "state:active" && stat == nullptr) {
    HoldCommand(line);
  } else if (line == "state:active") {
    const std::string status = stat != nullptr ? stat->Status : std::string();
    if (stat != nullptr && status != BattleServerStat::StatusActive &&
        status != BattleServerStat::StatusOut && status != BattleServerStat::StatusStopped) {
      stat->Status = std::string(BattleServerStat::StatusActive);
      _battleServerRunStartTime = static_cast<float>(RealNow());
      SetFrameRate(ActiveBattleFrameRate);
      try {
        Platform::Task<void> reload = Common::Core::GameCore::LoadAndUpdateGdInfo(
            std::to_string(Common::Core::GameCore::InfoVersion()));
        co_await reload;
      } catch (const std::exception& error) {
        Debug::LogError(std::string("[NetworkManager] - ReadStdInCommandAsync: design data reload failed: ") +
                        error.what());
      }
      if (alive.expired()) co_return;
      Supervisor("supervisor:state:active");
    } else {
      if (status == BattleServerStat::StatusActive) {
        SetFrameRate(ActiveBattleFrameRate);
        if (std::isinf(_battleServerRunStartTime)) _battleServerRunStartTime = static_cast<float>(RealNow());
      }
      Debug::Log(Modules::Network,
                 "[NetworkManager] - ReadStdInCommandAsync: Can not activate. current state is: " + status);
    }
  }
}

}  // namespace Korvane::Network
