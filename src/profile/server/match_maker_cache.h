// Client end of the match maker's replies: keeps the last battle to connect to, the match list with its
// day or night looks and when to ask for it again, and reports each battle try to analytics. Owned by the
// profile game root; main thread only.
#pragma once

#include <vector>

#include "core/battle_connect_data.h"
#include "framework/store_ptr.h"
#include "framework/time_span.h"
#include "gamedata/battle_match_setting.h"
#include "profile/server/match_maker_api.h"

namespace Korvane::Profile::Store {
class PlayerProfile;
}

namespace Korvane::Profile {

class MatchMakerCache final : public Api::IMatchMakerClientApi {
 public:
  // The longest refresh time taken from a reply: a non-finite, negative or larger one is clamped, so the
  // lobby cannot be told to ask every frame or never.
  static constexpr double MaxRefreshSeconds = 24.0 * 3600.0;
  static constexpr double MinRefreshSeconds = 0.5;  // the match maker's smallest random span

  MatchMakerCache() = default;
  // The profile cache gives the battle number of a try; borrowed (the game root's cache).
  explicit MatchMakerCache(const Store::PlayerProfile* profileCache) : _profileCache(profileCache) {}

  Common::Core::BattleConnectData LastBattleDataReceived;
  // Written by the lobby before it sends StartMatch.
  GameSpecific::GDI::Matches::BattleMatchSetting LastBattleVariant;

  const std::vector<Api::MatchAppearance>& MatchesEnvironment() const { return _matches; }
  // Negative once passed.
  Lumora::TimeSpan TimeToMatchRefresh() const;

  void StatusMessage(Api::EMatchMakerMessage msg, Lumora::AsyncApi::EMessageStatus status) override;
  void ConnectToBattle(Common::Core::BattleConnectData data) override;
  void ReceiveMatchesEnvironment(std::vector<Api::MatchAppearance> matches, float timeToRefresh) override;

 private:
  void ReportBattleTry(Lumora::AsyncApi::EMessageStatus status);

  const Store::PlayerProfile* _profileCache = nullptr;
  std::vector<Api::MatchAppearance> _matches;
  Lumora::DateTime _timeToMatchRefresh{};  // UTC
};

}  // namespace Korvane::Profile
