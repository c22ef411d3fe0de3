// Mesh records of the engine stand-in: vertex data held as given (no GPU), its axis-aligned bounds, and the
// mesh holder component. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/component.h"

namespace Platform {

struct BoneWeight {
  int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
  float weight0 = 0.0f, weight1 = 0.0f, weight2 = 0.0f, weight3 = 0.0f;
};

// Axis-aligned box by centre and half size.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  glm::vec3 size() const { return extents * 2.0f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  // Grows the box by amount on each side.
  void Expand(float amount) { extents += glm::vec3(amount * 0.5f); }
  // Lobby weapon model: grows the box to enclose another (world bounds of several renderers).
  void Encapsulate(const Bounds& other) {
    const glm::vec3 low = glm::min(min(), other.min());
    const glm::vec3 high = glm::max(max(), other.max());
    center = (low + high) * 0.5f;
    extents = (high - low) * 0.5f;
  }
  bool operator==(const Bounds&) const = default;
};

class Mesh final : public EngineObject {
 public:
  std::string name;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec2> uv2;  // second UV channel; empty or one per vertex
  std::vector<int> triangles;  // three vertex indices per triangle
  std::vector<BoneWeight> boneWeights;
  std::vector<glm::mat4> bindposes;
  // What culling uses; set by hand (a view that moves its vertices in a shader enlarges it) or from the
  // vertices.
  Bounds bounds;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  void RecalculateBounds() {
    if (vertices.empty()) {
      bounds = {};
      return;
    }
    glm::vec3 lo = vertices.front(), hi = vertices.front();
    for (const glm::vec3& v : vertices) {
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
    bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }

  // [SECTION] Combining
  // One mesh of a combined set with the matrix that places it (sub-mesh 0 is the only one kept).
  struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    int subMeshIndex = 0;
    glm::mat4 transform{1.0f};
  };
  // Replaces this mesh by the instances merged into one sub-mesh, in order: vertices (and normals) through
  // their matrices when useMatrices, UV channels copied (a channel a part lacks is zero-filled for it so
  // the channels stay one per vertex), triangles re-indexed; bounds recalculated. Null meshes are skipped.
  void CombineMeshes(std::span<const CombineInstance> instances, bool useMatrices = true);
};

// Mesh fields of scene data name a mesh asset as references name assets: {"asset": "<key>"}, loaded
// through SceneAssets and held by the field (null: none). Copies share the mesh, as the engine's do.
template <>
struct ValueTraits<std::shared_ptr<Mesh>> {
  static const ValueSlotOps* Ops() {
    static const ValueSlotOps ops{
        .Clear = [](void* s) { static_cast<std::shared_ptr<Mesh>*>(s)->reset(); },
        .Copy = &CopyPlainValue<std::shared_ptr<Mesh>>,
        .SetAsset =
            [](void* s, std::shared_ptr<EngineObject> asset) {
              auto mesh = std::dynamic_pointer_cast<Mesh>(std::move(asset));
              if (mesh == nullptr) return false;
              *static_cast<std::shared_ptr<Mesh>*>(s) = std::move(mesh);
              return true;
            }};
    return &ops;
  }
};

// Holds the mesh a renderer on the same object draws.
class MeshFilter final : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshFilter>(*this); }
  static void Describe(ClassBuilder<MeshFilter>& c);
};

}  // namespace Platform
