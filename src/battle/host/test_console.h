// Load-test console of a battle host: shows the frame rate and the session count on the on-screen panel,
// logs them once a second (standard output is the supervisor's), spawns sessions on demand and can ramp
// up 100 sessions every 30 seconds. Placed next to the battle world root. Main thread only; routines run on
// the frame loop.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/ecs_entity.h"
#include "platform/task.h"

namespace Platform {
class DebugPanel;
template <class T>
class ClassBuilder;
}  // namespace Platform

namespace Korvane::Battle {

class TestConsole final : public Platform::MonoBehaviour {
 public:
  enum class LogLevels : std::int32_t { All = 0, Errors = 1, None = 2 };
  static constexpr std::uint16_t FirstSessionId = 2000;
  static constexpr std::uint16_t LastSessionId = 4092;

  static void Describe(Platform::ClassBuilder<TestConsole>& c);

  bool ShowStats = true;
  bool SpawnSessions = false;
  LogLevels LogLevel = LogLevels::All;

  float Fps() const { return _fps; }
  std::size_t SessionsCount() const { return _sessions.size(); }
  // One load-test session; false when every id 2000 … 4092 is taken or it cannot be spawned.
  bool CreateSession();
  void ApplyLogLevel() const;
  // The panel pass (the engine calls it whenever it draws its immediate-mode interface).
  void OnGUI(Platform::DebugPanel& panel);

 protected:
  void OnEnable() override;
  void Update() override { ++_frameCount; }

 private:
  Platform::Task<void> StatsRoutine();
  Platform::Task<void> RampRoutine();
  static bool LoaderIdle();

  std::vector<Platform::Entity> _sessions;
  float _fps = 0;
  int _frameCount = 0;
  Platform::Task<void> _stats;
  Platform::Task<void> _ramp;
};

}  // namespace Korvane::Battle
