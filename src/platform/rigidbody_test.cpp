// Tests of the hand-stepped rigid bodies: impulses and forces, gravity and the ground plane, turning,
// active bodies only, and the same result from the same steps.
#include "platform/rigidbody.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace Platform {
namespace {

// Steps bodies by hand in a scene manager of the fixture's own and checks where they end up. Each
// test starts from the default gravity and ground, because those are static and outlive a test;
// the bodies leave the static list when the fixture's manager is destroyed and runs their hooks.
// MakeBody puts each body on a fresh object in the active scene, so it takes part in the next
// step.
class Rigidbodies : public ::testing::Test {
 protected:
  void SetUp() override { RigidbodyWorld::ResetForTests(); }
  Rigidbody* MakeBody(glm::vec3 position) {
    GameObject* object = GameObject::Create("Body", &_scenes.ActiveScene());
    object->transform().SetPosition(position);
    return object->AddComponent<Rigidbody>();
  }
  SceneManager _scenes;
};

TEST_F(Rigidbodies, ImpulsesForcesAndGravityMoveBodiesAndTheGroundHoldsThem) {
  Rigidbody* body = MakeBody({0.0f, 0.5f, 0.0f});
  body->mass = 2.0f;
  body->AddForce({4.0f, 0.0f, 0.0f}, ForceMode::Impulse);
  EXPECT_EQ(body->velocity, glm::vec3(2.0f, 0.0f, 0.0f)) << "an impulse changes velocity by impulse / mass";
  body->AddForce({0.0f, 0.0f, 8.0f});
  // An acceleration of 8 / 2 = 4 over half a second gives z velocity 2, and x moves by 2 × 0.5 =
  // 1. Gravity would take y to 0.5 - 2.4525, so the ground puts it back to 0.5 and clears the
  // fall.
  RigidbodyWorld::Step(0.5f);
  EXPECT_FLOAT_EQ(body->velocity.z, 2.0f) << "a force acts over the next step";
  EXPECT_EQ(body->PendingForce(), glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(body->position().x, 1.0f);
  EXPECT_FLOAT_EQ(body->position().y, 0.5f) << "resting on the ground, not sinking";
  EXPECT_EQ(body->velocity.y, 0.0f);

  Rigidbody* falling = MakeBody({0.0f, 20.0f, 0.0f});
  RigidbodyWorld::Step(1.0f);
  EXPECT_FLOAT_EQ(falling->velocity.y, -9.81f);
  EXPECT_FLOAT_EQ(falling->position().y, 20.0f - 9.81f);
  // The fall speed is now 19.62, which would end at 10.19 - 19.62 = -9.43, below the plane.
  RigidbodyWorld::Step(1.0f);
  EXPECT_FLOAT_EQ(falling->position().y, 0.5f) << "stopped by the plane at its ground offset";

  falling->angularVelocity = {0.0f, glm::radians(90.0f), 0.0f};
  // The default of 0.05 would scale the turn rate by 0.95 and miss the quarter turn.
  falling->angularDrag = 0.0f;
  RigidbodyWorld::Step(1.0f);
  const glm::vec3 forward = falling->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << "a quarter turn about y";
}

TEST_F(Rigidbodies, OnlyActiveBodiesStepAndBadStepsDoNothing) {
  Rigidbody* active = MakeBody({0.0f, 5.0f, 0.0f});
  Rigidbody* inactive = MakeBody({0.0f, 5.0f, 0.0f});
  Rigidbody* kinematic = MakeBody({0.0f, 5.0f, 0.0f});
  kinematic->isKinematic = true;
  inactive->gameObject()->SetActive(false);
  EXPECT_EQ(RigidbodyWorld::ActiveCount(), 1u);
  for (float bad : {0.0f, -1.0f, std::nanf("")}) RigidbodyWorld::Step(bad);
  EXPECT_EQ(active->position().y, 5.0f);
  RigidbodyWorld::Step(0.1f);
  EXPECT_LT(active->position().y, 5.0f);
  EXPECT_EQ(inactive->position().y, 5.0f);
  EXPECT_EQ(kinematic->position().y, 5.0f);
  DestroyImmediate(active->gameObject());
  // The kinematic body is still listed but not counted, and the inactive one left the list in
  // OnDisable.
  EXPECT_EQ(RigidbodyWorld::ActiveCount(), 0u);
  RigidbodyWorld::Step(0.1f);  // a destroyed body left the world
}

TEST_F(Rigidbodies, SameStepsGiveTheSameResult) {
  Rigidbody* a = MakeBody({0.0f, 0.5f, 0.0f});
  Rigidbody* b = MakeBody({0.0f, 0.5f, 0.0f});
  for (Rigidbody* body : {a, b}) {
    body->drag = 0.3f;
    body->angularVelocity = {0.1f, 0.7f, 0.2f};
  }
  for (int i = 0; i < 500; ++i) {
    a->gameObject()->SetActive(i % 2 == 0);  // stepped one at a time, as the simulation scene does
    b->gameObject()->SetActive(i % 2 == 1);
    Rigidbody* pushed = i % 2 == 0 ? a : b;
    // The pattern repeats every 14 passes, an even number, so both bodies are pushed on the first
    // two of each seven steps of their own: a on passes 0 and 2, b on 1 and 3.
    if (i % 14 < 4) pushed->AddForce({0.25f, 0.25f, -0.1f}, ForceMode::Impulse);
    RigidbodyWorld::Step(1.0f / 64.0f);
  }
  EXPECT_EQ(a->position(), b->position());
  EXPECT_EQ(a->rotation(), b->rotation());
  EXPECT_EQ(a->velocity, b->velocity);
}

}  // namespace
}  // namespace Platform
