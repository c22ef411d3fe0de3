// Small design-data settings: the online count formula, nick names, tips, push rewards and stored-field
// descriptions. Main thread.
#include "gamedata/small_settings.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "framework/enumerable_extensions.h"
#include "framework/logger.h"
#include "framework/math_utils.h"
#include "framework/utf16.h"
#include "platform/clock.h"
#include "platform/run_seed.h"

namespace Korvane::GDI {

using Lumora::Utils::Logger::Debug;

using Lumora::Utils::MathUtils;

// [SECTION] Online count

std::int32_t OnlineSettings::GetFakePlayersCount(std::uint32_t realPlayers, float serverTime) const {
  // Each noise call varies one coordinate and holds the other at 0. Dividing by 190.2 makes the
  // first wave slow and dividing by 3.33 makes the second one fast. The result depends only on the
  // server time and the fixed noise seed, so equal inputs give equal counts.
  const float a = _noise.GetSimplex(serverTime / 190.2f, 0.0f);
  const float b = _noise.GetSimplex(0.0f, serverTime / 3.33f);
  const float playersMin = static_cast<float>(PlayersMin);
  // The fast wave has half the weight of the slow one. With PlayersMin 100 and both waves at 0 the
  // base is 100; with both at 1 it is 1.5 * 50 + 100 = 175. The lower bound of 0 keeps a deep
  // swing from giving a negative count.
  const float base = std::max((a + b * 0.5f) * (playersMin * 0.5f) + playersMin, 0.0f);
  // The real count wins once it exceeds the noisy base, so the position between base and
  // PlayersMax computed next starts at 0.
  const float shown = std::max(base, static_cast<float>(realPlayers));
  // With base 100, PlayersMax 1000 and PlayersMultMin 2, no real players show 100 * 2 = 200. At
  // 550 real players the position is 0.5 and the multiplier 1.5, giving 825. At 1000 the
  // multiplier is 1 and the real count is shown.
  const float mult = MathUtils::Lerp(PlayersMultMin, 1.0f,
                                     MathUtils::InverseLerp(base, static_cast<float>(PlayersMax), shown));
  return static_cast<std::int32_t>(shown * mult);  // truncated toward zero
}

void OnlineSettings::OnValidate() {
  // A multiplier below 1 would show fewer players than are really online.
  if (PlayersMultMin < 1) PlayersMultMin = 1;
}

// [SECTION] Nick names

namespace {

// Lower case of the common alphabets (Latin, Latin-1, Latin Extended-A, Greek, Cyrillic); others unchanged.
char32_t ToLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  // 0xD7 is the multiplication sign, which sits among the capitals and has no lower case.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  // Has to come before the pair rule below: 0x130 is even and would otherwise become 0x131, the
  // dotless i.
  if (c == 0x130) return U'i';  // dotted capital I
  // In these ranges capitals are even and the small letter follows directly, as 0x100 and 0x101.
  if (((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && c != 0x131 && (c % 2) == 0) return c + 1;
  // Here the parity flips: capitals are odd, as 0x139 and 0x13A. The ranges leave out 0x138 and
  // 0x149, small letters without a partner in this block.
  if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && (c % 2) == 1) return c + 1;
  // The small form of this letter lies back in Latin-1, so neither pair rule can reach it.
  if (c == 0x178) return 0xFF;
  // 0x3A2 is an unassigned gap in the Greek capitals.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  // This row of Cyrillic capitals lies 80 below its small letters: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Letters of the common alphabets, plus every code point of the larger scripts above U+0370 that is not
// punctuation, a symbol, a digit or a blank of the general blocks.
bool IsLetter(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  // The checks go upward through the code points, and each relies on the ones before it having
  // returned. From here on, ASCII digits, blanks and punctuation are out.
  if (c < 0xAA) return false;
  // The feminine and masculine ordinal signs and the micro sign count as letters; their neighbours
  // up to 0xBF do not.
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  if (c < 0xC0) return false;
  if (c == 0xD7 || c == 0xF7) return false;
  if (c <= 0x24F) return true;  // Latin-1 letters, Latin Extended-A and -B
  // Left out are the Greek question mark, the middle dot and the lower numeral sign.
  if (c >= 0x370 && c <= 0x3FF) return c != 0x37E && c != 0x387 && c != 0x375;
  if (c >= 0x400 && c <= 0x52F) return !(c >= 0x482 && c <= 0x489);  // Cyrillic without signs
  if (c >= 0x2000 && c <= 0x2BFF) return false;                      // punctuation, symbols, arrows
  if (c >= 0x3000 && c <= 0x303F) return false;                      // CJK punctuation
  if (c >= 0xFF00 && c <= 0xFF20) return false;                      // full-width punctuation and digits
  if (c >= 0x1F000) return false;                                    // emoji and pictographs
  // Code points from 0x250 to 0x36F also end here as non-letters. That range holds the combining
  // accents, so an e followed by 0x301 is reduced to a plain e.
  return c >= 0x530;
}

// Matching needs whole code points. UTF-16 splits those above 0xFFFF into two units, which are
// joined again here.
std::u32string Decode(std::string_view utf8) {
  const std::u16string units = Lumora::Utils::ToUtf16(utf8);
  std::u32string out;
  // An upper bound: a joined pair turns two units into one code point, and nothing adds any.
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    // The bounds test comes before the look at the next unit, so a high surrogate at the very end
    // is not read past. It is kept as a single value by the other branch.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      out.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

// Converts a half-open range to the closed one that the standard distribution expects: 1 and 100
// draw from 1 to 99.
std::int32_t UniformInt(NickNameGenerator::Random& random, std::int32_t minInclusive,
                        std::int32_t maxExclusive) {
  // The distribution requires its lower bound not to exceed the upper one. An empty or reversed
  // range therefore returns the minimum, and the generator does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<std::int32_t> d(minInclusive, maxExclusive - 1);
  return d(random);
}

}  // namespace

// The overloads without a Random argument all advance this one engine, so every name drawn through
// them changes the names that follow.
NickNameGenerator::NickNameGenerator()
    : _rnd(static_cast<Random::result_type>(Platform::RunSeed::For("NickNameGenerator"))) {}

// Not const, unlike the overload it calls, because drawing changes the state of _rnd.
std::string NickNameGenerator::GenerateRandomName(bool isBotName) {
  return GenerateRandomName(isBotName, _rnd);
}

// Draws in a fixed order: the name, the roll for a number, then the number itself. Changing that
// order changes the names a given seed produces.
std::string NickNameGenerator::GenerateRandomName(bool isBotName, Random& random) const {
  const std::vector<std::string>& names = isBotName ? _nickNamesBot : _nickNames;
  // An empty list is a design-data gap: an empty base name rather than a read past the end.
  std::string name;
  if (!names.empty())
    name = names[static_cast<std::size_t>(UniformInt(random, 0, static_cast<std::int32_t>(names.size())))];
  // The roll is a whole number below the summed weights. With _defaultWeight 3 and Weight 1 it
  // runs from 0 to 3, and only 0 lies below Weight, so one name in four gets a number. If both
  // weights are 0 the roll is 0 and no number follows.
  const auto total = static_cast<std::int32_t>(_defaultWeight + _numberInTheEnd.Weight);
  const std::int32_t r = UniformInt(random, 0, total);
  if (_numberInTheEnd.Weight > static_cast<float>(r)) {
    // The upper bound is excluded: a Range of (1, 100) appends 1 to 99, and (5, 5) always appends
    // 5. The digits follow the name without a separator.
    name += std::to_string(UniformInt(random, static_cast<std::int32_t>(_numberInTheEnd.Range.x),
                                      static_cast<std::int32_t>(_numberInTheEnd.Range.y)));
  }
  return name;
}

std::string NickNameGenerator::GenerateRandomName(bool isBotName, std::vector<std::string>& reservedNames) {
  return GenerateRandomName(isBotName, reservedNames, _rnd);
}

// The list grows by one entry per call, also when the returned name is a duplicate. Every rejected
// attempt still advances the generator.
std::string NickNameGenerator::GenerateRandomName(bool isBotName, std::vector<std::string>& reservedNames,
                                                  Random& random) const {
  std::string name;
  // The limit guarantees an end when the design data cannot supply a free name, for example when
  // the name list is empty and no number is ever appended.
  for (int attempt = 0; attempt < MaxUniqueAttempts; ++attempt) {
    name = GenerateRandomName(isBotName, random);
    // The comparison is exact, so names differing only in case count as different. The search is
    // linear and repeated for each attempt.
    if (std::find(reservedNames.begin(), reservedNames.end(), name) == reservedNames.end()) {
      reservedNames.push_back(name);
      return name;
    }
  }
  // At this point name holds the last attempt, which is already in the list.
  Debug::LogError("[NickNameGenerator] - GenerateRandomName: not found uniq name return " + name);
  reservedNames.push_back(name);
  return name;
}

// Blanks, digits and signs between letters are dropped before the search, so with the word bad
// listed, "B.a 1D" becomes "bad" and is refused. A name without any letter passes, so a length or
// emptiness check has to happen elsewhere.
bool NickNameGenerator::ValidateNick(std::string_view nickName) const {
  std::u32string letters;
  for (char32_t c : Decode(nickName))
    if (IsLetter(c)) letters.push_back(ToLower(c));
  for (const std::string& word : _forbiddenWord) {
    // An empty entry would match every name and block every rename: skipped.
    if (word.empty()) continue;
    // The word is searched anywhere in the letters, also inside a longer word. It is not
    // lower-cased or filtered here: an entry with an ASCII capital, a blank or a digit can never
    // match.
    if (letters.find(Decode(word)) != std::u32string::npos) return false;
  }
  return true;
}

// [SECTION] Tips

GameTipInfo GameTipsGdInfoSection::GetTip(std::int32_t playerLevel,
                                          std::span<const GameTipInfo> exceptTips) const {
  // Two passes: first the tips for this level, then those among them that are not excepted. The
  // first list is kept as the fallback.
  std::vector<GameTipInfo> fitting;
  for (const GameTipInfo& tip : _tips)
    if (tip.PlayerLevel.ContainsInclusive(playerLevel)) fitting.push_back(tip);
  // Returns a tip with an empty key, for which IsNull is true. It also ensures that the random
  // pick below has at least one entry to choose from.
  if (fitting.empty()) return {};
  std::vector<GameTipInfo> fresh;
  // Tips are compared by all their values, so an excepted tip must match in key, level range and
  // duration.
  for (const GameTipInfo& tip : fitting)
    if (std::find(exceptTips.begin(), exceptTips.end(), tip) == exceptTips.end()) fresh.push_back(tip);
  // Once every fitting tip is excepted, one of them is repeated rather than showing nothing. With
  // tips A and B and A excepted, the result is B; with both excepted, it is either.
  return IListExtensions::Random(fresh.empty() ? fitting : fresh);
}

// [SECTION] Notifications, offline rewards

EntityType LocalNotificationInfo::GetFirebaseLootboxReward(std::string_view key) const {
  // If a key occurs twice, the earlier entry wins, so the order of the list matters.
  for (const FirebaseReward& reward : _rewards)
    if (reward.Key == key) return reward.LootBox;
  return EntityType::None;
}

void OfflineRewardInfo::OnValidate() {
  // Only 0 is replaced, and by 6 rather than by the field's default of 24.
  if (OfflineRewardResetPeriod == 0) OfflineRewardResetPeriod = 6;
}

// [SECTION] Stored fields

void OnlineSettings::Describe(Platform::ClassBuilder<OnlineSettings>& c) {
  c.Name("Korvane.GDI.OnlineSettings").DataAsset();
  // Each entry binds a name to a member. The noise generator is left out because its fixed seed
  // recreates it with the object.
  c.Field("PlayersMin", &OnlineSettings::PlayersMin)
      .Field("PlayersMax", &OnlineSettings::PlayersMax)
      .Field("PlayersMultMin", &OnlineSettings::PlayersMultMin);
}

void NickNameGenerator::NumberInTheEnd::Describe(Platform::ClassBuilder<NumberInTheEnd>& c) {
  // The plus sign joins the outer type to the nested one, the form .NET uses for nested type
  // names.
  c.Name("Korvane.GDI.NickNameGenerator+NumberInTheEnd")
      .Field("Weight", &NumberInTheEnd::Weight)
      .Field("Range", &NumberInTheEnd::Range);
}

void NickNameGenerator::Describe(Platform::ClassBuilder<NickNameGenerator>& c) {
  using T = NickNameGenerator;
  c.Name("Korvane.GDI.NickNameGenerator").DataAsset();
  // _rnd is deliberately absent: it is run state, seeded by the constructor, and not design data.
  c.Field("_nickNames", &T::_nickNames)
      .Field("_nickNamesBot", &T::_nickNamesBot)
      .Field("_forbiddenWord", &T::_forbiddenWord)
      .Field("_defaultWeight", &T::_defaultWeight)
      .Field("_numberInTheEnd", &T::_numberInTheEnd)
      .Field("_renameNicknameFreeCount", &T::_renameNicknameFreeCount)
      .Field("_renameNicknameMultiplier", &T::_renameNicknameMultiplier);
}

void GameTipInfo::Describe(Platform::ClassBuilder<GameTipInfo>& c) {
  c.Name("Korvane.GDI.GameTipInfo")
      .Field("LocalizationKey", &GameTipInfo::LocalizationKey)
      .Field("PlayerLevel", &GameTipInfo::PlayerLevel)
      .Field("ShowDuration", &GameTipInfo::ShowDuration);
}

void GameTipsGdInfoSection::Describe(Platform::ClassBuilder<GameTipsGdInfoSection>& c) {
  // Base names the parent class, which separates sections from the settings here that are
  // described without one.
  c.Name("Korvane.GDI.GameTipsGdInfoSection").Base<GdInfoSection>().DataAsset();
  c.Field("_tips", &GameTipsGdInfoSection::_tips);
}

void LocalNotificationInfo::FirebaseReward::Describe(Platform::ClassBuilder<FirebaseReward>& c) {
  c.Name("Korvane.GDI.LocalNotificationInfo+FirebaseReward")
      .Field("Key", &FirebaseReward::Key)
      .Field("LootBox", &FirebaseReward::LootBox);
}

void LocalNotificationInfo::Describe(Platform::ClassBuilder<LocalNotificationInfo>& c) {
  using T = LocalNotificationInfo;
  c.Name("Korvane.GDI.LocalNotificationInfo").DataAsset();
  // ReturnRewardLootboxPerTier2 starts with seven default items, one per tier, before any data is
  // loaded.
  c.Field("DaysToReturnReward", &T::DaysToReturnReward)
      .Field("ReturnRewardLootboxPerTier2", &T::ReturnRewardLootboxPerTier2)
      .Field("TimeOfDayDelayReceiveNotification", &T::TimeOfDayDelayReceiveNotification)
      .Field("_rewards", &T::_rewards)
      .Field("LootBoxNotifyKeyTitle", &T::LootBoxNotifyKeyTitle)
      .Field("LootBoxNotifyKeyBody", &T::LootBoxNotifyKeyBody)
      .Field("LootBoxNotifySmallIcon", &T::LootBoxNotifySmallIcon)
      .Field("LootBoxNotifyLargeIcon", &T::LootBoxNotifyLargeIcon)
      .Field("MissionsNotifyKeyTitle", &T::MissionsNotifyKeyTitle)
      .Field("MissionsNotifyKeyBody", &T::MissionsNotifyKeyBody)
      .Field("MissionsNotifySmallIcon", &T::MissionsNotifySmallIcon)
      .Field("MissionsNotifyLargeIcon", &T::MissionsNotifyLargeIcon)
      .Field("ReturnInGameNotifyKeyTitle", &T::ReturnInGameNotifyKeyTitle)
      .Field("ReturnInGameNotifyKeyBody", &T::ReturnInGameNotifyKeyBody)
      .Field("ReturnInGameNotifySmallIcon", &T::ReturnInGameNotifySmallIcon)
      .Field("ReturnInGameNotifyLargeIcon", &T::ReturnInGameNotifyLargeIcon);
}

void ProfleFreshData::Describe(Platform::ClassBuilder<ProfleFreshData>& c) {
  using T = ProfleFreshData;
  c.Name("Korvane.GDI.ProfleFreshData").DataAsset();
  // DefaultWeaponFilters starts at 0, a value that has no name among the enumerators registered at
  // the end.
  c.Field("DefaultPlayerName", &T::DefaultPlayerName)
      .Field("Soft", &T::Soft)
      .Field("Hard", &T::Hard)
      .Field("Wexel", &T::Wexel)
      .Field("QualityPoints", &T::QualityPoints)
      .Field("PerkPoints", &T::PerkPoints)
      .Field("TechPoints", &T::TechPoints)
      .Field("SkinSchemesWeapon", &T::SkinSchemesWeapon)
      .Field("SkinSchemesCharacter", &T::SkinSchemesCharacter)
      .Field("ConsumableMedKit", &T::ConsumableMedKit)
      .Field("ConsumableAmmoKit", &T::ConsumableAmmoKit)
      .Field("Weapon", &T::Weapon)
      .Field("DefaultWeaponFilters", &T::DefaultWeaponFilters)
      .Field("TutorialXp", &T::TutorialXp)
      .Field("RenameNicknamePrice", &T::RenameNicknamePrice);
}

void OfflineRewardInfo::Describe(Platform::ClassBuilder<OfflineRewardInfo>& c) {
  using T = OfflineRewardInfo;
  c.Name("Korvane.GDI.OfflineRewardInfo").DataAsset();
  c.Field("OfflineModeXpPool", &T::OfflineModeXpPool)
      .Field("OfflineRewardResetOffset", &T::OfflineRewardResetOffset)
      .Field("OfflineRewardResetPeriod", &T::OfflineRewardResetPeriod);
}

void DeviceVibrationData::Describe(Platform::ClassBuilder<DeviceVibrationData>& c) {
  c.Name("Korvane.GDI.DeviceVibrationData")
      .Field("Type", &DeviceVibrationData::Type)
      .Field("TimeMsec", &DeviceVibrationData::TimeMsec);
}

void DeviceVibrationSettings::Describe(Platform::ClassBuilder<DeviceVibrationSettings>& c) {
  using T = DeviceVibrationSettings;
  c.Name("Korvane.GDI.DeviceVibrationSettings").DataAsset();
  // The three patterns are lists of DeviceVibrationData, whose own fields are described separately
  // above.
  c.Field("ShootVibratePattern", &T::ShootVibratePattern)
      .Field("HitVibratePattern", &T::HitVibratePattern)
      .Field("LowHpVibratePattern", &T::LowHpVibratePattern);
}

void UILevelLocks::Describe(Platform::ClassBuilder<UILevelLocks>& c) {
  using T = UILevelLocks;
  c.Name("Korvane.GDI.UILevelLocks").DataAsset();
  c.Field("MainWindow_Customization", &T::MainWindow_Customization)
      .Field("MainWindow_Perks", &T::MainWindow_Perks)
      .Field("MainWindow_Contracts", &T::MainWindow_Contracts)
      .Field("MainWindow_Arsenal", &T::MainWindow_Arsenal)
      .Field("GameModeWindow_DeathMatch", &T::GameModeWindow_DeathMatch)
      .Field("GameModeWindow_TeamDeathMatch", &T::GameModeWindow_TeamDeathMatch)
      .Field("GameModeWindow_3rd", &T::GameModeWindow_3rd)
      .Field("GlobalMap_Leaderboards", &T::GlobalMap_Leaderboards)
      .Field("GlobalMap_CubaContracts", &T::GlobalMap_CubaContracts);
}

void FeatureTogglesGdInfoSection::Describe(Platform::ClassBuilder<FeatureTogglesGdInfoSection>& c) {
  using T = FeatureTogglesGdInfoSection;
  c.Name("Korvane.GDI.FeatureTogglesGdInfoSection").Base<GdInfoSection>().DataAsset();
  // A switch added to the class needs an entry here as well, or it stays outside the description.
  c.Field("Boot_BypassLobby", &T::Boot_BypassLobby)
      .Field("Boot_ExactBattleAddress", &T::Boot_ExactBattleAddress)
      .Field("Lobby_2_0", &T::Lobby_2_0)
      .Field("Lobby_ContractsCommon", &T::Lobby_ContractsCommon)
      .Field("Lobby_ContractsCommonLine", &T::Lobby_ContractsCommonLine)
      .Field("Character_SkinsEnabled", &T::Character_SkinsEnabled)
      .Field("Arsenal_2_0", &T::Arsenal_2_0)
      .Field("Arsenal_MaxedButton", &T::Arsenal_MaxedButton)
      .Field("Match_BypassOnboarding", &T::Match_BypassOnboarding)
      .Field("Match_Intensities", &T::Match_Intensities)
      .Field("Match_GroupSeparator", &T::Match_GroupSeparator)
      .Field("Match_CardConditions", &T::Match_CardConditions)
      .Field("Match_ShowGoalsBeforeLaunch", &T::Match_ShowGoalsBeforeLaunch)
      .Field("Match_Vibration", &T::Match_Vibration)
      .Field("Match_OneRewardPerGroup", &T::Match_OneRewardPerGroup)
      .Field("Events_Opened", &T::Events_Opened)
      .Field("Leaderboard_Opened", &T::Leaderboard_Opened)
      .Field("Loot_ShowXCountOnBoxes", &T::Loot_ShowXCountOnBoxes)
      .Field("Battle_FinalShot", &T::Battle_FinalShot)
      .Field("Battle_InsideShootGroupRun", &T::Battle_InsideShootGroupRun)
      .Field("Battle_ShowMoveStick", &T::Battle_ShowMoveStick)
      .Field("Battle_ShowScopeShadow", &T::Battle_ShowScopeShadow)
      .Field("Battle_StartCameraSpan", &T::Battle_StartCameraSpan);
}

void PlayerIcons::FlareTierSettings::Describe(Platform::ClassBuilder<FlareTierSettings>& c) {
  c.Name("Korvane.GDI.PlayerIcons+FlareTierSettings")
      .Field("MaxMobInScopeSize", &FlareTierSettings::MaxMobInScopeSize);
}

void PlayerIcons::Describe(Platform::ClassBuilder<PlayerIcons>& c) {
  // FlareTierSettings is described on its own above; PlayerIcons has no member of that type, so
  // only Sprites is listed.
  c.Name("Korvane.GDI.PlayerIcons").DataAsset().Field("Sprites", &PlayerIcons::Sprites);
}

void RegisterSmallSettingsEnums() {
  static std::once_flag once;
  // The first call registers and later ones do nothing. Concurrent callers wait until the first
  // has finished, so all of them return with the names in place.
  std::call_once(once, [] {
    using Platform::EnumCatalogue;
    using W = WeaponFilters;
    // The values are single bits and can be combined: Silver with Gold is 16 + 32 = 48. The flag
    // before the list is true here and false for the plain enumeration below.
    EnumCatalogue::Register<W>("Korvane.GDI.WeaponFilters", "Korvane.GDI", true,
                               {{"Actual", W::Actual},
                                {"Available", W::Available},
                                {"SemiAutomatic", W::SemiAutomatic},
                                {"NonAutomatic", W::NonAutomatic},
                                {"Silver", W::Silver},
                                {"Gold", W::Gold},
                                {"Wexel", W::Wexel}});
    using V = DeviceVibrationType;
    // The numbers in these names are not the values: Mid100 has the value 2.
    EnumCatalogue::Register<V>(
        "Korvane.GDI.DeviceVibrationType", "Korvane.GDI", false,
        {{"None", V::None}, {"Week50", V::Week50}, {"Mid100", V::Mid100}, {"Strong400", V::Strong400}});
  });
}

}  // namespace Korvane::GDI
