// Tests of the checksum, generated-text cache, TSV splitter, Base64 and array limits.
#include "framework/runtime_helpers.h"

#include <gtest/gtest.h>

#include "framework/utf16.h"

namespace Lumora::Utils {
namespace {

// Checks the text helpers, the UTF-16 conversion and the array limits against fixed results. The
// text cache is the one piece of state that outlives a call and can be reset, so its test clears
// it before and after. The long checksum case is the exception to the fixed results: it repeats
// the formula in a loop of its own.
TEST(Checksum, CountsUtf16CodeUnits) {
  using Runtime::Checksum;
  EXPECT_EQ(Checksum::GetChecksum(""), 0);
  EXPECT_EQ(Checksum::GetChecksum("A"), 0x00010041);
  // 0x61 ^ (0x62 << 1) ^ (0x63 << 2) is 0x129, below the length 3 in the high half.
  EXPECT_EQ(Checksum::GetChecksum("abc"), 0x00030129);
  // "Ж" is one code unit 0x0416 (two UTF-8 bytes): length 1.
  EXPECT_EQ(Checksum::GetChecksum("\xD0\x96"), 0x00010416);
  // Shift wraps every 16 units and high bits drop: 17 × 0xFFFF.
  const std::string seventeen(17, 'a');
  std::uint32_t expected = 17u << 16;
  // Index 16 is back at shift 0, so the last 'a' cancels the first.
  for (int i = 0; i < 17; ++i) expected ^= 0x61u << (i % 16);
  EXPECT_EQ(static_cast<std::uint32_t>(Checksum::GetChecksum(seventeen)), expected);
}

TEST(Utf16, RoundTripsAndReplacesMalformedBytes) {
  const std::string text = "a\xD0\x96\xF0\x9F\x98\x80";  // a, U+0416, U+1F600
  const std::u16string units = ToUtf16(text);
  // U+1F600 lies above 0xFFFF and takes a surrogate pair.
  EXPECT_EQ(units, (std::u16string{u'a', u'\u0416', 0xD83D, 0xDE00}));
  EXPECT_EQ(ToUtf8(units), text);
  // The literal is split because "\xFFa" would read the 'a' as a third hex digit. The final 0xC3
  // starts a sequence that never continues.
  EXPECT_EQ(ToUtf16("\xFF"
                    "a\xC3"),
            (std::u16string{0xFFFD, u'a', 0xFFFD}));
}

TEST(StringManager, CreatesOncePerGroupAndKey) {
  Runtime::StringManager::ResetForTests();
  int calls = 0;
  auto make = [&](std::string_view group, std::int32_t key) {
    ++calls;
    return std::string(group) + std::to_string(key);
  };
  const std::string& a = Runtime::StringManager::Get("MsgExecTime", 5, make);
  const std::string& b = Runtime::StringManager::Get("MsgExecTime", 5, make);
  // Equal addresses show that the second call returned the stored text, not an equal copy.
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a, "MsgExecTime5");
  EXPECT_EQ(Runtime::StringManager::Get("RecvMsgSize", 5, make), "RecvMsgSize5");
  // Three lookups, two creations: the same key in another group is a separate entry.
  EXPECT_EQ(calls, 2);
  Runtime::StringManager::ResetForTests();
}

TEST(TSV, SplitsLinesAndKeepsEmptyFields) {
  const auto rows = Runtime::TSV::Parse("a\t\tb\n\nc\n", "\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"c"}));
  EXPECT_EQ(Runtime::TSV::Parse("x\r\ny", "\r\n").size(), 2u);
  EXPECT_TRUE(Runtime::TSV::Parse("", "\n").empty());
}

TEST(StringExtensions, Base64AndIndexNames) {
  // The cases cover each remainder of length by three, and bytes above 0x7F.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xC3\xA9", "w6k="}};
  for (const auto& [in, out] : cases) EXPECT_EQ(StringExtensions::ToBase64(in), out) << in;
  EXPECT_EQ(StringExtensions::IndexNames()[0], "0");
  EXPECT_EQ(StringExtensions::IndexNames()[511], "511");
  EXPECT_TRUE(StringExtensions::IsNullOrEmpty(""));
}

TEST(ValidationUtils, LimitArray) {
  const std::vector<int> five{1, 2, 3, 4, 5};
  EXPECT_EQ(ValidationUtils::LimitArray(&five, 2, 3, false), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ValidationUtils::LimitArray(&five, 7, 9, false).size(), 7u);
  EXPECT_EQ(ValidationUtils::LimitArray(&five, 7, 9, true).size(), 9u);
  EXPECT_EQ(ValidationUtils::LimitArray(&five, 1, 9, false), five);
  // T cannot be deduced from nullptr, so it is written out.
  EXPECT_EQ(ValidationUtils::LimitArray<int>(nullptr, 2, 4, false).size(), 2u);
  EXPECT_EQ(ValidationUtils::LimitArray<int>(nullptr, 2, 4, true).size(), 4u);
}

}  // namespace
}  // namespace Lumora::Utils
