// The shipped settings window: it loads from the lobby bundle through the real content loader, its child
// screens are the crosshair chooser and the HUD layout editor, every control of the editor binds, and a
// press on a control selects it through the editor's drag widget, a drag moves it in the editor's layout,
// and applying stores the layout at once; in the lobby's window and in the battle overlay's, the page's
// entries open the crosshair chooser, whose crosshairs store the choice when tapped, and the layout editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "bundles/bundle_content_loader.h"
#include "bundles/bundle_manager.h"
#include "core/common_game.h"
#include "core/content_loader.h"
#include "core/game_settings.h"
#include "core/hud_positions.h"
#include "game/game_view.h"
#include "platform/folders.h"
#include "platform/ui_event_system.h"
#include "ui/hud/hud_test_support_test.h"
#include "ui/hud/settings/game_settings_window.h"
#include "ui/hud/settings/hud_edit_table.h"
#include "ui/lobby/shell/choose_popup_view.h"
#include "ui/lobby/shell/send_email_popup.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/widgets/widget_classes.h"

namespace Korvane::View::UI {
namespace {

// Runs the settings tests on shipped content: SetUp registers the classes that the prefabs refer
// to and mounts the real bundles, Load fetches a prefab by key, and At and TapCentre find and
// press controls as a player would. TapThroughChooserAndEditor holds the checks shared by the
// lobby's window and the battle's.
class SettingsContentTest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Lumora::UI::RegisterWidgetClasses();
    RegisterLobbyShellClasses();
    RegisterGameRootViewClasses();  // the localized static texts
    // The content path must be in place before the bundle manager starts, as the shipped bundles
    // are taken from it.
    Platform::Folders::SetStreamingAssetsPath(
        (std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets").string());
    Run(Lumora::AssetBundles::BundleManager::Init(true));
    // From here the current content loader reads from bundles, which is what Load relies on.
    Lumora::AssetBundles::BundleContentLoader::Install();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the loader goes before the bundle manager it works
    // with, and the base fixture last.
    Lumora::AssetBundles::BundleContentLoader::Uninstall();
    Lumora::AssetBundles::BundleManager::ResetForTests();
    HudTest::TearDown();
  }
  // The object at a "/"-separated path of child names below `root`, or null.
  static Platform::GameObject* At(Platform::GameObject& root, const std::string& path) {
    Platform::Transform* at = &root.transform();
    std::size_t from = 0;
    // The test is "<=" because from ends at size + 1. "Settings/Crosshair/OpenButton" has 29
    // characters: its pieces start at 0, 9 and 19, and then from becomes 30 and the loop stops.
    while (at != nullptr && from <= path.size()) {
      // For the last piece find returns npos, which min turns into the end of the string.
      const std::size_t to = std::min(path.find('/', from), path.size());
      const std::string name = path.substr(from, to - from);
      Platform::Transform* next = nullptr;
      // There is no break, so of several children with the same name the last one is taken. Active
      // state is not looked at, which lets the tests find popups that are still closed.
      for (Platform::Transform* child : at->Children())
        if (child->gameObject()->name == name) next = child;
      // A missing name makes this null, which ends the loop and returns null to the caller.
      at = next;
      from = to + 1;
    }
    return at != nullptr ? at->gameObject() : nullptr;
  }
  // A finger tap at the centre of the object's rectangle, through the event system's ray cast: whatever
  // lies on top there takes it.
  static void TapCentre(Platform::GameObject& object) {
    // The object must have a RectTransform; its world rectangle is where the finger lands, so the
    // object should be laid out by then, which is why the callers run frames after opening a page.
    const Platform::Rect r = object.GetComponent<Platform::RectTransform>()->WorldRect();
    Platform::PointerInput finger(Platform::SceneManager::Main());
    finger.Tap(r.min + r.size / 2.0f);
  }
  // Opens the chooser and the editor from the settings page by taps, chooses a crosshair, closes both.
  void TapThroughChooserAndEditor(Platform::GameObject& page, GameSettingsWindow& window) {
    Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
    // A failed ASSERT leaves only this helper, not the test that called it, so the helper is the
    // last or nearly the last step of its callers.
    ASSERT_NE(settings, nullptr);
    // A known starting choice: the first loop below expects Cross0, and only Cross0, to be marked.
    settings->CrossOverlay.Set(0);
    EditScopeWindow* scope = window._editScopeWindow.Get();
    ASSERT_NE(scope, nullptr);
    Platform::GameObject* openScope = At(page, "Settings/Crosshair/OpenButton");
    ASSERT_NE(openScope, nullptr);
    EXPECT_FALSE(scope->gameObject()->activeSelf());
    TapCentre(*openScope);
    Frames(1);
    ASSERT_TRUE(scope->gameObject()->activeInHierarchy()) << "the page's entry opens the chooser";
    // The callers clear the log before they instantiate the prefab, so this covers the window's
    // creation as well as the chooser's opening.
    EXPECT_EQ(CountLog("Init Fail"), 0u) << "every chooser control binds";

    // MaxCrossOverlay is itself a valid index, hence the inclusive bound.
    for (int i = 0; i <= EditScopeWindow::MaxCrossOverlay; ++i) {
      Platform::GameObject* cross = At(*scope->gameObject(), "Cross" + std::to_string(i));
      ASSERT_NE(cross, nullptr) << i;
      EXPECT_EQ(cross->GetComponent<Platform::Image>()->sprite, scope->CrossSolidIcon(i)) << i;
      EXPECT_EQ(At(*cross, "Selected")->activeSelf(), i == 0) << i;
    }
    // Index 3 differs from the 0 stored at the top, so the value read back can only come from this
    // tap.
    Platform::GameObject* third = At(*scope->gameObject(), "Cross3");
    TapCentre(*third);
    Frames(1);
    EXPECT_EQ(settings->CrossOverlay.Get(), 3) << "the tapped crosshair is stored";
    // Checks every entry again, so a mark left behind on Cross0 would fail as surely as a missing
    // one on Cross3.
    for (int i = 0; i <= EditScopeWindow::MaxCrossOverlay; ++i)
      EXPECT_EQ(At(*scope->gameObject(), "Cross" + std::to_string(i) + "/Selected")->activeSelf(), i == 3)
          << i;
    // The preview must show the same sprite that the chooser reports for the current choice.
    EXPECT_EQ(At(*scope->gameObject(), "Current")->GetComponent<Platform::Image>()->sprite,
              scope->CurrentCrossRenderIcon());
    // No frame runs before the check: the close button has to hide the chooser within the tap
    // itself.
    TapCentre(*At(*scope->gameObject(), "CloseButton"));
    EXPECT_FALSE(scope->gameObject()->activeSelf());
    // Closing must keep the stored choice, neither reverting nor resetting it.
    EXPECT_EQ(settings->CrossOverlay.Get(), 3);

    Platform::GameObject* editor = window._editHUDWindow.Get();
    ASSERT_NE(editor, nullptr);
    // The chooser has to be closed by now, because a window still lying over this entry would take
    // the tap instead.
    TapCentre(*At(page, "Settings/HudLayout/OpenButton"));
    Frames(1);
    ASSERT_TRUE(editor->activeInHierarchy()) << "the page's entry opens the layout editor";
    TapCentre(*At(*editor, "CloseButton"));
    EXPECT_FALSE(editor->activeSelf());
  }
  // Starts the load and runs frames until it completes, for at most 100 frames. A load that is
  // still pending then gives null, which the callers' ASSERT turns into a failure rather than a
  // hang. The result is the prefab, which the callers instantiate before they touch it.
  const Platform::GameObject* Load(std::string_view key) {
    Platform::Task<const Platform::GameObject*> task =
        Common::Core::ContentLoader::Current().LoadAsset(key, {});
    for (int i = 0; i < 100 && !task.IsCompleted(); ++i) Frame();
    // The result is asked for only once the task has completed.
    return task.IsCompleted() ? task.GetResult() : nullptr;
  }
};

TEST_F(SettingsContentTest, TheShippedWindowOpensItsLayoutEditorWhosePressSelectsAndApplyStores) {
  const Platform::GameObject* prefab = Load("GameSettingsWindow");
  ASSERT_NE(prefab, nullptr);
  // Cleared after the load, so the counts below cover only what the instance logs.
  log.Clear();
  Platform::GameObject* object = Platform::Instantiate(*prefab);
  auto* window = object->GetComponent<GameSettingsWindow>();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->_editScopeWindow.Get(), nullptr);
  Platform::GameObject* editor = window->_editHUDWindow.Get();
  ASSERT_NE(editor, nullptr);
  auto* table = editor->GetComponent<HudEditTable>();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->_isCustomize);
  // One element for each control of the layout; a control missing from the prefab's table shows up
  // here as a wrong count.
  EXPECT_EQ(table->_elements.size(), static_cast<std::size_t>(HUDPositions::ControlCount));

  Common::Engine::Game::Settings()->HudPositions.Set("");
  window->OpenEditHUDWindow();
  // The binders need frames to start once the editor is active, so the log is read only after
  // them.
  Frames(2);
  EXPECT_TRUE(editor->activeInHierarchy());
  EXPECT_EQ(CountLog("Bind Init Fail"), 0u) << "every editor control binds";
  EXPECT_EQ(CountLog("no event"), 0u);

  // A press on the fire button may become a drag: its drag widget selects it.
  Platform::RectTransform* fire = table->_elements[0].Get();
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->gameObject()->name, "FireButton");
  // Nothing may be selected beforehand, or the check after the press would prove nothing.
  EXPECT_FALSE(table->AnySelected());
  const Platform::Rect r = fire->WorldRect();
  // The position is taken before the press, so the drag can be compared with it further down.
  const glm::vec2 start = fire->anchoredPosition;
  const glm::vec2 centre = r.min + r.size / 2.0f;
  Platform::PointerInput finger(Platform::SceneManager::Main());
  finger.pointerId = 0;
  finger.Down(centre);
  // Checked with the finger still down and not yet moved: the press alone must select, without a
  // drag or a release.
  EXPECT_TRUE(table->AnySelected());
  EXPECT_EQ(table->_selectedObj.Get(), fire->gameObject());

  // A real drag moves the control where the editor's binders read it; apply stores the layout at once.
  finger.Move(centre + glm::vec2(-60.0f, -20.0f));
  // Both moves are measured from the centre, so they don't add up: the finger ends at (-100, -50),
  // not at (-160, -70). Lifting it at the same point adds no more movement.
  finger.Move(centre + glm::vec2(-100.0f, -50.0f));
  finger.Up(centre + glm::vec2(-100.0f, -50.0f));
  // The control must follow the finger exactly, one unit of position for each unit of the pointer,
  // with no jump when the drag begins.
  EXPECT_EQ(fire->anchoredPosition, start + glm::vec2(-100.0f, -50.0f));
  Frames(2);
  // The button is searched for by name through inactive children too, and the tap is handed to the
  // object itself rather than to a point on the screen, so overlap plays no part here.
  for (Platform::Transform* t : object->GetComponentsInChildren<Platform::Transform>(true))
    if (t->gameObject()->name == "ApplyButton") Platform::EventSystem::Tap(*t->gameObject());
  const std::string stored = Common::Engine::Game::Settings()->HudPositions.Get();
  // Builds the start of the stored entry: from a start x of 250 the text would be
  // "FireButton":{"x":150. Only the whole part of x is compared; y and the other controls are not
  // looked at.
  const std::string expected = "\"FireButton\":{\"x\":" + std::to_string(static_cast<int>(start.x - 100.0f));
  EXPECT_NE(stored.find(expected), std::string::npos) << stored;

  window->CloseEditHUDWindow();
  EXPECT_FALSE(editor->activeSelf());
}

// Every player setting of the window is on a control bound two-way: the zoom control's slider shows the
// stored mode and a change stores it at once; a toggle tap stores its flag.
TEST_F(SettingsContentTest, TheShippedWindowBindsEveryPlayerSetting) {
  const Platform::GameObject* prefab = Load("GameSettingsWindow");
  ASSERT_NE(prefab, nullptr);
  log.Clear();
  Platform::GameObject* object = Platform::Instantiate(*prefab);
  auto* window = object->GetComponent<GameSettingsWindow>();
  ASSERT_NE(window, nullptr);
  Frames(2);
  EXPECT_EQ(CountLog("Init Fail"), 0u) << "every settings control binds";
  // Collects the members that some binder reads from this window. Being a set, it counts a member
  // bound by several controls once, and binders whose source is another component are left out.
  std::set<std::string> bound;
  for (const auto* binder : object->GetComponentsInChildren<Lumora::Binding::ABinder>(true))
    if (binder->SourceComponent() == window) bound.insert(binder->MemberName());
  // These are compared with the member names letter by letter, FistPerson included, so a renamed
  // member or a new setting has to be changed here as well.
  for (const char* setting : {"FistPersonSensSlider",
                              "FistPersonSensValue",
                              "ThirdPersonSensSlider",
                              "ThirdPersonSensValue",
                              "ZoomControl",
                              "RenderQuality",
                              "IsCustomRenderQuality",
                              "TextureQuality",
                              "WaterReflection",
                              "MaxLODLevel",
                              "DefaultFov",
                              "Msaa",
                              "RenderScale",
                              "UseHDR",
                              "SrpBatcher",
                              "DynamicBatcher",
                              "WaterCaustic",
                              "WaterFX",
                              "PostProcessing",
                              "ToggleFps60",
                              "SceneDetails",
                              "MusicSlider",
                              "MusicVolume",
                              "SfxSlider",
                              "SfxVolume",
                              "ShowFps",
                              "ShowLatency",
                              "EnableBlood",
                              "StickyMarks",
                              "OnlySelfTracers",
                              "RealisticScopes",
                              "DeviceVibration",
                              "SelectedLanguage"})
    EXPECT_TRUE(bound.contains(setting)) << setting << " has no control";

  Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
  ASSERT_NE(settings, nullptr);
  Platform::Slider* zoom = nullptr;
  Platform::GameObject* blood = nullptr;
  // Slider and Toggle say nothing about the setting they serve, so each is recognised by the name
  // of its parent.
  for (Platform::Transform* t : object->GetComponentsInChildren<Platform::Transform>(true)) {
    Platform::Transform* parent = t->parent();
    // The instantiated root has no parent and can't be one of the two.
    if (parent == nullptr) continue;
    if (parent->gameObject()->name == "ZoomControl" && t->gameObject()->name == "Slider")
      zoom = t->gameObject()->GetComponent<Platform::Slider>();
    if (parent->gameObject()->name == "EnableBlood" && t->gameObject()->name == "Toggle")
      blood = t->gameObject();
  }
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(blood, nullptr);
  // The setting is an enum and the slider a float, so the mode is compared by its number.
  EXPECT_FLOAT_EQ(zoom->value(), static_cast<float>(settings->ZoomControls.Get()));
  // Position 2 must arrive as Smooth; the setting is read straight after, with no frame between,
  // so the store can't be deferred.
  zoom->SetValue(2.0f);
  EXPECT_EQ(settings->ZoomControls.Get(), Common::Engine::ZoomControl::Smooth);
  // Compared with its own earlier value, so the test holds whether the flag starts on or off.
  const bool before = settings->EnableBlood.Get();
  const Platform::Rect r = blood->GetComponent<Platform::RectTransform>()->WorldRect();
  Platform::PointerInput finger(Platform::SceneManager::Main());
  // The tap goes to a point on the screen, so it also fails if another control covers the toggle.
  finger.Tap(r.min + r.size / 2.0f);
  EXPECT_NE(settings->EnableBlood.Get(), before) << "the tap reached the blood toggle";
}

TEST_F(SettingsContentTest, TheLobbysWindowOpensTheCrosshairChooserAndTheLayoutEditorFromItsPage) {
  const Platform::GameObject* prefab = Load("GameSettingsWindow");
  ASSERT_NE(prefab, nullptr);
  log.Clear();
  Platform::GameObject* object = Platform::Instantiate(*prefab);
  auto* window = object->GetComponent<GameSettingsWindow>();
  ASSERT_NE(window, nullptr);
  // Lets the new window lay itself out and bind before the helper taps at positions taken from its
  // rectangles.
  Frames(2);
  TapThroughChooserAndEditor(*object, *window);
}

TEST_F(SettingsContentTest, TheBattlesWindowOpensTheCrosshairChooserAndTheLayoutEditorFromItsPage) {
  const Platform::GameObject* prefab = Load("BattleOverlay");
  ASSERT_NE(prefab, nullptr);
  log.Clear();
  Platform::GameObject* overlay = Platform::Instantiate(*prefab);
  // In battle the settings window is a child of the overlay prefab, not a prefab of its own, so it
  // is looked up by name inside the instance.
  Platform::GameObject* object = At(*overlay, "GameSettings");
  ASSERT_NE(object, nullptr);
  auto* window = object->GetComponent<GameSettingsWindow>();
  ASSERT_NE(window, nullptr);
  // The test opens the window by activating it directly, without going through the overlay's own
  // controls.
  object->SetActive(true);
  Frames(2);
  // This also requires the overlay above the window to be active, which activeSelf would not show.
  ASSERT_TRUE(object->activeInHierarchy());
  TapThroughChooserAndEditor(*object, *window);
  // The battle's prefab carries its own reference to an editor, so the table and its customize
  // flag are checked here too.
  EXPECT_NE(window->_editHUDWindow->GetComponent<HudEditTable>(), nullptr);
  EXPECT_TRUE(window->_editHUDWindow->GetComponent<HudEditTable>()->_isCustomize);
}

// The battle's window, as the lobby's: its tab buttons switch between the settings page and the account
// page, whose account links stay hidden while a battle runs; the steppers beside the sliders step their
// settings within their ranges; the documents and the support form open from the account page and close
// by their own buttons.
TEST_F(SettingsContentTest, TheBattlesWindowTabsStepsAndOpensItsDocumentsAndSupportForm) {
  const Platform::GameObject* prefab = Load("BattleOverlay");
  ASSERT_NE(prefab, nullptr);
  log.Clear();
  Platform::GameObject* overlay = Platform::Instantiate(*prefab);
  Platform::GameObject* object = At(*overlay, "GameSettings");
  ASSERT_NE(object, nullptr);
  auto* window = object->GetComponent<GameSettingsWindow>();
  ASSERT_NE(window, nullptr);
  // The flag is static and would leak into later tests. A failed ASSERT returns early from the
  // test, and the destructor resets the flag on that path too. It has to be set before the window
  // is activated below.
  struct InBattleUntilTheEnd {
    InBattleUntilTheEnd() { GameSettingsWindow::Internal::InBattle = true; }
    ~InBattleUntilTheEnd() { GameSettingsWindow::Internal::InBattle.reset(); }
  } inBattle;
  object->SetActive(true);
  Frames(2);
  EXPECT_EQ(CountLog("Init Fail"), 0u) << "every control binds";
  Common::Engine::GameSettings* settings = Common::Engine::Game::Settings();
  ASSERT_NE(settings, nullptr);

  // Each row gives a value, one tap and the result. The step is 0.1, held within the range: 0.95
  // stops at 1 instead of reaching 1.05, and 0.03 stops at 0 instead of going negative.
  const struct {
    const char* button;
    Common::Engine::Settings::SingleSetting* setting;
    float before, after;
  } steps[] = {{"Settings/Music/Minus", &settings->MusicVolume, 0.5f, 0.4f},
               {"Settings/Music/Plus", &settings->MusicVolume, 0.95f, 1.0f},
               {"Settings/Sfx/Minus", &settings->SfxVolume, 0.03f, 0.0f},
               {"Settings/Sfx/Plus", &settings->SfxVolume, 0.5f, 0.6f},
               {"Settings/FistPersonSens/Minus", &settings->FistPersonSensivity, 0.5f, 0.4f},
               {"Settings/ThirdPersonSens/Plus", &settings->ThirdPersonSensivity, 0.5f, 0.6f}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.button);
    // Writing the setting directly also checks that a stepper works from the stored value and not
    // from one it kept itself.
    step.setting->Set(step.before);
    Platform::GameObject* button = At(*object, step.button);
    ASSERT_NE(button, nullptr);
    TapCentre(*button);
    // A step of 0.1 has no exact binary form, so the results are compared with a tolerance.
    EXPECT_NEAR(static_cast<float>(*step.setting), step.after, 1e-5f);
  }
  settings->MaxLodLevel.Set(0);
  // The first tap goes from 0 to 1 and the second must leave it at 1.
  for (int tap = 0; tap < 2; ++tap) TapCentre(*At(*object, "Settings/MaxLODLevel/Plus"));
  EXPECT_EQ(settings->MaxLodLevel.Get(), 1) << "the level of detail stays within 0..1";
  settings->RenderScale.Set(Common::Engine::ERenderScale::Full);
  // One step down from Full lands on Medium, so the same kind of button also steps through an
  // enum.
  TapCentre(*At(*object, "Settings/RenderScale/Minus"));
  EXPECT_EQ(settings->RenderScale.Get(), Common::Engine::ERenderScale::Medium);

  Platform::GameObject* page = At(*object, "Settings");
  Platform::GameObject* account = At(*object, "AccountPage");
  ASSERT_NE(page, nullptr);
  ASSERT_NE(account, nullptr);
  TapCentre(*At(*object, "Tabs/AccountTab"));
  Frames(1);
  // The index is that of the tab, not of a visible page: the account tab is 2 and the graphics
  // tab, tapped later, is 1.
  EXPECT_EQ(window->ActiveTabIndex(), 2);
  EXPECT_TRUE(account->activeSelf());
  EXPECT_FALSE(page->activeSelf());
  // Only the linking block is hidden; the support and community blocks next to it must remain
  // reachable.
  EXPECT_FALSE(At(*account, "Account")->activeSelf()) << "no account linking while a battle runs";
  EXPECT_TRUE(At(*account, "Support")->activeInHierarchy());
  EXPECT_TRUE(At(*account, "Community")->activeInHierarchy());

  // The close button is named for each popup, because the privacy policy is closed by its OkButton
  // and the other two by a CloseButton.
  const struct {
    const char* button;
    Platform::GameObject* popup;
    const char* close;
  } opened[] = {{"AccountPage/Support/TermsButton", window->_termsOfServices->gameObject(), "CloseButton"},
                {"AccountPage/Support/PrivacyButton", window->_privacyPolicy->gameObject(), "OkButton"},
                {"AccountPage/Support/SupportButton", window->_sendEmailPopup->gameObject(), "CloseButton"}};
  for (const auto& o : opened) {
    SCOPED_TRACE(o.button);
    // The popup must start closed; otherwise the check after the tap would pass without the button
    // doing anything.
    ASSERT_FALSE(o.popup->activeSelf());
    TapCentre(*At(*object, o.button));
    Frames(1);
    ASSERT_TRUE(o.popup->activeSelf());
    TapCentre(*At(*o.popup, o.close));
    // Leaves a frame for the popup to go before the next row's button is tapped on the page
    // beneath.
    Frames(1);
    EXPECT_FALSE(o.popup->activeSelf());
    EXPECT_TRUE(account->activeSelf()) << "the page stays";
  }

  // Going back to the graphics tab must swap the two pages, so the account page is closed when the
  // flag changes below.
  TapCentre(*At(*object, "Tabs/GraphicsTab"));
  Frames(1);
  EXPECT_EQ(window->ActiveTabIndex(), 1);
  EXPECT_TRUE(page->activeSelf());
  EXPECT_FALSE(account->activeSelf());

  // Outside a battle the same page offers the account links.
  GameSettingsWindow::Internal::InBattle = false;
  // The window is the same instance and was not rebuilt, so opening the account page again must
  // read the battle flag anew instead of keeping the first answer.
  TapCentre(*At(*object, "Tabs/AccountTab"));
  Frames(1);
  EXPECT_TRUE(At(*account, "Account")->activeSelf());
}

}  // namespace
}  // namespace Korvane::View::UI
