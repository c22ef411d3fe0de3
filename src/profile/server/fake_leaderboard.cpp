// Fake leaderboard.
#include "profile/server/fake_leaderboard.h"

#include <algorithm>
#include <limits>
#include <random>
#include <string>

#include "framework/random_manager.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "profile/store/profile_common.h"

namespace Korvane::Lobby::Core {

namespace {

using ::Korvane::Profile::Store::ScoreItem;
using ::Korvane::Profile::Store::ScoreResult;

// Mixes live scores with generated ones and works out where the player stands among them. The
// start day and board fix a seed, from which GetBots draws the same names and score shares at each
// regeneration; the elapsed part of the period sets how far the scores have grown.
// GenerateFakeResult merges these rows with the live ones, sorts, cuts and renumbers them, then
// finds or estimates the player's place. The generated rows are cached between calls, so a call
// can change what an earlier GetBots reference shows.
float Lerp(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// [0, 1) from 53 bits of the seeded generator: the same on every platform for one seed.
double NextDouble(std::mt19937& random) {
  // 27 high bits and 26 high bits are joined as a * 2^26 + b and divided by 2^53. Two statements
  // keep the order of the draws fixed, which one expression would not.
  const std::uint64_t a = random() >> 5;
  const std::uint64_t b = random() >> 6;
  return static_cast<double>(a * 67108864ull + b) / 9007199254740992.0;
}

}  // namespace

Lumora::DateTime FakeLeaderboard::GlobalStartDate() {
  return *Lumora::DateTime::FromParts(2020, 1, 1, 0, 0, 0, 0, Lumora::DateTimeKind::Utc);
}

FakeLeaderboard::FakeLeaderboard(Lumora::DateTime start, Lumora::DateTime finish,
                                 GDI::EntityType leaderboardId)
    : _start(start), _finish(finish) {
  const std::int64_t days = (start.Ticks - GlobalStartDate().Ticks) / Lumora::DateTime::TicksPerDay;
  const auto dayPart = static_cast<std::uint32_t>(static_cast<std::int32_t>(days));
  // The day count fills the low 16 bits and the board the bits above. A start on 9 March 2026 is
  // day 2259 (0x08D3), so board 0xC0F0 gives the bits 0xC0F008D3.
  _seed = static_cast<std::int32_t>(dayPart | (std::uint32_t{leaderboardId.RawUid()} << 16));
  _botsCache.reserve(BotsCount);
}

const std::vector<ScoreItem>& FakeLeaderboard::GetBots(std::int32_t topScore, float time) {
  const Lumora::DateTime now = ::Korvane::Profile::Store::ProfileTime::UtcNow();
  constexpr std::int64_t regenerateTicks = RegenerateAfterMinutes * 60 * Lumora::DateTime::TicksPerSecond;
  // The time argument is not part of the cache test: within the 15 minutes, a later progress value
  // still gets the old rows. The emptiness test forces the first fill even when topScore equals
  // the initial 0.
  if (now.Ticks - _botGenerateLastTime.Ticks < regenerateTicks && topScore == _lastTopScore &&
      !_botsCache.empty()) {
    return _botsCache;
  }
  _botsCache.clear();
  // Restarting from the seed at each fill keeps a row's name and share stable while its score
  // grows. The order of draws in the loop matters, since an added or moved draw shifts all the
  // later ones.
  std::mt19937 random(static_cast<std::uint32_t>(_seed));
  std::vector<std::string> usedNames;
  const GDI::NickNameGenerator* names = ::Korvane::Profile::Store::CurrentInfo().NickNameGenerator();
  for (std::int32_t i = 0; i < BotsCount; ++i) {
    std::string nick = names != nullptr ? names->GenerateRandomName(false, usedNames, random) : std::string();
    const float low = static_cast<float>(NextDouble(random)) * 0.79f + 0.01f;
    const auto d = static_cast<float>(NextDouble(random));
    // Each row climbs from its low share to a personal end share of at most about 0.99. With low
    // 0.4 and d 0.5 the end is 0.695; at half time the share is 0.5475, about 5475 points of
    // 10000.
    const float share = Lerp(low, low + (0.99f - low) * d, time);
    const auto score = static_cast<std::int32_t>(share * static_cast<float>(topScore));
    // These factors come from the shared generator, not the seeded one, so kills and deaths vary
    // between fills while scores do not.
    const float killFactor = Lerp(0.95f, 1.05f, Lumora::Utils::RandomManager::NextFloat());
    const float deathFactor = Lerp(0.95f, 1.05f, Lumora::Utils::RandomManager::NextFloat());
    // Integer division: a score of 5475 gives 1095 before the factor of up to 5 percent either
    // way, and a score below 5 gives 0.
    const float perKill = static_cast<float>(score / 5);
    _botsCache.emplace_back(std::uint64_t{0}, 0, score, static_cast<std::int32_t>(perKill * killFactor),
                            static_cast<std::int32_t>(perKill * deathFactor),
                            Lumora::DateTime(i, Lumora::DateTimeKind::Unspecified), std::move(nick));
  }
  _lastTopScore = topScore;
  _botGenerateLastTime = now;
  std::sort(_botsCache.begin(), _botsCache.end(),
            [](const ScoreItem& a, const ScoreItem& b) { return a.CompareTo(b) < 0; });
  return _botsCache;
}

ScoreResult FakeLeaderboard::GenerateFakeResult(const ScoreResult& live, std::int32_t topCount,
                                                std::uint32_t topFaked, std::uint64_t mePlayerUid) {
  const Lumora::DateTime now = ::Korvane::Profile::Store::ProfileTime::UtcNow();
  constexpr double ticksPerMinute = 60.0 * Lumora::DateTime::TicksPerSecond;
  const double periodSteps = static_cast<double>(_finish.Ticks - _start.Ticks) / ticksPerMinute / 5.0;
  // Elapsed time counts in whole five-minute steps, so progress moves in jumps. A week has 2016
  // steps; after 12 hours and 3 minutes, 144 are done and progress is about 0.071.
  const double elapsedSteps =
      std::trunc(static_cast<double>(now.Ticks - _start.Ticks) / ticksPerMinute / 5.0);
  double progress;
  if (periodSteps <= 0) {
    // A period of no length: over from its end on, not begun before.
    progress = now >= _finish ? 1.0 : 0.0;
  } else {
    progress = std::clamp(elapsedSteps / periodSteps, 0.0, 1.0);
  }

  ScoreItem me = live.Me;
  me.Uid = mePlayerUid;
  std::vector<ScoreItem> rows = live.Top;
  if (!me.IsEmpty() &&
      std::none_of(rows.begin(), rows.end(), [&](const ScoreItem& r) { return r.Equals(me); })) {
    rows.push_back(me);
  }
  // Limited before the cast, because a larger unsigned value would turn negative.
  const auto target =
      static_cast<std::int32_t>(std::min<std::uint32_t>(topFaked, std::numeric_limits<std::int32_t>::max()));
  const std::vector<ScoreItem>& bots = GetBots(target, static_cast<float>(progress));
  rows.insert(rows.end(), bots.begin(), bots.end());
  // Live rows stand before the generated ones, and the stable sort keeps them ahead on equal
  // scores.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ScoreItem& a, const ScoreItem& b) { return a.Score > b.Score; });

  const std::size_t n =
      topCount <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(topCount), rows.size());
  std::vector<ScoreItem> top(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n));
  for (std::size_t i = 0; i < n; ++i) top[i].Place = static_cast<std::int32_t>(i + 1);

  ScoreItem result = me;
  if (!me.IsEmpty()) {
    // Stays -1 when the player is neither shown nor estimated, which becomes place 0 below.
    std::int64_t idx = -1;
    for (std::size_t i = 0; i < n; ++i) {
      if (top[i].Equals(me)) {
        idx = static_cast<std::int64_t>(i);
        break;
      }
    }
    if (idx < 0 && n > 0 && me.Place < topCount && me.Score < top.back().Score) {
      const std::int32_t first = top.front().Score;
      const std::int32_t last = top.back().Score;
      if (first == last) {
        idx = static_cast<std::int64_t>(n);  // no spread to scale by
      } else {
        // Extends the score spread of the shown rows downwards. With 50 rows from 900 to 500 and a
        // player at 100, behind is 400 / 400 = 1, so idx is 50 + 50 and the place 101.
        const float behind = static_cast<float>(last - me.Score) / static_cast<float>(first - last);
        idx = static_cast<std::int64_t>(n) + static_cast<std::int64_t>(behind * static_cast<float>(n));
      }
    }
    result.Uid = mePlayerUid;
    result.Place = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(idx + 1, 0, std::numeric_limits<std::int32_t>::max()));
    // An estimated place lies past the cut, so the player's row is added as one extra row; the
    // total below counts only the n shown rows.
    if (topCount > 0 && result.Place > topCount) top.push_back(result);
  }
  const std::int64_t total = std::int64_t{live.TotalScores} + static_cast<std::int64_t>(n);
  return ScoreResult(
      std::move(top), result,
      static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max())));
}

}  // namespace Korvane::Lobby::Core
