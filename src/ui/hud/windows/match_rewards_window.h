// The last window of the end-of-battle sequence: the experience and rank bars filling up (with the
// level-up and rank-up windows when a bar overflows), the battle's counters, one card per reward condition
// with its loot, and the temporary weapon whose time ran out. Its buttons leave or restart the battle.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_library.h"
#include "core/battle_results.h"
#include "platform/clip_animation.h"
#include "platform/task.h"
#include "profile/server/battle_rewards.h"
#include "profile/store/match_store.h"
#include "ui/hud/windows/player_ui.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/custom_scroll_rect.h"

namespace Korvane::GDI::Matches {
class MatchInfo;
}

namespace Korvane::View::UI {

class ConditionalRewardViewModel;

// What the manager keeps as the window's history data.
struct MatchRewardsHistory {
  Lobby::Core::Profile::Store::MatchData OldMatchData;
  Common::Core::BattleResults BattleStats;
  Profile::Controllers::BattleRewards BattleRewards;
};

// Opens the rank-up (or level-up) lobby window of the manager with a copy of the reward, stacked above
// the current window. Without that window in the scene the call is logged and the handle completes at once.
Lumora::UI::UIManager::WindowHandle OpenRewardWindow(PlayerUI& manager, Lumora::UI::UIWindow* window,
                                                     const Profile::Loot::LootReward& reward,
                                                     std::string_view what);

class MatchRewardsWindow : public Lumora::UI::UIWindow, public IMatchRewardsWindow {
 public:
  using MatchData = Lobby::Core::Profile::Store::MatchData;
  using BattleResults = Common::Core::BattleResults;

  static constexpr double BarStepSeconds = 1.0;         // game time between bar passes
  static constexpr double AnimationBoundSeconds = 5.0;  // real time the opening clip may hold the sequence
  static constexpr double CardBoundSeconds = 5.0;       // real time one card's animation may take
  static constexpr int MaxBarPasses = 101 + 14;         // one per level and rank table row

  // [SECTION] Scene fields
  Platform::ObjectRef<Lumora::UI::UIWindow> _rewardsPopup;  // shows the loot of one reward
  Platform::ObjectRef<CustomUI::CustomScrollRect> _scrollConditions;
  Platform::ObjectRef<Platform::Transform> _conditionsIndicatorPanel;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _conditionsIndicatorTemplate;
  std::string _openClip = "Open";  // the opening clip of the window's animation
  Lumora::Audio::AudioItem _onOpen;  // played as the window opens; none when unset

  // [SECTION] Opening and the window's hooks
  void Open(const MatchData& prevData, const BattleResults& battleStats,
            const std::vector<std::uint8_t>& battleRewards, bool inQueue) override;
  void Show(bool fromHistory) override;
  void Hide(bool toHistory) override;

  // [SECTION] Bound properties and text methods
  PlayerUI* GetPlayerUI();
  Common::Core::BattleReward BattleReward() const { return _battleStats.Reward; }
  // Refills the page indicators as the cards are built; throws for a match without immediate rewards.
  Lumora::Binding::Collection RewardConditions() const;
  bool IsTutorial() const;
  bool IsOffline() const { return _battleStats.Reward.IsOfflineMatch; }
  bool IsGloryUp() const { return _battleStats.Reward.GloryPoints >= 0; }
  Lumora::Binding::DeltaProp GloryPoints() const { return _gloryPoints; }
  Lumora::Binding::DeltaProp XpPoints() const { return _expPoints; }
  bool AnimationInProgress() const { return _animationInProgress; }
  bool IsOneRewardCondition() const { return CardCount() == 1; }
  bool LeftArrowActive() const { return _selectedVariant > 0; }
  bool RightArrowActive() const { return _selectedVariant < CardCount() - 1; }
  std::string Kills(const std::string& format) const;
  std::string Deaths(const std::string& format) const;
  std::string BattleScore(const std::string& format) const;
  std::string HeadShots(const std::string& format) const;
  std::string Accuracy(const std::string& format) const;
  static std::int32_t AccuracyPercent(std::uint16_t hits, std::uint16_t shoots);

  // [SECTION] Buttons and list callbacks
  void ArrowButton(std::int32_t value);
  void BattleClose();
  void BattleRestart();
  void SetupConditionalRewardViewModel(Platform::GameObject& card, std::int32_t groupIndex, bool isNew,
                                       std::int32_t index);
  void ConditionIndicatorSetup(Lumora::Binding::BindableDataStore& indicator, std::int32_t index);
  // Stores the centred card; the arrows beside the list follow it.
  void CurrentSelectedConditionChange(std::int32_t newSelected);

  // [SECTION] Sequences
  Platform::Task<void> AnimateWindow();
  Platform::Task<void> FillBarsAsync();

  const Profile::Controllers::BattleRewards& Rewards() const { return _battleRewards; }
  std::int32_t SelectedVariant() const { return _selectedVariant; }

  static void Describe(Platform::ClassBuilder<MatchRewardsWindow>& c);

 protected:
  void OnDestroy() override;

 private:
  std::int32_t CardCount() const;
  ConditionalRewardViewModel* CardModel(std::int32_t index) const;  // the card's view model, or null
  void CentreOn(std::int32_t index);
  Platform::Task<void> RunGuarded();
  Platform::Task<void> WaitClosed(Lumora::UI::UIManager::WindowHandle handle);
  std::string FormatNumber(const std::string& format, std::int64_t value) const;

  const GDI::Matches::MatchInfo* _matchInfo = nullptr;
  BattleResults _battleStats;
  MatchData _oldMatchData;
  std::int32_t _selectedVariant = 0;
  Lumora::Binding::DeltaProp _gloryPoints;
  Lumora::Binding::DeltaProp _expPoints;
  Platform::ObjectRef<Platform::Animation> _animation;
  bool _animationTaken = false;
  Profile::Controllers::BattleRewards _battleRewards;
  bool _animationInProgress = false;
  Platform::UIEvent<int>::Token _selectedToken = 0;
  bool _subscribed = false;
  Platform::Task<void> _sequence;
  Platform::CancellationTokenSource _cancel;
};

}  // namespace Korvane::View::UI
