// The analytics client: one live engine component per process that owns the analytics identity (session
// key, advertising id), the pause rule, the common sections of every event, the device queries, the
// transport to the collector (envelope, gzip body, POST, cache file of unsent envelopes, resend and ping
// loops) and the event builders the Analytics facade forwards to. Main thread only; the loops are frame
// tasks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/config/guid.h"
#include "platform/component.h"
#include "platform/task.h"
#include "telemetry/analytics/game_data_provider.h"
#include "telemetry/analytics/pulsegrid_envelope.h"
#include "telemetry/analytics/pulsegrid_records.h"
#include "telemetry/analytics/pulsegrid_records_progression.h"

namespace Platform {
class WebRequest;
}
namespace Korvane::Common::Engine {
struct OsNotificationPackage;
}

namespace Korvane::GDI::Quests {
enum class EQuestGroup : std::uint8_t;
}

namespace Korvane::Integrations {

struct AnalyticsQuestData;

namespace Pulsegrid {
struct FPSAnalize;
void StartResendLoop();
void StartPingLoop();
}  // namespace Pulsegrid

// Limits and keys of the client; build settings, changeable by tests.
struct PulsegridSettings {
  // Application keys per runtime platform (upper-case GUID text).
  std::string AndroidAppKey = "3C5A1F92-D4B7-4E60-9F28-B1E7C034A6D9";
  std::string IPhoneAppKey = "5D2B8E17-C4A9-4F63-B8D0-3A7E61F9C2B4";
  std::string DevelopmentAppKey = "6F3A9C2E-B7D4-4A18-9E5C-D2B8F0A7C364";

  // One envelope per POST; a burst beyond these waits in a FIFO, and beyond that goes to the cache file.
  int MaxSendsInFlight = 8;
  std::size_t MaxQueuedSends = 128;
  // The cache file must not fill the device: envelopes beyond it are dropped and counted.
  std::uint64_t MaxCacheBytes = 4u * 1024u * 1024u;
  // A cache line longer than this is no envelope of ours (or a damaged one); it is skipped, never sent.
  std::size_t MaxCachedLineBytes = 256u * 1024u;
  // Envelopes whose cache write failed wait here for the next resend pass.
  std::size_t MaxUnsavedEnvelopes = 32;
  // Seconds of zeros a frame-rate gap may add (a clock jump must not add millions).
  std::int32_t MaxFpsZeroFill = 300;
  // Outside input: a longer dynamic link is not parsed, and log lines quote at most LinkLogChars of it.
  std::size_t MaxDynamicLinkLength = 2048;
  std::size_t LinkLogChars = 200;
  // Set by the battle-server start-up: a host has no data provider, yet its failed sends must be resent,
  // so its resend loop starts at once (the ping still waits for a provider).
  bool IsBattleHost = false;
};

class PulsegridIntegration : public ::Platform::MonoBehaviour {
 public:
  static constexpr std::string_view TUTORIAL_CATEGORY = "main";
  static constexpr double TOTAL_SECONDS_NEW_SESSION = 300;
  static constexpr std::int32_t DB_PARAM = 1;
  static constexpr std::int32_t COMPRESS_PARAM = 1;
  static constexpr std::int16_t COMPRESS_TYPE = 1;
  static constexpr std::int32_t TRANSPORT_VERSION = 2;
  static constexpr std::int32_t ProtocolVersion = 6;

  // [SECTION] Process-wide identity
  static PulsegridIntegration* Ref();
  static const std::string& SessionKey();
  static Lumora::Guid SessionKeyGuid();
  static const std::string& ContractKey();
  static const std::string& AdvertisingId();
  static void SetAdvertisingId(std::string value);  // also sets AdvertisingIdGuid (all zero: not a GUID)
  static Lumora::Guid AdvertisingIdGuid();
  static const std::string& Idfv();
  static void SetIdfv(std::string value);
  static std::int32_t SendTimeout();  // seconds
  static void SetSendTimeout(std::int32_t seconds);
  static const std::string& AppVersion();
  static IGameDataProvider* DataProvider();
  static void SetDataProvider(IGameDataProvider* provider);
  static PulsegridSettings& Settings();

  // The collector's base address (Analytics::SetPulsegridAnalyticsHost replaces it).
  static const std::string& ANALYTICS_HOST();
  // Persistent data folder + "/pulsegrid"; empty until the component is created.
  const std::string& CachePath() const { return _pulsegridCache; }

  // [SECTION] Session and pause
  static void GenerateNewSession();
  // The engine's pause notification (isPause = paused) and focus notification (isPause = not focused).
  void SetPause(bool isPause);
  static bool IsPauseRecorded();

  // [SECTION] Common sections
  static PulsegridDataModel::Common::TechSection GetTechSection();
  static PulsegridDataModel::Common::ApplicationSection GetApplicationSection(
      std::optional<std::string> appVersion = std::nullopt,
      std::optional<std::uint16_t> gdVersion = std::nullopt);
  static PulsegridDataModel::Common::UserSection GetUserSection();
  static PulsegridDataModel::Common::UserProgressSection GetUserProgressSection();
  static PulsegridDataModel::Common::HardwareSection GetHardwareSection();
  static PulsegridDataModel::Common::NetworkSection GetNetworkSection();
  static PulsegridDataModel::Common::ConnectionSection GetConnectionSection();
  static PulsegridDataModel::Common::TransitionSection GetTransition();

  // [SECTION] Text queries
  static std::string GetPlayerName();
  static std::string GetDeviceName();
  static std::string EscapeStringForCassandra(std::string_view text);
  static std::string GetIp();
  static std::string GetManufacturer();
  static std::string GetApiVersion();
  static std::string GetOSVersion();

  // [SECTION] Transport
  // The envelope step by step: the wrapper record around the main record's JSON, then the envelope around
  // the wrapper's JSON. SendPackage writes the same bytes in one pass (pulsegrid_envelope.h).
  static PulsegridDataModel::WrapperMessage WrapSubevents(std::string json);
  static std::string ComposeMessage(std::string_view eventName, std::int64_t eventDate,
                                    std::string_view appKey, std::string_view request);
  // The request as the body of a JSON string, with the collector's extra escapes (', <, > and more).
  static void AppendEscapedRequest(std::string& out, std::string_view request);
  static std::string CompressMessage(std::string_view msg);
  static void WriteInt32(std::string& dst, std::int32_t offset, std::int32_t value);
  std::shared_ptr<::Platform::WebRequest> CreateRequest(const std::string& message) const;
  // Hands one envelope to the transport (which keeps a copy); eventName only names it in log lines.
  static void Send(std::string_view eventName, std::string_view message);
  // Send's error line for an event dropped because no client exists; an event left unbuilt has no size.
  static void LogCannotSend(std::string_view eventName, std::optional<std::size_t> size = std::nullopt);

  // [SECTION] Event builders; each catches and logs its own failure and drops the event
  static bool InstallClient();
  static bool Hardware();
  static bool Preload(std::int32_t step);
  static bool Lobby(bool isLogin);
  static bool Ping();
  static bool UserProgressSlice();
  static bool LoginSocial(SocialNetwork network, const LoginResult& loginResult);
  static bool LoginPlatform(Platform platform, const LoginResult& loginResult);
  static bool OsNotification(const Common::Engine::OsNotificationPackage& data);
  static bool PushNotification(const Common::Engine::OsNotificationPackage& data);
  static bool UIPlaces(std::string_view uiPlaceName);
  static void UIPlacesClosed();
  static bool UIAction(std::string_view uiActionName);
  static bool BattleFps(std::string_view battleKey, std::string_view map, const Pulsegrid::FPSAnalize& main,
                        const Pulsegrid::FPSAnalize& scope, const Pulsegrid::FPSAnalize& third);
  static bool LobbyFps(std::string_view place, const Pulsegrid::FPSAnalize& main);
  // Builders no other part of the program calls yet.
  static bool BabyStep(std::int32_t step, std::string_view stepName, bool cancelTutorial);
  static bool ContractStart(const AnalyticsQuestData& data, GDI::Quests::EQuestGroup group,
                            std::uint8_t index);
  static bool ContractTaken(PulsegridDataModel::ContractTakenPackage data);
  static bool PerkReset(PulsegridDataModel::PerkResetPackage data);
  static bool CustomEvent(std::string_view eventName, std::string_view battleKey);
  // Sends nothing.
  static void ContractsReset(const PulsegridDataModel::ContractsResetPackage&) {}

  // Packs a record and its sub-events (name, JSON text) into an envelope and sends it.
  template <class Package>
  static void SendPackage(std::string_view eventName, const Package& package,
                          const Pulsegrid::Subevents& subevents = {}) {
    Pulsegrid::TextBuffer& envelope = EnvelopeScratch();
    Pulsegrid::WriteEnvelope(envelope, eventName, package, subevents);
    Send(eventName, envelope.View());
  }

  struct Internal {
    struct Address {
      bool IsIPv4 = false;
      std::string Text;
    };
    // The local host's own addresses in resolution order; default: the host name through the resolver.
    static void SetAddressResolver(std::function<std::vector<Address>()> resolver);
    // Everything process-wide back to its initial state (no instance, no session, no queues).
    static void ResetForTests();
    static std::size_t SendsInFlight();
    static std::size_t QueuedSends();
    static std::size_t UnsavedEnvelopes();
  };

  // At the process's end (the quit): the events in flight, queued or waiting for a cache write go to the
  // cache file, which the next start's resend pass delivers; later events are cached as they are sent.
  // The live instance calls it from its quit listener.
  static void KeepUnsentAtExit();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  friend void Pulsegrid::StartResendLoop();
  friend void Pulsegrid::StartPingLoop();
  static Pulsegrid::TextBuffer& EnvelopeScratch();
  static IGameDataProvider& RequireProvider();
  ::Platform::Task<void> StartupAsync();
  static ::Platform::Task<void> SendAsync(std::string eventName, std::string message);
  static ::Platform::Task<void> SendCachedMessages();
  static ::Platform::Task<void> DoPing();
  static void StartNextQueued();
  static bool AppendToCache(const std::string& message);
  static void OnAdvertisingId(const std::string& advertisingId, const std::string& error);
  static void TakeStoredAdvertisingId();

  std::string _pulsegridCache;
  std::uint64_t _pauseListener = 0;
  std::uint64_t _focusListener = 0;
  std::uint64_t _quitListener = 0;
  bool _isLive = false;  // this instance is Ref
};

}  // namespace Korvane::Integrations
