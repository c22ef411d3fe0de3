// Stand-ins for the local notification platform and the push messaging service.
#include "platform/notification_service.h"

#include <algorithm>

namespace Platform {

// [SECTION] NotificationService

void NotificationService::RegisterChannel(const DeviceNotificationChannel& channel) {
  std::lock_guard lock(_mutex);
  for (auto& existing : _channels) {
    if (existing.Id == channel.Id) {
      existing = channel;
      return;
    }
  }
  _channels.push_back(channel);
}

void NotificationService::SetDefaultChannel(std::string channelId) {
  std::lock_guard lock(_mutex);
  _defaultChannel = std::move(channelId);
}

NotificationPtr NotificationService::CreateNotification() {
  std::lock_guard lock(_mutex);
  if (!_createsNotifications) return nullptr;
  return std::make_shared<GameNotification>();
}

void NotificationService::ScheduleNotification(const NotificationPtr& notification) {
  if (notification == nullptr) return;
  std::lock_guard lock(_mutex);
  if (!notification->Id) notification->Id = _nextId++;
  notification->Scheduled = true;
  const std::int32_t id = *notification->Id;
  std::erase_if(_scheduled, [id](const GameNotification& n) { return n.Id == id; });
  _scheduled.push_back(*notification);
}

void NotificationService::CancelNotification(std::int32_t id) {
  std::lock_guard lock(_mutex);
  _cancelled.push_back(id);
  std::erase_if(_scheduled, [id](const GameNotification& n) { return n.Id == id; });
}

void NotificationService::CancelAllScheduledNotifications() {
  std::lock_guard lock(_mutex);
  ++_cancelAllCount;
  _scheduled.clear();
}

void NotificationService::DismissNotification(std::int32_t id) {
  std::lock_guard lock(_mutex);
  _dismissed.push_back(id);
  std::erase_if(_displayed, [id](const GameNotification& n) { return n.Id == id; });
}

void NotificationService::DismissAllDisplayedNotifications() {
  std::lock_guard lock(_mutex);
  ++_dismissAllCount;
  _displayed.clear();
}

void NotificationService::OnForeground() {
  std::lock_guard lock(_mutex);
  _inForeground = true;
}

void NotificationService::OnBackground() {
  std::lock_guard lock(_mutex);
  _inForeground = false;
}

NotificationPtr NotificationService::GetLastNotification() const {
  std::lock_guard lock(_mutex);
  return _lastNotification;
}

void NotificationService::SetCreatesNotifications(bool creates) {
  std::lock_guard lock(_mutex);
  _createsNotifications = creates;
}

void NotificationService::SetLastNotification(NotificationPtr notification) {
  std::lock_guard lock(_mutex);
  _lastNotification = std::move(notification);
}

void NotificationService::Deliver(const NotificationPtr& notification) {
  if (notification == nullptr) return;
  {
    std::lock_guard lock(_mutex);
    if (notification->Id) {
      const std::int32_t id = *notification->Id;
      std::erase_if(_scheduled, [id](const GameNotification& n) { return n.Id == id; });
    }
    _displayed.push_back(*notification);
  }
  _received.Raise(notification);
}

std::vector<GameNotification> NotificationService::ScheduledNotifications() const {
  std::lock_guard lock(_mutex);
  return _scheduled;
}
std::vector<GameNotification> NotificationService::DisplayedNotifications() const {
  std::lock_guard lock(_mutex);
  return _displayed;
}
bool NotificationService::IsScheduled(std::int32_t id) const {
  std::lock_guard lock(_mutex);
  return std::any_of(_scheduled.begin(), _scheduled.end(),
                     [id](const GameNotification& n) { return n.Id == id; });
}
std::vector<std::int32_t> NotificationService::CancelledIds() const {
  std::lock_guard lock(_mutex);
  return _cancelled;
}
std::vector<std::int32_t> NotificationService::DismissedIds() const {
  std::lock_guard lock(_mutex);
  return _dismissed;
}
int NotificationService::CancelAllCount() const {
  std::lock_guard lock(_mutex);
  return _cancelAllCount;
}
int NotificationService::DismissAllCount() const {
  std::lock_guard lock(_mutex);
  return _dismissAllCount;
}
std::vector<DeviceNotificationChannel> NotificationService::Channels() const {
  std::lock_guard lock(_mutex);
  return _channels;
}
std::string NotificationService::DefaultChannel() const {
  std::lock_guard lock(_mutex);
  return _defaultChannel;
}
bool NotificationService::InForeground() const {
  std::lock_guard lock(_mutex);
  return _inForeground;
}

// [SECTION] PushMessagingService

std::string ToString(PushDependencyStatus status) {
  switch (status) {
    case PushDependencyStatus::Available:
      return "Available";
    case PushDependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case PushDependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case PushDependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case PushDependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return std::to_string(static_cast<std::int32_t>(status));
}

void PushMessagingService::CheckDependencies(const DependencyCallback& done) {
  PushDependencyStatus status;
  {
    std::lock_guard lock(_mutex);
    status = _status;
  }
  if (done) done(status);
}

void PushMessagingService::SetUserProperty(std::string name, std::string value) {
  std::lock_guard lock(_mutex);
  _userProperties[std::move(name)] = std::move(value);
}

void PushMessagingService::SetDependencyStatus(PushDependencyStatus status) {
  std::lock_guard lock(_mutex);
  _status = status;
}

std::map<std::string, std::string> PushMessagingService::UserProperties() const {
  std::lock_guard lock(_mutex);
  return _userProperties;
}

}  // namespace Platform
