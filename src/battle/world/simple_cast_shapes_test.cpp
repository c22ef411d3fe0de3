// Tests of the hit-test shapes and hierarchies: world poses, enumeration order, the hitbox format and its
// limits, shape tests from outside and inside, and the degenerate inputs that must not divide by zero.
#include "battle/world/simple_cast_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "framework/errors.h"

namespace Korvane::Battle::SimpleCast {
namespace {

// Absolute tolerance per component. The largest coordinates compared are around 40, where
// neighbouring floats lie about 4e-6 apart, so rounding over a chain of poses stays well inside
// it.
constexpr float Tol = 1e-4f;

// Positive yaw turns +z towards +x: 90 degrees takes (0, 0, 1) to (1, 0, 0).
glm::quat YawDeg(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// Non-fatal, so a caller goes on to its next check. A failure is reported at the lines in here,
// not at the caller's.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, Tol);
  EXPECT_NEAR(actual.y, expected.y, Tol);
  EXPECT_NEAR(actual.z, expected.z, Tol);
}

// Nothing is escaped or separated here: extra is pasted straight after "rot", so unless empty it
// must bring its own leading comma, and childs is a comma-separated list without brackets.
std::string Node(const std::string& name, const std::string& extra, const std::string& childs) {
  return R"({"name": ")" + name +
         R"(", "pos": {"x": 0.0, "y": 0.0, "z": 0.0}, "rot": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0})" +
         extra + R"(, "childs": [)" + childs + "]}";
}

TEST(SimpleCastTransform, WorldPoseComposesParentThenLocal) {
  Transform root(glm::vec3(1, 2, 3), YawDeg(90), nullptr);
  Transform& child = root.CreateChild(glm::vec3(0, 0, 1), glm::quat(1, 0, 0, 0), nullptr);
  // Parent position plus the parent's rotation applied to the local offset: (1, 2, 3) + yaw 90 of
  // (0, 0, 1) = (1, 2, 3) + (1, 0, 0).
  ExpectNear(child.Position(), {2, 2, 3});

  // A world position set under any parent rotation reads back the same.
  for (float yaw : {0.0f, 37.0f, 90.0f, 211.0f}) {
    // The extra tilt about x does not commute with a yaw about y, so rotations multiplied in the
    // wrong order would show.
    root.SetLocalRotation(YawDeg(yaw) * glm::angleAxis(0.3f, glm::vec3(1, 0, 0)));
    // The world value has to be turned into a local one through the root's new rotation. Using the
    // root's pose from before the line above would read back somewhere else.
    child.SetPosition({-4, 5, 0.5f});
    ExpectNear(child.Position(), {-4, 5, 0.5f});
    child.SetRotation(YawDeg(10));
    // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
    // angle between the two, so a tolerance of 1e-4 admits about 1.6 degrees.
    EXPECT_NEAR(std::fabs(glm::dot(child.Rotation(), YawDeg(10))), 1.0f, Tol);
  }

  // Moving a grandparent moves the deepest node with it.
  Transform& grandchild = child.CreateChild(glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0), nullptr);
  // This read also brings the whole chain up to date, so the move that follows has to invalidate a
  // cached pose two levels down.
  const glm::vec3 before = grandchild.Position();
  root.SetLocalPosition(root.LocalPosition() + glm::vec3(10, 0, 0));
  ExpectNear(grandchild.Position(), before + glm::vec3(10, 0, 0));
}

// World poses are cached lazily: a node's pose is brought up to date along its own chain when read, and
// moves below a node already out of date skip its subtree. Whatever the order of moves and reads, every
// node must read exactly what a tree validated in full after each move reads.
TEST(SimpleCastTransform, LazyPosesMatchATreeValidatedAfterEveryMove) {
  // Pre-order indices used by the steps: 0 root, 1 body, 2 head, 3 arm, 4 hand, 5 leg.
  const std::string json = Node(
      "root", "",
      Node("body", "", Node("head", "", "") + "," + Node("arm", "", Node("hand", "", ""))) + "," +
          Node("leg", "", ""));
  // Both trees are parsed from the same text, so their local poses start out bit for bit equal.
  Transform lazy{std::string_view(json)}, eager{std::string_view(json)};
  // The pointers are borrowed from the tree. They hold through the test because the steps change
  // poses and leave the links alone.
  const auto nodes = [](Transform& root) {
    std::vector<Transform*> list;
    for (Transform* node : root.EnumerateDownward(true)) list.push_back(node);
    return list;
  };
  const std::vector<Transform*> a = nodes(lazy), b = nodes(eager);
  // Fatal, because the steps index both lists with values up to 5.
  ASSERT_EQ(a.size(), 6u);
  // Each step: the node moved (pre-order index), how, and the node read afterwards (-1: none).
  enum class EMove { RootPosition, RootRotation, LocalPosition, LocalRotation, WorldPosition };
  struct Step {
    int node;
    EMove move;
    float value;
    int read;
  };
  // The order matters. The first step reads only the head, so arm, hand and leg are still out of
  // date when the root turns next. The same root rotation is then set twice running, with the arm
  // read after the first and the hand after the second.
  const Step steps[] = {
      {0, EMove::RootPosition, 1.0f, 2},  {0, EMove::RootRotation, 30.0f, -1},
      {0, EMove::RootPosition, 2.0f, 5},  {1, EMove::LocalRotation, 15.0f, 2},
      {3, EMove::LocalPosition, 0.5f, 4}, {0, EMove::RootRotation, 75.0f, 3},
      {0, EMove::RootRotation, 75.0f, 4}, {4, EMove::WorldPosition, 3.0f, 2},
      {1, EMove::LocalPosition, -1.0f, -1}, {0, EMove::RootPosition, -4.0f, 4},
      {2, EMove::LocalRotation, 200.0f, 0}, {0, EMove::RootPosition, 7.0f, 1},
  };
  for (const Step& step : steps) {
    for (Transform* node : {a[static_cast<std::size_t>(step.node)], b[static_cast<std::size_t>(step.node)]}) {
      // The axes differ in size or sign, so swapped components would show: a value of 2 gives (2,
      // 1, -2).
      const glm::vec3 position(step.value, step.value * 0.5f, -step.value);
      switch (step.move) {
        case EMove::RootPosition:
        case EMove::WorldPosition:
          // For the root, world and local position are the same thing. For the hand the value is
          // converted through the arm's world pose, which must be current at that moment even in
          // the lazy tree.
          node->SetPosition(position);
          break;
        case EMove::RootRotation:
          node->SetRotation(YawDeg(step.value));
          break;
        case EMove::LocalPosition:
          node->SetLocalPosition(position);
          break;
        case EMove::LocalRotation:
          node->SetLocalRotation(YawDeg(step.value) * glm::angleAxis(0.2f, glm::vec3(1, 0, 0)));
          break;
      }
    }
    eager.ValidateHierarchy();
    // One node read between moves, so later moves meet a tree partly out of date.
    if (step.read >= 0) {
      const auto i = static_cast<std::size_t>(step.read);
      // Exact equality instead of a tolerance: both trees must arrive at the same local poses and
      // compose them in the same way, whenever the work is done.
      EXPECT_EQ(a[i]->Position(), b[i]->Position()) << "node " << i << " after moving " << step.node;
      EXPECT_EQ(a[i]->Rotation(), b[i]->Rotation()) << "node " << i << " after moving " << step.node;
    }
  }
  // The last sweep also covers nodes left unread for long, such as the leg, last read in the third
  // step.
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->Position(), b[i]->Position()) << "node " << i;
    EXPECT_EQ(a[i]->Rotation(), b[i]->Rotation()) << "node " << i;
  }
}

// A chain built by hand may be deeper than loading allows; reading its deepest node still works.
TEST(SimpleCastTransform, AHandBuiltChainDeeperThanLoadingAllowsReadsItsPoses) {
  Transform root(glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  Transform* node = &root;
  // 29 + 11 = 40 nodes below the root, more levels than the 30 a ChildEnumerator can hold, so
  // reading a pose must not depend on that buffer.
  for (int i = 0; i < Transform::MaxDepth + 11; ++i)
    node = &node->CreateChild(glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0), nullptr);
  // With identity rotations each link adds 1 along y, which sums to 40.
  ExpectNear(node->Position(), {0, Transform::MaxDepth + 11, 0});
  root.SetPosition({2, 0, 0});
  ExpectNear(node->Position(), {2, Transform::MaxDepth + 11, 0});
}

TEST(SimpleCastTransform, EnumeratesPreOrderAndUpward) {
  Transform root(glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  root.SetName("root");
  for (const char* branch : {"A", "B"}) {
    const std::string b = branch;
    Transform& node = root.CreateChild(glm::vec3(0), glm::quat(1, 0, 0, 0), &b);
    for (const char* leaf : {"1", "2"}) {
      const std::string name = b + leaf;
      node.CreateChild(glm::vec3(0), glm::quat(1, 0, 0, 0), &name);
    }
  }
  std::vector<std::string> names;
  for (Transform* node : root.EnumerateDownward(true)) names.push_back(node->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"root", "A", "A1", "A2", "B", "B1", "B2"}));

  // A filter skips nodes but still visits their descendants.
  names.clear();
  // NodeFilter is a plain function pointer, so the lambda cannot capture. Only the leaves have
  // two-letter names; A and B are rejected, yet the walk still goes through them.
  for (Transform* node :
       root.EnumerateDownward(false, [](const Transform& t) { return t.Name().size() == 2; }))
    names.push_back(node->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "B1", "B2"}));

  Transform* b2 = root.Child(1)->Child(1);
  names.clear();
  for (Transform* node : b2->EnumerateUpward(true)) names.push_back(node->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"B2", "B", "root"}));
  names.clear();
  for (Transform* node : b2->EnumerateUpward(false)) names.push_back(node->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"B", "root"}));

  // Re-parenting moves the subtree to the end of the new parent's children.
  root.Child(0)->SetParent(root.Child(1));
  names.clear();
  for (Transform* node : root.EnumerateDownward(true)) names.push_back(node->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"root", "B", "B1", "B2", "A", "A1", "A2"}));
  // With A gone from the root's list, Child(0) is now B and its Child(2) is A, so this would hang
  // B below its own child and close a cycle.
  EXPECT_THROW(root.Child(0)->SetParent(root.Child(0)->Child(2)), Lumora::InvalidOperationException);
  EXPECT_THROW(root.SetParent(root.Child(0)), Lumora::InvalidOperationException);
}

TEST(SimpleCastTransform, LoadsTheHitboxFormat) {
  const std::string json = Node(
      "Root", R"(, "tag": 3)",
      Node("Box", R"(, "collider": {"type": "box", "size": {"x": 0.4, "y": 0.7, "z": 0.29}})", "") + "," +
          Node("Odd", R"(, "collider": {"type": "cone"})", "") + "," +
          Node("Cap", R"(, "tag": 6, "collider": {"type": "capsule", "radius": 0.1, "height": 0.8})", ""));
  Transform root(json);
  EXPECT_EQ(root.Name(), "Root");
  EXPECT_EQ(root.Tag, 3);
  ASSERT_EQ(root.ChildCount(), 3u);
  // The cast gives null both for another type of shape and for no shape at all.
  const auto* box = dynamic_cast<const BoxCollider*>(root.Child(0)->Collider());
  ASSERT_NE(box, nullptr);
  ExpectNear(box->Size(), {0.4f, 0.7f, 0.29f});
  ExpectNear(box->Extents(), {0.2f, 0.35f, 0.145f});
  // The box node has no "tag" key, which reads as 0.
  EXPECT_EQ(root.Child(0)->Tag, 0);
  EXPECT_EQ(root.Child(1)->Collider(), nullptr);  // an unknown type is no shape, not an error
  const auto* capsule = dynamic_cast<const CapsuleCollider*>(root.Child(2)->Collider());
  ASSERT_NE(capsule, nullptr);
  EXPECT_FLOAT_EQ(capsule->Height, 0.8f);
  EXPECT_EQ(root.Child(2)->Tag, 6);

  // Reloading replaces content and children.
  root.LoadHierarchy(std::string_view(Node("Other", "", "")));
  // The box and capsule pointers above belonged to the replaced children and must not be used from
  // here on.
  EXPECT_EQ(root.ChildCount(), 0u);
  EXPECT_EQ(root.Tag, 0);
  EXPECT_EQ(root.Name(), "Other");
}

TEST(SimpleCastTransform, RefusesMalformedAndOversizedHierarchies) {
  // One text each for a missing "name", a coordinate that is a string and a missing "childs". The
  // JSON library reports these with different exception types, so the check uses their common
  // base.
  for (
      const char* bad :
      {R"({"pos": {"x": 0, "y": 0, "z": 0}, "rot": {"x": 0, "y": 0, "z": 0, "w": 1}, "childs": []})",
       R"({"name": "n", "pos": {"x": "a", "y": 0, "z": 0}, "rot": {"x": 0, "y": 0, "z": 0, "w": 1}, "childs": []})",
       R"({"name": "n", "pos": {"x": 0, "y": 0, "z": 0}, "rot": {"x": 0, "y": 0, "z": 0, "w": 1}})"}) {
    // A fresh node per text, since a failed load can leave its node partly filled.
    Transform root;
    EXPECT_THROW(root.LoadHierarchy(std::string_view(bad)), nlohmann::json::exception) << bad;
  }
  // 29 levels load; 30 do not.
  const auto chain = [](int levels) {
    // The leaf is level 1 and the loop wraps it levels - 1 times, so chain(29) has 28 nodes above
    // the leaf.
    std::string json = Node("leaf", "", "");
    for (int i = 1; i < levels; ++i) json = Node("n", "", json);
    return json;
  };
  Transform deep(chain(Transform::MaxDepth));
  int count = 0;
  for (Transform* node : deep.EnumerateDownward(true)) count += node != nullptr;
  EXPECT_EQ(count, Transform::MaxDepth);
  Transform tooDeep;
  EXPECT_THROW(tooDeep.LoadHierarchy(std::string_view(chain(Transform::MaxDepth + 1))),
               Lumora::FormatException);

  std::string many;
  // 256 children are one more than MaxChildren, which keeps a child index within the enumerator's
  // std::uint8_t.
  for (int i = 0; i < 256; ++i) many += (i ? "," : "") + Node("c", "", "");
  Transform wide;
  EXPECT_THROW(wide.LoadHierarchy(std::string_view(Node("w", "", many))), Lumora::FormatException);
}

TEST(SimpleCastTransform, CopyPoseNeedsTheSameShape) {
  Transform from(glm::vec3(1, 0, 0), YawDeg(30), nullptr);
  from.CreateChild(glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0), nullptr);
  Transform to;
  Transform& c0 = to.CreateChild(glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  to.CreateChild(glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  // The template has one child and the target two: the root and c0 find their counterparts, the
  // second child does not.
  EXPECT_THROW(to.CopyPose(from), Lumora::ArgumentOutOfRangeException);
  ExpectNear(c0.LocalPosition(), {0, 2, 0});  // the nodes before the mismatch were copied
  // The root's pose was copied as well, and a yaw leaves the y offset alone, so this is (1, 2, 0).
  ExpectNear(c0.Position(), glm::vec3(1, 0, 0) + YawDeg(30) * glm::vec3(0, 2, 0));
}

TEST(SimpleCastTransform, NamesTextsAndNullArguments) {
  // The counter is static and shared by all nodes in the process, so it stays changed after this
  // test. The other tests here do not check generated names.
  Transform::Internal::SetNameGenerator(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Transform().Name(), "t2147483647");
  EXPECT_EQ(Transform().Name(), "t0");  // wraps instead of overflowing

  Transform node(glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), nullptr);
  node.SetName("Head");
  EXPECT_EQ(node.ToString(), "Head: pos (1.00, 2.00, 3.00), rot (0.00, 0.00, 0.00)");
  // The node owns the shape, and each Create below destroys the one before it, so a pointer from
  // an earlier Collider() call would dangle.
  Collider::Create<SphereCollider>(&node, 0.12f);
  EXPECT_EQ(node.ToString(),
            "Head: pos (1.00, 2.00, 3.00), rot (0.00, 0.00, 0.00)+Sphere at (1.00, 2.00, 3.00), radius 0.12");
  Collider::Create<BoxCollider>(&node, glm::vec3(1, 2, 3));
  EXPECT_EQ(node.Collider()->ToString(), "Box at (1.00, 2.00, 3.00), size (1.00, 2.00, 3.00)");
  Collider::Create<CapsuleCollider>(&node, 0.1f, 0.8f);
  EXPECT_EQ(node.Collider()->ToString(), "Capsule at (1.00, 2.00, 3.00), height 0.8, radius 0.1");

  // Caught by hand because the parameter name is checked too; EXPECT_THROW would check just the
  // type.
  try {
    Collider::Create<SphereCollider>(nullptr, 1.0f);
    ADD_FAILURE();
  } catch (const Lumora::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "parent");
  }
  // IsNone takes a null Collider to mean no hit, so a hit built without a shape would pass for a
  // miss.
  EXPECT_THROW(HitResult(glm::vec3(0), 0, glm::vec3(0), nullptr), Lumora::ArgumentNullException);
  EXPECT_TRUE(HitResult::None().IsNone());
}

// [SECTION] Shape tests

struct ShapeCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  int shape;  // 0 sphere r 1, 1 box size 2, 2 capsule r 0.5 height 3 (upright)
  glm::vec3 p0, p1;
  bool hit;
  // Point and distance, the latter measured from p0, are compared for hits only; misses leave them
  // empty.
  glm::vec3 point;
  float distance;
};

class ShapeCast : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeCast, Segment) {
  const ShapeCase& c = GetParam();
  Transform node(glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
  // The shape code must be 0, 1 or 2: any other leaves the node without a shape, and the cast
  // below goes through its pointer.
  if (c.shape == 0) Collider::Create<SphereCollider>(&node, 1.0f);
  if (c.shape == 1) Collider::Create<BoxCollider>(&node, glm::vec3(2));
  if (c.shape == 2) Collider::Create<CapsuleCollider>(&node, 0.5f, 3.0f);
  HitResult hit;
  ASSERT_EQ(node.Collider()->Linecast(Segment(c.p0, c.p1), hit), c.hit);
  if (!c.hit) {
    EXPECT_TRUE(hit.IsNone());
    return;
  }
  // For CapsuleTopCap the cap centre lies at 3 / 2 - 0.5 = 1, so y = 1.2 is 0.2 above it. The
  // surface is then at x = -sqrt(0.25 - 0.04) = -0.458258, and the distance is 5 - 0.458258.
  ExpectNear(hit.HitPoint, c.point);
  EXPECT_NEAR(hit.Distance, c.distance, Tol);
  EXPECT_NEAR(glm::length(hit.Normal), 1.0f, Tol);
  EXPECT_FALSE(std::isnan(hit.Normal.x));
}

// Starting inside differs by shape: the sphere reports the exit, the box reports p0 at distance 0
// and the capsule reports no hit. A sphere around the whole segment is a miss, as the exit lies
// past p1. Touching a sphere or a box face counts as a hit, while a segment that ends exactly on
// the capsule does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeCast,
    testing::Values(
        ShapeCase{"SphereEntry", 0, {-5, 0, 0}, {5, 0, 0}, true, {-1, 0, 0}, 4},
        ShapeCase{"SphereFromInsideExits", 0, {0, 0, 0}, {5, 0, 0}, true, {1, 0, 0}, 1},
        ShapeCase{"SphereWhollyInside", 0, {-0.2f, 0, 0}, {0.2f, 0, 0}, false, {}, 0},
        ShapeCase{"SphereTouching", 0, {-5, 1, 0}, {5, 1, 0}, true, {0, 1, 0}, 5},
        ShapeCase{"SphereBehind", 0, {3, 0, 0}, {5, 0, 0}, false, {}, 0},
        ShapeCase{"BoxEntry", 1, {-5, 0.5f, 0}, {5, 0.5f, 0}, true, {-1, 0.5f, 0}, 4},
        ShapeCase{"BoxFromInsideIsP0", 1, {0.5f, 0, 0}, {5, 0, 0}, true, {0.5f, 0, 0}, 0},
        ShapeCase{"BoxSlabParallelOutside", 1, {-5, 2, 0}, {5, 2, 0}, false, {}, 0},
        ShapeCase{"BoxFaceTouching", 1, {-5, 1, 0}, {5, 1, 0}, true, {-1, 1, 0}, 4},
        ShapeCase{"BoxTooShort", 1, {-5, 0, 0}, {-2, 0, 0}, false, {}, 0},
        ShapeCase{"CapsuleBody", 2, {-5, 0, 0}, {5, 0, 0}, true, {-0.5f, 0, 0}, 4.5f},
        ShapeCase{"CapsuleTopCap", 2, {-5, 1.2f, 0}, {5, 1.2f, 0}, true, {-0.458258f, 1.2f, 0}, 4.541742f},
        ShapeCase{"CapsuleFromInside", 2, {0, 0, 0}, {5, 0, 0}, false, {}, 0},
        ShapeCase{"CapsuleEndsOnSurface", 2, {-5, 0, 0}, {-0.5f, 0, 0}, false, {}, 0},
        ShapeCase{"CapsuleAlongAxisFromAbove", 2, {0, 5, 0}, {0, -5, 0}, true, {0, 1.5f, 0}, 3.5f},
        ShapeCase{"CapsuleAlongAxisFromBelow", 2, {0, -5, 0}, {0, 5, 0}, true, {0, -1.5f, 0}, 3.5f},
        ShapeCase{"ZeroLength", 0, {0, 0, 0}, {0, 0, 0}, false, {}, 0},
        ShapeCase{"ZeroLengthBox", 1, {0, 0, 0}, {0, 0, 0}, false, {}, 0}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(SimpleCastShapes, RaysFromOutsideAndInside) {
  Transform node(glm::vec3(0, 0, 10), YawDeg(45), nullptr);
  Collider::Create<SphereCollider>(&node, 1.0f);
  HitResult hit;
  // The constructor normalises the direction of length 2, so the distance is in metres: 10 - 1 =
  // 9, not 4.5.
  ASSERT_TRUE(node.Collider()->Raycast(Ray({0, 0, 0}, {0, 0, 2}), hit));
  EXPECT_NEAR(hit.Distance, 9, Tol);
  ASSERT_TRUE(node.Collider()->Raycast(Ray({0, 0, 10}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.Distance, 1, Tol);  // from inside: the exit
  EXPECT_FALSE(node.Collider()->Raycast(Ray({0, 0, 0}, {0, 0, -1}), hit));

  // The box turns with its node: 45° about y puts a corner towards the ray.
  Collider::Create<BoxCollider>(&node, glm::vec3(2));
  ASSERT_TRUE(node.Collider()->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  // Half the diagonal of a square with edge 2 is sqrt(2), so the box edge lies at about 8.586.
  EXPECT_NEAR(hit.Distance, 10 - std::sqrt(2.0f), Tol);

  // Along the capsule's axis the nearer cap answers, from either end, without dividing by zero.
  Collider::Create<CapsuleCollider>(&node, 0.5f, 3.0f);
  // The node's yaw leaves its y axis upright. The capsule's top is at y = 1.5, and 10 - 1.5 = 8.5.
  ASSERT_TRUE(node.Collider()->Raycast(Ray({0, 10, 10}, {0, -1, 0}), hit));
  EXPECT_NEAR(hit.Distance, 8.5f, Tol);
  ASSERT_TRUE(node.Collider()->Raycast(Ray({0, -10, 10}, {0, 1, 0}), hit));
  EXPECT_NEAR(hit.Distance, 8.5f, Tol);
  // A zero direction survives normalising as zero, and the capsule now on the node must answer it
  // with a miss.
  EXPECT_FALSE(node.Collider()->Raycast(Ray({0, 0, 0}, {0, 0, 0}), hit));
}

TEST(SimpleCastShapes, HierarchyCastTakesTheNearestThenTheEarlier) {
  Transform root;
  // The far sphere comes first in pre-order, so taking the first hit found would fail. The last
  // two share one pose, which leaves their order to break the tie.
  Transform& far = root.CreateChild(glm::vec3(0, 0, 10), glm::quat(1, 0, 0, 0), nullptr);
  Transform& near = root.CreateChild(glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0), nullptr);
  Transform& twin = root.CreateChild(glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0), nullptr);
  Collider::Create<SphereCollider>(&far, 1.0f);
  Collider::Create<SphereCollider>(&near, 1.0f);
  Collider::Create<SphereCollider>(&twin, 1.0f);
  HitResult hit;
  ASSERT_TRUE(root.LinecastHierarchy(Segment({0, 0, 0}, {0, 0, 20}), hit));
  EXPECT_EQ(hit.Collider, near.Collider());  // nearer than far, and before its twin in pre-order
  EXPECT_NEAR(hit.Distance, 4, Tol);
  // From the other end the far sphere is reached at 20 - 11 = 9 and the other two at 14.
  ASSERT_TRUE(root.RaycastHierarchy(Ray({0, 0, 20}, {0, 0, -1}), hit));
  EXPECT_EQ(hit.Collider, far.Collider());
  EXPECT_FALSE(root.LinecastHierarchy(Segment({5, 0, 0}, {5, 0, 20}), hit));
  // The hit still held the far sphere from the cast before, so a miss has to clear it.
  EXPECT_TRUE(hit.IsNone());
}

}  // namespace
}  // namespace Korvane::Battle::SimpleCast
