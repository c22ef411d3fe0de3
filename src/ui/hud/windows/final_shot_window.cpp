// The final shot window; see final_shot_window.h. Main thread only.
#include "ui/hud/windows/final_shot_window.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "framework/logger.h"
#include "framework/random_manager.h"
#include "game/game_view.h"
#include "platform/clock.h"
#include "platform/ui_widgets.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/end_battle_waits.h"

namespace Korvane::View::UI {
namespace {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using EWinState = Common::Core::BattleResults::EWinState;
using Spectator::FinalShotCamera;

// Overrides the stage when set; null falls back to the current one. The pointer is not owned, so
// whoever sets it must clear it before the stage goes away.
IFinalShotStage* g_stage = nullptr;

// The tests search the journal for this prefix and for the texts passed here, so a change of
// wording must be made in both places.
void Log(std::string_view text) {
  Debug::Log(Modules::Battle, std::string("[FinalShotWindow]-[FinalShotLogic] ").append(text));
}

// Null means there is no battle music to control, and both callers then leave it alone.
Lumora::Audio::AudioPlaylist* BattleMusic() {
  try {
    if (Korvane::GameView* view = Korvane::GameView::Ref()) return &view->BattleMusic;
  } catch (const std::exception&) {
    // a root of another kind plays no battle music
  }
  return nullptr;
}

// The token is checked on both sides of the wait: before it, so a cancelled sequence does not wait
// another frame, and after it, so a cancel during the frame stops the caller from going on. The
// token is held by reference and must outlive the await.
Platform::Task<void> NextFrame(const Platform::CancellationToken& token,
                               Platform::EFramePhase phase = Platform::EFramePhase::Update) {
  token.ThrowIfCancellationRequested();
  co_await Platform::NextFrame(phase);
  token.ThrowIfCancellationRequested();
}

}  // namespace

void FinalShotWindow::SetStage(IFinalShotStage* stage) {
  g_stage = stage;
}

// Resolved anew on each call, so the answer can change or become null between two calls; the
// helpers below check it each time.
IFinalShotStage* FinalShotWindow::Stage() {
  return g_stage != nullptr ? g_stage : IFinalShotStage::Current();
}

Spectator::FinalShotChoreography FinalShotWindow::Choreography() const {
  // The values are matched by position, so their order must follow the members of
  // FinalShotChoreography. Two swapped floats would still compile.
  return {
      StartTimeScale, StartCameraOffset,        StartTime,        CloseLookTimeScale, CloseLookInCameraOffset,
      CloseLookTime,  CloseLookOutCameraOffset, CloseLookOutTime, FinishTimeScale,    FinishCameraOffset};
}

// [SECTION] Show, hide and taps

void FinalShotWindow::Show(bool fromHistory) {
  Log("opening...");
  // Set on every show, so the first tap already closes the window.
  _isShowTapToSkip = true;
  SimpleOpenUIWindow::Show(fromHistory);
  RebindProperty("IsShowTapToSkip");
  // Checked after the base Show, so Close acts on an open window. Neither the battle music nor the
  // time scale has been touched yet, and the flags keep Hide from undoing either.
  if (!AmIWorthy()) {
    Log("Im not a best player, skip final shot");
    Close();
    return;
  }
  if (Lumora::Audio::AudioPlaylist* music = BattleMusic()) {
    music->Pause(this);
    // Lets Hide resume only music that this window paused.
    _musicPaused = true;
  }
  FinalShootMusic.PlayLooped(this);
  // The screen stays black while mobs are spawned and the camera is placed; FinalShotLogic fades
  // it in when the scene is ready.
  SetBlackout(1.0f);
  // If the replay has slowed the clock from 1 to 0.1 and Show runs again, saving anew would make
  // 0.1 the scale to return to.
  if (!_restorePending) _savedTimeScale = Platform::Clock::Default().TimeScale();  // a second show keeps it
  _restorePending = true;
  _owner = dynamic_cast<PlayerUI*>(Manager());
  // The earlier replay must stop before a new one starts, or two sequences would drive the same
  // stage and camera.
  if (_cancel) _cancel->Cancel();
  _cancel.emplace();
  _sequence = RunGuarded(_cancel->Token());
}

void FinalShotWindow::Hide(bool toHistory) {
  Log("closing...");
  FinalShootMusic.Stop(this);
  if (_musicPaused) {
    _musicPaused = false;
    if (Lumora::Audio::AudioPlaylist* music = BattleMusic()) music->UnPause(this);
  }
  // This also clears _restorePending, so a sequence still winding down can no longer slow the
  // clock through SetTimeScale.
  RestoreTimeScale();
  SimpleOpenUIWindow::Hide(toHistory);
  if (_cancel) {
    _cancel->Cancel();
    _cancel.reset();
  }
}

// Covers a window that is disabled without Hide, which would otherwise leave the whole game
// slowed.
void FinalShotWindow::OnDisable() {
  RestoreTimeScale();
  SimpleOpenUIWindow::OnDisable();
}

void FinalShotWindow::OnDestroy() {
  if (_cancel) _cancel->Cancel();
  RestoreTimeScale();
  SimpleOpenUIWindow::OnDestroy();
}

// Hide, OnDisable and OnDestroy may all run for one closing. Only the first call restores; the
// later ones return early and cannot overwrite a scale set since.
void FinalShotWindow::RestoreTimeScale() {
  if (!_restorePending) return;
  _restorePending = false;
  Platform::Clock::Default().SetTimeScale(_savedTimeScale);
}

// A tap closes the window only while the hint is up; with the hint down, the tap just raises it
// and the next one closes.
void FinalShotWindow::OnPointerClick(Platform::PointerEventData&) {
  if (_isShowTapToSkip) {
    Close();
    return;
  }
  _isShowTapToSkip = true;
  RebindProperty("IsShowTapToSkip");
}

void FinalShotWindow::SetBlackout(float alpha) {
  if (Platform::CanvasGroup* group = Blackout.Get()) group->alpha = alpha;
}

float FinalShotWindow::BlackoutAlpha() const {
  const Platform::CanvasGroup* group = Blackout.Get();
  // Without a canvas group the screen counts as black, so the fade-in still starts from 1.
  return group != nullptr ? group->alpha : 1.0f;
}

// [SECTION] The camera rig

void FinalShotWindow::PlaceCamera(glm::vec3 position, glm::vec3 lookAt) {
  if (IFinalShotStage* stage = Stage()) stage->PlaceCamera(position, lookAt);
}

glm::vec3 FinalShotWindow::CameraPosition() {
  IFinalShotStage* stage = Stage();
  // With no stage the camera is reported at the origin, which callers cannot tell from a real
  // position there.
  return stage != nullptr ? stage->CameraPosition() : glm::vec3(0.0f);
}

std::optional<glm::vec3> FinalShotWindow::BulletPosition() {
  IFinalShotStage* stage = Stage();
  return stage != nullptr ? stage->BulletPosition() : std::nullopt;
}

void FinalShotWindow::SetTimeScale(float scale) {
  // Slowing is allowed only between Show and the restore, so a late call from the camera code has
  // no effect.
  if (_restorePending) Platform::Clock::Default().SetTimeScale(scale);
}

// [SECTION] Eligibility and points

bool FinalShotWindow::AmIWorthy() {
  IBattleUIContext& context = BattleUI::Context();
  // The player must have damaged somebody, since that entity becomes the victim. Missing results
  // also mean no, so opening the window before they arrive skips the replay.
  if (context.LocalPlayerData().LastDamagedPlayer.IsNull()) return false;
  const std::optional<Common::Core::BattleResults> results = context.BattleResults();
  if (!results) return false;
  return (results->WinState == EWinState::Win || results->WinState == EWinState::Training) &&
         results->Place == 0;
}

bool FinalShotWindow::CheckShootPoint(glm::vec3 shooter, glm::vec3 victim) {
  const float distance = glm::distance(shooter, victim);
  // Passing this test also keeps the division below away from zero, provided MinShotDistance is
  // not negative.
  if (!(distance > MinShotDistance)) return false;  // NaN never qualifies either
  IFinalShotStage* stage = Stage();
  // The sphere starts at eye height but travels along the line between the two ground points, so
  // it stays parallel to it. From (0,0,0) to (0,0,10) it starts at (0,EyeHeight,0) and goes 10
  // units along +z, ending at eye height above the victim.
  return stage != nullptr &&
         stage->IsSphereCastFree(shooter + glm::vec3(0.0f, EyeHeight, 0.0f), (victim - shooter) / distance,
                                 distance, SightRadius, SightMask);
}

std::pair<FinalShotWindow::ShootPointId, FinalShotWindow::ShootPointId> FinalShotWindow::SelectPoints(
    const Battle::PlayerData& shooter, const Battle::PlayerData& victim) {
  IFinalShotStage* stage = Stage();
  // An empty pair means failure. On success both points are set, so the caller needs to test only
  // the first.
  if (stage == nullptr || shooter.LastShootPoint.IsUndefined()) return {};
  const std::optional<glm::vec3> from = stage->ShootPosition(shooter.LastShootPoint);
  if (!from) return {};
  // The victim's real last point is preferred; random points of the victim's team are tried only
  // when it is unknown or has no clear line. The shooter's point is never replaced.
  if (!victim.LastShootPoint.IsUndefined()) {
    const std::optional<glm::vec3> to = stage->ShootPosition(victim.LastShootPoint);
    if (to && CheckShootPoint(*from, *to)) return {shooter.LastShootPoint, victim.LastShootPoint};
  }
  const std::size_t groups = stage->TeamGroupCount(victim.TeamId);
  // Leaves before the random draw, which needs at least one group to choose an index from.
  if (groups == 0) return {};
  // A draw that yields no point or a blocked line still uses up a try, so the search ends even on
  // a crowded map.
  for (int i = 0; i < PointTries; ++i) {
    const auto group =
        static_cast<std::size_t>(Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(groups)));
    const ShootPointId point = stage->RandomFreePoint(victim.TeamId, group);
    if (point.IsUndefined()) continue;
    const std::optional<glm::vec3> to = stage->ShootPosition(point);
    if (to && CheckShootPoint(*from, *to)) return {shooter.LastShootPoint, point};
  }
  return {};
}

// [SECTION] The replay

Platform::Task<void> FinalShotWindow::RunGuarded(Platform::CancellationToken token) {
  // The window may be destroyed while the replay is suspended; this reference then turns false and
  // the handler below does not touch it.
  const Platform::ObjectRef<FinalShotWindow> self(this);
  try {
    Platform::Task<void> run = FinalShotLogic(token);
    co_await run;
  } catch (const Platform::OperationCanceledException&) {
    // Does not close the window: Hide and OnDestroy are already taking it down, and after a second
    // Show a Close here would shut the new replay.
    Log("cancelled...");
  } catch (...) {
    // Any other failure must close the window, or the player could be left with a black screen.
    Debug::LogException(Modules::Battle, std::current_exception());
    if (self) Close();
  }
}

Platform::Task<void> FinalShotWindow::RunBodyFollow(Spectator::IFollowedBody& body,
                                                    Platform::CancellationToken token) {
  // This task is stored and polled with IsCompleted rather than awaited, so a cancel is absorbed
  // here and counts as a normal finish.
  try {
    Platform::Task<void> follow = FinalShotCamera::FollowBody(*this, body, token);
    co_await follow;
  } catch (const Platform::OperationCanceledException&) {
    // the window went away
  }
}

Platform::Task<void> FinalShotWindow::FinalShotLogic(Platform::CancellationToken token) {
  // Tested after each await and before any member is used, because the window can be destroyed
  // during the wait.
  const Platform::ObjectRef<FinalShotWindow> self(this);
  IBattleUIContext& context = BattleUI::Context();
  const Platform::Clock& clock = Platform::Clock::Default();
  // Taken by value, so the ids and points stay the same however the context changes during the
  // replay.
  const Battle::PlayerData shooter = context.LocalPlayerData();
  const std::optional<Battle::PlayerData> victim = context.PlayerOf(shooter.LastDamagedPlayer);
  if (!victim) {
    Log("The victim is gone, skip final shot");
    Close();
    co_return;
  }
  const auto [shooterPoint, victimPoint] = SelectPoints(shooter, *victim);
  IFinalShotStage* stage = Stage();
  if (stage == nullptr || shooterPoint.IsUndefined()) {
    Log("Cannot find good shoot points, skip final shot");
    Close();
    co_return;
  }
  const auto shooterId = shooter.Id;
  const auto victimId = victim->Id;

  // Removes the mobs left from the match first, so that only the shooter and the victim stand on
  // the stage.
  stage->ClearStage();
  stage->SpawnMob(shooterId, shooterPoint);
  stage->SpawnMob(victimId, victimPoint);
  Platform::Task<void> spawned = NextFrame(token);
  co_await spawned;
  if (!self) co_return;
  stage->AimAndWound(shooterId, victimId);

  // The limit runs on real time, so the time scale cannot stretch it. ActivateViews is retried
  // once a frame until it succeeds.
  const double viewsEnd = clock.RealtimeSinceStartup() + ViewWaitBoundSeconds;
  while (!stage->ActivateViews(shooterId, victimId)) {
    if (clock.RealtimeSinceStartup() >= viewsEnd) {
      Log("The character views did not appear, skip final shot");
      Close();
      co_return;
    }
    Platform::Task<void> next = NextFrame(token);
    co_await next;
    if (!self) co_return;
  }
  // Gives the activated views three full frames before the shot is measured from them.
  for (int i = 0; i < 3; ++i) {
    Platform::Task<void> next = NextFrame(token, Platform::EFramePhase::EndOfFrame);
    co_await next;
    if (!self) co_return;
  }

  // Computed once and shared by the opening camera, the bullet, its flight and the kill, so all
  // four agree on the same line.
  const Spectator::ShotFrame frame = stage->MakeShotFrame(shooterId, victimId);
  const Spectator::FinalShotChoreography plan = Choreography();
  stage->OpenCamera(FinalShotCamera::OpeningPosition(plan, frame), frame.Origin,
                    FinalShotCamera::NearClipPlane);

  Platform::Task<void> reveal = TweenAndWait(
      *this, BlackoutAlpha(), 0.0f, BlackoutFadeSeconds, true, [this](float v) { SetBlackout(v); }, token);
  co_await reveal;
  if (!self) co_return;
  // Stops a sequence cancelled during the fade before it can slow the clock or fire.
  token.ThrowIfCancellationRequested();
  // Counted in game time, and placed before the slowdown so that the start scale does not lengthen
  // it.
  Platform::Task<void> pause = Platform::Delay(BeforeShotSeconds, Platform::EDelayType::GameTime, token);
  co_await pause;
  if (!self) co_return;
  // A NaN, infinite or negative setting falls back to the default of the choreography; zero is
  // accepted.
  SetTimeScale(std::isfinite(StartTimeScale) && StartTimeScale >= 0.0f
                   ? StartTimeScale
                   : Spectator::FinalShotChoreography{}.StartTimeScale);
  // Lets one frame pass under the new scale before the bullet is created.
  Platform::Task<void> beforeFire = NextFrame(token);
  co_await beforeFire;
  if (!self) co_return;

  stage->Fire(shooterId, victimId, frame);
  SlowmoSound.PlayOneShot(this);
  Platform::Task<void> flight = FinalShotCamera::FollowBullet(plan, frame, *this, token);
  co_await flight;
  if (!self) co_return;
  Platform::Task<void> beforeKill = NextFrame(token);
  co_await beforeKill;
  if (!self) co_return;

  stage->Kill(shooterId, victimId, frame);
  // With no body to follow, the replay goes straight to the final fade.
  if (Spectator::IFollowedBody* body = stage->VictimBody(victimId)) {
    _bodyFollow = RunBodyFollow(*body, token);
    // Real time again, so slow motion does not prolong the wait. When it runs out, the follow task
    // is not cancelled: the camera stays on the body through the fade until Hide cancels the
    // token.
    const double followEnd = clock.RealtimeSinceStartup() + BodyFollowSeconds;
    Platform::Task<void> follow = Platform::WaitUntil(
        [this, &clock, followEnd] {
          return _bodyFollow.IsCompleted() || clock.RealtimeSinceStartup() >= followEnd;
        },
        token);
    co_await follow;
    if (!self) co_return;
  }
  Platform::Task<void> fadeOut = TweenAndWait(
      *this, BlackoutAlpha(), 1.0f, FinalBlackoutSeconds, false, [this](float v) { SetBlackout(v); }, token);
  co_await fadeOut;
  if (!self) co_return;
  // After a cancel the window is already closing or showing a newer replay, so it must not be
  // closed from here.
  if (!token.IsCancellationRequested()) Close();
}

// The property name must stay equal to the string passed to RebindProperty in Show and
// OnPointerClick.
void FinalShotWindow::Describe(Platform::ClassBuilder<FinalShotWindow>& c) {
  c.Name("Korvane.View.UI.FinalShotWindow")
      .Base<SimpleOpenUIWindow>()
      .Field("StartTimeScale", &FinalShotWindow::StartTimeScale)
      .Field("StartCameraOffset", &FinalShotWindow::StartCameraOffset)
      .Field("StartTime", &FinalShotWindow::StartTime)
      .Field("CloseLookTimeScale", &FinalShotWindow::CloseLookTimeScale)
      .Field("CloseLookInCameraOffset", &FinalShotWindow::CloseLookInCameraOffset)
      .Field("CloseLookTime", &FinalShotWindow::CloseLookTime)
      .Field("CloseLookOutCameraOffset", &FinalShotWindow::CloseLookOutCameraOffset)
      .Field("CloseLookOutTime", &FinalShotWindow::CloseLookOutTime)
      .Field("FinishTimeScale", &FinalShotWindow::FinishTimeScale)
      .Field("FinishCameraOffset", &FinalShotWindow::FinishCameraOffset)
      .Field("Blackout", &FinalShotWindow::Blackout)
      .Field("FinalShootMusic", &FinalShotWindow::FinalShootMusic)
      .Field("SlowmoSound", &FinalShotWindow::SlowmoSound)
      .Property("IsShowTapToSkip", &FinalShotWindow::IsShowTapToSkip, {"Bindable"});
}

}  // namespace Korvane::View::UI
