// Display stand-in: the displays a canvas can target. Display 0 is the main screen (Screen in input.h);
// further displays (a second monitor) are what tests add. Process-wide; main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/input.h"

namespace Platform {

struct Display {
  std::int32_t renderingWidth = 0;  // pixels
  std::int32_t renderingHeight = 0;

  // Display 0 is the main screen (its size read at each call); then the extras.
  static std::span<const Display> displays();
  static void SetExtraDisplays(std::vector<Display> extra);
  static void ResetForTests();
};

}  // namespace Platform
