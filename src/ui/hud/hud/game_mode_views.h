// The per-mode panels of the battle HUD (match clock, own score and place, team scores, last-stand lives
// and living enemies), each deciding by itself whether the current mode is its own, and two small HUD
// widgets: the kill-streak banner and the kill record row. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "battle/world/game_mode_data.h"
#include "gamedata/game_modes.h"
#include "platform/clip_animation.h"
#include "platform/task.h"
#include "platform/ui_color.h"
#include "platform/ui_widgets.h"
#include "uikit/binding/binder.h"
#include "uikit/widgets/timed_activation.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::View::UI {

class PlayerUI;

// The drone marks manager (built with the drone marks) installs this: last stand marks every enemy once
// the show-all time has passed.
struct GameModeViewHooks {
  GameModeViewHooks() = delete;
  static inline std::function<void()> MarkAllEnemies;
};

class GameModeView : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using EState = Battle::GameModes::GameMode::EState;

  Platform::ObjectRef<Platform::GameObject> _mainHud;  // optional, shown and hidden with the view

  Lumora::UI::UIManager* Manager();
  PlayerUI* GetPlayerUI();
  Battle::GameModes::GameModeData GameMode() const;
  std::int32_t MatchMinutesLeft() const;
  std::int32_t MatchSecondsLeft() const;
  bool MatchFinishEntered() const { return _matchFinishEntered; }

  virtual bool IsApplicableForGameMode(GDI::EGameMode mode) const = 0;

  static void Describe(Platform::ClassBuilder<GameModeView>& c);

 protected:
  void Awake() override;
  void Update() override;
  virtual void OnStateChangedCore();

 private:
  void ApplyStateRule();

  Platform::ObjectRef<Lumora::UI::UIManager> _manager;
  bool _managerSearched = false;
  EState _oldState = EState::None;
  bool _matchFinishEntered = false;
};

class DeathMatchView : public GameModeView {
 public:
  bool IsApplicableForGameMode(GDI::EGameMode mode) const override;
  std::int32_t MyScore() const { return _myScore; }
  std::int32_t MyRank() const { return _myRank; }
  bool ShowScore() const;
  float ScoreFactor() const;
  static void Describe(Platform::ClassBuilder<DeathMatchView>& c);

 protected:
  void Update() override;

 private:
  std::int32_t _myRank = 0;
  std::uint16_t _myScore = 0;
};

class TeamDeathMatchView : public GameModeView {
 public:
  bool IsApplicableForGameMode(GDI::EGameMode mode) const override;
  std::int32_t MyScore() const { return _myScore; }
  std::int32_t MyRank() const { return _myRank; }
  // Only teams 0 and 1 index the scores; another team id from the host shows 0.
  std::int32_t AllyTeamScore() const;
  std::int32_t EnemyTeamScore() const;
  bool ShowScore() const;
  float ScoreAllyFactor() const;
  float ScoreEnemyFactor() const;
  static void Describe(Platform::ClassBuilder<TeamDeathMatchView>& c);

 protected:
  void Update() override;

 private:
  std::uint16_t _myScore = 0;
  std::int32_t _myRank = 0;
};

class DeathMatchLastStandView : public GameModeView {
 public:
  bool IsApplicableForGameMode(GDI::EGameMode mode) const override;
  std::int32_t MyLives() const { return _myLives; }
  std::int32_t LivingEnemiesCount() const { return _livingEnemiesCount; }
  static void Describe(Platform::ClassBuilder<DeathMatchLastStandView>& c);

 protected:
  void Update() override;

 private:
  std::int32_t _myLives = 0;
  std::int32_t _livingEnemiesCount = 0;
};

// The kill-streak banner: shows queued messages one after another with its in and out clips. Nothing in
// this program queues a message, so it stays idle; the kill-streak toasts go through the HUD's queue.
class KillStreaksView : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  std::string _animationIn;
  std::string _animationOut;
  float _timeShow = 1.0f;  // seconds

  const std::string& Message() const { return _currentMessage; }
  bool IsShowing() const { return _isShow; }
  // Queues a message behind those waiting.
  void Enqueue(std::string message) { _qData.push_back(std::move(message)); }

  static void Describe(Platform::ClassBuilder<KillStreaksView>& c);

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Platform::Task<void> ShowSequence();

  Platform::ObjectRef<Platform::Animation> _animation;
  std::deque<std::string> _qData;
  std::string _currentMessage;
  bool _isShow = false;
  Platform::Task<void> _sequence;
  Platform::CancellationTokenSource _cancel;
};

// The match clock's label: "mm:ss" of a mode view's MatchMinutesLeft and MatchSecondsLeft. It binds to
// the seconds (the views rebind both together every frame) and reads the minutes from the same source;
// the label is rewritten only when the time shown changes.
class MatchTimeTextBinder : public Lumora::Binding::ABinder {
 public:
  Platform::ObjectRef<Platform::TextLabel> _label;  // own when not set

  static void Describe(Platform::ClassBuilder<MatchTimeTextBinder>& c);

 protected:
  void Awake() override;
  void Bind(bool init) override;

 private:
  Lumora::Binding::Getter<std::int32_t> _seconds, _minutes;
  std::int32_t _shownMinutes = -1, _shownSeconds = -1;
};

// A kill record row; nothing in this program feeds it.
class HudKillRecord : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  Platform::ObjectRef<View::DisableTimeout> _timeout;

  // Names are shown as plain text.
  void Set(std::string victimName, std::string killerName, Platform::Sprite* weapon);
  const std::string& MobName() const { return _mobName; }
  const std::string& KillerName() const { return _killerName; }
  Platform::Sprite* Weapon() const { return _weapon; }

  static void Describe(Platform::ClassBuilder<HudKillRecord>& c);

 private:
  std::string _mobName, _killerName;
  Platform::Sprite* _weapon = nullptr;  // borrowed
};

}  // namespace Korvane::View::UI
