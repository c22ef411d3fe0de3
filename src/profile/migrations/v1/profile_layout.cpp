// Keyed stored form of profile layout 1's own records (stats with a total experience, sync, the arsenal
// of 16-bit slots). Thread of the profile load.
#include "profile/migrations/v1/profile_layout.h"

#include "messaging/serializer.h"
#include "profile/migrations/layout/keyed_io.h"
#include "profile/migrations/layout/old_layout_support.h"

namespace Korvane::Lobby::Core::Profile::Update::V1 {

namespace L = Layout;

// [SECTION] Stats

namespace {

// Each pair ties a stored key to its bit in Flags. Save and Load both walk this table, so a flag
// added here is written and read alike; bits without an entry are not stored.
constexpr std::pair<const char*, int> FlagKeys[5] = {{"hasNewLevel", StatsStore::HasNewLevelBit},
                                                     {"hasNewRank", StatsStore::HasNewRankBit},
                                                     {"hasNewLeague", StatsStore::HasNewLeagueBit},
                                                     {"tutorialCompleted", StatsStore::TutorialCompletedBit},
                                                     {"serverProfile", StatsStore::ServerProfileBit}};

// One key list serves both directions: Save passes a const record with a KeyedWriter, Load a
// mutable one with a KeyedReader. Key spellings such as "death" and "looses" belong to the stored
// form and must stay as they are, or old files no longer match.
template <class Io, class Self>
void StatsKeys(Io& io, Self& st) {
  io.Align4();
  io.U32("xp", st.InternalXp);
  io.U32("glory", st.InternalGlory);
  io.U32("kills", st.Kills);
  io.U32("death", st.Deaths);
  io.U32("wins", st.Wins);
  io.U32("looses", st.Looses);
  io.U32("shoots", st.Shoots);
  io.U32("hits", st.Hits);
  io.U32("headShots", st.HeadShots);
  io.U32("timeInGame", st.TimeInGame);
  // The version follows the ten 32-bit counters here, while layout 2 puts it first.
  io.Version("version", st.Version, LayoutVersion);
  io.U16("launchGame", st.LaunchGame);
  io.U16("maxVictorySeries", st.MaxVictorySeries);
  io.U16("currentVictorySeries", st.CurrentVictorySeries);
  io.U16("maxScoreInBattle", st.MaxScoreInBattle);
  io.U8("maxFragCount", st.MaxFragCount);
  io.U8("maxKillSeries", st.MaxKillSeries);
}

}  // namespace

void StatsStore::Save(ISerializer& s) const {
  L::KeyedWriter io(s);
  StatsKeys(io, *this);
  s.StartObject("flags");
  // The shift binds before the mask, so this tests a single bit: Flags 9 (binary 01001) writes
  // true for hasNewLevel and tutorialCompleted only.
  for (const auto& [key, bit] : FlagKeys) s.SetBoolean(key, (Flags >> bit & 1) != 0);
  s.EndObject();
}

void StatsStore::Load(ISerializer& s) {
  L::KeyedReader io(s);
  StatsKeys(io, *this);
  // The loop below can only set bits, so a record that is loaded again would keep its old flags
  // without this reset.
  Flags = 0;
  s.StartObject("flags");
  for (const auto& [key, bit] : FlagKeys)
    if (s.GetBoolean(key)) Flags = static_cast<std::uint8_t>(Flags | 1 << bit);
  s.EndObject();
}

// [SECTION] Sync

void SyncStore::Save(ISerializer& s) const {
  s.Align4();
  // The constant is written, not the Version member, which holds whatever number Load last read.
  s.SetUInt16("Version", LayoutVersion);
  s.Align4();
  s.SetUInt32("OfflineModeXp", OfflineModeXpPool);
  s.SetUInt32("LastResetDate", LastResetDate_Hours);
}

void SyncStore::Load(ISerializer& s) {
  s.Align4();
  Version = s.GetUInt16("Version");
  s.Align4();
  OfflineModeXpPool = s.GetUInt32("OfflineModeXp");
  LastResetDate_Hours = s.GetUInt32("LastResetDate");
  // These two are not in the file and stay 0 until Load runs; the defaulted operator== compares
  // them too.
  _resetTimeOffset = L::OfflineResetOffsetHours();
  _resetTimePeriod = L::OfflineResetPeriodHours();
}

// [SECTION] Arsenal

GDI::EntityType ArsenalStore::TempWeaponType() const {
  // Slot 0 keeps only the element byte, so the full type has to be looked up again from it.
  return GDI::EntityTypes::GetRangedWeaponType(TempWeaponElement());
}

void ArsenalStore::SetTempWeapon(GDI::EntityType type, std::uint8_t uses, bool seen) {
  // Element 12 with 5 uses, seen, packs as 0x0C | 0x0500 | 0x8000 = 0x850C. Uses keep seven bits,
  // so 130 would be stored as 2.
  _weapons[0] = static_cast<std::uint16_t>(type.Element() | (uses & 0x7F) << 8 | (seen ? 0x8000 : 0));
}

ArsenalStore::WeaponData ArsenalStore::Weapon(std::int32_t index) const {
  L::RequireIndex(index, 0, WeaponsCount - 1, "index", "Index out of range. must be in [1;60]");
  return WeaponData::FromRaw(_weapons[static_cast<std::size_t>(index)]);
}

std::uint8_t ArsenalStore::BodyArmor(std::int32_t index) const {
  // The array has four entries and entry 0 is stored too, but this accessor does not give it out.
  L::RequireIndex(index, 1, 3, "index");
  return _bodyArmors[static_cast<std::size_t>(index)];
}

std::uint8_t ArsenalStore::Glove(std::int32_t index) const {
  L::RequireIndex(index, 1, 3, "index");
  return _gloves[static_cast<std::size_t>(index)];
}

namespace {

// The number is the level slot inside WeaponData, not the position in the list: stockLevel comes
// third yet uses slot 6. Sorting by slot would change the order in which keys are written.
constexpr std::pair<const char*, int> LevelKeys[7] = {
    {"bodyLevel", 0},  {"scopeLevel", 1},    {"stockLevel", 6},  {"barrelLevel", 3},
    {"bipodLevel", 4}, {"magazineLevel", 5}, {"triggerLevel", 2}};

template <class Io, class Self>
void ArmourKeys(Io& io, Self& a) {
  io.Object("armors", [&] {
    for (int i = 0; i < 4; ++i) io.U8(L::IndexKey(i), a._bodyArmors[i]);
  });
  io.Object("gloves", [&] {
    for (int i = 0; i < 4; ++i) io.U8(L::IndexKey(i), a._gloves[i]);
  });
}

}  // namespace

void ArsenalStore::Save(ISerializer& s) const {
  s.Align2();
  s.SetUInt16("Version", LayoutVersion);
  s.StartObject("tempWeapon");
  s.SetUInt16("id", TempWeaponType().RawUid());
  s.SetBoolean("isSeen", TempWeaponSeen());
  s.SetByte("usesLeft", TempWeaponUses());
  s.EndObject();
  s.StartObject("weapons");
  // Starts at 1 because slot 0 was already written above, unpacked, as "tempWeapon".
  for (int i = 1; i < WeaponsCount; ++i) {
    const WeaponData data = WeaponData::FromRaw(_weapons[i]);
    s.StartObject(L::IndexKey(i));
    s.SetBoolean("isBought", data.IsBought());
    for (const auto& [key, slot] : LevelKeys) s.SetByte(key, data.Level(slot));
    s.EndObject();
  }
  s.EndObject();
  L::KeyedWriter io(s);
  ArmourKeys(io, *this);
}

void ArsenalStore::Load(ISerializer& s) {
  s.Align2();
  Version = s.GetUInt16("Version");
  _weapons[0] = 0;
  s.StartObject("tempWeapon");
  // The values go into locals first so that the reads follow the order Save wrote them; as call
  // arguments their order would be unspecified.
  const GDI::EntityType id = GDI::EntityType::FromUid(s.GetUInt16("id"));
  const bool seen = s.GetBoolean("isSeen");
  const std::uint8_t uses = s.GetByte("usesLeft");
  SetTempWeapon(id, uses, seen);
  s.EndObject();
  s.StartObject("weapons");
  for (int i = 1; i < WeaponsCount; ++i) {
    s.StartObject(L::IndexKey(i));
    // A fresh value for each slot, so nothing carries over from the weapon before.
    WeaponData data;
    data.SetIsBought(s.GetBoolean("isBought"));
    for (const auto& [key, slot] : LevelKeys) data.SetLevel(slot, s.GetByte(key));
    _weapons[i] = data.Raw();
    s.EndObject();
  }
  s.EndObject();
  L::KeyedReader io(s);
  ArmourKeys(io, *this);
}

}  // namespace Korvane::Lobby::Core::Profile::Update::V1
