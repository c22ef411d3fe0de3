// The shipped battle HUD's layout and controls over an offline battle with the player settings of the
// game root: every shown control has its own tappable area at the reference resolution and a tap at its
// centre lands in the pawn's input record through that control alone; the zoom control setting picks
// the aim button or the zoom slider, the slider holds aim, and the move stick follows its design toggle.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/world/battle_components.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "core/common_game.h"
#include "core/game_settings.h"
#include "platform/clip_animation.h"
#include "platform/type_catalogue.h"
#include "platform/ui_event_system.h"
#include "platform/ui_execute_events.h"
#include "platform/ui_selectable.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/notification_queue.h"
#include "ui/hud/input/battle_hud_player_ui.h"
#include "ui/hud/input/hud_input_controller.h"
#include "ui/hud/input/touch_surfaces.h"
#include "ui/hud/map/battle_map_view.h"
#include "ui/hud/offline_hud_test_support_test.h"
#include "ui/hud/settings/game_settings_window.h"
#include "ui/hud/windows/death_window.h"
#include "ui/hud/windows/player_ui.h"
#include "ui/hud/windows/world_ui.h"
#include "ui/lobby/shell/lobby_widgets.h"
#include "uikit/binding/binder.h"
#include "uikit/binding/command_binders.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::InputData;
using Common::Engine::ZoomControl;

class BattleHudLayout : public Testing::OfflineHudTest {
 protected:
  Platform::GameObject* HudChild(const std::string& name) const {
    for (Platform::Transform* child : hudObject->transform().Children())
      if (child->gameObject()->name == name) return child->gameObject();
    return nullptr;
  }
  static Platform::Rect RectOf(const Platform::GameObject& o) {
    return o.GetComponent<Platform::RectTransform>()->WorldRect();
  }
  // Open intervals: rectangles that only touch share no tappable point.
  static bool Overlap(const Platform::Rect& a, const Platform::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
  }
  static void TapAt(glm::vec2 point) {
    Platform::PointerInput finger(Platform::SceneManager::Main());
    finger.pointerId = 0;
    finger.Tap(point);
  }
  Platform::EntityManager* Manager() const { return EntitiesWorld::GetEntityManager(0); }
  bool PawnAlive() const {
    const Platform::Entity pawn = controller->Pawn();
    return !pawn.IsNull() && Manager()->HasComponent<Battle::Entities::MobData>(pawn) &&
           !Manager()->GetComponentData<Battle::Entities::MobData>(pawn).IsDead();
  }
  void WaitForLivingPawn() {
    for (int i = 0; i < 1500 && !PawnAlive(); ++i) Frame();
    ASSERT_TRUE(PawnAlive()) << Journal();
  }
  InputData Input() const { return Manager()->GetComponentData<InputData>(controller->Pawn()); }
  void ClearInput() const {
    InputData input = Input();
    input.SetFlagSet1(0);
    input.SetFlagSet2(0);
    input.SetFlagSet3(0);
    Manager()->SetComponentData(controller->Pawn(), input);
  }

  void Start() {
    view = ReadyBattle();
    ASSERT_NE(view, nullptr) << Journal();
    controller = view->MainPlayerController();
    ASSERT_NE(controller, nullptr);
    auto* playerUI = dynamic_cast<PlayerUI*>(view->MainPlayerUI());
    ASSERT_NE(playerUI, nullptr);
    hud = playerUI->GetHud();
    ASSERT_NE(hud, nullptr);
    hudObject = hud->gameObject();
    settings = Common::Engine::Game::Settings();
    ASSERT_NE(settings, nullptr) << "the game root installs the player settings";
  }

  GameWorldView* view = nullptr;
  Spectator::PlayerController* controller = nullptr;
  Hud* hud = nullptr;
  Platform::GameObject* hudObject = nullptr;
  Common::Engine::GameSettings* settings = nullptr;
};

// The HUD's controls and what a tap on each asks of the pawn; null where the request depends on the
// pawn's state (fire, side moves, aim), which only the routing check covers.
struct ControlCase {
  const char* name;
  bool (InputData::*flag)() const;
};
const ControlCase Controls[] = {
    {"FireButton", nullptr},
    {"AimButton", nullptr},
    {"ReloadButton", nullptr},
    {"ExplosiveAmmoButton", &InputData::UseConsumable1},
    {"MedkitButton", &InputData::UseConsumable2},
    {"NanobotsButton", nullptr},  // the third consumable's flag has no reader
    {"DroneButton", &InputData::UseDrone},
    {"CoverButton", &InputData::ToggleCover},
    {"MoveLeft", nullptr},
    {"MoveRight", nullptr},
    {"ActivePerk1", &InputData::UsePerk1},
    {"ActivePerk2", &InputData::UsePerk2},
    {"ActivePerk3", &InputData::UsePerk3},
    {"PauseButton", &InputData::Pause},
    {"StatsButton", &InputData::OpenModeScores},
    {"OpenMapButton", nullptr},
};

TEST_F(BattleHudLayout, EveryShownControlHasItsOwnAreaAndItsTapReachesThePawn) {
  Start();
  if (HasFatalFailure()) return;
  ASSERT_EQ(settings->ZoomControls.Get(), ZoomControl::Slider) << "the default zoom control";

  const auto checkAll = [&](const char* mode) {
    // Every button counts its own clicks: a tap must raise exactly the tapped control's.
    std::map<std::string, int> clicks;
    std::vector<std::pair<Platform::Button*, Platform::UIEvent<>::Token>> tokens;
    std::vector<const ControlCase*> shown;
    for (const ControlCase& c : Controls) {
      Platform::GameObject* o = HudChild(c.name);
      ASSERT_NE(o, nullptr) << c.name;
      auto* button = o->GetComponent<Platform::Button>();
      ASSERT_NE(button, nullptr) << c.name;
      const std::string name = c.name;
      tokens.emplace_back(button, button->onClick.AddListener([&clicks, name] { ++clicks[name]; }));
      if (o->activeInHierarchy()) shown.push_back(&c);
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(Overlap(RectOf(*HudChild(shown[i]->name)), RectOf(*HudChild(shown[j]->name))))
            << mode << ": " << shown[i]->name << " and " << shown[j]->name << " share screen area";
    for (const ControlCase* c : shown) {
      WaitForLivingPawn();
      if (HasFatalFailure()) return;
      ClearInput();
      clicks.clear();
      const Platform::Rect r = RectOf(*HudChild(c->name));
      TapAt(r.min + r.size / 2.0f);
      // A control its state disables (a perk cooling down, a blocked side move) takes the tap and does
      // nothing; no other control may take it either way.
      if (!HudChild(c->name)->GetComponent<Platform::Button>()->interactable()) {
        EXPECT_TRUE(clicks.empty()) << mode << ": the tap on the disabled " << c->name << " went elsewhere";
        continue;
      }
      EXPECT_EQ(clicks[c->name], 1) << mode << ": " << c->name << " took its tap";
      EXPECT_EQ(clicks.size(), 1u) << mode << ": the tap on " << c->name << " reached another control";
      if (c->flag != nullptr) {
        EXPECT_TRUE((Input().*(c->flag))()) << mode << ": " << c->name << " set its request";
      }
      // The map button opens the battle map over the HUD: its close button takes it away again.
      if (std::string(c->name) == "OpenMapButton") {
        auto* map = dynamic_cast<BattleMapView*>(hud->GetBattleMapView());
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->IsShow()) << mode << ": the map button opened the map\n" << Journal();
        for (const Minimap::MapPanel* panel : map->MapPanels()) {
          if (!panel->gameObject()->activeSelf()) continue;
          for (Platform::Transform* child : panel->gameObject()->transform().Children())
            if (child->gameObject()->name == "CloseButton") {
              TapAt(RectOf(*child->gameObject()).min + RectOf(*child->gameObject()).size / 2.0f);
            }
        }
        EXPECT_FALSE(map->IsShow()) << mode << ": the close button closed the map";
      }
    }
    for (auto& [button, token] : tokens) button->onClick.RemoveListener(token);
  };

  EXPECT_FALSE(HudChild("AimButton")->activeSelf()) << "the slider aims in Slider mode";
  EXPECT_TRUE(HudChild("ZoomSlider")->activeSelf());
  EXPECT_FALSE(HudChild("MoveStick")->activeSelf()) << "the design toggle hides the move stick";
  checkAll("Slider");

  settings->ZoomControls.Set(ZoomControl::Fingers);
  Frame();
  EXPECT_TRUE(HudChild("AimButton")->activeSelf()) << "the aim button aims with finger zoom";
  EXPECT_FALSE(HudChild("ZoomSlider")->activeSelf());
  checkAll("Fingers");
  for (const auto& m : log.Messages())
    EXPECT_EQ(m.find("[ABinder] - Init Fail"), std::string::npos)
        << "every HUD binder finds its member: " << m;
  view->HardQuit();
  Frame();
}

// The far redirector passes what reaches it (the scope overlay's drags) to the controller's drag panel,
// and a HUD that goes away while a finger is still down on that panel lets go of the finger.
TEST_F(BattleHudLayout, TheFarRedirectorFeedsTheDragPanelWhichLetsGoWhenTheHudHides) {
  Start();
  if (HasFatalFailure()) return;
  WaitForLivingPawn();
  if (HasFatalFailure()) return;
  auto* redirector = dynamic_cast<UIDragRedirector*>(hud->GetFarHudDragPanelRedirector());
  ASSERT_NE(redirector, nullptr);
  auto* panel = dynamic_cast<HudDragPanel*>(redirector->DragReceiver());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel, controller->_hudDragPanel.Get()) << "the drag panel the controller turns the view with";
  Platform::PointerEventData finger;
  finger.pointerId = 3;
  finger.position = {900.0f, 500.0f};
  Platform::ExecuteEvents::PointerDown(*redirector->gameObject(), finger);
  EXPECT_EQ(panel->PointerCount(), 1);
  hudObject->SetActive(false);
  EXPECT_EQ(panel->PointerCount(), 0) << "no finger is left held on the hidden HUD";
  hudObject->SetActive(true);
  view->HardQuit();
  Frame();
}

TEST_F(BattleHudLayout, TheZoomSliderHoldsAimWithTheDefaultSettings) {
  Start();
  if (HasFatalFailure()) return;
  auto* slider = HudChild("ZoomSlider")->GetComponent<Platform::Slider>();
  ASSERT_NE(slider, nullptr);
  const auto aiming = [&] {
    return Manager()->GetComponentData<Battle::Entities::MobData>(controller->Pawn()).States.IsAim();
  };
  // Bots may kill the pawn or it may be on its way: try a few lives for a held aim of two seconds.
  bool held = false;
  for (int attempt = 0; attempt < 5 && !held; ++attempt) {
    WaitForLivingPawn();
    if (HasFatalFailure()) return;
    // After a death the HUD comes back only when the death window is answered: try the next life.
    if (!slider->gameObject()->activeInHierarchy() || !PawnAlive()) {
      for (int i = 0; i < 30; ++i) Frame();
      continue;
    }
    const Platform::Rect r = RectOf(*slider->gameObject());
    TapAt(r.min + r.size / 2.0f);  // a finger on the middle of the shipped slider
    EXPECT_FLOAT_EQ(slider->value(), 0.5f) << "the tap took the slider";
    EXPECT_FLOAT_EQ(hud->OpticalZoom(), slider->value()) << "the slider writes the HUD's zoom value\n"
                                                         << Journal();
    int onFrames = 0, frames = 0;
    for (int i = 0; i < 60 && PawnAlive(); ++i) {
      Frame();
      if (!PawnAlive()) break;
      if (!aiming() && onFrames == 0) continue;  // the request is on its way
      ++frames;
      onFrames += aiming();
    }
    held = frames >= 30 && onFrames == frames;
    slider->SetValue(0.0f);
    for (int i = 0; i < 10; ++i) Frame();
  }
  EXPECT_TRUE(held) << "aim taken through the slider stays on while the slider is up\n" << Journal();
  view->HardQuit();
  Frame();
}

// Every value and command of the HUD's view model reaches a widget of the shipped HUD: each bindable
// property has a binder reading it from the HUD, each command a button calling it; the object-valued
// properties (read by code) and the always-empty second defence slot are the exceptions.
TEST_F(BattleHudLayout, EveryValueAndCommandOfTheHudIsBoundInTheShippedHud) {
  Start();
  if (HasFatalFailure()) return;
  std::set<std::string> bound, called;
  for (const auto* binder : hudObject->GetComponentsInChildren<Lumora::Binding::ABinder>(true))
    if (binder->SourceComponent() == hud) bound.insert(binder->MemberName());
  for (const auto* call : hudObject->GetComponentsInChildren<Lumora::Binding::CallBinder>(true))
    if (call->_target.Get() == hud) called.insert(call->_methodName);
  const std::set<std::string> byCode = {"GameModeData", "PlayerUI", "FarHudDragPanelRedirector", "Aim",
                                        "BattleMapView", "Input", "IsRiffleLikeWeapon",
                                        "IsDefence2ConsEnable",
                                        // the final shot window reads the last victim from the HUD
                                        "LastVictimName", "LastVictimScore", "LastVictimTablePosition"};
  const Platform::ClassInfo* info = Platform::ComponentCatalogue().ClassOf(*hud);
  ASSERT_NE(info, nullptr);
  for (const Platform::PropertyInfo& p : info->OwnProperties()) {
    if (p.HasMarker(Platform::BindableMarker) && !byCode.contains(p.Name)) {
      EXPECT_TRUE(bound.contains(p.Name)) << p.Name << " is on no widget";
    }
  }
  for (const Platform::MethodInfo& m : info->OwnMethods()) {
    if (m.HasMarker(Platform::BindableMarker)) {
      EXPECT_TRUE(bound.contains(m.Name)) << m.Name << " is on no widget";
    }
    if (m.HasMarker(Platform::CallableMarker)) {
      EXPECT_TRUE(called.contains(m.Name)) << m.Name << " is on no button";
    }
  }
  // Values reach their texts: the pawn's health and the magazine as the HUD reads them.
  for (int i = 0; i < 20; ++i) Frame();
  WaitForLivingPawn();
  if (HasFatalFailure()) return;
  for (int i = 0; i < 10; ++i) Frame();  // a tenth-frame rebind
  const auto textOf = [&](std::initializer_list<const char*> path) {
    Platform::GameObject* o = hudObject;
    for (const char* name : path) {
      Platform::GameObject* next = nullptr;
      for (Platform::Transform* child : o->transform().Children())
        if (child->gameObject()->name == name) next = child->gameObject();
      if (next == nullptr) return std::string("<no ") + name + ">";
      o = next;
    }
    return o->GetComponent<Platform::TextLabel>()->text();
  };
  if (PawnAlive()) {
    EXPECT_EQ(textOf({"Status", "Health"}), std::to_string(hud->Health()));
    EXPECT_EQ(textOf({"Status", "HealthMax"}), std::to_string(hud->HealthMax()));
    EXPECT_EQ(textOf({"ReloadButton", "Ammo"}), std::to_string(hud->Ammo()));
    EXPECT_EQ(textOf({"ReloadButton", "TotalAmmo"}), std::to_string(hud->TotalAmmo()));
    EXPECT_EQ(textOf({"TargetDistance"}), hud->TargetDistance());
  }

  // The render-quality control reads the shipped frame-rate display; the toasts have their queues.
  ASSERT_NE(hud->_fpsDisplay.Get(), nullptr);
  EXPECT_EQ(hud->_fpsDisplay->gameObject()->name, "FpsDisplay");
  auto* streaks = dynamic_cast<UINotificationQueue*>(hud->_killStreaksNotify.Get());
  ASSERT_NE(streaks, nullptr);
  EXPECT_NE(dynamic_cast<UINotificationQueue*>(hud->_contractsNotify.Get()), nullptr);
  EXPECT_NE(hud->GetAim(), nullptr) << "the crosshair";
  // A head shot's kill-streak bit becomes a toast on the shipped queue and its text (the HUD reads the
  // bits only while it has a pawn).
  WaitForLivingPawn();
  if (HasFatalFailure()) return;
  const Platform::Entity self = controller->PlayerEntity();
  Battle::PlayerData data = Manager()->GetComponentData<Battle::PlayerData>(self);
  data.SetKillStreaks(1u << 5);  // Headshot
  Manager()->SetComponentData(self, data);
  for (int i = 0; i < 60 && streaks->Message().empty(); ++i) Frame();
  EXPECT_NE(streaks->Message().find("Killstreaks/Headshot"), std::string::npos) << streaks->Message();
  EXPECT_EQ(textOf({"KillStreaksNotify", "Message"}), streaks->Message());
  const auto* clips = streaks->gameObject()->GetComponent<Platform::Animation>();
  ASSERT_NE(clips, nullptr);
  EXPECT_TRUE(clips->IsPlaying(streaks->_animationIn)) << "the toast comes in with its clip";
  view->HardQuit();
  Frame();
}

// The battle overlay of the shipped battle world: the HUD's pause button opens its pause menu, the menu
// opens the in-battle settings, whose zoom control switches the HUD from the slider to the aim button at
// once, and both close again.
TEST_F(BattleHudLayout, ThePauseMenuOpensTheInBattleSettingsWhoseZoomControlTheHudFollows) {
  Start();
  if (HasFatalFailure()) return;
  auto* world = dynamic_cast<WorldUI*>(view->_worldUI.Get());
  ASSERT_NE(world, nullptr) << "the battle world carries its overlay";
  GamePauseMenu* menu = world->GetGamePauseMenu();
  ASSERT_NE(menu, nullptr);
  auto* settingsWindow = dynamic_cast<GameSettingsWindow*>(world->GameSettings());
  ASSERT_NE(settingsWindow, nullptr);
  const auto tap = [](Platform::GameObject& o) {
    const Platform::Rect r = o.GetComponent<Platform::RectTransform>()->WorldRect();
    TapAt(r.min + r.size / 2.0f);
  };
  const auto find = [](Platform::GameObject& under, const std::string& name) -> Platform::GameObject* {
    for (Platform::Transform* t : under.GetComponentsInChildren<Platform::Transform>(true))
      if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
  };
  WaitForLivingPawn();
  if (HasFatalFailure()) return;
  tap(*HudChild("PauseButton"));
  for (int i = 0; i < 3 && !menu->IsOpened(); ++i) Frame();
  ASSERT_TRUE(menu->IsOpened()) << "the pause request reached the overlay\n" << Journal();

  Frame();  // the menu's opening frame ends
  tap(*find(*menu->gameObject(), "SettingsButton"));
  Frame();

  ASSERT_TRUE(settingsWindow->IsOpened());
  Platform::GameObject* zoomRow = find(*settingsWindow->gameObject(), "ZoomControl");
  ASSERT_NE(zoomRow, nullptr);
  auto* zoom = find(*zoomRow, "Slider")->GetComponent<Platform::Slider>();
  EXPECT_FLOAT_EQ(zoom->value(), 1.0f) << "the control shows the stored Slider mode";
  zoom->SetValue(0.0f);  // the player picks finger zoom
  EXPECT_EQ(settings->ZoomControls.Get(), ZoomControl::Fingers) << "stored at once";
  Frame();
  EXPECT_TRUE(HudChild("AimButton")->activeSelf());
  EXPECT_FALSE(HudChild("ZoomSlider")->activeSelf());
  auto* fps = find(*find(*settingsWindow->gameObject(), "ShowFps"), "Toggle");
  tap(*fps);
  EXPECT_TRUE(settings->ShowFps.Get()) << "a toggle tap stores its setting";
  Frame();
  EXPECT_TRUE(HudChild("FpsDisplay")->activeSelf());

  tap(*find(*settingsWindow->gameObject(), "CloseButton"));
  Frame();
  EXPECT_FALSE(settingsWindow->IsOpened());
  if (!menu->IsOpened()) world->OpenPauseMenu();  // the settings may have replaced the menu
  Frame();
  tap(*find(*menu->gameObject(), "ResumeButton"));
  Frame();
  EXPECT_FALSE(menu->IsOpened());
  for (const auto& m : log.Messages()) EXPECT_EQ(m.find("[ABinder] - Init Fail"), std::string::npos) << m;
  view->HardQuit();
  Frame();
}

// The controller opens the death window through the HUD bridge with the killer's player entity: the window
// keeps it and the time of death, so it names the killer and counts the respawn down from the death.
TEST_F(BattleHudLayout, TheDeathWindowOpensWithItsKillerAndTimeOfDeath) {
  Start();
  if (HasFatalFailure()) return;
  const Platform::Entity self = controller->PlayerEntity();
  Platform::Entity killer;
  std::string killerName;
  for (const Platform::Entity e : Manager()->GetAllEntities())
    if (e != self && Manager()->HasComponent<Battle::PlayerData>(e)) {
      killer = e;
      killerName = Manager()->GetComponentData<Battle::PlayerData>(e).Nickname();
      break;
    }
  ASSERT_FALSE(killer.IsNull()) << "the bot match has other players";
  ASSERT_FALSE(killerName.empty());
  for (int i = 0; i < 45; ++i) Frame();  // well into the match: the countdown must not start at 0
  auto* bridge = view->MainPlayerUI()->gameObject()->GetComponent<BattleHudPlayerUI>();
  ASSERT_NE(bridge, nullptr);
  bridge->OpenDeathWindow(killer);  // what the controller calls when its pawn dies
  auto* window =
      dynamic_cast<Lumora::UI::DeathWindow*>(dynamic_cast<PlayerUI*>(view->MainPlayerUI())->DeathWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsOpened());
  EXPECT_EQ(window->KillerName(), killerName);
  Frame();
  Platform::GameObject* label = nullptr;
  for (Platform::Transform* child : window->gameObject()->transform().Children())
    if (child->gameObject()->name == "KillerName") label = child->gameObject();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<Platform::TextLabel>()->text(), killerName)
      << "the shipped window shows the killer";
  EXPECT_NE(window->TimeToRespawn(), "00:00") << "counted from the death, not from the match start";
  view->HardQuit();
  Frame();
}

}  // namespace
}  // namespace Korvane::View::UI
