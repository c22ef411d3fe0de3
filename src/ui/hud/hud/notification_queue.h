// A queue of toast messages shown one after another with an in and an out clip, on real time so a paused
// or slowed game still shows them. The HUD owns two (kill streaks, contract progress); the game view owns
// one for the game's log notifications. Waiting toasts are bounded. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "audio/audio_library.h"
#include "game/game_view_hooks.h"
#include "platform/clip_animation.h"
#include "platform/task.h"
#include "ui/hud/hud/hud.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

class UINotificationQueue : public Lumora::Binding::APropertyBindableBehaviour,
                            public IGameNotifications,
                            public IHudNotificationQueue {
 public:
  // Toasts waiting past this drop the oldest (logged): a flood of log lines must not grow without end.
  static constexpr std::size_t MaxWaiting = 32;
  static constexpr double OutTailSeconds = 0.5;  // real time after the out-clip starts

  struct DataView {
    std::int32_t Type = 0;  // 0 plain, an EKillStreak kind, or a GameNotificationType
    std::string Message;
  };

  std::string _animationIn;
  std::string _animationOut;
  float _timeShow = 1.0f;  // real seconds a toast stays after its in-clip starts
  bool _useBackAnimationJustOnLast = false;
  Lumora::Audio::AudioItem _audioIn;

  void AddInQ(const std::string& message) { Enqueue({0, message}); }
  void AddInQ(std::int32_t kind, const std::string& message) override { Enqueue({kind, message}); }
  // Localised through the UI catalogue, deduplicated against the waiting toasts, and logged.
  void AddInQ(Common::Engine::GameNotificationType type, const std::string& text) override;

  const std::string& Message() const { return _currentData.Message; }
  std::int32_t KillStreakType() const { return _currentData.Type; }
  std::int32_t GameNotificationType() const { return _currentData.Type; }
  bool IsShowing() const { return _isShow; }
  std::size_t WaitingCount() const { return _qData.size(); }

  static void Describe(Platform::ClassBuilder<UINotificationQueue>& c);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Enqueue(DataView data);
  Platform::Task<void> ShowRoutine();

  Platform::ObjectRef<Platform::Animation> _animation;
  std::deque<DataView> _qData;
  bool _isShow = false;
  DataView _currentData;
  Platform::Task<void> _routine;
  Platform::CancellationTokenSource _cancel;
};

}  // namespace Korvane::View::UI
