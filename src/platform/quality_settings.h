// Render-quality stand-in of the engine: the global quality values (anti-aliasing, level of detail, texture
// mip limit, filtering, streaming budget, fixed-DPI resolution factor) and render-pipeline settings assets.
// Holds what is set on it; nothing is drawn. Process-wide; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Platform {

enum class AnisotropicFiltering : std::int32_t { Disable = 0, Enable = 1, ForceEnable = 2 };

// Settings asset of a render pipeline; a scene's camera renders through the current one.
struct RenderPipelineAsset {
  std::string Name;
  std::int32_t MsaaSampleCount = 1;
  bool SupportsHdr = true;
  bool UseSrpBatcher = true;
  bool SupportsDynamicBatching = false;
};

struct QualitySettings {
  std::int32_t AntiAliasing = 0;        // samples; 0 off
  std::int32_t MaximumLodLevel = 0;     // highest level-of-detail index in use
  std::int32_t TextureMipmapLimit = 0;  // mip levels dropped from every texture
  AnisotropicFiltering Anisotropic = AnisotropicFiltering::Enable;
  float StreamingMipmapsMemoryBudget = 512.0f;  // megabytes
  float ResolutionScalingFixedDpiFactor = 1.0f;
  std::shared_ptr<RenderPipelineAsset> RenderPipeline;  // current pipeline asset; may be empty

  // Render-pipeline switch of a scene (the lobby puts its own asset in): recorded, so tests see the switch
  // even when the asset was already the current one.
  bool RenderPipelineSwitched = false;
  void SwitchRenderPipeline(std::shared_ptr<RenderPipelineAsset> asset) {
    RenderPipeline = std::move(asset);
    RenderPipelineSwitched = true;
  }

  // The engine's one quality record; ResetForTests gives a fresh one.
  static QualitySettings& Main();
  static void ResetForTests();
};

}  // namespace Platform
