// Test support for the shooting chain: both battle worlds with the combat systems, the shipped design
// data, a map scene with walls of each density on their own lanes, the world root's projectile factory
// installed, and host session 1 in its game loop. Until the game modes exist the fixture plays their
// part: actor Add at spawn, StoreMob and the play time each frame, the end-of-frame clean-up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/combat/movement_test_support_test.h"
#include "battle/world/projectile_factory.h"
#include "battle/world/surface_material.h"
#include "core/shipped_design_data_test.h"
#include "gamedata/weapon_info.h"

namespace Korvane::Battle::Testing {

// Lanes along +z, one wall each at z = 15 unless said: x 0 Default wall at z 25; x 10 Penetrable; x 20
// Unpenetrable; x 30 Default; x 40 Default on layer 10; x 50 Default on layer 5; x 60 nothing.
inline const char* ShootingTestScene() {
  return R"({"objects": [{"name": "Map", "components": [{"type": "Tests.AliveTestMap"}], "children": [
  {"name": "Wall0", "position": [0, 1, 25], "components": [{"type": "Platform.BoxCollider", "fields": {"size": [4, 4, 0.2]}}]},
  {"name": "Wall10", "position": [10, 1, 15], "components": [{"type": "Platform.BoxCollider", "fields": {"size": [4, 4, 0.2]}},
    {"type": "Korvane.Battle.Shooting.SurfaceMaterialType", "fields": {"TypeOfMaterial": "Fabric", "Density": "Penetrable"}}]},
  {"name": "Wall20", "position": [20, 1, 15], "components": [{"type": "Platform.BoxCollider", "fields": {"size": [4, 4, 0.2]}},
    {"type": "Korvane.Battle.Shooting.SurfaceMaterialType", "fields": {"TypeOfMaterial": "Metall", "Density": "Unpenetrable"}}]},
  {"name": "Wall30", "position": [30, 1, 15], "components": [{"type": "Platform.BoxCollider", "fields": {"size": [4, 4, 0.2]}},
    {"type": "Korvane.Battle.Shooting.SurfaceMaterialType", "fields": {"TypeOfMaterial": "Brick"}}]},
  {"name": "Wall40", "layer": 10, "position": [40, 1, 15], "components": [{"type": "Platform.BoxCollider", "fields": {"size": [4, 4, 0.2]}}]},
  {"name": "Wall50", "layer": 5, "position": [50, 1, 15], "components": [{"type": "Platform.BoxCollider", "fields": {"size": [4, 4, 0.2]}}]}
  ]}]})";
}

class ShootingTest : public BattleWorldTest {
 protected:
  static constexpr GDI::EntityType WeaponType{0x1101};

  static void SetUpTestSuite() {
    RegisterBattleWorldClasses();
    Platform::ComponentCatalogue().Add<AliveTestMap>();
    RegisterCombatSystems(ECS::LumoraSystemRegistry::Default());
  }
  void SetUp() override {
    BattleWorldTest::SetUp();
    Common::Core::Testing::UseShippedDesignData();
    World::Factories::ProjectileFactory::Install(&factory);
    MakeSession(0);
    MakeSession(1);
    SetState(1, GameModes::GameMode::EState::GameLoop);
    SetState(0, GameModes::GameMode::EState::GameLoop);
    scene = &scenes.LoadSceneFromJson("Shooting", SceneText());
    scenes.Update();
    map = Map::Current();
    ASSERT_NE(map, nullptr);
  }
  void TearDown() override {
    World::Factories::ProjectileFactory::Install(nullptr);
    BattleMapAccess::SetCurrent(nullptr);
    BattleWorldTest::TearDown();
  }

  virtual std::string SceneText() const { return ShootingTestScene(); }

  static void SetState(std::uint16_t session, GameModes::GameMode::EState state) {
    GameModeData record = EntitiesWorld::GetGameSession(session);
    record._state = state;
    EntitiesWorld::SetGameSession(record);
  }
  static GDI::ShootTypeInfo& Weapon() {
    GDI::TypeInfo* item = nullptr;
    const_cast<GDI::GDInfo&>(Common::Core::Testing::UseShippedDesignData()).TryGet(WeaponType, item);
    return *dynamic_cast<GDI::ShootTypeInfo*>(item);
  }

  struct PawnPlan {
    std::uint16_t session = 1;
    glm::vec3 position{0};
    std::uint8_t team = 0;
    bool bot = false;
    std::uint16_t health = 100, armor = 0;
    std::uint16_t damage = 40, bulletSpeed = 500;
    std::uint8_t magazine = 5;
  };
  // A player with a standing pawn facing +z, its fire origin 1.2 m up, holding the test weapon; its
  // hit-test actor is added as the game modes do at spawn.
  Entity Pawn(const PawnPlan& plan) {
    auto& manager = plan.session == 0 ? Client() : Server();
    const Entity player = MakePlayer(plan.session, 1000 + pawns.size());
    const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, manager);
    const Entity mob = EntitiesWorld::CreateMob(manager, id);
    Entities::MobData data;
    data._id = id;
    data.TeamId = plan.team;
    data.HitRecords.Init(plan.session);
    data.Position = plan.position;
    data._headOffset = {0, 1.2f, 0};
    data.SetIsBot(plan.bot);
    auto& stats = data.Stats;
    stats._stats.Health = 100;
    stats._stats.Armor = 100;
    stats._stats.Damage = plan.damage;
    stats._stats.BulletSpeed = plan.bulletSpeed;
    stats._stats.UseTime = 100;
    stats._stats.ReloadTime = 1000;
    stats._stats.BoltTime = 500;
    stats._stats.MagazineCapacity = 5;
    stats._weaponOptimalRange = 50;
    stats._weaponMaxRange = 150;
    stats._distanceModifier = 1;
    stats.SetKillerShotPerkMult(Lumora::Utils::ByteMult::One);
    data.SetHealth(plan.health);
    data.SetArmor(plan.armor);
    GDI::WeaponItem weapon(WeaponType, false);
    weapon.SetMagazine(plan.magazine);
    data.ItemInHand = weapon._innerItem;
    manager.SetComponentData(mob, data);
    Entities::UseClassData use;
    use.Kind = GDI::UseClassKind::ShootHit;
    manager.SetComponentData(mob, use);
    map->HitWorld().Add(id, mob, "");
    pawns.emplace_back(mob, plan.session);
    return mob;
  }
  Entities::MobData Mob(Entity mob, std::uint16_t session = 1) {
    return (session == 0 ? Client() : Server()).GetComponentData<Entities::MobData>(mob);
  }
  PlayerData Player(Entity mob, std::uint16_t session = 1) {
    return (session == 0 ? Client() : Server())
        .GetComponentData<PlayerData>(EntitiesWorld::GetPlayerFromId(Mob(mob, session).Id()));
  }
  void Fire(Entity mob, std::uint16_t session = 1) {
    auto& manager = session == 0 ? Client() : Server();
    auto input = manager.GetComponentData<Entities::InputData>(mob);
    input.SetUseState(true);
    manager.SetComponentData(mob, input);
  }

  // A bullet as a shot makes it, from `from` along `direction` (player's unless bot).
  Entity Bullet(Entity shooter, glm::vec3 from, glm::vec3 direction, Entities::EBullet type, bool bot = true,
                bool fake = false, std::uint16_t session = 1) {
    auto& manager = session == 0 ? Client() : Server();
    const Entities::MobData mob = manager.GetComponentData<Entities::MobData>(shooter);
    Shooting::ProjectileSpawnEvent spawn(mob);
    spawn.SourceRay = {from, direction};
    spawn.SourceEntity = shooter;
    spawn.IsBot = bot;
    spawn.IsFakeShot = fake;
    spawn.BulletType = type;
    spawn.SpawnTime = EntitiesWorld::GetGameSession(session).PlayTimeSynced();
    return factory.Create(manager, EntitiesWorld::GetGameSessionEntity(session), spawn);
  }
  Shooting::ProjectileData Projectile(Entity e, std::uint16_t session = 1) {
    return (session == 0 ? Client() : Server()).GetComponentData<Shooting::ProjectileData>(e);
  }
  // Events of a kind now in the world (before the clean-up).
  template <class T>
  std::vector<T> Events(std::uint16_t session = 1) {
    std::vector<T> out;
    auto& manager = session == 0 ? Client() : Server();
    auto& query = manager.CreateEntityQuery(Platform::EntityQueryDesc::With<T>());
    query.template ForEach<T>([&out](T& e) { out.push_back(e); });
    return out;
  }

  // One frame of both worlds, then what the game modes do after theirs: the pose history and play time
  // of each session, and the clean-up of event entities and per-frame combat flags.
  void Frame(float dt, bool cleanUp = true) {
    Platform::Clock::Default().StepFrame(dt);
    server->Update(dt);
    client->Update(dt);
    for (std::uint16_t session : {std::uint16_t{0}, std::uint16_t{1}}) {
      GameModeData record = EntitiesWorld::GetGameSession(session);
      record.UpdatePlayTime(dt);
      EntitiesWorld::SetGameSession(record);
    }
    for (const auto& [mob, session] : pawns) {
      if (session == 0 || !Server().Exists(mob)) continue;  // the client world keeps no history
      const auto data = Server().GetComponentData<Entities::MobData>(mob);
      map->Museum()->StoreMob(data, Server().GetComponentData<Movement::MoveData>(mob),
                              EntitiesWorld::GetGameSession(session).PlayTimeSynced());
    }
    if (cleanUp) CleanUp();
  }
  void CleanUp() {
    for (Platform::EntityManager* manager : {&Server(), &Client()}) {
      auto& events = manager->CreateEntityQuery(Platform::EntityQueryDesc::With<Entities::EventTag>());
      for (const Entity e : events.ToEntityArray()) manager->DestroyEntity(e);
      auto& mobs = manager->CreateEntityQuery(Platform::EntityQueryDesc::With<Entities::MobData>());
      mobs.ForEach<Entities::MobData>([](Entities::MobData& m) { m.ResetCombatEvents(); });
      auto& inputs = manager->CreateEntityQuery(Platform::EntityQueryDesc::With<Entities::InputData>());
      inputs.ForEach<Entities::InputData>([](Entities::InputData& i) { i.SetUseState(false); });
    }
  }

  World::Factories::ProjectileFactory factory;
  Platform::SceneManager scenes;
  Platform::Scene* scene = nullptr;
  Map* map = nullptr;
  std::vector<std::pair<Entity, std::uint16_t>> pawns;
};

}  // namespace Korvane::Battle::Testing
