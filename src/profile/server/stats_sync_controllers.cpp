// Stats and sync controllers.
#include "profile/server/stats_sync_controllers.h"

#include <array>
#include <cmath>
#include <vector>

#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_info.h"
#include "gamedata/small_settings.h"
#include "messaging/binary_serializer.h"
#include "profile/server/profile_api.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Controllers {

namespace {

using Lumora::AsyncApi::EMessageStatus;
using Lumora::Utils::Logger::Debug;
using Store::ProfileTime::UtcNow;

// The stored (binary) form of a section, for comparing two copies field by field.
template <class T>
std::vector<std::uint8_t> StoredForm(const T& section) {
  // The buffer is static, so calls for the same section type share it and must not overlap. This
  // holds because the code runs on the main thread and the result is copied out before returning.
  alignas(8) static std::array<std::uint8_t, 65536> buffer;
  Lumora::AsyncApi::BinarySerializer s;
  s.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  section.Save(s);
  // Only the n bytes written this time are copied, so remains of an earlier, longer section never
  // enter the comparison.
  const std::int32_t n = s.WriteEnd(buffer.data(), true);
  return {buffer.begin(), buffer.begin() + n};
}

// Equality here means equal stored bytes, so a field that Save does not write cannot make two
// sections differ.
template <class T>
bool SameStored(const T& a, const T& b) {
  return StoredForm(a) == StoredForm(b);
}

// Slots that hold the same thing are taken as the server's: an empty slot reads back with a rewards count
// of 1, and a timer re-anchored on another clock may be a second or two off.
Store::LootStore AlignTimes(Store::LootStore client, const Store::LootStore& server) {
  // The client's section is taken by value, so the adjustment is made on a copy used for the
  // comparison, and the server's loot is never changed.
  constexpr std::int64_t toleranceSeconds = 2;
  auto align = [&](auto& clientSlots, const auto& serverSlots) {
    for (std::int32_t i = 0; i < std::decay_t<decltype(clientSlots)>::Length; ++i) {
      auto& c = clientSlots[i];
      const auto& s = serverSlots[i];
      // Widened to 64 bits before subtracting, so a client value below the server's gives a
      // negative difference. For example 100 against 102 gives -2 and is accepted, while 100
      // against 103 gives -3 and the slot stays different.
      const std::int64_t diff = std::int64_t{c._value2} - std::int64_t{s._value2};
      const bool bothEmpty = c.Type.RawUid() == 0 && s.Type.RawUid() == 0;
      if (bothEmpty || (c.Type == s.Type && c._value1 == s._value1 && diff >= -toleranceSeconds &&
                        diff <= toleranceSeconds)) {
        // The whole slot is copied, so an accepted slot has the same stored form on both sides.
        c = s;
      }
    }
  };
  align(client.TimerBoxes, server.TimerBoxes);
  align(client.PayBoxes, server.PayBoxes);
  align(client.ImmediatelyBoxes, server.ImmediatelyBoxes);
  align(client.SpecialOfferBoxes, server.SpecialOfferBoxes);
  return client;
}

}  // namespace

// [SECTION] StatsController

ApiTask StatsController::SkipTutorial() {
  Stats().Looses = std::max<std::uint32_t>(1, Stats().Looses);
  // Saved before it is pushed: if the save throws, the client is not told of the new count, though
  // the profile in memory already has it.
  Save({ESection::Stats});
  Push({ESection::Stats});
  return Answer(EMessageStatus::Ok);
}

ApiTask StatsController::ApplyTimeInGame(std::uint32_t time) {
  // The value is the total, not an increment, so sending the same request twice does no harm.
  Stats().TimeInGame = time;
  Save({ESection::Stats});
  Push({ESection::Stats});
  return Answer(EMessageStatus::Ok);
}

ApiTask StatsController::ApplyLaunchInGame() {
  Store::PlayerProfile& profile = Profile();
  Api::IProfileClientApi& client = ClientApi();
  // The settings are checked before anything is changed, so missing game data fails the request
  // with the launch counter and loot as they were.
  const GDI::LocalNotificationInfo* settings = Store::CurrentInfo().LocalNotificationInfo();
  if (settings == nullptr) {
    throw Lumora::InvalidOperationException(
        "[StatsController] - ApplyLaunchInGame: no notification settings");
  }

  // Decided before anything changes.
  const Lumora::DateTime now = UtcNow();
  // Days are fractional, so 36 hours count as 1.5. A last launch later than the current time gives
  // a negative number, which earns no reward when the configured days are zero or more.
  const double days =
      static_cast<double>(now.Ticks - Stats().LastLaunchTimeInGame().Ticks) / Lumora::DateTime::TicksPerDay;
  std::optional<GDI::Loot::LootItem> returnReward;
  if (days >= settings->DaysToReturnReward) {
    const auto& table = settings->ReturnRewardLootboxPerTier2;
    const std::size_t tier = Stats().Tier();
    if (table.empty()) {
      Debug::LogError("[StatsController] - ApplyLaunchInGame: no return reward configured");
    } else {
      if (tier >= table.size()) {
        // High-level players take the last tier's reward instead of failing every launch.
        Debug::LogError("[StatsController] - ApplyLaunchInGame: tier " + std::to_string(tier) +
                        " beyond the return rewards, the last one is given");
      }
      // Clamped to the last entry: with a table of 2, tier 5 reads index 1. The subtraction relies
      // on the table not being empty, which the branch above ensures.
      returnReward = table[std::min(tier, table.size() - 1)];
    }
  }

  // The cast keeps the counter at 16 bits, so it starts again from 0 after 65535.
  Stats().LaunchGame = static_cast<std::uint16_t>(Stats().LaunchGame + 1);
  profile.LootMut().TryAddSpecialOffer(GDI::Loot::ESpecialOfferTriggerType::OnLaunchGame,
                                       profile.LootSections(), GDI::EntityType::None);
  if (returnReward) {
    const Loot::LootReward reward = profile.LootMut().AddLoot(*returnReward, profile.LootSections());
    // Sent as soon as the loot is added, ahead of the saves, so the client hears of the reward
    // even when a save then fails.
    if (!reward.IsEmpty()) client.GainedLoot(Api::EGainLootMessageType::ReturnToGameReward, reward);
  }
  // Written after the elapsed days were computed from the old value, and with the same reading of
  // the clock, so the next interval starts exactly where this one ended.
  Stats().SetLastLaunchTimeInGame(now);
  Save({ESection::Resources, ESection::Stats, ESection::Loot});
  Push({ESection::Stats, ESection::Loot, ESection::Resources});
  return Answer(EMessageStatus::Ok);
}

// [SECTION] SyncController

ApiTask SyncController::CheckTimers() {
  Store::PlayerProfile& profile = Profile();
  // The nullable accessor is used on purpose: timers are reset and saved even when no client is
  // attached.
  Api::IProfileClientApi* client = Context.ClientApi();
  // The reset call reports whether it changed anything, so with no timer due the request costs
  // neither a push nor a save. Quests below work the same way.
  if (profile.MatchesMut().ResetReadyMatches()) {
    if (client != nullptr) client->SyncMatches(profile.Matches());
    Save({ESection::Matches});
  }
  if (profile.QuestsMut().ResetReadyQuests()) {
    if (client != nullptr) client->SyncQuests(profile.Quests());
    Save({ESection::Quests});
  }
  return Answer(EMessageStatus::Ok);
}

ApiTask SyncController::SyncProfile() {
  // Checked before the mark is cleared; otherwise a context without a client would lose the mark
  // and throw without having sent the profile.
  Context.RequireClientApi();
  // Cleared before the push, so the stats the client receives no longer carry the mark. This
  // method does not save the change.
  Stats().SetNeedFullFlush(false);
  Context.SyncAllProfileToClient();
  return Answer(EMessageStatus::Ok);
}

ApiTask SyncController::Validate(Store::InfoStore info, Lobby::Core::Profile::Store::SyncStore sync,
                                 Store::StatsStore stats, Store::ResourcesStore resources,
                                 Store::LootStore loot, Store::CharactersStore characters,
                                 Store::ArsenalStore arsenal, Store::QuestsStore quests,
                                 Lobby::Core::Profile::Store::MatchStore matches) {
  Debug::Log("[SyncController]-[Validate] Validating profile...");
  Store::PlayerProfile& profile = Profile();
  // Throws before anything is changed. Found out only at the push near the end, a missing client
  // would leave experience already granted and saved.
  Context.RequireClientApi();
  Store::StatsStore& own = profile.StatsMut();
  // Read before the flag is set on the next line, because the offline grant below depends on
  // whether this profile had been validated earlier.
  const bool wasValidated = own.ServerProfile();
  own.SetServerProfile(true);
  // A marked profile ends here: no grant, comparison, save or push. The flag set above stays in
  // memory.
  if (own.NeedFullFlush()) return Answer(EMessageStatus::Ok);

  // The client's own ServerProfile bit is not read: the server never adopts a client's sections, its
  // name included (a rename is paid and counted through ChangeName only).
  bool progressChanged = false;
  // The grant needs a profile never validated before, with no match played, and a client that is
  // ahead. The last condition also keeps the unsigned subtraction below from wrapping.
  if (!wasValidated && own.MatchPlayed() == 0 && stats.Xp() > own.Xp()) {
    // Offline experience of a new player, paid from the server's own pool.
    Lobby::Core::Profile::Store::SyncStore& pool = profile.SyncMut();
    // The client's claim is capped by the server's own pool: a lead of 900 with 400 left grants
    // 400. The pool is then reduced by the same amount, so total grants cannot exceed it.
    const std::uint32_t granted = std::min(stats.Xp() - own.Xp(), pool.OfflineModeXpPool);
    if (granted != 0) {
      own.SetXp(own.Xp() + granted);
      pool.OfflineModeXpPool -= granted;
      progressChanged = true;
    }
  }
  // Stats are saved even without a grant, because the ServerProfile flag was set above; the sync
  // section is saved only when the pool changed.
  Save({ESection::Stats});
  if (progressChanged) Save({ESection::Sync});

  Store::StatsStore clientStats = stats;
  Store::StatsStore serverStats = profile.Stats();
  // Flags are blanked on both copies, since the server has just set its own ServerProfile bit and
  // the client's bits are not to influence the answer.
  clientStats.Flags = {};
  serverStats.Flags = {};
  std::string differing;
  auto compare = [&differing](const char* name, const auto& client, const auto& server) {
    // Collects the names of differing sections for the log, for example "resources, loot"; an
    // empty string at the end means that both sides agree.
    if (!SameStored(client, server)) differing += differing.empty() ? name : std::string(", ") + name;
  };
  // The comparison runs after the grant, so a client that took the same experience from its own
  // copy of the pool matches the server.
  compare("info", info, profile.Info());
  compare("sync", sync, profile.Sync());
  compare("stats", clientStats, serverStats);
  compare("resources", resources, profile.Resources());
  // Loot alone is aligned first, so that small timer drift does not fail an honest client.
  compare("loot", AlignTimes(loot, profile.Loot()), profile.Loot());
  compare("characters", characters, profile.Characters());
  compare("arsenal", arsenal, profile.Arsenal());
  compare("quests", quests, profile.Quests());
  compare("matches", matches, profile.Matches());
  const bool same = differing.empty();
  // Sent whether or not the sections agreed, so after either answer the client has been sent the
  // server's state.
  Context.SyncAllProfileToClient();
  if (!same)
    Debug::Log("[SyncController]-[Validate] client sections differ (" + differing +
               "), the server's state is sent");
  return Answer(same ? EMessageStatus::Ok : EMessageStatus::ValidationFail);
}

}  // namespace Korvane::Profile::Controllers
