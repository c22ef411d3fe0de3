/*
 * Turns the player's battle results into a stored match record and formats it as a console line
 * and a closing summary. Frame keeps one subscription on the current battle receiver; its event
 * runs OnResults, which copies everything needed out of the host's session, prints the end line
 * and keeps the match for Text. The static text functions work on that copy alone, so they still
 * work after the session is gone. Without a readable session the match is still recorded, with its
 * mode, map and slots empty. RunConsole keeps its own process-wide state.
 */
#include "tools/run_summary.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "battle/host/battle_client_distributor.h"
#include "battle/host/game_world.h"
#include "battle/world/entities_world.h"
#include "battle/world/game_mode_data.h"
#include "battle/world/player_data.h"
#include "core/battle_results.h"
#include "gamedata/game_modes.h"
#include "gamedata/map_info.h"
#include "platform/clock.h"
#include "platform/standard_output.h"
#include "profile/store/player_profile.h"

namespace Korvane::Tools {

namespace {

using Common::Core::BattleResults;

// These words are compared as well as printed: OutcomeText looks for "defeat" to recognise a draw,
// so changing that word means changing it there too. A value outside the enum reads as "none",
// like None itself.
std::string_view OutcomeName(BattleResults::EWinState state) {
  switch (state) {
    case BattleResults::EWinState::Training:
      return "training";
    case BattleResults::EWinState::Leave:
      return "left";
    case BattleResults::EWinState::Defeat:
      return "defeat";
    case BattleResults::EWinState::Win:
      return "win";
    case BattleResults::EWinState::TrainingLeave:
      return "left the training";
    case BattleResults::EWinState::None:
      break;
  }
  return "none";
}

struct ConsoleState {
  bool enabled = false;
  double start = 0;  // clock seconds at SetEnabled
};
// One state for the whole process, created at the first call, so RunConsole needs no instance.
ConsoleState& Console() {
  static ConsoleState state;
  return state;
}

std::string MapName(const Battle::GameModes::GameModeData& record) {
  const auto& setting = record.Settings();
  const auto* map = setting.MapId().TypedInfo<GDI::MapInfo>();
  // The scene name when the map's design data has one, otherwise the map id's text, so the result
  // does not depend on the data being complete.
  return map != nullptr && !map->MapScene().empty() ? map->MapScene() : setting.MapId().ToString();
}

// The host's record of the match the results are for: the in-process host's session, still standing
// while its results go out.
std::optional<Battle::GameModes::GameModeData> SessionOf(const BattleResults& results) {
  if (Battle::GameWorld::Current() == nullptr) return std::nullopt;
  // Only the host's own record with the same raw match id counts; other sessions are passed over.
  // The record is returned by value, so the caller's copy does not depend on the session staying
  // alive.
  for (const auto& [entity, record] : Battle::EntitiesWorld::EnumerateSessions(true))
    if (record.IsHost && record.MatchId().RawUid() == results.MatchId) return record;
  return std::nullopt;
}

// Points into m.Slots, so it is valid only while the match is left unchanged. Null when the slots
// are unknown or none was marked as the player's.
const RunSummary::Slot* LocalSlot(const RunSummary::Match& m) {
  for (const RunSummary::Slot& slot : m.Slots)
    if (slot.Local) return &slot;
  return nullptr;
}

// A team mode in which some team has more than one player: the teams are shown and the place counts
// within the player's team.
bool TeamsOfSeveral(const RunSummary::Match& m) {
  if (!m.TwoTeams) return false;
  // Masking with 1 keeps the index inside the two counters. A duel gives 1 and 1, so false; three
  // against one gives true, since one larger team is enough.
  int sizes[2] = {0, 0};
  for (const RunSummary::Slot& slot : m.Slots) sizes[slot.Team & 1] += 1;
  return sizes[0] > 1 || sizes[1] > 1;
}

}  // namespace

void RunConsole::SetEnabled(bool enabled) {
  Console().enabled = enabled;
  // Each call restarts the stamps, also one that turns the console off or repeats the same value.
  Console().start = Platform::Clock::Default().RealtimeSinceStartup();
}

bool RunConsole::Enabled() {
  return Console().enabled;
}

void RunConsole::Line(std::string_view text) {
  if (!Console().enabled) return;
  // Whole seconds, cut and not rounded: 125.9 s after the start becomes 125 and is stamped [2:05].
  const auto seconds =
      static_cast<long long>(Platform::Clock::Default().RealtimeSinceStartup() - Console().start);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%lld:%02lld] ", seconds / 60, seconds % 60);
  Platform::StandardOutput::WriteLine(std::string(stamp).append(text));
}

RunSummary::~RunSummary() {
  // The subscribed handler holds this, so it must be removed before the object goes.
  Unsubscribe();
}

void RunSummary::Unsubscribe() {
  // The stored pointer is only compared until it is known to be the current receiver. A receiver
  // that has been replaced may already be destroyed, and its handlers went with it, so it must not
  // be called.
  if (_source != nullptr && _source == Battle::GameWorld::ClientDistributor)
    _source->TakeResultsAction.Unsubscribe(_token);
  _source = nullptr;
}

void RunSummary::Frame() {
  Battle::BattleClientDistributor* now = Battle::GameWorld::ClientDistributor;
  if (now == _source) return;
  // The old receiver went with its root: its handlers went with it.
  _source = now;
  // Runs once per new receiver, since the comparison above returns early while it stays the same.
  // When the receiver is gone, _source becomes null and the old token is not used again.
  if (now != nullptr)
    _token = now->TakeResultsAction.Subscribe([this](const BattleResults& results) { OnResults(results); });
}

// Score, place and outcome come from the results and are filled in any case. Mode, map, duration
// and slots need the host's record and keep their defaults without it.
void RunSummary::OnResults(const BattleResults& results) {
  Match match;
  const GDI::EntityType matchId(results.MatchId);
  match.MatchId = matchId.ToString();
  match.PlayerScore = results.BattleScore;
  match.PlayerPlace = results.Place;
  match.Outcome = OutcomeName(results.WinState);
  if (const std::optional<Battle::GameModes::GameModeData> record = SessionOf(results)) {
    const auto& setting = record->Settings();
    match.Mode = ModeName(static_cast<std::uint8_t>(setting.Mode()));
    // Stays true if IsTeamLess throws. TwoTeams then becomes false without IsPve being asked about
    // the unknown mode.
    bool teamLess = true;
    try {
      teamLess = GDI::EGameModeExtensions::IsTeamLess(setting.Mode());
    } catch (const std::exception&) {  // not a mode: read as one without teams
    }
    match.TwoTeams = !teamLess && !GDI::EGameModeExtensions::IsPve(setting.Mode());
    const auto teams = record->Score.TeamScores();
    match.TeamScores[0] = teams[0];
    match.TeamScores[1] = teams[1];
    match.Map = MapName(*record);
    match.DurationSeconds = record->PlayTimeSynced();
    const std::uint16_t session = record->_sessionId;
    // The client's copy of the results names the slot in its own session; match the slot only.
    const Battle::PlayerId local(results.PlayerId);
    // -1 matches no slot index, so an invalid player id leaves every slot unmarked and LocalSlot
    // returns null.
    const int localSlot = local.IsValid() ? local.Player() : -1;
    for (const Platform::Entity player : Battle::EntitiesWorld::EnumeratePlayers(session)) {
      Battle::PlayerData data;
      // The id indexes the score table below, so players without readable data or a valid id are
      // skipped first.
      if (!Battle::EntitiesWorld::TryGetPlayerData(player, data, session) || !data.Id.IsValid()) continue;
      const auto& row = record->Score.Table[data.Id.Player()];
      match.Slots.push_back({data.Nickname(), row.Score, row.Kills, row.Death, data.Id.Player() == localSlot,
                             static_cast<std::uint8_t>(data.TeamId & 1)});
    }
    // Highest score first; the stable sort keeps players with equal scores in the order they were
    // enumerated. MatchText prints the slots in this order.
    std::stable_sort(match.Slots.begin(), match.Slots.end(),
                     [](const Slot& a, const Slot& b) { return a.Score > b.Score; });
  }
  // Must come before the move below, which takes the strings and slots out of match.
  RunConsole::Line(EndLine(match));
  _last = std::move(match);
  ++_finished;
}

std::string RunSummary::BattleInPlay() {
  if (Battle::GameWorld::Current() == nullptr) return {};
  for (const auto& [entity, record] : Battle::EntitiesWorld::EnumerateSessions(true)) {
    if (!record.IsHost) continue;
    // The first session hosted here is taken, with no match id to compare as in SessionOf.
    return ModeName(static_cast<std::uint8_t>(record.Settings().Mode())) + " on " + MapName(record);
  }
  return {};
}

std::string RunSummary::EndLine(const Match& m) {
  std::string line =
      "battle ended: " + PlaceText(m) + ", final battle score " + std::to_string(m.PlayerScore);
  const Slot* local = LocalSlot(m);
  if (TeamsOfSeveral(m) && local != nullptr) {
    // Team is 0 or 1, so 1 - Team is the other side. For a player in team 1 with scores 9 and 12
    // this prints "teams 12 : 9".
    line += ", teams " + std::to_string(m.TeamScores[local->Team]) + " : " +
            std::to_string(m.TeamScores[1 - local->Team]);
  }
  return line + ", " + OutcomeText(m);
}

std::string RunSummary::PlaceText(const Match& m) {
  std::string text = "place " + std::to_string(Place(m));
  const Slot* local = LocalSlot(m);
  // Slots without a local one still give the total, as in "place 3 of 5"; with no slots the total
  // is left out.
  if (local == nullptr) return m.Slots.empty() ? text : text + " of " + std::to_string(m.Slots.size());
  if (!TeamsOfSeveral(m)) return text + " of " + std::to_string(m.Slots.size());
  // The count includes the player, so in a three against three match it is 3.
  const auto mates =
      std::count_if(m.Slots.begin(), m.Slots.end(), [local](const Slot& s) { return s.Team == local->Team; });
  return text + " of " + std::to_string(mates) + " in your team";
}

std::string RunSummary::OutcomeText(const Match& m) {
  // Only a defeat is reworded: at 5 : 5 "defeat" becomes "draw", but a player who left at 5 : 5
  // still reads "left".
  if (m.TwoTeams && LocalSlot(m) != nullptr && m.TeamScores[0] == m.TeamScores[1] && m.Outcome == "defeat")
    return "draw";
  return m.Outcome;
}

std::string RunSummary::ModeName(std::uint8_t mode) {
  using M = GDI::EGameMode;
  // There is no default case: a number outside the list falls through to the text below, so 200
  // gives "mode 200".
  switch (static_cast<M>(mode)) {
    case M::DeathMatch:
      return "DeathMatch";
    case M::TeamDeathMatch:
      return "TeamDeathMatch";
    case M::Duel:
      return "Duel";
    case M::ScoredDeathMatch:
      return "ScoredDeathMatch";
    case M::ScoredTeamDeathMatch:
      return "ScoredTeamDeathMatch";
    case M::DeathMatchLastStand:
      return "DeathMatchLastStand";
    case M::PveMobWaves:
      return "PveMobWaves";
    case M::PveShootTargets:
      return "PveShootTargets";
    case M::RoyalSandbox:
      return "RoyalSandbox";
  }
  return "mode " + std::to_string(mode);
}

int RunSummary::Place(const Match& m) {
  // The results' place counts within the player's team: in a duel, first of a team of one for both.
  const Slot* local = LocalSlot(m);
  if (local == nullptr || !m.TwoTeams || TeamsOfSeveral(m)) return m.PlayerPlace + 1;
  // One more than the number of players with a strictly higher score. At 300 against 200 the
  // second player is place 2; at 200 against 200 both are place 1.
  return 1 + static_cast<int>(std::count_if(m.Slots.begin(), m.Slots.end(),
                                            [&](const Slot& s) { return s.Score > local->Score; }));
}

std::string RunSummary::MatchText(const Match& m) {
  std::string text;
  char line[256];
  // Two different scores: the table's is the match score the mode counted; the player's final battle
  // score adds the results' bonuses to it.
  std::snprintf(line, sizeof line,
                "Match %s: %s on %s, %.0f s; you: %s, final battle score %u (match score with "
                "bonuses), %s\n",
                m.MatchId.c_str(), m.Mode.empty() ? "mode unknown" : m.Mode.c_str(),
                m.Map.empty() ? "an unknown map" : m.Map.c_str(), m.DurationSeconds, PlaceText(m).c_str(),
                static_cast<unsigned>(m.PlayerScore), OutcomeText(m).c_str());
  text += line;
  // With no slot given, every row is printed and sameTeam has no effect. Otherwise sameTeam
  // chooses between that slot's team and the other one. The rows reuse the line buffer, so a
  // heading must be appended to text before this is called.
  const auto rows = [&](const Slot* onlyTeamOf, bool sameTeam) {
    for (const Slot& slot : m.Slots) {
      if (onlyTeamOf != nullptr && (slot.Team == onlyTeamOf->Team) != sameTeam) continue;
      std::snprintf(line, sizeof line, "  %-24s match score %5u  kills %3u  deaths %3u%s\n",
                    slot.Name.c_str(), static_cast<unsigned>(slot.Score), static_cast<unsigned>(slot.Kills),
                    static_cast<unsigned>(slot.Deaths), slot.Local ? "  (you)" : "");
      text += line;
    }
  };
  const Slot* local = LocalSlot(m);
  if (TeamsOfSeveral(m) && local != nullptr) {
    // The player's team first, each under its team score.
    for (const bool mine : {true, false}) {
      std::snprintf(line, sizeof line, "  %s: team score %u\n", mine ? "your team" : "the other team",
                    static_cast<unsigned>(m.TeamScores[mine ? local->Team : 1 - local->Team]));
      text += line;
      rows(local, mine);
    }
  } else {
    // Also used for a team match in which the player's slot is unknown, since there is then no own
    // team to put first.
    rows(nullptr, true);
  }
  return text;
}

std::string RunSummary::Text(const Profile::Store::PlayerProfile* profile) const {
  std::string text;
  char line[256];
  text += _last ? MatchText(*_last) : std::string("No match was finished in this run.\n");
  // The match part is already in the text, so a run without a profile still reports its match.
  if (profile == nullptr) {
    text += "No profile is loaded.\n";
    return text;
  }
  const auto& stats = profile->Stats();
  const auto& resources = profile->Resources();
  // The casts make each argument the type its format expects; a variadic call does not convert
  // them to it.
  std::snprintf(line, sizeof line,
                "Profile %llu: level %u, experience %u, soft money %u, hard money %u, matches played %u\n",
                static_cast<unsigned long long>(profile->Uid()), static_cast<unsigned>(stats.Level()),
                stats.Xp(), resources.SoftMoney(), resources.HardMoney(), stats.MatchPlayed());
  text += line;
  return text;
}

}  // namespace Korvane::Tools
