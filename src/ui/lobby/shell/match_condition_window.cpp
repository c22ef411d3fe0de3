// The goals window; see match_condition_window.h.
#include "ui/lobby/shell/match_condition_window.h"

#include <exception>

#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "platform/type_catalogue.h"
#include "profile/server/match_maker_cache.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/conditional_reward_view_model.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/progression_support.h"
#include "ui/lobby/shell/row_template.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {

using Lumora::Utils::Logger::Debug;
using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;

namespace {

// The appearance the match maker lists for the match; Day when it lists none.
EMapAppearance AppearanceOf(const GDI::Matches::MatchInfo& match) {
  // The first entry whose Match equals the match's type wins. A null cache takes the same way out
  // as a list without the match, so callers get an appearance before the match maker has answered.
  if (const Profile::MatchMakerCache* cache = LobbyRoot::MatchMakerCache())
    for (const auto& entry : cache->MatchesEnvironment())
      if (entry.Match == match.Type()) return entry.Appearance;
  return EMapAppearance::Day;
}

// Returns a pointer into the rewards' own storage, or null for no match or no immediate rewards.
// The appearance is looked up again on each call, so two calls can return different groups if the
// match maker's entry changed between them; do not keep the pointer or an index across calls
// unchecked.
const std::vector<GDI::Matches::ImmediateRewards::Group>* GroupsOf(const GDI::Matches::MatchInfo* match) {
  const GDI::Matches::ImmediateRewards* rewards = match != nullptr ? match->Rewards() : nullptr;
  return rewards != nullptr ? &rewards->GetGroups(AppearanceOf(*match)) : nullptr;
}

// The multipliers depend on the player's level, so a missing profile gives null just as a missing
// match does. Both multiplier getters turn that null into a factor of 0.
const GDI::MatchMutipliersInfo* MultipliersOf(const GDI::Matches::MatchInfo* match) {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  if (match == nullptr || profile == nullptr) return nullptr;
  return match->GetMultipliers(profile->Stats().Level());
}

}  // namespace

void MatchConditionWindow::Open(const GDI::Matches::MatchInfo* match, bool results) {
  (void)results;  // the same window either way
  // Stored before the manager opens the window, so bound getters that run while it opens already
  // read the new match.
  _matchInfo = match;
  if (Lumora::UI::UIManager* manager = Manager())
    manager->Open(*this, {}, Lumora::UI::UIManager::EOpenType::Open);
}

void MatchConditionWindow::Awake() {
  UIWindow::Awake();
  // Takes the indicator template out of its panel once, before RewardConditions starts to clear
  // and refill that panel.
  RowTemplate::Detach(_conditionsIndicatorPanel, _conditionsIndicatorPrefab);
}

void MatchConditionWindow::Show(bool fromHistory) {
  UIWindow::Show(fromHistory);
  CustomUI::CustomScrollRect* scroll = _scrollConditions.Get();
  // A held token means the listener is already in place, so a second Show without a Hide does not
  // subscribe twice.
  if (scroll == nullptr || _selectionToken) return;
  const Platform::ObjectRef<MatchConditionWindow> self(this);
  _selectionToken = scroll->onSelectedItemChange.AddListener([self](int index) {
    if (MatchConditionWindow* window = self.Get()) window->_selectedVariant = index;
  });
}

void MatchConditionWindow::Hide(bool toHistory) {
  UIWindow::Hide(toHistory);
  if (CustomUI::CustomScrollRect* scroll = _scrollConditions.Get(); scroll != nullptr && _selectionToken)
    scroll->onSelectedItemChange.RemoveListener(*_selectionToken);
  // Reset even when the scroll is gone; a token left behind would make the next Show skip its
  // subscription.
  _selectionToken.reset();
}

std::int32_t MatchConditionWindow::PageCount() const {
  const auto* groups = GroupsOf(_matchInfo);
  return groups != nullptr ? static_cast<std::int32_t>(groups->size()) : 0;
}

Lumora::Binding::Collection MatchConditionWindow::RewardConditions() {
  RowTemplate::Clear(_conditionsIndicatorPanel, _conditionsIndicatorPrefab);
  std::vector<Lumora::Binding::CollectionItem> items;
  // Each item carries only its group index, so three groups give 0, 1 and 2. SetupPage looks the
  // group up again when the page is really built.
  for (std::int32_t i = 0; i < PageCount(); ++i) items.emplace_back(i);
  const Platform::ObjectRef<MatchConditionWindow> self(this);
  return Lumora::Binding::Collection(
      std::move(items),
      [self](Platform::GameObject& page, const Lumora::Binding::CollectionItem& item, bool, int) {
        if (MatchConditionWindow* window = self.Get())
          window->SetupPage(page, static_cast<std::size_t>(item.Integer()));
      });
}

void MatchConditionWindow::SetupPage(Platform::GameObject& page, std::size_t groupIndex) {
  const auto* groups = GroupsOf(_matchInfo);
  // Checked against a fresh lookup, because the index was taken when the collection was made and
  // the page may be filled later.
  if (groups == nullptr || groupIndex >= groups->size()) return;  // the match changed meanwhile
  const GDI::Matches::ImmediateRewards::Group& group = (*groups)[groupIndex];
  if (auto* view = page.GetComponent<ConditionalRewardViewModel>())
    view->Setup(group, 0, ConditionalRewardViewModel::DoneCount(_matchInfo->Type(), group), _matchInfo);
  Platform::Transform* panel = _conditionsIndicatorPanel.Get();
  const Lumora::Binding::BindableDataStore* prefab = _conditionsIndicatorPrefab.Get();
  if (panel == nullptr || prefab == nullptr) return;
  // The page's place among its siblings serves as its page number. The indicator for the second
  // page gets position 1 and is lit while _selectedVariant is 1, so the pages must be the scroll's
  // children in order, with nothing before them.
  const std::int32_t position = page.transform().GetSiblingIndex();
  const Platform::ObjectRef<MatchConditionWindow> self(this);
  Lumora::UI::AnItemsPanel::FillItem(
      panel, prefab, position, [self](Lumora::Binding::BindableDataStore& indicator, const std::int32_t& at) {
        // Bound as a getter, not a fixed value: the comparison runs whenever the binding is read
        // and follows later changes of _selectedVariant. A window that is gone reads as not
        // selected.
        indicator.SetValue("IsSelected", Lumora::Binding::BindableDataStore::BoolGetter([self, at](auto&) {
                             const MatchConditionWindow* window = self.Get();
                             return window != nullptr && window->_selectedVariant == at;
                           }));
      });
}

std::string MatchConditionWindow::NextResetTime() const {
  // Stays zero without a match and also when RefreshTimeLeft throws, so the binding always has a
  // time span to format.
  Lumora::TimeSpan left(0);
  try {
    if (_matchInfo != nullptr) left = _matchInfo->RefreshTimeLeft();
  } catch (const std::exception& error) {
    Debug::LogWarning(std::string("[MatchConditionWindow] - no reward period: ") + error.what());
  }
  return ConditionalRewardViewModel::ResetTimeText(left, Progression::Localize(_daysTextKey));
}

std::string MatchConditionWindow::XpMultiplier() const {
  const GDI::MatchMutipliersInfo* multipliers = MultipliersOf(_matchInfo);
  return Lumora::StringFormat("x{0}", multipliers != nullptr ? multipliers->KBattleScoreToXp : 0.0f);
}

std::string MatchConditionWindow::GloryMultiplier() const {
  const GDI::MatchMutipliersInfo* multipliers = MultipliersOf(_matchInfo);
  // Glory per battle score is scaled by 1000 before display, unlike experience: a stored 0.002 is
  // shown as about 2.
  return Lumora::StringFormat("x{0}",
                              multipliers != nullptr ? multipliers->KBattleScoreToGlory * 1000.0f : 0.0f);
}

std::int32_t MatchConditionWindow::MapId() const {
  return _matchInfo != nullptr ? _matchInfo->MapId().Element() : 0;
}

void MatchConditionWindow::Play() {
  const Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  if (states != nullptr && states->IsLoading()) return;
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  // The cast gives null both for a missing manager and for one that is not the lobby; either way
  // the button does nothing.
  auto* lobby = dynamic_cast<Lobby*>(Manager());
  if (_matchInfo == nullptr || profile == nullptr || lobby == nullptr) return;
  lobby->StartMatch(profile->Info().Uid, _matchInfo->Type());
}

void MatchConditionWindow::ArrowButton(std::int32_t value) {
  if (value == 0) return;
  // Only the sign of value counts: with page 2 selected, -5 centres page 1 and 5 centres page 3.
  // _selectedVariant is not touched here; it follows when the scroll reports its new item.
  // LeftArrowActive and RightArrowActive tell the scene whether there is a neighbour.
  if (CustomUI::CustomScrollRect* scroll = _scrollConditions.Get())
    scroll->SetCenteringTarget(_selectedVariant + (value < 0 ? -1 : 1));
}

// Registers the members under string names. Scene data and bindings go by these strings, so
// renaming a C++ member must leave its string as it is.
void MatchConditionWindow::Describe(Platform::ClassBuilder<MatchConditionWindow>& c) {
  using W = MatchConditionWindow;
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  c.Name("Korvane.View.UI.MatchConditionWindow")
      .Base<Lumora::UI::UIWindow>()
      .Field("_daysTextKey", &W::_daysTextKey)
      .Field("_scrollConditions", &W::_scrollConditions)
      .Field("_conditionsIndicatorPanel", &W::_conditionsIndicatorPanel)
      .Field("_conditionsIndicatorPrefab", &W::_conditionsIndicatorPrefab)
      .Method("RewardConditions", &W::RewardConditions, bindable)
      .Property("NextResetTime", &W::NextResetTime, bindable)
      .Property("XpMultiplier", &W::XpMultiplier, bindable)
      .Property("GloryMultiplier", &W::GloryMultiplier, bindable)
      .Property("IsOneRewardCondition", &W::IsOneRewardCondition, bindable)
      .Property("LeftArrowActive", &W::LeftArrowActive, bindable)
      .Property("RightArrowActive", &W::RightArrowActive, bindable)
      .Property("MapId", &W::MapId, bindable)
      .Method("Play", &W::Play, callable)
      .Method("ArrowButton", &W::ArrowButton, callable);
}

}  // namespace Korvane::View::UI
