// Tests of the init data record: reading by member name, status mapping, localization version.
#include "messaging/http/init_data.h"

#include <gtest/gtest.h>

#include "framework/errors.h"

namespace Korvane::Network {
namespace {

// Feeds literal JSON to InitData and checks what ends up in the record. A member of the wrong kind
// throws, while a time-out out of range only leaves its default and a note. The status and the
// version are worked out from the stored text on request, so their tests set the fields directly
// and need no document.
TEST(InitData, ReadsMembersByNameAndKeepsDefaultsForMissingOnes) {
  const InitData data = InitData::FromJson(
      R"({"active":true,"servers_status":"online","init_timeout":7.5,"pulsegrid_timeout":12,
          "profile_url":"https://p.test/profile/x","unknown":{"x":1}})");
  EXPECT_TRUE(data.active);
  EXPECT_EQ(data.servers_status, "online");
  EXPECT_FLOAT_EQ(data.init_timeout, 7.5f);
  EXPECT_EQ(data.pulsegrid_timeout, 12);
  EXPECT_EQ(data.profile_url, "https://p.test/profile/x");
  EXPECT_FALSE(data.matchmaker_url.has_value());
  EXPECT_FALSE(data.google_play_auth_enable);
  EXPECT_EQ(data.localization_version, "");
  EXPECT_FLOAT_EQ(data.servers_support_timeout, 0.0f);
}

// The first two texts are not JSON objects, the other four hold a member of the wrong kind.
// Nothing is converted: 1.5 is refused for an integer and "5" for a number.
TEST(InitData, TextThatIsNotValidForTheRecordThrows) {
  for (const char* text : {"not json", "[1]", R"({"active":"yes"})", R"({"pulsegrid_timeout":1.5})",
                           R"({"servers_status":3})", R"({"init_timeout":"5"})"}) {
    EXPECT_THROW(InitData::FromJson(text), Lumora::FormatException) << text;
  }
}

TEST(InitData, TimeoutsOutOfRangeKeepTheirDefaultsAndSayWhy) {
  struct Case {
    const char* Text;
    const char* Member;
  };
  // 1e39 does not fit a float; a negative value would switch the throttle off; a day is absurd.
  for (const Case& c :
       {Case{R"({"init_timeout":1e39})", "init_timeout"}, Case{R"({"init_timeout":-1})", "init_timeout"},
        Case{R"({"servers_support_timeout":86400})", "servers_support_timeout"},
        Case{R"({"pulsegrid_timeout":99999999999})", "pulsegrid_timeout"}}) {
    std::vector<std::string> notes;
    const InitData data = InitData::FromJson(c.Text, &notes);
    EXPECT_EQ(data.init_timeout, 0.0f) << c.Text;
    EXPECT_EQ(data.servers_support_timeout, 0.0f) << c.Text;
    EXPECT_EQ(data.pulsegrid_timeout, 0) << c.Text;
    ASSERT_EQ(notes.size(), 1u) << c.Text;
    // rfind with position 0 matches only at the start, so the note must begin with the member's
    // name.
    EXPECT_EQ(notes[0].rfind(c.Member, 0), 0u) << notes[0];
    EXPECT_NE(notes[0].find("the default is kept"), std::string::npos) << notes[0];
  }
  std::vector<std::string> notes;
  // The upper limit itself is still accepted.
  EXPECT_EQ(InitData::FromJson(R"({"init_timeout":3600})", &notes).init_timeout, 3600.0f);
  EXPECT_TRUE(notes.empty());
}

TEST(InitData, DeepDocumentsAreRefusedAndLogsNameOnlyTheKeys) {
  // 5000 nested arrays inside an otherwise well-formed object: only the depth can make it fail.
  const std::string deep = "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_THROW(InitData::FromJson(deep), Lumora::FormatException);
  // The byte count is the length of the whole text, values included.
  EXPECT_EQ(InitData::KeyNames(R"({"profile_url":"https://secret.test/x","active":true})"),
            "{profile_url, active} (53 bytes)");
  EXPECT_EQ(InitData::KeyNames("[1]"), "<not an object>");
}

TEST(InitData, ServerStatusMapsExactTexts) {
  const std::vector<std::pair<std::optional<std::string>, ServerStatus>> cases = {
      {"online", ServerStatus::Online},
      {"support", ServerStatus::Support},
      {"needClientUpdate", ServerStatus::NeedClientUpdate},
      {"update", ServerStatus::NeedClientUpdate},
      {"Online", ServerStatus::Unknown},
      {"offline", ServerStatus::Unknown},
      {std::nullopt, ServerStatus::Unknown}};
  for (const auto& [text, expected] : cases) {
    InitData data;
    data.servers_status = text;
    EXPECT_EQ(data.ServerStatus(), expected) << text.value_or("<none>");
  }
}

TEST(InitData, LocalizationVersionParsesTwoToFourNumbers) {
  const std::vector<std::pair<std::string, std::optional<DottedVersion>>> cases = {
      {"1.4", DottedVersion{1, 4}},
      {"1.4.2", DottedVersion{1, 4, 2}},
      {"1.4.2.7", DottedVersion{1, 4, 2, 7}},
      {"abc", std::nullopt},
      {"1", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"1..2", std::nullopt},
      {"1.-2", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    // A new record per case, since a version once parsed is kept and would answer for the next
    // text.
    InitData data;
    data.localization_version = text;
    EXPECT_EQ(data.LocalizationVersion(), expected) << text;
  }
  // The missing third part is -1, so 1.4 orders below 1.4.0.
  EXPECT_LT(DottedVersion({1, 4}), DottedVersion({1, 4, 0}));
  // Parts compare as numbers: 4 is below 10, although "1.10" sorts before "1.4.2" as text.
  EXPECT_LT(DottedVersion({1, 4, 2}), DottedVersion({1, 10}));

  // Only a successful parse is kept. After the failure on "x" the new text is read; after a
  // success a changed text would not be.
  InitData later;
  later.localization_version = "x";
  EXPECT_FALSE(later.LocalizationVersion().has_value());
  later.localization_version = "2.0";  // not parsed before: read again
  EXPECT_EQ(later.LocalizationVersion(), DottedVersion({2, 0}));
}

}  // namespace
}  // namespace Korvane::Network
