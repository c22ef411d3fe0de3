// The worn outfit: ids, hash, text, keyed form and perks. Main thread for GetPerks.
#include "gamedata/mob_view_skin.h"

#include "framework/errors.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/skins_info.h"

namespace Korvane::GDI::Entities {

// The position in the array is the category number that GetSkinTypeByCategory and the perk
// enumerator index with, so the order must match ESkinCategory. A HatSkin of 2 gives 0xD202 at
// index 2.
std::array<EntityType, 6> MobViewSkinData::Skins() const {
  return {BodySkinEntityType(),    HeadSkinEntityType(),   HatSkinEntityType(),
          GlassesSkinEntityType(), GlovesSkinEntityType(), WeaponSkinEntityType()};
}

EntityType MobViewSkinData::GetSkinTypeByCategory(ESkinCategory category) const {
  const auto index = static_cast<std::uint8_t>(category);
  // Must come before the lookup, because the array's operator[] does not check its index.
  if (index >= 6) throw Lumora::ArgumentOutOfRangeException("category");
  return Skins()[index];
}

std::int32_t MobViewSkinData::GetHashCode() const {
  std::uint32_t h = BodySkin;
  // Unsigned arithmetic makes the overflow well defined. Body 1 and head 2 give 1 × 397 = 397,
  // then 397 XOR 2 = 399 after the first step. The order of the bytes matters to the result.
  for (std::uint8_t b : {HeadSkin, HatSkin, GlassesSkin, GlovesSkin, WeaponSkin}) h = (h * 397u) ^ b;
  return static_cast<std::int32_t>(h);
}

std::string MobViewSkinData::ToString() const {
  // The doubled braces are escapes that print as single ones.
  return Lumora::StringFormat("{{Body {0}, head {1}, hat {2}, glasses {3}, gloves {4}, weapon {5}}}",
                              BodySkin, HeadSkin, HatSkin, GlassesSkin, GlovesSkin, WeaponSkin);
}

// The keys must stay the same as those in Load, or a saved outfit can't be read back.
void MobViewSkinData::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.SetByte("BodySkin", BodySkin);
  s.SetByte("HeadSkin", HeadSkin);
  s.SetByte("HatSkin", HatSkin);
  s.SetByte("GlassesSkin", GlassesSkin);
  s.SetByte("GlovesSkin", GlovesSkin);
  s.SetByte("WeaponSkin", WeaponSkin);
}

void MobViewSkinData::Load(Lumora::AsyncApi::ISerializer& s) {
  BodySkin = s.GetByte("BodySkin");
  HeadSkin = s.GetByte("HeadSkin");
  HatSkin = s.GetByte("HatSkin");
  GlassesSkin = s.GetByte("GlassesSkin");
  GlovesSkin = s.GetByte("GlovesSkin");
  WeaponSkin = s.GetByte("WeaponSkin");
}

MobViewSkinData MobViewSkinData::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  MobViewSkinData skin;
  skin.Load(serializer);
  return skin;
}

// Current is meaningful only after this returns true. Reset does nothing, so a finished enumerator
// can't be walked again.
bool MobViewSkinData::PerksEnumerator::MoveNext() {
  if (_current >= 6) return false;
  const EntityType id = _mobViewSkin.Skins()[static_cast<std::size_t>(_current)];
  // A skin the design data lacks (logged by the lookup) grants nothing instead of failing the battle set-up.
  const SkinInfo* skin = id.TypedInfo<SkinInfo>();
  _currentPair =
      skin ? PerkPair{skin->Perk(), skin->PerkLevel()} : PerkPair{EntityType::None, Perks::BuffLevel::Off};
  // Moves on even when the skin was not found, so a full walk yields six pairs and a pair's
  // position still tells its category.
  ++_current;
  return true;
}

}  // namespace Korvane::GDI::Entities
