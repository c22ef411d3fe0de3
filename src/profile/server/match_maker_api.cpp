// The listed-match record's keyed save and load.
#include "profile/server/match_maker_api.h"

#include "messaging/serializer.h"

namespace Korvane::Profile::Api {

namespace {
// Appends the index in decimal to the stem, so entry 2 of a list is kept under "type2" and
// "appearance2".
std::string Key(std::string_view stem, std::int32_t index) {
  return std::string(stem) + std::to_string(index);
}
}  // namespace

void MatchAppearance::Save(Lumora::AsyncApi::ISerializer& serializer, std::int32_t index) const {
  // The alignment comes before the two fields, and Load makes the same calls in the same order;
  // change both together or saved entries no longer read back.
  serializer.Align2();
  serializer.SetUInt16(Key("type", index), Match.RawUid());
  serializer.SetByte(Key("appearance", index), static_cast<std::uint8_t>(Appearance));
}

void MatchAppearance::Load(Lumora::AsyncApi::ISerializer& serializer, std::int32_t index) {
  serializer.Align2();
  Match = GDI::EntityType::FromUid(serializer.GetUInt16(Key("type", index)));
  Appearance = static_cast<EMapAppearance>(serializer.GetByte(Key("appearance", index)));
}

}  // namespace Korvane::Profile::Api
