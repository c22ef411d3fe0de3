// Tests of the config text format: the worked example, every scalar kind, the reader's rules, bad input
// that must leave the tree alone, and values the writer must refuse rather than write unfaithfully.
#include "framework/config/json_ex.h"

#include "framework/config/config_pool.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Lumora::Config;
using Serializers::JsonEx;

// The values leave a gap at 1 and 2, so the number 1 belongs to the type but has no name; the
// writer test relies on that to get a value it must refuse.
enum class EDemoMode : std::int32_t { Casual = 0, Ranked = 3 };
// A and B are single bits, so 3 is both together and matches no registered name; the flags case of
// the writer test uses it.
enum class EDemoFlags : std::uint8_t { None = 0, A = 1, B = 2 };

// Several tests call this, and the scalar test does so once per case, so within one process the
// same two types are registered repeatedly and the catalogue has to put up with that.
void RegisterDemoEnums() {
  // The type name, the value name and the module form the scalar text: Ranked is written as
  // Enum(Demo.Match.Mode.Ranked; DemoModule). The bad-text cases change one of these parts at a
  // time, so renaming anything here breaks those texts too.
  Platform::EnumCatalogue::Register<EDemoMode>(
      "Demo.Match.Mode", "DemoModule", false, {{"Casual", EDemoMode::Casual}, {"Ranked", EDemoMode::Ranked}});
  Platform::EnumCatalogue::Register<EDemoFlags>(
      "Demo.Match.Flags", "DemoModule", true,
      {{"None", EDemoFlags::None}, {"A", EDemoFlags::A}, {"B", EDemoFlags::B}});
}

// The result of FromParts is dereferenced without a check, so callers must pass parts that form a
// real date.
Lumora::DateTime Date(int y, int mo, int d, int h, int mi, int s) {
  return *Lumora::DateTime::FromParts(y, mo, d, h, mi, s, 0, Lumora::DateTimeKind::Unspecified);
}

// Structure, names, kinds and scalar texts of two trees.
// Elements of a collection are matched by position: the text carries no names for them.
void ExpectSameTree(const ConfigItem* a, const ConfigItem* b, const std::string& path = "Root",
                    bool element = false) {
  if (!element) {
    ASSERT_EQ(a->Name(), b->Name()) << path;
  }
  // A failed ASSERT returns only from the current call of this helper. The calling loop goes on
  // with the next child, and the test that called the helper goes on as well.
  ASSERT_EQ(a->Value() == nullptr, b->Value() == nullptr) << path;
  // Both sides are known to agree here, so testing a alone also guarantees that b has a value for
  // the lines below.
  if (!a->Value()) return;
  ASSERT_EQ(a->Value()->Kind(), b->Value()->Kind()) << path;
  const auto kind = a->Value()->Kind();
  if (kind == EConfigValueKind::Object || kind == EConfigValueKind::Collection) {
    // The children are gathered first so that the counts can be compared before indexing; without
    // that check cb[i] could run past the end when b has fewer children.
    std::vector<ConfigItem*> ca, cb;
    for (ConfigItem* c : *a) ca.push_back(c);
    for (ConfigItem* c : *b) cb.push_back(c);
    ASSERT_EQ(ca.size(), cb.size()) << path;
    // The path grows with each level, for example Root/Items/0, so a failure message names the
    // node that differs.
    for (std::size_t i = 0; i < ca.size(); ++i)
      ExpectSameTree(ca[i], cb[i], path + "/" + cb[i]->Name(), kind == EConfigValueKind::Collection);
    return;
  }
  EXPECT_EQ(a->Value()->ToString(), b->Value()->ToString()) << path;
}

// The worked example of the format: the tree and its 15 lines.
void BuildExample(Config& config) {
  // Children are written in the order they are set here, so the order of these calls must match
  // the lines of ExampleText.
  ConfigItem* root = config.FirstObject();
  root->SetItem("Version", ConfigItem::From(3));
  // The C++ type of the argument picks the kind, and the kind picks the suffix: int64_t gives
  // 1500l, while the plain int above gives 3 with no suffix.
  root->SetItem("Gold", ConfigItem::From(std::int64_t{1500}));
  root->SetItem("Volume", ConfigItem::From(0.5f));
  root->SetItem("Kind", ConfigItem::From(std::uint8_t{5}));
  root->SetItem("Nick", ConfigItem::From("Ann"));
  root->SetItem("Seen", ConfigItem::From(Date(2026, 12, 18, 7, 21, 37)));
  // The item has no value yet when it is attached. Asking it for Item(0) and Item(1) turns it into
  // a collection, which is why it is written with square brackets.
  ConfigItem* items = ConfigItem::Get();
  root->SetItem("Items", items);
  items->Item(0)->SetItem("Id", ConfigItem::From(12));
  // This element gets a scalar directly, while element 0 got a named child. One collection can
  // thus mix a block and a plain value, and neither is written with a name.
  items->Item(1)->Init(SimpleValue<std::uint16_t>::Get(7));
  // An item that never receives a value is written as null.
  root->SetItem("Extra", ConfigItem::Get());
}

// Serves both as the expected output and as input for the reader. Each level adds one tab, each
// entry ends in a comma even when it is the last one, and the suffixes l, f, b and us tell the
// number kinds apart.
constexpr const char* ExampleText =
    "Root : {\n"
    "\tVersion : 3,\n"
    "\tGold : 1500l,\n"
    "\tVolume : 0.50000f,\n"
    "\tKind : 5b,\n"
    "\tNick : \"Ann\",\n"
    "\tSeen : DateTime(12/18/2026 07:21:37),\n"
    "\tItems : [\n"
    "\t\t{\n"
    "\t\t\tId : 12,\n"
    "\t\t},\n"
    "\t\t7us,\n"
    "\t],\n"
    "\tExtra : null,\n"
    "},\n";

// Objects taken from the config pools and not given back, per pooled type; with the made counts, so
// that a test can also see that no new object was made.
struct PoolCounts {
  // The first number is made minus free, so with 10 objects made and 7 free it is 3. The second is
  // the made count, which goes up only when a pool had to create an object.
  template <class T>
  static std::pair<std::size_t, std::size_t> Of() {
    const auto& pool = Lumora::Config::Internal::PoolOf<T>();
    return {pool.MadeCount() - pool.FreeCount(), pool.MadeCount()};
  }
  // Snapshots are compared position by position, so the order of this list is shared by both
  // sides. Only the pools named here are watched; a float value kept out of its pool, for example,
  // would not show up.
  static PoolCounts Now() {
    return {{Of<ConfigItem>(), Of<ObjectValue>(), Of<CollectionValue>(), Of<SimpleValue<std::int32_t>>(),
             Of<SimpleValue<std::string>>(), Of<SimpleValue<std::vector<std::int32_t>>>(),
             Of<SimpleValue<std::vector<std::int64_t>>>(), Of<SimpleValue<std::vector<std::uint8_t>>>(),
             Of<Enumerators::ConfigItemEnumerator>(), Of<JsonEx>()}};
  }
  std::vector<std::pair<std::size_t, std::size_t>> inUseAndMade;

  // Compare this before and after an operation to see whether it kept objects that it took.
  std::vector<std::size_t> InUse() const {
    std::vector<std::size_t> r;
    for (const auto& p : inUseAndMade) r.push_back(p.first);
    return r;
  }
  // Compare this to see whether warm pools were enough. It can rise while the in-use count stays
  // level, which is why the two are checked separately.
  std::vector<std::size_t> Made() const {
    std::vector<std::size_t> r;
    for (const auto& p : inUseAndMade) r.push_back(p.second);
    return r;
  }
};

TEST(JsonEx, WorkedExampleIsWrittenByteForByteAndReadsBackEqual) {
  Config config;
  BuildExample(config);
  EXPECT_EQ(config.SaveToString(), ExampleText);

  Config loaded;
  // The reader gets the literal and not the text saved above, so a mistake made in the same way by
  // writer and reader cannot cancel itself out.
  loaded.LoadFromString(ExampleText);
  ExpectSameTree(config.FirstObject(), loaded.FirstObject());
  const ConfigItem* items = loaded.FirstObject()->TryGetItem("Items");
  ASSERT_NE(items, nullptr);
  const auto& elements = static_cast<const CollectionValue*>(items->Value())->Items();
  // The text holds no element names, so "0" and "1" must have been given by the reader from the
  // positions.
  EXPECT_EQ(elements[0]->Name(), "0");
  EXPECT_EQ(elements[1]->Name(), "1");
  // The parent link is not part of the text or of the tree comparison, so it is checked by itself.
  EXPECT_EQ(elements[0]->Parent(), items);
  EXPECT_EQ(loaded.SaveToString(), ExampleText);
}

TEST(JsonEx, FreshAndEmptyTexts) {
  Config config;
  EXPECT_EQ(config.SaveToString(), "Root : null,\n");
  Config loaded;
  // The marker child makes the tree differ from a fresh one; a load that wrongly replaced the root
  // would lose it.
  loaded.FirstObject()->SetItem("keep", ConfigItem::From(1));
  const std::string before = loaded.SaveToString();
  loaded.LoadFromString("");
  EXPECT_EQ(loaded.SaveToString(), before);
  loaded.LoadFromString("\n\t,\r\n  \n");  // lines, but no item line
  EXPECT_EQ(loaded.SaveToString(), before);
  // Unlike the texts above, this one has an item line. The root is therefore replaced, and the
  // marker child disappears with the old one.
  loaded.LoadFromString("Root : null,\n");
  EXPECT_EQ(loaded.FirstObject()->Name(), "Root");
  EXPECT_EQ(loaded.FirstObject()->Value(), nullptr);
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
// The value is held as a function so that it is taken from its pool when the test runs and not
// while the table is being built. The text is the bare scalar, without item name or trailing
// comma.
struct ScalarCase {
  const char* name;
  std::function<ConfigValue*()> make;
  const char* text;
};

class JsonExScalar : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(JsonExScalar, RoundTripsWithItsExactText) {
  RegisterDemoEnums();
  const ScalarCase& c = GetParam();
  Config config;
  ConfigItem* item = ConfigItem::Get()->Init(c.make());
  config.FirstObject()->SetItem("V", item);
  // For the Byte case this gives a root block with the single line V : 200b, so the comma and the
  // indent are checked along with the scalar.
  const std::string expected = std::string("Root : {\n\tV : ") + c.text + ",\n},\n";
  const std::string text = config.SaveToString();
  // Fatal on mismatch, because the rest of the test reads this very text back.
  ASSERT_EQ(text, expected);

  Config loaded;
  loaded.LoadFromString(text);
  const ConfigItem* back = loaded.FirstObject()->TryGetItem("V");
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->Value(), nullptr);
  // The kind is checked apart from the content, since 7us must come back as an unsigned short and
  // not as an int that happens to be 7.
  EXPECT_EQ(back->Value()->Kind(), item->Value()->Kind());
  // Texts are compared instead of values because NaN is not equal to itself, which would fail the
  // FloatNaN case.
  EXPECT_EQ(back->Value()->ToString(), item->Value()->ToString());
  EXPECT_EQ(loaded.SaveToString(), text);
}

// T is deduced from the argument, so the literal's type decides the kind under test: 0.5f makes a
// float case and 1.5 a double case.
template <class T>
std::function<ConfigValue*()> V(T value) {
  return [value] { return SimpleValue<T>::Get(value); };
}

// Whole floats drop the decimals (2f), but whole doubles keep a point (2.0), since a bare 2 would
// read back as an int. Large numbers are written in full because the reader refuses exponents.
// Quotes and commas inside a string are not escaped. A byte array starts with the number of digits
// of its count, then the count; each element is its digit count and digits, with zero as a single
// 0. So 0, 7, 42, 255 becomes 1 4, 0, 1 7, 2 42, 3 255, joined without gaps.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, JsonExScalar,
    ::testing::Values(
        ScalarCase{"BoolTrue", V(true), "true"}, ScalarCase{"BoolFalse", V(false), "false"},
        ScalarCase{"Int", V(std::int32_t{-12}), "-12"},
        ScalarCase{"IntMin", V(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
        ScalarCase{"UInt", V(std::uint32_t{4000000000u}), "4000000000u"},
        ScalarCase{"Short", V(std::int16_t{-300}), "-300s"}, ScalarCase{"UShort", V(std::uint16_t{7}), "7us"},
        ScalarCase{"Byte", V(std::uint8_t{200}), "200b"}, ScalarCase{"SByte", V(std::int8_t{-5}), "-5sb"},
        ScalarCase{"Long", V(std::int64_t{1500}), "1500l"},
        ScalarCase{"LongMin", V(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808l"},
        ScalarCase{"ULong", V(std::uint64_t{18000000000000000000ull}), "18000000000000000000ul"},
        ScalarCase{"FloatHalf", V(0.5f), "0.50000f"}, ScalarCase{"FloatTwo", V(2.0f), "2f"},
        ScalarCase{"FloatNegative", V(-0.25f), "-0.25000f"}, ScalarCase{"FloatSmall", V(0.05f), "0.05000f"},
        ScalarCase{"FloatLarge", V(3e9f), "3000000000f"},
        ScalarCase{"FloatMax", V(FLT_MAX), "340282346638528859811704183484516925440f"},
        ScalarCase{"FloatNaN", V(std::numeric_limits<float>::quiet_NaN()), "NaNf"},
        ScalarCase{"FloatInfinity", V(-std::numeric_limits<float>::infinity()), "-Infinityf"},
        ScalarCase{"Double", V(1.5), "1.50000"}, ScalarCase{"DoubleWhole", V(2.0), "2.0"},
        ScalarCase{"DoubleLarge", V(5e9 + 0.25), "5000000000.25000"},
        ScalarCase{"String", V(std::string("Ann")), "\"Ann\""}, ScalarCase{"EmptyString", V(std::string()), "\"\""},
        ScalarCase{"StringWithQuotes", V(std::string("say \"hi\", ok")), "\"say \"hi\", ok\""},
        ScalarCase{"Guid",
                   V(Lumora::Guid::FromFields(0x00112233, 0x4455, 0x6677,
                                              {0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff})),
                   "Guid(00112233-4455-6677-8899-aabbccddeeff)"},
        ScalarCase{"Vector3", V(Vector3(1.5f, 0.0f, -2.25f)), "Vector3(1.50000f,0f,-2.25000f)"},
        ScalarCase{"Vector3Infinite", V(Vector3(std::numeric_limits<float>::infinity(), 1, 2)),
                   "Vector3(Infinityf,1f,2f)"},
        ScalarCase{"Int3", V(Int3(1, -2, 3)), "Int3(1,-2,3)"},
        ScalarCase{"DateTime", V(Date(2026, 12, 18, 7, 21, 37)), "DateTime(12/18/2026 07:21:37)"},
        ScalarCase{"DateTimeEarlyYear", V(Date(5, 1, 2, 3, 4, 5)), "DateTime(01/02/0005 03:04:05)"},
        ScalarCase{"Enum",
                   [] {
                     // Box needs the type to be registered, and its result is dereferenced at
                     // once, so the case registers the types itself and does not depend on who
                     // calls it.
                     RegisterDemoEnums();
                     return SimpleValue<Platform::EnumValue>::Get(*Platform::EnumCatalogue::Box(EDemoMode::Ranked));
                   },
                   "Enum(Demo.Match.Mode.Ranked; DemoModule)"},
        ScalarCase{"ListInt", V(std::vector<std::int32_t>{1, 2, 3}), "ListInt(1, 2, 3)"},
        ScalarCase{"ListIntEmpty", V(std::vector<std::int32_t>{}), "ListInt()"},
        ScalarCase{"ListInt64", V(std::vector<std::int64_t>{5, -6}), "ListInt64(5, -6)"},
        ScalarCase{"ArrayByte", V(std::vector<std::uint8_t>{0, 7, 42, 255}), "ArrayByte(140172423255)"},
        ScalarCase{"ArrayByteEmpty", V(std::vector<std::uint8_t>{}), "ArrayByte()"},
        ScalarCase{"ListString", V(std::vector<std::string>{"red", "green"}), "ListString(red, green)"},
        ScalarCase{"ListStringEmpty", V(std::vector<std::string>{}), "ListString()"}),
    [](const ::testing::TestParamInfo<ScalarCase>& info) { return std::string(info.param.name); });

TEST(JsonEx, ByteArrayOfManyElementsUsesWiderCount) {
  // A count of four digits exercises the leading digit that tells how long the count is; the small
  // arrays in the scalar table only ever use 1 there.
  std::vector<std::uint8_t> bytes(1234);
  // Steps of 7 wrapped to a byte run through all 256 values, so elements written with zero, one,
  // two and three digits all occur.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  Config config;
  config.FirstObject()->SetItem("B",
                                ConfigItem::Get()->Init(SimpleValue<std::vector<std::uint8_t>>::Get(bytes)));
  const std::string text = config.SaveToString();
  // The 4 is the length of the count and 1234 is the count itself.
  EXPECT_NE(text.find("ArrayByte(41234"), std::string::npos);
  Config loaded;
  loaded.LoadFromString(text);
  const auto* value = loaded.FirstObject()->TryGetItem("B")->Value();
  // Must hold before the cast below, which is unchecked.
  ASSERT_EQ(value->Kind(), EConfigValueKind::ArrayByte);
  EXPECT_EQ(static_cast<const SimpleValue<std::vector<std::uint8_t>>*>(value)->Value, bytes);
}

TEST(JsonEx, ReaderRules) {
  struct Case {
    const char* name;
    const char* text;
    // Reading is more lenient than writing, so this is the normalised form and often differs from
    // the input.
    const char* resaved;  // the tree read back, written again
  };
  // In the byte array case, 1233003255 splits into 1 2 (two elements), 3 300 and 3 255. The 300
  // wraps to 44, so the array is written again as 1 2, 2 44, 3 255. In the list text case the last
  // entry is an empty text, which survives because it is not alone in its list. In the underscore
  // case the value 5 moves up into A, and no child remains.
  const Case cases[] = {
      {"repeated name keeps first place, last value", "Root : {\n\ta : 1,\n\tb : 2,\n\ta : 3,\n},\n",
       "Root : {\n\ta : 3,\n\tb : 2,\n},\n"},
      {"object without children has no value", "Root : {\n\tExtra : {\n\t},\n\tL : [\n\t],\n},\n",
       "Root : {\n\tExtra : null,\n\tL : null,\n},\n"},
      {"missing closing lines are closed by the end", "Root : {\n\tA : 1,\n\tB : [\n\t\t2,",
       "Root : {\n\tA : 1,\n\tB : [\n\t\t2,\n\t],\n},\n"},
      {"element names come from positions", "Root : [\n\tx : 5,\n\ty : {\n\t\tz : 1,\n\t},\n],\n",
       "Root : [\n\t5,\n\t{\n\t\tz : 1,\n\t},\n],\n"},
      {"either bracket closes the innermost block", "Root : {\n\ta : {\n\t\tb : 1,\n\t],\n\tc : 2,\n},\n",
       "Root : {\n\ta : {\n\t\tb : 1,\n\t},\n\tc : 2,\n},\n"},
      {"capitalised truth values", "Root : {\n\ta : True,\n\tb : False,\n},\n",
       "Root : {\n\ta : true,\n\tb : false,\n},\n"},
      {"unquoted word is a string", "Root : {\n\ta : abc,\n},\n", "Root : {\n\ta : \"abc\",\n},\n"},
      {"number without point or suffix is an int", "Root : {\n\ta : 2,\n},\n", "Root : {\n\ta : 2,\n},\n"},
      {"CR LF, CR and blank lines", "Root : {\r\n\r\n\ta : 1,\r\tb : 2,   \n ,,\n},",
       "Root : {\n\ta : 1,\n\tb : 2,\n},\n"},
      {"lines after the root are not read", "Root : null,\n\"\n} : : :\n", "Root : null,\n"},
      {"underscore child becomes the parent's value", "Root : {\n\tA : {\n\t\t_ : 5,\n\t},\n},\n",
       "Root : {\n\tA : 5,\n},\n"},
      {"list texts lose blanks and quotes at their ends",
       "Root : {\n\ta : ListString( \"x\" ,y , \"\"),\n},\n", "Root : {\n\ta : ListString(x, y, ),\n},\n"},
      {"list with one empty text reads as empty", "Root : {\n\ta : ListString(),\n},\n",
       "Root : {\n\ta : ListString(),\n},\n"},
      {"blanks in number lists", "Root : {\n\ta : ListInt( 1,2 , 3 ),\n},\n",
       "Root : {\n\ta : ListInt(1, 2, 3),\n},\n"},
      {"GUID in capitals", "Root : {\n\tg : Guid(00112233-4455-6677-8899-AABBCCDDEEFF),\n},\n",
       "Root : {\n\tg : Guid(00112233-4455-6677-8899-aabbccddeeff),\n},\n"},
      {"byte array elements modulo 256", "Root : {\n\ta : ArrayByte(1233003255),\n},\n",
       "Root : {\n\ta : ArrayByte(122443255),\n},\n"},
  };
  for (const auto& c : cases) {
    Config config;
    config.LoadFromString(c.text);
    EXPECT_EQ(config.SaveToString(), c.resaved) << c.name;
  }
}

TEST(JsonEx, BadTextFailsAndLeavesTheTreeAsItWas) {
  RegisterDemoEnums();
  // The number cases lie outside their kind's range: 300 is above 255, 70000 above 65535 and
  // 99999999999 above the int limit. Guidance fails although abc would be accepted as a string,
  // because it begins like a kind. Dates are month first, so 13/01 has no valid month.
  // ArrayByte(15) promises five elements and gives none; ArrayByte(1239) announces a nine-digit
  // element after promising two, and nothing follows. The last text adds a sibling next to an
  // underscore child.
  const char* cases[] = {
      "Root : {\n\ta : 300b,\n},\n",
      "Root : {\n\ta : -5b,\n},\n",
      "Root : {\n\ta : 70000us,\n},\n",
      "Root : {\n\ta : 99999999999,\n},\n",
      "Root : {\n\ta : 1.5.5,\n},\n",
      "Root : {\n\ta : 12x,\n},\n",
      "Root : {\n\ta : 1e5,\n},\n",
      "Root : {\n\ta : Guid(0011),\n},\n",
      "Root : {\n\ta : Guidance,\n},\n",
      "Root : {\n\ta : Guid(00112233-4455-6677-8899-aabbccddeefg),\n},\n",
      "Root : {\n\ta : DateTime(13/01/2026 00:00:00),\n},\n",
      "Root : {\n\ta : DateTime(02/30/2026 00:00:00),\n},\n",
      "Root : {\n\ta : DateTime(yesterday),\n},\n",
      "Root : {\n\ta : Enum(No.Such.Type.Value; DemoModule),\n},\n",
      "Root : {\n\ta : Enum(Demo.Match.Mode.Unknown; DemoModule),\n},\n",
      "Root : {\n\ta : Enum(Demo.Match.Mode.Ranked; OtherModule),\n},\n",
      "Root : {\n\ta : Enum(Demo.Match.Mode.Ranked),\n},\n",
      "Root : {\n\ta : Vector3(1f,2f),\n},\n",
      "Root : {\n\ta : Vector3(1f,2f,x),\n},\n",
      "Root : {\n\ta : Int3(1,2),\n},\n",
      "Root : {\n\ta : ListInt(1, x),\n},\n",
      "Root : {\n\ta : ListInt64(1,,2),\n},\n",
      "Root : {\n\ta : ArrayByte(15),\n},\n",
      "Root : {\n\ta : ArrayByte(1239),\n},\n",
      "Root : {\n\ta : \",\n},\n",
      "Root : {\n\ta : -,\n},\n",
      "Root : {\n\t : \n},\n",
      "},\n",
      "Root : {\n\t\"x\" : {\n\t\t_ : 1,\n\t\tb : 2,\n\t},\n},\n",
  };
  for (const char* text : cases) {
    Config config;
    BuildExample(config);
    // Taken after the example tree is built, so its objects are in the baseline and only what the
    // failed load keeps would show.
    const PoolCounts before = PoolCounts::Now();
    EXPECT_THROW(config.LoadFromString(text), Lumora::FormatException) << text;
    // The partial tree, its values and the codec all went back: nothing half-read stays out.
    EXPECT_EQ(PoolCounts::Now().InUse(), before.InUse()) << text;
    EXPECT_EQ(config.SaveToString(), ExampleText) << text;
  }
}

TEST(JsonEx, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
  std::string deep = "Root : {\n";
  // 10000 levels lie far beyond MaxDepth, so the reader has to stop by its own limit long before
  // the text ends.
  for (int i = 0; i < 10000; ++i) deep += "a : {\n";
  Config config;
  EXPECT_THROW(config.LoadFromString(deep), Lumora::FormatException);
  // The failed load must leave the fresh root, which has no value, in place.
  EXPECT_EQ(config.SaveToString(), "Root : null,\n");

  std::string fine = "Root : {\n";
  // 200 levels plus the root stay below the limit of 256. The closing lines are left out, which
  // the reader accepts by closing open blocks at the end of the text.
  for (int i = 0; i < 200; ++i) fine += "a : {\n";
  config.LoadFromString(fine);
  EXPECT_NE(config.FirstObject()->TryGetItem("a"), nullptr);
}

TEST(JsonEx, WriterRefusesWhatCannotBeReadBackTheSame) {
  RegisterDemoEnums();
  struct Case {
    const char* name;
    std::string childName;
    std::function<ConfigValue*()> make;
  };
  // Each case would change meaning on the way back. A name "a :" gives the line "a : : 1", where
  // the separator already appears after a. An underscore child would turn into its parent's value.
  // A comma would split a list text in two, and blanks or quotes at its ends would be stripped. A
  // list holding one empty text is written like an empty list. The string with a zero character is
  // built with its length, as it would otherwise end at the zero.
  const std::vector<Case> cases = {
      {"line break in name", "a\nb", V(1)},
      {"blank at start of name", " a", V(1)},
      {"tab at end of name", "a\t", V(1)},
      {"separator in name", "a : b", V(1)},
      {"name ending before the separator", "a :", V(1)},
      {"underscore child", "_", V(1)},
      {"line break in string", "s", V(std::string("two\nlines"))},
      {"carriage return in string", "s", V(std::string("two\rlines"))},
      {"separator in string", "s", V(std::string("a : b"))},
      {"zero character in string", "s", V(std::string("a\0b", 3))},
      {"comma in list text", "l", V(std::vector<std::string>{"a,b"})},
      {"blank at end of list text", "l", V(std::vector<std::string>{"a "})},
      {"quote at start of list text", "l", V(std::vector<std::string>{"\"a"})},
      {"one empty list text", "l", V(std::vector<std::string>{""})},
      {"unnamed enumeration value", "e",
       [] {
         // Built from type and number directly, because 1 lies between Casual (0) and Ranked (3)
         // and has no name to write.
         return SimpleValue<Platform::EnumValue>::Get(
             Platform::EnumValue{Platform::EnumCatalogue::Of<EDemoMode>(), 1});
       }},
      {"flags combination", "e",
       [] {
         // 3 is A (1) and B (2) together.
         return SimpleValue<Platform::EnumValue>::Get(
             *Platform::EnumCatalogue::Box(static_cast<EDemoFlags>(3)));
       }},
      {"enumeration without type", "e", V(Platform::EnumValue{})},
      {"unsupported kind", "c", V('x')},
  };
  for (const auto& c : cases) {
    Config config;
    // A good child comes first, so part of the text may already exist when the bad one is reached;
    // the text must still end up empty.
    config.FirstObject()->SetItem("ok", ConfigItem::From(1));
    config.FirstObject()->SetConfigItem(c.childName, ConfigItem::Get()->Init(c.make()));
    // The old content makes sure that a failed save clears the caller's string and does not merely
    // leave it alone.
    std::string text = "stale";
    EXPECT_THROW(config.SaveToString(text), ConfigSerializerException) << c.name;
    EXPECT_EQ(text, "") << c.name;
  }

  Config config;
  config.FirstObject()->SetItem("u", ConfigItem::Get()->Init(SimpleValue<char>::Get('x')));
  try {
    config.SaveToString();
    FAIL();
  } catch (const ConfigSerializerException& e) {
    EXPECT_EQ(std::string(e.what()), "ConfigValue of Type \"SimpleValue<char> is not supported.");
  }
}

TEST(JsonEx, OverlongScalarFailsNamingIdxAndNineThousandNineHundredNinetySevenFit) {
  Config config;
  // 9999 is DataCapacity minus one, the longest scalar that fits.
  ConfigItem* item = ConfigItem::From(std::string(9997, 'x'));  // two quotes make 9999 characters
  config.FirstObject()->SetItem("s", item);
  EXPECT_NO_THROW(config.SaveToString());
  // The value is lengthened in place, giving 9998 characters plus two quotes, or 10000: one more
  // than fits. The same item passed just before, so only the length can cause the failure.
  static_cast<SimpleValue<std::string>*>(item->Value())->Value += 'x';
  try {
    config.SaveToString();
    FAIL() << "an over-long scalar was written";
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "idx");
  }
}

TEST(JsonEx, CodecsAndItemsAreReusedAcrossSavesAndLoads) {
  Config config;
  BuildExample(config);
  std::string text;
  config.SaveToString(text);
  // The save above has finished with its codec, so this call only borrows one to learn the count
  // without it. Counts are compared relative to that, since earlier tests in the same process may
  // have left codecs in the pool.
  JsonEx* codec = JsonEx::Get();
  const std::size_t freeCodecs = JsonEx::PoolCount();
  codec->GoBackToPool();
  EXPECT_EQ(JsonEx::PoolCount(), freeCodecs + 1);

  Config loaded;
  loaded.LoadFromString(text);
  // A load builds the new root completely before the old one is released, so two trees exist for a
  // moment. The first load replaces a bare root; only the second needs the room for two full
  // trees.
  loaded.LoadFromString(text);  // warm: the pools now hold one spare tree
  const std::size_t items = ConfigItem::PoolCount();
  const std::size_t objects = ObjectValue::PoolCount();
  for (int i = 0; i < 5; ++i) {
    loaded.LoadFromString(text);  // the old root and its tree go back, the new one comes out of the pools
    // Saving writes into the string that the next round loads, so a change in any round would
    // carry through to the final comparison.
    config.SaveToString(text);
    EXPECT_EQ(ConfigItem::PoolCount(), items);
    EXPECT_EQ(ObjectValue::PoolCount(), objects);
    EXPECT_EQ(JsonEx::PoolCount(), freeCodecs + 1);
  }
  EXPECT_EQ(text, ExampleText);
}

// Builds the way the record serializer does (nodes from ConfigObject::Create, fields replaced under
// their names), saves, reloads, and fails loads in several ways; none of it may leave the pools short
// or make them grow once warm.
TEST(JsonEx, PoolsStayLevelOverRepeatedSavesAndFailedLoads) {
  // The loads break off at different points: inside a list in a nested block, after a finished
  // collection element, after an underscore child has been read, and in a text whose blocks are
  // never closed.
  const char* badTexts[] = {
      "Root : {\n\ta : {\n\t\tb : ListInt(1, 2, x),\n\t},\n},\n",
      "Root : {\n\ta : [\n\t\t{\n\t\t\tb : 1,\n\t\t},\n\t\tArrayByte(1239),\n\t],\n},\n",
      "Root : {\n\tx : {\n\t\t_ : 1,\n\t\tb : 2,\n\t},\n},\n",
      "Root : {\n\ta : {\n\t\tb : ListInt64(1,,2),\n",
  };
  // Lives across the cycles, so each load has to release the tree left by the one before.
  Config target;
  auto cycle = [&] {
    // Local to the cycle, so its whole tree has to be back in the pools when the cycle ends.
    Config config;
    ConfigItem* root = config.FirstObject();
    for (int pass = 0; pass < 2; ++pass) {  // the second pass replaces every child under its name
      ConfigItem* object = ConfigObject::Create();
      root->SetItem("object", object);
      object->SetItem("n", ConfigItem::From(pass));
      object->SetItem("s", ConfigItem::From("text"));
      ConfigItem* array = ConfigObject::Create();
      root->SetItem("array", array);
      // Asking for elements by index makes the created node a collection, so the cycle covers both
      // kinds of block.
      for (int i = 0; i < 3; ++i) array->Item(i)->SetItem("v", ConfigItem::From(i));
    }
    const std::string text = config.SaveToString();
    target.LoadFromString(text);
    // Ends with 5 held by shared itself and no child, so whatever the inner block needed on the
    // way has to be returned.
    target.LoadFromString("Root : {\n\tshared : {\n\t\t_ : 5,\n\t},\n},\n");
    for (const char* bad : badTexts) EXPECT_THROW(target.LoadFromString(bad), Lumora::FormatException);
  };
  for (int i = 0; i < 3; ++i) cycle();  // warm-up
  // Each cycle leaves target with the same small tree, so its objects count equally in both
  // snapshots.
  const PoolCounts before = PoolCounts::Now();
  for (int i = 0; i < 20; ++i) cycle();
  const PoolCounts after = PoolCounts::Now();
  // Twenty cycles turn even one object kept per cycle into a clear difference.
  EXPECT_EQ(after.InUse(), before.InUse());
  EXPECT_EQ(after.Made(), before.Made());
  // The four failed loads at the end of each cycle must leave the last good tree. Its 5 has no
  // suffix, so it is an Int32.
  EXPECT_EQ(target.FirstObject()->TryGetItem("shared")->Value()->Kind(), EConfigValueKind::Int32);
}

}  // namespace
