// Small engine components that scenes carry: the mesh merger, level-of-detail helpers, collision and
// trigger relays and the scene-layers marker. Registered in the component catalogue under
// "Lumora.Utils.Engine.<Name>" by RegisterSceneScripts(). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/component_collision.h"
#include "platform/game_object.h"
#include "platform/renderer.h"

namespace Lumora::Utils::Engine {

// Adds the components of this file to Platform::ComponentCatalogue() (idempotent).
void RegisterSceneScripts();

// Merges mesh holders into one skinned mesh on its own object when it starts; each piece keeps following
// its own transform (one bone per holder).
class MeshMerger : public Platform::MonoBehaviour {
 public:
  std::vector<Platform::MeshFilter*> meshFilters;  // borrowed; empty: every holder in this object and below
  std::shared_ptr<Platform::Material> material;    // unset: the first holder's renderer's material

  static void Describe(Platform::ClassBuilder<MeshMerger>& c);

 protected:
  void Start() override;
};

// Sets the object's level-of-detail group size and local reference point.
class LODGroupOverride : public Platform::MonoBehaviour {
 public:
  float lodSize = 1.0f;
  glm::vec3 localReference{0.0f};

  // Applies the two values; nothing in the program calls it.
  void OnStart();
  static void Describe(Platform::ClassBuilder<LODGroupOverride>& c);
};

// Copies lightmap settings from the first level's renderers onto the renderers of its own level.
class LightmappedLOD : public Platform::MonoBehaviour {
 public:
  Platform::MeshRenderer* currentRenderer = nullptr;  // found when created
  // Development builds log a failed copy; release builds stay quiet.
  static bool IsDevelopmentBuild;

  static void Describe(Platform::ClassBuilder<LightmappedLOD>& c);

 protected:
  void Awake() override;
};

class CollisionEnterRelay : public Platform::MonoBehaviour {
 public:
  std::function<void(const Platform::Collision&)> Handler;
  void OnCollisionEnter(const Platform::Collision& collision) override;
  static void Describe(Platform::ClassBuilder<CollisionEnterRelay>& c);
};

class TriggerEnterRelay : public Platform::MonoBehaviour {
 public:
  // (own collider, the other collider)
  std::function<void(Platform::Collider&, Platform::Collider&)> Handler;
  void OnTriggerEnter(Platform::Collider& other) override;
  static void Describe(Platform::ClassBuilder<TriggerEnterRelay>& c);
};

// Marker with no behaviour.
class SceneLayers : public Platform::MonoBehaviour {
 public:
  static void Describe(Platform::ClassBuilder<SceneLayers>& c);
};

}  // namespace Lumora::Utils::Engine
