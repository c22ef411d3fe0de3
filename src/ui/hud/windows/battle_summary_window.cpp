// The battle summary window; see battle_summary_window.h. Main thread only.
#include "ui/hud/windows/battle_summary_window.h"

#include <algorithm>
#include <cmath>

#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "platform/clock.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/end_battle_waits.h"

namespace Korvane::View::UI {
namespace {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

// Real seconds the outcome stays up: the design data's delay; NaN or negative holds it not at all.
double SummaryDelaySeconds() {
  const GDI::GDInfo* info = BattleUI::Context().Info();
  const auto* matches = info != nullptr ? info->Matches() : nullptr;
  const float delay = matches != nullptr ? matches->BattleSummaryDelay() : 0.0f;
  // Infinity counts as no delay too, as it would hold the window forever; 1.5 gives 1.5 s.
  return std::isfinite(delay) && delay > 0.0f ? delay : 0.0;
}

}  // namespace

void BattleSummaryWindow::Show(bool fromHistory) {
  SimpleOpenUIWindow::Show(fromHistory);
  // Both alphas start at 0 again, because the same window object can be shown more than once.
  _contentAlpha = 0.0f;
  _blackoutAlpha = 0.0f;
  Platform::Clock& clock = Platform::Clock::Default();
  // With the game at 1 and already slowed to 0.3, saving again would make 0.3 the value to
  // restore.
  if (!_restorePending) _savedTimeScale = clock.TimeScale();  // a second show keeps the first saved value
  _restorePending = true;
  _sequence = RunGuarded();
}

void BattleSummaryWindow::Hide(bool toHistory) {
  // Restored before the base class hides the window.
  RestoreTimeScale();
  SimpleOpenUIWindow::Hide(toHistory);
}

void BattleSummaryWindow::OnDisable() {
  RestoreTimeScale();
  SimpleOpenUIWindow::OnDisable();
}

void BattleSummaryWindow::OnDestroy() {
  // Cancelled first, so the waits of the sequence end instead of resuming on a destroyed window.
  _cancel.Cancel();
  RestoreTimeScale();
  SimpleOpenUIWindow::OnDestroy();
}

void BattleSummaryWindow::RestoreTimeScale() {
  // Hide, OnDisable and OnDestroy may all run for one closing; the first restores, and the later
  // ones must not overwrite a scale set since.
  if (!_restorePending) return;
  _restorePending = false;
  Platform::Clock::Default().SetTimeScale(_savedTimeScale);
}

void BattleSummaryWindow::Update() {
  SimpleOpenUIWindow::Update();
  // The fades write the alphas without a notice: re-read them while the sequence runs.
  if (_running) {
    static constexpr std::string_view Alphas[] = {"ContentAlpha", "BlackoutAlpha"};
    RebindProperty(Alphas);
  }
}

Platform::Task<void> BattleSummaryWindow::RunGuarded() {
  // The window can be destroyed while the coroutine is suspended, so members are touched after a
  // wait only if this handle still holds.
  const Platform::ObjectRef<BattleSummaryWindow> self(this);
  _running = true;
  try {
    Platform::Task<void> run = BattleSummaryLogic();
    co_await run;
  } catch (const Platform::OperationCanceledException&) {
    // the window went away
  } catch (...) {
    Debug::LogException(Modules::Battle, std::current_exception());
    // A failed sequence would otherwise leave the window open, as it takes no input to close it.
    if (self) Close();
  }
  if (self) _running = false;
}

Platform::Task<void> BattleSummaryWindow::BattleSummaryLogic() {
  const Platform::ObjectRef<BattleSummaryWindow> self(this);
  const Platform::CancellationToken token = _cancel.Token();
  Platform::Clock& clock = Platform::Clock::Default();
  const float target = PositiveOr(TimeScale, DefaultTimeScale);

  Platform::Task<void> slow = TweenAndWait(
      *this, clock.TimeScale(), target, TimeScaleTweenSeconds, false,
      [this, &clock](float v) {
        if (_restorePending) clock.SetTimeScale(std::max(v, 0.0f));  // never after the restore
      },
      token);
  co_await slow;
  if (!self) co_return;

  IBattleUIContext& context = BattleUI::Context();
  // The deadline is counted from the end of the slow-down, in real time, so the slowed clock does
  // not stretch it.
  const double resultsEnd = clock.RealtimeSinceStartup() + ResultsWaitSeconds;
  bool arrived = false;
  Platform::Task<void> wait = Platform::WaitUntil(
      [&] {
        // Results are read before the deadline is tested, so those that arrive on the last frame
        // still count.
        arrived = context.BattleResults().has_value();
        return arrived || clock.RealtimeSinceStartup() >= resultsEnd;
      },
      token);
  co_await wait;
  if (!self) co_return;
  const std::optional<Common::Core::BattleResults> results = arrived ? context.BattleResults() : std::nullopt;
  if (!results) {
    Close();
    co_return;
  }
  _winState = results->WinState;
  RebindProperty("WinState");

  Platform::Task<void> content = TweenAndWait(
      *this, 0.0f, 1.0f, ContentFadeSeconds, false, [this](float v) { _contentAlpha = v; }, token);
  co_await content;
  if (!self) co_return;
  // In game time at scale 0.3, a 1 s hold would last about 3.3 s.
  Platform::Task<void> hold = Platform::Delay(SummaryDelaySeconds(), Platform::EDelayType::Realtime, token);
  co_await hold;
  if (!self) co_return;
  Platform::Task<void> blackout = TweenAndWait(
      *this, 0.0f, 1.0f, BlackoutFadeSeconds, true, [this](float v) { _blackoutAlpha = v; }, token);
  co_await blackout;
  if (!self) co_return;
  Close();
}

void BattleSummaryWindow::Describe(Platform::ClassBuilder<BattleSummaryWindow>& c) {
  // The property names must match the strings passed to RebindProperty, or the view would miss the
  // changes.
  c.Name("Korvane.View.UI.BattleSummaryWindow")
      .Base<SimpleOpenUIWindow>()
      .Field("TimeScale", &BattleSummaryWindow::TimeScale)
      .Property("WinState", &BattleSummaryWindow::WinState, {"Bindable"})
      .Property("ContentAlpha", &BattleSummaryWindow::ContentAlpha, {"Bindable"})
      .Property("BlackoutAlpha", &BattleSummaryWindow::BlackoutAlpha, {"Bindable"});
}

}  // namespace Korvane::View::UI
