// Offline, against the in-process profile server: the shipped lobby's arsenal, weapon detail and equipment
// windows open and close through their own back buttons (and the arsenal card's upgrade button), and no
// step raises an exception on the way out, where each window drops its reply listeners; and the windows
// of the lobby walk (the classic arsenal on each tab), with their empty cards and rows, ask the tables for
// no key they lack.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamedata/localization.h"
#include "platform/ui_selectable.h"
#include "profile/server/profile_game.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/shell/lobby_scene_test_support_test.h"

namespace Korvane::Testing {
namespace {

class ArsenalBackOffline : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // The lobby reads the profile root's cache, server and distributor, not the fixture's.
    View::UI::LobbyRoot::Internal::Cache = nullptr;
    View::UI::LobbyRoot::Internal::Api = nullptr;
    UseShippedAssets();
    itemViews->tables = GDI::LocalizationInfo::CreateBuiltIn();  // the shipped tables, English
    // The localizing binders and the cards read the tables through the localizers the game view installs.
    GDI::LocalizationInfo* tables = itemViews->tables.get();
    Lumora::Binding::ABinder::LocalizerFunc = [tables](const std::string& key) {
      return tables->GetString(key);
    };
    Common::Engine::Game::LocalizerFunc = Lumora::Binding::ABinder::LocalizerFunc;
    Platform::GameObject* object = Make("ProfileRoot", nullptr, false);
    object->AddComponent<Profile::Game>();
    object->SetActive(true);
    Frame();
  }
  void TearDown() override {
    if (scene != nullptr) _scenes->UnloadScene(*scene);
    Lumora::Binding::ABinder::LocalizerFunc = nullptr;
    Common::Engine::Game::LocalizerFunc = nullptr;
    EconomyTest::TearDown();
  }
  View::UI::Lobby* LoadLobby() {
    return LoadShippedLobby(*_scenes, scene, [this] { Frames(3); });
  }
  bool FramesUntil(const std::function<bool()>& done, int max = 100) {
    for (int i = 0; i < max && !done(); ++i) Frame(0.05);
    return done();
  }
  static bool OnScreen(View::UI::Lobby& lobby, Lumora::UI::UIWindow& window) {
    return lobby.CurrentWindow() == &window && window.gameObject()->activeInHierarchy();
  }
  // The first shown button of that name under the window, tapped.
  static bool Tap(Lumora::UI::UIWindow& window, const std::string& name) {
    for (Platform::Button* button : window.gameObject()->GetComponentsInChildren<Platform::Button>(false)) {
      if (button->gameObject()->name != name) continue;
      button->Press();
      return true;
    }
    return false;
  }
  std::vector<std::string> MissedKeys() const {
    std::vector<std::string> lines;
    for (const std::string& line : _log.Messages())
      if (line.find("[L10n] - Missed Key") != std::string::npos) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> Exceptions() const {
    std::vector<std::string> lines;
    for (const auto& entry : _log.Entries())
      if (entry.IsException) lines.push_back(entry.Message);
    return lines;
  }

  Platform::Scene* scene = nullptr;
};

TEST_F(ArsenalBackOffline, TheArsenalWindowsCloseThroughTheirBackButtonsWithoutAnException) {
  View::UI::Lobby* shipped = LoadLobby();
  ASSERT_NE(shipped, nullptr);
  Lumora::UI::UIWindow* arsenal = shipped->ArsenalV3Window();
  Lumora::UI::UIWindow* detail = shipped->ArsenalItemWindow();
  Lumora::UI::UIWindow* equipment = shipped->EquipmentWindow();
  ASSERT_NE(arsenal, nullptr) << "the lobby's fields hold the shipped windows";
  ASSERT_NE(detail, nullptr);
  ASSERT_NE(equipment, nullptr);
  Lumora::UI::UIWindow* home = shipped->CurrentWindow();
  _log.Clear();

  // Each window opened from the home screen and left through its back button.
  for (Lumora::UI::UIWindow* window : {arsenal, detail, equipment}) {
    SCOPED_TRACE(window->gameObject()->name);
    shipped->OpenWindow(window, window == detail ? std::any(GDI::WeaponItem(Rifle, false)) : std::any());
    ASSERT_TRUE(FramesUntil([&] { return OnScreen(*shipped, *window); }));
    ASSERT_TRUE(Tap(*window, "BackButton"));
    ASSERT_TRUE(FramesUntil([&] { return shipped->CurrentWindow() == home; }));
    EXPECT_TRUE(FramesUntil([&] { return !window->gameObject()->activeInHierarchy(); }));
  }

  // The arsenal card's upgrade opens the detail window over the arsenal; back twice reaches home.
  shipped->OpenWindow(arsenal);
  ASSERT_TRUE(FramesUntil([&] { return OnScreen(*shipped, *arsenal); }));
  ASSERT_TRUE(Tap(*arsenal, "UpgradeWeapon"));
  ASSERT_TRUE(FramesUntil([&] { return OnScreen(*shipped, *detail); }));
  ASSERT_TRUE(Tap(*detail, "BackButton"));
  ASSERT_TRUE(FramesUntil([&] { return OnScreen(*shipped, *arsenal); }));
  ASSERT_TRUE(Tap(*arsenal, "BackButton"));
  ASSERT_TRUE(FramesUntil([&] { return shipped->CurrentWindow() == home; }));

  const std::vector<std::string> exceptions = Exceptions();
  EXPECT_TRUE(exceptions.empty()) << exceptions.size()
                                  << " exceptions, first: " << (exceptions.empty() ? "" : exceptions.front());
}

TEST_F(ArsenalBackOffline, TheWindowsOfTheLobbyWalkShowNoRawKey) {
  View::UI::Lobby* shipped = LoadLobby();
  ASSERT_NE(shipped, nullptr);
  Lumora::UI::UIWindow* home = shipped->CurrentWindow();
  const std::vector<Lumora::UI::UIWindow*> windows = {
      shipped->ArsenalV3Window(), shipped->ArsenalItemWindow(),   shipped->EquipmentWindow(),
      shipped->PerksWindow(),     shipped->LevelProgressWindow(), shipped->ChooseMatchWindow(),
      shipped->ArsenalWindow(),   shipped->SkinsWindow()};
  for (Lumora::UI::UIWindow* window : windows) {
    ASSERT_NE(window, nullptr);
    SCOPED_TRACE(window->gameObject()->name);
    _log.Clear();
    shipped->OpenWindow(window, window == windows[1] ? std::any(GDI::WeaponItem(Rifle, false)) : std::any());
    ASSERT_TRUE(FramesUntil([&] { return OnScreen(*shipped, *window); }));
    Frames(5);
    if (window == shipped->ArsenalWindow()) {  // each tab's list and detail
      for (const char* tab : {"EquipmentTabButton", "ConsumablesTabButton"}) {
        ASSERT_TRUE(Tap(*window, tab)) << tab;
        Frames(5);
      }
    }
    const std::vector<std::string> missed = MissedKeys();
    EXPECT_TRUE(missed.empty()) << missed.size()
                                << " lookups missed, first: " << (missed.empty() ? "" : missed.front());
    ASSERT_TRUE(Tap(*window, "BackButton"));
    ASSERT_TRUE(FramesUntil([&] { return shipped->CurrentWindow() == home; }));
  }
}

}  // namespace
}  // namespace Korvane::Testing
