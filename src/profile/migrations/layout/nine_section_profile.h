// The player profile of layouts 3 to 21110: nine sections held by value, stored in the file as "Info",
// "Stats", "Resources", "Loot", "Characters", "Arsenal", "Quests", "Matches", "Sync". A layout names
// its section types; the class is otherwise the same for all of them. Plain value; thread of the
// profile load.
#pragma once

#include <cstdint>
#include <string_view>

#include "profile/migrations/layout/section_dispatch.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

template <std::uint16_t N, class TInfo, class TStats, class TResources, class TLoot, class TSync,
          class TArsenal, class TCharacters, class TQuests, class TMatches>
class NineSectionProfile {
 public:
  static constexpr std::uint16_t LayoutVersion = N;
  static constexpr bool TestsVersion = true;
  static constexpr bool HasMatchFile = false;
  static constexpr const char* SectionNames[9] = {"Info",    "Stats",  "Resources", "Loot", "Characters",
                                                  "Arsenal", "Quests", "Matches",   "Sync"};

  static NineSectionProfile CreateEmpty() { return NineSectionProfile(); }

  const TInfo& Info() const { return _info; }
  const TStats& Stats() const { return _stats; }
  const TResources& Resources() const { return _resources; }
  const TLoot& Loot() const { return _loot; }
  const TSync& Sync() const { return _sync; }
  const TArsenal& Arsenal() const { return _arsenal; }
  const TCharacters& Characters() const { return _characters; }
  const TQuests& Quests() const { return _quests; }
  const TMatches& Matches() const { return _matches; }
  TInfo& InfoMut() { return _info; }
  TStats& StatsMut() { return _stats; }
  TResources& ResourcesMut() { return _resources; }
  TLoot& LootMut() { return _loot; }
  TSync& SyncMut() { return _sync; }
  TArsenal& ArsenalMut() { return _arsenal; }
  TCharacters& CharactersMut() { return _characters; }
  TQuests& QuestsMut() { return _quests; }
  TMatches& MatchesMut() { return _matches; }

  static void SaveSection(Lumora::AsyncApi::ISerializer& s, const NineSectionProfile& p,
                          std::string_view name) {
    SaveNamedSection(s, p, name);
  }
  static void LoadSection(Lumora::AsyncApi::ISerializer& s, NineSectionProfile& p, std::string_view name) {
    LoadNamedSection(s, p, name);
  }

  friend bool operator==(const NineSectionProfile&, const NineSectionProfile&) = default;

 private:
  TInfo _info;
  TStats _stats;
  TResources _resources;
  TLoot _loot;
  TSync _sync;
  TArsenal _arsenal;
  TCharacters _characters;
  TQuests _quests;
  TMatches _matches;
};

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
