// Tests of the presentation stand-ins that weapon views use: mesh combining with a second UV channel,
// texture upload, camera projection, delayed calls by name on game time and the time since a scene load.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/mesh.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

// Checks mesh combining, texture upload, camera projection, named delayed calls and scene time
// against small values that can be worked out by hand. The mesh test builds its parts from this
// one triangle, with or without a second UV channel. The timing tests step the shared default
// clock themselves instead of waiting, and reset it before and after so that no time carries over
// between tests.
std::shared_ptr<Mesh> Triangle(bool withUv2) {
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  mesh->uv = {{0, 0}, {1, 0}, {0, 1}};
  if (withUv2) mesh->uv2 = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
  mesh->triangles = {0, 1, 2};
  return mesh;
}

TEST(MeshCombine, MergesPartsThroughTheirMatricesIntoOneIndexList) {
  const std::array<Mesh::CombineInstance, 3> parts{
      Mesh::CombineInstance{Triangle(false), 0, glm::mat4(1.0f)},
      Mesh::CombineInstance{nullptr, 0, glm::mat4(1.0f)},  // skipped
      Mesh::CombineInstance{Triangle(true), 0, glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0))}};
  Mesh combined;
  combined.CombineMeshes(parts);
  ASSERT_EQ(combined.vertexCount(), 6);
  // The first part fills vertices 0 to 2 and the null part adds none, so index 4 is the second
  // part's (1, 0, 0) moved by 10. Its triangle indices are shifted by the 3 vertices before it.
  EXPECT_EQ(combined.vertices[4], glm::vec3(11, 0, 0));
  EXPECT_EQ(combined.triangles, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // One UV2 entry per vertex: the part without the channel is zero-filled.
  ASSERT_EQ(combined.uv2.size(), 6u);
  EXPECT_EQ(combined.uv2[0], glm::vec2(0));
  EXPECT_EQ(combined.uv2[3], glm::vec2(0.5f));
  EXPECT_EQ(combined.bounds.max(), glm::vec3(11, 1, 0));

  Mesh unmoved;
  // With false the matrices are ignored and the same vertex stays at (1, 0, 0).
  unmoved.CombineMeshes(parts, false);
  EXPECT_EQ(unmoved.vertices[4], glm::vec3(1, 0, 0));
}

TEST(Texture2DUpload, LoadsRawDataAndApplyCanDropReadability) {
  Texture2D texture(16, 16, TextureFormat::ASTC_8x8, 2);
  // The size is asked from the texture, so the upload matches its format and mip levels exactly;
  // the 3-byte span below is too short and is refused.
  std::vector<std::uint8_t> data(texture.GetRawTextureData<std::uint8_t>().size(), 7);
  texture.LoadRawTextureData(data);
  EXPECT_EQ(texture.GetPixelData<std::uint8_t>(1)[0], 7);
  EXPECT_THROW(texture.LoadRawTextureData(std::span<const std::uint8_t>(data).first(3)),
               std::invalid_argument);
  texture.Apply(true, false);
  EXPECT_TRUE(texture.isReadable());
  // The second argument gives up CPU access, the first asks for the mipmaps to be updated.
  texture.Apply(true, true);
  EXPECT_FALSE(texture.isReadable());
  EXPECT_EQ(texture.ApplyCount(), 2);
  EXPECT_TRUE(texture.LastApplyUpdatedMipmaps());
}

TEST(CameraProjection, WorldToScreenGivesPixelsAndDepthBehindIsNegative) {
  SceneManager scenes;
  GameObject* object = GameObject::Create("Cam", &scenes.ActiveScene());
  auto* camera = object->AddComponent<Camera>();
  camera->pixelWidth = 200;
  camera->pixelHeight = 100;
  camera->fieldOfView = 90.0f;
  object->transform().SetPosition(glm::vec3(0, 0, -10));
  // The camera stands at z = -10 and looks along +z, so the origin is 10 away and lands in the
  // middle of 200 by 100 pixels.
  const glm::vec3 centre = camera->WorldToScreenPoint(glm::vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(centre.x, 100.0f);
  EXPECT_FLOAT_EQ(centre.y, 50.0f);
  EXPECT_FLOAT_EQ(centre.z, 10.0f);
  // At 90° a point at depth d and height d sits on the top edge.
  EXPECT_NEAR(camera->WorldToScreenPoint(glm::vec3(0, 10, 0)).y, 100.0f, 1e-3f);
  EXPECT_NEAR(camera->WorldToScreenPoint(glm::vec3(20, 0, 0)).x, 200.0f, 1e-3f);  // aspect 2
  EXPECT_LT(camera->WorldToScreenPoint(glm::vec3(0, 0, -20)).z, 0.0f);
  // Turned to look along +x.
  object->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  // The camera is still at (0, 0, -10), so this point is 5 units straight ahead after the turn.
  EXPECT_NEAR(camera->WorldToScreenPoint(glm::vec3(5, 0, -10)).z, 5.0f, 1e-4f);
}

// Invoke finds methods by the name registered in Describe, so Ping can be called by name only
// because it is listed there.
class InvokeProbe final : public MonoBehaviour {
 public:
  int calls = 0;
  void Ping() { ++calls; }
  static void Describe(ClassBuilder<InvokeProbe>& c) {
    c.Name("Platform.Tests.InvokeProbe").Method("Ping", &InvokeProbe::Ping);
  }
};

TEST(BehaviourInvoke, RunsByNameOnGameTimeAndCancels) {
  ComponentCatalogue().Add<InvokeProbe>();
  Clock::ResetDefault();
  SceneManager scenes;
  GameObject* object = GameObject::Create("Probe", &scenes.ActiveScene());
  auto* probe = object->AddComponent<InvokeProbe>();
  // An unknown name fails at the Invoke call itself, not later when the call would fall due.
  EXPECT_THROW(probe->Invoke("Missing", 1.0f), std::invalid_argument);
  probe->Invoke("Ping", 0.5f);
  probe->Invoke("Ping", 0.5f);
  EXPECT_TRUE(probe->IsInvoking("Ping"));
  Clock& clock = Clock::Default();
  clock.StepFrame(0.25);
  scenes.Update();
  EXPECT_EQ(probe->calls, 0);
  // This step would bring the total to 0.5 and make the calls due if it counted; at scale 0 the
  // total stays at 0.25. The 0.3 after it reaches 0.55, and both pending calls run, since a
  // repeated Invoke adds a call rather than replacing the first.
  clock.SetTimeScale(0.0f);  // game time stands still
  clock.StepFrame(0.25);
  scenes.Update();
  EXPECT_EQ(probe->calls, 0);
  clock.SetTimeScale(1.0f);
  clock.StepFrame(0.3);
  scenes.Update();
  EXPECT_EQ(probe->calls, 2);
  probe->Invoke("Ping", 0.1f);
  probe->CancelInvoke("Ping");
  EXPECT_FALSE(probe->IsInvoking("Ping"));
  probe->Invoke("Ping", 0.1f);
  DestroyImmediate(object);  // a destroyed component's calls are dropped
  clock.StepFrame(0.3);
  scenes.Update();
  EXPECT_EQ(MonoBehaviour::PendingInvokeCount(), 0u);
  Clock::ResetDefault();
}

TEST(SceneTime, TimeSinceLevelLoadRestartsOnASingleLoad) {
  Clock::ResetDefault();
  Clock& clock = Clock::Default();
  SceneManager scenes;
  clock.StepFrame(0.3);
  EXPECT_NEAR(scenes.TimeSinceLevelLoad(), 0.3, 1e-6);
  // A load without a mode replaces the scene and restarts the time at 0, while the additive load
  // below lets the 0.2 keep counting.
  scenes.LoadSceneFromJson("A", R"({"objects": []})");
  EXPECT_EQ(scenes.TimeSinceLevelLoad(), 0.0);
  clock.StepFrame(0.2);
  scenes.LoadSceneFromJson("B", R"({"objects": []})", LoadSceneMode::Additive);
  EXPECT_NEAR(scenes.TimeSinceLevelLoad(), 0.2, 1e-6);
  Clock::ResetDefault();
}

}  // namespace
}  // namespace Platform
