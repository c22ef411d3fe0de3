// Test support of the in-process start-ups: the process-wide state a start-up leaves behind, reset, and
// the bounded frame loop they are driven by. Header-only; tests only.
#pragma once

#include <functional>

#include "battle/host/game_world.h"
#include "battle/world/entities_world.h"
#include "core/battle_server_environment.h"
#include "core/battle_storage_ram.h"
#include "core/ecs_bootstrapper.h"
#include "core/game_core.h"
#include "core/game_core_engine.h"
#include "core/game_storage_settings.h"
#include "framework/logger.h"
#include "game/client_game.h"
#include "integrations/analytics_ids.h"
#include "integrations/tracegrid.h"
#include "messaging/http/init_data_manager.h"
#include "network/network_game.h"
#include "network/network_manager.h"
#include "network/network_manager_settings.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/standard_input.h"
#include "platform/task_scheduler.h"
#include "platform/web_request.h"
#include "profile/server/profile_game.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "telemetry/metrics/syslog_client.h"

namespace Korvane::Boot::Testing {

inline void ResetProcess() {
  Platform::Preferences::ResetForTests();
  Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  Platform::Clock::ResetDefault();
  Platform::TaskScheduler::Main().Reset();
  Platform::Application::ResetForTests();
  Platform::SceneManager::ResetMainForTests();
  Platform::World::DisposeAllWorlds();
  ECS::ECSBootstrapper::RestorePlayerLoop();
  Platform::StandardInput::ResetForTests();
  Platform::WebRequestManager::ResetDefaultForTests();
  Network::NetworkManagerSettings::Internal::ResetForTests();
  Network::Game::Internal::ResetForTests();
  Common::Core::GameCore::Internal::ResetForTests();
  Common::Engine::GameCoreEngine::Internal::ResetForTests();
  Common::Core::GameStorageSettings::ResetForTests();
  Common::Core::BattleStorageRam::ResetForTests();
  Battle::EntitiesWorld::Internal::Reset();
  Battle::GameWorld::AdditionalApiInit = nullptr;
  Integrations::SyslogClient::Internal::ResetForTests();
  Integrations::PulsegridIntegration::Settings().IsBattleHost = false;
  Integrations::Tracegrid::Internal::ResetForTests();
  Common::Core::Environment::ResetForTests();
  Network::NetworkManager::BattlePort = 9004;
  Network::NetworkManager::ExternalBattlePort = 9004;
  Network::NetworkManager::BattleSessionsLimit = 10;
  Network::NetworkManager::BattleMinutesLimit = 15;
  Platform::FrameLoop::Main().SetTargetFrameRate(-1);
}

// ResetProcess and what a client start-up adds: the init data, the profile and client roots, analytics.
inline void ResetClientProcess() {
  ResetProcess();
  Network::InitDataManager::Internal::ResetForTests();
  Profile::Game::Internal::ResetForTests();
  Game::Internal::ResetForTests();
  // The whole analytics client, its facade too: preload steps go out once per process, ascending, so a
  // step an earlier start-up raised would never reach this one's collector.
  Integrations::PulsegridIntegration::Internal::ResetForTests();
}

// One frame of 50 ms. A request in flight: wait briefly for its socket, so the frames do not race past
// the answer.
inline void StepFrame() {
  if (Platform::WebRequestManager::Default().RunningCount() > 0)
    Platform::WebRequestManager::Default().WaitAndPoll(20);
  Platform::FrameLoop::Main().StepFrame(0.05);
}

inline bool StepFramesUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !done(); ++i) StepFrame();
  return done();
}

}  // namespace Korvane::Boot::Testing
