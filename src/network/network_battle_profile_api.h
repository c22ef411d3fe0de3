// Online battle profile API: one HTTPS POST per player to the profile server's "/apply-battle-results" with
// the player's uid and results record; the reply body comes back as bytes for the player's client. The
// battle set-up installs one in every online battle world. The upload proves itself with the deployment's
// results key (environment "BATTLE_RESULTS_KEY") in a request header, never in the URL or a log line; a
// player's app has no key, so its uploads fail. Main thread; the request runs in the engine's web requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/world/match_results.h"
#include "platform/task.h"

namespace Platform {
class WebRequestManager;
}

namespace Korvane::Network {

class NetworkBattleProfileApi final : public Battle::IBattleProfileApi {
 public:
  static constexpr std::string_view ResultsPath = "/apply-battle-results";
  static constexpr std::string_view ResultsKeyHeader = "X-Battle-Results-Key";
  // The reply travels to the player in one battle message, whose body holds at most 65,535 bytes.
  static constexpr std::size_t MaxReplyBytes = 65535;

  struct Settings {
    // Real seconds an upload may take before it counts as failed; without a bound a stuck profile server
    // would keep every session of the host ending for good.
    double TimeoutSeconds = 15.0;
  };

  NetworkBattleProfileApi();
  explicit NetworkBattleProfileApi(Settings settings);
  // Tests hand in their own manager; borrowed.
  NetworkBattleProfileApi(Settings settings, Platform::WebRequestManager& manager);

  // The reply body; empty on any failure (no key, network, HTTP status, time-out, a reply too large).
  Platform::Task<std::vector<std::uint8_t>> ApplyResultsAsync(std::uint64_t uid,
                                                              const Battle::BattleResults& results) override;

  // Uploads started and not finished yet (the host waits for them before it quits).
  std::size_t PendingCount() const { return *_pending; }
  const Settings& GetSettings() const { return _settings; }

  // The request body: "{", a line feed, "Uid" with the uid in quotes, a comma, a line feed, "Data" with
  // the record as indented JSON, a blank and "}".
  static std::string BuildBody(std::uint64_t uid, const Battle::BattleResults& results);

 private:
  Settings _settings;
  Platform::WebRequestManager* _manager;
  // Shared with the running uploads, which may outlive this object.
  std::shared_ptr<std::size_t> _pending = std::make_shared<std::size_t>(0);
};

}  // namespace Korvane::Network
