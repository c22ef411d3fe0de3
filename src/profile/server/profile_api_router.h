// The profile server's request router: IProfileApi on the server end, one new controller per request with
// a copy of the request context (the arsenal and resources controllers also get the metrics agent).
// Built once per server end; main thread only.
#pragma once

#include "profile/server/profile_api.h"
#include "profile/server/request_context.h"

namespace Korvane::Integrations {
class Agent;
}

namespace Korvane::Profile {

class ProfileApiRouter final : public Api::IProfileApi {
 public:
  using ApiTask = Lumora::AsyncApi::ApiTask;

  // The agent is borrowed and may be absent (the in-process server has none).
  ProfileApiRouter(RequestContext context, Integrations::Agent* agent)
      : _context(std::move(context)), _agent(agent) {}

  const RequestContext& Context() const { return _context; }

  ApiTask ChangeName(std::optional<std::string_view> name) override;
  ApiTask ChangeProfileIcon(std::uint16_t profileIconIndex) override;
  // The advertising id is not passed on.
  ApiTask ConnectWithId(Api::ConnectionId id, std::optional<std::string_view> advertizingId,
                        Api::EBoolean useCurrentProfile) override;
  ApiTask SkipTutorial() override;
  ApiTask ApplyTimeInGame(std::uint32_t time) override;
  ApiTask ApplyLaunchInGame() override;
  ApiTask BuyConsumable(Api::EntityType pack) override;
  ApiTask BuySlot() override;
  ApiTask AddBox(Api::EntityType boxType) override;
  ApiTask BuyBox(Api::EntityType boxType) override;
  ApiTask OpenBox(Api::ELootBoxType boxGroup, std::uint8_t boxIndex) override;
  ApiTask AccelerateBox(std::uint8_t boxIndex, bool isFull) override;
  ApiTask GetDailyReward() override;
  ApiTask UpgradeWeaponModule(Api::EntityType weapon, std::uint8_t module, bool useCards) override;
  ApiTask BuyWeapon(Api::EntityType weapon, bool useCards) override;
  ApiTask BuyWear(Api::EntityType wear) override;
  ApiTask ProlongTempWeapon(Api::EntityType weapon, std::uint8_t startedProlongCount, bool isEquip) override;
  ApiTask ResetAllPerks() override;
  ApiTask UpgradePerk(std::uint8_t kind) override;
  ApiTask EquipWeapon(std::uint8_t index) override;
  ApiTask EquipWear(Api::EntityType wear) override;
  ApiTask BuySkin(Api::EntityType skin, bool useCards) override;
  ApiTask EquipSkin(Api::EntityType skin) override;
  ApiTask ContractsClaim(Api::EQuestGroup group, std::uint8_t index) override;
  ApiTask ContractsClaimLine(Api::EQuestGroup group, std::uint8_t index) override;
  ApiTask ContractsReset(Api::EQuestGroup group, bool pay) override;
  ApiTask TasksClaim(Api::ETaskCondition condition) override;
  ApiTask TasksClaimDaily() override;
  ApiTask TasksReset() override;
  ApiTask MedalsClaim(Api::EBattleCondition condition) override;
  ApiTask GetLeaderboard(Api::EntityType matchId) override;
  ApiTask ClaimLeaderboard(Api::EntityType matchId) override;
  ApiTask SyncProfile() override;
  ApiTask Validate(Api::InfoStore info, Api::SyncStore sync, Api::StatsStore stats,
                   Api::ResourcesStore resources, Api::LootStore loot, Api::CharactersStore characters,
                   Api::ArsenalStore arsenal, Api::QuestsStore quests, Api::MatchStore matches) override;
  ApiTask CheckTimers() override;
  // Answers Ok and changes nothing.
  ApiTask RunCheat(std::optional<std::string_view> name, std::int32_t val1, std::int32_t val2) override;

 private:
  RequestContext _context;
  Integrations::Agent* _agent;
};

}  // namespace Korvane::Profile
