// The engine-side game root; see game_core_engine.h. Main thread only.
#include "core/game_core_engine.h"

#include <exception>

#include "core/common_game.h"
#include "core/ecs_bootstrapper.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "messaging/current_message.h"
#include "messaging/udp/udp_hooks.h"
#include "platform/ecs_world.h"
#include "platform/game_object.h"
#include "platform/resources.h"

namespace Korvane::Common::Engine {

using Lumora::Utils::Logger::Debug;

// The factory lives in a function-local static, built at the first call, so a part may install its
// factory during static initialisation, whatever the order. The reference lets SetSettingsFactory
// replace the same object that Awake reads.
GameCoreEngine::SettingsFactory& GameCoreEngine::Factory() {
  static SettingsFactory factory;
  return factory;
}

// The comparison keeps a dying template or copy from clearing the pointer of another root that is
// still live.
GameCoreEngine::~GameCoreEngine() {
  if (_ref == this) _ref = nullptr;
}

// Copies configuration only: the timeline, the player settings and the event handlers start empty
// in the copy, and its own Awake builds the first two. GameCore cannot be copied, so its two
// configured roots are carried over one by one; as shared pointers they stay shared with the
// template.
std::unique_ptr<Platform::Component> GameCoreEngine::Clone() const {
  auto copy = std::make_unique<GameCoreEngine>();
  copy->_gameLobbyCore._editorGdInfoRef = _gameLobbyCore._editorGdInfoRef;
  copy->_gameLobbyCore._editorGdInfoBetaRef = _gameLobbyCore._editorGdInfoBetaRef;
  copy->_stateManager = _stateManager;
  copy->_gameSettingsData = _gameSettingsData;
  copy->_buildInfoAsset = _buildInfoAsset;
  copy->_clientIntegrations = _clientIntegrations.Get();
  return copy;
}

// The creation step. The root counts as alive only once the game core's initialisation succeeded: a
// failed design-data load leaves IsAlive false, with nothing after it done, and the error goes on up.
void GameCoreEngine::Awake() {
  Debug::LogBoot(Lumora::StringFormat("[GameCoreEngine] - Awake: isCLient: {0}", true));
  if (Platform::GameObject* integrations = _clientIntegrations.Get()) integrations->SetActive(true);

  Core::BuildInfo buildInfo;
  // A missing or unreadable build record is only logged: buildInfo then keeps its empty fields and
  // the start goes on. Only the design data can stop the start, through Init below.
  if (_buildInfoAsset) {
    try {
      buildInfo = Core::BuildInfo::FromJson(_buildInfoAsset->text());
    } catch (const std::exception& e) {
      Debug::LogError(std::string("[GameCoreEngine] - LoadVersion: ") + e.what());
    }
  } else {
    Debug::LogError("[GameCoreEngine] - LoadVersion: no \"buildInfo\" asset configured");
  }
  // Runs after the fields are read, since it derives both info strings from them, and before
  // SetBuildInfo, which stores a copy that later changes here would not reach.
  buildInfo.BuildInfoString();
  _gameLobbyCore.SetBuildInfo(buildInfo);
  Debug::LogBoot("[GameCoreEngine] - LoadVersion: VERSION DATA " + buildInfo.InfoString);
  Debug::LogBoot("[Game] - Awake");

  _gameLobbyCore.Init();
  _ref = this;
  // The battle transport sits below the root and reports its on-screen errors through this hook.
  Korvane::Network::Stack::UdpHooks::GameLogError = [](std::string_view key) { Game::LogError(key); };

  // Only a root object without a parent is moved to the persistent scene; a nested one stays under
  // its parent.
  if (transform()->parent() == nullptr) Platform::DontDestroyOnLoad(*gameObject());
  _timeline = std::make_unique<Lumora::Utils::ActionTimeline>(TimelineCapacity);
  // An uninstalled factory is an empty std::function, which tests false here; calling it would
  // throw std::bad_function_call.
  if (const SettingsFactory& factory = Factory()) {
    _gameSettings = factory(_gameSettingsData.get());
  } else {
    Debug::LogWarning("[GameCoreEngine] - Awake: no player settings factory installed");
  }
}

void GameCoreEngine::Update() {
  // The timeline is null until Awake has passed Init, so a root whose start failed does nothing
  // per frame.
  if (_timeline) _timeline->Update();
}

void GameCoreEngine::OnDestroy() {
  // A root that never became live, or is no longer the live one, must leave the hook alone.
  if (_ref != this) return;
  _ref = nullptr;
  Korvane::Network::Stack::UdpHooks::GameLogError = nullptr;
}

void GameCoreEngine::OnDeepLinkActivated(const std::string& link, const std::string& absoluteUrl) {
  Debug::Log("[GameCoreEngine] - SetAppEvents. deepLinkActivated: " + link + " absurl:" + absoluteUrl);
}

void GameCoreEngine::OnLowMemory() {
  Debug::Log("[GameCoreEngine] - SetAppEvents: lowMemory");
}

void GameCoreEngine::OnQuitting() {
  Debug::Log("[GameCoreEngine] - SetAppEvents: quitting");
}

bool GameCoreEngine::OnWantsToQuit() {
  Debug::Log("[GameCoreEngine] - SetAppEvents: wantsToQuit");
  return true;
}

void GameCoreEngine::OnApplicationQuit() {
  Korvane::ECS::ECSBootstrapper::RestorePlayerLoop();
  Platform::World::DisposeAllWorlds();
  // The game core is not touched by the quit step, so design data and save directory can still be
  // read afterwards.
  if (_ref == this) _ref = nullptr;
  _gameSettings.reset();
  _stateManager = nullptr;
}

std::uint8_t GameCoreEngine::Internal::CurrentMessage() {
  return Lumora::AsyncApi::CurrentMessage::Get();
}

void GameCoreEngine::Internal::SetCurrentMessage(std::uint8_t requestType) {
  Lumora::AsyncApi::CurrentMessage::Set(requestType);
}

void GameCoreEngine::Internal::SetSettingsFactory(SettingsFactory factory) {
  Factory() = std::move(factory);
}

void GameCoreEngine::Internal::ResetForTests() {
  _ref = nullptr;
  Factory() = nullptr;
  Lumora::AsyncApi::CurrentMessage::Set(Lumora::AsyncApi::CurrentMessage::None);
}

}  // namespace Korvane::Common::Engine
