// Arsenal section: weapon and temporary weapon slots, armour levels and the stored layout. Main thread.
#include "profile/store/arsenal_store.h"

#include <algorithm>
#include <string>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/math_utils.h"
#include "gamedata/arsenal_switch.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "messaging/serializer.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Store {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// Two-second units let 16 bits span 65,536 * 2 = 131,072 seconds. GetTimePeriodSeconds in the
// header holds that product, so the two must change together, and stored receive times would then
// mean something else.
constexpr std::int64_t GetTimeUnitSeconds = 2;

bool IsOwnIndex(std::int32_t index) {
  return index >= 1 && index < ArsenalStore::WeaponsCount;
}

bool IsTempIndex(std::int32_t index) {
  return index >= ArsenalStore::TempWeaponStartIndex &&
         index < ArsenalStore::TempWeaponStartIndex + ArsenalStore::TempWeaponsCount;
}

// Being [[noreturn]] lets Weapon(), which returns a reference, end with this call and no return
// statement.
[[noreturn]] void ThrowWeaponIndex(std::int32_t index) {
  throw Lumora::ArgumentOutOfRangeException("index", "Weapon index " + std::to_string(index) + " is invalid");
}

// Read from the current design data on each call and not kept in the store, so the armour
// accessors follow the toggle as it stands at that moment.
bool Arsenal20() {
  return GDI::Arsenal20Enabled(CurrentInfo());
}

const GDI::EquipmentInfo& RequireEquipmentInfo(GDI::EntityType id) {
  const GDI::EquipmentInfo* info = id.TypedInfo<GDI::EquipmentInfo>();
  if (info == nullptr)
    throw Lumora::ArgumentException("Equipment " + id.ToString() + " has no design item", "id");
  return *info;
}

// Armour points, not a level: the piece's design item is looked up by wear and element, then its
// upgrade entry for the given level is read.
std::int32_t ArmorOf(GDI::EWear wear, std::uint8_t element, std::uint8_t level) {
  return RequireEquipmentInfo(GDI::EntityTypes::GetArmorType(wear, element)).GetUpgradeInfo(level).Armor;
}

}  // namespace

const GDI::ShootTypeInfo& RequireWeaponInfo(GDI::EntityType weapon) {
  const GDI::ShootTypeInfo* info = weapon.TypedInfo<GDI::ShootTypeInfo>();
  if (info == nullptr)
    throw Lumora::ArgumentException("Weapon " + weapon.ToString() + " has no design item", "weapon");
  return *info;
}

// [SECTION] TempWeapon

ArsenalStore::TempWeapon::TempWeapon(GDI::WeaponItem weapon, std::int32_t useCount) : Weapon(weapon) {
  // ProlongCount stays 0 here; ProlongTempWeapon sets it after the slot is filled. The use count
  // goes through the setter to get its clamp.
  SetGetDate(ProfileTime::UtcNow());
  SetUseCount(useCount);
}

// Clamps before narrowing to a byte: 300 becomes 255 rather than wrapping to 44, and -5 becomes 0.
void ArsenalStore::TempWeapon::SetUseCount(std::int32_t value) {
  _useCount = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

Lumora::DateTime ArsenalStore::TempWeapon::GetDate() const {
  return ProfileTime::FromRefSeconds(std::int64_t{_getTime} * GetTimeUnitSeconds);
}

void ArsenalStore::TempWeapon::SetGetDate(const Lumora::DateTime& utc) {
  const std::uint32_t seconds = ProfileTime::ClampToUInt32(ProfileTime::SecondsFromRef(utc));
  // Only the low 16 bits of the unit count survive. 131,080 seconds make 65,540 units, stored as
  // 4.
  _getTime = static_cast<std::uint16_t>((seconds / GetTimeUnitSeconds) & 0xFFFFu);
}

// Subtracting first and masking afterwards is what carries the age across a wrap. Received at unit
// 131,070, the slot stores 65,534; at unit 131,080 the difference is 65,546, masked to 10, which
// gives 20 seconds. Ages therefore stay below 131,072 seconds, and an older item appears younger
// by whole periods.
std::int64_t ArsenalStore::TempWeapon::AgeSeconds(std::int64_t nowSecondsFromRef) const {
  const std::int64_t nowUnits = std::max<std::int64_t>(nowSecondsFromRef, 0) / GetTimeUnitSeconds;
  return ((nowUnits - _getTime) & 0xFFFF) * GetTimeUnitSeconds;
}

// Load reads these fields in this same order, with the weapon's own data last; change both
// together.
void ArsenalStore::TempWeapon::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align2();
  s.SetUInt16("id", Weapon.Type().RawUid());
  s.SetUInt16("_getTime", _getTime);
  s.SetByte("usesLeft", _useCount);
  s.SetByte("prolongCount", ProlongCount);
  Weapon.Data().Save(s);
}

void ArsenalStore::TempWeapon::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align2();
  const GDI::EntityType id = GDI::EntityType::FromUid(s.GetUInt16("id"));
  _getTime = s.GetUInt16("_getTime");
  _useCount = s.GetByte("usesLeft");
  ProlongCount = s.GetByte("prolongCount");
  const GDI::WeaponData data = GDI::WeaponData::CreateAndLoad(s);
  // The item can be built only after both the id and the data are read. The flag is true for
  // temporary weapons, here as in AddTempWeapon, while GetWeaponItem passes false for own weapons.
  Weapon = GDI::WeaponItem(id, data, true);
}

// [SECTION] Weapons

GDI::WeaponData& ArsenalStore::Weapon(std::int32_t index) {
  // The reference points into the store itself, so writing through it changes the section
  // directly. Own weapons sit at their index, while temporary ones are offset: 251 is slot 1.
  if (IsOwnIndex(index)) return _weapons[index];
  if (IsTempIndex(index)) {
    // The data word of the slot's item, in place.
    return reinterpret_cast<GDI::WeaponData&>(
        _tempWeapons[index - TempWeaponStartIndex].Weapon._innerItem._data);
  }
  ThrowWeaponIndex(index);
}

const GDI::WeaponData& ArsenalStore::Weapon(std::int32_t index) const {
  // Casting const away holds here because the other overload only picks a reference and writes
  // nothing, and the result is const again for the caller. Both overloads thus share one range
  // check.
  return const_cast<ArsenalStore*>(this)->Weapon(index);
}

GDI::WeaponItem ArsenalStore::GetWeaponItem(std::int32_t index) const {
  if (IsTempIndex(index)) return _tempWeapons[index - TempWeaponStartIndex].Weapon;
  // For own weapons only the data is stored; the item is assembled here, with the index serving as
  // the element of a Sniper type. This call must stay ahead of the narrowing cast below: it throws
  // on an index such as 300, which would otherwise turn into 44.
  const GDI::WeaponData data = Weapon(index);
  return GDI::WeaponItem(
      GDI::EntityTypes::GetRangedWeaponType(GDI::RangedWeaponKind::Sniper, static_cast<std::uint8_t>(index)),
      data, false);
}

// At most 59 weapons are counted, so a byte is enough.
std::uint8_t ArsenalStore::BoughtWeaponsCount() const {
  std::uint8_t count = 0;
  for (std::int32_t i = 1; i < WeaponsCount; ++i) {
    if (_weapons[i].IsBought()) ++count;
  }
  return count;
}

std::vector<std::pair<std::uint8_t, GDI::WeaponItem>> ArsenalStore::GetAllWeaponsIndex(
    bool includeTempWeapons, bool getOnlyBought) const {
  std::vector<std::pair<std::uint8_t, GDI::WeaponItem>> result;
  for (std::int32_t i = 1; i < WeaponsCount; ++i) {
    const GDI::WeaponItem item = GetWeaponItem(i);
    if (!item.Exists()) continue;
    // This filter covers own weapons only. Temporary ones are added below whether bought or not,
    // after the own ones, under their indexes 250..252.
    if (getOnlyBought && !item.Data().IsBought()) continue;
    result.emplace_back(static_cast<std::uint8_t>(i), item);
  }
  if (includeTempWeapons) {
    for (const auto& [index, temp] : GetTempWeapons()) result.emplace_back(index, temp.Weapon);
  }
  return result;
}

std::vector<GDI::WeaponItem> ArsenalStore::GetAllWeapons(bool includeTempWeapons) const {
  std::vector<GDI::WeaponItem> result;
  for (const auto& entry : GetAllWeaponsIndex(includeTempWeapons, false)) result.push_back(entry.second);
  return result;
}

std::int32_t ArsenalStore::ComputeCardsForTier(std::uint8_t tier) const {
  // The same weapons as GetAllWeapons(false), walked in place: every weapon card's rebind reads this.
  std::int32_t cards = 0;
  for (std::int32_t i = 1; i < WeaponsCount; ++i) {
    const GDI::WeaponItem item = GetWeaponItem(i);
    if (!item.Exists()) continue;
    // The design item is required only for a maxed weapon, so one that is not maxed cannot throw
    // here. With maxed weapons of the tier holding 5 and 7 cards and an unmaxed one holding 9, the
    // result is 12.
    if (item.IsBodyMaxed() && RequireWeaponInfo(item.Type()).Tier == tier) cards += item.Data().Cards();
  }
  return cards;
}

// [SECTION] Temporary weapons

std::vector<std::pair<std::uint8_t, ArsenalStore::TempWeapon>> ArsenalStore::GetTempWeapons() const {
  std::vector<std::pair<std::uint8_t, TempWeapon>> result;
  for (std::int32_t slot = 0; slot < TempWeaponsCount; ++slot) {
    // A slot counts as filled by its type alone, so a weapon with no uses left is still listed
    // until the slot is cleared or reused.
    if (_tempWeapons[slot].Weapon.Type() != GDI::EntityType::None) {
      result.emplace_back(static_cast<std::uint8_t>(TempWeaponStartIndex + slot), _tempWeapons[slot]);
    }
  }
  return result;
}

ArsenalStore::TempWeapon ArsenalStore::GetTempWeapon(std::int32_t index) const {
  if (!IsTempIndex(index)) throw Lumora::ArgumentOutOfRangeException("index", "Temp weapon index is invalid");
  return _tempWeapons[index - TempWeaponStartIndex];
}

void ArsenalStore::SetTempWeapon(std::int32_t index, const TempWeapon& weapon) {
  if (!IsTempIndex(index)) throw Lumora::ArgumentOutOfRangeException("index", "Temp weapon index is invalid");
  _tempWeapons[index - TempWeaponStartIndex] = weapon;
}

// On a miss the result is overwritten with an empty slot, so a value the caller put there
// beforehand does not survive.
bool ArsenalStore::TryGetTempWeapon(GDI::EntityType weapon, TempWeapon& result) const {
  for (const TempWeapon& slot : _tempWeapons) {
    if (slot.Weapon.Type() == weapon) {
      result = slot;
      return true;
    }
  }
  result = TempWeapon();
  return false;
}

// Tries three things in order: top up the slot already holding this item, take a free slot,
// replace the oldest. The return value is the weapon index (250..252), not the slot number.
std::int32_t ArsenalStore::AddTempWeapon(GDI::EntityType weapon, std::int32_t useCount) {
  const GDI::WeaponItem item(weapon, true);
  for (std::int32_t slot = 0; slot < TempWeaponsCount; ++slot) {
    TempWeapon& temp = _tempWeapons[slot];
    if (temp.Weapon == item) {
      // The sum is made in 64 bits so that a large useCount cannot overflow before the clamp; 250
      // uses plus 10 end at 255. The receive time and prolong count are left as they were.
      temp.SetUseCount(static_cast<std::int32_t>(
          std::clamp<std::int64_t>(std::int64_t{temp.UseCount()} + useCount, 0, 255)));
      return TempWeaponStartIndex + slot;
    }
  }
  for (std::int32_t slot = 0; slot < TempWeaponsCount; ++slot) {
    const TempWeapon& temp = _tempWeapons[slot];
    // A slot is free when its weapon is not bought or has no uses left. The new record replaces
    // the whole slot, prolong count included, and this method writes no ended record for the
    // weapon that was there.
    if (!temp.Weapon.Data().IsBought() || temp.UseCount() == 0) {
      _tempWeapons[slot] = TempWeapon(item, useCount);
      return TempWeaponStartIndex + slot;
    }
  }
  // All three running: replace the one received earliest (the oldest by age from now).
  const std::int64_t now = ProfileTime::SecondsFromRef(ProfileTime::UtcNow());
  // Ages are compared rather than raw stored times, because after a wrap a small stored time can
  // be the newer one. The strict comparison keeps the lower slot on a tie: ages 40, 90 and 90 pick
  // slot 1, index 251.
  std::int32_t oldest = 0;
  for (std::int32_t slot = 1; slot < TempWeaponsCount; ++slot) {
    if (_tempWeapons[slot].AgeSeconds(now) > _tempWeapons[oldest].AgeSeconds(now)) oldest = slot;
  }
  _tempWeapons[oldest] = TempWeapon(item, useCount);
  return TempWeaponStartIndex + oldest;
}

std::int32_t ArsenalStore::ProlongTempWeapon(GDI::EntityType weapon, std::uint8_t startedProlongCount,
                                             std::uint8_t tier) {
  const GDI::WeaponsGdInfoSection* weapons = CurrentInfo().Weapons();
  if (weapons == nullptr || tier >= weapons->TempWeaponsPerTier.size() ||
      !weapons->TempWeaponsPerTier[tier]) {
    throw Lumora::IndexOutOfRangeException();
  }
  // The tier's minimum use count is what one prolong adds, both to a held weapon and to a newly
  // placed one.
  const std::int32_t uses = weapons->TempWeaponsPerTier[tier]->UseMin;
  for (std::int32_t slot = 0; slot < TempWeaponsCount; ++slot) {
    TempWeapon& temp = _tempWeapons[slot];
    if (temp.Weapon.Type() == weapon) {
      temp.SetUseCount(std::min(temp.UseCount() + uses, 255));
      Lumora::Utils::ByteExtensions::SafeIncrease(temp.ProlongCount, 1);
      return TempWeaponStartIndex + slot;
    }
  }
  // The weapon is in no slot, so AddTempWeapon places it with a prolong count of 0. The caller's
  // starting count is then written and this prolong added: a start of 2 gives 3.
  const std::int32_t index = AddTempWeapon(weapon, uses);
  TempWeapon& placed = _tempWeapons[index - TempWeaponStartIndex];
  placed.ProlongCount = startedProlongCount;
  Lumora::Utils::ByteExtensions::SafeIncrease(placed.ProlongCount, 1);
  // The record goes with the prolong; the later ones close the gap.
  for (std::int32_t i = 0; i < EndedTempWeaponsCount; ++i) {
    if (_endedTempWeapons[i].Weapon != weapon) continue;
    for (std::int32_t j = i; j + 1 < EndedTempWeaponsCount; ++j)
      _endedTempWeapons[j] = _endedTempWeapons[j + 1];
    // After the shift the last place still holds its old entry; emptying it avoids a duplicate
    // when the list was full. One removal is enough, since RememberEndedTempWeapon keeps a single
    // record per weapon.
    _endedTempWeapons[EndedTempWeaponsCount - 1] = EndedTempWeapon();
    break;
  }
  return index;
}

void ArsenalStore::RememberEndedTempWeapon(const TempWeapon& ended) {
  const GDI::EntityType weapon = ended.Weapon.Type();
  // None marks an empty place in the list, so storing it at the front would hide the records
  // behind it from EndedTempWeaponsKept.
  if (weapon == GDI::EntityType::None) return;
  // The weapon's own record moves to the front; without one every record moves down a place (the last
  // drops out only when all are taken).
  std::int32_t from = EndedTempWeaponsCount - 1;
  for (std::int32_t i = 0; i < EndedTempWeaponsCount; ++i) {
    // Stopping at the first empty place is enough because the list has no gaps: the weapon's own
    // record cannot lie beyond it. From A, B, C, remembering C gives C, A, B, while remembering D
    // gives D, A, B, C.
    if (_endedTempWeapons[i].Weapon == weapon || _endedTempWeapons[i].Weapon == GDI::EntityType::None) {
      from = i;
      break;
    }
  }
  // Runs from the back so that each entry is copied before it is overwritten.
  for (std::int32_t i = from; i > 0; --i) _endedTempWeapons[i] = _endedTempWeapons[i - 1];
  _endedTempWeapons[0] = EndedTempWeapon{weapon, ended.ProlongCount};
}

// Counts up to the first empty place, which equals the number of records only while the list has
// no gaps. Save relies on this for the stored count.
std::int32_t ArsenalStore::EndedTempWeaponsKept() const {
  std::int32_t kept = 0;
  while (kept < EndedTempWeaponsCount && _endedTempWeapons[kept].Weapon != GDI::EntityType::None) ++kept;
  return kept;
}

std::uint8_t ArsenalStore::EndedProlongCount(GDI::EntityType weapon) const {
  if (weapon == GDI::EntityType::None) return 0;
  for (const EndedTempWeapon& ended : _endedTempWeapons)
    if (ended.Weapon == weapon) return ended.ProlongCount;
  return 0;
}

// [SECTION] Armour

std::uint8_t& ArsenalStore::ArmorEntry(
    Lumora::Utils::StructBuffer::StructArray<std::uint8_t, ArmorsCount>& table, std::int32_t singleEntry,
    std::int32_t index) {
  // With the toggle on, the index is not checked at all, so even 0 is accepted. The two modes use
  // separate storage, and nothing here copies levels from one to the other.
  if (Arsenal20()) return _armors[singleEntry];
  if (index == 0) throw Lumora::ArgumentException("Index out of range");
  if (index < 0 || index >= ArmorsCount)
    throw Lumora::ArgumentOutOfRangeException("index", "Index out of range");
  return table[index];
}

std::uint8_t& ArsenalStore::BodyArmor(std::int32_t index) {
  return ArmorEntry(_bodyArmors, 0, index);
}

std::uint8_t& ArsenalStore::Glove(std::int32_t index) {
  return ArmorEntry(_gloves, 1, index);
}

// Chest and gloves follow the toggle through ArmorEntry. Pants and head have no per-element table,
// so their single level is used in both modes and the element is ignored.
std::uint8_t& ArsenalStore::Wear(GDI::EntityType equipment) {
  switch (static_cast<GDI::EWear>(equipment.SubCategory())) {
    case GDI::EWear::ArmorChest:
      return BodyArmor(equipment.Element());
    case GDI::EWear::ArmorGlove:
      return Glove(equipment.Element());
    case GDI::EWear::ArmorPants:
      return _armors[2];
    case GDI::EWear::ArmorHead:
      return _armors[3];
    default:
      throw Lumora::ArgumentException("Index out of range");
  }
}

// With the toggle off, the best is chosen by armour points, not by level: elements worth 10, 30
// and 20 give 30, whichever level is highest. Element 0 is skipped, as in ArmorEntry.
std::int32_t ArsenalStore::CurrentMaxBodyArmor() const {
  if (Arsenal20()) return ArmorOf(GDI::EWear::ArmorChest, 0, _armors[0]);
  std::int32_t best = 0;
  for (std::uint8_t e = 1; e < ArmorsCount; ++e)
    best = std::max(best, ArmorOf(GDI::EWear::ArmorChest, e, _bodyArmors[e]));
  return best;
}

std::int32_t ArsenalStore::CurrentMaxGlovesArmor() const {
  if (Arsenal20()) return ArmorOf(GDI::EWear::ArmorGlove, 0, _armors[1]);
  std::int32_t best = 0;
  for (std::uint8_t e = 1; e < ArmorsCount; ++e)
    best = std::max(best, ArmorOf(GDI::EWear::ArmorGlove, e, _gloves[e]));
  return best;
}

void ArsenalStore::SetupFreshProfileState() {
  const GDI::ProfleFreshData* fresh = CurrentInfo().ProfileFreshData();
  // Without fresh-profile data the index becomes 0, which IsOwnIndex rejects, so that case also
  // ends in the log entry and leaves the store unchanged.
  const std::uint8_t index = fresh != nullptr ? fresh->Weapon.Element() : 0;
  if (!IsOwnIndex(index)) {
    Debug::LogError(Modules::Profile, "[ArsenalStore] - SetupFreshProfileState: starting weapon index " +
                                          std::to_string(index) + " is outside 1..59, skipped");
    return;
  }
  GDI::WeaponData data;
  data.SetBodyLevel(1);
  // Replaces the whole entry, so any earlier state of that weapon is lost.
  _weapons[index] = data;
}

// [SECTION] Stored layout

void ArsenalStore::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align2();
  // The constant is written, not the Version member, so a store loaded from an older layout is
  // saved as the current one.
  s.SetUInt16("Version", ProfileLayoutVersion);
  s.StartArray("weapons");
  // The unused index 0 is not stored, which leaves 59 entries. The armour tables below do store
  // their entry 0, and Load follows the same split.
  for (std::int32_t i = 1; i < WeaponsCount; ++i) {
    s.StartArrayEntry();
    _weapons[i].Save(s);
  }
  s.EndArray();
  s.StartArray("tempWeapons");
  for (const TempWeapon& temp : _tempWeapons) {
    s.StartArrayEntry();
    temp.Save(s);
  }
  s.EndArray();
  static constexpr const char* IndexNames[ArmorsCount] = {"0", "1", "2", "3"};
  s.StartObject("armors");
  for (std::int32_t i = 0; i < ArmorsCount; ++i) s.SetByte(IndexNames[i], _bodyArmors[i]);
  s.EndObject();
  s.StartObject("gloves");
  for (std::int32_t i = 0; i < ArmorsCount; ++i) s.SetByte(IndexNames[i], _gloves[i]);
  s.EndObject();
  s.SetByte("armorLevelChest", _armors[0]);
  s.SetByte("armorLevelGlove", _armors[1]);
  s.SetByte("armorLevelPants", _armors[2]);
  s.SetByte("armorLevelHead", _armors[3]);
  const std::int32_t kept = EndedTempWeaponsKept();
  // Written ahead of the entries so that Load knows how many to read; the maximum of 32 fits in a
  // byte.
  s.SetByte("endedTempWeaponsCount", static_cast<std::uint8_t>(kept));
  s.StartArray("endedTempWeapons");
  for (std::int32_t i = 0; i < kept; ++i) {
    s.StartArrayEntry();
    s.SetUInt16("weapon", _endedTempWeapons[i].Weapon.RawUid());
    s.SetByte("prolongCount", _endedTempWeapons[i].ProlongCount);
  }
  s.EndArray();
}

void ArsenalStore::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align2();
  Version = s.GetUInt16("Version");
  s.StartArray("weapons");
  for (std::int32_t i = 1; i < WeaponsCount; ++i) {
    s.StartArrayEntry();
    _weapons[i] = GDI::WeaponData::CreateAndLoad(s);
  }
  s.EndArray();
  // Older layouts have no temporary slots, and this step then leaves the current ones alone. They
  // come out empty through CreateAndLoad, which starts from a new store.
  if (Version >= 2) {
    s.StartArray("tempWeapons");
    for (TempWeapon& temp : _tempWeapons) {
      s.StartArrayEntry();
      temp = TempWeapon();
      temp.Load(s);
    }
    s.EndArray();
  }
  static constexpr const char* IndexNames[ArmorsCount] = {"0", "1", "2", "3"};
  s.StartObject("armors");
  for (std::int32_t i = 0; i < ArmorsCount; ++i) _bodyArmors[i] = s.GetByte(IndexNames[i]);
  s.EndObject();
  s.StartObject("gloves");
  for (std::int32_t i = 0; i < ArmorsCount; ++i) _gloves[i] = s.GetByte(IndexNames[i]);
  s.EndObject();
  _armors[0] = s.GetByte("armorLevelChest");
  _armors[1] = s.GetByte("armorLevelGlove");
  _armors[2] = s.GetByte("armorLevelPants");
  _armors[3] = s.GetByte("armorLevelHead");
  // Cleared before the early return below, so that data without this list does not leave records
  // from an earlier load.
  _endedTempWeapons = {};
  if (!s.Has("endedTempWeapons")) return;  // stored before ended weapons were kept
  // Stored without a count, the list had three places, empty ones among them.
  const std::int32_t stored =
      s.Has("endedTempWeaponsCount")
          ? std::min<std::int32_t>(s.GetByte("endedTempWeaponsCount"), EndedTempWeaponsCount)
          : TempWeaponsCount;
  // Advances only for filled entries, which restores the no-gaps rule: an old list of X, empty, Y
  // loads as X, Y.
  std::int32_t kept = 0;
  s.StartArray("endedTempWeapons");
  for (std::int32_t i = 0; i < stored; ++i) {
    s.StartArrayEntry();
    // The braces matter: a braced list is evaluated left to right, so the weapon is read before
    // its prolong count, in the order Save wrote them. Arguments of an ordinary function call have
    // no such guaranteed order.
    EndedTempWeapon ended{GDI::EntityType::FromUid(s.GetUInt16("weapon")), s.GetByte("prolongCount")};
    if (ended.Weapon != GDI::EntityType::None) _endedTempWeapons[kept++] = ended;
  }
  s.EndArray();
}

ArsenalStore ArsenalStore::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  ArsenalStore store;
  store.Load(serializer);
  return store;
}

}  // namespace Korvane::Profile::Store
