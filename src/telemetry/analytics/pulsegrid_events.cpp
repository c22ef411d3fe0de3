// Event builders of the application's life cycle: install, hardware, preload, lobby, progress slice,
// ping, logins, notifications and UI places. Each catches its own failure, logs it and drops the event.
// Main thread only.
#include <functional>

#include "core/game_notifications_manager.h"
#include "framework/logger.h"
#include "framework/runtime_helpers.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "telemetry/analytics/pulsegrid_state.h"
#include "integrations/analytics_ids.h"
#include "platform/application.h"
#include "platform/device_info.h"
#include "platform/hardware_info.h"
#include "platform/preferences.h"

namespace Korvane::Integrations {

using Lumora::Utils::StringExtensions;
using Lumora::Utils::Logger::Debug;
using Pulsegrid::State;
namespace Model = PulsegridDataModel;
using Pulsegrid::Build;

namespace {

// With no stored step the result is 0. The install and lobby events use this; the progress slice
// reports the furthest step from separate preferences instead.
std::int32_t TutorialStep() {
  return ::Platform::Preferences::GetInt("Analytics/Tutorial/Step", 0);
}

// The message records are filled by position, so the values must stay in the order in which the
// record declares its fields. Two neighbouring fields of the same type could be swapped without
// any complaint from the compiler.
Model::OsNotification::NotificationSection CopyNotification(
    const Common::Engine::OsNotificationPackage& data) {
  Model::OsNotification::NotificationSection section;
  // Creates the list even when the notification has no messages, so it is sent as present and
  // empty rather than absent.
  section.Messages.emplace();
  for (const auto& m : data.Notification.Messages) {
    section.Messages->push_back({m.EventKey, m.MessageKey, m.NotificationShowDate, m.Language, m.MessageType,
                                 m.MessageId, m.Message, m.NotificationClick});
  }
  return section;
}

}  // namespace

// The session section gets the current time here, whereas the preload and lobby events send the
// stored SessionDate. UserProgress must be filled before Game, which takes the user level from it.
bool PulsegridIntegration::InstallClient() {
  return Build([] {
    IGameDataProvider& provider = RequireProvider();
    Model::InstallClientPackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.Identifiers = {SessionKey()};
    package.User = {provider.GetLanguage(), AdvertisingId(), Idfv(), GetPlayerName()};
    package.UserProgress = provider.GetUserProgress(0);
    package.Hardware = GetHardwareSection();
    package.Session = {Pulsegrid::NowMs()};
    package.Transition = GetTransition();
    package.Game = {package.UserProgress.UserLevel, std::string(TUTORIAL_CATEGORY), TutorialStep()};
    package.Network = GetNetworkSection();
    SendPackage("install_client", package);
  });
}

// The values come from two sources: DeviceInfo gives the model, memory size, display size and the
// names of the graphics device and its vendor, while HardwareInfo gives the rest of the processor,
// graphics and feature data. Keep the source of each field when adding to the list.
bool PulsegridIntegration::Hardware() {
  return Build([] {
    IGameDataProvider& provider = RequireProvider();
    const auto& device = ::Platform::DeviceInfo::Current();
    const auto& hardware = ::Platform::HardwareInfo::Current();
    const auto& gfx = hardware.Graphics;
    // The Graphical section below is one long positional list with many neighbouring flags.
    // Inserting or moving an entry shifts the meaning of those after it, and since the types often
    // match, the compiler may not notice. Change it together with the declaration of the record.
    Model::HardwarePackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.Identifiers = {SessionKey()};
    package.User.AdvertisingId = AdvertisingId();
    package.User.PlayerName = GetPlayerName();
    package.UserProgress = provider.GetUserProgress(0);
    // A reference into the package, so these assignments fill the record that is sent.
    auto& d = package.Hardware.Device;
    d.Manufacturer = GetManufacturer();
    d.DeviceModel = device.DeviceModel;
    d.DeviceName = GetDeviceName();
    d.DeviceType = hardware.DeviceType;
    d.DeviceUniqueIdentifier = hardware.DeviceUniqueIdentifier;
    d.ProcessorCount = hardware.ProcessorCount;
    d.ProcessorFrequency = hardware.ProcessorFrequency;
    d.ProcessorType = hardware.ProcessorType;
    d.SystemMemorySize = device.SystemMemorySize;
    d.Language = provider.GetLanguage();
    d.ScreenResolution = {device.DisplayWidth, device.DisplayHeight};
    package.Hardware.Features = {hardware.SupportsVibration, hardware.SupportsAccelerometer,
                                 hardware.SupportsGyroscope};
    package.Hardware.Graphical = {gfx.GraphicsDeviceId,
                                  device.GraphicsDeviceName,
                                  gfx.GraphicsDeviceType,
                                  device.GraphicsDeviceVendor,
                                  gfx.GraphicsDeviceVendorId,
                                  gfx.GraphicsDeviceVersion,
                                  gfx.GraphicsMemorySize,
                                  gfx.GraphicsMultiThreaded,
                                  gfx.GraphicsShaderLevel,
                                  gfx.RenderingThreadingMode,
                                  gfx.SupportedRandomWriteTargetCount,
                                  gfx.SupportedRenderTargetCount,
                                  gfx.Supports2DArrayTextures,
                                  gfx.Supports32BitsIndexBuffer,
                                  gfx.Supports3DRenderTextures,
                                  gfx.Supports3DTextures,
                                  gfx.SupportsAsyncCompute,
                                  gfx.SupportsAsyncGpuReadback,
                                  gfx.SupportsComputeShaders,
                                  gfx.SupportsCubemapArrayTextures,
                                  gfx.SupportsGeometryShaders,
                                  gfx.SupportsGraphicsFence,
                                  gfx.SupportsHardwareQuadTopology,
                                  gfx.SupportsInstancing,
                                  gfx.SupportsMipStreaming,
                                  gfx.SupportsMotionVectors,
                                  gfx.SupportsMultisampleAutoResolve,
                                  gfx.SupportsMultisampledTextures,
                                  gfx.SupportsRawShadowDepthSampling,
                                  gfx.SupportsRayTracing,
                                  gfx.SupportsSeparatedRenderTargetsBlend,
                                  gfx.SupportsSetConstantBuffer,
                                  gfx.SupportsShadows,
                                  gfx.SupportsSparseTextures,
                                  gfx.SupportsTessellationShaders,
                                  gfx.SupportsTextureWrapMirrorOnce,
                                  gfx.CopyTextureSupport,
                                  gfx.MaxCubemapSize,
                                  gfx.MaxTextureSize,
                                  gfx.UsesReversedZBuffer,
                                  gfx.HasDynamicUniformArrayIndexingInFragmentShaders,
                                  gfx.HasHiddenSurfaceRemovalOnGpu,
                                  gfx.HasMipMaxLevel,
                                  gfx.MinConstantBufferOffsetAlignment,
                                  gfx.NpotSupport};
    package.Hardware.OS = {hardware.OperatingSystem, hardware.OperatingSystemFamily, GetApiVersion(),
                           GetOSVersion(), std::string("Android")};
    SendPackage("hardware", package);
  });
}

// The step is passed through unchanged and paired with the time of the call. The provider is not
// asked for directly; user and progress data come from the shared section getters.
bool PulsegridIntegration::Preload(std::int32_t step) {
  return Build([step] {
    Model::PreloadPackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.User = GetUserSection();
    package.UserProgress = GetUserProgressSection();
    package.Identifiers = {SessionKey()};
    package.Hardware = GetHardwareSection();
    package.Session = {State().SessionDate};
    package.Transition = GetTransition();
    package.Load = {step, Pulsegrid::NowMs()};
    package.Network = GetNetworkSection();
    package.Connection = GetConnectionSection();
    SendPackage("preload", package);
  });
}

// Reports the once-only launch flags and then uses them up, so a call changes what the next lobby
// event says. A new session is reported when the caller passes isLogin or when the state still has
// IsNewSession set.
bool PulsegridIntegration::Lobby(bool isLogin) {
  return Build([isLogin] {
    IGameDataProvider& provider = RequireProvider();
    // A reference, not a copy: the flags cleared below must change in the shared state.
    auto& state = State();
    Model::LobbyPackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.User = GetUserSection();
    package.UserProgress = provider.GetUserProgress(0);
    package.Identifiers = {SessionKey()};
    package.Hardware = GetHardwareSection();
    package.Session = {state.SessionDate, ::Platform::Preferences::GetInt("Pulsegrid/FirstLaunch") == 1,
                       isLogin || state.IsNewSession, state.Launched};
    package.Transition = GetTransition();
    package.Network = GetNetworkSection();
    package.Connection = GetConnectionSection();
    package.Game = {package.UserProgress.UserLevel, std::string(TUTORIAL_CATEGORY), TutorialStep()};
    // Cleared after the package has taken their values, since clearing them earlier would send
    // false. FirstLaunch works alike: a stored 1 is sent as true and replaced by 2, so the next
    // lobby compares 2 with 1 and sends false. If building the package fails before this point,
    // the flags stay for the next lobby event.
    state.Launched = false;
    state.IsNewSession = false;
    ::Platform::Preferences::SetInt("Pulsegrid/FirstLaunch", 2);
    ::Platform::Preferences::SetInt("Pulsegrid/LoggedIn", 2);
    // The flags are already used up at this point, so a failure while sending does not bring them
    // back.
    SendPackage("lobby", package);
  });
}

// Carries no hardware, network or session section, which keeps this event small. User and progress
// are both asked from the provider with user id 0, as the other events here do when they ask it
// directly.
bool PulsegridIntegration::Ping() {
  return Build([] {
    IGameDataProvider& provider = RequireProvider();
    Model::PingPackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.Identifiers = {SessionKey()};
    package.User = provider.GetUser(0);
    package.UserProgress = provider.GetUserProgress(0);
    package.Details = {Pulsegrid::NowMs()};
    package.Connection = GetConnectionSection();
    SendPackage("ping", package);
  });
}

// A missing provider is an ordinary outcome here: the method returns false before Build is
// entered. The builders that call RequireProvider look for it inside Build instead.
bool PulsegridIntegration::UserProgressSlice() {
  IGameDataProvider* provider = State().DataProvider;
  if (provider == nullptr) return false;
  return Build([provider] {
    // One key per slice. It goes into the identifiers and to the provider calls for lootboxes,
    // arsenal, contracts and abilities, so the parts of one slice can be matched with each other.
    // A key made separately for each call would break that link.
    const std::string sliceKey = Pulsegrid::NewGuid().ToString();
    Model::UserProgressSlicePackage package;
    package.Identifiers = {SessionKey(), sliceKey};
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.User = GetUserSection();
    package.Auth = provider->GetUserAuth();
    package.Resources = provider->GetUserResources();
    package.Lootboxes = provider->GetUserLootboxes(sliceKey);
    package.Statistics = provider->GetUserStatistics();
    package.Progress = provider->GetUserTotalProgress();
    package.Tutorial = {std::string(TUTORIAL_CATEGORY),
                        ::Platform::Preferences::GetInt("Analytics/Tutorial/MaxStep", 0),
                        ::Platform::Preferences::GetString("Analytics/Tutorial/MaxStepName", "")};
    package.Settings = provider->GetUserSettings();
    package.Game = {provider->GetUserCharacter()};
    package.Arsenal = provider->GetUserArsenal(sliceKey);
    package.Contracts = provider->GetUserContracts(sliceKey);
    package.Abilities = {provider->GetUserAbilities(sliceKey).Perks};
    package.UserProgress = GetUserProgressSection();
    package.Network = GetNetworkSection();
    package.Connection = GetConnectionSection();
    // The lists are turned into sub-events from the finished package, so every section must be
    // filled before this call. A new list needs an entry here as well to travel as a sub-event.
    SendPackage("user_progress_slice", package,
                {{"Lootboxes", Pulsegrid::ListToJson(package.Lootboxes.Lootboxes)},
                 {"Contracts", Pulsegrid::ListToJson(package.Contracts.Contracts)},
                 {"Weapons", Pulsegrid::ListToJson(package.Arsenal.Weapons)},
                 {"Equipments", Pulsegrid::ListToJson(package.Arsenal.Equipments)},
                 {"Perks", Pulsegrid::ListToJson(package.Abilities.Perks)}});
  });
}

namespace {
// The parts both login events fill alike; the caller adds the provider's section and the user data.
template <class Package>
bool SendLogin(std::string_view eventName, const LoginResult& loginResult,
               const std::function<void(Package&)>& fillProvider) {
  // A failed login sends nothing and leaves the LoggedIn preference as it was.
  if (!loginResult.Error.empty()) return false;
  // Everything is captured by reference, including the arguments, so Build has to run this before
  // it returns; it must not be stored for later.
  return Build([&] {
    IGameDataProvider& provider = Pulsegrid::RequireProvider();
    Package package;
    package.Tech = PulsegridIntegration::GetTechSection();
    package.Application = PulsegridIntegration::GetApplicationSection();
    package.User = {static_cast<std::int64_t>(provider.GetUserId()), EngineDevice::DeviceUniqueIdentifier(),
                    loginResult.UserId, PulsegridIntegration::AdvertisingId(),
                    PulsegridIntegration::GetPlayerName()};
    package.UserProgress = provider.GetUserProgress(0);
    package.Identifiers = {PulsegridIntegration::SessionKey()};
    // Called once the common sections except Network are in place, so the callback can add its own
    // sections without their being overwritten by the earlier lines. If it fails, the lines below
    // are skipped and LoggedIn is not set to 1.
    fillProvider(package);
    package.Network = PulsegridIntegration::GetNetworkSection();
    ::Platform::Preferences::SetInt("Pulsegrid/LoggedIn", 1);
    // LoggedIn is already 1 when the event goes out; the next lobby event changes it to 2.
    PulsegridIntegration::SendPackage(eventName, package);
  });
}
}  // namespace

bool PulsegridIntegration::LoginSocial(SocialNetwork network, const LoginResult& loginResult) {
  // The package type has to be written out, because it cannot be deduced from a lambda passed as a
  // std::function. The names are sent in Base64, whose letters, digits, +, / and = need no escape
  // at any depth of the envelope.
  return SendLogin<Model::LoginSocialPackage>(
      "login_social", loginResult, [&](Model::LoginSocialPackage& package) {
        package.SocialNetwork = {std::string(ToString(network)), Pulsegrid::NowMs()};
        package.UserData = {StringExtensions::ToBase64(loginResult.FirstName),
                            StringExtensions::ToBase64(loginResult.LastName)};
      });
}

bool PulsegridIntegration::LoginPlatform(Platform platform, const LoginResult& loginResult) {
  // Differs from the social login in the provider section and in the user data, which also has the
  // middle name and email. Neither event copies the access token or Proof from the login result,
  // and Proof must stay out of them.
  return SendLogin<Model::LoginPlatformPackage>(
      "login_platform", loginResult, [&](Model::LoginPlatformPackage& package) {
        package.Platform = {std::string(ToString(platform)), Pulsegrid::NowMs()};
        package.UserData = {StringExtensions::ToBase64(loginResult.FirstName),
                            StringExtensions::ToBase64(loginResult.LastName),
                            StringExtensions::ToBase64(loginResult.MiddleName),
                            StringExtensions::ToBase64(loginResult.Email)};
      });
}

namespace {
// The result says whether a provider is registered, not whether the event was sent: what Build
// returns is not used, so a dropped event still gives true.
bool SendNotification(std::string_view eventName, const Common::Engine::OsNotificationPackage& data) {
  if (PulsegridIntegration::DataProvider() == nullptr) return false;
  Build([&] {
    // The identifiers are those the notification carries, not the key of the running session, so
    // the event stays tied to the session and event that the notification names.
    Model::OsNotificationPackage package;
    package.Tech = PulsegridIntegration::GetTechSection();
    package.Application = PulsegridIntegration::GetApplicationSection();
    package.User = PulsegridIntegration::GetUserSection();
    package.Identifiers = {data.Identifiers.SessionKey, data.Identifiers.EventKey};
    package.Notification = CopyNotification(data);
    package.UserProgress = PulsegridIntegration::GetUserProgressSection();
    package.Network = PulsegridIntegration::GetNetworkSection();
    package.Connection = PulsegridIntegration::GetConnectionSection();
    // The messages also travel as a sub-event, taken from the copy in the package, so the
    // notification section must be filled first.
    PulsegridIntegration::SendPackage(eventName, package,
                                      {{"Messages", Pulsegrid::ListToJson(package.Notification.Messages)}});
  });
  return true;
}
}  // namespace

// Shares all of its content with PushNotification; the event name alone tells the two apart.
bool PulsegridIntegration::OsNotification(const Common::Engine::OsNotificationPackage& data) {
  return SendNotification("os_notification", data);
}

bool PulsegridIntegration::PushNotification(const Common::Engine::OsNotificationPackage& data) {
  return SendNotification("push_notification", data);
}

// Reads UiPlaceEventKey from the state but sets neither that key nor UiPlaceName, so both have to
// be in place before the call. The name is a view and is copied into the package as a string, so
// it needs to stay valid just for the duration of the call.
bool PulsegridIntegration::UIPlaces(std::string_view uiPlaceName) {
  return Build([uiPlaceName] {
    IGameDataProvider& provider = RequireProvider();
    auto& state = State();
    Model::ActionUIPlacesPackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.User = provider.GetUser(0);
    package.Identifiers = {state.SessionKeyGuid, state.UiPlaceEventKey};
    package.Actions = {Pulsegrid::NowMs(), std::string(uiPlaceName)};
    package.Connection = GetConnectionSection();
    SendPackage("action_ui_places", package);
  });
}

void PulsegridIntegration::UIPlacesClosed() {
  // With the name gone, UIAction refuses further actions until a place is set again. The event key
  // of the closed place is left in the state.
  State().UiPlaceName.reset();
}

bool PulsegridIntegration::UIAction(std::string_view uiActionName) {
  // An action is reported as part of an open place; with none open there is nothing to attach it
  // to, and false is returned without building an event.
  if (!State().UiPlaceName) return false;
  return Build([uiActionName] {
    IGameDataProvider& provider = RequireProvider();
    // Each action gets a new identifier of its own, while UiPlaceEventKey is the same key that
    // UIPlaces sends as its identifier. That shared key links the actions to their place, so it
    // must not change while the place is open.
    auto& state = State();
    // The position is sent as a share of the display size, which makes screens of different
    // resolution comparable: 540 on a display 1080 wide gives 0.5. The cast to float keeps the
    // division from being done in whole numbers.
    const auto pointer = ::Platform::Application::PointerPosition();
    const auto& device = ::Platform::DeviceInfo::Current();
    Model::ActionUIActionsPackage package;
    package.Tech = GetTechSection();
    package.Application = GetApplicationSection();
    package.User = provider.GetUser(0);
    package.Identifiers = {state.SessionKeyGuid, Pulsegrid::NewGuid()};
    package.Actions = {state.UiPlaceEventKey,
                       Pulsegrid::NowMs(),
                       state.UiPlaceName,
                       std::string(uiActionName),
                       pointer[0] / static_cast<float>(device.DisplayWidth),
                       pointer[1] / static_cast<float>(device.DisplayHeight)};
    package.Connection = GetConnectionSection();
    SendPackage("action_ui_actions", package);
  });
}

}  // namespace Korvane::Integrations
