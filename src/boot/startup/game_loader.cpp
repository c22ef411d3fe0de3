// Boot component and the battle-host start-up; see game_loader.h. Main thread only.
#include "boot/startup/game_loader.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot/startup/game_root_template.h"
#include "core/battle_connect_data.h"
#include "core/battle_server_environment.h"
#include "core/common_game.h"
#include "core/game_core.h"
#include "core/game_core_engine.h"
#include "core/game_storage_settings.h"
#include "core/state_manager.h"
#include "core/stored_data.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "platform/application.h"
#include "platform/device_info.h"
#include "platform/frame_loop.h"
#include "platform/hardware_info.h"
#include "platform/web_request.h"
#include "platform/web_request_task.h"
#include "profile/store/stats_store.h"
#include "telemetry/metrics/syslog_client.h"

namespace Korvane::Boot {

using Common::Core::Environment;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using Network::NetworkManager;
using Network::NetworkManagerSettings;

namespace {

constexpr std::int32_t HostStartFrameRate = 5;

void LogBootError(const std::string& message) {
  Debug::LogError(Modules::Boot, message);
}

// Cuts blanks from both ends, so " 80\r\n" gives "80". Text of blanks alone returns early, because
// substr would throw on a start of npos.
std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The whole text must be one number that fits T, otherwise the result is empty. For a 16-bit port
// " +7777 " gives 7777, while "70000" overflows, "80a" has a tail, and "-1" and "" are refused.
template <class T>
std::optional<T> ParseUnsigned(std::string_view text) {
  text = TrimBlanks(text);
  // std::from_chars does not accept a leading plus, so one is dropped here. The emptiness check
  // comes after it, which also refuses a lone "+".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '-') return std::nullopt;
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first non-digit, so the end pointer has to be
  // compared too: "80a" would otherwise pass as 80.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// RFC 3986 unreserved characters pass; every other byte becomes %XX.
std::string PercentEncode(std::string_view part) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(part.size());
  for (const char c : part) {
    // Plain char may be signed. Without the cast a byte such as 0xC3 would be negative, and the
    // shift below would index outside the Hex table.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                            byte == '~';
    if (unreserved) {
      encoded += c;
    } else {
      encoded += '%';
      // High half first, then low: a slash, 0x2F, takes digits 2 and 15 and becomes "%2F", so a
      // value cannot add a path segment of its own.
      encoded += Hex[byte >> 4];
      encoded += Hex[byte & 0x0F];
    }
  }
  return encoded;
}

// Folds an unset variable and an empty one into the same case, which the parsers refuse and the
// map choice reads as "no map named".
std::string ValueOrEmpty(const std::optional<std::string>& value) {
  return value ? *value : std::string();
}

// The document's variable names, for the log (values may be secrets).
std::string DocumentKeysForLog(const std::string& text) {
  // With exceptions switched off, malformed text yields a discarded value that is not an object,
  // so it is reported by its size alone and logging cannot end the start-up.
  const auto document = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!document.is_object()) return "(" + std::to_string(text.size()) + " bytes, not a JSON object)";
  std::string keys;
  for (const auto& [key, value] : document.items()) {
    if (!keys.empty()) keys += ", ";
    keys += key;
  }
  return "keys " + keys;
}

}  // namespace

// In the battle start-up the exception travels through RunBootBattle to the catch in BootBattle,
// which logs it and quits with the failure code.
[[noreturn]] void FailStart(const std::string& reason) {
  throw Lumora::InvalidOperationException(reason);
}

// [SECTION] Helpers

std::optional<std::uint16_t> ParseEnvironmentPort(std::string_view text) {
  return ParseUnsigned<std::uint16_t>(text);
}

// Unlike a port, a limit of 0 is accepted and stored as given; takePort's zero check does not
// apply here.
std::optional<std::uint32_t> ParseEnvironmentLimit(std::string_view text) {
  return ParseUnsigned<std::uint32_t>(text);
}

// Tries the exact scene name first and then the name with "_Night" added. For "Harbor", a map with
// scene "Harbor" wins over "Harbor_Night", which is used only if the first is absent. Returns null
// when neither exists or the design data has no maps. The result points into the design data and
// is not owned by the caller.
const GDI::MapInfo* FindBattleMap(const GDI::GDInfo& info, std::string_view scene) {
  const auto* maps = info.Maps();
  if (maps == nullptr) return nullptr;
  auto find = [maps](std::string_view name) -> const GDI::MapInfo* {
    for (const auto& item : maps->Types()) {
      // Entries that are not a MapInfo turn into null here and are skipped.
      const auto* map = dynamic_cast<const GDI::MapInfo*>(item.get());
      if (map != nullptr && map->MapScene() == name) return map;
    }
    return nullptr;
  };
  if (const GDI::MapInfo* day = find(scene)) return day;
  return find(std::string(scene) + "_Night");
}

// The scaler address goes in as it is, since encoding would break its scheme and slashes; the four
// values are encoded. An empty value still keeps its slashes, so later parts hold their position:
// type "beta", name "h 1" and no map give "/GetEnv/beta/h%201//" followed by the local IP.
std::string EnvironmentRequestAddress(std::string_view scaler, std::string_view hostType,
                                      std::string_view hostName, std::string_view map,
                                      std::string_view localIp) {
  return std::string(scaler) + "/GetEnv/" + PercentEncode(hostType) + "/" + PercentEncode(hostName) + "/" +
         PercentEncode(map) + "/" + PercentEncode(localIp);
}

// Later steps override earlier ones: the default goes to both ports, BattlePort replaces both, and
// ExternalBattlePort replaces only the external one. With 9000 and 9100 the result is 9000 inside
// and 9100 outside; with 9000 alone both are 9000. The limits have no default here and keep their
// value when the text does not parse.
void ApplyBattlePortsAndLimits() {
  NetworkManager::BattlePort = GameLoader::DefaultBattlePort;
  NetworkManager::ExternalBattlePort = GameLoader::DefaultBattlePort;
  // Port 0 parses but no client can reach it: the port stays, with a line saying so.
  auto takePort = [](const std::string& text, const char* name,
                     std::uint16_t current) -> std::optional<std::uint16_t> {
    // Text that does not parse also leaves the port as it was, but without a warning; only a
    // literal 0 is reported.
    const auto port = ParseEnvironmentPort(text);
    if (port && *port == 0) {
      Debug::Log(Modules::Boot, Lumora::Utils::Logger::LogType::Warning,
                 Lumora::StringFormat(
                     "[GameLoader] - BootBattle: {0} 0 from Env cannot be reached; the port stays {1}", name,
                     current));
      return std::nullopt;
    }
    return port;
  };
  if (const auto port = takePort(Environment::BattlePortOne(), "BattlePort", NetworkManager::BattlePort)) {
    NetworkManager::BattlePort = *port;
    NetworkManager::ExternalBattlePort = *port;
    Debug::LogBoot(
        Lumora::StringFormat("[GameLoader] - StartFromCustomMap. info.BattlePort from Env {0}", *port));
  }
  // Must follow the BattlePort step, which would otherwise overwrite the external port. The value
  // passed for the warning is then the one just taken from BattlePort.
  if (const auto port = takePort(Environment::ExternalBattlePortOne(), "ExternalBattlePort",
                                 NetworkManager::ExternalBattlePort)) {
    NetworkManager::ExternalBattlePort = *port;
    Debug::LogBoot(Lumora::StringFormat(
        "[GameLoader] - StartFromCustomMap. info.ExternalBattlePort from Env {0}", *port));
  }
  if (const auto limit = ParseEnvironmentLimit(ValueOrEmpty(Environment::BattleSessionsLimit))) {
    NetworkManager::BattleSessionsLimit = *limit;
    Debug::LogBoot(
        Lumora::StringFormat("[GameLoader] - StartFromCustomMap. BattleSessionsLimit from Env {0}", *limit));
  }
  if (const auto limit = ParseEnvironmentLimit(ValueOrEmpty(Environment::BattleMinutesLimit))) {
    NetworkManager::BattleMinutesLimit = *limit;
    Debug::LogBoot(
        Lumora::StringFormat("[GameLoader] - StartFromCustomMap. BattleMinutesLimit from Env {0}", *limit));
  }
}

// [SECTION] Lifecycle

void GameLoader::Awake() {
  if (!IsEnabledSelf() || Common::Engine::Game::IsAlive()) {
    // A boot component that comes with a later scene never runs while a game exists.
    _stopped = true;
    // The stopped flag set above makes Start return at once, should it still be called on this
    // component.
    SetEnabled(false);
    Platform::Destroy(gameObject());
    return;
  }
  // Task continuations already run on the frame loop (the platform's scheduler); only the survival is ours.
  Platform::DontDestroyOnLoad(*gameObject());
  // These switches are static and are copied from the component's fields here, before Start builds
  // the game root.
  Common::Core::Security::UseSecure = UseSecureDiskStorage;
  Common::Core::GameCore::UseTeamGdInfo = GdDataTeam;
  // GdDataFromJson chooses an editor-only design-data source; this build reads the built-in JSON always.
  const auto& hardware = Platform::HardwareInfo::Current();
  Debug::LogBoot(
      Lumora::StringFormat("[GameLoader] Hardware: model {0}, name {1}, type {2}, frequency {3}, proc {4}",
                           Platform::DeviceInfo::Current().DeviceModel, hardware.DeviceName,
                           hardware.DeviceType, hardware.ProcessorFrequency, hardware.ProcessorType));
  Debug::LogBoot("[GameLoader] - Awake: Base init done");
  FreezeMapScene();
}

void GameLoader::Start() {
  if (_stopped) return;
  if (NetworkManagerSettings::StartAsBattleHost()) {
    // The boot is a coroutine that goes on after Start returns, so its task is kept in the
    // component.
    _boot = BootBattle();
    return;
  }
  // Registered before the client boot begins, so notices that arrive during it are recorded too.
  // The battle host takes the branch above and registers none.
  ListenToApplicationNotices();
  _boot = BootClient();
}

void GameLoader::OnDestroy() {
  // The list is empty on a battle host and on a stopped component, so nothing happens there.
  for (const std::uint64_t id : _applicationListeners) Platform::Application::RemoveListener(id);
  _applicationListeners.clear();
}

void GameLoader::ListenToApplicationNotices() {
  // The screens and services act on these themselves; the boot channel records when they came.
  _applicationListeners.push_back(Platform::Application::AddPauseListener([](bool paused) {
    Debug::LogBoot(std::string("[GameLoader] - OnApplicationPause: ") + (paused ? "True" : "False"));
  }));
  _applicationListeners.push_back(Platform::Application::AddFocusListener([](bool focused) {
    Debug::LogBoot(std::string("[GameLoader] - OnApplicationFocus: ") + (focused ? "True" : "False"));
  }));
  _applicationListeners.push_back(Platform::Application::AddLowMemoryListener(
      [] { Debug::LogBoot("[GameLoader] - OnLowMemory: the operating system reports low memory"); }));
}

// [SECTION] InstantiateGame

Platform::GameObject* GameLoader::InstantiateGame() {
  Debug::LogBoot("[GameLoader] - InstantiateGame");
  Platform::GameObject* source = _game.Get();
  if (source == nullptr) FailStart("[GameLoader] - InstantiateGame: no game-root template");
  const bool wasActive = source->activeSelf();
  // The template is switched off before copying so that the copy starts inactive. Components the
  // recipes add then wake together on activation, not one by one while the root is half built.
  source->SetActive(false);
  Platform::GameObject* copy = Platform::Instantiate(*source);
  // The recipes are collected before any of them runs, because BuildInto adds components to the
  // same object.
  std::vector<GameRootTemplate*> recipes;
  copy->GetComponents(recipes);
  for (GameRootTemplate* recipe : recipes) recipe->BuildInto(*copy);
  // Handed over while the copy is still inactive, so the engine has the manager by the time it
  // wakes.
  if (auto* engine = copy->GetComponent<Common::Engine::GameCoreEngine>())
    engine->SetNotificationManager(_gameNotificationsManager);
  copy->SetActive(true);
  // The template gets its former state back, so it can serve for another copy.
  source->SetActive(wasActive);

  Debug::LogBoot(Lumora::StringFormat("[GameLoader] - InstantiateGame, gd info version: {0}",
                                      Common::Engine::Game::InfoVersion()));
  if (auto* syslog = Integrations::SyslogClient::Ref())
    syslog->StartAsHost = NetworkManagerSettings::StartAsBattleHost();
  Debug::LogBoot("[GameLoader] - InstantiateGame: DONE");
  return copy;
}

// [SECTION] BootBattle

Platform::Task<void> GameLoader::BootBattle() {
  try {
    // An exception from the run surfaces at the await, inside this try. Failures that
    // RunBootBattle reports itself call Quit and return normally, so they do not reach the catch.
    Platform::Task<void> run = RunBootBattle();
    co_await run;
  } catch (const std::exception& error) {
    // A host whose start-up failed looks alive to its supervisor; it ends instead.
    Debug::LogException(Modules::Boot, error);
    LogBootError(std::string("[GameLoader] - BootBattle: start-up failed, quitting: ") + error.what());
    Platform::Application::Quit(FailedStartExitCode);
  }
}

Platform::Task<void> GameLoader::RunBootBattle() {
  Debug::LogBoot("[GameLoader] - BootBattle");
  // The storages are set before the game root exists; a downloaded environment document makes a
  // second call necessary further down.
  Common::Core::GameStorageSettings::Init();

  Platform::GameObject* game = InstantiateGame();
  // InstantiateGame returns the copy whether or not the game came alive, so that is checked here.
  if (!Common::Engine::Game::IsAlive()) FailStart("[GameLoader] - BootBattle: the game root did not start");
  auto* manager = game->GetComponent<NetworkManager>();
  if (manager == nullptr) FailStart("[GameLoader] - BootBattle: the game root has no network manager");
  manager->InitBattleServer();
  if (auto* syslog = Integrations::SyslogClient::Ref())
    syslog->StartAsHost = NetworkManagerSettings::StartAsBattleHost();

  Platform::FrameLoop::Main().SetTargetFrameRate(HostStartFrameRate);

  // Without a scaler address the download is skipped and the host goes on with the environment it
  // already has.
  if (Environment::ScalerUrl) {
    Debug::LogBoot("[GameLoader] - BootBattle: Start Loading BattleServer Envs from " +
                   Common::Core::LocationForLog(*Environment::ScalerUrl));
    const std::string address = EnvironmentRequestAddress(
        *Environment::ScalerUrl, ValueOrEmpty(Environment::HostType), ValueOrEmpty(Environment::HostName),
        ValueOrEmpty(Environment::BattleMap), ValueOrEmpty(Environment::LocalIp));
    Debug::LogBoot("[GameLoader] - BootBattle: Request Envs: " + Common::Core::LocationForLog(address));
    auto request = Platform::WebRequest::Get(address);
    request->SetTimeout(EnvironmentRequestTimeoutSeconds);
    Platform::Task<std::shared_ptr<Platform::WebRequest>> sent = Platform::SendWebRequestAsync(request);
    std::shared_ptr<Platform::WebRequest> answer = co_await sent;
    std::string error = answer->Error();
    // An oversized body counts as a failure even if the request itself reported none, and it is
    // refused before its text is read or parsed.
    if (error.empty() && answer->DownloadedBytes() > EnvironmentBodyLimit)
      error = Lumora::StringFormat("environment document of {0} bytes is over the limit of {1}",
                                   answer->DownloadedBytes(), EnvironmentBodyLimit);
    if (!error.empty()) {
      // Without its environment the host would run with no world and look healthy: it ends.
      switch (answer->Result()) {
        case Platform::WebRequestResult::ConnectionError:
          LogBootError("[GameLoader] - BootBattle: Network Error -> " + error);
          break;
        case Platform::WebRequestResult::ProtocolError:
          LogBootError("[GameLoader] - BootBattle: HTTP Error -> " + error);
          break;
        default:
          LogBootError("[GameLoader] - BootBattle: Undefined Error -> " + error);
          break;
      }
      Platform::Application::Quit(FailedStartExitCode);
      // Asking to quit does not leave this coroutine, so it must return here or it would go on to
      // load a map.
      co_return;
    }
    const std::string& text = answer->Text();
    Debug::LogBoot("[GameLoader] - BootBattle: Receive environment json: " + DocumentKeysForLog(text));
    Environment::ReadEnvFromJson(text);
    Integrations::SyslogClient::Init(Integrations::SyslogProtocol::Udp);
    // The document switches the storages (to the database unless it names others); settings made before
    // it would leave the battle storage on the process's choice.
    Common::Core::GameStorageSettings::Init();
  }

  // Compared after the document is read, so a host type set by it counts. An unset or other type
  // matches neither branch and leaves the server addresses alone.
  if (Environment::HostType == "beta") {
    NetworkManagerSettings::SwitchServerAddresses(Network::EServer::Beta);
  } else if (Environment::HostType == "twin") {
    NetworkManagerSettings::SwitchServerAddresses(Network::EServer::Twin);
  }

  Debug::LogBoot(Lumora::StringFormat("[GameLoader] - BootBattle: Start Map: {0}", _startMap.ToString()));
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  if (info == nullptr) FailStart("[GameLoader] - BootBattle: no design data");
  const GDI::MapInfo* map = nullptr;
  const std::string battleMap = ValueOrEmpty(Environment::BattleMap);
  // An empty map name selects the start map set on this component; otherwise the name is looked up
  // as a scene. Either way a missing map ends the process with the failure code.
  if (battleMap.empty()) {
    Debug::Log("[GameLoader] - BootBattle: Internal Map");
    map = _startMap.TypedInfo<GDI::MapInfo>();
    if (map == nullptr) {
      LogBootError("[GameLoader] - BootBattle Map is not correct can not find map " + _startMap.ToString() +
                   " on server");
      Platform::Application::Quit(FailedStartExitCode);
      co_return;
    }
  } else {
    Debug::Log("[GameLoader] - BootBattle: Map From Env");
    map = FindBattleMap(*info, battleMap);
    if (map == nullptr) {
      // The message carries the "_Night" form because that is the last name FindBattleMap tried;
      // the plain name was not found either.
      LogBootError("[GameLoader] - BootBattle Map is not correct can not find map " + battleMap + "_Night" +
                   " on server");
      Platform::Application::Quit(FailedStartExitCode);
      co_return;
    }
  }
  Debug::LogBoot("[GameLoader] - Start as Host on map: " + map->MapScene());

  ApplyBattlePortsAndLimits();
  // Must follow the port step, since it passes on the BattlePort settled there. With no bind
  // address the manager's own binding is left as it is.
  if (!_battleBindAddress.empty()) manager->SetBattleBind(NetworkManager::BattlePort, _battleBindAddress);
  // The port in this line is the one from the map's design data, which can differ from the
  // NetworkManager::BattlePort just applied.
  Debug::LogBoot(Lumora::StringFormat(
      "[GameLoader] - StartFromCustomMap. info {0}, info.Type {1}, info.BattlePort {2}",
      map->Name() + " (Korvane.GDI.MapInfo)", map->Type().ToString(), map->BattleServerPort));

  Common::Engine::StateManager* state = Common::Engine::Game::StateManager();
  if (state == nullptr) FailStart("[GameLoader] - BootBattle: the game root has no state manager");
  // Set before LoadWorld is called, so that the load started below sees it.
  state->LoadSyncAdditive = true;
  // The scene name comes from the map that was found, so a "_Night" fallback loads its own scene
  // although the appearance argument stays Day.
  Platform::Task<void> load = state->LoadWorld(
      0, GDI::Matches::MatchInfo::EMapAppearance::Day, 0, map->MapScene(), GDI::EGameMode{},
      Common::Core::BattleConnectData::HostStartData, 0, false, Profile::Store::StatsStore{});
  // Awaited here so that a failed world load also reaches BootBattle's catch and ends the host.
  co_await load;
  // The log output here writes no stack traces at any level, which is what the host wants of it.
}

}  // namespace Korvane::Boot
