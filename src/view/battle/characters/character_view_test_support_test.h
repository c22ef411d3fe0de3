// Test fixture of the character views: the shipped character templates ("Hero", "HeroHands") mounted as
// a view bundle, a client battle world with a session, pawns with their records, views bound to them, a
// recording sound library and frames stepped on the manual clock. Random rolls are seeded.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "audio/audio_library.h"
#include "audio/audio_manager.h"
#include "battle/world/entities_world.h"
#include "battle/world/move_data.h"
#include "battle/world/player_data.h"
#include "bundles/bundle_content_loader.h"
#include "core/entity_extensions.h"
#include "core/lumora_system_registry.h"
#include "framework/random_manager.h"
#include "platform/ecs_world.h"
#include "platform/frame_loop.h"
#include "view/battle/characters/mob_view.h"
#include "view/battle/world/item_views.h"
#include "view/battle/world/presentation_systems.h"
#include "view/battle/world/view_catalog_test_support_test.h"

namespace Korvane::View::Testing {

using Battle::EntitiesWorld;
using Battle::Entities::Mob;
using Battle::Entities::MobData;
using Battle::Movement::MoveData;
using Entities::MobView;
using Entities::ViewVariant;

// Reads the whole file as text: bundle "characters" with key "Hero" gives
// Bundles/characters/assets/Hero.json below the content's streaming_assets folder. A file that
// cannot be opened yields an empty string and raises no error here.
inline std::string ShippedAsset(const std::string& bundle, const std::string& key) {
  std::ifstream file(std::string(KORVANE_CONTENT_DIR) + "/streaming_assets/Bundles/" + bundle + "/assets/" +
                     key + ".json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline std::string ShippedCharacterTemplate(const std::string& key) {
  return ShippedAsset("characters", key);
}

// SetUp goes from assets to catalogue to world, and the helpers rely on all three: MakePawn needs
// the world and session, MakeView needs the mounted templates and a pawn to bind to. A usual test
// calls MakePawn, then MakeView, then changes records with the Edit helpers and steps Frames to
// let the views follow.
class CharacterViewTest : public ViewTest {
 protected:
  static constexpr float Frame = 0.05f;  // seconds per stepped frame

  void SetUp() override {
    ViewTest::SetUp();
    // Seeded before any view exists, so rolls made while views are being created repeat from run
    // to run as well.
    Lumora::Utils::RandomManager::SeedForTests(7);
    // A virtual call made from SetUp and not from a constructor, so a derived fixture's override
    // is the one that runs.
    std::vector<std::pair<std::string, std::string>> assets = ExtraAssets();
    assets.insert(assets.end(), {{"Hero", ShippedCharacterTemplate("Hero")},
                                 {"HeroHands", ShippedCharacterTemplate("HeroHands")},
                                 // the blood effects both templates name
                                 {"BloodBurst", ShippedCharacterTemplate("BloodBurst")},
                                 {"BloodStream", ShippedCharacterTemplate("BloodStream")},
                                 {"Rifle", R"({"type": "GameObject", "object": {"name": "Rifle", "layer": 8,
                    "components": [{"type": "Korvane.View.Entities.ShootEntityView", "fields": {"_id": {"_uid": 4356}}},
                                   {"type": "Platform.Rigidbody", "fields": {"isKinematic": true}},
                                   {"type": "Platform.BoxCollider", "fields": {"isTrigger": true}}]}})"},
                                 // the characters' sources are routed to the shipped effects mixer
                                 {"SfxMixerGroup", ShippedAsset("audio", "SfxMixerGroup")},
                                 {"SfxMixer", ShippedAsset("audio", "SfxMixer")}});
    Lumora::Audio::RegisterAudioClasses();
    WriteViews(assets);
    Lumora::AssetBundles::BundleContentLoader::Install();
    // Ids and assets are matched by position: 0x6000 belongs to Hero. The View1 variant list
    // follows the same positions, so HeroHands is the hands view of that same id.
    catalog._heroesBox._assetIds = {0x6000};
    catalog._heroesBox._assets = {Lumora::AssetBundles::AssetRef("Hero")};
    catalog._heroesBox._variants = {{ViewVariant::View1, {Lumora::AssetBundles::AssetRef("HeroHands")}}};
    for (auto* box : {&catalog._weaponToolsBox, &catalog._weaponToolsBox_2_0}) {
      // 0x1104 is 4356 in decimal, the _uid written in the Rifle template above, since JSON has no
      // hexadecimal numbers. MakePawn and Rifle() use the same id; change one and the others must
      // follow.
      box->_assetIds = {0x1104};
      box->_assets = {Lumora::AssetBundles::AssetRef("Rifle")};
    }
    // A plain pointer to a member of this fixture, so TearDown has to clear it before the fixture
    // is destroyed.
    BattleViewCatalog::Current = &catalog;
    RegisterBattleViewSystems(ECS::LumoraSystemRegistry::Default());
    // Clears what an earlier test may have left in the static world state before this test's world
    // and session are made.
    EntitiesWorld::Internal::Reset();
    world = EntitiesWorld::CreateBattleWorld(true);
    EntitiesWorld::CreateSession(Manager(), Battle::GameModes::GameModeData());
    // The numbers 1, 2 and 3 are the clip ids to pass to Sound(). The first two clips last 0.01 s,
    // less than one 0.05 s frame, while "long" lasts 100 s, or 2000 frames.
    library._clips = {{"step", 1, std::make_shared<Platform::AudioClip>("step", 0.01f)},
                      {"shout", 2, std::make_shared<Platform::AudioClip>("shout", 0.01f)},
                      {"long", 3, std::make_shared<Platform::AudioClip>("long", 100.0f)}};
    // Called by hand because the clips were assigned directly and not loaded; it has to come after
    // the list is filled.
    library.OnAfterLoad();
  }
  void TearDown() override {
    Entities::CharacterItemSeam::Internal::ResetForTests();
    BattleViewCatalog::Current = nullptr;
    // The shared entity manager pointer is dropped before the worlds are disposed, so it never
    // points into a world that is gone.
    ECS::EntityExtensions::SetEntityManager(nullptr);
    Platform::World::DisposeAllWorlds();
    Platform::World::SetDefaultWorld(nullptr);
    EntitiesWorld::Internal::Reset();
    Lumora::AssetBundles::BundleContentLoader::Uninstall();
    ViewTest::TearDown();
  }

  // Assets of the view bundle beyond the character templates and the rifle.
  virtual std::vector<std::pair<std::string, std::string>> ExtraAssets() const { return {}; }
  Platform::EntityManager& Manager() { return world->GetEntityManager(); }

  // A client player with its mob standing in the open.
  Platform::Entity MakePawn(bool local, std::uint8_t team = 0) {
    // The player comes first because its id is handed out during creation: the callback receives
    // the id and must put it in the record it returns.
    const Platform::Entity player =
        EntitiesWorld::CreatePlayer(Manager(), 0, [&](Battle::Entities::PlayerId id) {
          Battle::PlayerData data;
          data.Id = id;
          data.SetIsLocal(local);
          return data;
        });
    // Read back from the entity so that the player and its mob carry the same id.
    const auto id = EntitiesWorld::GetIdFromPlayer(player, Manager());
    const Platform::Entity mob = EntitiesWorld::CreateMob(Manager(), id);
    MobData data;
    data._id = id;
    data.TeamId = team;
    data.Stats._stats.Health = 100;
    data.SetHealth(100);  // alive
    // Names the one weapon the catalogue holds, so a view bound to this mob can find an item to
    // show.
    data.ItemInHand = GDI::Item(GDI::EntityType(0x1104), 0);
    Manager().SetComponentData(mob, data);
    MoveData move;
    move.SetIsVisible(true);
    // Works whether or not CreateMob already gave the mob a movement record: an existing one is
    // overwritten, a missing one added.
    if (Manager().HasComponent<MoveData>(mob)) {
      Manager().SetComponentData(mob, move);
    } else {
      Manager().AddComponentData(mob, move);
    }
    return mob;
  }
  MobView* MakeView(Platform::Entity mob, bool hands = false) {
    // Run turns the catalogue's request into a finished view, so the lines below can use it at
    // once.
    MobView* view = Run(catalog.GetMobView(Entities::ItemViews::HeroMobViewId,
                                           hands ? ViewVariant::View1 : ViewVariant::Default, {}));
    // Switched on before binding, so SetEntity works on an active object. The mob must already
    // have its records, as MakePawn leaves it.
    view->gameObject()->SetActive(true);
    view->SetEntity(mob);
    return view;
  }
  // Returns a copy; changing it does nothing to the entity. Use EditMob for that.
  MobData MobOf(Platform::Entity mob) { return Manager().GetComponentData<MobData>(mob); }
  template <class F>
  void EditMob(Platform::Entity mob, F&& edit) {
    // Copies the record, lets the callback change the copy and writes it back whole. Anything the
    // callback itself stores in the same entity's MobData is overwritten by that last write.
    MobData data = MobOf(mob);
    edit(data);
    Manager().SetComponentData(mob, data);
  }
  template <class F>
  void EditMove(Platform::Entity mob, F&& edit) {
    MoveData data = Manager().GetComponentData<MoveData>(mob);
    edit(data);
    Manager().SetComponentData(mob, data);
  }
  void SetState(Platform::Entity mob, Mob::EState state) {
    EditMob(mob, [&](MobData& m) { m.States.SetMobState(state); });
  }
  void SetGameState(Battle::GameModes::GameMode::EState state) {
    // The session record is a copy too, so the new state counts only once it is written back; its
    // other values stay as they were.
    Battle::GameModes::GameModeData record = EntitiesWorld::GetGameSession(0);
    record.SetState(state);
    EntitiesWorld::SetGameSession(record);
  }
  void Frames(int count, float seconds = Frame) {
    // Time moves only by these steps: Frames(20) is one second at the default 0.05 s.
    for (int i = 0; i < count; ++i) Platform::FrameLoop::Main().StepFrame(seconds);
  }
  static GDI::WeaponItem Rifle() {
    GDI::WeaponData data;
    data.SetBodyLevel(1);
    return GDI::WeaponItem(GDI::EntityType(0x1104), data, false);
  }
  static double Now() { return Platform::Clock::Default().Time(); }
  // The item is given the address of the fixture's library, so it must not be used after the test
  // ends.
  Entities::AudioItem Sound(std::int32_t clip) { return Entities::AudioItem(&library, clip, 1.0f); }
  static Platform::Animator& AnimatorOf(MobView& view) { return *view.Animator(); }
  static std::int32_t Id(const char* name) { return Platform::Animator::StringToHash(name); }

  Entities::ItemViews catalog;
  std::shared_ptr<Platform::World> world;
  Lumora::Audio::AudioLibrary library;
};

}  // namespace Korvane::View::Testing
