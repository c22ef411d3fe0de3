// The client game view: the client root as it exists in the client, loaded after the game-root object
// and kept for the whole process. It carries what every scene shares: the overlay canvas with the input-
// blocking blackout, the player's public id, the notification queue and the error popup; the item-view
// catalogue and its localization tables; the audio manager, the battle music and a coin sound; the
// localizer wiring and the rebind of every text on a language change; memory release on the low-memory
// warning; two camera shakes; and the slot of the lobby window manager. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/audio_manager.h"
#include "game/client_game.h"
#include "game/locale.h"
#include "framework/event.h"
#include "platform/application.h"
#include "platform/device_info.h"
#include "platform/task.h"

namespace Platform {
class Canvas;
class SceneManager;
class TextLabel;
}  // namespace Platform
namespace Lumora::UI {
class UIManager;
}
namespace Lumora::AssetBundles {
class AssetRef;
}
namespace Korvane::View::UI {
class ErrorPopupView;
}

namespace Korvane {

class IItemViews;
class IGameWorldView;
class IGameNotifications;

class GameView final : public Game {
 public:
  enum class EAlphaChanel : std::int32_t { Translucent = 0, Transparent = 1, Opaque = 2 };

  // One blackout slot; ordered by Timeout.
  struct BlackoutData {
    float Timeout = 0.0f;  // game seconds at which the slot expires; active while later than now
    std::string Message;   // shown while this slot is the displayed one; may be empty
    EAlphaChanel AlphaChanel = EAlphaChanel::Translucent;
    friend bool operator<(const BlackoutData& a, const BlackoutData& b) { return a.Timeout < b.Timeout; }
  };

  // 20: the blackouts the screens may hold at once; a further one is not shown.
  static constexpr int BlackoutCount = 20;
  // The ticket of a caller that holds no slot.
  static constexpr std::int32_t NoTicket = -1;

  // [SECTION] Set in the asset
  Platform::ObjectRef<Platform::Canvas> _canvasContainer;
  Platform::ObjectRef<Platform::Component> _itemViews;  // implements IItemViews
  Platform::ObjectRef<Platform::GameObject> _blackOut;  // carries the canvas group whose alpha is driven
  Platform::ObjectRef<Platform::TextLabel> _blackOutMessage;
  Platform::ObjectRef<Platform::Component> _gameNotifications;  // implements IGameNotifications
  Platform::ObjectRef<View::UI::ErrorPopupView> _errorPopupView;
  Platform::ObjectRef<Platform::TextLabel> _publicIdText;
  // The audio manager template; by default the shipped content's "AudioManager". Held behind a pointer so
  // that this header stays clear of the bundle headers (whose sprite type is not the UI widgets' one).
  std::unique_ptr<Lumora::AssetBundles::AssetRef> _audioManager;
  Lumora::Audio::AudioItem GetCoins;
  Lumora::Audio::AudioPlaylist BattleMusic;

  GameView();
  ~GameView() override;

  // [SECTION] Statics
  // The root as a game view; null without a root. A root of another kind is an invalid-operation error.
  static GameView* Ref();
  // The client battle world view; null outside battles.
  static IGameWorldView* World();
  static IItemViews* ItemViews();
  static const Korvane::Locale* Locale();
  // The lobby window manager stores itself here when created and clears the slot when destroyed.
  static Lumora::UI::UIManager* Lobby();
  static void SetLobby(Lumora::UI::UIManager* lobby);

  // [SECTION] Blackouts (each does nothing without a root)
  // timeout: game seconds. The ticket is the slot taken, or NoTicket when none is free or there is no
  // root, so that the caller's later DisableBlackout ends nobody else's blackout.
  static void ShowBlackout(float timeout, std::int32_t& ticket,
                           EAlphaChanel alphaChanel = EAlphaChanel::Translucent);
  static void ShowBlackoutWithMessage(float timeout, std::string_view message, std::int32_t& ticket,
                                      EAlphaChanel alphaChanel = EAlphaChanel::Translucent);
  // The slot expires delaySeconds of game time from now, whoever holds it by then (a stale ticket ends
  // or revives a slot another caller took since); the ticket becomes NoTicket. A ticket outside 0..19
  // changes nothing.
  static void DisableBlackout(std::int32_t& ticket, float delaySeconds = 0.0f);
  static void DisableAllBlackout();
  const BlackoutData& Blackout(int index) const { return _blackOuts[static_cast<std::size_t>(index)]; }

  // [SECTION] Operations
  // Called once by boot right after the game view is instantiated; localizationVersion from the init data.
  Platform::Task<void> Init(std::optional<std::string> localizationVersion = std::nullopt);
  // Each starts an effect that runs over the next frames and returns at once. shakeDur in game seconds.
  static void ShakeMainCameraRect(float shakePwr = 0.015f, float shakeDur = 0.15f);
  static void ShakeMainCameraPosition(float shakePwr = 0.015f, float shakeDur = 0.15f);
  void ReleaseMemoryOnOsWarning();
  // Rebinds every active binder and translates every active localized text; a change raised while a
  // pass runs is ignored. The language itself is not read.
  void RebindAllUI_OnLocaleChanged(Platform::SystemLanguage language);

  static void Describe(Platform::ClassBuilder<GameView>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static Platform::SceneManager& Scenes();
  static Platform::Task<void> ShakeRect(float shakePwr, float shakeDur);
  static Platform::Task<void> ShakePosition(float shakePwr, float shakeDur);
  void ShowDisplayedBlackout(float now);
  void ShowPublicId();
  void RemoveSubscriptions();

  std::array<BlackoutData, BlackoutCount> _blackOuts{};
  std::unique_ptr<Korvane::Locale> _i18n;
  bool _inRebind = false;

  // Subscriptions of Init, removed when the view is destroyed.
  Platform::Application::ListenerId _lowMemoryListener = 0;
  Common::Engine::GameSettings* _subscribedSettings = nullptr;
  Lumora::EventToken _musicVolumeToken = 0;
  Lumora::EventToken _sfxVolumeToken = 0;
  Lumora::EventToken _localeToken = 0;
  Lumora::EventToken _gameLogToken = 0;
  Lumora::EventToken _gameErrorToken = 0;
  bool _localizersInstalled = false;
};

// Puts the game view, the error popup and the localized text components into the component catalogue
// (idempotent). The match icons are a data asset: the UI catalogue that holds them registers them.
void RegisterGameRootViewClasses();

}  // namespace Korvane
