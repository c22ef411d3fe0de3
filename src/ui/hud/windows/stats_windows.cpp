// The battle's score boards; see stats_windows.h. Main thread only.
#include "ui/hud/windows/stats_windows.h"

#include <algorithm>
#include <memory>

#include "battle/world/match_results.h"
#include "framework/string_format.h"
#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/quests_info.h"
#include "platform/clock.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"
#include "uikit/widgets/items_panel.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI {
namespace {

using Lumora::Binding::BindableDataStore;
using EWinState = Common::Core::BattleResults::EWinState;

// Fills the battle's score tables and keeps them current while a window is open. Show looks up the
// match, forgets the old row records, builds the rows from a template and rebinds the window's
// properties. From then on Update calls CustomUpdate, which rebinds the clock or finish state and,
// once the local session has started, rewrites the existing rows from freshly sorted scores. Both
// paths end in SetCommonRecord, which needs _matchInfo and takes the place from _recordIndex. The
// table helpers restart that index at 0, and the SetRecord methods advance it by one per row.
const GDI::Matches::MatchInfo* LocalMatch() {
  const GDI::GDInfo* info = BattleUI::Context().Info();
  const auto* matches = info != nullptr ? info->Matches() : nullptr;
  return matches != nullptr ? matches->Get<GDI::Matches::MatchInfo>(BattleUI::Context().LocalGame().MatchId())
                            : nullptr;
}

// Builds the pointer with the aliasing constructor over an empty owner, so there is no control
// block: nothing is allocated and the icon is not deleted when the last copy goes. A missing view
// set gives a null pointer.
std::shared_ptr<Platform::Sprite> RankIcon(std::int32_t rank) {
  auto* views = dynamic_cast<View::Entities::ItemViews*>(GameView::ItemViews());
  Platform::Sprite* icon = views != nullptr ? views->UIInfo().GetRankIcon(rank) : nullptr;
  return std::shared_ptr<Platform::Sprite>(std::shared_ptr<void>(), icon);  // the catalogue owns the icon
}

// The active rows under the container, in sibling order, into the reused list.
void CollectRows(Platform::Transform& container, std::vector<BindableDataStore*>& rows) {
  rows.clear();
  for (int i = 0; i < container.childCount(); ++i) {
    Platform::GameObject* child = container.GetChild(i)->gameObject();
    // Inactive children take no record; the next active row gets it instead. This keeps a hidden
    // template out of the table.
    if (!child->activeSelf()) continue;
    if (auto* row = child->GetComponent<BindableDataStore>()) rows.push_back(row);
  }
}

}  // namespace

// [SECTION] StatsWindow

PlayerUI* StatsWindow::GetPlayerUI() {
  // Null when the window's manager is not a PlayerUI, so callers must check.
  return dynamic_cast<PlayerUI*>(Manager());
}

Battle::GameModes::GameModeData StatsWindow::GameModeData() const {
  return BattleUI::Context().LocalGame();
}

std::int32_t StatsWindow::MatchMinutesLeft() const {
  return GameModeData().MatchTimeLeft().Minutes();
}

std::int32_t StatsWindow::MatchSecondsLeft() const {
  return GameModeData().MatchTimeLeft().Seconds();
}

// Ending already counts as finished, so the clock gives way to the Next button before the state
// reaches Done.
bool StatsWindow::IsMatchFinish() const {
  const EState state = GameModeData().State();
  return state == EState::Ending || state == EState::Done;
}

// Rebinds just the properties that can change in the current state. The names must match those
// registered in Describe.
void StatsWindow::RebindFinishOrClock() {
  RebindProperty("IsMatchFinish");
  if (IsMatchFinish()) {
    RebindProperty("ShowNextButton");
  } else {
    static constexpr std::string_view Clock[] = {"MatchMinutesLeft", "MatchSecondsLeft"};
    RebindProperty(Clock);
  }
}

// The base window updates first. Boards hook in through CustomUpdate, so they need not repeat the
// base call.
void StatsWindow::Update() {
  SimpleOpenUIWindow::Update();
  CustomUpdate();
}

// The items carry only group indexes; the text of a row is worked out when the row is bound, so it
// shows the counters of that moment. The binder keeps the raw rewards pointer, so the match data
// must outlive the collection.
Lumora::Binding::Collection StatsWindow::Conditions() const {
  const GDI::Matches::MatchInfo* match = LocalMatch();
  const GDI::Matches::ImmediateRewards* rewards = match != nullptr ? match->Rewards() : nullptr;
  // Also reached when the game data or the match itself is not found, since LocalMatch then
  // returns null.
  if (rewards == nullptr)
    throw Lumora::InvalidOperationException("[StatsWindow] - Conditions: the match has no immediate rewards");
  const auto& groups = rewards->GetGroups(GameModeData().Appearance());
  std::vector<Lumora::Binding::CollectionItem> items;
  for (std::size_t i = 0; i < groups.size(); ++i) items.emplace_back(static_cast<int>(i));
  return Lumora::Binding::Collection(
      std::move(items),
      [rewards](Platform::GameObject& widget, const Lumora::Binding::CollectionItem& item, bool, int) {
        IBattleUIContext& context = BattleUI::Context();
        // The groups are fetched again with the appearance at binding time, which may differ from
        // the one the indexes were made for. Hence the range check below.
        const auto& all = rewards->GetGroups(context.LocalGame().Appearance());
        // A negative index becomes a huge unsigned value, so the single upper bound check rejects
        // it too.
        const auto at = static_cast<std::size_t>(item.Integer());
        auto* row = widget.GetComponent<BindableDataStore>();
        if (row == nullptr || at >= all.size()) return;
        const auto& group = all[at];
        const Battle::PlayerData player = context.LocalPlayerData();
        // A MaxIndex past the 10 counters reads 0.
        const std::uint16_t counter = group.MaxIndex < Common::Core::BattleResults::MatchCounterCount
                                          ? player.MatchCounters[group.MaxIndex]
                                          : 0;
        // Without a last reward the target reads 0. With a counter of 3 and a ConditionCounter of
        // 10 the row ends in "3/10".
        const auto* last = group.MaxReward();
        const std::string name =
            context.Localize(GDI::Quests::EBattleConditionExt::GetLocalisationKey(group.Condition));
        row->SetValue("Description", Lumora::StringFormat("• {0} {1}/{2} ", name, counter,
                                                          last != nullptr ? last->ConditionCounter : 0));
        row->MakeBindReadyAndRebindAll();
      });
}

void StatsWindow::SetCommonRecord(Row& row, const ScoreRecord& record, bool win, std::int32_t index) {
  // A record whose player is not found still fills the whole row, from a default PlayerData.
  // Otherwise a reused row would keep the values of the player it showed before.
  const std::optional<Battle::PlayerData> player = BattleUI::Context().FindPlayer(record.Id);
  const Battle::PlayerData data = player.value_or(Battle::PlayerData{});
  // A reference into _rowRecords: it is valid only until the next RecordOf call, which may erase
  // or add entries.
  std::shared_ptr<ScoreRecord>& held = RecordOf(row);
  *held = record;
  // RecordOf recognises the row by this pointer on the next refresh. Without the assignment each
  // refresh would allocate a new record.
  row.MainObject = held;
  // Plain text: the label shows markup as typed.
  if (!data.Name().IsEmpty()) {
    row.SetText("Name", data.Name().View());
  } else {
    row.SetText("Name", data.Nickname());  // the design data's default name
  }
  row.SetValue("Rank", RankIcon(data.Rank));
  row.SetValue("Level", static_cast<std::int32_t>(data.Level));
  row.SetValue("Kills", static_cast<std::int32_t>(record.Kills));
  row.SetValue("Death", static_cast<std::int32_t>(record.Death));
  row.SetValue("IsLocal", data.IsLocal());
  row.SetValue("Score", static_cast<std::int32_t>(record.Score));
  std::int32_t add = 0;
  if (_matchInfo != nullptr) {
    // The game data is held in a local because settings may refer into it.
    const Battle::GameModes::GameModeData game = GameModeData();
    const auto& settings = game.Settings();
    // The place is clamped before it is narrowed to a byte, since 256 would otherwise wrap to 0
    // and count as first place.
    const std::uint16_t final = Battle::MatchResultManager::CalculateFinalBattleScore(
        *_matchInfo, settings.LinesTeamR() | settings.LinesTeamB(), win ? EWinState::Win : EWinState::Defeat,
        record.Score, static_cast<std::uint8_t>(std::clamp(index, 0, 255)), data.Level);
    // The preview shows the difference, not the total: a final score of 120 for a record of 100
    // gives 20. The subtraction is signed, so a lower final score gives a negative number. Without
    // match info it stays 0.
    add = static_cast<std::int32_t>(final) - record.Score;
  }
  row.SetValue("AddScore", add);
  row.SetValue("IsMatchFinish", IsMatchFinish());
  row.SetValue("BoardPlace", index);
}

// Finds the record by a linear search that needs both the row's address and its main object to
// match. On a miss it drops the stale entry for that address and adds a new one, so a row has at
// most one entry. The caller must then store the record as the row's main object.
std::shared_ptr<StatsWindow::ScoreRecord>& StatsWindow::RecordOf(Row& row) {
  for (auto& [owner, record] : _rowRecords)
    if (owner == &row && row.MainObject.get() == record.get()) return record;
  // A row's address may be reused by a new row; its main object tells them apart.
  std::erase_if(_rowRecords, [&row](const auto& entry) { return entry.first == &row; });
  // Room for two full tables, as the team window shows two, is reserved at the first insertion so
  // that later rows do not regrow the list.
  if (_rowRecords.capacity() < 2 * Battle::GameModes::ScoreTable::Capacity)
    _rowRecords.reserve(2 * Battle::GameModes::ScoreTable::Capacity);
  return _rowRecords.emplace_back(&row, std::make_shared<ScoreRecord>()).second;
}

void StatsWindow::RefillTable(Platform::Transform* container, Row* rowTemplate,
                              const std::vector<ScoreRecord>& records,
                              const std::function<void(Row&, const ScoreRecord&)>& set) {
  if (container == nullptr || rowTemplate == nullptr) return;
  // Restarts the places for this table; the set callbacks count up from here.
  _recordIndex = 0;
  Lumora::UI::AnItemsPanel::RefillItems<Row>(*container, *rowTemplate, records,
                                             [&set](Row& row, const ScoreRecord& r) { set(row, r); });
}

// Works on the rows that exist and neither adds nor removes any, so RefillTable must have built
// them before. Rows and records are paired by position, which means a row may show another player
// after a change of order.
void StatsWindow::RefreshTable(Platform::Transform* container, const std::vector<ScoreRecord>& records,
                               const std::function<void(Row&, const ScoreRecord&)>& set) {
  if (container == nullptr) return;
  CollectRows(*container, _playersScoreList);
  _recordIndex = 0;
  // With 5 rows and 4 records the first 4 rows are rewritten and the fifth keeps its old values;
  // records beyond the last row are not shown.
  const std::size_t n = std::min(_playersScoreList.size(), records.size());
  for (std::size_t i = 0; i < n; ++i) {
    set(*_playersScoreList[i], records[i]);
    // Comes after the callback, so that the widgets are rebound with the new values.
    _playersScoreList[i]->MakeBindReadyAndRebindAll();
  }
}

void StatsWindow::Describe(Platform::ClassBuilder<StatsWindow>& c) {
  // The property names are the strings passed to RebindProperty, so both must change together. The
  // callables "Next" and "Close" run the same method.
  c.Name("Korvane.View.UI.StatsWindow")
      .Base<SimpleOpenUIWindow>()
      .Field("_rewardDeliveryKey", &StatsWindow::_rewardDeliveryKey)
      .Property("MatchMinutesLeft", &StatsWindow::MatchMinutesLeft, {"Bindable"})
      .Property("MatchSecondsLeft", &StatsWindow::MatchSecondsLeft, {"Bindable"})
      .Property("IsMatchFinish", &StatsWindow::IsMatchFinish, {"Bindable"})
      .Property("ShowNextButton", &StatsWindow::ShowNextButton, {"Bindable"})
      .Property("Conditions", &StatsWindow::Conditions, {"Bindable"})
      .Method("Next", &StatsWindow::Next, {"Callable"})
      .Method("Close", &StatsWindow::Next, {"Callable"});
}

// [SECTION] DeathMatchStatsWindow

std::vector<StatsWindow::ScoreRecord> DeathMatchStatsWindow::GetSortedScore() const {
  std::vector<ScoreRecord> records;
  SortScoreInto(records);
  return records;
}

// Sorts twice. The context orders all players by score, deaths and time; the second pass moves
// finishers to the end. It must be stable, because it compares nothing but the finisher flag and
// the score and relies on the first pass for ties. Two players with 50 points and times 2 and 9
// keep that order, and a finisher with 99 still comes after both.
void DeathMatchStatsWindow::SortScoreInto(std::vector<ScoreRecord>& out) const {
  IBattleUIContext& context = BattleUI::Context();
  context.SortedScoresInto(GDI::ScoresSortingOrder::Score_Deaths_Time, -1, out);
  Battle::GameModes::ScoreTable::StableSortInPlace(out,
                                                   [&context](const ScoreRecord& a, const ScoreRecord& b) {
                                                     const auto pa = context.FindPlayer(a.Id);
                                                     const auto pb = context.FindPlayer(b.Id);
                                                     // A record without a player counts as not finished.
                                                     const bool fa = pa && pa->IsFinisher();
                                                     const bool fb = pb && pb->IsFinisher();
                                                     if (fa != fb) return !fa;
                                                     return a.Score > b.Score;
                                                   });
}

void DeathMatchStatsWindow::SetRecord(Row& row, const ScoreRecord& record) {
  const auto* ext =
      _matchInfo != nullptr ? dynamic_cast<const GDI::Matches::MatchInfoExtDM*>(_matchInfo->Ext()) : nullptr;
  // A match without the death-match extension has 0 winners, so each row is previewed as a defeat.
  // With 3 winners, places 0, 1 and 2 are previewed as wins.
  const std::int32_t winners = ext != nullptr ? ext->WinnersCount : 0;
  SetCommonRecord(row, record, _recordIndex < winners, _recordIndex);
  ++_recordIndex;
}

void DeathMatchStatsWindow::Show(bool fromHistory) {
  // Set before the rows are built, because SetRecord reads the winner count and the score preview
  // from it.
  _matchInfo = LocalMatch();
  _rowRecords.clear();
  RefillTable(_recordsContainer.Get(), _recordTemplate.Get(), GetSortedScore(),
              [this](Row& row, const ScoreRecord& r) { SetRecord(row, r); });
  RebindAll();
  StatsWindow::Show(fromHistory);
}

void DeathMatchStatsWindow::CustomUpdate() {
  RebindFinishOrClock();
  // The clock above runs regardless; until the session starts the rows keep what Show gave them.
  if (!BattleUI::Context().IsLocalSessionStarted()) return;
  SortScoreInto(_sortedScores);
  RefreshTable(_recordsContainer.Get(), _sortedScores,
               [this](Row& row, const ScoreRecord& r) { SetRecord(row, r); });
}

void DeathMatchStatsWindow::Describe(Platform::ClassBuilder<DeathMatchStatsWindow>& c) {
  c.Name("Korvane.View.UI.DeathMatchStatsWindow")
      .Base<StatsWindow>()
      .Field("_recordsContainer", &DeathMatchStatsWindow::_recordsContainer)
      .Field("_recordTemplate", &DeathMatchStatsWindow::_recordTemplate);
}

// [SECTION] TeamDeathMatchStatsWindow

std::int32_t TeamDeathMatchStatsWindow::Team1Score() const {
  // The scores are swapped so that the local side comes first: with scores 4 and 9, a local TeamId
  // of 1 makes this 9 and Team2Score 4.
  const auto scores = GameModeData().Score.TeamScores();
  return BattleUI::Context().LocalPlayerData().TeamId != 0 ? scores[1] : scores[0];
}

std::int32_t TeamDeathMatchStatsWindow::Team2Score() const {
  const auto scores = GameModeData().Score.TeamScores();
  return BattleUI::Context().LocalPlayerData().TeamId != 0 ? scores[0] : scores[1];
}

// Gives 1 when the local team leads, -1 when it trails, 0 when level and 2 for a team id above 1.
// The value 2 matches none of IsVictory, IsDraw and IsDefeat. The early return also keeps team and
// 1 - team within the two scores.
std::int32_t TeamDeathMatchStatsWindow::Compare() const {
  const std::uint8_t team = BattleUI::Context().LocalPlayerData().TeamId;
  if (team > 1) return 2;  // no score of its own: neither side
  const auto scores = GameModeData().Score.TeamScores();
  return scores[team] > scores[1 - team] ? 1 : (scores[team] < scores[1 - team] ? -1 : 0);
}

bool TeamDeathMatchStatsWindow::IsVictory() const {
  return Compare() == 1;
}
bool TeamDeathMatchStatsWindow::IsDraw() const {
  return Compare() == 0;
}
bool TeamDeathMatchStatsWindow::IsDefeat() const {
  return Compare() == -1;
}

// _localWin must be set for the table being filled before this runs; one value holds for all rows
// of that table.
void TeamDeathMatchStatsWindow::SetRecord(Row& row, const ScoreRecord& record) {
  SetCommonRecord(row, record, _localWin, _recordIndex);
  row.SetValue("IsWin", _localWin);
  ++_recordIndex;
}

void TeamDeathMatchStatsWindow::FillTables(bool refresh) {
  IBattleUIContext& context = BattleUI::Context();
  const std::uint8_t team = context.LocalPlayerData().TeamId;
  const GDI::ScoresSortingOrder order = GDI::EGameModeExtensions::GetScoresSorting(GameModeData().Mode());
  const auto set = [this](Row& row, const ScoreRecord& r) { SetRecord(row, r); };
  // Each table gets its own flag just before its rows are set, since the callback reads the member
  // when it is called. While the match runs, and after a draw, the flag is false for both tables,
  // so the rows are previewed as defeats.
  _localWin = IsMatchFinish() && IsVictory();
  std::vector<ScoreRecord>& allies = _sortedScores;
  context.SortedScoresInto(order, team, allies);
  if (refresh) {
    RefreshTable(_allyRecordsContainer.Get(), allies, set);
  } else {
    RefillTable(_allyRecordsContainer.Get(), _allyRecordTemplate.Get(), allies, set);
  }
  // The enemy rows win exactly when the local team has lost.
  _localWin = IsMatchFinish() && IsDefeat();
  std::vector<ScoreRecord>& enemies = _otherScores;
  // A team id of 2 would give 1 - 2 = -1, the value the other boards pass to list all players, so
  // ids above 1 get no enemy table.
  if (team <= 1) {
    context.SortedScoresInto(order, 1 - team, enemies);
  } else {
    // The list is reused, so it would otherwise still hold the enemies of an earlier fill.
    enemies.clear();
  }
  if (refresh) {
    RefreshTable(_enemyRecordsContainer.Get(), enemies, set);
  } else {
    RefillTable(_enemyRecordsContainer.Get(), _enemyRecordTemplate.Get(), enemies, set);
  }
}

void TeamDeathMatchStatsWindow::Show(bool fromHistory) {
  _matchInfo = LocalMatch();
  _rowRecords.clear();
  // Builds the rows; the later refreshes only rewrite them.
  FillTables(false);
  RebindAll();
  StatsWindow::Show(fromHistory);
}

void TeamDeathMatchStatsWindow::CustomUpdate() {
  RebindFinishOrClock();
  if (IsMatchFinish()) {
    static constexpr std::string_view Outcome[] = {"IsVictory", "IsDefeat", "IsDraw"};
    RebindProperty(Outcome);
  } else {
    static constexpr std::string_view Scores[] = {"Team1Score", "Team2Score"};
    RebindProperty(Scores);
  }
  if (!BattleUI::Context().IsLocalSessionStarted()) return;
  // Counts the clock's frames, not those since opening: a window opened at frame 31 first
  // refreshes its tables at frame 60. The scores or outcome above are still rebound every frame.
  if (Platform::Clock::Default().FrameCount() % RefreshFrames != 0) return;
  FillTables(true);
}

void TeamDeathMatchStatsWindow::Describe(Platform::ClassBuilder<TeamDeathMatchStatsWindow>& c) {
  c.Name("Korvane.View.UI.TeamDeathMatchStatsWindow")
      .Base<StatsWindow>()
      .Field("_allyRecordsContainer", &TeamDeathMatchStatsWindow::_allyRecordsContainer)
      .Field("_allyRecordTemplate", &TeamDeathMatchStatsWindow::_allyRecordTemplate)
      .Field("_enemyRecordsContainer", &TeamDeathMatchStatsWindow::_enemyRecordsContainer)
      .Field("_enemyRecordTemplate", &TeamDeathMatchStatsWindow::_enemyRecordTemplate)
      .Property("TeamScoresVisible", &TeamDeathMatchStatsWindow::TeamScoresVisible, {"Bindable"})
      .Property("Team1Score", &TeamDeathMatchStatsWindow::Team1Score, {"Bindable"})
      .Property("Team2Score", &TeamDeathMatchStatsWindow::Team2Score, {"Bindable"})
      .Property("IsVictory", &TeamDeathMatchStatsWindow::IsVictory, {"Bindable"})
      .Property("IsDraw", &TeamDeathMatchStatsWindow::IsDraw, {"Bindable"})
      .Property("IsDefeat", &TeamDeathMatchStatsWindow::IsDefeat, {"Bindable"});
}

// [SECTION] LastStandStatsWindow

std::int32_t LastStandStatsWindow::LifesCount() const {
  return _lastStand != nullptr ? _lastStand->LifesCount : 0;
}

std::int32_t LastStandStatsWindow::WinnersCount() const {
  return _lastStand != nullptr ? _lastStand->WinnersCount : 0;
}

// Lives come from the player's TotalDeaths, not from the record's Death. With 3 lives, 1 death
// leaves 2 and 4 deaths give -1. A record without a player keeps the full count.
std::int32_t LastStandStatsWindow::LivesOf(const ScoreRecord& record) const {
  const auto player = BattleUI::Context().FindPlayer(record.Id);
  return LifesCount() - (player ? player->TotalDeaths : 0);
}

std::vector<LastStandStatsWindow::LastStandScoreRecord> LastStandStatsWindow::GetSortedScore(
    bool sortedByLives) const {
  const auto records =
      BattleUI::Context().SortedScores(sortedByLives ? GDI::ScoresSortingOrder::Deaths_Scores_Time
                                                     : GDI::ScoresSortingOrder::Score_Deaths_Time,
                                       -1);
  std::vector<LastStandScoreRecord> out;
  out.reserve(records.size());
  for (const ScoreRecord& r : records) out.push_back({r, LivesOf(r)});
  return out;
}

// The order changes with the state: lives matter during GameLoop, the score in the other states.
void LastStandStatsWindow::RecordsInto(std::vector<ScoreRecord>& out) const {
  const bool byLives = GameModeData().State() == EState::GameLoop;
  BattleUI::Context().SortedScoresInto(
      byLives ? GDI::ScoresSortingOrder::Deaths_Scores_Time : GDI::ScoresSortingOrder::Score_Deaths_Time, -1,
      out);
}

void LastStandStatsWindow::SetRecord(Row& row, const LastStandScoreRecord& record) {
  SetCommonRecord(row, record.Score, _recordIndex < WinnersCount(), _recordIndex);
  row.SetValue("Lives", record.Lives);
  // A player out of lives stays in the table, with the value for a faded row.
  row.SetValue("IsAliveAlpha", record.Lives > 0 ? 1.0f : 0.1f);
  ++_recordIndex;
}

void LastStandStatsWindow::SetLiveRecord(Row& row, const ScoreRecord& record) {
  SetRecord(row, {record, LivesOf(record)});
}

// Counts the players with lives left against the seats of the match settings, not against the
// records present. With 3 lives and two players at 1 and 3 deaths, one is alive, so six seats read
// "1/6". It sorts into its own list so that reading the property leaves the table's records alone.
std::string LastStandStatsWindow::PlayersCounter() const {
  IBattleUIContext& context = BattleUI::Context();
  if (!context.IsLocalSessionStarted()) return {};
  context.SortedScoresInto(GDI::ScoresSortingOrder::Score_Deaths_Time, -1, _counterScores);
  std::int32_t alive = 0;
  for (const ScoreRecord& r : _counterScores) alive += LivesOf(r) > 0;
  const std::int32_t seats = GDI::EPlayerCountExtensions::GetPlayerCount(GameModeData().Settings().Players());
  return Lumora::StringFormat("{0}/{1}", alive, seats);
}

void LastStandStatsWindow::Show(bool fromHistory) {
  _matchInfo = LocalMatch();
  _rowRecords.clear();
  // Must be set before the rows are built, as LivesOf and WinnersCount read it. For another kind
  // of match it is null and both counts are 0.
  _lastStand = _matchInfo != nullptr
                   ? dynamic_cast<const GDI::Matches::MatchInfoExtLastStand*>(_matchInfo->Ext())
                   : nullptr;
  RecordsInto(_sortedScores);
  RefillTable(_recordsContainer.Get(), _recordTemplate.Get(), _sortedScores,
              [this](Row& row, const ScoreRecord& r) { SetLiveRecord(row, r); });
  RebindAll();
  StatsWindow::Show(fromHistory);
}

void LastStandStatsWindow::CustomUpdate() {
  RebindFinishOrClock();
  if (BattleUI::Context().IsLocalSessionStarted()) {
    RecordsInto(_sortedScores);
    RefreshTable(_recordsContainer.Get(), _sortedScores,
                 [this](Row& row, const ScoreRecord& r) { SetLiveRecord(row, r); });
  }
  // Outside the session check on purpose of its result: without a started session the getter
  // returns an empty text, which replaces the old count.
  RebindProperty("PlayersCounter");
}

void LastStandStatsWindow::Describe(Platform::ClassBuilder<LastStandStatsWindow>& c) {
  c.Name("Korvane.View.UI.LastStandStatsWindow")
      .Base<StatsWindow>()
      .Field("_recordsContainer", &LastStandStatsWindow::_recordsContainer)
      .Field("_recordTemplate", &LastStandStatsWindow::_recordTemplate)
      .Property("PlayersCounter", &LastStandStatsWindow::PlayersCounter, {"Bindable"});
}

}  // namespace Korvane::View::UI
