// The returning player's folder as the battle walk-through (test-lab scenario 3) expects it.
#pragma once

#include <filesystem>

namespace Korvane::App::Testing {

// The latency shown (the setting stored as the in-battle settings store it), and the hard money exactly
// the price of one paid respawn, written into the saved profile as the program's store writes its cache
// file. Fails the running test (fatally) when the folder or the design data do not hold what it needs.
void ShowLatencyAndHoldOneRespawn(const std::filesystem::path& data);

}  // namespace Korvane::App::Testing
