// Tests of the config-text serializer: typed round trips, strict kinds, the nesting walk and padding.
#include "messaging/config_serializer.h"

#include <gtest/gtest.h>

#include <array>

#include "framework/config/guid.h"
#include "framework/errors.h"
#include "framework/small_types.h"
#include "messaging/serializer_test_record.h"

namespace Lumora::AsyncApi {
namespace {

using Testing::AllKindsRecord;

// Drives ConfigSerializer through raw byte buffers: a message is started, fields are set, WriteEnd
// puts the text into a Buffer, and the text is compared literally or read back by a serializer.
// The 0xCC fill makes untouched bytes tell apart from the zero padding and from text. Typed round
// trips go through AllKindsRecord; the other tests call the serializer directly to pin down
// nesting, streaming, padding and failures. The capacity passed to StartMessage, not the size of
// the Buffer, is the limit under test.
struct alignas(8) Buffer {
  std::array<std::uint8_t, 8192> Data;
  Buffer() { Data.fill(0xCC); }
  std::uint8_t* Start() { return Data.data(); }
  std::string Text(std::int32_t n) const { return std::string(Data.begin(), Data.begin() + n); }
};

// The text keeps date-times to the second and without their zone, and floats to five fraction digits.
AllKindsRecord TextSample() {
  AllKindsRecord r = AllKindsRecord::Sample();
  r.When = *DateTime::FromParts(2026, 12, 18, 7, 21, 37, 0, DateTimeKind::Unspecified);
  // 0.5 is exact both as a float and within five fraction digits, so the loaded value can be
  // compared for equality.
  r.Single = 0.5f;
  r.Missing = std::nullopt;
  return r;
}

// The returned size includes the zero padding, because WriteEnd is called with align set.
std::int32_t Save(const AllKindsRecord& record, Buffer& b, ConfigSerializer& s) {
  s.StartMessage(b.Start(), static_cast<std::int32_t>(b.Data.size()));
  record.Save(s);
  return s.WriteEnd(b.Start(), true);
}

TEST(ConfigSerializer, RecordOfEveryKindRoundTripsWithKindMarkers) {
  const AllKindsRecord sample = TextSample();
  Buffer b;
  ConfigSerializer writer;
  const std::int32_t size = Save(sample, b, writer);
  EXPECT_EQ(size % 4, 0);
  const std::string text = b.Text(size);
  // Searching backwards from position 0 can match at the very start only, so this is a prefix
  // test.
  EXPECT_EQ(text.rfind("Root : {\n", 0), 0u);
  for (const char* line : {"\tByte : 255b,\n", "\tUInt64 : 18446744073709551615ul,\n",
                           "\tWhen : DateTime(12/18/2026 07:21:37),\n", "\tUInt16 : 65535us,\n",
                           "\tId : \"00112233-4455-6677-8899-aabbccddeeff\",\n", "\tInner : {\n",
                           "\tEntries : [\n", "\tMissing : \"\",\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }

  ConfigSerializer reader;
  reader.Read(b.Start(), size);
  AllKindsRecord loaded;
  loaded.Load(reader);
  // The ticks are checked on their own; When is then copied over so that SameValues judges the
  // remaining fields.
  EXPECT_EQ(loaded.When.Ticks, sample.When.Ticks);
  loaded.When = sample.When;
  EXPECT_EQ(loaded.Missing, std::optional<std::string>("")) << "a missing text reads back as the empty text";
  loaded.Missing = sample.Missing;
  EXPECT_TRUE(SameValues(loaded, sample));
}

TEST(ConfigSerializer, ReadsAreStrictAboutKinds) {
  Buffer b;
  ConfigSerializer s;
  s.StartMessage(b.Start(), 1024);
  s.SetUInt32("u", 7);
  s.SetUInt16("us", 7);
  s.SetString("g", "not an id");
  const std::int32_t size = s.WriteEnd(b.Start(), true);

  ConfigSerializer r;
  r.Read(b.Start(), size);
  // The 7 was stored as an unsigned item, so asking for a signed one gives the default 0 and not a
  // converted 7.
  EXPECT_EQ(r.GetInt32("u"), 0);
  EXPECT_EQ(r.GetUInt32("u"), 7u);
  EXPECT_EQ(r.GetInt32("us"), 0);
  EXPECT_EQ(r.GetUInt16("us"), 7);
  EXPECT_TRUE(r.Has("u"));
  EXPECT_FALSE(r.Has("missing"));
  // A missing id gives the default Guid, while a text that is present but malformed throws.
  EXPECT_EQ(r.GetGuid("missing"), Guid());
  EXPECT_THROW(r.GetGuid("g"), FormatException);
}

TEST(ConfigSerializer, EmptyBodyGivesDefaults) {
  ConfigSerializer s;
  s.Read(nullptr, 0);
  // Loading starts from a filled record, so a field that Load left untouched would keep its sample
  // value and fail the comparison.
  AllKindsRecord loaded = TextSample();
  loaded.Load(s);
  AllKindsRecord defaults;
  EXPECT_EQ(loaded.When, DateTime::MinValue());
  loaded.When = defaults.When;
  EXPECT_TRUE(SameValues(loaded, defaults));
}

TEST(ConfigSerializer, EmptyArrayReturnsToItsHolder) {
  Buffer b;
  ConfigSerializer s;
  s.StartMessage(b.Start(), 1024);
  s.StartArray("list");
  s.EndArray();
  // Must land in the root: EndArray leaves the array even though no entry was ever started.
  s.SetInt32("beside", 1);
  s.StartObject("o");
  s.StartArray("inner");
  s.StartArrayEntry();
  s.SetInt32("v", 2);
  // The entry is still open here. EndArray leaves it together with the array and returns to "o",
  // which is why afterInner is expected two tabs deep, beside inner.
  s.EndArray();
  s.SetInt32("afterInner", 3);
  s.EndObject();
  const std::int32_t size = s.WriteEnd(b.Start(), false);
  EXPECT_EQ(
      b.Text(size),
      "Root : {\n\tlist : null,\n\tbeside : 1,\n\to : {\n\t\tinner : [\n\t\t\t{\n\t\t\t\tv : 2,\n\t\t\t},\n"
      "\t\t],\n\t\tafterInner : 3,\n\t},\n},\n");
}

// The same calls through the tree and through the streaming write: objects, arrays, entries, an empty
// object and array (null), an object closed inside an entry, a nested array left open by EndArray.
TEST(ConfigSerializer, AStreamingWriteGivesTheTreesText) {
  // Shared by both writes, so a difference in the texts can come from the write mode alone.
  const auto calls = [](ConfigSerializer& s) {
    s.StartObject("Info");
    s.SetUInt16("Version", 21120);
    s.SetString("Name", std::string_view("a \"quoted\" name"));
    s.SetGuid("Guid", *Guid::TryParse("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
    s.StartObject("Empty");
    s.EndObject();
    s.EndObject();
    s.StartArray("None");
    s.EndArray();
    s.StartArray("List");
    for (int i = 0; i < 3; ++i) {
      s.StartArrayEntry();
      s.SetInt32("v", i);
      s.StartObject("o");
      s.SetSingle("f", 0.25f * static_cast<float>(i));
      // Only the second entry closes its object. The first leaves "o" open, so the next
      // StartArrayEntry has to climb out of it back to the list.
      if (i == 1) s.EndObject();
      if (i == 2) {
        s.StartArray("deep");
        s.StartArrayEntry();
        s.SetBoolean("b", true);
      }
    }
    // Two arrays, List and deep, have been entered by now but EndArray is called once; both modes
    // must settle the unclosed rest alike.
    s.EndArray();
    s.SetDateTime("When", *DateTime::FromParts(2026, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc));
  };
  Buffer tree, stream;
  // One serializer serves both writes, so the streaming start must also drop the finished tree
  // message.
  ConfigSerializer s;
  s.StartMessage(tree.Start(), 4096);
  calls(s);
  const std::int32_t treeSize = s.WriteEnd(tree.Start(), true);
  s.StartStreamingMessage(stream.Start(), 4096);
  calls(s);
  const std::int32_t streamSize = s.WriteEnd(stream.Start(), true);
  EXPECT_EQ(stream.Text(streamSize), tree.Text(treeSize));
  // Equal texts could still be equally wrong, so the form of an empty array is checked literally.
  EXPECT_NE(tree.Text(treeSize).find("\tNone : null,\n"), std::string::npos);
}

TEST(ConfigSerializer, AStreamingWriteRefusesWhatOnlyATreeCouldMerge) {
  Buffer b;
  ConfigSerializer s;
  s.StartStreamingMessage(b.Start(), 1024);
  EXPECT_THROW(s.Has("x"), InvalidOperationException);
  s.StartArray("list");
  EXPECT_THROW(s.SetInt32("field", 1), InvalidOperationException);  // the array itself is current
  // A plain start afterwards writes through the tree again.
  s.StartMessage(b.Start(), 1024);
  // The refused calls left "list" entered; x under the root shows that StartMessage forgets that
  // position.
  s.SetInt32("x", 1);
  EXPECT_EQ(b.Text(s.WriteEnd(b.Start(), false)), "Root : {\n\tx : 1,\n},\n");
}

TEST(ConfigSerializer, PaddingIsZeroBytesAndIsNotRead) {
  Buffer b;
  ConfigSerializer s;
  s.StartMessage(b.Start(), 1024);
  s.SetByte("k", 5);
  const std::int32_t unpadded = s.WriteEnd(b.Start(), false);
  // WriteEnd does not use up the message, so it can be written again. The text here is 21 bytes,
  // which padding takes to 24: (21 + 3) / 4 * 4. Bytes 21 to 23 must then be zero.
  const std::int32_t padded = s.WriteEnd(b.Start(), true);
  EXPECT_EQ(padded, (unpadded + 3) / 4 * 4);
  for (std::int32_t i = unpadded; i < padded; ++i) EXPECT_EQ(b.Data[i], 0);

  // The padding step on its own: 5 bytes become 8.
  std::array<std::uint8_t, 8> small;
  small.fill(0xCC);
  EXPECT_EQ(ConfigSerializer::Align4(small.data(), 5), 8);
  EXPECT_EQ(small[5], 0);
  EXPECT_EQ(small[7], 0);

  ConfigSerializer r;
  r.Read(b.Start(), padded);
  EXPECT_EQ(r.GetByte("k"), 5);
}

TEST(ConfigSerializer, BodyThatDoesNotFitFailsWithoutWriting) {
  Buffer b;
  ConfigSerializer s;
  // The text needs 21 bytes and the stated capacity is 8. Setting the field succeeds; the size is
  // judged in WriteEnd, before the first byte is copied.
  s.StartMessage(b.Start(), 8);
  s.SetByte("k", 5);
  EXPECT_THROW(s.WriteEnd(b.Start(), true), InvalidOperationException);
  EXPECT_EQ(b.Data[0], 0xCC);
}

TEST(ConfigSerializer, OutsideTextOfTheWrongShapeIsAnErrorNotACrash) {
  // A sequence stored as an object.
  const std::string text = "Root : {\n\tEntries : {\n\t\tId : 1,\n\t},\n},\n";
  ConfigSerializer s;
  s.Read(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int32_t>(text.size()));
  // Entering the object as an array is accepted; the wrong shape is reported when the first entry
  // is asked for.
  s.StartArray("Entries");
  EXPECT_THROW(s.StartArrayEntry(), FormatException);

  // 300 is above 255, the largest value a byte item can hold, so the load itself fails.
  const std::string broken = "Root : {\n\tVersion : 300b,\n},\n";
  ConfigSerializer t;
  EXPECT_ANY_THROW(
      t.Read(reinterpret_cast<const std::uint8_t*>(broken.data()), static_cast<std::int32_t>(broken.size())));
}

TEST(ConfigSerializer, AFailedReadForgetsThePreviousBody) {
  Buffer b;
  ConfigSerializer s;
  s.StartMessage(b.Start(), 4096);
  s.SetByte("k", 5);
  const std::int32_t size = s.WriteEnd(b.Start(), true);
  s.Read(b.Start(), size);
  // Proves that the good body was loaded; without it, the missing "k" below would show nothing.
  ASSERT_EQ(s.GetByte("k"), 5);

  const std::string broken = "Root : {\n\tk : 300b,\n},\n";
  EXPECT_ANY_THROW(
      s.Read(reinterpret_cast<const std::uint8_t*>(broken.data()), static_cast<std::int32_t>(broken.size())));
  EXPECT_FALSE(s.Has("k"));  // not answered from the body read before
  EXPECT_EQ(s.GetByte("k"), 0);
}

}  // namespace
}  // namespace Lumora::AsyncApi
