// The battle's score boards: StatsWindow (the base: match clock, finish state, the match's reward
// conditions, Next and Close) and its three mode families — DeathMatchStatsWindow (one table),
// TeamDeathMatchStatsWindow (ally and enemy tables, team scores and outcome) and LastStandStatsWindow (one
// table with the lives left). Rows are keyed data stores refreshed in place every frame (the team window
// every 30th). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/world/game_mode_data.h"
#include "battle/world/player_data.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/collection.h"
#include "uikit/widgets/ui_manager.h"

namespace Korvane::GDI::Matches {
class MatchInfo;
class MatchInfoExtLastStand;
}  // namespace Korvane::GDI::Matches

namespace Korvane::View::UI {

class PlayerUI;

class StatsWindow : public Lumora::UI::SimpleOpenUIWindow {
 public:
  using EState = Battle::GameModes::GameMode::EState;
  using ScoreRecord = Battle::GameModes::ScoreRecord;
  using Row = Lumora::Binding::BindableDataStore;

  std::string _rewardDeliveryKey = "We deliver your rewards";

  PlayerUI* GetPlayerUI();
  Battle::GameModes::GameModeData GameModeData() const;
  std::int32_t MatchMinutesLeft() const;
  std::int32_t MatchSecondsLeft() const;
  bool IsMatchFinish() const;
  bool ShowNextButton() const { return IsMatchFinish(); }
  // The match's reward groups with the local player's progress; throws for a match without them.
  Lumora::Binding::Collection Conditions() const;
  void Next() { Close(); }

  static void Describe(Platform::ClassBuilder<StatsWindow>& c);

 protected:
  void Update() override;
  virtual void CustomUpdate() {}
  // "IsMatchFinish", then "ShowNextButton" once finished or the clock while the match runs.
  void RebindFinishOrClock();

  // Fills one row with the keys every table shows; winState is Win or Defeat for the score preview.
  void SetCommonRecord(Row& row, const ScoreRecord& record, bool win, std::int32_t index);
  // Moves the template out of the container, hides it and refills the container with one row per record.
  void RefillTable(Platform::Transform* container, Row* rowTemplate, const std::vector<ScoreRecord>& records,
                   const std::function<void(Row&, const ScoreRecord&)>& set);
  // Refreshes the active rows under the container in place from the records (no more rows than records).
  void RefreshTable(Platform::Transform* container, const std::vector<ScoreRecord>& records,
                    const std::function<void(Row&, const ScoreRecord&)>& set);

  const GDI::Matches::MatchInfo* _matchInfo = nullptr;
  std::int32_t _recordIndex = 0;
  std::vector<Row*> _playersScoreList;     // reused every refresh
  std::vector<ScoreRecord> _sortedScores;  // reused every refresh
  std::vector<ScoreRecord> _otherScores;   // the team window's enemy table, reused
  // The record each row shows, kept by the window and rewritten in place on refresh; a row whose main
  // object was replaced since gets a new one. Forgotten when a show refills the tables.
  std::vector<std::pair<const Row*, std::shared_ptr<ScoreRecord>>> _rowRecords;

 private:
  std::shared_ptr<ScoreRecord>& RecordOf(Row& row);
};

class DeathMatchStatsWindow : public StatsWindow {
 public:
  Platform::ObjectRef<Platform::Transform> _recordsContainer;
  Platform::ObjectRef<Row> _recordTemplate;

  void Show(bool fromHistory) override;
  // Every player by score, then those who finished after those who did not (stable).
  std::vector<ScoreRecord> GetSortedScore() const;
  void SortScoreInto(std::vector<ScoreRecord>& out) const;
  void SetRecord(Row& row, const ScoreRecord& record);

  static void Describe(Platform::ClassBuilder<DeathMatchStatsWindow>& c);

 protected:
  void CustomUpdate() override;
};

class TeamDeathMatchStatsWindow : public StatsWindow {
 public:
  static constexpr std::int64_t RefreshFrames = 30;  // frames between table refreshes

  Platform::ObjectRef<Platform::Transform> _allyRecordsContainer;
  Platform::ObjectRef<Row> _allyRecordTemplate;
  Platform::ObjectRef<Platform::Transform> _enemyRecordsContainer;
  Platform::ObjectRef<Row> _enemyRecordTemplate;

  bool TeamScoresVisible() const { return true; }
  std::int32_t Team1Score() const;  // the local team's
  std::int32_t Team2Score() const;
  bool IsVictory() const;
  bool IsDraw() const;
  bool IsDefeat() const;

  void Show(bool fromHistory) override;
  void SetRecord(Row& row, const ScoreRecord& record);

  static void Describe(Platform::ClassBuilder<TeamDeathMatchStatsWindow>& c);

 protected:
  void CustomUpdate() override;

 private:
  // Team ids other than 0 and 1 have no score: they neither win nor lose.
  std::int32_t Compare() const;
  void FillTables(bool refresh);
  bool _localWin = false;
};

class LastStandStatsWindow : public StatsWindow {
 public:
  struct LastStandScoreRecord {
    ScoreRecord Score;
    std::int32_t Lives = 0;  // LifesCount - TotalDeaths; 0 or less is out
  };

  Platform::ObjectRef<Platform::Transform> _recordsContainer;
  Platform::ObjectRef<Row> _recordTemplate;

  std::string PlayersCounter() const;
  void Show(bool fromHistory) override;
  std::vector<LastStandScoreRecord> GetSortedScore(bool sortedByLives) const;
  void SetRecord(Row& row, const LastStandScoreRecord& record);

  static void Describe(Platform::ClassBuilder<LastStandStatsWindow>& c);

 protected:
  void CustomUpdate() override;

 private:
  std::int32_t LifesCount() const;
  std::int32_t WinnersCount() const;
  std::int32_t LivesOf(const ScoreRecord& record) const;
  // The table's records in the order of the match state (by lives during play), into the list given.
  void RecordsInto(std::vector<ScoreRecord>& out) const;
  void SetLiveRecord(Row& row, const ScoreRecord& record);  // with the lives the player has left
  const GDI::Matches::MatchInfoExtLastStand* _lastStand = nullptr;
  mutable std::vector<ScoreRecord> _counterScores;  // reused by PlayersCounter
};

}  // namespace Korvane::View::UI
