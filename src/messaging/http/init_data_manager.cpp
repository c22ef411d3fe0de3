// Init data fetch with fallback and throttle. Its lines go to the engine's log directly. Main thread only.
#include "messaging/http/init_data_manager.h"

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "framework/config/guid.h"
#include "integrations/analytics_ids.h"
#include "platform/clock.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/run_seed.h"
#include "platform/web_request.h"

namespace Korvane::Network {

namespace {

constexpr const char* InitTimeoutKey = "INIT_TIMEOUT";

struct ManagerState {
  std::shared_ptr<InitData> LastInitData;
  // Game time of the last request's start; far in the past until the first one.
  float LastInitDataRequestTime = std::numeric_limits<float>::lowest();
  InitDataSettings Settings;
};

ManagerState& State() {
  static ManagerState state;
  return state;
}

void Log(std::string_view message) {
  Platform::LogOutput::Log(Platform::LogType::Log, message);
}
void LogWarning(std::string_view message) {
  Platform::LogOutput::Log(Platform::LogType::Warning, message);
}

// A new random id in the 8-4-4-4-12 hex form; it only defeats caches.
std::string NewRequestId() {
  static std::mt19937_64 random{Platform::RunSeed::For("InitData.RequestId")};
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 8) {
    const std::uint64_t value = random();
    for (std::size_t b = 0; b < 8; ++b) bytes[i + b] = static_cast<std::uint8_t>(value >> (8 * b));
  }
  return Lumora::Guid(bytes).ToString();
}

struct FetchOutcome {
  bool Success = false;
  std::string Text;
  std::string Error;
};

// One GET with the time-out measured on the platform clock's real time, checked once per frame.
Platform::Task<FetchOutcome> Fetch(std::string url, double timeoutSeconds,
                                   Platform::WebRequestManager& manager) {
  Log("[InitDataManager] - GetInitData: " + url);
  auto request = Platform::WebRequest::Get(std::move(url));
  // Backstop only: the frame check below normally ends a silent request first.
  request->SetTimeout(static_cast<int>(std::ceil(timeoutSeconds)) + 5);
  const double start = Platform::Clock::Default().RealtimeSinceStartup();
  request->Send(manager);
  bool timedOut = false;
  while (!request->IsDone()) {
    if (Platform::Clock::Default().RealtimeSinceStartup() - start >= timeoutSeconds) {
      timedOut = true;
      request->Abort();
      break;
    }
    co_await Platform::NextFrame();
  }
  FetchOutcome outcome;
  outcome.Success = !timedOut && request->IsSuccess();
  if (outcome.Success) {
    outcome.Text = request->Text();
  } else {
    outcome.Error = timedOut ? "Request timeout" : request->Error();
  }
  co_return outcome;
}

}  // namespace

InitDataSettings& InitDataManager::Settings() {
  return State().Settings;
}

std::shared_ptr<InitData> InitDataManager::LastInitData() {
  return State().LastInitData;
}
void InitDataManager::SetLastInitData(std::shared_ptr<InitData> data) {
  State().LastInitData = std::move(data);
}
void InitDataManager::DiscardInitData() {
  State().LastInitData.reset();
}

float InitDataManager::InitTimeout() {
  // A stored value out of range (written by an older build) would stop the throttle from ever fetching.
  const float stored = Platform::Preferences::GetFloat(InitTimeoutKey, DefaultInitTimeout);
  if (!std::isfinite(stored) || stored < 0.0f || stored > InitData::MaxTimeoutSeconds)
    return DefaultInitTimeout;
  return stored;
}
void InitDataManager::SetInitTimeout(float seconds) {
  Platform::Preferences::SetFloat(InitTimeoutKey, seconds);
}

void InitDataManager::Internal::ResetForTests() {
  State() = ManagerState{};
}

Platform::Task<std::shared_ptr<InitData>> InitDataManager::GetInitData() {
  ManagerState& state = State();
  const InitDataSettings& settings = state.Settings;

  if (settings.IsForceOffline && settings.IsForceOffline()) {
    auto offline = std::make_shared<InitData>();
    offline->active = true;
    offline->servers_status = "offline";
    offline->servers_support_timeout = 30.0f;
    offline->init_timeout = DefaultInitTimeout;
    offline->pulsegrid_url = Integrations::Analytics::GetPulsegridAnalyticsHost();
    offline->pulsegrid_timeout = DefaultPulsegridTimeout;
    offline->profile_url = settings.ProfileServerHost ? settings.ProfileServerHost() : std::string();
    offline->matchmaker_url = settings.MatchMakerServerHost ? settings.MatchMakerServerHost() : std::string();
    offline->google_play_auth_enable = false;
    state.LastInitData = offline;
    co_return offline;
  }

  const auto now = static_cast<float>(Platform::Clock::Default().Time());
  if (now < state.LastInitDataRequestTime + InitTimeout()) co_return state.LastInitData;

  if (settings.IsInternetReachable && !settings.IsInternetReachable()) {
    SetInitTimeout(DefaultInitTimeout);
    LogWarning("[InitDataManager] - GetInitData: No internet connection");
    co_return state.LastInitData;
  }
  // Recorded at the start, so calls during a running fetch do not start another one.
  state.LastInitDataRequestTime = now;

  std::string text;
  try {
    const std::string path = settings.InitDataPath ? settings.InitDataPath() : std::string();
    const std::string primary = "https://" + settings.InitDataHost + "/" + path + "?id=" + NewRequestId();
    const std::string fallback =
        "https://" + settings.ContentHost + "/init/" + path + "?id=" + NewRequestId();
    Log("[InitDataManager] - GetInitData: " + path);
    // The requests keep no cookies between them, so there is no cookie cache to clear.
    Platform::WebRequestManager& manager =
        settings.Manager != nullptr ? *settings.Manager : Platform::WebRequestManager::Default();
    FetchOutcome outcome = co_await Fetch(primary, settings.RequestTimeoutSeconds, manager);
    if (!outcome.Success) {
      Log("[InitDataManager] - GetInitData: switch to ocdn because of " + outcome.Error);
      outcome = co_await Fetch(fallback, settings.RequestTimeoutSeconds, manager);
    }
    if (outcome.Success) text = std::move(outcome.Text);
  } catch (const std::exception& error) {
    Platform::LogOutput::LogException(error);
    text.clear();
  }

  if (text.empty() || text == "{}") {
    SetInitTimeout(DefaultInitTimeout);
    LogWarning("[InitDataManager] - GetInitData: receive incorrect init data - " + text);
    co_return state.LastInitData;
  }
  // Key names only: the document may be large and is the server's, not ours to copy into the log.
  Log("[InitDataManager] - GetInitData: json: " + InitData::KeyNames(text));
  std::vector<std::string> notes;
  auto data = std::make_shared<InitData>(InitData::FromJson(text, &notes));
  for (const std::string& note : notes) LogWarning("[InitDataManager] - GetInitData: " + note);
  if (data->init_timeout == 0.0f) data->init_timeout = DefaultInitTimeout;
  if (data->pulsegrid_timeout == 0) data->pulsegrid_timeout = DefaultPulsegridTimeout;
  state.LastInitData = data;
  SetInitTimeout(data->init_timeout);
  co_return state.LastInitData;
}

}  // namespace Korvane::Network
