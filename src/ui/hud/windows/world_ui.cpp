// The battle's shared overlay manager; see world_ui.h. Main thread only.
#include "ui/hud/windows/world_ui.h"

#include <algorithm>
#include <vector>

#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/quests_info.h"
#include "gamedata/ranks_info.h"
#include "messaging/message_header.h"
#include "platform/clock.h"
#include "platform/object_search.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "profile/store/match_store.h"
#include "profile/store/player_profile.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "uikit/widgets/items_panel.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::UI {

using Lumora::UI::UIManager;

// [SECTION] WorldUIDesktopWindow

WorldUI* WorldUIDesktopWindow::GetWorldUI() {
  // The cast gives null when the window has no manager or belongs to a different kind of manager,
  // so a caller must test the result.
  return dynamic_cast<WorldUI*>(Manager());
}

// Runs through a chain of checks and then fills one row per open reward group. Each early return
// comes before the flag, the rows or the fade are touched, so a match without rewards leaves the
// panel exactly as it was.
void WorldUIDesktopWindow::ShowMatchRewards() {
  IBattleUIContext& context = BattleUI::Context();
  const Profile::Store::PlayerProfile* profile = context.ProfileCache();
  const GDI::Matches::MatchGroupInfo* onboarding = GDI::MatchesGdInfoSection::OnBoardingGroup();
  const std::uint32_t played = profile != nullptr ? profile->Stats().MatchPlayed() : 0;
  // With an onboarding group of 3 matches, a player with 2 played stops here and one with 3 goes
  // on. A missing profile counts as 0 played, so it stops here too unless the group is empty;
  // without a group the rule does not apply.
  if (onboarding != nullptr && played < onboarding->GetMatches().size()) return;
  const Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  if (states == nullptr) return;
  const auto& entry = states->WorldData();
  const GDI::EntityType matchId(entry.StartData.MatchId);
  const GDI::TypeInfo* item = matchId.Exists() ? matchId.Info() : nullptr;
  // An id that does not exist leaves item null, and the cast of null is null, so the next test
  // covers both an unknown id and an item that is not a match.
  const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(item);
  if (match == nullptr || match->Rewards() == nullptr) return;

  // This fresh record is what the filter below reads when there is no profile.
  Lobby::Core::Profile::Store::MatchData data(matchId);
  if (profile != nullptr) {
    try {
      data = profile->Matches().Get(matchId);
    } catch (const std::exception&) {
      data = Lobby::Core::Profile::Store::MatchData(matchId);  // a match the store cannot hold: none done
    }
  }
  // A group stays while its counter is below its limit: with MaxDoneCount 3, counts 0 to 2 keep it
  // and 3 drops it. Groups without a MaxReward are left out, which lets the row callback below
  // dereference that pointer without a test.
  std::vector<const GDI::Matches::ImmediateRewards::Group*> kept;
  for (const auto& group : match->Rewards()->GetGroups(entry.Appearance))
    if (group.MaxReward() != nullptr && data.GetCounter(group.MaxIndex) < group.MaxDoneCount())
      kept.push_back(&group);
  Platform::Transform* container = _matchRewardsContainer.Get();
  Lumora::Binding::BindableDataStore* row = _matchRewardsTemplate.Get();
  // A missing container or template skips only the rows; the flag and the fade below still run.
  if (container != nullptr && row != nullptr) {
    Lumora::UI::AnItemsPanel::RefillItems(
        *container, *row, kept,
        [&context](Lumora::Binding::BindableDataStore& widget,
                   const GDI::Matches::ImmediateRewards::Group* group) {
          const auto* reward = group->MaxReward();
          // The progress part is a fixed 0, so a condition with a counter of 5 reads "0/5"
          // whatever the stored record holds.
          widget.SetValue(
              "Title",
              Lumora::StringFormat(
                  "{0} 0/{1}",
                  context.Localize(GDI::Quests::EBattleConditionExt::GetLocalisationKey(reward->Condition)),
                  reward->ConditionCounter));
          widget.SetValue("Reward", static_cast<std::int64_t>(reward->Reward.Pack()));
        });
  }
  // The flag goes up before the fade in so the panel counts as shown while its alpha is still
  // rising. HideMatchRewards does the reverse and lets the end of the fade lower it.
  _isShowMatchRewards = true;
  RebindProperty("IsShowMatchRewards");
  Fade(1.0f, 0.1f, false);
}

void WorldUIDesktopWindow::HideMatchRewards() {
  // IsShowMatchRewards stays true for the half second of the fade; only the completion callback
  // clears it.
  Fade(0.0f, 0.5f, true);
}

// Moves the alpha from its present value to the target. With hideAtEnd the shown flag is cleared
// once the tween completes, not when it starts.
void WorldUIDesktopWindow::Fade(float to, float seconds, bool hideAtEnd) {
  Platform::Tweens::Options options;
  options.duration = seconds;
  if (hideAtEnd) {
    options.onComplete = [self = Platform::ObjectRef<WorldUIDesktopWindow>(this)] {
      if (!self) return;  // a tween outliving its window changes nothing
      self->_isShowMatchRewards = false;
      self->RebindProperty("IsShowMatchRewards");
    };
  }
  // Earlier tweens of this window are stopped first; otherwise a show and a hide running together
  // would both write _matchRewardsAlpha.
  Platform::Tweens::Main().KillAll(*this);
  // Starting from the current alpha avoids a jump: a hide that begins when the show has reached
  // 0.4 runs from 0.4 to 0.
  Platform::Tweens::Main().Float(*this, _matchRewardsAlpha, to, options,
                                 [self = Platform::ObjectRef<WorldUIDesktopWindow>(this)](float value) {
                                   if (!self) return;
                                   self->_matchRewardsAlpha = value;
                                   self->RebindProperty("MatchRewardsAlpha");
                                 });
}

void WorldUIDesktopWindow::Describe(Platform::ClassBuilder<WorldUIDesktopWindow>& c) {
  // The two property names are the same strings that ShowMatchRewards and Fade pass to
  // RebindProperty, so a rename has to change both places.
  c.Name("Korvane.View.UI.WorldUIDesktopWindow")
      .Base<UIWindow>()
      .Field("_matchRewardsContainer", &WorldUIDesktopWindow::_matchRewardsContainer)
      .Field("_matchRewardsTemplate", &WorldUIDesktopWindow::_matchRewardsTemplate)
      .Property("MatchRewardsAlpha", &WorldUIDesktopWindow::MatchRewardsAlpha, {"Bindable"})
      .Property("IsShowMatchRewards", &WorldUIDesktopWindow::IsShowMatchRewards, {"Bindable"});
}

// [SECTION] GamePauseMenu

WorldUI* GamePauseMenu::GetWorldUI() {
  return dynamic_cast<WorldUI*>(Manager());
}

void GamePauseMenu::PauseMenuOpenSettings() {
  WorldUI* world = GetWorldUI();
  // Without a WorldUI manager or a settings window the command does nothing.
  if (world != nullptr && world->GameSettings() != nullptr)
    world->Open(*world->GameSettings(), {}, UIManager::EOpenType::Open);
}

// Only asks: it fills and opens the popup for the game's kind, and the quit request waits for the
// popup's callback.
void GamePauseMenu::LeaveWorld() {
  IBattleUIContext& context = BattleUI::Context();
  std::int64_t defeatPoints = 0;
  const Profile::Store::PlayerProfile* profile = context.ProfileCache();
  const GDI::GDInfo* info = context.Info();
  const GDI::RanksInfo* ranks = info != nullptr ? info->Ranks() : nullptr;
  // The empty test must come before size() - 1, which is unsigned and would wrap on an empty
  // table. With 10 entries, rank 12 reads index 9.
  if (profile != nullptr && ranks != nullptr && !ranks->Ranks().empty()) {
    // A rank past the table reads the last entry.
    const std::size_t rank = std::min<std::size_t>(profile->Stats().Rank(), ranks->Ranks().size() - 1);
    defeatPoints = ranks->Ranks()[rank].DefeatPoints;
  }
  ChoosePopupView::Data data;
  // The popup text gets its one argument in every case; without a profile or rank table it is 0.
  data.MessageParams = Lumora::Binding::TemplateArgs{defeatPoints};
  // The callback fetches the context again when it runs instead of capturing the local reference.
  // Both popups receive this same callback, offline games included.
  data.OnRightСhoiceClick = [] { BattleUI::Context().RequestOnlineQuit(); };
  ChoosePopupView* popup = context.IsOfflineGame() ? _leavePopupOffline.Get() : _leavePopupOnline.Get();
  if (popup != nullptr) popup->Open(data);
}

void GamePauseMenu::Describe(Platform::ClassBuilder<GamePauseMenu>& c) {
  c.Name("Korvane.View.UI.GamePauseMenu")
      .Base<SimpleOpenUIWindow>()
      .Field("_leavePopupOnline", &GamePauseMenu::_leavePopupOnline)
      .Field("_leavePopupOffline", &GamePauseMenu::_leavePopupOffline)
      .Method("PauseMenuOpenSettings", &GamePauseMenu::PauseMenuOpenSettings, {"Callable"})
      .Method("LeaveWorld", &GamePauseMenu::LeaveWorld, {"Callable"});
}

// [SECTION] WorldUI

WorldUIDesktopWindow* WorldUI::DesktopWindow() const {
  return dynamic_cast<WorldUIDesktopWindow*>(UIManager::DesktopWindow());
}

void WorldUI::ExitToLobby() {
  // Quits at once, without the question that GamePauseMenu::LeaveWorld puts first.
  BattleUI::Context().HardQuit();
}

void WorldUI::Awake() {
  UIManager::Awake();
  View::Spectator::PlayerControllerUI::WorldUI = this;  // the local controllers' pause toggle
}

void WorldUI::OnDestroy() {
  // The shared pointer is cleared only if it still names this object, so a manager that registered
  // itself later keeps its place.
  if (View::Spectator::PlayerControllerUI::WorldUI == this)
    View::Spectator::PlayerControllerUI::WorldUI = nullptr;
}

void WorldUI::ShowMatchRewards() {
  if (WorldUIDesktopWindow* desktop = DesktopWindow()) desktop->ShowMatchRewards();
}

void WorldUI::HideMatchRewards() {
  if (WorldUIDesktopWindow* desktop = DesktopWindow()) desktop->HideMatchRewards();
}

bool WorldUI::IsPauseMenuOpen() const {
  GamePauseMenu* menu = _gamePauseMenu.Get();
  // A missing menu reads as closed.
  return menu != nullptr && menu->IsOpened();
}

void WorldUI::OpenPauseMenu() {
  if (GamePauseMenu* menu = _gamePauseMenu.Get()) Open(*menu);
}

void WorldUI::ClosePauseMenu() {
  if (GamePauseMenu* menu = _gamePauseMenu.Get()) menu->Close();
}

// Does two separate jobs after the base update: it finds a camera for the canvas, and it turns a
// lasting connection loss into a quit request.
void WorldUI::Update() {
  UIManager::Update();
  // The scene is searched only while the canvas has no camera, so the cost ends with the first hit
  // and the search resumes if the reference becomes null again.
  if (Platform::Canvas* canvas = _canvasContainer.Get();
      canvas != nullptr && canvas->worldCamera.Get() == nullptr) {
    std::vector<Spectator::CameraController*> cameras;
    if (Platform::Scene* scene = gameObject()->scene())
      Platform::FindObjectsOfType(scene->Manager(), cameras);
    // Only the first controller found is considered; if it has no camera yet, the next frame tries
    // again.
    if (!cameras.empty() && cameras.front()->Camera() != nullptr)
      canvas->worldCamera = cameras.front()->Camera();
  }
  IBattleUIContext& context = BattleUI::Context();
  ChoosePopupView* lost = _connectionLostPopup.Get();
  const ChoosePopupView* leave = _leavePopupOnlne.Get();
  const bool leaveShown = leave != nullptr && leave->gameObject()->activeInHierarchy();
  // An open leave popup takes precedence over the loss notice. Hiding the notice also resets the
  // wait, because the block below takes an inactive popup as the start of a new loss.
  if (!context.IsBattleConnectionLost() || leaveShown) {
    if (lost != nullptr) lost->gameObject()->SetActive(false);
    return;
  }
  const float now = static_cast<float>(Platform::Clock::Default().UnscaledTime());
  // The popup's own inactive state marks the first frame of a loss. A loss seen at 100 s sets the
  // deadline to 140 s, and later frames leave it alone because the popup is then active.
  if (lost != nullptr && !lost->gameObject()->activeInHierarchy()) {
    _timeRequestQuit = now + QuitRequestDelay;
    lost->gameObject()->SetActive(true);
  }
  if (now > _timeRequestQuit) {
    // The flag is not lowered when the connection returns, so a second loss in the same battle
    // sends no second request.
    if (!_quitRequested) {
      _quitRequested = true;
      context.RequestQuitOnLostConnect();
    }
    Common::Engine::Game::LogInfo(Lumora::AsyncApi::Core::EMessageStatus::SessionLeaved);
    // Moving the deadline on repeats the notice about every 40 seconds while the loss lasts,
    // instead of on each frame.
    _timeRequestQuit = now + QuitRequestDelay;
  }
}

void WorldUI::Describe(Platform::ClassBuilder<WorldUI>& c) {
  // The popup timer and the quit flag are left out of the registration: they are running state
  // that Update keeps, not references to be wired up.
  c.Name("Korvane.View.UI.WorldUI")
      .Base<UIManager>()
      .Field("_canvasContainer", &WorldUI::_canvasContainer)
      .Field("_gamePauseMenu", &WorldUI::_gamePauseMenu)
      .Field("_gameSettings", &WorldUI::_gameSettings)
      .Field("_connectionLostPopup", &WorldUI::_connectionLostPopup)
      .Field("_leavePopupOnlne", &WorldUI::_leavePopupOnlne)
      .Field("_cheatsWindow", &WorldUI::_cheatsWindow)
      .Field("_playerWindowTemplates", &WorldUI::_playerWindowTemplates)
      .Method("ExitToLobby", &WorldUI::ExitToLobby, {"Callable"})
      .Method("HidePlayerUI", &WorldUI::HidePlayerUI, {"Callable"});
}

}  // namespace Korvane::View::UI
