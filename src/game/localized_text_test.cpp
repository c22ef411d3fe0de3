// Tests of the localized static texts: the key built from the roots above, the dictionary and bare keys,
// the logged failures that leave the authored text, and both text widgets receiving the translation.
#include "game/localized_text.h"

#include "game/game_view_test_support_test.h"
#include "platform/ui_widgets.h"

namespace Korvane::Testing {
namespace {

using View::LocalizedText;
using View::LocalizedUIRoot;

// The table's five keys all end in "Title" but have different texts, so the text a label shows
// tells which key was built.
class LocalizedTexts : public GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // Must come before any text is woken: without a game view Localize returns early and the label
    // stays authored.
    MakeGameView();
    itemViews->tables = MakeTables({{"Lobby/Shop/Title", "Shop title"},
                                    {"Common/Shop/Title", "Common shop title"},
                                    {"Common/Dict/Title", "Dictionary title"},
                                    {"Title", "Bare title"},
                                    {"Shop/Title", "Inner title"}});
  }
  // The object and its key part share one name, so hierarchy paths in log messages read like the
  // keys.
  Platform::GameObject* Root(const std::string& name, Platform::GameObject* parent, bool commonPart = false) {
    Platform::GameObject* object = Make(name, parent);
    auto* root = object->AddComponent<LocalizedUIRoot>();
    root->Name = name;
    root->CommonPart = commonPart;
    return object;
  }
  // A text with an authored label, woken under the parent (it translates as it wakes).
  LocalizedText* Text(Platform::GameObject* parent, const std::string& key, bool commonDict = false,
                      bool ignoreRoot = false) {
    // Created inactive so that the key and flags are in place before Awake translates; on an
    // active object Awake would run with an empty key and log an error.
    Platform::GameObject* object = Make("Label", parent, false);
    object->AddComponent<Platform::TextLabel>()->SetText("authored");
    auto* text = object->AddComponent<LocalizedText>();
    text->_key = key;
    text->_commonDict = commonDict;
    text->_ignoreRoot = ignoreRoot;
    object->SetActive(true);
    return text;
  }
  // Needs a TextLabel on the text's object, as Text() provides.
  static const std::string& Shown(const LocalizedText* text) {
    return text->gameObject()->GetComponent<Platform::TextLabel>()->text();
  }
};

TEST_F(LocalizedTexts, KeysComeFromTheRootsAboveOutermostFirst) {
  Platform::GameObject* lobby = Root("Lobby", nullptr);
  Platform::GameObject* shop = Root("Shop", lobby);
  Platform::GameObject* plain = Make("Panel", shop);  // objects without a root add nothing

  LocalizedText* nested = Text(plain, "Title");
  EXPECT_EQ(nested->GetFullKey(), "Lobby/Shop/Title");
  EXPECT_EQ(Shown(nested), "Shop title");
  // The closing slash belongs to the result, since GetFullKey appends _key directly.
  EXPECT_EQ(LocalizedText::GetParentKeyPart(*nested->gameObject()), "Lobby/Shop/");

  // Same parent and key as a rooted text would have; only the flags change the outcome.
  EXPECT_EQ(Shown(Text(shop, "Title", true)), "Dictionary title") << "the common dictionary ignores roots";
  EXPECT_EQ(Shown(Text(shop, "Title", false, true)), "Bare title") << "an ignored root takes the key as is";
  EXPECT_EQ(Shown(Text(nullptr, "Title")), "Bare title") << "no root above: the bare key";
  // Having no root above is a normal case, not a logged failure.
  EXPECT_FALSE(_log.Contains("[LocalizedText]"));
}

TEST_F(LocalizedTexts, ACommonPartRootEndsThePathUnderCommon) {
  Platform::GameObject* lobby = Root("Lobby", nullptr);
  Platform::GameObject* shop = Root("Shop", lobby, true);
  // Lobby lies above the marked root and must not appear: "Common/Lobby/Shop/Title" is not in the
  // table, so the label would stay authored.
  EXPECT_EQ(Shown(Text(shop, "Title")), "Common shop title");
}

TEST_F(LocalizedTexts, ARootOnTheTextsOwnObjectIsNotPartOfTheKey) {
  Platform::GameObject* shop = Root("Shop", nullptr);
  Platform::GameObject* object = Make("Title", shop, false);
  object->AddComponent<Platform::TextLabel>();
  // If the walk began at the object itself, the key would be "Shop/Own/Title".
  object->AddComponent<LocalizedUIRoot>()->Name = "Own";
  auto* text = object->AddComponent<LocalizedText>();
  text->_key = "Title";
  object->SetActive(true);
  EXPECT_EQ(text->GetFullKey(), "Shop/Title");
  EXPECT_EQ(Shown(text), "Inner title");
}

// Covers three failures in turn: a root without a name, an empty key, and a well-formed key that
// the table lacks.
TEST_F(LocalizedTexts, ANamelessRootOrAnEmptyKeyLogsAndKeepsTheAuthoredText) {
  Platform::GameObject* lobby = Root("Lobby", nullptr);
  Platform::GameObject* nameless = Make("Nameless", lobby);
  // Name stays empty. One such level makes the whole key fail, although Lobby above it has a name.
  nameless->AddComponent<LocalizedUIRoot>();
  LocalizedText* text = Text(Make("Panel", nameless), "Title");
  EXPECT_EQ(Shown(text), "authored");
  EXPECT_TRUE(_log.Contains("[LocalizedText] - Awake: Have no parent key, GO Label"));
  // The two blanks after "missing key" surround the empty key that GetFullKey returned.
  EXPECT_TRUE(
      _log.Contains("[LocalizedText] - [Localize] Missed key error, locale en, missing key  on go "
                    "Lobby/Nameless/Panel/Label"));

  // Cleared between cases so that messages of the previous case cannot satisfy the next checks.
  _log.Clear();
  EXPECT_EQ(Shown(Text(nullptr, "")), "authored");
  EXPECT_TRUE(_log.Contains("[LocalizedText] - Awake: Have no valid key, GO Label"));
  EXPECT_TRUE(_log.Contains("Missed key error, locale en, missing key  on go Label"));

  _log.Clear();
  // Here the key is built, so only the lookup fails and the message carries the full key.
  EXPECT_EQ(Shown(Text(lobby, "Absent")), "authored");
  EXPECT_TRUE(_log.Contains("missing key Lobby/Absent on go Lobby/Label"));
  // Looks only at the entries since the last Clear, those of the absent key.
  for (const auto& entry : _log.Entries()) EXPECT_EQ(entry.Type, Platform::LogType::Error);
}

TEST_F(LocalizedTexts, BothTextWidgetsOfTheObjectGetTheTranslation) {
  Platform::GameObject* object = Make("Sign", nullptr, false);
  auto* ui = object->AddComponent<Platform::TextLabel>();
  auto* world = object->AddComponent<Platform::WorldTextLabel>();
  object->AddComponent<LocalizedText>()->_key = "Title";
  object->SetActive(true);
  EXPECT_EQ(ui->text(), "Bare title");
  EXPECT_EQ(world->text(), "Bare title");
}

TEST_F(LocalizedTexts, ATextTranslatesAgainWhenItBecomesActive) {
  LocalizedText* text = Text(nullptr, "Title");
  text->gameObject()->SetActive(false);
  // Swapping the table does not touch the label by itself; the reactivation below makes OnEnable
  // look the key up again.
  itemViews->tables = MakeTables({{"Title", "New title"}});
  text->gameObject()->SetActive(true);
  EXPECT_EQ(Shown(text), "New title");
}

// Uses the base fixture, which makes no game view. Localize returns before it builds a key, so
// nothing is logged either.
TEST_F(GameViewTest, WithoutAGameViewTextsKeepTheirAuthoredContent) {
  Platform::GameObject* object = Make("Boot", nullptr, false);
  object->AddComponent<Platform::TextLabel>()->SetText("Loading");
  object->AddComponent<View::LocalizedText>()->_key = "Title";
  object->SetActive(true);
  EXPECT_EQ(object->GetComponent<Platform::TextLabel>()->text(), "Loading");
  EXPECT_FALSE(_log.Contains("[LocalizedText]"));
}

TEST(LocalizedTextKey, NormalizeRemovesEveryBlank) {
  // A component without a game object is enough, because NormalizeKey touches nothing but _key.
  // The sample has leading, inner and trailing blanks and a tab.
  View::LocalizedText text;
  text._key = " Shop Title\t2 ";
  text.NormalizeKey();
  EXPECT_EQ(text._key, "ShopTitle2");
}

}  // namespace
}  // namespace Korvane::Testing
