// The battle's analytics reports: battle finish per real player, battle stats per session, and the
// sections they share. Built from the player and session records and the current design data, sent
// through the analytics facade. Main thread only.
#include <algorithm>
#include <exception>
#include <string>

#include "battle/world/bot_data.h"
#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/match_results.h"
#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/logger.h"
#include "framework/runtime_helpers.h"
#include "framework/string_format.h"
#include "gamedata/gd_info.h"
#include "gamedata/leaderboard_periods.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "platform/type_catalogue_enum.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/analytics/pulsegrid_state.h"

namespace Korvane::Battle {

namespace Model = Integrations::PulsegridDataModel;
using GameModes::GameModeData;
using Integrations::Analytics;
using Lumora::Utils::Logger::Debug;

namespace {

bool IsOfflineGame() {
  const auto* state = Common::Engine::Game::StateManager();
  return state != nullptr && state->WorldData().IsOfflineGame();
}

// The pool is unsigned and the report field signed, so the value is capped first: 3000000000 is
// reported as 2147483647 instead of turning negative.
std::int32_t OfflineXpPool() {
  const auto* state = Common::Engine::Game::StateManager();
  return state != nullptr ? static_cast<std::int32_t>(
                                std::min<std::uint32_t>(state->WorldData().OfflineModeXpPool, 0x7FFFFFFF))
                          : 0;
}

// The enumerator's name, or its number when the enumeration is not in the catalogue.
template <class E>
std::string EnumText(E value) {
  // Boxing looks the type up in the enum catalogue. An enumeration that is not registered there
  // still gives a stable text, its number, so a report is not lost over a name.
  if (const auto boxed = Platform::EnumCatalogue::Box(value)) return boxed->ToString();
  return std::to_string(static_cast<std::int64_t>(value));
}

// The texts go into the reports as they are, so changing one changes the reported data. The switch
// has no default, which lets a compiler warn when a new state is added; a value outside the list
// is reported as its number.
std::string WinStateName(EWinState state) {
  switch (state) {
    case EWinState::None:
      return "None";
    case EWinState::Training:
      return "Training";
    case EWinState::Leave:
      return "Leave";
    case EWinState::Defeat:
      return "Defeat";
    case EWinState::Win:
      return "Win";
    case EWinState::TrainingLeave:
      return "TrainingLeave";
  }
  return std::to_string(static_cast<int>(state));
}

// Times at or before the Unix epoch, including an unset time with 0 ticks, are reported as 0
// rather than as a large negative number. Partial milliseconds are cut.
std::int64_t UnixMs(const Lumora::DateTime& time) {
  if (time.Ticks <= Lumora::DateTime::UnixEpochTicks) return 0;
  return (time.Ticks - Lumora::DateTime::UnixEpochTicks) / Lumora::DateTime::TicksPerMillisecond;
}

// Whole seconds from `from` to `to`, never negative.
std::int32_t SecondsBetween(const Lumora::DateTime& from, const Lumora::DateTime& to) {
  // A start of 0 ticks means the time was not set, and without this test the difference would span
  // centuries. An end at or before the start also gives 0. Partial seconds are cut, so 2.9 seconds
  // give 2.
  if (from.Ticks == 0 || to.Ticks <= from.Ticks) return 0;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>((to.Ticks - from.Ticks) / Lumora::DateTime::TicksPerSecond, 0x7FFFFFFF));
}

// Used during the battle: bought + brought − left, never below 0.
std::int32_t Used(std::uint16_t bought, std::uint16_t brought, std::uint16_t left) {
  // Bought 2, brought 3 and left 1 give 4 used. The sum is done in signed 32 bits, so having more
  // left than was counted in gives a negative value that max turns into 0, instead of wrapping
  // around.
  return std::max(0, static_cast<std::int32_t>(bought) + brought - left);
}

std::string AppVersion(const PlayerData& player) {
  return Lumora::StringFormat("{0}.{1}.{2}", player.AppVersionMajor, player.AppVersionMinor,
                              player.AppVersionBuild);
}

std::string BattleKind(const GameModeData& record) {
  // Empty when the id leads to no match record, so the report goes out without a kind.
  const auto* match = record.MatchId().TypedInfo<GDI::Matches::MatchInfo>();
  return match != nullptr ? match->GetMatchKind() : std::string();
}

// Tool-kind name of the subcategory, type id, design name and module levels of the equipped weapon.
struct WeaponFigures {
  std::string Subcategory;
  std::int32_t EntityId = 0;
  std::string Name;
  GDI::WeaponData Data;
};

// Describes the weapon equipped in the given record. Both reports pass a copy of the player, so
// later changes in the world do not show. A weapon without design data keeps its id and levels but
// has an empty name.
WeaponFigures Weapon(const PlayerData& player) {
  const GDI::WeaponItem weapon = player.CurrentWeapon();
  WeaponFigures figures;
  figures.Subcategory = Analytics::Ingame::GetSubcategory(weapon.Type());
  figures.EntityId = weapon.Type().RawUid();
  if (const auto* info = weapon.Type().Info()) figures.Name = info->Name();
  figures.Data = weapon.Data();
  return figures;
}

Model::Common::UserSection UserOf(std::uint64_t uid, const PlayerData& player) {
  Model::Common::UserSection user;
  user.AdvertisingId = player.AdvertisingId.ToString();
  user.InstallId = player.InstallId.ToString();
  user.GameUserId = static_cast<std::int64_t>(uid);
  // Player names may hold any characters; Base64 carries them as plain ASCII. The stats report
  // encodes them the same way, so the two can be matched.
  user.PlayerName = Lumora::Utils::StringExtensions::ToBase64(player.Nickname());
  user.AppsflyerId = player.AppsflyerId.ToString();
  return user;
}

// The design name of the bot driving the player's pawn; empty for humans.
std::string BotName(const PlayerData& player) {
  // Every failed lookup on the way, from the bot component to the design data, ends in an empty
  // name rather than an error, and the bot index is checked against the type list before use.
  if (!player.HasBot()) return {};
  const auto* manager = EntitiesWorld::GetEntityManager(1);
  const auto* bot = manager != nullptr ? manager->GetComponentPtr<AI::BotData>(player.BotEntity) : nullptr;
  const auto* gd = GDI::GDInfo::Internal::InfoRef;
  if (bot == nullptr || gd == nullptr || gd->Bots() == nullptr) return {};
  const auto& types = gd->Bots()->Types();
  return bot->AI.BotIndex < types.size() ? types[bot->AI.BotIndex]->Name() : std::string();
}

}  // namespace

// [SECTION] Shared sections

Model::Common::ApplicationSection MatchResultManager::GetApplicationSection(std::string_view version) {
  Model::Common::ApplicationSection section;
  // The finish report passes the player's own client version; the stats report falls back to an
  // empty one when no real player was stored, which selects the application's own.
  section.Version = version.empty() ? Analytics::AppVersion() : std::string(version);
  const auto* gd = GDI::GDInfo::Internal::InfoRef;
  // Version 0 stands for no design data loaded.
  section.VersionGD = std::to_string(gd != nullptr ? gd->Version() : 0);
  return section;
}

// Used by both reports, so a change here shows in each. Fields whose map, match or design data
// cannot be found keep their defaults; nothing is thrown for them here.
Model::Common::GameModeStruct MatchResultManager::AnalyticsGetGameMode(const GameModeData& record,
                                                                       const PlayerData* player) {
  const auto& settings = record.Settings();
  Model::Common::GameModeStruct mode;
  mode.BattleType = IsOfflineGame() ? "offline" : "online";
  mode.GameMode = EnumText(settings.Mode());
  mode.GameLines = EnumText(settings.LinesTeamR());
  mode.GameModePlayers = EnumText(settings.Players());
  mode.GameTimeDefault = settings.Duration();
  // Counted from when the player joined and capped at the match duration: someone who joined 200
  // seconds ago in a 180 second match gets 180, a late joiner after 50 seconds gets 50. The cap
  // keeps time spent waiting for the store to answer from pushing it past the match length.
  mode.GameTime =
      player != nullptr
          ? std::min<std::int32_t>(SecondsBetween(player->JoinBattleTime, GDI::Matches::EPeriodExt::UtcNow()),
                                   settings.Duration())
          : 0;
  if (const auto* map = settings.MapId().TypedInfo<GDI::MapInfo>()) mode.Map = map->MapScene();
  if (const auto* match = settings.MatchId().TypedInfo<GDI::Matches::MatchInfo>()) {
    mode.LockLevelMin = match->LevelLock();
    // The setting index is checked against the match's list before the setting is fetched, because
    // the design data may hold fewer settings than the index assumes. Wind then keeps its
    // defaults.
    if (settings.SettingIndex() < match->GetMatchSettings().size()) {
      const auto& wind = settings.GetMatchSetting().Wind;
      mode.WindMin = wind.Min();
      mode.WindMax = wind.Max();
    }
  }
  if (const auto* gd = GDI::GDInfo::Internal::InfoRef) {
    // The model has five separate fields instead of a list, so their addresses are gathered here
    // to fill them by index. Bot types past the fifth are not reported.
    Model::Text* slots[] = {&mode.BotAIType1, &mode.BotAIType2, &mode.BotAIType3, &mode.BotAIType4,
                            &mode.BotAIType5};
    const auto bots = settings.GetBotTypes(*gd, record.Level());
    for (std::size_t i = 0; i < bots.size() && i < std::size(slots); ++i) {
      // An entry without a bot leaves its own slot unset and does not move later ones up, so slot
      // numbers keep matching the positions in the settings.
      if (const auto* bot = bots[i].Bot()) *slots[i] = bot->Name();
    }
  }
  return mode;
}

Model::List<Model::Lootbox::Reward> MatchResultManager::AnalyticsGetRewards(const BattleResults& results,
                                                                            const PlayerData& player,
                                                                            const Lumora::Guid& battleKey,
                                                                            const Lumora::Guid& eventKey) {
  // Created in place so that the list exists even when nothing is added: a battle without rewards
  // is sent as an empty list, not as a missing one.
  Model::List<Model::Lootbox::Reward> rewards(std::in_place);
  const auto add = [&](const char* name, std::int32_t amount) {
    Model::Lootbox::Reward reward;
    reward.InstanceKey = battleKey;
    reward.EventKey = eventKey;
    reward.SessionKey = player.SessionKey;
    reward.AdvertisingId = player.AdvertisingId;
    // Each reward gets a key of its own, while the event key is shared with the caller's player
    // entry and ties the reward to it.
    reward.RewardKey = Integrations::Pulsegrid::NewGuid();
    reward.Category = name;
    reward.Type = name;
    reward.Amount = amount;
    rewards->push_back(std::move(reward));
  };
  // Compared with 0 rather than tested for being positive, since glory is signed and a loss has to
  // be reported as well.
  if (results.Reward.GloryPoints != 0) add("GloryPoints", results.Reward.GloryPoints);
  if (results.Reward.Xp != 0) add("Xp", results.Reward.Xp);
  return rewards;
}

// [SECTION] Battle finish

void MatchResultManager::AnalyticsBattleFinish(std::uint64_t uid, const GameModeData& record,
                                               const PlayerData& player, const BattleResults& results,
                                               EWinState winState, std::string_view finishStatus) {
  // A session without a map sends no report; the stats report applies the same rule.
  if ((record.Settings().MapId() == GDI::EntityType::None)) return;
  // This runs inside StoreAsync after the client has its results. A standard exception is logged
  // below and goes no further, so the store still completes.
  try {
    // One key for this player's battle: it is sent as PlayerBattleKey and repeated in the rewards,
    // so the receiver can join the two.
    const Lumora::Guid eventKey = Integrations::Pulsegrid::NewGuid();
    Model::BattleFinishPackage::IdentifiersSection identifiers;
    identifiers.SessionKey = player.SessionKey.ToString();
    identifiers.BattleKey = record.BattleKey.ToString();
    identifiers.PlayerBattleKey = eventKey.ToString();

    const auto& bought = player.BuyedConsumables;
    const auto& brought = player.StartConsumables;
    const auto& left = player.Consumables;
    // Worked out once and used twice below, for the resources spent and for the usage statistics,
    // so the two figures agree.
    const std::int32_t medkits = Used(bought.MediKitCount, brought.MediKitCount, left.MediKitCount);
    const std::int32_t piercing =
        Used(bought.CoverPiercingCount, brought.CoverPiercingCount, left.CoverPiercingCount);
    Model::BattleFinish::ResourcesStruct resources;
    // Both lists are created up front: the pushes below need them to exist, and an empty list is
    // then sent as empty.
    resources.Spent.emplace();
    resources.Earned.emplace();
    if (bought.MediKitCount > 0) resources.Spent->push_back({"MediKit", std::nullopt, medkits});
    if (bought.CoverPiercingCount > 0) resources.Spent->push_back({"CoverPiercing", std::nullopt, piercing});
    if (results.Reward.GloryPoints != 0)
      resources.Earned->push_back({"GloryPoints", std::nullopt, results.Reward.GloryPoints});
    if (results.Reward.Xp != 0) resources.Earned->push_back({"Xp", std::nullopt, results.Reward.Xp});

    const WeaponFigures weapon = Weapon(player);
    Model::BattleFinish::GameStats stats;
    stats.Character.Join = player.Skin.ToString();
    stats.Weapon.Subcategory = weapon.Subcategory;
    stats.Weapon.EntityId = weapon.EntityId;
    stats.Weapon.EntityName = weapon.Name;
    stats.Weapon.Level = weapon.Data.BodyLevel();
    // Matched by position: scope, trigger, barrel, magazine, stock. The body level is sent apart
    // as the weapon's level.
    stats.Weapon.Attachments = {weapon.Data.ScopeLevel(), weapon.Data.TriggerLevel(),
                                weapon.Data.BarrelLevel(), weapon.Data.MagazineLevel(),
                                weapon.Data.StockLevel()};
    stats.LivePlayers = record.ReceivedGamers;

    Model::BattleFinishPackage::StatisticsSection statistics;
    // These three groups are filled by position, so their order must follow the model's members.
    // Swapping two counters would still compile and would send wrong figures. The stats report
    // assigns the same counters by name and can serve as a check on the order.
    statistics.Used = {medkits, player.Ammo, piercing};
    statistics.KillStreaks = {player.Kill,        player.Finish,    player.Assist,      player.ClearKill,
                              player.Liquidation, player.Headshot,  player.KillseriesX, player.DoubleKill,
                              player.TripleKill,  player.UltraKill, player.Revenge,     player.Rescue};
    statistics.Actions = {
        player.Movements,   player.TotalDeaths, player.TotalKills,
        player.AimUsed,     player.TotalHits,   player.TotalHeadShots,
        player.TotalShoots, player.CoverJoin,   static_cast<std::int32_t>(player.CoverJoinTime)};

    Model::BattleFinishPackage::AchievementsSection achievements;
    // The score after multipliers and bonuses, not the raw one.
    achievements.BattlePoints = results.BattleScore;
    // Places are zero-based in the results and start at 1 in the report, so the winner's 0 is sent
    // as 1.
    achievements.BattlePlace = results.Place + 1;
    achievements.Rewards = AnalyticsGetRewards(results, player, record.BattleKey, eventKey);

    Model::BattleFinishPackage::OfflineRestrictionSection offline;
    // Depends on the flag stored with the results, not on the present game state, so the report
    // agrees with how the reward was computed. An online match sends 0.
    offline.PoolRewards = results.Reward.IsOfflineMatch ? OfflineXpPool() : 0;

    const Model::Common::UserProgressSection progress{player.Level, player.Rank, 0};
    // The win state comes from the argument rather than from the results, because StoreAsync
    // chooses it together with the finish status: leavers are sent as Leave and "left".
    Analytics::ServerOnly::BattleFinish(
        player.AppKey.ToString(), UserOf(uid, player), AnalyticsGetGameMode(record, &player), identifiers,
        resources, progress, stats, statistics, achievements, offline,
        GetApplicationSection(AppVersion(player)), WinStateName(winState), finishStatus, BattleKind(record),
        player.BattleNumber, UnixMs(record.StartTime));
  } catch (const std::exception& error) {
    Debug::LogError(Lumora::StringFormat("[MatchResultManager] - AnalyticsBattleFinish: {0}", error.what()));
  }
}

// [SECTION] Battle stats

void MatchResultManager::AnalyticsBattleStats(const GameModeData& record,
                                              const std::vector<MatchResult>& results) {
  if ((record.Settings().MapId() == GDI::EntityType::None)) return;
  try {
    const auto& settings = record.Settings();
    // Taken when the report is built, so the finish date is the time of reporting, not the moment
    // a particular player finished.
    const Lumora::DateTime now = GDI::Matches::EPeriodExt::UtcNow();
    const Lumora::DateTime start = record.StartTime;
    Model::BattleStatsPackage package;
    package.Identifiers.BattleKey = record.BattleKey;
    package.Game.BattleType = IsOfflineGame() ? "offline" : "online";
    package.Game.BattleStartDate = UnixMs(start);
    package.Game.BattleFinishDate = UnixMs(now);
    package.Game.GameMode = AnalyticsGetGameMode(record, nullptr);
    package.Game.AutoTest.IsAutoTest = record.AutoTestKey != Lumora::Guid{};
    package.Game.AutoTest.UserLevel = record.BotRebalanceLevel;
    package.Game.AutoTest.AutoTestKey = record.AutoTestKey;

    // The report has one application section and one key for the whole session. Both come from the
    // first stored player with a nonzero Uid, since bots have no client of their own.
    Lumora::Guid appKey;
    bool haveApplication = false;
    package.Battle.Players.emplace();
    for (const MatchResult& result : results) {
      // The copy filed by AddResult when this player finished or left, so the figures date from
      // that moment even if the entity has changed or gone since.
      const PlayerData& p = result.Player;
      const BattleResults& r = result.Score;
      if (!haveApplication && p.Uid != 0) {
        package.Application = GetApplicationSection(AppVersion(p));
        appKey = p.AppKey;
        haveApplication = true;
      }
      // Made anew for this report. A player's entry here and the earlier finish report therefore
      // have different player keys, and BattleKey is what they share.
      const Lumora::Guid eventKey = Integrations::Pulsegrid::NewGuid();
      const WeaponFigures weapon = Weapon(p);
      // Seconds after the battle began; a player who joined before the start gets 0.
      const std::int32_t join = SecondsBetween(start, p.JoinBattleTime);
      // Leavers are timed by when they left, while others count as staying for the full duration.
      // In a 180 second match, joining at 10 and leaving at 70 gives a game time of 60; staying
      // gives 180 - 10 = 170.
      const std::int32_t leave =
          r.WinState == EWinState::Leave ? SecondsBetween(start, p.LeaveBattleTime) : settings.Duration();
      Model::BattleStats::Player entry;
      entry.AutoTestKey = record.AutoTestKey;
      entry.BattleKey = record.BattleKey;
      entry.PlayerBattleKey = eventKey;
      entry.SessionKey = p.SessionKey;
      entry.PlayerType = p.HasBot() ? "bot" : "player";
      entry.AdvertisingId = p.AdvertisingId;
      // A bot is identified by the player number within its battle id, a real player by the
      // account id. PlayerType above tells the receiver which of the two it is reading.
      entry.GameUserId =
          p.HasBot() ? static_cast<std::int64_t>(p.Id.Player()) : static_cast<std::int64_t>(p.Uid);
      entry.InstallId = p.InstallId.ToString();
      entry.PlayerName = Lumora::Utils::StringExtensions::ToBase64(p.Nickname());
      entry.BotAIType = BotName(p);
      entry.TeamId = p.TeamId;
      entry.JoinTime = join;
      entry.LeaveTime = leave;
      entry.GameTime = leave - join;
      entry.BattleStatus = WinStateName(r.WinState);
      // The same two words that StoreAsync passes to the finish report, so both reports describe
      // an ending alike.
      entry.FinishStatus = r.WinState == EWinState::Leave ? "left" : "success";
      entry.WeaponSubcategory = weapon.Subcategory;
      entry.WeaponEntityId = weapon.EntityId;
      entry.WeaponEntityName = weapon.Name;
      entry.WeaponLevel = weapon.Data.BodyLevel();
      entry.WeaponAttachmentScope = weapon.Data.ScopeLevel();
      entry.WeaponAttachmentTrigger = weapon.Data.TriggerLevel();
      entry.WeaponAttachmentBarrel = weapon.Data.BarrelLevel();
      entry.WeaponAttachmentMagazine = weapon.Data.MagazineLevel();
      entry.WeaponAttachmentStock = weapon.Data.StockLevel();
      entry.UserHp = p.Stats.BaseStats.Health;
      entry.UserArmor = p.Stats.BaseStats.Armor;
      entry.UserDamage = p.Stats.BaseStats.Damage;
      entry.UserLevel = p.Level;
      entry.UserRank = p.Rank;
      // Same formula as in the finish report, so a player's usage matches in both as long as the
      // two calls stay alike.
      entry.UsedMedkits =
          Used(p.BuyedConsumables.MediKitCount, p.StartConsumables.MediKitCount, p.Consumables.MediKitCount);
      entry.UsedAmmo = p.Ammo;
      entry.UsedPiercingAmmo = Used(p.BuyedConsumables.CoverPiercingCount,
                                    p.StartConsumables.CoverPiercingCount, p.Consumables.CoverPiercingCount);
      entry.KillStreakKill = p.Kill;
      entry.KillStreakFinish = p.Finish;
      entry.KillStreakAssist = p.Assist;
      entry.KillStreakClearKill = p.ClearKill;
      entry.KillStreakLiquidation = p.Liquidation;
      entry.KillStreakHeadshot = p.Headshot;
      entry.KillStreakKillseriesX = p.KillseriesX;
      entry.KillStreakDoubleKill = p.DoubleKill;
      entry.KillStreakTripleKill = p.TripleKill;
      entry.KillStreakUltraKill = p.UltraKill;
      entry.KillStreakRevenge = p.Revenge;
      entry.KillStreakRescue = p.Rescue;
      entry.ActionMovements = p.Movements;
      entry.ActionDeaths = p.TotalDeaths;
      entry.ActionKills = p.TotalKills;
      entry.ActionAimUsed = p.AimUsed;
      entry.ActionHits = p.TotalHits;
      entry.ActionHitsHead = p.TotalHeadShots;
      entry.ActionShots = p.TotalShoots;
      entry.ActionCoverJoin = p.CoverJoin;
      entry.ActionCoverJoinTime = static_cast<std::int32_t>(p.CoverJoinTime);
      // The final score after multipliers and bonuses. The next field takes BattleScorePrivate,
      // the raw score that GetBattleResults read from the table.
      entry.BattlePoints = r.BattleScore;
      entry.BattlePointsTotal = r.BattleScorePrivate;
      entry.BattlePlace = r.Place + 1;
      // Passes the key of this entry, so the rewards can be joined to the player they belong to.
      entry.Rewards = AnalyticsGetRewards(r, p, record.BattleKey, eventKey);
      package.Battle.Players->push_back(std::move(entry));
    }
    // No real player was stored, for example in a session of bots: the application's own version
    // is used and the key keeps its default value.
    if (!haveApplication) package.Application = GetApplicationSection({});
    // The package is moved out here, so nothing may read it after this call.
    Analytics::ServerOnly::BattleStats(std::move(package), appKey);
  } catch (const std::exception& error) {
    Debug::LogError(Lumora::StringFormat("[MatchResultManager] - AnalyticsBattleStats: {0}", error.what()));
  }
}

}  // namespace Korvane::Battle
