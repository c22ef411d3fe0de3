// The battle-host role's classes and first scene; see battle_host_boot.h. Main thread only.
#include "boot/startup/battle_host_boot.h"

#include <memory>

#include "battle/combat/combat_systems.h"
#include "battle/host/game_world.h"
#include "battle/host/session_sync_system.h"
#include "battle/host/test_console.h"
#include "battle/modes/game_mode_systems.h"
#include "battle/world/battle_world_classes.h"
#include "boot/startup/game_loader.h"
#include "boot/startup/game_root_template.h"
#include "boot/startup/integration_components.h"
#include "core/game_core_engine.h"
#include "core/lumora_system_registry.h"
#include "core/state_manager.h"
#include "integrations/analytics_ids.h"
#include "network/network_game.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "network/network_systems.h"
#include "platform/application.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "telemetry/metrics/syslog_client.h"
#include "telemetry/metrics/tracegrid_integration.h"

namespace Korvane::Boot {

namespace {

constexpr const char* HostWorldPrefab = "BattleServerWorld";

}  // namespace

void ReadBattleHostEnvironment(const Common::Core::Environment::ProcessLookup& lookup) {
  using Common::Core::Environment;
  Environment::ReadProcessEnvironment(lookup);
  // A disk battle storage does not exist; without a choice the host keeps its battles in memory.
  if (!Environment::BattleStorageType) Environment::BattleStorageType = Common::Core::EStorageType::Ram;
}

void RegisterBattleHostClasses() {
  static const bool done = [] {
    Battle::RegisterBattleWorldClasses();
    Platform::ComponentCatalogue().Add<Battle::GameWorld>();
    Platform::ComponentCatalogue().Add<Battle::TestConsole>();
    RegisterIntegrationClasses();
    auto& systems = ECS::LumoraSystemRegistry::Default();
    Network::Systems::RegisterNetworkSystems(systems);
    Battle::GameModes::RegisterGameModeSystems(systems);
    Battle::RegisterCombatSystems(systems);
    Battle::RegisterBattleHostSystems();
    return true;
  }();
  (void)done;
}

GameLoader& CreateBattleHostBootScene(const BattleHostBootSettings& settings) {
  Platform::Scene& scene = Platform::SceneManager::Main().ActiveScene();

  Platform::GameObject* root = Platform::GameObject::Create("Game", &scene);
  root->SetActive(false);
  auto* recipe = root->AddComponent<GameRootTemplate>();
  recipe->Parts.push_back(CoreRootPart(HostWorldPrefab));
  // The host reports its battles (battle_finish, battle_stats, battle_achievements) through its own
  // analytics client; without a data provider only the host flag starts its resend of cached envelopes.
  Integrations::PulsegridIntegration::Settings().IsBattleHost = true;
  if (const auto& host = Common::Core::Environment::PulsegridHost; host && !host->empty())
    Integrations::Analytics::SetPulsegridAnalyticsHost(*host);
  recipe->Parts.emplace_back([input = settings.SupervisorInput](Platform::GameObject& game) {
    game.AddComponent<Integrations::SyslogClient>();
    game.AddComponent<Integrations::PulsegridIntegration>();
    // The metrics agent runs on the host: frame counts, message sizes and session gauges.
    game.AddComponent<Integrations::TracegridIntegration>()->StartOnClient = true;
    game.AddComponent<Network::NetworkManager>()->SupervisorInput = input;
    game.AddComponent<Network::Game>();
  });

  Platform::GameObject* boot = Platform::GameObject::Create("GameLoader", &scene);
  boot->SetActive(false);
  // On the boot object, which survives scene loads: the settings are read for the whole process.
  auto* network = boot->AddComponent<Network::NetworkManagerSettings>();
  network->_startAsBattleHost = true;
  auto* loader = boot->AddComponent<GameLoader>();
  loader->_game = root;
  loader->_startMap = settings.StartMap;
  loader->_battleBindAddress = settings.BindAddress;
  boot->SetActive(true);
  return *loader;
}

}  // namespace Korvane::Boot
