// Player settings: construction order, presets and the push of graphics values to the engine.
#include "core/game_settings.h"

#include <algorithm>
#include <cmath>

#include "core/game_core_engine.h"
#include "platform/frame_loop.h"

namespace Korvane::Common::Engine {
namespace {

// Builds the player settings from stored values and keeps the engine's frame rate, quality record
// and pipeline assets in step with them. Construction reads the settings, applies the lobby
// preset, subscribes handlers and then pushes three groups of values once. After that, a change to
// a subscribed setting runs one of three Apply methods, which rewrites its whole group from the
// current values. The quality record and the frame loop are borrowed, so they have to outlive the
// settings.
constexpr float StreamingBudgetShare = 0.25f;  // of the device memory
constexpr float DpiFactorDivisor = 1000.0f;
constexpr int HighFrameRate = 60;
constexpr int NormalFrameRate = 30;
constexpr double MegabytesPerGigabyte = 1024.0;

// Display height the render scale aims at, pixels.
float TargetHeight(ERenderScale scale) {
  switch (scale) {
    case ERenderScale::Low:
      return 540.0f;
    case ERenderScale::Medium:
      return 720.0f;
    case ERenderScale::Full:
      break;
  }
  return 1080.0f;
}

}  // namespace

GameSettings::GameSettings(SerializeData data)
    : GameSettings(std::move(data), Platform::DeviceInfo::Current(), Platform::QualitySettings::Main(),
                   Platform::FrameLoop::Main()) {}

// Members are initialised in the order the header declares them, not the order listed here.
// RenderQuality reads data.PowerGraphicDevicesInfo, so SerializedData, which moves data away, has
// to stay declared after it.
GameSettings::GameSettings(SerializeData data, const Platform::DeviceInfo& device,
                           Platform::QualitySettings& quality, Platform::FrameLoop& loop)
    : Locale("Locale", device.Language, Platform::SystemLanguage::Afrikaans,
             Platform::SystemLanguage::Unknown),
      MoveStickType("MoveStickType", InputKind::Stick, InputKind::Stick, InputKind::Swipe),
      MoveStickSmooth("MoveStickSmooth", true),
      MoveStickDeadZone("MoveStickDeadZone", 0.2f),
      FistPersonSensivity("TPSensivity", 0.7f),
      ThirdPersonSensivity("FPSensivity", 0.7f),
      AutoSnap("AutoSnap", true),
      CollectFps("CollectFps", true),
      DeviceVibration("DeviceVibration", true),
      ZoomControls("ZoomControl", ZoomControl::Slider, ZoomControl::Fingers, ZoomControl::Smooth),
      HudPositions("HudPositions_V2", std::string()),
      // Made after the others in effect: its default needs the device tables.
      RenderQuality("RenderQuality", data.PowerGraphicDevicesInfo.GetDeviceRenderQuality(device),
                    ERenderQuality::Low, ERenderQuality::Custom),
      RQManualChanged("RQManualChanged", false),
      WaterDetail("WaterDetail", EDetailWater::CubeMapReflections, EDetailWater::Dirty,
                  EDetailWater::PlanarReflections),
      MaxLodLevel("MaxLodLevel", 0),
      DefaultFov("DefaultFov", 60),
      Msaa("Msaa", 4),
      TextureQuality("TextureQuality", ETextureLimit::FullRes, ETextureLimit::FullRes, ETextureLimit::Eighth),
      AnisotropicFiltering("AnisotropicFiltering", Platform::AnisotropicFiltering::Enable,
                           Platform::AnisotropicFiltering::Disable,
                           Platform::AnisotropicFiltering::ForceEnable),
      UseHDR("UseHDR", true),
      RenderScale("RenderScale", ERenderScale::Full, ERenderScale::Low, ERenderScale::Full),
      SrpBatcher("SrpBatcher", false),
      DynamicBatcher("DynamicBatcher", false),
      WaterCaustic("WaterCaustic", false),
      WaterFX("WaterFX", false),
      PostProcessing("PostProcessing", false),
      CrossOverlay("CrossOverlay", 0),
      ShowFps("ShowFps", false),
      ShowLatency("ShowLatency", false),
      ToggleFps60("ToggleFps60", false),
      StickyMarks("StickyMarks", true),
      EnableBlood("EnableBlood", true),
      OnlySelfTracers("OnlySelfTracers", false),
      RealisticScopes("RealisticScopes", false),
      MusicVolume("MusicVolume", 1.0f),
      SfxVolume("SfxVolume", 1.0f),
      SelectedBattleVar("SelectedBattleVar", 0),
      SceneDetails("SceneDetailsSettings", AllSceneDetails),
      SerializedData(std::move(data)),
      _device(device),
      _quality(&quality),
      _loop(&loop) {
  // No handlers yet: the lobby preset only stores its values.
  SetRenderQualityOptions(ERenderQuality::Lobby);

  // The handlers capture this, so the object must stay at one address. Subscribing after the lobby
  // preset keeps a half-applied preset from reaching the engine during construction.
  ToggleFps60.Changed.Subscribe([this](bool) { ApplyApplicationChange(); });
  MaxLodLevel.Changed.Subscribe([this](std::int32_t) { ApplyQualityChange(); });
  TextureQuality.Changed.Subscribe([this](ETextureLimit) { ApplyQualityChange(); });
  AnisotropicFiltering.Changed.Subscribe([this](Platform::AnisotropicFiltering) { ApplyQualityChange(); });
  RenderScale.Changed.Subscribe([this](ERenderScale) { ApplyQualityChange(); });
  Msaa.Changed.Subscribe([this](std::int32_t) { ApplyQualityChange(); });
  UseHDR.Changed.Subscribe([this](bool) { ApplyRenderPipelinesChange(); });
  SrpBatcher.Changed.Subscribe([this](bool) { ApplyRenderPipelinesChange(); });
  DynamicBatcher.Changed.Subscribe([this](bool) { ApplyRenderPipelinesChange(); });

  // Defaults, stored values and the lobby preset were set without a handler running, so these
  // calls bring the engine in line for the first time.
  ApplyApplicationChange();
  ApplyQualityChange();
  ApplyRenderPipelinesChange();
}

void GameSettings::SetRenderQualityOptions(ERenderQuality quality) {
  const auto& list = SerializedData.QualityOptions;
  const auto entry = std::find_if(list.begin(), list.end(), [quality](const RenderQualityOptions& o) {
    return static_cast<int>(o.Quality) == static_cast<int>(quality);
  });
  if (entry == list.end()) return;
  // A copy: the handlers fired below must not see the preset list change under them.
  const QualityOptionsInfo options = entry->Options;
  const Settings::DeferredSave oneSave;
  // Once the constructor has subscribed, these writes can run the Apply methods while later values
  // are still the old ones. The end state is right because a later change pushes its whole group
  // again. Msaa and RenderQuality are not written here and keep their values.
  TextureQuality.Set(options.TextureQuality);
  AnisotropicFiltering.Set(options.AnisotropicFiltering);
  RenderScale.Set(options.RenderScale);
  MaxLodLevel.Set(options.MaxLodLevel);
  DefaultFov.Set(options.DefaultFov);
  UseHDR.Set(options.UseHDR);
  SrpBatcher.Set(options.SrpBatcher);
  DynamicBatcher.Set(options.DynamicBatcher);
  // This class subscribes no handler to the three settings from here, nor to DefaultFov,
  // SceneDetails or WaterDetail, so their new values are stored without a push.
  WaterCaustic.Set(options.WaterCaustic);
  WaterFX.Set(options.WaterFX);
  PostProcessing.Set(options.PostProcessing);
  ToggleFps60.Set(options.ToggleFps60);
  SceneDetails.Set(options.SceneDetails);
  WaterDetail.Set(options.WaterDetail);
}

void GameSettings::ApplyApplicationChange() {
  _loop->SetTargetFrameRate(ToggleFps60 ? HighFrameRate : NormalFrameRate);
}

void GameSettings::ApplyQualityChange() {
  Platform::QualitySettings& q = *_quality;
  // The budget has the same unit as the memory size: 8192 MB gives 2048.
  q.StreamingMipmapsMemoryBudget = static_cast<float>(_device.SystemMemorySize) * StreamingBudgetShare;

  float factor = _device.ScreenDpi / DpiFactorDivisor;
  const float target = TargetHeight(RenderScale);
  const auto displayHeight = static_cast<float>(_device.DisplayHeight);
  // At 400 dpi the factor starts at 0.4; on a display 1440 pixels high with the Medium target of
  // 720 it becomes 0.4 * 720 / 1440 = 0.2. A height of 0 does not pass this test, so there is no
  // division by zero.
  if (displayHeight > target) factor *= target / displayHeight;  // a lower display keeps the plain factor
  q.ResolutionScalingFixedDpiFactor = factor;

  q.AntiAliasing = Msaa;
  // The record may have no current pipeline; the sample count then goes into AntiAliasing alone.
  if (q.RenderPipeline) q.RenderPipeline->MsaaSampleCount = Msaa;
  q.MaximumLodLevel = MaxLodLevel;
  // A higher limit means smaller textures, so the maximum is the stricter of the two. With 3 GB
  // the device limit is Quarter, 2; a chosen HalfRes, 1, then yields 2, while the stored setting
  // stays HalfRes.
  q.TextureMipmapLimit =
      std::max(static_cast<std::int32_t>(MaxTextureLimit()), static_cast<std::int32_t>(TextureQuality.Get()));
  q.Anisotropic = AnisotropicFiltering;
}

void GameSettings::ApplyRenderPipelinesChange() {
  for (const auto* asset : {&SerializedData.Lobby, &SerializedData.Map_Cuba, &SerializedData.Map_Hotel}) {
    if (*asset == nullptr) continue;
    (*asset)->UseSrpBatcher = false;  // kept off whatever SrpBatcher says
    (*asset)->SupportsHdr = UseHDR;
    (*asset)->SupportsDynamicBatching = DynamicBatcher;
  }
}

// Works the quality out again from the device tables, whatever value RenderQuality holds.
ERenderQuality GameSettings::GetDeviceRenderQuality() const {
  return SerializedData.PowerGraphicDevicesInfo.GetDeviceRenderQuality(_device);
}

ETextureLimit GameSettings::MaxTextureLimit() const {
  // Whole gigabytes: the device reports megabytes, and thresholds of 3 and 5 only make sense in gigabytes
  // (in megabytes every device would get full resolution).
  const double gigabytes =
      std::nearbyint(static_cast<double>(_device.SystemMemorySize) / MegabytesPerGigabyte);
  // 5800 MB is 5.66 GB and rounds to 6, so it gets full resolution; 5120 MB is exactly 5 and falls
  // to HalfRes.
  if (gigabytes > 5.0) return ETextureLimit::FullRes;
  if (gigabytes > 3.0) return ETextureLimit::HalfRes;
  // The exact comparison works because nearbyint has left a whole number: 2900 MB is 2.83 GB and
  // arrives here as 3.
  if (gigabytes == 3.0) return ETextureLimit::Quarter;
  return ETextureLimit::Eighth;
}

// The configured data is copied into the constructor, but its pipeline assets are shared pointers,
// so both copies refer to the same assets. Null data brings no presets and no assets, which leaves
// the stored or default values in place.
void InstallSettingsFactory() {
  GameCoreEngine::Internal::SetSettingsFactory([](const GameSettingsData* data) {
    return std::shared_ptr<GameSettings>(std::make_unique<GameSettings>(
        data != nullptr ? data->SerializedData : GameSettings::SerializeData{}));
  });
}

bool GameSettings::Save() {
  return Platform::Preferences::Save();
}

void GameSettings::OnApplicationPause(bool paused) {
  if (paused) Save();
}

void GameSettings::OnApplicationQuit() {
  Save();
}

}  // namespace Korvane::Common::Engine
