// The client roles' classes and first scene; see client_boot.h. Main thread only.
#include "boot/startup/client_boot.h"

#include <filesystem>
#include <memory>
#include <string>

#include "audio/audio_manager.h"
#include "battle/host/battle_client_distributor.h"
#include "battle/host/game_world.h"
#include "boot/startup/authorization_view.h"
#include "boot/startup/battle_host_boot.h"
#include "boot/startup/boot_client_view.h"
#include "boot/startup/client_notifications.h"
#include "boot/startup/game_loader.h"
#include "boot/startup/game_root_template.h"
#include "boot/startup/integration_components.h"
#include "boot/startup/loader_view.h"
#include "boot/startup/setup_battle_address_view.h"
#include "bundles/bundle_content_loader.h"
#include "core/game_core_engine.h"
#include "core/state_manager.h"
#include "game/game_view.h"
#include "integrations/analytics_ids.h"
#include "network/network_game.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "platform/application.h"
#include "platform/device_identity.h"
#include "platform/file_replace.h"
#include "platform/folders.h"
#include "platform/hardware_info.h"
#include "platform/preferences.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/standard_output.h"
#include "profile/migrations/updater.h"
#include "profile/server/profile_game.h"
#include "profile/store/player_profile.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "telemetry/metrics/syslog_client.h"
#include "ui/hud/hud_classes.h"
#include "ui/lobby/shell/contract_view_model.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/widgets/widget_classes.h"
#include "view/battle/world/battle_view_classes.h"

namespace Korvane::Boot {

namespace {

constexpr const char* ClientWorldPrefab = "BattleWorld";
constexpr const char* HeadlessBootScreen = "HeadlessBootClientView";

}  // namespace

void HeadlessBootClientView::Describe(Platform::ClassBuilder<HeadlessBootClientView>& c) {
  c.Name("Korvane.Boot.HeadlessBootClientView");
}

void RegisterClientClasses() {
  static const bool done = [] {
    // The in-process battle host of offline play runs the same world systems as the server.
    RegisterBattleHostClasses();
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Lumora::UI::RegisterWidgetClasses();
    Lumora::Audio::RegisterAudioClasses();
    RegisterGameRootViewClasses();
    View::RegisterBattleViewClasses();      // the battle world prefab and its view templates
    View::UI::RegisterLobbyShellClasses();  // the lobby scene's windows and the popups
    View::UI::RegisterHudClasses();         // the battle's window managers and HUD
    Platform::ComponentCatalogue().Add<View::BootClientView>();
    Platform::ComponentCatalogue().Add<View::AuthorizationView>();
    Platform::ComponentCatalogue().Add<View::SetupBattleAddressView>();
    Platform::ComponentCatalogue().Add<View::LoaderView>();
    Platform::ComponentCatalogue().Add<View::UI::ContractViewModel>();
    Platform::ComponentCatalogue().Add<HeadlessBootClientView>();
    return true;
  }();
  (void)done;
}

std::string ProfileLoadLine(std::string_view role, std::string_view dataDir,
                            const Profile::Game::CacheLoadReport& report) {
  using Outcome = Profile::Game::ECacheLoadOutcome;
  const std::string head = "korvane " + std::string(role) + ": ";
  const std::string folder = "'" + std::string(dataDir) + "'";
  const std::string layout = std::to_string(report.StoredLayout);
  switch (report.Outcome) {
    case Outcome::NewProfile:
      return head + "no saved profile in " + folder + ": a new player starts";
    case Outcome::Loaded:
      return head + "the saved profile in " + folder + " is loaded";
    case Outcome::Converted:
      return head + "the saved profile in " + folder + " is loaded, converted from layout " + layout +
             " to layout " + std::to_string(Profile::Store::ProfileLayoutVersion);
    case Outcome::DamagedKeptAside:
      return head + "the saved profile in " + folder + " is damaged; it is kept as '" + report.KeptAs +
             "' and a new player starts";
    case Outcome::KeptNotSaved:
      return head + "the saved profile in " + folder +
             (report.StoredLayout >= 1 && report.StoredLayout < Profile::Store::ProfileLayoutVersion
                  ? " (layout " + layout + ") could not be converted"
                  : std::string(" could not be read")) +
             "; it is kept as it is and this session's progress is not saved";
  }
  return head + "the saved profile in " + folder + " has an unknown load outcome";
}

std::string ProfileSaveLine(std::string_view role, std::string_view dataDir,
                            const Profile::Game::SaveReport& report) {
  const std::string head = "korvane " + std::string(role) + ": ";
  if (report.Saved) return head + "the profile is saved in '" + std::string(dataDir) + "' again";
  return head + "the profile could not be saved in '" + std::string(dataDir) + "' (" + report.Error +
         "); what is played now is lost unless a later save works";
}

GameLoader& CreateClientBootScene(const ClientBootSettings& settings) {
  Lumora::AssetBundles::BundleContentLoader::Install();
  // Before the first profile load: a stored profile of an older layout is converted, not refused.
  Lobby::Core::Profile::Update::InstallProfileUpdater();
  if (!settings.Role.empty()) {
    Profile::Game::CacheLoaded = [role = settings.Role,
                                  dataDir = settings.DataDir](const Profile::Game::CacheLoadReport& report) {
      Platform::StandardOutput::WriteLine(ProfileLoadLine(role, dataDir, report));
    };
    Profile::Game::SavesChanged = [role = settings.Role,
                                   dataDir = settings.DataDir](const Profile::Game::SaveReport& report) {
      Platform::StandardOutput::WriteLine(ProfileSaveLine(role, dataDir, report));
    };
  }
  // The client's receiver of battle messages, for the life of the process: the game root subscribes to
  // its results before any battle, and each battle world view wires its local session to it.
  static Battle::BattleClientDistributor battleDistributor;
  Battle::GameWorld::ClientDistributor = &battleDistributor;
  // The installation's own device record before anything is keyed to it (the data folder is this
  // process's by now); first the leftovers of a save a kill interrupted.
  Platform::RemoveStaleReplacementTemporaries(Platform::Folders::PersistentDataPath());
  Platform::RemoveStaleReplacementTemporaries(
      std::filesystem::path(Platform::Preferences::FilePath()).parent_path());
  Platform::DeviceIdentity::InstallForThisMachine();
  // Platform logins bound through the in-process profile server are vouched for by the social login.
  Profile::Game::SetLoginVerifier(&SocialLoginVerifier());
  Integrations::EngineDevice::SetDeviceUniqueIdentifier(
      Platform::HardwareInfo::Current().DeviceUniqueIdentifier);
  if (!settings.AnalyticsHost.empty())
    Integrations::Analytics::SetPulsegridAnalyticsHost(settings.AnalyticsHost);

  Platform::Scene& scene = Platform::SceneManager::Main().ActiveScene();
  Platform::GameObject* root = Platform::GameObject::Create("Game", &scene);
  root->SetActive(false);
  auto* recipe = root->AddComponent<GameRootTemplate>();
  recipe->Parts.push_back(CoreRootPart(ClientWorldPrefab));
  recipe->Parts.emplace_back([](Platform::GameObject& game) {
    game.AddComponent<Profile::Game>();
    game.AddComponent<Integrations::PulsegridIntegration>();
    AddClientIntegrations(game);
    game.AddComponent<Integrations::SyslogClient>();
    game.AddComponent<Network::NetworkManager>();
    game.AddComponent<Network::Game>();
  });

  Platform::GameObject* boot = Platform::GameObject::Create("GameLoader", &scene);
  boot->SetActive(false);
  // The analytics client wakes with the boot object, so the start-up's first progress steps (sent before
  // the game root exists) reach the collector; the game root's own copy then yields to this instance.
  boot->AddComponent<Integrations::PulsegridIntegration>();
  auto* network = boot->AddComponent<Network::NetworkManagerSettings>();
  network->_startAsBattleHost = false;
  if (settings.ForceOffline) network->_connectMode = Network::EConnectMode::ForceOffline;
  // Its manager is handed to every game-root copy, so local notifications, their analytics events and
  // the dynamic link run through the adapter from the first start on.
  auto* notifications = boot->AddComponent<ClientNotifications>();
  auto* loader = boot->AddComponent<GameLoader>();
  loader->_game = root;
  loader->_gameNotificationsManager = &notifications->Manager();
  if (!settings.InteractiveLogin) loader->_bootClientViewAssetRef = HeadlessBootScreen;
  boot->SetActive(true);
  return *loader;
}

}  // namespace Korvane::Boot
