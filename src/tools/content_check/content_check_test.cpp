// The content check on small bundles written per test: each kind of finding is caught on the object that
// has it, and a sound object beside it is not named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/content_check/content_check.h"

namespace Korvane::Tools::ContentCheck {
namespace {

namespace fs = std::filesystem;

// The two choices of a two-button popup (their "С" is the Cyrillic letter, as the program names them).
const std::string Left = "Left\u0421hoice";
// The escape keeps visible a letter that looks just like a Latin C. Typed as a plain C, it gives a
// different string, and the popup test no longer binds or expects the member the program offers.
const std::string Right = "Right\u0421hoice";

// Tests first write their content with Template, Scene, Table or Write and then call Check, which
// adds the manifest and the catalog and runs the check. Content written after Check is not seen by
// it.
class ContentCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the path, so tests of this suite that run at the same
    // time in separate processes do not delete each other's files.
    _root = fs::path(KORVANE_TEST_TMP) /
            ("content_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed never reaches TearDown. Its leftover bundles would be loaded along
    // with this test's own, so they go first; a folder that does not exist is no error here.
    fs::remove_all(_root);
    // Creates the root as well. The folder exists even for tests that write no table, because
    // Check always names it in the settings.
    fs::create_directories(_root / "localization");
  }
  void TearDown() override { fs::remove_all(_root); }

  // Creates the missing parent folders and replaces a file that is already there.
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // whole text is on disk before the check reads it.
    std::ofstream(file) << text;
  }
  // A template of the bundle "ui": {"type": "GameObject", "object": object}.
  void Template(const std::string& key, const std::string& object) {
    // The file is named after the key, so a key must also be usable as a file name. The object
    // goes in as ready JSON text; nothing is escaped.
    Write(Bundles() / "ui" / "assets" / (key + ".json"),
          R"({"type": "GameObject", "object": )" + object + "}");
    // Templates and scenes share this map, so a template and a scene of the same name would end up
    // as one catalog entry although their files lie in different folders.
    _catalog[key] = "ui";
  }
  // Takes the root objects as JSON text, separated by commas if there are several. Unlike a
  // template, a scene file has no "type" and holds a list instead of one object.
  void Scene(const std::string& name, const std::string& objects) {
    Write(Bundles() / "ui" / "scenes" / (name + ".json"), R"({"objects": [)" + objects + "]}");
    _catalog[name] = "ui";
  }
  // One built-in table: "key<TAB>text<TAB>" pairs on one line.
  void Table(const std::string& code, const std::vector<std::string>& keys) {
    // Each key gets itself plus " text" as its text: "Menu/Play" becomes "Menu/Play", a tab,
    // "Menu/Play text" and another tab.
    std::string text;
    for (const std::string& key : keys) text += key + "\t" + key + " text\t";
    // Tests pass the code in upper case, as it stands in the file name ("EN_1.0.0.0.tsv"), while
    // the settings and the findings use lower case ("en").
    Write(_root / "localization" / (code + "_1.0.0.0.tsv"), text);
  }

  // The manifest argument lists the bundles to be mounted. A folder under Bundles that is left out
  // of it is what the stray bundle test relies on.
  std::vector<std::string> Check(std::vector<std::string> manifest = {"catalog", "ui"}) {
    std::string bundles;
    // The first name gets just an opening quote, later ones a comma before it: the default list
    // gives "catalog": [], "ui": [], each with an empty list as its value.
    for (const std::string& name : manifest) bundles += (bundles.empty() ? "\"" : ", \"") + name + "\": []";
    Write(Bundles() / "Android" / "assets" / "AssetBundleManifest.json",
          R"({"type": "AssetBundleManifest", "bundles": {)" + bundles + "}}");
    std::string catalog;
    // The map iterates in key order, so the catalog text does not depend on the order in which a
    // test wrote its content.
    for (const auto& [key, bundle] : _catalog)
      catalog += (catalog.empty() ? "\"" : ", \"") + key + "\": \"" + bundle + "\"";
    Write(Bundles() / "catalog" / "assets" / "catalog.txt", "{" + catalog + "}");
    Settings settings;
    // This is the parent of Bundles, not Bundles itself; the check appends that folder name.
    // DesignData stays empty and Codes keeps its default, so a shown key must be in the en, ru and
    // tr tables.
    settings.StreamingAssets = _root.string();
    settings.Localization = (_root / "localization").string();
    std::vector<std::string> lines;
    // The order of CheckContent is kept. Tests that compare several lines at once depend on it, so
    // a change in the order of the rules fails them.
    for (const Finding& finding : CheckContent(settings)) lines.push_back(finding.Line());
    return lines;
  }

  // The findings that name an object (path exactly, not its children).
  static std::vector<std::string> About(const std::vector<std::string>& lines, const std::string& path) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
      // The separators on both sides make the match exact: "Cards" finds ": Cards: " but not ":
      // Cards/Card: ", where a slash follows the name.
      if (line.find(": " + path + ": ") != std::string::npos) out.push_back(line);
    }
    return out;
  }

  fs::path Bundles() const { return _root / "Bundles"; }

  fs::path _root;
  // Catalog key to bundle name, written out by Check. A test may add an entry by hand to name a
  // key that has no file.
  std::map<std::string, std::string> _catalog;
};

// Builds the JSON of one component. The fields must be a complete JSON object, braces included;
// without them the component is written with "{}", which leaves its references unset.
std::string Component(const std::string& type, const std::string& fields = "{}") {
  return R"({"type": ")" + type + R"(", "fields": )" + fields + "}";
}
// Builds the JSON of one object from components and children that are JSON already, so calls nest
// to form a tree. Empty vectors give empty lists.
std::string Object(const std::string& name, const std::vector<std::string>& components,
                   const std::vector<std::string>& children = {}) {
  std::string text = R"({"name": ")" + name + R"(", "components": [)";
  for (std::size_t i = 0; i < components.size(); ++i) text += (i ? ", " : "") + components[i];
  text += R"(], "children": [)";
  for (std::size_t i = 0; i < children.size(); ++i) text += (i ? ", " : "") + children[i];
  return text + "]}";
}
// A reference to a component: the path starts with the name of the root object, as in "UI/Shop",
// and the type is the full class name.
std::string Ref(const std::string& path, const std::string& type) {
  return R"({"path": ")" + path + R"(", "type": ")" + type + R"("})";
}
// Returns a whole fields object whose one field is _source, ready to be passed to Component. A
// binder that needs more fields has to spell out its JSON, as the state, collection and count
// binders below do.
std::string Source(const std::string& path, const std::string& type, const std::string& member,
                   const std::string& params = "") {
  return R"({"_source": {"Component": )" + Ref(path, type) + R"(, "MemberName": ")" + member +
         R"(", "Params": ")" + params + R"("}})";
}
std::string Label() {
  return Component("TMPro.TextMeshProUGUI");
}
// A button whose click calls a method of a target component.
std::string Button(const std::string& name, const std::string& target, const std::string& type,
                   const std::string& method, bool withButton = true) {
  // With withButton false the click binder is still written, with a valid target and method, so
  // the missing button is the one thing wrong with the object.
  std::vector<std::string> components;
  if (withButton) components.push_back(Component("Platform.UI.Button"));
  components.push_back(
      Component("Lumora.Binding.ButtonClickBinder",
                R"({"_target": )" + Ref(target, type) + R"(, "_methodName": ")" + method + R"("})"));
  return Object(name, components);
}

// Content names classes in full, while findings print the last part: this one shows up as
// "BindableDataStore" in the expected lines.
constexpr const char* Store = "Lumora.Binding.BindableDataStore";
constexpr const char* Window = "Korvane.View.UI.LobbyMenuWindow";  // a window whose Open is a command
constexpr const char* Popup = "Korvane.View.UI.ChoosePopupView";
constexpr const char* Contract = "Korvane.View.UI.ContractViewModel";

TEST_F(ContentCheckTest, ReferenceFieldsMustNameSomethingUnlessTheirClassTakesItItself) {
  const std::string binder = "Lumora.Binding.TextProBinder";
  const std::string states = "Lumora.Binding.GameObjectStateBinder";
  const std::string source = Source("Refs", Store, "GetString", "Name");
  // Left open on purpose: it stops right after "_stateObjects": and each use appends the list and
  // the closing brace.
  const std::string stateSource = R"({"_source": {"Component": )" + Ref("Refs", Store) +
                                  R"(, "MemberName": "GetInt", "Params": "State"}, "_stateObjects": )";
  // The children share one store on the root and differ from the sound "Label" in one respect
  // each, so each finding can be traced to a single cause.
  Template(
      "Refs",
      Object(
          "Refs", {Component(Store)},
          {Object("Label", {Label(), Component(binder, source)}),
           Object("NoLabel", {Component(binder, source)}), Object("NoSource", {Label(), Component(binder)}),
           Object("Typo", {Label(), Component(binder, Source("Refs", Store, "GetNothing"))}),
           Object("States", {Component(states, stateSource + "[]}")}),
           Object("StatesGap", {Component(states, stateSource + R"([null, "Refs/Label"]})")}),
           Object("Views", {Component("Korvane.View.Entities.ItemViews",
                                      R"({"_weaponBox": {"_skinsEntityView": [{"Type": {"_uid": 54529},
                                                  "Texture": {"_guid": "NoSuchTexture"}}]}})")})}));
  const std::vector<std::string> lines = Check();
  EXPECT_TRUE(About(lines, "Refs/Label").empty()) << "the label on its own object serves";
  EXPECT_EQ(
      About(lines, "Refs/NoLabel"),
      std::vector<std::string>{"ui/assets/Refs.json: Refs/NoLabel: TextProBinder._label: unset reference"});
  // The exact comparison also shows that a binder without a source is reported once, with no
  // second finding for the member it cannot name.
  EXPECT_EQ(About(lines, "Refs/NoSource"),
            std::vector<std::string>{
                "ui/assets/Refs.json: Refs/NoSource: TextProBinder._source.Component: unset reference"});
  EXPECT_EQ(
      About(lines, "Refs/Typo"),
      std::vector<std::string>{"ui/assets/Refs.json: Refs/Typo: TextProBinder._source.MemberName: unresolved "
                               "member: no bindable \"GetNothing\" on BindableDataStore"});
  EXPECT_EQ(About(lines, "Refs/States"),
            std::vector<std::string>{
                "ui/assets/Refs.json: Refs/States: GameObjectStateBinder._stateObjects: empty list"});
  // The list has two items, null and "Refs/Label". The finding carries the index of the empty one,
  // counted from 0, and the filled one is not reported.
  EXPECT_EQ(
      About(lines, "Refs/StatesGap"),
      std::vector<std::string>{
          "ui/assets/Refs.json: Refs/StatesGap: GameObjectStateBinder._stateObjects[0]: unset reference"});
  // This object may have other findings, since most of its fields are not set here; the test looks
  // for the one line about the texture and ignores the rest.
  const std::vector<std::string> views = About(lines, "Refs/Views");
  EXPECT_NE(
      std::find(views.begin(), views.end(),
                "ui/assets/Refs.json: Refs/Views: ItemViews._weaponBox._skinsEntityView[0].Texture: unknown "
                "asset: \"NoSuchTexture\" is not in the catalog"),
      views.end());
}

TEST_F(ContentCheckTest, WindowsAndPopupsNeedTheirButtonsAWayInAndAWayOut) {
  // Shop has all it needs: OpenShop calls its Open, and its own three buttons call Close and the
  // two other commands. Hidden has the same class and no buttons at all, and Ask has one of its
  // two choices bound.
  Scene("Menu", Object("UI", {Component("Lumora.UI.UIManager")},
                       {Object("Shop", {Component(Window)},
                               {Button("Back", "UI/Shop", Window, "Close"),
                                Button("Settings", "UI/Shop", Window, "OpenGameSettings"),
                                Button("Profile", "UI/Shop", Window, "OpenProfile")}),
                        Object("Hidden", {Component(Window)}),
                        Object("Ask", {Component(Popup)}, {Button("Yes", "UI/Ask", Popup, Right)}),
                        Button("OpenShop", "UI/Shop", Window, "Open"),
                        Button("Ghost", "UI/Shop", Window, "Open", false),
                        Button("Typo", "UI/Shop", Window, "Opne")}));
  const std::vector<std::string> lines = Check();
  EXPECT_TRUE(About(lines, "UI/Shop").empty()) << "opened by a button, closed by its back button";
  EXPECT_TRUE(About(lines, "UI/OpenShop").empty());
  // One window without any button breaks three rules: each of its three commands is unbound,
  // nothing opens it and nothing closes it. The lines must come in just this order.
  EXPECT_EQ(
      About(lines, "UI/Hidden"),
      (std::vector<std::string>{
          "ui/scenes/Menu.json: UI/Hidden: LobbyMenuWindow.Open: unbound choice: no button calls it",
          "ui/scenes/Menu.json: UI/Hidden: LobbyMenuWindow.OpenGameSettings: unbound choice: no button calls "
          "it",
          "ui/scenes/Menu.json: UI/Hidden: LobbyMenuWindow.OpenProfile: unbound choice: no button calls it",
          "ui/scenes/Menu.json: UI/Hidden: LobbyMenuWindow: never opened: no bound button and no code opens "
          "it",
          "ui/scenes/Menu.json: UI/Hidden: LobbyMenuWindow: no way back: no bound close or back button, and "
          "no code handles the back key"}));
  // The bound choice closes the popup, so only the missing one and the missing opener are findings.
  EXPECT_EQ(About(lines, "UI/Ask"),
            (std::vector<std::string>{"ui/scenes/Menu.json: UI/Ask: ChoosePopupView." + Left +
                                          ": unbound choice: no button calls it",
                                      "ui/scenes/Menu.json: UI/Ask: ChoosePopupView: never opened: no bound "
                                      "button and no code opens it"}));
  // Ghost names an existing window and command, so the finding is on Ghost itself; Shop stays
  // clean because OpenShop binds the same command with a real button.
  EXPECT_EQ(About(lines, "UI/Ghost"),
            std::vector<std::string>{
                "ui/scenes/Menu.json: UI/Ghost: ButtonClickBinder: no button: its object has no button"});
  EXPECT_EQ(
      About(lines, "UI/Typo"),
      std::vector<std::string>{"ui/scenes/Menu.json: UI/Typo: ButtonClickBinder._methodName: unresolved "
                               "member: no command \"Opne\" on LobbyMenuWindow"});
}

TEST_F(ContentCheckTest, TheLobbyFillsItsWindowFieldsFromTheTemplatesItHolds) {
  // A development template fills the cheats field, which the header's button opens; the settings field,
  // which no template fills, stays empty.
  constexpr const char* Cheats = "Korvane.View.UI.CheatsWindow";
  constexpr const char* Header = "Korvane.View.UI.ViewModels.WindowHeaderViewModel";
  // The template's key "Cheats" is the same name that the lobby's _developmentWindowPrefabs list
  // refers to as an asset below; the two must match.
  Template("Cheats", Object("Cheats", {Component(Cheats)}, {Button("Back", "Cheats", Cheats, "Close")}));
  Scene(
      "Menu",
      Object("Lobby",
             {Component("Korvane.View.UI.Lobby", R"({"_developmentWindowPrefabs": [{"asset": "Cheats"}]})")},
             {Object("Header", {Component(Header)},
                     {Button("CheatsButton", "Lobby/Header", Header, "OpenCheats")})}));
  const std::vector<std::string> lines = Check();
  const std::vector<std::string> lobby = About(lines, "Lobby");
  EXPECT_EQ(std::count(lobby.begin(), lobby.end(),
                       "ui/scenes/Menu.json: Lobby: Lobby._cheatsWindow: unset reference"),
            0);
  // Exactly one such line shows that the lobby's window fields are checked at all; without it the
  // zero count above would also hold if they were skipped.
  EXPECT_EQ(
      std::count(lobby.begin(), lobby.end(), "ui/scenes/Menu.json: Lobby: Lobby._settings: unset reference"),
      1);
  // The opening button is in the scene and the window in a template of its own, so this passes
  // only if ways in are matched across files.
  EXPECT_TRUE(About(lines, "Cheats").empty()) << "opened through the lobby's field, closed by its button";
}

TEST_F(ContentCheckTest, CardTemplatesOfAListOfferTheirCommands) {
  // A list's card template with a view model whose commands no button calls; one bound command of two.
  const std::string list =
      R"({"_source": {"Component": )" + Ref("Cards", Contract) +
      R"(, "MemberName": "DescriptionKey"}, "_container": "Cards/Content", "_prefab": "Cards/Card"})";
  // The root and the card carry the same view model with its reference set. What sets the card
  // apart is that the list's _prefab names it, and so its commands must be bound.
  Template("Cards", Object("Cards", {Component(Contract, R"({"_rewardViewModel": "Cards/Content"})")},
                           {Object("Content", {}),
                            Object("Card", {Component(Contract, R"({"_rewardViewModel": "Cards/Content"})")},
                                   {Button("Claim", "Cards/Card", Contract, "ClaimReward")}),
                            Object("List", {Component("Lumora.Binding.CollectionBinder", list)})}));
  const std::vector<std::string> lines = Check();
  // Of the two commands ClaimReward is called by the Claim button, which leaves OpenRewardInfo as
  // the single finding.
  EXPECT_EQ(About(lines, "Cards/Card"),
            std::vector<std::string>{"ui/assets/Cards.json: Cards/Card: ContractViewModel.OpenRewardInfo: "
                                     "unbound choice: no button calls it"});
  EXPECT_TRUE(About(lines, "Cards").empty())
      << "a view model that is no card, window or popup needs no buttons";
}

TEST_F(ContentCheckTest, KeysShowThroughLocalizingBindersAndAreInEveryTable) {
  Table("EN", {"Menu/Title", "Menu/Play"});
  Table("RU", {"Menu/Title"});
  Table("TR", {"Menu/Title"});
  // Raw and Localized use this same source, so the class of the binder alone decides whether the
  // key is reported.
  const std::string key = Source("Texts", Contract, "DescriptionKey");
  Template(
      "Texts",
      Object("Texts", {Component(Contract, R"({"_rewardViewModel": "Texts/Title"})")},
             {Object("Title", {Label(), Component("Korvane.View.LocalizedText",
                                                  R"({"_key": "Menu/Title", "_ignoreRoot": true})")}),
              Object("Play", {Label(), Component("Korvane.View.LocalizedText",
                                                 R"({"_key": "Menu/Play", "_ignoreRoot": true})")}),
              Object("Raw", {Label(), Component("Lumora.Binding.TextProBinder", key)}),
              Object("Localized", {Label(), Component("Lumora.Binding.TextProL10nKeyBinder", key)}),
              Object("Count",
                     {Label(), Component("Lumora.Binding.TextProL10nInt32ParamBinder",
                                         R"({"_source": {"Component": )" + Ref("Texts", Contract) +
                                             R"(, "MemberName": "ScoreCount"}, "_key": "Menu/Count"})")})}));
  const std::vector<std::string> lines = Check();
  EXPECT_TRUE(About(lines, "Texts/Title").empty());
  EXPECT_TRUE(About(lines, "Texts/Localized").empty());
  EXPECT_EQ(
      About(lines, "Texts/Play"),
      std::vector<std::string>{
          "ui/assets/Texts.json: Texts/Play: LocalizedText._key: missing key: \"Menu/Play\" lacks ru, tr"});
  EXPECT_EQ(About(lines, "Texts/Raw"),
            std::vector<std::string>{
                "ui/assets/Texts.json: Texts/Raw: TextProBinder._source.MemberName: raw key: "
                "\"DescriptionKey\" yields localization keys; a plain text binder shows them raw"});
  // No table holds "Menu/Count", so the finding names all three codes. It is about the binder's
  // own _key; the number it takes from ScoreCount is no key.
  EXPECT_EQ(
      About(lines, "Texts/Count"),
      std::vector<std::string>{"ui/assets/Texts.json: Texts/Count: TextProL10nInt32ParamBinder._key: missing "
                               "key: \"Menu/Count\" lacks en, ru, tr"});
}

TEST_F(ContentCheckTest, WhatTheProgramCannotLoadIsAFinding) {
  Template("Broken", Object("Broken", {Component("Korvane.NoSuchComponent")}));
  Template("Fine", Object("Fine", {}));
  // A catalog entry with no file behind it; Template would have written both.
  _catalog["Missing"] = "ui";
  // Written directly, so neither the catalog nor the default manifest knows this bundle. Its
  // finding names the bundle's folder, not the file in it.
  Write(Bundles() / "stray" / "assets" / "Stray.json",
        R"({"type": "GameObject", "object": {"name": "Stray"}})");
  const std::vector<std::string> lines = Check();
  // Compares beginnings only: rfind with position 0 can match nowhere but at the start of the
  // line, so whatever detail follows does not matter.
  const auto has = [&lines](const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(
      has("ui/assets/Broken.json: load failed: Prefab Broken/Broken<Korvane.NoSuchComponent>: unknown "
          "component type"))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("catalog/assets/catalog.txt: load failed: \"Missing\" names no file of a mounted bundle"));
  EXPECT_TRUE(has("stray: load failed: the manifest does not name this bundle: the program never mounts it"));
  // Fine lies in the same bundle as Broken, so this also shows that one file that fails to load
  // brings no finding on its neighbour.
  EXPECT_FALSE(has("ui/assets/Fine.json"));
}

}  // namespace
}  // namespace Korvane::Tools::ContentCheck
