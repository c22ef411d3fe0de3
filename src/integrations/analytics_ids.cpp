// Storage of the class-wide analytics identity. Main thread only.
#include "integrations/analytics_ids.h"

#include <utility>

#include "framework/logger.h"
#include "platform/web_request.h"

namespace Korvane::Integrations {

namespace {

struct Identity {
  std::string AppVersion;
  std::string SessionKey;
  std::string AppKey;
  Analytics::AppKeySource AppKeySource = nullptr;
  std::string Idfv;
  std::string AdvertisingId;
  std::string InstallId;
  std::string AnalyticsHost = std::string(Analytics::DefaultAnalyticsHost);
  std::string DeviceUniqueIdentifier;
  bool SendStartTutorialOnInit = true;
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
  Identity& values = Values();
  // Built anew on every read; the same key lands in the same string, so references handed out before
  // (a request still being written) stay good.
  if (values.AppKeySource != nullptr) {
    std::string key = values.AppKeySource();
    if (key != values.AppKey) values.AppKey = std::move(key);
  }
  return values.AppKey;
}
void Analytics::SetAppKey(std::string value) {
  Values().AppKey = std::move(value);
}
void Analytics::SetAppKeySource(AppKeySource source) {
  Values().AppKeySource = source;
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
  // The address comes from the init data: refuse anything the web requests would not send to, and keep
  // the old one, so events are never posted in the clear.
  std::string host(newHost);
  while (!host.empty() && host.back() == '/') host.pop_back();
  std::string reason;
  const bool allowHttp = ::Platform::WebRequestManager::Default().Settings().AllowHttpOnLoopback;
  if (!::Platform::IsSecureUrlAllowed(host + "/", allowHttp, &reason)) {
    Lumora::Utils::Logger::Debug::LogError(
        Lumora::Utils::Logger::Modules::Analytics,
        "[Analytics] - SetPulsegridAnalyticsHost: refused collector address (" + reason + ")");
    return;
  }
  Values().AnalyticsHost = std::move(host);
}
const std::string& Analytics::GetPulsegridAnalyticsHost() {
  return Values().AnalyticsHost;
}

bool Analytics::SendStartTutorialOnInit() {
  return Values().SendStartTutorialOnInit;
}
void Analytics::SetSendStartTutorialOnInit(bool value) {
  Values().SendStartTutorialOnInit = value;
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
