// The shipped prefabs of the match selection windows: each is registered in the bundle catalogue and
// builds its own class with every scene field set, and the global map and the goals window are driven
// through their bound buttons after being placed under a lobby.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/type_catalogue.h"
#include "platform/ui_selectable.h"
#include "ui/lobby/shell/global_map_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/match_condition_window.h"
#include "ui/lobby/shell/match_group_window.h"
#include "ui/lobby/shell/match_setting_view_model.h"

namespace Korvane::Testing {
namespace {

std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

const std::string Bundles = std::string(KORVANE_CONTENT_DIR) + "/streaming_assets/Bundles/";

class MatchSelectionPrefabs : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    ResetLobbyStatics();
    View::UI::GlobalMapWindow::Internal::ResetForTests();
    Platform::Preferences::DeleteKey(View::UI::MapLocations::SelectedMapIndexKey);
    Platform::GameObject* root = Make("Lobby", nullptr, false);
    lobby = root->AddComponent<View::UI::Lobby>();
    lobby->_desktopWindow = Make("Home", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  }
  Platform::GameObject* Place(const std::string& name) {
    const nlohmann::json asset = nlohmann::json::parse(Read(Bundles + "lobby/assets/" + name + ".json"));
    const Platform::GameObject& prefab =
        _scenes->LoadPrefabFromJson(name, nlohmann::json{{"object", asset["object"]}}.dump());
    return Platform::Instantiate(prefab, &lobby->gameObject()->transform());
  }
  void Start() {
    lobby->gameObject()->SetActive(true);
    Frame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  static Platform::Button* ButtonAt(Platform::GameObject* parent, const std::string& child) {
    for (int i = 0; i < parent->transform().childCount(); ++i) {
      Platform::GameObject* object = parent->transform().GetChild(i)->gameObject();
      if (object->name == child) return object->GetComponent<Platform::Button>();
    }
    return nullptr;
  }

  View::UI::Lobby* lobby = nullptr;
};

TEST_F(MatchSelectionPrefabs, EachIsRegisteredAndBuildsItsWindowWithItsSceneFieldsAndMembers) {
  const nlohmann::json catalog = nlohmann::json::parse(Read(Bundles + "catalog/assets/catalog.txt"));
  for (const char* name :
       {"MatchGroupWindow", "GlobalMapTeamWindow", "MatchConditionWindow", "GlobalMapWindow"})
    ASSERT_EQ(catalog.value(name, ""), "lobby") << name;
  auto* group = Place("MatchGroupWindow")->GetComponent<View::UI::MatchGroupWindow>();
  ASSERT_NE(group, nullptr);
  EXPECT_NE(group->_scrollVariants.Get(), nullptr);
  EXPECT_NE(group->_gameModeButtonPrefab.Get(), nullptr);
  EXPECT_NE(group->_notAvaliableLootboxSlots.Get(), nullptr);
  auto* desktop = Place("GlobalMapTeamWindow")->GetComponent<View::UI::GlobalMapTeamWindow>();
  ASSERT_NE(desktop, nullptr);
  EXPECT_NE(desktop->_scrollVariants.Get(), nullptr);
  auto* goals = Place("MatchConditionWindow")->GetComponent<View::UI::MatchConditionWindow>();
  ASSERT_NE(goals, nullptr);
  EXPECT_NE(goals->_conditionsIndicatorPrefab.Get(), nullptr);
  auto* map = Place("GlobalMapWindow")->GetComponent<View::UI::GlobalMapWindow>();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->_matchTab.Get(), nullptr);
  EXPECT_NE(map->_matchTab.Get()->_battleVariantViewModel.Get(), nullptr);
  EXPECT_NE(map->_matchTab.Get()->_upgradeArmor.Get(), nullptr);
  EXPECT_NE(map->_nightMapMap.Get(), nullptr);

  // Every object awake, as a shown window's are (after the lobby woke, which hides its windows): each
  // binder finds its member on waking.
  Start();
  for (auto* window : {group->gameObject(), desktop->gameObject(), goals->gameObject(), map->gameObject()})
    for (Platform::Transform* t : window->GetComponentsInChildren<Platform::Transform>(true))
      t->gameObject()->SetActive(true);
  EXPECT_FALSE(_log.Contains("Init Fail"));
  EXPECT_FALSE(_log.Contains("has no getter"));
}

TEST_F(MatchSelectionPrefabs, TheMapPinsOpenTheirLocationAndTheArrowsStepThroughItsMatches) {
  profile->StatsMut()._level = 99;
  auto* map = Place("GlobalMapWindow")->GetComponent<View::UI::GlobalMapWindow>();
  lobby->_globalMapWindow = map;
  Start();
  map->Open();
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), map);
  Platform::Button* pin = ButtonAt(map->gameObject(), "Pin3");
  ASSERT_NE(pin, nullptr);
  pin->Press();
  EXPECT_EQ(map->SelectedTab(), 1);
  View::UI::GlobalMapWindow_MatchTab* tab = map->_matchTab.Get();
  ASSERT_EQ(tab->MatchesCount(), 2) << "the Airport matches";
  EXPECT_EQ(tab->SelectedMatch()->Mode(), GDI::EGameMode::DeathMatchLastStand) << "last stand first";
  ButtonAt(tab->gameObject(), "NextMatch")->Press();
  EXPECT_EQ(tab->SelectedMatchIndex(), 1);
  EXPECT_EQ(tab->_battleVariantViewModel.Get()->MatchId(), tab->SelectedMatch()->Type());
  Frames(2);
  EXPECT_TRUE(map->AppliedAppearance().has_value());
}

TEST_F(MatchSelectionPrefabs, TheGoalsPrefabListsAPageAndAnIndicatorPerGroup) {
  auto* goals = Place("MatchConditionWindow")->GetComponent<View::UI::MatchConditionWindow>();
  lobby->_matchConditionWindow = goals;
  Start();
  const auto* match =
      Common::Engine::Game::Info()->Matches()->Get<GDI::Matches::MatchInfo>(GDI::EntityType{49153});
  goals->Open(match, false);
  Frames(4);
  ASSERT_EQ(lobby->CurrentWindow(), goals);
  const int pages = goals->PageCount();
  ASSERT_GT(pages, 0);
  EXPECT_EQ(goals->_scrollConditions.Get()->content()->transform()->childCount(), pages);
  EXPECT_EQ(goals->_conditionsIndicatorPanel.Get()->childCount(), pages);
  ButtonAt(goals->gameObject(), "LeftArrow")->Press();
  EXPECT_EQ(goals->SelectedVariant(), 0);
}

}  // namespace
}  // namespace Korvane::Testing
