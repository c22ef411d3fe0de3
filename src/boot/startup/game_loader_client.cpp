// The client half of the boot component: the start-up from bundles to the first scene, the login at
// start-up and the battles it may start straight away; see game_loader.h. Main thread only.
#include <chrono>
#include <ctime>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "battle/host/game_world.h"
#include "battle/world/battle_map.h"
#include "boot/startup/boot_client_view.h"
#include "boot/startup/game_loader.h"
#include "bundles/asset_ref.h"
#include "bundles/bundle_manager.h"
#include "core/battle_connect_data.h"
#include "core/battle_data.h"
#include "core/battle_storage_ram.h"
#include "core/common_game.h"
#include "core/game_storage_settings.h"
#include "core/state_manager.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "game/game_view_hooks.h"
#include "gamedata/battle_match_setting.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/small_settings.h"
#include "integrations/analytics_ids.h"
#include "integrations/apps_flyer_integration.h"
#include "integrations/crash_report.h"
#include "messaging/http/init_data_manager.h"
#include "messaging/log_redaction.h"
#include "network/network_game.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/reachability.h"
#include "platform/scene.h"
#include "profile/server/match_maker.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "telemetry/analytics/analytics.h"

namespace Korvane::Boot {

using Integrations::Analytics;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using Network::EConnectMode;
using Network::NetworkManagerSettings;
using Profile::Store::ConnectionId;
using Profile::Store::ETypeConnection;
using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;

namespace {

// Written to both the connect data and the stored battle record, so the two halves of a locally
// started battle name the same session. Change it here only, or they stop matching.
constexpr std::uint32_t OfflineSessionId = 2;
constexpr const char* MainMenuScene = "1.MainMenu";

// The identity as logs may show it: its type and a short hash of its key (the key is the login).
std::string IdForLog(const ConnectionId& id) {
  return Lumora::AsyncApi::LogRedaction::DescribeLoginId(id.EncodeToString());
}

// Decides two things: an empty profile is filled locally instead of being synced even though the
// lobby is online, and both battle starts pass the result on to LoadWorld.
bool LocalOnlineMode() {
  return NetworkManagerSettings::ConnectMode() == EConnectMode::LocalOnline;
}

// Null until the design data is there, or when it has no toggle section. LoadFirstScene reads null
// as every switch off: onboarding is not bypassed and neither is the lobby.
const GDI::FeatureTogglesGdInfoSection* Toggles() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr ? info->FeatureToggles() : nullptr;
}

// Leaves Mode at its default; StartFromCustomMap fills it in afterwards, LoadBattle does not.
Common::Core::BattleConnectData ConnectRecord(std::string host, std::uint16_t port, std::uint16_t matchId) {
  Common::Core::BattleConnectData connect;
  connect.Host = std::move(host);
  connect.Port = port;
  connect.MatchId = matchId;
  connect.SessionId = OfflineSessionId;
  return connect;
}

// The process clock's UTC (a stepped run's own time, not the machine's).
std::string UtcNowText() {
  // Integer division drops the milliseconds, so 1999 ms becomes second 1 and prints as 00:00:01.
  const auto now = static_cast<std::time_t>(Platform::Clock::Default().UtcNowUnixMilliseconds() / 1000);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  // The format yields 19 characters for a four-digit year, which with the terminator fits well
  // within 32.
  char text[32];
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &utc);
  return text;
}

// The bundles of the catalogue that are not mounted, by name.
std::string MissingBundles() {
  using Lumora::AssetBundles::BundleManager;
  // A set because several catalogue keys may point at one bundle: each name is then logged once,
  // and in sorted order, so that successive rounds can be compared.
  std::set<std::string> missing;
  for (const auto& [key, bundle] : BundleManager::Catalog())
    if (!BundleManager::IsBundlesMounted({bundle})) missing.insert(bundle);
  std::string names;
  for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
  return names.empty() ? "(none listed)" : names;
}

// Each call gives a new identifier. StartFromCustomMap passes four different ones in the places
// where LoadBattle passes the real install id, session key, app key and advertising id.
std::string GuidText() {
  return Game::NewGuid().ToString();
}

}  // namespace

// [SECTION] Battle address

std::optional<BattleAddress> ParseBattleAddress(std::string_view address) {
  // Traced results: "" gives Offline with port 0, "battle" gives battle with port 0, and
  // "battle:9004" gives battle with port 9004. ":9004" has no host and "battle:70000" exceeds
  // 65535, so both give none.
  if (address.empty()) return BattleAddress{std::string(Common::Engine::StateManager::OfflineHostName), 0};
  const auto colon = address.find(':');
  if (address == Common::Engine::StateManager::OfflineHostName || colon == std::string_view::npos)
    return BattleAddress{std::string(address), 0};
  // Everything after the first colon must be the port. In "a:1:2" the port text is "1:2", which is
  // not a number, so the address is refused rather than cut short.
  const auto port = ParseEnvironmentPort(address.substr(colon + 1));
  if (!port || address.substr(0, colon).empty()) return std::nullopt;
  return BattleAddress{std::string(address.substr(0, colon)), *port};
}

// [SECTION] Map scene

void GameLoader::FreezeMapScene() {
  Platform::Scene& scene = gameObject()->scene() != nullptr ? *gameObject()->scene()
                                                            : Platform::SceneManager::Main().ActiveScene();
  const std::vector<Platform::GameObject*> roots = scene.GetRootGameObjects();
  bool hasMap = false;
  for (Platform::GameObject* root : roots)
    hasMap = hasMap || !root->GetComponentsInChildren<Battle::Map>(true).empty();
  // Leaving here keeps the scene name empty and the root list unset. LoadFirstScene tests the name
  // and StartFromCustomMap tests the list, so the two must go on being set together below.
  if (!hasMap) return;
  _mapEditorStartedFrom = scene.name();
  Debug::LogBoot("[GameLoader] - Awake: Start from Map: " + _mapEditorStartedFrom +
                 ". Save map name and freeze current scene GOs");
  _activeMapRootsArray.emplace();
  for (Platform::GameObject* root : roots) {
    // This object has to stay active because it runs the start-up. Roots that are already off are
    // not recorded either, otherwise ActivateCurrentMap would switch on objects the scene had
    // deliberately left off.
    if (root == gameObject() || !root->activeSelf()) continue;
    try {
      // Recorded before it is switched off: if SetActive throws halfway, the root is still on the
      // list and gets switched back on later. The catch lets the remaining roots be frozen all the
      // same.
      _activeMapRootsArray->emplace_back(root);
      root->SetActive(false);
    } catch (const std::exception& error) {
      Debug::LogException(Modules::Boot, error);
    }
  }
}

// [SECTION] BootClient

Platform::Task<void> GameLoader::BootClient() {
  // The steps of RunBootClient report failure by throwing, and this is where it ends: nothing is
  // rethrown, so the task completes normally even after a failed start. With QuitOnFailedStart
  // off, the process stays on whatever state the boot screen last showed.
  try {
    Platform::Task<void> run = RunBootClient();
    co_await run;
  } catch (const std::exception& error) {
    Debug::LogException(Modules::Boot, error);
    if (QuitOnFailedStart) {
      // Nobody watches a headless client's screen: a frozen start-up would look alive.
      Debug::LogError(Modules::Boot,
                      std::string("[GameLoader] - BootClient: start-up failed, quitting: ") + error.what());
      Platform::Application::Quit(FailedStartExitCode);
    }
  }
}

Platform::Task<void> GameLoader::RunBootClient() {
  co_await Platform::NextFrame();
  Debug::LogBoot("[GameLoader] - BootClient");
  // The progress marks rise from 0 to 80 along the start-up. Mark 60 is sent by Authorization only
  // when the login dialog opens, so a player with a stored identity goes from 50 straight to 70.
  Analytics::Preload(0);

  Debug::LogBoot("[GameLoader] - BootClient: Bundle Manager Init");
  // Has to finish before the next step, since the boot screen itself is loaded through an
  // AssetRef. That one asset comes ahead of LoadBundles, which needs the screen to show its
  // progress.
  Platform::Task<void> init = Lumora::AssetBundles::BundleManager::Init(false);
  co_await init;

  Analytics::Preload(10);
  Debug::LogBoot("[GameLoader] - BootClient: Load boot client View");
  Platform::Task<Platform::GameObject*> screenLoad =
      Lumora::AssetBundles::AssetRef(_bootClientViewAssetRef).LoadAssetTyped<Platform::GameObject>({});
  Platform::GameObject* screenTemplate = co_await screenLoad;
  if (screenTemplate == nullptr) FailStart("[GameLoader] - BootClient: no boot screen template");
  Platform::GameObject* screen = Platform::Instantiate(*screenTemplate, &gameObject()->transform());
  std::vector<Platform::MonoBehaviour*> behaviours;
  // The view is found by interface, so any behaviour on the screen's top object may implement it;
  // children are not searched. If several do, the last one wins. If none does, a view given
  // earlier through SetBootClientView stays in use.
  screen->GetComponents(behaviours);
  for (Platform::MonoBehaviour* behaviour : behaviours)
    if (auto* view = dynamic_cast<IBootClientView*>(behaviour)) _bootClientView = view;
  if (_bootClientView == nullptr) FailStart("[GameLoader] - BootClient: the boot screen has no view");
  _bootClientView->SetGameLoadState(EGameLoadState::Prepare);

  Debug::LogBoot("[GameLoader] - BootClient: Game storage init");
  Common::Core::GameStorageSettings::Init();

  // The first scene of this build is always the boot scene: there is no development fast path.
  Debug::LogBoot("[GameLoader] - BootClient: Normal Load Routine from GameInit");
  _bootClientView->SetGameLoadState(EGameLoadState::LoadBundles);
  Debug::LogBoot("[GameLoader] - BootClient: Load Bundles");
  // Returns only once every bundle is mounted, so the steps below need no check of their own for a
  // partly downloaded catalogue.
  Platform::Task<void> bundles = LoadBundles();
  co_await bundles;

  Analytics::Preload(20);
  Debug::LogBoot("[GameLoader] - BootClient: Load Bundles Done");
  // The game root must exist before the steps that follow: the init data refills the network
  // manager, Authorization looks in the profile cache, and InitLobby is called on a component of
  // this very object.
  Platform::GameObject* game = InstantiateGame();
  Analytics::Preload(30);
  _bootClientView->SetGameLoadState(EGameLoadState::GetInit);

  std::shared_ptr<Network::InitData> initData;
  // A failed fetch does not end the start-up. The error is logged, initData stays null and the
  // network manager keeps the settings it had. If only the refill throws, initData is already
  // assigned and still supplies the localization version below.
  try {
    Platform::Task<std::shared_ptr<Network::InitData>> fetch = Network::InitDataManager::GetInitData();
    initData = co_await fetch;
    if (auto* manager = Network::Game::Network()) manager->ReFillFromInitData(initData);
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
  // The document itself carries addresses and keys: the log says only whether one came.
  Debug::LogBoot(Lumora::StringFormat("[GameLoader] - BootClient: get init data {0}",
                                      initData != nullptr ? "received" : "none"));
  Analytics::Preload(40);

  Debug::LogBoot("[GameLoader] - BootClient: Load Game View ");
  Platform::Task<GameView*> viewLoad = Lumora::AssetBundles::AssetRef(_gameView).LoadAssetTyped<GameView>({});
  GameView* viewTemplate = co_await viewLoad;
  if (viewTemplate == nullptr) FailStart("[GameLoader] - BootClient: no game view template");
  GameView* view = Platform::Instantiate(*viewTemplate->gameObject())->GetComponent<GameView>();
  if (!view->_itemViews.IsAlive()) {
    // The catalogue is a component of the view's object when the template names none.
    std::vector<Platform::MonoBehaviour*> parts;
    view->gameObject()->GetComponents(parts);
    for (Platform::MonoBehaviour* part : parts)
      if (dynamic_cast<IItemViews*>(part) != nullptr) view->_itemViews = part;
  }
  // Stays empty both when no document came and when the document has a blank version, so
  // GameView::Init has a single "no version" case to handle.
  std::optional<std::string> localization;
  if (initData != nullptr && !initData->localization_version.empty())
    localization = initData->localization_version;
  Platform::Task<void> viewInit = view->Init(localization);
  co_await viewInit;
  Debug::LogBoot("[GameLoader] - BootClient: Game View instantiated");
  Analytics::Preload(50);

  _bootClientView->SetGameLoadState(EGameLoadState::Authorization);
  Debug::LogBoot("[GameLoader] - BootClient: Authorisation Start");
  Platform::Task<ConnectionId> login = Authorization();
  const ConnectionId connectionId = co_await login;
  Debug::LogBoot("[GameLoader] - BootClient: Authorisation DONE " + IdForLog(connectionId));
  Analytics::Preload(70);

  _bootClientView->SetGameLoadState(EGameLoadState::InitNetwork);
  Debug::LogBoot("[GameLoader] - BootClient: Lobby Init Start");
  auto* network = game->GetComponent<Network::NetworkManager>();
  if (network == nullptr) FailStart("[GameLoader] - BootClient: the game root has no network manager");
  // Taken from the process clock's real time just before the lobby call, and logged in whole
  // milliseconds: 1.2345 seconds is multiplied to 1234.5 and cut to 1234.
  const double started = Platform::Clock::Default().RealtimeSinceStartup();
  // A false result is not a failure. The start-up goes on offline, and the flag then decides how
  // an empty profile gets filled.
  Platform::Task<bool> lobby = network->InitLobby(connectionId);
  const bool online = co_await lobby;
  const auto elapsed = static_cast<std::int64_t>(
      (Platform::Clock::Default().RealtimeSinceStartup() - started) * 1000.0);  // milliseconds
  Debug::LogBoot(Lumora::StringFormat("[GameLoader] - BootClient: Lobby Init: online {0}, init time {1}",
                                      online ? "True" : "False", elapsed));
  Analytics::Preload(80);
  Profile::Store::PlayerProfile* profile = Game::ProfileCache();
  if (profile == nullptr) FailStart("[GameLoader] - BootClient: the game root has no profile cache");
  Debug::LogBoot(Lumora::StringFormat("[GameLoader] - BootClient: ProfileState {0}, network online: {1}",
                                      profile->IsEmpty() ? "True" : "False", online ? "True" : "False"));
  // Being offline is expected under ForceOffline, so the notice is kept for modes in which an
  // answer from the lobby was hoped for.
  if (!online && NetworkManagerSettings::ConnectMode() != EConnectMode::ForceOffline)
    Debug::LogBoot("[GameLoader] - BootClient: the lobby servers did not answer; playing offline");

  // An empty profile is filled from the server only when a real lobby answered. Offline or in
  // local online mode there is nothing to sync with, so the identities known on this device are
  // recorded instead. A profile that already has content is left alone.
  if (profile->IsEmpty()) {
    if (online && !LocalOnlineMode()) {
      Debug::LogBoot("[GameLoader] - BootClient: Await Sync Profile");
      auto sync = Game::ProfileApi()->SyncProfile();
      co_await sync;  // the reply reaches the cache through the distributor; its status is not examined
    } else {
      RecordLocalIdentities(*profile, connectionId);
    }
  }

  // Set after the sync or the local recording, so that crash reports carry the name and uid the
  // session really runs with. A profile without a name reports an empty string.
  Integrations::CrashReport::SetCustomKey("Date", UtcNowText());
  Integrations::CrashReport::SetCustomKey("Player", profile->Info().Name.value_or(""));
  Integrations::CrashReport::SetCustomKey("Uid", std::to_string(profile->Uid()));

  Platform::Task<void> first = LoadFirstScene();
  co_await first;
}

void GameLoader::RecordLocalIdentities(Profile::Store::PlayerProfile& profile, const ConnectionId& login) {
  // Only non-empty keys are identities; an empty advertising or device id is left out.
  profile.UpdateInfoIds(login.EncodeToString());
  if (!Analytics::AdvertisingId().empty())
    profile.UpdateInfoIds(
        ConnectionId(ETypeConnection::AdvertisingId, Analytics::AdvertisingId()).EncodeToString());
  if (!Integrations::EngineDevice::DeviceUniqueIdentifier().empty())
    profile.UpdateInfoIds(
        ConnectionId(ETypeConnection::DeviceId, Integrations::EngineDevice::DeviceUniqueIdentifier())
            .EncodeToString());
  // Without a distributor there is no storage to write to: the identities then stay in the cached
  // profile only and are not saved.
  if (Profile::ProfileClientDistributor* distributor = Game::ProfileDistributor())
    profile.SaveInfo(distributor->Storage());
}

Platform::Task<void> GameLoader::LoadFirstScene() {
  const Profile::Store::PlayerProfile* profile = Game::ProfileCache();
  const GDI::FeatureTogglesGdInfoSection* toggles = Toggles();
  const bool bypassOnboarding = toggles != nullptr && toggles->Match_BypassOnboarding;
  // The order of the branches is the priority. A map scene wins over everything, onboarding comes
  // before the lobby bypass, and the lobby is what remains. So with Boot_BypassLobby on, a player
  // with 0 matches still gets the onboarding battle unless Match_BypassOnboarding is on too.
  if (!_mapEditorStartedFrom.empty()) {
    _bootClientView->SetGameLoadState(EGameLoadState::Complete);
    Debug::LogBoot("[GameLoader] - BootClient: Start From Custom Map " + _mapEditorStartedFrom);
    Platform::Task<void> start = StartFromCustomMap(_mapEditorStartedFrom);
    co_await start;
  } else if (!bypassOnboarding && (profile->IsEmpty() || profile->Stats().MatchPlayed() == 0)) {
    _bootClientView->SetGameLoadState(EGameLoadState::Complete);
    Debug::LogBoot("[GameLoader] - BootClient: Load On-boarding");
    Platform::Task<void> start = LoadBattle(true, "");
    co_await start;
  } else if (toggles != nullptr && toggles->Boot_BypassLobby) {
    Debug::Log("[GameLoader] - BootClient: Load Battle");
    // Left empty when no exact address is asked for; LoadBattle then parses it as Offline with
    // port 0.
    std::string address;
    if (toggles->Boot_ExactBattleAddress) {
      _bootClientView->SetGameLoadState(EGameLoadState::SetupBattleAddress);
      Debug::Log("[GameLoader] - BootClient: SetupBattleAddress Start");
      // A port that does not parse would end the start-up with the screen frozen: the address is asked
      // again instead.
      for (;;) {
        Platform::Task<std::string> ask = _bootClientView->ShowSetupBattleAddress();
        address = co_await ask;
        // The same parser LoadBattle uses, so an address accepted here cannot be refused there. An
        // empty answer passes as well and means an offline battle.
        if (ParseBattleAddress(address)) break;
        Debug::Log(Modules::Boot, Lumora::Utils::Logger::LogType::Warning,
                   "[GameLoader] - BootClient: SetupBattleAddress refused: no port in " + address);
      }
      Debug::Log("[GameLoader] - BootClient: SetupBattleAddress DONE address: " + address);
    }
    _bootClientView->SetGameLoadState(EGameLoadState::Complete);
    Platform::Task<void> start = LoadBattle(false, address);
    co_await start;
  } else {
    Analytics::FPS::SetCollectState(Analytics::FPS::FPSState::None, "", "");
    _bootClientView->SetGameLoadState(EGameLoadState::LoadLobby);
    Debug::LogBoot("[GameLoader] - BootClient: Load Lobby");
    // The lobby is what loads now: its screens, the music rule and a scenario's "wait lobby" read the
    // state manager's load kind, which would otherwise still name a battle.
    using Common::Engine::StateManager;
    if (StateManager* state = Game::StateManager())
      state->SetCurrentLoadKind(StateManager::LoadKind::LoadLobby);
    IBootClientView* screen = _bootClientView;
    // Starts below any real progress so that the first report, even 0, gets through. The lambda
    // keeps its own copy between calls; this outer variable never changes.
    float last = -1.0f;
    Platform::Task<std::shared_ptr<Platform::SceneLoadOperation>> load =
        Lumora::AssetBundles::AssetRefScenes::LoadScene(MainMenuScene, true, Platform::LoadSceneMode::Single,
                                                        [screen, last](float p) mutable {
                                                          if (p == last) return;
                                                          last = p;
                                                          // Scene loading fills only nine tenths of the bar:
                                                          // half loaded shows 0.45 and fully loaded 0.9. The
                                                          // last tenth is set once the load has been awaited,
                                                          // so the bar is not full while the scene is still
                                                          // coming in.
                                                          screen->SetLoadProgress(p * 0.9f);
                                                        });
    co_await load;
    _bootClientView->SetLoadProgress(1.0f);
    // Keeps the full bar visible for half a second. Complete is set after that, unlike in the
    // battle branches, which set it before their load begins.
    Platform::Task<void> pause = Platform::Delay(0.5);
    co_await pause;
    _bootClientView->SetGameLoadState(EGameLoadState::Complete);
  }
}

// [SECTION] LoadBundles

Platform::Task<void> GameLoader::LoadBundles() {
  using Lumora::AssetBundles::BundleManager;
  Debug::LogBoot("[GameLoader] - LoadBundles: Start");
  _bootClientView->SetBundleState(EBundleState::Prepare);
  IBootClientView* screen = _bootClientView;
  for (;;) {
    // Tested at the top of each round, so a client with everything mounted downloads nothing. This
    // is also the only way out of the loop: even a fully successful download passes the one-second
    // pause below before it is noticed here.
    if (BundleManager::IsAllBundlesMounted()) {
      Debug::LogBoot("[GameLoader] - LoadBundles: DONE");
      _bootClientView->SetLoadProgress(1.0f);
      Platform::Task<void> pause = Platform::Delay(0.5);
      co_await pause;
      co_return;
    }
    // Checked once per round, before the download. Waiting here without a limit keeps an offline
    // client from going through failing rounds every second.
    if (!Platform::Reachability::IsReachable()) {
      _bootClientView->SetBundleState(EBundleState::NoConnection);
      Platform::Task<void> back = Platform::WaitUntil([] { return Platform::Reachability::IsReachable(); });
      co_await back;
      _bootClientView->SetBundleState(EBundleState::Load);
    }
    Debug::LogBoot("[GameLoader] - LoadBundles: Download All Bundles");
    _bootClientView->SetBundleState(EBundleState::Load);
    Platform::Task<void> download =
        BundleManager::DownloadAllBundles(true, [screen](float p) { screen->SetLoadProgress(p); });
    co_await download;
    if (!BundleManager::IsAllBundlesMounted())
      Debug::Log(Modules::Boot, Lumora::Utils::Logger::LogType::Warning,
                 "[GameLoader] - LoadBundles: still missing: " + MissingBundles() + "; trying again");
    Platform::Task<void> pause = Platform::Delay(1.0);
    co_await pause;
  }
}

// [SECTION] Authorization

Platform::Task<ConnectionId> GameLoader::Authorization() {
  // The first non-empty identity wins, in the order PlayService, Facebook, AdvertisingId. A value
  // that is present but blank counts as missing, since an empty key identifies nobody. Returning
  // here skips the music and the dialog; a missing profile cache falls through to the dialog.
  if (const Profile::Store::PlayerProfile* profile = Game::ProfileCache()) {
    const auto& info = profile->Info();
    if (info.PlayServiceId && !info.PlayServiceId->empty())
      co_return ConnectionId(ETypeConnection::PlayService, *info.PlayServiceId);
    if (info.FacebookId && !info.FacebookId->empty())
      co_return ConnectionId(ETypeConnection::Facebook, *info.FacebookId);
    if (info.AdvertisingId && !info.AdvertisingId->empty())
      co_return ConnectionId(ETypeConnection::AdvertisingId, *info.AdvertisingId);
  }
  if (_bootClientView == nullptr) FailStart("[GameLoader] - Authorization: no boot screen to ask");
  // A boot scene may carry no boot music at all.
  if (_loaderTheme.HasValue() && !_loaderTheme.IsPlaying()) _loaderTheme.PlayLooped(this);
  Debug::LogBoot("[GameLoader] - Authorization: auth window show dialog");
  Analytics::Preload(60);
  Platform::Task<ConnectionId> dialog = _bootClientView->ShowAuthDialog();
  ConnectionId id = co_await dialog;
  // The theme may have no music at all, so it is stopped only if it is really playing.
  if (_loaderTheme.IsPlaying()) _loaderTheme.Stop(this);
  Debug::LogBoot("[GameLoader] - Authorization: dialog closed, connection id is " + IdForLog(id));
  co_return id;
}

// [SECTION] Battle starts

Platform::Task<void> GameLoader::LoadBattle(bool isOnboardingMatch, std::string battleAddress) {
  // Parsed first, and the match, profile and state manager are checked next, so that a start which
  // cannot work throws before any battle is stored or reported to analytics.
  const std::optional<BattleAddress> address = ParseBattleAddress(battleAddress);
  if (!address)
    FailStart("[GameLoader] - LoadBattle: the battle address has no valid port: " + battleAddress);
  const GDI::Matches::MatchGroupInfo* group = isOnboardingMatch
                                                  ? GDI::MatchesGdInfoSection::OnBoardingGroup()
                                                  : GDI::MatchesGdInfoSection::MultiplayerGroup();
  const GDI::Matches::MatchInfo* match = group != nullptr ? group->First() : nullptr;
  if (match == nullptr) FailStart("[GameLoader] - LoadBattle: the match group has no match");
  const Profile::Store::PlayerProfile* cached = Game::ProfileCache();
  Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  if (cached == nullptr || states == nullptr)
    FailStart("[GameLoader] - LoadBattle: the game root is not complete");
  const Profile::Store::PlayerProfile& profile = *cached;
  const auto& stats = profile.Stats();
  // The quest group follows the match's map, and the last argument is the number of the match
  // about to be played: with 0 matches behind the player it is 1.
  const auto questGroup = GDI::MapsGdInfoSection::GetGroup(match->MapId());
  Common::Core::BattlePlayerData player = Lobby::Core::MatchMaker::ExtractBattlePlayerData(
      profile, questGroup, Analytics::AppVersion(), Analytics::InstallId(), Analytics::SessionKey(),
      Analytics::AppKey(), Analytics::AdvertisingId(), Integrations::AppsFlyerIntegration::GetDeviceId(),
      stats.MatchPlayed() + 1u);
  // Replaces the weapon taken from the profile, so this battle starts with a sniper rifle whatever
  // the player has equipped. StartFromCustomMap keeps the profile's own weapon.
  player.CharacterData.EquipedWeapon =
      GDI::WeaponItem(GDI::EntityTypes::GetRangedWeaponType(GDI::RangedWeaponKind::Sniper, 5), false);

  Common::Core::BattleData record;
  // Fixed to level 1 and daylight whatever the player's level, whereas StartFromCustomMap uses the
  // player's level and the match's own appearance.
  record.MatchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
      match->Type(), match->GetMatchSettingIndexForLevel(1), EMapAppearance::Day);
  record.BattleKey = Game::NewGuid();
  record.SessionId = OfflineSessionId;
  record.Tier = stats.Tier();
  record._matchEndTime = UINT32_MAX;  // no time limit
  record.Players[0] = player;
  // Stored before LoadWorld is called, so whatever the load starts finds the match in place. Only
  // the first player slot is filled.
  Common::Core::BattleStorageRam::SetMatch(record);
  Profile::Game::AnalyticsOfflineBattleStart(profile.Uid(), record, profile, Analytics::InstallId(),
                                             Analytics::ProtocolVersion(), Analytics::AppVersion(),
                                             Analytics::AppKey(), Analytics::AdvertisingId(),
                                             Analytics::SessionKey(), Analytics::ContractKey());

  const auto& setting = record.MatchSetting;
  // May be null when the map id has no design data; the world load then gets an empty scene name
  // instead of a null dereference.
  const auto* map = setting.MapId().TypedInfo<GDI::MapInfo>();
  Platform::Task<void> load = states->LoadWorld(
      match->Type().RawUid(), EMapAppearance::Day, profile.Uid(),
      map != nullptr ? map->MapScene() : std::string(), setting.Mode(),
      ConnectRecord(address->Host, address->Port, match->Type().RawUid()), 0, LocalOnlineMode(), stats);
  co_await load;
}

Platform::Task<void> GameLoader::StartFromCustomMap(std::string mapName) {
  Debug::LogBoot("[GameLoader] - StartFromCustomMap: Map name is  " + mapName);
  const auto* match = MapMatchToStart.TypedInfo<GDI::Matches::MatchInfo>();
  const Profile::Store::PlayerProfile* cached = Game::ProfileCache();
  Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  // Both checks run before the map loader is replaced and before the battle is stored, so a wrong
  // MapMatchToStart leaves that shared state untouched.
  if (match == nullptr)
    FailStart("[GameLoader] - StartFromCustomMap: no match " + MapMatchToStart.ToString());
  if (cached == nullptr || states == nullptr)
    FailStart("[GameLoader] - StartFromCustomMap: the game root is not complete");
  const Profile::Store::PlayerProfile& profile = *cached;
  const auto& stats = profile.Stats();
  const GameSpecific::GDI::Matches::BattleMatchSetting setting(
      MapMatchToStart, match->GetMatchSettingIndexForLevel(stats.Level()), match->MapAppearance());
  // The list is set only by FreezeMapScene. The hook installed below captures this component, so
  // the component must outlive the world load that calls it.
  if (_activeMapRootsArray) {
    Debug::LogBoot("[GameLoader] - StartFromCustomMap: From Local Map " +
                   Platform::SceneManager::Main().ActiveScene().name());
    // The open map scene is the battle's map: the world switches its objects back on instead of loading.
    Battle::GameWorld::ReplacedMapLoader = [this] { return ActivateCurrentMap(); };
  }
  Common::Core::BattlePlayerData player = Lobby::Core::MatchMaker::ExtractBattlePlayerData(
      profile, GDI::MapsGdInfoSection::GetGroup(match->MapId()), Analytics::AppVersion(), GuidText(),
      GuidText(), GuidText(), GuidText(), std::string(), stats.MatchPlayed() + 1u);
  Common::Core::BattleData record;
  record.MatchSetting = setting;
  record.SessionId = OfflineSessionId;
  record.Tier = stats.Tier();
  // Unlike LoadBattle, this battle has a real end: a duration of 300 makes it finish five minutes
  // from now.
  record.SetMatchEndTime(Common::Core::UtcNow() + std::chrono::seconds(setting.Duration()));
  record.Players[0] = player;
  Common::Core::BattleStorageRam::SetMatch(record);
  // Must be set before LoadWorld. A load that replaced the open scene would take the frozen map
  // objects with it, and ActivateCurrentMap would have nothing left to switch on.
  states->LoadSyncAdditive = true;
  Common::Core::BattleConnectData connect =
      ConnectRecord(std::string(Common::Engine::StateManager::OfflineHostName), 0, MapMatchToStart.RawUid());
  connect.Mode = setting.Mode();
  // Unsigned, so the zero case is handled apart: 0 - 1 would wrap to 4294967295. Otherwise the
  // value passed is one less, for example 249 when 250 points are missing.
  const std::uint32_t toNext = stats.XpToNextLevel();
  Platform::Task<void> load =
      states->LoadWorld(0, match->MapAppearance(), profile.Info().Uid, mapName, setting.Mode(),
                        std::move(connect), toNext == 0 ? 0 : toNext - 1, LocalOnlineMode(), stats);
  co_await load;
}

Platform::Task<void> GameLoader::ActivateCurrentMap() {
  co_await Platform::NextFrame();
  // Covers every live scene and, through the true flag, inactive objects too, so the listeners
  // inside the still frozen map are removed along with the others.
  for (Platform::Scene* scene : Platform::SceneManager::Main().LiveScenes())
    for (Platform::GameObject* root : scene->GetRootGameObjects())
      for (Platform::AudioListener* listener : root->GetComponentsInChildren<Platform::AudioListener>(true))
        Platform::Destroy(listener);
  if (_activeMapRootsArray) {
    for (auto& root : *_activeMapRootsArray) {
      try {
        // An object destroyed since the freeze yields null and is skipped, and one that throws
        // while waking does not keep the rest of the map switched off.
        if (Platform::GameObject* object = root.Get()) object->SetActive(true);
      } catch (const std::exception& error) {
        Debug::LogException(Modules::Boot, error);
      }
    }
    // With the list gone, a second call finds nothing to switch on, so objects the battle has
    // turned off since then stay off.
    _activeMapRootsArray.reset();
  }
  // Gives the reactivated objects a frame to run before the awaiting world load goes on.
  co_await Platform::NextFrame();
}

}  // namespace Korvane::Boot
