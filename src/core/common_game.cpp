// The game root facade; see common_game.h. Main thread only.
#include "core/common_game.h"

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"

namespace Korvane::Common::Engine {

using Lumora::Utils::Logger::Debug;

namespace {

// Used by the calls that would otherwise lose something silently, such as a log line, an error or
// a new handler: they log a warning with the caller's name and then do nothing. The plain getters
// and the Remove calls read Ref() themselves and accept a missing root without a word.
GameCoreEngine* Live(const char* caller) {
  GameCoreEngine* root = GameCoreEngine::Internal::Ref();
  if (root == nullptr) Debug::LogWarning(std::string("[Game] - ") + caller + ": no live game root");
  return root;
}

}  // namespace

bool Game::IsAlive() {
  return GameCoreEngine::Internal::Ref() != nullptr;
}

const std::string& Game::SaveDir() {
  return Core::GameCore::SaveDir();
}

// Null without a live root, so callers must check the result each time; the object belongs to the
// root.
GameSettings* Game::Settings() {
  GameCoreEngine* root = GameCoreEngine::Internal::Ref();
  return root != nullptr ? root->_gameSettings.get() : nullptr;
}

GDI::GDInfo* Game::Info() {
  return Core::GameCore::Info();
}

std::uint16_t Game::InfoVersion() {
  return Core::GameCore::InfoVersion();
}

Core::BuildInfo Game::BuildInfo() {
  return Core::GameCore::GetBuildInfo();
}

// Returns a reference and so cannot report "none" with a null. It throws both without a root and
// with a root that has no timeline yet.
Lumora::Utils::ActionTimeline& Game::Timeline() {
  GameCoreEngine* root = GameCoreEngine::Internal::Ref();
  if (root == nullptr || !root->_timeline) {
    throw Lumora::InvalidOperationException("[Game] - Timeline: no live game root");
  }
  return *root->_timeline;
}

StateManager* Game::StateManager() {
  GameCoreEngine* root = GameCoreEngine::Internal::Ref();
  return root != nullptr ? root->_stateManager : nullptr;
}

GameNotificationsManager* Game::GameNotificationsManager() {
  GameCoreEngine* root = GameCoreEngine::Internal::Ref();
  return root != nullptr ? root->_gameNotificationsManager : nullptr;
}

// Without a root the handler is dropped, not kept for a later root, and the token is 0.
Lumora::EventToken Game::AddGameLog(GameLogHandler handler) {
  GameCoreEngine* root = Live("GameLog");
  return root != nullptr ? root->_gameLog.Subscribe(std::move(handler)) : 0;
}

// Harmless after the root is gone, so a subscriber may outlive it and still unsubscribe.
void Game::RemoveGameLog(Lumora::EventToken token) {
  if (GameCoreEngine* root = GameCoreEngine::Internal::Ref()) root->_gameLog.Unsubscribe(token);
}

Lumora::EventToken Game::AddGameError(GameErrorHandler handler) {
  GameCoreEngine* root = Live("GameError");
  return root != nullptr ? root->_gameError.Subscribe(std::move(handler)) : 0;
}

void Game::RemoveGameError(Lumora::EventToken token) {
  if (GameCoreEngine* root = GameCoreEngine::Internal::Ref()) root->_gameError.Unsubscribe(token);
}

// The caller name serves only the warning. The text is copied into a string only when there is a
// root to raise the event on.
void Game::RaiseLog(const char* caller, GameNotificationType type, std::string_view text) {
  if (GameCoreEngine* root = Live(caller)) {
    const std::string message(text);
    root->_gameLog.Raise(type, message);
  }
}

namespace {
// Subscribers receive this key as the message text, not a readable sentence.
std::string StatusKey(Lumora::AsyncApi::Core::EMessageStatus status) {
  return Lumora::StringFormat("Common/Dict/{0}", Lumora::AsyncApi::Core::ToString(status));
}
}  // namespace

void Game::LogInfo(std::string_view text) {
  RaiseLog("LogInfo", GameNotificationType::Info, text);
}
void Game::LogWarning(std::string_view text) {
  RaiseLog("LogWarning", GameNotificationType::Warning, text);
}
void Game::LogError(std::string_view text) {
  RaiseLog("LogError", GameNotificationType::Error, text);
}

void Game::LogInfo(Lumora::AsyncApi::Core::EMessageStatus status) {
  RaiseLog("LogInfo", GameNotificationType::Info, StatusKey(status));
}

void Game::LogError(Lumora::AsyncApi::Core::EMessageStatus status) {
  RaiseLog("LogError", GameNotificationType::Error, StatusKey(status));
}

// Subscribers always get a type and a code. This overload fills in None as the code, the other one
// DefaultError as the type.
void Game::Error(GameErrorType type) {
  if (GameCoreEngine* root = Live("Error")) root->_gameError.Raise(type, GameErrorCode::None);
}

void Game::Error(GameErrorCode code) {
  if (GameCoreEngine* root = Live("Error")) root->_gameError.Raise(GameErrorType::DefaultError, code);
}

}  // namespace Korvane::Common::Engine
