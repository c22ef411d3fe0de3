// Tests of worlds, systems and groups: ordering constraints, cycles, error isolation, frame-loop hook,
// disposal (also from inside the world's own update) and the default world.
#include "platform/ecs_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform {
namespace {

// Factories take no arguments, so the systems reach the running test's trace through this pointer.
// It is set only between SetUp and TearDown.
std::vector<std::string>* g_trace = nullptr;

class TraceSystem : public ComponentSystemBase {
 protected:
  void OnCreate() override { g_trace->push_back("create " + Name()); }
  void OnDestroy() override { g_trace->push_back("destroy " + Name()); }
  void OnUpdate() override { g_trace->push_back(Name()); }
};
class ThrowingSystem : public ComponentSystemBase {
 protected:
  void OnUpdate() override { throw std::runtime_error("system failed"); }
};

SystemTypeInfo Info(std::string name, std::vector<std::string> before = {},
                    std::vector<std::string> after = {}) {
  SystemTypeInfo info;
  info.Name = std::move(name);
  info.Factory = [] { return std::make_unique<TraceSystem>(); };
  info.UpdateBefore = std::move(before);
  info.UpdateAfter = std::move(after);
  return info;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::ResetDefault();
    g_trace = &trace;
    // The handler captures the fixture, so TearDown has to remove it before the fixture is gone.
    SetUnhandledErrorHandler([this](std::exception_ptr) { ++errors; });
  }
  void TearDown() override {
    // Disposed first, while g_trace is still set: the OnDestroy hooks write to it.
    World::DisposeAllWorlds();
    SetUnhandledErrorHandler({});
    g_trace = nullptr;
  }
  // Makes one group by hand, without the other root groups, and adds the members in the order
  // given, which is the insertion order the sort test relies on.
  ComponentSystemGroup& Group(World& world, std::vector<SystemTypeInfo> members) {
    auto& group =
        static_cast<ComponentSystemGroup&>(world.CreateSystem(FrameworkSystems::SimulationSystemGroup()));
    for (auto& info : members) group.AddSystemToUpdateList(&world.CreateSystem(info));
    return group;
  }
  std::vector<std::string> Order(const ComponentSystemGroup& group) {
    std::vector<std::string> names;
    for (auto* s : group.Systems()) names.push_back(s->Name());
    return names;
  }
  std::vector<std::string> trace;
  int errors = 0;
};

TEST_F(WorldTest, SortSatisfiesConstraintsAndKeepsInsertionOrderWhereFree) {
  struct Case {
    std::vector<SystemTypeInfo> Members;
    std::vector<std::string> Expected;
  };
  // A system that must come first is expected just ahead of the one that needs it. In the second
  // case A needs C, so the result is C, A, B and not B, C, A. In the last, D needs B and C, and C
  // needs A, which gives B, A, C, D.
  const std::vector<Case> cases = {
      {{Info("A"), Info("B"), Info("C")}, {"A", "B", "C"}},
      {{Info("A", {}, {"C"}), Info("B"), Info("C")}, {"C", "A", "B"}},
      {{Info("A"), Info("B"), Info("C", {"A"})}, {"C", "A", "B"}},
      {{Info("A", {}, {"Missing"}), Info("B", {"Elsewhere"})}, {"A", "B"}},  // non-siblings ignored
      {{Info("D", {}, {"B", "C"}), Info("C", {}, {"A"}), Info("B"), Info("A")}, {"B", "A", "C", "D"}},
  };
  for (const auto& c : cases) {
    auto world = World::Create("Sort");
    auto& group = Group(*world, c.Members);
    group.SortSystems();
    EXPECT_EQ(Order(group), c.Expected);
    world->Dispose();
  }
}

TEST_F(WorldTest, ConstraintCycleIsAnErrorNamingTheSystems) {
  auto world = World::Create("Cycle");
  auto& group = Group(*world, {Info("Free"), Info("A", {"B"}), Info("B", {"A"})});
  try {
    group.SortSystems();
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
    FAIL() << "cycle not detected";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("A, B"), std::string::npos) << error.what();
  }
}

TEST_F(WorldTest, ThrowingSystemIsReportedAndTheRestOfTheGroupRuns) {
  auto world = World::Create("Errors");
  SystemTypeInfo bad = Info("Bad");
  bad.Factory = [] { return std::make_unique<ThrowingSystem>(); };
  Group(*world, {Info("First"), bad, Info("Last")});
  auto& group = *static_cast<ComponentSystemGroup*>(world->GetExistingSystem("SimulationSystemGroup"));
  trace.clear();
  group.Update();
  group.Update();
  // One report per update: the failing system is not switched off after its first error.
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(trace, (std::vector<std::string>{"First", "Last", "First", "Last"}));
}

TEST_F(WorldTest, AttachedWorldRunsItsRootGroupsEachFrameUntilTheLoopIsRestored) {
  FrameLoop loop(Clock::Default());
  auto world = World::Create("Attached");
  world->AttachToFrameLoop(loop);
  auto& time = world->CreateSystem(FrameworkSystems::UpdateWorldTimeSystem());
  world->InitializationGroup()->AddSystemToUpdateList(&time);
  world->SimulationGroup()->AddSystemToUpdateList(&world->CreateSystem(Info("Sim")));
  world->PresentationGroup()->AddSystemToUpdateList(&world->CreateSystem(Info("Present")));
  trace.clear();
  loop.StepFrame(0.25);
  loop.StepFrame(0.25);
  EXPECT_EQ(trace, (std::vector<std::string>{"Sim", "Present", "Sim", "Present"}));
  // 0.25 is exact in binary, so adding the float delta twice gives exactly 0.5.
  EXPECT_DOUBLE_EQ(world->Time().ElapsedTime, 0.5);
  EXPECT_FLOAT_EQ(world->Time().DeltaTime, 0.25f);
  // Restoring runs the dropped callback the world gave the loop, which clears the world's loop
  // pointer.
  loop.RestoreDefaultLoop();
  EXPECT_FALSE(world->IsAttached());
  loop.StepFrame(0.25);
  // Still the four lines of the first two frames: the third ran no group of this world.
  EXPECT_EQ(trace.size(), 4u);
}

class DisposeOwnWorld : public ComponentSystemBase {
 protected:
  void OnUpdate() override {
    // The update depth is above zero here, so the teardown is only scheduled; the system is still
    // alive for the next line.
    GetWorld().Dispose();
    g_trace->push_back("disposed");
  }
};

TEST_F(WorldTest, DisposeDuringTheWorldsOwnUpdateWaitsUntilItUnwinds) {
  FrameLoop loop(Clock::Default());
  std::weak_ptr<World> weak;
  {
    auto world = World::Create("SelfDispose");
    weak = world;
    world->AttachToFrameLoop(loop);
    SystemTypeInfo killer = Info("Killer");
    killer.Factory = [] { return std::make_unique<DisposeOwnWorld>(); };
    world->SimulationGroup()->AddSystemToUpdateList(&world->CreateSystem(killer));
    world->SimulationGroup()->AddSystemToUpdateList(&world->CreateSystem(Info("After")));
    World::SetDefaultWorld(world.get());
  }
  // Only the process list still holds the world now. Dispose moves that reference into the world
  // itself, and it is released when the simulation group's update returns.
  trace.clear();
  loop.StepFrame(0.1);
  EXPECT_TRUE(weak.expired()) << "the world is freed once its update returned";
  EXPECT_EQ(World::DefaultWorld(), nullptr);
  // The rest of the group still ran, then teardown destroyed systems in reverse creation order.
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace[0], "disposed");
  EXPECT_EQ(trace[1], "After");
  // Killer was made before After, so After goes first; DisposeOwnWorld traces nothing when
  // destroyed.
  EXPECT_EQ(trace[2], "destroy After");
  EXPECT_TRUE(World::AllWorlds().empty());
}

TEST_F(WorldTest, SystemLookupByNameAndType) {
  auto world = World::Create("Lookup");
  world->CreateSystem(Info("Named"));
  EXPECT_NE(world->GetExistingSystem("Named"), nullptr);
  EXPECT_EQ(world->GetExistingSystem("Other"), nullptr);
  // The lookup compares the exact dynamic type, so a class derived from TraceSystem would not
  // match.
  EXPECT_NE(world->GetExistingSystem<TraceSystem>(), nullptr);
  EXPECT_EQ(world->GetExistingSystem<ThrowingSystem>(), nullptr);
  SystemTypeInfo abstractType;
  // No factory is set, which CreateSystem rejects before it adds anything to the world.
  abstractType.Name = "Abstract";
  EXPECT_THROW(world->CreateSystem(abstractType), std::invalid_argument);
}

}  // namespace
}  // namespace Platform
