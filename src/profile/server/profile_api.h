// The profile protocol's two directions: the request operations (IProfileApi, client to profile server) and
// the reply and push operations (IProfileClientApi, server to client), with their message ids. Plain
// declarations; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gamedata/entity_type.h"
#include "gamedata/owned_items.h"
#include "gamedata/quests_info.h"
#include "messaging/transceiver.h"
#include "profile/store/arsenal_store.h"
#include "profile/store/characters_store.h"
#include "profile/store/connection_id.h"
#include "profile/store/info_store.h"
#include "profile/store/loot_reward.h"
#include "profile/store/loot_store.h"
#include "profile/store/match_store.h"
#include "profile/store/quests_store.h"
#include "profile/store/resources_store.h"
#include "profile/store/stats_store.h"

namespace Korvane::Profile::Api {

using GDI::EntityType;
using GDI::WeaponItem;
using GDI::Quests::EBattleCondition;
using GDI::Quests::EQuestGroup;
using GDI::Quests::ETaskCondition;
using Lobby::Core::Profile::Store::MatchStore;
using Lobby::Core::Profile::Store::SyncStore;
using Loot::LootReward;
using Lumora::AsyncApi::ApiTask;
using Lumora::AsyncApi::EMessageStatus;
using Store::ArsenalStore;
using Store::CharactersStore;
using Store::ConnectionId;
using Store::ELootBoxType;
using Store::InfoStore;
using Store::LootStore;
using Store::ProfileDuplicateData;
using Store::QuestsStore;
using Store::ResourcesStore;
using Store::ScoreResult;
using Store::StatsStore;

// [SECTION] Requests

enum class EProfileApiMessage : std::uint8_t {
  // The transcoder casts the member to one byte for the message header and back on the server, so
  // a number has to mean the same operation at both ends. A new request takes a free value up to
  // 255 and needs a method in IProfileApi, its writer in the transcoder and a case in Dispatch.
  ChangeName = 5,
  ConnectWithId = 6,
  ChangeProfileIcon = 7,
  SkipTutorial = 12,
  ApplyTimeInGame = 13,
  ApplyLaunchInGame = 14,
  UpgradeWeaponModule = 21,
  EquipWeapon = 22,
  BuyWeapon = 23,
  EquipWear = 24,
  BuyWear = 25,
  ProlongTempWeapon = 26,
  BuyConsumable = 31,
  OpenBox = 41,
  // The id for AccelerateBox; the operation and its id differ in name here, so a search for one
  // does not find the other.
  AccelerateLootBox = 42,
  BuySlot = 43,
  AddBox = 44,
  BuyBox = 45,
  GetDailyReward = 46,
  ResetAllPerks = 51,
  UpgradePerk = 52,
  BuySkin = 53,
  EquipSkin = 54,
  ContractsClaim = 61,
  ContractsClaimLine = 62,
  ContractsReset = 63,
  TasksClaim = 64,
  TasksClaimDaily = 65,
  TasksReset = 66,
  MedalsClaim = 67,
  SyncProfile = 70,
  Validate = 71,
  // Besides being a request of its own, this operation is run by the server's transcoder ahead of
  // the other requests, so an implementation has to expect very frequent calls.
  CheckTimers = 72,
  GetLeaderboard = 90,
  ClaimLeaderboard = 91,
  RunCheat = 250,
};

// The member name, or the decimal value for an id without a member.
std::string ToString(EProfileApiMessage message);

// Whether to keep the current profile when a login is bound (ConnectWithId).
enum class EBoolean : std::uint8_t { None = 0, True = 1, False = 2 };

// Every operation answers through the awaitable the channel completes with the server's status.
class IProfileApi {
 public:
  virtual ~IProfileApi() = default;
  // The view is borrowed for the call. On the server it refers to a string decoded from the
  // message, so an implementation that needs the name later must keep its own copy.
  virtual ApiTask ChangeName(std::optional<std::string_view> name) = 0;
  virtual ApiTask ChangeProfileIcon(std::uint16_t profileIconIndex) = 0;
  // The flag has three states, so a client can leave the choice open with None instead of having
  // to say True or False. On the wire the flag goes before the advertising id, the reverse of the
  // order here.
  virtual ApiTask ConnectWithId(ConnectionId id, std::optional<std::string_view> advertizingId,
                                EBoolean useCurrentProfile) = 0;
  virtual ApiTask SkipTutorial() = 0;
  virtual ApiTask ApplyTimeInGame(std::uint32_t time) = 0;
  virtual ApiTask ApplyLaunchInGame() = 0;
  virtual ApiTask BuyConsumable(EntityType pack) = 0;
  virtual ApiTask BuySlot() = 0;
  virtual ApiTask AddBox(EntityType boxType) = 0;
  virtual ApiTask BuyBox(EntityType boxType) = 0;
  virtual ApiTask OpenBox(ELootBoxType boxGroup, std::uint8_t boxIndex) = 0;
  virtual ApiTask AccelerateBox(std::uint8_t boxIndex, bool isFull) = 0;
  virtual ApiTask GetDailyReward() = 0;
  // The module is a plain byte at this level; the request router turns it into the game data's
  // enum.
  virtual ApiTask UpgradeWeaponModule(EntityType weapon, std::uint8_t module, bool useCards) = 0;
  virtual ApiTask BuyWeapon(EntityType weapon, bool useCards) = 0;
  virtual ApiTask BuyWear(EntityType wear) = 0;
  virtual ApiTask ProlongTempWeapon(EntityType weapon, std::uint8_t startedProlongCount, bool isEquip) = 0;
  virtual ApiTask ResetAllPerks() = 0;
  // The kind travels as one byte under the key "element".
  virtual ApiTask UpgradePerk(std::uint8_t kind) = 0;
  virtual ApiTask EquipWeapon(std::uint8_t index) = 0;
  virtual ApiTask EquipWear(EntityType wear) = 0;
  virtual ApiTask BuySkin(EntityType skin, bool useCards) = 0;
  virtual ApiTask EquipSkin(EntityType skin) = 0;
  virtual ApiTask ContractsClaim(EQuestGroup group, std::uint8_t index) = 0;
  virtual ApiTask ContractsClaimLine(EQuestGroup group, std::uint8_t index) = 0;
  virtual ApiTask ContractsReset(EQuestGroup group, bool pay) = 0;
  virtual ApiTask TasksClaim(ETaskCondition condition) = 0;
  virtual ApiTask TasksClaimDaily() = 0;
  virtual ApiTask TasksReset() = 0;
  virtual ApiTask MedalsClaim(EBattleCondition condition) = 0;
  virtual ApiTask GetLeaderboard(EntityType matchId) = 0;
  virtual ApiTask ClaimLeaderboard(EntityType matchId) = 0;
  virtual ApiTask SyncProfile() = 0;
  // The stores are taken by value: a caller's own stores stay as they are unless it moves them in,
  // and an implementation may move from its parameters. Adding a store here means changing the
  // writer, the reader and the router together, with the same section order in writer and reader.
  virtual ApiTask Validate(InfoStore info, SyncStore sync, StatsStore stats, ResourcesStore resources,
                           LootStore loot, CharactersStore characters, ArsenalStore arsenal,
                           QuestsStore quests, MatchStore matches) = 0;
  virtual ApiTask CheckTimers() = 0;
  virtual ApiTask RunCheat(std::optional<std::string_view> name, std::int32_t val1, std::int32_t val2) = 0;
};

// [SECTION] Replies and pushes

enum class EProfileClientApiMessage : std::uint8_t {
  // These ids are numbered separately from the request ids, since the direction tells them apart:
  // 12 is SkipTutorial as a request and SyncResources as a reply.
  StatusMessage = 0,
  SyncInfo = 10,
  SyncStats = 11,
  SyncResources = 12,
  SyncLoot = 13,
  SyncArsenal = 14,
  SyncCharacters = 15,
  SyncQuests = 16,
  SyncSync = 17,
  SyncMatches = 19,
  // IProfileClientApi has no method of this name; its push for a single weapon is SyncWeapon.
  SyncArsenalWeapon = 30,
  SyncLeaderboard = 31,
  // IProfileClientApi has no method of this name; the one that reports a gain is GainedLoot.
  GainedResources = 40,
  DuplicateInfo = 50,
};

// An overload rather than one shared function, because the same number can name a different
// message in each direction.
std::string ToString(EProfileClientApiMessage message);

// Why loot was gained; the client presents the grant by it.
enum class EGainLootMessageType : std::uint8_t {
  // The values are written out and there is none for 5, so a new reason should get its own number
  // and leave the others in place. They are unrelated to request ids even where the names agree:
  // OpenBox is 6 here and 41 as a request.
  None = 0,
  ApplyLevelUp = 1,
  Validate = 2,
  ObtainEventReward = 3,
  RunCheat = 4,
  OpenBox = 6,
  ObtainQuestsReward = 7,
  ApplyBattleResults = 8,
  ReturnToGameReward = 9,
  AddBox = 10,
  BuyBox = 11,
  ClaimLeaderboard = 12,
  DailyRewards = 13,
};

// The calls return nothing, so unlike a request a push gives the server no awaitable and no status
// to act on.
class IProfileClientApi {
 public:
  virtual ~IProfileClientApi() = default;
  // Names the request by its own id, so the first argument comes from the request enum although
  // the message itself goes the other way.
  virtual void StatusMessage(EProfileApiMessage msg, EMessageStatus status) = 0;
  virtual void SyncInfo(InfoStore info) = 0;
  virtual void SyncStats(StatsStore stats) = 0;
  virtual void SyncResources(ResourcesStore resources) = 0;
  virtual void SyncLoot(LootStore loot) = 0;
  virtual void SyncSync(SyncStore sync) = 0;
  virtual void SyncArsenal(ArsenalStore arsenal) = 0;
  virtual void SyncCharacters(CharactersStore characters) = 0;
  virtual void SyncQuests(QuestsStore quests) = 0;
  virtual void SyncMatches(MatchStore matches) = 0;
  virtual void SyncWeapon(WeaponItem weapon) = 0;
  virtual void SyncLeaderboard(EntityType id, ScoreResult leaderboard) = 0;
  virtual void GainedLoot(EGainLootMessageType msg, LootReward lootResult) = 0;
  virtual void DuplicateInfo(std::uint64_t uid, ProfileDuplicateData duplicateData) = 0;
};

}  // namespace Korvane::Profile::Api
