// The player profile of layouts 1 and 2: eight sections in the per-user file ("Info", "Stats",
// "Resources", "Loot", "Characters", "Arsenal", "Quests", "Sync") and the last match's record in the
// match file beside it. A layout names its section types. Plain value; thread of the profile load.
#pragma once

#include <cstdint>
#include <string_view>

#include "messaging/serializer.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

// Holds eight sections and a match record by value and routes a section name to the Save or Load
// of the member behind it. The name list and the two dispatch methods form one contract: a name is
// handled only if both know it. The match record has its own pair of methods and is not reachable
// by name. The section types must offer a const Save and a Load that take a serializer, and
// equality.
template <std::uint16_t N, class TInfo, class TStats, class TResources, class TLoot, class TSync,
          class TArsenal, class TCharacters, class TQuests, class TMatchData>
class EightSectionProfile {
 public:
  static constexpr std::uint16_t LayoutVersion = N;
  static constexpr bool TestsVersion = false;  // these layouts' stores read any version
  // Goes with SaveMatchData and LoadMatchData below; the nine-section profile sets this to false
  // and has no such methods.
  static constexpr bool HasMatchFile = true;
  // These strings must equal the ones compared in SaveSection and LoadSection. Their order differs
  // from that of the members, where Sync comes before Arsenal.
  static constexpr const char* SectionNames[8] = {"Info",       "Stats",   "Resources", "Loot",
                                                  "Characters", "Arsenal", "Quests",    "Sync"};

  // The sections start with their types' own default values; nothing is read from design data or a
  // file here.
  static EightSectionProfile CreateEmpty() { return EightSectionProfile(); }

  const TInfo& Info() const { return _info; }
  const TStats& Stats() const { return _stats; }
  const TResources& Resources() const { return _resources; }
  const TLoot& Loot() const { return _loot; }
  const TSync& Sync() const { return _sync; }
  const TArsenal& Arsenal() const { return _arsenal; }
  const TCharacters& Characters() const { return _characters; }
  const TQuests& Quests() const { return _quests; }
  const TMatchData& MatchData() const { return _matchData; }
  // The Mut accessors return references into this object, so changes take effect in place and the
  // references are valid only while the profile lives.
  TInfo& InfoMut() { return _info; }
  TStats& StatsMut() { return _stats; }
  TResources& ResourcesMut() { return _resources; }
  TLoot& LootMut() { return _loot; }
  TSync& SyncMut() { return _sync; }
  TArsenal& ArsenalMut() { return _arsenal; }
  TCharacters& CharactersMut() { return _characters; }
  TQuests& QuestsMut() { return _quests; }
  TMatchData& MatchDataMut() { return _matchData; }

  // The names are distinct, so at most one branch runs. An unknown name, including one for the
  // match record, writes nothing and raises no error.
  static void SaveSection(Lumora::AsyncApi::ISerializer& s, const EightSectionProfile& p,
                          std::string_view name) {
    if (name == "Info") p._info.Save(s);
    if (name == "Stats") p._stats.Save(s);
    if (name == "Resources") p._resources.Save(s);
    if (name == "Loot") p._loot.Save(s);
    if (name == "Characters") p._characters.Save(s);
    if (name == "Arsenal") p._arsenal.Save(s);
    if (name == "Quests") p._quests.Save(s);
    if (name == "Sync") p._sync.Save(s);
  }
  // Mirrors SaveSection; an unknown name leaves the profile unchanged and reads nothing from the
  // serializer.
  static void LoadSection(Lumora::AsyncApi::ISerializer& s, EightSectionProfile& p, std::string_view name) {
    if (name == "Info") p._info.Load(s);
    if (name == "Stats") p._stats.Load(s);
    if (name == "Resources") p._resources.Load(s);
    if (name == "Loot") p._loot.Load(s);
    if (name == "Characters") p._characters.Load(s);
    if (name == "Arsenal") p._arsenal.Load(s);
    if (name == "Quests") p._quests.Load(s);
    if (name == "Sync") p._sync.Load(s);
  }
  // Takes no name, because the record is the whole content handled by this call.
  static void SaveMatchData(Lumora::AsyncApi::ISerializer& s, const EightSectionProfile& p) {
    p._matchData.Save(s);
  }
  static void LoadMatchData(Lumora::AsyncApi::ISerializer& s, EightSectionProfile& p) {
    p._matchData.Load(s);
  }

  // Compares the match record as well as the eight sections, so two profiles with equal sections
  // can still differ.
  friend bool operator==(const EightSectionProfile&, const EightSectionProfile&) = default;

 private:
  // A new section needs a member here, an entry in SectionNames and a branch in both dispatch
  // methods.
  TInfo _info;
  TStats _stats;
  TResources _resources;
  TLoot _loot;
  TSync _sync;
  TArsenal _arsenal;
  TCharacters _characters;
  TQuests _quests;
  TMatchData _matchData;
};

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
