// Game modes, player counts and rarity: the fixed battle-format vocabularies and the rules of thumb the
// battle host, match maker, HUD and lobby ask instead of testing mode numbers. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "framework/small_types.h"

namespace Korvane::GDI {

// Stored by member name; 0 means no mode (it has no member).
enum class EGameMode : std::uint8_t {
  DeathMatch = 10,
  TeamDeathMatch = 11,
  Duel = 12,
  ScoredDeathMatch = 13,
  ScoredTeamDeathMatch = 14,
  DeathMatchLastStand = 15,
  PveMobWaves = 20,
  PveShootTargets = 21,
  RoyalSandbox = 31
};

enum class ScoresSortingOrder : std::int32_t {
  Score_Deaths_Time = 0,  // score descending, deaths ascending, time ascending
  Deaths_Scores_Time = 1  // deaths ascending, score descending, time ascending
};

// A plain number is a free-for-all player count; AxB two sides of A and B.
enum class EPlayerCount : std::uint8_t {
  _2 = 0,
  _3 = 3,
  _4 = 4,
  _5 = 5,
  _6 = 6,
  _7 = 7,
  _8 = 8,
  _9 = 9,
  _10 = 10,
  _1x1 = 21,
  _2x2 = 22,
  _3x3 = 23,
  _4x4 = 24,
  _5x5 = 25,
  _6x6 = 26,
  _7x7 = 27,
  _8x8 = 28,
  _1x2 = 52,
  _1x3 = 53,
  _1x4 = 54,
  _1x5 = 55,
  _1x8 = 56,
  _1x10 = 57,
  _1x12 = 58,
  _1x15 = 59,
  _2x4 = 62,
  _2x6 = 64,
  _2x8 = 66,
  _2x10 = 68,
  _3x5 = 72,
  _3x7 = 74,
  _3x9 = 76,
  _3x11 = 78,
  _4x6 = 82,
  _4x8 = 84,
  _4x10 = 86,
  _4x12 = 88,
  _5x10 = 96
};

enum class ERarity : std::uint8_t { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4, Relic = 5 };

// Operations marked "throws" raise Lumora::ArgumentOutOfRangeException naming "this" for a value that is
// not a mode; the others answer the neutral value for it.
namespace EGameModeExtensions {
std::uint8_t GetIndex(EGameMode mode);       // throws; place in mode lists
std::uint8_t GetTeamsCount(EGameMode mode);  // throws
bool IsTeamLess(EGameMode mode);             // throws
bool IsScoreBased(EGameMode mode);
bool IsLivesBased(EGameMode mode);
bool IsPve(EGameMode mode);
bool NeedRebalance(EGameMode mode);
ScoresSortingOrder GetScoresSorting(EGameMode mode);
Lumora::Utils::RangeInt GetPlayersEnumRange(EGameMode mode);  // throws
std::string GetNameLocalizationKey(EGameMode mode);           // "" for other values
std::string GetDescriptionLocalizationKey(EGameMode mode);    // "" for other values
}  // namespace EGameModeExtensions

namespace EPlayerCountExtensions {
// Players of both sides; an unknown value logs and gives 2.
std::uint8_t GetPlayerCount(EPlayerCount count);
// 1 for free-for-all, 2 for even sides; anything else (uneven sides too) logs and gives 2.
std::uint8_t GetTeamCount(EPlayerCount count);
}  // namespace EPlayerCountExtensions

namespace ERarityExt {
// Style class "D", "C", "B", "A", "AA", "S"; "-" for other values.
std::string ToClassName(ERarity rarity);
}  // namespace ERarityExt

// Registers the enumerations of this file in the enumeration catalogue (idempotent).
void RegisterGameModeEnums();

}  // namespace Korvane::GDI
