// Tests of the shipped design data's skins, mobs, maps, battle settings, small settings and bots: the
// built-in text loads through the importer and every id these sections name resolves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "gamedata/battle_info.h"
#include "gamedata/bot_settings.h"
#include "gamedata/gd_classes.h"
#include "gamedata/gd_info.h"
#include "gamedata/map_info.h"
#include "gamedata/mob_info.h"
#include "gamedata/mob_view_skin.h"
#include "gamedata/perk_settings.h"
#include "gamedata/perks_section.h"
#include "gamedata/server_settings.h"
#include "gamedata/skins_info.h"
#include "gamedata/small_settings.h"
#include "platform/folders.h"
#include "platform/log_output.h"

namespace Korvane::GDI {
namespace {

// Loads the shipped _GDInfo.json once for the suite and checks that the sections read here are
// filled and that the ids they name lead to items of the right class. The parsed tree sits in the
// static _root, which the tests share and only read. SetUp makes that tree the current root again
// before a test body runs. Most cross-references go through Resolve, which reports a missing or
// wrongly typed item itself, so a caller may ignore its result.
class ShippedContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(std::filesystem::path(Platform::Folders::ResourcesPath()) / "_GDInfo.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Platform::Object*> created;
    auto object = ServerSettings::ServerSettingsImporter::Load(text.str(), DesignDataCatalogue(), created);
    // A root object of another class makes the cast give null, and the assertion below then leaves
    // this function before Init is called.
    _root.reset(dynamic_cast<GDInfo*>(object.release()));
    ASSERT_NE(_root, nullptr);
    _root->Init();
  }
  // Frees the tree when the suite ends; as a static member it would otherwise live until the
  // program exits.
  static void TearDownTestSuite() { _root.reset(); }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests use _root without
    // checking it again.
    ASSERT_NE(_root, nullptr);
    _root->Init();  // current root again (other suites may have made their own)
  }

  // The id resolves to an item of class T (logged failures are test failures).
  template <class T>
  static const T* Resolve(EntityType id) {
    const TypeInfo* item = _root->Get(id);
    EXPECT_NE(item, nullptr) << id.ToString();
    const T* typed = dynamic_cast<const T*>(item);
    // A missing item has already failed the check above, so it passes here and one bad id gives
    // one failure. Null comes back both for a missing item and for one of another class.
    EXPECT_TRUE(item == nullptr || typed != nullptr) << id.ToString();
    return typed;
  }

  // Static because GoogleTest builds a new fixture object for each test, while the parsed text is
  // to be loaded only once.
  static inline std::unique_ptr<GDInfo> _root;
};

TEST_F(ShippedContent, SkinsCoverEveryCategoryAndTheirPerksResolve) {
  const SkinsGDInfoSection* skins = _root->Skins();
  ASSERT_NE(skins, nullptr);
  for (std::uint8_t category = 0; category < 6; ++category) {
    const auto base = skins->GetBaseSkinsByCategory(static_cast<ESkinCategory>(category));
    // The cast to int prints the category as a number; a std::uint8_t would be streamed as a
    // character.
    EXPECT_GE(base.size(), 3u) << int(category);
    // Element 0 of every category exists: the default outfit names it.
    Resolve<Entities::SkinInfo>(EntityTypes::GetSkinType(static_cast<ESkinCategory>(category), 0));
  }
  for (const auto& item : skins->Types()) {
    const auto* skin = dynamic_cast<const Entities::SkinInfo*>(item.get());
    // Fatal, because the lines below dereference skin.
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->Type().Category(), EnityKind::Skin);
    // A skin may have no perk; None is not looked up.
    if (skin->Perk() != EntityType::None) {
      // Asked for as plain TypeInfo, so a perk of whatever class is accepted here; the category
      // check below then demands a Buff. The null test there keeps an unresolved id from being
      // dereferenced.
      const TypeInfo* perk = Resolve<TypeInfo>(skin->Perk());
      EXPECT_TRUE(perk && perk->Type().Category() == EnityKind::Buff) << skin->Perk().ToString();
    }
  }
  // Random outfits only name skins the design data holds, so their perks can always be read.
  Platform::LogCapture log;
  // Twenty rounds for bots and for humans make 40 random outfits. The perk pairs are thrown away:
  // the loop runs only so that a failed lookup can reach the captured log.
  for (int i = 0; i < 20; ++i)
    for (bool forBot : {true, false})
      for (const auto& pair : skins->GenerateRandomSkin(forBot).GetPerks()) (void)pair;
  EXPECT_FALSE(log.Contains("not found"));
}

TEST_F(ShippedContent, MapsCoverEveryModeAndNameRealBots) {
  const MapsGdInfoSection* maps = _root->Maps();
  ASSERT_NE(maps, nullptr);
  // Gathers the modes of all maps and tiers, so one tier of one map is enough to cover a mode.
  std::set<EGameMode> modes;
  for (const auto& item : maps->Types()) {
    const auto* map = dynamic_cast<const MapInfo*>(item.get());
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->MapScene().empty());
    EXPECT_GE(map->Type().Element(), 1);
    EXPECT_LE(map->Type().Element(), 4);  // the elements that have a quest location
    // One settings entry for each of the seven player tiers, 0-6.
    ASSERT_EQ(map->PerTierSettings.size(), 7u);
    for (const auto& tier : map->PerTierSettings) {
      for (EGameMode mode : tier.GetDifficulty().Mode) modes.insert(mode);
      for (const AI::ProbableBot& bot : tier.GetDifficulty().BotTypes)
        EXPECT_NE(Resolve<AI::BotInfo>(bot.BotType), nullptr);
    }
  }
  // A missing mode is reported by its number, and the loop goes on to the rest.
  for (EGameMode mode :
       {EGameMode::DeathMatch, EGameMode::TeamDeathMatch, EGameMode::Duel, EGameMode::ScoredDeathMatch,
        EGameMode::ScoredTeamDeathMatch, EGameMode::DeathMatchLastStand, EGameMode::PveMobWaves,
        EGameMode::PveShootTargets, EGameMode::RoyalSandbox})
    EXPECT_TRUE(modes.contains(mode)) << static_cast<int>(mode);
}

TEST_F(ShippedContent, BattleSettingsMobsAndBotsAreComplete) {
  const BattleInfo* battle = _root->BattleInfo();
  ASSERT_NE(battle, nullptr);
  // Tiers outside 0-6 would be clamped to an end and check the same entry twice. Null means that
  // the array is too short or that the tier's entry is empty.
  for (int tier = 0; tier < 7; ++tier) {
    EXPECT_NE(battle->GetAimHelperSettings(tier), nullptr);
    EXPECT_NE(battle->GetRadarSettings(tier), nullptr);
  }
  EXPECT_GE(battle->HumanMovementCooldown, 1);
  EXPECT_LE(battle->BotMovementCooldown, 30);

  const MobsGdInfoSection* mobs = _root->Mobs();
  ASSERT_NE(mobs, nullptr);
  // Element 0 of these two mob categories has to exist, each with its own class.
  Resolve<Entities::CreatureInfo>(EntityTypes::GetMobType(EMobCategory::Heroes, 0));
  Resolve<Entities::TargetInfo>(EntityTypes::GetMobType(EMobCategory::Targets, 0));
  EXPECT_GT(mobs->Common().K_HeadDamage, 1.0f);

  ASSERT_NE(_root->Bots(), nullptr);
  EXPECT_GE(_root->Bots()->Types().size(), 3u);
  for (const auto& item : _root->Bots()->Types()) {
    const auto* bot = dynamic_cast<const AI::BotInfo*>(item.get());
    ASSERT_NE(bot, nullptr);
    // The high byte of a bot's raw id is fixed and the low byte is free: 0xF102 & 0xFF00 gives
    // 0xF100, while 0xF202 would give 0xF200 and fail.
    EXPECT_EQ(bot->Type().RawUid() & 0xFF00, 0xF100);
    EXPECT_NE(bot->Brain, nullptr);
  }
  ASSERT_NE(_root->BotProgression(), nullptr);
  // Pins an exact value of the shipped data, so a change of that value there has to be made here
  // as well.
  EXPECT_EQ(_root->BotProgression()->GetSvdDamagePercentFor(6), Vector2Record(170, 190));
}

// The concentration perk slows the game: the time scale is 1 over its multiplier, so every level's
// multiplier is above 1 (a multiplier below 1 would run the battle faster while the perk is on).
TEST_F(ShippedContent, EveryConcentrationLevelSlowsTheGame) {
  const auto* perks = _root->Perks();
  ASSERT_NE(perks, nullptr);
  int found = 0;
  for (const auto& item : perks->Types()) {
    const auto* perk = dynamic_cast<const Perks::Active::ConcentrationPerkSettings*>(item.get());
    // The section mixes perk classes; the others are passed over.
    if (perk == nullptr) continue;
    ++found;
    using Perks::BuffLevel;
    for (BuffLevel level : {BuffLevel::BaseLevel, BuffLevel::Level1, BuffLevel::Level2, BuffLevel::Level3,
                            BuffLevel::Level4, BuffLevel::Level5}) {
      const auto* params = perk->GetParams(level);
      // Fatal, because the next check reads through params.
      ASSERT_NE(params, nullptr) << static_cast<int>(level);
      // Strictly above 1: a multiplier of 2 gives a time scale of 0.5, while exactly 1 would leave
      // the speed unchanged.
      EXPECT_GT(params->SlowMoMult, 1.0f) << static_cast<int>(level);
    }
  }
  // Without this count the test would pass with no concentration perk at all; it also refuses a
  // second one.
  EXPECT_EQ(found, 1);
}

TEST_F(ShippedContent, SmallSettingsArePresent) {
  ASSERT_NE(_root->ProfileFreshData(), nullptr);
  Resolve<TypeInfo>(_root->ProfileFreshData()->Weapon);
  // Compares the whole value, so a further filter flag set in the data fails as well.
  EXPECT_EQ(_root->ProfileFreshData()->DefaultWeaponFilters,
            static_cast<WeaponFilters>(static_cast<int>(WeaponFilters::Actual) |
                                       static_cast<int>(WeaponFilters::Available)));
  ASSERT_NE(_root->NickNameGenerator(), nullptr);
  EXPECT_FALSE(_root->NickNameGenerator()->_nickNamesBot.empty());
  EXPECT_FALSE(_root->NickNameGenerator()->ValidateNick("Admin_1"));
  ASSERT_NE(_root->OnlineSettings(), nullptr);
  EXPECT_EQ(_root->OnlineSettings()->GetFakePlayersCount(0, 0), 200);
  ASSERT_NE(_root->GameTipsGdInfoSection(), nullptr);
  EXPECT_FALSE(_root->GameTipsGdInfoSection()->GetTip(1, {}).IsNull());
  ASSERT_NE(_root->LocalNotificationInfo(), nullptr);
  EXPECT_EQ(_root->LocalNotificationInfo()->ReturnRewardLootboxPerTier2.size(), 7u);
  // The four sections have different types; the casts to const void* give the list one element
  // type.
  for (const auto* p : {static_cast<const void*>(_root->OfflineRewardLimits()),
                        static_cast<const void*>(_root->UILevelLocks()),
                        static_cast<const void*>(_root->DeviceVibrationSettings()),
                        static_cast<const void*>(_root->FeatureToggles())})
    EXPECT_NE(p, nullptr);
  EXPECT_TRUE(_root->FeatureToggles()->Character_SkinsEnabled);
}

}  // namespace
}  // namespace Korvane::GDI
