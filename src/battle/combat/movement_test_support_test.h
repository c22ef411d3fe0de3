// Test support for movement: both battle worlds with the combat systems installed, and a small map scene
// with two lines, a four-point and a two-point group, waypoints and visible and hidden segments.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "battle/combat/combat_systems.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_map_access.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/battle_world_fixture_test.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "core/lumora_system_registry.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace Korvane::Battle::Testing {

class AliveTestMap final : public Map {
 public:
  // The name must equal the component type of the root object in MovementTestScene(), as the scene
  // loader finds the class by it.
  static void Describe(Platform::ClassBuilder<AliveTestMap>& c) { c.Name("Tests.AliveTestMap").Base<Map>(); }

 protected:
  bool IsGameAlive() const override { return true; }
};

// Group 1 (line R00): P1_0 … P1_3 along x at z = 0. Group 2 (line B00): P2_0 (0, 0, 30), P2_1 (10, 0, 30).
// P1_0 -v- W1 (0, 0, 10) -v- W2 (0, 0, 20) -v- P2_0; W1 -h- WH (5, 0, 15) -h- W2; W2 -h- P2_1;
// P1_0 -v- P1_1; P1_1 -v- W1; P1_1 -v- WX (only reachable through the shoot point P1_1).
inline const char* MovementTestScene() {
  // The six shoot points use the types 0 to 5 once each. Segments name their ends by object name
  // and Find() searches by name too, so names must stay unique. The segments drawn as -h- above
  // are those with _visibility 1. The detour W1, WH, W2 is about 14.1 long against 10 for the
  // direct segment, so the two routes can be told apart by length.
  return R"({"objects": [{"name": "Map", "components": [{"type": "Tests.AliveTestMap"}], "children": [
  {"name": "Line_R", "components": [{"type": "Korvane.Battle.ShootingLine", "fields": {"LineEnum": "R00"}}],
   "children": [{"name": "G1", "components": [{"type": "Korvane.Battle.ShootPointGroup", "fields": {"Number": 1}}],
     "children": [
      {"name": "P1_0", "position": [0, 0, 0], "components": [{"type": "Korvane.Battle.ShootPoint", "fields": {"_type": 3}}]},
      {"name": "P1_1", "position": [5, 0, 0], "components": [{"type": "Korvane.Battle.ShootPoint", "fields": {"_type": 0}}]},
      {"name": "P1_2", "position": [10, 0, 0], "components": [{"type": "Korvane.Battle.ShootPoint", "fields": {"_type": 1}}]},
      {"name": "P1_3", "position": [15, 0, 0], "components": [{"type": "Korvane.Battle.ShootPoint", "fields": {"_type": 2}}]}]}]},
  {"name": "Line_B", "components": [{"type": "Korvane.Battle.ShootingLine", "fields": {"LineEnum": "B00"}}],
   "children": [{"name": "G2", "components": [{"type": "Korvane.Battle.ShootPointGroup", "fields": {"Number": 2}}],
     "children": [
      {"name": "P2_0", "position": [0, 0, 30], "rotation": [0, 1, 0, 0], "components": [{"type": "Korvane.Battle.ShootPoint", "fields": {"_type": 5}}]},
      {"name": "P2_1", "position": [10, 0, 30], "components": [{"type": "Korvane.Battle.ShootPoint", "fields": {"_type": 4}}]}]}]},
  {"name": "W1", "position": [0, 0, 10], "components": [{"type": "Korvane.Battle.WayPoint"}]},
  {"name": "W2", "position": [0, 0, 20], "components": [{"type": "Korvane.Battle.WayPoint"}]},
  {"name": "WH", "position": [5, 0, 15], "components": [{"type": "Korvane.Battle.WayPoint"}]},
  {"name": "WX", "position": [5, 0, -10], "components": [{"type": "Korvane.Battle.WayPoint"}]},
  {"name": "S_P10_W1", "components": [{"type": "Korvane.WaySegment", "fields": {"_point1": "P1_0", "_point2": "W1"}}]},
  {"name": "S_W1_W2", "components": [{"type": "Korvane.WaySegment", "fields": {"_point1": "W1", "_point2": "W2"}}]},
  {"name": "S_W1_WH", "components": [{"type": "Korvane.WaySegment", "fields": {"_point1": "W1", "_point2": "WH", "_visibility": 1}}]},
  {"name": "S_WH_W2", "components": [{"type": "Korvane.WaySegment", "fields": {"_point1": "WH", "_point2": "W2", "_visibility": 1}}]},
  {"name": "S_W2_P20", "components": [{"type": "Korvane.WaySegment", "fields": {"_point1": "W2", "_point2": "P2_0"}}]},
  {"name": "S_W2_P21", "components": [{"type": "Korvane.WaySegment", "fields": {"_point1": "W2", "_point2": "P2_1", "_visibility": 1}}]},
  {"name": "S_P10_P11", "components": [{"type": "Korvane.WaySegment", "fields": {"_point1": "P1_0", "_point2": "P1_1"}}]},
  {"name": "S_P11_W1", "components": [{"type": "Korvane.WaySegment", "fields": {"_point1": "P1_1", "_point2": "W1"}}]},
  {"name": "S_P11_WX", "components": [{"type": "Korvane.WaySegment", "fields": {"_point1": "P1_1", "_point2": "WX"}}]}
  ]}]})";
}

class MovementTest : public BattleWorldTest {
 protected:
  // Runs once before the first SetUp of the suite: the map class must be in the catalogue before
  // the scene JSON names it, and the combat systems in the registry before the sessions are made.
  static void SetUpTestSuite() {
    RegisterBattleWorldClasses();
    Platform::ComponentCatalogue().Add<AliveTestMap>();
    RegisterCombatSystems(ECS::LumoraSystemRegistry::Default());
  }
  void SetUp() override {
    BattleWorldTest::SetUp();
    // Session 0 is the client world and session 1 the server world, the same numbering that
    // MakeMob() takes.
    MakeSession(0);
    MakeSession(1);
    scene = &scenes.LoadSceneFromJson("Movement", MovementTestScene());
    scenes.Update();  // Start: segments register, the map indexes its groups
    map = Map::Current();
    // A fatal failure here makes the test framework skip the test body, so tests may use map
    // without a check of their own.
    ASSERT_NE(map, nullptr);
  }
  void TearDown() override {
    // The scene manager is a member and outlives TearDown, so the map object still exists at this
    // point. Clearing the current map first keeps the base clean-up from finding it.
    BattleMapAccess::SetCurrent(nullptr);
    BattleWorldTest::TearDown();
  }

  // Searches the whole tree below each root and returns the first component of the type whose
  // object has that name, or null. Callers that dereference the result directly rely on the name
  // being in the scene.
  template <class T = WayPoint>
  T* Find(const std::string& name) const {
    for (Platform::GameObject* root : scene->GetRootGameObjects()) {
      for (auto* c : root->GetComponentsInChildren<T>()) {
        if (c->name() == name) return c;
      }
    }
    return nullptr;
  }
  // Point(1, 2) is P1_2. The index is narrowed to eight bits, so 256 would wrap to 0.
  static Movement::ShootPointId Point(int group, int index) {
    return Movement::ShootPointId(Movement::ShootGroupId(group), static_cast<std::uint8_t>(index));
  }
  // A registered player of the session and its mob standing on the point.
  Platform::Entity MakeMob(std::uint16_t session, Movement::ShootPointId at, std::uint64_t uid = 1) {
    // Any session other than 0 means the server world.
    auto& manager = session == 0 ? Client() : Server();
    const Platform::Entity player = MakePlayer(session, uid);
    const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, manager);
    const Platform::Entity mob = EntitiesWorld::CreateMob(manager, id);
    Entities::MobData data;
    // SetComponentData below replaces the whole record that CreateMob left, so the id has to be
    // filled in again, or the pawn would lose its link to the player. Fields not set here take
    // their defaults.
    data._id = id;
    // The point must exist in the test scene, as its component is dereferenced unchecked.
    data.Position = map->GetShootPointComponent(at)->ShootPosition();
    manager.SetComponentData(mob, data);
    manager.SetComponentData(mob, Movement::MoveData(at, 5.0f));
    return mob;
  }
  // One frame of both worlds after dt seconds of real time.
  void Step(float dt) {
    // The clock goes first because systems read their frame time from it and not from the argument
    // of Update. Scene managers are not stepped here: a test that needs a component's Update or
    // FixedUpdate calls its manager itself.
    Platform::Clock::Default().StepFrame(dt);
    server->Update(dt);
    client->Update(dt);
  }

  Platform::SceneManager scenes;
  // Not owned: scene and map point into scenes and are set anew by each SetUp.
  Platform::Scene* scene = nullptr;
  Map* map = nullptr;
};

}  // namespace Korvane::Battle::Testing
