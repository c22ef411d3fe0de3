// Tests of the scope view: zoom and the scope camera on the line of sight, realistic and flat layers, the
// shadow shown once per switch-on and never after the picture went off, reticles from the settings, the
// in-scope test (behind the camera never), and the return to its pool.
#include "view/battle/weapons/scope_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "battle/world/mob_data.h"
#include "gamedata/small_settings.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/weapon_view_test_support_test.h"

namespace Korvane::View::Entities {
namespace {

class ScopeViewTest : public Testing::WeaponViewTest {
 protected:
  void SetUp() override {
    WeaponViewTest::SetUp();
    Platform::GameObject* gameCamera = Platform::GameObject::Create("GameCamera", &Scenes().ActiveScene());
    game = gameCamera->AddComponent<Platform::Camera>();
    game->pixelWidth = 200;
    game->pixelHeight = 100;
    gameCamera->AddComponent<Spectator::CameraController>()->_camera = game;
    reticles = {std::make_shared<Platform::Material>("Cross0"),
                std::make_shared<Platform::Material>("Cross1")};
  }
  void TearDown() override {
    SetShadowToggle(false);
    WeaponViewTest::TearDown();
  }
  static void SetShadowToggle(bool on) {
    const_cast<GDI::FeatureTogglesGdInfoSection*>(Info()->FeatureToggles())->Battle_ShowScopeShadow = on;
  }
  // A scope woken with its parts set, as its template holds them.
  ScopeView* MakeScope() {
    Platform::GameObject* object = Platform::GameObject::Create("Scope", &Scenes().ActiveScene());
    object->SetActive(false);
    auto* scope = object->AddComponent<ScopeView>();
    scope->ScopeScreen = Child(*object, "Screen");
    scope->ScopeShadow = Child(*object, "Shadow");
    scope->Linsa = Child(*object, "Linsa");
    scope->_lens = Child(*object, "Lens")->AddComponent<Platform::MeshRenderer>();
    scope->_crossOverlayHolder = Child(*object, "Cross")->AddComponent<Platform::MeshRenderer>();
    scope->_crossOverlayVariants = reticles;
    Platform::GameObject* rig = Child(*object, "Rig");
    rig->transform().localPosition = glm::vec3(0, 0, 0.5f);
    Child(*rig, "Camera")->AddComponent<Platform::Camera>();
    object->SetActive(true);
    return scope;
  }
  void Frames(int count, float seconds = 0.05f) {
    for (int i = 0; i < count; ++i) {
      Platform::Clock::Default().StepFrame(seconds);
      Scenes().Update();
    }
  }

  Platform::Camera* game = nullptr;
  std::vector<std::shared_ptr<Platform::Material>> reticles;
};

TEST_F(ScopeViewTest, WakesWithThePictureOffAndTheSettingsApplied) {
  settings->RealisticScopes.Set(true);
  settings->CrossOverlay.Set(1);
  ScopeView* scope = MakeScope();
  EXPECT_FALSE(scope->IsScopeEnabled());
  EXPECT_FALSE(scope->ScopeShadow.Get()->activeSelf());
  ASSERT_NE(scope->ScopeCamera(), nullptr);
  EXPECT_FALSE(scope->ScopeCamera()->enabled);
  ASSERT_NE(scope->CameraAnchor(), nullptr);
  EXPECT_EQ(scope->CameraAnchor()->parent(), scope->ScopeCamera()->transform()->parent());
  EXPECT_EQ(scope->_crossOverlayHolder.Get()->sharedMaterial, reticles[1]);
  EXPECT_EQ(scope->ScopeScreen.Get()->layer(), ScopeView::RealisticLayer);
  // Switched on: reticle shown, lens hidden, camera on (realistic).
  scope->SetIsScopeEnabled(true);
  EXPECT_TRUE(scope->IsScopeEnabled());
  EXPECT_TRUE(scope->_crossOverlayHolder.Get()->gameObject()->activeSelf());
  EXPECT_FALSE(scope->_lens.Get()->enabled());
  EXPECT_TRUE(scope->ScopeCamera()->enabled);
  // Realism off while aiming: flat layer, the camera keeps its state until the next switch.
  settings->RealisticScopes.Set(false);
  EXPECT_EQ(scope->ScopeScreen.Get()->layer(), ScopeView::FlatLayer);
  EXPECT_EQ(scope->Linsa.Get()->layer(), ScopeView::FlatLayer);
  EXPECT_TRUE(scope->ScopeCamera()->enabled);
}

TEST_F(ScopeViewTest, ReticleOutsideTheListFailsOnADirectCallAndIsKeptFromTheSettings) {
  ScopeView* scope = MakeScope();
  EXPECT_THROW(scope->ApplyCrossOverlay(2), Lumora::ArgumentOutOfRangeException);
  EXPECT_THROW(scope->ApplyCrossOverlay(-1), Lumora::ArgumentOutOfRangeException);
  settings->CrossOverlay.Set(1);
  settings->CrossOverlay.Set(7);
  EXPECT_EQ(scope->_crossOverlayHolder.Get()->sharedMaterial, reticles[1]);
  EXPECT_EQ(CountLog("CrossOverlay 7 is outside the 2 reticles"), 1u);
}

TEST_F(ScopeViewTest, ZoomSetsTheFieldOfViewAndAboveOneAndAHalfPutsTheCameraOnTheLineOfSight) {
  settings->RealisticScopes.Set(true);
  ScopeView* scope = MakeScope();
  scope->transform()->SetPosition(glm::vec3(0.3f, -0.2f, 0));
  Platform::Transform* camera = scope->ScopeCamera()->transform();
  const glm::vec3 start = camera->position();
  scope->SetZoom(1.5f);
  EXPECT_FLOAT_EQ(scope->ScopeCamera()->fieldOfView, 40.0f);
  EXPECT_EQ(camera->position(), start);
  for (const float bad : {0.0f, -2.0f, NAN, INFINITY}) {
    scope->SetZoom(bad);
    EXPECT_FLOAT_EQ(scope->ScopeCamera()->fieldOfView, 40.0f) << bad;
  }
  scope->SetZoom(4.0f);
  EXPECT_FLOAT_EQ(scope->ScopeCamera()->fieldOfView, 15.0f);
  // The game camera looks along +z from the origin: the scope camera comes onto that axis at the anchor's
  // depth.
  EXPECT_NEAR(glm::distance(camera->position(), glm::vec3(0, 0, scope->CameraAnchor()->position().z)), 0.0f,
              1e-5f);
  settings->RealisticScopes.Set(false);
  scope->SetZoom(2.0f);
  EXPECT_FLOAT_EQ(scope->ScopeCamera()->fieldOfView, 15.0f);  // a flat scope keeps its camera
}

TEST_F(ScopeViewTest, ShadowIsScheduledOncePerSwitchOnAndCancelledBySwitchingOff) {
  SetShadowToggle(true);
  ScopeView* scope = MakeScope();
  Platform::GameObject* shadow = scope->ScopeShadow.Get();
  for (int i = 0; i < 3; ++i) {
    scope->SetIsScopeEnabled(true);  // written every frame
    Frames(1);
  }
  EXPECT_FALSE(shadow->activeSelf());  // 0.15 s of the 0.2 s delay
  scope->SetIsScopeEnabled(true);
  Frames(2);
  EXPECT_TRUE(shadow->activeSelf());
  EXPECT_EQ(Platform::MonoBehaviour::PendingInvokeCount(), 0u);
  scope->SetIsScopeEnabled(false);
  EXPECT_FALSE(shadow->activeSelf());
  // On and off again before the delay: the pending shadow never shows.
  scope->SetIsScopeEnabled(true);
  Frames(1);
  scope->SetIsScopeEnabled(false);
  Frames(10);
  EXPECT_FALSE(shadow->activeSelf());

  SetShadowToggle(false);
  scope->SetIsScopeEnabled(true);
  Frames(10);
  EXPECT_FALSE(shadow->activeSelf());
}

TEST_F(ScopeViewTest, AMobIsInScopeWhenItsBodyOrTopProjectsNearTheCentreAndNeverFromBehind) {
  ScopeView* scope = MakeScope();
  const Platform::Entity mob = Manager().CreateEntity();
  auto* view = Platform::GameObject::Create("Enemy", &Scenes().ActiveScene())->AddComponent<MobView>();
  view->SetEntity(mob);
  Platform::Bounds bounds{glm::vec3(0, 0, 10), glm::vec3(0.3f, 1.0f, 0.3f)};
  Shooting::CharacterViewSeam::Bounds = [&](MobView&, Platform::Bounds& out) {
    out = bounds;
    return true;
  };
  EXPECT_TRUE(scope->IsMobInScope(mob, 0.0f));  // the body centre projects onto the screen centre
  bounds.center = glm::vec3(0, -1, 10);         // top at the centre, body below it
  EXPECT_TRUE(scope->IsMobInScope(mob, 0.0f));
  bounds.center = glm::vec3(0.5f, 0, 10);
  EXPECT_FALSE(scope->IsMobInScope(mob, 0.0f));
  EXPECT_TRUE(scope->IsMobInScope(mob, 0.5f));
  bounds.center = glm::vec3(0, 0, -10);  // behind: its mirrored projection would sit in the centre
  EXPECT_FALSE(scope->IsMobInScope(mob, 1.0f));
  EXPECT_FALSE(scope->IsMobInScope(Manager().CreateEntity(), 1.0f));  // no view
}

TEST_F(ScopeViewTest, ReturnToThePoolSwitchesThePictureOffAndTheTreeToLayerZero) {
  settings->RealisticScopes.Set(true);
  ScopeView* scope = MakeScope();
  scope->SetIsScopeEnabled(true);
  scope->OnPutToPool();
  EXPECT_FALSE(scope->IsScopeEnabled());
  EXPECT_EQ(scope->ScopeScreen.Get()->layer(), 0);
  EXPECT_EQ(scope->Linsa.Get()->layer(), 0);
}

}  // namespace
}  // namespace Korvane::View::Entities
