// The shipped onboarding scenes played through their actions: in the battle, the match start turns the
// local pawn toward the enemy on both sides of an in-process host and frees the tips button, whose tap
// shows the wind tip, and the first kill has the enemy return fire on the host so the pawn is hurt below
// the medkit advice's level; over the lobby, the help button shows the play-button tip again.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "battle/combat/mob_hit_system.h"
#include "core/content_loader.h"
#include "platform/folders.h"
#include "platform/ui_event_system.h"
#include "platform/ui_execute_events.h"
#include "platform/ui_widgets.h"
#include "tools/onboarding/onboarding_battle_fixture_test.h"
#include "tools/onboarding/onboarding_test_fixture_test.h"
#include "tools/onboarding/trigger_actions.h"
#include "tools/onboarding/trigger_catalogue.h"
#include "tools/onboarding/ui_hints.h"
#include "uikit/binding/binder.h"
#include "uikit/widgets/ui_manager.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Triggers {
namespace {

using Battle::EntitiesWorld;
using Platform::Entity;

std::string Shipped(const std::string& key) {
  std::ifstream file(Common::Core::BuiltInContentLoader::BundleFilePath(key, "scenes"));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

Platform::GameObject* Find(Platform::Scene& scene, const std::string& name) {
  for (Platform::GameObject* root : scene.GetRootGameObjects())
    for (Platform::Transform* t : root->GetComponentsInChildren<Platform::Transform>(true))
      if (t->gameObject()->name == name) return t->gameObject();
  return nullptr;
}

bool Tap(Platform::GameObject& target) {
  Platform::PointerEventData data;
  return Platform::ExecuteEvents::PointerDown(target, data) && Platform::ExecuteEvents::PointerUp(target, data) &&
         Platform::ExecuteEvents::PointerClick(target, data);
}

UI::Hints::UIHintManager& Hints(Platform::Scene& scene) {
  return *scene.GetRootGameObjects().front()->GetComponent<UI::Hints::UIHintManager>();
}

std::string ShownHint(Platform::Scene& scene) {
  const UI::Hints::UIHintWidget* widget = Hints(scene).CurrentHint();
  return widget != nullptr && widget->HintSettings() != nullptr ? widget->HintSettings()->name() : "";
}

class OnboardingBattleFlow : public Testing::OnboardingBattleTest {
 protected:
  void SetUp() override {
    OnboardingBattleTest::SetUp();
    Platform::Folders::SetStreamingAssetsPath(
        (std::filesystem::path(KORVANE_CONTENT_DIR) / "streaming_assets").string());
    Lumora::Binding::ABinder::LocalizerFunc = [](const std::string& key) { return key; };
    OnboardingBattle::Internal::SetInputSendEnabled = [this](bool on) { inputSwitches.push_back(on); };
    // The local player in slot 0 of both sessions, its enemy ahead on the right (yaw 45).
    hostPawn = Pawn({.session = 1, .position = {0, 0, 0}});
    hostEnemy = Pawn({.session = 1, .position = {10, 0, 10}, .team = 1});
    clientPawn = Pawn({.session = 0, .position = {0, 0, 0}});
    clientEnemy = Pawn({.session = 0, .position = {10, 0, 10}, .team = 1});
    localId = Mob(clientPawn, 0).Id();
    // The world view only as the triggers read it: ready for play, raising the battle's deaths.
    worldObject = Platform::GameObject::Create("WorldView", &scenes.ActiveScene());
    worldObject->SetActive(false);
    view = worldObject->AddComponent<GameWorldView>();
    view->IsReadyForPlay = true;
    OnboardingBattle::Internal::WorldView = [this] { return view; };
    onboarding = &scenes.LoadSceneFromJson("Onboarding.Battle", Shipped("Onboarding.Battle"),
                                         Platform::LoadSceneMode::Additive);  // beside the battle
    Step(0.0);
  }
  void TearDown() override {
    scenes.UnloadScene(*onboarding);
    Step(0.0);
    Platform::DestroyImmediate(worldObject);
    Lumora::Binding::ABinder::ResetStaticsForTests();
    OnboardingBattleTest::TearDown();
  }
  void Steps(int n, double seconds = 0.1) {
    for (int i = 0; i < n; ++i) Step(seconds);
  }
  std::size_t HitEvents(Platform::EntityManager& manager) {
    return manager.CreateEntityQuery<Battle::Entities::HitComponent>().CalculateEntityCount();
  }

  Entity hostPawn, hostEnemy, clientPawn, clientEnemy;
  Platform::GameObject* worldObject = nullptr;
  GameWorldView* view = nullptr;
  Platform::Scene* onboarding = nullptr;
  std::vector<bool> inputSwitches;
};

TEST_F(OnboardingBattleFlow, TheMatchStartAimsAtTheEnemyAndFreesTheTipsButton) {
  Platform::GameObject* tips = Find(*onboarding, "TipsButton");
  ASSERT_NE(tips, nullptr);
  auto* button = tips->GetComponent<Platform::Button>();
  EXPECT_FALSE(button->interactable()) << "locked until the match starts";

  Steps(12);  // the start trigger's one-second delay, then the turn at 60 degrees a second
  EXPECT_EQ(ShownHint(*onboarding), "MatchStartHint");
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(inputSwitches, std::vector<bool>{false}) << "input held back while the pawn turns";
  Steps(10);
  EXPECT_NEAR(Mob(hostPawn).BodyAngle, 45.0f, 1e-3f) << "the host pawn faces the enemy";
  EXPECT_NEAR(Mob(clientPawn, 0).BodyAngle, 45.0f, 1e-3f) << "and so does the client's";
  EXPECT_EQ(inputSwitches, (std::vector<bool>{false, true}));

  Steps(3);  // past the button's first moments on screen
  EXPECT_TRUE(Tap(*tips));
  Step();
  EXPECT_EQ(ShownHint(*onboarding), "TipsHint") << "the tip replaces the start hint";
  ASSERT_NE(Hints(*onboarding).CurrentHint(), nullptr);
  EXPECT_EQ(Hints(*onboarding).CurrentHint()->DescriptionKey(), "Tips/Wind");
}

TEST_F(OnboardingBattleFlow, TheFirstKillHasTheEnemyReturnFireOnTheHost) {
  Steps(70);  // the start, its turn and its hint
  const Entity localPlayer = EntitiesWorld::GetPlayerFromId(localId);
  const Entity enemyPlayer = EntitiesWorld::GetPlayerFromId(Mob(clientEnemy, 0).Id());
  ASSERT_FALSE(localPlayer.IsNull());
  ASSERT_EQ(HitEvents(Server()), 0u);
  view->MobDied.Raise(enemyPlayer, localPlayer, Battle::Entities::MobDeathEvent{});
  Step();  // the kill trigger's short delay
  ASSERT_EQ(HitEvents(Server()), 1u) << "the hit the host applies";
  ASSERT_EQ(HitEvents(Client()), 1u) << "the hit the client shows";
  EXPECT_EQ(Find(*onboarding, "KillHint")->GetComponent<KillTrigger>()->FireCount(), 1);

  server->GetExistingSystem<Battle::Shooting::Shooting_MobHitSystem>()->Update();
  const Battle::Entities::MobData pawn = Mob(hostPawn);
  EXPECT_LT(static_cast<float>(pawn.Health()) / static_cast<float>(pawn.Stats.MaxHealth()), 0.4f)
      << "below the medkit advice's health level";
  EXPECT_GT(pawn.Health(), 0) << "hurt, not killed";
}

class OnboardingMenuFlow : public Testing::OnboardingTest {
 protected:
  void SetUp() override {
    OnboardingTest::SetUp();
    Lumora::Binding::ABinder::LocalizerFunc = [](const std::string& key) { return key; };
  }
  void TearDown() override {
    Lumora::Binding::ABinder::ResetStaticsForTests();
    OnboardingTest::TearDown();
  }
  void Frames(int n, double seconds) {
    for (int i = 0; i < n; ++i) Frame(seconds);
  }
  // A finger's tap: down in one frame, up and click in the next (a press and its click in one frame
  // would also count as a tap on the tip the click shows, which closes on any press).
  bool TapOverFrames(Platform::GameObject& target) {
    Platform::PointerEventData data;
    const bool down = Platform::ExecuteEvents::PointerDown(target, data);
    Frame();
    return down && Platform::ExecuteEvents::PointerUp(target, data) &&
           Platform::ExecuteEvents::PointerClick(target, data);
  }
};

TEST_F(OnboardingMenuFlow, TheHelpButtonShowsThePlayButtonTipAgain) {
  Platform::Scene& menu = _scenes.LoadSceneFromJson("Onboarding.MainMenu", Shipped("Onboarding.MainMenu"));
  Frames(5, 0.1);
  EXPECT_EQ(ShownHint(menu), "") << "no first match played: the play button's hint waits";
  Platform::GameObject* help = Find(menu, "OnboardingHelpButton");
  ASSERT_NE(help, nullptr);
  auto* trigger = Find(menu, "PlayTip")->GetComponent<TriggerBase>();
  EXPECT_TRUE(TapOverFrames(*help));
  Frame();
  EXPECT_EQ(trigger->FireCount(), 1);
  EXPECT_EQ(ShownHint(menu), "PlayTip");
  Frames(6, 0.1);  // past the button's guard against double taps
  // The next press closes the tip (it is informational); its click shows it again.
  EXPECT_TRUE(TapOverFrames(*help)) << "shown again on every tap";
  Frame();
  EXPECT_EQ(ShownHint(menu), "PlayTip");
  EXPECT_EQ(trigger->FireCount(), 2);
  _scenes.UnloadScene(menu);
  Frame();
}

}  // namespace
}  // namespace Korvane::View::Triggers
