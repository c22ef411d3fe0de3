// Small scene components; see engine_helpers_scene_scripts.h. Main thread only.
#include "framework/engine_helpers_scene_scripts.h"

#include <algorithm>
#include <exception>

#include "framework/logger.h"

namespace Lumora::Utils::Engine {

using Logger::Debug;

#ifdef NDEBUG
bool LightmappedLOD::IsDevelopmentBuild = false;
#else
bool LightmappedLOD::IsDevelopmentBuild = true;
#endif

// SceneObjectExtensions::CopyInto resolves classes through this same catalogue, so a component
// must be added here before it can be copied.
void RegisterSceneScripts() {
  auto& catalogue = Platform::ComponentCatalogue();
  catalogue.Add<MeshMerger>();
  catalogue.Add<LODGroupOverride>();
  catalogue.Add<LightmappedLOD>();
  catalogue.Add<CollisionEnterRelay>();
  catalogue.Add<TriggerEnterRelay>();
  catalogue.Add<SceneLayers>();
}

// [SECTION] MeshMerger

void MeshMerger::Describe(Platform::ClassBuilder<MeshMerger>& c) {
  c.Name("Lumora.Utils.Engine.MeshMerger");
}

void MeshMerger::Start() {
  // Works on a copy, so the filtering below leaves the public meshFilters list untouched. The
  // fallback to the children is decided before filtering: a list holding only dead entries does
  // not trigger it.
  std::vector<Platform::MeshFilter*> holders = meshFilters;
  if (holders.empty()) holders = gameObject()->GetComponentsInChildren<Platform::MeshFilter>();
  // Must happen before anything is counted or indexed, because a holder's position in this list
  // becomes its bone index and the later loops read sharedMesh without checking it.
  holders.erase(
      std::remove_if(holders.begin(), holders.end(),
                     [](Platform::MeshFilter* f) { return !Platform::IsAlive(f) || !f->sharedMesh; }),
      holders.end());
  std::size_t vertexCount = 0, normalCount = 0, indexCount = 0, uvCount = 0;
  for (const auto* holder : holders) {
    vertexCount += holder->sharedMesh->vertices.size();
    normalCount += holder->sharedMesh->normals.size();
    indexCount += holder->sharedMesh->triangles.size();
    uvCount += holder->sharedMesh->uv.size();
  }
  if (!material && !holders.empty()) {
    if (auto* renderer = holders.front()->gameObject()->GetComponent<Platform::Renderer>())
      material = renderer->sharedMaterial;
  }

  auto mesh = std::make_shared<Platform::Mesh>();
  mesh->name = gameObject()->name;
  mesh->vertices.reserve(vertexCount);
  mesh->normals.reserve(normalCount);
  mesh->triangles.reserve(indexCount);
  mesh->uv.reserve(uvCount);
  mesh->boneWeights.reserve(vertexCount);
  std::vector<Platform::Transform*> bones;
  bones.reserve(holders.size());
  for (std::size_t j = 0; j < holders.size(); ++j) {
    const Platform::Mesh& piece = *holders[j]->sharedMesh;
    // Taken before this piece's vertices are appended, so it is the number of vertices already
    // merged. If the first piece has 4 vertices, the second piece's triangle 0, 1, 2 becomes 4, 5,
    // 6.
    const int base = static_cast<int>(mesh->vertices.size());
    for (int index : piece.triangles) mesh->triangles.push_back(index + base);
    for (const glm::vec3& v : piece.vertices) {
      mesh->vertices.push_back(v);  // kept in the holder's own space: its bone places it
      Platform::BoneWeight weight;
      // Each vertex hangs with full weight on the bone of its own holder, so a piece moves rigidly
      // with that holder and does not bend between bones.
      weight.boneIndex0 = static_cast<int>(j);
      weight.weight0 = 1.0f;
      mesh->boneWeights.push_back(weight);
    }
    mesh->normals.insert(mesh->normals.end(), piece.normals.begin(), piece.normals.end());
    mesh->uv.insert(mesh->uv.end(), piece.uv.begin(), piece.uv.end());
    bones.push_back(holders[j]->transform());
    // Bones and bind poses grow together, one per holder, so entry j of both belongs to boneIndex0
    // == j. The identity matrix fits because the vertices are already in the bone's space; baking
    // them into another space would need a matching bind pose.
    mesh->bindposes.push_back(glm::mat4(1.0f));
    // The merged renderer draws this piece from now on; leaving the holder's own renderer enabled
    // would draw it twice.
    if (auto* own = holders[j]->gameObject()->GetComponent<Platform::MeshRenderer>()) own->SetEnabled(false);
  }
  // Reached even when no holder is left, in which case the object gets a skinned renderer with an
  // empty mesh and no bones.
  auto* skinned = gameObject()->AddComponent<Platform::SkinnedMeshRenderer>();
  skinned->sharedMesh = std::move(mesh);
  skinned->bones = std::move(bones);
  skinned->sharedMaterial = material;
}

// [SECTION] LODGroupOverride

void LODGroupOverride::Describe(Platform::ClassBuilder<LODGroupOverride>& c) {
  c.Name("Lumora.Utils.Engine.LODGroupOverride").Field("lodSize", &LODGroupOverride::lodSize);
}

void LODGroupOverride::OnStart() {
  auto* group = gameObject()->GetComponent<Platform::LODGroup>();
  // The values go to a group on this same object; without one the call does nothing.
  if (group == nullptr) return;
  group->size = lodSize;
  group->localReferencePoint = localReference;
}

// [SECTION] LightmappedLOD

void LightmappedLOD::Describe(Platform::ClassBuilder<LightmappedLOD>& c) {
  c.Name("Lumora.Utils.Engine.LightmappedLOD");
}

void LightmappedLOD::Awake() {
  currentRenderer = gameObject()->GetComponent<Platform::MeshRenderer>();
  // The search starts at the parent, so a group sitting on this object itself is not considered.
  Platform::Transform* parent = transform()->parent();
  Platform::LODGroup* group =
      parent != nullptr ? parent->gameObject()->GetComponentInParent<Platform::LODGroup>() : nullptr;
  if (group == nullptr || currentRenderer == nullptr) return;
  const std::vector<Platform::LOD>& lods = group->GetLODs();
  // The loop does not stop at a match, so a renderer listed in several levels takes the last one:
  // found in levels 1 and 2, it ends with 2. The value -1 means it was in none.
  int level = -1;
  for (std::size_t i = 0; i < lods.size(); ++i) {
    const auto& renderers = lods[i].renderers;
    if (std::find(renderers.begin(), renderers.end(), currentRenderer) != renderers.end())
      level = static_cast<int>(i);
  }
  if (level < 0) {
    Debug::Log("Lightmapped LOD : lod index not found on " + gameObject()->name);
    return;
  }
  const auto& targets = lods[static_cast<std::size_t>(level)].renderers;
  const auto& sources = lods[0].renderers;
  // Renderers are paired by position, the second of this level with the second of level 0, so the
  // order within the levels matters. The whole level is updated, not just currentRenderer. On
  // level 0 the values are copied onto themselves.
  for (std::size_t k = 0; k < targets.size(); ++k) {
    try {
      Platform::Renderer* target = targets[k];
      Platform::Renderer* source = k < sources.size() ? sources[k] : nullptr;
      // Caught at the end of the same iteration, so a missing partner skips one position and the
      // rest are still copied. With 3 targets and 2 sources, only the third is skipped.
      if (target == nullptr || source == nullptr) throw std::out_of_range("no renderer at this position");
      target->lightProbeUsage = source->lightProbeUsage;
      target->lightmapIndex = source->lightmapIndex;
      target->lightmapScaleOffset = source->lightmapScaleOffset;
      target->realtimeLightmapIndex = source->realtimeLightmapIndex;
      target->realtimeLightmapScaleOffset = source->realtimeLightmapScaleOffset;
    } catch (const std::exception&) {
      // The flag gates this message alone; the missing-level message above is logged in every
      // build.
      if (IsDevelopmentBuild)
        Debug::Log("Lightmapped LOD : Error setting lightmap settings on " + gameObject()->name);
    }
  }
}

// [SECTION] Relays and marker

void CollisionEnterRelay::Describe(Platform::ClassBuilder<CollisionEnterRelay>& c) {
  c.Name("Lumora.Utils.Engine.CollisionEnterRelay");
}

void CollisionEnterRelay::OnCollisionEnter(const Platform::Collision& collision) {
  // The handler is optional: calling an empty std::function would throw, so an unset relay ignores
  // the event.
  if (Handler) Handler(collision);
}

void TriggerEnterRelay::Describe(Platform::ClassBuilder<TriggerEnterRelay>& c) {
  c.Name("Lumora.Utils.Engine.TriggerEnterRelay");
}

void TriggerEnterRelay::OnTriggerEnter(Platform::Collider& other) {
  if (!Handler) return;
  // The handler takes its own collider by reference, so the event is dropped when this object has
  // none.
  if (auto* own = gameObject()->GetComponent<Platform::Collider>()) Handler(*own, other);
}

void SceneLayers::Describe(Platform::ClassBuilder<SceneLayers>& c) {
  c.Name("Lumora.Utils.Engine.SceneLayers");
}

}  // namespace Lumora::Utils::Engine
