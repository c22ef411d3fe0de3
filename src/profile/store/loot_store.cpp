// Loot section: slots, counts, the daily reward, loot application and the stored layout. Main thread.
#include "profile/store/loot_store.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <string>

#include "core/game_core.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/math_utils.h"
#include "gamedata/gd_info.h"
#include "gamedata/loot_info.h"
#include "gamedata/loot_section.h"
#include "gamedata/weapon_info.h"
#include "messaging/serializer.h"
#include "profile/store/arsenal_store.h"
#include "profile/store/characters_store.h"
#include "profile/store/profile_common.h"
#include "profile/store/resources_store.h"
#include "profile/store/stats_store.h"

namespace Korvane::Profile::Store {

using GDI::Loot::ELootboxType;
using GDI::Loot::LootItem;
using GDI::Loot::RewardType;
using Loot::LootReward;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

namespace {

// The cast gives null both for a box without a design item and for an item of another kind, so
// callers need one test for both.
const GDI::Loot::LootBoxInfo* BoxInfo(GDI::EntityType box) {
  return dynamic_cast<const GDI::Loot::LootBoxInfo*>(box.Info());
}

// Null also means that the box is not a shop box; AddLootBox then falls back to a count of 1.
const GDI::Loot::ShopLootBoxInfo* ShopInfo(GDI::EntityType box) {
  return dynamic_cast<const GDI::Loot::ShopLootBoxInfo*>(box.Info());
}

// Accepts null, so a ShopInfo result can be passed in unchecked.
bool IsSpecialOfferInfo(const GDI::Loot::ShopLootBoxInfo* info) {
  return info != nullptr && info->ShopLootBoxType == GDI::Loot::EShopLootBoxType::SpecialOffer;
}

// Turns a missing section into an exception, so callers use the reference without a test. It
// belongs to the current design data and is fetched anew by each method instead of being stored.
const GDI::Loot::LootGdInfoSection& LootSection() {
  const GDI::Loot::LootGdInfoSection* section = CurrentInfo().Loot();
  if (section == nullptr) throw Lumora::InvalidOperationException("The design data has no loot section");
  return *section;
}

// Index 0 is not an own weapon and the upper bound is exclusive. ApplyLoot needs the test because
// an entry's element is a byte and may exceed the last weapon.
bool IsOwnWeaponIndex(std::int32_t index) {
  return index >= 1 && index < ArsenalStore::WeaponsCount;
}

std::uint32_t NowSeconds() {
  return Common::Core::GameCore::UtcNowTime();
}

// Now plus seconds, held to the stored range (NaN, negative and huge spans included).
std::uint32_t NowPlusSeconds(double seconds) {
  // std::clamp cannot order NaN, and converting a double outside the range to an unsigned integer
  // is undefined, so spans that are not finite are replaced first: plus infinity by the maximum,
  // NaN and minus infinity by 0, which means now. A span of 90.7 adds 90 seconds.
  if (!std::isfinite(seconds)) seconds = seconds > 0 ? 4294967295.0 : 0.0;
  const double target = static_cast<double>(NowSeconds()) + std::trunc(seconds);
  return static_cast<std::uint32_t>(std::clamp(target, 0.0, 4294967295.0));
}

// Immediately opened boxes of one top-level grant, nested openings included (they recurse through
// AddBox and ApplyLoot). Main thread only, like the section.
class NestedOpenings {
 public:
  static constexpr int Budget = LootReward::MaxItems;
  // Only the outermost object resets the counter. ApplyLoot calls nested inside it find the depth
  // above 0 and go on spending the same budget.
  NestedOpenings() {
    if (_depth++ == 0) _opened = 0;
  }
  // Also runs when an exception leaves ApplyLoot. Without it the depth would stay above 0 and the
  // counter would never be reset on this thread.
  ~NestedOpenings() { --_depth; }
  NestedOpenings(const NestedOpenings&) = delete;
  NestedOpenings& operator=(const NestedOpenings&) = delete;
  // Counts an opening only when it is granted: the first 32 calls return true, later ones return
  // false and leave the counter alone. It can be const because only static state changes.
  bool TryTake() const { return _opened < Budget ? (++_opened, true) : false; }

 private:
  // Static because the nested calls share no object through which the count could be passed on.
  static inline thread_local int _depth = 0;
  static inline thread_local int _opened = 0;
};

// The entry LootReward::Add would fill, or −1 when the list is full.
std::int32_t FirstFreeEntry(const LootReward& reward) {
  for (std::int32_t i = 0; i < LootReward::MaxItems; ++i) {
    if (LootReward::IsFree(reward.Items[i])) return i;
  }
  return -1;
}

}  // namespace

// [SECTION] BoxStore

bool LootStore::BoxStore::IsTimer() const {
  const GDI::Loot::LootBoxInfo* info = BoxInfo(Type);
  return !IsNone() && info != nullptr && info->LootboxType == ELootboxType::Timer;
}

bool LootStore::BoxStore::IsSpecialOffer() const {
  return !IsNone() && IsSpecialOfferInfo(ShopInfo(Type));
}

std::uint8_t LootStore::BoxStore::RewardsCount() const {
  // A special offer takes its count from the design data, so the value stored in the slot is
  // ignored. IsSpecialOffer has already shown that ShopInfo is not null.
  if (IsSpecialOffer()) return ShopInfo(Type)->RewardsCount;
  // Only the low byte is the count: a stored 0x0105 gives 5.
  return static_cast<std::uint8_t>(_value1 & 0xFF);
}

// The meaning of _value2 depends on the kind of box. CreateBox sets it to the end of the offer for
// a special offer, to the opening time for a timer box and to the time of the grant for a pay box.
Lumora::DateTime LootStore::BoxStore::TargetTime() const {
  return ProfileTime::FromRefSeconds(_value2);
}

void LootStore::BoxStore::SetTargetTime(const Lumora::DateTime& utc) {
  _value2 = ProfileTime::ClampToUInt32(ProfileTime::SecondsFromRef(utc));
}

// Held at zero once the target has passed, so callers can test Ticks == 0 for an expired box.
Lumora::TimeSpan LootStore::BoxStore::LeftTime() const {
  const std::int64_t left = TargetTime().Ticks - ProfileTime::UtcNow().Ticks;
  return Lumora::TimeSpan(left > 0 ? left : 0);
}

Lumora::DateTime LootStore::BoxStore::CreateSpecialOfferDate() const {
  return ProfileTime::FromRefSeconds(std::int64_t{_value1} * 2);
}

// Reverses CreateBox for the type and the value; the time in _value2 is not carried over.
LootItem LootStore::BoxStore::LootReward() const {
  LootItem item(RewardType::Lootbox, Type, _value1);
  item.Weight = 0;
  return item;
}

void LootStore::BoxStore::Save(std::string_view name, Lumora::AsyncApi::ISerializer& s,
                               bool isTimeRelative) const {
  s.StartObject(name);
  s.Align4();
  // An unknown type is written as zeros instead of being skipped, so the record has the same three
  // fields in either case.
  if (!Type.Exists()) {
    s.SetUInt16("Type", 0);
    s.SetUInt16("Count", 0);
    s.SetUInt32("OpenValue", 0);
  } else {
    std::uint32_t openValue = _value2;
    // The relative form stores the seconds left, so it does not depend on the clock of the writer:
    // a target of 1000 saved at 940 gives 60, and Load adds its own now. Without the comparison a
    // passed target would wrap to a huge unsigned wait.
    if (isTimeRelative && IsTimer()) {
      const std::uint32_t now = NowSeconds();
      openValue = _value2 >= now ? _value2 - now : 0;
    }
    s.SetUInt16("Type", Type.RawUid());
    s.SetUInt16("Count", static_cast<std::uint16_t>(_value1 & 0xFF));
    s.SetUInt32("OpenValue", openValue);
  }
  s.EndObject();
}

void LootStore::BoxStore::Load(std::string_view name, Lumora::AsyncApi::ISerializer& s, bool isTimeRelative) {
  s.StartObject(name);
  s.Align4();
  Type = GDI::EntityType::FromUid(s.GetUInt16("Type"));
  // Empties the slot for an unknown id, yet the two fields after it are still read, because
  // skipping them would put a format without names out of step.
  if (!Type.Exists()) Type = GDI::EntityType::None;
  const std::uint16_t count = s.GetUInt16("Count");
  // A stored 0 is read as 1, since opening a box with a count of 0 would log an error and use 1
  // anyway.
  _value1 = count == 0 ? 1 : count;
  _value2 = s.GetUInt32("OpenValue");
  // IsTimer looks at Type, so this must come after the type is read. The sum is formed in 64 bits
  // and clamped, so a huge stored span ends at the maximum and does not wrap into the past.
  if (isTimeRelative && IsTimer()) _value2 = ProfileTime::ClampToUInt32(std::int64_t{_value2} + NowSeconds());
  s.EndObject();
}

LootStore::BoxStore LootStore::BoxStore::CreateAndLoad(std::string_view name,
                                                       Lumora::AsyncApi::ISerializer& s,
                                                       bool isTimeRelative) {
  BoxStore box;
  box.Load(name, s, isTimeRelative);
  return box;
}

// [SECTION] Slots

LootStore::BoxStore* LootStore::Slot(ELootBoxType group, std::int32_t index) {
  // The lambda is generic because the four arrays may differ in length. An index out of range
  // gives null, which the callers handle, while an unknown group throws.
  auto at = [index](auto& array) -> BoxStore* {
    return index >= 0 && index < array.Length ? &array[index] : nullptr;
  };
  switch (group) {
    case ELootBoxType::Timer:
      return at(TimerBoxes);
    case ELootBoxType::Pay:
      return at(PayBoxes);
    case ELootBoxType::Immediately:
      return at(ImmediatelyBoxes);
    case ELootBoxType::SpecialOffer:
      return at(SpecialOfferBoxes);
  }
  throw Lumora::ArgumentOutOfRangeException(
      "boxGroup", "Box group " + std::to_string(static_cast<int>(group)) + " is out of range");
}

LootStore::BoxStore LootStore::GetBox(ELootBoxType group, std::int32_t index) const {
  // The cast only lets the const getter share Slot; nothing is written through the pointer. A bad
  // index reads as an empty box.
  const BoxStore* slot = const_cast<LootStore*>(this)->Slot(group, index);
  return slot != nullptr ? *slot : BoxStore();
}

void LootStore::SetBox(ELootBoxType group, std::int32_t index, const BoxStore& box) {
  // A write to an index out of range is dropped without a message, in line with GetBox.
  if (BoxStore* slot = Slot(group, index)) *slot = box;
}

LootStore::BoxStore LootStore::GetTimerBox(std::int32_t index) const {
  return GetBox(ELootBoxType::Timer, index);
}
LootStore::BoxStore LootStore::GetPayBox(std::int32_t index) const {
  return GetBox(ELootBoxType::Pay, index);
}
LootStore::BoxStore LootStore::GetImmediatelyBox(std::int32_t index) const {
  return GetBox(ELootBoxType::Immediately, index);
}
LootStore::BoxStore LootStore::GetSpecialOfferBox(std::int32_t index) const {
  return GetBox(ELootBoxType::SpecialOffer, index);
}
void LootStore::SetTimerBox(std::int32_t index, const BoxStore& box) {
  SetBox(ELootBoxType::Timer, index, box);
}
void LootStore::SetPayBox(std::int32_t index, const BoxStore& box) {
  SetBox(ELootBoxType::Pay, index, box);
}
void LootStore::SetImmediatelyBox(std::int32_t index, const BoxStore& box) {
  SetBox(ELootBoxType::Immediately, index, box);
}
void LootStore::SetSpecialOfferBox(std::int32_t index, const BoxStore& box) {
  SetBox(ELootBoxType::SpecialOffer, index, box);
}

// [SECTION] Counts and tests

std::uint8_t LootStore::AvailableTimerSlots() const {
  const GDI::Loot::LootGdInfoSection& section = LootSection();
  // Worked out in 32 bits, as the difference may be negative. With a limit of 4, 2 closed and 1
  // bought, 4 + 1 − 2 = 3 slots are open.
  const std::int32_t available =
      std::int32_t{section.LimitTimerSlots} + _boughtTimerSlots - section.ClosedTimerSlots;
  return static_cast<std::uint8_t>(std::clamp<std::int32_t>(available, 0, section.LimitTimerSlots));
}

// Open timer slots count whether they hold a box or not, while pay slots count only when filled.
std::uint8_t LootStore::TotalBoxesCount() const {
  std::int32_t count = AvailableTimerSlots();
  for (const BoxStore& box : PayBoxes) count += box.IsNone() ? 0 : 1;
  return static_cast<std::uint8_t>(count);
}

// Unlike TotalBoxesCount this counts only boxes really held, and it includes a box in a timer slot
// that is now closed.
std::uint8_t LootStore::UnopenedBoxesCount() const {
  std::int32_t count = 0;
  for (const BoxStore& box : TimerBoxes) count += box.IsNone() ? 0 : 1;
  for (const BoxStore& box : PayBoxes) count += box.IsNone() ? 0 : 1;
  return static_cast<std::uint8_t>(count);
}

bool LootStore::HaveAvailableTimerLootboxSlot() const {
  for (std::int32_t i = 0; i < AvailableTimerSlots(); ++i) {
    if (GetTimerBox(i).IsNone()) return true;
  }
  return false;
}

bool LootStore::HaveAvailableSpecialOfferSlot() const {
  // The design limit may exceed the array, so the smaller number ends the scan. AddBox uses the
  // same bound and the same test for a free slot; change both together, or a slot reported here
  // might not be filled there.
  const std::int32_t scanned =
      std::min<std::int32_t>(LootSection().LimitSpecialOfferBoxes, SpecialOfferBoxesCount);
  for (std::int32_t i = 0; i < scanned; ++i) {
    const BoxStore& box = SpecialOfferBoxes[i];
    // An expired offer keeps its type in the slot but may be overwritten, so it counts as free.
    if (box.IsNone() || box.LeftTime().Ticks == 0) return true;
  }
  return false;
}

// Searches the whole array and not just up to the design limit, so an offer placed under a higher
// limit is still found. The index is written only on success. None would match the first empty
// slot, which is why IsSpecialOfferRunning rules it out beforehand.
bool LootStore::TryFindSpecialOfferBoxIndex(GDI::EntityType box, std::uint8_t& index) const {
  for (std::int32_t i = 0; i < SpecialOfferBoxesCount; ++i) {
    if (SpecialOfferBoxes[i].Type == box) {
      index = static_cast<std::uint8_t>(i);
      return true;
    }
  }
  return false;
}

bool LootStore::IsSpecialOfferRunning(GDI::EntityType box) const {
  std::uint8_t index = 0;
  return box != GDI::EntityType::None && TryFindSpecialOfferBoxIndex(box, index) &&
         SpecialOfferBoxes[index].LeftTime().Ticks > 0;
}

bool LootStore::IsLootBoxCanBeAdded(GDI::EntityType box, const StatsStore& stats, const ArsenalStore& arsenal,
                                    const CharactersStore& characters) const {
  if (box == GDI::EntityType::None) return false;
  if (!IsLootBoxBuyAvailable(box, stats, arsenal, characters)) return false;
  // Only special offers are tested for a free slot here. For the other kinds AddBox decides: a
  // timer box without a slot comes back empty, and a pay box evicts another.
  if (IsSpecialOfferInfo(ShopInfo(box))) {
    if (!HaveAvailableSpecialOfferSlot()) return false;
    if (IsSpecialOfferRunning(box)) return false;
  }
  return true;
}

void LootStore::AddTimerSlot(std::int32_t count) {
  const std::uint8_t closed = LootSection().ClosedTimerSlots;
  // The count is held to 1 up to the number of closed slots: with 2 closed, a call with 0 adds 1
  // and a call with 5 adds 2.
  const std::int32_t added = Lumora::Utils::MathUtils::Clamp<std::int32_t>(count, 1, closed);
  // Repeated purchases never open more than the closed slots (a byte would wrap and close them again).
  _boughtTimerSlots = static_cast<std::uint8_t>(std::min<std::int32_t>(_boughtTimerSlots + added, closed));
}

void LootStore::SetTimerBoxOpenTime(std::int32_t index, const Lumora::DateTime& time) {
  BoxStore* slot = Slot(ELootBoxType::Timer, index);
  // One test covers a bad index, an empty slot and a box of another kind, since IsTimer is false
  // for an empty box. The slot stays unchanged.
  if (slot == nullptr || !slot->IsTimer()) {
    Debug::LogError(Modules::Profile,
                    "[LootStore] - SetBoxOpenTime: Error Trying to set time for not time box!!!");
    return;
  }
  slot->SetTargetTime(time);
}

// [SECTION] Daily reward

Lumora::DateTime LootStore::LastGetDailyRewardTime() const {
  return ProfileTime::FromRefSeconds(_lastGetDailyRewardTime);
}

void LootStore::SetLastGetDailyRewardTime(const Lumora::DateTime& utc) {
  _lastGetDailyRewardTime = ProfileTime::ClampToUInt32(ProfileTime::SecondsFromRef(utc));
}

Lumora::DateTime LootStore::NextGetDailyRewardTime() const {
  const Lumora::DateTime last = LastGetDailyRewardTime();
  // The reward day turns at 04:00 UTC. A claim at 03:30 on day 10 gives 04:00 on day 10, and a
  // claim at 04:00 or later gives 04:00 on day 11, so the result always lies after the last claim.
  const std::int64_t day = last.Ticks / Lumora::DateTime::TicksPerDay;
  const std::int64_t hour = (last.Ticks % Lumora::DateTime::TicksPerDay) / Lumora::TimeSpan::TicksPerHour;
  const std::int64_t nextDay = hour >= 4 ? day + 1 : day;
  return Lumora::DateTime(nextDay * Lumora::DateTime::TicksPerDay + 4 * Lumora::TimeSpan::TicksPerHour,
                          Lumora::DateTimeKind::Utc);
}

// [SECTION] Loot application

LootStore::BoxStore LootStore::CreateBox(const LootItem& item) {
  // Only builds the value; no slot is touched until AddBox stores it. An element of 0 is treated
  // like no box at all.
  if (item.EntityType == GDI::EntityType::None || item.EntityType.Element() == 0) return BoxStore();
  BoxStore box;
  box.Type = item.EntityType;
  // Keeps the low byte: 258 becomes 2. A 0 stays 0 here and is raised to 1 when the box is opened.
  box._value1 = static_cast<std::uint16_t>(item.Value & 0xFF);
  const GDI::Loot::ShopLootBoxInfo* shop = ShopInfo(item.EntityType);
  const auto* offer =
      shop != nullptr ? dynamic_cast<const GDI::Loot::ShopLootBoxInfoExtSpecialOffer*>(shop->Extension.get())
                      : nullptr;
  // An offer's running time takes precedence, so the LootboxType below is not looked at for such a
  // box.
  if (offer != nullptr) {
    box._value2 = NowPlusSeconds(offer->TimeAvailable);
    return box;
  }
  if (const GDI::Loot::LootBoxInfo* info = BoxInfo(item.EntityType)) {
    // AddBox compares this time of the grant to find the oldest pay box, so it must be set on each
    // new one.
    if (info->LootboxType == ELootboxType::Pay) box._value2 = NowSeconds();
    if (info->LootboxType == ELootboxType::Timer) box._value2 = NowPlusSeconds(info->TimeToOpen);
  }
  return box;
}

// Places the box according to its kind and returns it, or returns an empty box when no slot takes
// it. The loot is filled only for an immediately opened box; it is cleared first so that the
// caller's earlier content cannot pass for a result.
LootStore::BoxStore LootStore::AddBox(const LootItem& item, LootReward& resultLoot, Sections sections) {
  resultLoot = LootReward();
  if (item.EntityType == GDI::EntityType::None) return BoxStore();
  const BoxStore box = CreateBox(item);
  if (box.IsNone()) return box;

  // Tested before LootboxType, because a special offer also has that field and would otherwise end
  // up among the other boxes.
  if (IsSpecialOfferInfo(ShopInfo(box.Type))) {
    const std::int32_t scanned =
        std::min<std::int32_t>(LootSection().LimitSpecialOfferBoxes, SpecialOfferBoxesCount);
    for (std::int32_t i = 0; i < scanned; ++i) {
      BoxStore& slot = SpecialOfferBoxes[i];
      if (slot.IsNone() || slot.LeftTime().Ticks == 0) {
        slot = box;
        return box;
      }
    }
    return BoxStore();
  }

  const GDI::Loot::LootBoxInfo* info = BoxInfo(box.Type);
  // CreateBox also builds a box without a design item, so the missing item has to be caught here
  // before its type is used.
  if (info == nullptr) {
    throw Lumora::ArgumentException("Loot box " + box.Type.ToString() + " has no design item", "item");
  }
  switch (info->LootboxType) {
    case ELootboxType::ImmediatelyOpen:
      for (std::int32_t i = 0; i < ImmediatelyBoxesCount; ++i) {
        if (ImmediatelyBoxes[i].IsNone()) {
          ImmediatelyBoxes[i] = box;
          // The box must be stored first, because OpenBox takes it from the slot. It empties the
          // slot before rolling, so a box nested in the loot can use the same slot again.
          resultLoot = OpenBox(ELootBoxType::Immediately, i, sections);
          return box;
        }
      }
      return BoxStore();
    case ELootboxType::Pay: {
      std::int32_t target = -1;
      for (std::int32_t i = 0; i < PayBoxesCount && target < 0; ++i) {
        if (PayBoxes[i].IsNone()) target = i;
      }
      if (target < 0) {  // a new pay box evicts the oldest
        target = 0;
        for (std::int32_t i = 1; i < PayBoxesCount; ++i) {
          // The strict comparison keeps the lowest index among equal times: grants at 50, 30 and
          // 30 evict index 1.
          if (PayBoxes[i]._value2 < PayBoxes[target]._value2) target = i;
        }
      }
      PayBoxes[target] = box;
      return box;
    }
    case ELootboxType::Timer: {
      // An empty slot that is still closed is not used, and the array length guards against a
      // larger design limit.
      const std::int32_t available = std::min<std::int32_t>(AvailableTimerSlots(), TimerBoxCount);
      for (std::int32_t i = 0; i < available; ++i) {
        if (TimerBoxes[i].IsNone()) {
          TimerBoxes[i] = box;
          return box;
        }
      }
      return BoxStore();
    }
  }
  throw Lumora::ArgumentOutOfRangeException(
      "LootboxType",
      "Loot box type " + std::to_string(static_cast<int>(info->LootboxType)) + " is out of range");
}

LootReward LootStore::OpenBox(ELootBoxType group, std::int32_t index, Sections sections) {
  BoxStore* slot = Slot(group, index);
  const BoxStore box = slot != nullptr ? *slot : BoxStore();
  // Checked before the slot is changed, so a box that cannot be opened stays where it is. A bad
  // index arrives here as an empty box.
  if (box.IsNone() || BoxInfo(box.Type) == nullptr) {
    throw Lumora::ArgumentException("No loot box to open in slot " + std::to_string(index) + " of group " +
                                        std::to_string(static_cast<int>(group)),
                                    "index");
  }
  // The slot must be released before the loot is applied. The loot may hold boxes that AddBox puts
  // into this very slot, and clearing it afterwards would erase them. A special offer is only
  // marked as expired, which frees its slot for a later offer.
  if (group == ELootBoxType::SpecialOffer) {
    slot->SetTargetTime(ProfileTime::UtcNow());  // used up; the id stays visible
  } else {
    *slot = BoxStore();
  }
  return OpenBox(box, sections);
}

LootReward LootStore::OpenBox(const BoxStore& box, Sections sections) {
  const GDI::Loot::LootBoxInfo* info = BoxInfo(box.Type);
  if (info == nullptr)
    throw Lumora::ArgumentException("Loot box " + box.Type.ToString() + " has no design item", "box");
  // RewardBox only draws the entries; ApplyLoot grants them and returns the list as it stands
  // after granting, with nested boxes replaced by their loot.
  LootReward roll = RewardBox.OpenBox(*info, box.RewardsCount(), LootSection());
  LootReward result = ApplyLoot(roll, sections);
  // ApplyLoot passes on the box type of its input, so a roll that names none gets the type of the
  // box just opened.
  if (result.Lootbox == GDI::EntityType::None) result.Lootbox = box.Type;
  return result;
}

std::vector<std::pair<LootStore::BoxStore, LootReward>> LootStore::OpenAllImmediatelyBoxes(
    Sections sections) {
  std::vector<std::pair<BoxStore, LootReward>> opened;
  for (std::int32_t i = 0; i < ImmediatelyBoxesCount; ++i) {
    // Copied because OpenBox empties the slot while the result still needs the box.
    const BoxStore box = ImmediatelyBoxes[i];
    if (box.IsNone()) continue;
    // Each call is a grant of its own when none is running, so each box starts with a full budget
    // for nested openings.
    opened.emplace_back(box, OpenBox(ELootBoxType::Immediately, i, sections));
  }
  return opened;
}

LootReward LootStore::AddLoot(const LootItem& item, Sections sections) {
  LootReward reward;
  if (item.Reward == RewardType::Lootbox) {
    // A refused box gives back an empty reward and changes nothing. Only a direct grant is tested
    // this way: boxes found inside a reward go from ApplyLoot straight to AddBox.
    if (!IsLootBoxCanBeAdded(item.EntityType, sections.Stats, sections.Arsenal, sections.Characters))
      return reward;
    reward.Lootbox = item.EntityType;
  }
  reward.Add(item);
  return ApplyLoot(reward, sections);
}

LootReward LootStore::AddLootBox(GDI::EntityType box, Sections sections) {
  const GDI::Loot::ShopLootBoxInfo* shop = ShopInfo(box);
  return AddLoot(LootItem(RewardType::Lootbox, box, shop != nullptr ? shop->RewardsCount : 1), sections);
}

// Works in two stages: everything except boxes is granted first, then the boxes are placed or
// opened and their loot is merged in. The reward is taken by value because its entries are
// rewritten on the way and returned as the result.
LootReward LootStore::ApplyLoot(LootReward reward, Sections sections) {
  const GDI::WeaponsGdInfoSection* weapons = CurrentInfo().Weapons();
  const std::uint8_t tier = sections.Stats.Tier();
  // Tested before anything is granted, even for a reward without a temporary weapon, so a tier
  // without data throws with the profile unchanged.
  if (weapons == nullptr || tier >= weapons->TempWeaponsPerTier.size() ||
      !weapons->TempWeaponsPerTier[tier]) {
    throw Lumora::IndexOutOfRangeException();
  }
  const GDI::WeaponsGdInfoSection::PerTierData& tierData = *weapons->TempWeaponsPerTier[tier];

  for (LootItem& item : reward.Items) {
    switch (item.Reward) {
      case RewardType::Resource:
        // A negative amount would read as a huge unsigned one and max the resource.
        if (item.Value > 0)
          sections.Resources.TryAdd(item.Resource(), static_cast<std::uint32_t>(item.Value));
        break;
      case RewardType::TempWeapon: {
        const GDI::EntityType weapon = tierData.GetTempWeapon(item.Value);
        if (weapon == GDI::EntityType::None) break;  // logged by the weapons section
        const std::int32_t uses = tierData.GetRandomUseCount();
        sections.Arsenal.AddTempWeapon(weapon, uses);
        // The value was an index into the tier's list and is a use count from here on. A returned
        // list must therefore not go through ApplyLoot again, or the uses would be read as an
        // index.
        item = LootItem(RewardType::TempWeapon, weapon, uses);
        break;
      }
      case RewardType::WeaponCard:
      case RewardType::Weapon: {
        const std::uint8_t index = item.EntityType.Element();
        if (!IsOwnWeaponIndex(index)) {
          Debug::LogError(Modules::Profile, "[LootStore] - ApplyLoot: weapon index " + std::to_string(index) +
                                                " of " + item.ToString() + " is outside 1..59, skipped");
          break;
        }
        GDI::WeaponData& data = sections.Arsenal.Weapon(index);
        if (item.Reward == RewardType::WeaponCard) {
          // The value must be tested and capped before it is narrowed to a byte: −4 would become
          // 252 and 300 would become 44.
          if (item.Value <= 0) break;
          std::uint8_t cards = data.Cards();
          Lumora::Utils::ByteExtensions::SafeIncrease(cards,
                                                      static_cast<std::uint8_t>(std::min(item.Value, 255)));
          data.SetCards(cards);
        } else if (!data.IsBought()) {
          // For a weapon the value is its raw record, not an amount. A weapon already bought keeps
          // its own record, so a duplicate does not reset its progress.
          data = GDI::WeaponData::FromRaw(static_cast<std::uint32_t>(item.Value));
        }
        break;
      }
      case RewardType::SkinCard:
        if (item.Value > 0) {
          sections.Characters.AddSkinCards(item.EntityType,
                                           static_cast<std::uint8_t>(std::min(item.Value, 255)));
        }
        break;
      case RewardType::Equipment: {
        // Wear returns a reference to the stored level, so the assignment below changes the
        // arsenal. The level only rises: a drawn 2 leaves a level of 3 alone.
        std::uint8_t& level = sections.Arsenal.Wear(item.EntityType);
        const std::int32_t value = std::clamp(item.Value, 0, 255);
        if (value > level) level = static_cast<std::uint8_t>(value);
        break;
      }
      case RewardType::Skin:
        sections.Characters.BuySkin(item.EntityType);
        break;
      default:
        break;
    }
  }

  // Boxes inside the reward. Bounded: a box whose roll yields itself would open forever (each opening
  // frees its slot again, and opening recurses through AddBox). A timer or pay entry is placed once,
  // however often later passes see it.
  const NestedOpenings openings;
  // Marks entries whose box already sits in a slot, put there by this call or by a nested one.
  // They stay in the result, so the mark is all that keeps them from being placed twice.
  std::bitset<LootReward::MaxItems> placed;
  auto hasUnplacedBox = [&] {
    for (std::int32_t i = 0; i < LootReward::MaxItems; ++i) {
      const LootItem& entry = reward.Items[i];
      if (entry.Reward == RewardType::Lootbox && entry.EntityType != GDI::EntityType::None && !placed[i])
        return true;
    }
    return false;
  };
  // Every box entry is handled once: placed, opened or taken out (also one merged at a position a pass
  // has already passed).
  for (int pass = 0; pass < LootReward::MaxItems && hasUnplacedBox(); ++pass) {
    for (std::int32_t i = 0; i < LootReward::MaxItems; ++i) {
      // A copy, because the entry in the reward is cleared below and may be refilled with loot
      // while the box is still needed for lookups and messages.
      const LootItem entry = reward.Items[i];
      if (entry.Reward != RewardType::Lootbox || entry.EntityType == GDI::EntityType::None || placed[i])
        continue;
      const GDI::Loot::LootBoxInfo* info = BoxInfo(entry.EntityType);
      if (info == nullptr) {
        Debug::LogError(Modules::Profile,
                        "[LootStore] - ApplyLoot: " + entry.ToString() + " has no design item");
        // Clearing the entry takes it out of the result and keeps the next pass from meeting it
        // again.
        reward.Items[i] = LootItem();
        continue;
      }
      const bool immediate = info->LootboxType == ELootboxType::ImmediatelyOpen;
      // Must come before AddBox, since that call starts the recursion being limited. The 33rd
      // immediate box of a grant is logged and removed without touching a slot.
      if (immediate && !openings.TryTake()) {
        Debug::LogError(Modules::Profile, "[LootStore] - ApplyLoot: more than " +
                                              std::to_string(NestedOpenings::Budget) + " nested boxes, " +
                                              entry.ToString() + " not opened");
        reward.Items[i] = LootItem();
        continue;
      }
      LootReward boxLoot;
      const BoxStore box = AddBox(entry, boxLoot, sections);
      // The entry is cleared before the merge below, so the box makes room for its own loot: in a
      // full list one gained entry still fits. A special offer leaves the result whether or not it
      // found a slot.
      if (immediate || IsSpecialOfferInfo(ShopInfo(entry.EntityType))) {
        reward.Items[i] = LootItem();
      } else if (box.IsNone()) {
        // Not told of a box it does not have.
        Debug::LogError(Modules::Profile, "[LootStore] - ApplyLoot: no free slot for " + entry.ToString() +
                                              ", taken out of the reward");
        reward.Items[i] = LootItem();
      } else {
        placed[i] = true;
      }
      // The opened box's own boxes were placed by its ApplyLoot: merged here, they are not placed again.
      for (const LootItem& gained : boxLoot.NonEmptyItems()) {
        // The position is looked up here instead of leaving it to Add, because the mark has to be
        // set at the same index.
        const std::int32_t at = FirstFreeEntry(reward);
        if (at < 0) {
          // The nested call has already granted this entry, so what is lost is its mention in the
          // result and not the reward.
          reward.Add(gained);  // logs and drops
          continue;
        }
        reward.Items[at] = gained;
        placed[at] = gained.Reward == RewardType::Lootbox;
      }
    }
  }
  // Catches entries still unmarked when the passes end at their limit, so each box left in the
  // result really has a slot.
  for (std::int32_t i = 0; i < LootReward::MaxItems; ++i) {
    LootItem& entry = reward.Items[i];
    if (entry.Reward == RewardType::Lootbox && entry.EntityType != GDI::EntityType::None && !placed[i]) {
      Debug::LogError(Modules::Profile,
                      "[LootStore] - ApplyLoot: " + entry.ToString() + " left unplaced, taken out");
      entry = LootItem();
    }
  }
  // Entries after a gap would not be sent (the stored count stops at the first empty entry).
  LootReward compact;
  // The box type is not an entry, so the loop below would lose it.
  compact.Lootbox = reward.Lootbox;
  std::int32_t next = 0;
  for (const LootItem& item : reward.Items) {
    // Entries at 0, 2 and 5 move to 0, 1 and 2 in the same order. Each source entry is written at
    // most once, so the index stays within the list.
    if (!item.IsEmpty()) compact.Items[next++] = item;
  }
  return compact;
}

// Refuses a box when one listed equipment is no better than the level held, when one listed weapon
// is already owned, or when all its skins are bought. A shop box also needs the player's level
// within its range, both ends included.
bool LootStore::IsLootBoxBuyAvailable(GDI::EntityType box, const StatsStore& stats,
                                      const ArsenalStore& arsenal, const CharactersStore& characters) {
  const GDI::Loot::LootBoxInfo* info = BoxInfo(box);
  if (info == nullptr) return false;
  bool hasSkins = false;
  // Skins are judged together, unlike weapons and equipment: with two of three bought the box
  // stays available. This flag is also true for a box without skins, hence the second one.
  bool allSkinsBought = true;
  for (const LootItem& item : info->GetAllUniqueLootItems()) {
    switch (item.Reward) {
      case RewardType::Equipment:
        // The cast is needed because Wear returns a reference that can be written; here it is only
        // read. A held level of 3 refuses a box that lists level 3 or lower.
        if (item.Value <= const_cast<ArsenalStore&>(arsenal).Wear(item.EntityType)) return false;
        break;
      case RewardType::Weapon:
        // The range test comes first so that WeaponExists is asked only about indices of own
        // weapons.
        if (IsOwnWeaponIndex(item.EntityType.Element()) && arsenal.WeaponExists(item.EntityType.Element())) {
          return false;
        }
        break;
      case RewardType::Skin:
        hasSkins = true;
        allSkinsBought = allSkinsBought && characters.IsSkinBought(item.EntityType);
        break;
      default:
        break;
    }
  }
  if (hasSkins && allSkinsBought) return false;
  if (const GDI::Loot::ShopLootBoxInfo* shop = ShopInfo(box)) {
    return shop->PlayerLevel.ContainsInclusive(stats.Level());
  }
  return true;
}

// [SECTION] Internal

void LootStore::Internal::TryEquipResultLoot(const LootReward& reward, ArsenalStore& arsenal,
                                             CharactersStore& characters) {
  // Expects a list that ApplyLoot returned: only then does a temporary weapon entry name its
  // weapon and is the weapon in the arsenal. Entries are handled in order, so the last weapon in
  // the list ends up equipped.
  for (const LootItem& item : reward.NonEmptyItems()) {
    switch (item.Reward) {
      case RewardType::TempWeapon: {
        // The entry does not tell which slot the weapon got, so the slot is searched by type.
        // Without a match the index stays 0, and that is what gets equipped.
        std::uint8_t index = 0;
        for (const auto& [slot, temp] : arsenal.GetTempWeapons()) {
          if (temp.Weapon.Type() == item.EntityType) {
            index = slot;
            break;
          }
        }
        characters.EquippedWeaponIndex = index;
        break;
      }
      case RewardType::Weapon: {
        std::uint8_t index = 0;
        for (const auto& [slot, weapon] : arsenal.GetAllWeaponsIndex(false, false)) {
          if (weapon.Type() == item.EntityType) {
            index = slot;
            break;
          }
        }
        characters.EquippedWeaponIndex = index;
        break;
      }
      case RewardType::Equipment:
        // Kinds whose nibble lies outside the byte change nothing.
        characters.SetEquippedWear(static_cast<GDI::EWear>(item.EntityType.SubCategory()),
                                   item.EntityType.Element());
        break;
      case RewardType::Skin:
        characters.TryEquipSkin(item.EntityType);
        break;
      default:
        break;
    }
  }
}

// [SECTION] Fresh state and stored layout

void LootStore::SetupFreshProfileState() {
  const GDI::Loot::LootGdInfoSection& section = LootSection();
  // Starts from a new pool, so the result depends on the design data alone and not on pieces left
  // from an earlier state.
  RewardBox = Loot::RewardBox();
  RewardBox.ReplenishPool(section);
  RewardBox.ReplenishPool(section);
  // Must stay last, because ReplenishPool works on this counter as well.
  RewardBox.PiecesRewardedRaw = 0;
}

namespace {

// Builds field names such as Box_Timer_0 and Box_Timer_1. They are part of the stored layout: with
// a changed prefix LoadBoxes would not find the boxes of existing files.
template <std::size_t N>
struct BoxNames {
  std::string Names[N];
  explicit BoxNames(std::string_view prefix) {
    for (std::size_t i = 0; i < N; ++i) Names[i] = std::string(prefix) + std::to_string(i);
  }
};

// Built on first use and kept until the program ends, so the names passed to the serializer as
// views stay valid.
const BoxNames<LootStore::TimerBoxCount>& TimerNames() {
  static const BoxNames<LootStore::TimerBoxCount> names("Box_Timer_");
  return names;
}
const BoxNames<LootStore::PayBoxesCount>& PayNames() {
  static const BoxNames<LootStore::PayBoxesCount> names("Box_Pay_");
  return names;
}
const BoxNames<LootStore::ImmediatelyBoxesCount>& ImmediatelyNames() {
  static const BoxNames<LootStore::ImmediatelyBoxesCount> names("Box_Immediately_");
  return names;
}
const BoxNames<LootStore::SpecialOfferBoxesCount>& SpecialOfferNames() {
  static const BoxNames<LootStore::SpecialOfferBoxesCount> names("Box_SpecialOffer_");
  return names;
}

// N comes from the name table, which uses the length constant of its group. Every slot is written,
// empty ones included, so the number of records does not depend on the boxes held.
template <class Array, std::size_t N>
void SaveBoxes(const Array& boxes, const BoxNames<N>& names, Lumora::AsyncApi::ISerializer& s,
               bool relative) {
  for (std::size_t i = 0; i < N; ++i) boxes[static_cast<std::int32_t>(i)].Save(names.Names[i], s, relative);
}

template <class Array, std::size_t N>
void LoadBoxes(Array& boxes, const BoxNames<N>& names, Lumora::AsyncApi::ISerializer& s, bool relative) {
  for (std::size_t i = 0; i < N; ++i) {
    // A missing name leaves the slot as it is and does not clear it. Files with fewer slots thus
    // still load, but a store that is already filled would keep its old boxes there.
    if (s.Has(names.Names[i])) {
      boxes[static_cast<std::int32_t>(i)] = LootStore::BoxStore::CreateAndLoad(names.Names[i], s, relative);
    }
  }
}

}  // namespace

// The order of fields and alignments must match Load step by step, because a binary format has no
// names by which to find a field.
void LootStore::Save(Lumora::AsyncApi::ISerializer& s, bool isTimeRelative) const {
  s.Align2();
  // Writes the current layout number and not the Version member, which holds what the last Load
  // found.
  s.SetUInt16("Version", ProfileLayoutVersion);
  RewardBox.Save(s, "RewardBox");
  s.SetByte("BoughtTimerSlots", _boughtTimerSlots);
  // The flag goes to all four groups, but BoxStore converts the time only for timer boxes; the
  // times of other boxes are stored unchanged.
  SaveBoxes(TimerBoxes, TimerNames(), s, isTimeRelative);
  SaveBoxes(PayBoxes, PayNames(), s, isTimeRelative);
  SaveBoxes(ImmediatelyBoxes, ImmediatelyNames(), s, isTimeRelative);
  SaveBoxes(SpecialOfferBoxes, SpecialOfferNames(), s, isTimeRelative);
  s.Align4();
  s.StartArray("LastInAppSpecialOffers");
  for (const InAppOffer& offer : LastInAppSpecialOffers) {
    s.StartArrayEntry();
    s.SetUInt16("Type", offer.Box.RawUid());
    s.SetUInt16("StorePrice", offer.StorePrice);
  }
  s.EndArray();
  s.SetUInt32("LastGetDailyRewardTime", _lastGetDailyRewardTime);
  s.SetByte("DailyRewardIndex", DailyRewardIndex);
  s.SetUInt32("PushRewardDay", PushRewardDay);  // added later: absent in older files, read as 0
}

void LootStore::Load(Lumora::AsyncApi::ISerializer& s, bool isTimeRelative) {
  s.Align2();
  Version = s.GetUInt16("Version");
  RewardBox.Load(s, "RewardBox");
  // Taken as stored without a check; AvailableTimerSlots clamps its result, so too large a number
  // cannot open more slots than the design limit.
  _boughtTimerSlots = s.GetByte("BoughtTimerSlots");
  LoadBoxes(TimerBoxes, TimerNames(), s, isTimeRelative);
  LoadBoxes(PayBoxes, PayNames(), s, isTimeRelative);
  LoadBoxes(ImmediatelyBoxes, ImmediatelyNames(), s, isTimeRelative);
  LoadBoxes(SpecialOfferBoxes, SpecialOfferNames(), s, isTimeRelative);
  s.Align4();
  s.StartArray("LastInAppSpecialOffers");
  // No count is stored: Save and Load both walk the container itself, so changing its length
  // changes the layout.
  for (InAppOffer& offer : LastInAppSpecialOffers) {
    s.StartArrayEntry();
    offer.Box = GDI::EntityType::FromUid(s.GetUInt16("Type"));
    offer.StorePrice = s.GetUInt16("StorePrice");
  }
  s.EndArray();
  _lastGetDailyRewardTime = s.GetUInt32("LastGetDailyRewardTime");
  DailyRewardIndex = s.GetByte("DailyRewardIndex");
  // Has to stay behind the older fields, since an addition in front of them would shift each later
  // read in a format without names.
  PushRewardDay = s.GetUInt32("PushRewardDay");
}

}  // namespace Korvane::Profile::Store
