// Game modes, player counts and rarity: the per-mode table and the player-count arithmetic.
#include "gamedata/game_modes.h"

#include <array>
#include <mutex>

#include "framework/errors.h"
#include "framework/logger.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::GDI {

using Lumora::Utils::Logger::Debug;

namespace {

// Answers fixed questions about game modes, player counts and rarity from constant data. Mode
// questions go through Find to a row of Modes; some throw through FindOrThrow when there is no
// row, the others turn it into false, an empty key or the default sorting. Player counts are
// worked out at compile time into PlayerCounts, where 0 marks an unknown value that is logged and
// answered with 2. RegisterGameModeEnums has to run before those log lines can show member names
// instead of numbers.
struct ModeRow {
  EGameMode Mode;
  std::uint8_t Index;
  std::uint8_t Teams;
  bool TeamLess, ScoreBased, LivesBased, Pve, Rebalance;
  ScoresSortingOrder Sorting;
  std::int32_t PlayersMin, PlayersMax;
  const char* NameKey;
  const char* DescriptionKey;
};

using S = ScoresSortingOrder;
// Rows are found by Mode, so their order is free; Index carries the list position instead, for
// example 3 for TeamDeathMatch in the second row. Each Mode may appear once only, since Find stops
// at the first match. The fields are filled by position, and two swapped flags would still
// compile.
constexpr ModeRow Modes[] = {
    {EGameMode::DeathMatch, 1, 1, true, false, false, false, false, S::Score_Deaths_Time, 0, 20,
     "Lobby/MatchCards/DeathMatch", "Common/Dict/GlobalMap/MatchDescription/DeathMatch"},
    {EGameMode::TeamDeathMatch, 3, 2, false, false, false, false, true, S::Score_Deaths_Time, 40, 60,
     "Lobby/MatchCards/TeamDeathMatch", "Common/Dict/GlobalMap/MatchDescription/TeamDeathMatch"},
    {EGameMode::Duel, 4, 2, false, false, false, false, true, S::Score_Deaths_Time, 40, 41,
     "Lobby/MatchCards/Duel", "Common/Dict/GlobalMap/MatchDescription/Duel"},
    {EGameMode::ScoredDeathMatch, 6, 1, true, true, false, false, false, S::Score_Deaths_Time, 0, 20,
     "Lobby/MatchCards/ScoredDeathMatch", "Common/Dict/GlobalMap/MatchDescription/ScoreDeathMatch"},
    {EGameMode::ScoredTeamDeathMatch, 5, 2, false, true, false, false, true, S::Score_Deaths_Time, 40, 60,
     "Lobby/MatchCards/ScoredTeamDeathMatch", "Common/Dict/GlobalMap/MatchDescription/ScoreTeamDeathMatch"},
    {EGameMode::DeathMatchLastStand, 2, 1, true, false, true, false, false, S::Deaths_Scores_Time, 0, 20,
     "Lobby/MatchCards/DeathMatchLastStand", "Common/Dict/GlobalMap/MatchDescription/LastStand"},
    {EGameMode::PveMobWaves, 7, 2, false, false, false, true, false, S::Score_Deaths_Time, 50, 60,
     "Lobby/MatchCards/PveMobWaves", "Lobby/MatchCards/PveMobWaves"},
    {EGameMode::PveShootTargets, 8, 1, true, true, false, true, false, S::Score_Deaths_Time, 0, 20,
     "Lobby/MatchCards/PveMobWaves", "Lobby/MatchCards/PveMobWaves"},
    {EGameMode::RoyalSandbox, 9, 1, true, false, false, false, false, S::Score_Deaths_Time, 0, 20,
     "Lobby/MatchCards/DeathMatch", "Common/Dict/GlobalMap/MatchDescription/DeathMatch"},
};

// Scans the rows from the top. The pointer refers to the constant table, so it stays valid for the
// whole run and is not to be freed; null means the value is not a mode, and callers must test for
// it.
const ModeRow* Find(EGameMode mode) {
  for (const ModeRow& row : Modes)
    if (row.Mode == mode) return &row;
  return nullptr;
}

// Same search as Find, for callers that have no neutral answer to give. The message shows the
// value as a number, so 30 ends in "Actual value was 30."
const ModeRow& FindOrThrow(EGameMode mode) {
  const ModeRow* row = Find(mode);
  if (!row)
    throw Lumora::ArgumentOutOfRangeException(
        "this", "Specified argument was out of the range of valid values. Actual value was " +
                    std::to_string(static_cast<unsigned>(mode)) + ".");
  return *row;
}

// Member name, or the number for a value without one.
std::string CountName(EPlayerCount count) {
  // The catalogue can name the members only once RegisterGameModeEnums has run; without an entry
  // the message carries the plain number, 52 instead of _1x2.
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Of<EPlayerCount>())
    return type->Format(static_cast<std::int64_t>(count));
  return std::to_string(static_cast<unsigned>(count));
}

// Must accept exactly the members of EPlayerCount, because GetPlayerCount treats whatever fails
// here as unknown. From 62 to 88 only even values not ending in 0 pass: 74 is accepted, 70 and 75
// are not. A new member must be admitted here and, if the arithmetic of CountedPlayers does not
// fit it, given a case there.
constexpr bool IsKnownCount(EPlayerCount count) {
  const unsigned v = static_cast<unsigned>(count);
  return v == 0 || (v >= 3 && v <= 10) || (v >= 21 && v <= 28) || (v >= 52 && v <= 59) ||
         (v >= 62 && v <= 88 && v % 2 == 0 && v % 10 != 0) || v == 96;
}

// Players of a known count, 0 for any other value.
constexpr std::uint8_t CountedPlayers(unsigned v) {
  const auto count = static_cast<EPlayerCount>(v);
  if (IsKnownCount(count)) {
    // 0 is the member _2, so it must be caught before the next test, which would return 0 and make
    // it look unknown.
    if (v == 0) return 2;
    if (v <= 10) return static_cast<std::uint8_t>(v);
    // 25 is 5x5 and gives (25 - 20) * 2 = 10.
    if (v <= 28) return static_cast<std::uint8_t>((v - 20) * 2);  // NxN
    // These values do not fit the digit rule below and have to leave first: 52 would come out as 1
    // + 3 = 4 instead of 3, and 96 as 5 + 11 = 16 instead of 15.
    switch (count) {
      case EPlayerCount::_1x2:
        return 3;
      case EPlayerCount::_1x3:
        return 4;
      case EPlayerCount::_1x4:
        return 5;
      case EPlayerCount::_1x5:
        return 6;
      case EPlayerCount::_1x8:
        return 9;
      case EPlayerCount::_1x10:
        return 11;
      case EPlayerCount::_1x12:
        return 13;
      case EPlayerCount::_1x15:
        return 16;
      case EPlayerCount::_5x10:
        return 15;
      default:
        break;
    }
    // AxB: A is the tens digit less 4, B is A plus the units digit (62 is 2x4, 74 is 3x7, 88 is 4x12).
    const unsigned a = v / 10 - 4;
    // For 84, a is 8 - 4 = 4 and b is 4 + 4 = 8, which makes 12 players.
    const unsigned b = a + (v % 10);
    return static_cast<std::uint8_t>(a + b);
  }
  // No known count has 0 players, so 0 is free to mark an unknown value.
  return 0;
}

// The host writes every session's count each frame: one lookup rather than the rule's branches.
constexpr std::array<std::uint8_t, 256> PlayerCounts = [] {
  std::array<std::uint8_t, 256> counts{};
  // The 256 entries cover each value the one-byte enumeration can hold, so GetPlayerCount needs no
  // range check.
  for (unsigned v = 0; v < counts.size(); ++v) counts[v] = CountedPlayers(v);
  return counts;
}();

// Out of line, so that a known count's lookup sets up no frame for the message.
[[gnu::cold, gnu::noinline]] std::uint8_t UnknownPlayerCount(EPlayerCount count) {
  Debug::LogError("[EPlayerCountExtensions] - GetPlayerCount: " + CountName(count) + " is incorrect using 2");
  return 2;
}

}  // namespace

// [SECTION] EGameModeExtensions

std::uint8_t EGameModeExtensions::GetIndex(EGameMode mode) {
  return FindOrThrow(mode).Index;
}
std::uint8_t EGameModeExtensions::GetTeamsCount(EGameMode mode) {
  return FindOrThrow(mode).Teams;
}
bool EGameModeExtensions::IsTeamLess(EGameMode mode) {
  return FindOrThrow(mode).TeamLess;
}
bool EGameModeExtensions::IsScoreBased(EGameMode mode) {
  const ModeRow* row = Find(mode);
  return row && row->ScoreBased;
}
bool EGameModeExtensions::IsLivesBased(EGameMode mode) {
  const ModeRow* row = Find(mode);
  return row && row->LivesBased;
}
bool EGameModeExtensions::IsPve(EGameMode mode) {
  const ModeRow* row = Find(mode);
  return row && row->Pve;
}
bool EGameModeExtensions::NeedRebalance(EGameMode mode) {
  const ModeRow* row = Find(mode);
  return row && row->Rebalance;
}
ScoresSortingOrder EGameModeExtensions::GetScoresSorting(EGameMode mode) {
  const ModeRow* row = Find(mode);
  // A value that is not a mode gets the order that every row but DeathMatchLastStand uses.
  return row ? row->Sorting : ScoresSortingOrder::Score_Deaths_Time;
}
Lumora::Utils::RangeInt EGameModeExtensions::GetPlayersEnumRange(EGameMode mode) {
  const ModeRow& row = FindOrThrow(mode);
  return Lumora::Utils::RangeInt(row.PlayersMin, row.PlayersMax);
}
std::string EGameModeExtensions::GetNameLocalizationKey(EGameMode mode) {
  const ModeRow* row = Find(mode);
  return row ? row->NameKey : "";
}
std::string EGameModeExtensions::GetDescriptionLocalizationKey(EGameMode mode) {
  const ModeRow* row = Find(mode);
  return row ? row->DescriptionKey : "";
}

// [SECTION] EPlayerCountExtensions

std::uint8_t EPlayerCountExtensions::GetPlayerCount(EPlayerCount count) {
  if (const std::uint8_t players = PlayerCounts[static_cast<std::uint8_t>(count)]; players != 0) [[likely]]
    return players;
  return UnknownPlayerCount(count);
}

std::uint8_t EPlayerCountExtensions::GetTeamCount(EPlayerCount count) {
  const unsigned v = static_cast<unsigned>(count);
  // Only plain and even counts are told apart here: 10 gives 1 and 24 gives 2, while 62 (2x4)
  // falls through to the log line although GetPlayerCount knows it.
  if (v == 0 || (v >= 3 && v <= 10)) return 1;
  if (v >= 21 && v <= 28) return 2;
  Debug::LogError("[EPlayerCountExtensions] - GetTeamCount: " + CountName(count) + " is incorrect using 2");
  return 2;
}

// [SECTION] ERarityExt

std::string ERarityExt::ToClassName(ERarity rarity) {
  // There is no default label, so a value cast from outside the enumeration, such as 6, drops out
  // of the switch and gets the dash.
  switch (rarity) {
    case ERarity::Common:
      return "D";
    case ERarity::Uncommon:
      return "C";
    case ERarity::Rare:
      return "B";
    case ERarity::Epic:
      return "A";
    case ERarity::Legendary:
      return "AA";
    case ERarity::Relic:
      return "S";
  }
  return "-";
}

// [SECTION] Enumerations

void RegisterGameModeEnums() {
  static std::once_flag once;
  // Later calls do nothing, and concurrent first calls wait for the one doing the work. If a
  // registration throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    using Platform::EnumCatalogue;
    using M = EGameMode;
    EnumCatalogue::Register<M>("Korvane.GDI.EGameMode", "Korvane.GDI", false,
                               {{"DeathMatch", M::DeathMatch},
                                {"TeamDeathMatch", M::TeamDeathMatch},
                                {"Duel", M::Duel},
                                {"ScoredDeathMatch", M::ScoredDeathMatch},
                                {"ScoredTeamDeathMatch", M::ScoredTeamDeathMatch},
                                {"DeathMatchLastStand", M::DeathMatchLastStand},
                                {"PveMobWaves", M::PveMobWaves},
                                {"PveShootTargets", M::PveShootTargets},
                                {"RoyalSandbox", M::RoyalSandbox}});
    EnumCatalogue::Register<ScoresSortingOrder>(
        "Korvane.GDI.ScoresSortingOrder", "Korvane.GDI", false,
        {{"Score_Deaths_Time", S::Score_Deaths_Time}, {"Deaths_Scores_Time", S::Deaths_Scores_Time}});
    using P = EPlayerCount;
    // CountName prints these texts, leading underscore included. A member left out here would
    // still be counted by GetPlayerCount, but messages could not show its name.
    EnumCatalogue::Register<P>(
        "Korvane.GDI.EPlayerCount", "Korvane.GDI", false,
        {{"_2", P::_2},       {"_3", P::_3},      {"_4", P::_4},       {"_5", P::_5},
         {"_6", P::_6},       {"_7", P::_7},      {"_8", P::_8},       {"_9", P::_9},
         {"_10", P::_10},     {"_1x1", P::_1x1},  {"_2x2", P::_2x2},   {"_3x3", P::_3x3},
         {"_4x4", P::_4x4},   {"_5x5", P::_5x5},  {"_6x6", P::_6x6},   {"_7x7", P::_7x7},
         {"_8x8", P::_8x8},   {"_1x2", P::_1x2},  {"_1x3", P::_1x3},   {"_1x4", P::_1x4},
         {"_1x5", P::_1x5},   {"_1x8", P::_1x8},  {"_1x10", P::_1x10}, {"_1x12", P::_1x12},
         {"_1x15", P::_1x15}, {"_2x4", P::_2x4},  {"_2x6", P::_2x6},   {"_2x8", P::_2x8},
         {"_2x10", P::_2x10}, {"_3x5", P::_3x5},  {"_3x7", P::_3x7},   {"_3x9", P::_3x9},
         {"_3x11", P::_3x11}, {"_4x6", P::_4x6},  {"_4x8", P::_4x8},   {"_4x10", P::_4x10},
         {"_4x12", P::_4x12}, {"_5x10", P::_5x10}});
    using R = ERarity;
    EnumCatalogue::Register<R>("Korvane.GDI.ERarity", "Korvane.GDI", false,
                               {{"Common", R::Common},
                                {"Uncommon", R::Uncommon},
                                {"Rare", R::Rare},
                                {"Epic", R::Epic},
                                {"Legendary", R::Legendary},
                                {"Relic", R::Relic}});
  });
}

}  // namespace Korvane::GDI
