// The first window of the end-of-battle sequence: slows the game, waits briefly for the host's results,
// shows the local player's outcome, holds it, fades to black and closes itself. It takes no input. The
// engine's time scale is process-wide, so the value saved on show is put back on hide, disable and
// destroy. Main thread only.
#pragma once

#include "core/battle_results.h"
#include "platform/task.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::View::UI {

class BattleSummaryWindow : public Lumora::UI::SimpleOpenUIWindow {
 public:
  using EWinState = Common::Core::BattleResults::EWinState;

  static constexpr float DefaultTimeScale = 0.3f;
  static constexpr float TimeScaleTweenSeconds = 0.2f;  // game time
  static constexpr double ResultsWaitSeconds = 3.0;     // real time
  static constexpr float ContentFadeSeconds = 0.1f;     // game time
  static constexpr float BlackoutFadeSeconds = 0.5f;    // real time

  // Set in the scene; non-finite, negative or 0 takes the default (0 would stop the game-time fades).
  float TimeScale = DefaultTimeScale;

  EWinState WinState() const { return _winState; }
  float ContentAlpha() const { return _contentAlpha; }
  float BlackoutAlpha() const { return _blackoutAlpha; }

  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;
  Platform::Task<void> BattleSummaryLogic();

  static void Describe(Platform::ClassBuilder<BattleSummaryWindow>& c);

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Platform::Task<void> RunGuarded();
  void RestoreTimeScale();

  EWinState _winState = EWinState::None;
  float _contentAlpha = 0.0f;
  float _blackoutAlpha = 0.0f;
  float _savedTimeScale = 1.0f;
  bool _restorePending = false;  // set by Show, cleared by the first restore
  bool _running = false;
  Platform::Task<void> _sequence;
  Platform::CancellationTokenSource _cancel;  // ends the sequence quietly when the window goes
};

}  // namespace Korvane::View::UI
