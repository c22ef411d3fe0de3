// The small widgets and prototypes that the shipped battle HUD carries, over an offline battle with the
// player settings of the game root: the canvas scaler of the player's screen part, the kill-streak banner,
// the kill record row with its laid-out names, the zoom slider's coloured fill, the content-only holders
// (low material, latency colours, blood splatter frames), and the game menu prototype, whose opening
// control shows in development builds only and opens it on the backpack tab.
#include <string>

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/clip_animation.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/ui_canvas.h"
#include "platform/ui_event_system.h"
#include "platform/ui_layout.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "ui/hud/hud/concentration_effect.h"
#include "ui/hud/hud/game_mode_views.h"
#include "ui/hud/hud/hit_effects.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/small_displays.h"
#include "ui/hud/offline_hud_test_support_test.h"
#include "ui/hud/settings/game_settings_window.h"
#include "ui/hud/settings/small_widgets.h"
#include "ui/hud/windows/inventory_windows.h"
#include "ui/hud/windows/player_ui.h"
#include "ui/hud/windows/world_ui.h"
#include "ui/lobby/shell/lobby.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {
namespace {

class BattleHudPrototypes : public Testing::OfflineHudTest {
 protected:
  void TearDown() override {
    Platform::Screen::ResetForTests();
#ifdef NDEBUG
    Lobby::Internal::SetDevelopmentBuildForTests(false);
#else
    Lobby::Internal::SetDevelopmentBuildForTests(true);
#endif
    OfflineHudTest::TearDown();
  }
  void Start() {
    view = ReadyBattle();
    ASSERT_NE(view, nullptr) << Journal();
    playerUI = dynamic_cast<PlayerUI*>(view->MainPlayerUI());
    ASSERT_NE(playerUI, nullptr) << Journal();
    hud = playerUI->GetHud();
    ASSERT_NE(hud, nullptr);
  }
  // The first object of that name under the window manager, inactive ones too.
  Platform::GameObject* Find(const std::string& name, Platform::GameObject* under = nullptr) const {
    Platform::GameObject* root = under != nullptr ? under : playerUI->gameObject();
    for (Platform::Transform* t : root->GetComponentsInChildren<Platform::Transform>(true))
      if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
  }
  static std::string TextOf(Platform::GameObject* o) {
    const auto* label = o != nullptr ? o->GetComponent<Platform::TextLabel>() : nullptr;
    return label != nullptr ? label->text() : std::string("<no label>");
  }
  // The HUD shown (a death hides it until the death window's play button is answered).
  void WaitForShownHud() {
    for (int i = 0; i < 1500 && !hud->gameObject()->activeInHierarchy(); ++i) {
      Platform::GameObject* play = Find("PlayButton");
      if (play != nullptr && play->activeInHierarchy() &&
          play->GetComponent<Platform::Button>()->interactable())
        Platform::EventSystem::Tap(*play);
      Frame();
    }
    ASSERT_TRUE(hud->gameObject()->activeInHierarchy()) << Journal();
  }
  // Frames until the condition holds, showing the HUD again after a death (bots may kill the pawn, and
  // the HUD's widgets stand still while it is hidden); interrupted tells that a death fell within, which
  // voids the count. Fails after a minute.
  template <class Condition>
  int ShownFramesUntil(Condition done) {
    int frames = 0;
    interrupted = false;
    for (int i = 0; i < 900 && !done(); ++i) {
      if (!hud->gameObject()->activeInHierarchy()) {
        interrupted = true;
        WaitForShownHud();
        if (HasFatalFailure()) return frames;
        continue;
      }
      Frame();
      ++frames;
    }
    EXPECT_TRUE(done()) << Journal();
    return frames;
  }
  void Quit() {
    view->HardQuit();
    Frame();
  }

  GameWorldView* view = nullptr;
  PlayerUI* playerUI = nullptr;
  Hud* hud = nullptr;
  bool interrupted = false;
};

TEST_F(BattleHudPrototypes, TheScalerTheBannerTheKillRecordAndTheSmallWidgetsRun) {
  Start();
  if (HasFatalFailure()) return;

  // The scaler on the player's canvas matches height on a wide screen and width on a narrow one, and the
  // concentration effect covers its panel.
  auto* scaler = playerUI->gameObject()->GetComponent<CanvasScalerViewport>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_FALSE(scaler->SetCamFieldOfView) << "the canvas camera's field of view is the battle camera's";
  auto* canvas = playerUI->gameObject()->GetComponent<Platform::Canvas>();
  Platform::Screen::SetResolution(2160, 1080);
  Frame();
  EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f);
  Platform::Screen::SetResolution(1440, 1080);
  Frame();
  EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 0.75f);
  // It draws for the player's camera, whose screen part it scales to: the match is chosen by the whole
  // screen (height on 16:9), so the bottom half of the screen halves the scale and the left half keeps it.
  Platform::Screen::SetResolution(1920, 1080);
  EXPECT_EQ(canvas->renderMode, Platform::Canvas::RenderMode::ScreenSpaceCamera);
  Platform::Camera* camera = canvas->worldCamera.Get();
  ASSERT_NE(camera, nullptr) << "the player controller's camera";
  const float fov = camera->fieldOfView;
  camera->rect = {{0.0f, 0.0f}, {1.0f, 0.5f}};
  Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 0.5f);
  camera->rect = {{0.0f, 0.0f}, {0.5f, 1.0f}};
  Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f);
  camera->rect = {{0.0f, 0.0f}, {1.0f, 1.0f}};
  Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f);
  EXPECT_EQ(camera->fieldOfView, fov) << "left to the camera controller";
  auto* fx = Find("ConcentrationFX")->GetComponent<UIFX>();
  ASSERT_NE(fx, nullptr);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(fx->FXPlane.Get()->transform()->localScale, glm::vec3(1920.0f, 1080.0f, 1.0f));

  // Content-only holders: the low material, the latency colours and the blood splatters' frames.
  auto* low = Find("Plane")->GetComponent<LowMaterialReference>();
  ASSERT_NE(low, nullptr);
  ASSERT_NE(low->_material, nullptr);
  EXPECT_EQ(low->_material->name, "ConcentrationFXLow");
  auto* latency = Find("LatencyDisplay")->GetComponent<NetLatencyDisplay>();
  ASSERT_NE(latency, nullptr);
  EXPECT_EQ(latency->_latencyGradient.colorKeys().size(), 3u);
  auto* blood = Find("BloodSplatters")->GetComponent<BloodSplatters>();
  ASSERT_NE(blood, nullptr);
  ASSERT_EQ(blood->BloodSprites.size(), 2u);
  for (const auto& splat : blood->BloodSprites) {
    ASSERT_EQ(splat.Blood.size(), 4u);
    for (const auto& frame : splat.Blood) EXPECT_NE(frame, nullptr);
  }

  WaitForShownHud();
  if (HasFatalFailure()) return;
  // The kill-streak banner plays its in-clip with the message, then its out-clip, and takes the next.
  auto* banner = Find("KillStreakBanner")->GetComponent<KillStreaksView>();
  ASSERT_NE(banner, nullptr);
  auto* clips = banner->gameObject()->GetComponent<Platform::Animation>();
  ASSERT_NE(clips, nullptr);
  banner->Enqueue("Double kill");
  banner->Enqueue("Triple kill");
  Frame();
  EXPECT_TRUE(banner->IsShowing());
  EXPECT_EQ(TextOf(Find("Message", banner->gameObject())), "Double kill");
  EXPECT_TRUE(clips->IsPlaying("KillStreakIn"));
  // The out-clip follows the show time (the in-clip's time read as it starts is 0), then half a second
  // passes before the next message.
  int frames = ShownFramesUntil([&] { return clips->IsPlaying("KillStreakOut"); });
  if (HasFatalFailure()) return;
  if (!interrupted) {
    EXPECT_NEAR(frames, 1.5 * 15, 3);
  }
  EXPECT_EQ(TextOf(Find("Message", banner->gameObject())), "Double kill");
  frames = ShownFramesUntil([&] { return TextOf(Find("Message", banner->gameObject())) == "Triple kill"; });
  if (HasFatalFailure()) return;
  if (!interrupted) {
    EXPECT_NEAR(frames, 0.5 * 15, 3);
  }
  EXPECT_TRUE(clips->IsPlaying("KillStreakIn"));

  // The kill record shows its names as typed, lays them out at their text's size, and hides itself.
  WaitForShownHud();
  if (HasFatalFailure()) return;
  auto* record = Find("KillRecord")->GetComponent<HudKillRecord>();
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->gameObject()->activeSelf());
  record->Set("Bot <b>7</b>", "Me", nullptr);
  Frame();
  EXPECT_TRUE(record->gameObject()->activeSelf());
  Platform::GameObject* killer = Find("KillerName", record->gameObject());
  EXPECT_EQ(TextOf(Find("Text", killer)), Hud::PlainText("Me"));
  EXPECT_EQ(TextOf(Find("Text", Find("MobName", record->gameObject()))), Hud::PlainText("Bot <b>7</b>"));
  auto* slot = killer->GetComponent<Platform::LayoutElement>();
  ASSERT_NE(killer->GetComponent<LayoutWidthController>(), nullptr);
  EXPECT_EQ(slot->preferredWidth, 220.0f);
  EXPECT_EQ(slot->preferredHeight, 40.0f);
  Find("Text", killer)->GetComponent<Platform::RectTransform>()->sizeDelta = {310.0f, 44.0f};
  Frame();
  EXPECT_EQ(slot->preferredWidth, 310.0f);
  EXPECT_EQ(slot->preferredHeight, 44.0f);
  // Its four seconds count while the HUD shows.
  frames = ShownFramesUntil([&] { return !record->gameObject()->activeSelf(); });
  if (HasFatalFailure()) return;
  if (!interrupted) {
    EXPECT_NEAR(frames, 4 * 15, 3) << "its timeout";
  }

  // The zoom slider's fill takes the gradient's colour at the slider's value.
  WaitForShownHud();
  if (HasFatalFailure()) return;
  Platform::GameObject* zoom = Find("ZoomSlider");
  zoom->SetActive(true);
  auto* slider = zoom->GetComponent<Platform::Slider>();
  ASSERT_NE(zoom->GetComponent<SliderGradientFill>(), nullptr);
  slider->SetValue(slider->maxValue());
  Frame();
  const Platform::Color full = Find("Fill", zoom)->GetComponent<Platform::Image>()->color;
  EXPECT_FLOAT_EQ(full.r, 1.0f);
  EXPECT_FLOAT_EQ(full.g, 0.75f);
  EXPECT_FLOAT_EQ(full.b, 0.2f);
  Quit();
}

TEST_F(BattleHudPrototypes, TheGameMenuOpensOnTheBackpackThroughItsControlInADevelopmentBuild) {
  Lobby::Internal::SetDevelopmentBuildForTests(true);
  Start();
  if (HasFatalFailure()) return;
  Platform::GameObject* menuObject = Find("GameMenu");
  ASSERT_NE(menuObject, nullptr);
  auto* menu = menuObject->GetComponent<GameMenuWindow>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menuObject->activeSelf()) << "shipped closed";
  EXPECT_EQ(menu->GetPlayerUI(), playerUI);
  WaitForShownHud();
  if (HasFatalFailure()) return;
  Platform::GameObject* button = Find("GameMenuButton");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->activeInHierarchy()) << "shown in a development build";

  Platform::EventSystem::Tap(*button);
  Frame();
  EXPECT_EQ(playerUI->CurrentWindow(), menu) << Journal();
  EXPECT_TRUE(menuObject->activeSelf());
  EXPECT_TRUE(menu->IsBackpackTabActive());
  EXPECT_FLOAT_EQ(menu->BackBottomOffset(), 130.0f);
  auto* backpack = Find("Backpack", menuObject)->GetComponent<BackpackTab>();
  ASSERT_NE(backpack, nullptr);
  // The grid's cells exist on the first opening and show their slots from the first grid index.
  ASSERT_EQ(backpack->Cells().size(), 40u);
  const std::int32_t first = backpack->Storage() != nullptr ? 8 : 0;
  for (std::size_t k = 0; k < backpack->Cells().size(); ++k)
    EXPECT_EQ(backpack->Cells()[k].Get()->GetInt("Index"), first + static_cast<std::int32_t>(k)) << k;
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Find(std::to_string(i), Find("Hotbar", menuObject))
                  ->GetComponent<Lumora::Binding::BindableDataStore>()
                  ->GetInt("Index"),
              i);
  EXPECT_EQ(TextOf(Find("Coins", menuObject)), "34");
  EXPECT_TRUE(Find("Selected", Find("BackpackTabButton", menuObject))->activeSelf());
  EXPECT_FALSE(Find("ChestTab", menuObject)->activeSelf()) << "no chest is available";

  // The craft tab through its header button: its categories switch by their buttons.
  Platform::EventSystem::Tap(*Find("CraftTabButton", menuObject));
  Frame();
  EXPECT_TRUE(menu->IsCraftTabActive());
  EXPECT_FLOAT_EQ(menu->BackBottomOffset(), 0.0f) << "the backpack's turn-off puts the back panel back";
  Platform::GameObject* craft = Find("Craft", menuObject);
  EXPECT_EQ(TextOf(Find("CategoryName", craft)), "Blocks");
  EXPECT_TRUE(Find("NoRecipes", craft)->activeSelf());
  Platform::EventSystem::Tap(*Find("Category3", craft));
  Frame();
  EXPECT_EQ(TextOf(Find("CategoryName", craft)), "Tools");
  EXPECT_TRUE(Find("Selected", Find("Category3", craft))->activeSelf());
  EXPECT_FALSE(Find("Selected", Find("Category0", craft))->activeSelf());
  Platform::EventSystem::Tap(*Find("HeroTabButton", menuObject));
  Frame();
  EXPECT_TRUE(menu->IsHeroTabActive());
  EXPECT_EQ(TextOf(Find("DefencePoints", menuObject)), "55");

  Platform::EventSystem::Tap(*Find("CloseButton", menuObject));
  Frame();
  EXPECT_FALSE(menuObject->activeSelf());
  EXPECT_NE(playerUI->CurrentWindow(), menu);
  Quit();
}

// The development build's menu control sits in the top corner by the stats and pause buttons: on every
// screen shape a tap at its centre reaches it, not the minimap or the buttons beside it.
TEST_F(BattleHudPrototypes, TheGameMenuControlTakesATapAtItsCentreOnEveryScreenShape) {
  Lobby::Internal::SetDevelopmentBuildForTests(true);
  Start();
  if (HasFatalFailure()) return;
  Platform::GameObject* button = Find("GameMenuButton");
  ASSERT_NE(button, nullptr);
  int menuTaps = 0;
  const auto token = button->GetComponent<Platform::Button>()->onClick.AddListener([&] { ++menuTaps; });
  const struct {
    int width, height;
  } shapes[] = {{1920, 1080}, {1440, 1080}, {2160, 1080}, {2340, 1080}, {2732, 2048}, {1280, 720}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    Platform::Screen::SetResolution(shape.width, shape.height);
    WaitForShownHud();
    if (HasFatalFailure()) return;
    Frame();
    ASSERT_TRUE(button->activeInHierarchy());
    const Platform::Rect r = button->GetComponent<Platform::RectTransform>()->WorldRect();
    Platform::GameObject* menuObject = Find("GameMenu");
    const int before = menuTaps;
    Platform::PointerInput finger(Platform::SceneManager::Main());
    finger.pointerId = 0;
    finger.Tap(r.min + r.size / 2.0f);
    EXPECT_EQ(menuTaps, before + 1) << "the tap at its centre reached the menu control";
    Frame();
    EXPECT_TRUE(menuObject->activeSelf()) << "and opened the menu";
    Platform::EventSystem::Tap(*Find("CloseButton", menuObject));
    Frame();
  }
  button->GetComponent<Platform::Button>()->onClick.RemoveListener(token);
  Quit();
}

TEST_F(BattleHudPrototypes, AReleaseBuildHidesTheGameMenuControl) {
  Lobby::Internal::SetDevelopmentBuildForTests(false);
  Start();
  if (HasFatalFailure()) return;
  Platform::GameObject* button = Find("GameMenuButton");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->activeSelf());
  EXPECT_NE(Find("GameMenu"), nullptr);
  EXPECT_FALSE(Find("GameMenu")->activeSelf());
  Quit();
}

// The in-battle settings window: the volume sliders' fills follow their values, and the gun sound next to
// the effects volume plays the shot clip once on its own source.
TEST_F(BattleHudPrototypes, TheSettingsVolumeFillsFollowTheirSlidersAndTheGunSoundPlaysTheShot) {
  Start();
  if (HasFatalFailure()) return;
  auto* world = dynamic_cast<WorldUI*>(view->_worldUI.Get());
  ASSERT_NE(world, nullptr);
  auto* settingsWindow = dynamic_cast<GameSettingsWindow*>(world->GameSettings());
  ASSERT_NE(settingsWindow, nullptr);
  WaitForShownHud();
  if (HasFatalFailure()) return;
  Platform::EventSystem::Tap(*Find("PauseButton"));
  for (int i = 0; i < 3 && !world->GetGamePauseMenu()->IsOpened(); ++i) Frame();
  ASSERT_TRUE(world->GetGamePauseMenu()->IsOpened()) << Journal();
  Frame();
  Platform::EventSystem::Tap(*Find("SettingsButton", world->GetGamePauseMenu()->gameObject()));
  Frame();
  ASSERT_TRUE(settingsWindow->IsOpened());

  for (const char* row : {"Music", "Sfx"}) {
    SCOPED_TRACE(row);
    Platform::GameObject* slider = Find("Slider", Find(row, settingsWindow->gameObject()));
    ASSERT_NE(slider->GetComponent<SliderGradientFill>(), nullptr);
    auto* control = slider->GetComponent<Platform::Slider>();
    auto* fill = Find("Fill", slider)->GetComponent<Platform::Image>();
    control->SetValue(control->minValue());
    Frame();
    EXPECT_FLOAT_EQ(fill->color.b, 0.35f);
    control->SetValue(control->maxValue());
    Frame();
    EXPECT_FLOAT_EQ(fill->color.r, 0.2f);
    EXPECT_FLOAT_EQ(fill->color.g, 0.8f);
    EXPECT_FLOAT_EQ(fill->color.b, 1.0f);
  }

  Platform::GameObject* test = Find("TestSound", settingsWindow->gameObject());
  ASSERT_NE(test, nullptr);
  auto* gun = test->GetComponent<GunSound>();
  ASSERT_NE(gun, nullptr);
  auto* source = test->GetComponent<Platform::AudioSource>();
  ASSERT_EQ(gun->_source.Get(), source);
  ASSERT_NE(source->clip, nullptr) << "the shot clip of the audio bundle";
  EXPECT_EQ(source->clip->name, "WeaponShot");
  EXPECT_EQ(source->LastOneShotClip(), nullptr);
  Platform::EventSystem::Tap(*test);
  EXPECT_EQ(source->LastOneShotClip(), source->clip.get());
  EXPECT_FALSE(source->isPlaying()) << "a one-shot, not the source's own play";
  Quit();
}

}  // namespace
}  // namespace Korvane::View::UI
