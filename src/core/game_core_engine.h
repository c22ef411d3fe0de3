// The engine-side game root: the component on the game root object that initialises the game core, keeps
// the shared action timeline, the player settings, the loading state manager and the notifications
// manager, relays log and error events to the screens, and disposes every entity world on quit.
// One per process; main thread only. The static facade over it is Common::Engine::Game (common_game.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/game_core.h"
#include "framework/action_timeline.h"
#include "framework/event.h"
#include "platform/component.h"

namespace Platform {
class GameObject;
class TextAsset;
}  // namespace Platform

namespace Korvane::Common::Engine {

// Built by the parts that own them (persisted settings, loading state, notifications).
class GameSettings;
class GameSettingsData;
class StateManager;
class GameNotificationsManager;

enum class GameNotificationType : std::int32_t { Info = 0, Warning = 1, Error = 2 };
enum class GameErrorType : std::int32_t {
  OutdatedVersion = 0,
  MatchNotStarted = 1,
  InAppCancelStore = 2,
  InAppCancelServer = 3,
  ServerMaintenance = 4,
  CdnWasChange = 5,
  DefaultError = 6,
};
enum class GameErrorCode : std::uint16_t { None = 0, Unknown = 520 };

class GameCoreEngine final : public Platform::MonoBehaviour {
 public:
  // Shared timeline capacity of each list (game time, real time).
  static constexpr std::int32_t TimelineCapacity = 20;

  GameCoreEngine() = default;
  ~GameCoreEngine() override;

  // [SECTION] Configured with the component (before activation)
  Core::GameCore _gameLobbyCore;
  StateManager* _stateManager = nullptr;  // borrowed: a component of the root object
  std::shared_ptr<const GameSettingsData> _gameSettingsData;
  std::shared_ptr<Platform::TextAsset> _buildInfoAsset;  // "buildInfo"
  Platform::ObjectRef<Platform::GameObject> _clientIntegrations;

  // Called by the boot sequence before it activates the root object.
  void SetNotificationManager(GameNotificationsManager* manager) { _gameNotificationsManager = manager; }

  // [SECTION] Application events (the application stand-in calls them; each only logs)
  void OnDeepLinkActivated(const std::string& link, const std::string& absoluteUrl);
  void OnLowMemory();
  void OnQuitting();
  bool OnWantsToQuit();  // the quit is allowed
  // The quit step: restores the default frame loop, disposes every entity world, then the root stops
  // being alive and drops its settings and state manager.
  void OnApplicationQuit();

  // A copy of the configured fields (the root object is instantiated from a template).
  std::unique_ptr<Platform::Component> Clone() const override;

  // Builds the persisted player settings from the configured data; installed by the settings part.
  using SettingsFactory = std::function<std::shared_ptr<GameSettings>(const GameSettingsData*)>;

  struct Internal {
    // The live root: set once the creation step's initialisation succeeded; null before and after quit.
    static GameCoreEngine* Ref() { return _ref; }
    // Type of the request whose reply batch is being handed up; 255 when none.
    static std::uint8_t CurrentMessage();
    static void SetCurrentMessage(std::uint8_t requestType);
    static void SetSettingsFactory(SettingsFactory factory);
    static void ResetForTests();
  };

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend class Game;

  static inline GameCoreEngine* _ref = nullptr;
  static SettingsFactory& Factory();

  std::unique_ptr<Lumora::Utils::ActionTimeline> _timeline;
  std::shared_ptr<GameSettings> _gameSettings;
  GameNotificationsManager* _gameNotificationsManager = nullptr;
  Lumora::Event<GameNotificationType, const std::string&> _gameLog;
  Lumora::Event<GameErrorType, GameErrorCode> _gameError;
};

}  // namespace Korvane::Common::Engine
