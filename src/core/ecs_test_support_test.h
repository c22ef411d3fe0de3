// Test support for the ECS bootstrap tests: log capture with every module and trace lines on, a fresh
// frame loop, task scheduler and world list per test, and a named system that records its updates.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/lumora_component_system.h"
#include "core/lumora_system_registry.h"
#include "framework/logger.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/task_scheduler.h"

namespace Korvane::ECS::Testing {

inline std::vector<std::string>* g_updates = nullptr;

// Stands in for a game system not built yet; records "<world>/<name>" per update.
class NamedTestSystem : public LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override {
    if (g_updates) g_updates->push_back(GetWorld().Name() + "/" + Name());
  }
};

// For a suite whose worlds must hold just the system classes it installs: while this lives the process
// registry holds the program's declarations alone, and what it held before comes back after. Otherwise
// classes that earlier suites of the same binary installed join every world the suite makes.
class IsolatedSystemRegistry {
 public:
  IsolatedSystemRegistry() : _saved(std::move(LumoraSystemRegistry::Default())) {
    LumoraSystemRegistry& registry = LumoraSystemRegistry::Default();
    registry = LumoraSystemRegistry();
    DeclareProgramSystems(registry);
  }
  ~IsolatedSystemRegistry() { LumoraSystemRegistry::Default() = std::move(_saved); }
  IsolatedSystemRegistry(const IsolatedSystemRegistry&) = delete;
  IsolatedSystemRegistry& operator=(const IsolatedSystemRegistry&) = delete;

 private:
  LumoraSystemRegistry _saved;
};

class EcsCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Preferences::ResetForTests();
    Platform::Preferences::SetInt("LogModules", -1);
    Platform::Preferences::SetInt("EnableTraceLog", 1);
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    Lumora::Utils::Logger::Debug::LoadSettings();  // its own line comes now, not inside a test's capture
    log.Clear();
    Platform::Clock::ResetDefault();
    Platform::TaskScheduler::Main().Reset();
    g_updates = &updates;
  }
  void TearDown() override {
    g_updates = nullptr;
    Platform::World::DisposeAllWorlds();
    Platform::World::SetDefaultWorld(nullptr);
    Platform::TaskScheduler::Main().Reset();
    Platform::Preferences::ResetForTests();
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  }
  std::size_t CountLog(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& m : log.Messages()) n += m.find(text) != std::string::npos;
    return n;
  }
  Platform::LogCapture log;
  Platform::FrameLoop loop{Platform::Clock::Default()};
  std::vector<std::string> updates;
};

}  // namespace Korvane::ECS::Testing
