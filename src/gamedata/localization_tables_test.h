// Test helper: a check that keys have a text in each built-in localization table. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gamedata/localization.h"

namespace Korvane::GDI::TestSupport {

// Each key has a non-empty text in the English, Russian and Turkish tables; a missing one fails naming
// its table and key.
template <class Keys>
void ExpectEveryKeyInEveryBuiltInTable(const Keys& keys) {
  auto tables = LocalizationInfo::CreateBuiltIn();
  for (LocalizationAsset* table : {tables->_en.get(), tables->_ru.get(), tables->_tr.get()}) {
    std::string text;
    for (const std::string& key : keys)
      EXPECT_TRUE(table->TryGetString(key, text) && !text.empty()) << table->_code << " lacks " << key;
  }
}

}  // namespace Korvane::GDI::TestSupport
