// Fetch of the init data before the lobby network is set up: from the init-data host, falling back to the
// content host, throttled by the remembered time-out, kept as the last result. Process-wide (static);
// main thread only, as an awaitable continued by the frame loop.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "messaging/http/init_data.h"
#include "platform/task.h"

namespace Platform {
class WebRequestManager;
}

namespace Korvane::Network {

// What the fetch reads of the network settings and the engine, installed by the network layer above.
struct InitDataSettings {
  std::function<bool()> IsForceOffline;            // the effective connect mode is ForceOffline
  std::function<std::string()> InitDataPath;       // e.g. "android/release.1.0.5.json"
  std::function<std::string()> ProfileServerHost;  // current lobby addresses, for the offline record
  std::function<std::string()> MatchMakerServerHost;
  std::function<bool()> IsInternetReachable;  // engine reachability; unset counts as reachable
  // Host (and optional port) of the init-data service and of the content host; always reached over https.
  std::string InitDataHost = "init.korvane-game.com";
  std::string ContentHost = "cdn.korvane-game.com";
  double RequestTimeoutSeconds = 5.0;  // real seconds per request
  // Manager of the requests; null uses the process default (polled by the main frame loop).
  Platform::WebRequestManager* Manager = nullptr;
};

class InitDataManager {
 public:
  InitDataManager() = delete;

  static constexpr float DefaultInitTimeout = 5.0f;  // seconds
  static constexpr std::int32_t DefaultPulsegridTimeout = 10;

  // Offline record, throttled last result, or a fresh fetch; none when nothing was ever fetched. Only a
  // document that is not valid for the record fails the task (Lumora::FormatException).
  static Platform::Task<std::shared_ptr<InitData>> GetInitData();
  static void DiscardInitData();

  static std::shared_ptr<InitData> LastInitData();
  static void SetLastInitData(std::shared_ptr<InitData> data);
  // Seconds, kept in the preferences under "INIT_TIMEOUT" (default 5).
  static float InitTimeout();
  static void SetInitTimeout(float seconds);

  static InitDataSettings& Settings();

  struct Internal {
    // No last result, the throttle far in the past, default settings.
    static void ResetForTests();
  };
};

}  // namespace Korvane::Network
