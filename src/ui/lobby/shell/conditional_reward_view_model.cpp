// One goals page; see conditional_reward_view_model.h.
#include "ui/lobby/shell/conditional_reward_view_model.h"

#include <algorithm>
#include <cctype>

#include "core/common_game.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "gamedata/quests_info.h"
#include "gamedata/small_settings.h"
#include "platform/clip_animation.h"
#include "platform/grayscale_effect.h"
#include "platform/type_catalogue.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/match_setting_view_model.h"
#include "ui/lobby/shell/progression_support.h"
#include "ui/lobby/shell/row_template.h"

namespace Korvane::View::UI {

namespace {

// Fills a goals page with one row per reward step and binds its title, counts, bar and reset time
// to the stored group and score. Setup stores the data, fills the rows and rebinds everything at
// once. PreSetup leaves the bar unbound until SetupWithAnimation starts the timed routine that
// moves it and may highlight the reached step. The run number and the stored callback tie these
// together: raising the number retires a waiting routine, and Finish hands the callback its single
// call.
bool OneRewardPerGroup() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  // Missing game data or a missing toggles section reads as off, so no single step gets picked
  // out.
  const GDI::FeatureTogglesGdInfoSection* toggles = info != nullptr ? info->FeatureToggles() : nullptr;
  return toggles != nullptr && toggles->Match_OneRewardPerGroup;
}

// Without a localizer the key itself comes back, which Title relies on to recognise a missing
// text.
std::string Localize(const std::string& key) {
  const auto& localize = Common::Engine::Game::LocalizerFunc;
  return localize ? localize(key) : key;
}

}  // namespace

// [SECTION] Rules

float ConditionalRewardViewModel::Progress(const Group& group, std::int32_t score) {
  // For thresholds 5, 10, 20 and score 7, the first step is passed and the second is 2/5 full: 1/3
  // + 0.4 * 1/3, about 0.467.
  const std::size_t n = group.Rewards.size();
  if (n == 0) return 0.0f;
  // Reaching the last threshold fills the bar, whatever the earlier thresholds are.
  if (score >= group.Rewards.back()->ConditionCounter) return 1.0f;
  std::int32_t previous = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t threshold = group.Rewards[i]->ConditionCounter;
    if (score < threshold) {
      const float share = 1.0f / static_cast<float>(n);
      // A threshold at or below the previous one has no span to fill: that step counts as full.
      const float within = threshold > previous ? static_cast<float>(score - previous) /
                                                      static_cast<float>(threshold - previous)
                                                : 1.0f;
      // The clamp matters for a negative score, whose share of the first step would fall below
      // zero.
      return std::clamp(static_cast<float>(i) * share + share * within, 0.0f, 1.0f);
    }
    previous = threshold;
  }
  return 1.0f;
}

// A score equal to a threshold reaches it: with 5, 10, 20 a score of 10 gives 1. The loop runs on
// after a miss, so with thresholds out of order the last reached index wins.
std::int32_t ConditionalRewardViewModel::TakenStep(const Group& group, std::int32_t score) {
  std::int32_t taken = -1;
  for (std::size_t i = 0; i < group.Rewards.size(); ++i) {
    if (score >= group.Rewards[i]->ConditionCounter) taken = static_cast<std::int32_t>(i);
  }
  return taken;
}

std::uint8_t ConditionalRewardViewModel::DoneCount(GDI::EntityType match, const Group& group) {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  if (profile == nullptr) return 0;
  // The lookup can throw for a match or counter the profile lacks; the page then shows zero
  // takings instead of failing.
  try {
    return profile->Matches().Get(match).GetCounter(group.MaxIndex);
  } catch (const std::exception& error) {
    Lumora::Utils::Logger::Debug::LogWarning(std::string("[ConditionalRewardViewModel] - no counter: ") +
                                             error.what());
    return 0;
  }
}

std::string ConditionalRewardViewModel::ResetTimeText(Lumora::TimeSpan left, const std::string& dayWord) {
  std::string word = dayWord;
  // Lowering goes byte by byte through unsigned char, because tolower is undefined for a negative
  // char, which bytes of non-ASCII text can be.
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return MatchSettingViewModel::ResetTimeText(left, word);
}

// [SECTION] Set-up

void ConditionalRewardViewModel::Store(const Group& group, std::int32_t score, std::uint8_t doneCount,
                                       const GDI::Matches::MatchInfo* match) {
  // The group is copied, but its rewards are pointers, and the match is kept as a pointer too: the
  // objects behind both must outlive the page's use of them.
  _group = group;
  _rewardScore = score;
  _rewardDoneCount = doneCount;
  _matchInfo = match;
}

void ConditionalRewardViewModel::Setup(const Group& group, std::int32_t rewardScore,
                                       std::uint8_t rewardDoneCount,
                                       const GDI::Matches::MatchInfo* matchInfo) {
  // The score is narrowed to a byte here, so 300 is stored as 44; PreSetup keeps the full value.
  Store(group, static_cast<std::uint8_t>(rewardScore), rewardDoneCount, matchInfo);
  // Needs the group and score stored just above; it gives -1 while the one-reward toggle is off.
  _tmpRewardsTakenIndex = ConditionQualityTaken();
  FillSteps();
  MakeBindReadyAndRebindAll();
}

void ConditionalRewardViewModel::PreSetup(const Group& group, std::int32_t rewardScore,
                                          std::uint8_t rewardDoneCount,
                                          const GDI::Matches::MatchInfo* matchInfo) {
  Store(group, rewardScore, rewardDoneCount, matchInfo);
  // Not ready: a page shown again (the rewards window back from a level-up window) must not bind its
  // bar to the battle's score before its animation moves it there.
  MakeBindUnready();
  // The bar is left out of the rebinding that follows; SetupAnimation rebinds it after its first
  // wait.
  FillSteps();
  RebindProperty("Title");
  RebindProperty("IsAllDone");
  // The page's texts bound when its list entry was made, before it had a group: they would read 0/0.
  RebindProperty("DoneAble");
  RebindProperty("NextResetTime");
}

// Rows are added in step order, so a row's child index equals its step index. SetupAnimation
// depends on that to find the taken step's row.
void ConditionalRewardViewModel::FillSteps() {
  Platform::Transform* container = RowTemplate::Clear(_conditionContainer, _conditionPrefab);
  if (container == nullptr) return;
  for (const GDI::Matches::ImmediateRewards::ConditionalSingleReward* step : _group.Rewards) {
    Lumora::Binding::BindableDataStore& store = RowTemplate::Add(*container, _conditionPrefab);
    store.SetValue("Count", static_cast<std::int32_t>(step->ConditionCounter));
    store.SetValue("IsSelected", false);
    // The reward goes into the object the row exposes for it, or into the row itself when it
    // exposes none.
    Platform::GameObject* exposed =
        store.ExposedObject() != nullptr ? store.ExposedObject() : store.gameObject();
    Progression::SetupRewardRow(exposed, step->Reward);
    // The row is switched on last, once its count and reward are in place.
    store.gameObject()->SetActive(true);
  }
}

// [SECTION] Bound members

std::string ConditionalRewardViewModel::Title() const {
  // A condition without a translation (a card before its set-up holds none) shows no title; that is
  // not a missing text, so it is looked up without the missed-key error.
  const std::string key = GDI::Quests::EBattleConditionExt::GetLocalisationKey(_group.Condition);
  const auto& tryLocalize = Common::Engine::Game::LocalizerTryGetFunc;
  std::string text;
  if (tryLocalize) return tryLocalize(key, text) ? text : std::string();
  // The plain lookup reports a missing text by returning the key, so an unchanged key means no
  // title.
  text = Localize(key);
  return text == key ? std::string() : text;
}

std::string ConditionalRewardViewModel::DoneAble() const {
  return std::to_string(_rewardDoneCount) + "/" + std::to_string(_group.MaxDoneCount());
}

bool ConditionalRewardViewModel::IsAllDone() const {
  // At or above the limit counts as done, so a counter past the maximum still reads as finished.
  return _rewardDoneCount >= _group.MaxDoneCount();
}

float ConditionalRewardViewModel::ConditionProgress() const {
  return Progress(_group, _rewardScore);
}

std::int32_t ConditionalRewardViewModel::ConditionQualityTaken() const {
  return OneRewardPerGroup() ? TakenStep(_group, _rewardScore) : -1;
}

std::string ConditionalRewardViewModel::NextResetTime() const {
  // Without a match the time left is zero, which prints as "0 00:00:00".
  return ResetTimeText(_matchInfo != nullptr ? _matchInfo->RefreshTimeLeft() : Lumora::TimeSpan(0),
                       Localize(_daysTextKey));
}

// [SECTION] Animation

void ConditionalRewardViewModel::SetupWithAnimation(AnimationDone callback) {
  // This has to come before the new callback is stored, or the earlier caller would be overwritten
  // and never hear back.
  Finish(true);  // an animation still running ends before the next starts
  _callback = std::move(callback);
  // Raising the run number makes an older routine, still in a wait, give up when it wakes. The
  // result arrives through the callback, so the task itself is not kept.
  Platform::Task<void> routine = SetupAnimation(++_run);
  (void)routine;
}

void ConditionalRewardViewModel::Finish(bool cutShort) {
  // The callback leaves the member before it is called, so it can start another animation or reach
  // Finish again without being called twice. The explicit null is needed because a moved-from
  // function has no defined content.
  AnimationDone callback = std::move(_callback);
  _callback = nullptr;
  if (callback) callback(cutShort);
}

// The length depends on the case: 0.5 + 0.5 s with an empty bar, 0.5 + 1 s when the one-reward
// toggle is off, and 0.5 + 1 + 1 s when it is on, even if no step was reached.
Platform::Task<void> ConditionalRewardViewModel::SetupAnimation(std::uint64_t run) {
  // Taken before the first wait, since the page may be destroyed during one; after each wait the
  // page is reached only through this reference.
  const Platform::ObjectRef<ConditionalRewardViewModel> self(this);
  // Each wait may outlive the page or be overtaken by a newer run, which has called back already.
  const auto alive = [self, run]() -> ConditionalRewardViewModel* {
    ConditionalRewardViewModel* page = self.Get();
    return page != nullptr && page->_run == run ? page : nullptr;
  };
  co_await Platform::Delay(StartWaitSeconds);
  ConditionalRewardViewModel* page = alive();
  if (page == nullptr) co_return;
  if (page->ConditionProgress() <= 0.0f) {
    co_await Platform::Delay(StartWaitSeconds);
    if ((page = alive()) != nullptr) page->Finish(false);
    co_return;
  }
  // First binding of the bar to the battle's score since PreSetup; the wait after it leaves time
  // for the movement.
  page->RebindProperty("ConditionProgress");
  co_await Platform::Delay(StepWaitSeconds);
  if ((page = alive()) == nullptr) co_return;
  if (!OneRewardPerGroup()) {
    page->Finish(false);
    co_return;
  }
  page->_tmpRewardsTakenIndex = TakenStep(page->_group, page->_rewardScore);
  const std::int32_t taken = page->_tmpRewardsTakenIndex;
  Platform::Transform* container = page->_conditionContainer.Get();
  // No step may be reached (-1), and the rows may be missing when the container or template is not
  // set.
  if (taken >= 0 && container != nullptr && taken < container->childCount()) {
    Platform::GameObject* row = container->GetChild(taken)->gameObject();
    // Passing true includes inactive children. An amount of zero removes the gray, so the taken
    // row stands out from the others.
    for (auto* effect : row->GetComponentsInChildren<Platform::GrayscaleEffect>(true)) effect->amount = 0.0f;
    for (auto* animation : row->GetComponentsInChildren<Platform::Animation>(true))
      animation->Play(TakenClip);
    const GDI::Loot::LootItem& reward = page->_group.Rewards[static_cast<std::size_t>(taken)]->Reward;
    const auto resource = reward.Resource();
    // The coin effect is for the three currencies; other rewards get just the row's highlight.
    if (reward.Reward == GDI::Loot::RewardType::Resource &&
        (resource == GDI::EResource::MoneySoft || resource == GDI::EResource::MoneyHard ||
         resource == GDI::EResource::MoneyWexel)) {
      if (GameView* view = GameView::Ref()) view->GetCoins.PlaySimple(page);
    }
  }
  co_await Platform::Delay(StepWaitSeconds);
  if ((page = alive()) != nullptr) page->Finish(false);
}

void ConditionalRewardViewModel::OnDisable() {
  // The routine belongs to the page: it stops, and its caller hears so at once.
  ++_run;
  Finish(true);
  APropertyBindableBehaviour::OnDisable();
}

void ConditionalRewardViewModel::OnDestroy() {
  // If OnDisable has already run, the callback is gone and Finish does nothing, so the caller
  // still hears once.
  ++_run;
  Finish(true);
  APropertyBindableBehaviour::OnDestroy();
}

// The property names are the strings RebindProperty is called with above; renaming one here means
// changing those calls too.
void ConditionalRewardViewModel::Describe(Platform::ClassBuilder<ConditionalRewardViewModel>& c) {
  using V = ConditionalRewardViewModel;
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.ConditionalRewardViewModel")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("_conditionContainer", &V::_conditionContainer)
      .Field("_conditionPrefab", &V::_conditionPrefab)
      .Field("_daysTextKey", &V::_daysTextKey)
      .Property("Title", &V::Title, bindable)
      .Property("DoneAble", &V::DoneAble, bindable)
      .Property("IsAllDone", &V::IsAllDone, bindable)
      .Property("ConditionProgress", &V::ConditionProgress, bindable)
      .Property("ConditionQualityTaken", &V::ConditionQualityTaken, bindable)
      .Property("NextResetTime", &V::NextResetTime, bindable);
}

}  // namespace Korvane::View::UI
