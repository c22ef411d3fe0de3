// Graphics quality data of the player settings: the render enumerations, the quality preset asset and
// the device tables that pick a device's default quality. Data assets set in the scene; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/device_info.h"
#include "platform/quality_settings.h"

namespace Korvane::Common::Engine {

enum class ERenderQuality : std::uint8_t {
  Low = 0,
  Medium = 1,
  High = 2,
  Ultra = 3,
  Custom = 4,
  Lobby = 200
};
enum class EDetailWater : std::int32_t { Dirty = 0, CubeMapReflections = 1, PlanarReflections = 2 };
// The number of texture mip levels dropped.
enum class ETextureLimit : std::int32_t { FullRes = 0, HalfRes = 1, Quarter = 2, Eighth = 3 };
enum class ERenderScale : std::int32_t { Low = 0, Medium = 1, Full = 2 };

// Bit set of the scene detail layers shown.
enum class ESceneDetails : std::int32_t {
  ThirdLine = 1,
  Terrain = 2,
  Cars = 4,
  Props = 8,
  Fence = 16,
  Effects = 32,
};
// Every bit set; stored as -1.
constexpr ESceneDetails AllSceneDetails = static_cast<ESceneDetails>(-1);

// One quality preset. The values of each preset are game data.
struct QualityOptionsInfo {
  ETextureLimit TextureQuality = ETextureLimit::FullRes;
  Platform::AnisotropicFiltering AnisotropicFiltering = Platform::AnisotropicFiltering::Enable;
  ERenderScale RenderScale = ERenderScale::Full;
  std::int32_t MaxLodLevel = 0;
  std::int32_t DefaultFov = 60;  // degrees
  bool UseHDR = true;
  bool SrpBatcher = false;
  bool DynamicBatcher = true;
  bool WaterCaustic = true;
  bool WaterFX = true;
  bool PostProcessing = true;
  bool ToggleFps60 = false;
  EDetailWater WaterDetail = EDetailWater::PlanarReflections;
  ESceneDetails SceneDetails = AllSceneDetails;
};

// Device tables that give a device its default render quality.
class PowerGraphicDevicesInfo {
 public:
  struct IntRange {
    std::int32_t Min = 0;  // inclusive
    std::int32_t Max = 0;  // exclusive
  };

  struct PowerAdrenoInfo {
    std::vector<std::int32_t> UniqModels;  // GPU model numbers
    IntRange Range;

    bool IsHaveModel(std::int32_t model) const;
  };

  struct ModelSettingsNadFps {
    std::string Model;  // device model text
    ERenderQuality Qualirty = ERenderQuality::Medium;
    std::int32_t Fps = 0;  // measured frame rate
  };

  PowerAdrenoInfo _lowPowerAdrenoInfo;
  PowerAdrenoInfo _midPowerAdrenoInfo;
  PowerAdrenoInfo _highPowerAdrenoInfo;
  // Two other GPU families; nothing reads them.
  std::int32_t _lowPowerMaliInfo = 0;
  std::int32_t _midPowerMaliInfo = 0;
  std::int32_t _highPowerMaliInfo = 0;
  std::int32_t _lowPowerPVInfo = 0;
  std::int32_t _midPowerPVInfo = 0;
  std::int32_t _highPowerPVInfo = 0;
  std::vector<ModelSettingsNadFps> _deviceFpsStats;

  // 1. the device model's table entry (one step lower below 27 fps, never below Low); 2. a GPU vendor other
  // than "Qualcomm": Low; 3. the last word of the GPU name as a model number: Medium when the high-power
  // table has it, else Low.
  ERenderQuality GetDeviceRenderQuality(const Platform::DeviceInfo& device) const;

  // Authoring aid: replaces _deviceFpsStats with the rows of a tab-separated table (rows split at CR LF,
  // the first two rows are headers; model in column 2, frame rate in column 5). A row that lacks a column
  // or whose frame rate is not an integer throws Lumora::FormatException and leaves the table unchanged.
  void LoadStatsFromClipboard(std::string_view clipboardText);

 private:
  // Built from _deviceFpsStats at the first look-up; the first entry of a model wins.
  mutable std::optional<std::unordered_map<std::string, std::size_t>> _deviceFpsStatsDict;
};

// Frame rate below which a listed device's quality is lowered one step.
constexpr std::int32_t LowFpsThreshold = 27;

}  // namespace Korvane::Common::Engine
