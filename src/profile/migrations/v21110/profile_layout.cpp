// Keyed stored form of profile layout 21110 and its accessors. Thread of the profile load.
#include "profile/migrations/v21110/profile_layout.h"

#include <algorithm>

#include "framework/errors.h"
#include "messaging/serializer.h"
#include "profile/migrations/layout/keyed_io.h"
#include "profile/migrations/layout/old_layout_support.h"

namespace Korvane::Lobby::Core::Profile::Update::V21110 {

namespace L = Layout;
using L::KeyedReader;
using L::KeyedWriter;

namespace {

constexpr const char* SkinArrays[6] = {"BodySkins", "HeadSkins",    "GlovesSkins",
                                       "HatSkins",  "GlassesSkins", "WeaponSkins"};

template <class Self>
auto SkinArrayList(Self& c) {
  return std::array{&c._bodySkins, &c._headSkins,    &c._glovesSkins,
                    &c._hatSkins,  &c._glassesSkins, &c._weaponSkins};
}

}  // namespace

// [SECTION] Info

void InfoStore::Save(ISerializer& s) const {
  s.Align8();
  s.SetUInt64("Uid", Uid);
  s.SetUInt16("Version", LayoutVersion);
  s.SetUInt16("LastSliceDays", LastSliceDays);
  s.SetUInt16("LastSliceSeconds", LastSliceSeconds);
  s.SetUInt16("ProfileIconIndex", ProfileIconIndex);
  s.SetUInt16("RenameNicknameCount", RenameNicknameCount);
  KeyedWriter io(s);
  io.Text("Name", Name);
  io.Text("NameLowercase", Name ? std::optional(L::LowerInvariant(*Name)) : std::nullopt);
  io.Text("FacebookId", FacebookId);
  io.Text("VkontakteId", VkontakteId);
  io.Text("AppleId", AppleId);
  io.Text("GameCenterId", GameCenterId);
  io.Text("PlayServiceId", PlayServiceId);
  io.Text("AdvertisingId", AdvertisingId);
  io.Text("DeviceId", DeviceId);
  io.Text("PublicId", PublicId);
}

void InfoStore::Load(ISerializer& s) {
  s.Align8();
  Uid = s.GetUInt64("Uid");
  Version = s.GetUInt16("Version");
  LastSliceDays = s.GetUInt16("LastSliceDays");
  LastSliceSeconds = s.GetUInt16("LastSliceSeconds");
  ProfileIconIndex = s.GetUInt16("ProfileIconIndex");
  RenameNicknameCount = s.GetUInt16("RenameNicknameCount");
  Name = s.GetString("Name");
  (void)s.GetString("NameLowercase");  // derived from Name
  FacebookId = s.GetString("FacebookId");
  VkontakteId = s.GetString("VkontakteId");
  AppleId = s.GetString("AppleId");
  GameCenterId = s.GetString("GameCenterId");
  PlayServiceId = s.GetString("PlayServiceId");
  AdvertisingId = s.GetString("AdvertisingId");
  DeviceId = s.GetString("DeviceId");
  PublicId = s.GetString("PublicId");
  if (Name && *Name == UnnamedMarker) Name = std::string();
}

// [SECTION] Stats

namespace {

template <class Io, class Self>
void StatsKeys(Io& io, Self& st) {
  io.Align2();
  io.Version("version", st.Version, LayoutVersion);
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

void StatsStore::Save(ISerializer& s) const {
  KeyedWriter io(s);
  StatsKeys(io, *this);
  io.Object("flags", [&] { io.Bool("serverProfile", ServerProfile()); });
}

void StatsStore::Load(ISerializer& s) {
  KeyedReader io(s);
  StatsKeys(io, *this);
  Flags = 0;
  bool server = false;
  io.Object("flags", [&] { io.Bool("serverProfile", server); });
  SetServerProfile(server);
  const std::int64_t span = L::ExperienceSpan(_level);
  if (span >= 1 && _xpOnCurrentLevel >= span) _xpOnCurrentLevel = static_cast<std::uint32_t>(span - 1);
}

// [SECTION] Resources

namespace {

template <class Io, class Self>
void ResourcesKeys(Io& io, Self& r) {
  io.Align4();
  io.Version("Version", r.Version, LayoutVersion);
  io.U16("Wexel", r._wexel);
  io.U32("HardMoney", r._hardMoney);
  io.U32("SoftMoney", r._softMoney);
  io.U16("PerkPoints", r._perkPoints);
  io.U16("QualityPoints", r._qualityPoints);
  io.U16("TechPoints", r._techPoints);
  io.U16("SkinSchemesCharacter", r._skinSchemesCharacter);
  io.U16("SkinSchemesWeapon", r._skinSchemesWeapon);
  io.U16("ConsumableArmorPiercing", r._consumableAmmoKit);
  io.U16("ConsumableMedKit", r._consumableMedKit);
  io.U16("ConsumableDrone", r._consumableDrone);
}

}  // namespace

void ResourcesStore::Save(ISerializer& s) const {
  KeyedWriter io(s);
  ResourcesKeys(io, *this);
}

void ResourcesStore::Load(ISerializer& s) {
  KeyedReader io(s);
  ResourcesKeys(io, *this);
  SetWexel(_wexel);
  SetHardMoney(_hardMoney);
  SetSoftMoney(_softMoney);
  SetConsumableAmmoKit(_consumableAmmoKit);
  SetConsumableMedKit(_consumableMedKit);
  SetConsumableDrone(_consumableDrone);
}

// [SECTION] Loot

bool LootStore::BoxStore::IsTimer() const {
  return L::IsTimerLootBox(Type);
}

void LootStore::BoxStore::Save(std::string_view name, ISerializer& s, bool isTimeRelative) const {
  s.StartObject(name);
  s.Align2();
  if (!L::Exists(Type)) {
    s.SetUInt16("Type", 0);
    s.SetByte("Count", 0);
    s.Align4();
    s.SetUInt32("OpenValue", 0);
  } else {
    std::uint32_t open = OpenValue;
    if (isTimeRelative && IsTimer()) {
      const std::uint32_t now = L::NowSeconds();
      open = OpenValue > now ? OpenValue - now : 0;
    }
    s.SetUInt16("Type", Type.RawUid());
    s.SetByte("Count", Count);
    s.Align4();
    s.SetUInt32("OpenValue", open);
  }
  s.EndObject();
}

void LootStore::BoxStore::Load(std::string_view name, ISerializer& s, bool isTimeRelative) {
  s.StartObject(name);
  s.Align2();
  Type = GDI::EntityType::FromUid(s.GetUInt16("Type"));
  if (!L::IsLootBox(Type)) Type = GDI::EntityType::None;
  Count = s.GetByte("Count");
  if (Count == 0) Count = 1;
  s.Align4();
  OpenValue = s.GetUInt32("OpenValue");
  // Seconds left travel relative; the sum is held to 32 bits.
  if (isTimeRelative && IsTimer()) OpenValue = L::ClampToUInt32(std::int64_t{OpenValue} + L::NowSeconds());
  s.EndObject();
}

LootStore::BoxStore LootStore::BoxStore::CreateAndLoad(std::string_view name, ISerializer& s,
                                                       bool isTimeRelative) {
  BoxStore box;
  box.Load(name, s, isTimeRelative);
  return box;
}

void LootStore::Save(ISerializer& s, bool isTimeRelative) const {
  s.Align2();
  s.SetUInt16("Version", LayoutVersion);
  RewardBox.Save(s, "RewardBox");
  s.SetByte("BoughtTimerSlots", _boughtTimerSlots);
  for (int i = 0; i < TimerBoxCount; ++i)
    TimerBoxes[i].Save(L::PatternKey("Box_Timer_", i), s, isTimeRelative);
  for (int i = 0; i < PayBoxesCount; ++i) PayBoxes[i].Save(L::PatternKey("Box_Pay_", i), s, isTimeRelative);
  for (int i = 0; i < ImmediatelyBoxesCount; ++i)
    ImmediatelyBoxes[i].Save(L::PatternKey("Box_Immediately_", i), s, isTimeRelative);
  s.Align4();
  s.SetUInt32("LastGetDailyRewardTime", _lastGetDailyRewardTime);
  s.SetByte("DailyRewardIndex", DailyRewardIndex);
}

void LootStore::Load(ISerializer& s, bool isTimeRelative) {
  s.Align2();
  Version = s.GetUInt16("Version");
  RewardBox.Load(s, "RewardBox");
  _boughtTimerSlots = s.GetByte("BoughtTimerSlots");
  auto loadGroup = [&](auto& group, std::string_view prefix) {
    for (int i = 0; i < static_cast<int>(group.size()); ++i) {
      const std::string key = L::PatternKey(prefix, i);
      if (s.Has(key)) group[i].Load(key, s, isTimeRelative);
    }
  };
  loadGroup(TimerBoxes, "Box_Timer_");
  loadGroup(PayBoxes, "Box_Pay_");
  loadGroup(ImmediatelyBoxes, "Box_Immediately_");
  s.Align4();
  _lastGetDailyRewardTime = s.GetUInt32("LastGetDailyRewardTime");
  DailyRewardIndex = s.GetByte("DailyRewardIndex");
}

// [SECTION] Sync

void SyncStore::Save(ISerializer& s) const {
  s.Align4();
  s.SetUInt16("Version", LayoutVersion);
  s.Align4();
  s.SetUInt32("OfflineModeXp", OfflineModeXpPool);
  s.SetUInt32("LastResetDate", LastResetDate_Hours);
}

void SyncStore::Load(ISerializer& s) {
  s.Align4();
  Version = s.GetUInt16("Version");
  s.Align4();
  OfflineModeXpPool = s.GetUInt32("OfflineModeXp");
  LastResetDate_Hours = s.GetUInt32("LastResetDate");
  _resetTimeOffset = L::OfflineResetOffsetHours();
  _resetTimePeriod = L::OfflineResetPeriodHours();
}

// [SECTION] Arsenal

ArsenalStore::TempWeapon::TempWeapon(GDI::WeaponItem weapon, std::int32_t useCount) : Weapon(weapon) {
  SetGetDate(L::NowSeconds());
  SetUseCount(useCount);
}

void ArsenalStore::TempWeapon::SetUseCount(std::int64_t count) {
  _useCount = static_cast<std::uint8_t>(std::clamp<std::int64_t>(count, 0, 255));
}

void ArsenalStore::TempWeapon::SetGetDate(std::int64_t secondsFromRef) {
  const std::uint32_t seconds = L::ClampToUInt32(secondsFromRef);
  _getTime = static_cast<std::uint16_t>(static_cast<std::uint32_t>(seconds * 0.5) & 0xFFFF);
}

void ArsenalStore::TempWeapon::Save(ISerializer& s) const {
  s.Align2();
  s.SetUInt16("id", Weapon.Type().RawUid());
  s.SetUInt16("_getTime", _getTime);
  s.SetByte("usesLeft", _useCount);
  s.SetByte("prolongCount", ProlongCount);
  Weapon.Data().Save(s);
}

void ArsenalStore::TempWeapon::Load(ISerializer& s) {
  s.Align2();
  const GDI::EntityType id = GDI::EntityType::FromUid(s.GetUInt16("id"));
  _getTime = s.GetUInt16("_getTime");
  _useCount = s.GetByte("usesLeft");
  ProlongCount = s.GetByte("prolongCount");
  Weapon = GDI::WeaponItem(id, GDI::WeaponData::CreateAndLoad(s), true);
}

GDI::WeaponData ArsenalStore::Weapon(std::int32_t index) const {
  if (index >= FirstTempIndex && index < FirstTempIndex + TempCount)
    return _tempWeapons[index - FirstTempIndex].Weapon.Data();
  L::RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  return _weapons[index];
}

void ArsenalStore::SetWeapon(std::int32_t index, GDI::WeaponData data) {
  if (index >= FirstTempIndex && index < FirstTempIndex + TempCount) {
    _tempWeapons[index - FirstTempIndex].Weapon.SetData(data);
    return;
  }
  L::RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  _weapons[index] = data;
}

const ArsenalStore::TempWeapon& ArsenalStore::GetTempWeapon(std::int32_t index) const {
  L::RequireIndex(index, FirstTempIndex, FirstTempIndex + TempCount - 1, "index",
                  "Temp weapon index is invalid");
  return _tempWeapons[index - FirstTempIndex];
}

void ArsenalStore::SetTempWeapon(std::int32_t index, const TempWeapon& weapon) {
  L::RequireIndex(index, FirstTempIndex, FirstTempIndex + TempCount - 1, "index",
                  "Temp weapon index is invalid");
  _tempWeapons[index - FirstTempIndex] = weapon;
}

std::uint8_t& ArsenalStore::BodyArmor(std::int32_t index) {
  if (L::Arsenal20()) return _armors[0];
  L::RequireIndex(index, 1, 3, "index");
  return _bodyArmors[index];
}

std::uint8_t& ArsenalStore::Glove(std::int32_t index) {
  if (L::Arsenal20()) return _armors[1];
  L::RequireIndex(index, 1, 3, "index");
  return _gloves[index];
}

namespace {

template <class Io, class Self>
void ArsenalKeys(Io& io, Self& a) {
  io.Align2();
  io.Version("Version", a.Version, LayoutVersion);
  io.Array("weapons", ArsenalStore::StoredWeapons, [&](int i) { io.Record(a._weapons[i + 1]); });
  if (Io::Saving || a.Version >= 2)
    io.Array("tempWeapons", ArsenalStore::TempCount, [&](int i) { io.Record(a._tempWeapons[i]); });
  io.Object("armors", [&] {
    for (int i = 0; i < 4; ++i) io.U8(L::IndexKey(i), a._bodyArmors[i]);
  });
  io.Object("gloves", [&] {
    for (int i = 0; i < 4; ++i) io.U8(L::IndexKey(i), a._gloves[i]);
  });
  io.U8("armorLevelChest", a._armors[0]);
  io.U8("armorLevelGlove", a._armors[1]);
  io.U8("armorLevelPants", a._armors[2]);
  io.U8("armorLevelHead", a._armors[3]);
}

}  // namespace

void ArsenalStore::Save(ISerializer& s) const {
  KeyedWriter io(s);
  ArsenalKeys(io, *this);
}

void ArsenalStore::Load(ISerializer& s) {
  KeyedReader io(s);
  ArsenalKeys(io, *this);
}

// [SECTION] Characters

void CharactersStore::SkinData::Save(ISerializer& s) const {
  s.SetByte("Availables", _availables);
  s.SetByte("Value", _value);
}

void CharactersStore::SkinData::Load(ISerializer& s) {
  _availables = s.GetByte("Availables");
  _value = s.GetByte("Value");
}

std::uint8_t CharactersStore::GetEquippedWear(GDI::EWear kind) const {
  const int shift = 4 * (static_cast<int>(kind) % 8);
  return shift < 8 ? static_cast<std::uint8_t>(EquippedWearData >> shift & 0x0F) : 0;
}

void CharactersStore::SetEquippedWear(GDI::EWear kind, std::uint8_t value) {
  const int shift = 4 * (static_cast<int>(kind) % 8);
  if (shift >= 8) return;
  EquippedWearData =
      static_cast<std::uint8_t>((EquippedWearData & ~(0x0F << shift)) | (value & 0x0F) << shift);
}

namespace {

template <class Io, class Self>
void CharactersKeys(Io& io, Self& c) {
  io.Align2();
  io.Version("Version", c.Version, LayoutVersion);
  io.U8("EquippedBodySkin", c._equippedBodySkin);
  io.U8("EquippedHeadSkin", c._equippedHeadSkin);
  io.U8("EquippedGlovesSkin", c._equippedGlovesSkin);
  io.U8("EquippedHatSkin", c._equippedHatSkin);
  io.U8("EquippedGlassesSkin", c._equippedGlassesSkin);
  io.U8("EquippedWeaponSkin", c._equippedWeaponSkin);
  const auto arrays = SkinArrayList(c);
  for (int a = 0; a < 6; ++a)
    io.Array(SkinArrays[a], CharactersStore::SkinsCount, [&](int i) { io.Record((*arrays[a])[i]); });
  io.U8("AgentEquippedWeapon", c.EquippedWeaponIndex);
}

}  // namespace

void CharactersStore::Save(ISerializer& s) const {
  KeyedWriter io(s);
  CharactersKeys(io, *this);
  s.SetByte("AgentEquippedArmor", GetEquippedWear(GDI::EWear::ArmorChest));
  s.SetByte("AgentEquippedGloves", GetEquippedWear(GDI::EWear::ArmorGlove));
}

void CharactersStore::Load(ISerializer& s) {
  KeyedReader io(s);
  CharactersKeys(io, *this);
  SetEquippedWear(GDI::EWear::ArmorChest, s.GetByte("AgentEquippedArmor"));
  SetEquippedWear(GDI::EWear::ArmorGlove, s.GetByte("AgentEquippedGloves"));
}

// [SECTION] Quests

void QuestsStore::QuestData::Save(ISerializer& s) const {
  s.Align4();
  s.SetUInt16("Uid", _uid);
  s.SetUInt16("Score", _score);
  s.SetGuid("Guid", _guid);
}

void QuestsStore::QuestData::Load(ISerializer& s) {
  s.Align4();
  _uid = s.GetUInt16("Uid");
  _score = s.GetUInt16("Score");
  _guid = s.GetGuid("Guid");
  if (_guid.IsEmpty()) _guid = L::NewGuid();
}

void QuestsStore::ContractsPackData::Save(std::string_view name, ISerializer& s) const {
  if (!name.empty()) s.StartObject(name);
  s.Align2();
  s.SetUInt16("Score", Score);
  s.SetUInt16("ClaimedBits", ClaimedBits);
  for (int i = 0; i < ItemsCount; ++i) {
    s.StartObject(L::PatternKey("Conditions_", i));
    Items[i].Save(s);
    s.EndObject();
  }
  if (!name.empty()) s.EndObject();
}

void QuestsStore::ContractsPackData::Load(std::string_view name, ISerializer& s) {
  if (!name.empty()) s.StartObject(name);
  s.Align2();
  Score = s.GetUInt16("Score");
  ClaimedBits = s.GetUInt16("ClaimedBits");
  for (int i = 0; i < ItemsCount; ++i) {
    s.StartObject(L::PatternKey("Conditions_", i));
    Items[i].Load(s);
    s.EndObject();
  }
  if (!name.empty()) s.EndObject();
}

void QuestsStore::Save(ISerializer& s) const {
  s.Align4();
  s.SetUInt32("TimeResetQuests", TimeResetContracts);
  s.SetUInt32("TimeResetTasks", TimeResetTasks);
  s.SetUInt16("Version", LayoutVersion);
  ContractsCuba.Save("ContractsCuba", s);
  ContractsHotel.Save("ContractsHotel", s);
  ContractsAirport.Save("ContractsAirport", s);
}

void QuestsStore::Load(ISerializer& s) {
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
  L::RequireIndex(index, 0, CountersCount - 1, "index");
  const std::uint64_t all = std::uint64_t{_conditionDoneCountersHi} << 32 | _conditionDoneCounters;
  return static_cast<std::uint8_t>(all >> (6 * index) & 63);
}

void MatchData::SetCounter(std::int32_t index, std::uint8_t value) {
  L::RequireIndex(index, 0, CountersCount - 1, "index");
  std::uint64_t all = std::uint64_t{_conditionDoneCountersHi} << 32 | _conditionDoneCounters;
  const int shift = 6 * index;
  all = (all & ~(std::uint64_t{63} << shift)) | std::uint64_t{value & 63u} << shift;
  _conditionDoneCountersHi = static_cast<std::uint16_t>(all >> 32);
  _conditionDoneCounters = static_cast<std::uint32_t>(all);
}

void MatchData::Save(ISerializer& s) const {
  s.Align2();
  s.SetUInt16("MatchId", MatchId);
  for (int i = 0; i < CountersCount; ++i) s.SetByte(L::PatternKey("Counter", i), GetCounter(i));
}

void MatchData::Load(ISerializer& s) {
  s.Align2();
  MatchId = s.GetUInt16("MatchId");
  for (int i = 0; i < CountersCount; ++i) SetCounter(i, s.GetByte(L::PatternKey("Counter", i)));
}

namespace {

constexpr std::uint8_t OnboardingGroup = 7;

void RequireMatchId(GDI::EntityType id) {
  const std::uint8_t group = id.SubCategory();
  const bool ok = id.Category() == GDI::EnityKind::Match && id.Element() < MatchStore::MatchesPerGroup &&
                  (group <= 2 || group == OnboardingGroup);
  if (!ok) throw Lumora::ArgumentException("[EventStore] - GetMatch: " + id.ToString() + " out of range");
}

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

}  // namespace

MatchData MatchStore::Get(GDI::EntityType id) const {
  RequireMatchId(id);
  const Group* group = GroupOf(*this, id.SubCategory());
  MatchData data = group != nullptr ? (*group)[id.Element()] : MatchData();
  data.MatchId = id.RawUid();
  return data;
}

void MatchStore::Set(GDI::EntityType id, const MatchData& data) {
  RequireMatchId(id);
  if (Group* group = GroupOf(*this, id.SubCategory())) (*group)[id.Element()] = data;
}

namespace {

template <class Io, class Self>
void MatchKeys(Io& io, Self& m) {
  io.Align8();
  io.U64AsI64("MultiplayerLeaderboardsReadyRewards", m._multiplayerLeaderboardsReadyRewards);
  io.I32("LastResetTime", m._lastResetTime);
  io.I32("TimeToNearConditionReset", m._timeToNearConditionReset);
  io.Version("Version", m.Version, LayoutVersion);
  io.Array("MultiplayerGroup", MatchStore::MatchesPerGroup,
           [&](int i) { io.Record(m._multiplayerMatches[i]); });
  io.Array("RegularEventsGroup", MatchStore::MatchesPerGroup,
           [&](int i) { io.Record(m._regularEventsMatches[i]); });
  io.Array("SpecialEventsGroup", MatchStore::MatchesPerGroup,
           [&](int i) { io.Record(m._specialEventsMatches[i]); });
}

}  // namespace

void MatchStore::Save(ISerializer& s) const {
  KeyedWriter io(s);
  MatchKeys(io, *this);
}

void MatchStore::Load(ISerializer& s) {
  KeyedReader io(s);
  MatchKeys(io, *this);
}

// [SECTION] Profile

void PlayerProfile::SaveSection(ISerializer& s, const PlayerProfile& p, std::string_view name) {
  if (name == "Info") p._info.Save(s);
  if (name == "Stats") p._stats.Save(s);
  if (name == "Resources") p._resources.Save(s);
  if (name == "Loot") p._loot.Save(s);
  if (name == "Characters") p._characters.Save(s);
  if (name == "Arsenal") p._arsenal.Save(s);
  if (name == "Quests") p._quests.Save(s);
  if (name == "Matches") p._matches.Save(s);
  if (name == "Sync") p._sync.Save(s);
}

void PlayerProfile::LoadSection(ISerializer& s, PlayerProfile& p, std::string_view name) {
  if (name == "Info") p._info.Load(s);
  if (name == "Stats") p._stats.Load(s);
  if (name == "Resources") p._resources.Load(s);
  if (name == "Loot") p._loot.Load(s);
  if (name == "Characters") p._characters.Load(s);
  if (name == "Arsenal") p._arsenal.Load(s);
  if (name == "Quests") p._quests.Load(s);
  if (name == "Matches") p._matches.Load(s);
  if (name == "Sync") p._sync.Load(s);
}

}  // namespace Korvane::Lobby::Core::Profile::Update::V21110
