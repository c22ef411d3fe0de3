// The battle profile access of a battle this process hosts for the local player (offline play): applies a
// player's battle results to the in-process profile server's working profile by running its controllers
// directly, and answers the player's rewards in the binary form. Made once by the profile game root; main
// thread only (the awaits continue on the frame loop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/world/match_results.h"
#include "profile/server/request_context.h"

namespace Korvane::Profile {

class LocalBattleProfileApi final : public Battle::IBattleProfileApi {
 public:
  // The largest binary rewards record: the ended temporary weapon, then ten loot lists (level-up, rank-up
  // and eight match rewards) of 32 entries, each list at most 4 header bytes plus 8 per entry; rounded up.
  static constexpr std::size_t RewardsBufferSize = 4096;

  // The host profile and storage of the channel's context are shared; the cache is borrowed.
  LocalBattleProfileApi(const RequestContext& channelContext, const Store::PlayerProfile& profileCache);

  // Results naming another uid than the host profile's fail with Lumora::InvalidOperationException and
  // change nothing: this end holds only the local player's profile.
  Platform::Task<std::vector<std::uint8_t>> ApplyResultsAsync(std::uint64_t uid,
                                                              const Battle::BattleResults& results) override;

 private:
  RequestContext _requestContext;
  const Store::PlayerProfile* _profileCache;
};

}  // namespace Korvane::Profile
