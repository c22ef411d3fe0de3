// The battle walk-through's runs (test-lab scenario 3): the seeds and bounds they play on, and the returning
// player's folder as they expect it.
#pragma once

#include <chrono>
#include <filesystem>

namespace Korvane::App::Testing {

using namespace std::chrono_literals;

inline constexpr auto FirstTimeout = 600s;   // the first session: about six minutes of game time, stepped
inline constexpr auto BattleTimeout = 900s;  // two matches on the stepped clock of a loaded sanitizer build
// A seed on which the fast battle's pawn lives through the script's cover tap and a bot then kills it. A
// seed fixes the run of this build's battle, content and script: a change to any of them may draw
// otherwise, and then wants another seed that passes.
inline constexpr const char* FirstSeed = "7";
inline constexpr const char* BattleSeed = "4";

// The latency shown (the setting stored as the in-battle settings store it), and the hard money exactly
// the price of one paid respawn, written into the saved profile as the program's store writes its cache
// file. Fails the running test (fatally) when the folder or the design data do not hold what it needs.
void ShowLatencyAndHoldOneRespawn(const std::filesystem::path& data);

}  // namespace Korvane::App::Testing
