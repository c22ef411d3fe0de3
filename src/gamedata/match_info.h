// Matches of the design data: the match item with its level-ranged setting variants and mode extension,
// match groups, the reward multipliers of the battle results and the matches section. Read-only after
// loading (Init links groups, leaderboards and matches); main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/time_span.h"
#include "gamedata/bot_settings.h"
#include "gamedata/entity_type.h"
#include "gamedata/game_modes.h"
#include "gamedata/gd_info.h"
#include "gamedata/leaderboard_periods.h"
#include "gamedata/map_info.h"
#include "gamedata/owned_items.h"
#include "gamedata/selected_buff.h"
#include "gamedata/small_value_records.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {
class MatchMutipliersInfo;
}

namespace Korvane::GDI::Matches {

class ImmediateRewards;
class LeaderboardRewards;
class LeaderboardInfo;
class MatchGroupInfo;

// Card picture of a match.
enum class EMatchImage : std::uint8_t {
  Cuba_1 = 0,
  Cuba_2,
  Cuba_3,
  Cuba_4,
  Cuba_5,
  Cuba_6,
  Cuba_7,
  Cuba_8,
  Cuba_9,
  Cuba_10,
  Hotel_1 = 20,
  Hotel_2,
  Hotel_3,
  Hotel_4,
  Hotel_5,
  Hotel_6,
  Hotel_7,
  Hotel_8,
  Hotel_9,
  Hotel_10,
  Hotel_noname_9 = 30,
  Hotel_noname_10 = 31,
  Hotel_noname_10_1 = 32,
  Airport_1 = 40,
  Airport_2,
  Airport_3,
  Airport_4,
  Airport_5,
  Airport_6,
  Airport_7,
  Airport_8,
  Airport_9,
  Airport_10,
  CubaNight_1 = 50,
  CubaNight_2,
  CubaNight_3,
  CubaNight_4,
  CubaNight_5,
  CubaNight_6,
  CubaNight_7,
  CubaNight_8,
  HotelNight_1 = 58,
  HotelNight_2,
  HotelNight_3,
  HotelNight_4,
  HotelNight_5,
  AirportNight_1 = 63,
  AirportNight_2,
  AirportNight_3,
  AirportNight_4,
  AirportNight_5,
  AirportNight_6
};
static_assert(static_cast<int>(EMatchImage::AirportNight_6) == 68);

// One level-ranged variant of a match.
struct MatchSetting {
  RangeIntRecord PlayerMinMaxLevel;  // inclusive
  std::uint16_t Duration = 0;        // seconds
  EPlayerCount Players = EPlayerCount::_2;
  EShootingLine LinesTeamR{};
  EShootingLine LinesTeamB{};
  RangeIntRecord SpawnDelay;  // seconds; grows from min to max over the match
  RangeIntRecord Wind;
  float DistanceModifier = 0;
  bool DayOnly = false;
  float EasyBotPercent = 0;  // percent of the player seats given to easy bots
  float EasyBotKPower = 0;
  std::vector<AI::ProbableBot> BotTypes;

  static void Describe(Platform::ClassBuilder<MatchSetting>& c);
};

// [SECTION] Mode extensions

class MatchInfoExt : public Platform::Object {
 public:
  virtual void OnValidate() {}
  static void Describe(Platform::ClassBuilder<MatchInfoExt>& c);
};

class MatchInfoExtDM : public MatchInfoExt {
 public:
  std::uint8_t WinnersCount = 3;
  std::uint16_t WinScore = 0;  // the score that ends a scored match
  static void Describe(Platform::ClassBuilder<MatchInfoExtDM>& c);
};

class MatchInfoExtLastStand : public MatchInfoExtDM {
 public:
  std::uint8_t LifesCount = 3;             // deaths allowed
  std::uint16_t ShowAllPlayersTime = 120;  // seconds
  static void Describe(Platform::ClassBuilder<MatchInfoExtLastStand>& c);
};

class MatchInfoExtPvE : public MatchInfoExt {
 public:
  std::uint32_t MobCount = 15;
  std::uint32_t WaveSize = 5;
  std::uint32_t WaveSpawnTimer = 60;
  std::uint32_t WaveSpawnMobLeft = 1;
  std::uint8_t TotalTargetsToFinish = 20;
  std::uint8_t MaxSimultaneousTargetsCount = 10;
  std::uint16_t ScoreToWin = 1200;
  std::uint32_t SpawnDelay = 5;                                   // seconds
  EShootingLine SpawnLines = static_cast<EShootingLine>(0x0F0F);  // the near lines of both teams
  std::vector<EntityType> TargetTypes;
  static void Describe(Platform::ClassBuilder<MatchInfoExtPvE>& c);
};

class MatchInfoExtRoyalSandbox : public MatchInfoExt {
 public:
  std::uint8_t WinnersCount = 3;
  static void Describe(Platform::ClassBuilder<MatchInfoExtRoyalSandbox>& c);
};

// [SECTION] MatchInfo

class MatchInfo : public TypeInfo {
 public:
  enum class EIntensity : std::uint8_t { Skirmish = 0, SkilledSniper = 1, KillerShot = 2 };
  enum class ERewardType : std::uint8_t { Immediate = 0, Leaderboard = 1 };
  enum class EMapAppearance : std::uint8_t { Day = 0, Night = 1 };

  static constexpr std::size_t DefaultSettingsCount = 7;

  EIntensity _intencity = EIntensity::Skirmish;
  EGameMode _mode{};  // 0: no mode
  std::unique_ptr<MatchInfoExt> _ext;
  EntityType _mapId;
  EMapAppearance _mapAppearance = EMapAppearance::Day;
  bool _launchOffline = false;  // always played on the in-process offline server
  EMatchImage _matchImage = EMatchImage::Cuba_1;
  EMatchImage _altAppearanceMatchImage = EMatchImage::CubaNight_1;
  std::vector<MatchSetting> _matchSettings =
      std::vector<MatchSetting>(DefaultSettingsCount);  // first match wins
  std::unique_ptr<MatchMutipliersInfo> _multipliers;    // none: the mode's default
  float _kDamageMultiplier = 1;
  bool _predefinedWeaponForPlayers = false;
  bool _predefinedWeaponForBots = false;
  WeaponItem _predefinedWeapon;
  std::vector<Perks::SelectedBuffMutable> _predefinedPerks;
  EPeriod _rewardsRefreshPeriod{};
  ERewardType _rewardType = ERewardType::Immediate;
  std::unique_ptr<ImmediateRewards> _immediateRewards;
  std::unique_ptr<LeaderboardRewards> _leaderboardRewards;
  bool ActivePerk1HudEnabled = true;
  bool ActivePerk2HudEnabled = true;
  bool ActivePerk3HudEnabled = true;
  bool MedkitHudEnabled = true;
  bool PiercingBulletsHudEnabled = true;
  bool OpenMapHudEnabled = true;
  bool DronesHudEnabled = false;
  bool _radarEnabled = true;
  float FakeOnlineWeight = 0;  // weight in the lobby's match lists
  bool _disallowMobHit = false;
  std::int32_t _recommendedZoomValue = 2;
  std::int32_t _recommendedRangeValue = 100;

  MatchInfo();
  ~MatchInfo() override;

  EIntensity Intencity() const { return _intencity; }
  EGameMode Mode() const { return _mode; }
  const MatchInfoExt* Ext() const { return _ext.get(); }
  EntityType MapId() const { return _mapId; }
  EMapAppearance MapAppearance() const { return _mapAppearance; }
  bool LaunchOffline() const { return _launchOffline; }
  EMatchImage MatchImage() const { return _matchImage; }
  EMatchImage AltAppearanceMatchImage() const { return _altAppearanceMatchImage; }
  bool PredefinedWeaponForPlayers() const { return _predefinedWeaponForPlayers; }
  bool PredefinedWeaponForBots() const { return _predefinedWeaponForBots; }
  WeaponItem PredefinedWeapon() const { return _predefinedWeapon; }
  float KDamageMultiplier() const { return _kDamageMultiplier; }
  EPeriod RewardsRefreshPeriod() const { return _rewardsRefreshPeriod; }
  ERewardType RewardType() const { return _rewardType; }
  bool IsRadarEnabled() const { return _radarEnabled; }
  bool DisallowMobHit() const { return _disallowMobHit; }
  std::int32_t RecommendedZoomValue() const { return _recommendedZoomValue; }
  std::int32_t RecommendedRangeValue() const { return _recommendedRangeValue; }
  const MatchGroupInfo* Group() const { return _group; }
  void SetGroup(const MatchGroupInfo* group) { _group = group; }

  // The predefined perks whose type is set, in order.
  std::vector<Perks::SelectedBuff> PredefinedBuffs() const;
  const ImmediateRewards* Rewards() const;             // Immediate matches only
  const LeaderboardRewards* MatchLeaderboard() const;  // Leaderboard matches only
  bool HaveLeaderboard() const;
  // Time from now to the next renewal of the rewards period (throws for an unset period).
  Lumora::TimeSpan RefreshTimeLeft() const;

  // The variant accessors need at least one variant; none throws Lumora::IndexOutOfRangeException.
  std::int32_t LevelLock() const;                                 // minimum level of the first variant
  const MatchSetting& GetMatchSetting(std::uint8_t index) const;  // past the list: IndexOutOfRange
  const std::vector<MatchSetting>& GetMatchSettings() const { return _matchSettings; }
  // The first variant holding the level, else the first variant (logged unless defaultIfNothing).
  const MatchSetting& GetMatchSettingForLevel(std::uint8_t level, bool defaultIfNothing = false) const;
  Lumora::Utils::RangeInt GetMatchSettingMinMaxForLevel(std::uint8_t level) const;
  std::uint8_t GetMatchSettingIndexForLevel(std::uint8_t level) const;  // 0 when none holds it
  // Without a fitting variant: Lumora::InvalidOperationException (the data has no setting for it).
  const std::vector<AI::ProbableBot>& GetBotTypesForLevel(std::uint8_t level) const;
  bool HaveSettingsForLevel(std::uint8_t level) const;
  // Own multipliers, else the mode's default of the current design data (nullptr without one).
  const MatchMutipliersInfo* GetMultipliers(std::uint8_t level) const;

  const std::vector<const LeaderboardRewards*>& GetAllAffectedBoards() const { return _leaderboards; }
  void AddLeaderboard(const LeaderboardRewards* board) { _leaderboards.push_back(board); }
  // "onboard" for the onboarding group, else "regular".
  std::string GetMatchKind() const;

  void Init(GDInfo& info) override;

  static void Describe(Platform::ClassBuilder<MatchInfo>& c);

 private:
  const MatchSetting* FindSettingForLevel(std::uint8_t level, std::size_t* index = nullptr) const;
  const MatchSetting& FirstSetting() const;

  std::vector<const LeaderboardRewards*> _leaderboards;  // own board first; built by Init
  const MatchGroupInfo* _group = nullptr;
};

// [SECTION] MatchGroupInfo

// Item 0xC000 | group << 8: its matches and leaderboards are the section's items of that subcategory.
class MatchGroupInfo : public TypeInfo {
 public:
  std::size_t Count() const { return _matches.size(); }
  // Past the list: Lumora::IndexOutOfRangeException.
  const MatchInfo& operator[](std::int32_t index) const;
  const MatchInfo& operator[](std::uint8_t index) const { return (*this)[static_cast<std::int32_t>(index)]; }
  const MatchInfo* First() const { return _matches.empty() ? nullptr : _matches.front(); }
  const std::vector<MatchInfo*>& GetMatches() const { return _matches; }
  const std::vector<LeaderboardInfo*>& Leaderboards() const { return _leaderboards; }

  void Init(GDInfo& info) override;

  static void Describe(Platform::ClassBuilder<MatchGroupInfo>& c);

 private:
  std::vector<MatchInfo*> _matches;
  std::vector<LeaderboardInfo*> _leaderboards;
};

// Registers the enumerations of the match files in the enumeration catalogue (idempotent).
void RegisterMatchEnums();

}  // namespace Korvane::GDI::Matches

namespace Korvane::GDI {

// Score and progress factors of the battle results; referenced from matches and from the section.
class MatchMutipliersInfo : public Platform::ScriptableObject {
 public:
  struct DistanceMultiplier {
    std::int32_t Distance = 0;
    float Multiplier = 0;
    static void Describe(Platform::ClassBuilder<DistanceMultiplier>& c);
  };

  float ScoreMultiplier = 1;
  std::int16_t Score_Win = 500, Score_Loose = 200;
  std::int16_t Score_WinPlace1 = 300, Score_WinPlace2 = 150, Score_WinPlace3 = 100, Score_WinPlace4 = 300,
               Score_WinPlace5 = 150, Score_WinPlace6 = 100, Score_WinPlace7 = 300, Score_WinPlace8 = 150;
  std::int16_t Score_LoosePlace1 = 300, Score_LoosePlace2 = 150, Score_LoosePlace3 = 100,
               Score_LoosePlace4 = 300, Score_LoosePlace5 = 150, Score_LoosePlace6 = 100,
               Score_LoosePlace7 = 300, Score_LoosePlace8 = 150;
  float KBattleScoreToXp = 0;
  float KBattleScoreToGlory = 0;
  std::vector<DistanceMultiplier> DistanceMultipliers;  // the first whose distance the line reaches

  static void Describe(Platform::ClassBuilder<MatchMutipliersInfo>& c);
};

// Days as the calendar numbers them; an editor-only field of the matches section uses it.
enum class DayOfWeek : std::int32_t {
  Sunday = 0,
  Monday = 1,
  Tuesday = 2,
  Wednesday = 3,
  Thursday = 4,
  Friday = 5,
  Saturday = 6
};

class MatchesGdInfoSection : public GdInfoSection {
 public:
  struct WeightedMatchInfo {
    RangeIntRecord PlayerMinMaxLevel;
    EntityType Match;
    std::uint8_t MinWeight = 0;
    std::uint8_t Weight = 0;
    static void Describe(Platform::ClassBuilder<WeightedMatchInfo>& c);
  };

  // Client preference key of the current quick-battle weights.
  static constexpr std::string_view PREFS_KEY = "MainWindow_FastBattle_WeightedRandoms";
  static constexpr int MATCHES_PER_GROUP = 16;
  static constexpr Lumora::TimeSpan FinishingLeaderboardTime{0, 10, 0};

  float _battleSummaryDelay = 3;  // seconds
  std::unique_ptr<MatchMutipliersInfo> _deathMatchMultipliers;
  std::unique_ptr<MatchMutipliersInfo> _teamDeathMatchMultipliers;
  std::unique_ptr<MatchMutipliersInfo> _duelMultipliers;
  std::uint8_t _weightRecoveryStep = 5;
  std::vector<WeightedMatchInfo> _randoms;              // quick-battle candidates
  DayOfWeek _cycleStartDayOfWeek = DayOfWeek::Tuesday;  // editor information only
  std::uint8_t _cycleStartHour = 4;                     // editor information only
  std::uint8_t _cycleEndingHours = 24;                  // editor information only
  std::uint8_t _season = 8;                             // current leaderboard season
  UnixDateTimeUtcRecord _seasonDateStart;
  UnixDateTimeUtcRecord _seasonDateEnd;
  std::uint8_t _boardRewardsClearAfterDays = 14;
  std::uint8_t _refreshEnvironmentModeDelay = 4;  // hours of one day/night cycle of the match maker
  std::uint8_t _maxNightModeMatchesCount = 4;
  RangeIntRecord _nightLength{20, 30};  // minutes

  float BattleSummaryDelay() const { return _battleSummaryDelay; }
  const std::vector<WeightedMatchInfo>& Randoms() const { return _randoms; }
  std::uint8_t WeightRecoveryStep() const { return _weightRecoveryStep; }
  std::uint8_t LeaderboardSeason() const { return _season; }
  std::uint8_t BoardRewardsClearAfterDays() const { return _boardRewardsClearAfterDays; }
  std::uint8_t RefreshEnvironmentModeDelay() const { return _refreshEnvironmentModeDelay; }
  std::uint8_t MaxNightModeMatchesCount() const { return _maxNightModeMatchesCount; }
  Lumora::Utils::RangeInt NightLength() const { return _nightLength; }
  Lumora::DateTime SeasonStartDate() const { return _seasonDateStart.ToDateTime(); }
  Lumora::DateTime SeasonEndDate() const { return _seasonDateEnd.ToDateTime(); }
  Lumora::TimeSpan SeasonTimeSpan() const {
    return Lumora::TimeSpan(SeasonEndDate().Ticks - SeasonStartDate().Ticks);
  }

  // The groups of the current design data (nullptr when absent).
  static const Matches::MatchGroupInfo* MultiplayerGroup();
  static const Matches::MatchGroupInfo* RegularEventsGroup();
  static const Matches::MatchGroupInfo* SpecialEventsGroup();
  static const Matches::MatchGroupInfo* OnBoardingGroup();
  static const Matches::MatchGroupInfo* CampaignGroup();

  // Free-for-all modes: death-match multipliers; team and PvE modes: team ones; Duel: duel ones; any other
  // value logs and gives the team ones.
  const MatchMutipliersInfo* GetMultiplierForMode(EGameMode mode) const;

  static void Describe(Platform::ClassBuilder<MatchesGdInfoSection>& c);
};

}  // namespace Korvane::GDI
