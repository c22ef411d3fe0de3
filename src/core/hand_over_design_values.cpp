// Design-data values carried by the battle hand-over records: keyed layouts, hashes and texts.
#include "core/hand_over_design_values.h"

#include "framework/errors.h"
#include "framework/string_format.h"

namespace Korvane::GDI::Perks {

// Builds and prints a perk selection, and writes and reads match and outfit records through a
// serializer under named keys. Each Load asks for the same keys in the same order as its Save, so
// the two must change together. The None check belongs to this constructor alone; default
// construction does not run it.
SelectedBuff::SelectedBuff(EntityType type, BuffLevel level) : Type(type), Level(level) {
  if (type.RawUid() == 0) throw Lumora::ArgumentNullException("type", "Type is None");
}

std::string SelectedBuff::ToString() const {
  // The cast prints the level as its stored number, which is one above the digit in the name:
  // Level1 prints as 2.
  return Type.ToString() + ":" + std::to_string(static_cast<unsigned>(Level));
}

}  // namespace Korvane::GDI::Perks

namespace Korvane::GDI::Matches {

void BattleMatchSetting::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align2();
  s.SetUInt16("MatchId", _matchId.RawUid());
  s.SetByte("SettingIndex", _settingIndex);
  s.SetByte("Appearance", static_cast<std::uint8_t>(_appearance));
}

void BattleMatchSetting::Load(Lumora::AsyncApi::ISerializer& s) {
  // Mirrors the alignment in Save and has to stay ahead of the first read.
  s.Align2();
  _matchId = EntityType(s.GetUInt16("MatchId"));
  _settingIndex = s.GetByte("SettingIndex");
  _appearance = static_cast<EMapAppearance>(s.GetByte("Appearance"));
}

}  // namespace Korvane::GDI::Matches

namespace Korvane::GDI::Entities {

std::int32_t MobViewSkinData::GetHashCode() const {
  std::uint32_t h = BodySkin;
  // Order matters: body 1 and head 2 give 397 ^ 2 = 399 after the first step, while body 2 and
  // head 1 give 794 ^ 1 = 795. Unsigned arithmetic makes the wrap well defined.
  for (std::uint8_t b : {HeadSkin, HatSkin, GlassesSkin, GlovesSkin, WeaponSkin}) h = (h * 397u) ^ b;
  return static_cast<std::int32_t>(h);
}

std::string MobViewSkinData::ToString() const {
  return Lumora::StringFormat("{{Body {0}, head {1}, hat {2}, glasses {3}, gloves {4}, weapon {5}}}",
                              BodySkin, HeadSkin, HatSkin, GlassesSkin, GlovesSkin, WeaponSkin);
}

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

}  // namespace Korvane::GDI::Entities
