// The battle-host start-up in process, on the manual clock: the boot scene of the host role, the world
// loaded from the shipped content, the environment fetched from a local HTTPS scaling service (the
// request path, the applied document, no secret in any output), the failed fetches that end the host with
// exit code 1, and the environment's ports, limits, map choice and request address as tables.
#include "boot/startup/game_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/host/game_world.h"
#include "battle/host/test_console.h"
#include "battle/world/entities_world.h"
#include "boot/startup/battle_host_boot.h"
#include "boot/startup/client_boot.h"
#include "boot/startup/free_port_test.h"
#include "boot/startup/startup_test_support_test.h"
#include "bundles/bundle_manager.h"
#include "core/battle_server_environment.h"
#include "core/battle_storage_ram.h"
#include "core/common_game.h"
#include "core/ecs_bootstrapper.h"
#include "core/game_core.h"
#include "core/game_core_engine.h"
#include "core/game_settings.h"
#include "core/game_storage_settings.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "game/client_game.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "integrations/analytics_ids.h"
#include "integrations/tracegrid.h"
#include "messaging/http/init_data_manager.h"
#include "network/network_game.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "platform/application.h"
#include "platform/ecs_world.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/standard_input.h"
#include "platform/standard_output.h"
#include "platform/web_request.h"
#include "platform/web_request_test_server.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/analytics/analytics_fixture_test.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "telemetry/metrics/syslog_client.h"

namespace Korvane::Boot {
namespace {

using Common::Core::Environment;
using Network::NetworkManager;
using Testing::FreeUdpPort;

using Testing::ResetProcess;
using Testing::StepFrame;
using Testing::StepFramesUntil;

// Boots a complete host inside the test process. Much of the state it touches is static, so the
// process is reset both before and after each test. The local scaling service runs throughout, but
// is asked only when a test passes its address as SCALER.
class BattleHostStartTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, ahead of the first SetUp, and is not repeated after the resets
  // between tests.
  static void SetUpTestSuite() { RegisterBattleHostClasses(); }

  void SetUp() override {
    ResetProcess();
    Platform::Preferences::SetInt("LogModules", -1);
    // The process id keeps test programs that run side by side out of each other's folder; a
    // leftover folder of the same name is removed before use.
    _dir = std::filesystem::path(KORVANE_TEST_TMP) / ("boot_startup_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dir);
    Platform::Folders::SetPersistentDataPath((_dir / "data").string());
    Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());
    Common::Engine::InstallSettingsFactory();
    // The host gets the read end as its supervisor input. The write end stays open here until
    // TearDown, so a running host sees neither data nor an end of input.
    ASSERT_EQ(::pipe(_input), 0);
    out.emplace();
    port = FreeUdpPort();
    // Zero means that no port was found. Booting with "[0]" would not do, since a zero port is
    // refused and the default is used.
    ASSERT_NE(port, 0);
    scaler.Server().Get(R"(/GetEnv/.*)", [this](const httplib::Request& request, httplib::Response& reply) {
      {
        // The handler runs on a thread of the HTTP server while the test reads the list on its
        // own, so both sides take the lock.
        std::lock_guard lock(_mutex);
        requestedPaths.push_back(request.target);  // as sent, not decoded
      }
      // Status and body are read when the request arrives, not when the handler is registered, so
      // a test has to set them before it calls Boot.
      reply.status = replyStatus;
      reply.set_content(replyBody, "application/json");
    });
    scaler.Start();
  }
  void TearDown() override {
    // Play ends and the server stops before anything else is taken down, because the request
    // handler holds a pointer to this fixture and writes to its members.
    Platform::Application::SetPlaying(false);
    scaler.Stop();
    ResetProcess();
    Platform::Folders::ResetForTests();
    for (int fd : _input)
      if (fd >= 0) ::close(fd);
    std::filesystem::remove_all(_dir);
  }

  // The process environment of the host, then its boot scene; the boot component starts at the next frame.
  void Boot(const std::map<std::string, std::string>& process) {
    // A name that the test does not list yields null, as getenv does for an unset variable, so the
    // machine's real environment cannot influence the host. The returned pointers refer into the
    // map, which lives until Boot returns.
    ReadBattleHostEnvironment([&](const char* name) -> const char* {
      const auto found = process.find(name);
      return found == process.end() ? nullptr : found->second.c_str();
    });
    BattleHostBootSettings settings;
    // Keeps the battle port on the loopback, so the host under test does not listen on the
    // machine's other addresses.
    settings.BindAddress = "127.0.0.1";
    settings.SupervisorInput = _input[0];
    loader = &CreateBattleHostBootScene(settings);
  }
  void Frame() { StepFrame(); }
  // The frame limit turns a start-up that hangs into a failed assertion instead of an endless
  // loop.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    return StepFramesUntil(done, maxFrames);
  }
  // Both halves are needed: captured lines stay in the log, so the line alone could speak of a
  // world that is already gone, while Current() shows that one exists now.
  bool WorldReady() const {
    return log.Contains("[GameWorld] - World Ready") && Battle::GameWorld::Current() != nullptr;
  }
  std::string ScalerUrl() const { return scaler.Url(""); }
  std::vector<std::string> Paths() {
    // Returns a copy made under the lock, so the caller can compare it while further requests may
    // still arrive.
    std::lock_guard lock(_mutex);
    return requestedPaths;
  }

  Platform::LogCapture log;
  std::optional<Platform::StandardOutputCapture> out;
  Platform::Testing::TestHttpsServer scaler;
  int replyStatus = 200;
  std::string replyBody = "{}";
  std::vector<std::string> requestedPaths;
  std::uint16_t port = 0;
  GameLoader* loader = nullptr;

 private:
  std::mutex _mutex;
  std::filesystem::path _dir;
  // -1 marks an end that was never opened. TearDown also runs after a SetUp that stopped early,
  // and then must not close a descriptor it does not own.
  int _input[2] = {-1, -1};
};

TEST_F(BattleHostStartTest, WithoutAScalerTheHostLoadsTheStartMapWorldAndServes) {
  // The value is the text of a list even for a single port: port 40000 is passed as "[40000]".
  Boot({{"BATTLE_PORTS", "[" + std::to_string(port) + "]"}});
  ASSERT_TRUE(FramesUntil([&] { return WorldReady(); })) << "no world";
  EXPECT_TRUE(Common::Engine::Game::IsAlive());
  EXPECT_TRUE(log.Contains("[GameLoader] - Start as Host on map: Map_Cuba"));
  EXPECT_FALSE(log.Contains("Start Loading BattleServer Envs")) << "no scaler, no request";
  EXPECT_EQ(Common::Core::GameStorageSettings::BattleStorage().Type, Common::Core::EStorageType::Ram);
  EXPECT_EQ(NetworkManager::BattlePort, port);
  const auto* state = Common::Engine::Game::StateManager();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->LoadSyncAdditive);
  EXPECT_EQ(state->WorldData().MapName, "Map_Cuba");
  EXPECT_NE(Battle::GameWorld::Current()->ServerWorld(), nullptr);
  // The supervisor line may come some frames after the world is ready, so it is waited for before
  // front() is read; front() on an empty list would be undefined.
  ASSERT_TRUE(FramesUntil([&] { return !out->Lines().empty(); }));
  EXPECT_EQ(out->Lines().front(), "supervisor:state:active");
  EXPECT_FALSE(Platform::Application::IsQuitting());
  ASSERT_NE(Integrations::SyslogClient::Ref(), nullptr);
  EXPECT_TRUE(Integrations::SyslogClient::Ref()->StartAsHost);

  // A boot component arriving while the game lives removes itself and starts nothing.
  Platform::ObjectRef<Platform::GameObject> second =
      Platform::GameObject::Create("GameLoader2", &Platform::SceneManager::Main().ActiveScene());
  // The object is held through an ObjectRef, which reads as null once the object is destroyed; a
  // raw pointer would dangle at the check below.
  second->AddComponent<GameLoader>();
  Frame();
  EXPECT_EQ(second.Get(), nullptr);
  std::size_t roots = 0;
  // Adds one for each line that equals the text exactly. The first boot accounts for the single
  // hit, so a root made by the second component would give 2.
  for (const auto& line : log.Messages()) roots += line == "[GameLoader] - InstantiateGame";
  EXPECT_EQ(roots, 1u);
}

TEST_F(BattleHostStartTest, TheHostReportsItsBattlesThroughItsAnalyticsClientAndRunsTheMetricsAgent) {
  // Created before the boot because its address is part of the environment that the host reads at
  // start-up.
  Integrations::Testing::TestCollector collector;
  // Port 9 on loopback: the agent's sends fail at once; the test looks at its start only.
  Boot({{"BATTLE_PORTS", "[" + std::to_string(port) + "]"},
        {"PULSEGRID_URL", collector.Host()},
        {"TRACEGRID_URL", "https://127.0.0.1:9/monitor/receive"},
        {"INSTANCE_NAME", "host-1"}});
  ASSERT_TRUE(FramesUntil([&] { return WorldReady(); })) << "no world";
  ASSERT_NE(Integrations::PulsegridIntegration::Ref(), nullptr) << "the boot scene's analytics client";
  EXPECT_TRUE(Integrations::PulsegridIntegration::Settings().IsBattleHost);
  EXPECT_TRUE(Integrations::Tracegrid::IsConfigured());
  EXPECT_TRUE(
      log.Contains("Started Tracegrid, environment: release, server type client, instance id host-1, "
                   "host https://127.0.0.1:9/monitor/receive"));

  // The shipped world carries the load-test console, switched off: no statistics line in 3 s.
  auto* console = Battle::GameWorld::Current()->gameObject()->GetComponent<Battle::TestConsole>();
  ASSERT_NE(console, nullptr);
  EXPECT_FALSE(console->ShowStats);
  EXPECT_FALSE(console->SpawnSessions);
  // 60 frames for 3 seconds means that one frame advances the manual clock by 50 ms.
  for (int i = 0; i < 60; ++i) Frame();
  // rfind with start position 0 can match only at the beginning of the line, so this is a prefix
  // test: a statistics line without "supervisor:" in front would give npos and fail.
  for (const auto& line : out->Lines()) EXPECT_EQ(line.rfind("supervisor:", 0), 0u) << line;

  // A battle's end as the host's match results report it: built by the host's client, sent to its collector.
  Integrations::Analytics::ServerOnly::BattleFinish("app", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "win",
                                                    "normal", "pvp", 3, 1000);
  // The event travels to the collector over a connection, so it is not there right after the call;
  // frames are stepped until it arrives.
  ASSERT_TRUE(FramesUntil([&] {
    for (const auto& event : collector.Events())
      if (event.Name == "battle_finish") return true;
    return false;
  }));
  for (const auto& event : collector.Events()) {
    // The host's client may send other events as well, and those need not have the fields read
    // below. The wait above guarantees that at least one event passes this filter.
    if (event.Name != "battle_finish") continue;
    EXPECT_EQ(event.EnvelopeJson["appkey"], "app");
    EXPECT_EQ(event.Main()["Game"]["BattleStatus"], "win");
  }
}

TEST_F(BattleHostStartTest, TheFetchedEnvironmentIsAppliedAndItsSecretsAreNeverShown) {
  // The second port is never expected to be in use; it is there to show that the first entry of
  // the list is the one taken.
  const std::string second = std::to_string(port + 1);
  // The port list is a string inside the document, so it is parsed a second time: with port 40000
  // the member reads "BATTLE_PORTS": "[40000, 40001]". The limits are strings too, one of them
  // deliberately not a number.
  replyBody = R"({"BATTLE_PORTS": "[)" + std::to_string(port) + ", " + second +
              R"(]", "BATTLE_SESSIONS_LIMIT": "many", "BATTLE_MINUTES_LIMIT": "30",)"
              R"( "BATTLE_STORAGE_TYPE": "ram", "TOKEN_SECRET": "s3cretT0ken", "API_KEY": "k3yValue"})";
  // No BATTLE_PORTS is given here, so the port checked below can come only from the fetched
  // document. The host name holds a space and a slash to exercise the encoding.
  Boot({{"SCALER", ScalerUrl()},
        {"HOSTTYPE", "beta"},
        {"HOSTNAME", "node 7/x"},
        {"BATTLE_MAP", "Map_Hotel"},
        {"LOCALIP", "10.0.0.5"}});
  ASSERT_TRUE(FramesUntil([&] { return WorldReady(); })) << "no world";

  // Each part is encoded: a host name cannot add a path segment.
  EXPECT_EQ(Paths(), std::vector<std::string>{"/GetEnv/beta/node%207%2Fx/Map_Hotel/10.0.0.5"});
  EXPECT_EQ(NetworkManager::BattlePort, port) << "the first of the list";
  EXPECT_EQ(NetworkManager::ExternalBattlePort, port) << "no external list: the battle port";
  EXPECT_EQ(NetworkManager::BattleSessionsLimit, 10u) << "not a number: the default stays";
  EXPECT_EQ(NetworkManager::BattleMinutesLimit, 30u);
  EXPECT_EQ(Network::NetworkManagerSettings::Server(), Network::EServer::Beta);
  EXPECT_EQ(Common::Core::GameStorageSettings::BattleStorage().Type, Common::Core::EStorageType::Ram)
      << "the document's storage choice applies";
  EXPECT_TRUE(log.Contains("[GameLoader] - Start as Host on map: Map_Hotel"));
  EXPECT_TRUE(log.Contains("[GameLoader] - BootBattle: Receive environment json: keys BATTLE_PORTS"));
  // Proves that the secret really arrived; without this the searches below would also pass for a
  // document that was never applied.
  EXPECT_EQ(Environment::TokenSecret, "s3cretT0ken");
  for (const auto& line : log.Messages()) {
    EXPECT_EQ(line.find("s3cretT0ken"), std::string::npos) << line;
    EXPECT_EQ(line.find("k3yValue"), std::string::npos) << line;
  }
  for (const auto& line : out->Lines()) EXPECT_EQ(line.find("s3cretT0ken"), std::string::npos) << line;
}

TEST_F(BattleHostStartTest, AFailedEnvironmentFetchEndsTheHostWithExitOneAndNoWorld) {
  // Each row sets the service's answer and the log line that has to explain the exit.
  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* line;
  };
  // The rows fail at different stages: the first by its HTTP status, the second by a body one byte
  // over the limit despite status 200, the third because "[1, 2]" is valid JSON but an array, not
  // an object.
  const Case cases[] = {
      {"HTTP error", 500, "{}", "[GameLoader] - BootBattle: HTTP Error -> "},
      {"oversized document", 200, std::string(GameLoader::EnvironmentBodyLimit + 1, ' '),
       "[GameLoader] - BootBattle: Undefined Error -> environment document of"},
      {"not a JSON object", 200, "[1, 2]", "[GameLoader] - BootBattle: start-up failed, quitting: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row is a start-up of its own. The log setting, the trust in the test certificate and
    // the settings factory are set up again after the reset, as in SetUp.
    ResetProcess();
    Platform::Preferences::SetInt("LogModules", -1);
    Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());
    Common::Engine::InstallSettingsFactory();
    // The capture belongs to the fixture and spans all rows, so it is emptied; otherwise a line
    // from an earlier row could satisfy the check.
    log.Clear();
    replyStatus = c.status;
    replyBody = c.body;
    Boot({{"SCALER", ScalerUrl()}, {"BATTLE_PORTS", "[" + std::to_string(port) + "]"}});
    ASSERT_TRUE(FramesUntil([] { return Platform::Application::IsQuitting(); }));
    EXPECT_EQ(Platform::Application::ExitCode(), GameLoader::FailedStartExitCode);
    EXPECT_TRUE(log.Contains(c.line));
    // The state manager is there although the start failed: the game root is created before the
    // fetch, and only the world is missing.
    EXPECT_EQ(Common::Engine::Game::StateManager()->WorldInstance(), nullptr) << "no world loaded";
  }
}

TEST_F(BattleHostStartTest, AMissingDayMapFallsBackToItsNightVariantAndWithoutEitherTheHostExitsOne) {
  // No map has this name, so the lookup goes on to Map_Dusk_Night, which is missing as well. The
  // logged error therefore names the night variant and not the map that was asked for.
  Boot({{"BATTLE_MAP", "Map_Dusk"}, {"BATTLE_PORTS", "[" + std::to_string(port) + "]"}});
  ASSERT_TRUE(FramesUntil([] { return Platform::Application::IsQuitting(); }));
  EXPECT_EQ(Platform::Application::ExitCode(), GameLoader::FailedStartExitCode);
  EXPECT_TRUE(
      log.Contains("[GameLoader] - BootBattle Map is not correct can not find map Map_Dusk_Night on server"));
  EXPECT_EQ(Common::Engine::Game::StateManager()->WorldInstance(), nullptr);

  // The game root survives the failed start, so its loaded content can be used to try the map
  // lookup directly.
  ASSERT_TRUE(Common::Engine::Game::IsAlive());
  const GDI::GDInfo& info = *Common::Engine::Game::Info();
  EXPECT_EQ(FindBattleMap(info, "Map_Dusk"), nullptr);
  EXPECT_EQ(FindBattleMap(info, "Map_Hotel")->MapScene(), "Map_Hotel");
  // A shipped map renamed as a night variant stands for one (the shipped maps have none).
  auto* hotel = const_cast<GDI::MapInfo*>(FindBattleMap(info, "Map_Hotel"));
  hotel->MapAssetRef._sceneName = "Map_Dusk_Night";
  // Still asks for the day name: no map is called Map_Dusk, so the lookup adds "_Night" and finds
  // the renamed one.
  const GDI::MapInfo* night = FindBattleMap(info, "Map_Dusk");
  ASSERT_NE(night, nullptr);
  EXPECT_EQ(night->MapScene(), "Map_Dusk_Night");
  hotel->MapAssetRef._sceneName = "Map_Hotel";
}

// [SECTION] Tables of the environment's values

class EnvironmentValuesTest : public ::testing::Test {
 protected:
  // The ports, limits and environment values are static, so they are reset on both sides of the
  // test and do not leak into its neighbours.
  void SetUp() override { ResetProcess(); }
  void TearDown() override { ResetProcess(); }
};

TEST_F(EnvironmentValuesTest, PortsAndLimitsTakeOnlyWhatParses) {
  // A document followed by the values expected after it is applied. portZeroLine says whether the
  // warning about port 0 must appear; in the other rows it must be absent.
  struct Case {
    std::map<std::string, std::string> document;
    std::uint16_t battlePort;
    std::uint16_t externalPort;
    std::uint32_t sessions;
    std::uint32_t minutes;
    bool portZeroLine;
  };
  // A port of 0 or 70000, which is above 65535, leaves 9004, but only 0 is logged. Without a
  // usable external port the battle port is taken, so "[9005, 9006]" gives 9005 twice. Limits
  // allow spaces around the number and reach 4294967295, the largest 32-bit value, while "-5" is
  // refused instead of wrapping round to a huge limit.
  const Case cases[] = {
      {{}, 9004, 9004, 10, 15, false},
      {{{"BATTLE_PORTS", "[9005, 9006]"}}, 9005, 9005, 10, 15, false},
      {{{"BATTLE_PORTS", "[9005]"}, {"EXTERNAL_PORTS", "[\n 7100 ]"}}, 9005, 7100, 10, 15, false},
      {{{"BATTLE_PORTS", "[0]"}}, 9004, 9004, 10, 15, true},
      {{{"BATTLE_PORTS", "[70000]"}, {"EXTERNAL_PORTS", "[port]"}}, 9004, 9004, 10, 15, false},
      {{{"BATTLE_SESSIONS_LIMIT", "not a number"}, {"BATTLE_MINUTES_LIMIT", "-5"}},
       9004,
       9004,
       10,
       15,
       false},
      {{{"BATTLE_SESSIONS_LIMIT", " 40 "}, {"BATTLE_MINUTES_LIMIT", "4294967295"}},
       9004,
       9004,
       40,
       4294967295u,
       false},
  };
  for (const Case& c : cases) {
    // The environment keeps its values between calls, so without this a row that leaves out a name
    // would still see the one from the row before.
    Environment::ResetForTests();
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : c.document) document[key] = value;
    SCOPED_TRACE(document.dump());
    // The values pass through the JSON reader as text, the same form in which a fetched document
    // arrives.
    Environment::ReadEnvFromJson(document.dump());
    // 1234 is no row's expected port, so a battle port that was never written cannot pass by
    // chance.
    NetworkManager::BattlePort = 1234;  // the start-up sets both ports from 9004
    // 10 and 15 are put back for each row, because a limit that is absent or does not parse has to
    // leave the current value alone.
    NetworkManager::BattleSessionsLimit = 10;
    NetworkManager::BattleMinutesLimit = 15;
    // A capture of its own for each row, so the port 0 line of one row cannot be found in the
    // next.
    Platform::LogCapture capture;
    ApplyBattlePortsAndLimits();
    EXPECT_EQ(NetworkManager::BattlePort, c.battlePort);
    EXPECT_EQ(NetworkManager::ExternalBattlePort, c.externalPort);
    EXPECT_EQ(NetworkManager::BattleSessionsLimit, c.sessions);
    EXPECT_EQ(NetworkManager::BattleMinutesLimit, c.minutes);
    // Compared with the flag rather than just expected, so a warning in the wrong row fails too.
    EXPECT_EQ(capture.Contains("BattlePort 0 from Env cannot be reached; the port stays 9004"),
              c.portZeroLine);
  }
}

TEST(BattleHostHelpers, TheRequestAddressEncodesEachPart) {
  EXPECT_EQ(EnvironmentRequestAddress("https://scaler.test", "beta", "bs-1", "Map_Cuba", "10.0.0.7"),
            "https://scaler.test/GetEnv/beta/bs-1/Map_Cuba/10.0.0.7");
  // Empty parts keep their slashes, so each remaining part stays at its fixed position in the
  // path.
  EXPECT_EQ(EnvironmentRequestAddress("https://s.test", "", "", "", ""), "https://s.test/GetEnv////");
  // A slash inside a part becomes %2F, so "a/../b" stays one segment and cannot climb out of
  // /GetEnv. Characters outside ASCII are encoded byte by byte in UTF-8: "ü" is the two bytes C3
  // BC.
  EXPECT_EQ(EnvironmentRequestAddress("https://s.test", "a/../b", "x?y#z", "m p", "ü"),
            "https://s.test/GetEnv/a%2F..%2Fb/x%3Fy%23z/m%20p/%C3%BC");
}

}  // namespace
}  // namespace Korvane::Boot

namespace Korvane::Boot {
namespace {

// [SECTION] Battle address of a start from boot

TEST(BattleAddressTest, ParsesHostAndPortOrRefusesABadPort) {
  // An expected value of nullopt means that the address has to be refused as a whole, not read
  // with a default port.
  struct Case {
    const char* address;
    std::optional<std::pair<std::string, std::uint16_t>> expected;
  };
  // An empty address means "Offline", and an address without a colon gets port 0. Once there is a
  // colon, a complete port must follow: nothing, 70000 and "90x" are all refused, and so is a port
  // with no host before it.
  const Case cases[] = {
      {"", std::pair<std::string, std::uint16_t>{"Offline", 0}},
      {"Offline", std::pair<std::string, std::uint16_t>{"Offline", 0}},
      {"battle.example", std::pair<std::string, std::uint16_t>{"battle.example", 0}},
      {"10.0.0.7:9010", std::pair<std::string, std::uint16_t>{"10.0.0.7", 9010}},
      {"10.0.0.7:", std::nullopt},
      {"10.0.0.7:70000", std::nullopt},
      {"10.0.0.7:90x", std::nullopt},
      {":9010", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<BattleAddress> parsed = ParseBattleAddress(c.address);
    // Fatal, so below this line both sides either hold a value or are empty; the empty case is
    // finished and moves on to the next row.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.address;
    if (!parsed) continue;
    EXPECT_EQ(parsed->Host, c.expected->first) << c.address;
    EXPECT_EQ(parsed->Port, c.expected->second) << c.address;
  }
}

}  // namespace
}  // namespace Korvane::Boot

namespace Korvane::Boot {
namespace {

// [SECTION] Client start-up with lobbies that do not answer

// The client boot scene in process, as `korvane client` builds it, with the init data of a local HTTPS
// service that names lobby servers on a closed loopback port.
class ClientStartTest : public ::testing::Test {
 protected:
  // Registers the client's classes once for the suite, where the host tests register their own
  // set.
  static void SetUpTestSuite() { RegisterClientClasses(); }

  void SetUp() override {
    Reset();
    _dir = std::filesystem::path(KORVANE_TEST_TMP) / ("boot_client_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dir);
    // Preferences go to the folder that was just removed, so no identity from an earlier run is
    // stored and the start-up comes to the login dialog, which the step list below counts on.
    Platform::Preferences::SetFilePath((_dir / "preferences.json").string());
    Platform::Folders::SetPersistentDataPath((_dir / "data").string());
    Platform::Testing::TestHttpsServer::TrustIn(Platform::WebRequestManager::Default());
    Common::Engine::InstallSettingsFactory();
    // The pattern matches every path, so the test does not depend on the address under which the
    // client asks for its init data.
    init.Server().Get(R"(/.*)", [](const httplib::Request&, httplib::Response& reply) {
      // Port 9 on the loopback: nothing listens, so every lobby request fails at once.
      reply.set_content(
          R"({"active": true, "servers_status": "online", "profile_url": "https://127.0.0.1:9",)"
          R"( "matchmaker_url": "https://127.0.0.1:9"})",
          "application/json");
    });
    init.Start();
    // Written after Start, because the port is known only once the server is listening.
    Network::InitDataManager::Settings().InitDataHost = "127.0.0.1:" + std::to_string(init.Port());
  }
  void TearDown() override {
    Platform::Application::SetPlaying(false);
    init.Stop();
    Reset();
    Lumora::AssetBundles::BundleManager::UnLoadAllBundles(true);
    Lumora::AssetBundles::BundleManager::ResetForTests();
    Platform::Folders::ResetForTests();
    std::filesystem::remove_all(_dir);
  }
  static void Reset() { Testing::ResetClientProcess(); }
  void Frame() { StepFrame(); }
  // Allows more frames than the host fixture's default of 2000 before the wait is given up.
  bool FramesUntil(const std::function<bool()>& done) { return StepFramesUntil(done, 3000); }
  // Counts the lines that contain the text, not its occurrences, so a line holding it twice adds
  // 1. This lets a check tell "once" from "at least once".
  std::size_t Count(const std::string& part) const {
    std::size_t n = 0;
    for (const auto& line : log.Messages()) n += line.find(part) != std::string::npos ? 1u : 0u;
    return n;
  }

  Platform::LogCapture log;
  Platform::Testing::TestHttpsServer init;

 private:
  std::filesystem::path _dir;
};

TEST_F(ClientStartTest, ALobbyThatDoesNotAnswerLeavesTheClientOfflineWithOneLine) {
  Integrations::Testing::TestCollector collector;
  ClientBootSettings settings;
  // The collector has to exist before the boot scene is built, as its address is part of the
  // settings.
  settings.AnalyticsHost = collector.Host();
  GameLoader& loader = CreateClientBootScene(settings);
  // Set before the first frame is stepped, so the whole start-up runs with it.
  loader.QuitOnFailedStart = false;
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("[GameLoader] - BootClient: Load On-boarding"); }))
      << "the start-up did not reach its first scene";
  // Every start-up step reaches the collector once, 60 with the login dialog (answered by the headless
  // boot screen). The requests run side by side, so they may land in any order.
  const auto startUpSteps = [&] {
    // Built anew from the collector's events on each call, so it can be polled while requests are
    // still arriving.
    std::vector<int> steps;
    for (const auto& e : collector.Events()) {
      // Step numbers are read from "preload" events only, since others need not have these fields;
      // the rest get -1, which the range check below drops.
      const int step = e.Name == "preload" ? e.Main()["Load"]["Step"].get<int>() : -1;
      if (step >= 0 && step <= 80) steps.push_back(step);
    }
    std::sort(steps.begin(), steps.end());
    return steps;
  };
  const std::vector<int> startSteps{0, 10, 20, 30, 40, 50, 60, 70, 80};
  // Waits for at least nine steps instead of exactly nine: a step sent twice also ends the wait,
  // and the comparison after it then fails and shows the list.
  EXPECT_TRUE(FramesUntil([&] { return startUpSteps().size() >= startSteps.size(); }));
  EXPECT_EQ(startUpSteps(), startSteps);
  EXPECT_EQ(Count("[GameLoader] - BootClient: Lobby Init: online False"), 1u);
  EXPECT_EQ(Count("[GameLoader] - BootClient: the lobby servers did not answer; playing offline"), 1u);
  EXPECT_TRUE(log.Contains("[GameLoader] - BootClient: get init data received")) << "the lobbies were named";
  const Profile::Store::PlayerProfile* profile = Game::ProfileCache();
  ASSERT_NE(profile, nullptr);
  // value_or lets an unset id fail in the same way as an empty one.
  EXPECT_FALSE(profile->Info().AdvertisingId.value_or("").empty())
      << "local identities instead of a server sync";
  EXPECT_FALSE(Platform::Application::IsQuitting());

  // The start-up asks the lobby once: later frames only run the network manager's offline checks.
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_EQ(Count("[GameLoader] - BootClient: Lobby Init Start"), 1u);
  EXPECT_EQ(Count("the lobby servers did not answer"), 1u);

  // The operating system's notices reach the boot log.
  Platform::Application::SetPaused(true);
  Platform::Application::SetFocused(false);
  Platform::Application::RaiseLowMemory();
  EXPECT_EQ(Count("[GameLoader] - OnApplicationPause: True"), 1u);
  EXPECT_EQ(Count("[GameLoader] - OnApplicationFocus: False"), 1u);
  EXPECT_EQ(Count("[GameLoader] - OnLowMemory: "), 1u);
}

}  // namespace
}  // namespace Korvane::Boot
