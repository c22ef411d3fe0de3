// The onboarding hooks as the client installs them: a pawn's shot notice is that of its enabled character
// view, the HUD's drag panel reaches every hint manager of the loaded scenes, and the lobby's player counts
// as onboarding while played matches are below the onboarding group's count; the onboarding menu scene
// laid over the lobby's home window watches that window and passes its play button's clicks on.
#include "tools/onboarding/onboarding_scenes.h"

#include <gtest/gtest.h>

#include "platform/ui_execute_events.h"
#include "platform/ui_widgets.h"
#include "profile/store/player_profile.h"
#include "tools/onboarding/onboarding_battle_fixture_test.h"
#include "tools/onboarding/trigger_catalogue.h"
#include "tools/onboarding/ui_hints.h"
#include "ui/hud/hud/hud.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/lobby_widgets.h"
#include "view/battle/characters/mob_view.h"

namespace Korvane::View::Triggers {
namespace {

class OnboardingScenesTest : public Testing::OnboardingBattleTest {
 protected:
  void SetUp() override {
    OnboardingBattleTest::SetUp();
    InstallOnboardingHooks();
  }
  void TearDown() override {
    View::UI::HudHooks::SetHintDragRedirectors = nullptr;
    View::UI::LobbyRoot::Internal::ResetForTests();
    OnboardingBattleTest::TearDown();
  }
};

TEST_F(OnboardingScenesTest, APawnsShotNoticeIsThatOfItsEnabledCharacterView) {
  const Platform::Entity pawn = Pawn({.session = 0});
  EXPECT_EQ(OnboardingViews::ShotSource(pawn).Owner, nullptr) << "no view yet";
  auto* view = Platform::GameObject::Create("Body", &scenes.ActiveScene())->AddComponent<Entities::MobView>();
  view->SetEntity(pawn);
  const PawnShotSource source = OnboardingViews::ShotSource(pawn);
  EXPECT_EQ(source.Owner, view);
  EXPECT_EQ(source.Shooted, &view->Shooted);
  view->gameObject()->SetActive(false);
  EXPECT_EQ(OnboardingViews::ShotSource(pawn).Shooted, nullptr) << "a disabled view is not the pawn's";
  view->SetEntity({});
}

TEST_F(OnboardingScenesTest, TheHudsDragPanelReachesTheHintManagersOfEveryLoadedScene) {
  // The client's scenes: the battle's and the onboarding scene loaded beside it.
  Platform::SceneManager& main = Platform::SceneManager::Main();
  std::vector<UI::Hints::UIHintManager*> managers;
  for (const char* name : {"Battle", "Onboarding.Battle"})
    managers.push_back(Platform::GameObject::Create("Hints", &main.CreateScene(name))
                           ->AddComponent<UI::Hints::UIHintManager>());
  auto* panel = Platform::GameObject::Create("DragPanel", &main.ActiveScene())
                    ->AddComponent<View::UI::UIDragRedirector>();
  ASSERT_TRUE(View::UI::HudHooks::SetHintDragRedirectors);
  View::UI::HudHooks::SetHintDragRedirectors(panel);
  for (UI::Hints::UIHintManager* manager : managers) {
    ASSERT_NE(manager->Blocker(), nullptr);
    auto* redirector = manager->Blocker()->GetComponent<View::UI::UIDragRedirector>();
    ASSERT_NE(redirector, nullptr) << manager->gameObject()->scene()->name();
    EXPECT_EQ(redirector->DragReceiver(), panel);
  }
  Platform::SceneManager::ResetMainForTests();
}

TEST_F(OnboardingScenesTest, TheLobbysPlayerIsOnboardingWhilePlayedMatchesAreBelowTheGroupsCount) {
  EXPECT_FALSE(OnboardingScenes::IsOnboardingPlayer()) << "no profile";
  auto profile = Profile::Store::PlayerProfile::CreateEmpty();
  View::UI::LobbyRoot::Internal::Cache = &profile;
  struct Case {
    std::uint32_t wins, looses;
    bool onboarding;
  };
  // The shipped onboarding group holds two matches.
  for (const Case c : {Case{0, 0, true}, Case{1, 0, true}, Case{1, 1, false}, Case{0, 5, false}}) {
    profile.StatsMut().Wins = c.wins;
    profile.StatsMut().Looses = c.looses;
    EXPECT_EQ(OnboardingScenes::IsOnboardingPlayer(), c.onboarding) << c.wins << "+" << c.looses;
  }
}

TEST_F(OnboardingScenesTest, TheMenuSceneWatchesTheLobbysHomeWindowAndPressesItsPlayButton) {
  Platform::SceneManager& main = Platform::SceneManager::Main();
  const auto ui = [](const char* name, Platform::Scene* scene, Platform::GameObject* parent, glm::vec2 at,
                     glm::vec2 size) {
    Platform::GameObject* o = Platform::GameObject::Create(name, scene);
    if (parent != nullptr) o->transform().SetParent(&parent->transform());
    auto* rect = o->AddComponent<Platform::RectTransform>();
    rect->anchoredPosition = at;
    rect->sizeDelta = size;
    return o;
  };
  // The lobby: its home window with a play button at the bottom centre of a 1920 x 1080 screen.
  Platform::GameObject* homeObject =
      ui("Home", &main.CreateScene("1.MainMenu"), nullptr, {960, 540}, {1920, 1080});
  auto* home = homeObject->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  Platform::GameObject* play = ui("PlayButton", nullptr, homeObject, {0, -410}, {360, 120});
  int played = 0;
  play->AddComponent<Platform::Button>()->onClick.AddListener([&played] { ++played; });
  // The onboarding menu: its own root window, a play button elsewhere that carries the trigger, a skip.
  Platform::Scene& overlay = main.CreateScene("Onboarding.MainMenu");
  Platform::GameObject* menu = ui("OnboardingMenu", &overlay, nullptr, {960, 540}, {1920, 1080});
  auto* own = menu->AddComponent<Lumora::UI::SimpleOpenUIWindow>();
  Platform::GameObject* standIn = ui("PlayButton", nullptr, menu, {700, -400}, {300, 100});
  standIn->AddComponent<Platform::Button>();
  auto* trigger = standIn->AddComponent<OpenWindowTrigger>();
  Platform::GameObject* skip = ui("Skip", nullptr, menu, {190, -60}, {60, 40});
  skip->AddComponent<Platform::Button>();
  ASSERT_EQ(trigger->Window.Get(), own) << "the nearest window above it";

  OnboardingScenes::LayOverLobby(overlay, *home);
  EXPECT_EQ(trigger->Window.Get(), home);
  const Platform::Rect placed = standIn->GetComponent<Platform::RectTransform>()->WorldRect();
  const Platform::Rect real = play->GetComponent<Platform::RectTransform>()->WorldRect();
  EXPECT_EQ(placed.min, real.min);
  EXPECT_EQ(placed.size, real.size);
  EXPECT_EQ(skip->GetComponent<Platform::RectTransform>()->anchoredPosition, glm::vec2(190, -60))
      << "a button the home window lacks stays";
  Platform::PointerEventData data;
  Platform::ExecuteEvents::PointerClick(*standIn, data);
  EXPECT_EQ(played, 1) << "the stand-in's click reaches the lobby's button";
  play->SetActive(false);
  Platform::ExecuteEvents::PointerClick(*standIn, data);
  EXPECT_EQ(played, 1) << "a hidden lobby button takes no click";
  Platform::SceneManager::ResetMainForTests();
}

}  // namespace
}  // namespace Korvane::View::Triggers
