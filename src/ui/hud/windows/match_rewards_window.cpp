// The match rewards window; see match_rewards_window.h. Main thread only.
#include "ui/hud/windows/match_rewards_window.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/loot_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/ranks_info.h"
#include "messaging/binary_serializer.h"
#include "platform/clock.h"
#include "profile/store/stats_store.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/lobby/economy/arsenal_temp_weapon_window.h"
#include "ui/lobby/shell/conditional_reward_view_model.h"
#include "uikit/widgets/items_panel.h"

namespace Korvane::View::UI {
namespace {

using Lumora::Binding::DeltaProp;
using Lumora::UI::UIManager;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
using EState = Battle::GameModes::GameMode::EState;

void Log(std::string_view text) {
  Debug::Log(Modules::Battle, std::string("[MatchRewardsWindow] - ").append(text));
}

// The player's statistics at the battle's launch; a zero record when none was kept.
Profile::Store::StatsStore KnownStats() {
  // The pointer form of any_cast gives null instead of throwing when the store is empty or holds
  // another type. That case and a missing state manager therefore both end in the zero record, and
  // callers never need a null check.
  const Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  const auto* stats =
      states != nullptr ? std::any_cast<Profile::Store::StatsStore>(&states->LastKnownStatsStore) : nullptr;
  return stats != nullptr ? *stats : Profile::Store::StatsStore{};
}

// Gives the total experience at which a level begins; callers subtract two results to get a bar's
// width. They ask for up to level + 2, hence the clamp to 0..255. Without a levels table the
// answer is 0 for each level, so the width is 0 too and the bar is treated as being at its top.
std::int64_t Experience(std::int64_t level) {
  const GDI::GDInfo* info = BattleUI::Context().Info();
  const GDI::LevelsInfo* levels = info != nullptr ? info->Levels() : nullptr;
  return levels != nullptr
             ? levels->GetExperience(static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 0, 255)))
             : 0;
}

// The counterpart of Experience for ranks. The clamp has to come before the narrowing cast: rank
// 256 would wrap to 0 in a std::uint8_t and give the points of the lowest rank, while clamped it
// asks for 255.
std::int64_t RankPoints(std::int64_t rank) {
  const GDI::GDInfo* info = BattleUI::Context().Info();
  const GDI::RanksInfo* ranks = info != nullptr ? info->Ranks() : nullptr;
  return ranks != nullptr
             ? ranks->GetRankPoints(static_cast<std::uint8_t>(std::clamp<std::int64_t>(rank, 0, 255)))
             : 0;
}

std::uint8_t KnownRank(const Profile::Store::StatsStore& stats) {
  try {
    return stats.Rank();
  } catch (const std::exception&) {
    return 0;  // no rank table: every bar is at its top
  }
}

// A bar of one level or rank: filled by current, width wide (never negative).
DeltaProp Bar(std::int64_t current, std::int64_t width) {
  DeltaProp bar;
  // Raising a negative width to 0 also keeps the std::clamp below valid, as its low bound may not
  // exceed its high one. For example, current 30 with width 150 gives 30 of 150, while width 0
  // gives a bar with MaxValue 0, which FillBarsAsync reads as the top of the table.
  const float w = static_cast<float>(std::max<std::int64_t>(width, 0));
  bar.GlobalMaximum = bar.MaxValue = w;
  bar.CurValue = std::clamp(static_cast<float>(current), 0.0f, w);
  bar.Delta = 0.0f;
  return bar;
}

// A full bar of the last level or rank, where the next one has no width.
DeltaProp FullBar(const DeltaProp& last) {
  DeltaProp bar = last;
  // MaxValue stays that of the bar just completed, so the last level or rank shows as a full bar
  // and not as one without width.
  bar.CurValue = bar.MaxValue;
  bar.Delta = 0.0f;
  return bar;
}

}  // namespace

UIManager::WindowHandle OpenRewardWindow(PlayerUI& manager, Lumora::UI::UIWindow* window,
                                         const Profile::Loot::LootReward& reward, std::string_view what) {
  // Level-up and rank-up windows are looked up on the manager and the popup is a scene reference,
  // so each of them may be null here. The what text only labels the log line. Callers can wait on
  // the returned handle in both cases.
  if (window == nullptr) {
    Log(std::string(what) + " window is not in this scene: the reward is not shown");
    return manager.DesktopHandle();
  }
  return manager.Open(*window, std::any(reward), UIManager::EOpenType::Open);
}

// [SECTION] Opening

void MatchRewardsWindow::Open(const MatchData& prevData, const BattleResults& battleStats,
                              const std::vector<std::uint8_t>& battleRewards, bool inQueue) {
  Profile::Controllers::BattleRewards rewards;
  // Empty bytes mean a battle without rewards: the default record is used and nothing is logged,
  // unlike bytes that fail to decode.
  if (!battleRewards.empty()) {
    try {
      Lumora::AsyncApi::BinarySerializer reader;
      reader.Read(battleRewards.data(), static_cast<std::int32_t>(battleRewards.size()));
      rewards.Load(reader);
    } catch (const std::exception& e) {
      // The host's bytes do not decode: show the battle without rewards rather than no window at all.
      Log(std::string("the rewards do not decode (") + e.what() + "): shown as none");
      // Load may have filled some fields before it threw, so the whole record is replaced and no
      // half-read reward reaches the window.
      rewards = Profile::Controllers::BattleRewards{};
    }
  }
  Log("Open: ");
  UIManager* manager = Manager();
  if (manager == nullptr) {
    Log("Open: no window manager");
    return;
  }
  // The three records travel as one MatchRewardsHistory inside std::any. Show gets them back with
  // an any_cast to exactly that type, so a change of the type here must be made there as well, or
  // the window shows an empty battle.
  manager->Open(*this, std::any(MatchRewardsHistory{prevData, battleStats, rewards}),
                inQueue ? UIManager::EOpenType::Schedule : UIManager::EOpenType::Open);
}

// A fresh opening loads the history data, builds both bars, binds the widgets and starts the
// reward sequence. A return from history skips all of that: it keeps the fields as they are,
// switches the animation component off and does not run the sequence a second time.
void MatchRewardsWindow::Show(bool fromHistory) {
  if (!_animationTaken) {
    _animation = gameObject()->GetComponent<Platform::Animation>();
    _animationTaken = true;
  }
  // The flag pairs this subscription with the removal in Hide. Without it, a second Show with no
  // Hide between would add another listener and overwrite the token of the first, which could then
  // no longer be removed.
  if (_scrollConditions && !_subscribed) {
    _selectedToken = _scrollConditions->onSelectedItemChange.AddListener(
        [this](int selected) { CurrentSelectedConditionChange(selected); });
    _subscribed = true;
  }
  if (fromHistory) {
    if (Platform::Animation* animation = _animation.Get()) animation->SetEnabled(false);
    gameObject()->SetActive(true);
    RebindProperty("AnimationInProgress");
    return;
  }
  if (Platform::Animation* animation = _animation.Get()) animation->SetEnabled(true);
  // Binding is switched off while the data, the match info and the bars are replaced, and comes
  // back at MakeBindReadyAndRebindAll, when all of them belong to the same battle.
  MakeBindUnready();
  if (const auto* history = std::any_cast<MatchRewardsHistory>(&HistoryData())) {
    _oldMatchData = history->OldMatchData;
    _battleStats = history->BattleStats;
    _battleRewards = history->BattleRewards;
  } else {
    Log("Show: opened without its data: an empty battle is shown");
    _oldMatchData = MatchData{};
    _battleStats = BattleResults{};
    _battleRewards = Profile::Controllers::BattleRewards{};
  }
  const GDI::GDInfo* info = BattleUI::Context().Info();
  const auto* matches = info != nullptr ? info->Matches() : nullptr;
  // The pointer refers to an entry of the game data and is not owned. It stays null when the game
  // data, its match table or this match id is missing; the users of _matchInfo check for that.
  _matchInfo = matches != nullptr
                   ? matches->Get<GDI::Matches::MatchInfo>(GDI::EntityType::FromUid(_oldMatchData.MatchId))
                   : nullptr;

  const Profile::Store::StatsStore stats = KnownStats();
  const std::int64_t rank = KnownRank(stats);
  const std::int64_t level = stats.Level();
  // InternalGlory is a running total, so the start of the rank is taken off to place it within the
  // bar. With a rank that starts at 100, a next one at 250 and 130 points known, the bar stands at
  // 30 of 150. Experience below is treated the same way.
  _gloryPoints =
      Bar(std::int64_t{stats.InternalGlory} - RankPoints(rank), RankPoints(rank + 1) - RankPoints(rank));
  _expPoints = Bar(std::int64_t{stats.Xp()} - Experience(level), Experience(level + 1) - Experience(level));

  UIWindow::Show(false);
  SetReadyForBind(true);
  MakeBindReadyAndRebindAll();
  // The content's children are counted at this point, so this follows the rebind that reads
  // RewardConditions. The last card is chosen because AnimateWindow starts there too. Without
  // cards the index is -1, which CentreOn ignores.
  CentreOn(CardCount() - 1);
  _sequence = RunGuarded();
  if (_onOpen.HasValue()) _onOpen.PlaySimple(this);
}

// The scroll is fetched through its reference again because it may be gone by now. The flag is
// cleared even then, so that the next Show subscribes anew. The running sequence is not cancelled
// here, only in OnDestroy.
void MatchRewardsWindow::Hide(bool toHistory) {
  UIWindow::Hide(toHistory);
  if (_subscribed) {
    if (CustomUI::CustomScrollRect* scroll = _scrollConditions.Get())
      scroll->onSelectedItemChange.RemoveListener(_selectedToken);
    _subscribed = false;
  }
  MakeBindUnready();
}

void MatchRewardsWindow::OnDestroy() {
  // This ends the waits of the sequence that were given the token. RunGuarded catches the
  // resulting cancellation and does not log it as an error.
  _cancel.Cancel();
  UIWindow::OnDestroy();
}

// [SECTION] Properties

PlayerUI* MatchRewardsWindow::GetPlayerUI() {
  return dynamic_cast<PlayerUI*>(Manager());
}

bool MatchRewardsWindow::IsTutorial() const {
  return GDI::EntityType::FromUid(_oldMatchData.MatchId).SubCategory() == 7;  // the Onboarding group
}

std::int32_t MatchRewardsWindow::CardCount() const {
  const Platform::RectTransform* content = _scrollConditions ? _scrollConditions.Get()->content() : nullptr;
  // Each child of the scroll content counts as a card, so anything else placed under it would
  // shift the indices used for centring, for the arrows and for the pairing with rewards.
  return content != nullptr ? static_cast<std::int32_t>(content->transform()->childCount()) : 0;
}

ConditionalRewardViewModel* MatchRewardsWindow::CardModel(std::int32_t index) const {
  const Platform::RectTransform* content = _scrollConditions ? _scrollConditions.Get()->content() : nullptr;
  if (content == nullptr || index < 0 || index >= CardCount()) return nullptr;
  Platform::Transform* card = content->transform()->GetChild(index);
  return card != nullptr ? card->gameObject()->GetComponent<ConditionalRewardViewModel>() : nullptr;
}

// Clears the old page indicators, then returns one item per reward group. The callback in the
// collection sets up a card and spawns its indicator, so the clearing has to happen first or the
// indicators would pile up with each rebind. It also precedes the throw, which leaves the panel
// without old indicators for a match that has no immediate rewards.
Lumora::Binding::Collection MatchRewardsWindow::RewardConditions() const {
  if (Platform::Transform* panel = _conditionsIndicatorPanel.Get()) {
    // Running from the last child to the first keeps the remaining indices valid whether or not a
    // destroyed child leaves the panel at once.
    for (int i = static_cast<int>(panel->childCount()) - 1; i >= 0; --i) {
      Platform::Transform* child = panel->GetChild(i);
      // The template may itself sit in the panel. It must survive, since the new indicators are
      // spawned from it.
      if (child != nullptr && _conditionsIndicatorTemplate &&
          child == &_conditionsIndicatorTemplate->gameObject()->transform())
        continue;
      if (child != nullptr) Platform::Destroy(child->gameObject());
    }
  }
  const GDI::Matches::ImmediateRewards* rewards = _matchInfo != nullptr ? _matchInfo->Rewards() : nullptr;
  if (rewards == nullptr) {
    // A leaderboard match (or none known) has no immediate rewards: no cards.
    throw Lumora::InvalidOperationException(
        "[MatchRewardsWindow] - RewardConditions: the match has no immediate rewards");
  }
  std::vector<Lumora::Binding::CollectionItem> items;
  const auto& groups = rewards->GetGroups(_battleStats.Appearance);
  // An item carries just the group's index. SetupConditionalRewardViewModel looks the group up
  // again when the card is built and checks the index against the list of that moment.
  for (std::size_t i = 0; i < groups.size(); ++i) items.emplace_back(static_cast<int>(i));
  // The callback can run after this method has returned, so it holds an object reference and not a
  // bare this. The const_cast is needed because setting up a card is not a const operation.
  const Platform::ObjectRef<MatchRewardsWindow> self(const_cast<MatchRewardsWindow*>(this));
  return Lumora::Binding::Collection(std::move(items), [self](Platform::GameObject& card,
                                                              const Lumora::Binding::CollectionItem& item,
                                                              bool isNew, int index) {
    if (MatchRewardsWindow* window = self.Get())
      window->SetupConditionalRewardViewModel(card, static_cast<std::int32_t>(item.Integer()), isNew, index);
  });
}

void MatchRewardsWindow::SetupConditionalRewardViewModel(Platform::GameObject& card, std::int32_t groupIndex,
                                                         bool, std::int32_t) {
  // The card shows its group with the battle's counter and the done count before this battle; its
  // animation runs later, in the reward sequence.
  const GDI::Matches::ImmediateRewards* rewards = _matchInfo != nullptr ? _matchInfo->Rewards() : nullptr;
  if (auto* model = card.GetComponent<ConditionalRewardViewModel>(); model != nullptr && rewards != nullptr) {
    const auto& groups = rewards->GetGroups(_battleStats.Appearance);
    if (groupIndex >= 0 && static_cast<std::size_t>(groupIndex) < groups.size()) {
      const auto& group = groups[static_cast<std::size_t>(groupIndex)];
      // An index past the battle's counters (damaged design data) counts as no progress.
      const std::int32_t score =
          group.MaxIndex < BattleResults::MatchCounterCount ? _battleStats.MatchCounters[group.MaxIndex] : 0;
      model->PreSetup(group, score, _oldMatchData.GetCounter(group.MaxIndex), _matchInfo);
    }
  }
  if (Platform::Transform* panel = _conditionsIndicatorPanel.Get()) {
    if (const Lumora::Binding::BindableDataStore* indicatorTemplate = _conditionsIndicatorTemplate.Get()) {
      // The card's position among its siblings is used, not the group index, because
      // _selectedVariant holds the position reported by the scroll and the two are compared in
      // ConditionIndicatorSetup.
      const std::int32_t sibling = static_cast<std::int32_t>(card.transform().GetSiblingIndex());
      auto* indicator = Lumora::UI::AnItemsPanel::SpawnWidget(*panel, *indicatorTemplate, true);
      if (indicator != nullptr) ConditionIndicatorSetup(*indicator, sibling);
    }
  }
}

void MatchRewardsWindow::ConditionIndicatorSetup(Lumora::Binding::BindableDataStore& indicator,
                                                 std::int32_t index) {
  const Platform::ObjectRef<MatchRewardsWindow> self(this);
  // The getter captures the index by value but reads _selectedVariant each time it is called, so a
  // rebind picks up the present selection. Once the window is gone it answers false.
  indicator.SetValue("IsSelected", Lumora::Binding::BindableDataStore::BoolGetter(
                                       [self, index](Lumora::Binding::BindableDataStore&) {
                                         const MatchRewardsWindow* window = self.Get();
                                         return window != nullptr && window->_selectedVariant == index;
                                       }));
  indicator.MakeBindReadyAndRebindAll();
}

// [SECTION] Texts

std::string MatchRewardsWindow::FormatNumber(const std::string& format, std::int64_t value) const {
  // The format comes from the widget and uses {0} for the number: "K {0}" with 7 gives "K 7".
  return Lumora::StringFormat(format, value);
}

std::string MatchRewardsWindow::Kills(const std::string& format) const {
  return FormatNumber(format, _battleStats.Kills);
}
std::string MatchRewardsWindow::Deaths(const std::string& format) const {
  return FormatNumber(format, _battleStats.Deaths);
}
std::string MatchRewardsWindow::BattleScore(const std::string& format) const {
  return FormatNumber(format, _battleStats.BattleScore);
}
std::string MatchRewardsWindow::HeadShots(const std::string& format) const {
  return FormatNumber(format, _battleStats.HeadShots);
}
std::string MatchRewardsWindow::Accuracy(const std::string& format) const {
  return FormatNumber(format, AccuracyPercent(_battleStats.Hits, _battleStats.Shoots));
}

std::int32_t MatchRewardsWindow::AccuracyPercent(std::uint16_t hits, std::uint16_t shoots) {
  // Counting no shots as one avoids a division by zero: 0 of 0 gives 0. The result is not capped
  // at 100, so 2 hits with 0 shots give 200. 1 of 3 gives 33.
  const float ratio = static_cast<float>(hits) / static_cast<float>(std::max<std::uint16_t>(shoots, 1));
  return static_cast<std::int32_t>(ratio * 100.0f);  // truncated toward zero
}

// [SECTION] Buttons

void MatchRewardsWindow::CentreOn(std::int32_t index) {
  if (CustomUI::CustomScrollRect* scroll = _scrollConditions.Get()) {
    // Indices outside the cards are dropped, which lets callers pass the neighbour of the first or
    // last card, or -1 for an empty list, without checks of their own.
    if (index >= 0 && index < CardCount()) scroll->SetCenteringTarget(index);
  }
}

void MatchRewardsWindow::CurrentSelectedConditionChange(std::int32_t newSelected) {
  _selectedVariant = newSelected;
  static constexpr std::string_view arrows[] = {"LeftArrowActive", "RightArrowActive"};
  RebindProperty(arrows);
}

void MatchRewardsWindow::ArrowButton(std::int32_t value) {
  if (value == 0) return;
  // Only the sign of the value counts, so 5 moves one card just as 1 does. _selectedVariant is not
  // touched here; it changes when the scroll reports its new item to
  // CurrentSelectedConditionChange.
  CentreOn(value > 0 ? _selectedVariant + 1 : _selectedVariant - 1);
}

void MatchRewardsWindow::BattleClose() {
  IBattleUIContext& context = BattleUI::Context();
  if (context.LocalGame().State() == EState::Done) {
    // A finished battle is left altogether, so the window is not closed separately. In any other
    // state the button merely closes this window and the battle goes on.
    context.HardQuit();
    return;
  }
  Close();
}

void MatchRewardsWindow::BattleRestart() {
  IBattleUIContext& context = BattleUI::Context();
  // In any state other than Done the press has no effect.
  if (context.LocalGame().State() == EState::Done) context.Restart();
}

// [SECTION] Sequences

Platform::Task<void> MatchRewardsWindow::RunGuarded() {
  // Taken before the first wait, because the window may be destroyed while the sequence is
  // suspended and the handler below must not touch this without checking.
  const Platform::ObjectRef<MatchRewardsWindow> self(this);
  try {
    Platform::Task<void> run = AnimateWindow();
    co_await run;
  } catch (const Platform::OperationCanceledException&) {
    // the window went away
  } catch (...) {
    Debug::LogException(Modules::Battle, std::current_exception());
    // A failed sequence must not leave the buttons blocked behind AnimationInProgress.
    if (MatchRewardsWindow* window = self.Get()) {
      window->_animationInProgress = false;
      window->RebindProperty("AnimationInProgress");
    }
  }
}

// The handle is taken by value so that it lives in the coroutine's own frame; a reference could
// dangle once the wait suspends.
Platform::Task<void> MatchRewardsWindow::WaitClosed(UIManager::WindowHandle handle) {
  Platform::Task<void> closed = handle.WaitCloseView();
  co_await closed;
}

// Runs the stages one after another: the opening clip, the bars, the cards from last to first with
// their loot popups, then the ended temporary weapon. AnimationInProgress is true from start to
// end. The window can be destroyed during any wait, so each co_await is followed by a check of
// self before a member is used; a new wait needs the same check.
Platform::Task<void> MatchRewardsWindow::AnimateWindow() {
  const Platform::ObjectRef<MatchRewardsWindow> self(this);
  const Platform::CancellationToken token = _cancel.Token();
  const Platform::Clock& clock = Platform::Clock::Default();
  _animationInProgress = true;
  RebindProperty("AnimationInProgress");
  if (Platform::Animation* animation = _animation.Get(); animation != nullptr && animation->Play(_openClip)) {
    // The limit is measured in real time, so a clip that loops or stands still cannot hold back
    // the rewards for longer than AnimationBoundSeconds. If there is no animation or Play refuses
    // the clip, the stage is skipped.
    const double end = clock.RealtimeSinceStartup() + AnimationBoundSeconds;
    Platform::Task<void> played = Platform::WaitUntil(
        [self, &clock, end] {
          const MatchRewardsWindow* window = self.Get();
          const Platform::Animation* a = window != nullptr ? window->_animation.Get() : nullptr;
          return a == nullptr || !a->isPlaying() || clock.RealtimeSinceStartup() >= end;
        },
        token);
    co_await played;
    if (!self) co_return;
  }
  Platform::Task<void> bars = FillBarsAsync();
  co_await bars;
  if (!self) co_return;

  const auto rewards = _battleRewards.MatchRewards;
  std::int32_t cursor = 0;
  for (std::int32_t card = CardCount() - 1; card >= 0; --card) {
    CentreOn(card);
    if (ConditionalRewardViewModel* model = CardModel(card)) {
      // The flag is shared with the callback, which may still be held by the card after this
      // coroutine has ended; a plain local would dangle then.
      auto done = std::make_shared<bool>(false);
      model->SetupWithAnimation([done](bool) { *done = true; });
      // The card calls back exactly once, also when its page goes away first; the window's own end
      // cancels the wait.
      Platform::Task<void> animated = Platform::WaitUntil([done] { return *done; }, token);
      co_await animated;
      if (!self) co_return;
    }
    const Profile::Loot::LootReward* taken = nullptr;
    // Rewards are handed out in ascending order while the cards run in descending order, and empty
    // slots use up no card. With two cards and rewards in slots 1 and 4, card 1 takes slot 1 and
    // card 0 takes slot 4. The cursor moves on even when no popup follows, which keeps later cards
    // paired correctly.
    while (cursor < Profile::Controllers::BattleRewards::MaxMatchRewards && rewards[cursor].IsEmpty())
      ++cursor;
    if (cursor < Profile::Controllers::BattleRewards::MaxMatchRewards) taken = &rewards[cursor++];
    if (taken == nullptr || taken->Lootbox == GDI::EntityType::None) continue;
    const GDI::GDInfo* info = BattleUI::Context().Info();
    const auto* loot = info != nullptr ? info->Loot() : nullptr;
    const auto* box = loot != nullptr ? loot->Get<GDI::Loot::LootBoxInfo>(taken->Lootbox) : nullptr;
    // A box with a single reward type gets no popup, but its reward still counts as taken by this
    // card.
    if (box != nullptr && box->IsSingleRewardType()) continue;
    PlayerUI* manager = GetPlayerUI();
    if (manager == nullptr) continue;
    const UIManager::WindowHandle popup =
        OpenRewardWindow(*manager, _rewardsPopup.Get(), *taken, "RewardsPopup");
    Platform::Task<void> closed = WaitClosed(popup);
    co_await closed;
    if (!self) co_return;
  }

  if (_battleRewards.EndedTempWeapon.Weapon.Type() != GDI::EntityType::None) {
    PlayerUI* manager = GetPlayerUI();
    Lumora::UI::UIWindow* tempWindow = manager != nullptr ? manager->ArsenalTempWeaponWindow() : nullptr;
    if (tempWindow == nullptr) {
      Log("ArsenalTempWeaponWindow is not in this scene: the ended temporary weapon is not shown");
    } else {
      // The temporary-weapon window reads its state and weapon as one record; the weapon alone as
      // open data would show it in its default state.
      auto* arsenal = dynamic_cast<ArsenalTempWeaponWindow*>(tempWindow);
      const UIManager::WindowHandle handle =
          arsenal != nullptr ? arsenal->Open(ArsenalTempWeaponWindow::WindowState::Discard,
                                             _battleRewards.EndedTempWeapon, UIManager::EOpenType::Open)
                             : manager->Open(*tempWindow, std::any(_battleRewards.EndedTempWeapon),
                                             UIManager::EOpenType::Open);
      Platform::Task<void> closed = WaitClosed(handle);
      co_await closed;
      if (!self) co_return;
    }
  }
  _animationInProgress = false;
  RebindProperty("AnimationInProgress");
}

// Moves both bars to their new values and then steps them level by level. newExp and newGlory are
// measured from the start of the bar being shown, not from zero experience. With widths of 100 and
// 200, a start of 10 and a gain of 297, the total is 307: the first bar fills to 100, the second
// gets 207 and fills to 200, and the third ends with a Delta of 7.
Platform::Task<void> MatchRewardsWindow::FillBarsAsync() {
  const Platform::ObjectRef<MatchRewardsWindow> self(this);
  const Platform::CancellationToken token = _cancel.Token();
  std::int64_t newExp = static_cast<std::int64_t>(_expPoints.CurValue) + _battleStats.Reward.Xp;
  std::int64_t newGlory = static_cast<std::int64_t>(_gloryPoints.CurValue) + _battleStats.Reward.GloryPoints;
  auto target = [](std::int64_t value, const DeltaProp& bar) {
    // The first target stays within the present bar. A loss of glory moves the bar back but not
    // below 0, so 5 with -3 goes to 2 and 2 with -3 goes to 0.
    return std::clamp(static_cast<float>(value), 0.0f, bar.MaxValue);
  };
  _expPoints.SetNewValue(target(newExp, _expPoints));
  _gloryPoints.SetNewValue(target(newGlory, _gloryPoints));
  static constexpr std::string_view Bars[] = {"XpPoints", "GloryPoints"};
  RebindProperty(Bars);
  Platform::Task<void> pause = Platform::Delay(BarStepSeconds, Platform::EDelayType::GameTime, token);
  co_await pause;
  if (!self) co_return;

  const Profile::Store::StatsStore stats = KnownStats();
  std::int64_t level = stats.Level();
  std::int64_t rank = KnownRank(stats);
  // A bar of no width is at the top of its table: it takes no more steps (it would step for ever).
  bool expTop = _expPoints.MaxValue <= 0.0f;
  bool gloryTop = _gloryPoints.MaxValue <= 0.0f;
  auto expStep = [&] { return !expTop && newExp >= static_cast<std::int64_t>(_expPoints.MaxValue); };
  auto gloryStep = [&] { return !gloryTop && newGlory >= static_cast<std::int64_t>(_gloryPoints.MaxValue); };
  // Both conditions are evaluated anew on each pass, and the pass limit ends the loop whatever the
  // tables contain.
  for (int pass = 0; pass < MaxBarPasses && (expStep() || gloryStep()); ++pass) {
    if (expStep()) {
      // The finished bar's width must be taken off before _expPoints is replaced below, since
      // MaxValue then belongs to the next level.
      newExp -= static_cast<std::int64_t>(_expPoints.MaxValue);
      // The bar just filled was that of level, so the next one is level + 1 and runs up to the
      // start of level + 2.
      const std::int64_t width = Experience(level + 2) - Experience(level + 1);
      if (width <= 0) {
        expTop = true;
        _expPoints = FullBar(_expPoints);
      } else {
        _expPoints = Bar(0, width);
        _expPoints.Delta = static_cast<float>(std::min(newExp, width));
      }
      // The same LevelUpReward is shown for each level gained, so two level-ups open the window
      // twice.
      if (!_battleRewards.LevelUpReward.IsEmpty()) {
        if (PlayerUI* manager = GetPlayerUI()) {
          const UIManager::WindowHandle handle = OpenRewardWindow(
              *manager, manager->LevelUpWindow(), _battleRewards.LevelUpReward, "LevelUpWindow");
          Platform::Task<void> closed = WaitClosed(handle);
          co_await closed;
          if (!self) co_return;
        }
      }
      // Placed after the wait, so the new bar is announced to the widgets once the level-up window
      // has closed.
      RebindProperty("XpPoints");
    }
    // Steps the rank bar the same way. If both bars overflow in one pass, the level-up window has
    // closed before the rank-up window opens.
    if (gloryStep()) {
      newGlory -= static_cast<std::int64_t>(_gloryPoints.MaxValue);
      const std::int64_t width = RankPoints(rank + 2) - RankPoints(rank + 1);
      if (width <= 0) {
        gloryTop = true;
        _gloryPoints = FullBar(_gloryPoints);
      } else {
        _gloryPoints = Bar(0, width);
        _gloryPoints.Delta = static_cast<float>(std::min(newGlory, width));
      }
      if (!_battleRewards.RankUpReward.IsEmpty()) {
        if (PlayerUI* manager = GetPlayerUI()) {
          const UIManager::WindowHandle handle = OpenRewardWindow(
              *manager, manager->RankUpWindow(), _battleRewards.RankUpReward, "RankUpWindow");
          Platform::Task<void> closed = WaitClosed(handle);
          co_await closed;
          if (!self) co_return;
        }
      }
      RebindProperty("GloryPoints");
    }
    const bool expAbove = !expTop && newExp > static_cast<std::int64_t>(_expPoints.MaxValue);
    const bool gloryAbove = !gloryTop && newGlory > static_cast<std::int64_t>(_gloryPoints.MaxValue);
    if (expAbove || gloryAbove) {
      Platform::Task<void> between = Platform::Delay(BarStepSeconds, Platform::EDelayType::GameTime, token);
      co_await between;
      if (!self) co_return;
    }
    // Both counters advance on each pass, even if only one bar stepped. That is harmless: a bar
    // that did not step keeps its total and its width, so it cannot step in a later pass and its
    // counter is not used again.
    ++level;
    ++rank;
  }
}

// Registers the scene fields, bound properties and button methods by name. The property names must
// match the strings given to RebindProperty, such as "XpPoints" and "AnimationInProgress".
void MatchRewardsWindow::Describe(Platform::ClassBuilder<MatchRewardsWindow>& c) {
  c.Name("Korvane.View.UI.MatchRewardsWindow")
      .Base<UIWindow>()
      .Field("_rewardsPopup", &MatchRewardsWindow::_rewardsPopup)
      .Field("_scrollConditions", &MatchRewardsWindow::_scrollConditions)
      .Field("_conditionsIndicatorPanel", &MatchRewardsWindow::_conditionsIndicatorPanel)
      .Field("_conditionsIndicatorTemplate", &MatchRewardsWindow::_conditionsIndicatorTemplate)
      .Field("_openClip", &MatchRewardsWindow::_openClip)
      .Field("_onOpen", &MatchRewardsWindow::_onOpen)
      .Property("BattleReward", &MatchRewardsWindow::BattleReward, {"Bindable"})
      .Property("RewardConditions", &MatchRewardsWindow::RewardConditions, {"Bindable"})
      .Property("IsTutorial", &MatchRewardsWindow::IsTutorial, {"Bindable"})
      .Property("IsOffline", &MatchRewardsWindow::IsOffline, {"Bindable"})
      .Property("IsGloryUp", &MatchRewardsWindow::IsGloryUp, {"Bindable"})
      .Property("GloryPoints", &MatchRewardsWindow::GloryPoints, {"Bindable"})
      .Property("XpPoints", &MatchRewardsWindow::XpPoints, {"Bindable"})
      .Property("AnimationInProgress", &MatchRewardsWindow::AnimationInProgress, {"Bindable"})
      .Property("IsOneRewardCondition", &MatchRewardsWindow::IsOneRewardCondition, {"Bindable"})
      .Property("LeftArrowActive", &MatchRewardsWindow::LeftArrowActive, {"Bindable"})
      .Property("RightArrowActive", &MatchRewardsWindow::RightArrowActive, {"Bindable"})
      .Method("Kills", &MatchRewardsWindow::Kills, {"Bindable"})
      .Method("Deaths", &MatchRewardsWindow::Deaths, {"Bindable"})
      .Method("BattleScore", &MatchRewardsWindow::BattleScore, {"Bindable"})
      .Method("HeadShots", &MatchRewardsWindow::HeadShots, {"Bindable"})
      .Method("Accuracy", &MatchRewardsWindow::Accuracy, {"Bindable"})
      .Method("ArrowButton", &MatchRewardsWindow::ArrowButton, {"Callable"})
      .Method("BattleClose", &MatchRewardsWindow::BattleClose, {"Callable"})
      .Method("BattleRestart", &MatchRewardsWindow::BattleRestart, {"Callable"});
}

}  // namespace Korvane::View::UI
