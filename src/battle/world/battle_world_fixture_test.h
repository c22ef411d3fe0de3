// Test support for the battle world: both battle worlds created through the registry on a fresh frame
// loop, the registry's tables cleared before and after, log capture with every module on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/world/entities_world.h"
#include "core/ecs_test_support_test.h"
#include "core/entity_extensions.h"

namespace Korvane::Battle::Testing {

class BattleWorldTest : public ECS::Testing::EcsCoreTest {
 protected:
  void SetUp() override {
    EcsCoreTest::SetUp();
    EntitiesWorld::Internal::Reset();
    client = EntitiesWorld::CreateBattleWorld(true);
    server = EntitiesWorld::CreateBattleWorld(false);
  }
  void TearDown() override {
    ECS::EntityExtensions::SetEntityManager(nullptr);
    EntitiesWorld::Internal::Reset();
    EcsCoreTest::TearDown();
  }
  Platform::EntityManager& Server() { return server->GetEntityManager(); }
  Platform::EntityManager& Client() { return client->GetEntityManager(); }

  // A host session record in its mode; no design data needed.
  static GameModeData HostSession(std::uint16_t id) {
    GameModeData record;
    record.IsHost = true;
    record._sessionId = id;
    return record;
  }
  Entity MakeSession(std::uint16_t id) {
    return EntitiesWorld::CreateSession(id == 0 ? Client() : Server(),
                                        id == 0 ? GameModeData() : HostSession(id));
  }
  Entity MakePlayer(std::uint16_t session, std::uint64_t uid = 1) {
    auto& manager = session == 0 ? Client() : Server();
    return EntitiesWorld::CreatePlayer(manager, session, [uid](PlayerId id) {
      PlayerData data;
      data.Id = id;
      data.Uid = uid;
      return data;
    });
  }

  std::shared_ptr<Platform::World> client;
  std::shared_ptr<Platform::World> server;
};

}  // namespace Korvane::Battle::Testing
