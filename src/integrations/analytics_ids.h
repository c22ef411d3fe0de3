// The analytics facade. Its identity part lives here, below messaging: every lobby request and the connect
// message carry it, the analytics client fills it. Its event operations and nested groups are declared here
// and defined by the analytics library above the core (telemetry/analytics/analytics.h); only code above
// the core may call them, and a lower library that did would not link. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Lumora {
struct Guid;
}
namespace Korvane::Common::Engine {
struct OsNotificationPackage;
}
namespace Korvane::GDI {
struct WeaponItem;
struct WeaponData;
class EquipmentInfo;
}  // namespace Korvane::GDI
namespace Korvane::Integrations::PulsegridDataModel {
struct BattleTryGameModeStruct;
}

namespace Korvane::Integrations {

class IGameDataProvider;
struct LoginResult;
enum class SocialNetwork : std::int32_t;
enum class Platform : std::int32_t;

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
  // The analytics application key of the running platform: the key of a freshly built Tech section once
  // the analytics client has installed its builder (SetAppKeySource), else the value SetAppKey gave.
  static const std::string& AppKey();
  static void SetAppKey(std::string value);
  // Installed by the analytics client, which sits above this layer; null takes the stored value again.
  using AppKeySource = std::string (*)();
  static void SetAppKeySource(AppKeySource source);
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
  // An address that is not https is refused (logged) and the old one kept; plain http passes only to a
  // loopback host while the web requests' test setting allows it.
  static constexpr std::string_view DefaultAnalyticsHost = "https://pulsegrid.korvane.game";  // a setting
  static void SetPulsegridAnalyticsHost(std::string_view newHost);
  static const std::string& GetPulsegridAnalyticsHost();

  // Read by the attribution integration, cleared by the battle view once the local player is ready.
  static bool SendStartTutorialOnInit();
  static void SetSendStartTutorialOnInit(bool value);

  // [SECTION] Defined by the analytics library (telemetry/analytics/)
  static Lumora::Guid SessionKeyGuid();
  static const std::string& ContractKey();
  static void SetSendTimeout(std::int32_t seconds);
  static bool Preload100Raised();
  // The last dynamic link the application was opened with (the notification manager sets it).
  static const std::string& DynamicLink();
  static void SetDynamicLink(std::string_view link);

  static void SetGameDataProvider(IGameDataProvider* dataProvider);
  static void Preload(std::int32_t step);
  static void UserProgressSlice();
  static void LoginSocial(SocialNetwork network, const LoginResult& loginResult);
  static void LoginPlatform(Platform platform, const LoginResult& loginResult);
  static bool OsNotification(const Common::Engine::OsNotificationPackage& data);
  static bool PushNotification(const Common::Engine::OsNotificationPackage& data);
  static void WeaponUpdate(const GDI::WeaponItem& weapon, const GDI::WeaponData& oldWeaponData);
  static void EquipmentUpdate(const GDI::EquipmentInfo& equipment, std::uint8_t equipLevel,
                              std::string_view battleKey);
  static void BattleTry(const PulsegridDataModel::BattleTryGameModeStruct& gameMode,
                        std::string_view battleKind, std::uint32_t battleNum, std::string_view address,
                        std::string_view battleKey);

  struct UI;
  struct FPS;
  struct Contract;
  struct Lootbox;
  struct Ingame;
  struct ServerOnly;
  struct User;

  struct Internal {
    // Every identity value back to empty.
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
