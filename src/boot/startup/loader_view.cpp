// The loading screen; see loader_view.h. Main thread only.
#include "boot/startup/loader_view.h"

#include <algorithm>
#include <cmath>

#include "core/common_game.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"
#include "platform/clock.h"
#include "platform/log_output.h"
#include "platform/texture.h"
#include "platform/ui_widgets.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/contract_view_model.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View {

using LoadKind = Common::Engine::StateManager::LoadKind;

// [SECTION] Lifecycle

void LoaderView::Awake() {
  // The subscription is made before the object is switched off and does not depend on its
  // activity, so a progress event can switch the hidden screen on again. Without a state manager
  // nothing is subscribed and the screen stays hidden.
  _stateManager = Common::Engine::Game::StateManager();
  if (_stateManager != nullptr) {
    _progressToken =
        _stateManager->ProgressChanged.Subscribe([this] { ActualizeState_OnStateManagerProgressChanged(); });
  }
  gameObject()->SetActive(false);
  if (Platform::GameObject* window = _window.Get()) window->SetActive(true);
}

// The stored pointer is dereferenced only while the core still reports the same state manager. A
// token of 0 means there is nothing to unsubscribe.
void LoaderView::OnDestroy() {
  // Subscribed for the view's life; a screen destroyed before the state manager must not be called.
  if (_stateManager != nullptr && _progressToken != 0 &&
      Common::Engine::Game::StateManager() == _stateManager)
    _stateManager->ProgressChanged.Unsubscribe(_progressToken);
  _progressToken = 0;
  _cancelTipsHandlerSource.Cancel();
}

// Each showing starts afresh, with a newly drawn background, hidden cards and an empty tip
// history. The cards go off before ShowContracts runs, as that method only switches cards on.
void LoaderView::OnEnable() {
  Platform::Texture2D* screens[] = {_screen1.Get(), _screen2.Get(), _screen3.Get()};
  if (Platform::RawImage* image = _image.Get())
    image->texture = screens[Lumora::Utils::RandomManager::Next(0, 3)];
  for (UI::ContractViewModel* card : Cards()) {
    if (card == nullptr) continue;
    card->gameObject()->SetActive(false);
    // The card's parent is hidden too, and ShowContracts turns both back on, since a card under an
    // inactive parent would not show.
    if (Platform::Transform* parent = card->transform()->parent()) parent->gameObject()->SetActive(false);
  }
  _showedTips.clear();
  _currentTip = {};
  if (_stateManager != nullptr && _stateManager->CurrentLoadKind() == LoadKind::LoadBattle) ShowContracts();
  // OnDisable cancelled the previous source, and a token from it would end the tip loop at its
  // first check, so each showing gets a new source.
  _cancelTipsHandlerSource = Platform::CancellationTokenSource();
  _tips = TipsHandler(Platform::ObjectRef<LoaderView>(this), _cancelTipsHandlerSource.Token());
}

void LoaderView::OnDisable() {
  _cancelTipsHandlerSource.Cancel();
}

void LoaderView::Update() {
  // The tip loop changes the tip without announcing it, so this key is rebound every frame; the
  // other bound members wait for RebindAll in the progress handler.
  RebindProperty("CurrentTipKey");
}

// [SECTION] Contracts and tips

std::array<UI::ContractViewModel*, LoaderView::ContractCards> LoaderView::Cards() const {
  return {_contractViewEasy1.Get(), _contractViewEasy2.Get(), _contractViewMid1.Get(),
          _contractViewMid2.Get(),  _contractViewHard1.Get(), _contractViewHard2.Get()};
}

std::int32_t LoaderView::PlayerLevel() const {
  const Profile::Store::PlayerProfile* profile = Game::ProfileCache();
  return profile != nullptr ? profile->Stats().Level() : 1;
}

// Needs a state manager, which OnEnable has checked before the call. Each early return leaves the
// cards hidden, as OnEnable left them.
void LoaderView::ShowContracts() {
  Profile::Store::PlayerProfile* profile = Game::ProfileCache();
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::Quests::QuestsInfo* quests = info != nullptr ? info->Quests() : nullptr;
  if (profile == nullptr || quests == nullptr) return;
  const auto& stats = profile->Stats();
  if (!quests->CheckQuestsEnable(stats.MatchPlayed(), stats.Level())) return;
  const auto* match =
      GDI::EntityType(_stateManager->WorldData().StartData.MatchId).TypedInfo<GDI::Matches::MatchInfo>();
  if (match == nullptr) return;
  const GDI::Quests::EQuestGroup group = GDI::MapsGdInfoSection::GetGroup(match->MapId());
  try {
    const auto& pack = profile->QuestsMut().Pack(group);
    const std::array<UI::ContractViewModel*, ContractCards> cards = Cards();
    // Bounded by both sizes: a pack of four reaches only the first four cards, and of a pack of
    // eight only the first six items are looked at.
    for (std::size_t i = 0; i < cards.size() && i < static_cast<std::size_t>(pack.Items.Length); ++i) {
      const auto& quest = pack.Items[static_cast<std::int32_t>(i)];
      // A skipped slot leaves its card hidden and later ones do not move up: with slot 1 done,
      // slot 2 still goes to card 2.
      if (cards[i] == nullptr || !quest.IsActive() || quest.IsDoneWaitClaim()) continue;
      cards[i]->gameObject()->SetActive(true);
      if (Platform::Transform* parent = cards[i]->transform()->parent())
        parent->gameObject()->SetActive(true);
      cards[i]->Setup(nullptr, quest, group, static_cast<std::uint8_t>(i));
    }
  } catch (const std::exception&) {
    // A map whose group has no contract pack shows no cards.
    Platform::LogOutput::LogException(std::current_exception(), this);
  }
}

// Static and given a reference instead of `this`, because the screen can be destroyed while the
// loop is suspended. The view is looked up again after each wait, so no raw pointer from before
// the wait is used.
Platform::Task<void> LoaderView::TipsHandler(Platform::ObjectRef<LoaderView> view,
                                             Platform::CancellationToken token) {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::GameTipsGdInfoSection* tips = info != nullptr ? info->GameTipsGdInfoSection() : nullptr;
  for (;;) {
    LoaderView* self = view.Get();
    if (token.IsCancellationRequested() || self == nullptr || !self->gameObject()->activeInHierarchy())
      co_return;
    self->_currentTip =
        tips != nullptr ? tips->GetTip(self->PlayerLevel(), self->_showedTips) : GDI::GameTipInfo{};
    // A tip shown twice adds nothing to what the choice avoids, so the list stays as long as the tips.
    if (std::find(self->_showedTips.begin(), self->_showedTips.end(), self->_currentTip) ==
        self->_showedTips.end())
      self->_showedTips.push_back(self->_currentTip);
    // Frame by frame on game time: the wait allocates nothing, and a null tip asks again next frame.
    const double due = Platform::Clock::Default().Time() + self->_currentTip.ShowDuration;
    // A tip of 5 seconds picked at time 12 stays until the first frame at time 17 or later. The
    // wait comes before the test, so even a duration of 0 gives up one frame and the outer loop
    // cannot spin without yielding.
    do {
      co_await Platform::NextFrame();
      if (token.IsCancellationRequested() || view.Get() == nullptr) co_return;
    } while (Platform::Clock::Default().Time() < due);
  }
}

// [SECTION] Progress

void LoaderView::ActualizeState_OnStateManagerProgressChanged() {
  if (_stateManager == nullptr) return;
  const bool loading = _stateManager->IsLoading();
  gameObject()->SetActive(loading);
  GameView* game = GameView::Ref();
  // A game view without battle music plays none.
  if (game != nullptr && !game->BattleMusic._audioItems.empty()) {
    auto& music = game->BattleMusic;
    // During a battle load, an event at stage 3 leaves a playing track alone but starts one if
    // none plays; at stage 1 a new track is picked even over a playing one.
    const LoadKind kind = _stateManager->CurrentLoadKind();
    // Every battle load starts a new random track at its first stage.
    if (loading && kind == LoadKind::LoadBattle && (!music.IsPlaying() || _stateManager->Stage() == 1))
      music.PlayRandom(this, true);
    // The end of a battle load does not stop the track here, so it can play on into the battle; a
    // finished lobby load does.
    if (!loading && kind == LoadKind::LoadLobby && music.IsPlaying()) music.Stop(this);
  }
  RebindAll();
}

// [SECTION] Bound members

std::string LoaderView::MapName() const {
  return _stateManager != nullptr ? _stateManager->WorldData().MapName : std::string();
}

GDI::EGameMode LoaderView::GameMode() const {
  return _stateManager != nullptr ? _stateManager->WorldData().PotentialGameMode : GDI::EGameMode{};
}

Platform::Sprite* LoaderView::GameModeSprite() const {
  // The cast gives null both for missing item views and for ones of another class, and the sprite
  // is then null.
  auto* items = dynamic_cast<Entities::ItemViews*>(GameView::ItemViews());
  return items != nullptr ? items->UIInfo().GetGameModeIcon(GameMode()) : nullptr;
}

std::string LoaderView::GameModeNameL10NKey() const {
  return GDI::EGameModeExtensions::GetNameLocalizationKey(GameMode());
}

std::string LoaderView::GameModeDescL10NKey() const {
  return GDI::EGameModeExtensions::GetDescriptionLocalizationKey(GameMode());
}

float LoaderView::Progress() const {
  // A fraction, which FormatPercent multiplies by 100. Without a state manager it is 0, while
  // ProgressPercent is then empty.
  return _stateManager != nullptr ? _stateManager->OverallProgress() : 0.0f;
}

std::string LoaderView::FormatPercent(float progress) {
  const float percent = progress * 100.0f;
  // In the default rounding mode 0.125 becomes 12.5 and so "12%", while 0.375 becomes 37.5 and so
  // "38%". The cast to an integer keeps to_string from printing decimals.
  return std::to_string(static_cast<long long>(std::nearbyint(percent))) + "%";
}

std::string LoaderView::ProgressPercent() const {
  return _stateManager != nullptr ? FormatPercent(_stateManager->OverallProgress()) : std::string();
}

bool LoaderView::IsLoadKind(StateManager::LoadKind kind) const {
  return _stateManager != nullptr && _stateManager->CurrentLoadKind() == kind;
}

// Members are registered under these strings, so "CurrentTipKey" must stay equal to the name
// Update passes to RebindProperty. IsLoadKind is a method entry, not a property, because it takes
// an argument.
void LoaderView::Describe(Platform::ClassBuilder<LoaderView>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.LoaderView")
      .Base<APropertyBindableBehaviour>()
      .Field("_window", &LoaderView::_window)
      .Field("_image", &LoaderView::_image)
      .Field("_screen1", &LoaderView::_screen1)
      .Field("_screen2", &LoaderView::_screen2)
      .Field("_screen3", &LoaderView::_screen3)
      .Field("_contractViewEasy1", &LoaderView::_contractViewEasy1)
      .Field("_contractViewEasy2", &LoaderView::_contractViewEasy2)
      .Field("_contractViewMid1", &LoaderView::_contractViewMid1)
      .Field("_contractViewMid2", &LoaderView::_contractViewMid2)
      .Field("_contractViewHard1", &LoaderView::_contractViewHard1)
      .Field("_contractViewHard2", &LoaderView::_contractViewHard2)
      .Property("MapName", &LoaderView::MapName, bindable)
      .Property("GameMode", &LoaderView::GameMode, bindable)
      .Property("GameModeSprite", &LoaderView::GameModeSprite, bindable)
      .Property("GameModeNameL10NKey", &LoaderView::GameModeNameL10NKey, bindable)
      .Property("GameModeDescL10NKey", &LoaderView::GameModeDescL10NKey, bindable)
      .Property("Progress", &LoaderView::Progress, bindable)
      .Property("ProgressPercent", &LoaderView::ProgressPercent, bindable)
      .Property("CurrentTipKey", &LoaderView::CurrentTipKey, bindable)
      .Property("State", &LoaderView::State, bindable)
      .Method("IsLoadKind", &LoaderView::IsLoadKind, bindable);
}

}  // namespace Korvane::View
