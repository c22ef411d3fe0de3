// User-reporting service stand-in; see user_reporting.h. Main thread only.
#include "platform/user_reporting.h"

#include <utility>

namespace Platform {

// Queues report creations and sends and holds them until a script call moves them on, oldest
// first. Creating or sending only appends the callbacks; the completion methods take the front
// entry out of its queue before calling back, so a callback may queue further work. On an empty
// queue they do nothing. Pings are recorded with the project identifier held at that moment.
std::string UserReport::Metadata(const std::string& name, const std::string& fallback) const {
  for (const UserReportNamedValue& entry : DeviceMetadata)
    if (entry.Name == name) return entry.Value;
  return fallback;
}

UserReportingService& UserReportingService::Instance() {
  static UserReportingService service;
  return service;
}

void UserReportingService::Configure(Transport transport) {
  _transport = transport;
  ++_configured;
}

void UserReportingService::CreateUserReport(CreateCallback onCreated) {
  _creates.push_back(std::move(onCreated));
}

void UserReportingService::SendUserReport(std::shared_ptr<UserReport> report, ProgressCallback onProgress,
                                          SendCallback onDone) {
  _sends.push_back({std::move(report), std::move(onProgress), std::move(onDone)});
}

void UserReportingService::Ping(const std::string& body, const std::string& contentType) {
  _pings.push_back({ProjectIdentifier, body, contentType});
}

void UserReportingService::CompleteCreate() {
  if (_creates.empty()) return;
  CreateCallback callback = std::move(_creates.front());
  _creates.erase(_creates.begin());
  auto report = std::make_shared<UserReport>();
  report->ProjectIdentifier = ProjectIdentifier;
  report->DeviceMetadata = DeviceMetadataForTests;
  if (callback) callback(std::move(report));
}

void UserReportingService::ProgressSend(float upload, float download) {
  // The entry stays at the front, so progress can be reported repeatedly before CompleteSend
  // removes it.
  if (!_sends.empty() && _sends.front().OnProgress) _sends.front().OnProgress(upload, download);
}

void UserReportingService::CompleteSend(bool success) {
  if (_sends.empty()) return;
  Sent sent = std::move(_sends.front());
  _sends.erase(_sends.begin());
  if (sent.OnDone) sent.OnDone(success, sent.Report);
}

// Assigning a fresh service also resets the public project identifier and device metadata;
// callbacks still queued are destroyed without being called.
void UserReportingService::ResetForTests() {
  *this = UserReportingService();
}

}  // namespace Platform
