// Tests of the battle's overlay manager: the lost-connection popup and its quit request on real time, the
// leave popup's precedence, the pause menu's leave popups and the reward conditions panel's onboarding rule.
#include "ui/hud/windows/world_ui.h"

#include <gtest/gtest.h>

#include "core/common_game.h"
#include "platform/clock.h"
#include "profile/store/player_profile.h"
#include "ui/hud/hud_test_support_test.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::UI {
namespace {

// Builds a whole overlay by hand, with the desktop, the pause menu and three popups, and drives it
// one Frame at a time against the fixture's battle context.
class WorldUITest : public Testing::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The root stays inactive until the references are wired, so the manager's first frames
    // already find its canvas, menu and popups.
    Platform::GameObject* root = Make("WorldUI", nullptr, false);
    canvas = root->AddComponent<Platform::Canvas>();
    world = root->AddComponent<WorldUI>();
    world->_canvasContainer = canvas;
    desktop = Make("Desktop", root, false)->AddComponent<WorldUIDesktopWindow>();
    world->SetDesktop(*desktop);
    menu = Make("PauseMenu", root, false)->AddComponent<GamePauseMenu>();
    world->_gamePauseMenu = menu;
    lost = Popup("ConnectionLost", root);
    leaveOnline = Popup("LeaveOnline", root);
    leaveOffline = Popup("LeaveOffline", root);
    world->_connectionLostPopup = lost;
    // The manager and the pause menu share one online leave popup; the precedence rule depends on
    // the manager watching the popup that the menu opens.
    world->_leavePopupOnlne = leaveOnline;
    menu->_leavePopupOnline = leaveOnline;
    menu->_leavePopupOffline = leaveOffline;
    root->SetActive(true);
    // The callback captures this, so TearDown has to remove it before the fixture goes away.
    notices = Common::Engine::Game::AddGameLog(
        [this](Common::Engine::GameNotificationType, const std::string&) { ++posted; });
    Frame();
  }
  void TearDown() override {
    Common::Engine::Game::RemoveGameLog(notices);
    HudTest::TearDown();
  }
  ChoosePopupView* Popup(const std::string& name, Platform::GameObject* parent) {
    return Make(name, parent, false)->AddComponent<ChoosePopupView>();
  }
  int QuitRequests() const {
    // Counts the entries that the battle context records for a lost-connection quit, which tells
    // one request from several.
    return static_cast<int>(std::count(battle.calls.begin(), battle.calls.end(), "quit on lost connect"));
  }

  Platform::Canvas* canvas = nullptr;
  WorldUI* world = nullptr;
  WorldUIDesktopWindow* desktop = nullptr;
  GamePauseMenu* menu = nullptr;
  ChoosePopupView *lost = nullptr, *leaveOnline = nullptr, *leaveOffline = nullptr;
  Lumora::EventToken notices = 0;
  int posted = 0;
};

TEST_F(WorldUITest, LostConnectionShowsThePopupAndRequestsTheQuitOnceAfterFortyRealSeconds) {
  Platform::Clock::Default().SetTimeScale(0.0f);  // a paused game still counts real time
  battle.connectionLost = true;
  // This frame shows the popup and sets the deadline 40 seconds ahead.
  Frame();
  EXPECT_TRUE(lost->gameObject()->activeSelf()) << "shown on the first frame";
  // Reaches 39 of the 40 seconds, just short of the deadline.
  for (int i = 0; i < 39; ++i) Frame(1.0);
  EXPECT_EQ(QuitRequests(), 0);
  // Now 40.5 seconds in: the request and the first notice go out, and the next deadline becomes
  // 80.5.
  Frame(1.5);
  EXPECT_EQ(QuitRequests(), 1);
  EXPECT_EQ(posted, 1);
  // Runs on to 81.5 seconds, past the second deadline once, so one more notice is expected.
  for (int i = 0; i < 41; ++i) Frame(1.0);
  EXPECT_EQ(QuitRequests(), 1) << "the leave results go in once";
  EXPECT_EQ(posted, 2) << "the repeat posts only the notice";

  battle.connectionLost = false;
  Frame();
  EXPECT_FALSE(lost->gameObject()->activeSelf());
  // The default clock is shared, so its scale is put back for the tests that follow.
  Platform::Clock::Default().SetTimeScale(1.0f);
}

TEST_F(WorldUITest, AnOpenLeavePopupSuppressesTheConnectionLostPopup) {
  battle.connectionLost = true;
  leaveOnline->gameObject()->SetActive(true);
  // Fifty seconds is longer than the 40-second wait, so a countdown running behind the leave popup
  // would show up as a quit request.
  for (int i = 0; i < 50; ++i) Frame(1.0);
  EXPECT_FALSE(lost->gameObject()->activeSelf());
  EXPECT_EQ(QuitRequests(), 0);
}

TEST_F(WorldUITest, TheCanvasTakesTheFirstBattleCamera) {
  Platform::GameObject* player = Make("Player");
  auto* camera = player->AddComponent<Platform::Camera>();
  player->AddComponent<Spectator::CameraController>()->_camera = camera;
  // No controller existed during set-up, so the canvas is still without a camera and this update
  // searches the scene.
  Frame();
  EXPECT_EQ(canvas->worldCamera.Get(), camera);
}

TEST_F(WorldUITest, LeavingAsksThroughThePopupOfTheGamesKind) {
  // Both kinds of game end in the same "online quit" call; only the popup that asks differs.
  for (const bool offline : {false, true}) {
    battle.offline = offline;
    menu->LeaveWorld();
    ChoosePopupView* shown = offline ? leaveOffline : leaveOnline;
    ASSERT_TRUE(shown->gameObject()->activeSelf()) << offline;
    ASSERT_TRUE(shown->GetData().MessageParams.has_value());
    EXPECT_EQ(shown->GetData().MessageParams->size(), 1u);
    shown->RightСhoice();
    EXPECT_EQ(battle.calls.back(), "online quit");
  }
  world->ExitToLobby();
  EXPECT_EQ(battle.calls.back(), "hard quit");
}

TEST_F(WorldUITest, ANewPlayerSeesNoRewardConditionsPanel) {
  // An empty profile has no matches played, which the onboarding rule turns away before the flag
  // is raised.
  auto profile = Profile::Store::PlayerProfile::CreateEmpty();
  battle.profile = &profile;
  desktop->ShowMatchRewards();
  // The extra frame gives a fade the chance to move the alpha, so the zero below shows that none
  // was started.
  Frame();
  EXPECT_FALSE(desktop->IsShowMatchRewards());
  EXPECT_EQ(desktop->MatchRewardsAlpha(), 0.0f);
}

}  // namespace
}  // namespace Korvane::View::UI
