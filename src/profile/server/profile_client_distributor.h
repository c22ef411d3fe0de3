// Client end of every profile server reply, online or in-process: copies each synced section into the
// profile cache and saves it, raises the sync events, fires the status callbacks screens registered per
// request type, keeps gained-loot records until a screen collects them, and runs the side effects of some
// syncs (analytics, local notifications, crash-report metadata). Owned by the profile game root; main
// thread only (replies come from the channels' per-frame pumps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "framework/event.h"
#include "platform/component.h"
#include "profile/server/profile_api.h"

namespace Korvane::Profile::Store {
class PlayerProfile;
class IProfileStorage;
}  // namespace Korvane::Profile::Store

namespace Korvane::Profile {

using Api::EGainLootMessageType;
using Api::EProfileApiMessage;
using Api::EProfileClientApiMessage;
using Lumora::AsyncApi::EMessageStatus;

struct GainedLoot {
  EGainLootMessageType Msg = EGainLootMessageType::None;
  GDI::EntityType LootBoxType;  // the box the loot came from (the reward's Lootbox)
  Loot::LootReward LootResult{};

  bool IsEmpty() const { return Msg == EGainLootMessageType::None && LootResult.IsEmpty(); }
};

class ProfileClientDistributor final : public Api::IProfileClientApi {
 public:
  using StatusHandler = std::function<void(EMessageStatus)>;

  // A persistent status callback. Owner names who registered it (equal callbacks have the same owner and
  // target); Target, when set, is the engine object it belongs to: a destroyed one drops the callback, a
  // component on an inactive object skips it until the object is active again.
  struct StatusCallback {
    const void* Owner = nullptr;
    Platform::ObjectRef<Platform::EngineObject> Target;
    StatusHandler Handler;
    bool HasTarget() const { return Target.InstanceId() != 0; }
  };

  // Gained-loot records kept while no screen collects them; beyond it the oldest is dropped (logged).
  static constexpr std::size_t MaxGainedLoots = 64;
  static constexpr std::size_t InitialCallbackCapacity = 10;

  // Both borrowed: the game root owns the cache and the storage for the process's life.
  ProfileClientDistributor(Store::PlayerProfile& profileCache, Store::IProfileStorage& storage);
  ProfileClientDistributor(const ProfileClientDistributor&) = delete;
  ProfileClientDistributor& operator=(const ProfileClientDistributor&) = delete;

  Store::IProfileStorage& Storage() const { return *_storage; }
  const std::deque<::Korvane::Profile::GainedLoot>& GainedLoots() const { return _gainedLoots; }

  // [SECTION] Status callbacks
  // One-shot: a second registration for the same request type is refused with a warning.
  void SubscribeOnce(EProfileApiMessage msg, StatusHandler callback);
  // Persistent; an empty handler throws Lumora::ArgumentNullException ("callback").
  void Subscribe(EProfileApiMessage msg, StatusCallback callback);
  // Removes every callback of msg equal to this one (same owner and target).
  void Unsubscribe(EProfileApiMessage msg, const StatusCallback& callback);

  // [SECTION] IProfileClientApi
  void StatusMessage(EProfileApiMessage msg, EMessageStatus status) override;
  void SyncInfo(Api::InfoStore info) override;
  void SyncStats(Api::StatsStore stats) override;
  void SyncResources(Api::ResourcesStore resources) override;
  void SyncLoot(Api::LootStore loot) override;
  void SyncSync(Api::SyncStore sync) override;
  void SyncArsenal(Api::ArsenalStore arsenal) override;
  void SyncCharacters(Api::CharactersStore characters) override;
  void SyncQuests(Api::QuestsStore quests) override;
  void SyncMatches(Api::MatchStore matches) override;
  // An index outside 1..59 and 250..252 is logged and dropped.
  void SyncWeapon(Api::WeaponItem weapon) override;
  void SyncLeaderboard(Api::EntityType id, Api::ScoreResult leaderboard) override;
  void GainedLoot(EGainLootMessageType msg, Api::LootReward lootResult) override;
  void DuplicateInfo(std::uint64_t uid, Api::ProfileDuplicateData duplicateData) override;

  // The first (isStack: the last) record matching the type (None: any) and box (empty: any); removed
  // unless isPeek. An empty record when none matches.
  ::Korvane::Profile::GainedLoot GetGainedLoot(EGainLootMessageType msgType, GDI::EntityType lootBoxType,
                                               bool isStack, bool isPeek);

  // [SECTION] Events
  Lumora::Event<const Api::ProfileDuplicateData&> MessageDublicateProfileInfo;
  Lumora::Event<> DeviceProfileChange;
  Lumora::Event<EProfileClientApiMessage> OnSyncProfile;
  Lumora::Event<GDI::EntityType, const Api::ScoreResult&> OnSyncLeaderboard;

  // The device profile id the info sync compares with; installed by the game root (none: no check).
  std::function<std::uint64_t()> DeviceProfileId;

  // Preference keys of the scheduled local notifications.
  static constexpr std::string_view ReturnRewardKey = "return_in_game_reward";
  static constexpr std::string_view SpecialResetKey = "special_reset";

 private:
  void Raise(EProfileClientApiMessage message);
  void UpdateLastLaunchInGameNotificationOnSync();
  void UpdateQuestNotificationOnSync();
  void ReportEquipmentChanges(const Api::ArsenalStore& received, bool report);
  void ReportContractSteps(const Api::QuestsStore& before, bool report);

  Store::IProfileStorage* _storage;
  Store::PlayerProfile* _profileCache;
  std::deque<::Korvane::Profile::GainedLoot> _gainedLoots;
  std::map<EProfileApiMessage, StatusHandler> _callbacks;
  std::map<EProfileApiMessage, std::vector<StatusCallback>> _callbacks2;
};

}  // namespace Korvane::Profile
