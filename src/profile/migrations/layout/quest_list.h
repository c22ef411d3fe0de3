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

// The three conditions of a quest (layouts 1 to 3): type in bits 0-5 and complexity in bits 6-7 of a
// byte, and a 16-bit counter each, stored as "Condition{1..3}_Type", "_Complexity", "_Counter".
struct QuestConditions {
  static constexpr int ConditionsCount = 3;
  std::array<std::uint8_t, ConditionsCount> _conditionData{};
  std::array<std::uint16_t, ConditionsCount> _conditionCounter{};

  static std::uint8_t GetConditionType(std::uint8_t data) { return data & 0x3F; }
  static std::uint8_t GetConditionComplexity(std::uint8_t data) { return data >> 6; }
  static void SetConditionType(std::uint8_t& data, std::uint8_t type) {
    data = static_cast<std::uint8_t>((data & 0xC0) | (type & 0x3F));
  }
  static void SetConditionComplexity(std::uint8_t& data, std::uint8_t complexity) {
    data = static_cast<std::uint8_t>((data & 0x3F) | (complexity & 3) << 6);
  }

  void Save(Lumora::AsyncApi::ISerializer& s) const {
    for (int i = 0; i < ConditionsCount; ++i) {
      const std::string prefix = "Condition" + std::to_string(i + 1);
      s.SetByte(prefix + "_Type", GetConditionType(_conditionData[i]));
      s.SetByte(prefix + "_Complexity", GetConditionComplexity(_conditionData[i]));
      s.SetUInt16(prefix + "_Counter", _conditionCounter[i]);
    }
  }
  void Load(Lumora::AsyncApi::ISerializer& s) {
    for (int i = 0; i < ConditionsCount; ++i) {
      const std::string prefix = "Condition" + std::to_string(i + 1);
      SetConditionType(_conditionData[i], s.GetByte(prefix + "_Type"));
      SetConditionComplexity(_conditionData[i], s.GetByte(prefix + "_Complexity"));
      _conditionCounter[i] = s.GetUInt16(prefix + "_Counter");
    }
  }
  friend bool operator==(const QuestConditions&, const QuestConditions&) = default;
};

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
