// The offline-mode card; see offline_sync_store_view_model.h. Main thread only.
#include "ui/lobby/shell/offline_sync_store_view_model.h"

#include <algorithm>

#include "framework/string_format.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/lobby_root.h"

namespace Korvane::View::UI {

// Turns the cached player profile into the values the offline card binds. The reward flag, the
// timer and the experience limit fetch the cache anew on each call and fall back to false, a zero
// time or 0 when there is no profile. The experience pool may go negative, and the displayed limit
// clamps it.
bool OfflineSyncStoreViewModel::HaveLimitedRewards() const {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  return profile != nullptr && profile->Sync().IsHaveAnyAvaliableRewards();
}

std::string OfflineSyncStoreViewModel::TimerText() const {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  const Lumora::TimeSpan left =
      profile != nullptr ? profile->Sync().GetTimeLeftToRewardReset() : Lumora::TimeSpan();
  // Without a profile the default span gives "00:00:00".
  return FormatTimeLeft(left);
}

std::string OfflineSyncStoreViewModel::FormatTimeLeft(Lumora::TimeSpan left) {
  // Hours() is the part within a day, so 25 hours left reads "01:00:00".
  return Lumora::StringFormat("{0:00}:{1:00}:{2:00}", left.Hours(), left.Minutes(), left.Seconds());
}

std::int64_t OfflineSyncStoreViewModel::OfflineXpPool() const {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  // A missing profile counts as 0 and ends, like the top level, in a pool of -1.
  const std::int64_t toNext = profile != nullptr ? profile->Stats().XpToNextLevel() : 0;
  return toNext - 1;  // signed: at the top level this is -1, not a wrapped number
}

std::string OfflineSyncStoreViewModel::XPLimit() const {
  // With 250 points to the next level this shows 249.
  return Lumora::StringFormat("{0}", std::max<std::int64_t>(OfflineXpPool(), 0));
}

void OfflineSyncStoreViewModel::Describe(Platform::ClassBuilder<OfflineSyncStoreViewModel>& c) {
  const std::initializer_list<std::string> bindable = {"Bindable"};
  using V = OfflineSyncStoreViewModel;
  c.Name("Korvane.View.UI.OfflineSyncStoreViewModel")
      .Base<APropertyBindableBehaviour>()
      .Property("HaveLimitedRewards", &V::HaveLimitedRewards, bindable)
      .Property("TimerText", &V::TimerText, bindable)
      .Property("XPLimit", &V::XPLimit, bindable)
      .Property("SoftMoneyLimit", &V::SoftMoneyLimit, bindable)
      .Property("LootBoxesLimit", &V::LootBoxesLimit, bindable);
}

}  // namespace Korvane::View::UI
