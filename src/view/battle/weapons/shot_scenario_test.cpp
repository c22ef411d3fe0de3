// Scenario of a bot's burst at the local pawn in the client battle world, through the real shooting
// chain: the replayed shots reach the bot's weapon view (flash and shot sound per shot, a tracer for each
// traced shot number), the bullets fly in the world's steps and mark the wall where they land.
#include <gtest/gtest.h>

#include "battle/combat/combat_systems.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/projectile_factory.h"
#include "battle/world/surface_material.h"
#include "platform/frame_loop.h"
#include "platform/object_search.h"
#include "platform/physics.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/weapons/weapon_view_test_support_test.h"

namespace Korvane::View {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Battle::Entities::PlayerId;

class ShotScenarioTest : public Testing::WeaponViewTest {
 protected:
  void SetUp() override {
    Battle::RegisterCombatSystems(ECS::LumoraSystemRegistry::Default());  // the flight and its hits
    WeaponViewTest::SetUp();
  }
};

TEST_F(ShotScenarioTest, ABotsBurstShowsOnItsWeaponTracesItsTracedShotsAndMarksTheWall) {
  Platform::GameObject* markTemplate = Platform::GameObject::Create("Hole", &Scenes().ActiveScene());
  markTemplate->SetActive(false);
  Assets::ShootMarkInfo hole;
  hole._hitMark = markTemplate->AddComponent<Shooting::ShootMark>();
  assets->_shootMark.push_back(hole);

  // The local pawn behind a wall, and a bot facing it.
  const auto [localId, localMob] = MakeMob(true);
  const auto [botId, botMob] = MakeMob(false);
  Shooting::CharacterViewSeam::LocalPlayerId = [id = localId] { return id; };
  settings->OnlySelfTracers.Set(false);
  Platform::GameObject* wall = Platform::GameObject::Create("Wall", &Scenes().ActiveScene());
  wall->transform().SetPosition(glm::vec3(0, 1.5f, 60));  // three 50 ms steps away
  wall->AddComponent<Battle::Shooting::SurfaceMaterialType>();
  wall->AddComponent<Platform::BoxCollider>()->size = glm::vec3(10, 10, 1);

  auto* bot = Platform::GameObject::Create("Bot", &Scenes().ActiveScene())->AddComponent<Entities::MobView>();
  bot->SetEntity(botMob);
  auto sounds = MakeSounds();
  Entities::ShootEntityView* weapon = MakeWeapon(GDI::EntityType(0x1102));
  weapon->_weaponSounds = sounds.get();
  weapon->_bulletTraces = {0, 2};
  weapon->_projectile = MakeTracerTemplate(4, 0.1f);
  bot->PutItemInHandRoot(weapon);

  World::Factories::ProjectileFactory factory;
  std::vector<Platform::Entity> bullets;
  for (std::uint8_t n = 0; n < 4; ++n) {
    Battle::Shooting::ProjectileSpawnEvent shot;
    shot.Source = botId;
    shot.ShootNumber = n;
    shot.SourceRay = {glm::vec3(0.1f * n, 1.5f, 0), glm::vec3(0, 0, 1)};
    shot.LerpDist = 5;
    shot.MobStats._stats.BulletSpeed = 400;
    bullets.push_back(factory.Create(Manager(), EntitiesWorld::GetGameSessionEntity(0), shot));
  }
  std::vector<bool> tagged(4, false);
  for (int frame = 0; frame < 40; ++frame) {
    Platform::FrameLoop::Main().StepFrame(1.0 / 30.0);
    // Spawn events live one frame, as the game modes' loop-end clean-up keeps them.
    for (const Platform::Entity e :
         Manager()
             .CreateEntityQuery(Platform::EntityQueryDesc::With<Battle::Shooting::ProjectileSpawnEvent>())
             .ToEntityArray())
      Manager().DestroyEntity(e);
    for (std::size_t i = 0; i < bullets.size(); ++i) {
      if (Manager().Exists(bullets[i]) &&
          Manager().HasComponent<Battle::Shooting::ProjectileViewComponent>(bullets[i]))
        tagged[i] = true;
    }
  }
  EXPECT_EQ(weapon->_muzzleFlashGfx.Get()->PlayCount(), 4);
  EXPECT_EQ(weapon->_shootSfxSource.Get()->OneShotCount(), 4);
  EXPECT_EQ(tagged, (std::vector<bool>{true, false, true, false}));
  for (const Platform::Entity b : bullets) EXPECT_FALSE(Manager().Exists(b));  // landed and ended
  // Every bullet left a hole on the wall's near face, where it struck.
  ASSERT_EQ(wall->transform().childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 at = wall->transform().GetChild(i)->position();
    EXPECT_NEAR(at.z, 59.49f, 1e-3f);
    EXPECT_NEAR(at.y, 1.35f, 0.05f);  // less what gravity took over 60 m
  }
}

}  // namespace
}  // namespace Korvane::View
