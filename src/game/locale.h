// The game view's language choices: the device language it starts from and the languages offered.
// A plain record made once by the game view's Init; main thread only.
#pragma once

#include <vector>

#include "platform/device_info.h"

namespace Korvane {

struct Locale {
  Platform::SystemLanguage SystemLanguage = Platform::SystemLanguage::English;
  std::vector<Platform::SystemLanguage> AvailableLanguages{
      Platform::SystemLanguage::English, Platform::SystemLanguage::Portuguese,
      Platform::SystemLanguage::Spanish, Platform::SystemLanguage::Russian,
      Platform::SystemLanguage::Turkish, Platform::SystemLanguage::ChineseSimplified};
};

}  // namespace Korvane
