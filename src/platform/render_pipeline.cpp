// Render-pipeline state; see render_pipeline.h. Main thread only.
#include "platform/render_pipeline.h"

#include "platform/object_search.h"
#include "platform/type_catalogue.h"

namespace Platform {

// Holds the active renderer list in a function-local static that callers edit through the returned
// reference, finds a scene volume by object search, and describes two components to the class
// builder.
std::vector<std::shared_ptr<ScriptableRendererData>>& RenderPipelineRenderers::Active() {
  static std::vector<std::shared_ptr<ScriptableRendererData>> renderers;
  return renderers;
}

void RenderPipelineRenderers::ResetForTests() {
  Active().clear();
}

void PlanarReflections::Describe(ClassBuilder<PlanarReflections>& c) {
  c.Name("Platform.Rendering.PlanarReflections");
}

Volume* Volume::FindFirst(SceneManager& scenes) {
  std::vector<Volume*> volumes;
  FindObjectsOfType(scenes, volumes);
  // The search's order decides which volume wins.
  return volumes.empty() ? nullptr : volumes.front();
}

void Volume::Describe(ClassBuilder<Volume>& c) {
  c.Name("Platform.Rendering.Volume").Field("isGlobal", &Volume::isGlobal);
}

}  // namespace Platform
