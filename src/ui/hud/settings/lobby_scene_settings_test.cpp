// The shipped lobby scene with the HUD's classes registered beside the lobby's: its settings window is
// the HUD's settings window, copied from its template, and the header's settings button opens it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/content_loader.h"
#include "platform/folders.h"
#include "platform/input.h"
#include "platform/object_search.h"
#include "platform/ui_event_system.h"
#include "profile/store/player_profile.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/hud/settings/game_settings_window.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/choose_profile_popup_view.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/send_email_popup.h"
#include "ui/lobby/shell/user_reporting_popup.h"

namespace Korvane::View::UI {
namespace {

// Loads the shipped lobby scene next to the HUD fixture's own scene and drives it as a player
// would, by taps and the Escape key, then checks which window the lobby reports and which objects
// are active. The fixture registers the lobby's classes, points the content loader at the shipped
// assets and lends its own profile to the lobby's cache, so this setup must come before the scene
// is loaded. Tests step frames after a load or a tap before they look at the result. Objects are
// reached by child names, so renaming one in the scene breaks the path here.
class LobbySceneSettingsTest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    RegisterLobbyShellClasses();
    Platform::Folders::SetStreamingAssetsPath(
        (std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets").string());
    Common::Core::BuiltInContentLoader::InstallAssetLoader();
    profile.InfoMut().Name = "Named";  // no rename popup over the home screen
    // The cache gets the address of a fixture member, so TearDown resets the lobby root's state
    // while the profile is still alive.
    LobbyRoot::Internal::Cache = &profile;
  }
  void TearDown() override {
    // Null when a test ended before its load, in which case there is nothing to unload.
    if (scene != nullptr) _scenes->UnloadScene(*scene);
    // A frame runs between the unload and the reset, so whatever the unload leaves to the next
    // frame still meets the profile cache.
    Frame();
    LobbyRoot::Internal::ResetForTests();
    HudTest::TearDown();
  }
  static std::string ShippedLobbyScene() {
    std::ifstream file(std::string(KORVANE_CONTENT_DIR) +
                       "/streaming_assets/Bundles/lobby/scenes/1.MainMenu.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The object at a path of child names below a transform; null when there is none.
  static Platform::GameObject* Find(Platform::Transform& from, std::initializer_list<const char*> path) {
    // Each name moves one level down and is matched among direct children only; an empty path
    // gives back the starting object.
    Platform::Transform* at = &from;
    for (const char* name : path) {
      Platform::Transform* next = nullptr;
      for (Platform::Transform* child : at->Children())
        if (child->gameObject()->name == name) next = child;
      if (next == nullptr) return nullptr;
      at = next;
    }
    return at->gameObject();
  }

  Profile::Store::PlayerProfile profile = Profile::Store::PlayerProfile::CreateEmpty();
  Platform::Scene* scene = nullptr;
};

TEST_F(LobbySceneSettingsTest, TheLobbysSettingsWindowIsTheHudsAndTheHeaderOpensIt) {
  // The additive load leaves the fixture's scene in place, and the pointer kept here lets TearDown
  // unload the lobby.
  scene = &_scenes->LoadSceneFromJson("1.MainMenu", ShippedLobbyScene(), Platform::LoadSceneMode::Additive);
  Frames(3);
  std::vector<Lobby*> found;
  Platform::FindObjectsOfType(*_scenes, found);
  // Exactly one lobby must exist before front() is read, since an empty vector has no front.
  ASSERT_EQ(found.size(), 1u);
  Lobby* lobby = found.front();
  // The cast gives null both for an empty field and for a settings window of another class, so the
  // next check covers the two cases.
  auto* settings = dynamic_cast<GameSettingsWindow*>(lobby->Settings());
  ASSERT_NE(settings, nullptr) << "the field takes the copy of the HUD's template";
  EXPECT_EQ(settings->gameObject()->name, "GameSettingsWindow");
  EXPECT_EQ(settings->gameObject()->transform().parent(), &lobby->gameObject()->transform());
  EXPECT_EQ(CountLog("no empty window field takes"), 0u);
  EXPECT_EQ(CountLog("window template is missing"), 0u);

  Platform::GameObject* button =
      Find(lobby->gameObject()->transform(), {"ControlCentreWindow", "Header", "SettingsButton"});
  ASSERT_NE(button, nullptr);
  // A tap only tells something about the header when its button is really on screen, so this
  // precondition ends the test early.
  ASSERT_TRUE(button->activeInHierarchy()) << "the home screen is up";
  Platform::EventSystem::Tap(*button);
  Frames(2);
  EXPECT_EQ(lobby->CurrentWindow(), settings);
  EXPECT_TRUE(settings->gameObject()->activeInHierarchy());
}

// The lobby menu, opened by the home screen's menu button, opens the same settings window.
TEST_F(LobbySceneSettingsTest, TheLobbyMenusSettingsButtonOpensTheSettingsWindow) {
  scene = &_scenes->LoadSceneFromJson("1.MainMenu", ShippedLobbyScene(), Platform::LoadSceneMode::Additive);
  Frames(3);
  std::vector<Lobby*> found;
  Platform::FindObjectsOfType(*_scenes, found);
  ASSERT_EQ(found.size(), 1u);
  Lobby* lobby = found.front();
  Platform::GameObject* menuButton =
      Find(lobby->gameObject()->transform(), {"ControlCentreWindow", "MenuButton"});
  ASSERT_NE(menuButton, nullptr);
  Platform::EventSystem::Tap(*menuButton);
  Frames(2);
  // The menu is looked up after the tap and must be a direct child of the lobby.
  Platform::GameObject* menu = Find(lobby->gameObject()->transform(), {"LobbyMenuWindow"});
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->activeSelf());
  Platform::EventSystem::Tap(*Find(menu->transform(), {"SettingsButton"}));
  Frames(2);
  // Checked first because two null pointers would compare equal below and pass without any window
  // open.
  ASSERT_NE(lobby->Settings(), nullptr);
  EXPECT_EQ(lobby->CurrentWindow(), lobby->Settings());
}

}  // namespace
// The settings window is left by its back button and by the phone's back key, and the home screen shows
// again; its support page opens the support form, the problem report and the two documents, each closed by
// its own button. The forms and the profile choice are the window's own, so they rebind with it.
TEST_F(LobbySceneSettingsTest, TheLobbysSettingsWindowIsLeftAndItsSupportPageOpensItsForms) {
  Lobby::Internal::ResetForTests();  // no window of an earlier lobby is reopened
  scene = &_scenes->LoadSceneFromJson("1.MainMenu", ShippedLobbyScene(), Platform::LoadSceneMode::Additive);
  Frames(12);
  std::vector<Lobby*> found;
  Platform::FindObjectsOfType(*_scenes, found);
  ASSERT_EQ(found.size(), 1u);
  Lobby* lobby = found.front();
  auto* settings = dynamic_cast<GameSettingsWindow*>(lobby->Settings());
  ASSERT_NE(settings, nullptr);
  Platform::Transform& root = lobby->gameObject()->transform();
  Platform::GameObject* open = Find(root, {"ControlCentreWindow", "Header", "SettingsButton"});
  ASSERT_NE(open, nullptr);
  // A failed ASSERT leaves only this lambda, so the test itself goes on to its next line; the
  // object's name in the message tells which tap it was.
  const auto tap = [&](Platform::GameObject* object) {
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->activeInHierarchy()) << object->name;
    Platform::EventSystem::Tap(*object);
    Frames(3);
  };

  tap(open);
  ASSERT_EQ(lobby->CurrentWindow(), settings);
  tap(Find(settings->gameObject()->transform(), {"WindowHeader", "BackButton"}));
  // Leaving is checked from both sides: the lobby counts itself on the desktop, and the home
  // screen's object is active again.
  EXPECT_TRUE(lobby->IsOnDesktop());
  EXPECT_TRUE(lobby->ControlCentre()->gameObject()->activeInHierarchy()) << "the home screen shows again";
  tap(open);
  ASSERT_EQ(lobby->CurrentWindow(), settings);
  // The key is held for a single frame and then released, so one press cannot also act on a later
  // frame.
  Platform::Input::SetKey(Platform::KeyCode::Escape, true);
  Frame();
  Platform::Input::SetKey(Platform::KeyCode::Escape, false);
  Frames(3);
  EXPECT_TRUE(lobby->IsOnDesktop()) << "the back key leaves the settings too";
  EXPECT_FALSE(settings->gameObject()->activeSelf());

  tap(open);
  Platform::Transform& window = settings->gameObject()->transform();
  EXPECT_TRUE(Find(window, {"Settings"})->activeSelf()) << "the common page first";
  tap(Find(window, {"Tabs", "AccountTab"}));
  EXPECT_FALSE(Find(window, {"Settings"})->activeSelf());
  ASSERT_TRUE(Find(window, {"AccountPage"})->activeSelf()) << "the account and support page";
  // These four handles are dereferenced below to build the list of forms, so a missing one must
  // stop the test here.
  ASSERT_NE(settings->_sendEmailPopup.Get(), nullptr);
  ASSERT_NE(settings->_chooseProfilePopup.Get(), nullptr);
  ASSERT_NE(settings->_termsOfServices.Get(), nullptr);
  ASSERT_NE(settings->_privacyPolicy.Get(), nullptr);
  // A form that is a child of this window belongs to this copy, not to the template it was made
  // from.
  EXPECT_EQ(settings->_chooseProfilePopup.Get()->gameObject()->transform().parent(), &window);
  struct Form {
    const char* opener;
    Platform::GameObject* form;
  };
  // Each row pairs a button under AccountPage/Support with the object it must show, and each form
  // is closed before the next button is tapped.
  for (const Form& f : {Form{"SupportButton", settings->_sendEmailPopup.Get()->gameObject()},
                        Form{"ReportProblemButton", Find(window, {"UserReportingPopup"})},
                        Form{"TermsButton", settings->_termsOfServices.Get()->gameObject()},
                        Form{"PrivacyButton", settings->_privacyPolicy.Get()->gameObject()}}) {
    // Adds the opener's name to any failure in this round, as the four rounds share the same
    // lines.
    SCOPED_TRACE(f.opener);
    ASSERT_NE(f.form, nullptr);
    tap(Find(window, {"AccountPage", "Support", f.opener}));
    EXPECT_TRUE(f.form->activeInHierarchy());
    tap(Find(f.form->transform(), {"CloseButton"}));
    // Tests the form's own switch, since activeInHierarchy would also be false if only a parent
    // were hidden.
    EXPECT_FALSE(f.form->activeSelf());
  }
  EXPECT_EQ(Find(window, {"UserReportingPopup"})->GetComponent<UserReportingPopup>()->State(),
            UserReportingPopup::UserReportingState::Idle);
  // The graphics tab shows the same Settings object as the first page, so the account page must
  // give way to it.
  tap(Find(window, {"Tabs", "GraphicsTab"}));
  EXPECT_TRUE(Find(window, {"Settings"})->activeSelf());
  EXPECT_FALSE(Find(window, {"AccountPage"})->activeSelf());
  // Key state belongs to the platform and not to the fixture, so it is cleared for the tests that
  // follow.
  Platform::Input::ResetForTests();
}

}  // namespace Korvane::View::UI
