// Session housekeeping: a bot for a player who left or idles, the once-a-second session statistics with
// their gauges, and the frame-end clean-up of event entities, per-frame mob flags and one-shot input.
// Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "battle/modes/modes_support.h"
#include "core/lumora_component_system.h"

namespace Korvane::Battle::GameModes {

template <class TMode, class TMatchInfo>
class BaseGameModeSystem;

class ReplaceLeaversSystem final : public ECS::LumoraComponentSystem {
 public:
  static constexpr float IdleTimeout = 40.0f;  // seconds without input
  static bool IsIdle(float now, float lastInputTime) { return now - lastInputTime > IdleTimeout; }

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  std::vector<Platform::Entity> _gone;            // players to hand to a bot this frame; reused
  std::vector<Platform::ArchetypeChunk> _chunks;  // the test build's check over every player; reused
};

class SessionStatsSystem final : public ECS::LumoraComponentSystem {
 public:
  struct ServerStats {
    std::int32_t SessionsCount = 0, TrainingsCount = 0, DmCount = 0, TdmCount = 0, ScoredDmCount = 0,
                 DmLastStandCount = 0, ScoredTdmCount = 0, DuelCount = 0, LiveplayersCount = 0, BotsCount = 0,
                 EasyDifficultyCount = 0, MediumDifficultyCount = 0, HardDifficultyCount = 0,
                 PoligonsCount = 0, CubaCount = 0, HotelCount = 0;
  };
  static constexpr double PassPeriod = 1.0;  // unscaled seconds between two passes

  // Where the gauges go: the metrics facade, or a test's recorder.
  using GaugeSink = void (*)(std::string_view name, float value);
  static void SetGaugeSink(GaugeSink sink);

  std::uint16_t SessionsCount() const { return static_cast<std::uint16_t>(_stats.SessionsCount); }
  std::uint16_t PlayersCount() const { return static_cast<std::uint16_t>(_stats.LiveplayersCount); }
  std::uint32_t SessionsFinished() const { return _sessionsFinished; }
  const ServerStats& Stats() const { return _stats; }

 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  void Send() const;

  ServerStats _stats;
  std::uint32_t _sessionsFinished = 0;
  double _lastPass = 0;
  std::vector<Platform::ArchetypeChunk> _chunks;
  std::vector<const BaseGameModeSystem<void, void>*> _modes;  // found at the first pass
  bool _modesFound = false;
};

class CleanUpSystem final : public ECS::LumoraComponentSystem {
 protected:
  void OnCreate() override;
  void OnUpdateProfiled() override;

 private:
  // Deaths and respawns scatter the host's pawn records over its store, and on a big host every walk
  // then waits on memory at each pawn: they are put back in id order this often.
  static constexpr int SortPeriodFrames = 15;
  Support::EntityList _events;
  int _framesSinceSort = 0;
};

class CleanUpInputSystem final : public ECS::LumoraComponentSystem {
 protected:
  void OnUpdateProfiled() override;
};

}  // namespace Korvane::Battle::GameModes
