// Tests of the physics queries: nearest-first many-hit casts, layer masks and triggers, shape hits, trigger
// delivery and the character controller's stop, slide and step.
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace Platform {
namespace {

// Builds small sets of colliders in the main scene, queries them through the static Physics calls,
// and checks the answers against distances worked out by hand or against a plain walk over the
// colliders. Trigger delivery is driven by direct Simulate calls, while the order of the step
// within a frame is checked on a private clock, loop and scene manager. The main scene, the
// collider list, the step hooks and the sync setting outlive a single test. TearDown resets the
// scene, but a test that adds a hook or changes the sync setting has to undo that itself.
class PhysicsTest : public ::testing::Test {
 protected:
  void TearDown() override { SceneManager::ResetMainForTests(); }
  // The position is the box's centre, so a cast from the origin along +z meets the near face at z
  // less half the depth: a unit box at z = 2 is hit at 1.5. The returned pointer is borrowed from
  // the object in the scene.
  static BoxCollider* Box(const glm::vec3& at, const glm::vec3& size, int layer = 0) {
    GameObject* object = GameObject::Create("Box");
    object->transform().SetPosition(at);
    object->SetLayer(layer);
    auto* box = object->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
};

TEST_F(PhysicsTest, ManyHitCastKeepsTheNearestHitsNearestFirst) {
  // Twelve walls along +z, created far ones first: a buffer of 8 keeps walls 1 … 8.
  for (int i = 12; i >= 1; --i) Box(glm::vec3(0, 0, static_cast<float>(i) * 2), glm::vec3(4, 4, 0.2f));
  // The buffer is smaller than the number of walls, and the nearest wall is created last. A cast
  // that stopped at the first eight colliders it found would return the far walls and fail here.
  std::array<RaycastHit, 8> hits;
  const int count = Physics::RaycastNonAlloc(glm::vec3(0), glm::vec3(0, 0, 1), hits, 100);
  ASSERT_EQ(count, 8);
  for (int i = 0; i < count; ++i) {
    // Wall k stands at z = 2k and is 0.2 thick, so its near face is at 2k - 0.1: 1.9 for the first
    // entry and 15.9 for the eighth.
    EXPECT_NEAR(hits[static_cast<std::size_t>(i)].distance, static_cast<float>(i + 1) * 2 - 0.1f, 1e-4f);
    EXPECT_EQ(hits[static_cast<std::size_t>(i)].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(hits[static_cast<std::size_t>(i)].colliderInstanceID,
              hits[static_cast<std::size_t>(i)].collider->GetInstanceID());
  }
  EXPECT_NEAR(hits[0].point.z, 1.9f, 1e-4f);
  // Within 5 units lie the faces at 1.9 and 3.9; the next, at 5.9, is too far. The count is
  // therefore 2 although the buffer has room for eight.
  EXPECT_EQ(Physics::RaycastNonAlloc(glm::vec3(0), glm::vec3(0, 0, 1), hits, 5), 2) << "max distance";
}

TEST_F(PhysicsTest, MasksAndTriggersDecideWhatACastSees) {
  Box(glm::vec3(0, 0, 2), glm::vec3(1), 11);
  Box(glm::vec3(0, 0, 4), glm::vec3(1), 2);  // Ignore Raycast: out of the default mask
  BoxCollider* trigger = Box(glm::vec3(0, 0, 1), glm::vec3(1));
  // The trigger's near face is at 0.5, in front of both solid boxes, so a query that did not skip
  // triggers would report it first.
  trigger->isTrigger = true;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 10));
  EXPECT_EQ(hit.collider->gameObject()->layer(), 11);
  // With layer 11 also masked out nothing is left: the box at z = 4 is on layer 2, and the trigger
  // passes the mask but is not hit.
  EXPECT_FALSE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 10,
                                ~(1 << 11) & Physics::DefaultRaycastLayers));
  // This mask is built from all bits rather than from the default, so layer 2 is back in and the
  // box at z = 4 answers.
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 10, ~(1 << 11)));
  EXPECT_EQ(hit.collider->gameObject()->layer(), 2);
  EXPECT_TRUE(Physics::Linecast(glm::vec3(0), glm::vec3(0, 0, 3), hit));
  // The layer 11 box begins at 1.5, so the line to z = 3 reaches it and the one to z = 1.2 ends
  // short, inside the trigger.
  EXPECT_FALSE(Physics::Linecast(glm::vec3(0), glm::vec3(0, 0, 1.2f), hit));
  // A collider switched off by its flag (as a UI binder does) takes part in no query.
  BoxCollider* nearest = Box(glm::vec3(0, 0, 0.5f), glm::vec3(0.2f), 11);
  nearest->enabled = false;
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 10));
  EXPECT_NE(hit.collider, nearest);
}

TEST_F(PhysicsTest, ShapesReportPointNormalAndDistance) {
  GameObject* ball = GameObject::Create("Ball");
  ball->transform().SetPosition(glm::vec3(0, 0, 10));
  ball->AddComponent<SphereCollider>()->radius = 1;
  GameObject* pill = GameObject::Create("Pill");
  pill->transform().SetPosition(glm::vec3(5, 0, 0));
  auto* capsule = pill->AddComponent<CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 2;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 20));
  EXPECT_NEAR(hit.distance, 9, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  // The cap's centre is half the height less the radius above the middle, at y = 0.5. The ray at y
  // = 0.8 passes 0.3 above it and enters sqrt(0.25 - 0.09) = 0.4 before x = 5, at 4.6. A hit at
  // 4.5 would mean the side was met instead of the cap.
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0, 0.8f, 0), glm::vec3(1, 0, 0), hit, 20)) << "the upper cap";
  EXPECT_EQ(hit.collider, capsule);
  EXPECT_LT(hit.distance, 5.0f);
  EXPECT_GT(hit.distance, 4.5f);
  // A sphere cast touches earlier than the ray by its radius.
  ASSERT_TRUE(Physics::SphereCast(glm::vec3(0), 0.5f, glm::vec3(0, 0, 1), hit, 20));
  // The distance is the travel of the sphere's centre, 10 - 1 - 0.5 = 8.5, while the point is the
  // contact on the ball's surface at z = 9.
  EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 9, 1e-4f);
  // A rotated box turns its normal with it.
  BoxCollider* wall = Box(glm::vec3(-5, 0, 0), glm::vec3(1, 4, 4));
  wall->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  ASSERT_TRUE(Physics::Raycast(glm::vec3(0), glm::vec3(-1, 0, 0), hit, 20));
  // The quarter turn brings the box's 4-unit depth onto the x axis, so its face is 2 from the
  // centre, at x = -3. Without the rotation the distance would be 4.5.
  EXPECT_NEAR(hit.distance, 3, 1e-4f);
  EXPECT_NEAR(hit.normal.x, 1, 1e-4f);
}

// Every hit of the ray in collider order, nearest kept: what the indexed cast must answer.
int BruteForce(const glm::vec3& origin, const glm::vec3& direction, float inflate, float maxDistance,
               std::span<RaycastHit> out) {
  std::vector<RaycastHit> all;
  for (ShapeCollider* c : Physics::Colliders()) {
    float d;
    glm::vec3 n;
    // d and n are set by IntersectRay, so d may be read only after the call has returned true. No
    // layer mask is applied here: the shapes compared must be on layers that the default mask lets
    // through.
    if (c->enabled && !c->isTrigger && c->IntersectRay(origin, direction, inflate, d, n) &&
        d <= maxDistance) {
      RaycastHit hit;
      hit.distance = d;
      hit.collider = c;
      all.push_back(hit);
    }
  }
  // The stable sort leaves hits at equal distance in collider order, which makes the expected
  // answer definite even for ties.
  std::stable_sort(all.begin(), all.end(),
                   [](const auto& a, const auto& b) { return a.distance < b.distance; });
  const std::size_t n = std::min(all.size(), out.size());
  std::copy_n(all.begin(), n, out.begin());
  return static_cast<int>(n);
}

TEST_F(PhysicsTest, IndexedCastsAnswerAsAWalkOverEveryColliderAlsoAfterChanges) {
  // A fixed seed repeats the same layout and casts on each run of a build, so a failing cast
  // number can be reproduced.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-30, 30), size(0.2f, 4);
  GameObject* group = GameObject::Create("Group");
  std::vector<ShapeCollider*> shapes;
  for (int i = 0; i < 300; ++i) {
    GameObject* object = GameObject::Create("Shape");
    if (i % 5 == 0) object->transform().SetParent(&group->transform());
    // Heights are squeezed to -3 … 3 because the casts start at y = 0.5 and run almost level; over
    // the full range most shapes would lie out of their reach.
    object->transform().SetPosition(glm::vec3(place(random), place(random) * 0.1f, place(random)));
    switch (i % 3) {
      case 0:
        shapes.push_back(object->AddComponent<BoxCollider>());
        static_cast<BoxCollider*>(shapes.back())->size = glm::vec3(size(random), size(random), size(random));
        break;
      case 1:
        shapes.push_back(object->AddComponent<SphereCollider>());
        static_cast<SphereCollider*>(shapes.back())->radius = size(random) * 0.5f;
        break;
      default:
        shapes.push_back(object->AddComponent<CapsuleCollider>());
        break;
    }
  }
  // Reads the colliders through Physics::Colliders() and not through the shapes list, so it can
  // also run after some of them have been destroyed. It continues the same random sequence, so the
  // stages use different rays.
  const auto compareCasts = [&](const char* stage) {
    SCOPED_TRACE(stage);
    std::uniform_real_distribution<float> angle(0, 6.2831853f);
    for (int cast = 0; cast < 150; ++cast) {
      const glm::vec3 origin(place(random), 0.5f, place(random));
      const float a = angle(random);
      const glm::vec3 direction(std::cos(a), 0.05f, std::sin(a));
      // Every fourth cast is a sphere cast, which gives one hit at most; the walk then gets a span
      // of one so that the two counts can be compared.
      const float inflate = cast % 4 == 0 ? 0.3f : 0.0f;
      std::array<RaycastHit, 8> fast, slow;
      const int nf = inflate > 0 ? (Physics::SphereCast(origin, inflate, direction, fast[0], 40) ? 1 : 0)
                                 : Physics::RaycastNonAlloc(origin, direction, fast, 40);
      // The direction is slightly longer than 1 (about 1.00125), so it is normalised here to make
      // the walk's distances world units.
      const int ns = BruteForce(origin, glm::normalize(direction), inflate, 40,
                                std::span(slow).first(inflate > 0 ? 1 : 8));
      // A failed ASSERT leaves only this lambda, so the later stages still run. Equal counts also
      // guarantee that the loop below reads filled entries in both arrays.
      ASSERT_EQ(nf, ns) << "cast " << cast;
      for (int i = 0; i < nf; ++i)
        EXPECT_EQ(fast[static_cast<std::size_t>(i)].collider, slow[static_cast<std::size_t>(i)].collider);
    }
  };
  compareCasts("as built");
  // Changes inside one frame, with no notice to the queries: moved, resized, reparented, switched off.
  for (std::size_t i = 0; i < shapes.size(); i += 7)
    shapes[i]->transform()->SetPosition(glm::vec3(place(random), 0.5f, place(random)));
  for (std::size_t i = 3; i < shapes.size(); i += 9) {
    if (auto* box = dynamic_cast<BoxCollider*>(shapes[i])) box->size = glm::vec3(6);
    if (auto* sphere = dynamic_cast<SphereCollider*>(shapes[i])) sphere->radius = 3;
  }
  // Moves the shapes parented to the group without touching their own transforms, so a query that
  // watched only each collider's own object would miss it.
  group->transform().SetPosition(glm::vec3(4, 0, -6));
  shapes[1]->transform()->SetParent(&group->transform(), true);
  shapes[2]->enabled = false;
  compareCasts("after changes");
  Destroy(group);
  // From here on entries of shapes may point to destroyed colliders and must not be used.
  SceneManager::Main().EndOfFrame();
  compareCasts("after a destroy");
}

// A headless host turns the sync off: its casts see the colliders' transforms as they were at the frame's
// first cast, a new frame or SyncTransforms sees moves, and added or switched-off colliders count at once.
TEST_F(PhysicsTest, WithoutAutoSyncACastSeesMovesFromTheNextFrameOrAnExplicitSync) {
  BoxCollider* box = Box(glm::vec3(0, 0, 2), glm::vec3(1));
  Physics::SetAutoSyncTransforms(false);
  const auto distance = [] {
    RaycastHit hit;
    return Physics::Raycast(glm::vec3(0), glm::vec3(0, 0, 1), hit, 100) ? hit.distance : -1.0f;
  };
  EXPECT_FLOAT_EQ(distance(), 1.5f);
  // The rows depend on their order: each moves the box, runs its action and then casts. In the
  // first the box is already at 5 but the cast still answers 1.5 from the earlier place; the
  // second keeps z = 5 and the sync alone changes the answer to 4.5.
  const struct {
    const char* step;
    float z;  // the box's new place
    void (*after)();
    float seen;
  } steps[] = {
      {"a move within the frame is not seen yet", 5, [] {}, 1.5f},
      {"an explicit sync sees it", 5, [] { Physics::SyncTransforms(); }, 4.5f},
      {"the next frame sees a move", 8, [] { Clock::Default().StepFrame(0.1); }, 7.5f},
  };
  for (const auto& s : steps) {
    box->transform()->SetPosition(glm::vec3(0, 0, s.z));
    s.after();
    EXPECT_FLOAT_EQ(distance(), s.seen) << s.step;
  }
  // The first box is still at z = 8, so the new one's face at 2.5 is the nearest.
  Box(glm::vec3(0, 0, 3), glm::vec3(1));
  EXPECT_FLOAT_EQ(distance(), 2.5f) << "an added collider is seen at once";
  Physics::SetAutoSyncTransforms(true);
  box->transform()->SetPosition(glm::vec3(0, 0, 1));
  EXPECT_FLOAT_EQ(distance(), 0.5f) << "auto sync back on: every cast sees the transforms as they are";
  // The steps above advanced the shared default clock, so it is put back for the tests that
  // follow, as the sync setting was.
  Clock::ResetDefault();
}

class TriggerProbe final : public MonoBehaviour {
 public:
  int entered = 0;
  int stayed = 0;
  void OnTriggerEnter(Collider&) override { ++entered; }
  void OnTriggerStay(Collider&) override { ++stayed; }
};

TEST_F(PhysicsTest, TriggersReportEachEntryOnceAndStepHooksRun) {
  BoxCollider* zone = Box(glm::vec3(0), glm::vec3(2));
  zone->isTrigger = true;
  // The probe sits on the trigger's own object because that is where the trigger messages are
  // delivered.
  auto* probe = zone->gameObject()->AddComponent<TriggerProbe>();
  BoxCollider* mover = Box(glm::vec3(5, 0, 0), glm::vec3(1));
  int steps = 0;
  const auto hook = Physics::AddStepHook([&steps] { ++steps; });
  Physics::Simulate();
  EXPECT_EQ(probe->entered, 0);
  // The zone spans -1 … 1 and the mover now 0 … 1 along x, so they overlap; at x = 5 it spans 4.5
  // … 5.5 and is clear of the zone.
  mover->transform()->SetPosition(glm::vec3(0.5f, 0, 0));
  Physics::Simulate();
  Physics::Simulate();
  EXPECT_EQ(probe->entered, 1);
  EXPECT_EQ(probe->stayed, 1);  // the step after the entry; not the entry step itself
  mover->transform()->SetPosition(glm::vec3(5, 0, 0));
  Physics::Simulate();
  EXPECT_EQ(probe->stayed, 1);
  mover->transform()->SetPosition(glm::vec3(0, 0, 0));
  Physics::Simulate();
  // Leaving ended the earlier overlap, so coming back counts as a new entry and not as a stay.
  EXPECT_EQ(probe->entered, 2);
  EXPECT_EQ(probe->stayed, 1);
  // The hook holds a reference to the local steps, so it must be removed before the test ends. The
  // Simulate after it is the sixth and is not counted.
  Physics::RemoveStepHook(hook);
  Physics::Simulate();
  EXPECT_EQ(steps, 5);
}

// Records the order of its hooks within frames.
class StepProbe final : public MonoBehaviour {
 public:
  // Borrowed and null at first: set it before a frame runs, since both hooks use it unchecked.
  std::vector<std::string>* log = nullptr;
  void FixedUpdate() override { log->push_back("fixed"); }
  void Update() override { log->push_back("update"); }
};

TEST_F(PhysicsTest, EachFrameRunsOnePhysicsStepBeforeUpdate) {
  Clock clock;
  FrameLoop loop(clock);
  SceneManager scenes;
  scenes.AttachTo(loop);
  std::vector<std::string> log;
  auto* probe = GameObject::Create("Probe", &scenes.ActiveScene())->AddComponent<StepProbe>();
  probe->log = &log;
  const auto hook = Physics::AddStepHook([&log] { log.push_back("hook"); });
  loop.StepFrame(0.02);  // starts the probe: its first physics step comes with the next frame
  loop.StepFrame(0.02);
  Physics::RemoveStepHook(hook);
  // The first frame gives "hook", "update"; the second gives "fixed", "hook", "update". So
  // FixedUpdate comes before the step hooks, and both come before Update.
  EXPECT_EQ(log, (std::vector<std::string>{"hook", "update", "fixed", "hook", "update"}));
  scenes.Detach();
}

TEST_F(PhysicsTest, CharacterControllerStopsSlidesAndSteps) {
  Box(glm::vec3(0, 1, 3), glm::vec3(10, 2, 1));  // wall across +z, face at z = 2.5
  GameObject* body = GameObject::Create("Body");
  auto* controller = body->AddComponent<CharacterController>();
  controller->height = 1.7f;
  controller->radius = 0.25f;
  // Half the height, which puts the capsule's foot at the object's position, y = 0.
  controller->center = glm::vec3(0, 0.85f, 0);
  controller->stepOffset = 0.5f;
  controller->slopeLimit = 60;
  EXPECT_FALSE(controller->Move(glm::vec3(0, 0, 1)));
  EXPECT_NEAR(body->transform().position().z, 1, 1e-4f);
  // Straight into the wall: stops at its face less the radius.
  EXPECT_TRUE(controller->Move(glm::vec3(0, 0, 5)));
  // The face at 2.5 less the radius 0.25 gives 2.25; the tolerance leaves room for the
  // controller's skin width of 0.01.
  EXPECT_NEAR(body->transform().position().z, 2.25f, 0.02f);
  // At an angle: the part along the wall remains.
  controller->Move(glm::vec3(2, 0, 2));
  EXPECT_NEAR(body->transform().position().x, 2, 0.02f);
  EXPECT_NEAR(body->transform().position().z, 2.25f, 0.02f);

  // A kerb lower than the step offset is climbed.
  Box(glm::vec3(0, 0.15f, -3), glm::vec3(10, 0.3f, 1));
  body->transform().SetPosition(glm::vec3(0, 0, -1));
  controller->Move(glm::vec3(0, 0, -3));
  EXPECT_NEAR(body->transform().position().z, -4, 0.02f);
  // The kerb ends at z = -3.5 and the capsule, reaching to -3.75, is already past it. Move does
  // not set the body down again, so it keeps the height it gained.
  EXPECT_GT(body->transform().position().y, 0.3f);
}

}  // namespace
}  // namespace Platform
