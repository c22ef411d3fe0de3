// Tests of the presentation records the character views drive: animator parameters by id with their
// bounded call log and rebinding, particle systems with children, forces at a point and torques,
// material property ids, keywords and per-slot property blocks, and the begin-camera-rendering notice.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animator.h"
#include "platform/camera_rendering.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/particles.h"
#include "platform/renderer.h"
#include "platform/rigidbody.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

// Drives the recorded side of animators, particle systems, rigid bodies, materials and cameras,
// and checks both the resulting state and the log of calls that led to it. Most tests build their
// objects in a local SceneManager; the camera test uses the main one, because FrameLoop::Main() is
// what steps it. Rigid bodies and camera callbacks also have process-wide state, so those tests
// reset it before they start.
TEST(AnimatorRecords, ParametersByIdAreLoggedInOrderAndRebindClearsThem) {
  SceneManager scenes;
  auto* animator = GameObject::Create("A", &scenes.ActiveScene())->AddComponent<Animator>();
  const int move = Animator::StringToHash("MoveState");
  EXPECT_EQ(move, Animator::StringToHash("MoveState"));
  EXPECT_NE(move, Animator::StringToHash("TorsoState"));
  animator->SetInteger(move, 3);
  animator->SetFloat(Animator::StringToHash("LookX"), 12.5f);
  animator->SetBool("Aim", true);  // by name and by id are the same parameter
  animator->SetTrigger(Animator::StringToHash("Fire"));
  EXPECT_EQ(animator->GetInteger(move), 3);
  EXPECT_FLOAT_EQ(animator->GetFloat(Animator::StringToHash("LookX")), 12.5f);
  EXPECT_TRUE(animator->GetBool(Animator::StringToHash("Aim")));
  EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("Fire")));
  // Only the four setters appear, in call order; the reads above leave no entry. Every value is
  // kept as a float, so the integer 3 becomes 3.0 and a true bool or a set trigger becomes 1.0.
  const std::vector<AnimatorCall> expected{{AnimatorCallKind::Integer, move, 3.0f},
                                           {AnimatorCallKind::Float, Animator::StringToHash("LookX"), 12.5f},
                                           {AnimatorCallKind::Bool, Animator::StringToHash("Aim"), 1.0f},
                                           {AnimatorCallKind::Trigger, Animator::StringToHash("Fire"), 1.0f}};
  EXPECT_EQ(animator->Calls(), expected);

  animator->Rebind();
  // Rebind puts parameters back to their defaults, so the 3 set above reads as 0.
  EXPECT_EQ(animator->GetInteger(move), 0);
  EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Fire")));
  EXPECT_EQ(animator->RebindCount(), 1);

  // Ten calls more than the log can hold, with i running from 0 to capacity + 9. The last entry
  // must therefore hold capacity + 9, which shows that the oldest calls are the ones dropped.
  for (int i = 0; i < static_cast<int>(Animator::CallLogCapacity) + 10; ++i) animator->SetInteger(move, i);
  const auto calls = animator->Calls();
  ASSERT_EQ(calls.size(), Animator::CallLogCapacity) << "the log keeps the newest calls only";
  EXPECT_EQ(calls.back().Value, static_cast<float>(Animator::CallLogCapacity + 9));

  animator->SetCurrentAnimatorStateInfo(0, {Animator::StringToHash("AimState"), 0, 0.5f});
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("AimState"));
  // Layer 1 was never given a state, so setting layer 0 must not leak into it.
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(1).IsTag("AimState"));
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(99).IsTag("AimState")) << "no such layer plays nothing";
}

TEST(AnimatorRecords, HumanoidBonesAreTheMappedTransformsWhileTheyLive) {
  SceneManager scenes;
  GameObject* rig = GameObject::Create("Rig", &scenes.ActiveScene());
  auto* animator = rig->AddComponent<Animator>();
  GameObject* head = GameObject::Create("Head", &scenes.ActiveScene());
  head->transform().SetParent(&rig->transform(), false);
  // An animator counts as human only once a bone has been mapped.
  EXPECT_FALSE(animator->isHuman());
  EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), nullptr);
  animator->SetBoneTransform(HumanBodyBones::Head, &head->transform());
  EXPECT_TRUE(animator->isHuman());
  EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), &head->transform());
  EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LeftHand), nullptr);
  EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LastBone), nullptr) << "outside the skeleton";
  // Together with LastBone this covers both ends of the range: an index below zero or past the
  // last bone must give null, not read outside the table.
  EXPECT_EQ(animator->GetBoneTransform(static_cast<HumanBodyBones>(-1)), nullptr);
  // The mapping itself is not removed here; the animator has to notice that the mapped transform
  // has died and must not hand out a dangling pointer.
  DestroyImmediate(head);
  EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), nullptr) << "a destroyed bone is gone";
}

TEST(ParticleRecords, PlayStopAndClearReachChildrenUnlessTold) {
  SceneManager scenes;
  GameObject* root = GameObject::Create("Fx", &scenes.ActiveScene());
  GameObject* child = GameObject::Create("Sub", &scenes.ActiveScene());
  child->transform().SetParent(&root->transform());
  child->SetActive(false);
  auto* parent = root->AddComponent<ParticleSystem>();
  auto* sub = child->AddComponent<ParticleSystem>();
  parent->Play();
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_TRUE(sub->isPlaying()) << "inactive children are included";
  // False limits the call to this system, so the child keeps playing.
  parent->Stop(false);
  EXPECT_FALSE(parent->isPlaying());
  EXPECT_TRUE(sub->isPlaying());
  parent->Clear();
  // The child was reached by Play and Clear but has no Stop entry, which proves that Stop(false)
  // did not touch it.
  EXPECT_EQ(sub->CallLog(), (std::vector<ParticleCall>{ParticleCall::Play, ParticleCall::Clear}));
  EXPECT_EQ(parent->CountOf(ParticleCall::Stop), 1);
}

TEST(RigidbodyRecords, ForcesAtAPointTurnTheBodyAndEveryCallIsRecorded) {
  RigidbodyWorld::ResetForTests();
  SceneManager scenes;
  auto* body = GameObject::Create("B", &scenes.ActiveScene())->AddComponent<Rigidbody>();
  // Without gravity the velocity comes from the applied forces alone, so exact comparison works.
  body->useGravity = false;
  body->AddForceAtPosition({0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f}, ForceMode::Impulse);
  EXPECT_EQ(body->velocity, glm::vec3(0.0f, 0.0f, 2.0f));
  // The body sits at the origin, so the arm is (1, 0, 0) and its cross product with (0, 0, 2) is
  // (0, -2, 0). The same impulse also moves the body by its full 2 along z.
  EXPECT_EQ(body->angularVelocity, glm::vec3(0.0f, -2.0f, 0.0f)) << "(point - centre) x force";
  body->AddTorque({0.0f, 0.0f, 10.0f}, ForceMode::Impulse);
  body->isKinematic = true;
  body->AddForce({1.0f, 0.0f, 0.0f}, ForceMode::Impulse);
  EXPECT_EQ(body->velocity, glm::vec3(0.0f, 0.0f, 2.0f)) << "a kinematic body ignores it";
  // The three calls are the force at a point, the torque and the force ignored while kinematic, so
  // index 2 below is the ignored one.
  ASSERT_EQ(body->Calls().size(), 3u) << "and records it";
  EXPECT_EQ(body->Calls()[0].Kind, RigidbodyCall::EKind::ForceAtPosition);
  EXPECT_EQ(body->Calls()[0].Point, glm::vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(body->Calls()[1].Kind, RigidbodyCall::EKind::Torque);
  EXPECT_EQ(body->Calls()[2].Mode, ForceMode::Impulse);
}

TEST(MaterialRecords, PropertyIdsKeywordsAndPropertyBlocksPerSlot) {
  const int color = Shader::PropertyToID("Color_37F137");
  EXPECT_EQ(color, Shader::PropertyToID("Color_37F137"));
  EXPECT_NE(color, 0);
  EXPECT_EQ(Shader::PropertyName(color), "Color_37F137");
  // An id that was never handed out gives an empty name.
  EXPECT_EQ(Shader::PropertyName(-5), "");

  Material material("Body");
  material.SetFloat(Shader::PropertyToID("Amount"), 0.8f);
  EXPECT_FLOAT_EQ(material.GetFloat("Amount"), 0.8f) << "ids and names address one property";
  material.SetInt("Count", 3);
  EXPECT_EQ(material.GetInt(Shader::PropertyToID("Count")), 3);
  material.EnableKeyword("GLOW_ON");
  // Enabling twice must keep one entry, so that a single disable is enough to turn the keyword
  // off.
  material.EnableKeyword("GLOW_ON");
  EXPECT_EQ(material.shaderKeywords().size(), 1u);
  material.DisableKeyword("GLOW_ON");
  EXPECT_FALSE(material.IsKeywordEnabled("GLOW_ON"));

  SceneManager scenes;
  auto* renderer = GameObject::Create("R", &scenes.ActiveScene())->AddComponent<MeshRenderer>();
  MaterialPropertyBlock block;
  block.SetColor(color, Color{1.0f, 0.0f, 0.0f, 1.0f});
  renderer->SetPropertyBlock(block, 2);
  EXPECT_TRUE(renderer->HasPropertyBlock(2));
  EXPECT_FALSE(renderer->HasPropertyBlock(0));
  // The form without an index does not report blocks set on a single slot.
  EXPECT_FALSE(renderer->HasPropertyBlock());
  MaterialPropertyBlock read;
  renderer->GetPropertyBlock(read, 2);
  EXPECT_EQ(read.GetColor(color).r, 1.0f);
  block.Clear();
  renderer->SetPropertyBlock(block, 2);
  EXPECT_FALSE(renderer->HasPropertyBlock(2)) << "an empty block clears the slot";
  // Clearing a slot with an empty block is counted as a set too: one for the red block, one for
  // the empty one.
  EXPECT_EQ(renderer->PropertyBlockSetCount(), 2);
}

TEST(BeginCameraRenderingNotice, OncePerEnabledCameraAtTheEndOfEachFrame) {
  BeginCameraRendering::ResetForTests();
  SceneManager::ResetMainForTests();
  SceneManager& scenes = SceneManager::Main();
  auto* first = GameObject::Create("First", &scenes.ActiveScene())->AddComponent<Camera>();
  auto* disabled = GameObject::Create("Off", &scenes.ActiveScene())->AddComponent<Camera>();
  auto* inactive = GameObject::Create("Inactive", &scenes.ActiveScene())->AddComponent<Camera>();
  disabled->enabled = false;
  inactive->gameObject()->SetActive(false);
  // This matrix is not one the camera would compute from its own projection and view, so finding
  // it in the callback shows that the override is what callbacks see.
  first->SetCullingMatrix(glm::mat4(2.0f));
  std::vector<Camera*> seen;
  std::vector<glm::mat4> matrices;
  // The callback writes to the local vectors by reference, so it has to be removed before they go
  // out of scope.
  const auto id = BeginCameraRendering::Add([&](Camera& camera) {
    seen.push_back(&camera);
    matrices.push_back(camera.cullingMatrix());
  });
  FrameLoop::Main().StepFrame(1.0 / 60.0);
  FrameLoop::Main().StepFrame(1.0 / 60.0);
  // Three cameras and two frames give two notices, both for the first camera; the disabled one and
  // the one on an inactive object are passed over.
  EXPECT_EQ(seen, (std::vector<Camera*>{first, first}));
  EXPECT_EQ(matrices.front(), glm::mat4(2.0f));
  first->ResetCullingMatrix();
  // Without the override the culling matrix is again projection times view.
  EXPECT_EQ(first->cullingMatrix(), first->projectionMatrix() * first->worldToCameraMatrix());
  BeginCameraRendering::Remove(id);
  FrameLoop::Main().StepFrame(1.0 / 60.0);
  // A third frame ran after the removal and the count stays at 2.
  EXPECT_EQ(seen.size(), 2u);
  BeginCameraRendering::ResetForTests();
  SceneManager::ResetMainForTests();
}

}  // namespace
}  // namespace Platform
