// The analytics client component: single instance, start-up, identity, the pause rule, the common
// sections and the device queries. Main thread only.
#include "telemetry/analytics/pulsegrid_integration.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <filesystem>
#include <utility>

#include "framework/errors.h"
#include "framework/logger.h"
#include "integrations/analytics_ids.h"
#include "integrations/apps_flyer_integration.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/device_info.h"
#include "platform/folders.h"
#include "platform/game_object.h"
#include "platform/hardware_info.h"
#include "platform/preferences.h"
#include "platform/reachability.h"
#include "telemetry/analytics/pulsegrid_state.h"

namespace Korvane::Integrations {

using Lumora::Utils::Logger::Debug;
namespace Model = PulsegridDataModel;

namespace Pulsegrid {

// Built on first use and shared by the static functions below, so identity, settings, queues and
// the data provider outlive any one component. It has no lock, which is why callers must stay on
// the main thread.
ClientState& State() {
  static ClientState state;
  return state;
}

// Wall-clock UTC, for dates that leave the process and for the address cache. It may jump when the
// device's clock is changed, so SetPause measures elapsed time with the real-time clock instead.
std::int64_t NowMs() {
  return ::Platform::Clock::Default().UtcNowUnixMilliseconds();
}

Lumora::Guid NewGuid() {
  std::array<std::uint8_t, 16> bytes{};
  auto& state = State();
  for (auto& b : bytes) b = static_cast<std::uint8_t>(state.Random() & 0xFF);
  // Only the high half of the byte is forced and the low half stays random: 0xAB becomes 0x4B.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4 (field 3 is little-endian)
  // The top two bits become 10, the rest stays random: 0xFF becomes 0xBF.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant
  return Lumora::Guid(bytes);
}

// The limit counts bytes of the original text and the dots come on top: with a limit of 200, a
// text of 500 bytes gives 203 and one of exactly 200 is returned unchanged.
std::string Capped(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  return std::string(text.substr(0, limit)) + "...";
}

}  // namespace Pulsegrid

using Pulsegrid::State;

namespace {

// Default source of addresses for GetIp, used when no resolver has been set. It keeps the
// resolver's order and both address families, leaving the choice to GetIp, and throws when the
// host name cannot be read or resolved.
std::vector<PulsegridIntegration::Internal::Address> ResolveOwnHost() {
  std::vector<PulsegridIntegration::Internal::Address> result;
  char name[256] = {};
  // One byte less than the buffer is offered, so the zero-filled last byte ends the name even if
  // it was cut.
  if (::gethostname(name, sizeof name - 1) != 0) {
    throw Lumora::InvalidOperationException("the local host name cannot be read");
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // With one socket type given, an address is not repeated for stream, datagram and raw sockets.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(name, nullptr, &hints, &list);
  if (rc != 0)
    throw Lumora::InvalidOperationException(std::string("host name resolution failed: ") + gai_strerror(rc));
  for (addrinfo* it = list; it != nullptr; it = it->ai_next) {
    // The IPv6 text length is the larger of the two, so this buffer fits either family.
    char text[INET6_ADDRSTRLEN] = {};
    if (it->ai_family == AF_INET) {
      ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(it->ai_addr)->sin_addr, text, sizeof text);
      result.push_back({true, text});
    } else if (it->ai_family == AF_INET6) {
      ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(it->ai_addr)->sin6_addr, text, sizeof text);
      result.push_back({false, text});
    }
  }
  ::freeaddrinfo(list);
  return result;
}

// Returns -1 for anything that is not a hex digit, which lets UrlDecode test a character before
// using its value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one name or value of a query. A '%' without two hex digits after it is kept as it is
// rather than rejected: "a%20b+c%zz" gives "a b c%zz", and "100%" stays "100%".
std::string UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // For "%4A" this is 4 * 16 + 10 = 74, the letter J; the two digits are then skipped.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// [SECTION] Identity

PulsegridIntegration* PulsegridIntegration::Ref() {
  return State().Ref.Get();
}
const std::string& PulsegridIntegration::SessionKey() {
  return Analytics::SessionKey();
}
Lumora::Guid PulsegridIntegration::SessionKeyGuid() {
  return State().SessionKeyGuid;
}
// Filled from the preferences by StartupAsync, so a read before that step sees the initial value.
const std::string& PulsegridIntegration::ContractKey() {
  return State().ContractKey;
}
const std::string& PulsegridIntegration::AdvertisingId() {
  return Analytics::AdvertisingId();
}
void PulsegridIntegration::SetAdvertisingId(std::string value) {
  // Parsed before the text is moved away in the next call. Text that is no GUID is still kept as
  // the advertising id, and only the GUID form falls back to the default value.
  State().AdvertisingIdGuid = Lumora::Guid::TryParse(value).value_or(Lumora::Guid());
  Analytics::SetAdvertisingId(std::move(value));
}
Lumora::Guid PulsegridIntegration::AdvertisingIdGuid() {
  return State().AdvertisingIdGuid;
}
const std::string& PulsegridIntegration::Idfv() {
  return Analytics::Idfv();
}
void PulsegridIntegration::SetIdfv(std::string value) {
  Analytics::SetIdfv(std::move(value));
}
std::int32_t PulsegridIntegration::SendTimeout() {
  return State().SendTimeout;
}
void PulsegridIntegration::SetSendTimeout(std::int32_t seconds) {
  State().SendTimeout = seconds;
}
const std::string& PulsegridIntegration::AppVersion() {
  return ::Platform::Application::Version();
}
IGameDataProvider* PulsegridIntegration::DataProvider() {
  return State().DataProvider;
}
// Only the pointer is handed over, so the provider must stay valid until it is replaced or set to
// null. Setting the first one also ends the wait in StartupAsync, which then starts the ping loop.
void PulsegridIntegration::SetDataProvider(IGameDataProvider* provider) {
  State().DataProvider = provider;
}
// Hands out the live settings, so a change takes effect the next time a value is read.
PulsegridSettings& PulsegridIntegration::Settings() {
  return State().Settings;
}
const std::string& PulsegridIntegration::ANALYTICS_HOST() {
  return Analytics::GetPulsegridAnalyticsHost();
}

// For callers that cannot work without game data. The section getters below test for null
// themselves and return empty or default values, so they can be used before a provider is set.
IGameDataProvider& Pulsegrid::RequireProvider() {
  if (State().DataProvider == nullptr) {
    throw Lumora::NullReferenceException("[PulsegridIntegration] - the game data provider is not set");
  }
  return *State().DataProvider;
}

IGameDataProvider& PulsegridIntegration::RequireProvider() {
  return Pulsegrid::RequireProvider();
}

// [SECTION] Component

void PulsegridIntegration::Awake() {
  try {
    // A second component removes itself while the first is alive. It leaves before _isLive is set,
    // so its Start does nothing and its OnDestroy cannot clear the Ref that belongs to the first.
    if (State().Ref.IsAlive() && State().Ref.Get() != this) {
      ::Platform::Destroy(this);
      return;
    }
    State().Ref = this;
    _isLive = true;
    Pulsegrid::EnsureInstallId();
    Analytics::SetAppVersion(::Platform::Application::Version());
    // Every lobby request, the match maker's StartMatch and the battle records carry this key.
    Analytics::SetAppKeySource([] { return GetTechSection().AppKey.value_or(std::string()); });
    const std::string folder = ::Platform::Folders::PersistentDataPath();
    // An existing folder is no error here; a folder that cannot be created throws, and the catch
    // below logs it.
    std::filesystem::create_directories(folder);
    _pulsegridCache = folder + "/pulsegrid";
    // The path is copied to the shared state because the static transport functions have no
    // instance to ask.
    State().CachePath = _pulsegridCache;
    // A component created later in the same process finds the key already set and continues that
    // session.
    if (SessionKey().empty()) GenerateNewSession();
    // This listener and the next capture this, so OnDestroy has to remove them before the object
    // goes away.
    _pauseListener = ::Platform::Application::AddPauseListener([this](bool paused) { SetPause(paused); });
    // Losing focus counts as a pause, hence the negation: focused = false calls SetPause(true).
    _focusListener = ::Platform::Application::AddFocusListener([this](bool focused) { SetPause(!focused); });
    _quitListener = ::Platform::Application::AddQuitListener([](int) { KeepUnsentAtExit(); });
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
}

void PulsegridIntegration::Start() {
  if (!_isLive) return;
  State().Startup = StartupAsync();
}

// Undoes Awake for the live instance only. Clearing Ref also stops a StartupAsync that is still
// waiting for the provider.
void PulsegridIntegration::OnDestroy() {
  if (!_isLive) return;
  ::Platform::Application::RemoveListener(_pauseListener);
  ::Platform::Application::RemoveListener(_focusListener);
  ::Platform::Application::RemoveListener(_quitListener);
  _isLive = false;
  State().Ref = nullptr;
}

void PulsegridIntegration::TakeStoredAdvertisingId() {
  std::string stored = ::Platform::Preferences::GetString("AdvertisingId");
  if (stored.empty()) {
    // Nothing stored yet, so a random id is made once and later starts read the same one back.
    stored = Pulsegrid::NewGuid().ToString();
    ::Platform::Preferences::SetString("AdvertisingId", stored);
    // At once: a guest logs in with it, so a crash must not leave the next start another one.
    ::Platform::Preferences::Save();
  }
  SetAdvertisingId(std::move(stored));
}

// Completion of the platform's identifier request. An error is logged and leaves the current id
// untouched.
void PulsegridIntegration::OnAdvertisingId(const std::string& advertisingId, const std::string& error) {
  if (error.empty()) {
    SetAdvertisingId(advertisingId);
  } else {
    Debug::LogError("[PulsegridIntegration] - Start: " + error);
  }
  // Covers both an error and a successful answer with an empty id; an id that is already set is
  // not replaced by the stored one.
  if (AdvertisingId().empty()) TakeStoredAdvertisingId();
}

::Platform::Task<void> PulsegridIntegration::StartupAsync() {
  const bool supported = ::Platform::Application::RequestAdvertisingIdentifierAsync(
      [](const std::string& id, bool, const std::string& error) { OnAdvertisingId(id, error); });
  // The platform has no such request, so the stored id is taken at once instead of in the
  // callback.
  if (!supported) TakeStoredAdvertisingId();
  State().ContractKey = ::Platform::Preferences::GetString("Analytics/Contract/Key");
  // Must come before the wait below, which a host without a provider would never get past.
  if (Settings().IsBattleHost) Pulsegrid::StartResendLoop();
  Debug::LogAnalytic("[PulsegridIntegration] - Wait for DataGeather...");
  while (State().DataProvider == nullptr) {
    co_await ::Platform::NextFrame();
    // Checked after every frame, because the component may have been destroyed meanwhile; the
    // events and loops below must not start without it.
    if (!State().Ref.IsAlive()) co_return;
  }
  Debug::LogAnalytic("[PulsegridIntegration] - DataGeather is ready");
  // The flag is written after both events have been handed over, so a start that ends before that
  // point sends them again next time.
  if (::Platform::Preferences::GetInt("Pulsegrid/FirstLaunch") == 0) {
    InstallClient();
    Hardware();
    ::Platform::Preferences::SetInt("Pulsegrid/FirstLaunch", 1);
  }
  Pulsegrid::StartResendLoop();
  Pulsegrid::StartPingLoop();
}

// [SECTION] Session and pause

void PulsegridIntegration::GenerateNewSession() {
  // The GUID and the text key are set from the same value, so SessionKeyGuid and SessionKey must
  // be changed together.
  State().SessionKeyGuid = Pulsegrid::NewGuid();
  Analytics::SetSessionKey(State().SessionKeyGuid.ToString());
  State().SessionDate = Pulsegrid::NowMs();
  State().IsNewSession = true;
}

// True from a pause until its resume has been fully handled, which includes the time Lobby and
// UserProgressSlice run inside SetPause.
bool PulsegridIntegration::IsPauseRecorded() {
  return State().PausedAt.has_value();
}

void PulsegridIntegration::SetPause(bool isPause) {
  auto& state = State();
  // Real (unscaled, monotonic) time: a change of the device's clock must not start or keep a session.
  const double now = ::Platform::Clock::Default().RealtimeSinceStartup();
  if (isPause) {
    // A further pause notification, such as focus loss followed by a pause, moves the start to the
    // later moment.
    state.PausedAt = now;
    return;
  }
  // Pause and focus listeners may both report one return; the first clears PausedAt and the second
  // ends here, so the session is not renewed twice.
  if (!state.PausedAt) return;
  const double paused = now - *state.PausedAt;
  try {
    // The limit itself still belongs to the old session: 300 seconds away keeps it, 300.5 starts a
    // new one.
    if (paused > TOTAL_SECONDS_NEW_SESSION) {
      Debug::LogAnalytic("[PulsegridIntegration] - SetPause: else 1");
      // Comes before the two events so that they are built after the session key has changed.
      GenerateNewSession();
      Debug::LogAnalytic("[PulsegridIntegration] - SetPause: else 2");
      Lobby(true);
      Debug::LogAnalytic("[PulsegridIntegration] - SetPause: else 3");
      UserProgressSlice();
    }
  } catch (const std::exception& error) {
    Debug::LogException(error);
  }
  // Outside the try block, so the pause is cleared even when an event throws.
  state.PausedAt.reset();
}

// [SECTION] Common sections

Model::Common::TechSection PulsegridIntegration::GetTechSection() {
  Model::Common::TechSection tech;
  try {
    const auto platform = ::Platform::Application::GetPlatform();
    const auto& settings = Settings();
    std::string key;
    switch (platform) {
      // The Linux player shares the Android key, while the Linux editor uses the development key.
      case ::Platform::RuntimePlatform::Android:
      case ::Platform::RuntimePlatform::LinuxPlayer:
        key = settings.AndroidAppKey;
        break;
      case ::Platform::RuntimePlatform::IPhonePlayer:
        key = settings.IPhoneAppKey;
        break;
      case ::Platform::RuntimePlatform::OSXEditor:
      case ::Platform::RuntimePlatform::OSXPlayer:
      case ::Platform::RuntimePlatform::WindowsPlayer:
      case ::Platform::RuntimePlatform::WindowsEditor:
      case ::Platform::RuntimePlatform::LinuxEditor:
        key = settings.DevelopmentAppKey;
        break;
      default:
        // Caught below, so callers get an empty section and not an exception.
        throw Lumora::NotSupportedException("not supported platform " + ::Platform::ToString(platform));
    }
    tech.Version = Model::Common::TechSection::VERSION;
    tech.AppKey = std::move(key);
    tech.IsProfileServer = State().DataProvider != nullptr && State().DataProvider->IsProfileServer();
    // Whole seconds, the rest cut off: 1700000000999 ms gives 1700000000.
    tech.EventDate = Pulsegrid::NowMs() / 1000;
  } catch (const std::exception& error) {
    Debug::LogException(error);
    // A fresh section rather than the partly filled one. Its AppKey is unset, which the key source
    // registered in Awake turns into an empty string.
    return {};
  }
  return tech;
}

Model::Common::ApplicationSection PulsegridIntegration::GetApplicationSection(
    std::optional<std::string> appVersion, std::optional<std::uint16_t> gdVersion) {
  Model::Common::ApplicationSection section;
  // A version passed by the caller wins over the running application's own.
  section.Version = appVersion ? std::move(*appVersion) : ::Platform::Application::Version();
  // The caller's number comes first, then the provider's; with neither the field is set to empty
  // text, so it always holds a value.
  if (gdVersion) {
    section.VersionGD = std::to_string(*gdVersion);
  } else if (State().DataProvider != nullptr) {
    section.VersionGD = std::to_string(State().DataProvider->GetGDVersion());
  } else {
    section.VersionGD = std::string();
  }
  return section;
}

Model::Common::UserSection PulsegridIntegration::GetUserSection() {
  if (State().DataProvider == nullptr) return {};
  Model::Common::UserSection user = State().DataProvider->GetUser(0);
  // The provider's own id has priority; the client's is filled in only when that one is unset or
  // empty.
  if (!user.AdvertisingId || user.AdvertisingId->empty()) user.AdvertisingId = AdvertisingId();
  return user;
}

Model::Common::UserProgressSection PulsegridIntegration::GetUserProgressSection() {
  if (State().DataProvider == nullptr) return {};
  // The user section is fetched first because progress is looked up by its GameUserId.
  return State().DataProvider->GetUserProgress(GetUserSection().GameUserId);
}

Model::Common::HardwareSection PulsegridIntegration::GetHardwareSection() {
  Model::Common::HardwareSection section;
  section.DeviceType = GetDeviceName() + ", " + ::Platform::DeviceInfo::Current().DeviceModel;
  section.OSVersion = ::Platform::HardwareInfo::Current().OperatingSystem;
  return section;
}

Model::Common::NetworkSection PulsegridIntegration::GetNetworkSection() {
  Model::Common::NetworkSection section;
  // May resolve the host name on the calling thread, and a failed lookup throws out of this
  // function to the event being built.
  section.Ip = GetIp();
  section.Wifi =
      ::Platform::Reachability::Current() == ::Platform::NetworkReachability::ReachableViaLocalAreaNetwork;
  return section;
}

Model::Common::ConnectionSection PulsegridIntegration::GetConnectionSection() {
  // Without a provider the state is reported as offline, whatever the network's condition.
  const bool online = State().DataProvider != nullptr && State().DataProvider->IsOnline();
  return {online ? std::string("online") : std::string("offline")};
}

Model::Common::TransitionSection PulsegridIntegration::GetTransition() {
  Model::Common::TransitionSection section;
  const std::string& link = Analytics::DynamicLink();
  const auto& settings = Settings();
  Debug::LogAnalytic("[PulsegridIntegration] - GetTransition: '" +
                     Pulsegrid::Capped(link, settings.LinkLogChars) + "'");
  try {
    if (!link.empty()) {
      // Checked before any parsing, because the link comes from outside and its length is not
      // under our control.
      if (link.size() > settings.MaxDynamicLinkLength) {
        throw Lumora::FormatException("the dynamic link is longer than " +
                                      std::to_string(settings.MaxDynamicLinkLength) + " characters");
      }
      // An absolute URI: a scheme of letters, digits, '+', '-' or '.', starting with a letter, then ':'.
      const auto colon = link.find(':');
      // A colon in first place means an empty scheme, and the loop below then checks each
      // character up to the colon.
      bool absolute =
          colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(link[0]));
      for (std::size_t i = 0; absolute && i < colon; ++i) {
        const char c = link[i];
        absolute = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      }
      // Something must follow the colon: "app:" is refused, "app:x" passes.
      if (!absolute || colon + 1 >= link.size())
        throw Lumora::FormatException("Invalid URI: the format of the URI could not be determined.");
      const auto question = link.find('?');
      if (question != std::string::npos) {
        std::string_view query(link);
        query = query.substr(question + 1);
        // Cuts off the fragment; without a '#' the find gives npos and the whole query stays.
        query = query.substr(0, query.find('#'));
        while (!query.empty()) {
          const auto amp = query.find('&');
          // The query is split before decoding, so an escaped separator stays inside its value:
          // "Param1=a%26b&Param2=c+d#top" gives Param1 "a&b" and Param2 "c d".
          const std::string_view pair = query.substr(0, amp);
          query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
          const auto eq = pair.find('=');
          const std::string name = UrlDecode(pair.substr(0, eq));
          // Only the first '=' separates, so "Param1=a=b" has the value "a=b"; a pair without '='
          // is a name with an empty value.
          const std::string value =
              eq == std::string_view::npos ? std::string() : UrlDecode(pair.substr(eq + 1));
          // Names are compared after decoding and with exact case. Unknown ones are ignored, and
          // if a name is repeated the last value stays.
          if (name == "MediaSource")
            section.MediaSource = value;
          else if (name == "SourceIdentificator")
            section.SourceIdentificator = value;
          else if (name == "ReflinkName")
            section.ReflinkName = value;
          else if (name == "Param1")
            section.Param1 = value;
          else if (name == "Param2")
            section.Param2 = value;
          else if (name == "Param3")
            section.Param3 = value;
        }
      }
    }
  } catch (const std::exception& error) {
    Debug::LogError("[PulsegridIntegration] - GetTransition: EXCEPTION!");
    Debug::LogException(error);
  }
  // Outside the try block, so the id is reported even when the link is empty or was refused.
  section.AppsflyerId = AppsFlyerIntegration::GetDeviceId();
  return section;
}

// [SECTION] Text queries

std::string PulsegridIntegration::EscapeStringForCassandra(std::string_view text) {
  // Removes quotes and square brackets instead of escaping them, so the original text cannot be
  // restored: "it's [1]" becomes "its 1".
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '\'' && c != '[' && c != ']') out += c;
  }
  return out;
}

std::string PulsegridIntegration::GetDeviceName() {
  auto& state = State();
  // Read from the hardware information once and kept in the shared state; a device renamed while
  // the program runs keeps its first name here.
  if (!state.DeviceName)
    state.DeviceName = EscapeStringForCassandra(::Platform::HardwareInfo::Current().DeviceName);
  return *state.DeviceName;
}

std::string PulsegridIntegration::GetPlayerName() {
  if (State().DataProvider == nullptr) return {};
  // Asked from the provider on each call, unlike the device name, so a changed player name is seen
  // at once.
  return EscapeStringForCassandra(State().DataProvider->PlayerName());
}

std::string PulsegridIntegration::GetIp() {
  auto& state = State();
  const std::int64_t now = Pulsegrid::NowMs();
  constexpr std::int64_t CacheValidMs = 5 * 60 * 1000;
  if (!state.CachedIp.empty() && now - state.IpCacheTimeMs < CacheValidMs) return state.CachedIp;
  // A resolver set through Internal replaces the host lookup.
  const auto addresses = state.Resolver ? state.Resolver() : ResolveOwnHost();
  for (const auto& address : addresses) {
    // The first IPv4 address wins even when IPv6 addresses come before it in the list.
    if (address.IsIPv4) return address.Text;
  }
  // Reached only without an IPv4 address. An empty result is never served from the cache, since
  // the test above asks for non-empty text, so the next call resolves again.
  state.CachedIp = addresses.empty() ? std::string() : addresses.front().Text;
  state.IpCacheTimeMs = now;
  return state.CachedIp;
}

namespace {
// Shared guard of the three queries below: where the platform has no phone build data they throw
// instead of returning empty text, and callers must expect that.
const ::Platform::PhoneBuildFields& PhoneBuild() {
  const auto& build = ::Platform::HardwareInfo::Current().PhoneBuild;
  if (!build) throw Lumora::InvalidOperationException("Platform class android.os.Build is not available");
  return *build;
}
}  // namespace

std::string PulsegridIntegration::GetManufacturer() {
  return PhoneBuild().Manufacturer;
}
std::string PulsegridIntegration::GetApiVersion() {
  return std::to_string(PhoneBuild().SdkInt);
}
std::string PulsegridIntegration::GetOSVersion() {
  return PhoneBuild().Release;
}

// [SECTION] Internal

void PulsegridIntegration::Internal::SetAddressResolver(std::function<std::vector<Address>()> resolver) {
  // An empty function restores the default, because GetIp tests the resolver before calling it.
  State().Resolver = std::move(resolver);
}
void PulsegridIntegration::Internal::ResetForTests() {
  // Assigns into the existing object, so references obtained from State() still refer to it but
  // see initial values. This also drops the settings, the provider and the resolver, which a test
  // must set again.
  State() = Pulsegrid::ClientState{};
  Analytics::Internal::ResetForTests();
  Pulsegrid::ResetFacadeForTests();
}
std::size_t PulsegridIntegration::Internal::SendsInFlight() {
  return static_cast<std::size_t>(State().InFlight);
}
std::size_t PulsegridIntegration::Internal::QueuedSends() {
  return State().Queued.size();
}
std::size_t PulsegridIntegration::Internal::UnsavedEnvelopes() {
  return State().Unsaved.size();
}

}  // namespace Korvane::Integrations
