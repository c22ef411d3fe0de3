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

// The order must match SkinArrayList, because CharactersKeys pairs key and array by position:
// entry 2, "GlovesSkins", goes with _glovesSkins. Reordering one list alone would store skins
// under the wrong key without any error.
constexpr const char* SkinArrays[6] = {"BodySkins", "HeadSkins",    "GlovesSkins",
                                       "HatSkins",  "GlassesSkins", "WeaponSkins"};

// Self is const on saving and mutable on loading, so one list yields read-only or writable array
// pointers. They point into c and must not outlive it.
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
  // Writes the constant, not the Version member, so a saved section is marked 21110 whatever
  // version was loaded.
  s.SetUInt16("Version", LayoutVersion);
  s.SetUInt16("LastSliceDays", LastSliceDays);
  s.SetUInt16("LastSliceSeconds", LastSliceSeconds);
  s.SetUInt16("ProfileIconIndex", ProfileIconIndex);
  s.SetUInt16("RenameNicknameCount", RenameNicknameCount);
  KeyedWriter io(s);
  io.Text("Name", Name);
  // A missing Name gives a missing lower-case name too; "Rook" gives "rook".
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

// Reads in the order Save writes. The discarded read of the lower-case name keeps the two
// sequences in step.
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
  // The marker becomes an empty string, not an absent one, so a Name missing from the file can
  // still be told apart. A later Save writes the empty text, not the marker.
  if (Name && *Name == UnnamedMarker) Name = std::string();
}

// [SECTION] Loot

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
  // The key prefixes must equal those in Save. An absent box is no error and keeps its slot, so a
  // mismatch would lose boxes silently.
  L::LoadBoxes(s, TimerBoxes, "Box_Timer_", isTimeRelative);
  L::LoadBoxes(s, PayBoxes, "Box_Pay_", isTimeRelative);
  L::LoadBoxes(s, ImmediatelyBoxes, "Box_Immediately_", isTimeRelative);
  s.Align4();
  _lastGetDailyRewardTime = s.GetUInt32("LastGetDailyRewardTime");
  DailyRewardIndex = s.GetByte("DailyRewardIndex");
}

// [SECTION] Arsenal

ArsenalStore::TempWeapon::TempWeapon(GDI::WeaponItem weapon, std::int32_t useCount) : Weapon(weapon) {
  // A new temporary weapon is dated now; ProlongCount keeps its default of 0.
  SetGetDate(L::NowSeconds());
  SetUseCount(useCount);
}

void ArsenalStore::TempWeapon::SetUseCount(std::int64_t count) {
  // Clamped before narrowing: 300 becomes 255 and -1 becomes 0, while a bare cast would turn 300
  // into 44.
  _useCount = static_cast<std::uint8_t>(std::clamp<std::int64_t>(count, 0, 255));
}

void ArsenalStore::TempWeapon::SetGetDate(std::int64_t secondsFromRef) {
  const std::uint32_t seconds = L::ClampToUInt32(secondsFromRef);
  // Halving drops an odd second, and the mask keeps the low 16 bits: 200001 seconds give 100000
  // units, stored as 34464.
  _getTime = static_cast<std::uint16_t>(static_cast<std::uint32_t>(seconds * 0.5) & 0xFFFF);
}

void ArsenalStore::TempWeapon::Save(ISerializer& s) const {
  s.Align2();
  s.SetUInt16("id", Weapon.Type().RawUid());
  s.SetUInt16("_getTime", _getTime);
  s.SetByte("usesLeft", _useCount);
  s.SetByte("prolongCount", ProlongCount);
  // The weapon's levels and cards go into the same object as the four fields above, so their key
  // names must not collide.
  Weapon.Data().Save(s);
}

void ArsenalStore::TempWeapon::Load(ISerializer& s) {
  s.Align2();
  const GDI::EntityType id = GDI::EntityType::FromUid(s.GetUInt16("id"));
  _getTime = s.GetUInt16("_getTime");
  _useCount = s.GetByte("usesLeft");
  ProlongCount = s.GetByte("prolongCount");
  // Built last because the item needs both the id read first and the data that follows the
  // counters. The final argument makes it a temporary item.
  Weapon = GDI::WeaponItem(id, GDI::WeaponData::CreateAndLoad(s), true);
}

GDI::WeaponData ArsenalStore::Weapon(std::int32_t index) const {
  // Tested before the range check below, which would reject 250..252. Index 251 selects
  // _tempWeapons[1].
  if (index >= FirstTempIndex && index < FirstTempIndex + TempCount)
    return _tempWeapons[index - FirstTempIndex].Weapon.Data();
  L::RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  return _weapons[index];
}

void ArsenalStore::SetWeapon(std::int32_t index, GDI::WeaponData data) {
  if (index >= FirstTempIndex && index < FirstTempIndex + TempCount) {
    // Replaces the weapon data alone; the date, use count and prolong count of the slot stay.
    // SetTempWeapon replaces the whole record.
    _tempWeapons[index - FirstTempIndex].Weapon.SetData(data);
    return;
  }
  L::RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  _weapons[index] = data;
}

const ArsenalStore::TempWeapon& ArsenalStore::GetTempWeapon(std::int32_t index) const {
  return L::TempSlot(_tempWeapons, index);
}

void ArsenalStore::SetTempWeapon(std::int32_t index, const TempWeapon& weapon) {
  L::TempSlot(_tempWeapons, index) = weapon;
}

std::uint8_t& ArsenalStore::BodyArmor(std::int32_t index) {
  // The caller gets a reference to write through. The toggle is read on this call, so a reference
  // kept across a toggle change still points at the earlier slot.
  return L::ArmourSlot(_bodyArmors, _armors[0], index, L::Arsenal20());
}

std::uint8_t& ArsenalStore::Glove(std::int32_t index) {
  return L::ArmourSlot(_gloves, _armors[1], index, L::Arsenal20());
}

namespace {

// One key list serves both directions, so Save and Load cannot drift apart. A key added here is
// both written and read.
template <class Io, class Self>
void ArsenalKeys(Io& io, Self& a) {
  io.Align2();
  io.Version("Version", a.Version, LayoutVersion);
  // The stored list has no entry for element 0: entry 0 is weapon 1 and entry 58 is weapon 59.
  io.Array("weapons", ArsenalStore::StoredWeapons, [&](int i) { io.Record(a._weapons[i + 1]); });
  // Needs the Version read just above. On loading, a section of version 1 skips the list and
  // leaves the slots as they were; saving writes it in any case.
  if (Io::Saving || a.Version >= 2)
    io.Array("tempWeapons", ArsenalStore::TempCount, [&](int i) { io.Record(a._tempWeapons[i]); });
  // Armour levels are stored as an object with the keys "0" to "3", not as a list, so a file may
  // name some slots and omit others.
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
  // The two wear levels share one byte and have no field of their own to hand to the key list, so
  // they go through the accessors, after the common keys.
  s.SetByte("AgentEquippedArmor", GetEquippedWear(GDI::EWear::ArmorChest));
  s.SetByte("AgentEquippedGloves", GetEquippedWear(GDI::EWear::ArmorGlove));
}

void CharactersStore::Load(ISerializer& s) {
  KeyedReader io(s);
  CharactersKeys(io, *this);
  // Each call fills its own half of EquippedWearData: chest 2 and glove 3 give 0x32.
  SetEquippedWear(GDI::EWear::ArmorChest, s.GetByte("AgentEquippedArmor"));
  SetEquippedWear(GDI::EWear::ArmorGlove, s.GetByte("AgentEquippedGloves"));
}

}  // namespace Korvane::Lobby::Core::Profile::Update::V21110
