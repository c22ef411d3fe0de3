// Local battle profile access; see local_battle_profile_api.h. Main thread only.
#include "profile/server/local_battle_profile_api.h"

#include <string>

#include "framework/errors.h"
#include "framework/logger.h"
#include "messaging/binary_serializer.h"
#include "profile/server/battle_rewards.h"
#include "profile/server/match_controller.h"
#include "profile/server/stats_sync_controllers.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile {

using Lumora::Utils::Logger::Debug;

LocalBattleProfileApi::LocalBattleProfileApi(const RequestContext& channelContext,
                                             const Store::PlayerProfile& profileCache)
    : _requestContext(channelContext.PlayerProfile(), nullptr, channelContext.Storage()),
      _profileCache(&profileCache) {}

// Runs in four steps: fill an empty host profile, refuse foreign results, run the timer check,
// then apply the results and encode the rewards. The host profile is shared with the in-process
// server, so changes are visible there at once.
Platform::Task<std::vector<std::uint8_t>> LocalBattleProfileApi::ApplyResultsAsync(
    std::uint64_t uid, const Battle::BattleResults& results) {
  const Battle::BattleResults copied = results;  // the caller's record may not outlive the awaits
  Store::PlayerProfile& host = _requestContext.PlayerProfile();
  Debug::Log(Lumora::Utils::Logger::Modules::Profile,
             "[LocalBattleProfileApi] - ApplyResultsAsync: " + std::to_string(host.Uid()) +
                 " - empty:" + (host.IsEmpty() ? "True" : "False"));
  // Has to come before the uid check, since an empty host takes its uid from the cache. A host
  // that is already filled is left alone, which keeps progress made since the cache was written.
  if (host.IsEmpty()) {
    Debug::Log(Lumora::Utils::Logger::Modules::Profile,
               "[LocalBattleProfileApi] - ApplyResultsAsync: Copy Profile from cache " +
                   std::to_string(_profileCache->Uid()));
    Store::PlayerProfile::Internal::CopyProfile(*_profileCache, host);
    // Stamped after the copy so that this version is the one that stays.
    host.StatsMut().Version = Store::ProfileLayoutVersion;
  }
  // Refused: the results would land on the local profile whatever player they belong to.
  if (uid != host.Uid())
    throw Lumora::InvalidOperationException("[LocalBattleProfileApi] - ApplyResultsAsync: results of uid " +
                                            std::to_string(uid) + " do not belong to the local profile");
  Debug::Log(Lumora::Utils::Logger::Modules::Profile,
             "[LocalBattleProfileApi] - ApplyResultsAsync " + std::to_string(host.Uid()));

  Controllers::SyncController sync(_requestContext);
  Lumora::AsyncApi::ApiTask timers = sync.CheckTimers();
  // Just the returned status is ignored; an exception from the check still ends the whole call
  // before any result is applied.
  const Lumora::AsyncApi::ApiResponse timersDone = co_await timers;
  (void)timersDone;  // a failed timer check does not stop the results

  Controllers::MatchController match(_requestContext);
  Platform::Task<Controllers::BattleRewards> applying = match.ApplyBattleResults(copied);
  const Controllers::BattleRewards rewards = co_await applying;

  // Ten lists of at most 4 + 32 * 8 = 260 bytes make 2600, which leaves room for the temporary
  // weapon within 4096.
  std::vector<std::uint8_t> buffer(RewardsBufferSize);
  Lumora::AsyncApi::BinarySerializer serializer;
  serializer.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  rewards.Save(serializer);
  const std::int32_t size = serializer.WriteEnd(buffer.data(), true);
  // Cuts the buffer to the bytes written, so the caller gets no trailing zeros.
  buffer.resize(static_cast<std::size_t>(size));
  co_return buffer;
}

}  // namespace Korvane::Profile
