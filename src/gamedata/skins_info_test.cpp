// Tests of the skins catalog, the worn outfit and the mob items: catalogue order and variants, category
// errors, random outfits, outfit ids, hash, text, keyed form and perks.
#include "gamedata/skins_info.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "framework/errors.h"
#include "framework/random_manager.h"
#include "gamedata/mob_info.h"
#include "gamedata/mob_view_skin.h"
#include "messaging/binary_serializer.h"
#include "messaging/json_serializer.h"
#include "platform/log_output.h"

namespace Korvane::GDI {
namespace {

using Entities::MobViewSkinData;
using Entities::SkinInfo;
using Ids = std::vector<EntityType>;

// Order and duplicates of the raw numbers are kept, so a comparison with the result checks both
// the content and the order of a list.
Ids MakeIds(std::initializer_list<std::uint16_t> raw) {
  Ids ids;
  for (std::uint16_t r : raw) ids.emplace_back(r);
  return ids;
}

// The reference is taken before the pointer moves into the section. It stays valid when _types
// grows, because the vector moves only the owning pointers and not the skins themselves.
SkinInfo& AddSkin(SkinsGDInfoSection& section, std::uint16_t id) {
  auto skin = std::make_unique<SkinInfo>();
  skin->_id = EntityType(id);
  SkinInfo& ref = *skin;
  section._types.push_back(std::move(skin));
  return ref;
}

// A root holding only a skins section, made current by Init.
struct SkinTree {
  std::unique_ptr<GDInfo> root = std::make_unique<GDInfo>();
  // Not owned: points into root, so it is valid only as long as root keeps its section.
  SkinsGDInfoSection* skins;
  SkinTree() {
    root->_skins = std::make_unique<SkinsGDInfoSection>();
    skins = root->_skins.get();
  }
};

TEST(SkinsGDInfoSection, ListsAreInElementOrderAndVariantsFollowElementLo) {
  SkinsGDInfoSection s;
  // Added out of order on purpose, so that a list in section order would fail. In 0xD021 the digit
  // 0 after D selects the body category and 0x21 is the element byte.
  for (std::uint16_t id : {0xD003, 0xD021, 0xD001, 0xD102, 0xD500}) AddSkin(s, id);
  EXPECT_EQ(s.MobBodySkins(), MakeIds({0xD001, 0xD003, 0xD021}));
  // 0xD021 is missing here because the upper half of its element byte is 2; base skins have 0
  // there.
  EXPECT_EQ(s.GetBaseSkinsByCategory(ESkinCategory::Body), MakeIds({0xD001, 0xD003}));
  // A variant finds its whole family: 0xD001 and 0xD021 share the low digit 1, while 0xD003 does
  // not.
  EXPECT_EQ(s.GetAllSkinsByType(EntityType(0xD021)), MakeIds({0xD001, 0xD021}));
  EXPECT_EQ(s.GetAllSkinsByCategory(ESkinCategory::Heads), MakeIds({0xD102}));
  EXPECT_EQ(s.WeaponSkins(), MakeIds({0xD500}));
  EXPECT_TRUE(s.MobGlovesSkins().empty());
  EXPECT_EQ(SkinsGDInfoSection::GetBaseSkin(EntityType(0xD021)), EntityType(0xD001));
  // Only the low four bits of the element byte survive: 0xE5 becomes 0x05 and the category digit
  // stays.
  EXPECT_EQ(SkinsGDInfoSection::GetBaseSkin(EntityType(0xD0E5)), EntityType(0xD005));
  EXPECT_FALSE(SkinsGDInfoSection::IsBaseSkin(EntityType(0xD0E5)));
  EXPECT_TRUE(SkinsGDInfoSection::IsBaseSkin(EntityType(0xD005)));
  // Only the low digits are compared, 1 with 1, so a body skin and a head skin still match.
  EXPECT_TRUE(SkinsGDInfoSection::IsSubSkin(EntityType(0xD021), EntityType(0xD101)));
  EXPECT_FALSE(SkinsGDInfoSection::IsSubSkin(EntityType(0xD022), EntityType(0xD001)));
}

TEST(SkinsGDInfoSection, EqualElementBytesKeepSectionOrder) {
  SkinsGDInfoSection s;
  AddSkin(s, 0xD004)._name = "first";
  AddSkin(s, 0xD002);
  AddSkin(s, 0xD004)._name = "second";
  // Two skins with one id both stay in the list; sorting must not merge them.
  EXPECT_EQ(s.MobBodySkins(), MakeIds({0xD002, 0xD004, 0xD004}));
}

TEST(SkinsGDInfoSection, BadCategoriesNameTheirParameter) {
  SkinsGDInfoSection s;
  // Turns the expected exception into the name of its parameter. Any other exception type escapes
  // the lambda and fails the test.
  const auto paramOf = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const Lumora::ArgumentOutOfRangeException& e) {
      return e.ParamName();
    }
    return "no error";
  };
  // The categories run from 0 to 5, so 6 is the first value out of range.
  EXPECT_EQ(paramOf([&] { s.GetAllSkinsByCategory(static_cast<ESkinCategory>(6)); }), "skinCategory");
  EXPECT_EQ(paramOf([&] { s.GetBaseSkinsByCategory(static_cast<ESkinCategory>(200)); }), "skinCategory");
  // Here the category comes from the id, where the digit 6 is out of range, so the reported
  // parameter differs from the two calls above.
  EXPECT_EQ(paramOf([&] { s.GetAllSkinsByType(EntityType(0xD600)); }), "SubCategory");
  EXPECT_EQ(paramOf([] { MobViewSkinData().GetSkinTypeByCategory(static_cast<ESkinCategory>(6)); }),
            "category");
}

TEST(SkinsGDInfoSection, RandomOutfitForBotsSkipsDisabledSkins) {
  SkinsGDInfoSection s;
  AddSkin(s, 0xD007);
  // Both hats are closed to bots, which leaves a bot no hat to draw and the element 0 in that
  // place.
  AddSkin(s, 0xD201)._disableForBots = true;
  AddSkin(s, 0xD202)._disableForBots = true;
  AddSkin(s, 0xD509);
  bool sawHat = false;
  // One seed could pass by luck. Forty seeds check the bot outfit repeatedly and let the player
  // draw reach the second hat.
  for (int seed = 0; seed < 40; ++seed) {
    Lumora::Utils::RandomManager::SeedForTests(seed);
    const MobViewSkinData bot = s.GenerateRandomSkin(true);
    EXPECT_EQ(bot, MobViewSkinData(7, 0, 0, 0, 0, 9));
    const MobViewSkinData player = s.GenerateRandomSkin(false);
    EXPECT_TRUE(player.HatSkin == 1 || player.HatSkin == 2);
    sawHat = sawHat || player.HatSkin == 2;
  }
  EXPECT_TRUE(sawHat);
  // With no skins at all, every category falls back to element 0.
  EXPECT_EQ(SkinsGDInfoSection().GenerateRandomSkin(true), MobViewSkinData());
}

TEST(SkinsGDInfoSection, BotFilterRefusesForeignItems) {
  SkinsGDInfoSection s;
  auto foreign = std::make_unique<TypeInfo>();
  foreign->_id = EntityType(0xD001);
  s._types.push_back(std::move(foreign));
  // The bot filter needs a field of SkinInfo, so a plain TypeInfo fails the cast. The player draw
  // below skips that filter and accepts the same item.
  EXPECT_THROW(s.GenerateRandomSkin(true), std::bad_cast);
  EXPECT_EQ(s.GenerateRandomSkin(false).BodySkin, 1);
}

TEST(MobViewSkinData, IdsHashAndText) {
  const MobViewSkinData outfit(1, 2, 0, 0, 0, 3);
  EXPECT_EQ(outfit.HeadSkinEntityType(), EntityType(0xD102));
  EXPECT_EQ(outfit.WeaponSkinEntityType(), EntityType(0xD503));
  const std::array<EntityType, 6> skins = outfit.Skins();
  // An element of 0 still gives a full id, such as 0xD200 for the hat, and not None.
  EXPECT_EQ(Ids(skins.begin(), skins.end()), MakeIds({0xD001, 0xD102, 0xD200, 0xD300, 0xD400, 0xD503}));
  EXPECT_EQ(outfit.GetSkinTypeByCategory(ESkinCategory::Hats), EntityType(0xD200));
  EXPECT_EQ(outfit.ToString(), "{Body 1, head 2, hat 0, glasses 0, gloves 0, weapon 3}");

  EXPECT_EQ(MobViewSkinData().GetHashCode(), 0);
  // The same 1 hashes differently as body and as weapon, so the position counts. The exact values
  // are pinned, and any change to the mixing fails here.
  EXPECT_EQ(MobViewSkinData(1, 0, 0, 0, 0, 0).GetHashCode(), 472050141);
  EXPECT_EQ(MobViewSkinData(0, 0, 0, 0, 0, 1).GetHashCode(), 1);

  EXPECT_NE(MobViewSkinData(1, 2, 3, 4, 5, 6), MobViewSkinData(1, 2, 3, 4, 9, 6));
  EXPECT_TRUE(outfit.Equals(MobViewSkinData(1, 2, 0, 0, 0, 3)));
}

template <class S>
MobViewSkinData RoundTrip(const MobViewSkinData& outfit) {
  // The writer and the reader share this buffer, so it has to live until CreateAndLoad has
  // finished.
  alignas(8) std::array<std::uint8_t, 512> buffer{};
  S writer;
  writer.StartMessage(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  outfit.Save(writer);
  // The size returned here bounds the read; the unused rest of the 512 bytes is never offered to
  // the reader.
  const std::int32_t size = writer.WriteEnd(buffer.data(), true);
  S reader;
  reader.Read(buffer.data(), size);
  return MobViewSkinData::CreateAndLoad(reader);
}

TEST(MobViewSkinData, KeyedFormRoundTripsThroughSerializers) {
  // Covers 0 and 255, the two ends of a byte, and gives nearly every category its own value so
  // that swapped keys show up.
  const MobViewSkinData outfit(1, 250, 3, 0, 17, 255);
  EXPECT_EQ(RoundTrip<Lumora::AsyncApi::BinarySerializer>(outfit), outfit);
  EXPECT_EQ(RoundTrip<Lumora::AsyncApi::JsonSerializer>(outfit), outfit);
}

TEST(MobViewSkinData, PerksYieldOnePairPerCategory) {
  SkinTree t;
  // The default outfit wears element 0 everywhere, so each category needs such a skin to be found.
  for (std::uint16_t id : {0xD000, 0xD100, 0xD200, 0xD300, 0xD400, 0xD500}) AddSkin(*t.skins, id);
  SkinInfo& hat = AddSkin(*t.skins, 0xD203);
  hat._perk = EntityType(0x7005);
  hat._perkLevel = Perks::BuffLevel::Level2;
  // GetPerks receives no section and looks skins up in the current design data, so Init must run
  // first.
  t.root->Init();

  std::vector<MobViewSkinData::PerkPair> pairs;
  for (const auto& pair : MobViewSkinData().GetPerks()) pairs.push_back(pair);
  ASSERT_EQ(pairs.size(), 6u);
  for (const auto& [perk, level] : pairs) {
    EXPECT_EQ(perk, EntityType::None);
    // A skin that exists but has no perk reports BaseLevel; a missing skin reports Off, as checked
    // further down.
    EXPECT_EQ(level, Perks::BuffLevel::BaseLevel);
  }

  pairs.clear();
  for (const auto& pair : MobViewSkinData(0, 0, 3, 0, 0, 0).GetPerks()) pairs.push_back(pair);
  ASSERT_EQ(pairs.size(), 6u);
  // Index 2 is the hat, since pairs follow the order body, head, hat, glasses, gloves, weapon.
  EXPECT_EQ(pairs[2].first, EntityType(0x7005));
  EXPECT_EQ(pairs[2].second, Perks::BuffLevel::Level2);

  // A skin the design data lacks grants nothing instead of failing.
  Platform::LogCapture log;
  pairs.clear();
  for (const auto& pair : MobViewSkinData(9, 0, 0, 0, 0, 0).GetPerks()) pairs.push_back(pair);
  ASSERT_EQ(pairs.size(), 6u);
  EXPECT_EQ(pairs[0], (MobViewSkinData::PerkPair{EntityType::None, Perks::BuffLevel::Off}));
  EXPECT_TRUE(log.Contains("not found"));
}

TEST(TargetInfo, HeadHitKillMultipliesScore) {
  Entities::TargetInfo target;
  target.Score = -50;
  target.CriticalMult = 2;
  // The multiplier applies to negative scores too: -50 times 2 is -100. Without a head hit it is
  // ignored.
  EXPECT_EQ(target.KillScore(true), -100);
  EXPECT_EQ(target.KillScore(false), -50);
  target.Score = 33;
  target.CriticalMult = 1.5f;
  EXPECT_EQ(target.KillScore(true), 49);  // integer part of 49.5
}

}  // namespace
}  // namespace Korvane::GDI
