// Render-pipeline state of the engine stand-in: the active pipeline's renderer list with its renderer
// features (render-objects passes carry a camera override), a planar-reflection component and a
// post-processing volume whose profile holds effects such as depth of field. State only: nothing is
// drawn; tests read what the program set. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/component.h"

namespace Platform {

class SceneManager;

// [SECTION] Renderer data and features

class ScriptableRendererFeature {
 public:
  virtual ~ScriptableRendererFeature() = default;
  std::string name;
  bool isActive = true;
};

// A pass that redraws chosen layers, optionally through a camera of its own field of view and offset
// (the first-person weapon layers).
class RenderObjects final : public ScriptableRendererFeature {
 public:
  struct CustomCameraSettings {
    bool overrideCamera = false;
    float cameraFieldOfView = 60.0f;  // degrees
    glm::vec4 offset{0.0f};           // metres in camera space; w unused
    bool restoreCamera = true;
  };
  struct RenderObjectsSettings {
    std::int32_t layerMask = 0;
    CustomCameraSettings cameraSettings;
  };
  RenderObjectsSettings settings;
};

class ScriptableRendererData {
 public:
  std::vector<std::shared_ptr<ScriptableRendererFeature>> rendererFeatures;
};

// The renderer list of the active render pipeline (the quality record's pipeline asset); empty when the
// pipeline has none. Tests and content fill it.
struct RenderPipelineRenderers {
  static std::vector<std::shared_ptr<ScriptableRendererData>>& Active();
  static void ResetForTests();
};

// [SECTION] Planar reflections

// Renders the scene mirrored for water surfaces while enabled.
class PlanarReflections final : public MonoBehaviour {
 public:
  static void Describe(ClassBuilder<PlanarReflections>& c);
};

// [SECTION] Post-processing volume

class VolumeComponent {
 public:
  virtual ~VolumeComponent() = default;
  bool active = true;
};

class DepthOfField final : public VolumeComponent {
 public:
  float focalLength = 50.0f;  // millimetres
};

class VolumeProfile {
 public:
  std::vector<std::shared_ptr<VolumeComponent>> components;
};

// A scene's post-processing volume: its profile's effects apply to cameras with post-processing on.
class Volume final : public MonoBehaviour {
 public:
  std::shared_ptr<VolumeProfile> profile;  // shared by the volumes that use it; may be empty
  bool isGlobal = true;

  // The first volume on an active object of the loaded scenes, or null.
  static Volume* FindFirst(SceneManager& scenes);
  static void Describe(ClassBuilder<Volume>& c);
};

}  // namespace Platform
