// Load-test console. Main thread only.
#include "battle/host/test_console.h"

#include "battle/host/game_world.h"
#include "battle/world/entities_world.h"
#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/string_format.h"
#include "gamedata/match_info.h"
#include "platform/debug_panel.h"
#include "platform/standard_output.h"  // the engine log switch
#include "platform/type_catalogue.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::Battle {

using Lumora::Utils::RandomManager;

// The enum is registered ahead of the fields because LogLevel is of that type. The static
// initialiser runs the registration once, however many times Describe is called.
void TestConsole::Describe(Platform::ClassBuilder<TestConsole>& c) {
  static const bool levels = [] {
    using L = LogLevels;
    Platform::EnumCatalogue::Register<L>("Korvane.Battle.TestConsole.LogLevels", "Korvane.Battle", false,
                                         {{"All", L::All}, {"Errors", L::Errors}, {"None", L::None}});
    return true;
  }();
  (void)levels;
  c.Name("Korvane.Battle.TestConsole")
      .Field("ShowStats", &TestConsole::ShowStats)
      .Field("SpawnSessions", &TestConsole::SpawnSessions)
      .Field("LogLevel", &TestConsole::LogLevel);
}

// A missing state manager counts as idle, so a host without one still gets its log level applied
// and its ramp started.
bool TestConsole::LoaderIdle() {
  const auto* state = Common::Engine::Game::StateManager();
  return state == nullptr || state->Stage() == 255;
}

void TestConsole::OnEnable() {
  if (ShowStats) _stats = StatsRoutine();
  if (SpawnSessions) _ramp = RampRoutine();
}

void TestConsole::ApplyLogLevel() const {
  // All enables the log without the errors-only filter, Errors enables it with the filter, and
  // None disables it and clears the filter.
  Platform::EngineLogSwitch::SetEnabled(LogLevel != LogLevels::None);
  Platform::EngineLogSwitch::SetErrorsOnly(LogLevel == LogLevels::Errors);
}

Platform::Task<void> TestConsole::StatsRoutine() {
  while (true) {
    co_await Platform::Delay(1.0, Platform::EDelayType::Realtime);
    // The component may have been destroyed during the wait, so this test comes before any member
    // is touched.
    if (!Platform::IsAlive(this)) co_return;
    _sessions.clear();
    for (const auto& [entity, record] : EntitiesWorld::EnumerateSessions(false)) _sessions.push_back(entity);
    // Update adds one per frame, so the count gathered over the one-second wait is the rate: 60
    // updates show as 60. It must be zeroed afterwards or the readings would add up.
    _fps = static_cast<float>(_frameCount);
    _frameCount = 0;
    // A change made with the panel's toggle lasts only until the next tick that finds the loader
    // idle.
    if (LoaderIdle()) ApplyLogLevel();
    // To the log: standard output carries the supervisor's lines only.
    Lumora::Utils::Logger::Debug::Log(
        Lumora::Utils::Logger::Modules::Battle,
        Lumora::StringFormat("[TestConsole] - StatsRoutine: FPS: {0:N0}, sessions: {1}", _fps,
                             _sessions.size()));
  }
}

Platform::Task<void> TestConsole::RampRoutine() {
  while (!LoaderIdle()) co_await Platform::Delay(1.0, Platform::EDelayType::Realtime);
  ApplyLogLevel();
  co_await Platform::Delay(5.0);
  for (int step = 0; step < 10; ++step) {
    if (!Platform::IsAlive(this)) co_return;
    Lumora::Utils::Logger::Debug::Log(Lumora::Utils::Logger::Modules::Battle,
                                      "[TestConsole] - RampRoutine: + 100 sessions, then wait for 30 sec");
    // Results are ignored, so a failed spawn does not stop the ramp. Ten steps ask for 1000
    // sessions, and the range 2000 to 4092 holds 2093 ids.
    for (int i = 0; i < 100; ++i) CreateSession();
    co_await Platform::Delay(30.0);
  }
}

bool TestConsole::CreateSession() {
  GameWorld* world = GameWorld::Current();
  if (world == nullptr) return false;
  GameModes::BattleMatchSetting setting;
  const auto sessions = EntitiesWorld::EnumerateSessions(false);
  if (!sessions.empty()) setting = sessions.front().second.Settings();
  // A copied duration of zero is replaced as well, since DefaultCheckSessionEnd ends a session as
  // soon as its play time exceeds the duration.
  if (sessions.empty() || setting.Duration() == 0) {
    const auto* group = GDI::MatchesGdInfoSection::MultiplayerGroup();
    const auto* first = group != nullptr ? group->First() : nullptr;
    if (first == nullptr) return false;
    setting = GameModes::BattleMatchSetting(first->Type(), 0, GDI::Matches::MatchInfo::EMapAppearance::Day);
  }
  std::uint16_t id = 0;
  // The lowest free id wins, so ids of destroyed sessions are used again.
  for (std::uint16_t candidate = FirstSessionId; candidate <= LastSessionId; ++candidate) {
    if (!EntitiesWorld::SessionExists(candidate)) {
      id = candidate;
      break;
    }
  }
  // Zero lies outside the id range and can therefore mean that no free id was found.
  if (id == 0) return false;
  const auto matchSession = static_cast<std::uint32_t>(RandomManager::Next(0x7FFFFFFF));
  // The match id is the empty type: a mode that needs its match's extension is refused by the spawn.
  return world->SpawnServerSession(matchSession, id, GDI::EntityType::None,
                                   static_cast<std::uint8_t>(RandomManager::Next(1, 100)),
                                   static_cast<std::uint8_t>(RandomManager::Next(1, 7)), setting, {}, {});
}

void TestConsole::OnGUI(Platform::DebugPanel& panel) {
  panel.Label(Lumora::StringFormat("FPS: {0:N0}", _fps));
  panel.Label(Lumora::StringFormat("Sessions count: {0}", _sessions.size()));
  const bool enabled = Platform::EngineLogSwitch::Enabled();
  const bool wanted = panel.Toggle("Logger state", enabled);
  // The switch is written only when the toggle changed, so drawing the panel does not disturb the
  // current state.
  if (wanted != enabled) Platform::EngineLogSwitch::SetEnabled(wanted);
  if (panel.Button("Create new session", 150)) CreateSession();
  for (int count : {20, 50, 100, 200, 500}) {
    if (panel.Button(Lumora::StringFormat("+{0}", count), 50)) {
      for (int i = 0; i < count; ++i) {
        // The first failure ends this batch only. With 100 ids free, +500 creates 100 sessions and
        // stops at the 101st try, and the remaining buttons are still drawn.
        if (!CreateSession()) break;
      }
    }
  }
}

}  // namespace Korvane::Battle
