// Local and push notifications of the client: the one channel, scheduling with a pending list that
// survives backgrounding and restarts, the callbacks a notification carries for the lobby, and the
// analytics events about shown, clicked and received notifications. Main thread; the device and push
// services may call in from any thread, and those calls are queued and handled in the next Update.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/notification_store.h"
#include "framework/config/guid.h"
#include "framework/event.h"
#include "platform/device_info.h"
#include "platform/notification_service.h"

namespace Platform {
class Clock;
}

namespace Korvane::Common::Engine {

class GameSettings;

enum class OperatingMode : std::int32_t {
  NoQueue = 1,
  Queue = 2,  // timed notifications wait in the pending list until the game goes to the background
  ClearAndReschedule = 4,
  ClearNearestNotify =
      8,  // notifications due while the game runs are cancelled so the device never shows them
};
constexpr OperatingMode operator|(OperatingMode a, OperatingMode b) {
  return static_cast<OperatingMode>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasMode(OperatingMode set, OperatingMode flag) {
  return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) != 0;
}

// What the lobby is to do when it opens; carried in a notification's data under these names.
enum class NotificationObtainCallBack : std::int32_t {
  none = 0,
  open_lootbox = 1,
  open_quests = 2,
  open_choose_match = 3,
  reward_48hours_after_launch = 4,
  reward_7days_after_launch = 5,
};
std::string ToString(NotificationObtainCallBack value);
// Exact name only.
std::optional<NotificationObtainCallBack> ParseCallBackExact(std::string_view name);
// Name in any letter case.
std::optional<NotificationObtainCallBack> ParseCallBackIgnoreCase(std::string_view name);

enum class FirebaseUserProperties : std::int32_t { Level = 0 };

// How the device shows a channel's notifications.
enum class NotificationStyle : std::int32_t { None = 0, NoPopup = 1, Popup = 2 };
enum class NotificationPrivacy : std::int32_t { Secret = -1, Private = 0, Public = 1 };

struct GameNotificationChannel {
  std::string Id;
  std::string Name;
  std::string Description;
  NotificationStyle Style = NotificationStyle::Popup;
  NotificationPrivacy Privacy = NotificationPrivacy::Public;
  bool ShowsBadge = true;
  bool ShowLights = false;
  bool Vibrates = true;
  bool HighPriority = false;
  std::vector<std::int64_t> VibrationPattern;
};

// The identifiers and notification sections of the analytics notification event; the analytics client
// fills the other sections when it sends the package.
struct OsNotificationPackage {
  struct MessageSection {
    Lumora::Guid EventKey;
    Lumora::Guid MessageKey;
    std::int32_t NotificationShowDate = 0;  // seconds from the delivery (or sent) time to now
    std::string Language;
    std::string MessageType;
    std::string MessageId;
    std::string Message;
    bool NotificationClick = false;
  };
  struct IdentifiersSection {
    Lumora::Guid SessionKey;
    Lumora::Guid EventKey;
  };
  struct NotificationSection {
    std::vector<MessageSection> Messages;
  };

  IdentifiersSection Identifiers;
  NotificationSection Notification;
};

// What the manager calls of analytics and the attribution service; installed by the layer that owns them.
class INotificationIntegrations {
 public:
  virtual ~INotificationIntegrations() = default;
  // False while the analytics client cannot take the event yet (the manager offers it again each frame).
  virtual bool OsNotification(const OsNotificationPackage& package) = 0;
  virtual bool PushNotification(const OsNotificationPackage& package) = 0;
  virtual Lumora::Guid SessionKeyGuid() = 0;
  virtual void SetDynamicLink(const std::string& link) = 0;
  virtual void EnableUnistallHandling(const std::string& token) = 0;
  virtual void OpenFromPushNotification(const std::string& messageId) = 0;
};

class GameNotificationsManager {
 public:
  static constexpr std::string_view _defaultChanel = "korvane_chanel";
  static constexpr std::string_view _defaultFilename = "notifications.bin";
  static constexpr std::string_view LanguageKey = "!language";
  static constexpr std::int64_t OldNotificationTimeMs = 60 * 60 * 1000;  // one hour
  static constexpr std::int64_t NearWindowMs = 5000;  // "due now" window of the id check and clear-nearest
  static constexpr std::int64_t BackgroundDropWindowMs = 2000;  // too late to schedule when backgrounding

  struct Dependencies {
    ::Platform::NotificationService* Platform = nullptr;  // the device's local notifications; required
    ::Platform::PushMessagingService* Push = nullptr;     // none: push messages are off
    INotificationIntegrations* Integrations = nullptr;    // none: analytics events wait, links go nowhere
    ::Platform::Clock* Clock = nullptr;                   // none: the process clock
    ::Platform::DeviceInfo Device = ::Platform::DeviceInfo::Current();
    // The player's settings, or null when there are none (language of new notifications).
    std::function<const GameSettings*()> Settings;
    std::unique_ptr<INotificationSerializer> Serializer;  // none: "notifications.bin" in persistent data
    OperatingMode Mode = OperatingMode::Queue | OperatingMode::ClearNearestNotify;
    bool AutoBadging = true;
  };

  explicit GameNotificationsManager(Dependencies dependencies);
  ~GameNotificationsManager();  // the destruction step
  GameNotificationsManager(const GameNotificationsManager&) = delete;
  GameNotificationsManager& operator=(const GameNotificationsManager&) = delete;

  // [SECTION] Lifecycle (the owning component calls these)
  // Creation: registers the one channel, initialises, loads the saved list, drops records already due.
  void Awake();
  // First frame: starts the push service.
  void Start();
  // Per frame: handles what the services queued, expires and clears pending records, retries analytics.
  void Update();
  void OnApplicationFocus(bool hasFocus);

  // [SECTION] Operations
  // Throws Lumora::InvalidOperationException "NotificationsManager already initialized." on a second call.
  void Initialize(const std::vector<GameNotificationChannel>& channels);
  // These throw "Must call Initialize() first." before Initialize.
  ::Platform::NotificationPtr CreateAndSendNotification(
      const std::string& title, const std::string& body, ::Platform::LocalTime deliveryTime,
      const std::string& smallIcon, const std::string& largeIcon,
      const std::map<NotificationObtainCallBack, std::string>& callbacks = {});
  PendingNotificationPtr ScheduleNotification(const ::Platform::NotificationPtr& notification);
  void CancelNotification(std::int32_t id);
  void CancelAllNotifications();
  void DismissNotification(std::int32_t id);
  void DismissAllNotifications();
  // Whether the pending notification with that id is due within 5 s of `time`; the id found, else -1.
  std::pair<bool, std::int32_t> IsActualNotifyByTime(std::string_view idText,
                                                     ::Platform::LocalTime time) const;
  void SetUserProperty(FirebaseUserProperties property, const std::string& value);
  void SetIntegrations(INotificationIntegrations* integrations) { _integrations = integrations; }

  // [SECTION] State
  // Pending callbacks for the lobby, keyed by a NotificationObtainCallBack name; the lobby removes handled
  // ones.
  std::map<std::string, std::string> NotificationData;
  Lumora::Event<PendingNotificationPtr> LocalNotificationDelivered;
  Lumora::Event<PendingNotificationPtr> LocalNotificationExpired;

  ::Platform::NotificationService* Platform() const { return _platform; }
  const std::vector<PendingNotificationPtr>& PendingNotifications() const { return _pending; }
  bool Initialized() const { return _initialized; }
  bool InForeground() const { return _inForeground; }
  OperatingMode Mode() const { return _mode; }
  bool HasDelayedOsEvent() const { return _wasDelayedOsEvent; }
  bool HasDelayedServerEvent() const { return _wasDelayedServerEvent; }

  static GameNotificationChannel DefaultChannel();

 private:
  void CheckInitialized() const;
  ::Platform::LocalTime Now() const;
  void OnForegrounding();
  void OnBackgrounding();
  ::Platform::NotificationPtr HandleLastNotification();
  void CopyCallbacks(const ::Platform::NotificationData& data);
  PendingNotificationPtr FindPending(std::optional<std::int32_t> id) const;
  std::int32_t NewNotificationId() const;
  // A handler for a service event that may fire on any thread: it queues `handle(arg)` for the next Update.
  template <typename Arg>
  std::function<void(const Arg&)> Queued(void (GameNotificationsManager::*handle)(const Arg&));
  void OnPushDependencies(const ::Platform::PushDependencyStatus& status);
  void OnPushToken(const std::string& token);
  void OnPushLink(const std::string& link);
  void OnNotificationReceived(const ::Platform::NotificationPtr& notification);
  void OnPushMessage(const ::Platform::PushMessage& message);
  void AnalyticsOsNotification(const ::Platform::NotificationPtr& opened,
                               const std::vector<PendingNotificationPtr>& loaded);
  void AnalyticsPushNotification(const ::Platform::PushMessage& message);
  void UnsubscribeServices();
  // Hands the package to analytics; false while analytics cannot take it.
  bool Offer(bool push, OsNotificationPackage& package);

  ::Platform::NotificationService* _service;
  ::Platform::PushMessagingService* _push;
  INotificationIntegrations* _integrations;
  ::Platform::Clock* _clock;
  ::Platform::DeviceInfo _device;
  std::function<const GameSettings*()> _settings;

  OperatingMode _mode;
  bool _autoBadging;
  ::Platform::NotificationService* _platform = nullptr;  // set by Initialize, released on destruction
  std::vector<PendingNotificationPtr> _pending;
  std::unique_ptr<INotificationSerializer> _serializer;
  bool _initialized = false;
  bool _inForeground = true;
  OsNotificationPackage _delayedOsEvent;
  bool _wasDelayedOsEvent = false;
  OsNotificationPackage _delayedServerEvent;
  bool _wasDelayedServerEvent = false;

  std::uint64_t _receivedToken = 0;
  std::uint64_t _messageToken = 0;
  std::uint64_t _tokenToken = 0;
  std::uint64_t _linkToken = 0;

  // Work posted by service threads, swapped out and run by Update. Service callbacks hold it weakly, so
  // one that fires after the manager is gone posts into nothing. The scratch vectors keep their capacity
  // so a steady frame allocates nothing.
  struct Inbox {
    std::mutex Mutex;
    std::vector<std::function<void()>> Items;
  };
  std::shared_ptr<Inbox> _inbox = std::make_shared<Inbox>();
  std::vector<std::function<void()>> _inboxScratch;
  std::vector<PendingNotificationPtr> _walkScratch;
};

}  // namespace Korvane::Common::Engine
