// Tests of the battle map over the authored Map_Cuba scene: lookups by id, team points by lines and mode
// (cached per mask and team-less flag), shoot-point poses for the protocol, duplicate groups, and the map
// waiting for a live game root.
#include "battle/world/battle_map.h"

#include <gtest/gtest.h>

#include "core/content_loader.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "battle/world/battle_world_classes.h"
#include "battle/world/battle_world_fixture_test.h"
#include "framework/errors.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace Korvane::Battle::Testing {
namespace {

using Movement::ShootGroupId;
using Movement::ShootPointId;

// A map whose liveness check always passes, so its start-up is not held back by the missing game
// core root. Its registered name has to match the one Load writes into the scene text.
class AliveMap final : public Map {
 public:
  static void Describe(Platform::ClassBuilder<AliveMap>& c) { c.Name("Tests.AliveMap").Base<Map>(); }

 protected:
  bool IsGameAlive() const override { return true; }
};

// Reads the whole scene file as text. If the file can't be opened the result is empty, and Load
// then throws std::out_of_range because it finds no map component to rename.
std::string MapScene() {
  std::ifstream file(Korvane::Common::Core::BuiltInContentLoader::BundleFilePath("Map_Cuba", "scenes"));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class BattleMapTest : public BattleWorldTest {
 protected:
  static void SetUpTestSuite() {
    RegisterBattleWorldClasses();
    Platform::ComponentCatalogue().Add<AliveMap>();
  }
  // Loads a scene with its map component turned into an AliveMap and runs one update, so the map
  // has had its chance to start when a test sees it. The map must sit on the first root object.
  // The reference holds until that scene is unloaded.
  Map& Load(std::string json) {
    // 18 is the length of "Korvane.Battle.Map". Just the first occurrence is renamed, and the
    // authored fields after it stay as they are.
    json.replace(json.find("Korvane.Battle.Map"), 18, "Tests.AliveMap");
    Platform::Scene& scene = scenes.LoadSceneFromJson("Map_Cuba", json);
    scenes.Update();  // Start
    return *scene.GetRootGameObjects()[0]->GetComponent<AliveMap>();
  }
  void TearDown() override {
    // The hook is process-wide, while the scene manager lives until the fixture itself is
    // destroyed, so it is cleared here before the base teardown runs.
    BattleMapAccess::SetCurrent(nullptr);
    BattleWorldTest::TearDown();
  }
  Platform::SceneManager scenes;
};

TEST_F(BattleMapTest, LooksUpGroupsAndPointsOfTheAuthoredScene) {
  Map& map = Load(MapScene());
  ASSERT_TRUE(map.IsStarted());
  EXPECT_EQ(Map::Current(), &map);
  EXPECT_EQ(BattleMapAccess::Current(), &map);
  ASSERT_NE(map.GetShootGroup(ShootGroupId(3)), nullptr);
  EXPECT_EQ(map.GetShootGroup(ShootGroupId(3))->PositionsCount(), 4);
  EXPECT_EQ(map.GetShootGroup(ShootGroupId::Undefined()), nullptr);
  // Asking for a group directly is strict: an unregistered number throws, while the undefined id
  // above gives null. The pose lookups below take the lenient way and return an empty optional
  // instead.
  EXPECT_THROW(map.GetShootGroup(ShootGroupId(40)), Lumora::KeyNotFoundException);

  const auto pose = map.GetShootPoint(ShootPointId(ShootGroupId(1), 2));
  ASSERT_TRUE(pose.has_value());
  EXPECT_EQ(pose->Position, glm::vec3(0, 0, -30));
  EXPECT_EQ(pose->Type, Movement::ShootPoint::EType::CoverLow);
  // The half turn is compared with a tolerance because the angle is a computed float, not an
  // authored constant.
  EXPECT_NEAR(map.GetShootPoint(ShootPointId(ShootGroupId(3), 0))->YRotation, 180.0f, 1e-3f);
  // Ids from the wire that name nothing here are absent, not errors.
  EXPECT_FALSE(map.GetShootPoint(ShootPointId::FromRawData(3)).has_value());
  EXPECT_FALSE(map.GetShootPoint(ShootPointId(ShootGroupId(2), 3)).has_value());
  EXPECT_FALSE(map.GetShootPoint(ShootPointId(ShootGroupId(50), 0)).has_value());
}

TEST_F(BattleMapTest, TeamPointsFollowTheLinesAndTheModeAndAreCachedPerFlag) {
  Map& map = Load(MapScene());
  const auto R = GDI::EShootingLine::R00, B = GDI::EShootingLine::B00;
  EXPECT_EQ(map.GetTeamPoints(0, false, R, B).size(), 2u) << "team 0: red";
  EXPECT_EQ(map.GetTeamPoints(1, false, R, B)[0]->Number, 3) << "team 1: blue";
  // Team 2 gets the very list of team 1, compared by address: a team number other than 0 is not a
  // separate cache entry here.
  EXPECT_EQ(&map.GetTeamPoints(2, false, R, B), &map.GetTeamPoints(1, false, R, B));
  // Without teams the red and blue lines are merged: 2 red groups and 2 blue ones make 4, and
  // group 4 drops out because its points are all excluded from this mode, which leaves 3.
  const auto& teamLess = map.GetTeamPoints(0, true, R, B);
  EXPECT_EQ(teamLess.size(), 3u) << "group 4 has only excluded points";
  const auto& all = map.GetTeamPoints(GDI::EShootingLine::All, false);
  EXPECT_EQ(all.size(), 16u) << "the same mask without the flag keeps every group";
  // The flag is part of the cache key, so the same mask has two lists. References taken earlier
  // stay valid while new entries are added, since the cache is a std::map.
  EXPECT_NE(&all, &map.GetTeamPoints(GDI::EShootingLine::All, true));

  GameModeData record = HostSession(5);
  record._matchSetting._mode = GDI::EGameMode::TeamDeathMatch;
  record._matchSetting._linesTeamR = R;
  record._matchSetting._linesTeamB = B;
  EntitiesWorld::CreateSession(Server(), record);
  // Here the lines and the mode come from the hosted session 5. Blue gives its 2 groups, where a
  // team-less reading of the same lines would give 3.
  EXPECT_EQ(map.GetTeamPoints(1, 5).size(), 2u);
}

TEST_F(BattleMapTest, DuplicateGroupsAreReportedAndTheMapIsNotHandedOver) {
  std::string json = MapScene();
  const auto at = json.find("\"Number\": 4");
  ASSERT_NE(at, std::string::npos);
  // The text replaced is 11 characters long. The object keeps its name Group4 but now claims
  // number 3, which is why the message names Group3 and Group4.
  json.replace(at, 11, "\"Number\": 3");
  Map& map = Load(json);
  EXPECT_EQ(CountLog("There is duplicate shoot group id 3 at game objects Group3 and Group4"), 1u);
  EXPECT_FALSE(map.IsStarted());
  EXPECT_EQ(BattleMapAccess::Current(), nullptr);
}

TEST_F(BattleMapTest, AmbientSoundLoopsOnceTheMapCameraGoesAndStopsWithTheMap) {
  auto library = std::make_shared<Lumora::Audio::AudioLibrary>("Ambient");
  library->_clips.push_back({"wind", 1, std::make_shared<Platform::AudioClip>("wind", 30.0f)});
  library->OnAfterLoad();
  // The sources stay when the map scene replaces the others.
  auto* main = Platform::GameObject::Create("Main", &scenes.DontDestroyOnLoadScene())
                   ->AddComponent<Platform::AudioSource>();
  library->Init(main);
  // The loader knows a single key and returns null for others. It holds a shared pointer to the
  // library, which therefore lives until the loader is reset at the end of the scene part.
  Platform::SceneAssets::SetLoader(
      [library](std::string_view key) -> std::shared_ptr<Platform::EngineObject> {
        return key == "Ambient" ? library : nullptr;
      });
  Map& map = Load(R"({"objects": [{"name": "Map", "components": [{"type": "Korvane.Battle.Map", "fields": {
      "_ambientAudio": {"_library": {"asset": "Ambient"}, "_clip": 1, "_volume": 0.7},
      "_spectatorPosition": "Map/Spectator"}}],
    "children": [{"name": "Spectator", "position": [1, 20, -5]}]}]})");
  EXPECT_EQ(map.StartSpectatorPosition(), glm::vec3(1, 20, -5));
  map.DisableMapCamera();
  // The second call must leave the running sound alone; a restart would raise the play count
  // checked below to 2.
  map.DisableMapCamera();
  const Platform::AudioSource* ambient = map._ambientAudio.Source();
  ASSERT_NE(ambient, nullptr);
  EXPECT_TRUE(ambient->isPlaying());
  EXPECT_TRUE(ambient->loop);
  EXPECT_EQ(ambient->PlayCount(), 1) << "started once";
  EXPECT_FALSE(map._spectatorPosition->gameObject()->activeSelf());
  map.SetMapAmbientAudio(false);
  EXPECT_FALSE(ambient->isPlaying());
  map.SetMapAmbientAudio(true);
  // The source is asked for again after the restart rather than assuming the item plays on the
  // same one as before.
  ambient = map._ambientAudio.Source();
  ASSERT_NE(ambient, nullptr);
  scenes.UnloadScene(*map.gameObject()->scene());
  EXPECT_FALSE(ambient->isPlaying()) << "the map's end stops it";
  Platform::SceneAssets::SetLoader(nullptr);

  // The shipped maps name no ambient sound yet: nothing plays and nothing is logged.
  Map& silent = Load(MapScene());
  silent.DisableMapCamera();
  EXPECT_EQ(CountLog("_library prop dont set"), 0u);
}

TEST_F(BattleMapTest, WithoutALiveGameRootTheMapOnlyWarns) {
  RegisterBattleWorldClasses();
  // The scene is loaded as authored, without Load's renaming, so the real liveness check of Map
  // answers.
  scenes.LoadSceneFromJson("Map_Cuba", MapScene());
  scenes.Update();
  EXPECT_EQ(CountLog("[Map] - Awake Game is not started yet"), 1u);
  EXPECT_EQ(Map::Current(), nullptr);
}

}  // namespace
}  // namespace Korvane::Battle::Testing
