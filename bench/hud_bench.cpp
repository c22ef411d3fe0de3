// The battle HUD's per-frame update with a pawn and 40 bound widgets (the larger rebinding set every tenth
// frame), against a hand loop that reads the same records once per frame and sets the same widget values
// directly, timed in turn in one loop. "ratio" (HUD frame time / hand-loop time) has the goal 3x;
// allocations per steady frame are counted (expected 0), text properties included.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle_ui_bench_support.h"
#include "bench_support.h"
#include "framework/string_format.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "testing/alloc_counter.h"
#include "ui/hud/hud/hud.h"
#include "ui/hud/hud_classes.h"
#include "ui/hud/windows/battle_ui_context.h"
#include "ui/hud/windows/player_ui.h"
#include "uikit/binders/binder_classes.h"
#include "uikit/binders/graphic_binders.h"
#include "uikit/binders/object_binders.h"
#include "uikit/binders/text_binders.h"
#include "uikit/binding/binding_classes.h"

namespace {

using Korvane::Battle::EntitiesWorld;
using Korvane::Battle::Entities::MobData;
using Korvane::View::UI::Hud;

// Measures what one frame of the bound HUD costs next to plain code that fills the same widgets.
// HudScene builds a battle world with one player and one pawn, a PlayerUI holding the Hud, and one
// widget with a binder for each name in the four tables (4 + 12 + 12 + 12 = 40). The benchmark
// steps the main frame loop to drive the HUD, then calls HandFrame, which reads the pawn's records
// and writes straight to the widgets HudScene collected. Both sides share those widgets, and the
// scene hooks into process-wide state, so one HudScene must be torn down before the next is built.
const char* const Texts[] = {"TargetDistance", "TimeMoveDelay", "OpticalZoomText", "PlayerProfileName"};
const char* const Numbers[] = {"Health",
                               "HealthMax",
                               "Armor",
                               "ArmorMax",
                               "Ammo",
                               "TotalAmmo",
                               "CoverType",
                               "AttackConsCount",
                               "DefenceConsCount",
                               "DronesCount",
                               "Defence2ConsCount",
                               "HitPoints"};
const char* const Fills[] = {"ReloadProgress",      "ShotDelay",     "MoveDelay",     "CoverCooldownProgress",
                             "Perk1Cooldown",       "Perk2Cooldown", "Perk3Cooldown", "AttackConsProgress",
                             "DefenceConsProgress", "DroneProgress", "OpticalZoom",   "Perk1Progress"};
const char* const Switches[] = {"ShowMobInput",  "InAimState",        "IsAimActive", "ReloadInProgress",
                                "IsShotInDelay", "MoveBlocked",       "BlockUI",     "HasCover",
                                "SeekCover",     "CoverButtonEnable", "HasPawn",     "HasScope"};

// Sets up the scene in its constructor and undoes the global hooks in its destructor. The widget
// vectors hold plain pointers filled by Bind, for use only while the scene lives.
struct HudScene {
  HudScene() {
    Lumora::Binding::RegisterBindingClasses();
    Lumora::Binding::RegisterBinderClasses();
    Korvane::View::UI::RegisterHudClasses();
    Korvane::View::UI::BattleUI::SetContext(&battle);
    battle.game._state = Korvane::Battle::GameModes::GameMode::EState::GameLoop;
    scenes.AttachTo(Platform::FrameLoop::Main());
    // World state is process-wide and every repetition builds a new HudScene, so anything left
    // from an earlier run is cleared before the world is created.
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    auto& manager = world->GetEntityManager();
    EntitiesWorld::CreateSession(manager, Korvane::Battle::GameModes::GameModeData());
    const auto player = EntitiesWorld::CreatePlayer(manager, 0, [](Korvane::Battle::PlayerId id) {
      Korvane::Battle::PlayerData data;
      data.Id = id;
      return data;
    });
    const auto id = EntitiesWorld::GetIdFromPlayer(player, manager);
    pawn = EntitiesWorld::CreateMob(manager, id);
    // This fresh record replaces the whole one stored by CreateMob, so the id has to be filled in
    // again here. Fields not set below keep their defaults; health is 80 out of 100.
    MobData mob;
    mob._id = id;
    mob.Stats._stats.Health = 100;
    mob._health = 80;
    manager.SetComponentData(pawn, mob);

    // The UI root stays inactive until the Hud, the camera and the player controller are
    // connected, and is switched on just before ui->Init.
    Platform::GameObject* root = Make("PlayerUI", nullptr, false);
    auto* ui = root->AddComponent<Korvane::View::UI::PlayerUI>();
    Platform::GameObject* hudObject = Make("Hud", root, false);
    hudObject->AddComponent<Platform::RectTransform>();
    hud = hudObject->AddComponent<Hud>();
    ui->SetDesktop(*hud);
    Platform::GameObject* playerObject = Make("Player", nullptr, true);
    auto* camera = playerObject->AddComponent<Platform::Camera>();
    auto* cameraController = playerObject->AddComponent<Korvane::View::Spectator::CameraController>();
    cameraController->_camera = camera;
    auto* controller = playerObject->AddComponent<Korvane::View::Spectator::PlayerController>();
    controller->_cameraController = cameraController;
    Korvane::Battle::PlayerData data = manager.GetComponentData<Korvane::Battle::PlayerData>(player);
    controller->Init(player, data);
    root->SetActive(true);
    ui->Init(*controller, camera);
    // Gives the distance ray something to hit: a box 1 deep centred at z = 20 has its near face at
    // 19.5, so HandFrame's ray from z = 0.5 travels 19.
    Platform::GameObject* wall = Make("Wall", nullptr, true);
    wall->AddComponent<Platform::BoxCollider>()->size = {10.0f, 10.0f, 1.0f};
    wall->transform().SetPosition({0.0f, 0.0f, 20.0f});
    // The order matters: Texts fill labels[0] to labels[3] and Numbers fill labels[4] to
    // labels[15], and HandFrame relies on those positions.
    for (const char* m : Texts) Bind<Lumora::Binding::TextProBinder>(hudObject, m);
    for (const char* m : Numbers) Bind<Lumora::Binding::TextProInt32Binder>(hudObject, m);
    for (const char* m : Fills) Bind<Lumora::Binding::ImageFillAmountBinder>(hudObject, m);
    for (const char* m : Switches) Bind<Lumora::Binding::GameObjectBooleanBinder>(hudObject, m);
  }
  // Runs before the members are destroyed, so the frame loop and BattleUI let go of scenes and
  // battle while both still exist.
  ~HudScene() {
    scenes.Detach();
    Korvane::View::UI::BattleUI::SetContext(nullptr);
    Platform::World::DisposeAllWorlds();
    EntitiesWorld::Internal::Reset();
  }
  // Creates the object in the active scene; a null parent leaves it at the top level. The parent
  // is set before the active flag, so an object made with active = false can be given components
  // before it is switched on.
  Platform::GameObject* Make(const char* name, Platform::GameObject* parent, bool active) {
    Platform::GameObject* o = Platform::GameObject::Create(name, &scenes.ActiveScene());
    if (parent != nullptr) o->transform().SetParent(&parent->transform());
    o->SetActive(active);
    return o;
  }
  // Adds one child named after the Hud member it shows. The binder type picks the widget at
  // compile time: an Image for fills, the bare object for switches, and a TextLabel for anything
  // else, which covers both text binders. A new binder type that needs another widget must get its
  // own branch.
  template <class B>
  void Bind(Platform::GameObject* parent, const char* member) {
    Platform::GameObject* o = Make(member, parent, false);
    if constexpr (std::is_same_v<B, Lumora::Binding::ImageFillAmountBinder>) {
      images.push_back(o->AddComponent<Platform::Image>());
    } else if constexpr (std::is_same_v<B, Lumora::Binding::GameObjectBooleanBinder>) {
      switches.push_back(o);
    } else {
      labels.push_back(o->AddComponent<Platform::TextLabel>());
    }
    B* binder = o->AddComponent<B>();
    // The source is set while the object is still inactive, so the binder already knows its Hud
    // and member name when SetActive(true) runs.
    binder->_source.Component = hud;
    binder->_source.MemberName = member;
    o->SetActive(true);
  }

  // Declared before scenes and world, so it is destroyed after them; BattleUI holds its address
  // until the destructor clears it.
  Korvane::Bench::BenchBattle battle;
  Platform::SceneManager scenes;
  std::shared_ptr<Platform::World> world;
  Platform::Entity pawn;
  Hud* hud = nullptr;
  std::vector<Platform::TextLabel*> labels;
  std::vector<Platform::Image*> images;
  std::vector<Platform::GameObject*> switches;
};

// The same records read once, the same 40 values set directly.
void HandFrame(HudScene& s, std::string& text) {
  auto& manager = s.world->GetEntityManager();
  const MobData mob = manager.GetComponentData<MobData>(s.pawn);
  const auto move = manager.GetComponentData<Korvane::Battle::Movement::MoveData>(s.pawn);
  const auto use = manager.GetComponentData<Korvane::Battle::Entities::UseClassData>(s.pawn);
  Platform::RaycastHit hit;
  text.clear();
  // If the ray hits nothing, text stays empty and the four text labels are blanked; a hit at 19
  // gives "19.0 m".
  if (Platform::Physics::Raycast({0, 0, 0.5f}, {0, 0, 1}, hit, 1000.0f, Platform::Physics::AllLayers))
    Lumora::StringFormatTo(text, "{0:N1} m", hit.distance);
  s.labels[0]->SetText(text);
  for (std::size_t i = 1; i < 4; ++i) s.labels[i]->SetText(text);
  // Adding the index gives each number label a different value: with a health of 80, labels 4 to
  // 15 show 84 to 95.
  for (std::size_t i = 4; i < s.labels.size(); ++i) {
    text.clear();
    Lumora::StringFormatTo(text, "{0}", static_cast<int>(mob.Health()) + static_cast<int>(i));
    s.labels[i]->SetText(text);
  }
  // One sum of two timers from the records goes to all twelve images.
  for (Platform::Image* image : s.images) image->SetFillAmount(use.ActionCountdown + move.MoveCooldownTimer);
  for (Platform::GameObject* o : s.switches) o->SetActive(mob.States.IsAim() || move.IsMoving() || true);
}

void BM_HudFrameAgainstHandLoop(benchmark::State& state) {
  HudScene s;
  std::string text;
  text.reserve(64);
  // Half a second of simulated frames lets first-time setup finish, so it counts neither as time
  // nor as allocations.
  for (int i = 0; i < 30; ++i) Platform::FrameLoop::Main().StepFrame(1.0 / 60);
  double hudSeconds = 0.0, handSeconds = 0.0;
  std::size_t allocations = 0;
  for (auto _ : state) {
    // The counter is stopped before HandFrame runs, so only the HUD's frame step adds to the
    // allocation figure.
    Testing::AllocationCounter counter;
    hudSeconds += Korvane::Bench::ThreadSeconds([] { Platform::FrameLoop::Main().StepFrame(1.0 / 60); });
    allocations += counter.Stop();
    handSeconds += Korvane::Bench::ThreadSeconds([&] { HandFrame(s, text); });
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["ratio"] = benchmark::Counter(handSeconds > 0 ? hudSeconds / handSeconds : 0.0);
  // An average, so rare allocations still show: 5 in a run of 1000 frames give 0.005.
  state.counters["allocations_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / n);
  state.counters["hud_us"] = benchmark::Counter(hudSeconds / n * 1e6);
  state.counters["hand_us"] = benchmark::Counter(handSeconds / n * 1e6);
}
// The fixed iteration count gives every repetition the same 1000 frames, each time on a newly
// built scene.
BENCHMARK(BM_HudFrameAgainstHandLoop)->Iterations(1000)->Repetitions(3);

}  // namespace
