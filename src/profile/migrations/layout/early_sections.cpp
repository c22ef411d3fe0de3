// Keyed stored form of the sections layouts 3 and 4 share. Thread of the profile load.
#include "profile/migrations/layout/early_sections.h"

#include <type_traits>
#include <utility>

#include "framework/errors.h"
#include "messaging/serializer.h"
#include "profile/migrations/layout/keyed_io.h"
#include "profile/migrations/layout/old_layout_support.h"

namespace Korvane::Lobby::Core::Profile::Update::Layout {

// [SECTION] Loot

namespace {

// Reads and writes the loot, arsenal and character sections as keyed values, and holds the bit
// arithmetic that packs weapon levels and perks into single words. A Save writes the template
// number N as the version, while the matching Load keeps the number it finds; the arsenal and
// character loads then use that number to decide how older data is completed. Load asks for keys
// in the order Save writes them, so a change to one side must be mirrored in the other. Box access
// goes through one group lookup shared by the const and mutable paths, and weapon indexes select
// either the permanent table or the temporary slots.
template <class Self>
auto BoxGroup(Self& loot, ELootBoxType group) {
  using Box = std::conditional_t<std::is_const_v<Self>, const BoxStoreT<false>, BoxStoreT<false>>;
  // Pointer and count hide the differing array sizes (10, 3, 5 and 10), so that the switch can
  // return one type for every group.
  struct View {
    Box* first;
    std::size_t count;
  };
  switch (group) {
    case ELootBoxType::Timer:
      return View{loot.TimerBoxes.data(), loot.TimerBoxes.size()};
    case ELootBoxType::League:
      return View{loot.LeagueBoxes.data(), loot.LeagueBoxes.size()};
    case ELootBoxType::Pay:
      return View{loot.PayBoxes.data(), loot.PayBoxes.size()};
    case ELootBoxType::Immediately:
      return View{loot.ImmediatelyBoxes.data(), loot.ImmediatelyBoxes.size()};
  }
  // Reached when the value matches none of the four cases, for example a number cast to the
  // enumeration.
  throw Lumora::ArgumentOutOfRangeException("boxGroup");
}

}  // namespace

template <std::uint16_t N>
typename LootStoreT<N>::BoxStore LootStoreT<N>::GetBox(ELootBoxType group, std::uint8_t index) const {
  // Self is const here, so the view points to const boxes. The count test must come before the
  // element access, because the pointer carries no bounds of its own.
  const auto view = BoxGroup(*this, group);
  return index < view.count ? view.first[index] : BoxStore();
}

template <std::uint16_t N>
void LootStoreT<N>::SetBox(ELootBoxType group, std::uint8_t index, const BoxStore& box) {
  // The view points into this object's own array, so assigning through it changes the stored box
  // although the view itself is const.
  const auto view = BoxGroup(*this, group);
  if (index < view.count) view.first[index] = box;
}

template <std::uint16_t N>
void LootStoreT<N>::Save(ISerializer& s, bool isTimeRelative) const {
  s.Align2();
  // N is written, not the Version field, so a section loaded with another number is saved under
  // this layout's number.
  s.SetUInt16("Version", N);
  RewardBox.Save(s, "RewardBox");
  s.SetByte("BoughtTimerSlots", _boughtTimerSlots);
  // The four groups are written in this fixed order under their own key prefixes; Load must follow
  // the same order and pass the same isTimeRelative flag for the box times to mean the same thing.
  SaveBoxes(s, TimerBoxes, "Box_Timer_", isTimeRelative);
  SaveBoxes(s, LeagueBoxes, "Box_League_", isTimeRelative);
  SaveBoxes(s, PayBoxes, "Box_Pay_", isTimeRelative);
  SaveBoxes(s, ImmediatelyBoxes, "Box_Immediately_", isTimeRelative);
}

template <std::uint16_t N>
void LootStoreT<N>::Load(ISerializer& s, bool isTimeRelative) {
  s.Align2();
  Version = s.GetUInt16("Version");
  RewardBox.Load(s, "RewardBox");
  _boughtTimerSlots = s.GetByte("BoughtTimerSlots");
  LoadBoxes(s, TimerBoxes, "Box_Timer_", isTimeRelative);
  LoadBoxes(s, LeagueBoxes, "Box_League_", isTimeRelative);
  LoadBoxes(s, PayBoxes, "Box_Pay_", isTimeRelative);
  LoadBoxes(s, ImmediatelyBoxes, "Box_Immediately_", isTimeRelative);
}

// [SECTION] Arsenal

void WeaponData::SetLevel(int slot, std::uint8_t value) {
  // Each slot is two bits wide. Slot 3 with value 2 gives shift 6: bits 6-7 are cleared with mask
  // 0xC0, then 0x80 is set, and the other levels, the bought marker and the cards stay as they
  // were.
  const int shift = 2 * slot;
  _rawData = (_rawData & ~(3u << shift)) | (value & 3u) << shift;
}

void WeaponData::SetIsBought(bool bought) {
  // Both marker bits are cleared first, because IsBought compares the pair with 1: a leftover bit
  // 15 would make it 3 and read as not bought.
  _rawData = (_rawData & ~(3u << 14)) | (bought ? 1u << 14 : 0u);
}

// The date is taken from the clock at construction, so a weapon rebuilt by Load is dated at the
// load, not at the original lending. Equality includes this date. The use count goes through
// SetUseCount, which clamps it to 0..255: 300 becomes 255 and -1 becomes 0.
template <std::uint16_t N>
ArsenalStoreT<N>::TempWeapon::TempWeapon(WeaponItem weapon, std::int32_t useCount, bool wasSeen)
    : Weapon(weapon), GetDate(NowSeconds()), WasSeen(wasSeen) {
  SetUseCount(useCount);
}

template <std::uint16_t N>
WeaponData ArsenalStoreT<N>::Weapon(std::int32_t index) const {
  // The temporary range is tested first, since the check below would reject it. Index 251 reads
  // temporary slot 1.
  if (index >= FirstTempIndex && index < FirstTempIndex + TempCount)
    return _tempWeapons[index - FirstTempIndex].Weapon.Data;
  RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  return _weapons[index];
}

template <std::uint16_t N>
WeaponData& ArsenalStoreT<N>::WeaponMut(std::int32_t index) {
  // Temporary slots are refused here, unlike in Weapon; they are changed through SetTempWeapon.
  // Index 0 is refused too, although the array has an entry for it.
  RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  return _weapons[index];
}

template <std::uint16_t N>
const typename ArsenalStoreT<N>::TempWeapon& ArsenalStoreT<N>::GetTempWeapon(std::int32_t index) const {
  return TempSlot(_tempWeapons, index);
}

template <std::uint16_t N>
void ArsenalStoreT<N>::SetTempWeapon(std::int32_t index, const TempWeapon& weapon) {
  TempSlot(_tempWeapons, index) = weapon;
}

namespace {

// The seven level keys in their stored order, with their slots.
constexpr std::pair<const char*, int> LevelKeys[7] = {
    {"bodyLevel", BodySlot},      {"scopeLevel", ScopeSlot}, {"stockLevel", StockSlot},
    {"barrelLevel", BarrelSlot},  {"bipodLevel", BipodSlot}, {"magazineLevel", MagazineSlot},
    {"triggerLevel", TriggerSlot}};

// Keys follow the table, not the slot numbers: stockLevel (slot 6) is third and triggerLevel (slot
// 2) is last. Reordering the table changes the stored order for both directions.
void SaveLevels(ISerializer& s, const WeaponData& data) {
  for (const auto& [key, slot] : LevelKeys) s.SetByte(key, data.Level(slot));
}

void LoadLevels(ISerializer& s, WeaponData& data) {
  // SetLevel keeps two bits, so a stored byte of 5 is loaded as level 1.
  for (const auto& [key, slot] : LevelKeys) data.SetLevel(slot, s.GetByte(key));
}

// One walk serves both directions: Io decides whether U8 writes or assigns, and Self is deduced as
// const for Save and mutable for Load.
template <class Io, class Self>
void ArmourKeys(Io& io, Self& a) {
  io.Object("armors", [&] {
    for (int i = 0; i < 4; ++i) io.U8(IndexKey(i), a._bodyArmors[i]);
  });
  io.Object("gloves", [&] {
    for (int i = 0; i < 4; ++i) io.U8(IndexKey(i), a._gloves[i]);
  });
  io.U8("armorLevelChest", a._armors[0]);
  io.U8("armorLevelGlove", a._armors[1]);
  io.U8("armorLevelPants", a._armors[2]);
  io.U8("armorLevelHead", a._armors[3]);
}

}  // namespace

template <std::uint16_t N>
void ArsenalStoreT<N>::Save(ISerializer& s) const {
  s.Align2();
  s.SetUInt16("Version", N);
  s.StartObject("weapons");
  // Starts at 1, so the keys run from "1" to "59" and entry 0 of the array is never stored.
  for (int i = 1; i <= StoredWeapons; ++i) {
    s.StartObject(IndexKey(i));
    s.SetBoolean("isBought", _weapons[i].IsBought());
    SaveLevels(s, _weapons[i]);
    s.SetByte("cards", _weapons[i].Cards());
    s.EndObject();
  }
  s.EndObject();
  s.StartObject("tempWeapons");
  for (int j = 0; j < TempCount; ++j) {
    const TempWeapon& temp = _tempWeapons[j];
    s.StartObject(IndexKey(j));
    // Neither a bought marker nor a card count is written for a temporary weapon; Load marks it as
    // bought itself and leaves the cards at 0.
    SaveLevels(s, temp.Weapon.Data);
    // An odd number of level bytes precedes the 16-bit id, hence the alignment at this point. Load
    // aligns at the same place.
    s.Align2();
    s.SetUInt16("id", temp.Weapon.Type.RawUid());
    s.SetBoolean("wasSeen", temp.WasSeen);
    s.SetByte("usesLeft", temp._useCount);
    s.EndObject();
  }
  s.EndObject();
  KeyedWriter io(s);
  ArmourKeys(io, *this);
}

template <std::uint16_t N>
void ArsenalStoreT<N>::Load(ISerializer& s) {
  s.Align2();
  Version = s.GetUInt16("Version");
  s.StartObject("weapons");
  for (int i = 1; i <= StoredWeapons; ++i) {
    s.StartObject(IndexKey(i));
    // Starts from a zero word, so no bits of the weapon held before the load survive.
    WeaponData data;
    data.SetIsBought(s.GetBoolean("isBought"));
    LoadLevels(s, data);
    data.SetCards(s.GetByte("cards"));
    _weapons[i] = data;
    s.EndObject();
  }
  s.EndObject();
  // Tests the number just read, not N. For version 1 the armour keys follow the weapons directly,
  // and the temporary slots keep whatever they held before.
  if (Version >= 2) {
    s.StartObject("tempWeapons");
    for (int j = 0; j < TempCount; ++j) {
      s.StartObject(IndexKey(j));
      WeaponData data;
      data.SetIsBought(true);
      LoadLevels(s, data);
      s.Align2();
      // The values are read into locals one by one because C++ does not fix the order in which
      // function arguments are evaluated, and the read order must match Save.
      const GDI::EntityType id = GDI::EntityType::FromUid(s.GetUInt16("id"));
      const bool wasSeen = s.GetBoolean("wasSeen");
      const std::uint8_t uses = s.GetByte("usesLeft");
      // SetTempWeapon expects the public index, so slot j is passed as 250 + j. The item is built
      // with isTemp false, which leaves the high byte of its Value at 0.
      SetTempWeapon(FirstTempIndex + j, TempWeapon(WeaponItem(id, data, false), uses, wasSeen));
      s.EndObject();
    }
    s.EndObject();
  }
  KeyedReader io(s);
  ArmourKeys(io, *this);
}

// [SECTION] Characters

std::uint8_t UniversalStore::GetPerkLevel(std::int32_t index) const {
  RequireIndex(index, 0, MaxPerkIndex, "index");
  // Perk 20 starts at bit 60 and ends at bit 62, so the highest allowed index still fits in the
  // 64-bit word.
  return static_cast<std::uint8_t>(PerksData >> (3 * index) & 7);
}

void UniversalStore::SetPerkLevel(std::int32_t index, std::uint8_t level) {
  RequireIndex(index, 0, MaxPerkIndex, "index");
  const int shift = 3 * index;
  // The mask and the level are widened to 64 bits before the shift, since shifts reach 60. Index 2
  // with level 5 clears bits 6-8 and sets 5 << 6 = 320.
  PerksData = (PerksData & ~(std::uint64_t{7} << shift)) | std::uint64_t{level & 7u} << shift;
}

template <std::uint16_t N>
void CharactersStoreT<N>::Save(ISerializer& s) const {
  s.Align2();
  s.SetUInt16("Version", N);
  s.SetByte("Skin", Skin);
  s.SetByte("AgentEquippedWeapon", Agent.EquippedWeaponIndex);
  s.SetUInt32("AvailableSkins", AvailableSkins);
  s.SetByte("AgentEquippedArmor", Agent.GetEquippedWear(GDI::EWear::ArmorChest));
  s.SetByte("AgentEquippedGloves", Agent.GetEquippedWear(GDI::EWear::ArmorGlove));
  s.StartObject("AgentPerks");
  // Only perks 0..10 are stored; perks 11..20 can be set in memory but are not written, and Load
  // leaves them untouched.
  for (int i = 0; i < StoredPerks; ++i) s.SetByte(IndexKey(i), Agent.GetPerkLevel(i));
  s.EndObject();
}

template <std::uint16_t N>
void CharactersStoreT<N>::Load(ISerializer& s) {
  s.Align2();
  Version = s.GetUInt16("Version");
  Skin = s.GetByte("Skin");
  Agent.EquippedWeaponIndex = s.GetByte("AgentEquippedWeapon");
  AvailableSkins = s.GetUInt32("AvailableSkins");
  // Index 0 would be rejected by the arsenal's Weapon, while 250 names its first temporary slot.
  // From version 2 on, a stored 0 is kept as it is.
  if (Version < 2 && Agent.EquippedWeaponIndex == 0)
    Agent.EquippedWeaponIndex = ArsenalStoreT<N>::FirstTempIndex;
  Agent.SetEquippedWear(GDI::EWear::ArmorChest, s.GetByte("AgentEquippedArmor"));
  Agent.SetEquippedWear(GDI::EWear::ArmorGlove, s.GetByte("AgentEquippedGloves"));
  s.StartObject("AgentPerks");
  for (int i = 0; i < StoredPerks; ++i) Agent.SetPerkLevel(i, s.GetByte(IndexKey(i)));
  s.EndObject();
  constexpr std::uint8_t BaseLevel = 1;
  // Must follow the loop, which overwrites perk 0 with the stored byte. The test uses the packed
  // level, so a stored 8 is cut to 0 and is raised to 1 as well.
  if (Agent.GetPerkLevel(0) == 0) Agent.SetPerkLevel(0, BaseLevel);
}

// [SECTION] Instances of the layouts that use them

template struct LootStoreT<3>;
// The member definitions are in this source file, so a layout number without an explicit instance
// here compiles elsewhere but fails to link.
template struct LootStoreT<4>;
template struct ArsenalStoreT<3>;
template struct ArsenalStoreT<4>;
template struct CharactersStoreT<3>;
template struct CharactersStoreT<4>;

}  // namespace Korvane::Lobby::Core::Profile::Update::Layout
