// Registry of own system types and the program's table of system placement. Main thread only.
#include "core/lumora_system_registry.h"

#include <algorithm>

#include "core/async_receive.h"
#include "framework/errors.h"

namespace Korvane::ECS {

// The table is declared once, on the first call, and later calls return the same object. Changes
// made through the reference therefore last: after Clear the registry stays empty until something
// declares the types again.
LumoraSystemRegistry& LumoraSystemRegistry::Default() {
  static LumoraSystemRegistry registry = [] {
    LumoraSystemRegistry r;
    DeclareProgramSystems(r);
    return r;
  }();
  return registry;
}

// Replacing keeps the position and so the creation order: with A, B, C declared, a new B gives A,
// new B, C. The whole entry is replaced, including its factory, so a class registered earlier
// under that name is lost unless the new entry carries one. Adding a type can move the vector's
// storage, which invalidates pointers from Find and spans from Types.
void LumoraSystemRegistry::Declare(LumoraSystemType type) {
  auto it = std::find_if(_types.begin(), _types.end(),
                         [&type](const auto& t) { return t.Info.Name == type.Info.Name; });
  if (it != _types.end()) {
    *it = std::move(type);
  } else {
    _types.push_back(std::move(type));
  }
}

// The names are stored as plain text and not looked up, so a group may name one that is declared
// later, as GameModeGroup does with Async_SendGroup. Feature stays empty, as for a system without
// a feature declaration; IsGroup tells the two apart. The factory is set here, so a group needs no
// RegisterClass call.
void LumoraSystemRegistry::DeclareGroup(std::string name, std::string group,
                                        std::vector<std::string> updateBefore,
                                        std::vector<std::string> updateAfter) {
  LumoraSystemType type;
  type.Info.Name = std::move(name);
  type.Info.Group = std::move(group);
  type.Info.UpdateBefore = std::move(updateBefore);
  type.Info.UpdateAfter = std::move(updateAfter);
  type.Info.IsGroup = true;
  type.Info.Factory = [] { return std::make_unique<Platform::ComponentSystemGroup>(); };
  Declare(std::move(type));
}

// Has to follow Declare for the same name. An unknown name throws before anything is changed; a
// second call for a known name replaces the earlier factory.
void LumoraSystemRegistry::SetFactory(std::string_view name, Factory factory) {
  auto it = std::find_if(_types.begin(), _types.end(), [name](const auto& t) { return t.Info.Name == name; });
  if (it == _types.end())
    throw Lumora::KeyNotFoundException("System type " + std::string(name) + " is not declared");
  it->Info.Factory = std::move(factory);
}

// Returns null for an unknown name. The pointer leads into the vector: use it before the next
// Declare of a new type or Clear, and expect a Declare of the same name to overwrite what it
// points to.
const LumoraSystemType* LumoraSystemRegistry::Find(std::string_view name) const {
  auto it = std::find_if(_types.begin(), _types.end(), [name](const auto& t) { return t.Info.Name == name; });
  return it == _types.end() ? nullptr : &*it;
}

// [SECTION] Program table

namespace {

// Flags that combine with |, as in the L | B of AsyncReceive.
constexpr auto L = ECS_SystemFeatures::Lobby;
constexpr auto B = ECS_SystemFeatures::Battle;
constexpr auto BC = ECS_SystemFeatures::BattleClient;
constexpr auto BS = ECS_SystemFeatures::BattleServer;

// Has no factory field, so a system declared from a row has no class until SetFactory is called
// for it. An empty Feature means no declaration at all, which is kept apart from a set of bits.
struct Row {
  const char* Name;
  const char* Group;
  std::optional<ECS_SystemFeatures> Feature;
  std::vector<std::string> Before;
  std::vector<std::string> After;
};

}  // namespace

// Running this again on the same registry replaces the entries in place, which also drops the
// classes registered since for every system but AsyncReceive and AsyncSend.
void DeclareProgramSystems(LumoraSystemRegistry& registry) {
  // Groups. The simulation subgroups run in this order through their constraints. InputGroup reads the
  // client's input right before the send group, which closes the simulation step: after it, the input
  // would go out one frame late.
  registry.DeclareGroup("Async_ReceiveGroup", "SimulationSystemGroup");
  registry.DeclareGroup("BehaviourGroup", "SimulationSystemGroup", {}, {"Async_ReceiveGroup"});
  registry.DeclareGroup("ShootingGroup", "SimulationSystemGroup", {}, {"BehaviourGroup"});
  registry.DeclareGroup("MovementGroup", "SimulationSystemGroup", {}, {"ShootingGroup"});
  // The order before Async_SendGroup may look implied by InputGroup, which sits between the two.
  // But the only member of InputGroup is Input_Read, a BC system, and a group without members is
  // not created. Where it is absent, this direct constraint is what still puts the send last.
  registry.DeclareGroup("GameModeGroup", "SimulationSystemGroup", {"Async_SendGroup"}, {"MovementGroup"});
  registry.DeclareGroup("Async_SendGroup", "SimulationSystemGroup");
  // Declared after Async_SendGroup yet updated before it: the two constraints give GameModeGroup,
  // InputGroup, Async_SendGroup.
  registry.DeclareGroup("InputGroup", "SimulationSystemGroup", {"Async_SendGroup"}, {"GameModeGroup"});
  registry.DeclareGroup("LoopEndGroup", "PresentationSystemGroup");
  registry.DeclareGroup("ClientPresentationGroup", "PresentationSystemGroup");  // no member: never created

  // Shared by the six game mode rows. Together with the other rows they give, for the server:
  // GM_MobHitRecordsSystem, GM_DistributeScoresOfKiller, the game mode, GM_SpawnMob,
  // GM_UpdateTargetStateSystem, GM_RemoveDeadMobs, GM_UpdateMobStateSystem. A new constraint must
  // not close a circle in this chain; for example, a game mode cannot also ask to run after
  // GM_RemoveDeadMobs.
  const std::vector<std::string> gameModeAfter{"GM_DistributeScoresOfKiller"};
  const std::vector<std::string> gameModeBefore{"GM_SpawnMob"};
  // Row order decides creation, not updates; those follow the constraints, which may be stated
  // from either side. ProjectileFlySystem has none of its own but is placed by its neighbours:
  // Un_UseClassSystem, ProjectileFlySystem, ProjectileHitResultSystem, ProjectileGrenadeSystem,
  // ProjectileEraseSystem, ProjectileDestroySystem, Shooting_MobHitSystem, PassivePerksSystem. On
  // the client, BulletManagerViewSystem and then ProjectileHitMarkSystem fit between erase and
  // destroy.
  const Row rows[] = {
      // receive
      {"AsyncReceive", "Async_ReceiveGroup", L | B, {}, {}},
      {"Network_ProfileReceive", "Async_ReceiveGroup", L, {}, {}},
      {"Network_MatchMakerReceive", "Async_ReceiveGroup", L, {}, {}},
      {"Network_BattleReceive", "Async_ReceiveGroup", B, {}, {}},
      // behaviour
      {"Bot_Logic", "BehaviourGroup", BS, {}, {}},
      {"ClientUpdateSystem", "BehaviourGroup", BC, {}, {}},
      // shooting
      {"Un_UseClassSystem", "ShootingGroup", B, {"ProjectileFlySystem"}, {}},
      {"ProjectileFlySystem", "ShootingGroup", B, {}, {}},
      {"ProjectileHitResultSystem", "ShootingGroup", B, {}, {"ProjectileFlySystem"}},
      {"ProjectileGrenadeSystem", "ShootingGroup", B, {}, {"ProjectileHitResultSystem"}},
      {"ProjectileEraseSystem", "ShootingGroup", B, {}, {"ProjectileGrenadeSystem"}},
      {"ProjectileDestroySystem", "ShootingGroup", B, {}, {"ProjectileEraseSystem"}},
      {"Shooting_MobHitSystem", "ShootingGroup", B, {}, {"ProjectileDestroySystem"}},
      {"ActivePerksSystem", "ShootingGroup", B, {"PassivePerksSystem"}, {"Un_UseClassSystem"}},
      {"ConsumableSystem", "ShootingGroup", B, {"PassivePerksSystem"}, {"Un_UseClassSystem"}},
      {"DronesSystem", "ShootingGroup", B, {}, {"ConsumableSystem"}},
      {"PassivePerksSystem", "ShootingGroup", B, {}, {"Un_UseClassSystem", "Shooting_MobHitSystem"}},
      {"Shooting_ShootHappend", "ShootingGroup", BC, {}, {"Un_UseClassSystem"}},
      {"BulletManagerViewSystem",
       "ShootingGroup",
       BC,
       {"ProjectileDestroySystem"},
       {"ProjectileEraseSystem"}},
      {"ProjectileHitMarkSystem",
       "ShootingGroup",
       BC,
       {"ProjectileDestroySystem"},
       {"BulletManagerViewSystem", "ProjectileHitResultSystem"}},
      {"Shooting_MobHitViewSystem", "ShootingGroup", BC, {}, {"Shooting_MobHitSystem"}},
      {"CheckConditionalPerksSystem", "ShootingGroup", std::nullopt, {}, {}},  // no features: never created
      // movement
      {"Movement_PathSystem", "MovementGroup", B, {}, {}},
      {"Movement_PhysicsSystem", "MovementGroup", B, {}, {}},
      {"Un_PhysicsMovementSystem", "MovementGroup", std::nullopt, {}, {}},  // no features: never created
      // game modes
      {"TDMGameModeSystem", "GameModeGroup", B, gameModeBefore, gameModeAfter},
      {"DMGameModeSystem", "GameModeGroup", B, gameModeBefore, gameModeAfter},
      {"DuelGameModeSystem", "GameModeGroup", B, gameModeBefore, gameModeAfter},
      {"LastStandGameModeSystem", "GameModeGroup", B, gameModeBefore, gameModeAfter},
      {"PveShootTargetsGameModeSystem", "GameModeGroup", B, gameModeBefore, gameModeAfter},
      {"RoyalSandboxGameModeSystem", "GameModeGroup", B, gameModeBefore, gameModeAfter},
      {"GM_SpawnMob", "GameModeGroup", B, {}, {}},
      {"GM_RemoveDeadMobs", "GameModeGroup", B, {}, {"GM_SpawnMob"}},
      {"GM_UpdateMobStateSystem", "GameModeGroup", B, {}, {"GM_RemoveDeadMobs"}},
      {"GM_UpdateTargetStateSystem", "GameModeGroup", B, {"GM_RemoveDeadMobs"}, {"GM_SpawnMob"}},
      {"GM_MobDeathHandler", "GameModeGroup", B, {"GM_RemoveDeadMobs"}, {}},
      {"GM_MobHitRecordsSystem", "GameModeGroup", BS, {"GM_DistributeScoresOfKiller"}, {}},
      {"GM_DistributeScoresOfKiller", "GameModeGroup", BS, {"GM_RemoveDeadMobs", "GM_MobDeathHandler"}, {}},
      {"GM_DistributeDamageScoresOfMob",
       "GameModeGroup",
       BS,
       {"GM_RemoveDeadMobs"},
       {"GM_DistributeScoresOfKiller"}},
      {"GM_HandleScoreTimes", "GameModeGroup", BS, {"GM_RemoveDeadMobs"}, {"GM_DistributeScoresOfKiller"}},
      {"ReplaceLeaversSystem", "GameModeGroup", BS, {}, {}},
      {"SessionStatsSystem", "GameModeGroup", BS, {}, {}},
      {"GMView_MobDeathHandler", "GameModeGroup", BC, {"GM_RemoveDeadMobs"}, {}},
      {"GMView_DieMob",
       "GameModeGroup",
       BC,
       {"GM_RemoveDeadMobs"},
       {"GM_MobDeathHandler", "GM_UpdateTargetStateSystem"}},
      {"GMView_SpawnMobView", "GameModeGroup", BC, {}, {"GM_SpawnMob"}},
      {"GMView_UpdateMobViews", "GameModeGroup", BC, {}, {"GMView_SpawnMobView", "GM_UpdateMobStateSystem"}},
      {"Un_PhysicsMovementSpawnSystem", "GameModeGroup", std::nullopt, {}, {"GM_SpawnMob"}},  // never created
      // the dormant backpack and item-in-hand systems: no feature declaration, never created
      {"Un_SelectBackpackSlotSystem", "GameModeGroup", std::nullopt, {}, {"GM_SpawnMob"}},
      {"Un_SetBackpackSelectedItemSystem",
       "GameModeGroup",
       std::nullopt,
       {},
       {"Un_SelectBackpackSlotSystem"}},
      {"Un_MobResetItemInHandSystem", "GameModeGroup", std::nullopt, {}, {"Un_SelectBackpackSlotSystem"}},
      {"Un_UseClassResetItemInHandSystem",
       "GameModeGroup",
       std::nullopt,
       {},
       {"Un_SelectBackpackSlotSystem"}},
      {"Un_BackpackDecreaseInHand",
       "GameModeGroup",
       std::nullopt,
       {"Un_MobResetItemInHandSystem"},
       {"Un_UseClassSystem"}},  // in another group: the sorter ignores it, as the engine's does
      {"Un_UpdateItemInHandView", "GameModeGroup", std::nullopt, {}, {"GMView_SpawnMobView"}},
      // send
      {"AsyncSend", "Async_SendGroup", L, {}, {}},
      {"Network_ProfileSend", "Async_SendGroup", L, {}, {}},
      {"Network_MatchMakerSend", "Async_SendGroup", L, {}, {}},
      {"Network_BattleSend", "Async_SendGroup", B, {}, {}},
      {"SessionSyncSystem", "Async_SendGroup", BS, {}, {}},
      {"Input_Send", "Async_SendGroup", BC, {}, {}},
      // input
      {"Input_Read", "InputGroup", BC, {}, {}},
      // presentation
      {"CleanUpSystem", "LoopEndGroup", B, {}, {}},
      {"CleanUpInputSystem", "LoopEndGroup", B, {}, {"CleanUpSystem"}},
      {"Un_PlayerControllerUpdate", "PresentationSystemGroup", BC, {}, {}},
  };
  // Names must be unique across the table: a repeated one raises no error, and the later row
  // silently takes over the place of the earlier one.
  for (const Row& row : rows) {
    LumoraSystemType type;
    type.Info.Name = row.Name;
    type.Info.Group = row.Group;
    type.Info.UpdateBefore = row.Before;
    type.Info.UpdateAfter = row.After;
    // A row without features is still declared, so Find returns it even though the bootstrap does
    // not create it.
    type.Feature = row.Feature;
    registry.Declare(std::move(type));
  }
  // Created only on request, never by the bootstrap.
  LumoraSystemType snapping;
  // Declared by hand because Row cannot express DisableAutoCreation. It still carries a feature
  // and a group.
  snapping.Info.Name = "Shooting_TargetSnapping";
  snapping.Info.Group = "ShootingGroup";
  snapping.Info.DisableAutoCreation = true;
  snapping.Feature = BC;
  registry.Declare(std::move(snapping));
  // Must stay below the loop: both names have to be declared before a class can be installed.
  registry.RegisterClass<AsyncReceive>("AsyncReceive");
  registry.RegisterClass<AsyncSend>("AsyncSend");
}

}  // namespace Korvane::ECS
