// Test support for the per-player combat systems: both battle worlds with the combat systems installed
// and host session 1 open.
#pragma once

#include "battle/combat/combat_systems.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/battle_world_fixture_test.h"
#include "core/lumora_system_registry.h"

namespace Korvane::Battle::Testing {

class CombatWorldTest : public BattleWorldTest {
 protected:
  static void SetUpTestSuite() {
    RegisterBattleWorldClasses();
    RegisterCombatSystems(ECS::LumoraSystemRegistry::Default());
  }
  void SetUp() override {
    BattleWorldTest::SetUp();
    MakeSession(1);
  }
};

}  // namespace Korvane::Battle::Testing
