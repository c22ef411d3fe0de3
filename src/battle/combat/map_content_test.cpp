// Content test of the shipped map scenes against the shipped design data: every map the design data
// names loads with a well-formed graph, and every mode and player count played on it finds enough shoot
// points on its lines, all joined by paths.
#include <gtest/gtest.h>

#include "core/content_loader.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "battle/combat/movement_test_support_test.h"
#include "battle/world/path_cache.h"
#include "core/shipped_design_data_test.h"
#include "gamedata/game_modes.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "platform/physics.h"

namespace Korvane::Battle::Testing {
namespace {

using GDI::EGameMode;
using GDI::EPlayerCount;
using GDI::EShootingLine;

// Seats of the red and blue side; a team-less format seats everyone on red.
std::pair<int, int> Sides(EPlayerCount count) {
  // 24 gives four seats on each side, 53 gives one red seat against three blue ones.
  const int value = static_cast<int>(count);
  if (value >= 21 && value <= 28) return {value - 20, value - 20};  // _1x1 … _8x8
  static const std::map<int, int> uneven = {{52, 2}, {53, 3},  {54, 4},  {55, 5},
                                            {56, 8}, {57, 10}, {58, 12}, {59, 15}};
  if (const auto it = uneven.find(value); it != uneven.end()) return {1, it->second};
  return {GDI::EPlayerCountExtensions::GetPlayerCount(count), 0};
}

// One way a battle is played on a map: its mode, seats and the lines of each team.
struct Play {
  EGameMode Mode;
  EPlayerCount Players;
  EShootingLine Red;
  EShootingLine Blue;
  std::string Source;
  // Source is left out of the order, so a set keeps one entry for plays that differ only in where
  // they come from, and the first one inserted names itself in failure messages.
  friend bool operator<(const Play& a, const Play& b) {
    return std::tie(a.Mode, a.Players, a.Red, a.Blue) < std::tie(b.Mode, b.Players, b.Red, b.Blue);
  }
};

// Every play of each map scene: the matches' settings, and the modes the map's tiers offer on the lines
// the map allows for them.
std::map<std::string, std::set<Play>> PlaysByScene(const GDI::GDInfo& info) {
  std::map<std::string, std::set<Play>> plays;
  std::map<std::uint16_t, std::string> sceneOfMap;
  for (const auto& item : info.Maps()->Types()) {
    const auto* map = dynamic_cast<const GDI::MapInfo*>(item.get());
    if (map == nullptr) continue;
    const std::string scene = map->MapAssetRef.SceneName();
    sceneOfMap[map->Type().RawUid()] = scene;
    // Creates the entry even when no play follows, so a scene without plays still counts and has
    // its graph checked.
    plays[scene];
    for (const auto& tier : map->PerTierSettings) {
      for (const auto* difficulty : {&tier.Difficulty_Easy, &tier.Difficulty_Normal, &tier.Difficulty_Hard}) {
        // Mode and Players are parallel lists paired by index; the walk ends with the shorter one.
        for (std::size_t i = 0; i < difficulty->Mode.size() && i < difficulty->Players.size(); ++i) {
          const EShootingLine lines = map->GetLinesForMode(difficulty->Mode[i]);
          // The allowed lines of both teams come in one flag value; the masks keep the red and the
          // blue part.
          plays[scene].insert({difficulty->Mode[i], difficulty->Players[i], lines & EShootingLine::RNearFar,
                               lines & EShootingLine::BNearFar, map->Name() + " tier settings"});
        }
      }
    }
  }
  for (const auto& item : info.Matches()->Types()) {
    const auto* match = dynamic_cast<const GDI::Matches::MatchInfo*>(item.get());
    if (match == nullptr) continue;
    // Needs sceneOfMap complete, hence the separate walk over the maps first. A match whose map is
    // not found fails the expectation and is skipped, so the rest are still collected.
    const auto scene = sceneOfMap.find(match->MapId().RawUid());
    EXPECT_NE(scene, sceneOfMap.end()) << match->Name() << " names no map";
    if (scene == sceneOfMap.end()) continue;
    for (const auto& setting : match->GetMatchSettings()) {
      plays[scene->second].insert(
          {match->Mode(), setting.Players, setting.LinesTeamR, setting.LinesTeamB, match->Name()});
    }
  }
  return plays;
}

class MapContentTest : public MovementTest {
 protected:
  // Calls the set-up of BattleWorldTest by name, which bypasses any that MovementTest has of its
  // own; the map comes from Load.
  void SetUp() override { BattleWorldTest::SetUp(); }
  Map& Load(const std::string& name) {
    std::ifstream file(Korvane::Common::Core::BuiltInContentLoader::BundleFilePath(name, "scenes"));
    std::stringstream text;
    text << file.rdbuf();
    std::string json = text.str();
    // 18 is the length of the searched name, and the first occurrence is replaced. Without one,
    // find returns npos and replace throws std::out_of_range, so an unreadable scene file fails
    // here rather than as an empty scene.
    json.replace(json.find("Korvane.Battle.Map"), 18, "Tests.AliveTestMap");
    scene = &scenes.LoadSceneFromJson(name, json);
    scenes.Update();
    return *Map::Current();
  }
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> found;
    for (Platform::GameObject* root : scene->GetRootGameObjects()) {
      for (T* c : root->GetComponentsInChildren<T>()) found.push_back(c);
    }
    return found;
  }
};

TEST_F(MapContentTest, EveryMapHoldsAWellFormedGraphForEveryModeAndPlayerCountPlayedOnIt) {
  const auto plays = PlaysByScene(Common::Core::Testing::UseShippedDesignData());
  ASSERT_EQ(plays.size(), 4u) << "Map_Cuba, Map_Hotel, Map_Airport, Map_CubaNight";
  // Gathered over all maps and checked at the end, since no single map has to serve every mode.
  std::set<EGameMode> modes;
  for (const auto& [name, mapPlays] : plays) {
    SCOPED_TRACE(name);
    Map& map = Load(name);
    ASSERT_TRUE(map.IsStarted());

    // Groups: numbers unique in 1 … 63, at most four points, each on a line.
    std::set<int> numbers, types;
    for (ShootPointGroup* g : All<ShootPointGroup>()) {
      EXPECT_TRUE(g->Number >= 1 && g->Number <= 63) << g->name();
      EXPECT_TRUE(numbers.insert(g->Number).second) << "duplicate " << int(g->Number);
      EXPECT_LE(g->PositionsCount(), ShootPointGroup::MaxShootPoints) << g->name();
      EXPECT_NE(g->gameObject()->GetComponentInParent<ShootingLine>(), nullptr) << g->name();
      for (ShootPoint* p : g->_points) types.insert(p->_type);
    }
    EXPECT_EQ(types.size(), 6u) << "a point of every type";

    int hidden = 0, visible = 0;
    for (WaySegment* s : All<WaySegment>()) {
      EXPECT_NE(s->Point1Tr(), nullptr) << s->name();
      EXPECT_NE(s->Point2Tr(), nullptr) << s->name();
      (s->Visibility() == WaySegment::EVisibility::Hidden ? hidden : visible)++;
    }
    EXPECT_GT(hidden, 0);
    EXPECT_GT(visible, 0);
    std::set<std::string> shapes;
    for (Platform::ShapeCollider* c : Platform::Physics::Colliders()) {
      // typeid on the dereferenced collider gives its actual class, so the set counts distinct
      // shapes on layer 0 however many colliders there are.
      if (c->gameObject()->layer() == 0) shapes.insert(typeid(*c).name());
    }
    EXPECT_EQ(shapes.size(), 3u) << "box, sphere and capsule obstacles";

    // Each play: each team's lines seat its players with one point to spare, all pairs joined.
    Movement::PathCache& cache = Movement::PathCache::Of(Server());
    for (const Play& play : mapPlays) {
      SCOPED_TRACE(play.Source + ", mode " + std::to_string(static_cast<int>(play.Mode)) + ", players " +
                   std::to_string(static_cast<int>(play.Players)));
      modes.insert(play.Mode);
      const bool teamLess = GDI::EGameModeExtensions::IsTeamLess(play.Mode);
      const auto [red, blue] = Sides(play.Players);
      // A team-less play is checked once as team 0, for all seats together.
      const int teams = teamLess ? 1 : 2;
      for (int team = 0; team < teams; ++team) {
        std::vector<ShootPoint*> points;
        for (ShootPointGroup* g :
             map.GetTeamPoints(static_cast<std::uint8_t>(team), teamLess, play.Red, play.Blue)) {
          for (ShootPoint* p : g->_points) {
            if (!(teamLess && p->ExcludeFromTeamlessMode())) points.push_back(p);
          }
        }
        const int seats = teamLess ? red + blue : (team == 0 ? red : blue);
        // Players value 53 in a team mode needs at least 2 points for red and 4 for blue; 24 in a
        // team-less mode needs 9 for its 8 seats.
        EXPECT_GE(static_cast<int>(points.size()), seats + 1) << "team " << team;
        for (ShootPoint* a : points) {
          // Both directions of each pair are looked up, since a path from a to b says nothing here
          // about the way back: 5 points make 20 lookups.
          for (ShootPoint* b : points) {
            if (a == b) continue;
            const auto index = cache.GetPath(a, b);
            // An assertion, because the index is used to read segments next; a missing path ends
            // the whole test, later maps included.
            ASSERT_NE(index, Movement::PathCache::ErrorPath) << a->name() << " -> " << b->name();
            // The last segment has to yield b itself, so a path that is found but leads elsewhere
            // fails too.
            EXPECT_EQ(Movement::PathCache::GetShootPoint(
                          cache.GetPathSegment(index, cache.GetPathSegmentsCount(index) - 1)),
                      b);
          }
        }
      }
    }
  }
  EXPECT_EQ(modes.size(), 9u) << "the maps serve all nine modes";
}

}  // namespace
}  // namespace Korvane::Battle::Testing
