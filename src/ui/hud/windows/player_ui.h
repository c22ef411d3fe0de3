// The window managers of a battle's player side: PlayerUI (one per local player: the HUD as its desktop,
// that player's windows and the per-mode boxes, the end-of-battle sequence) and GameModeUIBox. The
// windows themselves are scene objects assigned in the editor; this never creates one. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "battle/world/game_mode_data.h"
#include "core/battle_results.h"
#include "gamedata/game_modes.h"
#include "platform/task.h"
#include "uikit/widgets/ui_manager.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::Lobby::Core::Profile::Store {
struct MatchData;
}
namespace Korvane::View::UI {

class Hud;

// What the end-of-battle sequence needs of two windows that come with the battle windows: the final shot
// window's worthiness and the rewards window's opening. The window components implement them.
class IFinalShotWindow {
 public:
  virtual ~IFinalShotWindow() = default;
  virtual bool AmIWorthy() = 0;
};

class IMatchRewardsWindow {
 public:
  virtual ~IMatchRewardsWindow() = default;
  virtual void Open(const Lobby::Core::Profile::Store::MatchData& previousMatch,
                    const Common::Core::BattleResults& results, const std::vector<std::uint8_t>& rewards,
                    bool useQueue) = 0;
};

class GameModeUIBox : public Platform::MonoBehaviour {
 public:
  Platform::ObjectRef<Platform::GameObject> _additionalHuPanel;
  Platform::ObjectRef<Lumora::UI::SimpleOpenUIWindow> _enterModeWindow;
  Platform::ObjectRef<Lumora::UI::SimpleOpenUIWindow> _exitModeWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _modeStatsWindow;  // the mode's StatsWindow

  Platform::GameObject* AdditionalHuPanel() const { return _additionalHuPanel.Get(); }
  Lumora::UI::SimpleOpenUIWindow* EnterModeWindow() const { return _enterModeWindow.Get(); }
  Lumora::UI::UIWindow* ModeStatsWindow() const { return _modeStatsWindow.Get(); }
  Lumora::UI::SimpleOpenUIWindow* ExitModeWindow() const { return _exitModeWindow.Get(); }

  static void Describe(Platform::ClassBuilder<GameModeUIBox>& c);
};

class PlayerUI : public Lumora::UI::UIManager {
 public:
  using EState = Battle::GameModes::GameMode::EState;

  static constexpr float ResultsWaitSeconds = 20.0f;      // game and real time (whichever ends first)
  static constexpr float BlackoutTimeoutSeconds = 60.0f;  // game seconds
  static constexpr float AfterResultsDelaySeconds = 0.5f;

  // [SECTION] Editor fields
  Platform::ObjectRef<Lumora::UI::UIWindow> _matchRewardsWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _deathWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _battleSummaryWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _finalShotWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _lootInfoWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _levelUpWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _rankUpWindow;
  Platform::ObjectRef<Lumora::UI::UIWindow> _arsenalTempWeaponWindow;
  Platform::ObjectRef<GameModeUIBox> _single, _deathMatchUI, _lastStandMatchUI, _teamDeathMatchUI,
      _artifactHundUI, _captureTheFlagUI;

  ~PlayerUI() override;

  // Stores the controller and gives the canvas on this object the camera; then takes the windows the
  // battle overlay lends (AdoptWindowTemplates) for the fields this manager's prefab left empty.
  void Init(Spectator::PlayerController& controller, Platform::Camera* camera);
  // Fills each empty field of the level-up, rank-up, loot-info and temporary-weapon windows with a copy,
  // under this manager, of the first template whose window is of that field's class. Each local player
  // gets copies of its own; templates of other classes, or for filled fields, are left alone.
  void AdoptWindowTemplates(std::span<const Platform::ObjectRef<Platform::GameObject>> templates);

  Spectator::PlayerController* Controller() const { return _controller.Get(); }
  Hud* GetHud() const;
  Lumora::UI::UIWindow* MatchRewardsWindow() const { return _matchRewardsWindow.Get(); }
  Lumora::UI::UIWindow* DeathWindow() const { return _deathWindow.Get(); }
  Lumora::UI::UIWindow* LootInfoWindow() const { return _lootInfoWindow.Get(); }
  Lumora::UI::UIWindow* LevelUpWindow() const { return _levelUpWindow.Get(); }
  Lumora::UI::UIWindow* RankUpWindow() const { return _rankUpWindow.Get(); }
  Lumora::UI::UIWindow* ArsenalTempWeaponWindow() const { return _arsenalTempWeaponWindow.Get(); }
  // The box of the local game's mode; null for modes without one.
  GameModeUIBox* GameModeUiBox() const;
  Lumora::UI::UIWindow* GameModeStatsUI() const;
  // The box slot a mode uses, or null (exposed for the mode table).
  const Platform::ObjectRef<GameModeUIBox>* BoxFor(GDI::EGameMode mode) const;

  Platform::Task<void> ShowEndingWindows();
  bool IsStartedBattleFinish() const { return _isStartedBattleFinish; }

  static void Describe(Platform::ClassBuilder<PlayerUI>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnWindowSwitch(Lumora::UI::UIWindow* window);
  static bool IsOpen(Lumora::UI::UIWindow* window);
  Platform::Task<void> RunEndingWindows();

  Platform::ObjectRef<Spectator::PlayerController> _controller;
  EState _oldState = EState::None;
  bool _isStartedBattleFinish = false;
  Platform::UIEvent<Lumora::UI::UIWindow*>::Token _windowSwitchToken = 0;
  Platform::Task<void> _ending;
  Platform::CancellationTokenSource _cancel;  // ends the sequence quietly when the manager goes
};

}  // namespace Korvane::View::UI
