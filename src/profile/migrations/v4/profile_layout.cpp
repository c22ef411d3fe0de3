// Keyed stored form of profile layout 4, its accessors and its contract draw. Thread of the profile load.
#include "profile/migrations/v4/profile_layout.h"

#include <algorithm>

#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "gamedata/quests_info.h"
#include "messaging/serializer.h"
#include "profile/migrations/layout/keyed_io.h"
#include "profile/migrations/layout/old_layout_support.h"
#include "profile/migrations/layout/section_dispatch.h"
#include "profile/store/profile_common.h"
#include "profile/store/quests_store.h"

namespace Korvane::Lobby::Core::Profile::Update::V4 {

namespace L = Layout;
using GDI::Quests::EQuestComplexity;
using GDI::Quests::EQuestGroup;

// [SECTION] Loot

namespace {

template <class Self>
auto BoxGroup(Self& loot, ELootBoxType group) {
  using Box = std::conditional_t<std::is_const_v<Self>, const LootStore::BoxStore, LootStore::BoxStore>;
  struct View {
    Box* first;
    std::size_t count;
  };
  switch (group) {
    case ELootBoxType::Timer:
      return View{loot.TimerBoxes.data(), loot.TimerBoxes.size()};
    case ELootBoxType::League:
      return View{loot.LeagueBoxes.data(), loot.LeagueBoxes.size()};
    case ELootBoxType::Pay:
      return View{loot.PayBoxes.data(), loot.PayBoxes.size()};
    case ELootBoxType::Immediately:
      return View{loot.ImmediatelyBoxes.data(), loot.ImmediatelyBoxes.size()};
  }
  throw Lumora::ArgumentOutOfRangeException("boxGroup");
}

}  // namespace

LootStore::BoxStore LootStore::GetBox(ELootBoxType group, std::uint8_t index) const {
  const auto view = BoxGroup(*this, group);
  return index < view.count ? view.first[index] : BoxStore();
}

void LootStore::SetBox(ELootBoxType group, std::uint8_t index, const BoxStore& box) {
  const auto view = BoxGroup(*this, group);
  if (index < view.count) view.first[index] = box;
}

void LootStore::Save(ISerializer& s, bool isTimeRelative) const {
  s.Align2();
  s.SetUInt16("Version", LayoutVersion);
  RewardBox.Save(s, "RewardBox");
  s.SetByte("BoughtTimerSlots", _boughtTimerSlots);
  L::SaveBoxes(s, TimerBoxes, "Box_Timer_", isTimeRelative);
  L::SaveBoxes(s, LeagueBoxes, "Box_League_", isTimeRelative);
  L::SaveBoxes(s, PayBoxes, "Box_Pay_", isTimeRelative);
  L::SaveBoxes(s, ImmediatelyBoxes, "Box_Immediately_", isTimeRelative);
}

void LootStore::Load(ISerializer& s, bool isTimeRelative) {
  s.Align2();
  Version = s.GetUInt16("Version");
  RewardBox.Load(s, "RewardBox");
  _boughtTimerSlots = s.GetByte("BoughtTimerSlots");
  L::LoadBoxes(s, TimerBoxes, "Box_Timer_", isTimeRelative);
  L::LoadBoxes(s, LeagueBoxes, "Box_League_", isTimeRelative);
  L::LoadBoxes(s, PayBoxes, "Box_Pay_", isTimeRelative);
  L::LoadBoxes(s, ImmediatelyBoxes, "Box_Immediately_", isTimeRelative);
}

// [SECTION] Arsenal

void WeaponData::SetLevel(int slot, std::uint8_t value) {
  const int shift = 2 * slot;
  _rawData = (_rawData & ~(3u << shift)) | (value & 3u) << shift;
}

void WeaponData::SetIsBought(bool bought) {
  _rawData = (_rawData & ~(3u << 14)) | (bought ? 1u << 14 : 0u);
}

ArsenalStore::TempWeapon::TempWeapon(WeaponItem weapon, std::int32_t useCount, bool wasSeen)
    : Weapon(weapon), GetDate(L::NowSeconds()), WasSeen(wasSeen) {
  SetUseCount(useCount);
}

WeaponData ArsenalStore::Weapon(std::int32_t index) const {
  if (index >= FirstTempIndex && index < FirstTempIndex + TempCount)
    return _tempWeapons[index - FirstTempIndex].Weapon.Data;
  L::RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  return _weapons[index];
}

WeaponData& ArsenalStore::WeaponMut(std::int32_t index) {
  L::RequireIndex(index, 1, StoredWeapons, "index", "Weapon index is invalid");
  return _weapons[index];
}

const ArsenalStore::TempWeapon& ArsenalStore::GetTempWeapon(std::int32_t index) const {
  L::RequireIndex(index, FirstTempIndex, FirstTempIndex + TempCount - 1, "index",
                  "Temp weapon index is invalid");
  return _tempWeapons[index - FirstTempIndex];
}

void ArsenalStore::SetTempWeapon(std::int32_t index, const TempWeapon& weapon) {
  L::RequireIndex(index, FirstTempIndex, FirstTempIndex + TempCount - 1, "index",
                  "Temp weapon index is invalid");
  _tempWeapons[index - FirstTempIndex] = weapon;
}

namespace {

// The seven level keys in their stored order, with their slots.
constexpr std::pair<const char*, int> LevelKeys[7] = {
    {"bodyLevel", BodySlot},      {"scopeLevel", ScopeSlot}, {"stockLevel", StockSlot},
    {"barrelLevel", BarrelSlot},  {"bipodLevel", BipodSlot}, {"magazineLevel", MagazineSlot},
    {"triggerLevel", TriggerSlot}};

void SaveLevels(ISerializer& s, const WeaponData& data) {
  for (const auto& [key, slot] : LevelKeys) s.SetByte(key, data.Level(slot));
}

void LoadLevels(ISerializer& s, WeaponData& data) {
  for (const auto& [key, slot] : LevelKeys) data.SetLevel(slot, s.GetByte(key));
}

template <class Io, class Self>
void ArmourKeys(Io& io, Self& a) {
  io.Object("armors", [&] {
    for (int i = 0; i < 4; ++i) io.U8(L::IndexKey(i), a._bodyArmors[i]);
  });
  io.Object("gloves", [&] {
    for (int i = 0; i < 4; ++i) io.U8(L::IndexKey(i), a._gloves[i]);
  });
  io.U8("armorLevelChest", a._armors[0]);
  io.U8("armorLevelGlove", a._armors[1]);
  io.U8("armorLevelPants", a._armors[2]);
  io.U8("armorLevelHead", a._armors[3]);
}

}  // namespace

void ArsenalStore::Save(ISerializer& s) const {
  s.Align2();
  s.SetUInt16("Version", LayoutVersion);
  s.StartObject("weapons");
  for (int i = 1; i <= StoredWeapons; ++i) {
    s.StartObject(L::IndexKey(i));
    s.SetBoolean("isBought", _weapons[i].IsBought());
    SaveLevels(s, _weapons[i]);
    s.SetByte("cards", _weapons[i].Cards());
    s.EndObject();
  }
  s.EndObject();
  s.StartObject("tempWeapons");
  for (int j = 0; j < TempCount; ++j) {
    const TempWeapon& temp = _tempWeapons[j];
    s.StartObject(L::IndexKey(j));
    SaveLevels(s, temp.Weapon.Data);
    s.Align2();
    s.SetUInt16("id", temp.Weapon.Type.RawUid());
    s.SetBoolean("wasSeen", temp.WasSeen);
    s.SetByte("usesLeft", temp._useCount);
    s.EndObject();
  }
  s.EndObject();
  L::KeyedWriter io(s);
  ArmourKeys(io, *this);
}

void ArsenalStore::Load(ISerializer& s) {
  s.Align2();
  Version = s.GetUInt16("Version");
  s.StartObject("weapons");
  for (int i = 1; i <= StoredWeapons; ++i) {
    s.StartObject(L::IndexKey(i));
    WeaponData data;
    data.SetIsBought(s.GetBoolean("isBought"));
    LoadLevels(s, data);
    data.SetCards(s.GetByte("cards"));
    _weapons[i] = data;
    s.EndObject();
  }
  s.EndObject();
  if (Version >= 2) {
    s.StartObject("tempWeapons");
    for (int j = 0; j < TempCount; ++j) {
      s.StartObject(L::IndexKey(j));
      WeaponData data;
      data.SetIsBought(true);
      LoadLevels(s, data);
      s.Align2();
      const GDI::EntityType id = GDI::EntityType::FromUid(s.GetUInt16("id"));
      const bool wasSeen = s.GetBoolean("wasSeen");
      const std::uint8_t uses = s.GetByte("usesLeft");
      SetTempWeapon(FirstTempIndex + j, TempWeapon(WeaponItem(id, data, false), uses, wasSeen));
      s.EndObject();
    }
    s.EndObject();
  }
  L::KeyedReader io(s);
  ArmourKeys(io, *this);
}

// [SECTION] Characters

std::uint8_t UniversalStore::GetPerkLevel(std::int32_t index) const {
  L::RequireIndex(index, 0, MaxPerkIndex, "index");
  return static_cast<std::uint8_t>(PerksData >> (3 * index) & 7);
}

void UniversalStore::SetPerkLevel(std::int32_t index, std::uint8_t level) {
  L::RequireIndex(index, 0, MaxPerkIndex, "index");
  const int shift = 3 * index;
  PerksData = (PerksData & ~(std::uint64_t{7} << shift)) | std::uint64_t{level & 7u} << shift;
}

void CharactersStore::Save(ISerializer& s) const {
  s.Align2();
  s.SetUInt16("Version", LayoutVersion);
  s.SetByte("Skin", Skin);
  s.SetByte("AgentEquippedWeapon", Agent.EquippedWeaponIndex);
  s.SetUInt32("AvailableSkins", AvailableSkins);
  s.SetByte("AgentEquippedArmor", Agent.GetEquippedWear(GDI::EWear::ArmorChest));
  s.SetByte("AgentEquippedGloves", Agent.GetEquippedWear(GDI::EWear::ArmorGlove));
  s.StartObject("AgentPerks");
  for (int i = 0; i < StoredPerks; ++i) s.SetByte(L::IndexKey(i), Agent.GetPerkLevel(i));
  s.EndObject();
}

void CharactersStore::Load(ISerializer& s) {
  s.Align2();
  Version = s.GetUInt16("Version");
  Skin = s.GetByte("Skin");
  Agent.EquippedWeaponIndex = s.GetByte("AgentEquippedWeapon");
  AvailableSkins = s.GetUInt32("AvailableSkins");
  if (Version < 2 && Agent.EquippedWeaponIndex == 0) Agent.EquippedWeaponIndex = ArsenalStore::FirstTempIndex;
  Agent.SetEquippedWear(GDI::EWear::ArmorChest, s.GetByte("AgentEquippedArmor"));
  Agent.SetEquippedWear(GDI::EWear::ArmorGlove, s.GetByte("AgentEquippedGloves"));
  s.StartObject("AgentPerks");
  for (int i = 0; i < StoredPerks; ++i) Agent.SetPerkLevel(i, s.GetByte(L::IndexKey(i)));
  s.EndObject();
  constexpr std::uint8_t BaseLevel = 1;
  if (Agent.GetPerkLevel(0) == 0) Agent.SetPerkLevel(0, BaseLevel);
}

// [SECTION] Contracts

namespace {

// Far more than a pack of six needs; a design with fewer distinct conditions ends the draw.
constexpr int MaxConditionDraws = 64;

std::uint32_t SecondsFromRef(const Lumora::DateTime& utc) {
  return L::ClampToUInt32(Korvane::Profile::Store::ProfileTime::SecondsFromRef(utc));
}

const GDI::Quests::QuestsInfo& Quests() {
  const GDI::Quests::QuestsInfo* quests = Korvane::Profile::Store::CurrentInfo().Quests();
  if (quests == nullptr) throw Lumora::InvalidOperationException("The design data has no contracts");
  return *quests;
}

}  // namespace

Lumora::DateTime QuestsStore::NearMondayTime() {
  return Korvane::Profile::Store::QuestsStore::NearMondayTime();
}

Lumora::DateTime QuestsStore::TomorrowTime() {
  return Korvane::Profile::Store::QuestsStore::TomorrowTime();
}

void QuestsStore::SetupFreshProfileState() {
  TimeResetContracts = SecondsFromRef(NearMondayTime());
  TimeResetTasks = SecondsFromRef(TomorrowTime());
  Reset(ContractsCuba, EQuestGroup::Cuba, true);
  Reset(ContractsHotel, EQuestGroup::Hotel, true);
  Reset(ContractsAirport, EQuestGroup::Airport, true);
}

void QuestsStore::Reset(ContractsPackData& pack, EQuestGroup group, bool all) {
  if (all) {
    pack.Score = 0;
    pack.ClaimedBits = 0;
  }
  pack.Items = {};
  for (std::uint8_t i = 0; i < ContractsPackData::ItemsCount; ++i) ResetCondition(pack, group, i);
}

void QuestsStore::ResetCondition(ContractsPackData& pack, EQuestGroup group, std::uint8_t index) {
  L::RequireIndex(index, 0, ContractsPackData::ItemsCount - 1, "index");
  pack.Items[index] = QuestData();
  const auto complexity = static_cast<EQuestComplexity>(index / 2);
  const GDI::Quests::QuestsInfo& quests = Quests();
  auto held = [&pack](std::uint16_t uid) {
    return std::any_of(pack.Items.begin(), pack.Items.end(),
                       [uid](const QuestData& q) { return q.IsActive() && q.Uid() == uid; });
  };
  std::uint16_t uid = quests.GetRandomConditionUid(group, complexity);
  for (int draw = 1; draw < MaxConditionDraws && held(uid); ++draw)
    uid = quests.GetRandomConditionUid(group, complexity);
  if (held(uid)) {
    Lumora::Utils::Logger::Debug::LogError(
        Lumora::Utils::Logger::Modules::Profile,
        "[QuestsStore] - ResetCondition: too few conditions of complexity " +
            std::to_string(static_cast<int>(complexity)) + ", condition " + std::to_string(uid) +
            " taken twice");
  }
  pack.Items[index].SetCondition(uid);
}

// [SECTION] Profile

void PlayerProfile::SaveSection(ISerializer& s, const PlayerProfile& p, std::string_view name) {
  L::SaveNamedSection(s, p, name);
}

void PlayerProfile::LoadSection(ISerializer& s, PlayerProfile& p, std::string_view name) {
  L::LoadNamedSection(s, p, name);
}

}  // namespace Korvane::Lobby::Core::Profile::Update::V4
