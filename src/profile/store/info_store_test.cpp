// Tests of the info section and the duplicate-profile summary: layouts through every serializer, the
// nickname's lower case and the unnamed marker, and the rename price with its bounds.
#include "profile/store/info_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "profile/store/profile_common.h"
#include "profile/store/profile_test_support_test.h"

namespace Korvane::Profile::Store {
namespace {

using Testing::RoundTrip;

// Nearly every field gets its own value, so two fields swapped between Save and Load would break
// the comparison. PublicId stays absent to show how each form treats a missing text, and Version
// stays 0 because Save does not use it.
InfoStore Distinct() {
  InfoStore i;
  i.Uid = 0x123456789ABCDEFull;
  i.LastSliceDays = 2;
  i.LastSliceSeconds = 3;
  i.ProfileIconIndex = 4;
  i.RenameNicknameCount = 5;
  i.Name = "Иван Player";
  i.FacebookId = "fb";
  i.VkontakteId = "vk";
  i.AppleId = "ap";
  i.GameCenterId = "gc";
  i.PlayServiceId = "ps";
  i.AdvertisingId = "ad";
  i.DeviceId = "dv";
  i.PublicId = std::nullopt;
  return i;
}

TEST(InfoStore, RoundTripsWithLowerCaseNameAndUnnamedMarker) {
  const InfoStore in = Distinct();
  InfoStore expected = in;
  // The input has version 0, but Save writes the layout constant, so that is what comes back.
  expected.Version = ProfileLayoutVersion;
  std::string json;
  std::string config;
  InfoStore latin = in;  // the binary form keeps one byte per character
  latin.Name = "Ivan Player";
  InfoStore latinExpected = expected;
  latinExpected.Name = latin.Name;
  EXPECT_EQ(RoundTrip<InfoStore>::Binary(latin), latinExpected);
  EXPECT_EQ(RoundTrip<InfoStore>::Json(in, &json), expected);
  InfoStore configExpected = expected;
  configExpected.PublicId = std::string();  // the config text keeps a missing text as the empty one
  EXPECT_EQ(RoundTrip<InfoStore>::Config(in, &config), configExpected);
  // The lower-case name is dropped by Load and has no field to compare, so the written text is
  // searched for it.
  EXPECT_NE(json.find(R"("NameLowercase":"иван player")"), std::string::npos) << json;
  // Both sigmas of the word give the same small letter, which pins the mapping of single code
  // points without regard to context.
  EXPECT_EQ(ToLowerInvariant("ÄÖÜ ΣΑΣ Player"), "äöü σασ player");

  InfoStore unnamed = in;
  unnamed.Name = std::string(InfoStore::UnnamedMarker);
  EXPECT_EQ(RoundTrip<InfoStore>::Json(unnamed).Name, std::string());
  // An absent name also comes back empty here, but through the config form itself and not through
  // the marker.
  unnamed.Name = std::nullopt;
  EXPECT_EQ(RoundTrip<InfoStore>::Config(unnamed).Name, std::string());
}

TEST(InfoStore, RenamePrice) {
  Testing::ProfileDesignData design;
  // A reference into the design tree, which the loop below rewrites for each case after the tree
  // is already in use.
  auto& names = design.tree.Section(&GDI::GDInfo::_nickNameGenerator);
  design.Use();
  struct Case {
    std::uint16_t Count;
    std::uint32_t Free;
    float Multiplier;
    std::uint32_t Base;
    std::uint32_t Expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The first two cases stay within the free count. Case 3 pays for one rename, 1 × 100 × 1.5 =
  // 150, and case 4 for two, which makes 300. The 65535 case comes to about 2.8 × 10^14 and is
  // held at the largest amount. The negative and NaN multipliers give zero.
  for (const Case& c : {Case{0, 1, 1.5f, 100, 0}, Case{1, 1, 1.5f, 100, 0}, Case{2, 1, 1.5f, 100, 150},
                        Case{3, 1, 1.5f, 100, 300}, Case{2, 1, 0.5f, 5, 2},  // 2.5 → 2
                        Case{2, 1, 0.5f, 7, 4},                              // 3.5 → 4
                        Case{65535, 0, 1.0f, 4294967295u, 4294967295u},      // a 32-bit product would wrap
                        Case{3, 1, -2.0f, 100, 0}, Case{3, 1, nan, 100, 0}}) {
    names._renameNicknameFreeCount = c.Free;
    names._renameNicknameMultiplier = c.Multiplier;
    design.tree.root->_profileFreshData->RenameNicknamePrice =
        GDI::Loot::Price(GDI::ECurrency::MoneyHard, c.Base);
    InfoStore info;
    info.RenameNicknameCount = c.Count;
    const GDI::Loot::Price price = info.CalculateRenameNicknamePrice();
    EXPECT_EQ(price.Amount, c.Expected) << c.Count << " × " << c.Base << " × " << c.Multiplier;
    // Checked for the zero prices as well, since each return path has to keep the base currency.
    EXPECT_EQ(price.Currency, GDI::ECurrency::MoneyHard);
  }
}

TEST(ProfileDuplicateData, RoundTripsEveryField) {
  // The values follow the declaration order of the fields and all differ, so a swap would show.
  ProfileDuplicateData d{1, 2, 3, 4, 5, 6, "nick"};
  EXPECT_EQ(RoundTrip<ProfileDuplicateData>::Binary(d), d);
  EXPECT_EQ(RoundTrip<ProfileDuplicateData>::Json(d), d);
  EXPECT_EQ(RoundTrip<ProfileDuplicateData>::Config(d), d);
}

}  // namespace
}  // namespace Korvane::Profile::Store
