// Battle results upload. Main thread only.
#include "network/network_battle_profile_api.h"

#include <cmath>
#include <exception>
#include <memory>

#include "core/battle_server_environment.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "messaging/json_serializer.h"
#include "network/network_manager_settings.h"
#include "platform/clock.h"
#include "platform/web_request.h"
#include "platform/web_request_task.h"

namespace Korvane::Network {

using Lumora::Utils::Logger::Debug;

namespace {

// Counts an upload as pending for as long as its coroutine runs.
class PendingScope {
 public:
  // The counter is shared, not a plain reference to a member, because a running upload may outlive
  // the API object that started it.
  explicit PendingScope(std::shared_ptr<std::size_t> count) : _count(std::move(count)) { ++*_count; }
  // Runs however the coroutine ends, so the early returns for a missing key, an error or a
  // time-out also lower the count.
  ~PendingScope() { --*_count; }
  // A copy would lower the count twice for one upload.
  PendingScope(const PendingScope&) = delete;
  PendingScope& operator=(const PendingScope&) = delete;

 private:
  std::shared_ptr<std::size_t> _count;
};

double RealNow() {
  return Platform::Clock::Default().RealtimeSinceStartup();
}

}  // namespace

NetworkBattleProfileApi::NetworkBattleProfileApi() : NetworkBattleProfileApi(Settings{}) {}

NetworkBattleProfileApi::NetworkBattleProfileApi(Settings settings)
    : NetworkBattleProfileApi(settings, Platform::WebRequestManager::Default()) {}

// Keeps only a pointer to the manager, which must therefore outlive this object and the uploads it
// starts.
NetworkBattleProfileApi::NetworkBattleProfileApi(Settings settings, Platform::WebRequestManager& manager)
    : _settings(settings), _manager(&manager) {}

// The uid goes out as a string, so a JSON reader that holds numbers as doubles cannot round a
// large one. The results are already JSON and are inserted without quotes: uid 42 gives "Uid":"42"
// followed by the Data object.
std::string NetworkBattleProfileApi::BuildBody(std::uint64_t uid, const Battle::BattleResults& results) {
  Lumora::AsyncApi::JsonSerializer serializer;
  serializer.StartMessage();
  results.Save(serializer);
  return "{\n\"Uid\":\"" + std::to_string(uid) + "\",\n\"Data\": " + serializer.ToString(true) + " }";
}

// Returns the reply bytes, or an empty vector on failure, after logging the reason. A successful
// but empty reply looks the same to the caller. The results are read only while the body is built,
// before the first co_await.
Platform::Task<std::vector<std::uint8_t>> NetworkBattleProfileApi::ApplyResultsAsync(
    std::uint64_t uid, const Battle::BattleResults& results) {
  PendingScope pending(_pending);
  // Copied: the coroutine may outlive this object.
  const Settings settings = _settings;
  // Taken before the first suspension, so that nothing after it needs this object.
  Platform::WebRequestManager& manager = *_manager;
  Debug::Log(Lumora::Utils::Logger::Modules::Network,
             Lumora::StringFormat("[NetworkBattleProfileApi] - ApplyResultsAsync for uid:{0}", uid));
  std::shared_ptr<Platform::WebRequest> request;
  double started = 0;
  try {
    const std::optional<std::string>& key = Common::Core::Environment::BattleResultsKey;
    // Without a key no request is made at all: the error is logged and the caller gets the empty
    // result at once.
    if (!key || key->empty()) {
      Debug::LogError(
          Lumora::StringFormat("[NetworkBattleProfileApi] - ApplyResultsAsync: no battle results key ({0}) "
                               "set, the results of uid "
                               "{1} are not sent",
                               Common::Core::Environment::BattleResultsKeyName, uid));
      co_return std::vector<std::uint8_t>{};
    }
    // Read at call time: the init data may have moved the profile server since the last upload.
    const std::string url = NetworkManagerSettings::ProfileServerHost() + std::string(ResultsPath);
    std::string body = BuildBody(uid, results);
    Debug::Log(Lumora::Utils::Logger::Modules::Network,
               Lumora::StringFormat("[NetworkBattleProfileApi] - ApplyResultsAsync for uid:{0} send to: {1}",
                                    uid, url));
    request = Platform::WebRequest::Post(url, std::move(body), "application/json");
    request->SetRequestHeader(std::string(ResultsKeyHeader), *key);
    // The request takes whole seconds, so the limit is rounded up: 2.5 becomes 3. A plain cast
    // would give 2 and end the transfer before the limit kept below.
    request->SetTimeout(static_cast<int>(std::ceil(settings.TimeoutSeconds)));
    // Taken last, so the time spent on building the body does not count towards the limit.
    started = RealNow();
  } catch (const std::exception& error) {
    Debug::LogException(error);
    co_return std::vector<std::uint8_t>{};
  }

  std::shared_ptr<Platform::WebRequest> done;
  try {
    Platform::Task<std::shared_ptr<Platform::WebRequest>> sending =
        Platform::SendWebRequestAsync(request, manager);
    // The engine's own time-out runs on the wall clock; this one on the platform clock, so it also holds
    // when a transfer stalls inside the library.
    const double timeout = settings.TimeoutSeconds;
    // Ends when the transfer is complete or the limit is reached, whichever comes first. The
    // condition refers to the local task, which stays in this coroutine's frame while it is
    // awaited.
    Platform::Task<void> bounded = Platform::WaitUntil(
        [&sending, started, timeout] { return sending.IsCompleted() || RealNow() - started >= timeout; });
    co_await bounded;
    // An aborted transfer is still awaited, so its task is finished before it goes out of scope,
    // and the result is handled below like other failures.
    if (!sending.IsCompleted()) request->Abort();
    done = co_await sending;
  } catch (const std::exception& error) {
    Debug::LogException(error);
    co_return std::vector<std::uint8_t>{};
  }

  const auto elapsedMs = static_cast<std::int64_t>(std::llround((RealNow() - started) * 1000.0));
  // Stays empty on success; a text here decides the outcome further down.
  std::string failure;
  if (!done->IsSuccess()) {
    // Falls back to the name of the result when the request gives no error text.
    failure = done->Error().empty() ? std::string(Platform::ToString(done->Result())) : done->Error();
    // Time is measured again, so a failure at or past the limit is reported as a time-out with the
    // original error in brackets, and an earlier one, such as a refused connect, keeps its own
    // text.
    if (RealNow() - started >= settings.TimeoutSeconds)
      failure =
          "no answer within " + Lumora::StringFormat("{0}", settings.TimeoutSeconds) + " s (" + failure + ")";
  } else if (done->DownloadedBytes() > MaxReplyBytes) {
    // A reply over the limit counts as a failure as a whole; it is not cut to fit, since the
    // caller could not tell a shortened reply from a full one.
    failure =
        Lumora::StringFormat("the reply of {0} bytes does not fit the battle message ({1} bytes at most)",
                             done->DownloadedBytes(), MaxReplyBytes);
  }
  if (!failure.empty()) {
    Debug::LogError(Lumora::StringFormat(
        "[NetworkBattleProfileApi] - ApplyResultsAsync: Result: Error.   Time spend {0}\n{1}", elapsedMs,
        failure));
    co_return std::vector<std::uint8_t>{};
  }
  Debug::Log(Lumora::Utils::Logger::Modules::Network,
             Lumora::StringFormat(
                 "[NetworkBattleProfileApi] - ApplyResultsAsync: Result: OK.   Time spend {0}", elapsedMs));
  // The reference stays valid because done keeps the request alive. The bytes are copied one by
  // one without a terminating zero.
  const std::string& text = done->Text();
  co_return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace Korvane::Network
