// Tests of the stand-ins the lobby's 3D models use: components destroyed through a hierarchy (inactive
// objects only when asked), boxes that enclose renderer bounds, a forced LOD level and layers by name.
#include <gtest/gtest.h>

#include "platform/layers.h"
#include "platform/mesh.h"
#include "platform/object_search.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/ui_widgets.h"

namespace Platform {
namespace {

class Script : public MonoBehaviour {};

TEST(LobbyModelStandIns, DestroyInHierarchyTakesInactiveObjectsOnlyWhenAsked) {
  SceneManager scenes;
  GameObject* root = GameObject::Create("Root", &scenes.ActiveScene());
  GameObject* hidden = GameObject::Create("Hidden", &scenes.ActiveScene());
  hidden->transform().SetParent(&root->transform());
  hidden->SetActive(false);
  root->AddComponent<Camera>();
  hidden->AddComponent<Camera>();
  root->AddComponent<Script>();
  Script* hiddenScript = hidden->AddComponent<Script>();

  // The child is inactive, so with false only the root's script is counted and the child's stays
  // untouched.
  EXPECT_EQ(DestroyInHierarchy<Script>(*root, false), 1);
  EXPECT_FALSE(hiddenScript->IsDestroyRequested());
  EXPECT_EQ(DestroyInHierarchy<Camera>(*root, true), 2);
  EXPECT_EQ(DestroyInHierarchy<Camera>(*root, true), 0) << "already going: not counted twice";
  // Destruction is only requested until now; the component list is checked after the frame's end
  // has carried it out.
  scenes.EndOfFrame();
  EXPECT_TRUE(root->GetComponentsInChildren<Camera>(true).empty());
  EXPECT_EQ(hidden->GetComponent<Script>(), hiddenScript);
}

TEST(LobbyModelStandIns, EncapsulateGrowsToEncloseBothBoxes) {
  Bounds box{{0, 0, 0}, {0, 0, 0}};
  // The values are centre and half size, so the second box spans (1, 0, -4) to (3, 2, -2); joined
  // with the point at the origin it gives the corners expected below.
  box.Encapsulate(Bounds{{2, 1, -3}, {1, 1, 1}});
  EXPECT_EQ(box.min(), glm::vec3(0, 0, -4));
  EXPECT_EQ(box.max(), glm::vec3(3, 2, 0));
}

TEST(LobbyModelStandIns, ForcedLodAndLayersByName) {
  LODGroup group;
  EXPECT_EQ(group.forcedLOD(), -1);
  group.ForceLOD(0);
  EXPECT_EQ(group.forcedLOD(), 0);
  // Any negative level is expected to read back as -1, the same as no forced level.
  group.ForceLOD(-5);
  EXPECT_EQ(group.forcedLOD(), -1);

  // The table is process-wide, so the test starts from the project's names and restores them at
  // the end.
  LayerMask::ResetForTests();
  EXPECT_EQ(LayerMask::NameToLayer("UI3dModel"), 20);
  EXPECT_EQ(LayerMask::LayerToName(20), "UI3dModel");
  EXPECT_EQ(LayerMask::NameToLayer("ui3dmodel"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  LayerMask::SetLayerName(21, "Preview");
  EXPECT_EQ(LayerMask::NameToLayer("Preview"), 21);
  LayerMask::ResetForTests();
  EXPECT_EQ(LayerMask::NameToLayer("Preview"), -1);
}

}  // namespace
}  // namespace Platform
