// The battle host at scale, started the way `korvane server` starts: the host role's classes and boot
// scene, its environment (battle port on 127.0.0.1, storage in memory, the analytics and metrics
// collectors on a closed loopback port), the headless world prefab with the UDP transport and the host
// channel stack (receiver, session peers, network send), and the default log settings: every module on,
// the log written as the stderr sink writes it (to /dev/null here) and counted.
// The host serves Hotel; sessions are spawned through the world root as the battle receiver spawns a match:
// the Hotel team deathmatch, here with 16 seats, all bots, and too long to end within a run; they play for
// real (shots, hits, deaths, respawns). One host serves every benchmark of the run; each size's sessions are
// destroyed after it.
//
// Sizes: KORVANE_HOST_SESSIONS, a comma list (default "100,1000,4092"; 4092 is the session table's last id).
// Per size: frames per second on one core (the thread's CPU time of 15 frames, one game second, median of
// the groups), µs per session-frame, the frame rate over the active host's 15 fps, log bytes and lines
// per hosted session-minute, deaths per session-minute (proof that the bots fight), allocations per frame
// (every thread: the metrics agent's sender counts too). The ratio benchmark alternates the smallest and
// the largest size and reports the per-session cost of the largest over the smallest. The match benchmark
// plays whole bot matches of the shipped design data (its seats, its duration) from spawn to the end of
// every session and reports the log of a hosted session-minute.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/host/game_world.h"
#include "battle/world/entities_world.h"
#include "battle/world/game_mode_data.h"
#include "bench_support.h"
#include "boot/startup/battle_host_boot.h"
#include "core/ecs_bootstrapper.h"
#include "core/game_core_engine.h"
#include "core/game_settings.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "gamedata/battle_match_setting.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/standard_input.h"
#include "platform/standard_output.h"
#include "platform/task_scheduler.h"
#include "testing/alloc_counter.h"

namespace {

using namespace Korvane;
using Battle::EntitiesWorld;
using Battle::GameWorld;
namespace GameModes = Battle::GameModes;

constexpr int HostRate = 15;  // frames per second of an active host
constexpr double FrameStep = 1.0 / HostRate;
constexpr int WarmUpFrames = 90;  // six seconds: Init, Starting, the 16 spawn frames, the first fights
constexpr GDI::EntityType HotelTeamDeathMatch{0xC002};
constexpr std::uint8_t Level = 5;
constexpr std::uint8_t Tier = 1;

// [SECTION] The log as the server writes it, counted

class CountingSink final : public Platform::ILogSink {
 public:
  // The log goes to KORVANE_HOST_LOG when that names a file (to read what the host logs), else nowhere.
  CountingSink() : _null(Open()), _out(_null != nullptr ? _null : stderr) {}
  ~CountingSink() override {
    _out.Flush();
    if (_null != nullptr) std::fclose(_null);
  }
  void Log(Platform::LogType type, std::string_view message, const void* context) override {
    Count(std::string_view(Platform::ToString(type)).size(), message.size());
    _out.Log(type, message, context);
  }
  void LogException(std::string_view message, const void* context) override {
    Count(std::string_view("Exception").size(), message.size());
    _out.LogException(message, context);
  }
  void DrawLine(const std::array<float, 3>&, const std::array<float, 3>&, const std::array<float, 4>&,
                float) override {}
  void Flush() override { _out.Flush(); }

  std::size_t Bytes() const { return _bytes.load(std::memory_order_relaxed); }
  std::size_t Lines() const { return _lines.load(std::memory_order_relaxed); }

 private:
  void Count(std::size_t type, std::size_t message) {
    _bytes.fetch_add(type + message + 4, std::memory_order_relaxed);  // "[", "] ", the line end
    _lines.fetch_add(1, std::memory_order_relaxed);
  }
  static std::FILE* Open() {
    const char* path = std::getenv("KORVANE_HOST_LOG");
    return std::fopen(path != nullptr && *path != '\0' ? path : "/dev/null", "w");
  }
  std::FILE* _null;
  Platform::BufferedStreamSink _out;
  std::atomic<std::size_t> _bytes{0};
  std::atomic<std::size_t> _lines{0};
};

// [SECTION] The host

std::uint16_t FreeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

class Server {
 public:
  static Server& Get() {
    static Server server;
    return server;
  }

  bool Ready() const { return _ready; }
  CountingSink& Log() { return _log; }
  GameWorld& World() const { return *GameWorld::Current(); }

  void Frame() {
    Platform::FrameLoop::Main().StepFrame(FrameStep);
    Platform::LogOutput::Flush();  // as the program's frame loop does after each frame
  }
  // CPU seconds of the calling thread over one game second of frames.
  double SecondOfFrames() {
    return Bench::ThreadSeconds([&] {
      for (int f = 0; f < HostRate; ++f) Frame();
    });
  }

  // Sessions 1 … count, each a match the receiver would spawn; true when all were made.
  bool Spawn(int count, const GameModes::BattleMatchSetting& setting) {
    for (int s = 1; s <= count; ++s) {
      const auto id = static_cast<std::uint16_t>(s);
      if (!World().SpawnServerSession(static_cast<std::uint32_t>(10000 + s), id, setting.MatchId(), Level,
                                      Tier, setting, {}, {}))
        return false;
    }
    return true;
  }
  void DestroyAll() {
    for (int s = 1; s < Battle::PlayerId::SessionsCapacity; ++s)
      EntitiesWorld::DestroySession(static_cast<std::uint16_t>(s));
    for (int f = 0; f < HostRate; ++f) Frame();
  }
  int RunningSessions() const {
    int count = 0;
    for (int s = 1; s < Battle::PlayerId::SessionsCapacity; ++s)
      count += EntitiesWorld::SessionExists(static_cast<std::uint16_t>(s)) ? 1 : 0;
    return count;
  }
  // Deaths counted by the score tables of every running session.
  static std::size_t Deaths() {
    std::size_t deaths = 0;
    GameModes::GameModeData record;
    for (int s = 1; s < Battle::PlayerId::SessionsCapacity; ++s) {
      if (!EntitiesWorld::TryGetGameSession(static_cast<std::uint16_t>(s), record)) continue;
      for (int slot = 0; slot < GameModes::ScoreTable::Capacity; ++slot)
        deaths += record.Score.Table[slot].Death;
    }
    return deaths;
  }

 private:
  // As the program ends after its frame loop: the supervisor reader, the quit, tasks, scenes, worlds.
  ~Server() {
    for (int& fd : _input) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
    Platform::StandardInput::Stop();
    Korvane::Common::Engine::GameSettings::OnApplicationQuit();
    if (auto* root = Korvane::Common::Engine::GameCoreEngine::Internal::Ref()) root->OnApplicationQuit();
    Platform::Application::SetPlaying(false);
    Platform::TaskScheduler::Main().Reset();
    Platform::SceneManager::ResetMainForTests();
    Platform::World::DisposeAllWorlds();
    ECS::ECSBootstrapper::RestorePlayerLoop();
    Platform::LogOutput::Flush();
    Platform::LogOutput::SetSink(nullptr);
  }
  Server() {
    Platform::Preferences::UseMemoryOnly();
    Platform::LogOutput::SetSink(&_log);
    Korvane::Common::Engine::InstallSettingsFactory();
    Lumora::Utils::RandomManager::SeedForTests(73);
    Boot::RegisterBattleHostClasses();
    if (::pipe(_input) != 0) return;  // the supervisor's input: never written, never closed
    const std::uint16_t port = FreeUdpPort();
    const std::map<std::string, std::string> environment{
        {"BATTLE_PORTS", "[" + std::to_string(port) + "]"},
        // The map of the matches below: a host serves one map.
        {"BATTLE_MAP", "Map_Hotel"},
        // Nothing leaves the machine: the collectors are a closed port of the loopback.
        {"PULSEGRID_URL", "https://127.0.0.1:9"},
        {"TRACEGRID_URL", "https://127.0.0.1:9/monitor/receive"},
        // The host must not retire in the middle of a run: it hosts every benchmark's sessions.
        {"BATTLE_SESSIONS_LIMIT", "1000000"},
        {"BATTLE_MINUTES_LIMIT", "100000"},
    };
    Boot::ReadBattleHostEnvironment([&](const char* name) -> const char* {
      const auto found = environment.find(name);
      return found == environment.end() ? nullptr : found->second.c_str();
    });
    Boot::BattleHostBootSettings settings;
    settings.BindAddress = "127.0.0.1";
    settings.SupervisorInput = _input[0];
    Boot::CreateBattleHostBootScene(settings);
    for (int i = 0; i < 600 && !_ready; ++i) {
      Frame();
      const GameWorld* world = GameWorld::Current();
      _ready = world != nullptr && world->ReadyToConnection() && world->IsMapLoaded() &&
               world->ServerWorld() != nullptr && Platform::FrameLoop::Main().TargetFrameRate() == HostRate;
    }
  }

  CountingSink _log;
  Platform::StandardOutputCapture _supervisor;  // "supervisor:" lines stay out of the bench's report
  int _input[2] = {-1, -1};
  bool _ready = false;
};

// The shipped Hotel team deathmatch with 16 seats (8 a side, every one a bot) on the near and the far lines
// (a team mode: a pawn holds its point, not its whole group, so 16 find room) and a duration no run reaches.
GameModes::BattleMatchSetting ScaleSetting() {
  GameModes::BattleMatchSetting setting(HotelTeamDeathMatch, 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  setting._players = GDI::EPlayerCount::_8x8;
  setting._linesTeamR = GDI::EShootingLine::RNearFar;
  setting._linesTeamB = GDI::EShootingLine::BNearFar;
  setting._duration = 65535;
  return setting;
}

// [SECTION] Sizes

std::vector<int> Sizes() {
  std::vector<int> sizes;
  const char* text = std::getenv("KORVANE_HOST_SESSIONS");
  std::string list = text != nullptr && *text != '\0' ? text : "100,1000,4092";
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const int size = std::atoi(list.substr(start, comma - start).c_str());
    if (size >= 1 && size < Battle::PlayerId::SessionsCapacity) {
      sizes.push_back(size);
    } else {
      std::fprintf(stderr, "KORVANE_HOST_SESSIONS: '%s' is no size from 1 to %d; skipped\n",
                   list.substr(start, comma - start).c_str(), Battle::PlayerId::SessionsCapacity - 1);
    }
    start = comma + 1;
  }
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

bool Prepare(benchmark::State& state, Server& server) {
  if (!server.Ready()) {
    state.SkipWithError("the battle host did not become ready");
    return false;
  }
  return true;
}

// [SECTION] Benchmarks

void BM_HostFrame(benchmark::State& state) {
  Server& server = Server::Get();
  if (!Prepare(state, server)) return;
  const int sessions = static_cast<int>(state.range(0));
  if (!server.Spawn(sessions, ScaleSetting())) {
    state.SkipWithError("a session could not be spawned");
    server.DestroyAll();
    return;
  }
  for (int i = 0; i < WarmUpFrames; ++i) server.Frame();
  std::vector<double> seconds;
  seconds.reserve(64);
  std::size_t allocations = 0, frames = 0;
  const std::size_t bytesBefore = server.Log().Bytes(), linesBefore = server.Log().Lines();
  const std::size_t deathsBefore = Server::Deaths();
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    seconds.push_back(server.SecondOfFrames());
    allocations += counter.Stop();
    frames += HostRate;
  }
  const double sessionMinutes = static_cast<double>(sessions) * static_cast<double>(frames) / HostRate / 60;
  const double frameSeconds = Median(seconds) / HostRate;
  state.counters["fps"] = 1.0 / frameSeconds;
  state.counters["fps_over_15"] = 1.0 / frameSeconds / HostRate;
  state.counters["us_per_session_frame"] = frameSeconds / sessions * 1e6;
  state.counters["log_bytes_per_session_minute"] =
      static_cast<double>(server.Log().Bytes() - bytesBefore) / sessionMinutes;
  state.counters["log_lines_per_session_minute"] =
      static_cast<double>(server.Log().Lines() - linesBefore) / sessionMinutes;
  state.counters["deaths_per_session_minute"] =
      static_cast<double>(Server::Deaths() - deathsBefore) / sessionMinutes;
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  server.DestroyAll();
}

// The smallest and the largest size in turn, several rounds in one run: small, large, small, ..., small.
// Each round compares the median of the large size's one-second groups with the mean of the medians of
// the small size just before and just after it, so a machine whose load drifts during the run moves both
// sides alike; the counters are the median ratio of the rounds and its quartiles.
double PerSessionSeconds(Server& server, int sessions, int groups) {
  server.Spawn(sessions, ScaleSetting());
  for (int i = 0; i < WarmUpFrames; ++i) server.Frame();
  std::vector<double> seconds;
  for (int i = 0; i < groups; ++i) seconds.push_back(server.SecondOfFrames() / sessions);
  server.DestroyAll();
  return Median(seconds);
}

void BM_HostScaleRatio(benchmark::State& state) {
  Server& server = Server::Get();
  if (!Prepare(state, server)) return;
  const std::vector<int> sizes = Sizes();
  if (sizes.size() < 2) {
    state.SkipWithError("the ratio needs two sizes");
    return;
  }
  const int small = sizes.front(), large = sizes.back();
  std::vector<double> ratios;
  double before = PerSessionSeconds(server, small, 12);
  for (auto _ : state) {
    const double largeCost = PerSessionSeconds(server, large, 6);
    const double after = PerSessionSeconds(server, small, 12);
    ratios.push_back(largeCost / ((before + after) / 2));
    before = after;
  }
  state.counters["small"] = small;
  state.counters["large"] = large;
  state.counters["per_session_large_over_small"] = Median(ratios);
  std::sort(ratios.begin(), ratios.end());
  state.counters["ratio_q1"] = ratios[(ratios.size() - 1) / 4];
  state.counters["ratio_q3"] = ratios[(ratios.size() - 1) * 3 / 4];
}

// Whole bot matches of the shipped design data: 100 sessions of the Hotel team deathmatch as its variant
// sets it (seats, duration), from the spawn to the destruction of the last session.
void BM_BotMatchLog(benchmark::State& state) {
  Server& server = Server::Get();
  if (!Prepare(state, server)) return;
  constexpr int Sessions = 100;
  const GameModes::BattleMatchSetting setting(HotelTeamDeathMatch, 0,
                                              GDI::Matches::MatchInfo::EMapAppearance::Day);
  for (auto _ : state) {
    const std::size_t bytesBefore = server.Log().Bytes(), linesBefore = server.Log().Lines();
    if (!server.Spawn(Sessions, setting)) {
      state.SkipWithError("a session could not be spawned");
      break;
    }
    // The match, its ending (results stored, the one-second wait) and the destruction a second later.
    const int limit = (setting.Duration() + 60) * HostRate;
    int frames = 0;
    while (frames < limit && server.RunningSessions() > 0) {
      server.Frame();
      ++frames;
    }
    const double sessionMinutes = Sessions * static_cast<double>(setting.Duration()) / 60;
    state.counters["match_seconds"] = setting.Duration();
    state.counters["seats"] = GDI::EPlayerCountExtensions::GetPlayerCount(setting.Players());
    state.counters["frames"] = frames;
    state.counters["unfinished_sessions"] = server.RunningSessions();
    state.counters["log_bytes_per_session_minute"] =
        static_cast<double>(server.Log().Bytes() - bytesBefore) / sessionMinutes;
    state.counters["log_lines_per_session_minute"] =
        static_cast<double>(server.Log().Lines() - linesBefore) / sessionMinutes;
    server.DestroyAll();
  }
}

const bool registered = [] {
  for (const int size : Sizes()) {
    benchmark::RegisterBenchmark("BM_HostFrame", BM_HostFrame)
        ->Arg(size)
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_HostScaleRatio", BM_HostScaleRatio)
      ->Iterations(3)
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("BM_BotMatchLog", BM_BotMatchLog)->Iterations(1)->Unit(benchmark::kSecond);
  return true;
}();

}  // namespace
