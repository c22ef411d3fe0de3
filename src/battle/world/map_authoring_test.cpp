// Tests of the map graph's authoring aids (drawing, names and lengths after an edit, vertical reposition)
// and of the shoot point's references to other objects of its scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/world/battle_map.h"
#include "battle/world/battle_world_classes.h"
#include "battle/world/way_segment.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace Korvane::Battle::Testing {
namespace {

// A floor box with its top at y = 1 under A; B stands off it; the red point R carries a box of its own, a
// spawn point and a camera place; the blue point X faces it.
constexpr const char* AuthoringScene = R"({"objects": [
  {"name": "Floor", "position": [0, 0.5, 0], "components": [{"type": "Platform.BoxCollider", "fields": {"size": [10, 1, 10]}}]},
  {"name": "A", "position": [0, 5, 0], "components": [{"type": "Korvane.Battle.WayPoint"}]},
  {"name": "B", "position": [40, 3, 0], "components": [{"type": "Korvane.Battle.WayPoint"}]},
  {"name": "R", "position": [2, 4, 2], "components": [{"type": "Platform.BoxCollider"}, {"type": "Korvane.Battle.ShootPoint",
    "fields": {"_type": 5, "_maxLeftAngle": 90, "_maxRightAngle": 90, "_spawnPoint": "A", "_tpcPosition": "R/Camera"}}],
   "children": [{"name": "Camera", "position": [0, 2, -3]}]},
  {"name": "X", "position": [2, 1, 20], "components": [{"type": "Korvane.Battle.ShootPoint", "fields": {"_team": 1}}]}
]})";

// Loads the authoring scene afresh for each test, so a test may move points and add segments
// freely. What outlives a test is the static state of ShootPoint: TearDown empties the shared
// list, while the sight line switches have to be restored by the test that flips them.
class MapAuthoringTest : public ::testing::Test {
 protected:
  // The scene text names components by type, so the classes must be registered before the first
  // load.
  static void SetUpTestSuite() { RegisterBattleWorldClasses(); }
  void SetUp() override {
    scene = &scenes.LoadSceneFromJson("Authoring", AuthoringScene);
    scenes.Update();
  }
  // The list is static and refers to points of this test's scene, which goes away with the
  // fixture.
  void TearDown() override { ShootPoint::_shootPoints.clear(); }
  template <class T>
  T* Find(const std::string& name) const {
    // Looks at root objects only, so "A" or "R" can be found but not the "Camera" child.
    for (Platform::GameObject* root : scene->GetRootGameObjects()) {
      if (root->name == name) return root->GetComponent<T>();
    }
    return nullptr;
  }
  // Each call adds another object named "S" to the scene. Either end may be null, which stands for
  // a segment that is not yet connected.
  WaySegment* Segment(WayPoint* from, WayPoint* to, WaySegment::EDirection direction) {
    auto* segment = Platform::GameObject::Create("S", scene)->AddComponent<WaySegment>();
    segment->_direction = static_cast<std::int32_t>(direction);
    segment->SetEnds(from != nullptr ? from->transform() : nullptr,
                     to != nullptr ? to->transform() : nullptr);
    segment->Initialize();
    return segment;
  }

  Platform::SceneManager scenes;
  Platform::Scene* scene = nullptr;
};

TEST_F(MapAuthoringTest, ShootPointReferencesResolveInItsSceneAndAMissingOneFailsTheLoad) {
  auto* point = Find<ShootPoint>("R");
  EXPECT_EQ(point->SpawnPoint(), Find<WayPoint>("A"));
  // The camera place is a child of R, so its position adds up: (2, 4, 2) + (0, 2, -3).
  EXPECT_EQ(point->TpcPosition(), glm::vec3(2, 6, -1));
  EXPECT_EQ(point->Max3RdCamAngles(), glm::vec2(90, 70));
  std::string broken = AuthoringScene;
  // The 10 characters are the path with both quotes, so the text remains valid JSON and only the
  // reference fails to resolve.
  broken.replace(broken.find("\"R/Camera\""), 10, "\"R/Nothing\"");
  // Loaded additively, which leaves the fixture's scene in place for the lookup of X below.
  EXPECT_THROW(scenes.LoadSceneFromJson("Broken", broken, Platform::LoadSceneMode::Additive),
               Platform::SceneLoadError);
  ShootPoint copy;
  copy.CopyFrom(*Find<ShootPoint>("X"));
  EXPECT_EQ(copy.Team(), ETeam::Blue);
  EXPECT_EQ(copy._type, 0) << "only the limits and the team";
}

TEST_F(MapAuthoringTest, EditedSegmentsTakeTheirEndsNamesAndVisibleOnesTheirMeasuredLength) {
  auto* a = Find<WayPoint>("A");
  auto* b = Find<WayPoint>("B");
  struct Case {
    WayPoint* From;
    WayPoint* To;
    const char* Name;
  };
  // The four combinations of present and absent ends; a missing end shows as "...", and with
  // neither end the name is empty.
  for (const Case& c : {Case{a, b, "A-B"}, Case{a, nullptr, "A-..."}, Case{nullptr, b, "...-B"},
                        Case{nullptr, nullptr, ""}}) {
    WaySegment* segment = Segment(c.From, c.To, WaySegment::EDirection::BiDirectional);
    segment->OnValidate();
    EXPECT_EQ(segment->name(), c.Name);
  }
  WaySegment* visible = Segment(a, b, WaySegment::EDirection::BiDirectional);
  visible->OnValidate();
  EXPECT_NEAR(visible->Length(), visible->GetLength(), 1e-4f);
  // The ends are 40 apart in x and 2 in y, a chord of about 40.05, and no curve between them can
  // be shorter.
  EXPECT_GT(visible->Length(), 40.0f);
  WaySegment* hidden = Segment(a, b, WaySegment::EDirection::BiDirectional);
  // Set after the helper has finished but before OnValidate, which reads it to decide whether to
  // measure. Measuring would give more than 40 here.
  hidden->_visibility = static_cast<std::int32_t>(WaySegment::EVisibility::Hidden);
  hidden->OnValidate();
  EXPECT_EQ(hidden->Length(), 2.0f) << "a hidden segment keeps its authored length";
}

TEST_F(MapAuthoringTest, SegmentsDrawTheirDirectionAtTheEndTheyRunTowards) {
  auto* a = Find<WayPoint>("A");
  auto* c = Platform::GameObject::Create("C", scene)->AddComponent<WayPoint>();
  // 3.4 / 0.33 is about 10.3 and truncates to 10. At exactly 3.3, float rounding could drop the
  // count to 9.
  c->transform()->SetPosition(a->Position() + glm::vec3(3.4f, 0, 0));  // 10 sections of 0.33
  struct Case {
    WaySegment::EDirection Direction;
    int FirstMarked, LastMarked;  // sections in the direction colour, 1-based; 0: none
  };
  // Five of the ten sections are marked: the last five when running from 1 to 2, the first five
  // when running from 2 to 1.
  for (const Case& k :
       {Case{WaySegment::EDirection::BiDirectional, 0, 0}, Case{WaySegment::EDirection::OneWay1To2, 6, 10},
        Case{WaySegment::EDirection::OneWay2To1, 1, 5}}) {
    std::vector<AuthoringLine> lines;
    Segment(a, c, k.Direction)->DrawGizmos(lines);
    ASSERT_EQ(lines.size(), 10u);
    for (int i = 1; i <= 10; ++i) {
      const bool marked = k.FirstMarked > 0 && i >= k.FirstMarked && i <= k.LastMarked;
      EXPECT_EQ(lines[static_cast<std::size_t>(i - 1)].Color,
                marked ? WaySegment::DIRECTION_COLOR : WaySegment::VISIBLE_COLOR)
          << "section " << i;
    }
    // The last section is evaluated at 10 / 10, exactly 1, so the drawing closes on the end point
    // without a gap.
    EXPECT_EQ(lines.back().To, c->Position());
  }
}

TEST_F(MapAuthoringTest, ShootPointsDrawTheirLimitsAndSightLinesWhenSwitchedOn) {
  auto* red = Find<ShootPoint>("R");
  // DrawGizmos only reads the shared list, so without this call no sight line could appear.
  red->UpdateShootPointList();
  // R and X; the plain way points A and B are not shoot points.
  EXPECT_EQ(ShootPoint::_shootPoints.size(), 2u);
  std::vector<AuthoringLine> lines;
  red->DrawGizmos(lines, true);
  ASSERT_EQ(lines.size(), 2u) << "the two limits";
  EXPECT_NEAR(lines[0].To.x - lines[0].From.x, -2, 1e-4f) << "90 degrees left";
  EXPECT_EQ(lines[0].Color, ShootPoint::RedTeamColor);
  // The toggles flip static switches, so each one is flipped back before the test ends; a switch
  // left on would add lines in later tests.
  ShootPoint::ToggleLocalLineOfSight();
  lines.clear();
  // The list is not refreshed between the draws; only the switch differs from the first call.
  red->DrawGizmos(lines, true);
  ASSERT_EQ(lines.size(), 3u) << "one sight line, to the other team's point";
  EXPECT_EQ(lines[2].To, Find<ShootPoint>("X")->ShootPosition());
  lines.clear();
  red->DrawGizmos(lines, false);
  EXPECT_EQ(lines.size(), 2u) << "the local switch is for the selected point";
  ShootPoint::ToggleLocalLineOfSight();
  // This switch applies to every point, so the sight line appears although R is not selected.
  ShootPoint::ToggleLineOfSights();
  lines.clear();
  red->DrawGizmos(lines, false);
  EXPECT_EQ(lines.size(), 3u);
  ShootPoint::ToggleLineOfSights();
}

TEST_F(MapAuthoringTest, VerticalRepositionPutsPointsOnTheSceneAndTangentsAlongTheChord) {
  auto* a = Find<WayPoint>("A");
  auto* b = Find<WayPoint>("B");
  auto* cover = Find<ShootPoint>("R");
  // Without a box on R, the check that a point ignores its own collider would pass for no reason.
  ASSERT_NE(cover->gameObject()->GetComponent<Platform::BoxCollider>(), nullptr);
  // Points go first, since the segment pass below takes its heights from them.
  WayPoint::VerticalRepositionAll(*scene);
  EXPECT_EQ(a->Position(), glm::vec3(0, 1, 0)) << "onto the floor's top";
  // R casts from y = 5 through its own box around y = 4 before it reaches the floor's top at 1.
  EXPECT_EQ(cover->Position(), glm::vec3(2, 1, 2)) << "its own box is not the ground";
  // The floor is 10 wide around x = 0 and ends at x = 5, so the ray at x = 40 meets nothing.
  EXPECT_EQ(b->Position(), glm::vec3(40, 3, 0)) << "nothing below: it stays";

  // A now stands at y = 1, which makes the rise 3: 0.333 × 3 = 0.999 for the first tangent, and 1
  // + 0.666 × 3 - 4 = -1.002 for the second.
  b->transform()->SetPosition(glm::vec3(0, 4, 9));
  WaySegment* segment = Segment(a, b, WaySegment::EDirection::BiDirectional);
  WaySegment::VerticalRepositionAll(*scene);
  EXPECT_NEAR(segment->Tangent1.y, 0.999f, 1e-4f);
  EXPECT_NEAR(segment->Tangent2.y, -1.002f, 1e-4f);
  float t = 0;
  segment->GetSegmentPointAtConstantSpeed(t, 1, false);
  EXPECT_GT(t, 0.0f) << "the cached curve follows the new tangents";
}

}  // namespace
}  // namespace Korvane::Battle::Testing
