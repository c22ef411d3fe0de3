// Test fixture of the weapon, projectile and hit views: a client battle world with a session, the battle
// assets in the main scene, player settings installed, the character-view seams cleared, a manual clock,
// and builders of a recorded weapon (muzzle flash, shell, audio sources, tracer template) and its sounds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_library.h"
#include "battle/world/entities_world.h"
#include "battle/world/game_mode_data.h"
#include "battle/world/mob_data.h"
#include "core/entity_extensions.h"
#include "core/game_settings.h"
#include "core/lumora_system_registry.h"
#include "platform/clock.h"
#include "platform/ecs_world.h"
#include "platform/scene.h"
#include "view/battle/weapons/character_view_seam.h"
#include "view/battle/weapons/particle_effect.h"
#include "view/battle/weapons/projectile_views.h"
#include "view/battle/weapons/shoot_entity_view.h"
#include "view/battle/weapons/weapon_timeline.h"
#include "view/battle/world/assets.h"
#include "view/battle/world/presentation_systems.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View::Testing {

using Battle::Entities::PlayerId;
using Battle::Shooting::ProjectileData;
using Battle::Shooting::ProjectileSpawnEvent;
using Battle::Shooting::ProjectileViewComponent;

// Clip keys of the recorded weapon's sounds.
enum SoundKey : std::int32_t {
  // The keys run from 1 to 7 without a gap, because SetUp fills the library with a loop over that
  // range; a new key needs the loop's bound raised too.
  Shot = 1,
  SuppressedShot = 2,
  Casing = 3,
  Cock = 4,
  BoltLockKey = 5,
  AimIn = 6,
  AimOut = 7
};

// A test builds its weapon, mobs and projectiles with the Make functions, then drives one system
// at a time through Step or RunSystem. Much of what SetUp installs is static state, so TearDown
// has to undo it for the next test.
class WeaponViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The clock and the seams are static and may carry values from an earlier test, so they are
    // reset before anything is built on them.
    Platform::Clock::ResetDefault();
    Shooting::CharacterViewSeam::Internal::ResetForTests();
    settings = std::make_unique<Common::Engine::GameSettings>(Common::Engine::GameSettings::SerializeData{});
    // Installed is a bare pointer to an object the fixture owns; TearDown clears it before the
    // fixture frees the settings.
    Shooting::PresentationSettings::Installed = settings.get();
    // Registration comes before the world is created, and RunSystem later expects to find the
    // systems in that world.
    RegisterBattleViewSystems(ECS::LumoraSystemRegistry::Default());
    Battle::EntitiesWorld::Internal::Reset();
    world = Battle::EntitiesWorld::CreateBattleWorld(true);
    Battle::EntitiesWorld::CreateSession(Manager(), Battle::GameModes::GameModeData());
    ECS::EntityExtensions::SetEntityManager(&Manager());
    Platform::GameObject* holder = Platform::GameObject::Create("Assets", &Scenes().ActiveScene());
    assets = holder->AddComponent<Assets>();
    // Adding the component is expected to make it the current one with no further call.
    ASSERT_EQ(Assets::Current(), assets);
    library = std::make_unique<Lumora::Audio::AudioLibrary>("Weapon");
    for (std::int32_t key = 1; key <= 7; ++key) {
      library->_clips.push_back({"clip" + std::to_string(key), key,
                                 std::make_shared<Platform::AudioClip>("clip" + std::to_string(key), 1.0f)});
    }
    // Called once the clips are in place, as after a real load, and before a test asks for an
    // item.
    library->OnAfterLoad();
  }
  void TearDown() override {
    // The scene goes first, while the world, settings and library its components may use still
    // exist.
    Platform::SceneManager::ResetMainForTests();
    Shooting::PresentationSettings::Installed = nullptr;
    Shooting::CharacterViewSeam::Internal::ResetForTests();
    // The manager belongs to the world, so the static pointer to it is cleared before the worlds
    // are disposed.
    ECS::EntityExtensions::SetEntityManager(nullptr);
    Platform::World::DisposeAllWorlds();
    Platform::World::SetDefaultWorld(nullptr);
    Battle::EntitiesWorld::Internal::Reset();
    Platform::Clock::ResetDefault();
    ViewTest::TearDown();
  }

  static Platform::SceneManager& Scenes() { return Platform::SceneManager::Main(); }
  Platform::EntityManager& Manager() { return world->GetEntityManager(); }

  // The item is given a bare pointer, so it must not be used after the fixture's library is gone.
  Lumora::Audio::AudioItem Item(std::int32_t key) { return {library.get(), key, 1.0f}; }

  // Fills just the sounds that have a SoundKey, one clip to a list, so the clip played tells which
  // list it came from. The others stay at their defaults, and the library remains owned by the
  // fixture, not by the result.
  std::unique_ptr<WeaponSounds> MakeSounds() {
    auto sounds = std::make_unique<WeaponSounds>();
    sounds->ShootSfx = {Item(Shot)};
    sounds->ShootSuppressorSfx = {Item(SuppressedShot)};
    sounds->BulletCasingSfx = {Item(Casing)};
    sounds->CockSfx = Item(Cock);
    sounds->BoltLockSfx = Item(BoltLockKey);
    sounds->AimInSfx = Item(AimIn);
    sounds->AimOutSfx = Item(AimOut);
    return sounds;
  }

  static Platform::GameObject* Child(Platform::GameObject& parent, const std::string& name) {
    Platform::GameObject* child = Platform::GameObject::Create(name, parent.scene());
    child->transform().SetParent(&parent.transform(), false);
    return child;
  }

  // An inactive tracer template with `bones` bones, the first at the head.
  Shooting::BulletView* MakeTracerTemplate(int bones, float dieTimeout) {
    Platform::GameObject* object = Platform::GameObject::Create("Tracer", &Scenes().ActiveScene());
    // Switched off before the view is added, so the template's component starts out on an inactive
    // object.
    object->SetActive(false);
    auto* view = object->AddComponent<Shooting::BulletView>();
    view->_dieTimeout = dieTimeout;
    // Bones are named by index: a count of 3 gives B0, B1 and B2 in that order, and 0 leaves the
    // list empty.
    for (int i = 0; i < bones; ++i)
      view->_bones.emplace_back(&Child(*object, "B" + std::to_string(i))->transform());
    return view;
  }

  // A firearm of the design data's type, held by nobody, with a recorded flash, shell and sources.
  template <class T = Entities::ShootEntityView>
  T* MakeWeapon(GDI::EntityType type) {
    Platform::GameObject* object = Platform::GameObject::Create("Weapon", &Scenes().ActiveScene());
    auto* view = object->AddComponent<T>();
    // The type is written straight into the field, as no catalogue or prefab takes part in
    // building this weapon.
    view->_id = type;
    Platform::GameObject* point = Child(*object, "ShootPoint");
    // One unit ahead of the weapon's origin, so a test can tell the muzzle position from the
    // weapon's own.
    point->transform().localPosition = glm::vec3(0, 0, 1);
    view->_shootPoint = &point->transform();
    view->_muzzleFlashGfx = Child(*object, "Muzzle")->template AddComponent<Shooting::ParticleEffect>();
    view->_shellEjectGfx = Child(*object, "Shell")->template AddComponent<Shooting::ParticleEffect>();
    view->_shootSfxSource = Child(*object, "ShotAudio")->template AddComponent<Platform::AudioSource>();
    view->_weaponSfxSource = Child(*object, "WeaponAudio")->template AddComponent<Platform::AudioSource>();
    return view;
  }

  // A client player (local or not) with its mob.
  std::pair<PlayerId, Platform::Entity> MakeMob(bool local = false) {
    // The world assigns the id and passes it to this callback; the player's data has to carry that
    // same id.
    const Platform::Entity player = Battle::EntitiesWorld::CreatePlayer(Manager(), 0, [local](PlayerId id) {
      Battle::PlayerData data;
      data.Id = id;
      data.SetIsLocal(local);
      return data;
    });
    const PlayerId id = Battle::EntitiesWorld::GetIdFromPlayer(player, Manager());
    const Platform::Entity mob = Battle::EntitiesWorld::CreateMob(Manager(), id);
    Battle::Entities::MobData data;
    // The mob's data gets the id of its player, which links the two for code that starts from the
    // mob.
    data._id = id;
    Manager().SetComponentData(mob, data);
    return {id, mob};
  }

  Platform::Entity MakeProjectile(PlayerId source, glm::vec3 at) {
    ProjectileData p;
    p.Source = source;
    // Both positions start equal, so the projectile has not yet travelled any distance.
    p.Position = p.OldPosition = at;
    const Platform::Entity e = Manager().CreateEntity();
    Manager().AddComponentData(e, p);
    return e;
  }

  static ProjectileSpawnEvent Spawn(Platform::Entity projectile, PlayerId source, std::uint8_t shootNumber,
                                    bool finalShot = false) {
    ProjectileSpawnEvent spawn;
    spawn.Projectile = projectile;
    spawn.Source = source;
    spawn.ShootNumber = shootNumber;
    spawn.IsFinalShot = finalShot;
    // The ray starts 1.6 above the origin and points along positive z, the direction in which
    // MakeWeapon offsets its shoot point.
    spawn.SourceRay = {glm::vec3(0, 1.6f, 0), glm::vec3(0, 0, 1)};
    spawn.LerpDist = 10.0f;
    return spawn;
  }

  // One frame: the clock, the scene's components, then one system of the client world.
  template <class System>
  void Step(float seconds) {
    // The clock moves first so that components updated next see the new time, and the system runs
    // last, on what they left behind.
    Platform::Clock::Default().StepFrame(seconds);
    Scenes().Update();
    RunSystem<System>(seconds);
  }
  template <class System>
  void RunSystem(float seconds) {
    // Looks the system up without creating it, so one that was not registered fails the test here.
    auto* system = world->GetExistingSystem<System>();
    ASSERT_NE(system, nullptr);
    Platform::WorldTime time = world->Time();
    // The world's time is kept apart from the platform clock and has to be advanced by hand. Two
    // calls with 0.1 add 0.2 to ElapsedTime while DeltaTime stays 0.1.
    time.DeltaTime = seconds;
    time.ElapsedTime += seconds;
    world->SetTime(time);
    system->Update();
  }

  std::unique_ptr<Common::Engine::GameSettings> settings;
  std::shared_ptr<Platform::World> world;
  // Owned by its game object in the scene, so it must not be used once TearDown has reset the
  // scene manager.
  Assets* assets = nullptr;
  std::unique_ptr<Lumora::Audio::AudioLibrary> library;
  // Fixed ids for tests that need no player entity; MakeMob returns the id the world assigned.
  const PlayerId me{0, 1};
  const PlayerId other{0, 2};
};

}  // namespace Korvane::View::Testing
