// Keyed stored form of profile layout 3. Thread of the profile load.
#include "profile/migrations/v3/profile_layout.h"

#include "messaging/serializer.h"
#include "profile/migrations/layout/keyed_io.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/migrations/layout/quest_list.h"

namespace Korvane::Lobby::Core::Profile::Update::V3 {

namespace L = Layout;

// [SECTION] Stats

namespace {

// Writes and reads the stats, quest and match sections of layout 3 as named keys. Stats and
// matches each have one key list, a template run with a KeyedWriter on save and a KeyedReader on
// load, so both directions share the same names, order and alignment. Quests spell out the two
// directions by hand, so their Save and Load have to be kept in step. Loading also adjusts one
// value: experience that does not fit the level is cut back once the level is known.
template <class Io, class Self>
void StatsKeys(Io& io, Self& st) {
  io.Align2();
  io.Version("version", st.Version, LayoutVersion);
  io.Align4();
  io.U32("xpOnLevel", st._xpOnCurrentLevel);
  io.U32("glory", st.InternalGlory);
  io.U32("kills", st.Kills);
  // The key strings are the stored format and differ from the members in places, as "death" does
  // for Deaths. Renaming a member is harmless, but renaming a key would stop old files from
  // matching.
  io.U32("death", st.Deaths);
  io.U32("wins", st.Wins);
  io.U32("looses", st.Looses);
  io.U32("shoots", st.Shoots);
  io.U32("hits", st.Hits);
  io.U32("headShots", st.HeadShots);
  io.U32("timeInGame", st.TimeInGame);
  io.U32("lastLaunchTimeInGame", st._lastLaunchTimeInGame);
  io.U16("launchGame", st.LaunchGame);
  io.U16("maxVictorySeries", st.MaxVictorySeries);
  io.U16("currentVictorySeries", st.CurrentVictorySeries);
  io.U16("maxScoreInBattle", st.MaxScoreInBattle);
  io.U8("maxFragCount", st.MaxFragCount);
  io.U8("maxKillSeries", st.MaxKillSeries);
  io.U8("level", st._level);
}

// Save and Load both walk this table, so a flag missing here is neither written nor restored. The
// bits are not contiguous: bit 3 has no key, and all four flags together give 0b10111.
constexpr std::pair<const char*, int> FlagKeys[4] = {{"hasNewLevel", StatsStore::HasNewLevelBit},
                                                     {"hasNewRank", StatsStore::HasNewRankBit},
                                                     {"hasNewLeague", StatsStore::HasNewLeagueBit},
                                                     {"serverProfile", StatsStore::ServerProfileBit}};

}  // namespace

void StatsStore::Save(ISerializer& s) const {
  L::KeyedWriter io(s);
  StatsKeys(io, *this);
  s.StartObject("flags");
  for (const auto& [key, bit] : FlagKeys) s.SetBoolean(key, Flag(bit));
  s.EndObject();
}

void StatsStore::Load(ISerializer& s) {
  L::KeyedReader io(s);
  StatsKeys(io, *this);
  // Clears bits left from earlier contents, including those without a key, which the loop below
  // would not touch.
  Flags = 0;
  s.StartObject("flags");
  for (const auto& [key, bit] : FlagKeys) SetFlag(bit, s.GetBoolean(key));
  s.EndObject();
  // Needs _level, the last key read above, so it cannot move up. With a span of 100, stored
  // experience of 150 becomes 99. A span below 1 skips the cut, since span - 1 would wrap to a
  // huge unsigned value.
  const std::int64_t span = L::ExperienceSpan(_level);
  if (span >= 1 && _xpOnCurrentLevel >= span) _xpOnCurrentLevel = static_cast<std::uint32_t>(span - 1);
}

// [SECTION] Quests

void QuestsStore::QuestData::Save(ISerializer& s) const {
  s.SetBoolean("QuestIsFinished", IsFinished());
  s.SetBoolean("QuestIsPinned", IsPinned());
  s.SetBoolean("QuestNeedReset", IsNeedReset());
  s.Align2();
  Conditions.Save(s);
}

void QuestsStore::QuestData::Load(ISerializer& s) {
  _questData = 0;
  SetFlag(FinishedBit, s.GetBoolean("QuestIsFinished"));
  SetFlag(PinnedBit, s.GetBoolean("QuestIsPinned"));
  SetFlag(NeedResetBit, s.GetBoolean("QuestNeedReset"));
  s.Align2();
  Conditions.Load(s);
}

std::vector<QuestsStore::QuestData> QuestsStore::NonNullQuests() const {
  std::vector<QuestData> quests;
  // Daily quests come first, and within a group the array order is kept, but positions are lost: a
  // null quest leaves no gap in the result.
  for (const auto* group : {&DailyQuests, &SpecialQuests})
    for (const QuestData& quest : *group)
      if (!quest.IsNull()) quests.push_back(quest);
  return quests;
}

void QuestsStore::Save(ISerializer& s) const {
  s.Align2();
  // Writes the constant and not the Version member, so a store whose Version is 0 comes back from
  // a round trip with 3.
  s.SetUInt16("Version", LayoutVersion);
  L::SaveQuestList(s, DailyQuests, "dailyQuestsCount", "DailyQuest");
  L::SaveQuestList(s, SpecialQuests, "specialQuestsCount", "SpecialQuest");
  s.Align4();
  s.SetUInt32("TimeResetDailyQuests", TimeResetDailyQuests);
  s.SetUInt32("TimeNextSpecialQuest", TimeNextSpecialQuest);
  s.SetByte("CurrentSpecialQuestsDay", CurrentSpecialQuestsDay);
}

void QuestsStore::Load(ISerializer& s) {
  s.Align2();
  // Keeps the stored number as it is; nothing in this method compares it with LayoutVersion.
  Version = s.GetUInt16("Version");
  L::LoadQuestList(s, DailyQuests, "dailyQuestsCount", "DailyQuest");
  L::LoadQuestList(s, SpecialQuests, "specialQuestsCount", "SpecialQuest");
  s.Align4();
  TimeResetDailyQuests = s.GetUInt32("TimeResetDailyQuests");
  TimeNextSpecialQuest = s.GetUInt32("TimeNextSpecialQuest");
  CurrentSpecialQuestsDay = s.GetByte("CurrentSpecialQuestsDay");
}

// [SECTION] Matches

namespace {

template <class Io, class Self>
void MatchKeys(Io& io, Self& m) {
  io.Align2();
  io.Version("Version", m.Version, LayoutVersion);
  io.U8("CurrentMultiplayerMatchGroup", m._currentMultiplayerMatchGroup);
  io.Align4();
  io.I32("LastResetTime", m._lastResetTime);
  // The lambda gets an index from io.Array and passes that match to io.Record, so the same line
  // serves saving and loading. The three groups differ only in key and array.
  io.Array("MultiplayerGroup", MatchStore::MatchesPerGroup,
           [&](int i) { io.Record(m._multiplayerMatches[i]); });
  io.Array("RegularEventsGroup", MatchStore::MatchesPerGroup,
           [&](int i) { io.Record(m._regularEventsMatches[i]); });
  io.Array("SpecialEventsGroup", MatchStore::MatchesPerGroup,
           [&](int i) { io.Record(m._specialEventsMatches[i]); });
}

}  // namespace

void MatchStore::Save(ISerializer& s) const {
  L::KeyedWriter io(s);
  MatchKeys(io, *this);
}

void MatchStore::Load(ISerializer& s) {
  L::KeyedReader io(s);
  MatchKeys(io, *this);
}

}  // namespace Korvane::Lobby::Core::Profile::Update::V3
