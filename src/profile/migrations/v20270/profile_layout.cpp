// Keyed stored form of profile layout 20270 and its accessors. Thread of the profile load.
#include "profile/migrations/v20270/profile_layout.h"

#include "framework/errors.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "messaging/serializer.h"
#include "profile/migrations/layout/keyed_io.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/store/profile_common.h"

namespace Korvane::Lobby::Core::Profile::Update::V20270 {

namespace L = Layout;

// [SECTION] Loot

void LootStore::Save(ISerializer& s, bool isTimeRelative) const {
  s.Align2();
  // The constant is written, not the Version member, so a section that was loaded with another
  // number is stamped 20270 when it is saved again.
  s.SetUInt16("Version", LayoutVersion);
  RewardBox.Save(s, "RewardBox");
  s.SetByte("BoughtTimerSlots", _boughtTimerSlots);
  // Each prefix is completed with the element's position counted from 0, so PayBoxes[4] is kept
  // under Box_Pay_4.
  L::SaveBoxes(s, TimerBoxes, "Box_Timer_", isTimeRelative);
  L::SaveBoxes(s, PayBoxes, "Box_Pay_", isTimeRelative);
  L::SaveBoxes(s, ImmediatelyBoxes, "Box_Immediately_", isTimeRelative);
}

void LootStore::Load(ISerializer& s, bool isTimeRelative) {
  s.Align2();
  Version = s.GetUInt16("Version");
  RewardBox.Load(s, "RewardBox");
  _boughtTimerSlots = s.GetByte("BoughtTimerSlots");
  L::LoadBoxes(s, TimerBoxes, "Box_Timer_", isTimeRelative);
  L::LoadBoxes(s, PayBoxes, "Box_Pay_", isTimeRelative);
  L::LoadBoxes(s, ImmediatelyBoxes, "Box_Immediately_", isTimeRelative);
}

// [SECTION] Arsenal

ArsenalStore::TempWeapon::TempWeapon(GDI::WeaponItem weapon, std::int32_t useCount, bool wasSeen)
    : Weapon(weapon), GetDate(L::NowSeconds()), WasSeen(wasSeen) {
  // SetUseCount clamps to 0..255 before narrowing to a byte: 300 becomes 255 and -5 becomes 0,
  // where a plain cast would wrap.
  SetUseCount(useCount);
}

// The temporary range has to be tested first, because 250..252 would fail the 1..59 check below
// it. Index 252 reads _tempWeapons[2]. The result is a copy, so changing it leaves the record as
// it was.
GDI::WeaponData ArsenalStore::Weapon(std::int32_t index) const {
  if (index >= FirstTempIndex && index < FirstTempIndex + TempCount)
    return _tempWeapons[index - FirstTempIndex].Weapon.Data();
  L::RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  return _weapons[index];
}

// Returns a reference into _weapons, so a caller can edit a level in place. Temporary indexes
// throw here, unlike in Weapon; those weapons are replaced whole through SetTempWeapon.
GDI::WeaponData& ArsenalStore::WeaponMut(std::int32_t index) {
  L::RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  return _weapons[index];
}

const ArsenalStore::TempWeapon& ArsenalStore::GetTempWeapon(std::int32_t index) const {
  return L::TempSlot(_tempWeapons, index);
}

void ArsenalStore::SetTempWeapon(std::int32_t index, const TempWeapon& weapon) {
  L::TempSlot(_tempWeapons, index) = weapon;
}

// The reference points to _armors[0] or to an element of _bodyArmors, depending on the Arsenal
// switch at the moment of the call, so one kept across a change of the switch names the wrong
// level. With the switch off, element 0 of _bodyArmors is saved and loaded but cannot be reached
// through here.
std::uint8_t& ArsenalStore::BodyArmor(std::int32_t index) {
  return L::ArmourSlot(_bodyArmors, _armors[0], index, L::Arsenal20());
}

std::uint8_t& ArsenalStore::Glove(std::int32_t index) {
  return L::ArmourSlot(_gloves, _armors[1], index, L::Arsenal20());
}

namespace {

// The six module levels in their key order (cards are the caller's).
void SaveLevels(ISerializer& s, GDI::WeaponData data) {
  s.SetByte("bodyLevel", data.BodyLevel());
  s.SetByte("scopeLevel", data.ScopeLevel());
  s.SetByte("stockLevel", data.StockLevel());
  s.SetByte("barrelLevel", data.BarrelLevel());
  s.SetByte("magazineLevel", data.MagazineLevel());
  s.SetByte("triggerLevel", data.TriggerLevel());
}

// Starts from default data and leaves the cards alone: a stored weapon gets them from Load
// afterwards, a temporary one has no such key.
GDI::WeaponData LoadLevels(ISerializer& s) {
  GDI::WeaponData data;
  data.SetBodyLevel(s.GetByte("bodyLevel"));
  data.SetScopeLevel(s.GetByte("scopeLevel"));
  data.SetStockLevel(s.GetByte("stockLevel"));
  data.SetBarrelLevel(s.GetByte("barrelLevel"));
  data.SetMagazineLevel(s.GetByte("magazineLevel"));
  data.SetTriggerLevel(s.GetByte("triggerLevel"));
  return data;
}

// One key list serves both directions: Save passes a KeyedWriter with a const store, Load a
// KeyedReader with a mutable one. A key renamed here changes in both at once, and then no longer
// matches files already written.
template <class Io, class Self>
void ArmourKeys(Io& io, Self& a) {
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
  s.Align2();
  s.SetUInt16("Version", LayoutVersion);
  s.StartObject("weapons");
  for (int i = 1; i <= StoredWeapons; ++i) {
    s.StartObject(L::IndexKey(i));
    SaveLevels(s, _weapons[i]);
    s.SetByte("cards", _weapons[i].Cards());
    s.EndObject();
  }
  s.EndObject();
  s.StartObject("tempWeapons");
  for (int j = 0; j < TempCount; ++j) {
    const TempWeapon& temp = _tempWeapons[j];
    // Temporary weapons are keyed by slot, not by weapon index, so key 2 holds weapon 252.
    s.StartObject(L::IndexKey(j));
    SaveLevels(s, temp.Weapon.Data());
    s.Align2();
    s.SetUInt16("id", temp.Weapon.Type().RawUid());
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
  s.StartObject("weapons");
  for (int i = 1; i <= StoredWeapons; ++i) {
    s.StartObject(L::IndexKey(i));
    GDI::WeaponData data = LoadLevels(s);
    data.SetCards(s.GetByte("cards"));
    _weapons[i] = data;
    s.EndObject();
  }
  s.EndObject();
  // The test uses the number just read from this section. At version 1 the temporary slots keep
  // the values they had, and reading goes on with the armour keys.
  if (Version >= 2) {
    s.StartObject("tempWeapons");
    for (int j = 0; j < TempCount; ++j) {
      s.StartObject(L::IndexKey(j));
      const GDI::WeaponData data = LoadLevels(s);
      s.Align2();
      const GDI::EntityType id = GDI::EntityType::FromUid(s.GetUInt16("id"));
      const bool wasSeen = s.GetBoolean("wasSeen");
      const std::uint8_t uses = s.GetByte("usesLeft");
      // GetDate is not in the file, so the constructor stamps the time of this load. The use count
      // comes from a byte, so the clamp cannot alter it.
      SetTempWeapon(FirstTempIndex + j, TempWeapon(GDI::WeaponItem(id, data, true), uses, wasSeen));
      s.EndObject();
    }
    s.EndObject();
  }
  L::KeyedReader io(s);
  ArmourKeys(io, *this);
}

// [SECTION] Characters

void CharactersStore::SetupFreshProfileState() {
  const GDI::ProfleFreshData* fresh = Korvane::Profile::Store::CurrentInfo().ProfileFreshData();
  // Thrown before any member is written, so a failed call leaves the store unchanged.
  if (fresh == nullptr) throw Lumora::InvalidOperationException("The design data has no fresh-profile data");
  EquippedWeaponIndex = fresh->Weapon.Element();
  for (Skins* group : {&_bodySkins, &_headSkins, &_glovesSkins, &_hatSkins, &_glassesSkins})
    (*group)[0].SetAvailable(0);
}

namespace {

// The order must match the groups array in CharactersKeys, since name and skin group are paired by
// position alone.
constexpr const char* SkinArrays[5] = {"BodySkins", "HeadSkins", "GlovesSkins", "HatSkins", "GlassesSkins"};

template <class Io, class Self>
void CharactersKeys(Io& io, Self& c) {
  io.Align2();
  io.Version("Version", c.Version, LayoutVersion);
  io.U8("EquippedBodySkin", c._equippedBodySkin);
  io.U8("EquippedHeadSkin", c._equippedHeadSkin);
  io.U8("EquippedGlovesSkin", c._equippedGlovesSkin);
  io.U8("EquippedHatSkin", c._equippedHatSkin);
  io.U8("EquippedGlassesSkin", c._equippedGlassesSkin);
  const std::array groups{&c._bodySkins, &c._headSkins, &c._glovesSkins, &c._hatSkins, &c._glassesSkins};
  for (int g = 0; g < 5; ++g)
    io.Array(SkinArrays[g], CharactersStore::SkinsCount, [&](int i) { io.Record((*groups[g])[i]); });
  io.U8("AgentEquippedWeapon", c.EquippedWeaponIndex);
}

}  // namespace

void CharactersStore::Save(ISerializer& s) const {
  L::KeyedWriter io(s);
  CharactersKeys(io, *this);
  // The two wear values share one byte in memory but have a key each in the file: 0x21 is written
  // as armour 1 and gloves 2.
  s.SetByte("AgentEquippedArmor", GetEquippedWear(GDI::EWear::ArmorChest));
  s.SetByte("AgentEquippedGloves", GetEquippedWear(GDI::EWear::ArmorGlove));
}

void CharactersStore::Load(ISerializer& s) {
  L::KeyedReader io(s);
  CharactersKeys(io, *this);
  // Each call replaces one nibble of EquippedWearData, so both are needed to rebuild the byte.
  SetEquippedWear(GDI::EWear::ArmorChest, s.GetByte("AgentEquippedArmor"));
  SetEquippedWear(GDI::EWear::ArmorGlove, s.GetByte("AgentEquippedGloves"));
}

}  // namespace Korvane::Lobby::Core::Profile::Update::V20270
