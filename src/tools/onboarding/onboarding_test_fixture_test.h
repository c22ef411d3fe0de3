// Fixture of the onboarding tests: a scene manager of its own on the manual clock, clean preferences, a
// profile installed as the game root's, and a log capture. Frame(s) runs one whole frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "profile/store/player_profile.h"
#include "tools/onboarding/onboarding_classes.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::Triggers::Testing {

class OnboardingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterOnboardingClasses(); }
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Platform::Clock::Default().SetMaximumDeltaTime(100.0f);  // tests choose their frame lengths
    Platform::Input::ResetForTests();
    Platform::Preferences::ResetForTests();
    Profile = std::make_unique<Korvane::Profile::Store::PlayerProfile>(
        Korvane::Profile::Store::PlayerProfile::CreateEmpty());
    View::UI::LobbyRoot::Internal::Cache = Profile.get();
  }
  void TearDown() override {
    View::UI::LobbyRoot::Internal::ResetForTests();
    Platform::Input::ResetForTests();
    Platform::Preferences::ResetForTests();
  }

  Platform::GameObject* Make(const std::string& name, Platform::GameObject* parent = nullptr,
                             bool active = true) {
    Platform::GameObject* object = Platform::GameObject::Create(name, &_scenes.ActiveScene());
    if (parent != nullptr) object->transform().SetParent(&parent->transform());
    object->SetActive(active);
    return object;
  }
  // A component on a new inactive object (under the parent when given), configured, then woken.
  template <class C, class Configure>
  C* MakeComponent(const std::string& name, Configure&& configure, Platform::GameObject* parent = nullptr) {
    Platform::GameObject* holder = Make(name, parent, false);
    C* component = holder->AddComponent<C>();
    configure(*component);
    holder->SetActive(true);
    return component;
  }
  void Frame(double seconds = 0.1) {
    Platform::Clock::Default().StepFrame(seconds);
    _scenes.FixedUpdate();
    _scenes.Update();
    _scenes.LateUpdate();
    _scenes.EndOfFrame();
  }
  std::size_t LogCount(const std::string& part) const {
    std::size_t n = 0;
    for (const std::string& line : _log.Messages()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  std::unique_ptr<Korvane::Profile::Store::PlayerProfile> Profile;
  Platform::SceneManager _scenes;
  Platform::LogCapture _log;
};

}  // namespace Korvane::View::Triggers::Testing
