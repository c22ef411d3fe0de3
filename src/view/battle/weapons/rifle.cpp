/*
 * Merges the models on a rifle's hard points into one mesh with one material, shown by the rifle's
 * own filter and renderer. A set _go flag makes Update call Construct, which combines the meshes,
 * moves their UVs into atlas rectangles and has MergeTextures fill one atlas per texture property.
 * The slot index ties the steps together: it picks the hard point, its rectangle in AtlasRects and
 * its flag in combined. The hard points look up their components in Awake, so that has to run
 * before a build.
 */
#include "view/battle/weapons/rifle.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "framework/engine_helpers_texture.h"
#include "framework/logger.h"
#include "framework/string_format.h"

namespace Korvane::View {

using Lumora::Utils::Engine::Texture2DExtensions;
using Lumora::Utils::Logger::Debug;

// With no model set, both references stay as they are and Construct passes over the slot.
void RifleHardPoint::Awake() {
  if (Platform::GameObject* model = _model.Get()) {
    _renderer = model->GetComponent<Platform::MeshRenderer>();
    _meshFilter = model->GetComponent<Platform::MeshFilter>();
  }
}

void RifleHardPoint::Describe(Platform::ClassBuilder<RifleHardPoint>& c) {
  c.Name("Korvane.View.RifleHardPoint").Field("_model", &RifleHardPoint::_model);
}

void Rifle::Awake() {
  // The order is binding: a part's place here selects its rectangle in AtlasRects.
  _hardPoints = {_body, _pso, _stock, _bipodBack, _muzzleBreak, _barrel, _handguard, _magazine, _bipodsFront};
}

void Rifle::Update() {
  if (!_go) return;
  // Cleared before the build, so setting the flag once gives one build and not one per frame.
  _go = false;
  Construct();
}

void Rifle::Construct() {
  std::vector<Platform::Mesh::CombineInstance> parts;
  std::array<bool, HardPointCount> combined{};
  std::array<int, HardPointCount> vertexCounts{};
  for (int i = 0; i < HardPointCount; ++i) {
    const RifleHardPoint* point = _hardPoints[static_cast<std::size_t>(i)].Get();
    // A skipped slot keeps false in combined, which the UV and texture passes test, so all three
    // agree on the parts.
    if (point == nullptr || point->Model() == nullptr) continue;
    const Platform::MeshFilter* filter = point->MeshFilter();
    if (filter == nullptr || filter->sharedMesh == nullptr) continue;
    const Platform::Transform& t = *point->transform();
    // Scales first, then rotates, then moves, which brings the part into the space of the hard
    // point's parent.
    const glm::mat4 matrix = glm::translate(glm::mat4(1.0f), t.localPosition) *
                             glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1.0f), t.localScale);
    parts.push_back({filter->sharedMesh, 0, matrix});
    combined[static_cast<std::size_t>(i)] = true;
    vertexCounts[static_cast<std::size_t>(i)] = filter->sharedMesh->vertexCount();
  }
  auto mesh = std::make_shared<Platform::Mesh>();
  mesh->name = name() + " (combined)";
  mesh->CombineMeshes(parts);
  // UV fix over the parts that were combined, in order: each part's UVs land in its atlas rectangle.
  std::size_t vertex = 0;
  const float size = static_cast<float>(AtlasSize);
  for (int i = 0; i < HardPointCount; ++i) {
    if (!combined[static_cast<std::size_t>(i)]) continue;
    const Platform::RectInt r = AtlasRects[static_cast<std::size_t>(i)];
    // With an atlas of size S, a rectangle at x = S/2 of width S/4 gives scale 0.25 and offset
    // 0.5, so u from 0 to 1 lands on 0.5 to 0.75.
    const glm::vec2 scale(r.width / size, r.height / size), offset(r.x / size, r.y / size);
    // The vertex index runs on across parts: after a part of 100 vertices, the next starts at 100.
    // It advances even where a UV set is absent or short.
    for (int v = 0; v < vertexCounts[static_cast<std::size_t>(i)]; ++v, ++vertex) {
      if (vertex < mesh->uv.size()) mesh->uv[vertex] = mesh->uv[vertex] * scale + offset;
      if (vertex < mesh->uv2.size()) mesh->uv2[vertex] = mesh->uv2[vertex] * scale + offset;
    }
  }
  // Works on a copy, so setting the atlases leaves the reference material untouched.
  auto material = std::make_shared<Platform::Material>(_ref != nullptr ? *_ref : Platform::Material("Rifle"));
  std::array<std::shared_ptr<Platform::Texture2D>, 3> atlases;
  for (int property = 0; property < 3; ++property) {
    atlases[static_cast<std::size_t>(property)] = MergeTextures(property, property == 2, combined);
    material->SetTexture(TextureProperties[static_cast<std::size_t>(property)],
                         atlases[static_cast<std::size_t>(property)]);
  }
  // The previous mesh, material and atlases go now: a rifle built again must not keep them all.
  _mesh = std::move(mesh);
  _material = std::move(material);
  _atlases = std::move(atlases);
  if (auto* filter = gameObject()->GetComponent<Platform::MeshFilter>()) filter->sharedMesh = _mesh;
  if (auto* renderer = gameObject()->GetComponent<Platform::MeshRenderer>())
    renderer->sharedMaterial = _material;
}

std::shared_ptr<Platform::Texture2D> Rifle::MergeTextures(
    int property, bool alpha, const std::array<bool, HardPointCount>& combined) const {
  auto atlas = std::make_shared<Platform::Texture2D>(AtlasSize, AtlasSize, Platform::TextureFormat::ASTC_8x8,
                                                     AtlasMips);
  Debug::Log(Lumora::Utils::Logger::Modules::Battle,
             Lumora::StringFormat("{0}: {1}", alpha, Platform::ToString(atlas->format())));
  // Sized from the atlas's own raw data so that the upload matches it in length.
  std::vector<Texture2DExtensions::AstcBlock> blocks(
      atlas->GetRawTextureData<Texture2DExtensions::AstcBlock>().size());
  const char* key = TextureProperties[static_cast<std::size_t>(property)];
  for (int i = 0; i < HardPointCount; ++i) {
    if (!combined[static_cast<std::size_t>(i)]) continue;
    // The hard point is used without a null check because combined is true only for slots
    // Construct found filled.
    const Platform::MeshRenderer* renderer = _hardPoints[static_cast<std::size_t>(i)].Get()->Renderer();
    const Platform::Material* material = renderer != nullptr ? renderer->sharedMaterial.get() : nullptr;
    const Platform::Texture2D* source = material != nullptr ? material->GetTexture(key).get() : nullptr;
    // The part's mesh stays in the rifle; its rectangle just keeps the zeroed blocks.
    if (source == nullptr) continue;
    const Platform::RectInt r = AtlasRects[static_cast<std::size_t>(i)];
    // The copier logs and skips a texture it cannot read or whose format it does not know.
    Texture2DExtensions::CopyTo(*source, blocks, {0, 0, r.width, r.height}, {r.x, r.y, AtlasSize, AtlasSize});
  }
  const auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(blocks.data()),
                                                   blocks.size() * sizeof(Texture2DExtensions::AstcBlock));
  atlas->LoadRawTextureData(bytes);
  atlas->Apply(true, true);
  return atlas;
}

void Rifle::Describe(Platform::ClassBuilder<Rifle>& c) {
  c.Name("Korvane.View.Rifle")
      .Field("_body", &Rifle::_body)
      .Field("_pso", &Rifle::_pso)
      .Field("_stock", &Rifle::_stock)
      .Field("_bipodBack", &Rifle::_bipodBack)
      .Field("_muzzleBreak", &Rifle::_muzzleBreak)
      .Field("_barrel", &Rifle::_barrel)
      .Field("_handguard", &Rifle::_handguard)
      .Field("_magazine", &Rifle::_magazine)
      .Field("_bipodsFront", &Rifle::_bipodsFront)
      .Field("_ref", &Rifle::_ref)
      .Field("_go", &Rifle::_go);
}

}  // namespace Korvane::View
