// Characters section: skin ownership, cards and uses, equipped skins and armour, stored layout. Main thread.
#include "profile/store/characters_store.h"

#include <string>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/math_utils.h"
#include "gamedata/arsenal_switch.h"
#include "gamedata/gd_info.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/skins_info.h"
#include "gamedata/small_settings.h"
#include "messaging/serializer.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Store {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// Keeps what the profile owns and wears in single bytes and turns entity ids into positions in
// them. A skin id's SubCategory picks one of six arrays, its ElementLo the slot and its ElementHi
// the variant bit, so a base skin and its variants share one SkinData. TryEquipSkin asks
// IsSkinBought first, and a limited skin whose uses run out falls back to its base. Use counts
// come from the current design data; this lookup turns a skin without a design item into an
// exception. Save and Load must stay mirrored field by field.
const GDI::Entities::SkinInfo& RequireSkinInfo(GDI::EntityType skin) {
  const GDI::Entities::SkinInfo* info = skin.TypedInfo<GDI::Entities::SkinInfo>();
  if (info == nullptr)
    throw Lumora::NullReferenceException("Skin " + skin.ToString() + " has no design item");
  return *info;
}

// Bit offset of a kind's 4-bit field, or −1 when the field lies outside the byte.
int WearShift(GDI::EWear kind) {
  // The low three bits of the kind choose a nibble: 0 gives shift 0 and 1 gives shift 4. From 2 on
  // the shift is 8 or more and falls outside EquippedWearData.
  const int shift = (static_cast<int>(kind) & 7) * 4;
  return shift < 8 ? shift : -1;
}

}  // namespace

void CharactersStore::SkinData::SetAvailable(std::int32_t variant) {
  // _value holds cards until something is owned and uses afterwards, so leftover cards would
  // otherwise be read as uses left.
  if (variant == 0) _value = 0;  // owning the base skin drops its cards
  const std::int32_t n = variant & 31;
  // Variants 8..31 have no bit in the byte and are ignored, matching IsAvailable, which reads them
  // as false.
  if (n < 8) _availables = static_cast<std::uint8_t>(_availables | (1u << n));
}

void CharactersStore::SkinData::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.SetByte("Availables", _availables);
  s.SetByte("Value", _value);
}

void CharactersStore::SkinData::Load(Lumora::AsyncApi::ISerializer& s) {
  _availables = s.GetByte("Availables");
  _value = s.GetByte("Value");
}

// [SECTION] Equipment

std::uint8_t CharactersStore::GetEquippedWear(GDI::EWear kind) const {
  const int shift = WearShift(kind);
  return shift < 0 ? 0 : static_cast<std::uint8_t>((EquippedWearData >> shift) & 0x0F);
}

void CharactersStore::SetEquippedWear(GDI::EWear kind, std::uint8_t value) {
  const int shift = WearShift(kind);
  if (shift < 0) return;
  // Only this kind's nibble is cleared before the new one is merged, so the other kind survives.
  // The value is cut to four bits: 0x13 is stored as 3.
  EquippedWearData =
      static_cast<std::uint8_t>((EquippedWearData & ~(0x0F << shift)) | ((value & 0x0F) << shift));
}

GDI::EntityType CharactersStore::GetEquippedWearItem(GDI::EWear kind) const {
  // With the Arsenal 2.0 switch on, the item is element 0 whatever the nibble says. The stored
  // nibble is left alone and counts again when the switch is off.
  const std::uint8_t element = GDI::Arsenal20Enabled(CurrentInfo()) ? 0 : GetEquippedWear(kind);
  return GDI::EntityTypes::GetArmorType(kind, element);
}

// [SECTION] Skins

CharactersStore::SkinArray& CharactersStore::Category(GDI::ESkinCategory category) {
  switch (category) {
    case GDI::ESkinCategory::Body:
      return _bodySkins;
    case GDI::ESkinCategory::Heads:
      return _headSkins;
    case GDI::ESkinCategory::Hats:
      return _hatSkins;
    case GDI::ESkinCategory::Glasses:
      return _glassesSkins;
    case GDI::ESkinCategory::Gloves:
      return _glovesSkins;
    case GDI::ESkinCategory::Weapon:
      return _weaponSkins;
  }
  // Callers cast SubCategory to the enum unchecked, so an id such as 0xD601, with category 6,
  // matches no case and ends here.
  throw Lumora::ArgumentOutOfRangeException(
      "skinCategory", "Skin category " + std::to_string(static_cast<int>(category)) + " is out of range");
}

CharactersStore::SkinData& CharactersStore::Skin(GDI::EntityType skin) {
  SkinArray& array = Category(static_cast<GDI::ESkinCategory>(skin.SubCategory()));
  // ElementLo has 32 values, the arrays 16 slots.
  if (skin.ElementLo() >= SkinArray::Length) {
    throw Lumora::ArgumentOutOfRangeException("skin", "Skin " + skin.ToString() + " has no slot");
  }
  return array[skin.ElementLo()];
}

const CharactersStore::SkinData& CharactersStore::Skin(GDI::EntityType skin) const {
  // Casting const away only reuses the lookup and its range checks; nothing is written, and the
  // caller gets a const reference.
  return const_cast<CharactersStore*>(this)->Skin(skin);
}

std::uint8_t& CharactersStore::EquippedSkinRef(GDI::ESkinCategory category) {
  switch (category) {
    case GDI::ESkinCategory::Body:
      return _equippedBodySkin;
    case GDI::ESkinCategory::Heads:
      return _equippedHeadSkin;
    case GDI::ESkinCategory::Hats:
      return _equippedHatSkin;
    case GDI::ESkinCategory::Glasses:
      return _equippedGlassesSkin;
    case GDI::ESkinCategory::Gloves:
      return _equippedGlovesSkin;
    case GDI::ESkinCategory::Weapon:
      return _equippedWeaponSkin;
  }
  throw Lumora::ArgumentOutOfRangeException(
      "skinCategory", "Skin category " + std::to_string(static_cast<int>(category)) + " is out of range");
}

std::uint8_t CharactersStore::EquippedSkin(GDI::ESkinCategory category) const {
  return const_cast<CharactersStore*>(this)->EquippedSkinRef(category);
}

GDI::EntityType CharactersStore::GetEquippedSkin(GDI::ESkinCategory category) const {
  return GDI::EntityTypes::GetSkinType(category, EquippedSkin(category));
}

bool CharactersStore::IsSkinEquipped(GDI::EntityType skin) const {
  // Compares the whole element, variant bits included: with 0xD142 equipped (element 0x42), its
  // base 0xD102 (element 0x02) does not count as equipped.
  return EquippedSkin(static_cast<GDI::ESkinCategory>(skin.SubCategory())) == skin.Element();
}

bool CharactersStore::IsSkinBought(GDI::EntityType skin) const {
  // Element 0 counts as bought in any category, before the slot or the design item is looked at.
  if (skin.Element() == 0) return true;
  const SkinData& data = Skin(skin);
  const GDI::Entities::SkinInfo& info = RequireSkinInfo(skin);
  // Owning the variant bit is not enough: a limited skin with no uses left reads as not bought,
  // although its bit stays set. The count belongs to the slot, so all variants of one base share
  // it.
  return data.IsAvailable(skin.ElementHi()) &&
         (data.UseLeftCount() != 0 || info.UseLeftCount() == GDI::Entities::EUseLeftCount::Infinity);
}

bool CharactersStore::IsBaseOrSubSkinsEquipped(GDI::EntityType skin) const {
  const GDI::SkinsGDInfoSection* skins = CurrentInfo().Skins();
  if (skins == nullptr) return false;
  for (GDI::EntityType id : skins->GetAllSkinsByType(skin)) {
    if (IsSkinEquipped(id)) return true;
  }
  return false;
}

void CharactersStore::BuySkin(GDI::EntityType skin) {
  SkinData& data = Skin(skin);
  // Only the base skin clears the byte. For a variant, AddUseLeftCount below replaces bits 0..4
  // and leaves bits 5..7 as they were, which no longer matter as cards because an owned slot
  // reports 0 cards.
  if (skin.ElementHi() == 0) data._value = 0;
  data._availables = static_cast<std::uint8_t>(data._availables | (1u << skin.ElementHi()));
  AddUseLeftCount(skin);
}

bool CharactersStore::TryEquipSkin(GDI::EntityType skin) {
  if (!IsSkinBought(skin)) return false;
  // Stores the full element, not just the slot, so the variant can be recovered by
  // GetEquippedSkin.
  EquippedSkinRef(static_cast<GDI::ESkinCategory>(skin.SubCategory())) = skin.Element();
  return true;
}

void CharactersStore::AddSkinCards(GDI::EntityType skin, std::uint8_t amount) {
  SkinData& data = Skin(skin);
  // Once any variant is owned, _value carries the use count, and adding cards would change it.
  if (data.IsBought()) return;
  Lumora::Utils::ByteExtensions::SafeIncrease(data._value, amount);
}

void CharactersStore::AddUseLeftCount(GDI::EntityType skin) {
  SkinData& data = Skin(skin);
  // Sets the count rather than adding to it: with 3 uses left, a ten-use skin goes to 10, not 13.
  // The field has five bits, so it holds at most 31.
  data.SetUseLeftCount(static_cast<std::uint8_t>(RequireSkinInfo(skin).UseLeftCount()));
}

// Takes one use from a limited skin; it does not check that the skin is really equipped, so that
// is up to the caller.
void CharactersStore::UseEquippedSkin(GDI::EntityType skin) {
  const GDI::Entities::SkinInfo& info = RequireSkinInfo(skin);
  if (info.UseLeftCount() == GDI::Entities::EUseLeftCount::Infinity) return;
  SkinData& data = Skin(skin);
  const std::uint8_t left = data.UseLeftCount();
  // Without the zero check, 0 - 1 would become 255 and be stored as 31 uses.
  data.SetUseLeftCount(left == 0 ? 0 : static_cast<std::uint8_t>(left - 1));
  // TryEquipSkin refuses a base that is not bought, and the equipped skin then stays as it is.
  if (data.UseLeftCount() == 0) TryEquipSkin(GDI::SkinsGDInfoSection::GetBaseSkin(skin));
}

void CharactersStore::UseEquippedSkins() {
  // The list comes from a snapshot of the equipped bytes, so a base skin put on during the loop is
  // not charged in the same pass.
  for (GDI::EntityType skin : GetMobViewSkinData().Skins()) UseEquippedSkin(skin);
}

GDI::Entities::MobViewSkinData CharactersStore::GetMobViewSkinData() const {
  return GDI::Entities::MobViewSkinData(_equippedBodySkin, _equippedHeadSkin, _equippedHatSkin,
                                        _equippedGlassesSkin, _equippedGlovesSkin, _equippedWeaponSkin);
}

void CharactersStore::SetupFreshProfileState() {
  const GDI::ProfleFreshData* fresh = CurrentInfo().ProfileFreshData();
  // Missing fresh data gives 0, which takes the same error branch as an index out of range.
  // EquippedWeaponIndex then keeps its value, and the base skins are still granted.
  const std::uint8_t index = fresh != nullptr ? fresh->Weapon.Element() : 0;
  if (index >= 1 && index < 60) {
    EquippedWeaponIndex = index;
  } else {
    Debug::LogError(Modules::Profile, "[CharactersStore] - SetupFreshProfileState: starting weapon index " +
                                          std::to_string(index) + " is outside 1..59, skipped");
  }
  for (SkinArray* array :
       {&_bodySkins, &_headSkins, &_glovesSkins, &_hatSkins, &_glassesSkins, &_weaponSkins}) {
    (*array)[0].SetAvailable(0);
  }
}

// [SECTION] Stored layout

namespace {

// The order must match the arrays in both Save and Load, since names and arrays are paired by
// position. It differs from the order in Category: gloves come before hats and glasses here.
constexpr const char* SkinArrayNames[6] = {"BodySkins", "HeadSkins",    "GlovesSkins",
                                           "HatSkins",  "GlassesSkins", "WeaponSkins"};

}  // namespace

void CharactersStore::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align2();
  // Writes the current layout version, not the Version member, which only tells what was last
  // loaded.
  s.SetUInt16("Version", ProfileLayoutVersion);
  s.SetByte("EquippedBodySkin", _equippedBodySkin);
  s.SetByte("EquippedHeadSkin", _equippedHeadSkin);
  s.SetByte("EquippedGlovesSkin", _equippedGlovesSkin);
  s.SetByte("EquippedHatSkin", _equippedHatSkin);
  s.SetByte("EquippedGlassesSkin", _equippedGlassesSkin);
  s.SetByte("EquippedWeaponSkin", _equippedWeaponSkin);
  const SkinArray* arrays[6] = {&_bodySkins, &_headSkins,    &_glovesSkins,
                                &_hatSkins,  &_glassesSkins, &_weaponSkins};
  for (int a = 0; a < 6; ++a) {
    s.StartArray(SkinArrayNames[a]);
    for (const SkinData& data : *arrays[a]) {
      s.StartArrayEntry();
      data.Save(s);
    }
    s.EndArray();
  }
  s.SetByte("AgentEquippedWeapon", EquippedWeaponIndex);
  // The two armour nibbles are stored as separate bytes, so the stored form does not depend on how
  // EquippedWearData packs them. The raw levels are written, whatever the Arsenal 2.0 switch says.
  s.SetByte("AgentEquippedArmor", GetEquippedWear(GDI::EWear::ArmorChest));
  s.SetByte("AgentEquippedGloves", GetEquippedWear(GDI::EWear::ArmorGlove));
}

void CharactersStore::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align2();
  Version = s.GetUInt16("Version");
  _equippedBodySkin = s.GetByte("EquippedBodySkin");
  _equippedHeadSkin = s.GetByte("EquippedHeadSkin");
  _equippedGlovesSkin = s.GetByte("EquippedGlovesSkin");
  _equippedHatSkin = s.GetByte("EquippedHatSkin");
  _equippedGlassesSkin = s.GetByte("EquippedGlassesSkin");
  _equippedWeaponSkin = s.GetByte("EquippedWeaponSkin");
  SkinArray* arrays[6] = {&_bodySkins, &_headSkins, &_glovesSkins, &_hatSkins, &_glassesSkins, &_weaponSkins};
  for (int a = 0; a < 6; ++a) {
    s.StartArray(SkinArrayNames[a]);
    for (SkinData& data : *arrays[a]) {
      s.StartArrayEntry();
      data = SkinData();
      data.Load(s);
    }
    s.EndArray();
  }
  EquippedWeaponIndex = s.GetByte("AgentEquippedWeapon");
  // Goes through the setter to rebuild the packed byte; only the low four bits of each stored byte
  // are kept. The two calls together replace both nibbles.
  SetEquippedWear(GDI::EWear::ArmorChest, s.GetByte("AgentEquippedArmor"));
  SetEquippedWear(GDI::EWear::ArmorGlove, s.GetByte("AgentEquippedGloves"));
}

CharactersStore CharactersStore::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  CharactersStore store;
  store.Load(serializer);
  return store;
}

}  // namespace Korvane::Profile::Store
