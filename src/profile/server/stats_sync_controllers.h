// The activity and synchronisation requests of the profile server: skipping the tutorial, time in game,
// a launch of the game with its return reward (StatsController); the timer check run before every
// request, the whole-profile push and the offline-profile validation (SyncController). Built per request;
// main thread only.
#pragma once

#include <cstdint>

#include "profile/server/request_context.h"
#include "profile/store/arsenal_store.h"
#include "profile/store/characters_store.h"
#include "profile/store/info_store.h"
#include "profile/store/loot_store.h"
#include "profile/store/match_store.h"
#include "profile/store/quests_store.h"
#include "profile/store/resources_store.h"
#include "profile/store/stats_store.h"

namespace Korvane::Profile::Controllers {

using Lumora::AsyncApi::ApiTask;

class StatsController : public ControllerBase {
 public:
  explicit StatsController(RequestContext context) : ControllerBase(std::move(context)) {}

  ApiTask SkipTutorial();
  // The lobby's running total replaces the stored one.
  ApiTask ApplyTimeInGame(std::uint32_t time);
  ApiTask ApplyLaunchInGame();
};

class SyncController : public ControllerBase {
 public:
  explicit SyncController(RequestContext context) : ControllerBase(std::move(context)) {}

  // The client's offline sections are compared with the server's, never adopted: the server takes only
  // a valid name and, for a profile never played nor validated, experience up to its offline pool.
  // Ok when the client's sections then equal the server's (stored form, stats flags aside), else
  // ValidationFail; the whole profile is pushed either way.
  ApiTask Validate(Store::InfoStore info, Lobby::Core::Profile::Store::SyncStore sync,
                   Store::StatsStore stats, Store::ResourcesStore resources, Store::LootStore loot,
                   Store::CharactersStore characters, Store::ArsenalStore arsenal, Store::QuestsStore quests,
                   Lobby::Core::Profile::Store::MatchStore matches);
  ApiTask SyncProfile();
  // Tolerates a missing client API (it then only saves).
  ApiTask CheckTimers();
};

}  // namespace Korvane::Profile::Controllers
