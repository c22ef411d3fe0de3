// The match environment: the day/night look of the multiplayer matches per period of UTC time. A period
// opens with a night window of seeded random length, in which a seeded random choice of matches shows its
// night look, and ends with a day window. The draws are seeded with the period number, so every device
// and every restart computes the same table. Main thread only.
#include <algorithm>
#include <cstdio>
#include <random>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "platform/clock.h"
#include "profile/server/match_maker.h"
#include "profile/store/profile_common.h"

namespace Korvane::Lobby::Core {

using Lumora::DateTime;
using Lumora::TimeSpan;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// Both bounds are inclusive and form the single tier of a day match. A level outside them, such as
// 0, matches no tier there and falls back to the default look passed to GetAppearance.
constexpr std::int32_t AllLevelsMin = 1;
constexpr std::int32_t AllLevelsMax = 100;

DateTime UtcNow() {
  const std::int64_t ms = Platform::Clock::Default().UtcNowUnixMilliseconds();
  return DateTime(DateTime::UnixEpochTicks + ms * DateTime::TicksPerMillisecond, Lumora::DateTimeKind::Utc);
}

std::string Text(DateTime t) {
  const DateTime::Parts p = t.ToParts();
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                p.Second);
  return out;
}

// Uniform in [0, bound) by rejection, so the draw is the same on every standard library.
std::uint32_t Draw(std::mt19937& generator, std::uint32_t bound) {
  // Nothing is drawn when there is no choice. The generator does not advance, which is part of the
  // fixed sequence as well.
  if (bound <= 1) return 0;
  // The limit is a multiple of the bound, and values from it upwards are drawn again so that no
  // remainder is favoured. For a bound of 10 the limit is 4294967290, and the six values above
  // that point are rejected.
  const std::uint32_t limit = std::uint32_t(0xFFFFFFFFu) - std::uint32_t(0xFFFFFFFFu) % bound;
  std::uint32_t value = 0;
  do value = static_cast<std::uint32_t>(generator());
  while (value >= limit);
  return value % bound;
}

}  // namespace

// [SECTION] MatchAppearance

MatchMaker::MatchAppearance::MatchAppearance(GDI::EntityType match,
                                             const std::vector<TierPair>* tierAppearance)
    : Match(match) {
  if (tierAppearance == nullptr) throw Lumora::ArgumentNullException("tierAppearance");
  // The tiers are copied, so callers may pass the address of a local list, as both factories below
  // do.
  TierAppearance = *tierAppearance;
}

MatchMaker::MatchAppearance MatchMaker::MatchAppearance::MakeDay(const MatchInfo& matchInfo) {
  const std::vector<TierPair> tiers{
      {Lumora::Utils::RangeInt(AllLevelsMin, AllLevelsMax), EMapAppearance::Day}};
  return MatchAppearance(matchInfo._id, &tiers);
}

// A night match is not dark for everyone: each match setting becomes a tier of its own, and those
// marked DayOnly keep the day look for their level range.
MatchMaker::MatchAppearance MatchMaker::MatchAppearance::MakeNight(const MatchInfo& matchInfo) {
  std::vector<TierPair> tiers;
  tiers.reserve(matchInfo.GetMatchSettings().size());
  for (const auto& setting : matchInfo.GetMatchSettings())
    tiers.push_back(
        {setting.PlayerMinMaxLevel, setting.DayOnly ? EMapAppearance::Day : EMapAppearance::Night});
  return MatchAppearance(matchInfo._id, &tiers);
}

MatchMaker::EMapAppearance MatchMaker::MatchAppearance::GetAppearance(
    std::int32_t level, EMapAppearance defaultAppearance) const {
  // The first tier that contains the level wins, so the order of the settings decides where ranges
  // overlap.
  for (const TierPair& pair : TierAppearance)
    if (pair.Levels.ContainsInclusive(level)) return pair.Appearance;
  return defaultAppearance;
}

// [SECTION] Environment

DateTime MatchMaker::DayZeroTime() {
  // Periods are counted from this moment. Moving it would change the period numbers and with them
  // the seeds and the table of each period.
  static const DateTime zero = *DateTime::FromParts(2021, 1, 1, 0, 0, 0, 0, Lumora::DateTimeKind::Utc);
  return zero;
}

// Rebuilds the whole table for the period that contains the given time. The generator is used
// first for the night length and then for the choice of matches; swapping these steps would give a
// different table for the same period.
void MatchMaker::SetupMatchEnvironment(DateTime now) {
  const auto& info = ::Korvane::Profile::Store::CurrentInfo();
  const GDI::MatchesGdInfoSection* section = info.Matches();
  if (section == nullptr) throw Lumora::InvalidOperationException("The design data has no matches section");
  const std::int32_t length = section->RefreshEnvironmentModeDelay();  // hours
  const auto hours = static_cast<std::int32_t>((now.Ticks - DayZeroTime().Ticks) / TimeSpan::TicksPerHour);
  // Whole hours are divided by the period length. With 24-hour periods, hour 100 falls in period
  // 4, which starts at hour 96. A length of 0 stands for one fixed period and avoids a division by
  // zero.
  const std::int32_t period = length == 0 ? 0 : hours / length;

  std::mt19937 generator(static_cast<std::uint32_t>(period));
  const Lumora::Utils::RangeInt night = section->NightLength();
  // Both ends of the range can be drawn: a night of 30 to 60 minutes has 31 possible lengths. The
  // sum is done in 64 bits so that a large maximum cannot overflow.
  const std::int64_t span = std::int64_t{night.Max()} + 1 - night.Min();
  const std::int64_t nightMinutes =
      night.Min() +
      (span > 1 ? Draw(generator, static_cast<std::uint32_t>(std::min<std::int64_t>(span, 1 << 30))) : 0);

  const DateTime periodStart(DayZeroTime().Ticks + std::int64_t{period} * length * TimeSpan::TicksPerHour,
                             Lumora::DateTimeKind::Utc);
  const DateTime nightEnd(periodStart.Ticks + nightMinutes * TimeSpan::TicksPerMinute,
                          Lumora::DateTimeKind::Utc);

  const GDI::Matches::MatchGroupInfo* group = GDI::MatchesGdInfoSection::MultiplayerGroup();
  const std::size_t count = group == nullptr ? 0 : group->Count();
  // The entries start without a match id. The night branch relies on this to tell which ones were
  // not chosen.
  _matches.assign(count, MatchAppearance());

  if (now >= nightEnd) {
    _nightFinishTime = nightEnd;
    // By day the next night start lies after the night end that has already passed.
    // EnsureEnvironment and GetMatches depend on the later of the two times being the next change.
    _nightStartTime = DateTime(periodStart.Ticks + std::int64_t{length} * TimeSpan::TicksPerHour,
                               Lumora::DateTimeKind::Utc);
    for (std::size_t i = 0; i < count; ++i)
      _matches[i] = MatchAppearance::MakeDay((*group)[static_cast<std::int32_t>(i)]);
    Debug::Log(
        Modules::Matchmaker,
        "[MatchMaker]-[SetupMatchEnvironment] Generating matches environment, day mode, night start at " +
            Text(_nightStartTime) + ", end at " + Text(_nightFinishTime));
    _currentAppearance = EMapAppearance::Day;
    return;
  }

  _nightStartTime = periodStart;
  _nightFinishTime = nightEnd;
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  for (std::size_t i = count; i > 1; --i)  // Fisher-Yates with the period's generator
    std::swap(order[i - 1], order[Draw(generator, static_cast<std::uint32_t>(i))]);
  // No more nights than there are matches, or the loop would read past the shuffled order.
  const std::size_t nights = std::min<std::size_t>(section->MaxNightModeMatchesCount(), count);
  for (std::size_t n = 0; n < nights; ++n) {
    const std::size_t i = order[n];
    _matches[i] = MatchAppearance::MakeNight((*group)[static_cast<std::int32_t>(i)]);
  }
  std::string names;
  for (std::size_t i = 0; i < count; ++i) {
    if (_matches[i].Match == GDI::EntityType::None)
      _matches[i] = MatchAppearance::MakeDay((*group)[static_cast<std::int32_t>(i)]);
    const auto& tiers = _matches[i].TierAppearance;
    // Only the last tier is looked at, so a night match whose last setting is DayOnly does not
    // appear in this log line.
    if (!tiers.empty() && tiers.back().Appearance == EMapAppearance::Night) {
      if (!names.empty()) names += ", ";
      names += _matches[i].Match.ToString();
    }
  }
  Debug::Log(Modules::Matchmaker,
             "[MatchMaker]-[SetupMatchEnvironment] Generating matches environment, night mode, start at " +
                 Text(_nightStartTime) + ", night end at " + Text(_nightFinishTime) + ", nights " + names);
  _currentAppearance = EMapAppearance::Night;
}

void MatchMaker::EnsureEnvironment(DateTime now) {
  // Both times must have passed. At night the end is still ahead, and by day the next start is, so
  // the table holds until the current window is over.
  if (now > _nightStartTime && now > _nightFinishTime) SetupMatchEnvironment(now);
}

// The pointer leads into the table and is valid until the next rebuild replaces the entries. A
// match outside the multiplayer group gives null.
const MatchMaker::MatchAppearance* MatchMaker::EnvironmentEntry(GDI::EntityType match) {
  // A client may start a match before it ever listed them: the same rule computes the table on demand.
  EnsureEnvironment(UtcNow());
  for (const MatchAppearance& entry : _matches)
    if (entry.Match == match) return &entry;
  return nullptr;
}

ApiTask MatchMaker::GetMatches(std::uint8_t level) {
  // Adds between 0.5 s for a draw of 0 and 2 s for a draw of 1, so clients waiting for the same
  // change do not all ask at the same instant.
  const double jitter = 0.5 + 1.5 * static_cast<double>(Lumora::Utils::RandomManager::NextFloat());
  const DateTime now = UtcNow();
  EnsureEnvironment(now);
  const DateTime later = std::max(_nightStartTime, _nightFinishTime);
  double refresh = static_cast<double>(later.Ticks - now.Ticks) / TimeSpan::TicksPerSecond + jitter;
  // This happens when both times stay in the past even after a rebuild, as with a period length of
  // 0 once its night is over. The client is then told to ask again in 1 to 4 seconds.
  if (refresh < 0) refresh = 2 * jitter;
  std::vector<::Korvane::Profile::Api::MatchAppearance> list;
  list.reserve(_matches.size());
  for (const MatchAppearance& entry : _matches)
    list.emplace_back(entry.Match, entry.GetAppearance(level, _currentAppearance));
  // Without a client connection the request still completes with Ok. Otherwise the list is pushed
  // before the answer.
  if (_clientApi != nullptr)
    _clientApi->ReceiveMatchesEnvironment(std::move(list), static_cast<float>(refresh));
  return Lumora::AsyncApi::CompletedApiTask(EMessageStatus::Ok);
}

}  // namespace Korvane::Lobby::Core
