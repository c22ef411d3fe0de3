// Tests of the projectile views and their system: the view state machine per frame (death, die timeout,
// erase, a grenade held until its effect ends, and a bounded hold), the drawn path and trail, the 5 s
// safety release and the stale tag it leaves behind, and the bullet fly-by whistle.
#include "view/battle/weapons/projectile_views.h"

#include <gtest/gtest.h>

#include "battle/world/mob_data.h"
#include "uikit/widgets/timed_activation.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/weapon_view_test_support_test.h"

namespace Korvane::View::Shooting {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Battle::Entities::PlayerId;
using Battle::Shooting::ProjectileSpawnEvent;
using Battle::Shooting::ProjectileViewComponent;
using ProjectileState = ProjectileData::ProjectileState;
using ViewState = ProjectileViewComponent::ViewState;

class ProjectileViewsTest : public Testing::WeaponViewTest {
 protected:
  // A tracer flying from the muzzle, tagged on a new projectile entity.
  Platform::Entity Fire(BulletView* templ, float lerpDist = 10.0f, PlayerId source = PlayerId(0, 1)) {
    BulletView* view = assets->GetView<BulletView>([templ]() -> BulletView* {
      return Platform::Instantiate(*templ->gameObject())->GetComponent<BulletView>();
    });
    view->Init({glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)}, glm::vec3(0, 1.6f, 0), lerpDist);
    const Platform::Entity e = MakeProjectile(source, glm::vec3(0, 0, 1));
    ProjectileViewComponent tag;
    tag.DieTimeout = view->DieTimeout();
    tag.ProjectileView = view->PoolId();
    tag.ViewHandOut = view->HandOut();
    Manager().AddComponentData(e, tag);
    return e;
  }
  ProjectileData Data(Platform::Entity e) { return Manager().GetComponentData<ProjectileData>(e); }
  ProjectileViewComponent Tag(Platform::Entity e) {
    return Manager().GetComponentData<ProjectileViewComponent>(e);
  }
  void Move(Platform::Entity e, glm::vec3 to, float flown, ProjectileState state = ProjectileState::Driven) {
    ProjectileData p = Data(e);
    p.OldPosition = p.Position;
    p.Position = to;
    p.LinearDistance = flown;
    p.State = state;
    Manager().SetComponentData(e, p);
  }
  void Frame(float seconds = 0.1f) { Step<BulletManagerViewSystem>(seconds); }
};

TEST_F(ProjectileViewsTest, DrawnPointConvergesOverLerpDistAndAZeroLerpDistIsOnThePathAtOnce) {
  const Ray muzzle{glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)};
  ProjectileData p;
  p.Position = glm::vec3(0, 0, 5);
  struct Case {
    float lerpDist, flown;
    glm::vec3 expected;
  };
  for (const Case c : {Case{10, 0, {1, 0, 0}}, Case{10, 5, {0.5f, 0, 5}}, Case{10, 20, {0, 0, 5}},
                       Case{0, 0, {0, 0, 5}}, Case{-1, 0, {0, 0, 5}}}) {
    p.LinearDistance = c.flown;
    const glm::vec3 drawn = ProjectileView::DrawnPoint(muzzle, c.lerpDist, p);
    EXPECT_NEAR(glm::distance(drawn, c.expected), 0.0f, 1e-5f) << c.lerpDist << " " << c.flown;
  }
}

TEST_F(ProjectileViewsTest, ATracerThatDiesPassesToAwaitDieTimeoutInOneFrameAndShrinksIntoTheHit) {
  BulletView* templ = MakeTracerTemplate(3, 0.25f);
  const Platform::Entity e = Fire(templ);
  Move(e, glm::vec3(0, 0, 2), 1);
  Frame();
  Move(e, glm::vec3(0, 0, 3), 2);
  Frame();
  auto* view = ProjectileView::Find(Tag(e));
  auto* tracer = dynamic_cast<BulletView*>(view);
  ASSERT_NE(tracer, nullptr);
  EXPECT_EQ(tracer->PositionBuffer().Size(), 3);
  Move(e, glm::vec3(0, 0, 4), 3, ProjectileState::Die);
  Frame();
  EXPECT_EQ(Tag(e).State, ViewState::AwaitDieTimeout);
  EXPECT_EQ(Data(e).State, ProjectileState::Hold);  // kept alive for the die timeout
  EXPECT_TRUE(tracer->IsShrinking());
  Frame(0.1f);
  EXPECT_EQ(tracer->PositionBuffer().Size(), 2);  // one point a frame
  EXPECT_EQ(tracer->transform()->position(), glm::vec3(0, 0, 4));
  Frame(0.1f);  // 0.25 s less three frames: over
  EXPECT_EQ(Tag(e).State, ViewState::End);
  EXPECT_EQ(Data(e).State, ProjectileState::Destroy);
  EXPECT_TRUE(tracer->IsCached());
  EXPECT_FALSE(tracer->IsShrinking());  // cancelled on return: it must not eat the next trail
}

TEST_F(ProjectileViewsTest, ADieTimeoutOfZeroEndsInTheFrameOfDeathAndAnEraseEndsAtOnce) {
  BulletView* templ = MakeTracerTemplate(2, 0.0f);
  const Platform::Entity dying = Fire(templ);
  const Platform::Entity erased = Fire(templ);
  Move(dying, glm::vec3(0, 0, 3), 2, ProjectileState::Die);
  Move(erased, glm::vec3(0, 0, 3), 2, ProjectileState::Erase);
  Frame();
  for (const Platform::Entity e : {dying, erased}) {
    EXPECT_EQ(Tag(e).State, ViewState::End);
    EXPECT_EQ(Data(e).State, ProjectileState::Destroy);
  }
  EXPECT_EQ(assets->GetView<BulletView>(Tag(dying).ProjectileView)->IsCached(), true);
}

TEST_F(ProjectileViewsTest, TrailBonesCollapseOntoTheHeadUntilThereAreEnoughPoints) {
  BulletView* templ = MakeTracerTemplate(3, 0.5f);
  const Platform::Entity e = Fire(templ, 0.0f);
  Move(e, glm::vec3(0, 0, 5), 4);
  Frame();
  auto* tracer = dynamic_cast<BulletView*>(ProjectileView::Find(Tag(e)));
  ASSERT_NE(tracer, nullptr);
  // Drawn with one buffered point (the muzzle): bones 0 and 1 collapse onto the head, bone 2 on it.
  EXPECT_EQ(tracer->_bones[0].Get()->localPosition, glm::vec3(0));
  EXPECT_EQ(tracer->_bones[1].Get()->localPosition, glm::vec3(0));
  EXPECT_EQ(tracer->_bones[2].Get()->position(), glm::vec3(0, 0, 1));
  EXPECT_EQ(tracer->PositionBuffer().Size(), 2);  // this frame's point joins after drawing
  EXPECT_EQ(tracer->transform()->position(), glm::vec3(0, 0, 5));
}

TEST_F(ProjectileViewsTest, ATracerStillFlyingAfterFiveSecondsGoesAndItsOldTagNoLongerDrivesTheNextShot) {
  BulletView* templ = MakeTracerTemplate(2, 0.5f);
  const Platform::Entity first = Fire(templ);
  for (int i = 0; i < 49; ++i) Frame(0.1f);
  ASSERT_NE(ProjectileView::Find(Tag(first)), nullptr);
  Frame(0.2f);  // past 5 s of game time
  EXPECT_EQ(ProjectileView::Find(Tag(first)), nullptr);
  // The pooled view serves a new shot; the old entity's End must not release it.
  const Platform::Entity second = Fire(templ);
  EXPECT_EQ(Tag(second).ProjectileView, Tag(first).ProjectileView);
  Move(first, glm::vec3(0, 0, 9), 8, ProjectileState::Erase);
  Frame();
  EXPECT_EQ(Data(first).State, ProjectileState::Destroy);
  auto* live = ProjectileView::Find(Tag(second));
  ASSERT_NE(live, nullptr);
  EXPECT_FALSE(live->IsCached());
}

TEST_F(ProjectileViewsTest, AGrenadeIsHeldUntilItsEffectEndsAndANeverEndingEffectIsReleasedAfterTenSeconds) {
  Platform::ComponentCatalogue().Add<DisableTimeout>();
  Platform::GameObject* object = Platform::GameObject::Create("Grenade", &Scenes().ActiveScene());
  object->SetActive(false);
  auto* templ = object->AddComponent<Explosible>();
  Platform::GameObject* gfx = Child(*object, "Boom");
  gfx->SetActive(false);
  gfx->AddComponent<DisableTimeout>()->_duration = 0.5f;
  templ->_gfx = gfx;
  templ->_body = Child(*object, "Body");
  auto fire = [&] {
    Explosible* view = assets->GetView<Explosible>([templ]() -> Explosible* {
      return Platform::Instantiate(*templ->gameObject())->GetComponent<Explosible>();
    });
    view->Init({glm::vec3(0), glm::vec3(0, 0, 1)}, glm::vec3(0), 0.0f);
    const Platform::Entity e = MakeProjectile(me, glm::vec3(0));
    ProjectileViewComponent tag;
    tag.ProjectileView = view->PoolId();
    tag.ViewHandOut = view->HandOut();
    Manager().AddComponentData(e, tag);
    return std::pair{e, view};
  };
  auto [e, view] = fire();
  Move(e, glm::vec3(0, 0, 3), 3, ProjectileState::Die);
  Frame(0.1f);
  EXPECT_EQ(Tag(e).State, ViewState::Finalize);
  EXPECT_FALSE(view->_body.Get()->activeSelf());
  EXPECT_TRUE(view->_gfx.Get()->activeSelf());
  for (int i = 0; i < 4; ++i) Frame(0.1f);
  EXPECT_EQ(Data(e).State, ProjectileState::Hold);
  Frame(0.2f);  // the effect switched itself off
  Frame(0.1f);
  EXPECT_EQ(Data(e).State, ProjectileState::Destroy);
  // Taken again: the body shows.
  auto [again, reused] = fire();
  EXPECT_EQ(reused, view);
  EXPECT_TRUE(reused->_body.Get()->activeSelf());

  // An effect that never switches off: held ten seconds of game time, then released and logged.
  reused->_gfx.Get()->GetComponent<DisableTimeout>()->_duration = 1e9f;
  Move(again, glm::vec3(0, 0, 3), 3, ProjectileState::Die);
  for (int i = 0; i < 99; ++i) Frame(0.1f);
  EXPECT_EQ(Tag(again).State, ViewState::Finalize);
  Frame(0.1f);
  Frame(0.1f);
  EXPECT_EQ(Data(again).State, ProjectileState::Destroy);
  EXPECT_EQ(CountLog("did not finish in 10 s"), 1u);
}

TEST_F(ProjectileViewsTest, OthersBulletsWhistleWithinTwoMetresOfTheLocalHeadAndOwnBulletsNever) {
  const auto [local, mob] = MakeMob(true);
  Shooting::CharacterViewSeam::LocalPlayerId = [id = local] { return id; };
  Platform::GameObject* body = Platform::GameObject::Create("Hands", &Scenes().ActiveScene());
  auto* character = body->AddComponent<Entities::MobView>();
  character->SetVariant(Entities::ViewVariant::View1);
  character->SetEntity(mob);
  Platform::GameObject* head = Child(*body, "Head");
  head->transform().SetPosition(glm::vec3(0, 1.6f, 0));
  int whistles = 0;
  Shooting::CharacterViewSeam::BulletWhistle = [&](Entities::MobView&, IProjectileView&) { ++whistles; };
  Platform::Transform* headTransform = nullptr;
  Shooting::CharacterViewSeam::Head = [&](Entities::MobView&) { return headTransform; };

  BulletView* templ = MakeTracerTemplate(2, 0.5f);
  const PlayerId shooter(0, 5);
  struct Case {
    PlayerId source;
    float offset;  // m from the head, across the bullet's segment
    int whistles;
  };
  for (const Case c : {Case{shooter, 1.9f, 1}, Case{shooter, 2.0f, 0}, Case{local, 0.5f, 0}}) {
    whistles = 0;
    headTransform = &head->transform();
    const Platform::Entity e = Fire(templ, 10.0f, c.source);
    ProjectileData p = Data(e);
    p.OldPosition = glm::vec3(c.offset, 1.6f, -3);
    p.Position = glm::vec3(c.offset, 1.6f, 3);
    Manager().SetComponentData(e, p);
    Frame();
    EXPECT_EQ(whistles, c.whistles) << c.offset;
    Manager().DestroyEntity(e);
  }
  // A view without a head logs and does not whistle.
  headTransform = nullptr;
  whistles = 0;
  Fire(templ, 10.0f, shooter);
  Frame();
  EXPECT_EQ(whistles, 0);
  EXPECT_GE(CountLog("ProcessDriven: head is not set for"), 1u);
  // A zero-length segment is the distance to its point.
  EXPECT_FLOAT_EQ(BulletManagerViewSystem::DistanceToSegment(glm::vec3(0, 3, 0), glm::vec3(0), glm::vec3(0)),
                  3.0f);
}

}  // namespace
}  // namespace Korvane::View::Shooting
