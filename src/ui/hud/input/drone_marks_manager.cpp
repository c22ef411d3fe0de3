// HUD drone marks; see drone_marks_manager.h.
#include "ui/hud/input/drone_marks_manager.h"

#include <algorithm>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/player_data.h"
#include "platform/clock.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/pawn_view_access.h"
#include "view/battle/player/player_controller.h"

namespace Korvane::View::UI {

namespace {

using Battle::EntitiesWorld;
using Battle::Entities::MobData;

// Each LateUpdate rebuilds the marks: it hides the pooled ones, gathers screen points for the
// characters to mark into _currentMarks, then DrawMarks shows a pooled mark per point. The
// characters come from the own mob's DroneTargets slots or, once _markAllEnemies is set, from the
// mobs of world 0. Nothing is gathered until the spawn event has supplied the player. Showing and
// hiding switch only the sprite on a mark's first child.
Platform::Image* MarkSprite(Platform::Transform& mark) {
  if (mark.childCount() == 0) return nullptr;
  return mark.GetChild(0)->gameObject()->GetComponent<Platform::Image>();
}

void ShowMark(Platform::Transform& mark, bool on) {
  if (Platform::Image* sprite = MarkSprite(mark)) sprite->SetEnabled(on);
}

}  // namespace

// [SECTION] Lifecycle

void DroneMarksManager::Awake() {
  _marksPool.reserve(MaxMarks);
  _currentMarks.reserve(MaxMarks);
  _hud = gameObject()->GetComponentInParent<Hud>();
  if (Hud* hud = _hud.Get()) {
    // The handler captures an ObjectRef instead of this and resolves it on each event, so an event
    // arriving after the component is gone does nothing.
    const Platform::ObjectRef<DroneMarksManager> self(this);
    _spawnedToken = hud->MyMobSpawned.Subscribe([self](Platform::Entity player, Platform::Entity mob) {
      if (DroneMarksManager* alive = self.Get()) alive->OnMyMobSpawned(player, mob);
    });
  }
  ShowWarning(false);
}

void DroneMarksManager::OnDestroy() {
  // A zero token means that Awake found no Hud and never subscribed.
  if (Hud* hud = _hud.Get(); hud != nullptr && _spawnedToken != 0)
    hud->MyMobSpawned.Unsubscribe(_spawnedToken);
  _spawnedToken = 0;
}

void DroneMarksManager::OnMyMobSpawned(Platform::Entity player, Platform::Entity) {
  // Only the first event counts: the player, _myId and the camera are all taken from it and not
  // refreshed later.
  if (!_myPlayer.IsNull()) return;  // kept across respawns
  _myPlayer = player;
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  if (manager != nullptr && manager->HasComponent<Battle::PlayerData>(player))
    _myId = manager->GetComponentData<Battle::PlayerData>(player).Id;
  Hud* hud = _hud.Get();
  const Spectator::PlayerController* controller = hud != nullptr ? hud->Controller() : nullptr;
  if (controller != nullptr) _camera = controller->MainCamera();
}

// [SECTION] Marks

const Platform::RectTransform* DroneMarksManager::Screen() const {
  const Hud* hud = _hud.Get();
  const PlayerUI* ui = hud != nullptr ? hud->GetPlayerUI() : nullptr;
  return ui != nullptr ? ui->gameObject()->GetComponent<Platform::RectTransform>() : nullptr;
}

std::optional<glm::vec2> DroneMarksManager::ScreenPoint(glm::vec3 world) const {
  const Platform::Camera* camera = _camera.Get();
  const Platform::RectTransform* screen = Screen();
  // Without a camera or a PlayerUI rectangle there is no point, so AddMark adds nothing and no
  // mark is drawn.
  if (camera == nullptr || screen == nullptr) return std::nullopt;
  const glm::vec3 v = camera->WorldToViewportPoint(world);
  if (v.z < 0.0f) return std::nullopt;  // behind the camera
  const Platform::Rect r = screen->rect();
  // Viewport 0..1 becomes an offset from the rectangle's centre. At width 1920, v.x = 0.5 gives 0
  // and v.x = 1 gives 960, which the clamp below pulls in to 950 if the right edge is at 960.
  glm::vec2 p{r.size.x * v.x - r.size.x / 2.0f, r.size.y * v.y - r.size.y / 2.0f};
  // A rectangle narrower than the two insets orders its bounds: std::clamp with lo above hi is undefined.
  const float lo = r.min.x + EdgeInset;
  const float hi = r.max().x - EdgeInset;
  p.x = std::clamp(p.x, std::min(lo, hi), std::max(lo, hi));
  // Top and bottom have no inset, so a mark may sit exactly on those edges.
  p.y = std::clamp(p.y, std::min(r.min.y, r.max().y), std::max(r.min.y, r.max().y));
  return p;
}

void DroneMarksManager::HideAll() {
  for (auto& [id, mark] : _marksPool)
    if (Platform::Transform* t = mark.Get()) ShowMark(*t, false);
}

void DroneMarksManager::AddMark(PlayerId id, Platform::Entity mob) {
  const Entities::MobView* view =
      Entities::MobView::FindMobView(mob, Entities::MobView::ESearchType::Enabled);
  if (view == nullptr) return;
  if (const auto point = ScreenPoint(Spectator::PawnViewAccess::HeadPosition(*view)))
    _currentMarks.emplace_back(id, *point);
}

void DroneMarksManager::DrawMarks() {
  HideAll();
  const Platform::Transform* source = DroneMarkTemplate.Get();
  for (const auto& [id, point] : _currentMarks) {
    Platform::Transform* mark = nullptr;
    for (auto& [pooledId, pooled] : _marksPool) {
      if (pooledId == id) {
        mark = pooled.Get();
        break;
      }
    }
    if (mark == nullptr) {
      // A full pool or an unset template skips just this new mark; ids already pooled are still
      // drawn.
      if (source == nullptr || _marksPool.size() >= MaxMarks) continue;
      Platform::GameObject* made = Platform::Instantiate(*source->gameObject(), &gameObject()->transform());
      made->SetActive(true);
      mark = &made->transform();
      _marksPool.emplace_back(id, mark);
    }
    ShowMark(*mark, true);
    mark->localPosition = glm::vec3(point, 0.0f);
  }
}

void DroneMarksManager::ShowWarning(bool on) {
  if (Platform::TextLabel* warning = DroneWarning.Get()) warning->gameObject()->SetActive(on);
}

bool DroneMarksManager::IsWarningShown() const {
  const Platform::TextLabel* warning = DroneWarning.Get();
  return warning != nullptr && warning->gameObject()->activeSelf();
}

void DroneMarksManager::LateUpdate() {
  // Hiding comes before the early returns, so marks from the last frame don't linger when the
  // player or its mob is missing.
  HideAll();
  _currentMarks.clear();
  if (_myPlayer.IsNull()) return;  // nothing before the first spawn
  Platform::EntityManager* manager = EntitiesWorld::GetEntityManager(0);
  if (manager == nullptr) return;
  // This mode returns before the warning code, so the warning and _markStartTime stay as they
  // were.
  if (_markAllEnemies) {
    for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) {
      if (!manager->HasComponent<MobData>(mob)) continue;
      const PlayerId id = manager->GetComponentData<MobData>(mob).Id();
      if (id != _myId) AddMark(id, mob);
    }
    DrawMarks();
    return;
  }
  const Platform::Entity own = EntitiesWorld::GetMobFromPlayer(_myPlayer);
  if (own.IsNull() || !manager->HasComponent<MobData>(own)) return;
  const MobData mob = manager->GetComponentData<MobData>(own);
  // The index into DroneTargets is also the player number of the id; a slot whose id has no mob
  // gives a null entity and is skipped.
  for (int i = 0; i < PlayerId::PlayersCapacity; ++i) {
    if (!mob.DroneTargets[i]) continue;
    const PlayerId id(PlayerId::ClientSessionId, i);
    const Platform::Entity target = EntitiesWorld::GetMobFromId(id);
    if (!target.IsNull()) AddMark(id, target);
  }
  DrawMarks();
  const float now = static_cast<float>(Platform::Clock::Default().Time());
  if (mob.IsMarkedByDrone()) {
    // _markStartTime holds the time of the last unmarked frame, so the difference is the unbroken
    // marked time. If that frame was at 10.0 and the delay is 3.0, 13.0 still shows nothing and
    // 13.5 shows the warning.
    if (now - _markStartTime > DroneWarningDelay) ShowWarning(true);
  } else {
    _markStartTime = now;
    ShowWarning(false);
  }
}

void DroneMarksManager::Describe(Platform::ClassBuilder<DroneMarksManager>& c) {
  c.Name("Korvane.View.UI.DroneMarksManager")
      .Field("DroneMarkTemplate", &DroneMarksManager::DroneMarkTemplate)
      .Field("DroneWarning", &DroneMarksManager::DroneWarning)
      .Field("DroneWarningDelay", &DroneMarksManager::DroneWarningDelay)
      .Method("MarkAllEnemies", &DroneMarksManager::MarkAllEnemies, {"Callable"});
}

}  // namespace Korvane::View::UI
