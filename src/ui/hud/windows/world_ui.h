// The battle's shared overlay manager: WorldUI (one per battle, kept across scene loads with the battle
// world view) with its desktop that shows the match's reward conditions, the pause menu, the settings and
// cheats windows, and the connection-lost and leave popups; a lost battle connection becomes a timed quit
// request. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui_canvas.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/widgets/ui_manager.h"
#include "view/battle/world/battle_ui_seams.h"

namespace Korvane::View::UI {

class WorldUI;

class WorldUIDesktopWindow : public Lumora::UI::UIWindow {
 public:
  Platform::ObjectRef<Platform::Transform> _matchRewardsContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _matchRewardsTemplate;

  float MatchRewardsAlpha() const { return _matchRewardsAlpha; }
  bool IsShowMatchRewards() const { return _isShowMatchRewards; }
  WorldUI* GetWorldUI();

  // Called by the battle world view when the battle world is ready.
  void ShowMatchRewards();
  // Fades out, then hides the panel; called when the local player has been set up.
  void HideMatchRewards();

  static void Describe(Platform::ClassBuilder<WorldUIDesktopWindow>& c);

 private:
  void Fade(float to, float seconds, bool hideAtEnd);
  float _matchRewardsAlpha = 0.0f;
  bool _isShowMatchRewards = false;
};

class GamePauseMenu : public Lumora::UI::SimpleOpenUIWindow {
 public:
  Platform::ObjectRef<ChoosePopupView> _leavePopupOnline;
  Platform::ObjectRef<ChoosePopupView> _leavePopupOffline;

  WorldUI* GetWorldUI();
  void PauseMenuOpenSettings();
  // Asks with the rank's defeat points; the right-hand choice leaves the battle.
  void LeaveWorld();

  static void Describe(Platform::ClassBuilder<GamePauseMenu>& c);
};

class WorldUI : public Lumora::UI::UIManager, public IWorldUI {
 public:
  static constexpr float QuitRequestDelay = 40.0f;  // unscaled seconds a lost connection is waited out

  Platform::ObjectRef<Platform::Canvas> _canvasContainer;
  Platform::ObjectRef<GamePauseMenu> _gamePauseMenu;
  Platform::ObjectRef<Lumora::UI::UIWindow> _gameSettings;  // the settings window
  Platform::ObjectRef<ChoosePopupView> _connectionLostPopup;
  Platform::ObjectRef<ChoosePopupView> _leavePopupOnlne;
  Platform::ObjectRef<Lumora::UI::UIWindow> _cheatsWindow;
  // Templates of the end-of-battle windows that belong to another screen (level up, rank up, loot info,
  // temporary weapon): every local player's window manager takes its own copies (PlayerUI::Init).
  std::vector<Platform::ObjectRef<Platform::GameObject>> _playerWindowTemplates;
  float _timeRequestQuit = 0.0f;  // unscaled seconds; meaningful while the connection-lost popup shows

  WorldUIDesktopWindow* DesktopWindow() const;
  GamePauseMenu* GetGamePauseMenu() const { return _gamePauseMenu.Get(); }
  Lumora::UI::UIWindow* GameSettings() const { return _gameSettings.Get(); }
  Lumora::UI::UIWindow* CheatsWindow() const { return _cheatsWindow.Get(); }
  void HidePlayerUI() {}
  void ExitToLobby();
  bool QuitRequested() const { return _quitRequested; }

  // The overlay as the world view and the local controllers reach it.
  void ShowMatchRewards() override;
  void HideMatchRewards() override;
  bool IsPauseMenuOpen() const override;
  void OpenPauseMenu() override;
  void ClosePauseMenu() override;

  static void Describe(Platform::ClassBuilder<WorldUI>& c);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // The leave results go in once: a second hand-in would charge spent money and consumables twice.
  bool _quitRequested = false;
};

}  // namespace Korvane::View::UI
