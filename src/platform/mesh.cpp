// Mesh combining of the engine stand-in; see mesh.h. Main thread only.
#include "platform/mesh.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace Platform {

void Mesh::CombineMeshes(std::span<const CombineInstance> instances, bool useMatrices) {
  std::size_t vertexTotal = 0, triangleTotal = 0;
  bool anyNormals = false, anyUv = false, anyUv2 = false;
  for (const CombineInstance& part : instances) {
    if (part.mesh == nullptr) continue;
    vertexTotal += part.mesh->vertices.size();
    triangleTotal += part.mesh->triangles.size();
    anyNormals = anyNormals || !part.mesh->normals.empty();
    anyUv = anyUv || !part.mesh->uv.empty();
    anyUv2 = anyUv2 || !part.mesh->uv2.empty();
  }
  std::vector<glm::vec3> newVertices, newNormals;
  std::vector<glm::vec2> newUv, newUv2;
  std::vector<int> newTriangles;
  newVertices.reserve(vertexTotal);
  newTriangles.reserve(triangleTotal);
  if (anyNormals) newNormals.reserve(vertexTotal);
  if (anyUv) newUv.reserve(vertexTotal);
  if (anyUv2) newUv2.reserve(vertexTotal);
  // A channel one part lacks (or holds at another length) is zero-filled for that part.
  const auto appendChannel = [](std::vector<glm::vec2>& to, const std::vector<glm::vec2>& from,
                                std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) to.push_back(from.size() == n ? from[i] : glm::vec2(0.0f));
  };
  for (const CombineInstance& part : instances) {
    if (part.mesh == nullptr) continue;
    const Mesh& m = *part.mesh;
    const int base = static_cast<int>(newVertices.size());
    const std::size_t n = m.vertices.size();
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(part.transform));
    for (std::size_t i = 0; i < n; ++i) {
      newVertices.push_back(useMatrices ? glm::vec3(part.transform * glm::vec4(m.vertices[i], 1.0f))
                                        : m.vertices[i]);
      if (anyNormals) {
        const glm::vec3 normal = m.normals.size() == n ? m.normals[i] : glm::vec3(0.0f);
        const glm::vec3 moved = useMatrices ? normalMatrix * normal : normal;
        const float length = glm::length(moved);
        newNormals.push_back(length > 0.0f ? moved / length : moved);
      }
    }
    if (anyUv) appendChannel(newUv, m.uv, n);
    if (anyUv2) appendChannel(newUv2, m.uv2, n);
    for (const int index : m.triangles) newTriangles.push_back(base + index);
  }
  vertices = std::move(newVertices);
  normals = std::move(newNormals);
  uv = std::move(newUv);
  uv2 = std::move(newUv2);
  triangles = std::move(newTriangles);
  boneWeights.clear();
  bindposes.clear();
  RecalculateBounds();
}

void MeshFilter::Describe(ClassBuilder<MeshFilter>& c) {
  c.Name("Platform.MeshFilter").Field("sharedMesh", &MeshFilter::sharedMesh);
}

}  // namespace Platform
