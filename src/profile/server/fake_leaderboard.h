// A leaderboard filled with generated players: the live rows the profile server sent, mixed with 100
// generated rows whose scores grow over the period towards a target top score, cut and renumbered, with
// the player's own row placed in it. The generated names and shares are seeded by the period's start day
// and the leaderboard, so every player sees the same ones. Built by the lobby per live result; main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/store_ptr.h"
#include "gamedata/entity_type.h"
#include "profile/store/stats_store.h"

namespace Korvane::Lobby::Core {

class FakeLeaderboard {
 public:
  static constexpr std::int32_t BotsCount = 100;
  static constexpr std::int64_t RegenerateAfterMinutes = 15;

  // 2020-01-01 00:00:00.
  static Lumora::DateTime GlobalStartDate();

  FakeLeaderboard(Lumora::DateTime start, Lumora::DateTime finish, GDI::EntityType leaderboardId);

  // topCount: rows wanted (a negative count gives an empty top); topFaked: the top score the generated
  // rows aim at (held to the 32-bit signed range).
  ::Korvane::Profile::Store::ScoreResult GenerateFakeResult(
      const ::Korvane::Profile::Store::ScoreResult& livePlayersScore, std::int32_t topCount,
      std::uint32_t topFaked, std::uint64_t mePlayerUid);
  // The cached rows themselves: regenerated after 15 minutes or for another top score.
  const std::vector<::Korvane::Profile::Store::ScoreItem>& GetBots(std::int32_t topScore, float time);

  std::int32_t Seed() const { return _seed; }

 private:
  Lumora::DateTime _start;
  Lumora::DateTime _finish;
  std::int32_t _seed = 0;
  std::int32_t _lastTopScore = 0;
  Lumora::DateTime _botGenerateLastTime;
  std::vector<::Korvane::Profile::Store::ScoreItem> _botsCache;
};

}  // namespace Korvane::Lobby::Core
