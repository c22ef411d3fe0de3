// Every persisted player setting of the client (controls, camera, HUD, graphics, sound, remembered choices)
// and the push of the graphics settings to the engine's quality and render-pipeline records. One instance,
// made by the core root and kept for the process; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/quality_presets.h"
#include "core/setting_records.h"
#include "platform/device_info.h"
#include "platform/quality_settings.h"

namespace Platform {
class FrameLoop;
}

namespace Korvane::Common::Engine {

enum class InputKind : std::int32_t { Stick = 0, Mix = 1, Swipe = 2 };
enum class ZoomControl : std::int32_t { Fingers = 0, Slider = 1, Smooth = 2 };

class GameSettings {
 public:
  struct RenderQualityOptions {
    ERenderQuality Quality = ERenderQuality::Low;
    QualityOptionsInfo Options;
  };

  // Set in the scene; not stored in the preferences.
  struct SerializeData {
    std::shared_ptr<Platform::RenderPipelineAsset> Lobby;
    std::shared_ptr<Platform::RenderPipelineAsset> Map_Cuba;
    std::shared_ptr<Platform::RenderPipelineAsset> Map_Hotel;
    std::vector<RenderQualityOptions> QualityOptions;  // the first entry of a quality is used
    Engine::PowerGraphicDevicesInfo PowerGraphicDevicesInfo;
  };

  static constexpr std::string_view Logs_ManuallyEnabled_Key = "Logs_ManuallyEnabled";
  // Mirrors the preference above at run time (developer console switched on by hand).
  static inline bool WasDebugConsoleEnabledManually = false;

  // Reads every setting, applies the lobby preset, then pushes frame rate, quality and pipelines to the
  // engine. The device record is copied; quality and loop are borrowed and must outlive the settings.
  GameSettings(SerializeData data, const Platform::DeviceInfo& device, Platform::QualitySettings& quality,
               Platform::FrameLoop& loop);
  // Over the process-wide device record, quality record and main frame loop.
  explicit GameSettings(SerializeData data);
  GameSettings(const GameSettings&) = delete;
  GameSettings& operator=(const GameSettings&) = delete;

  // Writes every preference to disk (the settings, and what other code keeps there); false when that
  // failed (logged). A changed setting saves itself; the program calls the two below when it pauses and
  // when it quits, so nothing set meanwhile by other code is lost.
  static bool Save();
  static void OnApplicationPause(bool paused);  // saves on pausing, not on resuming
  static void OnApplicationQuit();

  // Applies the first preset of that quality; no preset of that quality changes nothing.
  void SetRenderQualityOptions(ERenderQuality quality);
  void ApplyQualityChange();
  void ApplyRenderPipelinesChange();
  void ApplyApplicationChange();  // target frame rate 60 or 30
  ERenderQuality GetDeviceRenderQuality() const;
  // The lowest texture limit the device's memory allows.
  ETextureLimit MaxTextureLimit() const;

  // [SECTION] Settings in stored order
  Settings::EnumSetting<Platform::SystemLanguage> Locale;
  Settings::EnumSetting<InputKind> MoveStickType;
  Settings::BooleanSetting MoveStickSmooth;
  Settings::SingleSetting MoveStickDeadZone;
  // The first-person value sits under "TPSensivity" and the third-person under "FPSensivity": the players'
  // stored values are under these keys.
  Settings::SingleSetting FistPersonSensivity;
  Settings::SingleSetting ThirdPersonSensivity;
  Settings::BooleanSetting AutoSnap;
  Settings::BooleanSetting CollectFps;
  Settings::BooleanSetting DeviceVibration;
  Settings::EnumSetting<ZoomControl> ZoomControls;
  Settings::StringSetting HudPositions;  // JSON of the HUD layout; may be empty
  Settings::EnumSetting<ERenderQuality> RenderQuality;
  Settings::BooleanSetting RQManualChanged;
  Settings::EnumSetting<EDetailWater> WaterDetail;
  Settings::Int32Setting MaxLodLevel;
  Settings::Int32Setting DefaultFov;  // degrees
  Settings::Int32Setting Msaa;        // samples
  Settings::EnumSetting<ETextureLimit> TextureQuality;
  Settings::EnumSetting<Platform::AnisotropicFiltering> AnisotropicFiltering;
  Settings::BooleanSetting UseHDR;
  Settings::EnumSetting<ERenderScale> RenderScale;
  Settings::BooleanSetting SrpBatcher;  // stored only: the pipelines keep their batcher off
  Settings::BooleanSetting DynamicBatcher;
  Settings::BooleanSetting WaterCaustic;
  Settings::BooleanSetting WaterFX;
  Settings::BooleanSetting PostProcessing;
  Settings::Int32Setting CrossOverlay;
  Settings::BooleanSetting ShowFps;
  Settings::BooleanSetting ShowLatency;
  Settings::BooleanSetting ToggleFps60;
  Settings::BooleanSetting StickyMarks;
  Settings::BooleanSetting EnableBlood;
  Settings::BooleanSetting OnlySelfTracers;
  Settings::BooleanSetting RealisticScopes;
  Settings::SingleSetting MusicVolume;
  Settings::SingleSetting SfxVolume;
  Settings::Int32Setting SelectedBattleVar;
  Settings::EnumSetting<ESceneDetails> SceneDetails;
  SerializeData SerializedData;

 private:
  Platform::DeviceInfo _device;
  Platform::QualitySettings* _quality;
  Platform::FrameLoop* _loop;
};

// The settings data configured on the game root, from which the root builds its GameSettings.
class GameSettingsData {
 public:
  GameSettings::SerializeData SerializedData;
};

// Makes the game root build its GameSettings from its configured data (none: empty data) over the
// process-wide device, quality record and main loop. Called once at start-up, before the root wakes.
void InstallSettingsFactory();

}  // namespace Korvane::Common::Engine
