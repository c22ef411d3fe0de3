// Keyed stored form of profile layout 2, its level table and temporary weapons. Thread of the profile load.
#include "profile/migrations/v2/profile_layout.h"

#include <cmath>
#include <limits>

#include "framework/errors.h"
#include "messaging/serializer.h"
#include "profile/migrations/layout/keyed_io.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/migrations/layout/quest_list.h"

namespace Korvane::Lobby::Core::Profile::Update::V2 {

namespace L = Layout;

// [SECTION] Info

void InfoStore::Save(ISerializer& s, std::uint16_t version) const {
  // An absent account id is stored as empty text, so the file does not tell the two apart. Name is
  // passed on without this step.
  auto orEmpty = [](const std::optional<std::string>& text) {
    return text ? text : std::optional<std::string>("");
  };
  L::KeyedWriter io(s);
  io.Align8();
  io.U64("Uid", Uid);
  // The number comes from the caller, which lets layout 1 reuse this record and write 1; the
  // Version member is not consulted.
  io.U16("Version", version);
  io.U16("LastSliceDays", LastSliceDays);
  io.U16("LastSliceSeconds", LastSliceSeconds);
  io.Align8();
  io.Text("Name", Name);
  io.Text("Facebook", orEmpty(FacebookId));
  io.Text("Vkontakte", orEmpty(VkontakteId));
  io.Text("Apple", orEmpty(AppleId));
  io.Text("GameCenter", orEmpty(GameCenterId));
  io.Text("PlayService", orEmpty(PlayServiceId));
  io.Text("AdvertisingId", orEmpty(AdvertisingId));
}

// Kept apart from Save because Save replaces absent texts on the way out. The keys and alignment
// steps must still follow the same order in both.
void InfoStore::Load(ISerializer& s) {
  L::KeyedReader io(s);
  io.Align8();
  io.U64("Uid", Uid);
  io.U16("Version", Version);
  io.U16("LastSliceDays", LastSliceDays);
  io.U16("LastSliceSeconds", LastSliceSeconds);
  io.Align8();
  io.Text("Name", Name);
  io.Text("Facebook", FacebookId);
  io.Text("Vkontakte", VkontakteId);
  io.Text("Apple", AppleId);
  io.Text("GameCenter", GameCenterId);
  io.Text("PlayService", PlayServiceId);
  io.Text("AdvertisingId", AdvertisingId);
}

// [SECTION] Levels and stats

void LevelsInfo::RecomputeLevelsXp() {
  // The table is cumulative: entry n is the total experience needed to reach level n, and each
  // level adds a step that grows from the previous one. GetLevelByXp relies on the entries never
  // falling as the level rises.
  _xpOfLevel[0] = 0;
  _xpOfLevel[1] = _level1Experience;
  std::int64_t total = _level1Experience;
  std::int32_t step = _level1ExperienceChange;
  for (int level = 2; level <= LevelsCount; ++level) {
    // Levels 1 to LevelsPerTier use the first multiplier, and level LevelsPerTier + 1 is the first
    // to use the second. The multiplier is a percentage, and its product with step is taken in 32
    // bits, so both must stay small enough for that.
    const std::int32_t multiplier = _tierXpMultipliers[static_cast<std::size_t>((level - 1) / LevelsPerTier)];
    // The step grows by a share of itself rounded to whole thousands (one decimal of ten-thousands).
    const double share = static_cast<double>(step * multiplier) / 100.0 / 10000.0;
    // With step 20000 and multiplier 12 the share is 0.24, rounded to 0.2, so the step grows by
    // 2000 to 22000. With step 4000 the share is 0.048, which rounds to 0, and the step does not
    // grow at all.
    const double rounded = std::round(share * 10.0) / 10.0;
    step += static_cast<std::int32_t>(rounded * 10000.0);
    total += step;
    _xpOfLevel[static_cast<std::size_t>(level)] = static_cast<std::int32_t>(total);
  }
}

std::int32_t LevelsInfo::GetExperience(std::uint32_t level) const {
  // A level above the table gives the experience of the last level instead of reading past the
  // end.
  return _xpOfLevel[level > LevelsCount ? LevelsCount : level];
}

std::uint8_t LevelsInfo::GetLevelByXp(std::uint32_t xp) const {
  // Scans from the top, so the first threshold that is met belongs to the highest level reached.
  // Experience below the level 1 threshold falls through to 0.
  for (int level = LevelsCount; level > 0; --level)
    if (static_cast<std::uint32_t>(_xpOfLevel[static_cast<std::size_t>(level)]) <= xp)
      return static_cast<std::uint8_t>(level);
  return 0;
}

// Splits a total into a level and the rest, the form layout 2 stores. If level 3 starts at 5000
// and level 4 at 9000, a total of 6200 becomes level 3 with 1200. The subtraction cannot wrap,
// since the chosen threshold is at most the value and level 0 starts at 0. At the last level the
// rest simply keeps growing.
void StatsStore::SetXp(std::uint32_t value) {
  const LevelsInfo levels;
  _level = levels.GetLevelByXp(value);
  _xpOnCurrentLevel = value - static_cast<std::uint32_t>(levels.GetExperience(_level));
}

namespace {

constexpr std::pair<const char*, int> FlagKeys[5] = {{"hasNewLevel", StatsStore::HasNewLevelBit},
                                                     {"hasNewRank", StatsStore::HasNewRankBit},
                                                     {"hasNewLeague", StatsStore::HasNewLeagueBit},
                                                     {"tutorialCompleted", StatsStore::TutorialCompletedBit},
                                                     {"serverProfile", StatsStore::ServerProfileBit}};

// Shared by Save and Load, so the order of keys is fixed in one place. There is no key for total
// experience: "xpOnLevel" and "level" have to be read together to recover it.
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
  L::KeyedWriter io(s);
  StatsKeys(io, *this);
  s.StartObject("flags");
  for (const auto& [key, bit] : FlagKeys) s.SetBoolean(key, Flag(bit));
  s.EndObject();
}

void StatsStore::Load(ISerializer& s) {
  L::KeyedReader io(s);
  StatsKeys(io, *this);
  // Clears bits that have no key as well, so they cannot survive from an earlier load.
  Flags = 0;
  s.StartObject("flags");
  for (const auto& [key, bit] : FlagKeys) SetFlag(bit, s.GetBoolean(key));
  s.EndObject();
}

// [SECTION] Resources

namespace {

// The version is a parameter because layout 1 stores this same record under its own number.
template <class Io, class Self>
void ResourcesKeys(Io& io, Self& r, std::uint16_t version) {
  io.Align4();
  io.Version("Version", r.Version, version);
  io.U16("Wexel", r._wexel);
  io.U32("HardMoney", r._hardMoney);
  io.U32("SoftMoney", r._softMoney);
  io.U16("PerkPoints", r._perkPoints);
  io.U16("QualityPoints", r._qualityPoints);
  io.U16("TechPoints", r._techPoints);
  io.U16("SkinSchemesCharacter", r._skinSchemesCharacter);
  io.U16("SkinSchemesWeapon", r._skinSchemesWeapon);
  io.U16("ConsumableRepairKit", r._consumableRepairKit);
  // The key and the field differ in name; the key is what old files contain, so renaming the field
  // must leave it alone.
  io.U16("ConsumableArmorPiercing", r._consumableAmmoKit);
  io.U16("ConsumableMedKit", r._consumableMedKit);
}

}  // namespace

void ResourcesStore::Save(ISerializer& s, std::uint16_t version) const {
  L::KeyedWriter io(s);
  ResourcesKeys(io, *this, version);
}

void ResourcesStore::Load(ISerializer& s) {
  L::KeyedReader io(s);
  ResourcesKeys(io, *this, LayoutVersion);
  // The three currencies were read straight into their fields and now go through their setters, so
  // a loaded amount takes the same path as one set in code. Points, skin schemes and consumables
  // stay as read.
  SetWexel(_wexel);
  SetHardMoney(_hardMoney);
  SetSoftMoney(_softMoney);
}

// [SECTION] Loot

void LootStore::BoxStore::Save(std::string_view name, ISerializer& s, bool isTimeRelative) const {
  s.StartObject(name);
  s.SetByte("Type", Type);
  s.SetByte("LootItem", _lootItem);
  s.Align4();
  std::uint32_t open = OpenValue;
  // For a timer box OpenValue is a moment in seconds, and the relative form stores the time left.
  // With OpenValue 5000 and a clock of 4400 it writes 600; once the moment has passed it writes 0,
  // because the unsigned subtraction would otherwise wrap to a huge wait.
  if (isTimeRelative && IsTimer()) {
    const std::uint32_t now = L::NowSeconds();
    open = OpenValue > now ? OpenValue - now : 0;
  }
  s.SetUInt32("OpenValue", open);
  s.EndObject();
}

void LootStore::BoxStore::Load(std::string_view name, ISerializer& s, bool isTimeRelative) {
  s.StartObject(name);
  Type = s.GetByte("Type");
  _lootItem = s.GetByte("LootItem");
  s.Align4();
  OpenValue = s.GetUInt32("OpenValue");
  // Reverses the relative form: 600 seconds left, read at 10000, becomes 10600. The sum is made in
  // 64 bits and clamped, so a large stored value cannot wrap to an early moment. Save and Load
  // must be given the same isTimeRelative, or a duration is taken for a moment.
  if (isTimeRelative && IsTimer()) OpenValue = L::ClampToUInt32(std::int64_t{OpenValue} + L::NowSeconds());
  s.EndObject();
}

void LootStore::Save(ISerializer& s, bool isTimeRelative, std::uint16_t version) const {
  s.Align2();
  s.SetUInt16("Version", version);
  RewardBox.Save(s, "RewardBox");
  s.SetByte("AvailableSlots", AvailableSlots);
  for (int i = 0; i < 5; ++i) Boxes[i].Save(L::PatternKey("Box_", i), s, isTimeRelative);
  // League boxes are numbered from 1 in their keys, while the ordinary boxes above are numbered
  // from 0.
  for (int i = 0; i < 3; ++i) LeagueBoxes[i].Save(L::PatternKey("Box_League_", i + 1), s, isTimeRelative);
}

void LootStore::Load(ISerializer& s, bool isTimeRelative) {
  s.Align2();
  Version = s.GetUInt16("Version");
  RewardBox.Load(s, "RewardBox");
  AvailableSlots = s.GetByte("AvailableSlots");
  for (int i = 0; i < 5; ++i) Boxes[i].Load(L::PatternKey("Box_", i), s, isTimeRelative);
  for (int i = 0; i < 3; ++i) LeagueBoxes[i].Load(L::PatternKey("Box_League_", i + 1), s, isTimeRelative);
}

// [SECTION] Sync

void SyncStore::Save(ISerializer& s) const {
  s.Align4();
  s.SetUInt16("Version", LayoutVersion);
  s.SetByte("OfflineModeLootboxes", OfflineModeLootboxesPool);
  // The single byte before this leaves the position uneven, so it is aligned again for the 32-bit
  // values; Load repeats the step at the same place.
  s.Align4();
  s.SetUInt32("OfflineModeSoftMoney", OfflineModeSoftMoneyPool);
  s.SetUInt32("OfflineModeXp", OfflineModeXpPool);
  s.SetUInt32("LastResetDate", LastResetDate_Hours);
}

void SyncStore::Load(ISerializer& s) {
  s.Align4();
  Version = s.GetUInt16("Version");
  OfflineModeLootboxesPool = s.GetByte("OfflineModeLootboxes");
  s.Align4();
  OfflineModeSoftMoneyPool = s.GetUInt32("OfflineModeSoftMoney");
  OfflineModeXpPool = s.GetUInt32("OfflineModeXp");
  LastResetDate_Hours = s.GetUInt32("LastResetDate");
  // Taken afresh on each load, as Save does not write them.
  _resetTimeOffset = L::OfflineResetOffsetHours();
  _resetTimePeriod = L::OfflineResetPeriodHours();
}

// [SECTION] Arsenal

ArsenalStore::TempWeapon::TempWeapon(WeaponItem weapon, std::int32_t useCount, bool wasSeen)
    : Weapon(weapon), GetDate(L::NowSeconds()), WasSeen(wasSeen) {
  // The date is set to the moment of construction. Since the date is not stored, weapons read from
  // a file count as acquired when they were loaded. The count goes through the setter and not the
  // initialiser list.
  SetUseCount(useCount);
}

ArsenalStore::WeaponData ArsenalStore::Weapon(std::int32_t index) const {
  // Temporary weapons share one index space with the stored ones. Their range has to be tested
  // first, because the check below accepts only 1 to StoredWeapons and rejects the rest.
  if (index >= FirstTempIndex && index < FirstTempIndex + TempCount)
    return _tempWeapons[index - FirstTempIndex].Weapon.Weapon();
  L::RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  return WeaponData::FromRaw(static_cast<std::uint16_t>(_weapons[index]));
}

void ArsenalStore::SetWeapon(std::int32_t index, WeaponData data) {
  // Unlike Weapon, this takes no temporary index; those slots are changed through SetTempWeapon or
  // AddTempWeapon.
  L::RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  _weapons[index] = data.Raw();
}

std::uint8_t& ArsenalStore::BodyArmor(std::int32_t index) {
  // Returns a reference the caller may write through. Entry 0 exists and is stored but cannot be
  // reached here.
  L::RequireIndex(index, 1, 3, "index");
  return _bodyArmors[static_cast<std::size_t>(index)];
}

std::uint8_t& ArsenalStore::Glove(std::int32_t index) {
  L::RequireIndex(index, 1, 3, "index");
  return _gloves[static_cast<std::size_t>(index)];
}

const ArsenalStore::TempWeapon& ArsenalStore::GetTempWeapon(std::int32_t index) const {
  // The index is in the shared space, counted from FirstTempIndex as Load passes it, not from 0.
  return L::TempSlot(_tempWeapons, index);
}

void ArsenalStore::SetTempWeapon(std::int32_t index, const TempWeapon& weapon) {
  L::TempSlot(_tempWeapons, index) = weapon;
}

std::int32_t ArsenalStore::AddTempWeapon(GDI::EntityType type, std::int32_t useCount, bool wasSeen) {
  WeaponData bought;
  // The slot search in the other overload treats an unbought weapon as an empty slot, so without
  // this the new weapon could be overwritten by the next one added.
  bought.SetIsBought(true);
  return AddTempWeapon(WeaponItem(type, bought, true), useCount, wasSeen);
}

// Looks for a place in three passes: a slot with the same item, then a free slot, then the one
// acquired earliest. Returns the shared index of the slot used, which Weapon and GetTempWeapon
// accept.
std::int32_t ArsenalStore::AddTempWeapon(const WeaponItem& item, std::int32_t useCount, bool wasSeen) {
  for (int i = 0; i < TempCount; ++i) {
    TempWeapon& slot = _tempWeapons[i];
    if (slot.Weapon == item) {
      // Uses are not added up: 3 left and 5 given makes 5, and 5 left and 3 given stays 5. The
      // slot keeps its date and its seen mark.
      slot.SetUseCount(std::max<std::int64_t>(slot.UseCount(), useCount));
      return FirstTempIndex + i;
    }
  }
  for (int i = 0; i < TempCount; ++i) {
    // A slot is free if it was never filled or its uses have run out.
    if (!_tempWeapons[i].Weapon.Weapon().IsBought() || _tempWeapons[i].UseCount() == 0) {
      _tempWeapons[i] = TempWeapon(item, useCount, wasSeen);
      return FirstTempIndex + i;
    }
  }
  // Reached only when every slot holds a usable weapon, so one has to give way.
  int oldest = 0;
  std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
  for (int i = 0; i < TempCount; ++i) {
    // The strict comparison leaves ties with the lowest slot, which is common after a load, when
    // the slots were stamped within moments of each other.
    if (_tempWeapons[i].GetDate < earliest) {
      earliest = _tempWeapons[i].GetDate;
      oldest = i;
    }
  }
  // A weapon that displaces another starts as not seen, whatever wasSeen says.
  _tempWeapons[oldest] = TempWeapon(item, useCount, false);
  return FirstTempIndex + oldest;
}

namespace {

// The second value is the level slot in WeaponData, and the order of the list is the order of the
// stored keys; the two differ on purpose of the format, so neither should be derived from the
// other.
constexpr std::pair<const char*, int> LevelKeys[7] = {
    {"bodyLevel", 0},  {"scopeLevel", 1},    {"stockLevel", 6},  {"barrelLevel", 3},
    {"bipodLevel", 4}, {"magazineLevel", 5}, {"triggerLevel", 2}};

void SaveLevels(ISerializer& s, ArsenalStore::WeaponData data) {
  for (const auto& [key, slot] : LevelKeys) s.SetByte(key, data.Level(slot));
}

// Changes only the levels, so the bought mark set by the caller before this call remains.
void LoadLevels(ISerializer& s, ArsenalStore::WeaponData& data) {
  for (const auto& [key, slot] : LevelKeys) data.SetLevel(slot, s.GetByte(key));
}

// Writes or reads all four entries of both arrays, including entry 0, which BodyArmor and Glove
// refuse.
template <class Io, class Self>
void ArmourKeys(Io& io, Self& a) {
  io.Object("armors", [&] {
    for (int i = 0; i < 4; ++i) io.U8(L::IndexKey(i), a._bodyArmors[i]);
  });
  io.Object("gloves", [&] {
    for (int i = 0; i < 4; ++i) io.U8(L::IndexKey(i), a._gloves[i]);
  });
}

}  // namespace

void ArsenalStore::Save(ISerializer& s) const {
  s.Align2();
  s.SetUInt16("Version", LayoutVersion);
  s.StartObject("weapons");
  for (int i = 1; i <= StoredWeapons; ++i) {
    const WeaponData data = WeaponData::FromRaw(static_cast<std::uint16_t>(_weapons[i]));
    s.StartObject(L::IndexKey(i));
    s.SetBoolean("isBought", data.IsBought());
    SaveLevels(s, data);
    s.EndObject();
  }
  s.EndObject();
  s.StartObject("tempWeapons");
  for (int j = 0; j < TempCount; ++j) {
    const TempWeapon& temp = _tempWeapons[j];
    s.StartObject(L::IndexKey(j));
    // A temporary slot stores its levels before its id and has no "isBought" key; Load has to
    // supply that mark itself.
    SaveLevels(s, temp.Weapon.Weapon());
    s.Align2();
    s.SetUInt16("id", temp.Weapon.Type.RawUid());
    s.SetBoolean("wasSeen", temp.WasSeen);
    s.SetByte("usesLeft", temp._useCount);
    s.EndObject();
  }
  s.EndObject();
  L::KeyedWriter io(s);
  ArmourKeys(io, *this);
}

void ArsenalStore::Load(ISerializer& s) {
  s.Align2();
  Version = s.GetUInt16("Version");
  // The stored number decides which form follows. Layout 1 wrote its one temporary weapon ahead of
  // "weapons", layout 2 writes a list after it, so each branch sits at the place where its data
  // lies.
  if (Version < 2) {
    // The single temporary weapon of layout 1.
    s.StartObject("tempWeapon");
    const GDI::EntityType id = GDI::EntityType::FromUid(s.GetUInt16("id"));
    const bool seen = s.GetBoolean("isSeen");
    const std::uint8_t uses = s.GetByte("usesLeft");
    // In a new record the weapon lands in the first slot, at FirstTempIndex, which is the index
    // CharactersStore::Load gives to characters without a weapon.
    AddTempWeapon(id, uses, seen);
    s.EndObject();
  }
  s.StartObject("weapons");
  for (int i = 1; i <= StoredWeapons; ++i) {
    s.StartObject(L::IndexKey(i));
    WeaponData data;
    data.SetIsBought(s.GetBoolean("isBought"));
    LoadLevels(s, data);
    _weapons[i] = data.Raw();
    s.EndObject();
  }
  s.EndObject();
  if (Version >= 2) {
    s.StartObject("tempWeapons");
    for (int j = 0; j < TempCount; ++j) {
      s.StartObject(L::IndexKey(j));
      WeaponData data;
      // The file has no bought mark for temporary weapons. A slot read with no uses left still
      // counts as free, through its use count.
      data.SetIsBought(true);
      LoadLevels(s, data);
      s.Align2();
      const GDI::EntityType id = GDI::EntityType::FromUid(s.GetUInt16("id"));
      const bool wasSeen = s.GetBoolean("wasSeen");
      const std::uint8_t uses = s.GetByte("usesLeft");
      // Sets the slot directly, so each weapon returns to the position it was saved from;
      // AddTempWeapon could merge equal items or pick another slot.
      SetTempWeapon(FirstTempIndex + j, TempWeapon(WeaponItem(id, data, false), uses, wasSeen));
      s.EndObject();
    }
    s.EndObject();
  }
  L::KeyedReader io(s);
  ArmourKeys(io, *this);
}

// [SECTION] Characters

std::uint8_t CharactersStore::UniversalStore::GetPerkLevel(std::int32_t index) const {
  L::RequireIndex(index, 0, MaxPerkIndex, "index");
  // Each perk takes three bits, so perk 4 sits in bits 12 to 14 and a level ranges from 0 to 7.
  // The 64-bit field has room for indexes up to 20, which MaxPerkIndex must not exceed.
  return static_cast<std::uint8_t>(PerksData >> (3 * index) & 7);
}

void CharactersStore::UniversalStore::SetPerkLevel(std::int32_t index, std::uint8_t level) {
  L::RequireIndex(index, 0, MaxPerkIndex, "index");
  const int shift = 3 * index;
  // Clears the old three bits before adding the new ones. For perk 2 at level 5 the shift is 6, so
  // bits 6 to 8 are cleared and 320 is added. The 7 must be 64 bits wide, as the shift passes 31
  // from perk 11 on. A level above 7 loses its higher bits: 9 becomes 1.
  PerksData = (PerksData & ~(std::uint64_t{7} << shift)) | std::uint64_t{level & 7u} << shift;
}

namespace {

// Keys go Agent, Commando, Spy.
template <class Self>
auto Characters(Self& c) {
  // Pairs each key prefix with a pointer into the given record, so the result must not outlive it.
  // For a const record the pointers are const, which lets Save and Load share this.
  return std::array{std::pair{"Agent", &c.Agent}, std::pair{"Commando", &c.Commando},
                    std::pair{"Spy", &c.Spy}};
}

}  // namespace

void CharactersStore::Save(ISerializer& s, std::uint16_t version) const {
  s.Align2();
  s.SetUInt16("Version", version);
  const auto all = Characters(*this);
  // Values are grouped by kind, not by character: all weapons, then all armour and gloves, then
  // all perks. Load makes the same three passes.
  for (const auto& [name, who] : all)
    s.SetByte(std::string(name) + "EquippedWeapon", who->EquippedWeaponIndex);
  for (const auto& [name, who] : all) {
    s.SetByte(std::string(name) + "EquippedArmor", who->GetEquippedWear(GDI::EWear::ArmorChest));
    s.SetByte(std::string(name) + "EquippedGloves", who->GetEquippedWear(GDI::EWear::ArmorGlove));
  }
  for (const auto& [name, who] : all) {
    s.StartObject(std::string(name) + "Perks");
    for (int i = 0; i < StoredPerks; ++i) s.SetByte(L::IndexKey(i), who->GetPerkLevel(i));
    s.EndObject();
  }
}

void CharactersStore::Load(ISerializer& s, bool equipTempWhenNone) {
  s.Align2();
  Version = s.GetUInt16("Version");
  const auto all = Characters(*this);
  for (const auto& [name, who] : all)
    who->EquippedWeaponIndex = s.GetByte(std::string(name) + "EquippedWeapon");
  // Layout 1 could store weapon 0 for a character; here that becomes the first temporary slot,
  // where ArsenalStore::Load puts the old temporary weapon. Layout 1's own reader passes false to
  // keep the 0. Both the version and the weapons must already be read.
  if (equipTempWhenNone && Version < 2) {
    for (const auto& [name, who] : all)
      if (who->EquippedWeaponIndex == 0) who->EquippedWeaponIndex = ArsenalStore::FirstTempIndex;
  }
  for (const auto& [name, who] : all) {
    who->SetEquippedWear(GDI::EWear::ArmorChest, s.GetByte(std::string(name) + "EquippedArmor"));
    who->SetEquippedWear(GDI::EWear::ArmorGlove, s.GetByte(std::string(name) + "EquippedGloves"));
  }
  for (const auto& [name, who] : all) {
    s.StartObject(std::string(name) + "Perks");
    // SetPerkLevel checks its index, so StoredPerks may be at most MaxPerkIndex + 1.
    for (int i = 0; i < StoredPerks; ++i) who->SetPerkLevel(i, s.GetByte(L::IndexKey(i)));
    s.EndObject();
  }
}

// [SECTION] Quests

void QuestsStore::QuestData::Save(ISerializer& s) const {
  s.SetBoolean("QuestIsActive", IsActive());
  s.SetBoolean("QuestIsFinished", IsFinished());
  s.Align2();
  Conditions.Save(s);
}

void QuestsStore::QuestData::Load(ISerializer& s) {
  // Only two flags are stored, so the whole word is cleared first to drop anything left from an
  // earlier quest.
  _questData = 0;
  SetFlag(ActiveBit, s.GetBoolean("QuestIsActive"));
  SetFlag(FinishedBit, s.GetBoolean("QuestIsFinished"));
  s.Align2();
  Conditions.Load(s);
}

void QuestsStore::Save(ISerializer& s, std::uint16_t version) const {
  s.Align2();
  s.SetUInt16("Version", version);
  // Each list has a key for its count and a key name for its entries; daily quests come before
  // special ones in both directions.
  L::SaveQuestList(s, DailyQuests, "dailyQuestsCount", "DailyQuest");
  L::SaveQuestList(s, SpecialQuests, "specialQuestsCount", "SpecialQuest");
  s.Align4();
  s.SetUInt32("TimeResetDailyQuests", TimeResetDailyQuests);
  s.SetUInt32("TimeNextSpecialQuest", TimeNextSpecialQuest);
  s.SetByte("CurrentSpecialQuestsDay", CurrentSpecialQuestsDay);
}

void QuestsStore::Load(ISerializer& s) {
  s.Align2();
  Version = s.GetUInt16("Version");
  L::LoadQuestList(s, DailyQuests, "dailyQuestsCount", "DailyQuest");
  L::LoadQuestList(s, SpecialQuests, "specialQuestsCount", "SpecialQuest");
  s.Align4();
  TimeResetDailyQuests = s.GetUInt32("TimeResetDailyQuests");
  TimeNextSpecialQuest = s.GetUInt32("TimeNextSpecialQuest");
  CurrentSpecialQuestsDay = s.GetByte("CurrentSpecialQuestsDay");
}

// [SECTION] Match data

namespace {

// One list for both directions. PlayerId must be handled before the early return, because when
// reading, the value just loaded decides whether more keys follow.
template <class Io, class Self>
void MatchDataKeys(Io& io, Self& m, std::uint16_t version) {
  io.Align4();
  io.Version("Version", m.Version, version);
  io.U16("Id", m.PlayerId);
  io.U32("PlayingSessionId", m.PlayingSessionId);
  // The record then ends after three keys. On loading, the remaining fields keep the values they
  // had before the call.
  if (m.PlayerId == 0) return;  // no match recorded
  io.U16("BattleScore", m.BattleScore);
  io.U16("HardMoney", m.HardMoneySpend);
  io.U16("MedKits", m.MedKits);
  io.U16("RepairKits", m.RepairKits);
  io.U16("AmmoKits", m.CoverPiercing);
  // The enum cannot bind to the byte that U8 reads or writes, so it passes through a local. The
  // copy back is compiled only for reading, since the record is const when saving.
  auto winState = static_cast<std::uint8_t>(m.WinState);
  io.U8("WinState", winState);
  if constexpr (!Io::Saving) m.WinState = static_cast<MatchDataStore::EWinState>(winState);
  io.U8("Place", m.Place);
  io.U8("Kills", m.Kills);
  io.U8("Deaths", m.Deaths);
  io.U8("MaxKillSeries", m.MaxKillSeries);
  io.Align2();
  io.U16("Shoots", m.Shoots);
  io.U16("Hits", m.Hits);
  io.U16("HeadShots", m.HeadShots);
  for (int i = 0; i < 18; ++i) io.U16(L::PatternKey("condition", i), m.ConditionCounters[i]);
  // The stored key says MatchId while the field is EventId; likewise "AmmoKits" above holds
  // CoverPiercing and "Id" holds PlayerId.
  io.U16("MatchId", m.EventId);
  for (int i = 0; i < 10; ++i) io.U16(L::PatternKey("eventCounter", i), m.EventCounters[i]);
  io.U16("Xp", m.Reward.Xp);
  io.U16("SoftMoney", m.Reward.SoftMoney);
  for (int i = 0; i < 18; ++i) io.U8(L::PatternKey("interestedCondition", i), m.InterestedConditions[i]);
  // GloryPoints is a signed byte and may be negative, so it goes to the serializer directly
  // instead of through U8. The branch is chosen at compile time because the assignment would not
  // compile for a const record.
  if constexpr (Io::Saving) {
    io.Serializer().SetSByte("GloryPoints", m.Reward.GloryPoints);
  } else {
    m.Reward.GloryPoints = io.Serializer().GetSByte("GloryPoints");
  }
  io.U8("Wexel", m.Reward.Wexel);
  io.U8("Lootbox", m.Reward.Lootbox);
  io.Bool("IsOfflineMatch", m.Reward.IsOfflineMatch);
}

}  // namespace

void MatchDataStore::Save(ISerializer& s, std::uint16_t version) const {
  L::KeyedWriter io(s);
  // Layout 1 saves through this method with 1 as the version, so the number has to come from the
  // caller.
  MatchDataKeys(io, *this, version);
}

void MatchDataStore::Load(ISerializer& s) {
  L::KeyedReader io(s);
  MatchDataKeys(io, *this, LayoutVersion);
}

}  // namespace Korvane::Lobby::Core::Profile::Update::V2
