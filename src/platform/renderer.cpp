// Materials, global shader values and renderer material lists; see renderer.h. Main thread only.
#include "platform/renderer.h"

namespace Platform {
namespace {

template <class Map>
auto ReadOr(const Map& map, std::string_view key, typename Map::mapped_type fallback) {
  const auto found = map.find(key);
  return found != map.end() ? found->second : fallback;
}

template <class Map, class V>
void Write(Map& map, std::string_view key, const V& value) {
  if (auto found = map.find(key); found != map.end()) {
    found->second = value;
  } else {
    map.emplace(std::string(key), value);
  }
}

std::map<std::string, glm::vec4, std::less<>>& GlobalVectors() {
  static std::map<std::string, glm::vec4, std::less<>> vectors;
  return vectors;
}

}  // namespace

// [SECTION] Material

void Material::SetColor(std::string_view property, const Color& value) {
  Write(_colors, property, value);
}
Color Material::GetColor(std::string_view property) const {
  return ReadOr(_colors, property, Color{});
}
void Material::SetFloat(std::string_view property, float value) {
  Write(_floats, property, value);
}
float Material::GetFloat(std::string_view property) const {
  return ReadOr(_floats, property, 0.0f);
}
void Material::SetVector(std::string_view property, const glm::vec4& value) {
  Write(_vectors, property, value);
}
glm::vec4 Material::GetVector(std::string_view property) const {
  return ReadOr(_vectors, property, glm::vec4(0.0f));
}
bool Material::HasProperty(std::string_view property) const {
  return _colors.contains(property) || _floats.contains(property) || _vectors.contains(property) ||
         _textures.contains(property);
}

void Material::SetTexture(std::string_view property, Texture2D* texture) {
  _textures.insert_or_assign(std::string(property), texture);
}

Texture2D* Material::GetTexture(std::string_view property) const {
  const auto found = _textures.find(property);
  return found != _textures.end() ? found->second : nullptr;
}

std::shared_ptr<Material> Material::ByKey(std::string_view key) {
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> table;
  if (auto found = table.find(key); found != table.end()) return found->second;
  auto made = std::make_shared<Material>(std::string(key));
  table.emplace(made->name, made);
  return made;
}

// [SECTION] Shader globals

void Shader::SetGlobalVector(std::string_view property, const glm::vec4& value) {
  Write(GlobalVectors(), property, value);
}
glm::vec4 Shader::GetGlobalVector(std::string_view property) {
  return ReadOr(GlobalVectors(), property, glm::vec4(0.0f));
}
void Shader::ResetGlobalsForTests() {
  GlobalVectors().clear();
}

// [SECTION] Renderers

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const {
  std::vector<std::shared_ptr<Material>> list;
  list.reserve(1 + additionalMaterials.size());
  list.push_back(sharedMaterial);
  list.insert(list.end(), additionalMaterials.begin(), additionalMaterials.end());
  return list;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  if (!_instanced.value) {
    _instanced.value = true;
    const auto own = [](std::shared_ptr<Material>& slot) {
      if (!slot) return;
      auto copy = std::make_shared<Material>(*slot);
      copy->name += " (Instance)";
      slot = std::move(copy);
    };
    own(sharedMaterial);
    for (auto& slot : additionalMaterials) own(slot);
  }
  return sharedMaterials();
}

std::shared_ptr<Material> Renderer::material() {
  return materials().front();
}

void Renderer::Describe(ClassBuilder<Renderer>& c) {
  c.Name("Platform.Renderer")
      .Field("sharedMaterial", &Renderer::sharedMaterial)
      .Field("additionalMaterials", &Renderer::additionalMaterials);
}

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
  c.Name("Platform.MeshRenderer").Base<Renderer>();
}

void SkinnedMeshRenderer::Describe(ClassBuilder<SkinnedMeshRenderer>& c) {
  c.Name("Platform.SkinnedMeshRenderer").Base<Renderer>();
}

void RegisterRenderers() {
  ComponentCatalogue().Add<MeshRenderer>();
  ComponentCatalogue().Add<SkinnedMeshRenderer>();
}

}  // namespace Platform
