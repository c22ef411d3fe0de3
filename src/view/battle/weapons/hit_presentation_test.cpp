// Tests of shot and hit presentation: which hit marks a projectile leaves (blood by setting and body part,
// none on the own hands view or for a host-side bullet, obstacle marks by surface), the entry and exit
// marks of pierced cover and broken glass, the ten-hit cap of the piercing cast, shots reaching the
// shooter's weapon, and the deadly-shot mark's scale.
#include "view/battle/weapons/hit_presentation.h"

#include <gtest/gtest.h>

#include "battle/world/mob_data.h"
#include "battle/world/surface_material.h"
#include "platform/object_search.h"
#include "platform/physics.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/breakable_glass.h"
#include "view/battle/weapons/killer_shot_mark.h"
#include "view/battle/weapons/weapon_view_test_support_test.h"

namespace Korvane::View::Shooting {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Battle::Entities::PlayerId;
using Battle::Shooting::BodyParts;
using Battle::Shooting::EBullet;
using Battle::Shooting::MaterialDensity;
using Battle::Shooting::MaterialTypeEnum;
using Battle::Shooting::ProjectileSpawnEvent;
using Battle::Shooting::ProjectileViewComponent;
using Battle::Shooting::SurfaceMaterialType;
using HitState = ProjectileData::ProjectileHitState;

class HitPresentationTest : public Testing::WeaponViewTest {
 protected:
  // The base set-up must run first, as the mark kinds are added to the assets it provides.
  void SetUp() override {
    WeaponViewTest::SetUp();
    // One mark kind per pair the tests expect; the first entry is the fallback.
    const std::pair<EBullet, MaterialType> kinds[] = {
        {EBullet::Bullet, MaterialType::Default},   {EBullet::Bullet, MaterialType::Human},
        {EBullet::Bullet, MaterialType::HumanHead}, {EBullet::GrenadeFrag, MaterialType::Human},
        {EBullet::Bullet, MaterialType::Wood},      {EBullet::Bullet, MaterialType::Concrete}};
    for (const auto& [bullet, material] : kinds) {
      Platform::GameObject* templ = Platform::GameObject::Create("Mark", &Scenes().ActiveScene());
      // The templates stay inactive, and so Marks, which counts active objects only, never counts
      // them.
      templ->SetActive(false);
      Assets::ShootMarkInfo info;
      info._bullet = bullet;
      info._material = material;
      info._hitMark = templ->AddComponent<ShootMark>();
      // One effect for each mark, so the number of effects handed to a view equals the number of
      // marks drawn on it.
      Child(*templ, "Drops")->AddComponent<ParticleEffect>();
      assets->_shootMark.push_back(info);
    }
  }
  // Active marks by kind id (bullet << 8 | material).
  std::map<std::int32_t, int> Marks() {
    std::vector<ShootMark*> marks;
    Platform::FindObjectsOfType(Scenes(), marks);
    std::map<std::int32_t, int> counts;
    for (ShootMark* mark : marks) {
      // A mark that has gone back to its pool still exists as an inactive object, so existence
      // alone would count it.
      if (mark->gameObject()->activeInHierarchy()) ++counts[mark->InfoId];
    }
    return counts;
  }
  // Must pack the pair the way the marks' InfoId does. A bullet numbered 1 with material 10 gives
  // 1 << 8 | 10 = 266; a material fits in the low eight bits because its enum is one byte wide.
  static std::int32_t Kind(EBullet bullet, MaterialType material) {
    return static_cast<std::int32_t>(bullet) << 8 | static_cast<std::int32_t>(material);
  }
  // Makes a mob with a bound view of the given variant and returns the mob's entity, which is what
  // projectiles and hits name as their target.
  Platform::Entity Pawn(Entities::ViewVariant variant) {
    const Platform::Entity mob = MakeMob().second;
    auto* view =
        Platform::GameObject::Create("Pawn", &Scenes().ActiveScene())->AddComponent<Entities::MobView>();
    view->SetVariant(variant);
    view->SetEntity(mob);
    return mob;
  }
  // A projectile that has already ended at (0, 1, 0) on a surface facing -z. Die gets it past the
  // check for bullets in flight, and the default source is a client id, so by default the target
  // and hit state decide whether a mark appears.
  Platform::Entity Hit(HitState state, Platform::Entity target, BodyParts part,
                       EBullet bullet = EBullet::Bullet, PlayerId source = PlayerId(0, 1)) {
    ProjectileData p;
    p.Source = source;
    p.State = ProjectileData::ProjectileState::Die;
    p.HitState = state;
    p.Target = target;
    p.HitPart = part;
    p.BulletType = bullet;
    p.Position = glm::vec3(0, 1, 0);
    p.HitNormal = glm::vec3(0, 0, -1);
    const Platform::Entity e = Manager().CreateEntity();
    Manager().AddComponentData(e, p);
    return e;
  }
  // The box is centred on the given point with its thickness along z: at z = 5 and 0.5 thick it
  // reaches from 4.75 to 5.25.
  Platform::BoxCollider* Wall(glm::vec3 at, float thickness, MaterialTypeEnum type, MaterialDensity density) {
    Platform::GameObject* object = Platform::GameObject::Create("Wall", &Scenes().ActiveScene());
    object->transform().SetPosition(at);
    auto* surface = object->AddComponent<SurfaceMaterialType>();
    surface->TypeOfMaterial = type;
    surface->Density = density;
    auto* box = object->AddComponent<Platform::BoxCollider>();
    box->size = glm::vec3(4, 4, thickness);
    return box;
  }
  void Frame() { RunSystem<ProjectileHitMarkSystem>(0.1f); }
};

TEST_F(HitPresentationTest, MobHitsMarkByBodyPartAndBulletAndOnlyWithBlood) {
  const Platform::Entity body = Pawn(Entities::ViewVariant::Default);
  const Platform::Entity hands = Pawn(Entities::ViewVariant::View1);
  int particles = 0;
  CharacterViewSeam::AddParticle = [&](Entities::MobView&, ParticleEffect&) { ++particles; };
  const Platform::Entity head = Hit(HitState::MobHit, body, BodyParts::Head);
  Hit(HitState::MobHit, body, BodyParts::Chest, EBullet::GrenadeFrag);
  // CoverPiercingBullet is drawn as a plain bullet, so this hit must show up under Bullet and
  // Human.
  Hit(HitState::MobHit, body, BodyParts::Chest, EBullet::CoverPiercingBullet);
  Hit(HitState::MobHit, hands, BodyParts::Head);                                  // own hands: none
  Hit(HitState::MobHit, body, BodyParts::Head, EBullet::Bullet, PlayerId(3, 1));  // host-side id: none
  Frame();
  const auto marks = Marks();
  EXPECT_EQ(marks.at(Kind(EBullet::Bullet, MaterialType::HumanHead)), 1);
  EXPECT_EQ(marks.at(Kind(EBullet::GrenadeFrag, MaterialType::Human)), 1);
  EXPECT_EQ(marks.at(Kind(EBullet::Bullet, MaterialType::Human)), 1);
  // Five hits, three kinds: the hits on the hands view and from the host-side id must add none.
  EXPECT_EQ(marks.size(), 3u);
  EXPECT_EQ(particles, 3);
  EXPECT_TRUE(Manager().GetComponentData<ProjectileData>(head).HitHappend());
  Frame();  // a projectile gets its mark once
  EXPECT_EQ(Marks().at(Kind(EBullet::Bullet, MaterialType::HumanHead)), 1);

  // A new projectile is needed here, since the first ones are already flagged as handled. The
  // count staying at 1 shows that the setting is read at the time of the hit.
  settings->EnableBlood.Set(false);
  Hit(HitState::MobHit, body, BodyParts::Head);
  Frame();
  EXPECT_EQ(Marks().at(Kind(EBullet::Bullet, MaterialType::HumanHead)), 1);
}

TEST_F(HitPresentationTest, ObstacleMarksTakeTheSurfaceMaterialUnderTheCollider) {
  settings->EnableBlood.Set(false);  // obstacle marks do not depend on it
  Platform::BoxCollider* wood = Wall(glm::vec3(0, 0, 5), 1, MaterialTypeEnum::Wood, MaterialDensity::Default);
  Platform::BoxCollider* plain =
      Wall(glm::vec3(0, 0, 9), 1, MaterialTypeEnum::Default, MaterialDensity::Default);
  // A second wooden wall, destroyed before the frame runs. If its hit were still marked, the count
  // for Wood would be 2.
  Platform::BoxCollider* gone =
      Wall(glm::vec3(0, 0, 12), 1, MaterialTypeEnum::Wood, MaterialDensity::Default);
  for (Platform::BoxCollider* box : {wood, plain, gone}) {
    const Platform::Entity e = Hit(HitState::ObstacleHit, Platform::Entity{}, BodyParts::Head);
    // Hit knows nothing of colliders, so the record is read back, given the collider's id and
    // written again.
    ProjectileData p = Manager().GetComponentData<ProjectileData>(e);
    p.EngineColliderId = box->GetInstanceID();
    Manager().SetComponentData(e, p);
  }
  Platform::DestroyImmediate(gone->gameObject());
  Frame();
  const auto marks = Marks();
  EXPECT_EQ(marks.at(Kind(EBullet::Bullet, MaterialType::Wood)), 1);
  EXPECT_EQ(marks.at(Kind(EBullet::Bullet, MaterialType::Default)), 1);
  EXPECT_EQ(marks.size(), 2u);
  EXPECT_EQ(wood->transform()->childCount(), 1);
  // The hit point (0, 1, 0) moved 0.01 along the normal (0, 0, -1). The wall stands at z = 5, so
  // this also shows that the mark is placed in world space and not relative to its parent.
  EXPECT_NEAR(glm::distance(wood->transform()->GetChild(0)->position(), glm::vec3(0, 1, -0.01f)), 0.0f,
              1e-5f);
}

TEST_F(HitPresentationTest, PiercedCoverGetsEntryAndExitMarksAndGlassBreaksUnmarked) {
  Platform::BoxCollider* wall =
      Wall(glm::vec3(0, 0, 5), 0.5f, MaterialTypeEnum::Concrete, MaterialDensity::Penetrable);
  // Same material as the first wall but not penetrable: the cast meets it and must leave it bare,
  // yet still go on to the pane behind it.
  Platform::BoxCollider* hard =
      Wall(glm::vec3(0, 0, 6.5f), 0.5f, MaterialTypeEnum::Concrete, MaterialDensity::Default);
  Platform::BoxCollider* pane =
      Wall(glm::vec3(0, 0, 8), 0.1f, MaterialTypeEnum::BreakableGlass, MaterialDensity::Penetrable);
  pane->gameObject()->AddComponent<BreakableGlass>();
  ProjectileHitMarkSystem::DrawPiercingMarks(glm::vec3(0, 0, 0), glm::vec3(0, 0, 10));
  EXPECT_EQ(Marks().at(Kind(EBullet::Bullet, MaterialType::Concrete)), 2);
  // Only Concrete is present, so the pane left no mark of its own.
  EXPECT_EQ(Marks().size(), 1u);
  ASSERT_EQ(wall->transform()->childCount(), 2);
  // The near face is at 5 - 0.25 = 4.75, and the offset of 0.01 towards the shooter gives 4.74.
  // The far face at 5.25 is offset the other way, to 5.26.
  EXPECT_NEAR(wall->transform()->GetChild(0)->position().z, 4.74f, 1e-4f);  // entry, off the near face
  EXPECT_NEAR(wall->transform()->GetChild(1)->position().z, 5.26f, 1e-4f);  // exit, off the far face
  EXPECT_EQ(hard->transform()->childCount(), 0);
  EXPECT_FALSE(pane->gameObject()->activeSelf());
  // A zero step casts nothing.
  ProjectileHitMarkSystem::DrawPiercingMarks(glm::vec3(1), glm::vec3(1));
}

TEST_F(HitPresentationTest, APiercingStepMarksOnlyTheFirstTenHits) {
  // The walls stand from z = 2 to 18.5, all within the step of 30. With 1.5 between them each exit
  // cast meets its own wall only: the first one runs from 2.9 back to 2.0, while the next wall
  // begins at 3.4.
  for (int i = 0; i < 12; ++i)
    Wall(glm::vec3(0, 0, 2 + 1.5f * i), 0.2f, MaterialTypeEnum::Concrete, MaterialDensity::Penetrable);
  const Platform::Entity e = Hit(HitState::Nothing, Platform::Entity{}, BodyParts::Head);
  ProjectileData p = Manager().GetComponentData<ProjectileData>(e);
  // Still flying and with nothing hit, so the piercing flag is the sole reason for this projectile
  // to be marked.
  p.State = ProjectileData::ProjectileState::Driven;
  p.OldPosition = glm::vec3(0);
  p.Position = glm::vec3(0, 0, 30);
  p.SetObstaclePierced(true);
  Manager().SetComponentData(e, p);
  Frame();
  EXPECT_EQ(Marks().at(Kind(EBullet::Bullet, MaterialType::Concrete)), 20);  // ten entries, ten exits
  EXPECT_FALSE(Manager().GetComponentData<ProjectileData>(e).ObstaclePierced());
}

TEST_F(HitPresentationTest, MarksReturnToTheirPoolAfterTheirLiveTime) {
  Hit(HitState::MobHit, Pawn(Entities::ViewVariant::Default), BodyParts::Head);
  Frame();
  ASSERT_EQ(Marks().size(), 1u);
  // 25 steps of 0.1 make 2.5 seconds, which must outlast the time a mark stays visible.
  for (int i = 0; i < 25; ++i) Step<ProjectileHitMarkSystem>(0.1f);
  EXPECT_TRUE(Marks().empty());
}

TEST_F(HitPresentationTest, ShotsReachTheShootersView) {
  const Platform::Entity mob = Pawn(Entities::ViewVariant::Default);
  int shots = 0;
  CharacterViewSeam::ShootHappened = [&](Entities::MobView&, Platform::Entity, const ProjectileSpawnEvent&) {
    ++shots;
  };
  ProjectileSpawnEvent spawn = Spawn(Platform::Entity{}, EntitiesWorld::GetIdFromMob(mob), 0);
  Manager().AddComponentData(Manager().CreateEntity(), spawn);
  // No mob has this id, so the second event finds no shooter and must be skipped without
  // disturbing the first.
  spawn.Source = PlayerId(0, 9);  // nobody's
  Manager().AddComponentData(Manager().CreateEntity(), spawn);
  RunSystem<Shooting_ShootHappend>(0.1f);
  EXPECT_EQ(shots, 1);
}

TEST_F(HitPresentationTest, HitsOfClientShotsReachTheVictimsView) {
  const Platform::Entity victim = Pawn(Entities::ViewVariant::Default);
  std::vector<std::uint16_t> damage;
  CharacterViewSeam::HitHappened = [&](Entities::MobView&, const Battle::Entities::HitComponent& hit) {
    damage.push_back(hit.Damage);
  };
  // Each event carries a different damage, so the list at the end tells which of them got through
  // and not just how many.
  const auto raise = [&](PlayerId source, Platform::Entity target, std::uint16_t amount) {
    Battle::Entities::HitComponent hit;
    hit.Source = source;
    hit.TargetEntity = target;
    hit.Damage = amount;
    Manager().AddComponentData(Manager().CreateEntity(), hit);
  };
  raise(PlayerId(0, 3), victim, 10);
  raise(PlayerId(2, 3), victim, 20);              // a host-side id
  raise(PlayerId(0, 3), Platform::Entity{}, 30);  // no target
  RunSystem<Shooting_MobHitViewSystem>(0.1f);
  EXPECT_EQ(damage, (std::vector<std::uint16_t>{10}));
}

TEST_F(HitPresentationTest, DeadlyShotMarkShowsOnEnemiesAndDestroysItselfOnATeammate) {
  // An unbound controller reads its player as none: its team is that record's.
  Platform::GameObject* controllerObject =
      Platform::GameObject::Create("Controller", &Scenes().ActiveScene());
  controllerObject->AddComponent<Spectator::PlayerController>();
  const std::uint8_t myTeam = Battle::PlayerData::None().TeamId;
  const auto markOn = [&](std::uint8_t team) {
    const Platform::Entity mob = Pawn(Entities::ViewVariant::Default);
    MobData data = Manager().GetComponentData<MobData>(mob);
    data.TeamId = team;
    Manager().SetComponentData(mob, data);
    // The view is looked up by its variant, and the mark is made a child of its object, so that it
    // belongs to the mob whose team was just set.
    Entities::MobView* view = Entities::MobView::FindMobView(mob, Entities::ViewVariant::Default);
    Platform::GameObject* markObject = Child(*view->gameObject(), "DeadlyShot");
    // Inactive to begin with, so that being active after SetState(true) is the work of that call.
    markObject->SetActive(false);
    return markObject->AddComponent<Perks::KillerShotMark>();
  };
  // One more than the own team always differs from it, even if the byte wraps from 255 to 0.
  Perks::KillerShotMark* enemy = markOn(static_cast<std::uint8_t>(myTeam + 1));
  enemy->SetState(true);
  EXPECT_TRUE(enemy->gameObject()->activeSelf());
  enemy->SetState(false);
  EXPECT_FALSE(enemy->gameObject()->activeSelf());
  Perks::KillerShotMark* friendMark = markOn(myTeam);
  // Taken before the mark goes away: the handle can still be asked whether its object lives, which
  // a plain pointer could not answer.
  const Platform::ObjectRef<Perks::KillerShotMark> handle(friendMark);
  friendMark->SetState(true);
  // Destruction requested during a frame is carried out at its end, so the handle is checked only
  // after this.
  Scenes().EndOfFrame();
  EXPECT_FALSE(handle.IsAlive());
}

TEST(KillerShotMark, ScaleRunsFromNearToFarAndIsDividedByTheZoom) {
  Perks::KillerShotMark mark;
  struct Case {
    float distance, zoom, scale;
  };
  // The scale is 0.5 up to a distance of 10 and 25 from 100 on, and runs straight between: at 55,
  // halfway, it is 0.5 + 0.5 * 24.5 = 12.75. The zoom divides the result, so 25 at zoom 4 gives
  // 6.25; a zoom of zero or NaN leaves it undivided.
  for (const Case c :
       {Case{5, 1, 0.5f}, Case{10, 1, 0.5f}, Case{55, 1, 12.75f}, Case{100, 1, 25}, Case{300, 1, 25},
        Case{10, 2, 0.25f}, Case{100, 4, 6.25f}, Case{100, 0, 25}, Case{100, NAN, 25}}) {
    EXPECT_FLOAT_EQ(mark.ScaleAt(c.distance, c.zoom), c.scale) << c.distance << " " << c.zoom;
  }
  // With both distances equal, interpolating would divide by zero.
  mark.MaxDistance = mark.MinDistance;  // no range: the near scale
  EXPECT_FLOAT_EQ(mark.ScaleAt(50, 1), 0.5f);
}

}  // namespace
}  // namespace Korvane::View::Shooting
