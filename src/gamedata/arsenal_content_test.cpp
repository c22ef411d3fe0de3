// Checks the shipped design data's weapons, equipment, perks and consumables: every reference between
// items resolves to an item of the class it needs, the tables fit the stored level widths, and the
// display scales match the strongest items.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gamedata/consumables.h"
#include "gamedata/equipment_info.h"
#include "gamedata/gd_classes.h"
#include "gamedata/perks_section.h"
#include "gamedata/server_settings.h"
#include "gamedata/weapon_info.h"

namespace Korvane::GDI {
namespace {

using namespace Perks;

// The design data is loaded once for the suite and shared by its tests, so a test must not alter
// it. Init runs on that same root again before each test.
class ShippedArsenal : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Binary mode keeps the bytes as they are, without newline translation.
    std::ifstream file(ServerSettings::ServerSettingsExporter::ResourceFolderPath() + "/_GDInfo.json",
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<Platform::Object*> created;
    auto root = ServerSettings::ServerSettingsImporter::Load(text.str(), DesignDataCatalogue(), created);
    _root.reset(dynamic_cast<GDInfo*>(root.release()));
  }
  // Frees the data when the suite ends instead of leaving it to static destruction at exit.
  static void TearDownTestSuite() { _root.reset(); }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests use _root without
    // checking it.
    ASSERT_NE(_root, nullptr);
    _root->Init();
  }

  // Null for an unknown id, for an empty item and for an item of another class, so one check
  // against null covers both existence and class. Classes derived from T are accepted.
  template <class T>
  static const T* Resolve(EntityType id) {
    TypeInfo* item = nullptr;
    if (!_root->TryGet(id, item) || !item) return nullptr;
    return dynamic_cast<const T*>(item);
  }

  static std::unique_ptr<GDInfo> _root;
};
std::unique_ptr<GDInfo> ShippedArsenal::_root;

TEST_F(ShippedArsenal, WeaponsHaveUsableTablesPerksAndTemporaryTiers) {
  const WeaponsGdInfoSection* weapons = _root->Weapons();
  ASSERT_NE(weapons, nullptr);
  ASSERT_NE(weapons->WeaponMainStatsCoeffs, nullptr);
  // Tallies for the checks after the loop, which make sure that the data really contains each sort
  // of weapon and the loop did not pass for lack of examples.
  int regular = 0, temporary = 0, ranked = 0, bolt = 0;
  std::int32_t bestPower = 0;
  for (const auto& item : weapons->Types()) {
    const auto* w = dynamic_cast<const ShootTypeInfo*>(item.get());
    ASSERT_NE(w, nullptr);
    const std::string id = w->Type().ToString();
    EXPECT_EQ(w->Type().Category(), EnityKind::Weapon) << id;
    // Row 0 is the state without upgrades, so two rows mean at least one real upgrade. Sixteen
    // rows are levels 0 to 15, the most that 4 bits hold. The assertion is fatal because row 0 is
    // read below.
    ASSERT_GE(w->BodyLevels.size(), 2u) << id;
    EXPECT_LE(w->BodyLevels.size(), 16u) << id;  // levels are 4-bit
    EXPECT_LE(w->ModuleLevels.size(), 16u) << id;
    EXPECT_EQ(w->BodyLevels[0], UpgradeLevelInfo{}) << id;
    ASSERT_FALSE(w->ModuleLevels.empty()) << id;
    EXPECT_EQ(w->ModuleLevels[0], UpgradeLevelInfo{}) << id;
    // A module row may not ask for a body level above the highest one the weapon can reach.
    for (const auto& row : w->ModuleLevels)
      EXPECT_LE(row.BodyLock, w->GetMaxModuleLevel(EWeaponModule::Body)) << id;
    auto perks = w->GetPerks();
    while (perks.MoveNext()) EXPECT_NE(Resolve<BuffSettings>(perks.Current().first), nullptr) << id;
    if (w->IsTempWeapon) {
      ++temporary;
      EXPECT_GE(w->Tier, 1) << id;
      EXPECT_GT(w->Type().Element(), 59) << id;  // outside the arsenal's regular indexes 1-59
    } else {
      ++regular;
      EXPECT_GE(w->Type().Element(), 1) << id;
      EXPECT_LE(w->Type().Element(), 59) << id;
      // Adds 1 for a weapon opened by rank; temporary weapons are not counted.
      ranked += w->AccessByRank;
    }
    bolt += w->IsBolt();
    // Stats are taken from a fully upgraded copy, and the highest power over regular and temporary
    // weapons alike is kept. It must equal the section's BestPower exactly, so a new strongest
    // weapon requires that value to change too.
    WeaponItem maxed(w->Type(), false);
    maxed.MakeMaxed();
    const WeaponStats stats = maxed.GetStats(*weapons->WeaponMainStatsCoeffs, weapons->ModulesPercents);
    EXPECT_GT(stats.Damage(), 0) << id;
    EXPECT_GT(stats.OptimalRange(), 0) << id;
    bestPower = std::max(bestPower, stats.Power());
  }
  // Lower bounds, not exact counts, so adding weapons does not break the test.
  EXPECT_GE(regular, 5);
  EXPECT_GE(temporary, 3);
  EXPECT_GE(ranked, 1);
  EXPECT_GT(bolt, 0);
  EXPECT_LT(bolt, regular + temporary);  // both bolt and semi-automatic rifles
  EXPECT_EQ(weapons->BestPower, bestPower);

  ASSERT_EQ(weapons->TempWeaponsPerTier.size(), 7u);
  for (const auto& tier : weapons->TempWeaponsPerTier) {
    ASSERT_NE(tier, nullptr);
    ASSERT_FALSE(tier->TemporaryWeapons.empty());
    EXPECT_LE(tier->UseMin, tier->UseMax);
    for (EntityType id : tier->TemporaryWeapons) {
      const auto* w = Resolve<ShootTypeInfo>(id);
      ASSERT_NE(w, nullptr) << id.ToString();
      // Resolving is not enough, since a regular weapon is a ShootTypeInfo as well.
      EXPECT_TRUE(w->IsTempWeapon) << id.ToString();
    }
  }
}

TEST_F(ShippedArsenal, EquipmentSlotsCapsAndBotArmor) {
  const EquipmentsGdInfoSection* equipment = _root->Equipment();
  ASSERT_NE(equipment, nullptr);
  ASSERT_NE(equipment->BotsArmorLevels(), nullptr);
  // Indexed by the wear sub-category, 0 to 3; bot armor is left out.
  int perSlot[4] = {};
  for (const auto& item : equipment->Types()) {
    const auto* piece = dynamic_cast<const EquipmentInfo*>(item.get());
    ASSERT_NE(piece, nullptr);
    const std::string id = piece->Type().ToString();
    ASSERT_GT(piece->UpgradeCount(), 0) << id;
    // Each row must carry its own index as its level, so that position and level mean the same:
    // row 0 is level 0, row 1 is level 1.
    for (int i = 0; i < piece->UpgradeCount(); ++i) EXPECT_EQ(piece->Upgrades()[i].UpgradeLevel, i) << id;
    auto perks = piece->GetPerks();
    while (perks.MoveNext()) {
      // None marks a place without a perk and is allowed; any other id must resolve.
      if (perks.Current() != EntityType::None) {
        EXPECT_NE(Resolve<BuffSettings>(perks.Current()), nullptr) << id;
      }
    }
    const auto slot = piece->Type().GetSubCategory<EWear>();
    // Bot armor has passed the upgrade and perk checks above, but takes no part in the slot counts
    // or the armor cap.
    if (slot == EWear::ArmorBots) continue;
    // Fatal because the value indexes perSlot on the next line.
    ASSERT_LE(static_cast<int>(slot), 3) << id;
    ++perSlot[static_cast<int>(slot)];
    // The cast turns a negative armor into a huge number, so it fails the cap as well.
    for (const auto& row : piece->Upgrades())
      EXPECT_LE(static_cast<std::uint32_t>(row.Armor), equipment->MaxArmor(slot)) << id;
  }
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_GE(perSlot[slot], 4) << slot;  // the single-level piece (element 0) and elements 1-3
    // The shift binds before the "or": slot 2 gives 0x3200, element 0 of that slot.
    EXPECT_NE(Resolve<EquipmentInfo>(EntityType(static_cast<std::uint16_t>(0x3000 | slot << 8))), nullptr);
  }
}

TEST_F(ShippedArsenal, PerksMatchTheirKindsAndTheTreeResolves) {
  const PerksGdInfoSection* perks = _root->Perks();
  ASSERT_NE(perks, nullptr);
  for (const auto& item : perks->Types()) {
    const auto* s = dynamic_cast<const BuffSettings*>(item.get());
    ASSERT_NE(s, nullptr);
    const std::string id = s->Type().ToString();
    EXPECT_EQ(s->Type().Category(), EnityKind::Buff) << id;
    // The kind decides which settings class an item must have. Kinds not listed are expected to be
    // percent perks, so a new kind with a class of its own needs its own case.
    switch (s->Kind) {
      case BuffKind::Active_HoldBreath: {
        const auto* hold = dynamic_cast<const Active::HoldBreathPerkSettings*>(s);
        ASSERT_NE(hold, nullptr) << id;
        // Every level from 1 to 6 needs parameters, the same range that the tree's MaxLevel is
        // held to below.
        for (int l = 1; l <= 6; ++l) EXPECT_NE(hold->GetParams(static_cast<BuffLevel>(l)), nullptr) << id;
        break;
      }
      case BuffKind::Active_Concentration: {
        const auto* c = dynamic_cast<const Active::ConcentrationPerkSettings*>(s);
        ASSERT_NE(c, nullptr) << id;
        for (int l = 1; l <= 6; ++l) EXPECT_NE(c->GetParams(static_cast<BuffLevel>(l)), nullptr) << id;
        break;
      }
      case BuffKind::Active_DeadlyShot:
        EXPECT_NE(dynamic_cast<const Active::KillerShotPerkSettings*>(s), nullptr) << id;
        break;
      case BuffKind::Active_BattleRage:
        EXPECT_NE(dynamic_cast<const Active::BattleRagePerkSettings*>(s), nullptr) << id;
        break;
      case BuffKind::Active_Chameleon:
        EXPECT_NE(dynamic_cast<const Active::ChameleonPerkSettings*>(s), nullptr) << id;
        break;
      case BuffKind::Pass_UraniumBullets:
      case BuffKind::Pass_Stimulator:
        EXPECT_NE(dynamic_cast<const Passive::ImproveConsumablePerkSettings*>(s), nullptr) << id;
        break;
      case BuffKind::Pass_AddMedkits:
      case BuffKind::Pass_TacticalPockets:
        EXPECT_NE(dynamic_cast<const Passive::MoreConsumablesPerkSettings*>(s), nullptr) << id;
        break;
      case BuffKind::Pass_FraudDeath:
        EXPECT_NE(dynamic_cast<const Passive::FraudDeathPerkSettings*>(s), nullptr) << id;
        break;
      case BuffKind::Pass_StunShot:
        EXPECT_NE(dynamic_cast<const Passive::StunShotPerkSettings*>(s), nullptr) << id;
        break;
      case BuffKind::Pass_HeadBonusDamage:
        EXPECT_NE(dynamic_cast<const Passive::MultiplierPerkSettings*>(s), nullptr) << id;
        break;
      // Any BuffSettings will do for this kind; without the case it would fall to the default and
      // need the percent class.
      case BuffKind::Pass_Runner:
        break;
      default:
        EXPECT_NE(dynamic_cast<const Passive::PercentPerkSettings*>(s), nullptr) << id;
    }
  }
  const PerkTree* tree = perks->GetCharacterTree();
  ASSERT_NE(tree, nullptr);
  auto cells = tree->GetEnumerator();
  while (cells.MoveNext()) {
    EXPECT_NE(Resolve<BuffSettings>(cells.Current().Perk), nullptr) << cells.Current().Perk.ToString();
    EXPECT_GE(cells.Current().MaxLevel, 1);
    EXPECT_LE(cells.Current().MaxLevel, 6);
  }
  // Checked separately because the default perk need not be a cell of the tree.
  EXPECT_NE(Resolve<BuffSettings>(perks->DefaultPerk), nullptr);
}

TEST_F(ShippedArsenal, ConsumablePacksGiveSettingsOfTheRightClass) {
  using namespace Consumables;
  const ConsumablesGdInfoSection* section = _root->Consumables();
  ASSERT_NE(section, nullptr);
  const std::vector<EntityType> shown = section->ConsumablePacks();
  EXPECT_GE(shown.size(), 3u);
  // The section mixes packs with the settings they refer to; the sub-category tells them apart,
  // and each sort has its own checks.
  for (const auto& item : section->Types()) {
    if (item->Type().SubCategory() != ConsumablesGdInfoSection::PackSubCategory) {
      EXPECT_NE(dynamic_cast<const ConsumableSettings*>(item.get()), nullptr) << item->Type().ToString();
      continue;
    }
    // Casting to a reference throws on a wrong class, which the test framework reports as a
    // failure, so no null check follows.
    const auto& pack = dynamic_cast<const ConsumablePackInfo&>(*item);
    EXPECT_GT(pack.Count, 0) << pack.Type().ToString();
    EXPECT_NE(Resolve<ConsumableSettings>(pack.Consumable), nullptr) << pack.Type().ToString();
  }
  // These are fatal since all three packs are dereferenced below, where each must lead to its own
  // settings class and not just to some consumable.
  ASSERT_NE(section->AmmoPackInBattle, nullptr);
  ASSERT_NE(section->MedkitPackInBattle, nullptr);
  ASSERT_NE(section->DronesPackInBattle, nullptr);
  EXPECT_NE(Resolve<AmmoConsumableSettings>(section->AmmoPackInBattle->Consumable), nullptr);
  EXPECT_NE(Resolve<DefenceRestoreConsumable>(section->MedkitPackInBattle->Consumable), nullptr);
  EXPECT_NE(Resolve<DroneConsumableSettings>(section->DronesPackInBattle->Consumable), nullptr);
}

}  // namespace
}  // namespace Korvane::GDI
