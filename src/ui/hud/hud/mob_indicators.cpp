// Mob indicators; see mob_indicators.h. Main thread only.
#include "ui/hud/hud/mob_indicators.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "battle/world/entities_world.h"
#include "gamedata/selected_buff.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/ui_widgets.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::UI {
namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;
using GDI::Perks::Conditional::BuffState;

// Copies battle entity data into HUD panels and decides per frame which of them show. A spawn
// event gives the manager its own mob, team and camera; until then LateUpdate does nothing. After
// that, LateUpdate drops stale entries, walks the session's mobs and passes those that qualify to
// Rebind, which takes a snapshot of the mob's data and raises a flag. UpdateIsEnabled turns that
// flag into the visible state and lowers it again, so a panel that is not rebound in the next pass
// is hidden. Between passes the panel's own Update moves the trailing bar towards the last
// snapshot.
constexpr std::int32_t LineOfSightLayers = 1 << 0;  // the default layer: walls and cover

bool IsRunning(BuffState s) {
  return s == BuffState::Start || s == BuffState::Active || s == BuffState::Finish;
}

// Falls back to a value-initialised T when the manager, the entity or the component is missing, so
// callers can read the result without checks of their own.
template <class T>
T ReadOr(Platform::EntityManager* manager, Platform::Entity entity) {
  return manager != nullptr && !entity.IsNull() && manager->HasComponent<T>(entity)
             ? manager->GetComponentData<T>(entity)
             : T{};
}

}  // namespace

// [SECTION] Panel

float MobIndicatorViewModel::HealthSingleValue() const {
  const float max = static_cast<float>(_mobData.Stats.MaxHitPoints());
  // Written as a negated comparison so that a zero maximum, as in a default MobData, returns
  // before the division. With 30 of 120 points the result is 0.25.
  if (!(max > 0.0f)) return 0.0f;
  return std::clamp(static_cast<float>(_mobData.HitPoints()) / max, 0.0f, 1.0f);
}

bool MobIndicatorViewModel::IsUseConsumable() const {
  return IsRunning(_consumablesData.MedikitState.State);
}

MobIndicatorViewModel::UsingConsumable MobIndicatorViewModel::UsingConsumableType() const {
  return IsUseConsumable() ? UsingConsumable::Medkit : UsingConsumable::None;
}

float MobIndicatorViewModel::UsingConsumableProgress() const {
  // Inverts the stored progress, so the bound value falls as the buff's progress rises: 0.25 gives
  // 0.75.
  return IsUseConsumable() ? 1.0f - _consumablesData.MedikitState.Progress : 0.0f;
}

glm::vec3 MobIndicatorViewModel::ScaleView() const {
  return glm::vec3(1.0f) * _scaleCurve.Evaluate(_screenSize);
}

// Takes a fresh snapshot of the mob and its player, then pushes it to the bound widgets.
// Visibility does not change here; the raised flag waits for UpdateIsEnabled.
void MobIndicatorViewModel::Rebind(bool isTeamMate, Platform::Entity mob, float screenSize) {
  _screenSize = screenSize;
  _isTeamMate = isTeamMate;
  _newEnabledState = true;
  _mob = mob;
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  _mobData = ReadOr<MobData>(manager, mob);
  // The name and the medkit state belong to the player entity, not the mob, hence the second
  // lookup. If none is found, ReadOr supplies defaults.
  const Platform::Entity player = EntitiesWorld::GetPlayerFromMob(mob);
  _playerData = ReadOr<Battle::PlayerData>(manager, player);
  _consumablesData = ReadOr<Battle::Buffs::ConsumablesData>(manager, player);
  // An unchanged name is not bound again: the text binders copy the text on every bind.
  _nameScratch.swap(_name);
  Hud::PlainTextTo(_name, _playerData.Name().View());
  static const std::vector<std::string> unchangedName = {"Name"};
  SetReadyForBind(true);
  // _nameBound forces the first bind: both strings start empty, so an empty first name would
  // otherwise compare as unchanged and never reach the widgets.
  RebindAll(_name == _nameScratch && _nameBound ? &unchangedName : nullptr);
  _nameBound = true;
}

void MobIndicatorViewModel::UpdateIsEnabled() {
  // A panel about to appear starts its trailing bar at the current health; otherwise the bar would
  // replay damage taken while the panel was hidden. This must run before _isEnabled is
  // overwritten.
  if (!_isEnabled && _newEnabledState) _smoothHealthValue = HealthSingleValue();
  _isEnabled = _newEnabledState;
  _newEnabledState = false;
  RebindProperty("IsEnabled");
}

void MobIndicatorViewModel::Update() {
  const float h = HealthSingleValue();
  // Healing moves the trailing bar up at once; only a loss of health trails.
  if (h >= _smoothHealthValue) {
    _smoothHealthValue = h;
    return;
  }
  // Clamped: a long frame would otherwise carry the trailing bar past the health, below it.
  const float t = std::clamp(TrailRate * Platform::Clock::Default().DeltaTime(), 0.0f, 1.0f);
  // With a frame of 0.02 s, t is 0.06, so a bar at 1.0 over a health of 0.5 moves to 0.97. The
  // step shrinks with the gap.
  _smoothHealthValue += (h - _smoothHealthValue) * t;
}

// [SECTION] Manager

MobsIndicatorManager::~MobsIndicatorManager() {
  // Covers destruction without a prior OnDestroy. The handler captures this, so it must not
  // outlive the manager; a token of 0 means there is nothing left to unsubscribe.
  if (Hud* hud = _hud.Get(); hud != nullptr && _spawnToken != 0) hud->MyMobSpawned.Unsubscribe(_spawnToken);
}

void MobsIndicatorManager::Awake() {
  APropertyBindableBehaviour::Awake();
  _enemyIndicators.reserve(MaxIndicators);
  _teamMateIndicators.reserve(MaxIndicators);
  _indicatorsCopy.reserve(MaxIndicators);
  _hud = gameObject()->GetComponentInParent<Hud>();
  if (Hud* hud = _hud.Get())
    _spawnToken = hud->MyMobSpawned.Subscribe(
        [this](Platform::Entity player, Platform::Entity mob) { OnMyMobSpawned(player, mob); });
}

void MobsIndicatorManager::OnDestroy() {
  if (Hud* hud = _hud.Get(); hud != nullptr && _spawnToken != 0) hud->MyMobSpawned.Unsubscribe(_spawnToken);
  // Cleared so that the destructor does not unsubscribe a second time.
  _spawnToken = 0;
  APropertyBindableBehaviour::OnDestroy();
}

// Runs on each spawn of the local mob and refreshes everything LateUpdate compares against. If no
// camera can be reached here, _camera becomes null and ScreenPosition reports a negative depth,
// which keeps panels from being rebound.
void MobsIndicatorManager::OnMyMobSpawned(Platform::Entity player, Platform::Entity mob) {
  _myMob = mob;
  _myPlayer = player;
  _myTeam = ReadOr<Battle::PlayerData>(EntitiesWorld::GetEntityManager(0), player).TeamId;
  const Hud* hud = _hud.Get();
  const Spectator::PlayerController* controller = hud != nullptr ? hud->Controller() : nullptr;
  const Spectator::CameraController* cameras =
      controller != nullptr ? controller->GetCameraController() : nullptr;
  _camera = cameras != nullptr ? cameras->Camera() : nullptr;
}

glm::vec3 MobsIndicatorManager::ScreenPosition(glm::vec3 world) const {
  const Platform::Camera* camera = _camera.Get();
  const Hud* hud = _hud.Get();
  const PlayerUI* ui = hud != nullptr ? hud->GetPlayerUI() : nullptr;
  const auto* canvas = ui != nullptr ? ui->gameObject()->GetComponent<Platform::RectTransform>() : nullptr;
  // The depth of -1 reads as behind the camera, so callers need only their usual z > 0 test to
  // cover a missing camera or canvas.
  if (camera == nullptr || canvas == nullptr) return glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 v = camera->WorldToViewportPoint(world);
  const glm::vec2 size = canvas->rect().size;
  // Moves the origin from the viewport's corner to the canvas centre. On a 1920 by 1080 canvas,
  // viewport (0.75, 0.5) becomes (480, 0) before the screen offset is added.
  return {v.x * size.x - size.x / 2.0f, v.y * size.y - size.y / 2.0f + _indicatorScreenOffset, v.z};
}

float MobsIndicatorManager::MobScreenSize(const Entities::MobView& view) const {
  const Platform::Camera* camera = _camera.Get();
  if (camera == nullptr || camera->pixelHeight <= 0) return 0.0f;
  const Platform::Bounds bounds = view.Bounds();
  const glm::vec3 top(bounds.center.x, bounds.max().y, bounds.center.z);
  const glm::vec3 bottom(bounds.center.x, bounds.min().y, bounds.center.z);
  // Top at pixel 800 and bottom at 584 on a 1080-pixel-high camera give 216 / 1080 = 0.2.
  const float size = (camera->WorldToScreenPoint(top).y - camera->WorldToScreenPoint(bottom).y) /
                     static_cast<float>(camera->pixelHeight);
  // Projecting a point that lies in the camera's plane can give infinity or NaN; 0 keeps such
  // values out of the scale curve and the size test.
  return std::isfinite(size) ? size : 0.0f;
}

bool MobsIndicatorManager::HasLineOfSight(glm::vec3 point) const {
  const Platform::Camera* camera = _camera.Get();
  if (camera == nullptr) return false;
  const glm::vec3 from = camera->transform()->position();
  const glm::vec3 to = point - from;
  const float distance = glm::length(to);
  // A point at the camera itself counts as visible; this also avoids dividing by zero when the
  // direction is normalised below.
  if (!(distance > 0.0f)) return true;
  Platform::RaycastHit hit;
  // The ray stops at the point, so a wall behind the head does not block it.
  return !Platform::Physics::Raycast(from, to / distance, hit, distance, LineOfSightLayers);
}

MobIndicatorViewModel* MobsIndicatorManager::FindIndicator(Platform::Entity mob) const {
  for (const auto* map : {&_enemyIndicators, &_teamMateIndicators})
    for (const Indicator& entry : *map)
      if (entry.Mob == mob) return entry.Panel.Get();
  return nullptr;
}

// Looks for an existing entry first, which keeps one entry per mob in a table. Returns null
// without a template or once the table is full, and callers then skip that mob.
MobIndicatorViewModel* MobsIndicatorManager::TakeOrMake(std::vector<Indicator>& map, Platform::Entity mob,
                                                        const MobIndicatorViewModel* prototype) {
  for (const Indicator& entry : map)
    if (entry.Mob == mob) return entry.Panel.Get();
  if (prototype == nullptr || map.size() >= MaxIndicators) return nullptr;
  Platform::GameObject* copy = Platform::Instantiate(*prototype->gameObject(), transform());
  copy->transform().localScale = glm::vec3(1.0f);
  auto* panel = copy->GetComponent<MobIndicatorViewModel>();
  map.push_back({mob, panel});
  return panel;
}

void MobsIndicatorManager::RemoveGone(std::vector<Indicator>& map) {
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  // The loop walks a copy because it erases from the table itself; assigning into the reused
  // vector keeps its capacity.
  _indicatorsCopy.assign(map.begin(), map.end());
  for (const Indicator& entry : _indicatorsCopy) {
    // An entry stays only while both its mob and its panel exist. Without an entity manager
    // nothing passes, so the whole table is emptied.
    if (manager != nullptr && manager->Exists(entry.Mob) && entry.Panel.Get() != nullptr) continue;
    if (MobIndicatorViewModel* panel = entry.Panel.Get()) Platform::Destroy(panel->gameObject());
    std::erase_if(map, [&](const Indicator& e) { return e.Mob == entry.Mob; });
  }
  _indicatorsCopy.clear();
}

// The panel is created before the view is checked, so a teammate without an enabled view still
// owns one. Each early return skips Rebind, which leaves the panel hidden after this frame.
void MobsIndicatorManager::ShowTeamMate(Platform::Entity mob) {
  MobIndicatorViewModel* panel = TakeOrMake(_teamMateIndicators, mob, _teamMateIndicatorTemplate.Get());
  if (panel == nullptr) return;
  const Entities::MobView* view =
      Entities::MobView::FindMobView(mob, Entities::MobView::ESearchType::Enabled);
  const Platform::Renderer* head = view != nullptr ? view->HeadRenderer() : nullptr;
  if (head == nullptr) return;
  const glm::vec3 anchor =
      ScreenPosition(head->bounds.center + glm::vec3(0.0f, _indicatorWorldPosOffset, 0.0f));
  if (!(anchor.z > 0.0f)) return;
  // Only x and y follow the mob; the panel keeps its own local z.
  panel->transform()->localPosition = {anchor.x, anchor.y, panel->transform()->localPosition.z};
  panel->Rebind(true, mob, MobScreenSize(*view));
}

// Runs the cheaper state checks first, then sight, depth, distance from the centre and size.
// Failing any of them hides the panel for this frame, and it then needs line of sight to return.
void MobsIndicatorManager::ShowEnemy(Platform::Entity mob, const MobData& data) {
  MobIndicatorViewModel* panel = TakeOrMake(_enemyIndicators, mob, _enemyIndicatorTemplate.Get());
  if (panel == nullptr) return;
  const Entities::MobView* view =
      Entities::MobView::FindMobView(mob, Entities::MobView::ESearchType::Enabled);
  const Platform::Renderer* head = view != nullptr ? view->HeadRenderer() : nullptr;
  if (head == nullptr || data.Stats.ActivePerk() == GDI::Perks::BuffKind::Active_Chameleon) return;
  const glm::vec3 centre = head->bounds.center;
  // Once shown, a panel rides out short losses of sight; only a hidden one needs to see the head.
  if (!panel->IsEnabled() && !HasLineOfSight(centre)) return;
  const glm::vec3 anchor = ScreenPosition(centre + glm::vec3(0.0f, _indicatorWorldPosOffset, 0.0f));
  if (!(anchor.z > 0.0f)) return;
  const glm::vec3 onScreen = ScreenPosition(centre);
  // Measures from the head's centre, without the world offset used for the anchor. With the
  // default limit of 100, a head at (60, 70) is about 92 units out and passes; (80, 70) is about
  // 106 and fails.
  if (!(onScreen.z > 0.0f) || !(glm::length(glm::vec2(onScreen)) < _minMobInScopeDistance)) return;
  const float size = MobScreenSize(*view);
  if (!(size > _mobInScopeSize)) return;
  panel->transform()->localPosition = {anchor.x, anchor.y, panel->transform()->localPosition.z};
  panel->Rebind(false, mob, size);
}

// The order matters: stale entries go first, which frees slots for new mobs, then mobs are shown,
// and visibility is settled last.
void MobsIndicatorManager::LateUpdate() {
  const Hud* hud = _hud.Get();
  if (_myMob.IsNull() || hud == nullptr || hud->Controller() == nullptr) return;
  RemoveGone(_enemyIndicators);
  RemoveGone(_teamMateIndicators);
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  if (manager == nullptr) return;
  for (Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) {
    const auto* data = manager->GetComponentPtr<MobData>(mob);
    if (data == nullptr) continue;
    if (data->TeamId == _myTeam) {
      // The local player's own mob is on the same team but gets no panel.
      if (mob != _myMob) ShowTeamMate(mob);
    } else {
      ShowEnemy(mob, *data);
    }
  }
  // Visits hidden panels too, since this pass is what turns off those that were not rebound above.
  for (const auto* map : {&_enemyIndicators, &_teamMateIndicators})
    for (const Indicator& entry : *map)
      if (MobIndicatorViewModel* panel = entry.Panel.Get()) panel->UpdateIsEnabled();
}

// [SECTION] Catalogue

void MobIndicatorViewModel::Describe(Platform::ClassBuilder<MobIndicatorViewModel>& c) {
  const std::initializer_list<std::string> b = {"Bindable"};
  // Rebind and UpdateIsEnabled pass "Name" and "IsEnabled" to the binder as strings, so renaming
  // either property here means changing it there as well.
  c.Name("Korvane.View.UI.MobIndicatorViewModel")
      .Base<APropertyBindableBehaviour>()
      .Field("_scaleCurve", &MobIndicatorViewModel::_scaleCurve)
      .Property("IsEnabled", &MobIndicatorViewModel::IsEnabled, b)
      .Property("EnabledState", &MobIndicatorViewModel::EnabledState, b)
      .Property("IsTeamMate", &MobIndicatorViewModel::IsTeamMate, b)
      .Property("HealthSingleValue", &MobIndicatorViewModel::HealthSingleValue, b)
      .Property("SmoothSingleValue", &MobIndicatorViewModel::SmoothSingleValue, b)
      .Property("Name", &MobIndicatorViewModel::Name, b)
      .Property("IsUseConsumable", &MobIndicatorViewModel::IsUseConsumable, b)
      .Property("UsingConsumableType", &MobIndicatorViewModel::UsingConsumableType, b)
      .Property("UsingConsumableProgress", &MobIndicatorViewModel::UsingConsumableProgress, b)
      .Property("ScaleView", &MobIndicatorViewModel::ScaleView, b);
}

// Registers only the templates and tuning values; the tables, the camera and the spawn state are
// rebuilt at run time.
void MobsIndicatorManager::Describe(Platform::ClassBuilder<MobsIndicatorManager>& c) {
  c.Name("Korvane.View.UI.MobsIndicatorManager")
      .Base<APropertyBindableBehaviour>()
      .Field("_enemyIndicatorTemplate", &MobsIndicatorManager::_enemyIndicatorTemplate)
      .Field("_teamMateIndicatorTemplate", &MobsIndicatorManager::_teamMateIndicatorTemplate)
      .Field("_minMobInScopeDistance", &MobsIndicatorManager::_minMobInScopeDistance)
      .Field("_mobInScopeSize", &MobsIndicatorManager::_mobInScopeSize)
      .Field("_indicatorWorldPosOffset", &MobsIndicatorManager::_indicatorWorldPosOffset)
      .Field("_indicatorScreenOffset", &MobsIndicatorManager::_indicatorScreenOffset);
}

}  // namespace Korvane::View::UI
