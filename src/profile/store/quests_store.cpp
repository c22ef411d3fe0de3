// Quests section: contract slots and cooldowns, packs, weekly and daily resets, tasks, stored layout.
// Main thread.
#include "profile/store/quests_store.h"

#include <algorithm>
#include <string>

#include "core/game_core.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/random_manager.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "messaging/serializer.h"
#include "profile/store/profile_common.h"

namespace Korvane::Profile::Store {

using GDI::Quests::EBattleCondition;
using GDI::Quests::EQuestComplexity;
using GDI::Quests::EQuestGroup;
using GDI::Quests::ETaskCondition;
using GDI::Quests::QuestsInfo;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// Keeps a player's contract slots, weekly contract packs and daily tasks, and decides when each is
// refilled. A slot holds either a drawn condition with its counter or a cooldown end packed into
// the same two numbers, so reading the wrong state gives nonsense. Battle counters raise a slot to
// its target, a claim moves the reward into the pack score and starts a cooldown, and
// ResetReadyQuests later draws a new condition. That periodic call also performs the weekly and
// daily resets, whose due times are stored with the section. Conditions, rewards and hours come
// from the current design data, which must be present first.
constexpr std::int64_t TicksPerHour = Lumora::TimeSpan::TicksPerHour;
constexpr std::int64_t TicksPerDay = Lumora::DateTime::TicksPerDay;
// Largest end time a cooling slot can hold, in minutes from the reference time: 16,777,215
// minutes, or almost 32 years.
constexpr std::uint32_t MaxCooldownMinutes = 0xFFFFFF;  // 24 bits
// Counts the first draw too, so ResetCondition asks for a condition at most 64 times and cannot
// loop forever when the design data has too few.
constexpr int MaxConditionDraws = 64;

const QuestsInfo& Quests() {
  const QuestsInfo* quests = CurrentInfo().Quests();
  if (quests == nullptr) throw Lumora::InvalidOperationException("The design data has no quests settings");
  return *quests;
}

QuestsInfo::QuestCondition ConditionOf(std::uint16_t uid) {
  return Quests().GetCondition(uid);
}

// Random bytes with the version and variant bits forced in: 0xAB in byte 7 becomes 0x4B, and 0xFF
// in byte 8 becomes 0xBF. The version sits in byte 7 because the third field of this layout is
// little-endian.
Lumora::Guid NewGuid() {
  std::array<std::uint8_t, 16> bytes{};
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(Lumora::Utils::RandomManager::Next(256));
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant
  return Lumora::Guid(bytes);
}

// Sums in 32 bits and stops at the top instead of wrapping: 65530 + 10 gives 65535, not 4. A wrap
// would make a finished contract look unfinished.
std::uint16_t SaturatedAdd(std::uint16_t a, std::uint32_t b) {
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(std::uint32_t{a} + b, 65535));
}

Lumora::DateTime At(std::int64_t ticks) {
  return Lumora::DateTime(ticks, Lumora::DateTimeKind::Utc);
}

// Stored key of each slot, indexed by slot number. A larger SlotsPerPack without new names would
// leave null pointers at the end.
constexpr const char* ConditionNames[QuestsStore::SlotsPerPack] = {
    "Conditions_0", "Conditions_1", "Conditions_2", "Conditions_3", "Conditions_4", "Conditions_5"};
constexpr std::string_view ProgressByTaskKey = "ProgressByTask";
constexpr const char* TaskNames[12] = {"Task_0", "Task_1", "Task_2", "Task_3", "Task_4",  "Task_5",
                                       "Task_6", "Task_7", "Task_8", "Task_9", "Task_10", "Task_11"};
// Save and Load walk TaskNames by the length of ProgressByTask, so the two sizes must change
// together.
static_assert(decltype(QuestsStore::ProgressByTask)::Length == 12);

void RequireSlot(std::int32_t index) {
  if (index < 0 || index >= QuestsStore::SlotsPerPack) {
    throw Lumora::ArgumentOutOfRangeException("index",
                                              "Contract slot " + std::to_string(index) + " is outside 0..5");
  }
}

}  // namespace

// [SECTION] QuestData

void QuestsStore::QuestData::SetIsOnCooldown(bool value) {
  if (value) {
    _uid = CooldownMarker;
  } else if (IsOnCooldown()) {
    _uid = 0;
  }
}

// While cooling, _uid carries time bits and must not be looked up as a condition, hence the early
// None.
EBattleCondition QuestsStore::QuestData::Condition() const {
  return IsOnCooldown() ? EBattleCondition::None : ConditionOf(_uid).Condition;
}

std::uint16_t QuestsStore::QuestData::ScoreReward() const {
  return IsOnCooldown() ? 0 : ConditionOf(_uid).RewardScore;
}

// Unlike Condition and ScoreReward this has no cooldown guard, so it is meant for a slot that
// still holds its condition.
EQuestComplexity QuestsStore::QuestData::Complexity() const {
  return ConditionOf(Uid()).Complexity;
}

bool QuestsStore::QuestData::IsDoneWaitClaim() const {
  return IsActive() && _score >= ConditionOf(_uid).CompleteCount;
}

// Rebuilds the minutes from the low byte of _uid (bits 16..23) and _score (bits 0..15). A slot
// that is not cooling reports a moment one day ago, which reads as already over.
Lumora::DateTime QuestsStore::QuestData::CooldawnEndTime() const {
  if (!IsOnCooldown()) return At(ProfileTime::UtcNow().Ticks - TicksPerDay);
  const std::int64_t minutes = std::int64_t{_uid & 0xFFu} << 16 | _score;
  return ProfileTime::FromRefSeconds(minutes * 60);
}

// Does nothing unless the slot is already marked as cooling. Whole minutes are kept and seconds
// dropped, so the stored end can be up to a minute early. Example: minute 100000 puts 1 in the low
// byte of _uid and 34464 in _score, since 65536 + 34464 = 100000. Times before the reference
// become 0.
void QuestsStore::QuestData::SetCooldawnEndTime(const Lumora::DateTime& utc) {
  if (!IsOnCooldown()) return;
  const std::int64_t minutes = ProfileTime::SecondsFromRef(utc) / 60;
  const auto stored = static_cast<std::uint32_t>(std::clamp<std::int64_t>(minutes, 0, MaxCooldownMinutes));
  _uid = static_cast<std::uint16_t>(CooldownMarker | (stored >> 16));
  _score = static_cast<std::uint16_t>(stored & 0xFFFF);
}

bool QuestsStore::QuestData::IsCooldownComplete() const {
  return IsOnCooldown() && ProfileTime::UtcNow() > CooldawnEndTime();
}

// Progress freezes once the target is reached, but the last step may overshoot: with a target of
// 10, a score of 8 plus 5 is stored as 13.
void QuestsStore::QuestData::AddCountersByCondition(EBattleCondition condition, std::uint16_t value) {
  if (IsActive() && !IsDoneWaitClaim() && Condition() == condition) _score = SaturatedAdd(_score, value);
}

// Replaces the counter rather than adding, so an unfinished contract can also go down. A finished
// one is left alone and cannot lose its pending claim.
void QuestsStore::QuestData::SetCountersByCondition(EBattleCondition condition, std::uint16_t value) {
  if (IsActive() && !IsDoneWaitClaim() && Condition() == condition) _score = value;
}

std::uint16_t QuestsStore::QuestData::GetCounterByCondition(EBattleCondition condition) const {
  return IsActive() && Condition() == condition ? _score : 0;
}

void QuestsStore::QuestData::StartCooldown() {
  const QuestsInfo& quests = Quests();
  std::int32_t hours = 0;
  // The complexity has to be read before _uid is overwritten below, because it is found through
  // the condition uid.
  switch (const EQuestComplexity complexity = Complexity()) {
    case EQuestComplexity::Easy:
      hours = quests.ContractsResetEasyHours();
      break;
    case EQuestComplexity::Middle:
      hours = quests.ContractsResetMidHours();
      break;
    case EQuestComplexity::Hard:
      hours = quests.ContractsResetHardHours();
      break;
    default:
      throw Lumora::ArgumentOutOfRangeException(
          "complexity", "Complexity " + std::to_string(static_cast<int>(complexity)) + " is out of range");
  }
  // The marker must come first: SetCooldawnEndTime ignores a slot that is not cooling. From here
  // on the old condition and its score are gone.
  _uid = CooldownMarker;
  SetCooldawnEndTime(At(ProfileTime::UtcNow().Ticks + hours * TicksPerHour));
}

// Leaves _score untouched, so ResetCondition puts a default QuestData in the slot first. The new
// guid tells this contract from an earlier one with the same uid.
void QuestsStore::QuestData::SetCondition(std::uint16_t uid) {
  _uid = uid;
  _guid = NewGuid();
}

void QuestsStore::QuestData::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align4();
  s.SetUInt16("Uid", _uid);
  s.SetUInt16("Score", _score);
  s.SetGuid("Guid", _guid);
}

void QuestsStore::QuestData::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align4();
  _uid = s.GetUInt16("Uid");
  _score = s.GetUInt16("Score");
  _guid = s.GetGuid("Guid");
  // A record stored without an id gets a fresh one, so a loaded slot does not keep an empty guid.
  if (_guid.IsEmpty()) _guid = NewGuid();
}

// [SECTION] ContractsPackData

bool QuestsStore::ContractsPackData::TryClaim(std::int32_t index) {
  RequireSlot(index);
  QuestData& slot = Items[index];
  if (!slot.IsDoneWaitClaim()) return false;
  // The reward must be added before StartCooldown, as ScoreReward returns 0 for a cooling slot.
  Score = SaturatedAdd(Score, slot.ScoreReward());
  slot.StartCooldown();
  return true;
}

// Marks one step of the pack's reward line as taken; the score is compared but not spent, and
// nothing is granted here. Steps are limited to 0..15 by the 16 bits of ClaimedBits, so step 3
// uses bit value 8.
bool QuestsStore::ContractsPackData::TryClaimLine(EQuestGroup group, std::int32_t index) {
  if (index < 0 || index >= 16) {
    throw Lumora::ArgumentOutOfRangeException(
        "index", "Reward line step " + std::to_string(index) + " has no claim bit");
  }
  const auto& line = Quests().GetContractPack(group).RewardLine();
  if (static_cast<std::size_t>(index) >= line.size()) throw Lumora::IndexOutOfRangeException();
  const auto bit = static_cast<std::uint16_t>(1u << index);
  if ((ClaimedBits & bit) != 0 || Score < line[static_cast<std::size_t>(index)].QuestScore) return false;
  ClaimedBits = static_cast<std::uint16_t>(ClaimedBits | bit);
  return true;
}

// With all set, the score and claimed steps start over as well; otherwise only the contracts are
// replaced.
void QuestsStore::ContractsPackData::Reset(EQuestGroup group, bool all) {
  if (all) {
    Score = 0;
    ClaimedBits = 0;
  }
  // Emptying every slot before the first draw keeps the outgoing conditions from counting as held
  // and being excluded from the new set.
  for (QuestData& slot : Items) slot = QuestData();
  for (std::int32_t i = 0; i < SlotsPerPack; ++i) ResetCondition(group, i);
}

bool QuestsStore::ContractsPackData::ResetCooldowns(EQuestGroup group) {
  bool changed = false;
  for (std::int32_t i = 0; i < SlotsPerPack; ++i) {
    if (Items[i].IsCooldownComplete()) {
      ResetCondition(group, i);
      changed = true;
    }
  }
  return changed;
}

void QuestsStore::ContractsPackData::ResetCondition(EQuestGroup group, std::int32_t index) {
  RequireSlot(index);
  Items[index] = QuestData();
  // Slots come in pairs: 0 and 1 use complexity value 0, 2 and 3 use 1, 4 and 5 use 2.
  const auto complexity = static_cast<EQuestComplexity>(index / 2);
  const QuestsInfo& quests = Quests();
  auto held = [this](std::uint16_t uid) {
    return std::any_of(Items.begin(), Items.end(),
                       [uid](const QuestData& q) { return q.IsActive() && q.Uid() == uid; });
  };
  std::uint16_t uid = quests.GetRandomConditionUid(group, complexity);
  for (int draw = 1; draw < MaxConditionDraws && held(uid); ++draw)
    uid = quests.GetRandomConditionUid(group, complexity);
  // After the last draw a duplicate is accepted and logged, so the slot is still filled.
  if (held(uid)) {
    Debug::LogError(Modules::Profile, "[QuestsStore] - ResetCondition: too few conditions of complexity " +
                                          std::to_string(static_cast<int>(complexity)) + ", condition " +
                                          std::to_string(uid) + " taken twice");
  }
  Items[index].SetCondition(uid);
}

Lumora::DateTime QuestsStore::ContractsPackData::GetNearestReset() const {
  // Placeholder for a pack with no cooling slot, far enough ahead that it normally loses the
  // comparison in GetNearestTimer. The any flag lets the first real end replace it even if that
  // end is later.
  Lumora::DateTime nearest = At(ProfileTime::UtcNow().Ticks + 999 * TicksPerDay);
  bool any = false;
  for (const QuestData& slot : Items) {
    if (!slot.IsOnCooldown()) continue;
    const Lumora::DateTime end = slot.CooldawnEndTime();
    if (!any || end < nearest) nearest = end;
    any = true;
  }
  return nearest;
}

void QuestsStore::ContractsPackData::AddCountersQuests(EBattleCondition condition, std::uint16_t value) {
  for (QuestData& slot : Items) {
    if (slot.IsActive()) slot.AddCountersByCondition(condition, value);
  }
}

void QuestsStore::ContractsPackData::SetCountersQuests(EBattleCondition condition, std::uint16_t value) {
  for (QuestData& slot : Items) {
    if (slot.IsActive()) slot.SetCountersByCondition(condition, value);
  }
}

// An empty name writes the fields straight into the enclosing object. Load must be given the same
// name and read in the same order.
void QuestsStore::ContractsPackData::Save(Lumora::AsyncApi::ISerializer& s, std::string_view name) const {
  if (!name.empty()) s.StartObject(name);
  s.Align2();
  s.SetUInt16("Score", Score);
  s.SetUInt16("ClaimedBits", ClaimedBits);
  for (std::int32_t i = 0; i < SlotsPerPack; ++i) {
    s.StartObject(ConditionNames[i]);
    Items[i].Save(s);
    s.EndObject();
  }
  if (!name.empty()) s.EndObject();
}

void QuestsStore::ContractsPackData::Load(Lumora::AsyncApi::ISerializer& s, std::string_view name) {
  if (!name.empty()) s.StartObject(name);
  s.Align2();
  Score = s.GetUInt16("Score");
  ClaimedBits = s.GetUInt16("ClaimedBits");
  for (std::int32_t i = 0; i < SlotsPerPack; ++i) {
    s.StartObject(ConditionNames[i]);
    Items[i] = QuestData();
    Items[i].Load(s);
    s.EndObject();
  }
  if (!name.empty()) s.EndObject();
}

// [SECTION] QuestsStore

QuestsStore::ContractsPackData& QuestsStore::Pack(EQuestGroup group) {
  const GDI::FeatureTogglesGdInfoSection* toggles = CurrentInfo().FeatureToggles();
  if (toggles != nullptr && toggles->Lobby_ContractsCommon) return ContractsCuba;
  switch (group) {
    case EQuestGroup::Cuba:
      return ContractsCuba;
    case EQuestGroup::Hotel:
      return ContractsHotel;
    case EQuestGroup::Airport:
      return ContractsAirport;
  }
  throw Lumora::ArgumentOutOfRangeException(
      "group", "Quest group " + std::to_string(static_cast<int>(group)) + " is out of range");
}

// Seconds until the weekly reset, negative once it is overdue. Widening to 64 bits before
// subtracting keeps an overdue time from wrapping to a huge positive number.
std::int32_t QuestsStore::TimeLeftToResetQuests() const {
  return ProfileTime::ClampToInt32(std::int64_t{TimeResetContracts} - Common::Core::GameCore::UtcNowTime());
}

std::int32_t QuestsStore::TimeLeftToResetTasks() const {
  return ProfileTime::ClampToInt32(std::int64_t{TimeResetTasks} - Common::Core::GameCore::UtcNowTime());
}

// Next 04:00 UTC strictly after now: at 03:59 it is today's, at 04:00 exactly it is tomorrow's.
Lumora::DateTime QuestsStore::TomorrowTime() {
  const Lumora::DateTime now = ProfileTime::UtcNow();
  const std::int64_t dayStart = now.Ticks / TicksPerDay * TicksPerDay;
  const std::int64_t hour = (now.Ticks - dayStart) / TicksPerHour;
  return At(dayStart + (hour < 4 ? 0 : TicksPerDay) + 4 * TicksPerHour);
}

Lumora::DateTime QuestsStore::NearMondayTime() {
  const Lumora::DateTime now = ProfileTime::UtcNow();
  const std::int64_t days = now.Ticks / TicksPerDay;
  const std::int64_t dayOfWeek = days % 7;  // 0: Monday (day 0 of the calendar was a Monday)
  // Days to add until Monday: Wednesday is 2, so (7 - 2) % 7 = 5. The outer remainder turns
  // Monday's 7 into 0, giving today at 04:00, and the next line moves on a week if that moment has
  // come.
  std::int64_t monday = (days + (7 - dayOfWeek) % 7) * TicksPerDay + 4 * TicksPerHour;
  if (monday <= now.Ticks) monday += 7 * TicksPerDay;
  return At(monday);
}

Lumora::DateTime QuestsStore::GetNearestTimer() const {
  Lumora::DateTime nearest =
      std::min(ProfileTime::FromRefSeconds(TimeResetContracts), ProfileTime::FromRefSeconds(TimeResetTasks));
  for (const ContractsPackData* pack : {&ContractsCuba, &ContractsHotel, &ContractsAirport}) {
    nearest = std::min(nearest, pack->GetNearestReset());
  }
  return nearest;
}

bool QuestsStore::ResetReadyQuests() {
  bool changed = false;
  // A weekly reset refills the slots anyway, so single cooldowns are checked only when it is not
  // due.
  if (TimeLeftToResetQuests() < 1) {
    ContractsReset(AllGroups);
    changed = true;
  } else {
    for (EQuestGroup group : {EQuestGroup::Cuba, EQuestGroup::Hotel, EQuestGroup::Airport}) {
      // The call stands left of the ||, because the other way round an earlier change would skip
      // the remaining packs.
      changed = Pack(group).ResetCooldowns(group) || changed;
    }
  }
  if (TimeLeftToResetTasks() <= 0) {
    TasksReset();
    changed = true;
  }
  return changed;
}

// AllGroups is the weekly reset and also schedules the next one. A single group only gets new
// contracts, keeping its score, claimed steps and the weekly timer.
void QuestsStore::ContractsReset(std::uint8_t group) {
  if (group == AllGroups) {
    for (EQuestGroup g : {EQuestGroup::Cuba, EQuestGroup::Hotel, EQuestGroup::Airport})
      Pack(g).Reset(g, true);
    TimeResetContracts = ProfileTime::ClampToUInt32(ProfileTime::SecondsFromRef(NearMondayTime()));
    return;
  }
  const auto g = static_cast<EQuestGroup>(group);
  Pack(g).Reset(g, false);
}

void QuestsStore::TasksReset() {
  // Clears counters and claim marks together, including the mark of the daily list reward.
  ProgressByTask = {};
  TimeResetTasks = ProfileTime::ClampToUInt32(ProfileTime::SecondsFromRef(TomorrowTime()));
}

namespace {

std::int32_t TaskIndex(ETaskCondition condition) {
  const auto index = static_cast<std::int32_t>(condition);
  if (index >= QuestsStore::TaskEntries) {
    throw Lumora::ArgumentOutOfRangeException(
        "condition", "Task condition " + std::to_string(index) + " is outside 0..10");
  }
  return index;
}

}  // namespace

// The claim mark replaces the counter in the same byte, so the progress value is lost once a task
// is claimed.
bool QuestsStore::TasksTryClaim(ETaskCondition condition) {
  const std::int32_t index = TaskIndex(condition);
  const std::uint8_t progress = ProgressByTask[index];
  if (progress == TaskClaimed) return false;
  const auto& tasks = Quests().TaskList();
  if (static_cast<std::size_t>(index) >= tasks.size()) {
    throw Lumora::ArgumentOutOfRangeException(
        "condition", "Task condition " + std::to_string(index) + " is beyond the task list");
  }
  if (progress <= tasks[static_cast<std::size_t>(index)].Count) return false;
  ProgressByTask[index] = TaskClaimed;
  return true;
}

// Counts claimed tasks, not merely finished ones: if the design data asks for 5, four claimed
// tasks are refused.
bool QuestsStore::TasksTryClaimDaily() {
  if (ProgressByTask[DailyListEntry] == TaskClaimed) return false;  // once a day
  std::int32_t claimed = 0;
  for (std::int32_t i = 0; i < TaskEntries; ++i) claimed += ProgressByTask[i] == TaskClaimed ? 1 : 0;
  if (claimed < Quests().TaskCountForListReward()) return false;
  ProgressByTask[DailyListEntry] = TaskClaimed;
  return true;
}

void QuestsStore::AddCountersTasks(ETaskCondition condition, std::uint8_t value) {
  std::uint8_t& entry = ProgressByTask[TaskIndex(condition)];
  if (entry == TaskClaimed) return;
  // Stops one below TaskClaimed, so counting alone can never turn an entry into a claimed one. The
  // sum is made in int and cannot wrap the byte.
  entry = static_cast<std::uint8_t>(std::min<std::int32_t>(entry + value, TaskClaimed - 1));
}

// Fills the three packs directly instead of through Pack, so each gets its own group's conditions
// whatever the toggle says.
void QuestsStore::SetupFreshProfileState() {
  TimeResetContracts = ProfileTime::ClampToUInt32(ProfileTime::SecondsFromRef(NearMondayTime()));
  TimeResetTasks = ProfileTime::ClampToUInt32(ProfileTime::SecondsFromRef(TomorrowTime()));
  ContractsCuba.Reset(EQuestGroup::Cuba, true);
  ContractsHotel.Reset(EQuestGroup::Hotel, true);
  ContractsAirport.Reset(EQuestGroup::Airport, true);
}

void QuestsStore::Save(Lumora::AsyncApi::ISerializer& s) const {
  s.Align4();
  // The stored key differs from the field name; renaming it would break loading of saved profiles.
  s.SetUInt32("TimeResetQuests", TimeResetContracts);
  s.SetUInt32("TimeResetTasks", TimeResetTasks);
  // Writes the current layout number, not the Version member, which keeps what Load last read.
  s.SetUInt16("Version", ProfileLayoutVersion);
  ContractsCuba.Save(s, "ContractsCuba");
  ContractsHotel.Save(s, "ContractsHotel");
  ContractsAirport.Save(s, "ContractsAirport");
  // Task progress and claim marks travel with the section, so a reload or another device neither loses
  // progress nor claims a task twice; a file written before them simply lacks the object.
  s.StartObject(ProgressByTaskKey);
  for (std::int32_t i = 0; i < ProgressByTask.Length; ++i) s.SetByte(TaskNames[i], ProgressByTask[i]);
  s.EndObject();
}

void QuestsStore::Load(Lumora::AsyncApi::ISerializer& s) {
  s.Align4();
  TimeResetContracts = s.GetUInt32("TimeResetQuests");
  TimeResetTasks = s.GetUInt32("TimeResetTasks");
  Version = s.GetUInt16("Version");
  ContractsCuba.Load(s, "ContractsCuba");
  ContractsHotel.Load(s, "ContractsHotel");
  ContractsAirport.Load(s, "ContractsAirport");
  if (!s.Has(ProgressByTaskKey)) return;  // written before the tasks were stored: progress as it was
  s.StartObject(ProgressByTaskKey);
  for (std::int32_t i = 0; i < ProgressByTask.Length; ++i) ProgressByTask[i] = s.GetByte(TaskNames[i]);
  s.EndObject();
}

}  // namespace Korvane::Profile::Store
