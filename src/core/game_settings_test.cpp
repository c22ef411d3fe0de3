// Tests of the player settings: keys, defaults and restart for every setting; presets; the push of the
// graphics values to the engine's quality record, render pipelines and frame rate.
#include "core/game_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/preferences_fixture_test.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"

namespace Korvane::Common::Engine {
namespace {

using Platform::Preferences;

// Checks the settings against a real preferences store and plain engine records that the tests can
// read back. A test fills in the device record and the preset data, builds the settings through
// Make, changes a value or applies a preset, and then compares the preferences, the quality
// record, the pipeline assets and the loop's frame rate. The settings copy the device record but
// borrow the quality record and the loop, so device changes have to come before Make, while later
// pushes show up directly in the fixture's members. The clock is declared before the loop because
// the loop is constructed from it.
class GameSettingsTest : public Testing::PreferencesFixture {
 protected:
  std::unique_ptr<GameSettings> Make(GameSettings::SerializeData data = {}) {
    return std::make_unique<GameSettings>(std::move(data), device, quality, loop);
  }
  static std::shared_ptr<Platform::RenderPipelineAsset> Asset(const char* name) {
    auto asset = std::make_shared<Platform::RenderPipelineAsset>();
    asset->Name = name;
    return asset;
  }

  Platform::DeviceInfo device;
  Platform::QualitySettings quality;
  Platform::Clock clock;
  Platform::FrameLoop loop{clock};
};

// [SECTION] Keys, defaults, restart

struct SettingRow {
  // A row hides the setting's type behind two functions and two texts, so that one loop can check
  // booleans, numbers, strings and enumerations alike. Changed must differ from Default, or the
  // restart check could pass without anything having been stored.
  const char* Key;
  std::function<std::string(const GameSettings&)> Read;
  std::function<void(GameSettings&)> Change;
  std::string Default;
  std::string Changed;
};

template <typename T>
std::string Text(T value) {
  // An enumeration class has no std::to_string overload, so it is compared by its number.
  if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    // Without this branch a bool would be promoted to int and print as 1 or 0.
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, std::string>) {
    // The quotes make an empty string visible in a failure message, as two quote marks.
    return "'" + value + "'";
  } else {
    // std::to_string writes a float with six decimals, so the rows build their expected float
    // texts with this same function instead of spelling out the digits.
    return std::to_string(value);
  }
}

std::vector<SettingRow> Rows() {
// The field is a member name pasted into both lambdas, which a function parameter could not do
// across differing setting types. The cast to T goes through the setting's own conversion to its
// value.
#define KV_ROW(key, field, T, newValue, dflt, changed)                        \
  SettingRow {                                                                \
    key, [](const GameSettings& s) { return Text(static_cast<T>(s.field)); }, \
        [](GameSettings& s) { s.field.Set(newValue); }, dflt, changed         \
  }
  // Two defaults here do not come from constants in GameSettings: the 10 of Locale is the language
  // of the untouched device record, and the 0 of RenderQuality is what empty device tables give.
  return {
      KV_ROW("Locale", Locale, Platform::SystemLanguage, Platform::SystemLanguage::Russian, "10", "30"),
      KV_ROW("MoveStickType", MoveStickType, InputKind, InputKind::Swipe, "0", "2"),
      KV_ROW("MoveStickSmooth", MoveStickSmooth, bool, false, "true", "false"),
      KV_ROW("MoveStickDeadZone", MoveStickDeadZone, float, 0.5f, Text(0.2f), Text(0.5f)),
      KV_ROW("TPSensivity", FistPersonSensivity, float, 0.3f, Text(0.7f), Text(0.3f)),
      KV_ROW("FPSensivity", ThirdPersonSensivity, float, 0.9f, Text(0.7f), Text(0.9f)),
      KV_ROW("AutoSnap", AutoSnap, bool, false, "true", "false"),
      KV_ROW("CollectFps", CollectFps, bool, false, "true", "false"),
      KV_ROW("DeviceVibration", DeviceVibration, bool, false, "true", "false"),
      KV_ROW("ZoomControl", ZoomControls, ZoomControl, ZoomControl::Smooth, "1", "2"),
      KV_ROW("HudPositions_V2", HudPositions, std::string, std::string("[1,2]"), "''", "'[1,2]'"),
      KV_ROW("RenderQuality", RenderQuality, ERenderQuality, ERenderQuality::Ultra, "0", "3"),
      KV_ROW("RQManualChanged", RQManualChanged, bool, true, "false", "true"),
      KV_ROW("WaterDetail", WaterDetail, EDetailWater, EDetailWater::Dirty, "1", "0"),
      KV_ROW("MaxLodLevel", MaxLodLevel, std::int32_t, 2, "0", "2"),
      KV_ROW("DefaultFov", DefaultFov, std::int32_t, 75, "60", "75"),
      KV_ROW("Msaa", Msaa, std::int32_t, 2, "4", "2"),
      KV_ROW("TextureQuality", TextureQuality, ETextureLimit, ETextureLimit::Eighth, "0", "3"),
      KV_ROW("AnisotropicFiltering", AnisotropicFiltering, Platform::AnisotropicFiltering,
             Platform::AnisotropicFiltering::ForceEnable, "1", "2"),
      KV_ROW("UseHDR", UseHDR, bool, false, "true", "false"),
      KV_ROW("RenderScale", RenderScale, ERenderScale, ERenderScale::Low, "2", "0"),
      KV_ROW("SrpBatcher", SrpBatcher, bool, true, "false", "true"),
      KV_ROW("DynamicBatcher", DynamicBatcher, bool, true, "false", "true"),
      KV_ROW("WaterCaustic", WaterCaustic, bool, true, "false", "true"),
      KV_ROW("WaterFX", WaterFX, bool, true, "false", "true"),
      KV_ROW("PostProcessing", PostProcessing, bool, true, "false", "true"),
      KV_ROW("CrossOverlay", CrossOverlay, std::int32_t, 3, "0", "3"),
      KV_ROW("ShowFps", ShowFps, bool, true, "false", "true"),
      KV_ROW("ShowLatency", ShowLatency, bool, true, "false", "true"),
      KV_ROW("ToggleFps60", ToggleFps60, bool, true, "false", "true"),
      KV_ROW("StickyMarks", StickyMarks, bool, false, "true", "false"),
      KV_ROW("EnableBlood", EnableBlood, bool, false, "true", "false"),
      KV_ROW("OnlySelfTracers", OnlySelfTracers, bool, true, "false", "true"),
      KV_ROW("RealisticScopes", RealisticScopes, bool, true, "false", "true"),
      KV_ROW("MusicVolume", MusicVolume, float, 0.25f, Text(1.0f), Text(0.25f)),
      KV_ROW("SfxVolume", SfxVolume, float, 0.75f, Text(1.0f), Text(0.75f)),
      KV_ROW("SelectedBattleVar", SelectedBattleVar, std::int32_t, 4, "0", "4"),
      KV_ROW("SceneDetailsSettings", SceneDetails, ESceneDetails, ESceneDetails::Cars, "-1", "4"),
  };
#undef KV_ROW
}

TEST_F(GameSettingsTest, EverySettingReadsItsDefaultThenItsStoredValueAfterRestart) {
  const auto rows = Rows();
  {
    // Built without presets, so the lobby preset finds no entry and the plain defaults stay
    // readable.
    auto settings = Make();
    // The defaults are read in a loop of their own, before the first change, so that no changed
    // setting can influence a default still to be checked.
    for (const auto& row : rows) EXPECT_EQ(row.Read(*settings), row.Default) << row.Key;
    for (const auto& row : rows) row.Change(*settings);
  }
  // The row spells the key separately from the constructor, so a renamed key fails here even if
  // reading and writing still agree with each other.
  for (const auto& row : rows) EXPECT_TRUE(Preferences::HasKey(row.Key)) << row.Key;

  Restart();
  // The first object is already destroyed by the inner scope, so these values have to come from
  // the preferences. Again there is no lobby preset that could overwrite them.
  auto settings = Make();
  for (const auto& row : rows) EXPECT_EQ(row.Read(*settings), row.Changed) << row.Key;
}

// What other code keeps in the preferences reaches the disk when the program pauses or quits.
TEST_F(GameSettingsTest, PauseAndQuitSaveThePreferences) {
  // Reads a key as a new process would: what was only in memory is dropped and the file is opened
  // again. The fallback of -1 means the key never reached the disk.
  auto reloaded = [this](const char* key) {
    Preferences::ResetForTests();  // memory gone, as after the process was killed
    Preferences::SetFilePath(_file);
    return Preferences::GetInt(key, -1);
  };
  Preferences::SetInt("other", 1);
  GameSettings::OnApplicationPause(false);  // resuming writes nothing
  EXPECT_EQ(reloaded("other"), -1);
  // Each step stores a different number, so a value left in the file by the step before cannot
  // satisfy the next check.
  Preferences::SetInt("other", 2);
  GameSettings::OnApplicationPause(true);
  EXPECT_EQ(reloaded("other"), 2);
  Preferences::SetInt("other", 3);
  GameSettings::OnApplicationQuit();
  EXPECT_EQ(reloaded("other"), 3);
}

// A damaged or foreign preferences file holds values no enumeration has: they read as the defaults.
TEST_F(GameSettingsTest, StoredEnumerationsOutsideTheirRangeReadAsTheDefaults) {
  for (const char* key : {"MoveStickType", "ZoomControl", "WaterDetail", "TextureQuality",
                          "AnisotropicFiltering", "RenderScale", "RenderQuality", "Locale"}) {
    // The values are stored before Make because the settings read the preferences during
    // construction.
    Preferences::SetInt(key, 250);
  }
  auto settings = Make();
  EXPECT_EQ(settings->MoveStickType.Get(), InputKind::Stick);
  EXPECT_EQ(settings->ZoomControls.Get(), ZoomControl::Slider);
  EXPECT_EQ(settings->WaterDetail.Get(), EDetailWater::CubeMapReflections);
  EXPECT_EQ(settings->RenderScale.Get(), ERenderScale::Full);
  // The defaults of RenderQuality and Locale depend on the device, so these two checks ask for a
  // value no higher than the last enumerator instead of a fixed one.
  EXPECT_LE(static_cast<int>(settings->RenderQuality.Get()), static_cast<int>(ERenderQuality::Custom));
  EXPECT_LE(static_cast<int>(settings->Locale.Get()), static_cast<int>(Platform::SystemLanguage::Unknown));
}

TEST_F(GameSettingsTest, SensitivitiesKeepTheirCrossedKeys) {
  auto settings = Make();
  settings->FistPersonSensivity.Set(0.1f);
  EXPECT_FLOAT_EQ(Preferences::GetFloat("TPSensivity"), 0.1f);
  // Checked before the second Set: the first one must not have touched the other key, and
  // construction must not have stored a default under it.
  EXPECT_FALSE(Preferences::HasKey("FPSensivity"));
  settings->ThirdPersonSensivity.Set(0.2f);
  EXPECT_FLOAT_EQ(Preferences::GetFloat("FPSensivity"), 0.2f);
}

TEST_F(GameSettingsTest, LocaleAndRenderQualityDefaultToTheDevice) {
  device.Language = Platform::SystemLanguage::Turkish;
  // The model has to equal the name in the table entry below for the lookup to find its quality.
  device.DeviceModel = "Phone X";
  GameSettings::SerializeData data;
  data.PowerGraphicDevicesInfo._deviceFpsStats = {{"Phone X", ERenderQuality::High, 40}};
  auto settings = Make(std::move(data));
  EXPECT_EQ(settings->Locale.Get(), Platform::SystemLanguage::Turkish);
  EXPECT_EQ(settings->RenderQuality.Get(), ERenderQuality::High);
  // RenderQuality took this value as its default, while this call looks it up again in the tables;
  // with nothing stored, both agree.
  EXPECT_EQ(settings->GetDeviceRenderQuality(), ERenderQuality::High);
}

// [SECTION] Presets

QualityOptionsInfo HighPreset() {
  // Every value set here differs from the default of its setting, so a field that a preset fails
  // to copy shows up as a default in the tests.
  QualityOptionsInfo o;
  o.TextureQuality = ETextureLimit::Quarter;
  o.AnisotropicFiltering = Platform::AnisotropicFiltering::ForceEnable;
  o.RenderScale = ERenderScale::Medium;
  o.MaxLodLevel = 1;
  o.DefaultFov = 70;
  o.UseHDR = false;
  o.SrpBatcher = true;
  o.DynamicBatcher = true;
  o.WaterCaustic = true;
  o.WaterFX = true;
  o.PostProcessing = true;
  o.ToggleFps60 = true;
  o.WaterDetail = EDetailWater::Dirty;
  o.SceneDetails = static_cast<ESceneDetails>(3);
  return o;
}

TEST_F(GameSettingsTest, LobbyPresetIsStoredAtConstructionAndPushedOnce) {
  // With 8 GB the device limit is FullRes, 0, so the mipmap limit of 2 expected below can come
  // only from the preset's Quarter.
  device.SystemMemorySize = 8192;
  GameSettings::SerializeData data;
  data.QualityOptions = {{ERenderQuality::Lobby, HighPreset()}};
  data.Lobby = Asset("lobby");
  auto settings = Make(std::move(data));

  EXPECT_EQ(settings->TextureQuality.Get(), ETextureLimit::Quarter);
  EXPECT_EQ(Preferences::GetInt("TextureQuality"), 2);
  EXPECT_EQ(settings->DefaultFov.Get(), 70);
  EXPECT_EQ(settings->SceneDetails.Get(), static_cast<ESceneDetails>(3));
  // Step 5 pushes what the preset stored.
  EXPECT_EQ(loop.TargetFrameRate(), 60);
  EXPECT_EQ(quality.TextureMipmapLimit, 2);
  EXPECT_EQ(quality.MaximumLodLevel, 1);
  EXPECT_EQ(quality.Anisotropic, Platform::AnisotropicFiltering::ForceEnable);
  // The asset is read through the settings because data was moved into them.
  EXPECT_FALSE(settings->SerializedData.Lobby->SupportsHdr);
  EXPECT_TRUE(settings->SerializedData.Lobby->SupportsDynamicBatching);
}

TEST_F(GameSettingsTest, BattlePresetSetsItsValuesAndReappliesQualityAndPipelines) {
  device.SystemMemorySize = 8192;
  GameSettings::SerializeData data;
  QualityOptionsInfo second = HighPreset();
  second.DefaultFov = 99;  // a later entry of the same quality is never used
  data.QualityOptions = {{ERenderQuality::Low, QualityOptionsInfo{}},
                         {ERenderQuality::High, HighPreset()},
                         {ERenderQuality::High, second}};
  data.Map_Cuba = Asset("cuba");
  auto settings = Make(std::move(data));
  // No entry for Lobby exists, so construction leaves the defaults: 30 frames and mipmap limit 0.
  // The values after the preset are measured against these.
  EXPECT_EQ(loop.TargetFrameRate(), 30);
  EXPECT_EQ(quality.TextureMipmapLimit, 0);

  int fovChanges = 0;
  // Subscribed after construction, so the count covers the preset alone.
  settings->DefaultFov.Changed.Subscribe([&](std::int32_t) { ++fovChanges; });
  settings->SetRenderQualityOptions(ERenderQuality::High);

  EXPECT_EQ(settings->DefaultFov.Get(), 70);
  EXPECT_EQ(fovChanges, 1);
  EXPECT_EQ(loop.TargetFrameRate(), 60);
  EXPECT_EQ(quality.TextureMipmapLimit, 2);
  EXPECT_EQ(quality.MaximumLodLevel, 1);
  // The untouched device record has 400 dpi and a height of 1080, and the preset's Medium aims at
  // 720: 0.4 * 720 / 1080 is about 0.267.
  EXPECT_FLOAT_EQ(quality.ResolutionScalingFixedDpiFactor, 0.4f * 720.0f / 1080.0f);
  EXPECT_FALSE(settings->SerializedData.Map_Cuba->SupportsHdr);
  EXPECT_FALSE(settings->SerializedData.Map_Cuba->UseSrpBatcher);  // the preset's true is stored only
  EXPECT_TRUE(settings->SrpBatcher.Get());
  EXPECT_EQ(settings->WaterDetail.Get(), EDetailWater::Dirty);
  // Not part of a preset.
  EXPECT_EQ(settings->Msaa.Get(), 4);
  EXPECT_FLOAT_EQ(static_cast<float>(settings->MusicVolume), 1.0f);
}

TEST_F(GameSettingsTest, PresetOfAQualityWithoutEntryChangesNothing) {
  GameSettings::SerializeData data;
  data.QualityOptions = {{ERenderQuality::High, HighPreset()}};
  auto settings = Make(std::move(data));
  // Clears whatever construction may have stored, so a key found afterwards could only come from
  // the call under test.
  Preferences::DeleteAll();
  settings->SetRenderQualityOptions(ERenderQuality::Custom);
  EXPECT_EQ(settings->TextureQuality.Get(), ETextureLimit::FullRes);
  EXPECT_FALSE(Preferences::HasKey("TextureQuality"));
  EXPECT_FALSE(Preferences::HasKey("DefaultFov"));
}

// [SECTION] Quality push

TEST_F(GameSettingsTest, QualityChangeFollowsEachQualitySetting) {
  device.SystemMemorySize = 8192;
  auto pipeline = Asset("current");
  // Set before Make so that the constructor's own push already reaches this pipeline. It is the
  // record's current pipeline and not one of the three assets in the settings data.
  quality.RenderPipeline = pipeline;
  auto settings = Make();
  EXPECT_FLOAT_EQ(quality.StreamingMipmapsMemoryBudget, 2048.0f);
  EXPECT_EQ(quality.AntiAliasing, 4);
  EXPECT_EQ(pipeline->MsaaSampleCount, 4);

  // No Apply method is called from here on; the subscribed handlers have to carry the changes to
  // the engine.
  settings->Msaa.Set(2);
  EXPECT_EQ(quality.AntiAliasing, 2);
  EXPECT_EQ(pipeline->MsaaSampleCount, 2);
  settings->MaxLodLevel.Set(3);
  EXPECT_EQ(quality.MaximumLodLevel, 3);
  settings->TextureQuality.Set(ETextureLimit::HalfRes);
  // The 8 GB device allows FullRes, 0, so the chosen HalfRes, 1, is the larger number and wins.
  EXPECT_EQ(quality.TextureMipmapLimit, 1);
  settings->AnisotropicFiltering.Set(Platform::AnisotropicFiltering::Disable);
  EXPECT_EQ(quality.Anisotropic, Platform::AnisotropicFiltering::Disable);
  settings->ToggleFps60.Set(true);
  EXPECT_EQ(loop.TargetFrameRate(), 60);
}

TEST_F(GameSettingsTest, ResolutionFactorScalesTallDisplaysDownToTheTargetHeight) {
  struct Case {
    ERenderScale Scale;
    std::int32_t Height;
    float Expected;  // with 400 dpi
  };
  // Where the display is higher than the target, the factor halves, as in 720 / 1440 or 1080 /
  // 2160. An equal, lower or zero height keeps 0.4.
  const Case cases[] = {
      {ERenderScale::Medium, 1440, 0.4f * 0.5f}, {ERenderScale::Medium, 600, 0.4f},
      {ERenderScale::Low, 1080, 0.4f * 0.5f},    {ERenderScale::Full, 1080, 0.4f},
      {ERenderScale::Full, 2160, 0.4f * 0.5f},   {ERenderScale::Full, 0, 0.4f},
  };
  for (const Case& c : cases) {
    device.ScreenDpi = 400.0f;
    device.DisplayHeight = c.Height;
    // Removes the RenderScale stored by the case before, so that the new settings start from the
    // default.
    Preferences::DeleteAll();
    auto settings = Make();
    settings->RenderScale.Set(c.Scale);
    // Called directly so that the result does not depend on whether Set notifies when the value is
    // already the current one, as with Full.
    settings->ApplyQualityChange();
    EXPECT_FLOAT_EQ(quality.ResolutionScalingFixedDpiFactor, c.Expected)
        << static_cast<int>(c.Scale) << " on " << c.Height;
  }
}

TEST_F(GameSettingsTest, TextureLimitReadsTheDeviceMemoryInWholeGigabytes) {
  struct Case {
    std::int32_t Megabytes;
    ETextureLimit Limit;
  };
  // 5120 and 3072 lie exactly on 5 and 3 GB and fix which side the limits belong to; 3700 is 3.61
  // GB and rounds up to 4, which gives HalfRes.
  const Case cases[] = {
      // A device reports a little under its nominal memory: 5800 MB is a 6 GB device.
      {11800, ETextureLimit::FullRes}, {5800, ETextureLimit::FullRes}, {5120, ETextureLimit::HalfRes},
      {3700, ETextureLimit::HalfRes},  {3072, ETextureLimit::Quarter}, {2900, ETextureLimit::Quarter},
      {2048, ETextureLimit::Eighth},   {1024, ETextureLimit::Eighth},
  };
  for (const Case& c : cases) {
    device.SystemMemorySize = c.Megabytes;
    // New settings for each case, because the device record is copied at construction.
    // TextureQuality stays at FullRes, 0, so the pushed limit equals the device limit.
    auto settings = Make();
    EXPECT_EQ(settings->MaxTextureLimit(), c.Limit) << c.Megabytes << " MB";
    // The engine gets the stricter of the device limit and the chosen texture quality.
    EXPECT_EQ(quality.TextureMipmapLimit, static_cast<std::int32_t>(c.Limit)) << c.Megabytes << " MB";
  }
}

TEST_F(GameSettingsTest, PipelinesFollowHdrAndDynamicBatchingButKeepTheBatcherOff) {
  GameSettings::SerializeData data;
  data.Lobby = Asset("lobby");
  data.Map_Cuba = Asset("cuba");
  data.Map_Hotel = nullptr;  // a missing asset is skipped
  auto settings = Make(std::move(data));
  // The batcher is switched on first, so the two pushes that follow also run with the stored value
  // true and still have to leave it off in the assets.
  settings->SrpBatcher.Set(true);
  settings->UseHDR.Set(false);
  settings->DynamicBatcher.Set(true);
  // Map_Hotel is null and stays out of this list, since the loop dereferences its entries.
  for (const auto& asset : {settings->SerializedData.Lobby, settings->SerializedData.Map_Cuba}) {
    EXPECT_FALSE(asset->UseSrpBatcher) << asset->Name;
    EXPECT_FALSE(asset->SupportsHdr) << asset->Name;
    EXPECT_TRUE(asset->SupportsDynamicBatching) << asset->Name;
  }
}

}  // namespace
}  // namespace Korvane::Common::Engine
