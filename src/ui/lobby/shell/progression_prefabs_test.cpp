// The shipped prefabs of the progression windows: each is registered in the bundle catalogue, builds
// with its own class, and a few are driven through their bound buttons and animation after being
// placed under a lobby.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/clip_animation.h"
#include "platform/clipboard.h"
#include "platform/type_catalogue.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_shell_test_support_test.h"
#include "ui/lobby/shell/player_progression_window.h"
#include "ui/lobby/shell/profile_windows.h"

namespace Korvane::Testing {
namespace {

// Loads shipped prefab files as JSON, instantiates them under a lobby built for the test, then
// checks the resulting class or drives the window frame by frame. Read hands a file's text to the
// JSON parser, Place turns one asset into a live object, and Start activates the lobby. The order
// matters for the driven windows: SetUp leaves the lobby inactive, the test places its window, and
// then it calls Start. A file that can't be opened reads as an empty string, which the parser
// refuses by throwing, so a missing asset fails the test.
std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Ends in a slash because the relative asset paths are appended to it directly.
const std::string Bundles = std::string(KORVANE_CONTENT_DIR) + "/streaming_assets/Bundles/";

class ProgressionPrefabs : public LobbyShellTest {
 protected:
  void SetUp() override {
    LobbyShellTest::SetUp();
    ResetLobbyStatics();
    Platform::GameObject* root = Make("Lobby", nullptr, false);
    // The root is still inactive here, so the lobby's window fields can be filled before Start
    // activates it.
    lobby = root->AddComponent<View::UI::Lobby>();
    lobby->_desktopWindow = Make("Home", root, false)->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  }
  // The prefab's window placed under the lobby, as the lobby scene holds its windows.
  Platform::GameObject* Place(const std::string& name) {
    const nlohmann::json asset = nlohmann::json::parse(Read(Bundles + "lobby/assets/" + name + ".json"));
    // Just the asset's "object" member is passed on, wrapped again under the same key; the rest of
    // the asset file is dropped.
    const Platform::GameObject& prefab =
        _scenes->LoadPrefabFromJson(name, nlohmann::json{{"object", asset["object"]}}.dump());
    return Platform::Instantiate(prefab, &lobby->gameObject()->transform());
  }
  void Start() {
    lobby->gameObject()->SetActive(true);
    Frame();
  }
  void Frames(int count, double seconds = 1.0 / 60) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  // Looks at direct children only, and the first one with the name decides: the result is null
  // when that child has no button or when no child has the name.
  Platform::Button* ButtonAt(Platform::GameObject* window, const std::string& child) {
    for (int i = 0; i < window->transform().childCount(); ++i) {
      Platform::GameObject* object = window->transform().GetChild(i)->gameObject();
      if (object->name == child) return object->GetComponent<Platform::Button>();
    }
    return nullptr;
  }

  View::UI::Lobby* lobby = nullptr;
};

TEST_F(ProgressionPrefabs, EachIsRegisteredAndBuildsItsWindow) {
  const nlohmann::json catalog = nlohmann::json::parse(Read(Bundles + "catalog/assets/catalog.txt"));
  const std::vector<std::pair<std::string, std::string>> windows = {
      {"ProfileWindow_v2", "Korvane.View.UI.ProfileWindow_v2"},
      {"StatisticsWindow", "Korvane.View.UI.StatisticsWindow"},
      {"RanksWindow", "Korvane.View.UI.RanksWindow"},
      {"EasterEggsWindow", "Korvane.View.UI.EasterEggsWindow"},
      {"MedalsWindow", "Korvane.View.UI.MedalsWindow"},
      {"CheatsWindow", "Korvane.View.UI.CheatsWindow"},
      {"ContractsWindow", "Korvane.View.UI.ContractsWindow"},
      {"TasksWindow", "Korvane.View.UI.TasksWindow"},
      {"LevelProgressWindow", "Korvane.View.UI.LevelProgressWindow"},
      {"LevelUpWindow", "Korvane.View.UI.LevelUpWindow"},
      {"RankUpWindow", "Korvane.View.UI.RankUpWindow"},
      {"LeaderboardsWindow", "Korvane.View.UI.LeaderboardsWindow"}};
  for (const auto& [name, type] : windows) {
    // A name absent from the catalogue gives the empty default, so it fails here before its file
    // is read.
    ASSERT_EQ(catalog.value(name, ""), "lobby") << name;
    Platform::GameObject* object = Place(name);
    auto* window = object->GetComponent<Lumora::UI::UIWindow>();
    ASSERT_NE(window, nullptr) << name;
    // The lookup goes by the object behind the base pointer, so a prefab built with a different
    // window class fails on the name below.
    const Platform::ClassInfo* info = Platform::ComponentCatalogue().ClassOf(*window);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->FullName(), type);
  }
}

TEST_F(ProgressionPrefabs, TheStatisticsPrefabCopiesThePublicIdThroughItsButton) {
  auto* statistics = Place("StatisticsWindow")->GetComponent<View::UI::StatisticsWindow>();
  lobby->_statisticsWindow = statistics;
  Start();
  // Set before the window opens, so the id is in the cache by the time the button is pressed.
  profile->InfoMut().PublicId = "P-42";
  lobby->OpenWindow(statistics);
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), statistics);
  Platform::Button* copy = ButtonAt(statistics->gameObject(), "CopyIdButton");
  ASSERT_NE(copy, nullptr);
  copy->Press();
  EXPECT_EQ(Platform::Clipboard::GetText(), "P-42");
}

TEST_F(ProgressionPrefabs, TheLevelUpPrefabPlaysItsOpeningAndTheCoinsAtItsEnd) {
  auto* levelUp = Place("LevelUpWindow")->GetComponent<View::UI::LevelUpWindow>();
  Start();
  Profile::Loot::LootReward reward;
  reward.Add(GDI::Loot::LootItem(GDI::EResource::MoneySoft, 50));
  levelUp->Open(reward);
  Frames(3);
  ASSERT_EQ(lobby->CurrentWindow(), levelUp);
  auto* animation = levelUp->gameObject()->GetComponent<Platform::Animation>();
  ASSERT_NE(animation, nullptr);
  EXPECT_TRUE(animation->IsPlaying("Open"));
  // Twenty frames of 0.05 s advance one second, on top of the three short frames (also 0.05 s in
  // total) after which "Open" was still playing.
  Frames(20, 0.05);
  EXPECT_EQ(levelUp->CoinsSoundsPlayed(), 1);
  EXPECT_EQ(levelUp->_scroll.Get()->content()->transform()->childCount(), 2)
      << "the health row and the money";
}

}  // namespace
}  // namespace Korvane::Testing
