// The mode-independent pieces of the game-mode state machine: reset, the session check, spawning,
// leavers, pose history, the end check, result stores and the delayed destruction. Main thread only.
#include "battle/modes/base_game_mode_system.h"

#include <array>
#include <exception>
#include <limits>

#include "battle/combat/movement_path_system.h"
#include "battle/modes/modes_support.h"
#include "battle/world/battle_api.h"
#include "battle/world/battle_map.h"
#include "battle/world/battle_wire_records.h"
#include "battle/world/bot_data.h"
#include "battle/world/buff_records.h"
#include "battle/world/match_results.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "core/common_game.h"
#include "gamedata/bot_settings.h"
#include "gamedata/consumables.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/map_info.h"
#include "gamedata/skins_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "integrations/analytics_ids.h"
#include "platform/log_output.h"

namespace Korvane::Battle::GameModes {

using Lumora::Utils::Logger::Debug;
using Base = BaseGameModeSystem<>;

namespace {

// The battle host's diagnostic lines (spawns, leavers) go to the engine's log.
void EngineLog(const std::string& text) {
  Platform::LogOutput::Log(Platform::LogType::Log, text);
}

// The result can be null when no design data is loaded, so callers test it before use.
const GDI::GDInfo* Info() {
  return GDI::GDInfo::Internal::InfoRef;
}

std::string Vec(const glm::vec3& v) {
  return Lumora::StringFormat("({0}, {1}, {2})", v.x, v.y, v.z);
}

// A store runs on after the frame; its failure is logged, never thrown into the session.
Platform::Task<void> LogStoreFailure(Platform::Task<void> store) {
  try {
    Platform::Task<void> pending = std::move(store);
    // Awaiting inside the try block brings an exception from the running store to this handler.
    // StartStore's own handler covers only what is thrown before there is a task to await.
    co_await pending;
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

// A store that fails before its task exists (its results cannot be built) is logged like a failed task:
// the session goes on and still ends.
template <class F>
void StartStore(F&& start) {
  try {
    (void)LogStoreFailure(start());
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

}  // namespace

// [SECTION] Binding

void Base::OnCreate() {
  // FindSpawnPoint stops adding death points at this same capacity, so those additions do not make
  // the buffer grow.
  _occupied.reserve(OccupiedCapacity);
  _sessions.reserve(64);
  _chunks.reserve(8);
  _reservedNames.reserve(PlayerId::PlayersCapacity);
}

// Both pointers are borrowed, so the world and its results manager must outlive their use here.
void Base::Init(IGameModeWorld& world) {
  _gameWorld = &world;
  _matchResults = &world.MatchResults();
}

// Copies the session's player handles into the caller's fixed array and returns how many were
// written. Entries from that count on are left as they were, so callers must stop there. Players
// beyond the capacity are dropped.
int Base::PlayersOf(std::uint16_t sessionId, std::array<Platform::Entity, PlayerId::PlayersCapacity>& out) {
  int count = 0;
  for (const Platform::Entity player : EntitiesWorld::EnumeratePlayers(sessionId)) {
    if (count == PlayerId::PlayersCapacity) break;
    out[static_cast<std::size_t>(count++)] = player;
  }
  return count;
}

// [SECTION] Session check

std::string Base::CheckSession(const GameModeData& record) {
  // An empty string accepts the session; otherwise the text is the first reason found to refuse
  // it. The checks run from general to specific, because later ones use the pointers that earlier
  // ones proved to be set.
  const GDI::GDInfo* gd = Info();
  if (gd == nullptr) return "no design data is loaded";
  const auto* match = record.MatchId().TypedInfo<MatchInfo>();
  if (match == nullptr) return "match " + record.MatchId().ToString() + " is not in the design data";
  const int seats = GDI::EPlayerCountExtensions::GetPlayerCount(record.Settings().Players());
  // Player handles and pawns are gathered in arrays of PlayersCapacity entries, so a match with
  // more seats could not be handled whole.
  if (seats < 1 || seats > PlayerId::PlayersCapacity)
    return Lumora::StringFormat("{0} seats do not fit the 16 player slots", seats);
  if (gd->Bots() == nullptr || gd->BotProgression() == nullptr || gd->NickNameGenerator() == nullptr ||
      gd->Skins() == nullptr || gd->Levels() == nullptr || gd->Equipment() == nullptr ||
      gd->Equipment()->BotsArmorLevels() == nullptr || gd->Consumables() == nullptr ||
      gd->Weapons() == nullptr || gd->Maps() == nullptr)
    return "the design data lacks a section the bot players need";
  std::vector<GDI::AI::ProbableBot> bots;
  // Choosing bot types can throw on bad data. The exception becomes a refusal reason here, so the
  // caller has one kind of failure to deal with.
  try {
    bots = record.Settings().GetBotTypes(*gd, record.Level());
  } catch (const std::exception& error) {
    return std::string("no bot types: ") + error.what();
  }
  if (bots.empty()) return "the match has no bot types";
  const auto& botTypes = gd->Bots()->Types();
  for (const auto& bot : bots) {
    // Two things must hold for each probable bot: its type is listed in the bots section, and
    // Bot() yields a record.
    bool found = false;
    for (const auto& type : botTypes) found = found || (type && type->Type() == bot.BotType);
    if (!found || bot.Bot() == nullptr)
      return "bot type " + bot.BotType.ToString() + " is not in the bots section";
  }
  const auto range = match->GetMatchSettingMinMaxForLevel(record.Level());
  // The range's upper bound is exclusive, hence the minus one, and the max covers an empty range:
  // 5 to 5 gives 5, not 4. Integer division then turns the level into a tier index. If there were
  // 10 levels per tier and 5 tiers, level 49 would give index 4 and pass, while level 50 would
  // give 5 and be refused.
  const int highest = std::max(range.Min(), range.Max() - 1);
  if (range.Min() < 0 || highest / GDI::LevelsInfo::LevelsPerTier() >= GDI::LevelsInfo::TierCount())
    return "levels " + range.ToString() + " lie outside the bot progression's tiers";
  // When bots carry a predefined weapon, no list is drawn up for them, so the weapon checks below
  // are skipped.
  const bool predefined =
      match->PredefinedWeaponForBots() && match->PredefinedWeapon().Type() != GDI::EntityType::None;
  if (!predefined) {
    // The average is clamped before the cast because a byte would wrap: 300 becomes 255 here, but
    // would turn into 44 without the clamp.
    if (PrepareWeaponsList(static_cast<std::uint8_t>(std::clamp(range.Average(), 0, 255))).empty())
      return "no weapon for the match's levels";
    // A rebalance uses the level range of the match variant, which can differ from the range
    // checked above, so its weapon list must be non-empty as well. Modes without a rebalance do
    // not need it.
    const auto variantLevels = record.Settings().GetMatchSetting().PlayerMinMaxLevel;
    if (GDI::EGameModeExtensions::NeedRebalance(record.Mode()) &&
        PrepareWeaponsList(static_cast<std::uint8_t>(std::clamp(variantLevels.Average(), 0, 255))).empty())
      return "no weapon for the rebalance";
  }
  return {};
}

// The record goes straight to Done, so a refused session passes through no ending step and stores
// no results.
void Base::RefuseSession(GameModeData& record, const std::string& reason) const {
  Debug::LogError(
      Lumora::StringFormat("[BaseGameModeSystem]-[CheckSession] session {0} of match {1} refused: {2}",
                           record.SessionId(), record.MatchId().ToString(), reason));
  record.SetState(State::Done);
}

// [SECTION] Init

void Base::ResetSession(GameModeData& record) {
  record.Score = GameScore();
  for (const char* scoring : {"GM_DistributeScoresOfKiller", "GM_DistributeDamageScoresOfMob"}) {
    // These systems belong to the world, not to one session, so resetting any session enables them
    // for all. A world without them is accepted.
    if (auto* system = GetWorld().GetExistingSystem(scoring)) system->SetEnabled(true);
  }
  record.Score.Reset(record.SessionId());
  // The log marks are indexed by raw player id, which is (session + 1) * 16 + slot: session 2000,
  // slot 3 gives 32019. Clearing all 16 lets a new session under a reused id log its own first
  // failed spawn search.
  for (int slot = 0; slot < PlayerId::PlayersCapacity; ++slot)  // the raw ids of the session's seats
    _spawnWaitLogged.reset(static_cast<std::uint16_t>((record.SessionId() + 1) * 16 + slot));
  // Results kept from an earlier use of the record must go before the new session adds its own,
  // since EndingWait asks whether the stores for this record are complete.
  if (_matchResults != nullptr) _matchResults->ClearMatchResults(record);
}

// [SECTION] Loop

void Base::StoreLeavers(Platform::Entity session, GameModeData& record) {
  if (EntitiesWorld::RealGamers(record.SessionId()) == 0) return;  // only real gamers leave
  std::array<Platform::Entity, PlayerId::PlayersCapacity> players{};
  const int count = PlayersOf(record.SessionId(), players);
  auto& manager = GetEntityManager();
  for (int i = 0; i < count; ++i) {
    const auto* data = manager.GetComponentPtr<PlayerData>(players[static_cast<std::size_t>(i)]);
    // A leaver is a real gamer whose seat now has a bot. Seats already flagged as leavers are
    // passed over, so a player's result is not stored again on a later pass.
    if (data == nullptr || !data->IsRealGamer() || !data->HasBot() || data->IsLeaver()) continue;
    EngineLog("[GM_Session]-[GameLoop] Disconnected player is marked as leaver");
    Api::IBattleClientApi* clientApi = ClientApi();
    if (_matchResults == nullptr || clientApi == nullptr) {
      Debug::LogError(
          "[GM_Session]-[GameLoop] no results manager or client API bound: the leaver is not stored");
      continue;
    }
    // The working record is written to the session before the store starts, so a lookup by session
    // id finds the present state and not an older one.
    EntitiesWorld::SetGameSession(record);
    // StartStore calls the lambda before it returns, so the captured references, the loop index
    // among them, are still valid at that moment.
    StartStore([&] {
      return _matchResults->StoreLeaverPlayer(manager, players[static_cast<std::size_t>(i)], session, record,
                                              *clientApi);
    });
  }
}

void Base::PrefetchSeats(std::uint16_t sessionId) const {
  // Everything in this method is a loading hint. It changes no game state, and leaving it out
  // would affect speed only.
  if (Map* map = Map::Current(); map != nullptr && map->Museum() != nullptr)
    map->Museum()->PrefetchSlots(sessionId);
  const auto& manager = GetEntityManager();
  for (const auto& slot : EntitiesWorld::SessionSlots(sessionId)) {
    manager.PrefetchRecord(slot.Player);
    manager.PrefetchRecord(slot.Mob);
  }
}

void Base::PrefetchSession(Platform::Entity session) const {
  auto& manager = GetEntityManager();
  const auto* record = manager.GetComponentPtr<GameModeData>(session);
  // StoreLeavers returns early for a session without real gamers, so loading player records ahead
  // of it would be wasted there.
  if (record == nullptr || EntitiesWorld::RealGamers(record->SessionId()) == 0) return;
  for (const auto& slot : EntitiesWorld::SessionSlots(record->SessionId()))
    if (const auto* player = manager.GetComponentPtr<PlayerData>(slot.Player))
      Support::Prefetch(&player->Uid);
}

bool Base::NeedsRebalance(const GameModeData& record) const {
  // The rebalance happens once per session: after BotsRebalanced is set, this stays false. The
  // flag is only read here, so the code that does the rebalance has to set it.
  if (!GDI::EGameModeExtensions::NeedRebalance(record.Mode()) || record.BotsRebalanced()) return false;
  const auto* maps = Info() != nullptr ? Info()->Maps() : nullptr;
  // The comparison is strict, so play time must have passed the entry timeout. With a timeout of
  // 30, exactly 30.0 is still too early.
  return maps != nullptr && record.PlayTimeSynced() > static_cast<float>(maps->EnterMatchTimeOut);
}

void Base::StorePoses(const GameModeData& record) {
  Map* map = Map::Current();
  Entities::Museum* museum = map != nullptr ? map->Museum() : nullptr;
  if (museum == nullptr) return;  // no hit-detection world attached: nothing looks back
  auto& manager = GetEntityManager();
  // Two passes over the session's seats: the first finds the pawns' records and starts loading them and
  // the history entries they fill, the second stores their poses. On a big host each record comes from
  // memory; sixteen loads in flight at once cost little more than one.
  struct Pawn {
    const Entities::MobData* Mob;
    const Movement::MoveData* Move;
  };
  // The array is left uninitialised. Only its first count entries are filled, and the second pass
  // reads no further.
  std::array<Pawn, PlayerId::PlayersCapacity> pawns;
  std::size_t count = 0;
  const std::uint16_t sessionId = record.SessionId();
  const auto slots = EntitiesWorld::SessionSlots(sessionId);
  for (std::size_t seat = 0; seat < slots.size(); ++seat) {
    if (slots[seat].Mob.IsNull()) continue;
    const auto [data, move] =
        manager.GetComponentPtrs<Entities::MobData, Movement::MoveData>(slots[seat].Mob);
    if (data == nullptr || move == nullptr) continue;  // not a pawn yet
    // Only the lines a pose store reads: the record's per-frame run (state, id, health, armour, position,
    // angles) and the move record. Asking for the whole record filled the core's miss buffers, and the
    // requests behind them stalled.
    const auto* run = reinterpret_cast<const char*>(&data->States);
    __builtin_prefetch(run);
    // The run may cross into the next cache line, and this second address reaches it. With 64-byte
    // lines, a run starting at offset 40 has its byte 47 at 87, in the following line; from offset
    // 0 both requests hit the same line.
    __builtin_prefetch(run + 47);
    __builtin_prefetch(move);
    // A seat's pawn has the seat's id: asked without waiting for the record just requested.
    museum->PrefetchStore(PlayerId(sessionId, static_cast<std::int32_t>(seat)));
    // Seats without a pawn leave no gap, so an index in this array is not a seat number.
    pawns[count++] = {data, move};
  }
  try {
    for (std::size_t i = 0; i < count; ++i)
      museum->StoreMob(*pawns[i].Mob, *pawns[i].Move, record.PlayTimeSynced());
  } catch (const std::exception& error) {
    // A pawn without a hit-test actor ends the walk for this frame; the end check still runs.
    Debug::LogException(error);
  }
}

// Reaching the score limit ends the match at once, by best player or by best team depending on the
// mode. Other modes end here on time alone. The time test is strict: with a duration of 300, play
// goes on at 300.0 and ends on the first later value.
bool Base::DefaultCheckSessionEnd(const GameModeData& record) {
  const auto win = record.Settings().WinScore();
  if (record.Mode() == GDI::EGameMode::ScoredDeathMatch && record.Score.Table.GetMaxScore() >= win)
    return true;
  if (record.Mode() == GDI::EGameMode::ScoredTeamDeathMatch && record.Score.GetMaxTeamScore() >= win)
    return true;
  return record.PlayTimeSynced() > static_cast<float>(record.Settings().Duration());
}

// [SECTION] Spawning

bool Base::NextPlayerToSpawn(const GameModeData& record, Platform::Entity& player, PlayerData& data) const {
  // Returns the first eligible seat in slot order and copies its record into data. On false,
  // neither output has been written. The copy does not follow later changes, so SpawnPlayerMob has
  // to write it back.
  const bool teamLess = GDI::EGameModeExtensions::IsTeamLess(record.Mode());
  const float now = record.PlayTimeSynced();
  auto& manager = GetEntityManager();
  // A player with a pawn is skipped on the slot table alone: its record is not read.
  for (const auto& slot : EntitiesWorld::SessionSlots(record.SessionId())) {
    if (slot.Player.IsNull() || !slot.Mob.IsNull()) continue;
    const Platform::Entity candidate = slot.Player;
    const auto* p = manager.GetComponentPtr<PlayerData>(candidate);
    if (p == nullptr || p->IsFinisher()) continue;
    // The wait runs from SpawnWaitStartTime: with a start of 42 and a delay of 5, the player is
    // skipped at 46.9 and accepted at 47. SpawnPlayerMob sets the start to infinity, which makes
    // the difference minus infinity and fails this test until a finite start time is set.
    if (now - p->SpawnWaitStartTime < record.GetRespawnDelay(p->SpawnWaitStartTime)) continue;
    // In team modes a human-controlled player must have reported ready. Bots, and everybody in
    // team-less modes, spawn as soon as the delay is over.
    if (p->IsHumanControlled() && !p->ReadyForSpawn && !teamLess) continue;
    player = candidate;
    data = *p;
    return true;
  }
  return false;
}

std::optional<GameMode::SpawnPoint> Base::FindSpawnPoint(const GameModeData& record, const PlayerData& data) {
  const std::uint16_t sessionId = record.SessionId();
  const bool teamLess = GDI::EGameModeExtensions::IsTeamLess(record.Mode());
  // The buffer is a member shared by all searches, so points from the previous player must be
  // removed first.
  _occupied.clear();
  Movement::Movement_PathSystem::GetOccupiedPoints(data.TeamId, sessionId, true, _occupied);
  std::array<Platform::Entity, PlayerId::PlayersCapacity> players{};
  const int count = PlayersOf(sessionId, players);
  auto& manager = GetEntityManager();
  for (int i = 0; i < count; ++i) {
    const auto* other = manager.GetComponentPtr<PlayerData>(players[static_cast<std::size_t>(i)]);
    // In team modes only the player's own team's deaths block points. In team-less modes the
    // deaths of all players in the session do.
    if (other == nullptr || (!teamLess && other->TeamId != data.TeamId)) continue;
    // The last shoot point of a player who died within DeathPointBlockedFor counts as occupied, so
    // nobody is placed there straight after the death. Once the buffer is full, further death
    // points are ignored.
    if (record.PlayTimeSynced() - other->DeathTime < DeathPointBlockedFor &&
        !other->LastShootPoint.IsUndefined() && _occupied.size() < OccupiedCapacity)
      _occupied.push_back(other->LastShootPoint);
  }
  Map* map = Map::Current();
  Movement::ShootPointId found = Movement::ShootPointId::Undefined();
  if (map != nullptr) {
    const auto& groups = map->GetTeamPoints(data.TeamId, teamLess, record.Settings().LinesTeamR(),
                                            record.Settings().LinesTeamB());
    // A map without groups for these lines offers nothing: no point this frame.
    for (int attempt = 0; attempt < SpawnPointTries && !groups.empty() && found.IsUndefined(); ++attempt) {
      // A group is drawn anew on each try, so one full group does not decide the search. The same
      // group can come up again, and a null entry uses up a try.
      const auto* group = groups[static_cast<std::size_t>(
          Lumora::Utils::RandomManager::Next(static_cast<std::int32_t>(groups.size())))];
      if (group != nullptr)
        found = Movement::Movement_PathSystem::GetRandomShootPoint(_occupied, *group, teamLess);
    }
  }
  // A defined id can only come from the block above, which needs a map, so the map pointer is not
  // null when it is used here.
  const ShootPoint* point = found.IsUndefined() ? nullptr : map->GetShootPointComponent(found);
  if (point == nullptr) {
    // A blocked player is searched for again on later calls, and the mark keeps that to one log
    // line per wait. Finding a point clears it, so the next wait can be logged again.
    if (!_spawnWaitLogged.test(data.Id.Raw())) {
      _spawnWaitLogged.set(data.Id.Raw());
      EngineLog("[GMSession]-[GetSpawnPoint]: Cannot find point for player " + data.Nickname());
    }
    return std::nullopt;
  }
  _spawnWaitLogged.reset(data.Id.Raw());
  return GameMode::SpawnPoint{point->ShootPosition(), point->YRotation(), found};
}

// The order matters: SpawnPlayerMob writes the player's components first, because the network
// record sent to the clients is built from the entity manager and not from data.
void Base::SpawnFound(GameModeData& record, Platform::Entity player, PlayerData& data,
                      const GameMode::SpawnPoint& point) {
  // Per spawn: detail for a trace log only.
  Debug::Trace(Lumora::Utils::Logger::Modules::Battle, [&] {
    return Lumora::StringFormat("[{0}] - SpawnMobs: spawn mob for player {1}({2}) at {3}:{4}",
                                "BaseGameModeSystem", data.ToString(), data.Nickname(), point.Id.ToString(),
                                Vec(point.Position));
  });
  SpawnPlayerMob(player, data, point, false);
  PlayerSpawned(record, data);
  if (auto* clientApi = ClientApi())
    clientApi->SyncPlayer(Api::NetPlayerData(GetEntityManager(), player), record.SessionId());
}

// Changes the caller's copy of the player, sets the supplies for this life, raises the mob's spawn
// event and then stores the copy. Callers can rely on data matching the stored component
// afterwards.
void Base::SpawnPlayerMob(Platform::Entity player, PlayerData& data, const GameMode::SpawnPoint& point,
                          bool isStand) {
  Debug::Trace(Lumora::Utils::Logger::Modules::Battle, [&] {
    return Lumora::StringFormat("[GM_Session] - SpawnPlayerMob: Player {0} is local {1}", data.Nickname(),
                                data.IsLocal() ? "True" : "False");
  });
  auto& manager = GetEntityManager();
  data.SpawnWaitStartTime = std::numeric_limits<float>::infinity();  // no respawn wait while the mob lives
  // The ready signal is used up by the spawn, so in team modes a human-controlled player must give
  // it again before the next one.
  if (data.IsHumanControlled()) data.ReadyForSpawn = false;
  data.Position = point.Position;
  // Players without a consumables component get no supplies set here, but the spawn itself still
  // goes ahead.
  if (const auto* owned = manager.GetComponentPtr<Buffs::ConsumablesData>(player)) {
    Buffs::ConsumablesData consumables = *owned;
    const auto* gd = Info();
    const auto* section = gd != nullptr ? gd->Consumables() : nullptr;
    std::uint16_t medkitCap = section != nullptr ? section->MedkitDefaultCount : 0;
    // A seat with a bot takes its medkit limit from the bot's own data, even when the seat belongs
    // to a real gamer. Without bot data the limit is 0, not the default used for humans.
    if (data.HasBot()) {
      const auto* bot = manager.GetComponentPtr<AI::BotData>(data.BotEntity);
      const auto* info = bot != nullptr ? bot->Info() : nullptr;
      medkitCap = info != nullptr ? info->MedikitsPerLifeCount : 0;
    }
    // Each life gets the smaller of the player's stock and the limit: a stock of 5 with a limit of
    // 3 gives 3, and a stock of 2 gives 2. The stock in data is not reduced here.
    consumables.MedikitCount = std::min<std::uint16_t>(data.Consumables.MediKitCount, medkitCap);
    consumables.CoverPiercingCount = std::min<std::uint16_t>(
        data.Consumables.CoverPiercingCount, section != nullptr ? section->ExplosiveAmmoDefaultCount : 0);
    manager.SetComponentData(player, consumables);
  }
  EntitiesWorld::CreateMobSpawnEvent(manager, data.Id, data.TeamId, data.Skin, data.CurrentWeapon(), point,
                                     data.Stats.GetUpgradedStats(), data.IsLocal(), data.Uid == 0, isStand);
  // Without this write the infinite wait start, the cleared ready flag and the new position would
  // exist only in the caller's copy, and the stored record would still look ready to spawn.
  manager.SetComponentData(player, data);
}

void Base::PlayerSpawned(GameModeData& record, const PlayerData& data) {
  // All amounts are zero, so a spawn changes no score; the call only presents the player's id to
  // the score table.
  record.Score.Table.AddScore(data.Id, 0, 0, 0, 0, 0);
}

void Base::StoreFinishedNoWait(Platform::Entity session, GameModeData& record, Platform::Entity player) {
  Api::IBattleClientApi* clientApi = ClientApi();
  if (_matchResults == nullptr || clientApi == nullptr) {
    Debug::LogError("[GM_Session] - StoreFinished: no results manager or client API bound: not stored");
    return;
  }
  auto& manager = GetEntityManager();
  // As with leavers, the current record is published before the store begins. The method returns
  // without waiting for the result; EndingWait is where completion is checked.
  EntitiesWorld::SetGameSession(record);
  StartStore(
      [&] { return _matchResults->StoreFinishedPlayer(manager, player, session, record, *clientApi); });
}

// [SECTION] Ending

void Base::EndingFirstEnter(Platform::Entity session, GameModeData& record) {
  const double started = Platform::Clock::Default().RealtimeSinceStartup();
  auto& manager = GetEntityManager();
  std::array<Platform::Entity, PlayerId::PlayersCapacity> players{};
  const int count = PlayersOf(record.SessionId(), players);
  // All bots are switched off before any result store is started, so they do not go on acting
  // while the results are gathered.
  for (int i = 0; i < count; ++i) {
    const auto* data = manager.GetComponentPtr<PlayerData>(players[static_cast<std::size_t>(i)]);
    if (data == nullptr || !data->HasBot()) continue;
    if (auto* bot = manager.GetComponentPtr<AI::BotData>(data->BotEntity)) {
      // The component is changed on a copy and set back through the manager, not edited in place.
      AI::BotData off = *bot;
      off.AI.SetStateTo_Off();
      manager.SetComponentData(data->BotEntity, off);
    }
  }
  if (record.MatchId() == GDI::EntityType(0xC701)) Integrations::Analytics::Preload(100);  // the first battle
  Api::IBattleClientApi* clientApi = ClientApi();
  for (int i = 0; i < count; ++i) {
    const Platform::Entity player = players[static_cast<std::size_t>(i)];
    const auto* data = manager.GetComponentPtr<PlayerData>(player);
    // Finishers and leavers have store paths of their own, StoreFinishedNoWait and StoreLeavers,
    // so storing them here would repeat their results.
    if (data == nullptr || data->IsFinisher() || data->IsLeaver()) continue;
    if (_matchResults == nullptr || clientApi == nullptr) {
      Debug::LogError(
          "[GM_Session] - EndingFirstEnter: no results manager or client API bound: results are not stored");
      // The missing binding is the same for every player, so the loop ends after one error line.
      break;
    }
    StartStore(
        [&] { return _matchResults->StoreFinishedPlayer(manager, player, session, record, *clientApi); });
  }
  if (_matchResults != nullptr) {
    // The stores have been started by now but need not be finished, and there may be no results
    // for the record, hence the null test.
    if (const auto* results = _matchResults->GetMatchResults(record))
      _matchResults->AnalyticsBattleStats(record, *results);
  }
  // The time covers only the work done within this call, as stores that are still running continue
  // after it. The cast drops fractions, so 0.0127 seconds is logged as 12.
  Debug::Log(Lumora::StringFormat(
      "[GM_Session] - EndingFirstEnter: Spend Time: {0} msec",
      static_cast<std::int64_t>((Platform::Clock::Default().RealtimeSinceStartup() - started) * 1000.0)));
}

State Base::EndingWait(GameModeData& record) {
  // The returned state is the next one: Ending means ask again later, Done means finish. Without a
  // results manager nothing can be pending, so the session finishes at once.
  if (_matchResults == nullptr || _matchResults->IsAllStoreCompleted(record)) {
    // Results are cleared only after every store has completed, because a store still running may
    // need them.
    if (_matchResults != nullptr) _matchResults->ClearMatchResults(record);
    Debug::Log(
        Lumora::StringFormat("[GM_Session] - EndingWait: all session result saved, sended session results to "
                             "clients and finish battle session {0}",
                             record.SessionId()));
    return State::Done;
  }
  Debug::Log(Lumora::StringFormat(
      "[GM_Session] - EndingWait: waiting for battle result store for session {0}...", record.SessionId()));
  return State::Ending;
}

// [SECTION] Done

void Base::DoDone(GameModeData& record, Platform::Entity session, bool firstEnter) {
  // Later calls in the Done state must do nothing, or the session would be counted again and
  // another destruction queued.
  if (!firstEnter) return;
  ++_sessionsFinished;
  const std::uint16_t sessionId = record.SessionId();
  // Bound to this session entity and to this system's world: a later session under the same id, or one
  // of a restarted world, is never destroyed by it.
  auto destroy = [alive = std::weak_ptr<int>(_aliveToken), sessionId, session] {
    // The token is tested first, so once this system is gone the lookup by id is not even tried.
    // Comparing entities then catches an id that has been given to a newer session.
    if (alive.expired() || EntitiesWorld::GetGameSessionEntity(sessionId) != session) return;
    EntitiesWorld::DestroySession(sessionId);
  };
  if (!Common::Engine::Game::IsAlive()) {
    Debug::LogError(Lumora::StringFormat(
        "[BaseGameModeSystem]-[DoDone] no game root timeline: session {0} is destroyed at once", sessionId));
    // With no timeline to carry the delay, waiting is impossible, and skipping the call would
    // leave the session and its id in use.
    destroy();
    return;
  }
  // The session remains for DoneDestroyDelay after it is done. Its id stays taken for that time,
  // so TestConsole::CreateSession passes over it until the action has run.
  Common::Engine::Game::Timeline().AddAction(Lumora::Action::Keyed(this, nullptr, std::move(destroy)),
                                             DoneDestroyDelay);
}

}  // namespace Korvane::Battle::GameModes
