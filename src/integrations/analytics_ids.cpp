// Storage of the class-wide analytics identity. Main thread only.
#include "integrations/analytics_ids.h"

#include <utility>

namespace Korvane::Integrations {

namespace {

struct Identity {
  std::string AppVersion;
  std::string SessionKey;
  std::string AppKey;
  std::string Idfv;
  std::string AdvertisingId;
  std::string InstallId;
  std::string AnalyticsHost;
  std::string DeviceUniqueIdentifier;
};

Identity& Values() {
  static Identity identity;
  return identity;
}

}  // namespace

const std::string& Analytics::AppVersion() {
  return Values().AppVersion;
}
void Analytics::SetAppVersion(std::string value) {
  Values().AppVersion = std::move(value);
}
const std::string& Analytics::SessionKey() {
  return Values().SessionKey;
}
void Analytics::SetSessionKey(std::string value) {
  Values().SessionKey = std::move(value);
}
const std::string& Analytics::AppKey() {
  return Values().AppKey;
}
void Analytics::SetAppKey(std::string value) {
  Values().AppKey = std::move(value);
}
const std::string& Analytics::Idfv() {
  return Values().Idfv;
}
void Analytics::SetIdfv(std::string value) {
  Values().Idfv = std::move(value);
}
const std::string& Analytics::AdvertisingId() {
  return Values().AdvertisingId;
}
void Analytics::SetAdvertisingId(std::string value) {
  Values().AdvertisingId = std::move(value);
}
const std::string& Analytics::InstallId() {
  return Values().InstallId;
}
void Analytics::SetInstallId(std::string value) {
  Values().InstallId = std::move(value);
}

void Analytics::SetPulsegridAnalyticsHost(std::string_view newHost) {
  Values().AnalyticsHost = std::string(newHost);
}
const std::string& Analytics::GetPulsegridAnalyticsHost() {
  return Values().AnalyticsHost;
}

void Analytics::Internal::ResetForTests() {
  Values() = Identity{};
}

const std::string& EngineDevice::DeviceUniqueIdentifier() {
  return Values().DeviceUniqueIdentifier;
}
void EngineDevice::SetDeviceUniqueIdentifier(std::string value) {
  Values().DeviceUniqueIdentifier = std::move(value);
}

}  // namespace Korvane::Integrations
