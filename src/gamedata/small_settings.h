// Small single-instance settings of the design data: the shown online count, nick names and nick checks,
// loading-screen tips, push-message rewards and notification texts, fresh profile contents, offline
// reward limits, vibration patterns, UI level locks, feature switches and player icons.
// Read-only after loading; main thread (NickNameGenerator's own generator is not shared across threads).
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/fast_noise.h"
#include "gamedata/entity_type.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_info.h"
#include "gamedata/price.h"
#include "gamedata/small_value_records.h"
#include "gamedata/value_records.h"
#include "platform/type_catalogue.h"

namespace Korvane::GDI {

// [SECTION] Online count

class OnlineSettings : public Platform::ScriptableObject {
 public:
  std::uint32_t PlayersMin = 100;
  std::uint32_t PlayersMax = 1000;
  float PlayersMultMin = 2;  // at least 1 (authoring check)

  // Players shown as online for the real count at a server time: a slow noise swing around PlayersMin,
  // times PlayersMultMin falling linearly to 1 as the real count rises to PlayersMax. Same on every device.
  std::int32_t GetFakePlayersCount(std::uint32_t realPlayers, float serverTime) const;
  void OnValidate();

  static void Describe(Platform::ClassBuilder<OnlineSettings>& c);

 private:
  Lumora::Utils::FastNoise _noise{1337};  // not stored
};

// [SECTION] Nick names

class NickNameGenerator : public Platform::ScriptableObject {
 public:
  using Random = std::mt19937;
  static constexpr int MaxUniqueAttempts = 999;

  struct NumberInTheEnd {
    float Weight = 0;
    Vector2Record Range;  // (lowest number, number bound), truncated to integers when drawn

    static void Describe(Platform::ClassBuilder<NumberInTheEnd>& c);
  };

  std::vector<std::string> _nickNames;
  std::vector<std::string> _nickNamesBot;
  std::vector<std::string> _forbiddenWord;  // lower-case letters only
  float _defaultWeight = 0;
  NumberInTheEnd _numberInTheEnd;
  std::uint32_t _renameNicknameFreeCount = 1;
  float _renameNicknameMultiplier = 1;

  NickNameGenerator();

  // A random bot or player name, a number appended with chance Weight / (defaultWeight + Weight).
  // An empty name list gives an empty base name.
  std::string GenerateRandomName(bool isBotName);
  std::string GenerateRandomName(bool isBotName, Random& random) const;
  // A name not in reservedNames (at most 999 attempts, then the last one is used and an error logged);
  // the returned name is added to reservedNames.
  std::string GenerateRandomName(bool isBotName, std::vector<std::string>& reservedNames);
  std::string GenerateRandomName(bool isBotName, std::vector<std::string>& reservedNames,
                                 Random& random) const;

  // False when a forbidden word occurs in the lower-cased letters of the name.
  bool ValidateNick(std::string_view nickName) const;

  std::uint32_t RenameNicknameFreeCount() const { return _renameNicknameFreeCount; }
  float RenameNicknameMultiplier() const { return _renameNicknameMultiplier; }

  static void Describe(Platform::ClassBuilder<NickNameGenerator>& c);

 private:
  Random _rnd;  // seeded from the clock at creation
};

// [SECTION] Tips

struct GameTipInfo {
  std::string LocalizationKey;
  RangeIntRecord PlayerLevel;  // levels shown to, inclusive
  float ShowDuration = 0;      // seconds

  bool IsNull() const { return LocalizationKey.empty(); }
  friend bool operator==(const GameTipInfo& a, const GameTipInfo& b) {
    return a.LocalizationKey == b.LocalizationKey && a.PlayerLevel.Min() == b.PlayerLevel.Min() &&
           a.PlayerLevel.Max() == b.PlayerLevel.Max() && a.ShowDuration == b.ShowDuration;
  }
  static void Describe(Platform::ClassBuilder<GameTipInfo>& c);
};

class GameTipsGdInfoSection : public GdInfoSection {
 public:
  std::vector<GameTipInfo> _tips;

  // A random tip for the level, preferring tips not in exceptTips; the empty tip when none fits the level.
  GameTipInfo GetTip(std::int32_t playerLevel, std::span<const GameTipInfo> exceptTips) const;

  static void Describe(Platform::ClassBuilder<GameTipsGdInfoSection>& c);
};

// [SECTION] Notifications

class LocalNotificationInfo : public Platform::ScriptableObject {
 public:
  struct FirebaseReward {
    std::string Key;
    EntityType LootBox;

    static void Describe(Platform::ClassBuilder<FirebaseReward>& c);
  };

  std::uint8_t DaysToReturnReward = 0;
  std::vector<Loot::LootItem> ReturnRewardLootboxPerTier2 = std::vector<Loot::LootItem>(7);  // per tier
  std::int32_t TimeOfDayDelayReceiveNotification = 0;
  std::vector<FirebaseReward> _rewards;
  // Localization keys of title and body, and icon names.
  std::string LootBoxNotifyKeyTitle;
  std::string LootBoxNotifyKeyBody;
  std::string LootBoxNotifySmallIcon;
  std::string LootBoxNotifyLargeIcon;
  std::string MissionsNotifyKeyTitle;
  std::string MissionsNotifyKeyBody;
  std::string MissionsNotifySmallIcon;
  std::string MissionsNotifyLargeIcon;
  std::string ReturnInGameNotifyKeyTitle;
  std::string ReturnInGameNotifyKeyBody;
  std::string ReturnInGameNotifySmallIcon;
  std::string ReturnInGameNotifyLargeIcon;

  // The loot box of the first reward whose key equals key exactly; None when there is none.
  EntityType GetFirebaseLootboxReward(std::string_view key) const;

  static void Describe(Platform::ClassBuilder<LocalNotificationInfo>& c);
};

// [SECTION] Fresh profile, offline rewards

enum class WeaponFilters : std::uint8_t {
  Actual = 1,
  Available = 2,
  SemiAutomatic = 4,
  NonAutomatic = 8,
  Silver = 16,
  Gold = 32,
  Wexel = 64
};

class ProfleFreshData : public Platform::ScriptableObject {
 public:
  std::string DefaultPlayerName = "Player";
  std::uint32_t Soft = 0;
  std::uint16_t Hard = 0;
  std::uint16_t Wexel = 0;
  std::uint16_t QualityPoints = 0;
  std::uint16_t PerkPoints = 0;
  std::uint16_t TechPoints = 0;
  std::uint16_t SkinSchemesWeapon = 0;
  std::uint16_t SkinSchemesCharacter = 0;
  std::uint8_t ConsumableMedKit = 0;
  std::uint8_t ConsumableAmmoKit = 0;
  EntityType Weapon;
  WeaponFilters DefaultWeaponFilters = static_cast<WeaponFilters>(0);
  std::uint32_t TutorialXp = 1600;
  Loot::Price RenameNicknamePrice{ECurrency::MoneyWexel, 1};

  static void Describe(Platform::ClassBuilder<ProfleFreshData>& c);
};

class OfflineRewardInfo : public Platform::ScriptableObject {
 public:
  std::uint32_t OfflineModeXpPool = 0;
  std::int32_t OfflineRewardResetOffset = 4;   // hours
  std::int32_t OfflineRewardResetPeriod = 24;  // hours; the authoring check replaces 0 by 6

  void OnValidate();

  static void Describe(Platform::ClassBuilder<OfflineRewardInfo>& c);
};

// [SECTION] Vibration, level locks, switches, icons

enum class DeviceVibrationType : std::uint8_t { None = 0, Week50 = 1, Mid100 = 2, Strong400 = 3 };

struct DeviceVibrationData {
  DeviceVibrationType Type = DeviceVibrationType::None;
  std::int32_t TimeMsec = 0;  // milliseconds

  static void Describe(Platform::ClassBuilder<DeviceVibrationData>& c);
};

class DeviceVibrationSettings : public Platform::ScriptableObject {
 public:
  std::vector<DeviceVibrationData> ShootVibratePattern;
  std::vector<DeviceVibrationData> HitVibratePattern;
  std::vector<DeviceVibrationData> LowHpVibratePattern;

  static void Describe(Platform::ClassBuilder<DeviceVibrationSettings>& c);
};

// Player level from which each UI feature opens.
class UILevelLocks : public Platform::ScriptableObject {
 public:
  std::uint8_t MainWindow_Customization = 0;
  std::uint8_t MainWindow_Perks = 0;
  std::uint8_t MainWindow_Contracts = 0;
  std::uint8_t MainWindow_Arsenal = 0;
  std::uint8_t GameModeWindow_DeathMatch = 0;
  std::uint8_t GameModeWindow_TeamDeathMatch = 0;
  std::uint8_t GameModeWindow_3rd = 0;
  std::uint8_t GlobalMap_Leaderboards = 0;
  std::uint8_t GlobalMap_CubaContracts = 0;

  static void Describe(Platform::ClassBuilder<UILevelLocks>& c);
};

// A section without items; the subsystem named by each prefix reads its switches.
class FeatureTogglesGdInfoSection : public GdInfoSection {
 public:
  bool Boot_BypassLobby = false;
  bool Boot_ExactBattleAddress = false;
  bool Lobby_2_0 = false;
  bool Lobby_ContractsCommon = false;
  bool Lobby_ContractsCommonLine = false;
  bool Character_SkinsEnabled = false;
  bool Arsenal_2_0 = false;
  bool Arsenal_MaxedButton = false;
  bool Match_BypassOnboarding = false;
  bool Match_Intensities = false;
  bool Match_GroupSeparator = false;
  bool Match_CardConditions = false;
  bool Match_ShowGoalsBeforeLaunch = false;
  bool Match_Vibration = false;
  bool Match_OneRewardPerGroup = false;
  bool Events_Opened = false;
  bool Leaderboard_Opened = false;
  bool Loot_ShowXCountOnBoxes = false;
  bool Battle_FinalShot = false;
  bool Battle_InsideShootGroupRun = false;
  bool Battle_ShowMoveStick = false;
  bool Battle_ShowScopeShadow = false;
  bool Battle_StartCameraSpan = false;

  static void Describe(Platform::ClassBuilder<FeatureTogglesGdInfoSection>& c);
};

// Profile icon images, chosen by the profile's icon index (held by the UI info asset).
class PlayerIcons : public Platform::ScriptableObject {
 public:
  struct FlareTierSettings {
    float MaxMobInScopeSize = 0.16f;

    static void Describe(Platform::ClassBuilder<FlareTierSettings>& c);
  };

  std::vector<std::string> Sprites;  // image asset names

  static void Describe(Platform::ClassBuilder<PlayerIcons>& c);
};

// Registers the enumerations of this file in the enumeration catalogue (idempotent).
void RegisterSmallSettingsEnums();

}  // namespace Korvane::GDI
