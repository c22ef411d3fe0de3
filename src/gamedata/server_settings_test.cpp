// Tests of the design-data JSON importer and exporter: every value kind, round trips, and the load
// failures on bad outside text.
#include "gamedata/server_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "framework/errors.h"
#include "gamedata/entity_type.h"
#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/price.h"
#include "platform/log_output.h"

namespace Test {

using Platform::ClassBuilder;

// Loads and exports small JSON snippets through a private class catalogue of fixture types, so the
// checks do not depend on real design data. LoadNode turns a snippet into an owned Node, LoadError
// runs a snippet that should fail and returns the nested message, and SampleTree supplies a tree
// full of limit values for round trips. The catalogue is built on first use and then shared, while
// Node::Live counts instances so that a failed load can be checked for leaks. The last test uses
// the design-data catalogue instead and needs the built-in asset on disk.
enum class EFlags : std::uint8_t { None = 0, Actual = 1, Gold = 2 };

// A plain value outside the Platform::Object hierarchy, held directly in Node fields. The
// catalogue knows its name, so it also serves as a class that exists but cannot become a Node.
struct Vec {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vec&, const Vec&) = default;
  static void Describe(ClassBuilder<Vec>& c) { c.Name("Test.Vec").Field("x", &Vec::x).Field("y", &Vec::y); }
};

class Node : public Platform::ScriptableObject {
 public:
  static inline int Live = 0;  // nodes in existence: a failed load must leave none behind
  Node() { ++Live; }
  // A copy would skip ++Live yet still run --Live, and the count would drift below the true
  // number.
  Node(const Node&) = delete;
  ~Node() override { --Live; }

  std::uint8_t Byte = 9;  // a class default that a missing key must not keep
  std::int32_t Int = 0;
  std::int64_t Long = 0;
  std::uint64_t ULong = 0;
  float Single = 0;
  double Double = 0;
  bool Flag = false;
  std::string Text;
  EFlags Flags = EFlags::None;
  Korvane::GDI::EntityType Id;
  Vec Position;
  std::vector<std::int16_t> Shorts;
  std::vector<Vec> Points;
  std::vector<std::unique_ptr<Node>> Children;
  std::unique_ptr<Node> Child;
  Platform::AnimationCurve Curve;
  Korvane::GDI::Loot::Price Cost;

  // The quoted names are the JSON keys, and their order is the export order. It also fixes
  // creation order: objects in Children are made before the one in Child.
  static void Describe(ClassBuilder<Node>& c) {
    c.Name("Test.Node").DataAsset();
    c.Field("Byte", &Node::Byte)
        .Field("Int", &Node::Int)
        .Field("Long", &Node::Long)
        .Field("ULong", &Node::ULong);
    c.Field("Single", &Node::Single).Field("Double", &Node::Double).Field("Flag", &Node::Flag);
    c.Field("Text", &Node::Text).Field("Flags", &Node::Flags).Field("Id", &Node::Id);
    c.Field("Position", &Node::Position).Field("Shorts", &Node::Shorts).Field("Points", &Node::Points);
    c.Field("Children", &Node::Children).Field("Child", &Node::Child).Field("Curve", &Node::Curve);
    c.Field("Cost", &Node::Cost);
  }
};

class Leaf : public Node {
 public:
  std::uint16_t Extra = 0;
  static void Describe(ClassBuilder<Leaf>& c) {
    // Base<Node>() makes the inherited fields reachable from this class and lets a Leaf load where
    // a Node is declared.
    c.Name("Test.Node+Leaf").Base<Node>().DataAsset().Field("Extra", &Leaf::Extra);
  }
};

// A catalogued object class that does not derive from Node, for the check that a class named in
// the text fits the declared field.
class Unrelated : public Platform::ScriptableObject {
 public:
  static void Describe(ClassBuilder<Unrelated>& c) { c.Name("Test.Unrelated"); }
};

enum class EUnregistered : std::int32_t { A = 0 };

// A field whose enumeration no catalogue knows.
class Odd : public Platform::ScriptableObject {
 public:
  EUnregistered Mode = EUnregistered::A;
  static void Describe(ClassBuilder<Odd>& c) { c.Name("Test.Odd").Field("Mode", &Odd::Mode); }
};

class Failing : public Node {
 public:
  // Node's constructor has already run by now, so unwinding runs ~Node and Live returns to its
  // earlier value.
  Failing() { throw std::runtime_error("boom"); }
  static void Describe(ClassBuilder<Failing>& c) { c.Name("Test.Failing").Base<Node>(); }
};

}  // namespace Test

namespace Korvane::GDI::ServerSettings {
namespace {

using Test::EFlags;
using Test::Leaf;
using Test::Node;

const Platform::ClassCatalogue& TestCatalogue() {
  static Platform::ClassCatalogue catalogue;
  // The initializer of a local static runs once, on the first call, so later calls neither
  // register nor add anything again.
  static bool built = [] {
    RegisterEntityTypeEnums();
    // Actual and Gold are separate bits: 1 | 2 = 3 is written as "Actual, Gold" and read back to
    // 3.
    Platform::EnumCatalogue::Register<EFlags>(
        "Test.EFlags", "Test", true,
        {{"None", EFlags::None}, {"Actual", EFlags::Actual}, {"Gold", EFlags::Gold}});
    // Brings in Test.Node as its base and Test.Vec through the fields; the tests load both by name
    // although neither is added here.
    catalogue.Add<Leaf>();
    catalogue.Add<Test::Unrelated>();
    catalogue.Add<Test::Failing>();
    catalogue.Add<Test::Odd>();
    return true;
  }();
  (void)built;
  return catalogue;
}

// The cast is unchecked, so the text must name Test.Node or a subclass at its root. The pointers
// put in created are borrowed and last only as long as the returned tree.
std::unique_ptr<Node> LoadNode(const std::string& text, std::vector<Platform::Object*>* created = nullptr) {
  std::vector<Platform::Object*> list;
  auto root = ServerSettingsImporter::Load(text, TestCatalogue(), created ? *created : list);
  return std::unique_ptr<Node>(static_cast<Node*>(root.release()));
}

// A node whose fields are the given JSON members.
std::string NodeText(const std::string& fields, const std::string& tag = "Test.Node") {
  // The fields are spliced in as they are, so the caller supplies quotes and commas: "Int": 1
  // gives {"Test.Node": {"Int": 1}}.
  return "{\"" + tag + "\": {" + fields + "}}";
}

// The wrapped error's inner message, or "" when the load succeeded. A failed load must leave nothing
// half-loaded: no created object listed and no node alive.
std::string LoadError(const std::string& text) {
  // Measured first because the calling test may hold nodes of its own; only the difference
  // matters.
  const int liveBefore = Node::Live;
  std::vector<Platform::Object*> created;
  try {
    // A tree from an unexpected success is destroyed at once. A Lumora::FormatException is not
    // caught here, so malformed text ends the calling test.
    ServerSettingsImporter::Load(text, TestCatalogue(), created);
  } catch (const GameSettingsParseException& e) {
    EXPECT_STREQ(e.what(), "Game settings parse error. Please re-export settings ");
    EXPECT_TRUE(created.empty()) << text;
    EXPECT_EQ(Node::Live, liveBefore) << text;
    return e.InnerMessage();
  }
  // No expected message is empty, so a load that wrongly succeeds shows up as a mismatch in the
  // caller.
  return {};
}

std::unique_ptr<Node> SampleTree() {
  auto root = std::make_unique<Node>();
  root->Byte = 255;
  // Written as a subtraction because the minus sign is not part of a literal, and 2147483648 does
  // not fit a 32-bit int. The line below does the same for 64 bits.
  root->Int = -2147483647 - 1;
  root->Long = -9223372036854775807LL - 1;
  root->ULong = 18446744073709551615ULL;
  // 0.1 has no exact binary form, so this checks that the exported text has enough digits to give
  // back the same float.
  root->Single = 0.1f;
  root->Double = 1e-300;
  root->Flag = true;
  // Non-ASCII letters and embedded quotes exercise encoding and escaping.
  root->Text = "Grüße, \"quoted\"";
  root->Flags = static_cast<EFlags>(3);
  root->Id = EntityType(0x1103);
  root->Position = {1.5f, -2.25f};
  root->Shorts = {-32768, 0, 32767};
  root->Points = {{1, 2}, {3, 4}};
  auto leaf = std::make_unique<Leaf>();
  leaf->Extra = 65535;
  leaf->Text = "leaf";
  root->Children.push_back(std::move(leaf));
  // A null between two objects must keep its place, or the later child would move to another
  // index.
  root->Children.push_back(nullptr);
  root->Children.push_back(std::make_unique<Node>());
  root->Child = std::make_unique<Node>();
  // The first key sets every value including weights; the second leaves all but its first two at
  // their defaults.
  root->Curve = Platform::AnimationCurve(
      {Platform::Keyframe{0, 1, 0.5f, 0.25f, Platform::WeightedMode::Both, 0.3f, 0.7f},
       Platform::Keyframe{2, 3}});
  root->Curve.postWrapMode = Platform::WrapMode::Loop;
  root->Cost = Loot::Price(ECurrency::MoneyHard, 250);
  return root;
}

// Recurses through Children and Child. Fields added by subclasses are not compared, so Leaf::Extra
// needs its own check. An ASSERT leaves only the current call, and the callers carry on.
void ExpectSameStoredFields(const Node& a, const Node& b) {
  EXPECT_EQ(a.Byte, b.Byte);
  EXPECT_EQ(a.Int, b.Int);
  EXPECT_EQ(a.Long, b.Long);
  EXPECT_EQ(a.ULong, b.ULong);
  // Exact comparison on purpose: the exported text has to read back to the same bits, not to a
  // nearby value.
  EXPECT_EQ(a.Single, b.Single);
  EXPECT_EQ(a.Double, b.Double);
  EXPECT_EQ(a.Flag, b.Flag);
  EXPECT_EQ(a.Text, b.Text);
  EXPECT_EQ(a.Flags, b.Flags);
  EXPECT_EQ(a.Id, b.Id);
  EXPECT_EQ(a.Position, b.Position);
  EXPECT_EQ(a.Shorts, b.Shorts);
  EXPECT_EQ(a.Points, b.Points);
  EXPECT_EQ(a.Curve, b.Curve);
  EXPECT_EQ(a.Cost, b.Cost);
  ASSERT_EQ(a.Children.size(), b.Children.size());
  for (std::size_t i = 0; i < a.Children.size(); ++i) {
    // Both sides must agree on null before either pointer is followed.
    ASSERT_EQ(a.Children[i] == nullptr, b.Children[i] == nullptr);
    if (!a.Children[i]) continue;
    // Compares the dynamic types, so a Leaf that came back as a plain Node is caught.
    EXPECT_EQ(typeid(*a.Children[i]), typeid(*b.Children[i]));
    ExpectSameStoredFields(*a.Children[i], *b.Children[i]);
  }
  ASSERT_EQ(a.Child == nullptr, b.Child == nullptr);
  if (a.Child) ExpectSameStoredFields(*a.Child, *b.Child);
}

TEST(ServerSettings, ExportImportExportGivesTheSameTextAndEqualFields) {
  const auto tree = SampleTree();
  const std::string text = ServerSettingsExporter::Export(*tree, TestCatalogue());
  std::vector<Platform::Object*> created;
  const auto loaded = LoadNode(text, &created);
  ASSERT_NE(loaded, nullptr);
  ExpectSameStoredFields(*tree, *loaded);
  // The field comparison covers only what it lists; comparing a second export also catches
  // differences in key order and in described fields it leaves out.
  EXPECT_EQ(ServerSettingsExporter::Export(*loaded, TestCatalogue()), text);
  // Parent first, then the objects of its fields in field order.
  ASSERT_EQ(created.size(), 4u);
  EXPECT_EQ(created[0], loaded.get());
  EXPECT_EQ(created[1], loaded->Children[0].get());
  // The four objects are the root, the Leaf, Children[2] and Child. The null at Children[1] has no
  // entry, which puts Child at index 3.
  EXPECT_EQ(created[3], loaded->Child.get());
  EXPECT_NE(dynamic_cast<Leaf*>(loaded->Children[0].get()), nullptr);  // a subclass round-trips
  EXPECT_EQ(static_cast<Leaf&>(*loaded->Children[0]).Extra, 65535);
}

// The exporter's text of every float reads back as that float, the largest included (its shortest text
// reads as a double just beyond the float range); as a JSON number too.
TEST(ServerSettings, FloatsRoundTripUpToTheLargest) {
  constexpr float max = std::numeric_limits<float>::max();
  // Covers both ends of the range, the neighbour just below the largest, and the smallest
  // subnormal, which a reader could wrongly flush to zero.
  for (const float value :
       {max, -max, std::nextafter(max, 0.0f), std::numeric_limits<float>::denorm_min(), 0.1f}) {
    SCOPED_TRACE(value);
    Node node;
    node.Single = value;
    const auto loaded = LoadNode(ServerSettingsExporter::Export(node, TestCatalogue()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Single, value);
  }
  // As a double this lies about 3.4e+30 above the largest float. That is less than half the
  // spacing there, about 1.0e+31, so it rounds to max instead of counting as overflow.
  EXPECT_EQ(LoadNode(NodeText(R"("Single": 3.4028235e+38)"))->Single, max);
  EXPECT_EQ(LoadNode(NodeText(R"("Single": "-3.4028235e+38")"))->Single, -max);
  // From half a unit in the last place beyond the largest float on, nothing holds it.
  EXPECT_EQ(LoadError(NodeText(R"("Single": 3.4028235677973366e+38)")),
            "Value was either too large or too small for a Single.");
  EXPECT_EQ(LoadError(NodeText(R"("Single": "3.4028236e+38")")),
            "Value was either too large or too small for a Single.");
}

TEST(ServerSettings, WritesTheDocumentForm) {
  Node node;
  node.Id = EntityType(0x1103);
  node.Flags = static_cast<EFlags>(3);
  node.Flag = true;
  node.Single = 1.5f;
  const auto json = ServerSettingsExporter::SerializeClass(&node, TestCatalogue());
  const auto& fields = json.at("Test.Node");
  // The single key is the class name, and the fields sit in the object below it.
  EXPECT_EQ(json.size(), 1u);
  EXPECT_EQ(fields.begin().key(), "Byte");  // declaration order
  // Numbers are written as JSON strings, and a value equal to the class default is not left out.
  EXPECT_EQ(fields.at("Byte"), "9");
  EXPECT_EQ(fields.at("Flag"), "True");
  EXPECT_EQ(fields.at("Single"), "1.5");
  EXPECT_EQ(fields.at("Flags"), "Actual, Gold");
  // A record is wrapped in its type name like a class. The id is written in decimal: 0x1103 = 4096
  // + 256 + 3 = 4355.
  EXPECT_EQ(fields.at("Id").dump(), R"({"Korvane.GDI.EntityType":{"_uid":"4355"}})");
  EXPECT_EQ(fields.at("Cost").dump(), R"({"Korvane.GDI.Loot.Price":{"Currency":"MoneySoft","Amount":"0"}})");
  // A null object keeps its key with a JSON null.
  EXPECT_TRUE(fields.at("Child").is_null());
  // Curves, unlike records, are written without a type name around them.
  EXPECT_EQ(fields.at("Curve").dump(), R"({"keys":[],"postWrapMode":"Default","preWrapMode":"Default"})");
  EXPECT_TRUE(ServerSettingsExporter::SerializeClass(nullptr, TestCatalogue()).is_null());
}

TEST(ServerSettings, ReadsValuesInTheirAcceptedForms) {
  // Numbers may come as strings, with surrounding spaces, or as JSON numbers, and a number is
  // accepted for a string field. The unknown key is skipped, not refused.
  const auto node = LoadNode(NodeText(R"("Id": {"Korvane.GDI.EntityType": {"_uid": "4355"}},
      "Int": " -12 ", "Long": 123, "Single": "1e-3", "Double": 2.5, "Flag": "true", "Flags": "Gold",
      "Text": 17, "Shorts": ["1", null, 3], "Cost": {"Korvane.GDI.Loot.Price": {"Currency": "CardsSkin"}},
      "Unknown": "ignored")"));
  EXPECT_EQ(node->Id.RawUid(), 0x1103);
  EXPECT_EQ(node->Int, -12);
  EXPECT_EQ(node->Long, 123);
  EXPECT_FLOAT_EQ(node->Single, 0.001f);
  EXPECT_EQ(node->Double, 2.5);
  EXPECT_TRUE(node->Flag);
  EXPECT_EQ(node->Flags, EFlags::Gold);
  EXPECT_EQ(node->Text, "17");
  // A null element reads as zero and keeps its position.
  EXPECT_EQ(node->Shorts, (std::vector<std::int16_t>{1, 0, 3}));
  // Amount is missing from the record, so it reads as 0.
  EXPECT_EQ(node->Cost, Loot::Price(ECurrency::CardsSkin, 0));
  EXPECT_EQ(node->Byte, 0);  // missing key: zero, not the class default

  EXPECT_EQ(LoadNode(NodeText(R"("Flags": "Actual, Gold")"))->Flags, static_cast<EFlags>(3));
  EXPECT_EQ(LoadNode(NodeText(R"("Id": {"Korvane.GDI.EntityType": {}})"))->Id.RawUid(), 0);
  EXPECT_EQ(LoadNode(NodeText(R"("Child": {})"))->Child, nullptr);  // an empty class node is nothing
  // The first key names the class and the second is ignored. Unlike {}, a named class with no
  // fields does create an object, with Byte at 0 instead of 9.
  EXPECT_EQ(LoadNode(NodeText(R"("Child": {"Test.Node+Leaf": {}, "x": 1})"))->Child->Byte, 0);
  EXPECT_DOUBLE_EQ(LoadNode(NodeText(R"("Double": "1e-400")"))->Double,
                   0.0);  // underflow: zero, not an error
}

TEST(ServerSettings, JsonNumberBeyondTheDoubleRangeIsMalformedText) {
  std::vector<Platform::Object*> created;
  // The JSON reader refuses the bare number before building starts, so the exception is not
  // wrapped. The quoted "1e400" is valid JSON and fails later, in conversion, as a
  // GameSettingsParseException.
  EXPECT_THROW(ServerSettingsImporter::Load(NodeText(R"("Double": 1e400)"), TestCatalogue(), created),
               Lumora::FormatException);
}

TEST(ServerSettings, EmptyTextReadsAsNothingOrZeroForEveryKind) {
  // Empty text is accepted for each of these kinds, whereas other unreadable text such as "12abc"
  // fails the load.
  const auto node = LoadNode(NodeText(R"("Child": "", "Children": "", "Shorts": "", "Id": "",
      "Position": "", "Curve": "", "Cost": "", "Flags": "", "Byte": "", "Text": "")"));
  EXPECT_EQ(node->Child, nullptr);
  EXPECT_TRUE(node->Children.empty());
  EXPECT_TRUE(node->Shorts.empty());
  EXPECT_EQ(node->Id.RawUid(), 0);
  EXPECT_EQ(node->Position.x, 0);
  EXPECT_EQ(node->Curve.length(), 0);
  EXPECT_EQ(node->Cost, Loot::Price());
  EXPECT_EQ(node->Flags, EFlags::None);
  EXPECT_EQ(node->Byte, 0);
  EXPECT_EQ(node->Text, "");
}

TEST(ServerSettings, ReadsCurves) {
  // The weighted mode is given as a number and the wrap modes by name. Each key carries all seven
  // members, since a key with only m_Time fails the load.
  const auto node = LoadNode(NodeText(R"("Curve": {"keys": [
      {"m_Time": "0", "m_Value": "1", "m_InTangent": "0", "m_OutTangent": "0", "m_WeightedMode": "0",
       "m_InWeight": "0", "m_OutWeight": "0"},
      {"m_Time": "1", "m_Value": "3", "m_InTangent": "0", "m_OutTangent": "0", "m_WeightedMode": "3",
       "m_InWeight": "0.5", "m_OutWeight": "0.5"}],
      "postWrapMode": "Clamp", "preWrapMode": "PingPong"})"));
  ASSERT_EQ(node->Curve.length(), 2);
  EXPECT_EQ(node->Curve.keys()[1].weightedMode, Platform::WeightedMode::Both);
  // The name Clamp reads as the value Once.
  EXPECT_EQ(node->Curve.postWrapMode, Platform::WrapMode::Once);
  EXPECT_EQ(node->Curve.preWrapMode, Platform::WrapMode::PingPong);
  // The expected value is that of a cubic with flat tangents, where both keys count half midway:
  // 0.5 * 1 + 0.5 * 3 = 2.
  EXPECT_FLOAT_EQ(node->Curve.Evaluate(0.5f), 2);
}

// Every structural or conversion fault fails the whole load with the wrapped error.
TEST(ServerSettings, BadInputFailsTheWholeLoad) {
  // Each row pairs a text with the exact message of the nested error. Enumeration names are
  // case-sensitive, so "gold" fails although "true" is a valid bool. An empty {} is an error only
  // at the root; in a field it means null.
  const std::pair<std::string, std::string> cases[] = {
      {NodeText(R"("Byte": "300")"), "Value was either too large or too small for a Byte."},
      {NodeText(R"("Byte": "-1")"), "Value was either too large or too small for a Byte."},
      {NodeText(R"("Byte": 256)"), "Value was either too large or too small for a Byte."},
      {NodeText(R"("Int": "12abc")"), "Input string was not in a correct format."},
      {NodeText(R"("Single": "1e40")"), "Value was either too large or too small for a Single."},
      {NodeText(R"("Double": "1e400")"), "Value was either too large or too small for a Double."},
      {NodeText(R"("Single": "-1e400")"), "Value was either too large or too small for a Single."},
      {NodeText(R"("Int": 1e10)"), "Value was either too large or too small for a Int32."},
      {R"({"Test.Odd": {"Mode": "A"}})", "Unsupported type Test.EUnregistered"},
      {NodeText(R"("Flag": "yes")"), "String 'yes' was not recognized as a valid Boolean."},
      {NodeText(R"("Flags": "Platinum")"), "Requested value 'Platinum' was not found."},
      {NodeText(R"("Flags": "gold")"), "Requested value 'gold' was not found."},
      {NodeText(R"("Child": [])"), "Cannot load type from class node Array, assembly Test"},
      {NodeText(R"("Child": {"Test.Missing": {}})"), "Cannot load type Test.Missing from assembly Test"},
      {NodeText(R"("Child": {"": {}})"), "Invalid property binding Child"},
      {NodeText(R"("Child": {"Test.Unrelated": {}})"),
       "Object of type 'Test.Unrelated' cannot be converted to type 'Test.Node'."},
      {NodeText(R"("Child": {"Test.Vec": {}})"),
       "Object of type 'Test.Vec' cannot be converted to type 'Test.Node'."},
      {NodeText(R"("Child": {"Test.Failing": {}})"), "Cannot create instance of Test.Failing"},
      {NodeText(R"("Shorts": "1,2")"), "Cannot read collection Shorts from String"},
      {NodeText(R"("Curve": {"keys": [{"m_Time": "0"}], "postWrapMode": "Loop", "preWrapMode": "Loop"})"),
       "Value cannot be null."},
      {NodeText(R"("Text": {"a": 1})"), "Input string was not in a correct format."},
      {R"({"Test.Nowhere": {}})", "Cannot load type Test.Nowhere from assembly Test"},
      {"{}", "Cannot create instance of the root: the document has no class node"},
      // A fault deep in the tree, after other objects were made.
      {NodeText(
           R"("Children": [{"Test.Node": {}}, {"Test.Node+Leaf": {"Child": {"Test.Node": {"Byte": "x"}}}}])"),
       "Input string was not in a correct format."},
  };
  // LoadError also checks for surviving nodes in every row, which matters most for the last one,
  // where several objects exist before the fault.
  for (const auto& [text, inner] : cases) EXPECT_EQ(LoadError(text), inner) << text;
}

TEST(ServerSettings, FailingConstructorIsLoggedWithItsError) {
  // Must exist before the load, since it has to be in place when the message is logged.
  Platform::LogCapture log;
  LoadError(NodeText(R"("Child": {"Test.Failing": {}})"));
  // The nested error says only that the instance could not be created; the constructor's own text,
  // boom, is expected in the log.
  EXPECT_TRUE(log.Contains("Error while instantiating object of type Test.Failing, exception:\nboom"));
}

TEST(ServerSettings, MalformedOrTooDeepTextIsRefused) {
  std::vector<Platform::Object*> created;
  EXPECT_THROW(ServerSettingsImporter::Load("{\"Test.Node\": ", TestCatalogue(), created),
               Lumora::FormatException);
  // Each pass wraps the text in one more class node, giving 128 + 1 = 129 levels around the empty
  // one. The text is valid JSON, so the refusal comes from building and arrives wrapped.
  std::string deep = "{}";
  for (int i = 0; i < ServerSettingsImporter::MaxDepth + 1; ++i)
    deep = R"({"Test.Node": {"Child": )" + deep + "}}";
  EXPECT_NE(LoadError(deep).find("nested deeper"), std::string::npos);
  // This list belongs to the malformed load above; LoadError checks its own.
  EXPECT_TRUE(created.empty());
}

TEST(ServerSettings, TokenTypesAndTypeWalks) {
  const auto& cls = *TestCatalogue().Find("Test.Node+Leaf");
  const auto kind = [&](const char* field) {
    // Asking the Leaf class for these fields also shows that FindField reaches those declared by
    // Node.
    return ServerSettingsImporter::GetTokenType(cls.FindField(field)->Type());
  };
  EXPECT_EQ(kind("Byte"), ObjectType::Primitive);
  // A string counts as a primitive, not as a collection of characters.
  EXPECT_EQ(kind("Text"), ObjectType::Primitive);
  EXPECT_EQ(kind("Flags"), ObjectType::Enum);
  EXPECT_EQ(kind("Curve"), ObjectType::AnimationCurve);
  EXPECT_EQ(kind("Shorts"), ObjectType::Collection);
  EXPECT_EQ(kind("Id"), ObjectType::Record);
  EXPECT_EQ(kind("Child"), ObjectType::Class);
  const auto up = ServerSettingsImporter::EnumerateTypesUp(&cls);
  // The walk gives Leaf, then Node, and ends there because Node describes no base.
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[1]->FullName(), "Test.Node");
  try {
    ServerSettingsImporter::EnumerateTypesUp(nullptr);
    // Reached only if nothing was thrown. The try block is used because the parameter name has to
    // be read from the exception.
    ADD_FAILURE();
  } catch (const Lumora::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "from");
  }
}

TEST(BuiltInDesignData, LoadsIndexesAndExportsToTheSameText) {
  // Binary mode keeps line endings untouched, as the export is compared with the file byte for
  // byte at the end.
  std::ifstream file(ServerSettingsExporter::ResourceFolderPath() + "/_GDInfo.json", std::ios::binary);
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  std::vector<Platform::Object*> created;
  auto root = ServerSettingsImporter::Load(text.str(), DesignDataCatalogue(), created);
  auto* info = dynamic_cast<GDInfo*>(root.get());
  ASSERT_NE(info, nullptr);
  EXPECT_GE(info->Version(), 1);
  info->Init();
  // Every item of every section resolves to itself by its id.
  for (const auto kind :
       {EnityKind::Weapon, EnityKind::Wear, EnityKind::Consumable, EnityKind::Mob, EnityKind::Buff,
        EnityKind::Maps, EnityKind::Loot, EnityKind::Match, EnityKind::Skin, EnityKind::Misc}) {
    const GdInfoSection* section = info->GetCategoryInfoBox(kind);
    // A kind without a section is allowed and skipped.
    if (!section) continue;
    for (const auto& item : section->Types()) {
      ASSERT_NE(item, nullptr);
      // Compares addresses, so two items sharing one id cannot both pass.
      EXPECT_EQ(item->Type().Info(), item.get()) << item->Type().ToString();
    }
  }
  // Runs after Init, so Init must leave the stored fields unchanged. The asset itself must be in
  // the exporter's exact form, indentation included; a hand edit that changes only spacing fails
  // here.
  EXPECT_EQ(ServerSettingsExporter::Export(*root, DesignDataCatalogue()), text.str());
}

}  // namespace
}  // namespace Korvane::GDI::ServerSettings
