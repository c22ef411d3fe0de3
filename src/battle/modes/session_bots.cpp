// Bot players of a session: every seat filled on the Starting frame, the weapons and stats that follow the
// bot progression, and the one rebalance against the real players who joined. Main thread only.
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/modes/base_game_mode_system.h"
#include "battle/world/battle_api.h"
#include "battle/world/battle_wire_records.h"
#include "battle/world/bot_data.h"
#include "battle/world/buff_records.h"
#include "core/common_game.h"
#include "core/state_manager.h"
#include "framework/random_manager.h"
#include "gamedata/bot_settings.h"
#include "gamedata/consumables.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/levels_info.h"
#include "gamedata/perk_settings.h"
#include "gamedata/skins_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/stats_accum.h"
#include "gamedata/weapon_info.h"

namespace Korvane::Battle::GameModes {

using Lumora::Utils::RandomManager;
using Lumora::Utils::Logger::Debug;
using Base = BaseGameModeSystem<>;

namespace {

// Fills a session with bot players and later levels them against the people who joined.
// CreateBotPlayers draws a bot type, level, weapon, name and skin for each seat, has
// CreateBotPlayer turn them into player data, and gives a bot entity to the first seats up to a
// limit. RebalanceMobs runs on a session that already has its players: it works out a level per
// team and rebuilds the bots through the same GenerateWeapon and CreateBotPlayer. Both depend on
// loaded design data, and RequireInfo throws when there is none.
const GDI::GDInfo& RequireInfo() {
  const GDI::GDInfo* gd = GDI::GDInfo::Internal::InfoRef;
  if (gd == nullptr) throw Lumora::InvalidOperationException("[BaseGameModeSystem] no design data is loaded");
  return *gd;
}

// Uniform in [min, max); an empty or reversed range gives min.
int Draw(int min, int max) {
  return max > min ? RandomManager::Next(min, max) : min;
}

// Position of the type in the bot table, which is the form CreateBot takes. Empty table entries
// are skipped but still count as positions. A type that is not found gives 0, the first entry.
std::uint8_t BotIndexOf(const GDI::GDInfo& gd, GDI::EntityType botType) {
  const auto& types = gd.Bots()->Types();
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i] && types[i]->Type() == botType) return static_cast<std::uint8_t>(i);
  return 0;
}

// The consumables component of a bot seat: per-life caps of its bot type, the in-battle pack settings.
Buffs::ConsumablesData SeatConsumables(const GDI::GDInfo& gd, const Common::Core::Consumables& owned,
                                       const GDI::AI::BotInfo& bot) {
  const auto* section = gd.Consumables();
  // A pack that is not configured gives null, and so does a cast to the wrong settings type, so
  // each of the three settings pointers can reach ConsumablesData as null.
  auto settingsOf = [](const auto& pack) { return pack ? pack->Consumable.Info() : nullptr; };
  const auto* ammo = dynamic_cast<const GDI::Perks::Consumables::AmmoConsumableSettings*>(
      settingsOf(section->AmmoPackInBattle));
  const auto* medkit = dynamic_cast<const GDI::Perks::Consumables::DefenceRestoreConsumable*>(
      settingsOf(section->MedkitPackInBattle));
  const auto* drone = dynamic_cast<const GDI::Perks::Consumables::DroneConsumableSettings*>(
      settingsOf(section->DronesPackInBattle));
  // Each count is the smaller of two limits. With 5 cover-piercing rounds owned and a default of
  // 3, the seat gets 3.
  const auto cover = std::min<std::uint16_t>(owned.CoverPiercingCount, section->ExplosiveAmmoDefaultCount);
  const auto medkits = std::min<std::uint16_t>(Base::ConsumablesMedkitsForBots, bot.MedikitsPerLifeCount);
  return Buffs::ConsumablesData(cover, ammo, medkits, medkit, 0, drone);
}

}  // namespace

// [SECTION] Weapons and stats

std::int16_t Base::GetWeaponDamagePercent(std::uint8_t level) {
  // The level splits into a tier and a step within it, and the percent runs in a straight line
  // between the tier's two ends. With 15 levels per tier the last step is 14, so 14 / 14 lands
  // exactly on the upper end. A tier from 10 to 24 gives 17 at step 7.
  const int tier = level / GDI::LevelsInfo::LevelsPerTier();
  const int step = level % GDI::LevelsInfo::LevelsPerTier();
  const auto range = RequireInfo().BotProgression()->GetSvdDamagePercentFor(tier);
  return static_cast<std::int16_t>(
      std::trunc(range.x + static_cast<float>(step) / 14.0f * (range.y - range.x)));
}

// The lowest and highest damage the weapon can have through its body module, measured on a bare
// item and again at the top body level. Other modules stay as they are, so the pair shows the
// effect of the body alone. CreateBotPlayer uses it as the bounds of a bot's damage.
std::pair<std::uint16_t, std::uint16_t> Base::GetDamageRange(GDI::EntityType weaponType) {
  const auto& percents = RequireInfo().Weapons()->ModulesPercents;
  GDI::WeaponItem item(weaponType, false);
  GDI::StatsAccum bare;
  item.UpdateStats(bare, percents);
  item.SetModuleLevel(GDI::EWeaponModule::Body, item.GetMaxModuleLevel(GDI::EWeaponModule::Body));
  GDI::StatsAccum maxed;
  item.UpdateStats(maxed, percents);
  return {bare.BaseStats.Damage, maxed.BaseStats.Damage};
}

// Collects the weapons that suit an average level. A weapon fits once it is unlocked and until the
// average is more than 10 levels past its last body level: with that level at 50 it is still
// listed for 60 but not for 61. If nothing fits, the weapon with the nearest lock is returned
// alone, with a warning. The list is empty only when no weapon qualifies at all, and
// GenerateWeapon then throws unless the match sets the weapon.
std::vector<GDI::EntityType> Base::PrepareWeaponsList(std::uint8_t averageLevel) {
  std::vector<GDI::EntityType> list;
  const GDI::ShootTypeInfo* closest = nullptr;
  int closestDistance = 9999;
  const int average = averageLevel;
  for (const auto& type : RequireInfo().Weapons()->Types()) {
    const auto* weapon = dynamic_cast<const GDI::ShootTypeInfo*>(type.get());
    // Without a purchase row a weapon has no body level to give.
    if (weapon == nullptr || weapon->DontShowInArsenal || weapon->BodyLevels.size() < 2) continue;
    const int lock = weapon->AccessLock();
    // The comparison is strict, so the first of two equally near weapons is kept. Weapons opened
    // by rank are left out here as well as from the list.
    if (!weapon->AccessByRank && std::abs(lock - average) < closestDistance) {
      closestDistance = std::abs(lock - average);
      closest = weapon;
    }
    if (lock <= average && weapon->BodyLevels.back().AccessLock + 10 >= average && !weapon->AccessByRank)
      list.push_back(weapon->Type());
  }
  if (list.empty() && closest != nullptr) {
    list.push_back(closest->Type());
    Debug::LogWarning(Lumora::StringFormat(
        "[GM_Session] - PrepareWeaponsList: Filter return 0 for lvl:{0} adding: {1} lvl: {2}", average,
        closest->Name, closest->AccessLock()));
  }
  return list;
}

GDI::WeaponItem Base::GenerateWeapon(std::uint8_t playerLevel, const std::vector<GDI::EntityType>& weapons,
                                     const MatchInfo& match) {
  // A weapon set by the match wins before the list is looked at, so an empty list does no harm in
  // such a match.
  if (match.PredefinedWeaponForBots() && match.PredefinedWeapon().Type() != GDI::EntityType::None)
    return match.PredefinedWeapon();
  if (weapons.empty())
    throw Lumora::InvalidOperationException("[BaseGameModeSystem] - GenerateWeapon: no weapon to give");
  GDI::WeaponItem item(
      weapons[static_cast<std::size_t>(RandomManager::Next(static_cast<std::int32_t>(weapons.size())))],
      false);
  const auto* info = item.Info();
  if (info == nullptr) return item;
  const int maxBody = item.GetMaxModuleLevel(GDI::EWeaponModule::Body);
  // The rows are read through back(), so the weapon must have at least one. Lists from
  // PrepareWeaponsList hold only weapons with two or more.
  const auto& levels = info->BodyLevels;
  int body = 0;
  if (playerLevel < info->AccessLock()) {
    body = 0;
  } else if (playerLevel >= levels.back().AccessLock) {
    // Past the last unlock the body stops one short of the maximum: with a maximum of 5 the bot
    // gets 4.
    body = std::max(0, maxBody - 1);
  } else {
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
      // Finds the row whose unlock range holds the level. With unlocks at 0, 0, 2, 4, 6, 8, level
      // 5 lies between 4 and 6 and gives body 3. Level 1 gives body 1, because the range of row 0
      // is empty.
      if (levels[i].AccessLock <= playerLevel && playerLevel < levels[i + 1].AccessLock) {
        body = static_cast<int>(i);
        break;
      }
    }
  }
  item.SetModuleLevel(GDI::EWeaponModule::Body, static_cast<std::uint8_t>(body));
  // Only weapons below that top bot body get random modules. Each draw excludes the module's
  // maximum level, and Stock is not drawn, so it stays at its default.
  if (body < maxBody - 1) {
    for (const auto module : {GDI::EWeaponModule::Scope, GDI::EWeaponModule::Trigger,
                              GDI::EWeaponModule::Barrel, GDI::EWeaponModule::Magazine}) {
      item.SetModuleLevel(module,
                          static_cast<std::uint8_t>(RandomManager::Next(item.GetMaxModuleLevel(module))));
    }
  }
  return item;
}

// Builds the complete data of a bot from its level and weapon. It draws nothing at random, so the
// same arguments give the same stats. It does not touch the world either: the caller stores the
// result and links the bot entity.
PlayerData Base::CreateBotPlayer(PlayerId id, std::uint8_t team, std::uint8_t level, std::string_view name,
                                 GDI::WeaponItem weapon, const Common::Core::Consumables& consumables,
                                 GDI::Entities::MobViewSkinData skin, float distanceModifier) {
  const GDI::GDInfo& gd = RequireInfo();
  // The sum is made in int and clamped where it is passed on, because health is stored in 16 bits.
  const int health = level * gd.Levels()->HpAddPerLevel() + 100;
  const auto* armorTable = gd.Equipment()->BotsArmorLevels();
  const int armor = armorTable != nullptr ? armorTable->GetMaxUnlockedUpgradeInfo({level, 0}).Armor : 0;
  Common::Core::BattleCharacterData character;
  character.EquipedWeapon = weapon;
  PlayerData data(id, team, name, static_cast<std::uint16_t>(std::clamp(health, 0, 65535)), 0, 0, skin,
                  character, consumables, 0, level, distanceModifier);
  data.SetIsLocal(false);
  data.SetIsConnected(true);
  data.ReadyForSpawn = true;
  // One rank for about every 7.14 levels, starting at 1: level 7 gives 1.98 and so rank 1, level 8
  // gives 2.12 and rank 2, level 100 gives rank 15.
  data.Rank = static_cast<std::uint8_t>(std::trunc(static_cast<float>(level) / 7.142857f + 1.0f));
  const float percent = GetWeaponDamagePercent(level);
  const auto [lo, hi] = GetDamageRange(weapon.Type());
  // The percent raises the base damage, so 20 percent turns 100 into 120. The result is then held
  // within the weapon's own range. Taking the larger of lo and hi as the upper bound keeps that
  // range valid if hi is below lo.
  const float damage = (percent / 100.0f + 1.0f) * static_cast<float>(data.Stats.BaseStats.Damage);
  const float bounded =
      std::min(std::max(damage, static_cast<float>(lo)), static_cast<float>(std::max(lo, hi)));
  data.Stats.BaseStats.Damage = static_cast<std::uint16_t>(std::trunc(bounded));
  data.Stats.BaseStats.Armor = static_cast<std::uint16_t>(std::clamp(armor, 0, 65535));
  return data;
}

// From _1x3 upwards seat 0 stands alone against all others, whatever the mode or offset. Otherwise
// a teamless mode makes each seat its own team, and a team mode alternates, with the offset
// deciding which team gets the first seat.
std::uint8_t Base::SeatTeam(int seat, int teamOffset, bool teamLess, GDI::EPlayerCount code) {
  if (static_cast<int>(code) >= static_cast<int>(GDI::EPlayerCount::_1x3)) return seat == 0 ? 0 : 1;
  return static_cast<std::uint8_t>(teamLess ? seat : (seat + teamOffset) % 2);
}

std::int16_t Base::EasyBotPercent(float easyBotKPower) {
  // A power that is not finite counts as 1, which means no change. The clamp comes before the cast
  // because converting a float outside the 16-bit range is undefined: a power of 1000 would be
  // 99900 percent and becomes 32767.
  const float power = std::isfinite(easyBotKPower) ? easyBotKPower : 1.0f;
  const float percent = std::trunc(power * 100.0f - 100.0f);
  return static_cast<std::int16_t>(std::clamp(percent, -32768.0f, 32767.0f));
}

// [SECTION] Starting

void Base::CreateBotPlayers(GameModeData& record, const MatchInfo& match) {
  const GDI::GDInfo& gd = RequireInfo();
  auto& manager = GetEntityManager();
  const auto& setting = record.Settings();
  const auto& variant = setting.GetMatchSetting();
  const GDI::EPlayerCount code = setting.Players();
  const int seats = GDI::EPlayerCountExtensions::GetPlayerCount(code);
  const auto* state = Common::Engine::Game::StateManager();
  // The limit covers bot entities, not seats. With no state manager, or with BotsAmount at -1,
  // every seat gets one. Otherwise the seats from that number on are still filled with player data
  // but get no bot entity.
  const int brains = state != nullptr && state->BotsAmount != -1 ? state->BotsAmount : seats;
  const auto botTypes = setting.GetBotTypes(gd, record.Level());
  int totalWeight = 0;
  for (const auto& bot : botTypes) totalWeight += bot.Probability;
  const auto range = match.GetMatchSettingMinMaxForLevel(record.Level());
  const auto weapons = PrepareWeaponsList(static_cast<std::uint8_t>(std::clamp(range.Average(), 0, 255)));
  // Drawn once for the session, so the teams keep alternating while either of them can hold the
  // first seat.
  const int teamOffset = RandomManager::Next(2);
  const int easy = variant.EasyBotPercent > 0 ? std::clamp(seats - setting.PlayerSeatsCount(), 0, seats) : 0;
  const bool teamLess = GDI::EGameModeExtensions::IsTeamLess(record.Mode());
  // Names used by this session collect here as the seats are filled. Clearing first keeps an
  // earlier session from blocking names.
  _reservedNames.clear();
  for (int i = 0; i < seats; ++i) {
    const bool easySeat = i >= seats - easy;
    const std::uint8_t team = SeatTeam(i, teamOffset, teamLess, code);
    std::size_t type = 0;
    const int r = RandomManager::Next(totalWeight);
    for (std::size_t j = 0, sum = 0; j < botTypes.size(); ++j) {
      // Weighted choice: the first type whose running sum passes r wins. With weights 3 and 1, r
      // from 0 to 2 takes the first type and r = 3 the second.
      sum += botTypes[j].Probability;
      if (static_cast<int>(sum) > r) {
        type = j;
        break;
      }
    }
    const auto& botType = botTypes[type];
    const GDI::AI::BotInfo& botInfo = *botType.Bot();
    // Easy seats take the bottom of the range, the others a level below its maximum. Level 0 is
    // raised to 1.
    const int level = std::max(1, easySeat ? range.Min() : Draw(range.Min(), range.Max()));
    const auto seatLevel = static_cast<std::uint8_t>(std::min(level, 255));
    const GDI::WeaponItem weapon = GenerateWeapon(seatLevel, weapons, match);
    const auto* weaponInfo = weapon.Info();
    Debug::Log(Lumora::StringFormat("[BaseGameModeSystem]-[DoStarting]: Generated bot level {0} with {1}",
                                    level, weaponInfo != nullptr ? weaponInfo->Name : weapon.ToString()));
    const std::string name = gd.NickNameGenerator()->GenerateRandomName(easySeat, _reservedNames, _names);
    const Common::Core::Consumables consumables(botInfo.CoverPiercingAmmoCount, ConsumablesMedkitsForBots, 0);
    const auto skin = gd.Skins()->GenerateRandomSkin(true);
    const Platform::Entity player =
        EntitiesWorld::CreatePlayer(manager, record.SessionId(), [&](PlayerId id) {
          return CreateBotPlayer(id, team, seatLevel, name, weapon, consumables, skin,
                                 variant.DistanceModifier);
        });
    PlayerData data = manager.GetComponentData<PlayerData>(player);
    if (easySeat) {
      const std::int16_t percent = EasyBotPercent(variant.EasyBotKPower);
      data.Stats.Percents.Health = data.Stats.Percents.Armor = data.Stats.Percents.Damage = percent;
      // The percents are worked into the base stats and then set back to 0, so a later upgrade
      // calculation does not apply them a second time.
      data.Stats.BaseStats = data.Stats.GetUpgradedStats();
      data.Stats.Percents.Health = data.Stats.Percents.Armor = data.Stats.Percents.Damage = 0;
    }
    manager.SetComponentData(player, SeatConsumables(gd, consumables, botInfo));
    if (i < brains) {
      EntitiesWorld::CreateBot(manager, BotIndexOf(gd, botType.BotType), data);
      manager.SetComponentData(player, data);
    }
  }
}

// [SECTION] Rebalance

void Base::RebalanceMobs(GameModeData& record, const MatchInfo& match) {
  // Set before any other work, so the record carries the mark even if a later step throws.
  record.SetBotsRebalanced(true);
  auto& manager = GetEntityManager();
  const auto& variant = record.Settings().GetMatchSetting();
  const int half = GDI::EPlayerCountExtensions::GetPlayerCount(record.Settings().Players()) / 2;
  std::array<Platform::Entity, PlayerId::PlayersCapacity> players{};
  const int count = PlayersOf(record.SessionId(), players);

  Platform::Entity reference;
  if (record.BotRebalanceLevel != 0 && count > 0) {
    // With a rebalance level set, the first player takes that level and counts as a real one, even
    // if it is a bot. It serves as the yardstick, so the loop that rebuilds the bots skips it.
    reference = players[0];
    PlayerData first = manager.GetComponentData<PlayerData>(reference);
    first.Level = record.BotRebalanceLevel;
    manager.SetComponentData(reference, first);
  }
  int sum[2] = {0, 0}, real[2] = {0, 0};
  for (int i = 0; i < count; ++i) {
    const Platform::Entity player = players[static_cast<std::size_t>(i)];
    const PlayerData data = manager.GetComponentData<PlayerData>(player);
    if (!data.IsRealGamer() && player != reference) continue;
    const int t = data.TeamId == 0 ? 0 : 1;
    sum[t] += data.Level;
    ++real[t];
  }
  int target = 0;
  // The target is the average real level of the team with the higher level sum, not the higher
  // average. On a tie team 1 is used, and a team without real players gives 0.
  if (sum[0] > sum[1]) {
    target = real[0] != 0 ? sum[0] / real[0] : 0;
  } else {
    target = real[1] != 0 ? sum[1] / real[1] : 0;
  }
  int delta[2], pairs[2], offset[2] = {0, 0};
  for (int t = 0; t < 2; ++t) {
    const int missing = std::max(1, half - real[t]);
    // Spreads what a team lacks over its open seats. With three seats a side, real levels 10 and
    // 20 against one 40 give a target of 40: the first team's bot needs (120 - 30) / 1 = 90, the
    // other team's two bots (120 - 40) / 2 = 40 each. The minimum of 1 avoids a division by zero
    // on a full team.
    delta[t] = (target * half - sum[t]) / missing;
    pairs[t] = ((half - real[t]) / 2) * 2;
  }
  const auto levels = variant.PlayerMinMaxLevel;
  const auto weapons = PrepareWeaponsList(static_cast<std::uint8_t>(std::clamp(levels.Average(), 0, 255)));
  for (int i = 0; i < count; ++i) {
    const Platform::Entity player = players[static_cast<std::size_t>(i)];
    const PlayerData old = manager.GetComponentData<PlayerData>(player);
    if (old.IsRealGamer() || player == reference) continue;
    const int t = old.TeamId == 0 ? 0 : 1;
    // Pairs of bots get offsets that cancel; once the pairs are used up the rest get none.
    if (pairs[t] % 2 != 0) {
      offset[t] = -offset[t];
    } else {
      offset[t] = RandomManager::Next(-2, 3);
    }
    if (pairs[t] == 0) offset[t] = 0;
    pairs[t] = std::max(pairs[t] - 1, 0);
    const auto level = static_cast<std::uint8_t>(std::clamp(delta[t] + offset[t], 1, 100));
    const GDI::WeaponItem weapon = GenerateWeapon(level, weapons, match);
    // The seat keeps its id, team, name, consumables and skin, while level, weapon and stats are
    // new. The fresh data has no link to the bot entity, so BotEntity is carried over before the
    // lookup below needs it.
    PlayerData data = CreateBotPlayer(old.Id, old.TeamId, level, old.Name().View(), weapon, old.Consumables,
                                      old.Skin, variant.DistanceModifier);
    data.LastShootPoint = old.LastShootPoint;
    data.BotEntity = old.BotEntity;
    Debug::Log(Lumora::StringFormat("[GM_Session] - GameLoop: BotRebalance: Team: {0} newLevel: {1}",
                                    old.TeamId, level));
    if (auto* bot = data.HasBot() ? manager.GetComponentPtr<AI::BotData>(data.BotEntity) : nullptr) {
      // The bot entity holds its own copy of the level, so it has to be updated along with the
      // player data.
      AI::BotData updated = *bot;
      updated.Level = level;
      manager.SetComponentData(data.BotEntity, updated);
    }
    manager.SetComponentData(player, data);
    // Comes after the component write because the message is built from the stored player, and
    // would otherwise carry the old level and weapon.
    if (auto* clientApi = ClientApi())
      clientApi->SyncPlayer(Api::NetPlayerData(manager, player), record.SessionId());
  }
}

}  // namespace Korvane::Battle::GameModes
