// Tests of entity type ids: bit fields, builders, text forms and resolution through the current root.
#include "gamedata/entity_type.h"

#include <gtest/gtest.h>

#include "gamedata/gd_info.h"
#include "platform/log_output.h"

namespace Korvane::GDI {
namespace {

// Lines of the design-data code (the logger's own start-up line is left out).
std::vector<std::string> GdLines(const Platform::LogCapture& log) {
  std::vector<std::string> lines;
  // With position 0, rfind can match only at the very start, so messages that begin with the tag
  // are dropped and ones that merely contain it further on are kept.
  for (auto& m : log.Messages())
    if (m.rfind("[Debug]", 0) != 0) lines.push_back(m);
  return lines;
}

TEST(EntityType, BitFieldsOfKindSubcategoryAndElement) {
  // The kind fills the top four bits, the subcategory the next four and the element the low byte,
  // so 1, 1 and 3 give 0x1103.
  const EntityType id(EnityKind::Weapon, 1, 3);
  EXPECT_EQ(id.RawUid(), 0x1103);
  EXPECT_EQ(id.Category(), EnityKind::Weapon);
  EXPECT_EQ(id.SubCategory(), 1);
  EXPECT_EQ(id.Element(), 3);
  EXPECT_EQ(id.ElementLo(), 3);
  EXPECT_EQ(id.ElementHi(), 0);

  // The element byte splits again into three high bits and five low bits. 0xE5 is 111 00101, hence
  // 7 and 5. Setting the high part to 2 gives 010 00101 = 0x45, then the low part to 31 gives 010
  // 11111 = 0x5F; each setter has to leave the other part alone.
  EntityType e(0xE5);
  EXPECT_EQ(e.ElementLo(), 5);
  EXPECT_EQ(e.ElementHi(), 7);
  e.SetElementHi(2);
  EXPECT_EQ(e.RawUid(), 0x45);
  e.SetElementLo(31);
  EXPECT_EQ(e.RawUid(), 0x5F);
  EntityType::SetElement(e, 0xAB);
  EXPECT_EQ(e.RawUid(), 0xAB);
  // Element 0x23 has 1 in its three high bits and element 0x03 has 0, so only the second one
  // matches Sniper.
  EXPECT_TRUE(EntityType(0x1123).IsElementCategory(RangedWeaponKind::Sniper) == false);
  EXPECT_TRUE(EntityType(0x1103).IsElementCategory(RangedWeaponKind::Sniper));
  EXPECT_EQ(EntityType(0x1103).GetSubCategory<ToolKind>(), ToolKind::Ranged);
}

TEST(EntityType, FixedBuilders) {
  using namespace EntityTypes;
  // FromUid swaps the top four bits for the given kind and keeps the other twelve, so 0xF1FF
  // becomes 0xD1FF. In the rows below, resources and currencies share subcategory 0 of their kind,
  // while bots sit in subcategory 1.
  const std::pair<EntityType, std::uint16_t> cases[] = {
      {EntityType::FromUid(EnityKind::Skin, 0xF1FF), 0xD1FF},
      {GetArmorType(EWear::ArmorBots, 2), 0x3A02},
      {GetSkinType(ESkinCategory::Weapon, 7), 0xD507},
      {GetMobType(EMobCategory::Targets, 1), 0x6801},
      {GetBlockType(BlockKind::Bedrock), 0x00FF},
      {GetToolType(ToolKind::Throwing, 2), 0x1402},
      {GetRangedWeaponType(RangedWeaponKind::Sniper, 9), 0x1109},
      {GetAmmoType(4), 0x2004},
      {GetBlockObjectType(WorldObjectCategory::Turrets, 1), 0x4301},
      {GetConsumableType(3), 0x5003},
      {GetMapType(2), 0x8002},
      {GetLootType(5), 0xB005},
      {GetResourceType(EResource::SkinCharacter), 0xF01F},
      {GetResourceType(ECurrency::CardsSkin), 0xF011},
      {GetBotType(6), 0xF106},
  };
  for (const auto& [id, raw] : cases) EXPECT_EQ(id.RawUid(), raw) << std::hex << raw;
}

TEST(EntityType, TextFormsAndKeys) {
  const EntityType weapon(0x1103);
  EXPECT_EQ(weapon.ToString(), "Weapon:1:3");
  EXPECT_EQ(weapon.ToStringEx(), "Weapon:Ranged:3");
  EXPECT_EQ(weapon.LocalizeNameKey(), "!GDInfo/Weapon:1:3/Name");
  EXPECT_EQ(weapon.LocalizeDescriptionKey(), "!GDInfo/Weapon:1:3/Description");
  EXPECT_EQ(weapon.ToLocaleString("Short"), "Weapon:1:3/Short");
  EXPECT_EQ(EntityType::None.ToString(), "Block:0:0");
  // A kind value without a name is written as its number instead of failing.
  EXPECT_EQ(EntityType(EnityKind(10), 0, 5).ToString(), "10:0:5");
  const EntityType consumable(0x5203);
  // Without a subcategory enumeration for the kind, the extended text falls back to the number.
  EXPECT_FALSE(consumable.GetSubcategoryEnum().has_value());
  EXPECT_EQ(consumable.ToStringEx(), "Consumable:2:3");
  EXPECT_EQ(EntityType(0x3700).ToStringEx(), "Wear:7:0");  // no EWear member 7
  ASSERT_TRUE(EntityType(0x3A00).GetSubcategoryEnum().has_value());
  EXPECT_EQ(EntityType(0x3A00).GetSubcategoryEnum()->ToString(), "ArmorBots");
  EXPECT_EQ(std::hash<EntityType>{}(weapon), 0x1103u);
}

TEST(EntityType, ResolvesAgainstTheCurrentRoot) {
  auto root = std::make_unique<GDInfo>();
  root->_bots = std::make_unique<GdInfoSection>();
  auto bot = std::make_unique<TypeInfo>();
  bot->_id = EntityTypes::GetBotType(1);
  // The raw pointer is taken before the move, because the unique_ptr is null afterwards; the
  // section keeps the object alive for the comparisons below.
  const TypeInfo* botPtr = bot.get();
  root->_bots->_types.push_back(std::move(bot));
  root->Init();

  // The capture starts after Init, so the counts below concern the lookups.
  Platform::LogCapture log;
  EXPECT_EQ(EntityTypes::GetBotType(1).Info(), botPtr);
  EXPECT_EQ(EntityTypes::GetBotType(1).TypedInfo<TypeInfo>(), botPtr);
  // A found entry of another type raises bad_cast; it is not reported as null.
  EXPECT_THROW(EntityTypes::GetBotType(1).TypedInfo<ThrowTypeInfo>(), std::bad_cast);
  EXPECT_TRUE(EntityType::None.Exists());
  EXPECT_EQ(EntityType::None.Info(), nullptr);
  EXPECT_EQ(GdLines(log).size(), 0u);
  // None counted as existing and logged nothing, while an unknown id does not exist. Exists and
  // Info together may add just one line.
  EXPECT_FALSE(EntityType(0x1103).Exists());
  EXPECT_EQ(EntityType(0x1103).Info(), nullptr);
  ASSERT_EQ(GdLines(log).size(), 1u) << ::testing::PrintToString(GdLines(log));
  EXPECT_EQ(GdLines(log)[0], "[GDInfo] - Get: Weapon:1:3 not found! return null");
}

}  // namespace
}  // namespace Korvane::GDI
