// Contracts and daily tasks: pack lookup, the condition draw, uid repair and the stored-field descriptions.
#include "gamedata/quests_info.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "framework/runtime_helpers.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::GDI::Quests {

using Lumora::Utils::Logger::Debug;

namespace {

// Answers which contract pack a group uses, draws a condition from it at random, finds a condition
// again by uid and repairs uids. The uid joins these steps: GetRandomConditionUid hands out only
// the number and GetCondition turns it back into a record, so uids must be unique across the three
// packs that OnValidate walks. A feature toggle can make one pack serve every group; the draw and
// the lookup follow it, the uid repair does not. The Describe methods and RegisterQuestEnums give
// the type catalogue the names of fields and enumerators.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// Builds text for error messages. The number is used while the enumeration is not registered, so a
// message can be made even before RegisterQuestEnums has run.
std::string EnumText(EQuestComplexity complexity) {
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Of<EQuestComplexity>())
    return type->Format(static_cast<std::int64_t>(complexity));
  return std::to_string(static_cast<unsigned>(complexity));
}
std::string EnumText(EQuestGroup group) {
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Of<EQuestGroup>())
    return type->Format(static_cast<std::int64_t>(group));
  return std::to_string(static_cast<unsigned>(group));
}

}  // namespace

// Defined beside the feature toggles reader (quests_info_toggles.cpp).
bool UseCommonContractPack();

// [SECTION] Extensions

std::string EBattleConditionExt::GetLocalisationKey(EBattleCondition condition) {
  // The key ends in the number, not the name, so renumbering EBattleCondition changes which text
  // is shown: value 7 gives "Common/BattleCondition_7".
  return "Common/BattleCondition_" + std::to_string(static_cast<unsigned>(condition));
}

EntityType EQuestGroupExtensions::GetMapId(EQuestGroup group) {
  switch (group) {
    case EQuestGroup::Cuba:
    case EQuestGroup::Hotel:
    case EQuestGroup::Airport:
      // The map id is computed from the group's number: a group of value 2 gives 0x8003. Changing
      // the enumerators' values would therefore point groups at other maps.
      return EntityType(static_cast<std::uint16_t>(0x8001u + static_cast<unsigned>(group)));
  }
  return EntityType::None;
}

std::string EQuestGroupExtensions::GetLocalizationKey(EQuestGroup group) {
  // A group has no text of its own and shows the name of its map.
  return GetMapId(group).LocalizeNameKey();
}

// [SECTION] Records

std::string QuestsInfo::QuestCondition::LocalizationKey() const {
  // A stored key made only of white space counts as unset, so the key derived from the condition
  // is used instead.
  return IsBlank(_localizationKey) ? EBattleConditionExt::GetLocalisationKey(Condition) : _localizationKey;
}

// Returns a copy. If two conditions shared a uid, the first in list order would win.
QuestsInfo::QuestCondition QuestsInfo::ContractsPack::GetCondition(std::uint16_t uid) const {
  for (const QuestCondition& c : _conditions)
    if (c.Uid == uid) return c;
  // A default record stands for "not found"; the caller recognises it by Uid 0, a number that
  // OnValidate never hands out.
  return QuestCondition();
}

// Treats only the reward line. Uids must be compared across packs, so QuestsInfo::OnValidate
// repairs them itself.
void QuestsInfo::ContractsPack::OnValidate() {
  _rewardLine =
      Lumora::Utils::ValidationUtils::LimitArray(&_rewardLine, MinRewardSteps, MaxRewardSteps, false);
}

// [SECTION] QuestsInfo

bool QuestsInfo::CheckQuestsEnable(std::uint32_t matchesPlayed, std::int32_t playerLevel) const {
  // Both thresholds must be reached, and reaching them exactly is enough. The count is widened to
  // 64 bits so that it is compared by value: against a signed 32-bit threshold, a plain comparison
  // would turn -1 into 4294967295.
  return static_cast<std::int64_t>(matchesPlayed) >= _enableOnMatchCount && playerLevel >= _enableOnLevel;
}

// The reference points into this object and is valid only as long as the object is.
const Loot::LootItem& QuestsInfo::GetRewardByComplexity(EQuestComplexity complexity) const {
  switch (complexity) {
    case EQuestComplexity::Easy:
      return _contractsEasyLoot;
    case EQuestComplexity::Middle:
      return _contractsMiddleLoot;
    case EQuestComplexity::Hard:
      return _contractsHardLoot;
  }
  // Reached by a number outside the enumeration; there is no neutral reward to return by
  // reference.
  throw Lumora::ArgumentOutOfRangeException("complexity");
}

const QuestsInfo::ContractsPack& QuestsInfo::GetContractPack(EQuestGroup group) const {
  // The toggle is asked before the group is looked at. While it is on, even a number outside the
  // enumeration gets this pack and the exception below is not reached.
  if (UseCommonContractPack()) return _contractsEasyCuba;
  switch (group) {
    case EQuestGroup::Cuba:
      return _contractsEasyCuba;
    case EQuestGroup::Hotel:
      return _contractsMidHotel;
    case EQuestGroup::Airport:
      return _contractsHardAirport;
  }
  throw Lumora::ArgumentOutOfRangeException("group");
}

std::uint16_t QuestsInfo::GetRandomConditionUid(EQuestGroup group, EQuestComplexity complexity) const {
  const ContractsPack& pack = GetContractPack(group);
  const auto& conditions = pack._conditions;
  // The check up front and the draw use this same test. If they differed, the check could pass and
  // the loop still find nothing to return.
  const auto eligible = [complexity](const QuestCondition& c) {
    return c.Complexity == complexity && !c.Disabled;
  };
  // Refused up front: redrawing until an eligible condition comes up would never end without one.
  if (std::none_of(conditions.begin(), conditions.end(), eligible))
    throw Lumora::InvalidOperationException(
        "[QuestsInfo] - GetRandomConditionUid: no enabled condition of complexity " + EnumText(complexity) +
        " in the pack of group " + EnumText(group));
  const auto count = static_cast<std::int32_t>(conditions.size());
  // Draws from the whole list and repeats until an eligible condition comes up, so no second list
  // has to be built. With a uniform generator the eligible conditions are equally likely; if 2 of
  // 10 are eligible, it takes 5 draws on average.
  for (;;) {
    const QuestCondition& c = conditions[static_cast<std::size_t>(Lumora::Utils::RandomManager::Next(count))];
    if (eligible(c)) return c.Uid;
  }
}

QuestsInfo::QuestCondition QuestsInfo::GetCondition(std::uint16_t uid) const {
  // A uid does not tell its pack, so the groups are tried in turn. With the common pack on, all
  // three turns search the same pack: a uid drawn earlier from the Hotel pack is then not found,
  // while one from the Cuba pack is found in either state.
  for (EQuestGroup group : {EQuestGroup::Cuba, EQuestGroup::Hotel, EQuestGroup::Airport}) {
    const QuestCondition c = GetContractPack(group).GetCondition(uid);
    if (c.Uid != 0) return c;
  }
  return QuestCondition();
}

// Works in two passes over the packs. The first records each uid in use, so that the second never
// moves a condition onto a number that a later one holds. Take uids 5, 5, 7 and a counter of 6,
// all well below MaxConditionUid: the first 5 stays, the second becomes 6 and lifts the counter to
// 7, then 7 stays and lifts it to 8.
void QuestsInfo::OnValidate() {
  // Use marks: 1 = seen once (its first holder keeps it), 2 = taken (a later holder must move).
  std::unordered_map<std::uint16_t, int> marks;
  // This order decides who keeps a contested uid: Cuba before Hotel before Airport. The packs are
  // named directly because GetContractPack would return the same one three times while the
  // common-pack toggle is on.
  ContractsPack* packs[] = {&_contractsEasyCuba, &_contractsMidHotel, &_contractsHardAirport};
  for (ContractsPack* pack : packs)
    for (const QuestCondition& c : pack->_conditions) {
      // Above MaxConditionUid the profile reads a uid as a cooldown mark: such a uid must move like 0.
      marks.emplace(c.Uid, c.Uid > MaxConditionUid ? 2 : 1);
    }
  // Set after the first pass, because a condition with uid 0 has put a 1 here by then. With 2,
  // even the first such condition gets a new number.
  marks[0] = 2;  // 0 is never a valid uid

  for (ContractsPack* pack : packs) {
    pack->OnValidate();
    for (QuestCondition& c : pack->_conditions) {
      if (marks[c.Uid] == 2) {
        // Counts in 32 bits so that stepping past MaxConditionUid cannot wrap to 0, whatever
        // 16-bit value that limit has. A result above the limit means that nothing is free from
        // the starting point on.
        const auto firstFree = [&marks](std::uint32_t from) {
          while (from <= MaxConditionUid && marks.contains(static_cast<std::uint16_t>(from))) ++from;
          return from;
        };
        // The lower bound of 1 keeps the search off 0 when the counter is 0. A counter already at
        // MaxConditionUid + 1 comes straight back as too large and leads to the second search.
        std::uint32_t candidate = firstFree(std::max<std::uint32_t>(_minPackConditionUid, 1));
        // None left up to MaxConditionUid: a free number below the counter still beats a cooldown mark.
        if (candidate > MaxConditionUid) candidate = firstFree(1);
        if (candidate > MaxConditionUid) {
          Debug::LogError("[QuestsInfo] - OnValidate: no free condition uid left for " +
                          std::to_string(c.Uid));
          // This condition keeps its uid, and neither the marks nor the counter change; the
          // remaining conditions are still processed.
          continue;
        }
        c.Uid = static_cast<std::uint16_t>(candidate);
      }
      // Done for kept and for new uids alike: a later holder of the same number now finds 2 and
      // has to move.
      marks[c.Uid] = 2;
      // Keeps the counter one past the highest uid met so far, but at most at MaxConditionUid + 1.
      // With a counter of 30, uid 40 moves it to 41 and uid 20 leaves it alone.
      if (c.Uid >= _minPackConditionUid)
        _minPackConditionUid =
            static_cast<std::uint16_t>(std::min<std::uint32_t>(c.Uid + 1u, MaxConditionUid + 1u));
    }
  }
}

void QuestsInfo::Internal::FillRawData(QuestsInfo&, const std::vector<std::vector<std::string>>&) {
  Debug::LogError("[Internal] - FillRawData: \tNew structure dont have import YET");
}

// [SECTION] Stored fields

void QuestsInfo::QuestCondition::Describe(Platform::ClassBuilder<QuestCondition>& c) {
  using T = QuestCondition;
  // The plus sign before the last part marks a nested class, as in .NET type names. The field
  // texts are separate from the C++ members, so renaming a member does not change the stored name
  // unless its text is edited too.
  c.Name("Korvane.GDI.Quests.QuestsInfo+QuestCondition");
  c.Field("Uid", &T::Uid)
      .Field("LevelLock", &T::LevelLock)
      .Field("Condition", &T::Condition)
      .Field("CompleteCount", &T::CompleteCount)
      .Field("RewardScore", &T::RewardScore)
      .Field("Complexity", &T::Complexity)
      .Field("_localizationKey", &T::_localizationKey)
      .Field("Disabled", &T::Disabled);
}

void QuestsInfo::RewardLineItem::Describe(Platform::ClassBuilder<RewardLineItem>& c) {
  c.Name("Korvane.GDI.Quests.QuestsInfo+RewardLineItem")
      .Field("QuestScore", &RewardLineItem::QuestScore)
      .Field("Reward", &RewardLineItem::Reward);
}

void QuestsInfo::ContractsPack::Describe(Platform::ClassBuilder<ContractsPack>& c) {
  c.Name("Korvane.GDI.Quests.QuestsInfo+ContractsPack")
      .Field("_rewardLine", &ContractsPack::_rewardLine)
      .Field("_conditions", &ContractsPack::_conditions);
}

void QuestsInfo::LockedTask::Describe(Platform::ClassBuilder<LockedTask>& c) {
  c.Name("Korvane.GDI.Quests.QuestsInfo+LockedTask")
      .Field("Condition", &LockedTask::Condition)
      .Field("Count", &LockedTask::Count)
      .Field("LevelLock", &LockedTask::LevelLock);
}

void QuestsInfo::Describe(Platform::ClassBuilder<QuestsInfo>& c) {
  using T = QuestsInfo;
  // Of the classes described here only this one is marked as a data asset; the contract packs, and
  // through them their conditions, are reached as its fields.
  c.Name("Korvane.GDI.Quests.QuestsInfo").DataAsset();
  c.Field("_enableOnMatchCount", &T::_enableOnMatchCount)
      .Field("_enableOnLevel", &T::_enableOnLevel)
      .Field("_taskCountForListReward", &T::_taskCountForListReward)
      .Field("_taskConditionReward", &T::_taskConditionReward)
      .Field("_taskDailyReward", &T::_taskDailyReward)
      .Field("_taskList", &T::_taskList)
      .Field("_contractsEasyLoot", &T::_contractsEasyLoot)
      .Field("_contractsMiddleLoot", &T::_contractsMiddleLoot)
      .Field("_contractsHardLoot", &T::_contractsHardLoot)
      .Field("_contractsResetPrice", &T::_contractsResetPrice)
      .Field("_contractsResetEasyHours", &T::_contractsResetEasyHours)
      .Field("_contractsResetMidHours", &T::_contractsResetMidHours)
      .Field("_contractsResetHardHours", &T::_contractsResetHardHours)
      .Field("_minPackConditionUid", &T::_minPackConditionUid)
      .Field("_contractsEasyCuba", &T::_contractsEasyCuba)
      .Field("_contractsMidHotel", &T::_contractsMidHotel)
      .Field("_contractsHardAirport", &T::_contractsHardAirport)
      .Field("_contractsPlaza", &T::_contractsPlaza);
}

// [SECTION] Enumerations

void RegisterQuestEnums() {
  // Makes repeated and simultaneous calls work: one call registers, the others wait for it and
  // return. If a registration throws, the flag stays unset and the next call starts again from the
  // first enumeration.
  static std::once_flag once;
  std::call_once(once, [] {
    using Platform::EnumCatalogue;
    const std::string ns = "Korvane.GDI.Quests";
    using B = EBattleCondition;
    // Nothing ties this list to the enumeration, so a new enumerator has to be added here by hand,
    // paired with its own name.
    EnumCatalogue::Register<B>(ns + ".EBattleCondition", ns, false,
                               {{"None", B::None},
                                {"Kill_BySniperRifles", B::Kill_BySniperRifles},
                                {"Kill_InHead", B::Kill_InHead},
                                {"Kill_InCover", B::Kill_InCover},
                                {"MVP", B::MVP},
                                {"MVP_WinningTeam", B::MVP_WinningTeam},
                                {"Winning", B::Winning},
                                {"Winning_Serie", B::Winning_Serie},
                                {"Win_BattleDeathMatch", B::Win_BattleDeathMatch},
                                {"Win_BattleTeamDeathMatch", B::Win_BattleTeamDeathMatch},
                                {"Win_EasyCompl", B::Win_EasyCompl},
                                {"Win_MiddleCompl", B::Win_MiddleCompl},
                                {"Win_HardCompl", B::Win_HardCompl},
                                {"KS_Help", B::KS_Help},
                                {"KS_ClearKill", B::KS_ClearKill},
                                {"KS_Liquidation", B::KS_Liquidation},
                                {"KS_Revenge", B::KS_Revenge},
                                {"KS_Assist", B::KS_Assist},
                                {"KS_Kill2", B::KS_Kill2},
                                {"KS_Kill3", B::KS_Kill3},
                                {"KS_Kill5", B::KS_Kill5},
                                {"UseHoldBreath", B::UseHoldBreath},
                                {"UseBattleRage", B::UseBattleRage},
                                {"UseConcentration", B::UseConcentration},
                                {"UseKillerShot", B::UseKillerShot},
                                {"UseChameleon", B::UseChameleon},
                                {"UseMedkit", B::UseMedkit},
                                {"UsePiercingBullets", B::UsePiercingBullets},
                                {"ChangePosition", B::ChangePosition},
                                {"HeadHit", B::HeadHit},
                                {"DieLessThreeTimes_HardMode", B::DieLessThreeTimes_HardMode},
                                {"DieLessThreeTimes_NormalMode", B::DieLessThreeTimes_NormalMode},
                                {"DieLessThreeTimes_EasyMode", B::DieLessThreeTimes_EasyMode},
                                {"Kill2_WithoutChangePosition", B::Kill2_WithoutChangePosition},
                                {"Kill3_WithoutChangePosition", B::Kill3_WithoutChangePosition},
                                {"Kill5_WithoutChangePosition", B::Kill5_WithoutChangePosition},
                                {"Kill6_WithoutChangePosition", B::Kill6_WithoutChangePosition},
                                {"Kill7_WithoutChangePosition", B::Kill7_WithoutChangePosition},
                                {"Kill8_WithoutChangePosition", B::Kill8_WithoutChangePosition},
                                {"KillEnemyWhenTheyRun", B::KillEnemyWhenTheyRun},
                                {"Kill2_With30SecondPeriod", B::Kill2_With30SecondPeriod},
                                {"Kill3_With45SecondPeriod", B::Kill3_With45SecondPeriod},
                                {"Kill5_With60SecondPeriod", B::Kill5_With60SecondPeriod},
                                {"Kill2_InFirstMinuteOfMatch", B::Kill2_InFirstMinuteOfMatch},
                                {"Kill3_InFirstMinuteOfMatch", B::Kill3_InFirstMinuteOfMatch},
                                {"Kill5_InFirstMinuteOfMatch", B::Kill5_InFirstMinuteOfMatch},
                                {"Kill3_WithoutReload", B::Kill3_WithoutReload},
                                {"Kill4_WithoutReload", B::Kill4_WithoutReload},
                                {"Kill5_WithoutReload", B::Kill5_WithoutReload},
                                {"Kill_WithoutScopeAim", B::Kill_WithoutScopeAim},
                                {"Take3LiquidationSeriesPerLife", B::Take3LiquidationSeriesPerLife},
                                {"Take4LiquidationSeriesOfMatch", B::Take4LiquidationSeriesOfMatch},
                                {"Take5LiquidationSeriesOfMatch", B::Take5LiquidationSeriesOfMatch},
                                {"EarnBattleScore", B::EarnBattleScore},
                                {"Win_BattleLastStand", B::Win_BattleLastStand},
                                {"Win_BattleDuel", B::Win_BattleDuel},
                                {"Play_MapCuba", B::Play_MapCuba},
                                {"Play_MapHotel", B::Play_MapHotel},
                                {"Play_MapAirport", B::Play_MapAirport},
                                {"Win_BattleLastStandIn4Minutes", B::Win_BattleLastStandIn4Minutes}});
    using G = EQuestGroup;
    // This registration and the next one let EnumText print names such as "Hotel" and "Easy" in
    // place of numbers.
    EnumCatalogue::Register<G>(ns + ".EQuestGroup", ns, false,
                               {{"Cuba", G::Cuba}, {"Hotel", G::Hotel}, {"Airport", G::Airport}});
    using X = EQuestComplexity;
    EnumCatalogue::Register<X>(ns + ".EQuestComplexity", ns, false,
                               {{"Easy", X::Easy}, {"Middle", X::Middle}, {"Hard", X::Hard}});
    using T = ETaskCondition;
    // The content test expects the shipped task list to hold eight entries, each at the index
    // equal to its condition's number. Adding or renumbering a condition therefore affects that
    // list and the test as well.
    EnumCatalogue::Register<T>(ns + ".ETaskCondition", ns, false,
                               {{"GetBoxInShop", T::GetBoxInShop},
                                {"BuyInShop", T::BuyInShop},
                                {"PlayAnyBattle", T::PlayAnyBattle},
                                {"PlayRegularEvent", T::PlayRegularEvent},
                                {"PlaySpecialEvent", T::PlaySpecialEvent},
                                {"PlayMultiplayer", T::PlayMultiplayer},
                                {"UpgradeWeapon", T::UpgradeWeapon},
                                {"UpgradeWeaponPart", T::UpgradeWeaponPart}});
  });
}

}  // namespace Korvane::GDI::Quests
