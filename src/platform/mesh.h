// Mesh records of the engine stand-in: vertex data held as given (no GPU), and the mesh holder component.
// Main thread only.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace Platform {

struct BoneWeight {
  int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
  float weight0 = 0.0f, weight1 = 0.0f, weight2 = 0.0f, weight3 = 0.0f;
};

class Mesh final : public EngineObject {
 public:
  std::string name;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv;
  std::vector<int> triangles;  // three vertex indices per triangle
  std::vector<BoneWeight> boneWeights;
  std::vector<glm::mat4> bindposes;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
};

// Holds the mesh a renderer on the same object draws.
class MeshFilter final : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshFilter>(*this); }
};

}  // namespace Platform
