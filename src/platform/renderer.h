// Renderer records of the engine stand-in: materials, mesh and skinned renderers with their lightmap
// settings, and level-of-detail groups. They hold what is set on them; nothing is drawn. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/mesh.h"

namespace Platform {

// An 8-bit-per-channel colour, as vertex and light colours are given.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  glm::vec4 ToVec4() const { return glm::vec4(r, g, b, a) / 255.0f; }
};

class Material final : public EngineObject {
 public:
  explicit Material(std::string name = {}) : name(std::move(name)) {}
  std::string name;
  glm::vec4 color{1.0f};  // linear RGBA 0..1
  int renderQueue = -1;   // -1: the shader's own queue
};

enum class LightProbeUsage : std::uint8_t {
  Off = 0,
  BlendProbes = 1,
  UseProxyVolume = 2,
  CustomProvided = 4
};

class Renderer : public Behaviour {
 public:
  Renderer() = default;
  // A copy shares the original's materials until it asks for its own instance.
  Renderer(const Renderer& other) = default;

  std::shared_ptr<Material> sharedMaterial;
  // The renderer's own copy of its material, made from the shared one on first use (a plain material
  // when there is none) and set as its material from then on, so changes affect this renderer only.
  Material* material() {
    if (_instanceOwner != this || sharedMaterial == nullptr || sharedMaterial != _instance) {
      _instance = std::make_shared<Material>(sharedMaterial != nullptr ? *sharedMaterial : Material());
      _instance->name += " (Instance)";
      sharedMaterial = _instance;
      _instanceOwner = this;
    }
    return _instance.get();
  }
  bool HasMaterialInstance() const { return _instanceOwner == this && sharedMaterial == _instance; }
  // World-space box of what it draws; set by the scene or by hand (nothing is computed).
  Bounds bounds;
  LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
  int lightmapIndex = -1;  // -1: no baked lightmap
  glm::vec4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
  int realtimeLightmapIndex = -1;
  glm::vec4 realtimeLightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

 private:
  std::shared_ptr<Material> _instance;
  const Renderer* _instanceOwner = nullptr;  // a copied renderer makes its own instance
};

class MeshRenderer final : public Renderer {
 public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshRenderer>(*this); }
};

// Draws one mesh deformed by bone transforms.
class SkinnedMeshRenderer final : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  std::vector<Transform*> bones;  // borrowed; bone i drives the vertices weighted on bone i
  Bounds localBounds;             // in the root bone's space; culling uses it
  std::unique_ptr<Component> Clone() const override { return std::make_unique<SkinnedMeshRenderer>(*this); }
};

struct LOD {
  float screenRelativeTransitionHeight = 0.0f;
  std::vector<Renderer*> renderers;  // borrowed
};

class LODGroup final : public Component {
 public:
  float size = 1.0f;
  glm::vec3 localReferencePoint{0.0f};
  const std::vector<LOD>& GetLODs() const { return _lods; }
  void SetLODs(std::vector<LOD> lods) { _lods = std::move(lods); }
  int lodCount() const { return static_cast<int>(_lods.size()); }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<LODGroup>(*this); }

 private:
  std::vector<LOD> _lods;
};

}  // namespace Platform
