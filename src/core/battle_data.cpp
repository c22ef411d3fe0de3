// Battle hand-over records of one match: buffs, equipment, consumables, players, the match session.
#include "core/battle_data.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "framework/enumerable_extensions.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "framework/runtime_helpers.h"
#include "framework/string_format.h"
#include "gamedata/arsenal_switch.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_info.h"
#include "gamedata/perk_settings.h"
#include "messaging/json_serializer.h"

namespace Korvane::Common::Core {

namespace {

using Lumora::AsyncApi::ENetworkEncoding;
using Lumora::Utils::Extensions::EnumerableExtensions;
using Lumora::Utils::Logger::Debug;
using Lumora::Utils::Logger::Modules;

// Turns the records that hand a match over to its battle into stored fields and back, with the
// hashes, log texts and armor and perk lookups that go with them. BattleData saves and loads its
// seats through BattlePlayerData, which passes equipment on to BattleCharacterData, whose Load
// rebuilds the buffs through AllBuffs::AddBuff. Each Load reads in the order its Save writes. A
// player record carries a checksum that Load can compare only after the whole record is read.
// Armor values and perks are not stored but looked up in the current design data on each call.
constexpr std::uint16_t BuffKindBits = 0x7000;  // kind Buff (7), subcategory 0

SelectedBuff AsSelectedBuff(const AllBuffs::Buff& slot) {
  // Slots hold just the low byte of the id, so the upper bits are put back here: element 0x05
  // becomes id 0x7005.
  return SelectedBuff(EntityType(static_cast<std::uint16_t>(BuffKindBits | slot.Element)), slot.Level);
}

// 0 for a missing or empty text.
std::int32_t TextChecksum(const std::optional<std::string>& text) {
  return text ? Lumora::Utils::Runtime::Checksum::GetChecksum(*text) : 0;
}

std::string TextOrNull(const std::optional<std::string>& text) {
  return text ? *text : std::string("null");
}

// The view points into the caller's string, so it may be used only while that string lives
// unchanged.
std::optional<std::string_view> View(const std::optional<std::string>& text) {
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

std::string ConditionsText(const ConditionArray& conditions) {
  return EnumerableExtensions::JoinToString(
      conditions, [](EBattleCondition c) { return std::to_string(static_cast<unsigned>(c)); }, ", ");
}

// The current design data; `operation` names the caller in the error when none is loaded.
const GDI::GDInfo& CurrentDesignData(std::string_view operation) {
  // The pointer is read anew on each call, so results follow whichever design data is loaded at
  // that moment.
  const GDI::GDInfo* root = GDI::GDInfo::Internal::InfoRef;
  if (root == nullptr) {
    throw Lumora::InvalidOperationException(
        Lumora::StringFormat("[BattleCharacterData] - {0}: no design data is loaded", operation));
  }
  return *root;
}

// The piece's equipment info; nullptr when the id is missing or names an item of another class.
const GDI::EquipmentInfo* EquipmentOf(const GDI::GDInfo& root, EntityType piece) {
  return dynamic_cast<const GDI::EquipmentInfo*>(root.Get(piece));
}

std::string PlayerKey(int index) {
  // Index 0 gives player_01 and index 15 gives player_16. Save and Load both build their keys
  // here, so a changed format no longer finds seats stored under the old one.
  return Lumora::StringFormat("player_{0:00}", index + 1);
}

}  // namespace

std::chrono::system_clock::time_point UtcRefPoint() {
  using namespace std::chrono;
  // Midnight at the start of the day. Stored match end times are offsets from this point, so
  // moving it would shift them all.
  return sys_days{year{2020} / January / 1};
}

// [SECTION] AllBuffs

AllBuffs::AllBuffs(const std::vector<SelectedBuff>* items) {
  if (items == nullptr) throw Lumora::ArgumentNullException("items");
  // The limit counts the entries given, before Off ones are dropped and duplicates merged: 19
  // entries throw even if they would fill fewer slots. Once this check is passed, the loop below
  // cannot run out of slots.
  if (items->size() > static_cast<std::size_t>(Capacity)) {
    throw Lumora::ArgumentOutOfRangeException(
        "items", Lumora::StringFormat("Incorrect count of items {0}", items->size()));
  }
  for (const SelectedBuff& item : *items) {
    if (item.Level == BuffLevel::Off) continue;
    // Only the low byte is kept: id 0x7012 is stored as element 0x12.
    AddBuff(static_cast<std::uint8_t>(item.Type.RawUid() & 0xFF), item.Level);
  }
}

void AllBuffs::AddBuff(std::uint8_t element, BuffLevel level) {
  // Element 0 and level Off both mark an unfilled slot, so a buff with either value could not be
  // told from a free one.
  if (element == 0 || level == BuffLevel::Off) return;
  // The whole list is searched for the element before a free slot is taken, which keeps elements
  // unique. Element 5 given at level 2, then 4, then 3 ends as one slot at level 4.
  for (int i = 0; i < Capacity; ++i) {
    Buff& slot = _buffs[i];
    if (slot.Element == element) {
      // A lower or equal level never replaces a higher one.
      if (slot.Level < level) slot = Buff(element, level);
      return;
    }
  }
  for (int i = 0; i < Capacity; ++i) {
    // Slots are taken from the front and none is ever cleared singly, so filled slots stay packed
    // in the order their elements first arrived.
    if (_buffs[i].Level == BuffLevel::Off) {
      _buffs[i] = Buff(element, level);
      return;
    }
  }
  Debug::LogError("Buff list is full, skipped");
}

int AllBuffs::GetCount() const {
  int count = 0;
  for (int i = 0; i < Capacity; ++i) count += _buffs[i].IsFilled() ? 1 : 0;
  return count;
}

std::vector<SelectedBuff> AllBuffs::ToArray() const {
  std::vector<SelectedBuff> result;
  for (int i = 0; i < Capacity; ++i) {
    const Buff& slot = _buffs[i];
    if (slot.IsFilled()) result.push_back(AsSelectedBuff(slot));
  }
  return result;
}

// The hash depends on order, as each filled slot is shifted one bit further than the one before.
// Element 3 at level value 2 gives 0x7003 ^ 2 = 0x7001; element 4 at level value 1 gives 0x7005,
// shifted to 0xE00A; together 0x900B. The same two in reverse order give 0x9007.
std::int32_t AllBuffs::GetHashCode() const {
  std::uint32_t hash = 0;
  int n = 0;
  for (int i = 0; i < Capacity; ++i) {
    const Buff& slot = _buffs[i];
    if (!slot.IsFilled()) continue;
    const std::uint32_t buffHash =
        static_cast<std::uint32_t>(BuffKindBits | slot.Element) ^ static_cast<std::uint32_t>(slot.Level);
    hash ^= buffHash << (n % 32);
    // Counts filled slots, not positions, so a list rebuilt from only its filled entries in the
    // same order hashes the same.
    ++n;
  }
  return static_cast<std::int32_t>(hash);
}

std::string AllBuffs::ToString() const {
  return EnumerableExtensions::JoinToString(
      ToArray(), [](const SelectedBuff& buff) { return buff.ToString(); }, ", ");
}

bool AllBuffs::Enumerator::MoveNext() {
  // The index starts at -1, so the first call looks at slot 0, and each later call resumes after
  // the slot last returned.
  while (++_index < Capacity) {
    if (_buffs[_index].IsFilled()) return true;
  }
  // Parks the index at the end, so that Current gives the empty pair and further calls return
  // false without pushing the index ever higher.
  _index = Capacity;
  return false;
}

SelectedBuff AllBuffs::Enumerator::Current() const {
  // Before the first MoveNext or after the last: the empty pair.
  if (_index < 0 || _index >= Capacity) return SelectedBuff{};
  return AsSelectedBuff(_buffs[_index]);
}

SelectedBuff AllBuffs::Iterator::operator*() const {
  // Valid only before end(): the constructor and the increment both stop on a filled slot or at
  // Capacity. Unlike Enumerator, this reads the original list, which must outlive the iterator.
  return AsSelectedBuff(_list->_buffs[_index]);
}

// [SECTION] BattleCharacterData

void BattleCharacterData::SetArmor(TL chest, TL glove, TL pants, TL head) {
  // All four arguments have one type, so the compiler cannot catch a swap; callers must keep the
  // order chest, glove, pants, head.
  _armorChest = chest;
  _armorGlove = glove;
  _armorPants = pants;
  _armorHead = head;
}

std::uint16_t BattleCharacterData::GetArmorPartValue(const TL& piece) {
  // Tested before the design data is fetched, so an empty piece is worth 0 even when none is
  // loaded.
  if (piece.Type == EntityType::None) return 0;
  const GDI::GDInfo& root = CurrentDesignData("GetArmorPartValue");
  // Element 0 pieces exist only in the Arsenal 2.0 tables.
  if (piece.Type.Element() == 0 && !GDI::Arsenal20Enabled(root)) return 0;
  const GDI::EquipmentInfo* info = EquipmentOf(root, piece.Type);
  if (info == nullptr) {
    throw Lumora::KeyNotFoundException(Lumora::StringFormat(
        "[BattleCharacterData] - GetArmorPartValue: no equipment info for {0}", piece.Type.ToString()));
  }
  return static_cast<std::uint16_t>(info->GetUpgradeInfo(piece.Level).Armor);
}

std::uint16_t BattleCharacterData::TotalArmorValue() const {
  // The sum is formed as int and then cut to 16 bits: four pieces of 20000 make 80000, which is
  // kept as 14464.
  return static_cast<std::uint16_t>(ArmorChestValue() + ArmorGloveValue() + ArmorPantsValue() +
                                    ArmorHeadValue());
}

bool BattleCharacterData::EquipmentBuffsEnumerator::MoveNext() {
  if (_getEmpty) return false;
  // The walk can be resumed: the piece index stays put while a piece still yields perks, and the
  // perk index remembers where to go on within it. One call returns at most one perk, passing over
  // pieces that have none left.
  while (_pieceIndex < 4) {
    if (NextPerkOfPiece(_pieces[_pieceIndex])) return true;
    ++_pieceIndex;
  }
  return false;
}

bool BattleCharacterData::EquipmentBuffsEnumerator::NextPerkOfPiece(const TL& piece) {
  if (piece.Type == EntityType::None) return false;
  const GDI::EquipmentInfo* info = EquipmentOf(CurrentDesignData("GetEquipmentBuffs"), piece.Type);
  if (info == nullptr) return false;
  while (_perkIndex < GDI::EquipmentInfo::PERKS_COUNT) {
    // The index moves on before the perk is examined, so a skipped slot is not read twice and the
    // next call starts behind the perk returned now.
    const EntityType perk = info->GetPerk(static_cast<std::uint8_t>(_perkIndex++));
    // An empty perk slot does not end the piece; a later slot may still hold a perk.
    if (perk == EntityType::None) continue;
    const auto* settings = dynamic_cast<const BuffSettings*>(perk.Info());
    if (settings == nullptr) {
      Debug::LogError(Lumora::StringFormat(
          "[BattleCharacterData] - GetEquipmentBuffs: perk {0} of {1} is not found in settings. Skipped",
          perk.ToString(), piece.Type.ToString()));
      continue;
    }
    const std::uint8_t tier = info->GetTierByUpgradeLevel(piece.Level);
    // The tier number is used directly as a BuffLevel value, so the two scales must stay aligned.
    // A tier one above the value of Level5 yields Level5.
    const auto level =
        static_cast<BuffLevel>(std::min<std::uint8_t>(tier, static_cast<std::uint8_t>(BuffLevel::Level5)));
    _current = EquipmentBuff(settings, level);
    return true;
  }
  // The next piece has to start at its first perk. The early returns above skip this because they
  // come before any perk of their piece is read.
  _perkIndex = 0;
  return false;
}

std::int32_t BattleCharacterData::GetHash(const TL& piece) {
  // The id fills the low 16 bits and the level the top byte, so they do not overlap: id 0x1203 at
  // level 5 gives 0x05001203.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(piece.Type.RawUid()) ^
                                   (static_cast<std::uint32_t>(piece.Level) << 24));
}

std::int32_t BattleCharacterData::GetHashCode() const {
  // XOR ignores position, so swapping two armor pieces leaves the hash unchanged. Equal hashes
  // therefore do not prove equal records; operator== compares the fields themselves.
  return _characterBuffs.GetHashCode() ^ EquipedWeapon.GetHashCode() ^ GetHash(_armorChest) ^
         GetHash(_armorGlove) ^ GetHash(_armorPants) ^ GetHash(_armorHead);
}

std::string BattleCharacterData::ToString() const {
  auto piece = [](const TL& tl) { return tl.Type.ToString() + "/" + std::to_string(tl.Level); };
  return "Weapon " + EquipedWeapon.ToString() + ", " + "body " + piece(_armorChest) + ", " + "glove " +
         piece(_armorGlove) + ", " + "pants " + piece(_armorPants) + ", " + "head " + piece(_armorHead) +
         ", " + "buffs " + _characterBuffs.ToString();
}

void BattleCharacterData::Save(ISerializer& s) const {
  // Load aligns at the same point. The two must change together, or a positional reader would look
  // for the fields in the wrong place.
  s.Align4();
  s.SetUInt32("weaponData", EquipedWeapon.Data().Raw());
  s.SetUInt16("weaponType", EquipedWeapon.Type().RawUid());
  s.SetUInt16("armorChestType", _armorChest.Type.RawUid());
  s.SetUInt16("armorGloveType", _armorGlove.Type.RawUid());
  s.SetUInt16("armorPantsType", _armorPants.Type.RawUid());
  s.SetUInt16("armorHeadType", _armorHead.Type.RawUid());
  s.SetByte("armorChestLevel", _armorChest.Level);
  s.SetByte("armorGloveLevel", _armorGlove.Level);
  s.SetByte("armorPantsLevel", _armorPants.Level);
  s.SetByte("armorHeadLevel", _armorHead.Level);
  // Written ahead of the entries because Load needs it to know how many to read. It must equal the
  // number of entries the loop writes, so both use IsFilled; at most 18, it fits a byte.
  s.SetByte("buffs_count", static_cast<std::uint8_t>(_characterBuffs.GetCount()));
  s.StartArray("buffs");
  for (int i = 0; i < AllBuffs::Capacity; ++i) {
    const AllBuffs::Buff& buff = _characterBuffs[i];
    if (!buff.IsFilled()) continue;
    s.StartArrayEntry();
    s.SetByte("buff_elem", buff.Element);
    s.SetByte("buff_level", static_cast<std::uint8_t>(buff.Level));
  }
  s.EndArray();
}

void BattleCharacterData::Load(ISerializer& s) {
  s.Align4();
  const std::uint32_t weaponData = s.GetUInt32("weaponData");
  const EntityType weaponType(s.GetUInt16("weaponType"));
  // Non-temporary, empty magazine: the host fills the magazine when it prepares the player.
  EquipedWeapon = GDI::WeaponItem(weaponType, GDI::WeaponData::FromRaw(weaponData), false);
  // All four types come before all four levels, as Save writes them. Reading each piece's type and
  // level together would break the positional layout.
  _armorChest.Type = EntityType(s.GetUInt16("armorChestType"));
  _armorGlove.Type = EntityType(s.GetUInt16("armorGloveType"));
  _armorPants.Type = EntityType(s.GetUInt16("armorPantsType"));
  _armorHead.Type = EntityType(s.GetUInt16("armorHeadType"));
  _armorChest.Level = s.GetByte("armorChestLevel");
  _armorGlove.Level = s.GetByte("armorGloveLevel");
  _armorPants.Level = s.GetByte("armorPantsLevel");
  _armorHead.Level = s.GetByte("armorHeadLevel");
  const std::uint8_t count = s.GetByte("buffs_count");
  // Outside data: a list never holds more than its capacity of filled slots.
  if (count > AllBuffs::Capacity) {
    throw Lumora::FormatException(Lumora::StringFormat(
        "[BattleCharacterData] - Load: buffs_count {0} above {1}", count, AllBuffs::Capacity));
  }
  // Buffs are collected in a fresh list and assigned at the end. Adding to the member directly
  // would merge them with buffs from before the load.
  AllBuffs buffs;
  s.StartArray("buffs");
  for (int i = 0; i < count; ++i) {
    s.StartArrayEntry();
    const std::uint8_t element = s.GetByte("buff_elem");
    const auto level = static_cast<BuffLevel>(s.GetByte("buff_level"));
    // AddBuff ignores element 0 and level Off and merges repeated elements, so the list may end up
    // with fewer slots than the stored count.
    buffs.AddBuff(element, level);
  }
  s.EndArray();
  _characterBuffs = buffs;
}

BattleCharacterData BattleCharacterData::CreateAndLoad(ISerializer& serializer) {
  BattleCharacterData data;
  data.Load(serializer);
  return data;
}

// [SECTION] Consumables

std::int32_t Consumables::GetHashCode() const {
  // Counts up to 255 each stay in a byte of their own: 1 pierce, 2 med and 3 drone give
  // 0x03010200. Larger counts spill into the bits above.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(CoverPiercingCount) << 16) ^
                                   (static_cast<std::uint32_t>(DroneCount) << 24) ^
                                   (static_cast<std::uint32_t>(MediKitCount) << 8));
}

std::string Consumables::ToString() const {
  return Lumora::StringFormat("Med {0}, pierce {1}, drone {2}", MediKitCount, CoverPiercingCount, DroneCount);
}

// [SECTION] BattlePlayerData

BattlePlayerData::BattlePlayerData(
    std::optional<std::string> name, std::uint64_t userId, std::uint8_t level,
    const BattleCharacterData& characterData, std::uint16_t health, std::uint32_t hardMoney,
    std::uint32_t softMoney, const Korvane::Common::Core::Consumables& consumables,
    const GDI::Entities::MobViewSkinData& skin, const ConditionArray& interestedConditions, std::uint8_t rank,
    const Lumora::DateTime& joinBattleTime, std::optional<std::string> appVersion,
    std::optional<std::string> sessionKey, std::optional<std::string> installId,
    std::optional<std::string> appKey, std::optional<std::string> advertisingId,
    std::optional<std::string> appsflyerId, std::uint32_t battleNumber)
    : JoinBattleTime(joinBattleTime),
      UserId(userId),
      Name(std::move(name)),
      AppVersion(std::move(appVersion)),
      InstallId(std::move(installId)),
      SessionKey(std::move(sessionKey)),
      AppKey(std::move(appKey)),
      AdvertisingId(std::move(advertisingId)),
      AppsflyerId(std::move(appsflyerId)),
      BattleNumber(battleNumber),
      InterestedConditions(interestedConditions),
      CharacterData(characterData),
      Health(health),
      HardMoney(hardMoney),
      SoftMoney(softMoney),
      Consumables(consumables),
      Skin(skin),
      Level(level),
      Rank(rank) {}

// Leaves out JoinBattleTime, BattleNumber, AppVersion, AdvertisingId and AppsflyerId, so a
// difference in those does not show as a mismatch. Whoever writes and whoever checks the hash must
// use the same formula, so adding or dropping a field here affects both sides.
std::int32_t BattlePlayerData::GetHashCode() const {
  // Folds the 64-bit id by XOR of its halves: 0x0000000200000005 gives 7.
  const auto uidHash = static_cast<std::int32_t>(static_cast<std::uint32_t>(UserId) ^
                                                 static_cast<std::uint32_t>(UserId >> 32));
  return uidHash ^ TextChecksum(Name) ^ TextChecksum(InstallId) ^ TextChecksum(SessionKey) ^
         TextChecksum(AppKey) ^ InterestedConditions.GetHashCode() ^ CharacterData.GetHashCode() ^
         static_cast<std::int32_t>(Health) ^ static_cast<std::int32_t>(HardMoney) ^
         static_cast<std::int32_t>(SoftMoney) ^ Consumables.GetHashCode() ^ Skin.GetHashCode() ^
         static_cast<std::int32_t>(Level) ^ static_cast<std::int32_t>(Rank);
}

std::string BattlePlayerData::ToString() const {
  const auto uidHash = static_cast<std::int32_t>(static_cast<std::uint32_t>(UserId) ^
                                                 static_cast<std::uint32_t>(UserId >> 32));
  // Texts, skin, conditions, character and consumables are printed with their hash in brackets,
  // while numbers such as health enter the checksum as they are. Two such lines can thus be
  // compared part by part to find what differs. AppKey appears only as its checksum.
  return Lumora::StringFormat(
             "uid {0} ({1}), name {2} ({3}), health {4}, hard {5}, soft {6}, skin {7} ({8}); ", UserId,
             uidHash, TextOrNull(Name), TextChecksum(Name), Health, HardMoney, SoftMoney, Skin.ToString(),
             Skin.GetHashCode()) +
         Lumora::StringFormat("level {0}, rank {1}, install {2} ({3}), session {4} ({5}), ", Level, Rank,
                              TextOrNull(InstallId), TextChecksum(InstallId), TextOrNull(SessionKey),
                              TextChecksum(SessionKey)) +
         Lumora::StringFormat(
             "appKey ({0}), conditions {1} ({2}), character {3} ({4}), consumables {5} ({6}), ",
             TextChecksum(AppKey), ConditionsText(InterestedConditions), InterestedConditions.GetHashCode(),
             CharacterData.ToString(), CharacterData.GetHashCode(), Consumables.ToString(),
             Consumables.GetHashCode()) +
         Lumora::StringFormat("join {0}, hash {1}", Lumora::AsyncApi::ToIso8601(JoinBattleTime),
                              GetHashCode());
}

void BattlePlayerData::Save(ISerializer& s) const {
  s.Align8();
  s.SetUInt64("uid", UserId);
  s.SetDateTime("JoinBattleTime", JoinBattleTime);
  s.SetUInt32("hardMoney", HardMoney);
  s.SetUInt32("softMoney", SoftMoney);
  s.SetUInt32("battleNumber", BattleNumber);
  s.SetUInt16("health", Health);
  s.SetUInt16("piercingBulletsCount", Consumables.CoverPiercingCount);
  s.SetUInt16("medikitCount", Consumables.MediKitCount);
  s.SetUInt16("droneCount", Consumables.DroneCount);
  s.Align4();
  // Computed from the fields as they are now, and placed ahead of the character data and texts it
  // covers.
  s.SetInt32("hash", GetHashCode());
  s.StartObject("characterData");
  CharacterData.Save(s);
  s.EndObject();
  s.SetString("playerName", View(Name));
  Skin.Save(s);
  s.SetByte("level", Level);
  // Writes condition0 to condition17 with no count, since the length is fixed; another length
  // would change the stored layout.
  for (int i = 0; i < ConditionArray::Length; ++i) {
    s.SetByte(Lumora::StringFormat("condition{0}", i), static_cast<std::uint8_t>(InterestedConditions[i]));
  }
  s.SetByte("Rank", Rank);
  s.SetString("AppVersion", View(AppVersion));
  s.SetString("InstallId", View(InstallId));
  s.SetString("SessionKey", View(SessionKey));
  s.SetString("AppKey", View(AppKey));
  s.SetString("AdvertisingId", View(AdvertisingId));
  s.SetString("AppsFlyerId", View(AppsflyerId));
}

BattlePlayerData BattlePlayerData::Load(ISerializer& s) {
  s.Align8();
  BattlePlayerData data;
  data.UserId = s.GetUInt64("uid");
  // The uid comes first in the record, so an empty slot is recognized before anything else is
  // read.
  const bool empty = data.UserId == 0;
  // An empty slot is the all-zero record. A positional (binary) reader still steps over the rest that Save
  // wrote, so a following record is not read from the middle of this one.
  if (empty && s.Encoding() != ENetworkEncoding::Binary) return BattlePlayerData{};

  data.JoinBattleTime = s.GetDateTime("JoinBattleTime");
  data.HardMoney = s.GetUInt32("hardMoney");
  data.SoftMoney = s.GetUInt32("softMoney");
  data.BattleNumber = s.GetUInt32("battleNumber");
  data.Health = s.GetUInt16("health");
  data.Consumables.CoverPiercingCount = s.GetUInt16("piercingBulletsCount");
  data.Consumables.MediKitCount = s.GetUInt16("medikitCount");
  data.Consumables.DroneCount = s.GetUInt16("droneCount");
  s.Align4();
  // Only kept for now: most of the fields the hash covers are still to be read.
  const std::int32_t storedHash = s.GetInt32("hash");
  s.StartObject("characterData");
  data.CharacterData.Load(s);
  s.EndObject();
  data.Name = s.GetString("playerName");
  data.Skin.Load(s);
  data.Level = s.GetByte("level");
  for (int i = 0; i < ConditionArray::Length; ++i) {
    data.InterestedConditions[i] =
        static_cast<EBattleCondition>(s.GetByte(Lumora::StringFormat("condition{0}", i)));
  }
  data.Rank = s.GetByte("Rank");
  data.AppVersion = s.GetString("AppVersion");
  data.InstallId = s.GetString("InstallId");
  data.SessionKey = s.GetString("SessionKey");
  data.AppKey = s.GetString("AppKey");
  data.AdvertisingId = s.GetString("AdvertisingId");
  data.AppsflyerId = s.GetString("AppsFlyerId");
  // For an empty slot the reads above served only to move the reader forward, so their values are
  // dropped. Returning here also keeps empty slots out of the checksum comparison.
  if (empty) return BattlePlayerData{};

  // All hashed fields must be in place by now. As the parts are joined by XOR, a level read as 11
  // instead of 10 changes the lowest bit of the result and is noticed, but two differences can
  // cancel out.
  const std::int32_t actualHash = data.GetHashCode();
  if (actualHash != storedHash) {
    Debug::LogError(Lumora::StringFormat("[BattlePlayerData] - Load: [BattlePlayerData]-[Load] is failed. "
                                         "Stored hash {0}, actual hash {1}",
                                         storedHash, actualHash) +
                    "Actual data: " + data.ToString());
  }
  return data;
}

// [SECTION] BattleData

std::chrono::system_clock::time_point BattleData::MatchEndTime() const {
  // A stored value of 86400 gives 2020-01-02 00:00:00 UTC; 0 gives the reference point itself.
  return UtcRefPoint() + std::chrono::seconds(_matchEndTime);
}

void BattleData::SetMatchEndTime(std::chrono::system_clock::time_point utc) {
  // 32 bits of seconds from the reference point: earlier times are 0 (ended), later ones the last second
  // it holds (the "no time limit" starts pass the latest representable time).
  if (utc <= UtcRefPoint()) {
    _matchEndTime = 0;
    return;
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(utc - UtcRefPoint()).count();
  // Compared as 64-bit before narrowing. Without the cap, 4294967296 seconds would wrap to 0 and a
  // match without a time limit would count as ended.
  _matchEndTime = seconds >= static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())
                      ? std::numeric_limits<std::uint32_t>::max()
                      : static_cast<std::uint32_t>(seconds);
}

void BattleData::AddPlayerData(const BattlePlayerData& player) {
  // Every seat the match maker fills passes here: the line is built only when it is shown, without
  // allocating for names of ordinary length.
  if ((Debug::EnabledModules() & Modules::Battle) == Modules::Battle) {
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), "[MatchData] - AddPlayerData: {} : {}", player.UserId,
                   player.Name ? std::string_view(*player.Name) : std::string_view("null"));
    // The buffer has no terminating zero, so its length is passed along with the pointer.
    Debug::Log(Modules::Battle, std::string_view(line.data(), line.size()));
  }
  for (auto& slot : Players) {
    // UserId alone decides whether a slot is free, so a record with uid 0 leaves its slot free for
    // the next call. Uids are not compared: adding the same player twice takes two slots, and
    // GetPlayer returns the first.
    if (slot.UserId == 0) {
      slot = player;
      return;
    }
  }
}

BattlePlayerData BattleData::GetPlayer(std::uint64_t uid) const {
  // 0 marks an empty slot, so a search for it would match no player.
  if (uid == 0) throw Lumora::ArgumentNullException("uid", "[MatchData]-[GetPlayer] Player uid is 0");
  bool anyPlayer = false;
  for (const auto& slot : Players) {
    if (slot.UserId == 0) continue;
    anyPlayer = true;
    if (slot.UserId == uid) return slot;
  }
  // Separates the two ways to miss: with no seat filled the search throws, while an unknown uid
  // among seated players gives an empty record, which callers can detect with IsEmpty. The result
  // is a copy, so changing it does not alter Players.
  if (!anyPlayer) {
    throw Lumora::InvalidOperationException(Lumora::StringFormat(
        "[MatchData]-[GetPlayer] Try to search for player {0} in uninitialized MatchData", uid));
  }
  return BattlePlayerData{};
}

void BattleData::Save(ISerializer& s) const {
  s.Align4();
  s.SetUInt32("SessionId", SessionId);
  s.SetUInt32("MatchEndTime", _matchEndTime);
  s.SetByte("Tier", Tier);
  s.StartObject("Variant");
  MatchSetting.Save(s);
  s.EndObject();
  s.StartObject("Players");
  // Empty seats are written too, so all 16 keys are present whatever the number of players.
  for (int i = 0; i < MaxPlayers; ++i) {
    s.StartObject(PlayerKey(i));
    Players[i].Save(s);
    s.EndObject();
  }
  s.EndObject();
  s.SetGuid("BattleKey", BattleKey);
}

void BattleData::Load(ISerializer& s) {
  s.Align4();
  SessionId = s.GetUInt32("SessionId");
  // The raw seconds are taken over as stored, without SetMatchEndTime, since any 32-bit value is
  // already in range.
  _matchEndTime = s.GetUInt32("MatchEndTime");
  Tier = s.GetByte("Tier");
  s.StartObject("Variant");
  MatchSetting.Load(s);
  s.EndObject();
  s.StartObject("Players");
  for (int i = 0; i < MaxPlayers; ++i) {
    s.StartObject(PlayerKey(i));
    // Replaces the whole seat. An empty stored seat comes back as the all-zero record and so
    // clears a player left from an earlier load.
    Players[i] = BattlePlayerData::Load(s);
    s.EndObject();
  }
  s.EndObject();
  BattleKey = s.GetGuid("BattleKey");
  // Has no stored field, so it is reset here; otherwise a reused object would carry the flag of
  // its previous match.
  IsTest = false;
}

}  // namespace Korvane::Common::Core
