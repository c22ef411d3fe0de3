// The player side's window manager; see player_ui.h. Main thread only.
#include "ui/hud/windows/player_ui.h"

#include <string>

#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "platform/clock.h"
#include "platform/ui_canvas.h"
#include "profile/store/match_store.h"
#include "profile/store/player_profile.h"
#include "telemetry/analytics/analytics.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/world_ui.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/economy/loot_info_window.h"
#include "ui/lobby/shell/player_progression_window.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {
namespace {

using Lumora::UI::UIManager;
using Lumora::UI::UIWindow;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::LogType;
using Lumora::Utils::Logger::Modules;

// Runs one local player's windows: it adopts missing windows from templates, picks the box for the
// current game mode and plays the end-of-battle sequence. Update compares the match state with the
// last one seen and starts the sequence on the first Ending or Done. The sequence is a coroutine
// that opens a window, waits for it to close, then moves on. The manager can be destroyed during
// such a wait, so the coroutine checks a reference to it after each one, and a cancellation source
// ends the waits for results. Awake and OnDestroy pair the window-switch listener.
void LogStep(std::string_view step) {
  Debug::Log(Modules::Battle, std::string("[PlayerUI] - ShowEndingWindows: ").append(step));
}

// The first match of the onboarding group.
const GDI::EntityType OnboardingFirstMatch(GDI::EnityKind::Match, 7, 1);

}  // namespace

void GameModeUIBox::Describe(Platform::ClassBuilder<GameModeUIBox>& c) {
  c.Name("Korvane.View.GameModeUIBox")
      .Field("_additionalHuPanel", &GameModeUIBox::_additionalHuPanel)
      .Field("_enterModeWindow", &GameModeUIBox::_enterModeWindow)
      .Field("_exitModeWindow", &GameModeUIBox::_exitModeWindow)
      .Field("_modeStatsWindow", &GameModeUIBox::_modeStatsWindow);
}

// OnDestroy cancels as well; doing it here too stops a pending sequence when the object is deleted
// without that callback.
PlayerUI::~PlayerUI() {
  _cancel.Cancel();
}

// Both lookups may come back empty: with no canvas on this object the camera is ignored, and with
// no world, or a world UI that is not a WorldUI, no templates are adopted.
void PlayerUI::Init(Spectator::PlayerController& controller, Platform::Camera* camera) {
  _controller = &controller;
  if (Platform::Canvas* canvas = gameObject()->GetComponent<Platform::Canvas>()) canvas->worldCamera = camera;
  const GameWorldView* world = controller.GameWorld();
  if (const auto* overlay = world != nullptr ? dynamic_cast<const WorldUI*>(world->_worldUI.Get()) : nullptr)
    AdoptWindowTemplates(overlay->_playerWindowTemplates);
}

void PlayerUI::AdoptWindowTemplates(std::span<const Platform::ObjectRef<Platform::GameObject>> templates) {
  for (const Platform::ObjectRef<Platform::GameObject>& entry : templates) {
    const Platform::GameObject* source = entry.Get();
    UIWindow* shape = source != nullptr ? source->GetComponent<UIWindow>() : nullptr;
    Platform::ObjectRef<UIWindow>* field = nullptr;
    // A missing template or one without a UIWindow leaves shape null; each cast of null yields
    // null, so field stays null and the entry ends in the warning below.
    if (dynamic_cast<::Korvane::View::UI::LevelUpWindow*>(shape) != nullptr)
      field = &_levelUpWindow;
    else if (dynamic_cast<::Korvane::View::UI::RankUpWindow*>(shape) != nullptr)
      field = &_rankUpWindow;
    else if (dynamic_cast<::Korvane::View::UI::LootInfoWindow*>(shape) != nullptr)
      field = &_lootInfoWindow;
    else if (dynamic_cast<::Korvane::View::UI::ArsenalTempWeaponWindow*>(shape) != nullptr)
      field = &_arsenalTempWeaponWindow;
    if (field == nullptr) {
      Debug::Log(Modules::Battle, LogType::Warning,
                 "[PlayerUI] - AdoptWindowTemplates: no window field takes " +
                     (source != nullptr ? source->name : std::string("<missing>")));
      continue;
    }
    if (field->IsAlive()) continue;  // the prefab's own window wins
    // Reached only with a field chosen, which implies a non-null source, so the dereference holds.
    // Once the copy is stored, a later template of the same class finds the field alive and is
    // skipped.
    Platform::GameObject* copy = Platform::Instantiate(*source, &gameObject()->transform());
    copy->name = source->name;
    *field = copy->GetComponent<UIWindow>();
  }
}

// Null when the desktop window is not a Hud, so callers have to check.
Hud* PlayerUI::GetHud() const {
  return dynamic_cast<Hud*>(DesktopWindow());
}

// Returns the address of a member, so the pointer lives as long as this manager. A non-null slot
// may still hold an empty reference: RoyalSandbox maps to _deathMatchUI even when the scene
// assigns no such box.
const Platform::ObjectRef<GameModeUIBox>* PlayerUI::BoxFor(GDI::EGameMode mode) const {
  using GDI::EGameMode;
  switch (mode) {
    case EGameMode::DeathMatch:
    case EGameMode::ScoredDeathMatch:
    case EGameMode::PveShootTargets:
    case EGameMode::RoyalSandbox:
      return &_deathMatchUI;
    case EGameMode::TeamDeathMatch:
    case EGameMode::Duel:
    case EGameMode::ScoredTeamDeathMatch:
    case EGameMode::PveMobWaves:
      return &_teamDeathMatchUI;
    case EGameMode::DeathMatchLastStand:
      return &_lastStandMatchUI;
  }
  // The switch has no default, so any mode value without a case, such as 0 or 99, ends here.
  return nullptr;
}

// Reads the mode from the local game on each call, so the answer follows the current match and
// nothing is cached.
GameModeUIBox* PlayerUI::GameModeUiBox() const {
  const auto* slot = BoxFor(BattleUI::Context().LocalGame().Mode());
  return slot != nullptr ? slot->Get() : nullptr;
}

UIWindow* PlayerUI::GameModeStatsUI() const {
  const GameModeUIBox* box = GameModeUiBox();
  return box != nullptr ? box->ModeStatsWindow() : nullptr;
}

void PlayerUI::Awake() {
  UIManager::Awake();
  // The listener captures this, so the token has to be kept for OnDestroy to remove it before the
  // manager goes.
  _windowSwitchToken = WindowSwitch.AddListener([this](UIWindow* window) { OnWindowSwitch(window); });
}

void PlayerUI::OnDestroy() {
  WindowSwitch.RemoveListener(_windowSwitchToken);
  _cancel.Cancel();
  UIManager::OnDestroy();
}

void PlayerUI::OnWindowSwitch(UIWindow* window) {
  if (window == nullptr) return;
  std::string name = window->name();
  // Strips the word so that BattleSummaryWindow is reported as BattleSummary. The search resumes
  // at the erase position, because the text after it has moved down to there.
  for (std::size_t at = name.find("Window"); at != std::string::npos; at = name.find("Window", at))
    name.erase(at, 6);
  Integrations::Analytics::UI::WindowOpen(name);
}

void PlayerUI::Update() {
  UIManager::Update();
  IBattleUIContext& context = BattleUI::Context();
  // Before the session starts _oldState is left untouched, so the first state seen afterwards
  // still counts as a change.
  if (!context.IsLocalSessionStarted()) return;
  const Battle::GameModes::GameModeData game = context.LocalGame();
  const EState state = game.State();
  if (state == _oldState) return;
  // Stored before the switch, so each state is handled once on entry and not every frame. If the
  // player is leaving when Ending arrives, the next chance to start the sequence is the change to
  // Done.
  _oldState = state;
  switch (state) {
    case EState::GameLoop:
      if (game.MatchId() == OnboardingFirstMatch) Integrations::Analytics::Preload(90);
      break;
    case EState::Ending:
    case EState::Done:
      if (_isStartedBattleFinish || context.LeavingGame()) break;
      // Never reset, so Ending followed by Done starts one sequence per manager. Only Update
      // checks it; a direct call to ShowEndingWindows bypasses it.
      _isStartedBattleFinish = true;
      _ending = ShowEndingWindows();
      break;
    default:
      break;
  }
}

bool PlayerUI::IsOpen(UIWindow* window) {
  return window != nullptr && window->IsOpened();
}

// Outer shell of the sequence: cancellation is swallowed and any other exception is logged, so
// neither reaches whoever holds the task.
Platform::Task<void> PlayerUI::ShowEndingWindows() {
  try {
    Platform::Task<void> run = RunEndingWindows();
    co_await run;
  } catch (const Platform::OperationCanceledException&) {
    // the manager went away: nothing to show any more
  } catch (...) {
    Debug::LogException(Modules::Battle, std::current_exception());
  }
}

// The stages in order: summary, optional final shot, mode stats, results, rewards. An unassigned
// window skips its stage.
Platform::Task<void> PlayerUI::RunEndingWindows() {
  // Every resume from a co_await tests self before touching a member, since the object may have
  // been destroyed meanwhile. The token is copied for the same reason.
  const Platform::ObjectRef<PlayerUI> self(this);
  const Platform::CancellationToken token = _cancel.Token();
  IBattleUIContext& context = BattleUI::Context();
  // A failure to switch the audio is logged here, so it does not cost the player the ending
  // windows.
  try {
    context.SetMapAmbientAudio(false);
  } catch (...) {
    Debug::LogException(Modules::Battle, std::current_exception());
  }
  if (UIWindow* stats = GameModeStatsUI(); IsOpen(stats)) stats->Close();
  if (UIWindow* death = DeathWindow(); IsOpen(death)) death->Close();

  if (UIWindow* summary = _battleSummaryWindow.Get()) {
    const WindowHandle handle = Open(*summary, {}, EOpenType::Replace);
    Platform::Task<void> closed = handle.WaitClose();
    co_await closed;
    if (!self) co_return;
  }
  // Control is taken away only after the summary closes, and the controller is fetched again later
  // because it may vanish during the waits.
  if (Spectator::PlayerController* controller = Controller()) {
    context.DisableController(*controller);
    context.SetCameraState(*controller, EBattleCameraState::Free);
  }
  const GDI::GDInfo* info = context.Info();
  // Missing info or a missing toggle section counts as off.
  const bool finalShotOn =
      info != nullptr && info->FeatureToggles() != nullptr && info->FeatureToggles()->Battle_FinalShot;
  // The cast goes from the window class to a separate interface and gives null when the field is
  // empty or its window does not implement it. AmIWorthy is asked only when the toggle is on.
  auto* finalShot = dynamic_cast<IFinalShotWindow*>(_finalShotWindow.Get());
  if (finalShotOn && finalShot != nullptr && finalShot->AmIWorthy()) {
    const WindowHandle handle = Open(*_finalShotWindow.Get(), {}, EOpenType::Replace);
    Platform::Task<void> closed = handle.WaitClose();
    co_await closed;
    if (!self) co_return;
  }
  if (UIWindow* stats = GameModeStatsUI()) {
    const WindowHandle handle = Open(*stats, {}, EOpenType::Open);
    // Lets a frame pass with the stats window open before the camera changes to its finish state.
    co_await Platform::NextFrame();
    if (!self) co_return;
    if (Spectator::PlayerController* controller = Controller())
      context.SetCameraState(*controller, EBattleCameraState::BattleFinish);
    Platform::Task<void> closed = handle.WaitClose();
    co_await closed;
    if (!self) co_return;
  }
  context.DestroyLocalMobs();

  std::optional<Common::Core::BattleResults> results = context.BattleResults();
  std::optional<std::vector<std::uint8_t>> rewards = context.BattleRewards();
  // Presence is what counts, not content: an empty rewards vector still passes as arrived.
  if (!results || !rewards) {
    std::int32_t ticket = -1;
    // The call fills in ticket, which DisableBlackout needs later. The 60 s timeout is longer than
    // the 20 s wait plus the 0.5 s delay.
    context.ShowBlackoutWithMessage(BlackoutTimeoutSeconds,
                                    context.Localize("Common/Blackout/RewardDelivery"), ticket);
    LogStep("5.1");
    // Bounded on both clocks: at time scale 0 the game-time bound alone would never end the wait.
    const Platform::Clock& clock = Platform::Clock::Default();
    const double gameEnd = clock.Time() + ResultsWaitSeconds;
    const double realEnd = clock.RealtimeSinceStartup() + ResultsWaitSeconds;
    bool arrived = false;
    Platform::Task<void> wait = Platform::WaitUntil(
        [&] {
          // Tested before the deadlines, so results that show up on the very frame the time runs
          // out still count.
          arrived = context.BattleResults().has_value() && context.BattleRewards().has_value();
          return arrived || clock.Time() >= gameEnd || clock.RealtimeSinceStartup() >= realEnd;
        },
        token);
    co_await wait;
    if (!self) co_return;
    LogStep("5.2");
    // Time ran out: the blackout is lifted and the game is quit, with no rewards window.
    if (!arrived) {
      context.DisableBlackout(ticket, 0.001f);
      context.HardQuit();
      co_return;
    }
    // The copies taken before the wait lack at least one of the two, so both are read again.
    results = context.BattleResults();
    rewards = context.BattleRewards();
    Platform::Task<void> delay =
        Platform::Delay(AfterResultsDelaySeconds, Platform::EDelayType::GameTime, token);
    co_await delay;
    if (!self) co_return;
    LogStep("5.3");
    context.DisableBlackout(ticket, 0.001f);
  }

  // The match as it stood before the battle; a match the store cannot hold reads as a zero record.
  const GDI::EntityType matchId = GDI::EntityType::FromUid(results->MatchId);
  ::Korvane::Lobby::Core::Profile::Store::MatchData previous(matchId);
  // Without a profile the zero record for this match is kept.
  if (const Profile::Store::PlayerProfile* profile = context.ProfileCache()) {
    try {
      previous = profile->Matches().Get(matchId);
    } catch (const std::exception&) {
      previous = ::Korvane::Lobby::Core::Profile::Store::MatchData(matchId);
    }
  }
  LogStep("6");
  // With no rewards window assigned the sequence simply ends here.
  if (auto* rewardsWindow = dynamic_cast<IMatchRewardsWindow*>(_matchRewardsWindow.Get()))
    rewardsWindow->Open(previous, *results, *rewards, false);
}

// Registers the editor-assigned references only; the controller, the last state and the running
// sequence are runtime data and stay out.
void PlayerUI::Describe(Platform::ClassBuilder<PlayerUI>& c) {
  c.Name("Korvane.View.UI.PlayerUI")
      .Base<UIManager>()
      .Field("_matchRewardsWindow", &PlayerUI::_matchRewardsWindow)
      .Field("_deathWindow", &PlayerUI::_deathWindow)
      .Field("_battleSummaryWindow", &PlayerUI::_battleSummaryWindow)
      .Field("_finalShotWindow", &PlayerUI::_finalShotWindow)
      .Field("_lootInfoWindow", &PlayerUI::_lootInfoWindow)
      .Field("_levelUpWindow", &PlayerUI::_levelUpWindow)
      .Field("_rankUpWindow", &PlayerUI::_rankUpWindow)
      .Field("_arsenalTempWeaponWindow", &PlayerUI::_arsenalTempWeaponWindow)
      .Field("_single", &PlayerUI::_single)
      .Field("_deathMatchUI", &PlayerUI::_deathMatchUI)
      .Field("_lastStandMatchUI", &PlayerUI::_lastStandMatchUI)
      .Field("_teamDeathMatchUI", &PlayerUI::_teamDeathMatchUI)
      .Field("_artifactHundUI", &PlayerUI::_artifactHundUI)
      .Field("_captureTheFlagUI", &PlayerUI::_captureTheFlagUI);
}

}  // namespace Korvane::View::UI
