// Info section and the duplicate-profile summary: stored layouts, nickname lower case, rename price.
// Main thread.
#include "profile/store/info_store.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>

#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "messaging/serializer.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Store {

// Decodes one code point at a time, maps it and encodes it again. Since the mapping ignores
// neighbouring letters, a Greek capital sigma at the end of a word becomes the ordinary small
// sigma, not the final form.
std::string ToLowerInvariant(std::string_view utf8) {
  std::string out;
  // Only a hint: a lower-case letter may need more or fewer bytes than its capital, and each
  // replacement character takes three.
  out.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    // Moves i past the bytes it consumed, for malformed input too, so the loop ends on any text.
    U8_NEXT(bytes, i, length, c);
    if (c < 0) c = 0xFFFD;  // an invalid sequence becomes the replacement character
    c = u_tolower(c);
    std::uint8_t encoded[U8_MAX_LENGTH];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(encoded, n, c);  // c is a valid code point and the buffer holds any
    out.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n));
  }
  return out;
}

// The count is the number of renames already stored. With 3 renames, 1 free, a base of 100 and a
// multiplier of 1.5, the price is 2 × 100 × 1.5 = 300.
GDI::Loot::Price InfoStore::CalculateRenameNicknamePrice() const {
  const GDI::GDInfo& info = CurrentInfo();
  const GDI::NickNameGenerator* names = info.NickNameGenerator();
  const GDI::ProfleFreshData* fresh = info.ProfileFreshData();
  // Without the generator section nothing is free and the multiplier is neutral; without the
  // fresh-profile section the base is a default price.
  const std::uint32_t freeCount = names != nullptr ? names->RenameNicknameFreeCount() : 0;
  const float multiplier = names != nullptr ? names->RenameNicknameMultiplier() : 1.0f;
  const GDI::Loot::Price base = fresh != nullptr ? fresh->RenameNicknamePrice : GDI::Loot::Price();
  const GDI::ECurrency currency = base.Curr();
  // This must come before the subtraction below, which is unsigned and would wrap for a count
  // under the free one. The free price still carries the base currency.
  if (RenameNicknameCount <= freeCount) return GDI::Loot::Price(currency, 0);
  // 64 bits: a 32-bit product would wrap and make the rename cheap.
  const std::uint64_t product = std::uint64_t{RenameNicknameCount - freeCount} * base.Amount;
  // Under the default rounding mode a tie goes to the even number, so 2.5 gives 2 and 3.5 gives 4.
  const float amount = std::nearbyint(static_cast<float>(product) * multiplier);
  // Converting a NaN or a negative float to an unsigned integer is undefined, so these results
  // leave here with a price of zero.
  if (!std::isfinite(amount) || amount <= 0.0f) return GDI::Loot::Price(currency, 0);
  // As a float this limit is 4294967296. The largest float below it is 4294967040, so whatever
  // reaches the final cast fits in 32 bits.
  if (amount >= 4294967295.0f) return GDI::Loot::Price(currency, 4294967295u);
  return GDI::Loot::Price(currency, static_cast<std::uint32_t>(amount));
}

// Load reads the same fields in the same order with the same alignment, so a change to one belongs
// in the other.
void InfoStore::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align8();
  s.SetUInt64("Uid", Uid);
  // Writes the current layout constant, not the Version member; a record loaded with another
  // version is saved under the current one.
  s.SetUInt16("Version", ProfileLayoutVersion);
  s.SetUInt16("LastSliceDays", LastSliceDays);
  s.SetUInt16("LastSliceSeconds", LastSliceSeconds);
  s.SetUInt16("ProfileIconIndex", ProfileIconIndex);
  s.SetUInt16("RenameNicknameCount", RenameNicknameCount);
  s.SetString("Name", Name);
  // Derived afresh at each save, so it cannot drift from Name. An absent name gives an absent
  // lower-case name.
  const std::optional<std::string> lower = Name ? std::optional(ToLowerInvariant(*Name)) : std::nullopt;
  s.SetString("NameLowercase", lower);
  s.SetString("FacebookId", FacebookId);
  s.SetString("VkontakteId", VkontakteId);
  s.SetString("AppleId", AppleId);
  s.SetString("GameCenterId", GameCenterId);
  s.SetString("PlayServiceId", PlayServiceId);
  s.SetString("AdvertisingId", AdvertisingId);
  s.SetString("DeviceId", DeviceId);
  s.SetString("PublicId", PublicId);
}

void InfoStore::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align8();
  Uid = s.GetUInt64("Uid");
  Version = s.GetUInt16("Version");
  LastSliceDays = s.GetUInt16("LastSliceDays");
  LastSliceSeconds = s.GetUInt16("LastSliceSeconds");
  ProfileIconIndex = s.GetUInt16("ProfileIconIndex");
  RenameNicknameCount = s.GetUInt16("RenameNicknameCount");
  Name = s.GetString("Name");
  // The marker turns into an empty name, not an absent one, and the next save writes that empty
  // text in its place.
  if (Name && *Name == UnnamedMarker) Name = std::string();
  (void)s.GetString("NameLowercase");
  FacebookId = s.GetString("FacebookId");
  VkontakteId = s.GetString("VkontakteId");
  AppleId = s.GetString("AppleId");
  GameCenterId = s.GetString("GameCenterId");
  PlayServiceId = s.GetString("PlayServiceId");
  AdvertisingId = s.GetString("AdvertisingId");
  DeviceId = s.GetString("DeviceId");
  PublicId = s.GetString("PublicId");
}

InfoStore InfoStore::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  InfoStore store;
  store.Load(serializer);
  return store;
}

// The numbers go from widest to narrowest after one alignment to four bytes, with the text last;
// Load mirrors this order.
void ProfileDuplicateData::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align4();
  s.SetUInt32("SoftMoney", SoftMoney);
  s.SetUInt32("HardMoney", HardMoney);
  s.SetUInt16("Wexel", Wexel);
  s.SetByte("Level", Level);
  s.SetByte("Rank", Rank);
  s.SetByte("BuyedWeapons", BuyedWeapons);
  s.SetString("NickName", NickName);
}

void ProfileDuplicateData::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align4();
  SoftMoney = s.GetUInt32("SoftMoney");
  HardMoney = s.GetUInt32("HardMoney");
  Wexel = s.GetUInt16("Wexel");
  Level = s.GetByte("Level");
  Rank = s.GetByte("Rank");
  BuyedWeapons = s.GetByte("BuyedWeapons");
  NickName = s.GetString("NickName");
}

ProfileDuplicateData ProfileDuplicateData::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  ProfileDuplicateData data;
  data.Load(serializer);
  return data;
}

}  // namespace Korvane::Profile::Store
