// Tests of the battle hand-over records: buff list rules, checksums, match look-ups and the keyed layouts
// through the binary and JSON serializers.
#include "core/battle_data.h"

#include <gtest/gtest.h>

#include "core/battle_connect_data.h"
#include "core/battle_results.h"
#include "core/shipped_design_data_test.h"
#include "framework/errors.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_classes.h"
#include "gamedata/perks_section.h"
#include "gamedata/small_settings.h"
#include "messaging/binary_serializer.h"
#include "messaging/json_serializer.h"
#include "platform/log_output.h"

namespace Korvane::Common::Core {
namespace {

using Lumora::AsyncApi::BinarySerializer;
using Lumora::AsyncApi::JsonSerializer;

// Writes the record with one serializer kind and reads it back with a fresh one of the same kind.
template <typename Save, typename Load>
void BinaryRoundTrip(Save save, Load load) {
  // Both halves share this buffer, so the reader sees exactly what the writer left in it. A fresh
  // reader is used because no state of the writer may help the load along.
  std::vector<std::uint8_t> buffer(65528);
  BinarySerializer writer;
  writer.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  save(writer);
  // WriteEnd closes the message and returns its length. Only that length goes to the reader, not
  // the size of the whole buffer.
  const std::int32_t size = writer.WriteEnd(buffer.data(), true);
  BinarySerializer reader;
  reader.Read(buffer.data(), size);
  load(reader);
}

// JSON counterpart of BinaryRoundTrip. It also returns the text, so that a test can pin key names,
// key order and number forms that a round trip alone would not show. The callbacks take the
// serializer as auto&, which lets the same kind of lambda serve both helpers.
template <typename Save, typename Load>
std::string JsonRoundTrip(Save save, Load load) {
  JsonSerializer writer;
  writer.StartMessage();
  save(writer);
  const std::string text = writer.ToString(false);
  JsonSerializer reader;
  reader.Read(text);
  load(reader);
  return text;
}

// Shared sample whose numbers are repeated in the JSON and hash tests below; changing a value here
// means changing the expected numbers there too. It mixes filled armor pieces, a piece at level 0
// and one empty piece.
BattleCharacterData MakeCharacter() {
  BattleCharacterData character;
  character.EquipedWeapon =
      GDI::WeaponItem(GDI::EntityType(0x1103), GDI::WeaponData::FromRaw(0x05123456), false);
  character.SetArmor({GDI::EntityType(0x3001), 2}, {GDI::EntityType(0x3102), 3}, {GDI::EntityType(0x3203), 0},
                     {GDI::EntityType(), 0});
  AllBuffs buffs;
  buffs.AddBuff(5, BuffLevel::Level2);
  buffs.AddBuff(9, BuffLevel::BaseLevel);
  character.SetCharacterBuffs(buffs);
  return character;
}

// The binary form keeps one byte per character, so names that must survive it are Latin-1.
BattlePlayerData MakePlayer(std::uint64_t uid, std::string name = "Player One") {
  // Only slots 0 and 17 are filled, far apart, so a load that stops early or shifts the slots
  // fails the comparison.
  ConditionArray conditions{};
  conditions[0] = static_cast<EBattleCondition>(21);
  conditions[17] = static_cast<EBattleCondition>(30);
  // One of the optional texts is nullopt on purpose: a round trip has to bring it back as absent,
  // not as an empty text.
  return BattlePlayerData(std::move(name), uid, 12, MakeCharacter(), 150, 70, 12000, Consumables(3, 2, 1),
                          GDI::Entities::MobViewSkinData{1, 2, 0, 0, 0, 3}, conditions, 4,
                          Lumora::DateTime(637'000'000'000'000'000, Lumora::DateTimeKind::Utc), "1.2.3",
                          "sess", "install", "appkey", std::nullopt, "af-id", 77);
}

// Compares field by field, so a failure names the field that differs. The hash check at the end
// could not stand in for this, since the checksum leaves out several fields, among them the join
// time and the app version.
void ExpectSamePlayer(const BattlePlayerData& a, const BattlePlayerData& b) {
  EXPECT_EQ(a.UserId, b.UserId);
  EXPECT_EQ(a.JoinBattleTime, b.JoinBattleTime);
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.AppVersion, b.AppVersion);
  EXPECT_EQ(a.InstallId, b.InstallId);
  EXPECT_EQ(a.SessionKey, b.SessionKey);
  EXPECT_EQ(a.AppKey, b.AppKey);
  EXPECT_EQ(a.AdvertisingId, b.AdvertisingId);
  EXPECT_EQ(a.AppsflyerId, b.AppsflyerId);
  EXPECT_EQ(a.BattleNumber, b.BattleNumber);
  EXPECT_EQ(a.InterestedConditions, b.InterestedConditions);
  EXPECT_EQ(a.CharacterData, b.CharacterData);
  EXPECT_EQ(a.Health, b.Health);
  EXPECT_EQ(a.HardMoney, b.HardMoney);
  EXPECT_EQ(a.SoftMoney, b.SoftMoney);
  EXPECT_EQ(a.Consumables, b.Consumables);
  EXPECT_EQ(a.Skin, b.Skin);
  EXPECT_EQ(a.Level, b.Level);
  EXPECT_EQ(a.Rank, b.Rank);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
}

// [SECTION] AllBuffs

TEST(AllBuffs, KeepsTheHighestLevelPerElement) {
  AllBuffs buffs;
  buffs.AddBuff(5, BuffLevel::Level2);
  // A lower level for an element already in the list changes nothing; a higher one, as below,
  // replaces the level in the same slot.
  buffs.AddBuff(5, BuffLevel::Level1);
  EXPECT_EQ(buffs[0].Level, BuffLevel::Level2);
  buffs.AddBuff(5, BuffLevel::Level3);
  EXPECT_EQ(buffs[0].Level, BuffLevel::Level3);
  // Element 0 and level Off both mean "no buff", so neither call takes a slot and the count stays
  // at 1.
  buffs.AddBuff(0, BuffLevel::Level3);
  buffs.AddBuff(6, BuffLevel::Off);
  EXPECT_EQ(buffs.GetCount(), 1);
  const auto array = buffs.ToArray();
  ASSERT_EQ(array.size(), 1u);
  // The list is fed with the bare element number 5; the full type id 0x7005 is put together when
  // the buff is read out.
  EXPECT_EQ(array[0].Type.RawUid(), 0x7005);
  EXPECT_EQ(array[0].Level, BuffLevel::Level3);
}

TEST(AllBuffs, FullListLogsOnceAndDrops) {
  Platform::LogCapture capture;
  AllBuffs buffs;
  // Starts at 1 because element 0 would be ignored. Nineteen different elements meet 18 slots, so
  // only the last call finds the list full.
  for (int element = 1; element <= 19; ++element)
    buffs.AddBuff(static_cast<std::uint8_t>(element), BuffLevel::BaseLevel);
  EXPECT_EQ(buffs.GetCount(), 18);
  int logged = 0;
  // Counts exact matches instead of asking whether the line occurs, because the test is about the
  // message coming once and not repeatedly.
  for (const auto& line : capture.Messages()) logged += line == "Buff list is full, skipped" ? 1 : 0;
  EXPECT_EQ(logged, 1);
}

TEST(AllBuffs, BuildsFromSelectedBuffs) {
  std::vector<SelectedBuff> items;
  // Every third entry is Off: 3, 6, 9, 12, 15 and 18. Six of the 18 entries are therefore skipped
  // and 12 remain.
  for (int i = 1; i <= 18; ++i) {
    items.emplace_back(GDI::EntityType(static_cast<std::uint16_t>(0x7000 | i)),
                       i % 3 == 0 ? BuffLevel::Off : BuffLevel::Level1);
  }
  EXPECT_EQ(AllBuffs(&items).GetCount(), 12);
  // The limit applies to the length of the input, not to the filled buffs: only 13 of these 19
  // entries are filled, yet the constructor throws.
  items.emplace_back(GDI::EntityType(0x7013), BuffLevel::Level1);
  try {
    AllBuffs tooMany(&items);
    FAIL();
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    // The exception is caught by hand because its parameter name and the count in its text are
    // checked, which EXPECT_THROW cannot do.
    EXPECT_EQ(e.ParamName(), "items");
    EXPECT_NE(std::string(e.what()).find("Incorrect count of items 19"), std::string::npos);
  }
  EXPECT_THROW(AllBuffs(nullptr), Lumora::ArgumentNullException);
}

TEST(AllBuffs, HashShiftsEachFilledBuffByItsRank) {
  AllBuffs buffs;
  buffs.AddBuff(5, BuffLevel::Level2);     // (0x7005 ^ 3) << 0
  buffs.AddBuff(9, BuffLevel::BaseLevel);  // (0x7009 ^ 1) << 1
  // Worked out: 0x7005 ^ 3 is 0x7006, 0x7009 ^ 1 is 0x7008 and becomes 0xE010 after the shift by
  // one, and the two XOR to 0x9016.
  EXPECT_EQ(buffs.GetHashCode(), (0x7005 ^ 3) ^ ((0x7009 ^ 1) << 1));
  EXPECT_EQ(AllBuffs().GetHashCode(), 0);
}

// [SECTION] Character data

TEST(BattleCharacterData, SavesOnlyFilledBuffs) {
  BattleCharacterData character = MakeCharacter();
  JsonSerializer writer;
  writer.StartMessage();
  character.Save(writer);
  const auto& json = writer.Data();
  EXPECT_EQ(json["buffs_count"], 2);
  ASSERT_EQ(json["buffs"].size(), 2u);
  // The element is stored as the bare number 5, not as the id 0x7005, and Level2 is stored as the
  // number 3. Both are part of the format, so renumbering the levels would change the meaning of
  // saved data.
  EXPECT_EQ(json["buffs"][0]["buff_elem"], 5);
  EXPECT_EQ(json["buffs"][0]["buff_level"], 3);
  EXPECT_EQ(json["weaponType"], 0x1103);
  EXPECT_EQ(json["weaponData"], 0x05123456);
  EXPECT_EQ(json["armorGloveLevel"], 3);
}

TEST(BattleCharacterData, RefusesMoreBuffsThanTheListHolds) {
  JsonSerializer writer;
  writer.StartMessage();
  MakeCharacter().Save(writer);
  auto json = writer.Data();
  // The count is edited in the saved JSON because AddBuff drops what does not fit, so a list this
  // long cannot be built through the normal calls. The load has to refuse the count instead of
  // writing past the 18 slots.
  json["buffs_count"] = 200;
  JsonSerializer reader(json);
  EXPECT_THROW(BattleCharacterData::CreateAndLoad(reader), Lumora::FormatException);
}

TEST(BattleCharacterData, HashCombinesWeaponArmorAndBuffs) {
  const BattleCharacterData character = MakeCharacter();
  // Each armor piece enters as its type XOR its level shifted by 24 bits, so the level lands above
  // the 16-bit id: 0x3001 at level 2 gives 0x02003001. At level 0 just the id is left, and the
  // empty piece adds 0.
  const std::int32_t expected = character.CharacterBuffs().GetHashCode() ^
                                character.EquipedWeapon.GetHashCode() ^ (0x3001 ^ (2 << 24)) ^
                                (0x3102 ^ (3 << 24)) ^ 0x3203 ^ 0;
  EXPECT_EQ(character.GetHashCode(), expected);
}

TEST(AllBuffs, EnumeratesOnlyFilledSlotsInSlotOrder) {
  AllBuffs buffs;
  // The higher element goes in first, so the expected order tells slot order apart from an order
  // sorted by element.
  buffs.AddBuff(9, BuffLevel::BaseLevel);
  buffs.AddBuff(5, BuffLevel::Level2);
  const std::vector<SelectedBuff> expected{{GDI::EntityType(0x7009), BuffLevel::BaseLevel},
                                           {GDI::EntityType(0x7005), BuffLevel::Level2}};
  std::vector<SelectedBuff> walked;
  auto e = buffs.GetEnumerator();
  buffs.AddBuff(7, BuffLevel::Level1);  // the enumerator walks the list as it was
  while (e.MoveNext()) walked.push_back(e.Current());
  EXPECT_EQ(walked, expected);
  // Reset puts the enumerator before the first buff, so MoveNext has to be called again before
  // Current is read.
  e.Reset();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), expected[0]);

  // This loop starts after element 7 was added, so it sees three buffs where the older enumerator
  // saw two.
  std::vector<SelectedBuff> looped;
  for (const SelectedBuff& buff : buffs) looped.push_back(buff);
  EXPECT_EQ(looped, buffs.ToArray());
  EXPECT_EQ(looped.size(), 3u);
  // The two iterators come from two separate empty lists, so their equality cannot depend on
  // belonging to the same object.
  EXPECT_EQ(AllBuffs().begin(), AllBuffs().end());
  EXPECT_EQ(AllBuffs().ToString(), "empty");
  // Capacity is the first index past the end. The unfilled slots below it are not what this
  // checks.
  EXPECT_THROW((void)buffs[AllBuffs::Capacity], Lumora::IndexOutOfRangeException);
}

// [SECTION] Armor and equipment perks

using Piece = BattleCharacterData::TL;

// The perk ids yielded by GetEquipmentBuffs, with their levels.
std::vector<std::pair<std::uint16_t, BuffLevel>> EquipmentPerks(const BattleCharacterData& character,
                                                                bool getEmpty = false) {
  std::vector<std::pair<std::uint16_t, BuffLevel>> perks;
  for (const auto& [settings, level] : character.GetEquipmentBuffs(getEmpty)) {
    // A null settings pointer is recorded as a failure, and the check on the next line then keeps
    // the loop from dereferencing it, so the remaining perks are still collected.
    EXPECT_NE(settings, nullptr);
    if (settings) perks.emplace_back(settings->Type().RawUid(), level);
  }
  return perks;
}

// A small design-data root, current while it lives: the Arsenal 2.0 switch, armor pieces and perks.
class SmallDesignData {
 public:
  // Builds only the sections these tests need. Pieces and perks are added afterwards and Init
  // comes last, since it indexes what is in the tree at that moment.
  explicit SmallDesignData(bool arsenal2) {
    (void)GDI::DesignDataCatalogue();
    _root->_featureToggles = std::make_unique<GDI::FeatureTogglesGdInfoSection>();
    _root->_featureToggles->Arsenal_2_0 = arsenal2;
    _root->_equipment = std::make_unique<GDI::EquipmentsGdInfoSection>();
    _root->_perks = std::make_unique<GDI::Perks::PerksGdInfoSection>();
  }

  // In each row the second number is the access lock, which decides the perk level, and the third
  // is the armor value. A perk id of 0 means the piece has no perk in that place.
  GDI::EquipmentInfo& AddPiece(std::uint16_t id, std::vector<GDI::EquipmentInfo::UpgradeInfo> rows,
                               std::uint16_t perk1 = 0, std::uint16_t perk2 = 0) {
    auto piece = std::make_unique<GDI::EquipmentInfo>();
    piece->_id = GDI::EntityType(id);
    piece->_upgrades = std::move(rows);
    piece->Perk1 = GDI::EntityType(perk1);
    piece->Perk2 = GDI::EntityType(perk2);
    // Taken before the move, because piece is null afterwards. The item itself stays where it is
    // on the heap when ownership passes to the section, so the reference remains valid.
    GDI::EquipmentInfo& ref = *piece;
    _root->_equipment->_types.push_back(std::move(piece));
    return ref;
  }
  void AddPerk(std::uint16_t id, GDI::Perks::BuffKind kind) {
    auto perk = std::make_unique<BuffSettings>();
    perk->_id = GDI::EntityType(id);
    perk->Kind = kind;
    _root->_perks->_types.push_back(std::move(perk));
  }
  // Indexes the tree and makes it the current design data.
  void Init() { _root->Init(); }

 private:
  // Owns the whole tree that Init makes current, so this object has to outlive every look-up a
  // test makes.
  std::unique_ptr<GDI::GDInfo> _root = std::make_unique<GDI::GDInfo>();
};

// Clears the current design data for one test and puts the previous root back afterwards.
class NoDesignData {
 public:
  // The old root is only remembered, not owned. Restoring it in the destructor also covers a test
  // that leaves early through a failed ASSERT, so later tests find the design data they expect.
  NoDesignData() : _previous(GDI::GDInfo::Internal::InfoRef) { GDI::GDInfo::Internal::InfoRef = nullptr; }
  ~NoDesignData() { GDI::GDInfo::Internal::InfoRef = _previous; }
  // A copy would put the previous root back when it is destroyed, while the first object is still
  // meant to keep the data cleared.
  NoDesignData(const NoDesignData&) = delete;
  NoDesignData& operator=(const NoDesignData&) = delete;

 private:
  GDI::GDInfo* _previous;
};

TEST(BattleCharacterData, ArmorComesFromTheUpgradeRowOfEachPiece) {
  Testing::UseShippedDesignData();  // Arsenal 2.0 on: level L is row L
  struct Case {
    Piece Tl;
    std::uint16_t Armor;
  };
  const Case cases[] = {
      {{GDI::EntityType(0x3000), 10}, 400},  // element 0 counts while Arsenal 2.0 is on
      {{GDI::EntityType(0x3000), 0}, 0},    {{GDI::EntityType(0x3103), 4}, 150},
      {{GDI::EntityType(0x3201), 0}, 25},   {{GDI::EntityType(0x3302), 2}, 90},
      {{GDI::EntityType(0x3301), 99}, 100},  // past the table: the last row
      {{GDI::EntityType(), 7}, 0},
  };
  // All cases run even when one fails, so the piece and level are added to the message to tell
  // which it was.
  for (const Case& c : cases) {
    EXPECT_EQ(BattleCharacterData::GetArmorPartValue(c.Tl), c.Armor)
        << c.Tl.Type.ToString() << "/" << int(c.Tl.Level);
  }

  BattleCharacterData character;
  character.SetArmor({GDI::EntityType(0x3000), 10}, {GDI::EntityType(0x3103), 4},
                     {GDI::EntityType(0x3201), 0}, {GDI::EntityType(0x3302), 2});
  EXPECT_EQ(character.ArmorChestValue(), 400);
  EXPECT_EQ(character.ArmorGloveValue(), 150);
  EXPECT_EQ(character.ArmorPantsValue(), 25);
  EXPECT_EQ(character.ArmorHeadValue(), 90);
  // 400 + 150 + 25 + 90 = 665, one armor value from each of the four pieces.
  EXPECT_EQ(character.TotalArmorValue(), 665);
}

TEST(BattleCharacterData, ArmorWithArsenalOffAndSixteenBitCuts) {
  SmallDesignData data(false);
  // The row holds 500, not 0, so the 0 expected further down can only come from element 0 being
  // switched off.
  data.AddPiece(0x3000, {{0, 0, 500, 0}});
  data.AddPiece(0x3001, {{0, 0, 10, 0}, {0, 0, 70000, 0}});  // 70000 cuts to 4464
  // 40000 still fits into 16 bits, so these three pieces are not cut by themselves; only their sum
  // overflows.
  data.AddPiece(0x3101, {{0, 0, 40000, 0}});
  data.AddPiece(0x3201, {{0, 0, 40000, 0}});
  data.AddPiece(0x3301, {{0, 0, 40000, 0}});
  data.Init();

  // Older mapping: level 0 is the empty row, level L row L − 1.
  EXPECT_EQ(BattleCharacterData::GetArmorPartValue({GDI::EntityType(0x3000), 1}), 0);  // element 0: off
  EXPECT_EQ(BattleCharacterData::GetArmorPartValue({GDI::EntityType(0x3001), 0}), 0);
  // Level 1 reads the first row, 10, and level 2 the second, where 70000 − 65536 leaves 4464.
  EXPECT_EQ(BattleCharacterData::GetArmorPartValue({GDI::EntityType(0x3001), 1}), 10);
  EXPECT_EQ(BattleCharacterData::GetArmorPartValue({GDI::EntityType(0x3001), 2}), 4464);

  BattleCharacterData character;
  character.SetArmor({GDI::EntityType(0x3001), 2}, {GDI::EntityType(0x3101), 1}, {GDI::EntityType(0x3201), 1},
                     {GDI::EntityType(0x3301), 1});
  // 4464 + 120000 = 124464, which leaves 58928 in 16 bits. The total wraps around and is not held
  // at the maximum.
  EXPECT_EQ(character.TotalArmorValue(), static_cast<std::uint16_t>(4464 + 3 * 40000));
}

TEST(BattleCharacterData, ArmorLookUpFailuresAreClearErrors) {
  Testing::UseShippedDesignData();
  try {
    BattleCharacterData::GetArmorPartValue({GDI::EntityType(0x3055), 1});
    FAIL() << "an unknown piece has no armor to give";
  } catch (const Lumora::KeyNotFoundException& e) {
    // The text shows how an id is printed: 0x3055 becomes Wear:0:85, with the low byte 0x55
    // written in decimal.
    EXPECT_STREQ(e.what(), "[BattleCharacterData] - GetArmorPartValue: no equipment info for Wear:0:85");
  }
  // An id naming an item of another class (a perk) is no equipment either.
  EXPECT_THROW(BattleCharacterData::GetArmorPartValue({GDI::EntityType(0x7010), 1}),
               Lumora::KeyNotFoundException);

  // From here to the end of the test there is no design data. Everything above needs the shipped
  // data, so this object cannot move up.
  NoDesignData none;
  // An empty type yields 0 even without design data, whatever its level, whereas a real piece in
  // the same state throws.
  EXPECT_EQ(BattleCharacterData::GetArmorPartValue({GDI::EntityType(), 3}), 0);
  try {
    BattleCharacterData::GetArmorPartValue({GDI::EntityType(0x3001), 1});
    FAIL() << "armor needs the design data";
  } catch (const Lumora::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "[BattleCharacterData] - GetArmorPartValue: no design data is loaded");
  }
  // A new character wears four empty pieces, so neither its armor nor its perks need design data.
  BattleCharacterData character;
  EXPECT_EQ(character.TotalArmorValue(), 0);
  EXPECT_TRUE(EquipmentPerks(character).empty());
  // One real piece is enough to need the data. The helper walks the whole sequence, so an error
  // raised only while enumerating is caught here as well.
  character.SetArmor({GDI::EntityType(0x3000), 1}, {}, {}, {});
  EXPECT_THROW(EquipmentPerks(character), Lumora::InvalidOperationException);
}

TEST(BattleCharacterData, EquipmentBuffsOfTheShippedPieces) {
  Testing::UseShippedDesignData();
  BattleCharacterData character;
  // Perks 0x7010, none, 0x7016, 0x7020; tiers from access locks 20, 26, 10.
  character.SetArmor({GDI::EntityType(0x3000), 10}, {GDI::EntityType(0x3101), 2},
                     {GDI::EntityType(0x3203), 4}, {GDI::EntityType(0x3303), 0});
  // Four pieces give three entries, because the second piece has no perk. Locks 20 and 26 both
  // give Level1 and lock 10 gives BaseLevel; the order is that of the SetArmor arguments.
  const std::vector<std::pair<std::uint16_t, BuffLevel>> expected{
      {0x7010, BuffLevel::Level1}, {0x7016, BuffLevel::Level1}, {0x7020, BuffLevel::BaseLevel}};
  EXPECT_EQ(EquipmentPerks(character), expected);
  EXPECT_TRUE(EquipmentPerks(character, true).empty());

  // The enumerator itself: Reset starts over; Current is the perk's settings item.
  auto e = character.GetEquipmentBuffs(false).GetEnumerator();
  // Two steps move past the first perk, so finding it again after Reset shows a real restart and
  // not merely an enumerator that stood still.
  ASSERT_TRUE(e.MoveNext());
  ASSERT_TRUE(e.MoveNext());
  e.Reset();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current().first->Kind, GDI::Perks::BuffKind::Pass_HealthBoost);
}

TEST(BattleCharacterData, EquipmentBuffsSkipEmptyAndUnknownPerksAndCapTheLevel) {
  SmallDesignData data(true);
  data.AddPerk(0x7001, GDI::Perks::BuffKind::Active_HoldBreath);
  data.AddPerk(0x7002, GDI::Perks::BuffKind::Active_DeadlyShot);
  // With the switch on, level 1 reads the second row, whose lock is 150. The resulting tier 11
  // lies beyond the highest level, so Level5 is expected.
  data.AddPiece(0x3001, {{0, 0, 1, 0}, {0, 150, 1, 0}}, 0, 0x7001);  // tier 11 at level 1
  data.AddPiece(0x3101, {{0, 29, 1, 0}}, 0x7033, 0x7002);            // 0x7033 has no settings
  // Uses the same two perks as the pieces above, in the other order and at lock 0, to show that
  // repeated perks are not merged.
  data.AddPiece(0x3201, {{0, 0, 1, 0}}, 0x7002, 0x7001);
  data.Init();

  BattleCharacterData character;
  character.SetArmor({GDI::EntityType(0x3001), 1}, {GDI::EntityType(0x3101), 0}, {GDI::EntityType(0x3201), 0},
                     {GDI::EntityType(0x3399), 0});  // the head piece has no equipment info: no perks
  // The capture has to exist before the perks are walked, because the message about the unknown
  // perk is logged during that walk.
  Platform::LogCapture capture;
  // Read by piece: the first gives only its second perk, the next gives 0x7002 after skipping
  // 0x7033, the third gives both of its perks. 0x7001 and 0x7002 each appear twice, with different
  // levels.
  const std::vector<std::pair<std::uint16_t, BuffLevel>> expected{{0x7001, BuffLevel::Level5},
                                                                  {0x7002, BuffLevel::Level1},
                                                                  {0x7002, BuffLevel::BaseLevel},
                                                                  {0x7001, BuffLevel::BaseLevel}};
  EXPECT_EQ(EquipmentPerks(character), expected);
  EXPECT_TRUE(capture.Contains(
      "[BattleCharacterData] - GetEquipmentBuffs: perk Buff:0:51 of Wear:1:1 is not found in "
      "settings. Skipped"));
}

// [SECTION] Player data

TEST(BattlePlayerData, ChecksumCoversOnlyTheListedFields) {
  const BattlePlayerData base = MakePlayer(0x1234'5678'9ABC'DEF0);
  // Each change is made to a new copy of the base record, so the checks do not add up and each
  // answers for one field.
  auto changed = [&](auto change) {
    BattlePlayerData copy = base;
    change(copy);
    return copy.GetHashCode() != base.GetHashCode();
  };
  // The five fields checked first are outside the checksum, so a difference in them does not make
  // Load report a mismatch. Adding one of them to the hash would alter the stored "hash" value for
  // the same player.
  EXPECT_FALSE(changed([](BattlePlayerData& p) { p.JoinBattleTime = Lumora::DateTime(); }));
  EXPECT_FALSE(changed([](BattlePlayerData& p) { p.AppVersion = "9.9.9"; }));
  EXPECT_FALSE(changed([](BattlePlayerData& p) { p.BattleNumber = 1; }));
  EXPECT_FALSE(changed([](BattlePlayerData& p) { p.AdvertisingId = "ad"; }));
  EXPECT_FALSE(changed([](BattlePlayerData& p) { p.AppsflyerId = std::nullopt; }));
  EXPECT_TRUE(changed([](BattlePlayerData& p) { p.Rank = 5; }));
  EXPECT_TRUE(changed([](BattlePlayerData& p) { p.Name = "Other"; }));
  EXPECT_TRUE(changed([](BattlePlayerData& p) { p.AppKey = std::nullopt; }));
  EXPECT_TRUE(changed([](BattlePlayerData& p) {
    // SetArmor replaces all four pieces at once, so the other three are passed back unchanged and
    // only the level of the first goes from 2 to 3.
    p.CharacterData.SetArmor({GDI::EntityType(0x3001), 3}, p.CharacterData.ArmorGlove(),
                             p.CharacterData.ArmorPants(), p.CharacterData.ArmorHead());
  }));
}

TEST(BattlePlayerData, TextChecksumRunsOverUtf16CodeUnits) {
  // Each text enters as length << 16 XOR each UTF-16 unit << (index mod 16).
  auto onlyName = [](std::optional<std::string> name) {
    // A default record hashes to 0, so the result is the contribution of the name alone.
    BattlePlayerData p;
    p.Name = std::move(name);
    return p.GetHashCode();
  };
  EXPECT_EQ(onlyName(std::nullopt), 0);
  // An absent and an empty text both add 0, so the checksum cannot tell them apart; the field
  // comparison can.
  EXPECT_EQ(onlyName(""), 0);
  EXPECT_EQ(onlyName("A"), 0x00010041);
  // "é" is one UTF-16 unit (0x00E9), "😀" two (0xD83D 0xDE00).
  EXPECT_EQ(onlyName("\xC3\xA9"), (1 << 16) ^ 0xE9);
  // The length counted is 2 units, not the 4 bytes of the UTF-8 text. The result is 0x20000 ^
  // 0xD83D ^ 0x1BC00 = 0x3643D.
  EXPECT_EQ(onlyName("\xF0\x9F\x98\x80"), (2 << 16) ^ 0xD83D ^ (0xDE00 << 1));
}

TEST(BattlePlayerData, RoundTripsThroughBothSerializers) {
  // The top bits of the uid are set and its low digits are not zero, so passing it through a
  // signed or floating-point number on the way would show as a difference.
  const BattlePlayerData player = MakePlayer(0xFFFF'0000'1234'5678);
  BattlePlayerData back;
  BinaryRoundTrip([&](auto& s) { player.Save(s); }, [&](auto& s) { back = BattlePlayerData::Load(s); });
  ExpectSamePlayer(back, player);
  // This name contains characters beyond Latin-1, so it goes through JSON only; the binary form
  // could not bring it back.
  const BattlePlayerData unicode = MakePlayer(0xFFFF'0000'1234'5678, "Ünïcode 名前 😀");
  const std::string json =
      JsonRoundTrip([&](auto& s) { unicode.Save(s); }, [&](auto& s) { back = BattlePlayerData::Load(s); });
  ExpectSamePlayer(back, unicode);
  EXPECT_NE(json.find(R"("hash":)" + std::to_string(unicode.GetHashCode())), std::string::npos) << json;
}

TEST(BattlePlayerData, ChecksumMismatchIsLoggedAndTheRecordKept) {
  JsonSerializer writer;
  writer.StartMessage();
  MakePlayer(5).Save(writer);
  auto json = writer.Data();
  // The level is changed from 12 to 13 after saving, while the stored hash still belongs to 12.
  // Level is part of the checksum, so the load notices the difference.
  json["level"] = 13;
  Platform::LogCapture capture;
  JsonSerializer reader(json);
  const BattlePlayerData loaded = BattlePlayerData::Load(reader);
  // A mismatch is only logged: the caller gets the record with the altered level and no exception.
  EXPECT_EQ(loaded.Level, 13);
  EXPECT_TRUE(
      capture.Contains("[BattlePlayerData] - Load: [BattlePlayerData]-[Load] is failed. Stored hash "));
  EXPECT_TRUE(capture.Contains("Actual data: "));
}

TEST(BattlePlayerData, EmptySlotLoadsAsTheAllZeroRecord) {
  // Only the uid is 0; all other fields are filled as usual. The uid alone decides that a slot is
  // empty, and the rest of the record does not come back.
  BattlePlayerData empty = MakePlayer(0);
  JsonSerializer writer;
  writer.StartMessage();
  empty.Save(writer);
  JsonSerializer reader(writer.Data());
  const BattlePlayerData loaded = BattlePlayerData::Load(reader);
  ExpectSamePlayer(loaded, BattlePlayerData{});

  // Binary: an empty slot is stepped over whole, so the record after it still reads right.
  const BattlePlayerData next = MakePlayer(99);
  // The second record is the real check: it reads correctly only if loading the empty slot
  // consumed exactly the bytes that saving it produced.
  BattlePlayerData first, second;
  BinaryRoundTrip(
      [&](auto& s) {
        empty.Save(s);
        next.Save(s);
      },
      [&](auto& s) {
        first = BattlePlayerData::Load(s);
        second = BattlePlayerData::Load(s);
      });
  EXPECT_TRUE(first.IsEmpty());
  EXPECT_EQ(first.Name, std::nullopt);
  ExpectSamePlayer(second, next);
}

// [SECTION] Match data

TEST(BattleData, AddAndGetPlayers) {
  BattleData match;
  try {
    // A look-up before any player was added is an error, unlike a look-up of an unknown uid later
    // on, which returns an empty record.
    match.GetPlayer(7);
    FAIL();
  } catch (const Lumora::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "[MatchData]-[GetPlayer] Try to search for player 7 in uninitialized MatchData");
  }
  // Uids start at 1 because 0 marks an empty slot. Sixteen players fill the match, and the
  // seventeenth is left out without an exception.
  for (std::uint64_t uid = 1; uid <= 17; ++uid) match.AddPlayerData(MakePlayer(uid));
  EXPECT_EQ(match.Players[15].UserId, 16u);  // the 17th is dropped
  EXPECT_EQ(match.GetPlayer(16).UserId, 16u);
  EXPECT_TRUE(match.GetPlayer(17).IsEmpty());
  try {
    match.GetPlayer(0);
    FAIL();
  } catch (const Lumora::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "uid");
    EXPECT_STREQ(e.what(), "[MatchData]-[GetPlayer] Player uid is 0");
  }
}

TEST(BattleData, MatchEndTimeCountsSecondsFromTheReferencePoint) {
  BattleData match;
  // 90.999 seconds are stored as 90: the fraction is cut off, not rounded, so the time read back
  // can be up to a second earlier than the one set.
  match.SetMatchEndTime(UtcRefPoint() + std::chrono::seconds(90) + std::chrono::milliseconds(999));
  EXPECT_EQ(match._matchEndTime, 90u);
  EXPECT_EQ(match.MatchEndTime(), UtcRefPoint() + std::chrono::seconds(90));
  // Pins the reference point itself. Stored end times are offsets from it, so moving it would
  // shift the meaning of all saved values.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(UtcRefPoint().time_since_epoch()).count(),
            1577836800);
  // Outside what 32 bits of seconds hold: the nearest end, no wrap-around and no overflow.
  using Clock = std::chrono::system_clock;
  // The first value past the range is 1 << 32, since 32 bits end at 4294967295. For the smallest
  // time point, subtracting the reference point first would overflow, so the range has to be
  // settled without that subtraction.
  const std::pair<Clock::time_point, std::uint32_t> outside[] = {
      {UtcRefPoint() - std::chrono::seconds(1), 0u},
      {Clock::time_point::min(), 0u},
      {UtcRefPoint() + std::chrono::seconds(std::int64_t{1} << 32), UINT32_MAX},
      {Clock::time_point::max(), UINT32_MAX},
  };
  for (const auto& [time, expected] : outside) {
    match.SetMatchEndTime(time);
    EXPECT_EQ(match._matchEndTime, expected);
  }
}

TEST(BattleData, JsonLayoutRoundTrips) {
  Testing::UseShippedDesignData();  // the match setting resolves its match while loading
  BattleData match;
  match.SessionId = 4711;
  match._matchEndTime = 123456;
  match.Tier = 5;
  match.IsTest = true;
  match.MatchSetting = GameSpecific::GDI::Matches::BattleMatchSetting(
      GDI::EntityType(0xC003), 2, GDI::Matches::MatchInfo::EMapAppearance::Night);
  match.BattleKey = Lumora::Guid::FromFields(0xA1B2C3D4, 0x1122, 0x3344, {9, 8, 7, 6, 5, 4, 3, 2});
  match.AddPlayerData(MakePlayer(1001));
  match.AddPlayerData(MakePlayer(1002));

  BattleData back;
  const std::string json = JsonRoundTrip([&](auto& s) { match.Save(s); }, [&](auto& s) { back.Load(s); });
  // rfind with position 0 tests whether the text starts with this string, which pins the names and
  // the order of the first keys. The match id 0xC003 appears as 49155 and Night as 1.
  EXPECT_EQ(json.rfind(R"({"SessionId":4711,"MatchEndTime":123456,"Tier":5,"Variant":{"MatchId":49155,)"
                       R"("SettingIndex":2,"Appearance":1},"Players":{"player_01":{"uid":1001,)",
                       0),
            0u)
      << json;
  // Unused slots are written too: two players were added, yet the text still has a sixteenth entry
  // with uid 0.
  EXPECT_NE(json.find(R"("player_16":{"uid":0,)"), std::string::npos);
  EXPECT_NE(json.find(R"("BattleKey":"a1b2c3d4-1122-3344-0908-070605040302"})"), std::string::npos) << json;
  EXPECT_EQ(back.SessionId, 4711u);
  EXPECT_EQ(back._matchEndTime, 123456u);
  EXPECT_EQ(back.Tier, 5);
  EXPECT_FALSE(back.IsTest);  // not stored
  EXPECT_EQ(back.MatchSetting, match.MatchSetting);
  EXPECT_EQ(back.BattleKey, match.BattleKey);
  // Runs over all slots and not just the two filled ones, so the empty ones have to come back as
  // default records.
  for (int i = 0; i < BattleData::MaxPlayers; ++i) ExpectSamePlayer(back.Players[i], match.Players[i]);
}

// [SECTION] Connect data and results

TEST(BattleConnectData, RoundTripKeepsAllButTheUid) {
  BattleConnectData data;
  data.Host = "bs.example";
  data.Port = 9004;
  data.MatchId = 0xC001;
  data.SessionId = 77;
  data.Uid = 123;
  data.Mode = GDI::EGameMode::Duel;
  data.BattleKey = Lumora::Guid::FromFields(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11});
  BattleConnectData expected = data;
  // The uid is not stored, so the loaded record has 0 there while all other fields match.
  expected.Uid = 0;
  BattleConnectData back;
  BinaryRoundTrip([&](auto& s) { data.Save(s); },
                  [&](auto& s) { back = BattleConnectData::CreateAndLoad(s); });
  EXPECT_EQ(back, expected);
  const std::string json = JsonRoundTrip([&](auto& s) { data.Save(s); },
                                         [&](auto& s) { back = BattleConnectData::CreateAndLoad(s); });
  EXPECT_EQ(back, expected);
  EXPECT_EQ(json.rfind(R"({"Session":77,"Port":9004,"MatchId":49153,"BattleKey":)", 0), 0u) << json;
  EXPECT_EQ(BattleConnectData::HostStartData, BattleConnectData{});
}

// The fields set here are not zero as long as playerId is not, so a field lost on the way comes
// back as 0 and fails the comparison. The id is a parameter because Save writes only a short head
// when it is 0.
BattleResults MakeResults(std::uint16_t playerId) {
  BattleResults r;
  r.Version = 7;
  r.MatchId = 0xC002;
  r.Appearance = GDI::Matches::MatchInfo::EMapAppearance::Night;
  r.BattleKey = Lumora::Guid::FromFields(10, 11, 12, {1, 1, 1, 1, 1, 1, 1, 1});
  r.AdvertisingId = Lumora::Guid::FromFields(20, 21, 22, {2, 2, 2, 2, 2, 2, 2, 2});
  r.SessionId = Lumora::Guid::FromFields(30, 31, 32, {3, 3, 3, 3, 3, 3, 3, 3});
  r.AppKey = Lumora::Guid::FromFields(40, 41, 42, {4, 4, 4, 4, 4, 4, 4, 4});
  r.InstallId = Lumora::Guid::FromFields(50, 51, 52, {5, 5, 5, 5, 5, 5, 5, 5});
  r.AppVersion = {1, 24, 301};
  r.AppsflyerId = "af";
  r.PlayerId = playerId;
  r.PlayingSessionId = 99;
  // The negative second value, the glory points, checks that the sign survives.
  r.Reward = {1500, -3, true, true};
  r.BattleScore = 420;
  r.BattleScorePrivate = 500;
  r.HardMoneySpend = 2;
  r.SoftMoneySpend = 300;
  r.WinState = BattleResults::EWinState::Win;
  r.MedKits = 1;
  r.CoverPiercing = 4;
  r.Kills = 9;
  r.Deaths = 2;
  r.MaxKillSeries = 5;
  r.Place = 1;
  r.Shoots = 60;
  r.Hits = 40;
  r.HeadShots = 12;
  // Each slot gets its own value, starting at 1 for the conditions, so swapped, shifted or missing
  // slots are noticed.
  for (int i = 0; i < 18; ++i) {
    r.InterestedConditions[i] = static_cast<EBattleCondition>(i + 1);
    r.ConditionCounters[i] = static_cast<std::uint16_t>(100 + i);
  }
  for (int i = 0; i < 10; ++i) r.MatchCounters[i] = static_cast<std::uint16_t>(1000 + i);
  return r;
}

TEST(BattleResults, RoundTripsWithoutTheUnstoredFields) {
  const BattleResults results = MakeResults(0x0123);
  BattleResults expected = results;
  // The three fields reset here do not survive saving. Version does have a key in the JSON, but 0
  // is written there although the record holds 7.
  expected.Version = 0;
  expected.BattleScorePrivate = 0;
  expected.Reward.IsNoEmptySlot = false;
  BattleResults back;
  BinaryRoundTrip([&](auto& s) { results.Save(s); },
                  [&](auto& s) { back = BattleResults::CreateAndLoad(s); });
  EXPECT_EQ(back, expected);
  const std::string json = JsonRoundTrip([&](auto& s) { results.Save(s); },
                                         [&](auto& s) { back = BattleResults::CreateAndLoad(s); });
  EXPECT_EQ(back, expected);
  EXPECT_EQ(json.rfind(R"({"Version":0,"Id":291,"PlayingSessionId":99,)", 0), 0u) << json;
  // CoverPiercing is stored under the key "AmmoKits", which is where the 4 comes from; the other 4
  // is the number of the Win state.
  EXPECT_NE(json.find(R"("AmmoKits":4,"WinState":4,"Place":1,"Appearance":1,)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("GloryPoints":-3,"IsOfflineMatch":1})"), std::string::npos) << json;
}

TEST(BattleResults, WithoutAPlayerOnlyTheHeadIsWritten) {
  const BattleResults results = MakeResults(0);
  JsonSerializer writer;
  writer.StartMessage();
  results.Save(writer);
  std::vector<std::string> keys;
  for (const auto& [key, value] : writer.Data().items()) keys.push_back(key);
  // The keys are compared in the order they were written, so this pins the layout of the head and
  // not just its contents.
  EXPECT_EQ(keys, (std::vector<std::string>{"Version", "Id", "PlayingSessionId", "BattleKey"}));

  BattleResults back;
  BinaryRoundTrip([&](auto& s) { results.Save(s); },
                  [&](auto& s) { back = BattleResults::CreateAndLoad(s); });
  // Only the session number and the battle key differ from a default record; everything else in
  // the source record was left out when saving.
  BattleResults expected;
  expected.PlayingSessionId = 99;
  expected.BattleKey = results.BattleKey;
  EXPECT_EQ(back, expected);

  // Loaded into a record that was in use: what is not in the data, or never stored, is 0 again.
  BattleResults reused = MakeResults(7);
  BinaryRoundTrip([&](auto& s) { results.Save(s); }, [&](auto& s) { reused.Load(s); });
  EXPECT_EQ(reused, expected);
  // Now the data holds a full record. The private score and the slot flag are still cleared,
  // because Load resets what the data never contains instead of leaving the old values in place.
  reused = MakeResults(7);
  BinaryRoundTrip([&](auto& s) { MakeResults(7).Save(s); }, [&](auto& s) { reused.Load(s); });
  EXPECT_EQ(reused.BattleScorePrivate, 0);
  EXPECT_FALSE(reused.Reward.IsNoEmptySlot);
}

}  // namespace
}  // namespace Korvane::Common::Core
