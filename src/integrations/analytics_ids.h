// Analytics identity that lower layers read: every lobby request and the connect message carry it. The
// analytics client (upper part of the integrations) and the boot fill these class-wide values; the
// messaging layer only reads them. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Korvane::Integrations {

class Analytics {
 public:
  Analytics() = delete;

  // Version of the analytics protocol spoken by the client.
  static constexpr std::uint8_t ProtocolVersion() { return 6; }

  // The application's version text, e.g. "1.0.5".
  static const std::string& AppVersion();
  static void SetAppVersion(std::string value);
  // The current analytics session key: a GUID in lower-case 8-4-4-4-12 text.
  static const std::string& SessionKey();
  static void SetSessionKey(std::string value);
  // The analytics application key of the running platform.
  static const std::string& AppKey();
  static void SetAppKey(std::string value);
  // The vendor identifier (empty where the platform has none).
  static const std::string& Idfv();
  static void SetIdfv(std::string value);
  // The device's advertising id, or a stored random GUID text.
  static const std::string& AdvertisingId();
  static void SetAdvertisingId(std::string value);
  // The installation id: the device unique identifier regrouped as GUID text.
  static const std::string& InstallId();
  static void SetInstallId(std::string value);

  // Base address of the analytics collector (scheme included, no trailing "/"); the init data supplies it.
  static void SetPulsegridAnalyticsHost(std::string_view newHost);
  static const std::string& GetPulsegridAnalyticsHost();

  struct Internal {
    // Every value back to empty.
    static void ResetForTests();
  };
};

// The engine's unique identifier of the device, as the platform reports it. Installed once at start-up by
// whoever reads the device information; empty until then.
class EngineDevice {
 public:
  EngineDevice() = delete;
  static const std::string& DeviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(std::string value);
};

}  // namespace Korvane::Integrations
