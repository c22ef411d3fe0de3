// Fixture of the HUD over an offline client battle: the offline battle with the binding, widget and HUD
// classes registered and the player settings installed as the program's start-up does, so the battle
// spawns the shipped HUD as the controllers' window manager. Tests only.
#pragma once

#include "core/game_settings.h"
#include "game/game_view.h"
#include "ui/hud/hud_classes.h"
#include "ui/lobby/shell/lobby_classes.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binding/binding_classes.h"
#include "uikit/widgets/widget_classes.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/offline_battle_test_support_test.h"

namespace Korvane::View::UI::Testing {

class OfflineHudTest : public View::Testing::OfflineBattleTest {
 protected:
  void SetUp() override {
    OfflineBattleTest::SetUp();
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Lumora::UI::RegisterWidgetClasses();
    RegisterHudClasses();
    RegisterGameRootViewClasses();  // the localized static texts
    RegisterLobbyShellClasses();    // the overlay's popups
  }
  void BeforeGameRootBoots() override { Common::Engine::InstallSettingsFactory(); }  // as main does
  void TearDown() override {
    Spectator::PlayerControllerUI::Factory = nullptr;
    GameWorldView::OverlayFactory = nullptr;
    OfflineBattleTest::TearDown();
  }
};

}  // namespace Korvane::View::UI::Testing
