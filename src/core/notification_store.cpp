// Saved pending-notification list: JSON layout, atomic write, bounded and checked read.
#include "core/notification_store.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/file_replace.h"
#include "platform/log_output.h"

namespace Korvane::Common::Engine {
namespace {

using Json = nlohmann::json;
// Compared for equality on reading. Raising it makes files of the earlier layout load as an empty
// list with a warning; adding a required field without raising it makes them fail as damaged
// instead.
constexpr int LayoutVersion = 1;

void Warn(const std::string& message) {
  Platform::LogOutput::Log(Platform::LogType::Warning, "[NotificationFileStore] - " + message);
}

// Needs a record whose Notification is set; Serialize checks that first. Empty optional fields are
// written as null rather than left out, because FromJson reads each key with at(), which throws
// when the key is missing.
Json ToJson(const PendingNotification& record) {
  const Platform::GameNotification& n = *record.Notification;
  Json j;
  j["Reschedule"] = record.Reschedule;
  j["Id"] = n.Id ? Json(*n.Id) : Json(nullptr);
  j["Title"] = n.Title;
  j["Body"] = n.Body;
  j["Group"] = n.Group;
  j["Data"] = n.Data ? Json(*n.Data) : Json(nullptr);
  j["BadgeNumber"] = n.BadgeNumber ? Json(*n.BadgeNumber) : Json(nullptr);
  j["DeliveryTime"] = n.DeliveryTime ? Json(Platform::ToMilliseconds(*n.DeliveryTime)) : Json(nullptr);
  j["Scheduled"] = n.Scheduled;
  j["SmallIcon"] = n.SmallIcon;
  j["LargeIcon"] = n.LargeIcon;
  return j;
}

// Throws nlohmann::json::exception on a field of the wrong type.
PendingNotificationPtr FromJson(const Json& j) {
  auto notification = std::make_shared<Platform::GameNotification>();
  auto record = std::make_shared<PendingNotification>();
  record->Notification = notification;
  record->Reschedule = j.at("Reschedule").get<bool>();
  if (!j.at("Id").is_null()) notification->Id = j.at("Id").get<std::int32_t>();
  notification->Title = j.at("Title").get<std::string>();
  notification->Body = j.at("Body").get<std::string>();
  notification->Group = j.at("Group").get<std::string>();
  if (!j.at("Data").is_null()) notification->Data = j.at("Data").get<Platform::NotificationData>();
  if (!j.at("BadgeNumber").is_null()) notification->BadgeNumber = j.at("BadgeNumber").get<std::int32_t>();
  if (!j.at("DeliveryTime").is_null()) {
    // Range-checked: later code subtracts times, which a damaged value would overflow.
    const auto ms = j.at("DeliveryTime").get<std::int64_t>();
    // Both limits are themselves accepted. An unsigned number too large for int64, such as
    // 18446744073709551615, arrives here as -1 and is rejected too.
    if (ms < 0 || ms > NotificationFileStore::MaxDeliveryTimeMs) {
      throw std::out_of_range("DeliveryTime " + std::to_string(ms) + " is outside 1970..9999");
    }
    notification->DeliveryTime = Platform::FromMilliseconds(ms);
  }
  notification->Scheduled = j.at("Scheduled").get<bool>();
  notification->SmallIcon = j.at("SmallIcon").get<std::string>();
  notification->LargeIcon = j.at("LargeIcon").get<std::string>();
  return record;
}

}  // namespace

NotificationFileStore::NotificationFileStore(std::string path) : _path(std::move(path)) {}

void NotificationFileStore::Serialize(const std::vector<PendingNotificationPtr>& records) {
  Json list = Json::array();
  for (const auto& record : records) {
    // Null entries are skipped without a warning.
    if (!record || !record->Notification) continue;
    Json entry = ToJson(*record);
    // Without this trial the same exception would come from root.dump() below, outside any try,
    // and no record would be saved.
    try {
      (void)entry.dump();  // a text that is not UTF-8 cannot be written: that record alone stays out
    } catch (const Json::exception&) {
      Warn("Serialize: a notification with a text that is not UTF-8 is left out");
      continue;
    }
    list.push_back(std::move(entry));
  }
  // Both inner lists start with a string, so the library builds an object and not an array. An
  // empty list is written as well and so replaces the one saved before.
  const Json root = {{"Version", LayoutVersion}, {"Notifications", std::move(list)}};
  std::string error;
  // A failed write is only logged; the caller gets no sign of it.
  if (!Platform::ReplaceFile(_path, root.dump(), &error)) Warn("Serialize: " + error);
}

std::vector<PendingNotificationPtr> NotificationFileStore::Deserialize() {
  std::vector<PendingNotificationPtr> records;
  std::error_code ec;
  // No file is the normal case before the first save, so it is not logged.
  if (!std::filesystem::exists(_path, ec)) return records;
  const auto size = std::filesystem::file_size(_path, ec);
  // Checked before reading, so an oversized file is not loaded into memory. Exactly MaxFileBytes
  // still passes.
  if (ec || size > MaxFileBytes) {
    Warn("Deserialize: " + _path + " is unreadable or larger than " + std::to_string(MaxFileBytes) +
         " bytes");
    return records;
  }
  std::ifstream in(_path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  try {
    // An empty file ends up here as an empty text, which is a parse error and is handled as
    // damage.
    const Json root = Json::parse(text.str());
    if (root.at("Version").get<int>() != LayoutVersion) {
      Warn("Deserialize: unknown layout version in " + _path);
      return records;
    }
    for (const Json& entry : root.at("Notifications")) {
      // Catches only the std::out_of_range of the time check. The library's own out_of_range,
      // thrown for a missing key, derives from Json::exception and goes to the outer handler.
      try {
        records.push_back(FromJson(entry));
      } catch (const std::out_of_range& error) {
        Warn(std::string("Deserialize: a damaged notification is dropped: ") + error.what());
      }
    }
  } catch (const Json::exception& error) {
    Warn("Deserialize: " + _path + " is damaged: " + error.what());
    // Throws away the entries already read. A good record followed by one without "Title" gives an
    // empty list, while a good record followed by one with a bad time gives the good one.
    records.clear();
  }
  return records;
}

}  // namespace Korvane::Common::Engine
