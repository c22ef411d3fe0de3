// Tests of the attribution device id and the analytics identity values.
#include "integrations/apps_flyer_integration.h"

#include <gtest/gtest.h>

#include "integrations/analytics_ids.h"

namespace Korvane::Integrations {
namespace {

// Checks which of two ids GetDeviceId hands out; both live in process-wide state, so TearDown
// resets it after each test.
class IntegrationIdsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    AppsFlyerIntegration::Internal::ResetForTests();
    Analytics::Internal::ResetForTests();
  }
};

TEST_F(IntegrationIdsTest, DeviceIdIsEngineIdentifierUntilSdkStartsThenAttributionId) {
  EngineDevice::SetDeviceUniqueIdentifier("0123456789abcdef0123456789abcdef");
  // Stored while the SDK is still off, so the next check shows that an id alone does not change
  // the answer.
  AppsFlyerIntegration::SetAttributionId("1700000000000-1234567");
  EXPECT_EQ(AppsFlyerIntegration::GetDeviceId(), "0123456789abcdef0123456789abcdef");
  AppsFlyerIntegration::SetEnabled(true);
  EXPECT_EQ(AppsFlyerIntegration::GetDeviceId(), "1700000000000-1234567");
}

}  // namespace
}  // namespace Korvane::Integrations
