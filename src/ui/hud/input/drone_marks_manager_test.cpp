// Tests of the drone marks: marks over spotted characters (none behind the camera, pinned inside the
// side edges), the own-character warning's delay, the mark-everyone mode and the pool.
#include "ui/hud/input/drone_marks_manager.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "ui/hud/input/input_test_support_test.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/pawn_view_access.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::PlayerId;

// The fixture puts a DroneMarksManager with a one-sprite template and a warning label under the
// test HUD; the tests then edit the own mob's MobData, run frames and check which sprites and
// labels are on. A mark needs three things that are set up separately: the spawn event, a slot set
// by Spot or the mark-everyone switch, and an enabled view made by AddCharacter.
class DroneMarks : public Testing::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // Built inactive so that the template and warning are assigned before activation lets Awake
    // run; Awake then has an active warning to hide.
    Platform::GameObject* object = Make("DroneMarks", hudObject, false);
    marks = object->AddComponent<DroneMarksManager>();
    Platform::GameObject* mark = Make("Mark", object, false);
    Make("Sprite", mark)->AddComponent<Platform::Image>();
    marks->DroneMarkTemplate = &mark->transform();
    warning = Make("Warning", object)->AddComponent<Platform::TextLabel>();
    marks->DroneWarning = warning;
    camera->isMainCamera = true;
    object->SetActive(true);
  }
  void TearDown() override {
    // Views are looked up through a static MobView call, so its state is reset to keep one test's
    // views out of the next.
    Entities::MobView::Internal::ResetForTests();
    InputTest::TearDown();
  }
  // Another character whose head stands at the point, with its enabled view.
  PlayerId AddCharacter(glm::vec3 head) {
    const glm::vec3 feet =
        head - glm::vec3(0, Spectator::PawnViewAccess::EyeHeight, 0);  // the view follows it
    const Platform::Entity mob = AddMob(0, feet);
    Platform::GameObject* object = Make("View", nullptr, false);
    object->transform().localPosition = feet;
    object->AddComponent<Entities::MobView>()->SetEntity(mob);
    object->SetActive(true);
    return Store().GetComponentData<MobData>(mob).Id();
  }
  void Spawned() { hud->MyMobSpawned.Raise(playerEntity, pawn); }
  void Spot(PlayerId id) {
    EditMob([id](MobData& mob) { mob.DroneTargets[id.Player()] = true; });
  }
  // The shown marks' positions, in pool order.
  std::vector<glm::vec2> Shown() const {
    std::vector<glm::vec2> out;
    for (const auto& [id, mark] : marks->_marksPool) {
      Platform::Transform* t = mark.Get();
      // Hidden marks stay in the pool, so being shown is judged by the sprite's enabled flag, not
      // by presence.
      if (t != nullptr && t->GetChild(0)->gameObject()->GetComponent<Platform::Image>()->enabled())
        out.emplace_back(t->localPosition);
    }
    return out;
  }
  DroneMarksManager* marks = nullptr;
  Platform::TextLabel* warning = nullptr;
};

TEST_F(DroneMarks, NothingIsMarkedBeforeTheFirstSpawn) {
  hud->SetEnabled(false);  // the HUD tells of the spawn in its update
  SpawnPawn();
  Spot(AddCharacter({0, 0, 10}));
  // The slot is set and the view exists, yet LateUpdate returns early while _myPlayer is null.
  Frame();
  EXPECT_TRUE(marks->_marksPool.empty());
  EXPECT_FALSE(warning->gameObject()->activeSelf()) << "hidden at wake-up";
}

TEST_F(DroneMarks, SpottedCharactersAreMarkedExceptBehindTheCameraAndPinnedInsideTheSides) {
  SpawnPawn();
  Spawned();
  Spot(AddCharacter({0, 0, 10}));    // straight ahead: the centre
  Spot(AddCharacter({0, 0, -10}));   // behind: no mark
  Spot(AddCharacter({100, 0, 1}));   // far right
  Spot(AddCharacter({-100, 0, 1}));  // far left
  AddCharacter({0, 1, 10});          // not spotted
  Frame();
  // 950 is the side edge at 960 less the EdgeInset of 10. The character behind the camera takes no
  // pool entry, hence three marks for four spotted.
  EXPECT_EQ(Shown(), (std::vector<glm::vec2>{{0, 0}, {950, 0}, {-950, 0}}));
  EditMob([](MobData& mob) { mob.DroneTargets = {}; });
  Frame();
  EXPECT_TRUE(Shown().empty()) << "unspotted marks hide; the pool keeps them";
  EXPECT_EQ(marks->_marksPool.size(), 3u);
}

TEST_F(DroneMarks, TheWarningShowsOnlyAfterMoreThanTheDelayOfUnbrokenMarking) {
  SpawnPawn();
  Spawned();
  const auto marked = [&](bool on) { EditMob([on](MobData& mob) { mob.SetIsMarkedByDrone(on); }); };
  // This unmarked frame sets _markStartTime, giving the wait a known start.
  marked(false);
  Frame(1.0);
  marked(true);
  for (int i = 0; i < 5; ++i) Frame(0.5);
  EXPECT_FALSE(warning->gameObject()->activeSelf()) << "2.5 s marked";
  Frame(1.0);
  EXPECT_TRUE(warning->gameObject()->activeSelf()) << "3.5 s marked";
  marked(false);
  Frame(1.0);
  EXPECT_FALSE(warning->gameObject()->activeSelf());
  marked(true);
  // Counted from the first marking this would reach 7 s, so a timer that failed to restart would
  // show the warning here.
  for (int i = 0; i < 5; ++i) Frame(0.5);
  EXPECT_FALSE(warning->gameObject()->activeSelf()) << "an unmarked frame restarts the wait";
}

TEST_F(DroneMarks, MarkEveryoneMarksEveryOtherCharacterAndLeavesTheWarningAlone) {
  SpawnPawn();
  Spawned();
  AddCharacter({0, 0, 10});
  AddCharacter({1, 0, 10});
  EditMob([](MobData& mob) { mob.SetIsMarkedByDrone(true); });
  marks->MarkAllEnemies();
  // Five seconds exceed the 3 s delay, so the label stays hidden only because this mode skips the
  // warning code.
  for (int i = 0; i < 5; ++i) Frame(1.0);
  EXPECT_EQ(Shown().size(), 2u) << "everyone but the own character";
  EXPECT_FALSE(warning->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Korvane::View::UI
