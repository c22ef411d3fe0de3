// The toast queue; see notification_queue.h. Main thread only.
#include "ui/hud/hud/notification_queue.h"

#include "framework/logger.h"
#include "game/game_view.h"
#include "gamedata/localization.h"
#include "platform/clock.h"
#include "platform/ui_widgets.h"

namespace Korvane::View::UI {
namespace {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

}  // namespace

// Keeps waiting toasts in a queue and puts them on screen one at a time. AddInQ and Enqueue only
// fill the queue; Update takes the front toast when none is showing, starts ShowRoutine and
// rebinds the widgets. The routine plays the clips, waits in real time and clears _isShow, which
// lets a later Update take the next one. Disabling cancels the routine through the token source,
// and enabling starts with an empty queue.
void UINotificationQueue::Awake() {
  APropertyBindableBehaviour::Awake();
  _animation = gameObject()->GetComponent<Platform::Animation>();
}

void UINotificationQueue::OnEnable() {
  APropertyBindableBehaviour::OnEnable();
  if (Platform::Animation* animation = _animation.Get()) animation->Stop();
  _qData.clear();
  if (auto* group = gameObject()->GetComponent<Platform::CanvasGroup>()) group->alpha = 0.0f;
  _isShow = false;
}

void UINotificationQueue::OnDisable() {
  _cancel.Cancel();
  // A cancelled source stays cancelled, so the next show needs a new one or its first wait would
  // end at once.
  _cancel = Platform::CancellationTokenSource();
  // The cancelled routine leaves by its catch without clearing the flag. If it stayed true, Update
  // would never start another toast.
  _isShow = false;
  APropertyBindableBehaviour::OnDisable();
}

void UINotificationQueue::OnDestroy() {
  _cancel.Cancel();
  APropertyBindableBehaviour::OnDestroy();
}

void UINotificationQueue::Enqueue(DataView data) {
  // With 32 waiting, a new toast pushes out the oldest one, whose text has to be logged before the
  // pop.
  if (_qData.size() >= MaxWaiting) {
    Debug::Log(Modules::Battle,
               "[UINotificationQueue] - AddInQ: queue full, dropped \"" + _qData.front().Message + "\"");
    _qData.pop_front();
  }
  _qData.push_back(std::move(data));
}

void UINotificationQueue::AddInQ(Common::Engine::GameNotificationType type, const std::string& text) {
  std::string shown = text;
  // The text is tried as a catalogue key; without a game view, tables or a match it is shown as
  // given.
  if (IItemViews* views = GameView::ItemViews()) {
    std::string found;
    if (GDI::LocalizationInfo* tables = views->Localization();
        tables != nullptr && tables->TryGetString(text, found))
      shown = found;
  }
  const auto kind = static_cast<std::int32_t>(type);
  // Compares type and localised text with the waiting toasts only, as the one on screen has
  // already left the queue. A duplicate returns before the logging below.
  for (const DataView& waiting : _qData)
    if (waiting.Type == kind && waiting.Message == shown) return;
  Enqueue({kind, shown});
  const std::string line = "[UINotificationQueue] - AddInQ: " + shown;
  switch (type) {
    case Common::Engine::GameNotificationType::Error:
      Debug::LogError(Modules::Battle, line);
      break;
    case Common::Engine::GameNotificationType::Warning:
      Debug::LogWarning(line);
      break;
    default:
      Debug::Log(Modules::Battle, line);
      break;
  }
}

void UINotificationQueue::Update() {
  APropertyBindableBehaviour::Update();
  if (!_isShow && !_qData.empty()) {
    _currentData = std::move(_qData.front());
    _qData.pop_front();
    // Set before the routine starts, because the routine is what clears it.
    _isShow = true;
    _routine = ShowRoutine();
    // Comes after _currentData is replaced, so the binders read the new toast.
    MakeBindReadyAndRebindAll();
  }
  const float scale = Platform::Clock::Default().TimeScale();
  // Cancels the time scale out of the clips: at 0.5 they run at speed 2. A scale of 0 would divide
  // by zero, so the speeds then stay as they are.
  if (scale > 0.0f) {
    if (Platform::Animation* animation = _animation.Get()) {
      for (const std::string* clip : {&_animationIn, &_animationOut})
        if (Platform::AnimationState* state = animation->GetState(*clip)) state->speed = 1.0f / scale;
    }
  }
}

Platform::Task<void> UINotificationQueue::ShowRoutine() {
  // The object can be destroyed during a wait, so each resume tests this reference before it
  // touches a member.
  const Platform::ObjectRef<UINotificationQueue> self(this);
  // Taken up front, because OnDisable replaces the source while the routine may be waiting.
  const Platform::CancellationToken token = _cancel.Token();
  try {
    if (_audioIn.HasValue()) _audioIn.PlaySimple(this);
    float inTime = 0.0f;
    if (Platform::Animation* animation = _animation.Get()) {
      animation->Play(_animationIn);
      if (const Platform::AnimationState* state = animation->GetState(_animationIn)) inTime = state->time;
    }
    Platform::Task<void> hold = Platform::Delay(inTime + _timeShow, Platform::EDelayType::Realtime, token);
    co_await hold;
    if (!self) co_return;
    // Evaluated after the hold, so toasts added meanwhile count. With the flag set and more
    // waiting, the out clip and its tail are skipped and the next toast follows directly.
    if (!(_useBackAnimationJustOnLast && !_qData.empty())) {
      if (Platform::Animation* animation = _animation.Get()) animation->Play(_animationOut);
      co_await Platform::NextFrame();
      if (!self) co_return;
      Platform::Task<void> tail = Platform::Delay(OutTailSeconds, Platform::EDelayType::Realtime, token);
      co_await tail;
      if (!self) co_return;
    }
    _isShow = false;
  } catch (const Platform::OperationCanceledException&) {
    // disabled: the queue starts empty when enabled again
  }
}

void UINotificationQueue::Describe(Platform::ClassBuilder<UINotificationQueue>& c) {
  // Both type properties expose the same number; which one makes sense depends on who filled the
  // queue.
  c.Name("Korvane.View.UI.UINotificationQueue")
      .Base<APropertyBindableBehaviour>()
      .Field("_animationIn", &UINotificationQueue::_animationIn)
      .Field("_animationOut", &UINotificationQueue::_animationOut)
      .Field("_timeShow", &UINotificationQueue::_timeShow)
      .Field("_useBackAnimationJustOnLast", &UINotificationQueue::_useBackAnimationJustOnLast)
      .Field("_audioIn", &UINotificationQueue::_audioIn)
      .Property("Message", &UINotificationQueue::Message, {"Bindable"})
      .Property("KillStreakType", &UINotificationQueue::KillStreakType, {"Bindable"})
      .Property("GameNotificationType", &UINotificationQueue::GameNotificationType, {"Bindable"});
}

}  // namespace Korvane::View::UI
