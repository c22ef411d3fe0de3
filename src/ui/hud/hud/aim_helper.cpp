// The aim hint; see aim_helper.h.
#include "ui/hud/hud/aim_helper.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <glm/geometric.hpp>

#include "battle/world/buff_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "gamedata/battle_info.h"
#include "gamedata/gd_info.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/weapons/scope_view.h"
#include "view/battle/world/game_world_view.h"

namespace Korvane::View::UI {

namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using BuffKind = GDI::Perks::BuffKind;
using BuffState = GDI::Perks::Conditional::BuffState;

// The first scope view under a weapon, depth first, without a scratch list.
Entities::ScopeView* FirstScope(Platform::Transform& t) {
  // The object itself is checked before its children, so a scope on the weapon's root wins over a
  // nested one.
  if (auto* scope = t.gameObject()->GetComponent<Entities::ScopeView>()) return scope;
  for (Platform::Transform* child : t.Children())
    if (Entities::ScopeView* found = FirstScope(*child)) return found;
  return nullptr;
}

// The player's running perk, when it is of the kind (and, given a state, in it).
bool RunsPerk(Platform::Entity mob, BuffKind kind, std::optional<BuffState> state) {
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  // Perk data sits on the player entity, not on the mob, hence the lookup. A missing manager,
  // player or perk component counts as not running the perk.
  const Platform::Entity player = EntitiesWorld::GetPlayerFromMob(mob);
  if (manager == nullptr || player.IsNull() || !manager->HasComponent<Battle::Buffs::ActivePerksData>(player))
    return false;
  Battle::Buffs::ActivePerkData perk;
  if (!manager->GetComponentData<Battle::Buffs::ActivePerksData>(player).TryGetActivePerk(perk)) return false;
  return perk.Kind == kind && (!state || perk.Buff.State == *state);
}

}  // namespace

std::int32_t AimHelper::FlareAnimateParamName() {
  static const std::int32_t id = Platform::Shader::PropertyToID("_FlareAnimate");
  return id;
}

float AimHelper::Now() const {
  return static_cast<float>(Platform::Clock::Default().Time());
}

void AimHelper::ResetIdle() {
  // Both marks restart at the current clock time, so _idleCounter is a point in time that
  // LateUpdate moves on, not a count from zero.
  _lastActionTime = _idleCounter = Now();
}

bool AimHelper::IsEnabled() const {
  // The external switch can only turn the hint off; unset or true leaves the decision to the
  // checks below.
  if (ExternalEnabled.has_value() && !*ExternalEnabled) return false;
  if (!_isEnabled || _targetEnemyPlayer.IsNull()) return false;
  const Platform::Entity own = EntitiesWorld::GetMobFromPlayer(_myPlayer);
  // During this rollback the bound value is false while _isEnabled stays set, so the hint's own
  // timing runs on in LateUpdate.
  return !RunsPerk(own, BuffKind::Active_Concentration, BuffState::RollBack);
}

// [SECTION] Lifecycle

void AimHelper::Awake() {
  // Reserved once so that collecting up to PlayersCapacity mobs in a search needs no allocation.
  _candidates.reserve(Battle::Entities::PlayerId::PlayersCapacity);
  _hud = gameObject()->GetComponentInParent<Hud>();
  if (Hud* hud = _hud.Get()) {
    // The handlers capture this reference and test it, so an event raised after the component is
    // gone does nothing.
    const Platform::ObjectRef<AimHelper> self(this);
    _spawnedToken = hud->MyMobSpawned.Subscribe([self](Platform::Entity player, Platform::Entity mob) {
      if (AimHelper* alive = self.Get()) alive->OnMyMobSpawned(player, mob);
    });
  }
  const GDI::GDInfo* info = BattleUI::Context().Info();
  const GDI::BattleInfo* battle = info != nullptr ? info->BattleInfo() : nullptr;
  // The tier is clamped before it selects the settings; without battle info or an entry for the
  // tier, _settings keeps the values it had.
  const std::int32_t tier = std::clamp<std::int32_t>(GameWorldView::LocalGame().Tier(), 0, MaxTier);
  if (const auto* tiered = battle != nullptr ? battle->GetAimHelperSettings(tier) : nullptr)
    _settings = {tiered->MaxMobInScopeSize, tiered->StartMatchDisableTime, tiered->MiserableDeath,
                 tiered->TimeWithoutAction, tiered->HelperShowTime};
  if (Platform::Image* flare = FlareImage.Get()) {
    // A material is created only when the image has none. The image and _animationMaterial then
    // share one object, so what SetFlare writes reaches the image.
    if (flare->material == nullptr) flare->material = std::make_shared<Platform::Material>("Flare");
    _animationMaterial = flare->material;
  }
}

// The battle view and the controller exist only once the HUD is bound to its player, after wake-up: the
// death and shot subscriptions are made at the first spawn.
void AimHelper::Subscribe(Spectator::PlayerController& controller) {
  const Platform::ObjectRef<AimHelper> self(this);
  // The source is kept beside its token because Unsubscribe must hand the token back to the object
  // that issued it.
  _subscribedController = &controller;
  _shotToken = controller.Shooted.Subscribe([self] {
    if (AimHelper* alive = self.Get()) alive->OnShooted();
  });
  if (GameWorldView* world = controller.GameWorld()) {
    _subscribedWorld = world;
    _diedToken = world->MobDied.Subscribe(
        [self](Platform::Entity victim, Platform::Entity killer, Battle::Entities::MobDeathEvent) {
          if (AimHelper* alive = self.Get()) alive->OnMobDied(victim, killer);
        });
  }
}

void AimHelper::Unsubscribe() {
  // A token of 0 means there is no subscription, and a source may be destroyed before this
  // component, so both are tested for each of the three events.
  if (Hud* hud = _hud.Get(); hud != nullptr && _spawnedToken != 0)
    hud->MyMobSpawned.Unsubscribe(_spawnedToken);
  if (auto* controller = _subscribedController.Get(); controller != nullptr && _shotToken != 0)
    controller->Shooted.Unsubscribe(_shotToken);
  if (auto* world = dynamic_cast<GameWorldView*>(_subscribedWorld.Get()); world != nullptr && _diedToken != 0)
    world->MobDied.Unsubscribe(_diedToken);
  // Cleared tokens make a second call do nothing.
  _spawnedToken = _shotToken = _diedToken = 0;
}

void AimHelper::OnDestroy() {
  Unsubscribe();
}

// [SECTION] Events

void AimHelper::OnMyMobSpawned(Platform::Entity player, Platform::Entity) {
  // Only the first spawn takes the player, controller and camera and subscribes; a respawn goes
  // straight to the idle handling, so no event is subscribed twice.
  if (_myPlayer.IsNull()) {
    _myPlayer = player;
    Hud* hud = _hud.Get();
    Spectator::PlayerController* controller = hud != nullptr ? hud->Controller() : nullptr;
    if (controller != nullptr) {
      _cameraController = controller->GetCameraController();
      _camera = controller->MainCamera();
      Subscribe(*controller);
    }
  }
  // With MiserableDeath at 3, a respawn after the first or second death without a kill restarts
  // the idle time, while the one after the third makes the hint due at once.
  if (_miserableDeathCounter < _settings.MiserableDeath) {
    ResetIdle();
  } else {
    _lastActionTime = -FLT_MAX;  // the next check finds the idle time exceeded
  }
}

void AimHelper::OnMobDied(Platform::Entity victim, Platform::Entity killer) {
  // Killer and victim are compared with the player entity, not its mob. The killer is tested
  // first, so a self-inflicted death resets the count instead of raising it.
  if (!_myPlayer.IsNull() && killer == _myPlayer)
    _miserableDeathCounter = 0;
  else if (!_myPlayer.IsNull() && victim == _myPlayer)
    ++_miserableDeathCounter;
}

// [SECTION] Per frame

void AimHelper::LateUpdate() {
  // Nothing runs before the first own spawn or within StartMatchDisableTime. After that a frame
  // either animates the running hint or, once the idle time is long enough, searches for an enemy
  // to start one.
  if (_myPlayer.IsNull()) return;
  if (GameWorldView::LocalGame().PlayTimeSynced() < static_cast<float>(_settings.StartMatchDisableTime))
    return;
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  const Platform::Entity own = EntitiesWorld::GetMobFromPlayer(_myPlayer);
  if (manager == nullptr || own.IsNull() || !manager->HasComponent<MobData>(own)) return;
  const MobData mob = manager->GetComponentData<MobData>(own);
  // Outside cover the counter advances by the frame time. In cover it stands still while the mob
  // is Idle, and another state restarts both marks.
  if (!mob.States.IsInCover())
    _idleCounter += Platform::Clock::Default().DeltaTime();
  else if (mob.States.MobState() != Battle::Entities::Mob::EState::Idle)
    ResetIdle();
  // A running hint shuts out the search, so its target can't change until Hide has run. The idle
  // bookkeeping above goes on meanwhile.
  if (_isEnabled) {
    Animate();
    return;
  }
  if (!(IdleTime() > static_cast<float>(_settings.TimeWithoutAction))) return;
  Platform::Entity enemy{};
  Entities::ScopeView* scope = nullptr;
  if (SearchEnemy(enemy, scope)) StartHint(enemy, *scope);
}

// [SECTION] Search

std::optional<glm::vec2> AimHelper::PointInParent(glm::vec3 world) const {
  // The result is in the local space of the parent's rectangle. It is empty when the camera or
  // that rectangle is missing, the point lies behind the camera or the conversion fails; callers
  // treat this as no place to draw the hint.
  const Platform::Camera* camera = _camera.Get();
  const Platform::Transform* parent = gameObject()->transform().parent();
  const auto* rect =
      parent != nullptr ? parent->gameObject()->GetComponent<Platform::RectTransform>() : nullptr;
  if (camera == nullptr || rect == nullptr) return std::nullopt;
  const glm::vec3 screen = camera->WorldToScreenPoint(world);
  if (screen.z < 0.0f) return std::nullopt;  // behind the camera
  glm::vec2 local;
  if (!Platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, glm::vec2(screen), camera,
                                                                          local))
    return std::nullopt;
  return local;
}

bool AimHelper::IsVisible(const Entities::ScopeView& scope) const {
  const Platform::Camera* camera = _camera.Get();
  if (camera == nullptr) return false;
  const glm::vec3 from = camera->gameObject()->transform().position();
  const glm::vec3 to = scope.ObjectivePosition();
  const float distance = glm::length(to - from);
  // Returns before the division below, which needs a distance above zero.
  if (!(distance > 0.0f)) return true;
  Platform::RaycastHit hit;
  // The ray has unit direction and ends at the scope, so only a hit on DefaultLayerMask between
  // camera and scope hides it.
  return !Platform::Physics::Raycast(from, (to - from) / distance, hit, distance, DefaultLayerMask);
}

bool AimHelper::Qualifies(Platform::Entity mob, Entities::ScopeView*& scope) const {
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  // The manager isn't tested here because SearchEnemy has already returned on null.
  if (!manager->HasComponent<MobData>(mob)) return false;
  const MobData data = manager->GetComponentData<MobData>(mob);
  if (data.States.MobState() == Battle::Entities::Mob::EState::Run || data.States.IsInCover()) return false;
  if (RunsPerk(mob, BuffKind::Active_Chameleon, std::nullopt)) return false;
  const Entities::MobView* view =
      Entities::MobView::FindMobView(mob, Entities::MobView::ESearchType::Enabled);
  Platform::Transform* weapon = view != nullptr ? view->Weapon() : nullptr;
  scope = weapon != nullptr ? FirstScope(*weapon) : nullptr;
  if (scope == nullptr) return false;
  const Spectator::CameraController* controller = _cameraController.Get();
  // A mob larger on screen than this limit is passed over; Animate ends a running hint by the same
  // limit.
  if (controller == nullptr || controller->GetMobViewportSize(mob) > _settings.MaxMobInScopeSize)
    return false;
  // Projection and raycast come last, so they run only for mobs that passed the checks above.
  return PointInParent(scope->ObjectivePosition()).has_value() && IsVisible(*scope);
}

bool AimHelper::SearchEnemy(Platform::Entity& enemy, Entities::ScopeView*& scope) {
  if (!_camera.IsAlive()) return false;
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  if (manager == nullptr || !manager->HasComponent<Battle::PlayerData>(_myPlayer)) return false;
  const Battle::PlayerData me = manager->GetComponentData<Battle::PlayerData>(_myPlayer);
  if (me.Id.IsNull()) return false;
  _candidates.clear();
  for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) {
    // The team test also drops the player's own mob, which shares its TeamId.
    if (manager->HasComponent<MobData>(mob) && manager->GetComponentData<MobData>(mob).TeamId != me.TeamId)
      _candidates.push_back(mob);
  }
  // A fresh random order for each search spreads the hints over the enemies that qualify.
  std::shuffle(_candidates.begin(), _candidates.end(), _random);
  // The previous target is tried last.
  if (auto last = std::find(_candidates.begin(), _candidates.end(), _lastSelectedEnemy);
      last != _candidates.end())
    std::iter_swap(last, _candidates.end() - 1);
  for (const Platform::Entity mob : _candidates) {
    // Qualifies may write a scope and still reject the mob, so the result goes into a local and
    // reaches the caller only on success.
    Entities::ScopeView* found = nullptr;
    if (!Qualifies(mob, found)) continue;
    _lastSelectedEnemy = mob;
    enemy = mob;
    scope = found;
    return true;
  }
  return false;
}

// [SECTION] Hint

void AimHelper::SetFlare(float value) {
  if (_animationMaterial != nullptr) _animationMaterial->SetFloat(FlareAnimateParamName(), value);
}

void AimHelper::StartHint(Platform::Entity enemy, Entities::ScopeView& scope) {
  // No state is touched until the projection has succeeded, so a failed start leaves the hint off
  // and the idle time running.
  const auto point = PointInParent(scope.ObjectivePosition());
  if (!point) return;
  _targetEnemyPlayer = enemy;
  // The wait starts over with the hint, so the next one has to earn its idle time again.
  ResetIdle();
  _enemyScope = &scope;
  _position = glm::vec3(*point, 0.0f);
  _isEnabled = true;
  _startTime = Now();
  _hideTime = _startTime + _settings.HelperShowTime;
  static constexpr std::string_view names[] = {"Position", "IsEnabled"};
  // Comes after the fields are set, because the bindings read Position and IsEnabled anew.
  RebindProperty(names);
  Show.Raise();
}

void AimHelper::Animate() {
  const float now = Now();
  const Entities::ScopeView* scope = _enemyScope.Get();
  const Spectator::CameraController* controller = _cameraController.Get();
  // A show time of 0 or less ends the hint at once, before the progress below could divide by zero.
  if (now < _hideTime && _hideTime > _startTime && scope != nullptr && controller != nullptr &&
      IsVisible(*scope) &&
      controller->GetMobViewportSize(_lastSelectedEnemy) <= _settings.MaxMobInScopeSize) {
    if (const auto point = PointInParent(scope->ObjectivePosition())) {
      _position = glm::vec3(*point, 0.0f);
      RebindProperty("Position");
      // Progress runs from 0 towards 1: with a start at 10 s and a show time of 2 s, the value at
      // 10.5 s is 0.25.
      SetFlare((now - _startTime) / (_hideTime - _startTime));
      return;
    }
  }
  // Reached when the time is up, the scope or controller is gone, the view is blocked, the mob has
  // grown too large or the point can't be projected.
  Hide();
}

void AimHelper::Hide() {
  // The flare goes back to its starting value for the next hint. The target and flag are cleared
  // before the rebind so that IsEnabled reads false; _lastSelectedEnemy stays, so the next search
  // can put that mob last.
  SetFlare(0.0f);
  _targetEnemyPlayer = {};
  _isEnabled = false;
  RebindProperty("IsEnabled");
}

void AimHelper::Describe(Platform::ClassBuilder<AimHelper>& c) {
  // The property names registered below must match the strings passed to RebindProperty.
  const std::initializer_list<std::string> b = {"Bindable"};
  c.Name("Korvane.View.UI.AimHelper")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("FlareImage", &AimHelper::FlareImage)
      .Property("IsEnabled", &AimHelper::IsEnabled, b)
      .Property("Position", &AimHelper::Position, b);
}

}  // namespace Korvane::View::UI
