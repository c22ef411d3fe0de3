// Matches and Sync sections: counters, leaderboard rewards, refresh and refill times, stored layouts.
// Main thread.
#include "profile/store/match_store.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "gamedata/leaderboard_periods.h"
#include "gamedata/levels_info.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/small_settings.h"
#include "messaging/serializer.h"
#include "profile/store/profile_common.h"

namespace Korvane::Lobby::Core::Profile::Store {

namespace ProfileTime = Korvane::Profile::Store::ProfileTime;
using Korvane::Profile::Store::CurrentInfo;
using Korvane::Profile::Store::ProfileLayoutVersion;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

// [SECTION] MatchData

namespace {

// Guards the shift by 6 * index: a negative index, or one of 11 and up, would shift a 64-bit value
// by an undefined amount, and 8 to 10 would reach past the 48 stored bits.
void RequireCounterIndex(std::int32_t index) {
  if (index < 0 || index >= MatchData::CountersCount) {
    throw Lumora::ArgumentOutOfRangeException("index",
                                              "Counter index " + std::to_string(index) + " is outside 0..7");
  }
}

// Keys of the stored counters, used by both Save and Load. Renaming one changes the stored layout.
constexpr const char* CounterNames[MatchData::CountersCount] = {
    "Counter0", "Counter1", "Counter2", "Counter3", "Counter4", "Counter5", "Counter6", "Counter7"};

}  // namespace

// Bits 48 and up are dropped by the 16-bit cast; the counters end at bit 47.
void MatchData::SetPacked(std::uint64_t value) {
  _conditionDoneCounters = static_cast<std::uint32_t>(value);
  _conditionDoneCountersHi = static_cast<std::uint16_t>(value >> 32);
}

// Works on the joined 48-bit value because a counter can straddle the two fields: index 5 covers
// bits 30..35, two bits in the low field and four in the high one.
std::uint8_t MatchData::GetCounter(std::int32_t index) const {
  RequireCounterIndex(index);
  return static_cast<std::uint8_t>((Packed() >> (6 * index)) & 0x3F);
}

void MatchData::SetCounter(std::int32_t index, std::uint8_t value) {
  RequireCounterIndex(index);
  // The old six bits are cleared before the new ones are put in, so the neighbouring counters keep
  // their values. A value above 63 loses its upper bits: 64 is stored as 0.
  const std::uint64_t mask = std::uint64_t{0x3F} << (6 * index);
  SetPacked((Packed() & ~mask) | (std::uint64_t{value & 0x3Fu} << (6 * index)));
}

void MatchData::TakeReward(std::int32_t index) {
  // Must come before RequireCounterIndex, which would throw for a too large index instead of
  // logging.
  if (index >= CountersCount) {
    Debug::LogError(Modules::Profile, "[MatchData] - TakeReward: " + std::to_string(index) +
                                          " is out of bounds " + std::to_string(CountersCount));
    return;
  }
  RequireCounterIndex(index);
  const std::uint8_t counter = GetCounter(index);
  if (counter < CounterMax) SetCounter(index, static_cast<std::uint8_t>(counter + 1));
}

void MatchData::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align2();
  s.SetUInt16("MatchId", MatchId);
  for (std::int32_t i = 0; i < CountersCount; ++i) s.SetByte(CounterNames[i], GetCounter(i));
}

// Reads in the order Save writes. SetCounter cuts each stored byte to six bits, so a byte of 200
// loads as 8.
void MatchData::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align2();
  MatchId = s.GetUInt16("MatchId");
  for (std::int32_t i = 0; i < CountersCount; ++i) SetCounter(i, s.GetByte(CounterNames[i]));
}

// [SECTION] MatchStore

namespace {

// Each name serves twice in the layout: as the key of the group's object and as the key of the
// array inside it. The order must match the groups arrays in Save and Load.
constexpr const char* GroupNames[3] = {"MultiplayerGroup", "RegularEventsGroup", "SpecialEventsGroup"};
constexpr std::uint8_t OnboardingGroup = static_cast<std::uint8_t>(GDI::EMatchGroup::Onboarding);

// Keeps the element inside the 32 slots before Get and Set index a group. For example 0xC103 is
// group 1, element 3 and passes, while 0xC020 is element 32 and throws.
void RequireMatchId(GDI::EntityType id) {
  const std::uint8_t group = id.SubCategory();
  const bool ok = id.Category() == GDI::EnityKind::Match && id.Element() < MatchStore::MATCHES_PER_GROUP &&
                  (group <= 2 || group == OnboardingGroup);
  if (!ok) throw Lumora::ArgumentException("[EventStore] - GetMatch: " + id.ToString() + " out of range");
}

}  // namespace

// Returns null for a group without storage. Get turns that into an empty record and Set into no
// change, which is how onboarding ids pass the check yet keep nothing.
MatchStore::MatchGroup* MatchStore::Group(std::uint8_t group) {
  switch (group) {
    case 0:
      return &_multiplayerMatches;
    case 1:
      return &_regularEventsMatches;
    case 2:
      return &_specialEventsMatches;
    default:
      return nullptr;
  }
}

MatchData MatchStore::Get(GDI::EntityType id) const {
  RequireMatchId(id);
  // The cast drops const just to share Group with Set; the record is copied out and the store is
  // not changed.
  const MatchGroup* group = const_cast<MatchStore*>(this)->Group(id.SubCategory());
  MatchData data = group != nullptr ? (*group)[id.Element()] : MatchData();
  // An untouched or cleared slot holds MatchId 0, so the asked id is filled in. A caller can then
  // change the copy and hand it to Set with the right id.
  data.MatchId = id.RawUid();
  return data;
}

// Stores data as given, with its own MatchId. Load picks the slot from that stored MatchId, so it
// has to agree with id or the record comes back elsewhere or is skipped.
void MatchStore::Set(GDI::EntityType id, const MatchData& data) {
  RequireMatchId(id);
  if (MatchGroup* group = Group(id.SubCategory())) (*group)[id.Element()] = data;
}

std::optional<std::int32_t> MatchStore::GetLeaderboardReward(GDI::EntityType id) const {
  // Leaderboard elements lie past the 32 match slots, so they are answered here and never reach
  // Get, which would throw for them. Their rewards are packed four bits to a slot.
  if (id.Element() >= GDI::Matches::LeaderboardInfo::MinIdElement) {
    if (id.SubCategory() != 0) return std::nullopt;
    const int slot = id.Element() & 15;
    const auto value = static_cast<std::int32_t>((_multiplayerLeaderboardsReadyRewards >> (4 * slot)) & 0xF);
    if (value == 0) return std::nullopt;
    // Rewards are kept one higher than their value so that 0 can mean none. Element 243 uses slot
    // 243 & 15 = 3, bits 12..15; a stored 3 there gives reward 2.
    return value - 1;
  }
  // An ordinary match keeps its pending reward in counter 0, with the same shift by one.
  const std::uint8_t counter = Get(id).GetCounter(0);
  if (counter == 0) return std::nullopt;
  return counter - 1;
}

void MatchStore::ClearLeaderboardReward(GDI::EntityType id) {
  if (id.Element() >= GDI::Matches::LeaderboardInfo::MinIdElement) {
    if (id.SubCategory() != 0) return;
    const int slot = id.Element() & 15;
    // The mask is built from a 64-bit 0xF because slot 15 needs a shift by 60.
    _multiplayerLeaderboardsReadyRewards &= ~(std::uint64_t{0xF} << (4 * slot));
    return;
  }
  MatchData data = Get(id);
  // Clears counter 0 alone; counters 1 to 7 of the match survive.
  data.SetCounter(0, 0);
  Set(id, data);
}

Lumora::DateTime MatchStore::GetNearestTimer() const {
  return ProfileTime::FromRefSeconds(_timeToNearConditionReset);
}

// Works in two steps: nothing happens until the stored due time, then the three groups are walked
// once to clear matches and to find the next due time. Now is read once, so the comparisons and
// both stored times share one moment.
bool MatchStore::ResetReadyMatches() {
  const Lumora::DateTime now = ProfileTime::UtcNow();
  const std::int64_t nowSeconds = ProfileTime::SecondsFromRef(now);
  if (now < ProfileTime::FromRefSeconds(_timeToNearConditionReset)) return false;

  // Start value for the minimum below, and the wait that remains when no match contributes.
  std::int64_t timeLeft = 999'999'999;  // seconds
  // 64-bit: a stored time near the 32-bit limits must not wrap.
  const Lumora::DateTime lastReset = ProfileTime::FromRefSeconds(std::int64_t{_lastResetTime} - 2);
  for (const GDI::Matches::MatchGroupInfo* group :
       {GDI::MatchesGdInfoSection::MultiplayerGroup(), GDI::MatchesGdInfoSection::RegularEventsGroup(),
        GDI::MatchesGdInfoSection::SpecialEventsGroup()}) {
    if (group == nullptr) continue;
    for (const GDI::Matches::MatchInfo* match : group->GetMatches()) {
      // Leaderboard matches are neither cleared here nor counted towards the next due time.
      if (match->HaveLeaderboard()) continue;
      if (GDI::Matches::EPeriodExt::GetNextRenewTime(match->RewardsRefreshPeriod(), lastReset) < now) {
        Set(match->Type(), MatchData());
        // The local lastReset was taken before the loop, so this write does not change the test
        // for the matches that follow. With nothing cleared the old time stays.
        _lastResetTime = ProfileTime::ClampToInt32(nowSeconds);
      }
      // Taken for cleared and kept matches alike, so the due time follows the nearest refresh.
      // With 7200 s and 90 s left, timeLeft becomes 90; parts of a second are cut off.
      timeLeft =
          std::min<std::int64_t>(timeLeft, match->RefreshTimeLeft().Ticks / Lumora::TimeSpan::TicksPerSecond);
    }
  }
  // Added in 64 bits first, then held to the 32-bit field.
  _timeToNearConditionReset = ProfileTime::ClampToInt32(nowSeconds + timeLeft);
  return true;
}

// Tuple order is rewards, last reset, next due time. The last two share a type, so swapping them
// would still compile.
void MatchStore::UpdateFrom(const std::tuple<std::uint64_t, std::int32_t, std::int32_t>& values) {
  _multiplayerLeaderboardsReadyRewards = std::get<0>(values);
  _lastResetTime = std::get<1>(values);
  _timeToNearConditionReset = std::get<2>(values);
}

void MatchStore::Save(Lumora::AsyncApi::ISerializer& s) const {
  // Alignment is part of the binary layout; Load makes the same call before the same 64-bit field.
  s.Align8();
  s.SetInt64("MultiplayerLeaderboardsReadyRewards",
             static_cast<std::int64_t>(_multiplayerLeaderboardsReadyRewards));
  s.SetInt32("LastResetTime", _lastResetTime);
  s.SetInt32("TimeToNearConditionReset", _timeToNearConditionReset);
  // Writes the current layout version, not the Version member, which holds what Load read.
  s.SetUInt16("Version", ProfileLayoutVersion);
  const MatchGroup* groups[3] = {&_multiplayerMatches, &_regularEventsMatches, &_specialEventsMatches};
  for (int g = 0; g < 3; ++g) {
    // The count is stored ahead of the entries, so the group is walked twice. Both walks must use
    // the same IsEmpty test, or Load would read the wrong number of entries. At most 32 entries
    // fit, so a byte is enough.
    std::uint8_t count = 0;
    for (const MatchData& data : *groups[g])
      count = static_cast<std::uint8_t>(count + (data.IsEmpty() ? 0 : 1));
    s.StartObject(GroupNames[g]);
    s.SetByte("storedMatchesCount", count);
    // An empty group has no array at all; Load tests the count in the same way.
    if (count != 0) {
      s.StartArray(GroupNames[g]);
      for (const MatchData& data : *groups[g]) {
        if (data.IsEmpty()) continue;
        s.StartArrayEntry();
        data.Save(s);
      }
      s.EndArray();
    }
    s.EndObject();
  }
}

void MatchStore::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align8();
  _multiplayerLeaderboardsReadyRewards =
      static_cast<std::uint64_t>(s.GetInt64("MultiplayerLeaderboardsReadyRewards"));
  _lastResetTime = s.GetInt32("LastResetTime");
  _timeToNearConditionReset = s.GetInt32("TimeToNearConditionReset");
  Version = s.GetUInt16("Version");
  MatchGroup* groups[3] = {&_multiplayerMatches, &_regularEventsMatches, &_specialEventsMatches};
  for (int g = 0; g < 3; ++g) {
    *groups[g] = MatchGroup();
    s.StartObject(GroupNames[g]);
    const std::uint8_t count = s.GetByte("storedMatchesCount");
    if (count != 0) {
      s.StartArray(GroupNames[g]);
      for (std::uint8_t i = 0; i < count; ++i) {
        s.StartArrayEntry();
        MatchData data;
        // The whole entry is read before its id is checked, so a skipped one still leaves the
        // reader at the next entry.
        data.Load(s);
        // The slot comes from the stored id and not from i, because empty slots were left out:
        // entries for elements 3 and 17 are stored as first and second.
        const GDI::EntityType id = GDI::EntityType::FromUid(data.MatchId);
        if (id.Category() != GDI::EnityKind::Match) {
          Debug::LogError(Modules::Profile, "[MatchStore]-[Load] Match type failed, " +
                                                GDI::KindName(id.Category()) + ", skipped");
          continue;
        }
        // Without this check the element would index past the 32 slots of the group.
        if (id.Element() >= MATCHES_PER_GROUP) {
          Debug::LogError(Modules::Profile, "[MatchStore]-[Load] Match type element is too big, " +
                                                std::to_string(id.Element()) + ", skipped");
          continue;
        }
        (*groups[g])[id.Element()] = data;
      }
      s.EndArray();
    }
    s.EndObject();
  }
}

MatchStore MatchStore::CreateAndLoad(Lumora::AsyncApi::ISerializer& serializer) {
  MatchStore store;
  store.Load(serializer);
  return store;
}

// [SECTION] SyncStore

namespace {

constexpr std::int64_t SecondsPerHour = 3600;

// Equal day numbers mean the same UTC date, which is how GetNextResetTime tells today from
// tomorrow.
std::int64_t DayOf(const Lumora::DateTime& t) {
  return t.Ticks / Lumora::DateTime::TicksPerDay;
}

Lumora::DateTime StartOfDay(const Lumora::DateTime& t) {
  return Lumora::DateTime(DayOf(t) * Lumora::DateTime::TicksPerDay, Lumora::DateTimeKind::Utc);
}

Lumora::DateTime Plus(const Lumora::DateTime& t, Lumora::TimeSpan span) {
  return Lumora::DateTime(t.Ticks + span.Ticks, Lumora::DateTimeKind::Utc);
}

// Shared by all SyncStore objects, so the fallback is logged once per run however often the time
// is asked for.
std::atomic<bool> _loggedDailyFallback{false};

}  // namespace

Lumora::DateTime SyncStore::LastResetDate() const {
  // Widened before multiplying: 32 bits would overflow above 1,193,046 hours.
  return ProfileTime::FromRefSeconds(std::int64_t{LastResetDate_Hours} * SecondsPerHour);
}

void SyncStore::SetLastResetDate(const Lumora::DateTime& utc) {
  // Whole hours are kept, so 07:30 reads back as 07:00.
  LastResetDate_Hours = ProfileTime::ClampToUInt32(ProfileTime::SecondsFromRef(utc) / SecondsPerHour);
}

// Offset and period are not saved, so SetupFreshProfileState and Load both fill them here. Without
// design limits both are 0, which leads GetNextResetTime to its daily branch.
void SyncStore::TakeResetTimes() {
  const GDI::OfflineRewardInfo* limits = CurrentInfo().OfflineRewardLimits();
  const std::int32_t offset = limits != nullptr ? limits->OfflineRewardResetOffset : 0;
  const std::int32_t period = limits != nullptr ? limits->OfflineRewardResetPeriod : 0;
  _resetTimeOffset = Lumora::TimeSpan(offset * Lumora::TimeSpan::TicksPerHour);
  _resetTimePeriod = Lumora::TimeSpan(period * Lumora::TimeSpan::TicksPerHour);
}

void SyncStore::SetupFreshProfileState() {
  const GDI::GDInfo& info = CurrentInfo();
  const GDI::LevelsInfo* levels = info.Levels();
  const GDI::OfflineRewardInfo* limits = info.OfflineRewardLimits();
  // One point less than the distance from level 1 to level 2. With 100 and 400 experience the step
  // is 299; a limit of 200 would make the pool 200.
  const std::int64_t step =
      levels != nullptr ? std::int64_t{levels->GetExperience(2)} - levels->GetExperience(1) - 1 : 0;
  const std::int64_t limit = limits != nullptr ? limits->OfflineModeXpPool : 0;
  OfflineModeXpPool = ProfileTime::ClampToUInt32(std::min(step, limit));
  SetLastResetDate(ProfileTime::UtcNow());
  TakeResetTimes();
}

// Resets start at the offset of a day and repeat by the period until midnight, then start again at
// the offset. With offset 4 h and period 8 h they fall at 04:00, 12:00 and 20:00.
Lumora::DateTime SyncStore::GetNextResetTime() const {
  const Lumora::DateTime last = LastResetDate();
  Lumora::DateTime next = Plus(StartOfDay(last), _resetTimeOffset);
  // A period of 0 or less would never move next forward in the loop below.
  if (_resetTimePeriod.Ticks <= 0) {
    if (!_loggedDailyFallback.exchange(true)) {
      Debug::LogError(Modules::Profile, "[SyncStore] - GetNextResetTime: reset period " +
                                            _resetTimePeriod.ToString() +
                                            " is not positive, one reset a day");
    }
    // Today's offset still counts when the last reset came before it: last 01:00 with offset 4 h
    // gives 04:00 the same day.
    if (next > last && DayOf(next) == DayOf(last)) return next;
    return Plus(StartOfDay(Plus(StartOfDay(last), Lumora::TimeSpan(1, 0, 0, 0))), _resetTimeOffset);
  }
  while (next <= last && DayOf(next) == DayOf(last)) next = Plus(next, _resetTimePeriod);
  if (DayOf(next) == DayOf(last)) return next;
  // The step crossed midnight, so the time is moved to the new day's offset. With period 9 h,
  // 22:00 steps to 07:00, but the result is 04:00.
  return Plus(StartOfDay(next), _resetTimeOffset);
}

Lumora::TimeSpan SyncStore::GetTimeLeftToRewardReset() const {
  const std::int64_t ticks = GetNextResetTime().Ticks - ProfileTime::UtcNow().Ticks;
  if (ticks <= 0) return Lumora::TimeSpan();
  // Rounds to the nearest whole second, so 29.6 s becomes 30 s and 0.4 s becomes zero.
  const double seconds = std::nearbyint(static_cast<double>(ticks) / Lumora::TimeSpan::TicksPerSecond);
  return Lumora::TimeSpan(static_cast<std::int64_t>(seconds) * Lumora::TimeSpan::TicksPerSecond);
}

void SyncStore::Restore(std::uint32_t xpToNextLevel) {
  // Stays one point short of the next level. Zero is kept apart because the unsigned subtraction
  // would wrap to the largest value.
  const std::uint32_t v = xpToNextLevel == 0 ? 0 : xpToNextLevel - 1;
  SetLastResetDate(ProfileTime::UtcNow());
  const GDI::OfflineRewardInfo* limits = CurrentInfo().OfflineRewardLimits();
  OfflineModeXpPool = std::min(v, limits != nullptr ? limits->OfflineModeXpPool : 0u);
}

void SyncStore::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align4();
  s.SetUInt16("Version", ProfileLayoutVersion);
  // Second alignment pads after the 16-bit version so that the 32-bit fields start on a 4-byte
  // boundary; Load repeats it.
  s.Align4();
  s.SetUInt32("OfflineModeXp", OfflineModeXpPool);
  s.SetUInt32("LastResetDate", LastResetDate_Hours);
}

void SyncStore::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align4();
  Version = s.GetUInt16("Version");
  s.Align4();
  OfflineModeXpPool = s.GetUInt32("OfflineModeXp");
  LastResetDate_Hours = s.GetUInt32("LastResetDate");
  // The reset offset and period are not in the stored data and must be taken again from the design
  // data.
  TakeResetTimes();
}

}  // namespace Korvane::Lobby::Core::Profile::Store
