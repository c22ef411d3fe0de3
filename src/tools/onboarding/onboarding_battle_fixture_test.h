// Fixture of the onboarding battle tests: host session 1 with the host's combat systems, and the client's
// session 0 naming it as its server; the onboarding reads the local player, both entity managers and
// the world view through its installable sources. Step runs one frame of the scene.
#pragma once

#include "battle/combat/shooting_test_support_test.h"
#include "tools/onboarding/onboarding_battle.h"
#include "tools/onboarding/onboarding_classes.h"
#include "tools/onboarding/onboarding_hooks.h"

namespace Korvane::View::Triggers::Testing {

class OnboardingBattleTest : public Battle::Testing::ShootingTest {
 protected:
  static void SetUpTestSuite() {
    ShootingTest::SetUpTestSuite();
    RegisterOnboardingClasses();
  }
  void SetUp() override {
    ShootingTest::SetUp();
    Platform::Clock::Default().SetMaximumDeltaTime(100.0f);  // tests choose their frame lengths
    Battle::GameModeData record = Battle::EntitiesWorld::GetGameSession(0);
    record._sessionId = 1;
    Battle::EntitiesWorld::SetGameSession(record);
    OnboardingBattle::Internal::LocalPlayerId = [this] { return localId; };
    OnboardingBattle::Internal::ClientEntityManager = [this] { return &Client(); };
    OnboardingBattle::Internal::ServerEntityManager = [this] { return &Server(); };
  }
  void TearDown() override {
    OnboardingViews::Internal::ShotSource = nullptr;
    OnboardingBattle::Internal::ResetForTests();
    ShootingTest::TearDown();
  }
  void Step(double seconds = 0.1) {
    Platform::Clock::Default().StepFrame(seconds);
    scenes.Update();
    scenes.LateUpdate();
    scenes.EndOfFrame();
  }

  Battle::Entities::PlayerId localId;
};

}  // namespace Korvane::View::Triggers::Testing
