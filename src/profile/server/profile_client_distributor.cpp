// Client reply distribution; see profile_client_distributor.h. Main thread only.
#include "profile/server/profile_client_distributor.h"

#include <cstdio>
#include <string>
#include <utility>

#include "core/common_game.h"
#include "core/game_notifications_manager.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "gamedata/arsenal_switch.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "integrations/apps_flyer_integration.h"
#include "integrations/crash_report.h"
#include "messaging/current_message.h"
#include "platform/game_object.h"
#include "platform/preferences.h"
#include "profile/store/player_profile.h"
#include "profile/store/profile_common.h"
#include "profile/store/profile_storage.h"
#include "telemetry/analytics/analytics.h"

namespace Korvane::Profile {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// Every section sync replaces the cached section, saves it and raises its event last, so listeners
// already read the new data. Syncs that report changes to analytics need the old value as well, so
// they read or copy it before the cache is overwritten. Whether they report depends on the request
// being answered, which is taken from the current message. Status replies go to the one-shot
// handler first and then to the persistent ones, while gained loot waits in a queue until it is
// fetched.
constexpr const char* Name = "ProfileClientDistributor";

// The request type whose replies are being delivered (255 when none).
std::uint8_t CurrentRequest() {
  return Lumora::AsyncApi::CurrentMessage::Get();
}
// With no request being delivered the current value is 255, so the tests for silent requests such
// as Validate fail and the sync is treated as a real change.
bool IsRequest(EProfileApiMessage msg) {
  return CurrentRequest() == static_cast<std::uint8_t>(msg);
}
std::string CurrentRequestName() {
  return Api::ToString(static_cast<EProfileApiMessage>(CurrentRequest()));
}

// Index 1..59 (own weapons) or 250..252 (temporary slots).
bool IsWeaponIndex(std::int32_t index) {
  return (index >= 1 && index <= 59) || (index >= 250 && index <= 252);
}

// The invariant culture's general date and time: "MM/dd/yyyy HH:mm:ss".
std::string GeneralDate(const Lumora::DateTime& utc) {
  const auto p = utc.ToParts();
  // The text takes 19 characters and a terminator, and snprintf would cut a longer one instead of
  // overrunning the buffer.
  char out[32];
  std::snprintf(out, sizeof out, "%02d/%02d/%04d %02d:%02d:%02d", p.Month, p.Day, p.Year, p.Hour, p.Minute,
                p.Second);
  return out;
}

// A date-time's wall clock as a local time point (the notification service's clock).
Platform::LocalTime ToLocalTime(const Lumora::DateTime& time) {
  // No time zone shift takes place: 10:00 in the date-time becomes 10:00 local, whatever its kind.
  // The division drops anything finer than a millisecond.
  return Platform::LocalTime(std::chrono::milliseconds((time.Ticks - Lumora::DateTime::UnixEpochTicks) /
                                                       Lumora::DateTime::TicksPerMillisecond));
}

// Reverses ToLocalTime by scaling milliseconds back to ticks and adding the epoch, so a delivery
// time is logged with the same wall clock it was scheduled for.
std::string LocalTimeText(Platform::LocalTime time) {
  const Lumora::DateTime at(time.time_since_epoch().count() * Lumora::DateTime::TicksPerMillisecond +
                                Lumora::DateTime::UnixEpochTicks,
                            Lumora::DateTimeKind::Local);
  return GeneralDate(at);
}

// The target is a reference into the cache, and the save method receives only the storage, so the
// assignment must come first or the old section would be written. Both section parameters deduce
// the same type, so passing a section of a different type does not compile.
template <class TSection, class TSave>
void CopyAndSave(TSection& target, TSection received, Store::PlayerProfile& cache, TSave save,
                 Store::IProfileStorage& storage) {
  target = std::move(received);
  (cache.*save)(storage);
}

}  // namespace

ProfileClientDistributor::ProfileClientDistributor(Store::PlayerProfile& profileCache,
                                                   Store::IProfileStorage& storage)
    : _storage(&storage), _profileCache(&profileCache) {}

// [SECTION] Status callbacks

void ProfileClientDistributor::SubscribeOnce(EProfileApiMessage msg, StatusHandler callback) {
  // An empty handler is refused here, at the caller that passed it; otherwise it would throw only
  // later, when the status arrives and it is invoked.
  if (!callback) throw Lumora::ArgumentNullException("callback");
  // The first registration wins. The refused callback is not queued, so its owner hears nothing of
  // the coming status.
  if (_callbacks.contains(msg)) {
    Debug::LogWarning(Lumora::StringFormat("[{0}] - {1}: There are already subscriber for {2}. Do nothing.",
                                           Name, "SubscribeOnce", Api::ToString(msg)));
    return;
  }
  _callbacks.emplace(msg, std::move(callback));
}

void ProfileClientDistributor::Subscribe(EProfileApiMessage msg, StatusCallback callback) {
  if (!callback.Handler) throw Lumora::ArgumentNullException("callback");
  auto& list = _callbacks2[msg];
  // A capacity of 0 marks a list that has not held anything yet, so the reservation is made once
  // per request type.
  if (list.capacity() == 0) list.reserve(InitialCallbackCapacity);
  bool listed = false;
  // One pass does two jobs: it removes entries whose target was destroyed and looks for an equal
  // one among the rest. A dead entry returns early, so it cannot count as the equal one.
  std::erase_if(list, [&](const StatusCallback& entry) {
    if (entry.HasTarget() && !entry.Target.IsAlive()) return true;
    // Handlers cannot be compared, so equality rests on owner and target. Subscribing again with
    // the same pair but a different handler keeps the old handler.
    if (entry.Owner == callback.Owner && entry.Target == callback.Target) listed = true;
    return false;
  });
  if (!listed) list.push_back(std::move(callback));
}

void ProfileClientDistributor::Unsubscribe(EProfileApiMessage msg, const StatusCallback& callback) {
  if (!callback.Handler) throw Lumora::ArgumentNullException("callback");
  // Using find avoids creating an empty list for a request type nobody subscribed to.
  auto found = _callbacks2.find(msg);
  if (found == _callbacks2.end()) return;
  std::erase_if(found->second, [&](const StatusCallback& entry) {
    return entry.Owner == callback.Owner && entry.Target == callback.Target;
  });
}

void ProfileClientDistributor::StatusMessage(EProfileApiMessage msg, EMessageStatus status) {
  if (auto once = _callbacks.find(msg); once != _callbacks.end()) {
    // The handler is moved out and its entry erased before the call, so it may call SubscribeOnce
    // for the same request type again. With the entry still in place, that registration would be
    // refused.
    StatusHandler handler = std::move(once->second);
    _callbacks.erase(once);
    handler(status);
  }
  // Looked up only after the one-shot handler has run, because that handler may itself have
  // changed the persistent subscriptions.
  auto found = _callbacks2.find(msg);
  if (found == _callbacks2.end()) return;
  // A callback may subscribe or unsubscribe while the list is walked: it walks a copy.
  std::vector<StatusCallback> callbacks = found->second;
  // Because of the copy, an entry removed by an earlier callback is still called in this pass, and
  // one added during it waits for the next status.
  for (const StatusCallback& entry : callbacks) {
    // HasTarget tests the stored instance id, not whether the object lives. That separates a
    // callback that never had a target, which is called, from one whose target is gone, which is
    // removed.
    if (entry.HasTarget()) {
      Platform::EngineObject* target = entry.Target.Get();
      if (target == nullptr) {
        // This erases from the live list while the loop walks the copy, so the iteration stays
        // valid.
        Unsubscribe(msg, entry);
        continue;
      }
      // Only a component with a game object can be skipped as inactive; other targets are called
      // whenever they are alive. A skipped status is not stored, so the component does not receive
      // it after it becomes active.
      const auto* component = dynamic_cast<const Platform::Component*>(target);
      if (component != nullptr && component->gameObject() != nullptr &&
          !component->gameObject()->activeInHierarchy())
        continue;
    }
    entry.Handler(status);
  }
}

// [SECTION] Section syncs

void ProfileClientDistributor::Raise(EProfileClientApiMessage message) {
  OnSyncProfile.Raise(message);
}

void ProfileClientDistributor::SyncInfo(Api::InfoStore info) {
  CopyAndSave(_profileCache->InfoMut(), std::move(info), *_profileCache, &Store::PlayerProfile::SaveInfo,
              *_storage);
  // The received section was moved into the cache, so everything from here on reads the cached
  // one.
  const Store::InfoStore& cached = _profileCache->Info();
  Integrations::CrashReport::SetCustomKey("Date", GeneralDate(Store::ProfileTime::UtcNow()));
  Integrations::CrashReport::SetCustomKey("Player", cached.Name.value_or(std::string()));
  Integrations::CrashReport::SetCustomKey("Uid", std::to_string(cached.Uid));
  if (DeviceProfileId) {
    const std::uint64_t device = DeviceProfileId();
    // DeviceProfileChange is raised before the general sync event, but after the new info is
    // cached and saved, so its listeners can already read the new profile.
    if (cached.Uid != device) {
      Debug::Log(Modules::Profile,
                 Lumora::StringFormat(
                     "[ProfileClientDistributor] - SyncInfo: Received New Profile ID: was:{0} now:{1}",
                     device, cached.Uid));
      DeviceProfileChange.Raise();
    }
  }
  Raise(EProfileClientApiMessage::SyncInfo);
}

void ProfileClientDistributor::SyncStats(Api::StatsStore stats) {
  // Read before the cache is overwritten; afterwards the old and new levels would be the same
  // number.
  const std::uint8_t oldLevel = _profileCache->Stats().Level();
  CopyAndSave(_profileCache->StatsMut(), std::move(stats), *_profileCache, &Store::PlayerProfile::SaveStats,
              *_storage);
  // Replies to these requests replace the stats without counting as progress. If the cache holds
  // level 4 and a Validate reply brings 7, no level-up is reported.
  const bool quiet = IsRequest(EProfileApiMessage::ConnectWithId) ||
                     IsRequest(EProfileApiMessage::ApplyLaunchInGame) ||
                     IsRequest(EProfileApiMessage::Validate);
  if (!quiet) {
    Debug::Log(Modules::Profile, "[ProfileClientDistributor] - SyncStats: " + CurrentRequestName());
    const std::uint8_t level = _profileCache->Stats().Level();
    // Several levels gained at once give one report with the final level: going from 4 to 7
    // reports 7. An equal or lower level reports nothing.
    if (level > oldLevel) {
      Debug::Log(Modules::Profile, "[ProfileClientDistributor] - SyncStats: LevelUp");
      if (auto* notifications = Common::Engine::Game::GameNotificationsManager())
        notifications->SetUserProperty(Common::Engine::FirebaseUserProperties::Level, std::to_string(level));
      // The money amounts are those cached at this moment, so a resources sync that arrives after
      // this one is not reflected in them.
      Integrations::AppsFlyerIntegration::LevelAchieved(level, _profileCache->Resources().HardMoney(),
                                                        _profileCache->Resources().SoftMoney());
    }
  }
  // A failure while scheduling the notification is logged and contained here, so the listeners
  // below still learn of the new stats.
  try {
    UpdateLastLaunchInGameNotificationOnSync();
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
  Raise(EProfileClientApiMessage::SyncStats);
}

// Nothing is compared with the old section here, so this sync behaves the same whatever request it
// answers.
void ProfileClientDistributor::SyncResources(Api::ResourcesStore resources) {
  CopyAndSave(_profileCache->ResourcesMut(), std::move(resources), *_profileCache,
              &Store::PlayerProfile::SaveResources, *_storage);
  Raise(EProfileClientApiMessage::SyncResources);
}

void ProfileClientDistributor::SyncLoot(Api::LootStore loot) {
  CopyAndSave(_profileCache->LootMut(), std::move(loot), *_profileCache, &Store::PlayerProfile::SaveLoot,
              *_storage);
  Raise(EProfileClientApiMessage::SyncLoot);
}

void ProfileClientDistributor::SyncSync(Api::SyncStore sync) {
  CopyAndSave(_profileCache->SyncMut(), std::move(sync), *_profileCache, &Store::PlayerProfile::SaveSync,
              *_storage);
  Raise(EProfileClientApiMessage::SyncSync);
}

void ProfileClientDistributor::SyncCharacters(Api::CharactersStore characters) {
  CopyAndSave(_profileCache->CharactersMut(), std::move(characters), *_profileCache,
              &Store::PlayerProfile::SaveCharacters, *_storage);
  Raise(EProfileClientApiMessage::SyncCharacters);
}

void ProfileClientDistributor::SyncMatches(Api::MatchStore matches) {
  CopyAndSave(_profileCache->MatchesMut(), std::move(matches), *_profileCache,
              &Store::PlayerProfile::SaveMatches, *_storage);
  Raise(EProfileClientApiMessage::SyncMatches);
}

// Must run while the cache still holds the old arsenal, because it takes the old levels from there
// and the new ones from the received section.
void ProfileClientDistributor::ReportEquipmentChanges(const Api::ArsenalStore& received, bool report) {
  const GDI::GDInfo* info = Store::CurrentInfoOrNull();
  // Without game data there is no equipment to look up, so nothing can be compared.
  if (info == nullptr || !report) return;
  Store::ArsenalStore oldArsenal = _profileCache->Arsenal();  // the accessors hand out references
  Store::ArsenalStore newArsenal = received;
  // Gloves and chest armour are each checked at index 1 alone when Arsenal20Enabled holds, and at
  // indices 1 to 3 otherwise, which makes two or six lookups.
  const std::int32_t last = GDI::Arsenal20Enabled(*info) ? 1 : 3;
  for (const GDI::EWear wear : {GDI::EWear::ArmorGlove, GDI::EWear::ArmorChest}) {
    for (std::int32_t index = 1; index <= last; ++index) {
      // The try block sits inside the loop so that one item that fails is logged and the others
      // are still compared. It also keeps the failure from stopping the arsenal from being stored.
      try {
        const GDI::EntityType item = GDI::EntityTypes::GetArmorType(wear, static_cast<std::uint8_t>(index));
        const auto* equipment = item.TypedInfo<GDI::EquipmentInfo>();
        if (equipment == nullptr) continue;
        const bool glove = wear == GDI::EWear::ArmorGlove;
        const std::uint8_t oldLevel = glove ? oldArsenal.Glove(index) : oldArsenal.BodyArmor(index);
        const std::uint8_t newLevel = glove ? newArsenal.Glove(index) : newArsenal.BodyArmor(index);
        // The access locks of the two levels are compared, not the levels: an upgrade from 2 to 3
        // with the same lock on both reports nothing.
        if (equipment->GetUpgradeInfo(oldLevel).AccessLock != equipment->GetUpgradeInfo(newLevel).AccessLock)
          Integrations::Analytics::EquipmentUpdate(*equipment, oldLevel, {});
      } catch (const std::exception& error) {
        Debug::LogException(error);
      }
    }
  }
}

void ProfileClientDistributor::SyncArsenal(Api::ArsenalStore arsenal) {
  const bool report =
      !IsRequest(EProfileApiMessage::ConnectWithId) && !IsRequest(EProfileApiMessage::Validate);
  // Has to come before the next statement, which moves the received arsenal away and overwrites
  // the cached one.
  ReportEquipmentChanges(arsenal, report);
  CopyAndSave(_profileCache->ArsenalMut(), std::move(arsenal), *_profileCache,
              &Store::PlayerProfile::SaveArsenal, *_storage);
  Raise(EProfileClientApiMessage::SyncArsenal);
}

void ProfileClientDistributor::SyncWeapon(Api::WeaponItem weapon) {
  const std::int32_t index = weapon.Index();
  // Checked before the slot is looked up, so an index from the server that matches no slot cannot
  // reach the cached weapons.
  if (!IsWeaponIndex(index)) {
    Debug::LogError(Modules::Profile, "[ProfileClientDistributor] - SyncWeapon: weapon index " +
                                          std::to_string(index) + " is no arsenal slot; dropped");
    return;
  }
  // A reference into the cached arsenal, so the assignment further down updates the slot in place.
  GDI::WeaponData& cached = _profileCache->ArsenalMut().Weapon(index);
  const GDI::WeaponData old = cached;
  const bool report =
      !IsRequest(EProfileApiMessage::ConnectWithId) && !IsRequest(EProfileApiMessage::Validate);
  // A slot whose raw value was 0 held no earlier weapon data to compare with, so filling it is not
  // reported as an update.
  if (report && old.Raw() != 0) Integrations::Analytics::WeaponUpdate(weapon, old);
  cached = weapon.Data();
  // One slot changed, but the whole arsenal section is saved. The event names the single weapon,
  // so listeners waiting for SyncArsenal have to handle this message as well.
  _profileCache->SaveArsenal(*_storage);
  Raise(EProfileClientApiMessage::SyncArsenalWeapon);
}

// Runs after the new quests are cached: the caller passes the old ones as a copy, and the new ones
// are read from the cache.
void ProfileClientDistributor::ReportContractSteps(const Api::QuestsStore& before, bool report) {
  if (!report) return;
  Debug::Log(Modules::Profile, "[ProfileClientDistributor] - SyncQuests: " + CurrentRequestName());
  Store::QuestsStore kept = before;
  Store::QuestsStore& now = _profileCache->QuestsMut();
  using EQuestGroup = GDI::Quests::EQuestGroup;
  for (const EQuestGroup group : {EQuestGroup::Cuba, EQuestGroup::Hotel, EQuestGroup::Airport}) {
    const auto& oldItems = kept.Pack(group).Items;
    const auto& newItems = now.Pack(group).Items;
    // A pack counts as changed when Condition() differs in at least one slot; other differences
    // between the old and new items are ignored.
    bool changed = false;
    for (std::int32_t slot = 0; slot < Store::QuestsStore::SlotsPerPack; ++slot)
      changed = changed || oldItems[slot].Condition() != newItems[slot].Condition();
    if (!changed) continue;
    // Once a pack has changed, each of its active slots is reported, not only the one that
    // differs. If only slot 0 changed while slots 0 and 1 are active, two steps are sent.
    for (std::int32_t slot = 0; slot < Store::QuestsStore::SlotsPerPack; ++slot) {
      if (newItems[slot].IsActive())
        Integrations::Analytics::Contract::Step(newItems[slot].Condition(), group,
                                                static_cast<std::uint8_t>(slot));
    }
  }
}

void ProfileClientDistributor::SyncQuests(Api::QuestsStore quests) {
  // This must be a copy. A reference would show the new quests after the next statement, and no
  // pack would ever look changed.
  const Store::QuestsStore before = _profileCache->Quests();
  CopyAndSave(_profileCache->QuestsMut(), std::move(quests), *_profileCache,
              &Store::PlayerProfile::SaveQuests, *_storage);
  const bool report = !IsRequest(EProfileApiMessage::ConnectWithId) &&
                      !IsRequest(EProfileApiMessage::ContractsReset) &&
                      !IsRequest(EProfileApiMessage::Validate);
  ReportContractSteps(before, report);
  // Runs whether or not the change was reported, so replies to silent requests cancel the stored
  // reset notification too.
  UpdateQuestNotificationOnSync();
  Raise(EProfileClientApiMessage::SyncQuests);
}

// [SECTION] Leaderboards, loot, duplicates

void ProfileClientDistributor::SyncLeaderboard(Api::EntityType id, Api::ScoreResult leaderboard) {
  std::string top;
  for (const auto& row : leaderboard.Top) {
    if (!top.empty()) top += ", ";
    top += row.ToString();
  }
  Debug::Log(Modules::Profile,
             Lumora::StringFormat(
                 "[ProfileClientDistributor]-[SyncLeaderboard] get live leaderboard \ntop: {0}.\nme: {1}",
                 top, leaderboard.Me.ToString()));
  // The leaderboard is neither cached nor saved. Listeners get a reference to this call's own
  // parameter, so one that needs the rows later has to copy them.
  OnSyncLeaderboard.Raise(id, leaderboard);
}

void ProfileClientDistributor::GainedLoot(EGainLootMessageType msg, Api::LootReward lootResult) {
  // The check comes before the insertion, so the queue never exceeds the limit: with 64 records
  // waiting, the next one pushes out the oldest and the count stays at 64.
  if (_gainedLoots.size() >= MaxGainedLoots) {
    Debug::LogWarning("[ProfileClientDistributor] - GainedLoot: " + std::to_string(MaxGainedLoots) +
                      " records wait uncollected; the oldest is dropped");
    _gainedLoots.pop_front();
  }
  // The box type is read before the reward is moved into the record. No event is raised for the
  // new record; it is found by asking GetGainedLoot.
  const GDI::EntityType box = lootResult.Lootbox;
  _gainedLoots.push_back({msg, box, std::move(lootResult)});
}

::Korvane::Profile::GainedLoot ProfileClientDistributor::GetGainedLoot(EGainLootMessageType msgType,
                                                                       GDI::EntityType lootBoxType,
                                                                       bool isStack, bool isPeek) {
  // Both filters must agree, and each has a wildcard: None for the message type and a raw id of 0
  // for the box.
  const auto matches = [&](const ::Korvane::Profile::GainedLoot& record) {
    return (msgType == EGainLootMessageType::None || msgType == record.Msg) &&
           (lootBoxType.RawUid() == 0 || lootBoxType == record.LootBoxType);
  };
  if (isStack) {
    // Walks from newest to oldest, stepping back before each read because end() refers to no
    // element. With OpenBox, AddBox and OpenBox records queued, asking for OpenBox gives the third
    // here and the first in the forward walk.
    for (auto it = _gainedLoots.end(); it != _gainedLoots.begin();) {
      --it;
      if (!matches(*it)) continue;
      ::Korvane::Profile::GainedLoot record = *it;
      // Erasing invalidates the iterator, which is harmless because the record was already copied
      // and the search ends here.
      if (!isPeek) _gainedLoots.erase(it);
      return record;
    }
  } else {
    for (auto it = _gainedLoots.begin(); it != _gainedLoots.end(); ++it) {
      if (!matches(*it)) continue;
      ::Korvane::Profile::GainedLoot record = *it;
      if (!isPeek) _gainedLoots.erase(it);
      return record;
    }
  }
  return {};
}

void ProfileClientDistributor::DuplicateInfo(std::uint64_t uid, Api::ProfileDuplicateData duplicateData) {
  // Raised before Clear(), since clearing first would leave nobody to receive the data. A listener
  // that wants the next duplicate as well has to subscribe again.
  MessageDublicateProfileInfo.Raise(duplicateData);
  MessageDublicateProfileInfo.Clear();
  Debug::Log(
      Modules::Profile,
      Lumora::StringFormat("[ProfileClientDistributor] - DuplicateInfo: uid: {0}, name: {1}, level: {2}", uid,
                           duplicateData.NickName.value_or(std::string()), duplicateData.Level));
}

// [SECTION] Local notifications

void ProfileClientDistributor::UpdateLastLaunchInGameNotificationOnSync() {
  auto* notifications = Common::Engine::Game::GameNotificationsManager();
  const GDI::GDInfo* info = Store::CurrentInfoOrNull();
  const GDI::LocalNotificationInfo* settings = info != nullptr ? info->LocalNotificationInfo() : nullptr;
  if (notifications == nullptr || settings == nullptr) return;  // no notifications on this build or role

  const auto launchParts = _profileCache->StatsMut().LastLaunchTimeInGame().ToParts();
  // The time of day is cut off, so every launch on one day gives the same delivery time and an
  // already scheduled notification can stay.
  const Lumora::DateTime day = *Lumora::DateTime::FromParts(
      launchParts.Year, launchParts.Month, launchParts.Day, 0, 0, 0, 0, Lumora::DateTimeKind::Utc);
  // With 3 days and a delay of 36000 seconds, a launch on the 5th at 18:30 counts from midnight of
  // the 5th and is delivered on the 8th at 10:00. The delay is widened to 64 bits first, because
  // 36000 seconds in ticks does not fit in 32.
  const Lumora::DateTime deliveryAt(
      day.Ticks + settings->DaysToReturnReward * Lumora::DateTime::TicksPerDay +
          std::int64_t{settings->TimeOfDayDelayReceiveNotification} * Lumora::DateTime::TicksPerSecond,
      Lumora::DateTimeKind::Utc);
  const Platform::LocalTime delivery = ToLocalTime(deliveryAt);

  const std::string stored = Platform::Preferences::GetString(ReturnRewardKey);
  // A stored id that does not stand for this delivery time is cancelled and its key deleted. The
  // key's presence further down therefore means that a matching notification is already scheduled.
  if (!notifications->IsActualNotifyByTime(stored, delivery).first) {
    if (!stored.empty()) {
      try {
        // std::stoi throws invalid_argument or out_of_range, both of which are logic errors, so
        // unreadable text skips the cancelling but the key is still deleted.
        const int id = std::stoi(stored);
        if (id >= 0) notifications->CancelNotification(id);
      } catch (const std::logic_error&) {
        // not a number: nothing was scheduled under it
      }
    }
    Platform::Preferences::DeleteKey(ReturnRewardKey);
  }
  if (Platform::Preferences::HasKey(ReturnRewardKey)) return;  // the scheduled one is up to date

  std::optional<std::string> title;
  std::optional<std::string> body;
  if (Common::Engine::Game::LocalizerFunc) {
    title = Common::Engine::Game::LocalizerFunc(settings->ReturnInGameNotifyKeyTitle);
    body = Common::Engine::Game::LocalizerFunc(settings->ReturnInGameNotifyKeyBody);
  }
  // A missing text is logged and becomes an empty string; it does not stop the notification.
  if (!title || !body) {
    Debug::LogError("[ProfileClientDistributor] - UpdateLastLaunchInGameNotificationOnSync: title - " +
                    title.value_or("null") + ", body - " + body.value_or("null"));
  }
  const std::string titleText = title.value_or(std::string());
  const std::string bodyText = body.value_or(std::string());
  const Platform::NotificationPtr notification = notifications->CreateAndSendNotification(
      titleText, bodyText, delivery, settings->ReturnInGameNotifySmallIcon,
      settings->ReturnInGameNotifyLargeIcon);
  Debug::Log(Modules::Profile,
             Lumora::StringFormat("[ProfileClientDistributor] - UpdateLastLaunchInGameNotificationOnSync: "
                                  "Send Notification {0} - {1} - {2}",
                                  titleText, bodyText, LocalTimeText(delivery)));
  // The id is kept only when one was returned. Otherwise the key stays absent and the next stats
  // sync tries to schedule again.
  if (notification != nullptr && notification->Id)
    Platform::Preferences::SetString(ReturnRewardKey, std::to_string(*notification->Id));
}

void ProfileClientDistributor::UpdateQuestNotificationOnSync() {
  const std::string stored = Platform::Preferences::GetString(SpecialResetKey);
  if (stored.empty()) return;
  try {
    const int id = std::stoi(stored);
    if (auto* notifications = Common::Engine::Game::GameNotificationsManager())
      notifications->CancelNotification(id);
    // Reached only when the id was readable and cancelling did not throw, so after a failure the
    // key remains for the next quest sync. Without a notifications manager there is nothing to
    // cancel, but the key is still removed.
    Platform::Preferences::DeleteKey(SpecialResetKey);
  } catch (const std::logic_error&) {
    // not an integer: left as it is
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

}  // namespace Korvane::Profile
