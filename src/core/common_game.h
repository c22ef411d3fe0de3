// The game root facade: Common::Engine::Game's class-wide members reach the live engine-side root
// (GameCoreEngine) and the game core from anywhere. The four layer components of the root derive from
// it; it has no instance state. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/game_core_engine.h"
#include "messaging/message_header.h"

namespace Korvane::Common::Engine {

class Game : public Platform::MonoBehaviour {
 public:
  using LocalizerDelegate = std::function<std::string(const std::string& key)>;
  // (key, text out) -> found
  using TryLocalizeDelegate = std::function<bool(const std::string& key, std::string& text)>;
  using GameLogHandler = std::function<void(GameNotificationType, const std::string&)>;
  using GameErrorHandler = std::function<void(GameErrorType, GameErrorCode)>;

  // Set by the client's game view; empty where none is loaded (the dedicated battle server).
  static inline LocalizerDelegate LocalizerFunc;
  static inline TryLocalizeDelegate LocalizerTryGetFunc;

  // [SECTION] Any time
  static bool IsAlive();
  static const std::string& SaveDir();
  static GameSettings* Settings();  // null without a live root

  // [SECTION] From the core's initialisation on (also after quit)
  static GDI::GDInfo* Info();
  static std::uint16_t InfoVersion();
  static Core::BuildInfo BuildInfo();

  // [SECTION] While a live root exists. Timeline throws Lumora::InvalidOperationException otherwise; the
  // events and raisers log a warning and do nothing.
  static Lumora::Utils::ActionTimeline& Timeline();
  static class StateManager* StateManager();
  static class GameNotificationsManager* GameNotificationsManager();

  static Lumora::EventToken AddGameLog(GameLogHandler handler);
  static void RemoveGameLog(Lumora::EventToken token);
  static Lumora::EventToken AddGameError(GameErrorHandler handler);
  static void RemoveGameError(Lumora::EventToken token);

  // The text is a screen localisation key ("Common/Dict/FailResolve") or plain text.
  static void LogInfo(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  // The key "Common/Dict/{status name}".
  static void LogInfo(Lumora::AsyncApi::Core::EMessageStatus status);
  static void LogError(Lumora::AsyncApi::Core::EMessageStatus status);
  static void Error(GameErrorType type);  // with GameErrorCode::None
  static void Error(GameErrorCode code);  // as GameErrorType::DefaultError

 protected:
  Game() = default;

 private:
  static void RaiseLog(const char* caller, GameNotificationType type, std::string_view text);
};

}  // namespace Korvane::Common::Engine
