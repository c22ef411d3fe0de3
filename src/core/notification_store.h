// Saved list of pending local notifications ("notifications.bin" in the persistent data folder): written
// when the game goes to the background, read when it comes back. JSON inside, written atomically. Main
// thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/notification_service.h"

namespace Korvane::Common::Engine {

// A notification the game keeps track of, and whether it is to be scheduled again after a restart.
struct PendingNotification {
  Platform::NotificationPtr Notification;
  bool Reschedule = false;
};
using PendingNotificationPtr = std::shared_ptr<PendingNotification>;

class INotificationSerializer {
 public:
  virtual ~INotificationSerializer() = default;
  virtual void Serialize(const std::vector<PendingNotificationPtr>& records) = 0;
  // The saved list; empty when nothing was saved or the saved copy is unreadable (logged).
  virtual std::vector<PendingNotificationPtr> Deserialize() = 0;
};

class NotificationFileStore final : public INotificationSerializer {
 public:
  static constexpr std::size_t MaxFileBytes = 1 << 20;  // a pending list is a few records; more is damage
  // A stored delivery time outside 1970-01-01..9999-12-31 (Unix ms) is damage: that record is dropped.
  static constexpr std::int64_t MaxDeliveryTimeMs = 253402300799999;

  explicit NotificationFileStore(std::string path);

  void Serialize(const std::vector<PendingNotificationPtr>& records) override;
  std::vector<PendingNotificationPtr> Deserialize() override;
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
};

}  // namespace Korvane::Common::Engine
