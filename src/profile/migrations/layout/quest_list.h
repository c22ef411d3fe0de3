// The stored quest lists of layouts 1 to 3: a count, then that many "{prefix}{n}" quest objects into
// three slots. Thread of the profile load.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/logger.h"
#include "messaging/serializer.h"
#include "profile/migrations/layout/old_layout_support.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

// Writes the count 3 and the three quests.
template <class Quest>
void SaveQuestList(Lumora::AsyncApi::ISerializer& s, const std::array<Quest, 3>& quests,
                   std::string_view countKey, std::string_view prefix) {
  s.SetByte(countKey, 3);
  for (int i = 0; i < 3; ++i) {
    s.StartObject(PatternKey(prefix, i));
    quests[i].Save(s);
    s.EndObject();
  }
}

// Reads the stored count of quests into the slots; past the third they have nowhere to go and are
// logged as ignored. Slots past the count keep what they held.
template <class Quest>
void LoadQuestList(Lumora::AsyncApi::ISerializer& s, std::array<Quest, 3>& quests, std::string_view countKey,
                   std::string_view prefix) {
  const std::uint8_t count = s.GetByte(countKey);
  if (count > 3) {
    Lumora::Utils::Logger::Debug::LogError(Lumora::Utils::Logger::Modules::Profile,
                                           "[QuestsStore] - Load: " + std::string(countKey) + " " +
                                               std::to_string(count) + ", quests past the third ignored");
  }
  for (int i = 0; i < count && i < 3; ++i) {
    s.StartObject(PatternKey(prefix, i));
    quests[i].Load(s);
    s.EndObject();
  }
}

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
