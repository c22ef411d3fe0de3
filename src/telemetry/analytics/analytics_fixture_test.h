// Test fixture of the analytics client: temporary preferences and data folder, a local HTTPS collector
// on 127.0.0.1 that checks, unzips and parses every body, a scripted game data provider, and frame pumping
// over the process clock. Include from *_test.cpp only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/logger.h"
#include "telemetry/analytics/analytics.h"
#include "telemetry/analytics/pulsegrid_integration.h"
#include "integrations/apps_flyer_integration.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/hardware_info.h"
#include "platform/preferences.h"
#include "platform/reachability.h"
#include "platform/scene.h"
#include "platform/task_scheduler.h"
#include "platform/web_request_test_server.h"

namespace Korvane::Integrations::Testing {

// Inflates one gzip stream; empty on a broken stream.
inline std::string Gunzip(std::string_view data) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return {};
  std::string out;
  char buffer[16384];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    rc = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  inflateEnd(&stream);
  return rc == Z_STREAM_END ? out : std::string();
}

// One POST the collector received, decoded.
struct ReceivedEvent {
  std::string Path;
  std::string ContentType;
  bool PrefixOk = false;  // 01 00 02 00 00 00, then the gzip length that matches the body
  std::string Envelope;   // the unzipped envelope text
  nlohmann::ordered_json EnvelopeJson;
  std::string Name;
  std::vector<std::pair<nlohmann::json, std::string>> Records;  // (Subevent, Data text) in order
  int Status = 200;

  // The main record's JSON text and parsed form.
  const std::string& MainText() const { return Records.at(0).second; }
  nlohmann::ordered_json Main() const { return nlohmann::ordered_json::parse(MainText()); }
};

inline ReceivedEvent Decode(const std::string& path, const std::string& contentType,
                            const std::string& body) {
  ReceivedEvent event;
  event.Path = path;
  event.ContentType = contentType;
  if (body.size() >= 10) {
    auto le32 = [&](std::size_t at) {
      std::uint32_t v = 0;
      for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(body[at + i])) << (8 * i);
      return v;
    };
    event.PrefixOk = body[0] == 1 && body[1] == 0 && le32(2) == 2 && le32(6) == body.size() - 10;
    event.Envelope = Gunzip(std::string_view(body).substr(10));
  }
  event.EnvelopeJson = nlohmann::ordered_json::parse(event.Envelope, nullptr, false);
  if (event.EnvelopeJson.is_object()) {
    event.Name = event.EnvelopeJson.value("event", "");
    const auto request = nlohmann::json::parse(event.EnvelopeJson.value("request", ""), nullptr, false);
    if (request.is_object() && request.contains("Records") && request["Records"].is_array()) {
      for (const auto& record : request["Records"]) {
        event.Records.emplace_back(record["Subevent"],
                                   record["Data"].is_string() ? record["Data"].get<std::string>() : "");
      }
    }
  }
  return event;
}

// An HTTPS analytics collector on 127.0.0.1; answers each POST with the scripted status (200 by default).
class TestCollector {
 public:
  TestCollector() {
    _https.Server().Post("/event/receive.v2", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(_mutex);
      ReceivedEvent event = Decode(req.path, req.get_header_value("Content-Type"), req.body);
      const int index = static_cast<int>(_events.size());
      event.Status = _status ? _status(index, event) : 200;
      res.status = event.Status;
      res.set_content("ok", "text/plain");
      _events.push_back(std::move(event));
    });
    _https.Start();
  }

  std::string Host() const { return "https://127.0.0.1:" + std::to_string(_https.Port()); }
  // status(index of the request, decoded event) → HTTP status.
  void SetStatus(std::function<int(int, const ReceivedEvent&)> status) {
    std::lock_guard lock(_mutex);
    _status = std::move(status);
  }
  std::vector<ReceivedEvent> Events() const {
    std::lock_guard lock(_mutex);
    return _events;
  }
  std::size_t Count() const {
    std::lock_guard lock(_mutex);
    return _events.size();
  }
  // Names of the events answered with a status below 400.
  std::vector<std::string> DeliveredNames() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> names;
    for (const auto& e : _events) {
      if (e.Status < 400) names.push_back(e.Name);
    }
    return names;
  }
  void Stop() { _https.Stop(); }

 private:
  mutable std::mutex _mutex;
  std::vector<ReceivedEvent> _events;
  std::function<int(int, const ReceivedEvent&)> _status;
  ::Platform::Testing::TestHttpsServer _https;
};

// A provider with plain values that tests change.
class FakeProvider : public IGameDataProvider {
 public:
  using Slice = PulsegridDataModel::UserProgressSlicePackage;
  PulsegridDataModel::Common::UserProgressSection Progress{7, 3, 0};
  PulsegridDataModel::Common::UserSection User{
      std::string(), std::nullopt, std::string("install"), 42, std::string("UGxheWVy"), std::string("af-id")};
  bool Online = true;
  bool Fps = true;
  std::string Name = "UGxheWVy";
  Slice::LootboxesSection Lootboxes;

  UserProgressSection GetUserProgress(std::int64_t) override { return Progress; }
  UserSection GetUser(std::int64_t) override { return User; }
  Slice::ResourcesSection GetUserResources() override { return {100, 5, 1, 2, 3, 4, 0, 6, 7}; }
  Slice::LootboxesSection GetUserLootboxes(const std::string&) override { return Lootboxes; }
  Slice::StatisticsSection GetUserStatistics() override { return {}; }
  Slice::ProgressSection GetUserTotalProgress() override { return {}; }
  Slice::SettingsSection GetUserSettings() override { return {}; }
  Slice::ContractsSection GetUserContracts(const std::string&) override { return {}; }
  Slice::ArsenalSection GetUserArsenal(const std::string&) override { return {}; }
  Slice::AbilitiesSection GetUserAbilities(const std::string&) override {
    return {Slice::AbilitiesSection{{}}};
  }
  Slice::AuthSection GetUserAuth() override { return {}; }
  std::string GetQualitySetting() override { return "High"; }
  std::string GetUserCharacter() override { return "commando"; }
  std::string GetLanguage() override { return "English"; }
  bool IsOnline() override { return Online; }
  std::uint64_t GetUserId() override { return 42; }
  std::uint16_t GetGDVersion() override { return 17; }
  bool CollectFpsActive() override { return Fps; }
  bool IsProfileServer() override { return false; }
  std::string PlayerName() override { return Name; }
};

class AnalyticsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("analytics_") + info->test_suite_name() + "_" + info->name() + "_" +
                       std::to_string(::getpid());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    _dir = std::filesystem::path(KORVANE_TEST_TMP) / name;
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    ::Platform::Preferences::SetFilePath((_dir / "preferences.json").string());
    ::Platform::Folders::SetPersistentDataPath(_dir.string());
    ResetAll();
    // One send at a time: the collector then sees the events in the order they were sent.
    PulsegridIntegration::Settings().MaxSendsInFlight = 1;
    ::Platform::Testing::TestHttpsServer::TrustIn(::Platform::WebRequestManager::Default());
    Analytics::SetPulsegridAnalyticsHost(_collector.Host());
  }

  void TearDown() override {
    ::Platform::SceneManager::ResetMainForTests();
    ResetAll();
    ::Platform::Preferences::ResetForTests();
    ::Platform::Folders::ResetForTests();
    std::filesystem::remove_all(_dir);
  }

  static void ResetAll() {
    ::Platform::TaskScheduler::Main().Reset();
    ::Platform::WebRequestManager::ResetDefaultForTests();
    PulsegridIntegration::Internal::ResetForTests();
    Analytics::FPS::Internal::ResetForTests();
    AppsFlyerIntegration::Internal::ResetForTests();
    ::Platform::Application::ResetForTests();
    ::Platform::Reachability::ResetForTests();
    ::Platform::HardwareInfo::ResetForTests();
    ::Platform::Clock::ResetDefault();
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
  }

  // Creates the client component and runs its first frame.
  PulsegridIntegration* CreateClient() {
    auto* object =
        ::Platform::GameObject::Create("Pulsegrid", &::Platform::SceneManager::Main().ActiveScene());
    auto* client = object->AddComponent<PulsegridIntegration>();
    Frame();
    return client;
  }

  // One frame of the process loop after collecting finished requests.
  static void Frame(double seconds = 0.02) {
    ::Platform::WebRequestManager::Default().WaitAndPoll(5);
    ::Platform::FrameLoop::Main().StepFrame(seconds);
  }

  // Frames until the predicate holds or about 10 s of socket waiting passed; false on the limit.
  static bool PumpUntil(const std::function<bool()>& done, int maxRounds = 500) {
    for (int i = 0; i < maxRounds; ++i) {
      if (done()) return true;
      ::Platform::WebRequestManager::Default().WaitAndPoll(20);
      ::Platform::FrameLoop::Main().StepFrame(0.02);
    }
    return done();
  }
  // Frames until no send is in flight and the collector saw at least count requests.
  bool WaitForEvents(std::size_t count) {
    return PumpUntil(
        [&] { return _collector.Count() >= count && PulsegridIntegration::Internal::SendsInFlight() == 0; });
  }

  // The events after the two install events (install_client, hardware), once count of them were sent.
  std::vector<ReceivedEvent> SentAfterInstall(std::size_t count) {
    EXPECT_TRUE(WaitForEvents(2 + count));
    for (int i = 0; i < 3; ++i) Frame();
    auto events = _collector.Events();
    events.erase(events.begin(), events.begin() + std::min<std::ptrdiff_t>(2, std::ssize(events)));
    return events;
  }

  std::string CachePath() const { return (_dir / "pulsegrid").string(); }
  std::vector<std::string> CacheLines() const {
    std::vector<std::string> lines;
    std::ifstream file(CachePath());
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path _dir;
  TestCollector _collector;
  FakeProvider _provider;
};

}  // namespace Korvane::Integrations::Testing
