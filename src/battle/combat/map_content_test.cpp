// Content test of the shipped map scenes: group numbers, group sizes, groups on lines, and a path between
// every two points of a team.
#include <gtest/gtest.h>

#include "core/content_loader.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "battle/combat/movement_test_support_test.h"
#include "battle/world/path_cache.h"
#include "platform/physics.h"

namespace Korvane::Battle::Testing {
namespace {

class MapContentTest : public MovementTest {
 protected:
  void SetUp() override { BattleWorldTest::SetUp(); }
  Map& Load(const std::string& name) {
    std::ifstream file(Korvane::Common::Core::BuiltInContentLoader::BundleFilePath(name, "scenes"));
    std::stringstream text;
    text << file.rdbuf();
    std::string json = text.str();
    json.replace(json.find("Korvane.Battle.Map"), 18, "Tests.AliveTestMap");
    scene = &scenes.LoadSceneFromJson(name, json);
    scenes.Update();
    return *Map::Current();
  }
};

TEST_F(MapContentTest, ShippedMapsHoldAWellFormedGraph) {
  for (const std::string name : {"Map_Cuba"}) {
    SCOPED_TRACE(name);
    Load(name);
    std::vector<ShootPointGroup*> groups;
    for (Platform::GameObject* root : scene->GetRootGameObjects()) {
      for (auto* g : root->GetComponentsInChildren<ShootPointGroup>()) groups.push_back(g);
    }
    ASSERT_FALSE(groups.empty());
    std::set<int> numbers;
    std::vector<ShootPoint*> team[2];
    std::set<int> coverTypes;
    for (ShootPointGroup* g : groups) {
      EXPECT_TRUE(g->Number >= 1 && g->Number <= 63) << g->name();
      EXPECT_TRUE(numbers.insert(g->Number).second) << "duplicate " << int(g->Number);
      EXPECT_LE(g->PositionsCount(), ShootPointGroup::MaxShootPoints);
      const ShootingLine* line = g->gameObject()->GetComponentInParent<ShootingLine>();
      ASSERT_NE(line, nullptr) << g->name();
      const bool red = (static_cast<std::uint16_t>(line->LineEnum) & 0x00FF) != 0;
      for (int i = 0; i < g->PositionsCount(); ++i) {
        team[red ? 0 : 1].push_back((*g)[i]);
        coverTypes.insert((*g)[i]->_type);
      }
    }
    EXPECT_EQ(coverTypes.size(), 6u) << "every point type";

    Movement::PathCache& cache = Movement::PathCache::Of(Server());
    int hidden = 0, visible = 0;
    for (Platform::GameObject* root : scene->GetRootGameObjects()) {
      for (auto* s : root->GetComponentsInChildren<WaySegment>()) {
        EXPECT_NE(s->Point1Tr(), nullptr) << s->name();
        EXPECT_NE(s->Point2Tr(), nullptr) << s->name();
        (s->Visibility() == WaySegment::EVisibility::Hidden ? hidden : visible)++;
      }
    }
    EXPECT_GT(hidden, 0);
    EXPECT_GT(visible, 0);
    for (auto& points : team) {
      for (ShootPoint* a : points) {
        for (ShootPoint* b : points) {
          if (a == b) continue;
          const auto index = cache.GetPath(a, b);
          ASSERT_NE(index, Movement::PathCache::ErrorPath) << a->name() << " -> " << b->name();
          EXPECT_EQ(Movement::PathCache::GetShootPoint(
                        cache.GetPathSegment(index, cache.GetPathSegmentsCount(index) - 1)),
                    b);
        }
      }
    }
    int obstacles = 0;
    for (Platform::ShapeCollider* c : Platform::Physics::Colliders())
      obstacles += c->gameObject()->layer() == 0;
    EXPECT_GE(obstacles, 3);
  }
}

}  // namespace
}  // namespace Korvane::Battle::Testing
