// Renderer records of the engine stand-in: materials, mesh and skinned renderers with their lightmap
// settings, and level-of-detail groups. They hold what is set on them; nothing is drawn. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/mesh.h"

namespace Platform {

class Material final : public EngineObject {
 public:
  explicit Material(std::string name = {}) : name(std::move(name)) {}
  std::string name;
};

enum class LightProbeUsage : std::uint8_t {
  Off = 0,
  BlendProbes = 1,
  UseProxyVolume = 2,
  CustomProvided = 4
};

class Renderer : public Behaviour {
 public:
  std::shared_ptr<Material> sharedMaterial;
  LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
  int lightmapIndex = -1;  // -1: no baked lightmap
  glm::vec4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
  int realtimeLightmapIndex = -1;
  glm::vec4 realtimeLightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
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
