// Tests of the device information stand-in: language names and local time.
#include "platform/device_info.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace Platform {
namespace {

TEST(DeviceInfo, LanguageNamesRoundTripAndParseInAnyCase) {
  for (std::int32_t i = 0; i <= static_cast<std::int32_t>(SystemLanguage::Unknown); ++i) {
    const auto language = static_cast<SystemLanguage>(i);
    EXPECT_EQ(ParseSystemLanguage(ToString(language)), language) << i;
  }
  EXPECT_EQ(ParseSystemLanguage("eNgLiSh"), SystemLanguage::English);
  for (const char* bad : {"", "10", "English ", "Klingon"})
    EXPECT_FALSE(ParseSystemLanguage(bad).has_value()) << bad;
  EXPECT_EQ(ToString(static_cast<SystemLanguage>(99)), "99");
}

TEST(DeviceInfo, LocalNowAddsTheDeviceOffsetToTheClock) {
  Clock clock;
  clock.SetUtcNowUnixMilliseconds(1'000'000);
  DeviceInfo device;
  device.UtcOffsetMinutes = -90;
  EXPECT_EQ(ToMilliseconds(LocalNow(clock, device)), 1'000'000 - 90 * 60 * 1000);
}

TEST(DeviceInfo, CurrentIsReplaceableAndResets) {
  DeviceInfo custom;
  custom.SystemMemorySize = 2048;
  DeviceInfo::SetCurrent(custom);
  EXPECT_EQ(DeviceInfo::Current().SystemMemorySize, 2048);
  DeviceInfo::ResetForTests();
  EXPECT_EQ(DeviceInfo::Current().SystemMemorySize, DeviceInfo{}.SystemMemorySize);
}

}  // namespace
}  // namespace Platform
