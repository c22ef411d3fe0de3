// Leaderboard screens. The base asks the profile server for one board, mixes generated rows into the
// answer and keeps the result in a process-wide cache for 180 s of game time; the leaderboards window
// switches between the design data's periods and the boards of a period (or shows one match's board),
// shows the reward groups or the score table, the player's own place and league, and claims a finished
// period's reward. Other players' nicknames are shown as plain text. Windows of the lobby window manager;
// main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/event.h"
#include "gamedata/entity_type.h"
#include "gamedata/leaderboard_periods.h"
#include "gamedata/match_rewards.h"
#include "platform/task.h"
#include "profile/store/stats_store.h"
#include "uikit/binders/localized_text_binders.h"
#include "uikit/binding/binder.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/custom_scroll_rect.h"
#include "uikit/widgets/ui_manager.h"

namespace Platform {
class Sprite;
}
namespace Lumora::Binding {
class BindableDataStore;
}

namespace Korvane::View::UI {

class ChoosePopupView;
class Lobby;
class LeaderboardScoreGroupViewModel;

class LeaderboardWindowBase : public Lumora::UI::UIWindow {
 public:
  using ScoreResult = Profile::Store::ScoreResult;
  using ScoreItem = Profile::Store::ScoreItem;

  static constexpr double CacheSeconds = 180.0;  // game time
  static constexpr std::size_t CacheCapacity = 30;
  // Live rows merged with the generated ones: the board shows 100 rows, so more would only cost.
  static constexpr std::size_t MaxLiveRows = 100;
  static constexpr std::int32_t GeneratedRows = 100;
  // A nickname is cut to this many characters before it is shown.
  static constexpr std::size_t MaxNickCharacters = 24;

  struct CacheEntry {
    double Time = 0;  // game seconds
    bool Valid = false;
    ScoreResult Result;
  };

  bool ShowLoader = false;

  // Starts the request and returns at once.
  void GetLeaderBoard(GDI::EntityType id);
  void ProfileDistributor_OnSyncLeaderboard(GDI::EntityType id, const ScoreResult& result);
  virtual void UpdateScore(GDI::EntityType id, const ScoreResult& result) = 0;

  // The nickname as plain text: rich-text brackets replaced by look-alikes, cut to MaxNickCharacters.
  static std::string PlainNick(const std::string& nick);
  static std::unordered_map<std::uint16_t, CacheEntry>& Scores();

  static void Describe(Platform::ClassBuilder<LeaderboardWindowBase>& c);

 protected:
  void OnDestroy() override;

 private:
  Platform::Task<void> GetLeaderBoardAsync(GDI::EntityType id);
  void EndLoader(GDI::EntityType id);
  void Subscribe();

  Lumora::EventToken _syncToken = 0;
  std::uint64_t _requestGeneration = 0;  // a newer request supersedes the fallback of an older one
};

class LeaderboardsWindow final : public LeaderboardWindowBase {
 public:
  using LeaderboardInfo = GDI::Matches::LeaderboardInfo;
  using LeaderboardRewards = GDI::Matches::LeaderboardRewards;
  using ScoreGroup = GDI::Matches::ScoreGroup;
  using EPeriod = GDI::Matches::EPeriod;
  enum class EState : std::int32_t { Loading = 0, Rewards = 1, Scores = 2 };

  // [SECTION] Set in the scene
  Platform::ObjectRef<ChoosePopupView> _claimLeaderboardPopup;
  Platform::ObjectRef<CustomUI::CustomScrollRect> _recordsContainer;
  Platform::ObjectRef<LeaderboardScoreGroupViewModel> _recordPrefab;
  Platform::ObjectRef<CustomUI::CustomScrollRect> _scoreRecordsContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _scoreRecordPrefab;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _myRecord;

  Lobby* LobbyManager();

  // [SECTION] Opening
  void Open(const LeaderboardRewards* setting);
  void Open(std::vector<const LeaderboardInfo*> boards);

  // [SECTION] Bound members
  EState WindowState() const;
  std::int32_t Period() const;  // 0 without periods
  const LeaderboardRewards* CurrentSetting() const;
  bool WaitingClaim() const;
  std::string LeaderboardName() const;
  bool IsMatch() const;
  bool ShowScoreTable() const { return _showScoreTable; }
  bool IsManyBoards() const { return _settings.size() > 1; }
  std::int32_t State() const;
  std::int32_t DaysLeft() const;
  bool LessThanDayLeft() const { return DaysLeft() < 2; }
  std::string TimeLeft() const;
  bool IsMeHaveLeague() const { return _myScoreGroup.has_value(); }
  std::int64_t MyReward1() const;
  std::int64_t MyReward2() const;
  std::int64_t MyReward3() const;
  bool MyReward1Exist() const;
  bool MyReward2Exist() const;
  bool MyReward3Exist() const;
  Platform::Sprite* MyGroupIcon() const;
  std::string MyGroupName() const;
  std::string MyReward() const;
  std::string MyPlace() const;
  std::string MyScore() const;
  std::string FirstPlayerName() const;
  std::int32_t FirstPlayerScore() const;
  std::int64_t Reward1Packed() const;
  std::int64_t Reward2Packed() const;
  std::int64_t Reward3Packed() const;
  Platform::Sprite* PlayerIcon() const;
  Lumora::Binding::Collection TopMenuButtons();
  std::int32_t FirstLeagueScore() const;
  // The player's score (0 without a row) and the lowest group's value, as template arguments.
  Lumora::Binding::TemplateArgs FirstLeagueScoreLeft() const;

  // [SECTION] Buttons
  void GoNext();
  void GoPrev();
  void SelectBoard(Platform::GameObject* button);
  void SwitchMode();
  void Claim();
  void Play();

  void UpdateScore(GDI::EntityType id, const ScoreResult& result) override;
  void MakeBindReadyAndRebindAll() override;
  void Show(bool fromHistory) override;

  // Days from now to the end, plus 1; " HH:mm" of the time to the end plus a minute (hours of the day).
  static std::int32_t DaysLeftUntil(std::int64_t ticksLeft);
  static std::string TimeLeftUntil(std::int64_t ticksLeft);
  // The group's display name: "Top N%", "Place N" or its localised key.
  static std::string GroupName(const ScoreGroup& group);

  const std::vector<EPeriod>& Periods() const { return _periods; }
  std::int32_t CurrentIndex() const { return _currentIndex; }
  std::int32_t ReachedRewardIndex() const { return _reachedRewardIndex; }
  const ScoreResult& ScoreTable() const { return _scoreTable; }

  static void Describe(Platform::ClassBuilder<LeaderboardsWindow>& c);

 private:
  void SetScoreRecord(Lumora::Binding::BindableDataStore& row, const ScoreItem& item);
  void SetRewardRecord(LeaderboardScoreGroupViewModel& row, const ScoreGroup& group);
  void FillMyRecord();
  void SelectFirstBoardOfPeriod();
  void StepPeriod(int direction);
  void CheckLeaderboardIsWaitingClaim();
  void SetupTopMenuButton(Platform::GameObject& button, const LeaderboardInfo& board);
  Platform::Task<void> SetScrollCentring();
  Platform::Task<void> SwitchModeAsync();
  std::optional<EPeriod> SelectedPeriod() const;

  std::uint8_t _periodIndex = 0;
  std::vector<EPeriod> _periods;
  const LeaderboardInfo* _selectedLeaderboard = nullptr;
  std::vector<const LeaderboardInfo*> _infos;
  std::vector<const LeaderboardRewards*> _settings;
  std::int32_t _currentIndex = 0;
  bool _showScoreTable = false;
  ScoreItem _me;
  std::optional<ScoreGroup> _myScoreGroup;
  std::int32_t _reachedRewardIndex = 0;
  std::int32_t _index = 0;
  ScoreResult _scoreTable;
  bool _claimInFlight = false;
};

class LeaderboardScoreGroupViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  using ScoreGroup = GDI::Matches::ScoreGroup;

  void Setup(const ScoreGroup& group, bool reached, bool offset);

  bool IsReached() const { return _isReached; }
  bool IsOffset() const { return _isOffset; }
  std::int32_t GroupType() const { return static_cast<std::int32_t>(_scoreGroup.Type); }
  float Value() const { return _scoreGroup.Value; }
  Platform::Sprite* Icon() const;
  std::string Name() const { return LeaderboardsWindow::GroupName(_scoreGroup); }
  std::int64_t Reward1() const { return static_cast<std::int64_t>(_scoreGroup.Reward1.Pack()); }
  std::int64_t Reward2() const { return static_cast<std::int64_t>(_scoreGroup.Reward2.Pack()); }
  std::int64_t Reward3() const { return static_cast<std::int64_t>(_scoreGroup.Reward3.Pack()); }
  bool Reward1Exist() const { return !_scoreGroup.Reward1.IsEmpty(); }
  bool Reward2Exist() const { return !_scoreGroup.Reward2.IsEmpty(); }
  bool Reward3Exist() const { return !_scoreGroup.Reward3.IsEmpty(); }

  static void Describe(Platform::ClassBuilder<LeaderboardScoreGroupViewModel>& c);

 private:
  ScoreGroup _scoreGroup;
  bool _isReached = false;
  bool _isOffset = false;
};

}  // namespace Korvane::View::UI
