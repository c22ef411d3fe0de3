// Scenario of the small character components in an offline battle over the shipped content: the weapon in
// every character's hand gives its bolt to the hand's skeleton, the hand catches the magazine when its
// curve rises, only the local player sees its shooting-range fan, blob shadows follow the characters,
// labels face the battle camera, the camera culls with its wider field of view and the local rig plays
// the heal effect while the pawn's medkit works.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "battle/world/battle_components.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "framework/random_manager.h"
#include "platform/animator.h"
#include "platform/particles.h"
#include "platform/renderer.h"
#include "platform/ui_widgets.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/characters/mob_view_attachments.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/world/offline_battle_test_support_test.h"

namespace Korvane::View {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Entities::MobView;

// A transform below from by a path of child names ("a/b"); null when a name is missing.
Platform::Transform* Below(Platform::Transform* from, std::string_view path) {
  while (from != nullptr && !path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    Platform::Transform* next = nullptr;
    for (Platform::Transform* child : from->Children())
      if (child->gameObject()->name == name) next = child;
    from = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return from;
}

glm::vec3 Forward(const Platform::Transform& t) {
  return t.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}

class CharacterAttachmentsScenarioTest : public Testing::OfflineBattleTest {
 protected:
  void SetUp() override {
    OfflineBattleTest::SetUp();
    Lumora::Utils::RandomManager::SeedForTests(31);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
};

TEST_F(CharacterAttachmentsScenarioTest, TheShippedViewsCarryTheirAttachmentsThroughABattle) {
  GameWorldView* world = ReadyBattle();
  ASSERT_NE(world, nullptr) << Journal();
  Spectator::PlayerController* controller = world->MainPlayerController();
  ASSERT_NE(controller, nullptr);
  Frames(15 * 2);
  const Platform::Entity pawn = controller->Pawn();
  ASSERT_FALSE(pawn.IsNull());
  Platform::Camera* camera = controller->GetCameraController()->Camera();
  ASSERT_NE(camera, nullptr);

  // The battle camera culls against its own wider field of view, not the one it draws.
  ASSERT_TRUE(camera->HasCustomCullingMatrix());
  const glm::mat4 culling = glm::perspective(glm::radians(80.0f), camera->PixelAspect(), camera->nearClipPlane,
                                             camera->farClipPlane) *
                            camera->worldToCameraMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(camera->cullingMatrix()[c][r], culling[c][r], 1e-3f);

  int localViews = 0, botViews = 0, shadows = 0, labels = 0;
  for (MobView* view : MobView::AllMobViews()) {
    if (view->IsDying()) continue;
    const std::string where = view->gameObject()->name + (view->Entity() == pawn ? " (local)" : " (bot)");
    Entities::ShootEntityView* weapon = view->ItemView();
    ASSERT_NE(weapon, nullptr) << where;

    // The weapon's bolt hangs in the hand's skeleton while the weapon is shown, in its weapon otherwise.
    ASSERT_NE(weapon->gameObject()->GetComponent<HandViewMover>(), nullptr) << where;
    Platform::Transform* boltBone = Below(view->transform(), "Body/RightHand/BoltBone");
    ASSERT_NE(boltBone, nullptr) << where;
    ASSERT_NE(weapon->BoltJoinTransform(), nullptr) << where;
    EXPECT_EQ(weapon->BoltJoinTransform()->parent(),
              view->gameObject()->activeInHierarchy() ? boltBone : weapon->transform())
        << where;

    // The hand's catcher took the weapon in hand and bound its magazine and bolt parts.
    auto* catcher = view->gameObject()->GetComponent<Entities::MobViewAnimCurveItemCatcher>();
    ASSERT_NE(catcher, nullptr) << where;
    if (view->gameObject()->activeInHierarchy()) {
      EXPECT_EQ(catcher->_shootEntityView.Get(), weapon) << where;
      ASSERT_EQ(catcher->_animCurveCatchProperties.size(), 2u);
      EXPECT_EQ(catcher->_animCurveCatchProperties[0].JointTransform(), weapon->MagazineJoinTransform()->GetChild(0))
          << where;
      ASSERT_NE(catcher->_animCurveCatchProperties[1].JointTransform(), nullptr) << where;
      EXPECT_EQ(catcher->_animCurveCatchProperties[1].JointTransform()->gameObject()->name, "BoltCarrier");
    }

    // Only the local player's views draw the shooting-range fan.
    auto* fan = view->gameObject()->GetComponent<Entities::MobViewShootRange>();
    ASSERT_NE(fan, nullptr) << where;
    ASSERT_NE(fan->_renderer.Get(), nullptr) << where;
    if (view->Entity() == pawn) {
      ++localViews;
      if (view->gameObject()->activeInHierarchy()) {
        EXPECT_TRUE(fan->enabled()) << where;
        ASSERT_NE(fan->Mesh(), nullptr) << where;
        EXPECT_EQ(fan->Mesh()->vertices.size(), 8u);
        EXPECT_TRUE(fan->_renderer.Get()->enabled()) << where;
      }
    } else if (view->gameObject()->activeInHierarchy()) {
      ++botViews;
      EXPECT_FALSE(fan->enabled()) << where;
      EXPECT_FALSE(fan->_renderer.Get()->gameObject()->activeInHierarchy()) << where;
      EXPECT_EQ(fan->Mesh(), nullptr) << where;
    }

    if (view->Variant() != Entities::ViewVariant::Default || !view->gameObject()->activeInHierarchy()) continue;
    // The blob shadow stands under the character on its level's floor.
    Platform::Transform* blob = Below(view->transform(), "Shadow");
    ASSERT_NE(blob, nullptr) << where;
    ASSERT_NE(blob->gameObject()->GetComponent<Entities::Shadow>(), nullptr);
    const glm::vec3 at = view->transform()->position();
    EXPECT_NEAR(blob->position().x, at.x, 1e-3f) << where;
    EXPECT_NEAR(blob->position().z, at.z, 1e-3f) << where;
    const float level = std::clamp(std::trunc(at.y + 0.002f), 0.0f, 255.0f);
    EXPECT_NEAR(blob->position().y, level - 0.5f, 1e-3f) << where;
    EXPECT_EQ(blob->childCount(), 4);
    EXPECT_GT(blob->localScale.x, 0.0f) << where << ": drawn under a character on the floor";
    ++shadows;

    // The peek roll takes its source's pitch each frame and hands the source back unturned.
    Platform::Transform* roll = Below(view->transform(), "Body/PeekRoll");
    ASSERT_NE(roll, nullptr) << where;
    auto* peek = roll->gameObject()->GetComponent<PeekRotation>();
    ASSERT_NE(peek, nullptr) << where;
    ASSERT_EQ(peek->_source.Get(), Below(roll, "PeekPitch")) << where;
    EXPECT_EQ(peek->_source.Get()->localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << where;

    // The label over the character turns its face to the battle camera's plane.
    Platform::Transform* label = Below(view->transform(), "Label");
    ASSERT_NE(label, nullptr) << where;
    ASSERT_NE(label->gameObject()->GetComponent<UI::FaceCamera>(), nullptr);
    const glm::vec3 eye = Forward(*camera->transform());
    const float side = glm::dot(label->position() - camera->transform()->position(), eye) >= 0.0f ? 1.0f : -1.0f;
    EXPECT_GT(glm::dot(Forward(*label), eye) * side, 0.999f) << where;
    auto* filter = label->gameObject()->GetComponent<Platform::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->sharedMesh, nullptr);
    EXPECT_NEAR(filter->sharedMesh->bounds.extents.x, 0.25f + Entities::BoundsExtender::Growth / 2, 1e-4f)
        << "the shared label mesh grew once, for every label";
    ++labels;
  }
  EXPECT_EQ(localViews, 2) << "the local player's body and hands";

  // The local player's views take turns with cover; the shown one has its bolt back in the hand.
  MobView* hands = MobView::FindMobView(pawn, Entities::ViewVariant::View1);
  ASSERT_NE(hands, nullptr);
  const bool shown = hands->gameObject()->activeSelf();
  hands->gameObject()->SetActive(!shown);
  hands->gameObject()->SetActive(shown);
  hands->gameObject()->SetActive(true);
  EXPECT_EQ(hands->ItemView()->BoltJoinTransform()->parent(), Below(hands->transform(), "Body/RightHand/BoltBone"));
  hands->gameObject()->SetActive(shown);
  EXPECT_GT(botViews, 0);
  EXPECT_GT(shadows, 0);
  EXPECT_GT(labels, 0);
}

TEST_F(CharacterAttachmentsScenarioTest, ABotsHandCatchesItsMagazineWhileTheCurveIsUpAndGivesItBack) {
  GameWorldView* world = ReadyBattle();
  ASSERT_NE(world, nullptr) << Journal();
  Frames(15);
  const Platform::Entity pawn = world->MainPlayerController()->Pawn();
  MobView* bot = nullptr;
  for (MobView* view : MobView::AllMobViews())
    if (view->Entity() != pawn && !view->IsDying() && view->ItemView() != nullptr &&
        view->gameObject()->activeInHierarchy())
      bot = view;
  ASSERT_NE(bot, nullptr);
  Platform::ObjectRef<MobView> alive(bot);
  Platform::Transform* magazine = bot->ItemView()->MagazineJoinTransform()->GetChild(0);
  const glm::vec3 home = magazine->localPosition;
  Platform::Transform* hand = Below(bot->transform(), "Body/LeftHand");
  ASSERT_NE(hand, nullptr);
  const auto grips = [&] {
    return (Below(hand, "Grip1")->position() + Below(hand, "Grip2")->position()) * 0.5f;
  };
  const std::int32_t curve = Platform::Animator::StringToHash("MagazineCatch");

  bot->Animator()->SetFloat(curve, 1.0f);
  Frame();
  ASSERT_TRUE(alive.IsAlive());
  EXPECT_LT(glm::length(magazine->position() - grips()), 1e-3f) << "caught between the fingers";
  hand->localPosition += glm::vec3(0.1f, -0.2f, 0.0f);
  Frame();
  ASSERT_TRUE(alive.IsAlive());
  EXPECT_LT(glm::length(magazine->position() - grips()), 1e-3f) << "the magazine follows the hand";

  bot->Animator()->SetFloat(curve, 0.0f);
  Frame();
  ASSERT_TRUE(alive.IsAlive());
  EXPECT_LT(glm::length(magazine->localPosition - home), 1e-5f) << "back in the weapon when the curve falls";
}

TEST_F(CharacterAttachmentsScenarioTest, TheLocalRigPlaysTheHealEffectWhileThePawnsMedkitWorks) {
  GameWorldView* world = ReadyBattle();
  ASSERT_NE(world, nullptr) << Journal();
  Spectator::PlayerController* controller = world->MainPlayerController();
  ASSERT_NE(controller, nullptr);
  const auto effects = controller->gameObject()->GetComponentsInChildren<Spectator::CharacterFX>(true);
  ASSERT_EQ(effects.size(), 1u) << "the controller's rig carries the effects";
  Spectator::CharacterFX* fx = effects.front();
  const auto highlighters = controller->gameObject()->GetComponentsInChildren<Spectator::EnemyHighlighter>(true);
  ASSERT_EQ(highlighters.size(), 1u);
  EXPECT_EQ(highlighters.front()->_playerController.Get(), controller) << "the live controller, not the template";
  Frames(15);
  EXPECT_FALSE(fx->IsHealFxEnabled()) << "no medkit in use";

  // While a medkit heals, the pawn's client record names it (the sync writes it every frame).
  Platform::EntityManager& client = *EntitiesWorld::GetEntityManager(0);
  const Platform::Entity pawn = controller->Pawn();
  GDI::Perks::BuffKind inUse = GDI::Perks::BuffKind::Medkit;
  const auto Frame = [&] {
    MobData mob = client.GetComponentData<MobData>(pawn);
    mob.Stats.SetActiveDefenceConsumable(inUse);
    client.SetComponentData(pawn, mob);
    OfflineBattleTest::Frame();
  };
  bool healing = false;
  for (int i = 0; i < 15 * 3 && !healing; ++i) {
    Frame();
    healing = fx->IsHealFxEnabled();
  }
  ASSERT_TRUE(healing) << "the medkit reached the client's rig";
  const auto instances = fx->gameObject()->GetComponentsInChildren<Platform::ParticleSystem>(false);
  ASSERT_EQ(instances.size(), 1u) << "one heal effect made from the template, shown under the rig";
  EXPECT_TRUE(instances.front()->isPlaying());
  EXPECT_NE(instances.front(), fx->_healFXTemplate.Get());
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(fx->gameObject()->GetComponentsInChildren<Platform::ParticleSystem>(false).size(), 1u)
      << "made once, not per frame";

  // The medkit is spent: the effect stops.
  inUse = GDI::Perks::BuffKind::None;
  for (int i = 0; i < 15 * 3 && healing; ++i) {
    Frame();
    healing = fx->IsHealFxEnabled();
  }
  EXPECT_FALSE(healing) << "the effect stops with the medkit";
  EXPECT_FALSE(instances.front()->isPlaying());
}

}  // namespace
}  // namespace Korvane::View
