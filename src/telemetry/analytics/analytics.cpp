// The Analytics facade's operations: each forwards to a builder of the client inside a guard that writes
// any failure to the engine's console log. Main thread only.
#include "telemetry/analytics/analytics.h"

#include <cctype>

#include "telemetry/analytics/pulsegrid_integration.h"
#include "telemetry/analytics/pulsegrid_state.h"
#include "platform/application.h"
#include "platform/hardware_info.h"
#include "platform/log_output.h"

namespace Korvane::Integrations {

using Pulsegrid::Guarded;

namespace {

struct FacadeState {
  bool InstallIdReady = false;
  bool IsLobbyLogin = true;
  bool SliceSent = false;
  std::int32_t LastPreloadStep = -1;
  std::string DynamicLink;
};

FacadeState& Facade() {
  static FacadeState state;
  return state;
}

// 64-bit FNV-1a with a seed: two of them give the 16 bytes of a derived GUID.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t seed) {
  std::uint64_t hash = seed;
  for (const char c : text) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

std::string_view ToString(SocialNetwork network) {
  switch (network) {
    case SocialNetwork::FB:
      return "FB";
    case SocialNetwork::VK:
      return "VK";
  }
  return "Unknown";
}

std::string_view ToString(Platform platform) {
  switch (platform) {
    case Platform::PlayServices:
      return "PlayServices";
    case Platform::GameCenter:
      return "GameCenter";
    case Platform::SignInWithApple:
      return "SignInWithApple";
  }
  return "Unknown";
}

std::string Pulsegrid::InstallIdFrom(std::string_view deviceId) {
  bool hex = deviceId.size() == 32;
  for (std::size_t i = 0; hex && i < deviceId.size(); ++i)
    hex = std::isxdigit(static_cast<unsigned char>(deviceId[i]));
  if (hex) {
    std::string grouped;
    grouped.reserve(36);
    grouped.append(deviceId.substr(0, 8)).append("-").append(deviceId.substr(8, 4)).append("-");
    grouped.append(deviceId.substr(12, 4)).append("-").append(deviceId.substr(16, 4)).append("-");
    grouped.append(deviceId.substr(20, 12));
    if (const auto guid = Lumora::Guid::TryParse(grouped)) return guid->ToString();
  }
  // Not a 32-digit identifier: regrouping would read past the text, so derive a stable GUID from it.
  std::array<std::uint8_t, 16> bytes{};
  const std::uint64_t a = Fnv1a(deviceId, 0xcbf29ce484222325ull);
  const std::uint64_t b = Fnv1a(deviceId, a ^ 0x9e3779b97f4a7c15ull);
  for (int i = 0; i < 8; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a >> (8 * i));
    bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(b >> (8 * i));
  }
  return Lumora::Guid(bytes).ToString();
}

void Pulsegrid::EnsureInstallId() {
  auto& facade = Facade();
  if (facade.InstallIdReady) return;
  facade.InstallIdReady = true;
  if (EngineDevice::DeviceUniqueIdentifier().empty()) {
    EngineDevice::SetDeviceUniqueIdentifier(::Platform::HardwareInfo::Current().DeviceUniqueIdentifier);
  }
  const std::string& deviceId = EngineDevice::DeviceUniqueIdentifier();
  ::Platform::LogOutput::Log(::Platform::LogType::Log, "[Analytics] - Analytics: InstallId: " + deviceId);
  Analytics::SetInstallId(InstallIdFrom(deviceId));
  ::Platform::LogOutput::Log(::Platform::LogType::Log,
                             "[Analytics] - Analytics: InstallId Guid: " + Analytics::InstallId());
}

void Pulsegrid::ResetFacadeForTests() {
  Facade() = FacadeState{};
}

// [SECTION] Properties

Lumora::Guid Analytics::SessionKeyGuid() {
  return PulsegridIntegration::SessionKeyGuid();
}
const std::string& Analytics::ContractKey() {
  return PulsegridIntegration::ContractKey();
}
void Analytics::SetSendTimeout(std::int32_t seconds) {
  PulsegridIntegration::SetSendTimeout(seconds);
}
bool Analytics::Preload100Raised() {
  return Facade().LastPreloadStep > 99;
}
const std::string& Analytics::DynamicLink() {
  return Facade().DynamicLink;
}
void Analytics::SetDynamicLink(std::string_view link) {
  Facade().DynamicLink = std::string(link);
}

// [SECTION] Operations

void Analytics::SetGameDataProvider(IGameDataProvider* dataProvider) {
  Pulsegrid::EnsureInstallId();
  PulsegridIntegration::SetDataProvider(dataProvider);
}

void Analytics::Preload(std::int32_t step) {
  Guarded([step] {
    Pulsegrid::EnsureInstallId();
    auto& facade = Facade();
    if (step <= facade.LastPreloadStep) return;
    facade.LastPreloadStep = step;
    PulsegridIntegration::Preload(step);
  });
}

void Analytics::UserProgressSlice() {
  Guarded([] {
    auto& facade = Facade();
    if (facade.SliceSent) return;
    // Set also when the builder sent nothing: the slice goes at most once per process from here.
    struct MarkSent {
      ~MarkSent() { Facade().SliceSent = true; }
    } mark;
    PulsegridIntegration::UserProgressSlice();
  });
}

void Analytics::LoginSocial(SocialNetwork network, const LoginResult& loginResult) {
  Guarded([&] { PulsegridIntegration::LoginSocial(network, loginResult); });
}

void Analytics::LoginPlatform(Platform platform, const LoginResult& loginResult) {
  Guarded([&] { PulsegridIntegration::LoginPlatform(platform, loginResult); });
}

bool Analytics::OsNotification(const Common::Engine::OsNotificationPackage& data) {
  bool taken = false;
  Guarded([&] { taken = PulsegridIntegration::OsNotification(data); });
  return taken;
}

bool Analytics::PushNotification(const Common::Engine::OsNotificationPackage& data) {
  bool taken = false;
  Guarded([&] { taken = PulsegridIntegration::PushNotification(data); });
  return taken;
}

void Analytics::UI::WindowOpen(std::string_view screenName) {
  Guarded([screenName] {
    ::Platform::Application::ReportScreenVisit(screenName);
    auto& state = Pulsegrid::State();
    state.UiPlaceEventKey = Pulsegrid::NewGuid();
    state.UiPlaceName = std::string(screenName);
    PulsegridIntegration::UIPlaces(screenName);
  });
}

void Analytics::UI::Lobby() {
  Guarded([] {
    auto& facade = Facade();
    const bool login = facade.IsLobbyLogin;
    facade.IsLobbyLogin = false;
    PulsegridIntegration::Lobby(login);
  });
}

void Analytics::UI::Action(std::string_view) {}

}  // namespace Korvane::Integrations
