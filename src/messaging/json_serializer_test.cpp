// Tests of the JSON serializer: texts of every kind, padding, the nesting walk, missing fields and
// outside text that is not what the reader expects.
#include "messaging/json_serializer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "framework/config/guid.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/small_types.h"
#include "messaging/serializer_test_record.h"
#include "platform/log_output.h"
#include "platform/preferences.h"

namespace Lumora::AsyncApi {
namespace {

using Testing::AllKindsRecord;
using Utils::Logger::Debug;

// Checks JsonSerializer and the ISO 8601 helpers by exact text, by values read back and by the
// exception type on bad input. Most tests build a document through StartMessage and the Set calls,
// take it out through ToString or WriteEnd, and often hand it to a second serializer that must
// find the same values. Buffer stands in for the caller's message memory, and the log fixture
// captures warnings and trace lines. Later tests feed in outside text, where malformed JSON fails
// in Read but a value of the wrong kind fails in the getter that asks for it.
struct alignas(8) Buffer {
  std::array<std::uint8_t, 4096> Data;
  // The 0xCC fill tells untouched memory from written zeros: padding shows up as 0, while a byte
  // nobody wrote is still 0xCC.
  Buffer() { Data.fill(0xCC); }
  std::uint8_t* Start() { return Data.data(); }
  // Copies by iterator range, so zero bytes are kept in the string; n must lie within 0 to 4096.
  std::string Text(std::int32_t n) const { return std::string(Data.begin(), Data.begin() + n); }
};

// Switches every logger module on, so the Undefined-module warnings can be seen, and back off after.
class JsonSerializerLog : public ::testing::Test {
 protected:
  // The preference is stored before the reset, so a logger that reads its settings afterwards
  // meets the new value. As an int, -1 has all bits set.
  void SetUp() override {
    Platform::Preferences::SetInt("LogModules", -1);
    Debug::Internal::ResetForTests();
  }
  void TearDown() override {
    Platform::Preferences::DeleteKey("LogModules");
    Debug::Internal::ResetForTests();
  }
  // gtest builds a new fixture object for each test, so the capture starts before SetUp, ends
  // after TearDown and carries no lines over from another test.
  Platform::LogCapture _log;
};

TEST(JsonSerializer, RecordOfEveryKindRoundTripsThroughABody) {
  const AllKindsRecord sample = AllKindsRecord::Sample();
  Buffer b;
  JsonSerializer s;
  s.StartMessage(b.Start(), static_cast<std::int32_t>(b.Data.size()));
  sample.Save(s);
  const std::int32_t size = s.WriteEnd(b.Start(), true);
  EXPECT_EQ(size % 4, 0);

  JsonSerializer reader;
  // The reader gets the padded size, so the round trip also covers a body with zeros after its
  // closing brace.
  reader.Read(b.Start(), size);
  AllKindsRecord loaded;
  loaded.Load(reader);
  EXPECT_TRUE(SameValues(loaded, sample));
}

TEST(JsonSerializer, TextsOfTheKinds) {
  JsonSerializer s;
  s.StartMessage();
  s.SetBoolean("b", true);
  // The largest unsigned 64-bit value has the same bits as a signed -1, and the expected text is
  // -1. GetUInt64 must turn that back into 18446744073709551615.
  s.SetUInt64("u", 18446744073709551615ull);
  // Widened to double, 0.1f is about 0.10000000149, so the expected 0.1 requires the shortest text
  // that identifies the float.
  s.SetSingle("f", 0.1f);
  s.SetString("none", std::nullopt);
  s.SetNString("n", Utils::NString30("hi"));
  s.SetGuid("g", *Guid::TryParse("00112233-4455-6677-8899-AABBCCDDEEFF"));
  // 1234500 ticks of 100 ns are .1234500 seconds; the trailing zeros are dropped, which gives
  // .12345 in the text.
  s.SetDateTime("t", *DateTime::FromParts(2026, 12, 18, 7, 21, 37, 1234500, DateTimeKind::Utc));
  EXPECT_EQ(s.ToString(false),
            R"({"b":1,"u":-1,"f":0.1,"none":null,"n":"hi","g":"00112233-4455-6677-8899-aabbccddeeff",)"
            R"("t":"2026-12-18T07:21:37.12345Z"})");
  EXPECT_TRUE(s.GetBoolean("b"));
  EXPECT_EQ(s.GetUInt64("u"), 18446744073709551615ull);
  EXPECT_EQ(s.GetSingle("f"), 0.1f);
  // Setting a name again replaces the value in place.
  s.SetBoolean("b", false);
  // Thirteen characters reach through the value of u, so the check covers both the new value of b
  // and its unchanged place ahead of u.
  EXPECT_EQ(s.ToString(false).substr(0, 13), R"({"b":0,"u":-1)");
}

TEST(JsonSerializer, BodyIsIndentedUtf8PaddedWithZerosToFour) {
  Buffer b;
  JsonSerializer s;
  s.StartMessage(b.Start(), 64);
  s.SetInt32("ab", 1);
  // {\n  "ab": 1\n} is 13 bytes.
  const std::int32_t size = s.WriteEnd(b.Start(), true);
  // Padding rounds 13 up to the next multiple of 4, which adds three zero bytes.
  EXPECT_EQ(size, 16);
  // The explicit length 16 is needed because a string built from the bare literal would stop at
  // the first zero byte, after 13 characters.
  EXPECT_EQ(b.Text(16), std::string("{\n  \"ab\": 1\n}\0\0\0", 16));

  s.StartMessage(b.Start(), 64);
  s.SetInt32("ab", 1);
  EXPECT_EQ(s.WriteEnd(b.Start(), false), 13);

  // The padding is not part of the document when read back.
  JsonSerializer r;
  // The unpadded write covered 13 bytes; the three after them were zeroed by the earlier padded
  // write, so this reads text plus padding.
  r.Read(b.Start(), 16);
  EXPECT_EQ(r.GetInt32("ab"), 1);
}

TEST(JsonSerializer, BodyThatDoesNotFitFailsWithoutWriting) {
  Buffer b;
  JsonSerializer s;
  // A limit of 14 lies between the two sizes: the text alone fits, the padded body does not.
  s.StartMessage(b.Start(), 14);
  s.SetInt32("ab", 1);  // 13 bytes, 16 with padding
  EXPECT_THROW(s.WriteEnd(b.Start(), true), InvalidOperationException);
  // The first byte is still the fill value, so the size must be checked before copying starts.
  EXPECT_EQ(b.Data[0], 0xCC);
  // The failed call leaves the document intact, so the same serializer can still write it without
  // padding.
  EXPECT_EQ(s.WriteEnd(b.Start(), false), 13);
}

TEST(JsonSerializer, ArrayOfObjectsCreatedByEntriesThenOuterObjectIsCurrent) {
  JsonSerializer s;
  s.StartMessage();
  s.StartArray("list");
  for (int i = 0; i < 3; ++i) {
    // An entry has no closing call: the next StartArrayEntry, or EndArray, leaves the current
    // element.
    s.StartArrayEntry();
    s.SetInt32("v", i);
  }
  s.EndArray();
  s.SetInt32("after", 9);
  EXPECT_EQ(s.ToString(false), R"({"list":[{"v":0},{"v":1},{"v":2}],"after":9})");

  // Reading walks the same elements.
  JsonSerializer r;
  r.Read(s.ToString(false));
  r.StartArray("list");
  for (int i = 0; i < 3; ++i) {
    // While reading, each call steps to the next existing element, so the third call reaches the
    // one whose v is 2.
    r.StartArrayEntry();
    EXPECT_EQ(r.GetInt32("v"), i);
  }
  r.EndArray();
  EXPECT_EQ(r.GetInt32("after"), 9);
}

TEST(JsonSerializer, EmptyArrayReturnsToItsHolderAndHolderMayGrowInsideTheArray) {
  JsonSerializer s;
  s.StartMessage();
  s.StartArray("empty");
  // No entry was opened here, so EndArray must not assume that it is leaving an element; "beside"
  // has to land in the outer object.
  s.EndArray();
  s.SetInt32("beside", 1);
  // Members set on the holder between StartArray and the first entry move the array in memory.
  s.StartArray("list");
  // Until the first entry opens, Set calls still go to the holder. A pointer to the array kept
  // since StartArray could dangle once the holder's storage grows.
  for (int i = 0; i < 20; ++i) s.SetInt32("m" + std::to_string(i), i);
  s.StartArrayEntry();
  s.SetInt32("v", 1);
  s.EndArray();
  // Bound as const, so operator[] cannot insert a missing name; the names looked up below must
  // already exist.
  const auto& data = s.Data();
  EXPECT_TRUE(data["empty"].is_array());
  EXPECT_EQ(data["beside"], 1);
  EXPECT_EQ(data["list"].size(), 1u);
  EXPECT_EQ(data["m19"], 19);
}

TEST(JsonSerializer, NestedObjectsAndEndObjectAtTheTopStays) {
  JsonSerializer s;
  s.StartMessage();
  s.StartObject("a");
  s.StartObject("b");
  s.SetInt32("x", 1);
  // Closes b and makes a current again, which is why y lands beside b and not inside it.
  s.EndObject();
  s.SetInt32("y", 2);
  s.EndObject();
  s.EndObject();  // at the top: stays
  s.SetInt32("z", 3);
  EXPECT_EQ(s.ToString(false), R"({"a":{"b":{"x":1},"y":2},"z":3})");
}

TEST(JsonSerializer, FieldsAreFoundByNameSoSkippingOneIsHarmless) {
  JsonSerializer s;
  s.Read(R"({"first": 1, "second": 2})");
  EXPECT_TRUE(s.Has("first"));
  EXPECT_FALSE(s.Has("third"));
  // Reads the second field without touching the first: lookup does not depend on the order of the
  // calls.
  EXPECT_EQ(s.GetInt32("second"), 2);
}

TEST(JsonSerializer, ToJsonCompactIsOneLineAndPrettyIsIndented) {
  const AllKindsRecord sample = AllKindsRecord::Sample();
  const std::string compact = LumoraSerializableJsonExtensions::ToJson(sample, false);
  const std::string pretty = LumoraSerializableJsonExtensions::ToJson(sample, true);
  // JSON escapes a line break inside a string, so a raw one could come only from the layout.
  EXPECT_EQ(compact.find('\n'), std::string::npos);
  EXPECT_NE(pretty.find("\n  \"Version\": 3,\n"), std::string::npos);

  AllKindsRecord loaded;
  LumoraSerializableJsonExtensions::FromJson(loaded, compact);
  EXPECT_TRUE(SameValues(loaded, sample));
}

TEST_F(JsonSerializerLog, MissingFieldsGiveDefaultsWithAWarning) {
  // Starts from the sample values so that a missing field has to be overwritten; a load that
  // skipped it would leave the sample value and fail the comparison.
  AllKindsRecord loaded = AllKindsRecord::Sample();
  LumoraSerializableJsonExtensions::FromJson(loaded, "{}");
  AllKindsRecord defaults;
  defaults.Nick = Utils::NString30();
  EXPECT_TRUE(SameValues(loaded, defaults));
  EXPECT_TRUE(_log.Contains("[JsonSerializer] - GetValue. Field: Version not found"));
  EXPECT_TRUE(_log.Contains("[JsonSerializer] - GetValue. Field: Label not found"));

  // Cleared so that the count below covers the three getters alone, one warning for each; reading
  // the null body must add none.
  _log.Clear();
  JsonSerializer s;
  // A null body of size 0 reads as an object without fields, whereas an empty text passed as a
  // string is a format error.
  s.Read(nullptr, 0);
  EXPECT_EQ(s.GetInt32("x"), 0);
  EXPECT_EQ(s.GetString("t"), std::nullopt);
  EXPECT_EQ(s.GetDateTime("d"), DateTime::MinValue());
  EXPECT_EQ(_log.Count(), 3u);
}

TEST_F(JsonSerializerLog, TraceLogsOfBodiesRedactCredentials) {
  Platform::Preferences::SetInt("EnableTraceLog", 1);
  // SetUp has already reset the logger once, so it is reset again after the trace preference
  // changes.
  Debug::Internal::ResetForTests();
  Buffer b;
  JsonSerializer s;
  s.StartMessage(b.Start(), 4096);
  s.StartObject("Id");
  s.SetString("Key", "K-secret-1");
  s.EndObject();
  s.SetInt32("level", 3);
  const std::int32_t size = s.WriteEnd(b.Start(), true);
  s.Read(b.Start(), size);
  EXPECT_EQ(s.GetInt32("level"), 3);
  // Ends after a comma with no closing brace, so it cannot be parsed and redacted member by
  // member; the password must stay out of the log even on this failing path.
  const std::string bad = R"({"password":"P-secret-2",)";
  EXPECT_THROW(
      s.Read(reinterpret_cast<const std::uint8_t*>(bad.data()), static_cast<std::int32_t>(bad.size())),
      FormatException);
  EXPECT_TRUE(_log.Contains("[Send Json]"));
  EXPECT_TRUE(_log.Contains("\"level\": 3"));
  // Both planted values contain "-secret-", so one search over the captured lines covers the sent
  // body and the malformed one.
  for (const std::string& line : _log.Messages()) EXPECT_EQ(line.find("-secret-"), std::string::npos) << line;
  // TearDown removes just LogModules, so this key is deleted here to keep trace logging from
  // leaking into later tests.
  Platform::Preferences::DeleteKey("EnableTraceLog");
}

TEST(JsonSerializer, EmptyBodiesDoNotShareWhatReadingCreated) {
  JsonSerializer a;
  a.Read(nullptr, 0);
  // Opening an absent name creates it in a. If empty bodies shared one document, b would see it
  // too.
  a.StartObject("created");
  JsonSerializer b;
  b.Read(nullptr, 0);
  EXPECT_FALSE(b.Has("created"));
}

// [SECTION] Outside text

TEST(JsonSerializer, TextThatIsNotAnObjectIsAFormatError) {
  // Mixes text that does not parse, such as the empty one or "{} trailing", with valid JSON whose
  // root is not an object, such as 5; both end in the same exception.
  for (const char* text : {"", "not json", "[1,2]", "5", "\"s\"", "{\"a\":", "{} trailing"}) {
    SCOPED_TRACE(text);
    JsonSerializer s;
    EXPECT_THROW(s.Read(text), FormatException);
    AllKindsRecord r;
    EXPECT_THROW(LumoraSerializableJsonExtensions::FromJson(r, text), FormatException);
  }
}

TEST(JsonSerializer, ValuesOfTheWrongKindOrRangeAreFormatErrors) {
  struct Case {
    const char* Text;
    std::function<void(JsonSerializer&)> Read;
  };
  // The texts are all valid JSON objects, so the fault lies in the value: 300 exceeds the 255 of a
  // byte, 2147483648 is one past the int32 maximum, and 1.5 has a fraction an integer would lose.
  const std::vector<Case> cases = {
      {R"({"v":300})", [](JsonSerializer& s) { s.GetByte("v"); }},
      {R"({"v":-1})", [](JsonSerializer& s) { s.GetUInt16("v"); }},
      {R"({"v":2147483648})", [](JsonSerializer& s) { s.GetInt32("v"); }},
      {R"({"v":18446744073709551615})", [](JsonSerializer& s) { s.GetInt64("v"); }},
      {R"({"v":1.5})", [](JsonSerializer& s) { s.GetInt32("v"); }},
      {R"({"v":"abc"})", [](JsonSerializer& s) { s.GetInt32("v"); }},
      {R"({"v":null})", [](JsonSerializer& s) { s.GetInt32("v"); }},
      {R"({"v":[1]})", [](JsonSerializer& s) { s.GetSingle("v"); }},
      {R"({"v":1e300})", [](JsonSerializer& s) { s.GetSingle("v"); }},  // no float holds it
      // The first value that rounds to infinity: the largest float plus half a unit in the last place.
      {R"({"v":3.4028235677973366e+38})", [](JsonSerializer& s) { s.GetSingle("v"); }},
      {R"({"v":"1e300"})", [](JsonSerializer& s) { s.GetSingle("v"); }},
      {R"({"v":{}})", [](JsonSerializer& s) { s.GetString("v"); }},
      {R"({"v":"yesterday"})", [](JsonSerializer& s) { s.GetDateTime("v"); }},
      {R"({"v":"2026-02-30T00:00:00"})", [](JsonSerializer& s) { s.GetDateTime("v"); }},
      {R"({"v":"0011"})", [](JsonSerializer& s) { s.GetGuid("v"); }},
      {R"({"v":5})", [](JsonSerializer& s) { s.StartObject("v"); }},
      {R"({"v":{}})", [](JsonSerializer& s) { s.StartArray("v"); }},
      {R"({"v":[1]})",
       [](JsonSerializer& s) {
         // The array itself is of the right kind; its element is the number 1, and an entry has to
         // be an object.
         s.StartArray("v");
         s.StartArrayEntry();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    JsonSerializer s;
    // Kept outside the expectation, so an exception from parsing fails the test instead of passing
    // for the getter's error.
    s.Read(c.Text);
    EXPECT_THROW(c.Read(s), FormatException);
  }
}

// Every float comes back as itself through its written text, the largest ones included: their shortest
// text reads as a double just beyond the float range, which still rounds to them.
TEST(JsonSerializer, FloatsRoundTripUpToTheLargest) {
  constexpr float max = std::numeric_limits<float>::max();
  // The literal 16777217.0f needs 25 significant bits and a float has 24, so the value tested is
  // really 16777216.
  for (const float value : {max, -max, std::nextafter(max, 0.0f), std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(), 0.1f, -0.0f, 16777217.0f}) {
    SCOPED_TRACE(value);
    JsonSerializer writer;
    writer.StartMessage();
    writer.SetSingle("f", value);
    JsonSerializer reader;
    reader.Read(writer.ToString(false));
    const float read = reader.GetSingle("f");
    // Compares bytes because -0.0f == 0.0f is true; a lost sign would pass an ordinary comparison.
    EXPECT_EQ(std::memcmp(&read, &value, sizeof value), 0) << writer.ToString(false);
  }
  JsonSerializer text;
  // The largest float is about 3.40282347e+38. The text 3.4028235e+38 lies above it but below the
  // rounding limit near 3.40282357e+38, so it must read as the maximum, quoted or not.
  text.Read(R"({"a":"3.4028235e+38","b":3.4028235e+38,"c":-3.4028235e+38})");
  EXPECT_EQ(text.GetSingle("a"), max);
  EXPECT_EQ(text.GetSingle("b"), max);
  EXPECT_EQ(text.GetSingle("c"), -max);
}

TEST(JsonSerializer, LenientNumbersStillReadWhenExact) {
  JsonSerializer s;
  // A quoted number and 7.0 are accepted for integers because nothing is lost; c is beyond the
  // int64 range, so it must not pass through a signed value.
  s.Read(R"({"a":"12","b":7.0,"c":18446744073709551615,"d":"NaN","e":1e3})");
  EXPECT_EQ(s.GetInt32("a"), 12);
  EXPECT_EQ(s.GetByte("b"), 7);
  EXPECT_EQ(s.GetUInt64("c"), 18446744073709551615ull);
  EXPECT_TRUE(std::isnan(s.GetSingle("d")));
  EXPECT_EQ(s.GetSingle("e"), 1000.0f);
}

TEST(JsonSerializer, NStringIsCutTo62Characters) {
  JsonSerializer s;
  s.Read("{\"n\":\"" + std::string(70, 'x') + "\"}");
  // The surplus is dropped without an error: 70 characters go in and 62 remain.
  EXPECT_EQ(s.GetNString("n").Length, 62);
}

// [SECTION] ISO 8601

TEST(Iso8601, FormsKeepFullPrecisionAndZone) {
  const DateTime utc = *DateTime::FromParts(2026, 12, 18, 7, 21, 37, 1234567, DateTimeKind::Utc);
  EXPECT_EQ(ToIso8601(utc), "2026-12-18T07:21:37.1234567Z");
  // Taking off the 1234567 ticks leaves a whole second, so the fraction disappears with its dot;
  // the Unspecified kind writes no zone suffix.
  EXPECT_EQ(ToIso8601(DateTime{utc.Ticks - 1234567, DateTimeKind::Unspecified}), "2026-12-18T07:21:37");
  EXPECT_EQ(ToIso8601(DateTime::MinValue()), "0001-01-01T00:00:00");

  for (const DateTime& t : {utc, DateTime{utc.Ticks, DateTimeKind::Unspecified}, utc.ToLocalTime()}) {
    SCOPED_TRACE(ToIso8601(t));
    const auto back = ParseIso8601(ToIso8601(t));
    // ASSERT leaves the test here on failure, before the empty optional would be dereferenced.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Kind, t.Kind);
    EXPECT_EQ(back->Ticks, t.Ticks);
  }
  // An explicit offset fixes the instant.
  const auto shifted = ParseIso8601("2026-12-18T09:21:37.1234567+02:00");
  ASSERT_TRUE(shifted.has_value());
  // 09:21:37 at +02:00 is 07:21:37 UTC. Converting first makes the check independent of the kind
  // the parser returns.
  EXPECT_EQ(shifted->ToUniversalTime().Ticks, utc.Ticks);
}

TEST(Iso8601, BadTextsAreRefused) {
  // The faults are, in order: no text, no time, no seconds, a dot without digits, an unknown zone
  // letter, month 13, a one-digit offset hour and a trailing space.
  for (const char* text :
       {"", "2026-12-18", "2026-12-18T07:21", "2026-12-18T07:21:37.", "2026-12-18T07:21:37Q",
        "2026-13-18T07:21:37", "2026-12-18T07:21:37+2:00", "2026-12-18T07:21:37Z "}) {
    EXPECT_FALSE(ParseIso8601(text).has_value()) << text;
  }
}

TEST(JsonSerializer, NestingIsLimitedTo128Levels) {
  // For example, nested(3) gives {"v":[[]]}, one object and two arrays. The depth must be at least
  // 2, since 1 would leave v without a value.
  const auto nested = [](int depth) {
    // depth levels in all: the outer object and depth - 1 arrays.
    return "{\"v\":" + std::string(static_cast<std::size_t>(depth - 1), '[') +
           std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
  };
  JsonSerializer s;
  EXPECT_NO_THROW(s.Read(nested(128)));
  EXPECT_THROW(s.Read(nested(129)), FormatException);
  AllKindsRecord record;
  EXPECT_THROW(LumoraSerializableJsonExtensions::FromJson(record, nested(5000)), FormatException);
}

TEST(JsonSerializer, AWrongKindErrorNamesTheKindAndABoundedPrefixOnly) {
  struct Case {
    std::string Text;
    std::string Expected;
  };
  const std::string longText(10000, 'y');
  // The messages describe the outermost value alone: 100 nested arrays count as one element, and a
  // text of 10000 bytes is quoted up to 64. Those 100 arrays plus the object make 101 levels,
  // within the limit of 128, so Read accepts them.
  const std::vector<Case> cases = {
      {R"({"v":{"a":1,"b":2}})", "value an object of 2 members is not a number in range"},
      {"{\"v\":" + std::string(100, '[') + std::string(100, ']') + "}", "value an array of 1 elements"},
      {"{\"v\":\"" + longText + "\"}", "value the text \"" + std::string(64, 'y') + "... (10000 bytes)\""},
  };
  for (const auto& c : cases) {
    JsonSerializer s;
    s.Read(c.Text);
    // Caught by hand because the message itself is examined; if GetInt32 returns, ADD_FAILURE
    // reports the missing exception.
    try {
      s.GetInt32("v");
      ADD_FAILURE() << "read";
    } catch (const FormatException& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find(c.Expected), std::string::npos) << what;
      EXPECT_LT(what.size(), 200u);
    }
  }
}

}  // namespace
}  // namespace Lumora::AsyncApi
