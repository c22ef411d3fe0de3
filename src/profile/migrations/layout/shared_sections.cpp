// Keyed stored form of the section records several frozen layouts share. Thread of the profile load.
#include "profile/migrations/layout/shared_sections.h"

#include "framework/errors.h"
#include "gamedata/gd_info.h"
#include "gamedata/ranks_info.h"
#include "messaging/serializer.h"
#include "profile/migrations/layout/keyed_io.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/store/profile_common.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

// [SECTION] Info

namespace {

// One list of keys serves both directions: Save runs it with a KeyedWriter and Load with a
// KeyedReader, so the two cannot drift apart in key names or order. N is the layout number and
// decides at compile time which of the keys exist.
template <std::uint16_t N, class Io, class Self>
void InfoKeys(Io& io, Self& info) {
  io.Align8();
  io.U64("Uid", info.Uid);
  io.Version("Version", info.Version, N);
  io.U16("LastSliceDays", info.LastSliceDays);
  io.U16("LastSliceSeconds", info.LastSliceSeconds);
  // These keys belong to some layouts only. Where the flag is false the calls are not compiled in,
  // so Load leaves both fields as they were.
  if constexpr (InfoStoreT<N>::HasIconAndRenames) {
    io.U16("ProfileIconIndex", info.ProfileIconIndex);
    io.U16("RenameNicknameCount", info.RenameNicknameCount);
  }
  io.Text("Name", info.Name);
  io.Text("Facebook", info.FacebookId);
  io.Text("Vkontakte", info.VkontakteId);
  io.Text("Apple", info.AppleId);
  io.Text("GameCenter", info.GameCenterId);
  io.Text("PlayService", info.PlayServiceId);
  io.Text("AdvertisingId", info.AdvertisingId);
  if constexpr (InfoStoreT<N>::HasDeviceId) io.Text("DeviceId", info.DeviceId);
}

// Addresses of the optional texts, so that Save and Load can treat them in one loop. They point
// into info and must not outlive it. DeviceId is in the list even for layouts that have no key for
// it, and Load picks it out by its address.
template <class Info>
auto Texts(Info& info) {
  return std::array{&info.Name,         &info.FacebookId,    &info.VkontakteId,   &info.AppleId,
                    &info.GameCenterId, &info.PlayServiceId, &info.AdvertisingId, &info.DeviceId};
}

}  // namespace

template <std::uint16_t N>
void InfoStoreT<N>::Save(ISerializer& s) const {
  // Unset texts are stored as empty ones. The filling is done on a copy because Save is const, so
  // the profile in memory keeps the difference between unset and empty.
  InfoStoreT copy = *this;
  for (std::optional<std::string>* text : Texts(copy))
    if (!*text) *text = std::string();
  KeyedWriter io(s);
  InfoKeys<N>(io, copy);
}

template <std::uint16_t N>
void InfoStoreT<N>::Load(ISerializer& s) {
  KeyedReader io(s);
  InfoKeys<N>(io, *this);
  // Texts still unset after reading become empty. DeviceId is excepted in layouts without that
  // key: it stays unset there instead of looking like an empty value read from the file.
  for (std::optional<std::string>* text : Texts(*this))
    if (!*text && (text != &DeviceId || HasDeviceId)) *text = std::string();
  // The marker stands for a profile without a name and is turned into an empty text. The
  // dereference relies on the loop above, which guarantees that Name holds a value.
  if (*Name == UnnamedMarker) *Name = std::string();
}

// [SECTION] Stats

template <std::uint16_t N>
std::uint8_t StatsStoreT<N>::Rank() const {
  // The rank is not stored; each call looks it up from the glory in the current design data, so it
  // can change when the rank table does.
  const GDI::RanksInfo* ranks = Korvane::Profile::Store::CurrentInfo().Ranks();
  if (ranks == nullptr) throw Lumora::InvalidOperationException("The design data has no rank table");
  return ranks->GetRank(InternalGlory);
}

namespace {

// The key texts are the stored form and differ from the field names in places ("death", "looses",
// "version" in lower case), so renaming a field must not touch them. The server profile flag is
// missing here because it is reached through a getter and a setter; Save and Load handle it
// themselves after this list.
template <std::uint16_t N, class Io, class Self>
void StatsKeys(Io& io, Self& st) {
  io.Align2();
  io.Version("version", st.Version, N);
  io.Align4();
  io.U32("xpOnLevel", st._xpOnCurrentLevel);
  io.U32("glory", st.InternalGlory);
  io.U32("kills", st.Kills);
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

}  // namespace

template <std::uint16_t N>
void StatsStoreT<N>::Save(ISerializer& s) const {
  KeyedWriter io(s);
  StatsKeys<N>(io, *this);
  io.Object("flags", [&] { io.Bool("serverProfile", ServerProfile()); });
}

template <std::uint16_t N>
void StatsStoreT<N>::Load(ISerializer& s) {
  KeyedReader io(s);
  StatsKeys<N>(io, *this);
  // Clearing the whole field first means that no flag other than the server profile one survives a
  // load.
  Flags = 0;
  bool server = false;
  io.Object("flags", [&] { io.Bool("serverProfile", server); });
  SetServerProfile(server);
  // Experience on a level has to stay below what the next level costs. With a span of 100, a
  // stored 250 becomes 99, while 40 is kept. A span of 0, as without a level table, must skip the
  // step: span - 1 would be -1, and the cast would turn it into 4294967295.
  const std::int64_t span = ExperienceSpan(_level);
  if (span >= 1 && _xpOnCurrentLevel >= span) _xpOnCurrentLevel = static_cast<std::uint32_t>(span - 1);
}

// [SECTION] Resources

namespace {

template <std::uint16_t N, class Io, class Self>
void ResourcesKeys(Io& io, Self& r) {
  io.Align4();
  io.Version("Version", r.Version, N);
  io.U16("Wexel", r._wexel);
  io.U32("HardMoney", r._hardMoney);
  io.U32("SoftMoney", r._softMoney);
  io.U16("PerkPoints", r._perkPoints);
  io.U16("QualityPoints", r._qualityPoints);
  io.U16("TechPoints", r._techPoints);
  io.U16("SkinSchemesCharacter", r._skinSchemesCharacter);
  io.U16("SkinSchemesWeapon", r._skinSchemesWeapon);
  // The stored key differs from the field: the ammo kit count lives under
  // "ConsumableArmorPiercing". Files hold this key, so it has to stay as it is.
  io.U16("ConsumableArmorPiercing", r._consumableAmmoKit);
  io.U16("ConsumableMedKit", r._consumableMedKit);
  io.U16("ConsumableDrone", r._consumableDrone);
}

}  // namespace

template <std::uint16_t N>
void ResourcesStoreT<N>::Save(ISerializer& s) const {
  KeyedWriter io(s);
  ResourcesKeys<N>(io, *this);
}

template <std::uint16_t N>
void ResourcesStoreT<N>::Load(ISerializer& s) {
  KeyedReader io(s);
  ResourcesKeys<N>(io, *this);
  // The list above fills the fields directly, so these values are passed through their setters
  // once more and whatever rule a setter applies also covers values from a file. The point and
  // skin scheme counts stay exactly as read.
  SetWexel(_wexel);
  SetHardMoney(_hardMoney);
  SetSoftMoney(_softMoney);
  SetConsumableAmmoKit(_consumableAmmoKit);
  SetConsumableMedKit(_consumableMedKit);
  SetConsumableDrone(_consumableDrone);
}

// [SECTION] Sync

template <std::uint16_t N>
void SyncStoreT<N>::Save(ISerializer& s) const {
  s.Align4();
  // The layout number N is written, whatever the Version field holds; Load takes the number found
  // in the file.
  s.SetUInt16("Version", N);
  s.Align4();
  s.SetUInt32("OfflineModeXp", OfflineModeXpPool);
  s.SetUInt32("LastResetDate", LastResetDate_Hours);
}

template <std::uint16_t N>
void SyncStoreT<N>::Load(ISerializer& s) {
  s.Align4();
  Version = s.GetUInt16("Version");
  s.Align4();
  OfflineModeXpPool = s.GetUInt32("OfflineModeXp");
  LastResetDate_Hours = s.GetUInt32("LastResetDate");
  // These two are not part of the file. They come from the design data at the time of loading, so
  // the same file can give other values once the design data changes.
  _resetTimeOffset = OfflineResetOffsetHours();
  _resetTimePeriod = OfflineResetPeriodHours();
}

// [SECTION] Contracts

void QuestData::SetCondition(std::uint16_t uid) {
  // Every assignment gets a new GUID, so the same uid set twice can still be told apart. The score
  // is left alone; a caller that wants it at zero has to reset it.
  _uid = uid;
  _guid = NewGuid();
}

void QuestData::Save(ISerializer& s) const {
  s.Align4();
  s.SetUInt16("Uid", _uid);
  s.SetUInt16("Score", _score);
  s.SetGuid("Guid", _guid);
}

void QuestData::Load(ISerializer& s) {
  s.Align4();
  _uid = s.GetUInt16("Uid");
  _score = s.GetUInt16("Score");
  _guid = s.GetGuid("Guid");
  // An entry stored without a GUID gets a random one, so loading the same file twice gives such an
  // entry two different GUIDs.
  if (_guid.IsEmpty()) _guid = NewGuid();
}

// An empty name means that the caller has already opened the object to write into. The same test
// guards the opening and the closing call, which keeps them paired; Load follows the same rule.
void ContractsPackData::Save(std::string_view name, ISerializer& s) const {
  if (!name.empty()) s.StartObject(name);
  s.Align2();
  s.SetUInt16("Score", Score);
  s.SetUInt16("ClaimedBits", ClaimedBits);
  // No count is stored: all slots are written, used or not, under "Conditions_0", "Conditions_1"
  // and so on, and Load expects the same fixed number.
  for (int i = 0; i < ItemsCount; ++i) {
    s.StartObject(PatternKey("Conditions_", i));
    Items[i].Save(s);
    s.EndObject();
  }
  if (!name.empty()) s.EndObject();
}

void ContractsPackData::Load(std::string_view name, ISerializer& s) {
  if (!name.empty()) s.StartObject(name);
  s.Align2();
  Score = s.GetUInt16("Score");
  ClaimedBits = s.GetUInt16("ClaimedBits");
  for (int i = 0; i < ItemsCount; ++i) {
    s.StartObject(PatternKey("Conditions_", i));
    Items[i].Load(s);
    s.EndObject();
  }
  if (!name.empty()) s.EndObject();
}

template <std::uint16_t N>
void QuestsStoreT<N>::Save(ISerializer& s) const {
  s.Align4();
  // The key says quests, but the value is the reset time of the contracts. Load pairs them the
  // same way; swapping this with the tasks' time would exchange the two timers of stored profiles.
  s.SetUInt32("TimeResetQuests", TimeResetContracts);
  s.SetUInt32("TimeResetTasks", TimeResetTasks);
  s.SetUInt16("Version", N);
  ContractsCuba.Save("ContractsCuba", s);
  ContractsHotel.Save("ContractsHotel", s);
  ContractsAirport.Save("ContractsAirport", s);
}

template <std::uint16_t N>
void QuestsStoreT<N>::Load(ISerializer& s) {
  s.Align4();
  TimeResetContracts = s.GetUInt32("TimeResetQuests");
  TimeResetTasks = s.GetUInt32("TimeResetTasks");
  Version = s.GetUInt16("Version");
  ContractsCuba.Load("ContractsCuba", s);
  ContractsHotel.Load("ContractsHotel", s);
  ContractsAirport.Load("ContractsAirport", s);
}

// [SECTION] Matches

std::uint8_t MatchData::GetCounter(std::int32_t index) const {
  // Counters are six bits wide and packed one after another over a 32-bit low and a 16-bit high
  // field. Counter 5 starts at bit 30 and ends at bit 35, so it lies across both fields; joining
  // them into 64 bits first avoids a special case.
  RequireIndex(index, 0, CountersCount - 1, "index");
  const std::uint64_t all = std::uint64_t{_conditionDoneCountersHi} << 32 | _conditionDoneCounters;
  return static_cast<std::uint8_t>(all >> (6 * index) & 63);
}

void MatchData::SetCounter(std::int32_t index, std::uint8_t value) {
  RequireIndex(index, 0, CountersCount - 1, "index");
  std::uint64_t all = std::uint64_t{_conditionDoneCountersHi} << 32 | _conditionDoneCounters;
  const int shift = 6 * index;
  // The old six bits are cleared before the new ones are set, otherwise both values would mix.
  // Only the low six bits of the value are kept, so 63 is the highest count and 70 is stored as 6.
  // For index 5 that 6 sets bits 31 and 32, the last bit of the low field and the first of the
  // high one.
  all = (all & ~(std::uint64_t{63} << shift)) | std::uint64_t{value & 63u} << shift;
  _conditionDoneCountersHi = static_cast<std::uint16_t>(all >> 32);
  _conditionDoneCounters = static_cast<std::uint32_t>(all);
}

void MatchData::Save(ISerializer& s) const {
  s.Align2();
  s.SetUInt16("MatchId", MatchId);
  // In the file each counter has a key of its own ("Counter0", "Counter1", ...), so the stored
  // form does not depend on the packing. Load packs them again through SetCounter.
  for (int i = 0; i < CountersCount; ++i) s.SetByte(PatternKey("Counter", i), GetCounter(i));
}

void MatchData::Load(ISerializer& s) {
  s.Align2();
  MatchId = s.GetUInt16("MatchId");
  for (int i = 0; i < CountersCount; ++i) SetCounter(i, s.GetByte(PatternKey("Counter", i)));
}

namespace {

// A group that passes the id check but has no array behind it: GroupOf gives null for it, Get
// returns a blank record carrying the id, and Set drops the data.
constexpr std::uint8_t OnboardingGroup = 7;

// Get and Set call this before they index a group array. perGroup is an exclusive bound: with 10
// matches per group, element 9 is the last one accepted.
void RequireMatchId(GDI::EntityType id, int perGroup) {
  const std::uint8_t group = id.SubCategory();
  const bool ok = id.Category() == GDI::EnityKind::Match && id.Element() < perGroup &&
                  (group <= 2 || group == OnboardingGroup);
  if (!ok) throw Lumora::ArgumentException("[EventStore] - GetMatch: " + id.ToString() + " out of range");
}

// The return type follows the constness of the store, so Get receives a pointer to a const array
// and Set a writable one. This needs all three groups to have the same array type.
template <class Self>
auto GroupOf(Self& store, std::uint8_t group) -> decltype(&store._multiplayerMatches) {
  switch (group) {
    case 0:
      return &store._multiplayerMatches;
    case 1:
      return &store._regularEventsMatches;
    case 2:
      return &store._specialEventsMatches;
    default:
      return nullptr;
  }
}

template <std::uint16_t N, class Io, class Self>
void MatchKeys(Io& io, Self& m) {
  // The same constant bounds the element in RequireMatchId, so every match that Get and Set can
  // reach in the arrays is also stored.
  constexpr int count = MatchStoreT<N>::MatchesPerGroup;
  io.Align8();
  io.U64AsI64("MultiplayerLeaderboardsReadyRewards", m._multiplayerLeaderboardsReadyRewards);
  io.I32("LastResetTime", m._lastResetTime);
  io.I32("TimeToNearConditionReset", m._timeToNearConditionReset);
  io.Version("Version", m.Version, N);
  io.Array("MultiplayerGroup", count, [&](int i) { io.Record(m._multiplayerMatches[i]); });
  io.Array("RegularEventsGroup", count, [&](int i) { io.Record(m._regularEventsMatches[i]); });
  io.Array("SpecialEventsGroup", count, [&](int i) { io.Record(m._specialEventsMatches[i]); });
}

}  // namespace

template <std::uint16_t N>
MatchData MatchStoreT<N>::Get(GDI::EntityType id) const {
  RequireMatchId(id, MatchesPerGroup);
  const Group* group = GroupOf(*this, id.SubCategory());
  MatchData data = group != nullptr ? (*group)[id.Element()] : MatchData();
  // The id is stamped on the returned copy, so a slot that was never filled still reports the
  // match asked for. Changes to the copy reach the store only through Set.
  data.MatchId = id.RawUid();
  return data;
}

template <std::uint16_t N>
void MatchStoreT<N>::Set(GDI::EntityType id, const MatchData& data) {
  RequireMatchId(id, MatchesPerGroup);
  if (Group* group = GroupOf(*this, id.SubCategory())) (*group)[id.Element()] = data;
}

template <std::uint16_t N>
void MatchStoreT<N>::Save(ISerializer& s) const {
  KeyedWriter io(s);
  MatchKeys<N>(io, *this);
}

template <std::uint16_t N>
void MatchStoreT<N>::Load(ISerializer& s) {
  KeyedReader io(s);
  MatchKeys<N>(io, *this);
}

// [SECTION] Loot boxes

template <bool ZeroUnknown>
bool BoxStoreT<ZeroUnknown>::IsTimer() const {
  return IsTimerLootBox(Type);
}

// With isTimeRelative a timer box stores the seconds left instead of the moment it opens. Load
// must be given the same flag, or a remaining time would be taken for a point in time, or the
// reverse.
template <bool ZeroUnknown>
void BoxStoreT<ZeroUnknown>::Save(std::string_view name, ISerializer& s, bool isTimeRelative) const {
  s.StartObject(name);
  s.Align2();
  // With ZeroUnknown, a box whose id is no longer in the design data is written as an empty one.
  // The same keys are written in both branches, so Load needs no special case.
  if (ZeroUnknown && !Exists(Type)) {
    s.SetUInt16("Type", 0);
    s.SetByte("Count", 0);
    s.Align4();
    s.SetUInt32("OpenValue", 0);
  } else {
    std::uint32_t open = OpenValue;
    if (isTimeRelative && IsTimer()) {
      const std::uint32_t now = NowSeconds();
      // Opening at 5000 with the clock at 4400 stores 600. The comparison comes first because the
      // numbers are unsigned: a moment already past would wrap to a huge wait instead of giving 0.
      open = OpenValue > now ? OpenValue - now : 0;
    }
    s.SetUInt16("Type", Type.RawUid());
    s.SetByte("Count", Count);
    s.Align4();
    s.SetUInt32("OpenValue", open);
  }
  s.EndObject();
}

template <bool ZeroUnknown>
void BoxStoreT<ZeroUnknown>::Load(std::string_view name, ISerializer& s, bool isTimeRelative) {
  s.StartObject(name);
  s.Align2();
  Type = GDI::EntityType::FromUid(s.GetUInt16("Type"));
  // This must come before the timer test below: an id that is not a loot box becomes None, which
  // is no timer, so its OpenValue is kept as read.
  if (!IsLootBox(Type)) Type = GDI::EntityType::None;
  Count = s.GetByte("Count");
  // A loaded box counts at least one, so a stored 0, as written for an unknown box, comes back as
  // 1.
  if (Count == 0) Count = 1;
  s.Align4();
  OpenValue = s.GetUInt32("OpenValue");
  // Seconds left travel relative; the sum is held to 32 bits.
  if (isTimeRelative && IsTimer()) OpenValue = ClampToUInt32(std::int64_t{OpenValue} + NowSeconds());
  s.EndObject();
}

template <class Box, std::size_t Count>
void SaveBoxes(ISerializer& s, const std::array<Box, Count>& group, std::string_view prefix,
               bool isTimeRelative) {
  for (std::size_t i = 0; i < Count; ++i)
    group[i].Save(PatternKey(prefix, static_cast<int>(i)), s, isTimeRelative);
}

template <class Box, std::size_t Count>
void LoadBoxes(ISerializer& s, std::array<Box, Count>& group, std::string_view prefix, bool isTimeRelative) {
  for (std::size_t i = 0; i < Count; ++i) {
    const std::string key = PatternKey(prefix, static_cast<int>(i));
    // A slot without a key in the file keeps what it held. SaveBoxes, in contrast, writes every
    // slot.
    if (s.Has(key)) group[i] = Box::CreateAndLoad(key, s, isTimeRelative);
  }
}

// [SECTION] Skins and wear

void SkinData::SetAvailable(std::uint8_t index) {
  // Making entry 0 available also sets the current value back to 0; other indices leave it alone.
  // Bits are only ever added here, and the index is taken modulo 8, so 9 sets the bit of 1.
  if (index == 0) _value = 0;
  _availables = static_cast<std::uint8_t>(_availables | 1u << (index & 7));
}

void SkinData::Save(ISerializer& s) const {
  s.SetByte("Availables", _availables);
  s.SetByte("Value", _value);
}

void SkinData::Load(ISerializer& s) {
  _availables = s.GetByte("Availables");
  _value = s.GetByte("Value");
}

// One byte holds two wear values of four bits each. From 0xA3, kind 0 reads 3 and kind 1 reads 10.
// The kind's number is taken modulo 8, and remainders 2 to 7 have no place in the byte: they read
// as 0 and SetWearNibble ignores them.
std::uint8_t GetWearNibble(std::uint8_t wearData, GDI::EWear kind) {
  const int shift = 4 * (static_cast<int>(kind) % 8);
  return shift < 8 ? static_cast<std::uint8_t>(wearData >> shift & 0x0F) : 0;
}

void SetWearNibble(std::uint8_t& wearData, GDI::EWear kind, std::uint8_t value) {
  const int shift = 4 * (static_cast<int>(kind) % 8);
  if (shift >= 8) return;
  // The other half of the byte is preserved, and the value is cut to four bits so that it cannot
  // spill over. Setting kind 1 of 0xA3 to 5 gives 0x53.
  wearData = static_cast<std::uint8_t>((wearData & ~(0x0F << shift)) | (value & 0x0F) << shift);
}

// [SECTION] Instances of the layouts that use them

#define KORVANE_LAYOUT_SECTIONS(N)    \
  template struct StatsStoreT<N>;     \
  template struct ResourcesStoreT<N>; \
  template struct SyncStoreT<N>;      \
  template struct QuestsStoreT<N>;    \
  template struct MatchStoreT<N>;
// The member functions are defined in this source file, so other files can link only against the
// instances listed here; a further layout number needs its own line. Info stands outside the macro
// because not every layout in the macro takes it from here.
template struct InfoStoreT<3>;
template struct InfoStoreT<4>;
template struct ResourcesStoreT<3>;
template struct SyncStoreT<3>;
template struct InfoStoreT<20270>;
KORVANE_LAYOUT_SECTIONS(4)
KORVANE_LAYOUT_SECTIONS(20270)
KORVANE_LAYOUT_SECTIONS(21110)
#undef KORVANE_LAYOUT_SECTIONS

template struct BoxStoreT<false>;
template struct BoxStoreT<true>;
// The box group functions are templates over the array size too, so each pair of box kind and slot
// count in use has to be listed; a new size without a line here fails at link time.
#define KORVANE_BOX_GROUP(Z, C)                                                                          \
  template void SaveBoxes<BoxStoreT<Z>, C>(ISerializer&, const std::array<BoxStoreT<Z>, C>&,             \
                                           std::string_view, bool);                                      \
  template void LoadBoxes<BoxStoreT<Z>, C>(ISerializer&, std::array<BoxStoreT<Z>, C>&, std::string_view, \
                                           bool);
KORVANE_BOX_GROUP(true, 10)
KORVANE_BOX_GROUP(true, 5)
KORVANE_BOX_GROUP(false, 10)
KORVANE_BOX_GROUP(false, 5)
KORVANE_BOX_GROUP(false, 3)
#undef KORVANE_BOX_GROUP

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
