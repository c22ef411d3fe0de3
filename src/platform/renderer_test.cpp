// Tests of the material records: parameters, own instances per renderer, keyed shared materials and the
// global shader vectors.
#include "platform/renderer.h"

#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace Platform {
namespace {

// Exercises material records through live scene objects: one shared material is fetched by key,
// put on two renderers, and each renderer is then asked for a material of its own. The first test
// is a single chain, since later checks rest on instances made by earlier calls: asking a renderer
// for its material makes the instance, and copying the object afterwards takes over what that
// renderer showed. The second test covers vectors held by name outside any material; they are
// static, so it resets them on entry and on exit.
TEST(Materials, ParametersByNameAndOwnInstancesPerRenderer) {
  SceneManager scenes;
  std::shared_ptr<Material> skin = Material::ByKey("Tests.Skin");
  EXPECT_EQ(Material::ByKey("Tests.Skin"), skin) << "one key, one shared material";
  skin->SetColor("Tint", Color::White());
  auto* first = GameObject::Create("A", &scenes.ActiveScene())->AddComponent<SkinnedMeshRenderer>();
  auto* second = GameObject::Create("B", &scenes.ActiveScene())->AddComponent<MeshRenderer>();
  first->sharedMaterial = second->sharedMaterial = skin;
  // One own slot plus two additional ones, the last of them empty, gives the list of 3 checked
  // below.
  second->additionalMaterials = {Material::ByKey("Tests.Glow"), nullptr};

  std::shared_ptr<Material> own = first->material();
  ASSERT_NE(own, skin);
  EXPECT_EQ(own->name, "Tests.Skin (Instance)");
  EXPECT_EQ(own->GetColor("Tint"), Color::White()) << "an instance starts as a copy";
  EXPECT_EQ(first->material(), own) << "later calls give the same instance";
  own->SetFloat("Fade", 0.5f);
  own->SetVector("Dir", {1.0f, 2.0f, 3.0f, 0.0f});
  EXPECT_FALSE(skin->HasProperty("Fade")) << "the shared material is untouched";
  EXPECT_EQ(own->GetFloat("Fade"), 0.5f);
  EXPECT_EQ(own->GetVector("Dir"), glm::vec4(1.0f, 2.0f, 3.0f, 0.0f));
  EXPECT_EQ(own->GetFloat("Unset"), 0.0f);

  const auto list = second->materials();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1]->name, "Tests.Glow (Instance)");
  EXPECT_EQ(list[2], nullptr) << "empty slots stay empty";
  EXPECT_NE(list[0], own) << "each renderer has its own";
  EXPECT_EQ(second->sharedMaterials()[1], list[1]);

  GameObject* copy = Instantiate(*second->gameObject());
  auto* copied = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(copied->sharedMaterial, list[0]) << "a copy shows what the original showed";
  EXPECT_NE(copied->material(), list[0]) << "and makes its own instance on first use";
}

TEST(Materials, GlobalShaderVectors) {
  Shader::ResetGlobalsForTests();
  EXPECT_EQ(Shader::GetGlobalVector("Sun"), glm::vec4(0.0f));
  Shader::SetGlobalVector("Sun", {0.0f, -1.0f, 0.0f, 0.0f});
  // The second write to the same name replaces the first, so (0, 0, 1, 0) is read back.
  Shader::SetGlobalVector("Sun", {0.0f, 0.0f, 1.0f, 0.0f});
  EXPECT_EQ(Shader::GetGlobalVector("Sun"), glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
  Shader::ResetGlobalsForTests();
}

}  // namespace
}  // namespace Platform
