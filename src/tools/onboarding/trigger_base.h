// The base of the onboarding triggers: the authored once rules and conditions that decide whether a
// requested firing happens, the optional delay, the firing with its log line and its subscribers, and the
// small state kept in the preferences under "Trigger_<id>_…" keys (32-bit values, never deleted).
// MatchTriggerBase adds the match, entity-type and played-matches conditions. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gamedata/entity_type.h"
#include "gamedata/small_value_records.h"
#include "platform/component.h"
#include "tools/onboarding/safe_event.h"

namespace Korvane::View::Triggers {

class TriggerBase : public Platform::MonoBehaviour {
 public:
  // [SECTION] Authored
  bool IsOneTimeOnScene = true;
  bool IsOneTimeForever = false;
  float Delay = 0.1f;  // game seconds; 0 or less fires within the request
  Platform::ObjectRef<TriggerBase> EnabledOn;
  GDI::RangeIntRecord PlayerLevel{0, 0};  // inclusive; (0, 0) is any level
  Platform::ObjectRef<TriggerBase> DisabledOn;
  std::string _triggerId;  // a lower-case GUID text, unique among the triggers of the scenes

  static void Describe(Platform::ClassBuilder<TriggerBase>& c);

  // [SECTION] Requests
  // Fires when CheckFire passes: at once, or after Delay (a request while one waits is dropped).
  virtual void Fire();
  virtual bool CheckFire();
  // Fires at once, bypassing the conditions and the delay.
  void ManualFire();

  // [SECTION] State
  SafeEvent Fired;
  const std::string& TriggerId() const { return _triggerId; }
  std::int32_t FireCount() const { return _fireCount; }
  void SetFireCount(std::int32_t value) { _fireCount = value; }
  std::string TriggerFiredKey() const { return Key("_fired"); }
  std::string TriggerCounterKey() const { return Key("_counter"); }
  std::string Key(const char* suffix) const { return "Trigger_" + _triggerId + suffix; }
  bool AlreadyFired() const;
  void SetAlreadyFired(bool value);
  bool IsDelayPending() const { return _delayPending; }
  // The class name the log line shows ("KillTrigger").
  std::string ClassName() const;

  // The player level the conditions test: the local battle player's while the client session exists,
  // else the profile's; 0 without either.
  static std::int32_t CurrentPlayerLevel();

 protected:
  // The per-frame step of a concrete trigger; the base's Update runs a due delayed firing first.
  virtual void OnUpdate() {}

 private:
  void Update() final;
  void DoFire();

  std::int32_t _fireCount = 0;
  bool _delayPending = false;
  double _delayDueTime = 0.0;  // game seconds
  bool _firing = false;        // a request reaching the trigger while it fires is a loop
};

class MatchTriggerBase : public TriggerBase {
 public:
  GDI::EntityType MatchId;             // empty: any match
  std::int32_t MatchPlayerCount = -1;  // -1: any number of played matches
  GDI::EntityType EntityType;          // empty: any card

  static void Describe(Platform::ClassBuilder<MatchTriggerBase>& c);

  void Fire() override;
  bool CheckFire() override;

 private:
  bool MatchCondition() const;
  bool EntityCondition() const;
  bool PlayerCountCondition() const;
};

}  // namespace Korvane::View::Triggers
