// Tests of the small character components: the shooting-range fan, the blob shadow, weapon parts moved
// into the hand, dropped magazines, the culling field of view and enlarged mesh bounds.
#include "view/battle/characters/mob_view_attachments.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "gamedata/weapon_info.h"
#include "platform/camera_rendering.h"
#include "platform/rigidbody.h"
#include "platform/ui_widgets.h"
#include "view/battle/characters/character_view_test_support_test.h"
#include "view/battle/weapons/shoot_entity_view.h"

namespace Korvane::View::Entities {
namespace {

using Testing::CharacterViewTest;

class AttachmentsTest : public CharacterViewTest {
 protected:
  void TearDown() override {
    Platform::BeginCameraRendering::ResetForTests();
    BoundsExtender::Internal::ResetForTests();
    CharacterViewTest::TearDown();
  }
  Platform::GameObject* Object(const char* name, Platform::Transform* parent = nullptr) {
    Platform::GameObject* object = Platform::GameObject::Create(name);
    if (parent != nullptr) object->transform().SetParent(parent, false);
    return object;
  }
  static float Heading(const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }
};

TEST_F(AttachmentsTest, ANinetyDegreeFanHasItsEdgesAtFortyFiveAndItsSlicesAtFifteen) {
  auto* info = const_cast<GDI::ShootTypeInfo*>(GDI::EntityType(0x1104).TypedInfo<GDI::ShootTypeInfo>());
  const auto saved = info->ShootRangeAngle;
  info->ShootRangeAngle = 90;
  for (const bool local : {true, false}) {
    const Platform::Entity mob = MakePawn(local);
    MobView* view = MakeView(mob);
    view->InitItemInHand();
    auto* renderer = Object("Fan", view->transform())->AddComponent<Platform::MeshRenderer>();
    renderer->SetEnabled(false);
    auto* fan = view->gameObject()->AddComponent<MobViewShootRange>();
    fan->_renderer = renderer;
    Frames(1);
    if (!local) {
      EXPECT_FALSE(fan->enabled()) << "another player's fan goes for good";
      EXPECT_FALSE(renderer->enabled());
      EXPECT_EQ(fan->Mesh(), nullptr);
      continue;
    }
    ASSERT_NE(fan->Mesh(), nullptr);
    const auto& v = fan->Mesh()->vertices;
    ASSERT_EQ(v.size(), 8u);
    EXPECT_NEAR(Heading(v[1]), -45.0f, 1e-3f);
    EXPECT_NEAR(Heading(v[3]), -15.0f, 1e-3f);
    EXPECT_NEAR(Heading(v[5]), 15.0f, 1e-3f);
    EXPECT_NEAR(Heading(v[7]), 45.0f, 1e-3f);
    EXPECT_NEAR(glm::length(v[0]), info->ShootRangeNear, 1e-4f);
    EXPECT_NEAR(glm::length(v[7]), info->ShootRangeFar, 1e-4f);
    EXPECT_EQ(fan->Mesh()->triangles.size(), 18u);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_EQ(renderer->gameObject()->GetComponent<Platform::MeshFilter>()->sharedMesh.get(), fan->Mesh());
  }
  info->ShootRangeAngle = saved;
}

TEST_F(AttachmentsTest, AShadowShrinksAboveTheFloorAndHidesWhenTheLevelDrops) {
  Platform::GameObject* character = Object("Character");
  Platform::GameObject* blob = Object("Shadow");
  for (int i = 0; i < 4; ++i) Object("Part", &blob->transform());
  auto* shadow = blob->AddComponent<Shadow>();
  shadow->SetParent(&character->transform());
  shadow->SetScale(0.5f, 2.0f);
  EXPECT_FLOAT_EQ(blob->transform().GetChild(0)->localScale.x, 2.0f);
  EXPECT_FLOAT_EQ(blob->transform().GetChild(1)->localScale.x, 2.1f);

  character->transform().SetPosition({3, 1.5f, 4});
  shadow->UpdateCore();
  EXPECT_FLOAT_EQ(shadow->ScaleTarget(), 0.4f) << "0.5 above its level's floor";
  EXPECT_FLOAT_EQ(blob->transform().position().y, 0.5f);
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    shadow->UpdateCore();
  }
  EXPECT_NEAR(blob->transform().localScale.x, 0.4f, 1e-3f);

  character->transform().SetPosition({3, 0.5f, 4});
  shadow->UpdateCore();
  EXPECT_LT(blob->transform().localScale.x, 0.2f)
      << "a lower level hides it at once (it grows back from zero)";

  character->transform().SetPosition({3, 400.0f, 4});
  shadow->UpdateCore();
  EXPECT_EQ(shadow->LastShadowLevel(), 255) << "saturated, not wrapped";
}

TEST_F(AttachmentsTest, HandMoverTakesPartsIntoTheSkeletonAndGivesThemBack) {
  Platform::GameObject* character = Object("Character");
  Platform::GameObject* grip = Object("Grip", &Object("Hand", &character->transform())->transform());
  Platform::GameObject* weapon = Object("Weapon", &character->transform());
  Platform::GameObject* magazine = Object("Magazine", &weapon->transform());
  Platform::GameObject* bolt = Object("Bolt", &weapon->transform());
  auto* mover = weapon->AddComponent<HandViewMover>();
  mover->_moves = {{&magazine->transform(), "Hand/Grip"}, {&bolt->transform(), "Nowhere"}};
  mover->Move();
  EXPECT_EQ(magazine->transform().parent(), &grip->transform());
  EXPECT_EQ(bolt->transform().parent(), &weapon->transform()) << "a name found nowhere leaves the part";
  mover->SetEnabled(false);
  EXPECT_EQ(magazine->transform().parent(), &weapon->transform()) << "a disabled mover takes its parts back";
}

TEST_F(AttachmentsTest, ADropCurveLeavesAPhysicalCopyWithTheHandsVelocity) {
  const Platform::Entity mob = MakePawn(false);
  MobView* view = MakeView(mob);
  view->PutItemInHandRoot(Run(catalog.GetWeaponView(Rifle())));
  ShootEntityView* weapon = view->ItemView();
  ASSERT_NE(weapon, nullptr);
  Platform::GameObject* part = Object("MagPart", weapon->MagazineJoint());
  view->gameObject()->SetActive(false);
  auto* catcher = view->gameObject()->AddComponent<MobViewAnimCurveItemCatcher>();
  catcher->_shootEntityView = weapon;
  AnimCurveDropProperties drop;
  drop._animatorProperty = "MagazineDrop";
  catcher->_animCurveDropProperties = {drop};
  view->gameObject()->SetActive(true);
  Platform::Animator& animator = AnimatorOf(*view);
  Frames(1);
  weapon->transform()->SetPosition(weapon->transform()->position() + glm::vec3(0, 0, Frame));
  Frames(1);  // the hand moves at 1 m/s
  animator.SetFloat(Id("MagazineDrop"), 1.0f);
  Frames(1);
  EXPECT_FALSE(part->activeSelf()) << "the held part hides";
  Platform::GameObject* copy = nullptr;
  for (auto* body : Platform::SceneManager::Main().ActiveScene().GetRootGameObjects()) {
    if (body != part && body->name.find("MagPart") != std::string::npos) copy = body;
  }
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->GetComponent<Platform::Rigidbody>(), nullptr);
  EXPECT_NEAR(copy->GetComponent<Platform::Rigidbody>()->velocity.z, 1.0f, 1e-3f);
  EXPECT_TRUE(copy->GetComponent<Platform::MeshCollider>()->convex);
  Platform::ObjectRef<Platform::GameObject> dropped(copy);
  Frames(2);
  EXPECT_EQ(catcher->_animCurveDropProperties[0]._isDropped, true) << "dropped once per rise";
  animator.SetFloat(Id("MagazineDrop"), 0.0f);
  Frames(1);
  EXPECT_TRUE(part->activeSelf()) << "taken back when the curve falls";
  Frames(static_cast<int>(10.0f / Frame));
  EXPECT_FALSE(dropped.IsAlive()) << "a dropped copy does not stay for ever";
}

TEST_F(AttachmentsTest, TheCullingFieldOfViewFollowsTheCameraAndStopsWhenDisabled) {
  Platform::GameObject* eye = Object("Eye");
  auto* camera = eye->AddComponent<Platform::Camera>();
  auto* culling = eye->AddComponent<OverrideFrustrumCulling>();
  culling->NewFov = 90.0f;
  Frames(1);
  ASSERT_TRUE(camera->HasCustomCullingMatrix());
  const glm::mat4 expected =
      glm::perspective(glm::radians(90.0f), camera->PixelAspect(), camera->nearClipPlane, camera->farClipPlane) *
      camera->worldToCameraMatrix();
  EXPECT_EQ(camera->cullingMatrix(), expected);
  culling->SetEnabled(false);
  EXPECT_FALSE(camera->HasCustomCullingMatrix());
  EXPECT_EQ(Platform::BeginCameraRendering::HandlerCount(), 0u) << "unregistered on disable";
  Frames(1);
  EXPECT_FALSE(camera->HasCustomCullingMatrix());
}

TEST_F(AttachmentsTest, BoundsExtenderGrowsEachSharedMeshOnce) {
  auto mesh = std::make_shared<Platform::Mesh>();
  mesh->bounds = {glm::vec3(0.0f), glm::vec3(0.5f)};
  for (int i = 0; i < 3; ++i) {
    Platform::GameObject* object = Object("Label");
    object->AddComponent<Platform::MeshFilter>()->sharedMesh = mesh;
    object->AddComponent<BoundsExtender>();
  }
  EXPECT_FLOAT_EQ(mesh->bounds.extents.x, 0.7f) << "0.2 on each side, once";
}

}  // namespace
}  // namespace Korvane::View::Entities
