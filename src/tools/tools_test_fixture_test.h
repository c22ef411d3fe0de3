// Fixture of the scene script tests: a scene manager of its own on the manual clock, clean input, screen,
// shader globals and physics, a seeded random source, and a log capture. Frame(s) runs one whole frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/random_manager.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log_output.h"
#include "platform/renderer.h"
#include "platform/rigidbody.h"
#include "platform/scene.h"
#include "tools/tools_classes.h"

namespace Korvane::Tools::Testing {

class ToolsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterToolsClasses(); }
  void SetUp() override {
    Platform::Clock::ResetDefault();
    Platform::Clock::Default().SetMaximumDeltaTime(100.0f);  // tests choose their frame lengths
    Platform::Input::ResetForTests();
    Platform::Screen::ResetForTests();
    Platform::Shader::ResetGlobalsForTests();
    Platform::RigidbodyWorld::ResetForTests();
    Lumora::Utils::RandomManager::SeedForTests(72);
  }
  void TearDown() override { Platform::Input::ResetForTests(); }

  Platform::GameObject* Make(const std::string& name, Platform::GameObject* parent = nullptr,
                             bool active = true) {
    Platform::GameObject* object = Platform::GameObject::Create(name, &_scenes.ActiveScene());
    if (parent != nullptr) object->transform().SetParent(&parent->transform());
    object->SetActive(active);
    return object;
  }
  // A component on a new inactive object, configured, then woken.
  template <class C, class Configure>
  C* MakeComponent(const std::string& name, Configure&& configure) {
    Platform::GameObject* holder = Make(name, nullptr, false);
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
  // Log lines whose text holds the part.
  std::size_t LogCount(const std::string& part) const {
    std::size_t n = 0;
    for (const std::string& line : _log.Messages()) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  Platform::SceneManager _scenes;
  Platform::LogCapture _log;
};

}  // namespace Korvane::Tools::Testing
