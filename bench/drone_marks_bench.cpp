// The drone marks' late frame in mark-everyone mode with 15 other characters on screen, against a hand
// loop that walks the same characters, projects the same head positions and sets the same mark positions
// and sprites, timed in turn in one loop. "ratio" (marks time / hand-loop time) has the goal 3x;
// allocations per steady frame are counted (expected 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "bench_support.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "platform/scene.h"
#include "platform/ui_selectable.h"
#include "platform/ui_widgets.h"
#include "testing/alloc_counter.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud_classes.h"
#include "ui/hud/input/drone_marks_manager.h"
#include "ui/hud/windows/player_ui.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/camera_controller.h"
#include "view/battle/player/pawn_view_access.h"
#include "view/battle/player/player_controller.h"

namespace {

using Korvane::Battle::EntitiesWorld;
using Korvane::Battle::Entities::MobData;
using Korvane::Battle::Entities::PlayerId;
using Korvane::View::Entities::MobView;
using Korvane::View::UI::DroneMarksManager;

constexpr int Others = 15;

struct MarksScene {
  MarksScene() {
    Platform::RegisterUIWidgets();  // the marks' images are instantiated from the template
    Korvane::View::UI::RegisterHudClasses();
    views.AttachTo(Platform::FrameLoop::Main());
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    auto& manager = world->GetEntityManager();
    EntitiesWorld::CreateSession(manager, Korvane::Battle::GameModes::GameModeData());
    for (int i = 0; i <= Others; ++i) {
      const auto player = EntitiesWorld::CreatePlayer(manager, 0, [](PlayerId id) {
        Korvane::Battle::PlayerData data;
        data.Id = id;
        return data;
      });
      const PlayerId id = EntitiesWorld::GetIdFromPlayer(player, manager);
      const auto mob = EntitiesWorld::CreateMob(manager, id);
      MobData data;
      data._id = id;
      data.Position = {static_cast<float>(i - Others / 2), 0.0f, 15.0f};  // a row ahead, all on screen
      manager.SetComponentData(mob, data);
      if (i == 0) {
        myPlayer = player;
        myMob = mob;
        continue;
      }
      Platform::GameObject* body = Make(views, "Body", nullptr, false);
      body->transform().localPosition = data.Position;
      body->AddComponent<MobView>()->SetEntity(mob);
      body->SetActive(true);
    }
    Platform::GameObject* eye = Make(views, "Player", nullptr, true);
    camera = eye->AddComponent<Platform::Camera>();
    auto* cameraController = eye->AddComponent<Korvane::View::Spectator::CameraController>();
    cameraController->_camera = camera;
    controller = eye->AddComponent<Korvane::View::Spectator::PlayerController>();
    controller->_cameraController = cameraController;

    // The marks' own scene: only its late update is timed.
    Platform::GameObject* root = Make(hud, "PlayerUI", nullptr, false);
    root->AddComponent<Platform::RectTransform>()->sizeDelta = {1920, 1080};
    auto* ui = root->AddComponent<Korvane::View::UI::PlayerUI>();
    Platform::GameObject* hudObject = Make(hud, "Hud", root, true);
    hudObject->AddComponent<Platform::RectTransform>();
    auto* hudView = hudObject->AddComponent<Korvane::View::UI::Hud>();
    ui->SetDesktop(*hudView);
    Platform::GameObject* marksObject = Make(hud, "DroneMarks", hudObject, true);  // wakes with the HUD
    marks = marksObject->AddComponent<DroneMarksManager>();
    Platform::GameObject* mark = Make(hud, "Mark", marksObject, false);
    Make(hud, "Sprite", mark, true)->AddComponent<Platform::Image>();
    marks->DroneMarkTemplate = &mark->transform();
    root->SetActive(true);
    ui->Init(*controller, camera);
    hudView->SetEnabled(false);  // the HUD's own update is not what is measured
    marks->MarkAllEnemies();
    marks->OnMyMobSpawned(myPlayer, myMob);
    marks->_camera = camera;
    // The hand loop's marks, one per character, made up front as the pool would be.
    for (int i = 0; i < Others; ++i) {
      Platform::GameObject* own = Platform::Instantiate(*mark, &marksObject->transform());
      own->SetActive(true);
      handMarks.push_back(&own->transform());
    }
  }
  ~MarksScene() {
    views.Detach();
    Platform::World::DisposeAllWorlds();
    EntitiesWorld::Internal::Reset();
  }
  static Platform::GameObject* Make(Platform::SceneManager& scenes, const char* name,
                                    Platform::GameObject* parent, bool active) {
    Platform::GameObject* o = Platform::GameObject::Create(name, &scenes.ActiveScene());
    if (parent != nullptr) o->transform().SetParent(&parent->transform());
    o->SetActive(active);
    return o;
  }

  Platform::SceneManager views;
  Platform::SceneManager hud;
  std::shared_ptr<Platform::World> world;
  Platform::Entity myPlayer, myMob;
  Platform::Camera* camera = nullptr;
  Korvane::View::Spectator::PlayerController* controller = nullptr;
  DroneMarksManager* marks = nullptr;
  std::vector<Platform::Transform*> handMarks;
};

// The same walk written out: each other character's view, its head projected into the screen rectangle
// (pinned inside the sides), its mark shown there.
void HandFrame(MarksScene& s) {
  auto& manager = s.world->GetEntityManager();
  const PlayerId me = manager.GetComponentData<MobData>(s.myMob).Id();
  std::size_t next = 0;
  for (const Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) {
    if (manager.GetComponentData<MobData>(mob).Id() == me) continue;
    const MobView* view = MobView::FindMobView(mob, MobView::ESearchType::Enabled);
    if (view == nullptr) continue;
    const glm::vec3 v =
        s.camera->WorldToViewportPoint(Korvane::View::Spectator::PawnViewAccess::HeadPosition(*view));
    if (v.z < 0.0f) continue;
    glm::vec2 p{1920.0f * v.x - 960.0f, 1080.0f * v.y - 540.0f};
    p.x = std::clamp(p.x, -950.0f, 950.0f);
    p.y = std::clamp(p.y, -540.0f, 540.0f);
    Platform::Transform* mark = s.handMarks[next++];
    mark->GetChild(0)->gameObject()->GetComponent<Platform::Image>()->SetEnabled(true);
    mark->localPosition = glm::vec3(p, 0.0f);
  }
}

// The marks whose sprite shows.
int ShownMarks(const MarksScene& s) {
  int shown = 0;
  for (const auto& [id, mark] : s.marks->_marksPool) {
    const Platform::Transform* t = mark.Get();
    const auto* sprite = t != nullptr && t->childCount() > 0
                             ? t->GetChild(0)->gameObject()->GetComponent<Platform::Image>()
                             : nullptr;
    shown += sprite != nullptr && sprite->IsEnabledSelf() ? 1 : 0;
  }
  return shown;
}

void BM_DroneMarksLateFrameAgainstHandLoop(benchmark::State& state) {
  MarksScene s;
  // Behaviours take late updates only once started, which the first update does.
  s.hud.Update();
  for (int i = 0; i < 10; ++i) s.hud.LateUpdate();  // the pool fills
  if (ShownMarks(s) != Others) {
    state.SkipWithError("the drone marks do not show every other character");
    return;
  }
  double marksSeconds = 0.0, handSeconds = 0.0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    marksSeconds += Korvane::Bench::ThreadSeconds([&] { s.hud.LateUpdate(); });
    allocations += counter.Stop();
    handSeconds += Korvane::Bench::ThreadSeconds([&] { HandFrame(s); });
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["marks"] = benchmark::Counter(static_cast<double>(ShownMarks(s)));
  state.counters["ratio"] = benchmark::Counter(handSeconds > 0 ? marksSeconds / handSeconds : 0.0);
  state.counters["allocations_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / n);
  state.counters["marks_us"] = benchmark::Counter(marksSeconds / n * 1e6);
  state.counters["hand_us"] = benchmark::Counter(handSeconds / n * 1e6);
}
BENCHMARK(BM_DroneMarksLateFrameAgainstHandLoop)->Iterations(2000)->Repetitions(3);

}  // namespace
