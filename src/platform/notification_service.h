// Stand-ins for the device's local notification platform and the push messaging service. They record
// what the program scheduled, cancelled and dismissed, and let tests (or a host) deliver notifications,
// push messages, registration tokens and links. Any thread: events are raised on the caller's thread,
// as the real services raise them on threads of their own choosing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_info.h"

namespace Platform {

using NotificationData = std::map<std::string, std::string>;

// [SECTION] Handler lists

// Subscribers of one service event. A raise holds the list's lock while it calls the handlers, so once
// Unsubscribe returns the handler is not running and never runs again. Handlers must not subscribe or
// unsubscribe from inside a call.
template <typename Arg>
class ServiceEvent {
 public:
  using Handler = std::function<void(const Arg&)>;

  std::uint64_t Subscribe(Handler handler) {
    std::lock_guard lock(_mutex);
    _handlers.emplace_back(++_lastToken, std::move(handler));
    return _lastToken;
  }
  void Unsubscribe(std::uint64_t token) {
    std::lock_guard lock(_mutex);
    std::erase_if(_handlers, [token](const auto& entry) { return entry.first == token; });
  }
  void Raise(const Arg& arg) {
    std::lock_guard lock(_mutex);
    for (auto& entry : _handlers) entry.second(arg);
  }
  std::size_t Count() const {
    std::lock_guard lock(_mutex);
    return _handlers.size();
  }

 private:
  mutable std::mutex _mutex;
  std::vector<std::pair<std::uint64_t, Handler>> _handlers;
  std::uint64_t _lastToken = 0;
};

// [SECTION] Local notifications

enum class NotificationImportance : std::int32_t { None = 0, Low = 2, Default = 3, High = 4 };
enum class NotificationVisibility : std::int32_t { Secret = -1, Private = 0, Public = 1 };

// A channel as the device keeps it.
struct DeviceNotificationChannel {
  std::string Id;
  std::string Name;
  std::string Description;
  NotificationImportance Importance = NotificationImportance::Default;
  bool CanBypassDnd = false;
  bool CanShowBadge = true;
  bool EnableLights = false;
  bool EnableVibration = true;
  NotificationVisibility LockScreenVisibility = NotificationVisibility::Public;
  std::vector<std::int64_t> VibrationPattern;  // milliseconds, off/on pairs; empty: the device's default
};

// A notification of the platform. Shared between the program and the platform: scheduling marks it.
struct GameNotification {
  std::optional<std::int32_t> Id;  // the platform gives one on scheduling when it has none
  std::string Title;
  std::string Body;
  std::string Group;
  std::optional<NotificationData> Data;
  std::optional<std::int32_t> BadgeNumber;
  std::optional<LocalTime> DeliveryTime;  // none: shown at once
  bool Scheduled = false;
  std::string SmallIcon;
  std::string LargeIcon;
};

using NotificationPtr = std::shared_ptr<GameNotification>;

class NotificationService {
 public:
  NotificationService() = default;
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;

  // [Program side]
  void RegisterChannel(const DeviceNotificationChannel& channel);  // same id replaces
  void SetDefaultChannel(std::string channelId);
  // A new empty notification, or nullptr when the device makes none (SetCreatesNotifications(false)).
  NotificationPtr CreateNotification();
  // Gives the notification an id when it has none, marks it scheduled and keeps a copy of it as the device
  // would (a later change to the program's object does not reach the device). Null is ignored.
  void ScheduleNotification(const NotificationPtr& notification);
  void CancelNotification(std::int32_t id);
  void CancelAllScheduledNotifications();
  void DismissNotification(std::int32_t id);
  void DismissAllDisplayedNotifications();
  void OnForeground();
  void OnBackground();
  // The notification the game was last opened from, or nullptr.
  NotificationPtr GetLastNotification() const;
  // Raised on the delivering thread with the delivered notification.
  ServiceEvent<NotificationPtr>& NotificationReceived() { return _received; }

  // [Device side: tests and hosts]
  void SetCreatesNotifications(bool creates);
  void SetLastNotification(NotificationPtr notification);
  // Moves the scheduled copy with the notification's id (if any) to the displayed list and raises
  // NotificationReceived with the given notification.
  void Deliver(const NotificationPtr& notification);

  std::vector<GameNotification> ScheduledNotifications() const;
  std::vector<GameNotification> DisplayedNotifications() const;
  bool IsScheduled(std::int32_t id) const;
  std::vector<std::int32_t> CancelledIds() const;
  std::vector<std::int32_t> DismissedIds() const;
  int CancelAllCount() const;
  int DismissAllCount() const;
  std::vector<DeviceNotificationChannel> Channels() const;
  std::string DefaultChannel() const;
  bool InForeground() const;

 private:
  mutable std::mutex _mutex;
  std::vector<DeviceNotificationChannel> _channels;
  std::string _defaultChannel;
  std::vector<GameNotification> _scheduled;
  std::vector<GameNotification> _displayed;
  std::vector<std::int32_t> _cancelled;
  std::vector<std::int32_t> _dismissed;
  int _cancelAllCount = 0;
  int _dismissAllCount = 0;
  bool _createsNotifications = true;
  bool _inForeground = true;
  std::int32_t _nextId = 1;
  NotificationPtr _lastNotification;
  ServiceEvent<NotificationPtr> _received;
};

// [SECTION] Push messages

enum class PushDependencyStatus : std::int32_t {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableMissing = 2,
  UnavailableUpdateRequired = 3,
  UnavailableOther = 4,
};
std::string ToString(PushDependencyStatus status);

struct PushNotificationPart {
  std::string Title;
  std::string Body;
  std::string BodyLocalizationKey;
  std::vector<std::string> BodyLocalizationArgs;
};

struct PushMessage {
  std::string MessageId;
  std::string MessageType;
  std::string From;
  std::string To;
  std::int32_t TimeToLive = 0;      // seconds
  bool NotificationOpened = false;  // the game was opened from this message
  NotificationData Data;
  std::optional<PushNotificationPart> Notification;
  std::optional<std::int64_t> SentTimeUnixMs;  // UTC
};

class PushMessagingService {
 public:
  using DependencyCallback = std::function<void(PushDependencyStatus)>;

  PushMessagingService() = default;
  PushMessagingService(const PushMessagingService&) = delete;
  PushMessagingService& operator=(const PushMessagingService&) = delete;

  // Answers with the configured status on the calling thread (a real service answers on a worker).
  void CheckDependencies(const DependencyCallback& done);
  ServiceEvent<PushMessage>& MessageReceived() { return _message; }
  ServiceEvent<std::string>& TokenReceived() { return _token; }
  ServiceEvent<std::string>& LinkReceived() { return _link; }  // the link's address text
  // User property of the service's analytics.
  void SetUserProperty(std::string name, std::string value);

  // [Service side: tests and hosts]
  void SetDependencyStatus(PushDependencyStatus status);
  void DeliverMessage(const PushMessage& message) { _message.Raise(message); }
  void DeliverToken(const std::string& token) { _token.Raise(token); }
  void DeliverLink(const std::string& url) { _link.Raise(url); }
  std::map<std::string, std::string> UserProperties() const;

 private:
  mutable std::mutex _mutex;
  PushDependencyStatus _status = PushDependencyStatus::Available;
  std::map<std::string, std::string> _userProperties;
  ServiceEvent<PushMessage> _message;
  ServiceEvent<std::string> _token;
  ServiceEvent<std::string> _link;
};

}  // namespace Platform
