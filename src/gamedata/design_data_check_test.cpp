// The design-data check on the shipped _GDInfo.json, loaded as the program loads it, with the built-in
// localization tables: it finds nothing, and it names the fault when one that once shipped is put back.
#include "gamedata/design_data_check_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>

#include "gamedata/gd_classes.h"
#include "gamedata/server_settings.h"
#include "platform/type_catalogue.h"

#include <nlohmann/json.hpp>

namespace Korvane::GDI {
namespace {

using TestSupport::DesignDataCheck;

// Reads the shipped JSON text, imports it into a root and runs the design-data check on it. The
// first test expects no finding at all. The second edits a copy of the parsed document for each
// known fault, writes it back to text and sends it through the same import, then looks for the
// expected finding. A file that cannot be opened gives an empty string here, which the first test
// catches before importing.
std::string ShippedText() {
  std::ifstream file(ServerSettings::ServerSettingsExporter::ResourceFolderPath() + "/_GDInfo.json",
                     std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The importer's root, initialised and enabled as the game core does it.
std::unique_ptr<GDInfo> Import(const std::string& text) {
  std::vector<Platform::Object*> created;
  auto object = ServerSettings::ServerSettingsImporter::Load(text, DesignDataCatalogue(), created);
  std::unique_ptr<GDInfo> root(dynamic_cast<GDInfo*>(object.release()));
  if (root == nullptr) return root;
  // Init() comes before the OnEnable() calls, so the assets are enabled under an initialised root.
  root->Init();
  // The list holds objects of several classes; the cast picks out those that have OnEnable().
  for (Platform::Object* o : created)
    if (auto* asset = dynamic_cast<Platform::ScriptableObject*>(o)) asset->OnEnable();
  return root;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += "  " + line + "\n";
  return all;
}

TEST(DesignDataCheck, TheShippedDesignDataHasNoFinding) {
  const std::string text = ShippedText();
  ASSERT_FALSE(text.empty()) << "content/resources/_GDInfo.json is missing";
  const auto root = Import(text);
  ASSERT_NE(root, nullptr);
  const auto tables = LocalizationInfo::CreateBuiltIn();
  const auto findings = DesignDataCheck(*root, tables.get()).Run();
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << Joined(findings);
}

using Json = nlohmann::ordered_json;

// Calls edit on every object of the document, depth first.
void EachObject(Json& node, const std::function<void(Json&)>& edit) {
  if (node.is_object()) {
    // The edit runs before the descent, so whatever it puts into the object is visited too.
    edit(node);
    for (auto& [key, value] : node.items()) EachObject(value, edit);
  } else if (node.is_array()) {
    for (auto& item : node) EachObject(item, edit);
  }
}

// Faults the shipped data once had, put back into its text: each is named.
TEST(DesignDataCheck, NamesEachFaultThatOnceShipped) {
  struct Case {
    const char* fault;
    std::function<void(Json&)> edit;  // called on every object
    std::string finding;
  };
  // Gives an empty string for an object without a text _uid, so callers can compare without
  // testing first.
  const auto uid = [](const Json& o) -> std::string {
    return o.contains("_uid") && o["_uid"].is_string() ? o["_uid"].get<std::string>() : "";
  };
  const std::vector<Case> cases = {
      {"a scored team battle won by its first kill",
       [&](Json& o) {
         // The contains() tests must come first: operator[] on a non-const object would insert the
         // missing key. Ids are stored as decimal text, and 49157 is 0xC005.
         if (o.contains("_id") && o["_id"].contains("Korvane.GDI.EntityType") &&
             uid(o["_id"]["Korvane.GDI.EntityType"]) == "49157")
           o["_ext"]["Korvane.GDI.Matches.MatchInfoExtDM"]["WinScore"] = "50";
       },
       "match 0xC005 'Hotel scored team battle': win score 50 is reached by one kill"},
      {"the Bronze box at element 0 (the fourth daily reward)",
       [&](Json& o) {
         // 45315 is 0xB103 and 45312 is 0xB100. The edit reaches the box's own id and the
         // references to it alike, so the box is still found and just its element has become 0.
         if (uid(o) == "45315") o["_uid"] = "45312";
       },
       "daily reward 4: gives nothing: box 0xB100 'Bronze box' has element 0"},
      {"weapon cards of no card",
       [](Json& o) {
         if (o.contains("Reward") && o["Reward"] == "WeaponCard") o["Value"] = "0";
       },
       "0 weapon cards"},
      {"rank 0 without a reward",
       [](Json& o) {
         if (o.contains("LocalizeNameKey") && o["LocalizeNameKey"] == "Common/Rank/Rank_0")
           o["Reward"]["Korvane.GDI.Loot.LootItem"] = {
               {"Value", "0"},
               {"EntityType", {{"Korvane.GDI.EntityType", {{"_uid", "0"}}}}},
               {"Reward", "None"},
               {"Weight", "0"}};
       },
       "rank 0 (its reward is given on leaving it): gives nothing"},
  };
  const Json shipped = Json::parse(ShippedText());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // A fresh copy for each case, so one fault cannot leak into the next.
    Json document = shipped;
    EachObject(document, c.edit);
    const auto root = Import(document.dump());
    ASSERT_NE(root, nullptr);
    // Without tables the text keys are not checked, which keeps the findings to the rules under
    // test.
    const auto findings = DesignDataCheck(*root, nullptr).Run();
    bool named = false;
    // A match on part of the text is enough, and further findings caused by the same edit are
    // allowed.
    for (const auto& f : findings) named = named || f.find(c.finding) != std::string::npos;
    EXPECT_TRUE(named) << "expected a finding with: " << c.finding << "\nfound:\n" << Joined(findings);
  }
}

}  // namespace
}  // namespace Korvane::GDI
