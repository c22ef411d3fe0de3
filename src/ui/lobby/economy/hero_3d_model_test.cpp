// The lobby hero (last request wins, equal requests cost nothing, placement), the character platforms'
// fades and the carousel's slot in front.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/particles.h"
#include "platform/ui_widgets.h"
#include "ui/lobby/economy/economy_test_support_test.h"
#include "ui/lobby/economy/hero_3d_model.h"
#include "ui/lobby/shell/control_centre_window.h"
#include "view/battle/characters/mob_view.h"

namespace Korvane::Testing {
namespace {

using View::UI::CharacterPlatform;
using View::UI::CircleDragPanel;
using View::UI::Hero3DModel;
using Skin = Hero3DModel::Skin;
using MobView = View::Entities::MobView;

// Replaces the hero's two static hooks, the one that loads a view and the one that dresses it,
// with recorders. A test makes its requests first and then ends each load by hand through Arrive,
// in whatever order it wants, so it can check what the hero does while a view is still on its way.
class HeroModel : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    Hero3DModel::Internal::ResetForTests();
    // The entity and the weapon are ignored and only the skin is kept. The returned task stays
    // pending until Arrive sets its result, so loads.size() counts the views the hero has asked
    // for.
    Hero3DModel::Internal::Views.Load = [this](GDI::EntityType, GDI::WeaponItem, Skin skin) {
      loads.push_back({{}, skin});
      return loads.back().done.Task();
    };
    // Dressing completes at once. The view's name is kept beside the skin so that a test can tell
    // which object was dressed, not just that one was.
    Hero3DModel::Internal::Views.Dress = [this](Platform::GameObject& view, Skin skin) {
      dressed.push_back({view.name, skin});
      return Platform::Task<void>::CompletedTask();
    };
    hero = Make("HeroAnchor", lobbyRoot)->AddComponent<Hero3DModel>();
    StartLobby();
  }
  void TearDown() override {
    // The hooks capture this fixture but live in static state, so the reset comes first, while the
    // fixture is still whole.
    Hero3DModel::Internal::ResetForTests();
    EconomyTest::TearDown();
  }
  // An inactive character view with an animator, a camera, particles and a battle-only behaviour.
  MobView* MakeView(const std::string& name) {
    Platform::GameObject* object = Make(name, nullptr, false);
    auto* view = object->AddComponent<MobView>();
    object->AddComponent<Platform::Animator>();
    Platform::GameObject* part = Make("Part", object);
    part->AddComponent<Platform::Camera>();
    part->AddComponent<Platform::ParticleSystem>();
    // Centre and half extents: the box spans 0.5 to 1.5 in y and 0 to 1 in z. The offsets expected
    // by the placement test follow from these numbers, so change both together.
    part->AddComponent<Platform::SkinnedMeshRenderer>()->bounds = {glm::vec3(0.0f, 1.0f, 0.5f),
                                                                   glm::vec3(0.5f)};
    return view;
  }
  // The request is an index into loads, in the order the hero asked. The frames run after the
  // result is set, giving the code that awaits the view time to go on.
  void Arrive(std::size_t request, MobView* view) {
    loads[request].done.SetResult(view);
    Frames(2);
  }
  struct Load {
    Platform::TaskCompletionSource<MobView*> done;
    Skin skin;
  };
  std::vector<Load> loads;
  std::vector<std::pair<std::string, Skin>> dressed;
  Hero3DModel* hero = nullptr;
  // Plain and Hat differ only in their third value, 0 against 3, so going from one to the other
  // with the same weapon is purely a skin change.
  static constexpr Skin Plain{1, 1, 0, 0, 1, 0};
  static constexpr Skin Hat{1, 1, 3, 0, 1, 0};
};

TEST_F(HeroModel, EqualRequestsBuildOnceAndASkinChangeReskinsTheSameView) {
  const GDI::WeaponItem rifle(Rifle, false);
  Platform::Task<void> first = hero->UpdateModel(Plain, rifle);
  Platform::Task<void> again = hero->UpdateModel(Plain, rifle);
  // The repeat is complete while the first load is still pending: it neither waits for the view
  // nor asks for another.
  EXPECT_TRUE(again.IsCompleted());
  ASSERT_EQ(loads.size(), 1u);
  MobView* view = MakeView("Hero");
  // The object is taken before the view arrives because placing it removes the MobView component,
  // after which the view pointer must not be used.
  Platform::GameObject* object = view->gameObject();
  Arrive(0, view);
  EXPECT_EQ(hero->ShownModel(), object);
  EXPECT_TRUE(dressed.empty()) << "the view came dressed";
  Platform::Task<void> reskin = hero->UpdateModel(Hat, rifle);
  Frames(1);
  EXPECT_EQ(loads.size(), 1u);
  ASSERT_EQ(dressed.size(), 1u);
  EXPECT_EQ(dressed[0].second, Hat);
  EXPECT_EQ(hero->AppliedSkin(), Hat);
}

TEST_F(HeroModel, TheLastRequestWinsWhateverOrderTheViewsArriveIn) {
  Platform::Task<void> a = hero->UpdateModel(Plain, GDI::WeaponItem(Rifle, false));
  Platform::Task<void> b = hero->UpdateModel(Plain, GDI::WeaponItem(Second, false));
  ASSERT_EQ(loads.size(), 2u);
  MobView* older = MakeView("Older");
  MobView* newer = MakeView("Newer");
  // A reference that can tell whether its object still lives is needed here, as the raw pointer
  // could not be asked once the object is destroyed.
  const Platform::ObjectRef<Platform::GameObject> olderRef(older->gameObject());
  Platform::GameObject* newerObject = newer->gameObject();
  // The second request's view comes first and the first request's view last, so a hero that simply
  // showed the latest arrival would fail here.
  Arrive(1, newer);
  Arrive(0, older);
  EXPECT_EQ(hero->ShownModel(), newerObject);
  EXPECT_FALSE(olderRef.IsAlive()) << "a superseded view is destroyed";
  EXPECT_EQ(hero->transform()->childCount(), 1);
  // The same request as the shown one now costs nothing.
  Platform::Task<void> same = hero->UpdateModel(Plain, GDI::WeaponItem(Second, false));
  EXPECT_EQ(loads.size(), 2u);
}

TEST_F(HeroModel, ASkinAskedWhileTheViewLoadsIsWornByIt) {
  Platform::Task<void> load = hero->UpdateModel(Plain, GDI::WeaponItem(Rifle, false));
  Platform::Task<void> skin = hero->ApplySkin(Hat);
  EXPECT_TRUE(skin.IsCompleted()) << "without a view it only records";
  EXPECT_EQ(hero->CurrentViewSkin, Hat);
  EXPECT_TRUE(dressed.empty());
  // The view was loaded for Plain but Hat is wanted by now, so it is dressed exactly once on
  // arrival. When the wanted skin is still the loaded one, no dressing happens at all.
  Arrive(0, MakeView("Hero"));
  ASSERT_EQ(dressed.size(), 1u);
  EXPECT_EQ(dressed[0], (std::pair<std::string, Skin>{"Hero", Hat}));
  EXPECT_EQ(hero->AppliedSkin(), Hat);
}

TEST_F(HeroModel, ThePlacedViewKeepsOnlyWhatTheLobbyNeedsOnTheHeroLayer) {
  hero->_character = 4;
  hero->_animatorController = "LobbyHero";
  Platform::Task<void> load = hero->UpdateModel(Plain, GDI::WeaponItem(Rifle, false));
  MobView* view = MakeView("Hero");
  Platform::GameObject* object = view->gameObject();
  auto* animator = object->GetComponent<Platform::Animator>();
  Platform::GameObject* head = Make("HeadBone", object);
  animator->SetBoneTransform(Platform::HumanBodyBones::Head, &head->transform());
  Arrive(0, view);
  EXPECT_EQ(object->transform().parent(), hero->transform());
  EXPECT_TRUE(object->activeSelf());
  EXPECT_EQ(object->GetComponent<MobView>(), nullptr) << "battle behaviours are removed";
  EXPECT_TRUE(object->GetComponentsInChildren<Platform::Camera>(true).empty());
  EXPECT_TRUE(object->GetComponentsInChildren<Platform::ParticleSystem>(true).empty());
  // GetChild(0) is the part made by MakeView, which was added before the head bone. Checking it
  // beside the root shows that the layer reaches the children too.
  for (Platform::Transform* t : {&object->transform(), object->transform().GetChild(0)})
    EXPECT_EQ(t->gameObject()->layer(), 11);
  // The box grows from the anchor to the renderer's top (1.5 up, 1 deep): its centre is taken off.
  EXPECT_FLOAT_EQ(object->transform().localPosition.y, -0.75f);
  // The joined box runs from 0 to 1.5 in y and from 0 to 1 in z, so its centre lies at 0.75 and
  // 0.5, and the view moves by the negative of each.
  EXPECT_FLOAT_EQ(object->transform().localPosition.z, -0.5f);
  ASSERT_NE(animator->runtimeAnimatorController, nullptr);
  EXPECT_EQ(animator->runtimeAnimatorController->name, "LobbyHero");
  EXPECT_EQ(hero->GetBoneTransform(Platform::HumanBodyBones::Head), &head->transform());
  Frames(2);
  EXPECT_EQ(animator->GetInteger(Platform::Animator::StringToHash("Character")), 4);
}

TEST_F(HeroModel, TheHomeScreenDressesTheLobbysHeroInTheProfilesSkins) {
  auto* home = Make("Home", lobbyRoot, false)->AddComponent<View::UI::ControlCentreWindow>();
  lobby->_controlCentre = home;
  auto& characters = profile->CharactersMut();
  // Just three of the skin's fields are written. The load must still equal Plain, so the remaining
  // ones have to match from the values the profile starts with.
  characters._equippedBodySkin = Plain.BodySkin;
  characters._equippedHeadSkin = Plain.HeadSkin;
  characters._equippedGlovesSkin = Plain.GlovesSkin;
  lobby->OpenWindow(home);
  Frames(2);
  EXPECT_TRUE(loads.empty()) << "no hero in this lobby";
  lobby->_mainHero3DModel = hero;
  // Setting the lobby's hero field does not start a load by itself. The test leaves for the
  // desktop and comes back, because the hero is put in place when the home screen is shown.
  lobby->OpenWindow(desktop);
  Frames(2);
  lobby->OpenWindow(home);
  Frames(2);
  ASSERT_EQ(loads.size(), 1u) << "shown, the home screen puts the hero there";
  EXPECT_EQ(loads[0].skin, Plain);
  Arrive(0, MakeView("Hero"));
  EXPECT_EQ(hero->CurrentViewSkin, Plain);
  // A skin the profile records from now on reaches the hero on the home screen's next frame.
  characters._equippedHatSkin = Hat.HatSkin;
  Frames(2);
  EXPECT_EQ(hero->AppliedSkin(), Hat);
  EXPECT_EQ(loads.size(), 1u) << "re-skinned, not rebuilt";
}

// [SECTION] Platforms and carousel

class Platforms : public EconomyTest {
 protected:
  CharacterPlatform* MakePlatform(const std::string& name) {
    Platform::GameObject* object = Make(name, lobbyRoot);
    auto* platform = object->AddComponent<CharacterPlatform>();
    platform->_shineRenderer = Make("Shine", object)->AddComponent<Platform::MeshRenderer>();
    platform->_spotRenderer = Make("Spot", object)->AddComponent<Platform::MeshRenderer>();
    return platform;
  }
  // The fade expectations count in steps of this length, so it has to agree with the frame time
  // that Frames uses by default.
  static constexpr float Dt = 1.0f / 60.0f;
};

TEST_F(Platforms, ANewerCallSupersedesTheRunningFade) {
  StartLobby();
  CharacterPlatform* platform = MakePlatform("Platform");
  platform->Activate();
  platform->Activate();  // a second routine would double the rate
  EXPECT_FLOAT_EQ(platform->SpotLight(), 0.6f);
  Frames(10);
  const float reached = platform->ShinePower();
  // Ten frames plus the step made at once give 11 steps of 1/60 s. At 5.9 over 2 s that is 11 / 60
  // * 2.95, about 0.541; two routines running together would reach about twice as much.
  EXPECT_NEAR(reached, 11 * Dt * 5.9f / 2.0f, 0.001f) << "one step a frame, the first in the same frame";
  platform->Deactivate();
  EXPECT_FLOAT_EQ(platform->SpotLight(), 0.0f);
  Frames(1);
  // Fading out takes 0.5 s for the full range, so one step removes 5.9 / 0.5 / 60, about 0.197,
  // and leaves about 0.344. A fade that restarted from full power would be far above that.
  EXPECT_NEAR(platform->ShinePower(), reached - Dt * 5.9f / 0.5f, 0.001f)
      << "goes dark from what it had reached";
  EXPECT_GT(platform->ShinePower(), 0.0f);
  Frames(60);
  EXPECT_FLOAT_EQ(platform->ShinePower(), 0.0f);
  platform->Activate();
  // 150 frames are 2.5 s, longer than the 2 s rise, so this also checks that the power stops at
  // its end value.
  Frames(150);
  EXPECT_FLOAT_EQ(platform->ShinePower(), 5.9f);
}

TEST_F(Platforms, AFadeWithoutTimeSetsItsEndAtOnce) {
  StartLobby();
  CharacterPlatform* platform = MakePlatform("Platform");
  // NaN is listed because it fails every ordered comparison, so a test for "zero or less" alone
  // would let it into the division. No frame runs in the loop: the end value must be there when
  // the call returns.
  for (const float time : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(time);
    platform->EnableShineTime = time;
    platform->DisableShineTime = time;
    platform->Activate();
    EXPECT_FLOAT_EQ(platform->ShinePower(), 5.9f);
    platform->Deactivate();
    EXPECT_FLOAT_EQ(platform->ShinePower(), 0.0f);
  }
}

TEST_F(Platforms, TheCarouselSlotInFrontFollowsTheYaw) {
  Platform::GameObject* object = Make("Carousel", lobbyRoot, false);
  auto* panel = object->AddComponent<CircleDragPanel>();
  panel->_platform = &Make("Ring", object)->transform();
  struct Case {
    float step;
    float yaw;
    std::int32_t index;
  };
  // The expected indices fit the nearest whole step taken modulo three: 359.9 / 90 rounds to 4 and
  // gives 1, 270 / 90 is 3 and gives 0, and -90 counts as 270. A step of zero or below has no slot
  // and gives -1.
  const std::vector<Case> cases = {{90.0f, 0.0f, 0},   {90.0f, 90.0f, 1},  {90.0f, 270.0f, 0},
                                   {90.0f, 359.9f, 1}, {90.0f, -90.0f, 0}, {120.0f, 240.0f, 2},
                                   {0.0f, 90.0f, -1},  {-45.0f, 90.0f, -1}};
  // The panel's platform list is still empty during these cases, so the index cannot depend on how
  // many platforms have been added.
  for (const Case& c : cases) {
    panel->_stepAngle = c.step;
    EXPECT_EQ(panel->IndexForYaw(c.yaw), c.index) << c.step << " " << c.yaw;
  }
  // The index in front lights its platform; one past the list lights none.
  panel->_stepAngle = 90.0f;
  std::vector<CharacterPlatform*> platforms;
  for (const char* name : {"A", "B", "C"}) {
    platforms.push_back(MakePlatform(name));
    panel->_platforms.emplace_back(platforms.back());
  }
  std::vector<std::uint8_t> changes;
  panel->OnIndexChange = [&changes](std::uint8_t index) { changes.push_back(index); };
  StartLobby();
  // The carousel is switched on only after its step, platforms and callback are in place.
  object->SetActive(true);
  panel->SetPositionIndex(1);
  EXPECT_NEAR(panel->PlatformYaw(), 90.0f, 0.01f);
  EXPECT_TRUE(platforms[1]->Activating());
  EXPECT_TRUE(platforms[0]->Deactivating());
  // Choosing a slot by code lights its platform but is not reported through OnIndexChange; the
  // callback is for a ring that has turned to another slot.
  Frames(1);
  EXPECT_TRUE(changes.empty()) << "no change while the ring stays";
  Platform::PointerEventData drag;
  drag.delta = glm::vec2(-900.0f, 0.0f);  // 90 degrees on
  // A drag of -900 units adds 90 degrees, a tenth of a degree per unit, with leftward movement
  // counting up. The yaw goes from 90 to 180, and 180 / 90 is slot 2.
  panel->OnDrag(drag);
  Frames(1);
  EXPECT_EQ(changes, (std::vector<std::uint8_t>{2}));
  EXPECT_TRUE(platforms[2]->Activating());
  panel->OnEndDrag(drag);
  EXPECT_FLOAT_EQ(panel->Offset(), 180.0f) << "a release settles on the current slot";
  panel->SetPositionIndex(5);
  for (CharacterPlatform* platform : platforms) EXPECT_FALSE(platform->Activating());
}

}  // namespace
}  // namespace Korvane::Testing
