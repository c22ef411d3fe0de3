// The updater chain's readers, conversions and section copies, and its installation as the profile
// store's updater hook. Thread of the profile load.
#include "profile/migrations/updater.h"

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/small_settings.h"
#include "gamedata/weapon_info.h"
#include "messaging/config_serializer.h"
#include "messaging/json_serializer.h"
#include "profile/store/profile_storage_disk.h"

namespace Korvane::Lobby::Core::Profile::Update {

using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

// [SECTION] Section copies

template <class TSerializer>
template <class TFrom, class TTo>
void Updater<TSerializer>::SafeCopyJson(const TFrom& from, TTo& to) {
  // The record makes a round trip through JSON text, so fields pass by key and not by position.
  // What the target's Load doesn't ask for is dropped, and whatever Load does to a stored value,
  // such as a clamp, is applied here too. That is why both sides may be different types.
  Lumora::AsyncApi::JsonSerializer writer;
  writer.StartMessage();
  from.Save(writer);
  Lumora::AsyncApi::JsonSerializer reader;
  reader.Read(writer.ToString(false));
  to.Load(reader);
}

// [SECTION] Readers

template <class TSerializer>
V1::PlayerProfile Updater<TSerializer>::ReadV1(std::uint64_t uid, std::uint32_t, const std::string& file) {
  // The end of the recursion: the version parameter has no name because nothing older exists to
  // fall back to, so the file is read as layout 1 whatever number was passed.
  V1::PlayerProfile profile = V1::PlayerProfile::CreateEmpty();
  V1::ProfileStorageDisk<TSerializer>(file).Load(profile, uid);
  return profile;
}

// The readers from here on share one pattern. A version below the reader's own layout goes down to
// the next older reader, and the result is converted on the way back up; otherwise the file is
// read directly. Version 3, for example, is loaded in ReadV3 and then converted to 4, 20270, 21110
// and the current layout in turn.
template <class TSerializer>
V2::PlayerProfile Updater<TSerializer>::ReadV2(std::uint64_t uid, std::uint32_t version,
                                               const std::string& file) {
  // Both paths fill an empty profile in place, so a field that neither the conversion nor the load
  // sets keeps its CreateEmpty value.
  V2::PlayerProfile profile = V2::PlayerProfile::CreateEmpty();
  if (version < V2::LayoutVersion) {
    UpdateProfile(ReadV1(uid, version, file), profile);
    return profile;
  }
  V2::ProfileStorageDisk<TSerializer>(file).Load(profile, uid);
  return profile;
}

template <class TSerializer>
V3::PlayerProfile Updater<TSerializer>::ReadV3(std::uint64_t uid, std::uint32_t version,
                                               const std::string& file) {
  V3::PlayerProfile profile = V3::PlayerProfile::CreateEmpty();
  // The original version travels down unchanged, since the reader that finally opens the file must
  // pick itself by it.
  if (version < V3::LayoutVersion) {
    UpdateProfile(ReadV2(uid, version, file), profile);
    return profile;
  }
  V3::ProfileStorageDisk<TSerializer>(file).Load(profile, uid);
  return profile;
}

template <class TSerializer>
V4::PlayerProfile Updater<TSerializer>::ReadV4(std::uint64_t uid, std::uint32_t version,
                                               const std::string& file) {
  V4::PlayerProfile profile = V4::PlayerProfile::CreateEmpty();
  // Only versions below layout 4 go further down. A number between two layouts is read as the
  // older one: 100 fails the test in ReadV20_270, passes down to here and is loaded as layout 4.
  if (version < V4::LayoutVersion) {
    UpdateProfile(ReadV3(uid, version, file), profile);
    return profile;
  }
  V4::ProfileStorageDisk<TSerializer>(file).Load(profile, uid);
  return profile;
}

template <class TSerializer>
V20270::PlayerProfile Updater<TSerializer>::ReadV20_270(std::uint64_t uid, std::uint32_t version,
                                                        const std::string& file) {
  V20270::PlayerProfile profile = V20270::PlayerProfile::CreateEmpty();
  // This step needs the game's design data, because the conversion from layout 4 grants equipment
  // by level and rank. It throws when the data is lacking, and the exception ends the whole chain.
  if (version < V20270::LayoutVersion) {
    UpdateProfile(ReadV4(uid, version, file), profile);
    return profile;
  }
  V20270::ProfileStorageDisk<TSerializer>(file).Load(profile, uid);
  return profile;
}

template <class TSerializer>
V21110::PlayerProfile Updater<TSerializer>::ReadV21_110(std::uint64_t uid, std::uint32_t version,
                                                        const std::string& file) {
  V21110::PlayerProfile profile = V21110::PlayerProfile::CreateEmpty();
  // Versions from 20270 up to just below 21110 take this branch and are loaded by ReadV20_270.
  if (version < V21110::LayoutVersion) {
    UpdateProfile(ReadV20_270(uid, version, file), profile);
    return profile;
  }
  V21110::ProfileStorageDisk<TSerializer>(file).Load(profile, uid);
  return profile;
}

template <class TSerializer>
CurrentProfile Updater<TSerializer>::ReadV21_120(std::uint64_t uid, std::uint32_t version,
                                                 const std::string& file) {
  CurrentProfile profile = CurrentProfile::CreateEmpty();
  // The current store never reads here: versions of the current layout never start the chain.
  UpdateProfile(ReadV21_110(uid, version, file), profile);
  return profile;
}

// [SECTION] Conversions

namespace {

// Member by member: the stats of layouts 2 to 4 share these fields (layout 2 has no launch time).
template <class TFrom, class TTo>
void CopyStats(const TFrom& from, TTo& to) {
  // The launch time is left out on purpose of the shared list, so each caller must set
  // _lastLaunchTimeInGame itself: the step from layout 2 writes 0, the step from layout 3 copies
  // it. A stats field added to both layouts has to be added here as well, or it stays at its
  // default without an error.
  to.InternalGlory = from.InternalGlory;
  to._level = from._level;
  to._xpOnCurrentLevel = from._xpOnCurrentLevel;
  to.Kills = from.Kills;
  to.Deaths = from.Deaths;
  to.Wins = from.Wins;
  to.Looses = from.Looses;
  to.Shoots = from.Shoots;
  to.Hits = from.Hits;
  to.HeadShots = from.HeadShots;
  to.TimeInGame = from.TimeInGame;
  to.Version = from.Version;
  to.LaunchGame = from.LaunchGame;
  to.MaxVictorySeries = from.MaxVictorySeries;
  to.CurrentVictorySeries = from.CurrentVictorySeries;
  to.MaxScoreInBattle = from.MaxScoreInBattle;
  to.MaxFragCount = from.MaxFragCount;
  to.MaxKillSeries = from.MaxKillSeries;
  to.Flags = from.Flags;
}

// Assigns whole arrays, which compiles only while both layouts use the same MatchData type and
// group size. The times and the version are not part of it and stay with the caller.
template <class TFrom, class TTo>
void CopyMatchGroups(const TFrom& from, TTo& to) {
  to._multiplayerMatches = from._multiplayerMatches;
  to._regularEventsMatches = from._regularEventsMatches;
  to._specialEventsMatches = from._specialEventsMatches;
}

}  // namespace

// Layout 2 names a loot box by a one-byte index, later layouts by a 16-bit entity type. The ranges
// below don't overlap, so at most one of them applies; an index outside them, such as 0, 8 or 110,
// stays None.
template <class TSerializer>
GDI::EntityType Updater<TSerializer>::ConvertIndexLootToEntityType(std::uint8_t index) {
  GDI::EntityType type = GDI::EntityType::None;
  auto loot = [](std::uint8_t sub, std::uint8_t element) {
    // The subcategory goes into bits 8 and up and the element into the low byte: loot(3, 2) gives
    // 0xB000 | 0x300 | 0x02 = 0xB302.
    return GDI::EntityType(static_cast<std::uint16_t>(0xB000 | sub << 8 | element));
  };
  // Seven old indexes fall together into one type, 0xB10A, so the old index can't be recovered
  // from the result.
  if (index >= 1 && index <= 7) type = loot(1, 10);
  // Index 20 becomes element 1 and index 23 element 4, that is 0xB301 to 0xB304.
  if (index >= 20 && index <= 23) type = loot(3, static_cast<std::uint8_t>(index - 19));
  // Index 101 becomes element 1 and index 109 element 9.
  if (index >= 101 && index <= 109) type = loot(2, static_cast<std::uint8_t>(index - 100));
  // The offset is 101 here and not 110, so this run continues the previous one: index 111 becomes
  // element 10 and index 119 element 18. Index 110 lies in the gap and has no type.
  if (index >= 111 && index <= 119) type = loot(2, static_cast<std::uint8_t>(index - 101));
  // A type built by the arithmetic above may still be unknown to Layout::Exists; it then becomes
  // None, so callers get either a known type or None.
  return Layout::Exists(type) ? type : GDI::EntityType::None;
}

template <class TSerializer>
void Updater<TSerializer>::UpdateProfile(const V1::PlayerProfile& from, V2::PlayerProfile& to) {
  SafeCopyJson(from.Info(), to.InfoMut());
  // The records layout 1 kept from layout 2 are the same types: copied whole.
  to.ResourcesMut() = from.Resources();
  to.LootMut() = from.Loot();
  // Sync is copied by field because the two layouts have separate types for it, unlike the records
  // assigned whole around it.
  V2::SyncStore& sync = to.SyncMut();
  sync.Version = from.Sync().Version;
  sync.OfflineModeXpPool = from.Sync().OfflineModeXpPool;
  sync.LastResetDate_Hours = from.Sync().LastResetDate_Hours;
  sync._resetTimeOffset = from.Sync()._resetTimeOffset;
  sync._resetTimePeriod = from.Sync()._resetTimePeriod;
  to.CharactersMut() = from.Characters();
  to.QuestsMut() = from.Quests();
  to.MatchDataMut() = from.MatchData();

  const V1::StatsStore& oldStats = from.Stats();
  V2::StatsStore& stats = to.StatsMut();
  stats.InternalGlory = oldStats.InternalGlory;
  stats.Kills = oldStats.Kills;
  stats.Deaths = oldStats.Deaths;
  stats.Wins = oldStats.Wins;
  stats.Looses = oldStats.Looses;
  stats.Shoots = oldStats.Shoots;
  stats.Hits = oldStats.Hits;
  stats.HeadShots = oldStats.HeadShots;
  stats.TimeInGame = oldStats.TimeInGame;
  stats.LaunchGame = oldStats.LaunchGame;
  stats.MaxVictorySeries = oldStats.MaxVictorySeries;
  stats.CurrentVictorySeries = oldStats.CurrentVictorySeries;
  stats.MaxScoreInBattle = oldStats.MaxScoreInBattle;
  stats.MaxFragCount = oldStats.MaxFragCount;
  stats.MaxKillSeries = oldStats.MaxKillSeries;
  stats.Flags = oldStats.Flags;
  // Layout 1 keeps experience as InternalXp, while the newer stats hold a level and the experience
  // on that level. SetXp is the only place in this step that takes the experience over; _level and
  // _xpOnCurrentLevel are not assigned directly.
  stats.SetXp(oldStats.InternalXp);

  const V1::ArsenalStore& oldArsenal = from.Arsenal();
  V2::ArsenalStore& arsenal = to.ArsenalMut();
  // Layout 1 has room for one temporary weapon, and element 0 means there is none. Without the
  // test an empty entry would be added to the new list.
  if (oldArsenal.TempWeaponElement() != 0)
    arsenal.AddTempWeapon(oldArsenal.TempWeaponType(), oldArsenal.TempWeaponUses(),
                          oldArsenal.TempWeaponSeen());
  // Slot 0 is not a weapon, so the loop starts at 1. WeaponsCount is an exclusive bound here,
  // while StoredWeapons in the later steps is inclusive.
  for (std::int32_t i = 1; i < V1::ArsenalStore::WeaponsCount; ++i)
    arsenal.SetWeapon(i, oldArsenal.Weapon(i));
  for (std::int32_t i = 1; i <= 3; ++i) {
    arsenal.BodyArmor(i) = oldArsenal.BodyArmor(i);
    arsenal.Glove(i) = oldArsenal.Glove(i);
  }
  // Equipped index 0 is replaced by the first temporary slot of layout 2. The Agent's index alone
  // decides for the three characters. This must come after the characters were copied, or the copy
  // would put the old index back.
  if (from.Characters().Agent.EquippedWeaponIndex == 0) {
    for (auto* who : {&to.CharactersMut().Agent, &to.CharactersMut().Commando, &to.CharactersMut().Spy})
      who->EquippedWeaponIndex = V2::ArsenalStore::FirstTempIndex;
  }
}

template <class TSerializer>
void Updater<TSerializer>::UpdateProfile(const V2::PlayerProfile& from, V3::PlayerProfile& to) {
  SafeCopyJson(from.Info(), to.InfoMut());
  // Brings over everything but the launch time, which layout 2 lacks and which is set to 0 further
  // down.
  CopyStats(from.Stats(), to.StatsMut());

  const V2::ResourcesStore& oldResources = from.Resources();
  V3::ResourcesStore& resources = to.ResourcesMut();
  resources.Version = oldResources.Version;
  resources._hardMoney = oldResources._hardMoney;
  resources._softMoney = oldResources._softMoney;
  resources._wexel = oldResources._wexel;
  resources._qualityPoints = oldResources._qualityPoints;
  resources._perkPoints = oldResources._perkPoints;
  resources._techPoints = oldResources._techPoints;
  resources._skinSchemesWeapon = oldResources._skinSchemesWeapon;
  resources._skinSchemesCharacter = oldResources._skinSchemesCharacter;
  resources._consumableMedKit = oldResources._consumableMedKit;
  resources._consumableAmmoKit = oldResources._consumableAmmoKit;  // repair kits have no place in layout 3

  V3::SyncStore& sync = to.SyncMut();
  sync.Version = from.Sync().Version;
  sync.OfflineModeXpPool = from.Sync().OfflineModeXpPool;
  sync.LastResetDate_Hours = from.Sync().LastResetDate_Hours;
  sync._resetTimeOffset = from.Sync()._resetTimeOffset;
  sync._resetTimePeriod = from.Sync()._resetTimePeriod;

  const V2::ArsenalStore& oldArsenal = from.Arsenal();
  V3::ArsenalStore& arsenal = to.ArsenalMut();
  arsenal.Version = oldArsenal.Version;
  // The raw weapon value is taken over bit for bit, only wrapped in the new type. The loop runs
  // over the old array's size, so the new array must be at least as long.
  for (std::size_t i = 0; i < oldArsenal._weapons.size(); ++i)
    arsenal._weapons[i]._rawData = oldArsenal._weapons[i];
  arsenal._bodyArmors = oldArsenal._bodyArmors;
  arsenal._gloves = oldArsenal._gloves;
  // Slots keep their position, empty ones included, so an equipped index that points to a
  // temporary weapon still means the same slot.
  for (std::size_t j = 0; j < oldArsenal._tempWeapons.size(); ++j) {
    const V2::ArsenalStore::TempWeapon& old = oldArsenal._tempWeapons[j];
    V3::ArsenalStore::TempWeapon& temp = arsenal._tempWeapons[j];
    temp.Weapon.Type = old.Weapon.Type;
    temp.Weapon.Value = old.Weapon.Value;
    temp.Weapon.Data._rawData = old.Weapon.Data;
    temp.GetDate = old.GetDate;
    temp.WasSeen = old.WasSeen;
    temp._useCount = old._useCount;
  }

  V3::CharactersStore& characters = to.CharactersMut();
  characters.Version = from.Characters().Version;
  // Layout 2 has an Agent, a Commando and a Spy; only the Agent's perks, weapon and wear are
  // carried on, and the other two end here.
  characters.Agent.PerksData = from.Characters().Agent.PerksData;
  characters.Agent.EquippedWeaponIndex = from.Characters().Agent.EquippedWeaponIndex;
  characters.Agent.EquippedWearData = from.Characters().Agent.EquippedWearData;

  const V2::QuestsStore& oldQuests = from.Quests();
  V3::QuestsStore& quests = to.QuestsMut();
  // Three daily and three special quests are copied by position; the reset times and the current
  // special day follow below, so running quests go on where they were.
  for (std::size_t i = 0; i < 3; ++i) {
    quests.DailyQuests[i]._questData = oldQuests.DailyQuests[i]._questData;
    quests.DailyQuests[i].Conditions = oldQuests.DailyQuests[i].Conditions;
    quests.SpecialQuests[i]._questData = oldQuests.SpecialQuests[i]._questData;
    quests.SpecialQuests[i].Conditions = oldQuests.SpecialQuests[i].Conditions;
  }
  quests.TimeResetDailyQuests = oldQuests.TimeResetDailyQuests;
  quests.TimeNextSpecialQuest = oldQuests.TimeNextSpecialQuest;
  quests.CurrentSpecialQuestsDay = oldQuests.CurrentSpecialQuestsDay;
  quests.Version = oldQuests.Version;
  to.StatsMut()._lastLaunchTimeInGame = 0;

  V3::LootStore& loot = to.LootMut();
  loot.RewardBox = from.Loot().RewardBox;
  // Layout 3 counts only the slots beyond the first four: 6 available slots give 2 bought ones.
  // With 4 or fewer the result is 0; a plain subtraction would turn 3 slots into -1, which the
  // cast makes 255.
  loot._boughtTimerSlots =
      static_cast<std::uint8_t>(from.Loot().AvailableSlots > 4 ? from.Loot().AvailableSlots - 4 : 0);
  for (std::size_t i = 0; i < from.Loot().Boxes.size(); ++i) {
    const V2::LootStore::BoxStore& old = from.Loot().Boxes[i];
    // The order is type, count, open value. Count is written as 0, which BoxStoreT::Load reads as
    // 1. An index without a type gives a box of type None that still carries its open value.
    loot.TimerBoxes[i] = {ConvertIndexLootToEntityType(old.Type), 0, old.OpenValue};
  }
  for (std::size_t i = 0; i < from.Loot().LeagueBoxes.size(); ++i) {
    const V2::LootStore::BoxStore& old = from.Loot().LeagueBoxes[i];
    loot.LeagueBoxes[i] = {ConvertIndexLootToEntityType(old.Type), 0, old.OpenValue};
  }
  // The last-battle record of layout 2 has no counterpart: the match store stays empty.
}

template <class TSerializer>
void Updater<TSerializer>::UpdateProfile(const V3::PlayerProfile& from, V4::PlayerProfile& to) {
  SafeCopyJson(from.Info(), to.InfoMut());
  CopyStats(from.Stats(), to.StatsMut());
  // CopyStats leaves this field to the caller, and layout 3 does have it.
  to.StatsMut()._lastLaunchTimeInGame = from.Stats()._lastLaunchTimeInGame;
  SafeCopyBinary(from.Resources(), to.ResourcesMut());
  SafeCopyBinary(from.Sync(), to.SyncMut());
  SafeCopyBinary<Layout::CharactersStoreT>(from.Characters(), to.CharactersMut());
  SafeCopyBinary<Layout::LootStoreT>(from.Loot(), to.LootMut());
  V4::MatchStore& matches = to.MatchesMut();
  matches.Version = from.Matches().Version;
  // The old current group number is kept in a field that bears the name _unused, so the value
  // isn't lost in this step.
  matches._unused = from.Matches()._currentMultiplayerMatchGroup;
  matches._timeToNearConditionReset = from.Matches()._timeToNearConditionReset;
  matches._lastResetTime = from.Matches()._lastResetTime;
  CopyMatchGroups(from.Matches(), matches);
  SafeCopyBinary<Layout::ArsenalStoreT>(from.Arsenal(), to.ArsenalMut());
  // Layout 4 has contracts in place of the daily and special quests, so nothing is carried over.
  // The store is reset first so that the fresh setup starts from default values.
  to.QuestsMut() = {};
  to.QuestsMut().SetupFreshProfileState();
}

// Finds the highest upgrade whose AccessLock is not above the player's value. The scan stops at
// the first locked upgrade, so the list must be sorted by rising AccessLock. With locks 1, 5, 10
// for upgrade levels 1, 2, 3, a value of 7 stops at lock 10 and returns 2; a value of 0 returns 0,
// and 12 passes the loop and returns 3.
template <class TSerializer>
std::uint8_t Updater<TSerializer>::MaxAvailableLevel(GDI::EWear wear, std::uint8_t element,
                                                     std::uint8_t level, std::uint8_t rank) {
  const GDI::EntityType type = GDI::EntityTypes::GetArmorType(wear, element);
  // The item is looked up only when design data is loaded; without it the outcome is the same
  // exception as for an item that is missing.
  const GDI::EquipmentInfo* info = ::Korvane::Profile::Store::CurrentInfoOrNull() != nullptr
                                       ? type.TypedInfo<GDI::EquipmentInfo>()
                                       : nullptr;
  if (info == nullptr)
    throw Lumora::InvalidOperationException("The design data has no armour item " + type.ToString());
  // The item itself says whether its locks count in ranks or in levels; comparing with the wrong
  // one would grant a wrong upgrade.
  const std::int32_t value = info->IsRanks() ? rank : level;
  const auto& upgrades = info->Upgrades();
  for (std::size_t i = 0; i < upgrades.size(); ++i) {
    if (upgrades[i].AccessLock > value)
      return i == 0 ? 0 : static_cast<std::uint8_t>(upgrades[i - 1].UpgradeLevel);
  }
  return upgrades.empty() ? 0 : static_cast<std::uint8_t>(upgrades.back().UpgradeLevel);
}

template <class TSerializer>
void Updater<TSerializer>::UpdateProfile(const V4::PlayerProfile& from, V20270::PlayerProfile& to) {
  SafeCopyJson(from.Info(), to.InfoMut());
  SafeCopyBinary(from.Stats(), to.StatsMut());
  SafeCopyBinary(from.Resources(), to.ResourcesMut());
  SafeCopyBinary(from.Sync(), to.SyncMut());
  SafeCopyBinary(from.Matches(), to.MatchesMut());
  SafeCopyBinary<Layout::QuestsStoreT>(from.Quests(), to.QuestsMut());

  // The equipment is granted anew for the player's level and rank.
  V20270::ArsenalStore& arsenal = to.ArsenalMut();
  arsenal.BodyArmor(2) = 0;
  arsenal.Glove(2) = 0;
  // Level and rank come from the target's stats, so the stats copy above must have run first.
  // Rank() throws without a rank table, which stops the update before anything is saved.
  const std::uint8_t level = to.Stats().Level();
  const std::uint8_t rank = to.Stats().Rank();
  arsenal.BodyArmor(1) = MaxAvailableLevel(GDI::EWear::ArmorChest, 1, level, rank);
  arsenal.BodyArmor(3) = MaxAvailableLevel(GDI::EWear::ArmorChest, 3, level, rank);
  arsenal.Glove(1) = MaxAvailableLevel(GDI::EWear::ArmorGlove, 1, level, rank);
  arsenal.Glove(3) = MaxAvailableLevel(GDI::EWear::ArmorGlove, 3, level, rank);
  // The three temporary slots are emptied along with the stored weapons below; the arsenal of
  // layout 4 is not read in this step.
  for (std::int32_t index = 250; index <= 252; ++index) arsenal.SetTempWeapon(index, {});
  for (std::int32_t index = 1; index <= V20270::ArsenalStore::StoredWeapons; ++index)
    arsenal.WeaponMut(index) = {};

  // One value serves for each granted weapon: body level 1 and otherwise default, so earlier
  // weapon upgrades don't carry over.
  GDI::WeaponData owned;
  owned.SetBodyLevel(1);
  std::uint8_t equipped = 0;
  // The index is a byte, so StoredWeapons must stay below 255; at 255 the index would wrap to 0
  // and the loop would never end.
  for (std::uint8_t index = 1; index <= V20270::ArsenalStore::StoredWeapons; ++index) {
    if (index == 5) continue;  // never granted
    const GDI::EntityType type = GDI::EntityTypes::GetRangedWeaponType(index);
    if (!type.Exists()) continue;
    const auto* info = type.TypedInfo<GDI::ShootTypeInfo>();
    if (info == nullptr) continue;
    // Weapons priced in hard money are not handed out.
    if (info->Price().Curr() == GDI::ECurrency::MoneyHard) continue;
    // The lock is met at equality: with AccessLock 10 a player at level 10 gets the weapon and one
    // at level 9 doesn't. AccessByRank chooses which of the two numbers is compared.
    if ((info->AccessByRank ? rank : level) < info->AccessLock()) continue;
    arsenal.WeaponMut(index) = owned;
    // Overwritten on each grant, so the player ends up holding the granted weapon with the highest
    // index.
    equipped = index;
  }
  if (equipped == 0) {
    // With no grant the player would own nothing and equip a weapon it lacks: the fresh-profile weapon.
    const GDI::ProfleFreshData* fresh = ::Korvane::Profile::Store::CurrentInfo().ProfileFreshData();
    if (fresh == nullptr)
      throw Lumora::InvalidOperationException("The design data has no fresh-profile data");
    equipped = fresh->Weapon.Element();
    arsenal.WeaponMut(equipped) = owned;
  }

  V20270::CharactersStore& characters = to.CharactersMut();
  characters = {};
  // The fresh setup must run before the two assignments below, which replace its weapon by one the
  // arsenal really owns and its wear by the Agent's old choice.
  characters.SetupFreshProfileState();
  characters.EquippedWeaponIndex = equipped;
  characters.EquippedWearData = from.Characters().Agent.EquippedWearData;

  V20270::LootStore& loot = to.LootMut();
  V20270::LootStore::Internal::SetData(loot, from.Loot().RewardBox, from.Loot()._boughtTimerSlots);
  // The box types of the two layouts differ, so each box is rebuilt from its three fields. The
  // loops below use the new layout's counts, which the old groups must be able to serve.
  auto box = [&from](V4::ELootBoxType group, std::uint8_t i) {
    const V4::LootStore::BoxStore old = from.Loot().GetBox(group, i);
    return V20270::LootStore::BoxStore{old.Type, old.Count, old.OpenValue};
  };
  for (std::uint8_t i = 0; i < V20270::LootStore::TimerBoxCount; ++i)
    loot.SetTimerBox(i, box(V4::ELootBoxType::Timer, i));
  for (std::uint8_t i = 0; i < V20270::LootStore::PayBoxesCount; ++i)
    loot.SetPayBox(i, box(V4::ELootBoxType::Pay, i));
  for (std::uint8_t i = 0; i < V20270::LootStore::ImmediatelyBoxesCount; ++i)
    loot.SetImmediatelyBox(i, box(V4::ELootBoxType::Immediately, i));
}

template <class TSerializer>
void Updater<TSerializer>::UpdateProfile(const V20270::PlayerProfile& from, V21110::PlayerProfile& to) {
  SafeCopyJson(from.Info(), to.InfoMut());
  // Layout 21110 reads the login ids under new keys; carried by hand, or a bound login would be lost.
  V21110::InfoStore& info = to.InfoMut();
  // These lines must follow the JSON copy of the info, since its Load would otherwise have the
  // last word on the ids.
  info.FacebookId = from.Info().FacebookId;
  info.VkontakteId = from.Info().VkontakteId;
  info.AppleId = from.Info().AppleId;
  info.GameCenterId = from.Info().GameCenterId;
  info.PlayServiceId = from.Info().PlayServiceId;
  SafeCopyJson(from.Stats(), to.StatsMut());
  SafeCopyJson(from.Resources(), to.ResourcesMut());
  SafeCopyJson(from.Sync(), to.SyncMut());
  // From layout 20270 on, a box whose id the design data lacks is saved as zeros, so such a box
  // already drops out in this copy.
  SafeCopyJson(from.Loot(), to.LootMut());
  SafeCopyJson(from.Matches(), to.MatchesMut());

  const V20270::ArsenalStore& oldArsenal = from.Arsenal();
  V20270::ArsenalStore arsenal = oldArsenal;  // BodyArmor and Glove hand out references
  V21110::ArsenalStore& newArsenal = to.ArsenalMut();
  for (std::int32_t i = 1; i <= V20270::ArsenalStore::StoredWeapons; ++i)
    newArsenal.SetWeapon(i, oldArsenal.Weapon(i));
  for (std::int32_t i = 1; i <= 3; ++i) {
    newArsenal.BodyArmor(i) = arsenal.BodyArmor(i);
    newArsenal.Glove(i) = arsenal.Glove(i);
  }
  for (std::int32_t index = 250; index <= 252; ++index) {
    const V20270::ArsenalStore::TempWeapon& temp = oldArsenal.GetTempWeapon(index);
    // An empty slot is skipped, so the target keeps what CreateEmpty put there.
    if (temp.Weapon.Type() == GDI::EntityType::None) continue;
    // Only the weapon and its remaining use count are passed on to the new slot.
    newArsenal.SetTempWeapon(index, V21110::ArsenalStore::TempWeapon(temp.Weapon, temp.UseCount()));
  }

  SafeCopyJson(from.Characters(), to.CharactersMut());
  SafeCopyJson(from.Quests(), to.QuestsMut());
}

template <class TSerializer>
void Updater<TSerializer>::UpdateProfile(const V21110::PlayerProfile& from, CurrentProfile& to) {
  SafeCopyJson(from.Info(), to.InfoMut());
  SafeCopyJson(from.Stats(), to.StatsMut());
  SafeCopyJson(from.Resources(), to.ResourcesMut());
  SafeCopyJson(from.Sync(), to.SyncMut());
  SafeCopyJson(from.Loot(), to.LootMut());
  auto& matches = to.MatchesMut();
  // Hands over the ready rewards, the last reset time and the time to the next condition reset as
  // one tuple. The order of the two times matters, as both are 32-bit integers and a swap would
  // compile.
  matches.UpdateFrom(from.Matches().DumpData());
  for (std::uint8_t element = 0; element < V21110::MatchStore::MatchesPerGroup; ++element) {
    for (std::uint8_t group = 0; group < 3; ++group) {
      // Group 2 with element 5 gives 0xC205. Groups 0 to 2 and elements 0 to 15 are within what
      // MatchStoreT::Get accepts; a larger element would throw.
      const GDI::EntityType id(static_cast<std::uint16_t>(0xC000 | group << 8 | element));
      const V21110::MatchData old = from.Matches().Get(id);
      Lobby::Core::Profile::Store::MatchData data;
      data.MatchId = old.MatchId;
      // Both parts of the 48-bit counter block must be copied: with 6 bits per counter, counter 5
      // takes bits 30 to 35 and so lies across the low and the high part.
      data._conditionDoneCountersHi = old._conditionDoneCountersHi;
      data._conditionDoneCounters = old._conditionDoneCounters;
      matches.Set(id, data);
    }
  }
  SafeCopyJson(from.Arsenal(), to.ArsenalMut());
  SafeCopyJson(from.Characters(), to.CharactersMut());
  SafeCopyJson(from.Quests(), to.QuestsMut());
}

// [SECTION] Update

template <class TSerializer>
CurrentProfile Updater<TSerializer>::Convert(std::uint64_t uid, std::int32_t fromVersion,
                                             const std::string& file) {
  // Taken as unsigned, a negative version would read as the current layout and start another update.
  if (fromVersion < 1)
    throw Lumora::ArgumentOutOfRangeException(
        "fromVersion", "Stored profile version " + std::to_string(fromVersion) + " is not an old layout");
  Debug::Log(Modules::Profile, "Profile of user " + std::to_string(uid) + " updating from " +
                                   std::to_string(fromVersion) + " to " +
                                   std::to_string(::Korvane::Profile::Store::ProfileLayoutVersion));
  CurrentProfile profile = ReadVLast(uid, static_cast<std::uint32_t>(fromVersion), file);
  // Saved under the requested uid: the store names the file by it and reads that file back.
  profile.InfoMut().Uid = uid;
  return profile;
}

// The file name is taken by value because a coroutine keeps a reference parameter only as a
// reference, and the caller's string might be gone by the time the body runs.
template <class TSerializer>
Platform::Task<void> Updater<TSerializer>::Update(std::uint64_t uid, std::int32_t fromVersion,
                                                  std::string file) {
  if (fromVersion > LastOldVersion) co_return;
  // Convert throws before the store is used, so a failed conversion writes nothing. The profile
  // lives in the coroutine frame and thus outlasts the awaited save.
  const CurrentProfile profile = Convert(uid, fromVersion, file);
  ::Korvane::Profile::Store::ProfileStorageDisk<TSerializer> store;
  co_await store.SaveAll(profile);
}

template <class TSerializer>
void Updater<TSerializer>::UpdateNow(std::uint64_t uid, std::int32_t fromVersion, const std::string& file) {
  // A version above LastOldVersion needs no conversion, so the call returns without reading or
  // writing.
  if (fromVersion > LastOldVersion) return;
  const CurrentProfile profile = Convert(uid, fromVersion, file);
  ::Korvane::Profile::Store::ProfileStorageDisk<TSerializer> store;
  store.SaveNow(profile);
}

// The member bodies are in this source file, so a further serializer type needs its own
// instantiation here, or its users fail to link.
template class Updater<Lumora::AsyncApi::ConfigSerializer>;

// Must be called before an old profile is loaded through this store, as the store reaches the
// chain through this hook.
void InstallProfileUpdater() {
  ::Korvane::Profile::Store::ProfileStorageDisk<Lumora::AsyncApi::ConfigSerializer>::SetUpdater(
      [](std::uint64_t uid, std::int32_t version, const std::string& file) {
        // The blocking form is used because the hook returns nothing to wait on, and the store
        // reads the new file back afterwards.
        Updater<Lumora::AsyncApi::ConfigSerializer>::UpdateNow(uid, version, file);
      });
}

}  // namespace Korvane::Lobby::Core::Profile::Update
