// The mob indicators' late frame with 15 other mobs in view (7 teammates, 8 enemies, two of them in the
// scope) against a hand loop that projects the same points, casts the same rays and sets the same panel
// positions and bound values, timed in turn in one loop. "ratio" (indicator time / hand-loop time) has the
// goal 3x; allocations per steady late frame are counted (expected 0).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle_ui_bench_support.h"
#include "bench_support.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "testing/alloc_counter.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud/mob_indicators.h"
#include "ui/hud/hud_classes.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/binders/object_binders.h"
#include "uikit/binders/text_binders.h"
#include "uikit/binding/binding_classes.h"
#include "view/battle/characters/mob_view.h"

namespace {

using Korvane::Battle::EntitiesWorld;
using Korvane::Battle::Entities::MobData;
using Korvane::View::UI::MobIndicatorViewModel;
using Korvane::View::UI::MobsIndicatorManager;

// The late frame alone, callable from the bench.
class TimedManager final : public MobsIndicatorManager {
 public:
  // Calls the inherited LateUpdate directly, so that a measurement holds the manager's own work
  // and none of the rest of a frame step.
  void RunLateFrame() { LateUpdate(); }
  static void Describe(Platform::ClassBuilder<TimedManager>& c) {
    c.Name("Bench.TimedManager").Base<MobsIndicatorManager>();
  }
};

// Bound values of a panel: the name, both bars, the medkit progress and the enabled switch.
struct PanelWidgets {
  // The pointers are borrowed: the widgets belong to the scene's objects, so a PanelWidgets must
  // not be used after its IndicatorScene has gone.
  Platform::TextLabel* name = nullptr;
  Platform::Image* health = nullptr;
  Platform::Image* smooth = nullptr;
  Platform::Image* medkit = nullptr;
  Platform::GameObject* enabled = nullptr;
};

// Builds the whole stage in its constructor and takes the global parts down again in its
// destructor, because each repetition of the benchmark makes a new one. HandFrame reads heads,
// teams, handPanels and handWidgets by one shared index, so these four must keep the same length
// and order.
struct IndicatorScene {
  IndicatorScene() {
    // The classes are registered first, since the AddComponent calls further down create
    // components of these types, TimedManager among them.
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Korvane::View::UI::RegisterHudClasses();
    Platform::ComponentCatalogue().Add<TimedManager>();
    Korvane::View::UI::BattleUI::SetContext(&battle);
    battle.game._state = Korvane::Battle::GameModes::GameMode::EState::GameLoop;
    Platform::Screen::SetResolution(1920, 1080);
    scenes.AttachTo(Platform::FrameLoop::Main());
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    auto& manager = world->GetEntityManager();
    EntitiesWorld::CreateSession(manager, Korvane::Battle::GameModes::GameModeData());
    // The viewer's own mob: team 0, with its feet 1.7 below the origin. HandFrame recognises it by
    // exactly this position, so a change here has to be made there too.
    const auto [player, pawn] = MakeMob(0, glm::vec3(0.0f, -1.7f, 0.0f));

    // The root stays inactive while its children are created and wired, and is switched on only
    // once the manager has its templates and thresholds.
    Platform::GameObject* root = Make("PlayerUI", nullptr, false);
    root->AddComponent<Platform::RectTransform>()->sizeDelta = {1920.0f, 1080.0f};
    auto* ui = root->AddComponent<Korvane::View::UI::PlayerUI>();
    Platform::GameObject* hudObject = Make("Hud", root, false);
    hudObject->AddComponent<Platform::RectTransform>();
    auto* hud = hudObject->AddComponent<Korvane::View::UI::Hud>();
    ui->SetDesktop(*hud);
    Platform::GameObject* playerObject = Make("Player", nullptr, true);
    camera = playerObject->AddComponent<Platform::Camera>();
    auto* cameraController = playerObject->AddComponent<Korvane::View::Spectator::CameraController>();
    cameraController->_camera = camera;
    auto* controller = playerObject->AddComponent<Korvane::View::Spectator::PlayerController>();
    controller->_cameraController = cameraController;
    Korvane::Battle::PlayerData data = manager.GetComponentData<Korvane::Battle::PlayerData>(player);
    controller->Init(player, data);

    // The panels are themselves active, but this inactive parent keeps the templates out of the
    // running scene.
    Platform::GameObject* templates = Make("Templates", nullptr, false);
    indicators = Make("Indicators", hudObject, true)->AddComponent<TimedManager>();
    indicators->_enemyIndicatorTemplate = MakePanel(templates, "Enemy");
    indicators->_teamMateIndicatorTemplate = MakePanel(templates, "Mate");
    // These two thresholds are repeated as literals in HandFrame. If only one side changes, the
    // two loops show different panels and the ratio compares unequal work.
    indicators->_minMobInScopeDistance = 100.0f;
    indicators->_mobInScopeSize = 0.1f;
    root->SetActive(true);
    ui->Init(*controller, camera);

    views = Make("Views", nullptr, false);
    // Teammates stand in a row at z = 25, with x running from -9 to 9 in steps of 3.
    for (int i = 0; i < 7; ++i) heads.push_back(AddMob(0, {static_cast<float>(i * 3 - 9), 0.0f, 25.0f}));
    // These six enemies stand off to the side, at x = 5 to 25 and z = 30. Even the nearest to the
    // axis has x/z = 5/30, about 0.17, while the last enemy added below has 0.2/11, about 0.02.
    for (int i = 0; i < 6; ++i) heads.push_back(AddMob(1, {static_cast<float>(i * 4 + 5), 0.0f, 30.0f}));
    heads.push_back(AddMob(1, {0.0f, 0.0f, 10.0f}));
    heads.push_back(AddMob(1, {0.2f, 0.1f, 11.0f}));
    // The hand loop's own panels, with the same widgets.
    Platform::GameObject* handRoot = Make("Hand", nullptr, true);
    // One panel per added mob, in the order of heads. These panels carry no binders, because
    // HandFrame writes to the widgets itself.
    for (std::size_t i = 0; i < heads.size(); ++i) {
      Platform::GameObject* panel = Make("HandPanel", handRoot, true);
      handPanels.push_back(&panel->transform());
      PanelWidgets w;
      w.name = Make("Name", panel, true)->AddComponent<Platform::TextLabel>();
      w.health = Make("Health", panel, true)->AddComponent<Platform::Image>();
      w.smooth = Make("Smooth", panel, true)->AddComponent<Platform::Image>();
      w.medkit = Make("Medkit", panel, true)->AddComponent<Platform::Image>();
      w.enabled = Make("Enabled", panel, true);
      handWidgets.push_back(w);
    }
  }
  ~IndicatorScene() {
    // Woken, so that their destruction takes them off the list of alive views the next scene walks.
    views->SetActive(true);
    Platform::DestroyImmediate(views);
    // The scenes leave the main frame loop, and the context lets go of battle, while both members
    // still exist; they are destroyed only after this body ends.
    scenes.Detach();
    Korvane::View::UI::BattleUI::SetContext(nullptr);
    Platform::World::DisposeAllWorlds();
    EntitiesWorld::Internal::Reset();
  }
  // The parent is set before the active flag, so an object asked to be active under an inactive
  // parent does not run on its own first. A null parent leaves it at the top of the scene.
  Platform::GameObject* Make(const char* name, Platform::GameObject* parent, bool active) {
    Platform::GameObject* o = Platform::GameObject::Create(name, &scenes.ActiveScene());
    if (parent != nullptr) o->transform().SetParent(&parent->transform());
    o->SetActive(active);
    return o;
  }
  // Makes a child holding widget W and binder B, and ties the binder to one member of the model. W
  // is void for a binder that needs no widget. The child stays inactive until the source is filled
  // in, so that the binder does not start without one.
  template <class B, class W>
  void Bind(Platform::GameObject* panel, MobIndicatorViewModel* model, const char* member) {
    Platform::GameObject* o = Make(member, panel, false);
    if constexpr (!std::is_same_v<W, void>) o->AddComponent<W>();
    B* binder = o->AddComponent<B>();
    binder->_source.Component = model;
    binder->_source.MemberName = member;
    o->SetActive(true);
  }
  // Binds the same five values that PanelWidgets holds for the hand loop. A value added to one
  // side needs its counterpart on the other, or the ratio loses its meaning.
  MobIndicatorViewModel* MakePanel(Platform::GameObject* parent, const char* name) {
    Platform::GameObject* panel = Make(name, parent, true);
    auto* model = panel->AddComponent<MobIndicatorViewModel>();
    Bind<Lumora::Binding::TextProBinder, Platform::TextLabel>(panel, model, "Name");
    Bind<Lumora::Binding::ImageFillAmountBinder, Platform::Image>(panel, model, "HealthSingleValue");
    Bind<Lumora::Binding::ImageFillAmountBinder, Platform::Image>(panel, model, "SmoothSingleValue");
    Bind<Lumora::Binding::ImageFillAmountBinder, Platform::Image>(panel, model, "UsingConsumableProgress");
    Bind<Lumora::Binding::GameObjectBooleanBinder, void>(panel, model, "IsEnabled");
    return model;
  }
  // Creates a player and its mob, linked by the id the world hands to the callback, and returns
  // them in that order: the constructor uses both, AddMob only the second.
  std::pair<Platform::Entity, Platform::Entity> MakeMob(std::uint8_t team, glm::vec3 position) {
    auto& manager = world->GetEntityManager();
    const auto p = EntitiesWorld::CreatePlayer(manager, 0, [team](Korvane::Battle::PlayerId id) {
      Korvane::Battle::PlayerData data;
      data.Id = id;
      data.TeamId = team;
      data._name = Korvane::Battle::InlineText62("Player");
      return data;
    });
    const auto id = EntitiesWorld::GetIdFromPlayer(p, manager);
    const auto m = EntitiesWorld::CreateMob(manager, id);
    MobData mob;
    mob._id = id;
    mob.TeamId = team;
    mob.Position = position;
    mob.Stats._stats.Health = 100;
    mob._health = 80;
    // mob is a local copy, so nothing set above reaches the world until it is written back here.
    manager.SetComponentData(m, mob);
    return {p, m};
  }
  // Takes the head position and derives the feet from it: a head at (0, 0, 10) gives Position (0,
  // -1.7, 10). Avoid a head at the origin, since HandFrame would then take the mob for the
  // viewer's own.
  glm::vec3 AddMob(std::uint8_t team, glm::vec3 head) {
    const Platform::Entity mob = MakeMob(team, head - glm::vec3(0.0f, 1.7f, 0.0f)).second;
    Platform::GameObject* object = Make("View", views, false);
    auto* view = object->AddComponent<Korvane::View::Entities::MobView>();
    auto* body = Make("Body", object, true)->AddComponent<Platform::SkinnedMeshRenderer>();
    // The body box is centred 0.85 below the head, halfway down to the feet at 1.7.
    body->bounds = {head - glm::vec3(0.0f, 0.85f, 0.0f), {0.3f, 0.85f, 0.3f}};
    auto* headRenderer = Make("Head", object, true)->AddComponent<Platform::SkinnedMeshRenderer>();
    headRenderer->bounds = {head, {0.15f, 0.15f, 0.15f}};
    view->_bodyRenderer = body;
    view->_headRenderer = headRenderer;
    // The renderers and the entity are in place before the view's own flag is switched on. The
    // view still stays inactive in the scene, because its parent is.
    view->SetEntity(mob);
    object->SetActive(true);
    teams.push_back(team);
    return head;
  }

  // Declared first and therefore destroyed last, after the world and the scenes.
  Korvane::Bench::BenchBattle battle;
  Platform::SceneManager scenes;
  std::shared_ptr<Platform::World> world;
  Platform::Camera* camera = nullptr;
  TimedManager* indicators = nullptr;
  Platform::GameObject* views = nullptr;
  std::vector<glm::vec3> heads;
  std::vector<std::uint8_t> teams;
  std::vector<Platform::Transform*> handPanels;
  std::vector<PanelWidgets> handWidgets;
};

// Turns viewport coordinates into canvas units measured from the screen centre: (0.5, 0.5) becomes
// (0, 0) and (1, 1) becomes (960, 540). The depth z passes through unchanged, for the in-front
// test.
glm::vec3 Project(const Platform::Camera& camera, glm::vec3 world) {
  const glm::vec3 v = camera.WorldToViewportPoint(world);
  return {v.x * 1920.0f - 960.0f, v.y * 1080.0f - 540.0f, v.z};
}

// The same projections, rays, positions and values by hand.
void HandFrame(IndicatorScene& s, std::string& name) {
  auto& manager = s.world->GetEntityManager();
  const glm::vec3 from = s.camera->transform()->position();
  std::size_t i = 0;
  for (Platform::Entity mob : EntitiesWorld::EnumerateMobs(0)) {
    const MobData data = manager.GetComponentData<MobData>(mob);
    // Exact float comparison works here because both sides come from the same literals. The skip
    // comes before the index advances, so the own mob uses up no entry.
    if (data.Position == glm::vec3(0.0f, -1.7f, 0.0f)) continue;  // the own mob
    // Pairs the k-th remaining mob with the k-th AddMob call, which relies on the world listing
    // mobs in the order they were created.
    const std::size_t k = i++;
    const glm::vec3 head = s.heads[k];
    const glm::vec3 anchor = Project(*s.camera, head + glm::vec3(0.0f, 0.3f, 0.0f));
    // Height on screen of a span of 2 units, from 0.15 above the head point to 1.85 below it, as a
    // share of the screen height. A span of 108 pixels gives 0.1, the limit used below.
    const float size = (s.camera->WorldToScreenPoint(head + glm::vec3(0, 0.15f, 0)).y -
                        s.camera->WorldToScreenPoint(head - glm::vec3(0, 1.85f, 0)).y) /
                       1080.0f;
    bool shown = anchor.z > 0.0f;
    // A teammate only has to be in front of the camera. An enemy also needs a clear line of sight,
    // a place near the screen centre and enough size.
    if (s.teams[k] != 0) {
      const glm::vec3 to = head - from;
      Platform::RaycastHit hit;
      const float distance = glm::length(to);
      // The short circuit saves the ray for enemies behind the camera. The ray ends at the head,
      // so geometry beyond it does not hide the mob.
      shown = shown && !Platform::Physics::Raycast(from, to / distance, hit, distance, 1);
      const glm::vec3 centre = Project(*s.camera, head);
      shown = shown && glm::length(glm::vec2(centre)) < 100.0f && size > 0.1f;
    }
    PanelWidgets& w = s.handWidgets[k];
    // A hidden panel keeps its old position and values; only its switch is written, after this
    // block.
    if (shown) {
      s.handPanels[k]->localPosition = {anchor.x, anchor.y, 0.0f};
      name.assign("<noparse>").append(data.Stats.MaxHitPoints() > 0 ? "Player" : "").append("</noparse>");
      w.name->SetText(name);
      const float h = static_cast<float>(data.HitPoints()) / static_cast<float>(data.Stats.MaxHitPoints());
      w.health->SetFillAmount(h);
      w.smooth->SetFillAmount(h);
      w.medkit->SetFillAmount(0.0f);
    }
    w.enabled->SetActive(shown);
  }
}

void BM_MobIndicatorsLateFrameAgainstHandLoop(benchmark::State& state) {
  IndicatorScene s;
  std::string name;
  // The text is 25 characters long with its tags, so the reserved string is refilled in the loop
  // without allocating.
  name.reserve(64);
  // Half a second of frames lets the manager create its indicators and settle, so the loop
  // measures steady frames only.
  for (int i = 0; i < 30; ++i) Platform::FrameLoop::Main().StepFrame(1.0 / 60);
  if (s.indicators->IndicatorCount() != 15) state.SkipWithError("the indicators did not pick up the 15 mobs");
  double managerSeconds = 0.0, handSeconds = 0.0;
  std::size_t allocations = 0;
  // Both sides run in each pass, so a slow spell of the machine affects both. Only the manager's
  // call lies inside the allocation counter.
  for (auto _ : state) {
    Testing::AllocationCounter counter;
    managerSeconds += Korvane::Bench::ThreadSeconds([&] { s.indicators->RunLateFrame(); });
    allocations += counter.Stop();
    handSeconds += Korvane::Bench::ThreadSeconds([&] { HandFrame(s, name); });
  }
  // Sums become averages per frame: 0.03 seconds over 1000 iterations is reported as 30
  // microseconds.
  const auto n = static_cast<double>(state.iterations());
  state.counters["ratio"] = benchmark::Counter(handSeconds > 0 ? managerSeconds / handSeconds : 0.0);
  state.counters["allocations_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / n);
  state.counters["indicators_us"] = benchmark::Counter(managerSeconds / n * 1e6);
  state.counters["hand_us"] = benchmark::Counter(handSeconds / n * 1e6);
}
BENCHMARK(BM_MobIndicatorsLateFrameAgainstHandLoop)->Iterations(1000)->Repetitions(3);

}  // namespace
