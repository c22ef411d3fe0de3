// Trigger base and match-aware trigger base; see trigger_base.h.
#include "tools/onboarding/trigger_base.h"

#include <fmt/format.h>

#include "battle/host/game_world.h"
#include "battle/world/entities_world.h"
#include "core/state_manager.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/economy/entity_type_triggerable.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::Triggers {

namespace {

// A key that was never written reads as 0, so a trigger without a record counts as not fired.
bool FiredKeySet(const TriggerBase& trigger) {
  return Platform::Preferences::GetInt(trigger.TriggerFiredKey(), 0) == 1;
}

}  // namespace

void TriggerBase::Describe(Platform::ClassBuilder<TriggerBase>& c) {
  c.Name("Korvane.View.Triggers.TriggerBase")
      .Field("IsOneTimeOnScene", &TriggerBase::IsOneTimeOnScene)
      .Field("IsOneTimeForever", &TriggerBase::IsOneTimeForever)
      .Field("Delay", &TriggerBase::Delay)
      .Field("EnabledOn", &TriggerBase::EnabledOn)
      .Field("PlayerLevel", &TriggerBase::PlayerLevel)
      .Field("DisabledOn", &TriggerBase::DisabledOn)
      .Field("_triggerId", &TriggerBase::_triggerId);
}

bool TriggerBase::AlreadyFired() const {
  return FiredKeySet(*this);
}

void TriggerBase::SetAlreadyFired(bool value) {
  // Writes only the stored key. The scene's fire count stays, so clearing the key does not lift
  // the once-on-scene rule.
  Platform::Preferences::SetInt(TriggerFiredKey(), value ? 1 : 0);
}

std::string TriggerBase::ClassName() const {
  const Platform::ClassInfo* info = Platform::ComponentCatalogue().ClassOf(*this);
  if (info == nullptr) return "TriggerBase";
  const std::string& full = info->FullName();
  const std::size_t dot = full.rfind('.');
  // Keeps the part after the last dot: "Korvane.View.Triggers.TriggerBase" becomes "TriggerBase".
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

// While session 0 exists the level comes from the battle's player record alone, and a missing
// player gives 0 rather than the profile's level. Outside battle the cached profile decides, again
// with 0 when there is none.
std::int32_t TriggerBase::CurrentPlayerLevel() {
  if (Battle::EntitiesWorld::SessionExists(0)) {
    const Battle::GameWorld* world = Battle::GameWorld::Current();
    Battle::PlayerData data;
    if (world != nullptr && !world->LocalPlayerId().IsNull() &&
        Battle::EntitiesWorld::TryGetPlayerData(
            Battle::EntitiesWorld::GetPlayerFromId(world->LocalPlayerId()), data, 0)) {
      return data.Level;
    }
    return 0;
  }
  const Profile::Store::PlayerProfile* profile = View::UI::LobbyRoot::ProfileCache();
  return profile != nullptr ? profile->Stats().Level() : 0;
}

bool TriggerBase::CheckFire() {
  if (IsOneTimeOnScene && _fireCount > 0) return false;
  if (IsOneTimeForever && FiredKeySet(*this)) return false;
  // An unset or destroyed trigger imposes no condition. Only fires in this scene count here, while
  // DisabledOn below also honours the stored key, so a fire kept from an earlier run still blocks.
  if (const TriggerBase* enabledOn = EnabledOn.Get(); enabledOn != nullptr && enabledOn->_fireCount == 0) {
    return false;
  }
  if (const TriggerBase* disabledOn = DisabledOn.Get();
      disabledOn != nullptr && (FiredKeySet(*disabledOn) || disabledOn->_fireCount > 0)) {
    return false;
  }
  // A range of 0 to 0 means no level rule, and the level is not even looked up. Otherwise both
  // ends are included: 3 to 5 admits levels 3, 4 and 5.
  if (PlayerLevel.Min() == 0 && PlayerLevel.Max() == 0) return true;
  const std::int32_t level = CurrentPlayerLevel();
  return PlayerLevel.Min() <= level && level <= PlayerLevel.Max();
}

// The rules are checked when the fire is requested and not again when the delay ends, so a
// DisabledOn trigger that fires during the wait does not cancel it.
void TriggerBase::Fire() {
  if (!CheckFire()) return;
  if (Delay <= 0.0f) {
    DoFire();
    return;
  }
  if (_delayPending) return;  // dropped, not queued
  // With a delay of 2 requested at time 10, the fire is due at 12 and requests in between change
  // nothing.
  _delayPending = true;
  _delayDueTime = Platform::Clock::Default().Time() + static_cast<double>(Delay);
}

void TriggerBase::ManualFire() {
  // Ignores the rules and the delay. A wait already running is not cancelled, so its fire still
  // follows.
  DoFire();
}

void TriggerBase::Update() {
  // The wait is kept here rather than in a task so that a destroyed trigger simply never runs it.
  if (_delayPending && Platform::Clock::Default().Time() >= _delayDueTime) {
    // Cleared before firing so that a subscriber which requests this trigger again can start a new
    // wait.
    _delayPending = false;
    DoFire();
  }
  OnUpdate();
}

void TriggerBase::DoFire() {
  if (_firing) {
    // Combinators listing each other (or themselves) with no delay and no once rule would recurse
    // without end.
    Platform::LogOutput::Log(
        Platform::LogType::Warning,
        fmt::format("[TriggerBase]-[Fire] Trigger {} at {} requested again while firing; dropped",
                    ClassName(), name()),
        this);
    return;
  }
  _firing = true;
  // Counted before the subscribers run, so a trigger they fire that names this one in EnabledOn
  // already sees it as fired.
  ++_fireCount;
  Platform::LogOutput::Log(
      Platform::LogType::Log,
      fmt::format("[TriggerBase]-[Fire] Trigger {} at {}, count {}, subscribers {}, frame {}", ClassName(),
                  name(), _fireCount, Fired.Describe(), Platform::Clock::Default().FrameCount()),
      this);
  // A subscriber may destroy this trigger; the key text is taken before they run.
  const bool writeKey = IsOneTimeForever;
  const std::string firedKey = writeKey ? TriggerFiredKey() : std::string();
  Fired.Trigger();
  // Written after the subscribers, so they still read the old value. A throwing subscriber does
  // not prevent it, since the event catches each exception.
  if (writeKey) Platform::Preferences::SetInt(firedKey, 1);
  _firing = false;
}

void MatchTriggerBase::Describe(Platform::ClassBuilder<MatchTriggerBase>& c) {
  c.Name("Korvane.View.Triggers.MatchTriggerBase")
      .Base<TriggerBase>()
      .Field("MatchId", &MatchTriggerBase::MatchId)
      .Field("MatchPlayerCount", &MatchTriggerBase::MatchPlayerCount)
      .Field("EntityType", &MatchTriggerBase::EntityType);
}

void MatchTriggerBase::Fire() {
  // A request that fails the match rules stops here, before the base could start a delay.
  if (CheckFire()) TriggerBase::Fire();
}

bool MatchTriggerBase::CheckFire() {
  if (!TriggerBase::CheckFire()) return false;
  // The base rules come first and spare these lookups when they fail. The three conditions only
  // read state and must all hold.
  const bool match = MatchCondition();
  const bool entity = EntityCondition();
  const bool count = PlayerCountCondition();
  return match && entity && count;
}

bool MatchTriggerBase::MatchCondition() const {
  // A default id means any match. During a battle the session's match is compared; outside one,
  // the last match the state manager remembers.
  if (MatchId == GDI::EntityType()) return true;
  if (Battle::EntitiesWorld::SessionExists(0)) {
    return Battle::EntitiesWorld::GetGameSession(0).MatchId() == MatchId;
  }
  return Common::Engine::StateManager::LastMatchId() == MatchId.RawUid();
}

// Climbs from this object to the root, and the nearest component that supplies an entity type
// decides. If its type differs the answer is false, even when an object further up would match.
bool MatchTriggerBase::EntityCondition() const {
  if (EntityType == GDI::EntityType()) return true;
  for (const Platform::Transform* t = transform(); t != nullptr; t = t->parent()) {
    std::vector<Platform::Component*> components;
    t->gameObject()->GetComponents(components);
    for (Platform::Component* component : components) {
      if (const auto* provider = dynamic_cast<const IEntityTypeTriggerable*>(component)) {
        return provider->GetEntityType() == EntityType;
      }
    }
  }
  // A type was asked for, but nothing up the hierarchy supplies one.
  return false;
}

bool MatchTriggerBase::PlayerCountCondition() const {
  // -1 switches the rule off, whereas 0 is a real condition: it holds only before the first match
  // is played. Without a profile any count fails.
  if (MatchPlayerCount == -1) return true;
  const Profile::Store::PlayerProfile* profile = View::UI::LobbyRoot::ProfileCache();
  if (profile == nullptr) return false;
  // Compared in 64 bits: a negative count never equals an unsigned number of matches.
  return static_cast<std::int64_t>(profile->Stats().MatchPlayed()) ==
         static_cast<std::int64_t>(MatchPlayerCount);
}

}  // namespace Korvane::View::Triggers
