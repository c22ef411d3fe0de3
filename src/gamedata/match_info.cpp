// Matches: variant lookups by level, reward links, group and leaderboard linking at init, multipliers and
// the stored-field descriptions of the match files.
#include "gamedata/match_info.h"

#include <mutex>

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/match_rewards.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::GDI::Matches {

using Lumora::Utils::Logger::Debug;

// [SECTION] MatchInfo

MatchInfo::MatchInfo() = default;
// Defaulted here rather than in the class, so code that includes only the header doesn't have to
// generate the destruction of the members itself.
MatchInfo::~MatchInfo() = default;

// Entries of type None are empty slots and are left out, so the result can be shorter than
// _predefinedPerks and its positions needn't match. The list is built anew on each call and
// belongs to the caller.
std::vector<Perks::SelectedBuff> MatchInfo::PredefinedBuffs() const {
  std::vector<Perks::SelectedBuff> result;
  // Reserves for the case where no slot is empty, so the loop never reallocates.
  result.reserve(_predefinedPerks.size());
  for (const Perks::SelectedBuffMutable& perk : _predefinedPerks)
    if (perk.Type != EntityType::None) result.emplace_back(perk.Type, perk.Level);
  return result;
}

// The reward type decides, not the presence of the object: a match of type Leaderboard gives null
// here even while it still holds immediate rewards. Null also comes back for type Immediate with
// no object set. The match keeps ownership.
const ImmediateRewards* MatchInfo::Rewards() const {
  return _rewardType == ERewardType::Immediate ? _immediateRewards.get() : nullptr;
}

// Counterpart of Rewards() for the other type, so at most one of the two gives a non-null pointer
// for a match.
const LeaderboardRewards* MatchInfo::MatchLeaderboard() const {
  return _rewardType == ERewardType::Leaderboard ? _leaderboardRewards.get() : nullptr;
}

// True exactly when MatchLeaderboard() is non-null. It covers the match's own board; boards linked
// by the group in _leaderboards don't count.
bool MatchInfo::HaveLeaderboard() const {
  return _rewardType == ERewardType::Leaderboard && _leaderboardRewards;
}

// The difference isn't clamped, so a renewal time that has already passed would give a negative
// span.
Lumora::TimeSpan MatchInfo::RefreshTimeLeft() const {
  const Lumora::DateTime next = EPeriodExt::GetRenewTime(_rewardsRefreshPeriod);
  return Lumora::TimeSpan(next.Ticks - EPeriodExt::UtcNow().Ticks);
}

// Common fallback of the level lookups and the source of LevelLock, so the exception for an empty
// list reaches their callers as well.
const MatchSetting& MatchInfo::FirstSetting() const {
  // Refused rather than read past an empty list: every match must have a variant.
  if (_matchSettings.empty()) throw Lumora::IndexOutOfRangeException();
  return _matchSettings.front();
}

// Search shared by the level lookups below. Both ends of a range count and the first hit wins, so
// list order settles overlaps: with variants 1-10 and 10-20, level 10 gives index 0. The index is
// written only on success and may be left null by the caller. The returned pointer refers into
// _matchSettings and holds only while that list is unchanged.
const MatchSetting* MatchInfo::FindSettingForLevel(std::uint8_t level, std::size_t* index) const {
  for (std::size_t i = 0; i < _matchSettings.size(); ++i) {
    if (_matchSettings[i].PlayerMinMaxLevel.ContainsInclusive(level)) {
      if (index) *index = i;
      return &_matchSettings[i];
    }
  }
  return nullptr;
}

// Looks at the first variant alone: with variants 5-10 and 11-20 the lock is 5. Throws when there
// is no variant.
std::int32_t MatchInfo::LevelLock() const {
  return FirstSetting().PlayerMinMaxLevel.Min();
}

// Picks by position, not by level; GetMatchSettingIndexForLevel turns a level into such a
// position. The index is unsigned, so the upper bound is the one check needed.
const MatchSetting& MatchInfo::GetMatchSetting(std::uint8_t index) const {
  if (index >= _matchSettings.size()) throw Lumora::IndexOutOfRangeException();
  return _matchSettings[index];
}

// The flag changes the logging, not the result: an uncovered level gets the first variant either
// way. Pass true where that fallback is expected and no error should be logged.
const MatchSetting& MatchInfo::GetMatchSettingForLevel(std::uint8_t level, bool defaultIfNothing) const {
  if (const MatchSetting* setting = FindSettingForLevel(level)) return *setting;
  if (!defaultIfNothing)
    Debug::LogError("[MatchInfo] There is no match info for level " + std::to_string(level) +
                        " in MatchInfo " + _id.ToString() + ", fallback to first variant",
                    this);
  // With no variants at all this throws, even when defaultIfNothing is true.
  return FirstSetting();
}

// Same fallback as GetMatchSettingForLevel but silent, so the range returned need not contain the
// level: with a single variant 5-10, level 3 gives 5-10.
Lumora::Utils::RangeInt MatchInfo::GetMatchSettingMinMaxForLevel(std::uint8_t level) const {
  if (const MatchSetting* setting = FindSettingForLevel(level)) return setting->PlayerMinMaxLevel;
  return FirstSetting().PlayerMinMaxLevel;
}

// 0 means either the first variant or no variant; HaveSettingsForLevel tells the two apart. Unlike
// the lookups that go through FirstSetting, this one doesn't throw on an empty list.
std::uint8_t MatchInfo::GetMatchSettingIndexForLevel(std::uint8_t level) const {
  std::size_t index = 0;
  return FindSettingForLevel(level, &index) ? static_cast<std::uint8_t>(index) : 0;
}

// Has no fallback: an uncovered level throws, so a caller that isn't sure asks
// HaveSettingsForLevel first. The reference points into the variant held by this match.
const std::vector<AI::ProbableBot>& MatchInfo::GetBotTypesForLevel(std::uint8_t level) const {
  if (const MatchSetting* setting = FindSettingForLevel(level)) return setting->BotTypes;
  throw Lumora::InvalidOperationException("[MatchInfo] There is no match settings for level " +
                                          std::to_string(level) + " in MatchInfo");
}

bool MatchInfo::HaveSettingsForLevel(std::uint8_t level) const {
  return FindSettingForLevel(level) != nullptr;
}

// The match's own multipliers win; without them the matches section chooses by game mode. The
// level argument is ignored. Null comes back when the design data or its matches section is
// absent, or when the section has no object for the mode, so callers must check.
const MatchMutipliersInfo* MatchInfo::GetMultipliers(std::uint8_t) const {
  if (_multipliers) return _multipliers.get();
  // Read on each call rather than kept, so the answer follows whichever design data is current.
  const GDInfo* info = GDInfo::Internal::InfoRef;
  const MatchesGdInfoSection* matches = info ? info->Matches() : nullptr;
  return matches ? matches->GetMultiplierForMode(_mode) : nullptr;
}

// The subcategory of the id separates onboarding matches from the rest; campaign and event matches
// count as "regular" too.
std::string MatchInfo::GetMatchKind() const {
  return _id.SubCategory() == static_cast<std::uint8_t>(EMatchGroup::Onboarding) ? "onboard" : "regular";
}

// Leaves the match with the rewards of its own type and releases the other object, so pointers to
// that one must not be kept across this call.
void MatchInfo::Init(GDInfo&) {
  if (_rewardType == ERewardType::Immediate) {
    // Stored data may carry both reward objects, since both are stored fields; the type says which
    // one counts.
    _leaderboardRewards.reset();
    if (_immediateRewards) _immediateRewards->Init();
  } else if (_rewardType == ERewardType::Leaderboard) {
    _immediateRewards.reset();
    if (_leaderboardRewards) {
      // The board inside a match takes over the match's id and refresh period, replacing whatever
      // it held before, and does so before it is put into the list.
      _leaderboardRewards->Id = _id;
      _leaderboardRewards->Period = _rewardsRefreshPeriod;
      // Own board first, whether the group linked its boards before or after this item.
      _leaderboards.insert(_leaderboards.begin(), _leaderboardRewards.get());
    }
  }
}

// [SECTION] MatchGroupInfo

const MatchInfo& MatchGroupInfo::operator[](std::int32_t index) const {
  // The sign is tested before the cast, so the cast sees no negative number. An index equal to the
  // size is refused too.
  if (index < 0 || static_cast<std::size_t>(index) >= _matches.size())
    throw Lumora::IndexOutOfRangeException();
  return *_matches[static_cast<std::size_t>(index)];
}

// Works in two passes: first collect the matches and leaderboards of this group, then link them.
// The boards can't be linked during the first pass, because matches further down the section's
// list would be missed.
void MatchGroupInfo::Init(GDInfo& info) {
  // Emptied first, so a second run rebuilds the lists instead of adding to them.
  _matches.clear();
  _leaderboards.clear();
  const MatchesGdInfoSection* section = info.Matches();
  // Without a matches section the group simply stays empty.
  if (!section) return;
  // The lists keep plain pointers while the section owns the items, so they hold only as long as
  // the section's items do. Section order is kept and is the order operator[] counts in.
  for (const auto& item : section->_types) {
    // XOR leaves the bits in which the two ids differ, and the mask keeps bits 8 to 11 of them;
    // zero means same group. For a group 0x1200, item 0x1203 differs by 0x0003, masked to 0, and
    // is kept; item 0x1303 differs by 0x0103, masked to 0x0100, and is skipped. Null entries are
    // sorted out before their id is read.
    if (!item || ((item->_id.RawUid() ^ _id.RawUid()) & 0x0F00u) != 0) continue;
    // The id test says nothing about the class, so the casts sort the items; one that is neither a
    // match nor a leaderboard is dropped.
    if (auto* match = dynamic_cast<MatchInfo*>(item.get()))
      _matches.push_back(match);
    else if (auto* board = dynamic_cast<LeaderboardInfo*>(item.get()))
      _leaderboards.push_back(board);
  }
  // All matches know their group before the first board is tested against them or added to them.
  for (MatchInfo* match : _matches) match->SetGroup(this);
  for (LeaderboardInfo* board : _leaderboards) {
    // A board without settings is reported and linked to no match, but it stays in _leaderboards,
    // so readers of that list can still meet a null Settings.
    if (!board->Settings) {
      Debug::LogError("[MatchGroupInfo] - Init: leaderboard " + board->_id.ToString() + " has no settings",
                      board);
      continue;
    }
    // The shared settings take the id and period of their board, as MatchInfo::Init does with a
    // match's own board. This happens before a match receives the pointer.
    board->Settings->Id = board->_id;
    board->Settings->Period = board->Period;
    // Several matches may count for one board and then share the same settings object, which the
    // board keeps owning.
    for (MatchInfo* match : _matches)
      if (board->Counts(*match)) match->AddLeaderboard(board->Settings.get());
  }
}

// [SECTION] Stored fields

void MatchSetting::Describe(Platform::ClassBuilder<MatchSetting>& c) {
  using T = MatchSetting;
  c.Name("Korvane.GDI.Matches.MatchSetting");
  // Field names are the keys of the stored form and are bound to members by pointer: a member can
  // be renamed freely as long as its string stays the same.
  c.Field("PlayerMinMaxLevel", &T::PlayerMinMaxLevel)
      .Field("Duration", &T::Duration)
      .Field("Players", &T::Players)
      .Field("LinesTeamR", &T::LinesTeamR)
      .Field("LinesTeamB", &T::LinesTeamB)
      .Field("SpawnDelay", &T::SpawnDelay)
      .Field("Wind", &T::Wind)
      .Field("DistanceModifier", &T::DistanceModifier)
      .Field("DayOnly", &T::DayOnly)
      .Field("EasyBotPercent", &T::EasyBotPercent)
      .Field("EasyBotKPower", &T::EasyBotKPower)
      .Field("BotTypes", &T::BotTypes);
}

void MatchInfoExt::Describe(Platform::ClassBuilder<MatchInfoExt>& c) {
  // Registered without fields of its own, so that the mode-specific extensions below can name it
  // as their base.
  c.Name("Korvane.GDI.Matches.MatchInfoExt");
}

void MatchInfoExtDM::Describe(Platform::ClassBuilder<MatchInfoExtDM>& c) {
  c.Name("Korvane.GDI.Matches.MatchInfoExtDM").Base<MatchInfoExt>();
  c.Field("WinnersCount", &MatchInfoExtDM::WinnersCount).Field("WinScore", &MatchInfoExtDM::WinScore);
}

void MatchInfoExtLastStand::Describe(Platform::ClassBuilder<MatchInfoExtLastStand>& c) {
  // Builds on the death-match extension, so WinnersCount and WinScore belong to the base and
  // aren't listed again here.
  c.Name("Korvane.GDI.Matches.MatchInfoExtLastStand").Base<MatchInfoExtDM>();
  c.Field("LifesCount", &MatchInfoExtLastStand::LifesCount)
      .Field("ShowAllPlayersTime", &MatchInfoExtLastStand::ShowAllPlayersTime);
}

void MatchInfoExtPvE::Describe(Platform::ClassBuilder<MatchInfoExtPvE>& c) {
  using T = MatchInfoExtPvE;
  // Derives straight from the common extension, so the death-match winner fields are no part of
  // it.
  c.Name("Korvane.GDI.Matches.MatchInfoExtPvE").Base<MatchInfoExt>();
  c.Field("MobCount", &T::MobCount)
      .Field("WaveSize", &T::WaveSize)
      .Field("WaveSpawnTimer", &T::WaveSpawnTimer)
      .Field("WaveSpawnMobLeft", &T::WaveSpawnMobLeft)
      .Field("TotalTargetsToFinish", &T::TotalTargetsToFinish)
      .Field("MaxSimultaneousTargetsCount", &T::MaxSimultaneousTargetsCount)
      .Field("ScoreToWin", &T::ScoreToWin)
      .Field("SpawnDelay", &T::SpawnDelay)
      .Field("SpawnLines", &T::SpawnLines)
      .Field("TargetTypes", &T::TargetTypes);
}

void MatchInfoExtRoyalSandbox::Describe(Platform::ClassBuilder<MatchInfoExtRoyalSandbox>& c) {
  c.Name("Korvane.GDI.Matches.MatchInfoExtRoyalSandbox").Base<MatchInfoExt>();
  // This WinnersCount is the class's own field: its base is the common extension, not the
  // death-match one, so it has to be listed here.
  c.Field("WinnersCount", &MatchInfoExtRoyalSandbox::WinnersCount);
}

void MatchInfo::Describe(Platform::ClassBuilder<MatchInfo>& c) {
  using T = MatchInfo;
  c.Name("Korvane.GDI.Matches.MatchInfo").Base<TypeInfo>().DataAsset();
  // Both reward objects are stored next to _rewardType, whichever of them is in use; Init later
  // drops the one that doesn't fit the type.
  c.Field("_intencity", &T::_intencity)
      .Field("_mode", &T::_mode)
      .Field("_ext", &T::_ext)
      .Field("_mapId", &T::_mapId)
      .Field("_mapAppearance", &T::_mapAppearance)
      .Field("_launchOffline", &T::_launchOffline)
      .Field("_matchImage", &T::_matchImage)
      .Field("_altAppearanceMatchImage", &T::_altAppearanceMatchImage)
      .Field("_matchSettings", &T::_matchSettings)
      .Field("_multipliers", &T::_multipliers)
      .Field("_kDamageMultiplier", &T::_kDamageMultiplier)
      .Field("_predefinedWeaponForPlayers", &T::_predefinedWeaponForPlayers)
      .Field("_predefinedWeaponForBots", &T::_predefinedWeaponForBots)
      .Field("_predefinedWeapon", &T::_predefinedWeapon)
      .Field("_predefinedPerks", &T::_predefinedPerks)
      .Field("_rewardsRefreshPeriod", &T::_rewardsRefreshPeriod)
      .Field("_rewardType", &T::_rewardType)
      .Field("_immediateRewards", &T::_immediateRewards)
      .Field("_leaderboardRewards", &T::_leaderboardRewards);
  // Continues on the same builder, so these fields join the ones above in one class description.
  c.Field("ActivePerk1HudEnabled", &T::ActivePerk1HudEnabled)
      .Field("ActivePerk2HudEnabled", &T::ActivePerk2HudEnabled)
      .Field("ActivePerk3HudEnabled", &T::ActivePerk3HudEnabled)
      .Field("MedkitHudEnabled", &T::MedkitHudEnabled)
      .Field("PiercingBulletsHudEnabled", &T::PiercingBulletsHudEnabled)
      .Field("OpenMapHudEnabled", &T::OpenMapHudEnabled)
      .Field("DronesHudEnabled", &T::DronesHudEnabled)
      .Field("_radarEnabled", &T::_radarEnabled)
      .Field("FakeOnlineWeight", &T::FakeOnlineWeight)
      .Field("_disallowMobHit", &T::_disallowMobHit)
      .Field("_recommendedZoomValue", &T::_recommendedZoomValue)
      .Field("_recommendedRangeValue", &T::_recommendedRangeValue);
}

void MatchGroupInfo::Describe(Platform::ClassBuilder<MatchGroupInfo>& c) {
  // No fields are listed because the group's matches and leaderboards aren't stored: Init works
  // them out from the section's items.
  c.Name("Korvane.GDI.Matches.MatchGroupInfo").Base<TypeInfo>().DataAsset();
}

// [SECTION] Enumerations

void RegisterMatchEnums() {
  static std::once_flag once;
  // The table is entered once per process however often the function is called; concurrent callers
  // wait for the first to finish.
  std::call_once(once, [] {
    using Platform::EnumCatalogue;
    const std::string ns = "Korvane.GDI.Matches";
    using I = MatchInfo::EIntensity;
    // False here and below marks enumerations whose values stand alone, in contrast to the
    // combinable line mask registered in map_info.cpp.
    EnumCatalogue::Register<I>(
        ns + ".MatchInfo+EIntensity", ns, false,
        {{"Skirmish", I::Skirmish}, {"SkilledSniper", I::SkilledSniper}, {"KillerShot", I::KillerShot}});
    using R = MatchInfo::ERewardType;
    EnumCatalogue::Register<R>(ns + ".MatchInfo+ERewardType", ns, false,
                               {{"Immediate", R::Immediate}, {"Leaderboard", R::Leaderboard}});
    using A = MatchInfo::EMapAppearance;
    EnumCatalogue::Register<A>(ns + ".MatchInfo+EMapAppearance", ns, false,
                               {{"Day", A::Day}, {"Night", A::Night}});
    using M = EMatchImage;
    // Each row pairs a name with the enumerator itself, so numeric values come from the
    // enumeration and the order of the rows carries no meaning. A new image needs a row here as
    // well as an enumerator.
    EnumCatalogue::Register<M>(ns + ".EMatchImage", ns, false,
                               {{"Cuba_1", M::Cuba_1},
                                {"Cuba_2", M::Cuba_2},
                                {"Cuba_3", M::Cuba_3},
                                {"Cuba_4", M::Cuba_4},
                                {"Cuba_5", M::Cuba_5},
                                {"Cuba_6", M::Cuba_6},
                                {"Cuba_7", M::Cuba_7},
                                {"Cuba_8", M::Cuba_8},
                                {"Cuba_9", M::Cuba_9},
                                {"Cuba_10", M::Cuba_10},
                                {"Hotel_1", M::Hotel_1},
                                {"Hotel_2", M::Hotel_2},
                                {"Hotel_3", M::Hotel_3},
                                {"Hotel_4", M::Hotel_4},
                                {"Hotel_5", M::Hotel_5},
                                {"Hotel_6", M::Hotel_6},
                                {"Hotel_7", M::Hotel_7},
                                {"Hotel_8", M::Hotel_8},
                                {"Hotel_9", M::Hotel_9},
                                {"Hotel_10", M::Hotel_10},
                                {"Hotel_noname_9", M::Hotel_noname_9},
                                {"Hotel_noname_10", M::Hotel_noname_10},
                                {"Hotel_noname_10_1", M::Hotel_noname_10_1},
                                {"Airport_1", M::Airport_1},
                                {"Airport_2", M::Airport_2},
                                {"Airport_3", M::Airport_3},
                                {"Airport_4", M::Airport_4},
                                {"Airport_5", M::Airport_5},
                                {"Airport_6", M::Airport_6},
                                {"Airport_7", M::Airport_7},
                                {"Airport_8", M::Airport_8},
                                {"Airport_9", M::Airport_9},
                                {"Airport_10", M::Airport_10},
                                {"CubaNight_1", M::CubaNight_1},
                                {"CubaNight_2", M::CubaNight_2},
                                {"CubaNight_3", M::CubaNight_3},
                                {"CubaNight_4", M::CubaNight_4},
                                {"CubaNight_5", M::CubaNight_5},
                                {"CubaNight_6", M::CubaNight_6},
                                {"CubaNight_7", M::CubaNight_7},
                                {"CubaNight_8", M::CubaNight_8},
                                {"HotelNight_1", M::HotelNight_1},
                                {"HotelNight_2", M::HotelNight_2},
                                {"HotelNight_3", M::HotelNight_3},
                                {"HotelNight_4", M::HotelNight_4},
                                {"HotelNight_5", M::HotelNight_5},
                                {"AirportNight_1", M::AirportNight_1},
                                {"AirportNight_2", M::AirportNight_2},
                                {"AirportNight_3", M::AirportNight_3},
                                {"AirportNight_4", M::AirportNight_4},
                                {"AirportNight_5", M::AirportNight_5},
                                {"AirportNight_6", M::AirportNight_6}});
    using S = EScoreType;
    EnumCatalogue::Register<S>(
        ns + ".EScoreType", ns, false,
        {{"Battle", S::Battle}, {"Rank", S::Rank}, {"Rating", S::Rating}, {"Win", S::Win}});
    using G = EScoreGroup;
    EnumCatalogue::Register<G>(
        ns + ".EScoreGroup", ns, false,
        {{"Score", G::Score}, {"TopPercent", G::TopPercent}, {"TopPlace", G::TopPlace}});
    using L = ELeagueImage;
    // None is registered like the real leagues, so a value without a league image has a name too.
    EnumCatalogue::Register<L>(ns + ".ELeagueImage", ns, false,
                               {{"None", L::None},
                                {"League1", L::League1},
                                {"League2", L::League2},
                                {"League3", L::League3},
                                {"League4", L::League4},
                                {"League5", L::League5},
                                {"League6", L::League6},
                                {"League7", L::League7},
                                {"League8", L::League8},
                                {"League9", L::League9}});
    using D = DayOfWeek;
    // Registered under .NET's System namespace instead of the prefix used above, since that is the
    // full name of this type there.
    EnumCatalogue::Register<D>("System.DayOfWeek", "System", false,
                               {{"Sunday", D::Sunday},
                                {"Monday", D::Monday},
                                {"Tuesday", D::Tuesday},
                                {"Wednesday", D::Wednesday},
                                {"Thursday", D::Thursday},
                                {"Friday", D::Friday},
                                {"Saturday", D::Saturday}});
  });
  // Stands outside the once-block, so each call of this function reaches it.
  RegisterPeriodEnums();
}

}  // namespace Korvane::GDI::Matches

namespace Korvane::GDI {

using Lumora::Utils::Logger::Debug;

// [SECTION] Multipliers and section

void MatchMutipliersInfo::DistanceMultiplier::Describe(Platform::ClassBuilder<DistanceMultiplier>& c) {
  c.Name("Korvane.GDI.MatchMutipliersInfo+DistanceMultiplier")
      .Field("Distance", &DistanceMultiplier::Distance)
      .Field("Multiplier", &DistanceMultiplier::Multiplier);
}

void MatchMutipliersInfo::Describe(Platform::ClassBuilder<MatchMutipliersInfo>& c) {
  using T = MatchMutipliersInfo;
  // Has no base class, unlike MatchInfo; it is a data asset of its own, which a match and the
  // matches section both refer to.
  c.Name("Korvane.GDI.MatchMutipliersInfo").DataAsset();
  c.Field("ScoreMultiplier", &T::ScoreMultiplier)
      .Field("Score_Win", &T::Score_Win)
      .Field("Score_Loose", &T::Score_Loose);
  // Places 1 to 8 are separate fields rather than a list, so another place needs a new member and
  // a new line. The losing side has its own eight below.
  c.Field("Score_WinPlace1", &T::Score_WinPlace1)
      .Field("Score_WinPlace2", &T::Score_WinPlace2)
      .Field("Score_WinPlace3", &T::Score_WinPlace3)
      .Field("Score_WinPlace4", &T::Score_WinPlace4)
      .Field("Score_WinPlace5", &T::Score_WinPlace5)
      .Field("Score_WinPlace6", &T::Score_WinPlace6)
      .Field("Score_WinPlace7", &T::Score_WinPlace7)
      .Field("Score_WinPlace8", &T::Score_WinPlace8);
  c.Field("Score_LoosePlace1", &T::Score_LoosePlace1)
      .Field("Score_LoosePlace2", &T::Score_LoosePlace2)
      .Field("Score_LoosePlace3", &T::Score_LoosePlace3)
      .Field("Score_LoosePlace4", &T::Score_LoosePlace4)
      .Field("Score_LoosePlace5", &T::Score_LoosePlace5)
      .Field("Score_LoosePlace6", &T::Score_LoosePlace6)
      .Field("Score_LoosePlace7", &T::Score_LoosePlace7)
      .Field("Score_LoosePlace8", &T::Score_LoosePlace8);
  c.Field("KBattleScoreToXp", &T::KBattleScoreToXp)
      .Field("KBattleScoreToGlory", &T::KBattleScoreToGlory)
      .Field("DistanceMultipliers", &T::DistanceMultipliers);
}

namespace {
// Tests the global design data first, so the group getters below return null instead of starting a
// lookup while none is set.
const Matches::MatchGroupInfo* GroupOf(EntityType id) {
  if (!GDInfo::Internal::InfoRef) return nullptr;
  return id.TypedInfo<Matches::MatchGroupInfo>();
}
}  // namespace

// This getter and the four after it differ only in the id they pass. Nothing is cached: each call
// looks the group up again, and callers must be ready for null.
const Matches::MatchGroupInfo* MatchesGdInfoSection::MultiplayerGroup() {
  return GroupOf(EntityTypes::MatchGroupMultiplayer);
}
const Matches::MatchGroupInfo* MatchesGdInfoSection::RegularEventsGroup() {
  return GroupOf(EntityTypes::MatchGroupRegularEvents);
}
const Matches::MatchGroupInfo* MatchesGdInfoSection::SpecialEventsGroup() {
  return GroupOf(EntityTypes::MatchGroupSpecialEvents);
}
const Matches::MatchGroupInfo* MatchesGdInfoSection::OnBoardingGroup() {
  return GroupOf(EntityTypes::MatchGroupOnboarding);
}
const Matches::MatchGroupInfo* MatchesGdInfoSection::CampaignGroup() {
  return GroupOf(EntityTypes::MatchGroupCampaign);
}

// Maps the modes onto three sets of multipliers: the royal sandbox shares the death-match set and
// both PvE modes share the team set. The result is null when the chosen set isn't filled in.
const MatchMutipliersInfo* MatchesGdInfoSection::GetMultiplierForMode(EGameMode mode) const {
  switch (mode) {
    case EGameMode::DeathMatch:
    case EGameMode::ScoredDeathMatch:
    case EGameMode::RoyalSandbox:
      return _deathMatchMultipliers.get();
    case EGameMode::TeamDeathMatch:
    case EGameMode::ScoredTeamDeathMatch:
    case EGameMode::PveMobWaves:
    case EGameMode::PveShootTargets:
      return _teamDeathMatchMultipliers.get();
    case EGameMode::Duel:
      return _duelMultipliers.get();
    // Has no set of its own: it leaves the switch and takes the logged fallback to the team set,
    // as a value outside the enumeration would. Without a default label, compilers can warn when a
    // new mode has no case.
    case EGameMode::DeathMatchLastStand:
      break;
  }
  Debug::LogError("[MatchesGdInfoSection] - GetMultiplierForMode: Unrecognized mode usong TDM settings",
                  this);
  return _teamDeathMatchMultipliers.get();
}

void MatchesGdInfoSection::WeightedMatchInfo::Describe(Platform::ClassBuilder<WeightedMatchInfo>& c) {
  // Describes one weighted entry as a nested type; it is neither a data asset nor derived from a
  // registered base.
  c.Name("Korvane.GDI.MatchesGdInfoSection+WeightedMatchInfo")
      .Field("PlayerMinMaxLevel", &WeightedMatchInfo::PlayerMinMaxLevel)
      .Field("Match", &WeightedMatchInfo::Match)
      .Field("MinWeight", &WeightedMatchInfo::MinWeight)
      .Field("Weight", &WeightedMatchInfo::Weight);
}

void MatchesGdInfoSection::Describe(Platform::ClassBuilder<MatchesGdInfoSection>& c) {
  using T = MatchesGdInfoSection;
  c.Name("Korvane.GDI.MatchesGdInfoSection").Base<GdInfoSection>().DataAsset();
  // The three multiplier sets are the ones GetMultiplierForMode chooses from, and a match without
  // its own _multipliers depends on them.
  c.Field("_battleSummaryDelay", &T::_battleSummaryDelay)
      .Field("_deathMatchMultipliers", &T::_deathMatchMultipliers)
      .Field("_teamDeathMatchMultipliers", &T::_teamDeathMatchMultipliers)
      .Field("_duelMultipliers", &T::_duelMultipliers)
      .Field("_weightRecoveryStep", &T::_weightRecoveryStep)
      .Field("_randoms", &T::_randoms)
      .Field("_cycleStartDayOfWeek", &T::_cycleStartDayOfWeek)
      .Field("_cycleStartHour", &T::_cycleStartHour)
      .Field("_cycleEndingHours", &T::_cycleEndingHours)
      .Field("_season", &T::_season)
      .Field("_seasonDateStart", &T::_seasonDateStart)
      .Field("_seasonDateEnd", &T::_seasonDateEnd)
      .Field("_boardRewardsClearAfterDays", &T::_boardRewardsClearAfterDays)
      .Field("_refreshEnvironmentModeDelay", &T::_refreshEnvironmentModeDelay)
      .Field("_maxNightModeMatchesCount", &T::_maxNightModeMatchesCount)
      .Field("_nightLength", &T::_nightLength);
}

}  // namespace Korvane::GDI
