// Tests of the modular rifle combiner on a three-part rifle: one combined mesh with the UVs moved into
// each part's atlas rectangle (both channels), the parts' blocks copied into the 2048² atlases at their
// rectangles, atlases applied and made non-readable, and the previous build released on a rebuild.
#include "view/battle/weapons/rifle.h"

#include <gtest/gtest.h>

#include "framework/engine_helpers_texture.h"
#include "view/battle/weapons/weapon_view_test_support_test.h"

namespace Korvane::View {
namespace {

using Block = Lumora::Utils::Engine::Texture2DExtensions::AstcBlock;

class RifleTest : public Testing::WeaponViewTest {
 protected:
  // A part with a one-triangle mesh and a solid-block texture of its rectangle's size for each property.
  RifleHardPoint* Part(Platform::GameObject& rifle, Rifle::EHardPointType type, std::uint64_t fill) {
    Platform::GameObject* point = Child(rifle, "Point" + std::to_string(static_cast<int>(type)));
    point->transform().localPosition = glm::vec3(static_cast<float>(type), 0, 0);
    Platform::GameObject* model = Child(*point, "Model");
    auto mesh = std::make_shared<Platform::Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {0, 1}};
    mesh->uv2 = {{0, 0}, {1, 1}, {0.5f, 0.5f}};
    mesh->triangles = {0, 1, 2};
    model->AddComponent<Platform::MeshFilter>()->sharedMesh = mesh;
    auto* renderer = model->AddComponent<Platform::MeshRenderer>();
    renderer->sharedMaterial = std::make_shared<Platform::Material>("Part");
    const Platform::RectInt r = Rifle::AtlasRects[static_cast<std::size_t>(type)];
    for (const char* property : Rifle::TextureProperties) {
      auto texture =
          std::make_shared<Platform::Texture2D>(r.width, r.height, Platform::TextureFormat::ASTC_8x8, 2);
      for (Block& b : texture->GetRawTextureData<Block>()) b = {fill, fill};
      renderer->sharedMaterial->SetTexture(property, texture);
      textures.push_back(texture);
    }
    point->SetActive(false);
    auto* hardPoint = point->AddComponent<RifleHardPoint>();
    hardPoint->_model = model;
    point->SetActive(true);
    return hardPoint;
  }
  static Block At(const Platform::Texture2D& atlas, int px, int py) {
    const int blocksPerRow = Rifle::AtlasSize / 8;
    return atlas.GetRawTextureData<Block>()[static_cast<std::size_t>(px / 8 + blocksPerRow * (py / 8))];
  }
  std::vector<std::shared_ptr<Platform::Texture2D>> textures;
};

TEST_F(RifleTest, ThreePartsCombineIntoOneMeshAndOneAtlasPerProperty) {
  Platform::GameObject* object = Platform::GameObject::Create("Rifle", &Scenes().ActiveScene());
  object->SetActive(false);
  object->AddComponent<Platform::MeshFilter>();
  auto* renderer = object->AddComponent<Platform::MeshRenderer>();
  auto* rifle = object->AddComponent<Rifle>();
  rifle->_body = Part(*object, Rifle::EHardPointType::Body, 1);
  rifle->_stock = Part(*object, Rifle::EHardPointType::Stock, 2);
  rifle->_magazine = Part(*object, Rifle::EHardPointType::Magazine, 3);
  rifle->_ref = std::make_shared<Platform::Material>("RifleRef");
  object->SetActive(true);
  rifle->_go = true;
  Scenes().Update();
  EXPECT_FALSE(rifle->_go);

  const auto mesh = object->GetComponent<Platform::MeshFilter>()->sharedMesh;
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertexCount(), 9);
  EXPECT_EQ(mesh->triangles.size(), 9u);
  EXPECT_EQ(mesh->vertices[3], glm::vec3(2, 0, 0));  // the stock's point sits 2 along x
  // uv' = uv × size / 2048 + origin / 2048, per part in walk order (body, stock, magazine).
  EXPECT_EQ(mesh->uv[1], glm::vec2(0.5f, 0.5f));   // body (0, 1024, 1024, 1024): (1, 0)
  EXPECT_EQ(mesh->uv[5], glm::vec2(0.0f, 0.5f));   // stock (0, 512, 1024, 512): (0, 1)
  EXPECT_EQ(mesh->uv[7], glm::vec2(0.75f, 0.0f));  // magazine (1024, 0, 512, 512): (1, 0)
  EXPECT_EQ(mesh->uv2[4], glm::vec2(0.5f, 0.5f));  // stock's (1, 1) in the second channel
  EXPECT_EQ(renderer->sharedMaterial->name, "RifleRef");
  for (int property = 0; property < 3; ++property) {
    const Platform::Texture2D* atlas = rifle->Atlas(property);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(
        renderer->sharedMaterial->GetTexture(Rifle::TextureProperties[static_cast<std::size_t>(property)])
            .get(),
        atlas);
    EXPECT_EQ(atlas->width(), 2048);
    EXPECT_EQ(atlas->format(), Platform::TextureFormat::ASTC_8x8);
    EXPECT_FALSE(atlas->isReadable());
    EXPECT_EQ(atlas->ApplyCount(), 1);
    EXPECT_EQ(At(*atlas, 0, 1024), (Block{1, 1}));
    EXPECT_EQ(At(*atlas, 1016, 2040), (Block{1, 1}));
    EXPECT_EQ(At(*atlas, 0, 512), (Block{2, 2}));
    EXPECT_EQ(At(*atlas, 1024, 0), (Block{3, 3}));
    EXPECT_EQ(At(*atlas, 1536, 0), (Block{}));  // no front bipod
  }
  EXPECT_EQ(CountLog("True: ASTC_8x8"), 1u);

  // A rebuild releases the previous mesh and atlases.
  rifle->_go = true;
  Scenes().Update();
  EXPECT_NE(object->GetComponent<Platform::MeshFilter>()->sharedMesh, nullptr);
  EXPECT_EQ(mesh.use_count(), 1);  // only this test still holds the first build
}

}  // namespace
}  // namespace Korvane::View
