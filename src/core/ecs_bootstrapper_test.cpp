// Tests of the world bootstrap: systems chosen by features, groups created on demand, group order by the
// declared constraints, log lines and the missing-group error. Named test systems stand in for the game
// systems of later subsystems, registered under their type names.
#include "core/ecs_bootstrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/async_receive.h"
#include "core/ecs_test_support_test.h"
#include "framework/errors.h"

namespace Korvane::ECS::Testing {
namespace {

class BootstrapTest : public EcsCoreTest {
 protected:
  // The base set-up runs first. Each declared system that has no class then gets NamedTestSystem
  // under its own name, so Create finds a factory for every non-group type and the tests can
  // select systems without the game's classes.
  void SetUp() override {
    EcsCoreTest::SetUp();
    DeclareProgramSystems(registry);
    for (const auto& type : registry.Types()) {
      if (!type.Info.IsGroup && !type.Info.Factory) registry.RegisterClass<NamedTestSystem>(type.Info.Name);
    }
  }
  // Uses the fixture's own registry and loop, so a test steps frames by hand and does not touch
  // the process-wide ones.
  std::shared_ptr<Platform::World> Make(const char* name, bool isDefault, ECS_SystemFeatures features) {
    return ECSBootstrapper::Create(name, isDefault, features, registry, loop);
  }
  // A set, so comparisons cover which systems exist and not their order; Members is the one to use
  // for order.
  static std::set<std::string> Names(const Platform::World& world) {
    std::set<std::string> names;
    for (auto* s : world.Systems()) names.insert(s->Name());
    return names;
  }
  // Keeps update order. An absent group and a system that is no group both give an empty list, so
  // a comparison with a non-empty list fails in either case.
  static std::vector<std::string> Members(Platform::World& world, const char* group) {
    std::vector<std::string> names;
    auto* g = dynamic_cast<Platform::ComponentSystemGroup*>(world.GetExistingSystem(group));
    if (g != nullptr) {
      for (auto* s : g->Systems()) names.push_back(s->Name());
    }
    return names;
  }
  LumoraSystemRegistry registry;
};

constexpr auto L = ECS_SystemFeatures::Lobby;
constexpr auto B = ECS_SystemFeatures::Battle;
constexpr auto BC = ECS_SystemFeatures::BattleClient;
constexpr auto BS = ECS_SystemFeatures::BattleServer;

// The comparison is exact: three root groups, the time system, two async groups and six systems.
// Declaring another Lobby system means extending this list.
TEST_F(BootstrapTest, LobbyWorldHoldsOnlyTheLobbySystemsInTheTwoAsyncGroups) {
  auto lobby = Make("Lobby", false, L);
  EXPECT_EQ(
      Names(*lobby),
      (std::set<std::string>{"InitializationSystemGroup", "SimulationSystemGroup", "PresentationSystemGroup",
                             "UpdateWorldTimeSystem", "Async_ReceiveGroup", "Async_SendGroup", "AsyncReceive",
                             "Network_ProfileReceive", "Network_MatchMakerReceive", "AsyncSend",
                             "Network_ProfileSend", "Network_MatchMakerSend"}));
  EXPECT_EQ(Members(*lobby, "SimulationSystemGroup"),
            (std::vector<std::string>{"Async_ReceiveGroup", "Async_SendGroup"}));
  // Passing false must leave the default world unset, which also relies on no earlier test leaving
  // one behind.
  EXPECT_EQ(Platform::World::DefaultWorld(), nullptr);
}

TEST_F(BootstrapTest, BattleWorldsGetTheSystemsTheirFeaturesShareABitWith) {
  auto server = Make("BattleServer", false, B | BS);
  auto client = Make("BattleClient", true, B | BC);
  auto lobby = Make("Lobby", false, L);
  // The lobby is made after the client but with false, so it must not take over as default.
  EXPECT_EQ(Platform::World::DefaultWorld(), client.get());

  struct Case {
    const char* System;
    bool InLobby, InServer, InClient;
  };
  // Each row gives the expected presence in lobby, server and client. Bot_Logic is in the server
  // (Battle | BattleServer) but not in the client (Battle | BattleClient), so its features must
  // hold the BattleServer bit and not the Battle bit, which would put it in both.
  const Case cases[] = {
      {"AsyncReceive", true, true, true},
      {"Network_BattleReceive", false, true, true},
      {"Movement_PathSystem", false, true, true},
      {"Bot_Logic", false, true, false},
      {"SessionSyncSystem", false, true, false},
      {"GM_MobHitRecordsSystem", false, true, false},
      {"ClientUpdateSystem", false, false, true},
      {"Input_Read", false, false, true},
      {"Un_PlayerControllerUpdate", false, false, true},
      {"AsyncSend", true, false, false},
      {"CheckConditionalPerksSystem", false, false, false},  // no feature declaration
      {"Un_PhysicsMovementSystem", false, false, false},
      {"Un_PhysicsMovementSpawnSystem", false, false, false},
      {"Un_BackpackDecreaseInHand", false, false, false},
      {"Un_MobResetItemInHandSystem", false, false, false},
      {"Un_SelectBackpackSlotSystem", false, false, false},
      {"Un_SetBackpackSelectedItemSystem", false, false, false},
      {"Un_UseClassResetItemInHandSystem", false, false, false},
      {"Un_UpdateItemInHandView", false, false, false},
      {"Shooting_TargetSnapping", false, false, false},  // created only on request
      {"ClientPresentationGroup", false, false, false},  // a group nobody names
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lobby->GetExistingSystem(c.System) != nullptr, c.InLobby) << c.System << " in Lobby";
    EXPECT_EQ(server->GetExistingSystem(c.System) != nullptr, c.InServer) << c.System << " in BattleServer";
    EXPECT_EQ(client->GetExistingSystem(c.System) != nullptr, c.InClient) << c.System << " in BattleClient";
  }
  // One receive pump per world.
  std::set<AsyncReceive*> pumps{lobby->GetExistingSystem<AsyncReceive>(),
                                server->GetExistingSystem<AsyncReceive>(),
                                client->GetExistingSystem<AsyncReceive>()};
  EXPECT_EQ(pumps.size(), 3u);
  // Needed beside the size check: one missing pump would add a null, and two pointers plus null
  // still make three distinct values.
  EXPECT_EQ(pumps.count(nullptr), 0u);
  EXPECT_EQ(Members(*client, "PresentationSystemGroup"),
            (std::vector<std::string>{"LoopEndGroup", "Un_PlayerControllerUpdate"}));
  // Every one of them is declared, so none could have been left out merely for lack of a declaration.
  for (const auto& c : cases) EXPECT_NE(registry.Find(c.System), nullptr) << c.System;
}

TEST_F(BootstrapTest, EveryGroupOfABattleWorldIsOrderedByItsDeclaredConstraints) {
  for (auto features : {B | BS, B | BC}) {
    auto world = Make("Battle", false, features);
    // Keyed by system name, with the index taken from the sorted group. Nested groups are systems
    // of the world too, so the loop below reaches their members as well.
    std::map<std::string, std::pair<std::string, std::size_t>> position;  // system -> (group, index)
    for (auto* system : world->Systems()) {
      if (auto* group = dynamic_cast<Platform::ComponentSystemGroup*>(system)) {
        const auto members = group->Systems();
        for (std::size_t i = 0; i < members.size(); ++i) position[members[i]->Name()] = {group->Name(), i};
      }
    }
    std::size_t checked = 0;
    for (const auto& type : registry.Types()) {
      auto self = position.find(type.Info.Name);
      if (self == position.end()) continue;
      // Constraints are compared only between members of one group; a partner that is absent or
      // sits in another group is skipped. With self at index 0 and other at 2, 0 < 2 is true,
      // which fits UpdateBefore and would fail for UpdateAfter.
      const auto check = [&](const std::string& other, bool selfFirst) {
        auto it = position.find(other);
        if (it == position.end() || it->second.first != self->second.first) return;
        ++checked;
        EXPECT_EQ(self->second.second < it->second.second, selfFirst)
            << type.Info.Name << (selfFirst ? " before " : " after ") << other;
      };
      for (const auto& other : type.Info.UpdateBefore) check(other, true);
      for (const auto& other : type.Info.UpdateAfter) check(other, false);
    }
    // Guards against an empty pass: if the skips above dropped nearly everything, no order would
    // have been tested. The count starts afresh for each feature set.
    EXPECT_GT(checked, 30u);
    // The client reads its input before the send group closes the step, not after it.
    std::vector<std::string> chain{"Async_ReceiveGroup", "BehaviourGroup", "ShootingGroup", "MovementGroup",
                                   "GameModeGroup"};
    // InputGroup is expected for the client alone, because a group exists only when a selected
    // system names it.
    if (HasAny(features, BC)) chain.push_back("InputGroup");
    chain.push_back("Async_SendGroup");
    EXPECT_EQ(Members(*world, "SimulationSystemGroup"), chain);
    // Disposed before the next round, so the second world does not share the loop with the first.
    world->Dispose();
  }
}

TEST_F(BootstrapTest, MissingGroupsAreInjectedFirstAndLogged) {
  LumoraSystemRegistry small;
  DeclareProgramSystems(small);
  LumoraSystemRegistry only;  // GameModeGroup's system first, then the receive pump
  // The groups must be declared here too, or GroupOf would reject their names as unknown.
  // Declaring them does not create them; that waits for their first member.
  only.Declare(*small.Find("GameModeGroup"));
  only.Declare(*small.Find("Async_ReceiveGroup"));
  LumoraSystemType spawn = *small.Find("GM_SpawnMob");
  only.Declare(spawn);
  // The copied declaration has no class, and without one Create would log an error and leave the
  // system out.
  only.RegisterClass<NamedTestSystem>("GM_SpawnMob");
  only.Declare(*small.Find("AsyncReceive"));
  // Drops earlier messages, because the whole log is compared below.
  log.Clear();
  auto world = ECSBootstrapper::Create("BattleServer", false, B | BS, only, loop);
  const auto messages = log.Messages();
  const std::vector<std::string> expected{
      "[ECSBootstrapper] - Initialize: BattleServer",
      "[ECSBootstrapper]-[InjectSystem] Injected GameModeGroup into SimulationSystemGroup for world "
      "BattleServer",
      "[ECSBootstrapper]-[InjectSystem] Injected GM_SpawnMob into GameModeGroup for world BattleServer",
      "[ECSBootstrapper]-[InjectSystem] Injected Async_ReceiveGroup into SimulationSystemGroup for world "
      "BattleServer",
      "[ECSBootstrapper]-[InjectSystem] Injected AsyncReceive into Async_ReceiveGroup for world BattleServer",
  };
  // Equality also proves what is not logged: the time system and the root SimulationSystemGroup
  // get no "Injected" line.
  EXPECT_EQ(messages, expected);
}

TEST_F(BootstrapTest, SelectedTypeWithoutAClassIsLoggedAsAnErrorWhenItsWorldIsCreated) {
  LumoraSystemRegistry partial;
  DeclareProgramSystems(partial);  // only the two pumps have classes here
  log.Clear();
  auto lobby = ECSBootstrapper::Create("Lobby", false, L, partial, loop);
  // A missing class skips that one system; the others are still created.
  EXPECT_NE(lobby->GetExistingSystem("AsyncReceive"), nullptr);
  EXPECT_EQ(CountLog("system Network_ProfileReceive of world Lobby has no registered class"), 1u);
  EXPECT_EQ(CountLog("system Network_MatchMakerSend of world Lobby has no registered class"), 1u);
  EXPECT_EQ(CountLog("Network_BattleReceive"), 0u) << "a battle system is not the Lobby's concern";
  EXPECT_EQ(CountLog("CheckConditionalPerksSystem"), 0u) << "no feature declaration: never selected";
  // Starts false, so the test also fails when no such message was logged.
  bool loggedAsError = false;
  for (const auto& entry : log.Entries()) {
    if (entry.Message.find("has no registered class") != std::string::npos)
      loggedAsError = entry.Type == Platform::LogType::Error;
  }
  EXPECT_TRUE(loggedAsError);
}

TEST_F(BootstrapTest, SelectedSystemWithoutAGroupFailsAndDisposesTheHalfMadeWorld) {
  LumoraSystemType orphan;
  orphan.Info.Name = "Orphan";
  // With a factory and a selected feature, the orphan passes every earlier check in Create,
  // leaving the empty group as the sole reason to fail.
  orphan.Info.Factory = [] { return std::make_unique<NamedTestSystem>(); };
  orphan.Feature = L;
  // Declared after the program's systems, so lobby systems already exist when the orphan throws.
  // That gives the frame step below something to catch if the world had stayed attached.
  registry.Declare(orphan);
  try {
    Make("Lobby", false, L);
    FAIL() << "no error";
  } catch (const Lumora::ArgumentException& error) {
    EXPECT_STREQ(error.what(), "[ECSBootstrapper] ECS system Orphan doesnt has Group attribute");
  }
  // Detached and disposed: not listed, and the next frame updates none of the systems made before.
  EXPECT_TRUE(Platform::World::AllWorlds().empty());
  updates.clear();
  loop.StepFrame(0.1);
  EXPECT_TRUE(updates.empty());
}

TEST_F(BootstrapTest, WorldsUpdateOncePerFrameInGroupOrderUntilThePlayerLoopIsRestored) {
  auto lobby = Make("Lobby", false, L);
  updates.clear();
  loop.StepFrame(0.1);
  EXPECT_EQ(updates,
            (std::vector<std::string>{"Lobby/Network_ProfileReceive", "Lobby/Network_MatchMakerReceive",
                                      "Lobby/Network_ProfileSend", "Lobby/Network_MatchMakerSend"}));
  // The lobby pointer is still held, so the empty list below comes from the detached loop and not
  // from the world having been destroyed.
  ECSBootstrapper::RestorePlayerLoop(loop);
  updates.clear();
  loop.StepFrame(0.1);
  EXPECT_TRUE(updates.empty());
}

}  // namespace
}  // namespace Korvane::ECS::Testing
