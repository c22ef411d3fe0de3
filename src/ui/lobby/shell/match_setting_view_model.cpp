// The match card; see match_setting_view_model.h.
#include "ui/lobby/shell/match_setting_view_model.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

#include "core/battle_data.h"
#include "core/common_game.h"
#include "core/content_loader.h"
#include "framework/logger.h"
#include "framework/string_format.h"
#include "game/client_game.h"
#include "game/game_view.h"
#include "game/icons/ui_info.h"
#include "gamedata/battle_info.h"
#include "gamedata/equipment_info.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "gamedata/match_info.h"
#include "gamedata/match_rewards.h"
#include "gamedata/quests_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "gamedata/weapon_stats.h"
#include "messaging/http/init_data_manager.h"
#include "network/network_manager.h"
#include "platform/reachability.h"
#include "platform/type_catalogue.h"
#include "profile/server/match_maker_cache.h"
#include "profile/store/player_profile.h"
#include "ui/lobby/shell/conditional_reward_view_model.h"
#include "ui/lobby/shell/global_map_window.h"
#include "ui/lobby/shell/leaderboards_window.h"
#include "ui/lobby/shell/lobby.h"
#include "ui/lobby/shell/lobby_root.h"
#include "ui/lobby/shell/match_condition_window.h"
#include "ui/lobby/shell/match_group_window.h"
#include "ui/lobby/shell/row_template.h"
#include "ui/lobby/shell/window_header_view_model.h"
#include "view/battle/world/item_views.h"

namespace Korvane::View::UI {

using Debug = Lumora::Utils::Logger::Debug;
using Condition = MatchSettingViewModel::EMatchCardCondition;

namespace {

// An empty key (a mode without a name) is no text to look up.
std::string Localize(const std::string& key) {
  if (key.empty()) return {};
  const auto& localize = Common::Engine::Game::LocalizerFunc;
  // Without a localizer the key itself comes back, so a row still gets some text instead of a call
  // through an empty function.
  return localize ? localize(key) : key;
}

// Null when there is no design data. The callers here read that as the toggle being off, so a new
// toggle check should test the pointer in the same way.
const GDI::FeatureTogglesGdInfoSection* Toggles() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr ? info->FeatureToggles() : nullptr;
}
// Picks between two forms of the card. When on, FillConditionRewards lists all reward groups with
// the player's progress; when off, it lists at most three with a zero count. ShowConditions,
// ShowConditionRewards and Conditions depend on it too, so the flag changes what is visible as
// well as how it is written.
bool CardConditionsOn() {
  const GDI::FeatureTogglesGdInfoSection* toggles = Toggles();
  return toggles != nullptr && toggles->Match_CardConditions;
}

// Null without design data or its map section. ConditionDescription then falls back to default
// ranges, and Download ends before it starts anything.
const GDI::MapInfo* MapOf(GDI::EntityType mapId) {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr && info->Maps() != nullptr ? info->Maps()->Get<GDI::MapInfo>(mapId) : nullptr;
}

// Gives a borrowed pointer to an object reached through the item views. Callers use it at once and
// do not store it. Views of another type, or none, give null through the dynamic_cast.
const UIInfo* Icons() {
  auto* views = dynamic_cast<View::Entities::ItemViews*>(GameView::ItemViews());
  return views != nullptr ? &views->UIInfo() : nullptr;
}

const GDI::WeaponsGdInfoSection* WeaponsSection() {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  return info != nullptr ? info->Weapons() : nullptr;
}

// The stats of the equipped weapon; none without a profile, design data or a weapon in that slot.
std::optional<GDI::WeaponStats> EquippedStats() {
  // Both the profile and the weapon coefficients are needed, since the stats are worked out from
  // the item together with the design data. Checking them first keeps the dereference of
  // WeaponMainStatsCoeffs below valid.
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  const GDI::WeaponsGdInfoSection* section = WeaponsSection();
  if (profile == nullptr || section == nullptr || section->WeaponMainStatsCoeffs == nullptr)
    return std::nullopt;
  // Item lookup and the stats calculation may throw. Turning that into an empty result lets the
  // bound getters show 0 rather than pass an exception on to the binding code.
  try {
    const GDI::WeaponItem item = profile->Arsenal().GetWeaponItem(profile->Characters().EquippedWeaponIndex);
    if (!item.Exists()) return std::nullopt;
    return item.GetStats(*section->WeaponMainStatsCoeffs, section->ModulesPercents);
  } catch (const std::exception& error) {
    Debug::LogWarning(std::string("[MatchSettingViewModel] - no equipped weapon: ") + error.what());
    return std::nullopt;
  }
}

// The best weapon the player's level reaches (by access lock, then damage), with its stats; none logged.
struct BestWeapon {
  // Points into the design data and is not owned here. BestAvailableWeapon sets it in each
  // candidate, so a BestWeapon it returns can be followed without a null check.
  const GDI::ShootTypeInfo* Info = nullptr;
  GDI::WeaponStats Stats;
};
// Goes once through the arsenal and keeps the best candidate so far. The result is not cached, so
// each recommended value that asks for it walks the whole arsenal again.
std::optional<BestWeapon> BestAvailableWeapon(std::int32_t level) {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  const GDI::WeaponsGdInfoSection* section = WeaponsSection();
  std::optional<BestWeapon> best;
  if (profile != nullptr && section != nullptr && section->WeaponMainStatsCoeffs != nullptr) {
    for (const GDI::WeaponItem& item : profile->Arsenal().GetAllWeapons(false)) {
      const auto* info = item.Exists() ? section->Get<GDI::ShootTypeInfo>(item.Type()) : nullptr;
      // Temporary weapons and weapons opened by rank are left out, as the comparison is by level
      // lock alone. At least two body levels are required because RecommendedDamagePerSecond reads
      // BodyLevels[1] without checking; loosening this test would make that read run past the end.
      if (info == nullptr || info->IsTempWeapon || info->AccessByRank || info->BodyLevels.size() < 2 ||
          info->AccessLock() > level)
        continue;
      BestWeapon candidate{info, item.GetStats(*section->WeaponMainStatsCoeffs, section->ModulesPercents)};
      // The access lock counts first and damage only breaks ties. At level 10, with weapons locked
      // at 8 (damage 500), 10 (damage 300) and 10 (damage 350), the last one wins although the
      // first hits harder. With equal lock and equal damage the later item replaces the earlier
      // one.
      if (!best || info->AccessLock() > best->Info->AccessLock() ||
          (info->AccessLock() == best->Info->AccessLock() &&
           candidate.Stats.Damage() >= best->Stats.Damage()))
        best = candidate;
    }
  }
  if (!best) Debug::LogError("max available weapon not found");
  return best;
}

// round(x) to an integer, half to even; 0 for a value that is not finite.
std::int32_t RoundToInt(double x) {
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested while the value
  // is still a double, because converting one that does not fit to an integer is undefined
  // behaviour.
  const double r = std::nearbyint(x);
  if (!std::isfinite(r) || r > 2147483647.0 || r < -2147483648.0) return 0;
  return static_cast<std::int32_t>(r);
}

}  // namespace

// Fills the card with its match. The fields must be stored first: both fill methods read the
// setting and the match id, and ShowConditions looks at the download size. Rebinding comes last so
// that the bound getters see the complete new state. Calling it again for another match replaces
// the rows.
void MatchSettingViewModel::Setup(GDI::EntityType matchId,
                                  const GameSpecific::GDI::Matches::BattleMatchSetting& setting,
                                  std::int64_t downloadSize, float onlineWeight) {
  _matchId = matchId;
  _matchSetting = setting;
  _downloadSize = downloadSize;
  _fakeOnlineWeight = onlineWeight;
  FillConditions();
  FillConditionRewards();
  MakeBindReadyAndRebindAll();
}

// Rebuilds the reward rows from the match's reward groups. The old rows are cleared before the
// match is looked up, so a card whose match pays no such rewards ends up empty instead of keeping
// the rows of an earlier Setup.
void MatchSettingViewModel::FillConditionRewards() {
  Platform::Transform* container =
      RowTemplate::Clear(_conditionalRewardsContainer, _conditionalRewardsPrefab);
  if (container == nullptr) return;
  const GDI::Matches::MatchInfo* match = Match();
  const GDI::Matches::ImmediateRewards* rewards = match != nullptr ? match->Rewards() : nullptr;
  if (rewards == nullptr) return;  // leaderboard matches pay no condition rewards
  // The groups depend on the appearance stored in the setting given to Setup, not on the result of
  // Appearance(), which follows the match maker cache.
  const auto& groups = rewards->GetGroups(_matchSetting.Appearance());
  const bool full = CardConditionsOn();
  // The short form is cut to three rows: 5 groups give 3 rows, 2 groups give 2. In the full form
  // all 5 are listed.
  const std::size_t count = full ? groups.size() : std::min<std::size_t>(groups.size(), 3);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& group = groups[i];
    const std::string condition =
        Localize(GDI::Quests::EBattleConditionExt::GetLocalisationKey(group.Condition));
    Lumora::Binding::BindableDataStore* store = &RowTemplate::Add(*container, _conditionalRewardsPrefab);
    if (full) {
      // Progress stands before the text here, as in "2/5" and then the condition. The row counts
      // as done once the count reaches the group's maximum, so 5 of 5 is done and 4 of 5 is not.
      const std::int32_t done = ConditionalRewardViewModel::DoneCount(_matchId, group);
      store->SetValue("Description",
                      Lumora::StringFormat("\xE2\x80\xA2 {0}/{1} {2}", done,
                                           static_cast<std::int32_t>(group.MaxDoneCount()), condition));
      store->SetValue("IsDone", done >= group.MaxDoneCount());
    } else {
      // The short form shows no progress: the count is a fixed 0 against the counter of the
      // group's highest reward, or 0/0 for a group without one.
      const std::int32_t top = group.MaxReward() != nullptr ? group.MaxReward()->ConditionCounter : 0;
      store->SetValue("Description", Lumora::StringFormat("\xE2\x80\xA2 {0} 0/{1}", condition, top));
      store->SetValue("IsDone", false);
    }
    // The row is switched on only after its values are set, so it does not appear with the
    // template's contents.
    store->gameObject()->SetActive(true);
  }
}

// Rebuilds the condition rows. Detach stands first in the test below on purpose: with the operands
// swapped, a card that hides its conditions would skip it and leave the template in the container.
// The choice is made when this runs, so a later change of ShowConditions alone adds no rows.
void MatchSettingViewModel::FillConditions() {
  // The template leaves its container also when the rows do not show.
  if (RowTemplate::Detach(_conditionContainer, _conditionPrefab) == nullptr || !ShowConditions()) return;
  Platform::Transform* container = RowTemplate::Clear(_conditionContainer, _conditionPrefab);
  const UIInfo* icons = Icons();
  // One icon serves all rows, and it may be null. It is handed over below in a shared_ptr with an
  // empty owner, which satisfies the store's type without ever deleting the sprite.
  Platform::Sprite* modeIcon = icons != nullptr ? icons->GetGameModeIcon(_matchSetting.Mode()) : nullptr;
  // Rows appear in the order in which Conditions() lists them.
  for (Condition condition : Conditions()) {
    Lumora::Binding::BindableDataStore& store = RowTemplate::Add(*container, _conditionPrefab);
    store.SetValue("Description", ConditionDescription(condition));
    // The enum value itself goes to the row as a number, so renumbering EMatchCardCondition
    // changes what the row receives.
    store.SetValue("Icon", static_cast<std::int32_t>(condition));
    // The catalogue owns the picture; the row only shows it.
    store.SetValue("IconMode", std::shared_ptr<Platform::Sprite>(std::shared_ptr<void>(), modeIcon));
    store.gameObject()->SetActive(true);
  }
}

// Looks the match up afresh on each call instead of keeping a pointer, so it follows _matchId and
// the design data in force. Null is a normal answer, and the getters below turn it into 0, false
// or a default text.
const GDI::Matches::MatchInfo* MatchSettingViewModel::Match() const {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  if (info == nullptr || info->Matches() == nullptr) return nullptr;
  return info->Matches()->Get<GDI::Matches::MatchInfo>(_matchId);
}

// Level 0 stands for no profile. A match with a level lock above 0 is then locked.
std::int32_t MatchSettingViewModel::PlayerLevel() const {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  return profile != nullptr ? profile->Stats().Level() : 0;
}

// Builds the key from the full setting if it can. If the constructor throws, the fallback carries
// just the map and the mode, so a card without a valid variant still has a key to bind.
MatchSettingNotificationKey MatchSettingViewModel::NotificationKeyOf(
    const GameSpecific::GDI::Matches::BattleMatchSetting& setting) {
  try {
    return MatchSettingNotificationKey(setting);
  } catch (const std::exception&) {
    // A variant never set, or one the design data no longer has.
    MatchSettingNotificationKey key;
    key.MapId = setting.MapId().RawUid();
    key.GameMode = setting.Mode();
    return key;
  }
}

MatchSettingNotificationKey MatchSettingViewModel::BattleVariantNotificationKey() const {
  return NotificationKeyOf(_matchSetting);
}

// Without a match the lock is 0, so IsLock is false even at player level 0.
std::int32_t MatchSettingViewModel::LockedLevel() const {
  const GDI::Matches::MatchInfo* match = Match();
  return match != nullptr ? match->LevelLock() : 0;
}

// The lock level itself is enough: with a lock of 5, level 4 is locked and level 5 is open.
bool MatchSettingViewModel::IsLock() const {
  return PlayerLevel() < LockedLevel();
}

// A negative download size locks the card just as a missing level does. Otherwise 0 means nothing
// is left to load and a positive size asks for a download. The lock is tested first, so a match
// that is both locked and not loaded reports Lock.
MatchSettingViewModel::AvailableState MatchSettingViewModel::Available() const {
  if (_downloadSize < 0 || IsLock()) return AvailableState::Lock;
  return _downloadSize == 0 ? AvailableState::Available : AvailableState::NeedLoad;
}

bool MatchSettingViewModel::HaveLeaderbord() const {
  const GDI::Matches::MatchInfo* match = Match();
  return match != nullptr && match->HaveLeaderboard();
}

std::string MatchSettingViewModel::BattleComplexity() const {
  return Localize(GDI::EGameModeExtensions::GetNameLocalizationKey(_matchSetting.Mode()));
}

// Counts modes from 10 in one byte: mode 12 gives 2. The cast wraps, so a mode value below 10
// comes out large, 9 as 255, and not negative.
std::int32_t MatchSettingViewModel::DifficultyState() const {
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(_matchSetting.Mode()) - 10);
}

std::string MatchSettingViewModel::GameModeDescL10NKey() const {
  return GDI::EGameModeExtensions::GetDescriptionLocalizationKey(_matchSetting.Mode());
}

std::string MatchSettingViewModel::MapName() const {
  if (_matchSetting.MapId() == GDI::EntityType::None) return {};  // a card not yet given its match
  return Localize(_matchSetting.MapId().LocalizeNameKey());
}

bool MatchSettingViewModel::IsShowOnlineCounter() const {
  const Network::NetworkManager* network = Korvane::Game::Network();
  return network != nullptr && network->IsOnline;
}

// Shows this card's share of the players online: a weight of 0.25 with 1000 players online gives
// 250 before formatting. A dash stands in when offline, under the same condition that makes
// IsShowOnlineCounter false.
std::string MatchSettingViewModel::OnlineCount() const {
  const Network::NetworkManager* network = Korvane::Game::Network();
  if (network == nullptr || !network->IsOnline) return "-";
  const float share = std::nearbyint(_fakeOnlineWeight * static_cast<float>(network->OnlineCount));
  return WindowHeaderViewModel::FormatOnlineCount(std::isfinite(share) ? static_cast<std::int32_t>(share)
                                                                       : 0);
}

// Conditions show for a match that is fully loaded or still locked by level. For an open match
// that needs loading, the toggle decides. FillConditions reads this to choose whether to build
// rows, and Update rebinds it.
bool MatchSettingViewModel::ShowConditions() const {
  if (_downloadSize == 0) return true;
  if (PlayerLevel() < LockedLevel()) return true;
  return CardConditionsOn();
}

// With the toggle off, the rewards show just while the level lock holds; a negative download size
// does not count as a lock here, unlike in Available.
bool MatchSettingViewModel::ShowConditionRewards() const {
  return CardConditionsOn() || IsLock();
}

bool MatchSettingViewModel::ShowIntensity() const {
  const GDI::FeatureTogglesGdInfoSection* toggles = Toggles();
  return toggles != nullptr && toggles->Match_Intensities;
}

// Falls back to a fixed name so that the binding has a key even without a match.
std::string MatchSettingViewModel::IntensityKey() const {
  const GDI::Matches::MatchInfo* match = Match();
  return match != nullptr ? MatchVariants::IntensityName(*match) : std::string("Skirmish");
}

// Three forms: a fixed zero text once the time has run out, whole days with the given word when
// more than a day is left, and a clock otherwise. Three days and five hours read "3" and the word,
// with the hours dropped; 2 h 5 min 9 s reads 02:05:09.
std::string MatchSettingViewModel::ResetTimeText(Lumora::TimeSpan left, const std::string& daysWord) {
  if (left.Ticks <= 0) return "0 00:00:00";
  if (left.Ticks > Lumora::TimeSpan::TicksPerDay) return std::to_string(left.Days()) + " " + daysWord;
  return Lumora::StringFormat("{0:00}:{1:00}:{2:00}", left.Hours(), left.Minutes(), left.Seconds());
}

std::string MatchSettingViewModel::NextResetTime() const {
  const GDI::Matches::MatchInfo* match = Match();
  // No match counts as no time left, which gives the zero text.
  return ResetTimeText(match != nullptr ? match->RefreshTimeLeft() : Lumora::TimeSpan(0), Localize("Days"));
}

// Returns the current appearance from the match maker cache and remembers it in _oldAppearance,
// although the method is const. While the card is locked or not loaded, the remembered value is
// returned unchanged, so the picture does not switch.
GDI::Matches::MatchInfo::EMapAppearance MatchSettingViewModel::Appearance() const {
  using EMapAppearance = GDI::Matches::MatchInfo::EMapAppearance;
  if (Available() != AvailableState::Available) return _oldAppearance;
  // Day is the answer when there is no cache or the cache has no entry for this match. The first
  // matching entry decides.
  EMapAppearance appearance = EMapAppearance::Day;
  if (const Profile::MatchMakerCache* cache = LobbyRoot::MatchMakerCache()) {
    for (const auto& entry : cache->MatchesEnvironment()) {
      if (entry.Match == _matchId) {
        appearance = entry.Appearance;
        break;
      }
    }
  }
  _oldAppearance = appearance;
  return appearance;
}

// Picks between the two pictures of the match. The call to Appearance() also refreshes the
// remembered appearance that IsAltAppearanceMode uses while the match is not available. The sprite
// belongs to the icon catalogue.
Platform::Sprite* MatchSettingViewModel::LocationImage() const {
  const GDI::Matches::MatchInfo* match = Match();
  const UIInfo* icons = Icons();
  if (match == nullptr || icons == nullptr) return nullptr;
  const bool day = Appearance() == GDI::Matches::MatchInfo::EMapAppearance::Day;
  return icons->GetMatchIcon(day ? match->MatchImage() : match->AltAppearanceMatchImage());
}

// Follows the same split as Appearance(): remembered value while not available, cache otherwise.
// It reads _oldAppearance but does not update it, so the stored value changes only through
// Appearance().
bool MatchSettingViewModel::IsAltAppearanceMode() const {
  if (Available() != AvailableState::Available)
    return _oldAppearance != GDI::Matches::MatchInfo::EMapAppearance::Day;
  const Profile::MatchMakerCache* cache = LobbyRoot::MatchMakerCache();
  if (cache == nullptr) return false;
  for (const auto& entry : cache->MatchesEnvironment()) {
    if (entry.Match == _matchId && entry.Appearance != GDI::Matches::MatchInfo::EMapAppearance::Day)
      return true;
  }
  return false;
}

std::string MatchSettingViewModel::AltAppearanceModeTimer() const {
  const Profile::MatchMakerCache* cache = LobbyRoot::MatchMakerCache();
  Lumora::TimeSpan left = cache != nullptr ? cache->TimeToMatchRefresh() : Lumora::TimeSpan(0);
  // A refresh time already past is held at 00:00 instead of showing negative parts. With 12
  // minutes and 34 seconds left the text is 12:34.
  if (left.Ticks < 0) left = Lumora::TimeSpan(0);
  return Lumora::StringFormat("{0:00}:{1:00}", left.Minutes(), left.Seconds());
}

// Scales the recommended zoom and range for the chosen variant. When the variant cannot be found,
// 0 makes the recommended value 0, and ColorState answers that with state 0, so no warning colour
// is shown.
float MatchSettingViewModel::DistanceModifier() const {
  try {
    return _matchSetting.GetMatchSetting().DistanceModifier;
  } catch (const std::exception&) {
    return 0.0f;  // no variant: nothing to recommend
  }
}

// Takes the two thresholds from the battle design data and leaves the arithmetic to ColorState.
// Without that data the state is 0, the same as for a value that is good enough.
std::int32_t MatchSettingViewModel::State(float value, float recommended) const {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const GDI::BattleInfo* battle = info != nullptr ? info->BattleInfo() : nullptr;
  return battle != nullptr
             ? ColorState(value, recommended, battle->YellowThresholdPercent, battle->RedThresholdPercent)
             : 0;
}

std::int32_t MatchSettingViewModel::ArmorValue() const {
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  if (profile == nullptr) return 0;
  // Building the battle character may throw; the card then shows 0 armour and logs a warning.
  try {
    return profile->ConstructBattleCharacterData().TotalArmorValue();
  } catch (const std::exception& error) {
    Debug::LogWarning(std::string("[MatchSettingViewModel] - no battle character: ") + error.what());
    return 0;
  }
}

// Adds up the armour of the best upgrades the player's level and rank unlock on one chest piece
// and one glove piece. For example, 40 for the chest and 15 for the gloves recommend 55.
std::int32_t MatchSettingViewModel::RecommendedArmor() const {
  const GDI::GDInfo* info = Common::Engine::Game::Info();
  const Profile::Store::PlayerProfile* profile = LobbyRoot::ProfileCache();
  if (info == nullptr || info->Equipment() == nullptr || profile == nullptr) return 0;
  const GDI::LevelAndRank player{profile->Stats().Level(), profile->Stats().Rank()};
  std::int32_t total = 0;
  for (GDI::EWear wear : {GDI::EWear::ArmorChest, GDI::EWear::ArmorGlove}) {
    // The piece compared against is the one with element 1 of each wear kind, whatever the player
    // has equipped.
    const GDI::EntityType id(GDI::EnityKind::Wear, static_cast<std::uint8_t>(wear), 1);
    const auto* piece = info->Equipment()->Get<GDI::EquipmentInfo>(id);
    // A piece that is missing or has no upgrades adds nothing, so the upgrade lookup is made only
    // where there is a row to find.
    if (piece != nullptr && piece->UpgradeCount() > 0)
      total += piece->GetMaxUnlockedUpgradeInfo(player).Armor;
  }
  return total;
}

std::int32_t MatchSettingViewModel::RecommendedArmorColorState() const {
  return State(static_cast<float>(ArmorValue()), static_cast<float>(RecommendedArmor()));
}

// Rate of fire is in shots per minute, so 60 divided by it is the seconds per shot. A damage of
// 120 at a rate of 30 is one shot in 2 seconds, giving 60. A rate of 0 is answered before the
// division.
std::int32_t MatchSettingViewModel::DamagePerSecond() const {
  const std::optional<GDI::WeaponStats> stats = EquippedStats();
  if (!stats || stats->RateOfFire() == 0.0f) return 0;
  return RoundToInt(stats->Damage() / (60.0 / stats->RateOfFire()));
}

std::int32_t MatchSettingViewModel::RecommendedDamagePerSecond() const {
  const std::optional<BestWeapon> best = BestAvailableWeapon(PlayerLevel());
  if (!best) return 0;
  // Reads the second body level directly; BestAvailableWeapon has already rejected weapons with
  // fewer than two.
  const GDI::UpgradeLevelInfo& row = best->Info->BodyLevels[1];
  // Both times are in milliseconds. With a use time of 1500 and a bolt time of 500 the cycle is 2
  // seconds, so a damage of 300 gives 150. Adding them as doubles avoids integer overflow and
  // keeps the fraction.
  const double seconds = (static_cast<double>(row.UseTime) + row.BoltTime) / 1000.0;
  return seconds == 0.0 ? 0 : RoundToInt(row.Damage / seconds);
}

std::int32_t MatchSettingViewModel::RecommendedDamagePerSecondColorState() const {
  return State(static_cast<float>(DamagePerSecond()), static_cast<float>(RecommendedDamagePerSecond()));
}

std::int32_t MatchSettingViewModel::DamageValue() const {
  const std::optional<GDI::WeaponStats> stats = EquippedStats();
  return stats ? stats->Damage() : 0;
}

// Uses the stats of the player's own copy of the best weapon, while RecommendedDamagePerSecond
// uses a design data row of the same weapon. The two figures therefore need not fit each other.
std::int32_t MatchSettingViewModel::RecommendedDamage() const {
  const std::optional<BestWeapon> best = BestAvailableWeapon(PlayerLevel());
  return best ? best->Stats.Damage() : 0;
}

std::int32_t MatchSettingViewModel::RecommendedDamageColorState() const {
  return State(static_cast<float>(DamageValue()), static_cast<float>(RecommendedDamage()));
}

std::int32_t MatchSettingViewModel::Zoom() const {
  const std::optional<GDI::WeaponStats> stats = EquippedStats();
  return stats ? stats->MaxZoom() : 0;
}

// The recommended zoom is scaled by the variant's distance modifier before comparing: 8 with a
// modifier of 1.5 asks for 12. RecommendedZoom itself stays unscaled, so the bound number can
// differ from the one judged here.
std::int32_t MatchSettingViewModel::RecommendedZoomColorState() const {
  return State(static_cast<float>(Zoom()), DistanceModifier() * static_cast<float>(RecommendedZoom()));
}

std::int32_t MatchSettingViewModel::Range() const {
  const std::optional<GDI::WeaponStats> stats = EquippedStats();
  return stats ? stats->OptimalRange() : 0;
}

// Scaled by the distance modifier in the same way as zoom.
std::int32_t MatchSettingViewModel::RecommendedRangeColorState() const {
  return State(static_cast<float>(Range()), DistanceModifier() * static_cast<float>(RecommendedRange()));
}

// The weapon fails as soon as damage, zoom or range is in state 2; state 1 still passes. Armour
// and damage per second have no say.
bool MatchSettingViewModel::IsWeaponSuitable() const {
  return RecommendedDamageColorState() <= 1 && RecommendedZoomColorState() <= 1 &&
         RecommendedRangeColorState() < 2;
}

std::int32_t MatchSettingViewModel::RecommendedZoom() const {
  const GDI::Matches::MatchInfo* match = Match();
  return match != nullptr ? match->RecommendedZoomValue() : 0;
}

std::int32_t MatchSettingViewModel::RecommendedRange() const {
  const GDI::Matches::MatchInfo* match = Match();
  return match != nullptr ? match->RecommendedRangeValue() : 0;
}

// Grades how far a value falls short of the recommended one, in whole percent. With thresholds of
// 10 and 30, 80 against 100 is 20 percent short and gives 1, 60 gives 2 and 95 gives 0. A value
// above the recommended one gives a negative shortfall.
std::int32_t MatchSettingViewModel::ColorState(float value, float recommended, std::int32_t yellowPercent,
                                               std::int32_t redPercent) {
  // Nothing recommended means nothing to fall short of. The test also keeps the division below
  // from dividing by zero.
  if (recommended == 0.0f || !std::isfinite(recommended) || !std::isfinite(value)) return 0;
  const float p = std::nearbyint((1.0f - value / recommended) * 100.0f);
  if (!std::isfinite(p)) return 0;
  // The red threshold is tested first, since a shortfall that reaches it normally reaches the
  // yellow one as well. Both bounds are inclusive.
  if (p >= static_cast<float>(redPercent)) return 2;
  if (p >= static_cast<float>(yellowPercent)) return 1;
  return 0;
}

std::int32_t MatchSettingViewModel::MapIndex() const {
  // Folds the map's element number into 0, 1 or 2, so maps share indexes: 4 and 7 both give 1.
  return _matchSetting.MapId().Element() % 3;
}

// Lists the conditions in the order their rows are shown. The mode, one shooting line entry and
// the player count are present for each card; the rest depend on the mode, the variant, the toggle
// and the player's level.
std::vector<Condition> MatchSettingViewModel::Conditions() const {
  std::vector<Condition> conditions = {Condition::Mode};
  // The values are bit masks: 255 is 15 and 240 together, and 65280 is 3840 and 61440 together.
  // Just these six exact values have a named line; a partial or mixed mask such as 7 or 4095
  // counts as a custom line.
  switch (static_cast<std::uint16_t>(_matchSetting.LinesTeamR())) {
    case 15:
    case 3840:
      conditions.push_back(Condition::NearShootLine);
      break;
    case 240:
    case 61440:
      conditions.push_back(Condition::FarShootLine);
      break;
    case 255:
    case 65280:
      conditions.push_back(Condition::TwoShootingLines);
      break;
    default:
      conditions.push_back(Condition::CustomShootLine);
      break;
  }
  conditions.push_back(Condition::Players);
  if (_matchSetting.Mode() == GDI::EGameMode::DeathMatchLastStand)
    conditions.push_back(Condition::LastStandLives);
  const GDI::Matches::MatchInfo* match = Match();
  // Wind and the score multiplier are skipped without a match; the conditions gathered so far are
  // still returned.
  if (match == nullptr) return conditions;
  try {
    // Wind is listed only when even its minimum is at least 1, so a range from 0 to 5 adds no row.
    // A setting without a valid variant throws here, which costs the wind row and a log line but
    // not the rest of the list.
    if (_matchSetting.GetMatchSetting().Wind.Min() >= 1) conditions.push_back(Condition::Wind);
  } catch (const std::exception& error) {
    Debug::LogError(std::string("[MatchSettingViewModel] - no variant: ") + error.what());
  }
  if (CardConditionsOn()) {
    const GDI::MatchMutipliersInfo* multipliers =
        match->GetMultipliers(static_cast<std::uint8_t>(PlayerLevel()));
    // ConditionDescription looks the multiplier up again with the same level, so the row that is
    // added here finds its value there.
    if (multipliers != nullptr && multipliers->ScoreMultiplier > 0)
      conditions.push_back(Condition::ScoreMultiplier);
  }
  return conditions;
}

std::string MatchSettingViewModel::PlayerCountName(GDI::EPlayerCount players) {
  // The number selects a text by range: 8 gives "8", 25 gives "5x5", 54 gives "1x4" and 64 gives
  // "2x6". The value 0 is shown as "2".
  const auto value = static_cast<std::int32_t>(players);
  if (value == 0) return "2";
  if (value < 21) return std::to_string(value);
  // Two sides: 2x-numbers from 21, 1xN from 52, 2xN from 62 (by twos).
  if (value < 52) return std::to_string(value - 20) + "x" + std::to_string(value - 20);
  // Only 52 to 59 have an entry in this table. The size check below sends 60 and 61 to their plain
  // number instead of reading past the end.
  static constexpr int OneSided[] = {2, 3, 4, 5, 8, 10, 12, 15};
  if (value < 62) return value - 52 < 8 ? "1x" + std::to_string(OneSided[value - 52]) : std::to_string(value);
  return "2x" + std::to_string(value - 62 + 4);
}

// Gives the text for one row. Map, match and multiplier are looked up again at each call, and
// missing data leads to default ranges or zeros, not to a failure.
std::string MatchSettingViewModel::ConditionDescription(Condition condition) const {
  const GDI::MapInfo* map = MapOf(_matchSetting.MapId());
  const Lumora::Utils::RangeInt nearLine =
      map == nullptr ? Lumora::Utils::RangeInt()
                     : static_cast<Lumora::Utils::RangeInt>(map->NearLine_MinMaxDistances);
  const Lumora::Utils::RangeInt farLine =
      map == nullptr ? Lumora::Utils::RangeInt()
                     : static_cast<Lumora::Utils::RangeInt>(map->FarLine_MinMaxDistances);
  const auto line = [](const std::string& key, std::int32_t min, std::int32_t max) {
    return Lumora::StringFormat("{0} {1}-{2}m", Localize(key), min, max);
  };
  switch (condition) {
    case Condition::Mode:
      return BattleComplexity();
    case Condition::Players:
      return PlayerCountName(_matchSetting.Players());
    case Condition::NearShootLine:
      return line(NearShootingLine, nearLine.Min(), nearLine.Max());
    case Condition::FarShootLine:
      return line(FarShootingLine, farLine.Min(), farLine.Max());
    case Condition::TwoShootingLines:
      // Spans both lines, from the near line's minimum to the far line's maximum: near 50-100 and
      // far 200-400 read "50-400m".
      return line(TwoShootingLine, nearLine.Min(), farLine.Max());
    case Condition::Wind:
      return Localize(Wind);
    case Condition::Duration: {
      const std::int32_t seconds = _matchSetting.Duration();
      // Minutes are not split into hours: 125 seconds read 02:05 and 3700 seconds read 61:40.
      return Lumora::StringFormat("{0:00}:{1:00} {2}", seconds / 60, seconds % 60, Localize(Duration));
    }
    case Condition::CustomShootLine:
      return Localize(CustomShootingLine);
    case Condition::ScoreMultiplier: {
      const GDI::Matches::MatchInfo* match = Match();
      const GDI::MatchMutipliersInfo* multipliers =
          match != nullptr ? match->GetMultipliers(static_cast<std::uint8_t>(PlayerLevel())) : nullptr;
      return Lumora::StringFormat("{0}: x{1:0.0}", Localize(ScoreMultiplier),
                                  multipliers != nullptr ? multipliers->ScoreMultiplier : 0.0f);
    }
    case Condition::LastStandLives: {
      const GDI::Matches::MatchInfo* match = Match();
      // The number of lives sits in a mode-specific extension of the match. A match with another
      // extension or none gives 0.
      const auto* ext =
          match != nullptr ? dynamic_cast<const GDI::Matches::MatchInfoExtLastStand*>(match->Ext()) : nullptr;
      return std::to_string(ext != nullptr ? ext->LifesCount : 0);
    }
  }
  return {};
}

// A second press while a download runs is ignored. The task is not waited for, so a failure of the
// awaited download is logged inside Download and does not reach this method.
void MatchSettingViewModel::OnLoadButtonClick() {
  if (_loading) return;
  Platform::Task<void> download = Download();
  (void)download;
}

Platform::Task<void> MatchSettingViewModel::Download() {
  // These checks come before _loading is set, so a press that cannot start anything leaves the
  // button usable.
  if (!Platform::Reachability::IsReachable() || Network::InitDataManager::LastInitData() == nullptr)
    co_return;
  const GDI::MapInfo* map = MapOf(_matchSetting.MapId());
  if (map == nullptr) co_return;
  // The card may be destroyed while the download runs. The reference is taken before the first
  // suspension, and both the progress callback and the code after the wait go through it instead
  // of using this.
  const Platform::ObjectRef<MatchSettingViewModel> self(this);
  _loading = true;
  _downloadProgress = 0.0f;
  // Kept as a copy in the coroutine, so the log line after a failure does not depend on the map
  // entry still being there.
  const std::string scene = map->MapScene();
  Platform::Task<void> operation =
      Common::Core::ContentLoader::Current().DownloadDependencies(scene, [self](float progress) {
        // Progress is held to 0..1; a card gone meanwhile takes none.
        if (MatchSettingViewModel* card = self.Get())
          card->_downloadProgress = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
      });
  try {
    co_await operation;
  } catch (const std::exception& error) {
    Debug::LogError("[MatchSettingViewModel] - download of " + scene + " failed: " + error.what());
  }
  // From here on members are reached through card alone. Success and failure take the same path:
  // loading ends and the views are rebound, so a failed download can be tried again.
  MatchSettingViewModel* card = self.Get();
  if (card == nullptr) co_return;
  card->_loading = false;
  // The match list rebuilds its cards, passing the size still to download.
  if (auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby())) {
    if (auto* window = dynamic_cast<Lumora::Binding::APropertyBindableBehaviour*>(lobby->ChooseMatchWindow()))
      window->MakeBindReadyAndRebindAll();
  }
  card->MakeBindReadyAndRebindAll();
}

void MatchSettingViewModel::OnPlayButtonClick() {
  auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
  if (lobby == nullptr) return;
  const GDI::FeatureTogglesGdInfoSection* toggles = Toggles();
  // With this toggle on, the play button opens the goals window and starts no match itself. The
  // return stands outside the inner test, so a missing window does not fall through to starting
  // the match.
  if (toggles != nullptr && toggles->Match_ShowGoalsBeforeLaunch) {
    if (auto* goals = dynamic_cast<MatchConditionWindow*>(lobby->MatchConditionWindow()))
      goals->Open(Match(), false);
    return;
  }
  // A card plays through the window it is shown in: the global map's match tab warns first, the team
  // desktop starts at once. Only the match group window's own cards ask it: its full-slots question is a
  // popup of that window, unseen while another window is shown.
  if (auto* tab = gameObject()->GetComponentInParent<GlobalMapWindow_MatchTab>()) {
    tab->OnPlayButtonClick();
    return;
  }
  if (auto* desktop = gameObject()->GetComponentInParent<GlobalMapTeamWindow>()) {
    desktop->PlayAction(_matchId);
    return;
  }
  if (auto* window = dynamic_cast<MatchGroupWindow*>(lobby->ChooseMatchWindow()))
    window->PlayAction(_matchId);
}

// A match with a leaderboard opens that board; other matches open the goals window. Without a
// lobby or a match the press does nothing.
void MatchSettingViewModel::OnRewardsButtonClick() {
  auto* lobby = dynamic_cast<Lobby*>(GameView::Lobby());
  const GDI::Matches::MatchInfo* match = Match();
  if (lobby == nullptr || match == nullptr) return;
  if (HaveLeaderbord()) {
    if (auto* boards = dynamic_cast<LeaderboardsWindow*>(lobby->LeaderboardsWindow()))
      boards->Open(match->MatchLeaderboard());
    return;
  }
  if (auto* goals = dynamic_cast<MatchConditionWindow*>(lobby->MatchConditionWindow()))
    goals->Open(match, false);
}

void MatchSettingViewModel::Update() {
  // ShowConditions depends on the player's level and a toggle, which can change without a new
  // Setup, so it is refreshed on each update. The full rebind is kept to the time of a download,
  // when the progress callback changes a field without notifying the bindings.
  RebindProperty("ShowConditions");
  if (_loading) RebindAll();
}

// Registers the members under the names by which they are found at run time. The strings must keep
// their exact spelling, including "HaveLeaderbord" and "PrecentComplete"; "ShowConditions" must
// also match the name Update passes to RebindProperty.
void MatchSettingViewModel::Describe(Platform::ClassBuilder<MatchSettingViewModel>& c) {
  using V = MatchSettingViewModel;
  // A named list keeps its strings alive through the whole chain of calls below, which passes it
  // again for each bindable property.
  const std::initializer_list<std::string> bindable = {"Bindable"};
  c.Name("Korvane.View.UI.MatchSettingViewModel")
      .Base<Lumora::Binding::APropertyBindableBehaviour>()
      .Field("FarShootingLine", &V::FarShootingLine)
      .Field("NearShootingLine", &V::NearShootingLine)
      .Field("CustomShootingLine", &V::CustomShootingLine)
      .Field("TwoShootingLine", &V::TwoShootingLine)
      .Field("Wind", &V::Wind)
      .Field("Duration", &V::Duration)
      .Field("ScoreMultiplier", &V::ScoreMultiplier)
      .Property("BattleVariantNotificationKey", &V::BattleVariantNotificationKey, bindable)
      .Property("Available", &V::Available, bindable)
      .Property("LockedLevel", &V::LockedLevel, bindable)
      .Property("IsLock", &V::IsLock, bindable)
      .Property("HaveLeaderbord", &V::HaveLeaderbord, bindable)
      .Property("StarsCount", &V::StarsCount, bindable)
      .Property("BattleComplexity", &V::BattleComplexity, bindable)
      .Property("DifficultyState", &V::DifficultyState, bindable)
      .Property("GameModeDescL10NKey", &V::GameModeDescL10NKey, bindable)
      .Property("MapName", &V::MapName, bindable)
      .Property("OnlineCount", &V::OnlineCount, bindable)
      .Property("IsShowOnlineCounter", &V::IsShowOnlineCounter, bindable)
      .Property("ShowConditions", &V::ShowConditions, bindable)
      .Property("ShowConditionRewards", &V::ShowConditionRewards, bindable)
      .Property("ShowIntensity", &V::ShowIntensity, bindable)
      .Property("IntensityKey", &V::IntensityKey, bindable)
      .Property("NextResetTime", &V::NextResetTime, bindable)
      .Property("ContentSize", &V::ContentSize, bindable)
      .Property("LoadedSize", &V::LoadedSize, bindable)
      .Property("PrecentComplete", &V::PrecentComplete, bindable)
      .Property("IsLoading", &V::IsLoading, bindable)
      .Method("OnLoadButtonClick", &V::OnLoadButtonClick, {"Callable"})
      .Method("OnPlayButtonClick", &V::OnPlayButtonClick, {"Callable"})
      .Method("OnRewardsButtonClick", &V::OnRewardsButtonClick, {"Callable"})
      .Field("_conditionContainer", &V::_conditionContainer)
      .Field("_conditionPrefab", &V::_conditionPrefab)
      .Field("_conditionalRewardsContainer", &V::_conditionalRewardsContainer)
      .Field("_conditionalRewardsPrefab", &V::_conditionalRewardsPrefab)
      .Property("ArmorValue", &V::ArmorValue, bindable)
      .Property("RecommendedArmor", &V::RecommendedArmor, bindable)
      .Property("RecommendedArmorColorState", &V::RecommendedArmorColorState, bindable)
      .Property("LocationImage", &V::LocationImage, bindable)
      .Property("IsAltAppearanceMode", &V::IsAltAppearanceMode, bindable)
      .Property("AltAppearanceModeTimer", &V::AltAppearanceModeTimer, bindable)
      .Property("DamagePerSecond", &V::DamagePerSecond, bindable)
      .Property("RecommendedDamagePerSecond", &V::RecommendedDamagePerSecond, bindable)
      .Property("RecommendedDamagePerSecondColorState", &V::RecommendedDamagePerSecondColorState, bindable)
      .Property("DamageValue", &V::DamageValue, bindable)
      .Property("RecommendedDamage", &V::RecommendedDamage, bindable)
      .Property("RecommendedDamageColorState", &V::RecommendedDamageColorState, bindable)
      .Property("Zoom", &V::Zoom, bindable)
      .Property("RecommendedZoom", &V::RecommendedZoom, bindable)
      .Property("RecommendedZoomColorState", &V::RecommendedZoomColorState, bindable)
      .Property("Range", &V::Range, bindable)
      .Property("RecommendedRange", &V::RecommendedRange, bindable)
      .Property("RecommendedRangeColorState", &V::RecommendedRangeColorState, bindable);
}

}  // namespace Korvane::View::UI
