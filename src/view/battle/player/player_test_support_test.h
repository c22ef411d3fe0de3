// Test support for the player control: the shipped design data, a client battle world whose session 0 is
// in its match loop, the movement tests' map (a cover point, hidden segments), one local player with its
// pawn standing on a point, both of the pawn's views, and a controller rig with its camera, held by an
// unwoken client world view the systems walk. Settings and the battle API are the test's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/combat/movement_test_support_test.h"
#include "battle/world/battle_wire_records.h"
#include "battle/world/entities_world.h"
#include "battle/world/mob_data.h"
#include "battle/world/move_data.h"
#include "core/entity_extensions.h"
#include "core/game_settings.h"
#include "core/lumora_system_registry.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/input.h"
#include "platform/render_pipeline.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"
#include "telemetry/analytics/analytics.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/player/pawn_view_access.h"
#include "view/battle/player/player_controller.h"
#include "view/battle/world/game_world_view.h"
#include "view/battle/world/presentation_systems.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View::Spectator::Testing {

using Battle::EntitiesWorld;
using Battle::Entities::InputData;
using Battle::Entities::MobData;
using Battle::Entities::PlayerId;
using Battle::Movement::MoveData;
using Battle::Movement::ShootPointId;
using Entities::MobView;
using Entities::ViewVariant;

// Counts the sends and keeps the last record.
class SentInputs final : public Battle::Api::IBattleApi {
 public:
  // The empty overrides are there because the interface requires them; a call to one leaves no
  // trace in Count or Last.
  void StartPlay(std::uint64_t, std::uint32_t, bool) override {}
  void RequestBattleExit(PlayerId) override {}
  void SendInput(const Battle::Api::NetInputData& in) override {
    ++Count;
    // Copied, because the reference need not outlive the call while the tests read the record
    // after the frame.
    Last = in;
  }
  void ForceRespawn(PlayerId) override {}
  void ReadyRespawn(PlayerId) override {}
  void BuyMedKit(PlayerId) override {}
  void BuyAmmo(PlayerId) override {}
  void ResultsReceived() override {}
  void RunCheat(PlayerId, std::optional<std::string_view>, std::int32_t, std::int32_t) override {}
  int Count = 0;
  Battle::Api::NetInputData Last;
};

// The windows as the controller drives them, recorded.
class RecordingPlayerUI final : public IPlayerUI {
 public:
  void Init(PlayerController&, Platform::Camera*) override { calls.push_back("Init"); }
  // The fixture creates this object before the controller asks for its UI and destroys it in
  // TearDown; this class does not own it.
  Platform::GameObject* Object() override { return object; }
  void ShootHappened() override { calls.push_back("ShootHappened"); }
  void OnMobHit(Platform::Entity, Platform::Entity, const Battle::Entities::HitComponent&) override {
    calls.push_back("OnMobHit");
  }
  void OnMobDie(Platform::Entity, Platform::Entity, GDI::Item, glm::vec3,
                const Battle::Entities::MobDeathEvent&) override {
    calls.push_back("OnMobDie");
  }
  void OpenDeathWindow(Platform::Entity) override { calls.push_back("OpenDeathWindow"); }
  void CloseAll() override { calls.push_back("CloseAll"); }
  bool IsStatsWindowOpen() const override { return statsOpen; }
  // Recording alone would not do here: the flag must really change, since the controller asks
  // whether the window is open to decide between opening and closing.
  void OpenStatsWindow() override {
    statsOpen = true;
    calls.push_back("OpenStats");
  }
  void CloseStatsWindow() override {
    statsOpen = false;
    calls.push_back("CloseStats");
  }
  Platform::GameObject* object = nullptr;  // made by the fixture
  bool statsOpen = false;
  // In call order. The fixture's InitUI has already added Init when a test body starts, so tests
  // that compare the whole list must include it or clear it first.
  std::vector<std::string> calls;
};

// Keeps only the open state and no list of calls; that is enough for the pause toggle, which reads
// it back through IsPauseMenuOpen.
class RecordingWorldUI final : public IWorldUI {
 public:
  void ShowMatchRewards() override {}
  void HideMatchRewards() override {}
  bool IsPauseMenuOpen() const override { return open; }
  void OpenPauseMenu() override { open = true; }
  void ClosePauseMenu() override { open = false; }
  bool open = false;
};

// SetUp points several process-wide hooks at members of this object, so two fixtures cannot be
// alive at once, and TearDown has to clear the hooks before the members go.
class PlayerTest : public View::Testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The clock, input, application state, collectors and pawn views are global to the process.
    // Without these resets the result of a test would depend on those run before it.
    Platform::Clock::ResetDefault();
    Platform::Input::ResetForTests();
    Platform::Application::ResetForTests();
    Integrations::Analytics::FPS::Internal::ResetForTests();
    PawnViewAccess::ResetForTests();
    Platform::ComponentCatalogue().Add<Battle::Testing::AliveTestMap>();
    // Done before the battle world is created. The tests that step the frame loop depend on these
    // systems; the others call the controller themselves.
    RegisterBattleViewSystems(ECS::LumoraSystemRegistry::Default());
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    Battle::GameModes::GameModeData session;
    // The send step works only in this state, so the session has to start in it.
    session.SetState(Battle::GameModes::GameMode::EState::GameLoop);
    EntitiesWorld::CreateSession(Manager(), session);
    mapScene = &mapScenes.LoadSceneFromJson("Movement", Battle::Testing::MovementTestScene());
    mapScenes.Update();
    map = Battle::Map::Current();
    // If this fails, the rest of SetUp and the test body are skipped, but TearDown still runs,
    // with the rig, the world root and the other later pointers still null.
    ASSERT_NE(map, nullptr);

    settings = std::make_unique<Common::Engine::GameSettings>(Common::Engine::GameSettings::SerializeData{});
    // Override holds a plain pointer, so it is cleared in TearDown before the settings are freed.
    PlayerSettings::Override = settings.get();
    worldRoot = Platform::GameObject::Create("World");
    // Switched off before the component is added and never switched on, which keeps the world view
    // from waking while it can still hold the controller.
    worldRoot->SetActive(false);
    worldView = worldRoot->AddComponent<GameWorldView>();
    PlayerControlSystems::Installed = worldView;
    Battle::GameWorld::SetBattleApi(&api);
    PlayerControllerUI::WorldUI = &worldUI;
    playerUI.object = Platform::GameObject::Create("PlayerUI");
    // Returns the address of a member, so ownership stays with the fixture. It must be set before
    // InitUI is called at the end of SetUp.
    PlayerControllerUI::Factory = [this](GameWorldView&, PlayerController&) -> IPlayerUI* {
      return &playerUI;
    };

    rig = Platform::GameObject::Create("Rig");
    rig->SetActive(false);  // woken once its references are set, as a template copy is
    auto* cameraObject = Platform::GameObject::Create("Camera");
    // As a child of the rig the camera sleeps until the rig is woken, and it is destroyed together
    // with it.
    cameraObject->transform().SetParent(&rig->transform());
    camera = cameraObject->AddComponent<Platform::Camera>();
    cameraController = cameraObject->AddComponent<CameraController>();
    cameraController->_camera = camera;
    // The three masks have no bit in common, so a test can tell from the camera's culling mask
    // which of them is in use.
    cameraController->_fpsMask = 0x0F;
    cameraController->_tpsMask = 0xF0;
    cameraController->_finishMask = 0xF00;
    controller = rig->AddComponent<PlayerController>();
    controller->_cameraController = cameraController;
    worldView->AddPlayerController(controller);
    // Wakes the controller only now, when it has its camera controller and is listed in the world
    // view.
    rig->SetActive(true);

    // The id is chosen by CreatePlayer and handed to the callback, which must put it into the
    // record it returns. The local flag marks this player as the one the controller serves.
    player = EntitiesWorld::CreatePlayer(Manager(), 0, [](PlayerId id) {
      Battle::PlayerData data;
      data.Id = id;
      data.SetIsLocal(true);
      return data;
    });
    id = EntitiesWorld::GetIdFromPlayer(player, Manager());
    pawn = MakeMob(id, Point(1, 1));
    // The pawn starts as in first person: hands shown, body hidden. Tests of cover, death and
    // disabling check that the two swap.
    hands = MakeView(pawn, ViewVariant::View1, true);
    body = MakeView(pawn, ViewVariant::Default, false);
    Battle::PlayerData data = Manager().GetComponentData<Battle::PlayerData>(player);
    controller->Init(worldView, player, data);
    // Init worked with a local copy of the record, so the copy is stored again to let changes made
    // to it reach the entity.
    Manager().SetComponentData(player, data);
    controller->InitUI();
  }
  void TearDown() override {
    // The hooks go first, so that nothing destroyed further down can still be reached through
    // them.
    PlayerControlSystems::Installed = nullptr;
    PlayerControllerUI::WorldUI = nullptr;
    PlayerControllerUI::Factory = nullptr;
    PlayerSettings::Override = nullptr;
    Battle::GameWorld::SetBattleApi(nullptr);
    // The rig must go while the settings still exist, because the controller removes its
    // subscription to them when it is destroyed.
    Platform::DestroyImmediate(rig);
    Platform::DestroyImmediate(worldRoot);
    Platform::DestroyImmediate(playerUI.object);
    // These objects hang under neither the rig nor the world root, so they are destroyed one by
    // one.
    for (const auto& view : views) Platform::DestroyImmediate(view.Get());
    Platform::RenderPipelineRenderers::ResetForTests();
    Battle::BattleMapAccess::SetCurrent(nullptr);
    ECS::EntityExtensions::SetEntityManager(nullptr);
    Platform::World::DisposeAllWorlds();
    Platform::World::SetDefaultWorld(nullptr);
    EntitiesWorld::Internal::Reset();
    PawnViewAccess::ResetForTests();
    Platform::Input::ResetForTests();
    settings.reset();
    ViewTest::TearDown();
  }

  Platform::EntityManager& Manager() { return world->GetEntityManager(); }
  static ShootPointId Point(int group, int index) {
    // The index is narrowed to eight bits, so it has to lie in 0 … 255; 256 would become 0.
    return ShootPointId(Battle::Movement::ShootGroupId(group), static_cast<std::uint8_t>(index));
  }
  // A client mob standing on the point, holding the shipped rifle, zoom range 1 … 8.
  Platform::Entity MakeMob(PlayerId owner, ShootPointId at) {
    const Platform::Entity mob = EntitiesWorld::CreateMob(Manager(), owner);
    MobData data;
    data._id = owner;
    // The point must exist on the test map, since the result of the lookup is used without a
    // check.
    data.Position = map->GetShootPointComponent(at)->ShootPosition();
    data.ItemInHand = GDI::Item(GDI::EntityType(0x1104), 0);
    data.Stats.ZoomMin = 1.0f;
    data.Stats._stats.MaxZoom = 8.0f;
    data.Stats._stats.Health = 100;
    data._health = 100;
    // Replaces the whole record that CreateMob stored, which is why the owner's id is set again
    // above.
    Manager().SetComponentData(mob, data);
    Manager().SetComponentData(mob, MoveData(at, 5.0f));
    return mob;
  }
  MobView* MakeView(Platform::Entity mob, ViewVariant variant, bool active) {
    auto* object = Platform::GameObject::Create(variant == ViewVariant::View1 ? "Hands" : "Body");
    // Listed at once, so TearDown can destroy the object even if a test stops early.
    views.push_back(object);
    auto* view = object->AddComponent<MobView>();
    view->SetVariant(variant);
    view->SetEntity(mob);
    object->SetActive(active);
    return view;
  }
  template <class T>
  T Get(Platform::Entity e) {
    // Returns a copy; a change to it has no effect until it is written back with Set.
    return Manager().GetComponentData<T>(e);
  }
  template <class T>
  void Set(Platform::Entity e, const T& value) {
    Manager().SetComponentData(e, value);
  }
  template <class F>
  void ChangeMob(F&& change) {
    // Reads the whole record, lets the callback change it and writes it back, so fields not
    // mentioned keep their values. A write to the same component inside the callback would be
    // lost, because the older copy is stored over it.
    MobData mob = Get<MobData>(pawn);
    change(mob);
    Set(pawn, mob);
  }
  template <class F>
  void ChangeInput(F&& change) {
    // Works on the input record as ChangeMob does on the mob's. Flags set by an earlier call stay
    // set until a step or another call clears them.
    InputData input = Get<InputData>(pawn);
    change(input);
    Set(pawn, input);
  }
  // Advances the clock by one frame of dt without running the worlds or the scene.
  static void Tick(double dt = 1.0 / 60.0) { Platform::Clock::Default().StepFrame(dt); }
  // One frame of the scene's components (the camera's late update) after dt, without the worlds.
  static void LateFrame(double dt = 1.0 / 60.0) {
    Tick(dt);
    // Update runs before LateUpdate, so the camera's late step sees what the components did in the
    // same frame.
    Platform::SceneManager::Main().Update();
    Platform::SceneManager::Main().LateUpdate();
  }

  std::shared_ptr<Platform::World> world;
  // Owns the loaded scene; mapScene and map point into it and are valid only as long as it lives.
  Platform::SceneManager mapScenes;
  Platform::Scene* mapScene = nullptr;
  Battle::Map* map = nullptr;
  std::unique_ptr<Common::Engine::GameSettings> settings;
  Platform::GameObject* worldRoot = nullptr;
  GameWorldView* worldView = nullptr;
  SentInputs api;
  RecordingWorldUI worldUI;
  RecordingPlayerUI playerUI;
  Platform::GameObject* rig = nullptr;
  Platform::Camera* camera = nullptr;
  CameraController* cameraController = nullptr;
  PlayerController* controller = nullptr;
  Platform::Entity player;
  PlayerId id;
  // Still holds the old handle after a test destroys the mob, so Get and the Change helpers must
  // not be used from then on.
  Platform::Entity pawn;
  MobView* hands = nullptr;
  MobView* body = nullptr;
  std::vector<Platform::ObjectRef<Platform::GameObject>> views;  // a view may go with its holder
};

}  // namespace Korvane::View::Spectator::Testing
