// Materials, global shader values and renderer material lists; see renderer.h. Main thread only.
#include "platform/renderer.h"

#include <algorithm>

#include "platform/texture.h"

namespace Platform {
namespace {

// Stores material parameters in maps keyed by property name, property-block values in a list
// searched by id, and process-wide tables of property names, global vectors and keyed materials.
// Id calls on a material turn the id back into its name and go through the name overload, so both
// routes reach the same entry. A renderer either lays blocks over its materials or, in
// materials(), swaps shared materials for its own copies. Reading a value that was never set gives
// a default and inserts nothing.
template <class Map>
auto ReadOr(const Map& map, std::string_view key, typename Map::mapped_type fallback) {
  // The maps' less<> comparator looks a string_view up without building a string. The fallback's
  // type comes from the map, so a plain nullptr or 0 converts to the stored type.
  const auto found = map.find(key);
  return found != map.end() ? found->second : fallback;
}

template <class Map, class V>
void Write(Map& map, std::string_view key, const V& value) {
  // A key string is built only for a new entry, not for an overwrite.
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
  // Each kind has its own map, so one name can hold a float and a colour at once, and a value set
  // to zero still counts as present.
  return _colors.contains(property) || _floats.contains(property) || _vectors.contains(property) ||
         _ints.contains(property) || _textures.contains(property);
}

// [SECTION] Property ids, integers, textures and keywords

namespace {
std::vector<std::string>& PropertyNames() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

std::int32_t Shader::PropertyToID(std::string_view name) {
  auto& names = PropertyNames();
  // An id is the name's index plus 1, so the first name gets 1. Names are only appended, which
  // keeps every id given out unchanged.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<std::int32_t>(i + 1);
  }
  names.emplace_back(name);
  return static_cast<std::int32_t>(names.size());
}

std::string_view Shader::PropertyName(std::int32_t id) {
  const auto& names = PropertyNames();
  // Id 3 reads index 2; zero, negative ids and ids past the end give an empty view.
  return id >= 1 && static_cast<std::size_t>(id) <= names.size()
             ? std::string_view(names[static_cast<std::size_t>(id - 1)])
             : std::string_view();
}

void Material::SetColor(std::int32_t id, const Color& value) {
  SetColor(Shader::PropertyName(id), value);
}
Color Material::GetColor(std::int32_t id) const {
  return GetColor(Shader::PropertyName(id));
}
void Material::SetFloat(std::int32_t id, float value) {
  SetFloat(Shader::PropertyName(id), value);
}
float Material::GetFloat(std::int32_t id) const {
  return GetFloat(Shader::PropertyName(id));
}
void Material::SetInt(std::string_view property, std::int32_t value) {
  Write(_ints, property, value);
}
std::int32_t Material::GetInt(std::string_view property) const {
  return ReadOr(_ints, property, 0);
}
void Material::SetInt(std::int32_t id, std::int32_t value) {
  SetInt(Shader::PropertyName(id), value);
}
std::int32_t Material::GetInt(std::int32_t id) const {
  return GetInt(Shader::PropertyName(id));
}
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture) {
  Write(_textures, property, std::move(texture));
}
std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
  return ReadOr(_textures, property, nullptr);
}
void Material::SetTexture(std::int32_t id, std::shared_ptr<Texture2D> texture) {
  SetTexture(Shader::PropertyName(id), std::move(texture));
}
std::shared_ptr<Texture2D> Material::GetTexture(std::int32_t id) const {
  return GetTexture(Shader::PropertyName(id));
}
void Material::EnableKeyword(std::string_view keyword) {
  // The check keeps a keyword in the list once, however often it is enabled.
  if (!IsKeywordEnabled(keyword)) _keywords.emplace_back(keyword);
}
void Material::DisableKeyword(std::string_view keyword) {
  std::erase_if(_keywords, [&](const std::string& k) { return k == keyword; });
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

// [SECTION] MaterialPropertyBlock

MaterialPropertyBlock::Value& MaterialPropertyBlock::Slot(std::int32_t id) {
  for (Value& v : _values) {
    if (v.Id == id) return v;
  }
  // Adding may move the list's storage, so a returned reference holds only until the next new id.
  return _values.emplace_back(Value{id, glm::vec4(0.0f), nullptr});
}
const MaterialPropertyBlock::Value* MaterialPropertyBlock::Find(std::int32_t id) const {
  for (const Value& v : _values) {
    if (v.Id == id) return &v;
  }
  return nullptr;
}
void MaterialPropertyBlock::SetColor(std::int32_t id, const Color& value) {
  // All numeric kinds share one slot per id: a colour set after a float replaces it, while a
  // texture under the same id stays.
  Slot(id).Numbers = {value.r, value.g, value.b, value.a};
}
void MaterialPropertyBlock::SetFloat(std::int32_t id, float value) {
  Slot(id).Numbers = {value, 0.0f, 0.0f, 0.0f};
}
void MaterialPropertyBlock::SetInt(std::int32_t id, std::int32_t value) {
  // Kept as a float, which is exact for integers up to 16777216 in magnitude.
  Slot(id).Numbers = {static_cast<float>(value), 0.0f, 0.0f, 0.0f};
}
void MaterialPropertyBlock::SetVector(std::int32_t id, const glm::vec4& value) {
  Slot(id).Numbers = value;
}
void MaterialPropertyBlock::SetTexture(std::int32_t id, std::shared_ptr<Texture2D> texture) {
  Slot(id).Texture = std::move(texture);
}
Color MaterialPropertyBlock::GetColor(std::int32_t id) const {
  const Value* v = Find(id);
  return v != nullptr ? Color{v->Numbers.x, v->Numbers.y, v->Numbers.z, v->Numbers.w} : Color{};
}
float MaterialPropertyBlock::GetFloat(std::int32_t id) const {
  const Value* v = Find(id);
  return v != nullptr ? v->Numbers.x : 0.0f;
}
std::int32_t MaterialPropertyBlock::GetInt(std::int32_t id) const {
  // The cast drops the fraction, so a float of 2.7 set under this id reads as 2.
  return static_cast<std::int32_t>(GetFloat(id));
}
glm::vec4 MaterialPropertyBlock::GetVector(std::int32_t id) const {
  const Value* v = Find(id);
  return v != nullptr ? v->Numbers : glm::vec4(0.0f);
}
std::shared_ptr<Texture2D> MaterialPropertyBlock::GetTexture(std::int32_t id) const {
  const Value* v = Find(id);
  return v != nullptr ? v->Texture : nullptr;
}
bool MaterialPropertyBlock::HasProperty(std::int32_t id) const {
  // Any setter creates the slot, so an id given a null texture also counts as set.
  return Find(id) != nullptr;
}

// [SECTION] Renderer property blocks

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  // The block is copied, so the caller can clear and refill its own for the next renderer.
  _propertyBlock = block;
  ++_propertyBlockSets;
}
void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
  // Counted before the index check, so a call with a negative index still adds one.
  ++_propertyBlockSets;
  if (materialIndex < 0) return;
  const auto index = static_cast<std::size_t>(materialIndex);
  // Lower slots without a block get empty ones, which HasPropertyBlock reports as unset: index 2
  // on an empty list makes three entries. The number of materials is not consulted.
  if (_slotPropertyBlocks.size() <= index) _slotPropertyBlocks.resize(index + 1);
  _slotPropertyBlocks[index] = block;
}
void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
  block = _propertyBlock;
}
void Renderer::GetPropertyBlock(MaterialPropertyBlock& block, int materialIndex) const {
  if (materialIndex >= 0 && static_cast<std::size_t>(materialIndex) < _slotPropertyBlocks.size()) {
    block = _slotPropertyBlocks[static_cast<std::size_t>(materialIndex)];
  } else {
    // Without a block for the slot the caller's block is emptied, so values from an earlier use
    // don't linger.
    block.Clear();
  }
}
bool Renderer::HasPropertyBlock(int materialIndex) const {
  return materialIndex >= 0 && static_cast<std::size_t>(materialIndex) < _slotPropertyBlocks.size() &&
         !_slotPropertyBlocks[static_cast<std::size_t>(materialIndex)].isEmpty();
}

std::shared_ptr<Material> Material::ByKey(std::string_view key) {
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> table;
  if (auto found = table.find(key); found != table.end()) return found->second;
  auto made = std::make_shared<Material>(std::string(key));
  // The table copies the name as its key, so renaming the material later leaves it under the old
  // key.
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
  // Property names are left alone, so ids that callers have cached keep their meaning.
  GlobalVectors().clear();
}

// [SECTION] Renderers

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const {
  std::vector<std::shared_ptr<Material>> list;
  list.reserve(1 + additionalMaterials.size());
  // Added even when null, so list index i is material slot i and the list is never empty.
  list.push_back(sharedMaterial);
  list.insert(list.end(), additionalMaterials.begin(), additionalMaterials.end());
  return list;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  // Set by the call itself, even when every slot is empty and no copy is made.
  _instanced.value = true;
  auto& own = _ownInstances.list;
  const auto instance = [&own](std::shared_ptr<Material>& slot) {
    // Skips empty slots and those already holding one of this renderer's instances, compared by
    // identity and not by name. An expired entry locks to null, which cannot match a filled slot.
    // Two slots sharing one material get a copy each, because the original is not in the list.
    if (!slot || std::any_of(own.begin(), own.end(), [&](const auto& w) { return w.lock() == slot; })) return;
    auto copy = std::make_shared<Material>(*slot);
    copy->name += " (Instance)";
    slot = std::move(copy);
    // Recorded as a weak pointer, so an instance later replaced in its slot can be freed once
    // nobody else holds it.
    own.push_back(slot);
  };
  instance(sharedMaterial);
  for (auto& slot : additionalMaterials) instance(slot);
  return sharedMaterials();
}

std::shared_ptr<Material> Renderer::material() {
  // Makes instances for every slot, not just the first. With slot 0 always listed, front() has an
  // element to return.
  return materials().front();
}

void Renderer::Describe(ClassBuilder<Renderer>& c) {
  c.Name("Platform.Renderer")
      .Field("sharedMaterial", &Renderer::sharedMaterial)
      .Field("additionalMaterials", &Renderer::additionalMaterials);
}

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
  // Names Renderer as the base instead of repeating its material fields.
  c.Name("Platform.MeshRenderer").Base<Renderer>();
}

void SkinnedMeshRenderer::Describe(ClassBuilder<SkinnedMeshRenderer>& c) {
  c.Name("Platform.SkinnedMeshRenderer").Base<Renderer>();
}

void RegisterRenderers() {
  ComponentCatalogue().Add<MeshRenderer>();
  ComponentCatalogue().Add<SkinnedMeshRenderer>();
  ComponentCatalogue().Add<MeshFilter>();
}

}  // namespace Platform
