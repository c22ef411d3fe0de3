// The per-mode HUD panels and the kill-streak banner and kill record row; see game_mode_views.h. Main
// thread only.
#include "ui/hud/hud/game_mode_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/world/entities_world.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/match_info.h"
#include "platform/clock.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"

namespace Korvane::View::UI {
namespace {

using GDI::EGameMode;
using Lumora::UI::UIManager;

// Guards the score bars against bad divisors. The test is negated so that a NaN divisor also
// returns 0, and the finite check catches a quotient that overflows. The result is not capped: 7
// of 10 gives 0.7, and 12 of 10 gives 1.2.
float Ratio(float a, float b) {
  if (!(std::abs(b) > 0.0f)) return 0.0f;  // a win score of 0 shows an empty bar, not infinity
  const float r = a / b;
  return std::isfinite(r) ? r : 0.0f;
}

// The local player's score and place in the local game's table; (0, 0) for a mode without rules.
std::pair<std::uint16_t, std::int32_t> ScoreAndPlace(const Battle::GameModes::GameModeData& game,
                                                     const Battle::PlayerData& me) {
  // GetScore may throw. Catching it here lets the views' Update go on to rebind the clock and the
  // other values in the same frame.
  try {
    const auto [score, place] =
        game.Score.Table.GetScore(me, GDI::EGameModeExtensions::IsTeamLess(game.Mode()),
                                  GDI::EGameModeExtensions::GetScoresSorting(game.Mode()));
    // The table's place counts from zero and the HUD shows it from one, so place 0 becomes rank 1.
    // A rank of 0 therefore only comes from the fallback below.
    return {score, place + 1};
  } catch (const std::exception&) {
    return {0, 0};
  }
}

}  // namespace

// [SECTION] GameModeView

UIManager* GameModeView::Manager() {
  // The parent search runs once. The flag is kept apart from the pointer so that a search that
  // found nothing is not repeated on later calls; a view moved under another manager afterwards
  // keeps the first answer.
  if (!_managerSearched) {
    _managerSearched = true;
    _manager = gameObject()->GetComponentInParent<UIManager>();
  }
  return _manager.Get();
}

PlayerUI* GameModeView::GetPlayerUI() {
  // Null when there is no manager above the view or when it is of another type, so callers must
  // check the result.
  return dynamic_cast<PlayerUI*>(Manager());
}

Battle::GameModes::GameModeData GameModeView::GameMode() const {
  return BattleUI::Context().LocalGame();
}

// Minutes and seconds are two parts of the same remaining time, not two totals: 90.5 s left reads
// as 1 here and 30 in MatchSecondsLeft.
std::int32_t GameModeView::MatchMinutesLeft() const {
  return BattleUI::Context().LocalGame().MatchTimeLeft().Minutes();
}
std::int32_t GameModeView::MatchSecondsLeft() const {
  return BattleUI::Context().LocalGame().MatchTimeLeft().Seconds();
}

void GameModeView::Awake() {
  APropertyBindableBehaviour::Awake();
  // Both objects are hidden first, and ApplyStateRule below shows them again at once if the mode
  // is this view's own. A view of another mode thus stays hidden without any further check.
  gameObject()->SetActive(false);
  if (Platform::GameObject* main = _mainHud.Get()) main->SetActive(false);
  ApplyStateRule();
}

void GameModeView::Update() {
  APropertyBindableBehaviour::Update();
  IBattleUIContext& context = BattleUI::Context();
  // Returning before _oldState is touched means the first state seen after the session starts
  // still counts as a change.
  if (!context.IsLocalSessionStarted()) return;
  const EState state = context.LocalGame().State();
  // The rule runs once per state change, not once per frame. _oldState starts as None, so a game
  // still in None triggers nothing.
  if (state == _oldState) return;
  _oldState = state;
  ApplyStateRule();
}

// Called from Awake and on each state change. It only ever switches the view on; for a mode that
// is not the view's own it returns early, and OnStateChangedCore is not called either.
void GameModeView::ApplyStateRule() {
  if (!IsApplicableForGameMode(BattleUI::Context().LocalGame().Mode())) return;
  if (!gameObject()->activeSelf()) {
    if (Platform::GameObject* main = _mainHud.Get()) main->SetActive(true);
    gameObject()->SetActive(true);
  }
  // Runs even if the view was already visible, since a state change matters to a shown panel too.
  OnStateChangedCore();
}

void GameModeView::OnStateChangedCore() {
  const EState state = BattleUI::Context().LocalGame().State();
  // Either state sets the flag, so a match that reaches Done without Ending being seen here is
  // still noticed. Nothing in this class clears it, so the log line appears once per view.
  if ((state == EState::Ending || state == EState::Done) && !_matchFinishEntered) {
    Lumora::Utils::Logger::Debug::Log(Lumora::Utils::Logger::Modules::Battle,
                                      "[GameModeView] - OnStateChangedCore: ");
    _matchFinishEntered = true;
  }
}

void GameModeView::Describe(Platform::ClassBuilder<GameModeView>& c) {
  // The property names are the keys used elsewhere as strings: RebindProperty calls and
  // MatchTimeTextBinder's MemberName must spell them exactly as they are registered here.
  c.Name("Korvane.View.UI.GameModeView")
      .Base<APropertyBindableBehaviour>()
      .Field("_mainHud", &GameModeView::_mainHud)
      .Property("GameMode", &GameModeView::GameMode, {"Bindable"})
      .Property("MatchMinutesLeft", &GameModeView::MatchMinutesLeft, {"Bindable"})
      .Property("MatchSecondsLeft", &GameModeView::MatchSecondsLeft, {"Bindable"});
}

// [SECTION] MatchTimeTextBinder

void MatchTimeTextBinder::Awake() {
  if (!_label) _label = gameObject()->GetComponent<Platform::TextLabel>();
  // The seconds getter uses the binder's own source, which makes the seconds the member whose
  // rebinding leads to Bind.
  Init(_seconds);
  // A copy is changed, not _source itself, so the binder stays attached to the seconds while the
  // minutes are read from the same object.
  BindSource minutes = _source;
  minutes.MemberName = "MatchMinutesLeft";
  Init(_minutes, minutes);
}

void MatchTimeTextBinder::Bind(bool) {
  Platform::TextLabel* label = _label.Get();
  // A binder with no label set and none on its own object fails here, at the first Bind, not in
  // Awake.
  if (label == nullptr) throw Lumora::NullReferenceException();
  // Values out of range are pulled in before they are compared or printed: minutes -1 and seconds
  // 75 would show as "00:59".
  const std::int32_t minutes = std::max(0, _minutes());
  const std::int32_t seconds = std::clamp(_seconds(), 0, 59);
  // Both remembered values start at -1, which the clamped ones can never equal, so the first Bind
  // always writes the label. Later calls within the same second return here without formatting.
  if (minutes == _shownMinutes && seconds == _shownSeconds) return;
  _shownMinutes = minutes;
  _shownSeconds = seconds;
  // Even the largest 32-bit minute count needs ten digits, a colon, two digits and the terminator,
  // 14 bytes in all, so the text is not cut.
  char text[16];  // "mm:ss"; minutes beyond 99 widen it
  const int n =
      std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
  // snprintf reports failure with a negative count, which must not be turned into a huge length;
  // the label is then emptied.
  label->SetText(std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0));
}

void MatchTimeTextBinder::Describe(Platform::ClassBuilder<MatchTimeTextBinder>& c) {
  c.Name("Korvane.View.UI.MatchTimeTextBinder").Base<ABinder>().Field("_label", &MatchTimeTextBinder::_label);
}

// [SECTION] DeathMatchView

bool DeathMatchView::IsApplicableForGameMode(EGameMode mode) const {
  // The mode sets of the three views in this file do not overlap, so at most one of them shows
  // itself for a given mode. A new mode has to be added to one of them or it gets no panel here.
  return mode == EGameMode::DeathMatch || mode == EGameMode::ScoredDeathMatch ||
         mode == EGameMode::PveShootTargets || mode == EGameMode::RoyalSandbox;
}

bool DeathMatchView::ShowScore() const {
  return GameMode().Mode() == EGameMode::ScoredDeathMatch;
}

float DeathMatchView::ScoreFactor() const {
  // One copy of the game is taken so that score and win score belong to the same moment. The bar
  // follows the highest team score, not _myScore.
  const auto game = GameMode();
  return Ratio(game.Score.GetMaxTeamScore(), game.Settings().WinScore());
}

void DeathMatchView::Update() {
  // The base runs first, so the switch to Done is still recorded in the frame in which the check
  // below starts to skip the rest.
  GameModeView::Update();
  IBattleUIContext& context = BattleUI::Context();
  if (!context.IsLocalSessionStarted()) return;
  const auto game = context.LocalGame();
  if (game.State() == EState::Done) return;  // the panel keeps its last values
  const auto [score, rank] = ScoreAndPlace(game, context.LocalPlayerData());
  // The fields are filled before RebindProperty because the MyScore and MyRank getters only return
  // what is stored here.
  _myScore = score;
  _myRank = rank;
  static constexpr std::string_view names[] = {"MatchMinutesLeft", "MatchSecondsLeft", "MyScore", "MyRank"};
  RebindProperty(names);
  // ScoreFactor is refreshed only where the mode is score based. ShowScore is never in the list,
  // as it depends on the mode alone.
  if (GDI::EGameModeExtensions::IsScoreBased(game.Mode())) RebindProperty("ScoreFactor");
}

void DeathMatchView::Describe(Platform::ClassBuilder<DeathMatchView>& c) {
  c.Name("Korvane.View.UI.GameModeViews.DeathMatchView")
      .Base<GameModeView>()
      .Property("MyScore", &DeathMatchView::MyScore, {"Bindable"})
      .Property("MyRank", &DeathMatchView::MyRank, {"Bindable"})
      .Property("ShowScore", &DeathMatchView::ShowScore, {"Bindable"})
      .Property("ScoreFactor", &DeathMatchView::ScoreFactor, {"Bindable"});
}

// [SECTION] TeamDeathMatchView

bool TeamDeathMatchView::IsApplicableForGameMode(EGameMode mode) const {
  return mode == EGameMode::TeamDeathMatch || mode == EGameMode::Duel ||
         mode == EGameMode::ScoredTeamDeathMatch || mode == EGameMode::PveMobWaves;
}

std::int32_t TeamDeathMatchView::AllyTeamScore() const {
  const auto game = GameMode();
  // The comparison relies on the order of the EState values: each state declared before GameLoop
  // reads as 0, and later ones still show the scores.
  if (game.State() < EState::GameLoop) return 0;
  const std::uint8_t team = BattleUI::Context().LocalPlayerData().TeamId;
  // The team id is the index into the two scores, so it is checked first. For a player of team 1
  // with scores 7 and 3 this returns 3.
  return team <= 1 ? game.Score.TeamScores()[team] : 0;
}

std::int32_t TeamDeathMatchView::EnemyTeamScore() const {
  const auto game = GameMode();
  if (game.State() < EState::GameLoop) return 0;
  const std::uint8_t team = BattleUI::Context().LocalPlayerData().TeamId;
  // With two teams, 1 - team is the other one: team 1 reads index 0 and team 0 reads index 1. The
  // guard also keeps an id such as 5 from producing index -4.
  return team <= 1 ? game.Score.TeamScores()[1 - team] : 0;
}

bool TeamDeathMatchView::ShowScore() const {
  return GameMode().Mode() == EGameMode::ScoredTeamDeathMatch;
}
// Goes through AllyTeamScore, so its zero cases carry over: the bar is empty before the game loop
// and for a team id above 1.
float TeamDeathMatchView::ScoreAllyFactor() const {
  return Ratio(static_cast<float>(AllyTeamScore()), GameMode().Settings().WinScore());
}
float TeamDeathMatchView::ScoreEnemyFactor() const {
  return Ratio(static_cast<float>(EnemyTeamScore()), GameMode().Settings().WinScore());
}

void TeamDeathMatchView::Update() {
  GameModeView::Update();
  IBattleUIContext& context = BattleUI::Context();
  if (!context.IsLocalSessionStarted()) return;
  const auto game = context.LocalGame();
  // Once Done, nothing is rebound. The team score getters compute on each call, so it is the
  // missing rebind that leaves their bound widgets as they were.
  if (game.State() == EState::Done) return;
  const auto [score, rank] = ScoreAndPlace(game, context.LocalPlayerData());
  _myScore = score;
  _myRank = rank;
  // Two kinds of values are refreshed together: MyScore and MyRank come from the fields set above,
  // while the team scores and the clock are computed when the binding reads them.
  static constexpr std::string_view names[] = {"AllyTeamScore",    "EnemyTeamScore", "MatchMinutesLeft",
                                               "MatchSecondsLeft", "MyScore",        "MyRank"};
  RebindProperty(names);
  if (GDI::EGameModeExtensions::IsScoreBased(game.Mode())) {
    static constexpr std::string_view factors[] = {"ScoreAllyFactor", "ScoreEnemyFactor"};
    RebindProperty(factors);
  }
}

void TeamDeathMatchView::Describe(Platform::ClassBuilder<TeamDeathMatchView>& c) {
  c.Name("Korvane.View.UI.GameModeViews.TeamDeathMatchView")
      .Base<GameModeView>()
      .Property("MyScore", &TeamDeathMatchView::MyScore, {"Bindable"})
      .Property("MyRank", &TeamDeathMatchView::MyRank, {"Bindable"})
      .Property("AllyTeamScore", &TeamDeathMatchView::AllyTeamScore, {"Bindable"})
      .Property("EnemyTeamScore", &TeamDeathMatchView::EnemyTeamScore, {"Bindable"})
      .Property("ShowScore", &TeamDeathMatchView::ShowScore, {"Bindable"})
      .Property("ScoreAllyFactor", &TeamDeathMatchView::ScoreAllyFactor, {"Bindable"})
      .Property("ScoreEnemyFactor", &TeamDeathMatchView::ScoreEnemyFactor, {"Bindable"});
}

// [SECTION] DeathMatchLastStandView

bool DeathMatchLastStandView::IsApplicableForGameMode(EGameMode mode) const {
  return mode == EGameMode::DeathMatchLastStand;
}

void DeathMatchLastStandView::Update() {
  GameModeView::Update();
  IBattleUIContext& context = BattleUI::Context();
  if (!context.IsLocalSessionStarted()) return;
  const auto game = context.LocalGame();
  if (game.State() == EState::Done) return;
  // These defaults hold when the match settings carry no last-stand extension or when looking them
  // up throws.
  std::uint8_t lives = 3;
  std::uint16_t showAll = 120;
  try {
    if (const auto* ext =
            dynamic_cast<const GDI::Matches::MatchInfoExtLastStand*>(game.Settings().Match().Ext())) {
      lives = ext->LifesCount;
      showAll = ext->ShowAllPlayersTime;
    }
  } catch (const std::exception&) {
    // a match the design data lacks keeps the defaults
  }
  const Battle::PlayerId me = context.LocalPlayerData().Id;
  // The count is rebuilt from zero each frame, while _myLives is only overwritten when the local
  // player is found and otherwise keeps its last value.
  _livingEnemiesCount = 0;
  for (const Platform::Entity player : Battle::EntitiesWorld::EnumeratePlayers(0)) {
    Battle::PlayerData data;
    // A player entity whose data cannot be read is left out of both numbers.
    if (!Battle::EntitiesWorld::TryGetPlayerData(player, data, 0)) continue;
    // The local player is told apart by id, and everyone else counts as an enemy. With 3 lives,
    // own deaths of 1 leave 2 lives; another player with 2 deaths is living and one with 3 is not.
    if (data.Id == me)
      _myLives = static_cast<std::int32_t>(lives) - data.TotalDeaths;
    else if (data.TotalDeaths < lives)
      ++_livingEnemiesCount;
  }
  static constexpr std::string_view names[] = {"MatchMinutesLeft", "MatchSecondsLeft", "MyLives",
                                               "LivingEnemiesCount"};
  RebindProperty(names);
  // The limit itself is not enough: with 120, marking starts above 120. It then repeats each frame
  // until Done, so the hook must tolerate repeated calls. The hook is tested first because calling
  // an empty std::function throws.
  if (game.PlayTimeSynced() > showAll && GameModeViewHooks::MarkAllEnemies)
    GameModeViewHooks::MarkAllEnemies();
}

void DeathMatchLastStandView::Describe(Platform::ClassBuilder<DeathMatchLastStandView>& c) {
  c.Name("Korvane.View.UI.GameModeViews.DeathMatchLastStandView")
      .Base<GameModeView>()
      .Property("MyLives", &DeathMatchLastStandView::MyLives, {"Bindable"})
      .Property("LivingEnemiesCount", &DeathMatchLastStandView::LivingEnemiesCount, {"Bindable"});
}

// [SECTION] KillStreaksView

void KillStreaksView::Awake() {
  APropertyBindableBehaviour::Awake();
  _animation = gameObject()->GetComponent<Platform::Animation>();
}

void KillStreaksView::Update() {
  APropertyBindableBehaviour::Update();
  // _isShow lets one message through at a time; the rest wait in _qData until ShowSequence clears
  // it.
  if (_isShow || _qData.empty()) return;
  _currentMessage = std::move(_qData.front());
  _qData.pop_front();
  // Set before the sequence starts, because the sequence is what clears it again.
  _isShow = true;
  _sequence = ShowSequence();
  // Done after _currentMessage is replaced, so the bound text shows the new message.
  MakeBindReadyAndRebindAll();
}

Platform::Task<void> KillStreaksView::ShowSequence() {
  // The view can be destroyed while a delay is pending, so members are touched after each wait
  // only once self is found to be still alive.
  const Platform::ObjectRef<KillStreaksView> self(this);
  const Platform::CancellationToken token = _cancel.Token();
  try {
    Platform::Animation* animation = _animation.Get();
    float inTime = 0.0f;
    // With no Animation, or if Play refuses the clip, inTime stays 0 and the banner simply stays
    // for _timeShow.
    if (animation != nullptr && animation->Play(_animationIn))
      inTime = animation->GetState(_animationIn)->time;
    Platform::Task<void> shown = Platform::Delay(inTime + _timeShow, Platform::EDelayType::GameTime, token);
    co_await shown;
    if (!self) co_return;
    // Fetched again, since the pointer from before the wait may no longer be valid.
    animation = _animation.Get();
    float outTime = 0.0f;
    if (animation != nullptr && animation->Play(_animationOut))
      outTime = animation->GetState(_animationOut)->time;
    Platform::Task<void> out = Platform::Delay(outTime, Platform::EDelayType::GameTime, token);
    co_await out;
    if (!self) co_return;
    // Keeps a gap of half a second between two banners, because _isShow is still true during it.
    Platform::Task<void> pause = Platform::Delay(0.5, Platform::EDelayType::GameTime, token);
    co_await pause;
    if (!self) co_return;
    _isShow = false;
  } catch (const Platform::OperationCanceledException&) {
    // the banner went away
  } catch (...) {
    // Any other failure is logged and the banner is released, so one bad message does not block
    // those queued behind it. Cancellation above does not release it, as only OnDestroy cancels.
    Lumora::Utils::Logger::Debug::LogException(std::current_exception());
    if (self) _isShow = false;
  }
}

void KillStreaksView::OnDisable() {
  // Leaves the clips in their resting positions, the in clip at its start and the out clip at its
  // end. The queue and the running sequence are not touched here.
  if (Platform::Animation* animation = _animation.Get()) {
    animation->Stop();
    if (auto* in = animation->GetState(_animationIn)) in->time = 0.0f;
    if (auto* out = animation->GetState(_animationOut)) out->time = out->length;
  }
  APropertyBindableBehaviour::OnDisable();
}

void KillStreaksView::OnDestroy() {
  // Ends a pending delay through its token, so that the sequence stops with the view.
  _cancel.Cancel();
  APropertyBindableBehaviour::OnDestroy();
}

void KillStreaksView::Describe(Platform::ClassBuilder<KillStreaksView>& c) {
  c.Name("Korvane.View.UI.KillStreaksView")
      .Base<APropertyBindableBehaviour>()
      .Field("_animationIn", &KillStreaksView::_animationIn)
      .Field("_animationOut", &KillStreaksView::_animationOut)
      .Field("_timeShow", &KillStreaksView::_timeShow)
      .Property("Message", &KillStreaksView::Message, {"Bindable"});
}

// [SECTION] HudKillRecord

void HudKillRecord::Set(std::string victimName, std::string killerName, Platform::Sprite* weapon) {
  // All three values are stored before the rebind below, as the getters return the fields. The
  // victim's name is published under the key MobName.
  _mobName = Hud::PlainText(victimName);
  _killerName = Hud::PlainText(killerName);
  _weapon = weapon;
  static constexpr std::string_view names[] = {"MobName", "KillerName", "Weapon"};
  RebindProperty(names);
  // Comes last, so the row's timeout is activated with the new names already bound. Without a
  // timeout set, this row does nothing to hide itself.
  if (View::DisableTimeout* timeout = _timeout.Get()) timeout->Activate();
}

void HudKillRecord::Describe(Platform::ClassBuilder<HudKillRecord>& c) {
  c.Name("Korvane.View.UI.HudKillRecord")
      .Base<APropertyBindableBehaviour>()
      .Field("_timeout", &HudKillRecord::_timeout)
      .Property("MobName", &HudKillRecord::MobName, {"Bindable"})
      .Property("KillerName", &HudKillRecord::KillerName, {"Bindable"})
      .Property("Weapon", &HudKillRecord::Weapon, {"Bindable"});
}

}  // namespace Korvane::View::UI
