// Tests of the network pump systems: which worlds get which pumps, their order in the lobby frame, pumps
// without protocols, and an idle lobby frame that allocates nothing.
#include "network/network_systems.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "network/network_test_support_test.h"
#include "testing/alloc_counter.h"

namespace Korvane::Network::Testing {
namespace {

// The network pumps of a world in update order (groups walked depth first).
void Collect(const Platform::ComponentSystemGroup& group, std::vector<std::string>& names) {
  for (auto* system : group.Systems()) {
    if (const auto* inner = dynamic_cast<const Platform::ComponentSystemGroup*>(system)) {
      Collect(*inner, names);
    } else if (system->Name().rfind("Network_", 0) == 0) {
      names.push_back(system->Name());
    }
  }
}
std::vector<std::string> NetworkSystemsOf(const Platform::World& world) {
  std::vector<std::string> names;
  Collect(*world.SimulationGroup(), names);
  return names;
}

TEST_F(NetworkTest, TheLobbyWorldPumpsTheLobbyProtocolsReceivingBeforeSendingAndABattleHostOnlyTheBattle) {
  EXPECT_EQ(NetworkSystemsOf(*lobby),
            (std::vector<std::string>{"Network_ProfileReceive", "Network_MatchMakerReceive",
                                      "Network_ProfileSend", "Network_MatchMakerSend"}));
  auto host = ECS::ECSBootstrapper::Create(
      "BattleServer", false, ECS::ECS_SystemFeatures::Battle | ECS::ECS_SystemFeatures::BattleServer);
  EXPECT_EQ(NetworkSystemsOf(*host),
            (std::vector<std::string>{"Network_BattleReceive", "Network_BattleSend"}));

  // Before the lobby start there are no protocols: the pumps run and do nothing.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(CountLog("[LumoraComponentSystem]"), 0u);

  // Once started, the connect queued by the monitor leaves in the same frame's send pump.
  auto start = manager->InitLobby(Login());
  ASSERT_TRUE(FramesUntil([&] { return start.IsCompleted(); }));
  EXPECT_TRUE(start.GetResult());
}

TEST_F(NetworkTest, AnIdleLobbyFrameAllocatesNothing) {
  GoOnline();
  // Past the monitor's next check, so that the frames measured are plain waiting frames.
  FramesFor(4.5);
  for (int i = 0; i < 20; ++i) Frame(0.01);
  std::size_t allocations = 0;
  {
    ::Testing::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) Frame(0.01);
    allocations = counter.Stop();
  }
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace Korvane::Network::Testing
