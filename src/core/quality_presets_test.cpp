// Tests of the device tables: default quality of a device and the authoring import of measured stats.
#include "core/quality_presets.h"

#include <gtest/gtest.h>

#include "framework/errors.h"

namespace Korvane::Common::Engine {
namespace {

PowerGraphicDevicesInfo Tables() {
  PowerGraphicDevicesInfo info;
  info._highPowerAdrenoInfo.UniqModels = {730};
  info._highPowerAdrenoInfo.Range = {640, 700};
  info._midPowerAdrenoInfo.Range = {600, 640};
  info._lowPowerAdrenoInfo.Range = {500, 600};
  info._deviceFpsStats = {
      {"Fast", ERenderQuality::High, 25},
      {"Slow", ERenderQuality::Low, 25},
      {"Good", ERenderQuality::Ultra, 27},
      {"Fast", ERenderQuality::Ultra, 60},  // a later entry of a model is ignored
  };
  return info;
}

TEST(PowerGraphicDevicesInfo, DeviceQualityFollowsTheModelTableThenTheGpu) {
  struct Case {
    const char* Model;
    const char* Vendor;
    const char* Gpu;
    ERenderQuality Expected;
  };
  const Case cases[] = {
      {"Fast", "ARM", "Mali-G76", ERenderQuality::Medium},  // High at 25 fps drops one step
      {"Slow", "ARM", "Mali-G76", ERenderQuality::Low},     // never below Low
      {"Good", "ARM", "Mali-G76", ERenderQuality::Ultra},   // 27 is not below the threshold
      {"Other", "ARM", "Mali-G76 650", ERenderQuality::Low},
      {"Other", "Qualcomm", "Adreno (TM) 650", ERenderQuality::Medium},  // high-power range
      {"Other", "Qualcomm", "Adreno (TM) 730", ERenderQuality::Medium},  // high-power list
      {"Other", "Qualcomm", "Adreno (TM) 700", ERenderQuality::Low},     // range maximum is exclusive
      {"Other", "Qualcomm", "Adreno (TM) 620", ERenderQuality::Low},     // mid-power
      {"Other", "Qualcomm", "Adreno (TM) 999", ERenderQuality::Low},     // unknown
      {"Other", "Qualcomm", "Adreno (TM) 6x0", ERenderQuality::Low},     // does not parse
      {"Other", "Qualcomm", "", ERenderQuality::Low},
      {"Other", "Qualcomm", "650", ERenderQuality::Medium},
  };
  const PowerGraphicDevicesInfo info = Tables();
  for (const Case& c : cases) {
    Platform::DeviceInfo device;
    device.DeviceModel = c.Model;
    device.GraphicsDeviceVendor = c.Vendor;
    device.GraphicsDeviceName = c.Gpu;
    EXPECT_EQ(info.GetDeviceRenderQuality(device), c.Expected) << c.Model << " / " << c.Gpu;
  }
}

TEST(PowerGraphicDevicesInfo, ClipboardImportSkipsHeadersAndBlankRows) {
  PowerGraphicDevicesInfo info = Tables();
  info.LoadStatsFromClipboard(
      "title\r\nbrand\tmodel\tx\ty\tfps\r\nA\tPhone A\t-\t-\t31\r\n  \tPhone B\t-\t-\t20\r\nC\tPhone "
      "C\t-\t-\t 18 \r\n");
  ASSERT_EQ(info._deviceFpsStats.size(), 2u);
  EXPECT_EQ(info._deviceFpsStats[0].Model, "Phone A");
  EXPECT_EQ(info._deviceFpsStats[0].Qualirty, ERenderQuality::Medium);
  EXPECT_EQ(info._deviceFpsStats[0].Fps, 31);
  EXPECT_EQ(info._deviceFpsStats[1].Fps, 18);

  // The table is looked up afresh: Phone C (Medium at 18 fps) gets Low; the old "Fast" entry is gone.
  Platform::DeviceInfo device;
  device.DeviceModel = "Phone C";
  EXPECT_EQ(info.GetDeviceRenderQuality(device), ERenderQuality::Low);
}

TEST(PowerGraphicDevicesInfo, ClipboardRowWithoutAFrameRateIsRejectedAndTheTableKept) {
  for (const char* text : {"h\r\nh\r\nA\tPhone\t-\t-\tfast\r\n", "h\r\nh\r\nA\tPhone\t-\r\n"}) {
    PowerGraphicDevicesInfo info = Tables();
    EXPECT_THROW(info.LoadStatsFromClipboard(text), Lumora::FormatException) << text;
    EXPECT_EQ(info._deviceFpsStats.size(), 4u);
  }
}

}  // namespace
}  // namespace Korvane::Common::Engine
