// Loot entries, lists, boxes and shop offers: text forms, de-duplication, the weighted list draw and the
// stored-field descriptions.
#include "gamedata/loot_info.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <unordered_set>

#include "framework/enumerable_extensions.h"
#include "framework/string_format.h"
#include "platform/clock.h"
#include "platform/run_seed.h"
#include "platform/type_catalogue_enum.h"

namespace Korvane::GDI::Loot {

namespace {

// Gives the catalogue name of a resource, or its number when EResource has not been registered.
// RegisterLootEnums below does not register that enumeration, so the name depends on a
// registration made elsewhere.
std::string ResourceName(EResource resource) {
  if (const Platform::EnumType* type = Platform::EnumCatalogue::Of<EResource>())
    return type->Format(static_cast<std::int64_t>(resource));
  return std::to_string(static_cast<unsigned>(resource));
}

// The class's own generator behind PickRandomMandatoryList, seeded at first use (from the run's seed when
// there is one).
struct BoxRandom {
  // Each draw changes the state of the engine, and one BoxRandom serves all boxes, so draws from
  // several threads must take turns.
  std::mutex Mutex;
  std::mt19937 Engine;
  // The run's seed is narrowed to 32 bits here. The name given to RunSeed::For identifies this
  // generator, so changing it may change the sequence drawn for a given run.
  BoxRandom() : Engine(static_cast<std::uint32_t>(Platform::RunSeed::For("LootBox.MandatoryList"))) {}
  // Returns a number from 0 to max - 1, both included, so max must be at least 1: the distribution
  // needs a lower end that is not above its upper end. PickRandomMandatoryList returns early on a
  // total of zero or less for this reason.
  std::int32_t Next(std::int32_t max) {
    std::lock_guard lock(Mutex);
    return std::uniform_int_distribution<std::int32_t>(0, max - 1)(Engine);
  }
};

// The static local is built on the first call, even when several threads arrive together. The seed
// is read at that moment, so setting a run seed afterwards no longer affects these draws.
BoxRandom& Random() {
  static BoxRandom random;
  return random;
}

// Negative puts l first.
int CompareForDisplay(const LootItem& l, const LootItem& r) {
  // Higher reward numbers come first, so the order of the enumerators in RewardType is also the
  // display order, reversed. With l at 2 and r at 5 the result is 3, which is positive, and r goes
  // first.
  if (l.Reward != r.Reward) return static_cast<int>(r.Reward) - static_cast<int>(l.Reward);
  // The larger Value goes first: 30 against 10 gives -1. Value may hold big numbers, so it is
  // compared rather than subtracted, which could overflow.
  if (l.Reward == RewardType::TempWeapon) return r.Value < l.Value ? -1 : (r.Value > l.Value ? 1 : 0);
  if (l.Reward == RewardType::Resource) {
    // Entries of one resource stay together, higher resource numbers first; the amount decides
    // only within the same resource.
    if (l.Resource() != r.Resource()) return static_cast<int>(r.Resource()) - static_cast<int>(l.Resource());
    return r.Value < l.Value ? -1 : (r.Value > l.Value ? 1 : 0);
  }
  // Other rewards of the same type count as equal, which leaves their order to the stable sort in
  // GetAllUniqueLootItems.
  return 0;
}

}  // namespace

// [SECTION] LootItem

std::optional<WeaponItem> LootItem::ExtractWeaponCard() const {
  // Only a card gives an item. A Weapon reward, which is the weapon itself, gives an empty result
  // too.
  if (Reward != RewardType::WeaponCard) return std::nullopt;
  return WeaponItem(EntityType, false);
}

std::string LootItem::ToString() const {
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when RewardType grows. A value outside the enumeration falls through to "None" at the end.
  switch (Reward) {
    case RewardType::Resource:
      // Name and amount: a resource numbered 1 with Value 50 prints as "1:50" while its
      // enumeration has no registered names.
      return ResourceName(Resource()) + ":" + std::to_string(Value);
    case RewardType::TempWeapon:
      return "Temp Weapon " + std::to_string(Value);
    case RewardType::Lootbox:
      return "Lootbox " + EntityType.ToString();
    case RewardType::WeaponCard:
      return "Weapon Card " + EntityType.ToString();
    case RewardType::SkinCard:
      return "Skin Card " + EntityType.ToString();
    case RewardType::Skin:
      return "Skin: " + EntityType.ToString();
    case RewardType::Weapon:
      // For a weapon, Value is not an amount but the packed state of the weapon. The cast hands
      // its bits to FromRaw unchanged, also when the number is negative.
      return "Weapon: " + EntityType.ToString() +
             ", data: " + WeaponData::FromRaw(static_cast<std::uint32_t>(Value)).ToString();
    case RewardType::Equipment:
      return "Equipment: " + EntityType.ToString() + ", level " + std::to_string(Value);
    // Health points have no text of their own and print as "None", just like an empty entry.
    case RewardType::None:
    case RewardType::HealthPoints:
      break;
  }
  return "None";
}

bool LootItem::EqualityComparer::operator()(const LootItem& l, const LootItem& r) const {
  // Reward and Value must agree for every kind, so 50 and 100 of the same resource are two
  // different items. Weight is not looked at: the same reward with another weight is still the
  // same item.
  if (l.Reward != r.Reward || l.Value != r.Value) return false;
  switch (l.Reward) {
    case RewardType::None:
    case RewardType::TempWeapon:
    case RewardType::WeaponCard:
    case RewardType::SkinCard:
      return true;
    case RewardType::Resource:
      // A resource is identified by the Element part of its EntityType alone, so a difference in
      // the other parts does not matter.
      return l.EntityType.Element() == r.EntityType.Element();
    case RewardType::Lootbox:
    case RewardType::Weapon:
    case RewardType::Equipment:
    case RewardType::Skin:
      // For these rewards the whole EntityType counts, so two different skins with the same Value
      // stay apart.
      return l.EntityType == r.EntityType;
    case RewardType::HealthPoints:
      // A health entry equals no other, not even one with the same Value, so GetAllUniqueLootItems
      // keeps each of them.
      return false;
  }
  return false;
}

std::size_t LootItem::EqualityComparer::operator()(const LootItem& item) const {
  return static_cast<std::size_t>(static_cast<std::uint32_t>(item.EntityType.Element()) ^
                                  static_cast<std::uint32_t>(item.Value) ^
                                  static_cast<std::uint32_t>(item.Reward));
}

void LootItem::Describe(Platform::ClassBuilder<LootItem>& c) {
  // The quoted names are those of the stored fields. A C++ member can be renamed as long as its
  // quoted name stays the same; changing the quoted name would break the match with data already
  // stored.
  c.Name("Korvane.GDI.Loot.LootItem")
      .Field("Value", &LootItem::Value)
      .Field("EntityType", &LootItem::EntityType)
      .Field("Reward", &LootItem::Reward)
      .Field("Weight", &LootItem::Weight);
}

// [SECTION] LootList

std::string LootList::ToString() const {
  // The number printed is the raw Weight, not a percentage. Two lists of weights 30 and 10 print
  // 30 and 10, while their chances in a draw are 75 and 25 percent.
  return "Probability " + std::to_string(Weight) + ", items " +
         Lumora::Utils::Extensions::EnumerableExtensions::JoinToString(Loot);
}

void LootList::Describe(Platform::ClassBuilder<LootList>& c) {
  c.Name("Korvane.GDI.Loot.LootList")
      .Field("Weight", &LootList::Weight)
      .Field("_maxLootToGet", &LootList::_maxLootToGet)
      .Field("Loot", &LootList::Loot);
}

// [SECTION] LootBoxInfo

bool LootBoxInfo::IsSingleRewardType() const {
  // True when the box holds exactly one entry in all: one in Loot and no mandatory list, or an
  // empty Loot and a single list with one entry. One entry in each place gives false.
  if (MandatoryLootLists.empty()) return Loot.size() == 1;
  // The list pointer is tested before it is followed, since entries of MandatoryLootLists may be
  // null; a single null entry gives false.
  return MandatoryLootLists.size() == 1 && Loot.empty() && MandatoryLootLists.front() &&
         MandatoryLootLists.front()->Loot.size() == 1;
}

LootItem LootBoxInfo::FirstLootItem() const {
  // Loot goes before the mandatory lists. Of those only the first is looked at: if it is null or
  // empty the result is a default item, even when a later list has entries.
  if (!Loot.empty()) return Loot.front();
  if (!MandatoryLootLists.empty() && MandatoryLootLists.front() && !MandatoryLootLists.front()->Loot.empty())
    return MandatoryLootLists.front()->Loot.front();
  return LootItem();
}

// Draws one list by weight, so weights 10, 30 and 60 give chances of 10, 30 and 60 percent. The
// pointer belongs to the box and is valid only as long as the box keeps that list. Null means
// there was nothing to draw or the draw fell on an empty list, so callers must test it.
const LootList* LootBoxInfo::PickRandomMandatoryList() const {
  if (MandatoryLootLists.empty()) return nullptr;
  // Summed in 64 bits, so that several large weights cannot overflow the total.
  std::int64_t total = 0;
  for (const auto& list : MandatoryLootLists)
    if (list) total += list->Weight;
  // Negative or zero totals draw nothing (an all-zero weight list set never yields a list).
  if (total <= 0) return nullptr;
  // Next takes a 32-bit bound. Without the cap, a total above INT32_MAX would turn into a wrong
  // and possibly negative bound in the cast.
  const auto bound = static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
  return PickMandatoryList(Random().Next(bound));
}

// Takes the draw as an argument, so a known number gives a known list. The weights are subtracted
// in order until the rest falls below zero. With weights 10, 30 and 60, a draw of 9 ends in the
// first list; a draw of 10 leaves 0 after the first and -30 after the second, so the second is
// taken. The lists thus cover 0 to 9, 10 to 39 and 40 to 99.
const LootList* LootBoxInfo::PickMandatoryList(std::int32_t draw) const {
  // Held in 64 bits so that the subtraction cannot overflow whatever the draw and the weight.
  std::int64_t r = draw;
  for (const auto& list : MandatoryLootLists) {
    // Null entries are passed over just as in the sum in PickRandomMandatoryList. The two loops
    // must skip the same lists, or the draw would no longer fit the weights.
    if (!list) continue;
    r -= list->Weight;
    // The test is below zero, not zero or below, so a list of weight 0 never takes a draw of zero
    // or more. An empty list keeps its share of the draws: hitting it gives null, not the next
    // list.
    if (r < 0) return list->Loot.empty() ? nullptr : list.get();
  }
  // Reached when the draw is at least the sum of the weights, or when there is no list at all.
  return nullptr;
}

// Collects copies of all entries the box can hold, for display. Entries of Loot go in unchecked,
// so repeats within Loot stay; only entries from the mandatory lists are compared with what is
// already there.
std::vector<LootItem> LootBoxInfo::GetAllUniqueLootItems() const {
  std::vector<LootItem> result;
  // Only saves reallocations for boxes of ordinary size; the vector still grows past 64.
  result.reserve(64);
  result.insert(result.end(), Loot.begin(), Loot.end());
  const LootItem::EqualityComparer same;
  for (const auto& list : MandatoryLootLists) {
    if (!list) continue;
    for (const LootItem& item : list->Loot) {
      // The search covers the growing result, so a repeat from Loot, an earlier list or the same
      // list is dropped. The first one found stays, with its own Weight. Each entry is compared
      // with all those before it, which is fine for short lists but grows with the square of their
      // length.
      const bool known =
          std::any_of(result.begin(), result.end(), [&](const LootItem& have) { return same(have, item); });
      if (!known) result.push_back(item);
    }
  }
  // Stable, so entries that tie stay in the order they were collected: Loot first, then the lists
  // in turn. The comparison must be false for ties, which the strict test below zero ensures; the
  // sort requires that.
  std::stable_sort(result.begin(), result.end(),
                   [](const LootItem& l, const LootItem& r) { return CompareForDisplay(l, r) < 0; });
  return result;
}

std::string LootBoxInfo::ToString() const {
  return _id.ToString() + "-" + name;
}

void LootBoxInfo::Describe(Platform::ClassBuilder<LootBoxInfo>& c) {
  using T = LootBoxInfo;
  c.Name("Korvane.GDI.Loot.LootBoxInfo").Base<TypeInfo>().DataAsset();
  // Only the fields this class adds are named here; those of TypeInfo belong to the description of
  // the base named above.
  c.Field("LootboxType", &T::LootboxType)
      .Field("OpenPrice", &T::OpenPrice)
      .Field("TimeToOpen", &T::TimeToOpen)
      .Field("Icon", &T::Icon)
      .Field("Loot", &T::Loot)
      .Field("MandatoryLootLists", &T::MandatoryLootLists);
}

// [SECTION] Offers, extension and filters

void ShopLootBoxInfoExt::Describe(Platform::ClassBuilder<ShopLootBoxInfoExt>& c) {
  // No stored fields here: the class serves as the described base that the special offer below
  // names.
  c.Name("Korvane.GDI.Loot.ShopLootBoxInfoExt");
}

void ShopLootBoxInfoExtSpecialOffer::Describe(Platform::ClassBuilder<ShopLootBoxInfoExtSpecialOffer>& c) {
  using T = ShopLootBoxInfoExtSpecialOffer;
  c.Name("Korvane.GDI.Loot.ShopLootBoxInfoExtSpecialOffer").Base<ShopLootBoxInfoExt>();
  // Filters holds the conditions of the offer, built from the filter classes described next.
  c.Field("TimeAvailable", &T::TimeAvailable).Field("EventType", &T::EventType).Field("Filters", &T::Filters);
}

void SpecialOfferFilter::Describe(Platform::ClassBuilder<SpecialOfferFilter>& c) {
  // The base stores only Name. Each of the four filters below names it as its base and adds one
  // field of its own.
  c.Name("Korvane.GDI.Loot.SpecialOfferFilter").Field("Name", &SpecialOfferFilter::Name);
}

void SpecialOfferFilterTempWeaponOver::Describe(Platform::ClassBuilder<SpecialOfferFilterTempWeaponOver>& c) {
  c.Name("Korvane.GDI.Loot.SpecialOfferFilterTempWeaponOver").Base<SpecialOfferFilter>();
  c.Field("TempWeapon", &SpecialOfferFilterTempWeaponOver::TempWeapon);
}

void SpecialOfferFilterWeaponExist::Describe(Platform::ClassBuilder<SpecialOfferFilterWeaponExist>& c) {
  c.Name("Korvane.GDI.Loot.SpecialOfferFilterWeaponExist").Base<SpecialOfferFilter>();
  c.Field("Weapon", &SpecialOfferFilterWeaponExist::Weapon);
}

void SpecialOfferFilterNoMvpFewTimes::Describe(Platform::ClassBuilder<SpecialOfferFilterNoMvpFewTimes>& c) {
  c.Name("Korvane.GDI.Loot.SpecialOfferFilterNoMvpFewTimes").Base<SpecialOfferFilter>();
  // The loss filter below stores a field of the same name, Count. Only the class name tells the
  // two apart in stored data, so it matters as much as the field names.
  c.Field("Count", &SpecialOfferFilterNoMvpFewTimes::Count);
}

void SpecialOfferFilterLoseSequence::Describe(Platform::ClassBuilder<SpecialOfferFilterLoseSequence>& c) {
  c.Name("Korvane.GDI.Loot.SpecialOfferFilterLoseSequence").Base<SpecialOfferFilter>();
  c.Field("Count", &SpecialOfferFilterLoseSequence::Count);
}

void ShopLootBoxInfo::Describe(Platform::ClassBuilder<ShopLootBoxInfo>& c) {
  using T = ShopLootBoxInfo;
  c.Name("Korvane.GDI.Loot.ShopLootBoxInfo").Base<LootBoxInfo>().DataAsset();
  // Fields such as Loot, OpenPrice and MandatoryLootLists come from the LootBoxInfo description
  // and are not repeated.
  c.Field("RewardsCount", &T::RewardsCount)
      .Field("Discount", &T::Discount)
      .Field("ShopView", &T::ShopView)
      .Field("PopupView", &T::PopupView)
      .Field("ShopIcon", &T::ShopIcon)
      .Field("RarityBG", &T::RarityBG)
      .Field("OfferSign", &T::OfferSign)
      .Field("ShowDescription", &T::ShowDescription)
      .Field("EquipAfterBought", &T::EquipAfterBought)
      .Field("PlayerLevel", &T::PlayerLevel)
      .Field("ShopLootBoxType", &T::ShopLootBoxType)
      .Field("StoreKey", &T::StoreKey)
      .Field("Extension", &T::Extension);
}

// [SECTION] Enumerations

void RegisterLootEnums() {
  // The flag lets this function be called any number of times and from several threads. A caller
  // that arrives during the first run waits for it, so on return the names are there for every
  // caller. If the registration throws, the flag stays unset and the next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    using Platform::EnumCatalogue;
    const std::string ns = "Korvane.GDI.Loot";
    using R = RewardType;
    // Names are paired with the enumerators, not with numbers, so renumbering the enumeration
    // needs no change here. A new enumerator does: until it is added to its list it has no
    // registered name.
    EnumCatalogue::Register<R>(ns + ".RewardType", ns, false,
                               {{"None", R::None},
                                {"Resource", R::Resource},
                                {"TempWeapon", R::TempWeapon},
                                {"Lootbox", R::Lootbox},
                                {"HealthPoints", R::HealthPoints},
                                {"WeaponCard", R::WeaponCard},
                                {"SkinCard", R::SkinCard},
                                {"Weapon", R::Weapon},
                                {"Equipment", R::Equipment},
                                {"Skin", R::Skin}});
    using B = ELootboxType;
    EnumCatalogue::Register<B>(
        ns + ".ELootboxType", ns, false,
        {{"Timer", B::Timer}, {"Pay", B::Pay}, {"ImmediatelyOpen", B::ImmediatelyOpen}});
    EnumCatalogue::Register<EShopLootBoxType>(
        ns + ".EShopLootBoxType", ns, false,
        {{"Bundle", EShopLootBoxType::Bundle}, {"SpecialOffer", EShopLootBoxType::SpecialOffer}});
    using V = EShopLootView;
    EnumCatalogue::Register<V>(ns + ".EShopLootView", ns, false,
                               {{"Mini", V::Mini},
                                {"SmallSquare", V::SmallSquare},
                                {"Square", V::Square},
                                {"Horizontal", V::Horizontal},
                                {"Vertical", V::Vertical},
                                {"Billboard", V::Billboard},
                                {"PopupBillboard", V::PopupBillboard},
                                {"PopupBillboardSkinPack", V::PopupBillboardSkinPack}});
    using G = EShopOfferSign;
    EnumCatalogue::Register<G>(
        ns + ".EShopOfferSign", ns, false,
        {{"Nothing", G::Nothing}, {"Special", G::Special}, {"Discount", G::Discount}, {"Hot", G::Hot}});
    using T = ESpecialOfferTriggerType;
    EnumCatalogue::Register<T>(ns + ".ESpecialOfferTriggerType", ns, false,
                               {{"OnLaunchGame", T::OnLaunchGame}, {"OnBattleEnd", T::OnBattleEnd}});
    using F = ESpecialOfferFilter;
    // Apart from None, the names match the filter classes above without their SpecialOfferFilter
    // prefix, so a new kind of filter needs a class, a Describe and an entry here.
    EnumCatalogue::Register<F>(ns + ".ESpecialOfferFilter", ns, false,
                               {{"None", F::None},
                                {"TempWeaponOver", F::TempWeaponOver},
                                {"WeaponExist", F::WeaponExist},
                                {"NoMvpFewTimes", F::NoMvpFewTimes},
                                {"LoseSequence", F::LoseSequence}});
    using I = ELootIcon;
    // Each league icon has a partner with the ending Prem, and each of the three missions comes in
    // bronze, silver and gold. Keeping this order makes a forgotten entry easy to spot.
    EnumCatalogue::Register<I>(ns + ".ELootIcon", ns, false,
                               {{"Bronze", I::Bronze},
                                {"Silver", I::Silver},
                                {"Gold", I::Gold},
                                {"Blue", I::Blue},
                                {"Red", I::Red},
                                {"Orange", I::Orange},
                                {"Military", I::Military},
                                {"ContractEasy", I::ContractEasy},
                                {"ContractMiddle", I::ContractMiddle},
                                {"ContractHard", I::ContractHard},
                                {"ContractUltra", I::ContractUltra},
                                {"ContractMission1Bronze", I::ContractMission1Bronze},
                                {"ContractMission1Silver", I::ContractMission1Silver},
                                {"ContractMission1Gold", I::ContractMission1Gold},
                                {"ContractMission2Bronze", I::ContractMission2Bronze},
                                {"ContractMission2Silver", I::ContractMission2Silver},
                                {"ContractMission2Gold", I::ContractMission2Gold},
                                {"ContractMission3Bronze", I::ContractMission3Bronze},
                                {"ContractMission3Silver", I::ContractMission3Silver},
                                {"ContractMission3Gold", I::ContractMission3Gold},
                                {"LeagueInitial", I::LeagueInitial},
                                {"LeagueInitialPrem", I::LeagueInitialPrem},
                                {"LeagueBronze", I::LeagueBronze},
                                {"LeagueBronzePrem", I::LeagueBronzePrem},
                                {"LeagueSilver", I::LeagueSilver},
                                {"LeagueSilverPrem", I::LeagueSilverPrem},
                                {"LeagueGold", I::LeagueGold},
                                {"LeagueGoldPrem", I::LeagueGoldPrem},
                                {"LeaguePlatinum", I::LeaguePlatinum},
                                {"LeaguePlatinumPrem", I::LeaguePlatinumPrem},
                                {"LeagueChampions", I::LeagueChampions},
                                {"LeagueChampionsPrem", I::LeagueChampionsPrem},
                                {"LeagueLegendary1", I::LeagueLegendary1},
                                {"LeagueLegendary1Prem", I::LeagueLegendary1Prem},
                                {"LeagueLegendary2", I::LeagueLegendary2},
                                {"LeagueLegendary2Prem", I::LeagueLegendary2Prem},
                                {"LeagueLegendary3", I::LeagueLegendary3},
                                {"LeagueLegendary3Prem", I::LeagueLegendary3Prem}});
    using S = EShopLootIcon;
    // The spelling follows the enumerators letter by letter, mixed case and underscores included.
    // Tidying a string, for example "starter_pack" or "Outfit_pack", would change the name under
    // which the value is registered.
    EnumCatalogue::Register<S>(ns + ".EShopLootIcon", ns, false,
                               {{"ProductHard_1", S::ProductHard_1},
                                {"ProductHard_2", S::ProductHard_2},
                                {"ProductHard_3", S::ProductHard_3},
                                {"ProductHard_4", S::ProductHard_4},
                                {"ProductHard_5", S::ProductHard_5},
                                {"ProductSoft_1", S::ProductSoft_1},
                                {"ProductSoft_2", S::ProductSoft_2},
                                {"ProductSoft_3", S::ProductSoft_3},
                                {"ProductSoft_4", S::ProductSoft_4},
                                {"ProductSoft_5", S::ProductSoft_5},
                                {"starter_pack", S::starter_pack},
                                {"weapon_armor_pack_3", S::weapon_armor_pack_3},
                                {"weapon_armor_pack_4", S::weapon_armor_pack_4},
                                {"weapon_armor_pack_5", S::weapon_armor_pack_5},
                                {"weapon_armor_pack_6", S::weapon_armor_pack_6},
                                {"weapon_armor_pack_7", S::weapon_armor_pack_7},
                                {"weapon_armor_pack_8", S::weapon_armor_pack_8},
                                {"weapon_armor_pack_9", S::weapon_armor_pack_9},
                                {"weapon_armor_pack_10", S::weapon_armor_pack_10},
                                {"weapon_armor_pack_11", S::weapon_armor_pack_11},
                                {"weapon_armor_pack_12", S::weapon_armor_pack_12},
                                {"weapon_armor_pack_13", S::weapon_armor_pack_13},
                                {"weapon_armor_pack_14", S::weapon_armor_pack_14},
                                {"temp_weapon_pack_1", S::temp_weapon_pack_1},
                                {"temp_weapon_pack_2", S::temp_weapon_pack_2},
                                {"temp_weapon_pack_3", S::temp_weapon_pack_3},
                                {"temp_weapon_pack_4", S::temp_weapon_pack_4},
                                {"temp_weapon_pack_5", S::temp_weapon_pack_5},
                                {"temp_weapon_pack_6", S::temp_weapon_pack_6},
                                {"temp_weapon_pack_7", S::temp_weapon_pack_7},
                                {"gentleman_pack", S::gentleman_pack},
                                {"mafia_pack", S::mafia_pack},
                                {"agent_pack", S::agent_pack},
                                {"guerrilla_pack", S::guerrilla_pack},
                                {"hunter_pack", S::hunter_pack},
                                {"swat_pack", S::swat_pack},
                                {"cyberpunk_pack", S::cyberpunk_pack},
                                {"pro_pack", S::pro_pack},
                                {"marksman_pack", S::marksman_pack},
                                {"Outfit_pack", S::Outfit_pack},
                                {"special_pack", S::special_pack},
                                {"Medkit_25", S::Medkit_25},
                                {"Medkit_100", S::Medkit_100},
                                {"Medkit_250", S::Medkit_250},
                                {"Ammo_45", S::Ammo_45},
                                {"Ammo_150", S::Ammo_150},
                                {"Ammo_250", S::Ammo_250},
                                {"Consumables_pack_small", S::Consumables_pack_small},
                                {"Consumables_pack_middle", S::Consumables_pack_middle},
                                {"Consumables_pack_big", S::Consumables_pack_big}});
  });
}

}  // namespace Korvane::GDI::Loot
