// The Analytics facade's event side: the nested groups of the class declared in integrations/analytics_ids.h
// and the operations defined here. Every operation that builds or sends an event catches any failure,
// writes it to the engine's console log and returns normally: no caller ever sees analytics fail. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "integrations/analytics/fps_collector.h"
#include "integrations/analytics/game_data_provider.h"
#include "integrations/analytics_ids.h"

namespace Korvane::Integrations {

struct Analytics::UI {
  UI() = delete;
  // action_ui_places, after one screen visit of the engine's analytics service.
  static void WindowOpen(std::string_view screenName);
  // lobby, with the login flag true on the first call of the process.
  static void Lobby();
  // Does nothing.
  static void Action(std::string_view buttonName);
};

struct Analytics::FPS {
  FPS() = delete;
  enum class FPSState : std::int32_t { None = 0, Battle = 1, Lobby = 2 };
  enum class FPSCollector : std::int32_t { Main = 0, Scope = 1, Third = 2 };

  static bool IsActive();
  static void SwitchCollector(FPSCollector collector);
  static void SetCollectState(FPSState state, std::string_view place, std::string_view map);
  // Once per frame with the current frame rate; allocation-free in steady frames.
  static void Collect(std::int32_t fps);
  static void SendFps();

  struct Internal {
    static FPSState State();
    static FPSCollector ActiveCollector();
    static Pulsegrid::FpsCollector& Collector(FPSCollector which);
    static void ResetForTests();
  };
};

}  // namespace Korvane::Integrations
