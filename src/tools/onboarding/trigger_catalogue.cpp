// The concrete onboarding triggers; see trigger_catalogue.h.
#include "tools/onboarding/trigger_catalogue.h"

#include <algorithm>
#include <limits>

#include "battle/world/buff_records.h"
#include "battle/world/move_data.h"
#include "framework/logger.h"
#include "platform/clock.h"
#include "platform/ecs_entity_manager.h"
#include "platform/game_object.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "profile/store/player_profile.h"
#include "tools/onboarding/onboarding_battle.h"
#include "ui/lobby/shell/lobby_root.h"
#include "uikit/widgets/ui_manager.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::Triggers {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using Battle::Entities::PlayerId;
using Platform::Entity;

namespace {

// Null while the lobby root caches no profile, so callers test the result at each use instead of
// keeping it.
const Profile::Store::PlayerProfile* Profile() {
  return View::UI::LobbyRoot::ProfileCache();
}

bool HasProfileName() {
  const Profile::Store::PlayerProfile* profile = Profile();
  return profile != nullptr && profile->Info().Name.has_value() && !profile->Info().Name->empty();
}

// Game time in seconds, so timeouts measured with it stand still while the time scale is 0.
double Now() {
  return Platform::Clock::Default().Time();
}

// The arsenal's own weapon slots and temporary ones; any other element is not owned (never read).
bool IsArsenalIndex(std::int32_t index) {
  return (index >= 1 && index < Profile::Store::ArsenalStore::WeaponsCount) ||
         (index >= Profile::Store::ArsenalStore::TempWeaponStartIndex &&
          index < Profile::Store::ArsenalStore::TempWeaponStartIndex +
                      Profile::Store::ArsenalStore::TempWeaponsCount);
}

bool OwnsWeapon(const Profile::Store::PlayerProfile& profile, std::int32_t index) {
  // The range test comes first and short-circuits, so WeaponExists is not called with an index
  // outside the arsenal.
  return IsArsenalIndex(index) && profile.Arsenal().WeaponExists(index);
}

void EngineError(const std::string& text, const void* context) {
  Platform::LogOutput::Log(Platform::LogType::Error, text, context);
}

}  // namespace

// [SECTION] Combinators

void CombinatorTrigger::Awake() {
  // Each live entry gets a subscription of its own, so a trigger listed twice calls OnListedFired
  // twice for one firing. The reference is kept next to the token because the token belongs to
  // that trigger's event.
  for (const Platform::ObjectRef<TriggerBase>& listed : Triggers) {
    TriggerBase* source = listed.Get();
    if (source == nullptr) continue;
    _subscriptions.push_back({listed, source->Fired.Add(this, [this] { OnListedFired(); })});
  }
}

void CombinatorTrigger::OnDestroy() {
  for (const Subscription& s : _subscriptions) {
    // A source can be destroyed before the combinator; Get then gives null and there is nothing to
    // leave. On a source that is still alive the removal matters, because its callback captures
    // this.
    if (TriggerBase* source = s.Source.Get()) source->Fired.Remove(s.Token);
  }
  _subscriptions.clear();
}

void AllTrigger::Describe(Platform::ClassBuilder<AllTrigger>& c) {
  // Triggers is inherited, so its address has the base class's member pointer type; the cast turns
  // it into one of AllTrigger, the class being described.
  c.Name("Korvane.View.Triggers.AllTrigger")
      .Base<MatchTriggerBase>()
      .Field("Triggers",
             static_cast<std::vector<Platform::ObjectRef<TriggerBase>> AllTrigger::*>(&AllTrigger::Triggers));
}

void AllTrigger::OnListedFired() {
  if (Triggers.empty()) return;
  for (const Platform::ObjectRef<TriggerBase>& listed : Triggers) {
    // The listed triggers may fire in any order, and their counts are not reset here. With two
    // entries the request goes out when the second of them has fired, and again on each later
    // firing of either, where the once rules decide. An entry that is unset or destroyed keeps
    // this trigger from firing.
    const TriggerBase* t = listed.Get();
    if (t == nullptr || t->FireCount() <= 0) return;
  }
  Fire();
}

void AnyTrigger::Describe(Platform::ClassBuilder<AnyTrigger>& c) {
  c.Name("Korvane.View.Triggers.AnyTrigger")
      .Base<MatchTriggerBase>()
      .Field("Triggers",
             static_cast<std::vector<Platform::ObjectRef<TriggerBase>> AnyTrigger::*>(&AnyTrigger::Triggers));
}

// [SECTION] Window and button triggers

void OpenWindowTrigger::Describe(Platform::ClassBuilder<OpenWindowTrigger>& c) {
  c.Name("Korvane.View.Triggers.OpenWindowTrigger")
      .Base<MatchTriggerBase>()
      .Field("Window", &OpenWindowTrigger::Window)
      .Field("FireOnOpenCount", &OpenWindowTrigger::FireOnOpenCount);
}

void OpenWindowTrigger::Awake() {
  if (!Window.IsAlive()) Window = gameObject()->GetComponentInParent<Lumora::UI::UIWindow>();
  if (!Window.IsAlive()) {
    Lumora::Utils::Logger::Debug::LogError("There is no window to trigger!", this);
    SetEnabled(false);
  }
}

void OpenWindowTrigger::OnUpdate() {
  // A request noted in an earlier frame is served before the window is looked at, so it still goes
  // out when the window has closed in between. Fire tests the conditions again, and Delay comes on
  // top of this frame.
  if (_fireNextFrame && Platform::Clock::Default().FrameCount() > _requestFrame) {
    _fireNextFrame = false;
    Fire();
  }
  if (!OnboardingWindows::IsOpened(Window.Get())) {
    _wasOpen = false;
    return;
  }
  if (_wasOpen || !HasProfileName()) return;  // without a name the opening is counted later
  // An opening refused by the conditions is not counted, yet _wasOpen is still set below, so it is
  // not tried again until the window has closed.
  if (CheckFire()) {
    // The counter comes from a file: saturate it, and take the remainder in 64 bits.
    const std::string key = TriggerCounterKey();
    // The addition is done in 64 bits, so a stored 2147483647 becomes 2147483648 and is cut back
    // to 2147483647 instead of overflowing.
    const std::int64_t n = std::min<std::int64_t>(std::int64_t{Platform::Preferences::GetInt(key, 0)} + 1,
                                                  std::numeric_limits<std::int32_t>::max());
    const std::int64_t every = FireOnOpenCount;
    // With FireOnOpenCount 3, a once-on-scene trigger fires at opening 3 alone, any other at 3, 6,
    // 9 and so on. The count lives in the preferences, so openings of earlier runs are included.
    // Zero is tested first because the remainder would divide by it.
    const bool fires = IsOneTimeOnScene ? n == every : every != 0 && n % every == 0;
    if (fires) {
      _fireNextFrame = true;
      _requestFrame = Platform::Clock::Default().FrameCount();
    }
    Platform::Preferences::SetInt(key, static_cast<std::int32_t>(n));
  }
  _wasOpen = true;
}

void FirstTimeOpenWindowTrigger::Describe(Platform::ClassBuilder<FirstTimeOpenWindowTrigger>& c) {
  c.Name("Korvane.View.Triggers.FirstTimeOpenWindowTrigger").Base<MatchTriggerBase>();
}

void FirstTimeOpenWindowTrigger::Awake() {
  // OnUpdate requests a firing in each frame the window is open, so the once rule is forced on,
  // whatever was authored, to let one through.
  IsOneTimeOnScene = true;
  _window = gameObject()->GetComponentInParent<Lumora::UI::UIWindow>();
  if (!_window.IsAlive()) {
    Lumora::Utils::Logger::Debug::LogError("There is no window to trigger!", this);
    SetEnabled(false);
    return;
  }
  // The key is read here and not in OnUpdate, so writing it does not cut off the instance that
  // wrote it; it holds back later instances with the same id.
  if (Platform::Preferences::GetInt(Key("_window_state"), 0) == 1) SetEnabled(false);
}

void FirstTimeOpenWindowTrigger::OnUpdate() {
  if (!OnboardingWindows::IsOpened(_window.Get()) || !HasProfileName()) return;
  Fire();
  Platform::Preferences::SetInt(Key("_window_state"), 1);
}

void ChangeWindowTrigger::Describe(Platform::ClassBuilder<ChangeWindowTrigger>& c) {
  c.Name("Korvane.View.Triggers.ChangeWindowTrigger")
      .Base<MatchTriggerBase>()
      .Field("From", &ChangeWindowTrigger::From)
      .Field("To", &ChangeWindowTrigger::To);
}

void ChangeWindowTrigger::OnUpdate() {
  if (OnboardingWindows::IsOpened(From.Get())) {
    // From being open arms the trigger. If To is open when From is first seen closed, Fire is
    // requested; a frame with both closed disarms it. While To stays open the flag stays set and
    // the request repeats, leaving the once rules and the delay to limit it.
    _fromWasOpen = true;
  } else if (_fromWasOpen && OnboardingWindows::IsOpened(To.Get())) {
    Fire();
  } else {
    _fromWasOpen = false;
  }
}

void AbsenceTrigger::OnEnable() {
  const Profile::Store::PlayerProfile* profile = Profile();
  const std::uint32_t now = profile != nullptr ? profile->Stats().TimeInGame : 0;
  const std::string key = Key("_time_in_game");
  // _last is the profile's game time at the latest reset or firing, carried over from the previous
  // enable. HasKey tells a stored 0 from no key; without a key the absence is counted from now.
  _last = Platform::Preferences::HasKey(key) ? static_cast<std::uint32_t>(Platform::Preferences::GetInt(key))
                                             : now;
  _running = true;
  _nextCheck = Now();  // the watch evaluates at once, then every second
}

void AbsenceTrigger::OnDisable() {
  if (!_running) return;
  _running = false;
  // The unsigned time goes through a signed 32-bit value and comes back unchanged: 3000000000 is
  // written as -1294967296, and OnEnable casts it back to 3000000000.
  Platform::Preferences::SetInt(Key("_time_in_game"), static_cast<std::int32_t>(_last));
}

void AbsenceTrigger::Reset() {
  if (const Profile::Store::PlayerProfile* profile = Profile()) _last = profile->Stats().TimeInGame;
}

void AbsenceTrigger::OnUpdate() {
  if (!_running || !Watching() || Now() < _nextCheck) return;
  _nextCheck = Now() + 1.0;
  const Profile::Store::PlayerProfile* profile = Profile();
  if (profile == nullptr) return;
  const std::uint32_t now = profile->Stats().TimeInGame;
  if (ResetsNow()) {
    _last = now;
    return;
  }
  // A stored time above the profile's belongs to another player on this device: a reset, not a wrap.
  if (_last > now) {
    _last = now;
    return;
  }
  // The test above guarantees that _last is not above now, so the unsigned subtraction cannot
  // wrap. With Time 60 and _last 100, 160 is not enough and 161 fires. _last moves on even when
  // the conditions refuse the request, so more than Time must pass again.
  if (now - _last > Time) {
    Fire();
    _last = now;
  }
}

void DoNotOpenWindowTrigger::Describe(Platform::ClassBuilder<DoNotOpenWindowTrigger>& c) {
  c.Name("Korvane.View.Triggers.DoNotOpenWindowTrigger")
      .Base<MatchTriggerBase>()
      .Field("Window", &DoNotOpenWindowTrigger::Window)
      .Field("Time", static_cast<std::uint32_t DoNotOpenWindowTrigger::*>(&DoNotOpenWindowTrigger::Time));
}

void DoNotOpenWindowTrigger::Awake() {
  if (!Window.IsAlive()) EngineError("There is no window for trigger " + name(), this);
}

bool DoNotOpenWindowTrigger::ResetsNow() {
  return OnboardingWindows::IsOpened(Window.Get());
}

void DoNotPressButtonTrigger::Describe(Platform::ClassBuilder<DoNotPressButtonTrigger>& c) {
  c.Name("Korvane.View.Triggers.DoNotPressButtonTrigger")
      .Base<MatchTriggerBase>()
      .Field("Button", &DoNotPressButtonTrigger::Button)
      .Field("Time", static_cast<std::uint32_t DoNotPressButtonTrigger::*>(&DoNotPressButtonTrigger::Time));
}

void DoNotPressButtonTrigger::Awake() {
  if (!Button.IsAlive()) EngineError("There is no button for trigger " + name(), this);
}

void DoNotPressButtonTrigger::OnEnable() {
  // The base loads _last before the listener is added, so a click that resets it is not
  // overwritten by the stored value.
  AbsenceTrigger::OnEnable();
  if (Platform::Button* button = Button.Get()) _listener = button->onClick.AddListener([this] { Reset(); });
}

void DoNotPressButtonTrigger::OnDisable() {
  if (Platform::Button* button = Button.Get()) button->onClick.RemoveListener(_listener);
  _listener = 0;
  AbsenceTrigger::OnDisable();
}

void PressButtonTrigger::Describe(Platform::ClassBuilder<PressButtonTrigger>& c) {
  c.Name("Korvane.View.Triggers.PressButtonTrigger")
      .Base<MatchTriggerBase>()
      .Field("Button", &PressButtonTrigger::Button);
}

void PressButtonTrigger::Awake() {
  if (!Button.IsAlive()) Button = gameObject()->GetComponent<Platform::Button>();
  if (!Button.IsAlive()) {
    EngineError("There is no button for trigger " + name(), this);
    SetEnabled(false);
  }
}

void PressButtonTrigger::OnEnable() {
  // Listening follows the enabled state: a click while disabled requests nothing, and enabling
  // again does not leave two listeners, because OnDisable took the first one off.
  if (Platform::Button* button = Button.Get()) _listener = button->onClick.AddListener([this] { Fire(); });
}

void PressButtonTrigger::OnDisable() {
  if (Platform::Button* button = Button.Get()) button->onClick.RemoveListener(_listener);
  _listener = 0;
}

// [SECTION] Arsenal triggers

void GetWeaponTrigger::Describe(Platform::ClassBuilder<GetWeaponTrigger>& c) {
  c.Name("Korvane.View.Triggers.GetWeaponTrigger")
      .Base<MatchTriggerBase>()
      .Field("Weapon", &GetWeaponTrigger::Weapon)
      .Field("CheckWeaponPresent", &GetWeaponTrigger::CheckWeaponPresent);
}

void GetWeaponTrigger::OnUpdate() {
  const Profile::Store::PlayerProfile* profile = Profile();
  if (profile == nullptr) return;
  // The weapon's element serves as the arsenal index. The state is polled, so the request repeats
  // in each frame while it holds, and the once rules limit it. An index outside the arsenal counts
  // as not owned, which is a match when CheckWeaponPresent is false.
  if (OwnsWeapon(*profile, Weapon.Element()) == CheckWeaponPresent) Fire();
}

void GetWeaponUpgradeTrigger::Describe(Platform::ClassBuilder<GetWeaponUpgradeTrigger>& c) {
  c.Name("Korvane.View.Triggers.GetWeaponUpgradeTrigger")
      .Base<MatchTriggerBase>()
      .Field("Weapon", &GetWeaponUpgradeTrigger::Weapon)
      .Field("CheckUpgradePresent", &GetWeaponUpgradeTrigger::CheckUpgradePresent);
}

void GetWeaponUpgradeTrigger::OnUpdate() {
  const Profile::Store::PlayerProfile* profile = Profile();
  const std::int32_t index = Weapon.Element();
  // A weapon that is not owned is no answer either way: with CheckUpgradePresent false the trigger
  // waits for an owned weapon with all five levels at 0, not for a missing one.
  if (profile == nullptr || Weapon == GDI::EntityType() || index == 0 || !OwnsWeapon(*profile, index)) return;
  const GDI::WeaponData data = profile->Arsenal().GetWeaponItem(index).Data();
  const bool upgraded = data.ScopeLevel() > 0 || data.TriggerLevel() > 0 || data.BarrelLevel() > 0 ||
                        data.MagazineLevel() > 0 || data.StockLevel() > 0;
  if (upgraded == CheckUpgradePresent) Fire();
}

// [SECTION] Battle event triggers

void StartMatchTrigger::Describe(Platform::ClassBuilder<StartMatchTrigger>& c) {
  c.Name("Korvane.View.Triggers.StartMatchTrigger").Base<MatchTriggerBase>();
}

void StartMatchTrigger::Start() {
  _startFrame = Platform::Clock::Default().FrameCount();
}

void StartMatchTrigger::OnUpdate() {
  if (_waited || Platform::Clock::Default().FrameCount() <= _startFrame) return;
  _waited = true;  // one frame after start
  GameWorldView* view = OnboardingBattle::WorldView();
  if (view == nullptr) return;
  // The view may have become ready before this trigger looked, so the flag is tested first, and
  // the event is subscribed to when the flag is not yet set.
  if (view->IsReadyForPlay) {
    Fire();
    return;
  }
  _ready = {view, view->ReadyForPlay, [this](Entity) { Fire(); }};
}

void StartMatchTrigger::OnDestroy() {
  _ready.Reset();
}

void KillTrigger::Describe(Platform::ClassBuilder<KillTrigger>& c) {
  c.Name("Korvane.View.Triggers.KillTrigger").Base<MatchTriggerBase>().Field("Count", &KillTrigger::Count);
}

void KillTrigger::Start() {
  GameWorldView* view = OnboardingBattle::WorldView();
  const PlayerId local = OnboardingBattle::LocalPlayerId();
  if (view == nullptr || local.IsNull()) return;
  _localPlayer = EntitiesWorld::GetPlayerFromId(local);
  _died = {view, view->MobDied, [this](Entity, Entity killer, const Battle::Entities::MobDeathEvent&) {
             // Two null entities compare equal, so without the null test a death with no killer
             // would count for a local player that was not found.
             if (_localPlayer.IsNull() || killer != _localPlayer) return;
             ++_kills;
             // The test is for equality: with Count 3 the third kill requests a firing and the
             // fourth does not, even if the third was refused. Count 0 requests none. The 64-bit
             // casts compare the plain values, whatever the signedness of the two fields.
             if (Count != 0 && static_cast<std::int64_t>(_kills) == static_cast<std::int64_t>(Count)) Fire();
           }};
}

void KillTrigger::OnDestroy() {
  _died.Reset();
}

// [SECTION] Battle state triggers

void PawnStateTrigger::Start() {
  // The id is taken once, while OnUpdate looks the pawn up from it in each frame, so a respawned
  // pawn is picked up without a further step.
  _localId = OnboardingBattle::LocalPlayerId();
}

void PawnStateTrigger::OnUpdate() {
  if (_localId.IsNull()) return;
  Platform::EntityManager* manager = OnboardingBattle::ClientEntityManager();
  if (manager == nullptr) return;
  const Entity pawn = EntitiesWorld::GetMobFromId(_localId);
  const MobData* mob = pawn.IsNull() ? nullptr : manager->GetComponentPtr<MobData>(pawn);
  if (mob != nullptr) OnPawn(*mob, pawn, *manager);
}

void BattleStateTrigger::Describe(Platform::ClassBuilder<BattleStateTrigger>& c) {
  c.Name("Korvane.View.Triggers.BattleStateTrigger")
      .Base<MatchTriggerBase>()
      .Field("State", &BattleStateTrigger::State);
}

void BattleStateTrigger::OnPawn(const MobData& mob, Entity, Platform::EntityManager&) {
  bool flag = false;
  switch (State) {
    case BattleStates::Aim:
      flag = mob.States.IsAim();
      break;
    case BattleStates::Cover:
      flag = mob.States.IsInCover();
      break;
    default:
      // An authoring fault: one line and the trigger stops, rather than an error every frame.
      EngineError("[BattleStateTrigger] State " + std::to_string(static_cast<std::int32_t>(State)) +
                      " is neither Aim nor Cover on " + name() + "; trigger disabled",
                  this);
      SetEnabled(false);
      return;
  }
  // Fires on the change from false to true; holding the state makes no further request.
  if (flag && !_last) Fire();
  _last = flag;
}

void MoveTrigger::Describe(Platform::ClassBuilder<MoveTrigger>& c) {
  c.Name("Korvane.View.Triggers.MoveTrigger").Base<MatchTriggerBase>();
}

void MoveTrigger::OnPawn(const MobData&, Entity pawn, Platform::EntityManager& manager) {
  const auto* move = manager.GetComponentPtr<Battle::Movement::MoveData>(pawn);
  if (move == nullptr) return;
  const bool moving = move->IsMoving();
  if (_wasMoving && !moving) Fire();
  _wasMoving = moving;
}

void ZoomLevelTrigger::Describe(Platform::ClassBuilder<ZoomLevelTrigger>& c) {
  c.Name("Korvane.View.Triggers.ZoomLevelTrigger")
      .Base<MatchTriggerBase>()
      .Field("ZoomLevel", &ZoomLevelTrigger::ZoomLevel);
}

void ZoomLevelTrigger::OnPawn(const MobData& mob, Entity, Platform::EntityManager&) {
  const float zoomMax = mob.Stats.ZoomMax();
  // Written as a negation so that a NaN maximum is refused along with zero and negative ones.
  if (!(zoomMax > 0.0f)) return;  // no fraction without a maximum
  const float fraction = mob.Zoom / zoomMax;
  // Fires on the way up through the level: with ZoomLevel 0.5, going from 0.3 to 0.7 does, while
  // staying at 0.7 or going back to 0.3 does not.
  if (_previous < ZoomLevel && ZoomLevel < fraction) Fire();
  _previous = fraction;
}

void HealthLostTrigger::Describe(Platform::ClassBuilder<HealthLostTrigger>& c) {
  c.Name("Korvane.View.Triggers.HealthLostTrigger")
      .Base<MatchTriggerBase>()
      .Field("HealthLevel", &HealthLostTrigger::HealthLevel);
}

void HealthLostTrigger::OnPawn(const MobData& mob, Entity, Platform::EntityManager&) {
  const std::uint16_t maxHealth = mob.Stats.MaxHealth();
  const std::int32_t health = mob.Health();
  // _last is the health at the latest request and can only go down, so a heal does not re-arm the
  // trigger. With a maximum of 100 and HealthLevel 0.5, 50 is not below the level; 49 requests a
  // firing, 30 another, and after a heal a drop to 40 none.
  if (maxHealth == 0 || health >= _last) return;
  if (static_cast<float>(health) / static_cast<float>(maxHealth) < HealthLevel) {
    _last = health;
    Fire();
  }
}

void HealthRestoreTrigger::Describe(Platform::ClassBuilder<HealthRestoreTrigger>& c) {
  c.Name("Korvane.View.Triggers.HealthRestoreTrigger")
      .Base<MatchTriggerBase>()
      .Field("Type", &HealthRestoreTrigger::Type);
}

void HealthRestoreTrigger::OnPawn(const MobData& mob, Entity, Platform::EntityManager&) {
  const std::int32_t value = Type == RestoreTypes::Armor ? mob.Armor() : mob.Health();
  // A rise between two looks counts, however small, and a fall lowers the mark: in the run 80, 60,
  // 65 the step to 65 fires.
  if (_last < value) Fire();
  _last = value;
}

// [SECTION] Advice triggers

void AdviceMoveTrigger::Describe(Platform::ClassBuilder<AdviceMoveTrigger>& c) {
  c.Name("Korvane.View.Triggers.AdviceMoveTrigger")
      .Base<TriggerBase>()
      .Field("TimeWithoutAction", &AdviceMoveTrigger::TimeWithoutAction)
      .Field("FireTimeout", &AdviceMoveTrigger::FireTimeout);
}

// Returns a pawn exactly when mob is set too, so callers test the returned entity alone. A
// non-null pawn also means that there is a client entity manager.
Entity AdviceMoveTrigger::LocalPawn(const MobData*& mob) const {
  mob = nullptr;
  Platform::EntityManager* manager = OnboardingBattle::ClientEntityManager();
  if (manager == nullptr || _localPlayer.IsNull()) return Entity();
  const Entity pawn = EntitiesWorld::GetMobFromPlayer(_localPlayer);
  mob = pawn.IsNull() ? nullptr : manager->GetComponentPtr<MobData>(pawn);
  return mob != nullptr ? pawn : Entity();
}

void AdviceMoveTrigger::Start() {
  const PlayerId local = OnboardingBattle::LocalPlayerId();
  if (!local.IsNull()) _localPlayer = EntitiesWorld::GetPlayerFromId(local);
  GameWorldView* view = OnboardingBattle::WorldView();
  if (view == nullptr) return;
  _hit = {
      view, view->MobHit, [this](Entity victim, Entity, const Battle::Entities::HitComponent&) {
        if (_localPlayer.IsNull() || victim != _localPlayer) return;
        const MobData* mob = nullptr;
        const Entity pawn = LocalPawn(mob);
        const auto* move =
            pawn.IsNull()
                ? nullptr
                : OnboardingBattle::ClientEntityManager()->GetComponentPtr<Battle::Movement::MoveData>(pawn);
        if (move == nullptr) return;
        // Counts the hits taken in a row at one shoot point: for points 7, 7, 8 the count goes 1,
        // 2, 1, if the hit before them was elsewhere.
        _hitsInRow = move->ShootPointId == _lastHitPoint ? _hitsInRow + 1 : 1;
        _lastHitPoint = move->ShootPointId;
      }};
  _died = {view, view->MobDied, [this](Entity victim, Entity, const Battle::Entities::MobDeathEvent&) {
             if (_localPlayer.IsNull() || victim != _localPlayer) return;
             // A death counts as an action: with both values equal the idle time is 0, and it does
             // not grow while there is no pawn.
             _actionTime = _idleClock = static_cast<float>(Now());
           }};
}

void AdviceMoveTrigger::OnDestroy() {
  _hit.Reset();
  _died.Reset();
}

void AdviceMoveTrigger::OnUpdate() {
  const MobData* mob = nullptr;
  if (LocalPawn(mob).IsNull()) return;
  // _idleClock runs on while out of cover and _actionTime stays, so their difference is the idle
  // time outside cover. After an action at 100, 6 s in the open and 4 s in cover give 106 - 100 =
  // 6.
  if (!mob->States.IsInCover()) _idleClock += Platform::Clock::Default().DeltaTime();
  if (mob->States.UseState() == Battle::Entities::Mob::EUseState::Use ||
      mob->States.MobState() == Battle::Entities::Mob::EState::Run) {
    _actionTime = _idleClock = static_cast<float>(Now());
  }
  // CheckFire is asked before the timeout is renewed, so a refused request does not use it up;
  // Fire then tests the conditions once more.
  if (Now() >= _nextAdvice && CheckFire()) {
    _nextAdvice = Now() + FireTimeout;
    Fire();
  }
}

bool AdviceMoveTrigger::CheckFire() {
  if (!TriggerBase::CheckFire()) return false;
  const MobData* mob = nullptr;
  const Entity pawn = LocalPawn(mob);
  if (pawn.IsNull()) return false;
  // LocalPawn returned a pawn, so neither the manager nor _localPlayer is null here. Move data is
  // read from the pawn, consumables from the player entity.
  Platform::EntityManager* manager = OnboardingBattle::ClientEntityManager();
  const auto* move = manager->GetComponentPtr<Battle::Movement::MoveData>(pawn);
  const auto* consumables = manager->GetComponentPtr<Battle::Buffs::ConsumablesData>(_localPlayer);
  const bool medkit = consumables != nullptr && consumables->IsMedikitAvailable();
  // Two hits at the present shoot point with no medkit call for a move without waiting for the
  // idle time. Leaving the point makes the ids differ and ends this case.
  const bool pinnedDown =
      move != nullptr && move->ShootPointId == _lastHitPoint && _hitsInRow >= 2 && !medkit;
  return pinnedDown || _idleClock - _actionTime > TimeWithoutAction;
}

void AdviceUseMedkitTrigger::Describe(Platform::ClassBuilder<AdviceUseMedkitTrigger>& c) {
  c.Name("Korvane.View.Triggers.AdviceUseMedkitTrigger")
      .Base<TriggerBase>()
      .Field("HealthLevel", &AdviceUseMedkitTrigger::HealthLevel)
      .Field("FireTimeout", &AdviceUseMedkitTrigger::FireTimeout);
}

void AdviceUseMedkitTrigger::Start() {
  _localId = OnboardingBattle::LocalPlayerId();
}

void AdviceUseMedkitTrigger::OnUpdate() {
  if (Now() >= _nextAdvice && CheckFire()) {
    _nextAdvice = Now() + FireTimeout;
    Fire();
  }
}

bool AdviceUseMedkitTrigger::CheckFire() {
  if (!TriggerBase::CheckFire() || _localId.IsNull()) return false;
  Platform::EntityManager* manager = OnboardingBattle::ClientEntityManager();
  if (manager == nullptr) return false;
  const Entity pawn = EntitiesWorld::GetMobFromId(_localId);
  const MobData* mob = pawn.IsNull() ? nullptr : manager->GetComponentPtr<MobData>(pawn);
  if (mob == nullptr || mob->Stats.MaxHealth() == 0) return false;
  // Health exactly at the level is low enough: with HealthLevel 0.5 and a maximum of 100, 50 goes
  // on and 51 is refused. A zero maximum was turned away above, so the division is defined.
  if (static_cast<float>(mob->Health()) / static_cast<float>(mob->Stats.MaxHealth()) > HealthLevel)
    return false;
  const Entity player = EntitiesWorld::GetPlayerFromId(_localId);
  const auto* consumables =
      player.IsNull() ? nullptr : manager->GetComponentPtr<Battle::Buffs::ConsumablesData>(player);
  return consumables != nullptr && consumables->IsMedikitAvailable();
}

}  // namespace Korvane::View::Triggers

namespace Korvane::View::Triggers {

namespace {

// The nearest component on the object or its ancestors that implements I.
template <class I>
Platform::Component* FindAbove(Platform::GameObject& object, I*& found) {
  // The search starts with the object itself. found is the interface to call, and the returned
  // component is the owner to bind a subscription to; on failure both are null.
  for (Platform::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    for (const auto& component : t->gameObject()->Components()) {
      if (component->IsDestroyRequested()) continue;
      if ((found = dynamic_cast<I*>(component.get())) != nullptr) return component.get();
    }
  }
  found = nullptr;
  return nullptr;
}

// The first component of the object's scene that implements I.
template <class I>
Platform::Component* FindInScene(const Platform::GameObject& object, I*& found) {
  found = nullptr;
  if (object.scene() == nullptr) return nullptr;
  for (Platform::GameObject* root : object.scene()->GetRootGameObjects()) {
    for (Platform::Component* component : root->GetComponentsInChildren<Platform::Component>(true)) {
      if ((found = dynamic_cast<I*>(component)) != nullptr) return component;
    }
  }
  return nullptr;
}

std::int32_t LocalTeam() {
  const PlayerId local = OnboardingBattle::LocalPlayerId();
  Battle::PlayerData data;
  // Team 0 is the answer when there is no local player or no data for it.
  if (local.IsNull() || !EntitiesWorld::TryGetPlayerData(EntitiesWorld::GetPlayerFromId(local), data, 0))
    return 0;
  return data.TeamId;
}

}  // namespace

void ShootTrigger::Describe(Platform::ClassBuilder<ShootTrigger>& c) {
  c.Name("Korvane.View.Triggers.ShootTrigger").Base<MatchTriggerBase>().Field("Side", &ShootTrigger::Side);
}

std::size_t ShootTrigger::SubscribedViews() const {
  std::size_t n = 0;
  // Watch adds entries and none is taken out before OnDestroy, so the list can be longer than the
  // number of views still subscribed.
  for (const auto& view : _views) n += view.IsSubscribed() ? 1 : 0;
  return n;
}

void ShootTrigger::Watch(Entity mob) {
  const PawnShotSource source = OnboardingViews::ShotSource(mob);
  if (source.Owner == nullptr || source.Shooted == nullptr) return;
  _views.emplace_back(source.Owner, *source.Shooted, [this] { Fire(); });
}

void ShootTrigger::Start() {
  _localTeam = LocalTeam();
  Platform::EntityManager* manager = OnboardingBattle::ClientEntityManager();
  if (manager != nullptr) {
    // Mobs that spawned before this trigger listened are gathered here, dead ones left out; later
    // ones come through MobSpawned below.
    for (const Entity mob : EntitiesWorld::EnumerateMobs(0)) {
      const MobData* data = manager->GetComponentPtr<MobData>(mob);
      if (data != nullptr && data->Health() != 0 && Applicable(data->TeamId)) Watch(mob);
    }
  }
  if (GameWorldView* view = OnboardingBattle::WorldView()) {
    _spawned = {view, view->MobSpawned,
                [this](Entity, Entity mob, const Battle::GameModes::MobSpawnEvent& spawn) {
                  if (Applicable(spawn.TeamId)) Watch(mob);
                }};
  }
}

void ShootTrigger::OnDestroy() {
  _views.clear();
  _spawned.Reset();
}

void FlareTrigger::Describe(Platform::ClassBuilder<FlareTrigger>& c) {
  c.Name("Korvane.View.Triggers.FlareTrigger").Base<MatchTriggerBase>();
}

void FlareTrigger::Start() {
  IOnboardingAimHelper* helper = nullptr;
  if (Platform::Component* owner = FindInScene(*gameObject(), helper)) {
    _show = {owner, helper->Show(), [this] { Fire(); }};
  }
}

// The subscription keeps the aim helper it was made with, so the one it leaves is that one.
void FlareTrigger::OnDestroy() {
  _show.Reset();
}

void UsePerkTrigger::Describe(Platform::ClassBuilder<UsePerkTrigger>& c) {
  c.Name("Korvane.View.Triggers.UsePerkTrigger")
      .Base<MatchTriggerBase>()
      .Field("Type", &UsePerkTrigger::Type);
}

void UsePerkTrigger::Awake() {
  IOnboardingHud* hud = nullptr;
  if (Platform::Component* owner = FindAbove(*gameObject(), hud)) {
    _spawned = {owner, hud->MyMobSpawned(), [this](Entity, Entity mob) { _pawn = mob; }};
  }
}

void UsePerkTrigger::OnUpdate() {
  Platform::EntityManager* manager = OnboardingBattle::ClientEntityManager();
  const MobData* mob =
      manager != nullptr && !_pawn.IsNull() ? manager->GetComponentPtr<MobData>(_pawn) : nullptr;
  if (mob == nullptr) {
    // Without pawn data the remembered perk returns to None, so the same perk counts as new when
    // data comes back.
    _last = GDI::Perks::BuffKind::None;
    return;
  }
  const GDI::Perks::BuffKind perk = mob->Stats.ActivePerk();
  if (perk != _last && perk == Type) {
    _last = perk;
    Fire();
  }
}

void UsePerkTrigger::OnDestroy() {
  _spawned.Reset();
}

void TargetInScopeTrigger::Describe(Platform::ClassBuilder<TargetInScopeTrigger>& c) {
  c.Name("Korvane.View.Triggers.TargetInScopeTrigger")
      .Base<MatchTriggerBase>()
      .Field("ScreenSpaceSize", &TargetInScopeTrigger::ScreenSpaceSize)
      .Field("ScopeCenterDistance", &TargetInScopeTrigger::ScopeCenterDistance);
}

void TargetInScopeTrigger::Start() {
  IOnboardingHud* hud = nullptr;
  Platform::Component* owner = FindAbove(*gameObject(), hud);
  if (owner == nullptr) return;
  _hud = owner;
  _localTeam = static_cast<std::uint8_t>(LocalTeam());
  // The scope is asked of the HUD on every frame, so a respawn with another weapon needs no step here.
  _spawned = {owner, hud->MyMobSpawned(), [](Entity, Entity) {}};
}

void TargetInScopeTrigger::OnUpdate() {
  Platform::Component* owner = _hud.Get();
  // The reference holds the component, so the interface is reached by a cast. Once the HUD is
  // destroyed the reference gives null, the cast of null is null, and the step ends at the scope
  // test below.
  auto* hud = dynamic_cast<IOnboardingHud*>(owner);
  const IOnboardingScope* scope = hud != nullptr ? hud->Scope() : nullptr;
  Platform::EntityManager* manager = OnboardingBattle::ClientEntityManager();
  if (scope == nullptr || manager == nullptr) return;
  for (const Entity mob : EntitiesWorld::EnumerateMobs(0)) {
    const MobData* data = manager->GetComponentPtr<MobData>(mob);
    if (data == nullptr || data->TeamId == _localTeam) continue;
    // The size test comes first, so the scope is asked only about mobs large enough on the screen.
    // Several mobs can match in one frame and each makes a request, which the base's once rules
    // and pending delay limit.
    if (hud->GetMobViewportSize(mob) > ScreenSpaceSize && scope->IsMobInScope(mob, ScopeCenterDistance))
      Fire();
  }
}

void TargetInScopeTrigger::OnDestroy() {
  _spawned.Reset();
}

}  // namespace Korvane::View::Triggers
