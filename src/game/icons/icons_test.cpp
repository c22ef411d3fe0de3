// Tests of the icon catalogues: the fallbacks at a miss, the shop background choice, the Team switch of
// weapon and armour icons, the indexes the profile supplies, and a catalogue read from a description.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game_core.h"
#include "framework/errors.h"
#include "framework/logger.h"
#include "gamedata/gd_info.h"
#include "platform/folders.h"
#include "platform/log_output.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "game/icons/ui_info.h"

namespace Korvane::View::UI {
namespace {

using GDI::EntityType;
using Platform::Sprite;

// The name is the sprite's only identity in these tests, so each list entry gets a distinct one
// and lookups are checked by name.
std::shared_ptr<Sprite> S(const std::string& name) {
  return Sprite::Create(name);
}
// Maps null to "none", so a lookup that unexpectedly misses fails with a readable comparison
// instead of a crash.
std::string NameOf(const Sprite* sprite) {
  return sprite != nullptr ? sprite->name : "none";
}

// Keeps a live core with the design data loaded, because the Team flag that some icon lookups
// depend on is stored in that data. Tests that depend on the flag set it themselves.
class IconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test processes running side by side. Tests within one process reuse
    // the path, which works because TearDown removes it each time.
    _dir = std::filesystem::path(KORVANE_TEST_TMP) / ("icons_" + std::to_string(::getpid()));
    std::filesystem::create_directories(_dir);
    Platform::Folders::SetResourcesPath((std::filesystem::path(KORVANE_CONTENT_DIR) / "resources").string());
    Platform::Folders::SetPersistentDataPath(_dir.string());
    Platform::Preferences::ResetForTests();
    // Written after the preferences are reset, which would drop it, and before LoadSettings, so
    // the value is in place when the logger loads its settings.
    Platform::Preferences::SetInt("LogModules", -1);
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    Lumora::Utils::Logger::Debug::LoadSettings();
    Common::Core::GameCore::Internal::ResetForTests();
    _core = std::make_unique<Common::Core::GameCore>();
    _core->Init();
    ASSERT_NE(Common::Core::GameCore::Info(), nullptr);
    // Drops what start-up logged, so tests that count warnings see only their own.
    log.Clear();
  }
  void TearDown() override {
    // The core is destroyed while the folders and preferences it was started with are still set;
    // the statics are reset after it.
    _core.reset();
    Common::Core::GameCore::Internal::ResetForTests();
    Platform::Preferences::ResetForTests();
    Lumora::Utils::Logger::Debug::Internal::ResetForTests();
    Platform::Folders::ResetForTests();
    std::filesystem::remove_all(_dir);
  }
  // Writes straight into the loaded design data, so it needs the live core. SetUp builds a new
  // core for each test, so the change does not carry over.
  static void SetTeam(bool team) { Common::Core::GameCore::Info()->_team = team; }

  Platform::LogCapture log;
  std::filesystem::path _dir;
  std::unique_ptr<Common::Core::GameCore> _core;
};

// With three ranks the last index is 2, so 3 and 900 both clamp to "r2". Negative numbers are not
// clamped to the first rank but give none.
TEST_F(IconsTest, RankIconsClampAboveAndGiveNoneOutsideLoggedOnce) {
  UIInfo info;
  EXPECT_EQ(info.GetRankIcon(0), nullptr);  // empty list
  info._rankList = {S("r0"), S("r1"), S("r2")};
  EXPECT_EQ(NameOf(info.GetRankIcon(1)), "r1");
  EXPECT_EQ(NameOf(info.GetRankIcon(3)), "r2");
  EXPECT_EQ(NameOf(info.GetRankIcon(900)), "r2");
  EXPECT_EQ(info.GetRankIcon(-1), nullptr);
  std::size_t warnings = 0;
  // Each comparison adds 0 or 1. Two calls above returned none, the one on the empty list and the
  // one with -1, yet exactly one message is expected.
  for (const auto& m : log.Messages()) warnings += m.find("[UIInfo] - GetRankIcon") != std::string::npos;
  EXPECT_EQ(warnings, 1u);
}

TEST_F(IconsTest, RarityColourOrOutOfRangeErrorNamingRarity) {
  UIInfo info;
  info._rarityColors.Relic = {0.5f, 0.25f, 1.0f, 1.0f};
  info._rarityColors.Common = Platform::Color::White();
  EXPECT_EQ(info.GetColorRarity(GDI::ERarity::Relic), (Platform::Color{0.5f, 0.25f, 1.0f, 1.0f}));
  EXPECT_EQ(info.GetColorRarity(GDI::ERarity::Common), Platform::Color::White());
  try {
    // The cast produces a value that has no colour, which must end in an exception rather than a
    // default colour.
    info.GetColorRarity(static_cast<GDI::ERarity>(6));
    // Without this line the test would pass silently if the call returned normally.
    FAIL() << "no error";
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "rarity");
  }
}

// Shows that a miss is handled differently per list: resources, perks and game modes give none,
// consumable packs fall back to the first entry and leagues to the last.
TEST_F(IconsTest, FirstEntryLookupsAndTheirFallbacks) {
  UIInfo info;
  // Empty lists: every lookup, fallbacks included, gives none.
  EXPECT_EQ(info.GetConsumablePackIcon(EntityType(0x5001)), nullptr);
  EXPECT_EQ(info.GetLeagueIcon(GDI::Matches::ELeagueImage::League1), nullptr);
  EXPECT_EQ(info.GetWeaponFiltersWidgetData(GDI::WeaponFilters::Gold).NameLocalizationKey, nullptr);

  // The same resource is listed twice on purpose: the expected "hard" shows that the first match
  // wins.
  info._resourceIcons = {{GDI::EResource::MoneyHard, S("hard")}, {GDI::EResource::MoneyHard, S("hard2")}};
  info._perksIcons = {{GDI::Perks::BuffKind::Medkit, S("medkit")}};
  info._gameModeAssets = {{GDI::EGameMode::Duel, S("duel")}};
  info._consumablePackIconAssets = {{EntityType(0x5001), S("pack1")}, {EntityType(0x5002), S("pack2")}};
  info._leagueIcons = {{GDI::Matches::ELeagueImage::League1, S("l1")},
                       {GDI::Matches::ELeagueImage::League2, S("l2")}};
  info._weaponsFilters = {{GDI::WeaponFilters::Gold, "filter_gold", S("gold")}};

  EXPECT_EQ(NameOf(info.GetResourceIcon(GDI::EResource::MoneyHard)), "hard");
  EXPECT_EQ(info.GetResourceIcon(GDI::EResource::MoneySoft), nullptr);
  EXPECT_EQ(NameOf(info.GetPerkIcon(GDI::Perks::BuffKind::Medkit)), "medkit");
  EXPECT_EQ(info.GetPerkIcon(GDI::Perks::BuffKind::Drones), nullptr);
  EXPECT_EQ(NameOf(info.GetGameModeIcon(GDI::EGameMode::Duel)), "duel");
  EXPECT_EQ(info.GetGameModeIcon(GDI::EGameMode::DeathMatch), nullptr);
  EXPECT_EQ(NameOf(info.GetConsumablePackIcon(EntityType(0x5002))), "pack2");
  // 0x5009 is not listed, so the first entry answers. The line before asks for the second pack,
  // which proves that a real match is preferred to this fallback.
  EXPECT_EQ(NameOf(info.GetConsumablePackIcon(EntityType(0x5009))), "pack1");
  EXPECT_EQ(NameOf(info.GetLeagueIcon(GDI::Matches::ELeagueImage::League1)), "l1");
  // League9 is missing and takes the last entry, "l2"; a fallback to the first would give "l1".
  EXPECT_EQ(NameOf(info.GetLeagueIcon(GDI::Matches::ELeagueImage::League9)), "l2");
  const auto gold = info.GetWeaponFiltersWidgetData(GDI::WeaponFilters::Gold);
  // The key is a pointer so that a miss can be told from an empty text. The fatal check protects
  // the dereference that follows.
  ASSERT_NE(gold.NameLocalizationKey, nullptr);
  EXPECT_EQ(*gold.NameLocalizationKey, "filter_gold");
  EXPECT_EQ(NameOf(gold.Image), "gold");
  const auto silver = info.GetWeaponFiltersWidgetData(GDI::WeaponFilters::Silver);
  EXPECT_EQ(silver.NameLocalizationKey, nullptr);
  EXPECT_EQ(silver.Image, nullptr);
}

TEST_F(IconsTest, CrossOverlayIconsByNumberAndType) {
  UIInfo info;
  // Each entry holds the renderer sprite first and the solid one second, the reverse of the weapon
  // icon entries, where solid comes first.
  info._crossOverlayIcons = {{S("r0"), S("s0")}, {S("r1"), S("s1")}};
  EXPECT_EQ(NameOf(info.GetCrossOverlayIcon(1, TypeWeaponIcon::Renderer)), "r1");
  EXPECT_EQ(NameOf(info.GetCrossOverlayIcon(1, TypeWeaponIcon::Solid)), "s1");
  // A type outside the named ones is treated as solid here, whereas GetWeaponIcon gives none for
  // such a type.
  EXPECT_EQ(NameOf(info.GetCrossOverlayIcon(0, static_cast<TypeWeaponIcon>(7))), "s0");
  // The two ends differ: a number past the list gives none, but a negative one throws.
  EXPECT_EQ(info.GetCrossOverlayIcon(2, TypeWeaponIcon::Solid), nullptr);
  EXPECT_THROW(info.GetCrossOverlayIcon(-1, TypeWeaponIcon::Solid), Lumora::IndexOutOfRangeException);
}

TEST_F(IconsTest, ShopBackgroundByViewFamilyAndRarity) {
  LootUIInfo::ShopLootRarityAsset epic{GDI::ERarity::Epic, S("e.mini"),       S("e.small"),     S("e.square"),
                                       S("e.vertical"),    S("e.horizontal"), S("e.billboard"), S("e.popup")};
  // A copy of the epic entry with only the popup and square backgrounds renamed, so an "r." name
  // proves that the rare entry was used. Its other backgrounds still carry "e." names.
  LootUIInfo::ShopLootRarityAsset rare = epic;
  rare.Rarity = GDI::ERarity::Rare;
  rare.PopupBack = S("r.popup");
  rare.SquareBack = S("r.square");
  UIInfo info;
  EXPECT_EQ(info.GetShopLootRarityBb(GDI::ERarity::Epic, GDI::Loot::EShopLootView::Mini), nullptr);  // empty
  info._lootUIInfo._shopLootRarityAssets = {epic, rare};

  // The view number selects a family by range: 0 mini, 1-29 small, 30-59 square, 60-89 horizontal,
  // 90-119 vertical, 120-149 billboard, 150-254 popup. 255 stands apart and goes back to square.
  // The rows test the edges, where an off-by-one would show: 59 is still square and 60 already
  // horizontal.
  const struct {
    std::uint8_t view;
    const char* back;
  } cases[] = {{0, "e.mini"},       {1, "e.small"},       {29, "e.small"},      {30, "e.square"},
               {59, "e.square"},    {60, "e.horizontal"}, {89, "e.horizontal"}, {90, "e.vertical"},
               {119, "e.vertical"}, {120, "e.billboard"}, {149, "e.billboard"}, {150, "e.popup"},
               {151, "e.popup"},    {254, "e.popup"},     {255, "e.square"}};
  for (const auto& c : cases) {
    EXPECT_EQ(
        NameOf(info.GetShopLootRarityBb(GDI::ERarity::Epic, static_cast<GDI::Loot::EShopLootView>(c.view))),
        c.back)
        << "view " << int(c.view);
  }
  // A rarity no entry has takes the last entry's background of the family.
  EXPECT_EQ(
      NameOf(info.GetShopLootRarityBb(GDI::ERarity::Relic, GDI::Loot::EShopLootView::PopupBillboardSkinPack)),
      "r.popup");
  // Relic has no entry, so the last one, rare, is used, and the family is still chosen by the
  // view: square gives "r.square".
  EXPECT_EQ(NameOf(info.GetShopLootRarityBb(GDI::ERarity::Relic, GDI::Loot::EShopLootView::Square)),
            "r.square");
}

TEST_F(IconsTest, LootIconsFallBackToTheLastEntryAndViewsToTheFirst) {
  UIInfo info;
  EXPECT_EQ(info.GetLootIcon(GDI::Loot::ELootIcon::Gold), nullptr);
  EXPECT_EQ(info.GetShopLootIcon(static_cast<GDI::Loot::EShopLootIcon>(3)), nullptr);
  EXPECT_EQ(info.GetShopLootViewPrefab(GDI::Loot::EShopLootView::Mini), nullptr);

  // Each entry is the type, the closed sprite and the opened sprite. GetLootIcon reads the closed
  // one and GetGainedLootIcon the opened one, and a miss moves both to the last entry, here gold.
  info._lootUIInfo._lootBoxIcons = {{GDI::Loot::ELootIcon::Bronze, S("bronze.closed"), S("bronze.open")},
                                    {GDI::Loot::ELootIcon::Gold, S("gold.closed"), S("gold.open")}};
  info._lootUIInfo._shopLootIconAssets = {{static_cast<GDI::Loot::EShopLootIcon>(1), S("shop1")},
                                          {static_cast<GDI::Loot::EShopLootIcon>(2), S("shop2")}};
  EXPECT_EQ(NameOf(info.GetLootIcon(GDI::Loot::ELootIcon::Bronze)), "bronze.closed");
  EXPECT_EQ(NameOf(info.GetGainedLootIcon(GDI::Loot::ELootIcon::Bronze)), "bronze.open");
  EXPECT_EQ(NameOf(info.GetLootIcon(GDI::Loot::ELootIcon::Military)), "gold.closed");
  EXPECT_EQ(NameOf(info.GetGainedLootIcon(GDI::Loot::ELootIcon::Military)), "gold.open");
  EXPECT_EQ(NameOf(info.GetShopLootIcon(static_cast<GDI::Loot::EShopLootIcon>(1))), "shop1");
  EXPECT_EQ(NameOf(info.GetShopLootIcon(static_cast<GDI::Loot::EShopLootIcon>(40))), "shop2");

  // The manager owns the objects and the catalogue stores bare pointers to them, so the lookups
  // have to happen while this local is alive.
  Platform::SceneManager scenes;
  auto* square = Platform::GameObject::Create("Square", &scenes.ActiveScene());
  auto* mini = Platform::GameObject::Create("Mini", &scenes.ActiveScene());
  // Mini is placed second so that finding it cannot be mistaken for the fallback, which returns
  // the first entry, as the Billboard lookup shows.
  info._lootUIInfo._shopLootView = {{GDI::Loot::EShopLootView::Square, square},
                                    {GDI::Loot::EShopLootView::Mini, mini}};
  EXPECT_EQ(info.GetShopLootViewPrefab(GDI::Loot::EShopLootView::Mini), mini);
  EXPECT_EQ(info.GetShopLootViewPrefab(GDI::Loot::EShopLootView::Billboard), square);
}

// With the flag off, armour icons come from the producer lists by element; with it on, from the
// level lists by level. Weapon icons switch between two catalogues in the same way.
TEST_F(IconsTest, TeamFlagSwitchesWeaponAndArmourIcons) {
  UIInfo info;
  const EntityType rifle(0x1104);
  info._weaponIcons._iconByWeapons = {{rifle, S("rifle.solid"), S("rifle.render")}};
  info._weaponIconsTeam._iconByWeapons = {{rifle, S("team.solid"), S("team.render")}};
  // The level lists are indexed from 0 by level, while the producer lists further down start at
  // element 1, hence the names "g.l0" and "g.p1".
  info._armorGloves = {S("g.l0"), S("g.l1"), S("g.l2")};
  info._armorChest = {S("c.l0")};
  info._armorGlovesProducer = {S("g.p1"), S("g.p2"), S("g.p3")};
  info._armorChestProducer = {S("c.p1")};
  // Element 3 reads index 2 of the producer list, giving "g.p3". Under the Team flag the same type
  // with level 2 gives "g.l2", so the element no longer matters.
  const EntityType gloves3 = GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorGlove, 3);
  const EntityType chest0 = GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorChest, 0);
  const EntityType pants1 = GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorPants, 1);
  const EntityType bots1 = GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorBots, 1);

  SetTeam(false);
  EXPECT_EQ(NameOf(info.GetWeaponIcon(rifle, TypeWeaponIcon::Renderer)), "rifle.render");
  EXPECT_EQ(NameOf(info.GetWeaponIcon(rifle, TypeWeaponIcon::Solid)), "rifle.solid");
  EXPECT_EQ(info.GetWeaponIcon(EntityType(0x1105), TypeWeaponIcon::Solid), nullptr);
  EXPECT_EQ(info.GetWeaponIcon(rifle, static_cast<TypeWeaponIcon>(2)), nullptr);
  EXPECT_EQ(NameOf(info.GetEquipmentIcon(gloves3, 2)), "g.p3");  // element - 1; the level is unused
  EXPECT_EQ(info.GetEquipmentIcon(pants1, 0), nullptr);          // no producer list for pants
  EXPECT_EQ(info.GetEquipmentIcon(chest0, 0), nullptr);          // element 0: outside, logged
  // Element 2 maps to index 1, past the single chest producer icon, so the result is none.
  EXPECT_EQ(info.GetEquipmentIcon(GDI::EntityTypes::GetArmorType(GDI::EWear::ArmorChest, 2), 0), nullptr);

  SetTeam(true);
  EXPECT_EQ(NameOf(info.GetWeaponIcon(rifle, TypeWeaponIcon::Solid)), "team.solid");
  EXPECT_EQ(NameOf(info.GetEquipmentIcon(gloves3, 2)), "g.l2");
  EXPECT_EQ(info.GetEquipmentIcon(gloves3, 3), nullptr);  // level past the list
  EXPECT_EQ(info.GetEquipmentIcon(pants1, 0), nullptr);   // empty pants list
  try {
    // This wear kind has no level list and throws, unlike pants, whose list exists but is empty
    // and gives none. The message must contain the type's text so that the bad item can be
    // identified.
    info.GetEquipmentIcon(bots1, 0);
    FAIL() << "no error";
  } catch (const Lumora::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "wear");
    EXPECT_NE(std::string(e.what()).find(bots1.ToString()), std::string::npos) << e.what();
  }
  // Several lookups above fell outside a list, under both flag settings, yet only one warning may
  // appear in the log.
  std::size_t warnings = 0;
  for (const auto& m : log.Messages()) warnings += m.find("[UIInfo] - GetEquipmentIcon") != std::string::npos;
  EXPECT_EQ(warnings, 1u);
}

TEST_F(IconsTest, MobSkinIconsBySubCategory) {
  UIInfo info;
  MobSkinsIcons& skins = info._mobSkinsIcons;
  // In these ids bits 8-11 hold the sub-category and the low byte the element; the tests combine
  // both with this base.
  const std::uint16_t skin = 0xD000;
  skins._bodyIcons = {{EntityType(skin | 0x001), S("body")}};
  skins._headIcons = {{EntityType(skin | 0x101), S("head")}};
  skins._hatsIcons = {{EntityType(skin | 0x201), S("hat")}};
  skins._glassesIcons = {{EntityType(skin | 0x301), S("glasses")}};
  skins._glovesIcons = {{EntityType(skin | 0x401), S("gloves")}};
  // The 0x601 entry is planted in the weapons list. That its lookup still gives none proves that
  // the sub-category picks the list first and that other lists are not searched.
  skins._weaponsIcons = {{EntityType(skin | 0x501), S("weapon")}, {EntityType(skin | 0x601), S("six")}};
  const char* expected[] = {"body", "head", "hat", "glasses", "gloves", "weapon"};
  for (std::uint16_t sub = 0; sub < 6; ++sub) {
    // The shift binds tighter than the OR: for sub 2 this is 0xD000 | 0x200 | 1 = 0xD201, the hat.
    EXPECT_EQ(NameOf(info.GetMobSkinIcon(EntityType(static_cast<std::uint16_t>(skin | sub << 8 | 1)))),
              expected[sub]);
  }
  EXPECT_EQ(info.GetMobSkinIcon(EntityType(skin | 0x601)), nullptr);  // sub-category 6 has no list
  EXPECT_EQ(info.GetMobSkinIcon(EntityType(skin | 0x002)), nullptr);  // listed part, other element
}

// Goes through the three states of the icon table in turn: no table, an empty table and a filled
// one. The first two must give none, also for a random pick.
TEST_F(IconsTest, PlayerIconsByIndexAndAtRandom) {
  UIInfo info;
  EXPECT_EQ(info.GetRandomPlayerIcon(), nullptr);
  EXPECT_EQ(info.GetPlayerIcon(0), nullptr);
  GDI::PlayerIcons icons;
  // The catalogue only borrows the table, so the names added to it below are seen without
  // assigning it again.
  info._playerIcons = &icons;
  EXPECT_EQ(info.GetRandomPlayerIcon(), nullptr);
  icons.Sprites = {"avatar_a", "avatar_b"};
  EXPECT_EQ(NameOf(info.GetPlayerIcon(1)), "avatar_b");
  EXPECT_EQ(info.GetPlayerIcon(2), nullptr);  // an index the server stored beyond the list
  EXPECT_EQ(info.GetPlayerIcon(-3), nullptr);
  const std::string random = NameOf(info.GetRandomPlayerIcon());
  // This fixture does not seed the random generator, so either name is accepted.
  EXPECT_TRUE(random == "avatar_a" || random == "avatar_b") << random;
  EXPECT_EQ(info.PlayerIcons(), &icons);
}

TEST_F(IconsTest, MatchAndMapIconsGoThroughTheBorrowedTable) {
  UIInfo info;
  EXPECT_EQ(info.GetMatchIcon(GDI::Matches::EMatchImage::Cuba_1), nullptr);
  EXPECT_EQ(info.GetMapIcon(EntityType(0x8001)), nullptr);
  // Held in locals so that the results can be compared by address, which shows that the table's
  // own sprites are returned.
  auto cuba = S("cuba");
  auto airport = S("airport");
  MatchIcons table;
  table._locationIcons = {{EntityType(0x8001), cuba}};
  // A match image that is not listed falls back to the last entry, airport here, while an unknown
  // map gives none.
  table._matchIconsList = {{GDI::Matches::EMatchImage::Cuba_1, cuba},
                           {GDI::Matches::EMatchImage::Airport_1, airport}};
  info._matchIcons = &table;
  EXPECT_EQ(info.GetMatchIcon(GDI::Matches::EMatchImage::Cuba_1), cuba.get());
  EXPECT_EQ(info.GetMatchIcon(GDI::Matches::EMatchImage::Hotel_1), airport.get()) << "the table's last entry";
  EXPECT_EQ(info.GetMapIcon(EntityType(0x8001)), cuba.get());
  EXPECT_EQ(info.GetMapIcon(EntityType(0x8002)), nullptr);
}

// The catalogue is authored as a record of a scene object's component; this reads one back.
class IconsHolder final : public Platform::MonoBehaviour {
 public:
  UIInfo _uiInfo;
  // The names given here are the ones the JSON below has to use for its component type and field.
  static void Describe(Platform::ClassBuilder<IconsHolder>& c) {
    c.Name("Tests.IconsHolder").Field("_uiInfo", &IconsHolder::_uiInfo);
  }
};

TEST_F(IconsTest, CatalogueReadsFromASceneDescription) {
  // The loader finds component types by name, so the type is added before the scene is loaded.
  Platform::ComponentCatalogue().Add<IconsHolder>();
  Platform::SceneManager scenes;
  // The ids in the JSON are decimal: 4356 is 0x1104, the rifle type, and 53761 is 0xD201, a skin
  // of sub-category 2, which is why it sits in the hats list.
  Platform::Scene& scene =
      scenes.LoadSceneFromJson("Icons", R"({"objects": [{"name": "Catalog", "components": [
      {"type": "Tests.IconsHolder", "fields": {"_uiInfo": {
        "_rankList": ["rank0", "rank1"],
        "_rarityColors": {"Epic": {"r": 1, "g": 0, "b": 1, "a": 1}},
        "_perksIcons": [{"Type": 8, "Icon": "perk.medkit"}],
        "_weaponIcons": {"_iconByWeapons": [{"Type": {"_uid": 4356}, "SolidIcon": "w.solid", "RenderIcon": null}]},
        "_mobSkinsIcons": {"_hatsIcons": [{"Type": {"_uid": 53761}, "Icon": "hat"}]},
        "_lootUIInfo": {"_lootBoxIcons": [{"Icon": 2, "ClosedIcon": "gold.c", "OpenedIcon": "gold.o"}]}
      }}}]}]})");
  ASSERT_EQ(scene.GetRootGameObjects().size(), 1u);
  const auto* holder = scene.GetRootGameObjects()[0]->GetComponent<IconsHolder>();
  ASSERT_NE(holder, nullptr);
  const UIInfo& info = holder->_uiInfo;
  // The description fills only the ordinary weapon icons, so with the flag on the lookups below
  // would go to an empty Team list.
  SetTeam(false);
  // Index 5 lies past the two ranks read and clamps to the last, so the order of the JSON array is
  // kept.
  EXPECT_EQ(NameOf(info.GetRankIcon(5)), "rank1");
  EXPECT_EQ(info.GetColorRarity(GDI::ERarity::Epic), (Platform::Color{1, 0, 1, 1}));
  EXPECT_EQ(NameOf(info.GetPerkIcon(GDI::Perks::BuffKind::Medkit)), "perk.medkit");
  EXPECT_EQ(NameOf(info.GetWeaponIcon(EntityType(0x1104), TypeWeaponIcon::Solid)), "w.solid");
  // A null in the JSON leaves the sprite unset although its entry exists and its solid icon is
  // found.
  EXPECT_EQ(info.GetWeaponIcon(EntityType(0x1104), TypeWeaponIcon::Renderer), nullptr);
  EXPECT_EQ(NameOf(info.GetMobSkinIcon(EntityType(0xD201))), "hat");
  // With a single loot entry, a match and the fallback to the last entry both lead to "gold.c".
  EXPECT_EQ(NameOf(info.GetLootIcon(GDI::Loot::ELootIcon::Red)), "gold.c");
}

}  // namespace
}  // namespace Korvane::View::UI
