// What the offline role prints when its run ends: the last match the player finished in this run (mode,
// map, duration, the player's place and outcome as the mode counts them, every slot's name and match
// score, by team in a team mode) and the profile after it (level, experience, currencies, matches played). It
// listens to the battle receiver for the player's results and reads the in-process host's session at that
// moment, since the session is gone soon after. Also the headless run's console: one short line on standard
// output per step that matters. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/event.h"

namespace Korvane::Battle {
class BattleClientDistributor;
}
namespace Korvane::Common::Core {
struct BattleResults;
}
namespace Korvane::Profile::Store {
class PlayerProfile;
}

namespace Korvane::Tools {

// Progress lines of a headless scenario run on standard output, each stamped with the run's clock time
// ("[m:ss] battle started: Duel on Map_Cuba"). Off unless the program turns it on, so tests and the
// interactive roles print nothing.
class RunConsole {
 public:
  static void SetEnabled(bool enabled);  // also starts the stamps' time from now
  static bool Enabled();
  static void Line(std::string_view text);  // nothing while off
};

class RunSummary {
 public:
  struct Slot {
    std::string Name;
    std::uint16_t Score = 0;
    std::uint8_t Kills = 0;
    std::uint8_t Deaths = 0;
    bool Local = false;
    std::uint8_t Team = 0;  // 0 or 1 in a team mode
  };
  struct Match {
    std::string MatchId;  // the design data's id of the match, "Match:…"
    std::string Mode;
    std::string Map;
    float DurationSeconds = 0;
    std::uint16_t PlayerScore = 0;
    std::uint8_t PlayerPlace = 0;  // zero-based, as the results count it: within the team in a team mode
    std::string Outcome;           // the results' win state
    // Two teams of players (team deathmatch, duel): the winner is the team with the higher score, and
    // equal scores are a draw, which the results' win state cannot say (it reads defeat for both).
    bool TwoTeams = false;
    std::uint16_t TeamScores[2] = {0, 0};
    std::vector<Slot> Slots;  // empty when the host's session was not readable
  };

  RunSummary() = default;
  RunSummary(const RunSummary&) = delete;
  RunSummary& operator=(const RunSummary&) = delete;
  ~RunSummary();

  // Once per frame: starts listening as soon as the battle receiver exists, and follows a new one.
  void Frame();
  // Records a finished match from the player's results (what the receiver's event calls).
  void OnResults(const Common::Core::BattleResults& results);

  const std::optional<Match>& LastMatch() const { return _last; }
  int MatchesFinished() const { return _finished; }

  // The printed summary: the last match (or a line saying none finished) and the profile (or a line
  // saying there is none).
  std::string Text(const Profile::Store::PlayerProfile* profile) const;

  static std::string ModeName(std::uint8_t mode);
  // The in-process host's match in play, "Duel on Map_Cuba"; empty when it hosts none.
  static std::string BattleInPlay();
  // The console line of a finished match: "battle ended: place 2 of 2, final battle score 300, defeat";
  // in a team mode "battle ended: place 1 of 3 in your team, final battle score 300, teams 12 : 9, win"
  // (the player's team first).
  static std::string EndLine(const Match& match);
  // The player's place, one-based, the way the mode counts it: the results' own place (among every
  // player, or within the player's team in a team mode); where every team is one player (a duel), the
  // place among the players by score, shared on a tie.
  static int Place(const Match& match);
  // The summary's lines of a match: its header and its slots (by team in a team mode).
  static std::string MatchText(const Match& match);
  // "place 2 of 5", "place 1 of 3 in your team"; "place 3" when the slots are unknown.
  static std::string PlaceText(const Match& match);
  // The outcome: "draw" for a two-team match whose teams ended level, else the results' win state.
  static std::string OutcomeText(const Match& match);

 private:
  void Unsubscribe();

  Battle::BattleClientDistributor* _source = nullptr;
  Lumora::EventToken _token = 0;
  std::optional<Match> _last;
  int _finished = 0;
};

}  // namespace Korvane::Tools
