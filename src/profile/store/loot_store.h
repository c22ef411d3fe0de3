// Loot section of the player profile: unopened boxes in four slot groups, the piece pool, bought timer
// slots, recent in-app offers and the daily reward state; and where a loot grant becomes changes of the
// other sections (resources, arsenal, characters). Plain value record; main thread (reads the current
// design data and the platform clock).
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/store_ptr.h"
#include "framework/struct_array.h"
#include "framework/time_span.h"
#include "gamedata/entity_type.h"
#include "profile/store/loot_reward.h"

namespace Lumora::AsyncApi {
class ISerializer;
}
namespace Korvane::GDI::Loot {
class LootGdInfoSection;
class LootBoxInfo;
enum class ESpecialOfferTriggerType : std::int32_t;
}  // namespace Korvane::GDI::Loot

namespace Korvane::Profile::Store {

struct StatsStore;
struct ResourcesStore;
struct ArsenalStore;
struct CharactersStore;

enum class ELootBoxType : std::uint8_t { Timer = 0, Pay = 1, Immediately = 2, SpecialOffer = 3 };

struct LootStore {
  static constexpr std::int32_t TimerBoxCount = 10;
  static constexpr std::int32_t PayBoxesCount = 5;
  static constexpr std::int32_t ImmediatelyBoxesCount = 10;
  static constexpr std::int32_t SpecialOfferBoxesCount = 5;
  static constexpr std::int32_t InAppHistoryCount = 5;

  // One slot.
  struct BoxStore {
    GDI::EntityType Type;       // None: empty slot
    std::uint16_t _value1 = 0;  // low byte: rewards to draw; whole value: special-offer stamp (2 s units)
    std::uint32_t _value2 = 0;  // target time: seconds after the reference point

    bool IsNone() const { return Type == GDI::EntityType::None; }
    bool IsTimer() const;
    bool IsSpecialOffer() const;
    std::uint8_t RewardsCount() const;
    void SetRewardsCount(std::uint8_t count) { _value1 = count; }
    std::uint32_t TargetTimeDelta() const { return _value2; }
    void SetTargetTimeDelta(std::uint32_t value) { _value2 = value; }
    Lumora::DateTime TargetTime() const;
    // Held to the stored range (a time before the reference point stores 0).
    void SetTargetTime(const Lumora::DateTime& utc);
    Lumora::TimeSpan LeftTime() const;
    Lumora::DateTime CreateSpecialOfferDate() const;
    GDI::Loot::LootItem LootReward() const;

    // Timer boxes with isTimeRelative travel as seconds left, re-anchored on the reader's clock.
    void Save(std::string_view name, Lumora::AsyncApi::ISerializer& serializer, bool isTimeRelative) const;
    void Load(std::string_view name, Lumora::AsyncApi::ISerializer& serializer, bool isTimeRelative);
    static BoxStore CreateAndLoad(std::string_view name, Lumora::AsyncApi::ISerializer& serializer,
                                  bool isTimeRelative);

    friend bool operator==(const BoxStore&, const BoxStore&) = default;
  };

  struct InAppOffer {
    GDI::EntityType Box;
    std::uint16_t StorePrice = 0;
    friend bool operator==(const InAppOffer&, const InAppOffer&) = default;
  };

  // The stats, resources, arsenal and characters sections a grant changes in place.
  struct Sections {
    StatsStore& Stats;
    ResourcesStore& Resources;
    ArsenalStore& Arsenal;
    CharactersStore& Characters;
  };

  std::uint16_t Version = 0;
  Loot::RewardBox RewardBox;
  std::uint8_t _boughtTimerSlots = 0;
  Lumora::Utils::StructBuffer::StructArray<BoxStore, TimerBoxCount> TimerBoxes;
  Lumora::Utils::StructBuffer::StructArray<BoxStore, PayBoxesCount> PayBoxes;
  Lumora::Utils::StructBuffer::StructArray<BoxStore, ImmediatelyBoxesCount> ImmediatelyBoxes;
  Lumora::Utils::StructBuffer::StructArray<BoxStore, SpecialOfferBoxesCount> SpecialOfferBoxes;
  Lumora::Utils::StructBuffer::StructArray<InAppOffer, InAppHistoryCount> LastInAppSpecialOffers;
  std::uint8_t DailyRewardIndex = 0;
  std::uint32_t _lastGetDailyRewardTime = 0;
  // The day (whole days from 04:00 UTC, the profile's daily boundary) a push-notification box was last
  // granted through AddBox; 0: never. Kept in the profile so a restart does not grant the day's box again.
  std::uint32_t PushRewardDay = 0;

  // [SECTION] Slots (an index past a group reads empty and writes nothing)
  BoxStore GetTimerBox(std::int32_t index) const;
  BoxStore GetPayBox(std::int32_t index) const;
  BoxStore GetImmediatelyBox(std::int32_t index) const;
  BoxStore GetSpecialOfferBox(std::int32_t index) const;
  void SetTimerBox(std::int32_t index, const BoxStore& box);
  void SetPayBox(std::int32_t index, const BoxStore& box);
  void SetImmediatelyBox(std::int32_t index, const BoxStore& box);
  void SetSpecialOfferBox(std::int32_t index, const BoxStore& box);
  // Any other group throws Lumora::ArgumentOutOfRangeException ("boxGroup").
  BoxStore GetBox(ELootBoxType group, std::int32_t index) const;
  void SetBox(ELootBoxType group, std::int32_t index, const BoxStore& box);

  // [SECTION] Counts and tests
  std::uint8_t AvailableTimerSlots() const;
  std::uint8_t TotalBoxesCount() const;
  std::uint8_t UnopenedBoxesCount() const;
  bool HaveAvailableTimerLootboxSlot() const;
  bool HaveAvailableSpecialOfferSlot() const;
  bool TryFindSpecialOfferBoxIndex(GDI::EntityType box, std::uint8_t& index) const;
  // A special offer held in a slot with time left (what buying it opens).
  bool IsSpecialOfferRunning(GDI::EntityType box) const;
  bool IsLootBoxCanBeAdded(GDI::EntityType box, const StatsStore& stats, const ArsenalStore& arsenal,
                           const CharactersStore& characters) const;
  // Bought slots grow by the count held to 1..ClosedTimerSlots and never pass ClosedTimerSlots in total.
  void AddTimerSlot(std::int32_t count);
  void SetTimerBoxOpenTime(std::int32_t index, const Lumora::DateTime& time);

  // [SECTION] Daily reward
  Lumora::DateTime LastGetDailyRewardTime() const;
  void SetLastGetDailyRewardTime(const Lumora::DateTime& utc);
  Lumora::DateTime NextGetDailyRewardTime() const;

  // [SECTION] Loot application
  Loot::LootReward AddLoot(const GDI::Loot::LootItem& item, Sections sections);
  Loot::LootReward AddLootBox(GDI::EntityType box, Sections sections);
  // The box placed, or an empty box when it found no slot.
  BoxStore AddBox(const GDI::Loot::LootItem& item, Loot::LootReward& resultLoot, Sections sections);
  // An empty slot or a box without design item throws Lumora::ArgumentException before any change.
  Loot::LootReward OpenBox(ELootBoxType group, std::int32_t index, Sections sections);
  Loot::LootReward OpenBox(const BoxStore& box, Sections sections);
  std::vector<std::pair<BoxStore, Loot::LootReward>> OpenAllImmediatelyBoxes(Sections sections);
  Loot::LootReward ApplyLoot(Loot::LootReward reward, Sections sections);
  static BoxStore CreateBox(const GDI::Loot::LootItem& item);
  static bool IsLootBoxBuyAvailable(GDI::EntityType box, const StatsStore& stats, const ArsenalStore& arsenal,
                                    const CharactersStore& characters);

  // [SECTION] Special offers
  // Adds one randomly chosen offer of the trigger's list that passes its filters; true when one was added.
  // An unknown trigger throws Lumora::ArgumentOutOfRangeException ("eventType").
  bool TryAddSpecialOffer(GDI::Loot::ESpecialOfferTriggerType eventType, Sections sections,
                          GDI::EntityType tempWeaponOver);
  // Whether BuyShopLootBox may open the box: a special offer only while a slot runs it.
  bool CanBuyShopLootBox(GDI::EntityType box) const;

  struct Internal {
    static void TryEquipResultLoot(const Loot::LootReward& reward, ArsenalStore& arsenal,
                                   CharactersStore& characters);
    // An id that is not a shop box, or a special offer no slot runs, throws Lumora::ArgumentException
    // before anything changes.
    static Loot::LootReward BuyShopLootBox(LootStore& loot, GDI::EntityType box, Sections sections);
    static Loot::LootReward OpenBox(LootStore& loot, ELootBoxType group, std::int32_t index,
                                    Sections sections) {
      return loot.OpenBox(group, index, sections);
    }
    static Loot::LootReward OpenBox(LootStore& loot, const BoxStore& box, Sections sections) {
      return loot.OpenBox(box, sections);
    }
  };

  // The piece pool of a new profile.
  void SetupFreshProfileState();

  // Cache-file form (absolute times).
  void Save(Lumora::AsyncApi::ISerializer& serializer) const { Save(serializer, false); }
  void Load(Lumora::AsyncApi::ISerializer& serializer) { Load(serializer, false); }
  void Save(Lumora::AsyncApi::ISerializer& serializer, bool isTimeRelative) const;
  void Load(Lumora::AsyncApi::ISerializer& serializer, bool isTimeRelative);

  friend bool operator==(const LootStore&, const LootStore&) = default;

 private:
  BoxStore* Slot(ELootBoxType group, std::int32_t index);
};

}  // namespace Korvane::Profile::Store
