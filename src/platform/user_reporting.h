// Stand-in for the engine's user-reporting service: a report is created with the device's metadata and
// sent with upload and download progress; the service also pings its endpoint. Nothing leaves the
// process: tests script each step (which creation or send completes, with what progress and outcome)
// and read what was sent. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

struct UserReportNamedValue {
  std::string Name;
  std::string Value;
  friend bool operator==(const UserReportNamedValue&, const UserReportNamedValue&) = default;
};

struct UserReportAttachment {
  std::string Name;
  std::string FileName;
  std::string ContentType;
  std::string Data;
};

class UserReport {
 public:
  std::string ProjectIdentifier;
  std::string Summary;
  std::vector<UserReportNamedValue> DeviceMetadata;
  std::vector<UserReportNamedValue> Fields;
  std::vector<UserReportNamedValue> Dimensions;
  std::vector<UserReportAttachment> Attachments;

  // The value of the first metadata entry of that name; fallback when none.
  std::string Metadata(const std::string& name, const std::string& fallback) const;
};

class UserReportingService {
 public:
  enum class Transport : std::int32_t { Default = 0, Async = 1 };
  struct Client {
    bool IsSelfReporting = false;
    bool SendEventsToAnalytics = false;
  };
  using CreateCallback = std::function<void(std::shared_ptr<UserReport>)>;
  using ProgressCallback = std::function<void(float upload, float download)>;
  using SendCallback = std::function<void(bool success, std::shared_ptr<UserReport>)>;

  static UserReportingService& Instance();

  // [SECTION] The service as the game uses it
  void Configure(Transport transport);
  bool IsAsyncTransportAvailable() const { return _asyncAvailable; }
  // The project the reports and pings belong to; empty while not configured.
  std::string ProjectIdentifier;
  Client& CurrentClient() { return _client; }
  void CreateUserReport(CreateCallback onCreated);
  void SendUserReport(std::shared_ptr<UserReport> report, ProgressCallback onProgress, SendCallback onDone);
  // Posts the body with the content type to the project's ping endpoint; the answer is not reported.
  void Ping(const std::string& body, const std::string& contentType);
  // The per-frame update of the service's client.
  void Update() { ++_updates; }

  // [SECTION] Scripting (tests)
  struct Sent {
    std::shared_ptr<UserReport> Report;
    ProgressCallback OnProgress;
    SendCallback OnDone;
  };
  struct PingRecord {
    std::string ProjectIdentifier;
    std::string Body;
    std::string ContentType;
  };
  std::vector<UserReportNamedValue> DeviceMetadataForTests{{"Platform", "Linux"}, {"Version", "1.0.5"}};
  void SetAsyncTransportAvailable(bool available) { _asyncAvailable = available; }
  Transport ConfiguredTransport() const { return _transport; }
  int ConfigureCount() const { return _configured; }
  int UpdateCount() const { return _updates; }
  std::size_t PendingCreates() const { return _creates.size(); }
  const std::vector<PingRecord>& Pings() const { return _pings; }
  std::vector<Sent>& Sends() { return _sends; }
  // Completes the oldest pending creation with a report holding the device metadata.
  void CompleteCreate();
  // Reports progress, or completes, the oldest pending send.
  void ProgressSend(float upload, float download);
  void CompleteSend(bool success);
  void ResetForTests();

 private:
  std::vector<CreateCallback> _creates;
  std::vector<Sent> _sends;
  std::vector<PingRecord> _pings;
  Client _client;
  Transport _transport = Transport::Default;
  bool _asyncAvailable = true;
  int _configured = 0;
  int _updates = 0;
};

}  // namespace Platform
