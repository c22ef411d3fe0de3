// Fixture of the onboarding tests: the scene script fixture (own scene manager on the manual clock, log
// capture, Frame) with clean preferences and a profile installed as the game root's.
#pragma once

#include <memory>
#include <string>

#include "platform/preferences.h"
#include "profile/store/player_profile.h"
#include "tools/onboarding/onboarding_classes.h"
#include "tools/tools_test_fixture_test.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::Triggers::Testing {

class OnboardingTest : public Tools::Testing::ToolsTest {
 protected:
  static void SetUpTestSuite() {
    ToolsTest::SetUpTestSuite();
    RegisterOnboardingClasses();
  }
  void SetUp() override {
    ToolsTest::SetUp();
    Platform::Preferences::ResetForTests();
    Profile = std::make_unique<Korvane::Profile::Store::PlayerProfile>(
        Korvane::Profile::Store::PlayerProfile::CreateEmpty());
    View::UI::LobbyRoot::Internal::Cache = Profile.get();
  }
  void TearDown() override {
    View::UI::LobbyRoot::Internal::ResetForTests();
    Platform::Preferences::ResetForTests();
    ToolsTest::TearDown();
  }

  using ToolsTest::MakeComponent;
  // A component on a new inactive object under the parent, configured, then woken.
  template <class C, class Configure>
  C* MakeComponent(const std::string& name, Configure&& configure, Platform::GameObject* parent) {
    Platform::GameObject* holder = Make(name, parent, false);
    C* component = holder->AddComponent<C>();
    configure(*component);
    holder->SetActive(true);
    return component;
  }

  std::unique_ptr<Korvane::Profile::Store::PlayerProfile> Profile;
};

}  // namespace Korvane::View::Triggers::Testing
