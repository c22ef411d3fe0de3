// Renderer records of the engine stand-in: materials with named colour, float and vector parameters,
// global shader vectors, mesh and skinned renderers with their material lists, own material instances and
// lightmap settings, and level-of-detail groups. They hold what is set on them; nothing is drawn. Main
// thread only.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/mesh.h"
#include "platform/texture.h"
#include "platform/ui_color.h"

// [SECTION] Property ids, keywords and property blocks: see the blocks marked so below.

namespace Platform {

class Texture2D;

// An 8-bit-per-channel colour, as vertex and light colours are given.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  glm::vec4 ToVec4() const { return glm::vec4(r, g, b, a) / 255.0f; }
};

// Parameters by the shader's property names; a parameter never set reads as zero (black for colours).
// A copy is a new material (its own id) with the same name and parameters.
class Material final : public EngineObject {
 public:
  explicit Material(std::string name = {}) : name(std::move(name)) {}
  std::string name;
  glm::vec4 color{1.0f};  // linear RGBA 0..1
  int renderQueue = -1;   // -1: the shader's own queue

  void SetColor(std::string_view property, const Color& value);
  Color GetColor(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  void SetVector(std::string_view property, const glm::vec4& value);
  glm::vec4 GetVector(std::string_view property) const;
  // Set at least once, of any kind.
  bool HasProperty(std::string_view property) const;

  // [SECTION] By property id (Shader::PropertyToID), integers, textures and keywords
  void SetColor(std::int32_t id, const Color& value);
  Color GetColor(std::int32_t id) const;
  void SetFloat(std::int32_t id, float value);
  float GetFloat(std::int32_t id) const;
  void SetInt(std::string_view property, std::int32_t value);
  std::int32_t GetInt(std::string_view property) const;
  void SetInt(std::int32_t id, std::int32_t value);
  std::int32_t GetInt(std::int32_t id) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture);
  std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;  // null when never set
  void SetTexture(std::int32_t id, std::shared_ptr<Texture2D> texture);
  std::shared_ptr<Texture2D> GetTexture(std::int32_t id) const;
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& shaderKeywords() const { return _keywords; }

  // The shared material of a key; scene data names materials this way. Made once per key and kept, so
  // every renderer authored with one key shares one material (as renderers share an asset).
  static std::shared_ptr<Material> ByKey(std::string_view key);

 private:
  std::map<std::string, Color, std::less<>> _colors;
  std::map<std::string, float, std::less<>> _floats;
  std::map<std::string, glm::vec4, std::less<>> _vectors;
  std::map<std::string, std::int32_t, std::less<>> _ints;
  std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> _textures;
  std::vector<std::string> _keywords;
};

// Values a renderer lays over its materials without copying them, by property id. Reused blocks keep
// their storage: Clear empties them without freeing.
class MaterialPropertyBlock {
 public:
  void SetColor(std::int32_t id, const Color& value);
  void SetFloat(std::int32_t id, float value);
  void SetInt(std::int32_t id, std::int32_t value);
  void SetVector(std::int32_t id, const glm::vec4& value);
  void SetTexture(std::int32_t id, std::shared_ptr<Texture2D> texture);
  Color GetColor(std::int32_t id) const;
  float GetFloat(std::int32_t id) const;
  std::int32_t GetInt(std::int32_t id) const;
  glm::vec4 GetVector(std::int32_t id) const;
  std::shared_ptr<Texture2D> GetTexture(std::int32_t id) const;
  bool HasProperty(std::int32_t id) const;
  void Clear() { _values.clear(); }
  bool isEmpty() const { return _values.empty(); }

 private:
  struct Value {
    std::int32_t Id = 0;
    glm::vec4 Numbers{0.0f};  // colour, vector, or the float or integer in x
    std::shared_ptr<Texture2D> Texture;
  };
  Value& Slot(std::int32_t id);
  const Value* Find(std::int32_t id) const;
  std::vector<Value> _values;
};

// Material fields of scene data are keys (null: none).
template <>
struct ValueTraits<std::shared_ptr<Material>> {
  static const ValueSlotOps* Ops() {
    static const ValueSlotOps ops{0, nullptr,
                                  [](void* s, std::string_view key) {
                                    *static_cast<std::shared_ptr<Material>*>(s) = Material::ByKey(key);
                                  },
                                  [](void* s) { static_cast<std::shared_ptr<Material>*>(s)->reset(); },
                                  &CopyPlainValue<std::shared_ptr<Material>>};
    return &ops;
  }
};

// Values every shader reads, by property name.
class Shader {
 public:
  Shader() = delete;
  static void SetGlobalVector(std::string_view property, const glm::vec4& value);
  static glm::vec4 GetGlobalVector(std::string_view property);  // zero when never set
  static void ResetGlobalsForTests();

  // [SECTION] Property ids: one per name for the life of the process, never 0 for a name.
  static std::int32_t PropertyToID(std::string_view name);
  // The name of an id PropertyToID gave; empty for any other.
  static std::string_view PropertyName(std::int32_t id);
};

enum class LightProbeUsage : std::uint8_t {
  Off = 0,
  BlendProbes = 1,
  UseProxyVolume = 2,
  CustomProvided = 4
};

class Renderer : public Behaviour {
 public:
  std::shared_ptr<Material> sharedMaterial;                    // slot 0 of the material list
  std::vector<std::shared_ptr<Material>> additionalMaterials;  // slots 1 and on
  // World-space box of what it draws; set by the scene or by hand (nothing is computed).
  Bounds bounds;
  LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
  int lightmapIndex = -1;  // -1: no baked lightmap
  glm::vec4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
  int realtimeLightmapIndex = -1;
  glm::vec4 realtimeLightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

  // The material list: sharedMaterial, then additionalMaterials.
  std::vector<std::shared_ptr<Material>> sharedMaterials() const;
  // This renderer's own instances: the first call replaces every shared material of the list by a copy
  // ("<name> (Instance)") that only this renderer uses; later calls give the same instances. Empty slots
  // stay empty.
  std::vector<std::shared_ptr<Material>> materials();
  // Slot 0 of materials(); null without one.
  std::shared_ptr<Material> material();

  // Whether this renderer has made its own material instances.
  bool HasMaterialInstance() const { return _instanced.value; }

  // [SECTION] Property blocks, for the whole renderer and per material slot. An empty block clears.
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
  void GetPropertyBlock(MaterialPropertyBlock& block) const;
  void GetPropertyBlock(MaterialPropertyBlock& block, int materialIndex) const;
  bool HasPropertyBlock() const { return !_propertyBlock.isEmpty(); }
  bool HasPropertyBlock(int materialIndex) const;
  int PropertyBlockSetCount() const { return _propertyBlockSets; }  // calls of either setter

  static void Describe(ClassBuilder<Renderer>& c);

 private:
  // Whether materials() made this renderer's instances; a copy starts without any, so that it makes its
  // own on first use instead of sharing the original's.
  struct InstancedFlag {
    bool value = false;
    InstancedFlag() = default;
    InstancedFlag(const InstancedFlag&) {}
    InstancedFlag& operator=(const InstancedFlag&) { return *this; }
  };
  InstancedFlag _instanced;
  // The instances materials() made; a slot given another material since gets a fresh instance, as a
  // renderer whose shared material was replaced makes a new copy on its next use.
  struct OwnInstances {
    std::vector<std::weak_ptr<Material>> list;
    OwnInstances() = default;
    OwnInstances(const OwnInstances&) {}
    OwnInstances& operator=(const OwnInstances&) { return *this; }
  };
  OwnInstances _ownInstances;
  MaterialPropertyBlock _propertyBlock;
  std::vector<MaterialPropertyBlock> _slotPropertyBlocks;
  int _propertyBlockSets = 0;
};

class MeshRenderer final : public Renderer {
 public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshRenderer>(*this); }
  static void Describe(ClassBuilder<MeshRenderer>& c);
};

// Draws one mesh deformed by bone transforms.
class SkinnedMeshRenderer final : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  std::vector<Transform*> bones;  // borrowed; bone i drives the vertices weighted on bone i
  Bounds localBounds;             // in the root bone's space; culling uses it
  std::unique_ptr<Component> Clone() const override { return std::make_unique<SkinnedMeshRenderer>(*this); }
  static void Describe(ClassBuilder<SkinnedMeshRenderer>& c);
};

struct LOD {
  float screenRelativeTransitionHeight = 0.0f;
  std::vector<Renderer*> renderers;  // borrowed
};

class LODGroup final : public Component {
 public:
  bool enabled = true;  // a disabled group picks no level: every renderer draws as it is
  float size = 1.0f;
  glm::vec3 localReferencePoint{0.0f};
  const std::vector<LOD>& GetLODs() const { return _lods; }
  void SetLODs(std::vector<LOD> lods) { _lods = std::move(lods); }
  int lodCount() const { return static_cast<int>(_lods.size()); }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<LODGroup>(*this); }

  // Lobby weapon model: a level drawn whatever the distance; a negative index restores the automatic
  // choice.
  void ForceLOD(int index) { _forcedLOD = index < 0 ? -1 : index; }
  int forcedLOD() const { return _forcedLOD; }

 private:
  std::vector<LOD> _lods;
  int _forcedLOD = -1;
};

// Adds the mesh and skinned mesh renderers and the mesh holder to the component catalogue (idempotent).
void RegisterRenderers();

}  // namespace Platform
