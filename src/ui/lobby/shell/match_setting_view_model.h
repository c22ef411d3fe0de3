// The match card: one battle variant of a match, set up by its owning window. Everything it shows is
// computed at each bind from the design data, the profile cache, the match-maker cache and the network
// manager: availability by level, the conditions it lists, the reset timer of its rewards, its share of
// the online figure and the three-step colour state of a recommendation. Main thread only.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/battle_match_setting.h"
#include "gamedata/entity_type.h"
#include "gamedata/match_info.h"
#include "platform/task.h"
#include "ui/lobby/shell/ui_notifications.h"
#include "uikit/binding/bindable_data_store.h"
#include "uikit/binding/binder.h"

namespace Korvane::View::UI {

class MatchSettingViewModel final : public Lumora::Binding::APropertyBindableBehaviour {
 public:
  enum class EMatchCardCondition : std::uint8_t {
    Mode = 0,
    Players = 2,
    NearShootLine = 3,
    FarShootLine = 4,
    TwoShootingLines = 5,
    Wind = 6,
    Duration = 7,
    CustomShootLine = 8,
    ScoreMultiplier = 9,
    LastStandLives = 10
  };
  enum class AvailableState : std::int32_t { Available = 0, Lock = 1, NeedLoad = 2 };

  // [SECTION] Set in the scene: the condition rows' container and template, and their localization keys
  Platform::ObjectRef<Platform::Transform> _conditionContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _conditionPrefab;
  Platform::ObjectRef<Platform::Transform> _conditionalRewardsContainer;
  Platform::ObjectRef<Lumora::Binding::BindableDataStore> _conditionalRewardsPrefab;
  std::string FarShootingLine = "Lobby/MatchCards/FarShootingLine";
  std::string NearShootingLine = "Lobby/MatchCards/NearShootingLine";
  std::string CustomShootingLine = "Lobby/MatchCards/CustomShootingLine";
  std::string TwoShootingLine = "Lobby/MatchCards/TwoShootingLines";
  std::string Wind = "Lobby/MatchCards/Wind";
  std::string Duration = "Lobby/MatchCards/Duration";
  std::string ScoreMultiplier = "Lobby/MatchCards/ScoreMultiplier";

  // Stores the variant, takes the row template out of its container, refills the condition rows when
  // they show, then rebinds.
  void Setup(GDI::EntityType matchId, const GameSpecific::GDI::Matches::BattleMatchSetting& setting,
             std::int64_t downloadSize, float onlineWeight);

  // [SECTION] Bound members
  MatchSettingNotificationKey BattleVariantNotificationKey() const;
  AvailableState Available() const;
  std::int32_t LockedLevel() const;
  bool IsLock() const;
  bool HaveLeaderbord() const;
  std::int32_t StarsCount() const { return 1; }
  std::string BattleComplexity() const;
  std::int32_t DifficultyState() const;
  std::string GameModeDescL10NKey() const;
  std::string MapName() const;
  std::string OnlineCount() const;
  bool IsShowOnlineCounter() const;
  bool ShowConditions() const;
  bool ShowConditionRewards() const;
  bool ShowIntensity() const;
  std::string IntensityKey() const;
  std::string NextResetTime() const;
  float ContentSize() const { return static_cast<float>(_downloadSize) / 1048576.0f; }
  float LoadedSize() const { return _downloadProgress * static_cast<float>(_downloadSize) / 1048576.0f; }
  float PrecentComplete() const { return std::floor(_downloadProgress * 100.0f); }
  bool IsLoading() const { return _loading; }
  // Downloads the content the map's scene needs; one download at a time, nothing without a network or
  // init data. The match list is rebuilt afterwards, which sets the cards up again.
  void OnLoadButtonClick();
  // Play: straight to the match group window's play, or to the goals window first (toggle).
  void OnPlayButtonClick();
  // The match's leaderboard rewards when it has a leaderboard, else its goals; nothing outside a lobby.
  void OnRewardsButtonClick();
  // Day or night picture: while available, the appearance the match maker lists for the match.
  Platform::Sprite* LocationImage() const;
  bool IsAltAppearanceMode() const;
  std::string AltAppearanceModeTimer() const;
  // The equipped weapon against the match's recommendations (zoom and range scaled by the variant's
  // distance modifier) and the best weapon the player's level reaches.
  std::int32_t ArmorValue() const;
  std::int32_t RecommendedArmor() const;
  std::int32_t RecommendedArmorColorState() const;
  bool IsArmorSuitable() const { return RecommendedArmorColorState() < 2; }
  std::int32_t DamagePerSecond() const;
  std::int32_t RecommendedDamagePerSecond() const;
  std::int32_t RecommendedDamagePerSecondColorState() const;
  std::int32_t DamageValue() const;
  std::int32_t RecommendedDamage() const;
  std::int32_t RecommendedDamageColorState() const;
  std::int32_t Zoom() const;
  std::int32_t RecommendedZoom() const;
  std::int32_t RecommendedZoomColorState() const;
  std::int32_t Range() const;
  std::int32_t RecommendedRange() const;
  std::int32_t RecommendedRangeColorState() const;
  bool IsWeaponSuitable() const;

  // [SECTION] For code
  // The location index of the team desktop: the map's element byte modulo 3.
  std::int32_t MapIndex() const;
  // Mode, one shooting-line kind, Players, then LastStandLives, Wind and ScoreMultiplier where they apply.
  std::vector<EMatchCardCondition> Conditions() const;
  std::string ConditionDescription(EMatchCardCondition condition) const;
  GDI::EntityType MatchId() const { return _matchId; }
  const GameSpecific::GDI::Matches::BattleMatchSetting& MatchSetting() const { return _matchSetting; }

  // 0 meets the recommendation, 1 falls short by the yellow threshold, 2 by the red one. A recommended
  // value of 0 or a value that is not finite gives 0 (nothing to fall short of).
  static std::int32_t ColorState(float value, float recommended, std::int32_t yellowPercent,
                                 std::int32_t redPercent);
  // The reset timer's text of a span: "0 00:00:00" when over, "<days> <Days>" past one whole day, else
  // the hours (without days), minutes and seconds.
  static std::string ResetTimeText(Lumora::TimeSpan left, const std::string& daysWord);
  // The name of a player count without its leading underscore ("_2x2" gives "2x2").
  static std::string PlayerCountName(GDI::EPlayerCount players);
  // The new-variant badge key of a variant; a variant the design data lacks keys by its map and mode.
  static MatchSettingNotificationKey NotificationKeyOf(
      const GameSpecific::GDI::Matches::BattleMatchSetting& setting);

  static void Describe(Platform::ClassBuilder<MatchSettingViewModel>& c);

 protected:
  void Update() override;

 private:
  const GDI::Matches::MatchInfo* Match() const;
  std::int32_t PlayerLevel() const;
  GDI::Matches::MatchInfo::EMapAppearance Appearance() const;
  float DistanceModifier() const;
  std::int32_t State(float value, float recommended) const;
  void FillConditions();
  void FillConditionRewards();
  Platform::Task<void> Download();

  GDI::EntityType _matchId;
  GameSpecific::GDI::Matches::BattleMatchSetting _matchSetting;
  std::int64_t _downloadSize = -1;  // −1 until set up
  float _fakeOnlineWeight = 0.0f;
  float _downloadProgress = 0.0f;  // 0..1
  bool _loading = false;
  mutable GDI::Matches::MatchInfo::EMapAppearance _oldAppearance =
      GDI::Matches::MatchInfo::EMapAppearance::Day;
};

}  // namespace Korvane::View::UI
