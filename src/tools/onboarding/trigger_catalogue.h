// The concrete onboarding triggers: combinators; lobby window and button triggers; arsenal triggers on the
// profile; battle event triggers; battle state triggers polling the local pawn once per frame; advice
// triggers with their own rate limit. Each watches one kind of event and requests Fire of its base.
// Subscriptions to other objects are removed when the trigger goes. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/shoot_point_id.h"
#include "framework/event.h"
#include "gamedata/perk_settings.h"
#include "platform/ui_selectable.h"
#include "tools/onboarding/onboarding_hooks.h"
#include "tools/onboarding/trigger_base.h"

namespace Lumora::UI {
class UIWindow;
}

namespace Korvane::View::Triggers {

// [SECTION] Combinators

class CombinatorTrigger : public MatchTriggerBase {
 public:
  // Subscriptions are made per entry, not per trigger: with {a, a} one firing of a calls
  // OnListedFired twice. An empty list gives an AllTrigger nothing to complete, so it does not
  // fire.
  std::vector<Platform::ObjectRef<TriggerBase>> Triggers;

 protected:
  void Awake() override;
  void OnDestroy() override;
  virtual void OnListedFired() = 0;

 private:
  // Keeps the source beside its token, because a token can be handed back only to the event that
  // issued it, and the source may be gone by then.
  struct Subscription {
    Platform::ObjectRef<TriggerBase> Source;
    SafeEvent::Token Token = 0;
  };
  std::vector<Subscription> _subscriptions;
};

class AllTrigger : public CombinatorTrigger {
 public:
  static void Describe(Platform::ClassBuilder<AllTrigger>& c);

 protected:
  // Requests Fire once the whole list has fired: with {a, b}, a alone is not enough and the later
  // b completes it.
  void OnListedFired() override;
};

class AnyTrigger : public CombinatorTrigger {
 public:
  static void Describe(Platform::ClassBuilder<AnyTrigger>& c);

 protected:
  // Requests on every call and leaves refusals to Fire. A request that comes back round while this
  // trigger is still firing is dropped there, which ends loops of combinators.
  void OnListedFired() override { Fire(); }
};

// [SECTION] Window and button triggers

class OpenWindowTrigger : public MatchTriggerBase {
 public:
  Platform::ObjectRef<Lumora::UI::UIWindow> Window;
  // Fires on every n-th opening, counted in a stored counter that outlives the scene: with 3, a
  // stored 5 makes the next opening the sixth, which fires. 0 fires on none.
  std::uint32_t FireOnOpenCount = 1;

  static void Describe(Platform::ClassBuilder<OpenWindowTrigger>& c);

 protected:
  void Awake() override;
  void OnUpdate() override;

 private:
  // Turns the polled open state into an edge, so a window that stays open counts as one opening.
  bool _wasOpen = false;
  // An opening seen in one frame is requested in a later one; this flag and _requestFrame carry it
  // across.
  bool _fireNextFrame = false;
  std::int64_t _requestFrame = 0;
};

class FirstTimeOpenWindowTrigger : public MatchTriggerBase {
 public:
  static void Describe(Platform::ClassBuilder<FirstTimeOpenWindowTrigger>& c);

 protected:
  void Awake() override;
  void OnUpdate() override;

 private:
  Platform::ObjectRef<Lumora::UI::UIWindow> _window;
};

class ChangeWindowTrigger : public MatchTriggerBase {
 public:
  Platform::ObjectRef<Lumora::UI::UIWindow> From;
  Platform::ObjectRef<Lumora::UI::UIWindow> To;

  static void Describe(Platform::ClassBuilder<ChangeWindowTrigger>& c);

 protected:
  void OnUpdate() override;

 private:
  // Remembers that From was seen open. To being open counts only after that, and the flag outlasts
  // a request: two frames with To open give two requests.
  bool _fromWasOpen = false;
};

// The watch of the two do-not triggers: played seconds since the last reset, kept under the time key
// while the trigger is disabled.
class AbsenceTrigger : public MatchTriggerBase {
 public:
  // The limit must be exceeded, not just reached: a watch begun at 1000 does not fire at 1300 and
  // does at 1301.
  std::uint32_t Time = 300;  // played seconds

  // Absence can recur within one scene, so the once rule is lifted here, before any configured
  // value is applied.
  AbsenceTrigger() { IsOneTimeOnScene = false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  // Resets the watch (the window was seen open, the button pressed).
  void Reset();
  virtual bool Watching() const = 0;
  // Polled counterpart of Reset. The window trigger overrides it because it has to look at the
  // window; the button trigger keeps false and is told by its click listener.
  virtual bool ResetsNow() { return false; }

 private:
  // Played time at which the watch began. It is unsigned, so a start ahead of the profile's time
  // has to be taken as a reset: 20 - 1301 would wrap to 4294966015 and pass any usual limit.
  std::uint32_t _last = 0;
  bool _running = false;
  // Runs on the game clock, unlike Time and _last, which are in played seconds; the two must not
  // be mixed.
  double _nextCheck = 0.0;  // game seconds
};

class DoNotOpenWindowTrigger : public AbsenceTrigger {
 public:
  Platform::ObjectRef<Lumora::UI::UIWindow> Window;

  static void Describe(Platform::ClassBuilder<DoNotOpenWindowTrigger>& c);

 protected:
  void Awake() override;
  // Ends the watch with the window: one that has been destroyed can no longer be opened, so its
  // absence says nothing.
  bool Watching() const override { return Window.IsAlive(); }
  bool ResetsNow() override;
};

class DoNotPressButtonTrigger : public AbsenceTrigger {
 public:
  Platform::ObjectRef<Platform::Button> Button;

  static void Describe(Platform::ClassBuilder<DoNotPressButtonTrigger>& c);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool Watching() const override { return Button.IsAlive(); }

 private:
  Platform::UIEvent<>::Token _listener = 0;
};

class PressButtonTrigger : public MatchTriggerBase {
 public:
  Platform::ObjectRef<Platform::Button> Button;

  static void Describe(Platform::ClassBuilder<PressButtonTrigger>& c);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Held between OnEnable and OnDisable, so clicks on the button while the trigger is disabled are
  // not heard.
  Platform::UIEvent<>::Token _listener = 0;
};

// [SECTION] Arsenal triggers

class GetWeaponTrigger : public MatchTriggerBase {
 public:
  GDI::EntityType Weapon;
  // False asks for absence: a request on every frame in which the weapon is not owned. A type
  // without an arsenal slot gives no request even with true.
  bool CheckWeaponPresent = false;

  static void Describe(Platform::ClassBuilder<GetWeaponTrigger>& c);

 protected:
  void OnUpdate() override;
};

class GetWeaponUpgradeTrigger : public MatchTriggerBase {
 public:
  GDI::EntityType Weapon;
  // Owning the weapon is not enough for true: a body level alone does not count as an upgrade, a
  // stock level does.
  bool CheckUpgradePresent = false;

  static void Describe(Platform::ClassBuilder<GetWeaponUpgradeTrigger>& c);

 protected:
  void OnUpdate() override;
};

// [SECTION] Battle event triggers

class StartMatchTrigger : public MatchTriggerBase {
 public:
  static void Describe(Platform::ClassBuilder<StartMatchTrigger>& c);

 protected:
  // Runs after the fields have been configured and so overrides a configured false: a match starts
  // once per scene.
  void Awake() override { IsOneTimeOnScene = true; }
  void Start() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  std::int64_t _startFrame = -1;
  bool _waited = false;
  OwnedSubscription<Platform::Entity> _ready;  // the world view may go first
};

class KillTrigger : public MatchTriggerBase {
 public:
  // Fires on exactly this kill and not on later ones: with 2, the second kill fires and the third
  // does not.
  std::uint32_t Count = 1;

  static void Describe(Platform::ClassBuilder<KillTrigger>& c);
  std::int32_t Kills() const { return _kills; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Platform::Entity _localPlayer;
  std::int32_t _kills = 0;
  OwnedSubscription<Platform::Entity, Platform::Entity, Battle::Entities::MobDeathEvent> _died;
};

class ShootTrigger : public MatchTriggerBase {
 public:
  enum class ShootSide : std::int32_t { Enemy = 0, Ally = 1 };
  ShootSide Side = ShootSide::Enemy;

  static void Describe(Platform::ClassBuilder<ShootTrigger>& c);
  std::size_t SubscribedViews() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool Applicable(std::int32_t team) const {
    // Enemy means every team but the local one. With _localTeam 0, team 1 passes for Enemy and
    // team 0 for Ally, so _localTeam must be known before a mob is judged.
    return Side == ShootSide::Enemy ? team != _localTeam : team == _localTeam;
  }
  // Subscribes to the shots of one mob's view; used both for mobs already there at the start and
  // for those that spawn later.
  void Watch(Platform::Entity mob);

  std::int32_t _localTeam = 0;
  // One entry per watched view. Views may be destroyed before the trigger, and their entries must
  // then not reach back to them.
  std::vector<OwnedSubscription<>> _views;
  OwnedSubscription<Platform::Entity, Platform::Entity, Battle::GameModes::MobSpawnEvent> _spawned;
};

class FlareTrigger : public MatchTriggerBase {
 public:
  static void Describe(Platform::ClassBuilder<FlareTrigger>& c);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  OwnedSubscription<> _show;
};

// [SECTION] Battle state triggers

// The local pawn's components, once per frame; a frame without a pawn changes nothing.
class PawnStateTrigger : public MatchTriggerBase {
 protected:
  void Start() override;
  // Final, so that the pawn lookup and the skipping of frames without a pawn stay in one place;
  // derived triggers put their check in OnPawn.
  void OnUpdate() final;
  virtual void OnPawn(const Battle::Entities::MobData& mob, Platform::Entity pawn,
                      Platform::EntityManager& manager) = 0;

  Battle::Entities::PlayerId _localId;
};

class BattleStateTrigger : public PawnStateTrigger {
 public:
  enum class BattleStates : std::int32_t { Aim = 0, Cover = 1 };
  // A value outside the two disables the trigger with a single log line.
  BattleStates State = BattleStates::Aim;

  static void Describe(Platform::ClassBuilder<BattleStateTrigger>& c);

 protected:
  void OnPawn(const Battle::Entities::MobData& mob, Platform::Entity, Platform::EntityManager&) override;

 private:
  // State at the previous reading. Holding the aim fires once; it has to be released and taken
  // again for another.
  bool _last = false;
};

class MoveTrigger : public PawnStateTrigger {
 public:
  static void Describe(Platform::ClassBuilder<MoveTrigger>& c);

 protected:
  void OnPawn(const Battle::Entities::MobData&, Platform::Entity pawn,
              Platform::EntityManager& manager) override;

 private:
  // The trigger fires when a move ends, so it needs to know that the previous reading was a moving
  // one.
  bool _wasMoving = false;
};

class ZoomLevelTrigger : public PawnStateTrigger {
 public:
  float ZoomLevel = 0.5f;

  static void Describe(Platform::ClassBuilder<ZoomLevelTrigger>& c);

 protected:
  void OnPawn(const Battle::Entities::MobData& mob, Platform::Entity, Platform::EntityManager&) override;

 private:
  // Starts at 0, so a first reading at or above ZoomLevel already counts as crossing upwards. From
  // 0.3 to 0.7 crosses 0.5; from 0.5 to 0.7 does not.
  float _previous = 0.0f;
};

class HealthLostTrigger : public PawnStateTrigger {
 public:
  float HealthLevel = 0.5f;

  static void Describe(Platform::ClassBuilder<HealthLostTrigger>& c);

 protected:
  void OnPawn(const Battle::Entities::MobData& mob, Platform::Entity, Platform::EntityManager&) override;

 private:
  // The largest int32, so an ordinary first reading lies below it. Below HealthLevel each further
  // drop fires, not just the crossing.
  std::int32_t _last = 2147483647;
};

class HealthRestoreTrigger : public PawnStateTrigger {
 public:
  enum class RestoreTypes : std::int32_t { Health = 0, Armor = 1 };
  RestoreTypes Type = RestoreTypes::Health;

  static void Describe(Platform::ClassBuilder<HealthRestoreTrigger>& c);

 protected:
  void OnPawn(const Battle::Entities::MobData& mob, Platform::Entity, Platform::EntityManager&) override;

 private:
  // The largest int32, so the first reading cannot pass for a rise and merely sets the base for
  // the next one.
  std::int32_t _last = 2147483647;
};

class UsePerkTrigger : public MatchTriggerBase {
 public:
  GDI::Perks::BuffKind Type = GDI::Perks::BuffKind::None;

  static void Describe(Platform::ClassBuilder<UsePerkTrigger>& c);

 protected:
  void Awake() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  Platform::Entity _pawn;
  // Limits the trigger to one firing per pawn life while the perk stays active; a spawn gives it a
  // new pawn to follow.
  GDI::Perks::BuffKind _last = GDI::Perks::BuffKind::None;
  OwnedSubscription<Platform::Entity, Platform::Entity> _spawned;
};

class TargetInScopeTrigger : public MatchTriggerBase {
 public:
  // Size and scope are both required: a target of 0.7 outside the scope does not fire.
  float ScreenSpaceSize = 0.6f;
  float ScopeCenterDistance = 0.5f;

  static void Describe(Platform::ClassBuilder<TargetInScopeTrigger>& c);

 protected:
  void Start() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  Platform::ObjectRef<Platform::Component> _hud;
  std::uint8_t _localTeam = 0;
  OwnedSubscription<Platform::Entity, Platform::Entity> _spawned;
};

// [SECTION] Advice triggers

class AdviceMoveTrigger : public TriggerBase {
 public:
  float TimeWithoutAction = 30.0f;  // seconds
  float FireTimeout = 10.0f;        // seconds

  static void Describe(Platform::ClassBuilder<AdviceMoveTrigger>& c);
  bool CheckFire() override;

 protected:
  void Start() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  Platform::Entity LocalPawn(const Battle::Entities::MobData*& mob) const;

  Platform::Entity _localPlayer;
  float _actionTime = 0.0f;
  float _idleClock = 0.0f;
  Battle::Movement::ShootPointId _lastHitPoint;
  // Hits taken at _lastHitPoint. The second one at the same point brings the advice, without
  // waiting for the idle time.
  std::int32_t _hitsInRow = 0;
  double _nextAdvice = 0.0;
  OwnedSubscription<Platform::Entity, Platform::Entity, Battle::Entities::HitComponent> _hit;
  OwnedSubscription<Platform::Entity, Platform::Entity, Battle::Entities::MobDeathEvent> _died;
};

class AdviceUseMedkitTrigger : public TriggerBase {
 public:
  float HealthLevel = 0.4f;
  float FireTimeout = 10.0f;  // seconds

  static void Describe(Platform::ClassBuilder<AdviceUseMedkitTrigger>& c);
  bool CheckFire() override;

 protected:
  void Start() override;
  void OnUpdate() override;

 private:
  Battle::Entities::PlayerId _localId;
  // Earliest time of the next advice. With a timeout of 10 s, low health 5 s after an advice is
  // passed over and 10.1 s after it is reported again.
  double _nextAdvice = 0.0;
};

}  // namespace Korvane::View::Triggers
