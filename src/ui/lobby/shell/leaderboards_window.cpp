// The leaderboard window base and the leaderboards window; see leaderboards_window.h. Main thread only.
#include "ui/lobby/shell/leaderboards_window.h"

#include <algorithm>
#include <cmath>

#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/icons/ui_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/match_info.h"
#include "platform/clock.h"
#include "platform/ui_widgets.h"
#include "profile/server/fake_leaderboard.h"
#include "profile/server/profile_api.h"
#include "profile/server/profile_client_distributor.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/progression_support.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/widgets/items_panel.h"
#include "uikit/widgets/transform_link.h"

namespace Korvane::View::UI {

using GDI::Matches::EPeriod;
using GDI::Matches::EScoreGroup;
using GDI::Matches::LeaderboardInfo;
using GDI::Matches::LeaderboardRewards;
using GDI::Matches::ScoreGroup;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;
namespace EPeriodExt = GDI::Matches::EPeriodExt;
using Store = Profile::Store::PlayerProfile;

namespace {

double Now() {
  return Platform::Clock::Default().Time();
}

// A board's button carries the board; SelectBoard accepts only boards of the window's own list.
struct BoardRef {
  const LeaderboardInfo* Board = nullptr;
};

// Either member can be missing: a default BoardOf, with no period and null settings, means the id
// was not found, and callers must test both. Settings points into the design data and is not owned
// here.
struct BoardOf {
  std::optional<EPeriod> Period;
  const LeaderboardRewards* Settings = nullptr;
};

// The period and settings of a reply's id: a standalone board (element 240 and up) or a match.
BoardOf FindBoard(GDI::EntityType id) {
  const GDI::GDInfo* info = Progression::Info();
  // Without design data the item stays null. A dynamic_cast of null gives null too, so both
  // branches below end in the empty BoardOf without a check of their own.
  const GDI::TypeInfo* item = info != nullptr ? info->Get(id) : nullptr;
  // The element range picks the type to look for, so an id in the standalone range that resolves
  // to some other type yields nothing instead of being tried as a match.
  if (id.Element() >= LeaderboardInfo::MinIdElement) {
    if (const auto* board = dynamic_cast<const LeaderboardInfo*>(item))
      return {board->Period, board->Settings.get()};
    return {};
  }
  if (const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(item))
    return {match->RewardsRefreshPeriod(), match->MatchLeaderboard()};
  return {};
}

std::string Number(std::int64_t value) {
  return Lumora::StringFormat("{0}", value);
}

}  // namespace

// [SECTION] Base: request, reply and cache

std::unordered_map<std::uint16_t, LeaderboardWindowBase::CacheEntry>& LeaderboardWindowBase::Scores() {
  // One cache is shared by the windows of this base and outlives them, so a reopened window can
  // show held scores at once. It is built on first use and keyed by the raw id; there is no lock,
  // as it is touched on the main thread.
  static std::unordered_map<std::uint16_t, CacheEntry> scores = [] {
    std::unordered_map<std::uint16_t, CacheEntry> map;
    // Reserving up front avoids rehashing while the map stays within CacheCapacity. Nothing here
    // evicts entries, so the size follows the number of different boards asked for.
    map.reserve(CacheCapacity);
    return map;
  }();
  return scores;
}

// Makes a player's nick fit for a text field that reads tags: it walks the UTF-8 text one sequence
// at a time, swaps angle brackets for full-width lookalikes, drops control characters and stops
// after MaxNickCharacters. Running it on its own output changes nothing, which matters because
// nicks pass through it both when a reply is stored and when a row is filled.
std::string LeaderboardWindowBase::PlainNick(const std::string& nick) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < nick.size() && characters < MaxNickCharacters;) {
    const auto lead = static_cast<unsigned char>(nick[i]);
    // The high bits of the lead byte give the length of the sequence. For example 0xC3 >> 5 is
    // 0x6, so two bytes; 0xE2 >> 4 is 0xE, so three. A byte that matches no pattern is taken
    // alone, so the loop still moves forward.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 1;
    if (i + length > nick.size()) break;  // a cut sequence at the end
    if (nick[i] == '<')
      out += "\xEF\xBC\x9C";  // U+FF1C: looks alike, starts no tag
    else if (nick[i] == '>')
      out += "\xEF\xBC\x9E";  // U+FF1E
    else if (lead >= 0x20 || lead >= 0x80)
      out.append(nick, i, length);
    i += length;
    // Characters are counted, not bytes, and a dropped control character counts as well, so the
    // result may be shorter than the limit but not longer.
    ++characters;
  }
  return out;
}

// Called before each request that goes to the server. Without a distributor there is nothing to
// listen to, and the request then ends through EndLoader with the rows held.
void LeaderboardWindowBase::Subscribe() {
  Profile::ProfileClientDistributor* distributor = LobbyRoot::ProfileDistributor();
  if (distributor == nullptr) return;
  // The old subscription goes first, so repeated requests leave one handler and a reply is not
  // processed twice.
  distributor->OnSyncLeaderboard.Unsubscribe(_syncToken);
  // The handler holds an ObjectRef instead of the raw pointer, because the event can fire after
  // the window is gone; Get() then gives null and the reply is ignored.
  const Platform::ObjectRef<LeaderboardWindowBase> self(this);
  _syncToken =
      distributor->OnSyncLeaderboard.Subscribe([self](GDI::EntityType id, const ScoreResult& result) {
        if (LeaderboardWindowBase* window = self.Get())
          window->ProfileDistributor_OnSyncLeaderboard(id, result);
      });
}

// Unsubscribes before the base class tears the window down, and clears the token so that it no
// longer names a live subscription.
void LeaderboardWindowBase::OnDestroy() {
  if (Profile::ProfileClientDistributor* distributor = LobbyRoot::ProfileDistributor())
    distributor->OnSyncLeaderboard.Unsubscribe(_syncToken);
  _syncToken = 0;
  UIWindow::OnDestroy();
}

// Starts the request and lets go of the task. Nobody awaits it, so the coroutine has to handle its
// own errors and check that the window still exists after each wait.
void LeaderboardWindowBase::GetLeaderBoard(GDI::EntityType id) {
  Platform::Task<void> request = GetLeaderBoardAsync(id);
  (void)request;
}

// Shows a board's scores from the cache if they are fresh, otherwise asks the server. The rows do
// not come back through the awaited response: they arrive by the OnSyncLeaderboard event, which
// fills the cache and calls UpdateScore. The response marks the end of the request and lets the
// code below close the loader if no rows came.
Platform::Task<void> LeaderboardWindowBase::GetLeaderBoardAsync(GDI::EntityType id) {
  const Platform::ObjectRef<LeaderboardWindowBase> self(this);
  ShowLoader = true;
  // Each request takes a new number. After a wait, a coroutine whose number is no longer the
  // latest stops, so a quick switch from board A to board B does not let A's request end B's
  // loader.
  const std::uint64_t generation = ++_requestGeneration;
  auto& scores = Scores();
  // An entry counts as fresh when a reply has filled it and it is younger than CacheSeconds. The
  // age alone is not enough, since a pending request also writes a time.
  if (auto it = scores.find(id.RawUid());
      it != scores.end() && it->second.Valid && Now() - it->second.Time < CacheSeconds) {
    // The loader is shown for two frames even on a cache hit, so cached and requested boards go
    // through the same loading state.
    co_await Platform::NextFrame();
    co_await Platform::NextFrame();
    LeaderboardWindowBase* window = self.Get();
    // The loader is left on when a newer request has taken over, because that request now owns it.
    if (window == nullptr || generation != window->_requestGeneration) co_return;
    window->ShowLoader = false;
    // The entry is looked up again because the iterator from before the wait may have been
    // invalidated by an insertion. The copy keeps UpdateScore independent of later changes to the
    // cache.
    const ScoreResult cached = Scores()[id.RawUid()].Result;
    window->UpdateScore(id, cached);
    co_return;
  }
  // Not valid until a reply comes; the result held before stays for the fallback below.
  CacheEntry& entry = scores[id.RawUid()];
  entry.Time = Now();
  entry.Valid = false;
  // Subscribing has to come before the request is sent, or a reply raised early would find no
  // listener.
  Subscribe();
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  if (api == nullptr) {
    // With no api no reply can come, so the loader is ended right here with what is held.
    EndLoader(id);
    co_return;
  }
  Lumora::AsyncApi::ApiTask sent = api->GetLeaderboard(id);
  try {
    const Lumora::AsyncApi::ApiResponse response = co_await sent;
    (void)response;
  } catch (const std::exception& error) {
    // A failed request is logged and then falls through, so it ends the loader the same way as a
    // success without rows.
    Debug::LogException(Modules::Lobby, error);
  }
  // The members may not be touched until this check: the window can have been destroyed while the
  // request was on its way.
  LeaderboardWindowBase* window = self.Get();
  if (window == nullptr || generation != window->_requestGeneration) co_return;
  // A failure, or an Ok whose rows never came: the loader ends with what is held.
  if (!Scores()[id.RawUid()].Valid && window->ShowLoader) window->EndLoader(id);
}

// Ends loading without new data. The map creates an empty entry for an id it has not seen, so the
// window then gets an empty result; after a failed refresh it gets the rows of the earlier reply.
void LeaderboardWindowBase::EndLoader(GDI::EntityType id) {
  ShowLoader = false;
  const ScoreResult held = Scores()[id.RawUid()].Result;
  UpdateScore(id, held);
}

// Turns a server reply into what the window shows: find the board, cap the live rows, let the
// generator complete the list, clean the nicks, store the result in the cache and hand it to
// UpdateScore. The cache is filled for whichever known board the reply names, so it can also serve
// a later visit to that board.
void LeaderboardWindowBase::ProfileDistributor_OnSyncLeaderboard(GDI::EntityType id,
                                                                 const ScoreResult& result) {
  // Other players' rows stay out of the log: it is forwarded off the device.
  Debug::Log(Lumora::StringFormat("[LeaderboardWindowBase] - ProfileDistributor_OnSyncLeaderboard: {0}",
                                  id.ToString()));
  Debug::Log(Lumora::StringFormat(
      "[LeaderboardWindowBase] - ProfileDistributor_OnSyncLeaderboard: rows {0} total {1} me empty:{2}",
      static_cast<std::int64_t>(result.Top.size()), result.TotalScores,
      result.Me.IsEmpty() ? "True" : "False"));
  // The generator needs the period's start and end and the settings' TopFakedScore, so a reply for
  // an unknown board cannot be completed. Returning here leaves the cache entry not valid, and the
  // waiting request then closes the loader.
  const BoardOf board = FindBoard(id);
  if (!board.Period || board.Settings == nullptr) {
    Debug::LogWarning(
        Lumora::StringFormat("[LeaderboardWindowBase] - ProfileDistributor_OnSyncLeaderboard: no board {0} "
                             "in the design data, dropped",
                             id.ToString()));
    return;
  }
  ScoreResult live = result;
  // Capped before the merge, so a very long reply does not make the generator and the row list
  // work through more than MaxLiveRows live rows.
  if (live.Top.size() > MaxLiveRows) live.Top.resize(MaxLiveRows);
  const Store* profile = LobbyRoot::ProfileCache();
  Korvane::Lobby::Core::FakeLeaderboard generator(EPeriodExt::GetStartTime(*board.Period),
                                                  EPeriodExt::GetEndTime(*board.Period), id);
  // The player's own uid goes along with the rows; 0 is passed while no profile is loaded.
  ScoreResult merged = generator.GenerateFakeResult(live, GeneratedRows, board.Settings->TopFakedScore,
                                                    profile != nullptr ? profile->Uid() : 0);
  // Cleaned after the merge, so live and generated rows are treated alike and the cache holds
  // nicks that are ready to show.
  for (ScoreItem& row : merged.Top) row.Nick = PlainNick(row.Nick);
  Debug::Log(Lumora::StringFormat(
      "[ContractWindow]: Get fake leaderboard. \nTop: {0} rows \nMe: place {1} score {2} ",
      static_cast<std::int64_t>(merged.Top.size()), merged.Me.Place, merged.Me.Score));
  // Stored before UpdateScore and with Valid set. The coroutine waiting in GetLeaderBoardAsync
  // reads that flag when its response arrives, and with it set it leaves the loader and the rows
  // alone.
  Scores()[id.RawUid()] = CacheEntry{Now(), true, merged};
  ShowLoader = false;
  UpdateScore(id, merged);
}

void LeaderboardWindowBase::Describe(Platform::ClassBuilder<LeaderboardWindowBase>& c) {
  // Registered as abstract: the base handles request and cache, and a derived window supplies
  // UpdateScore to show the result.
  c.Name("Korvane.View.UI.LeaderboardWindowBase").Base<Lumora::UI::UIWindow>().Abstract();
}

// [SECTION] Window: opening and state

Lobby* LeaderboardsWindow::LobbyManager() {
  return dynamic_cast<Lobby*>(Manager());
}

// Opens the window for a single board, as used for a match. The setting travels as the window's
// opening data, and Show recognises it by its exact pointer type.
void LeaderboardsWindow::Open(const LeaderboardRewards* setting) {
  if (Lumora::UI::UIManager* manager = Manager()) manager->Open(*this, setting);
}

// Opens the window for a list of boards, which Show groups by period. The pointers are kept for as
// long as the window uses them, so the boards must outlive it.
void LeaderboardsWindow::Open(std::vector<const LeaderboardInfo*> boards) {
  if (Lumora::UI::UIManager* manager = Manager()) manager->Open(*this, std::move(boards));
}

// _currentIndex points into _settings, and into _infos as well when the window was opened with
// boards. Null covers an empty list and an index out of range, so callers need just the one null
// check.
const LeaderboardRewards* LeaderboardsWindow::CurrentSetting() const {
  if (_currentIndex < 0 || static_cast<std::size_t>(_currentIndex) >= _settings.size()) return nullptr;
  return _settings[static_cast<std::size_t>(_currentIndex)];
}

std::optional<EPeriod> LeaderboardsWindow::SelectedPeriod() const {
  if (_periods.empty()) return std::nullopt;
  // The index is clamped, so one left over from a longer list still gives a period: with 3
  // periods, index 5 reads entry 2. The empty list was ruled out above, as size() - 1 would wrap
  // around.
  return _periods[std::min<std::size_t>(_periodIndex, _periods.size() - 1)];
}

// Picks the first board of the chosen period in the order of the opening list. Both the pointer
// and the index are set here, and they must keep naming the same board. If none matches, the
// selection stays as it was.
void LeaderboardsWindow::SelectFirstBoardOfPeriod() {
  const std::optional<EPeriod> period = SelectedPeriod();
  for (std::size_t i = 0; i < _infos.size(); ++i) {
    if (period && _infos[i]->Period == *period) {
      _selectedLeaderboard = _infos[i];
      _currentIndex = static_cast<std::int32_t>(i);
      return;
    }
  }
}

// On a fresh opening, rebuilds the window's state from the opening data; when coming back through
// the history it keeps the board, period and mode the player left. In both cases the scores of the
// current board are asked for again, which may be answered from the cache.
void LeaderboardsWindow::Show(bool fromHistory) {
  if (!fromHistory) {
    _currentIndex = 0;
    _showScoreTable = false;
    std::vector<const LeaderboardInfo*> boards;
    bool periodMode = false;
    // std::any_cast on a pointer matches the exact stored type and gives null otherwise, so these
    // branches depend on the types passed by Open. A change of type there has to be repeated here.
    if (const auto* setting = std::any_cast<const LeaderboardRewards*>(&HistoryData())) {
      // A single setting has no board list and no periods. The empty _periods is what later makes
      // the period members return their defaults and StepPeriod do nothing.
      _settings = {*setting};
      _infos.clear();
      _selectedLeaderboard = nullptr;
      _periods.clear();
    } else if (const auto* list = std::any_cast<std::vector<const LeaderboardInfo*>>(&HistoryData())) {
      boards = *list;
      periodMode = true;
    } else if (const auto* group = std::any_cast<const GDI::Matches::MatchGroupInfo*>(&HistoryData())) {
      if (*group != nullptr) boards.assign((*group)->Leaderboards().begin(), (*group)->Leaderboards().end());
      periodMode = true;
    }
    if (periodMode) {
      // Boards without settings are dropped before the lists are built, because the rest of the
      // window reads _infos and _settings without testing their elements.
      std::erase_if(boards, [](const LeaderboardInfo* board) {
        return board == nullptr || board->Settings == nullptr;
      });
      _infos = boards;
      _periodIndex = 0;
      _periods.clear();
      _settings.clear();
      // _settings gets one entry per board in the same order, so _currentIndex is valid for both
      // lists. Filtering or sorting one of them alone would show one board's rewards under
      // another's name.
      for (const LeaderboardInfo* board : _infos) {
        _periods.push_back(board->Period);
        _settings.push_back(board->Settings.get());
      }
      // std::unique removes just neighbouring duplicates, so the sort has to come first. Boards
      // with periods 2, 1, 2 give the period list 1, 2, which is also the order GoNext steps
      // through.
      std::sort(_periods.begin(), _periods.end());
      _periods.erase(std::unique(_periods.begin(), _periods.end()), _periods.end());
      SelectFirstBoardOfPeriod();
    }
  }
  // The prefab is a template in the window itself; it is switched off so that it does not show as
  // an extra row.
  if (LeaderboardScoreGroupViewModel* prefab = _recordPrefab.Get()) prefab->gameObject()->SetActive(false);
  if (const LeaderboardRewards* setting = CurrentSetting()) GetLeaderBoard(setting->Id);
  UIWindow::Show(fromHistory);
}

// [SECTION] Window: bound members

LeaderboardsWindow::EState LeaderboardsWindow::WindowState() const {
  // Loading wins over the mode, so _showScoreTable can already be switched while the loader still
  // covers the old rows.
  if (ShowLoader) return EState::Loading;
  return _showScoreTable ? EState::Scores : EState::Rewards;
}

std::int32_t LeaderboardsWindow::Period() const {
  const std::optional<EPeriod> period = SelectedPeriod();
  // 0 stands for having no period, as with a window opened for a single setting.
  return period ? static_cast<std::int32_t>(*period) : 0;
}

// True when the profile holds an unclaimed reward for the current board. It also blocks SwitchMode
// and decides whether the claim popup opens.
bool LeaderboardsWindow::WaitingClaim() const {
  const Store* profile = LobbyRoot::ProfileCache();
  const LeaderboardRewards* setting = CurrentSetting();
  return profile != nullptr && setting != nullptr && profile->Matches().IsLeaderboardRewardReady(setting->Id);
}

std::string LeaderboardsWindow::LeaderboardName() const {
  const std::optional<EPeriod> period = SelectedPeriod();
  if (!period) return {};
  std::string name = Progression::Localize(EPeriodExt::GetLocalizationKey(*period));
  // The season board also shows its number: with LeaderboardSeason() at 7 the localized name is
  // followed by " 7". Missing design data gives 0.
  if (*period == EPeriod::Season) {
    const GDI::GDInfo* info = Progression::Info();
    const auto* matches = info != nullptr ? info->Matches() : nullptr;
    name += " " + Number(matches != nullptr ? matches->LeaderboardSeason() : 0);
  }
  return name;
}

// A match window has exactly one setting, whose id lies below the range of the standalone boards.
// Play relies on this check before it reads _settings[0].
bool LeaderboardsWindow::IsMatch() const {
  if (_settings.size() != 1 || _settings[0] == nullptr) return false;
  const std::uint8_t element = _settings[0]->Id.Element();
  return element >= 1 && element <= 239;
}

std::int32_t LeaderboardsWindow::State() const {
  const std::optional<EPeriod> period = SelectedPeriod();
  return period ? static_cast<std::int32_t>(EPeriodExt::GetBoardState(*period)) : 0;
}

// Counts the day that has begun as a full one: 36 hours left is 1 whole day plus 1, so 2, and 5
// hours left gives 1.
std::int32_t LeaderboardsWindow::DaysLeftUntil(std::int64_t ticksLeft) {
  return static_cast<std::int32_t>(ticksLeft / Lumora::DateTime::TicksPerDay) + 1;
}

// Shows hours and minutes within the day. One minute is added before the division, so 59 min 30 s
// becomes 60 whole minutes and reads 01:00. Whole days are cut off by the % 24: 25 h 10 min gives
// 1511 minutes and reads 01:11. A period long over is held at 00:00.
std::string LeaderboardsWindow::TimeLeftUntil(std::int64_t ticksLeft) {
  const std::int64_t minutes = std::max<std::int64_t>(0, ticksLeft + 60 * Lumora::DateTime::TicksPerSecond) /
                               (60 * Lumora::DateTime::TicksPerSecond);
  return Lumora::StringFormat(" {0:00}:{1:00}", (minutes / 60) % 24, minutes % 60);
}

std::int32_t LeaderboardsWindow::DaysLeft() const {
  const std::optional<EPeriod> period = SelectedPeriod();
  if (!period) return 0;
  return DaysLeftUntil(EPeriodExt::GetEndTime(*period).Ticks - EPeriodExt::UtcNow().Ticks);
}

std::string LeaderboardsWindow::TimeLeft() const {
  const std::optional<EPeriod> period = SelectedPeriod();
  if (!period) return {};
  return TimeLeftUntil(EPeriodExt::GetEndTime(*period).Ticks - EPeriodExt::UtcNow().Ticks);
}

// The MyReward members read the group that UpdateScore stored for the player. A packed 0 stands
// for no group, and the matching Exist member tells the view whether there is a reward to draw.
std::int64_t LeaderboardsWindow::MyReward1() const {
  return _myScoreGroup ? static_cast<std::int64_t>(_myScoreGroup->Reward1.Pack()) : 0;
}
std::int64_t LeaderboardsWindow::MyReward2() const {
  return _myScoreGroup ? static_cast<std::int64_t>(_myScoreGroup->Reward2.Pack()) : 0;
}
std::int64_t LeaderboardsWindow::MyReward3() const {
  return _myScoreGroup ? static_cast<std::int64_t>(_myScoreGroup->Reward3.Pack()) : 0;
}
bool LeaderboardsWindow::MyReward1Exist() const {
  return _myScoreGroup && !_myScoreGroup->Reward1.IsEmpty();
}
bool LeaderboardsWindow::MyReward2Exist() const {
  return _myScoreGroup && !_myScoreGroup->Reward2.IsEmpty();
}
bool LeaderboardsWindow::MyReward3Exist() const {
  return _myScoreGroup && !_myScoreGroup->Reward3.IsEmpty();
}

Platform::Sprite* LeaderboardsWindow::MyGroupIcon() const {
  const UIInfo* icons = Progression::Icons();
  if (_me.IsEmpty() || icons == nullptr) return nullptr;
  // A player with a score but no reached group gets the icon for None; a player without a score
  // gets no icon at all.
  return icons->GetLeagueIcon(_myScoreGroup ? _myScoreGroup->LeagueImage : GDI::Matches::ELeagueImage::None);
}

// The label depends on how the group is reached: a percent group with value 10 reads as the
// localized word for top and "10%", a score group has its own localized name, and a place group
// with value 3 reads "Place 3". A type outside the known ones also ends in the place form.
std::string LeaderboardsWindow::GroupName(const ScoreGroup& group) {
  switch (group.Type) {
    case EScoreGroup::TopPercent:
      return Lumora::StringFormat("{0} {1}%", Progression::Localize("Common/Dict/Top"), group.Value);
    case EScoreGroup::Score:
      return Progression::Localize(group.NameLocalizationKey);
    case EScoreGroup::TopPlace:
      break;
  }
  return Lumora::StringFormat("Place {0}", group.Value);
}

std::string LeaderboardsWindow::MyGroupName() const {
  if (_me.IsEmpty() || !_myScoreGroup) return {};
  return GroupName(*_myScoreGroup);
}

// ValueString may throw, and this is called from a binding, so the exception is turned into the
// same dashes that are shown for no group.
std::string LeaderboardsWindow::MyReward() const {
  if (_me.IsEmpty() || !_myScoreGroup) return "--";
  try {
    return _myScoreGroup->ValueString();
  } catch (const std::exception&) {
    return "--";  // a group type the data does not know
  }
}

std::string LeaderboardsWindow::MyPlace() const {
  return _me.IsEmpty() ? "--" : Number(_me.Place);
}
std::string LeaderboardsWindow::MyScore() const {
  return _me.IsEmpty() ? "--" : Number(_me.Score);
}
// Takes the front row as the leader, so the result depends on the rows being in ranking order. An
// empty table gives an empty name, and a score of 0 in the next method.
std::string LeaderboardsWindow::FirstPlayerName() const {
  return _scoreTable.Top.empty() ? std::string() : _scoreTable.Top.front().Nick;
}
std::int32_t LeaderboardsWindow::FirstPlayerScore() const {
  return _scoreTable.Top.empty() ? 0 : _scoreTable.Top.front().Score;
}

// The front entry of Rewards is the one shown as the board's main prize, here and in the two
// methods below. An empty list or no current board gives 0.
std::int64_t LeaderboardsWindow::Reward1Packed() const {
  const LeaderboardRewards* setting = CurrentSetting();
  return setting != nullptr && !setting->Rewards.empty()
             ? static_cast<std::int64_t>(setting->Rewards.front().Reward1.Pack())
             : 0;
}
std::int64_t LeaderboardsWindow::Reward2Packed() const {
  const LeaderboardRewards* setting = CurrentSetting();
  return setting != nullptr && !setting->Rewards.empty()
             ? static_cast<std::int64_t>(setting->Rewards.front().Reward2.Pack())
             : 0;
}
std::int64_t LeaderboardsWindow::Reward3Packed() const {
  const LeaderboardRewards* setting = CurrentSetting();
  return setting != nullptr && !setting->Rewards.empty()
             ? static_cast<std::int64_t>(setting->Rewards.front().Reward3.Pack())
             : 0;
}

Platform::Sprite* LeaderboardsWindow::PlayerIcon() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr ? icons->GetRandomPlayerIcon() : nullptr;
}

std::int32_t LeaderboardsWindow::FirstLeagueScore() const {
  const LeaderboardRewards* setting = CurrentSetting();
  // Reads the last reward group, where the others above read the first: its value is the threshold
  // shown as the goal for entering the groups.
  return setting != nullptr && !setting->Rewards.empty()
             ? static_cast<std::int32_t>(setting->Rewards.back().Value)
             : 0;
}

// The two numbers fill one localized text in this order: the player's score, then the goal. With
// no score yet and a goal of 500 they are 0 and 500.
Lumora::Binding::TemplateArgs LeaderboardsWindow::FirstLeagueScoreLeft() const {
  return {static_cast<std::int64_t>(_me.IsEmpty() ? 0 : _me.Score),
          static_cast<std::int64_t>(FirstLeagueScore())};
}

// Builds one button for each board of the selected period, in list order. With no period the
// collection is empty.
Lumora::Binding::Collection LeaderboardsWindow::TopMenuButtons() {
  std::vector<Lumora::Binding::CollectionItem> items;
  const std::optional<EPeriod> period = SelectedPeriod();
  for (const LeaderboardInfo* board : _infos)
    if (period && board->Period == *period) items.emplace_back(std::make_shared<BoardRef>(BoardRef{board}));
  // The setup function is kept by the collection and may run later than this call, so it reaches
  // the window through an ObjectRef.
  const Platform::ObjectRef<LeaderboardsWindow> self(this);
  return Lumora::Binding::Collection(
      std::move(items),
      [self](Platform::GameObject& button, const Lumora::Binding::CollectionItem& item, bool, int) {
        LeaderboardsWindow* window = self.Get();
        const BoardRef* ref = item.As<BoardRef>();
        if (window != nullptr && ref != nullptr && ref->Board != nullptr)
          window->SetupTopMenuButton(button, *ref->Board);
      });
}

void LeaderboardsWindow::SetupTopMenuButton(Platform::GameObject& button, const LeaderboardInfo& board) {
  auto* store = button.GetComponent<Lumora::Binding::BindableDataStore>();
  if (store == nullptr) return;
  // Compares addresses, not contents. This works because both pointers come from _infos, so the
  // same board has the same address.
  store->SetValue("IsActive", &board == _selectedLeaderboard);
  store->SetValue("Name", Progression::Localize(board.NameLocalizationKey()));
  const UIInfo* icons = Progression::Icons();
  std::shared_ptr<Platform::Sprite> icon;
  // IconIndex comes from the design data and is checked against the icon list; outside it the
  // button gets an empty icon.
  if (icons != nullptr && board.IconIndex < icons->LeaderboardIcons().size())
    icon = icons->LeaderboardIcons()[board.IconIndex];
  store->SetValue("Icon", icon);
  // SelectBoard reads this object back as a BoardRef, so the type stored here and the cast there
  // have to stay the same.
  store->MainObject = std::make_shared<BoardRef>(BoardRef{&board});
  const Platform::ObjectRef<LeaderboardsWindow> self(this);
  store->Click = [self](Lumora::Binding::BindableDataStore& clicked) {
    if (LeaderboardsWindow* window = self.Get()) window->SelectBoard(clicked.gameObject());
  };
  // Rebinding comes after the values and the click handler are set, so the button is drawn once
  // with its complete data.
  store->MakeBindReadyAndRebindAll();
  button.name = board.Name + "Button";
}

// [SECTION] Window: scores and rows

void LeaderboardsWindow::SetScoreRecord(Lumora::Binding::BindableDataStore& row, const ScoreItem& item) {
  // The row keeps its own copy of the item, so it does not depend on _scoreTable, which the next
  // UpdateScore replaces.
  row.MainObject = std::make_shared<ScoreItem>(item);
  row.SetValue("MyScore", false);
  row.SetValue("Place", item.Place);
  row.SetValue("Score", item.Score);
  row.SetValue("Nick", PlainNick(item.Nick));
  row.SetValue("KD", item.KD());
  row.SetValue("Kills", item.Kills);
  row.SetValue("Headshots", item.Deaths);
  row.MakeBindReadyAndRebindAll();
  // When this row is the player's own, the separate record of the player is linked to it and takes
  // its transform as origin. UpdateScore has to set _me before the rows are filled, or the
  // comparison would use the previous board's player.
  if (item.Equals(_me)) {
    if (Lumora::Binding::BindableDataStore* mine = _myRecord.Get())
      if (auto* link = mine->gameObject()->GetComponent<Korvane::Battle::TransformLink>())
        link->SetOrigin(&row.gameObject()->transform());
  }
}

// Fills the separate record that shows the player's own score beside the list. It reads _me and
// _scoreTable, so UpdateScore calls it after both are set.
void LeaderboardsWindow::FillMyRecord() {
  Lumora::Binding::BindableDataStore* mine = _myRecord.Get();
  // With no score of the player there is nothing to fill; UpdateScore has already hidden the
  // record.
  if (mine == nullptr || _me.IsEmpty()) return;
  const Store* profile = LobbyRoot::ProfileCache();
  mine->MainObject = std::make_shared<ScoreResult>(_scoreTable);
  mine->SetValue("MyScore", true);
  mine->SetValue("Place", _me.Place);
  mine->SetValue("Score", _me.Score);
  mine->SetValue("KD", _me.KD());
  mine->SetValue("Kills", _me.Kills);
  mine->SetValue("Headshots", _me.Deaths);
  // The name comes from the local profile instead of the reply, and is empty while no profile is
  // loaded or no nick is set.
  mine->SetValue("Nick", profile != nullptr ? profile->NickName().value_or("") : std::string());
  mine->MakeBindReadyAndRebindAll();
}

// Fills one reward row and decides whether it is the one to highlight. Rows do not know their
// position, so _index counts them; UpdateScore resets it before each refill, and the rows must be
// filled in the order of Rewards.
void LeaderboardsWindow::SetRewardRecord(LeaderboardScoreGroupViewModel& row, const ScoreGroup& group) {
  const std::int32_t i = _index++;
  const LeaderboardRewards* setting = CurrentSetting();
  const Store* profile = LobbyRoot::ProfileCache();
  const std::optional<std::int32_t> waiting = profile != nullptr && setting != nullptr
                                                  ? profile->Matches().GetLeaderboardReward(setting->Id)
                                                  : std::nullopt;
  bool reached = false;
  // A reward waiting to be claimed fixes the row by its index. It takes priority over the live
  // score, which may already belong to the next period.
  if (waiting) {
    reached = i == *waiting;
  } else if (!_me.IsEmpty() && setting != nullptr) {
    const std::int32_t total = _scoreTable.TotalScores;
    // Groups can be nested: a place that reaches the top 10% also reaches the top 50%. Just the
    // row where the reached groups begin is marked: if groups 2 and 3 are reached and group 1 is
    // not, row 2 is the one.
    reached = setting->IsGroupReached(i, _me.Score, _me.Place, total) &&
              !setting->IsGroupReached(i - 1, _me.Score, _me.Place, total);
  }
  // Remembered for SetScrollCentring, which scrolls the list to this row one frame later.
  if (reached) _reachedRewardIndex = i;
  // The even rows get the offset flag, so neighbouring rows can be told apart.
  row.Setup(group, reached, i % 2 == 0);
}

// Takes a result for the current board, stores it with the player's group, refills the list of the
// active mode and rebinds the window. Replies, cache hits, failed requests and mode switches all
// end here.
void LeaderboardsWindow::UpdateScore(GDI::EntityType id, const ScoreResult& result) {
  const LeaderboardRewards* setting = CurrentSetting();
  // A late reply for a board the player has left is not shown; it stays in the cache for the next
  // visit.
  if (setting == nullptr || id != setting->Id) return;
  _scoreTable = result;
  // Both counters restart before the rows are filled. Without it the second refill would number
  // its rows on from the first, and the highlight would be looked up for the wrong groups.
  _reachedRewardIndex = 0;
  _index = 0;
  _me = result.Me;
  const ScoreGroup* group = setting->GetReachedGroup(_me.Score, _me.Place, _scoreTable.TotalScores);
  // The group is copied, so the MyReward members do not depend on the settings staying where they
  // are. No reached group clears the one from the board before.
  _myScoreGroup = group != nullptr ? std::optional<ScoreGroup>(*group) : std::nullopt;
  if (Lumora::Binding::BindableDataStore* mine = _myRecord.Get())
    mine->gameObject()->SetActive(!_me.IsEmpty());
  if (_showScoreTable) {
    FillMyRecord();
    CustomUI::CustomScrollRect* list = _scoreRecordsContainer.Get();
    Lumora::Binding::BindableDataStore* prefab = _scoreRecordPrefab.Get();
    if (list != nullptr && list->content() != nullptr && prefab != nullptr)
      Lumora::UI::AnItemsPanel::RefillItems(*list->content()->transform(), *prefab, _scoreTable.Top,
                                            [this](Lumora::Binding::BindableDataStore& row,
                                                   const ScoreItem& item) { SetScoreRecord(row, item); });
  } else {
    CustomUI::CustomScrollRect* list = _recordsContainer.Get();
    LeaderboardScoreGroupViewModel* prefab = _recordPrefab.Get();
    if (list != nullptr && list->content() != nullptr && prefab != nullptr)
      Lumora::UI::AnItemsPanel::RefillItems(
          *list->content()->transform(), *prefab, setting->Rewards,
          [this](LeaderboardScoreGroupViewModel& row, const ScoreGroup& g) { SetRewardRecord(row, g); });
  }
  // Started once the rows exist and not awaited; it moves the list on the next frame, after the
  // rebind below.
  Platform::Task<void> centring = SetScrollCentring();
  (void)centring;
  WindowRebindAll();
}

// Scrolls the active list so that the player's row, or the reached reward, sits near the middle of
// the view.
Platform::Task<void> LeaderboardsWindow::SetScrollCentring() {
  const Platform::ObjectRef<LeaderboardsWindow> self(this);
  // The new rows need a frame to be laid out; read at once, the content height could still be that
  // of the old list.
  co_await Platform::NextFrame();
  LeaderboardsWindow* window = self.Get();
  if (window == nullptr) co_return;
  CustomUI::CustomScrollRect* list =
      window->_showScoreTable ? window->_scoreRecordsContainer.Get() : window->_recordsContainer.Get();
  Platform::RectTransform* content = list != nullptr ? list->content() : nullptr;
  if (content == nullptr) co_return;
  const Platform::RectTransform* viewport = list->viewport();
  // A list without a viewport of its own is measured by its own rectangle.
  if (viewport == nullptr) viewport = list->gameObject()->GetComponent<Platform::RectTransform>();
  const float height = content->RectSize().y;
  const int count = content->transform()->childCount();
  const float view = viewport != nullptr ? viewport->RectSize().y : 0.0f;
  // Places count from 1 and rows from 0, hence the minus one. The reward index already counts from
  // 0.
  const std::int32_t row = window->_showScoreTable ? window->_me.Place - 1 : window->_reachedRewardIndex;
  // The row's offset is its index times the average row height, less half a view. With 20 rows, a
  // height of 2000 and a view of 600, row 9 gives 900 - 300 = 600; row 1 would give -200 and is
  // held at 0, and row 19 would give 1600 and is held at 1400, the end of the list. The test that
  // the height exceeds the view also keeps the clamp's upper bound above its lower one.
  float y = 0.0f;
  // No rows, or nothing to scroll: the top.
  if (count > 0 && height > view)
    y = std::clamp(height / static_cast<float>(count) * static_cast<float>(row) - view * 0.5f, 0.0f,
                   height - view);
  content->anchoredPosition.y = y;
}

// [SECTION] Window: claim, periods, boards, mode, play

void LeaderboardsWindow::MakeBindReadyAndRebindAll() {
  // The base binds the window first, so the popup opens over a window that already shows its data.
  UIWindow::MakeBindReadyAndRebindAll();
  CheckLeaderboardIsWaitingClaim();
}

// Opens the claim popup when the current board has a reward waiting. The popup names the group and
// shows its icon, and its right button leads to Claim.
void LeaderboardsWindow::CheckLeaderboardIsWaitingClaim() {
  const Store* profile = LobbyRoot::ProfileCache();
  const LeaderboardRewards* setting = CurrentSetting();
  ChoosePopupView* popup = _claimLeaderboardPopup.Get();
  if (!WaitingClaim() || profile == nullptr || setting == nullptr || popup == nullptr) return;
  const std::optional<std::int32_t> index = profile->Matches().GetLeaderboardReward(setting->Id);
  if (!index) return;
  // An index outside the current reward list leaves the default group, so the popup still opens
  // and the reward can be claimed.
  ScoreGroup group;
  if (*index >= 0 && static_cast<std::size_t>(*index) < setting->Rewards.size())
    group = setting->Rewards[static_cast<std::size_t>(*index)];
  ChoosePopupView::Data data;
  if (const UIInfo* icons = Progression::Icons())
    if (Platform::Sprite* sprite = icons->GetLeagueIcon(group.LeagueImage))
      data.MessageIcon = Lumora::Binding::SpriteHandle(Lumora::Binding::SpriteHandle(), sprite);  // not owned
  data.MessageParams = TemplateArgs{Progression::Localize(group.NameLocalizationKey)};
  const Platform::ObjectRef<LeaderboardsWindow> self(this);
  // The popup can outlast the window, so its action goes through an ObjectRef and does nothing
  // once the window is gone.
  data.OnRightСhoiceClick = PopupAction(this, [self] {
    if (LeaderboardsWindow* window = self.Get()) window->Claim();
  });
  popup->Open(data);
}

// Sends the claim for the current board without waiting for it. The flag stops a second click from
// sending another claim until the first has ended.
void LeaderboardsWindow::Claim() {
  const LeaderboardRewards* setting = CurrentSetting();
  Profile::Api::IProfileApi* api = LobbyRoot::ProfileApi();
  if (setting == nullptr || api == nullptr || _claimInFlight) return;  // one claim on its way
  _claimInFlight = true;
  const Platform::ObjectRef<LeaderboardsWindow> self(this);
  // The lambda captures nothing and takes its data as parameters. Parameters are copied or moved
  // into the coroutine frame, while captures would live in this temporary lambda, which is gone
  // before the reply arrives.
  Platform::Task<void> claim = [](Lumora::AsyncApi::ApiTask sent,
                                  Platform::ObjectRef<LeaderboardsWindow> owner) -> Platform::Task<void> {
    try {
      const Lumora::AsyncApi::ApiResponse response = co_await sent;
      (void)response;  // the server pays and syncs the profile
    } catch (const std::exception& error) {
      Debug::LogException(Modules::Lobby, error);
    }
    // Reached after success and after a logged failure alike, so a failed claim can be tried
    // again.
    if (LeaderboardsWindow* window = owner.Get()) window->_claimInFlight = false;
  }(api->ClaimLeaderboard(setting->Id), self);
  (void)claim;
}

void LeaderboardsWindow::StepPeriod(int direction) {
  if (_periods.empty()) return;  // the match board has no periods
  const auto n = static_cast<int>(_periods.size());
  // Wraps around at both ends. With 3 periods, stepping back from 0 gives (0 - 1 + 3) % 3 = 2, and
  // stepping on from 2 gives 6 % 3 = 0. Adding n keeps the left side of % from going negative,
  // which holds for steps down to -n.
  _periodIndex = static_cast<std::uint8_t>((static_cast<int>(_periodIndex) + direction + n) % n);
  // Moves the selection before the rebind and the request, since both read the current board.
  SelectFirstBoardOfPeriod();
  static constexpr std::string_view Names[] = {"WaitingClaim", "LessThanDayLeft", "DaysLeft",      "TimeLeft",
                                               "State",        "LeaderboardName", "TopMenuButtons"};
  RebindProperty(std::span<const std::string_view>(Names));
  if (const LeaderboardRewards* setting = CurrentSetting()) GetLeaderBoard(setting->Id);
  // Rebound after the request has started, because the request sets ShowLoader, which WindowState
  // reads.
  RebindProperty("WindowState");
}

void LeaderboardsWindow::GoNext() {
  StepPeriod(1);
}
void LeaderboardsWindow::GoPrev() {
  StepPeriod(-1);
}

// Handles a click on a board button: it makes that board current, clears both lists, goes back to
// the rewards mode and asks for the scores.
void LeaderboardsWindow::SelectBoard(Platform::GameObject* button) {
  auto* store = button != nullptr ? button->GetComponent<Lumora::Binding::BindableDataStore>() : nullptr;
  const auto* ref = store != nullptr ? static_cast<const BoardRef*>(store->MainObject.get()) : nullptr;
  // Only a board of this window's own list: the button's object is trusted no further.
  const auto it = ref != nullptr ? std::find(_infos.begin(), _infos.end(), ref->Board) : _infos.end();
  if (it == _infos.end()) {
    Debug::LogWarning("[LeaderboardsWindow] - SelectBoard: the button holds no board of this window");
    return;
  }
  _selectedLeaderboard = *it;
  // The position in _infos is also the position in _settings, so CurrentSetting now gives this
  // board's rewards.
  _currentIndex = static_cast<std::int32_t>(it - _infos.begin());
  // Both lists are cleared, not just the visible one, so rows of the previous board do not show up
  // while the new scores load or after a switch of mode.
  if (CustomUI::CustomScrollRect* list = _recordsContainer.Get();
      list != nullptr && list->content() != nullptr)
    Lumora::UI::AnItemsPanel::ClearContainer(*list->content()->transform());
  if (CustomUI::CustomScrollRect* list = _scoreRecordsContainer.Get();
      list != nullptr && list->content() != nullptr)
    Lumora::UI::AnItemsPanel::ClearContainer(*list->content()->transform());
  _showScoreTable = false;
  static constexpr std::string_view Names[] = {"DaysLeft", "ShowScoreTable", "TopMenuButtons"};
  RebindProperty(std::span<const std::string_view>(Names));
  if (const LeaderboardRewards* setting = CurrentSetting()) GetLeaderBoard(setting->Id);
  RebindProperty("WindowState");
}

void LeaderboardsWindow::SwitchMode() {
  // While a reward waits to be claimed the window stays in its present mode.
  if (WaitingClaim()) return;
  Platform::Task<void> mode = SwitchModeAsync();
  (void)mode;
}

// Switches between rewards and scores without a new request: it shows the loader for two frames
// and then fills the other list from the result already held.
Platform::Task<void> LeaderboardsWindow::SwitchModeAsync() {
  const Platform::ObjectRef<LeaderboardsWindow> self(this);
  _showScoreTable = !_showScoreTable;
  RebindProperty("ShowScoreTable");
  ShowLoader = true;
  RebindProperty("WindowState");
  co_await Platform::NextFrame();
  co_await Platform::NextFrame();
  LeaderboardsWindow* window = self.Get();
  if (window == nullptr) co_return;
  window->ShowLoader = false;
  if (const LeaderboardRewards* setting = window->CurrentSetting()) {
    // A copy, because UpdateScore assigns its argument to _scoreTable; passing the member itself
    // would make source and target the same object.
    const ScoreResult held = window->_scoreTable;
    window->UpdateScore(setting->Id, held);
  }
}

void LeaderboardsWindow::Play() {
  const Common::Engine::StateManager* states = Common::Engine::Game::StateManager();
  // Nothing starts during a load, so a second click cannot start a match twice over. IsMatch also
  // guarantees that _settings[0] exists and is not null for the call below.
  if ((states != nullptr && states->IsLoading()) || !IsMatch()) return;
  Lobby* lobby = LobbyManager();
  const Store* profile = LobbyRoot::ProfileCache();
  if (lobby != nullptr && profile != nullptr) lobby->StartMatch(profile->Uid(), _settings[0]->Id);
}

// Publishes the members to the binding system by name. The names given to RebindProperty in this
// class must match the strings here, so a rename has to be made in both places.
void LeaderboardsWindow::Describe(Platform::ClassBuilder<LeaderboardsWindow>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  const std::initializer_list<std::string> callable = {"Callable"};
  using W = LeaderboardsWindow;
  c.Name("Korvane.View.UI.LeaderboardsWindow")
      .Base<LeaderboardWindowBase>()
      .Field("_claimLeaderboardPopup", &W::_claimLeaderboardPopup)
      .Field("_recordsContainer", &W::_recordsContainer)
      .Field("_recordPrefab", &W::_recordPrefab)
      .Field("_scoreRecordsContainer", &W::_scoreRecordsContainer)
      .Field("_scoreRecordPrefab", &W::_scoreRecordPrefab)
      .Field("_myRecord", &W::_myRecord)
      .Property("WindowState", &W::WindowState, bindable)
      .Property("Period", &W::Period, bindable)
      .Property("WaitingClaim", &W::WaitingClaim, bindable)
      .Property("LeaderboardName", &W::LeaderboardName, bindable)
      .Property("IsMatch", &W::IsMatch, bindable)
      .Property("ShowScoreTable", &W::ShowScoreTable, bindable)
      .Property("IsManyBoards", &W::IsManyBoards, bindable)
      .Property("State", &W::State, bindable)
      .Property("DaysLeft", &W::DaysLeft, bindable)
      .Property("LessThanDayLeft", &W::LessThanDayLeft, bindable)
      .Property("TimeLeft", &W::TimeLeft, bindable)
      .Property("IsMeHaveLeague", &W::IsMeHaveLeague, bindable)
      .Property("MyReward1", &W::MyReward1, bindable)
      .Property("MyReward2", &W::MyReward2, bindable)
      .Property("MyReward3", &W::MyReward3, bindable)
      .Property("MyReward1Exist", &W::MyReward1Exist, bindable)
      .Property("MyReward2Exist", &W::MyReward2Exist, bindable)
      .Property("MyReward3Exist", &W::MyReward3Exist, bindable)
      .Property("MyGroupIcon", &W::MyGroupIcon, bindable)
      .Property("MyGroupName", &W::MyGroupName, bindable)
      .Property("MyReward", &W::MyReward, bindable)
      .Property("MyPlace", &W::MyPlace, bindable)
      .Property("MyScore", &W::MyScore, bindable)
      .Property("FirstPlayerName", &W::FirstPlayerName, bindable)
      .Property("FirstPlayerScore", &W::FirstPlayerScore, bindable)
      .Property("Reward1Packed", &W::Reward1Packed, bindable)
      .Property("Reward2Packed", &W::Reward2Packed, bindable)
      .Property("Reward3Packed", &W::Reward3Packed, bindable)
      .Property("PlayerIcon", &W::PlayerIcon, bindable)
      .Method("TopMenuButtons", &W::TopMenuButtons, bindable)
      .Property("FirstLeagueScore", &W::FirstLeagueScore, bindable)
      .Property("FirstLeagueScoreLeft", &W::FirstLeagueScoreLeft, bindable)
      .Method("GoNext", &W::GoNext, callable)
      .Method("GoPrev", &W::GoPrev, callable)
      .Method("SelectBoard", &W::SelectBoard, callable)
      .Method("SwitchMode", &W::SwitchMode, callable)
      .Method("Claim", &W::Claim, callable)
      .Method("Play", &W::Play, callable);
}

// [SECTION] Reward-group row

void LeaderboardScoreGroupViewModel::Setup(const ScoreGroup& group, bool reached, bool offset) {
  // The row keeps a copy of the group, and the rebind comes last so that it reads the new values.
  _scoreGroup = group;
  _isReached = reached;
  _isOffset = offset;
  MakeBindReadyAndRebindAll();
}

Platform::Sprite* LeaderboardScoreGroupViewModel::Icon() const {
  const UIInfo* icons = Progression::Icons();
  return icons != nullptr ? icons->GetLeagueIcon(_scoreGroup.LeagueImage) : nullptr;
}

void LeaderboardScoreGroupViewModel::Describe(Platform::ClassBuilder<LeaderboardScoreGroupViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using V = LeaderboardScoreGroupViewModel;
  c.Name("Korvane.View.UI.LeaderboardScoreGroupViewModel")
      .Base<APropertyBindableBehaviour>()
      .Property("IsReached", &V::IsReached, bindable)
      .Property("IsOffset", &V::IsOffset, bindable)
      .Property("GroupType", &V::GroupType, bindable)
      .Property("Value", &V::Value, bindable)
      .Property("Icon", &V::Icon, bindable)
      .Property("Name", &V::Name, bindable)
      .Property("Reward1", &V::Reward1, bindable)
      .Property("Reward2", &V::Reward2, bindable)
      .Property("Reward3", &V::Reward3, bindable)
      .Property("Reward1Exist", &V::Reward1Exist, bindable)
      .Property("Reward2Exist", &V::Reward2Exist, bindable)
      .Property("Reward3Exist", &V::Reward3Exist, bindable);
}

}  // namespace Korvane::View::UI
