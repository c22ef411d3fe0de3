// Routing of every profile request to a fresh controller.
#include "profile/server/profile_api_router.h"

#include "profile/server/arsenal_controller.h"
#include "profile/server/character_controllers.h"
#include "profile/server/info_controller.h"
#include "profile/server/loot_controller.h"
#include "profile/server/match_controller.h"
#include "profile/server/quests_controller.h"
#include "profile/server/stats_sync_controllers.h"

namespace Korvane::Profile {

using namespace Controllers;
using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::EMessageStatus;

// The pattern for the methods below: the controller is a temporary that is gone when the return
// statement ends, possibly before the task completes. A controller therefore cannot carry state
// from one request to the next; what has to last belongs in the objects its context refers to.
ApiTask ProfileApiRouter::ChangeName(std::optional<std::string_view> name) {
  return InfoController(_context).ChangeName(name);
}
ApiTask ProfileApiRouter::ChangeProfileIcon(std::uint16_t profileIconIndex) {
  return InfoController(_context).ChangeProfileIcon(profileIconIndex);
}
// The second parameter is left unnamed because nothing here uses it; the controller gets the id
// and the flag alone.
ApiTask ProfileApiRouter::ConnectWithId(Api::ConnectionId id, std::optional<std::string_view>,
                                        Api::EBoolean useCurrentProfile) {
  return InfoController(_context).ConnectWithId(id, useCurrentProfile);
}
// Tutorial, play time and launch count as statistics, so these three go to the stats controller.
ApiTask ProfileApiRouter::SkipTutorial() {
  return StatsController(_context).SkipTutorial();
}
ApiTask ProfileApiRouter::ApplyTimeInGame(std::uint32_t time) {
  return StatsController(_context).ApplyTimeInGame(time);
}
ApiTask ProfileApiRouter::ApplyLaunchInGame() {
  return StatsController(_context).ApplyLaunchInGame();
}
// The agent is handed on as it is, null included, so the controller has to cope with having none.
ApiTask ProfileApiRouter::BuyConsumable(Api::EntityType pack) {
  return ResourcesController(_context, _agent).BuyConsumable(pack);
}
ApiTask ProfileApiRouter::BuySlot() {
  return LootController(_context).BuySlot();
}
// Adding and buying a box take the same argument and differ in the controller method alone, so
// take care not to swap them.
ApiTask ProfileApiRouter::AddBox(Api::EntityType boxType) {
  return LootController(_context).AddBox(boxType);
}
ApiTask ProfileApiRouter::BuyBox(Api::EntityType boxType) {
  return LootController(_context).BuyBox(boxType);
}
ApiTask ProfileApiRouter::OpenBox(Api::ELootBoxType boxGroup, std::uint8_t boxIndex) {
  return LootController(_context).OpenBox(boxGroup, boxIndex);
}
ApiTask ProfileApiRouter::AccelerateBox(std::uint8_t boxIndex, bool isFull) {
  return LootController(_context).AccelerateBox(boxIndex, isFull);
}
ApiTask ProfileApiRouter::GetDailyReward() {
  return LootController(_context).GetDailyReward();
}
// The cast changes the type and not the number: a module byte of 2 arrives as the enum value 2.
// Its range is not looked at on this level.
ApiTask ProfileApiRouter::UpgradeWeaponModule(Api::EntityType weapon, std::uint8_t module, bool useCards) {
  return ArsenalController(_context, _agent)
      .UpgradeWeaponModule(weapon, static_cast<GDI::EWeaponModule>(module), useCards);
}
ApiTask ProfileApiRouter::BuyWeapon(Api::EntityType weapon, bool useCards) {
  return ArsenalController(_context, _agent).BuyWeapon(weapon, useCards);
}
ApiTask ProfileApiRouter::BuyWear(Api::EntityType wear) {
  return ArsenalController(_context, _agent).BuyWear(wear);
}
ApiTask ProfileApiRouter::ProlongTempWeapon(Api::EntityType weapon, std::uint8_t startedProlongCount,
                                            bool isEquip) {
  return ArsenalController(_context, _agent).ProlongTempWeapon(weapon, startedProlongCount, isEquip);
}
ApiTask ProfileApiRouter::ResetAllPerks() {
  return CharacterController(_context).ResetAllPerks();
}
ApiTask ProfileApiRouter::UpgradePerk(std::uint8_t kind) {
  return CharacterController(_context).UpgradePerk(kind);
}
// Equipping goes to the character controller although buying the same weapon or wear goes to the
// arsenal controller. Skins are both bought and equipped through the character controller, which
// gets no metrics agent.
ApiTask ProfileApiRouter::EquipWeapon(std::uint8_t index) {
  return CharacterController(_context).EquipWeapon(index);
}
ApiTask ProfileApiRouter::EquipWear(Api::EntityType wear) {
  return CharacterController(_context).EquipWear(wear);
}
ApiTask ProfileApiRouter::BuySkin(Api::EntityType skin, bool useCards) {
  return CharacterController(_context).BuySkin(skin, useCards);
}
ApiTask ProfileApiRouter::EquipSkin(Api::EntityType skin) {
  return CharacterController(_context).EquipSkin(skin);
}
// One controller serves contracts, tasks and medals; the group and index are passed through
// unchanged.
ApiTask ProfileApiRouter::ContractsClaim(Api::EQuestGroup group, std::uint8_t index) {
  return QuestsController(_context).ContractsClaim(group, index);
}
ApiTask ProfileApiRouter::ContractsClaimLine(Api::EQuestGroup group, std::uint8_t index) {
  return QuestsController(_context).ContractsClaimLine(group, index);
}
ApiTask ProfileApiRouter::ContractsReset(Api::EQuestGroup group, bool pay) {
  return QuestsController(_context).ContractsReset(group, pay);
}
ApiTask ProfileApiRouter::TasksClaim(Api::ETaskCondition condition) {
  return QuestsController(_context).TasksClaim(condition);
}
ApiTask ProfileApiRouter::TasksClaimDaily() {
  return QuestsController(_context).TasksClaimDaily();
}
ApiTask ProfileApiRouter::TasksReset() {
  return QuestsController(_context).TasksReset();
}
ApiTask ProfileApiRouter::MedalsClaim(Api::EBattleCondition condition) {
  return QuestsController(_context).MedalsClaim(condition);
}
// Leaderboards belong to the match controller, and the id names the match whose board is meant.
ApiTask ProfileApiRouter::GetLeaderboard(Api::EntityType matchId) {
  return MatchController(_context).GetLeaderboard(matchId);
}
ApiTask ProfileApiRouter::ClaimLeaderboard(Api::EntityType matchId) {
  return MatchController(_context).ClaimLeaderboard(matchId);
}
ApiTask ProfileApiRouter::SyncProfile() {
  return SyncController(_context).SyncProfile();
}
// The parameters are this method's own copies. Only info is moved on; the other stores are passed
// as named variables, so what the controller receives is not taken out of them.
ApiTask ProfileApiRouter::Validate(Api::InfoStore info, Api::SyncStore sync, Api::StatsStore stats,
                                   Api::ResourcesStore resources, Api::LootStore loot,
                                   Api::CharactersStore characters, Api::ArsenalStore arsenal,
                                   Api::QuestsStore quests, Api::MatchStore matches) {
  return SyncController(_context).Validate(std::move(info), sync, stats, resources, loot, characters, arsenal,
                                           quests, matches);
}
// The transcoder also calls this ahead of the other requests. A received BuyBox thus makes two
// controllers: first a SyncController for the timers, then a LootController for the box.
ApiTask ProfileApiRouter::CheckTimers() {
  return SyncController(_context).CheckTimers();
}
// The parameters are unnamed because the answer does not depend on them. The task is already
// complete when returned, so no controller is made.
ApiTask ProfileApiRouter::RunCheat(std::optional<std::string_view>, std::int32_t, std::int32_t) {
  return Lumora::AsyncApi::CompletedApiTask(EMessageStatus::Ok);
}

}  // namespace Korvane::Profile
